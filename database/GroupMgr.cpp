#include "database/GroupMgr.h"

#include "core/PathArray.h"
#include "core/Utilities.h"
#include "database/DatabaseInfo.h"
#include "database/JoinedTransaction.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned kStrGroupInUse = 40044;

}  // namespace

db::Connection* CGroupMgr::GetConnection() const {
    return m_pListDoc ? m_pListDoc->GetConnection() : nullptr;
}

void CGroupMgr::ClearFields() {
    m_strName.clear();
    m_strDescription.clear();
    m_strCreated.clear();
}

void CGroupMgr::ShowGroup(db::Connection& connection, int groupId) {
    db::Recordset rs =
        connection.Query("select name, description, createdate from groups where groupid = ?", {groupId});
    if (rs.IsEOF())
        return;
    m_strDescription = VariantToString(rs[1]);
    m_strGroupName = VariantToString(rs[0]);
    m_strName = m_strGroupName;
    m_strCreated = FormatStoredDateTime(VariantToString(rs[2]));
}

void CGroupMgr::FillList() {
    RefillList(true);
}

void CGroupMgr::RefillList(bool takeLastChosen) {
    ClearFields();
    m_rows.Clear();
    m_nSelection = -1;
    db::Connection* connection = GetConnection();
    m_rows.SetCollation(connection);
    if (!connection)
        return;
    const int lastChosen = takeLastChosen ? m_pListDoc->m_nLastGroupId : 0;
    try {
        for (db::Recordset rs = connection->Query(
                 "select groupid, name from groups order by name collate pelloran, groupid");
             !rs.IsEOF(); rs.MoveNext()) {
            const int id = VariantToInt(rs[0]);
            m_rows.Append(VariantToString(rs[1]), id);
            if (id == lastChosen)
                m_nGroupId = id;
        }
        m_nSelection = m_rows.FindId(m_nGroupId);
        if (m_nSelection >= 0)
            ShowGroup(*connection, m_nGroupId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

void CGroupMgr::OnSelChange(int row) {
    db::Connection* connection = GetConnection();
    if (!connection || row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return;
    m_nSelection = row;
    m_nGroupId = m_rows.IdAt(row);
    try {
        ShowGroup(*connection, m_nGroupId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

bool CGroupMgr::RefuseTooLong() const {
    const int limit = static_cast<int>(m_strName.length()) > kMaxName                 ? kMaxName
                      : static_cast<int>(m_strDescription.length()) > kMaxDescription ? kMaxDescription
                                                                                      : 0;
    if (limit == 0)
        return false;
    ui::Message(CDatabaseInfo::TooLongMessage(limit), ui::Buttons::Ok, ui::Icon::Warning);
    return true;
}

void CGroupMgr::OnAdd() {
    db::Connection* connection = GetConnection();
    if (!connection || RefuseTooLong())
        return;
    try {
        CPathArray columns;
        columns.AddStringLimited("name", m_strName, 0);
        columns.AddStringLimited("description", m_strDescription, 0);
        m_nGroupId = static_cast<int>(columns.AddNew(*connection, "groups"));
        m_strGroupName = m_strName;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    RefillList(false);
}

void CGroupMgr::OnChange() {
    db::Connection* connection = GetConnection();
    if (!connection || m_nGroupId == 0 || RefuseTooLong())
        return;
    try {
        CPathArray columns;
        columns.AddStringLimited("name", m_strName, 0);
        columns.AddStringLimited("description", m_strDescription, 0);
        if (columns.Update(*connection, "groups", "groupid", m_nGroupId) > 0)
            m_strGroupName = m_strName;
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    RefillList(false);
}

void CGroupMgr::OnDelete() {
    db::Connection* connection = GetConnection();
    if (!connection || m_nGroupId == 0)
        return;
    try {
        const int users = VariantToInt(
            connection->QueryValue("select count(*) from units where groupid = ?", {m_nGroupId}));
        if (users == 0 ||
            ui::Message(wxString::Format(LoadResourceString(kStrGroupInUse), m_strGroupName, users),
                        ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
            // The units keep no group id that names nothing: the clearing and the delete go together.
            JoinedTransaction transaction(*connection);
            if (users > 0)
                connection->Execute("update units set groupid = null where groupid = ?", {m_nGroupId});
            connection->Execute("delete from groups where groupid = ?", {m_nGroupId});
            transaction.Commit();
            m_nGroupId = 0;
            ClearFields();
        }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    RefillList(false);
}

void CGroupMgr::OnOK() {
    if (m_nGroupId > 0 && m_pListDoc)
        m_pListDoc->m_nLastGroupId = m_nGroupId;
}

void CGroupMgr::OnCancel() {
    OnOK();
}
