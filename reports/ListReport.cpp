// The list report (kind L) and the person page: one table per unit in unit-id order, each numbered with the
// unit's id, holding the unit with its notices and, as the setting group asks, its parents, its spouses with
// the marriage events and its children, each related unit a reference to its own table, an adoptive parent
// or an adopted child marked.
#include <cstring>
#include <functional>
#include <optional>

#include "core/DataPerson.h"
#include "core/JobProgress.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "family/ParentGraph.h"
#include "family/PersonLoads.h"
#include "family/ReadTransaction.h"
#include "family/RelationReads.h"
#include "family/UnitReads.h"
#include "family/UnitSelection.h"
#include "platform/db/Connection.h"
#include "reports/RepoUtil.h"
#include "reports/ReportNodes.h"
#include "reports/XmlReports.h"

using report_nodes::Decimal;
using report_nodes::NewTyped;
using report_nodes::X;

bool XmlReports::CreateListReport(const wxString& path, int id, JobProgress* progress) {
    return CreateList(path, id, progress, !progress && id >= 1);
}

bool XmlReports::CreatePersonPage(const wxString& path, int unitId, JobProgress* progress) {
    m_bOpenXml = true;
    return CreateList(path, unitId, progress, true);
}

bool XmlReports::CreateList(const wxString& path, int id, JobProgress* progress, bool onePerson) {
    if (!m_pConnection)
        return false;
    db::Connection& connection = *m_pConnection;
    RepoUtil writer(connection, m_environment);
    // The reads of the whole selection as one read transaction, ended before the output is written.
    std::optional<ReadTransaction> reading;
    TryBeginReading(connection, reading);
    int highest = 0;
    try {
        highest = UnitReads(connection).LargestUnitId();
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    // A stop asked for before the worker got here stays asked for.
    if (progress && progress->CancelRequested())
        return false;
    xmlDoc* doc = report_nodes::NewDocument();
    xmlNode* root = xmlNewNode(nullptr, X("raport"));
    xmlDocSetRootElement(doc, root);
    xmlNewProp(root, X("type"), X("L"));
    xmlNode* tables = xmlNewChild(root, nullptr, X("tables"), nullptr);
    if (progress)
        progress->SetPosition(0);

    // The units: all, a person set, or the one unit of the person page while it exists.
    std::vector<int> units;
    try {
        if (onePerson) {
            if (UnitReads(connection).Exists(id))
                units.push_back(id);
        } else {
            units = ReadUnitIds(connection, id >= 1 ? id : 0);
        }
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    // The person page of a unit that is gone is an empty report all the same.
    bool written = onePerson;
    bool cancelled = false;
    for (int unitId : units) {
        const std::optional<wxString> name = WriteListEntry(tables, writer, unitId, progress);
        // Each table as it is finished: the next one reuses what its texts gave back.
        report_nodes::CompactShortTexts(tables->last);
        if (!progress)
            continue;
        if (!name || progress->CancelRequested()) {
            cancelled = true;
            break;
        }
        written = true;
        progress->SetText(*name);
        progress->SetPosition(unitId);
        // In 64 bits: unit ids run up to the top of int.
        if (highest > 0 && !onePerson)
            progress->SetPercent(static_cast<int>(static_cast<long long>(unitId) * 100 / highest));
    }

    reading.reset();
    // With a job nothing is written for an empty selection or a cancelled run. The worker's runner marks the
    // block finished once this returns.
    return FinishReport(doc, path, progress, writer, written || !progress, cancelled);
}

std::optional<wxString> XmlReports::WriteListEntry(xmlNode* tables, RepoUtil& writer, int unitId,
                                                   JobProgress* progress) {
    db::Connection& connection = *m_pConnection;
    // A stop is looked for at every relative written.
    StopLatch stopAsked(progress);
    XmlSettings* settings = m_environment.settings;
    auto setting = [settings](const char* key) {
        return settings && settings->GetGroupInt("ancestor", key, 0);
    };
    // A related unit: a reference to its table, with its name.
    auto writeReference = [&](xmlNode* parent, int relatedId) {
        xmlNode* person = xmlNewChild(parent, nullptr, X("person"), nullptr);
        CDataPerson record;
        LoadPerson(&connection, relatedId, record, false);
        WritePersonAttributes(person, record);
        SetAttribute(person, "table", Decimal(relatedId));
        writer.SetPersonNameWithoutDates(record.GivenName, record.Prefix, record.Surname, record.Postfix);
        writer.WritePersonName(person, false);
    };
    // A related unit, marked where the relation is an adoption (an adoptive parent on its side).
    struct Relative {
        int unitId = 0;
        bool adoptive = false;
        family::ParentSide side = family::ParentSide::Father;
    };
    auto writeRelatives = [&](xmlNode* table, const char* type,
                              const std::function<std::vector<Relative>()>& read) {
        try {
            const std::vector<Relative> relatives = read();
            if (relatives.empty())
                return;
            xmlNode* section = NewTyped(table, "section", type);
            for (size_t k = 0; k < relatives.size() && !stopAsked(); ++k) {
                xmlNode* relation = NewTyped(section, "relation", type);
                if (relatives[k].adoptive && std::strcmp(type, "PARE") == 0)
                    MarkAdoptiveParent(relation, relatives[k].side);
                else if (relatives[k].adoptive)
                    MarkAdoptedChild(relation);
                writeReference(relation, relatives[k].unitId);
            }
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
    };

    xmlNode* table = xmlNewChild(tables, nullptr, X("table"), nullptr);
    if (setting("parents"))
        writeRelatives(table, "PARE", [&] {
            std::vector<Relative> parents;
            for (const family::ListedParent& parent : family::ReadListedParents(connection, unitId))
                parents.push_back({parent.unitId, parent.adoptive, parent.side});
            return parents;
        });

    xmlNode* main = NewTyped(table, "section", "MAIN");
    SetAttribute(table, "number", Decimal(unitId));
    CDataPerson record;
    LoadPerson(&connection, unitId, record, true);
    m_strStatusName = record.FormatName(2);
    xmlNode* person = xmlNewChild(main, nullptr, X("person"), nullptr);
    WritePersonAttributes(person, record);
    writer.SetPersonNameWithoutDates(record.GivenName, record.Prefix, record.Surname, record.Postfix);
    writer.WritePersonName(person, false);
    writer.WriteNotices(person, unitId, true, "INDI");

    if (setting("spouses")) {
        try {
            for (const RelationRecord& marriage : RelationReads(connection).MarriagesToPersons(unitId)) {
                if (stopAsked())
                    break;
                // The row says on which side the person stands, whatever the sex.
                const bool husband = marriage.UnitIdA == unitId;
                xmlNode* relation = NewTyped(person, "relation", "SPOU");
                writer.WriteMarriage(relation, marriage, husband ? "A" : "B");
                writeReference(relation, marriage.OtherThan(unitId));
            }
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
    }
    if (setting("children"))
        writeRelatives(table, "CHIL", [&] {
            std::vector<Relative> children;
            for (const RelationRecord& child : RelationReads(connection).Children(unitId))
                children.push_back({child.UnitIdA, child.IsAdoption()});
            return children;
        });
    if (stopAsked.Stopped())
        return std::nullopt;
    return m_strStatusName;
}
