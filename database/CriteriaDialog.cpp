#include "database/CriteriaDialog.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include "core/DateText.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "database/DlgCriteria.h"
#include "database/ListDoc.h"
#include "platform/Resources.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

const struct {
    int id;
    wxString CDlgCriteria::*member;
} kTexts[] = {{1090, &CDlgCriteria::m_strGivenname},  {1089, &CDlgCriteria::m_strSurname},
              {1088, &CDlgCriteria::m_strMaxRows},    {1161, &CDlgCriteria::m_strPlace},
              {1094, &CDlgCriteria::m_strIdFrom},     {1093, &CDlgCriteria::m_strIdTo},
              {1142, &CDlgCriteria::m_strTextSearch}, {1399, &CDlgCriteria::m_strUpdateFrom},
              {1400, &CDlgCriteria::m_strUpdateTo}};

const struct {
    int id;
    int CDlgCriteria::*member;
} kChecks[] = {{1106, &CDlgCriteria::m_bMainPersonsOnly},
               {1201, &CDlgCriteria::m_bAllNameNotices},
               {1513, &CDlgCriteria::m_bIsMissing}};

const struct {
    int id;
    wxString CDlgCriteria::*member;
} kDates[] = {{1095, &CDlgCriteria::m_strBornFrom},
              {1096, &CDlgCriteria::m_strBornTo},
              {1097, &CDlgCriteria::m_strDiedFrom},
              {1098, &CDlgCriteria::m_strDiedTo}};

wxArrayString Fields(const wxString& line) {
    return wxSplit(line, '\t', 0);
}

wxString Field(const wxArrayString& fields, size_t i) {
    return i < fields.size() ? fields[i] : wxString();
}

// A typed date in its stored form, or empty when it is not a date.
wxString AcceptDate(const wxString& typed, int dateFormat) {
    int code = 0;
    wxString from = typed, to;
    return ParseDateRange(code, from, to, dateFormat) ? from : wxString();
}

}  // namespace

bool CCriteriaDialog::CreateFromResource() {
    if (m_created)
        return true;
    if (!pf::LoadDialogResource(this, nullptr, IDD))
        return false;
    m_created = true;
    Bind(wxEVT_BUTTON, &CCriteriaDialog::OnFromStart, this, 1084);
    if (auto* view = dynamic_cast<wxChoice*>(FindWindow(1134)))
        view->Bind(wxEVT_CHOICE, [this, view](wxCommandEvent&) {
            m_criteria.m_nViewId =
                static_cast<int>(reinterpret_cast<wxIntPtr>(view->GetClientData(view->GetSelection())));
        });
    if (auto* group = dynamic_cast<wxChoice*>(FindWindow(1092)))
        group->Bind(wxEVT_CHOICE, [this, group](wxCommandEvent&) {
            m_criteria.m_nGroupId =
                static_cast<int>(reinterpret_cast<wxIntPtr>(group->GetClientData(group->GetSelection())));
        });
    Fit();
    CentreOnScreen();
    return true;
}

int CCriteriaDialog::ShowModal() {
    if (!CreateFromResource())
        return wxID_CANCEL;
    return wxDialog::ShowModal();
}

int CCriteriaDialog::Run(CDlgCriteria& criteria) {
    CCriteriaDialog dialog(criteria);
    return ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(IDD)));
}

void CCriteriaDialog::FillChoiceFromQuery(int controlId, const char* sql, int& selectedId) {
    auto* choice = dynamic_cast<wxChoice*>(FindWindow(controlId));
    if (!choice)
        return;
    choice->Clear();
    choice->Append(wxString(), reinterpret_cast<void*>(wxIntPtr(0)));
    int selection = 0;
    db::Connection* connection = m_criteria.m_pDoc ? m_criteria.m_pDoc->GetConnection() : nullptr;
    if (connection) {
        try {
            for (db::Recordset rs = connection->Query(sql); !rs.IsEOF(); rs.MoveNext()) {
                const int id = VariantToInt(rs[0]);
                const int row = choice->Append(VariantToString(rs[1]), reinterpret_cast<void*>(wxIntPtr(id)));
                if (id == selectedId)
                    selection = row;
            }
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    if (selection == 0)
        selectedId = 0;
    choice->SetSelection(selection);
}

bool CCriteriaDialog::TransferDataToWindow() {
    m_criteria.m_nTagSelection = -1;
    FillChoiceFromQuery(1134, "SELECT ViewId,Description from Views order by Description",
                        m_criteria.m_nViewId);
    FillChoiceFromQuery(1092, "SELECT GroupId,Name from Groups order by Name", m_criteria.m_nGroupId);
    if (auto* sex = dynamic_cast<wxChoice*>(FindWindow(1178))) {
        sex->Clear();
        sex->Append(wxString());
        sex->Append(LoadResourceString(40033));
        sex->Append(LoadResourceString(40034));
        sex->SetSelection(m_criteria.m_strSex == "M" ? 1 : m_criteria.m_strSex == "F" ? 2 : 0);
    }
    // Only the window toolkit ever shows the dialog (a test's script answers in its place), so the
    // program and its application object are running.
    const CPelloraniaApp& app = GetApp();
    const wxArrayString& tags = app.m_tagDefinitions;
    m_noticeLines.assign(1, -1);
    m_unitTags.assign(1, wxString());
    if (auto* notice = dynamic_cast<wxChoice*>(FindWindow(1263))) {
        notice->Clear();
        notice->Append(LoadResourceString(32901));
        int selection = 0;
        for (size_t i = 0; i < tags.size(); ++i) {
            const wxArrayString f = Fields(tags[i]);
            if (Field(f, 0).CmpNoCase("notices") != 0 || Field(f, 2).CmpNoCase("INDI") != 0)
                continue;
            const int row = notice->Append(Field(f, 5));
            m_noticeLines.push_back(static_cast<int>(i));
            if (!m_criteria.m_strExistsTag.empty() && Field(f, 1) == m_criteria.m_strExistsTag)
                selection = row;
        }
        notice->SetSelection(selection);
    }
    if (auto* unit = dynamic_cast<wxChoice*>(FindWindow(1397))) {
        unit->Clear();
        unit->Append(LoadResourceString(32959));
        int selection = 0;
        for (const wxString& line : tags) {
            const wxArrayString f = Fields(line);
            if (Field(f, 0).CmpNoCase("units") != 0)
                continue;
            const int row = unit->Append(Field(f, 5));
            m_unitTags.push_back(Field(f, 1));
            if (!m_criteria.m_strUnitTag.empty() && Field(f, 1) == m_criteria.m_strUnitTag)
                selection = row;
        }
        if (selection == 0)
            m_criteria.m_strUnitTag.clear();
        unit->SetSelection(selection);
    }
    for (const auto& d : kDates)
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(d.id)))
            edit->ChangeValue(FormatDateText(m_criteria.*d.member, app.m_nDateFormat));
    for (const auto& t : kTexts)
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(t.id)))
            edit->ChangeValue(m_criteria.*t.member);
    for (const auto& c : kChecks)
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(c.id)))
            box->SetValue(m_criteria.*c.member != 0);
    return true;
}

bool CCriteriaDialog::TransferDataFromWindow() {
    for (const auto& t : kTexts)
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(t.id)))
            m_criteria.*t.member = edit->GetValue();
    for (const auto& c : kChecks)
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(c.id)))
            m_criteria.*c.member = box->GetValue() ? 1 : 0;
    if (auto* notice = dynamic_cast<wxChoice*>(FindWindow(1263))) {
        const int row = notice->GetSelection();
        m_criteria.m_strExistsTag.clear();
        if (row > 0 && static_cast<size_t>(row) < m_noticeLines.size())
            m_criteria.m_strExistsTag = Field(Fields(GetApp().m_tagDefinitions[m_noticeLines[row]]), 1);
    }
    if (auto* unit = dynamic_cast<wxChoice*>(FindWindow(1397))) {
        const int row = unit->GetSelection();
        m_criteria.m_strUnitTag =
            row > 0 && static_cast<size_t>(row) < m_unitTags.size() ? m_unitTags[row] : wxString();
    }
    for (const auto& d : kDates)
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(d.id)))
            m_criteria.*d.member = AcceptDate(edit->GetValue(), GetApp().m_nDateFormat);
    if (auto* sex = dynamic_cast<wxChoice*>(FindWindow(1178))) {
        const int row = sex->GetSelection();
        m_criteria.m_strSex = row == 1 ? "M" : row == 2 ? "F" : "";
    }
    return true;
}

void CCriteriaDialog::OnFromStart(wxCommandEvent&) {
    for (const auto& t : kTexts)
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(t.id)))
            edit->Clear();
    for (const auto& d : kDates)
        if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(d.id)))
            edit->Clear();
    for (const auto& c : kChecks)
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(c.id)))
            box->SetValue(false);
    for (int id : {1134, 1092, 1397, 1263, 1178})
        if (auto* choice = dynamic_cast<wxChoice*>(FindWindow(id)))
            choice->SetSelection(0);
    m_criteria.m_nViewId = m_criteria.m_nGroupId = 0;
    m_criteria.m_strUnitTag.clear();
    m_criteria.m_strExistsTag.clear();
    m_criteria.m_strSex.clear();
}
