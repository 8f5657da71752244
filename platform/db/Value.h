#pragma once
// A database value as the program sees it: null, integer, 64-bit integer, double, text or date.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>
#include <wx/string.h>
#include <wx/datetime.h>

namespace db {

class Value {
public:
    enum class Type { Null, Int, Int64, Double, Text, Date };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : m_v(v) {}
    Value(long v);
    Value(long long v);
    Value(double v) : m_v(v) {}
    Value(const wxString& v) : m_v(v) {}
    // Unsigned counts and sizes; a value above the 64-bit signed range is clamped to it.
    Value(unsigned int v) : Value(static_cast<long long>(v)) {}
    Value(unsigned long v);
    // Bytes are UTF-8 (as SQLite's own texts): without this a std::string would go through wxString's
    // locale conversion and lose every non-ASCII character.
    Value(const std::string& utf8) : m_v(wxString::FromUTF8(utf8.data(), utf8.size())) {}
    Value(const char* utf8);
    Value(const wchar_t* v) : m_v(wxString(v)) {}
    // A date/time, stored as the local text "YYYY-MM-DD HH:MM:SS".
    static Value Date(const wxDateTime& dt);
    // A text, or null for an empty one: how a cleared text field is stored.
    static Value TextOrNull(const wxString& text) { return text.empty() ? Value() : Value(text); }

    Type GetType() const;
    bool IsNull() const { return GetType() == Type::Null; }

    // Null gives "" and 0. Integers of every width are kept as int when they fit (so Value(5LL) is
    // Type::Int); AsInt of a 64-bit value outside int's range is clamped to INT_MIN/INT_MAX. A text or a
    // double read as an integer is 0: callers that want a text's leading number parse it themselves. AsString
    // gives numbers as decimal text ('.' for a double whatever the locale) and dates as "YYYY-MM-DD
    // HH:MM:SS".
    wxString AsString() const;
    int AsInt() const;
    long long AsInt64() const;
    double AsDouble() const;
    // A date value, or a text in "YYYY-MM-DD[ HH:MM:SS]" form; invalid otherwise.
    wxDateTime AsDateTime() const;

    bool operator==(const Value& o) const { return m_v == o.m_v; }

private:
    struct DateText {
        wxString text;
        bool operator==(const DateText& o) const { return text == o.text; }
    };
    std::variant<std::monostate, int, long long, double, wxString, DateText> m_v;
};

// The values bound to a statement's parameters, in order.
using Params = std::vector<Value>;

// The helpers the program's logic uses on database values: null → "" / 0.
wxString VariantToString(const Value& v);
int VariantToInt(const Value& v);

}  // namespace db
