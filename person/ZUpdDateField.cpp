/*
 * Edits a qualified date or date range in three parallel forms: the stored values, the values last
 * loaded or saved, and the texts shown in the controls. Load fills all three, typing changes only
 * the shown texts, and Save reads these back into stored form. SaveRefusal is the check to make
 * before Save, and ClearModified comes after it, because it depends on whether Save could read the
 * dates.
 */
#include "person/ZUpdDateField.h"

#include "core/DateText.h"
#include "core/PathArray.h"
#include "core/Utilities.h"
#include "person/PersonFormHost.h"
#include "family/RecordColumns.h"

// The label, its side and the group are assigned in the body because they are members of the base
// class, which an initializer list here cannot name.
ZUpdDateField::ZUpdDateField(ZUpdNotice* owner, int qualifierId, int fromId, int toId, int labelId,
                             int joinLabelId, const wxString& qualifierColumn, const wxString& fromColumn,
                             const wxString& toColumn, bool labelLeft, int group, bool resize)
    : ZUpdField(owner, resize),
      m_nQualifierId(qualifierId),
      m_nFromId(fromId),
      m_nToId(toId),
      m_nJoinLabelId(joinLabelId),
      m_strFromColumn(fromColumn),
      m_strQualifierColumn(qualifierColumn),
      m_strToColumn(toColumn) {
    m_nLabelId = labelId;
    m_bLabelLeft = labelLeft;
    m_nGroup = group;
}

void ZUpdDateField::Load(const RecordColumns& row) {
    m_strFrom = row.Text(m_strFromColumn);
    m_strTo = row.Text(m_strToColumn);
    m_nQualifier = GetDateModifierCode(row.Text(m_strQualifierColumn));
    m_strLoadedFrom = m_strFrom;
    m_strLoadedTo = m_strTo;
    m_nLoadedQualifier = m_nQualifier;
    ShowStoredDates();
    m_bUnreadable = false;
}

// The format is remembered together with the texts, since ReadDate later tells an untouched text
// by formatting the stored value in that same format again.
void ZUpdDateField::ShowStoredDates() {
    m_nShownFormat = DateFormat();
    m_strFromText = FormatDateText(m_strFrom, m_nShownFormat);
    m_strToText = FormatDateText(m_strTo, m_nShownFormat);
}

void ZUpdDateField::ShowDatesInSetting() {
    const int format = DateFormat();
    if (format == m_nShownFormat)
        return;
    // A text equal to its loaded date in the old format was not edited, so it is formatted anew
    // from the stored value; any other text is converted as typed.
    const auto again = [this, format](const wxString& shown, const wxString& stored) {
        return shown == FormatDateText(stored, m_nShownFormat)
                   ? FormatDateText(stored, format)
                   : ShowTypedDateIn(shown, m_nShownFormat, format);
    };
    m_strFromText = again(m_strFromText, m_strLoadedFrom);
    m_strToText = again(m_strToText, m_strLoadedTo);
    // Changed only after both texts are done, because the lambda still compares in the old format.
    m_nShownFormat = format;
}

void ZUpdDateField::Display() {
    if (!m_pHost || m_nFromId <= 0)
        return;
    m_pHost->SetControlText(m_nFromId, m_strFromText);
    m_pHost->SetControlText(m_nToId, m_strToText);
    m_pHost->SelectItem(m_nQualifierId, m_nQualifier);
}

// Code 8 with show 1 brings up all the controls; code 0 leaves the join word and the to date
// hidden.
void ZUpdDateField::Show(int show) {
    if (!m_pHost || m_nFromId <= 0)
        return;
    const bool shown = show == 1;
    m_pHost->ShowControl(m_nQualifierId, shown);
    m_pHost->ShowControl(m_nFromId, shown);
    if (m_nLabelId)
        m_pHost->ShowControl(m_nLabelId, shown);
    // Only the ranges FROM..TO and BET..AND have a second date.
    const bool range = m_nQualifier == 6 || m_nQualifier == 8;
    if (range)
        m_pHost->SetControlText(m_nJoinLabelId, GetDateModifierJoinWord(m_nQualifier));
    m_pHost->ShowControl(m_nJoinLabelId, shown && range);
    m_pHost->ShowControl(m_nToId, shown && range);
}

// This clears the width too, so SetWidth has to come between this call and a Layout that resizes.
void ZUpdDateField::MeasureHeight() {
    m_size = wxSize(0, 0);
    if (m_nFromId > 0)
        m_size.y = ControlRect(m_nFromId).height;
}

// Places the controls in one row, hidden ones included, and answers the start of the next field.
// With x 10, a left label offset of 80 and a qualifier 70 wide, the qualifier stands at 90 and the
// from date at 90 + 70 + 5 = 165. With y 20 and a height of 21 the next field starts at 46.
wxPoint ZUpdDateField::Layout(int x, int y) {
    m_ptPos = wxPoint(x, y);
    int cx = x, cy = y, width = m_size.x;
    if (m_bLabelLeft) {
        cx += m_sizeLabelOffset.x;
        width -= m_sizeLabelOffset.x;
    } else {
        cy += m_sizeLabelOffset.y;
    }
    width -= 10;
    if (m_pHost) {
        if (m_nLabelId)
            m_pHost->MoveControl(m_nLabelId, wxPoint(x, y));
        for (int id : {m_nQualifierId, m_nFromId, m_nJoinLabelId, m_nToId}) {
            if (id <= 0)
                continue;
            if (m_bResize)
                m_pHost->MoveAndSizeControl(id, wxRect(cx, cy, width, m_size.y));
            else
                m_pHost->MoveControl(id, wxPoint(cx, cy));
            cx += ControlRect(id).width + 5;
        }
    }
    return wxPoint(x, cy + m_size.y + 5);
}

// The code is set before Show, which decides by it whether the to date appears.
void ZUpdDateField::SetIntValue(int code) {
    m_nQualifier = code;
    m_bModified = true;
    if (m_pHost) {
        m_pHost->SetControlText(m_nJoinLabelId, GetDateModifierJoinWord(code));
        m_pHost->SetModified(true);
    }
    Show(1);
}

// GetValue keeps answering the previous stored date until a Save succeeds, since only the shown
// texts change here.
void ZUpdDateField::SetDateTexts(const wxString& from, const wxString& to) {
    m_strFromText = from;
    m_strToText = to;
    m_bModified = true;
    if (m_pHost)
        m_pHost->SetModified(true);
}

void ZUpdDateField::SetFirstDateText(const wxString& from) {
    // A qualifier or a second date without the first would be no date.
    if (from.empty()) {
        m_nQualifier = 0;
        SetDateTexts(wxString(), wxString());
    } else {
        SetDateTexts(from, m_strToText);
    }
}

bool ZUpdDateField::ReadDate(const wxString& shown, const wxString& stored, wxString& date) const {
    // A date shown as it was loaded keeps its stored value: one that no typed form gives back ("19500500"
    // from an import, a full date under the year-only setting) must neither stop nor change the record, nor
    // may one shown before the date setting changed be read in the new one (06/05/1950 is not 5 June).
    if (shown == FormatDateText(stored, m_nShownFormat)) {
        date = stored;
        return true;
    }
    // Typed text is read in the setting of now, not in m_nShownFormat, so ShowDatesInSetting has
    // to run after a change of setting and before this.
    date = shown;
    return ReadTypedDate(date, DateFormat()) == DateReading::Read;
}

// Works on the caller's copies, so a failed read leaves the field's own values and texts as they
// were.
bool ZUpdDateField::ReadDates(int& qualifier, wxString& from, wxString& to) const {
    qualifier = m_nQualifier;
    from = m_strFromText;
    to = m_strToText;
    return ReadDateRange(qualifier, from, to, [this](wxString& date, bool second) {
        const wxString shown = date;
        return ReadDate(shown, second ? m_strLoadedTo : m_strLoadedFrom, date);
    });
}

wxString ZUpdDateField::SaveRefusal(int& controlId) {
    wxString from, to;
    int qualifier = 0;
    if (ReadDates(qualifier, from, to))
        return wxString();
    // Name the date that does not read: the from date unless only the to date is wrong.
    const bool toDate = ReadDate(m_strFromText, m_strLoadedFrom, from) && !m_strToText.empty();
    controlId = toDate ? m_nToId : m_nFromId;
    return TypedDateRefusal(FieldName(), toDate ? m_strToText : m_strFromText, DateFormat());
}

void ZUpdDateField::Save(CPathArray& list) {
    wxString from, to;
    int qualifier = 0;
    if (!ReadDates(qualifier, from, to)) {
        // The record refuses such a date before it writes anything (SaveRefusal); this keeps it modified.
        m_bUnreadable = true;
        return;
    }
    // The three columns go out together even when only one part was edited; 8 is the length of a
    // full "YYYYMMDD".
    list.AddStringLimited(m_strQualifierColumn, GetDateModifierKeyword(qualifier), 8);
    list.AddStringLimited(m_strFromColumn, from, 8);
    list.AddStringLimited(m_strToColumn, to, 8);
    // The values handed to the list become the loaded ones, so Revert goes back to this save and
    // ReadDate compares against it.
    m_strFrom = m_strLoadedFrom = from;
    m_strTo = m_strLoadedTo = to;
    m_nQualifier = m_nLoadedQualifier = qualifier;
    // From now on the field shows the dates as stored ("  1950 " is 1950, "5.6.1900" is 05.06.1900).
    ShowStoredDates();
    m_bUnreadable = false;
}

// Neither the controls nor the modified flag are touched here; the field list calls Display and
// Show afterwards.
void ZUpdDateField::Revert() {
    m_strFrom = m_strLoadedFrom;
    m_strTo = m_strLoadedTo;
    m_nQualifier = m_nLoadedQualifier;
    ShowStoredDates();
    m_bUnreadable = false;
}

// After a failed Save the flag stays set until a later Save succeeds, or a Revert or Load resets
// m_bUnreadable.
void ZUpdDateField::ClearModified() {
    if (!m_bUnreadable)
        m_bModified = false;
}
