/*
 * Carries out the group dialog's operations on the database and keeps the state that the dialog
 * shows. Adding, changing and deleting each end by rereading the whole list through RefillList,
 * which selects the row of m_nGroupId again. That id is the thread between the methods: 0 means no
 * group, and changing or deleting then does nothing. Database errors are shown where they are
 * caught and not passed on.
 */
#include "database/GroupMgr.h"

#include "core/Utilities.h"
#include "database/DatabaseInfo.h"
#include "database/ListDoc.h"
#include "family/UnitGroups.h"
#include "platform/db/Connection.h"
#include "platform/ui/Question.h"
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

// Copies a stored group into the fields. If the group no longer exists, the fields stay as they
// were. m_strGroupName keeps the stored name apart from m_strName, which the dialog overwrites
// with typed text.
void CGroupMgr::ShowGroup(db::Connection& connection, int groupId) {
    const std::optional<GroupRecord> group = UnitGroups(connection).Group(groupId);
    if (!group)
        return;
    m_strDescription = group->Description;
    m_strGroupName = group->Name;
    m_strName = m_strGroupName;
    m_strCreated = FormatStoredDateTime(group->CreateDate);
}

void CGroupMgr::FillList() {
    RefillList(true);
}

// Starts from an empty state, so without a connection the list and fields are blank. With
// takeLastChosen, the group chosen last replaces m_nGroupId, but only if it is met among the
// groups read: with 4 chosen last and 2 as the person's group, 4 is selected if it exists,
// otherwise 2.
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
        for (const GroupRecord& group : UnitGroups(*connection).All()) {
            m_rows.Append(group.Name, group.GroupId);
            if (group.GroupId == lastChosen)
                m_nGroupId = group.GroupId;
        }
        // Looked up after the loop, because m_nGroupId may change while the groups are read. An id
        // that is not found gives no selection and leaves the fields empty.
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
    // The name is tested first, so if both are too long the message gives the name's limit, 50. A
    // limit of 0 means that both fit.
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
        // The new id becomes the current one, so the refill below selects the added group. If
        // adding fails, the earlier group stays current.
        m_nGroupId = UnitGroups(*connection).Add(m_strName, m_strDescription);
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
        // The name is taken over only when a row was really changed; the group may be gone from
        // the database.
        if (UnitGroups(*connection).Update(m_nGroupId, m_strName, m_strDescription) > 0)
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
        UnitGroups groups(*connection);
        const int users = groups.Members(m_nGroupId);
        // A group without members is deleted without a question. Otherwise the question names the
        // stored group name, not what has been typed, and any answer but Yes keeps the group.
        if (users == 0 ||
            ui::AskNoByDefault(wxString::Format(LoadResourceString(kStrGroupInUse), m_strGroupName, users),
                               ui::Icon::Question) == ui::Answer::Yes) {
            groups.Remove(m_nGroupId);
            // Forgotten before the refill, which then selects nothing.
            m_nGroupId = 0;
            ClearFields();
        }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    RefillList(false);
}

void CGroupMgr::OnOK() {
    // With no group chosen, the earlier remembered id is kept. It may belong to a deleted group,
    // which RefillList tolerates by looking for it among the existing ones.
    if (m_nGroupId > 0 && m_pListDoc)
        m_pListDoc->m_nLastGroupId = m_nGroupId;
}

void CGroupMgr::OnCancel() {
    OnOK();
}
