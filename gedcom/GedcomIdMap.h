#pragma once
// A map by the id of a GEDCOM record. Ids are looked up by a view into the text that names them, so a lookup
// makes no string.
#include <functional>
#include <string_view>
#include <unordered_map>
#include <wx/string.h>

struct GedcomIdHash {
    using is_transparent = void;
    size_t operator()(std::wstring_view s) const { return std::hash<std::wstring_view>{}(s); }
    size_t operator()(const wxString& s) const { return (*this)(std::wstring_view(s.wc_str(), s.length())); }
};
struct GedcomIdEqual {
    using is_transparent = void;
    static std::wstring_view View(const wxString& s) { return std::wstring_view(s.wc_str(), s.length()); }
    static std::wstring_view View(std::wstring_view s) { return s; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return View(a) == View(b);
    }
};
template <class T>
using GedcomIdMap = std::unordered_map<wxString, T, GedcomIdHash, GedcomIdEqual>;
