// Relations by drag and drop in the person editor, without its window: notices and relatives reordered by
// dragging their rows, persons of a list or tree of the same database dropped as parents, children or
// spouses, a child dropped on a spouse or below the spouses, the refusals (another database, a lent person),
// the drag source's hand-over, and drops that fail half-way.
#include <gtest/gtest.h>

#include "core/DocumentInterfaces.h"
#include "core/ListPerson.h"
#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "family/UnitReads.h"
#include "person/EditorControls.h"
#include "person/ZUpdAction.h"
#include "tests/person/EditorFixture.h"
#include "tests/person/FakeEditorForm.h"

namespace {

using testing_support::FakeEditorForm;
using Strings = std::vector<wxString>;

// Swedish letters in the literals are UTF-8 bytes, so they are converted explicitly and don't
// depend on the locale the tests run in.
wxString U(const char* text) {
    return wxString::FromUTF8(text);
}

// A family-tree document as the editor sees it through core's seam: its database and the person box a drag
// started on.
class FakeTree : public wxDocument, public TreeDocument {
public:
    wxDocument& AsDocument() override { return *this; }
    void UpdatePersonItems(CListDoc*, CListPerson*, int) override {}
    // OnDrop is tested against both of these answers: which database the tree belongs to, and
    // whether the drag began on a person box. The other overrides are inert and just satisfy the
    // interface.
    CListDoc* GetTreeDatabase() const override { return database; }
    const CDataPerson* GetDraggedPerson() const override { return dragged; }
    wxString GetTemplate() const override { return wxString(); }
    void ForgetDatabaseDoc(CListDoc*) override {}
    void SetTemplate(const wxString&) override {}
    void SetTreeDatabase(CListDoc*) override {}
    void BuildFamilyTree(CListPerson*, CZZPerson*) override {}
    void BuildAncestorPages(CDataPerson*, int) override {}
    void ReapplyFigureStyles() override {}

    // Null stands for a tree that has no database.
    CListDoc* database = nullptr;
    // Not owned. Null means the drag did not start on a person box, and such a drop is ignored
    // without a message.
    const CDataPerson* dragged = nullptr;
};

// Sets up one database with a list document open on it and a plain document in the editor's place.
// The tests build persons and relations, drop something through ListDrag or DragRow, and then
// compare the stored rows with what the editor lists. Message boxes are answered by the script, so
// an expectation has to be queued before the drop that raises it.
class RelationDropsTest : public testing_support::EditorFixture {
protected:
    RelationDropsTest() {
        // The type table must be loaded before an editor opens, since Open hands these tag
        // definitions on and the notice test compares tab texts with the program names of the
        // tags.
        LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                      testing_support::BuildDataDir() + "/Types.txt");
        // WorkFamilyDate gets a real date so that a later NULL can be told apart from the starting
        // state; FamiliesStale depends on it.
        db.Execute(
            "UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x', WorkFamilyDate = "
            "'2020-01-01 00:00:00'");
        EXPECT_TRUE(database.OnOpenDocument(home.File("family.plb")));
        // The title carries the file extension, while the refusal message for strangers is
        // expected to name the database as plain Släkt.
        database.SetTitle(U("Släkt.plb"));
    }

    // The definitions, the list document and the editor's own document are set before Open runs.
    // The caller owns the editor, which points to members of the fixture and so must not outlive
    // the test.
    std::unique_ptr<FakeEditorForm> Open(int unitId) {
        auto editor = std::make_unique<FakeEditorForm>(&db, unitId);
        editor->tagDefinitions = app.m_tagDefinitions;
        editor->database = &database;
        editor->document = &personDoc;
        EXPECT_TRUE(editor->Open());
        return editor;
    }
    // A row of the database's person list, dragged out of it.
    CListDoc& ListDrag(int unitId) {
        // The drag list holds bare pointers, so the row is kept alive here until the fixture goes.
        // Holding it through unique_ptr keeps its address valid when the vector grows. A person
        // who is not in the database makes value() throw.
        rows.push_back(
            std::make_unique<CListPerson>(UnitReads(*database.GetConnection()).ListRow(unitId).value()));
        // Replaces the previous drag list, so a drop offers exactly this one person.
        database.m_dragPersons = {rows.back().get()};
        return database;
    }
    // A drag of a row of one of the editor's lists, dropped on the editor at a point.
    bool DragRow(FakeEditorForm& editor, int kind, int row, const wxPoint& at) {
        // Stays false when BeginListDrag does not run the callback, so a drag that never started
        // reads as a drop that changed nothing.
        bool changed = false;
        // The callback plays the part of the system's drag loop: the source document is set while
        // it runs, and the drop is made from inside it. Afterwards both the source and the drag
        // kind must be cleared again.
        editor.BeginListDrag(kind, row, [&] {
            EXPECT_EQ(app.m_pDragSourceDoc, &personDoc);
            changed = editor.OnDrop(app.m_pDragSourceDoc, at);
        });
        EXPECT_EQ(app.m_pDragSourceDoc, nullptr);
        EXPECT_EQ(editor.m_nDragKind, 0);
        return changed;
    }
    // "tag:row" of a unit's notices in the order of their ids.
    Strings NoticeRows(int unitId) {
        // Sorting by id keeps a notice at the same place in the result while its row changes. OCCU
        // moved behind RESI thus reads OCCU:4, RESI:3 and not the other way round.
        Strings out;
        for (db::Recordset rs =
                 db.Query("SELECT Tag, NoticeRow FROM Notices WHERE UnitId = ? ORDER BY NoticeId", {unitId});
             !rs.IsEOF(); rs.MoveNext())
            out.push_back(rs[0].AsString() + ":" + rs[1].AsString());
        return out;
    }
    // "a-b:rowA:rowB[:description]" of every CHIL or MARR row, by id.
    Strings Relations(const char* tag) {
        // In a CHIL row A is the child and B the parent; in a MARR row A is the husband and B the
        // wife. RowA is B's place in A's list and RowB is A's place in B's. A child's second
        // parent, who has no other children, gives 2:1.
        Strings out;
        for (db::Recordset rs =
                 db.Query("SELECT UnitIdA, UnitIdB, RelationRowA, RelationRowB, Description FROM "
                          "Relations WHERE Tag = ? ORDER BY RelationId",
                          {tag});
             !rs.IsEOF(); rs.MoveNext()) {
            wxString row =
                wxString::Format("%d-%d:%d:%d", rs[0].AsInt(), rs[1].AsInt(), rs[2].AsInt(), rs[3].AsInt());
            // A NULL description adds nothing, so a plain relation and an adoptive one differ in
            // the text.
            if (!rs[4].IsNull())
                row += ":" + rs[4].AsString();
            out.push_back(row);
        }
        return out;
    }
    // A change to the relations empties this date; a reorder of notices leaves it alone.
    bool FamiliesStale() { return db.QueryValue("SELECT WorkFamilyDate FROM VemoVariables").IsNull(); }
    wxString Snapshot() {
        // Joining with || gives NULL as soon as one part is NULL, and group_concat skips NULLs.
        // Without ifnull, relations that have no description would drop out of the snapshot and
        // changes to them would pass unnoticed. Units is not covered, so a test may change a
        // person between two snapshots.
        wxString all;
        for (const char* sql : {"SELECT group_concat(NoticeId || Tag || NoticeRow, '|') FROM Notices",
                                "SELECT group_concat(RelationId || Tag || UnitIdA || UnitIdB || RelationRowA "
                                "|| RelationRowB || "
                                "ifnull(Description, ''), '|') FROM Relations",
                                "SELECT ifnull(WorkFamilyDate, 'null') FROM VemoVariables"})
            all += Column(sql, {}) + "\n";
        return all;
    }
    // What the relatives page lists: the names of one list.
    static Strings Names(const FakeEditorForm& editor, int listId) { return editor.Column(listId, 1); }

    CListDoc database;
    // The document the editor sets as drag source; OnDrop recognises a drag of the editor's own
    // rows by it.
    wxDocument personDoc;
    std::vector<std::unique_ptr<CListPerson>> rows;
};

TEST_F(RelationDropsTest, ANoticeLandsBeforeTheRowItIsDroppedOn) {
    const struct {
        int from, to;
        Strings order;
    } cases[] = {
        {2, 0, {"EDUC", "OCCU", "RESI"}},   // the third onto the first row: first
        {0, 2, {"RESI", "OCCU", "EDUC"}},   // the first onto the third row: second
        {0, -1, {"RESI", "EDUC", "OCCU"}},  // below the last row: last
    };
    // A new person for each case, so that the notices start out as OCCU, RESI, EDUC in rows 1 to 3
    // whatever the case before did.
    for (const auto& c : cases) {
        const int anna = AddPerson("F", "Anna");
        for (const char* tag : {"OCCU", "RESI", "EDUC"})
            AddNotice(anna, static_cast<int>(NoticeRows(anna).size()) + 1, tag);
        auto editor = Open(anna);
        editor->SelectTab(0);
        // Kind 1 is the notice list. A target row of -1 gives a point below the last row.
        EXPECT_TRUE(DragRow(*editor, 1, c.from, editor->ListPoint(form::kNoticeList, c.to)))
            << c.from << c.to;
        Strings tabs, listed, stored;
        // The notice groups start at index 3, and after a move the stored row equals the group's
        // index. For the first case EDUC is therefore in group 3 with NoticeRow 3, followed by
        // OCCU at 4 and RESI at 5.
        for (int i = 3; i < 6; ++i) {
            tabs.push_back(editor->GetGroup(i)->GetTag());
            listed.push_back(editor->Column(form::kNoticeList, 0)[i - 3]);
            stored.push_back(Column("SELECT Tag FROM Notices WHERE UnitId = ? AND NoticeRow = ?", {anna, i}));
        }
        EXPECT_EQ(tabs, c.order) << c.from << c.to;
        EXPECT_EQ(stored, c.order) << c.from << c.to;
        Strings texts;
        for (const wxString& tag : c.order)
            texts.push_back(GetTagProgramName(tag, "INDI"));
        EXPECT_EQ(listed, texts) << c.from << c.to;
        // The first three tabs are not notices, so the comparison starts at the fourth.
        EXPECT_EQ(Strings(editor->tabs.begin() + 3, editor->tabs.end()), texts) << c.from << c.to;
        EXPECT_EQ(editor->tabSelection, 0);
        EXPECT_FALSE(FamiliesStale());  // notices are no family matter
    }
}

TEST_F(RelationDropsTest, ANoticePrintedBeforeThePersonLosesTheMarkWhenItNoLongerStandsFirst) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 0, "OCCU");
    AddNotice(anna, 1, "RESI");
    auto editor = Open(anna);
    editor->SelectTab(0);
    // OCCU starts in row 0, which is the mark. The move renumbers both notices from 3, so the 0 is
    // gone and RESI, now first, does not inherit it.
    EXPECT_TRUE(DragRow(*editor, 1, 0, editor->ListPoint(form::kNoticeList, -1)));
    EXPECT_EQ(NoticeRows(anna), (Strings{"OCCU:4", "RESI:3"}));
    // Dropped on itself, or just below itself: nothing moves and nothing is written.
    const wxString before = Snapshot();
    EXPECT_FALSE(DragRow(*editor, 1, 1, editor->ListPoint(form::kNoticeList, 1)));
    // The target is the row to insert before: row 0 placed before row 1 is where it already
    // stands.
    EXPECT_FALSE(DragRow(*editor, 1, 0, editor->ListPoint(form::kNoticeList, 1)));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RelationDropsTest, AListPersonBecomesAParentAfterTheChecks) {
    // The years matter to the checks: Nils, born 1845, is just five years older than Anna and is
    // refused as her parent, while Karl, born 1810, passes.
    const int anna = AddPerson("F", "Anna", "1850"), per = AddPerson("M", "Per", "1820");
    const int young = AddPerson("M", "Nils", "1845"), husband = AddPerson("M", "Olof", "1848");
    const int karl = AddPerson("M", "Karl", "1810");
    AddRelation("CHIL", anna, per, 1, 1);
    AddRelation("MARR", husband, anna, 1, 1);
    auto editor = Open(anna);
    editor->SelectTab(1);
    const wxString before = Snapshot();

    // Refused by a check, or declined at its question: nothing written, nothing added.
    script->ExpectMessage(ui::Answer::Ok, U("För ung"));
    // An Ok box is a refusal and leaves no choice; a Yes/No box is a question that the user may
    // still answer with Yes. The script answers this one with Ok and the next with No.
    EXPECT_FALSE(editor->OnDrop(&ListDrag(young), editor->ListPoint(form::kParentList, -1)));
    script->ExpectMessage(ui::Answer::No, U("Barnet är en persons make/maka"));
    EXPECT_FALSE(editor->OnDrop(&ListDrag(husband), editor->ListPoint(form::kParentList, -1)));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Names(*editor, form::kParentList), Strings{"Per Berg"});
    // Kind 7 counts the parent groups in the editor. A refused drop must not leave an empty group
    // behind, even when the list looks right.
    EXPECT_EQ(editor->GetGroupCount(7), 1);

    // A second father is only an adoptive one: asked first, and declined nothing is written.
    script->ExpectMessage(ui::Answer::No, U("adoptivförälder"));
    EXPECT_FALSE(editor->OnDrop(&ListDrag(karl), editor->ListPoint(form::kParentList, -1)));
    EXPECT_EQ(Snapshot(), before);

    // Accepted below the father: her second parent row, adoptive beside her own father.
    script->ExpectMessage(ui::Answer::Yes, U("adoptivförälder"));
    EXPECT_TRUE(editor->OnDrop(&ListDrag(karl), editor->ListPoint(form::kParentList, -1)));
    // Karl gets RowA 2 as Anna's second parent and RowB 1 as she is his first child. Per's row is
    // untouched.
    EXPECT_EQ(Relations("CHIL"), (Strings{wxString::Format("%d-%d:1:1", anna, per),
                                          wxString::Format("%d-%d:2:1:adoption", anna, karl)}));
    EXPECT_TRUE(FamiliesStale());
    EXPECT_EQ(Names(*editor, form::kParentList), (Strings{"Per Berg", "Karl Berg"}));
    // The first column marks the adoptive parent with an a and leaves the other blank.
    EXPECT_EQ(editor->Column(form::kParentList, 0), (Strings{"", "a"}));
    // The new parent's record is shown; the relatives page stays the tab.
    EXPECT_EQ(editor->GetCurrentGroupIndex(), editor->GetFirstGroupIndex(7) + 1);
    EXPECT_EQ(editor->tabSelection, 1);
    // GetGroup(-1) is the group being shown. An id above 0 means that the record was stored and is
    // no longer just a new one in memory.
    EXPECT_GT(editor->GetGroup(-1)->GetAction()->GetRecordId(), 0);
}

TEST_F(RelationDropsTest, DroppedChildrenAndSpousesTakeTheirPlaceInTheLists) {
    const int karl = AddPerson("M", "Karl", "1840"), eva = AddPerson("F", "Eva", "1842");
    const int lisa = AddPerson("F", "Lisa", "1870"), maria = AddPerson("F", "Maria", "1845");
    const int lars = AddPerson("M", "Lars", "1868");
    AddRelation("MARR", karl, eva, 1, 1);
    AddRelation("CHIL", lars, karl, 1, 1);
    auto editor = Open(karl);
    editor->SelectTab(1);

    // A child dropped on the first row goes before it.
    EXPECT_TRUE(editor->OnDrop(&ListDrag(lisa), editor->ListPoint(form::kChildList, 0)));
    EXPECT_EQ(Names(*editor, form::kChildList), (Strings{"Lisa Berg", "Lars Berg"}));
    EXPECT_EQ(Relations("CHIL"), (Strings{wxString::Format("%d-%d:1:2", lars, karl),
                                          wxString::Format("%d-%d:1:1", lisa, karl)}));
    // A spouse below the first gets the next tab, and no record is shown for it.
    const int shown = editor->GetCurrentGroupIndex();
    EXPECT_TRUE(editor->OnDrop(&ListDrag(maria), editor->ListPoint(form::kSpouseList, -1)));
    EXPECT_EQ(Names(*editor, form::kSpouseList), (Strings{"Eva Berg", "Maria Berg"}));
    EXPECT_EQ(editor->tabs.back(), "Gift");
    // Three fixed tabs and one for each of the two spouses; the two children have none.
    EXPECT_EQ(editor->tabs.size(), 5u);
    // The new spouse's group is inserted ahead of the shown one, so the index has to follow by one
    // or the editor would suddenly show another record.
    EXPECT_EQ(editor->GetGroup(shown + 1), editor->GetGroup(-1));  // the same record, one further on
    EXPECT_EQ(Relations("MARR"), (Strings{wxString::Format("%d-%d:1:1", karl, eva),
                                          wxString::Format("%d-%d:2:1", karl, maria)}));
}

TEST_F(RelationDropsTest, TheSecondSpouseDroppedOnTheFirstSwapsTheirRows) {
    const int karl = AddPerson("M", "Karl"), eva = AddPerson("F", "Eva"), lisa = AddPerson("F", "Lisa");
    const int parent = AddPerson("M", "Per");
    AddRelation("MARR", karl, eva, 1, 1);
    AddRelation("MARR", karl, lisa, 2, 1);
    AddRelation("CHIL", karl, parent, 1, 1);
    auto editor = Open(karl);
    editor->SelectTab(1);
    // Kind 9 is the spouse list. RowA holds the order of Karl's wives, so those numbers change
    // places; RowB is his place in each wife's own list and stays 1.
    EXPECT_TRUE(DragRow(*editor, 9, 1, editor->ListPoint(form::kSpouseList, 0)));
    EXPECT_EQ(Relations("MARR"),
              (Strings{wxString::Format("%d-%d:2:1", karl, eva), wxString::Format("%d-%d:1:1", karl, lisa)}));
    EXPECT_EQ(Names(*editor, form::kSpouseList), (Strings{"Lisa Berg", "Eva Berg"}));
    EXPECT_EQ(editor->Column(form::kSpouseList, 0), (Strings{"1", "2"}));
    EXPECT_TRUE(FamiliesStale());

    // A parent row dropped on the spouses or the children does nothing.
    const wxString before = Snapshot();
    // Kind 7 is a row of the parent list. These drops are ignored without a message, so none is
    // queued in the script.
    EXPECT_FALSE(DragRow(*editor, 7, 0, editor->ListPoint(form::kSpouseList, 0)));
    EXPECT_FALSE(DragRow(*editor, 7, 0, editor->ListPoint(form::kChildList, -1)));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RelationDropsTest, AChildDroppedOnASpouseMakesTheSpouseItsOtherParent) {
    const int karl = AddPerson("M", "Karl", "1840"), eva = AddPerson("F", "Eva", "1842");
    const int maria = AddPerson("F", "Maria", "1845"), anna = AddPerson("F", "Anna", "1841");
    const int c1 = AddPerson("M", "Carl", "1870"), c2 = AddPerson("F", "Cecilia", "1872");
    const int c3 = AddPerson("M", "Conny", "1866"), x = AddPerson("M", "Xerxes", "1868");
    AddRelation("MARR", karl, eva, 1, 1);
    AddRelation("MARR", karl, maria, 2, 1);
    // Karl's children in his order: Conny, Xerxes, Carl, Cecilia; Maria's rows of theirs are 4, 7 and 9.
    AddRelation("CHIL", c3, karl, 1, 1);
    AddRelation("CHIL", x, karl, 1, 2);
    AddRelation("CHIL", c1, karl, 1, 3);
    AddRelation("CHIL", c2, karl, 1, 4);
    AddRelation("CHIL", c1, maria, 2, 4);
    AddRelation("CHIL", c2, maria, 2, 7);
    AddRelation("CHIL", c3, maria, 2, 9);
    // With Karl and Anna, Xerxes already has both a father and a mother. That is why dropping him
    // on Maria raises the adoption question.
    AddRelation("CHIL", x, anna, 2, 1);  // Xerxes's own mother
    auto editor = Open(karl);
    editor->SelectTab(1);
    const wxPoint onMaria = editor->ListPoint(form::kSpouseList, 1);

    script->ExpectMessage(ui::Answer::No);
    const wxString before = Snapshot();
    // Kind 8 is the child list, and row 1 is Xerxes in Karl's order.
    EXPECT_FALSE(DragRow(*editor, 8, 1, onMaria));
    ASSERT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(script->Messages()[0].text,
              U("Barnets ena förälder är redan känd. Är det frågan om adoptivförälder?"));
    EXPECT_EQ(script->Messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(Snapshot(), before);

    script->ExpectMessage(ui::Answer::Yes, U("adoptivförälder"));
    EXPECT_TRUE(DragRow(*editor, 8, 1, onMaria));
    // Xerxes has Karl in parent row 1 and Anna in row 2, so Maria becomes his third.
    EXPECT_EQ(
        Column("SELECT RelationRowA || ':' || Description FROM Relations WHERE UnitIdA = ? AND UnitIdB = ?",
               {x, maria}),
        "3:adopted");
    Strings mariasRows;
    for (int child : {c3, x, c1, c2})
        mariasRows.push_back(
            Column("SELECT RelationRowB FROM Relations WHERE UnitIdA = ? AND UnitIdB = ?", {child, maria}));
    // Maria's rows 4, 7 and 9 are kept and one more, 10, is added. They are dealt out in Karl's
    // order: Conny 4, Xerxes 7, Carl 9, Cecilia 10. The gaps stay, and numbers that Maria did not
    // use before are not filled in.
    EXPECT_EQ(mariasRows, (Strings{"4", "7", "9", "10"}));
    EXPECT_TRUE(FamiliesStale());
    // Karl's own rows stay; a second drop is refused by the check.
    EXPECT_EQ(Column("SELECT group_concat(RelationRowB) FROM Relations WHERE UnitIdB = ?", {karl}),
              "1,2,3,4");
    script->ExpectMessage(ui::Answer::Ok, U("Maria Berg är redan förälder till Xerxes Berg."));
    EXPECT_FALSE(DragRow(*editor, 8, 1, onMaria));
}

TEST_F(RelationDropsTest, AChildDroppedBelowTheSpousesLosesOnlyItsOwnRowsToThem) {
    for (const char* sex : {"M", "F"}) {
        // The husband is stored on side A of a marriage, so the person's side depends on the sex
        // and both ways have to be run.
        const bool man = *sex == 'M';
        const int person = AddPerson(sex, "Person");
        const int first = AddPerson(man ? "F" : "M", "Make1"), second = AddPerson(man ? "F" : "M", "Make2");
        const int child = AddPerson("M", "Barn"), sibling = AddPerson("F", "Syster");
        AddRelation("MARR", man ? person : first, man ? first : person, 1, 1);
        AddRelation("MARR", man ? person : second, man ? second : person, 2, 1);
        AddRelation("CHIL", child, person, 1, 1);
        AddRelation("CHIL", child, first, 2, 1);
        // This row is adoptive, so it must survive the detaching although it too leads to one of
        // the person's spouses.
        AddRelation("CHIL", child, second, 3, 1, "adopted");
        // The sister is a child of the same spouse but not of the person; her row shows whether
        // the delete reaches beyond the dragged child.
        AddRelation("CHIL", sibling, first, 1, 2);
        auto editor = Open(person);
        editor->SelectTab(1);
        // The first column gives the number of the spouse who is the child's other parent, here
        // the first.
        EXPECT_EQ(editor->Column(form::kChildList, 0), Strings{"1"}) << sex;
        EXPECT_TRUE(DragRow(*editor, 8, 0, editor->ListPoint(form::kSpouseList, -1))) << sex;
        EXPECT_EQ(
            Column("SELECT group_concat(UnitIdB || ':' || ifnull(Description, '')) FROM Relations WHERE "
                   "Tag = 'CHIL' AND UnitIdA = ?",
                   {child}),
            wxString::Format("%d:,%d:adopted", person, second))
            << sex;
        EXPECT_EQ(Column("SELECT count(*) FROM Relations WHERE UnitIdA = ?", {sibling}), "1") << sex;
        EXPECT_TRUE(FamiliesStale()) << sex;
        // The adoptive row to the second spouse is still there, but it does not give the child a
        // spouse number.
        EXPECT_EQ(editor->Column(form::kChildList, 0), Strings{""}) << sex;
        // The date is put back so that the second drop can be seen to leave it alone.
        db.Execute("UPDATE VemoVariables SET WorkFamilyDate = '2020-01-01 00:00:00'");
        // Nothing left to detach: nothing written.
        EXPECT_FALSE(DragRow(*editor, 8, 0, editor->ListPoint(form::kSpouseList, -1))) << sex;
        EXPECT_FALSE(FamiliesStale()) << sex;
    }
}

TEST_F(RelationDropsTest, NoOneIsMarriedToHerselfAndSexIsReadAsStored) {
    const int eva = AddPerson("F", "Eva"), kim = AddPerson("M", "Kim");
    auto editor = Open(eva);
    editor->SelectTab(1);
    const wxPoint spouses = editor->ListPoint(form::kSpouseList, -1);
    const wxString before = Snapshot();
    script->ExpectMessage(ui::Answer::Ok, U("Kan inte förenas med sej själv"));
    // A person dropped on her own spouse list is stopped by a check of its own, before the rule
    // about man and woman is reported.
    EXPECT_FALSE(editor->OnDrop(&ListDrag(eva), spouses));

    // The list row was read while Kim was a man; another editor has made Kim a woman since.
    ListDrag(kim);
    db.Execute("UPDATE Units SET Sex = 'F' WHERE UnitId = ?", {kim});
    script->ExpectMessage(ui::Answer::Ok, U("Personerna måste vara man och kvinna"));
    // The list document is dropped directly, because another ListDrag would read Kim again and
    // lose the outdated row.
    EXPECT_FALSE(editor->OnDrop(&database, spouses));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(editor->GetGroupCount(9), 0);

    // The other way round: the row says woman, the database man.
    ListDrag(kim);
    db.Execute("UPDATE Units SET Sex = 'M' WHERE UnitId = ?", {kim});
    // Now the row is the one that is wrong. A check that trusted it would see two women and
    // refuse.
    rows.back()->Sex = "F";
    EXPECT_TRUE(editor->OnDrop(&database, spouses));
    // Kim is stored first as the man, even though the drop was made in Eva's editor.
    EXPECT_EQ(Relations("MARR"), Strings{wxString::Format("%d-%d:1:1", kim, eva)});
}

TEST_F(RelationDropsTest, NoOneBecomesHisOwnAncestor) {
    // B is the parent of A and A the parent of C; D stands beside them.
    const int a = AddPerson("M", "Anders"), b = AddPerson("M", "Bengt"), c = AddPerson("M", "Carl");
    const int d = AddPerson("M", "David");
    // The child comes first, so the line runs from Bengt down to Anders and on to Carl.
    AddRelation("CHIL", a, b, 1, 1);
    AddRelation("CHIL", c, a, 1, 1);
    const struct {
        // The first case would make Carl the parent of Bengt, his own grandfather. The second asks
        // for the same relation from Carl's editor, so the answer must not depend on which end is
        // open.
        int edited, dropped, list;  // the dropped person becomes a parent (7) or a child (8)
        const char* message;
    } refused[] = {
        {b, c, form::kParentList, "Bengt Berg är redan förfader till Carl Berg."},  // three in a loop
        {c, b, form::kChildList, "Bengt Berg är redan förfader till Carl Berg."},   // the same from below
        {b, a, form::kParentList, "Bengt Berg är redan förfader till Anders Berg."},
        {a, b, form::kParentList, "Bengt Berg är redan förälder till Anders Berg."},
    };
    const wxString before = Snapshot();
    for (const auto& r : refused) {
        auto editor = Open(r.edited);
        editor->SelectTab(1);
        script->ExpectMessage(ui::Answer::Ok, U(r.message));
        // The last case differs from the others: Bengt already is the parent of Anders, so the
        // message speaks of a parent and not of an ancestor.
        EXPECT_FALSE(editor->OnDrop(&ListDrag(r.dropped), editor->ListPoint(r.list, -1))) << r.message;
        EXPECT_EQ(Snapshot(), before) << r.message;
    }
    // A person beside the line may join it anywhere.
    auto editor = Open(c);
    editor->SelectTab(1);
    EXPECT_TRUE(editor->OnDrop(&ListDrag(d), editor->ListPoint(form::kChildList, -1)));
}

TEST_F(RelationDropsTest, OnlyPersonsOfThisDatabaseAreTaken) {
    const int anna = AddPerson("F", "Anna", "1850"), lars = AddPerson("M", "Lars", "1875");
    CListDoc other;
    {
        const wxString path = home.File("Annan.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        db::Connection c;
        c.Open(path);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
        // The stranger gets the same id as Lars. Were the database not compared, the id alone
        // would find Lars and relate the wrong person.
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (?, 'INDI', 'M', 'Olle', 'Ek')",
            {lars});
        ASSERT_TRUE(other.OnOpenDocument(path));
    }
    CListPerson stranger = UnitReads(*other.GetConnection()).ListRow(lars).value();
    other.m_dragPersons = {&stranger};
    // This box holds the right Lars, read from the editor's own database. All three trees carry
    // it, so what decides between them is the tree's database.
    CListPerson box = UnitReads(*database.GetConnection()).ListRow(lars).value();
    FakeTree otherTree, looseTree, ownTree;
    otherTree.database = &other;
    ownTree.database = &database;
    for (FakeTree* tree : {&otherTree, &looseTree, &ownTree})
        tree->dragged = &box;
    auto editor = Open(anna);
    editor->SelectTab(1);
    const wxPoint below = editor->ListPoint(form::kChildList, -1);
    const wxString before = Snapshot();

    for (wxDocument* source : {static_cast<wxDocument*>(&other), static_cast<wxDocument*>(&otherTree),
                               static_cast<wxDocument*>(&looseTree)}) {
        script->ExpectMessage(ui::Answer::Ok);
        EXPECT_FALSE(editor->OnDrop(source, below));
        EXPECT_EQ(script->Messages().back().text,
                  U("Fönstret  godkänner bara personer från databasen Släkt"));
    }
    // A person document offers no persons; nor does a tree whose drag did not start on a person box.
    ownTree.dragged = nullptr;
    // These two drops are turned down silently, so the script expects no message for them.
    wxDocument otherEditor;
    EXPECT_FALSE(editor->OnDrop(&otherEditor, below));
    EXPECT_FALSE(editor->OnDrop(&ownTree, below));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(editor->GetGroupCount(8), 0);

    ownTree.dragged = &box;
    EXPECT_TRUE(editor->OnDrop(&ownTree, below));
    // The same box that was refused from the two other trees is taken once the tree belongs to
    // this database.
    EXPECT_EQ(Relations("CHIL"), Strings{wxString::Format("%d-%d:1:1", lars, anna)});
    EXPECT_EQ(Names(*editor, form::kChildList), Strings{"Lars Berg"});
}

TEST_F(RelationDropsTest, TheEffectFollowsTheKeys) {
    const int anna = AddPerson("F", "Anna");
    auto editor = Open(anna);
    const struct {
        bool control, shift;
        wxDragResult effect;
    } cases[] = {{false, false, wxDragMove},
                 {true, false, wxDragCopy},
                 {false, true, wxDragMove},
                 {true, true, wxDragLink}};
    for (const auto& c : cases)
        EXPECT_EQ(editor->GetDropEffect(c.control, c.shift), c.effect) << c.control << c.shift;
}

TEST_F(RelationDropsTest, TheDragSourceIsClearedAfterEveryDrag) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 1, "OCCU");
    AddNotice(anna, 2, "RESI");
    auto editor = Open(anna);
    editor->SelectTab(0);
    const struct {
        const char* name;
        std::function<void()> drag;
    } drags[] = {
        {"dropped", [&] { editor->OnDrop(app.m_pDragSourceDoc, editor->ListPoint(form::kNoticeList, -1)); }},
        {"cancelled", [] {}},
        {"throwing", [] { throw std::runtime_error("drag"); }},
    };
    for (const auto& d : drags) {
        int runs = 0;
        // Wraps the drag to look at the editor's state while it is running, before a drop can
        // change anything, and to count that it runs exactly once.
        auto drag = [&] {
            ++runs;
            EXPECT_EQ(app.m_pDragSourceDoc, &personDoc);
            EXPECT_EQ(editor->m_nDragKind, 1);
            EXPECT_EQ(editor->m_nDragIndex, 0);
            d.drag();
        };
        // The exception must reach the caller and still not leave the source or the drag kind set,
        // or a later drop could be taken for a row of this list.
        if (std::string(d.name) == "throwing")
            EXPECT_THROW(editor->BeginListDrag(1, 0, drag), std::runtime_error);
        else
            editor->BeginListDrag(1, 0, drag);
        EXPECT_EQ(runs, 1) << d.name;
        EXPECT_EQ(app.m_pDragSourceDoc, nullptr) << d.name;
        EXPECT_EQ(editor->m_nDragKind, 0) << d.name;
        EXPECT_EQ(editor->m_nDragIndex, -1) << d.name;
    }
    EXPECT_EQ(NoticeRows(anna), (Strings{"OCCU:4", "RESI:3"}));
    // No row selected: no drag.
    editor->BeginListDrag(1, -1, [] { ADD_FAILURE() << "a drag without a row"; });
}

TEST_F(RelationDropsTest, LentPersonsKeepTheirRelations) {
    // Inserted by hand because CheckOutId has to be set; a person with a value there counts as
    // lent. The fixed ids 40 and 41 are used again below.
    db.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname, CheckOutId, CreateDate) "
        "VALUES (40, 'INDI', 'F', 'Anna', 'Berg', 5, '2000-01-01 00:00:00')");
    db.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname, CheckOutId, CreateDate) "
        "VALUES (41, 'INDI', 'M', 'Lars', 'Ek', 7, '2000-01-01 00:00:00')");
    AddNotice(40, 1, "OCCU");
    AddNotice(40, 2, "RESI");
    const int karl = AddPerson("M", "Karl");
    const wxString before = Snapshot();

    // The lent editor takes no drop and starts no drag.
    auto lent = Open(40);
    lent->SelectTab(1);
    EXPECT_EQ(lent->GetDropEffect(false, false), wxDragNone);
    EXPECT_EQ(lent->GetDropEffect(true, true), wxDragNone);
    // The editor of a lent person refuses without a message, unlike the drop of a lent person on
    // another editor further down.
    EXPECT_FALSE(lent->OnDrop(&ListDrag(karl), lent->ListPoint(form::kChildList, -1)));
    lent->SelectTab(0);
    lent->BeginListDrag(1, 0, [] { ADD_FAILURE() << "a drag out of a lent unit"; });
    // Called directly, past the drag, to show that the move itself refuses and does not rely on
    // the drag being stopped first.
    EXPECT_FALSE(lent->MoveNotice(0, -1));

    // A lent person dropped on another editor is refused.
    auto editor = Open(karl);
    editor->SelectTab(1);
    script->ExpectMessage(ui::Answer::Ok, U("Lars Ek är utlånad till en annan databas"));
    EXPECT_FALSE(editor->OnDrop(&ListDrag(41), editor->ListPoint(form::kChildList, -1)));
    EXPECT_EQ(editor->GetGroupCount(8), 0);
    // One snapshot taken before both halves covers the lent editor and the lent person alike.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RelationDropsTest, AFailedDropLeavesNothingWrittenAndShowsWhatIsStored) {
    const int karl = AddPerson("M", "Karl", "1840"), maria = AddPerson("F", "Maria", "1845");
    const int c1 = AddPerson("M", "Carl", "1870"), c2 = AddPerson("F", "Cecilia", "1872");
    const int x = AddPerson("M", "Xerxes", "1868"), lisa = AddPerson("F", "Lisa", "1874");
    AddRelation("MARR", karl, maria, 1, 1);
    AddRelation("CHIL", c1, karl, 1, 1);
    AddRelation("CHIL", x, karl, 1, 2);
    AddRelation("CHIL", c2, karl, 1, 3);
    // Maria has Carl in row 5 and Cecilia in row 2, against Karl's order of Carl before Cecilia.
    // Dropping a child on her therefore has to renumber, which is what sets off the trigger below.
    AddRelation("CHIL", c1, maria, 2, 5);
    AddRelation("CHIL", c2, maria, 2, 2);
    auto editor = Open(karl);
    editor->SelectTab(1);
    const wxString before = Snapshot();
    const Strings children = Names(*editor, form::kChildList);

    // The child onto the spouse: the new row is in when the spouse's rows are renumbered.
    db.Execute(
        "CREATE TRIGGER refuse BEFORE UPDATE OF RelationRowB ON Relations BEGIN "
        "SELECT RAISE(ABORT, 'refused'); END");
    script->ExpectMessage(ui::Answer::Ok, "refused");
    // Row 1 is Xerxes. He has no mother yet, so no adoption question comes before the error.
    EXPECT_FALSE(DragRow(*editor, 8, 1, editor->ListPoint(form::kSpouseList, 0)));
    EXPECT_EQ(Snapshot(), before);
    // A transaction left open would swallow the writes that follow, so its end is checked
    // separately from the contents.
    EXPECT_FALSE(db.InTransaction());

    // A reorder of the children.
    script->ExpectMessage(ui::Answer::Ok, "refused");
    // Cecilia dropped on the first row needs new RowB values, so the same trigger stops it. The
    // list must fall back to the stored order.
    EXPECT_FALSE(DragRow(*editor, 8, 2, editor->ListPoint(form::kChildList, 0)));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Names(*editor, form::kChildList), children);

    // A new child whose row cannot be inserted: no record without a row stays behind.
    db.Execute("DROP TRIGGER refuse");
    // Now the insert itself fails, at a point where the editor may already have made a record for
    // the new child.
    db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON Relations BEGIN SELECT RAISE(ABORT, 'refused'); END");
    script->ExpectMessage(ui::Answer::Ok, "refused");
    EXPECT_FALSE(editor->OnDrop(&ListDrag(lisa), editor->ListPoint(form::kChildList, -1)));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(editor->GetGroupCount(8), 3);
    EXPECT_EQ(Names(*editor, form::kChildList), children);
    // A new record that was never stored would show up here with an id that is not above 0.
    for (int i = editor->GetFirstGroupIndex(8); i < editor->GetEndGroupIndex(8); ++i)
        EXPECT_GT(editor->GetGroup(i)->GetAction()->GetRecordId(), 0);
    // The editor is back on the relatives page and does not show the record of the child that
    // failed.
    EXPECT_EQ(editor->GetCurrentGroupIndex(), 1);
    EXPECT_FALSE(db.InTransaction());
}

}  // namespace
