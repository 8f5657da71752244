/*
 * Builds records from the current row of a statement the caller has prepared and stepped. Each
 * column list is paired with a FromRow that reads by position, so the statement must select
 * exactly that list. Numbers are copied out here, while a text field keeps only the row and its
 * column number and is fetched later, so the statement must outlive the record.
 */
#include "family/RowRecords.h"

#include "platform/db/Statement.h"

const char UnitTexts::kColumns[] =
    "UnitId, Prefix, Surname, Givenname, Postfix, Sex, SourceText, SourceId, UserREFN";

UnitTexts UnitTexts::FromRow(const db::Statement& row) {
    UnitTexts u;
    u.UnitId = row.FieldInt(0);
    u.Prefix = RowText(row, 1);
    u.Surname = RowText(row, 2);
    u.GivenName = RowText(row, 3);
    u.Postfix = RowText(row, 4);
    u.Sex = RowText(row, 5);
    u.SourceText = RowText(row, 6);
    u.SourceId = row.FieldInt(7);
    u.UserREFN = RowText(row, 8);
    return u;
}

// A column's place here, counted from 0, is the number FromRow passes for it: Tag is 1, Postfix
// 21. A column put in the middle shifts every later number there.
const char NoticeTexts::kColumns[] =
    "UnitId, Tag, FromDatePrefix, FromDate, ToDate, Place, NoteText, SourceText, SourceId, Description, "
    "NoticeType, Address, PostOffice, PostalCode, Country, Email, MediaFilename, MediaTitle, Prefix, "
    "Givenname, Surname, Postfix";

NoticeTexts NoticeTexts::FromRow(const db::Statement& row) {
    NoticeTexts n;
    n.UnitId = row.FieldInt(0);
    n.Tag = RowText(row, 1);
    n.FromDatePrefix = RowText(row, 2);
    n.FromDate = RowText(row, 3);
    n.ToDate = RowText(row, 4);
    n.Place = RowText(row, 5);
    n.NoteText = RowText(row, 6);
    n.SourceText = RowText(row, 7);
    n.SourceId = row.FieldInt(8);
    n.Description = RowText(row, 9);
    n.NoticeType = RowText(row, 10);
    n.Address = RowText(row, 11);
    n.PostOffice = RowText(row, 12);
    n.PostalCode = RowText(row, 13);
    n.Country = RowText(row, 14);
    n.Email = RowText(row, 15);
    n.MediaFilename = RowText(row, 16);
    n.MediaTitle = RowText(row, 17);
    n.Prefix = RowText(row, 18);
    n.GivenName = RowText(row, 19);
    n.Surname = RowText(row, 20);
    n.Postfix = RowText(row, 21);
    return n;
}

const char SourceTexts::kColumns[] = "SourceId, SourceNote";

SourceTexts SourceTexts::FromRow(const db::Statement& row) {
    return {row.FieldInt(0), RowText(row, 1)};
}
