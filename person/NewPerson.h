#pragma once
// "Ny person" (dialog 195) without its window: the new person's names, events, occupations and text, the
// search for similar persons already in the database ("Jämför") and the memory lists of the name, place and
// occupation fields. It writes nothing: the database document writes the person from its fields, or opens
// the similar person chosen instead.
#include <map>
#include <vector>
#include <wx/string.h>

#include "database/NewUnits.h"
#include "person/ListManager.h"
#include "platform/db/Value.h"

class CListDoc;

class CNewPerson {
public:
    enum { IDD = 195, kMaxSimilar = 6 };
    // The dialog's controls.
    enum : int {
        kGivenName = 1090,
        kSurname = 1089,
        kSex = 1178,
        kBirthDate = 1330,
        kBirthPlace = 1332,
        kChristeningDate = 1335,
        kChristeningPlace = 1336,
        kDeathDate = 1331,
        kDeathPlace = 1333,
        kBurialDate = 1337,
        kBurialPlace = 1338,
        kOccupation = 1334,
        kText = 1167,
        kCompare = 1530,
        kSimilar = 1531,
        kPaste = 1533,
    };
    // The list kinds of the memory-list fields.
    enum { kNoList = 0, kSurnameList = 1, kPlaceList = 2, kOccupationList = 3, kGivenNameList = 4 };

    // database: whose persons "Jämför" searches; dateFormat: how typed dates are read.
    CNewPerson(CListDoc* database, int dateFormat);

    // The fields after OK. The date members hold only dates that were understood, in the stored form.
    wxString m_strGivenName, m_strSurname, m_strSex;
    wxString m_strBirthDate, m_strBirthPlace, m_strChristeningDate, m_strChristeningPlace;
    wxString m_strDeathDate, m_strDeathPlace, m_strBurialDate, m_strBurialPlace;
    wxString m_strOccupation, m_strText;
    // The similar person chosen by a double click; 0: none.
    int m_nChosenPersonId = 0;
    CListDoc* m_pDatabase;
    // The memory-list field that has the focus (0: none) and its list kind.
    int m_nListFieldId = 0;
    int m_nListKind = kNoList;
    // Where the memory lists live.
    CListManager::Store m_listStore;

    // The similar persons shown, in the order of their texts.
    struct Similar {
        wxString text;
        int unitId = 0;
    };
    std::vector<Similar> m_similar;

    // The entries of the sex list, and the sex of each: 0 "M", 1 "F", any other "U".
    static wxArrayString SexEntries();
    static wxString SexOfEntry(int entry);

    // The dialog opens: no memory-list field has the focus.
    void OnInitDialog();
    // A date field lost the focus with its text: a date that is understood becomes the field's date member
    // and the text stays; any other text comes back between '#' marks and the member keeps its value. The
    // text the field shows now.
    wxString OnKillFocusDate(int id, const wxString& text);
    // A field took or lost the focus; only the name, place and occupation fields have memory lists.
    void OnSetFocusListField(int id);
    void OnKillFocusListField(int id);
    static int ListKindOf(int id);
    // The memory list of a list kind (the person editor's field ids), 0 for none.
    static int MemoryListIdOf(int kind);
    // Page Down or "Visa minneslista" (60067) in the field with the focus: its memory list on the field's
    // text. True, with the value chosen or typed there in fieldText, when the list ended with OK; false when
    // no memory-list field has the focus or the list was cancelled.
    bool OnShowMemoryList(wxString& fieldText);

    // "Jämför" with the given names and surnames as typed: at most six persons whose given names begin
    // with the given names, or hold a word that does, and whose surname begins with one of the surnames,
    // in the unit or a name notice; the birth and death dates, when known, must begin their notices' dates.
    // A database error is shown and leaves the list empty.
    void OnCompare(const wxString& givenName, const wxString& surname);
    // "Anna Berg (1850 - 1910)": the names and, when there are dates, their years.
    static wxString SimilarText(const wxString& givenName, const wxString& surname, const wxString& firstDate,
                                const wxString& lastDate);
    // A double click on a similar person: it is chosen, and the dialog closes as with OK. False beside the
    // rows.
    bool OnSimilarDblClk(int row);

    // OK: the refusal of a date that did not read or of a value wider than its column, which keeps the dialog
    // open; empty when it may close. A chosen similar person writes nothing and is never refused.
    wxString CheckOnOK() const;
    NewPersonFields GetFields() const;

private:
    wxString* DateMember(int id);

    // The date fields whose text did not read when they were last left, with that text (without marks).
    std::map<int, wxString> m_unreadDates;

    int m_nDateFormat;
};
