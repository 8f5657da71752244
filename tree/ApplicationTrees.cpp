/*
 * Passes an AncestorChoice through a modal dialog and back, so that callers need not know the
 * dialog class.
 */
#include "tree/ApplicationTrees.h"

#include "core/PlugIns.h"
#include "database/ListDoc.h"
#include "platform/ui/UserInterface.h"
#include "tree/GrowDialogs.h"

int RunAncestorDialog(AncestorChoice& choice) {
    CAncGeneration dialog;
    dialog.m_nGenerations = choice.generations;
    const int result = ui::Get().RunModal(dialog, "157");
    choice.generations = dialog.m_nGenerations;
    // Written whatever the dialog's result, a cancel included.
    choice.recentIndex = dialog.m_nSelection;
    choice.database = dialog.m_pDatabaseDoc;
    choice.unitId = dialog.m_nUnitId;
    return result;
}
