// Every save chooser of the program, reached through its command in a running program with a database open.
// A file that exists is replaced only after the program's own question, whose Enter answers Nej; a Nej
// brings the chooser back on that name. The open database is refused with a message and the chooser comes
// back; only its Avbryt ends the command. The files stay byte for byte.
#include <functional>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "core/AppCommands.h"
#include "core/DatabaseCommands.h"
#include "core/OutsidePrograms.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/XmlSettings.h"
#include "database/CompactionCommand.h"
#include "database/ListDoc.h"
#include "gedcom/ExportGedcom.h"
#include "gedcom/ImportGedcom.h"
#include "gedcom/ImportVemo.h"
#include "maintenance/BackupCommands.h"
#include "maintenance/SqlConsole.h"
#include "maintenance/XmlRestore.h"
#include "platform/AtomicFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "reports/RepoLaunch.h"
#include "reports/ReportRun.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"
#include "tree/PelloraniaDoc.h"

namespace {

using testing_support::Chosen;

void MakeDatabase(const wxString& path) {
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    db::Connection c;
    c.Open(path);
    c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna'");  // no owner dialog when it opens
}

class SaveChoosers : public ::testing::Test {
public:
    SaveChoosers() {
        testing_support::EnsureWxStarted();
        MakeDatabase(open);
        MakeDatabase(closed);
        db::Connection c;
        c.Open(older, db::Connection::Mode::Create);
        c.Execute(wxString::FromUTF8(
            testing_support::ReadFileBytes(testing_support::FixturePath("older/tables.sql"))));
        c.Execute("INSERT INTO STT VALUES (7, NULL)");
    }
    void SetUp() override {
        testing_support::UseProgramDocuments();
        ASSERT_TRUE(testing_support::StartFromDesktop(app));
        script->ExpectModal(wxID_CANCEL, "146");  // the criteria of its first list
        ASSERT_TRUE(OpenApplicationFile(open));
        doc = app.FindOpenDatabaseDoc(open);
        ASSERT_NE(doc, nullptr);
        openBytes = testing_support::ReadFileBytes(open);
    }
    void TearDown() override {
        EXPECT_TRUE(testing_support::ReadFileBytes(open) == openBytes);
        testing_support::ExpectScriptFinished(script.Script());
        testing_support::CloseProgram(app);
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString open = home.File(wxString::FromUTF8("Öppen.plb"));
    const wxString closed = home.File(wxString::FromUTF8("Källa.plb"));
    const wxString older = home.File("gammal.mdb");
    CPelloraniaApp app;
    CListDoc* doc = nullptr;
    CPelloraniaDoc tree;
    CDataPerson proband;
    std::string openBytes;
};

// A save chooser, reached through its command.
struct Chooser {
    const char* id;                             // the test's name
    const char* existing;                       // the name of the file the chooser is given first
    std::function<void(SaveChoosers&)> before;  // what the command asks before its save chooser
    std::function<void(SaveChoosers&)> run;
    int openFilter = 0;  // the file type chosen with the open database's name
};

const std::vector<Chooser>& Choosers() {
    static const std::vector<Chooser> choosers = {
        {"SkapaEnNyDatabas", "Gammal.plb", {}, [](SaveChoosers&) { OnNewDatabase(); }},
        {"KomprimeraDatabasen", "Kompakt.plb",
         [](SaveChoosers& t) { t.script->ExpectFile(Chosen(t.closed)); },
         [](SaveChoosers&) { OnCompactDatabase(); }},
        // Only "Alla filer" keeps a name that does not end in the backup's own ending.
        {"Sakerhetskopia", "Säk.xml.gz", {}, [](SaveChoosers& t) { OnXmlBackup(*t.doc); }, 2},
        {"AtertaSakerhetskopia", "Återtagen.plb",
         [](SaveChoosers& t) { t.script->ExpectFile(Chosen(t.home.File(wxString::FromUTF8("Säk.xml.gz")))); },
         [](SaveChoosers&) { OnXmlRestore(); }},
        {"BildaGedcomFil", "Export.ged", {}, [](SaveChoosers& t) { OnExportGedcom(*t.doc); }},
        {"HamtaGedcom", "Import.plb",
         [](SaveChoosers& t) { t.script->ExpectFile(Chosen(t.home.File("in.ged"))); },
         [](SaveChoosers&) { OnImportGedcom(); }},
        {"HamtaMorvane", "Konverterad.plb",
         [](SaveChoosers& t) {
             t.script->ExpectFile(Chosen(t.older));
             t.script->ExpectModal(wxID_OK, "223");  // the reading of its last id
         },
         [](SaveChoosers&) { OnImportOlderDatabase(); }},
        {"Rapporter",
         "Rapport.xml",
         {},
         [](SaveChoosers& t) {
             RepoLaunch launch(t.doc->GetConnection(), t.open, t.proband, ReportEnvironment{});
             RepoLaunch::Choice list;
             list.kind = kListReport;
             launch.Start(list);
         }},
        {"SqlKonsolensResultatfil",
         "Resultat.txt",
         {},
         [](SaveChoosers& t) {
             SqlConsole console(*t.doc->GetConnection());
             console.m_runJob = [](const std::function<void(const SqlConsole::StopCheck&)>& work) {
                 work([] { return false; });
             };
             console.Execute("SELECT 1 UNION ALL SELECT 2");
         }},
        {"SlakttradSparaSom", "Träd.vem", {}, [](SaveChoosers& t) { t.tree.SaveTree(true); }},
        {"Anfaderregister", "Register.txt", {}, [](SaveChoosers& t) { t.tree.OnCreateAncestorRegister(); }},
        {"GraphViz", "Bild.jpg",
         [](SaveChoosers& t) { t.script->ExpectFile(Chosen(t.home.File("graf.txt"))); },
         [](SaveChoosers&) { OnGraphVizDot(); }},
        {"Fop", "Bok.pdf",
         [](SaveChoosers& t) {
             AppSettings()->SetString("default", "fop-path", "fop");
             t.script->ExpectFile(Chosen(t.home.File("bok.fo")));
         },
         [](SaveChoosers&) { OnFopPdf(); }},
    };
    return choosers;
}

class EveryChooser : public SaveChoosers, public ::testing::WithParamInterface<size_t> {};

TEST_P(EveryChooser, AsksBeforeReplacingAFileAndRefusesTheOpenDatabase) {
    const Chooser& c = Choosers()[GetParam()];
    const wxString existing = home.File(wxString::FromUTF8(c.existing));
    ASSERT_TRUE(pf::WriteFileAtomically(existing, "an older file of that name"));
    const size_t messages = script->Messages().size(), requests = script->FileRequests().size();
    if (c.before)
        c.before(*this);
    script->ExpectFile(Chosen(existing));
    script->ExpectMessage(ui::Answer::No, wxString::FromUTF8("finns redan"));
    ui::FileAnswer onOpen = Chosen(open);
    onOpen.filterIndex = c.openFilter;
    script->ExpectFile(onOpen);
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("är öppen i programmet"));
    script->ExpectFile(ui::FileAnswer{});
    c.run(*this);

    const std::vector<ui::ScriptedUserInterface::ShownMessage> shown = script->Messages();
    ASSERT_EQ(shown.size(), messages + 2);
    EXPECT_TRUE(shown[messages].noByDefault);
    EXPECT_TRUE(shown[messages].text.Contains(existing)) << shown[messages].text;
    EXPECT_TRUE(shown[messages + 1].text.Contains(open)) << shown[messages + 1].text;
    const std::vector<ui::FileRequest> asked = script->FileRequests();
    ASSERT_GE(asked.size(), requests + 3);
    for (size_t k = asked.size() - 3; k < asked.size(); ++k)
        EXPECT_TRUE(asked[k].save);
    // The chooser came back on the name it was refused.
    EXPECT_EQ(asked[asked.size() - 2].fileName, wxFileName(existing).GetFullName());
    EXPECT_EQ(asked[asked.size() - 2].folder, home.Path());
    EXPECT_EQ(asked.back().fileName, wxFileName(open).GetFullName());
    EXPECT_EQ(testing_support::ReadFileBytes(existing), "an older file of that name");
}

INSTANTIATE_TEST_SUITE_P(SaveChoosers, EveryChooser, ::testing::Range<size_t>(0, Choosers().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return Choosers()[info.param].id;
                         });

// Made over the open database by another way than its chooser, the new database is refused with the same
// words.
TEST_F(SaveChoosers, ANewDatabaseOverTheOpenOneIsRefusedWithAMessage) {
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("är öppen i programmet"));
    EXPECT_FALSE(CreateNewDatabase(open));
}

}  // namespace
