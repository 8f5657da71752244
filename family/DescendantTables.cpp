#include "family/DescendantTables.h"

#include <memory>
#include <vector>

#include "core/Log.h"
#include "core/Utilities.h"
#include "core/JobProgress.h"
#include "family/FamilyItem.h"
#include "platform/db/Connection.h"

int DescendantTables::Walk(int person, const wxString& sex, int last, int generation) {
    if (generation > m_lastGeneration)
        return last;
    if ((m_lineMode == 1 && sex != "M") || (m_lineMode == 2 && sex != "F"))
        return last;
    if (m_job) {
        if (m_job->CancelRequested())
            return -1;
        m_job->SetPosition(static_cast<long long>(last) + 1);
    }

    // A person stands in each of his families on the side its marriage row gives him (a woman recorded as
    // the husband is the father of that family, a man recorded as the wife its mother), whatever his sex,
    // and the side may differ between his families: both are read, each in his own order on his side.
    static const wxString sql = wxString::FromUTF8(
        "select a.familyid as afamilyid,b.familyrelationid as bfamilyid,"
        "a.fatherid as fatherid,a.motherid as motherid,b.childid as childid,b.childsex as childsex, "
        "a.husbandrow as husbandrow,a.wiferow as wiferow,b.fatherrow as fatherrow,"
        "b.motherrow as motherrow,a.tablenumber as parentnumber "
        "from workfamily as a inner join workfamilyrelation as b on a.familyid=b.familyid "
        "where a.fatherid = ?1 or a.motherid = ?1 "
        "order by case when a.fatherid = ?1 then b.fatherrow else b.motherrow end, b.familyrelationid");

    std::vector<std::unique_ptr<CFamilyItem>> items;
    wxString familyIds;
    try {
        int previousFamily = 0;
        for (db::Recordset rs = m_c.Query(sql, {person}); !rs.IsEOF(); rs.MoveNext()) {
            const int familyId = VariantToInt(rs[0]);
            if (familyId != previousFamily) {
                if (!familyIds.empty())
                    familyIds += ",";
                familyIds += wxString::Format(" %d", familyId);
                previousFamily = familyId;
            }
            auto item = std::make_unique<CFamilyItem>();
            item->FatherId = VariantToInt(rs[2]);
            item->MotherId = VariantToInt(rs[3]);
            item->ChildId = VariantToInt(rs[4]);
            item->ChildSex = VariantToString(rs[5]);
            item->HusbandRow = VariantToInt(rs[6]);
            item->WifeRow = VariantToInt(rs[7]);
            item->FatherRow = VariantToInt(rs[8]);
            item->MotherRow = VariantToInt(rs[9]);
            item->TableNumber = VariantToInt(rs[10]);
            items.push_back(std::move(item));
        }
        if (items.empty())
            return last;

        ++last;
        const long long changed = m_c.Execute(
            wxString::Format("update workfamily set tablenumber = ?, generation = ?, subjectid = ? "
                             "where familyid in (%s) and tablenumber is null",
                             familyIds),
            {last, generation, person});
        if (changed > 0)
            m_c.Execute(
                "update workfamilyrelation set tablenumber = ? where tablenumber is null and childid = ?",
                {last, person});
        else
            --last;  // every family of the person was numbered before: no table of its own
        Log(wxString::Format("GENERATION %d ITAU %d\n", generation, last), true);

        for (const auto& item : items) {
            if (item->ChildId != 0 && item->TableNumber == 0) {
                last = Walk(item->ChildId, item->ChildSex, last, generation + 1);
                if (last < 0)
                    return last;
            }
        }
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    return last;
}

int DescendantTables::Number(int personId, const wxString& sex, int lastTable, int generation,
                             int lastGeneration, int lineMode, JobProgress* job) {
    db::Connection& c = m_c;
    m_lastGeneration = lastGeneration;
    m_lineMode = lineMode;
    m_job = job;
    // One transaction for the walk (unless the caller has one open): thousands of small updates would
    // otherwise each wait for their own commit. Numbers given before a cancel or an error are kept.
    const bool ownTransaction = !c.InTransaction();
    try {
        if (ownTransaction)
            c.Begin();
    } catch (const db::DbError& e) {
        ShowComError(e);
        return lastTable;
    }
    const int result = Walk(personId, sex, lastTable, generation);
    if (ownTransaction) {
        try {
            c.Commit();
        } catch (const db::DbError& e) {
            ShowComError(e);
            try {
                c.Rollback();
            } catch (const db::DbError&) {
            }
            return lastTable;
        }
    }
    return result;
}
