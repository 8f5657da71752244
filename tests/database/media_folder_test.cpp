// The picture folder of a database: made beside the database and its name stored when there is none, the
// stored one kept while its folder exists or notices name pictures, never a folder outside the database's.
#include <gtest/gtest.h>

#include <wx/filefn.h>

#include "core/TemplateDatabase.h"
#include "database/MediaFolder.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(MediaFolder, MadeKeptOrReplaced) {
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const struct {
        const char* stored;   // mediapath before, "" for none
        bool folderExists;    // the stored name's folder is there
        bool noticeNamesOne;  // a notice names a picture
        const char* result;   // the folder's name after
    } cases[] = {
        {"", false, false, "O'Brien_files"},
        {"bilder", true, false, "bilder"},
        {"bilder", false, true, "bilder"},
        {"bilder", false, false, "O'Brien_files"},
        {"../utanför", false, true, "O'Brien_files"},
        {"/tmp", true, true, "O'Brien_files"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const wxString folder = home.File(wxString::Format("d%d", ++n));
        ASSERT_TRUE(wxMkdir(folder));
        const wxString path = folder + "/O'Brien.plb";
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection conn;
        conn.Open(path);
        if (*c.stored)
            conn.Execute("UPDATE VemoVariables SET mediapath = ?", {wxString::FromUTF8(c.stored)});
        if (c.folderExists && wxString(c.stored) == "bilder") {
            ASSERT_TRUE(wxMkdir(folder + "/bilder"));
        }
        if (c.noticeNamesOne)
            conn.Execute("INSERT INTO Notices (UnitId, Tag, MediaFilename) VALUES (1, 'PHOT', 'a.jpg')");
        const wxString expected = folder + "/" + wxString::FromUTF8(c.result);
        EXPECT_EQ(GetMediaFolderOf(conn, path), expected);
        EXPECT_EQ(conn.QueryValue("SELECT mediapath FROM VemoVariables").AsString(),
                  wxString::FromUTF8(c.result));
        if (wxString(c.result) != "bilder") {
            EXPECT_TRUE(wxDirExists(expected));
        }
    }
    EXPECT_TRUE(script->Messages().empty());
}

}  // namespace
