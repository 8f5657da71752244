#include "maintenance/XmlRestore.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <wx/filefn.h>
#include <libxml/xmlreader.h>

#include "core/DatabaseCommands.h"
#include "core/PelloraniaApp.h"
#include "core/RepoRunning.h"
#include "core/RepoThread.h"
#include "core/Utilities.h"
#include "core/WorkerStatus.h"
#include "core/XmlString.h"
#include "core/ZFileDialog.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

struct Cancelled {};

bool Is(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool IsSingleText(const xmlNode* first) {
    return first && !first->next && (first->type == XML_TEXT_NODE || first->type == XML_CDATA_SECTION_NODE);
}

void AssignLibraryText(std::string& out, const xmlChar* text) {
    if (text)
        out.assign(reinterpret_cast<const char*>(text));
    else
        out.clear();
}

// The attribute's bytes as xmlGetProp gives them; false when it is absent. A value that is one text node,
// nearly every value, is read in place: xmlGetProp would copy it onto the heap for each column of each row.
// Entity references inside a value, and defaults from the document's own DTD, still go through the library.
bool AttributeBytes(xmlNode* node, const char* name, std::string& out) {
    bool viaLibrary = node->doc && node->doc->intSubset;
    for (xmlAttr* a = node->properties; a; a = a->next) {
        if (std::strcmp(reinterpret_cast<const char*>(a->name), name) != 0)
            continue;
        if (!a->children) {
            out.clear();
            return true;
        }
        if (IsSingleText(a->children)) {
            if (!a->children->content)
                return false;
            AssignLibraryText(out, a->children->content);
            return true;
        }
        viaLibrary = true;
        break;
    }
    if (!viaLibrary)
        return false;
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    if (!value)
        return false;
    AssignLibraryText(out, value);
    xmlFree(value);
    return true;
}

// All descendant text of the element, as xmlNodeGetContent gives it.
void ContentBytes(xmlNode* node, std::string& out) {
    if (!node->children) {
        out.clear();
        return;
    }
    if (IsSingleText(node->children)) {
        AssignLibraryText(out, node->children->content);
        return;
    }
    xmlChar* value = xmlNodeGetContent(node);
    AssignLibraryText(out, value);
    xmlFree(value);
}

bool IsAscii(const std::string& bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// wxString::ToLongLong on the same characters: blanks and a sign may lead, digits must run to the end, and a
// value out of range is no number. For ASCII text strtoll reads exactly what wcstoll reads.
bool ParseInteger(const char* text, long long& n) {
    errno = 0;
    char* end = nullptr;
    n = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && errno != ERANGE;
}

// The columns of one row, kept by their place in the table's column list. Slots are reused from row to row,
// so a restore of a million notices does not allocate each value anew.
class Row {
public:
    static constexpr int kMaxColumns = 32;

    void Clear() { m_present = 0; }
    bool Has(int column) const { return (m_present >> column) & 1u; }
    bool Empty() const { return m_present == 0; }
    std::uint32_t Present() const { return m_present; }

    // Present attribute: its text, an empty one as null. Absent: nothing, and the column keeps its default.
    void Text(int column, xmlNode* node, const char* attribute) {
        if (AttributeBytes(node, attribute, m_bytes))
            SetText(column);
    }
    // "I27", "S3", "V-1": the letter is dropped, whatever it is. An empty attribute sets nothing.
    void Id(int column, xmlNode* node, const char* attribute) {
        if (AttributeBytes(node, attribute, m_bytes))
            SetNumber(column, true);
    }
    void Number(int column, xmlNode* node, const char* attribute) {
        if (AttributeBytes(node, attribute, m_bytes))
            SetNumber(column, false);
    }
    void Content(int column, xmlNode* node) {
        ContentBytes(node, m_bytes);
        SetText(column);
    }
    void CopyColumn(int column, const Row& from, int fromColumn) { Mark(column) = from.m_slots[fromColumn]; }

    // Binds the listed columns in column order from the position on; a listed column this row lacks is null.
    // isNull remembers, per parameter, that null is bound already: a statement keeps its bindings from run to
    // run, and most columns of most rows are null.
    void Bind(db::Statement& statement, int& position, std::uint32_t columns, unsigned char* isNull) const {
        for (int column = 0; column < kMaxColumns; ++column) {
            if (!((columns >> column) & 1u))
                continue;
            const Slot& slot = m_slots[column];
            unsigned char& boundNull = isNull[position];
            ++position;
            if (!Has(column) || slot.kind == Kind::Null) {
                if (!boundNull)
                    statement.BindNull(position);
                boundNull = 1;
                continue;
            }
            if (slot.kind == Kind::Int)
                statement.BindInt(position, slot.number);
            else
                statement.BindText(position, slot.text);
            boundNull = 0;
        }
    }
    db::Value ValueOf(int column) const {
        const Slot& slot = m_slots[column];
        if (slot.kind == Kind::Int)
            return db::Value(slot.number);
        if (slot.kind == Kind::Text)
            return db::Value(slot.text);
        return db::Value();
    }

private:
    enum class Kind { Null, Int, Text };
    struct Slot {
        Kind kind = Kind::Null;
        long long number = 0;
        wxString text;
    };

    Slot& Mark(int column) {
        m_present |= 1u << column;
        return m_slots[column];
    }

    // An empty text is stored as null, as the backup writes a null value.
    void SetText(int column) {
        Slot& slot = Mark(column);
        if (IsAscii(m_bytes)) {
            m_wide.assign(m_bytes.begin(), m_bytes.end());
            slot.text.assign(m_wide.data(), m_wide.size());
        } else {
            slot.text = TextFromUtf8(m_bytes);
        }
        slot.kind = slot.text.empty() ? Kind::Null : Kind::Text;
    }

    void SetNumber(int column, bool dropLetter) {
        long long n = 0;
        bool isNumber = false;
        if (IsAscii(m_bytes)) {
            if (m_bytes.empty())
                return;
            if (dropLetter)
                isNumber = m_bytes.size() >= 2 && ParseInteger(m_bytes.c_str() + 1, n);
            else
                isNumber = ParseInteger(m_bytes.c_str(), n);
        } else {
            // Malformed bytes decode to an empty text, which sets nothing either.
            const wxString text = TextFromUtf8(m_bytes);
            if (text.empty())
                return;
            if (dropLetter)
                isNumber = text.length() >= 2 && text.Mid(1).ToLongLong(&n);
            else
                isNumber = text.ToLongLong(&n);
        }
        Slot& slot = Mark(column);
        slot.kind = isNumber ? Kind::Int : Kind::Null;
        slot.number = isNumber ? n : 0;
    }

    std::uint32_t m_present = 0;
    Slot m_slots[kMaxColumns];
    std::string m_bytes;
    std::wstring m_wide;
};

// Inserts rows into one table, several rows to a statement: each run of an insert statement has a fixed cost
// (for AUTOINCREMENT it reads and writes sqlite_sequence) that would otherwise dominate a restore. A column
// the row lacks must keep the table's default; where that default is null, binding null gives the same row,
// so only columns with a real default (CreateDate, the key) and columns the table does not have (an older
// database: the insert must fail as soon as a row names one, and only then) make rows differ in shape. Rows
// of one shape go in together, in document order.
class TableWriter {
public:
    TableWriter(db::Connection& connection, const char* table, std::initializer_list<const char*> columns)
        : m_connection(connection), m_table(table), m_columns(columns) {
        wxASSERT(m_columns.size() <= static_cast<size_t>(Row::kMaxColumns));
        // Well below SQLite's smallest limit on parameters in one statement.
        m_batch = std::clamp(999 / static_cast<int>(m_columns.size()), 1, 32);
        m_rows.resize(static_cast<size_t>(m_batch));
    }

    // The row to fill next. It is written only after Add; otherwise the next Stage gives it again.
    Row& Stage() {
        Row& row = m_rows[static_cast<size_t>(m_pending)];
        row.Clear();
        return row;
    }

    // Queues the staged row and gives back where it now is; it stays there until the next Stage.
    const Row& Add() {
        if (!m_known)
            LearnTable();
        const std::uint32_t shape = ShapeOf(m_rows[static_cast<size_t>(m_pending)]);
        if (m_pending > 0 && shape != m_shape) {
            const size_t staged = static_cast<size_t>(m_pending);
            Flush();
            std::swap(m_rows[0], m_rows[staged]);
        }
        m_shape = shape;
        const Row& added = m_rows[static_cast<size_t>(m_pending)];
        if (++m_pending == m_batch)
            Flush();
        return added;
    }

    void Flush() {
        const int count = m_pending;
        m_pending = 0;
        if (count == 0)
            return;
        if (count == m_batch && m_shape != 0) {
            Write(m_rows.data(), count);
        } else {
            for (int i = 0; i < count; ++i)
                Write(&m_rows[static_cast<size_t>(i)], 1);
        }
    }

    db::ColumnValues Values(const Row& row) const {
        db::ColumnValues values;
        for (size_t column = 0; column < m_columns.size(); ++column)
            if (row.Has(static_cast<int>(column)))
                values.Set(m_columns[column], row.ValueOf(static_cast<int>(column)));
        return values;
    }

private:
    // Columns that are always written: they exist and their default is null.
    void LearnTable() {
        m_always = 0;
        db::Recordset info = m_connection.Query(
            "SELECT name FROM pragma_table_info(?) WHERE dflt_value IS NULL AND pk = 0", {wxString(m_table)});
        for (; !info.IsEOF(); info.MoveNext()) {
            const wxString name = info.Field(0).AsString();
            for (size_t column = 0; column < m_columns.size(); ++column)
                if (name.CmpNoCase(m_columns[column]) == 0)
                    m_always |= 1u << column;
        }
        m_known = true;
    }

    struct Prepared {
        std::uint32_t shape;
        int count;
        db::Statement statement;
        std::vector<unsigned char> isNull;
    };

    std::uint32_t ShapeOf(const Row& row) const { return m_always | row.Present(); }

    void Write(const Row* rows, int count) {
        Prepared& prepared = StatementFor(m_shape, count);
        int position = 0;
        for (int i = 0; i < count; ++i)
            rows[i].Bind(prepared.statement, position, m_shape, prepared.isNull.data());
        prepared.statement.Step();
    }

    Prepared& StatementFor(std::uint32_t shape, int count) {
        for (Prepared& p : m_statements)
            if (p.shape == shape && p.count == count)
                return p;
        wxString sql = "INSERT INTO \"" + wxString(m_table) + "\"";
        if (shape == 0) {
            sql += " DEFAULT VALUES";
        } else {
            wxString columns, marks;
            for (size_t column = 0; column < m_columns.size(); ++column) {
                if (!((shape >> column) & 1u))
                    continue;
                if (!columns.empty()) {
                    columns += ", ";
                    marks += ", ";
                }
                columns += "\"" + wxString(m_columns[column]) + "\"";
                marks += "?";
            }
            sql += " (" + columns + ") VALUES (" + marks + ")";
            for (int i = 1; i < count; ++i)
                sql += ", (" + marks + ")";
        }
        db::Statement statement = m_connection.Prepare(sql);
        // A new statement has every parameter null.
        std::vector<unsigned char> isNull(static_cast<size_t>(statement.ParameterCount()), 1);
        m_statements.push_back({shape, count, std::move(statement), std::move(isNull)});
        return m_statements.back();
    }

    db::Connection& m_connection;
    const char* m_table;
    std::vector<const char*> m_columns;
    int m_batch = 1;
    std::vector<Row> m_rows;
    int m_pending = 0;
    std::uint32_t m_shape = 0;
    bool m_known = false;
    std::uint32_t m_always = 0;
    std::vector<Prepared> m_statements;
};

// Column places of each table, in the order of the writer's column list below.
namespace vemo_col {
enum {
    OwnerName,
    OwnerInfo,
    mediapath,
    OwnerAddress,
    OwnerPostalCode,
    OwnerPostOffice,
    OwnerCountry,
    OwnerEmail
};
}
namespace unit_col {
enum {
    UnitId,
    Tag,
    CheckOutId,
    privacy,
    GroupId,
    Sex,
    CreateDate,
    Givenname,
    Prefix,
    Surname,
    Postfix,
    UserREFN,
    SourceId,
    SourceText,
    PrivateText
};
}
namespace notice_col {
enum {
    UnitId,
    Tag,
    NoticeRow,
    privacy,
    CreateDate,
    NoticeType,
    Description,
    Place,
    NoteText,
    PrivateText,
    fromdateprefix,
    FromDate,
    todate,
    Address,
    postalcode,
    PostOffice,
    Country,
    Email,
    MediaFilename,
    MediaTitle,
    Givenname,
    Prefix,
    Surname,
    Postfix,
    SourceId,
    SourceText
};
}
namespace relation_col {
enum {
    UnitIdA,
    UnitIdB,
    Tag,
    RelationRowA,
    RelationRowB,
    CreateDate,
    Description,
    BeginType,
    BeginPlace,
    EndType,
    EndPlace,
    NoteText,
    PrivateText,
    BeginFromDatePrefix,
    BeginFromDate,
    BeginToDate,
    EndFromDatePrefix,
    EndFromDate,
    EndToDate,
    SourceId,
    SourceText
};
}
namespace group_col {
enum { GroupId, CreateDate, Name, Description };
}
namespace source_col {
enum { SourceId, CreateDate, SourceNote };
}
namespace conversion_col {
enum { Rule, FromText, ToText, Language };
}
namespace checkout_col {
enum { CheckOutId, checkoutdate, checkoutby };
}
namespace report_col {
enum {
    ReportId,
    FirstTableNumber,
    LastTableNumber,
    SubjectId,
    CreateDate,
    Description,
    NoteText,
    MediaFilename,
    MediaTitle
};
}
namespace view_col {
enum { ViewId, Author, CreateDate, Description };
}
namespace viewunit_col {
enum { ViewId, UnitId };
}

struct ChildMap {
    const char* element;
    int column;
};

// Children of a row element that each fill one column from their content.
void ReadTexts(Row& row, xmlNode* node, std::initializer_list<ChildMap> map) {
    for (xmlNode* ch = node->children; ch; ch = ch->next)
        for (const ChildMap& m : map)
            if (Is(ch, m.element))
                row.Content(m.column, ch);
}

void ReadGroup(Row& row, xmlNode* node, const char* element, std::initializer_list<ChildMap> map) {
    for (xmlNode* ch = node->children; ch; ch = ch->next)
        if (Is(ch, element))
            ReadTexts(row, ch, map);
}

struct NameColumns {
    int givenname, prefix, surname, postfix;
};

void ReadName(Row& row, xmlNode* node, NameColumns c) {
    ReadGroup(
        row, node, "name",
        {{"givenname", c.givenname}, {"prefix", c.prefix}, {"surname", c.surname}, {"postfix", c.postfix}});
}

void ReadSource(Row& row, xmlNode* node, int idColumn, int textColumn) {
    for (xmlNode* ch = node->children; ch; ch = ch->next)
        if (Is(ch, "source")) {
            row.Id(idColumn, ch, "sourceid");
            row.Content(textColumn, ch);
        }
}

void ReadDate(Row& row, xmlNode* node, const char* element, int typeColumn, int startColumn, int endColumn) {
    for (xmlNode* ch = node->children; ch; ch = ch->next)
        if (Is(ch, element)) {
            row.Text(typeColumn, ch, "type");
            ReadTexts(row, ch, {{"start", startColumn}, {"end", endColumn}});
        }
}

void ReadMedia(Row& row, xmlNode* node, int filenameColumn, int titleColumn) {
    ReadGroup(row, node, "media", {{"mediafilename", filenameColumn}, {"mediatitle", titleColumn}});
}

}  // namespace

struct XmlRestore::Reader {
    explicit Reader(db::Connection& connection, WorkerStatus* status)
        : conn(connection),
          job(status),
          vemoVariables(conn, "VemoVariables",
                        {"OwnerName", "OwnerInfo", "mediapath", "OwnerAddress", "OwnerPostalCode",
                         "OwnerPostOffice", "OwnerCountry", "OwnerEmail"}),
          unitTable(conn, "Units",
                    {"UnitId", "Tag", "CheckOutId", "privacy", "GroupId", "Sex", "CreateDate", "Givenname",
                     "Prefix", "Surname", "Postfix", "UserREFN", "SourceId", "SourceText", "PrivateText"}),
          noticeTable(
              conn, "Notices",
              {"UnitId",        "Tag",        "NoticeRow",  "privacy",     "CreateDate",     "NoticeType",
               "Description",   "Place",      "NoteText",   "PrivateText", "fromdateprefix", "FromDate",
               "todate",        "Address",    "postalcode", "PostOffice",  "Country",        "Email",
               "MediaFilename", "MediaTitle", "Givenname",  "Prefix",      "Surname",        "Postfix",
               "SourceId",      "SourceText"}),
          relationTable(
              conn, "Relations",
              {"UnitIdA",     "UnitIdB",           "Tag",         "RelationRowA",        "RelationRowB",
               "CreateDate",  "Description",       "BeginType",   "BeginPlace",          "EndType",
               "EndPlace",    "NoteText",          "PrivateText", "BeginFromDatePrefix", "BeginFromDate",
               "BeginToDate", "EndFromDatePrefix", "EndFromDate", "EndToDate",           "SourceId",
               "SourceText"}),
          groupTable(conn, "Groups", {"GroupId", "CreateDate", "Name", "Description"}),
          sourceTable(conn, "Sources", {"SourceId", "CreateDate", "SourceNote"}),
          conversionTable(conn, "conversions", {"Rule", "FromText", "ToText", "Language"}),
          checkoutTable(conn, "checkouts", {"CheckOutId", "checkoutdate", "checkoutby"}),
          reportTable(conn, "Reports",
                      {"ReportId", "FirstTableNumber", "LastTableNumber", "SubjectId", "CreateDate",
                       "Description", "NoteText", "MediaFilename", "MediaTitle"}),
          viewTable(conn, "Views", {"ViewId", "Author", "CreateDate", "Description"}),
          viewUnitTable(conn, "ViewUnits", {"ViewId", "UnitId"}) {}

    db::Connection& conn;
    WorkerStatus* job;
    wxString lastUnitId = "0";
    long long units = 0, relations = 0;

    TableWriter vemoVariables, unitTable, noticeTable, relationTable, groupTable, sourceTable,
        conversionTable, checkoutTable, reportTable, viewTable, viewUnitTable;
    std::string idBytes;

    void Flush() {
        for (TableWriter* table :
             {&unitTable, &noticeTable, &relationTable, &groupTable, &sourceTable, &conversionTable,
              &checkoutTable, &reportTable, &viewTable, &viewUnitTable})
            table->Flush();
    }

    void Step(long long& counter, const char* text) {
        ++counter;
        if (!job)
            return;
        auto lock = job->Lock();
        if (job->m_nStatus == WorkerStatus::kCancelRequest)
            throw Cancelled();
        if (counter == 1)
            job->m_strText = wxString::FromUTF8(text);
        job->m_nStatus = counter;
    }

    void Owner(xmlNode* node) {
        using namespace vemo_col;
        Row& row = vemoVariables.Stage();
        ReadTexts(row, node, {{"ownername", OwnerName}, {"ownerinfo", OwnerInfo}, {"mediapath", mediapath}});
        ReadGroup(row, node, "address",
                  {{"street", OwnerAddress},
                   {"postalcode", OwnerPostalCode},
                   {"postoffice", OwnerPostOffice},
                   {"country", OwnerCountry},
                   {"email", OwnerEmail}});
        if (!row.Empty())
            conn.UpdateRow("VemoVariables", vemoVariables.Values(row), "rowid",
                           conn.QueryValue("SELECT min(rowid) FROM VemoVariables"));
    }

    void Unit(xmlNode* node) {
        using namespace unit_col;
        Step(units, "Personer och andra individer");
        Row& row = unitTable.Stage();
        row.Id(UnitId, node, "unitid");
        row.Text(Tag, node, "tag");
        row.Id(CheckOutId, node, "checkoutid");
        row.Text(privacy, node, "privacy");
        row.Id(GroupId, node, "groupid");
        row.Text(Sex, node, "sex");
        row.Text(CreateDate, node, "createdate");
        ReadName(row, node, {Givenname, Prefix, Surname, Postfix});
        for (xmlNode* ch = node->children; ch; ch = ch->next)
            if (Is(ch, "userrefn"))
                row.Text(UserREFN, ch, "refn");
        ReadSource(row, node, SourceId, SourceText);
        ReadTexts(row, node, {{"privatetext", PrivateText}});
        if (!AttributeBytes(node, "unitid", idBytes))
            idBytes.clear();
        const wxString id = TextFromUtf8(idBytes).Mid(1);
        // A unit that is not written takes its notices with it: they would belong to nobody, or to the
        // unit of the same id written before.
        if (!row.Has(UnitId) || !row.Has(Tag) || !row.Has(Sex) || id == lastUnitId)
            return;
        lastUnitId = id;
        const Row& unit = unitTable.Add();
        for (xmlNode* ch = node->children; ch; ch = ch->next)
            if (Is(ch, "notices"))
                for (xmlNode* n = ch->children; n; n = n->next)
                    if (Is(n, "notice"))
                        Notice(n, unit);
    }

    void Notice(xmlNode* node, const Row& unit) {
        using namespace notice_col;
        Row& notice = noticeTable.Stage();
        notice.Text(Tag, node, "tag");
        notice.Number(NoticeRow, node, "row");
        notice.Text(privacy, node, "privacy");
        notice.Text(CreateDate, node, "createdate");
        ReadTexts(notice, node,
                  {{"noticetype", NoticeType},
                   {"description", Description},
                   {"place", Place},
                   {"notetext", NoteText},
                   {"privatetext", PrivateText}});
        ReadDate(notice, node, "date", fromdateprefix, FromDate, todate);
        ReadGroup(notice, node, "address",
                  {{"street", Address},
                   {"postalcode", postalcode},
                   {"postoffice", PostOffice},
                   {"country", Country},
                   {"email", Email}});
        ReadMedia(notice, node, MediaFilename, MediaTitle);
        ReadName(notice, node, {Givenname, Prefix, Surname, Postfix});
        ReadSource(notice, node, SourceId, SourceText);
        if (!notice.Has(Tag) || !notice.Has(NoticeRow))
            return;
        notice.CopyColumn(UnitId, unit, unit_col::UnitId);
        noticeTable.Add();
    }

    void Relation(xmlNode* node) {
        using namespace relation_col;
        Step(relations, "Släktskap och andra förhållanden");
        Row& row = relationTable.Stage();
        row.Id(UnitIdA, node, "unitida");
        row.Id(UnitIdB, node, "unitidb");
        row.Text(Tag, node, "tag");
        row.Number(RelationRowA, node, "rowa");
        row.Number(RelationRowB, node, "rowb");
        row.Text(CreateDate, node, "createdate");
        ReadTexts(row, node,
                  {{"description", Description},
                   {"begintype", BeginType},
                   {"beginplace", BeginPlace},
                   {"endtype", EndType},
                   {"endplace", EndPlace},
                   {"notetext", NoteText},
                   {"privatetext", PrivateText}});
        ReadDate(row, node, "begindate", BeginFromDatePrefix, BeginFromDate, BeginToDate);
        ReadDate(row, node, "enddate", EndFromDatePrefix, EndFromDate, EndToDate);
        ReadSource(row, node, SourceId, SourceText);
        if (row.Has(UnitIdA) && row.Has(UnitIdB) && row.Has(Tag) && row.Has(RelationRowA) &&
            row.Has(RelationRowB))
            relationTable.Add();
    }

    void Group(xmlNode* node) {
        using namespace group_col;
        Row& row = groupTable.Stage();
        row.Id(GroupId, node, "groupid");
        row.Text(CreateDate, node, "createdate");
        ReadTexts(row, node, {{"groupname", Name}, {"description", Description}});
        if (row.Has(GroupId))
            groupTable.Add();
    }

    void Source(xmlNode* node) {
        using namespace source_col;
        Row& row = sourceTable.Stage();
        row.Id(SourceId, node, "sourceid");
        row.Text(CreateDate, node, "createdate");
        ReadTexts(row, node, {{"notetext", SourceNote}});
        if (row.Has(SourceId))
            sourceTable.Add();
    }

    void Conversion(xmlNode* node) {
        using namespace conversion_col;
        Row& row = conversionTable.Stage();
        row.Text(Rule, node, "rule");
        ReadTexts(row, node, {{"fromtext", FromText}, {"totext", ToText}});
        for (xmlNode* ch = node->children; ch; ch = ch->next)
            if (Is(ch, "totext"))
                row.Text(Language, ch, "language");
        if (row.Has(FromText) && row.Has(Rule) && row.Has(Language))
            conversionTable.Add();
    }

    void Checkout(xmlNode* node) {
        using namespace checkout_col;
        Row& row = checkoutTable.Stage();
        row.Id(CheckOutId, node, "checkoutid");
        row.Text(checkoutdate, node, "checkoutdate");
        row.Content(checkoutby, node);
        if (row.Has(CheckOutId))
            checkoutTable.Add();
    }

    void Report(xmlNode* node) {
        using namespace report_col;
        Row& row = reportTable.Stage();
        row.Id(ReportId, node, "reportid");
        row.Number(FirstTableNumber, node, "firsttablenumber");
        row.Number(LastTableNumber, node, "lasttablenumber");
        row.Id(SubjectId, node, "subjectid");
        row.Text(CreateDate, node, "createdate");
        ReadTexts(row, node, {{"description", Description}, {"notetext", NoteText}});
        ReadMedia(row, node, MediaFilename, MediaTitle);
        if (row.Has(ReportId))
            reportTable.Add();
    }

    void View(xmlNode* node) {
        using namespace view_col;
        Row& row = viewTable.Stage();
        row.Id(ViewId, node, "viewid");
        row.Text(Author, node, "author");
        row.Text(CreateDate, node, "createdate");
        ReadTexts(row, node, {{"description", Description}});
        if (!row.Has(ViewId))
            return;
        for (xmlNode* ch = node->children; ch; ch = ch->next)
            if (Is(ch, "viewunits"))
                for (xmlNode* ref = ch->children; ref; ref = ref->next)
                    if (Is(ref, "ref")) {
                        Row& member = viewUnitTable.Stage();
                        member.Id(viewunit_col::UnitId, ref, "unitid");
                        if (!member.Has(viewunit_col::UnitId))
                            continue;
                        member.CopyColumn(viewunit_col::ViewId, row, ViewId);
                        viewUnitTable.Add();
                    }
        viewTable.Add();
    }

    void RowElement(const std::string& section, xmlNode* node) {
        if (section == "units" && Is(node, "unit"))
            Unit(node);
        else if (section == "relations" && Is(node, "relation"))
            Relation(node);
        else if (section == "groups" && Is(node, "group"))
            Group(node);
        else if (section == "sources" && Is(node, "source-data"))
            Source(node);
        else if (section == "conversions" && Is(node, "conversion"))
            Conversion(node);
        else if (section == "checkouts" && Is(node, "checkout"))
            Checkout(node);
        else if (section == "reports" && Is(node, "report"))
            Report(node);
        else if (section == "views" && Is(node, "view"))
            View(node);
    }
};

XmlRestore::XmlRestore() = default;
XmlRestore::~XmlRestore() = default;

bool XmlRestore::CreateDatabase(const wxString& databasePath) {
    if (!CreateNewDatabase(databasePath))
        return false;
    return OpenDatabase(databasePath);
}

bool XmlRestore::OpenDatabase(const wxString& databasePath) {
    m_strDatabasePath = databasePath;
    try {
        m_pConnection = std::make_unique<db::Connection>();
        m_pConnection->Open(databasePath);
        return true;
    } catch (const db::DbError& e) {
        m_pConnection.reset();
        ShowComError(e);
        return false;
    }
}

void XmlRestore::Close() {
    if (m_pConnection)
        m_pConnection->Close();
    m_pConnection.reset();
}

void XmlRestore::RemoveDatabase() {
    if (m_pConnection) {
        if (m_pConnection->InTransaction())
            m_pConnection->Rollback();
        m_pConnection->Close();
    }
    m_pConnection.reset();
    if (!m_strDatabasePath.empty())
        wxRemoveFile(m_strDatabasePath);
}

XmlRestore::Outcome XmlRestore::Restore(const wxString& backupPath, WorkerStatus* job) {
    m_readError.clear();
    m_dbError.reset();
    if (!m_pConnection) {
        m_readError = "no database";
        return Outcome::NotReadable;
    }
    const std::string file = Utf8FromText(backupPath);
    // No network, no entity substitution, no external subset: the document is outside input.
    xmlTextReaderPtr r = xmlReaderForFile(
        file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    Outcome outcome = Outcome::Restored;
    auto readError = [this]() {
        const xmlError* err = xmlGetLastError();
        m_readError = err && err->message ? TextFromUtf8(err->message, std::strlen(err->message)).Trim()
                                          : wxString::FromUTF8("filen kan inte läsas");
    };
    if (!r) {
        readError();
        RemoveDatabase();
        return Outcome::NotReadable;
    }
    try {
        m_pConnection->Begin();
        // The reader's statements end before the transaction does.
        std::optional<Reader> reading(std::in_place, *m_pConnection, job);
        Reader& reader = *reading;
        int ret = xmlTextReaderRead(r);
        while (ret == 1 && xmlTextReaderNodeType(r) != XML_READER_TYPE_ELEMENT)
            ret = xmlTextReaderRead(r);
        if (ret != 1) {
            outcome = Outcome::NotReadable;
        } else if (std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstName(r)), "pelloran") != 0) {
            outcome = Outcome::WrongRoot;
        } else {
            std::string section;
            ret = xmlTextReaderRead(r);
            while (ret == 1) {
                const int type = xmlTextReaderNodeType(r);
                const int depth = xmlTextReaderDepth(r);
                const char* name = reinterpret_cast<const char*>(xmlTextReaderConstName(r));
                if (type == XML_READER_TYPE_ELEMENT &&
                    (depth == 2 || (depth == 1 && !std::strcmp(name, "owner")))) {
                    xmlNode* node = xmlTextReaderExpand(r);
                    if (!node) {
                        ret = -1;
                        break;
                    }
                    if (depth == 1)
                        reader.Owner(node);
                    else
                        reader.RowElement(section, node);
                    ret = xmlTextReaderNext(r);
                    continue;
                }
                if (type == XML_READER_TYPE_ELEMENT && depth == 1) {
                    section = name;
                    if (job && section == "units")
                        job->SetCancelEnabled(true);
                } else if (type == XML_READER_TYPE_END_ELEMENT && depth == 1) {
                    if (job && section == "relations")
                        job->SetCancelEnabled(false);
                    section.clear();
                }
                ret = xmlTextReaderRead(r);
            }
            if (ret < 0)
                outcome = Outcome::NotReadable;
        }
        if (outcome == Outcome::Restored)
            reader.Flush();
        reading.reset();
        if (outcome == Outcome::NotReadable)
            readError();
        if (outcome == Outcome::Restored) {
            m_pConnection->Commit();
            if (!RecomputeUnitDates(*m_pConnection, DateNotice::LowestNoticeRow))
                outcome = Outcome::DatabaseError;
        }
    } catch (const db::DbError& e) {
        m_dbError = e;
        outcome = Outcome::DatabaseError;
    } catch (const Cancelled&) {
        outcome = Outcome::Cancelled;
    }
    xmlFreeTextReader(r);
    if (job)
        job->SetCancelEnabled(false);
    if (outcome != Outcome::Restored)
        RemoveDatabase();
    return outcome;
}

void XmlRestore::ShowOutcome(Outcome outcome, const wxString& backupPath) const {
    switch (outcome) {
        case Outcome::Restored:
        case Outcome::Cancelled:
            return;
        case Outcome::NotReadable:
            ui::Message(wxString::Format(wxString::FromUTF8("Säkerhetskopian %s kan inte läsas:\n%s"),
                                         backupPath, m_readError),
                        ui::Buttons::Ok, ui::Icon::Error);
            return;
        case Outcome::WrongRoot:
            ui::Message(wxString::FromUTF8("XML fil är inte typ pelloran"), ui::Buttons::Ok, ui::Icon::Error);
            return;
        case Outcome::DatabaseError:
            if (m_dbError)
                ShowComError(*m_dbError);
            else
                ui::Message(wxString::FromUTF8("Fel i databasprogrammet"), ui::Buttons::Ok, ui::Icon::Error);
            return;
    }
}

wxString RestoreDatabaseName(const wxString& backupPath) {
    wxString title = backupPath.AfterLast('/');
    if (title.Find('.', true) != wxNOT_FOUND)
        title = title.BeforeLast('.');
    if (title.EndsWith(".xml"))
        title.RemoveLast(4);
    return title + ".plb";
}

void OnXmlRestore() {
    ZFileDialog open(
        true, "xml.gz", wxString(), ZFileDialog::kHideReadOnly,
        wxString::FromUTF8("Säkerhetskopior (*.xml.gz;*.xml)|*.xml.gz;*.xml|Alla filer (*.*)|*.*||"));
    if (open.DoModal() != wxID_OK)
        return;
    const wxString backupPath = open.GetPathName();
    ZFileDialog save(false, "plb", RestoreDatabaseName(backupPath),
                     ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt,
                     wxString::FromUTF8("Släktdatabaser (*.plb)|*.plb|Alla databaser (*.*)|*.*||"));
    if (save.DoModal() != wxID_OK)
        return;
    const wxString databasePath = save.GetPathName();

    XmlRestore restore;
    if (!restore.CreateDatabase(databasePath))
        return;
    RepoThread job;
    job.m_strPath = backupPath;
    job.m_strPath2 = databasePath;
    job.m_pWorker = &restore;
    job.m_bCancelEnabled = false;
    job.m_strText = wxString::FromUTF8("Förbereder");
    job.m_nStatus = 1;
    job.m_nLimit = 100;
    XmlRestore::Outcome outcome = XmlRestore::Outcome::Cancelled;
    RunRepoJob(job, 32967, 32966, [&](RepoThread& j) { outcome = restore.Restore(j.m_strPath, &j); });
    restore.ShowOutcome(outcome, backupPath);
    // Only a complete restore opens: anything else has removed the new file again.
    if (outcome == XmlRestore::Outcome::Restored) {
        restore.Close();
        CPelloraniaApp& app = GetApp();
        app.OpenDocumentFile(app.m_pDatabaseTemplate, databasePath);
    }
}
