#include "tree/TableFiller.h"

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>

#include "core/Utilities.h"
#include "family/Couples.h"
#include "family/PersonSets.h"
#include "family/RelationReads.h"
#include "family/UnitGroups.h"
#include "family/UnitReads.h"
#include "platform/db/DbError.h"
#include "tree/ZZTable.h"

namespace {

const size_t kMaxRows = 256;

// The letter of a spouse's row: the other side of the marriage row from the subject's.
wxString OppositeSex(bool male) {
    return male ? "F" : "M";
}

std::unique_ptr<CZZTableItem> NewRow(int unitId, const wxString& sex) {
    auto row = std::make_unique<CZZTableItem>();
    row->UnitId = unitId;
    row->Sex = sex;
    return row;
}

// A table about to be filled: no rows, no generation.
void Empty(CZZTable& table, int tableNumber, int subjectId, const wxString& sex) {
    table.m_nTableNumber = tableNumber;
    table.m_nSubjectId = subjectId;
    table.m_strKind = sex;
    table.m_nGeneration = 0;
    table.m_spouseRows.clear();
    table.m_childRows.clear();
}

}  // namespace

CTableFiller::CTableFiller(db::Connection& connection) : m_connection(connection), m_reads(connection) {}

int CTableFiller::FillFromWorkFamily(CZZTable& table, int subjectId, const wxString& sex, int tableNumber,
                                     int parentTable, const wxString& parentKind, bool withChildSpouses) {
    Empty(table, tableNumber, subjectId, sex);
    int children = 0, spouses = 0;
    try {
        if (tableNumber == 0 || subjectId == 0 || sex == "U") {
            std::optional<WorkFamilySubject> found;
            bool asked = false;
            if (table.m_nTableNumber >= 1) {
                found = m_reads.WorkFamilyOfTable(table.m_nTableNumber);
                asked = true;
            } else if (sex == "U") {
                found = m_reads.WorkFamilyOfSubject(table.m_nSubjectId);
                asked = true;
            }
            if (asked) {
                if (!found || found->subjectId == 0)
                    return 0;
                table.m_nSubjectId = found->subjectId;
                // The subject's sex; a person of neither known sex is a man or a woman as the family's
                // marriage row places him.
                table.m_strKind = found->subjectSex == "M" || found->subjectSex == "F" ? found->subjectSex
                                  : table.m_nSubjectId == found->fatherId              ? wxString("M")
                                                                                       : wxString("F");
            }
        }
        // The subject's families on both sides: the marriage row, not the sex, says which is the husband.
        const std::vector<WorkFamilyRow> kept = m_reads.WorkFamilyRows(table.m_nSubjectId, kMaxRows);
        for (const WorkFamilyRow& r : kept)
            if (r.subjectId == table.m_nSubjectId && r.familyTable != 0) {
                table.m_nTableNumber = r.familyTable;
                table.m_nGeneration = r.generation;
            }

        auto subject = NewRow(table.m_nSubjectId, table.m_strKind);
        subject->m_nTableNumber = table.m_nTableNumber;
        subject->m_nParentTable = parentTable;
        subject->m_strParentKind = parentKind;
        table.m_spouseRows.push_back(std::move(subject));
        std::vector<int> ids{table.m_nSubjectId};

        // The marriages in the subject's order of them, each family (each marriage, a couple married twice
        // having two) once: rows of one family share it, and a row1 of 0 names none. A group is nobody's
        // spouse.
        std::vector<const WorkFamilyRow*> marriages;
        for (const WorkFamilyRow& r : kept)
            if (r.row1 > 0 && !r.spouseIsGroup &&
                std::none_of(marriages.begin(), marriages.end(),
                             [&r](const WorkFamilyRow* m) { return m->familyId == r.familyId; }))
                marriages.push_back(&r);
        std::stable_sort(marriages.begin(), marriages.end(),
                         [](const WorkFamilyRow* a, const WorkFamilyRow* b) { return a->row1 < b->row1; });
        // The family of each spouse row after the subject's.
        std::vector<long long> spouseFamilies;
        for (const WorkFamilyRow* next : marriages) {
            const int spouse = next->husband ? next->motherId : next->fatherId;
            if (spouse < 1)
                continue;
            auto row = NewRow(spouse, OppositeSex(next->husband));
            row->m_nTableNumber = next->familyTable;
            table.m_spouseRows.push_back(std::move(row));
            spouseFamilies.push_back(next->familyId);
            ids.push_back(spouse);
            ++spouses;
        }

        for (const WorkFamilyRow& r : kept) {
            if (r.childId < 1)
                continue;
            auto row = NewRow(r.childId, r.childSex);
            row->m_nTableNumber = r.childTable;
            row->m_nParentTable = table.m_nTableNumber;
            // The subject's side in the child's family, as its marriage row gives it.
            row->m_strParentKind = r.husband ? "M" : "F";
            row->m_nOtherParentId = r.husband ? r.motherId : r.fatherId;
            // The spouse row of the child's own family (the marriage it belongs to), else the other parent's
            // first.
            const auto own = std::find(spouseFamilies.begin(), spouseFamilies.end(), r.familyId);
            if (own != spouseFamilies.end())
                row->m_nSpouseIndex = static_cast<int>(own - spouseFamilies.begin());
            for (size_t i = 1; own == spouseFamilies.end() && i < table.m_spouseRows.size(); ++i)
                if (row->m_nOtherParentId != 0 && table.m_spouseRows[i]->UnitId == row->m_nOtherParentId) {
                    row->m_nSpouseIndex = static_cast<int>(i) - 1;
                    break;
                }
            table.m_childRows.push_back(std::move(row));
            ids.push_back(r.childId);
            ++children;
        }

        if (withChildSpouses) {
            std::vector<CZZTableItem*> without;
            std::vector<int> list;
            for (const auto& row : table.m_childRows)
                if (row->m_nTableNumber == 0 && without.size() < kMaxRows) {
                    without.push_back(row.get());
                    list.push_back(row->UnitId);
                }
            const std::vector<MarriageRows> marriages = m_reads.MarriagesOfAny(list, kMaxRows);
            for (CZZTableItem* child : without) {
                // The child's marriages on either side, in its order of them on its side.
                const int id = child->UnitId;
                std::vector<MarriageRows> own;
                for (const MarriageRows& m : marriages)
                    if (m.husbandId == id || m.wifeId == id)
                        own.push_back(m);
                const auto ownRow = [id](const MarriageRows& m) {
                    return m.husbandId == id ? m.rowA : m.rowB;
                };
                std::stable_sort(own.begin(), own.end(), [&](const MarriageRows& x, const MarriageRows& y) {
                    return ownRow(x) < ownRow(y);
                });
                auto at = std::find_if(table.m_childRows.begin(), table.m_childRows.end(),
                                       [child](const auto& row) { return row.get() == child; });
                for (const MarriageRows& m : own) {
                    const bool male = m.husbandId == id;
                    auto row = NewRow(male ? m.wifeId : m.husbandId, OppositeSex(male));
                    row->m_bChildSpouse = 1;
                    row->m_strParentKind = table.m_strKind;
                    ids.push_back(row->UnitId);
                    at = table.m_childRows.insert(at + 1, std::move(row));
                }
            }
        }
        LoadRowPersons(table, ids);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    return children + spouses + 1;
}

int CTableFiller::FillFromRelations(CZZTable& table, int subjectId, const wxString& sex) {
    Empty(table, 0, subjectId, sex);
    table.m_spouseRows.push_back(NewRow(subjectId, sex));
    std::vector<int> ids{subjectId};
    try {
        RelationReads relations(m_connection);
        const std::vector<RelationRecord> marriages = relations.MarriagesToPersons(subjectId);
        for (const RelationRecord& marriage : marriages) {
            auto row = NewRow(marriage.OtherThan(subjectId), OppositeSex(marriage.UnitIdA == subjectId));
            row->m_bEnded =
                !marriage.EndType.empty() || !marriage.EndFromDate.empty() || !marriage.EndPlace.empty();
            ids.push_back(row->UnitId);
            table.m_spouseRows.push_back(std::move(row));
        }
        std::set<int> listed{subjectId};
        CZZTableItem* child = nullptr;
        for (const ChildRelation& relation : m_reads.ChildrenWithParents(subjectId)) {
            const int id = relation.childId;
            if (!child || child->UnitId != id) {
                auto row = NewRow(id, "U");
                if (relations.HasChildren(id))
                    row->m_nTableNumber = -1;
                child = row.get();
                table.m_childRows.push_back(std::move(row));
            }
            if (relation.otherTag == relation_tag::kChild && relation.otherId != subjectId)
                child->m_nOtherParentId = relation.otherId;
            // A child stands in the list once: a second entry would only read its notices again.
            if (listed.insert(id).second)
                ids.push_back(id);
        }
        // A child of the subject and a spouse stands under the marriage it belongs to; of a couple married
        // more than once that is for its birth to say (family/Couples.h).
        family::Couples couples;
        for (const RelationRecord& m : marriages)
            couples.Add(family::CoupleMarriageOf(m));
        couples.Finish();
        std::vector<int> toDate;
        for (const auto& row : table.m_childRows)
            if (const family::Couples::Couple* couple = couples.Find(subjectId, row->m_nOtherParentId);
                couple && couple->marriages.size() > 1)
                toDate.push_back(row->UnitId);
        const std::unordered_map<int, int> births = UnitReads(m_connection).BirthDates(toDate);
        // The spouse rows stand in the order of the marriages, after the subject's.
        std::unordered_map<long long, int> spouseRowOf;
        for (size_t k = 0; k < marriages.size(); ++k)
            spouseRowOf.emplace(marriages[k].RelationId, static_cast<int>(k));
        // A couple married thousands of times, each marriage with a child, sorts its marriages once.
        std::unordered_map<const family::Couples::Couple*, family::ChildMarriages> childMarriages;
        for (const auto& row : table.m_childRows) {
            const family::Couples::Couple* couple = couples.Find(subjectId, row->m_nOtherParentId);
            if (!couple)
                continue;
            const auto birth = births.find(row->UnitId);
            const family::ChildMarriages& ofChild =
                childMarriages.try_emplace(couple, couple->marriages).first->second;
            const long long chosen =
                couple->marriages[ofChild.Of(birth == births.end() ? 0 : birth->second)].relationId;
            if (const auto spouseRow = spouseRowOf.find(chosen); spouseRow != spouseRowOf.end())
                row->m_nSpouseIndex = spouseRow->second;
        }
        LoadRowPersons(table, ids);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    return table.GetRowCount();
}

void CTableFiller::LoadRowPersons(CZZTable& table, const std::vector<int>& ids) {
    try {
        // A person listed more than once (a child's spouse who is also the subject's, a spouse married to
        // the subject many times) gets every row in each place.
        std::unordered_map<int, std::vector<CZZTableItem*>> rowsOf;
        for (auto* rows : {&table.m_spouseRows, &table.m_childRows})
            for (auto& row : *rows)
                rowsOf[row->UnitId].push_back(row.get());
        for (const PersonNoticeRow& notice : m_reads.PersonNotices(ids)) {
            const wxString& tag = notice.tag;
            const auto listed = rowsOf.find(notice.unitId);
            if (listed == rowsOf.end())
                continue;
            for (CZZTableItem* row : listed->second) {
                if (row->m_nNoticeRows == 0) {
                    row->GivenName = notice.givenName;
                    row->Prefix = notice.prefix;
                    row->Surname = notice.surname;
                    row->Postfix = notice.postfix;
                    row->GroupId = notice.groupId;
                }
                ++row->m_nNoticeRows;
                if (tag == "BIRT" || (tag == "CHR" && row->FirstDate.empty())) {
                    row->FirstDate = notice.fromDate;
                    row->FirstPlace = notice.place;
                    row->FirstTag = tag;
                } else if (tag == "DEAT" || (tag == "BURI" && row->LastDate.empty())) {
                    row->LastDate = notice.fromDate;
                    row->LastPlace = notice.place;
                    row->LastTag = tag;
                } else if (tag == "OCCU") {
                    row->Occupation = notice.description;
                } else if (tag == "EDUC") {
                    row->Education = notice.description;
                } else if (tag == "PHOT") {
                    row->MediaFilename = notice.mediaFilename;
                }
            }
        }
        // The photo of the last PHOT notice is the one shown: read once, after every notice.
        for (auto* rows : {&table.m_spouseRows, &table.m_childRows})
            for (auto& row : *rows)
                if (!row->MediaFilename.empty())
                    table.LoadRowPhoto(*row);
        CZZTableItem* subject = table.m_spouseRows.empty() ? nullptr : table.m_spouseRows.front().get();
        if (!subject)
            return;
        if (subject->GroupId > 0)
            table.m_strGroupName = UnitGroups(m_connection).Name(subject->GroupId);
        table.m_viewNames.Clear();
        for (const wxString& name : PersonSets(m_connection).NamesHolding(subject->UnitId))
            table.m_viewNames.Add(name);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}
