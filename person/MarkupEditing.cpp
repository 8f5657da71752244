/*
 * Builds the markup strings and splices them into a notice text. Both editing functions go through
 * Replace, which puts the selection ends in order and returns a new Selection, so the argument
 * stays as it was. The reference functions and VariantPart give only a string, and placing it is
 * left to the caller. No state is kept between calls.
 */
#include "person/MarkupEditing.h"

#include <algorithm>

#include "platform/StringTable.h"

namespace markup_edit {

namespace {

constexpr unsigned kStrDefaultLanguage = 32941, kStrOtherLanguages = 32942;

// The selection within the text, its ends in order.
void Bounds(const Selection& at, size_t& from, size_t& to) {
    // Ends outside the text are pulled in before they are ordered: from 9, to 2 in a text of 5
    // characters gives 2..5, so Left and Mid get positions that exist.
    const long length = static_cast<long>(at.text.length());
    const long a = std::clamp(at.from, 0L, length), b = std::clamp(at.to, 0L, length);
    from = static_cast<size_t>(std::min(a, b));
    to = static_cast<size_t>(std::max(a, b));
}

// An empty text gives no pair, so callers can join pairs without testing each one; kind 1 with
// "Berg" gives "<1Berg>".
wxString Pair(int kind, const wxString& text) {
    return text.empty() ? wxString() : wxString::Format("<%d%s>", kind, text);
}

}  // namespace

Selection Replace(const Selection& at, const wxString& inserted) {
    size_t from, to;
    Bounds(at, from, to);
    Selection result;
    result.text = at.text.Left(from) + inserted + at.text.Mid(to);
    result.from = result.to = static_cast<long>(from + inserted.length());
    return result;
}

std::vector<LanguageEntry> LanguageEntries(const wxArrayString& languages) {
    std::vector<LanguageEntry> entries{{pf::LoadResourceString(kStrDefaultLanguage), -1}};
    for (size_t i = 0; i < languages.size(); ++i) {
        const int bar = languages[i].Find('|');
        // Find gives -1 without a bar and 0 for an empty code; either one ends the list.
        if (bar < 1)
            break;
        entries.push_back({languages[i].Mid(bar + 1), static_cast<int>(i)});
    }
    entries.push_back({pf::LoadResourceString(kStrOtherLanguages), -2});
    return entries;
}

wxString LanguageCode(const wxArrayString& languages, int value) {
    // Tested before the range check, which would turn -2 into an empty code.
    if (value == -2)
        return "$$";
    if (value < 0 || static_cast<size_t>(value) >= languages.size())
        return wxString();
    return languages[value].BeforeFirst('|');
}

Selection InsertLanguage(const Selection& at, const wxString& code) {
    size_t from, to;
    Bounds(at, from, to);
    const wxString marker = "{$" + code + "}";
    if (from == to)
        return Replace(at, marker);
    // With "abc", selection 1..2 and code "sv" the text becomes "a{$sv}b{$}c", the caret before
    // the "c".
    return Replace(at, marker + at.text.Mid(from, to - from) + "{$}");
}

wxString PersonReference(const wxString& surname, const wxString& givenNames, const wxString& id) {
    if (!id.empty())
        return "{P" + Pair(3, id) + "}";
    return "{P" + Pair(2, givenNames) + Pair(1, surname) + "}";
}

wxString PlaceReference(const wxString& place) {
    return place.empty() ? wxString() : "{O" + Pair(1, place) + "}";
}

wxString VariantPart(const wxString& husband, const wxString& wife) {
    if (husband.empty() && wife.empty())
        return wxString();
    return (husband.empty() ? wxString() : "{A}" + husband) + (wife.empty() ? wxString() : "{B}" + wife) +
           "{$$}";
}

Selection ReplaceVariantPart(const Selection& at, const wxString& husband, const wxString& wife) {
    const wxString part = VariantPart(husband, wife);
    Selection result = Replace(at, part);
    // Replace leaves the caret after the part, so going back by its length selects it: a part of
    // 10 characters put in at 4 is selected as 4..14. An empty part leaves a plain caret.
    result.from = result.to - static_cast<long>(part.length());
    return result;
}

}  // namespace markup_edit
