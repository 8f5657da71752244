/*
 * Fills a name record from parts the caller supplies or from the database. LoadByRefn finds the
 * unit and leaves the rest to LoadByUnitId, which reads the name row and then works out the table
 * number. Both loads reset the sex and the table but not the name parts, so a reused record still
 * holds the earlier name when nothing is found.
 */
#include "reports/RepoName.h"

#include "core/Utilities.h"
#include "family/NumberedTables.h"
#include "family/RefnIds.h"
#include "family/UnitReads.h"

void RepoName::SetNameParts(const wxString& given, const wxString& prefix, const wxString& surname,
                            const wxString& postfix) {
    m_strGiven = given;
    m_strPrefix = prefix;
    m_strSurname = surname;
    m_strPostfix = postfix;
    m_strSex = "U";
    m_strFirstDate.clear();
    m_strLastDate.clear();
    m_nTableNumber = 0;
}

void RepoName::SetNamePartsAndDates(const wxString& given, const wxString& prefix, const wxString& surname,
                                    const wxString& postfix, const wxString& firstDate,
                                    const wxString& lastDate) {
    // This call clears both dates, so it has to come before they are set.
    SetNameParts(given, prefix, surname, postfix);
    m_strFirstDate = firstDate;
    m_strLastDate = lastDate;
}

void RepoName::CopyNameParts(const RepoName& other) {
    m_strGiven = other.m_strGiven;
    m_strPrefix = other.m_strPrefix;
    m_strSurname = other.m_strSurname;
    m_strPostfix = other.m_strPostfix;
}

void RepoName::LoadByUnitId(db::Connection& connection, int unitId) {
    m_nTableNumber = 0;
    m_strSex = "U";
    try {
        if (const auto name = UnitReads(connection).Name(unitId)) {
            m_strGiven = name->givenName;
            m_strPrefix = name->prefix;
            m_strSurname = name->surname;
            m_strPostfix = name->postfix;
            m_strSex = name->sex;
        }
        int childTable = 0, parentTable = 0;
        // A table with the unit as its subject wins at once, wherever it comes in the list;
        // otherwise the last parent and child rows are remembered. A parent in table 4 whose child
        // row names table 7 gets 7, but 12 if the unit is the subject of table 12.
        for (const TablePlacement& p : NumberedTables(connection).PlacementsOf(unitId)) {
            if (p.subjectId == unitId) {
                m_nTableNumber = p.tableNumber;
                break;
            }
            if (p.asParent)
                parentTable = p.tableNumber;
            if (p.asChild)
                childTable = p.childTable;
        }
        if (m_nTableNumber == 0)
            m_nTableNumber = childTable > 0 ? childTable : parentTable > 0 ? parentTable : 0;
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}

void RepoName::LoadByRefn(db::Connection& connection, const wxString& refn) {
    m_nTableNumber = 0;
    m_strSex = "U";
    try {
        const RefnMatch match = FindUnitByRefn(connection, refn);
        if (match.unitId == 0)
            return;
        m_strSex = match.sex;
        // A match with a negative id gives only its sex; no name or table is read for it.
        if (match.unitId >= 1)
            LoadByUnitId(connection, match.unitId);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}
