// "Rapporter" in the running program: the page it opens on, OK and Apply that start a report only on the run
// page, a saved report that brings its own proband to every page, the kinds offered, the notice marks a click
// flips, and a list report written from the run page.
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "core/AppCommands.h"
#include "core/TemplateDatabase.h"
#include "core/XmlSettings.h"
#include "core/ZNotepad.h"
#include "core/PlugIns.h"
#include "core/RepoRunning.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "reports/RepoExecute.h"
#include "reports/RepoSettings.h"
#include "reports/RepoTables.h"
#include "reports/PersonPage.h"
#include "reports/ReportRun.h"
#include "reports/ReportSheet.h"
#include "reports/XmlReports.h"
#include "resources/StringTable.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"

namespace {

class ReportSheetWindow : public ::testing::Test {
protected:
    ReportSheetWindow() {
        testing_support::EnsureWxStarted();
        RegisterProgramStrings();
        testing_support::UseProgramDocuments();
        GetPlugIns().reportSheet = ShowReportSheet;
        GetPlugIns().personPage = ShowPersonPage;
    }
    ~ReportSheetWindow() override { testing_support::CloseProgram(app); }

    PlugInsScope parts;  // declared first: the table is put back after the program has closed

    // Karl and Anna with their son Per; a saved report of Per's.
    CListDoc* OpenFamily() {
        const wxString path = home.File("Släkt.plb");
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        {
            db::Connection c;
            c.Open(path);
            // Valid work tables: the saved range below is not cleared as stale.
            c.Execute(
                "UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x', "
                "WorkFamilyDate = '2026-01-01 00:00:00'");
            c.Execute(
                "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (1, 'INDI', 'M', 'Karl', "
                "'Berg'), (2, 'INDI', 'F', 'Anna', 'Ek'), (3, 'INDI', 'M', 'Per', 'Berg')");
            testing_support::InsertRelation(c, "MARR", 1, 2, 1, 1);
            testing_support::InsertRelation(c, "CHIL", 3, 1, 1, 1);
            testing_support::InsertRelation(c, "CHIL", 3, 2, 1, 1);
            c.Execute(
                "INSERT INTO Reports (Description, SubjectId, FirstTableNumber, LastTableNumber) "
                "VALUES ('Pers tavlor', 3, 1, 1)");
        }
        EXPECT_TRUE(testing_support::StartFromDesktop(app));
        script->ExpectModal(wxID_OK, "146");
        if (!OpenApplicationFile(path))
            return nullptr;
        testing_support::ProcessPending();
        return ActiveDatabaseDocument();
    }
    // "Rapporter" for a person of the list, with the sheet shown to `act`.
    void Reports(CListDoc& doc, int person, int remembered, std::function<void(ui::PropertySheet&)> act) {
        doc.m_nOpenPersonId = person;
        app.m_nLastReportPage = remembered;
        script->ExpectModal(wxID_CANCEL, "60090",
                            [act](wxDialog& shown) { act(dynamic_cast<ui::PropertySheet&>(shown)); });
        wxCommandEvent command(wxEVT_MENU, 60090);
        app.m_pMainFrame->GetEventHandler()->ProcessEvent(command);
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    CPelloraniaApp app;
};

template <class Page>
Page& PageOf(ui::PropertySheet& sheet, int index) {
    return dynamic_cast<Page&>(*sheet.GetPage(index));
}

TEST_F(ReportSheetWindow, OpensOnTheRememberedPageAndStartsReportsOnlyOnTheRunPage) {
    CListDoc* doc = OpenFamily();
    ASSERT_NE(doc, nullptr);
    for (int remembered : {0, 1, 2, 7}) {
        int shown = -1;
        Reports(*doc, 1, remembered, [&shown](ui::PropertySheet& sheet) {
            shown = sheet.GetBookCtrl()->GetSelection();
            EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(0), wxString::FromUTF8("Rapporternas inställningar"));
        });
        EXPECT_EQ(shown, remembered == 7 ? 0 : remembered) << remembered;
    }

    // OK on the tables page (which numbers every generation of tables) and Apply on the settings page start
    // no report; on the run page the file is asked for.
    size_t files = 0;
    Reports(*doc, 1, 0, [&](ui::PropertySheet& sheet) {
        // Nothing numbered yet: the descendant tables wait, and say where they are numbered.
        EXPECT_TRUE(sheet.SetActivePage(2));
        wxRadioButton* descendants = PageOf<RepoExecute>(sheet, 2).Control<wxRadioButton>(1411);
        EXPECT_FALSE(descendants->IsEnabled());
        EXPECT_NE(descendants->GetToolTipText().Find("Rapporternas inställningar"), wxNOT_FOUND);
        EXPECT_TRUE(sheet.SetActivePage(0));
        script->ExpectModal(wxID_OK, "223");
        script->ExpectMessage(ui::Answer::Ok, "1 tabeller");
        sheet.PressApply();
        // The tables page stays ready for the next numbering.
        EXPECT_TRUE(sheet.FindWindow(wxID_APPLY)->IsEnabled());
        EXPECT_TRUE(sheet.SetActivePage(1));
        sheet.PressApply();
        files = script->FileRequests().size();
        EXPECT_TRUE(sheet.SetActivePage(2));
        script->ExpectFile(ui::FileAnswer{});
        sheet.PressApply();
    });
    EXPECT_EQ(files, 0u);
    EXPECT_EQ(script->FileRequests().size(), 1u);
    testing_support::ExpectScriptFinished(script.Script());
}

// Verkställ on the tables page stays ready after a numbering and after a change of what is typed there. A
// negative count of generations is refused and keeps the sheet open.
TEST_F(ReportSheetWindow, VerkstallComesBackAfterAChangeOnTheTablesPage) {
    CListDoc* doc = OpenFamily();
    ASSERT_NE(doc, nullptr);
    Reports(*doc, 1, 0, [&](ui::PropertySheet& sheet) {
        wxWindow* apply = sheet.FindWindow(wxID_APPLY);
        auto* generations = dynamic_cast<wxTextCtrl*>(sheet.FindWindow(RepoTables::IDC_GENERATIONS));
        ASSERT_NE(apply, nullptr);
        ASSERT_NE(generations, nullptr);
        generations->SetValue("-1");
        script->ExpectMessage(ui::Answer::Ok, "negativt");
        EXPECT_FALSE(sheet.PressApply());
        generations->SetValue("1");
        script->ExpectModal(wxID_OK, "223");
        script->ExpectMessage(ui::Answer::Ok, "1 tabeller");
        EXPECT_TRUE(sheet.PressApply());
        EXPECT_TRUE(apply->IsEnabled());
        generations->SetValue("2");
        EXPECT_TRUE(apply->IsEnabled());
    });
    testing_support::ExpectScriptFinished(script.Script());
}

TEST_F(ReportSheetWindow, ASavedReportBringsItsProbandToEveryPage) {
    CListDoc* doc = OpenFamily();
    ASSERT_NE(doc, nullptr);
    Reports(*doc, 1, 0, [](ui::PropertySheet& sheet) {
        RepoTables& tables = PageOf<RepoTables>(sheet, 0);
        EXPECT_EQ(tables.Control<wxStaticText>(1341)->GetLabel(), "Karl Berg");
        wxListBox* list = tables.Control<wxListBox>(1080);
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_EQ(list->GetString(0), "(1-1) Pers tavlor");
        list->SetSelection(0);
        tables.OnSelchangeReports();
        EXPECT_EQ(tables.Control<wxTextCtrl>(1082)->GetValue(), "Pers tavlor");
        EXPECT_EQ(tables.Control<wxStaticText>(1341)->GetLabel(), "Karl Berg");  // the label keeps its text

        ASSERT_TRUE(sheet.SetActivePage(2));
        RepoExecute& run = PageOf<RepoExecute>(sheet, 2);
        EXPECT_EQ(run.Control<wxStaticText>(1341)->GetLabel(), "Per Berg");
        // Nothing numbered and a person: no descendant tables and no register; the father lines, the
        // ancestor report and the list are offered, and the first of those is the one chosen.
        for (int radio : {1411, 1414})
            EXPECT_FALSE(run.Control<wxRadioButton>(radio)->IsEnabled()) << radio;
        EXPECT_FALSE(run.Control<wxTextCtrl>(1388)->IsEnabled());
        EXPECT_TRUE(run.Control<wxRadioButton>(1412)->IsEnabled());
        EXPECT_TRUE(run.Control<wxRadioButton>(1413)->IsEnabled());
        EXPECT_TRUE(run.Control<wxTextCtrl>(1086)->IsEnabled());
        EXPECT_TRUE(run.Control<wxRadioButton>(1412)->GetValue());
        EXPECT_TRUE(run.Control<wxRadioButton>(1415)->IsEnabled());
        EXPECT_EQ(run.Control<wxComboBox>(1134)->GetSelection(), wxNOT_FOUND);
    });
}

TEST_F(ReportSheetWindow, AClickOnAMarkFlipsItAndBelowTheRowsNothing) {
    CListDoc* doc = OpenFamily();
    ASSERT_NE(doc, nullptr);
    Reports(*doc, 1, 1, [this](ui::PropertySheet& sheet) {
        sheet.Show();
        testing_support::ProcessPending();
        RepoSettings& page = PageOf<RepoSettings>(sheet, 1);
        wxListCtrl* list = page.Control<wxListCtrl>(1384);
        ASSERT_GT(list->GetItemCount(), 0);
        wxRect row;
        ASSERT_TRUE(list->GetItemRect(0, row));
        // The rows' own window's coordinates: the header lies above it.
        const int y = row.y + row.height / 2 - ListRowsWindow(*list).GetPosition().y;
        const int mainX = list->GetColumnWidth(0) + list->GetColumnWidth(1) + 5;  // in "Huvudperson"
        const wxString before = list->GetItemText(0, 2);
        page.OnClickNotices(wxPoint(mainX, y));
        const wxString after = list->GetItemText(0, 2);
        EXPECT_NE(after, before);
        app.m_pSettings->SelectNotice(0);
        EXPECT_EQ(app.m_pSettings->GetNoticeMain() == "1", after == "X");

        page.OnClickNotices(wxPoint(mainX, row.height * (list->GetItemCount() + 2)));
        page.OnClickNotices(wxPoint(5, y));
        for (int column = 1; column < 4; ++column)
            EXPECT_EQ(list->GetItemText(0, column),
                      column == 2 ? after : page.m_options.m_notices[0][column]);
        EXPECT_EQ(list->GetItemText(0, 2), after);
        sheet.Hide();
    });
}

TEST_F(ReportSheetWindow, TheRunPageWritesAList) {
    CListDoc* doc = OpenFamily();
    ASSERT_NE(doc, nullptr);
    const wxString output = home.File("Lista.xml");
    // The first start chose the default stylesheet; without one the run writes its XML.
    app.m_pSettings->SetString("reportformat", "transformation", wxString());
    Reports(*doc, 3, 2, [&](ui::PropertySheet& sheet) {
        PageOf<RepoExecute>(sheet, 2).Control<wxRadioButton>(1415)->SetValue(true);
        script->ExpectFile(testing_support::Chosen(output));
        script->ExpectModal(wxID_OK, "223");
        EXPECT_TRUE(sheet.PressApply());
        // The run page stays ready for another report: Apply is still active, and the ancestors are written.
        EXPECT_TRUE(sheet.FindWindow(wxID_APPLY)->IsEnabled());
        PageOf<RepoExecute>(sheet, 2).Control<wxRadioButton>(1413)->SetValue(true);
        script->ExpectFile(testing_support::Chosen(home.File("Anor.xml")));
        script->ExpectModal(wxID_OK, "223");
        EXPECT_TRUE(sheet.PressApply());
        EXPECT_TRUE(sheet.FindWindow(wxID_APPLY)->IsEnabled());
        // Another page in front: Apply greys, as it does on every page that has nothing to apply.
        EXPECT_TRUE(sheet.SetActivePage(1));
        sheet.PressApply();
        EXPECT_FALSE(sheet.FindWindow(wxID_APPLY)->IsEnabled());
    });
    const std::string xml = testing_support::ReadFileBytes(home.File("lista.xml"));
    for (const char* table : {"<table number=\"1\">", "<table number=\"2\">", "<table number=\"3\">"})
        EXPECT_NE(xml.find(table), std::string::npos) << table;
    const std::string ancestors = testing_support::ReadFileBytes(home.File("anor.xml"));
    for (const char* name : {"Karl", "Anna"})
        EXPECT_NE(ancestors.find(name), std::string::npos) << name;
    testing_support::ExpectScriptFinished(script.Script());
}

// "Personens uppgifter" with a stylesheet whose one expression would run for days: the page is made behind
// the progress dialog, whose Avbryt stops the run (the expression too, once it has begun); nothing is
// written or opened, and the run says it was stopped.
TEST_F(ReportSheetWindow, ThePersonPageRunsBehindAvbryt) {
    CListDoc* doc = OpenFamily();
    ASSERT_NE(doc, nullptr);
    const wxString stylesheet = home.File("evig.xsl");
    {
        std::ofstream out(stylesheet.utf8_string());
        out << "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"
               " xmlns:exsl='http://exslt.org/common'><xsl:output method='html'/>"
               "<xsl:variable name='tio'><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/></xsl:variable>"
               "<xsl:variable name='t' select='exsl:node-set($tio)/*'/>"
               "<xsl:variable name='m'><xsl:for-each select='$t'><xsl:for-each select='$t'>"
               "<xsl:for-each select='$t'><xsl:for-each select='$t'><b/></xsl:for-each></xsl:for-each>"
               "</xsl:for-each></xsl:for-each></xsl:variable><xsl:variable name='b' "
               "select='exsl:node-set($m)/*'/><xsl:template match='/'><p><xsl:value-of "
               "select='count($b[count(../*[count(../*) &gt; 0]) &gt; 0])'/></p></xsl:template>"
               "</xsl:stylesheet>";
    }
    app.m_pSettings->SetString("reportformat", "transformation", stylesheet);
    const wxString page = home.File("persona.html");
    script->ExpectModal(wxID_OK, "223", [](wxDialog& dialog) {
        RepoThread* job = static_cast<RepoRunning&>(dialog).m_pJob;
        // Avbryt once the document is written: the line says the report is formatted, and Avbryt is on.
        const wxString formatting = pf::LoadResourceString(IDS_FORMATTING_REPORT);
        for (;;) {
            const RepoProgress::View view = RepoProgress(job, "%s").Poll();
            if (view.line == formatting && view.cancelEnabled && RepoProgress(job, "%s").Cancel())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    script->ExpectModal(wxID_OK, "ZNotepad", [](wxDialog& notepad) {
        EXPECT_EQ(static_cast<ZNotepad&>(notepad).m_strText, pf::LoadResourceString(IDS_REPORT_CANCELLED));
    });
    ShowPersonPage(*doc, page, 1);
    testing_support::ExpectScriptFinished(script.Script());
    EXPECT_FALSE(wxFileExists(page));
    EXPECT_FALSE(wxDirExists(home.File("persona_files")));
}

}  // namespace
