#pragma once
// One person as the whole program carries it: the row of Units, the first and last events, occupation,
// education and picture from the notices, and a few derived values. A plain value record: list rows, tree
// boxes, ancestor pages, editor fields and reports embed it. Its archive form is part of the tree document
// file format, so the field order of Serialize must never change. The texts are CPersonText, eight bytes
// each, because a person list holds one record per unit: they read as wxString; use Get() where a call
// needs a wxString itself (a db::Value, a non-const reference).
#include <wx/string.h>
#include "core/PersonText.h"
#include "platform/archive/Archive.h"

class CDataPerson {
public:
    int UnitId = 0;  // 0 = none
    int CheckoutId = 0;
    CPersonText Sex;
    CPersonText Privacy;
    int AncestorNumber = 0;  // set by the ancestor pages only; cleared by every load from the database
    int GroupId = 0;
    CPersonText Tag;
    CPersonText Prefix;
    CPersonText Surname;
    CPersonText GivenName;  // a '*' directly after a name marks the call name
    CPersonText Postfix;
    CPersonText FirstTag;
    CPersonText FirstDate;
    CPersonText FirstPlace;
    CPersonText LastTag;
    CPersonText LastDate;
    CPersonText LastPlace;
    CPersonText PrivateText;
    int SourceId = 0;
    CPersonText SourceText;
    CPersonText UserREFN;
    pf::OleDateTime CreateDate;
    CPersonText Occupation;
    CPersonText Education;
    CPersonText MediaFilename;
    int m_nHasParents = 0;  // 1 when the person is the child of a CHIL relation (family/PersonLoads.h)

    // Takes the unit fields of unitRow (its row of Units and the notice summary it carries) and clears the
    // ancestor number; the notices themselves are read on the family floor (family/PersonLoads.h).
    void TakeUnitRow(const CDataPerson& unitRow);
    // Copies everything but PrivateText, SourceId, SourceText, CreateDate and the parents flag.
    void CopyFrom(const CDataPerson& other);

    void Serialize(pf::ArchiveWriter& ar) const;
    void Serialize(pf::ArchiveReader& ar);  // throws pf::ArchiveError on a short record

    // Styles: 0 initials, 1 call name and family name, 2 all given names and family name, 3 family name
    // first.
    wxString FormatName(int style) const;
    wxString GetCallName() const;
    // format as FormatDateText takes it (the date format setting).
    wxString GetFirstDateText(int format) const;
    wxString GetLastDateText(int format) const;
    int GetFirstYear() const { return YearOf(FirstDate); }
    int GetLastYear() const { return YearOf(LastDate); }
    int HasParents() const { return m_nHasParents; }

    // The year of a date text: its first four characters read as a number, 0 when there is none.
    static int YearOf(const wxString& dateText);
};
