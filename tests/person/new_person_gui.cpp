// "Ny person", "Listor" and "Ny individ" as windows, and the commands "&Ny person" and "&Annan ny" in the
// running program: the new row at the end of the person list, the editor opened and closed again or kept,
// the command of an editor window, and a similar person chosen instead. Pictures of the dialogs are left in
// the working folder.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/ffile.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/mdi.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "core/ListPerson.h"
#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/TypeTable.h"
#include "core/XmlSettings.h"
#include "database/ListDoc.h"
#include "database/ListForm.h"
#include "person/ListManagerDialog.h"
#include "person/NewPersonCommands.h"
#include "person/NewPersonDialog.h"
#include "person/NewUnitDialog.h"
#include "person/PersonDoc.h"
#include "person/PersonView.h"
#include "platform/Resources.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"

namespace {

using testing_support::ClickButton;

void ProcessPending() {
    testing_support::ProcessPending(3);
}

// Lets the toolkit deliver what it has, focus changes among them.
void Settle() {
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(10);
        wxTheApp->Yield(true);
    }
}

// A person's selection or double click on a row of a list box.
void ListEvent(wxListBox& list, wxEventType type, int row) {
    list.SetSelection(row);
    wxCommandEvent event(type, list.GetId());
    event.SetInt(row);
    event.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(event);
}

// Page Down as the dialog's key hook gets it, before any control; true when the hook let it go on.
bool PressPageDown(wxDialog& dialog) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_PAGEDOWN;
    key.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(key);
    return key.GetSkipped();
}

// Shows the dialog modally and acts in it as the person would; a failed assertion in the acts ends it too.
// A dialog still open after half a minute, such as one waiting for input the acts never give, is ended with
// every modal window above it, so that the test fails instead of waiting for a person.
int ShowAndAct(wxDialog& dialog, const std::function<void()>& acts) {
    wxTimer watchdog;
    bool reported = false;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!reported)
            ADD_FAILURE() << "\"" << dialog.GetTitle() << "\" was still open";
        reported = true;
        // Ending a modal window quits the innermost event loop, whichever window it is asked of: the one
        // shown last goes first, the next a moment later.
        wxDialog* innermost = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* modal = wxDynamicCast(window, wxDialog); modal && modal->IsModal())
                innermost = modal;
        if (!innermost)
            return;
        innermost->EndModal(innermost == &dialog ? wxID_ABORT : wxID_CANCEL);
        if (innermost != &dialog)
            watchdog.StartOnce(100);
    });
    watchdog.StartOnce(30000);
    dialog.CallAfter([&dialog, acts] {
        acts();
        if (dialog.IsModal())
            dialog.EndModal(wxID_ABORT);
    });
    return dialog.ShowModal();
}

std::vector<wxString> Items(const wxListBox& list) {
    std::vector<wxString> items;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        items.push_back(list.GetString(i));
    return items;
}

wxString NewDatabase(const testing_support::TempHome& home, const wxString& name) {
    const wxString path = home.File(name);
    EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    db::Connection c;
    c.Open(path);
    c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
    c.Execute(
        "INSERT INTO Units (Tag, Sex, Givenname, Surname, FirstDate, LastDate) VALUES ('INDI', 'F', 'Anna', "
        "'Berg', '1850', '1910'), ('INDI', 'F', 'Annalena', NULL, '', ''), ('INDI', 'M', 'Karl', 'Berg', '', "
        "'')");
    c.Execute("INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate) VALUES (1, 1, 'BIRT', '18500312')");
    return path;
}

class NewPersonDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialogs follow the focus from field to field, which other tests' windows must not take.
        testing_support::UsePrivateDisplay();
        testing_support::EnsureWxStarted();
        RegisterProgramStrings();
        ASSERT_TRUE(pf::LoadXrcResources());
        ASSERT_TRUE(doc.OnOpenDocument(NewDatabase(home, "family.plb")));
    }
    void TearDown() override { testing_support::ExpectScriptFinished(script.Script()); }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc doc;
};

TEST_F(NewPersonDialogs, NewPersonTakesDatesListsAndSimilarPersons) {
    CNewPerson person(&doc, 0);
    person.m_listStore = CListManagerDialog::ApplicationStore();
    CNewPersonDialog dialog(person);
    ASSERT_TRUE(dialog.CreateFromResource());
    EXPECT_EQ(dialog.GetTitle(), "Ny person");
    auto text = [&dialog](int id) { return dialog.Control<wxTextCtrl>(id); };
    auto* similar = dialog.Control<wxListBox>(CNewPerson::kSimilar);
    const int ended = ShowAndAct(dialog, [&] {
        // The sex list is shown with "Man" chosen, and takes another choice.
        auto* sex = dialog.Control<wxChoice>(CNewPerson::kSex);
        EXPECT_TRUE(sex->IsShownOnScreen());
        EXPECT_EQ(sex->GetCount(), 3u);
        EXPECT_EQ(sex->GetStringSelection(), "Man");
        sex->SetSelection(1);

        // Page Down in the surname field opens the surname list on the field's text and takes what it gives.
        text(CNewPerson::kSurname)->SetFocus();
        Settle();
        ASSERT_EQ(person.m_nListFieldId, CNewPerson::kSurname);
        text(CNewPerson::kSurname)->ChangeValue("Ber");
        script->ExpectModal(wxID_OK, "188", [](wxDialog& shown) {
            CListManager& lists = static_cast<CListManagerDialog&>(shown).GetManager();
            EXPECT_EQ(lists.m_nListId, 1089);
            EXPECT_EQ(lists.m_strValue, "Ber");
            lists.m_strValue = "Berg";
        });
        EXPECT_FALSE(PressPageDown(dialog));
        EXPECT_EQ(text(CNewPerson::kSurname)->GetValue(), "Berg");
        EXPECT_EQ(text(CNewPerson::kSurname)->GetInsertionPoint(), 4);

        // In a date field the key does nothing, and it reaches no control either; leaving the field reads
        // the date.
        text(CNewPerson::kBirthDate)->SetFocus();
        Settle();
        EXPECT_EQ(person.m_nListFieldId, 0);
        EXPECT_FALSE(PressPageDown(dialog));
        text(CNewPerson::kBirthDate)->ChangeValue("12.3.1850");
        text(CNewPerson::kDeathDate)->SetFocus();
        Settle();
        EXPECT_EQ(person.m_strBirthDate, "18500312");
        EXPECT_EQ(text(CNewPerson::kBirthDate)->GetValue(), "12.3.1850");
        text(CNewPerson::kDeathDate)->ChangeValue("x");
        text(CNewPerson::kText)->SetFocus();
        Settle();
        EXPECT_EQ(text(CNewPerson::kDeathDate)->GetValue(), "#x#");
        EXPECT_FALSE(PressPageDown(dialog));
        // Other keys go on to the controls.
        wxKeyEvent other(wxEVT_CHAR_HOOK);
        other.m_keyCode = WXK_PAGEUP;
        dialog.GetEventHandler()->ProcessEvent(other);
        EXPECT_TRUE(other.GetSkipped());

        // "Jämför" with the names in the fields, the birth date taken: Anna Berg born 1850.
        text(CNewPerson::kGivenName)->ChangeValue("Anna");
        ClickButton(dialog, CNewPerson::kCompare);
        ASSERT_EQ(Items(*similar), std::vector<wxString>{"Anna Berg (1850 - 1910)"});
        text(CNewPerson::kOccupation)->ChangeValue("Klockare;Präst");
        testing_support::SavePicture(dialog, "new_person_dialog.png");
        // A double click chooses her, and the dialog ends as with OK.
        ListEvent(*similar, wxEVT_LISTBOX_DCLICK, 0);
    });
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_EQ(person.m_nChosenPersonId, 1);
    EXPECT_EQ(person.m_strSurname, "Berg");
    EXPECT_EQ(person.m_strGivenName, "Anna");
    EXPECT_EQ(person.m_strOccupation, "Klockare;Präst");
    EXPECT_EQ(person.m_strSex, "F");
    EXPECT_EQ(script->ModalNames().size(), 1u);
}

TEST_F(NewPersonDialogs, NewPersonRefusesATooLongSurnameAndStaysOpen) {
    CNewPerson person(&doc, 0);
    CNewPersonDialog dialog(person);
    ASSERT_TRUE(dialog.CreateFromResource());
    const int ended = ShowAndAct(dialog, [&] {
        dialog.Control<wxTextCtrl>(CNewPerson::kSurname)->ChangeValue(wxString(51, 's'));
        script->ExpectMessage(ui::Answer::Ok, "Släktnamn");
        ClickButton(dialog, wxID_OK);
        EXPECT_TRUE(dialog.IsModal());
        dialog.Control<wxTextCtrl>(CNewPerson::kSurname)->ChangeValue("Berg");
        // A date typed and OK clicked before the field heard it lost the focus: read all the same, and
        // refused.
        dialog.Control<wxTextCtrl>(CNewPerson::kBirthDate)->ChangeValue("31.2.1855");
        script->ExpectMessage(ui::Answer::Ok,
                              wxString::FromUTF8("fältet \"Född\" finns inte: månaden i \"31.2.1855\""));
        ClickButton(dialog, wxID_OK);
        EXPECT_TRUE(dialog.IsModal());
        dialog.Control<wxTextCtrl>(CNewPerson::kBirthDate)->ChangeValue("28.2.1855");
        // The date typed in the field that has the focus is read also when OK comes by the Enter key.
        dialog.Control<wxTextCtrl>(CNewPerson::kBurialDate)->SetFocus();
        Settle();
        dialog.Control<wxTextCtrl>(CNewPerson::kBurialDate)->ChangeValue("1910");
        dialog.OnOK();
    });
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_EQ(person.m_strSurname, "Berg");
    EXPECT_EQ(person.m_strBurialDate, "1910");
    EXPECT_EQ(person.m_strBirthDate, "18550228");
}

TEST_F(NewPersonDialogs, ListsShowAddRemoveAndChoose) {
    const wxString folder = home.File("data");
    wxMkdir(folder);
    {
        wxFFile file(folder + "/Surname.txt", "wb");
        file.Write(
            std::string("\xC3\x85"
                        "berg\nBerg\n\nAnna\n"));
    }
    CListManager::Store store;
    store.folder = folder;
    store.charset = 2;
    wxString lastSurname;
    store.lastValue[CListManager::kSurname] = &lastSurname;
    CListManager lists(store, doc.GetConnection());
    lists.m_nListId = 1089;
    lists.m_strValue = "berg";
    CListManagerDialog dialog(lists);
    ASSERT_TRUE(dialog.CreateFromResource());
    EXPECT_EQ(dialog.GetTitle(), wxString::FromUTF8("Listor – Släktnamn"));
    auto* list = dialog.Control<wxListBox>(1295);
    auto* value = dialog.Control<wxTextCtrl>(1100);
    const int ended = ShowAndAct(dialog, [&] {
        EXPECT_EQ(Items(*list), (std::vector<wxString>{"Anna", "Berg", "Åberg"}));
        EXPECT_EQ(list->GetSelection(), 1);
        EXPECT_EQ(value->GetValue(), "berg");
        testing_support::SavePicture(dialog, "memory_list_dialog.png");

        value->ChangeValue("Ek");
        ClickButton(dialog, 1133);
        EXPECT_EQ(Items(*list), (std::vector<wxString>{"Anna", "Berg", "Ek", "Åberg"}));
        ListEvent(*list, wxEVT_LISTBOX, 0);
        ClickButton(dialog, 1132);
        EXPECT_EQ(Items(*list), (std::vector<wxString>{"Berg", "Ek", "Åberg"}));
        ListEvent(*list, wxEVT_LISTBOX_DCLICK, 2);
    });
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_EQ(lists.m_strValue, "Åberg");
    EXPECT_EQ(lastSurname, "Åberg");
    EXPECT_EQ(testing_support::ReadFileBytes(folder + "/Surname.txt"),
              "\xEF\xBB\xBF"
              "Berg\nEk\n\xC3\x85"
              "berg\n");

    // The value field taking the focus clears the selection: OK takes the typed text.
    CListManagerDialog again(lists);
    lists.m_strValue = "Ek";
    const int endedAgain = ShowAndAct(again, [&] {
        auto* field = again.Control<wxTextCtrl>(1100);
        EXPECT_EQ(again.Control<wxListBox>(1295)->GetSelection(), 1);
        field->SetFocus();
        Settle();
        EXPECT_EQ(again.Control<wxListBox>(1295)->GetSelection(), wxNOT_FOUND);
        field->ChangeValue("Ekman");
        ClickButton(again, wxID_OK);
    });
    EXPECT_EQ(endedAgain, wxID_OK);
    EXPECT_EQ(lists.m_strValue, "Ekman");
}

TEST_F(NewPersonDialogs, NewUnitEnablesOkForANameAndAType) {
    wxArrayString definitions;
    LoadTypesFile({definitions, app.m_reportTexts, app.m_languages}, "SE",
                  testing_support::BuildDataDir() + "/Types.txt");
    ZNewUnit unit(definitions);
    ZNewUnitDialog dialog(unit);
    ASSERT_TRUE(dialog.CreateFromResource());
    EXPECT_EQ(dialog.GetTitle(), "Ny individ");
    auto* name = dialog.Control<wxTextCtrl>(1375);
    auto* types = dialog.Control<wxListBox>(1377);
    auto* ok = dialog.Control<wxButton>(wxID_OK);
    const int ended = ShowAndAct(dialog, [&] {
        EXPECT_EQ(Items(*types), (std::vector<wxString>{"Gård", "Torp", "By", "Fartyg"}));
        EXPECT_FALSE(ok->IsEnabled());
        name->SetValue("Gården");
        EXPECT_FALSE(ok->IsEnabled());
        ListEvent(*types, wxEVT_LISTBOX, 1);
        EXPECT_TRUE(ok->IsEnabled());
        name->SetValue("");
        EXPECT_FALSE(ok->IsEnabled());
        // The field takes 255 characters and no more.
        name->SetValue(wxString(255, 'n'));
        name->AppendText("n");
        EXPECT_EQ(name->GetValue().length(), 255u);
        EXPECT_TRUE(ok->IsEnabled());
        name->SetValue("Backstugan");
        dialog.Control<wxTextCtrl>(1413)->SetValue("vid ån");
        testing_support::SavePicture(dialog, "new_unit_dialog.png");
        ClickButton(dialog, wxID_OK);
    });
    EXPECT_EQ(ended, wxID_OK);
    EXPECT_EQ(unit.m_strUnitTag, "TORP");
    EXPECT_EQ(unit.m_strName, "Backstugan");
    EXPECT_EQ(unit.m_strMoreNames, "vid ån");
}

// The running program with a database window in front.
struct Program {
    Program(ui::ScriptedUserInterfaceScope& script, const wxString& path) {
        PlugIns& parts = GetPlugIns();
        parts.frameCommands = NewPersonCommands();
        parts.newPersonDialog = AskNewPerson;
        parts.newUnitDialog = AskNewUnit;
        testing_support::UseProgramDocuments();
        script->ExpectModal(wxID_OK, "146");
        EXPECT_TRUE(testing_support::StartFromDesktop(app, path));
        ProcessPending();
        for (wxObject* object : app.m_pDocManager->GetDocumentsVector())
            if (auto* found = dynamic_cast<CListDoc*>(object))
                doc = found;
        form = doc ? dynamic_cast<CListForm*>(doc->GetFirstView()) : nullptr;
    }
    ~Program() { testing_support::CloseProgram(app, 3); }
    std::vector<CPersonDoc*> Editors() {
        std::vector<CPersonDoc*> editors;
        for (wxObject* object : app.m_pDocManager->GetDocumentsVector())
            if (auto* editor = dynamic_cast<CPersonDoc*>(object))
                editors.push_back(editor);
        return editors;
    }
    // A command of the main window's menu, as a click on it sends it.
    void Command(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        app.m_pMainFrame->GetEventHandler()->ProcessEvent(command);
        ProcessPending();
    }
    bool MenuEnabled(int id) {
        app.m_pMainFrame->GetMenuBar()->UpdateMenus();
        return app.m_pMainFrame->GetMenuBar()->IsEnabled(id);
    }
    void SetOpenPerson(int value) { app.m_pSettings->SetGroupInt("common", "openperson", value); }

    PlugInsScope plugged;  // made first: it puts the table back after the program has closed
    CPelloraniaApp app;
    CListDoc* doc = nullptr;
    CListForm* form = nullptr;
};

// "Ny person" answers OK with these fields.
std::function<void(wxDialog&)> Typing(const wxString& given, const wxString& surname, const wxString& birth) {
    return [=](wxDialog& dialog) {
        CNewPerson& person = static_cast<CNewPersonDialog&>(dialog).GetPerson();
        person.m_strGivenName = given;
        person.m_strSurname = surname;
        person.m_strBirthDate = birth;
        person.m_strSex = "F";
    };
}

TEST(NewPersonCommands, NewRowsEditorsAndTheEditorsOwnCommand) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    Program run(script, NewDatabase(home, "Släkt.plb"));
    ASSERT_NE(run.form, nullptr);
    wxListCtrl* list = run.form->GetListCtrl();
    const long rows = list->GetItemCount();
    ASSERT_EQ(rows, 3);
    EXPECT_TRUE(run.MenuEnabled(40019));
    EXPECT_TRUE(run.MenuEnabled(60080));
    const int fills = run.form->GetFillCount();

    // "openperson" 0: the editor opens and closes at once; its closing gives the row the birth date. The
    // list stays in front with the new row selected, though another window was opened after it.
    run.SetOpenPerson(0);
    run.doc->OpenPersonEditor(1);
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), 1u);
    ASSERT_EQ(run.app.m_pDocManager->GetCurrentDocument(), run.Editors()[0]);
    dynamic_cast<wxMDIChildFrame*>(run.form->GetFrame())->Activate();
    ProcessPending();
    ASSERT_EQ(run.app.m_pDocManager->GetCurrentDocument(), run.doc);
    script->ExpectModal(wxID_OK, "195", Typing("Eva", "Ek;Lind", "18800101"));
    run.Command(40019);
    ProcessPending();
    ASSERT_EQ(list->GetItemCount(), rows + 1);
    EXPECT_EQ(run.app.m_pDocManager->GetCurrentDocument(), run.doc);
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), rows);
    EXPECT_EQ(list->GetSelectedItemCount(), 1);
    run.app.m_pDocManager->CloseDocument(run.Editors()[0], true);
    ProcessPending();
    EXPECT_EQ(run.form->GetFillCount(), fills);  // appended, not filled again
    EXPECT_EQ(list->GetItemText(rows, 0), "Ek Eva");
    wxListItem item;
    item.SetId(rows);
    item.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list->GetItem(item));
    EXPECT_EQ(item.GetImage(), 0);
    EXPECT_FALSE(list->GetItemText(rows, 1).empty());
    EXPECT_EQ(run.doc->m_personsInOrder.back()->FirstDate, "18800101");
    EXPECT_TRUE(run.Editors().empty());
    EXPECT_EQ(run.doc->m_bInQueryOrder, 0);

    // "openperson" 1: the editor stays open on the new person.
    run.SetOpenPerson(1);
    script->ExpectModal(wxID_OK, "195", Typing("Olle", "", ""));
    run.Command(40019);
    ASSERT_EQ(list->GetItemCount(), rows + 2);
    ASSERT_EQ(run.Editors().size(), 1u);
    CPersonDoc* editor = run.Editors()[0];
    EXPECT_EQ(editor->GetEditorUnitId(), run.doc->m_personsInOrder.back()->UnitId);
    EXPECT_TRUE(list->IsVisible(rows + 1));
    testing_support::SavePicture(*run.app.m_pMainFrame, "new_person_editor.png");

    // The editor window's own "&Ny person" is its database's; "&Annan ny" is not the editor's.
    EXPECT_TRUE(run.MenuEnabled(40019));
    EXPECT_FALSE(run.MenuEnabled(60080));
    const long long units = run.doc->GetConnection()->QueryValue("SELECT count(*) FROM Units").AsInt64();
    // A similar person chosen there is opened, and nothing is written.
    script->ExpectModal(wxID_OK, "195", [](wxDialog& dialog) {
        CNewPerson& person = static_cast<CNewPersonDialog&>(dialog).GetPerson();
        person.OnCompare("Anna", "Berg");
        ASSERT_EQ(person.m_similar.size(), 1u);
        person.OnSimilarDblClk(0);
    });
    run.Command(40019);
    EXPECT_EQ(run.doc->GetConnection()->QueryValue("SELECT count(*) FROM Units").AsInt64(), units);
    EXPECT_EQ(list->GetItemCount(), rows + 2);
    ASSERT_EQ(run.Editors().size(), 2u);
    EXPECT_EQ(run.app.m_pDocManager->GetCurrentDocument(), run.Editors()[1]);
    EXPECT_EQ(run.Editors()[1]->GetEditorUnitId(), 1);
    // Chosen again, her editor comes forward instead of a second one.
    editor->GetFirstView()->GetFrame()->SetFocus();
    dynamic_cast<wxMDIChildFrame*>(editor->GetFirstView()->GetFrame())->Activate();
    ProcessPending();
    script->ExpectModal(wxID_OK, "195", [](wxDialog& dialog) {
        static_cast<CNewPersonDialog&>(dialog).GetPerson().m_nChosenPersonId = 1;
    });
    run.Command(40019);
    EXPECT_EQ(run.Editors().size(), 2u);

    // "&Annan ny" from the list: a unit type without a letter gets the icon of other units.
    dynamic_cast<wxMDIChildFrame*>(run.form->GetFrame())->Activate();
    ProcessPending();
    EXPECT_TRUE(run.MenuEnabled(60080));
    run.app.m_tagDefinitions.Add("Units\tSTAD\t\t\tStad\tStad\tStad");
    InvalidateTypeTableIndex();
    run.SetOpenPerson(0);
    script->ExpectModal(wxID_OK, "214", [](wxDialog& dialog) {
        ZNewUnit& unit = static_cast<ZNewUnitDialog&>(dialog).GetUnit();
        unit.Load();
        unit.Select(static_cast<int>(unit.m_rows.size()) - 1);
        ASSERT_EQ(unit.m_rows.back().text, "Stad");
        ASSERT_TRUE(unit.OnOK("Köping", ""));
    });
    run.Command(60080);
    ASSERT_EQ(list->GetItemCount(), rows + 3);
    EXPECT_EQ(list->GetItemText(rows + 2, 0), "Köping");
    item.SetId(rows + 2);
    ASSERT_TRUE(list->GetItem(item));
    EXPECT_EQ(item.GetImage(), 7);
    EXPECT_EQ(run.doc->GetConnection()
                  ->QueryValue("SELECT Sex IS NULL FROM Units WHERE Tag = 'STAD' AND Givenname = 'Köping'")
                  .AsInt(),
              1);
    EXPECT_EQ(run.Editors().size(), 2u);
    testing_support::ExpectScriptFinished(script.Script());
}

}  // namespace
