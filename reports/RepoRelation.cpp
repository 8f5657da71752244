/*
 * Copies a relation row into plain members, column by column, through two small helpers that turn
 * a database value into text or a number.
 */
#include "reports/RepoRelation.h"

#include "platform/db/Recordset.h"

void RepoRelation::Load(const db::Recordset& row) {
    auto text = [&row](const char* column) { return db::VariantToString(row[column]); };
    auto number = [&row](const char* column) { return db::VariantToInt(row[column]); };
    m_nUnitA = number("unitida");
    m_nUnitB = number("unitidb");
    m_nRowA = number("relationrowa");
    m_nRowB = number("relationRowB");
    m_strTag = text("tag");
    m_strDescription = text("description");
    m_strBeginType = text("begintype");
    m_strBeginDatePrefix = text("beginfromdateprefix");
    m_strBeginFromDate = text("beginfromdate");
    m_strBeginToDate = text("begintodate");
    m_strBeginPlace = text("beginplace");
    m_strEndType = text("endtype");
    m_strEndDatePrefix = text("endfromdateprefix");
    m_strEndFromDate = text("endfromdate");
    m_strEndToDate = text("endtodate");
    m_strEndPlace = text("endplace");
    m_strNote = text("notetext");
    m_nSourceId = number("sourceid");
    m_strSourceText = text("sourceText");
    m_strPrivateText = text("privateText");
    // Set last, so an exception from a column leaves the flag as it was: still false on a fresh
    // record, although the members before that column are already filled.
    m_bLoaded = true;
}
