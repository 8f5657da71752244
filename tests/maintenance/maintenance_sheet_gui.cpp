// "Databasens hjälpfunktioner" in the running program: the page it opens on and the index each page stores,
// the database it works on, the "Vy" combo, the notice ordering that Apply starts (and what stops it), its
// progress dialog, and the picture-folder page.
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <unistd.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "core/AppCommands.h"
#include "core/ListPerson.h"
#include "core/PlugIns.h"
#include "core/RepoRunning.h"
#include "core/XmlSettings.h"
#include "database/ListForm.h"
#include "database/PersonListRows.h"
#include "maintenance/AuxMediadir.h"
#include "maintenance/AuxOrderChildren.h"
#include "maintenance/AuxOrderNotices.h"
#include "maintenance/AuxRules.h"
#include "maintenance/AuxVRK.h"
#include "maintenance/AuxOrderThread.h"
#include "maintenance/AuxRefn.h"
#include "maintenance/AuxRunner.h"
#include "maintenance/AuxSQL.h"
#include "maintenance/MaintenanceSheet.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"
#include "tests/maintenance/MaintenanceFixture.h"

namespace {

namespace fs = std::filesystem;
using maintenance_test::kAsMade;
using maintenance_test::kReordered;
using maintenance_test::NoticeRows;
using Rows = std::vector<std::string>;

// Test fixture that runs one whole program per test. A test opens a database with Open and then
// shows the sheet through Maintain; whatever it wants to know about the controls must be read
// inside the callback, because the sheet is modal and is gone when Maintain returns.
class MaintenanceSheet : public ::testing::Test {
protected:
    PlugInsScope plugged;  // made first: it puts the table back after the program has closed
    // The plug-in table gets the sheet's entry point here, before a test sends 60069, so that the
    // menu command has something to call.
    MaintenanceSheet() {
        testing_support::EnsureWxStarted();
        testing_support::UseProgramDocuments();
        GetPlugIns().maintenanceSheet = OnMaintenanceSheet;
    }
    // Runs before the members are destroyed, so the program closes its databases while the script
    // and the temporary home still exist.
    ~MaintenanceSheet() override { testing_support::CloseProgram(app); }

    // A database in a folder of its own, with three persons whose notices the order NAME, BIRT moves.
    wxString MakeDatabase(const wxString& folder) {
        // The folder must exist before the template is expanded into it. A folder per database
        // also lets two of them have the same file name, as "ett" and "två" do.
        fs::create_directories(fs::path(home.File(folder).utf8_string()));
        const wxString path = home.File(folder + "/Släkt.plb");
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        // A connection local to this function fills the file before the program opens it; tests
        // that change the data later go through the document's connection.
        db::Connection c;
        c.Open(path);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
        maintenance_test::AddPersonsOutOfOrder(c, 3);
        return path;
    }
    // Opens the file as the program does and returns its document, or null when the opening fails,
    // so callers assert on the result before using it. The answer to dialog 146 is queued first
    // because the dialog comes up inside OpenApplicationFile.
    CListDoc* Open(const wxString& path) {
        script->ExpectModal(wxID_OK, "146");
        if (!OpenApplicationFile(path))
            return nullptr;
        // Events queued by the opening are handled before the active document is asked for.
        testing_support::ProcessPending();
        return ActiveDatabaseDocument();
    }
    // 60069 as the menu sends it to the database window in front, with the sheet shown to `act`.
    void Maintain(int remembered, std::function<void(ui::PropertySheet&)> act, int code = wxID_CANCEL) {
        // The same field carries the page both ways: it is set here to choose where the sheet
        // opens, and the pages write it as they are shown.
        app.m_nLastAuxPage = remembered;
        // The expectation has to be in place before the command is sent, since the sheet is shown
        // and closed within ProcessEvent. That also means `act` has finished when Maintain
        // returns, so callbacks may capture the test's locals by reference. The cast is to a
        // reference, so a dialog of another class throws instead of giving null.
        script->ExpectModal(code, "60069",
                            [act](wxDialog& shown) { act(dynamic_cast<ui::PropertySheet&>(shown)); });
        wxCommandEvent command(wxEVT_MENU, 60069);
        app.m_pMainFrame->GetEventHandler()->ProcessEvent(command);
    }
    static wxString ShownCaption(ui::PropertySheet& sheet) {
        // Asks the book for its selected tab, so the answer does not depend on m_nLastAuxPage.
        return sheet.GetBookCtrl()->GetPageText(sheet.GetBookCtrl()->GetSelection());
    }
    // Writes the tags under numbered keys starting at 1: {"NAME", "BIRT"} gives default-1 = NAME
    // and default-2 = BIRT. Keys above the length of the list are left as they were.
    void SaveOrder(std::initializer_list<const char*> tags) {
        int n = 0;
        for (const char* tag : tags)
            app.m_pSettings->SetString("default", wxString::Format("default-%d", ++n), tag);
    }

    // Declared in this order so that destruction goes the other way: the program first, then the
    // script, and the folder with the databases after both.
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    CPelloraniaApp app;
};

// Where the sheet shows a page of that class; -1 when it has none.
template <class Page>
int PositionOf(ui::PropertySheet& sheet) {
    // Searches by class because the order of the tabs differs from the index a page stores. The
    // first page that is a Page, or derived from it, is the answer.
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (dynamic_cast<Page*>(sheet.GetPage(i)))
            return i;
    return -1;
}

// A person's choice of a radio button: it is set, then tells its window.
void ClickRadio(wxWindow& window, int id) {
    // The cast gives null both for a missing control and for one that is no radio button. The
    // assertion leaves this function but not the calling test, which goes on.
    auto* radio = wxDynamicCast(window.FindWindow(id), wxRadioButton);
    ASSERT_NE(radio, nullptr) << id;
    // SetValue changes the button without sending an event, so the page would not notice; the
    // event below is what makes it react.
    radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, id);
    click.SetEventObject(radio);
    radio->GetEventHandler()->ProcessEvent(click);
}

// The sheet must have a page of this class: the -1 of PositionOf is not caught here but goes
// straight to GetPage. A page of the wrong class makes the reference cast throw.
template <class Page>
Page& PageOf(ui::PropertySheet& sheet) {
    return dynamic_cast<Page&>(*sheet.GetPage(PositionOf<Page>(sheet)));
}

TEST_F(MaintenanceSheet, OpensOnTheRememberedPageOfTheSendingDatabase) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    CListDoc* first = Open(MakeDatabase("ett"));
    ASSERT_NE(first, nullptr);
    const struct {
        int remembered;
        const char* caption;
        int stored;
    } cases[] = {{2, "Ordna notiser", 2},
                 {4, "Utför SQL -kommando", 4},
                 {6, "Byt bildfil", 6},
                 {3, "Böjningsfil", 3},
                 {0, "Id", 0},
                 {1, "Ordna barnen", 1}};
    // Maintain itself writes `remembered` into the field, so an equal value afterwards shows that
    // opening the page did not replace it with something else, such as a tab position. The caption
    // is the proof that the right page came up.
    for (const auto& c : cases) {
        wxString caption;
        Maintain(c.remembered, [&caption](ui::PropertySheet& sheet) { caption = ShownCaption(sheet); });
        EXPECT_EQ(caption, wxString::FromUTF8(c.caption)) << c.remembered;
        EXPECT_EQ(app.m_nLastAuxPage, c.stored) << c.remembered;
    }
    // Each page shown stores its own index, which is no tab position.
    std::vector<int> stored;
    Maintain(2, [this, &stored](ui::PropertySheet& sheet) {
        // The sheet opens on 2, so going to the picture page first makes both steps real page
        // changes: 2 to 6, then 6 back to 2. Unlike the loop above, nothing but the pages can have
        // written these values.
        for (int position : {PositionOf<CAuxMediadir>(sheet), PositionOf<CAuxOrderNotices>(sheet)}) {
            sheet.SetActivePage(position);
            stored.push_back(app.m_nLastAuxPage);
        }
    });
    EXPECT_EQ(stored, (std::vector<int>{6, 2}));

    // With two databases open, the sheet works on the one whose window sent the command.
    CListDoc* second = Open(MakeDatabase("två"));
    ASSERT_NE(second, first);
    std::vector<CListDoc*> databases;
    Maintain(2, [&databases](ui::PropertySheet& sheet) {
        // Requires every page to be a CAuxAbstract; another kind of page would throw here.
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            databases.push_back(dynamic_cast<CAuxAbstract&>(*sheet.GetPage(i)).m_pDoc);
    });
    // Guards the comparison below, which would hold for an empty list too.
    EXPECT_GE(databases.size(), 5u);
    // The expected list is the second document repeated once per page, so a single page still
    // bound to the first database fails the test.
    EXPECT_EQ(databases, std::vector<CListDoc*>(databases.size(), second));
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(MaintenanceSheet, TheViewComboShowsTheViewTheToolWorksOn) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    CListDoc* doc = Open(MakeDatabase("ett"));
    ASSERT_NE(doc, nullptr);
    // Both views are in the table before the sheet is opened, so they are there when the combo is
    // first filled.
    doc->GetConnection()->Execute("INSERT INTO Views (ViewId, Description) VALUES (5, 'Fem'), (6, 'Alla')");
    Maintain(2, [doc](ui::PropertySheet& sheet) {
        auto& page = PageOf<CAuxOrderNotices>(sheet);
        auto* combo = page.Control<wxComboBox>(CAuxAbstract::IDC_VIEW);
        // Two views and a first row that stands for no view.
        EXPECT_EQ(combo->GetCount(), 3u);
        EXPECT_EQ(combo->GetSelection(), 0);
        // The rows go by description, not by id: row 0 is no view, row 1 "Alla" (6) and row 2
        // "Fem" (5). Setting the selection sends no event, hence the direct call of the handler.
        combo->SetSelection(2);
        page.OnSelChangeView();
        EXPECT_EQ(page.m_view.m_nViewId, 5);
        // Opening the list fills it anew, which would lose the selection if the page did not find
        // its row again from m_nViewId.
        page.OnDropDownView();  // closed again without a choice
        EXPECT_EQ(combo->GetValue(), "Fem");
        EXPECT_EQ(page.m_view.m_nViewId, 5);
        // The chosen view disappears behind the page's back. The refill leaves two rows, no view
        // and "Alla", and falls back to row 0 with id 0, so the tool does not keep an id that no
        // longer exists.
        doc->GetConnection()->Execute("DELETE FROM Views WHERE ViewId = 5");
        page.OnDropDownView();
        EXPECT_EQ(combo->GetCount(), 2u);
        EXPECT_EQ(combo->GetSelection(), 0);
        EXPECT_EQ(page.m_view.m_nViewId, 0);
    });
}

TEST_F(MaintenanceSheet, ApplyOrdersTheNoticesOnlyFromItsPage) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    const wxString path = MakeDatabase("ett");
    CListDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // NAME alone is enough to move the rows, as the run at the end of the AuxRunner test shows.
    // Unchanged rows after the first Apply therefore mean that no ordering ran, not that there was
    // nothing to order.
    SaveOrder({"NAME"});
    // Apply with the media page shown last runs nothing.
    Maintain(2, [](ui::PropertySheet& sheet) {
        // The sheet opened on the ordering page, which has thus been shown and is ready to run;
        // what stops it is that another page is active when Apply is pressed.
        sheet.SetActivePage(PositionOf<CAuxMediadir>(sheet));
        EXPECT_TRUE(sheet.PressApply());
    });
    EXPECT_EQ(NoticeRows(path), (Rows{kAsMade, kAsMade, kAsMade}));

    // The person moves BIRT behind NAME and presses Apply: the order is stored first, then used.
    Maintain(2, [this](ui::PropertySheet& sheet) {
        auto& page = PageOf<CAuxOrderNotices>(sheet);
        auto* all = page.Control<wxListBox>(CAuxOrderNotices::IDC_ALL);
        // The list shows the label "Född" for the tag BIRT. The label after it is read before the
        // move, because afterwards it has shifted up from row + 1 to row.
        const int row = all->FindString(wxString::FromUTF8("Född"));
        const wxString next = all->GetString(row + 1);
        all->SetSelection(row);
        testing_support::ClickButton(page, CAuxOrderNotices::IDC_ADD);
        // The saved NAME and the BIRT just added.
        EXPECT_EQ(page.Control<wxListBox>(CAuxOrderNotices::IDC_CHOSEN)->GetCount(), 2u);
        // The list keeps its place: the tag after the one moved stands where it stood, chosen for the next.
        EXPECT_EQ(all->GetSelection(), row);
        EXPECT_EQ(all->GetString(row), next);
        // Queued while the sheet is open, just before the press that needs it. 249 is the progress
        // dialog of the ordering, and the summary that follows counts 3 persons gone through and 3
        // changed.
        script->ExpectModal(wxID_OK, "249");
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("3 personer gicks igenom och hos 3 av dem"));
        EXPECT_TRUE(sheet.PressApply());
    });
    wxArrayString order;
    // Read from the settings, not from the page. SaveOrder put one tag there, so two tags show
    // that Apply stored the new order.
    app.m_pSettings->GetNoticeOrder(order);
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kReordered, kReordered}));
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(MaintenanceSheet, DatabaseErrorsAreShownOnce) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    const wxString path = MakeDatabase("ett");
    CListDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    SaveOrder({"NAME", "BIRT"});
    // Unit 3's second update fails: units 1 and 2 keep their new order, unit 3 is as it was.
    doc->GetConnection()->Execute(
        "CREATE TEMP TRIGGER refuse_third BEFORE UPDATE OF NoticeRow ON Notices WHEN new.NoticeId = 7 "
        "BEGIN SELECT RAISE(ABORT, 'stopp i enhet 3'); END");
    // Both numbers are 2: the run got through units 1 and 2, and both had their notices moved
    // before unit 3 stopped it.
    script->ExpectMessage(ui::Answer::Ok,
                          wxString::FromUTF8("stoppades av ett fel efter 2 av 3 personer. Hos 2 av "
                                             "dem fick notiserna en ny ordning"));
    Maintain(
        2,
        [this](ui::PropertySheet& sheet) {
            script->ExpectModal(wxID_OK, "249");
            // A run that started and then failed still lets OK succeed. Compare the case below,
            // where the run cannot start and PressOk gives false.
            EXPECT_TRUE(sheet.PressOk());
        },
        wxID_OK);
    EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kReordered, kAsMade}));
    // Removed so that the next error can come from nowhere but the missing table.
    doc->GetConnection()->Execute("DROP TRIGGER refuse_third");

    // The units cannot be read: the error is shown, nothing runs and OK leaves the sheet open.
    doc->GetConnection()->Execute("INSERT INTO Views (ViewId, Description) VALUES (5, 'Fem')");
    // Takes the table away under its name, so reading the units of a view fails. The message
    // expected next is recognised by that name.
    doc->GetConnection()->Execute("ALTER TABLE ViewUnits RENAME TO ViewUnitsGone");
    script->ExpectMessage(ui::Answer::Ok, "ViewUnits");
    Maintain(2, [](ui::PropertySheet& sheet) {
        // Sets the view directly, without the combo. With a view chosen the ordering has to read
        // its units from ViewUnits, and that read is what fails.
        PageOf<CAuxOrderNotices>(sheet).m_view.m_nViewId = 5;
        EXPECT_FALSE(sheet.PressOk());
    });
    doc->GetConnection()->Execute("ALTER TABLE ViewUnitsGone RENAME TO ViewUnits");
    // The same rows as after the first part: unit 3 would have been reordered if anything had run,
    // since its trigger is gone.
    EXPECT_EQ(NoticeRows(path), (Rows{kReordered, kReordered, kAsMade}));
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(MaintenanceSheet, ThePictureFolderPageStoresWhatWasChosenOnLeaving) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    const wxString path = MakeDatabase("ett");
    // The folders lie beside the database file, where the page looks for them. The apostrophe in
    // one name checks that the path reaches the database whole and does not end an SQL string
    // early.
    for (const char* name : {"bilder", "O'Brien bilder"})
        fs::create_directory(fs::path(home.File(wxString("ett/") + name).utf8_string()));
    ASSERT_NE(Open(path), nullptr);
    // Looks the value up by the file's path, not through the document's connection, so it tells
    // what has reached the database and not what the page holds.
    const auto stored = [&path] {
        return maintenance_test::Sqlite3(path, "SELECT mediapath FROM VemoVariables");
    };
    Maintain(6, [this, &stored](ui::PropertySheet& sheet) {
        auto& page = PageOf<CAuxMediadir>(sheet);
        auto* folders = page.Control<wxListBox>(CAuxMediadir::IDC_FOLDERS);
        EXPECT_EQ(folders->GetCount(), 2u);
        // A selection that no click or key made (GTK's, when the list takes the focus) is no choice.
        folders->SetSelection(0);
        // SetSelection sends no event of its own, so the one the toolkit would send is made by
        // hand. The page answers by clearing the selection and leaving the path empty; otherwise
        // taking the focus could change the stored folder.
        wxCommandEvent selected(wxEVT_LISTBOX, CAuxMediadir::IDC_FOLDERS);
        selected.SetEventObject(folders);
        folders->GetEventHandler()->ProcessEvent(selected);
        EXPECT_EQ(folders->GetSelection(), wxNOT_FOUND);
        EXPECT_TRUE(page.m_choice.m_strMediaPath.empty());
        folders->SetSelection(folders->FindString("O'Brien bilder"));
        // Called directly, as the handler of a real choice. It puts the folder in the text field,
        // but the database is not written until the page is left.
        page.OnSelChangeFolder();
        EXPECT_EQ(page.Control<wxTextCtrl>(CAuxMediadir::IDC_MEDIA_PATH)->GetValue(), "O'Brien bilder");
        // Leaving the page is what stores the choice, without Apply or OK.
        sheet.SetActivePage(PositionOf<CAuxOrderNotices>(sheet));
        EXPECT_EQ(stored(), "O'Brien bilder");
        // Shown again, the page keeps its state and reads nothing.
        fs::create_directory(fs::path(home.File("ett/nya").utf8_string()));
        sheet.SetActivePage(PositionOf<CAuxMediadir>(sheet));
        // Three folders exist by now, but the list still has the two it was filled with.
        EXPECT_EQ(folders->GetCount(), 2u);
        EXPECT_EQ(app.m_nLastAuxPage, 6);
        // Cancel stores nothing.
        folders->SetSelection(folders->FindString("bilder"));
        page.OnSelChangeFolder();
        // "bilder" is chosen but the page has not been left, so Cancel drops it and the earlier
        // name stays in the database.
        sheet.PressCancel();
    });
    EXPECT_EQ(stored(), "O'Brien bilder");
}

TEST_F(MaintenanceSheet, OrderingTheChildrenClosesTheSheetOnceDone) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    const wxString path = MakeDatabase("ett");
    CListDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    db::Connection& c = *doc->GetConnection();
    // Two children of unit 1, one dated 1851 and one without a date. The missing date is what
    // "Datum saknas" finds later.
    c.Execute("INSERT INTO Units (UnitId, Tag, FirstDate) VALUES (10, 'INDI', '1851'), (11, 'INDI', NULL)");
    c.Execute(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowB) VALUES ('CHIL', 10, 1, 1), "
        "('CHIL', 11, 1, 2)");
    c.Execute("INSERT INTO Views (ViewId, Description) VALUES (5, 'Fem')");
    // Makes every update of Relations fail, so the first press of the button ends in an error with
    // the old places intact.
    c.Execute("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Relations BEGIN SELECT RAISE(ABORT, 'nej'); END");
    // Gives each child as unit=place, for example "10=1 11=2". The inner query sorts by unit so
    // that the text does not depend on the order of the rows in the table.
    const auto rows = [&path] {
        return maintenance_test::Sqlite3(path,
                                         "SELECT group_concat(UnitIdA || '=' || RelationRowB, ' ') FROM "
                                         "(SELECT * FROM Relations ORDER BY UnitIdA)");
    };
    script->ExpectMessage(ui::Answer::Ok, "nej");
    Maintain(1, [&](ui::PropertySheet& sheet) {
        auto& page = PageOf<CAuxOrderChildren>(sheet);
        // A page closes the sheet through its return code. Setting it to 0 first makes it possible
        // to tell a button that closed the sheet (wxID_OK) from one that left it open (still 0).
        sheet.SetReturnCode(0);
        testing_support::ClickButton(page, CAuxOrderChildren::IDC_ORDER);
        EXPECT_EQ(sheet.GetReturnCode(), 0);  // still open
        EXPECT_EQ(rows(), "10=1 11=2");
        c.Execute("DROP TRIGGER refuse");
        // Without a view the "Datum" buttons say what they need.
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Välj först i listan Vy"));
        testing_support::ClickButton(page, CAuxOrderChildren::IDC_DATES_KNOWN);
        // "Datum saknas" fills the chosen view.
        auto* combo = page.Control<wxComboBox>(CAuxAbstract::IDC_VIEW);
        // Row 0 is no view, so the single view "Fem" is row 1.
        combo->SetSelection(1);
        page.OnSelChangeView();
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Vyn \"Fem\" har nu 1 personer"));
        testing_support::ClickButton(page, CAuxOrderChildren::IDC_DATES_MISSING);
        // The view gets the parent, unit 1, and not the undated child 11.
        EXPECT_EQ(maintenance_test::Sqlite3(path, "SELECT UnitId FROM ViewUnits WHERE ViewId = 5"), "1");
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("2 barn fick en ny plats"));
        testing_support::ClickButton(page, CAuxOrderChildren::IDC_ORDER);
        EXPECT_EQ(sheet.GetReturnCode(), wxID_OK);
    });
    // The undated child 11 is placed first with 64 and the child from 1851 after it with 65. Both
    // differ from the old 1 and 2, hence "2 barn" in the message.
    EXPECT_EQ(rows(), "10=65 11=64");
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(MaintenanceSheet, TheIdPageNumbersFromItsFieldsAndClosesTheSheet) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    const wxString path = MakeDatabase("ett");
    CListDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // char(67), char(66) and char(65) for units 1, 2 and 3: order by name is the reverse of order
    // by unit id, so the two ways of numbering cannot give the same result.
    doc->GetConnection()->Execute("UPDATE Units SET Surname = char(68 - UnitId)");  // C, B, A
    // group_concat skips NULL, so ifnull puts in a "-" to keep a place for each unit without an
    // id.
    const auto ids = [&path] {
        return maintenance_test::Sqlite3(path,
                                         "SELECT group_concat(ifnull(UserREFN, '-'), ' ') FROM (SELECT "
                                         "UserREFN FROM Units ORDER BY UnitId)");
    };
    // The list's Id column, in unit-id order: it follows each button at once.
    const auto listed = [doc] {
        // Without a form the loop does not run and the result is an empty text, which fails the
        // comparison with "- - -".
        auto* form = dynamic_cast<CListForm*>(doc->GetFirstView());
        // The map sorts by unit id, whatever order the list shows its rows in, so that the text
        // can be compared with ids().
        std::map<int, std::string> byUnit;
        for (long i = 0; form && i < form->GetListCtrl()->GetItemCount(); ++i) {
            const wxString text = form->GetListCtrl()->GetItemText(i, CPersonListRows::COLUMN_FOURTH);
            byUnit[form->GetRows().Row(i)->UnitId] = text.empty() ? "-" : text.utf8_string();
        }
        std::string texts;
        for (const auto& [unit, text] : byUnit)
            texts += (texts.empty() ? "" : " ") + text;
        return texts;
    };
    EXPECT_EQ(listed(), "- - -");
    // With 3 digits the id becomes 49 + 3 = 52 characters, which is refused. The message shows the
    // id's end, "x001": the prefix's last character and number 1 in three digits.
    const wxString longPrefix(wxUniChar('x'), 49);
    script->ExpectMessage(ui::Answer::Ok, "x001");
    Maintain(0, [&](ui::PropertySheet& sheet) {
        auto& page = PageOf<CAuxRefn>(sheet);
        auto* first = page.Control<wxTextCtrl>(CAuxRefn::IDC_FIRST_NUMBER);
        EXPECT_TRUE(page.Control<wxRadioButton>(CAuxRefn::IDC_BY_UNIT_ID)->GetValue());
        // A first number applies to numbering by name; while the page stands on unit id, its
        // default, the field is disabled.
        EXPECT_FALSE(first->IsEnabled());
        ClickRadio(page, CAuxRefn::IDC_BY_NAME);
        EXPECT_TRUE(first->IsEnabled());
        page.Control<wxTextCtrl>(CAuxRefn::IDC_DIGITS)->ChangeValue("3");
        page.Control<wxTextCtrl>(CAuxRefn::IDC_PREFIX)->ChangeValue(longPrefix);
        sheet.SetReturnCode(0);
        // Too long: the message, nothing written, the sheet open for a correction.
        testing_support::ClickButton(page, CAuxRefn::IDC_CREATE);
        EXPECT_EQ(sheet.GetReturnCode(), 0);
        EXPECT_EQ(ids(), "- - -");
        // "P" and 5 digits make 6 characters, well below the refused 52. ChangeValue sends no
        // event, so the page reads these fields when the button is pressed.
        page.Control<wxTextCtrl>(CAuxRefn::IDC_DIGITS)->ChangeValue("5");
        page.Control<wxTextCtrl>(CAuxRefn::IDC_PREFIX)->ChangeValue("P");
        first->ChangeValue("1");
        // One line of what it did.
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Id-koder skapades för 3 enheter."));
        testing_support::ClickButton(page, CAuxRefn::IDC_CREATE);
        EXPECT_EQ(sheet.GetReturnCode(), wxID_OK);
    });
    // Numbered by surname from 1: A is unit 3 and gets P00001, B is unit 2, and C is unit 1 with
    // P00003.
    EXPECT_EQ(ids(), "P00003 P00002 P00001");
    EXPECT_EQ(listed(), ids());
    Maintain(0, [&](ui::PropertySheet& sheet) {
        auto& page = PageOf<CAuxRefn>(sheet);
        sheet.SetReturnCode(0);
        // "Ta bort id" asks first, with No as the default; No keeps them.
        script->ExpectMessage(ui::Answer::No, wxString::FromUTF8("ta bort id-koderna från alla 3 enheter"));
        testing_support::ClickButton(page, CAuxRefn::IDC_REMOVE);
        EXPECT_EQ(ids(), "P00003 P00002 P00001");
        // Yes clears them and ends with one line of what it did.
        script->ExpectMessage(ui::Answer::Yes, wxString::FromUTF8("ta bort id-koderna"));
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Id-koderna togs bort från 3 enheter."));
        testing_support::ClickButton(page, CAuxRefn::IDC_REMOVE);
        // Removing leaves the sheet open, unlike creating, which closed it. That is why the button
        // can be pressed again below.
        EXPECT_EQ(sheet.GetReturnCode(), 0);
        // With none left there is nothing to ask, and it says so.
        script->ExpectMessage(ui::Answer::Ok,
                              wxString::FromUTF8("Ingen enhet har en id-kod. Inget ändrades."));
        testing_support::ClickButton(page, CAuxRefn::IDC_REMOVE);
    });
    EXPECT_EQ(ids(), "- - -");
    EXPECT_EQ(listed(), ids());
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(MaintenanceSheet, TheFilePagesAskForTheirFilesAndWriteThem) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    const wxString path = MakeDatabase("ett");
    CListDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    db::Connection& c = *doc->GetConnection();
    // Gives one person a birth date, so that the file of the living has exactly one person in it;
    // the places file likewise gets one place from the update below.
    c.Execute("UPDATE Units SET FirstDate = '19000101', FirstTag = 'BIRT' WHERE UnitId = 1");
    c.Execute("UPDATE Notices SET Place = 'Kemi' WHERE NoticeId = 1");
    const wxString live = home.File("levande.txt"), places = home.File("orter.txt");
    // The open database is refused by both, also by another name, and the chooser comes back.
    const wxString link = home.File("ett/databas.txt");
    // A symbolic link gives the database a second name ending in .txt. Comparing path texts would
    // let it through, and writing to it would overwrite the open database.
    ASSERT_EQ(symlink(path.utf8_str(), link.utf8_str()), 0);
    script->ExpectFile(testing_support::Chosen(path));
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("är öppen i programmet"));
    // An empty answer stands for a chooser closed without a file. It is needed because the page
    // asks again after each refusal.
    script->ExpectFile(ui::FileAnswer{});
    script->ExpectFile(testing_support::Chosen(link));
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("är öppen i programmet"));
    script->ExpectFile(ui::FileAnswer{});
    script->ExpectFile(testing_support::Chosen(live));
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("skrevs med 1 personer"));
    script->ExpectFile(testing_support::Chosen(places));
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("skrevs med 1 orter"));
    script->ExpectFile(testing_support::Chosen(places));
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("1 böjningar från 1 rader"));
    // The clicks must follow the order of the answers queued above: the living file refused, the
    // places file refused, then both written, then the places file read back.
    Maintain(5, [&](ui::PropertySheet& sheet) {
        testing_support::ClickButton(PageOf<CAuxVRK>(sheet), CAuxVRK::IDC_CREATE);
        auto& rules = PageOf<CAuxRules>(sheet);
        testing_support::ClickButton(rules, CAuxRules::IDC_CREATE);
        testing_support::ClickButton(PageOf<CAuxVRK>(sheet), CAuxVRK::IDC_CREATE);
        testing_support::ClickButton(rules, CAuxRules::IDC_CREATE);
        // Replaces the file just written with one that has a conversion filled in. The stream is a
        // temporary, so it is closed at the end of this statement and the text is on disk before
        // the update reads it.
        std::ofstream(places.utf8_string(), std::ios::binary) << "Place\tCount\tSE\nKemi\t1\tKemi stad\n";
        script->ExpectModal(wxID_OK, "223");  // the reading's progress
        testing_support::ClickButton(rules, CAuxRules::IDC_UPDATE);
    });
    // The database still has its three units, so neither refused choice wrote over it.
    EXPECT_EQ(maintenance_test::Sqlite3(path, "SELECT count(*) FROM Units"), "3");
    // The text starts at the first byte, with no byte order mark before it. Lines end in CR LF and
    // fields are separated by tabs.
    EXPECT_EQ(testing_support::ReadFileBytes(live).substr(0, 3), "Rad");
    EXPECT_NE(testing_support::ReadFileBytes(live).find("\r\n1\t\t19000101\t\tBerg, Anna\r\n"),
              std::string::npos);
    // The column heading SE becomes the language, the Place column the text to convert from, and
    // the cell under SE what it becomes.
    EXPECT_EQ(maintenance_test::Sqlite3(path, "SELECT Language, FromText, ToText FROM conversions"),
              "SE|Kemi|Kemi stad");
    const std::vector<ui::FileRequest> asked = script->FileRequests();
    // Seven requests: 0 and 2 are the refused choices, 1 and 3 the choosers that came back, 4 and
    // 5 the two files written, 6 the file read. It is an assertion that stops the test because the
    // lines below index into the list.
    ASSERT_EQ(asked.size(), 7u);
    EXPECT_TRUE(asked[4].save && asked[4].overwritePrompt && asked[5].save);
    EXPECT_TRUE(!asked[6].save && asked[6].mustExist);
    for (const ui::FileRequest& request : asked) {
        EXPECT_EQ(request.defaultExtension, "txt");
        EXPECT_TRUE(request.wildcard.Contains("*.txt"));
    }
    testing_support::ExpectScriptFinished(script.Script());
}

TEST(AuxRunner, ClosesOnlyWhenTheRunHasFinished) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString path = maintenance_test::MakeFamilyFile(home, "Släkt.plb");
    db::Connection c;
    c.Open(path);
    maintenance_test::AddPersonsOutOfOrder(c, 5);
    {
        // Nothing to do: no progress, and the first tick after the worker ended closes the dialog.
        CAuxOrderThread job;
        job.m_pConnection = &c;
        RepoThread block;
        RepoWorker worker;
        // The worker uses the job by reference, so the job is declared before it and the worker is
        // joined before the block ends.
        worker.Start(block, [&job](JobProgress& progress) { job.Run(progress); });
        CAuxRunner dialog;
        dialog.m_pJob = &block;
        ASSERT_TRUE(dialog.CreateFromResource());
        // Waits through a separate RepoProgress, without touching the dialog, so that the PollJob
        // below is the first look the dialog takes at a run already finished.
        while (!RepoProgress(&block, "%s").Poll().finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        dialog.SetReturnCode(0);
        dialog.PollJob();
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        // The job had no units, so no share of the work was ever reported and the gauge stays at 0
        // even though the dialog ends with OK.
        EXPECT_EQ(dialog.Control<wxGauge>(CAuxRunner::IDC_PROGRESS)->GetValue(), 0);
        worker.Join();
    }
    {
        // Cancel only asks; the close box does nothing.
        RepoThread block;
        CAuxRunner dialog;
        dialog.m_pJob = &block;
        ASSERT_TRUE(dialog.CreateFromResource());
        dialog.SetReturnCode(0);
        // The button sets the request and leaves the return code alone: the dialog has to stay
        // until the worker has really stopped. The next poll disables the button.
        testing_support::ClickButton(dialog, wxID_CANCEL);
        EXPECT_TRUE(block.CancelRequested());
        dialog.PollJob();
        EXPECT_FALSE(dialog.FindWindow(wxID_CANCEL)->IsEnabled());
        // Close gives false because the dialog refuses to close.
        EXPECT_FALSE(dialog.Close());
        EXPECT_EQ(dialog.GetReturnCode(), 0);
    }
    {
        // A real run behind the modal dialog: it closes by itself when the worker is done.
        CAuxOrderThread job;
        job.m_unitIds = {1, 2, 3, 4, 5};
        // The total is what the gauge is measured against: 5 of 5 units gives the 100 checked
        // below.
        job.m_nTotal = 5;
        job.m_order.Add("NAME");
        job.m_pConnection = &c;
        RepoThread block;
        RepoWorker worker;
        worker.Start(block, [&job](JobProgress& progress) { job.Run(progress); });
        CAuxRunner dialog;
        dialog.m_pJob = &block;
        // Nobody answers this dialog. The worker is already running, and the dialog's own polling
        // must notice the end and return OK; if it did not, the test would hang here.
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        worker.Join();
        EXPECT_EQ(dialog.Control<wxGauge>(CAuxRunner::IDC_PROGRESS)->GetValue(), 100);
    }
    // The order had NAME alone, yet the rows are the same as with NAME and BIRT: tags outside the
    // order come after those in it.
    EXPECT_EQ(NoticeRows(path), (Rows(5, kReordered)));
}

// GTK sizes a combo's list before the drop-down event: a set made while the sheet is open is in the combo
// before it is opened, after a statement and on another page, so that the list does not open cut short.
TEST_F(MaintenanceSheet, ASetMadeWhileTheSheetIsOpenIsInTheComboBeforeItOpens) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    CListDoc* doc = Open(MakeDatabase("ett"));
    ASSERT_NE(doc, nullptr);
    Maintain(4, [&](ui::PropertySheet& sheet) {
        auto& page = PageOf<CAuxSQL>(sheet);
        auto* combo = page.Control<wxComboBox>(CAuxAbstract::IDC_VIEW);
        // Just the row for no view; the template has no views of its own.
        EXPECT_EQ(combo->GetCount(), 1u);
        // Written past the sheet, through the connection, so the page gets no word of it and has
        // to look again by itself.
        doc->GetConnection()->Execute("INSERT INTO Views (ViewId, Description) VALUES (5, 'Fem')");
        script->ExpectModal(wxID_OK, "223");  // the statement's progress
        page.Control<wxTextCtrl>(CAuxSQL::IDC_COMMAND)->ChangeValue("select 1");
        testing_support::ClickButton(page, CAuxSQL::IDC_EXECUTE);
        // No view and "Fem". The refill has kept the selection on no view instead of moving it to
        // the new row.
        EXPECT_EQ(combo->GetCount(), 2u);
        EXPECT_EQ(combo->GetSelection(), 0);

        doc->GetConnection()->Execute("INSERT INTO Views (ViewId, Description) VALUES (6, 'Sex')");
        sheet.SetActivePage(2);
        auto* other = PageOf<CAuxOrderNotices>(sheet).Control<wxComboBox>(CAuxAbstract::IDC_VIEW);
        // No view, "Fem" and "Sex": this page's combo has both views although its list has not
        // been opened.
        EXPECT_EQ(other->GetCount(), 3u);
    });
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(MaintenanceSheet, TheSqlPageRunsTheTypedOrLoadedCommand) {
    ASSERT_TRUE(testing_support::StartFromDesktop(app));
    ASSERT_NE(Open(MakeDatabase("ett")), nullptr);
    const wxString file = home.File("kommando.sql");
    {
        // Its own block closes the file, so all of the text is on disk before the page loads it.
        // Binary mode keeps the line ends as plain LF.
        std::ofstream out(file.utf8_string(), std::ios::binary);
        out << "  select Givenname\n   from Units where UnitId = 2\n";
    }
    // Filled inside the callback and checked after it, because the text controls do not outlive
    // the sheet.
    wxString loaded, result;
    script->ExpectFile(testing_support::Chosen(file));
    Maintain(4, [&](ui::PropertySheet& sheet) {
        script->ExpectModal(wxID_OK, "223");  // the statement's progress
        auto& page = PageOf<CAuxSQL>(sheet);
        testing_support::ClickButton(page, CAuxSQL::IDC_LOAD);
        loaded = page.Control<wxTextCtrl>(CAuxSQL::IDC_COMMAND)->GetValue();
        testing_support::ClickButton(page, CAuxSQL::IDC_EXECUTE);
        result = page.Control<wxTextCtrl>(CAuxSQL::IDC_RESULT)->GetValue();
    });
    // Loading strips the spaces at the start of each line and turns LF into CR LF.
    EXPECT_EQ(loaded, "select Givenname\r\nfrom Units where UnitId = 2\r\n");
    // The result begins with a line of column names, followed by the single row for unit 2.
    EXPECT_EQ(result, "Givenname\r\nAnna\r\n");
    testing_support::ExpectScriptFinished(script.Script());
}

}  // namespace
