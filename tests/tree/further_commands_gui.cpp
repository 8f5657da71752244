// The tree view's further commands: the person editor and the report sheet for the context person (and
// nothing for an item gone since the right click), a text at the click, the tree tied to a database, the
// figure-style editor with its sample, and the commands that wait for other parts or never come on Linux.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/docview.h>

#include "core/ParishWindow.h"
#include "core/PlugIns.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/CanvasSurfaces.h"
#include "tests/common/TestSupport.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/DocSummaryInfo.h"
#include "tree/FigureStyleEditor.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeCommands.h"
#include "tree/TreeServices.h"
#include "tree/ZZPerson.h"
#include "tree/ZZTable.h"
#include "tree/ZZText.h"

namespace {

const int kCompressHorizontal = 32807;
const int kPersonSettings = 60097;

class Further : public ::testing::Test {
protected:
    Further() {
        testing_support::EnsureWxStarted();
        doc.OnNewDocument();
        view.SetDocument(&doc);
        view.m_sizeClient = wxSize(800, 600);
    }
    ~Further() override { doc.Modify(false); }
    void TearDown() override { EXPECT_TRUE(script->Unexpected().empty()) << script->Unexpected().front(); }

    CZZPerson* AddPerson(int unitId, const char* sex) {
        CDataPerson record;
        record.UnitId = unitId;
        record.Sex = sex;
        record.GivenName = "Per";
        auto* box = new CZZPerson(&doc, 0, 0);
        box->SetPersonData(record);
        doc.m_units.push_back(box);
        return box;
    }
    bool Enabled(int id) {
        wxUpdateUIEvent update(id);
        view.ProcessEvent(update);
        return update.GetSetEnabled() && update.GetEnabled();
    }
    void Command(int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        ASSERT_TRUE(view.ProcessEvent(command));
    }

    tree_test::StyleStore store{(RegisterProgramStrings(), true)};
    ui::ScriptedUserInterfaceScope script;
    CListDoc database;
    CPelloraniaDoc& doc = *new CPelloraniaDoc;
    CPelloraniaView view;
};

TEST_F(Further, TheContextPersonOpensInTheEditorWhileTheBoxIsInTheTree) {
    doc.m_pDatabaseDoc = &database;
    CZZPerson* box = AddPerson(17, "M");
    // The name line and the years line of the menu send the same command.
    view.m_pContextItem = box;
    EXPECT_TRUE(Enabled(ID_PERSON_BLOCK));
    Command(ID_PERSON_BLOCK);
    EXPECT_EQ(database.m_nOpenPersonId, 17);

    // A box gone after the right click opens nothing, and the reports are not offered for it.
    database.m_nOpenPersonId = 0;
    doc.m_units.remove(box);
    EXPECT_FALSE(Enabled(ID_PERSON_BLOCK));
    Command(ID_PERSON_BLOCK);
    EXPECT_EQ(database.m_nOpenPersonId, 0);
    delete box;
    view.m_pContextItem = nullptr;
}

// The sheet offers the kinds by the unit's type, which a box does not keep: the proband is the database's
// row.
TEST_F(Further, TheReportProbandCarriesTheUnitTypeTheDatabaseHolds) {
    testing_support::TempHome home;
    const wxString path = home.File("Släkt.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    database.m_pConnection = std::make_unique<db::Connection>();
    database.m_pConnection->Open(path);
    database.m_pConnection->Execute(
        "INSERT INTO Units (UnitId, Tag, Givenname) VALUES (23, 'INDI', 'Per'), (24, 'FARM', 'Berga')");
    doc.m_pDatabaseDoc = &database;
    std::vector<std::string> tags;
    PlugInsScope plugged;
    GetPlugIns().reportSheet = [&tags](DatabaseDocument&, CDataPerson& proband) {
        tags.push_back(proband.Tag.Get().utf8_string());
    };
    for (int unitId : {23, 24}) {
        view.m_pContextItem = AddPerson(unitId, "");
        Command(ID_REPORTS);
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"INDI", "FARM"}));
    GetPlugIns().reportSheet = nullptr;
    database.m_pConnection.reset();
}

TEST_F(Further, ReportsGoToTheRegisteredSheetForAPersonOnly) {
    doc.m_pDatabaseDoc = &database;
    std::vector<int> probands;
    PlugInsScope plugged;
    GetPlugIns().reportSheet = [&probands](DatabaseDocument&, CDataPerson& proband) {
        probands.push_back(proband.UnitId);
    };
    auto* table = new CZZTable(&doc, "M", 0, 0);
    doc.m_units.push_back(table);
    // A table where no row lies under the click.
    view.m_pContextItem = table;
    view.m_pContextRow = nullptr;
    EXPECT_FALSE(Enabled(ID_REPORTS));
    Command(ID_REPORTS);
    EXPECT_TRUE(probands.empty());

    view.m_pContextItem = AddPerson(23, "F");
    EXPECT_TRUE(Enabled(ID_REPORTS));
    Command(ID_REPORTS);
    EXPECT_EQ(probands, std::vector<int>{23});

    GetPlugIns().reportSheet = nullptr;
    EXPECT_FALSE(Enabled(ID_REPORTS));
}

TEST_F(Further, ATextGoesOnTopAtTheClickWithoutUndo) {
    AddPerson(1, "M");
    view.m_ptContext = wxPoint(1230, -4560);
    EXPECT_TRUE(Enabled(ID_TO_TEXT));
    Command(ID_TO_TEXT);
    auto* text = dynamic_cast<CZZText*>(doc.m_units.back());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_strLabel, "Text");
    EXPECT_EQ(text->GetPosition(), wxPoint(1230, -4560));
    EXPECT_TRUE(doc.m_undoList.empty());
}

TEST_F(Further, LinkingNamesAnUnnamedTreeAfterTheFirstOpenDatabase) {
    EXPECT_FALSE(view.LinkToDatabase());
    wxDocManager manager;
    store.app.m_pDocManager = &manager;
    EXPECT_FALSE(view.LinkToDatabase());
    database.SetTitle("Släkten.plb");
    database.m_strOwnerInfo = wxString::FromUTF8("Ägare");
    manager.AddDocument(&database);
    EXPECT_TRUE(view.LinkToDatabase());
    EXPECT_EQ(doc.m_pDatabaseDoc, &database);
    CDocSummaryInfo* summary = doc.GetSummaryInfo();
    EXPECT_EQ(summary->GetTemplate(), wxString::FromUTF8("Släkten"));
    EXPECT_EQ(summary->GetTitle(), "Familj");
    EXPECT_EQ(summary->GetComments(), wxString::FromUTF8("Ägare"));

    // A named tree keeps its name.
    summary->SetTemplate("Annan");
    summary->SetTitle("Min");
    EXPECT_TRUE(view.LinkToDatabase());
    EXPECT_EQ(summary->GetTemplate(), "Annan");
    EXPECT_EQ(summary->GetTitle(), "Min");
    manager.RemoveDocument(&database);
    store.app.m_pDocManager = nullptr;
    doc.m_pDatabaseDoc = nullptr;
}

TEST_F(Further, CommandsOfOtherPartsWaitAndCompressionNeverComes) {
    EXPECT_FALSE(Enabled(kCompressHorizontal));
    EXPECT_FALSE(Enabled(ID_ADD_MAP));
    EXPECT_FALSE(Enabled(ID_POSITION_MAP));
    std::vector<wxPoint> maps;
    PlugInsScope plugged;
    GetPlugIns().locationMap = [&maps](wxView*, int x, int y) { maps.emplace_back(x, y); };
    EXPECT_TRUE(Enabled(ID_POSITION_MAP));
    // Without an open database the tree cannot be tied, and no map is shown.
    view.m_ptContext = wxPoint(300, -200);
    Command(ID_POSITION_MAP);
    EXPECT_TRUE(maps.empty());
    EXPECT_TRUE(Enabled(kPersonSettings));
}

TEST_F(Further, CancelKeepsTheStylesAndSaveHasTheTreeChooseThemAgain) {
    CZZPerson* man = AddPerson(1, "M");
    EXPECT_EQ(man->m_nStyle, 0);
    script->ExpectModal(wxID_CANCEL, "233", [](wxDialog& dialog) {
        FigureStyleEditor* editor = static_cast<ZUnitProperties&>(dialog).GetEditor();
        ASSERT_NE(editor, nullptr);
        editor->Load(0);
        editor->SetPicture(true);
    });
    Command(kPersonSettings);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(store.settings->GetStyleInt(s, "pict"), 1) << s;
    EXPECT_EQ(man->m_nStyle, 0);
    ASSERT_TRUE(store.settings->Save());
    XmlSettings reread(store.home.File("settings.xml"));
    reread.GetActiveGroupName();
    EXPECT_EQ(reread.GetStyleInt(2, "pict"), 1);

    // The women's style now takes men too; being the later style, it wins.
    const int revision = FigureStyleRevision();
    script->ExpectModal(wxID_OK, "233", [](wxDialog& dialog) {
        FigureStyleEditor& editor = *static_cast<ZUnitProperties&>(dialog).GetEditor();
        editor.Load(0);
        ASSERT_TRUE(editor.ChooseStyle(2));
        editor.SetSex(1);
        editor.Save();
    });
    Command(kPersonSettings);
    EXPECT_GT(FigureStyleRevision(), revision);
    EXPECT_EQ(man->m_nStyle, 2);
}

TEST_F(Further, TheDialogShowsTheStyleAndItsSampleUpright) {
    ZUnitProperties dialog(&view);
    ASSERT_TRUE(dialog.CreateFromResource());
    ASSERT_TRUE(dialog.TransferDataToWindow());
    auto* styles = dialog.Control<wxComboBox>(1473);
    ASSERT_EQ(styles->GetCount(), 4u);
    EXPECT_EQ(styles->GetString(3), "---------- Ny -----------");
    EXPECT_EQ(styles->GetSelection(), 0);
    EXPECT_TRUE(dialog.Control<wxButton>(1507)->IsShown());

    // The sample stands below and right of (50, -40) in 0.1 mm, y up, with its photo area on top.
    store.settings->SetStyleInt(0, "pict", 1);
    RaiseFigureStyleRevision();
    pf::CanvasMapping mapping;
    const wxImage image = testing_support::OnMemoryDc(
        wxSize(300, 300), [&dialog](pf::Canvas& dc) { dialog.DrawSample(dc); }, mapping);
    const wxRect ink = testing_support::InkIn(image, wxRect(0, 0, 300, 300));
    ASSERT_FALSE(ink.IsEmpty());
    const double pixels = 96.0 / 254.0;
    EXPECT_NEAR(ink.x, 50 * pixels, 2);
    EXPECT_NEAR(ink.y, 40 * pixels, 2);
    // The handle is the photo area's lower-right corner, above the text.
    const wxPoint handle = dialog.GetEditor()->GetHandle();
    EXPECT_GT(handle.x, 50);
    EXPECT_LT(handle.y, -40);
    const int handleRow = static_cast<int>(-handle.y * pixels);
    EXPECT_GT(handleRow, ink.y + 20);
    EXPECT_LT(handleRow, ink.GetBottom() - 10);
}

}  // namespace
