#pragma once
// The units, notices and relations for a bulk copier that passes stored texts on as they are (the backup):
// the rows of family/FamilyRecords.h with each text field a RowText of the cursor's current row, read in
// its stored reading, so a record is valid only until its cursor moves on. A number field is an integer as
// stored (a text or a double in it reads as 0).
#include <vector>

#include "family/FamilyRecords.h"
#include "family/RecordCursor.h"
#include "family/RowText.h"

namespace db {
class Connection;
class Statement;
}  // namespace db

struct StoredUnit {
    long long UnitId = 0;
    RowText Tag;
    RowText Sex;
    RowText Privacy;
    long long CheckoutId = 0;
    RowText Prefix;
    RowText GivenName;
    RowText Surname;
    RowText Postfix;
    RowText FirstTag;
    RowText FirstDate;
    RowText LastTag;
    RowText LastDate;
    long long GroupId = 0;
    RowText PrivateText;
    RowText UserREFN;
    long long SourceId = 0;
    RowText SourceText;
    RowText CreateDate;

    static constexpr const char* kColumns = UnitRecord::kColumns;
    // textColumns: the columns of kColumns with text affinity, by position.
    static StoredUnit FromRow(const db::Statement& row, const std::vector<bool>& textColumns);
};

struct StoredNotice {
    long long NoticeId = 0;
    long long UnitId = 0;
    long long NoticeRow = 0;
    RowText Tag;
    RowText Privacy;
    RowText NoticeType;
    RowText Description;
    RowText FromDatePrefix;
    RowText FromDate;
    RowText ToDate;
    RowText Place;
    RowText Address;
    RowText PostOffice;
    RowText PostalCode;
    RowText Country;
    RowText Email;
    RowText NoteText;
    RowText MediaFilename;
    RowText MediaTitle;
    RowText Prefix;
    RowText Surname;
    RowText GivenName;
    RowText Postfix;
    long long SourceId = 0;
    RowText SourceText;
    RowText PrivateText;
    RowText CreateDate;

    static constexpr const char* kColumns = NoticeRecord::kColumns;
    // textColumns: the columns of kColumns with text affinity, by position.
    static StoredNotice FromRow(const db::Statement& row, const std::vector<bool>& textColumns);
};

struct StoredRelation {
    long long RelationId = 0;
    RowText Tag;
    long long UnitIdA = 0;
    long long UnitIdB = 0;
    long long RelationRowA = 0;
    long long RelationRowB = 0;
    RowText Description;
    RowText BeginType;
    RowText BeginFromDatePrefix;
    RowText BeginFromDate;
    RowText BeginToDate;
    RowText BeginPlace;
    RowText EndType;
    RowText EndFromDatePrefix;
    RowText EndFromDate;
    RowText EndToDate;
    RowText EndPlace;
    RowText NoteText;
    long long SourceId = 0;
    RowText SourceText;
    RowText PrivateText;
    RowText CreateDate;

    static constexpr const char* kColumns = RelationRecord::kColumns;
    // textColumns: the columns of kColumns with text affinity, by position.
    static StoredRelation FromRow(const db::Statement& row, const std::vector<bool>& textColumns);
};

// Which columns of the statement, a read of the table, have text affinity, by position.
std::vector<bool> TextAffinityColumns(db::Connection& connection, const char* table,
                                      const db::Statement& statement);

// A cursor of stored records over a statement that selects Record::kColumns from the table, the columns'
// affinity read once from the table's declared types rather than assumed.
template <class Record>
RecordCursor<Record> StoredRecords(db::Connection& connection, const char* table, db::Statement statement) {
    std::vector<bool> textColumns = TextAffinityColumns(connection, table, statement);
    return RecordCursor<Record>(std::move(statement),
                                [textColumns = std::move(textColumns)](const db::Statement& row) {
                                    return Record::FromRow(row, textColumns);
                                });
}
