/*
 * Turns database rows into record structs by column position. A record has a column list for the
 * SELECT and a builder that takes the same columns one after the other; its FromRow overloads
 * differ just in the reader and the record type they give the builder. Columns converts values to
 * wxString and int, while StoredColumns wraps texts as RowText with a text-affinity flag and keeps
 * numbers at 64 bits. TextAffinityColumns derives such flags from a table's declared types. No
 * builder checks column names, so a read must select exactly the list's columns in the list's
 * order.
 */
#include "family/FamilyRecords.h"

#include <algorithm>

#include "family/StoredRecords.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"

namespace {

// Reads the columns of a record's kColumns one after the other, from a recordset's or a statement's current
// row: both give a column as the same value, so a record reads the same either way.
template <class Row>
class Columns {
public:
    explicit Columns(const Row& row) : m_row(row) {}
    // Each read moves m_next on, so a column can be neither skipped nor read twice: the calls must
    // follow the SELECT one for one.
    wxString Text() { return db::VariantToString(m_row.Field(m_next++)); }
    int Number() { return db::VariantToInt(m_row.Field(m_next++)); }

private:
    // Held by reference: the reader is made for one FromRow call and must not outlast the row.
    const Row& m_row;
    int m_next = 0;
};

// The same for a stored record: texts left in the row for their stored reading, numbers as stored.
class StoredColumns {
public:
    StoredColumns(const db::Statement& row, const std::vector<bool>& textColumns)
        : m_row(row), m_textColumns(textColumns) {}
    RowText Text() {
        // The index is taken before the step because both the row and the flags are looked up with
        // it.
        const int i = m_next++;
        // A column beyond the end of the flags counts as not text, so a short or empty vector is
        // accepted.
        return RowText(m_row, i, static_cast<size_t>(i) < m_textColumns.size() && m_textColumns[i]);
    }
    // Not narrowed to int as in Columns: an id above 2147483647 leaves here whole.
    long long Number() { return m_row.FieldInt(m_next++); }

private:
    const db::Statement& m_row;
    const std::vector<bool>& m_textColumns;
    int m_next = 0;
};

// Takes the columns in kColumns' order.
template <class Record, class ColumnReader>
Record UnitFrom(ColumnReader c) {
    // One statement per column keeps the reads in order; as arguments of a single function call
    // they could be evaluated in any order.
    Record u;
    u.UnitId = c.Number();
    u.Tag = c.Text();
    u.Sex = c.Text();
    u.Privacy = c.Text();
    u.CheckoutId = c.Number();
    u.Prefix = c.Text();
    u.GivenName = c.Text();
    u.Surname = c.Text();
    u.Postfix = c.Text();
    u.FirstTag = c.Text();
    u.FirstDate = c.Text();
    u.LastTag = c.Text();
    u.LastDate = c.Text();
    u.GroupId = c.Number();
    u.PrivateText = c.Text();
    u.UserREFN = c.Text();
    u.SourceId = c.Number();
    u.SourceText = c.Text();
    u.CreateDate = c.Text();
    return u;
}

}  // namespace

// A column added, dropped or moved here needs the same change in UnitFrom: CheckOutId is fifth in
// the list, so the fifth call there is a Number.
const char UnitRecord::kColumns[] =
    "UnitId, Tag, Sex, privacy, CheckOutId, Prefix, Givenname, Surname, Postfix, FirstTag, FirstDate, "
    "LastTag, "
    "LastDate, GroupId, PrivateText, UserREFN, SourceId, SourceText, CreateDate";

UnitRecord UnitRecord::FromRow(const db::Recordset& row) {
    return UnitFrom<UnitRecord>(Columns<db::Recordset>(row));
}

UnitRecord UnitRecord::FromRow(const db::Statement& row) {
    return UnitFrom<UnitRecord>(Columns<db::Statement>(row));
}

// The flags must belong to this very statement, since flag i is applied to its column i.
StoredUnit StoredUnit::FromRow(const db::Statement& row, const std::vector<bool>& textColumns) {
    return UnitFrom<StoredUnit>(StoredColumns(row, textColumns));
}

// Surname stands before Givenname here, the other way round from the unit's list, and NoticeFrom
// follows this order. Both are texts, so a swap on one side alone would compile and exchange the
// names.
const char NoticeRecord::kColumns[] =
    "NoticeId, UnitId, NoticeRow, Tag, privacy, NoticeType, Description, fromdateprefix, FromDate, todate, "
    "Place, Address, PostOffice, postalcode, Country, Email, NoteText, MediaFilename, MediaTitle, Prefix, "
    "Surname, Givenname, Postfix, SourceId, SourceText, PrivateText, CreateDate";

namespace {

// Takes the columns in kColumns' order.
template <class Record, class ColumnReader>
Record NoticeFrom(ColumnReader c) {
    Record n;
    n.NoticeId = c.Number();
    n.UnitId = c.Number();
    n.NoticeRow = c.Number();
    n.Tag = c.Text();
    n.Privacy = c.Text();
    n.NoticeType = c.Text();
    n.Description = c.Text();
    n.FromDatePrefix = c.Text();
    n.FromDate = c.Text();
    n.ToDate = c.Text();
    n.Place = c.Text();
    n.Address = c.Text();
    n.PostOffice = c.Text();
    n.PostalCode = c.Text();
    n.Country = c.Text();
    n.Email = c.Text();
    n.NoteText = c.Text();
    n.MediaFilename = c.Text();
    n.MediaTitle = c.Text();
    n.Prefix = c.Text();
    n.Surname = c.Text();
    n.GivenName = c.Text();
    n.Postfix = c.Text();
    n.SourceId = c.Number();
    n.SourceText = c.Text();
    n.PrivateText = c.Text();
    n.CreateDate = c.Text();
    return n;
}

}  // namespace

NoticeRecord NoticeRecord::FromRow(const db::Recordset& row) {
    return NoticeFrom<NoticeRecord>(Columns<db::Recordset>(row));
}

NoticeRecord NoticeRecord::FromRow(const db::Statement& row) {
    return NoticeFrom<NoticeRecord>(Columns<db::Statement>(row));
}

StoredNotice StoredNotice::FromRow(const db::Statement& row, const std::vector<bool>& textColumns) {
    return NoticeFrom<StoredNotice>(StoredColumns(row, textColumns));
}

// The begin and end columns run in the same order: type, date prefix, from date, to date, place. A
// shift by one among them would put a date into a place without any error.
const char RelationRecord::kColumns[] =
    "RelationId, Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, Description, BeginType, "
    "BeginFromDatePrefix, BeginFromDate, BeginToDate, BeginPlace, EndType, EndFromDatePrefix, EndFromDate, "
    "EndToDate, EndPlace, NoteText, SourceId, SourceText, PrivateText, CreateDate";

namespace {

// Takes the columns in kColumns' order.
template <class Record, class ColumnReader>
Record RelationFrom(ColumnReader c) {
    Record r;
    r.RelationId = c.Number();
    r.Tag = c.Text();
    r.UnitIdA = c.Number();
    r.UnitIdB = c.Number();
    r.RelationRowA = c.Number();
    r.RelationRowB = c.Number();
    r.Description = c.Text();
    r.BeginType = c.Text();
    r.BeginFromDatePrefix = c.Text();
    r.BeginFromDate = c.Text();
    r.BeginToDate = c.Text();
    r.BeginPlace = c.Text();
    r.EndType = c.Text();
    r.EndFromDatePrefix = c.Text();
    r.EndFromDate = c.Text();
    r.EndToDate = c.Text();
    r.EndPlace = c.Text();
    r.NoteText = c.Text();
    r.SourceId = c.Number();
    r.SourceText = c.Text();
    r.PrivateText = c.Text();
    r.CreateDate = c.Text();
    return r;
}

}  // namespace

RelationRecord RelationRecord::FromRow(const db::Recordset& row) {
    return RelationFrom<RelationRecord>(Columns<db::Recordset>(row));
}

RelationRecord RelationRecord::FromRow(const db::Statement& row) {
    return RelationFrom<RelationRecord>(Columns<db::Statement>(row));
}

StoredRelation StoredRelation::FromRow(const db::Statement& row, const std::vector<bool>& textColumns) {
    return RelationFrom<StoredRelation>(StoredColumns(row, textColumns));
}

const char SourceRecord::kColumns[] = "SourceId, SourceNote, CreateDate";

namespace {

template <class Row>
SourceRecord SourceFromRow(const Row& row) {
    // The reader is fixed to Columns because sources and groups have no stored form, unlike the
    // three records above.
    Columns<Row> c(row);
    SourceRecord s;
    s.SourceId = c.Number();
    s.SourceNote = c.Text();
    s.CreateDate = c.Text();
    return s;
}

}  // namespace

SourceRecord SourceRecord::FromRow(const db::Recordset& row) {
    return SourceFromRow(row);
}

SourceRecord SourceRecord::FromRow(const db::Statement& row) {
    return SourceFromRow(row);
}

const char GroupRecord::kColumns[] = "GroupId, Name, Description, CreateDate";

namespace {

template <class Row>
GroupRecord GroupFromRow(const Row& row) {
    Columns<Row> c(row);
    GroupRecord g;
    g.GroupId = c.Number();
    g.Name = c.Text();
    g.Description = c.Text();
    g.CreateDate = c.Text();
    return g;
}

}  // namespace

GroupRecord GroupRecord::FromRow(const db::Recordset& row) {
    return GroupFromRow(row);
}

GroupRecord GroupRecord::FromRow(const db::Statement& row) {
    return GroupFromRow(row);
}

// The inner braces fill NameParts by position, so its members and these columns must be reordered
// together; all four are texts and the compiler would not notice.
NamePartsRow NamePartsRow::FromRow(const db::Recordset& row) {
    return {
        row.Field(0).AsInt64(),
        row.Field(1).AsInt64(),
        {row.Field(2).AsString(), row.Field(3).AsString(), row.Field(4).AsString(), row.Field(5).AsString()}};
}

// SQLite's rule: a declared type naming INT gives integer affinity, else one naming CHAR, CLOB or TEXT text.
std::vector<bool> TextAffinityColumns(db::Connection& connection, const char* table,
                                      const db::Statement& statement) {
    std::vector<wxString> names;
    for (db::Recordset rs =
             connection.Query("SELECT name, upper(type) FROM pragma_table_info(?)", {wxString(table)});
         !rs.IsEOF(); rs.MoveNext()) {
        const wxString type = rs.Field(1).AsString();
        // INT rules out the rest: VARCHAR(20) is text, CHARINT is integer despite its CHAR, and
        // REAL or an empty type is not text either.
        if (!type.Contains("INT") &&
            (type.Contains("CHAR") || type.Contains("CLOB") || type.Contains("TEXT")))
            names.push_back(rs.Field(0).AsString());
    }
    std::vector<bool> text;
    // One flag per result column, in the statement's order and not the table's. A column is known
    // by its result name, so an alias unlike any text column of the table gets false.
    for (int i = 0; i < statement.FieldCount(); ++i) {
        const wxString name = statement.FieldName(i);
        // Compared without case, as SQLite treats column names: a query may write privacy where
        // the table declares Privacy.
        text.push_back(std::any_of(names.begin(), names.end(),
                                   [&name](const wxString& t) { return t.CmpNoCase(name) == 0; }));
    }
    return text;
}
