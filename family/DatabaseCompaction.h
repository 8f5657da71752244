#pragma once
// Compaction of a family database file ("Komprimera databasen"): a compacted copy of a closed database, with
// every unit's first and last dates recomputed in the copy. The file to compact is opened and checked as
// Öppna opens it: a file that Öppna refuses (one that carries code of its own, a damaged one) is refused
// here too, before anything of it runs.
#include <wx/string.h>

// The locale identifier of compaction for a report language: Swedish order for "FI" and "SE".
wxString CompactionLocale(const wxString& reportLanguage);

// Copies `source` into `target` in compacted form (the same path compacts in place), then recomputes the
// first and last dates of every unit in the copy. The command passes the locale of the report language; an
// empty one is that of "SE", the program's default. Nothing is replaced until the compacted copy is complete
// and its dates are recomputed: any failure leaves the source and any old target as they were, removes the
// temporary file and shows why. A database open in the program is refused.
bool CompactDatabase(const wxString& source, const wxString& target, const wxString& locale = {});
