#pragma once
// What the parish window does, without the window: the search by name, the details of a chosen parish, its
// record lists and the parish map put into a tree. The window reads its fields, calls these and shows what
// comes back; every message is told here.
#include <optional>
#include <vector>
#include <wx/string.h>

#include "maps/ParishService.h"

class CPelloraniaDoc;
class CZZPicture;

class ParishSearch {
public:
    ParishService& Service() { return m_service; }

    struct Row {
        wxString text;  // "(id) - name"
        int parishId;   // the leading digits of the id; 0 when it does not begin with one
    };
    enum class SearchEnd {
        Listed,     // rows found
        Failed,     // nothing to read; told already, or an empty answer
        NotFound,   // no parish: 32990 told
        WrongRoot,  // not the service's answer: 32989 told, the window goes
    };
    SearchEnd Search(const wxString& name, std::vector<Row>& rows);

    struct Details {
        wxString text;  // title, history, neighbours and villages, with CR LF line ends
        bool mapExists = false;
    };
    // Nothing for an id below 1 or when the request failed.
    std::optional<Details> ParishDetails(int parishId);

    // The list under heading 32994 "Svarta böcker" (BOOKS), 32992 "Mikrokort" (CARDS) or another heading
    // (FILMS); nothing for an id below 1 or when the request failed.
    std::optional<wxString> RecordList(unsigned headingId, int parishId);

    // Downloads the parish's map as "skt%04d.gif" in the images folder and inserts it into the tree at
    // (x, y); null when nothing was inserted.
    CZZPicture* InsertParishMap(int parishId, CPelloraniaDoc& doc, int x, int y);

    // The history text without markup: every tag, from "<" to the next ">", goes; a "<" without a ">"
    // after it stays with the rest of the text.
    static wxString StripTags(const wxString& text);

private:
    std::optional<ParishAnswer> Fetch(const wxString& url, const wxString& base,
                                      ParishService::Checks checks);

    ParishService m_service;
};

// Every line feed that does not follow a carriage return gets one: the edit shows Windows line ends.
wxString WithCarriageReturns(const wxString& text);
// A text as a text control can show it without stopping the program: one longer than kMaxShownText
// characters is cut there, with a note that says so, and a line longer than kMaxShownLine is broken into
// lines of at most that many, at a blank where there is one. A shorter text is given back as it is.
wxString ForTextControl(const wxString& text);
inline constexpr size_t kMaxShownText = 256 * 1024;
inline constexpr size_t kMaxShownLine = 2000;
