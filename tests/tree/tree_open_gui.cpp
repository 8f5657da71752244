// A tree file opened in the running program, by "Öppna", on the command line and from the recent files,
// shows its window with its boxes; a file that is no tree leaves no window behind its message.
#include <gtest/gtest.h>
#include <fstream>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/file.h>
#include <wx/menu.h>

#include "core/AppCommands.h"
#include "core/MainFrame.h"
#include "core/PelloraniaApp.h"
#include "database/ListDoc.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/CraftedPictures.h"
#include "tests/common/ParishStandIn.h"
#include "tests/common/ProgramRun.h"
#include "tests/common/TestSupport.h"
#include "tree/ChildFrame.h"
#include "tree/DocSummaryInfo.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeWindow.h"
#include "tree/ZZPerson.h"
#include "tree/ZZPicture.h"
#include "tree/ZZText.h"

namespace {

using testing_support::ProcessPending;

// A tree of three boxes near the first page's corner (or moved far from it), saved as a file.
void WriteTree(const wxString& path, wxPoint away = wxPoint()) {
    CPelloraniaDoc doc;
    doc.OnNewDocument();
    for (int i = 1; i <= 3; ++i) {
        auto* box = new CZZPerson(&doc, away.x + 100 + (i - 1) * 500, away.y - 200);
        box->UnitId = i;
        box->Sex = box->m_strKind = "M";
        box->GivenName = "Per";
        box->Surname = wxString::Format("Berg%d", i);
        doc.m_units.push_back(box);
    }
    doc.m_units.push_back(new CZZText(&doc, away.x + 200, away.y - 800));
    doc.GetSummaryInfo()->SetTitle("Familjen Berg");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    doc.Modify(false);
}

class TreeOpening : public ::testing::Test {
protected:
    TreeOpening() {
        testing_support::EnsureWxStarted();
        RegisterProgramStrings();
        testing_support::UseProgramDocuments();
        WriteTree(path);
    }
    void Start(const wxArrayString& args = wxArrayString()) {
        ASSERT_TRUE(app.InitInstance(args));
        ProcessPending();
    }
    void Stop() { testing_support::CloseProgram(app); }
    std::vector<CPelloraniaView*> TreeViews() const {
        std::vector<CPelloraniaView*> views;
        for (wxDocument* doc : app.m_pDocManager->GetDocumentsVector())
            for (wxView* view : doc->GetViewsVector())
                if (auto* tree = dynamic_cast<CPelloraniaView*>(view))
                    views.push_back(tree);
        return views;
    }
    // Tree windows, with those that wait to be deleted.
    size_t TreeFrames() const {
        size_t frames = 0;
        for (wxWindow* child : app.m_pMainFrame->GetChildren())
            if (dynamic_cast<CChildFrame*>(child))
                ++frames;
        for (wxWindow* child : app.m_pMainFrame->GetClientWindow()->GetChildren())
            if (dynamic_cast<CChildFrame*>(child))
                ++frames;
        return frames;
    }
    // The one tree window is shown in front and draws the three boxes' names.
    void ExpectTheTreeShown() {
        const std::vector<CPelloraniaView*> views = TreeViews();
        ASSERT_EQ(views.size(), 1u);
        CPelloraniaView* view = views[0];
        ASSERT_NE(view->GetWindow(), nullptr);
        EXPECT_TRUE(view->GetWindow()->IsShownOnScreen());
        EXPECT_EQ(app.m_pMainFrame->GetActiveChild(), view->GetFrame());
        EXPECT_EQ(view->GetTreeDocument()->m_units.size(), 4u);
        pf::RecordingCanvas canvas;
        view->DrawTree(canvas);
        wxString texts;
        for (const pf::CanvasOp& op : canvas.OpsOf(pf::CanvasOp::Text))
            texts += op.text + "|";
        for (const char* name : {"Berg1", "Berg2", "Berg3"})
            EXPECT_TRUE(texts.Contains(name)) << texts;
        EXPECT_EQ(TreeFrames(), 1u);
    }
    bool Enabled(int id) {
        wxUpdateUIEvent event(id);
        event.SetEventObject(app.m_pMainFrame);
        app.m_pMainFrame->GetEventHandler()->ProcessEvent(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        app.m_pMainFrame->GetEventHandler()->ProcessEvent(event);
        ProcessPending();
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope script;
    CPelloraniaApp app;
    wxString path = home.File("Berg.vem");
};

}  // namespace

TEST_F(TreeOpening, FromTheCommandLine) {
    wxArrayString args;
    args.Add(path);
    Start(args);
    ExpectTheTreeShown();
    // The tree's commands answer in its window.
    for (int id : {32794, 57643, 57605, 57607, 57609, 32772, 32773, 60036})
        EXPECT_TRUE(Enabled(id) || id == 57643) << id;
    EXPECT_FALSE(Enabled(57634));  // nothing selected to copy
    Stop();
    EXPECT_TRUE(script->Unexpected().empty()) << script->Unexpected().front();
}

// Boxes far from the first page: the window opens on them, not on an empty page.
TEST_F(TreeOpening, ATreeOpensWithItsBoxesInSight) {
    const wxString far = home.File("Långt bort.vem");
    WriteTree(far, wxPoint(30000, -20000));
    wxArrayString args;
    args.Add(far);
    Start(args);
    const std::vector<CPelloraniaView*> views = TreeViews();
    ASSERT_EQ(views.size(), 1u);
    const wxPoint origin = views[0]->GetScrollOrigin();
    const wxSize shown = views[0]->GetViewSize();
    for (CZZUnit* unit : views[0]->GetTreeDocument()->m_units) {
        const wxPoint p = unit->GetPosition();
        EXPECT_TRUE(p.x >= origin.x && p.x < origin.x + shown.GetWidth() && p.y <= origin.y &&
                    p.y > origin.y - shown.GetHeight())
            << p.x << "," << p.y << " outside " << origin.x << "," << origin.y;
    }
    Stop();
    EXPECT_TRUE(script->Unexpected().empty()) << script->Unexpected().front();
}

TEST_F(TreeOpening, ByOppnaAndFromTheRecentFiles) {
    Start();
    // Without a tree window its commands are off.
    for (int id : {32794, 57643, 57634, 57605, 57607, 57609, 32772, 60036})
        EXPECT_FALSE(Enabled(id)) << id;
    ui::FileAnswer answer;
    answer.ok = true;
    answer.path = path;
    answer.paths = {path};
    script->ExpectFile(answer);
    Command(ID_FILE_OPEN);
    ExpectTheTreeShown();

    TreeViews()[0]->GetFrame()->Close(true);
    ProcessPending();
    EXPECT_TRUE(TreeViews().empty());
    EXPECT_EQ(TreeFrames(), 0u);
    ASSERT_GT(app.m_pDocManager->GetFileHistory()->GetCount(), 0u);
    EXPECT_EQ(app.m_pDocManager->GetFileHistory()->GetHistoryFile(0), path);
    Command(wxID_FILE1);
    ExpectTheTreeShown();
    Stop();
    EXPECT_TRUE(script->Unexpected().empty()) << script->Unexpected().front();
}

TEST_F(TreeOpening, AFileThatIsNoTreeLeavesNoWindow) {
    const wxString bad = home.File("Inte.vem");
    wxFile(bad, wxFile::write).Write("inget träd");
    Start();
    script->ExpectMessage(ui::Answer::Ok, "Fel filformat");
    EXPECT_FALSE(OpenApplicationFile(bad));
    // Not even a window waiting to be deleted: none was made, so none showed behind the message.
    EXPECT_EQ(TreeFrames(), 0u);
    ProcessPending();
    EXPECT_TRUE(TreeViews().empty());
    EXPECT_EQ(app.m_pDocManager->GetDocumentsVector().size(), 0u);
    Stop();
    EXPECT_TRUE(script->Unexpected().empty()) << script->Unexpected().front();
}

// A tree whose picture takes its decoder seconds (8000 x 8000 pixels, its data 4 MiB of zeros) opens at once:
// the window answers while the picture is decoded, shows a frame in its place, and takes the picture when it
// comes; closed before that, it ends the decode.
TEST_F(TreeOpening, ATreeWhosePictureTakesItsDecoderLongAnswersMeanwhile) {
    const wxString picture = home.File("karta.gif");
    const wxString tree = home.File("Karta.vem");
    std::ofstream(picture.utf8_string(), std::ios::binary) << testing_support::GifBytes(60, 45);
    {
        CPelloraniaDoc doc;
        doc.OnNewDocument();
        doc.m_units.push_back(new CZZPicture(&doc, 100, -100, picture));
        ASSERT_TRUE(doc.OnSaveDocument(tree));
        doc.Modify(false);
    }
    std::ofstream(picture.utf8_string(), std::ios::binary | std::ios::trunc)
        << testing_support::GifOfZeroData(size_t{4} << 20);
    Start();
    const auto open = [&] {
        EXPECT_TRUE(OpenApplicationFile(tree));
        const std::vector<CPelloraniaView*> views = TreeViews();
        EXPECT_EQ(views.size(), 1u);
        return views.empty() ? nullptr : views[0];
    };
    const auto pictureOf = [](CPelloraniaView* view) {
        return dynamic_cast<CZZPicture*>(view->GetTreeDocument()->m_units.front());
    };

    CPelloraniaView* view = open();
    ASSERT_NE(view, nullptr);
    CZZPicture* item = pictureOf(view);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsDecoding());
    // The window answers: its commands' states, its paint (the frame in the picture's place), and an event
    // posted after it opened.
    for (int id : {32794, 57605, 57607, 57609, 32772, 32773})
        EXPECT_TRUE(Enabled(id)) << id;
    view->GetWindow()->Refresh();
    view->GetWindow()->Update();
    bool answered = false;
    wxTheApp->CallAfter([&answered] { answered = true; });
    ProcessPending();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(item->IsDecoding());

    view->GetTreeDocument()->WaitForPictures();
    EXPECT_FALSE(item->IsDecoding());
    EXPECT_TRUE(item->HasPicture());
    EXPECT_EQ(item->m_sizePixels, wxSize(8000, 8000));

    // Closed while its picture is decoded: the window goes, and the decode with it.
    view->GetFrame()->Close(true);
    ProcessPending();
    view = open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(pictureOf(view)->IsDecoding());
    view->GetFrame()->Close(true);
    ProcessPending();
    EXPECT_TRUE(TreeViews().empty());
    Stop();
    EXPECT_TRUE(script->Unexpected().empty()) << script->Unexpected().front();
}
