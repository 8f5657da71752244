#include "core/DateText.h"

#include <cwctype>

#include "platform/StringTable.h"

namespace {

const wchar_t* const kQualifiers[] = {L"", L"ABT", L"CAL", L"EST", L"BEF", L"AFT", L"FROM", L"TO", L"BET"};
constexpr unsigned kStrRangeJoinTo = 32886;
constexpr unsigned kStrRangeJoinAnd = 32887;
constexpr unsigned kStrUnreadableDate = 33391, kStrUnreadableDateForms = 33398, kStrDateForms = 33399,
                   kStrNoSuchDay = 33427, kStrNothingSaved = 33428, kStrNothingSearched = 33429;

// Reads one part of a typed date: blanks, an optional sign, digits and blanks, nothing else. False when no
// digit follows or anything else does: "1950-05-06" under the day-first setting is one part, and reading
// only its year would store 1950 while the person believes the whole date stored. Values far outside any
// date range are clamped, which keeps them outside and so rejected. *digits receives the number of digits.
bool ScanInt(const wxString& text, long long* value, size_t* digits) {
    size_t i = 0, n = text.length();
    while (i < n && std::iswspace(static_cast<wint_t>(text[i].GetValue())))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= n || text[i] < '0' || text[i] > '9')
        return false;
    long long v = 0;
    const size_t first = i;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (v < 1000000000LL)
            v = v * 10 + (text[i].GetValue() - '0');
    }
    *value = negative ? -v : v;
    *digits = i - first;
    while (i < n && std::iswspace(static_cast<wint_t>(text[i].GetValue())))
        ++i;
    return i == n;
}

// Splits off the text before the first separator, unless that separator stands at position 0 (then the
// whole text stays one part).
bool SplitAtSeparator(const wxString& text, const wxString& separators, wxString* head, wxString* rest) {
    size_t p = text.find_first_of(separators);
    if (p == wxString::npos || p == 0)
        return false;
    *head = text.Left(p);
    *rest = text.Mid(p + 1);
    return true;
}

// The Gregorian calendar's days of a month.
long long DaysInMonth(long long month, long long year) {
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)))
        return 28;
    return days[month - 1];
}

DateReading ReadOneDate(wxString& text, int setting, long long* monthDays = nullptr) {
    if (text.empty())
        return DateReading::Read;
    wxString separators;
    switch (setting) {
        case 0:
        case 2:
            separators = "./";
            break;
        case 1:
            separators = "-";
            break;
        case 3:
            separators = "/";
            break;
        default:
            return DateReading::Unreadable;  // year-only display: no typed date is accepted
    }
    wxString parts[3];
    int count = 1;
    wxString rest;
    if (SplitAtSeparator(text, separators, &parts[0], &rest)) {
        count = 2;
        if (SplitAtSeparator(rest, separators, &parts[1], &parts[2]))
            count = 3;
        else
            parts[1] = rest;
    } else {
        parts[0] = text;
    }
    long long values[3] = {0, 0, 0};
    size_t digits[3] = {0, 0, 0};
    for (int i = 0; i < count; ++i) {
        if (!ScanInt(parts[i], &values[i], &digits[i]))
            return DateReading::Unreadable;
    }
    long long day = 0, month = 0, year = 0;
    int yearPart = 0;
    if (count == 3) {
        switch (setting) {
            case 1:
                year = values[0], month = values[1], day = values[2], yearPart = 0;
                break;
            case 3:
                month = values[0], day = values[1], year = values[2], yearPart = 2;
                break;
            default:
                day = values[0], month = values[1], year = values[2], yearPart = 2;
                break;
        }
    } else if (count == 2) {
        if (setting == 1)
            year = values[0], month = values[1], yearPart = 0;
        else
            month = values[0], year = values[1], yearPart = 1;
    } else {
        year = values[0];
    }
    // A day or month of 0 would be stored as "19500500" and shown as "00.05.1950", a date no setting reads
    // back: a date without its day or month is typed in the shorter form.
    if ((count == 3 && (day < 1 || day > 31)) || (count >= 2 && (month < 1 || month > 12)))
        return DateReading::Unreadable;
    // A negative year would be stored as "-005" and break every text comparison of dates.
    if (year < 0)
        return DateReading::Unreadable;
    // The calendar has no year 0: stored as 0000 it would reach GEDCOM files and reports as a year. A year
    // below 100 must be typed with four digits (0099). Counting digits rather than characters keeps
    // "5.6.1900" typed under the month/day/year setting (no "/" in it) from becoming the year 0005.
    if (year == 0 || year > 9999 || (year < 100 && digits[yearPart] < 4))
        return DateReading::Unreadable;
    // A day the month has not ("31.2.1910") would be stored and exported as given.
    if (count == 3 && day > DaysInMonth(month, year)) {
        if (monthDays)
            *monthDays = DaysInMonth(month, year);
        return DateReading::NoSuchDay;
    }
    if (count == 3)
        text = wxString::Format("%04d%02d%02d", int(year), int(month), int(day));
    else if (count == 2)
        text = wxString::Format("%04d%02d", int(year), int(month));
    else
        text = wxString::Format("%04d", int(year));
    return DateReading::Read;
}

}  // namespace

wxString FormatDateText(const wxString& storedDate, int format) {
    if (format < 0 || format > 4)
        return storedDate;
    if (format == 4)
        return storedDate.Left(4);
    const size_t length = storedDate.length();
    if (length >= 1 && length <= 4)
        return storedDate;
    const wxString year = storedDate.Left(4), month = storedDate.Mid(4, 2);
    if (length == 8) {
        const wxString day = storedDate.Mid(6, 2);
        switch (format) {
            case 0:
                return day + "." + month + "." + year;
            case 1:
                return year + "-" + month + "-" + day;
            case 2:
                return day + "/" + month + "/" + year;
            default:
                return month + "/" + day + "/" + year;
        }
    }
    if (length == 6) {
        switch (format) {
            case 0:
                return month + "." + year;
            case 1:
                return year + "-" + month;
            default:
                return month + "/" + year;
        }
    }
    return wxString();
}

wxString FormatDateTimeText(const wxString& stored, int format) {
    // Exactly the stored form, digits where digits belong.
    static const char kShape[] = "dddd-dd-dd dd:dd:dd";
    if (stored.length() != sizeof kShape - 1)
        return stored;
    for (size_t i = 0; i < stored.length(); ++i) {
        const bool digit = stored[i] >= '0' && stored[i] <= '9';
        if (kShape[i] == 'd' ? !digit : stored[i] != kShape[i])
            return stored;
    }
    const wxString date = stored.Left(4) + stored.Mid(5, 2) + stored.Mid(8, 2);
    return FormatDateText(date, format == 4 ? 1 : format) + " " + stored.Mid(11);
}

bool ParseDateRange(int& qualifierCode, wxString& fromDate, wxString& toDate, int dateFormat) {
    return ReadDateRange(qualifierCode, fromDate, toDate, [dateFormat](wxString& date, bool) {
        return ReadOneDate(date, dateFormat) == DateReading::Read;
    });
}

bool ReadDateRange(int qualifierCode, wxString& fromDate, wxString& toDate,
                   const std::function<bool(wxString& date, bool second)>& read) {
    if (qualifierCode == 0 && fromDate.empty()) {
        toDate.clear();
        return true;
    }
    if (!read(fromDate, false) || !read(toDate, true))
        return false;
    if (!toDate.empty() && fromDate.empty())
        return false;
    if (qualifierCode != 6 && qualifierCode != 8)
        toDate.clear();
    return true;
}

wxString TypedDateForms(int dateFormat) {
    if (dateFormat < 0 || dateFormat > 3)
        return wxString();
    // The stored form's letters shown through the setting give the typed forms in the same order.
    return wxString::Format(
        pf::LoadResourceString(kStrDateForms), FormatDateText(wxString::FromUTF8("ÅÅÅÅMMDD"), dateFormat),
        FormatDateText(wxString::FromUTF8("ÅÅÅÅMM"), dateFormat), wxString::FromUTF8("ÅÅÅÅ"));
}

DateReading ReadTypedDate(wxString& text, int dateFormat) {
    return ReadOneDate(text, dateFormat);
}

wxString TypedDateRefusal(const wxString& field, const wxString& typed, int dateFormat,
                          RefusedInput refused) {
    wxString stored = typed, reason;
    long long monthDays = 0;
    const wxString forms = TypedDateForms(dateFormat);
    // A date in the right form with a day its month has not: the form is not what needs mending.
    if (ReadOneDate(stored, dateFormat, &monthDays) == DateReading::NoSuchDay)
        reason = wxString::Format(pf::LoadResourceString(kStrNoSuchDay), field, typed, int(monthDays));
    else if (forms.empty())
        reason = wxString::Format(pf::LoadResourceString(kStrUnreadableDate), field, typed);
    else
        reason = wxString::Format(pf::LoadResourceString(kStrUnreadableDateForms), field, typed, forms);
    return reason + " " +
           pf::LoadResourceString(refused == RefusedInput::NotSearched ? kStrNothingSearched
                                                                       : kStrNothingSaved);
}

wxString ShowTypedDateIn(const wxString& typed, int typedFormat, int dateFormat) {
    wxString stored = typed;
    if (typed.empty() || ReadOneDate(stored, typedFormat) != DateReading::Read)
        return typed;
    return FormatDateText(stored, dateFormat);
}

bool IsStoredDate(const wxString& text) {
    if (text.length() != 4 && text.length() != 6 && text.length() != 8)
        return false;
    for (wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int GetDateModifierCode(const wxString& word) {
    const wxString upper = word.Upper();
    for (int code = 1; code <= 8; ++code) {
        if (upper == kQualifiers[code])
            return code;
    }
    return 0;
}

wxString GetDateModifierKeyword(int code) {
    if (code < 1 || code > 8)
        return wxString();
    return kQualifiers[code];
}

wxString GetDateModifierSecondKeyword(int code) {
    if (code == 6)
        return "TO";
    if (code == 8)
        return "AND";
    return wxString();
}

wxString GetDateModifierJoinWord(int code) {
    if (code == 6)
        return pf::LoadResourceString(kStrRangeJoinTo);
    if (code == 8)
        return pf::LoadResourceString(kStrRangeJoinAnd);
    return wxString();
}
