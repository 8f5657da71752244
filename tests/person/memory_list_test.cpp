// "Listor" without its window: which file a field's list lives in, the last value taken, the entries in the
// database's collation, the files in every encoding the reader knows, empty lines, and writing the file.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/ffile.h>

#include "core/TemplateDatabase.h"
#include "person/ListManager.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/LineEndCases.h"
#include "tests/common/TestSupport.h"

namespace {

using Entries = std::vector<wxString>;

class MemoryListTest : public ::testing::Test {
protected:
    MemoryListTest() {
        const wxString path = home.File("order.plb");
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        collation.Open(path);
        collation.SetCollationLanguage("SE");
        store.folder = home.File("data");
        wxMkdir(store.folder);
        store.charset = 2;  // UTF-8
        for (int kind = 0; kind < CListManager::kKindCount; ++kind)
            store.lastValue[kind] = &last[kind];
    }
    ~MemoryListTest() override { EXPECT_TRUE(script->Unexpected().empty()) << script->Unexpected().front(); }

    CListManager Opened(int listId, const wxString& value = wxString()) {
        CListManager lists(store, &collation);
        lists.m_nListId = listId;
        lists.m_strValue = value;
        lists.Open();
        return lists;
    }
    void WriteFile(const wxString& name, const std::string& bytes) {
        wxFFile file(store.folder + "/" + name, "wb");
        file.Write(bytes.data(), bytes.size());
    }
    std::string FileBytes(const wxString& name) {
        return testing_support::ReadFileBytes(store.folder + "/" + name);
    }
    size_t FilesInFolder() {
        wxArrayString files;
        return wxDir::GetAllFiles(store.folder, &files);
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    db::Connection collation;
    wxString last[CListManager::kKindCount];
    CListManager::Store store;
};

TEST_F(MemoryListTest, EachFieldHasTheFileOfItsKind) {
    const struct {
        int listId;
        const char* file;  // empty: no list
    } cases[] = {{1089, "Surname.txt"},
                 {1090, "Givenname.txt"},
                 {1129, "Occupation.txt"},
                 {1334, "Occupation.txt"},
                 {1161, "Place.txt"},
                 {1163, "Place.txt"},
                 {1194, "Place.txt"},
                 {1204, "Place.txt"},
                 {1332, "Place.txt"},
                 {1333, "Place.txt"},
                 {1215, "Sourcetext.txt"},
                 {1330, ""},
                 {1167, ""},
                 {0, ""}};
    for (const auto& c : cases) {
        const CListManager lists = Opened(c.listId);
        EXPECT_EQ(lists.m_strFilePath, *c.file ? store.folder + "/" + c.file : wxString()) << c.listId;
    }
}

TEST_F(MemoryListTest, OpensOnTheLastValueTakenAndSelectsItWhateverItsCase) {
    WriteFile("Surname.txt",
              "\xEF\xBB\xBF\xC3\x96st\nBerg\nanna\n\xC3\x85"
              "berg\n");
    last[CListManager::kSurname] = "ANNA";
    CListManager lists = Opened(1089);
    EXPECT_EQ(lists.m_strValue, "ANNA");
    // Swedish order: å, ä and ö after z.
    EXPECT_EQ(lists.m_entries, (Entries{"anna", "Berg", "Åberg", "Öst"}));
    EXPECT_EQ(lists.m_nSelection, 0);

    // A value of its own is kept; a double click takes an entry and remembers it for the next opening.
    lists = Opened(1089, "Ber");
    EXPECT_EQ(lists.m_strValue, "Ber");
    EXPECT_EQ(lists.m_nSelection, -1);
    lists.OnListDblClk(2);
    EXPECT_EQ(lists.m_strValue, "Åberg");
    EXPECT_EQ(last[CListManager::kSurname], "Åberg");
    EXPECT_EQ(Opened(1089).m_nSelection, 2);
    EXPECT_TRUE(last[CListManager::kGivenName].empty());
}

TEST_F(MemoryListTest, ATypedValueIsReturnedButNotAdded) {
    WriteFile("Givenname.txt", "Anna\n");
    CListManager lists = Opened(1090, "Anna");
    ASSERT_EQ(lists.m_nSelection, 0);
    // Typing in the value field clears the selection, so OK takes what was typed.
    lists.OnSetFocusValue();
    lists.OnOK("Annika");
    EXPECT_EQ(lists.m_strValue, "Annika");
    EXPECT_EQ(last[CListManager::kGivenName], "Annika");
    EXPECT_EQ(FileBytes("Givenname.txt"), "Anna\n");
}

TEST_F(MemoryListTest, AddAndRemoveRewriteTheWholeFileInOrder) {
    WriteFile("Place.txt", "Ytterby\nBerga\n");
    CListManager lists = Opened(1332);
    lists.OnAdd("Berga");  // an equal entry is added all the same
    lists.OnAdd("Åby");
    lists.OnAdd("");  // refused: an empty entry would end the list for older readers
    EXPECT_EQ(lists.m_strValue, "Åby");
    EXPECT_EQ(lists.m_entries, (Entries{"Berga", "Berga", "Ytterby", "Åby"}));
    EXPECT_EQ(FileBytes("Place.txt"),
              "\xEF\xBB\xBF"
              "Berga\nBerga\nYtterby\n\xC3\x85"
              "by\n");

    lists.OnRemove();  // nothing selected
    EXPECT_EQ(lists.m_entries.size(), 4u);
    lists.Select(2);
    lists.OnRemove();
    EXPECT_EQ(lists.m_entries, (Entries{"Berga", "Berga", "Åby"}));
    EXPECT_EQ(lists.m_nSelection, -1);
    EXPECT_EQ(Opened(1161).m_entries, lists.m_entries);

    // In the code page the lines end with CR LF, as that set's files always have.
    store.charset = 0;
    Opened(1204).OnAdd("Ås");
    EXPECT_EQ(FileBytes("Place.txt"),
              "Berga\r\nBerga\r\n\xC5"
              "by\r\n\xC5s\r\n");
}

// A value holding a line end of any kind is added as one entry, each line end a blank: the list shows the
// entry as its file keeps it, and reads back the entries added, one each.
TEST_F(MemoryListTest, AValueWithALineEndIsAddedAsOneEntry) {
    CListManager lists = Opened(1161);
    for (const auto& row : testing_support::kLineEndCases) {
        lists.OnAdd(wxString::FromUTF8(row.text));
        EXPECT_EQ(lists.m_strValue, wxString::FromUTF8(row.blanked));
    }
    const Entries entries = Opened(1161).m_entries;
    EXPECT_EQ(entries, lists.m_entries);
    EXPECT_EQ(entries.size(), std::size(testing_support::kLineEndCases));
    // Rows whose line ends differ in kind alone make equal entries.
    const auto& rows = testing_support::kLineEndCases;
    for (const auto& row : rows)
        EXPECT_EQ(std::count(entries.begin(), entries.end(), wxString::FromUTF8(row.blanked)),
                  std::ranges::count_if(
                      rows, [&](const auto& r) { return std::string_view(r.blanked) == row.blanked; }))
            << row.text;
}

TEST_F(MemoryListTest, AFieldWithoutAListShowsAnEmptyListAndKeepsNothing) {
    last[CListManager::kPlace] = "Berga";
    CListManager lists = Opened(1330);
    EXPECT_TRUE(lists.m_strValue.empty());
    EXPECT_TRUE(lists.m_entries.empty());
    lists.OnAdd("1850");
    EXPECT_EQ(lists.m_entries, Entries{"1850"});
    lists.OnOK("1850");
    EXPECT_EQ(lists.m_strValue, "1850");
    EXPECT_EQ(FilesInFolder(), 0u);
    for (int kind = 0; kind < CListManager::kKindCount; ++kind)
        EXPECT_EQ(last[kind], kind == CListManager::kPlace ? "Berga" : "") << kind;
}

TEST_F(MemoryListTest, FilesInEveryEncodingAndWithEmptyLinesAreRead) {
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"UTF-16 little-endian", std::string("\xFF\xFE\xC5\0b\0y\0\n\0B\0e\0r\0g\0a\0\n\0", 20)},
        {"UTF-16 big-endian", std::string("\xFE\xFF\0\xC5\0b\0y\0\r\0\n\0B\0e\0r\0g\0a", 22)},
        {"windows-1252",
         "\xC5"
         "by\r\nBerga\r\n"},
        {"UTF-8 without a mark",
         "\xC3\x85"
         "by\nBerga\n"},
        {"empty lines between and after",
         "\n\xC3\x85"
         "by\n\n\nBerga\n\n"},
        {"no line end at the end",
         "\xC3\x85"
         "by\nBerga"},
    };
    for (const auto& c : cases) {
        WriteFile("Occupation.txt", c.bytes);
        CListManager lists = Opened(1129);
        EXPECT_EQ(lists.m_entries, (Entries{"Berga", "Åby"})) << c.label;
        // Saving keeps every entry and writes no empty line.
        lists.OnAdd("Smed");
        EXPECT_EQ(FileBytes("Occupation.txt"),
                  "\xEF\xBB\xBF"
                  "Berga\nSmed\n\xC3\x85"
                  "by\n")
            << c.label;
    }
}

// A list of a million names froze the window for half a minute and a link to a device grew without end: a
// list shows its first lines with a message and is then left as it is on disk; a name that is no regular
// file reads as an empty list.
TEST_F(MemoryListTest, AnOverlongListOrOneThatIsNoFileIsReadOnlyInPart) {
    std::string million;
    for (int i = 0; i < 1000000; ++i)
        million += "Namn" + std::to_string(999999 - i) + "\n";
    WriteFile("Surname.txt", million);
    script->ExpectMessage(ui::Answer::Ok, "är för lång");
    CListManager lists = Opened(1089);
    EXPECT_TRUE(lists.IsCut());
    ASSERT_EQ(lists.m_entries.size(), CListManager::kMaxEntries);
    EXPECT_EQ(lists.m_entries.back(), "Namn999999");  // sorted among those read
    lists.OnAdd("Ek");
    lists.Select(0);
    lists.OnRemove();
    EXPECT_EQ(lists.m_entries.size(), CListManager::kMaxEntries);
    EXPECT_TRUE(FileBytes("Surname.txt") == million);

    // Exactly as many lines as a list shows is no cut.
    std::string full;
    for (size_t i = 0; i < CListManager::kMaxEntries; ++i)
        full += "N" + std::to_string(i) + "\n";
    WriteFile("Place.txt", full);
    EXPECT_FALSE(Opened(1332).IsCut());

    for (const char* device : {"/dev/zero", "/dev/null"}) {
        wxRemoveFile(store.folder + "/Givenname.txt");
        ASSERT_EQ(::symlink(device, (store.folder + "/Givenname.txt").utf8_str()), 0);
        EXPECT_TRUE(Opened(1090).m_entries.empty()) << device;
    }
}

TEST_F(MemoryListTest, AFileThatCannotBeWrittenLeavesTheListAsItWas) {
    WriteFile("Surname.txt", "Berg\n");
    CListManager lists = Opened(1089);
    lists.m_strFilePath = home.File("missing/Surname.txt");
    script->ExpectMessage(ui::Answer::Ok, "missing");
    lists.OnAdd("Ek");
    EXPECT_EQ(lists.m_entries, Entries{"Berg"});
    lists.Select(0);
    script->ExpectMessage(ui::Answer::Ok, "missing");
    lists.OnRemove();
    EXPECT_EQ(lists.m_entries, Entries{"Berg"});
    EXPECT_EQ(lists.m_nSelection, 0);
    EXPECT_EQ(script->PendingAnswers(), 0u);
}

}  // namespace
