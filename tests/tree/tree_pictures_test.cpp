// A tree's pictures decoded beside its window: what reaches the item that asked (the picture, null for a
// refusal, nothing once the item has gone), what the tree's pictures may take together, and the one message
// of the pictures that cannot be shown; and a tree read from its file, whose pictures come after it opened.
#include <gtest/gtest.h>
#include <fstream>
#include <optional>
#include <wx/ffile.h>

#include "platform/archive/Archive.h"
#include "platform/canvas/Picture.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/CraftedPictures.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/TreePictures.h"
#include "tree/ZZPerson.h"
#include "tree/ZZPicture.h"

namespace {

int WidthOf(const pf::Rect& r) {
    return r.right - r.left;
}

int HeightOf(const pf::Rect& r) {
    return r.top - r.bottom;
}

wxString Refusal(const wxString& path) {
    return wxString::FromUTF8("Bildfil ") + path + wxString::FromUTF8(" är felaktig");
}

TEST(TreePictures, EachPictureReachesItsReceiverWithinTheTreesBound) {
    testing_support::TempHome home;
    RegisterProgramStrings();
    const wxString good = home.File("karta.png"), photo = home.File("foto.png"),
                   bad = home.File("trasig.tif");
    tree_test::WriteImage(good, 100, 50);
    tree_test::WriteImage(photo, 3000, 1500);
    std::ofstream(bad.utf8_string(), std::ios::binary) << testing_support::TiffOfManySamples(300);
    const uint64_t goodBytes = 100 * 50 * 3;
    const struct {
        const char* what;
        wxString path;
        TreePictures::Use use;
        uint64_t held;  // what the tree's pictures take already
        bool receiverKept;
        std::optional<wxSize> kept;  // the image handed over; none: null
        bool told;
    } cases[] = {
        {"a picture", good, TreePictures::Use::Picture, 0, true, wxSize(100, 50), false},
        {"a refused picture", bad, TreePictures::Use::Picture, 0, true, std::nullopt, true},
        {"a missing picture", home.File("saknas.png"), TreePictures::Use::Picture, 0, true, std::nullopt,
         true},
        {"a refused photo, never told", bad, TreePictures::Use::Photo, 0, true, std::nullopt, false},
        // A photo is drawn a few centimetres large: it is kept fitted to its square, with its own size.
        {"a large photo", photo, TreePictures::Use::Photo, 0, true, wxSize(1024, 512), false},
        {"a picture that fits the bound exactly", good, TreePictures::Use::Picture,
         TreePictures::kBudgetBytes - goodBytes, true, wxSize(100, 50), false},
        {"a picture past the bound", good, TreePictures::Use::Picture,
         TreePictures::kBudgetBytes - goodBytes + 1, true, std::nullopt, true},
        {"a photo past the bound", photo, TreePictures::Use::Photo, TreePictures::kBudgetBytes, true,
         std::nullopt, true},
        {"a receiver gone", good, TreePictures::Use::Picture, 0, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ScriptedUserInterfaceScope script;
        TreePictures pictures([&c] { return c.held; });
        int woken = 0;
        pictures.SetWake([&woken] { ++woken; });
        int received = 0;
        std::unique_ptr<pf::Picture> got;
        auto receiver = std::make_shared<PictureReceiver>([&](std::unique_ptr<pf::Picture> picture) {
            ++received;
            got = std::move(picture);
        });
        pictures.Request(c.path, c.use, receiver);
        if (!c.receiverKept)
            receiver.reset();
        EXPECT_TRUE(pictures.Pending());
        if (c.told)
            script->ExpectMessage(ui::Answer::Ok);
        pictures.WaitAll();
        EXPECT_FALSE(pictures.Pending());
        EXPECT_EQ(woken, 1);
        EXPECT_EQ(received, c.receiverKept ? 1 : 0);
        ASSERT_EQ(got != nullptr, c.kept.has_value());
        if (got) {
            EXPECT_EQ(got->GetImage().GetSize(), *c.kept);
            EXPECT_EQ(got->GetPixelSize(), c.path == photo ? wxSize(3000, 1500) : wxSize(100, 50));
        }
        const auto shown = script->Messages();
        ASSERT_EQ(shown.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_TRUE(shown[0].text.StartsWith(wxString::FromUTF8("Bildfil ") + c.path)) << shown[0].text;
        }
        EXPECT_TRUE(script->Unexpected().empty());
    }
}

struct ReadTree {
    ReadTree() { RegisterProgramStrings(); }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
};

// Texts drawn by the item, and whether it drew a picture and the placeholder's cross.
struct Drawn {
    wxString texts;
    bool picture = false;
    size_t lines = 0;
};

Drawn DrawnBy(CZZPicture& item, CPelloraniaDoc& doc) {
    pf::RecordingCanvas dc;
    item.Draw(dc, &doc);
    Drawn drawn;
    for (const pf::CanvasOp& op : dc.OpsOf(pf::CanvasOp::Text))
        drawn.texts += op.text;
    drawn.picture = !dc.OpsOf(pf::CanvasOp::Picture).empty();
    drawn.lines = dc.OpsOf(pf::CanvasOp::Line).size();
    return drawn;
}

TEST(TreePictures, ATreeReadFromItsFileShowsItsPicturesAsTheyComeAndTellsItsRefusalsOnce) {
    ReadTree t;
    const wxString good = t.home.File("karta.png"), damaged = t.home.File("trasig.jpg"),
                   hostile = t.home.File("prover.tif"), missing = t.home.File("saknas.gif");
    const wxString photos = t.home.File("bilder");
    tree_test::WriteImage(good, 100, 50);
    wxFFile(damaged, "wb").Write(wxString("not a picture"));
    std::ofstream(hostile.utf8_string(), std::ios::binary) << testing_support::TiffOfManySamples(300);
    tree_test::WriteImage(photos + "/anna.png", 200, 100);
    wxFFile(photos + "/per.png", "wb").Write(wxString("no photo either"));

    std::string contents;
    {
        CPelloraniaDoc written;
        written.OnNewDocument();
        written.m_strMediaFolder = photos;
        int x = 0;
        for (const wxString& path : {good, damaged, hostile, missing}) {
            // Made with a picture of its own, then pointed at the file it names in the tree file.
            auto* item = new CZZPicture(&written, x, 0, good);
            item->m_strPath = path;
            written.m_units.push_back(item);
            x += 1000;
        }
        for (const char* name : {"anna.png", "per.png"}) {
            auto* box = new CZZPerson(&written, x, 0);
            box->MediaFilename = name;
            box->m_sizePhotoHimetric = wxSize(5080, 2540);
            written.m_units.push_back(box);
            x += 1000;
        }
        contents = written.WriteContents();
        written.Modify(false);
    }

    CPelloraniaDoc doc;
    doc.OnNewDocument();
    doc.ReadContents(contents);
    std::vector<CZZPicture*> items;
    std::vector<CZZPerson*> boxes;
    for (CZZUnit* unit : doc.m_units) {
        if (auto* item = dynamic_cast<CZZPicture*>(unit))
            items.push_back(item);
        if (auto* box = dynamic_cast<CZZPerson*>(unit))
            boxes.push_back(box);
    }
    ASSERT_EQ(items.size(), 4u);
    ASSERT_EQ(boxes.size(), 2u);
    // Read, not yet decoded: each item is a plain frame naming its file, each box waits for its photo.
    pf::RecordingCanvas canvas;
    for (CZZPicture* item : items) {
        EXPECT_TRUE(item->IsDecoding());
        EXPECT_EQ(WidthOf(item->GetBoundsDC(canvas, 0)), CZZPicture::kPlaceholderWidth);
        const Drawn drawn = DrawnBy(*item, doc);
        EXPECT_TRUE(drawn.texts.Contains(wxFileName(item->m_strPath).GetFullName())) << drawn.texts;
        EXPECT_EQ(drawn.lines, 0u);
    }
    for (CZZPerson* box : boxes)
        EXPECT_TRUE(box->IsPhotoDecoding());

    t.script->ExpectMessage(ui::Answer::Ok);
    doc.WaitForPictures();
    // One message for the three pictures that cannot be shown, in the tree's order; the refused photo is
    // left out without a word.
    const auto shown = t.script->Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, Refusal(damaged) + "\n" + Refusal(hostile) + "\n" + Refusal(missing));
    EXPECT_TRUE(t.script->Unexpected().empty());

    EXPECT_TRUE(items[0]->HasPicture());
    EXPECT_EQ(items[0]->m_sizePixels, wxSize(100, 50));
    EXPECT_TRUE(DrawnBy(*items[0], doc).picture);
    for (CZZPicture* item : {items[1], items[2], items[3]}) {
        SCOPED_TRACE(item->m_strPath.utf8_string());
        EXPECT_FALSE(item->IsDecoding());
        EXPECT_TRUE(item->IsRefused());
        EXPECT_FALSE(item->HasPicture());
        // The refused picture keeps its place as a crossed frame naming its file, so it can be seen and
        // removed.
        EXPECT_EQ(HeightOf(item->GetBoundsDC(canvas, 0)), CZZPicture::kPlaceholderHeight);
        const Drawn drawn = DrawnBy(*item, doc);
        EXPECT_TRUE(drawn.texts.Contains(wxFileName(item->m_strPath).GetFullName())) << drawn.texts;
        EXPECT_EQ(drawn.lines, 2u);
        EXPECT_FALSE(drawn.picture);
    }
    ASSERT_NE(boxes[0]->m_pPhoto, nullptr);
    EXPECT_EQ(boxes[0]->m_sizePhotoPixels, wxSize(200, 100));
    EXPECT_EQ(boxes[1]->m_pPhoto, nullptr);
    EXPECT_EQ(boxes[1]->m_sizePhotoHimetric, wxSize(5080, 2540));
    doc.Modify(false);
}

}  // namespace
