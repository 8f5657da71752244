#include "gedcom/OlderDatabaseConversion.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <wx/filename.h>

#include "core/Log.h"
#include "core/Utilities.h"
#include "database/MediaFolder.h"
#include "family/CreateDateNow.h"
#include "family/DatabaseVariables.h"
#include "family/FamilyDatabaseCheck.h"
#include "family/ImportWrites.h"
#include "family/RelationTags.h"
#include "gedcom/ImportShared.h"
#include "platform/AtomicFile.h"
#include "platform/StringTable.h"
#include "platform/TableFile.h"
#include "platform/db/BulkWriter.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/ui/UserInterface.h"

namespace {

int IntOf(const pf::TableCell& cell) {
    return static_cast<int>(std::clamp<long long>(cell.Int(), INT_MIN, INT_MAX));
}

wxString FromUtf8(std::string_view text) {
    return wxString::FromUTF8(text.data(), text.size());
}

// Well-formed UTF-8 without a NUL: wx reads such a text and gives it back byte for byte. Plain ASCII, nearly
// every text of an older file, is passed eight bytes at a time.
bool IsPlainUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    constexpr uint64_t kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
    while (p < end) {
        if (end - p >= 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & kHigh) == 0 && ((word - kOnes) & ~word & kHigh) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c != 0 && c < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned low = 0x80, high = 0xBF;  // the bounds of the byte after the lead byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (int k = 2; k <= more; ++k)
            if ((p[k] & 0xC0) != 0x80)
                return false;
        p += more + 1;
    }
    return true;
}

// A cell's text as the conversion keeps it: the UTF-8 of what wx reads from it, so that every comparison and
// length below gives what it gave on wx strings. Plain UTF-8 is that already; anything else (bytes that are
// no UTF-8, which wx reads as an empty text, a NUL, a number) takes the long way through wx, into scratch.
std::string_view TextOf(const pf::TableCell& cell, std::string& scratch) {
    if (cell.IsNull())
        return {};
    if (cell.GetKind() == pf::TableCell::Kind::Text && IsPlainUtf8(cell.Data()))
        return cell.Data();
    scratch = cell.String().utf8_string();
    return scratch;
}

std::string TextOf(const pf::TableCell& cell) {
    std::string scratch;
    return std::string(TextOf(cell, scratch));
}

// The number of characters of a wx string read from the text: a wx character is one code point.
size_t CharacterCount(std::string_view utf8) {
    size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The first `count` characters.
std::string_view FirstCharacters(std::string_view utf8, size_t count) {
    size_t at = 0;
    for (; at < utf8.size(); ++at)
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80 && count-- == 0)
            break;
    return utf8.substr(0, at);
}

// wxString::IsSameAs(name, false) for a name of capital ASCII letters. wx folds the case of every character,
// so a text with other than ASCII in it is compared by wx itself.
bool IsSameAsIgnoringCase(std::string_view utf8, std::string_view name) {
    if (utf8.size() == name.size()) {
        bool ascii = true, same = true;
        for (size_t k = 0; k < utf8.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(utf8[k]);
            ascii = ascii && c < 0x80;
            same = same && (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) == static_cast<unsigned char>(name[k]);
        }
        if (ascii)
            return same;
    } else if (std::all_of(utf8.begin(), utf8.end(),
                           [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return false;
    }
    return FromUtf8(utf8).IsSameAs(wxString(name.data(), name.size()), false);
}

// A tag as SQLite compares it in a NOCASE column: ASCII letters without regard to case, every other byte as
// it is.
bool TagIs(std::string_view tag, std::string_view name) {
    if (tag.size() != name.size())
        return false;
    for (size_t k = 0; k < tag.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(tag[k]);
        if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != static_cast<unsigned char>(name[k]))
            return false;
    }
    return true;
}

struct OlderPerson {
    int id = 0;
    bool male = false;
    bool sexIsNo = false;  // no, as opposed to yes or null: what "sex = false" matches
    std::string prefix, last, first, group;
};

// The texts of a notice, kept packed: a million notices are held at once while they are sorted.
enum NoticeText {
    kOldType,
    kOldDate,
    kOldRemark,
    kOldPlace,
    kOldText,
    kOldPrefix,
    kOldLast,
    kOldFirst,
    kOldSource,
    kNoticeTexts
};
using NoticeTexts = std::array<std::string_view, kNoticeTexts>;

struct NoticeKey {
    int id = 0;
    int order = 0;
    bool nullId = false;
    const char* at = nullptr;  // its texts, each after its length
};

// Texts of rows, in blocks that never move: a text is used where it lies, up to the insert.
class TextStore {
public:
    template <size_t N>
    const char* Add(const std::array<std::string_view, N>& texts) {
        size_t size = 0;
        for (std::string_view text : texts)
            size += sizeof(uint32_t) + text.size();
        if (size > m_left) {
            const size_t block = std::max(size, kBlock);
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(block));
            m_next = m_blocks.back().get();
            m_left = block;
        }
        char* at = m_next;
        for (std::string_view text : texts) {
            const auto length = static_cast<uint32_t>(text.size());
            std::memcpy(at, &length, sizeof length);
            at += sizeof length;
            if (!text.empty())
                std::memcpy(at, text.data(), text.size());
            at += text.size();
        }
        const char* start = m_next;
        m_next = at;
        m_left -= size;
        return start;
    }

    template <size_t N>
    static std::array<std::string_view, N> Texts(const char* at) {
        std::array<std::string_view, N> texts;
        for (std::string_view& text : texts) {
            uint32_t length;
            std::memcpy(&length, at, sizeof length);
            at += sizeof length;
            text = std::string_view(at, length);
            at += length;
        }
        return texts;
    }

private:
    static constexpr size_t kBlock = size_t(4) << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_next = nullptr;
    size_t m_left = 0;
};

// A relation row's person and the person it names, as one key.
long long PairKey(int a, int b) {
    return static_cast<long long>(a) << 32 | static_cast<uint32_t>(b);
}

struct OlderRelation {
    enum class Kind { Child, Father, Mother, Marriage, Other };
    enum Text { kType, kDate, kRemark, kPlace, kSource, kTexts };
    int id = 0;
    int relateId = 0;
    int order = 0;
    Kind kind = Kind::Other;
    const char* at = nullptr;  // its texts in the store, each after its length

    std::string_view Get(Text text) const { return TextStore::Texts<kTexts>(at)[text]; }
};

// Source ids for the whole run. FindOrAddSource finds a short one-line note again whatever its case and
// stores every other note anew; a note found once is remembered here, so each later citation costs a
// lookup in memory and gets the id the table lookup would have given. The same bytes again find their id
// before any wx string is made.
class SourceIds {
public:
    explicit SourceIds(db::Connection& connection) : m_conn(connection) {}
    long Get(std::string_view utf8) {
        if (auto it = m_seen.find(utf8); it != m_seen.end())
            return it->second;
        const wxString note = FromUtf8(utf8);
        const bool findable = !note.empty() && GetFirstLine(note) == note && note.Find('\'') == wxNOT_FOUND;
        if (!findable)
            return FindOrAddSource(m_conn, note);
        const wxString key = note.Lower();
        if (auto it = m_known.find(key); it != m_known.end()) {
            m_seen.emplace(utf8, it->second);
            return it->second;
        }
        const long id = FindOrAddSource(m_conn, note);
        if (id > 0) {
            m_known.emplace(key, id);
            m_seen.emplace(utf8, id);
        }
        return id;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    db::Connection& m_conn;
    std::unordered_map<wxString, long> m_known;
    std::unordered_map<std::string, long, Hash, std::equal_to<>> m_seen;
};

class GroupIds {
public:
    explicit GroupIds(db::Connection& connection) : m_conn(connection) {}
    long Get(const std::string& name) {
        if (auto it = m_known.find(name); it != m_known.end())
            return it->second;
        const long id = FindOrAddGroup(m_conn, FromUtf8(name));
        if (id > 0)
            m_known.emplace(name, id);
        return id;
    }

private:
    db::Connection& m_conn;
    std::unordered_map<std::string, long> m_known;
};

// Rows written through a bulk writer naming every column the conversion fills in a table, kRows rows to a
// statement. Each row starts with all columns NULL, which is what a row naming only its own columns gets, and
// an empty text stays NULL, as it always was. A text is kept where it lies until its row is written (when
// kRows rows are waiting, and at Flush), so it must stay put until then; Own keeps a copy of one that does
// not.
class RowInsert {
public:
    static constexpr int kRows = 16;
    static constexpr int kOwnedPerRow = 6;

    RowInsert(db::Connection& connection, const wxString& table, const std::vector<wxString>& columns)
        : m_columns(columns.size()),
          m_writer(connection, table, columns, db::BulkWriter::Options{{kRows}, {}}),
          m_values(kRows * m_columns),
          m_owned(kRows) {}

    void Begin() {
        std::fill_n(m_values.begin() + m_rows * m_columns, m_columns, Value());
        m_ownedUsed = 0;
    }
    void Int(int column, long long value) { At(column) = {Value::Kind::Int, value, {}}; }
    void Text(int column, std::string_view utf8) {
        if (!utf8.empty())
            At(column) = {Value::Kind::Text, 0, utf8};
    }
    void Own(int column, std::string_view utf8) {
        std::string& copy = m_owned[m_rows][m_ownedUsed++];
        copy.assign(utf8);
        Text(column, copy);
    }
    // The row begun is complete. The first is written at once: the engine lists a table in sqlite_sequence
    // when its first row comes, and the tables keep the order in which they got theirs.
    void Insert() {
        if (++m_rows == kRows || !m_wrote)
            Flush();
    }
    // Writes the rows that wait.
    void Flush() {
        m_writer.Write(m_writer.AllColumns(), m_rows, [this](size_t row, db::BulkWriter::Row& values) {
            const Value* value = m_values.data() + row * m_columns;
            for (size_t column = 0; column < m_columns; ++column, ++value) {
                if (value->kind == Value::Kind::Int)
                    values.Int(column, value->number);
                else if (value->kind == Value::Kind::Text)
                    values.Text(column, value->text);
            }
        });
        m_rows = 0;
        m_wrote = true;
    }

private:
    struct Value {
        enum class Kind { Null, Int, Text } kind = Kind::Null;
        long long number = 0;
        std::string_view text;
    };

    Value& At(int column) { return m_values[m_rows * m_columns + static_cast<size_t>(column)]; }

    size_t m_columns;
    db::BulkWriter m_writer;
    std::vector<Value> m_values;  // kRows rows of m_columns values
    std::vector<std::array<std::string, kOwnedPerRow>> m_owned;
    size_t m_rows = 0;  // rows complete and waiting
    bool m_wrote = false;
    int m_ownedUsed = 0;
};

enum NoticeColumn {
    kNoticeTag,
    kNoticeUnitId,
    kNoticeRow,
    kNoticeFromDate,
    kNoticeType,
    kNoticeDescription,
    kNoticeAddress,
    kNoticePostalCode,
    kNoticePostOffice,
    kNoticeCountry,
    kNoticeEmail,
    kNoticePlace,
    kNoticeMediaTitle,
    kNoticeMediaFilename,
    kNoticeNoteText,
    kNoticePrefix,
    kNoticeSurname,
    kNoticeGivenname,
    kNoticeSourceId,
    kNoticeCreateDate
};
const std::vector<wxString> kNoticeColumns = {
    "Tag",        "UnitId",     "NoticeRow", "FromDate",  "NoticeType", "Description", "Address",
    "postalcode", "PostOffice", "Country",   "Email",     "Place",      "MediaTitle",  "MediaFilename",
    "NoteText",   "Prefix",     "Surname",   "Givenname", "SourceId",   "CreateDate"};

enum UnitColumn {
    kUnitId,
    kUnitTag,
    kUnitPrefix,
    kUnitSurname,
    kUnitGivenname,
    kUnitSex,
    kUnitGroupId,
    kUnitSourceId,
    kUnitFirstDate,
    kUnitFirstTag,
    kUnitLastDate,
    kUnitLastTag
};
const std::vector<wxString> kUnitColumns = {"UnitId",    "Tag",      "Prefix",   "Surname",
                                            "Givenname", "Sex",      "GroupId",  "SourceId",
                                            "FirstDate", "FirstTag", "LastDate", "LastTag"};

enum RelationColumn {
    kRelationTag,
    kRelationUnitIdA,
    kRelationUnitIdB,
    kRelationRowA,
    kRelationRowB,
    kRelationBeginFromDate,
    kRelationBeginPlace,
    kRelationBeginType,
    kRelationDescription,
    kRelationSourceId
};
const std::vector<wxString> kRelationColumns = {"Tag",          "UnitIdA",       "UnitIdB",    "RelationRowA",
                                                "RelationRowB", "BeginFromDate", "BeginPlace", "BeginType",
                                                "Description",  "SourceId"};

// The older files stored a blank for no surname; the new database keeps none.
std::string_view Surname(std::string_view text) {
    return text == " " ? std::string_view() : text;
}

std::string_view NewTag(std::string_view type) {
    if (type == "NOTE")
        return "SOUR";
    if (type == "TEXT")
        return "NOTE";
    if (type == "ALIV")
        return "EVEN";
    if (type == "ADDR")
        return "RESI";
    return type;
}

// The older program kept an address as the lines of one text. Up to six lines are split into the address
// columns; a longer address stays whole in Address. The five texts, in UTF-8, or false when none is kept.
bool AddressFields(std::string_view utf8, std::array<std::string, 5>& fields) {
    const wxString place = FromUtf8(utf8);
    std::vector<wxString> lines;
    size_t count = 0;
    wxString rest = TrimLeadingSpace(place);
    while (!rest.empty()) {
        const int lf = rest.Find('\n');
        wxString line = lf == wxNOT_FOUND ? rest : rest.Left(lf);
        if (line.EndsWith("\r"))
            line.RemoveLast();
        if (!line.empty() && ++count <= 6)
            lines.push_back(line);
        rest = lf == wxNOT_FOUND ? wxString() : TrimLeadingSpace(rest.Mid(lf + 1));
    }
    wxString address, postalCode, postOffice, country, web;
    int kept = 1;
    if (count <= 6)
        kept = SplitAddressLines(lines, address, postalCode, postOffice, country, web);
    else
        address = place;
    if (kept <= 0)
        return false;
    fields = {address.utf8_string(), postalCode.utf8_string(), postOffice.utf8_string(),
              country.utf8_string(), web.utf8_string()};
    return true;
}

// One transaction for a phase. Commit ends it; a phase left by an error is rolled back, as the whole run
// fails then and its database is not kept.
class PhaseTransaction {
public:
    explicit PhaseTransaction(db::Connection& connection) : m_conn(connection) { m_conn.Begin(); }
    ~PhaseTransaction() {
        try {
            if (m_conn.InTransaction())
                m_conn.Rollback();
        } catch (const db::DbError&) {
            // SQLite has given the transaction up itself.
        }
    }
    PhaseTransaction(const PhaseTransaction&) = delete;
    PhaseTransaction& operator=(const PhaseTransaction&) = delete;

    // A commit that fails (a full disk) throws: the phase's rows are not in the file.
    void Commit() { m_conn.Commit(); }

private:
    db::Connection& m_conn;
};

// The secondary indexes of the tables a phase fills are dropped while it adds the rows and made again from
// their stored SQL at the end, inside the same transaction: keeping them up to date row by row costs more
// than building them once. A phase that fails before Restore rolls back, which brings them back too: the
// file is never kept without its indexes.
class IndexesSetAside {
public:
    IndexesSetAside(db::Connection& connection, const std::vector<wxString>& tables)
        : m_conn(connection), m_statements(DropSecondaryIndexes(connection, tables)) {}
    void Restore() { RestoreSecondaryIndexes(m_conn, m_statements); }
    void RestoreLarge() { RestoreLargeSecondaryIndexes(m_conn, m_statements); }

private:
    db::Connection& m_conn;
    std::vector<wxString> m_statements;
};

wxString PictureName(int id, int order) {
    return wxString::Format("Person %d Row %d.gif", id, order);
}

// The conversion's steps on the bar: a step text (a string-table id, 0 keeps the text) and the bar's position
// (a negative one moves it on by one).
class Steps {
public:
    explicit Steps(JobProgress* progress) : m_pProgress(progress) {}
    // False when the person has asked to stop.
    bool Show(unsigned textId, int position) {
        m_position = position < 0 ? m_position + 1 : position;
        if (!m_pProgress)
            return true;
        if (textId != 0)
            m_pProgress->SetText(pf::LoadResourceString(textId));
        m_pProgress->SetPercent(m_position);
        return !m_pProgress->CancelRequested();
    }
    bool StopRequested() { return m_pProgress && m_pProgress->CancelRequested(); }

private:
    JobProgress* m_pProgress;
    int m_position = 0;
};

}  // namespace

// Everything read from the older file before the new database is touched. Its texts are kept as the UTF-8
// of what wx reads from them (TextOf).
struct OlderDatabaseConversion::Data {
    std::vector<OlderPerson> persons;
    std::vector<NoticeKey> notices;
    TextStore noticeTexts;
    std::vector<OlderRelation> relations;
    TextStore relationTexts;
    int nullPersonIds = 0, nullNoticeOrders = 0, nullRelationOrders = 0;
    bool pictures = false;  // a notice of type PHOT, whatever its case

    // The notices, the largest table, are read here while a second reader of the file reads the persons and
    // the relations beside them. A failure counts as it would have in the order of the tables: persons,
    // notices, relations. That reader gives up a step that hangs when this one has failed or the person
    // has asked to stop, as this one does when the person has asked to stop.
    void Read(const wxString& path, pf::TableFile& file, Steps& steps, pf::PhaseTimes& times) {
        std::atomic<bool> stop = false;
        std::exception_ptr personsFailure, noticesFailure, relationsFailure;
        pf::PhaseTimes helperTimes;
        auto readOthers = [&] {
            helperTimes.Restart();
            std::unique_ptr<pf::TableFile> other;
            try {
                other = pf::OpenTableFile(path, [&stop] { return stop.load(); });
                ReadPersons(*other);
            } catch (...) {
                personsFailure = std::current_exception();
                return;
            }
            helperTimes.Mark("persons");
            try {
                ReadRelations(*other);
            } catch (...) {
                relationsFailure = std::current_exception();
            }
            helperTimes.Mark("relations");
        };
        std::future<void> helper;
        try {
            helper = std::async(std::launch::async, readOthers);
        } catch (const std::system_error&) {
            readOthers();  // no thread to be had: one after the other
        }
        try {
            ReadNotices(file);
        } catch (...) {
            noticesFailure = std::current_exception();
            stop = true;
        }
        times.Mark("read notices (and the file opened)");
        while (helper.valid() && helper.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            if (steps.StopRequested())
                stop = true;
        times.Mark("read: wait for the other reader");
        m_readerTimes = helperTimes;
        for (const std::exception_ptr& failure : {personsFailure, noticesFailure, relationsFailure})
            if (failure)
                std::rethrow_exception(failure);
    }

    // The second reader's own times: persons and relations.
    const pf::PhaseTimes& ReaderTimes() const { return m_readerTimes; }

private:
    pf::PhaseTimes m_readerTimes;

    void ReadPersons(pf::TableFile& file) {
        auto reader = file.Read("person", {"id", "prefix", "last", "first", "sex", "group"});
        pf::TableRow row;
        while (reader->Next(row)) {
            if (row[0].IsNull()) {
                ++nullPersonIds;
                continue;
            }
            OlderPerson person;
            person.id = IntOf(row[0]);
            person.prefix = TextOf(row[1]);
            person.last = TextOf(row[2]);
            person.first = TextOf(row[3]);
            person.male = row[4].Int() != 0;
            person.sexIsNo = !row[4].IsNull() && row[4].Int() == 0;
            person.group = TextOf(row[5]);
            persons.push_back(std::move(person));
        }
        auto byId = [](const OlderPerson& a, const OlderPerson& b) { return a.id < b.id; };
        if (!std::is_sorted(persons.begin(), persons.end(), byId))
            std::stable_sort(persons.begin(), persons.end(), byId);
    }

    void ReadNotices(pf::TableFile& file) {
        auto reader = file.Read("notice", {"id", "order", "type", "date", "remark", "place", "text", "prefix",
                                           "last", "first", "source"});
        pf::TableRow row;
        std::array<std::string, kNoticeTexts> scratch;
        NoticeTexts texts;
        while (reader->Next(row)) {
            NoticeKey key;
            key.nullId = row[0].IsNull();
            key.id = IntOf(row[0]);
            if (row[1].IsNull())
                ++nullNoticeOrders;
            key.order = IntOf(row[1]);
            for (size_t k = 0; k < kNoticeTexts; ++k)
                texts[k] = TextOf(row[2 + k], scratch[k]);
            pictures = pictures || IsSameAsIgnoringCase(texts[kOldType], "PHOT");
            key.at = noticeTexts.Add(texts);
            notices.push_back(key);
        }
        // "order by id, order": a missing id sorts first, as in the older engine.
        auto before = [](const NoticeKey& a, const NoticeKey& b) {
            if (a.nullId != b.nullId)
                return a.nullId;
            if (a.id != b.id)
                return a.id < b.id;
            return a.order < b.order;
        };
        if (!std::is_sorted(notices.begin(), notices.end(), before))
            std::stable_sort(notices.begin(), notices.end(), before);
    }

    void ReadRelations(pf::TableFile& file) {
        auto reader =
            file.Read("relations", {"id", "relateid", "type", "order", "date", "remark", "place", "source"});
        pf::TableRow row;
        std::array<std::string, OlderRelation::kTexts> scratch;
        std::array<std::string_view, OlderRelation::kTexts> texts;
        constexpr int kTextColumns[] = {2, 4, 5, 6, 7};
        while (reader->Next(row)) {
            OlderRelation relation;
            relation.id = IntOf(row[0]);
            relation.relateId = IntOf(row[1]);
            for (size_t k = 0; k < texts.size(); ++k)
                texts[k] = TextOf(row[kTextColumns[k]], scratch[k]);
            const std::string_view type = texts[OlderRelation::kType];
            using Kind = OlderRelation::Kind;
            relation.kind = IsSameAsIgnoringCase(type, relation_tag::kChild)      ? Kind::Child
                            : IsSameAsIgnoringCase(type, "FATH")                  ? Kind::Father
                            : IsSameAsIgnoringCase(type, "MOTH")                  ? Kind::Mother
                            : IsSameAsIgnoringCase(type, relation_tag::kMarriage) ? Kind::Marriage
                                                                                  : Kind::Other;
            if (row[3].IsNull())
                ++nullRelationOrders;
            relation.order = IntOf(row[3]);
            relation.at = relationTexts.Add(texts);
            relations.push_back(relation);
        }
    }
};

OlderDatabaseConversion::OlderDatabaseConversion(const wxString& sourcePath, const wxString& targetPath,
                                                 JobProgress* progress)
    : m_strSourcePath(sourcePath),
      m_strTargetPath(targetPath),
      m_strDatabasePath(targetPath),
      m_pProgress(progress) {}

OlderDatabaseConversion::~OlderDatabaseConversion() = default;

OlderDatabaseConversion::Result OlderDatabaseConversion::RefuseSource(const db::DbError& error) const {
    const wxString refusal = OlderFileRefusal(error, m_strSourcePath);
    if (!refusal.empty())
        ui::Message(refusal, ui::Buttons::Ok, ui::Icon::Error);
    return Result::Failed;
}

wxString OlderFileRefusal(const db::DbError& error, const wxString& path) {
    if (error.Kind() == db::ErrorKind::Interrupted)
        return {};
    return wxString::Format(wxString::FromUTF8("Den äldre databasen %s kan inte läsas."), path) + "\n\n" +
           error.Message();
}

namespace {

// The parts of the run that write the new database.
class Writer {
public:
    Writer(db::Connection& connection, Steps& progress, pf::PhaseTimes& times)
        : m_conn(connection),
          m_progress(progress),
          m_times(times),
          m_sources(connection),
          m_groups(connection) {}

    // Persons with their notices, in id order, the notices merged in alongside, each person with the first
    // and last dates of its notices. False when the person asked to stop.
    bool ConvertPersons(const OlderDatabaseConversion::Data& data, int& converted) {
        const bool logging = LogEnabled();
        RowInsert units(m_conn, "Units", kUnitColumns), noticeRows(m_conn, "Notices", kNoticeColumns);
        const auto& notices = data.notices;
        const size_t total = data.persons.size();
        size_t n = 0;
        PhaseTransaction transaction(m_conn);
        IndexesSetAside indexes(m_conn, {"Units", "Notices"});
        m_times.Mark("convert");
        for (const OlderPerson& person : data.persons) {
            long personSource = 0;
            int count = 0;
            UnitDates dates;
            if (logging)
                Log("k1");
            while (n < notices.size()) {
                const NoticeKey& key = notices[n];
                if (logging)
                    Log(wxString::Format("ord %d %d", key.id, key.order));
                if (key.id > person.id) {
                    if (logging)
                        Log(wxString::Format("breikki %d %d", key.id, person.id));
                    break;
                }
                if (key.id < person.id) {
                    ++n;
                    continue;
                }
                ++count;
                const NoticeTexts texts = TextStore::Texts<kNoticeTexts>(key.at);
                if (texts[kOldType] == "NOTE" && count == 1) {
                    personSource = m_sources.Get(texts[kOldText]);
                    ++n;
                    continue;
                }
                noticeRows.Begin();
                const bool hasSource = BuildNotice(noticeRows, key, texts, dates);
                ++n;
                // A note right after a notice without a source is that notice's source.
                if (n < notices.size() && notices[n].id == key.id && !hasSource) {
                    const NoticeTexts next = TextStore::Texts<kNoticeTexts>(notices[n].at);
                    if (next[kOldType] == "NOTE" && !next[kOldText].empty()) {
                        noticeRows.Int(kNoticeSourceId, m_sources.Get(next[kOldText]));
                        ++n;
                    }
                }
                m_times.Mark("convert");
                noticeRows.Insert();
                m_times.Mark("insert");
                if (n < notices.size() && notices[n].id > person.id) {
                    if (logging)
                        Log(wxString::Format("breikki %d %d", notices[n].id, person.id));
                    break;
                }
            }
            if (logging)
                Log(wxString::Format("Unitno %d \n", person.id));
            units.Begin();
            units.Int(kUnitId, person.id);
            units.Text(kUnitTag, "INDI");
            units.Text(kUnitPrefix, person.prefix);
            units.Text(kUnitSurname, Surname(person.last));
            units.Text(kUnitGivenname, person.first);
            units.Text(kUnitSex, person.male ? "M" : "F");
            if (!person.group.empty())
                units.Int(kUnitGroupId, static_cast<int>(m_groups.Get(person.group)));
            if (personSource > 0)
                units.Int(kUnitSourceId, static_cast<int>(personSource));
            dates.Bind(units);
            m_times.Mark("convert");
            units.Insert();
            m_times.Mark("insert");
            ++converted;
            if (!m_progress.Show(0, static_cast<int>(10 + 50 * converted / total)))
                break;
        }
        // A stop keeps what was converted: the phase ends as a finished one does.
        m_times.Mark("convert");
        noticeRows.Flush();
        units.Flush();
        m_times.Mark("insert");
        indexes.RestoreLarge();
        m_times.Mark("index");
        transaction.Commit();
        m_times.Mark("commit");
        return converted == static_cast<int>(total);
    }

    // The child links, then the marriages, in one transaction with the indexes of Relations set aside: the
    // rows come in the older file's order, and every index took them all over its pages.
    void ConvertRelations(const OlderDatabaseConversion::Data& data) {
        m_persons = &data.persons;
        PhaseTransaction transaction(m_conn);
        IndexesSetAside indexes(m_conn, {"Relations"});
        RowInsert rows(m_conn, "Relations", kRelationColumns);
        ConvertChildLinks(rows, data.relations);
        ConvertMarriages(rows, data);
        rows.Flush();
        indexes.Restore();
        transaction.Commit();
    }

private:
    // The first and last events of a person: a birth before a christening, a death before a burial, and of
    // several dated notices of one kind the first in the person's order (the first written of equal orders).
    // Their tags are compared as the Tag column compares them.
    class UnitDates {
    public:
        void Notice(std::string_view tag, int order, std::string_view date) {
            if (date.empty())
                return;
            for (Found& found : m_found)
                if (TagIs(tag, found.tag) && (!found.date.data() || order < found.order)) {
                    found.order = order;
                    found.date = date;
                }
        }
        void Bind(RowInsert& unit) const {
            const Found& first = m_found[0].date.data() ? m_found[0] : m_found[1];
            const Found& last = m_found[2].date.data() ? m_found[2] : m_found[3];
            if (first.date.data()) {
                unit.Text(kUnitFirstDate, first.date);
                unit.Text(kUnitFirstTag, first.tag);
            }
            if (last.date.data()) {
                unit.Text(kUnitLastDate, last.date);
                unit.Text(kUnitLastTag, last.tag);
            }
        }

    private:
        struct Found {
            std::string_view tag;
            int order = 0;
            std::string_view date;  // no data: none found
        };
        std::array<Found, 4> m_found{{{"BIRT", 0, {}}, {"CHR", 0, {}}, {"DEAT", 0, {}}, {"BURI", 0, {}}}};
    };

    // Each parent link is kept twice: the child's FATH or MOTH row naming the parent and the parent's CHIL
    // row naming the child. Every such pair becomes one CHIL relation.
    void ConvertChildLinks(RowInsert& rows, const std::vector<OlderRelation>& relations) {
        using Kind = OlderRelation::Kind;
        std::unordered_multimap<long long, const OlderRelation*> childRows;
        for (const OlderRelation& r : relations)
            if (r.kind == Kind::Child)
                childRows.emplace(PairKey(r.id, r.relateId), &r);
        for (const OlderRelation& f : relations) {
            if (f.kind != Kind::Father && f.kind != Kind::Mother)
                continue;
            auto [first, last] = childRows.equal_range(PairKey(f.relateId, f.id));
            for (auto it = first; it != last; ++it) {
                const OlderRelation& c = *it->second;
                rows.Begin();
                Names(f.id, c.id);
                rows.Int(kRelationUnitIdA, f.id);
                rows.Int(kRelationUnitIdB, c.id);
                rows.Int(kRelationRowA, f.order);
                rows.Int(kRelationRowB, c.order);
                rows.Text(kRelationTag, c.Get(OlderRelation::kType));
                rows.Insert();
            }
        }
    }

    // A marriage is kept as two MARR rows, one from each spouse; the couple comes once, from the husband's
    // row r and the wife's row s, the wife being the spouse whose sex is no.
    void ConvertMarriages(RowInsert& rows, const OlderDatabaseConversion::Data& data) {
        using Kind = OlderRelation::Kind;
        int marriageRows = 0;
        std::unordered_map<int, int> wives;  // person id -> rows of that id with sex no
        for (const OlderPerson& person : data.persons)
            if (person.sexIsNo)
                ++wives[person.id];
        std::unordered_multimap<long long, const OlderRelation*> marriages;
        for (const OlderRelation& r : data.relations)
            if (r.kind == Kind::Marriage) {
                ++marriageRows;
                marriages.emplace(PairKey(r.id, r.relateId), &r);
            }
        int done = 0;
        for (const OlderRelation& r : data.relations) {
            if (r.kind != Kind::Marriage)
                continue;
            auto [first, last] = marriages.equal_range(PairKey(r.relateId, r.id));
            for (auto it = first; it != last; ++it) {
                const OlderRelation& s = *it->second;
                auto wife = wives.find(s.id);
                if (wife == wives.end())
                    continue;
                for (int k = 0; k < wife->second; ++k) {
                    BuildMarriage(rows, r, s);
                    rows.Insert();
                    ++done;
                    m_progress.Show(0, 70 + 20 * done / marriageRows);
                }
            }
        }
    }

public:
    // Relations naming a person the older file does not have; their number.
    int RemoveOrphans() {
        // Every relation written names converted persons: there is nothing to look for.
        if (!m_namesMissing)
            return 0;
        PhaseTransaction transaction(m_conn);
        const int removed = RemoveOrphanRelations(m_conn);
        transaction.Commit();
        return removed;
    }

private:
    // A relation written between two persons: notes whether the older file lacks one of them.
    void Names(int a, int b) {
        auto has = [this](int id) {
            return std::binary_search(m_persons->begin(), m_persons->end(), id,
                                      [](const auto& x, const auto& y) { return IdOf(x) < IdOf(y); });
        };
        m_namesMissing = m_namesMissing || !has(a) || !has(b);
    }
    static int IdOf(int id) { return id; }
    static int IdOf(const OlderPerson& person) { return person.id; }

    // Binds a notice's columns; true when it has a source of its own.
    bool BuildNotice(RowInsert& row, const NoticeKey& key, const NoticeTexts& t, UnitDates& dates) {
        const std::string_view type = t[kOldType], remark = t[kOldRemark], text = t[kOldText];
        const std::string_view tag = NewTag(type);
        row.Text(kNoticeTag, tag);
        row.Int(kNoticeUnitId, key.id);
        row.Int(kNoticeRow, key.order);
        row.Text(kNoticeCreateDate, m_now.Text());
        row.Text(kNoticeFromDate, t[kOldDate]);
        dates.Notice(tag, key.order, t[kOldDate]);
        // A remark beginning with a blank names the kind of event; any other is its description.
        if (remark.size() > 1 && remark[0] == ' ')
            row.Text(kNoticeType, FirstCharacters(remark.substr(1), 50));
        else if (!remark.empty() && remark != " ")
            row.Text(kNoticeDescription, remark);
        if (type == "ADDR") {
            if (!t[kOldPlace].empty() && AddressFields(t[kOldPlace], m_address))
                for (int k = 0; k < 5; ++k)
                    row.Own(kNoticeAddress + k, m_address[k]);
        } else {
            row.Text(kNoticePlace, t[kOldPlace]);
        }
        if (type == "OCCU" && CharacterCount(text) < 256 && remark.empty()) {
            row.Text(kNoticeDescription, text);
        } else if (type == "PHOT") {
            row.Text(kNoticeMediaTitle, text);
            row.Own(kNoticeMediaFilename, PictureName(key.id, key.order).utf8_string());
        } else {
            row.Text(kNoticeNoteText, text);
        }
        row.Text(kNoticePrefix, t[kOldPrefix]);
        row.Text(kNoticeSurname, Surname(t[kOldLast]));
        row.Text(kNoticeGivenname, t[kOldFirst]);
        if (t[kOldSource].empty())
            return false;
        row.Int(kNoticeSourceId, static_cast<int>(m_sources.Get(t[kOldSource])));
        return true;
    }

    void BuildMarriage(RowInsert& row, const OlderRelation& r, const OlderRelation& s) {
        row.Begin();
        row.Text(kRelationTag, relation_tag::kMarriage);
        Names(r.id, r.relateId);
        row.Int(kRelationUnitIdA, r.id);
        row.Int(kRelationUnitIdB, r.relateId);
        row.Int(kRelationRowA, r.order);
        row.Int(kRelationRowB, s.order);
        using Text = OlderRelation::Text;
        auto first = [&r, &s](Text text) { return r.Get(text).empty() ? s.Get(text) : r.Get(text); };
        row.Text(kRelationBeginFromDate, first(OlderRelation::kDate));
        row.Text(kRelationBeginPlace, first(OlderRelation::kPlace));
        const std::string_view his = r.Get(OlderRelation::kRemark), hers = s.Get(OlderRelation::kRemark);
        auto blankFirst = [](std::string_view remark) { return !remark.empty() && remark[0] == ' '; };
        if (blankFirst(his) || blankFirst(hers)) {
            row.Text(kRelationBeginType, blankFirst(his) ? his.substr(1) : hers.substr(1));
        } else if (his == hers) {
            row.Text(kRelationDescription, his);
        } else {
            m_description.clear();
            if (!his.empty())
                m_description.append("{A}").append(his);
            if (!hers.empty())
                m_description.append("{B}").append(hers);
            m_description.append("{$$}");
            row.Own(kRelationDescription, m_description);
        }
        const std::string_view source = first(OlderRelation::kSource);
        if (!source.empty()) {
            const long id = m_sources.Get(source);
            if (id > 0)
                row.Int(kRelationSourceId, static_cast<int>(id));
        }
    }

    db::Connection& m_conn;
    Steps& m_progress;
    pf::PhaseTimes& m_times;
    SourceIds m_sources;
    GroupIds m_groups;
    // Texts a row makes of its own, made here and copied into the row.
    std::array<std::string, 5> m_address;
    std::string m_description;
    CreateDateNow m_now;
    const std::vector<OlderPerson>* m_persons = nullptr;  // all converted, in id order
    bool m_namesMissing = false;
};

}  // namespace

OlderDatabaseConversion::Result OlderDatabaseConversion::Run() {
    const wxString mediaFolder = DefaultMediaFolderOf(m_strTargetPath);
    const wxString mediaName = wxFileName(mediaFolder).GetFullName();
    Steps steps(m_pProgress);
    steps.Show(IDS_OLDER_START, 0);
    Log(wxString::Format("Converting from %s to %s", m_strSourcePath, m_strTargetPath));
    m_times = pf::PhaseTimes();
    m_readerTimes = pf::PhaseTimes();

    std::unique_ptr<pf::TableFile> source;
    wxString ownerInfo;
    Data data;
    try {
        // The person's stop ends even a read that libmdb or the file's own schema would keep going.
        source = pf::OpenTableFile(m_strSourcePath, [&steps] { return steps.StopRequested(); });
        const std::vector<wxString> sttColumns = source->ColumnNames("STT");
        const int owner = pf::table_detail::FindName(sttColumns, "ownerinfo");
        if (owner >= 0) {
            auto stt = source->Read("STT", {sttColumns[owner]});
            pf::TableRow row;
            if (stt->Next(row))
                ownerInfo = row[0].String();
        }

        steps.Show(IDS_OLDER_PICTURES, 5);
        data.Read(m_strSourcePath, *source, steps, m_times);
        m_readerTimes = data.ReaderTimes();
        if (data.nullPersonIds > 0)
            Log(wxString::Format("%d null lines in Person table", data.nullPersonIds));
        if (data.nullNoticeOrders > 0)
            Log(wxString::Format("%d null order fields in Notice table", data.nullNoticeOrders));
        if (data.nullRelationOrders > 0)
            Log(wxString::Format("%d null order fields in Relations table", data.nullRelationOrders));
    } catch (const db::DbError& e) {
        return RefuseSource(e);
    }

    bool picturesWritten = false;
    try {
        // Without a picture the pass is needed only for the error a file without the picture column gives.
        auto reader = data.pictures || pf::table_detail::FindName(source->ColumnNames("notice"), "photo") < 0
                          ? source->Read("notice", {"id", "order", "type", "photo"})
                          : nullptr;
        pf::TableRow row;
        std::string scratch;
        while (reader && reader->Next(row)) {
            if (!IsSameAsIgnoringCase(TextOf(row[2], scratch), "PHOT"))
                continue;
            if (!picturesWritten) {
                // A folder that is there already, or cannot be made, shows itself in the first picture.
                std::error_code ignored;
                std::filesystem::create_directories(mediaFolder.utf8_string(), ignored);
                picturesWritten = true;
            }
            const wxString path = mediaFolder + "/" + PictureName(IntOf(row[0]), IntOf(row[1]));
            const std::string& bytes = row[3].GetKind() == pf::TableCell::Kind::Bytes ? row[3].Data() : "";
            wxString error;
            if (!pf::WriteFileAtomically(path, bytes, &error)) {
                if (m_nPicturesLost++ == 0)
                    ui::Message(wxString::Format(L"Bildfilen %s kan inte skrivas: %s", path, error),
                                ui::Buttons::Ok, ui::Icon::Error);
            }
        }
    } catch (const db::DbError& e) {
        return RefuseSource(e);
    }
    if (m_nPicturesLost > 0)
        Log(wxString::Format("%d pictures could not be written", m_nPicturesLost));
    source.reset();
    steps.Show(0, -1);
    m_times.Mark("pictures");

    db::Connection conn;
    try {
        conn.Open(m_strDatabasePath);
        if (m_strDatabasePath != m_strTargetPath)
            db::UseForNewFileBuild(conn);
        LimitIdsToReadable(conn);
        db::ColumnValues values;
        if (!ownerInfo.empty())
            values.Set("OwnerInfo", ownerInfo);
        if (picturesWritten)
            values.Set("mediapath", mediaName);
        DatabaseVariables(conn).Update(values);
    } catch (const db::DbError& e) {
        ShowComError(e);
        return Result::Failed;
    }

    steps.Show(IDS_OLDER_PERSONS, 10);
    bool tables = false;
    try {
        tables = conn.TableExists("Units") && conn.TableExists("Notices") && conn.TableExists("Relations");
    } catch (const db::DbError&) {
    }
    if (!tables) {
        ui::Message("(COM)Failed to import");
        return Result::Failed;
    }

    Writer writer(conn, steps, m_times);
    try {
        db::SetPageCacheSetting(conn, -262144);
        m_times.Mark("open");
        // The persons kept after a stop are opened like any others, with the first and last dates that the
        // list and the trees show.
        const bool all = writer.ConvertPersons(data, m_nPersons);
        if (!all || steps.StopRequested())
            return Result::Stopped;
        Log(wxString::Format("%d Units converted", m_nPersons));

        steps.Show(IDS_OLDER_RELATIONS, 60);
        writer.ConvertRelations(data);
        m_times.Mark("relations");

        steps.Show(IDS_OLDER_CLEANUP, 95);
        const int orphans = writer.RemoveOrphans();
        m_times.Mark("clean-up");
        if (orphans > 0)
            ui::Message(wxString::Format(pf::LoadResourceString(IDS_OLDER_ORPHANS), orphans));
    } catch (const db::DbError& e) {
        // A full disk in the middle of a phase: what the file holds is a part of the older database, and
        // a part must not take the place of the target.
        ShowFailureAfterError(wxString::Format(wxString::FromUTF8("Databasen %s kunde inte konverteras: "
                                                                  "ingenting av den sparas i %s."),
                                               m_strSourcePath, m_strTargetPath),
                              e);
        return Result::Failed;
    }
    conn.Close();
    m_times.Mark("close");
    Log("Conversion completed");
    steps.Show(IDS_OLDER_DONE, 100);
    return Result::Completed;
}
