#include "maintenance/XmlRestore.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <functional>
#include <cstdint>
#include <set>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/DatabaseCommands.h"
#include "core/PelloraniaApp.h"
#include "core/RepoRunning.h"
#include "core/TemplateDatabase.h"
#include "core/Utilities.h"
#include "core/JobProgress.h"
#include "core/Log.h"
#include "core/XmlString.h"
#include "core/ZFileDialog.h"
#include "database/MediaFolder.h"
#include "family/DatabaseVariables.h"
#include "family/FamilyDatabaseCheck.h"
#include "family/FamilyTables.h"
#include "family/ImportWrites.h"
#include "family/MediaPathSetting.h"
#include "family/NumberedTables.h"
#include "family/TableIds.h"
#include "family/UnitDates.h"
#include "family/UnitReads.h"
#include "maintenance/XmlBackup.h"
#include "platform/Gzip.h"
#include "platform/BatchQueue.h"
#include "platform/db/BulkWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/text/Utf.h"
#include "platform/text/XmlPullReader.h"
#include "platform/ui/UserInterface.h"

namespace {

// The page cache of the new database while it is filled, in KiB.
constexpr int kBuildCacheKib = 32 * 1024;

struct Cancelled {};
// A document the restore will not write: the text says which element, where and why.
struct Refused {
    wxString text;
};

// wxString::ToLongLong on the same characters: blanks and a sign may lead, digits must run to the end, and a
// value out of range is no number. For ASCII text strtoll reads exactly what wcstoll reads.
bool ParseInteger(const char* text, long long& n) {
    errno = 0;
    char* end = nullptr;
    n = std::strtoll(text, &end, 10);
    return end != text && *end == '\0' && errno != ERANGE;
}

bool IsAscii(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The program holds ids and row numbers as 32-bit numbers.
bool FitsProgram(long long n) {
    return n >= INT_MIN && n <= INT_MAX;
}

enum class IdValue { Empty, NotNumber, OutOfRange, Number };

// "I27", "S3", "V-1": the first character is dropped, whatever it is, and the rest read as a number.
IdValue ReadId(std::string_view bytes, long long& n) {
    if (bytes.empty())
        return IdValue::Empty;
    size_t first = 1;
    while (first < bytes.size() && (static_cast<unsigned char>(bytes[first]) & 0xC0) == 0x80)
        ++first;
    const std::string rest(bytes.substr(first));
    if (rest.empty() || !IsAscii(rest))
        return IdValue::NotNumber;
    if (!ParseInteger(rest.c_str(), n)) {
        // Digits that overflow are still a number, one the program cannot hold.
        const size_t digits = rest.find_first_of("0123456789");
        return digits != std::string::npos && errno == ERANGE ? IdValue::OutOfRange : IdValue::NotNumber;
    }
    return FitsProgram(n) ? IdValue::Number : IdValue::OutOfRange;
}

// The columns of one row, kept by their place in the table's column list, as UTF-8. Slots are reused from
// row to row, so a restore of a million notices does not allocate each value anew.
class Row {
public:
    static constexpr int kMaxColumns = 32;

    void Clear() { m_present = 0; }
    bool Has(int column) const { return (m_present >> column) & 1u; }
    bool Empty() const { return m_present == 0; }
    std::uint32_t Present() const { return m_present; }

    // An empty text is stored as null, as the backup writes a null value. A text is kept whole, whatever
    // the column's declared width: the import stores longer ones, and a restore gives back what the backup
    // holds (the reader's limit on one text refuses a hostile document instead).
    void SetText(int column, std::string_view utf8) {
        Slot& slot = Mark(column);
        slot.text.assign(utf8.data(), utf8.size());
        slot.kind = slot.text.empty() ? Kind::Null : Kind::Text;
    }
    void SetInt(int column, long long n) {
        Slot& slot = Mark(column);
        slot.kind = Kind::Int;
        slot.number = n;
    }
    void SetNull(int column) { Mark(column).kind = Kind::Null; }
    // A plain number ("12", " -3"); anything else, or a number the program cannot hold, is null. An empty
    // value sets nothing.
    void SetNumber(int column, std::string_view bytes) {
        if (bytes.empty())
            return;
        long long n = 0;
        const std::string text(bytes);
        if (IsAscii(text) && ParseInteger(text.c_str(), n) && FitsProgram(n))
            SetInt(column, n);
        else
            SetNull(column);
    }
    long long Int(int column) const { return m_slots[column].number; }
    // The column's text; null when it holds none.
    const std::string* Text(int column) const {
        return Has(column) && m_slots[column].kind == Kind::Text ? &m_slots[column].text : nullptr;
    }
    bool IsInt(int column) const { return Has(column) && m_slots[column].kind == Kind::Int; }

    // Asks the processor for the values Bind will read. The rows come from the reading thread, whose cache
    // holds them: fetched one by one as they are bound, they stalled the inserts.
    void Prefetch(std::uint32_t columns) const {
        for (std::uint32_t left = columns & m_present; left; left &= left - 1)
            __builtin_prefetch(&m_slots[std::countr_zero(left)]);
    }
    // Gives the writer the row's values; a column it names that this row lacks, or holds null, is null.
    void Bind(db::BulkWriter::Row& values) const {
        for (std::uint32_t left = m_present; left; left &= left - 1) {
            const int column = std::countr_zero(left);
            const Slot& slot = m_slots[column];
            if (slot.kind == Kind::Int)
                values.Int(static_cast<size_t>(column), slot.number);
            else if (slot.kind == Kind::Text)
                // Not copied: the row stays as it is until its batch is written.
                values.Text(static_cast<size_t>(column), slot.text);
        }
    }
    db::Value ValueOf(int column) const {
        const Slot& slot = m_slots[column];
        if (slot.kind == Kind::Int)
            return db::Value(slot.number);
        if (slot.kind == Kind::Text)
            return db::Value(TextFromUtf8(slot.text));
        return db::Value();
    }

private:
    enum class Kind { Null, Int, Text };
    struct Slot {
        Kind kind = Kind::Null;
        long long number = 0;
        std::string text;
    };

    Slot& Mark(int column) {
        m_present |= 1u << column;
        return m_slots[column];
    }

    std::uint32_t m_present = 0;
    Slot m_slots[kMaxColumns];
};

class TableWriter;

// Rows of one table and one shape, as the reading thread hands them to the insert thread.
struct RowBatch {
    TableWriter* table = nullptr;
    std::vector<Row> rows;
    int count = 0;  // the rows to write, from the first
    std::uint32_t shape = 0;
};

// The restore's statements on a thread of their own, run in document order while the reading thread parses
// and converts the next rows. Only that thread uses the connection while batches are queued: the reader
// waits (Wait) before it asks the database anything itself.
using InsertQueue = pf::BatchQueue<RowBatch>;

// Inserts rows into one table, several rows to a statement (a bulk writer's runs). A column the row lacks
// must keep the table's default; where that default is null, binding null gives the same row, so only
// columns with a real default (CreateDate, the key) and columns the table does not have (an older database:
// the insert must fail as soon as a row names one, and only then) make rows differ in shape. Rows of one
// shape go in together, in document order, on the insert thread: a batch of rows is handed over whole and
// comes back for reuse once it is written.
class TableWriter {
public:
    TableWriter(db::Connection& connection, InsertQueue& inserts, const char* table,
                std::initializer_list<const char*> columns)
        : m_connection(connection),
          m_inserts(inserts),
          m_table(table),
          m_columns(columns),
          // Well below SQLite's smallest limit on parameters in one statement.
          m_batch(std::clamp(999 / static_cast<int>(m_columns.size()), 1, 32)),
          m_writer(connection, table, std::vector<wxString>(m_columns.begin(), m_columns.end()),
                   db::BulkWriter::Options{{static_cast<size_t>(m_batch)}, {}}) {
        wxASSERT(m_columns.size() <= static_cast<size_t>(Row::kMaxColumns));
        m_rows = NewBatch();
    }

    // The row to fill next. It is written only after Add; otherwise the next Stage gives it again.
    Row& Stage() {
        Row& row = m_rows.rows[static_cast<size_t>(m_pending)];
        row.Clear();
        return row;
    }

    // Queues the staged row.
    void Add() {
        if (!m_known)
            LearnTable();
        const std::uint32_t shape = ShapeOf(m_rows.rows[static_cast<size_t>(m_pending)]);
        if (m_pending > 0 && shape != m_shape) {
            const size_t staged = static_cast<size_t>(m_pending);
            RowBatch full = std::exchange(m_rows, NewBatch());
            std::swap(m_rows.rows[0], full.rows[staged]);
            Hand(std::move(full), static_cast<int>(staged));
        }
        m_shape = shape;
        if (++m_pending == m_batch)
            Flush();
    }

    // Whether a row with this key is in the table already; the queued rows are written first.
    bool HasKey(const char* keyColumn, long long key) {
        Flush();
        m_inserts.Wait();
        return HasRowWithKey(m_connection, m_table, keyColumn, key);
    }

    // Hands the queued rows to the insert thread.
    void Flush() {
        const int count = m_pending;
        if (count == 0)
            return;
        Hand(std::exchange(m_rows, NewBatch()), count);
    }

    db::ColumnValues Values(const Row& row) const {
        db::ColumnValues values;
        for (size_t column = 0; column < m_columns.size(); ++column)
            if (row.Has(static_cast<int>(column)))
                values.Set(m_columns[column], row.ValueOf(static_cast<int>(column)));
        return values;
    }

    // On the insert thread.
    void Write(const RowBatch& batch) {
        const Row* rows = batch.rows.data();
        const size_t count = static_cast<size_t>(batch.count);
        const std::uint32_t shape = batch.shape;
        m_writer.Write(shape, count, [rows, count, shape](size_t i, db::BulkWriter::Row& values) {
            // The rows come from the reading thread, whose cache holds them: fetched one by one as they
            // are bound, they stalled the inserts.
            if (i + 2 < count)
                __builtin_prefetch(&rows[i + 2]);
            if (i + 1 < count)
                rows[i + 1].Prefetch(shape);
            rows[i].Bind(values);
        });
    }

private:
    // Columns that are always written: they exist and their default is null.
    void LearnTable() {
        m_inserts.Wait();
        m_always = 0;
        for (const wxString& name : ColumnsWithoutDefault(m_connection, m_table))
            for (size_t column = 0; column < m_columns.size(); ++column)
                if (name.CmpNoCase(m_columns[column]) == 0)
                    m_always |= 1u << column;
        m_known = true;
    }

    std::uint32_t ShapeOf(const Row& row) const { return m_always | row.Present(); }

    RowBatch NewBatch() {
        RowBatch batch = m_inserts.Take();
        batch.table = this;
        if (batch.rows.size() < static_cast<size_t>(m_batch))
            batch.rows.resize(static_cast<size_t>(m_batch));
        return batch;
    }

    // The first `count` rows of the batch, all of the writer's present shape.
    void Hand(RowBatch&& batch, int count) {
        m_pending = 0;
        batch.count = count;
        batch.shape = m_shape;
        m_inserts.Hand(std::move(batch));
    }

    db::Connection& m_connection;
    InsertQueue& m_inserts;
    const char* m_table;
    std::vector<const char*> m_columns;
    int m_batch = 1;
    db::BulkWriter m_writer;  // the insert thread's
    RowBatch m_rows;          // the rows being staged
    int m_pending = 0;
    std::uint32_t m_shape = 0;
    bool m_known = false;
    std::uint32_t m_always = 0;
};

// A unit's first and last dates taken from its notices while they are read, by the rule RecomputeUnitDates
// applies with DateNotice::LowestNoticeRow: a dated birth before a christening, a death before a burial (the
// tags compared as the Tag column's NOCASE compares, ASCII letters only), and of several of one kind the one
// with the lowest NoticeRow (null lowest), of equal rows the one written first. The document gives the
// notices in any order, so the row is compared rather than trusted.
class UnitDatePick {
public:
    void Reset() { m_first.rank = m_last.rank = 0; }
    void Offer(const Row& notice, int tagColumn, int rowColumn, int dateColumn) {
        const std::string* tag = notice.Text(tagColumn);
        const std::string* date = notice.Text(dateColumn);
        if (!tag || !date)
            return;
        const bool rowIsNull = !notice.IsInt(rowColumn);
        const long long row = rowIsNull ? 0 : notice.Int(rowColumn);
        Take(m_first, UnitDateRule::kFirstTags, *tag, *date, rowIsNull, row);
        Take(m_last, UnitDateRule::kLastTags, *tag, *date, rowIsNull, row);
    }
    // Sets the unit's four columns where a notice was chosen; the others stay null.
    void Into(Row& unit, int firstDate, int firstTag, int lastDate, int lastTag) const {
        if (m_first.rank) {
            unit.SetText(firstDate, m_first.date);
            unit.SetText(firstTag, m_first.tag);
        }
        if (m_last.rank) {
            unit.SetText(lastDate, m_last.date);
            unit.SetText(lastTag, m_last.tag);
        }
    }

private:
    struct Chosen {
        int rank = 0;  // 0 none, else 1 + the tag's place in its list
        bool rowIsNull = false;
        long long row = 0;
        std::string date, tag;
    };

    static bool SameTag(const std::string& tag, const char* ascii) {
        const size_t n = std::strlen(ascii);
        if (tag.size() != n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(tag[i]);
            if ((c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c) != static_cast<unsigned char>(ascii[i]))
                return false;
        }
        return true;
    }

    static void Take(Chosen& chosen, const char* const (&tags)[2], const std::string& tag,
                     const std::string& date, bool rowIsNull, long long row) {
        for (int k = 0; k < 2; ++k) {
            if (!SameTag(tag, tags[k]))
                continue;
            const int rank = k + 1;
            const bool lowerRow = rank == chosen.rank && !chosen.rowIsNull && (rowIsNull || row < chosen.row);
            if (chosen.rank == 0 || rank < chosen.rank || lowerRow) {
                chosen.rank = rank;
                chosen.rowIsNull = rowIsNull;
                chosen.row = row;
                chosen.date = date;
                chosen.tag = tag;
            }
            return;
        }
    }

    Chosen m_first, m_last;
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
    PrivateText,
    FirstDate,
    FirstTag,
    LastDate,
    LastTag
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

enum class Kind { Text, Id, Number };

// One column of a row element: where its value is, and how it is read.
struct Field {
    const char* path;       // the element below the row element ("name/surname"), "" for the row element
    const char* attribute;  // null: the element's text, all of it (a later element of the path wins)
    int column;
    Kind kind;
};

// The fields read at one path: the attributes, in the order of the field list, and the element's text.
struct PathFields {
    std::string_view path;
    std::vector<size_t> attributes;  // places in the field list
    int content = -1;                // the last one of the list (a later element of the path wins); -1 none
};

std::vector<PathFields> ByPath(const std::vector<Field>& fields) {
    std::vector<PathFields> paths;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& field = fields[i];
        auto it = std::find_if(paths.begin(), paths.end(),
                               [&](const PathFields& p) { return p.path == field.path; });
        if (it == paths.end())
            it = paths.insert(paths.end(), PathFields{field.path, {}, -1});
        if (field.attribute)
            it->attributes.push_back(i);
        else
            it->content = static_cast<int>(i);
    }
    return paths;
}

struct RowType {
    const char* element;
    std::vector<Field> fields;
    const char* key = nullptr;  // the attribute that holds the table's own key, when it has one
    // The fields by path, so that an element opened is matched against its own fields only.
    std::vector<PathFields> paths = ByPath(fields);
};

std::vector<Field> NameFields(int givenname, int prefix, int surname, int postfix) {
    return {{"name/givenname", nullptr, givenname, Kind::Text},
            {"name/prefix", nullptr, prefix, Kind::Text},
            {"name/surname", nullptr, surname, Kind::Text},
            {"name/postfix", nullptr, postfix, Kind::Text}};
}

std::vector<Field> SourceFields(int sourceId, int sourceText) {
    return {{"source", "sourceid", sourceId, Kind::Id}, {"source", nullptr, sourceText, Kind::Text}};
}

std::vector<Field> DateFields(const char* element, const char* startPath, const char* endPath, int type,
                              int start, int end) {
    return {{element, "type", type, Kind::Text},
            {startPath, nullptr, start, Kind::Text},
            {endPath, nullptr, end, Kind::Text}};
}

std::vector<Field> Join(std::initializer_list<std::vector<Field>> parts) {
    std::vector<Field> all;
    for (const std::vector<Field>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What the restore reads of each row element.
const RowType& OwnerElement() {
    using namespace vemo_col;
    static const RowType type{"owner",
                              {{"ownername", nullptr, OwnerName, Kind::Text},
                               {"ownerinfo", nullptr, OwnerInfo, Kind::Text},
                               {"mediapath", nullptr, mediapath, Kind::Text},
                               {"address/street", nullptr, OwnerAddress, Kind::Text},
                               {"address/postalcode", nullptr, OwnerPostalCode, Kind::Text},
                               {"address/postoffice", nullptr, OwnerPostOffice, Kind::Text},
                               {"address/country", nullptr, OwnerCountry, Kind::Text},
                               {"address/email", nullptr, OwnerEmail, Kind::Text}}};
    return type;
}

const RowType& UnitElement() {
    using namespace unit_col;
    static const RowType type{"unit",
                              Join({{{"", "unitid", UnitId, Kind::Id},
                                     {"", "tag", Tag, Kind::Text},
                                     {"", "checkoutid", CheckOutId, Kind::Id},
                                     {"", "privacy", privacy, Kind::Text},
                                     {"", "groupid", GroupId, Kind::Id},
                                     {"", "sex", Sex, Kind::Text},
                                     {"", "createdate", CreateDate, Kind::Text},
                                     {"userrefn", "refn", UserREFN, Kind::Text},
                                     {"privatetext", nullptr, PrivateText, Kind::Text}},
                                    NameFields(Givenname, Prefix, Surname, Postfix),
                                    SourceFields(SourceId, SourceText)}),
                              "unitid"};
    return type;
}

const RowType& NoticeElement() {
    using namespace notice_col;
    static const RowType type{
        "notice", Join({{{"", "tag", Tag, Kind::Text},
                         {"", "row", NoticeRow, Kind::Number},
                         {"", "privacy", privacy, Kind::Text},
                         {"", "createdate", CreateDate, Kind::Text},
                         {"noticetype", nullptr, NoticeType, Kind::Text},
                         {"description", nullptr, Description, Kind::Text},
                         {"place", nullptr, Place, Kind::Text},
                         {"address/street", nullptr, Address, Kind::Text},
                         {"address/postalcode", nullptr, postalcode, Kind::Text},
                         {"address/postoffice", nullptr, PostOffice, Kind::Text},
                         {"address/country", nullptr, Country, Kind::Text},
                         {"address/email", nullptr, Email, Kind::Text},
                         {"notetext", nullptr, NoteText, Kind::Text},
                         {"media/mediafilename", nullptr, MediaFilename, Kind::Text},
                         {"media/mediatitle", nullptr, MediaTitle, Kind::Text},
                         {"privatetext", nullptr, PrivateText, Kind::Text}},
                        DateFields("date", "date/start", "date/end", fromdateprefix, FromDate, todate),
                        NameFields(Givenname, Prefix, Surname, Postfix),
                        SourceFields(SourceId, SourceText)})};
    return type;
}

const RowType& RelationElement() {
    using namespace relation_col;
    static const RowType type{"relation", Join({{{"", "unitida", UnitIdA, Kind::Id},
                                                 {"", "unitidb", UnitIdB, Kind::Id},
                                                 {"", "tag", Tag, Kind::Text},
                                                 {"", "rowa", RelationRowA, Kind::Number},
                                                 {"", "rowb", RelationRowB, Kind::Number},
                                                 {"", "createdate", CreateDate, Kind::Text},
                                                 {"description", nullptr, Description, Kind::Text},
                                                 {"begintype", nullptr, BeginType, Kind::Text},
                                                 {"beginplace", nullptr, BeginPlace, Kind::Text},
                                                 {"endtype", nullptr, EndType, Kind::Text},
                                                 {"endplace", nullptr, EndPlace, Kind::Text},
                                                 {"notetext", nullptr, NoteText, Kind::Text},
                                                 {"privatetext", nullptr, PrivateText, Kind::Text}},
                                                DateFields("begindate", "begindate/start", "begindate/end",
                                                           BeginFromDatePrefix, BeginFromDate, BeginToDate),
                                                DateFields("enddate", "enddate/start", "enddate/end",
                                                           EndFromDatePrefix, EndFromDate, EndToDate),
                                                SourceFields(SourceId, SourceText)})};
    return type;
}

const RowType& GroupElement() {
    using namespace group_col;
    static const RowType type{"group",
                              {{"", "groupid", GroupId, Kind::Id},
                               {"", "createdate", CreateDate, Kind::Text},
                               {"groupname", nullptr, Name, Kind::Text},
                               {"description", nullptr, Description, Kind::Text}},
                              "groupid"};
    return type;
}

const RowType& SourceElement() {
    using namespace source_col;
    static const RowType type{"source-data",
                              {{"", "sourceid", SourceId, Kind::Id},
                               {"", "createdate", CreateDate, Kind::Text},
                               {"notetext", nullptr, SourceNote, Kind::Text}},
                              "sourceid"};
    return type;
}

const RowType& ConversionElement() {
    using namespace conversion_col;
    static const RowType type{"conversion",
                              {{"", "rule", Rule, Kind::Text},
                               {"fromtext", nullptr, FromText, Kind::Text},
                               {"totext", nullptr, ToText, Kind::Text},
                               {"totext", "language", Language, Kind::Text}}};
    return type;
}

const RowType& CheckoutElement() {
    using namespace checkout_col;
    static const RowType type{"checkout",
                              {{"", "checkoutid", CheckOutId, Kind::Id},
                               {"", "checkoutdate", checkoutdate, Kind::Text},
                               {"", nullptr, checkoutby, Kind::Text}},
                              "checkoutid"};
    return type;
}

const RowType& ReportElement() {
    using namespace report_col;
    static const RowType type{"report",
                              {{"", "reportid", ReportId, Kind::Id},
                               {"", "firsttablenumber", FirstTableNumber, Kind::Number},
                               {"", "lasttablenumber", LastTableNumber, Kind::Number},
                               {"", "subjectid", SubjectId, Kind::Id},
                               {"", "createdate", CreateDate, Kind::Text},
                               {"description", nullptr, Description, Kind::Text},
                               {"notetext", nullptr, NoteText, Kind::Text},
                               {"media/mediafilename", nullptr, MediaFilename, Kind::Text},
                               {"media/mediatitle", nullptr, MediaTitle, Kind::Text}},
                              "reportid"};
    return type;
}

const RowType& ViewElement() {
    using namespace view_col;
    static const RowType type{"view",
                              {{"", "viewid", ViewId, Kind::Id},
                               {"", "author", Author, Kind::Text},
                               {"", "createdate", CreateDate, Kind::Text},
                               {"description", nullptr, Description, Kind::Text}},
                              "viewid"};
    return type;
}

const RowType& RefElement() {
    static const RowType type{"ref", {{"", "unitid", viewunit_col::UnitId, Kind::Id}}};
    return type;
}

// The number of unit and relation elements, for the percent of the progress: one pass over the bytes that
// looks for their start tags, much quicker than parsing. Markup characters in texts are escaped, so "<unit "
// is a tag; one inside a comment or a CDATA section only makes the percent a little early.
void CountRows(const wxString& path, long long& units, long long& relations) {
    units = relations = 0;
    constexpr size_t kTail = 10;  // "<relation" and the character after it
    auto isTagEnd = [](char c) {
        return c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\n' || c == '\r';
    };
    // A tag cut by the end of a piece is looked at again with the next bytes.
    std::string bytes;
    pf::ReadPossiblyCompressed(path, [&](const char* data, size_t size) {
        bytes.append(data, size);
        if (bytes.size() <= kTail)
            return;
        // Each tag is looked for on its own: most '<' start neither, and stopping at each cost more than
        // the two searches.
        const char* const limit = bytes.data() + bytes.size() - kTail;
        // A tag found starts before the limit; the bytes from the limit on are looked at with the next piece.
        auto count = [&](std::string_view tag) {
            long long found = 0;
            for (const char* p = bytes.data();
                 (p = static_cast<const char*>(
                      memmem(p, static_cast<size_t>(limit - p) + tag.size() - 1, tag.data(), tag.size())));
                 ++p)
                found += isTagEnd(p[tag.size()]);
            return found;
        };
        units += count("<unit");
        relations += count("<relation");
        bytes.erase(0, bytes.size() - kTail);
    });
}

}  // namespace

struct XmlRestore::Reader {
    Reader(db::Connection& connection, JobProgress* status, long long unitCount, long long relationCount,
           pf::PhaseTimes& insertTimes, bool unitDates)
        : conn(connection),
          maxText(connection.LongestValue()),
          pickDates(unitDates),
          inserts(insertTimes, 64, "insert", "waiting", [](RowBatch& batch) { batch.table->Write(batch); }),
          job(status),
          unitTotal(unitCount),
          relationTotal(relationCount),
          vemoVariables(conn, inserts, "VemoVariables",
                        {"OwnerName", "OwnerInfo", "mediapath", "OwnerAddress", "OwnerPostalCode",
                         "OwnerPostOffice", "OwnerCountry", "OwnerEmail"}),
          unitTable(conn, inserts, "Units",
                    {"UnitId", "Tag", "CheckOutId", "privacy", "GroupId", "Sex", "CreateDate", "Givenname",
                     "Prefix", "Surname", "Postfix", "UserREFN", "SourceId", "SourceText", "PrivateText",
                     "FirstDate", "FirstTag", "LastDate", "LastTag"}),
          noticeTable(
              conn, inserts, "Notices",
              {"UnitId",        "Tag",        "NoticeRow",  "privacy",     "CreateDate",     "NoticeType",
               "Description",   "Place",      "NoteText",   "PrivateText", "fromdateprefix", "FromDate",
               "todate",        "Address",    "postalcode", "PostOffice",  "Country",        "Email",
               "MediaFilename", "MediaTitle", "Givenname",  "Prefix",      "Surname",        "Postfix",
               "SourceId",      "SourceText"}),
          relationTable(
              conn, inserts, "Relations",
              {"UnitIdA",     "UnitIdB",           "Tag",         "RelationRowA",        "RelationRowB",
               "CreateDate",  "Description",       "BeginType",   "BeginPlace",          "EndType",
               "EndPlace",    "NoteText",          "PrivateText", "BeginFromDatePrefix", "BeginFromDate",
               "BeginToDate", "EndFromDatePrefix", "EndFromDate", "EndToDate",           "SourceId",
               "SourceText"}),
          groupTable(conn, inserts, "Groups", {"GroupId", "CreateDate", "Name", "Description"}),
          sourceTable(conn, inserts, "Sources", {"SourceId", "CreateDate", "SourceNote"}),
          conversionTable(conn, inserts, "conversions", {"Rule", "FromText", "ToText", "Language"}),
          checkoutTable(conn, inserts, "checkouts", {"CheckOutId", "checkoutdate", "checkoutby"}),
          reportTable(conn, inserts, "Reports",
                      {"ReportId", "FirstTableNumber", "LastTableNumber", "SubjectId", "CreateDate",
                       "Description", "NoteText", "MediaFilename", "MediaTitle"}),
          viewTable(conn, inserts, "Views", {"ViewId", "Author", "CreateDate", "Description"}),
          viewUnitTable(conn, inserts, "ViewUnits", {"ViewId", "UnitId"}) {}
    // The insert thread ends before the writers' statements do.
    ~Reader() { inserts.Stop(); }

    // An element below a row element, while it is open.
    struct Open {
        size_t pathLength;  // of the row's path before this element
        const Field* content;
        std::string text;
    };
    // A row element being read: a unit, and a notice inside it, can be open at once.
    struct Record {
        const RowType* type = nullptr;
        TableWriter* table = nullptr;
        Row* row = nullptr;
        size_t depth = 0;
        long line = 0;
        bool write = false;
        std::string path;
        std::vector<Open> open;
        size_t openCount = 0;
        const Field* ownContent = nullptr;
        std::string ownText;
    };

    db::Connection& conn;
    // The longest text the database stores: a text the backup wrote is never longer.
    size_t maxText;
    // Whether the units' dates are set as they are written (a database that had no units or notices before).
    bool pickDates;
    UnitDatePick datePick;
    InsertQueue inserts;
    JobProgress* job;
    long long unitTotal, relationTotal;
    long long units = 0, relations = 0;
    std::string lastUnitId = "0";
    std::string section;
    // Elements the restore does not read are passed over whole.
    size_t skipDepth = 0;
    bool skipping = false;
    Record records[2];
    size_t recordCount = 0;
    // The largest key written to each keyed table: a key above it is new without asking the database.
    std::vector<std::pair<const TableWriter*, long long>> largestKeys;
    // The units written and the check-outs they name: a relation, a set member or a check-out of a unit
    // the document does not hold would name whatever unit later takes that id.
    std::unordered_set<long long> unitIds, checkoutIds;
    long long unitsWritten = 0, relationsWritten = 0, dropped = 0;
    // The id counters the document carries, applied after the rows.
    std::vector<std::pair<wxString, long long>> counters;
    // The numbering of the descendant tables, when the document carries it.
    std::optional<TableNumbering> numbering;

    TableWriter vemoVariables, unitTable, noticeTable, relationTable, groupTable, sourceTable,
        conversionTable, checkoutTable, reportTable, viewTable, viewUnitTable;

    void Flush() {
        for (TableWriter* table :
             {&unitTable, &noticeTable, &relationTable, &groupTable, &sourceTable, &conversionTable,
              &checkoutTable, &reportTable, &viewTable, &viewUnitTable})
            table->Flush();
        inserts.Wait();
    }

    static wxString Utf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

    // A database failure of a row read earlier is what stops the restore then.
    [[noreturn]] void Refuse(std::string_view element, long line, const wxString& why) {
        inserts.Wait();
        throw Refused{
            wxString::Format(wxString::FromUTF8("Elementet <%s> på rad %ld: %s"), Utf8(element), line, why)};
    }

    void Step(long long& counter, long long total, const char* text) {
        ++counter;
        if (!job)
            return;
        if (job->CancelRequested())
            throw Cancelled();
        if (counter == 1)
            job->SetText(wxString::FromUTF8(text));
        if (total >= counter)
            job->SetPercent(static_cast<int>(counter * 100 / total));
    }

    // A unit of the document, or of the database restored into when it had units before.
    bool KnownUnit(long long id) {
        return unitIds.count(id) > 0 || (!pickDates && unitTable.HasKey("UnitId", id));
    }
    bool KnownCheckout(long long id) {
        if (checkoutIds.count(id) > 0)
            return true;
        if (pickDates)
            return false;
        unitTable.Flush();
        inserts.Wait();
        return UnitReads(conn).AnyLentUnder(id);
    }
    // A row left out is named in the log, one line each, and counted for the closing message.
    void Drop(const char* element, long line, const wxString& why) {
        ++dropped;
        Log(wxString::Format(
            wxString::FromUTF8("Säkerhetskopian: elementet <%s> på rad %ld lämnades bort: %s"), element, line,
            why));
    }
    wxString MissingUnit(long long id) {
        return wxString::Format(wxString::FromUTF8("enheten I%lld finns inte"), id);
    }

    // <counter table="Units" value="3010"/>: a counter of a table the program does not count is passed over.
    void ReadCounter(const pf::XmlPullReader& xml) {
        const std::string* table = xml.Attribute("table");
        const std::string* value = xml.Attribute("value");
        if (!table || !value)
            return;
        long long n = 0;
        if (!IsAscii(*value) || !ParseInteger(value->c_str(), n) || n < 0 || n > INT_MAX)
            Refuse("counter", xml.Line(),
                   wxString::Format(wxString::FromUTF8("value=\"%s\" är utanför det tillåtna området"),
                                    Utf8(*value)));
        counters.emplace_back(Utf8(*table), n);
    }

    // <table fatherid="I3" motherid="I8" husbandrow="1" wiferow="1" tablenumber="12" generation="2"
    // subjectid="I3"/> and <child ... childid="I20" tablenumber="13"/>: a missing attribute is a null column.
    void ReadNumbered(const pf::XmlPullReader& xml) {
        const auto id = [&](const char* attribute) -> std::optional<long long> {
            const std::string* value = xml.Attribute(attribute);
            long long n = 0;
            switch (value ? ReadId(*value, n) : IdValue::Empty) {
                case IdValue::Number:
                    return n;
                case IdValue::OutOfRange:
                    Refuse(xml.Name(), xml.Line(),
                           wxString::Format(wxString::FromUTF8("id-värdet %s=\"%s\" är utanför det tillåtna "
                                                               "området"),
                                            attribute, Utf8(*value)));
                default:
                    return std::nullopt;
            }
        };
        const auto number = [&](const char* attribute) -> std::optional<long long> {
            const std::string* value = xml.Attribute(attribute);
            long long n = 0;
            if (value && IsAscii(*value) && ParseInteger(value->c_str(), n) && FitsProgram(n))
                return n;
            return std::nullopt;
        };
        const auto family = [&](NumberedFamily& f) {
            f.fatherId = id("fatherid");
            f.motherId = id("motherid");
            f.husbandRow = number("husbandrow");
            f.wifeRow = number("wiferow");
        };
        const std::optional<long long> table = number("tablenumber");
        if (!table || *table < 1)
            return;
        if (xml.Name() == "table") {
            NumberedTable t;
            family(t);
            t.tableNumber = *table;
            t.generation = number("generation");
            t.subjectId = id("subjectid");
            numbering->tables.push_back(t);
        } else if (xml.Name() == "child") {
            NumberedChild c;
            family(c);
            c.childId = id("childid");
            c.tableNumber = *table;
            numbering->children.push_back(c);
        }
    }

    void SetValue(Row& row, const Field& field, std::string_view value, std::string_view element, long line) {
        switch (field.kind) {
            case Kind::Text:
                row.SetText(field.column, value);
                return;
            case Kind::Number:
                row.SetNumber(field.column, value);
                return;
            case Kind::Id: {
                long long n = 0;
                switch (ReadId(value, n)) {
                    case IdValue::Empty:
                        return;
                    case IdValue::NotNumber:
                        row.SetNull(field.column);
                        return;
                    case IdValue::OutOfRange:
                        Refuse(
                            element, line,
                            wxString::Format(wxString::FromUTF8("id-värdet %s=\"%s\" är utanför det tillåtna "
                                                                "området"),
                                             field.attribute, Utf8(value)));
                    case IdValue::Number:
                        row.SetInt(field.column, n);
                        return;
                }
            }
        }
    }

    // The row's own key: a number the program can hold (a unit's above 0) that no earlier row has.
    void CheckKey(Record& r, const pf::XmlPullReader& xml) {
        const std::string* value = xml.Attribute(r.type->key);
        if (!value || value->empty())
            return;
        long long n = 0;
        const IdValue id = ReadId(*value, n);
        const bool isUnit = r.type == &UnitElement();
        if (id != IdValue::Number || (isUnit && n < 1))
            Refuse(r.type->element, r.line,
                   wxString::Format(wxString::FromUTF8("%s=\"%s\" är inget id som kan återtas"), r.type->key,
                                    Utf8(*value)));
        auto largest = std::find_if(largestKeys.begin(), largestKeys.end(),
                                    [&](const auto& entry) { return entry.first == r.table; });
        if (largest == largestKeys.end())
            largest = largestKeys.insert(largestKeys.end(), {r.table, LLONG_MIN});
        if (n <= largest->second && r.table->HasKey(r.type->key, n))
            Refuse(r.type->element, r.line,
                   wxString::Format(wxString::FromUTF8("%s=\"%s\" har samma id som ett tidigare element"),
                                    r.type->key, Utf8(*value)));
        largest->second = std::max(largest->second, n);
    }

    void BeginRecord(const RowType& type, TableWriter& table, const pf::XmlPullReader& xml) {
        Record& r = records[recordCount++];
        r.type = &type;
        r.table = &table;
        r.depth = xml.Depth();
        r.line = xml.Line();
        r.path.clear();
        r.openCount = 0;
        r.ownContent = nullptr;
        r.ownText.clear();
        r.write = true;
        if (&type == &UnitElement()) {
            Step(units, unitTotal, "Personer och andra individer");
            // Two units in a row with one id give one row; a unit without id, tag or sex is not written, and
            // its notices go with it.
            const std::string* id = xml.Attribute("unitid");
            r.write = id && !id->empty() && xml.Attribute("tag") && xml.Attribute("sex");
            const std::string_view number = r.write ? std::string_view(*id).substr(1) : std::string_view();
            if (r.write && number == lastUnitId)
                r.write = false;
            if (r.write)
                lastUnitId.assign(number);
            datePick.Reset();
        } else if (&type == &RelationElement()) {
            Step(relations, relationTotal, "Släktskap och andra förhållanden");
        }
        if (r.write && type.key)
            CheckKey(r, xml);
        r.row = &table.Stage();
        ApplyFields(r, xml);
    }

    // The fields of the element just opened at the record's path: attributes now, the text when it ends.
    void ApplyFields(Record& r, const pf::XmlPullReader& xml) {
        const Field* content = nullptr;
        const std::string_view path = r.path;
        for (const PathFields& fields : r.type->paths) {
            if (fields.path != path)
                continue;
            for (const size_t i : fields.attributes) {
                const Field& field = r.type->fields[i];
                if (const std::string* value = xml.Attribute(field.attribute))
                    SetValue(*r.row, field, *value, xml.Name(), xml.Line());
            }
            if (fields.content >= 0)
                content = &r.type->fields[static_cast<size_t>(fields.content)];
            break;
        }
        if (r.openCount == 0 && r.path.empty()) {
            r.ownContent = content;
            return;
        }
        r.open[r.openCount - 1].content = content;
        r.open[r.openCount - 1].text.clear();
    }

    void EndRecord() {
        Record& r = records[--recordCount];
        if (r.ownContent)
            r.row->SetText(r.ownContent->column, r.ownText);
        Row& row = *r.row;
        const RowType* type = r.type;
        if (type == &OwnerElement()) {
            if (!row.Empty()) {
                inserts.Wait();
                DatabaseVariables(conn).UpdateFirstRow(vemoVariables.Values(row));
            }
        } else if (type == &UnitElement()) {
            if (r.write) {
                if (pickDates)
                    datePick.Into(row, unit_col::FirstDate, unit_col::FirstTag, unit_col::LastDate,
                                  unit_col::LastTag);
                if (row.IsInt(unit_col::UnitId))
                    unitIds.insert(row.Int(unit_col::UnitId));
                if (row.IsInt(unit_col::CheckOutId))
                    checkoutIds.insert(row.Int(unit_col::CheckOutId));
                ++unitsWritten;
                unitTable.Add();
            }
        } else if (type == &NoticeElement()) {
            using namespace notice_col;
            const Record& unit = records[recordCount - 1];
            if (unit.write && row.Has(Tag) && row.Has(NoticeRow)) {
                row.SetInt(UnitId, unit.row->Int(unit_col::UnitId));
                if (pickDates)
                    datePick.Offer(row, Tag, NoticeRow, FromDate);
                noticeTable.Add();
            }
        } else if (type == &RelationElement()) {
            using namespace relation_col;
            if (row.Has(UnitIdA) && row.Has(UnitIdB) && row.Has(Tag) && row.Has(RelationRowA) &&
                row.Has(RelationRowB)) {
                for (const int end : {UnitIdA, UnitIdB}) {
                    if (row.IsInt(end) && !KnownUnit(row.Int(end)))
                        return Drop("relation", r.line, MissingUnit(row.Int(end)));
                }
                ++relationsWritten;
                relationTable.Add();
            }
        } else if (type == &ConversionElement()) {
            using namespace conversion_col;
            if (row.Has(FromText) && row.Has(Rule) && row.Has(Language))
                conversionTable.Add();
        } else if (type == &RefElement()) {
            const Record& view = records[recordCount - 1];
            if (view.row->Has(view_col::ViewId) && row.Has(viewunit_col::UnitId)) {
                if (row.IsInt(viewunit_col::UnitId) && !KnownUnit(row.Int(viewunit_col::UnitId)))
                    return Drop("ref", r.line, MissingUnit(row.Int(viewunit_col::UnitId)));
                row.SetInt(viewunit_col::ViewId, view.row->Int(view_col::ViewId));
                viewUnitTable.Add();
            }
        } else if (type == &CheckoutElement() && row.IsInt(checkout_col::CheckOutId) &&
                   !KnownCheckout(row.Int(checkout_col::CheckOutId))) {
            Drop("checkout", r.line,
                 wxString::Format(wxString::FromUTF8("ingen enhet är utlånad med C%lld"),
                                  row.Int(checkout_col::CheckOutId)));
        } else if (row.Has(0)) {
            // Groups, sources, check-outs, reports and views: written when they have their key (column 0).
            r.table->Add();
        }
    }

    // The row element of a section and the table its rows go into; none for any other element.
    std::pair<const RowType*, TableWriter*> RowOfSection(std::string_view name) {
        static const struct {
            const char* section;
            const RowType& (*type)();
            TableWriter Reader::*table;
        } sections[] = {{"units", UnitElement, &Reader::unitTable},
                        {"relations", RelationElement, &Reader::relationTable},
                        {"groups", GroupElement, &Reader::groupTable},
                        {"sources", SourceElement, &Reader::sourceTable},
                        {"conversions", ConversionElement, &Reader::conversionTable},
                        {"checkouts", CheckoutElement, &Reader::checkoutTable},
                        {"reports", ReportElement, &Reader::reportTable},
                        {"views", ViewElement, &Reader::viewTable}};
        for (const auto& s : sections) {
            if (section == s.section) {
                const RowType& type = s.type();
                if (name != type.element)
                    break;
                return {&type, &(this->*s.table)};
            }
        }
        return {nullptr, nullptr};
    }

    void Start(const pf::XmlPullReader& xml) {
        if (skipping)
            return;
        const size_t depth = xml.Depth();
        const std::string_view name = xml.Name();
        if (recordCount == 0) {
            if (depth == 1) {
                section.assign(name);
                if (name == "owner")
                    return BeginRecord(OwnerElement(), vemoVariables, xml);
                if (name == "numbering") {
                    numbering.emplace();
                    const std::string* adoptions = xml.Attribute("adoptions");
                    numbering->withAdoptions = adoptions && *adoptions == "1";
                }
                if (name == "units" && job)
                    job->SetCancelEnabled(true);
                return;
            }
            if (depth == 2) {
                if (const auto [type, table] = RowOfSection(name); type)
                    return BeginRecord(*type, *table, xml);
                if (section == "counters" && name == "counter")
                    ReadCounter(xml);
                if (section == "numbering" && numbering)
                    ReadNumbered(xml);
            }
            skipping = true;
            skipDepth = depth;
            return;
        }
        Record& r = records[recordCount - 1];
        if (recordCount == 1 && depth == r.depth + 2) {
            if (r.type == &UnitElement() && r.path == "notices" && name == "notice")
                return BeginRecord(NoticeElement(), noticeTable, xml);
            if (r.type == &ViewElement() && r.path == "viewunits" && name == "ref") {
                // The members of a view without a key are not read.
                if (r.row->Has(view_col::ViewId))
                    return BeginRecord(RefElement(), viewUnitTable, xml);
                skipping = true;
                skipDepth = depth;
                return;
            }
        }
        if (name == "char")
            ReadChar(r, xml);
        const bool wholeValue = name == "value" && depth == r.depth + 1;
        if (r.open.size() <= r.openCount)
            r.open.resize(r.openCount + 1);
        r.open[r.openCount++].pathLength = r.path.size();
        if (!r.path.empty())
            r.path.push_back('/');
        r.path.append(name);
        ApplyFields(r, xml);
        if (wholeValue)
            r.open[r.openCount - 1].content = WholeValueField(r, xml);
    }

    void Text(const pf::XmlPullReader& xml) {
        if (skipping || recordCount == 0)
            return;
        Record& r = records[recordCount - 1];
        const std::string& text = xml.Text();
        AppendText(r, text, xml.Line());
    }

    // Text of the record's elements that are open, as each takes all the text inside it.
    void AppendText(Record& r, std::string_view text, long line) {
        auto append = [&](std::string& to, std::string_view element) {
            if (to.size() + text.size() > maxText)
                Refuse(
                    element, line,
                    wxString::Format(wxString::FromUTF8("en text är längre än %zu MB, mer än databasen kan "
                                                        "lagra"),
                                     maxText >> 20));
            to += text;
        };
        if (r.ownContent)
            append(r.ownText, r.type->element);
        for (size_t i = 0; i < r.openCount; ++i)
            if (r.open[i].content)
                append(r.open[i].text, r.open[i].content->path);
    }

    // <char code="7"/>: a character XML 1.0 cannot carry, in the text around it. Any other code is passed
    // over, as an element the restore does not know.
    void ReadChar(Record& r, const pf::XmlPullReader& xml) {
        const std::string* code = xml.Attribute("code");
        long long c = 0;
        if (!code || !IsAscii(*code) || !ParseInteger(code->c_str(), c))
            return;
        const bool control = c >= 1 && c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        if (!control && c != 0xFFFE && c != 0xFFFF)
            return;
        std::string utf8;
        pf::text::PutUtf8(static_cast<char32_t>(c), utf8);
        AppendText(r, utf8, xml.Line());
    }

    // <value attribute="tag"> (element="date" for an attribute of that child) as the last child of a row
    // element: the whole value of a text attribute that holds characters XML cannot carry in an attribute.
    const Field* WholeValueField(const Record& r, const pf::XmlPullReader& xml) const {
        const std::string* attribute = xml.Attribute("attribute");
        const std::string* element = xml.Attribute("element");
        if (!attribute)
            return nullptr;
        const std::string_view path = element ? std::string_view(*element) : std::string_view();
        for (const Field& field : r.type->fields)
            if (field.kind == Kind::Text && field.attribute && *attribute == field.attribute &&
                path == field.path)
                return &field;
        return nullptr;
    }

    void End(const pf::XmlPullReader& xml) {
        const size_t depth = xml.Depth();
        if (skipping) {
            skipping = depth != skipDepth;
            return;
        }
        if (recordCount > 0) {
            Record& r = records[recordCount - 1];
            if (depth == r.depth)
                return EndRecord();
            Open& open = r.open[--r.openCount];
            if (open.content)
                r.row->SetText(open.content->column, open.text);
            r.path.resize(open.pathLength);
            return;
        }
        if (depth == 1) {
            if (section == "relations" && job) {
                job->SetText(wxString::FromUTF8("Övriga uppgifter. Vänta ännu litet"));
                job->SetCancelEnabled(false);
            }
            section.clear();
        }
    }
};

XmlRestore::XmlRestore() = default;

XmlRestore::~XmlRestore() {
    m_pConnection.reset();
    m_pDatabase.reset();
}

bool XmlRestore::CreateDatabase(const wxString& databasePath) {
    m_strDatabasePath = databasePath;
    m_pDatabase = std::make_unique<NewDatabaseFile>(databasePath);
    return CreateNewDatabase(*m_pDatabase) && Connect();
}

bool XmlRestore::CreateDatabaseFrom(const wxString& templatePath, const wxString& databasePath) {
    m_strDatabasePath = databasePath;
    m_pDatabase = std::make_unique<NewDatabaseFile>(databasePath);
    return m_pDatabase->Create(templatePath) && Connect();
}

bool XmlRestore::Connect() {
    try {
        m_pConnection = std::make_unique<db::Connection>();
        m_pConnection->Open(m_pDatabase->GetPath());
        db::UseForNewFileBuild(*m_pConnection);
        LimitIdsToReadable(*m_pConnection);
        // A page cache far smaller than the new file: the pages of the rows written are complete and go to
        // the file as the cache fills, while the trees being added to stay in it. A cache holding the whole
        // file cost more in fresh memory than the writes it saved, and left them all to the commit.
        db::SetPageCacheSetting(*m_pConnection, -kBuildCacheKib);
        return true;
    } catch (const db::DbError& e) {
        m_pConnection.reset();
        m_pDatabase->Discard();
        ShowComError(e);
        return false;
    }
}

bool XmlRestore::GiveBackNumbering(db::Connection& connection, const TableNumbering& numbering,
                                   JobProgress* job) {
    // A document may hold any number of numbered rows, and the build takes as long as the relations ask:
    // Avbryt is on again for this step.
    if (job)
        job->SetCancelEnabled(true);
    // The family tables are built from the restored relations as Rapporter builds them, and the build gives
    // each number back to the family with the parents and marriage orders the numbering names.
    if (!NumberedTables(connection).PlaceNumbering(numbering, job))
        return false;
    FamilyTables tables(connection);
    tables.Build(numbering.withAdoptions, 0, job);
    if (job) {
        job->SetCancelEnabled(false);
        if (job->CancelRequested())
            return false;
    }
    // A build that failed has said why, and leaves the numbers in the stale tables, where the next build
    // keeps them.
    if (!NumberedTables(connection).AreValid())
        return true;
    m_lostTables = tables.LostTables();
    std::set<long long> numbers;
    for (const NumberedTable& table : numbering.tables)
        numbers.insert(table.tableNumber);
    m_nTablesGivenBack =
        static_cast<long long>(numbers.size() - std::min(numbers.size(), m_lostTables.size()));
    return true;
}

XmlRestore::Outcome XmlRestore::Restore(const wxString& backupPath, JobProgress* job) {
    if (!m_pConnection || !m_pDatabase) {
        m_readError = wxString::FromUTF8("ingen ny databas");
        return Outcome::NotReadable;
    }
    Outcome outcome = RestoreInto(*m_pConnection, backupPath, job);
    // The database is closed before it moves: its journal is named after the file.
    m_pConnection.reset();
    const bool committed = outcome == Outcome::Restored && m_pDatabase->Commit();
    m_times.Mark("close, sync and rename");
    if (outcome == Outcome::Restored && !committed) {
        m_readError = m_pDatabase->GetErrorText();
        outcome = Outcome::WriteError;
    }
    m_pDatabase->Discard();
    return outcome;
}

XmlRestore::Outcome XmlRestore::RestoreInto(db::Connection& connection, const wxString& backupPath,
                                            JobProgress* job) {
    m_readError.clear();
    m_dbError.reset();
    m_nUnits = m_nRelations = m_nDropped = 0;
    m_bNumberingCarried = false;
    m_nTablesGivenBack = 0;
    m_lostTables.clear();
    m_nPictures = 0;
    m_strMediaPath.clear();
    m_times = pf::PhaseTimes();
    m_insertTimes = pf::PhaseTimes();
    long long unitCount = 0, relationCount = 0;
    if (job)
        CountRows(backupPath, unitCount, relationCount);
    m_times.Mark("rows counted");
    pf::XmlPullReader::Limits limits;
    limits.maxText = connection.LongestValue();
    std::optional<TableNumbering> numbering;
    pf::XmlPullReader xml(limits);
    if (!xml.Open(backupPath)) {
        m_readError = xml.ErrorText();
        return Outcome::NotReadable;
    }
    Outcome outcome = Outcome::Restored;
    try {
        connection.Begin();
        // Into a database without units and notices (the new one) each unit's dates are set as it is
        // written; otherwise they are computed over the whole database after the rows.
        const bool datesWhileReading = !HasUnitsOrNotices(connection);
        {
            // The reader's statements end before the transaction does.
            Reader reader(connection, job, unitCount, relationCount, m_insertTimes, datesWhileReading);
            bool rootSeen = false;
            for (bool reading = true; reading;) {
                switch (xml.Next()) {
                    case pf::XmlPullReader::Token::StartElement:
                        if (rootSeen) {
                            reader.Start(xml);
                        } else if (xml.Name() == "pelloran") {
                            rootSeen = true;
                        } else {
                            outcome = Outcome::WrongRoot;
                            reading = false;
                        }
                        break;
                    case pf::XmlPullReader::Token::EndElement:
                        if (xml.Depth() > 0)
                            reader.End(xml);
                        break;
                    case pf::XmlPullReader::Token::Text:
                        reader.Text(xml);
                        break;
                    case pf::XmlPullReader::Token::End:
                        reading = false;
                        break;
                    case pf::XmlPullReader::Token::Error:
                        m_readError = xml.ErrorText();
                        outcome = Outcome::NotReadable;
                        reading = false;
                        break;
                }
            }
            m_times.Mark("read and convert");
            if (outcome == Outcome::Restored) {
                reader.Flush();
                // A counter below the ids the rows took is raised by SQLite itself as they go in.
                for (const auto& [table, value] : reader.counters)
                    family::RaiseIdCounter(connection, table, value);
                m_nUnits = reader.unitsWritten;
                m_nRelations = reader.relationsWritten;
                m_nDropped = reader.dropped;
                numbering = std::move(reader.numbering);
            }
            m_times.Mark("inserts left");
        }
        if (outcome == Outcome::Restored) {
            connection.Commit();
            m_times.Mark("commit");
            if (!datesWhileReading) {
                if (!RecomputeUnitDates(connection, DateNotice::LowestNoticeRow, &m_dbError))
                    outcome = Outcome::DatabaseError;
                m_times.Mark("unit dates");
            }
            m_nPictures = DatabaseVariables(connection).CountPictureNames();
            m_strMediaPath = ReadMediaPathSetting(connection);
            m_bNumberingCarried = numbering.has_value();
            if (outcome == Outcome::Restored && numbering && !numbering->tables.empty()) {
                // A stop here ends the restore as one anywhere else does: the new database is not kept.
                if (!GiveBackNumbering(connection, *numbering, job))
                    throw Cancelled();
                m_times.Mark("descendant tables");
            }
        } else {
            connection.Rollback();
        }
    } catch (const db::DbError& e) {
        m_dbError = e;
        outcome = Outcome::DatabaseError;
    } catch (const Cancelled&) {
        outcome = Outcome::Cancelled;
    } catch (const Refused& refused) {
        m_readError = refused.text;
        outcome = Outcome::Refused;
    }
    if (connection.InTransaction())
        connection.Rollback();
    if (job)
        job->SetCancelEnabled(false);
    return outcome;
}

void XmlRestore::ShowOutcome(Outcome outcome, const wxString& backupPath) const {
    switch (outcome) {
        case Outcome::Restored: {
            wxString text = wxString::Format(
                wxString::FromUTF8("Säkerhetskopian %s återtogs till %s: %lld personer och andra enheter, "
                                   "%lld släktskap."),
                backupPath, m_strDatabasePath, m_nUnits, m_nRelations);
            if (m_nDropped > 0)
                text += "\n" + wxString::Format(wxString::FromUTF8("%lld rader som hänvisade till enheter "
                                                                   "som inte finns lämnades bort; loggen "
                                                                   "nämner var och en."),
                                                m_nDropped);
            if (!m_bNumberingCarried)
                text += "\n" + wxString::FromUTF8(
                                   "Säkerhetskopian hade ingen numrering av ättlingstabellerna "
                                   "med sig: tabeller som var numrerade numreras på nytt under "
                                   "Rapporter.");
            if (m_nTablesGivenBack > 0)
                text +=
                    "\n" + wxString::Format(wxString::FromUTF8("%lld numrerade ättlingstabeller återtogs."),
                                            m_nTablesGivenBack);
            if (!m_lostTables.empty())
                text += "\n" + LostTablesText(m_lostTables);
            if (m_nPictures > 0)
                text += "\n" + PicturesText();
            ui::Message(text, ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
        case Outcome::Cancelled:
            return;
        case Outcome::NotReadable:
            ui::Message(wxString::Format(wxString::FromUTF8("Säkerhetskopian %s kan inte läsas:\n%s"),
                                         backupPath, m_readError),
                        ui::Buttons::Ok, ui::Icon::Error);
            return;
        case Outcome::Refused:
            ui::Message(wxString::Format(wxString::FromUTF8("Säkerhetskopian %s kan inte återtas:\n%s"),
                                         backupPath, m_readError),
                        ui::Buttons::Ok, ui::Icon::Error);
            return;
        case Outcome::WrongRoot:
            ui::Message(wxString::FromUTF8("XML fil är inte typ pelloran"), ui::Buttons::Ok, ui::Icon::Error);
            return;
        case Outcome::WriteError:
            ui::Message(wxString::Format(L"Filen %s kunde inte skapas", m_strDatabasePath) + "\n" +
                            m_readError + "\n" + UnchangedFilesText(),
                        ui::Buttons::Ok, ui::Icon::Error);
            return;
        case Outcome::DatabaseError: {
            const wxString failure =
                wxString::Format(wxString::FromUTF8("Säkerhetskopian %s kunde inte återtas till %s."),
                                 backupPath, m_strDatabasePath);
            if (m_dbError)
                ShowFailureAfterError(failure + "\n" + UnchangedFilesText(), *m_dbError);
            else
                ui::Message(failure + "\n" + UnchangedFilesText(), ui::Buttons::Ok, ui::Icon::Error);
            return;
        }
    }
}

wxString XmlRestore::PicturesText() const {
    const wxString folder = MediaFolderNamed(m_strMediaPath, m_strDatabasePath);
    if (folder.empty())
        return wxString::Format(wxString::FromUTF8("Bildmappen %s som säkerhetskopian nämner ligger inte i "
                                                   "databasens mapp, och bilderna (%s) visas inte. Välj en "
                                                   "bildmapp under Verktyg › Hjälpfunktioner › Byt bildfil."),
                                m_strMediaPath, PictureCountText(m_nPictures));
    // The backup carried the pictures' names, not the pictures.
    wxString text = wxString::Format(wxString::FromUTF8("Databasen nämner %s, som söks i mappen %s."),
                                     PictureCountText(m_nPictures), folder);
    if (!wxDirExists(folder))
        text += " " + wxString::FromUTF8(
                          "Mappen finns inte: kopiera dit bildmappen som hör till "
                          "säkerhetskopian.");
    return text;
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
    // The chooser refuses a database that is open (the person hears that first) and asks before it
    // replaces a file; only its Avbryt ends the command.
    ZFileDialog save(false, "plb", RestoreDatabaseName(backupPath),
                     ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt,
                     wxString::FromUTF8("Släktdatabaser (*.plb)|*.plb|Alla databaser (*.*)|*.*||"));
    if (save.DoModal() != wxID_OK)
        return;
    const wxString databasePath = save.GetPathName();

    XmlRestore restore;
    if (!restore.CreateDatabase(databasePath))
        return;
    RepoJobStart start;
    start.titleId = 32967;
    start.lineFormatId = 32966;
    start.cancelEnabled = false;  // the restore turns it on for the units and the relations
    start.text = wxString::FromUTF8("Förbereder");
    start.position = 1;
    XmlRestore::Outcome outcome = XmlRestore::Outcome::Cancelled;
    RunRepoJob(start, [&](JobProgress& progress) { outcome = restore.Restore(backupPath, &progress); });
    restore.ShowOutcome(outcome, backupPath);
    // Only a complete restore replaces the file and opens; anything else has left the path as it was.
    if (outcome == XmlRestore::Outcome::Restored) {
        CPelloraniaApp& app = GetApp();
        app.OpenDocumentFile(app.m_pDatabaseTemplate, databasePath);
    }
}
