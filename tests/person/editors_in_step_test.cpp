// Person editors that show the same rows, in one program or in two on one database: a write sends only the
// fields changed, so neither editor undoes what the other stored; every write is followed by the notice
// list, the title, the person's first and last events and list row; and a relation made or changed in one
// editor is read again by the open editors of the persons it concerns.
#include <gtest/gtest.h>

#include "core/ListPerson.h"
#include "core/TypeTable.h"
#include "database/ListDoc.h"
#include "family/UnitReads.h"
#include "person/EditorControls.h"
#include "tests/person/EditorFixture.h"
#include "tests/person/FakeEditorForm.h"

namespace {

using testing_support::FakeEditorForm;
using Strings = std::vector<wxString>;

class EditorsInStep : public testing_support::EditorFixture {
protected:
    EditorsInStep() {
        LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                      testing_support::BuildDataDir() + "/Types.txt");
        db.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
        EXPECT_TRUE(database.OnOpenDocument(home.File("family.plb")));
    }

    // An editor of the person; editors opened together see each other as the program's open editors do.
    FakeEditorForm& Open(int unitId, bool together = true) {
        auto editor = std::make_unique<FakeEditorForm>(&db, unitId);
        editor->tagDefinitions = app.m_tagDefinitions;
        editor->database = &database;
        EXPECT_TRUE(editor->Open());
        if (together) {
            for (auto& other : editors) {
                other->otherEditors.push_back(editor.get());
                editor->otherEditors.push_back(other.get());
            }
        }
        editors.push_back(std::move(editor));
        return *editors.back();
    }
    static void Type(FakeEditorForm& editor, int id, const wxString& text) {
        editor.controls.SetText(id, text);
        editor.OnFieldEdited(id);
    }
    static void ClickTab(FakeEditorForm& editor, int index) {
        editor.tabSelection = index;
        editor.OnTabChange();
    }
    CListDoc& ListDrag(int unitId) {
        rows.push_back(
            std::make_unique<CListPerson>(UnitReads(*database.GetConnection()).ListRow(unitId).value()));
        database.m_dragPersons = {rows.back().get()};
        return database;
    }

    CListDoc database;
    std::vector<std::unique_ptr<FakeEditorForm>> editors;
    std::vector<std::unique_ptr<CListPerson>> rows;
};

TEST_F(EditorsInStep, TwoEditorsOfOneMarriageKeepBothChanges) {
    for (const bool together : {false, true}) {
        editors.clear();
        const int karl = AddPerson("M", "Karl"), eva = AddPerson("F", "Eva");
        const int marriage = AddRelation("MARR", karl, eva, 1, 1);
        db.Execute("UPDATE Relations SET BeginPlace = 'Uppsala' WHERE RelationId = ?", {marriage});
        FakeEditorForm& wife = Open(eva, together);
        FakeEditorForm& husband = Open(karl, together);
        husband.SelectTab(1);

        wife.SelectTab(3);
        Type(wife, form::kBeginPlace, "Stockholm");
        ClickTab(wife, 0);
        // Open in the same program, his editor reads the marriage again; in another program it cannot.
        husband.SelectTab(3);
        EXPECT_EQ(husband.controls.At(form::kBeginPlace).text, together ? "Stockholm" : "Uppsala");
        Type(husband, form::kText, "Vigda i kyrkan");
        ClickTab(husband, 0);
        EXPECT_EQ(
            Column("SELECT BeginPlace || ' / ' || NoteText FROM Relations WHERE RelationId = ?", {marriage}),
            "Stockholm / Vigda i kyrkan")
            << together;
    }
}

TEST_F(EditorsInStep, AMarriageWrittenWhileTheOtherSpouseTypedShowsTheWholeRowInBoth) {
    const int karl = AddPerson("M", "Karl"), eva = AddPerson("F", "Eva");
    const int marriage = AddRelation("MARR", karl, eva, 1, 1);
    db.Execute("UPDATE Relations SET BeginPlace = 'Uppsala' WHERE RelationId = ?", {marriage});
    FakeEditorForm& wife = Open(eva);
    FakeEditorForm& husband = Open(karl);
    wife.SelectTab(3);
    husband.SelectTab(3);

    // He types into the marriage while she writes a place: his typing is left as it is.
    Type(husband, form::kText, "Vigda i kyrkan");
    Type(wife, form::kBeginPlace, "Stockholm");
    ClickTab(wife, 0);
    EXPECT_EQ(husband.controls.At(form::kBeginPlace).text, "Uppsala");

    // His own write stores his text only, and his tab then shows the whole row as stored, her place too.
    ClickTab(husband, 2);
    EXPECT_EQ(
        Column("SELECT BeginPlace || ' / ' || NoteText FROM Relations WHERE RelationId = ?", {marriage}),
        "Stockholm / Vigda i kyrkan");
    husband.SelectTab(3);
    EXPECT_EQ(husband.controls.At(form::kBeginPlace).text, "Stockholm");
    EXPECT_EQ(husband.controls.At(form::kText).text, "Vigda i kyrkan");

    // A date typed short shows as stored after the write, on the tab that wrote it and on the other.
    Type(husband, form::kBeginFrom, "1.7.1873");
    ClickTab(husband, 2);
    EXPECT_EQ(Column("SELECT BeginFromDate FROM Relations WHERE RelationId = ?", {marriage}), "18730701");
    husband.SelectTab(3);
    EXPECT_EQ(husband.controls.At(form::kBeginFrom).text, "01.07.1873");
    wife.SelectTab(3);
    EXPECT_EQ(wife.controls.At(form::kBeginFrom).text, "01.07.1873");
    EXPECT_EQ(wife.controls.At(form::kText).text, "Vigda i kyrkan");
}

TEST_F(EditorsInStep, TwoProgramsOnOnePersonKeepBothChanges) {
    const int anna = AddPerson("F", "Anna");
    const int notice = AddNotice(anna, 1, "RESI", {{"Description", db::Value("Gård")}});
    FakeEditorForm& first = Open(anna, false);
    FakeEditorForm& second = Open(anna, false);

    // The person's row: one saves the given names, the other then only the prefix.
    Type(first, form::kGivenNames, "Anna-Lisa");
    first.OnUpdateButton();
    Type(second, form::kPrefix, "von");
    second.OnUpdateButton();
    EXPECT_EQ(
        Column("SELECT Givenname || ' ' || Prefix || ' ' || Surname FROM Units WHERE UnitId = ?", {anna}),
        "Anna-Lisa von Berg");

    // A notice: one saves the place, the other then the description.
    first.SelectTab(3);
    second.SelectTab(3);
    Type(first, form::kPlace, "Kyrkbyn");
    first.OnUpdateButton();
    Type(second, form::kDescription, "Torp");
    second.OnUpdateButton();
    EXPECT_EQ(Column("SELECT Description || ' i ' || Place FROM Notices WHERE NoticeId = ?", {notice}),
              "Torp i Kyrkbyn");
}

TEST_F(EditorsInStep, EveryWriteShowsWhatIsStored) {
    const int anna = AddPerson("F", "Anna"), lisa = AddPerson("F", "Lisa");
    AddNotice(anna, 1, "BIRT", {{"FromDate", db::Value("18500312")}});
    AddRelation("CHIL", lisa, anna, 1, 1);
    FakeEditorForm& daughter = Open(lisa);
    FakeEditorForm& editor = Open(anna);
    editor.SelectTab(3);

    // Uppdatera: the notice's row, the title, the person's first date, her list row and her daughter's
    // editor, at once.
    Type(editor, form::kDateFrom, "13.03.1851");
    editor.OnUpdateButton();
    EXPECT_EQ(editor.Column(form::kNoticeList, 2), Strings{"13.03.1851"});
    EXPECT_EQ(editor.title, "Anna Berg (1851 - )");
    EXPECT_EQ(Column("SELECT FirstDate FROM Units WHERE UnitId = ?", {anna}), "18510313");
    EXPECT_EQ(editor.refreshedUnits, std::vector<int>{anna});
    EXPECT_EQ(daughter.Column(form::kParentList, 2), Strings{"1851"});

    // Lägg till/Byt writes the record first, with the same refresh.
    Type(editor, form::kPlace, "Kyrkbyn");
    editor.OnAddChangeButton();
    EXPECT_EQ(editor.Column(form::kNoticeList, 3), Strings{"Kyrkbyn"});

    // The quick entry writes a death notice: its new row shows it, and so do the title and the last date.
    editor.SelectTab(2);
    editor.controls.SetText(form::kQuickDeathDate, "01.02.1910");
    editor.OnQuickFieldEdited();
    editor.OnUpdateButton();
    EXPECT_EQ(editor.Column(form::kNoticeList, 2), (Strings{"13.03.1851", "01.02.1910"}));
    EXPECT_EQ(editor.title, "Anna Berg (1851 - 1910)");
    EXPECT_EQ(Column("SELECT LastDate FROM Units WHERE UnitId = ?", {anna}), "19100201");
    EXPECT_EQ(daughter.Column(form::kParentList, 3), Strings{"1910"});
}

TEST_F(EditorsInStep, RelationsMadeInOneEditorReachTheOthers) {
    const int karl = AddPerson("M", "Karl"), eva = AddPerson("F", "Eva"), lisa = AddPerson("F", "Lisa");
    AddRelation("MARR", karl, eva, 1, 1);
    FakeEditorForm& child = Open(lisa);
    FakeEditorForm& wife = Open(eva);
    FakeEditorForm& editor = Open(karl);
    editor.SelectTab(1);

    EXPECT_TRUE(editor.OnDrop(&ListDrag(lisa), editor.ListPoint(form::kChildList, -1)));
    EXPECT_EQ(child.Column(form::kParentList, 1), Strings{"Karl Berg"});

    // The child's row dropped on the wife makes her its mother: the wife's and the child's editors show it.
    editor.m_nDragKind = 8;
    editor.m_nDragIndex = 0;
    EXPECT_TRUE(editor.DropOnSpouses(0, nullptr));
    editor.m_nDragKind = 0;
    EXPECT_EQ(wife.Column(form::kChildList, 1), Strings{"Lisa Berg"});
    EXPECT_EQ(child.Column(form::kParentList, 1), (Strings{"Karl Berg", "Eva Berg"}));

    // Removed in the child's editor, the father's editor no longer lists her.
    child.deleteWithoutAsking = true;
    child.OnRelationListClick(form::kParentList, 0);
    child.OnRemoveButton();
    EXPECT_EQ(editor.Column(form::kChildList, 1), Strings{});
}

}  // namespace
