// What the maintenance pages decide without their windows: the "Vy" choice, the two tag lists of "Ordna
// notiser" and the saved order, and the folders of "Byt bildfil" with the name it stores.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "core/XmlSettings.h"
#include "maintenance/AuxMediadir.h"
#include "maintenance/AuxOrderNotices.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

namespace fs = std::filesystem;

// Gives only the texts, so two views of the same name look alike here and have to be told apart by
// viewId.
std::vector<wxString> Texts(const ViewChoice& choice) {
    std::vector<wxString> texts;
    for (const ViewListEntry& entry : choice.Entries())
        texts.push_back(entry.description);
    return texts;
}

TEST(ViewChoice, OffersTheViewsInTheCollationAndKeepsTheChosenOne) {
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    db::Connection c;
    c.Open(maintenance_test::MakeFamilyFile(home, "Släkt.plb"));
    // The language decides the order expected below: in Swedish "Ä" is a letter of its own after
    // "Z".
    c.SetCollationLanguage("SE");
    ViewChoice choice;
    // Refill returns the index of the entry to show. Index 0 is the empty entry, which stands for
    // view 0, the whole database, and is there even when no views exist.
    EXPECT_EQ(choice.Refill(&c), 0);
    EXPECT_EQ(Texts(choice), (std::vector<wxString>{""}));

    c.Execute(wxString::FromUTF8(
        "INSERT INTO Views (ViewId, Description) VALUES (1, 'b'), (2, 'A'), (3, 'Ä'), (4, 'Z'), (5, 'X'), "
        "(6, 'X')"));
    EXPECT_EQ(choice.Refill(&c), 0);
    EXPECT_EQ(Texts(choice), (std::vector<wxString>{"", "A", "b", "X", "X", "Z", wxString::FromUTF8("Ä")}));
    // Two views named "X" are legal. They are expected in the order of their ids, so the index of
    // each can be relied on below.
    EXPECT_EQ(choice.Entries()[3].viewId, 5);
    EXPECT_EQ(choice.Entries()[4].viewId, 6);

    // View 5 chosen; a drop-down closed without a choice reads the views again and shows it still.
    choice.Choose(3);
    // Choose takes an index in the list, not a view id: entry 3 is the first "X", which is view 5.
    EXPECT_EQ(choice.m_nViewId, 5);
    EXPECT_EQ(choice.Refill(&c), 3);
    EXPECT_EQ(choice.m_nViewId, 5);
    // Deleted meanwhile: the empty entry shows and the tool works on the whole database.
    c.Execute("DELETE FROM Views WHERE ViewId = 5");
    // The choice is kept by id and not by name. View 6 is also called "X" and now stands at index
    // 3, but it must not silently take the place of the deleted view.
    EXPECT_EQ(choice.Refill(&c), 0);
    EXPECT_EQ(choice.m_nViewId, 0);
    choice.Choose(3);  // now view 6
    EXPECT_EQ(choice.m_nViewId, 6);
    choice.Choose(0);
    EXPECT_EQ(choice.m_nViewId, 0);

    // Views that cannot be read: the error is shown and only the empty entry is offered.
    choice.Choose(3);
    // A view is chosen just before this, so the failing read has a real choice to drop. Keeping it
    // would leave the tool limited to a view that the list no longer shows.
    c.Execute("ALTER TABLE Views RENAME TO ViewsGone");
    script->ExpectMessage(ui::Answer::Ok, "no such table: Views");
    EXPECT_EQ(choice.Refill(&c), 0);
    EXPECT_EQ(choice.m_nViewId, 0);
    EXPECT_EQ(Texts(choice), (std::vector<wxString>{""}));
    testing_support::ExpectScriptFinished(script.Script());
}

wxArrayString Lines(std::initializer_list<const char*> lines) {
    wxArrayString array;
    for (const char* line : lines)
        array.Add(wxString::FromUTF8(line));
    return array;
}

// The two lists hold indexes into m_tags, not tags, so they must be looked up before they can be
// compared.
std::vector<wxString> Tags(const NoticeOrderLists& lists, const std::vector<int>& entries) {
    std::vector<wxString> tags;
    for (int entry : entries)
        tags.push_back(lists.m_tags[entry]);
    return tags;
}

TEST(NoticeOrderLists, OffersPersonNoticesAndKeepsTheChosenOrder) {
    testing_support::TempHome home;
    XmlSettings settings;
    NoticeOrderLists lists;
    const wxArrayString types = Lines({
        "Notices\tBIRT\tINDI\t\tFödd\tSyntynyt",
        "notices\tDEAT\tindi\t\tDöd\tKuollut",
        "Notices\tMARB\tFAM\t\tLysning\tKuulutus",
        "Relations\tCHIL\tINDI\t\tBarn\tLapsi",
        "Units\tINDI\t\t\tPerson\tHenkilö",
        "NOTICES\tOCCU\tINDI\t\tYrke\tAmmatti",
    });
    // Offered are lines of the table Notices with the kind INDI, both compared without case, which
    // leaves BIRT, DEAT and OCCU. The saved tags are compared exactly: "occu" does not match OCCU,
    // so only BIRT counts as chosen.
    lists.Load(types, Lines({"BIRT", "XYZ", "occu"}));
    EXPECT_EQ(Tags(lists, lists.m_all), (std::vector<wxString>{"DEAT", "OCCU"}));
    EXPECT_EQ(Tags(lists, lists.m_chosen), (std::vector<wxString>{"BIRT"}));
    EXPECT_EQ(lists.m_texts[lists.m_all[0]], wxString::FromUTF8("Död"));

    // Moves entry 1, OCCU, to the chosen list. Only DEAT is then left, so the same index is out of
    // range and the second call returns false without changing anything.
    EXPECT_TRUE(lists.Add(1));
    EXPECT_FALSE(lists.Add(1));
    EXPECT_TRUE(lists.Remove(0));  // BIRT goes back to the end, not to its place
    EXPECT_EQ(Tags(lists, lists.m_all), (std::vector<wxString>{"DEAT", "BIRT"}));
    EXPECT_EQ(Tags(lists, lists.m_chosen), (std::vector<wxString>{"OCCU"}));

    // XYZ, offered nowhere, leaves the settings once the order is stored.
    settings.SetString("default", "default-1", "BIRT");
    settings.SetString("default", "default-2", "XYZ");
    // Saving rewrites the whole numbered series, which starts at 1. OCCU takes the place of BIRT
    // in "default-1", and "default-2" has to be cleared, or the old XYZ would be read back as part
    // of the order.
    lists.Save(settings);
    wxArrayString saved;
    settings.GetNoticeOrder(saved);
    EXPECT_EQ(saved, Lines({"OCCU"}));
    EXPECT_TRUE(settings.GetString("default", "default-2").empty());
}

TEST(NoticeOrderLists, SavesFiftyTagsAtMost) {
    testing_support::TempHome home;
    XmlSettings settings;
    wxArrayString types, all;
    for (int n = 1; n <= 60; ++n) {
        all.Add(wxString::Format("T%02d", n));
        types.Add(wxString::Format("Notices\tT%02d\tINDI\t\tText %d\t", n, n));
    }
    NoticeOrderLists lists;
    lists.Load(types, all);
    // Loading has no limit: all 60 tags are chosen. The cut to 50 is made on saving, so T51 to T60
    // are back among the tags on offer after the next load.
    EXPECT_EQ(lists.m_chosen.size(), 60u);
    lists.Save(settings);
    EXPECT_EQ(settings.GetString("default", "default-50"), "T50");
    EXPECT_TRUE(settings.GetString("default", "default-51").empty());
    wxArrayString saved;
    settings.GetNoticeOrder(saved);
    lists.Load(types, saved);
    EXPECT_EQ(lists.m_chosen.size(), 50u);
    EXPECT_EQ(Tags(lists, lists.m_all).front(), "T51");
}

class MediaFolderPage : public ::testing::Test {
protected:
    // The folder must exist before the database is unpacked into it. EXPECT_TRUE is used because
    // the fatal ASSERT macros cannot be used in a constructor.
    MediaFolderPage() : folder(home.File("familj")) {
        fs::create_directory(Path(""));
        path = folder + "/Släkt.plb";
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        c.Open(path);
        c.SetCollationLanguage("SE");
    }
    fs::path Path(const std::string& name) const { return fs::path(folder.utf8_string()) / name; }
    // SQLite counts the changed rows separately for each connection, so this has to be asked
    // through the same connection that the choice stores with.
    long long TotalChanges() { return c.QueryValue("SELECT total_changes()").AsInt64(); }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    wxString folder, path;
    db::Connection c;
};

TEST_F(MediaFolderPage, ListsTheSubfoldersThatStayInside) {
    fs::create_directory(Path("bilder"));
    fs::create_directory(Path("O'Brien bilder"));
    fs::create_directory(Path("Ärvda"));
    fs::create_directory(Path("\xff\xfe"));  // not UTF-8
    fs::create_directory(fs::path(home.File("utanför").utf8_string()));
    // A link counts by where it leads: this one ends outside the family folder and is left out,
    // while "länk in" points to a folder inside and is listed under its own name.
    fs::create_directory_symlink(fs::path(home.File("utanför").utf8_string()), Path("länk ut"));
    fs::create_directory_symlink(Path("bilder"), Path("länk in"));
    std::ofstream(Path("x.jpg")) << "jpg";
    // The order comes from the caller's comparison. With the Swedish collation, case is ignored,
    // so "bilder" and "länk in" come before "O'Brien bilder", and "Ärvda" is last.
    const wxArrayString folders =
        ListSubfolders(folder, [this](const wxString& a, const wxString& b) { return c.CompareText(a, b); });
    EXPECT_EQ(std::vector<wxString>(folders.begin(), folders.end()),
              (std::vector<wxString>{"bilder", wxString::FromUTF8("länk in"), "O'Brien bilder",
                                     wxString::FromUTF8("Ärvda")}));
    // A folder that does not exist gives an empty list, the same as one without subfolders.
    EXPECT_TRUE(
        ListSubfolders(home.File("saknas"), [](const wxString&, const wxString&) { return 0; }).empty());
}

TEST_F(MediaFolderPage, StoresTheChosenNameWhenThereIsOne) {
    fs::create_directory(Path("bilder"));
    fs::create_directory(Path("O'Brien bilder"));
    MediaFolderChoice choice;
    choice.Load(&c, path);
    EXPECT_TRUE(choice.m_strMediaPath.empty());
    EXPECT_EQ(choice.m_folders.size(), 2u);
    // Nothing stored and nothing chosen: no statement.
    const long long changes = TotalChanges();
    choice.Store(&c);
    EXPECT_EQ(TotalChanges(), changes);
    // The apostrophe would end a quoted SQL text early if the name were pasted into the statement,
    // so this name must come back whole from the database.
    choice.Choose("O'Brien bilder");
    choice.Store(&c);
    EXPECT_EQ(maintenance_test::Sqlite3(path, "SELECT mediapath FROM VemoVariables"), "O'Brien bilder");
}

TEST_F(MediaFolderPage, WithoutSubfoldersTheStoredNameIsWrittenAgain) {
    c.Execute("UPDATE VemoVariables SET mediapath = ?", {wxString::FromUTF8("Släkt_files")});
    MediaFolderChoice choice;
    choice.Load(&c, path);
    EXPECT_TRUE(choice.m_folders.empty());
    EXPECT_EQ(choice.m_strMediaPath, wxString::FromUTF8("Släkt_files"));
    const long long changes = TotalChanges();
    choice.Store(&c);
    // SQLite counts an updated row even when the value stays the same, so a rise of exactly one
    // shows that the statement ran although the name did not change.
    EXPECT_EQ(TotalChanges(), changes + 1);
    EXPECT_EQ(maintenance_test::Sqlite3(path, "SELECT mediapath FROM VemoVariables"), "Släkt_files");

    // A database that cannot be read: the error is shown and no folder is listed.
    fs::create_directory(Path("bilder"));
    // The folder "bilder" was created first so that the list would have an entry if the load went
    // on; an empty list can then only come from the failed read.
    c.Execute("ALTER TABLE VemoVariables RENAME TO Gone");
    script->ExpectMessage(ui::Answer::Ok, "VemoVariables");
    choice.Load(&c, path);
    EXPECT_TRUE(choice.m_folders.empty());
    testing_support::ExpectScriptFinished(script.Script());
}

}  // namespace
