#pragma once
// The rows of a family database as the program reads them: a unit, a notice, a relation, a source and a
// group. UnitRecord is a unit's row as stored, for a reader that shows or copies the row; the person the
// lists, trees and reports work with is CDataPerson (core/DataPerson.h), which the tree file also archives.
// Texts read from a null column are empty and numbers 0; CreateDate is the stored local text "YYYY-MM-DD
// HH:MM:SS". Each record's FromRow takes the current row of a read over its kColumns, from a recordset or
// from a statement stepped through (family/RecordCursor.h).
//
// Relations are pairwise rows whose two sides mean different things by tag: CHIL has the child on side A
// and the parent on side B; MARR has the husband on side A and the wife on side B (the side each spouse
// takes, whatever the sexes, is the marriage rule's of family/ParentGraph.h). RelationRowA orders the
// relations of the unit on side A among its own (a child's parents, a husband's marriages), RelationRowB
// those of the unit on side B (a parent's children, a wife's marriages). A CHIL row with a Description is an
// adoption; an own child's has none or an empty one.
#include <wx/string.h>

#include "family/RelationTags.h"

namespace db {
class Recordset;
class Statement;
}  // namespace db

enum class RelationSide { A, B };

// The side of a marriage a person of this sex takes when the sex alone decides: "M" the husband's, any other
// the wife's. A person of no known sex is placed by the marriage rule (family/ParentGraph.h) first.
inline RelationSide MarriageSideOf(const wxString& sex) {
    return sex == "M" ? RelationSide::A : RelationSide::B;
}

struct UnitRecord {
    int UnitId = 0;
    wxString Tag;
    wxString Sex;
    wxString Privacy;
    int CheckoutId = 0;
    wxString Prefix;
    wxString GivenName;
    wxString Surname;
    wxString Postfix;
    wxString FirstTag;
    wxString FirstDate;
    wxString LastTag;
    wxString LastDate;
    int GroupId = 0;
    wxString PrivateText;
    wxString UserREFN;
    int SourceId = 0;
    wxString SourceText;
    wxString CreateDate;

    static const char kColumns[];
    static UnitRecord FromRow(const db::Recordset& row);
    static UnitRecord FromRow(const db::Statement& row);
};

struct NoticeRecord {
    int NoticeId = 0;
    int UnitId = 0;
    int NoticeRow = 0;
    wxString Tag;
    wxString Privacy;
    wxString NoticeType;
    wxString Description;
    wxString FromDatePrefix;
    wxString FromDate;
    wxString ToDate;
    wxString Place;
    wxString Address;
    wxString PostOffice;
    wxString PostalCode;
    wxString Country;
    wxString Email;
    wxString NoteText;
    wxString MediaFilename;
    wxString MediaTitle;
    wxString Prefix;
    wxString Surname;
    wxString GivenName;
    wxString Postfix;
    int SourceId = 0;
    wxString SourceText;
    wxString PrivateText;
    wxString CreateDate;

    // The columns a read selects, in the order FromRow takes them from the current row.
    static const char kColumns[];
    static NoticeRecord FromRow(const db::Recordset& row);
    static NoticeRecord FromRow(const db::Statement& row);
};

struct RelationRecord {
    int RelationId = 0;
    wxString Tag;
    int UnitIdA = 0;
    int UnitIdB = 0;
    int RelationRowA = 0;
    int RelationRowB = 0;
    wxString Description;
    wxString BeginType;
    wxString BeginFromDatePrefix;
    wxString BeginFromDate;
    wxString BeginToDate;
    wxString BeginPlace;
    wxString EndType;
    wxString EndFromDatePrefix;
    wxString EndFromDate;
    wxString EndToDate;
    wxString EndPlace;
    wxString NoteText;
    int SourceId = 0;
    wxString SourceText;
    wxString PrivateText;
    wxString CreateDate;

    bool IsChild() const { return Tag.CmpNoCase(relation_tag::kChild) == 0; }
    bool IsMarriage() const { return Tag.CmpNoCase(relation_tag::kMarriage) == 0; }
    // An adoptive child's row carries a description; an own child's has none (family/RelationTags.h).
    bool IsAdoption() const { return IsChild() && family::IsAdoptiveDescription(Description); }
    // The unit on the other side from `unitId`.
    int OtherThan(int unitId) const { return UnitIdA == unitId ? UnitIdB : UnitIdA; }

    static const char kColumns[];
    static RelationRecord FromRow(const db::Recordset& row);
    static RelationRecord FromRow(const db::Statement& row);
};

struct SourceRecord {
    int SourceId = 0;
    wxString SourceNote;
    wxString CreateDate;

    static const char kColumns[];
    static SourceRecord FromRow(const db::Recordset& row);
    static SourceRecord FromRow(const db::Statement& row);
};

struct GroupRecord {
    int GroupId = 0;
    wxString Name;
    wxString Description;
    wxString CreateDate;

    static const char kColumns[];
    static GroupRecord FromRow(const db::Recordset& row);
    static GroupRecord FromRow(const db::Statement& row);
};

// The four name parts a unit row and a NAME notice both hold.
struct NameParts {
    wxString Prefix;
    wxString GivenName;
    wxString Surname;
    wxString Postfix;

    bool operator==(const NameParts&) const = default;
};

// The name parts of a unit row or of a NAME notice with the row's key (UnitId or NoticeId) and its unit,
// the ids read whole (64 bits). FromRow takes the columns key, UnitId, Prefix, Givenname, Surname, Postfix.
struct NamePartsRow {
    long long Key = 0;
    long long UnitId = 0;
    NameParts Name;

    static NamePartsRow FromRow(const db::Recordset& row);
};
