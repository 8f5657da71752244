/*
 * Turns the typed fields of a new person or other unit into database rows. The NewPersonRows
 * constructor does all the parsing: it collects the unit's columns, the notices and the texts with
 * a width limit, without touching the database. It rejects nothing itself, so the limits have to
 * go through FindTooLong before Write is called. Write stores the unit with its notices and
 * returns the id that MakeListRow takes for the new list row. NewUnitLimits and WriteNewUnit are
 * the counterpart for a unit without notices.
 */
#include "database/NewUnits.h"

#include "core/ListPerson.h"
#include "core/Utilities.h"
#include "family/UnitWrites.h"
#include "platform/db/Connection.h"

namespace {

// The schema's widths of the columns a new unit fills with typed text.
constexpr int kSurnameWidth = 50, kPrefixWidth = 50, kGivenNameWidth = 255, kPlaceWidth = 255,
              kDescriptionWidth = 255;

// Takes the text before the first ';' off a list; without one, all of it.
wxString TakePiece(wxString& list) {
    // "A;B" returns "A" and leaves "B". "A;" leaves an empty list, so a closing ';' adds no empty
    // piece in the loops below. Each call shortens a list that is not empty, which is what ends
    // those loops.
    const size_t separator = list.find(';');
    wxString piece;
    if (separator == wxString::npos) {
        piece = list;
        list.clear();
    } else {
        piece = list.Left(separator);
        list = list.Mid(separator + 1);
    }
    return piece;
}

// A surname typed as "von Essen" is stored as the surname Essen with the prefix "von".
void SplitSurname(const wxString& typed, wxString& surname, wxString& prefix) {
    wxString given, postfix;
    // The leading slash marks the typed text as the surname part of a GEDCOM name; the given name
    // and postfix that come back are dropped.
    SplitGedcomName("/" + typed, prefix, given, surname, postfix);
}

}  // namespace

wxString FindTooLong(const std::vector<ColumnLimit>& values) {
    // Only the first text over its limit is reported; a length equal to the width passes.
    for (const ColumnLimit& value : values)
        if (value.value.length() > static_cast<size_t>(value.width))
            return wxString::Format(
                wxString::FromUTF8("Fältet \"%s\" får ha högst %d tecken. Ingenting har sparats."),
                value.field, value.width);
    return wxString();
}

NewPersonRows::NewPersonRows(const NewPersonFields& fields)
    : m_strSex(fields.sex), m_strGivenName(fields.givenName) {
    const wxString surnameField = wxString::FromUTF8("Släktnamn");
    const wxString givenField = wxString::FromUTF8("Förnamn");
    m_limits.push_back({givenField, fields.givenName, kGivenNameWidth});

    wxString surnames = fields.surname;
    if (!surnames.empty()) {
        const wxString first = TakePiece(surnames);
        // A list that begins with ';' leaves the unit's own surname empty, and the names after it
        // become notices.
        if (!first.empty())
            SplitSurname(first, m_strSurname, m_strPrefix);
    }
    m_unit.AddString("Tag", "INDI");
    m_unit.AddString("Sex", fields.sex);
    if (!fields.givenName.empty())
        m_unit.AddString("givenname", fields.givenName);
    m_unit.AddString("surname", m_strSurname);
    if (!m_strPrefix.empty())
        m_unit.AddString("prefix", m_strPrefix);
    // The limits apply to the split parts, as these are what the columns receive: "von Essen"
    // counts as 5 and 3 characters.
    m_limits.push_back({surnameField, m_strSurname, kSurnameWidth});
    m_limits.push_back({surnameField, m_strPrefix, kPrefixWidth});

    CPathArray columns;
    // Each further surname becomes a NAME notice with the same given name: "Berg;Ek;Lund" puts
    // Berg on the unit and Ek and Lund in two notices.
    while (!surnames.empty()) {
        wxString surname, prefix;
        SplitSurname(TakePiece(surnames), surname, prefix);
        columns.Clear();
        columns.AddString("surname", surname);
        if (!prefix.empty())
            columns.AddString("prefix", prefix);
        if (!fields.givenName.empty())
            columns.AddString("givenname", fields.givenName);
        AddNotice("NAME", columns);
        m_limits.push_back({surnameField, surname, kSurnameWidth});
        m_limits.push_back({surnameField, prefix, kPrefixWidth});
    }

    const struct {
        const char* tag;
        const wxString& date;
        const wxString& place;
        const char* field;
    } events[] = {{"BIRT", fields.birthDate, fields.birthPlace, "Född, ort"},
                  {"CHR", fields.christeningDate, fields.christeningPlace, "Döpt, ort"},
                  {"DEAT", fields.deathDate, fields.deathPlace, "Död, ort"},
                  {"BURI", fields.burialDate, fields.burialPlace, "Begravd, ort"}};
    for (const auto& event : events) {
        // An event gets a notice when either its date or its place is typed; only the place is
        // given a width limit.
        if (event.date.empty() && event.place.empty())
            continue;
        columns.Clear();
        if (!event.date.empty())
            columns.AddString("fromdate", event.date);
        if (!event.place.empty())
            columns.AddString("place", event.place);
        AddNotice(event.tag, columns);
        m_limits.push_back({wxString::FromUTF8(event.field), event.place, kPlaceWidth});
    }

    // A text that begins with ';' is one occupation as typed, ";Präst;Klockare" too; otherwise every ';'
    // ends one, and two in a row leave an occupation without a description.
    wxString occupations = fields.occupation;
    bool first = true;
    while (!occupations.empty()) {
        wxString piece;
        // The flag limits this case to the start of the typed text. In "Präst;;Klockare" the rest
        // after the first piece is ";Klockare", which must still be split, into an empty piece and
        // "Klockare".
        if (first && occupations[0] == ';') {
            piece = occupations;
            occupations.clear();
        } else {
            piece = TakePiece(occupations);
        }
        first = false;
        // Trimming comes before both the notice and the limit, so blanks around a ';' are neither
        // stored nor counted.
        piece.Trim(true).Trim(false);
        columns.Clear();
        columns.AddString("description", piece);
        AddNotice("OCCU", columns);
        m_limits.push_back({"Yrke", piece, kDescriptionWidth});
    }

    // The note text is stored as typed, neither split nor trimmed, and gets no entry in the
    // limits.
    if (!fields.text.empty()) {
        columns.Clear();
        columns.AddString("notetext", fields.text);
        AddNotice("NOTE", columns);
    }
}

void NewPersonRows::AddNotice(const wxString& tag, const CPathArray& columns) {
    m_notices.push_back({tag, columns});
}

int NewPersonRows::Write(db::Connection& connection) const {
    // The unit and its notices share one transaction, committed only after the last notice. The
    // unit goes first because its id is needed for each notice.
    db::Transaction transaction(connection);
    UnitWrites writes(connection);
    const int unitId = writes.AddUnit(m_unit);
    int row = 0;
    // Row numbers start at 1 and run on across the tags, in the constructor's order: names,
    // events, occupations, note.
    for (const Notice& notice : m_notices)
        writes.AddNotice(unitId, notice.tag, ++row, notice.columns);
    transaction.Commit();
    return unitId;
}

// Built from the same split values that Write stores, so the list can show the person without
// reading the database again.
std::unique_ptr<CListPerson> NewPersonRows::MakeListRow(int unitId) const {
    auto row = std::make_unique<CListPerson>();
    row->UnitId = unitId;
    row->Tag = "INDI";
    row->Sex = m_strSex;
    row->GivenName = m_strGivenName;
    row->Surname = m_strSurname;
    row->Prefix = m_strPrefix;
    return row;
}

std::vector<ColumnLimit> NewUnitLimits(const NewUnitFields& fields) {
    // The widths are those of the columns WriteNewUnit fills: the name goes into givenname and the
    // second line into surname.
    return {{"Namn", fields.name, kGivenNameWidth},
            {wxString::FromUTF8("Namn, andra raden"), fields.moreNames, kSurnameWidth}};
}

int WriteNewUnit(db::Connection& connection, const NewUnitFields& fields, const wxString& letter) {
    CPathArray columns;
    columns.AddStringLimited("Tag", fields.unitTag, 0);
    columns.AddStringLimited("Sex", letter, 0);
    columns.AddStringLimited("surname", fields.moreNames, 0);
    columns.AddStringLimited("givenname", fields.name, 0);
    return UnitWrites(connection).AddUnit(columns);
}
