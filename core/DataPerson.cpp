#include "core/DataPerson.h"

#include <cstdio>

#include "core/DateText.h"
#include "core/Utilities.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace {

pf::OleDateTime ToOleDate(const db::Value& v) {
    if (v.IsNull())
        return pf::OleDateTime::MakeNull();
    return pf::OleDateTime::FromDateTime(v.AsDateTime());
}

}  // namespace

int CDataPerson::ReadUnitColumns(const db::Recordset& rs, bool allColumns) {
    UnitId = VariantToInt(rs["unitid"]);
    Tag = VariantToString(rs["tag"]);
    Sex = VariantToString(rs["sex"]);
    Privacy = VariantToString(rs["privacy"]);
    CheckoutId = VariantToInt(rs["checkoutid"]);
    Prefix = VariantToString(rs["prefix"]);
    GivenName = VariantToString(rs["givenname"]);
    Surname = VariantToString(rs["surname"]);
    Postfix = VariantToString(rs["postfix"]);
    FirstTag = VariantToString(rs["firsttag"]);
    FirstDate = VariantToString(rs["firstdate"]);
    LastTag = VariantToString(rs["lasttag"]);
    LastDate = VariantToString(rs["lastdate"]);
    GroupId = VariantToInt(rs["GroupId"]);
    if (allColumns) {
        PrivateText = VariantToString(rs["privatetext"]);
        UserREFN = VariantToString(rs["UserREFN"]);
        SourceId = VariantToInt(rs["SourceId"]);
        SourceText = VariantToString(rs["SourceText"]);
        CreateDate = ToOleDate(rs["CreateDate"]);
    }
    return 1;
}

bool CDataPerson::Load(db::Connection* connection, int unitId, bool allColumns) {
    AncestorNumber = 0;
    if (!connection)
        return false;
    FirstDate.clear();
    LastDate.clear();
    UnitId = unitId;
    try {
        db::Recordset rs = connection->Query("SELECT * FROM Units WHERE UnitId = ?", {unitId});
        if (!rs.IsEOF())
            ReadUnitColumns(rs, allColumns);
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e);
        return false;
    }
}

void CDataPerson::LoadWithNotices(db::Connection* connection, const CDataPerson& unitRow) {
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
    if (!connection)
        return;

    FirstDate.clear();
    LastDate.clear();
    try {
        // NoticeId breaks ties between equal rows, so "the last in notice order" is always the same notice.
        db::Recordset rs = connection->Query(
            "SELECT Tag, FromDate, Place, Description, MediaFilename FROM Notices "
            "WHERE Tag IN ('BIRT','CHR','DEAT','BURI','OCCU','EDUC','PHOT') AND UnitId = ? "
            "ORDER BY NoticeRow, NoticeId",
            {UnitId});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Exact comparison: a tag stored in other letters is no event of these.
            const wxString tag = VariantToString(rs[0]);
            if (tag == "BIRT" || (tag == "CHR" && FirstDate.empty())) {
                FirstDate = VariantToString(rs[1]);
                FirstPlace = VariantToString(rs[2]);
                FirstTag = tag;
            } else if (tag == "DEAT" || (tag == "BURI" && LastDate.empty())) {
                LastDate = VariantToString(rs[1]);
                LastPlace = VariantToString(rs[2]);
                LastTag = tag;
            } else if (tag == "OCCU") {
                Occupation = VariantToString(rs[3]);
            } else if (tag == "EDUC") {
                Education = VariantToString(rs[3]);
            } else if (tag == "PHOT") {
                MediaFilename = VariantToString(rs[4]);
            }
        }
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}

void CDataPerson::LoadHasParents(db::Connection* connection) {
    if (!connection)
        return;
    try {
        db::Recordset rs = connection->Query(
            "SELECT count(*) AS luku FROM Relations WHERE UnitIdA = ? AND Tag = 'CHIL'", {UnitId});
        if (!rs.IsEOF() && VariantToInt(rs["luku"]) > 0)
            m_nHasParents = 1;
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}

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
    if (star == wxNOT_FOUND || star == 0) {
        const int blank = given.Find(' ');
        if (blank == wxNOT_FOUND || blank == 0)
            return given;
        return given.Left(blank);
    }
    const wxString before = given.Left(star);
    const int blank = before.Find(' ', true);
    if (blank == wxNOT_FOUND || blank == 0 || blank == static_cast<int>(before.length()) - 1)
        return before;
    wxString name = before.Mid(blank + 1);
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
            return prefix.Left(1) + callName.Left(1) + surname.Left(1) + postfix;
        }
        case 1: {
            const wxString callName = GetCallName();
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
    if (std::sscanf(dateText.Left(4).utf8_string().c_str(), "%d", &year) != 1)
        return 0;
    return year;
}
