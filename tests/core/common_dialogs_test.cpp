// The rules of the shared dialogs that run without a display: the folder the file chooser remembers per
// extension, and how filters and command strings become what wx shows.
#include <gtest/gtest.h>
#include <memory>

#include "core/AboutDlg.h"
#include "core/MainCommands.h"
#include "core/PelloraniaApp.h"
#include "core/PopupMenu.h"
#include "core/XmlSettings.h"
#include "core/ZFileDialog.h"
#include "platform/Paths.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

// The key is the text behind the last dot, so "x.tar.gz" gives "gz" and "a." gives an empty key. A
// dot in the first place does not count as a separator: ".plb" stays whole. Text without a dot is
// its own key.
TEST(ZFileDialog, ExtensionKey) {
    struct Case {
        const char* extension;
        const char* key;
    } cases[] = {
        {"plb", "plb"}, {"fop.bat", "bat"}, {".plb", ".plb"}, {"a.", ""}, {"", ""}, {"x.tar.gz", "gz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZFileDialog::ExtensionKeyOf(c.extension), c.key) << c.extension;
}

// The plain patterns stay first and bracketed copies follow them: "*.Ged" gains "*.[gG][eE][dD]",
// lower case first whatever the case of the source. A pattern without letters (*.*) or with
// brackets of its own (*.[ab]) gets no copy. Commas in the pattern list of a description are left
// as they are, and closing bars are dropped, so the result holds just description and pattern
// pairs.
TEST(ZFileDialog, FiltersBecomeWildcardsThatIgnoreCase) {
    struct Case {
        const char* filter;
        const char* wildcard;
    } cases[] = {
        {"Tillämpningens filer (*.plb;*.vem)|*.plb;*.vem||",
         "Tillämpningens filer (*.plb;*.vem)|*.plb;*.vem;*.[pP][lL][bB];*.[vV][eE][mM]"},
        {"Jpeg filer (*.jpg,*.jpeg)|*.jpg;*.jpeg|Alla filer (*.*)|*.*||",
         "Jpeg filer (*.jpg,*.jpeg)|*.jpg;*.jpeg;*.[jJ][pP][gG];*.[jJ][pP][eE][gG]|Alla filer (*.*)|*.*"},
        {"Mixed|*.Ged||", "Mixed|*.Ged;*.[gG][eE][dD]"},
        {"Rapportbearbetningar (*.se.xsl)|*.se.xsl|",
         "Rapportbearbetningar (*.se.xsl)|*.se.xsl;*.[sS][eE].[xX][sS][lL]"},
        {"Åäö|*.åö;*.[ab]||", "Åäö|*.åö;*.[ab];*.[åÅ][öÖ]"},
        {"", ""},
        {"Ensam beskrivning||", ""},  // an entry without a pattern is dropped
        {"Utan slut|*.sql", "Utan slut|*.sql;*.[sS][qQ][lL]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZFileDialog::FilterToWildcard(wxString::FromUTF8(c.filter)), wxString::FromUTF8(c.wildcard))
            << c.filter;
}

// A run of the program as the chooser sees it: a settings store of its own and a scripted chooser.
class FileDialogRun : public ::testing::Test {
protected:
    // The settings start empty, so a dialog has no remembered folder at first and
    // m_strDocumentsFolder shows up as the fallback. The application gets a plain pointer to the
    // store, which the fixture keeps owning.
    void SetUp() override {
        m_app = std::make_unique<CPelloraniaApp>();
        m_settings = std::make_unique<XmlSettings>(m_home.File("settings.xml"));
        m_app->m_pSettings = m_settings.get();
        m_app->m_strDocumentsFolder = m_home.File("Dokument");
    }
    // Members are destroyed in reverse order, m_settings before m_app. Clearing the pointer here
    // keeps the application from holding a destroyed store while it is torn down itself.
    void TearDown() override { m_app->m_pSettings = nullptr; }

    // An accepted answer for one file, which is given both as the path and as the single entry of
    // the list. A default FileAnswer, as the tests below use it, stands for a cancelled chooser.
    static ui::FileAnswer Chosen(const wxString& path) {
        ui::FileAnswer answer;
        answer.ok = true;
        answer.path = path;
        answer.paths.push_back(path);
        return answer;
    }

    testing_support::TempHome m_home;
    std::unique_ptr<CPelloraniaApp> m_app;
    std::unique_ptr<XmlSettings> m_settings;
    ui::ScriptedUserInterfaceScope m_ui;
};

// The scripted answers are used up in the order they are queued, one for each DoModal, so the
// dialogs must run in the same order: accept, cancel, accept.
TEST_F(FileDialogRun, SecondDialogStartsWhereTheFirstChoseAFile) {
    m_ui->ExpectFile(Chosen("/data/släkt/Familj.plb"));
    ui::FileAnswer cancelled;
    m_ui->ExpectFile(cancelled);
    m_ui->ExpectFile(Chosen("/data/annat/X.PLB"));

    ZFileDialog first(true, "plb", {}, ZFileDialog::kHideReadOnly,
                      wxString::FromUTF8("Tillämpningens filer (*.plb;*.vem)|*.plb;*.vem||"));
    ASSERT_EQ(first.DoModal(), wxID_OK);
    EXPECT_EQ(first.GetPathName(), wxString::FromUTF8("/data/släkt/Familj.plb"));
    EXPECT_EQ(first.GetFileName(), "Familj.plb");
    EXPECT_EQ(first.GetFileTitle(), "Familj");
    EXPECT_EQ(first.GetFileExt(), "plb");

    // This dialog names neither filter nor file. After the cancel its path has to be empty, so
    // that a caller who ignores the return value does not get an earlier choice.
    ZFileDialog second(true, "plb");
    EXPECT_EQ(second.DoModal(), wxID_CANCEL);
    EXPECT_TRUE(second.GetPathName().empty());

    ZFileDialog third(false, "plb", "Ny.plb", ZFileDialog::kOverwritePrompt);
    EXPECT_EQ(third.DoModal(), wxID_OK);

    const std::vector<ui::FileRequest> requests = m_ui->FileRequests();
    ASSERT_EQ(requests.size(), 3u);
    // Nothing is remembered under "plb" yet, so the first chooser falls back to the documents
    // folder.
    EXPECT_EQ(requests[0].folder, m_home.File("Dokument"));
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ(
        requests[0].wildcard,
        wxString::FromUTF8("Tillämpningens filer (*.plb;*.vem)|*.plb;*.vem;*.[pP][lL][bB];*.[vV][eE][mM]"));
    // The cancelled dialog in between left the remembered folder alone.
    EXPECT_EQ(requests[1].folder, wxString::FromUTF8("/data/släkt"));
    EXPECT_EQ(requests[2].folder, wxString::FromUTF8("/data/släkt"));
    EXPECT_TRUE(requests[2].save);
    EXPECT_TRUE(requests[2].overwritePrompt);
    EXPECT_EQ(requests[2].fileName, "Ny.plb");
    // Without a title of the caller's the chooser still says what it does.
    EXPECT_EQ(requests[0].title, wxString::FromUTF8("Öppna"));
    EXPECT_EQ(requests[2].title, "Spara som");
    // The third choice replaced "/data/släkt". The file ends in ".PLB", yet the folder goes under
    // "plb": the key comes from the extension the dialog was made with and not from the chosen
    // file.
    EXPECT_EQ(m_settings->GetString("folder", "plb"), "/data/annat");
    EXPECT_TRUE(m_ui->Unexpected().empty());
}

// Two edges of the remembered folder. "fop.bat" is cut to "bat", which serves both as the settings
// key and as the default extension of the request. For "/rot.plb" the part before the last slash
// is empty, and reading the setting back gives an empty text.
TEST_F(FileDialogRun, KeysOfCompoundExtensionsAndFilesAtTheRoot) {
    m_ui->ExpectFile(Chosen("/opt/fop/fop.bat"));
    m_ui->ExpectFile(Chosen("/rot.plb"));
    ZFileDialog fop(true, "fop.bat");
    EXPECT_EQ(fop.m_strExtensionKey, "bat");
    fop.DoModal();
    EXPECT_EQ(m_settings->GetString("folder", "bat"), "/opt/fop");
    EXPECT_EQ(fop.m_request.defaultExtension, "bat");

    ZFileDialog root(true, "plb");
    root.DoModal();
    EXPECT_EQ(root.GetPathName(), "/rot.plb");
    EXPECT_TRUE(m_settings->GetString("folder", "plb").empty());
}

// For "xsl" and "SQL" the fallback is the program's data folder instead of the documents folder.
// Settings keys are compared with their case, so the folder chosen for "xsl" does not reach the
// dialog for "XSL", which falls back again.
TEST_F(FileDialogRun, StyleSheetsAndScriptsStartBesideTheProgram) {
    m_ui->ExpectFile(Chosen("/home/a/stilar/egen.xsl"));
    ui::FileAnswer cancelled;
    m_ui->ExpectFile(cancelled);
    m_ui->ExpectFile(cancelled);

    ZFileDialog sheet(true, "xsl");
    // The start folder can be asked for before the dialog is shown; the request recorded at index
    // 0 must later carry the same one.
    EXPECT_EQ(sheet.GetStartFolder(), pf::ProgramDataFolder());
    sheet.DoModal();
    ZFileDialog again(true, "XSL");
    again.DoModal();
    ZFileDialog script(true, "SQL");
    script.DoModal();

    const std::vector<ui::FileRequest> requests = m_ui->FileRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].folder, pf::ProgramDataFolder());
    // Within one run the chosen folder is remembered like any other; start-up forgets it.
    EXPECT_EQ(m_settings->GetString("folder", "xsl"), "/home/a/stilar");
    EXPECT_EQ(requests[1].folder, pf::ProgramDataFolder());  // "XSL" is a key of its own
    EXPECT_EQ(requests[2].folder, pf::ProgramDataFolder());
}

// One string holds two texts, split at the first newline: the prompt is what stands before it and
// the tooltip is what follows, further newlines included ("a\nb\nc" gives "b\nc"). Without a
// newline the whole string serves for the menu, the prompt and the tooltip alike.
TEST(CommandStrings, MenuTextTooltipAndPrompt) {
    struct Case {
        const char* command;
        const char* menuText;
        const char* prompt;
        const char* tooltip;
    } cases[] = {
        {"Öppna fil\nÖppna", "Öppna fil", "Öppna fil", "Öppna"},
        {"\nÖppna", "\nÖppna", "", "Öppna"},  // a newline in the first place does not cut the menu text
        {"Familj", "Familj", "Familj", "Familj"},
        {"a\nb\nc", "a", "a", "b\nc"},
    };
    for (const Case& c : cases) {
        const wxString command = wxString::FromUTF8(c.command);
        EXPECT_EQ(CPopupMenu::MenuTextOf(command), wxString::FromUTF8(c.menuText)) << c.command;
        EXPECT_EQ(main_commands::PromptOf(command), wxString::FromUTF8(c.prompt)) << c.command;
        EXPECT_EQ(main_commands::TooltipOf(command), wxString::FromUTF8(c.tooltip)) << c.command;
    }
}

// The program name and the library versions come in as arguments, so the expected lines hold
// whatever library versions the test is built with. The rest of the wording is fixed text.
TEST(AboutTexts, VersionAndLibraryLines) {
    EXPECT_EQ(CAboutDlg::FormatVersionText("Morvane 2004", "1.0.0.1"),
              wxString::FromUTF8("Morvane 2004 Version 1.0.0.1 (Vista/7) svenskspråkig"));
    EXPECT_EQ(CAboutDlg::FormatLibrariesText("wxWidgets 3.2.2", "SQLite 3.40.1"),
              "MFC/MDAC: wxWidgets 3.2.2 / SQLite 3.40.1");
}

}  // namespace
