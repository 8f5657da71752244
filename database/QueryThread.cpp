/*
 * Reads the person list from the database into two containers supplied by the caller: a map by
 * unit id that owns the rows, and a vector of plain pointers in query order. The criteria supply
 * the SQL, its parameters and the row limit, and each result row becomes one CListPerson. Both
 * containers are appended to without being cleared, and the pointers in the vector are valid only
 * as long as the map keeps its rows.
 */
#include "database/QueryThread.h"

#include <climits>

#include "core/ListPerson.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "database/DlgCriteria.h"
#include "platform/db/Connection.h"

wxIMPLEMENT_DYNAMIC_CLASS(CQueryThread, wxObject);

namespace {

// Sets the flag on destruction, so the early return, a caught database error and the normal end
// all release a window that polls m_bFinished.
struct FinishOnExit {
    CQueryThread& block;
    ~FinishOnExit() { block.m_bFinished = true; }
};

}  // namespace

unsigned RunPersonQuery(wxObject* object) {
    auto* block = dynamic_cast<CQueryThread*>(object);
    if (!block)
        return 1;
    FinishOnExit finish{*block};
    if (!block->m_pConnection || !block->m_pCriteria || !block->m_pPersonsById || !block->m_pPersonsInOrder)
        return 0;
    try {
        // This shares the try block with the list query, so if it fails no rows are read.
        block->m_nMaxUnitId =
            VariantToInt(block->m_pConnection->QueryValue("Select max(UnitId) as maxi from units "));

        wxString sql;
        db::Params params;
        // The same m_bShowGroups decides below which columns fill the fourth field, so it must not
        // change in between.
        block->m_pCriteria->BuildQuery(block->m_bShowGroups, sql, params);
        Log(sql, true);
        const long maxRows = block->m_pCriteria->GetMaxRows();

        // Typed reads by position: the list reads every unit, and a db::Value per cell doubled its time.
        db::Statement query = block->m_pConnection->Prepare(sql);
        query.BindAll(params);
        // Finds a column by name regardless of case, or -1 when the result lacks it. The positions
        // are looked up once before stepping, not for every row.
        const auto column = [&query](const char* name) {
            for (int i = 0; i < query.FieldCount(); ++i)
                if (query.FieldName(i).CmpNoCase(name) == 0)
                    return i;
            return -1;
        };
        // As VariantToInt: a number beyond int is clamped.
        const auto number = [&query](int index) {
            const long long value = query.FieldInt(index);
            return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
        };
        // Straight from SQLite's UTF-8: no wxString is made for a well-formed text.
        const auto text = [&query](CPersonText& field, int index) {
            field.AssignUtf8(query.FieldUtf8(index));
        };
        const int cTag = column("tag"), cPrefix = column("prefix"), cSurname = column("surname"),
                  cGiven = column("givenname"), cPostfix = column("postfix"), cFirst = column("firstdate"),
                  cLast = column("lastdate"), cSex = column("sex"), cId = column("unitid"),
                  cRefn = column("userrefn"), cGroupId = column("groupid"), cGroupName = column("groupname");
        // The count is compared after each row: a limit of 2 stops after the second row, and a
        // negative limit reads to the end.
        long count = 0;
        while (query.Step()) {
            auto person = std::make_unique<CListPerson>();
            text(person->Tag, cTag);
            text(person->Prefix, cPrefix);
            text(person->Surname, cSurname);
            text(person->GivenName, cGiven);
            text(person->Postfix, cPostfix);
            text(person->FirstDate, cFirst);
            text(person->LastDate, cLast);
            text(person->Sex, cSex);
            person->UnitId = number(cId);
            if (block->m_bShowGroups) {
                text(person->UserREFN, cGroupName);
                person->GroupId = number(cGroupId);
            } else {
                text(person->UserREFN, cRefn);
            }
            // The plain pointer is taken first, because the move on the next line empties the
            // unique_ptr.
            CListPerson* row = person.get();
            (*block->m_pPersonsById)[row->UnitId] = std::move(person);
            block->m_pPersonsInOrder->push_back(row);
            // Tested after the row, so that a limit of 0 still lists one person.
            if (maxRows >= 0 && ++count >= maxRows)
                break;
        }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    // A database error also ends with 0; only an object of another type gives 1.
    return 0;
}
