// The descendant-tables report (kind D): the tables the tables page numbered in the family work tables,
// written in number order. A table holds its subject with references to the parents' tables, every spouse
// with the marriage's events, and every child, either as a reference to the child's own table or with the
// child's marriages. A spouse who stands in no other table may bring its parents and grandparents along.
//
// Each table reads its families once and sorts them twice in memory (by marriage order for the spouses, by
// order of children for the children); the person index, read once a run, answers who a spouse's parents
// are. Where the data leave a choice (two subjects under one number, a parent in several numbered families)
// the reads' fixed order makes the same choice on every run.
#include <algorithm>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "core/DataPerson.h"
#include "core/JobProgress.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "family/FamilyMarriages.h"
#include "family/FamilyTableReads.h"
#include "family/PersonLoads.h"
#include "family/ReadTransaction.h"
#include "family/RelationReads.h"
#include "family/RelationTags.h"
#include "platform/db/Connection.h"
#include "reports/RepoUtil.h"
#include "reports/ReportNodes.h"
#include "reports/XmlReports.h"

namespace {

using report_nodes::Decimal;
using report_nodes::NewTyped;
using report_nodes::X;

// The first letter of a report text in capitals: "Far" gives F, "Äiti" Ä.
wxString Letter(const char* key) {
    return GetReportText(key).Left(1).Upper();
}

// The child's parent beside the subject: the mother of a child whose father the subject is, else the father,
// else the mother; 0 when the child has none other.
int OtherParent(const KinshipIndex& index, int childId, int subjectId) {
    const XmlAncPerson* child = index.Find(childId);
    if (!child)
        return 0;
    if (child->m_nFatherId == subjectId)
        return child->m_nMotherId;
    if (child->m_nMotherId == subjectId || child->m_nFatherId > 0)
        return child->m_nFatherId;
    return child->m_nMotherId;
}

}  // namespace

int XmlReports::GetSpouseNumber(const XmlFamily* mainFamily, int spouseIndex) const {
    if (!mainFamily || m_childList.empty() || mainFamily->SubjectId == 0)
        return 0;
    return m_bOneCoupleOnly ? 0 : spouseIndex + 1;
}

int XmlReports::GetChildNumber(const XmlFamily* mainFamily, int childIndex) const {
    if (childIndex < 0 || childIndex >= static_cast<int>(m_childList.size()))
        return -1;
    const XmlFamily& child = *m_childList[childIndex];
    const int otherParent = SpouseIn(child);
    if (otherParent == 0)
        return -1;
    // The marriage the child belongs to, of a couple married more than once; else the other parent's first.
    if (const auto family = m_spouseEntryOfFamily.find(child.FamilyId); family != m_spouseEntryOfFamily.end())
        return GetSpouseNumber(mainFamily, family->second);
    if (const auto spouse = m_spouseEntryOfSpouse.find(otherParent); spouse != m_spouseEntryOfSpouse.end())
        return GetSpouseNumber(mainFamily, spouse->second);
    return -1;
}

int XmlReports::SpouseIn(const XmlFamily& row) const {
    return row.FatherId == m_nTableSubject ? row.MotherId : row.FatherId;
}

void XmlReports::GetOtherTables(int unitId, int excludeTable, std::vector<int>& tables) {
    if (!m_pConnection)
        return;
    try {
        FamilyTableReads reads(*m_pConnection);
        reads.ForEachOtherTable(unitId, excludeTable, [&tables](int table) { tables.push_back(table); });
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}

void XmlReports::WriteAncestors(int unitId, xmlNode* person, bool mother, int depth, const wxString& code,
                                RepoUtil& writer) {
    const XmlAncPerson* entry = m_personIndex.Find(unitId);
    if (!entry)
        return;
    const int parent = mother ? entry->m_nMotherId : entry->m_nFatherId;
    if (parent <= 0)
        return;
    const wxString parentCode = code + Letter(mother ? "Mother" : "Father");
    xmlNode* relation = NewTyped(person, "relation", "PARE");
    SetAttribute(relation, "text", parentCode);
    SetAttribute(relation, "unitid", Decimal(parent));
    xmlNode* parentPerson = xmlNewChild(relation, nullptr, X("person"), nullptr);
    SetAttribute(parentPerson, "sex", mother ? "F" : "M");
    CDataPerson record;
    LoadPerson(m_pConnection, parent, record, true);
    writer.SetPersonName(record.GivenName, record.Prefix, record.Surname, record.Postfix, record.FirstDate,
                         record.LastDate);
    writer.WritePersonName(parentPerson, false);
    writer.WriteNotices(parentPerson, parent, false, "INDI");
    if (depth > 1) {
        WriteAncestors(parent, parentPerson, false, 1, parentCode, writer);
        WriteAncestors(parent, parentPerson, true, 1, parentCode, writer);
    }
}

void XmlReports::WriteSpouseKin(xmlNode* spousePerson, int spouseId, const std::vector<int>& otherTables,
                                RepoUtil& writer) {
    if (!otherTables.empty()) {
        // A unit that is no person has no entry, and gets no references.
        if (!m_personIndex.Find(spouseId))
            return;
        wxString text;
        for (int table : otherTables)
            text += (text.empty() ? "" : " ") + Decimal(table);
        SetAttribute(spousePerson, "tables", text);
        return;
    }
    XmlSettings* settings = m_environment.settings;
    int depth = 0;
    if (settings && settings->GetGroupInt("ancestor", "parents", 0)) {
        depth = 1;
        if (settings->GetGroupInt("ancestor", "grandparents", 0))
            depth = 2;
    }
    if (depth > 0) {
        WriteAncestors(spouseId, spousePerson, false, depth, wxString(), writer);
        WriteAncestors(spouseId, spousePerson, true, depth, wxString(), writer);
    }
}

void XmlReports::WriteParentTables(xmlNode* person, int subjectId) {
    // Each parent is referred to once, by the table in which that parent is the subject, unless the parent
    // is the married spouse in a table of the other parent.
    try {
        const XmlAncPerson* subject = m_personIndex.Find(subjectId);
        int father = subject ? subject->m_nFatherId : 0, mother = subject ? subject->m_nMotherId : 0;
        int lastReferred = 0;
        FamilyTableReads reads(*m_pConnection);
        reads.ForEachParentFamily(father, mother, [&](const FamilyTableReads::ParentFamily& read) {
            FamilyTableReads::ParentFamily row = read;
            // A family whose marriage row names the mother the husband is read as the father's and the
            // mother's, as the parent rule names them.
            const bool turned =
                (father > 0 && row.motherId == father) || (mother > 0 && row.fatherId == mother);
            if (turned && row.fatherId != father && row.motherId != mother) {
                std::swap(row.fatherId, row.motherId);
                std::swap(row.husbandRow, row.wifeRow);
            }
            wxString code;
            if (row.subjectId != 0) {
                if (row.subjectId == row.fatherId && row.husbandRow > 0) {
                    row.motherId = 0;
                    mother = 0;
                }
                if (row.subjectId == row.motherId && row.wifeRow > 0) {
                    row.fatherId = 0;
                    father = 0;
                }
            }
            if (father > 0 && father == row.fatherId && father == row.subjectId) {
                father = 0;
                code = "M";
            }
            if (mother > 0 && mother == row.motherId && mother == row.subjectId) {
                mother = 0;
                if (code.empty())
                    code = "F";
            }
            if (code.empty() || row.tableNumber <= 0 || row.tableNumber == lastReferred)
                return;
            xmlNode* relation = NewTyped(person, "relation", "PARE");
            xmlNode* reference = xmlNewChild(relation, nullptr, X("person"), nullptr);
            SetAttribute(reference, "sex", code);
            SetAttribute(reference, "table", Decimal(row.tableNumber));
            lastReferred = row.tableNumber;
        });
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}

std::optional<wxString> XmlReports::WriteDescendantTable(xmlNode* tables, RepoUtil& writer, int tableNumber,
                                                         JobProgress* progress) {
    m_families.clear();
    m_spouseList.clear();
    m_childList.clear();
    m_spouseEntryOfFamily.clear();
    m_spouseEntryOfSpouse.clear();
    m_bOneCoupleOnly = false;
    m_nTableSubject = 0;
    if (!m_pConnection)
        return wxString();
    db::Connection& connection = *m_pConnection;
    const int t = tableNumber;

    FamilyTableReads reads(connection);
    int subject = 0;
    try {
        subject = reads.SubjectOfTable(t);
    } catch (const db::DbError& e) {
        ShowComError(e);
        return wxString();
    }
    if (subject <= 0)
        return wxString();
    // The subject's families on both sides: in each the marriage row, not the sex, makes the subject the
    // husband (the father) or the wife.
    m_nTableSubject = subject;
    try {
        reads.ForEachFamilyRow(subject, [this](const XmlFamily& row) {
            m_families.push_back(std::make_unique<XmlFamily>(row));
        });
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    // The last family read that has a table. Without one (a failed read, or a subject standing in none of
    // its own families) nothing gives the generation or the numbers: the table holds the subject alone.
    const XmlFamily* mainFamily = nullptr;
    for (const auto& row : m_families)
        if (row->SubjectId > 0)
            mainFamily = row.get();

    xmlNode* table = xmlNewChild(tables, nullptr, X("table"), nullptr);
    SetAttribute(table, "number", Decimal(t));
    xmlNode* main = NewTyped(table, "section", "MAIN");
    if (mainFamily)
        SetAttribute(main, "gen", Decimal(mainFamily->Generation));
    CDataPerson record;
    xmlNode* person = WriteRelative(main, writer, subject, false, &record);
    const wxString name = record.FormatName(2);
    writer.WriteNotices(person, subject, true, "INDI");
    WriteParentTables(person, subject);
    if (!mainFamily) {
        m_families.clear();
        return name;
    }

    std::vector<wxObject*> rows;
    for (const auto& row : m_families)
        rows.push_back(row.get());
    XmlFamilyComparator byMarriage(XmlFamilyComparator::kOwnMarriageRow, subject);
    ShellSort(&rows, &byMarriage);
    // One entry per marriage, a couple married twice having two: the rows of one family (one per child) add
    // one, and families without a marriage order, or whose other side is no person (a croft a file named as
    // husband), none.
    std::unordered_set<int> listedFamilies;
    for (wxObject* object : rows) {
        XmlFamily* row = static_cast<XmlFamily*>(object);
        const int spouse = SpouseIn(*row);
        const int order = row->FatherId == subject ? row->HusbandRow : row->WifeRow;
        if (spouse > 0 && order > 0 && m_personIndex.Find(spouse) &&
            listedFamilies.insert(row->FamilyId).second)
            m_spouseList.push_back(row);
    }
    // Two marriages at the same order of the subject's (a file gave neither an order) stand as stored.
    std::stable_sort(m_spouseList.begin(), m_spouseList.end(),
                     [subject](const XmlFamily* a, const XmlFamily* b) {
                         const int orderA = a->FatherId == subject ? a->HusbandRow : a->WifeRow;
                         const int orderB = b->FatherId == subject ? b->HusbandRow : b->WifeRow;
                         return orderA != orderB ? orderA < orderB : a->FamilyId < b->FamilyId;
                     });
    XmlFamilyComparator byChildren(XmlFamilyComparator::kOwnChildRow, subject);
    ShellSort(&rows, &byChildren);
    int rememberedChild = 0;
    for (wxObject* object : rows) {
        XmlFamily* row = static_cast<XmlFamily*>(object);
        if (row->ChildId > 0 && row->ChildId != rememberedChild) {
            m_childList.push_back(row);
            rememberedChild = row->ChildId;
        }
    }
    // The numbers need telling apart unless the one spouse has every child.
    m_bOneCoupleOnly = m_spouseList.size() == 1;
    for (const XmlFamily* child : m_childList)
        if (child->FatherId != mainFamily->FatherId || child->MotherId != mainFamily->MotherId)
            m_bOneCoupleOnly = false;
    for (size_t k = 0; k < m_spouseList.size(); ++k) {
        m_spouseEntryOfFamily.try_emplace(m_spouseList[k]->FamilyId, static_cast<int>(k));
        m_spouseEntryOfSpouse.try_emplace(SpouseIn(*m_spouseList[k]), static_cast<int>(k));
    }

    // The subject's marriages, read once for the table: each family takes its own among them. Of two
    // families of the couple at the same orders the later takes the later marriage, so each family's place
    // among the families of its parents and orders is counted in FamilyId order.
    std::vector<RelationRecord> marriages;
    try {
        marriages = RelationReads(connection).Marriages(subject);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    family::FamilyMarriages ofFamilies;
    std::unordered_map<long long, size_t> marriageAt;
    for (size_t k = 0; k < marriages.size(); ++k) {
        const RelationRecord& m = marriages[k];
        ofFamilies.Add({m.RelationId, m.UnitIdA, m.UnitIdB, m.RelationRowA, m.RelationRowB});
        marriageAt.emplace(m.RelationId, k);
    }
    ofFamilies.Finish();
    std::vector<std::tuple<int, int, int, int, int>> families;  // parents, orders, FamilyId
    for (const auto& row : m_families)
        families.emplace_back(row->FatherId, row->MotherId, row->HusbandRow, row->WifeRow, row->FamilyId);
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    std::unordered_map<int, size_t> placeOfFamily;
    for (size_t k = 0; k < families.size(); ++k) {
        const auto& [father, mother, husbandRow, wifeRow, familyId] = families[k];
        const bool follows =
            k > 0 && std::get<0>(families[k - 1]) == father && std::get<1>(families[k - 1]) == mother &&
            std::get<2>(families[k - 1]) == husbandRow && std::get<3>(families[k - 1]) == wifeRow;
        placeOfFamily.emplace(familyId, follows ? placeOfFamily.at(std::get<4>(families[k - 1])) + 1 : 0);
    }
    // A spouse's other tables, read once for the table however often the spouse stands in it.
    std::unordered_map<int, std::vector<int>> otherTablesOf;
    const auto otherTables = [&](int unitId) -> const std::vector<int>& {
        const auto [at, added] = otherTablesOf.try_emplace(unitId);
        if (added)
            GetOtherTables(unitId, t, at->second);
        return at->second;
    };
    // A table of a couple married thousands of times takes long: a stop is looked for at every entry.
    StopLatch stopAsked(progress);

    for (size_t k = 0; k < m_spouseList.size() && !stopAsked(); ++k) {
        const XmlFamily& row = *m_spouseList[k];
        xmlNode* relation = NewTyped(person, "relation", "SPOU");
        SetAttribute(relation, "number", Decimal(GetSpouseNumber(mainFamily, static_cast<int>(k))));
        const int spouse = SpouseIn(row);
        // A failed read costs this spouse what was still to come, not the table.
        try {
            if (const family::CoupleMarriage* marriage =
                    ofFamilies.Of(row.FatherId, row.HusbandRow, row.MotherId, row.WifeRow,
                                  placeOfFamily.at(row.FamilyId))) {
                const RelationRecord& stored = marriages[marriageAt.at(marriage->relationId)];
                writer.WriteMarriage(relation, stored, stored.UnitIdA == subject ? "A" : "B");
            }
            xmlNode* spousePerson = WriteRelative(relation, writer, spouse);
            writer.WriteNotices(spousePerson, spouse, true, "INDI");
            WriteSpouseKin(spousePerson, spouse, otherTables(spouse), writer);
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
    }

    if (!m_childList.empty() && !stopAsked.Stopped()) {
        xmlNode* children = NewTyped(table, "section", "CHIL");
        SetAttribute(children, "gen", Decimal(static_cast<long long>(mainFamily->Generation) + 1));
        for (size_t l = 0; l < m_childList.size() && !stopAsked(); ++l) {
            const XmlFamily& row = *m_childList[l];
            try {
                xmlNode* relation = NewTyped(children, "relation", "CHIL");
                const int number = GetChildNumber(mainFamily, static_cast<int>(l));
                if (number >= 0)
                    SetAttribute(relation, "number", Decimal(number));
                if (family::IsAdoptiveDescription(row.Description))
                    MarkAdoptedChild(relation);
                const bool ownTable = row.ChildTableNumber > 0;
                CDataPerson child;
                xmlNode* childPerson = WriteRelative(relation, writer, row.ChildId, ownTable, &child);
                // A child of a parent who is none of the spouses names that parent.
                if (number == -1) {
                    const int otherParent = OtherParent(m_personIndex, row.ChildId, subject);
                    if (otherParent > 0) {
                        xmlNode* parentRelation = NewTyped(childPerson, "relation", "PARE");
                        xmlNode* parentPerson = WriteRelative(parentRelation, writer, otherParent);
                        writer.WriteNotices(parentPerson, otherParent, true, "INDI");
                    }
                }
                writer.WriteNotices(childPerson, row.ChildId, !ownTable, "INDI");
                if (ownTable) {
                    SetAttribute(childPerson, "table", Decimal(row.ChildTableNumber));
                    continue;
                }
                for (const RelationRecord& marriage :
                     RelationReads(connection).MarriagesToPersons(row.ChildId)) {
                    xmlNode* marriageRelation = NewTyped(childPerson, "relation", "SPOU");
                    writer.WriteMarriage(marriageRelation, marriage,
                                         marriage.UnitIdA == row.ChildId ? "A" : "B");
                    const int spouse = marriage.OtherThan(row.ChildId);
                    xmlNode* spousePerson = WriteRelative(marriageRelation, writer, spouse);
                    const std::vector<int>& spouseTables = otherTables(spouse);
                    WriteSpouseKin(spousePerson, spouse, spouseTables, writer);
                    writer.WriteNotices(spousePerson, spouse, spouseTables.empty(), "INDI");
                }
            } catch (const db::DbError& e) {
                ShowComError(e);
            }
        }
    }

    m_families.clear();
    m_spouseList.clear();
    m_childList.clear();
    m_spouseEntryOfFamily.clear();
    m_spouseEntryOfSpouse.clear();
    m_nTableSubject = 0;
    if (stopAsked.Stopped())
        return std::nullopt;
    return name;
}

bool XmlReports::CreateDescendantReport(const wxString& path, int firstTable, int lastTable,
                                        JobProgress* progress) {
    if (!m_pConnection)
        return false;
    RepoUtil writer(*m_pConnection, m_environment);
    xmlDoc* doc = nullptr;
    xmlNode* tables = NewReportDocument("D", doc);

    // The tables are read as one read transaction, ended before the output is written. It only saves time:
    // without it every read runs on its own, so a failure to begin is not shown.
    std::optional<ReadTransaction> reading;
    try {
        reading.emplace(*m_pConnection);
    } catch (const db::DbError&) {
    }
    LoadPersonIndex();

    // No table has a number below 1, and a negative position would read as a cancel or as the end of the
    // job: the range starts at 0 at the lowest. The loop counts in 64 bits, so a last table at the top of
    // int ends it.
    const long long first = std::max(firstTable, 0);
    const long long last = std::max<long long>(lastTable, first);
    long long handled = 0;
    bool cancelled = false;
    for (long long t = first; t <= last; ++t) {
        const std::optional<wxString> name =
            WriteDescendantTable(tables, writer, static_cast<int>(t), progress);
        if (!progress) {
            handled = t;
            continue;
        }
        if (!name || progress->CancelRequested()) {
            cancelled = true;
            break;
        }
        progress->SetText(*name);
        progress->SetPosition(t);
        handled = t;
        if (last > first)
            progress->SetPercent(static_cast<int>((t - first) * 100 / (last - first)));
    }
    reading.reset();
    // Nothing is written for a cancelled run or one that handled no table above 0. The worker's runner marks
    // the block finished once this returns.
    return FinishReport(doc, path, progress, writer, handled > 0, cancelled);
}
