// The list report (kind L) and the person page: one table per unit in unit-id order, each numbered with the
// unit's id, holding the unit with its notices and, as the setting group asks, its parents, its spouses with
// the marriage events and its children, each related unit a reference to its own table.
#include <functional>
#include <optional>

#include "core/DataPerson.h"
#include "core/RepoThread.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "family/PersonLoads.h"
#include "family/ReadTransaction.h"
#include "family/ReportReads.h"
#include "family/UnitSelection.h"
#include "platform/db/Connection.h"
#include "reports/RepoRelation.h"
#include "reports/RepoUtil.h"
#include "reports/ReportNodes.h"
#include "reports/XmlReports.h"

using report_nodes::NewTyped;
using report_nodes::X;

bool XmlReports::CreateListReport(const wxString& path, int id, RepoThread* status) {
    if (!m_pConnection)
        return false;
    db::Connection& connection = *m_pConnection;
    RepoUtil writer(connection, m_environment);
    // The reads of the whole selection as one read transaction, ended before the output is written.
    std::optional<ReadTransaction> reading;
    TryBeginReading(connection, reading);
    int highest = 0;
    try {
        highest = family::ReadMaxUnitId(connection);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    // A cancel asked for before the worker got here stays asked for.
    if (status && status->CheckCancelAndSetPosition(0))
        return false;
    xmlDoc* doc = xmlNewDoc(X("1.0"));
    xmlNode* root = xmlNewNode(nullptr, X("raport"));
    xmlDocSetRootElement(doc, root);
    xmlNewProp(root, X("type"), X("L"));
    xmlNode* tables = xmlNewChild(root, nullptr, X("tables"), nullptr);

    // The units: all, a person set (with a status block), or the one unit of the person page while it exists.
    std::vector<int> units;
    try {
        if (id >= 1 && !status) {
            if (family::ReadUnitName(connection, id))
                units.push_back(id);
        } else {
            units = ReadUnitIds(connection, id >= 1 ? id : 0);
        }
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    for (int unitId : units) {
        const wxString name = WriteListEntry(tables, writer, unitId);
        if (!status)
            continue;
        const auto lock = status->Lock();
        status->OnStep(name);
        if (status->m_nStatus == WorkerStatus::kCancelRequest)
            break;
        status->m_strText = name;
        status->m_nStatus = unitId;
        // In 64 bits: unit ids run up to the top of int.
        if (highest > 0)
            status->m_nPercent = static_cast<int>(static_cast<long long>(unitId) * 100 / highest);
    }

    reading.reset();

    if (status) {
        long long position;
        {
            const auto lock = status->Lock();
            status->m_strText = pf::LoadResourceString(IDS_FORMATTING_REPORT);
            status->m_bCancelEnabled = false;
            position = status->m_nStatus;
        }
        // Nothing is written for an empty selection or a cancelled run. The worker's runner marks the block
        // finished once this returns.
        if (position <= 0) {
            xmlFreeDoc(doc);
            return false;
        }
    }
    writer.WriteSourceList(root);
    WriteOutput(doc, path, status, &writer);
    return true;
}

wxString XmlReports::WriteListEntry(xmlNode* tables, RepoUtil& writer, int unitId) {
    db::Connection& connection = *m_pConnection;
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
        SetAttribute(person, "table", wxString::Format("%d", relatedId));
        writer.SetPersonNameWithoutDates(record.GivenName, record.Prefix, record.Surname, record.Postfix);
        writer.WritePersonName(person, false);
    };
    auto writeRelatives = [&](xmlNode* table, const char* type,
                              const std::function<std::vector<int>()>& read) {
        try {
            const std::vector<int> ids = read();
            if (ids.empty())
                return;
            xmlNode* section = NewTyped(table, "section", type);
            for (int relatedId : ids)
                writeReference(NewTyped(section, "relation", type), relatedId);
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
    };

    xmlNode* table = xmlNewChild(tables, nullptr, X("table"), nullptr);
    if (setting("parents"))
        writeRelatives(table, "PARE", [&] { return family::ReadParentIds(connection, unitId); });

    xmlNode* main = NewTyped(table, "section", "MAIN");
    SetAttribute(table, "number", wxString::Format("%d", unitId));
    CDataPerson record;
    LoadPerson(&connection, unitId, record, true);
    m_strStatusName = record.FormatName(2);
    xmlNode* person = xmlNewChild(main, nullptr, X("person"), nullptr);
    WritePersonAttributes(person, record);
    writer.SetPersonNameWithoutDates(record.GivenName, record.Prefix, record.Surname, record.Postfix);
    writer.WritePersonName(person, false);
    writer.WriteNotices(person, unitId, true, "INDI");

    if (setting("spouses")) {
        // A unit not exactly "M" finds its marriages as the wife.
        const bool husband = record.Sex == "M";
        try {
            for (db::Recordset rs = family::QueryMarriages(connection, unitId, husband); !rs.IsEOF();
                 rs.MoveNext()) {
                xmlNode* relation = NewTyped(person, "relation", "SPOU");
                RepoRelation marriage;
                marriage.Load(rs);
                writer.WriteMarriage(relation, marriage, husband ? "A" : "B");
                writeReference(relation, husband ? marriage.m_nUnitB : marriage.m_nUnitA);
            }
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
    }
    if (setting("children"))
        writeRelatives(table, "CHIL", [&] { return family::ReadChildIds(connection, unitId); });
    return m_strStatusName;
}
