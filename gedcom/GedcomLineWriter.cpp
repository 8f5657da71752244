#include "gedcom/GedcomLineWriter.h"

#include <algorithm>
#include <charconv>
#include <cwctype>

#include "core/Markup.h"
#include "core/ZZTextIO.h"
#include "gedcom/GedcomExportText.h"
#include "platform/CodePage.h"
#include "platform/db/Statement.h"
#include "platform/text/Ansel.h"
#include "platform/text/LineEnds.h"
#include "platform/text/Utf.h"

namespace {

// Character-set settings, as the exporter passes them to the file.
enum { kCodePage = 0, kAnsel = 1, kUtf8 = 2 };

wxString Utf8Text(std::string_view bytes) {
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

// The byte offset after the first `chars` characters of UTF-8 text (the whole text when it is shorter).
size_t BytesOfChars(std::string_view text, size_t chars) {
    size_t i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == 0)
                return i;
            --chars;
        }
    }
    return text.size();
}

size_t CountChars(std::string_view text) {
    size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool IsTextTag(std::string_view tag) {
    return tag == "NOTE" || tag == "CONT" || tag == "CONC";
}

// The value into the line, each "@" as AddValue says.
void AppendValueText(std::string& line, std::string_view value) {
    size_t at = value.find('@');
    line.append(value.substr(0, at));
    for (; at < value.size(); ++at) {
        line.push_back(value[at]);
        if (value[at] == '@' &&
            (at == 0 || value[at - 1] == '@' || (at + 1 < value.size() && value[at + 1] == '@')))
            line.push_back('@');
    }
}

// Whether a note's text is one a reader takes for a pointer: between "@" signs once the white space at its
// ends is gone.
bool ReadsAsPointer(std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return false;
    text = text.substr(first, text.find_last_not_of(kWhiteSpace) + 1 - first);
    return text.size() >= 2 && text.front() == '@' && text.back() == '@';
}

bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Well-formed UTF-8 without NUL: the text a wxString gives back byte for byte. Anything else takes the way
// through wxString, which is what decides what such bytes become.
bool PlainUtf8(std::string_view text) {
    return pf::text::IsWellFormedUtf8(text, false);
}

// FormatGedcomDate of ASCII columns into out; false (out untouched) when the prefix's capitals are not ASCII,
// which only the wxString way gets right.
bool AppendGedcomDate(std::string_view prefix, std::string_view from, std::string_view to, std::string& out) {
    if (!HasStoredDate(prefix, from, to))
        return true;
    char qualifier[8];
    const bool shortPrefix = prefix.size() <= sizeof qualifier;
    if (shortPrefix) {
        for (size_t k = 0; k < prefix.size(); ++k) {
            // The capitals of the user's language, as wxString::Upper makes them.
            const std::wint_t upper = std::towupper(static_cast<unsigned char>(prefix[k]));
            if (upper >= 0x80)
                return false;
            qualifier[k] = static_cast<char>(upper);
        }
    }
    // Only a whole qualifier counts; a longer prefix is none of them.
    const std::string_view word =
        shortPrefix ? std::string_view(qualifier, prefix.size()) : std::string_view();
    const size_t start = out.size();
    const auto [written, separator] = GedcomDateQualifierOf(word, !to.empty());
    if (written) {
        out.append(word);
        out.push_back(' ');
    }
    const size_t date = out.size();
    AppendConvertedDate(from, out);
    bool whole = out.size() > date && (prefix.empty() || written) && (to.empty() || separator);
    if (whole && separator) {
        out.push_back(' ');
        out.append(separator);
        out.push_back(' ');
        const size_t toDate = out.size();
        AppendConvertedDate(to, out);
        whole = out.size() > toDate;
    }
    if (!whole) {
        out.resize(start);
        out.append(StoredDatePhrase(prefix, from, to));
    }
    return true;
}

// The characters the code page has only among the bytes 0x80..0x9F, as plain ones: a reader of a file in
// "ANSI" may well take those bytes for ISO 8859-1's control characters and drop them, so the typographic
// quotes become plain quotes, the dashes hyphens, the euro sign "EUR", and the letters with a caron or a
// diaeresis the code page has nowhere else their plain letters. ANSEL lacks the signs among them, and an
// ANSEL file gets the same plain ones for those. replaced counts the characters changed.
struct PlainEquivalent {
    char32_t c;
    const char* plain;
};
constexpr PlainEquivalent kPlainEquivalents[] = {
    {0x0152, "OE"}, {0x0153, "oe"},  {0x0160, "S"},   {0x0161, "s"},   {0x0178, "Y"},    {0x017D, "Z"},
    {0x017E, "z"},  {0x0192, "f"},   {0x02C6, "^"},   {0x02DC, "~"},   {0x2013, "-"},    {0x2014, "--"},
    {0x2018, "'"},  {0x2019, "'"},   {0x201A, ","},   {0x201C, "\""},  {0x201D, "\""},   {0x201E, "\""},
    {0x2020, "+"},  {0x2021, "++"},  {0x2022, "*"},   {0x2026, "..."}, {0x2030, "o/oo"}, {0x2039, "<"},
    {0x203A, ">"},  {0x20AC, "EUR"}, {0x2122, "(TM)"}};

// ANSEL holds some of them (the ligatures, the euro sign, the letters with their marks): an ANSEL file
// writes those as they are. By the table's index.
bool AnselHas(size_t index) {
    static const std::vector<bool> has = [] {
        std::vector<bool> in;
        for (const PlainEquivalent& e : kPlainEquivalents) {
            int unconverted = 0;
            pf::text::EncodeAnsel(wxString(wxUniChar(static_cast<unsigned>(e.c))), &unconverted);
            in.push_back(unconverted == 0);
        }
        return in;
    }();
    return has[index];
}

const char* PlainEquivalentOf(char32_t c, bool ansel) {
    const auto* end = std::end(kPlainEquivalents);
    const auto* at = std::lower_bound(std::begin(kPlainEquivalents), end, c,
                                      [](const PlainEquivalent& e, char32_t x) { return e.c < x; });
    if (at == end || at->c != c ||
        (ansel && AnselHas(static_cast<size_t>(at - std::begin(kPlainEquivalents)))))
        return nullptr;
    return at->plain;
}

// The line with the plain equivalents, for the code page or (ansel) for ANSEL.
std::string_view WithPlainEquivalents(std::string_view utf8, int& replaced, bool ansel) {
    thread_local std::string plain;
    // Every one of them is written with a lead byte of C5, C6, CB or E2.
    size_t at = utf8.find_first_of("\xC5\xC6\xCB\xE2");
    if (at == std::string_view::npos)
        return utf8;
    plain.assign(utf8.substr(0, at));
    while (at < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        const size_t length = lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC0 && lead < 0xE0 ? 2 : 1;
        char32_t c = 0;
        if (length > 1 && at + length <= utf8.size()) {
            c = lead & (length == 2 ? 0x1F : 0x0F);
            for (size_t k = 1; k < length; ++k) {
                const unsigned char next = static_cast<unsigned char>(utf8[at + k]);
                if ((next & 0xC0) != 0x80) {
                    c = 0;
                    break;
                }
                c = (c << 6) | (next & 0x3F);
            }
        }
        if (const char* equivalent = c ? PlainEquivalentOf(c, ansel) : nullptr) {
            plain.append(equivalent);
            ++replaced;
            at += length;
        } else {
            plain.push_back(utf8[at++]);
        }
    }
    return plain;
}

// Characters of the code page (windows-1252) and the byte of each, as the file writes wide text: a byte the
// code page leaves without a character stands for the C1 control of its value, and a character with two
// bytes takes the lower.
class CodePageEncoder {
public:
    CodePageEncoder() : m_encode(0x10000, 0) {
        const wxUniChar* table = pf::DecodeTable(pf::CodePage::Windows1252);
        wchar_t decode[256];
        for (int b = 0; b < 256; ++b) {
            wchar_t c = static_cast<wchar_t>(table[b].GetValue());
            if (c == 0xFFFD || (c == 0x1A && b != 0x1A))
                c = static_cast<wchar_t>(b);
            decode[b] = c;
            if (b < 0x80 && b != '\r' && c != static_cast<wchar_t>(b))
                m_asciiAsItIs = false;
        }
        for (int b = 255; b >= 1; --b)
            if (static_cast<unsigned>(decode[b]) < 0x10000)
                m_encode[decode[b]] = static_cast<unsigned char>(b);
    }

    // The line in the code page with its CR LF, appended to out, as ZZTextIO::WriteLine writes the wide
    // text of it; false (out untouched) for bytes that are not plain UTF-8, whose wide text only wxString
    // decides.
    bool Append(std::string_view utf8, std::string& out, int& unconverted) const {
        if (!m_asciiAsItIs || !PlainUtf8(utf8))
            return false;
        for (size_t i = 0; i < utf8.size();) {
            const unsigned char lead = static_cast<unsigned char>(utf8[i]);
            if (lead < 0x80) {
                if (lead == '\n')
                    out += "\r\n";
                else
                    out.push_back(static_cast<char>(lead));
                ++i;
                continue;
            }
            const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            char32_t c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
            for (size_t k = 1; k < length; ++k)
                c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            i += length;
            if (c < 0x10000 && m_encode[c]) {
                out.push_back(static_cast<char>(m_encode[c]));
            } else {
                out.push_back('?');
                ++unconverted;
            }
        }
        out += "\r\n";
        return true;
    }

private:
    std::vector<unsigned char> m_encode;
    bool m_asciiAsItIs = true;
};

const CodePageEncoder& CodePage() {
    static const CodePageEncoder encoder;
    return encoder;
}

}  // namespace

bool InGedcomTagList(std::string_view list, std::string_view tag) {
    if (tag.empty())
        return false;
    size_t at = 0;
    while ((at = list.find(tag, at)) != std::string_view::npos) {
        const bool startsEntry = at == 0 || list[at - 1] == '|';
        const size_t end = at + tag.length();
        const bool endsEntry = end == list.length() || list[end] == '|';
        if (startsEntry && endsEntry)
            return true;
        ++at;
    }
    return false;
}

void GedcomLineWriter::WriteLine(ZZTextIO& file, std::string_view utf8) {
    switch (file.GetEncodingSetting()) {
        case kUtf8:
            file.WriteEncodedLine(utf8);
            break;
        case kAnsel: {
            int replaced = 0, unconverted = 0;
            const std::string_view plain = WithPlainEquivalents(utf8, replaced, true);
            file.AddReplaced(replaced);
            file.WriteEncodedLine(pf::text::EncodeAnsel(Utf8Text(plain), &unconverted));
            file.AddUnconverted(unconverted);
            break;
        }
        case kCodePage: {
            // Most lines are plain UTF-8: turned into the code page here, without wide text in between.
            int replaced = 0;
            const std::string_view plain = WithPlainEquivalents(utf8, replaced, false);
            file.AddReplaced(replaced);
            thread_local std::string bytes;
            bytes.clear();
            int unconverted = 0;
            if (CodePage().Append(plain, bytes, unconverted)) {
                file.WriteEncodedLines(bytes);
                file.AddUnconverted(unconverted);
            } else {
                file.WriteLine(Utf8Text(plain));
            }
            break;
        }
        default:
            file.WriteLine(Utf8Text(utf8));
            break;
    }
}

std::string_view GedcomLineWriter::Prepared(std::string_view utf8) {
    if (m_bKeepMarkup || utf8.find('{') == std::string_view::npos)
        return utf8;
    m_prepared = GetPlainReportText(Utf8Text(utf8)).utf8_string();
    return m_prepared;
}

void GedcomLineWriter::Start(int level, std::string_view tag) {
    // A line of level 0 ends the record before it, the header's and the submitter's among them.
    if (level == 0)
        EndRecord();
    m_line.clear();
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, level).ptr;
    m_line.append(digits, end);
    m_line.push_back(' ');
    m_line.append(tag);
}

void GedcomLineWriter::AddValue(std::string_view utf8) {
    m_line.push_back(' ');
    AppendValueText(m_line, Prepared(utf8));
}

void GedcomLineWriter::AddPointer(char kind, long long id) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    m_line.append(" @", 2);
    m_line.push_back(kind);
    m_line.append(digits, end);
    m_line.push_back('@');
}

void GedcomLineWriter::PutRecord(char kind, long long id, std::string_view tag) {
    EndRecord();
    m_line.clear();
    m_line.push_back('0');
    AddPointer(kind, id);
    m_line.push_back(' ');
    m_line.append(tag);
    Emit();
    // The id without its "@" signs.
    m_recordXref.assign(m_line, 3, m_line.find('@', 3) - 3);
    m_nNoteRecords = 0;
}

void GedcomLineWriter::EndRecord() {
    std::vector<std::pair<std::string, std::string>> notes;
    notes.swap(m_noteRecords);
    for (const auto& [id, text] : notes)
        LongTextAsIs(0, "NOTE", text, id);
    m_recordXref.clear();
}

bool GedcomLineWriter::NoteAsRecord(int level, std::string_view text) {
    if (m_recordXref.empty() || !ReadsAsPointer(text))
        return false;
    std::string id = m_recordXref + "N" + std::to_string(++m_nNoteRecords);
    Start(level, "NOTE");
    m_line.append(" @").append(id).push_back('@');
    Emit();
    m_noteRecords.emplace_back(std::move(id), std::string(text));
    return true;
}

void GedcomLineWriter::Emit() {
    // Whatever a value brought, the line stays one line, and holds no control character a reader would drop.
    m_nBlankedLineEnds += pf::text::BlankLineEnds(m_line, pf::text::kBlankControls);
    if (m_pText) {
        m_pText->append(m_line);
        if (m_pLineEnds)
            m_pLineEnds->push_back(m_pText->size());
        m_pText->push_back('\n');
    } else if (m_pFile) {
        WriteLine(*m_pFile, m_line);
    }
}

void GedcomLineWriter::LongText(int level, std::string_view tag, std::string_view utf8) {
    const std::string_view text = Prepared(utf8);
    if (tag != "NOTE" || !NoteAsRecord(level, text))
        LongTextAsIs(level, tag, text);
}

void GedcomLineWriter::PutNote(int level, std::string_view utf8) {
    const std::string_view text = Prepared(utf8);
    if (!NoteAsRecord(level, text))
        PutAsIs(level, "NOTE", text);
}

void GedcomLineWriter::LongTextAsIs(int level, std::string_view tag, std::string_view rest,
                                    std::string_view xref) {
    if (rest.empty())
        return;
    std::string_view currentTag = tag;
    // A text that ends with a line break ends with an empty line.
    bool emptyLineLeft = false;
    while (!rest.empty() || emptyLineLeft) {
        // Only a line end within the line's 60 characters matters: looking further, at every line, would
        // read a long text once for each of its lines. A CR alone ends a stored line as a LF does, and a CR
        // LF is one line end, also where its LF stands after the 60.
        const size_t sixty = BytesOfChars(rest, 60);
        const size_t end = rest.substr(0, sixty).find_first_of("\r\n");
        std::string_view line, nextTag;
        emptyLineLeft = false;
        if (end != std::string_view::npos) {
            line = rest.substr(0, end);
            rest.remove_prefix(pf::text::LineEndAt(rest, end) + end);
            nextTag = "CONT";
            emptyLineLeft = rest.empty();
        } else if (sixty == rest.size() && CountChars(rest) < 60) {
            line = rest;
            rest = {};
        } else {
            // Cut at the last blanks of the first 60 characters; a cut too near the start would make a run of
            // short lines, so then the cut is at 60. A reader keeps one blank at the end of a text tag's line
            // and none at the end of any other, and keeps every blank a CONC line starts with: so a text
            // tag's line ends with the first blank of the run and any other line before it, the rest of the
            // run starting the next line.
            const size_t blank = rest.substr(0, sixty).rfind(' ');
            size_t run = blank;
            while (run != std::string_view::npos && run > 0 && rest[run - 1] == ' ')
                --run;
            size_t cut = sixty;
            if (blank != std::string_view::npos && CountChars(rest.substr(0, run)) >= 10)
                cut = IsTextTag(currentTag) ? run + 1 : run;
            line = rest.substr(0, cut);
            rest.remove_prefix(cut);
            nextTag = "CONC";
        }
        Start(level, currentTag);
        if (!xref.empty() && currentTag == tag)
            m_line.insert(m_line.find(' ') + 1, "@" + std::string(xref) + "@ ");
        m_line.push_back(' ');
        AppendValueText(m_line, line);
        Emit();
        if (currentTag != "CONT" && currentTag != "CONC")
            ++level;
        currentTag = nextTag;
    }
}

void GedcomLineWriter::Citation(int level, long long sourceId, std::string_view sourceText) {
    if (sourceId > 0 && m_pSourceIds && m_pSourceIds->count(sourceId)) {
        PutPointer(level, "SOUR", 'S', sourceId);
        if (m_pCitedSources)
            m_pCitedSources->push_back(sourceId);
        LongText(level + 1, "PAGE", sourceText);
    } else {
        LongText(level, "SOUR", sourceText);
    }
}

void GedcomLineWriter::DateAndPlace(const RowText& prefix, const RowText& from, const RowText& to,
                                    const RowText& place) {
    if (const std::string_view prefixText = prefix.Utf8(), fromDate = from.Utf8(), toDate = to.Utf8();
        HasStoredDate(prefixText, fromDate, toDate)) {
        m_value.clear();
        if (!IsAscii(prefixText) || !IsAscii(fromDate) || !IsAscii(toDate) ||
            !AppendGedcomDate(prefixText, fromDate, toDate, m_value))
            m_value =
                FormatGedcomDate(Utf8Text(prefixText), Utf8Text(fromDate), Utf8Text(toDate)).utf8_string();
        if (!m_value.empty())
            PutDate(2, m_value);
    }
    if (const std::string_view text = place.Utf8(); !text.empty())
        Put(2, "PLAC", text);
}

void GedcomLineWriter::PutDate(int level, std::string_view value) {
    m_nDatePhrases += IsGedcomDatePhrase(value);
    Put(level, "DATE", value);
}

void GedcomLineWriter::PutName(int level, std::string_view prefix, std::string_view given,
                               std::string_view surname, std::string_view postfix) {
    if (PlainUtf8(prefix) && PlainUtf8(given) && PlainUtf8(surname) && PlainUtf8(postfix)) {
        m_value.assign(given);
        m_value.push_back('/');
        if (!prefix.empty()) {
            m_value.append(prefix);
            m_value.push_back(' ');
        }
        m_value.append(surname);
        m_value.push_back('/');
        m_value.append(postfix);
    } else {
        m_value = FormatGedcomName(Utf8Text(prefix), Utf8Text(given), Utf8Text(surname), Utf8Text(postfix))
                      .utf8_string();
    }
    Put(level, "NAME", m_value);
}

void GedcomLineWriter::Address(int level, std::string_view street, std::string_view postalCode,
                               std::string_view postOffice, std::string_view country,
                               std::string_view email) {
    // Each part as the file gets it, once: the checks below compare what is written.
    std::string& streetText = m_addressParts[0];
    streetText.assign(Prepared(street));
    std::string& code = m_addressParts[1];
    code.assign(Prepared(postalCode));
    std::string& office = m_addressParts[2];
    office.assign(Prepared(postOffice));
    std::string& land = m_addressParts[3];
    land.assign(Prepared(country));
    std::string& mail = m_addressParts[4];
    mail.assign(Prepared(email));
    // The street's line breaks stay its lines; any other line end, and every one of a part, is a blank,
    // counted once here rather than on each line that writes the part, so that the ADDR value and the part's
    // own line still say the same.
    m_nBlankedLineEnds +=
        pf::text::BlankLineEnds(streetText, pf::text::kKeepBreaks | pf::text::kBlankControls);
    for (std::string* part : {&code, &office, &land, &mail})
        m_nBlankedLineEnds += pf::text::BlankLineEnds(*part, pf::text::kBlankControls);

    const std::pair<std::string_view, std::string_view> cityAndState = CityAndState(office);
    const std::string_view city = cityAndState.first, state = cityAndState.second;
    const bool postal = !code.empty() || !office.empty();
    std::vector<std::string> streetLines;
    if (!streetText.empty()) {
        // The street's lines as stored, under ADDR. Without a postal line they stand alone (a reader that
        // finds no structured line but CTRY keeps the whole text as the street), unless every one of them
        // is the country: the import would take such an ADDR for the country named alone.
        const bool onlyCountry = std::ranges::all_of(StoredLines(streetText), [&](std::string_view line) {
            return TrimBlanks(line).empty() || TrimBlanks(line) == TrimBlanks(land);
        });
        if (postal || onlyCountry)
            streetLines = AddressStreetLines(streetText, {city, state, code, land});
        LongTextAsIs(level, "ADDR", streetText);
    } else if (postal || !land.empty()) {
        // Without a street the ADDR line names one part alone, one whose pieces between commas each stand
        // on a structured line below (readers check the ADDR text against them): the first such of the post
        // office, the postal code and the country. When none is (a post office of three pieces alone) it
        // names none: the parts below are the address.
        const auto placed = [&](std::string_view piece) {
            return piece == city || piece == state || piece == code || piece == land;
        };
        std::string_view named;
        for (const std::string* part : {&office, &code, &land}) {
            if (!part->empty() && std::ranges::all_of(CommaPieces(*part), placed)) {
                named = *part;
                break;
            }
        }
        if (named.empty())
            Put(level, "ADDR");
        else
            PutAsIs(level, "ADDR", named);
    }
    for (size_t k = 0; k < streetLines.size(); ++k)
        PutAsIs(level + 1, k == 0 ? "ADR1" : "ADR2", streetLines[k]);
    if (!city.empty())
        PutAsIs(level + 1, "CITY", city);
    if (!state.empty())
        PutAsIs(level + 1, "STAE", state);
    if (!code.empty())
        PutAsIs(level + 1, "POST", code);
    if (!land.empty())
        PutAsIs(level + 1, "CTRY", land);
    // GEDCOM 5.5 has no e-mail in an address: beside the ADDR, as a user tag, readers keep it.
    if (!mail.empty())
        PutAsIs(level, "_EMAIL", mail);
}

void GedcomLineWriter::PutAsIs(int level, std::string_view tag, std::string_view utf8) {
    Start(level, tag);
    m_line.push_back(' ');
    AppendValueText(m_line, utf8);
    Emit();
}
