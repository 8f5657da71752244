/*
 * Keeps the settings page's content in memory and in step with the settings store. Fill rebuilds
 * the unit types, groups, notices and stylesheet from the store; ChooseType and ChooseGroup first
 * write the choice there and then run Fill, since the notices depend on it. ClickNotice, SetOption
 * and ChangeStylesheet write a single value and leave the lists as they are. The indices passed in
 * are positions in the vectors of the latest Fill, so they lose their meaning once it runs again.
 */
#include "reports/RepoOptions.h"

#include <wx/tokenzr.h>

#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "core/ZFileDialog.h"
#include "platform/StringTable.h"

// RepoSettings binds and fills a check box for each row, so a new row needs a control with that id
// on the page and a larger array size in the header.
const std::array<RepoOptions::Option, 10> RepoOptions::kOptions = {{
    {1201, "include", "sources"},
    {1407, "include", "pictures"},
    {1408, "names", "bold"},
    {1409, "names", "underline"},
    {1433, "places", "taivuta"},
    {1411, "ancestor", "spouses"},
    {1412, "ancestor", "children"},
    {1439, "ancestor", "parents"},
    {1529, "ancestor", "grandparents"},
    {1418, "include", "persons"},
}};

namespace {

const RepoOptions::Option* FindOption(int controlId) {
    for (const RepoOptions::Option& option : RepoOptions::kOptions)
        if (option.controlId == controlId)
            return &option;
    return nullptr;
}

// Any flag but "1", an empty one included, is shown as "O".
wxString Mark(const wxString& flag) {
    return flag == "1" ? "X" : "O";
}

}  // namespace

RepoOptions::RepoOptions(XmlSettings* settings, const wxString& language)
    : m_pSettings(settings), m_strLanguage(language) {}

void RepoOptions::Fill() {
    m_bEditStylesheet = false;
    m_types.clear();
    m_groups.clear();
    m_notices.clear();
    m_nType = -1;
    if (!m_pSettings)
        return;
    const wxString unitTag = m_pSettings->GetGroupTag();
    for (const wxString& line : GetTypeDefinitionLines()) {
        // The '\0' turns off wxSplit's escape character, so a backslash in a line stays as it is.
        const wxArrayString fields = wxSplit(line, '\t', '\0');
        if (fields.size() < 6 || fields[0].CmpNoCase("UNITS") != 0)
            continue;
        // The size before push_back is the index the new entry will get: a match on the third
        // accepted line gives 2. The test for -1 makes the first match win.
        if (m_nType < 0 && fields[1] == unitTag)
            m_nType = static_cast<int>(m_types.size());
        m_types.push_back({fields[5], fields[1]});
    }
    // A tag without a matching line shows the first type; the tag in the store is left alone.
    if (m_nType < 0 && !m_types.empty())
        m_nType = 0;

    const wxString active = m_pSettings->GetActiveGroupName();
    m_nGroupIndex = 0;
    const int groups = m_pSettings->GetGroupCount();
    for (int i = 0; i < groups; ++i) {
        m_groups.push_back(m_pSettings->GetGroupName(i));
        if (m_groups.back() == active)
            m_nGroupIndex = i;
    }

    // The notice getters take no index and read the notice selected last, so the list must be
    // selected first and then each notice. Row i of m_notices is notice i of the store, which
    // ClickNotice relies on.
    const int count = m_pSettings->SelectNoticeList(unitTag);
    for (int i = 0; i < count; ++i) {
        m_pSettings->SelectNotice(i);
        m_notices.push_back({GetTagProgramName(m_pSettings->GetNoticeTag(), unitTag),
                             Mark(m_pSettings->GetNoticeName()), Mark(m_pSettings->GetNoticeMain()),
                             Mark(m_pSettings->GetNoticeSub())});
    }

    m_strStylesheet = m_pSettings->GetString("reportformat", "transformation");
    if (m_strStylesheet.empty())
        m_strStylesheet = pf::LoadResourceString(IDS_NO_STYLESHEET);
}

void RepoOptions::ChooseType(int index) {
    if (!m_pSettings || index < 0 || index >= static_cast<int>(m_types.size()))
        return;
    // Must come before Fill, which reads the tag back to pick the type and the notice list.
    m_pSettings->SetGroupTag(m_types[index].tag);
    Fill();
}

void RepoOptions::ChooseGroup(int index) {
    if (!m_pSettings || index < 0 || index >= static_cast<int>(m_groups.size()))
        return;
    m_nGroupIndex = index;
    m_pSettings->SelectGroupByIndex(index);
    Fill();
}

bool RepoOptions::ClickNotice(int row, int column) {
    if (!m_pSettings || row < 0 || row >= static_cast<int>(m_notices.size()) || column < 0 || column > 3)
        return false;
    // The setters below take no index either: they write to the notice selected here.
    m_pSettings->SelectNotice(row);
    if (column == 0)
        return false;
    wxString& cell = m_notices[row][column];
    cell = cell == "O" ? "X" : "O";
    const bool on = cell == "X";
    if (column == 1)
        m_pSettings->SetNoticeName(on);
    else if (column == 2)
        m_pSettings->SetNoticeMain(on);
    else
        m_pSettings->SetNoticeSub(on);
    return true;
}

bool RepoOptions::GetOption(int controlId) const {
    const Option* option = FindOption(controlId);
    // Any stored value other than 0 counts as on, while SetOption writes 1 or 0. An unknown
    // control or no store gives false.
    return option && m_pSettings && m_pSettings->GetGroupInt(option->section, option->key, 0) != 0;
}

void RepoOptions::SetOption(int controlId, bool on) {
    if (const Option* option = FindOption(controlId); option && m_pSettings)
        m_pSettings->SetGroupInt(option->section, option->key, on ? 1 : 0);
}

void RepoOptions::ChooseStylesheet() {
    m_bEditStylesheet = false;
    const wxString language = m_strLanguage.Lower();
    // The language goes in twice, for the filter's label and its pattern: "SV" is lowered to "sv"
    // and offers *.sv.xsl.
    ZFileDialog dialog(true, "xsl", wxString(), ZFileDialog::kFileMustExist | ZFileDialog::kHideReadOnly,
                       wxString::Format(pf::LoadResourceString(IDS_STYLESHEET_FILTER), language, language));
    wxString chosen;
    if (dialog.DoModal() == wxID_OK)
        chosen = dialog.GetPathName();
    if (m_pSettings)
        m_pSettings->SetString("reportformat", "transformation", chosen);
    m_strStylesheet = chosen.empty() ? pf::LoadResourceString(IDS_NO_STYLESHEET) : chosen;
}

void RepoOptions::ChangeStylesheet(const wxString& text) {
    // While the field is read-only it may show the "XML-Fil" label; without this test a text event
    // could store that label as a path.
    if (!m_bEditStylesheet)
        return;
    m_strStylesheet = text;
    if (m_pSettings)
        m_pSettings->SetString("reportformat", "transformation", text);
}
