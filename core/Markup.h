#pragma once
// Readers of the notice-text markup that the markup editor writes into stored texts:
//   {$XX} a section in language XX, {$} common text again, {$$$} the "other languages" section,
//   {A} / {B} the husband's / wife's variant, {$$} the end of a husband/wife part,
//   {P<2given><1surname>} and {P<3id>} person references, {O<1place>} a place reference.
#include <wx/string.h>

// Keeps the common text and the sections of languageCode. With fallBack, a text that has no section of
// that language gives its "other languages" sections instead. A {$$} ends any language section: the text
// after it is common text, and the marker itself stays for the husband/wife step.
wxString SelectLanguageText(const wxString& text, const wxString& languageCode, bool fallBack);
// The text in the report language (GetReportLanguage of core/TypeTable.h), no fallback.
wxString GetReportLanguageText(const wxString& text);
// Person and place references replaced by their inner texts joined with blanks.
wxString StripNameMarkup(const wxString& text);
wxString GetPlainReportText(const wxString& text);
// Keeps the common text and the sections of variantCode ("A" husband, "B" wife), dropping the other
// side's sections and the {$$} markers. Any other code leaves the text as it is.
wxString ApplyVariant(const wxString& text, const wxString& variantCode);
