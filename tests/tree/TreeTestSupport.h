#pragma once
// Shared by the tree tests: a person-like box of a fixed size, a tree in a view without a window (alone or
// tied to a family database), a settings store of figure styles for the application object, picture files,
// and hex forms of archive bytes.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <wx/filename.h>
#include <wx/image.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/XmlSettings.h"
#include "database/ListDoc.h"
#include "family/PersonLoads.h"
#include "platform/canvas/RecordingCanvas.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/ZZPerson.h"
#include "tree/ZZItem.h"

namespace tree_test {

// Kind 1 with a UnitId, a kind letter and a fixed size, its bounds the rectangle below and right of its
// position (widened by 10 in mode 1).
class Box : public CZZUnit {
public:
    Box(CPelloraniaDoc* doc, int x, int y, const char* kind, int unitId, int width = 200, int height = 100)
        : CZZUnit(doc, x, y), m_nUnitId(unitId), m_nWidth(width), m_nBoxHeight(height) {
        m_strKind = kind;
    }

    int IsPerson() const override { return 1; }
    int GetId(int kind) const override { return kind == 1 || kind == 3 ? m_nUnitId : -1; }
    pf::Rect GetBoundsDC(pf::Canvas&, int mode) override {
        const wxPoint p = GetPosition();
        const pf::Rect r{p.x, p.y, p.x + m_nWidth, p.y - m_nBoxHeight};
        return mode == 1 ? r.Inflated(10) : r;
    }
    pf::Rect GetBoundsView(TreeSurface*, int mode) override {
        pf::RecordingCanvas canvas;
        return GetBoundsDC(canvas, mode);
    }

    int m_nUnitId;
    int m_nWidth;
    int m_nBoxHeight;
};

// A box on the document's unit list, which owns it.
inline Box* AddBox(CPelloraniaDoc& doc, int x, int y, const char* kind, int unitId) {
    auto* box = new Box(&doc, x, y, kind, unitId);
    doc.m_units.push_back(box);
    return box;
}

// A tree in a view of 800 × 600 pixels without a window, at zoom 100 with its top-left corner showing (0, 0).
// The document is deleted with its last view, as a document of the framework is; it is left unmodified first,
// so that nothing asks to save it. Declare it after the application object and whatever the tree uses.
struct WindowlessTree {
    WindowlessTree() {
        testing_support::EnsureWxStarted();
        RegisterProgramStrings();
        doc.OnNewDocument();
        view.SetDocument(&doc);
        view.m_sizeClient = wxSize(800, 600);
        view.UpdateScrollSizes();
    }
    ~WindowlessTree() { doc.Modify(false); }

    CPelloraniaDoc& doc = *new CPelloraniaDoc;
    CPelloraniaView view;
};

// A box of the person filled from the database (or from nothing but the id when it has no such person), at
// the end of the document's unit list.
inline CZZPerson* AddFilledBox(CPelloraniaDoc& doc, db::Connection* connection, int unitId, int x, int y) {
    CDataPerson row;
    LoadPerson(connection, unitId, row, false);
    row.UnitId = unitId;
    auto* box = new CZZPerson(&doc, x, y);
    doc.m_units.push_back(box);
    box->SetPersonData(row);
    return box;
}

// A windowless tree with a scripted user interface and a family database document; every answer scripted
// must have been taken and nothing unexpected asked by the end of each test.
class TreeWithDatabase : public ::testing::Test {
protected:
    void TearDown() override { testing_support::ExpectScriptFinished(script.Script()); }

    // The tree's database: a copy of the template, named so in the temporary home, opened (wrap the call in
    // ASSERT_NO_FATAL_FAILURE: a template that cannot be expanded ends the test).
    void OpenTemplateCopy(const wxString& name) {
        const wxString path = home.File(name);
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        database.m_pConnection = std::make_unique<db::Connection>();
        database.m_pConnection->Open(path);
        doc.m_pDatabaseDoc = &database;
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc database;
    WindowlessTree tree;
    CPelloraniaDoc& doc = tree.doc;
    CPelloraniaView& view = tree.view;
};

// A tree without a view tied to a family database document, with a scripted user interface, for the logic
// that needs no window: growing, laying out and kinship. The boxes are measured on a recording canvas. Every
// answer scripted must have been taken and nothing unexpected asked by the end of each test.
class TreeOnDatabase : public ::testing::Test {
protected:
    TreeOnDatabase() { RegisterProgramStrings(); }
    ~TreeOnDatabase() override { doc.Modify(false); }
    void TearDown() override { testing_support::ExpectScriptFinished(script.Script()); }

    // The tree's database: a copy of the template, named so in the temporary home, opened, and filled by
    // the fixture script of tests/fixtures/growing when one is named (wrap the call in
    // ASSERT_NO_FATAL_FAILURE: a template that cannot be expanded ends the test).
    void Open(const char* fixture = nullptr, const wxString& name = "tree.plb") {
        const wxString path = home.File(name);
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        database.m_pConnection = std::make_unique<db::Connection>();
        database.m_pConnection->Open(path);
        doc.m_pDatabaseDoc = &database;
        if (fixture)
            database.m_pConnection->Execute(wxString::FromUTF8(testing_support::ReadFileBytes(
                testing_support::FixturePath(wxString("growing/") + fixture))));
    }
    db::Connection& Db() { return *database.m_pConnection; }
    CZZPerson* AddPerson(int unitId, int x, int y) { return AddFilledBox(doc, &Db(), unitId, x, y); }
    // The boxes of a person, in list order.
    std::vector<CZZPerson*> Boxes(int unitId) const {
        std::vector<CZZPerson*> found;
        for (CZZUnit* unit : doc.m_units)
            if (auto* box = dynamic_cast<CZZPerson*>(unit); box && box->UnitId == unitId)
                found.push_back(box);
        return found;
    }
    // The one box of a person.
    CZZPerson* Person(int unitId) const {
        const std::vector<CZZPerson*> found = Boxes(unitId);
        EXPECT_EQ(found.size(), 1u) << "boxes of " << unitId;
        return found.empty() ? nullptr : found.front();
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc database;
    CPelloraniaDoc doc;
    pf::RecordingCanvas canvas;
};

// An application object whose settings store lives in a temporary home and holds one new style, as the
// style editor adds it, unless the three styles of a first start are asked for.
struct StyleStore {
    explicit StyleStore(bool startupStyles = false) {
        settings = std::make_unique<XmlSettings>(home.File("settings.xml"));
        app.m_pSettings = settings.get();
        if (startupStyles) {
            app.CreateDefaultFigureStyles();
        } else {
            settings->GetActiveGroupName();
            settings->AddStyle("Ny");
        }
    }
    ~StyleStore() { app.m_pSettings = nullptr; }

    // Sets an attribute of a style in the store (the renderers see it after the revision rises).
    void Set(int style, const char* attribute, int value) { settings->SetStyleInt(style, attribute, value); }

    testing_support::TempHome home;
    CPelloraniaApp app;
    std::unique_ptr<XmlSettings> settings;
};

inline void EnsurePngHandler() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

// A PNG of that many pixels, dark in its upper half and white in its lower, in a new folder if need be.
inline void WriteImage(const wxString& path, int width, int height) {
    EnsurePngHandler();
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char v = y < height / 2 ? 0 : 255;
            image.SetRGB(x, y, v, v, v);
        }
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

using testing_support::Hex;
using testing_support::Unhex;

// The pairs of units whose bounds share an area, as "id/id"; empty when no two boxes overlap.
inline std::vector<wxString> Overlaps(CPelloraniaDoc& doc, pf::Canvas& canvas) {
    const std::vector<CZZUnit*> units(doc.m_units.begin(), doc.m_units.end());
    std::vector<pf::Rect> bounds;
    for (CZZUnit* unit : units)
        bounds.push_back(unit->GetBoundsDC(canvas, 0).YUp());
    std::vector<wxString> pairs;
    for (size_t i = 0; i < bounds.size(); ++i)
        for (size_t j = i + 1; j < bounds.size(); ++j) {
            const pf::Rect &a = bounds[i], &b = bounds[j];
            if (a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top)
                pairs.push_back(wxString::Format("%d/%d", units[i]->GetId(1), units[j]->GetId(1)));
        }
    return pairs;
}

}  // namespace tree_test
