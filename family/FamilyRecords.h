#pragma once
// The rows of a family database as the program reads them: a unit, a notice, a relation, a source and a
// group. UnitRecord is a unit's row as stored, for a reader that shows or copies the row; the person the
// lists, trees and reports work with is CDataPerson (core/DataPerson.h), which the tree file also archives.
// Texts read from a null column are empty and numbers 0; CreateDate is the stored local text "YYYY-MM-DD
// HH:MM:SS". Each record's FromRow takes the current row of a read over its kColumns, from a recordset or
// from a statement stepped through (family/RecordCursor.h).
//
// Relations are pairwise rows whose two sides mean different things by tag: CHIL has the child on side A
// and the parent on side B; MARR has the husband on side A and the wife on side B, and a spouse whose sex is
// not "M" stands on the wife's side. RelationRowA orders the relations of the unit on side A among its own
// (a child's parents, a husband's marriages), RelationRowB those of the unit on side B (a parent's children,
// a wife's marriages). A CHIL row with a Description is an adoption; an own child's has none.
//
// StoredUnit, StoredNotice and StoredRelation are the same rows for a bulk copier that passes stored texts
// on as they are: each text field reads its column of the cursor's current row when asked, so they are
// valid only until the cursor moves on, and a number field is an integer as stored (a text or a double in
// it reads as 0).
#include <optional>
#include <string_view>
#include <wx/string.h>

#include "family/RelationTags.h"
#include "platform/db/Value.h"

namespace db {
class Recordset;
class Statement;
}  // namespace db

enum class RelationSide { A, B };

// The side of a marriage a person of this sex stands on.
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
    // An adoptive child's row carries a description; an own child's has none.
    bool IsAdoption() const { return IsChild() && !Description.empty(); }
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

// A text column of the current row of a statement, read when asked.
class StoredText {
public:
    StoredText() = default;
    StoredText(const db::Statement& row, int column) : m_row(&row), m_column(column) {}

    // A text's UTF-8 bytes as SQLite keeps them, followed by a NUL; empty for null. None for a number or a
    // blob: their text is the program's reading of them, Text().
    std::optional<std::string_view> Utf8() const;
    // As a record's text field reads the column.
    wxString Text() const;
    db::Value Value() const;

private:
    const db::Statement* m_row = nullptr;
    int m_column = 0;
};

struct StoredUnit {
    long long UnitId = 0;
    StoredText Tag;
    StoredText Sex;
    StoredText Privacy;
    long long CheckoutId = 0;
    StoredText Prefix;
    StoredText GivenName;
    StoredText Surname;
    StoredText Postfix;
    StoredText FirstTag;
    StoredText FirstDate;
    StoredText LastTag;
    StoredText LastDate;
    long long GroupId = 0;
    StoredText PrivateText;
    StoredText UserREFN;
    long long SourceId = 0;
    StoredText SourceText;
    StoredText CreateDate;

    static constexpr const char* kColumns = UnitRecord::kColumns;
    static StoredUnit FromRow(const db::Statement& row);
};

struct StoredNotice {
    long long NoticeId = 0;
    long long UnitId = 0;
    long long NoticeRow = 0;
    StoredText Tag;
    StoredText Privacy;
    StoredText NoticeType;
    StoredText Description;
    StoredText FromDatePrefix;
    StoredText FromDate;
    StoredText ToDate;
    StoredText Place;
    StoredText Address;
    StoredText PostOffice;
    StoredText PostalCode;
    StoredText Country;
    StoredText Email;
    StoredText NoteText;
    StoredText MediaFilename;
    StoredText MediaTitle;
    StoredText Prefix;
    StoredText Surname;
    StoredText GivenName;
    StoredText Postfix;
    long long SourceId = 0;
    StoredText SourceText;
    StoredText PrivateText;
    StoredText CreateDate;

    static constexpr const char* kColumns = NoticeRecord::kColumns;
    static StoredNotice FromRow(const db::Statement& row);
};

struct StoredRelation {
    long long RelationId = 0;
    StoredText Tag;
    long long UnitIdA = 0;
    long long UnitIdB = 0;
    long long RelationRowA = 0;
    long long RelationRowB = 0;
    StoredText Description;
    StoredText BeginType;
    StoredText BeginFromDatePrefix;
    StoredText BeginFromDate;
    StoredText BeginToDate;
    StoredText BeginPlace;
    StoredText EndType;
    StoredText EndFromDatePrefix;
    StoredText EndFromDate;
    StoredText EndToDate;
    StoredText EndPlace;
    StoredText NoteText;
    long long SourceId = 0;
    StoredText SourceText;
    StoredText PrivateText;
    StoredText CreateDate;

    static constexpr const char* kColumns = RelationRecord::kColumns;
    static StoredRelation FromRow(const db::Statement& row);
};
