// The XML backup of a whole database: the document as written, gzip and plain alike, the renumbered
// sources, values kept exactly as stored, and a cancelled or failed backup that leaves an earlier file alone.
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <sys/time.h>
#include <wx/filefn.h>
#include <zlib.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/RepoThread.h"
#include "database/ListDoc.h"
#include "gedcom/ExportGedcom.h"
#include "maintenance/BackupCommands.h"
#include "maintenance/XmlBackup.h"
#include "platform/AtomicFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/RecordingProgress.h"
#include "tests/common/SmallFileSystem.h"
#include "tests/common/TestSupport.h"

namespace {

class XmlBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = home.File("fixture.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        c.Open(path);
        for (const char* table : {"Units", "Notices", "Relations", "Sources", "Groups", "Views", "ViewUnits",
                                  "conversions", "checkouts", "Reports"})
            c.Execute(wxString::Format("DELETE FROM %s", table));
    }

    void Fill() {
        c.Execute(
            "UPDATE VemoVariables SET OwnerName='Ägaren & co', OwnerPostOffice='Åbo', OwnerInfo=NULL, "
            "mediapath=''");
        c.Execute(
            "INSERT INTO Sources (SourceId, SourceNote, CreateDate) VALUES "
            "(5, 'Kyrkbok {$SE}sv{$FI}fi', '2001-02-03 10:00:00'), (9, '', '2001-02-04')");
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, privacy, CheckOutId, GroupId, Sex, Givenname, Surname, "
            "SourceId, SourceText, UserREFN, CreateDate) VALUES "
            "(3, 'INDI', NULL, 0, 2, 'M', 'Per*', 'Ek <x>', 9, 'kb', 'R1', '2020-01-02 03:04:05'), "
            "(4, NULL, 'P', NULL, NULL, NULL, NULL, NULL, 7, 'lost \"one\"', NULL, NULL)");
        c.Execute(
            "INSERT INTO Notices (UnitId, NoticeRow, Tag, privacy, fromdateprefix, FromDate, Place, "
            "Country, NoteText, MediaTitle, SourceId, CreateDate) VALUES "
            "(3, 2, 'DEAT', NULL, NULL, '1901', NULL, NULL, NULL, NULL, 0, '2020-01-02'), "
            "(3, 1, 'BIRT', 'x', 'ABT', '18500101', 'Åbo', 'FI', 'a\r\nb {$SE}sv{$FI}fi', 'bild', 5, "
            "'2020-01-02'), (99, 1, 'BIRT', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, '2020-01-02')");
        c.Execute(
            "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, BeginFromDate, "
            "EndType, SourceId, CreateDate) VALUES ('MARR', 3, 4, 1, NULL, '1875', 'DIV', 5, '2020-01-03')");
        c.Execute(
            "INSERT INTO Groups (GroupId, Name, Description, CreateDate) VALUES (2, 'G', '', '2020-01-04')");
        c.Execute(
            "INSERT INTO conversions (Language, FromText, Rule, ToText) VALUES "
            "('SE', '', '', 'x'), ('SE', 'Åbo', '', 'Åbos & co'), ('FI', '', 'r', NULL)");
        c.Execute("INSERT INTO checkouts (CheckOutId, checkoutby, checkoutdate) VALUES (1, 'A & B', NULL)");
        c.Execute(
            "INSERT INTO Reports (ReportId, Description, FirstTableNumber, LastTableNumber, SubjectId, "
            "MediaFilename, CreateDate) VALUES (4, NULL, 1, 12, 3, 'a.jpg', '2020-01-05')");
        c.Execute(
            "INSERT INTO Views (ViewId, Description, Author, CreateDate) VALUES "
            "(-1, NULL, NULL, '2020-01-06'), (2, 'Set', 'Me', '2020-01-07')");
        c.Execute("INSERT INTO ViewUnits (ViewId, UnitId, Value) VALUES (2, 4, 1), (2, 3, 1), (0, 77, 77)");
    }

    testing_support::TempHome home;
    wxString path;
    db::Connection c;
};

const char* const kExpected =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<pelloran>"
    "<owner><ownername>Ägaren &amp; co</ownername><address><postoffice>Åbo</postoffice></address></owner>"
    "<units>"
    "<unit unitid=\"I3\" tag=\"INDI\" groupid=\"G2\" sex=\"M\" createdate=\"2020-01-02\">"
    "<name><givenname>Per*</givenname><surname>Ek &lt;x&gt;</surname></name>"
    "<source sourceid=\"S2\">kb</source><userrefn refn=\"R1\"/>"
    "<notices>"
    "<notice tag=\"BIRT\" row=\"1\" privacy=\"x\" createdate=\"2020-01-02\"><date type=\"ABT\">"
    "<start>18500101</start></date><place>Åbo</place><address><country>FI</country></address>"
    "<notetext>a&#13;\nb {$SE}sv{$FI}fi</notetext><media><mediatitle>bild</mediatitle></media><name/>"
    "<source sourceid=\"S1\"/></notice>"
    "<notice tag=\"DEAT\" row=\"2\" "
    "createdate=\"2020-01-02\"><date><start>1901</start></date><name/></notice>"
    "</notices></unit>"
    "<unit unitid=\"I4\" tag=\"\" privacy=\"P\" sex=\"\" createdate=\"\"><name/>"
    "<source>lost &quot;one&quot;</source></unit>"
    "</units>"
    "<relations><relation unitida=\"I3\" unitidb=\"I4\" tag=\"MARR\" rowa=\"1\" rowb=\"0\" "
    "createdate=\"2020-01-03\"><begindate><start>1875</start></begindate><endtype>DIV</endtype>"
    "<source sourceid=\"S1\"/></relation></relations>"
    "<groups><group groupid=\"G2\" createdate=\"2020-01-04\"><groupname>G</groupname></group></groups>"
    "<sources><source-data sourceid=\"S1\" createdate=\"2001-02-03\"><notetext>Kyrkbok "
    "{$SE}sv{$FI}fi</notetext>"
    "</source-data><source-data sourceid=\"S2\" createdate=\"2001-02-04\"><notetext/></source-data>"
    "</sources>"
    "<conversions><conversion rule=\"\"><fromtext>Åbo</fromtext><totext language=\"SE\">Åbos &amp; "
    "co</totext>"
    "</conversion><conversion rule=\"r\"><fromtext/><totext language=\"FI\"/></conversion>"
    "</conversions>"
    "<checkouts><checkout checkoutid=\"C1\" checkoutdate=\"\">A &amp; B</checkout></checkouts>"
    "<reports><report reportid=\"R4\" firsttablenumber=\"1\" lasttablenumber=\"12\" subjectid=\"I3\" "
    "createdate=\"2020-01-05\"><media><mediafilename>a.jpg</mediafilename></media></report></reports>"
    "<views><view viewid=\"V-1\" author=\"\" createdate=\"2020-01-06\"/>"
    "<view viewid=\"V2\" author=\"Me\" createdate=\"2020-01-07\"><description>Set</description>"
    "<viewunits><ref unitid=\"U3\"/><ref unitid=\"U4\"/></viewunits></view></views>"
    // The id counters come last, where a restore that does not know them passes them over.
    "<counters><counter table=\"Units\" value=\"4\"/><counter table=\"Notices\" value=\"3\"/>"
    "<counter table=\"Relations\" value=\"1\"/><counter table=\"Sources\" value=\"9\"/>"
    "<counter table=\"Groups\" value=\"2\"/><counter table=\"Views\" value=\"2\"/>"
    "<counter table=\"Reports\" value=\"4\"/><counter table=\"checkouts\" value=\"1\"/>"
    "<counter table=\"conversions\" value=\"3\"/></counters>"
    // So does the numbering of the descendant tables, empty when nothing is numbered.
    "<numbering/>"
    "</pelloran>\n";

TEST_F(XmlBackupTest, WritesTheWholeDatabaseAsStoredPlainAndCompressed) {
    Fill();
    ui::ScriptedUserInterfaceScope script;
    XmlBackup backup(c);
    const wxString plain = home.File("b.xml"), packed = home.File("b.xml.gz");
    ASSERT_EQ(backup.Backup(plain, false, nullptr), XmlBackup::Outcome::Written);
    EXPECT_EQ(testing_support::ReadFileBytes(plain), std::string(kExpected));

    ASSERT_EQ(backup.Backup(packed, true, nullptr), XmlBackup::Outcome::Written);
    const std::string bytes = testing_support::ReadFileBytes(packed);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);
    EXPECT_EQ(testing_support::GunzipFile(packed), std::string(kExpected));

    // The source numbering of the last backup replaces whatever the scratch set 0 held.
    std::string map;
    for (db::Recordset rs = c.Query("SELECT UnitId, Value FROM ViewUnits WHERE ViewId = 0 ORDER BY UnitId");
         !rs.IsEOF(); rs.MoveNext())
        map += (rs[0].AsString() + "=" + rs[1].AsString() + ";").ToStdString();
    EXPECT_EQ(map, "5=1;9=2;");
    EXPECT_TRUE(script->Messages().empty());
}

// Most texts go into the document as stored; these cannot: characters XML cannot carry become elements of
// their own (<char code="1"/>), bytes that are no UTF-8 read as the program reads them (a text as nothing, a
// blob one byte a character), and what is not stored as a text, in a column of no text type or as a blob, is
// what the program reads it as.
TEST_F(XmlBackupTest, TextsNotWritableAsStoredAreConvertedAsTheProgramReadsThem) {
    testing_support::RedeclareColumn(c, "Notices", "NoticeType", "MEMO");
    c.Execute(
        "INSERT INTO Units (UnitId, Tag, Givenname, Prefix, Surname, Postfix, CreateDate) VALUES (1, 'INDI', "
        "'a' || char(1) || 'b', CAST(X'41C3' AS TEXT), 'x' || char(65535) || 'y', X'E5', '2020-01-02')");
    c.Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, NoteText, Place, Description, CreateDate) VALUES "
        "(1, 1, 'BIRT', char(2), 'Åbo' || char(9), 'ok', CAST(X'323032302D30312D3032FF' AS TEXT))");
    c.Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, NoticeType, Place, NoteText, CreateDate) VALUES "
        "(1, 2, 'OCCU', 1900, 1e20, X'C385626F', '2020-01-02'), (1, 3, 'OCCU', '1e20', '', NULL, NULL), "
        "(1, 4, 'OCCU', '1.5', NULL, '', '')");
    ui::ScriptedUserInterfaceScope script;
    const wxString plain = home.File("b.xml");
    ASSERT_EQ(XmlBackup(c).Backup(plain, false, nullptr), XmlBackup::Outcome::Written);
    const std::string document = testing_support::ReadFileBytes(plain);
    EXPECT_NE(
        document.find("<unit unitid=\"I1\" tag=\"INDI\" sex=\"\" createdate=\"2020-01-02\"><name>"
                      "<givenname>a<char code=\"1\"/>b</givenname><surname>x<char code=\"65535\"/>y</surname>"
                      "<postfix>\xC3\xA5</postfix></name>"),
        std::string::npos)
        << document;
    EXPECT_NE(document.find("<notice tag=\"BIRT\" row=\"1\" createdate=\"\"><description>ok</description>"
                            "<place>Åbo\t</place><notetext><char code=\"2\"/></notetext><name/></notice>"),
              std::string::npos)
        << document;
    // A number in a column of no text type as the program writes it (SQLite's own text of 1e20 is
    // "1.0e+20", what a text column keeps of it), a blob that is UTF-8 as its characters; an empty text and
    // null alike are no value.
    EXPECT_NE(
        document.find("<notice tag=\"OCCU\" row=\"2\" createdate=\"2020-01-02\"><noticetype>1900</noticetype>"
                      "<place>1.0e+20</place><notetext>\xC3\x85"
                      "bo</notetext><name/></notice>"
                      "<notice tag=\"OCCU\" row=\"3\" createdate=\"\"><noticetype>1e+20</noticetype><name/>"
                      "</notice><notice tag=\"OCCU\" row=\"4\" createdate=\"\"><noticetype>1.5</noticetype>"
                      "<name/></notice></notices>"),
        std::string::npos)
        << document;
}

// An attribute value escapes tabs and line ends besides the markup characters, so that a reader gets them
// back rather than spaces; a text keeps them (a carriage return aside), and characters beyond ASCII go as
// they are in both.
TEST_F(XmlBackupTest, AttributesEscapeTabsAndLineEndsTextsOnlyMarkup) {
    c.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, UserREFN, Givenname, CreateDate) VALUES (1, "
        "'A\"<&>' || char(9) || 'B''', char(10) || 'C' || char(13), 'Å€😀', "
        "'x\"y''z>' || char(9) || char(10) || char(13) || '<&Å', '2020-01-02')");
    ui::ScriptedUserInterfaceScope script;
    const wxString plain = home.File("b.xml");
    ASSERT_EQ(XmlBackup(c).Backup(plain, false, nullptr), XmlBackup::Outcome::Written);
    const std::string document = testing_support::ReadFileBytes(plain);
    EXPECT_NE(document.find("<unit unitid=\"I1\" tag=\"A&quot;&lt;&amp;&gt;&#9;B'\" sex=\"&#10;C&#13;\" "
                            "createdate=\"2020-01-02\"><name><givenname>x&quot;y'z&gt;\t\n&#13;&lt;&amp;Å"
                            "</givenname></name><userrefn refn=\"Å€😀\"/></unit>"),
              std::string::npos)
        << document;
}

// A backup or an export killed while it wrote leaves its hidden temporary file in the target's folder. The
// next one into that folder removes it, however lately it was left; a person's own hidden files stay, also
// those named as the program named its temporary files before they carried its mark.
TEST_F(XmlBackupTest, TheNextBackupOrExportIntoAFolderRemovesOnlyTheTemporariesAKilledOneLeft) {
    Fill();
    const struct {
        const char* writer;
        std::function<void(const wxString& folder)> write;
    } writers[] = {
        {"backup",
         [this](const wxString& folder) {
             ASSERT_EQ(XmlBackup(c).Backup(folder + "/Släkt.xml.gz", true, nullptr),
                       XmlBackup::Outcome::Written);
         }},
        {"GEDCOM export",
         [this](const wxString& folder) {
             GedcomExportRun run;
             run.m_pConnection = &c;
             run.m_strTarget = folder + "/Släkt.ged";
             testing_support::RecordingProgress progress;
             run.Run(progress);
             ASSERT_EQ(run.m_result, GedcomExporter::Result::Written);
         }},
    };
    for (const auto& w : writers) {
        const wxString folder = home.File(w.writer);
        ASSERT_TRUE(wxMkdir(folder));
        const struct {
            const char* name;
            bool old;  // last changed two hours ago
            bool stays;
        } files[] = {
            {".Släkt.xml.gz.pellorania-Ab12Cd.tmp", true, false},  // a killed backup's
            {".Släkt.ged.pellorania-Qw34Er.tmp", false, false},    // a killed export's
            {".thesis.draft1.tmp", true, true},
            {".notes.backup.tmp", true, true},
            {".Släkt.ged.Zx56Vb.tmp", true, true},
            {"mydata.plb.tmp", true, true},
        };
        const timeval hoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
        for (const auto& f : files) {
            const wxString path = folder + "/" + wxString::FromUTF8(f.name);
            std::ofstream(path.utf8_string()) << "left behind";
            if (f.old) {
                ASSERT_EQ(utimes(path.utf8_str(), hoursAgo), 0);
            }
        }
        ui::ScriptedUserInterfaceScope script;
        w.write(folder);
        for (const auto& f : files)
            EXPECT_EQ(wxFileExists(folder + "/" + wxString::FromUTF8(f.name)), f.stays)
                << w.writer << ": " << f.name;
    }
}

TEST_F(XmlBackupTest, EmptyDatabaseStillHasEverySection) {
    c.Execute("DELETE FROM VemoVariables");
    XmlBackup backup(c);
    const wxString file = home.File("e.xml");
    ASSERT_EQ(backup.Backup(file, false, nullptr), XmlBackup::Outcome::Written);
    EXPECT_EQ(testing_support::ReadFileBytes(file),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pelloran><units/><relations/><groups/><sources/>"
              "<conversions/><checkouts/><reports/><views/><counters/><numbering/></pelloran>\n");
}

TEST_F(XmlBackupTest, CancelOrFailureLeavesTheEarlierFileAsItWas) {
    Fill();
    const wxString file = home.File("keep.xml.gz");
    ASSERT_TRUE(pf::WriteFileAtomically(file, "earlier"));
    XmlBackup backup(c);

    RepoThread job;
    job.m_nStatus = RepoThread::kCancelRequest;
    EXPECT_EQ(backup.Backup(file, true, &job), XmlBackup::Outcome::Cancelled);
    EXPECT_EQ(testing_support::ReadFileBytes(file), "earlier");
    EXPECT_FALSE(job.m_bCancelEnabled);

    // A table the backup needs is gone: the run stops with the error, and nothing replaces the file.
    c.Execute("DROP TABLE checkouts");
    ui::ScriptedUserInterfaceScope script;
    EXPECT_EQ(backup.Backup(file, true, nullptr), XmlBackup::Outcome::DatabaseError);
    EXPECT_EQ(testing_support::ReadFileBytes(file), "earlier");
    script->ExpectMessage(ui::Answer::Ok);
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("ofullständig"));
    backup.ShowOutcome(XmlBackup::Outcome::DatabaseError, file);
    EXPECT_TRUE(script->Unexpected().empty());

    const wxString nowhere = home.File("no/such/folder/b.xml");
    EXPECT_EQ(backup.Backup(nowhere, false, nullptr), XmlBackup::Outcome::WriteError);
    script->ExpectMessage(ui::Answer::Ok, "I/O error");
    backup.ShowOutcome(XmlBackup::Outcome::WriteError, nowhere);
    EXPECT_TRUE(script->Unexpected().empty());
}

// A backup onto a disk that fills up is reported with the system's reason and replaces nothing.
TEST_F(XmlBackupTest, FullDiskKeepsTheEarlierBackup) {
    testing_support::SmallFileSystem disk(512 << 10);
    SKIP_WITHOUT_SMALL_FILE_SYSTEM(disk);
    // Random texts: the compressed document is as large as the plain one.
    c.Execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO Units (UnitId, Tag, Sex, PrivateText) SELECT i, 'INDI', 'M', hex(randomblob(120)) "
        "FROM n");
    for (const bool compress : {false, true}) {
        const wxString file = disk.File(compress ? "b.xml.gz" : "b.xml");
        ASSERT_TRUE(pf::WriteFileAtomically(file, "earlier"));
        disk.Fill(8 << 10);
        XmlBackup backup(c);
        EXPECT_EQ(backup.Backup(file, compress, nullptr), XmlBackup::Outcome::WriteError);
        EXPECT_NE(backup.GetWriteError().Find(wxString::FromUTF8("Disken är full")), wxNOT_FOUND)
            << backup.GetWriteError();
        EXPECT_EQ(testing_support::ReadFileBytes(file), "earlier");
        EXPECT_EQ(disk.Names(), compress ? "b.xml,b.xml.gz" : "b.xml");
    }
}

TEST_F(XmlBackupTest, ProgressRunsToHundredAndCancelIsOffAfterTheRelations) {
    Fill();
    RepoThread job;
    XmlBackup backup(c);
    ASSERT_EQ(backup.Backup(home.File("p.xml"), false, &job), XmlBackup::Outcome::Written);
    EXPECT_EQ(job.m_nPercent, 100);
    EXPECT_FALSE(job.m_bCancelEnabled);
    EXPECT_EQ(job.m_strText, wxString::FromUTF8("Övriga uppgifter. Vänta ännu litet"));
}

TEST_F(XmlBackupTest, CommandWritesTheFileTypePicked) {
    CPelloraniaApp app;  // a command runs in the program: its file dialog remembers folders there
    ui::ScriptedUserInterfaceScope script;
    RegisterProgramStrings();
    c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna'");
    c.Close();
    CListDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ui::FileAnswer answer;
    answer.ok = true;
    answer.path = home.File("kopia");
    answer.filterIndex = 1;  // "Säkerhetskopior (*.xml)"
    script->ExpectFile(answer);
    script->ExpectModal(wxID_OK);
    // One line says what was written and where.
    script->ExpectMessage(ui::Answer::Ok,
                          wxString::FromUTF8("Säkerhetskopian ") + home.File("kopia.xml") + " skrevs: ");
    OnXmlBackup(doc);
    ASSERT_EQ(script->FileRequests().size(), 1u);
    EXPECT_EQ(script->FileRequests()[0].fileName, "fixture.xml.gz");
    EXPECT_EQ(testing_support::ReadFileBytes(home.File("kopia.xml")).rfind("<?xml", 0), 0u);
    EXPECT_TRUE(script->Unexpected().empty());

    // The chooser asked about "kopia"; the backup goes to "kopia.xml", which is there now: asked again.
    ASSERT_TRUE(pf::WriteFileAtomically(home.File("kopia.xml"), "last week's"));
    script->ExpectFile(answer);
    script->ExpectMessage(ui::Answer::No, wxString::FromUTF8("finns redan"));
    script->ExpectFile(ui::FileAnswer{});  // the chooser came back on the name: Avbryt
    OnXmlBackup(doc);
    EXPECT_TRUE(script->Messages().back().noByDefault);  // Enter keeps the file
    EXPECT_EQ(testing_support::ReadFileBytes(home.File("kopia.xml")), "last week's");
    EXPECT_EQ(script->PendingAnswers(), 0u);
    EXPECT_TRUE(script->Unexpected().empty());
}

TEST(BackupNames, DefaultNameAndAddedExtension) {
    EXPECT_EQ(BackupDefaultName(wxString::FromUTF8("/home/a/Släkt.plb")), wxString::FromUTF8("Släkt.xml.gz"));
    struct Case {
        const char* path;
        int type;
        const char* expected;
    } cases[] = {
        // What the GTK chooser hands back for "Släkt" typed under each file type.
        {"/home/a/Släkt.gz", kBackupCompressed, "/home/a/Släkt.xml.gz"},
        {"/home/a/Släkt.xml", kBackupPlain, "/home/a/Släkt.xml"},
        {"/home/a/Släkt", kBackupAllFiles, "/home/a/Släkt.xml.gz"},
        // Names typed with an ending.
        {"/a/b.xml.gz", kBackupCompressed, "/a/b.xml.gz"},
        {"/a/b.XML", kBackupCompressed, "/a/b.xml.gz"},
        {"/a/b.xml.gz", kBackupPlain, "/a/b.xml"},
        {"/a/b.txt", kBackupPlain, "/a/b.txt.xml"},
        {"/a/b.txt", kBackupAllFiles, "/a/b.txt"},
        {"/a.d/b", kBackupCompressed, "/a.d/b.xml.gz"},
        {"/a.d/.b", kBackupPlain, "/a.d/.b.xml"},
        {"/a/.gz", kBackupCompressed, "/a/.gz.xml.gz"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(BackupPathWithExtension(wxString::FromUTF8(k.path), k.type), wxString::FromUTF8(k.expected))
            << k.path;
}

}  // namespace
