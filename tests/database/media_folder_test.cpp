// The picture folder of a database: made beside the database and its name stored when there is none, the
// stored one kept while its folder exists or notices name pictures, never a folder outside the database's.
#include <gtest/gtest.h>

#include <unistd.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/TemplateDatabase.h"
#include "database/MediaFolder.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(MediaFolder, MadeKeptOrRefused) {
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    ASSERT_TRUE(wxMkdir(home.File("utanför")));
    const struct {
        const char* file;     // the database, inside the case's folder
        const char* stored;   // mediapath before
        const char* made;     // a folder (or "link" to the outside) that exists before
        bool noticeNamesOne;  // a notice names a picture
        const char* result;   // the folder returned, relative to the case's folder; "" for none
        const char* after;    // mediapath after
    } cases[] = {
        {"Släkt.plb", "", "", false, "Släkt_files", "Släkt_files"},
        {"O'Brien.plb", "", "", false, "O'Brien_files", "O'Brien_files"},
        {"a.b/släkt", "", "a.b", false, "a.b/släkt_files", "släkt_files"},
        {"Släkt.plb", "bilder", "bilder", false, "bilder", "bilder"},
        {"Släkt.plb", "bilder", "", true, "bilder", "bilder"},
        {"Släkt.plb", "bilder", "", false, "Släkt_files", "Släkt_files"},
        {"Släkt.plb", "bilder\\2020", "bilder/2020", false, "bilder/2020", "bilder\\2020"},
        {"Släkt.plb", "../x", "", true, "", "../x"},
        {"Släkt.plb", "/tmp", "", true, "", "/tmp"},
        {"Släkt.plb", "länk", "link", true, "", "länk"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::FromUTF8(c.file) + " " + wxString::FromUTF8(c.stored));
        const wxString folder = home.File(wxString::Format("d%d", ++n));
        ASSERT_TRUE(wxMkdir(folder));
        const wxString made = wxString::FromUTF8(c.made);
        if (made == "link") {
            ASSERT_EQ(::symlink(home.File("utanför").utf8_str(), (folder + "/länk").utf8_str()), 0);
        } else if (!made.empty()) {
            ASSERT_TRUE(wxFileName::Mkdir(folder + "/" + made, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        }
        const wxString path = folder + "/" + wxString::FromUTF8(c.file);
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection conn;
        conn.Open(path);
        conn.Execute("UPDATE VemoVariables SET mediapath = ?", {wxString::FromUTF8(c.stored)});
        if (c.noticeNamesOne)
            conn.Execute("INSERT INTO Notices (UnitId, Tag, MediaFilename) VALUES (1, 'PHOT', 'a.jpg')");
        const wxString result = wxString::FromUTF8(c.result);
        const wxString expected = result.empty() ? wxString() : folder + "/" + result;
        EXPECT_EQ(GetMediaFolderOf(conn, path), expected);
        EXPECT_EQ(conn.QueryValue("SELECT mediapath FROM VemoVariables").AsString(),
                  wxString::FromUTF8(c.after));
        if (wxString(c.after).EndsWith("_files")) {
            EXPECT_TRUE(wxDirExists(expected));
        }
    }
    // Nothing was made for the names refused, nor for the folder kept while notices name pictures.
    EXPECT_FALSE(wxDirExists(home.File("d5/bilder")));
    EXPECT_FALSE(wxDirExists(home.File("d8/Släkt_files")));
    EXPECT_FALSE(wxDirExists(home.File("x")));
    EXPECT_TRUE(script->Messages().empty());
}

TEST(MediaFolder, PathsResolveInsideTheirFolderOnly) {
    testing_support::TempHome home;
    const wxString pictures = home.File("bilder");
    ASSERT_TRUE(wxMkdir(pictures));
    ASSERT_TRUE(wxMkdir(home.File("annat")));
    for (const char* file : {"bilder/a.jpg", "annat/b.jpg"})
        ASSERT_TRUE(wxFile().Create(home.File(file)));
    ASSERT_EQ(::symlink(home.File("annat/b.jpg").utf8_str(), home.File("bilder/länk.jpg").utf8_str()), 0);
    EXPECT_TRUE(ResolvesInside(pictures + "/a.jpg", pictures));
    EXPECT_TRUE(ResolvesInside(pictures + "/./a.jpg", pictures + "/"));
    EXPECT_FALSE(ResolvesInside(pictures + "/../annat/b.jpg", pictures));
    EXPECT_FALSE(ResolvesInside(pictures + "/länk.jpg", pictures));
    EXPECT_FALSE(ResolvesInside(pictures + "/saknas.jpg", pictures));
    EXPECT_FALSE(ResolvesInside(pictures, pictures));
}

}  // namespace
