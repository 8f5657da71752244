// The ancestor report (kind A): the kinship of the whole database is read into the person index, the
// proband's ancestors are numbered in memory (father of n is 2n, mother 2n + 1) and every relative learns
// the tables it belongs to; only then are the tables written, each person's row and notices read as it is
// written. A person in several tables is written in full in one and as a reference in the others.
#include <cinttypes>
#include <limits>
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/DataPerson.h"
#include "core/JobProgress.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "family/Couples.h"
#include "family/PersonLoads.h"
#include "family/ReadTransaction.h"
#include "family/RelationReads.h"
#include "family/UnitReads.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "reports/RepoUtil.h"
#include "reports/ReportNodes.h"
#include "reports/XmlReports.h"

namespace {

using report_nodes::Decimal;
using report_nodes::NewTyped;
using report_nodes::X;

}  // namespace

bool XmlReports::LoadKinship(bool tableNumbers) {
    if (!m_pConnection)
        return false;
    try {
        m_personIndex.Load(*m_pConnection, tableNumbers);
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e);
        return false;
    }
}

void XmlReports::LoadPersonIndex() {
    LoadKinship(true);
}

int XmlReports::NumberAncestors(int unitId, int64_t number, int generation) {
    XmlAncPerson* entry = m_personIndex.Find(unitId);
    if (!entry || entry->m_nNumber > 0 || number <= 0 || generation > kMaxAncestorGeneration)
        return 0;
    entry->m_nNumber = number;
    entry->m_nGeneration = generation;
    int count = 0;
    // Doubling a number of generation 62 would pass the top of 64 bits: the line ends there.
    if (generation < kMaxAncestorGeneration && number <= (std::numeric_limits<int64_t>::max() - 1) / 2) {
        if (entry->m_nFatherId > 0)
            count += NumberAncestors(entry->m_nFatherId, 2 * number, generation + 1);
        if (entry->m_nMotherId > 0)
            count += NumberAncestors(entry->m_nMotherId, 2 * number + 1, generation + 1);
    } else {
        CountAncestorsBeyond(*entry);
    }
    return count + 1;
}

void XmlReports::CountAncestorsBeyond(const XmlAncPerson& cut) {
    // Each once, however many of the cut lines lead to them; walked without recursion, since nothing
    // bounds how far up a line goes.
    std::vector<int> waiting{cut.m_nFatherId, cut.m_nMotherId};
    while (!waiting.empty()) {
        const int id = waiting.back();
        waiting.pop_back();
        const XmlAncPerson* entry = id > 0 ? m_personIndex.Find(id) : nullptr;
        if (!entry || entry->m_nNumber > 0 || !m_ancestorsBeyond.insert(id).second)
            continue;
        waiting.push_back(entry->m_nFatherId);
        waiting.push_back(entry->m_nMotherId);
    }
}

void XmlReports::AddReference(int unitId, int number) {
    if (unitId <= 0)
        return;
    if (XmlAncPerson* entry = m_personIndex.Find(unitId))
        entry->AddNumberOnce(number);
}

void XmlReports::CollectAncestorReferences(int unitId, int64_t number) {
    // Table references are 32-bit: the walk ends at generation 31.
    if (number <= 0 || number > std::numeric_limits<int32_t>::max())
        return;
    const XmlAncPerson* entry = m_personIndex.Find(unitId);
    if (!entry || entry->m_nNumber != number)
        return;
    const int reference = static_cast<int>(number);
    AddReference(entry->m_nFatherId, reference);
    AddReference(entry->m_nMotherId, reference);
    for (int spouse : entry->m_spouses)
        AddReference(spouse, reference);
    for (int child : entry->m_children)
        AddReference(child, reference);
    CollectAncestorReferences(entry->m_nFatherId, 2 * number);
    CollectAncestorReferences(entry->m_nMotherId, 2 * number + 1);
}

void XmlReports::WriteOtherTables(xmlNode* person, int unitId, int64_t currentNumber) {
    const XmlAncPerson* entry = m_personIndex.Find(unitId);
    if (!entry)
        return;
    wxString text;
    for (int number : entry->m_numbers) {
        if (number == currentNumber || number == entry->m_nNumber)
            continue;
        if (!text.empty())
            text += ' ';
        text += Decimal(number);
    }
    SetAttribute(person, "tables", text);
}

xmlNode* XmlReports::WriteRelative(xmlNode* parent, RepoUtil& writer, int unitId, bool noIndex,
                                   CDataPerson* loaded) {
    xmlNode* person = xmlNewChild(parent, nullptr, X("person"), nullptr);
    CDataPerson own;
    CDataPerson& record = loaded ? *loaded : own;
    LoadPerson(m_pConnection, unitId, record, true);
    WritePersonAttributes(person, record);
    writer.SetPersonName(record.GivenName, record.Prefix, record.Surname, record.Postfix, record.FirstDate,
                         record.LastDate);
    writer.WritePersonName(person, noIndex);
    return person;
}

bool XmlReports::WriteAncestorTable(xmlNode* tables, RepoUtil& writer, int unitId, JobProgress* progress) {
    if (progress && progress->CancelRequested())
        return false;
    const XmlAncPerson* entry = m_personIndex.Find(unitId);
    if (!entry || !m_pConnection)
        return true;
    const int64_t n = entry->m_nNumber;
    const int g = entry->m_nGeneration;
    const bool withParents = m_nGenerationLimit <= 0 || g < m_nGenerationLimit;
    XmlSettings* settings = m_environment.settings;
    auto setting = [settings](const char* key) {
        return settings && settings->GetGroupInt("ancestor", key, 0);
    };
    auto numberOf = [this](int id) {
        const XmlAncPerson* other = m_personIndex.Find(id);
        return other ? other->m_nNumber : 0;
    };

    xmlNode* table = xmlNewChild(tables, nullptr, X("table"), nullptr);
    SetAttribute(table, "number", Decimal(n));
    xmlNode* main = NewTyped(table, "section", "MAIN");
    SetAttribute(main, "gen", Decimal(g));

    CDataPerson record;
    LoadPerson(m_pConnection, unitId, record, true);
    m_strStatusName = record.FormatName(2);
    xmlNode* person = xmlNewChild(main, nullptr, X("person"), nullptr);
    WritePersonAttributes(person, record);
    writer.SetPersonName(record.GivenName, record.Prefix, record.Surname, record.Postfix, record.FirstDate,
                         record.LastDate);
    writer.WritePersonName(person, false);
    writer.WriteNotices(person, unitId, true, "INDI");

    // A parent beyond the last numbered generation has no table to point at.
    if (withParents) {
        const struct {
            int id;
            const char* text;
            const char* sex;
        } parents[] = {{entry->m_nFatherId, "Father", "M"}, {entry->m_nMotherId, "Mother", "F"}};
        for (const auto& parent : parents) {
            const int64_t number = parent.id > 0 ? numberOf(parent.id) : 0;
            if (number <= 0)
                continue;
            xmlNode* relation = NewTyped(person, "relation", "PARE");
            SetAttribute(relation, "text", GetReportText(parent.text));
            xmlNode* reference = xmlNewChild(relation, nullptr, X("person"), nullptr);
            SetAttribute(reference, "sex", parent.sex);
            SetAttribute(reference, "table", Decimal(number));
        }
    }

    // The marriages with each spouse in the couple's order, read once for the table; a spouse married to
    // the person many times stands once for each marriage.
    std::unordered_map<int, std::vector<RelationRecord>> coupleMarriages;
    const auto marriagesWith = [&](int spouse) -> const std::vector<RelationRecord>& {
        const auto [at, added] = coupleMarriages.try_emplace(spouse);
        if (added)
            at->second = RelationReads(*m_pConnection).MarriagesBetween(unitId, spouse);
        return at->second;
    };
    std::unordered_map<int, size_t> entriesWith;
    for (const int spouse : entry->m_spouses)
        ++entriesWith[spouse];
    // Nothing ties a child to one of its parents' marriages: its birth chooses (family/Couples.h). The
    // births of the children of a spouse with more than one entry are read once for the table.
    std::unordered_map<int, family::ChildMarriages> rulesMarriages;
    std::optional<std::unordered_map<int, int>> births;
    const auto marriageOfChild = [&](size_t i) -> size_t {
        const int other = i < entry->m_otherParents.size() ? entry->m_otherParents[i] : 0;
        const auto entries = entriesWith.find(other);
        if (other <= 0 || entries == entriesWith.end() || entries->second < 2)
            return 0;
        try {
            auto at = rulesMarriages.find(other);
            if (at == rulesMarriages.end()) {
                std::vector<family::CoupleMarriage> inOrder;
                for (const RelationRecord& marriage : marriagesWith(other))
                    inOrder.push_back(family::CoupleMarriageOf(marriage));
                at = rulesMarriages.try_emplace(other, inOrder).first;
            }
            if (!births) {
                std::vector<int> toDate;
                for (size_t k = 0; k < entry->m_children.size() && k < entry->m_otherParents.size(); ++k)
                    if (const auto with = entriesWith.find(entry->m_otherParents[k]);
                        with != entriesWith.end() && with->second > 1)
                        toDate.push_back(entry->m_children[k]);
                births = UnitReads(*m_pConnection).BirthDates(toDate);
            }
            const auto birth = births->find(entry->m_children[i]);
            return at->second.Of(birth == births->end() ? 0 : birth->second);
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
        return 0;
    };
    const SpouseEntries spouseEntries(*entry);
    // A table of a couple married thousands of times takes long: a stop is looked for at every entry.
    StopLatch stopAsked(progress);

    const bool severalSpouses = entry->m_spouses.size() > 1;
    const bool allSpouses = setting("spouses");
    std::unordered_map<int, size_t> entriesOf;  // each entry of a spouse takes the next of their marriages
    for (size_t i = 0; i < entry->m_spouses.size() && !stopAsked(); ++i) {
        const int spouse = entry->m_spouses[i];
        const size_t occurrence = entriesOf[spouse]++;
        const XmlAncPerson* other = m_personIndex.Find(spouse);
        const int64_t sn = other ? other->m_nNumber : 0;
        if (sn <= 0 && !allSpouses)
            continue;
        xmlNode* relation = NewTyped(person, "relation", "SPOU");
        if (severalSpouses)
            SetAttribute(relation, "number", Decimal(static_cast<int>(i + 1)));
        // A failed read costs this couple its events, not the report.
        try {
            const std::vector<RelationRecord>& marriages = marriagesWith(spouse);
            if (occurrence < marriages.size())
                writer.WriteMarriage(relation, marriages[occurrence],
                                     marriages[occurrence].UnitIdA == unitId ? "A" : "B");
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
        xmlNode* spousePerson = WriteRelative(relation, writer, spouse);
        if (sn > 0) {
            SetAttribute(spousePerson, "table", Decimal(sn));
            writer.WriteNotices(spousePerson, spouse, false, "INDI");
        } else if (other && other->m_numbers.size() > 1) {
            WriteOtherTables(spousePerson, spouse, n);
            writer.WriteNotices(spousePerson, spouse, false, "INDI");
        } else {
            writer.WriteNotices(spousePerson, spouse, true, "INDI");
        }
    }

    const bool allChildren = setting("children");
    xmlNode* childSection = nullptr;
    for (size_t i = 0; i < entry->m_children.size() && !stopAsked(); ++i) {
        const int child = entry->m_children[i];
        const XmlAncPerson* other = m_personIndex.Find(child);
        if (!other)
            continue;
        const int64_t cn = other->m_nNumber;
        if (cn <= 0 && !allChildren)
            continue;
        if (!childSection) {
            childSection = NewTyped(table, "section", "CHIL");
            SetAttribute(childSection, "gen", Decimal(g - 1));
        }
        xmlNode* relation = NewTyped(childSection, "relation", "CHIL");
        if (severalSpouses)
            SetAttribute(relation, "number",
                         Decimal(spouseEntries.OfChild(static_cast<int>(i), marriageOfChild(i)) + 1));
        xmlNode* childPerson = WriteRelative(relation, writer, child);
        bool mainSelection = true;
        if (cn > 0) {
            SetAttribute(childPerson, "table", Decimal(cn));
            mainSelection = false;
        } else if (!other->m_numbers.empty()) {
            WriteOtherTables(childPerson, child, n);
            // In full in the lowest table among its parents', as a reference in the others.
            for (int number : other->m_numbers)
                if (number < n)
                    mainSelection = false;
        }
        writer.WriteNotices(childPerson, child, mainSelection, "INDI");
    }
    // A table left unfinished is no step of the run, and no table above it is written.
    if (stopAsked.Stopped())
        return false;

    ++m_nAncestorTables;
    if (progress) {
        // The count of tables is not known before they are written: the bar goes round once a hundred.
        progress->SetText(m_strStatusName);
        progress->SetPosition(n);
        progress->SetPercent(m_nAncestorTables % 100);
    }

    if (!withParents || g >= kMaxAncestorGeneration)
        return true;
    if (entry->m_nFatherId > 0 && numberOf(entry->m_nFatherId) == 2 * n &&
        !WriteAncestorTable(tables, writer, entry->m_nFatherId, progress))
        return false;
    return entry->m_nMotherId <= 0 || numberOf(entry->m_nMotherId) != 2 * n + 1 ||
           WriteAncestorTable(tables, writer, entry->m_nMotherId, progress);
}

bool XmlReports::CreateAncestorReport(const wxString& path, const CDataPerson& proband, JobProgress* progress,
                                      int generations) {
    if (!m_pConnection)
        return false;
    RepoUtil writer(*m_pConnection, m_environment);
    xmlDoc* doc = nullptr;
    xmlNode* tables = NewReportDocument("A", doc);

    // The kinship load and the reads of every table as one read transaction, ended before the output is
    // written: a table reads its persons, notices and marriages in a dozen statements.
    std::optional<ReadTransaction> reading;
    TryBeginReading(*m_pConnection, reading);
    LoadKinship(false);
    m_ancestorsBeyond.clear();
    NumberAncestors(proband.UnitId, 1, 0);
    CollectAncestorReferences(proband.UnitId, 1);

    m_nAncestorTables = 0;
    m_nGenerationLimit = std::max(generations, 0);
    // A stop asked for before the worker got here stays asked for, and no table is written.
    if (progress)
        progress->SetPosition(0);
    const bool finished = WriteAncestorTable(tables, writer, proband.UnitId, progress);
    reading.reset();

    if (progress)
        progress->SetPercent(100);
    // Nothing is written for a proband outside the index or a cancelled run. The worker's runner marks the
    // block finished once this returns.
    if (!FinishReport(doc, path, progress, writer, m_nAncestorTables > 0, !finished))
        return false;
    // Only a walk that the last generation stopped leaves ancestors out: a limit of generations at or below
    // it leaves out what the person asked to be left out. A run that wrote no report has nothing to leave
    // out of it.
    if ((m_nGenerationLimit > 0 && m_nGenerationLimit <= kMaxAncestorGeneration) || m_strWrittenFile.empty())
        m_ancestorsBeyond.clear();
    // An ancestor numbered later would be numbered by the same lines again: whoever is counted here was
    // reached only past the last generation.
    std::erase_if(m_ancestorsBeyond, [this](int id) {
        const XmlAncPerson* entry = m_personIndex.Find(id);
        return entry && entry->m_nNumber > 0;
    });
    if (!m_ancestorsBeyond.empty())
        m_messages.Add(wxString::Format(pf::LoadResourceString(IDS_ANCESTORS_BEYOND),
                                        static_cast<int>(m_ancestorsBeyond.size()), kMaxAncestorGeneration));
    return true;
}
