#pragma once
// "Personens uppgifter" (60088): the person page. One unit's list report (the unit with its notices and, as
// the active setting group asks, its parents, spouses and children) written to persona.html in the user's
// data folder through the chosen stylesheet and opened in the browser; without a stylesheet persona.xml is
// opened. It is made on the report worker behind the progress dialog "En rapport görs", where Avbryt
// stops it; the run's messages (file errors, a cancel) are shown in a note window afterwards.
#include <wx/string.h>

class DatabaseDocument;

void ShowPersonPage(DatabaseDocument& database, const wxString& path, int unitId);
