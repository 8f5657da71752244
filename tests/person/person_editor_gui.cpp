// The person editor as a window: opened from a database window's context menu, it shows the person's tabs
// and relatives, comes forward when opened again, and closes with its database. Pictures of it are left in
// the working folder.
#include <gtest/gtest.h>
#include <string>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/dnd.h>
#include <wx/ffile.h>
#include <wx/listctrl.h>
#include <wx/mdi.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "core/GenProperties.h"
#include "core/ListPerson.h"
#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/XmlSettings.h"
#include "core/XrcDialog.h"
#include "database/ListDoc.h"
#include "database/ListDrag.h"
#include "database/ListForm.h"
#include "database/PersonListRows.h"
#include "person/EditorControls.h"
#include "person/EditorFormStock.h"
#include "person/PersonDoc.h"
#include "person/PersonView.h"
#include "person/TabStrip.h"
#include "person/ZUpdNotice.h"
#include "platform/Resources.h"
#include "platform/db/Connection.h"
#include "platform/ui/DocumentTabs.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "platform/ui/WxUserInterface.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"
#include "tests/person/FakeControls.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"

namespace {

void ProcessPending() {
    testing_support::ProcessPending(3);
}

struct Family {
    int anna = 0, karl = 0, per = 0, lars = 0, farm = 0;
};

// Anna, her husband, her father and her son, and a farm; the same ids in every database made here.
Family MakeFamily(const wxString& path) {
    EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    db::Connection c;
    c.Open(path);
    c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
    auto unit = [&c](const char* tag, const char* sex, const char* given, const char* first,
                     const char* last) {
        c.Execute(
            "INSERT INTO Units (Tag, Sex, Givenname, Surname, FirstDate, LastDate) VALUES (?, ?, ?, 'Berg', "
            "?, ?)",
            {tag, sex, given, first, last});
        return static_cast<int>(c.LastInsertId());
    };
    Family f;
    f.anna = unit("INDI", "F", "Anna", "1850", "1910");
    f.karl = unit("INDI", "M", "Karl", "1845", "1900");
    f.per = unit("INDI", "M", "Per", "1820", "1880");
    f.lars = unit("INDI", "M", "Lars", "1875", "");
    f.farm = unit("FARM", "A", "Gården", "", "");
    c.Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place) VALUES (?, 1, 'BIRT', '18500312', ?)",
        {f.anna, wxString::FromUTF8("Ås")});
    c.Execute("INSERT INTO Notices (UnitId, NoticeRow, Tag, Description) VALUES (?, 2, 'OCCU', ?)",
              {f.anna, wxString::FromUTF8("Sömmerska")});
    c.Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, NoteText) VALUES (?, 3, 'NOTE', 'Flyttade till "
        "staden.')",
        {f.anna});
    testing_support::InsertRelation(c, "MARR", f.karl, f.anna, 1, 1);
    testing_support::InsertRelation(c, "CHIL", f.anna, f.per, 1, 1);
    testing_support::InsertRelation(c, "CHIL", f.lars, f.anna, 1, 1);
    testing_support::InsertRelation(c, "CHIL", f.lars, f.karl, 1, 1);
    return f;
}

struct App {
    App() { testing_support::UseProgramDocuments(); }
    CListForm* Start(const wxString& path) {
        EXPECT_TRUE(testing_support::StartFromDesktop(app, path));
        ProcessPending();
        return FormOf(path);
    }
    CListForm* FormOf(const wxString& path) {
        for (wxObject* object : app.m_pDocManager->GetDocumentsVector())
            if (auto* doc = dynamic_cast<CListDoc*>(object); doc && doc->GetDatabasePath() == path)
                return dynamic_cast<CListForm*>(doc->GetFirstView());
        return nullptr;
    }
    std::vector<CPersonDoc*> Editors() {
        std::vector<CPersonDoc*> editors;
        for (wxObject* object : app.m_pDocManager->GetDocumentsVector())
            if (auto* doc = dynamic_cast<CPersonDoc*>(object))
                editors.push_back(doc);
        return editors;
    }
    // The document windows: tabs of the main window.
    size_t Tabs() {
        size_t tabs = 0;
        for (wxWindow* child : app.m_pMainFrame->GetClientWindow()->GetChildren())
            if (dynamic_cast<wxMDIChildFrame*>(child) && !wxPendingDelete.Member(child))
                ++tabs;
        return tabs;
    }
    void Stop() { testing_support::CloseProgram(app, 3); }
    CPelloraniaApp app;
};

// The program started from the desktop on one family database, its list shown.
struct OpenFamily {
    bool started = (testing_support::EnsureWxStarted(), true);
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString path = home.File(wxString::FromUTF8("Släkt.plb"));
    const Family f = MakeFamily(path);
    App run;
    CListForm* form = StartList();

    CListForm* StartList() {
        script->ExpectModal(wxID_OK, "146");
        return run.Start(path);
    }
};

std::vector<wxString> TabTexts(const CTabStrip& tabs) {
    std::vector<wxString> texts;
    for (int i = 0; i < tabs.GetTabCount(); ++i)
        texts.push_back(tabs.GetTabText(i));
    return texts;
}

std::vector<wxString> Column(const wxListCtrl& list, int column) {
    std::vector<wxString> texts;
    for (long i = 0; i < list.GetItemCount(); ++i)
        texts.push_back(list.GetItemText(i, column));
    return texts;
}

using testing_support::SavePicture;

TEST(PersonEditorWindow, FormHasEveryControlTheRecordsPlace) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ASSERT_TRUE(pf::LoadXrcResources());
    wxFrame frame(nullptr, wxID_ANY, "form");
    CXrcPanel form(161);
    ASSERT_TRUE(form.CreateFromResource(&frame));
    for (const auto& [id, size] : testing_support::FakeControls::ControlSizes()) {
        if (id == form::kTabs)
            continue;  // a strip of its own above the form
        wxWindow* control = form.FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_FALSE(control->IsShown()) << id;
        EXPECT_GT(control->GetSize().y, 0) << id;
    }
    for (int id : {form::kText, form::kQuickNote})
        EXPECT_TRUE(form.Control<wxTextCtrl>(id)->IsMultiLine()) << id;
    for (int id : {form::kCreateDate, form::kGroup, form::kSource, form::kPictureFile})
        EXPECT_FALSE(form.Control<wxTextCtrl>(id)->IsEditable()) << id;
    for (int id : {form::kNoticeList, form::kChildList, form::kSpouseList, form::kParentList})
        EXPECT_TRUE(form.Control<wxListCtrl>(id)->InReportView()) << id;
}

// What XRC makes of a control, to compare two forms control by control.
wxString Described(const wxWindow& control) {
    return wxString::Format("%d %s shown=%d %dx%d style=%lx label=%s", control.GetId(),
                            control.GetClassInfo()->GetClassName(), control.IsShown(), control.GetSize().x,
                            control.GetSize().y, control.GetWindowStyleFlag(), control.GetLabel());
}

std::vector<wxString> DescribedControls(const wxWindow& form) {
    std::vector<wxString> controls;
    for (const wxWindow* control : form.GetChildren())
        controls.push_back(Described(*control));
    return controls;
}

TEST(PersonEditorWindow, FormMadeAControlAtATimeEqualsTheOneMadeInOneGo) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ASSERT_TRUE(pf::LoadXrcResources());
    wxFrame frame(nullptr, wxID_ANY, "form");
    CXrcPanel whole(161);
    ASSERT_TRUE(whole.CreateFromResource(&frame));
    CXrcPanel* inSteps = editor_form::MakeFormInSteps(&frame);
    ASSERT_NE(inSteps, nullptr);
    EXPECT_EQ(inSteps->GetId(), whole.GetId());
    EXPECT_EQ(inSteps->GetWindowStyleFlag(), whole.GetWindowStyleFlag());
    const std::vector<wxString> expected = DescribedControls(whole);
    EXPECT_GT(expected.size(), 90u);
    EXPECT_EQ(DescribedControls(*inSteps), expected);
    inSteps->Destroy();
}

TEST(TabStrip, KeepsItsSelectionAndTellsOnlyAChange) {
    testing_support::EnsureWxStarted();
    wxFrame frame(nullptr, wxID_ANY, "tabs", wxDefaultPosition, wxSize(300, 100));
    CTabStrip tabs(&frame, 1148);
    tabs.SetSize(0, 0, 300, tabs.GetBestSize().y);
    std::vector<int> changes;
    tabs.Bind(EVT_TAB_STRIP_CHANGED,
              [&changes](wxCommandEvent& event) { changes.push_back(event.GetInt()); });
    for (const char* text : {"A", "B", "C"})
        tabs.InsertTab(99, text);
    tabs.Select(1);
    EXPECT_EQ(tabs.InsertTab(0, "Z"), 0);
    EXPECT_EQ(tabs.GetSelection(), 2);  // still "B"
    EXPECT_TRUE(tabs.SetTabText(2, "Bb"));
    EXPECT_TRUE(tabs.DeleteTab(0));
    EXPECT_EQ(tabs.GetSelection(), 1);
    EXPECT_EQ(tabs.GetTabText(1), "Bb");
    EXPECT_FALSE(tabs.DeleteTab(3));
    EXPECT_TRUE(changes.empty());  // nothing the program does is a click

    const wxRect third = tabs.GetTabRect(2);
    EXPECT_EQ(tabs.HitTest(third.GetPosition() + wxPoint(3, third.height / 2)), 2);
    tabs.ClickTab(2);
    tabs.ClickTab(2);
    EXPECT_EQ(changes, std::vector<int>{2});

    // More tabs than the window holds: the selected one is scrolled into view.
    for (int i = 0; i < 40; ++i)
        tabs.InsertTab(99, wxString::Format("Flik %d", i));
    tabs.Select(tabs.GetTabCount() - 1);
    EXPECT_FALSE(tabs.GetTabRect(tabs.GetTabCount() - 1).IsEmpty());
    EXPECT_TRUE(tabs.GetTabRect(0).IsEmpty());
    EXPECT_LE(tabs.GetTabRect(tabs.GetTabCount() - 1).GetRight(), 300);
    tabs.Select(0);
    EXPECT_FALSE(tabs.GetTabRect(0).IsEmpty());
}

TEST(PersonEditorWindow, OpensFromTheListAndClosesWithItsDatabase) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString first = home.File(wxString::FromUTF8("Släkt.plb")), second = home.File("Annan.plb");
    const Family f = MakeFamily(first);
    MakeFamily(second);
    App run;
    script->ExpectModal(wxID_OK, "146");
    CListForm* form = run.Start(first);
    ASSERT_NE(form, nullptr);
    CListDoc* doc = form->GetListDoc();
    wxListCtrl* list = form->GetListCtrl();
    const size_t tabsBefore = run.Tabs();

    // The context menu of Anna's row offers her name and the editor.
    const long item = form->GetRows().FindUnit(f.anna);
    ASSERT_GE(item, 0);
    list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    const CListPerson* row = form->ContextMenuRow(item);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->UnitId, f.anna);
    std::unique_ptr<wxMenu> menu = form->MakeContextMenu(*row);
    ASSERT_GE(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Anna Berg (1850-1910)");
    EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), wxString::FromUTF8("Öppna personblocket"));
    menu->UpdateUI(list->GetEventHandler());
    EXPECT_TRUE(menu->FindItemByPosition(1)->IsEnabled());
    wxUpdateUIEvent newTree(57600);
    list->GetEventHandler()->ProcessEvent(newTree);
    EXPECT_TRUE(newTree.GetSetEnabled());
    EXPECT_FALSE(newTree.GetEnabled());

    // Choosing it opens her editor as a tab.
    wxCommandEvent open(wxEVT_MENU, 40021);
    list->GetEventHandler()->ProcessEvent(open);
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), 1u);
    CPersonDoc* editor = run.Editors()[0];
    auto* view = dynamic_cast<CPersonView*>(editor->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(run.Tabs(), tabsBefore + 1);
    EXPECT_EQ(editor->GetTitle(), "Anna Berg (1850 - 1910)");
    EXPECT_EQ(view->GetFrame()->GetLabel(), "Anna Berg (1850 - 1910)");
    EXPECT_EQ(TabTexts(*view->GetTabStrip()),
              (std::vector<wxString>{wxString::FromUTF8("Förteckning"), wxString::FromUTF8("Släktingar"),
                                     "Person", wxString::FromUTF8("Född"), "Yrke", "Anteckning", "Gift"}));
    EXPECT_EQ(view->GetTabStrip()->GetSelection(), 2);
    auto* givenNames = dynamic_cast<wxTextCtrl*>(view->GetFormControl(form::kGivenNames));
    ASSERT_NE(givenNames, nullptr);
    EXPECT_EQ(givenNames->GetValue(), "Anna");
    EXPECT_TRUE(view->GetFormControl(form::kGivenNames)->IsShown());
    // The form takes input; "Avbryt" waits for a change.
    EXPECT_TRUE(givenNames->IsEditable());
    for (int id : {form::kUpdate, form::kAddOrChange, form::kSex, form::kClose})
        EXPECT_TRUE(view->GetFormControl(id)->IsEnabled()) << id;
    EXPECT_FALSE(view->GetFormControl(form::kRevert)->IsEnabled());
    SavePicture(*view->GetFrame(), "person_editor_person.png");

    wxListCtrl* notices = view->GetList(form::kNoticeList);
    EXPECT_EQ(Column(*notices, 3), (std::vector<wxString>{wxString::FromUTF8("Ås"), "", ""}));
    EXPECT_EQ(Column(*notices, 1)[1], wxString::FromUTF8("Sömmerska"));
    view->SelectTab(0);
    EXPECT_TRUE(notices->IsShown());
    SavePicture(*view->GetFrame(), "person_editor_notices.png");

    // The relatives page; a click on the father shows his record.
    view->SelectTab(1);
    wxListCtrl* parents = view->GetList(form::kParentList);
    EXPECT_EQ(Column(*parents, 1), std::vector<wxString>{"Per Berg"});
    EXPECT_EQ(Column(*view->GetList(form::kChildList), 1), std::vector<wxString>{"Lars Berg"});
    EXPECT_EQ(Column(*view->GetList(form::kChildList), 0), std::vector<wxString>{"1"});
    EXPECT_EQ(Column(*view->GetList(form::kSpouseList), 1), std::vector<wxString>{"Karl Berg"});
    SavePicture(*view->GetFrame(), "person_editor_relatives.png");
    wxListEvent click(wxEVT_LIST_ITEM_SELECTED, form::kParentList);
    click.m_itemIndex = 0;
    click.SetEventObject(parents);
    parents->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(view->GetCurrentGroupIndex(), view->GetFirstGroupIndex(7));
    EXPECT_TRUE(view->GetFormControl(form::kRelative)->IsShown());
    EXPECT_EQ(view->GetFormControl(form::kRelative)->GetLabel(), "Per Berg");

    // A notice offers the field groups; the menu's check mark follows the choice.
    view->GetTabStrip()->ClickTab(4);
    EXPECT_EQ(view->GetCurrentGroupIndex(), 4);
    wxMenuBar* bar = run.app.m_pMainFrame->GetMenuBar();
    bar->UpdateMenus();
    EXPECT_TRUE(bar->IsEnabled(form::kGroupText));
    EXPECT_TRUE(bar->IsEnabled(form::kGroupPicture));
    wxUpdateUIEvent pictureState(form::kGroupPicture);
    view->ProcessEvent(pictureState);
    EXPECT_TRUE(pictureState.GetEnabled());
    EXPECT_FALSE(pictureState.GetChecked());
    wxCommandEvent picture(wxEVT_MENU, form::kGroupPicture);
    view->ProcessEvent(picture);
    EXPECT_TRUE(view->GetFormControl(form::kPictureTitle)->IsShown());
    view->ProcessEvent(picture);
    EXPECT_FALSE(view->GetFormControl(form::kPictureTitle)->IsShown());

    // The same unit of another database has its own editor; opened again, the first only comes forward.
    script->ExpectModal(wxID_OK, "146");
    ASSERT_NE(run.app.OpenDocumentFile(run.app.m_pDatabaseTemplate, second), nullptr);
    ProcessPending();
    CListForm* otherForm = run.FormOf(second);
    ASSERT_NE(otherForm, nullptr);
    otherForm->GetListDoc()->OpenPersonEditor(f.anna);
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), 2u);
    EXPECT_EQ(run.Editors()[1]->m_pListDoc, otherForm->GetListDoc());
    EXPECT_NE(run.app.m_pMainFrame->GetActiveChild(), view->GetFrame());
    doc->OpenPersonEditor(f.anna);
    ProcessPending();
    EXPECT_EQ(run.Editors().size(), 2u);
    EXPECT_EQ(run.app.m_pMainFrame->GetActiveChild(), view->GetFrame());

    // "Stäng" closes its editor.
    otherForm->GetListDoc()->OpenPersonEditor(f.karl);
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), 3u);
    auto* karl = dynamic_cast<CPersonView*>(run.Editors()[2]->GetFirstView());
    ASSERT_NE(karl, nullptr);
    wxCommandEvent close(wxEVT_BUTTON, form::kClose);
    close.SetEventObject(karl->GetFormControl(form::kClose));
    karl->GetFormControl(form::kClose)->GetEventHandler()->ProcessEvent(close);
    ProcessPending();
    EXPECT_EQ(run.Editors().size(), 2u);

    // A unit the database does not have opens nothing, not even an empty tab.
    const size_t tabs = run.Tabs();
    script->ExpectMessage(ui::Answer::Ok, "finns inte");
    doc->OpenPersonEditor(999);
    ProcessPending();
    EXPECT_EQ(run.Editors().size(), 2u);
    EXPECT_EQ(run.Tabs(), tabs);

    // A double click on the farm only writes its line to the log.
    run.app.SetLogging(1);
    const long farm = form->GetRows().FindUnit(f.farm);
    form->OpenFamilyOfRow(farm);
    run.app.SetLogging(0);
    wxString log;
    ASSERT_TRUE(wxFFile(run.app.GetAppDataFolder() + "/Pelloran.log").ReadAll(&log));
    EXPECT_TRUE(log.Contains(wxString::Format("dblClk_1 %ld", farm)));

    // Closing the first database closes its editor only; the size of the editor is kept for the next.
    form->GetFrame()->Close();
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), 1u);
    EXPECT_EQ(run.Editors()[0]->m_pListDoc, otherForm->GetListDoc());
    EXPECT_EQ(run.Tabs(), tabs - 2);
    EXPECT_GT(run.app.m_pSettings->GetInt("sizes", "personw", 0), 0);
    // The program ends with a database and its editor open.
    run.Stop();
}

// Idles as the program does until the form for the next editor is made; whether it was.
bool UntilFormReady() {
    for (int round = 0; round < 1000 && !editor_form::IsFormReady(); ++round)
        testing_support::ProcessPending();
    return editor_form::IsFormReady();
}

TEST(PersonEditorWindow, TakesTheFormMadeWhileTheProgramWasIdle) {
    OpenFamily open;
    const Family& f = open.f;
    App& run = open.run;
    CListForm* form = open.form;
    ASSERT_NE(form, nullptr);
    editor_form::PrepareWhenIdle();
    ASSERT_TRUE(UntilFormReady());

    // Anna's editor takes the form made ahead; Karl's, opened at once, finds none and makes its own.
    form->GetListDoc()->OpenPersonEditor(f.anna);
    EXPECT_FALSE(editor_form::IsFormReady());
    form->GetListDoc()->OpenPersonEditor(f.karl);
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), 2u);
    auto* anna = dynamic_cast<CPersonView*>(run.Editors()[0]->GetFirstView());
    auto* karl = dynamic_cast<CPersonView*>(run.Editors()[1]->GetFirstView());
    ASSERT_TRUE(anna && karl);
    EXPECT_EQ(anna->GetFormWindow()->GetChildren().size(), 1u);
    EXPECT_EQ(anna->GetFormControlIds(), karl->GetFormControlIds());
    EXPECT_EQ(anna->GetControlText(form::kGivenNames), "Anna");
    EXPECT_EQ(karl->GetControlText(form::kGivenNames), "Karl");
    // Brought forward, Anna's editor shows the form it took.
    dynamic_cast<wxMDIChildFrame*>(anna->GetFrame())->Activate();
    ProcessPending();
    EXPECT_TRUE(anna->GetFormControl(form::kGivenNames)->IsShownOnScreen());
    anna->SelectTab(0);
    EXPECT_EQ(Column(*anna->GetList(form::kNoticeList), 1)[1], wxString::FromUTF8("Sömmerska"));
    SavePicture(*anna->GetFrame(), "person_editor_form_made_ahead.png");

    // The form waiting for the next editor goes with the program.
    EXPECT_TRUE(UntilFormReady());
    run.Stop();
    EXPECT_FALSE(editor_form::IsFormReady());
}

// What a person does with the mouse and the keyboard: a button, a tab or a menu command of the editor.
void Press(CPersonView& view, int id) {
    wxWindow* button = view.GetFormControl(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsEnabled()) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

void TypeInto(CPersonView& view, int id, const wxString& text) {
    auto* edit = dynamic_cast<wxTextCtrl*>(view.GetFormControl(id));
    ASSERT_NE(edit, nullptr) << id;
    ASSERT_TRUE(edit->IsEditable()) << id;
    edit->SetValue(text);  // sends the change event that typing sends
}

TEST(PersonEditorWindow, EditsReachTheDatabaseAndTheList) {
    OpenFamily open;
    const Family& f = open.f;
    App& run = open.run;
    ui::ScriptedUserInterfaceScope& script = open.script;
    CListForm* form = open.form;
    ASSERT_NE(form, nullptr);
    CListDoc* doc = form->GetListDoc();
    doc->OpenPersonEditor(f.anna);
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), 1u);
    auto* view = dynamic_cast<CPersonView*>(run.Editors()[0]->GetFirstView());
    ASSERT_NE(view, nullptr);
    db::Connection& c = *doc->GetConnection();

    // Showing a record is not typing: nothing is changed yet.
    EXPECT_FALSE(view->GetGroup(2)->IsModified());
    TypeInto(*view, form::kGivenNames, "Annika");
    EXPECT_TRUE(view->GetFormControl(form::kRevert)->IsEnabled());
    Press(*view, form::kUpdate);
    EXPECT_EQ(c.QueryValue("SELECT Givenname FROM Units WHERE UnitId = ?", {f.anna}).AsString(), "Annika");

    // A changed birth date: leaving the notice by its tab writes it, the first date and the list row.
    view->GetTabStrip()->ClickTab(3);
    TypeInto(*view, form::kDateFrom, "13.03.1849");
    view->GetTabStrip()->ClickTab(2);
    EXPECT_EQ(c.QueryValue("SELECT FromDate FROM Notices WHERE Tag = 'BIRT'").AsString(), "18490313");
    EXPECT_EQ(c.QueryValue("SELECT FirstDate FROM Units WHERE UnitId = ?", {f.anna}).AsString(), "18490313");
    ASSERT_NE(doc->GetListPerson(f.anna), nullptr);
    EXPECT_EQ(doc->GetListPerson(f.anna)->FirstDate, "18490313");
    EXPECT_EQ(doc->GetListPerson(f.anna)->GivenName, "Annika");
    EXPECT_EQ(view->GetList(form::kNoticeList)->GetItemText(0, 2), "13.03.1849");

    // Verktyg › "Utskrivs före personen" on the first notice; the main window's menu shows the mark.
    view->GetTabStrip()->ClickTab(3);
    wxMenuBar* bar = run.app.m_pMainFrame->GetMenuBar();
    bar->UpdateMenus();
    EXPECT_TRUE(bar->IsEnabled(60063));
    EXPECT_FALSE(bar->IsChecked(60063));
    wxCommandEvent mark(wxEVT_MENU, 60063);
    view->ProcessEvent(mark);
    EXPECT_EQ(c.QueryValue("SELECT NoticeRow FROM Notices WHERE Tag = 'BIRT'").AsInt(), 0);
    bar->UpdateMenus();
    EXPECT_TRUE(bar->IsChecked(60063));
    view->GetTabStrip()->ClickTab(4);
    bar->UpdateMenus();
    EXPECT_FALSE(bar->IsEnabled(60063));

    // The dialogs open from their buttons.
    script->ExpectModal(wxID_CANCEL, "164");
    Press(*view, form::kAddOrChange);
    script->ExpectModal(wxID_CANCEL, "167");
    Press(*view, form::kSourcePicker);
    view->GetTabStrip()->ClickTab(2);
    script->ExpectModal(wxID_CANCEL, "166");
    Press(*view, form::kGroupPicker);

    // She is married: the sex list returns to "Kvinna".
    auto* sex = dynamic_cast<wxChoice*>(view->GetFormControl(form::kSex));
    ASSERT_NE(sex, nullptr);
    sex->SetSelection(0);
    wxCommandEvent choose(wxEVT_CHOICE, form::kSex);
    choose.SetInt(0);
    choose.SetEventObject(sex);
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("Personen är gift"));
    sex->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(sex->GetSelection(), 1);

    // The occupation goes after asking; its tab and row with it.
    view->GetTabStrip()->ClickTab(4);
    script->ExpectMessage(ui::Answer::Yes, "ta bort notisen");
    Press(*view, form::kRemove);
    EXPECT_EQ(c.QueryValue("SELECT count(*) FROM Notices WHERE Tag = 'OCCU'").AsInt(), 0);
    EXPECT_EQ(view->GetTabStrip()->GetTabCount(), 6);
    EXPECT_EQ(view->GetTabStrip()->GetSelection(), 3);
    EXPECT_EQ(view->GetList(form::kNoticeList)->GetItemCount(), 2);
    run.Stop();
}

// A point of a relation or notice list in the coordinates of the editor form, whose drop target takes the
// drops on the lists: the middle of a row, or beside the list's left edge below the last row (row -1).
wxPoint FormPoint(CPersonView& view, int listId, int row) {
    wxListCtrl* list = view.GetList(listId);
    wxRect rect;
    const long item = row < 0 ? list->GetItemCount() - 1 : row;
    EXPECT_TRUE(list->GetItemRect(item, rect)) << listId << " " << row;
    const wxPoint at =
        row < 0 ? wxPoint(rect.x + 10, rect.GetBottom() + 12) : rect.GetTopLeft() + wxPoint(10, 3);
    return list->GetParent()->ScreenToClient(list->ClientToScreen(at));
}

// The settings page saved with another date setting reaches an open editor at once: its dates show in the
// new setting, and one left as shown keeps what is stored when a place is typed beside it. Saved with the
// same setting, nothing is shown anew.
TEST(PersonEditorWindow, ANewDateSettingIsShownInAnOpenEditor) {
    OpenFamily open;
    ASSERT_NE(open.form, nullptr);
    CListDoc* doc = open.form->GetListDoc();
    doc->OpenPersonEditor(open.f.anna);
    ProcessPending();
    ASSERT_EQ(open.run.Editors().size(), 1u);
    auto* view = dynamic_cast<CPersonView*>(open.run.Editors()[0]->GetFirstView());
    ASSERT_NE(view, nullptr);
    const auto shown = [view](int id) {
        return dynamic_cast<wxTextCtrl*>(view->GetFormControl(id))->GetValue();
    };
    EXPECT_EQ(shown(form::kQuickBirthDate), "12.03.1850");

    CPelloraniaApp& app = open.run.app;
    settings_page::Choices choices;
    choices.reportLanguage = settings_page::LanguageIndex(app.m_languages, app.m_strLanguage);
    choices.programLanguage = settings_page::LanguageIndex(app.m_languages, app.m_strAppLanguage);
    choices.dateFormat = 3;  // USA
    settings_page::SaveChoices(app, choices);
    EXPECT_EQ(shown(form::kQuickBirthDate), "03/12/1850");
    EXPECT_EQ(view->GetList(form::kNoticeList)->GetItemText(0, 2), "03/12/1850");
    // A date typed in the person's own hand stays as typed when the page is saved again unchanged.
    TypeInto(*view, form::kQuickDeathDate, "1/2/1910");
    settings_page::SaveChoices(app, choices);
    EXPECT_EQ(shown(form::kQuickDeathDate), "1/2/1910");

    TypeInto(*view, form::kQuickBirthPlace, "Jeppo");
    Press(*view, form::kUpdate);
    db::Connection& c = *doc->GetConnection();
    EXPECT_EQ(c.QueryValue("SELECT FromDate || Place FROM Notices WHERE Tag = 'BIRT'").AsString(),
              "18500312Jeppo");
    EXPECT_EQ(c.QueryValue("SELECT FromDate FROM Notices WHERE Tag = 'DEAT'").AsString(), "19100102");
    view->GetTabStrip()->ClickTab(3);
    EXPECT_EQ(shown(form::kDateFrom), "03/12/1850");
    open.run.Stop();
}

std::vector<wxString> Names(CPersonView& view, int listId) {
    return Column(*view.GetList(listId), 1);
}

// The family of MakeFamily with Karl's second wife Eva, Olle who is nobody's child yet, and family tables
// that are up to date; Karl's editor open on the relatives, in a main window with room for both columns of
// lists.
struct DropScene {
    explicit DropScene(const wxString& path) : f(MakeFamily(path)) {
        db::Connection c;
        c.Open(path);
        c.Execute(
            "INSERT INTO Units (Tag, Sex, Givenname, Surname, FirstDate) VALUES ('INDI', 'F', 'Eva', 'Berg', "
            "'1848')");
        eva = static_cast<int>(c.LastInsertId());
        c.Execute(
            "INSERT INTO Units (Tag, Sex, Givenname, Surname, FirstDate) VALUES ('INDI', 'M', 'Olle', "
            "'Berg', '1878')");
        olle = static_cast<int>(c.LastInsertId());
        testing_support::InsertRelation(c, "MARR", f.karl, eva, 2, 1);
        c.Execute("UPDATE VemoVariables SET WorkFamilyDate = '2020-01-01 00:00:00'");
    }
    void Open(App& run, ui::ScriptedUserInterfaceScope& script, const wxString& path) {
        script->ExpectModal(wxID_OK, "146");
        CListForm* form = run.Start(path);
        ASSERT_NE(form, nullptr);
        doc = form->GetListDoc();
        run.app.m_pMainFrame->SetSize(1200, 900);
        doc->OpenPersonEditor(f.karl);
        ProcessPending();
        ASSERT_EQ(run.Editors().size(), 1u);
        editor = run.Editors()[0];
        view = dynamic_cast<CPersonView*>(editor->GetFirstView());
        ASSERT_NE(view, nullptr);
        // The toolkit gives the windows their sizes; the relatives page is arranged in them.
        for (int i = 0; i < 20; ++i) {
            wxMilliSleep(10);
            wxTheApp->Yield(true);
        }
        view->SelectTab(1);
        ProcessPending();
        target = view->GetList(form::kSpouseList)->GetParent()->GetDropTarget();
        ASSERT_NE(target, nullptr);
    }
    db::Connection& Db() { return *doc->GetConnection(); }

    Family f;
    int eva = 0, olle = 0;
    CListDoc* doc = nullptr;
    CPersonDoc* editor = nullptr;
    CPersonView* view = nullptr;
    wxDropTarget* target = nullptr;
};

TEST(PersonEditorWindow, RelationsByDragAndDrop) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString path = home.File(wxString::FromUTF8("Släkt.plb")), otherPath = home.File("Annan.plb");
    DropScene scene(path);
    MakeFamily(otherPath);
    App run;
    scene.Open(run, script, path);
    if (HasFatalFailure())
        return;
    CPersonView* view = scene.view;
    wxDropTarget* target = scene.target;
    db::Connection& c = scene.Db();
    script->ExpectModal(wxID_OK, "146");
    ASSERT_NE(run.app.OpenDocumentFile(run.app.m_pDatabaseTemplate, otherPath), nullptr);
    ProcessPending();
    CListDoc* other = run.FormOf(otherPath)->GetListDoc();
    EXPECT_EQ(Names(*view, form::kSpouseList), (std::vector<wxString>{"Anna Berg", "Eva Berg"}));

    // Without keys a drag over the editor moves.
    const wxPoint firstSpouse = FormPoint(*view, form::kSpouseList, 0);
    EXPECT_EQ(target->OnEnter(firstSpouse.x, firstSpouse.y, wxDragCopy), wxDragMove);
    EXPECT_TRUE(target->OnDrop(firstSpouse.x, firstSpouse.y));

    // The second spouse's row dropped on the first: the rows the list control's hit test finds swap.
    view->BeginListDrag(9, 1, [&] {
        EXPECT_EQ(run.app.m_pDragSourceDoc, scene.editor);
        EXPECT_EQ(target->OnData(firstSpouse.x, firstSpouse.y, wxDragMove), wxDragMove);
    });
    EXPECT_EQ(run.app.m_pDragSourceDoc, nullptr);
    EXPECT_EQ(Names(*view, form::kSpouseList), (std::vector<wxString>{"Eva Berg", "Anna Berg"}));
    EXPECT_EQ(
        c.QueryValue("SELECT RelationRowA FROM Relations WHERE UnitIdB = ? AND Tag = 'MARR'", {scene.eva})
            .AsInt(),
        1);
    EXPECT_TRUE(c.QueryValue("SELECT WorkFamilyDate FROM VemoVariables").IsNull());

    // A person of the database's list dropped below the children.
    const wxPoint belowChildren = FormPoint(*view, form::kChildList, -1);
    RunListDrag(*scene.doc, {scene.doc->GetListPerson(scene.olle)}, 0,
                [&] { EXPECT_EQ(target->OnData(belowChildren.x, belowChildren.y, wxDragMove), wxDragMove); });
    EXPECT_EQ(Names(*view, form::kChildList), (std::vector<wxString>{"Lars Berg", "Olle Berg"}));
    EXPECT_EQ(c.QueryValue("SELECT RelationRowB FROM Relations WHERE UnitIdA = ? AND UnitIdB = ?",
                           {scene.olle, scene.f.karl})
                  .AsInt(),
              2);
    SavePicture(*view->GetFrame(), "person_editor_drops.png");

    // Another database's person is refused, and its list takes nothing from the editor.
    const wxString relations = c.QueryValue("SELECT group_concat(RelationId) FROM Relations").AsString();
    script->ExpectMessage(ui::Answer::Ok,
                          wxString::FromUTF8("Fönstret  godkänner bara personer från databasen Släkt"));
    RunListDrag(*other, {other->GetListPerson(scene.f.per)}, 0,
                [&] { EXPECT_EQ(target->OnData(belowChildren.x, belowChildren.y, wxDragMove), wxDragNone); });
    wxDropTarget* listTarget = run.FormOf(otherPath)->GetListCtrl()->GetDropTarget();
    ASSERT_NE(listTarget, nullptr);
    RunDocumentDrag(*scene.editor, [&] {
        EXPECT_EQ(listTarget->OnDragOver(5, 5, wxDragCopy), wxDragNone);
        EXPECT_EQ(listTarget->OnData(5, 5, wxDragCopy), wxDragNone);
    });
    EXPECT_EQ(c.QueryValue("SELECT group_concat(RelationId) FROM Relations").AsString(), relations);

    // The list's own drag event starts a drag of the selected row; without a pressed button the toolkit
    // ends it at once, and the hand-over is over with it.
    wxListCtrl* spouses = view->GetList(form::kSpouseList);
    spouses->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent begin(wxEVT_LIST_BEGIN_DRAG, form::kSpouseList);
    begin.SetEventObject(spouses);
    spouses->GetEventHandler()->ProcessEvent(begin);
    EXPECT_EQ(run.app.m_pDragSourceDoc, nullptr);
    EXPECT_EQ(view->m_nDragKind, 0);
    // Selecting a spouse row is no click: the relatives stay shown.
    EXPECT_EQ(view->GetTabStrip()->GetSelection(), 1);
    EXPECT_EQ(c.QueryValue("SELECT group_concat(RelationId) FROM Relations").AsString(), relations);
    run.Stop();
}

// Simulated mouse and key events reach the program through the display server, in their own time: a test
// waits for what they do, three seconds at most, or lets a moment pass.
void SettleInput(const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) {
        wxMilliSleep(10);
        wxTheApp->Yield(true);
    }
}

void PauseForInput() {
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(10);
        wxTheApp->Yield(true);
    }
}

TEST(PersonEditorWindow, RelationDragWithTheMouseAndKeys) {
    testing_support::UsePrivateDisplay();
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString path = home.File(wxString::FromUTF8("Släkt.plb"));
    DropScene scene(path);
    App run;
    scene.Open(run, script, path);
    if (HasFatalFailure())
        return;
    CPersonView* view = scene.view;
    db::Connection& c = scene.Db();
    wxListCtrl* spouses = view->GetList(form::kSpouseList);
    const wxPoint firstSpouse = FormPoint(*view, form::kSpouseList, 0);

    wxUIActionSimulator mouse;
    const auto& settle = SettleInput;
    const auto& pause = PauseForInput;
    auto keys = [](bool down) {
        const wxMouseState state = wxGetMouseState();
        return state.ControlDown() == down && state.ShiftDown() == down;
    };

    // Ctrl and Shift held down show the link effect; the drop does what it does without keys.
    mouse.KeyDown(WXK_CONTROL);
    mouse.KeyDown(WXK_SHIFT);
    settle([&] { return keys(true); });
    EXPECT_EQ(scene.target->OnDragOver(firstSpouse.x, firstSpouse.y, wxDragCopy), wxDragLink);
    view->BeginListDrag(9, 1, [&] { scene.target->OnData(firstSpouse.x, firstSpouse.y, wxDragLink); });
    mouse.KeyUp(WXK_SHIFT);
    mouse.KeyUp(WXK_CONTROL);
    settle([&] { return keys(false); });
    EXPECT_EQ(Names(*view, form::kSpouseList), (std::vector<wxString>{"Eva Berg", "Anna Berg"}));
    EXPECT_EQ(scene.target->OnDragOver(firstSpouse.x, firstSpouse.y, wxDragCopy), wxDragMove);

    // A drag of the first spouse with the mouse, cancelled with Escape while it runs.
    const wxString rows =
        c.QueryValue("SELECT group_concat(RelationRowA) FROM Relations WHERE Tag = 'MARR'").AsString();
    wxRect row;
    ASSERT_TRUE(spouses->GetItemRect(0, row));
    const wxPoint start = spouses->ClientToScreen(row.GetTopLeft() + wxPoint(20, row.height / 2));
    wxDocument* sourceDuringDrag = nullptr;
    int escapes = 0;
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!run.app.m_pDragSourceDoc)
            return;  // the drag has not started yet
        sourceDuringDrag = run.app.m_pDragSourceDoc;
        ++escapes;
        escape.Stop();
        mouse.Char(WXK_ESCAPE);
    });
    escape.Start(50);
    mouse.MouseMove(start);
    pause();
    mouse.MouseDown();
    pause();
    for (int i = 1; i <= 12; ++i) {
        mouse.MouseMove(start + wxPoint(i, 2 * i));
        pause();
    }
    settle([&] { return escapes == 1; });
    mouse.MouseUp();
    pause();
    escape.Stop();
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(sourceDuringDrag, scene.editor);
    EXPECT_EQ(run.app.m_pDragSourceDoc, nullptr);
    EXPECT_EQ(view->m_nDragKind, 0);
    EXPECT_EQ(c.QueryValue("SELECT group_concat(RelationRowA) FROM Relations WHERE Tag = 'MARR'").AsString(),
              rows);
    // The button released after the drag is no click on the spouse; a click is, and shows the marriage.
    EXPECT_EQ(view->GetTabStrip()->GetSelection(), 1);
    mouse.MouseMove(start);
    pause();
    mouse.MouseClick();
    settle([&] { return view->GetTabStrip()->GetSelection() != 1; });
    EXPECT_EQ(view->GetTabStrip()->GetSelection(), view->GetFirstGroupIndex(9));
    run.Stop();
}

TEST(PersonEditorWindow, ARefusedValueKeepsTheEditorOpenWithTheMouseAndKeys) {
    testing_support::UsePrivateDisplay();
    OpenFamily open;
    const Family& f = open.f;
    App& run = open.run;
    ui::ScriptedUserInterfaceScope& script = open.script;
    ASSERT_NE(open.form, nullptr);
    CListDoc* doc = open.form->GetListDoc();
    run.app.m_pMainFrame->SetSize(1200, 900);
    doc->OpenPersonEditor(f.lars);
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), 1u);
    auto* view = dynamic_cast<CPersonView*>(run.Editors()[0]->GetFirstView());
    ASSERT_NE(view, nullptr);
    db::Connection& c = *doc->GetConnection();
    const wxString notices = c.QueryValue("SELECT count(*) FROM Notices").AsString();

    wxUIActionSimulator input;
    const auto& settle = SettleInput;
    settle([&] { return view->GetFormControl(form::kQuickBirthDate)->IsShownOnScreen(); });
    run.app.m_pMainFrame->Raise();
    // The pointer is over the button before it is pressed; what the click does, the caller waits for.
    auto click = [&](int id) {
        wxWindow* control = view->GetFormControl(id);
        const wxPoint at = control->GetScreenRect().GetPosition() + wxPoint(8, control->GetSize().y / 2);
        input.MouseMove(at);
        settle([&] { return wxGetMousePosition() == at; });
        input.MouseClick();
    };
    auto focus = [&](int id) {
        wxWindow* control = view->GetFormControl(id);
        control->SetFocus();
        settle([&] { return wxWindow::FindFocus() == control; });
    };
    auto typeInto = [&](int id, const char* text) {
        focus(id);
        input.Text(text);
        settle([&] { return view->GetControlText(id) == text; });
        EXPECT_EQ(view->GetControlText(id), text) << id;
    };
    typeInto(form::kQuickBirthDate, "abc");
    typeInto(form::kQuickOccupation, "Bonde");
    EXPECT_TRUE(view->GetGroup(2)->IsModified());

    // Stäng: the refusal once, the editor stays open with the date in focus, nothing stored.
    const wxString refusal = wxString::FromUTF8("Datumet i fältet \"Född\" går inte att läsa: \"abc\"");
    script->ExpectMessage(ui::Answer::Ok, refusal);
    click(form::kClose);
    settle([&] { return script->Messages().size() == 1; });
    ProcessPending();
    EXPECT_EQ(script->Messages().size(), 1u);
    ASSERT_EQ(run.Editors().size(), 1u);
    EXPECT_EQ(wxWindow::FindFocus(), view->GetFormControl(form::kQuickBirthDate));
    EXPECT_EQ(view->GetControlText(form::kQuickOccupation), "Bonde");

    // The window's own close (its tab): the same.
    script->ExpectMessage(ui::Answer::Ok, refusal);
    view->GetFrame()->Close();
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), 1u);
    EXPECT_EQ(run.Tabs(), 2u);

    // Avsluta asks; No keeps the program, the editor and what was typed.
    script->ExpectMessage(ui::Answer::Ok, refusal);
    script->ExpectMessage(ui::Answer::No, wxString::FromUTF8("Vill du ändå avsluta?"));
    wxCommandEvent exit(wxEVT_MENU, 57665);
    run.app.m_pMainFrame->GetEventHandler()->ProcessEvent(exit);
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), 1u);
    EXPECT_EQ(run.app.m_bClosing, 0);
    EXPECT_EQ(c.QueryValue("SELECT count(*) FROM Notices").AsString(), notices);

    // Mended, Stäng writes the whole record and closes.
    focus(form::kQuickBirthDate);
    input.Char('a', wxMOD_CONTROL);
    input.Text("1875");
    settle([&] { return view->GetControlText(form::kQuickBirthDate) == "1875"; });
    click(form::kClose);
    settle([&] { return run.Editors().empty(); });
    EXPECT_TRUE(run.Editors().empty());
    EXPECT_EQ(c.QueryValue("SELECT group_concat(Tag || ifnull(FromDate, '') || ifnull(Description, ''), ' ') "
                           "FROM Notices WHERE UnitId = ? ORDER BY NoticeRow",
                           {f.lars})
                  .AsString(),
              "BIRT1875 OCCUBonde");
    run.Stop();
}

// A double click on a person in the list opens the person's family window (OpenFamilyOfRow); the help page
// must not send the person there for the notices.
TEST(HelpPage, TellsWhatADoubleClickOnAPersonOpens) {
    wxString help;
    ASSERT_TRUE(wxFFile(testing_support::BuildDataDir() + "/help.html").ReadAll(&help, wxConvUTF8));
    help.Replace("\n", " ");
    const size_t at = help.Lower().find("dubbelklick");
    ASSERT_NE(at, wxString::npos);
    const wxString sentence = help.Mid(at).BeforeFirst('.');
    EXPECT_TRUE(sentence.Contains("<i>Familj</i>")) << sentence;
    EXPECT_FALSE(sentence.Contains("notiser")) << sentence;
}

// Answers the message boxes of the wx door by their text and keeps the style of each.
class MessageHook : public wxModalDialogHook {
public:
    MessageHook() { Register(); }
    ~MessageHook() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box)
            return wxID_CANCEL;
        texts.push_back(box->GetMessage());
        styles.push_back(box->GetMessageDialogStyle());
        return box->GetMessageDialogStyle() & wxYES_NO ? wxID_NO : wxID_OK;
    }
    void Exit(wxDialog*) override {}

    std::vector<wxString> texts;
    std::vector<long> styles;
};

// Closing a database asks its editors first, as the program's ending does: a value an editor cannot write
// keeps the database open with the field in focus, or the person drops it; either way nothing is left
// pointing at a closed database.
TEST(PersonEditorWindow, ClosingTheDatabaseAsksItsEditorsFirst) {
    testing_support::UsePrivateDisplay();
    OpenFamily open;
    App& run = open.run;
    ui::ScriptedUserInterfaceScope& script = open.script;
    ASSERT_NE(open.form, nullptr);
    CListDoc* doc = open.form->GetListDoc();
    run.app.m_pMainFrame->SetSize(1200, 900);
    doc->OpenPersonEditor(open.f.lars);
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), 1u);
    auto* view = dynamic_cast<CPersonView*>(run.Editors()[0]->GetFirstView());
    ASSERT_NE(view, nullptr);
    const wxString notices = doc->GetConnection()->QueryValue("SELECT count(*) FROM Notices").AsString();

    wxUIActionSimulator input;
    SettleInput([&] { return view->GetFormControl(form::kQuickDeathDate)->IsShownOnScreen(); });
    run.app.m_pMainFrame->Raise();
    wxWindow* death = view->GetFormControl(form::kQuickDeathDate);
    death->SetFocus();
    SettleInput([&] { return wxWindow::FindFocus() == death; });
    input.Text("abc");
    SettleInput([&] { return view->GetControlText(form::kQuickDeathDate) == "abc"; });
    ASSERT_EQ(view->GetControlText(form::kQuickDeathDate), "abc");

    // The list's tab, then Ctrl+F4 (Arkiv › Stäng) closes the database.
    wxWindow* client = run.app.m_pMainFrame->GetClientWindow();
    auto closeDatabase = [&] {
        const wxRect tab = ui::DocumentTabScreenRect(client, open.form->GetFrame());
        ASSERT_FALSE(tab.IsEmpty());
        const wxPoint at = tab.GetPosition() + wxPoint(tab.width / 2, tab.height / 2);
        input.MouseMove(at);
        SettleInput([&] { return wxGetMousePosition() == at; });
        input.MouseClick();
        SettleInput([&] { return run.app.m_pMainFrame->GetActiveChild() == open.form->GetFrame(); });
        ASSERT_EQ(run.app.m_pMainFrame->GetActiveChild(), open.form->GetFrame());
        input.Char(WXK_F4, wxMOD_CONTROL);
    };
    const wxString refusal = wxString::FromUTF8("Datumet i fältet \"Död\" går inte att läsa: \"abc\"");
    const wxString question = wxString::FromUTF8("Vill du ändå avsluta?");

    // Refused, and kept: the database, its list and the editor stay, the field in focus, nothing written.
    script->ExpectMessage(ui::Answer::Ok, refusal);
    script->ExpectMessage(ui::Answer::No, question);
    ASSERT_NO_FATAL_FAILURE(closeDatabase());
    SettleInput([&] { return script->Messages().size() == 2; });
    ProcessPending();
    EXPECT_EQ(script->Messages().size(), 2u);
    ASSERT_EQ(run.FormOf(open.path), open.form);
    ASSERT_NE(doc->GetConnection(), nullptr);
    ASSERT_EQ(run.Editors().size(), 1u);
    EXPECT_EQ(run.Tabs(), 2u);
    EXPECT_EQ(wxWindow::FindFocus(), death);
    EXPECT_EQ(view->GetControlText(form::kQuickDeathDate), "abc");
    EXPECT_EQ(doc->GetConnection()->QueryValue("SELECT count(*) FROM Notices").AsString(), notices);
    // The list still answers for its rows.
    doc->UpdateAllViews();
    ProcessPending();

    // Asked through the toolkit's own box, No is its default: a stray Return keeps what was typed.
    {
        auto previous = ui::Install(std::make_unique<ui::WxUserInterface>());
        MessageHook hook;
        ASSERT_NO_FATAL_FAILURE(closeDatabase());
        SettleInput([&] { return hook.texts.size() == 2; });
        ProcessPending();
        ui::Install(std::move(previous));
        ASSERT_EQ(hook.texts.size(), 2u);
        EXPECT_TRUE(hook.texts[1].Contains(question)) << hook.texts[1];
        EXPECT_EQ(hook.styles[1] & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
        ASSERT_EQ(run.Editors().size(), 1u);
        ASSERT_EQ(run.FormOf(open.path), open.form);
    }

    // Dropped: the editor closes without it, then the database.
    script->ExpectMessage(ui::Answer::Ok, refusal);
    script->ExpectMessage(ui::Answer::Yes, question);
    ASSERT_NO_FATAL_FAILURE(closeDatabase());
    SettleInput([&] { return run.FormOf(open.path) == nullptr && run.Tabs() == 0; });
    ProcessPending();
    EXPECT_EQ(script->Messages().size(), 4u);
    EXPECT_TRUE(run.Editors().empty());
    EXPECT_EQ(run.FormOf(open.path), nullptr);
    EXPECT_EQ(run.Tabs(), 0u);
    {
        db::Connection c;
        c.Open(open.path);
        EXPECT_EQ(c.QueryValue("SELECT count(*) FROM Notices").AsString(), notices);
    }
    run.Stop();
}

TEST(PersonEditorWindow, TheListTabStaysInSightBesideSixEditors) {
    testing_support::UsePrivateDisplay();
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString path = home.File(wxString::FromUTF8("Släkt.plb"));
    const Family f = MakeFamily(path);
    std::vector<int> persons = {f.anna, f.karl, f.per, f.lars};
    {
        db::Connection c;
        c.Open(path);
        for (const char* given : {"Karl Johan Gustaf Adolf", "Anna Maria Charlotta Kristina"}) {
            c.Execute(
                "INSERT INTO Units (Tag, Sex, Givenname, Surname, FirstDate, LastDate) VALUES ('INDI', 'M', "
                "?, "
                "'Lindqvist-Andersson', '18450301', '19001203')",
                {wxString(given)});
            persons.push_back(static_cast<int>(c.LastInsertId()));
        }
    }
    App run;
    script->ExpectModal(wxID_OK, "146");
    CListForm* form = run.Start(path);
    ASSERT_NE(form, nullptr);
    run.app.m_pMainFrame->SetSize(1000, 700);
    for (int id : persons)
        form->GetListDoc()->OpenPersonEditor(id);
    ProcessPending();
    ASSERT_EQ(run.Editors().size(), persons.size());

    wxWindow* client = run.app.m_pMainFrame->GetClientWindow();
    std::vector<wxWindow*> frames = {form->GetFrame()};
    for (CPersonDoc* editor : run.Editors())
        frames.push_back(editor->GetFirstView()->GetFrame());
    // Every tab, the list's first, stands inside the window; the toolkit lays them out in its own time.
    auto allInSight = [&] {
        const wxRect area = client->GetScreenRect();
        for (wxWindow* frame : frames) {
            const wxRect tab = ui::DocumentTabScreenRect(client, frame);
            if (tab.IsEmpty() || !area.Contains(tab))
                return false;
        }
        return true;
    };
    SettleInput(allInSight);
    EXPECT_TRUE(allInSight());
    SavePicture(*run.app.m_pMainFrame, "person_editor_six_tabs.png");

    // A click on the list's tab brings the list forward.
    const wxRect listTab = ui::DocumentTabScreenRect(client, form->GetFrame());
    ASSERT_FALSE(listTab.IsEmpty());
    run.app.m_pMainFrame->Raise();
    wxUIActionSimulator input;
    const wxPoint at = listTab.GetPosition() + wxPoint(listTab.width / 2, listTab.height / 2);
    input.MouseMove(at);
    SettleInput([&] { return wxGetMousePosition() == at; });
    input.MouseClick();
    SettleInput([&] { return run.app.m_pMainFrame->GetActiveChild() == form->GetFrame(); });
    EXPECT_EQ(run.app.m_pMainFrame->GetActiveChild(), form->GetFrame());

    // An editor whose title grows with a write keeps to its share of the row.
    auto* anna = dynamic_cast<CPersonView*>(run.Editors()[0]->GetFirstView());
    ASSERT_NE(anna, nullptr);
    TypeInto(*anna, form::kGivenNames, "Anna Margareta Elisabet Charlotta Kristina");
    Press(*anna, form::kUpdate);
    EXPECT_TRUE(anna->GetFrame()->GetLabel().StartsWith("Anna Margareta Elisabet"));
    SettleInput(allInSight);
    EXPECT_TRUE(allInSight());
    run.Stop();
}

}  // namespace
