/*
 * Asks for a new person or a new unit through the dialogs, and supplies the main window's two
 * commands that start this on the active document. The Ask functions write to the caller's fields
 * only after wxID_OK, so a cancelled dialog leaves them unchanged.
 */
#include "person/NewPersonCommands.h"

#include "core/ProgramChoices.h"
#include "core/TypeTable.h"
#include "database/ListDoc.h"
#include "database/NewUnits.h"
#include "person/ListManagerDialog.h"
#include "person/NewPersonDialog.h"
#include "person/NewUnitDialog.h"

bool AskNewPerson(DatabaseDocument& database, NewPersonFields& fields) {
    CNewPerson person(database.AsListDoc(), ProgramChoices::Current().dateFormat);
    // Set before Run, since a memory list can be opened while the dialog is up.
    person.m_listStore = CListManagerDialog::ApplicationStore();
    if (CNewPersonDialog::Run(person) != wxID_OK)
        return false;
    fields = person.GetFields();
    return true;
}

bool AskNewUnit(NewUnitFields& fields) {
    // ZNewUnit keeps a reference to these lines, so they must outlive it.
    ZNewUnit unit(GetTypeDefinitionLines());
    if (ZNewUnitDialog::Run(unit) != wxID_OK)
        return false;
    fields.unitTag = unit.m_strUnitTag;
    fields.name = unit.m_strName;
    fields.moreNames = unit.m_strMoreNames;
    return true;
}

std::vector<FrameCommand> NewPersonCommands() {
    const auto enabled = [] { return ActiveDatabaseDocument() != nullptr; };
    return {{40019,
             [] {
                 // The document is looked up again when the command runs.
                 if (CListDoc* doc = ActiveDatabaseDocument())
                     doc->OnNewPerson();
             },
             enabled},
            {60080,
             [] {
                 if (CListDoc* doc = ActiveDatabaseDocument())
                     doc->OnNewUnit();
             },
             enabled}};
}
