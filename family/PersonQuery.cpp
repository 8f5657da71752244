#include "family/PersonQuery.h"

#include <climits>

#include "core/ListPerson.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "core/JobProgress.h"
#include "family/DlgCriteria.h"
#include "family/PersonSetSearch.h"
#include "family/PersonSets.h"
#include "family/UnitReads.h"
#include "platform/db/Connection.h"

PersonRows PersonQuery::Run(JobProgress* job) {
    FillSearchSets();
    return ReadRows(job);
}

bool PersonQuery::WritesSearchSets() const {
    const CDlgCriteria& c = m_criteria;
    return !c.m_strTextSearch.empty() || !c.m_strUpdateFrom.empty() || !c.m_strUpdateTo.empty();
}

void PersonQuery::FillSearchSets() {
    const CDlgCriteria& c = m_criteria;
    const bool dates = !c.m_strUpdateFrom.empty() || !c.m_strUpdateTo.empty();
    // A set that cannot be emptied is shown as an error, and the search adds to it.
    const auto empty = [this](int viewId) {
        try {
            PersonSets(m_c).Empty(viewId);
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    };
    if (!c.m_strTextSearch.empty() || dates)
        empty(0);
    if (!c.m_strTextSearch.empty())
        PersonSetSearch::TextSearch(m_c, 0, c.m_strTextSearch);
    if (dates) {
        empty(-1);
        // A bound that does not read finds nobody: as no bound it would list persons outside what was asked.
        wxString from, to;
        if (c.StoredDateBound(CDlgCriteria::kEnteredFrom, m_nDateFormat, from) &&
            c.StoredDateBound(CDlgCriteria::kEnteredTo, m_nDateFormat, to))
            PersonSetSearch::DateSearch(m_c, -1, from, to);
    }
}

PersonRows PersonQuery::ReadRows(JobProgress* job) {
    PersonRows rows;
    try {
        rows.maxUnitId = UnitReads(m_c).LargestUnitId();

        wxString sql;
        db::Params params;
        m_criteria.BuildQuery(m_bShowGroups, sql, params);
        Log(sql, true);
        const long maxRows = m_criteria.GetMaxRows();

        // Typed reads by position: the list reads every unit, and a db::Value per cell doubled its time.
        db::Statement query = m_c.Prepare(sql);
        query.BindAll(params);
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
        // The cancel test takes the job's lock: once per block of rows, not per row.
        constexpr long kRowsPerCancelTest = 1024;
        for (long count = 0;;) {
            if (job && count % kRowsPerCancelTest == 0) {
                if (job->CancelRequested()) {
                    rows.cancelled = true;
                    break;
                }
                job->SetPosition(count);
            }
            if (!query.Step())
                break;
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
            if (m_bShowGroups) {
                text(person->UserREFN, cGroupName);
                person->GroupId = number(cGroupId);
            } else {
                text(person->UserREFN, cRefn);
            }
            CListPerson* row = person.get();
            rows.byId[row->UnitId] = std::move(person);
            rows.inOrder.push_back(row);
            // Tested after the row, so that a limit of 0 still lists one person.
            if (++count >= maxRows && maxRows >= 0)
                break;
        }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    return rows;
}
