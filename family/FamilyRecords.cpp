#include "family/FamilyRecords.h"

#include "platform/db/Recordset.h"

namespace {

// Reads the columns of a record's kColumns one after the other.
class Columns {
public:
    explicit Columns(const db::Recordset& row) : m_row(row) {}
    wxString Text() { return db::VariantToString(m_row[m_next++]); }
    int Number() { return db::VariantToInt(m_row[m_next++]); }

private:
    const db::Recordset& m_row;
    int m_next = 0;
};

}  // namespace

const char NoticeRecord::kColumns[] =
    "NoticeId, UnitId, NoticeRow, Tag, privacy, NoticeType, Description, fromdateprefix, FromDate, todate, "
    "Place, Address, PostOffice, postalcode, Country, Email, NoteText, MediaFilename, MediaTitle, Prefix, "
    "Surname, Givenname, Postfix, SourceId, SourceText, PrivateText, CreateDate";

NoticeRecord NoticeRecord::FromRow(const db::Recordset& row) {
    Columns c(row);
    NoticeRecord n;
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

const char RelationRecord::kColumns[] =
    "RelationId, Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, Description, BeginType, "
    "BeginFromDatePrefix, BeginFromDate, BeginToDate, BeginPlace, EndType, EndFromDatePrefix, EndFromDate, "
    "EndToDate, EndPlace, NoteText, SourceId, SourceText, PrivateText, CreateDate";

RelationRecord RelationRecord::FromRow(const db::Recordset& row) {
    Columns c(row);
    RelationRecord r;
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

const char SourceRecord::kColumns[] = "SourceId, SourceNote, CreateDate";

SourceRecord SourceRecord::FromRow(const db::Recordset& row) {
    Columns c(row);
    SourceRecord s;
    s.SourceId = c.Number();
    s.SourceNote = c.Text();
    s.CreateDate = c.Text();
    return s;
}

const char GroupRecord::kColumns[] = "GroupId, Name, Description, CreateDate";

GroupRecord GroupRecord::FromRow(const db::Recordset& row) {
    Columns c(row);
    GroupRecord g;
    g.GroupId = c.Number();
    g.Name = c.Text();
    g.Description = c.Text();
    g.CreateDate = c.Text();
    return g;
}
