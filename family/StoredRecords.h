#pragma once
// The units, notices and relations for a bulk copier that passes stored texts on as they are (the backup):
// the rows of family/FamilyRecords.h with each text field reading its column of the cursor's current row
// when asked, so a record is valid only until its cursor moves on. A number field is an integer as stored
// (a text or a double in it reads as 0).
#include <optional>
#include <string_view>
#include <vector>
#include <wx/string.h>

#include "family/FamilyRecords.h"
#include "family/RecordCursor.h"
#include "platform/db/Value.h"

namespace db {
class Connection;
class Statement;
}  // namespace db

// A text column of the current row of a statement, read when asked.
class StoredText {
public:
    StoredText() = default;
    // textColumn: the column has text affinity, so it holds null, a text or a blob, never a number (a number
    // written there is stored as its text).
    StoredText(const db::Statement& row, int column, bool textColumn)
        : m_row(&row), m_column(column), m_textColumn(textColumn) {}

    // A text's UTF-8 bytes as SQLite keeps them, followed by a NUL; empty for null. None for a blob, or for
    // anything in a column without text affinity: their text is the program's reading of them, Text().
    std::optional<std::string_view> Utf8() const;
    // As a record's text field reads the column.
    wxString Text() const;
    db::Value Value() const;

private:
    const db::Statement* m_row = nullptr;
    int m_column = 0;
    bool m_textColumn = false;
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
    // textColumns: the columns of kColumns with text affinity, by position.
    static StoredUnit FromRow(const db::Statement& row, const std::vector<bool>& textColumns);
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
    // textColumns: the columns of kColumns with text affinity, by position.
    static StoredNotice FromRow(const db::Statement& row, const std::vector<bool>& textColumns);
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
