#include "gedcom/GedcomDate.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <type_traits>

#include "gedcom/ImportShared.h"
#include "platform/text/Utf.h"

namespace {

wxString TrimStart(const wxString& s) {
    size_t i = 0;
    while (i < s.length() && wxIsspace(s[i]))
        ++i;
    return i == 0 ? s : s.Mid(i);
}

wxString FirstWord(const wxString& text) {
    int blank = text.Find(' ');
    return blank == wxNOT_FOUND ? text : text.Left(blank);
}

bool IsOneOf(const wxString& word, std::initializer_list<const wchar_t*> words) {
    for (const wchar_t* w : words)
        if (word == w)
            return true;
    return false;
}

int MonthNumber(const wxString& word) {
    static const wchar_t* const kMonths[] = {L"JAN", L"FEB", L"MAR", L"APR", L"MAY", L"JUN",
                                             L"JUL", L"AUG", L"SEP", L"OCT", L"NOV", L"DEC"};
    if (word.length() < 3)
        return 0;
    wxString head = word.Left(3);
    for (int m = 0; m < 12; ++m)
        if (head == kMonths[m])
            return m + 1;
    return 0;
}

// The stored form of a date, "YYYY", "YYYYMM" or "YYYYMMDD" (a month or day of 0 is left out), as wide text
// or as bytes. Every date of an import passes here; formatting through printf was a noticeable share of its
// time.
template <class Text>
void SetStoredDate(Text& date, int year, int month, int day) {
    using Char = std::conditional_t<std::is_same_v<Text, std::string>, char, wchar_t>;
    const auto appendDigits = [&date](int value, int width) {
        Char digits[4];
        for (int k = width - 1; k >= 0; --k, value /= 10)
            digits[k] = static_cast<Char>('0' + value % 10);
        date.append(digits, width);
    };
    date.clear();
    appendDigits(year, 4);
    if (month > 0) {
        appendDigits(month, 2);
        if (day > 0)
            appendDigits(day, 2);
    }
}

// Reads "[day] [month] year" from the start of text; on success text is left at the year word and date
// holds the stored form. A day without a month cannot be stored ("15 1900" gives the year alone), so
// *dayDropped says when one was left out.
bool ReadOneDate(wxString& text, wxString& date, bool* dayDropped) {
    wxString word = FirstWord(text);
    int day = ParseDigits(word);
    bool hasDay = false;
    if (day >= 1 && day <= 31 && !word.empty()) {
        hasDay = true;
        text = TrimStart(text.Mid(word.length()));
        word = FirstWord(text);
    }
    if (word.empty())
        return false;
    int month = MonthNumber(word);
    if (month > 0) {
        text = TrimStart(text.Mid(word.length()));
        word = FirstWord(text);
    }
    int year = ParseDigits(word);
    if (year < 100 || year > 9998)
        return false;
    *dayDropped = hasDay && month == 0;
    SetStoredDate(date, year, month, hasDay ? day : 0);
    return true;
}

// The parts of a date phrase that holds a stored date, as the export writes a date no GEDCOM date says whole
// (StoredDatePhrase): "(", a prefix of ASCII letters and a blank, a stored date of 4, 6 or 8 digits and,
// after a blank, AND or TO, a blank and a second one, then ")". The from-date may be empty, its place kept
// between its blanks, where a prefix or a to-date stands beside it ("(BET  AND 1977)", "(ABT )"). False for
// any other phrase, which says no stored date: a blank more or less anywhere is such a phrase too.
template <class Char>
struct StoredPhrase {
    std::basic_string_view<Char> prefix, from, to;
};

template <class Char>
bool ReadStoredPhrase(std::basic_string_view<Char> text, StoredPhrase<Char>& parts) {
    using View = std::basic_string_view<Char>;
    parts = {};
    if (text.size() < 2 || text.front() != '(' || text.back() != ')')
        return false;
    text = text.substr(1, text.size() - 2);
    std::vector<View> words;
    for (size_t start = 0;;) {
        const size_t blank = text.find(Char(' '), start);
        words.push_back(text.substr(start, blank == View::npos ? View::npos : blank - start));
        if (blank == View::npos)
            break;
        start = blank + 1;
    }
    const auto all = [](View word, auto test) { return std::all_of(word.begin(), word.end(), test); };
    const auto isLetter = [](Char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto isDigit = [](Char c) { return c >= '0' && c <= '9'; };
    const auto isStoredDate = [&](View word) {
        return (word.size() == 4 || word.size() == 6 || word.size() == 8) && all(word, isDigit);
    };
    const auto is = [](View word, std::string_view ascii) {
        return word.size() == ascii.size() && std::equal(word.begin(), word.end(), ascii.begin());
    };
    size_t k = 0;
    if (!words[0].empty() && all(words[0], isLetter))
        parts.prefix = words[k++];
    if (k == words.size() || !(words[k].empty() || isStoredDate(words[k])))
        return false;
    parts.from = words[k++];
    if (k == words.size())
        return !parts.from.empty() || !parts.prefix.empty();
    if (k + 2 != words.size() || !(is(words[k], "AND") || is(words[k], "TO")) || !isStoredDate(words[k + 1]))
        return false;
    parts.to = words[k + 1];
    return true;
}

}  // namespace

namespace {

// A year before the common era ("1 JAN 100 B.C.", "100 BC", "(B.C.)"): the stored date has no era.
bool EndsWithEra(const wxString& upper) {
    wxString text = upper;
    text.Replace(L".", L"");
    text.Replace(L"(", L"");
    text.Replace(L")", L"");
    text.Trim();
    return text.EndsWith(L" BC") || text.EndsWith(L" BCE");
}

}  // namespace

int ParseGedcomDate(const wxString& input, wxString& from, wxString& to, wxString& prefix, wxString& phrase,
                    bool* exact) {
    from.clear();
    to.clear();
    prefix.clear();
    phrase.clear();
    bool dummy = true;
    bool& whole = exact ? *exact : dummy;
    whole = true;
    const wxString trimmed = TrimStart(input);
    wxString text = trimmed;
    if (text.empty())
        return 0;
    if (StoredPhrase<wchar_t> stored;
        ReadStoredPhrase(std::wstring_view(trimmed.wc_str(), trimmed.length()), stored)) {
        prefix.assign(stored.prefix.data(), stored.prefix.size());
        from.assign(stored.from.data(), stored.from.size());
        to.assign(stored.to.data(), stored.to.size());
        return to.empty() ? 1 : 2;
    }
    if (text.StartsWith(L"(") && text.EndsWith(L")")) {
        phrase = text;
        return 0;
    }
    text.MakeUpper();
    // The stored date is Gregorian and of the common era. A date in another calendar, the Julian included, or
    // before the era is no date here: the callers keep the written text instead of a wrong date.
    if (text.Replace(L"@#DGREGORIAN@", L"") > 0)
        text = TrimStart(text);
    if (text.Find(L'@') != wxNOT_FOUND || EndsWithEra(text))
        return 0;
    int blank = text.Find(' ');
    if (blank > 0) {
        wxString word = text.Left(blank);
        if (IsOneOf(word, {L"ABT", L"CAL", L"EST", L"AFT", L"BEF", L"BET", L"TO", L"FROM", L"INT"})) {
            prefix = word;
            text = TrimStart(text.Mid(blank + 1));
        }
    }
    bool firstDayDropped = false, secondDayDropped = false;
    if (!ReadOneDate(text, from, &firstDayDropped))
        return 0;
    whole = !firstDayDropped;

    // What follows the first date is read as far as the stored date can say it; anything more makes the
    // date inexact, and the callers keep the written text rather than a date that says less than it.
    blank = text.Find(' ');
    if (blank <= 0)
        return 1;
    text = TrimStart(text.Mid(blank + 1));
    // The phrase an interpreted date gives its reading of the text ("INT 1995 (from estimated age)").
    if (prefix == L"INT" && text.StartsWith(L"(") && text.EndsWith(L")")) {
        phrase = trimmed.Right(text.length());
        return 1;
    }
    whole = false;
    blank = text.Find(' ');
    if (blank == wxNOT_FOUND)
        return 1;
    const wxString joint = text.Left(blank);
    // A range is FROM .. TO or BET .. AND; without its first word it is still one of them.
    const wxString rangeWord = joint == L"AND" ? L"BET" : L"FROM";
    if (!IsOneOf(joint, {L"AND", L"TO"}) || (!prefix.empty() && prefix != rangeWord))
        return 1;
    text = TrimStart(text.Mid(blank + 1));
    wxString second;
    if (!ReadOneDate(text, second, &secondDayDropped))
        return 1;
    to = second;
    prefix = rangeWord;
    whole = !firstDayDropped && !secondDayDropped && text.Find(' ') == wxNOT_FOUND;
    return 2;
}

namespace {

// The reading below on the bytes of a text whose characters are ASCII, their upper case too (in some
// languages a letter's upper case is another letter): the same steps as the wide reading, on views into the
// text instead of new strings. The character tests are the ones the wide reading makes.
bool IsSpaceByte(char c) {
    return std::iswspace(static_cast<unsigned char>(c)) != 0;
}

bool IsAsciiDate(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 || static_cast<unsigned>(std::towupper(c)) >= 0x80)
            return false;
    }
    return true;
}

std::string_view TrimStartAscii(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsSpaceByte(s[i]))
        ++i;
    return s.substr(i);
}

std::string_view FirstWordAscii(std::string_view text) {
    const size_t blank = text.find(' ');
    return blank == std::string_view::npos ? text : text.substr(0, blank);
}

int ParseDigitsAscii(std::string_view text) {
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        if (value <= INT_MAX)
            value = value * 10 + (c - '0');
    }
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int MonthNumberAscii(std::string_view word) {
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    if (word.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m)
        if (word.substr(0, 3) == kMonths[m])
            return m + 1;
    return 0;
}

bool ReadOneDateAscii(std::string_view& text, std::string& date, bool* dayDropped) {
    std::string_view word = FirstWordAscii(text);
    const int day = ParseDigitsAscii(word);
    bool hasDay = false;
    if (day >= 1 && day <= 31 && !word.empty()) {
        hasDay = true;
        text = TrimStartAscii(text.substr(word.size()));
        word = FirstWordAscii(text);
    }
    if (word.empty())
        return false;
    const int month = MonthNumberAscii(word);
    if (month > 0) {
        text = TrimStartAscii(text.substr(word.size()));
        word = FirstWordAscii(text);
    }
    const int year = ParseDigitsAscii(word);
    if (year < 100 || year > 9998)
        return false;
    *dayDropped = hasDay && month == 0;
    SetStoredDate(date, year, month, hasDay ? day : 0);
    return true;
}

bool EndsWithEraAscii(std::string_view upper) {
    // Without the dots and parentheses and the white space at the end, as the wide reading strips them.
    thread_local std::string text;
    text.clear();
    for (const char c : upper)
        if (c != '.' && c != '(' && c != ')')
            text += c;
    size_t end = text.size();
    while (end > 0 && IsSpaceByte(text[end - 1]))
        --end;
    const std::string_view stripped = std::string_view(text).substr(0, end);
    return stripped.ends_with(" BC") || stripped.ends_with(" BCE");
}

bool IsDatePrefix(std::string_view word) {
    for (const std::string_view w : {"ABT", "CAL", "EST", "AFT", "BEF", "BET", "TO", "FROM", "INT"})
        if (word == w)
            return true;
    return false;
}

}  // namespace

int ParseGedcomDateUtf8(std::string_view input, std::string& from, std::string& to, std::string& prefix,
                        std::string& phrase, bool* exact) {
    from.clear();
    to.clear();
    prefix.clear();
    phrase.clear();
    if (!IsAsciiDate(input)) {
        const std::wstring wide = pf::text::DecodeUtf8Extended(input);
        wxString wideFrom, wideTo, widePrefix, widePhrase;
        const int result = ParseGedcomDate(wxString(wide.data(), wide.size()), wideFrom, wideTo, widePrefix,
                                           widePhrase, exact);
        for (const auto& [text, out] : {std::pair<const wxString*, std::string*>{&wideFrom, &from},
                                        {&wideTo, &to},
                                        {&widePrefix, &prefix},
                                        {&widePhrase, &phrase}})
            pf::text::AppendUtf8Extended(text->wc_str(), text->length(), *out);
        return result;
    }
    bool dummy = true;
    bool& whole = exact ? *exact : dummy;
    whole = true;
    const std::string_view trimmed = TrimStartAscii(input);
    if (trimmed.empty())
        return 0;
    if (StoredPhrase<char> stored; ReadStoredPhrase(trimmed, stored)) {
        prefix.assign(stored.prefix);
        from.assign(stored.from);
        to.assign(stored.to);
        return to.empty() ? 1 : 2;
    }
    if (trimmed.front() == '(' && trimmed.back() == ')') {
        phrase.assign(trimmed);
        return 0;
    }
    thread_local std::string upper;
    upper.clear();
    for (const char c : trimmed)
        upper += static_cast<char>(std::towupper(static_cast<unsigned char>(c)));
    constexpr std::string_view kGregorian = "@#DGREGORIAN@";
    bool gregorian = false;
    for (size_t at = upper.find(kGregorian); at != std::string::npos; at = upper.find(kGregorian, at)) {
        upper.erase(at, kGregorian.size());
        gregorian = true;
    }
    std::string_view text = upper;
    if (gregorian)
        text = TrimStartAscii(text);
    if (text.find('@') != std::string_view::npos || EndsWithEraAscii(text))
        return 0;
    size_t blank = text.find(' ');
    if (blank != std::string_view::npos && blank > 0) {
        const std::string_view word = text.substr(0, blank);
        if (IsDatePrefix(word)) {
            prefix.assign(word);
            text = TrimStartAscii(text.substr(blank + 1));
        }
    }
    bool firstDayDropped = false, secondDayDropped = false;
    if (!ReadOneDateAscii(text, from, &firstDayDropped))
        return 0;
    whole = !firstDayDropped;

    blank = text.find(' ');
    if (blank == std::string_view::npos || blank == 0)
        return 1;
    text = TrimStartAscii(text.substr(blank + 1));
    if (prefix == "INT" && text.starts_with('(') && text.ends_with(')')) {
        phrase.assign(trimmed.substr(trimmed.size() - text.size()));
        return 1;
    }
    whole = false;
    blank = text.find(' ');
    if (blank == std::string_view::npos)
        return 1;
    const std::string_view joint = text.substr(0, blank);
    const std::string_view rangeWord = joint == "AND" ? "BET" : "FROM";
    if ((joint != "AND" && joint != "TO") || (!prefix.empty() && prefix != rangeWord))
        return 1;
    text = TrimStartAscii(text.substr(blank + 1));
    thread_local std::string second;
    if (!ReadOneDateAscii(text, second, &secondDayDropped))
        return 1;
    to = second;
    prefix.assign(rangeWord);
    whole = !firstDayDropped && !secondDayDropped && text.find(' ') == std::string_view::npos;
    return 2;
}

void FormatUnusedLines(GedcomLines& lines, const std::function<void(const wxString&)>& write,
                       const std::function<wxString(GedcomWord pointer)>& sharedNote) {
    if (lines.empty())
        return;
    const GedcomLine head = lines[0];
    wxString record;  // made for the first line logged: most records have none
    // The tag of the line each level stands under, kept while walking forward once: a line clears the levels
    // below it, so a line that skips a level shows the gap instead of a tag of an earlier structure.
    std::string_view tags[10] = {};
    bool tagged[10] = {};
    for (size_t index = 0; index < lines.size(); ++index) {
        GedcomLine line = lines[index];
        const int level = std::min(line.Level(), 9);
        if (level >= 1) {
            tags[level] = line.Tag().Utf8();
            tagged[level] = true;
            for (int deeper = level + 1; deeper <= 9; ++deeper)
                tagged[deeper] = false;
        }
        if (line.IsUsed())
            continue;
        if (record.empty())
            record = head.Xref().empty() ? head.Tag().Text()
                                         : L"@" + head.Xref().Text() + L"@ " + head.Tag().Text();
        wxString path = record;
        for (int l = 1; l <= level; ++l) {
            path.append(1, L'|');
            if (tagged[l])
                path.append(GedcomWord(tags[l]).Text());
        }
        // A pointer is all a pointer line says: the log shows it where a value would stand.
        const wxString value = line.GetValue();
        if (!value.empty() || line.Pointer().empty()) {
            write(path + L": " + value);
            continue;
        }
        wxString said = L"@" + line.Pointer().Text() + L"@";
        // The note a structure that was not stored points to would otherwise be lost but for its pointer.
        if (sharedNote && line.Tag() == L"NOTE")
            if (const wxString text = sharedNote(line.Pointer()); !text.empty())
                said += L" " + text;
        write(path + L": " + said);
    }
}
