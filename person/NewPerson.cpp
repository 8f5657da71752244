#include "person/NewPerson.h"

#include <algorithm>

#include "core/DateText.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "person/ListManagerDialog.h"
#include "platform/db/Connection.h"

namespace {

// The parts of a text separated by ';', left to right; a ';' at the end leaves an empty last part.
std::vector<wxString> SplitAtSemicolons(const wxString& text) {
    std::vector<wxString> parts;
    size_t start = 0;
    for (;;) {
        const size_t separator = text.find(';', start);
        if (separator == wxString::npos) {
            parts.push_back(text.Mid(start));
            return parts;
        }
        parts.push_back(text.Mid(start, separator - start));
        start = separator + 1;
    }
}

// The name condition, for the unit row and for the name notices alike.
wxString NameCondition(const wxString& givenName, const std::vector<wxString>& surnames, db::Params& params) {
    wxString condition;
    if (givenName.empty()) {
        condition = "givenname is null ";
    } else {
        condition = "(givenname like ? escape '\\' or givenname like ? escape '\\') ";
        params.emplace_back(db::EscapeLike(givenName) + "%");
        params.emplace_back("% " + db::EscapeLike(givenName) + "%");
    }
    if (surnames.empty())
        return condition + "and surname is null ";
    condition += "and (";
    for (size_t i = 0; i < surnames.size(); ++i) {
        if (i > 0)
            condition += " or ";
        condition += "surname like ? escape '\\'";
        params.emplace_back(db::EscapeLike(surnames[i]) + "%");
    }
    return condition + ") ";
}

wxString ParamsText(const db::Params& params) {
    wxString text;
    for (const db::Value& value : params) {
        if (!text.empty())
            text += ", ";
        text += "'" + VariantToString(value) + "'";
    }
    return text;
}

}  // namespace

CNewPerson::CNewPerson(CListDoc* database, int dateFormat)
    : m_pDatabase(database), m_nDateFormat(dateFormat) {}

wxArrayString CNewPerson::SexEntries() {
    wxArrayString entries;
    for (unsigned id : {40033u, 40034u, 40036u})
        entries.Add(LoadResourceString(id));
    return entries;
}

wxString CNewPerson::SexOfEntry(int entry) {
    return entry == 0 ? "M" : entry == 1 ? "F" : "U";
}

void CNewPerson::OnInitDialog() {
    m_nListFieldId = 0;
    m_nListKind = kNoList;
}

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
        return text;
    }
    // The marks tell the person the date was not understood; it is not taken.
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
    fieldText = lists.m_strValue;
    return true;
}

CNewPerson::Query CNewPerson::BuildSimilarQuery(const wxString& givenName, const wxString& surname,
                                                const wxString& birthDate, const wxString& deathDate) {
    Query query;
    const std::vector<wxString> surnames =
        surname.empty() ? std::vector<wxString>() : SplitAtSemicolons(surname);
    query.sql = "select unitid, givenname, surname, firstdate, lastdate from units where (";
    query.sql += NameCondition(givenName, surnames, query.params);
    query.sql += " or unitid in (select unitid from notices where tag = 'NAME' and ";
    query.sql += NameCondition(givenName, surnames, query.params);
    query.sql += ")) ";
    const struct {
        const char* tag;
        const wxString& date;
    } events[] = {{"BIRT", birthDate}, {"DEAT", deathDate}};
    for (const auto& event : events) {
        if (event.date.empty())
            continue;
        query.sql += wxString::Format(
            " and unitid in (select unitid from notices where tag = '%s' and fromdate like ? escape '\\') ",
            event.tag);
        query.params.emplace_back(db::EscapeLike(event.date) + "%");
    }
    // Only the first six are listed: the database need not order more than those.
    query.sql += wxString::Format(
        " order by surname collate PELLORAN, givenname collate PELLORAN, firstdate collate PELLORAN limit %d",
        static_cast<int>(kMaxSimilar));
    return query;
}

wxString CNewPerson::SimilarText(const wxString& givenName, const wxString& surname,
                                 const wxString& firstDate, const wxString& lastDate) {
    wxString text = givenName;
    if (!surname.empty())
        text += " " + surname;
    if (!firstDate.empty() || !lastDate.empty())
        text += " (" + firstDate.Left(4) + " - " + lastDate.Left(4) + ")";
    return text;
}

void CNewPerson::OnCompare(const wxString& givenName, const wxString& surname) {
    m_similar.clear();
    db::Connection* connection = m_pDatabase ? m_pDatabase->GetConnection() : nullptr;
    if (!connection)
        return;
    const Query query = BuildSimilarQuery(givenName, surname, m_strBirthDate, m_strDeathDate);
    if (LogEnabled())
        Log(query.sql + " | " + ParamsText(query.params));
    try {
        db::Recordset rs = connection->Query(query.sql, query.params);
        for (; !rs.IsEOF() && m_similar.size() < kMaxSimilar; rs.MoveNext())
            m_similar.push_back({SimilarText(VariantToString(rs[1]), VariantToString(rs[2]),
                                             VariantToString(rs[3]), VariantToString(rs[4])),
                                 VariantToInt(rs[0])});
    } catch (const db::DbError& e) {
        m_similar.clear();
        ShowComError(e, wxString(), wxString());
        return;
    }
    // The list stands in the order of its texts, not in the search's.
    std::stable_sort(m_similar.begin(), m_similar.end(), [connection](const Similar& a, const Similar& b) {
        return connection->CompareText(a.text, b.text) < 0;
    });
}

bool CNewPerson::OnSimilarDblClk(int row) {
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
    return NewPersonRows(GetFields()).FindTooLong();
}
