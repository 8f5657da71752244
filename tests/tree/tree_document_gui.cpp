// The tree document with wx running: its properties sheet and its definitions sheet as a person sees them,
// and the lookups that walk the documents of a document manager.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "database/ListDoc.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/DefText.h"
#include "tree/DefinitionPages.h"
#include "tree/DocSummaryInfo.h"
#include "tree/SummaryPages.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

// Each test in this file calls this first, directly or through SheetTree, so wx runs and the
// program's strings are registered before a document is filled.
void Start() {
    testing_support::EnsureWxStarted();
    RegisterProgramStrings();
}

// The document's unit list receives the plain pointer, and the tests use the returned one without
// deleting it. Order of adding is order in the list, which the lookup test relies on.
CZZPerson* AddPerson(CPelloraniaDoc& doc, int x, int y, int unitId, const char* sex) {
    auto* person = new CZZPerson(&doc, x, y);
    person->UnitId = unitId;
    person->m_strKind = sex;
    doc.m_units.push_back(person);
    return person;
}

// Shows the sheet it is handed, lets the test look and act, and ends it as the test says.
class SheetAnswers : public ui::ScriptedUserInterface {
public:
    // Stands in for the modal loop: the test's function acts on the sheet, and its return value is
    // handed to the program as the dialog's result. The name is noted before the checks, so a
    // dialog that is cancelled for want of a function still leaves its name.
    int RunModal(wxDialog& dialog, const wxString& name) override {
        names.push_back(name);
        auto* sheet = dynamic_cast<ui::PropertySheet*>(&dialog);
        if (!sheet || !act)
            return wxID_CANCEL;
        // Show() returns at once where ShowModal() would wait for a person, so the test gets
        // control with the sheet on screen.
        sheet->Show();
        return act(*sheet);
    }
    std::function<int(ui::PropertySheet&)> act;
    std::vector<wxString> names;
};

struct SheetTree {
    SheetTree() {
        // Members are built before this body runs, so the settings and the document exist already;
        // OnNewDocument is held back until the strings are registered and the scripted answers
        // installed.
        Start();
        auto script = std::make_unique<SheetAnswers>();
        // The plain pointer is taken before the ownership moves to Install, so that tests can
        // still set act and read names.
        answers = script.get();
        previous = ui::Install(std::move(script));
        doc.OnNewDocument();
    }
    // The body of a destructor runs before the members are destroyed, so the earlier user
    // interface is back in place when the document goes.
    ~SheetTree() { ui::Install(std::move(previous)); }

    testing_support::TempHome home;
    CPelloraniaApp app;
    SheetAnswers* answers;
    std::unique_ptr<ui::UserInterface> previous;
    CPelloraniaDoc doc;
};

// The id must belong to a static text on that page, counted from 0.
wxString Label(ui::PropertySheet& sheet, int page, int id) {
    return dynamic_cast<wxStaticText*>(sheet.GetPage(page)->GetPageWindow()->FindWindow(id))->GetLabel();
}

wxCheckBox* Check(ui::PropertySheet& sheet, int id) {
    return dynamic_cast<wxCheckBox*>(sheet.GetPage(0)->GetPageWindow()->FindWindow(id));
}

TEST(TreeDocumentSheets, PropertiesShowTheSummaryAndWriteBackTheFlagsOnOk) {
    SheetTree t;
    t.app.m_bShowCropMarks = 1;
    t.app.m_bShowPageNumber = 0;
    t.doc.m_pSummaryInfo->SetTemplate("Anna.plb");
    // Cleared so that the modified state checked after the sheet can only come from the sheet.
    t.doc.Modify(false);
    t.answers->act = [](ui::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Egenskaper");
        EXPECT_EQ(sheet.FindWindow(wxID_CANCEL)->GetLabel(), "Avbryt");
        EXPECT_EQ(sheet.FindWindow(wxID_APPLY)->GetLabel(), wxString::FromUTF8("Verkställ"));
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(Label(sheet, 0, 120), "Pellorania");
        EXPECT_EQ(Label(sheet, 0, 110), "Anna");
        EXPECT_TRUE(Check(sheet, 1015)->GetValue());
        EXPECT_FALSE(Check(sheet, 1017)->GetValue());
        EXPECT_TRUE(Check(sheet, 1010)->GetValue());
        sheet.SetActivePage(1);
        EXPECT_EQ(Label(sheet, 1, 113), "0 min");
        EXPECT_EQ(Label(sheet, 1, 114), "");
        EXPECT_EQ(Label(sheet, 1, 117), "1");
        EXPECT_EQ(Label(sheet, 1, 112), "0");
        sheet.SetActivePage(0);
        // These two boxes stand for the crop marks and the database name, which are expected to be
        // 0 afterwards.
        Check(sheet, 1015)->SetValue(false);
        Check(sheet, 1068)->SetValue(false);
        // ChangeValue sends no text event, unlike SetValue, so the new title has to be picked up
        // when OK is pressed.
        dynamic_cast<wxTextCtrl*>(sheet.GetPage(0)->GetPageWindow()->FindWindow(108))->ChangeValue("Rubrik");
        // Pressing OK is what writes the fields back; the value returned below only tells the
        // caller how the sheet ended.
        EXPECT_TRUE(sheet.PressOk());
        return wxID_OK;
    };
    // The function above runs inside this call, by way of RunModal, so its expectations are
    // checked before the lines below.
    t.doc.OnFileProperties();
    // Shows that exactly one sheet came up, and so that the expectations inside the function were
    // reached at all.
    EXPECT_EQ(t.answers->names, std::vector<wxString>{"FileProperties"});
    EXPECT_EQ(t.app.m_bShowCropMarks, 0);
    EXPECT_EQ(t.app.m_bShowDatabaseName, 0);
    // Flags that were not clicked keep their values: the page number stays 0 and the input date 1.
    EXPECT_EQ(t.app.m_bShowPageNumber, 0);
    EXPECT_EQ(t.app.m_bShowInputDate, 1);
    EXPECT_EQ(t.doc.GetSummaryInfo()->GetTitle(), "Rubrik");
    EXPECT_EQ(t.doc.GetTemplate(), "Anna");
    EXPECT_TRUE(t.doc.IsModified());

    // Cancel changes nothing.
    t.doc.Modify(false);
    t.answers->act = [](ui::PropertySheet& sheet) {
        // Crop marks were switched off in the first half, so ticking the box here would show in
        // the settings if Cancel wrote anything back.
        Check(sheet, 1015)->SetValue(true);
        sheet.PressCancel();
        return wxID_CANCEL;
    };
    t.doc.OnFileProperties();
    EXPECT_EQ(t.app.m_bShowCropMarks, 0);
    EXPECT_FALSE(t.doc.IsModified());
}

TEST(TreeDocumentSheets, TheDefinitionsSheetShowsTheTextReadOnlyAndTheAncestorPage) {
    SheetTree t;
    t.doc.Modify(false);
    t.answers->act = [](ui::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetTitle(), wxString::FromUTF8("Definition av förvalda värden"));
        EXPECT_EQ(sheet.FindWindow(wxID_CANCEL)->GetLabel(), "Avbryt");
        EXPECT_EQ(sheet.GetPageCount(), 2);
        auto* book = sheet.GetBookCtrl();
        EXPECT_EQ(book->GetPageText(0), "Text");
        EXPECT_EQ(book->GetPageText(1), wxString::FromUTF8("Förfäder"));
        auto* text = dynamic_cast<wxTextCtrl*>(sheet.GetPage(0)->GetPageWindow()->FindWindow(1063));
        // An ASSERT returns without a value and cannot stand in a function that returns int, hence
        // an EXPECT followed by a test of the pointer.
        EXPECT_NE(text, nullptr);
        if (text) {
            EXPECT_FALSE(text->IsEditable());
        }
        EXPECT_TRUE(sheet.PressOk());
        return wxID_OK;
    };
    t.doc.OnEditDefinitions();
    EXPECT_EQ(t.answers->names, std::vector<wxString>{"EditDefinitions"});
    EXPECT_EQ(t.doc.GetCurrentTextDefinition()->m_bReadOnly, 1);
    // OK marks the tree as changed although nothing was edited in the sheet.
    EXPECT_TRUE(t.doc.IsModified());
}

// A view that counts the units it is asked to redraw.
class CountingView : public wxView {
public:
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override {
        // A plain request to redraw comes without a hint and is not counted; only updates that
        // name an object are.
        if (hint)
            ++redrawn;
    }
    int redrawn = 0;
};

TEST(TreeDocumentLookups, SelectionRelationsAndTheDatabaseOfTheTemplate) {
    Start();
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    wxDocManager manager;
    // The document searches the databases through this pointer, so it must be set before the
    // lookups.
    app.m_pDocManager = &manager;
    CPelloraniaDoc* doc = new CPelloraniaDoc;
    manager.AddDocument(doc);
    doc->OnNewDocument();
    CZZPerson* husband = AddPerson(*doc, 0, 0, 1, "M");
    CZZPerson* wife = AddPerson(*doc, 300, 0, 2, "F");
    auto* marriage = new CZZRelation(doc, wife, husband, CZZRelation::MARRIAGE);
    doc->m_relations.push_back(marriage);
    // The line was made from wife to husband but is found with the two in either order; the type,
    // however, has to match.
    EXPECT_EQ(doc->FindRelation(wife, husband, CZZRelation::MARRIAGE), marriage);
    EXPECT_EQ(doc->FindRelation(husband, wife, CZZRelation::MARRIAGE), marriage);
    EXPECT_EQ(doc->FindRelation(wife, husband, CZZRelation::FATHER), nullptr);
    for (int id = 3; id <= 5; ++id)
        AddPerson(*doc, 0, -500 * id, id, "U");
    // Units were added with ids 1 to 5 in order, so id 4 is three steps from the first. With 2 as
    // second argument nothing is found, since the tree holds persons only.
    EXPECT_EQ(doc->FindUnit(4, 1), *std::next(doc->m_units.begin(), 3));
    EXPECT_EQ(doc->FindUnit(4, 2), nullptr);

    auto* view = new CountingView;
    view->SetDocument(doc);
    husband->SetSelection(CZZItem::Selected());
    wife->SetSelection(CZZItem::Selected());
    // All five units count as selected, but husband and wife were so already; the view is told of
    // the other three only.
    EXPECT_EQ(doc->SelectAll(true), 5);
    EXPECT_EQ(view->redrawn, 3);

    // Two databases, neither open on a file: the Template in other letter case finds the second.
    auto* first = new CListDoc;
    first->SetTitle("Bo.plb");
    manager.AddDocument(first);
    auto* second = new CListDoc;
    second->SetTitle("Anna.plb");
    manager.AddDocument(second);
    doc->m_pSummaryInfo->SetTemplate("Cecilia");
    // Without a match the answer is null, or with true the first database. That stopgap is not
    // remembered, so a later match can still take its place.
    EXPECT_EQ(doc->GetDatabaseDoc(false), nullptr);
    EXPECT_EQ(doc->GetDatabaseDoc(true), first);
    EXPECT_EQ(doc->m_pDatabaseDoc, nullptr);
    doc->m_pSummaryInfo->SetTemplate("ANNA");
    // The Template ANNA finds the title Anna.plb: neither letter case nor the ending counts.
    EXPECT_EQ(doc->GetDatabaseDoc(false), second);
    EXPECT_EQ(doc->m_pDatabaseDoc, second);
    doc->m_pSummaryInfo->SetTemplate("Cecilia");
    EXPECT_EQ(doc->GetDatabaseDoc(false), second);  // remembered, whatever the Template says now

    // F12: a database that closes is forgotten by its trees.
    delete second;
    EXPECT_EQ(doc->m_pDatabaseDoc, nullptr);
    // The Template is still Cecilia, so with the remembered database gone the search starts afresh
    // and finds none.
    EXPECT_EQ(doc->GetDatabaseDoc(false), nullptr);
    doc->m_pSummaryInfo->SetTemplate("bo");
    EXPECT_EQ(doc->GetDatabaseDoc(false), first);
    delete first;
    EXPECT_EQ(doc->m_pDatabaseDoc, nullptr);

    delete view;
    doc->Modify(false);
    delete doc;
    // The manager is declared after the settings and so destroyed before them; clearing the
    // pointer keeps them from holding a dead manager.
    app.m_pDocManager = nullptr;
}

}  // namespace
