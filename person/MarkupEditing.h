#pragma once
// What the markup editor ("Specialbeteckningar") does to a notice text: language sections, person and place
// references and the husband/wife variants of a marriage text, each put in place of the selected part of the
// text. Plain functions of a text and its selection; the dialog only carries them.
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

namespace markup_edit {

// A text and its selection: characters from..to, from == to for a caret.
struct Selection {
    wxString text;
    long from = 0, to = 0;
};

// The selection replaced by `inserted`, the caret after it.
Selection Replace(const Selection& at, const wxString& inserted);

// The entries of the language list: "Förval" (value -1), the name after the '|' of each language entry
// "code|name" up to the first entry without one, "Annan" (value -2). The value of a language is its index.
struct LanguageEntry {
    wxString text;
    int value;
};
std::vector<LanguageEntry> LanguageEntries(const wxArrayString& languages);
// The code of an entry's value: "" for -1, "$$" for -2, else the part of the language entry before its '|'.
wxString LanguageCode(const wxArrayString& languages, int value);

// Without a selection the marker "{$code}" at the caret; with one, the selected text between that marker
// and the common-text marker "{$}".
Selection InsertLanguage(const Selection& at, const wxString& code);
// "{P<3id>}" with an identifier, else "{P<2given names><1surname>}", each pair only when its text is there.
wxString PersonReference(const wxString& surname, const wxString& givenNames, const wxString& id);
// "{O<1place>}"; empty for an empty place, which inserts nothing.
wxString PlaceReference(const wxString& place);
// "{A}husband{B}wife{$$}", each part only when its text is there; empty when both are.
wxString VariantPart(const wxString& husband, const wxString& wife);
// The selection replaced by the variant part, which is then selected, so that the next change of either
// field replaces it again.
Selection ReplaceVariantPart(const Selection& at, const wxString& husband, const wxString& wife);

}  // namespace markup_edit
