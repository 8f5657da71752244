// The register (kind M): a tree of group units (a farm, a croft, a village, a ship) whose members are tied to
// it by child relations in which the group stands as the parent. The kinship of the whole database is read
// first; the persons below the root are numbered in the walk's order, depth-first through the groups, and
// every relative learns the numbers of the tables it belongs to; then each group is written with a table per
// person member. A person member of two groups is numbered twice and keeps the later number in both, so the
// relatives learn the numbers only once the walk is over: the earlier number is no table of the document.
#include <algorithm>
#include <optional>
#include <unordered_set>

#include "core/DataPerson.h"
#include "core/JobProgress.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "family/ParentGraph.h"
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

}  // namespace

int XmlReports::NumberRegisterUnits(int unitId, int depth) {
    XmlAncPerson* entry = m_personIndex.Find(unitId);
    if (!entry)
        return 0;
    if (family::IsPersonTag(entry->m_strTag)) {
        entry->m_nNumber = ++m_nRegisterCounter;
        m_registerPersons.push_back(unitId);
        return 0;
    }
    m_numberList.push_back(unitId);
    entry->m_nGeneration = depth;
    m_walkingGroups.push_back(unitId);
    int count = 0;
    for (int member : entry->m_children) {
        // A group that holds itself through its members would make the walk endless: it is not walked again
        // inside its own walk. A group that is merely a member of two groups is walked in both.
        if (std::find(m_walkingGroups.begin(), m_walkingGroups.end(), member) != m_walkingGroups.end()) {
            Log(wxString::Format("Matrikel: unit %d holds itself through its members; not walked again",
                                 member));
            continue;
        }
        if (XmlAncPerson* next = m_personIndex.Find(member))
            next->m_nNumber = m_nRegisterCounter;
        count += 1 + NumberRegisterUnits(member, depth + 1);
    }
    m_walkingGroups.pop_back();
    return count;
}

void XmlReports::AddRegisterReferences() {
    // In number order, so that every relative's list of tables comes out ascending.
    std::vector<std::pair<int, int>> numbered;
    for (int unitId : m_registerPersons) {
        const XmlAncPerson* entry = m_personIndex.Find(unitId);
        if (entry && entry->m_nNumber > 0)
            numbered.emplace_back(static_cast<int>(entry->m_nNumber), unitId);
    }
    std::sort(numbered.begin(), numbered.end());
    numbered.erase(std::unique(numbered.begin(), numbered.end()), numbered.end());
    for (const auto& [number, unitId] : numbered) {
        const XmlAncPerson* entry = m_personIndex.Find(unitId);
        for (int child : entry->m_children)
            AddReference(child, number);
        for (int spouse : entry->m_spouses)
            AddReference(spouse, number);
        for (const family::ListedParent& parent : RegisterParents(unitId))
            AddReference(parent.unitId, number);
    }
}

const std::vector<family::ListedParent>& XmlReports::RegisterParents(int unitId) {
    const auto [at, added] = m_registerParents.try_emplace(unitId);
    if (added) {
        try {
            at->second = family::ReadListedParents(*m_pConnection, unitId);
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
    }
    return at->second;
}

xmlNode* XmlReports::WriteRegisterPerson(xmlNode* parent, RepoUtil& writer, int unitId, const wxString& tag,
                                         bool mainPerson, wxString* name) {
    CDataPerson record;
    LoadPerson(m_pConnection, unitId, record, true);
    if (name)
        *name = record.FormatName(2);
    xmlNode* person = xmlNewChild(parent, nullptr, X("person"), nullptr);
    WritePersonAttributes(person, record);
    writer.SetPersonNameWithoutDates(record.GivenName, wxString(), record.Surname, wxString());
    writer.WritePersonName(person, false);
    writer.WriteNotices(person, unitId, mainPerson, tag);
    return person;
}

std::optional<wxString> XmlReports::WriteRegisterGroup(xmlNode* root, RepoUtil& writer, int index,
                                                       JobProgress* progress) {
    if (index < 1 || index > static_cast<int>(m_numberList.size()) || !m_pConnection)
        return wxString();
    const int groupId = m_numberList[index - 1];
    const XmlAncPerson* group = m_personIndex.Find(groupId);
    if (!group)
        return wxString();
    // A stop is looked for at every relative written.
    StopLatch stopAsked(progress);
    xmlNode* section = xmlNewChild(root, nullptr, X("section"), nullptr);
    SetAttribute(section, "gen", Decimal(group->m_nGeneration));
    SetAttribute(section, "type", group->m_strTag);
    WriteRegisterPerson(section, writer, groupId, group->m_strTag, true, &m_strStatusName);

    xmlNode* tables = xmlNewChild(root, nullptr, X("tables"), nullptr);
    for (size_t m = 0; m < group->m_children.size() && !stopAsked(); ++m) {
        const int memberId = group->m_children[m];
        const XmlAncPerson* member = m_personIndex.Find(memberId);
        if (!member || !family::IsPersonTag(member->m_strTag))
            continue;
        const int64_t number = member->m_nNumber;
        // A relative with the sub selection, its own table and the others it stands in.
        auto relative = [&](xmlNode* relation, int unitId) {
            xmlNode* person = WriteRegisterPerson(relation, writer, unitId, "INDI", false);
            const XmlAncPerson* entry = m_personIndex.Find(unitId);
            if (entry && entry->m_nNumber > 0)
                SetAttribute(person, "table", Decimal(entry->m_nNumber));
            WriteOtherTables(person, unitId, number);
        };

        xmlNode* table = xmlNewChild(tables, nullptr, X("table"), nullptr);
        SetAttribute(table, "number", Decimal(number));
        xmlNode* person =
            WriteRegisterPerson(NewTyped(table, "section", "INDI"), writer, memberId, "INDI", true);
        // Every parent by birth, two of one sex too, and every adoptive one, marked, as a list names them.
        for (const family::ListedParent& parent : RegisterParents(memberId)) {
            xmlNode* relation = NewTyped(person, "relation", "PARE");
            if (parent.adoptive)
                MarkAdoptiveParent(relation, parent.side);
            else
                SetAttribute(relation, "text",
                             GetReportText(parent.side == family::ParentSide::Mother ? "Mother" : "Father"));
            relative(relation, parent.unitId);
        }

        xmlNode* spouses = NewTyped(table, "section", "SPOU");
        for (size_t k = 0; k < member->m_spouses.size() && !stopAsked(); ++k) {
            const int spouse = member->m_spouses[k];
            xmlNode* relation = NewTyped(spouses, "relation", "SPOU");
            SetAttribute(relation, "text", GetReportText("SPOUSE"));
            relative(relation, spouse);
        }

        if (!member->m_children.empty()) {
            xmlNode* children = NewTyped(table, "section", "CHIL");
            SetAttribute(children, "text", GetReportText(member->m_children.size() > 1 ? "Chils" : "Chil"));
            std::unordered_set<int> adopted;
            try {
                for (const RelationRecord& row : RelationReads(*m_pConnection).Children(memberId))
                    if (row.IsAdoption())
                        adopted.insert(row.UnitIdA);
            } catch (const db::DbError& e) {
                ShowComError(e);
            }
            for (size_t k = 0; k < member->m_children.size() && !stopAsked(); ++k) {
                xmlNode* relation = NewTyped(children, "relation", "CHIL");
                if (adopted.count(member->m_children[k]))
                    MarkAdoptedChild(relation);
                relative(relation, member->m_children[k]);
            }
        }
    }
    if (stopAsked.Stopped())
        return std::nullopt;
    return m_strStatusName;
}

bool XmlReports::CreateRegisterReport(const wxString& path, const CDataPerson& root, JobProgress* progress) {
    if (!m_pConnection)
        return false;
    RepoUtil writer(*m_pConnection, m_environment);
    xmlDoc* doc = nullptr;
    xmlNode* rootElement = NewReportRoot("M", doc);

    // The kinship load and every group's reads in one read transaction, ended before the output is written.
    std::optional<ReadTransaction> reading;
    TryBeginReading(*m_pConnection, reading);
    try {
        m_personIndex.LoadRegister(*m_pConnection);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    m_nRegisterCounter = 0;
    m_numberList.clear();
    m_walkingGroups.clear();
    m_registerPersons.clear();
    m_registerParents.clear();
    NumberRegisterUnits(root.UnitId, 0);
    AddRegisterReferences();

    if (progress)
        progress->SetPosition(0);
    const int groups = static_cast<int>(m_numberList.size());
    int written = 0;
    bool cancelled = false;
    for (int i = 1; i <= groups; ++i) {
        const std::optional<wxString> name = WriteRegisterGroup(rootElement, writer, i, progress);
        if (progress) {
            if (!name || progress->CancelRequested()) {
                cancelled = true;
                break;
            }
            progress->SetText(*name);
            progress->SetPosition(i);
            progress->SetPercent(static_cast<int>(static_cast<long long>(i) * 100 / groups));
        }
        ++written;
    }
    reading.reset();
    // A root that is a person, or no unit at all, has no group to write.
    return FinishReport(doc, path, progress, writer, written > 0, cancelled);
}
