// The fixture files read with other than the default settings import into the database, log and messages
// recorded in tests/fixtures/gedcom/golden (GedcomGolden.h). The files read with the defaults are compared
// by the bulk outputs' test, from the import it makes of every fixture file anyway: one import of a file
// with the same settings serves both.
#include <gtest/gtest.h>

#include <wx/filefn.h>

#include "core/TemplateDatabase.h"
#include "gedcom/GedcomImporter.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"
#include "tests/gedcom/GedcomGolden.h"

namespace {

TEST(GedcomImportGolden, FixturesReadWithOtherSettingsGiveTheRecordedDatabaseLogAndMessages) {
    testing_support::TempHome home;
    for (const gedcom_golden::Fixture& fixture : gedcom_golden::Fixtures()) {
        SCOPED_TRACE(fixture.name);
        const wxString gedcom =
            testing_support::FixturePath("gedcom/" + wxString::FromUTF8(fixture.name) + ".ged");
        if (fixture.DefaultSettings()) {
            // The bulk outputs' test reads every file it finds there.
            EXPECT_TRUE(wxFileExists(gedcom));
            continue;
        }
        ui::ScriptedUserInterfaceScope uiScope;
        const wxString stem = wxString::Format("g%d", fixture.number);
        const wxString dbPath = home.File(stem + ".plb"), logPath = home.File(stem + ".log");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), dbPath));
        db::Connection conn;
        conn.Open(dbPath);
        GedcomImporter importer(
            conn, testing_support::FixturePath("gedcom/" + wxString::FromUTF8(fixture.name) + ".ged"),
            logPath);
        importer.m_bAllMarriages = fixture.allMarriages;
        importer.m_bNoGedcomId = fixture.noGedcomId;
        ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        gedcom_golden::ExpectRecorded(fixture, conn, logPath, uiScope->Messages(), home.Path());
    }
}

}  // namespace
