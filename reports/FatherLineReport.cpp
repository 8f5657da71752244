// The father-line report (kind E): the proband's ancestry as lines that go up from father to father. Every
// unit's own father and mother are read into the person index with two statements; all lines are placed in
// memory before the first is written, so a person knows every line it stands in when it is written: in full
// in the first, as a reference to the others elsewhere.
#include <optional>
#include <unordered_set>

#include "core/DataPerson.h"
#include "core/JobProgress.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "family/PersonLoads.h"
#include "family/ReadTransaction.h"
#include "family/RelationReads.h"
#include "platform/db/Connection.h"
#include "reports/RepoUtil.h"
#include "reports/ReportNodes.h"
#include "reports/XmlReports.h"

namespace {

using report_nodes::Decimal;
using report_nodes::NewTyped;
using report_nodes::X;

void AppendNumber(wxString& list, int number) {
    if (!list.empty())
        list += ' ';
    list += Decimal(number);
}

}  // namespace

std::vector<XmlReports::LineStep> XmlReports::LineSteps(int line, int* repeated) const {
    std::vector<LineStep> steps;
    if (line < 1 || line > GetLineCount())
        return steps;
    int current = m_lineStarts[line - 1];
    int mother = 0;
    // Data may make a man his own ancestor through his fathers; the line ends where it would go round.
    std::unordered_set<int> met;
    while (current > 0 || mother > 0) {
        steps.push_back({current, mother});
        if (current <= 0)
            break;
        met.insert(current);
        const XmlAncPerson* entry = m_personIndex.Find(current);
        mother = entry ? entry->m_nMotherId : 0;
        current = entry ? entry->m_nFatherId : 0;
        if (current > 0 && met.count(current)) {
            if (repeated)
                *repeated = current;
            break;
        }
    }
    return steps;
}

void XmlReports::BuildFatherLine(int line) {
    int repeated = 0;
    const std::vector<LineStep> steps = LineSteps(line, &repeated);
    if (steps.empty())
        return;
    const XmlAncPerson* first = m_personIndex.Find(steps.front().person);
    int generation = first ? first->m_nGeneration : 0;
    for (const LineStep& step : steps) {
        if (XmlAncPerson* entry = m_personIndex.Find(step.person)) {
            entry->AddNumberOnce(line);
            if (entry->m_nGeneration == 0)
                entry->m_nGeneration = generation;
        }
        if (XmlAncPerson* mother = m_personIndex.Find(step.mother)) {
            mother->AddNumberOnce(line);
            // Where she is first met, a mother with parents of her own begins her own line.
            if ((mother->m_nFatherId > 0 || mother->m_nMotherId > 0) && mother->m_numbers.size() == 1) {
                m_lineStarts.push_back(step.mother);
                mother->AddNumberOnce(GetLineCount());
                mother->m_nGeneration = generation;
            }
        }
        ++generation;
    }
    if (repeated > 0) {
        CDataPerson record;
        LoadPerson(m_pConnection, repeated, record, false);
        Log(
            wxString::Format("Far-stammar: line %d ends at %s (unit %d), who is his own ancestor through his "
                             "fathers",
                             line, record.FormatName(2), repeated));
    }
}

void XmlReports::WriteTableReferences(xmlNode* person, int unitId, int current, bool lineStarts) {
    const XmlAncPerson* entry = m_personIndex.Find(unitId);
    if (!entry)
        return;
    wxString table, tables;
    for (int number : entry->m_numbers) {
        if (number == current)
            continue;
        const bool begins = number >= 1 && number <= GetLineCount() && m_lineStarts[number - 1] == unitId;
        if (table.empty() && (!lineStarts || begins))
            table = Decimal(number);
        else
            AppendNumber(tables, number);
    }
    SetAttribute(person, "table", table);
    SetAttribute(person, "tables", tables);
}

bool XmlReports::WriteFatherLine(xmlNode* tables, RepoUtil& writer, int line, JobProgress* progress) {
    const std::vector<LineStep> steps = LineSteps(line);
    if (steps.empty() || !m_pConnection)
        return true;
    // A stop is looked for at every step and every marriage written.
    StopLatch stopAsked(progress);
    const XmlAncPerson* first = m_personIndex.Find(steps.front().person);
    int generation = first ? first->m_nGeneration : 0;
    xmlNode* table = xmlNewChild(tables, nullptr, X("table"), nullptr);
    SetAttribute(table, "number", Decimal(line));
    bool namePending = true;
    for (size_t i = 0; i < steps.size() && !stopAsked(); ++i) {
        const LineStep& step = steps[i];
        const bool firstStep = i == 0;
        xmlNode* section = NewTyped(table, "section", "PARE");
        SetAttribute(section, "gen", Decimal(generation++));

        xmlNode* person = nullptr;
        if (step.person > 0) {
            CDataPerson record;
            LoadPerson(m_pConnection, step.person, record, true);
            if (namePending) {
                m_strStatusName = record.FormatName(2);
                namePending = false;
            }
            person = xmlNewChild(section, nullptr, X("person"), nullptr);
            WritePersonAttributes(person, record);
            const XmlAncPerson* entry = m_personIndex.Find(step.person);
            const bool firstLine = entry && entry->IsFirstNumber(line);
            if (!firstStep && firstLine) {
                writer.SetPersonName(record.GivenName, record.Prefix, record.Surname, record.Postfix,
                                     record.FirstDate, record.LastDate);
                writer.WritePersonName(person, false);
                writer.WriteNotices(person, step.person, true, "INDI");
                WriteOtherTables(person, step.person, line);
            } else {
                writer.SetPersonNameWithoutDates(record.GivenName, record.Prefix, record.Surname,
                                                 record.Postfix);
                writer.WritePersonName(person, true);
                writer.WriteNotices(person, step.person, firstLine, "INDI");
                WriteTableReferences(person, step.person, line, !firstStep);
            }
        }

        const XmlAncPerson* mother = m_personIndex.Find(step.mother);
        if (!mother)
            continue;
        // A failed read costs this mother's part of the step, not the line.
        try {
            xmlNode* parent = section;
            if (person) {
                parent = NewTyped(person, "relation", "SPOU");
                for (const RelationRecord& marriage :
                     RelationReads(*m_pConnection).MarriagesBetween(step.person, step.mother)) {
                    if (stopAsked())
                        return false;
                    writer.WriteMarriage(parent, marriage, marriage.UnitIdA == step.person ? "A" : "B");
                }
            }
            CDataPerson record;
            LoadPerson(m_pConnection, step.mother, record, true);
            xmlNode* motherPerson = xmlNewChild(parent, nullptr, X("person"), nullptr);
            WritePersonAttributes(motherPerson, record);
            writer.SetPersonName(record.GivenName, record.Prefix, record.Surname, record.Postfix,
                                 record.FirstDate, record.LastDate);
            writer.WritePersonName(motherPerson, false);
            writer.WriteNotices(motherPerson, step.mother, mother->IsFirstNumber(line), "INDI");
            WriteTableReferences(motherPerson, step.mother, line, true);
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
    }
    return !stopAsked.Stopped();
}

bool XmlReports::CreateFatherLineReport(const wxString& path, const CDataPerson& proband,
                                        JobProgress* progress) {
    if (!m_pConnection)
        return false;
    RepoUtil writer(*m_pConnection, m_environment);
    xmlDoc* doc = nullptr;
    xmlNode* tables = NewReportDocument("E", doc);

    // The index and every line's reads in one read transaction, ended before the output is written.
    std::optional<ReadTransaction> reading;
    TryBeginReading(*m_pConnection, reading);
    try {
        m_personIndex.LoadFatherLines(*m_pConnection);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    m_lineStarts.clear();
    if (XmlAncPerson* first = m_personIndex.Find(proband.UnitId)) {
        first->m_nGeneration = 1;
        m_lineStarts.push_back(proband.UnitId);
    }
    // Placing a line may begin further lines, which this loop reaches in turn.
    for (int line = 1; line <= GetLineCount(); ++line)
        BuildFatherLine(line);

    if (progress)
        progress->SetPosition(0);
    int written = 0;
    bool cancelled = false;
    for (int line = 1; line <= GetLineCount(); ++line) {
        const bool finished = WriteFatherLine(tables, writer, line, progress);
        if (progress) {
            if (!finished || progress->CancelRequested()) {
                cancelled = true;
                break;
            }
            progress->SetText(m_strStatusName);
            progress->SetPosition(line);
            // The bar goes round once every hundred lines.
            progress->SetPercent((written + 1) % 100);
        }
        ++written;
    }
    reading.reset();
    return FinishReport(doc, path, progress, writer, written > 0, cancelled);
}
