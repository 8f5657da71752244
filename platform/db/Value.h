#pragma once
// A database value as the program sees it: null, integer, 64-bit integer, double, text or date.
#include <cstdint>
#include <string>
#include <variant>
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
    Value(const char* utf8);
    Value(const wchar_t* v) : m_v(wxString(v)) {}
    // A date/time, stored as the local text "YYYY-MM-DD HH:MM:SS".
    static Value Date(const wxDateTime& dt);

    Type GetType() const;
    bool IsNull() const { return GetType() == Type::Null; }

    // Null gives "" and 0; an integer of any width reads as int when it fits (else it is cut to int's range
    // by the caller's choice of AsInt64); text gives its leading number for AsInt only through the callers'
    // own parsing, never here: a text or a double read as int is 0.
    wxString AsString() const;
    int AsInt() const;
    long long AsInt64() const;
    double AsDouble() const;
    // A date value, or a text in "YYYY-MM-DD[ HH:MM:SS]" form; invalid otherwise.
    wxDateTime AsDateTime() const;

    bool operator==(const Value& o) const { return m_v == o.m_v; }

private:
    struct DateText { wxString text; bool operator==(const DateText& o) const { return text == o.text; } };
    std::variant<std::monostate, int, long long, double, wxString, DateText> m_v;
};

// The helpers the program's logic uses on database values: null → "" / 0.
wxString VariantToString(const Value& v);
int VariantToInt(const Value& v);

}  // namespace db
