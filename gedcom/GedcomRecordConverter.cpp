#include "gedcom/GedcomRecordConverter.h"

#include <algorithm>
#include <tuple>

#include "core/Utilities.h"
#include "family/DatabaseVariables.h"
#include "family/ImportWrites.h"
#include "family/RelationTags.h"
#include "gedcom/GedcomDate.h"
#include "gedcom/GedcomExportText.h"
#include "gedcom/GedcomFlatText.h"
#include "gedcom/GedcomImportText.h"
#include "gedcom/ImportShared.h"
#include "platform/text/Utf.h"

using namespace gedcom_text;

namespace {

// Every line's tag passes here: compared as the bytes they are kept in.
bool IsOneOf(GedcomWord word, std::initializer_list<std::string_view> words) {
    for (const std::string_view w : words)
        if (word.Utf8() == w)
            return true;
    return false;
}

bool IsNoticeTag(GedcomWord tag) {
    static constexpr std::uint64_t kTags[] = {
        PackedTag("BIRT"), PackedTag("CHR"),  PackedTag("DEAT"), PackedTag("BURI"), PackedTag("CREM"),
        PackedTag("BAPM"), PackedTag("BARM"), PackedTag("BASM"), PackedTag("BLES"), PackedTag("CHRA"),
        PackedTag("CONF"), PackedTag("FCOM"), PackedTag("ORDN"), PackedTag("NATU"), PackedTag("EMIG"),
        PackedTag("IMMI"), PackedTag("CENS"), PackedTag("PROB"), PackedTag("WILL"), PackedTag("GRAD"),
        PackedTag("RETI"), PackedTag("EVEN"), PackedTag("RESI"), PackedTag("CAST"), PackedTag("DSCR"),
        PackedTag("EDUC"), PackedTag("NATI"), PackedTag("NCHI"), PackedTag("NMR"),  PackedTag("OCCU"),
        PackedTag("PROP"), PackedTag("RELI"), PackedTag("SSN"),  PackedTag("TITL"), PackedTag("ADOP"),
        PackedTag("OBJE")};
    if (tag.StartsWith('_'))
        return true;
    if (tag.Utf8().size() < 3 || tag.Utf8().size() > 4)
        return false;
    const std::uint64_t packed = PackedTag(tag.Utf8());
    return std::find(std::begin(kTags), std::end(kTags), packed) != std::end(kTags);
}

wxString TrimEnd(const wxString& s) {
    size_t n = s.length();
    while (n > 0 && wxIsspace(s[n - 1]))
        --n;
    return s.Left(n);
}

// The position of the last folder separator of a picture path written on either system; wxNOT_FOUND when it
// names a file alone.
int LastSlash(const wxString& value) {
    const int slash = value.Find('\\', true);
    return slash == wxNOT_FOUND ? value.Find('/', true) : slash;
}

std::string Narrow(const wxString& text) {
    std::string utf8;
    pf::text::AppendUtf8Extended(text.wc_str(), text.length(), utf8);
    return utf8;
}

// The text without the white space it ends with, as the wide text is trimmed.
std::string_view TrimEnd(std::string_view utf8) {
    while (!utf8.empty()) {
        const auto last = static_cast<unsigned char>(utf8.back());
        size_t start = utf8.size() - 1;
        if (last >= 0x80)
            while (start > 0 && pf::text::IsUtf8Continuation(static_cast<unsigned char>(utf8[start])))
                --start;
        if (!wxIsspace(last < 0x80 ? static_cast<wchar_t>(last) : FirstChar(utf8.substr(start))))
            break;
        utf8 = utf8.substr(0, start);
    }
    return utf8;
}

// The first `chars` characters of a text in the extended UTF-8 form.
std::string_view LeftChars(std::string_view utf8, size_t chars) {
    size_t end = 0;
    for (size_t seen = 0; end < utf8.size(); ++end)
        if (!pf::text::IsUtf8Continuation(static_cast<unsigned char>(utf8[end])) && seen++ == chars)
            break;
    return utf8.substr(0, end);
}

// The wide text of a short text in the extended UTF-8 form, into a string that keeps its room.
void AssignWide(wxString& wide, std::string_view utf8) {
    wide.clear();
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            wide = Wide(utf8);
            return;
        }
        wide += static_cast<wchar_t>(c);
    }
}

std::string_view TrimBlanksRight(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::string_view TrimBlanksLeft(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

// Whether the word in lower case is the ASCII word; a character outside ASCII is lowered as wide text is.
bool LowerIs(std::string_view utf8, std::string_view ascii) {
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return Wide(utf8).Lower() == wxString(ascii.data(), ascii.size());
    if (utf8.size() != ascii.size())
        return false;
    for (size_t k = 0; k < utf8.size(); ++k)
        if (static_cast<unsigned>(std::towlower(static_cast<unsigned char>(utf8[k]))) !=
            static_cast<unsigned char>(ascii[k]))
            return false;
    return true;
}

// SplitGedcomName of a text in the extended UTF-8 form: the parts are views into the name, but for the
// prefix, which may join two words.
void SplitGedcomName(std::string_view name, std::string& prefix, std::string_view& givenNames,
                     std::string_view& surname, std::string_view& postfix) {
    prefix.clear();
    givenNames = surname = postfix = {};
    const size_t first = name.find('/');
    if (first == std::string_view::npos) {
        givenNames = name;
        return;
    }
    givenNames = name.substr(0, first);
    const size_t second = name.find('/', first + 1);
    if (second == std::string_view::npos) {
        surname = name.substr(first + 1);
    } else {
        surname = name.substr(first + 1, second - first - 1);
        postfix = name.substr(second + 1);
    }
    givenNames = TrimBlanksRight(givenNames);
    surname = TrimBlanksLeft(TrimBlanksRight(surname));

    const size_t blank = surname.find(' ');
    if (blank == std::string_view::npos || blank < 1)
        return;
    const std::string_view word = surname.substr(0, blank);
    if (!LowerIs(word, "af") && !LowerIs(word, "von") && !LowerIs(word, "van") && !LowerIs(word, "zu"))
        return;
    prefix.assign(word);
    surname = surname.substr(blank + 1);
    const std::string_view three = LeftChars(surname, 3);
    if (three.size() < surname.size() && surname[three.size()] == ' ' &&
        three.find(' ') == std::string_view::npos && LowerIs(three, "der")) {
        prefix.append(1, ' ').append(three);
        surname = TrimBlanksLeft(surname.substr(three.size()));
    }
}

// The width of the citation columns.
constexpr size_t kSourceTextWidth = 255;

}  // namespace

GedcomRecordConverter::GedcomRecordConverter(db::Connection& connection, GedcomRowWriter& rows,
                                             GedcomFileReader& file, GedcomFirstPass& firstPass,
                                             pf::PhaseTimes& times)
    : m_conn(connection),
      m_rows(rows),
      m_firstPass(firstPass),
      m_times(times),
      m_ids(firstPass.Numbers()),
      m_adoptions(firstPass.Adoptions()),
      m_recordReader(file, m_lines) {}

void GedcomRecordConverter::Begin(long long fileLength, int charEncoding) {
    m_nFileLength = fileLength;
    m_recordReader.Begin(charEncoding);
}

void GedcomRecordConverter::Release() {
    m_adoptionOrder.clear();
    m_adoptionsByLine.clear();
    m_adoptionTaken.clear();
    m_lines.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Records

int GedcomRecordConverter::FindPath(const wxString& path, int start) {
    if (m_lines.empty())
        return -1;
    wxArrayString parts = wxSplit(path, '|', 0);
    if (parts.size() == 1)
        return m_lines[0].Tag() == path ? 0 : -1;
    if (parts[0] != m_lines[0].Tag())
        return -1;
    int depth = 1;
    size_t part = 1;
    for (size_t i = start + 1; i < m_lines.size(); ++i) {
        const GedcomLine line = m_lines[i];
        if (line.Level() < depth)
            return -1;
        if (line.Level() == depth && line.Tag() == parts[part]) {
            if (part + 1 == parts.size())
                return static_cast<int>(i);
            ++part;
            ++depth;
        }
    }
    return -1;
}

namespace {

size_t ValueSize(const GedcomLine& line) {
    return line.ValueUtf8().size();
}

void AssignShared(wxString& text, const std::string* shared) {
    text = shared ? Wide(*shared) : wxString();
}
void AssignShared(std::string& text, const std::string* shared) {
    text = shared ? *shared : std::string();
}

}  // namespace

template <class Text>
void GedcomRecordConverter::JoinText(GedcomLines& lines, int& i, Text& text) {
    GedcomLine head = lines[i];
    if (head.Tag() == L"NOTE" && !head.Pointer().empty()) {
        const std::string* shared = m_firstPass.TakeSharedNote(head.Pointer());
        AssignShared(text, shared);
        if (shared)
            head.MarkUsed();
    } else {
        // A note of millions of lines is joined once, into room made for all of it.
        size_t length = ValueSize(head);
        for (size_t k = static_cast<size_t>(i) + 1; k < lines.size() && lines[k].Level() == head.Level() + 1;
             ++k)
            length += ValueSize(lines[k]) + 2;
        text.clear();
        text.reserve(length);
        head.MarkUsed();
        AppendValue(text, head);
    }
    bool endedInBlank = head.EndedInBlank();
    const int deeper = head.Level() + 1;
    while (i + 1 < static_cast<int>(lines.size()) && lines[i + 1].Level() == deeper) {
        GedcomLine next = lines[++i];
        if (!IsContinuation(next))
            continue;
        next.MarkUsed();
        JoinContinuation(text, endedInBlank, next);
        endedInBlank = next.EndedInBlank();
    }
    // Our own writer's texts end as stored; one blank the line's reading dropped is put back.
    if (m_firstPass.IsOwnFile() && endedInBlank && !IsEmpty(text) && LastChar(text) != L' ')
        AppendAscii(text, " ");
}

const std::string* GedcomRecordConverter::SharedNoteAlone(int& i) {
    GedcomLine head = m_lines[i];
    if (!(head.Tag() == L"NOTE") || head.Pointer().empty())
        return nullptr;
    int last = i;
    while (last + 1 < static_cast<int>(m_lines.size()) && m_lines[last + 1].Level() == head.Level() + 1) {
        if (IsContinuation(m_lines[++last]))
            return nullptr;
    }
    const std::string* shared = m_firstPass.TakeSharedNote(head.Pointer());
    if (!shared)
        return nullptr;
    head.MarkUsed();
    i = last;
    return shared;
}

void GedcomRecordConverter::AppendContinuation(GedcomLines& lines, int& i, wxString& text) {
    JoinText(lines, i, text);
}

GedcomRecordConverter::AddressParts GedcomRecordConverter::ReadAddress(int& i, bool wholeLines) {
    GedcomLine head = m_lines[i];
    const int depth = head.Level() + 1;
    const bool ownFile = m_firstPass.IsOwnFile();
    std::vector<wxString> free;  // the lines of the address as text: the ADDR value and its continuations
    if (const wxString& value = head.GetValue(); !value.empty())
        free.push_back(value);
    bool endedInBlank = head.EndedInBlank();
    // The same text as our own writer wrote a street: every line as stored, with the blank at its end that
    // the reading of a line other than CONT drops put back.
    wxString street = head.GetValue();
    wxString lines[3], city, state, postalCode, country, email;
    const std::pair<const wchar_t*, wxString*> kParts[] = {
        {L"ADR1", &lines[0]}, {L"ADR2", &lines[1]}, {L"ADR3", &lines[2]},
        {L"CITY", &city},     {L"STAE", &state},    {L"POST", &postalCode},
        {L"CTRY", &country},  {L"EMAIL", &email},   {L"_EMAIL", &email}};
    bool structured = false, streetLines = false;
    const int count = static_cast<int>(m_lines.size());
    while (i + 1 < count && m_lines[i + 1].Level() >= depth) {
        GedcomLine line = m_lines[++i];
        if (line.Level() != depth)
            continue;
        if (line.Tag() == L"CONT" || (line.Tag() == L"CONC" && free.empty())) {
            free.push_back(line.GetValue());
        } else if (line.Tag() == L"CONC") {
            line.MarkUsed();
            JoinContinuation(free.back(), endedInBlank, line);
        } else {
            for (const auto& [tag, part] : kParts) {
                if (line.Tag() == tag && part->empty()) {
                    *part = line.GetValue();
                    structured |= part != &email;
                    streetLines |= part == &lines[0] || part == &lines[1] || part == &lines[2];
                    break;
                }
            }
            continue;
        }
        if (ownFile && line.Tag() == L"CONT" && endedInBlank && !street.empty() && street.Last() != L' ')
            street += L' ';
        JoinContinuation(street, endedInBlank, line);
        endedInBlank = line.EndedInBlank();
    }
    if (ownFile && endedInBlank && !street.empty() && street.Last() != L' ')
        street += L' ';
    std::erase_if(free, [](const wxString& line) { return line.empty(); });

    if (ownFile) {
        AddressParts parts;
        parts.postalCode = postalCode;
        parts.postOffice = state.empty() ? city : city.empty() ? state : city + L", " + state;
        parts.country = country;
        parts.email = email;
        const wxString postal = JoinWithBlank(parts.postOffice, postalCode);
        // Earlier versions wrote the postal line after the street's lines and the street again in parts under
        // ADR1 to ADR3 (AddressStreetParts), and before that the country and the e-mail after the postal line
        // and the street's first two lines under ADR1 and ADR2.
        std::vector<wxString> earlier = free;
        const bool postalLast = !earlier.empty() && !postal.empty() && earlier.back() == postal;
        if (postalLast)
            earlier.pop_back();
        const auto earlierForm = [&] {
            wxString joined;
            for (const wxString& line : earlier)
                joined += (joined.empty() ? L"" : L"\n") + line;
            const std::vector<std::string> expected = AddressStreetParts(joined.utf8_string());
            for (size_t k = 0; k < std::size(lines); ++k)
                if ((k < expected.size() ? wxString::FromUTF8(expected[k]) : wxString()) != lines[k])
                    return false;
            for (const wxString& line : earlier)
                parts.address += (parts.address.empty() ? L"" : L"\r\n") + line;
            return true;
        };
        if (streetLines && postalLast && earlierForm())
            return parts;
        if (!lines[0].empty() && lines[2].empty()) {
            // This version writes the street as stored and, beside a postal line, on ADR1 and ADR2 as
            // AddressStreetLines gives them from the parts written.
            const std::vector<std::string> expected = AddressStreetLines(
                street.utf8_string(),
                {city.utf8_string(), state.utf8_string(), postalCode.utf8_string(), country.utf8_string()});
            bool same = expected.size() <= 2;
            for (size_t k = 0; k < 2 && same; ++k)
                same = (k < expected.size() ? wxString::FromUTF8(expected[k]) : wxString()) == lines[k];
            if (same) {
                parts.address = street;
                return parts;
            }
        }
        if (streetLines) {
            if (earlierForm())
                return parts;
        } else {
            // No street lines: a street alone (the country beside it at most), as it stands; or no street,
            // the ADDR line naming one of the parts (earlier versions listed them all). A street written
            // without ADR1 beside a postal line, as an earlier version did, is kept as it stands; a street
            // equal to one of the parts cannot be told from that part in such a file.
            const bool onlyParts = std::all_of(free.begin(), free.end(), [&](const wxString& line) {
                const wxString trimmed = wxString(line).Trim(true).Trim(false);
                return trimmed == postal || trimmed == parts.postOffice || trimmed == postalCode ||
                       trimmed == country || trimmed == email;
            });
            if (!onlyParts)
                parts.address = street;
            return parts;
        }
    }

    AddressParts parts;
    if (!structured && wholeLines && free.size() > 1) {
        // The owner's address is shown and printed as the lines it was given in: guessing a postal code
        // and a country from lines written for another country's post put words into the wrong columns
        // and cut them. The lines stay whole, as many as the address has room for.
        constexpr size_t kAddressRoom = 255;
        for (const wxString& line : free) {
            const size_t length = parts.address.length() + (parts.address.empty() ? 0 : 2) + line.length();
            if (length <= kAddressRoom)
                parts.address += (parts.address.empty() ? L"" : L"\r\n") + line;
            else
                LogAt(head, L"adressraden sparades inte: " + line);
        }
        parts.email = email;
        return parts;
    }
    if (!structured) {
        std::vector<size_t> dropped;
        SplitAddressLines(free, parts.address, parts.postalCode, parts.postOffice, parts.country, parts.email,
                          &dropped);
        for (size_t k : dropped)
            LogAt(head, L"adressraden sparades inte: " + free[k]);
        if (parts.email.empty())
            parts.email = email;
        else if (!email.empty() && email != parts.email)
            LogAt(head, L"e-postadressen sparades inte: " + email);
        return parts;
    }
    // The free text repeats the parts at its end, in the order they are written: the postal line, the
    // country and a web or mail address. Those lines go; any other line stays with the street.
    parts.postalCode = postalCode;
    parts.postOffice = state.empty() ? city : city.empty() ? state : city + L", " + state;
    parts.country = country;
    parts.email = email;
    if (!free.empty() && IsWebAddress(free.back()) && (email.empty() || email == free.back())) {
        parts.email = free.back();
        free.pop_back();
    }
    if (!free.empty() && !country.empty() && free.back() == country)
        free.pop_back();
    const wxString postal = JoinWithBlank(parts.postOffice, postalCode);
    if (!free.empty() && (free.back() == postal || free.back() == city))
        free.pop_back();
    // Street lines the free text lacks are kept after it. A line the free text holds with other blanks at
    // its ends, or as a piece between commas of one of its lines, is no line it lacks.
    const auto inFree = [&](const wxString& line) {
        const std::string wanted(TrimBlanks(line.utf8_string()));
        return std::any_of(free.begin(), free.end(), [&](const wxString& text) {
            const std::string utf8 = text.utf8_string();
            const std::vector<std::string_view> pieces = CommaPieces(utf8);
            return TrimBlanks(utf8) == wanted ||
                   std::find(pieces.begin(), pieces.end(), wanted) != pieces.end();
        });
    };
    for (const wxString& line : lines)
        if (!line.empty() && !inFree(line))
            free.push_back(line);
    for (const wxString& line : free)
        parts.address += (parts.address.empty() ? L"" : L"\r\n") + line;
    return parts;
}

int GedcomRecordConverter::SourceNumber(std::string_view pointer) {
    m_idScratch.clear();
    for (size_t i = 0; i < pointer.size(); ++i) {
        if (static_cast<unsigned char>(pointer[i]) >= 0x80) {
            m_idScratch += pf::text::DecodeUtf8Extended(pointer.substr(i));
            break;
        }
        m_idScratch += static_cast<wchar_t>(pointer[i]);
    }
    return m_firstPass.SourceNumber(std::wstring_view(m_idScratch));
}

void GedcomRecordConverter::InsertRow(Table table) {
    if (table == kRelations) {
        m_bRelations = true;
    } else if (table == kNotices && m_rows.HasField(kFromDate) && m_rows.HasField(kTag)) {
        // Only a tag of three or four ASCII letters can give a person's date: the others need no wide text.
        const std::string_view tag = m_rows.GetField(kTag).Utf8Text();
        if (tag.size() == 3 || tag.size() == 4) {
            AssignWide(m_offerTag, tag);
            AssignWide(m_offerDate, m_rows.GetField(kFromDate).Utf8Text());
            m_unitDates.Offer(m_offerTag, m_offerDate);
        }
    }
    m_rows.InsertRow(table);
}

void GedcomRecordConverter::LogUnusedLines() {
    const GedcomWord tag = m_lines[0].Tag();
    if (!logOpen || tag == L"HEAD" || tag == L"SOUR")
        return;
    FormatUnusedLines(
        m_lines, [this](const wxString& text) { m_rows.WriteLogLine(text); },
        [this](GedcomWord pointer) {
            // Its text is in the log now: the note no longer counts as one nothing took. A note many records
            // point to is written once; after that its pointer names it, or the log would grow by the whole
            // text at every reference.
            const std::string* text = m_firstPass.TakeSharedNote(pointer.Text());
            if (!text || !m_loggedNotes.emplace(pointer.Utf8()).second)
                return wxString();
            return Wide(*text);
        });
}

void GedcomRecordConverter::LogLine(const wxString& text) {
    if (logOpen)
        m_rows.WriteLogLine(text);
}

void GedcomRecordConverter::LogAt(GedcomLines& lines, GedcomLine line, const wxString& what) {
    const GedcomLine head = lines[0];
    const wxString record = head.Xref().empty() ? head.Tag() : L"@" + head.Xref() + L"@ " + head.Tag();
    LogLine(wxString::Format(L"%s: rad %d: %s", record, line.LineNumber(), what));
}

void GedcomRecordConverter::LogAtUtf8(GedcomLines& lines, GedcomLine line, std::string_view what) {
    if (!logOpen)
        return;
    const GedcomLine head = lines[0];
    std::string text;
    if (!head.Xref().empty())
        text.append("@").append(head.Xref().Utf8()).append("@ ");
    text.append(head.Tag().Utf8()).append(": rad ").append(std::to_string(line.LineNumber())).append(": ");
    text.append(what);
    // The log's writer would turn what is not well-formed into replacement characters; it does so here too.
    if (!pf::text::IsWellFormedUtf8(text)) {
        m_rows.WriteLogLine(Wide(text));
    } else {
        m_rows.WriteEncodedLogLine(text);
    }
}

void GedcomRecordConverter::HandleHead() {
    m_lines[0].MarkUsed();
    int i = FindPath(L"HEAD|CHAR", 0);
    if (i >= 1)
        m_lines[i].MarkUsed();
    i = FindPath(L"HEAD|SUBM", 0);
    if (i >= 1)
        m_strSubmitter = m_lines[i].Pointer();
    i = FindPath(L"HEAD|NOTE", 0);
    if (i >= 1) {
        wxString text;
        AppendContinuation(i, text);
        if (!text.empty()) {
            db::ColumnValues owner;
            owner.Set(L"OwnerInfo", text);
            m_rows.WaitForWriter();
            DatabaseVariables(m_conn).Update(owner);
        }
    }
}

// The owner is one: the submitter the header names, or else the first. Any other submitter is left to the
// log whole.
void GedcomRecordConverter::HandleSubm() {
    GedcomLine head = m_lines[0];
    if (m_bSubmitterTaken || (!m_strSubmitter.empty() && head.Xref() != m_strSubmitter))
        return;
    m_bSubmitterTaken = true;
    head.MarkUsed();
    wxString name;
    bool found = false;
    int i = FindPath(L"SUBM|NAME", 0);
    if (i >= 1) {
        name = m_lines[i].GetValue();
        name.Replace(L"/", L" ");
        name = TrimEnd(name);
        found = true;
    }
    AddressParts address;
    i = FindPath(L"SUBM|ADDR", 0);
    if (i >= 1) {
        address = ReadAddress(i, true);
        found = true;
    }
    // GEDCOM 5.5.1 gives the mail address beside the postal one, and so does our export under a user tag.
    for (const wchar_t* tag : {L"SUBM|_EMAIL", L"SUBM|EMAIL", L"SUBM|WWW"}) {
        i = FindPath(tag, 0);
        if (i >= 1 && address.email.empty()) {
            address.email = m_lines[i].GetValue();
            found = true;
        }
    }
    if (!found)
        return;
    db::ColumnValues owner;
    const std::pair<const wchar_t*, const wxString*> columns[] = {{L"OwnerName", &name},
                                                                  {L"OwnerAddress", &address.address},
                                                                  {L"OwnerPostOffice", &address.postOffice},
                                                                  {L"OwnerPostalCode", &address.postalCode},
                                                                  {L"OwnerCountry", &address.country},
                                                                  {L"OwnerEmail", &address.email}};
    for (const auto& [column, value] : columns)
        if (!value->empty())
            owner.Set(column, *value);
    UpdateVemoVariables(owner);
}

void GedcomRecordConverter::UpdateVemoVariables(const db::ColumnValues& values) {
    m_rows.WaitForWriter();
    DatabaseVariables(m_conn).Update(values);
}

// The text was kept by the first pass, for the notes that point to it: here its lines are only marked, as
// reading the text would mark them (the continuations right below the record line).
void GedcomRecordConverter::HandleNoteRecord() {
    m_lines[0].MarkUsed();
    for (size_t k = 1; k < m_lines.size() && m_lines[k].Level() == 1; ++k)
        if (IsContinuation(m_lines[k]))
            m_lines[k].MarkUsed();
}

void GedcomRecordConverter::ReadMedia(int& i, int depth, bool noteFree) {
    const int count = static_cast<int>(m_lines.size());
    wxString file, form;
    int formLine = -1;
    while (i + 1 < count && m_lines[i + 1].Level() >= depth) {
        GedcomLine line = m_lines[++i];
        const GedcomWord t = line.Tag();
        if (t == L"TITL" && !m_rows.HasField(kMediaTitle)) {
            m_rows.AddField(kMediaTitle, line.GetValue());
        } else if (t == L"FILE" && file.empty()) {
            file = line.GetValue();
            const int slash = LastSlash(file);
            const wxString name = slash == wxNOT_FOUND ? file : file.Mid(slash + 1);
            if (name != L"." && name != L"..")
                m_rows.AddField(kMediaFilename, name);
            // The pictures of a file mostly share a folder: it is logged once.
            if (slash != wxNOT_FOUND && m_loggedFolders.insert(file.Left(slash)).second)
                LogAt(line, L"bildmappen sparades inte, bara bildernas namn: " + file.Left(slash));
            m_strPictureFiles += file + L"\r\n";
        } else if (t == L"FORM" && formLine < 0) {
            formLine = i;
        } else if (t == L"NOTE" && line.Level() == depth && noteFree) {
            std::string note;
            JoinText(m_lines, i, note);
            if (!note.empty()) {
                m_rows.AddFieldUtf8(kNoteText, std::move(note));
                noteFree = false;
            }
        }
    }
    // The form says what the file's own name says; a form its name does not say is left to the log.
    if (formLine >= 0) {
        wxString extension = file.AfterLast('.').Lower();
        wxString value = m_lines[formLine].Value().Lower();
        for (wxString* word : {&extension, &value}) {
            if (*word == L"jpeg")
                *word = L"jpg";
            else if (*word == L"tiff")
                *word = L"tif";
        }
        if (!file.empty() && file.Find('.') != wxNOT_FOUND && extension == value)
            m_lines[formLine].MarkUsed();
    }
}

int GedcomRecordConverter::SkipSubordinates(int i) {
    const int level = m_lines[i].Level();
    const int count = static_cast<int>(m_lines.size());
    while (i + 1 < count && m_lines[i + 1].Level() > level)
        ++i;
    return i;
}

// A structure keeps one citation: the last of its SOUR lines at `level`. The others stay unmarked, so the
// log lists them with their lines.
int GedcomRecordConverter::LastSourceLine(GedcomLines& lines, int from, int level) {
    int last = -1;
    const int count = static_cast<int>(lines.size());
    for (int k = from; k < count && lines[k].Level() >= level; ++k)
        if (lines[k].Level() == level && lines[k].Tag() == L"SOUR")
            last = k;
    return last;
}

bool GedcomRecordConverter::AddDateFields(std::string_view value, Column from, Column to, Column prefix,
                                          std::string* phrase) {
    bool exact = true;
    const bool read =
        ParseGedcomDateUtf8(value, m_dateFrom, m_dateTo, m_datePrefix, m_datePhrase, &exact) > 0 && exact;
    if (read) {
        m_rows.AddFieldText(from, m_dateFrom);
        m_rows.AddFieldText(to, m_dateTo);
        m_rows.AddFieldText(prefix, m_datePrefix);
    }
    if (phrase)
        *phrase = m_datePhrase;
    return read;
}

bool GedcomRecordConverter::AddDateFields(const wxString& value, Column from, Column to, Column prefix) {
    const std::string utf8 = Narrow(value);
    return AddDateFields(std::string_view(utf8), from, to, prefix);
}

bool GedcomRecordConverter::ReadEventDate(GedcomLine line, bool& taken, Column from, Column to, Column prefix,
                                          bool asText) {
    if (taken)
        return false;
    taken = true;
    line.MarkUsed();
    const std::string_view raw = line.ValueUtf8();
    std::string phrase;
    const bool dated = AddDateFields(raw, from, to, prefix, &phrase);
    if (dated && phrase.empty())
        return false;
    if (!asText) {
        line.ClearUsed();
        return false;
    }
    const std::string_view text = !phrase.empty() ? std::string_view(phrase) : TrimEnd(raw);
    m_rows.AddFieldText(kDescription, text);
    // A phrase that holds no stored date (ParseGedcomDate reads one back) leaves the date columns empty: the
    // log says where the text went.
    if (!dated && !phrase.empty())
        LogAtUtf8(
            m_lines, line,
            "datumet är en fras som inte kan sparas som datum, den sparades som beskrivning: " + phrase);
    return !text.empty();
}

void GedcomRecordConverter::ReadEventPlace(GedcomLine line, bool& taken, Column place) {
    if (taken)
        return;
    taken = true;
    line.MarkUsed();
    m_rows.AddFieldText(place, line.ValueUtf8());
}

void GedcomRecordConverter::ReadType(GedcomLine line, bool& taken, Column column) {
    if (taken)
        return;
    taken = true;
    line.MarkUsed();
    m_rows.AddFieldText(column, line.ValueUtf8());
}

void GedcomRecordConverter::AddCitationFields(int& i) {
    int number = 0;
    wxString text;
    ReadCitation(m_lines, i, number, text);
    if (number > 0)
        m_rows.AddFieldInt(kSourceId, number);
    m_rows.AddField(kSourceText, text);
}

void GedcomRecordConverter::ReadCitation(GedcomLines& lines, int& i, int& sourceNumber,
                                         wxString& sourceText) {
    GedcomLine line = lines[i];
    sourceNumber = 0;
    sourceText.clear();
    const int count = static_cast<int>(lines.size());
    const int depth = line.Level() + 1;
    // A text joined from continuations may be a whole record: it is joined in UTF-8, and only what the
    // column keeps becomes wide text.
    std::string joined;
    bool cutJoined = false;
    // Where the text of each shared note stands in the citation's text.
    struct SharedNoteSpan {
        size_t start, length;
        std::string pointer;
    };
    std::vector<SharedNoteSpan> notes;
    if (!line.Pointer().empty()) {
        line.MarkUsed();
        sourceNumber = SourceNumber(line.Pointer().Utf8());
        if (m_firstPass.IsOwnFile() && i + 1 < count && lines[i + 1].Level() == depth &&
            lines[i + 1].Tag() == L"PAGE") {
            // Our own export writes the citation text as it is stored, as the page of the citation.
            JoinText(lines, ++i, joined);
            cutJoined = true;
        } else {
            // Another program's citation: every line below it, as one text.
            GedcomFlatText flat;
            while (i + 1 < count && lines[i + 1].Level() >= depth) {
                GedcomLine next = lines[++i];
                if (next.Pointer().empty()) {
                    flat.Add(next, next.GetValue());
                    continue;
                }
                next.MarkUsed();
                const std::string* note =
                    next.Tag() == L"NOTE" ? m_firstPass.TakeSharedNote(next.Pointer()) : nullptr;
                const wxString value = note ? Wide(*note) : L"@" + next.Pointer() + L"@";
                flat.Add(next, value);
                if (note)
                    notes.push_back(
                        {flat.Length() - value.length(), value.length(), std::string(next.Pointer().Utf8())});
            }
            sourceText = flat.Finish();
        }
    } else {
        JoinText(lines, i, joined);
        if (m_firstPass.IsOwnFile())
            cutJoined = true;  // a citation text of ours without a source
        else if (!joined.empty()) {
            m_rows.WaitForWriter();
            sourceNumber = static_cast<int>(FindOrAddSource(m_conn, Wide(joined)));
        }
    }
    const std::string_view cutMessage = "källhänvisningen kortades till 255 tecken, detta föll bort: ";
    static_assert(kSourceTextWidth == 255);
    if (cutJoined) {
        size_t end = 0;
        for (size_t chars = 0; end < joined.size(); ++end)
            if (!pf::text::IsUtf8Continuation(static_cast<unsigned char>(joined[end])) &&
                chars++ == kSourceTextWidth)
                break;
        if (end < joined.size())
            LogAtUtf8(lines, line, std::string(cutMessage).append(joined, end));
        sourceText = Wide(std::string_view(joined).substr(0, end));
    } else if (sourceText.length() > kSourceTextWidth) {
        // A shared note's text cut away is logged once: many citations may name a long note, and the log
        // would grow by it at each. After that its pointer names it.
        wxString cut;
        size_t at = kSourceTextWidth;
        for (const SharedNoteSpan& note : notes) {
            const size_t end = note.start + note.length;
            if (end <= at)
                continue;
            cut += sourceText.Mid(at, note.start > at ? note.start - at : 0);
            at = std::max(at, note.start);
            if (m_loggedNotes.emplace(note.pointer).second)
                cut += sourceText.Mid(at, end - at);
            else
                cut += L"@" + Wide(note.pointer) + L"@";
            at = end;
        }
        cut += sourceText.Mid(at);
        LogAt(lines, line, wxString::FromUTF8(cutMessage.data(), cutMessage.size()) + cut);
        sourceText.Truncate(kSourceTextWidth);
    }
}

// An adoption is stored with the adoptive family's child rows: its lines were read before the records
// (ReadAdoption); here the person's own record marks those that were taken. An ADOP that names no family, or
// a FAMC without an adoption, takes nothing of what stands below it, and that is left to the log.
int GedcomRecordConverter::MarkAdoptionLines(int i) {
    const int end = SkipSubordinates(i);
    const auto found = m_adoptionsByLine.find(m_lines[i].LineNumber());
    if (found == m_adoptionsByLine.end())
        return end;
    const Adoption& adoption = m_adoptions[found->second];
    if (!adoption.message.empty())
        LogAt(m_lines[i], adoption.message);
    const std::vector<int>& taken = adoption.taken;
    for (int k = i; k <= end; ++k)
        if (std::binary_search(taken.begin(), taken.end(), m_lines[k].LineNumber()))
            m_lines[k].MarkUsed();
    return end;
}

int GedcomRecordConverter::HandleNotice(int i, int person) {
    GedcomLine head = m_lines[i];
    const GedcomWord gedTag = head.Tag();
    if (gedTag == L"ADOP")
        return MarkAdoptionLines(i);
    std::string_view tag = gedTag.Utf8();
    if (gedTag.StartsWith('_'))
        tag = LeftChars(tag.substr(1), 15);  // the width of Notices.Tag
    if (tag == "OBJE")
        tag = "PHOT";
    m_rows.ResetFields();
    m_rows.AddFieldInt(kUnitId, person);
    m_rows.AddFieldText(kTag, tag);
    m_rows.AddFieldInt(kNoticeRow, i);
    const int count = static_cast<int>(m_lines.size());
    // The value goes on in the CONC and CONT lines right below it.
    head.MarkUsed();
    std::string_view value = head.ValueUtf8();
    std::string joined;
    if (i + 1 < count && m_lines[i + 1].Level() == 2 && IsContinuation(m_lines[i + 1])) {
        joined.assign(value);
        bool endedInBlank = head.EndedInBlank();
        while (i + 1 < count && m_lines[i + 1].Level() == 2 && IsContinuation(m_lines[i + 1])) {
            GedcomLine next = m_lines[++i];
            next.MarkUsed();
            JoinContinuation(joined, endedInBlank, next);
            endedInBlank = next.EndedInBlank();
        }
        value = joined;
    }
    const std::string_view valueText = TrimEnd(value);
    bool hasDescription = false;
    if (!valueText.empty() && valueText != "Y") {
        m_rows.AddFieldText(kDescription, valueText);
        hasDescription = true;
    }
    // A picture of the person: every line below it describes the file.
    if (gedTag == L"OBJE")
        ReadMedia(i, 2, true);
    const int lastSource = LastSourceLine(m_lines, i + 1, 2);
    bool dateTaken = false, placeTaken = false, typeTaken = false;
    // The notes, joined in UTF-8 as a person's note is: a note under an event may be as long.
    std::string kept;
    while (i + 1 < count && m_lines[i + 1].Level() >= 2) {
        GedcomLine line = m_lines[++i];
        if (line.Level() != 2)
            continue;
        const GedcomWord t = line.Tag();
        if (t == L"DATE") {
            // A date the stored form cannot say is kept as written rather than lost.
            if (ReadEventDate(line, dateTaken, kFromDate, kToDate, kFromDatePrefix, !hasDescription))
                hasDescription = true;
        } else if (t == L"PLAC") {
            ReadEventPlace(line, placeTaken, kPlace);
        } else if (t == L"NOTE") {
            std::string note;
            const int noteIndex = i;
            JoinText(m_lines, i, note);
            if (note.empty())
                continue;
            if (!kept.empty() && Chars(kept) < 90 && !hasDescription) {
                m_rows.AddFieldUtf8(kDescription, std::move(kept));
                hasDescription = true;
                kept.clear();
            } else if (!kept.empty()) {
                kept += ". ";
            }
            kept += note;
            if (m_firstPass.IsOlderProductFile() && i == noteIndex + 1 && !hasDescription) {
                m_rows.AddFieldUtf8(kDescription, std::move(kept));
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
            const AddressParts address = ReadAddress(i);
            m_rows.AddField(kAddress, address.address);
            m_rows.AddField(kPostalCode, address.postalCode);
            m_rows.AddField(kPostOffice, address.postOffice);
            m_rows.AddField(kCountry, address.country);
            if (!m_rows.HasField(kEmail))
                m_rows.AddField(kEmail, address.email);
        } else if ((t == L"_EMAIL" || t == L"EMAIL") && !m_rows.HasField(kEmail)) {
            // Beside the ADDR: our export's user tag, and GEDCOM 5.5.1's mail address.
            line.MarkUsed();
            m_rows.AddField(kEmail, line.GetValue());
        } else if (t == L"TYPE") {
            ReadType(line, typeTaken, kNoticeType);
        } else if (t == L"CAUS") {
            line.MarkUsed();
            const std::string_view cause = line.ValueUtf8();
            if (!cause.empty()) {
                // The description may hold the event's value, a date in words or a short note already: the
                // cause joins it rather than replacing it, named as the cause after anything but the value.
                std::string description =
                    m_rows.HasField(kDescription) ? m_rows.GetField(kDescription).Utf8Text() : "";
                if (description.empty())
                    description.assign(cause);
                else if (description == valueText)
                    description.append(1, ' ').append(cause);
                else
                    description.append("; orsak: ").append(cause);
                m_rows.AddFieldUtf8(kDescription, std::move(description));
                hasDescription = true;
            }
        } else if (t == L"FAMC") {
            line.MarkUsed();
            if (i + 1 < count && m_lines[i + 1].Tag() == L"ADOP")
                m_lines[++i].MarkUsed();
        } else if (t == L"OBJE" && !m_rows.HasField(kMediaFilename)) {
            line.MarkUsed();
            ReadMedia(i, 3, false);
        }
    }
    m_rows.AddFieldUtf8(kNoteText, std::move(kept));
    InsertRow(kNotices);
    return i;
}

bool GedcomRecordConverter::TakeDuplicate(std::vector<bool>& written, int number) {
    if (number < 0 || static_cast<size_t>(number) >= written.size())
        return false;
    if (!written[number]) {
        written[number] = true;
        return false;
    }
    // Its lines stay unmarked: the log lists them below this line.
    const GedcomLine head = m_lines[0];
    ++m_nDuplicateRecords;
    LogLine(wxString::Format(L"@%s@ %s: rad %d: id finns redan i en tidigare post, posten togs inte med",
                             head.Xref().Text(), head.Tag().Text(), head.LineNumber()));
    return true;
}

void GedcomRecordConverter::HandleIndi() {
    GedcomLine head = m_lines[0];
    const int person = GedcomRecordNumbers::RecordNumber(head.Xref().Utf8(), m_ids.indiByNumber, m_nLastIndi)
                           ? m_nLastIndi
                           : (m_nLastIndi = m_ids.LookupIndividual(head.Xref().Utf8(), true));
    if (TakeDuplicate(m_ids.indiWritten, person))
        return;
    head.MarkUsed();
    m_unitDates.Reset();
    // Views into the record's lines, which stay as they are while it is read.
    std::string_view sex = "U";
    std::string prefix;
    std::string_view given, surname, postfix;
    int firstName = 0;
    std::string_view userRefn = noGedcomId ? std::string_view() : head.Xref().Utf8();
    std::string_view privateText;
    wxString sourceText;
    std::string createDate;
    int sourceNumber = 0;
    const int count = static_cast<int>(m_lines.size());
    const int lastSource = LastSourceLine(m_lines, 1, 1);

    for (int i = 1; i < count; ++i) {
        GedcomLine line = m_lines[i];
        if (line.Level() != 1)
            continue;
        const GedcomWord t = line.Tag();
        if (t == L"SEX") {
            line.MarkUsed();
            sex = line.ValueUtf8();
            if (sex.empty())
                sex = "U";
        } else if (t == L"NAME") {
            line.MarkUsed();
            if (firstName == 0) {
                firstName = i;
                SplitGedcomName(line.ValueUtf8(), prefix, given, surname, postfix);
            } else {
                std::string p;
                std::string_view g, s, x;
                SplitGedcomName(line.ValueUtf8(), p, g, s, x);
                m_rows.ResetFields();
                m_rows.AddFieldInt(kUnitId, person);
                m_rows.AddFieldText(kTag, "NAME");
                m_rows.AddFieldText(kGivenname, g);
                m_rows.AddFieldText(kSurname, s);
                m_rows.AddFieldText(kPrefix, p);
                m_rows.AddFieldText(kPostfix, x);
                // Its own line's place: the notices keep the order of the file's lines.
                m_rows.AddFieldInt(kNoticeRow, i);
                for (int j = i + 1; j < count && m_lines[j].Level() == 2; ++j) {
                    if (m_lines[j].Tag() == L"NOTE") {
                        // A type that reads as a pointer stands in a note record of its own.
                        int at = j;
                        if (const std::string* shared = SharedNoteAlone(at)) {
                            m_rows.AddFieldText(kNoticeType, LeftChars(*shared, 50));
                            break;
                        }
                        m_lines[j].MarkUsed();
                        m_rows.AddFieldText(kNoticeType, LeftChars(m_lines[j].ValueUtf8(), 50));
                        break;
                    }
                }
                InsertRow(kNotices);
            }
        } else if (IsNoticeTag(t)) {
            i = HandleNotice(i, person);
        } else if (t == L"NOTE") {
            // A person's note may be a whole record of millions of lines: it goes into its column as UTF-8,
            // a shared note's text as it is kept.
            std::string text;
            const std::string* shared = SharedNoteAlone(i);
            if (!shared)
                JoinText(m_lines, i, text);
            if (shared ? shared->empty() : text.empty())
                continue;
            m_rows.ResetFields();
            m_rows.AddFieldInt(kUnitId, person);
            m_rows.AddFieldText(kTag, "NOTE");
            if (shared)
                m_rows.AddFieldUtf8Kept(kNoteText, *shared);
            else
                m_rows.AddFieldUtf8(kNoteText, std::move(text));
            m_rows.AddFieldInt(kNoticeRow, i);
            InsertRow(kNotices);
        } else if (t == L"REFN") {
            line.MarkUsed();
            if (noGedcomId)
                userRefn = line.ValueUtf8();
            else
                privateText = line.ValueUtf8();
        } else if (t == L"CHAN") {
            line.MarkUsed();
            while (i + 1 < count && m_lines[i + 1].Level() > 1) {
                GedcomLine sub = m_lines[++i];
                if (sub.Tag() != L"DATE")
                    continue;
                sub.MarkUsed();
                ParseGedcomDateUtf8(sub.ValueUtf8(), m_dateFrom, m_dateTo, m_datePrefix, m_datePhrase);
                // The date is digits, one byte each.
                if (m_dateFrom.size() == 8)
                    createDate.assign(m_dateFrom, 0, 4)
                        .append(1, '-')
                        .append(m_dateFrom, 4, 2)
                        .append(1, '-')
                        .append(m_dateFrom, 6, 2);
            }
        } else if (t == L"ADDR") {
            const int row = i;
            const AddressParts address = ReadAddress(i);
            if (!address.Empty()) {
                m_rows.ResetFields();
                m_rows.AddFieldInt(kUnitId, person);
                m_rows.AddFieldText(kTag, "RESI");
                m_rows.AddFieldInt(kNoticeRow, row);
                m_rows.AddField(kAddress, address.address);
                m_rows.AddField(kPostalCode, address.postalCode);
                m_rows.AddField(kPostOffice, address.postOffice);
                m_rows.AddField(kCountry, address.country);
                m_rows.AddField(kEmail, address.email);
                InsertRow(kNotices);
            }
        } else if (t == L"FAMS") {
            line.MarkUsed();
            int f = m_ids.LookupFamily(line.Pointer().Utf8(), true);
            int c = ++m_ids.relationCount[person];
            // The FAM record's HUSB and WIFE decide the side; the row is kept for whichever it is.
            m_ids.SpouseRow(f, person) = c;
        } else if (t == L"FAMC") {
            // The link itself is made by the family's CHIL line, or by the family as one (see
            // GedcomRecordNumbers::LinkOfFamc); a pedigree of birth says no more than the link. An adoption
            // takes what ReadAdoption read.
            line.MarkUsed();
            for (int k = i + 1; k < count && m_lines[k].Level() > 1; ++k)
                if (m_lines[k].Level() == 2 && m_lines[k].Tag() == L"PEDI" &&
                    m_lines[k].Value().IsSameAs(L"birth", false))
                    m_lines[k].MarkUsed();
            LogParentLink(line, person);
            i = MarkAdoptionLines(i);
        } else if (t == L"SOUR") {
            if (i != lastSource)
                i = SkipSubordinates(i);
            else
                ReadCitation(m_lines, i, sourceNumber, sourceText);
        }
    }

    m_rows.ResetFields();
    m_rows.AddFieldInt(kUnitId, person);
    m_rows.AddFieldText(kTag, "INDI");
    m_rows.AddFieldText(kSex, sex);
    m_rows.AddFieldText(kGivenname, given);
    m_rows.AddFieldText(kSurname, surname);
    m_rows.AddFieldText(kPrefix, prefix);
    m_rows.AddFieldText(kPostfix, postfix);
    m_rows.AddFieldText(kPrivateText, privateText);
    m_rows.AddFieldText(kUserREFN, userRefn);
    m_rows.AddField(kFirstDate, m_unitDates.FirstDate());
    m_rows.AddField(kFirstTag, m_unitDates.FirstTag());
    m_rows.AddField(kLastDate, m_unitDates.LastDate());
    m_rows.AddField(kLastTag, m_unitDates.LastTag());
    if (sourceNumber >= 1)
        m_rows.AddFieldInt(kSourceId, sourceNumber);
    m_rows.AddField(kSourceText, sourceText);
    m_rows.AddFieldText(kCreateDate, createDate);
    InsertRow(kUnits);
}

namespace {

bool IsBeginEvent(GedcomWord tag) {
    return IsOneOf(tag, {"ENGA", "MARR", "MARB", "MARC", "MARL", "MARS"});
}

bool IsEndEvent(GedcomWord tag) {
    return IsOneOf(tag, {"ANUL", "CENS", "DIV", "DIVF"});
}

}  // namespace

// Some programs write "DIV N" for a marriage that did not end in a divorce. With a date or a place it still
// tells of one.
bool GedcomRecordConverter::IsNoDivorce(int i) {
    const GedcomLine line = m_lines[i];
    if (!TrimEnd(line.Value()).IsSameAs(L"N", false))
        return false;
    const int count = static_cast<int>(m_lines.size());
    for (int k = i + 1; k < count && m_lines[k].Level() > line.Level(); ++k)
        if (m_lines[k].Level() == line.Level() + 1 &&
            (m_lines[k].Tag() == L"DATE" || m_lines[k].Tag() == L"PLAC"))
            return false;
    return true;
}

void GedcomRecordConverter::HandleFam() {
    GedcomLine head = m_lines[0];
    const int f = GedcomRecordNumbers::RecordNumber(head.Xref().Utf8(), m_ids.famByNumber, m_nLastFam)
                      ? m_nLastFam
                      : (m_nLastFam = m_ids.LookupFamily(head.Xref().Utf8(), true));
    if (TakeDuplicate(m_ids.famWritten, f))
        return;
    head.MarkUsed();
    int husband = 0, wife = 0;
    std::vector<int> children, childLines;
    std::vector<int> notes;
    // MARR stands for the marriage whatever the order; of the other begin kinds, and of the end kinds other
    // than DIV, the first. An event not stored is left to the log with its lines.
    int begin = -1, end = -1;
    const int count = static_cast<int>(m_lines.size());
    for (int i = 1; i < count; ++i) {
        GedcomLine line = m_lines[i];
        if (line.Level() != 1)
            continue;
        const GedcomWord t = line.Tag();
        if (t == L"HUSB" || t == L"WIFE" || t == L"CHIL") {
            // A spouse whose record came first has named the family already.
            int n = t == L"CHIL" ? -1 : m_ids.SpouseNumber(f, line.Pointer().Utf8());
            if (n < 0)
                n = m_ids.LookupIndividual(line.Pointer().Utf8(), true);
            if (n < 0)
                continue;
            if (t == L"HUSB" && husband == 0)
                husband = n;
            else if (t == L"WIFE" && wife == 0)
                wife = n;
            else if (t == L"CHIL") {
                children.push_back(n);
                childLines.push_back(i);
            } else
                continue;  // a second husband or wife: logged
            line.MarkUsed();
            // The clean-up removes the links to persons the file never defined and counts them; each is
            // named here, where its line is known.
            if (n > m_ids.definedIndi) {
                ++m_nMissingLinks;
                LogAt(line, wxString::Format(L"%s @%s@: personen finns inte i filen, länken sparades inte",
                                             t.Text(), line.Pointer().Text()));
            }
        } else if (t == L"NOTE") {
            notes.push_back(i);
        } else if (IsBeginEvent(t)) {
            if (begin < 0 || (t == L"MARR" && m_lines[begin].Tag() != L"MARR"))
                begin = i;
        } else if (t == L"DIV" && IsNoDivorce(i)) {
            line.MarkUsed();
            LogAt(line, L"DIV N: ingen skilsmässa, sparades inte som skilsmässa");
        } else if (IsEndEvent(t)) {
            if (end < 0 || (t == L"DIV" && m_lines[end].Tag() != L"DIV"))
                end = i;
        }
    }
    m_ids.husband[f] = husband;
    m_ids.wife[f] = wife;
    // A partner of the family is none of its children, which would make the person a parent of its own.
    for (size_t k = children.size(); k-- > 0;) {
        if (children[k] != husband && children[k] != wife)
            continue;
        const GedcomLine line = m_lines[childLines[k]];
        LogAt(line,
              wxString::Format(L"CHIL @%s@: personen är make eller maka i familjen, länken sparades inte",
                               line.Pointer().Text()));
        children.erase(children.begin() + static_cast<long>(k));
    }
    // After the children the CHIL lines name, those that name the family in their own FAMC line alone.
    for (const int c : m_ids.OneSidedChildren(f))
        children.push_back(c);
    // Siblings are linked only through their parents.
    if (husband < 1 && wife < 1 && children.size() >= 2)
        LogAt(head, L"barnen har ingen förälder i filen, att de är syskon sparades inte");

    // The family's notes have their place only in the marriage row; without one they are left to the log.
    const bool couple = husband >= 1 && wife >= 1;
    if (couple && (begin >= 0 || end >= 0 || allMarriages)) {
        // In UTF-8, as a person's note: a family's note may be a whole record too.
        std::string relationNote;
        const auto addNote = [&relationNote](const std::string& note) {
            if (!relationNote.empty())
                relationNote += "\r\n";
            relationNote += note;
        };
        for (int i : notes) {
            std::string note;
            JoinText(m_lines, i, note);
            if (!note.empty())
                addNote(note);
        }
        m_rows.ResetFields();
        m_rows.AddFieldInt(kRelationId, f);
        m_rows.AddFieldText(kTag, relation_tag::kMarriage);
        m_rows.AddFieldInt(kUnitIdA, husband);
        m_rows.AddFieldInt(kUnitIdB, wife);
        m_rows.AddFieldInt(kRelationRowA, m_ids.SpouseRow(f, husband));
        m_rows.AddFieldInt(kRelationRowB, m_ids.SpouseRow(f, wife));
        if (begin >= 0) {
            GedcomLine line = m_lines[begin];
            const GedcomWord t = line.Tag();
            line.MarkUsed();
            m_rows.AddFieldText(kDescription, TrimEnd(line.ValueUtf8()));
            if (t != L"MARR")
                m_rows.AddFieldText(kBeginType, t.Utf8());
            const int lastSource = LastSourceLine(m_lines, begin + 1, 2);
            bool dateTaken = false, placeTaken = false, typeTaken = false;
            for (int i = begin + 1; i < count && m_lines[i].Level() >= 2; ++i) {
                GedcomLine sub = m_lines[i];
                if (sub.Level() != 2)
                    continue;
                const GedcomWord st = sub.Tag();
                if (st == L"DATE") {
                    ReadEventDate(sub, dateTaken, kBeginFromDate, kBeginToDate, kBeginFromDatePrefix,
                                  !m_rows.HasField(kDescription));
                } else if (st == L"PLAC") {
                    ReadEventPlace(sub, placeTaken, kBeginPlace);
                } else if (st == L"TYPE") {
                    ReadType(sub, typeTaken, kBeginType);
                } else if (st == L"NOTE") {
                    // The marriage's note is the description where that is free (as our own export writes
                    // it), unless it is long and the family has no note of its own; otherwise it joins the
                    // family's note.
                    std::string note;
                    JoinText(m_lines, i, note);
                    if (note.empty())
                        continue;
                    if (!m_rows.HasField(kDescription) &&
                        (m_firstPass.IsOwnFile() || Chars(note) < 90 || !relationNote.empty()))
                        m_rows.AddFieldUtf8(kDescription, std::move(note));
                    else
                        addNote(note);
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
            GedcomLine line = m_lines[end];
            line.MarkUsed();
            // A divorce is recorded even without date or place.
            m_rows.AddFieldText(kEndType, line.Tag().Utf8());
            bool dateTaken = false, placeTaken = false, typeTaken = false;
            for (int i = end + 1; i < count && m_lines[i].Level() >= 2; ++i) {
                GedcomLine sub = m_lines[i];
                if (sub.Level() != 2)
                    continue;
                const GedcomWord st = sub.Tag();
                if (st == L"DATE") {
                    ReadEventDate(sub, dateTaken, kEndFromDate, kEndToDate, kEndFromDatePrefix, false);
                } else if (st == L"PLAC") {
                    ReadEventPlace(sub, placeTaken, kEndPlace);
                } else if (st == L"TYPE") {
                    ReadType(sub, typeTaken, kEndType);
                }
            }
        }
        m_rows.AddFieldUtf8(kNoteText, std::move(relationNote));
        InsertRow(kRelations);
        m_marriedFamilies.push_back(f);
    } else if (couple) {
        ++m_nCouplesNotStored;
        LogLine(wxString::Format(
            L"@%s@ FAM: rad %d: makarna sparades inte som par (ingen vigsel eller skilsmässa)",
            head.Xref().Text(), head.LineNumber()));
    }

    const auto familyAndPerson = [this](size_t k) {
        return std::pair(m_adoptions[k].familyNumber, m_adoptions[k].personNumber);
    };
    for (const int c : children) {
        // The entries of this family that name the child, used up by its first link: each partner an event
        // names keeps that event's date, place, type, note and citation; a pedigree says how the child is the
        // family's ("adopted", "foster", ...) and brings its notes.
        const Adoption *byHusband = nullptr, *byWife = nullptr;
        wxString pedigree, pedigreeNote;
        bool byEvent = false, alsoByBirth = false;
        const std::pair<int, int> key(f, c);
        const auto from = std::lower_bound(
            m_adoptionOrder.begin(), m_adoptionOrder.end(), key,
            [&](size_t k, const std::pair<int, int>& wanted) { return familyAndPerson(k) < wanted; });
        const auto to = std::upper_bound(
            from, m_adoptionOrder.end(), key,
            [&](const std::pair<int, int>& wanted, size_t k) { return wanted < familyAndPerson(k); });
        if (from != to && !m_adoptionTaken[*from]) {
            m_adoptionTaken[*from] = true;
            for (auto at = from; at != to; ++at) {
                const Adoption& a = m_adoptions[*at];
                if (!a.event) {
                    pedigree = a.kind;
                    if (!a.note.empty())
                        pedigreeNote += (pedigreeNote.empty() ? L"" : L"\r\n") + a.note;
                    continue;
                }
                byHusband = a.forHusband ? &a : byHusband;
                byWife = a.forWife ? &a : byWife;
                byEvent = byEvent || a.forHusband || a.forWife;
                alsoByBirth = alsoByBirth || a.alsoByBirth;
            }
        }
        auto addChild = [&](int parent, const Adoption* event, const wxString& description,
                            const wxString& note) {
            m_rows.ResetFields();
            m_rows.AddFieldInt(kRelationId, m_ids.nextChildRelation++);
            m_rows.AddFieldText(kTag, relation_tag::kChild);
            m_rows.AddFieldInt(kUnitIdA, c);
            m_rows.AddFieldInt(kUnitIdB, parent);
            m_rows.AddFieldInt(kRelationRowA, m_ids.ParentRow(c, f, parent == wife));
            int row = m_ids.GetChildRow(parent, c);
            m_rows.AddFieldInt(kRelationRowB, row >= 1 ? row : ++m_ids.relationCount[parent]);
            if (!description.empty()) {
                m_rows.AddField(kDescription, description);
                m_rows.AddField(kNoteText, note);
            }
            if (event) {
                AddDateFields(event->date, kBeginFromDate, kBeginToDate, kBeginFromDatePrefix);
                m_rows.AddField(kBeginPlace, event->place);
                m_rows.AddField(kBeginType, event->type);
                if (event->sourceNumber > 0)
                    m_rows.AddFieldInt(kSourceId, event->sourceNumber);
                m_rows.AddField(kSourceText, event->sourceText);
            }
            InsertRow(kRelations);
        };
        // A partner an event names is the adopting one. One it does not name takes the FAMC line's pedigree,
        // else is the child's parent by birth where the child's record says so too or no event names anybody:
        // an event alone tells of one adopting partner.
        const auto addFor = [&](int parent, const Adoption* event) {
            if (parent < 1)
                return;
            if (event) {
                wxString note = event->note;
                if (!pedigreeNote.empty())
                    note += (note.empty() ? L"" : L"\r\n") + pedigreeNote;
                addChild(parent, event,
                         pedigree.empty() || event->overPedigree ? wxString(L"adopted") : pedigree, note);
            } else if (!pedigree.empty()) {
                addChild(parent, nullptr, pedigree, pedigreeNote);
            } else if (!byEvent || alsoByBirth) {
                addChild(parent, nullptr, wxString(), wxString());
            }
        };
        addFor(husband, byHusband);
        addFor(wife, byWife);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Adoptions

void GedcomRecordConverter::IndexAdoptions() {
    m_adoptionOrder.clear();
    m_adoptionsByLine.clear();
    m_adoptionTaken.assign(m_adoptions.size(), false);
    for (size_t k = 0; k < m_adoptions.size(); ++k) {
        Adoption& adoption = m_adoptions[k];
        ReadAdoption(adoption);
        adoption.personNumber = m_ids.FindIndividual(Narrow(adoption.person));
        const int family = m_ids.FindFamily(Narrow(adoption.family));
        adoption.familyNumber = family <= m_ids.definedFam ? family : -1;
        m_adoptionOrder.push_back(k);
        m_adoptionsByLine.emplace(adoption.lines[1].LineNumber(), k);
        adoption.lines.clear();
    }
    const auto key = [this](size_t k) {
        return std::tuple(m_adoptions[k].familyNumber, m_adoptions[k].personNumber, k);
    };
    std::sort(m_adoptionOrder.begin(), m_adoptionOrder.end(),
              [&key](size_t x, size_t y) { return key(x) < key(y); });
    for (size_t begin = 0, end = 0; begin < m_adoptionOrder.size(); begin = end) {
        const Adoption& first = m_adoptions[m_adoptionOrder[begin]];
        for (end = begin + 1; end < m_adoptionOrder.size(); ++end) {
            const Adoption& next = m_adoptions[m_adoptionOrder[end]];
            if (next.familyNumber != first.familyNumber || next.personNumber != first.personNumber)
                break;
        }
        PlaceAdoptions(begin, end);
    }
    m_ids.ReleaseChildChecks();
}

// Each partner an event names takes the first event that names it, in the order of the person's record; an
// event that finds no partner of the family to take it (the family lacks the one it names, or an earlier
// event took that one) is left to the log whole, with a line that says why, and so is every adoption into a
// family that does not have the person as its child.
void GedcomRecordConverter::PlaceAdoptions(size_t begin, size_t end) {
    const int f = m_adoptions[m_adoptionOrder[begin]].familyNumber,
              c = m_adoptions[m_adoptionOrder[begin]].personNumber;
    const int husband = m_ids.FileSpouse(f, false), wife = m_ids.FileSpouse(f, true);
    // A partner that a CHIL line names is refused as the family's child (HandleFam).
    const bool child = f >= 1 && c >= 1 && c != husband && c != wife && m_ids.IsChildOf(f, c);
    const bool has[2] = {child && husband != 0, child && wife != 0};
    static const wchar_t* const kPartner[2] = {L"mannen", L"hustrun"};
    Adoption* takenBy[2] = {nullptr, nullptr};
    const Adoption* pedigree = nullptr;  // the last FAMC line with a pedigree
    for (size_t at = begin; at < end; ++at) {
        Adoption& a = m_adoptions[m_adoptionOrder[at]];
        if (!child) {
            // The FAMC line's own link says why in the log (LogParentLink).
            a.taken.clear();
            if (a.event)
                a.message = wxString::Format(L"ADOP %s: %s, adoptionen sparades inte", a.kind,
                                             f < 1 ? L"familjen @" + a.family + L"@ finns inte i filen"
                                                   : L"personen är inte barn i familjen @" + a.family + L"@");
            continue;
        }
        if (!a.event) {
            pedigree = &a;
            continue;
        }
        const bool names[2] = {a.kind != L"WIFE", a.kind != L"HUSB"};
        wxString takenFrom;  // the partners named whom an earlier event took
        for (int side : {0, 1}) {
            if (!names[side] || !has[side])
                continue;
            if (takenBy[side]) {
                takenFrom += (takenFrom.empty() ? L"" : L" och ") + wxString(kPartner[side]);
                continue;
            }
            takenBy[side] = &a;
            (side == 0 ? a.forHusband : a.forWife) = true;
        }
        if (a.forHusband || a.forWife)
            continue;
        a.taken.clear();
        if (!takenFrom.empty())
            a.message = wxString::Format(
                L"ADOP %s: en tidigare ADOP av familjen @%s@ sparades redan för %s, denna sparades inte",
                a.kind, a.family, takenFrom);
        else
            a.message =
                wxString::Format(L"ADOP %s: familjen @%s@ har %s, adoptionen sparades inte", a.kind, a.family,
                                 names[0] && names[1] ? L"varken man eller hustru"
                                 : names[0]           ? L"ingen man"
                                                      : L"ingen hustru");
    }
    // A FAMC line's pedigree is the child's link to the whole family. Where an event names one partner of
    // two, the two lines say different things: the partner the event names is adopted, the other keeps the
    // pedigree. Elsewhere the pedigree says how the named partners took the child (our export writes a
    // dated foster child as PEDI foster beside an ADOP event).
    if (pedigree && has[0] && has[1] && (takenBy[0] == nullptr) != (takenBy[1] == nullptr)) {
        const int side = takenBy[0] ? 0 : 1;
        Adoption& named = *takenBy[side];
        named.overPedigree = true;
        named.message = wxString::Format(
            L"ADOP %s och FAMC @%s@ med PEDI %s säger olika: %s rad sparades som "
            L"adopted, %s som %s",
            named.kind, named.family, pedigree->kind, side == 0 ? L"mannens" : L"hustruns",
            side == 0 ? L"hustruns" : L"mannens", pedigree->kind);
    }
}

void GedcomRecordConverter::LogParentLink(GedcomLine line, int person) {
    if (line.Pointer().empty())
        return;
    using Link = GedcomRecordNumbers::FamcLink;
    const wchar_t* what = nullptr;
    switch (m_ids.LinkOfFamc(person, m_ids.FindFamily(line.Pointer().Utf8()))) {
        case Link::Listed:
            return;
        case Link::OneSided:
            what = L"familjen har ingen CHIL-rad för personen, personen sparades som barn i familjen";
            break;
        case Link::NoFamily:
            what = L"familjen finns inte i filen, länken sparades inte";
            break;
        case Link::Spouse:
            what = L"personen är make eller maka i familjen, länken sparades inte";
            break;
        case Link::NoParents:
            what = L"familjen har varken man eller hustru, länken sparades inte";
            break;
        case Link::ParentsHaveIt:
            what = L"personen är redan barn till familjens föräldrar, länken sparades inte";
            break;
    }
    LogAt(line, L"FAMC @" + line.Pointer().Text() + L"@: " + what);
}

// What the adoptive child rows can hold of an adoption: the first date (one the stored form says in full),
// place and type, the notes, and the last citation. What they cannot hold stays unmarked, and the person's
// record leaves it to the log.
void GedcomRecordConverter::ReadAdoption(Adoption& adoption) {
    GedcomLines& lines = adoption.lines;
    GedcomLine head = lines[1];
    head.MarkUsed();
    const int depth = head.Level() + 1;
    const bool event = head.Tag() == L"ADOP";
    const int count = static_cast<int>(lines.size());
    const int lastSource = LastSourceLine(lines, 2, depth);
    bool dateTaken = false, placeTaken = false, typeTaken = false;
    for (int k = 2; k < count; ++k) {
        GedcomLine line = lines[k];
        if (line.Level() != depth)
            continue;
        const GedcomWord t = line.Tag();
        if (t == L"NOTE") {
            wxString note;
            AppendContinuation(lines, k, note);
            if (!note.empty())
                adoption.note += (adoption.note.empty() ? L"" : L"\r\n") + note;
        } else if (!event) {
            if (t == L"PEDI")
                line.MarkUsed();
        } else if (t == L"FAMC" && line.Pointer() == adoption.family) {
            line.MarkUsed();
            if (k + 1 < count && lines[k + 1].Level() == depth + 1 && lines[k + 1].Tag() == L"ADOP")
                lines[++k].MarkUsed();
        } else if (t == L"DATE" && !dateTaken) {
            dateTaken = true;
            wxString from, to, prefix, phrase;
            bool exact = false;
            if (ParseGedcomDate(line.Value(), from, to, prefix, phrase, &exact) > 0 && exact) {
                adoption.date = line.Value();
                // The phrase of an interpreted date has no place here.
                if (phrase.empty())
                    line.MarkUsed();
            }
        } else if (t == L"PLAC" && !placeTaken) {
            placeTaken = true;
            adoption.place = line.GetValue();
        } else if (t == L"TYPE" && !typeTaken) {
            typeTaken = true;
            adoption.type = line.GetValue();
        } else if (t == L"SOUR" && k == lastSource) {
            ReadCitation(lines, k, adoption.sourceNumber, adoption.sourceText);
        }
    }
    for (int k = 1; k < count; ++k)
        if (lines[k].IsUsed())
            adoption.taken.push_back(lines[k].LineNumber());
    std::sort(adoption.taken.begin(), adoption.taken.end());
}

// ---------------------------------------------------------------------------------------------------------
// The run of records

bool GedcomRecordConverter::ReadAllRecords(int& n, wxString& lastTag) {
    m_times.Mark("convert");
    while ((n = m_recordReader.ReadRecord()) >= 1) {
        m_times.Mark("read");
        lastTag = m_lines[0].Tag();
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
            if ((e.Code() & 0xFF) != 19 || m_rows.WriterFailed())
                throw;
            ++m_nRecordsFailed;
            const GedcomLine head = m_lines[0];
            LogLine(wxString::Format(L"%s: rad %d: posten kunde inte sparas: %s", head.Tag().Text(),
                                     head.LineNumber(), e.Message()));
        }
        LogUnusedLines();
        if (progress) {
            long long percent = m_nFileLength > 0 ? m_recordReader.CharsRead() * 100 / m_nFileLength : 100;
            percent = std::clamp<long long>(percent, 0, 100);
            if (!progress->Step(static_cast<int>(percent)))
                return true;
        }
        m_times.Mark("convert");
    }
    return false;
}
