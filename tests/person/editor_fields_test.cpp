// The person editor's fields on a fake form: kinds from tags, visibility, the sex box, dates and check
// boxes.
#include <gtest/gtest.h>

#include "core/DateText.h"
#include "core/PathArray.h"
#include "person/EditorControls.h"
#include "person/ZUpdFields.h"
#include "tests/person/EditorFixture.h"

namespace {

using testing_support::EditorFixture;

// Adds one helper to the database, fake form and script that the tests take from EditorFixture.
// Tests that look at columns call Saved; tests that look at a whole record go through SaveRecord
// and read the row back.
class EditorFields : public EditorFixture {
protected:
    // The values one field adds to a write list, by column.
    static std::map<wxString, db::Value> Saved(ZUpdField* field) {
        // The list holds names and values in parallel, paired by index. In the map the order is
        // lost and a column added twice keeps its last value, so a test of the order has to read
        // the list itself.
        CPathArray list;
        field->Save(list);
        std::map<wxString, db::Value> saved;
        for (int i = 0; i < list.GetCount(); ++i)
            saved[list.GetNames()[i]] = list.GetValues()[i];
        // Looking up a column the field did not add inserts a default value instead of failing. To
        // prove that a field adds nothing, check that the map is empty.
        return saved;
    }
};

TEST(ZUpdNoticeKind, FollowsTheTagInUpperCase) {
    // NAME must match as a whole, so NAMEX falls to 5, while NOTE may carry a suffix, so NOTE2 is
    // still 6. Case makes no difference, and a tag that is too short or empty also ends at 5.
    const struct {
        const char* tag;
        int kind;
    } cases[] = {{"NAME", 4}, {"name", 4},  {"NOTE", 6}, {"NOTE2", 6}, {"html", 6},
                 {"HTML", 6}, {"NAMEX", 5}, {"BIRT", 5}, {"NOT", 5},   {"", 5}};
    for (const auto& c : cases)
        EXPECT_EQ(ZUpdNotice::KindFromTag(c.tag), c.kind) << c.tag;
}

TEST_F(EditorFields, ANoticeTakesTheKindOfItsStoredTagWhenLoaded) {
    const int person = AddPerson("F", "Anna");
    for (const char* tag : {"name", "NOTE2", "html", "NAMEX"}) {
        const int notice = AddNotice(person, 1, tag);
        // Only NAMEX has the kind 5 that is passed here. The others must come out as 4, 6 and 6,
        // so a record that just kept the number would fail on the first three tags.
        ZUpdNotice* record = host->LoadNotice(notice, 5);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetKind(), ZUpdNotice::KindFromTag(tag)) << tag;
        // The tag keeps the case it was stored in, although the kind is found without regard to
        // case.
        EXPECT_EQ(record->GetTag(), tag);
    }
}

TEST_F(EditorFields, AnEmptyFieldOfAHiddenGroupTakesNoRoomOneWithAValueIsShown) {
    const int person = AddPerson("F", "Anna");
    host->LoadPerson(person);
    const int notice = AddNotice(person, 1, "RESI", {{"Address", "Storgatan 1"}, {"Email", "anna@berg.se"}});
    ZUpdNotice* record = host->LoadNotice(notice);
    record->MeasureHeight();
    record->Show(1);
    EXPECT_TRUE(host->Shown(form::kAddress));
    EXPECT_TRUE(host->Shown(form::kEmail));
    // These three got no value above, unlike the address and e-mail of the same notice.
    for (int empty : {form::kPostalCode, form::kPostOffice, form::kCountry}) {
        EXPECT_FALSE(host->Shown(empty)) << empty;
        EXPECT_EQ(record->FindField(empty)->GetSize().y, 0) << empty;
    }
    // The three empty address fields between them take no vertical room.
    const wxRect address = host->At(form::kAddress).rect, email = host->At(form::kEmail).rect;
    // One gap of 5 pixels is all that may lie between the two. If each empty field still added its
    // own gap, the e-mail would stand 15 pixels lower.
    EXPECT_EQ(email.y, address.y + address.height + 5);

    // Heights depend on whether the group is shown, so the record is measured and laid out again
    // after the switch.
    host->SetGroupShown(form::kGroupAddress, true);
    record->MeasureHeight();
    record->Show(1);
    EXPECT_TRUE(host->Shown(form::kPostalCode));
    // The rectangle taken earlier is a copy, so it still holds the old position to compare with.
    EXPECT_GT(host->At(form::kEmail).rect.y, email.y);
}

TEST_F(EditorFields, APictureNoticeShowsItsPictureFieldsWithThePictureGroupHidden) {
    const int person = AddPerson("F", "Anna");
    host->LoadPerson(person);
    // Both spellings of the picture tag count. BIRT is the counterexample, showing that the tag
    // and not some general setting brings the fields out.
    const struct {
        const char* tag;
        bool shown;
    } cases[] = {{"PHOT", true}, {"PHOTO", true}, {"BIRT", false}};
    for (const auto& c : cases) {
        ZUpdNotice* record = host->LoadNotice(AddNotice(person, 1, c.tag));
        record->MeasureHeight();
        record->Show(1);
        EXPECT_EQ(host->Shown(form::kPictureFile), c.shown) << c.tag;
        EXPECT_EQ(host->Shown(form::kPictureTitle), c.shown) << c.tag;
        EXPECT_EQ(host->Shown(form::kPicturePicker), c.shown) << c.tag;
    }
    // The picture-file field tells the view which picture belongs to the record shown.
    ZUpdNotice* photo =
        host->LoadNotice(AddNotice(person, 2, "PHOT", {{"MediaFilename", "bilder/anna.jpg"}}));
    photo->Show(1);
    // Calling back() on an empty list is undefined, so the test has to stop here if no picture was
    // reported. The last entry is the one read, since records shown earlier may have reported
    // theirs.
    ASSERT_FALSE(host->pictures.empty());
    EXPECT_EQ(host->pictures.back(), "bilder/anna.jpg");
}

TEST_F(EditorFields, AFieldWithoutAControlIsVisibleOnlyWithAValueAndAdvancesFivePixels) {
    const struct {
        const char* firstDate;
        bool visible;
        int nextY;
    } cases[] = {{"1850", true, 105}, {"", false, 100}};
    for (const auto& c : cases) {
        ZUpdNotice* record = host->LoadPerson(AddPerson("F", "Anna", c.firstDate));
        ZUpdField* firstDate = record->FindField(form::kFirstDate);
        ASSERT_NE(firstDate, nullptr);
        EXPECT_EQ(firstDate->IsVisible(), c.visible) << c.firstDate;
        firstDate->MeasureHeight();
        // Layout returns where the next field starts. With a value, y goes from 100 to 105, which
        // is the gap alone; without one it stays at 100. The x of 10 is passed through unchanged.
        EXPECT_EQ(firstDate->Layout(10, 100), wxPoint(10, c.nextY)) << c.firstDate;
    }
}

TEST_F(EditorFields, SexIsStoredAsMFOrU) {
    ZUpdNotice* record = host->LoadPerson(AddPerson("F", "Anna"));
    ZUpdField* sex = record->FindField(form::kSex);
    // Only an exact capital M or F is kept. Lower case, a longer word and empty text all become U,
    // and entry is the matching line of the selection box.
    const struct {
        const char* typed;
        const char* stored;
        int entry;
    } cases[] = {{"M", "M", 0}, {"F", "F", 1}, {"X", "U", 2}, {"", "U", 2}, {"m", "U", 2}, {"Male", "U", 2}};
    for (const auto& c : cases) {
        sex->SetText(c.typed);
        EXPECT_EQ(sex->GetValue(), c.stored) << c.typed;
        EXPECT_EQ(Saved(sex)["sex"], db::Value(c.stored)) << c.typed;
        sex->Show(1);
        EXPECT_EQ(host->At(form::kSex).selection, c.entry) << c.typed;
        EXPECT_TRUE(host->Shown(form::kSex));
    }
}

TEST_F(EditorFields, SexLoadsItsFirstLetterAndANullStaysNull) {
    const int male = AddPerson("M", "Per");
    // Loading is more lenient than typing: a stored Male is read as M, while the same word given
    // to SetText becomes U.
    db.Execute("update units set sex = 'Male' where unitid = ?", {male});
    EXPECT_EQ(host->LoadPerson(male)->GetFieldText(form::kSex), "M");

    // Kim is loaded into a second form over the same database, apart from the record already
    // loaded for Per.
    testing_support::FakeFormHost other(&db);
    ZUpdNotice* record = other.LoadPerson(AddPerson("", "Kim"));
    EXPECT_EQ(record->GetFieldText(form::kSex), "");
    // A null that was loaded and never touched is saved as null. It must not take the path of
    // SetText with empty text, which would store U for a person whose sex was never entered.
    EXPECT_TRUE(Saved(record->FindField(form::kSex))["sex"].IsNull());
    // Written back through the whole record, the column stays null.
    record->SetFieldText(form::kGivenNames, "Kim Lo");
    ASSERT_TRUE(record->SaveRecord());
    EXPECT_EQ(Column("select typeof(sex) from units where unitid = ?", {record->GetAction()->GetRecordId()}),
              "null");
}

TEST_F(EditorFields, AUnitThatIsNoPersonHasNoSex) {
    ZUpdNotice* record = host->LoadPerson(AddUnit("FARM", "", "", "Backa"));
    ZUpdField* sex = record->FindField(form::kSex);
    record->MeasureHeight();
    record->Show(1);
    EXPECT_FALSE(host->Shown(form::kSex));
    EXPECT_FALSE(host->Shown(form::kSexLabel));
    // For a person this would store F. Here the text is ignored, and the record must not count as
    // modified either, or a save would be due for a change that never took place.
    sex->SetText("F");
    EXPECT_EQ(sex->GetValue(), "");
    EXPECT_FALSE(record->IsModified());
    // Its one name stands under "Namn", with no "Förnamn" over it; prefix and postfix are hidden.
    EXPECT_TRUE(host->Shown(form::kSurname));
    EXPECT_TRUE(host->Shown(form::kGivenNames));
    EXPECT_TRUE(host->Shown(form::kNameLabel));
    EXPECT_FALSE(host->Shown(form::kGivenNamesLabel));
    EXPECT_FALSE(host->Shown(form::kPrefix));
    EXPECT_FALSE(host->Shown(form::kPostfix));
}

TEST_F(EditorFields, TheQualifierDecidesWhetherTheSecondDateIsShown) {
    const int person = AddPerson("F", "Anna");
    host->LoadPerson(person);
    // Only FROM and BET open a range. TO hides the second date even though every row here has one
    // stored.
    const struct {
        const char* qualifier;
        const char* join;  // nullptr: join word and to date hidden
    } cases[] = {{"FROM", "vart"}, {"BET", "och"}, {"ABT", nullptr}, {"", nullptr}, {"TO", nullptr}};
    for (const auto& c : cases) {
        const int notice =
            AddNotice(person, 1, "RESI",
                      {{"fromdateprefix", c.qualifier}, {"FromDate", "18500312"}, {"todate", "1852"}});
        ZUpdNotice* record = host->LoadNotice(notice);
        // Display fills the controls with the values, then the heights are measured, and Show
        // places the fields and decides which are seen.
        record->Display();
        record->MeasureHeight();
        record->Show(1);
        // A full date is turned from 18500312 into day, month and year, while a bare year stays as
        // it is. Both texts are expected for every qualifier, so the second control is filled even
        // while hidden.
        EXPECT_EQ(host->Text(form::kDateFrom), "12.03.1850") << c.qualifier;
        EXPECT_EQ(host->Text(form::kDateTo), "1852") << c.qualifier;
        EXPECT_EQ(host->At(form::kDateQualifier).selection, GetDateModifierCode(c.qualifier)) << c.qualifier;
        EXPECT_TRUE(host->Shown(form::kDateFrom));
        EXPECT_EQ(host->Shown(form::kDateJoin), c.join != nullptr) << c.qualifier;
        EXPECT_EQ(host->Shown(form::kDateTo), c.join != nullptr) << c.qualifier;
        if (c.join) {
            EXPECT_EQ(host->Text(form::kDateJoin), wxString::FromUTF8(c.join));
        }
    }
}

TEST_F(EditorFields, ADateIsSavedAsQualifierFromAndToInThatOrder) {
    const int person = AddPerson("F", "Anna");
    host->LoadPerson(person);
    ZUpdNotice* record = host->LoadNotice(AddNotice(person, 1, "RESI"));
    ZUpdField* date = record->FindField(form::kDateFrom);
    // Code 6 is saved as FROM below. The join word and second date appear at once, without a new
    // call to Show.
    date->SetIntValue(6);
    EXPECT_EQ(host->Text(form::kDateJoin), "vart");
    EXPECT_TRUE(host->Shown(form::kDateTo));
    // Dates are typed day first and saved year first with zeros filled in, so 1.5.1850 becomes
    // 18500501.
    date->SetDateTexts("1.5.1850", "3.6.1851");
    CPathArray list;
    date->Save(list);
    // The lines below index up to 2, so a shorter list must end the test here.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetNames()[0], "fromdateprefix");
    EXPECT_EQ(list.GetNames()[1], "fromdate");
    EXPECT_EQ(list.GetNames()[2], "todate");
    EXPECT_EQ(list.GetValues()[0], db::Value("FROM"));
    EXPECT_EQ(list.GetValues()[1], db::Value("18500501"));
    EXPECT_EQ(list.GetValues()[2], db::Value("18510603"));
    // As a single value the field gives its from date only, in the stored form.
    EXPECT_EQ(date->GetValue(), "18500501");
    // Without a range the second date is dropped; no qualifier is null.
    date->SetIntValue(0);
    // Save adds to the list it is given. Without clearing, the indexes below would find the
    // entries of the first save.
    list.Clear();
    date->Save(list);
    EXPECT_TRUE(list.GetValues()[0].IsNull());
    EXPECT_TRUE(list.GetValues()[2].IsNull());
}

TEST_F(EditorFields, AnUnreadableDateIsNotWrittenAndStaysModified) {
    const int person = AddPerson("F", "Anna");
    host->LoadPerson(person);
    const int notice = AddNotice(person, 1, "BIRT", {{"FromDate", "1850"}, {"Place", "Borgå"}});
    ZUpdNotice* record = host->LoadNotice(notice);
    // Read before the failed save, so that it can be compared afterwards.
    const wxString created = Column("select createdate from notices where noticeid = ?", {notice});
    // The year has two digits, which is what makes the date unreadable; with 1899 the same day and
    // month are accepted further down.
    record->FindField(form::kDateFrom)->SetDateTexts("5.6.99", "");
    record->SetFieldText(form::kPlace, wxString::FromUTF8("Åbo"));
    // Refused with the field named: nothing of the record is written, the creation time neither.
    script->ExpectMessage(ui::Answer::Ok,
                          wxString::FromUTF8("Datumet i fältet \"Datum\" går inte att läsa: \"5.6.99\"."));
    EXPECT_FALSE(record->SaveRecord());
    EXPECT_EQ(Column("select fromdate from notices where noticeid = ?", {notice}), "1850");
    EXPECT_EQ(Column("select place from notices where noticeid = ?", {notice}), wxString::FromUTF8("Borgå"));
    EXPECT_EQ(Column("select createdate from notices where noticeid = ?", {notice}), created);
    // Both fields stay modified, the valid place too, so that the next save still writes them.
    EXPECT_TRUE(record->FindField(form::kDateFrom)->IsModified());
    EXPECT_TRUE(record->FindField(form::kPlace)->IsModified());
    // Corrected, the date is written and the record is saved.
    record->FindField(form::kDateFrom)->SetDateTexts("5.6.1899", "");
    EXPECT_TRUE(record->SaveRecord());
    EXPECT_EQ(Column("select fromdate from notices where noticeid = ?", {notice}), "18990605");
    EXPECT_EQ(Column("select place from notices where noticeid = ?", {notice}), wxString::FromUTF8("Åbo"));
    EXPECT_FALSE(record->IsModified());
}

TEST_F(EditorFields, CheckBoxesStoreTheirOwnWordOrNull) {
    const int child = AddPerson("F", "Anna"), father = AddPerson("M", "Per");
    host->LoadPerson(child);
    ZUpdNotice* notice = host->LoadNotice(AddNotice(child, 1, "BIRT"));
    ZUpdNotice* parent = host->LoadRelation(7, AddRelation("CHIL", child, father, 1, 1));
    // The text only says ticked or not: check and adopted both save adoption, the word belonging
    // to the box. Empty text clears the box and saves null.
    const struct {
        ZUpdNotice* record;
        int id;
        const char* column;
        const char* text;
        const char* stored;  // nullptr = null
    } cases[] = {{notice, form::kPrivacy, "privacy", "check", "P"},
                 {notice, form::kPrivacy, "privacy", "", nullptr},
                 {parent, form::kAdopted, "description", "check", "adoption"},
                 {parent, form::kAdopted, "description", "adopted", "adoption"},
                 {parent, form::kAdopted, "description", "", nullptr}};
    for (const auto& c : cases) {
        ZUpdField* box = c.record->FindField(c.id);
        box->SetText(c.text);
        box->Display();
        EXPECT_EQ(host->At(c.id).checked, *c.text != 0) << c.id << " " << c.text;
        const db::Value saved = Saved(box)[c.column];
        if (c.stored)
            EXPECT_EQ(saved, db::Value(c.stored)) << c.id << " " << c.text;
        else
            EXPECT_TRUE(saved.IsNull()) << c.id << " " << c.text;
    }
}

TEST_F(EditorFields, ClearingAdoptedOnAParentMakesTheOtherOwnParentOfThatSexAdoptive) {
    const int child = AddPerson("F", "Anna");
    const int adoptiveFather = AddPerson("M", "Per"), father = AddPerson("M", "Olof"),
              mother = AddPerson("F", "Eva");
    host->LoadPerson(child);
    // Per starts as the adoptive father, Olof and Eva as own parents. Only Olof shares the sex of
    // Per, so he alone may change when the mark on Per is cleared.
    ZUpdNotice* first = host->LoadRelation(7, AddRelation("CHIL", child, adoptiveFather, 1, 1, "adoption"));
    ZUpdNotice* second = host->LoadRelation(7, AddRelation("CHIL", child, father, 2, 1));
    ZUpdNotice* third = host->LoadRelation(7, AddRelation("CHIL", child, mother, 3, 1));
    EXPECT_EQ(first->GetFieldText(form::kAdopted), "adoption");
    EXPECT_EQ(second->GetFieldText(form::kAdopted), "");

    first->SetFieldText(form::kAdopted, "");
    // The other parent is ticked with check, not with the word loaded from the database. The
    // previous test shows that this is saved as adoption.
    EXPECT_EQ(second->GetFieldText(form::kAdopted), "check");
    EXPECT_TRUE(second->IsModified());
    EXPECT_EQ(third->GetFieldText(form::kAdopted), "");
    EXPECT_FALSE(third->IsModified());
    // The number of refreshes is left open; at least one is needed for the list to follow the
    // change.
    EXPECT_GE(host->relationListRefreshes, 1);
    ASSERT_FALSE(host->modifiedCalls.empty());
    EXPECT_TRUE(host->modifiedCalls.back());
}

TEST_F(EditorFields, SourceAndGroupShowTheirNamesAndSaveTheirIds) {
    db.Execute("insert into sources (sourceid, sourcenote) values (4, 'Kyrkbok')");
    db.Execute("insert into groups (groupid, name) values (7, ?)", {wxString::FromUTF8("Släkten")});
    const int person = AddPerson("F", "Anna");
    db.Execute("update units set sourceid = 4, groupid = 7 where unitid = ?", {person});
    ZUpdNotice* record = host->LoadPerson(person);
    EXPECT_EQ(record->GetFieldText(form::kSource), "Kyrkbok");
    EXPECT_EQ(record->GetFieldText(form::kGroup), wxString::FromUTF8("Släkten"));
    // The text read from the field is the name found through the id, but what goes back to the row
    // is the id, 7.
    EXPECT_EQ(Saved(record->FindField(form::kGroup))["groupid"], db::Value(7));
    // Zero stands for no source and is saved as null, not as the id 0.
    record->FindField(form::kSource)->SetIntValue(0);
    EXPECT_TRUE(Saved(record->FindField(form::kSource))["sourceid"].IsNull());
    // The creation date adds no column at all, unlike the cleared source, which adds one holding
    // null.
    EXPECT_TRUE(Saved(record->FindField(form::kCreateDate)).empty());
}

}  // namespace
