#pragma once
// One table of texts and searched texts for the two users of case folding: like() in the database and the
// person-list text search. Each row holds whether the searched text matches the whole text; none of them is
// part of another, so the same holds for "contains". No row holds a LIKE wildcard.
#include <iterator>

namespace testing_support {

struct CaseFoldCase {
    const char* text;
    const char* searched;
    bool matches;
};

inline constexpr CaseFoldCase kCaseFoldCases[] = {
    {"Karlstad", "KARLSTAD", true},
    {"Åberg", "åBERG", true},
    {"ÖREBRO LÄN", "örebro län", true},
    {"Ärla", "arla", false},  // accents count
    // Characters beyond ASCII that fold to ASCII, in the text and in the searched text.
    {"\u212Aarlstad", "karlstad", true},  // Kelvin sign
    {"Karlskoga", "\u212Aarlskoga", true},
    {"Kalmar", "\u212A\u00E4", false},
    // Simple folding: one character stays one.
    {"Straße", "STRASSE", false},
    {"Straße", "STRA\u1E9EE", true},   // capital sharp s
    {"\u0130smail", "ismail", false},  // dotted capital I folds only in Turkish or to two characters
    {"ΣΟΦΟΣ", "σοφος", true},          // final sigma
    {"\u01C4AKOVI\u0106", "\u01C5akovi\u0107", true},
    {"\u2126mega", "ωMEGA", true},  // ohm sign
};

}  // namespace testing_support
