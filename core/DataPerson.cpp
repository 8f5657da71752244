/*
 * Fills a person's record and turns its raw fields into the texts that are shown. A record is
 * filled from a unit row, from another person or from an archive; each way covers its own set of
 * fields, and what it leaves out keeps its former value. Names are put together on demand from
 * their parts, the call name being worked out from the star in the given names. Dates stay in
 * their stored form until a format is asked for.
 */
#include "core/DataPerson.h"

#include <cstdio>

#include "core/DateText.h"
#include "core/Utilities.h"

namespace {

// A name's initial is its first letter: the brackets, quotes and call-name star a given name may carry are
// not part of it ("(Sophia) Charlotte" is S).
wxString Initial(const wxString& name) {
    for (const wxUniChar c : name)
        if (c != '(' && c != '"' && c != '*' && c != ' ')
            return wxString(c);
    // Reached by an empty name or one made only of marks and blanks, which then adds no letter to
    // the initials.
    return wxString();
}

}  // namespace

// The tags and places of the first and last events, the private and source texts, the creation
// date and the parents flag are not touched: a record used again still holds the former person's
// values there.
void CDataPerson::TakeUnitRow(const CDataPerson& unitRow) {
    Tag = unitRow.Tag;
    Prefix = unitRow.Prefix;
    UnitId = unitRow.UnitId;
    Sex = unitRow.Sex;
    Privacy = unitRow.Privacy;
    CheckoutId = unitRow.CheckoutId;
    GivenName = unitRow.GivenName;
    Postfix = unitRow.Postfix;
    Surname = unitRow.Surname;
    FirstDate = unitRow.FirstDate;
    LastDate = unitRow.LastDate;
    UserREFN = unitRow.UserREFN;
    GroupId = unitRow.GroupId;
    Occupation = unitRow.Occupation;
    Education = unitRow.Education;
    MediaFilename = unitRow.MediaFilename;
    AncestorNumber = 0;
}

// Unlike TakeUnitRow this carries the ancestor number over, along with the event tags and places.
void CDataPerson::CopyFrom(const CDataPerson& o) {
    UnitId = o.UnitId;
    Sex = o.Sex;
    Tag = o.Tag;
    AncestorNumber = o.AncestorNumber;
    Privacy = o.Privacy;
    CheckoutId = o.CheckoutId;
    Prefix = o.Prefix;
    Surname = o.Surname;
    GivenName = o.GivenName;
    Postfix = o.Postfix;
    FirstDate = o.FirstDate;
    FirstTag = o.FirstTag;
    FirstPlace = o.FirstPlace;
    LastDate = o.LastDate;
    LastTag = o.LastTag;
    LastPlace = o.LastPlace;
    UserREFN = o.UserREFN;
    Occupation = o.Occupation;
    Education = o.Education;
    GroupId = o.GroupId;
    MediaFilename = o.MediaFilename;
}

// The order here is the file's own and differs from the order of the declarations. The parents
// flag is not written.
void CDataPerson::Serialize(pf::ArchiveWriter& ar) const {
    ar.WriteInt(UnitId);
    ar.WriteString(Sex);
    ar.WriteString(GivenName);
    ar.WriteString(Prefix);
    ar.WriteString(Surname);
    ar.WriteString(Postfix);
    ar.WriteString(FirstDate);
    ar.WriteString(FirstPlace);
    ar.WriteString(FirstTag);
    ar.WriteString(LastDate);
    ar.WriteString(LastPlace);
    ar.WriteString(LastTag);
    ar.WriteString(Occupation);
    ar.WriteString(Education);
    ar.WriteDateTime(CreateDate);
    ar.WriteInt(AncestorNumber);
    ar.WriteInt(CheckoutId);
    ar.WriteInt(GroupId);
    ar.WriteInt(SourceId);
    ar.WriteString(MediaFilename);
    ar.WriteString(Privacy);
    ar.WriteString(PrivateText);
    ar.WriteString(SourceText);
    ar.WriteString(Tag);
    ar.WriteString(UserREFN);
}

// Must mirror the writer call for call: one field moved or added on one side shifts all that
// follow. Values are assigned as they are read, so an exception midway leaves the record partly
// filled.
void CDataPerson::Serialize(pf::ArchiveReader& ar) {
    UnitId = ar.ReadInt();
    Sex = ar.ReadString();
    GivenName = ar.ReadString();
    Prefix = ar.ReadString();
    Surname = ar.ReadString();
    Postfix = ar.ReadString();
    FirstDate = ar.ReadString();
    FirstPlace = ar.ReadString();
    FirstTag = ar.ReadString();
    LastDate = ar.ReadString();
    LastPlace = ar.ReadString();
    LastTag = ar.ReadString();
    Occupation = ar.ReadString();
    Education = ar.ReadString();
    CreateDate = ar.ReadDateTime();
    AncestorNumber = ar.ReadInt();
    CheckoutId = ar.ReadInt();
    GroupId = ar.ReadInt();
    SourceId = ar.ReadInt();
    MediaFilename = ar.ReadString();
    Privacy = ar.ReadString();
    PrivateText = ar.ReadString();
    SourceText = ar.ReadString();
    Tag = ar.ReadString();
    UserREFN = ar.ReadString();
}

wxString CDataPerson::GetCallName() const {
    const wxString given = GivenName;
    const int star = given.Find('*');
    // Without a star, or with one at the very start, the first given name serves: "Anna Maria"
    // gives "Anna".
    if (star == wxNOT_FOUND || star == 0) {
        const int blank = given.Find(' ');
        if (blank == wxNOT_FOUND || blank == 0)
            return given;
        return given.Left(blank);
    }
    const wxString before = given.Left(star);
    // The call name is the last word before the star: "Anna Maria* Lovisa" is cut to "Anna Maria",
    // whose last blank is at 4, and the text from 5 on is "Maria".
    const int blank = before.Find(' ', true);
    if (blank == wxNOT_FOUND || blank == 0 || blank == static_cast<int>(before.length()) - 1)
        return before;
    wxString name = before.Mid(blank + 1);
    // The blank is not the last character here, so name has at least one letter to look at. An
    // opening bracket or quote goes: "Carl (Gustaf* Adolf)" gives "Gustaf".
    if (name[0] == '(' || name[0] == '"')
        name.Remove(0, 1);
    return name;
}

wxString CDataPerson::FormatName(int style) const {
    const wxString prefix = Prefix, surname = Surname, given = GivenName, postfix = Postfix;
    const wxString family = prefix.empty() ? surname : prefix + " " + surname;
    wxString name;
    switch (style) {
        case 0: {
            const wxString callName = GetCallName();
            // The postfix is added whole and without a blank: "von", "Anna Maria*" and "Berg" give
            // "vMB" before it.
            return Initial(prefix) + Initial(callName) + Initial(surname) + postfix;
        }
        case 1: {
            const wxString callName = GetCallName();
            // With no family name all the given names are shown as stored, star included, not just
            // the call name.
            if (family.empty())
                name = given;
            else if (callName.empty())
                name = family;
            else
                name = callName + " " + family;
            break;
        }
        case 2:
            if (family.empty())
                name = given;
            else if (given.empty())
                name = family;
            else
                name = given + " " + family;
            break;
        case 3:
            name = family.empty() ? given : family + " " + given;
            break;
        default:
            // An unknown style returns before the postfix is added, so the result is empty.
            return wxString();
    }
    if (!postfix.empty())
        name += " " + postfix;
    return name;
}

wxString CDataPerson::GetFirstDateText(int format) const {
    return FormatDateText(FirstDate, format);
}

wxString CDataPerson::GetLastDateText(int format) const {
    return FormatDateText(LastDate, format);
}

int CDataPerson::YearOf(const wxString& dateText) {
    if (dateText.length() < 4)
        return 0;
    int year = 0;
    // Reading stops at the first character that is not a digit, so "19500506" gives 1950 from its
    // first four, and a text that starts with no number gives 0.
    if (std::sscanf(dateText.Left(4).utf8_string().c_str(), "%d", &year) != 1)
        return 0;
    return year;
}
