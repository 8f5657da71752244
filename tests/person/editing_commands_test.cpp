// The person editor's editing commands without its window: committing and renumbering, a lent unit that
// writes nothing, new and retyped notices, removing records, the person's first and last events and their
// way to other editors, the sex of a married person, typed dates, the group and source choosers, the notice
// printed before the person, the quick entry, and a renumbering that fails.
#include <gtest/gtest.h>

#include "core/DateText.h"
#include "core/TypeTable.h"
#include "database/GroupMgr.h"
#include "database/ListDoc.h"
#include "database/SourceMgr.h"
#include "person/EditorControls.h"
#include "person/PersonNewNotices.h"
#include "person/ZUpdAction.h"
#include "person/ZUpdFields.h"
#include "tests/person/EditorFixture.h"
#include "tests/person/FakeEditorForm.h"

namespace {

using testing_support::FakeEditorForm;
using Strings = std::vector<wxString>;

wxString U(const char* text) {
    return wxString::FromUTF8(text);
}

class EditingCommandsTest : public testing_support::EditorFixture {
protected:
    EditingCommandsTest() {
        LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                      testing_support::BuildDataDir() + "/Types.txt");
    }
    ~EditingCommandsTest() override {
        PersonEditor::s_bShowText = PersonEditor::s_bShowAddress = PersonEditor::s_bShowPicture =
            PersonEditor::s_bShowResearcherRef = PersonEditor::s_bShowReference = false;
    }

    std::unique_ptr<FakeEditorForm> Open(int unitId, int dateFormat = 0) {
        auto editor = std::make_unique<FakeEditorForm>(&db, unitId);
        editor->tagDefinitions = app.m_tagDefinitions;
        editor->dateFormat = dateFormat;
        EXPECT_TRUE(editor->Open());
        return editor;
    }
    // What a person typing into a control of the form does.
    static void Type(FakeEditorForm& editor, int id, const wxString& text) {
        editor.controls.SetText(id, text);
        editor.OnFieldEdited(id);
    }
    // The person chooses another tab.
    static void ClickTab(FakeEditorForm& editor, int index) {
        editor.tabSelection = index;
        editor.OnTabChange();
    }
    // "TAG:row" of a unit's notices in the order of their ids.
    Strings Rows(int unitId) {
        Strings rows;
        for (db::Recordset rs =
                 db.Query("SELECT Tag, NoticeRow FROM Notices WHERE UnitId = ? ORDER BY NoticeId", {unitId});
             !rs.IsEOF(); rs.MoveNext())
            rows.push_back(rs[0].AsString() + ":" + rs[1].AsString());
        return rows;
    }
    // The notice-type dialog answered by choosing a type by its text and pressing a button.
    static std::function<int(CPersonNewNotices&)> ChooseType(const char* text,
                                                             int (CPersonNewNotices::*button)()) {
        return [text, button](CPersonNewNotices& chooser) {
            chooser.Load();
            const Strings texts = chooser.m_rows.Texts();
            const auto it = std::find(texts.begin(), texts.end(), U(text));
            chooser.Select(it == texts.end() ? -1 : static_cast<int>(it - texts.begin()));
            const int code = (chooser.*button)();
            return code == CPersonNewNotices::kStayOpen ? wxID_CANCEL : code;
        };
    }
    // Everything of the units, notices and relations, to see that nothing was written.
    wxString Snapshot() {
        wxString all;
        for (const char* sql :
             {"SELECT group_concat(UnitId || Sex || ifnull(Givenname, '') || ifnull(FirstDate, '') || "
              "ifnull(GroupId, '') || CreateDate, '|') FROM Units",
              "SELECT group_concat(NoticeId || Tag || ifnull(NoticeRow, '') || ifnull(Description, '') || "
              "ifnull(CreateDate, ''), '|') FROM Notices",
              "SELECT group_concat(RelationId || RelationRowA || RelationRowB, '|') FROM Relations",
              "SELECT ifnull(WorkFamilyDate, 'null') FROM VemoVariables"})
            all += Column(sql, {}) + "\n";
        return all;
    }
};

TEST_F(EditingCommandsTest, UpdateWritesTheRecordAndOrdersTheNotices) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 1, "OCCU", {{"Description", db::Value("Smed")}});
    AddNotice(anna, 2, "BIRT");
    AddNotice(anna, 3, "NAME");
    auto editor = Open(anna);
    editor->noticeOrder.Add("NAME");
    editor->noticeOrder.Add("BIRT");

    editor->SelectTab(3);
    Type(*editor, form::kDescription, "Bonde");
    EXPECT_TRUE(editor->GetGroup(3)->IsModified());
    editor->OnUpdateButton();
    EXPECT_EQ(Rows(anna), (Strings{"OCCU:3", "BIRT:2", "NAME:1"}));
    EXPECT_EQ(Column("SELECT Description FROM Notices WHERE Tag = 'OCCU'", {}), "Bonde");
    EXPECT_FALSE(editor->GetGroup(3)->IsModified());
    // Nothing left to revert, and the record shows when it was written.
    EXPECT_FALSE(editor->controls.At(form::kRevert).enabled);
    // In the date format setting, to the second.
    EXPECT_EQ(editor->controls.At(form::kCreateDate).text,
              FormatDateTimeText(Column("SELECT CreateDate FROM Notices WHERE Tag = 'OCCU'", {}), 0));
    EXPECT_NE(editor->controls.At(form::kCreateDate).text, "01.01.2000 00:00:00");
    // The view keeps its order, and the list row shows what was written.
    EXPECT_EQ(editor->tabs[3], "Yrke");
    EXPECT_EQ(editor->Column(form::kNoticeList, 1)[0], "Bonde");

    // Nothing changed: nothing written, no renumbering.
    db.Execute("UPDATE Notices SET NoticeRow = 9 WHERE Tag = 'NAME'");
    editor->OnUpdateButton();
    EXPECT_EQ(Rows(anna), (Strings{"OCCU:3", "BIRT:2", "NAME:9"}));

    // A tab change writes the record and its list row, and renumbers nothing.
    Type(*editor, form::kDescription, U("Dräng"));
    ClickTab(*editor, 4);
    EXPECT_EQ(Column("SELECT Description FROM Notices WHERE Tag = 'OCCU'", {}), U("Dräng"));
    EXPECT_EQ(editor->Column(form::kNoticeList, 1)[0], U("Dräng"));
    EXPECT_EQ(Rows(anna), (Strings{"OCCU:3", "BIRT:2", "NAME:9"}));
    EXPECT_EQ(editor->GetCurrentGroupIndex(), 4);
}

TEST_F(EditingCommandsTest, LentUnitWritesNothing) {
    db.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname, FirstDate, CheckOutId, CreateDate) "
        "VALUES (12, 'INDI', 'F', 'Anna', 'Berg', '1700', 5, '2000-01-01 00:00:00')");
    AddNotice(12, 1, "OCCU", {{"Description", db::Value("Smed")}});
    AddNotice(12, 2, "BIRT", {{"FromDate", db::Value("18500101")}});
    AddRelation("MARR", AddPerson("M", "Karl"), 12, 1, 1);
    const wxString before = Snapshot();
    auto editor = Open(12);
    editor->noticeOrder.Add("BIRT");
    int dialogs = 0;
    editor->noticeTypeDialog = [&dialogs](CPersonNewNotices&) { return ++dialogs, wxID_CANCEL; };
    editor->groupDialog = [&dialogs](CGroupMgr&) { return ++dialogs, wxID_CANCEL; };
    editor->sourceDialog = [&dialogs](CSourceMgr&) { return ++dialogs, wxID_CANCEL; };
    editor->deleteWithoutAsking = true;

    // Typing does not reach the record.
    Type(*editor, form::kGivenNames, "Annika");
    EXPECT_FALSE(editor->GetGroup(2)->IsModified());
    editor->PickGroup();
    editor->OnSexChange(0);
    EXPECT_EQ(editor->person.Sex, "F");
    editor->OnCheckBox(form::kPrivacy, true);

    // A record changed all the same is neither committed nor written on a tab change.
    editor->SelectTab(3);
    editor->GetGroup(3)->SetFieldText(form::kDescription, "Bonde");
    editor->OnUpdateButton();
    editor->OnAddChangeButton();
    editor->PickSource();
    EXPECT_FALSE(editor->IsPrintBeforePersonEnabled());
    editor->OnPrintBeforePerson();
    EXPECT_FALSE(editor->RenumberRows(5));
    EXPECT_EQ(editor->AddNoticeGroup("DEAT", 9), nullptr);
    editor->UpdatePersonSummary();
    ClickTab(*editor, 4);
    editor->OnRemoveButton();
    editor->SelectTab(5);
    editor->OnRemoveButton();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(editor->GetGroupCount(0), 6);
}

TEST_F(EditingCommandsTest, NewNoticesBeforeAndAfterTheFirst) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 0, "OCCU");  // printed before the person
    AddNotice(anna, 5, "BIRT");
    AddNotice(anna, 9, "RESI");
    AddRelation("MARR", AddPerson("M", "Karl"), anna, 1, 1);
    auto editor = Open(anna);
    editor->SelectTab(3);

    editor->noticeTypeDialog = [](CPersonNewNotices& chooser) {
        EXPECT_EQ(chooser.m_nRow, 3);
        EXPECT_EQ(chooser.m_strNoticeTag, "OCCU");
        EXPECT_EQ(chooser.m_strUnitTag, "INDI");
        return wxID_CANCEL;
    };
    editor->OnAddChangeButton();
    EXPECT_EQ(editor->GetGroupCount(5), 3);

    editor->noticeTypeDialog = ChooseType("Utbildning", &CPersonNewNotices::OnInsertAfter);
    editor->OnAddChangeButton();
    EXPECT_EQ(editor->GetGroup(4)->GetTag(), "EDUC");
    EXPECT_EQ(editor->tabSelection, 4);
    EXPECT_EQ(editor->GetCurrentGroupIndex(), 4);
    EXPECT_EQ(editor->tabs[4], "Utbildning");
    EXPECT_EQ(editor->tabs[7], "Gift");
    EXPECT_EQ(editor->Column(form::kNoticeList, 0)[1], "Utbildning");
    EXPECT_EQ(Rows(anna), (Strings{"OCCU:0", "BIRT:5", "RESI:6", "EDUC:4"}));

    editor->SelectTab(3);
    editor->noticeTypeDialog = ChooseType("Anteckning", &CPersonNewNotices::OnInsertBefore);
    editor->OnAddChangeButton();
    EXPECT_EQ(editor->GetGroup(3)->GetKind(), 6);
    EXPECT_EQ(editor->GetGroup(4)->GetTag(), "OCCU");
    EXPECT_EQ(Rows(anna), (Strings{"OCCU:0", "BIRT:6", "RESI:7", "EDUC:5", "NOTE:3"}));
    // Every row is its index, but the notice printed before the person keeps 0.
    for (int i = 3; i < editor->GetEndGroupIndex(5); ++i) {
        const ZUpdAction* action = editor->GetGroup(i)->GetAction();
        const int stored = VariantToInt(
            db.QueryValue("SELECT NoticeRow FROM Notices WHERE NoticeId = ?", {action->GetRecordId()}));
        EXPECT_EQ(stored, action->GetTag() == "OCCU" ? 0 : i) << i;
        EXPECT_EQ(action->GetRow(), stored) << i;
    }
    EXPECT_EQ(editor->tabs.size(), 9u);
    EXPECT_EQ(editor->RowCount(form::kNoticeList), 5u);
}

TEST_F(EditingCommandsTest, TypeChangesOnlyOrdinaryNotices) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 1, "NAME", {{"Givenname", db::Value("Anna")}});
    AddNotice(anna, 2, "NOTE", {{"NoteText", db::Value("Text")}});
    AddNotice(anna, 3, "OCCU");
    app.m_tagDefinitions.Add(U("Notices\tO'TAG\tINDI\t\tO'tagg\tO'tagg\tO'tagg"));
    auto editor = Open(anna);
    editor->noticeTypeDialog = [](CPersonNewNotices& chooser) {
        chooser.m_strChosenTag = "BIRT";
        return static_cast<int>(CPersonNewNotices::kChangeType);
    };
    for (int index : {3, 4}) {
        editor->SelectTab(index);
        editor->OnAddChangeButton();
    }
    EXPECT_EQ(Rows(anna), (Strings{"NAME:1", "NOTE:2", "OCCU:3"}));

    editor->SelectTab(5);
    editor->noticeTypeDialog = ChooseType("O'tagg", &CPersonNewNotices::OnChangeType);
    editor->OnAddChangeButton();
    EXPECT_EQ(Rows(anna), (Strings{"NAME:1", "NOTE:2", "O'TAG:3"}));
    EXPECT_EQ(editor->tabs[5], "O'tagg");
    EXPECT_EQ(editor->Column(form::kNoticeList, 0)[2], "O'tagg");
    EXPECT_EQ(editor->GetGroup(5)->GetKind(), 5);
    // The retyped record is written under its new tag.
    Type(*editor, form::kPlace, "Ås");
    editor->OnUpdateButton();
    EXPECT_EQ(Column("SELECT Place FROM Notices WHERE Tag = ?", {"O'TAG"}), U("Ås"));
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(EditingCommandsTest, RemovingNoticesAndRelations) {
    const int anna = AddPerson("F", "Anna"), karl = AddPerson("M", "Karl"), lars = AddPerson("M", "Lars");
    AddNotice(anna, 1, "OCCU");
    AddRelation("MARR", karl, anna, 1, 1);
    AddRelation("CHIL", lars, anna, 1, 1);
    AddRelation("CHIL", lars, karl, 1, 1);
    AddRelation("CHIL", anna, AddPerson("M", "Per"), 1, 1);
    db.Execute("UPDATE VemoVariables SET WorkFamilyDate = '2020-01-01 00:00:00'");
    auto editor = Open(anna);
    EXPECT_EQ(editor->Column(form::kChildList, 0), Strings{"1"});

    editor->OnRemoveButton();  // the person record is never removed
    editor->SelectTab(3);
    script->ExpectMessage(ui::Answer::No, U("ta bort notisen"));
    editor->OnRemoveButton();
    EXPECT_EQ(Rows(anna), Strings{"OCCU:1"});
    EXPECT_TRUE(script->Messages().back().noByDefault);  // Enter keeps the notice
    script->ExpectMessage(ui::Answer::Yes, U("ta bort notisen"));
    editor->OnRemoveButton();
    EXPECT_TRUE(Rows(anna).empty());
    EXPECT_EQ(editor->tabSelection, 2);
    EXPECT_EQ(editor->RowCount(form::kNoticeList), 0u);
    EXPECT_EQ(editor->tabs, (Strings{U("Förteckning"), U("Släktingar"), "Person", "Gift"}));
    EXPECT_EQ(Column("SELECT ifnull(WorkFamilyDate, 'null') FROM VemoVariables", {}), "2020-01-01 00:00:00");

    // The only spouse: the relatives' page comes forward and the children lose their spouse number.
    editor->SelectTab(3);
    script->ExpectMessage(ui::Answer::Yes, U("släktskapsförhållandet"));
    editor->OnRemoveButton();
    EXPECT_TRUE(script->Messages().back().noByDefault);
    EXPECT_EQ(Column("SELECT count(*) FROM Relations WHERE Tag = 'MARR'", {}), "0");
    EXPECT_EQ(Column("SELECT ifnull(WorkFamilyDate, 'null') FROM VemoVariables", {}), "null");
    EXPECT_EQ(editor->tabSelection, 1);
    EXPECT_EQ(editor->RowCount(form::kSpouseList), 0u);
    EXPECT_EQ(editor->Column(form::kChildList, 0), Strings{""});
    EXPECT_EQ(editor->tabs.size(), 3u);

    // A parent, without asking.
    db.Execute("UPDATE VemoVariables SET WorkFamilyDate = '2020-01-01 00:00:00'");
    editor->deleteWithoutAsking = true;
    editor->OnRelationListClick(form::kParentList, 0);
    editor->OnRemoveButton();
    EXPECT_EQ(editor->RowCount(form::kParentList), 0u);
    EXPECT_EQ(editor->GetGroupCount(7), 0);
    EXPECT_EQ(Column("SELECT ifnull(WorkFamilyDate, 'null') FROM VemoVariables", {}), "null");

    // A child deleted elsewhere: the editor says so and keeps it.
    db.Execute("DELETE FROM Relations WHERE UnitIdA = ?", {lars});
    db.Execute("UPDATE VemoVariables SET WorkFamilyDate = '2020-01-01 00:00:00'");
    editor->OnRelationListClick(form::kChildList, 0);
    script->ExpectMessage(ui::Answer::Ok, "Notisen hittades inte");
    editor->OnRemoveButton();
    EXPECT_EQ(editor->GetGroupCount(8), 1);
    EXPECT_EQ(editor->RowCount(form::kChildList), 1u);
    EXPECT_EQ(Column("SELECT ifnull(WorkFamilyDate, 'null') FROM VemoVariables", {}), "2020-01-01 00:00:00");

    // So is a notice.
    const int per = AddPerson("M", "Per");
    AddNotice(per, 1, "OCCU");
    auto other = Open(per);
    other->SelectTab(3);
    db.Execute("DELETE FROM Notices WHERE UnitId = ?", {per});
    script->ExpectMessage(ui::Answer::Yes, U("ta bort notisen"));
    script->ExpectMessage(ui::Answer::Ok, "Notisen hittades inte");
    other->OnRemoveButton();
    EXPECT_EQ(other->GetGroupCount(5), 1);
    EXPECT_EQ(other->tabs.size(), 4u);
    EXPECT_EQ(other->GetCurrentGroupIndex(), 3);
}

TEST_F(EditingCommandsTest, FirstAndLastEventsFromTheNotices) {
    const struct {
        std::vector<std::pair<const char*, const char*>> notices;  // tag and from-date, in row order
        const char *firstTag, *firstDate, *lastTag, *lastDate;
    } cases[] = {
        {{{"CHR", "18500320"}, {"BIRT", "18500312"}}, "BIRT", "18500312", "", ""},
        {{{"BIRT", "18500312"}, {"CHR", "18500320"}}, "BIRT", "18500312", "", ""},
        {{{"CHR", "18600101"}, {"CHR", "18600105"}}, "CHR", "18600101", "", ""},
        {{{"BIRT", "1850"}, {"BIRT", "1851"}}, "BIRT", "1851", "", ""},
        {{{"BURI", "19100105"}, {"DEAT", "19100101"}, {"BURI", "19100110"}}, "", "", "DEAT", "19100101"},
        {{{"burI", "1910"}}, "", "", "BURI", "1910"},
    };
    for (const auto& c : cases) {
        const int unit = AddPerson("F", "Anna", "1700", "1800");
        int row = 0;
        for (const auto& [tag, date] : c.notices)
            AddNotice(unit, ++row, tag, {{"FromDate", db::Value(date)}});
        auto editor = Open(unit);
        editor->UpdatePersonSummary();
        db::Recordset rs = db.Query(
            "SELECT ifnull(FirstTag, ''), ifnull(FirstDate, ''), ifnull(LastTag, ''), ifnull(LastDate, '') "
            "FROM "
            "Units WHERE UnitId = ?",
            {unit});
        EXPECT_EQ(rs[0].AsString(), c.firstTag) << c.notices[0].first;
        EXPECT_EQ(rs[1].AsString(), c.firstDate) << c.notices[0].first;
        EXPECT_EQ(rs[2].AsString(), c.lastTag) << c.notices[0].first;
        EXPECT_EQ(rs[3].AsString(), c.lastDate) << c.notices[0].first;
        EXPECT_EQ(editor->person.FirstDate, c.firstDate);
        EXPECT_EQ(editor->refreshedUnits, std::vector<int>{unit});
    }
}

TEST_F(EditingCommandsTest, LeavingARecordReachesTheListAndOtherEditors) {
    const int anna = AddPerson("F", "Anna"), karl = AddPerson("M", "Karl");
    AddNotice(anna, 1, "BIRT", {{"FromDate", db::Value("18500312")}});
    AddRelation("MARR", karl, anna, 1, 1);
    auto husband = Open(karl);
    auto editor = Open(anna);
    editor->otherEditors = {husband.get()};
    husband->SelectTab(3);  // he is looking at the marriage

    editor->SelectTab(3);
    Type(*editor, form::kDateFrom, "13.03.1850");
    ClickTab(*editor, 2);
    EXPECT_EQ(Column("SELECT FirstDate FROM Units WHERE UnitId = ?", {anna}), "18500313");
    EXPECT_EQ(editor->refreshedUnits, std::vector<int>{anna});
    EXPECT_EQ(husband->Column(form::kSpouseList, 2), Strings{"1850"});

    Type(*editor, form::kGivenNames, "Annika");
    ClickTab(*editor, 3);
    EXPECT_EQ(husband->Column(form::kSpouseList, 1), Strings{"Annika Berg"});
    EXPECT_EQ(editor->title, "Annika Berg (1850 - )");
    EXPECT_EQ(husband->controls.At(form::kRelative).text, "Annika Berg");
    // The person record's own copy of the first date was brought up to date: saving it keeps the new one.
    EXPECT_EQ(Column("SELECT FirstDate FROM Units WHERE UnitId = ?", {anna}), "18500313");
    EXPECT_EQ(Column("SELECT Givenname FROM Units WHERE UnitId = ?", {anna}), "Annika");
}

// A child of a couple married twice is numbered by the marriage its birth falls in: a begin date written in
// the editor moves the child's mark at once.
TEST_F(EditingCommandsTest, AMarriagesNewBeginDateMovesTheMarkOfTheCouplesChild) {
    const int arvid = AddPerson("M", "Arvid"), bella = AddPerson("F", "Bella");
    for (const auto& [row, begun] : {std::pair{1, "1960"}, std::pair{2, "1970"}}) {
        const int id = AddRelation("MARR", arvid, bella, row, row);
        db.Execute("UPDATE Relations SET BeginFromDate = ? WHERE RelationId = ?", {begun, id});
    }
    const int dan = AddPerson("M", "Dan", "1972");
    AddRelation("CHIL", dan, arvid, 1, 1);
    AddRelation("CHIL", dan, bella, 2, 1);
    auto editor = Open(arvid);
    EXPECT_EQ(editor->Column(form::kChildList, 0), Strings{"2"});

    editor->SelectTab(4);  // the second marriage
    Type(*editor, form::kBeginFrom, "1975");
    ClickTab(*editor, 1);
    EXPECT_EQ(Column("SELECT BeginFromDate FROM Relations WHERE RelationRowA = 2 AND Tag = 'MARR'", {}),
              "1975");
    EXPECT_EQ(editor->Column(form::kChildList, 0), Strings{"1"});
}

TEST_F(EditingCommandsTest, SexOfAMarriedPersonStays) {
    const int karl = AddPerson("M", "Karl"), lars = AddPerson("M", "Lars");
    AddRelation("MARR", karl, AddPerson("F", "Anna"), 1, 1);
    auto married = Open(karl);
    married->controls.Select(form::kSex, 1);
    script->ExpectMessage(ui::Answer::Ok, U("Personen är gift"));
    married->OnSexChange(1);
    EXPECT_EQ(married->controls.At(form::kSex).selection, 0);
    EXPECT_EQ(married->person.Sex, "M");
    EXPECT_FALSE(married->GetGroup(2)->IsModified());

    auto single = Open(lars);
    single->OnSexChange(2);
    EXPECT_EQ(single->person.Sex, "U");
    single->OnUpdateButton();
    EXPECT_EQ(Column("SELECT Sex FROM Units WHERE UnitId = ?", {lars}), "U");
}

TEST_F(EditingCommandsTest, TypedDatesAndQualifiers) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 1, "RESI");
    auto editor = Open(anna);
    editor->SelectTab(3);
    editor->OnDateQualifier(form::kDateQualifier, 8);  // between
    Type(*editor, form::kDateFrom, "01.02.1850");
    Type(*editor, form::kDateTo, "03.04.1851");
    editor->OnUpdateButton();
    const wxString stored = "SELECT FromDatePrefix || ' ' || FromDate || ' ' || ToDate FROM Notices";
    EXPECT_EQ(Column(stored, {}), "BET 18500201 18510403");
    // Only the to-date typed: the date field takes both texts.
    Type(*editor, form::kDateTo, "05.06.1852");
    editor->OnUpdateButton();
    EXPECT_EQ(Column(stored, {}), "BET 18500201 18520605");
}

TEST_F(EditingCommandsTest, ADateThatDoesNotReadWritesNothingOfTheRecord) {
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"abc",
         "Datumet i fältet \"Datum\" går inte att läsa: \"abc\". Skriv det som DD.MM.ÅÅÅÅ, MM.ÅÅÅÅ eller "
         "ÅÅÅÅ. Ingenting har sparats."},
        // A day its month has not is in the right form already: the message says that the day does not exist.
        {"31.02.1910",
         "Datumet i fältet \"Datum\" finns inte: månaden i \"31.02.1910\" har bara 28 dagar. Ingenting har "
         "sparats."},
        {"29.02.1900",
         "Datumet i fältet \"Datum\" finns inte: månaden i \"29.02.1900\" har bara 28 dagar. Ingenting har "
         "sparats."},
    };
    for (const auto& c : cases) {
        const char* typed = c.typed;
        const int anna = AddPerson("F", "Anna");
        AddNotice(anna, 1, "RESI", {{"Description", db::Value("Gård")}, {"FromDate", db::Value("18500101")}});
        AddNotice(anna, 2, "OCCU");
        auto editor = Open(anna);
        editor->SelectTab(3);
        const wxString before = Snapshot();
        Type(*editor, form::kDescription, "Torp");
        Type(*editor, form::kDateFrom, typed);
        const wxString message = U(c.message);

        // Neither Uppdatera nor leaving the tab writes it; the record stays as typed and modified.
        script->ExpectMessage(ui::Answer::Ok, message);
        editor->OnUpdateButton();
        script->ExpectMessage(ui::Answer::Ok, message);
        ClickTab(*editor, 4);
        EXPECT_EQ(Snapshot(), before) << typed;
        EXPECT_EQ(editor->GetCurrentGroupIndex(), 3);
        EXPECT_EQ(editor->tabSelection, 3);
        EXPECT_EQ(editor->controls.At(form::kDateFrom).text, typed);
        EXPECT_TRUE(editor->GetGroup(3)->IsModified());

        // Mended, the whole record is written.
        Type(*editor, form::kDateFrom, "28.02.1910");
        ClickTab(*editor, 4);
        EXPECT_EQ(
            Column("SELECT Description || FromDate FROM Notices WHERE Tag = 'RESI' AND UnitId = ?", {anna}),
            "Torp19100228");
    }

    // A date typed into the quick entry is refused as well, before anything of the person is written.
    const int lars = AddPerson("M", "Lars");
    auto editor = Open(lars);
    const wxString before = Snapshot();
    Type(*editor, form::kGivenNames, "Lasse");
    editor->controls.SetText(form::kQuickBirthDate, "1.1.19x");
    editor->OnQuickFieldEdited();
    script->ExpectMessage(ui::Answer::Ok, U("Datumet i fältet \"Född\" går inte att läsa: \"1.1.19x\""));
    editor->OnUpdateButton();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(editor->GetGroup(2)->IsModified());
}

// A typed date is stored as it reads or refused whole: text after its last number is not dropped without a
// word, in a notice's date field and in the quick entry alike.
TEST_F(EditingCommandsTest, ATypedDateIsStoredWholeOrRefused) {
    const struct {
        const char* typed;
        const char* stored;  // empty: refused
    } cases[] = {
        {"1950-05-06", ""},
        {"1950-1955", ""},
        {"1.1.1950 x", ""},
        {"12.1950", "195012"},
        {"ca 1950", ""},
        {"1950", "1950"},
        {" 1950 ", "1950"},
        {"1.1.1950", "19500101"},
        {"1950.", ""},
        {"1950x", ""},
        {"6.5.1950.", ""},
        {"6.5.1950.7", ""},
        {"6.5. 1950", "19500506"},
        // A day or month of 0: "19500500" would be shown as 00.05.1950, which no setting reads back.
        {"0.5.1950", ""},
        {"00.00.1950", ""},
        {"0.1950", ""},
        // The year 0: stored as 0000 it would be exported as a year.
        {"1.1.0", ""},
        {"0", ""},
    };
    for (const auto& c : cases) {
        const wxString refusal =
            U("\"%s\". Skriv det som DD.MM.ÅÅÅÅ, MM.ÅÅÅÅ eller ÅÅÅÅ. Ingenting har sparats.");
        const int anna = AddPerson("F", "Anna");
        AddNotice(anna, 1, "RESI");
        AddNotice(anna, 2, "DEAT");
        auto editor = Open(anna);
        // The quick entry's death date, then a notice's date.
        editor->controls.SetText(form::kQuickDeathDate, c.typed);
        editor->OnQuickFieldEdited();
        if (!*c.stored)
            script->ExpectMessage(ui::Answer::Ok, wxString::Format(refusal, c.typed));
        editor->OnUpdateButton();
        EXPECT_EQ(
            Column("SELECT ifnull(max(FromDate), '') FROM Notices WHERE UnitId = ? AND Tag = 'DEAT'", {anna}),
            c.stored)
            << c.typed;
        EXPECT_EQ(editor->GetGroup(2)->IsModified(), !*c.stored) << c.typed;
        EXPECT_EQ(editor->controls.At(form::kQuickDeathDate).text,
                  *c.stored ? FormatDateText(c.stored, 0) : wxString(c.typed))
            << c.typed;
        if (!*c.stored)
            editor->OnRevertButton();

        editor->SelectTab(3);
        Type(*editor, form::kDateFrom, c.typed);
        if (!*c.stored)
            script->ExpectMessage(ui::Answer::Ok, wxString::Format(refusal, c.typed));
        editor->OnUpdateButton();
        EXPECT_EQ(
            Column("SELECT ifnull(FromDate, '') FROM Notices WHERE UnitId = ? AND Tag = 'RESI'", {anna}),
            c.stored)
            << c.typed;
        EXPECT_EQ(editor->GetGroup(3)->IsModified(), !*c.stored) << c.typed;
        // A refused text stays as typed, to be mended; a stored one is shown as it is stored.
        EXPECT_EQ(editor->controls.At(form::kDateFrom).text,
                  *c.stored ? FormatDateText(c.stored, 0) : wxString(c.typed))
            << c.typed;
    }
    EXPECT_EQ(script->Messages().size(), 26u);
}

// A date an older version or an import stored with a day or month of 0 reads back as no typed form: while
// it is shown unchanged it stays as stored, and the rest of its notice is written.
TEST_F(EditingCommandsTest, ADateStoredWithoutItsDayIsKeptWhileTheNoticeChanges) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 1, "BIRT", {{"FromDate", db::Value("20000000")}});
    AddNotice(anna, 2, "RESI", {{"FromDate", db::Value("19500500")}});
    const wxString stored = "SELECT FromDate || ifnull(Place, '') FROM Notices WHERE Tag = ?";
    auto editor = Open(anna);
    EXPECT_EQ(editor->controls.At(form::kQuickBirthDate).text, "00.00.2000");
    editor->controls.SetText(form::kQuickBirthPlace, "Vasa");
    editor->OnQuickFieldEdited();
    editor->OnUpdateButton();
    EXPECT_EQ(Column(stored, {"BIRT"}), "20000000Vasa");
    EXPECT_FALSE(editor->GetGroup(2)->IsModified());
    // Avbryt shows what is stored.
    editor->OnRevertButton();
    EXPECT_EQ(editor->controls.At(form::kQuickBirthPlace).text, "Vasa");

    ClickTab(*editor, 4);
    EXPECT_EQ(editor->controls.At(form::kDateFrom).text, "00.05.1950");
    Type(*editor, form::kPlace, U("Åbo"));
    editor->OnUpdateButton();
    EXPECT_EQ(Column(stored, {"RESI"}), U("19500500Åbo"));
    EXPECT_FALSE(editor->GetGroup(4)->IsModified());
    EXPECT_EQ(editor->controls.At(form::kDateFrom).text, "00.05.1950");
    // Typed, the same form is refused like any other date without its day.
    Type(*editor, form::kDateFrom, "00.06.1950");
    script->ExpectMessage(ui::Answer::Ok, U("Datumet i fältet \"Datum\" går inte att läsa: \"00.06.1950\""));
    editor->OnUpdateButton();
    EXPECT_EQ(Column(stored, {"RESI"}), U("19500500Åbo"));
}

// The date setting changed while an editor is open: a date the person did not touch keeps what is stored,
// whatever the new setting would make of the text it shows (06/05/1950 of England read as USA's 5 June,
// Finland's 06.05.1950 not read at all by Sverige's form), in the quick entry, a notice tab and a marriage,
// also when the person changes another part of the same date.
TEST_F(EditingCommandsTest, ADateLeftAsShownKeepsItsValueWhenTheSettingChanges) {
    const struct {
        int before, after;
        const char *prefix, *from, *to;
    } cases[] = {
        {2, 3, "", "19500506", ""},       {3, 2, "", "19500506", ""},
        {0, 1, "", "19500506", ""},       {1, 0, "BET", "19500506", "19601207"},
        {0, 3, "FROM", "195005", "1960"}, {2, 3, "ABT", "19500500", ""},
        {3, 3, "", "19500506", ""},
    };
    const wxString notice =
        "SELECT ifnull(FromDatePrefix, '') || '|' || FromDate || '|' || ifnull(ToDate, '') || "
        "'|' || ifnull(Place, '') FROM Notices WHERE Tag = ? AND UnitId = ?";
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::Format("%d to %d: %s %s %s", c.before, c.after, c.prefix, c.from, c.to));
        const int anna = AddPerson("F", "Anna"), erik = AddPerson("M", "Erik");
        const db::Value prefix = *c.prefix ? db::Value(c.prefix) : db::Value();
        const db::Value to = *c.to ? db::Value(c.to) : db::Value();
        for (int row : {1, 2})
            AddNotice(anna, row, row == 1 ? "BIRT" : "RESI",
                      {{"FromDatePrefix", prefix}, {"FromDate", db::Value(c.from)}, {"ToDate", to}});
        const int marriage = AddRelation("MARR", erik, anna, 1, 1);
        db.Execute(
            "UPDATE Relations SET BeginFromDatePrefix = ?, BeginFromDate = ?, BeginToDate = ? WHERE "
            "RelationId = ?",
            {prefix, c.from, to, marriage});
        const wxString stored = wxString(c.prefix) + "|" + c.from + "|" + c.to + "|";
        auto editor = Open(anna, c.before);
        editor->dateFormat = c.after;

        editor->controls.SetText(form::kQuickBirthPlace, "Jeppo");
        editor->OnQuickFieldEdited();
        editor->OnUpdateButton();
        EXPECT_EQ(Column(notice, {"BIRT", anna}), stored + "Jeppo");

        // A notice's qualifier chosen anew: the date field writes its dates as shown.
        ClickTab(*editor, 4);
        editor->OnDateQualifier(form::kDateQualifier, 5);  // AFT
        Type(*editor, form::kPlace, U("Åbo"));
        editor->OnUpdateButton();
        EXPECT_EQ(Column(notice, {"RESI", anna}), wxString("AFT|") + c.from + U("||Åbo"));

        // A marriage's second date typed, or its qualifier chosen.
        ClickTab(*editor, 5);
        const bool range = *c.to != 0;
        if (range)
            Type(*editor, form::kBeginTo, "1970");
        else
            editor->OnDateQualifier(form::kBeginQualifier, 4);  // BEF
        Type(*editor, form::kBeginPlace, "Vasa");
        editor->OnUpdateButton();
        EXPECT_EQ(Column("SELECT ifnull(BeginFromDatePrefix, '') || '|' || BeginFromDate || '|' || "
                         "ifnull(BeginToDate, '') || '|' || BeginPlace FROM Relations WHERE RelationId = ?",
                         {marriage}),
                  (range ? wxString(c.prefix) : wxString("BEF")) + "|" + c.from + "|" +
                      (range ? "1970" : "") + "|Vasa");
        EXPECT_FALSE(editor->GetGroup(5)->IsModified());
    }
}

// Told of a new date setting, an open editor shows its dates in it: those shown as stored, and those typed
// and not yet written, read in the setting they were typed in, in a notice tab, the quick entry and the
// notice list; a text that does not read stays as typed, to be refused in the new setting's words. What is
// written is the date the person meant.
TEST_F(EditingCommandsTest, AnOpenEditorShowsItsDatesInANewSetting) {
    const int anna = AddPerson("F", "Anna"), erik = AddPerson("M", "Erik");
    AddNotice(anna, 1, "BIRT", {{"FromDate", db::Value("19500506")}});
    AddNotice(anna, 2, "RESI",
              {{"FromDatePrefix", db::Value("BET")},
               {"FromDate", db::Value("19600102")},
               {"ToDate", db::Value("1970")}});
    const int marriage = AddRelation("MARR", erik, anna, 1, 1);
    db.Execute("UPDATE Relations SET BeginFromDate = '19721224', EndFromDate = '1980' WHERE RelationId = ?",
               {marriage});
    auto editor = Open(anna, 2);  // England
    EXPECT_EQ(editor->controls.At(form::kQuickBirthDate).text, "06/05/1950");

    // In a notice: the first date typed (3 April 1961 in England), the second left as shown.
    ClickTab(*editor, 4);
    EXPECT_EQ(editor->controls.At(form::kDateFrom).text, "02/01/1960");
    Type(*editor, form::kDateFrom, "3/4/1961");
    editor->dateFormat = 0;  // Finland
    editor->ShowDatesInSetting();
    EXPECT_EQ(editor->controls.At(form::kDateFrom).text, "03.04.1961");
    EXPECT_EQ(editor->controls.At(form::kDateTo).text, "1970");
    EXPECT_EQ(editor->Column(form::kNoticeList, 2), (Strings{"06.05.1950", "02.01.1960"}));
    Type(*editor, form::kDateTo, "1.1.0");
    script->ExpectMessage(ui::Answer::Ok, U("\"1.1.0\". Skriv det som DD.MM.ÅÅÅÅ, MM.ÅÅÅÅ eller ÅÅÅÅ."));
    editor->OnUpdateButton();
    // Not read in England, the text stays as typed and is refused in the words of the setting of now.
    editor->dateFormat = 2;
    editor->ShowDatesInSetting();
    EXPECT_EQ(editor->controls.At(form::kDateFrom).text, "03/04/1961");
    EXPECT_EQ(editor->controls.At(form::kDateTo).text, "1.1.0");
    script->ExpectMessage(ui::Answer::Ok, U("\"1.1.0\". Skriv det som DD/MM/ÅÅÅÅ, MM/ÅÅÅÅ eller ÅÅÅÅ."));
    editor->OnUpdateButton();
    Type(*editor, form::kDateTo, "1971");
    editor->OnUpdateButton();
    EXPECT_EQ(Column("SELECT FromDatePrefix || FromDate || ToDate FROM Notices WHERE Tag = 'RESI'", {}),
              "BET196104031971");

    // In the quick entry: a death typed in England (7 August 1990), the birth left as shown.
    ClickTab(*editor, 2);
    editor->controls.SetText(form::kQuickDeathDate, "7/8/1990");
    editor->OnQuickFieldEdited();
    editor->dateFormat = 3;  // USA
    editor->ShowDatesInSetting();
    EXPECT_EQ(editor->controls.At(form::kQuickBirthDate).text, "05/06/1950");
    EXPECT_EQ(editor->controls.At(form::kQuickDeathDate).text, "08/07/1990");
    EXPECT_EQ(editor->Column(form::kNoticeList, 2), (Strings{"05/06/1950", "04/03/1961"}));
    editor->OnUpdateButton();
    EXPECT_EQ(Column("SELECT FromDate FROM Notices WHERE Tag = 'BIRT'", {}), "19500506");
    EXPECT_EQ(Column("SELECT FromDate FROM Notices WHERE Tag = 'DEAT'", {}), "19900807");
    EXPECT_EQ(editor->controls.At(form::kQuickDeathDate).text, "08/07/1990");

    // Another record shown: the quick entry's typed date follows the setting all the same.
    editor->controls.SetText(form::kQuickBirthDate, "2/3/1951");
    editor->OnQuickFieldEdited();
    editor->SelectTab(3);
    editor->dateFormat = 1;  // Sverige
    editor->ShowDatesInSetting();
    EXPECT_EQ(editor->controls.At(form::kDateFrom).text, "1950-05-06");
    editor->SelectTab(2);
    EXPECT_EQ(editor->controls.At(form::kQuickBirthDate).text, "1951-02-03");
    EXPECT_EQ(editor->controls.At(form::kQuickDeathDate).text, "1990-08-07");
    editor->OnUpdateButton();
    EXPECT_EQ(Column("SELECT FromDate FROM Notices WHERE Tag = 'BIRT'", {}), "19510203");

    // A marriage's begin and end: the end typed in Sverige's form (1 March 1981), the begin left as shown.
    ClickTab(*editor, 6);
    EXPECT_EQ(editor->controls.At(form::kBeginFrom).text, "1972-12-24");
    Type(*editor, form::kEndFrom, "1981-03-01");
    editor->dateFormat = 0;
    editor->ShowDatesInSetting();
    EXPECT_EQ(editor->controls.At(form::kBeginFrom).text, "24.12.1972");
    EXPECT_EQ(editor->controls.At(form::kEndFrom).text, "01.03.1981");
    editor->OnUpdateButton();
    EXPECT_EQ(
        Column("SELECT BeginFromDate || '|' || EndFromDate FROM Relations WHERE RelationId = ?", {marriage}),
        "19721224|19810301");
}

// The quick entry shows a birth's or death's first date only: writing its place, or a new first date, keeps
// the rest of the stored date (the qualifier, the range and its second date); a date emptied there takes
// the whole date with it.
TEST_F(EditingCommandsTest, TheQuickEntryKeepsWhatItDoesNotShowOfADate) {
    const struct {
        const char *tag, *prefix, *from, *to;
        const char* typed;  // null: the date is left as shown
        const char* stored;
    } cases[] = {
        {"BIRT", "BET", "1975", "1977", nullptr, "BET|1975|1977|Jeppo"},
        {"BIRT", "FROM", "1975", "19770315", nullptr, "FROM|1975|19770315|Jeppo"},
        {"DEAT", "BET", "1975", "1977", nullptr, "BET|1975|1977|Jeppo"},
        {"BIRT", "ABT", "1975", "", nullptr, "ABT|1975||Jeppo"},
        {"BIRT", "BET", "1975", "1977", "1976", "BET|1976|1977|Jeppo"},
        {"DEAT", "ABT", "1975", "", "1.2.1976", "ABT|19760201||Jeppo"},
        {"BIRT", "BET", "1975", "1977", "", "|||Jeppo"},
        {"BIRT", "ABT", "1975", "", "", "|||Jeppo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::Format("%s %s %s %s", c.tag, c.prefix, c.from, c.to));
        const int anna = AddPerson("F", "Anna");
        AddNotice(anna, 1, c.tag,
                  {{"FromDatePrefix", db::Value(c.prefix)},
                   {"FromDate", db::Value(c.from)},
                   {"ToDate", *c.to ? db::Value(c.to) : db::Value()}});
        auto editor = Open(anna);
        const bool birth = wxString(c.tag) == "BIRT";
        const int dateId = birth ? form::kQuickBirthDate : form::kQuickDeathDate;
        EXPECT_EQ(editor->controls.At(dateId).text, c.from);
        if (c.typed)
            editor->controls.SetText(dateId, c.typed);
        editor->controls.SetText(birth ? form::kQuickBirthPlace : form::kQuickDeathPlace, "Jeppo");
        editor->OnQuickFieldEdited();
        editor->OnUpdateButton();
        EXPECT_EQ(Column("SELECT ifnull(FromDatePrefix, '') || '|' || ifnull(FromDate, '') || '|' || "
                         "ifnull(ToDate, '') || '|' || Place FROM Notices WHERE UnitId = ?",
                         {anna}),
                  c.stored);
        EXPECT_FALSE(editor->GetGroup(2)->IsModified());
        // The notice's own tab shows the same.
        ClickTab(*editor, 3);
        EXPECT_EQ(editor->controls.At(form::kDateTo).text,
                  FormatDateText(wxString(c.stored).BeforeLast('|').AfterLast('|'), 0));
    }
}

TEST_F(EditingCommandsTest, AnOverlongNameIsRefusedNotCut) {
    const int anna = AddPerson("F", "Anna");
    auto editor = Open(anna);
    const wxString before = Snapshot();
    const wxString longName(wxT('x'), 69);
    Type(*editor, form::kSurname, longName);
    Type(*editor, form::kGivenNames, "Annika");
    script->ExpectMessage(ui::Answer::Ok,
                          U("Fältet \"Släktnamn\" får ha högst 50 tecken. Ingenting har sparats."));
    editor->OnUpdateButton();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Column("SELECT Surname FROM Units WHERE UnitId = ?", {anna}), "Berg");
    EXPECT_TRUE(editor->GetGroup(2)->IsModified());

    Type(*editor, form::kSurname, longName.Left(50));
    editor->OnUpdateButton();
    EXPECT_EQ(Column("SELECT Surname || ' ' || Givenname FROM Units WHERE UnitId = ?", {anna}),
              longName.Left(50) + " Annika");
}

TEST_F(EditingCommandsTest, GroupAndSourceChoosers) {
    const int anna = AddPerson("F", "Anna"), karl = AddPerson("M", "Karl");
    AddNotice(anna, 1, "BIRT");
    db.Execute("INSERT INTO Groups (GroupId, Name) VALUES (1, 'Gamla'), (7, ?)", {U("Släkten")});
    db.Execute("INSERT INTO Sources (SourceId, SourceNote) VALUES (3, 'Kyrkbok')");
    db.Execute("UPDATE Units SET GroupId = 1 WHERE UnitId = ?", {karl});
    db.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
    CListDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(home.File("family.plb")));

    auto editor = Open(anna);
    editor->database = &doc;
    editor->groupDialog = [](CGroupMgr& groups) {
        groups.FillList();
        EXPECT_EQ(groups.m_nSelection, -1);
        groups.OnSelChange(groups.m_rows.FindId(7));
        groups.OnOK();
        return wxID_OK;
    };
    editor->PickGroup();
    EXPECT_EQ(editor->controls.At(form::kGroup).text, U("Släkten"));
    editor->OnUpdateButton();
    EXPECT_EQ(Column("SELECT GroupId FROM Units WHERE UnitId = ?", {anna}), "7");

    // Karl has a group of his own, but the one chosen last in this database comes first; he leaves it.
    auto other = Open(karl);
    other->database = &doc;
    EXPECT_EQ(other->controls.At(form::kGroup).text, "Gamla");
    other->groupDialog = [](CGroupMgr& groups) {
        EXPECT_EQ(groups.m_nGroupId, 1);
        groups.FillList();
        EXPECT_EQ(groups.m_nGroupId, 7);
        return groups.OnRemoveFromPerson();
    };
    other->PickGroup();
    EXPECT_TRUE(other->controls.At(form::kGroup).text.empty());
    other->OnUpdateButton();
    EXPECT_EQ(Column("SELECT ifnull(GroupId, 'null') FROM Units WHERE UnitId = ?", {karl}), "null");

    // A source for the birth, not for the person: only the shown record's field.
    editor->sourceDialog = [](CSourceMgr& sources) {
        EXPECT_EQ(sources.m_nSourceId, 0);
        sources.Load();
        sources.OnSelectSource(sources.m_rows.FindId(3));
        sources.OnOK();
        return wxID_OK;
    };
    editor->SelectTab(3);
    editor->PickGroup();  // only on the person record: the group dialog is not run again
    editor->PickSource();
    EXPECT_EQ(editor->controls.At(form::kSource).text, "Kyrkbok");
    editor->OnUpdateButton();
    EXPECT_EQ(Column("SELECT SourceId FROM Notices WHERE UnitId = ?", {anna}), "3");
    EXPECT_EQ(Column("SELECT ifnull(SourceId, 'null') FROM Units WHERE UnitId = ?", {anna}), "null");
    EXPECT_EQ(doc.m_nLastSourceId, 3);
}

TEST_F(EditingCommandsTest, PrintedBeforeThePersonMarksTheFirstNotice) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 1, "OCCU");
    AddNotice(anna, 2, "BIRT");
    auto editor = Open(anna);
    EXPECT_FALSE(editor->IsPrintBeforePersonEnabled());
    editor->OnPrintBeforePerson();
    editor->SelectTab(4);
    EXPECT_FALSE(editor->IsPrintBeforePersonEnabled());
    editor->SelectTab(3);
    EXPECT_TRUE(editor->IsPrintBeforePersonEnabled());
    EXPECT_FALSE(editor->IsPrintBeforePersonChecked());
    editor->OnPrintBeforePerson();
    EXPECT_TRUE(editor->IsPrintBeforePersonChecked());
    EXPECT_EQ(Rows(anna), (Strings{"OCCU:0", "BIRT:2"}));
    editor->OnPrintBeforePerson();
    EXPECT_FALSE(editor->IsPrintBeforePersonChecked());
    EXPECT_EQ(Rows(anna), (Strings{"OCCU:1", "BIRT:2"}));
}

TEST_F(EditingCommandsTest, QuickEntryWritesNoticesAndThePersonStaysShown) {
    const int anna = AddPerson("F", "Anna");
    auto editor = Open(anna);
    editor->controls.SetText(form::kQuickBirthDate, "12.03.1850");
    editor->OnQuickFieldEdited();
    editor->controls.SetText(form::kQuickOccupation, "Smed");
    editor->OnQuickFieldEdited();
    EXPECT_TRUE(editor->controls.At(form::kRevert).enabled);
    editor->OnUpdateButton();
    EXPECT_EQ(Column("SELECT FromDate FROM Notices WHERE Tag = 'BIRT'", {}), "18500312");
    EXPECT_EQ(Column("SELECT Description FROM Notices WHERE Tag = 'OCCU'", {}), "Smed");
    EXPECT_EQ(Rows(anna), (Strings{"BIRT:3", "OCCU:4"}));
    EXPECT_EQ(editor->tabs, (Strings{U("Förteckning"), U("Släktingar"), "Person", U("Född"), "Yrke"}));
    EXPECT_EQ(editor->GetCurrentGroupIndex(), 2);
    EXPECT_EQ(editor->tabSelection, 2);
    EXPECT_EQ(editor->controls.At(form::kQuickOccupation).text, "Smed");
}

TEST_F(EditingCommandsTest, QuickEntryIsRefusedOrWrittenWhole) {
    const wxString wide(300, 'x');
    const struct {
        int id;
        const char* message;
    } overlong[] = {
        {form::kQuickBirthPlace, "Fältet \"Född ort\" får ha högst 255 tecken. Ingenting har sparats."},
        {form::kQuickDeathPlace, "Fältet \"Död ort\" får ha högst 255 tecken. Ingenting har sparats."},
        {form::kQuickOccupation, "Fältet \"Yrke\" får ha högst 255 tecken. Ingenting har sparats."},
    };
    for (const auto& c : overlong) {
        const int lars = AddPerson("M", "Lars");
        auto editor = Open(lars);
        const wxString before = Snapshot();
        const size_t tabs = editor->tabs.size();
        for (const auto& [id, text] : std::vector<std::pair<int, wxString>>{
                 {form::kQuickBirthDate, "1900"}, {form::kQuickOccupation, "Bonde"}, {c.id, wide}}) {
            editor->controls.SetText(id, text);
            editor->OnQuickFieldEdited();
        }
        script->ExpectMessage(ui::Answer::Ok, U(c.message));
        editor->OnUpdateButton();
        EXPECT_EQ(Snapshot(), before) << c.id;
        EXPECT_EQ(editor->GetGroupCount(5), 0) << c.id;
        EXPECT_EQ(editor->tabs.size(), tabs) << c.id;
        EXPECT_TRUE(editor->GetGroup(2)->IsModified()) << c.id;
        EXPECT_EQ(editor->GetGroup(2)->GetRefusedControl(), c.id);
    }

    // A notice that fails to be written takes back those written before it, and their records.
    const int anna = AddPerson("F", "Anna");
    auto editor = Open(anna);
    const wxString before = Snapshot();
    db.Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Notices WHEN new.Tag = 'OCCU' BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
    editor->controls.SetText(form::kQuickBirthDate, "1900");
    editor->OnQuickFieldEdited();
    editor->controls.SetText(form::kQuickOccupation, "Bonde");
    editor->OnQuickFieldEdited();
    script->ExpectMessage(ui::Answer::Ok, "refused");
    editor->OnUpdateButton();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(editor->GetGroupCount(5), 0);
    EXPECT_EQ(editor->tabs.size(), 3u);
    EXPECT_EQ(editor->RowCount(form::kNoticeList), 0u);
    EXPECT_EQ(editor->GetCurrentGroupIndex(), 2);
    EXPECT_TRUE(editor->GetGroup(2)->IsModified());

    db.Execute("DROP TRIGGER refuse");
    editor->controls.SetText(form::kQuickBirthDate, "1900");
    editor->controls.SetText(form::kQuickOccupation, "Bonde");
    editor->OnQuickFieldEdited();
    editor->OnUpdateButton();
    EXPECT_EQ(Rows(anna), (Strings{"BIRT:3", "OCCU:4"}));
    EXPECT_EQ(Column("SELECT FromDate FROM Notices WHERE Tag = 'BIRT'", {}), "1900");
}

TEST_F(EditingCommandsTest, ARefusedValueKeepsTheEditorOpen) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 1, "RESI");
    auto editor = Open(anna);
    const wxString before = Snapshot();
    editor->controls.SetText(form::kQuickBirthDate, "abc");
    editor->OnQuickFieldEdited();
    editor->controls.SetText(form::kQuickOccupation, "Bonde");
    editor->OnQuickFieldEdited();
    const wxString refusal = U(
        "Datumet i fältet \"Född\" går inte att läsa: \"abc\". Skriv det som DD.MM.ÅÅÅÅ, MM.ÅÅÅÅ eller ÅÅÅÅ. "
        "Ingenting har sparats.");

    // Stäng: told once, the editor stays with the field to mend in focus.
    script->ExpectMessage(ui::Answer::Ok, refusal);
    editor->OnCloseButton();
    EXPECT_EQ(editor->closings, 0);
    EXPECT_EQ(editor->focused, form::kQuickBirthDate);
    EXPECT_EQ(script->Messages().size(), 1u);
    // Closed otherwise (the window's tab), the same.
    script->ExpectMessage(ui::Answer::Ok, refusal);
    EXPECT_FALSE(editor->CommitBeforeClose(false));
    // The program ending asks; no stays.
    script->ExpectMessage(ui::Answer::Ok, refusal);
    script->ExpectMessage(ui::Answer::No, U("Vill du ändå avsluta?"));
    EXPECT_FALSE(editor->CommitBeforeClose(true));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(editor->GetGroup(2)->IsModified());
    EXPECT_EQ(editor->controls.At(form::kQuickOccupation).text, "Bonde");
    // Yes ends without what was typed.
    script->ExpectMessage(ui::Answer::Ok, refusal);
    script->ExpectMessage(ui::Answer::Yes, U("Vill du ändå avsluta?"));
    EXPECT_TRUE(editor->CommitBeforeClose(true));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(editor->GetGroup(2)->IsModified());

    // A notice's own field the same; mended, the editor closes with the record written.
    editor->SelectTab(3);
    Type(*editor, form::kDateFrom, "1.1.19x");
    script->ExpectMessage(ui::Answer::Ok, U("Datumet i fältet \"Datum\""));
    editor->OnCloseButton();
    EXPECT_EQ(editor->closings, 0);
    EXPECT_EQ(editor->focused, form::kDateFrom);
    Type(*editor, form::kDateFrom, "1.1.1901");
    editor->OnCloseButton();
    EXPECT_EQ(editor->closings, 1);
    EXPECT_EQ(Column("SELECT FromDate FROM Notices WHERE Tag = 'RESI'", {}), "19010101");
}

TEST_F(EditingCommandsTest, TwoEditorsOfOnePersonKeepEachOthersNotices) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 1, "RESI");
    // Both opened before either writes, as in two programs.
    auto first = Open(anna);
    auto second = Open(anna);
    first->controls.SetText(form::kQuickDeathDate, "2020");
    first->controls.SetText(form::kQuickOccupation, "Bonde");
    first->OnQuickFieldEdited();
    first->OnUpdateButton();
    second->controls.SetText(form::kQuickBirthDate, "1900");
    second->controls.SetText(form::kQuickOccupation, "Smed");
    second->OnQuickFieldEdited();
    second->OnUpdateButton();

    // The dates come from what is stored, the death the second editor never saw among them.
    EXPECT_EQ(
        Column("SELECT FirstTag || FirstDate || LastTag || LastDate FROM Units WHERE UnitId = ?", {anna}),
        "BIRT1900DEAT2020");
    EXPECT_EQ(second->person.LastDate, "2020");
    EXPECT_EQ(second->title, "Anna Berg (1900 - 2020)");
    // Each notice has a row of its own.
    EXPECT_EQ(
        Column("SELECT count(DISTINCT NoticeRow) || '/' || count(*) FROM Notices WHERE UnitId = ?", {anna}),
        "5/5");
    // Closing the stale editor puts nothing back.
    second->UpdatePersonSummary();
    EXPECT_EQ(Column("SELECT LastDate FROM Units WHERE UnitId = ?", {anna}), "2020");
}

TEST_F(EditingCommandsTest, ChangingTheTypeRefreshesTheEvents) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 1, "CHR", {{"FromDate", db::Value("19010303")}});
    auto editor = Open(anna);
    editor->UpdatePersonSummary();
    EXPECT_EQ(Column("SELECT FirstTag || FirstDate FROM Units WHERE UnitId = ?", {anna}), "CHR19010303");
    editor->refreshedUnits.clear();

    editor->SelectTab(3);
    editor->noticeTypeDialog = ChooseType("Född", &CPersonNewNotices::OnChangeType);
    editor->OnAddChangeButton();
    EXPECT_EQ(Column("SELECT FirstTag || FirstDate FROM Units WHERE UnitId = ?", {anna}), "BIRT19010303");
    EXPECT_EQ(editor->person.FirstTag, "BIRT");
    EXPECT_EQ(editor->refreshedUnits, std::vector<int>{anna});

    editor->noticeTypeDialog = ChooseType("Bosatt", &CPersonNewNotices::OnChangeType);
    editor->OnAddChangeButton();
    EXPECT_EQ(
        Column("SELECT ifnull(FirstTag, 'null') || ifnull(FirstDate, 'null') FROM Units WHERE UnitId = ?",
               {anna}),
        "nullnull");
    EXPECT_EQ(editor->person.FirstDate, "");
    EXPECT_EQ(editor->title, "Anna Berg ( - )");
    EXPECT_EQ(editor->refreshedUnits, (std::vector<int>{anna, anna}));

    // On the person's own page there is no type to change.
    editor->SelectTab(2);
    const wxString before = Snapshot();
    editor->noticeTypeDialog = ChooseType("Född", &CPersonNewNotices::OnChangeType);
    editor->OnAddChangeButton();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(editor->tabs[2], "Person");
}

TEST_F(EditingCommandsTest, AFailedRenumberingLeavesTheViewAsItWas) {
    const int anna = AddPerson("F", "Anna");
    const int occupation = AddNotice(anna, 1, "OCCU");
    db.Execute("CREATE TRIGGER refuse BEFORE UPDATE OF NoticeRow ON Notices WHEN old.NoticeId = " +
               wxString::Format("%d", occupation) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto editor = Open(anna);
    editor->SelectTab(3);
    editor->noticeTypeDialog = ChooseType("Utbildning", &CPersonNewNotices::OnInsertBefore);
    script->ExpectMessage(ui::Answer::Ok, "refused");
    editor->OnAddChangeButton();
    EXPECT_EQ(Rows(anna), Strings{"OCCU:1"});
    EXPECT_EQ(editor->GetGroupCount(5), 1);
    EXPECT_EQ(editor->tabs.size(), 4u);
    EXPECT_EQ(editor->RowCount(form::kNoticeList), 1u);
    EXPECT_FALSE(db.InTransaction());

    script->ExpectMessage(ui::Answer::Ok, "refused");
    EXPECT_FALSE(editor->RenumberRows(5));
    EXPECT_EQ(editor->GetGroup(3)->GetAction()->GetRow(), 1);
}

TEST_F(EditingCommandsTest, RevertAndClose) {
    const int anna = AddPerson("F", "Anna");
    AddNotice(anna, 1, "OCCU", {{"Description", db::Value("Smed")}});
    auto editor = Open(anna);
    editor->SelectTab(3);
    Type(*editor, form::kDescription, "Bonde");
    EXPECT_TRUE(editor->controls.At(form::kRevert).enabled);
    // A field group shown meanwhile leaves the change pending, and Avbryt with it.
    editor->ToggleGroup(form::kGroupAddress);
    EXPECT_TRUE(editor->controls.At(form::kRevert).enabled);
    editor->OnRevertButton();
    EXPECT_EQ(editor->controls.At(form::kDescription).text, "Smed");
    EXPECT_FALSE(editor->GetGroup(3)->IsModified());
    EXPECT_FALSE(editor->controls.At(form::kRevert).enabled);
    editor->OnCloseButton();
    EXPECT_EQ(editor->closings, 1);
    EXPECT_EQ(Column("SELECT Description FROM Notices", {}), "Smed");

    Type(*editor, form::kDescription, "Bonde");
    editor->OnCloseButton();
    EXPECT_EQ(editor->closings, 2);
    EXPECT_EQ(Column("SELECT Description FROM Notices", {}), "Bonde");
}

}  // namespace
