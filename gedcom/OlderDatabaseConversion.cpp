#include "gedcom/OlderDatabaseConversion.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <wx/filename.h>

#include "core/Log.h"
#include "core/PathArray.h"
#include "core/Utilities.h"
#include "database/MediaFolder.h"
#include "family/DatabaseVariables.h"
#include "family/ImportWrites.h"
#include "gedcom/ImportShared.h"
#include "platform/AtomicFile.h"
#include "platform/StringTable.h"
#include "platform/TableFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/ui/UserInterface.h"

namespace {

int IntOf(const pf::TableCell& cell) {
    return static_cast<int>(std::clamp<long long>(cell.Int(), INT_MIN, INT_MAX));
}

std::string Utf8Of(const pf::TableCell& cell) {
    return cell.GetKind() == pf::TableCell::Kind::Text ? cell.Data() : cell.String().utf8_string();
}

wxString FromUtf8(const std::string& text) {
    return wxString::FromUTF8(text.data(), text.size());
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

struct NoticeKey {
    int id = 0;
    int order = 0;
    bool nullId = false;
    size_t at = 0;  // where its texts begin in the store
};

// A relation row's person and the person it names, as one key.
long long PairKey(int a, int b) {
    return static_cast<long long>(a) << 32 | static_cast<uint32_t>(b);
}

struct OlderRelation {
    int id = 0;
    int relateId = 0;
    int order = 0;
    std::string type, date, remark, place, source;
};

// Source ids for the whole run. FindOrAddSource finds a short one-line note again whatever its case and
// stores every other note anew; a note found once is remembered here, so each later citation costs a
// lookup in memory and gets the id the table lookup would have given.
class SourceIds {
public:
    explicit SourceIds(db::Connection& connection) : m_conn(connection) {}
    long Get(const wxString& note) {
        const bool findable = !note.empty() && GetFirstLine(note) == note && note.Find('\'') == wxNOT_FOUND;
        if (!findable)
            return FindOrAddSource(m_conn, note);
        const wxString key = note.Lower();
        if (auto it = m_known.find(key); it != m_known.end())
            return it->second;
        const long id = FindOrAddSource(m_conn, note);
        if (id > 0)
            m_known.emplace(key, id);
        return id;
    }

private:
    db::Connection& m_conn;
    std::unordered_map<wxString, long> m_known;
};

class GroupIds {
public:
    explicit GroupIds(db::Connection& connection) : m_conn(connection) {}
    long Get(const wxString& name) {
        if (auto it = m_known.find(name); it != m_known.end())
            return it->second;
        const long id = FindOrAddGroup(m_conn, name);
        if (id > 0)
            m_known.emplace(name, id);
        return id;
    }

private:
    db::Connection& m_conn;
    std::unordered_map<wxString, long> m_known;
};

// Column names, made once: a name given as a literal would be converted anew for every row.
const wxString kTag = "Tag", kUnitId = "UnitId", kNoticeRow = "NoticeRow", kFromDate = "FromDate",
               kNoticeType = "NoticeType", kDescription = "Description", kAddress = "Address",
               kPostalCode = "postalcode", kPostOffice = "PostOffice", kCountry = "Country", kEmail = "Email",
               kPlace = "Place", kMediaTitle = "MediaTitle", kMediaFilename = "MediaFilename",
               kNoteText = "NoteText", kPrefix = "Prefix", kSurname = "Surname", kGivenname = "Givenname",
               kSourceId = "SourceId", kSex = "Sex", kGroupId = "GroupId", kUnitIdA = "UnitIdA",
               kUnitIdB = "UnitIdB", kRelationRowA = "RelationRowA", kRelationRowB = "RelationRowB",
               kBeginFromDate = "BeginFromDate", kBeginPlace = "BeginPlace", kBeginType = "BeginType";

void AddIfAny(CPathArray& row, const wxString& column, const wxString& value) {
    if (!value.empty())
        row.AddString(column, value);
}

// The older program kept an address as the lines of one text. Up to six lines are split into the address
// columns; a longer address stays whole in Address.
void AddAddressFields(CPathArray& row, const wxString& place) {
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
    int fields = 1;
    if (count <= 6)
        fields = SplitAddressLines(lines, address, postalCode, postOffice, country, web);
    else
        address = place;
    if (fields <= 0)
        return;
    AddIfAny(row, kAddress, address);
    AddIfAny(row, kPostalCode, postalCode);
    AddIfAny(row, kPostOffice, postOffice);
    AddIfAny(row, kCountry, country);
    AddIfAny(row, kEmail, web);
}

wxString NewTag(const wxString& type) {
    if (type == L"NOTE")
        return L"SOUR";
    if (type == L"TEXT")
        return L"NOTE";
    if (type == L"ALIV")
        return L"EVEN";
    if (type == L"ADDR")
        return L"RESI";
    return type;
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

private:
    db::Connection& m_conn;
    std::vector<wxString> m_statements;
};

wxString PictureName(int id, int order) {
    return wxString::Format("Person %d Row %d.gif", id, order);
}

}  // namespace

// Everything read from the older file before the new database is touched.
struct OlderDatabaseConversion::Data {
    std::vector<OlderPerson> persons;
    std::vector<NoticeKey> notices;
    std::string noticeTexts;
    std::vector<OlderRelation> relations;
    int nullPersonIds = 0, nullNoticeOrders = 0, nullRelationOrders = 0;

    void Read(pf::TableFile& file) {
        ReadPersons(file);
        ReadNotices(file);
        ReadRelations(file);
    }

    std::array<wxString, kNoticeTexts> Texts(const NoticeKey& key) const {
        std::array<wxString, kNoticeTexts> texts;
        size_t at = key.at;
        for (wxString& text : texts) {
            uint32_t length;
            std::memcpy(&length, noticeTexts.data() + at, sizeof length);
            at += sizeof length;
            text = wxString::FromUTF8(noticeTexts.data() + at, length);
            at += length;
        }
        return texts;
    }

private:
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
            person.prefix = Utf8Of(row[1]);
            person.last = Utf8Of(row[2]);
            person.first = Utf8Of(row[3]);
            person.male = row[4].Int() != 0;
            person.sexIsNo = !row[4].IsNull() && row[4].Int() == 0;
            person.group = Utf8Of(row[5]);
            persons.push_back(std::move(person));
        }
        std::stable_sort(persons.begin(), persons.end(),
                         [](const OlderPerson& a, const OlderPerson& b) { return a.id < b.id; });
    }

    void ReadNotices(pf::TableFile& file) {
        auto reader = file.Read("notice", {"id", "order", "type", "date", "remark", "place", "text", "prefix",
                                           "last", "first", "source"});
        pf::TableRow row;
        while (reader->Next(row)) {
            NoticeKey key;
            key.nullId = row[0].IsNull();
            key.id = IntOf(row[0]);
            if (row[1].IsNull())
                ++nullNoticeOrders;
            key.order = IntOf(row[1]);
            key.at = noticeTexts.size();
            for (size_t k = 2; k < 2 + kNoticeTexts; ++k) {
                const std::string text = Utf8Of(row[k]);
                const uint32_t length = static_cast<uint32_t>(text.size());
                noticeTexts.append(reinterpret_cast<const char*>(&length), sizeof length);
                noticeTexts += text;
            }
            notices.push_back(key);
        }
        // "order by id, order": a missing id sorts first, as in the older engine.
        std::stable_sort(notices.begin(), notices.end(), [](const NoticeKey& a, const NoticeKey& b) {
            if (a.nullId != b.nullId)
                return a.nullId;
            if (a.id != b.id)
                return a.id < b.id;
            return a.order < b.order;
        });
    }

    void ReadRelations(pf::TableFile& file) {
        auto reader =
            file.Read("relations", {"id", "relateid", "type", "order", "date", "remark", "place", "source"});
        pf::TableRow row;
        while (reader->Next(row)) {
            OlderRelation relation;
            relation.id = IntOf(row[0]);
            relation.relateId = IntOf(row[1]);
            relation.type = Utf8Of(row[2]);
            if (row[3].IsNull())
                ++nullRelationOrders;
            relation.order = IntOf(row[3]);
            relation.date = Utf8Of(row[4]);
            relation.remark = Utf8Of(row[5]);
            relation.place = Utf8Of(row[6]);
            relation.source = Utf8Of(row[7]);
            relations.push_back(std::move(relation));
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

// The parts of the run that write the new database.
class Writer {
public:
    Writer(db::Connection& connection, Steps& progress, pf::PhaseTimes& times)
        : m_conn(connection),
          m_progress(progress),
          m_times(times),
          m_sources(connection),
          m_groups(connection) {}

    // Persons with their notices, in id order, the notices merged in alongside. False when the person asked
    // to stop.
    bool ConvertPersons(const OlderDatabaseConversion::Data& data, int& converted) {
        const bool logging = LogEnabled();
        ColumnListInserter units(m_conn, "Units"), noticeRows(m_conn, "Notices");
        CPathArray unit, notice;
        const auto& notices = data.notices;
        const size_t total = data.persons.size();
        size_t n = 0;
        PhaseTransaction transaction(m_conn);
        IndexesSetAside indexes(m_conn, {"Units", "Notices"});
        m_times.Mark("convert");
        for (const OlderPerson& person : data.persons) {
            long personSource = 0;
            int count = 0;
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
                const auto texts = data.Texts(key);
                if (texts[kOldType] == L"NOTE" && count == 1) {
                    personSource = m_sources.Get(texts[kOldText]);
                    ++n;
                    continue;
                }
                BuildNotice(notice, key, texts);
                ++n;
                // A note right after a notice without a source is that notice's source.
                if (n < notices.size() && notices[n].id == key.id && !notice.HasField(kSourceId)) {
                    const auto next = data.Texts(notices[n]);
                    if (next[kOldType] == L"NOTE" && !next[kOldText].empty()) {
                        notice.AddInt(kSourceId, m_sources.Get(next[kOldText]));
                        ++n;
                    }
                }
                m_times.Mark("convert");
                noticeRows.Add(notice);
                m_times.Mark("insert");
                if (n < notices.size() && notices[n].id > person.id) {
                    if (logging)
                        Log(wxString::Format("breikki %d %d", notices[n].id, person.id));
                    break;
                }
            }
            if (logging)
                Log(wxString::Format("Unitno %d \n", person.id));
            unit.Clear();
            unit.AddInt(kUnitId, person.id);
            unit.AddString(kTag, L"INDI");
            AddIfAny(unit, kPrefix, FromUtf8(person.prefix));
            AddIfAny(unit, kSurname, FromUtf8(person.last));
            AddIfAny(unit, kGivenname, FromUtf8(person.first));
            unit.AddString(kSex, person.male ? L"M" : L"F");
            if (!person.group.empty())
                unit.AddInt(kGroupId, static_cast<int>(m_groups.Get(FromUtf8(person.group))));
            if (personSource > 0)
                unit.AddInt(kSourceId, static_cast<int>(personSource));
            m_times.Mark("convert");
            units.Add(unit);
            m_times.Mark("insert");
            ++converted;
            if (!m_progress.Show(0, static_cast<int>(10 + 50 * converted / total)))
                break;
        }
        // A stop keeps what was converted: the phase ends as a finished one does.
        m_times.Mark("convert");
        indexes.Restore();
        m_times.Mark("index");
        transaction.Commit();
        m_times.Mark("commit");
        return converted == static_cast<int>(total);
    }

    // The first and last events of each person; of several dated notices of one kind, the first in the
    // person's order.
    void FillDates() {
        PhaseTransaction transaction(m_conn);
        FillOlderUnitDates(m_conn);
        transaction.Commit();
    }

    // The child links, then the marriages, in one transaction with the indexes of Relations set aside: the
    // rows come in the older file's order, and every index took them all over its pages.
    void ConvertRelations(const OlderDatabaseConversion::Data& data) {
        PhaseTransaction transaction(m_conn);
        IndexesSetAside indexes(m_conn, {"Relations"});
        ConvertChildLinks(data.relations);
        ConvertMarriages(data);
        indexes.Restore();
        transaction.Commit();
    }

private:
    // Each parent link is kept twice: the child's FATH or MOTH row naming the parent and the parent's CHIL
    // row naming the child. Every such pair becomes one CHIL relation.
    void ConvertChildLinks(const std::vector<OlderRelation>& relations) {
        std::unordered_multimap<long long, const OlderRelation*> childRows;
        for (const OlderRelation& r : relations)
            if (FromUtf8(r.type).IsSameAs("CHIL", false))
                childRows.emplace(PairKey(r.id, r.relateId), &r);
        ColumnListInserter rows(m_conn, "Relations");
        CPathArray row;
        for (const OlderRelation& f : relations) {
            const wxString type = FromUtf8(f.type);
            if (!type.IsSameAs("FATH", false) && !type.IsSameAs("MOTH", false))
                continue;
            auto [first, last] = childRows.equal_range(PairKey(f.relateId, f.id));
            for (auto it = first; it != last; ++it) {
                const OlderRelation& c = *it->second;
                row.Clear();
                row.AddInt(kUnitIdA, f.id);
                row.AddInt(kUnitIdB, c.id);
                row.AddInt(kRelationRowA, f.order);
                row.AddInt(kRelationRowB, c.order);
                row.AddString(kTag, FromUtf8(c.type));
                rows.Add(row);
            }
        }
    }

    // A marriage is kept as two MARR rows, one from each spouse; the couple comes once, from the husband's
    // row r and the wife's row s, the wife being the spouse whose sex is no.
    void ConvertMarriages(const OlderDatabaseConversion::Data& data) {
        int marriageRows = 0;
        std::unordered_map<int, int> wives;  // person id -> rows of that id with sex no
        for (const OlderPerson& person : data.persons)
            if (person.sexIsNo)
                ++wives[person.id];
        std::unordered_multimap<long long, const OlderRelation*> marriages;
        for (const OlderRelation& r : data.relations)
            if (FromUtf8(r.type).IsSameAs("MARR", false)) {
                ++marriageRows;
                marriages.emplace(PairKey(r.id, r.relateId), &r);
            }
        ColumnListInserter rows(m_conn, "Relations");
        CPathArray row;
        int done = 0;
        for (const OlderRelation& r : data.relations) {
            if (!FromUtf8(r.type).IsSameAs("MARR", false))
                continue;
            auto [first, last] = marriages.equal_range(PairKey(r.relateId, r.id));
            for (auto it = first; it != last; ++it) {
                const OlderRelation& s = *it->second;
                auto wife = wives.find(s.id);
                if (wife == wives.end())
                    continue;
                for (int k = 0; k < wife->second; ++k) {
                    BuildMarriage(row, r, s);
                    rows.Add(row);
                    ++done;
                    m_progress.Show(0, 70 + 20 * done / marriageRows);
                }
            }
        }
    }

public:
    // Relations naming a person the older file does not have; their number.
    int RemoveOrphans() {
        PhaseTransaction transaction(m_conn);
        const int removed = RemoveOrphanRelations(m_conn);
        transaction.Commit();
        return removed;
    }

private:
    void BuildNotice(CPathArray& row, const NoticeKey& key, const std::array<wxString, kNoticeTexts>& t) {
        const wxString& type = t[kOldType];
        const wxString& remark = t[kOldRemark];
        const wxString& text = t[kOldText];
        row.Clear();
        AddIfAny(row, kTag, NewTag(type));
        row.AddInt(kUnitId, key.id);
        row.AddInt(kNoticeRow, key.order);
        AddIfAny(row, kFromDate, t[kOldDate]);
        // A remark beginning with a blank names the kind of event; any other is its description.
        if (remark.length() > 1 && remark[0] == ' ')
            row.AddString(kNoticeType, remark.Mid(1, 50));
        else if (!remark.empty() && remark != L" ")
            row.AddString(kDescription, remark);
        if (type == L"ADDR") {
            if (!t[kOldPlace].empty())
                AddAddressFields(row, t[kOldPlace]);
        } else {
            AddIfAny(row, kPlace, t[kOldPlace]);
        }
        if (type == L"OCCU" && text.length() < 256 && remark.empty()) {
            AddIfAny(row, kDescription, text);
        } else if (type == L"PHOT") {
            AddIfAny(row, kMediaTitle, text);
            row.AddString(kMediaFilename, PictureName(key.id, key.order));
        } else {
            AddIfAny(row, kNoteText, text);
        }
        AddIfAny(row, kPrefix, t[kOldPrefix]);
        AddIfAny(row, kSurname, t[kOldLast]);
        AddIfAny(row, kGivenname, t[kOldFirst]);
        if (!t[kOldSource].empty())
            row.AddInt(kSourceId, static_cast<int>(m_sources.Get(t[kOldSource])));
    }

    void BuildMarriage(CPathArray& row, const OlderRelation& r, const OlderRelation& s) {
        row.Clear();
        row.AddString(kTag, L"MARR");
        row.AddInt(kUnitIdA, r.id);
        row.AddInt(kUnitIdB, r.relateId);
        row.AddInt(kRelationRowA, r.order);
        row.AddInt(kRelationRowB, s.order);
        AddIfAny(row, kBeginFromDate, FromUtf8(r.date.empty() ? s.date : r.date));
        AddIfAny(row, kBeginPlace, FromUtf8(r.place.empty() ? s.place : r.place));
        const wxString his = FromUtf8(r.remark), hers = FromUtf8(s.remark);
        if (his.StartsWith(" ") || hers.StartsWith(" ")) {
            AddIfAny(row, kBeginType, his.StartsWith(" ") ? his.Mid(1) : hers.Mid(1));
        } else if (his == hers) {
            AddIfAny(row, kDescription, his);
        } else if (!his.empty() && !hers.empty()) {
            row.AddString(kDescription, "{A}" + his + "{B}" + hers + "{$$}");
        } else if (!his.empty()) {
            row.AddString(kDescription, "{A}" + his + "{$$}");
        } else {
            row.AddString(kDescription, "{B}" + hers + "{$$}");
        }
        const std::string& source = r.source.empty() ? s.source : r.source;
        if (!source.empty()) {
            const long id = m_sources.Get(FromUtf8(source));
            if (id > 0)
                row.AddInt(kSourceId, static_cast<int>(id));
        }
    }

    db::Connection& m_conn;
    Steps& m_progress;
    pf::PhaseTimes& m_times;
    SourceIds m_sources;
    GroupIds m_groups;
};

}  // namespace

OlderDatabaseConversion::Result OlderDatabaseConversion::Run() {
    const wxString mediaFolder = DefaultMediaFolderOf(m_strTargetPath);
    const wxString mediaName = wxFileName(mediaFolder).GetFullName();
    Steps steps(m_pProgress);
    steps.Show(IDS_OLDER_START, 0);
    Log(wxString::Format("Converting from %s to %s", m_strSourcePath, m_strTargetPath));
    m_times = pf::PhaseTimes();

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
        data.Read(*source);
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
        auto reader = source->Read("notice", {"id", "order", "type", "photo"});
        pf::TableRow row;
        while (reader->Next(row)) {
            if (!row[2].String().IsSameAs("PHOT", false))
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
    m_times.Mark("read older file");

    db::Connection conn;
    try {
        conn.Open(m_strDatabasePath);
        if (m_strDatabasePath != m_strTargetPath)
            db::UseForNewFileBuild(conn);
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
        const bool all = writer.ConvertPersons(data, m_nPersons);
        // The persons kept after a stop are opened like any others: the list and the trees show their
        // first and last dates, which are computed from their notices.
        writer.FillDates();
        m_times.Mark("unit dates");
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
