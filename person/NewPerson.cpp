/*
 * Keeps the answers for a new person and decides what each dialog event does to them, without
 * touching a control. A typed date reaches its member through OnKillFocusDate; a text that does
 * not parse goes to m_unreadDates instead, which CheckOnOK consults before the dialog may close.
 * Focus changes record the field and list kind that OnShowMemoryList needs. OnCompare fills
 * m_similar, and OnSimilarDblClk takes the chosen person's id from it by row.
 */
#include "person/NewPerson.h"

#include <algorithm>

#include "core/DateText.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "family/SimilarPersons.h"
#include "person/ListManagerDialog.h"
#include "platform/db/Connection.h"

CNewPerson::CNewPerson(CListDoc* database, int dateFormat)
    : m_pDatabase(database), m_nDateFormat(dateFormat) {}

wxArrayString CNewPerson::SexEntries() {
    wxArrayString entries;
    // The order must match SexOfEntry, which goes by position alone.
    for (unsigned id : {40033u, 40034u, 40036u})
        entries.Add(LoadResourceString(id));
    return entries;
}

// No selection (-1) also ends as "U".
wxString CNewPerson::SexOfEntry(int entry) {
    return entry == 0 ? "M" : entry == 1 ? "F" : "U";
}

void CNewPerson::OnInitDialog() {
    m_nListFieldId = 0;
    m_nListKind = kNoList;
}

// Gives the member's address so that the caller can write to it; null marks an id that is not a
// date field.
wxString* CNewPerson::DateMember(int id) {
    switch (id) {
        case kBirthDate:
            return &m_strBirthDate;
        case kChristeningDate:
            return &m_strChristeningDate;
        case kDeathDate:
            return &m_strDeathDate;
        case kBurialDate:
            return &m_strBurialDate;
        default:
            return nullptr;
    }
}

wxString CNewPerson::OnKillFocusDate(int id, const wxString& text) {
    wxString* member = DateMember(id);
    if (!member)
        return text;
    int qualifier = 0;
    wxString date = text, toDate;
    if (ParseDateRange(qualifier, date, toDate, m_nDateFormat)) {
        *member = date;
        // A date corrected after a failed reading must leave the map, or CheckOnOK would go on
        // refusing it.
        m_unreadDates.erase(id);
        return text;
    }
    // The marks tell the person the date was not understood; it is not taken, and OK refuses it.
    wxString typed = text;
    // The remembered text loses its outer pairs of marks, so "##abc##" is kept as "abc" for the
    // refusal. The length test stops at a single "#", where length() - 2 would wrap around.
    while (typed.StartsWith("#") && typed.EndsWith("#") && typed.length() >= 2)
        typed = typed.Mid(1, typed.length() - 2);
    m_unreadDates[id] = typed;
    return "#" + text + "#";
}

int CNewPerson::ListKindOf(int id) {
    switch (id) {
        case kSurname:
            return kSurnameList;
        case kBirthPlace:
        case kDeathPlace:
        case kChristeningPlace:
        case kBurialPlace:
            return kPlaceList;
        case kOccupation:
            return kOccupationList;
        case kGivenName:
            return kGivenNameList;
        default:
            return kNoList;
    }
}

// The four place fields share list 1161, so a place used for a birth and one used for a burial
// come from the same list.
int CNewPerson::MemoryListIdOf(int kind) {
    switch (kind) {
        case kSurnameList:
            return 1089;
        case kPlaceList:
            return 1161;
        case kOccupationList:
            return 1129;
        case kGivenNameList:
            return 1090;
        default:
            return 0;
    }
}

void CNewPerson::OnSetFocusListField(int id) {
    m_nListKind = ListKindOf(id);
    m_nListFieldId = m_nListKind == kNoList ? 0 : id;
}

void CNewPerson::OnKillFocusListField(int) {
    // Clearing the id is enough: OnShowMemoryList tests it first and uses the kind only when it is
    // set.
    m_nListFieldId = 0;
}

bool CNewPerson::OnShowMemoryList(wxString& fieldText) {
    if (m_nListFieldId == 0)
        return false;
    CListManager lists(m_listStore, m_pDatabase ? m_pDatabase->GetConnection() : nullptr);
    lists.m_strValue = fieldText;
    lists.m_nListId = MemoryListIdOf(m_nListKind);
    if (CListManagerDialog::Run(lists) != wxID_OK)
        return false;
    // Written only after wxID_OK, so a cancelled list leaves the caller's text unchanged.
    fieldText = lists.m_strValue;
    return true;
}

wxString CNewPerson::SimilarText(const wxString& givenName, const wxString& surname,
                                 const wxString& firstDate, const wxString& lastDate) {
    wxString text = givenName;
    if (!surname.empty())
        text += " " + surname;
    // One date is enough for the brackets, and the missing side stays blank: "Anna Berg ( -
    // 1910)". Left(4) gives the year only because the dates begin with it.
    if (!firstDate.empty() || !lastDate.empty())
        text += " (" + firstDate.Left(4) + " - " + lastDate.Left(4) + ")";
    return text;
}

void CNewPerson::OnCompare(const wxString& givenName, const wxString& surname) {
    // Cleared before the connection is tested, so that a search that cannot run leaves no rows
    // from the one before.
    m_similar.clear();
    db::Connection* connection = m_pDatabase ? m_pDatabase->GetConnection() : nullptr;
    if (!connection)
        return;
    try {
        for (const SimilarPersons::Found& person :
             SimilarPersons(*connection)
                 .Find(givenName, surname, m_strBirthDate, m_strDeathDate, kMaxSimilar))
            m_similar.push_back(
                {SimilarText(person.givenName, person.surname, person.firstDate, person.lastDate),
                 person.unitId});
    } catch (const db::DbError& e) {
        m_similar.clear();
        ShowComError(e, wxString(), wxString());
        return;
    }
    // The list stands in the order of its texts, not in the search's.
    std::stable_sort(m_similar.begin(), m_similar.end(), [connection](const Similar& a, const Similar& b) {
        // The connection compares the texts, so the order follows its rules and not plain
        // character codes; equal texts keep the search's order.
        return connection->CompareText(a.text, b.text) < 0;
    });
}

bool CNewPerson::OnSimilarDblClk(int row) {
    // A double click beside the rows gives -1.
    if (row < 0 || row >= static_cast<int>(m_similar.size()))
        return false;
    m_nChosenPersonId = m_similar[row].unitId;
    return true;
}

NewPersonFields CNewPerson::GetFields() const {
    NewPersonFields fields;
    fields.givenName = m_strGivenName;
    fields.surname = m_strSurname;
    fields.sex = m_strSex;
    fields.birthDate = m_strBirthDate;
    fields.birthPlace = m_strBirthPlace;
    fields.christeningDate = m_strChristeningDate;
    fields.christeningPlace = m_strChristeningPlace;
    fields.deathDate = m_strDeathDate;
    fields.deathPlace = m_strDeathPlace;
    fields.burialDate = m_strBurialDate;
    fields.burialPlace = m_strBurialPlace;
    fields.occupation = m_strOccupation;
    fields.text = m_strText;
    fields.chosenPersonId = m_nChosenPersonId;
    return fields;
}

wxString CNewPerson::CheckOnOK() const {
    if (m_nChosenPersonId > 0)
        return wxString();
    // The table's order decides which date is named first: with both birth and death unread, the
    // refusal is about the birth. Column widths are looked at only when no date is left unread.
    const struct {
        int id;
        const char* name;
    } dates[] = {
        {kBirthDate, "Född"}, {kChristeningDate, "Döpt"}, {kDeathDate, "Död"}, {kBurialDate, "Begravd"}};
    for (const auto& date : dates)
        if (auto it = m_unreadDates.find(date.id); it != m_unreadDates.end())
            return TypedDateRefusal(wxString::FromUTF8(date.name), it->second, m_nDateFormat);
    return NewPersonRows(GetFields()).FindTooLong();
}
