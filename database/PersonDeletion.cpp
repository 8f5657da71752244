/*
 * Deletes the selected persons one after the other in a transaction that can stay open across
 * several of them until Settle commits it. Run walks the selection, checks m_isEditorOpen and
 * FindLending for each person, asks unless the switch is set, and hands the unit to DeleteUnit. A
 * deleted person waits in m_uncommitted and moves to m_deleted only once the commit has succeeded;
 * the window and the document are updated from m_deleted. Errors are kept in m_error where they
 * occur, and Run calls Settle before it shows anything.
 */
#include "database/PersonDeletion.h"

#include "core/ListPerson.h"
#include "core/OpenDocuments.h"
#include "core/ProgramChoices.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "family/RelationReads.h"
#include "family/UnitReads.h"
#include "family/UnitWrites.h"
#include "platform/db/Connection.h"
#include "platform/ui/Question.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned kStrEditorOpen = 32904, kStrLent = 32905, kStrAskDelete = 32906;

wxString MessageFor(unsigned id, const CListPerson& row) {
    return wxString::Format(LoadResourceString(id), row.FormatName(2));
}

}  // namespace

PersonDeletion::PersonDeletion(CListDoc& doc, PersonListSelection& selection)
    : m_doc(doc), m_selection(selection) {
    m_bDeleteWithoutAsking = ProgramChoices::Current().deleteWithoutAsking;
    // The function keeps a reference to the document, which must therefore outlive this object, as
    // it must for m_doc.
    m_isEditorOpen = [&doc](int unitId) {
        for (wxDocument* editor : doc.GetPersonEditors())
            if (dynamic_cast<PersonEditorDocument*>(editor)->GetEditorUnitId() == unitId)
                return true;
        return false;
    };
}

PersonDeletion::~PersonDeletion() {
    db::Connection* connection = m_doc.GetConnection();
    // A transaction still open here holds deletions that Settle never committed, for instance when
    // an exception left Run early.
    if (connection && connection->InTransaction()) {
        try {
            connection->Rollback();
        } catch (const db::DbError&) {
            // A destructor must not throw; SQLite rolls back itself when the connection closes.
        }
    }
}

int PersonDeletion::FindLending(int unitId) {
    db::Connection* connection = m_doc.GetConnection();
    if (!connection)
        return 1;
    try {
        const std::optional<int> lent = UnitReads(*connection).CheckoutId(unitId);
        // No value means there is no unit row, while 0 means the unit is not lent. Run tests only
        // for nonzero, so a missing unit is passed over just as a lent one is.
        if (!lent)
            return -1;
        if (*lent)
            return *lent;
        if (const int relative = RelationReads(*connection).LentRelative(unitId))
            return relative;
        return 0;
    } catch (const db::DbError& e) {
        // Not knowing is no permission: a person whose lending cannot be read stays.
        m_error = e;
        return 1;
    }
}

bool PersonDeletion::DeleteUnit(int unitId) {
    db::Connection& connection = *m_doc.GetConnection();
    try {
        // The first deletion after a commit opens the transaction; the following ones join it
        // until Settle ends it.
        if (!connection.InTransaction())
            connection.Begin();
        UnitWrites(connection).Delete(unitId);
        return true;
    } catch (const db::DbError& e) {
        m_error = e;
        return false;
    }
}

bool PersonDeletion::Settle() {
    db::Connection* connection = m_doc.GetConnection();
    if (!connection)
        return false;
    if (!connection->InTransaction()) {
        // The engine rolled back what was not committed yet: those persons are still there.
        const bool lost = !m_uncommitted.empty();
        m_uncommitted.clear();
        // With nothing pending, as before the first question, this counts as success and Run goes
        // on.
        return !lost;
    }
    try {
        connection->Commit();
    } catch (const db::DbError& e) {
        m_error = e;
        try {
            connection->Rollback();
        } catch (const db::DbError&) {
            // The failed commit may have ended the transaction already.
        }
        // These persons were not deleted after all, so they must not reach m_deleted, and their
        // items stay selected.
        m_uncommitted.clear();
        return false;
    }
    // Deselecting waits for the commit, because the selection has to keep showing what is still in
    // the database.
    for (const Deleted& deleted : m_uncommitted) {
        m_selection.Deselect(deleted.item);
        m_deleted.push_back(deleted);
    }
    m_uncommitted.clear();
    return true;
}

void PersonDeletion::ShowError() {
    if (m_error)
        ShowComError(*m_error, wxString(), wxString());
    // Cleared so that a later call does not show the same error again.
    m_error.reset();
}

int PersonDeletion::Run() {
    if (!m_doc.GetConnection())
        return 0;
    HandOverToPersonEditor(&m_doc);
    // Items before the one at hand are deselected, or deleted and soon deselected, so the next selected one
    // is always after it.
    for (long item = m_selection.NextSelected(-1); item != -1; item = m_selection.NextSelected(item)) {
        CListPerson* row = m_selection.RowAt(item);
        if (!row) {
            m_selection.Deselect(item);
            continue;
        }
        const int unitId = row->UnitId;
        if (m_isEditorOpen && m_isEditorOpen(unitId)) {
            // Earlier deletions are committed before the warning waits for an answer. If that
            // fails the warning is left out, and the error is shown after the loop instead.
            if (Settle())
                ui::Message(MessageFor(kStrEditorOpen, *row), ui::Buttons::Ok, ui::Icon::Warning);
            break;
        }
        const bool lent = FindLending(unitId) != 0;
        // Something is about to be shown, so pending deletions are stored first. With questions,
        // confirming A and moving on to B commits A before B's question appears. Without
        // questions, three persons who are not lent skip this block and share the one commit after
        // the loop.
        if (lent || !m_bDeleteWithoutAsking) {
            if (!Settle())
                break;
            // FindLending may have answered "lent" because its read failed; that error comes
            // before the lent message.
            ShowError();
        }
        if (lent) {
            ui::Message(MessageFor(kStrLent, *row), ui::Buttons::Ok, ui::Icon::Warning);
            m_selection.Deselect(item);
            continue;
        }
        if (!m_bDeleteWithoutAsking) {
            const ui::Answer answer = ui::AskNoByDefault(MessageFor(kStrAskDelete, *row), ui::Icon::Question,
                                                         wxString(), ui::Buttons::YesNoCancel);
            // Persons confirmed earlier stay deleted, since they were committed before this
            // question was put.
            if (answer == ui::Answer::Cancel)
                break;
            if (answer == ui::Answer::No) {
                m_selection.Deselect(item);
                continue;
            }
        }
        // A person whose deletion failed stays whole in the database and selected in the list.
        if (!DeleteUnit(unitId))
            break;
        m_uncommitted.push_back({item, unitId});
    }
    // Each break above ends up here. After a failed DeleteUnit this still commits the persons
    // deleted before it, provided the transaction is still open, and then the kept error is shown.
    Settle();
    ShowError();

    std::vector<long> items;
    std::vector<int> unitIds;
    for (const Deleted& deleted : m_deleted) {
        items.push_back(deleted.item);
        unitIds.push_back(deleted.unitId);
    }
    if (!items.empty()) {
        // The loop only moves forward, so the items are ascending, as RemoveItems requires. It
        // must run before RemovePersons because the rows have to be alive during the call.
        m_selection.RemoveItems(items);
        m_doc.RemovePersons(unitIds);
    }
    return static_cast<int>(m_deleted.size());
}
