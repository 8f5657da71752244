// The markup editor's changes to a notice text: language sections around the selection, person and place
// references at the caret, and the husband/wife part that follows the two fields as they are typed.
#include <gtest/gtest.h>

#include "person/MarkupEditing.h"
#include "resources/StringTable.h"

namespace {

using markup_edit::Selection;

TEST(MarkupEditing, LanguageMarkersWrapExactlyTheSelection) {
    RegisterProgramStrings();
    wxArrayString languages;
    for (const char* entry : {"SE|Svenska", "FI|Suomi", "EN", "DE|Deutsch"})
        languages.Add(entry);
    const auto entries = markup_edit::LanguageEntries(languages);
    ASSERT_EQ(entries.size(), 4u);  // the list stops at the entry without a name
    EXPECT_EQ(entries.front().text, wxString::FromUTF8("Förval"));
    EXPECT_EQ(entries[1].text, "Svenska");
    EXPECT_EQ(entries.back().text, "Annan");

    const wxString text = wxString::FromUTF8("i Borgå by");
    const struct {
        int value;  // the list entry's: -1 "Förval", -2 "Annan", else the language's index
        long from, to;
        const char* result;
        long caret;
    } cases[] = {
        {-1, 2, 2, "i {$}Borgå by", 5},
        {-2, 10, 10, "i Borgå by{$$$}", 15},
        {0, 2, 7, "i {$SE}Borgå{$} by", 15},
        {1, 7, 2, "i {$FI}Borgå{$} by", 15},  // a selection made backwards
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        const Selection done =
            markup_edit::InsertLanguage({text, c.from, c.to}, markup_edit::LanguageCode(languages, c.value));
        EXPECT_EQ(done.text, wxString::FromUTF8(c.result));
        EXPECT_EQ(done.from, c.caret);
        EXPECT_EQ(done.to, c.caret);
    }
    EXPECT_EQ(markup_edit::LanguageCode(languages, -2), "$$");
    EXPECT_EQ(markup_edit::LanguageCode(languages, -1), "");
}

TEST(MarkupEditing, ReferencesTakeOnlyWhatIsGiven) {
    const struct {
        const char *surname, *given, *id, *reference;
    } people[] = {
        {"Berg", "Anna", "", "{P<2Anna><1Berg>}"},
        {"Berg", "Anna", "123", "{P<3123>}"},
        {"Berg", "", "", "{P<1Berg>}"},
        {"", "", "", "{P}"},
    };
    for (const auto& p : people)
        EXPECT_EQ(markup_edit::PersonReference(p.surname, p.given, p.id), p.reference);
    EXPECT_EQ(markup_edit::PlaceReference(""), "");
    EXPECT_EQ(markup_edit::PlaceReference("Stockholm"), "{O<1Stockholm>}");
    const Selection placed =
        markup_edit::Replace({"född i X.", 7, 8}, markup_edit::PlaceReference("Stockholm"));
    EXPECT_EQ(placed.text, wxString::FromUTF8("född i {O<1Stockholm>}."));
    EXPECT_EQ(placed.from, 22);
}

TEST(MarkupEditing, TheVariantPartFollowsTheFields) {
    // Typing "M" in the husband's field, then "F" in the wife's, then emptying both.
    Selection at{"Vigda i kyrkan.", 6, 14};
    at = markup_edit::ReplaceVariantPart(at, "M", "");
    EXPECT_EQ(at.text, "Vigda {A}M{$$}.");
    at = markup_edit::ReplaceVariantPart(at, "M", "F");
    EXPECT_EQ(at.text, "Vigda {A}M{B}F{$$}.");
    EXPECT_EQ(at.text.Mid(at.from, at.to - at.from), "{A}M{B}F{$$}");
    at = markup_edit::ReplaceVariantPart(at, "", "F");
    EXPECT_EQ(at.text, "Vigda {B}F{$$}.");
    at = markup_edit::ReplaceVariantPart(at, "", "");
    EXPECT_EQ(at.text, "Vigda .");
    EXPECT_EQ(at.from, 6);
    EXPECT_EQ(at.to, 6);
}

}  // namespace
