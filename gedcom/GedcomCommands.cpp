#include "gedcom/GedcomCommands.h"

#include "core/FrameCommands.h"
#include "database/ListDoc.h"
#include "gedcom/ExportGedcom.h"
#include "gedcom/ImportGedcom.h"

void RegisterGedcomCommands() {
    frame_commands::Register(40006, [] { OnImportGedcom(); });
    frame_commands::Register(
        60037,
        [] {
            if (CListDoc* doc = ActiveDatabaseDocument())
                OnExportGedcom(*doc);
        },
        [] { return ActiveDatabaseDocument() != nullptr; });
}
