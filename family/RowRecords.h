#pragma once
// The rows a writer of text files reads in bulk and passes on as SQLite keeps them (the GEDCOM export): the
// fields of a unit, a notice and a source it writes, each text a RowText of its cursor's current row, read
// in the exporter's reading, so a record is valid only until its cursor moves on. Numbers are read with the
// row, 0 for null.
#include "family/RecordCursor.h"
#include "family/RowText.h"

namespace db {
class Statement;
}

struct UnitTexts {
    long long UnitId = 0;
    RowText Prefix;
    RowText Surname;
    RowText GivenName;
    RowText Postfix;
    RowText Sex;
    RowText SourceText;
    long long SourceId = 0;
    RowText UserREFN;

    static const char kColumns[];
    static UnitTexts FromRow(const db::Statement& row);
};

struct NoticeTexts {
    long long UnitId = 0;
    RowText Tag;
    RowText FromDatePrefix;
    RowText FromDate;
    RowText ToDate;
    RowText Place;
    RowText NoteText;
    RowText SourceText;
    long long SourceId = 0;
    RowText Description;
    RowText NoticeType;
    RowText Address;
    RowText PostOffice;
    RowText PostalCode;
    RowText Country;
    RowText Email;
    RowText MediaFilename;
    RowText MediaTitle;
    RowText Prefix;
    RowText GivenName;
    RowText Surname;
    RowText Postfix;

    static const char kColumns[];
    static NoticeTexts FromRow(const db::Statement& row);
};

struct SourceTexts {
    long long SourceId = 0;
    RowText SourceNote;

    static const char kColumns[];
    static SourceTexts FromRow(const db::Statement& row);
};
