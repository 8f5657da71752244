/*
 * Shows a person's birth, death, occupation and note in one panel and writes typed changes back to
 * the notices they came from. Display copies the notices' values into both the controls and the
 * m_str members, and a value counts as changed when its control's text differs from the member.
 * Typing reaches SetText, which sets the modified flag that Display and Save go by. SaveRefusal
 * belongs before Save, which hands the texts on without checking dates or lengths itself. After a
 * failed Save, DiscardCreated removes the notices it had added.
 */
#include "person/ZUpdQuick.h"

#include "core/DateText.h"
#include "core/Utilities.h"
#include "person/EditorControls.h"
#include "person/PersonFormHost.h"
#include "person/ZUpdDateField.h"
#include "person/ZUpdNotice.h"

namespace {

// A format text with two slots: the field's name and the greatest length.
constexpr unsigned kStrFieldTooLong = 33390;
// The widest place and description a notice holds.
constexpr size_t kNoticeTextMax = 255;

// Show switches these as one group, so a control added to the panel must be listed here as well or
// Show will not reach it.
const int kPanelControls[] = {form::kQuickDateHead,   form::kQuickPlaceHead,  form::kQuickBirthLabel,
                              form::kQuickBirthDate,  form::kQuickBirthPlace, form::kQuickDeathLabel,
                              form::kQuickDeathDate,  form::kQuickDeathPlace, form::kQuickOccupationLabel,
                              form::kQuickOccupation, form::kQuickNoteLabel,  form::kQuickNote};

// The controls whose text is data. Display rescues, empties and enables exactly these, so a new
// input field belongs in both lists.
const int kValueControls[] = {form::kQuickBirthDate,  form::kQuickBirthPlace, form::kQuickDeathDate,
                              form::kQuickDeathPlace, form::kQuickOccupation, form::kQuickNote};

}  // namespace

ZUpdQuick::ZUpdQuick(ZUpdNotice* owner, int controlId) : ZUpdField(owner, true), m_nControlId(controlId) {}

// The row holds nothing for this panel; the values come from the notices in Display. With the flag
// cleared, a Display that follows drops whatever was typed.
void ZUpdQuick::Load(const RecordColumns&) {
    m_bModified = false;
}

// The text passed in is ignored because the controls themselves hold what was typed, and Save
// reads it from there.
void ZUpdQuick::SetText(const wxString&) {
    m_bModified = true;
    if (m_pHost)
        m_pHost->SetModified(true);
}

// Layout places the fields with the row height and widths taken here, which are 0 until this has
// run. The birth fields set the measure for the death fields too.
void ZUpdQuick::MeasureHeight() {
    const wxRect date = ControlRect(form::kQuickBirthDate), place = ControlRect(form::kQuickBirthPlace);
    m_nRowHeight = date.height;
    m_nDateWidth = date.width;
    m_nPlaceWidth = place.width;
    m_size = wxSize(m_nDateWidth + m_nPlaceWidth + 5, 7 * m_nRowHeight + 10);
}

// Returns the point below the panel. With a row height of 20 and y = 0, the heads stand at 0,
// birth at 20, death at 45, occupation at 70 and the note at 95; the note is four rows high, so
// the result is y = 180.
wxPoint ZUpdQuick::Layout(int x, int y) {
    m_ptPos = wxPoint(x, y);
    if (!m_pHost)
        return wxPoint(x, y);
    const int x0 = x + m_sizeLabelOffset.x;
    // The wide fields end flush with the place column: with a date width of 80 and a place width
    // of 200, places start at x0 + 85 and wide is 285.
    const int placeX = x0 + m_nDateWidth + 5, wide = m_nDateWidth + m_nPlaceWidth + 5;
    m_pHost->MoveControl(form::kQuickDateHead, wxPoint(x0, y));
    m_pHost->MoveControl(form::kQuickPlaceHead, wxPoint(placeX, y));
    y += m_nRowHeight;
    // The row labels stand at the form's left edge.
    m_pHost->MoveControl(form::kQuickBirthLabel, wxPoint(10, y));
    m_pHost->MoveAndSizeControl(form::kQuickBirthDate, wxRect(x0, y, m_nDateWidth, m_nRowHeight));
    m_pHost->MoveAndSizeControl(form::kQuickBirthPlace, wxRect(placeX, y, m_nPlaceWidth, m_nRowHeight));
    y += m_nRowHeight + 5;
    m_pHost->MoveControl(form::kQuickDeathLabel, wxPoint(10, y));
    m_pHost->MoveAndSizeControl(form::kQuickDeathDate, wxRect(x0, y, m_nDateWidth, m_nRowHeight));
    m_pHost->MoveAndSizeControl(form::kQuickDeathPlace, wxRect(placeX, y, m_nPlaceWidth, m_nRowHeight));
    y += m_nRowHeight + 5;
    m_pHost->MoveControl(form::kQuickOccupationLabel, wxPoint(10, y));
    m_pHost->MoveAndSizeControl(form::kQuickOccupation, wxRect(x0, y, wide, m_nRowHeight));
    y += m_nRowHeight + 5;
    m_pHost->MoveControl(form::kQuickNoteLabel, wxPoint(10, y));
    m_pHost->MoveAndSizeControl(form::kQuickNote, wxRect(x0, y, wide, 4 * m_nRowHeight));
    return wxPoint(x, y + 4 * m_nRowHeight + 5);
}

void ZUpdQuick::Show(int show) {
    if (!m_pHost)
        return;
    const bool shown = show == 1 && IsVisible();
    for (int id : kPanelControls)
        m_pHost->ShowControl(id, shown);
}

// Clearing the flag is enough, since Display carries typed text over only while it is set.
void ZUpdQuick::Revert() {
    m_bModified = false;
}

// Reads the notices anew in three steps: rescue the typed texts, reset and refill members and
// controls from the notices, then put the typed texts back on top.
void ZUpdQuick::Display() {
    // What is typed and not yet written stays in the panel when the person record is shown again; only the
    // stored values behind it are read anew.
    std::vector<std::pair<int, wxString>> typed;
    if (m_bModified && m_pHost)
        for (int id : kValueControls)
            typed.emplace_back(id, m_pHost->GetControlText(id));
    // A date still shown as it was is no typed one: it shows what is stored now, in the setting of now.
    const wxString shownBirth = m_strBirthDate, shownDeath = m_strDeathDate;
    m_strBirthDate.clear();
    m_strBirthPlace.clear();
    m_strDeathDate.clear();
    m_strDeathPlace.clear();
    m_strOccupation.clear();
    m_strNote.clear();
    m_strStoredBirthDate.clear();
    m_strStoredDeathDate.clear();
    // Remembered so that ShowDatesInSetting can tell a changed setting and knows how the dates on
    // the form are to be read.
    m_nShownFormat = DateFormat();
    // Old pointers must not outlive a reload, as their notices may be gone. A slot left null makes
    // WriteNotice create the notice.
    for (ZUpdNotice*& source : m_sources)
        source = nullptr;
    if (!m_pHost)
        return;
    // A tag without a notice keeps this state, empty and enabled, so that its first value can be
    // typed.
    for (int id : kValueControls) {
        m_pHost->SetControlText(id, wxString());
        m_pHost->EnableControl(id, true);
    }
    int births = 0, deaths = 0, occupations = 0, notes = 0;
    const int count = m_pHost->GetGroupCount(0);
    for (int i = 0; i < count; ++i) {
        ZUpdNotice* record = m_pHost->GetGroup(i);
        if (!record)
            continue;
        // The whole tag is compared, so a longer tag that merely begins with NOTE is not shown
        // here.
        const wxString tag = record->GetTag().Upper();
        // Only the first notice of a tag that holds nothing but the panel's values can be typed into; with
        // several notices of a tag the last one is shown.
        if (tag == "BIRT" || tag == "DEAT") {
            const bool birth = tag == "BIRT";
            // With two BIRT notices the first may enable the fields; the second then replaces
            // source and texts and, being counted as 2, disables them.
            const int counted = birth ? ++births : ++deaths;
            m_sources[birth ? kBirth : kDeath] = record;
            wxString& date = birth ? m_strBirthDate : m_strDeathDate;
            wxString& place = birth ? m_strBirthPlace : m_strDeathPlace;
            (birth ? m_strStoredBirthDate : m_strStoredDeathDate) = record->GetFieldText(form::kDateFrom);
            date = record->GetDate();
            place = record->GetPlace();
            const int dateId = birth ? form::kQuickBirthDate : form::kQuickDeathDate;
            const int placeId = birth ? form::kQuickBirthPlace : form::kQuickDeathPlace;
            const bool editable = counted == 1 && record->IsBlankExcept(form::kDateFrom, form::kPlace);
            m_pHost->SetControlText(dateId, date);
            m_pHost->SetControlText(placeId, place);
            m_pHost->EnableControl(dateId, editable);
            m_pHost->EnableControl(placeId, editable);
        } else if (tag == "OCCU") {
            ++occupations;
            m_sources[kOccupation] = record;
            m_strOccupation = record->GetFieldText(form::kDescription);
            m_pHost->SetControlText(form::kQuickOccupation, m_strOccupation);
            m_pHost->EnableControl(form::kQuickOccupation,
                                   occupations == 1 && record->IsBlankExcept(form::kDescription, 0));
        } else if (tag == "NOTE") {
            ++notes;
            m_sources[kNote] = record;
            m_strNote = record->GetFieldText(form::kText);
            m_pHost->SetControlText(form::kQuickNote, m_strNote);
            m_pHost->EnableControl(form::kQuickNote, notes == 1 && record->IsBlankExcept(form::kText, 0));
        }
    }
    // The members now hold the fresh stored values, so a text put back here that differs from them
    // is still seen as a change by Save.
    for (const auto& [id, text] : typed)
        if (!(id == form::kQuickBirthDate && text == shownBirth) &&
            !(id == form::kQuickDeathDate && text == shownDeath))
            m_pHost->SetControlText(id, text);
    // The list holds either all six texts or none, so unwritten input keeps the panel modified.
    m_bModified = !typed.empty();
}

void ZUpdQuick::ShowDatesInSetting() {
    const int format = DateFormat();
    if (!m_pHost || format == m_nShownFormat)
        return;
    // The references let the loop update the members themselves through date.shown.
    const struct {
        int id;
        wxString& shown;
        const wxString& stored;
    } dates[] = {{form::kQuickBirthDate, m_strBirthDate, m_strStoredBirthDate},
                 {form::kQuickDeathDate, m_strDeathDate, m_strStoredDeathDate}};
    for (const auto& date : dates) {
        // An untouched date is formatted from its stored value; a typed one is converted from the
        // old setting. The shown member must change along with the control, or Save would take the
        // new format for typed input.
        const wxString text = m_pHost->GetControlText(date.id);
        const wxString shown = FormatDateText(date.stored, format);
        m_pHost->SetControlText(date.id,
                                text == date.shown ? shown : ShowTypedDateIn(text, m_nShownFormat, format));
        date.shown = shown;
    }
    // Set only after the loop, which still needs the old setting to read typed dates.
    m_nShownFormat = format;
}

// Turns a label into a name for messages by dropping the mnemonic mark and outer blanks: " &Birth
// " gives "Birth". The host must be set.
wxString ZUpdQuick::LabelText(int id) const {
    wxString name = m_pHost->GetControlText(id);
    name.Replace("&", "");
    return name.Trim().Trim(false);
}

// Returns an empty text and leaves controlId alone when nothing is refused. Unchanged values are
// skipped, so an old stored value that would not pass does not block the save.
wxString ZUpdQuick::SaveRefusal(int& controlId) {
    if (!m_pHost)
        return wxString();
    // Every changed value is checked before any notice is made or written, so that a refusal leaves the
    // whole panel unwritten: a notice is one row, and a row half made from the panel would be a lie.
    const struct {
        int dateId, placeId, label;
        const wxString &shownDate, &shownPlace;
    } events[] = {{form::kQuickBirthDate, form::kQuickBirthPlace, form::kQuickBirthLabel, m_strBirthDate,
                   m_strBirthPlace},
                  {form::kQuickDeathDate, form::kQuickDeathPlace, form::kQuickDeathLabel, m_strDeathDate,
                   m_strDeathPlace}};
    for (const auto& event : events) {
        // The parser is given typed to work on, while text keeps the input as it stood for the
        // comparison and the message.
        wxString typed = m_pHost->GetControlText(event.dateId), to;
        const wxString text = typed;
        int qualifier = 0;
        if (text != event.shownDate && !ParseDateRange(qualifier, typed, to, DateFormat())) {
            const wxString name = LabelText(event.label);
            controlId = event.dateId;
            return TypedDateRefusal(name.empty() ? wxString("Datum") : name, text, DateFormat());
        }
        // 255 characters pass and 256 are refused. Labels "Birth" and "Place" name the field
        // "Birth place" in the message.
        const wxString place = m_pHost->GetControlText(event.placeId);
        if (place != event.shownPlace && place.length() > kNoticeTextMax) {
            controlId = event.placeId;
            return wxString::Format(LoadResourceString(kStrFieldTooLong),
                                    LabelText(event.label) + " " + LabelText(form::kQuickPlaceHead).Lower(),
                                    static_cast<int>(kNoticeTextMax));
        }
    }
    const wxString occupation = m_pHost->GetControlText(form::kQuickOccupation);
    if (occupation != m_strOccupation && occupation.length() > kNoticeTextMax) {
        controlId = form::kQuickOccupation;
        return wxString::Format(LoadResourceString(kStrFieldTooLong), LabelText(form::kQuickOccupationLabel),
                                static_cast<int>(kNoticeTextMax));
    }
    return wxString();
}

void ZUpdQuick::Save(CPathArray&) {
    // Reset before the early return, so a Save with nothing to do does not report an earlier
    // failure.
    m_bFailed = false;
    if (!m_bModified || !m_pHost || m_pHost->IsUnitLent())
        return;
    // All six texts are copied before the first write, so nothing that writing a notice does to
    // the form can alter them.
    const wxString birthDate = m_pHost->GetControlText(form::kQuickBirthDate);
    const wxString birthPlace = m_pHost->GetControlText(form::kQuickBirthPlace);
    const wxString deathDate = m_pHost->GetControlText(form::kQuickDeathDate);
    const wxString deathPlace = m_pHost->GetControlText(form::kQuickDeathPlace);
    const wxString occupation = m_pHost->GetControlText(form::kQuickOccupation);
    const wxString note = m_pHost->GetControlText(form::kQuickNote);
    m_created.clear();
    // The first notice that cannot be written stops the others: the person record's transaction then takes
    // back what was written before it.
    if (birthDate != m_strBirthDate || birthPlace != m_strBirthPlace)
        m_bFailed = !WriteNotice(kBirth, "BIRT", birthDate, birthPlace);
    if (!m_bFailed && (deathDate != m_strDeathDate || deathPlace != m_strDeathPlace))
        m_bFailed = !WriteNotice(kDeath, "DEAT", deathDate, deathPlace);
    if (!m_bFailed && occupation != m_strOccupation)
        m_bFailed = !WriteNotice(kOccupation, "OCCU", occupation, wxString());
    if (!m_bFailed && note != m_strNote)
        m_bFailed = !WriteNotice(kNote, "NOTE", note, wxString());
    // After a failure the panel stays modified, which lets Display keep the typed texts for
    // another try.
    if (!m_bFailed)
        m_bModified = false;
}

// The source slots are cleared before the host discards a notice, so none points to a removed
// record and a later Save creates the notice again. Row numbers already used are not given out
// again.
void ZUpdQuick::DiscardCreated() {
    for (ZUpdNotice* record : m_created) {
        for (ZUpdNotice*& source : m_sources)
            if (source == record)
                source = nullptr;
        m_pHost->DiscardNoticeGroup(record);
    }
    m_created.clear();
}

bool ZUpdQuick::WriteNotice(Source source, const wxString& tag, const wxString& value,
                            const wxString& place) {
    // A reference to the slot: a notice created here is stored in m_sources, and the next write to
    // the same source reuses it.
    ZUpdNotice*& record = m_sources[source];
    if (!record) {
        ++m_nNextRow;
        record = m_pHost->AddNoticeGroup(tag, m_nNextRow);
        if (!record)
            return false;
        // Listed before it is saved, so that a new notice whose SaveRecord fails is discarded too.
        m_created.push_back(record);
    }
    switch (source) {
        case kBirth:
        case kDeath:
            // This is also reached when only the place changed; the date is then left untouched.
            if (value != (source == kBirth ? m_strBirthDate : m_strDeathDate))
                if (auto* date = dynamic_cast<ZUpdDateField*>(record->FindField(form::kDateFrom)))
                    date->SetFirstDateText(value);
            record->SetFieldText(form::kPlace, place);
            break;
        case kOccupation:
            record->SetFieldText(form::kDescription, value);
            break;
        default:
            record->SetFieldText(form::kText, value);
            break;
    }
    return record->SaveRecord();
}
