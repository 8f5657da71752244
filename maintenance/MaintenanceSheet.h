#pragma once
// "Databasens hjälpfunktioner" (command 60069 of a database window): the sheet of maintenance pages of one
// database. Each page has a fixed index (0 "Id" ... 6 "Byt bildfil"); the sheet shows the pages built, in
// the order of their indexes, and opens on the page whose index it is given, else on its first page.
class CListDoc;

// Builds the sheet for the database and shows it modally.
void OnMaintenanceSheet(CListDoc& database, int firstPage);
// Registers the sheet as the database window's command 60069.
void RegisterMaintenanceSheet();
