#include "gedcom/GedcomImporter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <wx/datetime.h>

#include "core/DatabaseCommands.h"
#include "core/Utilities.h"
#include "gedcom/GedcomDate.h"
#include "family/DatabaseVariables.h"
#include "family/GedcomImportWrites.h"
#include "family/ImportWrites.h"
#include "gedcom/ImportShared.h"
#include "platform/db/Engine.h"
#include "platform/db/Recordset.h"
#include "platform/ui/UserInterface.h"

namespace {

// Every line's tag passes here: compared as views, which know their lengths, instead of C strings.
bool IsOneOf(const wxString& word, std::initializer_list<std::wstring_view> words) {
    const std::wstring_view view(word.wc_str(), word.length());
    for (const std::wstring_view w : words)
        if (view == w)
            return true;
    return false;
}

bool IsNoticeTag(const wxString& tag) {
    return tag.StartsWith(L"_") ||
           IsOneOf(tag, {L"BIRT", L"CHR",  L"DEAT", L"BURI", L"CREM", L"BAPM", L"BARM", L"BASM", L"BLES",
                         L"CHRA", L"CONF", L"FCOM", L"ORDN", L"NATU", L"EMIG", L"IMMI", L"CENS", L"PROB",
                         L"WILL", L"GRAD", L"RETI", L"EVEN", L"RESI", L"CAST", L"DSCR", L"EDUC", L"NATI",
                         L"NCHI", L"NMR",  L"OCCU", L"PROP", L"RELI", L"SSN",  L"TITL", L"ADOP", L"OBJE"});
}

wxString TrimEnd(const wxString& s) {
    size_t n = s.length();
    while (n > 0 && wxIsspace(s[n - 1]))
        --n;
    return s.Left(n);
}

// The parent of a "3 ADOP" line in the words the family handler compares: GEDCOM writes HUSB, WIFE or BOTH;
// files of our own older export wrote FATH and MOTH, which would otherwise end up as a relation text on
// both parents.
wxString AdoptingParent(const wxString& value) {
    static const std::pair<const wchar_t*, const wchar_t*> kWords[] = {
        {L"HUSB", L"HUSB"}, {L"WIFE", L"WIFE"}, {L"BOTH", L"BOTH"}, {L"FATH", L"HUSB"}, {L"MOTH", L"WIFE"}};
    for (const auto& [word, parent] : kWords)
        if (value.IsSameAs(word, false))
            return parent;
    return value;
}

// The file name of a picture path written on either system.
wxString MediaFileName(const wxString& value) {
    int slash = value.Find('\\', true);
    if (slash == wxNOT_FOUND)
        slash = value.Find('/', true);
    return slash == wxNOT_FOUND ? value : value.Mid(slash + 1);
}

}  // namespace

GedcomImporter::GedcomImporter(db::Connection& connection, const wxString& gedcomPath,
                               const wxString& logPath)
    : m_conn(connection), m_strSourcePath(gedcomPath), m_strLogPath(logPath) {}

GedcomImporter::~GedcomImporter() {
    if (m_conn.InTransaction())
        m_conn.Rollback();
}

int GedcomImporter::GetTableSize(int count) {
    long long b = std::max<long long>(static_cast<long long>(count) * 5 / 2, 50097);
    if (b % 2 == 0)
        --b;
    long long j = 1;
    while (j * j < b)
        ++j;
    for (long long k = 3; k < j;) {
        if (b % k == 0) {
            b -= 2;
            k = 3;
        } else {
            k += 2;
        }
    }
    return static_cast<int>(b);
}

namespace {

size_t LengthWithoutControlChars(const wxString& line) {
    const wchar_t* chars = line.wc_str();
    size_t n = line.length();
    while (n > 0 && chars[n - 1] >= 1 && chars[n - 1] <= 31)
        --n;
    return n;
}

void TrimControlCharsInPlace(wxString& line) {
    const size_t n = LengthWithoutControlChars(line);
    if (n < line.length())
        line.Truncate(n);
}

}  // namespace

wxString GedcomImporter::TrimControlChars(const wxString& line) {
    return line.Left(LengthWithoutControlChars(line));
}

wxString GedcomImporter::ReadWholeLine() {
    wxString line = m_reader.ReadLine();
    ++m_nLineNumber;
    // The reader hands over very long lines in pieces; a record must not end inside one. No GEDCOM value
    // comes near the cap: beyond it a hostile line is read through but not kept.
    constexpr size_t kMaxLineChars = 16 * ZZTextIO::kMaxLineBytes;
    bool cut = false;
    while (m_reader.WasLineCut()) {
        if (StopRequested()) {
            m_bStopped = true;
            while (m_reader.WasLineCut())
                m_reader.ReadLine();
            break;
        }
        wxString piece = m_reader.ReadLine();
        if (line.length() < kMaxLineChars)
            line += piece;
        else
            cut = true;
    }
    // The second pass writes the log; the first reads the same lines.
    if (cut)
        LogLine(wxString::Format(L"Rad %d: raden är längre än %zu tecken; resten av den har inte lästs.",
                                 m_nLineNumber, line.length()));
    return line;
}

int GedcomImporter::EncodingOfCharValue(const wxString& value) const {
    wxString v = value.Upper();
    if (v == L"ANSEL")
        return ZZTextIO::kAnsel;
    if (v == L"IBMPC")
        return ZZTextIO::kIbmPc;
    if (v == L"UTF-8" || v == L"UTF8" || v == L"UNICODE")
        return ZZTextIO::kUtf8;
    if (v == L"ANSI" || v == L"WINDOWS-1252")
        return ZZTextIO::kAnsi;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// First pass

bool GedcomImporter::ScanLine(CGedcomLine& line) {
    line.Parse(wxString());
    for (;;) {
        if (m_bStopped || ((m_nLineNumber & 4095) == 0 && StopRequested())) {
            m_bStopped = true;
            return false;
        }
        wxString text = ReadWholeLine();
        bool atEnd = m_reader.GetEofState() != 0;
        // The last line of a file without a final line end still counts.
        if (atEnd && text.empty())
            return false;
        TrimControlCharsInPlace(text);
        line.Parse(text);
        if (!m_bSawLine && !text.empty()) {
            // A GEDCOM file begins with a record line; anything else (a picture, a text) is no GEDCOM file.
            bool blank = true;
            for (wxUniChar c : text)
                blank = blank && (wxIsspace(c) || c == 0xFEFF);
            if (!blank) {
                m_bSawLine = true;
                m_bGedcom = line.m_nLevel == 0 && !line.m_strTag.empty();
                if (!m_bGedcom)
                    return false;
            }
        }
        if (line.m_nLevel >= 0)
            break;
        if (atEnd)
            return false;
    }
    const int level = line.m_nLevel;
    if (m_adoptionEventOpen && level <= 1)
        EndAdoptionEvent();
    if (level == 0)
        m_strRecordXref = line.m_strXref;
    if (level <= 9) {
        m_tagStack[level] = line.m_strTag;
        m_pointerStack[level] = line.m_strPointer;
        // What stood below an earlier line at this level belongs to that line, not to this one.
        for (int deeper = level + 1; deeper <= 9 && !m_tagStack[deeper].empty(); ++deeper) {
            m_tagStack[deeper].clear();
            m_pointerStack[deeper].clear();
        }
    }

    if (level >= 1 && m_tagStack[0] == L"HEAD" && m_tagStack[1] == L"CHAR") {
        int encoding = EncodingOfCharValue(line.m_strValue);
        if (encoding != 0) {
            m_charEncoding = encoding;
            m_reader.SetEncodingUnlessUnicode(encoding);
        }
    }
    if (level == 2 && m_tagStack[0] == L"HEAD" && m_tagStack[1] == L"SOUR" && m_tagStack[2] == L"NAME" &&
        line.m_strValue == L"Vemoohjelmisto 8.0")
        m_bOlderProductFile = true;
    if (level == 1 && m_tagStack[0] == L"HEAD" && line.m_strTag == L"SOUR" &&
        line.m_strValue == L"Pellorania")
        m_bOwnFile = true;

    const bool underIndi = level >= 1 && m_tagStack[0] == L"INDI";
    if (underIndi && level == 2 && m_tagStack[1] == L"FAMC" && m_tagStack[2] == L"PEDI" &&
        !m_pointerStack[1].empty()) {
        if (!line.m_strValue.IsSameAs(L"birth", false))
            m_adoptions.push_back({m_strRecordXref, m_pointerStack[1], line.m_strValue, {}, {}, {}});
    }
    if (!m_adoptions.empty() && underIndi && (level == 2 || level == 3) && m_tagStack[1] == L"FAMC" &&
        m_tagStack[2] == L"NOTE" && !m_pointerStack[1].empty()) {
        wxString& note = m_adoptions.back().note;
        if (level == 2)
            note = line.m_strValue;
        else if (line.m_strTag == L"CONC")
            note += line.m_strValue;
        else if (line.m_strTag == L"CONT")
            note += L"\r\n" + line.m_strValue;
    }
    if (underIndi && m_tagStack[1] == L"ADOP") {
        // The event counts only when it names the adoptive family; its date, place and note go with it.
        if (level == 1) {
            m_adoptionEvent = Adoption{m_strRecordXref, {}, L"BOTH", {}, {}, {}};
            m_adoptionEventOpen = true;
        } else if (level == 2 && line.m_strTag == L"FAMC") {
            m_adoptionEvent.family = line.m_strPointer;
        } else if (level == 3 && m_tagStack[2] == L"FAMC" && line.m_strTag == L"ADOP") {
            m_adoptionEvent.kind = AdoptingParent(line.m_strValue);
        } else if (level == 2 && line.m_strTag == L"DATE" && m_adoptionEvent.date.empty()) {
            m_adoptionEvent.date = line.m_strValue;
        } else if (level == 2 && line.m_strTag == L"PLAC" && m_adoptionEvent.place.empty()) {
            m_adoptionEvent.place = line.m_strValue;
        } else if (level == 2 && line.m_strTag == L"NOTE") {
            m_adoptionEvent.note = line.m_strValue;
        } else if (level == 3 && m_tagStack[2] == L"NOTE" && line.m_strTag == L"CONC") {
            m_adoptionEvent.note += line.m_strValue;
        } else if (level == 3 && m_tagStack[2] == L"NOTE" && line.m_strTag == L"CONT") {
            m_adoptionEvent.note += L"\r\n" + line.m_strValue;
        }
    }

    if (level == 0 && line.m_strTag == L"INDI") {
        m_indiFamilies.push_back(line.m_strXref);
        m_nCurrentIndi = static_cast<int>(m_indiFamilies.size()) - 1;
    } else if (level == 1 && line.m_strTag == L"FAMS" && m_tagStack[0] == L"INDI" && m_nCurrentIndi >= 0) {
        m_indiFamilies[m_nCurrentIndi].append(1, L'|').append(line.m_strPointer);
        ++m_nFamsPointers;
    } else if (level == 0 && line.m_strTag == L"FAM") {
        m_famChildren.push_back(line.m_strXref);
        m_nCurrentFam = static_cast<int>(m_famChildren.size()) - 1;
    } else if (level == 1 && line.m_strTag == L"CHIL" && m_tagStack[0] == L"FAM" && m_nCurrentFam >= 0) {
        m_famChildren[m_nCurrentFam].append(1, L'|').append(line.m_strPointer);
    }
    return true;
}

void GedcomImporter::EndAdoptionEvent() {
    m_adoptionEventOpen = false;
    if (!m_adoptionEvent.family.empty())
        m_adoptions.push_back(std::move(m_adoptionEvent));
    m_adoptionEvent = Adoption();
}

void GedcomImporter::EndPendingSource() {
    if (!m_sourcePending)
        return;
    db::ColumnValues row;
    int number = static_cast<int>(m_sourceIds.size());
    row.Set(L"SourceId", number);
    if (!m_pendingSourceText.empty())
        row.Set(L"SourceNote", m_pendingSourceText);
    m_conn.InsertRow(L"Sources", row);
    m_sourceIds.push_back(m_pendingSource);
    m_sourceIndex.emplace(m_pendingSource, number);
    m_pendingSource.clear();
    m_pendingSourceText.clear();
    m_sourcePending = false;
}

void GedcomImporter::FirstPass() {
    m_sourceIds.assign(1, L"0");
    CGedcomLine line;
    while (ScanLine(line)) {
        if (line.m_nLevel == 0) {
            EndPendingSource();
            if (line.m_strTag == L"SOUR") {
                m_sourcePending = true;
                m_pendingSource = line.m_strXref;
            } else if (line.m_strTag == L"INDI" && !line.m_strXref.empty()) {
                ++m_nIndiRecords;
            } else if (line.m_strTag == L"FAM") {
                ++m_nFamRecords;
            }
        } else if (m_sourcePending) {
            // Our own export writes a source's text as it is stored: a TITL line with its continuations.
            if (m_bOwnFile && line.m_nLevel == 1 && line.m_strTag == L"TITL")
                m_pendingSourceText += line.m_strValue;
            else if (m_bOwnFile && line.m_nLevel == 2 && line.m_strTag == L"CONC")
                m_pendingSourceText += line.m_strValue;
            else if (m_bOwnFile && line.m_nLevel == 2 && line.m_strTag == L"CONT")
                m_pendingSourceText += L"\r\n" + line.m_strValue;
            else
                m_pendingSourceText += GetReportText(line.m_strTag) + L": " + line.m_strValue + L". ";
        }
    }
    if (m_adoptionEventOpen)
        EndAdoptionEvent();
    // A source record at the very end (no trailer, or a trailer without a line end) is still written.
    EndPendingSource();
}

void GedcomImporter::BuildTables() {
    m_indiByNumber.assign(1, wxString());
    m_relationCount.assign(1, 0);
    m_famByNumber.assign(1, wxString());
    m_husband.assign(1, 0);
    m_wife.assign(1, 0);
    m_indiWritten.assign(1, false);
    m_famWritten.assign(1, false);
    m_indiNumbers.reserve(m_indiFamilies.size());
    m_famNumbers.reserve(m_famChildren.size());
    // The entries are not needed once they are filed by number.
    // A repeated id keeps the links of its first record: the second pass leaves the later one out.
    for (wxString& entry : m_indiFamilies) {
        int bar = entry.Find('|');
        int n = LookupIndividual(bar > 0 ? entry.Left(bar) : entry, true);
        if (m_indiByNumber[n].empty())
            m_indiByNumber[n] = std::move(entry);
    }
    for (wxString& entry : m_famChildren) {
        int bar = entry.Find('|');
        int n = LookupFamily(bar > 0 ? entry.Left(bar) : entry, true);
        if (m_famByNumber[n].empty())
            m_famByNumber[n] = std::move(entry);
    }
    m_indiFamilies.clear();
    m_famChildren.clear();
    // Family numbers are the ids of marriage rows; every family id the file can name gets a number
    // below the first child row.
    int famLimit = std::max(GetTableSize(m_nFamRecords + 1), m_nFamRecords + m_nFamsPointers + 1);
    m_nNextChildRelation = famLimit + 1;
}

int GedcomImporter::FindIndividual(std::wstring_view id) const {
    auto it = m_indiNumbers.find(id);
    return it == m_indiNumbers.end() ? -1 : it->second;
}

int GedcomImporter::FindFamily(std::wstring_view id) const {
    auto it = m_famNumbers.find(id);
    return it == m_famNumbers.end() ? -1 : it->second;
}

int GedcomImporter::LookupIndividual(const wxString& id, bool insert) {
    if (const int found = FindIndividual(std::wstring_view(id.wc_str(), id.length())); found >= 0 || !insert)
        return found;
    int n = ++m_nIndiCounter;
    m_indiNumbers.emplace(id, n);
    m_indiByNumber.resize(n + 1);
    m_relationCount.resize(n + 1, 0);
    m_indiWritten.resize(n + 1, false);
    return n;
}

int GedcomImporter::LookupFamily(const wxString& id, bool insert) {
    if (const int found = FindFamily(std::wstring_view(id.wc_str(), id.length())); found >= 0 || !insert)
        return found;
    int n = ++m_nFamCounter;
    m_famNumbers.emplace(id, n);
    m_famByNumber.resize(n + 1);
    m_husband.resize(n + 1, 0);
    m_wife.resize(n + 1, 0);
    m_famWritten.resize(n + 1, false);
    return n;
}

int& GedcomImporter::SpouseRow(int family, int person) {
    return m_spouseRows[(static_cast<long long>(family) << 32) | static_cast<unsigned>(person)];
}

// ---------------------------------------------------------------------------------------------------------
// Second pass: records

int GedcomImporter::ReadRecord() {
    for (auto& line : m_lines)
        m_spareLines.push_back(std::move(line));
    m_lines.clear();
    if (m_nextRecordLine)
        m_lines.push_back(std::move(m_nextRecordLine));
    for (;;) {
        if (m_pendingValid) {
            m_pendingValid = false;
            m_nCharsRead += static_cast<long long>(m_strPendingLine.length());
            std::unique_ptr<CGedcomLine> line;
            if (m_spareLines.empty()) {
                line = std::make_unique<CGedcomLine>();
            } else {
                line = std::move(m_spareLines.back());
                m_spareLines.pop_back();
            }
            line->Parse(m_strPendingLine);
            line->m_nLineNumber = m_nLineNumber;
            // A level-0 line starts a record even when it is indented.
            if (line->m_nLevel == 0 && !m_lines.empty()) {
                m_nContinuationRun = 0;
                m_nextRecordLine = std::move(line);
                return static_cast<int>(m_lines.size());
            }
            if (line->m_nLevel >= 0 && !MergeIntoContinuationRun(*line))
                m_lines.push_back(std::move(line));
            else
                m_spareLines.push_back(std::move(line));
        }
        m_strPendingLine = ReadWholeLine();
        bool atEnd = m_reader.GetEofState() != 0;
        if (atEnd && m_strPendingLine.empty())
            return static_cast<int>(m_lines.size());
        TrimControlCharsInPlace(m_strPendingLine);
        // The last line may have had no line end: it is taken on the next round all the same.
        m_pendingValid = true;
    }
}

// A record of ten million CONC lines took gigabytes: a parsed line costs some 350 bytes beside its text. So
// past the first lines of a run, CONC and CONT lines at one level are kept as chunks of one line each, a CONT
// as a line break and its value, a CONC as its value alone. Every reader of continuation lines joins them
// exactly so; only the log of lines not taken shows a chunk as one line.
bool GedcomImporter::MergeIntoContinuationRun(const CGedcomLine& line) {
    constexpr int kLinesBeforeChunks = 64;
    constexpr size_t kChunkChars = size_t{1} << 16;
    auto plainContinuation = [](const CGedcomLine& l) {
        return (l.m_strTag == L"CONC" || l.m_strTag == L"CONT") && l.m_strXref.empty() &&
               l.m_strPointer.empty();
    };
    if (!plainContinuation(line)) {
        m_nContinuationRun = 0;
        return false;
    }
    if (m_lines.empty() || !plainContinuation(*m_lines.back()) || m_lines.back()->m_nLevel != line.m_nLevel) {
        m_nContinuationRun = 1;
        return false;
    }
    CGedcomLine& chunk = *m_lines.back();
    if (++m_nContinuationRun <= kLinesBeforeChunks || chunk.m_strValue.length() >= kChunkChars)
        return false;
    if (line.m_strTag == L"CONT")
        chunk.m_strValue += L"\r\n";
    chunk.m_strValue += line.m_strValue;
    return true;
}

int GedcomImporter::FindPath(const wxString& path, int start) const {
    if (m_lines.empty())
        return -1;
    wxArrayString parts = wxSplit(path, '|', 0);
    if (parts.size() == 1)
        return m_lines[0]->m_strTag == path ? 0 : -1;
    if (parts[0] != m_lines[0]->m_strTag)
        return -1;
    int depth = 1;
    size_t part = 1;
    for (size_t i = start + 1; i < m_lines.size(); ++i) {
        const CGedcomLine& line = *m_lines[i];
        if (line.m_nLevel < depth)
            return -1;
        if (line.m_nLevel == depth && line.m_strTag == parts[part]) {
            if (part + 1 == parts.size())
                return static_cast<int>(i);
            ++part;
            ++depth;
        }
    }
    return -1;
}

void GedcomImporter::AppendContinuation(int& i, wxString& text) {
    const int deeper = m_lines[i]->m_nLevel + 1;
    // A note of millions of lines is joined once, into room made for all of it.
    size_t length = m_lines[i]->m_strValue.length();
    for (size_t k = static_cast<size_t>(i) + 1; k < m_lines.size() && m_lines[k]->m_nLevel == deeper; ++k)
        length += m_lines[k]->m_strValue.length() + 2;
    text.clear();
    text.reserve(length);
    text += m_lines[i]->GetValue();
    while (i + 1 < static_cast<int>(m_lines.size()) && m_lines[i + 1]->m_nLevel == deeper) {
        CGedcomLine& next = *m_lines[++i];
        if (next.m_strTag == L"CONC")
            text += next.GetValue();
        else if (next.m_strTag == L"CONT")
            text += L"\r\n" + next.GetValue();
    }
}

void GedcomImporter::AppendSubordinateText(int& i, wxString& text) {
    text = m_lines[i]->GetValue();
    const int level = m_lines[i]->m_nLevel;
    while (i + 1 < static_cast<int>(m_lines.size()) && m_lines[i + 1]->m_nLevel > level) {
        CGedcomLine& next = *m_lines[++i];
        text += GetReportText(next.m_strTag) + L": " + next.GetValue() + L". ";
    }
}

std::vector<wxString> GedcomImporter::ReadAddressLines(int& i, int depth) {
    std::vector<wxString> lines;
    wxString first = m_lines[i]->GetValue();
    if (!first.empty())
        lines.push_back(first);
    while (i + 1 < static_cast<int>(m_lines.size()) && m_lines[i + 1]->m_nLevel == depth) {
        wxString value = m_lines[++i]->GetValue();
        if (!value.empty() && lines.size() < 8)
            lines.push_back(value);
    }
    return lines;
}

int GedcomImporter::SourceNumber(const wxString& pointer) const {
    auto it = m_sourceIndex.find(pointer);
    return it == m_sourceIndex.end() ? 0 : it->second;
}

namespace {

// Indexed by GedcomImporter::Column.
const wchar_t* const kColumnNames[] = {
    L"UnitId",         L"Tag",        L"Sex",           L"Givenname",   L"Surname",
    L"Prefix",         L"Postfix",    L"PrivateText",   L"UserREFN",    L"FirstDate",
    L"FirstTag",       L"LastDate",   L"LastTag",       L"SourceId",    L"SourceText",
    L"CreateDate",     L"NoticeRow",  L"Description",   L"FromDate",    L"ToDate",
    L"FromDatePrefix", L"Place",      L"NoteText",      L"Address",     L"PostalCode",
    L"PostOffice",     L"Country",    L"Email",         L"NoticeType",  L"MediaTitle",
    L"MediaFilename",  L"RelationId", L"UnitIdA",       L"UnitIdB",     L"RelationRowA",
    L"RelationRowB",   L"BeginType",  L"BeginFromDate", L"BeginToDate", L"BeginFromDatePrefix",
    L"BeginPlace",     L"EndType",    L"EndFromDate",   L"EndToDate",   L"EndFromDatePrefix",
    L"EndPlace"};

const wchar_t* const kTableNames[] = {L"Units", L"Notices", L"Relations"};

}  // namespace

void GedcomImporter::InsertRow(Table table) {
    if (table == kRelations)
        m_bRelations = true;
    else if (table == kNotices && HasField(kFromDate))
        m_unitDates.Offer(m_fields[kTag].text, m_fields[kFromDate].text);
    static_assert(std::size(kColumnNames) == kColumnCount);
    // The prepared insert of each table names these columns; CreateDate is left out so that it keeps its
    // default unless a CHAN line gave one.
    static const std::vector<Column> kTableColumns[] = {
        {kUnitId, kTag, kSex, kGivenname, kSurname, kPrefix, kPostfix, kPrivateText, kUserREFN, kFirstDate,
         kFirstTag, kLastDate, kLastTag, kSourceId, kSourceText},
        {kUnitId,         kTag,        kNoticeRow, kDescription, kFromDate,   kToDate,
         kFromDatePrefix, kPlace,      kNoteText,  kSourceId,    kSourceText, kAddress,
         kPostalCode,     kPostOffice, kCountry,   kEmail,       kNoticeType, kMediaTitle,
         kMediaFilename,  kGivenname,  kSurname,   kPrefix,      kPostfix},
        {kRelationId, kTag,         kUnitIdA,     kUnitIdB,       kRelationRowA,      kRelationRowB,
         kNoteText,   kDescription, kBeginType,   kBeginFromDate, kBeginToDate,       kBeginFromDatePrefix,
         kBeginPlace, kEndType,     kEndFromDate, kEndToDate,     kEndFromDatePrefix, kEndPlace,
         kSourceId,   kSourceText}};
    static const std::vector<Column> kUnitsWithCreateDate = [] {
        std::vector<Column> columns = kTableColumns[kUnits];
        columns.push_back(kCreateDate);
        return columns;
    }();
    // Files from most programs carry a CHAN date on every person, so that form gets a statement of its own.
    const bool withCreateDate = table == kUnits && HasField(kCreateDate);
    const std::vector<Column>& columns = withCreateDate ? kUnitsWithCreateDate : kTableColumns[table];

    size_t setCount = 0, setInList = 0;
    for (const Field& f : m_fields)
        setCount += f.kind != Field::Unset;
    for (Column c : columns)
        setInList += m_fields[c].kind != Field::Unset;
    if (setInList != setCount) {
        // A column outside the lists takes the general road.
        db::ColumnValues row;
        for (int c = 0; c < kColumnCount; ++c) {
            const Field& f = m_fields[c];
            if (f.kind == Field::Text)
                row.Set(kColumnNames[c], f.text);
            else if (f.kind == Field::Int)
                row.Set(kColumnNames[c], f.number);
        }
        m_conn.InsertRow(kTableNames[table], row);
        return;
    }

    db::Statement& insert = m_inserts[withCreateDate ? kTableCount : table];
    if (!insert.IsValid()) {
        std::vector<wxString> names;
        for (Column c : columns)
            names.emplace_back(kColumnNames[c]);
        insert = PrepareInsert(m_conn, kTableNames[table], names);
    }
    int position = 0;
    for (Column c : columns) {
        const Field& f = m_fields[c];
        ++position;
        if (f.kind == Field::Text)
            insert.BindText(position, f.text);
        else if (f.kind == Field::Int)
            insert.BindInt(position, f.number);
        else
            insert.BindNull(position);
    }
    insert.Step();
}

void GedcomImporter::LogUnusedLines() {
    const wxString& tag = m_lines[0]->m_strTag;
    if (!m_logOpen || tag == L"HEAD" || tag == L"SOUR")
        return;
    FormatUnusedLines(m_lines, [this](const wxString& text) { m_log.WriteLine(text); });
}

void GedcomImporter::LogLine(const wxString& text) {
    if (m_logOpen)
        m_log.WriteLine(text);
}

void GedcomImporter::HandleHead() {
    m_lines[0]->MarkUsed();
    int i = FindPath(L"HEAD|CHAR", 0);
    if (i >= 1)
        m_lines[i]->MarkUsed();
    i = FindPath(L"HEAD|NOTE", 0);
    if (i >= 1) {
        wxString text;
        AppendContinuation(i, text);
        if (!text.empty()) {
            db::ColumnValues owner;
            owner.Set(L"OwnerInfo", text);
            DatabaseVariables(m_conn).Update(owner);
        }
    }
}

void GedcomImporter::HandleSubm() {
    m_lines[0]->MarkUsed();
    wxString name;
    bool found = false;
    int i = FindPath(L"SUBM|NAME", 0);
    if (i >= 1) {
        name = m_lines[i]->GetValue();
        name.Replace(L"/", L" ");
        name = TrimEnd(name);
        found = true;
    }
    wxString address, postalCode, postOffice, country, web;
    i = FindPath(L"SUBM|ADDR", 0);
    if (i >= 1) {
        std::vector<wxString> lines = ReadAddressLines(i, 2);
        SplitAddressLines(lines, address, postalCode, postOffice, country, web);
        found = true;
    }
    if (!found)
        return;
    db::ColumnValues owner;
    const std::pair<const wchar_t*, const wxString*> columns[] = {{L"OwnerName", &name},
                                                                  {L"OwnerAddress", &address},
                                                                  {L"OwnerPostOffice", &postOffice},
                                                                  {L"OwnerPostalCode", &postalCode},
                                                                  {L"OwnerCountry", &country},
                                                                  {L"OwnerEmail", &web}};
    for (const auto& [column, value] : columns)
        if (!value->empty())
            owner.Set(column, *value);
    UpdateVemoVariables(owner);
}

void GedcomImporter::UpdateVemoVariables(const db::ColumnValues& values) {
    DatabaseVariables(m_conn).Update(values);
}

void GedcomImporter::HandleNoteRecord() {
    int i = 0;
    wxString text;
    AppendContinuation(i, text);
    m_lines[0]->MarkUsed();
    if (text.empty())
        return;
    ResetFields();
    AddFieldInt(kUnitId, 0);
    AddField(kTag, L"NOTE");
    AddField(kNoteText, std::move(text));
    AddField(kNoticeType, m_lines[0]->m_strXref);
    AddFieldInt(kNoticeRow, 0);
    InsertRow(kNotices);
    m_bNoteRecords = true;
}

void GedcomImporter::ReadMediaLine(CGedcomLine& line) {
    wxString value = line.GetValue();
    if (line.m_strTag == L"TITL") {
        AddField(kMediaTitle, value);
    } else if (line.m_strTag == L"FILE") {
        wxString name = MediaFileName(value);
        if (name != L"." && name != L"..")
            AddField(kMediaFilename, name);
        m_strPictureFiles += value + L"\r\n";
    }
}

int GedcomImporter::SkipSubordinates(int i) const {
    const int level = m_lines[i]->m_nLevel;
    const int count = static_cast<int>(m_lines.size());
    while (i + 1 < count && m_lines[i + 1]->m_nLevel > level)
        ++i;
    return i;
}

// A structure keeps one citation: the last of its SOUR lines at `level`. The others stay unmarked, so the
// log lists them with their lines.
int GedcomImporter::LastSourceLine(int from, int level) const {
    int last = -1;
    const int count = static_cast<int>(m_lines.size());
    for (int k = from; k < count && m_lines[k]->m_nLevel >= level; ++k)
        if (m_lines[k]->m_nLevel == level && m_lines[k]->m_strTag == L"SOUR")
            last = k;
    return last;
}

bool GedcomImporter::AddDateFields(const wxString& value, Column from, Column to, Column prefix,
                                   wxString* phrase) {
    wxString fromDate, toDate, prefixText, words;
    const bool read = ParseGedcomDate(value, fromDate, toDate, prefixText, words) > 0;
    if (read) {
        AddField(from, fromDate);
        AddField(to, toDate);
        AddField(prefix, prefixText);
    }
    if (phrase)
        *phrase = words;
    return read;
}

bool GedcomImporter::ReadEventDate(CGedcomLine& line, bool& taken, Column from, Column to, Column prefix,
                                   bool asText) {
    if (taken)
        return false;
    taken = true;
    const wxString& raw = line.GetValue();
    wxString phrase;
    if (AddDateFields(raw, from, to, prefix, &phrase))
        return false;
    if (!asText) {
        line.ClearUsed();
        return false;
    }
    const wxString text = phrase.empty() ? TrimEnd(raw) : phrase;
    AddField(kDescription, text);
    return !text.empty();
}

void GedcomImporter::ReadEventPlace(CGedcomLine& line, bool& taken, Column place) {
    if (taken)
        return;
    taken = true;
    AddField(place, line.GetValue());
}

void GedcomImporter::AddCitationFields(int& i) {
    bool set = false;
    int number = 0;
    wxString text;
    ReadCitation(i, set, number, text);
    if (number > 0)
        AddFieldInt(kSourceId, number);
    AddField(kSourceText, text);
}

void GedcomImporter::ReadCitation(int& i, bool& sourceSet, int& sourceNumber, wxString& sourceText) {
    CGedcomLine& line = *m_lines[i];
    sourceSet = true;
    sourceNumber = 0;
    sourceText.clear();
    if (!line.m_strPointer.empty()) {
        line.MarkUsed();
        sourceNumber = SourceNumber(line.m_strPointer);
        const int count = static_cast<int>(m_lines.size());
        if (m_bOwnFile && i + 1 < count && m_lines[i + 1]->m_nLevel == line.m_nLevel + 1 &&
            m_lines[i + 1]->m_strTag == L"PAGE") {
            // Our own export writes the citation text as it is stored, as the page of the citation.
            AppendContinuation(++i, sourceText);
        } else {
            AppendSubordinateText(i, sourceText);
        }
        sourceText = sourceText.Left(255);
        return;
    }
    wxString text;
    AppendContinuation(i, text);
    if (m_bOwnFile)
        sourceText = text.Left(255);  // a citation text of ours without a source
    else if (!text.empty())
        sourceNumber = static_cast<int>(FindOrAddSource(m_conn, text));
}

// An ADOP event is stored with the adoptive family's child rows (first pass); one that names no family
// adopts nothing, and its lines are left to the log.
int GedcomImporter::HandleAdoptionEvent(int i) {
    const int end = SkipSubordinates(i);
    bool namesFamily = false;
    for (int k = i + 1; k <= end; ++k)
        namesFamily |=
            m_lines[k]->m_nLevel == 2 && m_lines[k]->m_strTag == L"FAMC" && !m_lines[k]->m_strPointer.empty();
    if (!namesFamily)
        return end;
    bool dateTaken = false, placeTaken = false;
    for (int k = i; k <= end; ++k) {
        CGedcomLine& line = *m_lines[k];
        if (line.m_nLevel == 2 && line.m_strTag == L"DATE") {
            wxString from, to, prefix, phrase;
            // A date the relation cannot hold, or a second one, is logged.
            if (dateTaken || ParseGedcomDate(line.m_strValue, from, to, prefix, phrase) == 0)
                continue;
            dateTaken = true;
        } else if (line.m_nLevel == 2 && line.m_strTag == L"PLAC") {
            if (placeTaken)
                continue;
            placeTaken = true;
        }
        line.MarkUsed();
    }
    return end;
}

int GedcomImporter::HandleNotice(int i, int person) {
    CGedcomLine& head = *m_lines[i];
    const wxString gedTag = head.m_strTag;
    if (gedTag == L"ADOP")
        return HandleAdoptionEvent(i);
    wxString tag = gedTag;
    if (tag.StartsWith(L"_"))
        tag = tag.Mid(1).Left(15);  // the width of Notices.Tag
    if (tag == L"OBJE")
        tag = L"PHOT";
    ResetFields();
    AddFieldInt(kUnitId, person);
    AddField(kTag, tag);
    AddFieldInt(kNoticeRow, i);
    const int count = static_cast<int>(m_lines.size());
    // The value goes on in the CONC and CONT lines right below it.
    wxString value = head.GetValue();
    while (i + 1 < count && m_lines[i + 1]->m_nLevel == 2 &&
           (m_lines[i + 1]->m_strTag == L"CONC" || m_lines[i + 1]->m_strTag == L"CONT")) {
        CGedcomLine& next = *m_lines[++i];
        if (next.m_strTag == L"CONT")
            value += L"\r\n";
        value += next.GetValue();
    }
    const wxString valueText = TrimEnd(value);
    bool hasDescription = false;
    if (!valueText.empty() && valueText != L"Y") {
        AddField(kDescription, valueText);
        hasDescription = true;
    }
    // A picture of the person: every line below it describes the file.
    if (gedTag == L"OBJE") {
        while (i + 1 < count && m_lines[i + 1]->m_nLevel >= 2)
            ReadMediaLine(*m_lines[++i]);
    }
    const int lastSource = LastSourceLine(i + 1, 2);
    bool dateTaken = false, placeTaken = false;
    wxString kept;
    while (i + 1 < count && m_lines[i + 1]->m_nLevel >= 2) {
        CGedcomLine& line = *m_lines[++i];
        if (line.m_nLevel != 2)
            continue;
        const wxString& t = line.m_strTag;
        if (t == L"DATE") {
            // A date no calendar rule reads is kept as written rather than lost.
            if (ReadEventDate(line, dateTaken, kFromDate, kToDate, kFromDatePrefix, !hasDescription))
                hasDescription = true;
        } else if (t == L"PLAC") {
            ReadEventPlace(line, placeTaken, kPlace);
        } else if (t == L"NOTE") {
            wxString note;
            const int noteIndex = i;
            AppendContinuation(i, note);
            if (!kept.empty() && kept.length() < 90 && !hasDescription) {
                AddField(kDescription, kept);
                hasDescription = true;
                kept.clear();
            } else if (!kept.empty()) {
                kept += L". ";
            }
            kept += note;
            if (m_bOlderProductFile && i == noteIndex + 1 && !hasDescription) {
                AddField(kDescription, kept);
                hasDescription = true;
                kept.clear();
            }
        } else if (t == L"SOUR") {
            if (i != lastSource) {
                i = SkipSubordinates(i);
                continue;
            }
            AddCitationFields(i);
        } else if (t == L"ADDR") {
            std::vector<wxString> lines = ReadAddressLines(i, 3);
            wxString address, postalCode, postOffice, country, web;
            SplitAddressLines(lines, address, postalCode, postOffice, country, web);
            AddField(kAddress, address);
            AddField(kPostalCode, postalCode);
            AddField(kPostOffice, postOffice);
            AddField(kCountry, country);
            AddField(kEmail, web);
        } else if (t == L"TYPE") {
            AddField(kNoticeType, line.GetValue());
        } else if (t == L"CAUS") {
            wxString cause = line.GetValue();
            if (!cause.empty()) {
                const bool ownValue = !valueText.empty() && valueText != L"Y";
                AddField(kDescription, ownValue ? valueText + L" " + cause : cause);
                hasDescription = true;
            }
        } else if (t == L"FAMC") {
            line.GetValue();
            if (i + 1 < count && m_lines[i + 1]->m_strTag == L"ADOP")
                m_lines[++i]->GetValue();
        } else if (t == L"OBJE") {
            line.MarkUsed();
            while (i + 1 < count && m_lines[i + 1]->m_nLevel >= 3)
                ReadMediaLine(*m_lines[++i]);
        }
    }
    if (!kept.empty())
        AddField(kNoteText, kept);
    InsertRow(kNotices);
    return i;
}

bool GedcomImporter::TakeDuplicate(std::vector<bool>& written, int number) {
    if (number < 0 || static_cast<size_t>(number) >= written.size())
        return false;
    if (!written[number]) {
        written[number] = true;
        return false;
    }
    // Its lines stay unmarked: the log lists them below this line.
    const CGedcomLine& head = *m_lines[0];
    ++m_nDuplicateRecords;
    LogLine(wxString::Format(L"@%s@ %s: rad %d: id finns redan i en tidigare post, posten togs inte med",
                             head.m_strXref, head.m_strTag, head.m_nLineNumber));
    return true;
}

void GedcomImporter::HandleIndi() {
    CGedcomLine& head = *m_lines[0];
    const int person = LookupIndividual(head.m_strXref, true);
    if (TakeDuplicate(m_indiWritten, person))
        return;
    head.MarkUsed();
    m_unitDates.Reset();
    wxString sex = L"U";
    wxString prefix, given, surname, postfix;
    int firstName = 0;
    wxString userRefn = m_bNoGedcomId ? wxString() : head.m_strXref;
    wxString privateText, sourceText, createDate;
    int sourceNumber = 0;
    bool sourceSet = false;
    const int count = static_cast<int>(m_lines.size());
    const int lastSource = LastSourceLine(1, 1);

    for (int i = 1; i < count; ++i) {
        CGedcomLine& line = *m_lines[i];
        if (line.m_nLevel != 1)
            continue;
        const wxString& t = line.m_strTag;
        if (t == L"SEX") {
            sex = line.GetValue();
            if (sex.empty())
                sex = L"U";
        } else if (t == L"NAME") {
            if (firstName == 0) {
                firstName = i;
                SplitGedcomName(line.GetValue(), prefix, given, surname, postfix);
            } else {
                wxString p, g, s, x;
                SplitGedcomName(line.GetValue(), p, g, s, x);
                ResetFields();
                AddFieldInt(kUnitId, person);
                AddField(kTag, L"NAME");
                AddField(kGivenname, g);
                AddField(kSurname, s);
                AddField(kPrefix, p);
                AddField(kPostfix, x);
                AddFieldInt(kNoticeRow, firstName);
                for (int j = i + 1; j < count && m_lines[j]->m_nLevel == 2; ++j) {
                    if (m_lines[j]->m_strTag == L"NOTE") {
                        AddField(kNoticeType, m_lines[j]->GetValue().Left(50));
                        break;
                    }
                }
                InsertRow(kNotices);
            }
        } else if (IsNoticeTag(t)) {
            i = HandleNotice(i, person);
        } else if (t == L"NOTE") {
            wxString text;
            AppendContinuation(i, text);
            ResetFields();
            AddFieldInt(kUnitId, person);
            AddField(kTag, L"NOTE");
            if (!text.empty())
                AddField(kNoteText, std::move(text));
            else if (!line.m_strPointer.empty())
                AddField(kNoticeType, line.m_strPointer);
            else
                continue;
            AddFieldInt(kNoticeRow, i);
            InsertRow(kNotices);
        } else if (t == L"REFN") {
            if (m_bNoGedcomId)
                userRefn = line.GetValue();
            else
                privateText = line.GetValue();
        } else if (t == L"CHAN") {
            line.MarkUsed();
            while (i + 1 < count && m_lines[i + 1]->m_nLevel > 1) {
                CGedcomLine& sub = *m_lines[++i];
                if (sub.m_strTag != L"DATE")
                    continue;
                wxString from, to, prefixText, phrase;
                ParseGedcomDate(sub.GetValue(), from, to, prefixText, phrase);
                if (from.length() == 8)
                    createDate = from.Left(4) + L"-" + from.Mid(4, 2) + L"-" + from.Mid(6, 2);
            }
        } else if (t == L"ADDR") {
            std::vector<wxString> lines = ReadAddressLines(i, 2);
            wxString address, postalCode, postOffice, country, web;
            int filled = SplitAddressLines(lines, address, postalCode, postOffice, country, web);
            if (filled > 0 || !address.empty() || !postOffice.empty() || !web.empty()) {
                ResetFields();
                AddFieldInt(kUnitId, person);
                AddField(kTag, L"RESI");
                AddFieldInt(kNoticeRow, i);
                AddField(kAddress, address);
                AddField(kPostalCode, postalCode);
                AddField(kPostOffice, postOffice);
                AddField(kCountry, country);
                AddField(kEmail, web);
                InsertRow(kNotices);
            }
        } else if (t == L"FAMS") {
            line.MarkUsed();
            int f = LookupFamily(line.m_strPointer, true);
            int c = ++m_relationCount[person];
            // The FAM record's HUSB and WIFE decide the side; the row is kept for whichever it is.
            SpouseRow(f, person) = c;
        } else if (t == L"FAMC") {
            line.MarkUsed();
            while (i + 1 < count) {
                const CGedcomLine& next = *m_lines[i + 1];
                bool taken = (next.m_nLevel == 2 && next.m_strTag == L"PEDI") ||
                             (next.m_nLevel == 3 && next.m_strTag == L"NOTE") ||
                             ((next.m_nLevel == 3 || next.m_nLevel == 4) &&
                              (next.m_strTag == L"CONC" || next.m_strTag == L"CONT"));
                if (!taken)
                    break;
                m_lines[++i]->GetValue();
            }
        } else if (t == L"SOUR") {
            if (i != lastSource)
                i = SkipSubordinates(i);
            else
                ReadCitation(i, sourceSet, sourceNumber, sourceText);
        }
    }

    ResetFields();
    AddFieldInt(kUnitId, person);
    AddField(kTag, L"INDI");
    AddField(kSex, sex);
    AddField(kGivenname, given);
    AddField(kSurname, surname);
    AddField(kPrefix, prefix);
    AddField(kPostfix, postfix);
    AddField(kPrivateText, privateText);
    AddField(kUserREFN, userRefn);
    AddField(kFirstDate, m_unitDates.FirstDate());
    AddField(kFirstTag, m_unitDates.FirstTag());
    AddField(kLastDate, m_unitDates.LastDate());
    AddField(kLastTag, m_unitDates.LastTag());
    if (sourceNumber >= 1)
        AddFieldInt(kSourceId, sourceNumber);
    AddField(kSourceText, sourceText);
    AddField(kCreateDate, createDate);
    InsertRow(kUnits);
}

namespace {

// Calls visit with each "|"-separated part after the first of an entry such as "I7|F2|F9"; stops early
// when visit returns false.
template <class Visit>
void ForEachLinkedId(const wxString& entry, Visit visit) {
    const std::wstring_view text(entry.wc_str(), entry.length());
    size_t bar = text.find(L'|');
    while (bar != std::wstring_view::npos) {
        const size_t next = text.find(L'|', bar + 1);
        const size_t end = next == std::wstring_view::npos ? text.size() : next;
        if (!visit(text.substr(bar + 1, end - bar - 1)))
            return;
        bar = next;
    }
}

bool IsBeginEvent(const wxString& tag) {
    return IsOneOf(tag, {L"ENGA", L"MARR", L"MARB", L"MARC", L"MARL", L"MARS"});
}

bool IsEndEvent(const wxString& tag) {
    return IsOneOf(tag, {L"ANUL", L"CENS", L"DIV", L"DIVF"});
}

}  // namespace

int GedcomImporter::GetChildRow(int parent, int child) {
    if (parent <= 0 || parent >= static_cast<int>(m_indiByNumber.size()))
        return 0;
    // All of a parent's child rows at once: looking each child up among the parent's children again would
    // grow with the square of a large family.
    auto [it, made] = m_childRows.try_emplace(parent);
    std::unordered_map<int, int>& rows = it->second;
    if (made) {
        int running = 0;
        ForEachLinkedId(m_indiByNumber[parent], [&](std::wstring_view familyId) {
            const int g = FindFamily(familyId);
            if (g < 0)
                return false;
            ForEachLinkedId(m_famByNumber[g], [&](std::wstring_view childId) {
                ++running;
                if (const int n = FindIndividual(childId); n >= 0)
                    rows.try_emplace(n, running);
                return true;
            });
            return true;
        });
    }
    const auto row = rows.find(child);
    return row == rows.end() ? 0 : row->second;
}

void GedcomImporter::HandleFam() {
    CGedcomLine& head = *m_lines[0];
    const int f = LookupFamily(head.m_strXref, true);
    if (TakeDuplicate(m_famWritten, f))
        return;
    head.MarkUsed();
    int husband = 0, wife = 0;
    std::vector<int> children;
    wxString relationNote;
    // MARR stands for the marriage whatever the order; of the other begin kinds, and of the end kinds other
    // than DIV, the first. An event not stored is left to the log with its lines.
    int begin = -1, end = -1;
    const int count = static_cast<int>(m_lines.size());
    for (int i = 1; i < count; ++i) {
        CGedcomLine& line = *m_lines[i];
        if (line.m_nLevel != 1)
            continue;
        const wxString& t = line.m_strTag;
        if (t == L"HUSB" || t == L"WIFE" || t == L"CHIL") {
            int n = LookupIndividual(line.m_strPointer, true);
            if (n < 0)
                continue;
            if (t == L"HUSB" && husband == 0)
                husband = n;
            else if (t == L"WIFE" && wife == 0)
                wife = n;
            else if (t == L"CHIL")
                children.push_back(n);
            else
                continue;  // a second husband or wife: logged
            line.MarkUsed();
        } else if (t == L"NOTE") {
            wxString note;
            AppendContinuation(i, note);
            if (!note.empty())
                relationNote += (relationNote.empty() ? L"" : L"\r\n") + note;
        } else if (IsBeginEvent(t)) {
            if (begin < 0 || (t == L"MARR" && m_lines[begin]->m_strTag != L"MARR"))
                begin = i;
        } else if (IsEndEvent(t)) {
            if (end < 0 || (t == L"DIV" && m_lines[end]->m_strTag != L"DIV"))
                end = i;
        }
    }
    m_husband[f] = husband;
    m_wife[f] = wife;

    if (husband >= 1 && wife >= 1) {
        ResetFields();
        AddFieldInt(kRelationId, f);
        AddField(kTag, L"MARR");
        AddFieldInt(kUnitIdA, husband);
        AddFieldInt(kUnitIdB, wife);
        AddFieldInt(kRelationRowA, SpouseRow(f, husband));
        AddFieldInt(kRelationRowB, SpouseRow(f, wife));
        AddField(kNoteText, relationNote);
        if (begin >= 0) {
            CGedcomLine& line = *m_lines[begin];
            const wxString& t = line.m_strTag;
            AddField(kDescription, TrimEnd(line.GetValue()));
            if (t != L"MARR")
                AddField(kBeginType, t);
            const int lastSource = LastSourceLine(begin + 1, 2);
            bool dateTaken = false, placeTaken = false;
            for (int i = begin + 1; i < count && m_lines[i]->m_nLevel >= 2; ++i) {
                CGedcomLine& sub = *m_lines[i];
                if (sub.m_nLevel != 2)
                    continue;
                const wxString& st = sub.m_strTag;
                if (st == L"DATE") {
                    ReadEventDate(sub, dateTaken, kBeginFromDate, kBeginToDate, kBeginFromDatePrefix,
                                  !HasField(kDescription));
                } else if (st == L"PLAC") {
                    ReadEventPlace(sub, placeTaken, kBeginPlace);
                } else if (st == L"TYPE") {
                    AddField(kBeginType, sub.GetValue());
                } else if (st == L"NOTE") {
                    wxString note;
                    AppendContinuation(i, note);
                    if (note.length() >= 90 && !m_bOwnFile)
                        AddField(kNoteText, note);
                    else
                        AddField(kDescription, note);
                } else if (st == L"SOUR") {
                    if (i != lastSource) {
                        i = SkipSubordinates(i);
                        continue;
                    }
                    AddCitationFields(i);
                }
            }
        }
        if (end >= 0) {
            CGedcomLine& line = *m_lines[end];
            line.MarkUsed();
            // A divorce is recorded even without date or place.
            AddField(kEndType, line.m_strTag);
            bool dateTaken = false, placeTaken = false;
            for (int i = end + 1; i < count && m_lines[i]->m_nLevel >= 2; ++i) {
                CGedcomLine& sub = *m_lines[i];
                if (sub.m_nLevel != 2)
                    continue;
                const wxString& st = sub.m_strTag;
                if (st == L"DATE") {
                    ReadEventDate(sub, dateTaken, kEndFromDate, kEndToDate, kEndFromDatePrefix, false);
                } else if (st == L"PLAC") {
                    ReadEventPlace(sub, placeTaken, kEndPlace);
                } else if (st == L"TYPE") {
                    AddField(kEndType, sub.GetValue());
                }
            }
        }
        if (begin >= 0 || end >= 0 || m_bAllMarriages) {
            InsertRow(kRelations);
            m_marriedFamilies.push_back(f);
        } else {
            ++m_nCouplesNotStored;
            LogLine(wxString::Format(
                L"@%s@ FAM: rad %d: makarna sparades inte som par (ingen vigsel eller skilsmässa)",
                head.m_strXref, head.m_nLineNumber));
        }
    }

    for (int c : children) {
        const Adoption* adoption = nullptr;
        if (!m_adoptions.empty()) {
            // The entries of this family in list order; the last that names the child decides, and every one
            // that names it is used up.
            auto own = m_adoptionsByFamily.find(head.m_strXref);
            if (own != m_adoptionsByFamily.end()) {
                for (size_t k : own->second) {
                    if (m_adoptionTaken[k] || LookupIndividual(m_adoptions[k].person, false) != c)
                        continue;
                    adoption = &m_adoptions[k];
                    m_adoptionTaken[k] = true;
                }
            }
        }
        const wxString kind = adoption ? adoption->kind : wxString();
        auto addChild = [&](int parent, const wchar_t* side) {
            ResetFields();
            AddFieldInt(kRelationId, m_nNextChildRelation++);
            AddField(kTag, L"CHIL");
            AddFieldInt(kUnitIdA, c);
            AddFieldInt(kUnitIdB, parent);
            AddFieldInt(kRelationRowA, ++m_relationCount[c]);
            int row = GetChildRow(parent, c);
            AddFieldInt(kRelationRowB, row >= 1 ? row : ++m_relationCount[parent]);
            if (adoption) {
                AddField(kDescription, kind == L"BOTH" || kind == side ? wxString(L"adopted") : kind);
                AddField(kNoteText, adoption->note);
                AddDateFields(adoption->date, kBeginFromDate, kBeginToDate, kBeginFromDatePrefix);
                AddField(kBeginPlace, adoption->place);
            }
            InsertRow(kRelations);
        };
        if (husband >= 1 && kind != L"WIFE")
            addChild(husband, L"HUSB");
        if (wife >= 1 && kind != L"HUSB")
            addChild(wife, L"WIFE");
    }
}

// ---------------------------------------------------------------------------------------------------------
// The run

void GedcomImporter::IndexAdoptions() {
    m_adoptionsByFamily.clear();
    m_adoptionTaken.assign(m_adoptions.size(), false);
    for (size_t k = 0; k < m_adoptions.size(); ++k)
        m_adoptionsByFamily[m_adoptions[k].family].push_back(k);
}

// The whole pass is one transaction. The secondary indexes of the three tables it fills are dropped at its
// start and made again from their own stored SQL before it commits: keeping them up to date row by row
// took a third of the import, one CREATE INDEX over the finished table takes a fraction of that. A small
// file keeps them: making them again would cost more than its rows. Because both happen inside the
// transaction, a crash leaves the database as it was before the pass, never without its indexes; a cancel
// or a database error still keeps the rows read so far.
void GedcomImporter::SecondPass() {
    wxString lastTag;
    int n = 0;
    bool stopped = false;
    IndexAdoptions();
    m_conn.Begin();
    const std::vector<wxString> indexes =
        m_nFileLength >= m_nKeepIndexesBelow ? DropSecondaryIndexes(m_conn, {"Units", "Notices", "Relations"})
                                             : std::vector<wxString>();
    try {
        stopped = ReadAllRecords(n, lastTag);
    } catch (const db::DbError&) {
        try {
            RestoreSecondaryIndexes(m_conn, indexes);
        } catch (const db::DbError&) {
            // Without its indexes the file must not be kept: the rows of this pass go.
            m_conn.Rollback();
        }
        throw;
    }
    RestoreSecondaryIndexes(m_conn, indexes);
    m_conn.Commit();
    if (stopped || n < 1 || lastTag != L"TRLR")
        ui::Message(L"TRLR post saknas från GEDCOM filen");
    if (m_nDuplicateRecords > 0 || m_nRecordsFailed > 0)
        ui::Message(
            wxString::Format(L"%d poster i GEDCOM filen kunde inte sparas (deras id förekom redan "
                             L"eller de gick inte att lagra). De finns i loggfilen %s",
                             m_nDuplicateRecords + m_nRecordsFailed, m_strLogPath));
    if (m_nCouplesNotStored > 0)
        ui::Message(
            wxString::Format(L"%d familjer med man och hustru men utan vigsel eller skilsmässa "
                             L"sparades inte som par. Valet \"GEDCOM bildar makar av alla barns "
                             L"föräldrar\" sparar dem.",
                             m_nCouplesNotStored));
}

bool GedcomImporter::ReadAllRecords(int& n, wxString& lastTag) {
    while ((n = ReadRecord()) >= 1) {
        lastTag = m_lines[0]->m_strTag;
        if (lastTag == L"TRLR")
            break;
        try {
            if (lastTag == L"HEAD")
                HandleHead();
            else if (lastTag == L"SUBM")
                HandleSubm();
            else if (lastTag == L"INDI")
                HandleIndi();
            else if (lastTag == L"FAM")
                HandleFam();
            else if (lastTag == L"NOTE")
                HandleNoteRecord();
        } catch (const db::DbError& e) {
            // A record the tables refuse (a key or check constraint) is left out and logged; the import goes
            // on. Any other database error ends it.
            if ((e.Code() & 0xFF) != 19)
                throw;
            ++m_nRecordsFailed;
            const CGedcomLine& head = *m_lines[0];
            LogLine(wxString::Format(L"%s: rad %d: posten kunde inte sparas: %s", head.m_strTag,
                                     head.m_nLineNumber, e.Message()));
        }
        LogUnusedLines();
        if (m_progress) {
            long long percent = m_nFileLength > 0 ? m_nCharsRead * 100 / m_nFileLength : 100;
            percent = std::clamp<long long>(percent, 0, 100);
            if (!m_progress(static_cast<int>(percent)))
                return true;
        }
    }
    return false;
}

// Each step runs only when the pass wrote what it works on: a small file is over in a few statements.
void GedcomImporter::CleanUp() {
    if (m_bNoteRecords)
        GedcomImportWrites(m_conn).FoldSharedNotes();

    if (!m_marriedFamilies.empty()) {
        std::vector<std::tuple<int, int, int>> rows;
        rows.reserve(m_marriedFamilies.size());
        for (int f : m_marriedFamilies)
            rows.emplace_back(f, SpouseRow(f, m_husband[f]), SpouseRow(f, m_wife[f]));
        GedcomImportWrites(m_conn).NumberMarriages(rows);
    }

    long long orphans = 0;
    if (m_bRelations)
        orphans = RemoveOrphanRelations(m_conn);
    m_nOrphans = static_cast<int>(orphans);
    if (orphans >= 1)
        ui::Message(
            wxString::Format(L"%d släktskap hittades för obefintliga släktingar. Avlägsnat", m_nOrphans));
}

GedcomImporter::Result GedcomImporter::Run() {
    if (!m_reader.Open(m_strSourcePath, ZZTextIO::kGedcomProbe)) {
        const int error = errno;
        ui::Message(wxString::Format(L"GEDCOM filen %s kan inte öppnas: %s", m_strSourcePath,
                                     wxString::FromUTF8(std::strerror(error))),
                    ui::Buttons::Ok, ui::Icon::Error);
        return Result::NotOpened;
    }
    try {
        // The indexes of a large import outgrow SQLite's small default page cache; every insert would then
        // wait on the disk.
        db::SetPageCacheSetting(m_conn, -262144);
        db::Transaction tx(m_conn);
        FirstPass();
        if (m_bStopped || !m_bGedcom) {
            m_reader.Close();
            if (m_bStopped)
                return Result::Stopped;
            ui::Message(wxString::Format(L"Filen %s är ingen GEDCOM fil.", m_strSourcePath), ui::Buttons::Ok,
                        ui::Icon::Error);
            return Result::NotGedcom;
        }
        tx.Commit();
    } catch (const db::DbError& e) {
        m_reader.Close();
        ShowComError(e);
        return Result::FirstPassFailed;
    }
    m_reader.Close();
    BuildTables();
    if (m_started)
        m_started(m_nIndiRecords);

    m_reader.Open(m_strSourcePath, ZZTextIO::kGedcomProbe);
    m_nFileLength = m_reader.GetFileLength();
    m_strPendingLine.clear();
    m_pendingValid = false;
    m_nCharsRead = 0;
    m_nLineNumber = 0;
    m_logOpen = !m_strLogPath.empty() && m_log.OpenWrite(m_strLogPath, m_nLogCharset);
    if (m_logOpen) {
        m_log.WriteLine(wxDateTime::Now().Format(L"%Y-%m-%d %H:%M:%S") +
                        L" | Förteckning över datatyper som inte tagits med i GEDCOM importen\n");
    }
    Result result = Result::Imported;
    try {
        // The first line is plain ASCII in every character set; the set the header named applies from
        // the second line on, so the header note and everything after it decode alike in both passes.
        if (m_charEncoding != 0) {
            m_strPendingLine = TrimControlChars(ReadWholeLine());
            m_pendingValid = m_reader.GetEofState() == 0 || !m_strPendingLine.empty();
            m_reader.SetEncodingUnlessUnicode(m_charEncoding);
        }
        SecondPass();
        CleanUp();
    } catch (const db::DbError& e) {
        if (m_conn.InTransaction()) {
            try {
                m_conn.Rollback();
            } catch (const db::DbError&) {
                // The engine has given the transaction up itself.
            }
        }
        ShowFailureAfterError(
            wxString::Format(
                wxString::FromUTF8("GEDCOM filen %s kunde inte läsas in: ingenting av den sparas."),
                m_strSourcePath),
            e);
        result = Result::DatabaseFailed;
    }
    m_adoptions.clear();
    m_adoptionsByFamily.clear();
    m_adoptionTaken.clear();
    m_childRows.clear();
    m_lines.clear();
    m_spareLines.clear();
    m_nextRecordLine.reset();
    m_reader.Close();
    if (m_logOpen)
        m_log.Close();
    return result;
}
