#pragma once
// A text field of a person record in eight bytes. Person lists hold a record per unit, and a wxString costs
// 48 bytes even when empty; most fields of a list row are empty or short. Up to seven UTF-8 bytes are kept
// in place, longer texts in one heap block. Reads make a wxString; the field converts to one implicitly
// and offers the wxString calls person code uses, so a field reads like the wxString it stands for.
//
// The bytes are UTF-8 extended to every wchar_t value (pf::text::AppendUtf8Extended), so any wxString comes
// back unchanged, and comparing the bytes orders texts as comparing their character codes does.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <wx/string.h>

class CPersonText {
public:
    CPersonText() noexcept = default;
    explicit CPersonText(const wxString& text) { Assign(text); }
    CPersonText(const CPersonText& other);
    CPersonText(CPersonText&& other) noexcept : m_word(other.m_word) { other.m_word = 0; }
    ~CPersonText() { Free(); }

    CPersonText& operator=(const CPersonText& other);
    CPersonText& operator=(CPersonText&& other) noexcept;
    CPersonText& operator=(const wxString& text) {
        Assign(text);
        return *this;
    }
    CPersonText& operator=(const char* text) { return *this = wxString(text); }
    CPersonText& operator=(const wchar_t* text) { return *this = wxString(text); }
    CPersonText& operator+=(const wxString& text) { return *this = Get() + text; }
    // Takes UTF-8 bytes as a database gives them: well-formed UTF-8 is kept as it is, anything else goes
    // through wxString::FromUTF8, so Get() always returns what FromUTF8 makes of the bytes.
    void AssignUtf8(std::string_view utf8);

    wxString Get() const;
    operator wxString() const { return Get(); }
    // The stored bytes (see above); not NUL-terminated.
    std::string_view Bytes() const;
    std::string utf8_string() const { return std::string(Bytes()); }

    bool empty() const { return m_word == 0; }
    bool IsEmpty() const { return empty(); }
    std::size_t length() const;
    std::size_t Len() const { return length(); }
    void clear() { Free(); }
    void Clear() { clear(); }

    wxString Left(std::size_t count) const { return Get().Left(count); }
    wxString Right(std::size_t count) const { return Get().Right(count); }
    wxString Mid(std::size_t first, std::size_t count = wxString::npos) const {
        return Get().Mid(first, count);
    }
    template <typename... Args>
    int Find(const Args&... args) const {
        return Get().Find(args...);
    }
    bool Contains(const wxString& sub) const { return Get().Contains(sub); }
    bool StartsWith(const wxString& prefix) const { return Get().StartsWith(prefix); }
    wxString Upper() const { return Get().Upper(); }
    wxString Lower() const { return Get().Lower(); }
    int Cmp(const wxString& other) const { return Get().Cmp(other); }
    int CmpNoCase(const wxString& other) const { return Get().CmpNoCase(other); }
    wxUniChar operator[](std::size_t index) const { return Get()[index]; }

    bool operator==(const CPersonText& other) const { return Bytes() == other.Bytes(); }

private:
    void Assign(const wxString& text);
    void Store(std::string_view bytes);
    void Free();
    bool IsInline() const { return (m_word & 1) != 0; }

    // 0: empty. Low bit set: in place, the length in bits 1-3 and the bytes from the second byte on.
    // Otherwise a pointer to a block of a 32-bit length and the bytes.
    std::uintptr_t m_word = 0;
};

inline bool operator==(const CPersonText& a, const wxString& b) {
    return a.Get() == b;
}
inline bool operator==(const wxString& a, const CPersonText& b) {
    return b == a;
}
inline bool operator==(const CPersonText& a, const char* b) {
    return a.Get() == wxString(b);
}
inline bool operator==(const char* a, const CPersonText& b) {
    return b == a;
}
inline bool operator==(const CPersonText& a, const wchar_t* b) {
    return a.Get() == wxString(b);
}
inline bool operator==(const wchar_t* a, const CPersonText& b) {
    return b == a;
}
// != comes from == (C++20 rewrites it).

inline wxString operator+(const CPersonText& a, const CPersonText& b) {
    return a.Get() + b.Get();
}
inline wxString operator+(const CPersonText& a, const wxString& b) {
    return a.Get() + b;
}
inline wxString operator+(const wxString& a, const CPersonText& b) {
    return a + b.Get();
}
inline wxString operator+(const CPersonText& a, const char* b) {
    return a.Get() + b;
}
inline wxString operator+(const char* a, const CPersonText& b) {
    return a + b.Get();
}
inline wxString operator+(const CPersonText& a, const wchar_t* b) {
    return a.Get() + b;
}
inline wxString operator+(const wchar_t* a, const CPersonText& b) {
    return a + b.Get();
}
inline wxString operator+(const CPersonText& a, wxUniChar b) {
    return a.Get() + b;
}
inline wxString operator+(wxUniChar a, const CPersonText& b) {
    return a + b.Get();
}

// UTF-8, for test messages and logs.
std::ostream& operator<<(std::ostream& out, const CPersonText& text);

// wxString::Format and the other printf-style calls take a field as its text.
template <>
struct wxArgNormalizerWchar<const CPersonText&> {
    wxArgNormalizerWchar(const CPersonText& text, const wxFormatString* fmt, unsigned index)
        : m_value(text.Get()) {
        wxASSERT_ARG_TYPE(fmt, index, wxFormatString::Arg_String);
    }
    const wchar_t* get() const { return m_value.wc_str(); }
    wxString m_value;
};
template <>
struct wxArgNormalizerWchar<CPersonText> : wxArgNormalizerWchar<const CPersonText&> {
    using wxArgNormalizerWchar<const CPersonText&>::wxArgNormalizerWchar;
};
