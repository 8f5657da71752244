/*
 * Lets a group of fields be handled as one field by passing each operation on to the members in
 * their order. Lists nest, so a call on a record reaches the fields in its columns. Saving runs
 * through SaveRefusal, Save and ClearModified, where the first two look only at modified members.
 * For placing, heights are measured and widths and label offsets set before Layout stacks the
 * members.
 */
#include "person/ZUpdFieldList.h"

#include <algorithm>

#include "person/EditorControls.h"

ZUpdFieldList::ZUpdFieldList(ZUpdNotice* owner, int widthParam, int widthMode)
    : ZUpdField(owner, true), m_nWidthMode(widthMode), m_nWidthParam(widthParam) {}

// Searches nested lists depth first; with a repeated id the earliest member wins.
ZUpdField* ZUpdFieldList::FindField(int controlId) {
    for (const auto& field : m_fields)
        if (ZUpdField* found = field->FindField(controlId))
            return found;
    return nullptr;
}

ZUpdRelative* ZUpdFieldList::FindRelative() {
    for (const auto& field : m_fields)
        if (ZUpdRelative* found = field->FindRelative())
            return found;
    return nullptr;
}

wxString ZUpdFieldList::GetFieldText(int controlId) {
    ZUpdField* field = FindField(controlId);
    return field ? field->GetValue() : wxString();
}

void ZUpdFieldList::SetFieldText(int controlId, const wxString& text) {
    if (ZUpdField* field = FindField(controlId))
        field->SetText(text);
}

// Asks each member for its own id instead of calling FindField, which would go down into nested
// lists.
int ZUpdFieldList::HasField(int controlId) const {
    for (const auto& field : m_fields)
        if (field->GetId() == controlId)
            return controlId;
    return 0;
}

// A text field the record does not have counts as blank.
bool ZUpdFieldList::IsBlankExcept(int a, int b) {
    static const int kTextIds[] = {
        form::kNoticeType, form::kDescription, form::kDateTo,     form::kPlace,   form::kText,
        form::kAddress,    form::kPostOffice,  form::kPostalCode, form::kCountry, form::kEmail};
    for (int id : kTextIds) {
        if (id == a || id == b)
            continue;
        ZUpdField* field = FindField(id);
        if (field && !field->GetValue().empty())
            return false;
    }
    return true;
}

void ZUpdFieldList::Load(const RecordColumns& row) {
    for (const auto& field : m_fields)
        field->Load(row);
}

void ZUpdFieldList::Show(int show) {
    for (const auto& field : m_fields)
        field->Show(show);
}

void ZUpdFieldList::Display() {
    for (const auto& field : m_fields)
        field->Display();
}

void ZUpdFieldList::ShowDatesInSetting() {
    for (const auto& field : m_fields)
        field->ShowDatesInSetting();
}

// Leaves the modified flags set; clearing them is a separate call to ClearModified.
void ZUpdFieldList::Save(CPathArray& list) {
    for (const auto& field : m_fields)
        if (field->IsModified())
            field->Save(list);
}

// Stops at the first refusal, so controlId belongs to the message returned.
wxString ZUpdFieldList::SaveRefusal(int& controlId) {
    for (const auto& field : m_fields)
        if (field->IsModified())
            if (wxString refusal = field->SaveRefusal(controlId); !refusal.empty())
                return refusal;
    return wxString();
}

// All members get their values back before any is shown, and the modified flags stay as they are.
void ZUpdFieldList::Revert() {
    for (const auto& field : m_fields)
        field->Revert();
    Display();
    Show(1);
}

void ZUpdFieldList::SetModified(bool modified) {
    for (const auto& field : m_fields)
        field->SetModified(modified);
}

// Unlike SetModified(false), this lets a member refuse, as a date field does after an unreadable
// date.
void ZUpdFieldList::ClearModified() {
    for (const auto& field : m_fields)
        field->ClearModified();
}

// Asks the members each time; the list's own m_bModified plays no part.
bool ZUpdFieldList::IsModified() const {
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [](const auto& field) { return field->IsModified(); });
}

void ZUpdFieldList::SetWidth(int width) {
    m_size.x = width;
    for (const auto& field : m_fields)
        field->SetWidth(width);
}

void ZUpdFieldList::SetLabelOffset(int cx, int cy) {
    m_sizeLabelOffset = wxSize(cx, cy);
    for (const auto& field : m_fields) {
        if (dynamic_cast<ZUpdFieldList*>(field.get())) {
            const wxSize own = field->GetLabelSize();
            field->SetLabelOffset(own.x, own.y);
        } else {
            field->SetLabelOffset(cx, cy);
        }
    }
}

// Width and height are maximised separately: labels of 80 x 13 and 60 x 26 give 80 x 26.
wxSize ZUpdFieldList::GetLabelSize() {
    wxSize largest(0, 0);
    for (const auto& field : m_fields) {
        const wxSize size = field->GetLabelSize();
        largest.x = std::max(largest.x, size.x);
        largest.y = std::max(largest.y, size.y);
    }
    return largest;
}

// Members without height add no gap: heights 21, 0 and 40 give 26 + 45 = 71.
void ZUpdFieldList::MeasureHeight() {
    m_size.y = 0;
    for (const auto& field : m_fields) {
        field->MeasureHeight();
        const int height = field->GetSize().y;
        if (height > 0)
            m_size.y += height + 5;
    }
}

// Each member starts where the one before it said the next should, so the order of m_fields is the
// order on the form.
wxPoint ZUpdFieldList::Layout(int x, int y) {
    m_ptPos = wxPoint(x, y);
    wxPoint next(x, y);
    for (const auto& field : m_fields)
        next = field->Layout(next.x, next.y);
    return next;
}

// Adds up the members' present sizes instead of using m_size.y, and counts the gap of 5 for
// members without height too: 21, 0 and 40 give 76.
wxSize ZUpdFieldList::GetSize() {
    int height = 0;
    for (const auto& field : m_fields)
        height += field->GetSize().y + 5;
    return wxSize(m_size.x, height);
}
