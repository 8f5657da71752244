/*
 * Runs the settings store against real files in a temporary home and checks both what it returns
 * and the XML it leaves behind. A test typically opens a store, changes it, destroys it so that
 * the file is written, and then reads the bytes or opens a second store on them. The store depends
 * on the application object for its folder, its log and the type definitions from which notice
 * lists are made. Plain values sit in sections addressed by name, while styles, notices and group
 * values belong to a settings group, which has to be selected before it can be written to.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <iterator>
#include <memory>
#include <string>

#include "core/PelloraniaApp.h"
#include "core/XmlSettings.h"
#include "platform/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

// A file that cannot be opened reads as an empty string, so a search for expected text in it
// simply fails.
std::string ReadBytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is closed on return, so a store opened next sees the complete bytes.
void WriteBytes(const wxString& path, const std::string& bytes) {
    std::ofstream out(path.utf8_string(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Literals of this file are UTF-8; a plain conversion would follow the C locale.
wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

bool Exists(const wxString& path) {
    return std::filesystem::exists(path.utf8_string());
}

// A store on settings.xml of a temporary home, with the application object that gives its folder.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        // The store's default texts come from the string table; make sure these few are there whatever the
        // table of the program holds at the moment.
        static const pf::StringTableEntry texts[] = {
            {32958, "Inställningar %d"}, {32985, "Antaganden"}, {40031, "Män"}, {40032, "Kvinnor"}};
        for (const auto& t : texts)
            if (!pf::HasResourceString(t.id))
                pf::RegisterStringTable(&t, 1);
        // Three notices for INDI, one for FAM and a units line, which must not turn up in a notice
        // list. The kind is spelled both "notices" and "Notices" because its case must not matter.
        app.m_tagDefinitions.push_back(U("notices\tBIRT\tINDI\t\tFödd\tFödd\t"));
        app.m_tagDefinitions.push_back("notices\tOCCU\tINDI\t\tYrke\tYrke\t");
        app.m_tagDefinitions.push_back("notices\tMARR\tFAM\t\tVigd\tVigd\t");
        app.m_tagDefinitions.push_back("units\tINDI\t\t\tIndivid\tIndivid\t");
        app.m_tagDefinitions.push_back("Notices\tNOTE\tINDI\t\tNotis\tNotis\t");
    }

    wxString Path() { return app.GetAppDataFolder() + "/settings.xml"; }
    void Open() {
        store = std::make_unique<XmlSettings>();
        // A default style created later takes this font name; the test of the first style looks
        // for it in the file.
        store->SetStyleFontName("Arial");
    }
    // Writes the file and reads it again, as an exit and the next start would.
    void Reopen() {
        // The old store has to go first. Open builds the new store before the assignment destroys
        // the old one, so without this line the file would be read before the old store had
        // written it.
        store.reset();
        Open();
    }

    // The order of these three members matters: they are destroyed from the last to the first, and
    // the store writes its file on destruction, when the folder and the application object must
    // still exist.
    testing_support::TempHome home;
    CPelloraniaApp app;
    std::unique_ptr<XmlSettings> store;
};

TEST_F(SettingsTest, EmptyStartWritesAWellFormedStore) {
    Open();
    EXPECT_EQ(store->GetPath(), Path());
    store->SetString("default", "pathname", U("/home/anna/släkt.plb"));
    // Destroying the store is what writes the file; no call to Save is needed.
    store.reset();
    const std::string file = ReadBytes(Path());
    EXPECT_NE(file.find("<vemo><settings/><default pathname=\"/home/anna/släkt.plb\"/></vemo>"),
              std::string::npos)
        << file;
    // The outside check for well-formed XML runs only where xmllint is installed, so the test does
    // not depend on it.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("xmllint --noout '" + Path().utf8_string() + "'").c_str()), 0);
    }
}

TEST_F(SettingsTest, UnreadableOrForeignFileIsMovedAside) {
    const char* const bad[] = {
        "<vemo><settings><default pathname=\"x\"></vemo>",  // broken XML
        "<other><settings/></other>",                       // another program's file
        "<vemo><default pathname=\"x\"/></vemo>",           // no groups element
        "",
    };
    // Logging has to be on before the stores are opened, since the log is searched for the note
    // about the file moved aside.
    app.SetLogging(1);
    for (const char* content : bad) {
        WriteBytes(Path(), content);
        // Removes the copy from the round before, so that the one compared below must come from
        // this round.
        std::filesystem::remove((Path() + ".bad").utf8_string());
        Open();
        EXPECT_EQ(store->GetString("default", "pathname"), "") << content;
        EXPECT_EQ(ReadBytes(Path() + ".bad"), content);
        store.reset();
        // The store writes a new file with no groups even though nothing was set in it.
        EXPECT_NE(ReadBytes(Path()).find("<vemo><settings/></vemo>"), std::string::npos) << content;
    }
    EXPECT_NE(ReadBytes(app.GetAppDataFolder() + "/Pelloran.log")
                  .find("moved aside as " + Path().utf8_string() + ".bad"),
              std::string::npos);
}

// Something else in the file's place stopped the start (a folder threw, a pipe waited for a writer for
// ever, a link to a device read without end): each is set aside, and the start goes on with empty settings.
TEST_F(SettingsTest, AFolderPipeOrDeviceInTheFilesPlaceIsSetAside) {
    // Each case builds the obstacle with a system call that returns 0 on success, which the loop
    // asserts before it opens the store.
    const struct {
        const char* what;
        std::function<int(const char*)> make;
    } cases[] = {
        {"folder", [](const char* p) { return ::mkdir(p, 0755); }},
        {"pipe", [](const char* p) { return ::mkfifo(p, 0644); }},
        {"device", [](const char* p) { return ::symlink("/dev/zero", p); }},
    };
    for (const auto& c : cases) {
        // Removes a folder as well as a file. A link is removed itself, not the device it points
        // to.
        std::filesystem::remove_all(Path().utf8_string());
        std::filesystem::remove_all((Path() + ".bad").utf8_string());
        ASSERT_EQ(c.make(Path().utf8_str()), 0) << c.what;
        Open();
        EXPECT_EQ(store->GetString("default", "pathname"), "") << c.what;
        std::error_code ec;
        // symlink_status looks at the entry itself, so the link set aside is seen as a link and
        // not followed to its device. The error code keeps a missing entry from throwing.
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::symlink_status((Path() + ".bad").utf8_string(), ec)))
            << c.what;
        // With the obstacle out of the way, a normal file must be written under the usual name.
        store->SetString("default", "pathname", "x");
        store.reset();
        EXPECT_NE(ReadBytes(Path()).find("pathname=\"x\""), std::string::npos) << c.what;
    }
}

TEST_F(SettingsTest, EntityDeclarationsAreRefusedBeforeAnythingIsExpanded) {
    // Nested entities that would grow to gigabytes, one large entity referred to many times, a file pulled
    // in by an outer entity: each is set aside whole, and the program starts with empty settings.
    std::string laughs = "<!DOCTYPE vemo [<!ENTITY a0 \"ha\">";
    // a0 holds 2 characters and each later entity twice the one before it, so a29 stands for 2 *
    // 2^29 characters, about a gigabyte for each reference.
    for (int i = 1; i < 30; ++i)
        laughs += "<!ENTITY a" + std::to_string(i) + " \"&a" + std::to_string(i - 1) + ";&a" +
                  std::to_string(i - 1) + ";\">";
    laughs += "]><vemo><settings active=\"&a29;\"/><default pathname=\"&a29;\"/></vemo>";
    std::string quadratic =
        "<!DOCTYPE vemo [<!ENTITY big \"" + std::string(100000, 'x') + "\">]><vemo><settings/>";
    quadratic += "<default pathname=\"";
    // 10000 references of five characters to an entity of 100000 characters: some 150 kilobytes in
    // the file, but 1000000000 characters when expanded. No entity is nested here, so a limit on
    // depth alone would not stop it.
    for (int i = 0; i < 10000; ++i)
        quadratic += "&big;";
    quadratic += "\"/></vemo>";
    // The last three cases cover an external entity used in an attribute and in text, a parameter
    // entity used inside the declaration, and an entity for data that is not XML.
    const std::string cases[] = {
        laughs,
        quadratic,
        "<!DOCTYPE vemo [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
        "<vemo><settings/><default pathname=\"&e;\">&e;</default></vemo>",
        "<!DOCTYPE vemo [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]><vemo><settings/></vemo>",
        "<!DOCTYPE vemo [<!ENTITY logo SYSTEM \"logo.png\" NDATA png>]><vemo><settings/></vemo>",
    };
    app.SetLogging(1);
    for (const std::string& content : cases) {
        WriteBytes(Path(), content);
        std::filesystem::remove((Path() + ".bad").utf8_string());
        Open();
        EXPECT_EQ(store->GetString("default", "pathname"), "") << content.substr(0, 60);
        EXPECT_EQ(store->GetGroupCount(), 0);
        store.reset();
        // The file is set aside byte for byte, not as the parser understood it.
        EXPECT_EQ(ReadBytes(Path() + ".bad"), content);
        const std::string written = ReadBytes(Path());
        // Text from the password file would show this word if the external entity had been read
        // into the settings.
        EXPECT_EQ(written.find("root:"), std::string::npos);
        // A small file shows that no expanded text was carried over.
        EXPECT_LT(written.size(), 1000u);
    }
    EXPECT_NE(ReadBytes(app.GetAppDataFolder() + "/Pelloran.log").find("it declares entities"),
              std::string::npos);
}

TEST_F(SettingsTest, PredefinedEntitiesCharacterReferencesAndAPlainDoctypeAreRead) {
    // A document type without declarations is no reason to refuse the file. The five predefined
    // entities need no declaration, and &#229; and &#x00E4; are the decimal and the hexadecimal
    // way to write å and ä.
    WriteBytes(Path(),
               "<?xml version=\"1.0\"?><!DOCTYPE vemo><vemo><settings/>"
               "<default pathname=\"&lt;&amp;&gt;&quot;&apos;&#229;&#x00E4;\"/></vemo>");
    Open();
    EXPECT_EQ(store->GetString("default", "pathname"), U("<&>\"'åä"));
    store.reset();
    EXPECT_FALSE(Exists(Path() + ".bad"));
}

// A first start has no file, which is normal; an empty file, by contrast, counts as damaged in the
// test above.
TEST_F(SettingsTest, MissingFileIsNotReportedAsDamaged) {
    Open();
    store.reset();
    EXPECT_FALSE(Exists(Path() + ".bad"));
    Open();  // the file written above reads back fine
    store.reset();
    EXPECT_FALSE(Exists(Path() + ".bad"));
}

TEST_F(SettingsTest, PlainValuesAreStoredVerbatim) {
    // Braces, dollar signs and angle brackets must come back as they were, with no field replaced.
    // The line feed and the tab need care as well: an XML parser turns them into spaces in an
    // attribute unless they are written as character references.
    const wxString values[] = {
        U("C:/Data/{$SV}släkt.plb"),
        "X{A}h{B}w{$$}Y",
        "Vigd i {O<1Stockholm>}",
        "a & b < c > \"d\" 'e'",
        wxString::FromUTF8(
            "Porvoo \xF0\x9F\x98\x80 \xF0\x9D\x84\x9E"),  // outside the Basic Multilingual Plane
        "rad 1\nrad 2\ttab",
    };
    Open();
    for (size_t i = 0; i < std::size(values); ++i)
        store->SetString("Query", wxString::Format("k%zu", i), values[i]);
    // Without this step the values would be read from memory, and the way through the file would
    // stay untested.
    Reopen();
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(store->GetString("Query", wxString::Format("k%zu", i)), values[i]) << i;
    store.reset();
    // Four-byte UTF-8, not two encoded surrogates.
    EXPECT_NE(ReadBytes(Path()).find("\xF0\x9F\x98\x80"), std::string::npos);
}

TEST_F(SettingsTest, EmptyValueRemovesKeyButKeepsSection) {
    Open();
    store->SetString("folder", "xsl", "/tmp");
    store->SetString("folder", "xsl", "");
    // Clearing a key that was not there is allowed and adds no attribute.
    store->SetString("folder", "sql", "");
    EXPECT_EQ(store->GetString("folder", "xsl"), "");
    store.reset();
    EXPECT_NE(ReadBytes(Path()).find("<folder/>"), std::string::npos);
}

TEST_F(SettingsTest, IntegersReadLikeScanf) {
    // Leading spaces and a sign are accepted and reading stops at the first character that is no
    // digit. Text without a number gives 0, not the default; the default 77 is for a missing key.
    // A number too large for an int becomes the largest one.
    const struct {
        const char* stored;  // nullptr: key missing
        int expected;
    } cases[] = {{nullptr, 77}, {"12abc", 12}, {"abc", 0},
                 {"  -7", -7},  {"+3", 3},     {"99999999999", 2147483647}};
    Open();
    for (const auto& c : cases) {
        if (c.stored)
            store->SetString("sizes", "mainx", c.stored);
        else
            store->SetString("sizes", "mainx", "");
        EXPECT_EQ(store->GetInt("sizes", "mainx", 77), c.expected) << (c.stored ? c.stored : "(missing)");
    }
    store->SetInt("sizes", "mainy", -42);
    EXPECT_EQ(store->GetString("sizes", "mainy"), "-42");
}

TEST_F(SettingsTest, RepeatedSectionLastOneCountsAndParamsAreRead) {
    // The two default sections disagree on purpose. The one that counts has default-1 and
    // default-3 but no default-2, so the notice order read from it stops after one entry.
    WriteBytes(Path(),
               "<?xml version=\"1.0\"?>\n<vemo><settings/>"
               "<default pathname=\"first\" default-1=\"BIRT\" default-2=\"DEAT\" default-4=\"OCCU\"/>"
               "<default pathname=\"second\" default-1=\"NAME\" default-3=\"BURI\"/>"
               "<param class=\"a\" type=\"x\" value=\"1\"/><param class=\"a\" type=\"y\" value=\"2\"/>"
               "<param class=\"a\" type=\"y\" value=\"3\"/></vemo>");
    Open();
    EXPECT_EQ(store->GetString("default", "pathname"), "second");
    wxArrayString order;
    store->GetNoticeOrder(order);
    ASSERT_EQ(order.size(), 1u);  // default-2 is missing in the section that counts
    EXPECT_EQ(order[0], "NAME");
    // Closing the gap makes default-3 reachable: the order is now NAME, CHR, BURI. The count of 3
    // also shows that GetNoticeOrder empties the array first instead of adding to it.
    store->SetString("default", "default-2", "CHR");
    store->GetNoticeOrder(order);
    EXPECT_EQ(order.size(), 3u);
    // For parameters it is the first match that counts, unlike sections: the later entry with the
    // value 3 is ignored.
    EXPECT_EQ(store->GetParam("a", "y"), "2");
    EXPECT_EQ(store->GetParam("a", "z"), "");
    store.reset();
    // The section that does not count is still written back with its attributes.
    EXPECT_NE(ReadBytes(Path()).find("pathname=\"first\" default-1=\"BIRT\" default-2=\"DEAT\""),
              std::string::npos);
}

TEST_F(SettingsTest, NamesXmlCannotHoldAreRefused) {
    Open();
    // An XML name cannot begin with a digit, be empty or contain a space. Writing such a name
    // would make the next start find a damaged file, so these calls leave no trace.
    store->SetString("folder", "7z", "/tmp");  // an extension that begins with a digit
    store->SetString("folder", "", "/tmp");
    store->SetString("my section", "x", "1");
    // The control character is left out of the value and the rest is kept. The literal is in two
    // parts because the letter b would otherwise be read as part of the hex escape.
    store->SetString("folder", "plb", wxString("a\x01") + "b");
    EXPECT_EQ(store->GetString("folder", "7z"), "");
    EXPECT_EQ(store->GetString("folder", "plb"), "ab");
    Reopen();
    EXPECT_EQ(store->GetString("folder", "plb"), "ab");
    EXPECT_FALSE(Exists(Path() + ".bad"));
}

TEST_F(SettingsTest, FailedSaveIsLoggedAndReported) {
    app.SetLogging(1);
    // This store is given a path whose folder does not exist. The log goes to the application's
    // folder, so it can still be written when the settings cannot.
    XmlSettings lost(home.File("no-such-folder/settings.xml"));
    lost.SetString("default", "pathname", "x");
    EXPECT_FALSE(lost.Save());
    EXPECT_NE(
        ReadBytes(app.GetAppDataFolder() + "/Pelloran.log").find("settings.xml could not be saved into"),
        std::string::npos);
}

TEST_F(SettingsTest, ActiveGroupIsCreatedAndFoundIgnoringCase) {
    Open();
    EXPECT_EQ(store->GetGroupCount(), 0);
    // Asking for the active group creates the first one when there are none, named from the text
    // "Inställningar %d" with the number 1.
    EXPECT_EQ(store->GetActiveGroupName(), U("Inställningar 1"));
    EXPECT_EQ(store->GetGroupCount(), 1);
    // The index -1 stands for the current group.
    EXPECT_EQ(store->GetGroupName(-1), U("Inställningar 1"));
    store->SelectGroup(U("inställningar 1"));
    // Ignoring case must include Ä, or a second group would be created here.
    store->SelectGroup(U("INSTÄLLNINGAR 1"));
    EXPECT_EQ(store->GetGroupCount(), 1);
    // An unknown name creates a group at the end and makes it the active one, as the saved file
    // shows below.
    store->SelectGroup("Rapporter");
    EXPECT_EQ(store->GetGroupCount(), 2);
    EXPECT_EQ(store->GetGroupName(1), "Rapporter");
    EXPECT_EQ(store->GetGroupName(5), "");
    store.reset();
    EXPECT_NE(ReadBytes(Path()).find("<settings active=\"Rapporter\"><setting name=\"Inställningar 1\">"),
              std::string::npos);
}

TEST_F(SettingsTest, GroupsFoundByNameKeepFileOrderTheFirstOfEqualNamesAndFollowARename) {
    WriteBytes(
        Path(),
        "<vemo><settings active=\"B\"><setting name=\"A\" tag=\"INDI\"/><setting name=\"B\" tag=\"FAM\"/>"
        "<setting name=\"a\" tag=\"SOUR\"/></settings></vemo>");
    Open();
    ASSERT_EQ(store->GetGroupCount(), 3);
    store->SelectGroup("a");
    EXPECT_EQ(store->GetGroupTag(), "INDI");  // the first group of that name, whatever its case
    // Renaming must change the lookup by name as well. The group is then found as "c", and the old
    // name leads to the other group that still bears it.
    store->RenameGroup("C");
    store->SelectGroup("B");
    store->SelectGroup("c");
    EXPECT_EQ(store->GetGroupTag(), "INDI");
    store->SelectGroup("A");  // now the third group, the only one left of that name
    EXPECT_EQ(store->GetGroupTag(), "SOUR");
    EXPECT_EQ(store->GetGroupCount(), 3);
    store->SelectGroup("D");
    EXPECT_EQ(store->GetGroupCount(), 4);
    EXPECT_EQ(store->GetGroupName(3), "D");
    // The index counts from 0 in file order, so 1 is still B after the renaming and the added
    // group.
    store->SelectGroupByIndex(1);
    EXPECT_EQ(store->GetGroupTag(), "FAM");
}

TEST_F(SettingsTest, GroupTagWithoutCurrentGroupMatchesActiveExactly) {
    // Two groups differ only in case, and the active one has no tag. A comparison that ignored
    // case would take the first group and answer FAM instead of the default INDI.
    WriteBytes(Path(),
               "<vemo><settings active=\"B\"><setting name=\"b\" tag=\"FAM\"/><setting name=\"B\"/>"
               "</settings></vemo>");
    Open();
    EXPECT_EQ(store->GetGroupTag(), "INDI");  // "B" has no tag; "b" is another group here
    store->SelectGroupByIndex(0);
    EXPECT_EQ(store->GetGroupTag(), "FAM");
    EXPECT_EQ(store->GetActiveGroupName(), "b");
    // An index out of range leaves the current group as it is.
    store->SelectGroupByIndex(7);
    EXPECT_EQ(store->GetGroupName(-1), "b");
}

TEST_F(SettingsTest, GroupValues) {
    Open();
    store->SelectActiveGroup();
    // The element "common" does not exist, so the default is returned and nothing is stored.
    EXPECT_EQ(store->GetGroupInt("common", "openperson", 0), 0);
    store.reset();
    EXPECT_EQ(ReadBytes(Path()).find("<common"), std::string::npos);  // a read creates no element

    Open();
    store->SetGroupString("names", "bold", "1");  // no current group yet: nothing
    // A newly opened store has no current group to write to, even if the file names an active one,
    // so it is selected again here.
    store->SelectActiveGroup();
    store->SetGroupString("names", "bold", "12abc");
    // Within a group an empty value is stored as such. It is found again below, where the default
    // "x" would be returned for a missing key; in a plain section it would have removed the key.
    store->SetGroupString("names", "other", "");
    EXPECT_EQ(store->GetGroupInt("names", "bold", 0), 12);
    EXPECT_EQ(store->GetGroupInt("names", "underline", 5), 5);  // stored, since the element exists
    EXPECT_EQ(store->GetGroupString("names", "underline"), "5");
    EXPECT_EQ(store->GetGroupString("names", "other", "x"), "");
    store->SetGroupInt("output", "type", 2);
    Reopen();
    // No group was selected after the reopening, and the read still answers from the active one.
    EXPECT_EQ(store->GetGroupInt("output", "type", 0), 2);
    // The value 5 was a default passed to a read earlier. It was stored then, so the 0 given now
    // has no effect.
    EXPECT_EQ(store->GetGroupInt("names", "underline", 0), 5);
}

TEST_F(SettingsTest, NoticeListsFollowTheTypeTable) {
    Open();
    store->SelectActiveGroup();
    // The count is that of the notice lines for INDI in the type table: BIRT, OCCU and NOTE, in
    // the order of the table.
    ASSERT_EQ(store->SelectNoticeList("INDI"), 3);
    const struct {
        const char* tag;
        const char* name;
        const char* sub;
    } expected[] = {{"BIRT", "1", "1"}, {"OCCU", "0", "1"}, {"NOTE", "0", "0"}};
    for (int i = 0; i < 3; ++i) {
        store->SelectNotice(i);
        EXPECT_EQ(store->GetNoticeTag(), expected[i].tag);
        EXPECT_EQ(store->GetNoticeName(), expected[i].name);
        EXPECT_EQ(store->GetNoticeMain(), "1");
        EXPECT_EQ(store->GetNoticeSub(), expected[i].sub);
    }
    // The second argument picks the flag: 0 is name, 1 is main and 2 is sub. A larger number gives
    // false, and so does a tag in another letter case.
    EXPECT_TRUE(store->GetNoticeFlag("BIRT", 0));
    EXPECT_FALSE(store->GetNoticeFlag("OCCU", 0));
    EXPECT_TRUE(store->GetNoticeFlag("OCCU", 2));
    EXPECT_FALSE(store->GetNoticeFlag("OCCU", 3));
    EXPECT_FALSE(store->GetNoticeFlag("birt", 1));
    // Called for its side effect: it makes OCCU the current notice, which is the one SetNoticeMain
    // changes next.
    store->GetNoticeFlag("OCCU", 1);
    store->SetNoticeMain(false);
    EXPECT_EQ(store->SelectNoticeList("FAM"), 1);
    EXPECT_EQ(store->SelectNoticeList("EMPTY"), 0);

    // A tag new in the table joins the end; a tag gone from it stays, with the user's flags.
    app.m_tagDefinitions.RemoveAt(0);
    app.m_tagDefinitions.push_back(U("notices\tDEAT\tINDI\t\tDöd\tDöd\t"));
    // Differs from the stored BIRT in case alone and must not be added again: the list below grows
    // from 3 to 4 through DEAT.
    app.m_tagDefinitions.push_back(U("notices\tbirt\tINDI\t\tFödd\tFödd\t"));
    Reopen();
    store->SelectActiveGroup();
    ASSERT_EQ(store->SelectNoticeList("INDI"), 4);
    store->SelectNotice(0);
    EXPECT_EQ(store->GetNoticeTag(), "BIRT");
    store->SelectNotice(3);
    EXPECT_EQ(store->GetNoticeTag(), "DEAT");
    EXPECT_EQ(store->GetNoticeSub(), "1");
    // The flag cleared before the reopening is still cleared after the list was matched with the
    // changed table.
    EXPECT_FALSE(store->GetNoticeFlag("OCCU", 1));
}

TEST_F(SettingsTest, FirstStylesAndReportOptions) {
    // The group already has a names element with a value that differs from no value at all, so the
    // test can see whether filling in the defaults overwrites it.
    WriteBytes(
        Path(),
        "<vemo><settings active=\"G\"><setting name=\"G\"><names bold=\"0\"/></setting></settings></vemo>");
    Open();
    EXPECT_EQ(store->GetStyleCount(false), 0);
    // With true, a group without styles gets its first one; with false the styles are just
    // counted.
    EXPECT_EQ(store->GetStyleCount(true), 1);
    Reopen();
    store->LoadStyles(true);  // every start does this
    EXPECT_EQ(store->GetStyleCount(true), 1);
    // The stored 0 is returned and not the default 9, so the value from the file has survived both
    // starts.
    EXPECT_EQ(store->GetGroupInt("names", "bold", 9), 0);
    store.reset();
    const std::string file = ReadBytes(Path());
    EXPECT_NE(
        file.find(
            "<style name=\"Antaganden\" nameStyle=\"0\" birth=\"1\" death=\"1\" yearonly=\"0\" occu=\"1\" "
            "educ=\"1\" pict=\"1\" picHeight=\"300\" picWidth=\"200\" borderColor=\"0\" "
            "borderInColor=\"0\" color=\"16777215\" fontName=\"Arial\" fontSize=\"100\" fontBold=\"0\" "
            "fontColor=\"0\" borderWidth=\"1\" marginWidth=\"10\" borderStyle=\"0\" sex=\"\"/>"),
        std::string::npos)
        << file;
    for (const char* element :
         {"<include sources=\"1\" pictures=\"1\" persons=\"1\"/>", "<names bold=\"0\"/>",
          "<places taivuta=\"1\"/>",
          "<ancestor spouses=\"1\" children=\"1\" parents=\"1\" grandparents=\"1\"/>"}) {
        // The second search starts one character further on, so each element must occur exactly
        // once although the defaults were filled in twice.
        const size_t at = file.find(element);
        EXPECT_NE(at, std::string::npos) << element;
        EXPECT_EQ(file.find(element, at + 1), std::string::npos) << element;
    }
}

TEST_F(SettingsTest, StyleReadsWritesAndMoves) {
    Open();
    store->GetStyleCount(true);
    // AddStyle returns the new number of styles, so the index of the added one is one less: 1 for
    // this and 2 for the next.
    EXPECT_EQ(store->AddStyle(U("Män")), 2);
    EXPECT_EQ(store->AddStyle("Kvinnor"), 3);
    store->SetStyleInt(2, "borderStyle", 1);
    store->SetStyleString(1, "sex", "M");
    store->SetStyleString(3, "sex", "F");  // out of range: nothing
    // Reads with an index out of range answer from the first style, whereas writes with one change
    // nothing.
    EXPECT_EQ(store->GetStyleString(99, "name"), "Antaganden");
    EXPECT_EQ(store->GetStyleString(-1, "name"), "Antaganden");
    EXPECT_EQ(store->GetStyleInt(2, "borderStyle"), 1);
    // An attribute that a style lacks reads as 0 or as an empty string.
    EXPECT_EQ(store->GetStyleInt(2, "fatherColor"), 0);
    EXPECT_EQ(store->GetStyleString(2, "fatherColor"), "");

    // The last style moves to the front and the others shift down by one: Kvinnor, Antaganden,
    // Män. The attributes go with their style, as the check of "sex" shows.
    store->MoveStyle(2, 0);
    store->MoveStyle(3, 0);   // out of range: nothing
    store->MoveStyle(-1, 0);  // out of range: nothing
    Reopen();
    ASSERT_EQ(store->GetStyleCount(false), 3);
    EXPECT_EQ(store->GetStyleString(0, "name"), "Kvinnor");
    EXPECT_EQ(store->GetStyleString(1, "name"), "Antaganden");
    EXPECT_EQ(store->GetStyleString(2, "name"), U("Män"));
    EXPECT_EQ(store->GetStyleString(2, "sex"), "M");

    // A target of -1 removes the style.
    store->MoveStyle(0, -1);
    EXPECT_EQ(store->GetStyleCount(false), 2);
    Reopen();
    ASSERT_EQ(store->GetStyleCount(false), 2);
    EXPECT_EQ(store->GetStyleString(0, "name"), "Antaganden");
    EXPECT_EQ(store->GetStyleString(1, "name"), U("Män"));
}

TEST_F(SettingsTest, ChangingGroupLeavesThePreviousGroupsStylesAndNotices) {
    Open();
    store->SelectGroup("A");
    store->GetStyleCount(true);
    store->AddStyle("A-2");
    store->SelectNoticeList("INDI");
    // Makes BIRT the current notice, so that the next call clears its main flag.
    store->GetNoticeFlag("BIRT", 1);
    store->SetNoticeMain(false);

    store->SelectGroup("B");
    // The styles loaded for A must not be counted for B, which is new and has none.
    EXPECT_EQ(store->GetStyleCount(false), 0);
    store->SetStyleString(1, "name", "changed");   // B has no style 1: nothing
    EXPECT_TRUE(store->GetNoticeFlag("BIRT", 1));  // B's own list, with its defaults
    // B gets a change to another notice than A did, so that a list shared by both groups would
    // show up in either check below.
    store->GetNoticeFlag("OCCU", 1);
    store->SetNoticeMain(false);
    EXPECT_EQ(store->GetStyleCount(true), 1);
    store->SetStyleString(0, "name", "B-1");

    // Finds A without regard to case. Its styles and its cleared BIRT flag are back, and the OCCU
    // flag cleared in B is untouched here.
    store->SelectGroup("a");
    EXPECT_EQ(store->GetStyleCount(false), 2);
    EXPECT_EQ(store->GetStyleString(0, "name"), "Antaganden");
    EXPECT_EQ(store->GetStyleString(1, "name"), "A-2");
    EXPECT_FALSE(store->GetNoticeFlag("BIRT", 1));
    EXPECT_TRUE(store->GetNoticeFlag("OCCU", 1));

    // Selecting by index has to switch the styles just as selecting by name does.
    store->SelectGroupByIndex(1);
    EXPECT_EQ(store->GetStyleString(0, "name"), "B-1");
}

}  // namespace
