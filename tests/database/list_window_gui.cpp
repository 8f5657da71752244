// The person list as a window: a database opened through the application shows its persons after the
// criteria dialog, sorts by a column and keeps its criteria for the next opening.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "core/MainFrame.h"
#include "core/AppCommands.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/Utilities.h"
#include "core/ListPerson.h"
#include "database/CriteriaDialog.h"
#include "database/ListDoc.h"
#include "database/ListForm.h"
#include "database/PersonListRows.h"
#include "family/PersonQuery.h"
#include "database/ViewInsert.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::ProcessPending;

wxString MakeDatabase(const testing_support::TempHome& home, const wxString& name, int persons) {
    const wxString path = home.File(name);
    EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    db::Connection c;
    c.Open(path);
    c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
    db::Transaction t(c);
    for (int i = 1; i <= persons; ++i)
        c.Execute(
            "INSERT INTO Units (Tag, Surname, Givenname, Sex, FirstDate, UserREFN) VALUES ('INDI', ?, ?, ?, "
            "?, ?)",
            {wxString::Format("Namn%03d", (i * 37) % persons), wxString("Eva"), wxString(i % 2 ? "F" : "M"),
             wxString::Format("%d0101", 1700 + (i * 13) % 200), wxString::Format("%d", i)});
    c.Execute("INSERT INTO Views (ViewId, Description) VALUES (7, 'Urval')");
    c.Execute("INSERT INTO Groups (GroupId, Name) VALUES (4, 'Bergs')");
    t.Commit();
    return path;
}

struct AppWithList {
    AppWithList() { testing_support::UseProgramDocuments(); }
    CListForm* Open(const wxString& path) {
        EXPECT_TRUE(testing_support::StartFromDesktop(app, path));
        ProcessPending();
        const auto docs = app.m_pDocManager->GetDocumentsVector();
        if (docs.size() != 1)
            return nullptr;
        auto* doc = dynamic_cast<CListDoc*>(docs[0]);
        return doc ? dynamic_cast<CListForm*>(doc->GetFirstView()) : nullptr;
    }
    void Stop() { testing_support::CloseProgram(app); }
    CPelloraniaApp app;
};

std::vector<wxString> Column(const wxListCtrl& list, int column) {
    std::vector<wxString> texts;
    for (long i = 0; i < list.GetItemCount(); ++i)
        texts.push_back(list.GetItemText(i, column));
    return texts;
}

// What the list must show for the document's criteria: the rows of a query on a connection of its own,
// sorted as the list is, as the texts of one column.
std::vector<wxString> ExpectedColumn(const wxString& path, const CListForm& form, int column) {
    db::Connection c;
    c.Open(path);
    const PersonRows rows = PersonQuery(c, form.GetListDoc()->m_criteria).Run();
    CPersonListRows sorted;
    sorted.Fill(rows.inOrder, rows.byId, form.m_nSortColumn, form.m_bAscending[form.m_nSortColumn]);
    std::vector<wxString> texts;
    for (const CListPerson* row : sorted.m_rows)
        texts.push_back(CPersonListRows::ColumnText(*row, column, GetApp().m_nDateFormat));
    return texts;
}

long Count(const std::vector<wxString>& texts, const wxString& text) {
    return std::count(texts.begin(), texts.end(), text);
}

TEST(ListWindow, ShowsSortsAndKeepsTheCriteria) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    const wxString path = MakeDatabase(home, wxString::FromUTF8("Släkt.plb"), 60);
    {
        AppWithList run;
        script->ExpectModal(wxID_OK, "146");  // nothing saved for this database yet
        CListForm* form = run.Open(path);
        ASSERT_NE(form, nullptr);
        wxListCtrl* list = form->GetListCtrl();
        ASSERT_EQ(list->GetItemCount(), 60);
        EXPECT_EQ(script->StatusTexts().back(), "60 Rader");
        EXPECT_EQ(list->GetColumnCount(), 4);
        EXPECT_TRUE(list->GetItemText(0, 0).StartsWith("Namn000"));

        auto firstDates = [form] {
            std::vector<wxString> dates;
            for (const CListPerson* row : form->GetRows().m_rows)
                dates.push_back(row->FirstDate);
            return dates;
        };
        form->SortByColumn(1);
        auto up = firstDates();
        EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
        form->SortByColumn(1);
        auto down = firstDates();
        EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
        EXPECT_EQ(list->GetItemCount(), 60);

        list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        EXPECT_EQ(form->GetSelectedRows().size(), 2u);
        CListDoc* doc = form->GetListDoc();
        // A row refreshed from the editor carries the user id; with groups shown the column keeps the group.
        run.app.m_nShowOnList = 1;
        CListPerson* refreshed = doc->m_personsInOrder[0];
        refreshed->GroupId = 4;
        refreshed->UserREFN = "99";
        doc->UpdatePersonRow(refreshed->UnitId);  // the document hands the refresh to its list window
        EXPECT_EQ(refreshed->UserREFN, "Bergs");
        run.app.m_nShowOnList = 0;

        doc->m_nCurrentViewId = 7;
        script->ExpectModal(CViewInsert::RESULT_ADD_SELECTED, "60045");
        EXPECT_EQ(form->InsertInView(), CViewInsert::RESULT_ADD_SELECTED);
        EXPECT_EQ(
            VariantToInt(doc->GetConnection()->QueryValue("SELECT count(*) FROM ViewUnits WHERE ViewId = 7")),
            2);
        doc->m_criteria.m_strMaxRows = "25";
        doc->m_criteria.SaveCriteria(run.app.m_pSettings, path);

        wxWindow* frame = form->GetFrame();
        frame->SetSize(640, 480);
        run.app.m_pMainFrame->Raise();
        testing_support::SavePicture(*list, "list_window.png");
        run.Stop();
    }
    {
        AppWithList again;  // the criteria saved for this database are used without asking
        CListForm* form = again.Open(path);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->GetListCtrl()->GetItemCount(), 25);
        again.Stop();
    }
    EXPECT_EQ(script->ModalNames().size(), 2u);  // the criteria once, the set sheet once
}

TEST(ListWindow, EachQueryFillsTheListOnce) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    const wxString path = MakeDatabase(home, "Fyll.plb", 60);
    AppWithList run;
    script->ExpectModal(wxID_OK, "146");
    CListForm* form = run.Open(path);
    ASSERT_NE(form, nullptr);
    const wxListCtrl& list = *form->GetListCtrl();
    // The empty list of the new window, then the first query's rows.
    EXPECT_EQ(form->GetFillCount(), 2);
    // The count stands in the status bar (again whenever the tab comes to the front); before the first query
    // has counted, the bar is only cleared.
    ASSERT_FALSE(script->StatusTexts().empty());
    EXPECT_EQ(script->StatusTexts().back(), "60 Rader");
    EXPECT_EQ(Count(script->StatusTexts(), "60 Rader") + Count(script->StatusTexts(), wxString()),
              static_cast<long>(script->StatusTexts().size()));
    EXPECT_EQ(Column(list, 0), ExpectedColumn(path, *form, 0));

    // A new query keeps the sort column and its direction, and cuts at the row limit.
    form->SortByColumn(1);
    form->SortByColumn(1);
    ASSERT_FALSE(form->m_bAscending[1]);
    CListDoc* doc = form->GetListDoc();
    doc->m_criteria.m_strMaxRows = "25";
    const int fills = form->GetFillCount();
    script->ExpectModal(wxID_OK, "146");
    ASSERT_TRUE(doc->RefreshPersonList(false));
    // Nothing is left to fill the list again later.
    for (int i = 0; i < 10; ++i) {
        wxMilliSleep(20);
        ProcessPending();
    }
    EXPECT_EQ(form->GetFillCount(), fills + 1);
    EXPECT_EQ(form->m_nSortColumn, 1);
    EXPECT_FALSE(form->m_bAscending[1]);
    ASSERT_EQ(list.GetItemCount(), 25);
    EXPECT_EQ(Column(list, 1), ExpectedColumn(path, *form, 1));
    EXPECT_EQ(Column(list, 0), ExpectedColumn(path, *form, 0));
    EXPECT_EQ(script->StatusTexts().back(), "25 Rader");
    run.Stop();
}

TEST(ListWindow, TheRowCountFollowsTheTabInFrontAndEgenskaperOpensTheOwnerDialog) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    const wxString many = MakeDatabase(home, "Stor.plb", 30), few = MakeDatabase(home, "Liten.plb", 7);
    AppWithList run;
    script->ExpectModal(wxID_OK, "146");
    CListForm* first = run.Open(many);
    ASSERT_NE(first, nullptr);
    script->ExpectModal(wxID_OK, "146");
    ASSERT_TRUE(OpenApplicationFile(few));
    ProcessPending();
    EXPECT_EQ(script->StatusTexts().back(), "7 Rader");
    // Pane 1, beside the message pane, where a menu's prompts never reach.
    for (int pane : script->StatusPanes())
        EXPECT_EQ(pane, 1);

    first->GetListDoc()->Activate();
    first->Activate(true);
    ProcessPending();
    EXPECT_EQ(script->StatusTexts().back(), "30 Rader");

    // "Egenskaper" reaches the database in front.
    script->ExpectModal(wxID_CANCEL, "186");
    wxCommandEvent properties(wxEVT_MENU, 32803);
    wxUpdateUIEvent enabled(32803);
    run.app.m_pMainFrame->GetEventHandler()->ProcessEvent(enabled);
    EXPECT_TRUE(enabled.GetEnabled());
    run.app.m_pMainFrame->GetEventHandler()->ProcessEvent(properties);
    EXPECT_EQ(script->ModalNames().back(), "186");
    EXPECT_TRUE(script->Unexpected().empty());
    run.Stop();
}

TEST(ListWindow, TheToolbarDeletesSelectedRowsAndTheRestStaySelected) {
    testing_support::TempHome home;
    testing_support::EnsureWxStarted();
    ui::ScriptedUserInterfaceScope script;
    const wxString path = MakeDatabase(home, "Radera.plb", 20);
    AppWithList run;
    script->ExpectModal(wxID_OK, "146");
    CListForm* form = run.Open(path);
    ASSERT_NE(form, nullptr);
    wxListCtrl* list = form->GetListCtrl();
    std::vector<int> ids;
    for (long item : {1, 4, 6, 9}) {
        list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        ids.push_back(form->GetRows().Row(item)->UnitId);
    }
    script->ExpectMessage(ui::Answer::Yes, "Vill du avlägsna ");
    script->ExpectMessage(ui::Answer::No, "Vill du avlägsna ");
    script->ExpectMessage(ui::Answer::Yes, "Vill du avlägsna ");
    script->ExpectMessage(ui::Answer::Cancel, "Vill du avlägsna ");
    wxUpdateUIEvent enabled(60071);
    run.app.m_pMainFrame->GetEventHandler()->ProcessEvent(enabled);
    EXPECT_TRUE(enabled.GetEnabled());
    wxCommandEvent remove(wxEVT_MENU, 60071);
    run.app.m_pMainFrame->GetEventHandler()->ProcessEvent(remove);
    EXPECT_TRUE(script->Unexpected().empty());

    // Items 1 and 6 are gone; item 9, where Cancel came, is item 7 now and still selected.
    EXPECT_EQ(list->GetItemCount(), 18);
    EXPECT_EQ(form->GetRows().Count(), 18u);
    EXPECT_EQ(script->StatusTexts().back(), "18 Rader");
    std::vector<int> selected;
    for (const CListPerson* row : form->GetSelectedRows())
        selected.push_back(row->UnitId);
    EXPECT_EQ(selected, (std::vector<int>{ids[3]}));
    CListDoc* doc = form->GetListDoc();
    EXPECT_EQ(doc->m_personsInOrder.size(), 18u);
    EXPECT_EQ(doc->GetListPerson(ids[0]), nullptr);
    EXPECT_NE(doc->GetListPerson(ids[1]), nullptr);
    EXPECT_EQ(doc->GetConnection()->QueryValue("SELECT count(*) FROM Units").AsInt(), 18);
    run.Stop();
}

// With a real mouse: GTK reports the right click on the button's press, and a menu opened there would keep
// the right-button drag from ever starting. A press without a move shows the menu when the button comes up; a
// press that moves drags the selected row as a right-button drag.
TEST(ListWindow, TheRightButtonShowsTheMenuOnReleaseAndDragsWhenItMoves) {
    testing_support::UsePrivateDisplay();
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    const wxString path = MakeDatabase(home, "Dra.plb", 12);
    AppWithList run;
    script->ExpectModal(wxID_OK, "146");
    CListForm* form = run.Open(path);
    ASSERT_NE(form, nullptr);
    run.app.m_pMainFrame->Raise();
    wxListCtrl* list = form->GetListCtrl();
    CListDoc* doc = form->GetListDoc();

    wxUIActionSimulator mouse;
    auto pause = [] {
        for (int i = 0; i < 10; ++i) {
            wxMilliSleep(10);
            wxTheApp->Yield(true);
        }
    };
    auto settle = [](const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            wxMilliSleep(10);
            wxTheApp->Yield(true);
        }
    };
    // What the button did, seen while it runs (a menu and a drag each run a loop of their own), then ended
    // with Escape.
    int menus = 0, drags = 0, dragKind = -1;
    wxString menuTitle;
    list->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        ++menus;
        if (wxMenu* menu = event.GetMenu(); menu && menu->GetMenuItemCount() > 0)
            menuTitle = menu->FindItemByPosition(0)->GetItemLabelText();
    });
    bool escaped = false, dragging = false;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (run.app.m_pDragSourceDoc == doc && drags == 0) {
            ++drags;
            dragKind = run.app.m_nDragKind;
        }
        if ((dragging ? drags > 0 : menus > 0) && !escaped) {
            escaped = true;
            mouse.Char(WXK_ESCAPE);
        }
    });
    watch.Start(50);
    auto rowPoint = [&](long item) {
        wxRect rect;
        EXPECT_TRUE(list->GetItemRect(item, rect));
        return list->ClientToScreen(rect.GetTopLeft() + wxPoint(30, rect.height / 2));
    };

    // A right click on the third row: no menu while the button is down, the row's menu when it comes up.
    const wxPoint third = rowPoint(2);
    mouse.MouseMove(third);
    pause();
    mouse.MouseDown(wxMOUSE_BTN_RIGHT);
    pause();
    EXPECT_EQ(menus, 0);
    mouse.MouseUp(wxMOUSE_BTN_RIGHT);
    settle([&] { return escaped; });
    pause();
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(menuTitle.StartsWith(form->GetRows().Row(2)->FormatName(2))) << menuTitle;
    EXPECT_EQ(drags, 0);

    // A right press that moves drags the row it was pressed on, as a right-button drag, and no menu follows.
    escaped = false;
    dragging = true;
    const wxPoint fifth = rowPoint(4);
    mouse.MouseMove(fifth);
    pause();
    mouse.MouseDown(wxMOUSE_BTN_RIGHT);
    pause();
    for (int i = 1; i <= 12; ++i) {
        mouse.MouseMove(fifth + wxPoint(2 * i, 3 * i));
        pause();
    }
    settle([&] { return escaped; });
    mouse.MouseUp(wxMOUSE_BTN_RIGHT);
    pause();
    watch.Stop();
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(dragKind, 1);
    EXPECT_EQ(menus, 1);
    ASSERT_EQ(doc->m_dragPersons.size(), 1u);
    EXPECT_EQ(doc->m_dragPersons[0], form->GetRows().Row(4));
    EXPECT_EQ(run.app.m_pDragSourceDoc, nullptr);

    // A left press on the top row that goes straight up is over the column headers after a move or two:
    // the row pressed on is dragged all the same.
    escaped = false;
    drags = 0;
    dragKind = -1;
    watch.Start(50);
    const wxPoint top = rowPoint(0);
    mouse.MouseMove(top);
    pause();
    mouse.MouseDown(wxMOUSE_BTN_LEFT);
    pause();
    for (int i = 1; i <= 6; ++i) {
        mouse.MouseMove(top - wxPoint(0, 8 * i));
        pause();
    }
    settle([&] { return escaped; });
    mouse.MouseUp(wxMOUSE_BTN_LEFT);
    pause();
    watch.Stop();
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(dragKind, 0);
    ASSERT_EQ(doc->m_dragPersons.size(), 1u);
    EXPECT_EQ(doc->m_dragPersons[0], form->GetRows().Row(0));
    run.Stop();
}

}  // namespace
