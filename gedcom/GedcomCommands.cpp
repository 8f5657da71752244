/*
 * Builds the two GEDCOM commands; the export carries a test for an active database document, the
 * import an empty one.
 */
#include "gedcom/GedcomCommands.h"

#include "database/ListDoc.h"
#include "gedcom/ExportGedcom.h"
#include "gedcom/ImportGedcom.h"

std::vector<FrameCommand> GedcomCommands() {
    return {{40006, [] { OnImportGedcom(); }, {}},
            {60037,
             [] {
                 // Asked for again when the command runs, so no document pointer is kept in the
                 // table.
                 if (CListDoc* doc = ActiveDatabaseDocument())
                     OnExportGedcom(*doc);
             },
             [] { return ActiveDatabaseDocument() != nullptr; }}};
}
