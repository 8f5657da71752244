/*
 * Independent helpers that turn database errors into Swedish messages, split and convert text, and
 * read a binary drag block. The error functions work together: DatabaseErrorHeadline picks the
 * sentence, ShownDatabaseError adds the engine's words where they help, and the two Show functions
 * display the result and log the full engine text. The remaining functions keep no state between
 * calls, and most answer unusable input with an empty or shortened result instead of an error.
 */
#include "core/Utilities.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <libxml/xmlmemory.h>
#include <wx/window.h>

#include "core/Log.h"
#include "core/XmlString.h"
#include "platform/CodePage.h"
#include "platform/ui/UserInterface.h"

wxString DatabaseErrorHeadline(const db::DbError& e) {
    // Tested before the kind of error, because only this case carries the table name and the
    // numbers for the message. A key above the largest readable one is reported as a full table:
    // with a largest of 100, key 101 takes the first text, while a key below the least takes the
    // second.
    if (const std::optional<db::OutsideKey>& key = e.KeyOutside()) {
        if (key->key > key->largest)
            return wxString::Format(
                wxString::FromUTF8("Tabellen %s är full: nästa id skulle bli %lld, större "
                                   "än %lld som programmet kan läsa. Ändringen sparades "
                                   "inte."),
                key->table, key->key, key->largest);
        return wxString::Format(
            wxString::FromUTF8("Tabellen %s kan inte få id-värdet %lld, utanför %lld–%lld "
                               "som programmet kan läsa. Ändringen sparades inte."),
            key->table, key->key, key->least, key->largest);
    }
    // Stays in place for the kinds that set no text of their own. KeyOutsideRange gets this far
    // only when the error carries no key details.
    const char* text = "Ett fel uppstod i databasen.";
    switch (e.Kind()) {
        case db::ErrorKind::Busy:
            text = "Databasen används av ett annat program just nu. Försök igen om en stund.";
            break;
        case db::ErrorKind::ReadOnly:
            text = "Databasen kan inte ändras: filen eller dess mapp är skrivskyddad.";
            break;
        case db::ErrorKind::Moved:
            text =
                "Databasfilen har flyttats, tagits bort eller ersatts av ett annat program sedan den "
                "öppnades. Ändringen sparades inte: stäng databasen och öppna den igen.";
            break;
        case db::ErrorKind::IoError:
            text = "Databasfilen kunde inte läsas eller skrivas.";
            break;
        case db::ErrorKind::Corrupt:
            text = "Databasfilen är skadad. Återställ den från en säkerhetskopia.";
            break;
        case db::ErrorKind::Full:
            text = "Disken är full: ändringen kunde inte sparas.";
            break;
        case db::ErrorKind::CannotOpen:
            text = "Databasfilen kunde inte öppnas.";
            break;
        case db::ErrorKind::Constraint:
            text = "Ändringen bryter mot databasens regler och sparades inte.";
            break;
        case db::ErrorKind::NotADatabase:
            text = "Filen är inte en databas.";
            break;
        case db::ErrorKind::Interrupted:
            text = "Arbetet avbröts.";
            break;
        case db::ErrorKind::Refused:
            text = "Databasen tillät inte kommandot.";
            break;
        case db::ErrorKind::KeyOutsideRange:
        case db::ErrorKind::Other:
            break;
    }
    return wxString::FromUTF8(text);
}

namespace {

// The engine speaks English and names statements; the person reads first what went wrong in words of the
// program, and the engine's own words stay below for whoever is asked for help. A database another program
// holds for the moment is all said by the headline: the engine's words are only logged.
wxString ShownDatabaseError(const db::DbError& e, const wxString& engineText) {
    if (e.Kind() == db::ErrorKind::Busy)
        return DatabaseErrorHeadline(e);
    return DatabaseErrorHeadline(e) + "\n\n" + engineText;
}

}  // namespace

// The log receives the engine's message, source and description even for a busy database, where
// the box shows the headline alone. The caller's context goes to the log only, as a last line
// "where/detail", and is left out when both are empty.
void ShowComError(const db::DbError& e, const wxString& where, const wxString& detail) {
    const wxString text = wxString::Format("%s\n%s\n%s", e.Message(), e.Source(), e.Description());
    ui::Message(ShownDatabaseError(e, text), ui::Buttons::Ok, ui::Icon::Error);
    if (!where.empty() || !detail.empty())
        Log(wxString::Format("%s\n%s/%s", text, where, detail), true);
    else
        Log(text, true);
}

wxString UnchangedFilesText() {
    return wxString::FromUTF8("Inget har ändrats: filerna är som de var.");
}

// The failure text leads both the box and the log entry, so the reader learns which operation
// ended before reading why.
void ShowFailureAfterError(const wxString& failure, const db::DbError& e) {
    const wxString text = wxString::Format("%s\n%s\n%s", e.Message(), e.Source(), e.Description());
    ui::Message(failure + "\n" + ShownDatabaseError(e, text), ui::Buttons::Ok, ui::Icon::Error);
    Log(failure + "\n" + text, true);
}

// Builds the thousands by repetition and looks the other digits up: 1994 gives "M", "CM", "XC" and
// "IV", so "MCMXCIV". Zero and negative numbers give an empty string, 4000 gives "MMMM", and
// anything larger gives "Overflow".
wxString ToRoman(int n) {
    if (n > 4000)
        return "Overflow";
    static const char* const hundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char* const tens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char* const units[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    wxString out;
    // Must come before the arithmetic: a negative n would give negative table indexes and a huge
    // repeat count.
    if (n < 0)
        return out;
    out.append(n / 1000, 'M');
    n %= 1000;
    out += hundreds[n / 100];
    out += tens[(n / 10) % 10];
    out += units[n % 10];
    return out;
}

wxString GetCountryCode(int index) {
    switch (index) {
        case 1:
            return "SV";
        case 2:
            return "GB";
        case 3:
            return "US";
        default:
            return "FI";
    }
}

// Doubles each apostrophe, so "O'Brien" becomes "O''Brien". The surrounding quotes are left to the
// caller, and the text must pass through only once, since a second pass doubles the apostrophes
// again.
wxString EscapeSqlQuotes(const wxString& text) {
    wxString out = text;
    out.Replace("'", "''");
    return out;
}

wxString DoubleApostrophes(const wxString& text) {
    return EscapeSqlQuotes(text);
}

// Returns at most 40 characters. A line feed counts only at positions 1 to 40; if the first one
// stands at the very start or further on, the result is simply the first 40 characters, line feeds
// included. "abc", a carriage return and a line feed give "abc".
wxString GetFirstLine(const wxString& text) {
    const size_t lf = text.find('\n');
    if (lf != wxString::npos && lf >= 1 && lf <= 40) {
        wxString line = text.Left(lf);
        // Only a carriage return is dropped: text controls here store bare line feeds.
        if (line.Last() == '\r')
            line.RemoveLast();
        return line;
    }
    return text.Left(40);
}

bool GetDragObjectInfo(const void* block, size_t blockSize, wxSize* size, wxSize* offset) {
    // The outputs are zeroed before the block is checked, so they are defined even when the
    // function returns false. Either pointer may be null if the caller does not want that value.
    if (size)
        *size = wxSize(0, 0);
    if (offset)
        *offset = wxSize(0, 0);
    // The block follows the object-descriptor layout: extent at bytes 24..31, grab offset at 32..39.
    // Anything shorter did not come from our own drag source and must not be read past its end.
    if (!block || blockSize < 40)
        return false;
    // Copies the four bytes instead of casting the pointer, because the block need not be aligned
    // for an int32_t. The value is taken in the machine's own byte order.
    auto read = [block](size_t at) {
        int32_t v;
        std::memcpy(&v, static_cast<const unsigned char*>(block) + at, sizeof v);
        return static_cast<int>(v);
    };
    if (size)
        *size = wxSize(read(24), read(28));
    if (offset)
        *offset = wxSize(read(32), read(36));
    return true;
}

namespace {

// Only the space character is trimmed here and in TrimBlanksLeft; tabs and line breaks stay.
void TrimBlanksRight(wxString& s) {
    size_t n = s.length();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    s.Truncate(n);
}

void TrimBlanksLeft(wxString& s) {
    size_t n = 0;
    while (n < s.length() && s[n] == ' ')
        ++n;
    s.erase(0, n);
}

}  // namespace

// The surname stands between slashes: "Anna /von der Linde/ d.y." gives the given names "Anna",
// prefix "von der", surname "Linde" and postfix " d.y.", whose leading blank is kept. The outputs
// are cleared first, so name must not be the same string as one of them.
void SplitGedcomName(const wxString& name, wxString& prefix, wxString& givenNames, wxString& surname,
                     wxString& postfix) {
    prefix.clear();
    givenNames.clear();
    surname.clear();
    postfix.clear();
    const size_t first = name.find('/');
    // Without a slash the whole text counts as given names and is kept untrimmed.
    if (first == wxString::npos) {
        givenNames = name;
        return;
    }
    givenNames = name.Left(first);
    const size_t second = name.find('/', first + 1);
    // With no closing slash the rest of the text is the surname and the postfix stays empty.
    if (second == wxString::npos) {
        surname = name.Mid(first + 1);
    } else {
        surname = name.Mid(first + 1, second - first - 1);
        postfix = name.Mid(second + 1);
    }
    TrimBlanksRight(givenNames);
    TrimBlanksRight(surname);
    TrimBlanksLeft(surname);

    // A particle is split off only when another word follows, so a surname that is just "Von"
    // stays whole. The comparison ignores case, but the prefix keeps the spelling it had.
    const size_t blank = surname.find(' ');
    if (blank == wxString::npos || blank < 1)
        return;
    const wxString word = surname.Left(blank);
    const wxString lower = word.Lower();
    if (lower != "af" && lower != "von" && lower != "van" && lower != "zu")
        return;
    prefix = word;
    surname = surname.Mid(blank + 1);
    // "der" is taken only directly after one of the four particles and before a further blank. A
    // surname that merely begins with those letters, such as "Derling", is not cut.
    if (surname.find(' ') == 3 && surname.Left(3).Lower() == "der") {
        prefix += " " + surname.Left(3);
        surname = surname.Mid(3);
        TrimBlanksLeft(surname);
    }
}

// Fields count from 0. A line with too few fields gives an empty string, the same result as an
// empty field, so callers cannot tell the two apart. A field of just two quotes keeps them,
// because only longer fields are unquoted.
wxString GetDelimitedField(const wxString& line, int index, const wxString& separator) {
    size_t pos = 0;
    for (int i = 0; i < index; ++i) {
        const size_t found = line.find(separator, pos);
        if (found == wxString::npos)
            return wxString();
        pos = found + 1;
    }
    const size_t end = line.find(separator, pos);
    wxString field = end == wxString::npos ? line.Mid(pos) : line.Mid(pos, end - pos);
    if (field.length() > 2 && field[0] == '"' && field.Last() == '"')
        field = field.Mid(1, field.length() - 2);
    return field;
}

std::string WideToAnsi(const wxString& text) {
    return pf::EncodeCodePage(text, pf::CodePage::Windows1252);
}

// The text is converted before the buffer is freed, and the caller must not use the pointer
// afterwards. Null gives an empty string and frees nothing.
wxString XmlCharToString(unsigned char* utf8) {
    if (!utf8)
        return wxString();
    wxString text =
        TextFromUtf8(reinterpret_cast<const char*>(utf8), std::strlen(reinterpret_cast<char*>(utf8)));
    xmlFree(utf8);
    return text;
}

void UseSwedishButtonLabels(wxWindow& dialog) {
    // A dialog need not have all three buttons; those FindWindow does not find are passed over.
    for (const auto& [id, label] : {std::pair{wxID_CANCEL, "Avbryt"}, std::pair{wxID_APPLY, "Verkställ"},
                                    std::pair{wxID_CLOSE, "Stäng"}})
        if (wxWindow* button = dialog.FindWindow(id))
            button->SetLabel(wxString::FromUTF8(label));
}
