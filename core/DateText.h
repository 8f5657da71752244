#pragma once
// Date texts as stored in a family database: "YYYYMMDD", "YYYYMM" or "YYYY" (digits, zero-padded), with the
// qualifier word (ABT, CAL, EST, BEF, AFT, FROM, TO, BET) kept in a column of its own. These functions show
// a stored date in the date format setting, read typed dates back, and map qualifier words to the small
// codes the dialogs use.
#include <functional>
#include <wx/string.h>

// Date format (the setting CPelloraniaApp::m_nDateFormat, which callers pass on): 0 DD.MM.YYYY,
// 1 YYYY-MM-DD, 2 DD/MM/YYYY, 3 MM/DD/YYYY, 4 year only. Any other value leaves the text as stored.
wxString FormatDateText(const wxString& storedDate, int format);

// A stored creation time ("YYYY-MM-DD HH:MM:SS") with its date in the date format setting and the time to
// the second ("03.02.2001 04:05:06"); the year-only setting shows the whole date year first. Any other
// text is returned as it is.
wxString FormatDateTimeText(const wxString& stored, int format);

// Converts both typed dates in place to the stored form, reading them by the date format setting. Only the
// range codes 6 (FROM..TO) and 8 (BET..AND) keep the second date. False when either text is not a date, or
// when a second date is given without a first; the texts may then be partly converted.
bool ParseDateRange(int& qualifierCode, wxString& fromDate, wxString& toDate, int dateFormat);
// The same rules with `read` turning one shown date (the second when `second` is true) into its stored form
// in place, for a field that reads its dates otherwise than as typed.
bool ReadDateRange(int qualifierCode, wxString& fromDate, wxString& toDate,
                   const std::function<bool(wxString& date, bool second)>& read);

// How one typed date reads: as a date (then converted in place to the stored form), not at all, or as a
// day its month has not ("31.2.1910"). A day or month of 0 does not read: a date without them is typed
// in the shorter form ("5.1950", "1950"). Nor does the year 0, which the calendar has not.
enum class DateReading { Read, Unreadable, NoSuchDay };
DateReading ReadTypedDate(wxString& text, int dateFormat);

// The forms a typed date is read in under the date format setting ("DD.MM.ÅÅÅÅ, MM.ÅÅÅÅ eller ÅÅÅÅ");
// empty for a setting that reads no typed date.
wxString TypedDateForms(int dateFormat);
// What became of the input a typed date was refused in: nothing of it was written, or nothing was searched.
enum class RefusedInput { NotSaved, NotSearched };
// The refusal of a typed date: the field, the text as typed and the forms that read, or for a day its
// month has not, that the date does not exist; then what became of the input.
wxString TypedDateRefusal(const wxString& field, const wxString& typed, int dateFormat,
                          RefusedInput refused = RefusedInput::NotSaved);
// A date typed under one setting as another setting shows it: the text unchanged when it does not read
// under the first (it is refused when it is read).
wxString ShowTypedDateIn(const wxString& typed, int typedFormat, int dateFormat);
// Whether a text is a date in the stored form: four, six or eight digits.
bool IsStoredDate(const wxString& text);

// Qualifier codes: 0 none, 1 ABT, 2 CAL, 3 EST, 4 BEF, 5 AFT, 6 FROM, 7 TO, 8 BET.
int GetDateModifierCode(const wxString& word);
wxString GetDateModifierKeyword(int code);
// "TO" for 6, "AND" for 8, otherwise empty.
wxString GetDateModifierSecondKeyword(int code);
// The word shown between the two dates of a range (string table), empty for other codes.
wxString GetDateModifierJoinWord(int code);
