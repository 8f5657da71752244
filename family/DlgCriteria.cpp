/*
 * Holds the criteria of a person search, keeps them in the "Query" section of the settings and
 * turns them into a SELECT over Units with bound parameters. Typed dates enter through
 * TakeDateBounds, which brings them to the stored form that BuildQuery compares. LoadCriteria
 * takes saved criteria back only for the database they were saved for. BuildQuery changes no
 * criterion, but the person sets 0 and -1 must be filled before its statement is run, and the row
 * limit is not part of the SQL: GetMaxRows gives it separately.
 */
#include "family/DlgCriteria.h"

#include "core/DateText.h"
#include "core/XmlSettings.h"
#include "family/PersonSets.h"
#include "family/UnitGroups.h"
#include "platform/db/Connection.h"

namespace {

const char kSection[] = "Query";

// A missing upper bound leaves out the dash, and a missing lower bound leaves the dash first: an
// empty from with 19001231 gives "-19001231", which SplitPair turns back into the same pair.
wxString JoinPair(const wxString& from, const wxString& to) {
    return to.empty() ? from : from + "-" + to;
}

// Dates are stored as digits only, so the first "-" always separates the two bounds.
void SplitPair(const wxString& text, wxString& from, wxString& to) {
    // Text without a dash is a lower bound alone, the form JoinPair writes when there is no upper
    // one.
    const int dash = text.Find('-');
    if (dash == wxNOT_FOUND) {
        from = text;
        to.clear();
    } else {
        from = text.Left(dash);
        to = text.Mid(dash + 1);
    }
}

wxString TrimRight(wxString text) {
    return text.Trim(true);
}

// The wildcard is added after the escaping, so a % typed by the user stands for itself and only
// the last one matches anything. Each LIKE that receives this text needs ESCAPE '\'.
wxString BeginsWith(const wxString& text) {
    return db::EscapeLike(text) + "%";
}

// Indexed by DateBound, as StoredDateBound does, and in step with kBoundFields below: a new order
// in one of them must be followed in the others, or a refusal names the wrong field.
wxString CDlgCriteria::*const kBoundMembers[CDlgCriteria::kDateBounds] = {
    &CDlgCriteria::m_strBornFrom, &CDlgCriteria::m_strBornTo,     &CDlgCriteria::m_strDiedFrom,
    &CDlgCriteria::m_strDiedTo,   &CDlgCriteria::m_strUpdateFrom, &CDlgCriteria::m_strUpdateTo};
// The labels of the dialog's date fields, which name a bound in a refusal.
const char* const kBoundFields[CDlgCriteria::kDateBounds] = {
    "Född", "Född", "Död", "Död", "Inmatningsdatum", "Inmatningsdatum"};

}  // namespace

// Assigning a fresh object resets members added later too, unlike the list written out in
// LoadCriteria.
void CDlgCriteria::Clear() {
    *this = CDlgCriteria();
}

CDlgCriteria::DateBoundTexts CDlgCriteria::ShownDateBounds(int dateFormat) const {
    DateBoundTexts shown;
    for (int b = 0; b < kDateBounds; ++b) {
        const wxString& kept = this->*kBoundMembers[b];
        // A bound that is not in stored form is shown as it stands, since there is no date to
        // format.
        shown[b] = IsStoredDate(kept) ? FormatDateText(kept, dateFormat) : kept;
    }
    return shown;
}

// Works in two passes so that a refusal changes nothing: the first fills a local copy, the second
// writes the members once all the bounds have been read. An empty answer means success; otherwise
// it is the message to show, and refused holds the index of the bound at fault. On success refused
// is left untouched.
wxString CDlgCriteria::TakeDateBounds(const DateBoundTexts& typed, int dateFormat, int& refused) {
    const DateBoundTexts shown = ShownDateBounds(dateFormat);
    DateBoundTexts taken;
    for (int b = 0; b < kDateBounds; ++b) {
        const wxString& kept = this->*kBoundMembers[b];
        // An unedited field keeps its stored date instead of being read back from its formatted
        // text, so showing and taking a bound cannot alter it.
        if (typed[b] == shown[b] && IsStoredDate(kept)) {
            taken[b] = kept;
            continue;
        }
        taken[b] = typed[b];
        // An empty field is valid and means no bound. The reading works on the copy in taken, so
        // the message can still quote the text as typed.
        if (!taken[b].empty() && ReadTypedDate(taken[b], dateFormat) != DateReading::Read) {
            refused = b;
            return TypedDateRefusal(wxString::FromUTF8(kBoundFields[b]), typed[b], dateFormat,
                                    RefusedInput::NotSearched);
        }
    }
    for (int b = 0; b < kDateBounds; ++b)
        this->*kBoundMembers[b] = taken[b];
    return wxString();
}

// Gives the bound in stored form without touching the member. An empty bound answers true with an
// empty text, so the caller must tell "no bound" from a date; after false the text is not a usable
// date.
bool CDlgCriteria::StoredDateBound(DateBound bound, int dateFormat, wxString& stored) const {
    stored = this->*kBoundMembers[bound];
    return stored.empty() || IsStoredDate(stored) || ReadTypedDate(stored, dateFormat) == DateReading::Read;
}

bool CDlgCriteria::DateBoundsRead(int dateFormat) const {
    wxString stored;
    for (int b = 0; b < kDateBounds; ++b)
        if (!StoredDateBound(static_cast<DateBound>(b), dateFormat, stored))
            return false;
    return true;
}

// Answers how many criteria are in force. With a set chosen, a surname and Born
// "18000101-18501231" the count is 1 + 1 + 2 = 4, as each end of a date range counts by itself.
// IsMissing is not counted, since it only reverses the test on ExistsTag.
int CDlgCriteria::LoadCriteria(XmlSettings* settings, const wxString& databasePath) {
    // Set and group ids have meaning only within their own database; in another one the same
    // number could pick different persons. The paths are compared without regard to case.
    if (!settings || settings->GetString(kSection, "QueryDatabase").CmpNoCase(databasePath) != 0) {
        m_nViewId = m_nGroupId = 0;
        m_strGivenname.clear();
        m_strSurname.clear();
        m_strSex.clear();
        m_strMaxRows.clear();
        m_strIdFrom.clear();
        m_strIdTo.clear();
        m_strUnitTag.clear();
        m_strExistsTag.clear();
        m_bIsMissing = 0;
        m_strBornFrom.clear();
        m_strBornTo.clear();
        m_strUpdateFrom.clear();
        m_strUpdateTo.clear();
        m_strDiedFrom.clear();
        m_strDiedTo.clear();
        m_bMainPersonsOnly = m_bAllNameNotices = 0;
        return 0;
    }
    int count = 0;
    m_nViewId = settings->GetInt(kSection, "ViewId", 0);
    m_nGroupId = settings->GetInt(kSection, "GroupId", 0);
    count += (m_nViewId > 0) + (m_nGroupId > 0);
    const struct {
        const char* key;
        wxString* member;
    } texts[] = {{"Givenname", &m_strGivenname}, {"Surname", &m_strSurname},    {"Sex", &m_strSex},
                 {"MaxRows", &m_strMaxRows},     {"IdFrom", &m_strIdFrom},      {"IdTo", &m_strIdTo},
                 {"UnitTag", &m_strUnitTag},     {"ExistsTag", &m_strExistsTag}};
    for (const auto& t : texts) {
        *t.member = settings->GetString(kSection, t.key);
        count += !t.member->empty();
    }
    m_bIsMissing = settings->GetString(kSection, "IsMissing") == "Y";
    SplitPair(settings->GetString(kSection, "Born"), m_strBornFrom, m_strBornTo);
    SplitPair(settings->GetString(kSection, "UpdateDate"), m_strUpdateFrom, m_strUpdateTo);
    SplitPair(settings->GetString(kSection, "Died"), m_strDiedFrom, m_strDiedTo);
    for (const wxString* date :
         {&m_strBornFrom, &m_strBornTo, &m_strUpdateFrom, &m_strUpdateTo, &m_strDiedFrom, &m_strDiedTo})
        count += !date->empty();
    const wxString checks = settings->GetString(kSection, "Checks");
    // Guards the two character reads below against a missing or shorter value.
    if (checks.length() > 1) {
        m_bMainPersonsOnly = checks[0] == '1';
        m_bAllNameNotices = checks[1] == '1';
        count += m_bMainPersonsOnly + m_bAllNameNotices;
    }
    return count;
}

void CDlgCriteria::SaveCriteria(XmlSettings* settings, const wxString& databasePath) {
    // Done before the test for settings, so the member is cleaned even when nothing is saved.
    // BuildQuery likewise ignores a sex other than M or F.
    if (m_strSex != "M" && m_strSex != "F")
        m_strSex.clear();
    if (!settings)
        return;
    settings->SetString(kSection, "QueryDatabase", databasePath);
    settings->SetInt(kSection, "ViewId", m_nViewId);
    settings->SetInt(kSection, "GroupId", m_nGroupId);
    settings->SetString(kSection, "Givenname", m_strGivenname);
    settings->SetString(kSection, "Surname", m_strSurname);
    settings->SetString(kSection, "Sex", m_strSex);
    settings->SetString(kSection, "MaxRows", m_strMaxRows);
    settings->SetString(kSection, "IdFrom", m_strIdFrom);
    settings->SetString(kSection, "IdTo", m_strIdTo);
    settings->SetString(kSection, "UnitTag", m_strUnitTag);
    settings->SetString(kSection, "ExistsTag", m_strExistsTag);
    settings->SetString(kSection, "IsMissing", m_bIsMissing ? "Y" : "N");
    settings->SetString(kSection, "Born", JoinPair(m_strBornFrom, m_strBornTo));
    settings->SetString(kSection, "UpdateDate", JoinPair(m_strUpdateFrom, m_strUpdateTo));
    settings->SetString(kSection, "Died", JoinPair(m_strDiedFrom, m_strDiedTo));
    // Position 0 is the main-persons check and position 1 the all-names check, as LoadCriteria
    // reads them; the remaining places stay 0.
    wxString checks = "0000000";
    checks[0] = m_bMainPersonsOnly ? '1' : '0';
    checks[1] = m_bAllNameNotices ? '1' : '0';
    settings->SetString(kSection, "Checks", checks);
}

std::vector<CDlgCriteria::Choice> CDlgCriteria::SetChoices(db::Connection& connection) {
    std::vector<Choice> choices;
    for (const PersonSets::NamedSet& set : PersonSets(connection).NamedInByteOrder())
        choices.push_back({set.viewId, set.description});
    return choices;
}

std::vector<CDlgCriteria::Choice> CDlgCriteria::GroupChoices(db::Connection& connection) {
    std::vector<Choice> choices;
    for (const GroupRecord& group : UnitGroups(connection).AllInByteOrder())
        choices.push_back({group.GroupId, group.Name});
    return choices;
}

// The whole text must be a number: an empty text or "50x" gives -1, while "50" gives 50.
long CDlgCriteria::GetMaxRows() const {
    long value = 0;
    return m_strMaxRows.ToLong(&value) ? value : -1;
}

// The placeholders are bound by position, so each value must be appended in the order its ?
// appears in the finished text. Conditions name their table because the join with Groups brings in
// a second GroupId, which would make a bare name ambiguous.
void CDlgCriteria::BuildQuery(bool withGroups, wxString& sql, db::Params& params) const {
    params.clear();
    // A first condition that is always present lets each later one be added with a leading AND.
    wxString where = "Units.UnitId > 0";
    auto add = [&where](const wxString& condition) { where += " AND " + condition; };

    if (m_strSex == "M" || m_strSex == "F") {
        add("Units.Sex = ?");
        params.emplace_back(m_strSex);
    }
    const struct {
        const wxString& text;
        const char* column;
    } names[] = {{m_strGivenname, "Givenname"}, {m_strSurname, "Surname"}};
    for (const auto& n : names) {
        if (n.text.empty())
            continue;
        // Only the column name, from the fixed table above, is formatted into the text; the typed
        // name is bound.
        wxString condition = wxString::Format("Units.%s LIKE ? ESCAPE '\\'", n.column);
        params.emplace_back(BeginsWith(n.text));
        if (m_bAllNameNotices) {
            // The person's own name or that of one of the notices may match. The same pattern is
            // bound a second time, after the first: surname Berg gives "Berg%" twice.
            condition = wxString::Format(
                "(%s OR EXISTS (SELECT 1 FROM Notices n WHERE n.UnitId = Units.UnitId "
                "AND n.%s LIKE ? ESCAPE '\\'))",
                condition, n.column);
            params.emplace_back(BeginsWith(n.text));
        }
        add(condition);
    }
    if (m_bMainPersonsOnly)
        add("EXISTS (SELECT 1 FROM WorkFamily w WHERE w.SubjectId = Units.UnitId)");
    // A lower id alone is a prefix search: "12" finds 12, 125 and 12A. With an upper id given, the
    // two become inclusive limits, and either may be missing.
    if (!m_strIdFrom.empty() && m_strIdTo.empty()) {
        add("Units.UserREFN LIKE ? ESCAPE '\\'");
        params.emplace_back(BeginsWith(m_strIdFrom));
    } else {
        if (!m_strIdFrom.empty()) {
            add("Units.UserREFN >= ?");
            params.emplace_back(m_strIdFrom);
        }
        if (!m_strIdTo.empty()) {
            add("Units.UserREFN <= ?");
            params.emplace_back(m_strIdTo);
        }
    }
    if (!m_strUnitTag.empty()) {
        add("Units.Tag = ?");
        params.emplace_back(m_strUnitTag);
    }
    const struct {
        const wxString& text;
        const char* condition;
    } dates[] = {{m_strBornFrom, "Units.FirstDate >= ?"},
                 {m_strBornTo, "Units.FirstDate <= ?"},
                 {m_strDiedFrom, "Units.LastDate >= ?"},
                 {m_strDiedTo, "Units.LastDate <= ?"}};
    for (const auto& d : dates) {
        // Trailing blanks would upset the text comparison, and a bound of blanks alone counts as
        // none. A person whose date is null fails the comparison and drops out of the list.
        const wxString trimmed = TrimRight(d.text);
        if (trimmed.empty())
            continue;
        add(d.condition);
        params.emplace_back(trimmed);
    }
    if (m_nViewId > 0) {
        add("Units.UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = ?)");
        params.emplace_back(m_nViewId);
    }
    // The searches fill sets 0 and -1 before the query; they limit the list also when no set is chosen,
    // else a text or entry-date search would be run and then ignored.
    if (!m_strTextSearch.empty())
        add("Units.UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = 0)");
    // The entry-date bounds are not compared here; they only switch on the limit to set -1, which
    // must therefore hold the result for the current bounds.
    if (!m_strUpdateFrom.empty() || !m_strUpdateTo.empty())
        add("Units.UnitId IN (SELECT UnitId FROM ViewUnits WHERE ViewId = -1)");
    const wxString place = TrimRight(m_strPlace);
    if (!place.empty()) {
        wxString condition =
            "EXISTS (SELECT 1 FROM Notices n WHERE n.UnitId = Units.UnitId AND n.Place LIKE ? ESCAPE '\\'";
        params.emplace_back(BeginsWith(place));
        // Place and tag are tested inside one EXISTS, so the same notice must have both: a birth
        // in one place and a death in another do not combine.
        if (!m_strExistsTag.empty()) {
            condition += " AND n.Tag = ?";
            params.emplace_back(m_strExistsTag);
        }
        add(condition + ")");
    } else if (!m_strExistsTag.empty()) {
        add(wxString(m_bIsMissing ? "NOT " : "") +
            "EXISTS (SELECT 1 FROM Notices n WHERE n.UnitId = Units.UnitId AND n.Tag = ?)");
        params.emplace_back(m_strExistsTag);
    }
    if (m_nGroupId > 0) {
        add("Units.GroupId = ?");
        params.emplace_back(m_nGroupId);
    }

    // The LEFT JOIN keeps persons without a group, with a null GroupName. UnitId closes both
    // orders, so persons of the same name come in the same order on each run. The PELLORAN
    // collation must be registered on the connection, or SQLite refuses the statement.
    if (withGroups)
        sql =
            "SELECT Units.*, Groups.Name AS GroupName FROM Units LEFT JOIN Groups ON Units.GroupId = "
            "Groups.GroupId WHERE " +
            where +
            " ORDER BY Units.Surname COLLATE PELLORAN, Units.Givenname COLLATE PELLORAN, Units.UnitId";
    else
        sql = "SELECT Units.* FROM Units WHERE " + where +
              " ORDER BY Units.Surname COLLATE PELLORAN, Units.Givenname COLLATE PELLORAN, Units.FirstDate, "
              "Units.UnitId";
}
