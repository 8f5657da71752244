/*
 * Supplies the neutral behaviour that fields inherit and the helpers they share for visibility,
 * control geometry and naming in messages. The helpers go through the host taken from the owner at
 * construction and give empty results when there is none.
 */
#include "person/ZUpdField.h"

#include "person/EditorControls.h"
#include "person/PersonFormHost.h"
#include "person/ZUpdNotice.h"

ZUpdField::ZUpdField(ZUpdNotice* owner, bool resize)
    : m_bResize(resize), m_pHost(owner ? owner->GetHost() : nullptr), m_pOwner(owner) {}

// Id 0 matches the first field that has no control.
ZUpdField* ZUpdField::FindField(int controlId) {
    return GetId() == controlId ? this : nullptr;
}

void ZUpdField::Load(const RecordColumns&) {}

// Answers its own position, so a field without controls takes no room in its column.
wxPoint ZUpdField::Layout(int x, int y) {
    m_ptPos = wxPoint(x, y);
    return m_ptPos;
}

void ZUpdField::Show(int) {}

void ZUpdField::Save(CPathArray&) {}

void ZUpdField::SetIntValue(int) {}

void ZUpdField::SetText(const wxString&) {}

void ZUpdField::SetDateTexts(const wxString&, const wxString&) {}

wxSize ZUpdField::GetLabelSize() {
    MeasureNaturalHeight();
    return wxSize(0, 0);
}

// A value outranks the group. IsEmpty answers false by default, so a field that does not override
// it is always visible.
bool ZUpdField::IsVisible() {
    if (!IsEmpty())
        return true;
    if (GetId() <= 0)
        return false;
    switch (m_nGroup) {
        case 0:
            return true;
        case form::kGroupText:
        case form::kGroupAddress:
        case form::kGroupResearcherRef:
        case form::kGroupReference:
            return m_pHost && m_pHost->IsGroupShown(m_nGroup);
        case form::kGroupPicture:
            // A picture notice always shows its picture fields.
            if (m_pOwner && m_pOwner->GetTag().Left(4).Upper() == "PHOT")
                return true;
            return m_pHost && m_pHost->IsGroupShown(m_nGroup);
        default:
            return false;
    }
}

// Zero means not yet measured, so a control that was missing is tried again on the next call.
void ZUpdField::MeasureNaturalHeight() {
    if (m_nNaturalHeight == 0 && GetId() > 0)
        m_nNaturalHeight = ControlRect(GetId()).height;
}

wxRect ZUpdField::ControlRect(int id) const {
    wxRect rect;
    if (!m_pHost || id <= 0 || !m_pHost->GetControlRect(id, rect))
        return wxRect();
    return rect;
}

int ZUpdField::OwnerKind() const {
    return m_pOwner ? m_pOwner->GetKind() : 0;
}

// Turns a label such as "&Place: " into "Place"; trimming comes first so that the colon is at the
// end.
wxString ZUpdField::FieldName() const {
    int labelId = m_nLabelId;
    if (m_pHost && !m_pHost->IsPersonUnit() && GetId() == form::kGivenNames)
        labelId = form::kNameLabel;
    wxString name = m_pHost && labelId ? m_pHost->GetControlText(labelId) : wxString();
    name.Replace("&", "");
    name.Trim().Trim(false);
    if (name.EndsWith(":"))
        name.RemoveLast();
    return name.empty() ? GetColumn() : name;
}

int ZUpdField::DateFormat() const {
    return m_pHost ? m_pHost->GetDateFormat() : 0;
}
