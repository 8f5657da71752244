/*
 * Turns C++ values into the few forms a database value is kept in and reads them back as the type
 * the caller asks for. The constructors narrow integers to int where they fit, so equal numbers
 * compare equal whatever width they came in, and dates are held as text in a type apart from plain
 * text. The readers branch on GetType, which maps the variant's index to the enum, so a new order
 * of the variant's alternatives must be matched there. A type without a conversion gives an empty
 * string, zero or an invalid date, not an error.
 */
#include "platform/db/Value.h"

#include <charconv>
#include <climits>

namespace db {
namespace {

// Reads exactly count ASCII digits from pos, refusing signs and blanks; the caller must already
// know the string is long enough. "05" gives 0, then 0 * 10 + 5 = 5.
bool ReadDigits(const wxString& s, size_t pos, size_t count, int& out) {
    out = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        wxUniChar c = s[i];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return true;
}

}  // namespace

// SQLite hands every integer over as 64 bits; the program's logic reads ids and counts as int, so a value
// that fits is kept as int whatever width it came with.
Value::Value(long v) {
    if (v >= INT_MIN && v <= INT_MAX)
        m_v = static_cast<int>(v);
    else
        m_v = static_cast<long long>(v);
}

Value::Value(long long v) {
    if (v >= INT_MIN && v <= INT_MAX)
        m_v = static_cast<int>(v);
    else
        m_v = v;
}

// The clamp comes before the cast, since a value above LLONG_MAX would not survive it; the
// delegated constructor then narrows to int where possible.
Value::Value(unsigned long v) : Value(static_cast<long long>(v > LLONG_MAX ? LLONG_MAX : v)) {}

// A null pointer leaves the value Null, while "" becomes an empty Text; the two are not equal.
Value::Value(const char* utf8) {
    if (utf8)
        m_v = wxString::FromUTF8(utf8);
}

// An invalid date becomes Null.
Value Value::Date(const wxDateTime& dt) {
    Value v;
    if (dt.IsValid())
        v.m_v = DateText{dt.Format("%Y-%m-%d %H:%M:%S")};
    return v;
}

Value::Type Value::GetType() const {
    switch (m_v.index()) {
        case 1:
            return Type::Int;
        case 2:
            return Type::Int64;
        case 3:
            return Type::Double;
        case 4:
            return Type::Text;
        case 5:
            return Type::Date;
        default:
            return Type::Null;
    }
}

wxString Value::AsString() const {
    switch (GetType()) {
        case Type::Int:
            return wxString::Format("%d", std::get<int>(m_v));
        case Type::Int64:
            return wxString::Format("%lld", std::get<long long>(m_v));
        case Type::Double: {
            // Shortest text that reads back to the same double, with '.' whatever the locale says.
            char buf[64];
            auto res = std::to_chars(buf, buf + sizeof buf, std::get<double>(m_v));
            // to_chars writes no terminating zero, so the length has to come from the end pointer.
            return wxString::FromAscii(buf, res.ptr - buf);
        }
        case Type::Text:
            return std::get<wxString>(m_v);
        case Type::Date:
            return std::get<DateText>(m_v).text;
        case Type::Null:
            break;
    }
    return wxString();
}

// A 64-bit value outside int's range is clamped to INT_MIN/INT_MAX rather than cut to its low bits, so a
// huge count never reads as a small or negative one.
int Value::AsInt() const {
    switch (GetType()) {
        case Type::Int:
            return std::get<int>(m_v);
        case Type::Int64: {
            long long v = std::get<long long>(m_v);
            return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v);
        }
        default:
            return 0;
    }
}

long long Value::AsInt64() const {
    switch (GetType()) {
        case Type::Int:
            return std::get<int>(m_v);
        case Type::Int64:
            return std::get<long long>(m_v);
        default:
            return 0;
    }
}

double Value::AsDouble() const {
    switch (GetType()) {
        case Type::Int:
            return std::get<int>(m_v);
        case Type::Int64:
            return static_cast<double>(std::get<long long>(m_v));
        case Type::Double:
            return std::get<double>(m_v);
        default:
            return 0.0;
    }
}

wxDateTime Value::AsDateTime() const {
    wxString s;
    if (GetType() == Type::Date)
        s = std::get<DateText>(m_v).text;
    else if (GetType() == Type::Text)
        s = std::get<wxString>(m_v);
    else
        return wxDateTime();
    // Only the two full lengths pass, date alone or date and time, which keeps every index used
    // below inside the string.
    if (s.length() != 10 && s.length() != 19)
        return wxDateTime();
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (!ReadDigits(s, 0, 4, y) || s[4] != '-' || !ReadDigits(s, 5, 2, mo) || s[7] != '-' ||
        !ReadDigits(s, 8, 2, d))
        return wxDateTime();
    if (s.length() == 19 && (s[10] != ' ' || !ReadDigits(s, 11, 2, h) || s[13] != ':' ||
                             !ReadDigits(s, 14, 2, mi) || s[16] != ':' || !ReadDigits(s, 17, 2, se)))
        return wxDateTime();
    // The month must be in range before it is cast and used to look up the length of the month.
    if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || se > 59)
        return wxDateTime();
    auto month = static_cast<wxDateTime::Month>(mo - 1);
    // 2023-02-29 is refused here because 29 > 28, while 2024-02-29 passes.
    if (d > wxDateTime::GetNumberOfDays(month, y))
        return wxDateTime();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), month, y,
                      static_cast<wxDateTime::wxDateTime_t>(h), static_cast<wxDateTime::wxDateTime_t>(mi),
                      static_cast<wxDateTime::wxDateTime_t>(se));
}

wxString VariantToString(const Value& v) {
    return v.AsString();
}

int VariantToInt(const Value& v) {
    return v.AsInt();
}

}  // namespace db
