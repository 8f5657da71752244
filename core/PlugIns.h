#pragma once
// The parts that plug into the program from the floors above core: the imports and exports, the backup, new
// persons, the trees, the parish window, the reports, the maintenance tools and the database join. One table,
// filled once in app/main.cpp before the application object starts and read by whoever offers the part's
// command. Every entry is phrased in types of core/ (the document sides DatabaseDocument and TreeDocument of
// core/DocumentInterfaces.h, CDataPerson, the fields below, wx types), so nothing here names a class of a
// floor above. An entry left empty leaves its command disabled, or doing nothing.
//
// To plug in a part:
//   1. Add an entry below, in core's types, with a comment naming the command that uses it and what it does.
//   2. Where the command is offered, enable it while the entry is set and call the entry.
//   3. Fill the entry in app/main.cpp from a function of the part.
//   4. A test that needs the part in (or out) sets the entry inside a PlugInsScope.
// A command of the main window needs no entry of its own: the part adds it to frameCommands.
#include <functional>
#include <memory>
#include <vector>
#include <wx/string.h>

#include "core/DocumentInterfaces.h"

class CDataPerson;
class ParishWindow;
class wxView;

// A command of the main window whose handler lives in a part above core; the window binds each one.
struct FrameCommand {
    unsigned id = 0;
    std::function<void()> run;
    std::function<bool()> enabled;  // empty: always enabled
};

// What the ancestor-generation dialog (157) is given and gives back.
struct AncestorChoice {
    int generations = 4;                   // in: the last count; out: the count chosen
    int recentIndex = -1;                  // the recent person chosen, -1 when none
    DatabaseDocument* database = nullptr;  // the chosen recent person's database; null when none is chosen
    int unitId = -1;                       // the chosen recent person's unit; -1 when none is chosen
};

// The fields of "Ny person" after OK. The dates are stored date texts already; the surnames and the
// occupations are lists separated by ';'. A chosen similar person (above 0) is opened instead.
struct NewPersonFields {
    wxString givenName, surname, sex;
    wxString birthDate, birthPlace, christeningDate, christeningPlace;
    wxString deathDate, deathPlace, burialDate, burialPlace;
    wxString occupation, text;
    int chosenPersonId = 0;
};

// The fields of "Ny individ" after OK: the unit type's tag and the name in its two lines.
struct NewUnitFields {
    wxString unitTag, name, moreNames;
};

// The database join: copies persons of one database into another with their notices, relations, sources
// and groups, asking and reporting by itself.
class DatabaseJoin {
public:
    virtual ~DatabaseJoin() = default;
    // "Från en annan databas" (60068): the join dialog, for the database that receives the persons.
    virtual void RunJoinDialog(DatabaseDocument& target) = 0;
    // Persons dropped from another database's list: the persons of the source's set viewId.
    virtual void JoinPersons(DatabaseDocument& target, DatabaseDocument& source, int viewId) = 0;
};

struct PlugIns {
    // The main window's commands of the parts: imports, exports, the backup, new persons.
    std::vector<FrameCommand> frameCommands;

    // The document and view classes of the three document templates; a null entry is looked up by its class
    // name.
    DocumentClasses documentClasses;

    // The trees. A tree document is a TreeDocument, found among the open documents; the tree part adds the
    // ancestor-generation dialog (157), which lists the application's recent persons of open databases and
    // drops the others from that list: wxID_OK or wxID_CANCEL. While it is empty no tree is shown or built,
    // and the tree commands stay disabled.
    std::function<int(AncestorChoice& choice)> ancestorDialog;

    // The modeless parish window (dialog 236) for a calling tree view (or none) at a position; null when the
    // person refused the consent to Internet contact (core/ParishWindow.h).
    std::function<ParishWindow*(wxView* view, int x, int y)> parishWindow;
    // "Lägeskarta": the modal location-map dialog for a tree view (its family database); the map picture it
    // makes goes into the view's document at (x, y).
    std::function<void(wxView* view, int x, int y)> locationMap;

    // "Ny person" (40019) and "Ny individ" (60080): the dialogs fill the fields and answer whether they ended
    // with OK.
    std::function<bool(DatabaseDocument& database, NewPersonFields& fields)> newPersonDialog;
    std::function<bool(NewUnitFields& fields)> newUnitDialog;

    // The database join, for the join dialog and for persons dropped between databases' lists.
    std::shared_ptr<DatabaseJoin> databaseJoin;
    // "&Hjälpfunktioner" (60069): the maintenance sheet, opened on page firstPage (0 to 6); each page stores
    // its index in CPelloraniaApp::m_nLastAuxPage when it becomes active.
    std::function<void(DatabaseDocument& database, int firstPage)> maintenanceSheet;
    // "Rapporter" (60090): the report sheet for a proband, a copy of the context person's list row (empty
    // when the person is not listed).
    std::function<void(DatabaseDocument& database, CDataPerson& proband)> reportSheet;
    // "Personens uppgifter" (60088): the one-person report of a unit, written to `path` and shown.
    std::function<void(DatabaseDocument& database, const wxString& path, int unitId)> personPage;
};

// The program's table: filled in app/main.cpp (or by a test), read everywhere else.
PlugIns& GetPlugIns();

// Whether trees can be shown and built: the tree part is plugged in.
inline bool TreesUsable() {
    return static_cast<bool>(GetPlugIns().ancestorDialog);
}

// For tests: the table as it was is put back when the scope ends.
class PlugInsScope {
public:
    PlugInsScope() : m_saved(GetPlugIns()) {}
    ~PlugInsScope() { GetPlugIns() = std::move(m_saved); }
    PlugInsScope(const PlugInsScope&) = delete;
    PlugInsScope& operator=(const PlugInsScope&) = delete;

private:
    PlugIns m_saved;
};
