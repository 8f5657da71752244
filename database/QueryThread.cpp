#include "database/QueryThread.h"

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "database/DlgCriteria.h"
#include "platform/db/Connection.h"

wxIMPLEMENT_DYNAMIC_CLASS(CQueryThread, wxObject);

namespace {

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
        block->m_nMaxUnitId =
            VariantToInt(block->m_pConnection->QueryValue("Select max(UnitId) as maxi from units "));

        wxString sql;
        db::Params params;
        block->m_pCriteria->BuildQuery(block->m_bShowGroups, sql, params);
        Log(sql, true);
        const long maxRows = block->m_pCriteria->GetMaxRows();

        db::Recordset rs = block->m_pConnection->Query(sql, params);
        const int cTag = rs.FieldIndex("tag"), cPrefix = rs.FieldIndex("prefix"),
                  cSurname = rs.FieldIndex("surname"), cGiven = rs.FieldIndex("givenname"),
                  cPostfix = rs.FieldIndex("postfix"), cFirst = rs.FieldIndex("firstdate"),
                  cLast = rs.FieldIndex("lastdate"), cSex = rs.FieldIndex("sex"),
                  cId = rs.FieldIndex("unitid"), cRefn = rs.FieldIndex("userrefn"),
                  cGroupId = rs.FieldIndex("groupid"), cGroupName = rs.FieldIndex("groupname");
        long count = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto person = std::make_unique<CListPerson>();
            person->Tag = VariantToString(rs[cTag]);
            person->Prefix = VariantToString(rs[cPrefix]);
            person->Surname = VariantToString(rs[cSurname]);
            person->GivenName = VariantToString(rs[cGiven]);
            person->Postfix = VariantToString(rs[cPostfix]);
            person->FirstDate = VariantToString(rs[cFirst]);
            person->LastDate = VariantToString(rs[cLast]);
            person->Sex = VariantToString(rs[cSex]);
            person->UnitId = VariantToInt(rs[cId]);
            if (block->m_bShowGroups) {
                person->UserREFN = VariantToString(rs[cGroupName]);
                person->GroupId = VariantToInt(rs[cGroupId]);
            } else {
                person->UserREFN = VariantToString(rs[cRefn]);
            }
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
    return 0;
}
