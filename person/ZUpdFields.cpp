/*
 * Binds columns of a record to controls on the editor form. Load takes a value from the row into
 * the field, Display or Show puts it in the control, SetText takes the user's entry and marks both
 * the field and the form as modified, and Save adds the value to the column list that the record
 * writes. For placement, sizes must be measured before Layout runs, because Layout works from the
 * stored width and heights and returns the point where the next field may start. Controls are
 * reached through the host, which may be null, so the methods that touch controls test it first.
 */
#include "person/ZUpdFields.h"

#include "core/DateText.h"
#include "core/PathArray.h"
#include "core/Utilities.h"
#include "family/UnitGroups.h"
#include "family/SourceNotes.h"
#include "person/EditorControls.h"
#include "person/PersonFormHost.h"
#include "person/ZUpdNotice.h"
#include "family/RecordColumns.h"

namespace {

constexpr unsigned kStrFieldTooLong = 33390;

}  // namespace

// ---- ZUpdAbstractField

ZUpdAbstractField::ZUpdAbstractField(ZUpdNotice* owner, int controlId, bool resize)
    : ZUpdField(owner, resize), m_nControlId(controlId) {}

// Lists and the privacy box get set heights in pixels; other fields take the height of their
// control. An id of zero or less means there is no main control, and the field then counts as 0
// high.
void ZUpdAbstractField::MeasureHeight() {
    switch (m_nControlId) {
        case form::kPrivacy:
            m_size.y = 46;
            break;
        case form::kChildList:
            m_size.y = 345;
            break;
        case form::kSpouseList:
        case form::kParentList:
            m_size.y = 138;
            break;
        default:
            m_size.y = m_nControlId > 0 ? ControlRect(m_nControlId).height : 0;
            break;
    }
}

// A label on the left moves the control sideways, otherwise the control goes below the label. The
// returned point keeps x and lies 5 pixels under the control: without a label, a spouse list 138
// high placed at y = 44 gives 44 + 138 + 5 = 187.
wxPoint ZUpdAbstractField::Layout(int x, int y) {
    m_ptPos = wxPoint(x, y);
    int cx = x, cy = y;
    if (m_nLabelId) {
        if (m_bLabelLeft)
            cx += m_sizeLabelOffset.x;
        else
            cy += m_sizeLabelOffset.y;
    }
    // The notice list on a kind 1 page follows the window instead of its own height: a client
    // height of 600 gives 546. The record must therefore have noted its client height before it
    // lays out its columns. The relation lists use the height set in MeasureHeight.
    int height = m_nNaturalHeight;
    if (m_nControlId == form::kNoticeList && OwnerKind() == 1)
        height = m_pOwner->GetClientHeight() - 54;
    else if (m_nControlId == form::kChildList || m_nControlId == form::kSpouseList ||
             m_nControlId == form::kParentList)
        height = m_size.y;
    if (m_pHost) {
        if (m_nLabelId)
            m_pHost->MoveControl(m_nLabelId, wxPoint(x, y));
        // A resizable field is stretched to the field's width less 10 pixels; others keep the size
        // they have on the form and are merely moved.
        if (m_nControlId > 0) {
            if (m_bResize)
                m_pHost->MoveAndSizeControl(m_nControlId, wxRect(cx, cy, m_size.x - 10, height));
            else
                m_pHost->MoveControl(m_nControlId, wxPoint(cx, cy));
        }
    }
    return wxPoint(x, cy + height + 5);
}

// A show value other than 1 hides the field, and 1 shows it only if IsVisible agrees.
void ZUpdAbstractField::Show(int show) {
    bool shown = show == 1 && IsVisible();
    // Only a person has spouses.
    if (m_nControlId == form::kSpouseList && m_pHost && !m_pHost->IsPersonUnit())
        shown = false;
    ApplyShow(shown);
}

// Hiding and showing take the same path, so control and label stay in step. For the revert button,
// the modified state comes from the whole owning record, not from the button's own field, and
// counts as false without an owner.
void ZUpdAbstractField::ApplyShow(bool show) {
    if (!m_pHost)
        return;
    if (m_nControlId > 0)
        m_pHost->ShowControl(m_nControlId, show);
    if (m_nLabelId)
        m_pHost->ShowControl(m_nLabelId, show);
    // The record shown again (a field group turned on, say) may hold a change not yet written.
    if (m_nControlId == form::kRevert)
        m_pHost->SetModified(m_pOwner && m_pOwner->IsModified());
}

// ---- ZUpdButton

ZUpdButton::ZUpdButton(ZUpdNotice* owner, int controlId, bool resize)
    : ZUpdAbstractField(owner, controlId, resize) {
    m_bLabelLeft = false;
}

// ---- ZUpdCheckboxField

ZUpdCheckboxField::ZUpdCheckboxField(ZUpdNotice* owner, int controlId, const wxString& column, int group,
                                     bool resize)
    : ZUpdAbstractField(owner, controlId, resize), m_strColumn(column) {
    m_nGroup = group;
}

// Whatever text the column holds counts as a tick; the code tests for empty or not empty and does
// not compare the words. "P" from the database and "check" from the view therefore mean the same
// here.
void ZUpdCheckboxField::Load(const RecordColumns& row) {
    m_strValue = row.Text(m_strColumn);
    m_strLoaded = m_strValue;
}

void ZUpdCheckboxField::Display() {
    if (m_pHost && m_nControlId > 0)
        m_pHost->SetCheck(m_nControlId, !m_strValue.empty());
}

void ZUpdCheckboxField::SetText(const wxString& text) {
    m_strValue = text;
    m_bModified = true;
    // Ticking or clearing the adoption box in a kind 7 record can change other records too, so the
    // relation lists are refreshed afterwards in both cases.
    if (m_nControlId == form::kAdopted && OwnerKind() == 7 && m_pHost) {
        // A person has one own parent of each sex: making this parent the own one makes every other own
        // parent of the same sex adoptive.
        if (m_strValue.empty()) {
            // Without a relative in this record there is no sex to compare, and the loop condition
            // ends the loop before its first pass.
            const ZUpdRelative* mine = m_pOwner->FindRelative();
            const int first = m_pHost->GetFirstGroupIndex(7), end = m_pHost->GetEndGroupIndex(7);
            for (int i = first; mine && i < end; ++i) {
                ZUpdNotice* other = m_pHost->GetGroup(i);
                if (!other || other == m_pOwner)
                    continue;
                const ZUpdRelative* theirs = other->FindRelative();
                // Another relation to the same person is left alone, as is a parent of another
                // sex. The sexes are compared as stored, so two parents both stored as "U" count
                // as having the same sex.
                if (!theirs || theirs->UnitId == mine->UnitId || theirs->Sex.Get() != mine->Sex.Get())
                    continue;
                // An empty box marks an own parent. Setting it to "check" runs this same method on
                // the other record, but the text is not empty there, so that call skips the loop
                // and the changes do not chain from parent to parent.
                ZUpdField* box = other->FindField(form::kAdopted);
                if (box && box->GetValue().empty())
                    box->SetText("check");
            }
        }
        m_pHost->RefreshRelationLists();
    }
    if (m_pHost)
        m_pHost->SetModified(true);
}

// The stored word depends on the control, not on the current text: a ticked privacy box writes "P"
// and a ticked adoption box "adoption", even though the value held is "check". A cleared box
// writes an empty value, which Load reads back as not ticked.
void ZUpdCheckboxField::Save(CPathArray& list) {
    if (m_strValue.empty()) {
        list.AddVariant(m_strColumn, db::Value());
    } else if (m_nControlId == form::kPrivacy) {
        list.AddString(m_strColumn, "P");
    } else if (m_nControlId == form::kAdopted) {
        list.AddString(m_strColumn, "adoption");
    }
    m_strLoaded = m_strValue;
}

// ---- ZUpdSexField

ZUpdSexField::ZUpdSexField(ZUpdNotice* owner, int controlId, int labelId, const wxString& column,
                           bool labelLeft, int group, bool resize)
    : ZUpdAbstractField(owner, controlId, resize), m_strColumn(column) {
    m_nLabelId = labelId;
    m_bLabelLeft = labelLeft;
    m_nGroup = group;
}

// Only the first character counts, so a column holding "Male" loads as "M". An empty column loads
// as an empty text, which Show presents as the third choice.
void ZUpdSexField::Load(const RecordColumns& row) {
    m_strValue = row.Text(m_strColumn).Left(1);
    m_strLoaded = m_strValue;
}

void ZUpdSexField::Show(int show) {
    if (!m_pHost)
        return;
    // The selection is made here because this class has no Display of its own, so a changed value
    // reaches the list at the next Show. The list order must be man, woman, unknown to match the
    // indexes 0, 1 and 2.
    m_pHost->SelectItem(m_nControlId, m_strValue == "M" ? 0 : m_strValue == "F" ? 1 : 2);
    ApplyShow(show == 1 && IsVisible() && m_pHost->IsPersonUnit());
}

// Ignored for a unit that is not a person, whose sex box is hidden. Text other than exactly "M" or
// "F" becomes "U", a lower-case "m" included.
void ZUpdSexField::SetText(const wxString& text) {
    if (!m_pHost || !m_pHost->IsPersonUnit())
        return;
    m_strValue = text == "M" || text == "F" ? text : wxString("U");
    m_bModified = true;
    m_pHost->SetModified(true);
}

void ZUpdSexField::Save(CPathArray& list) {
    list.AddStringLimited(m_strColumn, m_strValue, 0);
    m_strLoaded = m_strValue;
}

// ---- ZUpdAbstractText

ZUpdAbstractText::ZUpdAbstractText(ZUpdNotice* owner, int controlId, int labelId, const wxString& column,
                                   bool labelLeft, int trailId, int group, bool resize)
    : ZUpdField(owner, resize), m_nControlId(controlId), m_strColumn(column) {
    m_nLabelId = labelId;
    m_bLabelLeft = labelLeft;
    m_nTrailId = trailId;
    m_nGroup = group;
}

void ZUpdAbstractText::Load(const RecordColumns& row) {
    if (m_strColumn.empty())
        return;
    m_strText = row.Text(m_strColumn);
    m_strLoaded = m_strText;
}

// A hidden field shrinks to nothing, so that it adds no height to its column. Layout matches this
// by returning the starting point unchanged.
void ZUpdAbstractText::MeasureHeight() {
    if (m_nControlId > 0 && IsVisible())
        m_size.y = ControlRect(m_nControlId).height;
    else
        m_size = wxSize(0, 0);
}

void ZUpdAbstractText::Show(int show) {
    bool shown = show == 1 && IsVisible();
    int labelId = m_nLabelId;
    // A unit that is not a person has one name: the given-name field under the label "Namn", placed where
    // Layout put it (its own label would stand over it).
    if (m_pHost && !m_pHost->IsPersonUnit()) {
        if (m_nControlId == form::kGivenNames && labelId) {
            m_pHost->ShowControl(labelId, false);
            labelId = form::kNameLabel;
        }
        if (m_nControlId == form::kPrefix || m_nControlId == form::kPostfix)
            shown = false;
    }
    if (m_pHost && m_nControlId > 0) {
        m_pHost->ShowControl(m_nControlId, shown);
        if (labelId)
            m_pHost->ShowControl(labelId, shown);
        if (m_nTrailId)
            m_pHost->ShowControl(m_nTrailId, shown);
    }
    // The picture depends on the show command alone and not on IsVisible, so it is requested even
    // when the file name's own control is hidden.
    if (m_nControlId == form::kPictureFile && m_pHost && show == 1)
        m_pHost->ShowPicture(m_strText);
}

wxPoint ZUpdAbstractText::Layout(int x, int y) {
    if (!IsVisible())
        return wxPoint(x, y);
    int labelId = m_nLabelId;
    // The same two exceptions as in Show: the label placed here must be the one shown there, and a
    // prefix or postfix that Show hides must take no space, or a gap would open in the column.
    if (m_pHost && !m_pHost->IsPersonUnit()) {
        if (m_nControlId == form::kGivenNames && labelId)
            labelId = form::kNameLabel;
        if (m_nControlId == form::kPrefix || m_nControlId == form::kPostfix)
            return wxPoint(x, y);
    }
    m_ptPos = wxPoint(x, y);
    int cx = x, cy = y, width = m_size.x;
    if (m_bLabelLeft) {
        cx += m_sizeLabelOffset.x;
        width -= m_sizeLabelOffset.x;
    } else {
        cy += m_sizeLabelOffset.y;
    }
    // The control ends 60 pixels before the field does, and a trailing control starts inside that
    // strip. With a field width of 500 and a left label offset of 80, the control is 500 - 80 - 60
    // = 360 wide.
    width -= 60;
    int height = m_nNaturalHeight;
    // In a kind 6 record the text is the main content, so its box gets three fifths of the client
    // height: 360 of 600.
    if (m_nControlId == form::kText && OwnerKind() == 6)
        height = m_pOwner->GetClientHeight() * 3 / 5;
    if (m_pHost) {
        if (labelId)
            m_pHost->MoveControl(labelId, wxPoint(x, y));
        if (m_nControlId > 0) {
            int trailX;
            // The trailing control touches a stretched control directly, but stands 5 pixels away
            // from one that keeps its form size.
            if (m_bResize) {
                m_pHost->MoveAndSizeControl(m_nControlId, wxRect(cx, cy, width, height));
                trailX = cx + width;
            } else {
                m_pHost->MoveControl(m_nControlId, wxPoint(cx, cy));
                trailX = cx + ControlRect(m_nControlId).width + 5;
            }
            if (m_nTrailId)
                m_pHost->MoveControl(m_nTrailId, wxPoint(trailX, cy));
        }
    }
    return wxPoint(x, cy + m_size.y + 5);
}

void ZUpdAbstractText::Display() {
    if (m_pHost && m_nControlId > 0)
        m_pHost->SetControlText(m_nControlId, m_strText);
}

void ZUpdAbstractText::SetText(const wxString& text) {
    m_strText = text;
    m_bModified = true;
    if (m_pHost)
        m_pHost->SetModified(true);
}

// More than a getter: it also has the natural height measured, and does so before the label test,
// so that a field without a label is measured too.
wxSize ZUpdAbstractText::GetLabelSize() {
    MeasureNaturalHeight();
    if (!m_nLabelId)
        return wxSize(0, 0);
    return ControlRect(m_nLabelId).GetSize();
}

// ---- ZUpdTextField

ZUpdTextField::ZUpdTextField(ZUpdNotice* owner, int controlId, int labelId, const wxString& column,
                             int maxLength, bool labelLeft, int trailId, int group, bool resize)
    : ZUpdAbstractText(owner, controlId, labelId, column, labelLeft, trailId, group, resize),
      m_nMaxLength(maxLength) {}

// An empty result means the text may be stored. The limit itself is allowed: with a maximum of 50,
// 50 characters pass and 51 are refused. controlId is set only on refusal, so the caller can point
// to the control at fault.
wxString ZUpdTextField::SaveRefusal(int& controlId) {
    if (m_nMaxLength <= 0 || m_strText.length() <= static_cast<size_t>(m_nMaxLength))
        return wxString();
    controlId = m_nControlId;
    return wxString::Format(LoadResourceString(kStrFieldTooLong), FieldName(), m_nMaxLength);
}

void ZUpdTextField::Save(CPathArray& list) {
    list.AddStringLimited(m_strColumn, m_strText, m_nMaxLength);
    m_strLoaded = m_strText;
}

// ---- ZUpdROField

ZUpdROField::ZUpdROField(ZUpdNotice* owner, int controlId, int labelId, const wxString& column,
                         bool labelLeft, int trailId, int group, bool resize)
    : ZUpdAbstractText(owner, controlId, labelId, column, labelLeft, trailId, group, resize) {}

void ZUpdROField::Load(const RecordColumns& row) {
    if (m_strColumn.empty())
        return;
    // The creation date and picture file are plain text columns. Source and group hold an id, and
    // the text to show is looked up from it when the id is positive; the id stays in m_nIdValue
    // for Save.
    switch (m_nControlId) {
        case form::kCreateDate:
        case form::kPictureFile:
            ZUpdAbstractText::Load(row);
            break;
        case form::kSource:
            m_nIdValue = row.Number(m_strColumn);
            if (m_nIdValue > 0 && m_pHost)
                m_strText = m_pHost->ReadOr(
                    wxString(), [this](db::Connection& c) { return SourceNotes(c).Note(m_nIdValue); });
            break;
        case form::kGroup:
            m_nIdValue = row.Number(m_strColumn);
            if (m_nIdValue > 0 && m_pHost)
                m_strText = m_pHost->ReadOr(
                    wxString(), [this](db::Connection& c) { return UnitGroups(c).Name(m_nIdValue); });
            break;
        default:
            break;
    }
}

void ZUpdROField::Save(CPathArray& list) {
    // For source and group the id is written, not the name on screen, and an id below 1 is stored
    // as an empty value, meaning none chosen.
    switch (m_nControlId) {
        case form::kSource:
        case form::kGroup:
            if (m_nIdValue < 1)
                list.AddVariant(m_strColumn, db::Value());
            else
                list.AddInt(m_strColumn, m_nIdValue);
            break;
        case form::kPictureFile:
            list.AddStringLimited(m_strColumn, m_strText, 255);
            break;
        default:
            break;  // the record editor writes the creation date itself
    }
}

// Formatting happens on the way to the control, so m_strText keeps the unformatted value.
void ZUpdROField::Display() {
    if (m_nControlId == form::kCreateDate && m_pHost)
        m_pHost->SetControlText(m_nControlId, FormatDateTimeText(m_strText, DateFormat()));
    else
        ZUpdAbstractText::Display();
}

void ZUpdROField::SetIntValue(int id) {
    m_nIdValue = id;
    m_bModified = true;
    if (m_pHost)
        m_pHost->SetModified(true);
}

// ---- ZUpdRelative

ZUpdRelative::ZUpdRelative(ZUpdNotice* owner, int controlId, int labelId, bool labelLeft, bool resize)
    : ZUpdAbstractText(owner, controlId, labelId, wxString(), labelLeft, 0, 0, resize) {}

void ZUpdRelative::Display() {
    if (m_pHost && m_nControlId > 0)
        m_pHost->SetControlText(m_nControlId, FormatName(2));
}

// Bit 2 wins over the other flags. A woman with flags 1 gets 3 + 1 = 4, and with flags 2 or 3 gets
// 3 + 2 = 5. Sex other than "M" or "F" starts from 6.
int ZUpdRelative::GetIconIndex() const {
    int index = Sex == "M" ? 0 : Sex == "F" ? 3 : 6;
    if (m_nFlags & 2)
        index += 2;
    else if (m_nFlags != 0)
        index += 1;
    return index;
}

void ZUpdRelative::SetFlags(int flags) {
    m_nFlags = flags;
    m_bModified = true;
}

// ---- ZUpdNumberField

ZUpdNumberField::ZUpdNumberField(ZUpdNotice* owner, int controlId, const wxString& column)
    : ZUpdField(owner, false), m_nControlId(controlId), m_strColumn(column) {}

void ZUpdNumberField::Load(const RecordColumns& row) {
    m_nValue = row.Number(m_strColumn);
}
