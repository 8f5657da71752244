#include "maintenance/XmlBackup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Utilities.h"
#include "core/JobProgress.h"
#include "core/XmlString.h"
#include "family/Checkouts.h"
#include "family/DatabaseVariables.h"
#include "family/MediaPathSetting.h"
#include "family/NoticeReads.h"
#include "family/NumberedTables.h"
#include "family/PersonSets.h"
#include "family/PlaceConversions.h"
#include "family/RelationReads.h"
#include "family/ReportDescriptions.h"
#include "family/SourceNotes.h"
#include "family/TableIds.h"
#include "family/UnitGroups.h"
#include "family/UnitReads.h"
#include "platform/AtomicFile.h"
#include "platform/BatchQueue.h"
#include "platform/Gzip.h"
#include "platform/db/Statement.h"
#include "platform/text/Utf.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionLock.h"
#include "platform/ui/UserInterface.h"

namespace {

// Thrown out of the row loops when the person cancels: nothing of the document is kept then.
struct Cancelled {};

// A column's text as the document takes it: UTF-8 without a NUL, which would end it. A stored text that is
// so already is passed along as SQLite holds it (valid until the row moves on); any other is converted as the
// program's text would be. The characters XML cannot carry stay in it: the writer gives them a form of their
// own. A stored text that is not empty counts as given even when nothing of it is left to write.
class Utf8Text {
public:
    explicit Utf8Text(std::string_view stored) : m_stored(stored), m_given(!stored.empty()) {}
    Utf8Text(const wxString& text) : m_converted(WithoutNul(Utf8FromText(text))), m_given(!text.empty()) {}

    // Ends at a NUL, as the XML library takes it.
    const char* c_str() const { return m_stored.data() ? m_stored.data() : m_converted.c_str(); }
    bool empty() const { return !m_given; }

private:
    static std::string WithoutNul(std::string utf8) {
        std::erase(utf8, '\0');
        return utf8;
    }

    std::string_view m_stored;  // ends at a NUL; null when converted
    std::string m_converted;
    bool m_given;
};

// Whether stored UTF-8 goes into the document as it is: the bytes Utf8Text's conversion would give.
bool IsXmlReady(std::string_view bytes) {
    bool ascii = true;
    for (const char c : bytes) {
        if (c == '\0')
            return false;
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    return ascii || pf::text::IsWellFormedUtf8(bytes, false);
}

// A record date as "YYYY-MM-DD". Null (or anything that is no date) gives an empty value, which the restore
// stores as null again; formatting it as a date would give a text the restore cannot read.
std::string RecordDate(const db::Value& v) {
    if (v.IsNull())
        return {};
    const wxString text = v.AsString();
    if (text.length() >= 10 && text[4] == '-' && text[7] == '-')
        return text.Left(10).ToStdString();
    const wxDateTime dt = v.AsDateTime();
    return dt.IsValid() ? dt.Format("%Y-%m-%d").ToStdString() : std::string();
}

// The same of a record's stored text: a null column, read as an empty text, gives an empty value too.
std::string RecordDate(const wxString& stored) {
    return RecordDate(db::Value(stored));
}

// A stored record's text as the document takes it: a text whose stored UTF-8 the document can carry goes as
// it is, without a wide text made for it (SQLite's bytes of a text are the program's text); a number, a
// blob or any other text as the program reads it.
Utf8Text Text(const RowText& text) {
    if (const std::optional<std::string_view> bytes = text.StoredUtf8(); bytes && IsXmlReady(*bytes))
        return Utf8Text(*bytes);
    return Utf8Text(text.StoredText());
}

std::string Date(const RowText& text) {
    if (const std::optional<std::string_view> bytes = text.StoredUtf8()) {
        if (bytes->size() >= 10 && (*bytes)[4] == '-' && (*bytes)[7] == '-' &&
            std::all_of(bytes->begin(), bytes->begin() + 10,
                        [](char b) { return static_cast<unsigned char>(b) < 0x80; }) &&
            pf::text::IsWellFormedUtf8(*bytes))
            return std::string(bytes->substr(0, 10));
    }
    return RecordDate(text.Value());
}

// The document's bytes on their way into the temporary file, gzip-compressed when asked, on a thread of their
// own so that the compression runs beside the reading of the rows. Each write is checked and the first
// failure kept (a full disk must not give a truncated backup that is taken for a complete one); deflate's
// output does not depend on how its input is cut, so the file is the same bytes a single thread would write.
class Sink {
public:
    // zlib's own default level: the highest took three to four times as long for about 3% less.
    static constexpr int kLevel = 6;

    Sink(pf::AtomicFile& file, bool compress)
        : m_file(file),
          m_gzip(compress
                     ? std::make_unique<pf::GzipWriter>(
                           [this](const char* data, size_t size) { return m_file.Write(data, size); }, kLevel)
                     : nullptr),
          m_queue(m_times, kMaxQueued, m_gzip ? "deflate and write" : "write", "waiting",
                  [this](std::string& bytes) { WriteNow(bytes); }) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    // Hands the bytes over; `bytes` comes back empty, with room for the next ones.
    void Write(std::string& bytes) { m_queue.Hand(std::exchange(bytes, m_queue.Take())); }

    // Writes what is queued, ends the gzip stream and the thread; false after any failure.
    bool Finish() {
        m_queue.Wait();
        m_queue.Stop();
        if (m_gzip)
            return m_gzip->Finish();
        return !m_failed;
    }
    // The thread's time: compressing and writing, and waiting for the document's bytes.
    const pf::PhaseTimes& Times() const { return m_times; }

private:
    static constexpr size_t kMaxQueued = 8;

    // On the writing thread.
    void WriteNow(std::string& bytes) {
        if (m_gzip)
            m_gzip->Write(bytes.data(), bytes.size());
        else
            m_failed = m_failed || !m_file.Write(bytes.data(), bytes.size());
        bytes.clear();
    }

    pf::AtomicFile& m_file;
    pf::PhaseTimes m_times;
    std::unique_ptr<pf::GzipWriter> m_gzip;
    bool m_failed = false;                // the plain file's writes
    pf::BatchQueue<std::string> m_queue;  // last: its thread ends before the members above go
};

}  // namespace

namespace {

// Which bytes a text and an attribute value escape; the NUL that ends the value stops both. 0xEF begins
// U+FFFE and U+FFFF, and every other character from U+F000 to U+FFFF.
using Escapes = std::array<bool, 256>;
constexpr Escapes MakeEscapes(bool attribute) {
    Escapes escapes{};
    for (const unsigned char c : {'\0', '<', '>', '&', '"', '\r', '\xEF'})
        escapes[c] = true;
    for (unsigned char c = 1; c < 0x20; ++c)
        escapes[c] = c != '\t' && c != '\n' && c != '\r';
    escapes['\r'] = true;
    escapes['\n'] = escapes['\t'] = attribute;
    return escapes;
}
constexpr Escapes kTextEscapes = MakeEscapes(false), kAttributeEscapes = MakeEscapes(true);

// The character XML 1.0 cannot carry that starts at p (a control character other than tab, LF and CR, or
// U+FFFE or U+FFFF), and the bytes it takes; 0 for any other.
char32_t UnwritableAt(const char* p, size_t& length) {
    const auto b = static_cast<unsigned char>(p[0]);
    length = 1;
    if (b >= 1 && b < 0x20 && b != '\t' && b != '\n' && b != '\r')
        return b;
    if (b == 0xEF && static_cast<unsigned char>(p[1]) == 0xBF &&
        (static_cast<unsigned char>(p[2]) == 0xBE || static_cast<unsigned char>(p[2]) == 0xBF)) {
        length = 3;
        return static_cast<unsigned char>(p[2]) == 0xBE ? 0xFFFE : 0xFFFF;
    }
    return 0;
}

bool HasUnwritable(const char* p) {
    size_t length = 0;
    for (; *p; ++p)
        if (UnwritableAt(p, length))
            return true;
    return false;
}

}  // namespace

// The document's markup, written as the XML library's streaming writer wrote it (the backups stay the same
// bytes): a declaration line, no indentation, an element without content closed as "<x/>", an element that
// was given a text (even one with nothing left to write) closed as "<x></x>", and one newline at the end. In
// text "<", ">", "&", '"' and CR are escaped, in an attribute also LF and TAB; every other byte is written
// as it is.
// XML 1.0 has no form for the control characters other than tab, LF and CR, nor for U+FFFE and U+FFFF, not
// even a character reference. In a text each is written as an empty element <char code="7"/>, which a
// restore that does not know it passes over, as it passes over any element it does not read, and so reads
// the text without the character. An attribute cannot hold an element: its value is written without those
// characters, and the row element ends with <value attribute="tag">...</value> (element="date" for an
// attribute of a child element) holding the whole value as a text.
struct XmlBackup::Writer {
    explicit Writer(Sink& to) : sink(to) {}

    // An attribute value that holds characters of the <char/> form, written at the end of its row.
    struct WholeValue {
        std::string element;  // the path below the row element; empty for the row element's own
        const char* attribute;
        std::string text;
    };
    struct Row {
        size_t depth;  // of the row element in `open`
        std::vector<WholeValue> values;
    };

    Sink& sink;
    std::string out;
    std::vector<const char*> open;  // the names of the open elements (literals)
    bool inStartTag = false;        // the innermost element's start tag still takes attributes
    std::vector<Row> rows;          // the open row elements

    // The bytes so far go to the sink once there are enough of them.
    static constexpr size_t kPiece = size_t{1} << 18;

    void StartDocument() { out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }
    void EndDocument() {
        while (!open.empty())
            End();
        out += '\n';
        sink.Write(out);
    }
    void Start(const char* name) {
        CloseStartTag();
        out += '<';
        out += name;
        open.push_back(name);
        inStartTag = true;
    }
    void End() {
        if (inStartTag) {
            out += "/>";
        } else {
            out += "</";
            out += open.back();
            out += '>';
        }
        open.pop_back();
        inStartTag = false;
        if (out.size() >= kPiece)
            sink.Write(out);
    }
    // A row element: one whose attributes may need a <value> child (StartRow/EndRow).
    void StartRow(const char* name) {
        Start(name);
        rows.push_back({open.size() - 1, {}});
    }
    void EndRow() {
        const std::vector<WholeValue> values = std::move(rows.back().values);
        rows.pop_back();
        for (const WholeValue& value : values) {
            Start("value");
            if (!value.element.empty())
                Attr("element", value.element);
            Attr("attribute", value.attribute);
            CloseStartTag();
            Escaped(value.text.c_str(), kTextEscapes, false);
            End();
        }
        End();
    }
    void Attr(const char* name, const char* utf8) {
        out += ' ';
        out += name;
        out += "=\"";
        Escaped(utf8, kAttributeEscapes, true);
        out += '"';
        if (!rows.empty() && HasUnwritable(utf8)) {
            Row& row = rows.back();
            std::string element;
            for (size_t i = row.depth + 1; i < open.size(); ++i)
                element.append(element.empty() ? "" : "/").append(open[i]);
            row.values.push_back({std::move(element), name, utf8});
        }
    }
    void Attr(const char* name, const std::string& utf8) { Attr(name, utf8.c_str()); }
    void Attr(const char* name, const Utf8Text& text) { Attr(name, text.c_str()); }
    // The digits as "%lld" gives them, without the formatting machinery.
    void Id(const char* name, char letter, long long id) {
        char buffer[24] = {letter};
        *std::to_chars(buffer + 1, buffer + sizeof buffer - 1, id).ptr = '\0';
        Attr(name, buffer);
    }
    void Number(const char* name, long long n) {
        char buffer[24];
        *std::to_chars(buffer, buffer + sizeof buffer - 1, n).ptr = '\0';
        Attr(name, buffer);
    }
    void Text(const Utf8Text& text) {
        if (text.empty())
            return;
        CloseStartTag();
        Escaped(text.c_str(), kTextEscapes, false);
    }
    // An element that holds a text (empty content for an empty text).
    void Element(const char* name, const Utf8Text& text) {
        Start(name);
        Text(text);
        End();
    }
    void ElementIfAny(const char* name, const Utf8Text& text) {
        if (!text.empty())
            Element(name, text);
    }

private:
    void CloseStartTag() {
        if (inStartTag)
            out += '>';
        inStartTag = false;
    }
    // Runs without an escaped byte go in whole.
    void Escaped(const char* p, const Escapes& escapes, bool attribute) {
        for (;;) {
            const char* run = p;
            while (!escapes[static_cast<unsigned char>(*p)])
                ++p;
            out.append(run, static_cast<size_t>(p - run));
            size_t length = 0;
            if (const char32_t c = UnwritableAt(p, length)) {
                p += length;
                // An attribute's own value leaves it out; its <value> element holds it.
                if (!attribute) {
                    char code[8];
                    *std::to_chars(code, code + sizeof code - 1, static_cast<unsigned>(c)).ptr = '\0';
                    out.append("<char code=\"").append(code).append("\"/>");
                }
                continue;
            }
            switch (*p++) {
                case '\0':
                    return;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '&':
                    out += "&amp;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                case '\r':
                    out += "&#13;";
                    break;
                case '\n':
                    out += "&#10;";
                    break;
                case '\t':
                    out += "&#9;";
                    break;
                default:  // a character from U+F000 on that XML takes
                    out += p[-1];
                    break;
            }
        }
    }
};

int XmlBackup::SourceNumber(long long sourceId) const {
    const auto it = m_sourceNumbers.find(sourceId);
    return it == m_sourceNumbers.end() ? 0 : it->second;
}

namespace {

// Street, postal code, post office, country and e-mail.
void WriteAddress(XmlBackup::Writer& w, const Utf8Text (&values)[5]) {
    static const char* const names[5] = {"street", "postalcode", "postoffice", "country", "email"};
    bool any = false;
    for (const Utf8Text& v : values)
        any = any || !v.empty();
    if (!any)
        return;
    w.Start("address");
    for (int i = 0; i < 5; ++i)
        w.ElementIfAny(names[i], values[i]);
    w.End();
}

template <class Record>
void WriteName(XmlBackup::Writer& w, const Record& r) {
    w.Start("name");
    w.ElementIfAny("givenname", Text(r.GivenName));
    w.ElementIfAny("prefix", Text(r.Prefix));
    w.ElementIfAny("surname", Text(r.Surname));
    w.ElementIfAny("postfix", Text(r.Postfix));
    w.End();
}

void WriteDate(XmlBackup::Writer& w, const char* element, const Utf8Text& type, const Utf8Text& from,
               const Utf8Text& to) {
    if (type.empty() && from.empty() && to.empty())
        return;
    w.Start(element);
    if (!type.empty())
        w.Attr("type", type);
    w.ElementIfAny("start", from);
    w.ElementIfAny("end", to);
    w.End();
}

void WriteMedia(XmlBackup::Writer& w, const Utf8Text& file, const Utf8Text& title) {
    if (file.empty() && title.empty())
        return;
    w.Start("media");
    w.ElementIfAny("mediafilename", file);
    w.ElementIfAny("mediatitle", title);
    w.End();
}

// A SourceId that names no source is left out rather than written as a number that, once the sources are
// renumbered from 1, would name another source; its SourceText is still kept.
void WriteSourceRef(XmlBackup::Writer& w, const Utf8Text& text, int number) {
    if (number <= 0 && text.empty())
        return;
    w.Start("source");
    if (number > 0)
        w.Id("sourceid", 'S', number);
    w.Text(text);
    w.End();
}

}  // namespace

void XmlBackup::NumberSources() {
    m_sourceNumbers.clear();
    int counter = 1;
    for (long long id : SourceNotes(m_conn).Ids())
        m_sourceNumbers.emplace(id, counter++);
    // Other tools read the numbering of the last backup from the scratch set 0; a database that cannot be
    // written still backs up.
    if (m_conn.IsReadOnly())
        return;
    PersonSets(m_conn).FillNumbered(0, m_sourceNumbers);
}

void XmlBackup::WriteOwner(Writer& w) {
    const std::optional<DatabaseVariables::Owner> owner = DatabaseVariables(m_conn).ReadOwner();
    if (!owner)
        return;
    w.Start("owner");
    w.ElementIfAny("ownername", owner->name);
    w.ElementIfAny("ownerinfo", owner->info);
    WriteAddress(w, {owner->address, owner->postalCode, owner->postOffice, owner->country, owner->email});
    w.ElementIfAny("mediapath", ReadMediaPathSetting(m_conn));
    w.End();
}

namespace {

// One row done: true when the person asked to cancel. The percent runs from the first row to 100.
bool Progress(JobProgress* job, long long count, long long total, const wxString& text) {
    if (!job)
        return false;
    if (job->CancelRequested())
        return true;
    if (count < 2)
        job->SetText(text);
    if (count <= total)
        job->SetPercent(static_cast<int>(count * 100 / total));
    return false;
}

}  // namespace

bool XmlBackup::WriteUnits(Writer& w, JobProgress* job) {
    const long long total = UnitReads(m_conn).Count();
    const wxString text = wxString::FromUTF8("Personer och andra individer");
    w.Start("units");
    RecordCursor<StoredUnit> units = UnitReads(m_conn).Stored();
    // One pass over all notices beside the units instead of a query per unit.
    RecordCursor<StoredNotice> notices = NoticeReads(m_conn).StoredByUnit();
    long long count = 0;
    std::optional<StoredNotice> n;
    std::optional<StoredUnit> u;
    {
        const db::ConnectionLock lock(m_conn);
        n = notices.Next();
        u = units.Next();
    }
    while (u) {
        ++count;
        {
            // A unit's fields and its notices' are read under one hold of the connection.
            const db::ConnectionLock lock(m_conn);
            w.StartRow("unit");
            w.Id("unitid", 'I', u->UnitId);
            w.Attr("tag", Text(u->Tag));
            if (u->CheckoutId > 0)
                w.Id("checkoutid", 'C', u->CheckoutId);
            const Utf8Text privacy = Text(u->Privacy);
            if (!privacy.empty())
                w.Attr("privacy", privacy);
            if (u->GroupId > 0)
                w.Id("groupid", 'G', u->GroupId);
            w.Attr("sex", Text(u->Sex));
            w.Attr("createdate", Date(u->CreateDate));
            WriteName(w, *u);
            WriteSourceRef(w, Text(u->SourceText), SourceNumber(u->SourceId));
            const Utf8Text refn = Text(u->UserREFN);
            if (!refn.empty()) {
                w.Start("userrefn");
                w.Attr("refn", refn);
                w.End();
            }
            w.ElementIfAny("privatetext", Text(u->PrivateText));

            // Notices of units that no longer exist have nowhere to go.
            while (n && n->UnitId < u->UnitId)
                n = notices.Next();
            bool any = false;
            for (; n && n->UnitId == u->UnitId; n = notices.Next()) {
                if (!any)
                    w.Start("notices");
                any = true;
                w.StartRow("notice");
                w.Attr("tag", Text(n->Tag));
                w.Number("row", n->NoticeRow);
                const Utf8Text noticePrivacy = Text(n->Privacy);
                if (!noticePrivacy.empty())
                    w.Attr("privacy", noticePrivacy);
                w.Attr("createdate", Date(n->CreateDate));
                w.ElementIfAny("noticetype", Text(n->NoticeType));
                w.ElementIfAny("description", Text(n->Description));
                WriteDate(w, "date", Text(n->FromDatePrefix), Text(n->FromDate), Text(n->ToDate));
                w.ElementIfAny("place", Text(n->Place));
                WriteAddress(w, {Text(n->Address), Text(n->PostalCode), Text(n->PostOffice), Text(n->Country),
                                 Text(n->Email)});
                w.ElementIfAny("notetext", Text(n->NoteText));
                WriteMedia(w, Text(n->MediaFilename), Text(n->MediaTitle));
                WriteName(w, *n);
                WriteSourceRef(w, Text(n->SourceText), SourceNumber(n->SourceId));
                w.ElementIfAny("privatetext", Text(n->PrivateText));
                w.EndRow();
            }
            if (any)
                w.End();
            w.EndRow();
            u = units.Next();
        }
        if (Progress(job, count, total, text))
            return false;
    }
    w.End();
    m_nUnits = count;
    return true;
}

bool XmlBackup::WriteRelations(Writer& w, JobProgress* job) {
    RelationReads relationReads(m_conn);
    const long long total = relationReads.Count();
    const wxString text = wxString::FromUTF8("Släktskap och andra förhållanden");
    w.Start("relations");
    RecordCursor<StoredRelation> relations = relationReads.Stored();
    long long count = 0;
    std::optional<StoredRelation> r;
    {
        const db::ConnectionLock lock(m_conn);
        r = relations.Next();
    }
    while (r) {
        ++count;
        {
            const db::ConnectionLock lock(m_conn);
            w.StartRow("relation");
            w.Id("unitida", 'I', r->UnitIdA);
            w.Id("unitidb", 'I', r->UnitIdB);
            w.Attr("tag", Text(r->Tag));
            w.Number("rowa", r->RelationRowA);
            w.Number("rowb", r->RelationRowB);
            w.Attr("createdate", Date(r->CreateDate));
            w.ElementIfAny("description", Text(r->Description));
            w.ElementIfAny("begintype", Text(r->BeginType));
            WriteDate(w, "begindate", Text(r->BeginFromDatePrefix), Text(r->BeginFromDate),
                      Text(r->BeginToDate));
            w.ElementIfAny("beginplace", Text(r->BeginPlace));
            w.ElementIfAny("endtype", Text(r->EndType));
            WriteDate(w, "enddate", Text(r->EndFromDatePrefix), Text(r->EndFromDate), Text(r->EndToDate));
            w.ElementIfAny("endplace", Text(r->EndPlace));
            w.ElementIfAny("notetext", Text(r->NoteText));
            WriteSourceRef(w, Text(r->SourceText), SourceNumber(r->SourceId));
            w.ElementIfAny("privatetext", Text(r->PrivateText));
            w.EndRow();
            r = relations.Next();
        }
        if (Progress(job, count, total, text))
            return false;
    }
    w.End();
    m_nRelations = count;
    return true;
}

void XmlBackup::WriteGroups(Writer& w) {
    w.Start("groups");
    for (const GroupRecord& group : UnitGroups(m_conn).AllById()) {
        w.Start("group");
        w.Id("groupid", 'G', group.GroupId);
        w.Attr("createdate", RecordDate(group.CreateDate));
        w.Element("groupname", group.Name);
        w.ElementIfAny("description", group.Description);
        w.End();
    }
    w.End();
}

void XmlBackup::WriteSources(Writer& w) {
    w.Start("sources");
    for (const SourceRecord& source : SourceNotes(m_conn).All()) {
        const int number = SourceNumber(source.SourceId);
        // A source added since the numbering has no number: leave it out rather than collide.
        if (number <= 0)
            continue;
        w.Start("source-data");
        w.Id("sourceid", 'S', number);
        w.Attr("createdate", RecordDate(source.CreateDate));
        w.Element("notetext", source.SourceNote);
        w.End();
    }
    w.End();
}

void XmlBackup::WriteConversions(Writer& w) {
    w.Start("conversions");
    for (const PlaceRuleRecord& r : ReadPlaceRules(m_conn)) {
        const Utf8Text rule = r.Rule, from = r.FromText;
        if (rule.empty() && from.empty())
            continue;
        w.StartRow("conversion");
        w.Attr("rule", rule);
        w.Element("fromtext", from);
        w.Start("totext");
        w.Attr("language", Utf8Text(r.Language));
        w.Text(r.ToText);
        w.End();
        w.EndRow();
    }
    w.End();
}

void XmlBackup::WriteCheckouts(Writer& w) {
    w.Start("checkouts");
    for (const CheckoutRecord& c : ReadCheckouts(m_conn)) {
        w.Start("checkout");
        w.Id("checkoutid", 'C', c.CheckoutId);
        w.Attr("checkoutdate", RecordDate(c.CheckoutDate));
        w.Text(c.CheckoutBy);
        w.End();
    }
    w.End();
}

void XmlBackup::WriteReports(Writer& w) {
    w.Start("reports");
    for (const ReportRecord& r : ReportDescriptions(m_conn).Records()) {
        w.Start("report");
        w.Id("reportid", 'R', r.ReportId);
        w.Number("firsttablenumber", r.FirstTableNumber);
        w.Number("lasttablenumber", r.LastTableNumber);
        w.Id("subjectid", 'I', r.SubjectId);
        w.Attr("createdate", RecordDate(r.CreateDate));
        w.ElementIfAny("description", r.Description);
        w.ElementIfAny("notetext", r.NoteText);
        WriteMedia(w, r.MediaFilename, r.MediaTitle);
        w.End();
    }
    w.End();
}

void XmlBackup::WriteViews(Writer& w) {
    w.Start("views");
    PersonSets sets(m_conn);
    for (const ViewRecord& v : sets.Records()) {
        w.StartRow("view");
        w.Id("viewid", 'V', v.ViewId);
        w.Attr("author", Utf8Text(v.Author));
        w.Attr("createdate", RecordDate(v.CreateDate));
        w.ElementIfAny("description", v.Description);
        const std::vector<long long> members = sets.MemberIds(v.ViewId);
        if (!members.empty()) {
            w.Start("viewunits");
            for (const long long id : members) {
                w.Start("ref");
                w.Id("unitid", 'U', id);
                w.End();
            }
            w.End();
        }
        w.EndRow();
    }
    w.End();
}

// After the sections an older restore knows: it passes over an element it does not read, so the file stays
// readable by it, and a backup without the element is read as before.
void XmlBackup::WriteCounters(Writer& w) {
    w.Start("counters");
    for (const family::IdCounter& counter : family::ReadIdCounters(m_conn)) {
        w.Start("counter");
        w.Attr("table", Utf8Text(counter.table));
        w.Number("value", counter.value);
        w.End();
    }
    w.End();
}

// The numbered descendant tables, which live in the family work tables that a restored database builds
// anew: the restore gives each number back to the family with the same parents and marriage orders. Written
// after the counters, where an older restore passes it over as it passes them; an empty section says that
// nothing was numbered, a missing one that the backup's program did not carry the numbering.
void XmlBackup::WriteNumbering(Writer& w) {
    const TableNumbering numbering = NumberedTables(m_conn).ReadNumbering();
    w.Start("numbering");
    if (numbering.withAdoptions)
        w.Attr("adoptions", "1");
    const auto family = [&w](const NumberedFamily& f) {
        if (f.fatherId)
            w.Id("fatherid", 'I', *f.fatherId);
        if (f.motherId)
            w.Id("motherid", 'I', *f.motherId);
        if (f.husbandRow)
            w.Number("husbandrow", *f.husbandRow);
        if (f.wifeRow)
            w.Number("wiferow", *f.wifeRow);
    };
    for (const NumberedTable& table : numbering.tables) {
        w.Start("table");
        family(table);
        w.Number("tablenumber", table.tableNumber);
        if (table.generation)
            w.Number("generation", *table.generation);
        if (table.subjectId)
            w.Id("subjectid", 'I', *table.subjectId);
        w.End();
    }
    for (const NumberedChild& child : numbering.children) {
        w.Start("child");
        family(child);
        if (child.childId)
            w.Id("childid", 'I', *child.childId);
        w.Number("tablenumber", child.tableNumber);
        w.End();
    }
    w.End();
}

XmlBackup::Outcome XmlBackup::Backup(const wxString& path, bool compress, JobProgress* job) {
    m_dbError.reset();
    m_writeError.clear();
    m_nUnits = m_nRelations = m_nPictures = 0;
    m_times = pf::PhaseTimes();
    m_writeTimes = pf::PhaseTimes();
    pf::AtomicFile file(path);
    if (!file.Open()) {
        m_writeError = file.ErrorText();
        return Outcome::WriteError;
    }
    Outcome outcome = Outcome::Written;
    Sink sink(file, compress);
    Writer w(sink);
    try {
        NumberSources();
        m_times.Mark("sources numbered");
        w.StartDocument();
        w.Start("pelloran");
        WriteOwner(w);
        if (job)
            job->SetCancelEnabled(true);
        bool go = WriteUnits(w, job) && WriteRelations(w, job);
        if (job) {
            job->SetText(wxString::FromUTF8("Övriga uppgifter. Vänta ännu litet"));
            job->SetCancelEnabled(false);
        }
        if (!go)
            throw Cancelled();
        WriteGroups(w);
        WriteSources(w);
        WriteConversions(w);
        WriteCheckouts(w);
        WriteReports(w);
        WriteViews(w);
        WriteCounters(w);
        WriteNumbering(w);
        w.EndDocument();
        m_nPictures = DatabaseVariables(m_conn).CountPictureNames();
    } catch (const db::DbError& e) {
        m_dbError = e;
        outcome = Outcome::DatabaseError;
    } catch (const Cancelled&) {
        outcome = Outcome::Cancelled;
    }
    m_times.Mark("rows and XML");
    if (outcome != Outcome::Written)
        return outcome;  // the temporary file goes with `file`
    const bool finished = sink.Finish();
    m_writeTimes = sink.Times();
    m_times.Mark(compress ? "deflate and write left" : "write left");
    const bool committed = finished && file.Commit();
    m_times.Mark("sync and rename");
    if (!committed) {
        m_writeError = !file.ErrorText().empty() ? file.ErrorText() : wxString("NULL");
        return Outcome::WriteError;
    }
    return outcome;
}

wxString PictureCountText(long long pictures) {
    return pictures == 1 ? wxString("en bildfil") : wxString::Format("%lld bildfiler", pictures);
}

void XmlBackup::ShowOutcome(Outcome outcome, const wxString& path, const wxString& pictureFolder) const {
    switch (outcome) {
        case Outcome::Written: {
            wxString text =
                wxString::Format(wxString::FromUTF8("Säkerhetskopian %s skrevs: %lld personer och "
                                                    "andra enheter, %lld släktskap."),
                                 path, m_nUnits, m_nRelations);
            // The backup holds the pictures' names and the folder's, not the pictures: without the folder
            // a restore elsewhere finds none.
            if (m_nPictures > 0)
                text +=
                    "\n" + wxString::Format(wxString::FromUTF8("Den nämner %s men innehåller %s inte: "
                                                               "kopiera bildmappen%s med den. "
                                                               "Återtagningen säger var bilderna söks."),
                                            PictureCountText(m_nPictures), m_nPictures == 1 ? "den" : "dem",
                                            pictureFolder.empty() ? wxString() : " " + pictureFolder);
            ui::Message(text, ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
        case Outcome::Cancelled:
            return;
        case Outcome::DatabaseError:
            if (m_dbError)
                ShowComError(*m_dbError);
            ui::Message(
                wxString::Format(wxString::FromUTF8("Säkerhetskopian blev ofullständig och sparades inte: "
                                                    "ett databasfel avbröt den.\n%s"),
                                 path),
                ui::Buttons::Ok, ui::Icon::Error);
            return;
        case Outcome::WriteError:
            ui::Message(wxString::Format("I/O error %s : %s", m_writeError, path), ui::Buttons::Ok,
                        ui::Icon::None);
            return;
    }
}

void XmlBackupRun::Run(JobProgress& progress) {
    m_outcome = m_backup.Backup(m_strPath, m_bCompress, &progress);
}
