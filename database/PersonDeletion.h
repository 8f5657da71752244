#pragma once
// "Avlägsna valda personer" (60071): the persons selected in a database's person list are deleted with their
// notices and relations, one after the other, each after a question (or none, by the settings switch). A
// person whose editor is open ends the command; a person who, or whose relative, is lent to another
// database is passed over.
//
// Each person's deletion is atomic: the relations with the stale mark of the family tables, the notices and
// the unit, under a savepoint of its own (UnitWrites::Delete). What has been deleted is committed before
// anything is shown to the person and at the end, so each question stands on a stored state, while a run
// without questions pays for one commit instead of one per person.
//
// The selection is the list window's, reached through PersonListSelection, so that the command runs in a
// test without a display. Items keep their indexes while the command runs: the rows deleted leave the list
// and the document's arrays once, at its end, in one pass each.
#include <functional>
#include <optional>
#include <vector>

#include "platform/db/DbError.h"

class CListDoc;
class CListPerson;

class PersonListSelection {
public:
    virtual ~PersonListSelection() = default;
    // The first selected item after `item` (-1: from the start); -1 when there is none.
    virtual long NextSelected(long item) const = 0;
    // The row an item shows; null for none.
    virtual CListPerson* RowAt(long item) const = 0;
    virtual void Deselect(long item) = 0;
    // The command is over: these items (ascending) leave the list, and the items after them move up with
    // their selection. The rows are still alive during the call.
    virtual void RemoveItems(const std::vector<long>& items) = 0;
};

class PersonDeletion {
public:
    // The document's connection, editors and rows; the switch from the application when there is one.
    PersonDeletion(CListDoc& doc, PersonListSelection& selection);
    ~PersonDeletion();

    bool m_bDeleteWithoutAsking = false;
    // Whether an editor of the unit is open; by default the document's person editors are asked.
    std::function<bool(int unitId)> m_isEditorOpen;

    // The command. The number of persons deleted.
    int Run();

    // What keeps a unit from being deleted: 0 nothing, -1 no unit row, else the CheckOutId of the unit or of
    // a unit it is related to. A database error counts as lent (1) and is kept for the caller to show.
    int FindLending(int unitId);

private:
    struct Deleted {
        long item;
        int unitId;
    };
    // Deletes the unit with its relations and notices; false, with the error kept and nothing of the unit
    // deleted, when a statement fails.
    bool DeleteUnit(int unitId);
    // Commits what was deleted since the last commit; those items leave the selection. False, with the error
    // kept and those persons back in the database and still selected, when the commit fails.
    bool Settle();
    void ShowError();

    CListDoc& m_doc;
    PersonListSelection& m_selection;
    std::optional<db::DbError> m_error;
    std::vector<Deleted> m_uncommitted, m_deleted;
};
