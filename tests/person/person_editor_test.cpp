// The person editor without its window: the index model of its record editors, loading a person into
// tabs and lists, the relation lists' marks and pictures, the field-group commands, the lock of a lent unit
// and a unit that is not there.
#include <gtest/gtest.h>
#include <wx/ffile.h>

#include "core/TypeTable.h"
#include "person/EditorControls.h"
#include "person/PersonFrame.h"
#include "person/ZUpdFields.h"
#include "tests/person/EditorFixture.h"
#include "tests/person/FakeEditorForm.h"

namespace {

using testing_support::FakeEditorForm;
using Strings = std::vector<wxString>;

class PersonEditorTest : public testing_support::EditorFixture {
protected:
    PersonEditorTest() {
        LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                      testing_support::BuildDataDir() + "/Types.txt");
    }
    ~PersonEditorTest() override {
        // The field-group choices are shared by every editor; each test starts from none shown.
        PersonEditor::s_bShowText = PersonEditor::s_bShowAddress = PersonEditor::s_bShowPicture =
            PersonEditor::s_bShowResearcherRef = PersonEditor::s_bShowReference = false;
    }

    std::unique_ptr<FakeEditorForm> Open(int unitId) {
        auto editor = std::make_unique<FakeEditorForm>(&db, unitId);
        EXPECT_TRUE(editor->Open());
        return editor;
    }

    static std::vector<int> Kinds(const FakeEditorForm& editor) {
        std::vector<int> kinds;
        for (int i = 0; i < editor.GetGroupCount(0); ++i)
            kinds.push_back(editor.GetGroup(i)->GetKind());
        return kinds;
    }
};

TEST_F(PersonEditorTest, IndexModelOfNoticesSpousesParentsAndChildren) {
    const int anna = AddPerson("F", "Anna", "1850", "1910");
    for (int row = 1; row <= 3; ++row)
        AddNotice(anna, row, "OCCU");
    for (const char* husband : {"Karl", "Johan"})
        AddRelation("MARR", AddPerson("M", husband), anna, 1, 1);
    AddRelation("CHIL", anna, AddPerson("M", "Far"), 1, 1);
    for (const char* child : {"Eva", "Lars"})
        AddRelation("CHIL", AddPerson("F", child), anna, 1, 1);
    auto editor = Open(anna);

    EXPECT_EQ(Kinds(*editor), (std::vector<int>{1, 2, 3, 5, 5, 5, 9, 9, 7, 8, 8}));
    const struct {
        int kind, first, end;
    } ranges[] = {{1, 0, 1}, {2, 1, 2}, {3, 2, 3}, {4, 3, 6}, {6, 3, 6}, {9, 6, 8}, {7, 8, 9}, {8, 9, 11}};
    for (const auto& r : ranges) {
        EXPECT_EQ(editor->GetFirstGroupIndex(r.kind), r.first) << r.kind;
        EXPECT_EQ(editor->GetEndGroupIndex(r.kind), r.end) << r.kind;
    }
    const struct {
        int kind, index, checked;
    } checks[] = {{1, 0, 0},  {1, 1, -1}, {2, 1, 1},  {2, 2, -1}, {5, 2, -1},  {5, 40, 40},
                  {9, 5, -1}, {9, 8, 8},  {9, 9, -1}, {7, 8, 8},  {8, 11, 11}, {3, 7, 0}};
    for (const auto& c : checks)
        EXPECT_EQ(editor->CheckGroupIndex(c.kind, c.index), c.checked) << c.kind << " " << c.index;

    EXPECT_EQ(editor->RemoveGroup(7, 2), nullptr);
    // The end of the spouses is where a new spouse goes, but the record there is a parent.
    EXPECT_EQ(editor->RemoveGroup(9, 8), nullptr);
    EXPECT_EQ(editor->GetGroupCount(0), 11);

    EXPECT_EQ(editor->InsertGroup(5, 99, std::make_unique<ZUpdNotice>(editor.get(), 5)), 6);
    EXPECT_EQ(editor->GetGroupCount(5), 4);
    EXPECT_EQ(editor->GetFirstGroupIndex(9), 7);
    std::unique_ptr<ZUpdNotice> parent = editor->RemoveGroup(7, 9);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetKind(), 7);
    EXPECT_EQ(editor->GetGroupCount(7), 0);
    EXPECT_EQ(editor->GetFirstGroupIndex(8), 9);
}

TEST_F(PersonEditorTest, PersonWithoutNoticesOrRelations) {
    auto editor = Open(AddPerson("F", "Anna"));
    EXPECT_EQ(editor->tabs,
              (Strings{wxString::FromUTF8("Förteckning"), wxString::FromUTF8("Släktingar"), "Person"}));
    for (int list : {form::kNoticeList, form::kChildList, form::kSpouseList, form::kParentList})
        EXPECT_EQ(editor->RowCount(list), 0u) << list;
    EXPECT_EQ(editor->title, "Anna Berg ( - )");
    EXPECT_EQ(editor->GetCurrentGroupIndex(), 2);
    EXPECT_EQ(editor->tabSelection, 2);
    EXPECT_TRUE(editor->controls.At(form::kGivenNames).shown);
    EXPECT_EQ(editor->controls.At(form::kGivenNames).text, "Anna");
    EXPECT_FALSE(editor->controls.At(form::kNoticeList).shown);
    // The drop-down lists are filled before any record shows.
    EXPECT_EQ(editor->controls.At(form::kSex).entries,
              (Strings{"Man", "Kvinna", wxString::FromUTF8("Okänt")}));
    EXPECT_EQ(editor->controls.At(form::kBeginQualifier).entries.size(), 9u);
    EXPECT_EQ(editor->controls.At(form::kDateQualifier).entries[8], "mellan");
    EXPECT_GT(editor->GetScrollHeight(), 0);
    editor->SelectTab(0);
    EXPECT_EQ(editor->GetScrollHeight(), 0);  // the notice list fills the window and scrolls itself
}

TEST_F(PersonEditorTest, NoticeKindsAndTabTexts) {
    const int anna = AddPerson("F", "Anna", "1850", "1910");
    const struct {
        const char* tag;
        int kind;
        const char* tab;  // null: not checked
    } cases[] = {
        {"NOTE2", 6, nullptr}, {"html", 6, nullptr}, {"NAMEX", 5, "NAMEX"}, {"BIRT", 5, "Född"},
        {"NAME", 4, "Namn"},   {"ZZZZ", 5, "ZZZZ"},  // a tag without a text shows itself
    };
    int row = 0;
    for (const auto& c : cases)
        AddNotice(anna, ++row, c.tag, {{"Place", db::Value("Ås")}});
    // Equal rows keep the order in which the notices were made.
    AddNotice(anna, row, "RESI");
    auto editor = Open(anna);

    ASSERT_EQ(editor->GetGroupCount(5), 7);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ZUpdNotice* notice = editor->GetGroup(3 + static_cast<int>(i));
        EXPECT_EQ(notice->GetKind(), cases[i].kind) << cases[i].tag;
        if (cases[i].tab) {
            EXPECT_EQ(editor->tabs[3 + i], wxString::FromUTF8(cases[i].tab)) << cases[i].tag;
        }
        EXPECT_EQ(editor->Column(form::kNoticeList, 0)[i], editor->tabs[3 + i]);
    }
    EXPECT_EQ(editor->GetGroup(9)->GetTag(), "RESI");
    EXPECT_EQ(editor->Column(form::kNoticeList, 3)[3], wxString::FromUTF8("Ås"));
    EXPECT_EQ(editor->title, "Anna Berg (1850 - 1910)");

    // A double click on a row of the notice list shows its notice.
    editor->OnNoticeListDblClk(3);
    EXPECT_EQ(editor->GetCurrentGroupIndex(), 6);
    EXPECT_EQ(editor->tabSelection, 6);
    EXPECT_TRUE(editor->controls.At(form::kPlace).shown);
}

TEST_F(PersonEditorTest, WivesSideOfMarriagesInItsOrder) {
    for (const char* sex : {"F", "U"}) {
        const int person = AddPerson(sex, "Anna");
        // The husband's side numbers them the other way round.
        AddRelation("MARR", AddPerson("M", "Karl"), person, 1, 2);
        AddRelation("MARR", AddPerson("M", "Johan"), person, 2, 1);
        auto editor = Open(person);
        EXPECT_EQ(editor->Column(form::kSpouseList, 1), (Strings{"Johan Berg", "Karl Berg"})) << sex;
        EXPECT_EQ(editor->Column(form::kSpouseList, 0), (Strings{"1", "2"})) << sex;
        EXPECT_EQ(editor->tabs.size(), 5u) << sex;
    }
    const int karl = AddPerson("M", "Karl");
    AddRelation("MARR", karl, AddPerson("F", "Eva"), 2, 1);
    AddRelation("MARR", karl, AddPerson("F", "Stina"), 1, 1);
    EXPECT_EQ(Open(karl)->Column(form::kSpouseList, 1), (Strings{"Stina Berg", "Eva Berg"}));
}

TEST_F(PersonEditorTest, RelationListsMarksAndPictures) {
    const int karl = AddPerson("M", "Karl");
    const int first = AddPerson("F", "Eva"), second = AddPerson("F", "Stina");
    AddRelation("MARR", karl, first, 1, 1);
    AddRelation("MARR", karl, second, 2, 1);
    // Own child of the second wife only.
    const int lars = AddPerson("M", "Lars");
    AddRelation("CHIL", lars, karl, 1, 1);
    AddRelation("CHIL", lars, second, 2, 1);
    // Adopted by the first wife.
    const int unknown = AddPerson("U", "Kim");
    AddRelation("CHIL", unknown, karl, 1, 2);
    AddRelation("CHIL", unknown, first, 2, 1, "adoption");
    // Karl's own father and adoptive mother.
    AddRelation("CHIL", karl, AddPerson("M", "Per"), 1, 1);
    AddRelation("CHIL", karl, AddPerson("F", "Maja"), 2, 1, "adoption");
    auto editor = Open(karl);

    EXPECT_EQ(editor->Column(form::kChildList, 1), (Strings{"Lars Berg", "Kim Berg"}));
    EXPECT_EQ(editor->Column(form::kChildList, 0), (Strings{"2", ""}));
    EXPECT_EQ(editor->Images(form::kChildList), (std::vector<int>{0, 6}));
    EXPECT_EQ(editor->Column(form::kParentList, 0), (Strings{"", "a"}));
    EXPECT_EQ(editor->Images(form::kParentList), (std::vector<int>{0, 3}));
    EXPECT_EQ(editor->Images(form::kSpouseList), (std::vector<int>{3, 3}));
    EXPECT_TRUE(editor->IsOwnChild(lars, second));
    EXPECT_FALSE(editor->IsOwnChild(unknown, first));

    // A click on a parent shows that relation; a click on a spouse also selects its tab.
    editor->SelectTab(1);
    editor->OnRelationListClick(form::kParentList, 1);
    EXPECT_EQ(editor->GetCurrentGroupIndex(), editor->GetFirstGroupIndex(7) + 1);
    EXPECT_EQ(editor->controls.At(form::kRelative).text, "Maja Berg");
    EXPECT_TRUE(editor->controls.At(form::kAdopted).checked);
    EXPECT_EQ(editor->tabSelection, 1);
    editor->OnRelationListClick(form::kSpouseList, 1);
    EXPECT_EQ(editor->GetCurrentGroupIndex(), 4);
    EXPECT_EQ(editor->tabSelection, 4);
    EXPECT_EQ(editor->controls.At(form::kRelative).text, "Stina Berg");
}

// Arvid married Bella in 1960 and again in 1970, Cilla in 1965 between: a child stands under the marriage of
// its own parents that its birth falls in, in his list and in Bella's; without a birth date, or born before
// every marriage, under the first. Karl married Lena in 1970 and again in 1990, his own order putting the
// later marriage first (a file's FAMS lines in that order), and a file gave him a croft as a wife: the
// couple's order, not his, says which marriage is the first, in his list as in hers, and the croft a child is
// a member of is no parent of it.
TEST_F(PersonEditorTest, AChildOfACoupleMarriedTwiceIsMarkedWithTheMarriageOfItsBirth) {
    const int arvid = AddPerson("M", "Arvid"), bella = AddPerson("F", "Bella"),
              cilla = AddPerson("F", "Cilla");
    const int karl = AddPerson("M", "Karl"), lena = AddPerson("F", "Lena");
    const int croft = AddUnit("TORP", "", "Torpet", "");
    const struct {
        int husband, wife, husbandRow, wifeRow;
        const char* begun;
    } marriages[] = {{arvid, bella, 1, 1, "1960"},     {arvid, cilla, 2, 1, "1965"},
                     {arvid, bella, 3, 2, "19700601"}, {karl, croft, 1, 1, ""},
                     {karl, lena, 3, 1, "1970"},       {karl, lena, 2, 2, "1990"}};
    for (const auto& m : marriages) {
        const int id = AddRelation("MARR", m.husband, m.wife, m.husbandRow, m.wifeRow);
        db.Execute("UPDATE Relations SET BeginFromDate = ? WHERE RelationId = ?", {m.begun, id});
    }
    const struct {
        const char* name;
        const char* born;
        int father, mother;
        const char *fathersMark, *mothersMark;
        bool inCroft = false;
    } children[] = {
        {"Dan", "1972", arvid, bella, "3", "2"},      {"Eva", "1962", arvid, bella, "1", "1"},
        {"Fia", "", arvid, bella, "1", "1"},          {"Gun", "1950", arvid, bella, "1", "1"},
        {"Hans", "19700601", arvid, bella, "3", "2"}, {"Ida", "197005", arvid, bella, "1", "1"},
        {"Jon", "1972", arvid, cilla, "2", "1"},      {"Rut", "", karl, lena, "3", "1"},
        {"Sara", "1960", karl, lena, "3", "1"},       {"Tove", "1980", karl, lena, "3", "1"},
        {"Ulla", "1995", karl, lena, "2", "2"},       {"Vera", "", karl, lena, "3", "1", true},
    };
    int row = 0;
    for (const auto& c : children) {
        const int child = AddPerson("M", c.name, c.born);
        ++row;
        AddRelation("CHIL", child, c.father, 1, row);
        AddRelation("CHIL", child, c.mother, 2, row);
        if (c.inCroft)
            AddRelation("CHIL", child, croft, 3, row);
    }
    const auto marks = [&](int parent) {
        Strings expected;
        for (const auto& c : children)
            if (c.father == parent)
                expected.push_back(c.fathersMark);
            else if (c.mother == parent)
                expected.push_back(c.mothersMark);
        return expected;
    };
    for (const int parent : {arvid, bella, cilla, karl, lena}) {
        auto editor = Open(parent);
        EXPECT_EQ(editor->Column(form::kChildList, 0), marks(parent)) << parent;
    }
}

TEST_F(PersonEditorTest, FieldGroupChoiceIsSharedButEachEditorKeepsItsOwn) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 1, "RESI");
    auto a = Open(anna);
    // The person record offers the reference groups only; a notice also text, address and picture.
    EXPECT_FALSE(a->IsGroupCommandEnabled(form::kGroupPicture));
    EXPECT_TRUE(a->IsGroupCommandEnabled(form::kGroupReference));
    a->SelectTab(3);
    EXPECT_TRUE(a->IsGroupCommandEnabled(form::kGroupPicture));
    EXPECT_FALSE(a->controls.At(form::kPictureTitle).shown);

    a->ToggleGroup(form::kGroupPicture);
    EXPECT_TRUE(a->m_bShowPicture);
    EXPECT_TRUE(a->controls.At(form::kPictureTitle).shown);
    EXPECT_TRUE(PersonEditor::IsGroupCommandChecked(form::kGroupPicture));

    auto b = Open(anna);
    EXPECT_TRUE(b->m_bShowPicture);
    b->ToggleGroup(form::kGroupPicture);
    EXPECT_FALSE(b->m_bShowPicture);
    EXPECT_FALSE(PersonEditor::IsGroupCommandChecked(form::kGroupPicture));
    EXPECT_TRUE(a->m_bShowPicture);  // until it is toggled there
    a->ToggleGroup(form::kGroupPicture);
    EXPECT_TRUE(a->m_bShowPicture);  // the shared choice was off, so toggling turns it on again
    EXPECT_TRUE(PersonEditor::IsGroupCommandChecked(form::kGroupPicture));
}

TEST_F(PersonEditorTest, OnlyALentUnitIsLocked) {
    app.SetLogging(1);
    db.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname, CheckOutId) "
        "VALUES (12, 'INDI', 'F', 'Anna', 'Berg', 5)");
    const int other = AddPerson("M", "Karl");
    for (int unit : {12, other}) {
        const bool locked = unit == 12;
        FakeEditorForm editor(&db, unit);
        ASSERT_TRUE(editor.Open());
        EXPECT_EQ(editor.IsLocked(), locked) << unit;
        EXPECT_EQ(editor.m_nReadOnly, locked ? -1 : 0);
        for (int id : {form::kGivenNames, form::kQuickBirthDate, form::kText})
            EXPECT_EQ(editor.controls.At(id).editable, !locked) << id;
        for (int id : {form::kUpdate, form::kAddOrChange, form::kRemove, form::kSex, form::kPrivacy,
                       form::kDateQualifier, form::kGroupPicker, form::kSourcePicker, form::kInsert,
                       form::kPicturePicker})
            EXPECT_EQ(editor.controls.At(id).enabled, !locked) << id;
        // The parish window waits for the parish part, lent person or not.
        EXPECT_FALSE(editor.controls.At(form::kPlacePicker).enabled);
        EXPECT_TRUE(editor.controls.At(form::kClose).enabled);
        // A change asks for the revert button, which a locked form keeps disabled.
        editor.SetModified(true);
        EXPECT_EQ(editor.controls.At(form::kRevert).enabled, !locked);
    }
    app.SetLogging(0);
    wxString log;
    ASSERT_TRUE(wxFFile(app.GetAppDataFolder() + "/Pelloran.log").ReadAll(&log));
    EXPECT_TRUE(log.Contains("R/O: Unit 12 CheckOutId = 5"));
    EXPECT_FALSE(log.Contains(wxString::Format("R/O: Unit %d", other)));
}

TEST_F(PersonEditorTest, UnitWithoutItsRowOpensNothing) {
    script->ExpectMessage(ui::Answer::Ok, "finns inte");
    EXPECT_FALSE(PersonEditor::CheckUnitRow(&db, 999));
    EXPECT_TRUE(PersonEditor::CheckUnitRow(&db, AddPerson("F", "Anna")));

    const int orphan = 500;
    AddNotice(orphan, 1, "BIRT");
    script->ExpectMessage(ui::Answer::Ok, "500");
    FakeEditorForm editor(&db, orphan);
    EXPECT_FALSE(editor.Open());
    // Neither the notice nor a person tab: only the two pages stand.
    EXPECT_EQ(editor.GetGroupCount(0), 2);
    EXPECT_EQ(editor.tabs.size(), 2u);
    EXPECT_TRUE(editor.title.empty());
}

TEST(PersonFrame, StoredSizeIsUsedOnlyInsideTheScreen) {
    const wxSize screen(1280, 1024);
    const struct {
        wxSize stored;
        bool used;
    } cases[] = {{{50, 400}, false},   {{51, 400}, true},    {{400, 50}, false},
                 {{400, 51}, true},    {{1280, 400}, false}, {{1279, 400}, true},
                 {{400, 1024}, false}, {{400, 1023}, true},  {{0, 0}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CPersonFrame::IsStoredSizeUsable(c.stored, screen), c.used)
            << c.stored.x << "x" << c.stored.y;
}

}  // namespace
