// The record editor on a fake form: how each kind is arranged, how a record is written back, and the
// quick-entry panel of the person record.
#include <gtest/gtest.h>

#include "core/PathArray.h"
#include "family/PersonLoads.h"
#include "person/EditorControls.h"
#include "person/ZUpdAction.h"
#include "person/ZUpdFields.h"
#include "tests/person/EditorFixture.h"

namespace {

using testing_support::EditorFixture;

// Fixture for tests that drive single record editors against a fake form host and a test database.
// Records are added to the host by Arranged or loaded through it, edited through their fields, and
// then checked in two places: the host's controls for layout and visibility, and the database rows
// for what a save wrote. The host also keeps the save time and the list of notices added, which
// the tests read to see whether a save reported anything.
class RecordEditor : public EditorFixture {
protected:
    // A record of the kind with nothing loaded, added to the form.
    ZUpdNotice* Arranged(int kind) {
        // The host takes ownership of the record, so the returned pointer is valid only as long as
        // the host keeps it.
        ZUpdNotice* record = host->Add(std::make_unique<ZUpdNotice>(host.get(), kind));
        // This call does the arranging: the tests read field sizes and control positions straight
        // after it, without showing the record first.
        record->MeasureHeight();
        return record;
    }
    // Returns the stored text, so it can be compared with a formatted save time or with the
    // 2000-01-01 00:00:00 that notices added by the fixture start with.
    wxString CreateDateOf(int noticeId) {
        return Column("select createdate from notices where noticeid = ?", {noticeId});
    }
};

// The kinds fall into two layouts. Record kinds split the 780 pixels 5 to 1, giving 650 and 130,
// while the kinds built from lists split them in halves of 390.
TEST_F(RecordEditor, ColumnsShareTheClientWidth) {
    // Client 800 x 500, creation date control 120 wide: 780 to share after the 20-pixel margin.
    const struct {
        int kind;
        int leftField, rightField;  // a field of each column
        // The right column starts 5 pixels before the left one ends: 10 + 650 - 5 = 655, and 10 +
        // 390 - 5 = 395.
        int left, right, rightX;
    } cases[] = {
        {5, form::kDescription, form::kCreateDate, 650, 130, 655},
        {3, form::kGivenNames, form::kCreateDate, 650, 130, 655},
        {4, form::kDescription, form::kCreateDate, 650, 130, 655},
        {6, form::kText, form::kCreateDate, 650, 130, 655},
        {9, form::kRelative, form::kCreateDate, 650, 130, 655},
        {7, form::kParentList, form::kSpouseList, 390, 390, 395},
        {8, form::kParentList, form::kSpouseList, 390, 390, 395},
        {2, form::kParentList, form::kSpouseList, 390, 390, 395},
    };
    for (const auto& c : cases) {
        host->LoadPerson(AddPerson("F", "Anna"));
        ZUpdNotice* record = Arranged(c.kind);
        EXPECT_EQ(record->FindField(c.leftField)->GetSize().x, c.left) << c.kind;
        EXPECT_EQ(record->FindField(c.rightField)->GetSize().x, c.right) << c.kind;
        EXPECT_EQ(record->FindField(c.rightField)->GetPosition().x, c.rightX) << c.kind;
        EXPECT_EQ(record->FindField(c.leftField)->GetPosition().x, 10) << c.kind;
        // The 5 shared pixels count once, so both layouts give a record 775 wide. The tab control
        // is 10 wider, 785, and as high as the record.
        EXPECT_EQ(record->GetSize().x, c.left + c.right - 5) << c.kind;
        EXPECT_EQ(host->At(form::kTabs).rect.GetPosition(), wxPoint(0, 0)) << c.kind;
        EXPECT_EQ(host->At(form::kTabs).rect.width, c.left + c.right + 5) << c.kind;
        EXPECT_EQ(host->At(form::kTabs).rect.height, record->GetSize().y) << c.kind;
    }
}

TEST_F(RecordEditor, ControlsOfAColumnLineUpBehindItsWidestLabel) {
    Arranged(5);
    // The widest label of the left column is "Privat uppgift" (90 pixels), even while its field is hidden.
    for (int id : {form::kNoticeType, form::kDescription, form::kDateQualifier, form::kPlace}) {
        // The column starts at x 10 and the widest label takes 90, hence 100 for each control,
        // however short its own label is.
        EXPECT_EQ(host->At(id).rect.x, 100) << id;
        EXPECT_TRUE(host->Shown(id)) << id;
    }
    // The first row starts at y 44; the second follows after a 20-pixel row and a 5-pixel gap, at
    // 69.
    EXPECT_EQ(host->At(form::kDescriptionLabel).rect.GetPosition(), wxPoint(10, 44 + 20 + 5));
    // Sized fields take the column's width less the label and 60 pixels.
    EXPECT_EQ(host->At(form::kDescription).rect.width, 650 - 90 - 60);
    // The notice type is not one of the sized fields: it is 150 wide where the description gets
    // 500.
    EXPECT_EQ(host->At(form::kNoticeType).rect.width, 150);
    // The creation date's label stands above it.
    EXPECT_EQ(host->At(form::kCreateDateLabel).rect.GetPosition(), wxPoint(655, 44));
    // The control has the same x as its label and stands 14 pixels lower, so this field needs no
    // label width in the narrow right column.
    EXPECT_EQ(host->At(form::kCreateDate).rect.GetPosition(), wxPoint(655, 58));
}

TEST_F(RecordEditor, FixedHeightsOfListsAndTheNoteText) {
    // Field heights are read from the record and control heights from the host; the child list is
    // checked both ways, because the two must agree.
    EXPECT_EQ(Arranged(5)->FindField(form::kPrivacy)->GetSize().y, 46);
    ZUpdNotice* relatives = Arranged(2);
    EXPECT_EQ(relatives->FindField(form::kChildList)->GetSize().y, 345);
    EXPECT_EQ(relatives->FindField(form::kSpouseList)->GetSize().y, 138);
    EXPECT_EQ(relatives->FindField(form::kParentList)->GetSize().y, 138);
    EXPECT_EQ(host->At(form::kChildList).rect.height, 345);
    Arranged(1);
    // The notice list follows the client size instead of a fixed height: 500 - 54 = 446 high, and
    // 770 wide.
    EXPECT_EQ(host->At(form::kNoticeList).rect.height, 500 - 54);
    EXPECT_EQ(host->At(form::kNoticeList).rect.width, 780 - 10);
    // Three fifths of the client height, whatever the control's own height.
    Arranged(6);
    EXPECT_EQ(host->At(form::kText).rect.height, 300);
    // An odd height shows the rounding: 401 * 3 / 5 is 240.6, and the fraction is dropped. The
    // record is arranged anew afterwards, since the height is worked out while measuring.
    host->SetClientSize(wxSize(800, 401));
    Arranged(6);
    EXPECT_EQ(host->At(form::kText).rect.height, 240);
}

TEST_F(RecordEditor, ShowingARecordHidesEveryOtherControl) {
    ZUpdNotice* person = host->LoadPerson(AddPerson("F", "Anna"));
    person->MeasureHeight();
    // The person record goes first so that its controls are visible; otherwise the checks that
    // they are hidden later would prove nothing.
    person->Show(1);
    EXPECT_TRUE(host->Shown(form::kGivenNames));
    EXPECT_TRUE(host->Shown(form::kQuickBirthDate));
    ZUpdNotice* notes = Arranged(6);
    // No hide call is made on the person record: showing the notes must by itself hide what the
    // other record left visible. The tab control belongs to no single record and stays.
    notes->Show(1);
    EXPECT_TRUE(host->Shown(form::kText));
    for (int id : {form::kGivenNames, form::kQuickBirthDate, form::kSex, form::kNoticeList, form::kDateFrom})
        EXPECT_FALSE(host->Shown(id)) << id;
    EXPECT_TRUE(host->Shown(form::kTabs));
}

TEST_F(RecordEditor, SavingWritesTheFieldsAndTheSaveTimeAsCreateDate) {
    const int person = AddPerson("F", "Anna");
    host->LoadPerson(person);
    const int notice = AddNotice(person, 1, "OCCU", {{"Description", "Smed"}, {"Place", "Borgå"}});
    ZUpdNotice* record = host->LoadNotice(notice);
    // Only the description is changed. The place is left alone and must come back from the save as
    // it was, including its non-ASCII letter.
    record->SetFieldText(form::kDescription, "Bonde");
    EXPECT_TRUE(record->IsModified());
    ASSERT_TRUE(record->SaveRecord());
    EXPECT_FALSE(record->IsModified());
    EXPECT_EQ(Column("select description from notices where noticeid = ?", {notice}), "Bonde");
    EXPECT_EQ(Column("select place from notices where noticeid = ?", {notice}), wxString::FromUTF8("Borgå"));
    ASSERT_TRUE(host->saveTime.IsValid());
    EXPECT_EQ(CreateDateOf(notice), host->saveTime.Format("%Y-%m-%d %H:%M:%S"));
    // Rules out that the comparison above passes merely because the save time equals the fixture's
    // initial date.
    EXPECT_NE(CreateDateOf(notice), "2000-01-01 00:00:00");
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(RecordEditor, TheRowIsFoundByIdAndTagWhateverTheTagHolds) {
    const int person = AddPerson("F", "Anna");
    host->LoadPerson(person);
    // The pairs cover a quote inside a tag, a stored and an edited tag that differ in case only,
    // and a tag with SQL punctuation. Each must still match its row.
    const struct {
        const char* stored;
        const char* edited;  // the tag the editor holds
    } cases[] = {{"O'BRIEN", "O'BRIEN"}, {"RESI", "resi"}, {"_X'; --", "_X'; --"}};
    for (const auto& c : cases) {
        const int notice = AddNotice(person, 1, c.stored);
        ZUpdNotice* record = host->LoadNotice(notice);
        record->GetAction()->SetTag(c.edited);
        record->SetFieldText(form::kDescription, "funnen");
        EXPECT_TRUE(record->SaveRecord()) << c.stored;
        EXPECT_EQ(Column("select description from notices where noticeid = ?", {notice}), "funnen")
            << c.stored;
    }
    // One notice per case: a save updates the row it found and neither inserts nor removes any.
    EXPECT_EQ(Column("select count(*) from notices", {}), "3");
}

TEST_F(RecordEditor, ARowThatIsGoneIsReportedAndTheRecordStaysModified) {
    const int person = AddPerson("F", "Anna");
    host->LoadPerson(person);
    // Two ways for a row to be gone: deleted, or still there under the same id but with another
    // tag. The second shows that the id alone is not enough for a match.
    const char* changes[] = {"delete from notices where noticeid = ?",
                             "update notices set tag = 'DEAT' where noticeid = ?"};
    for (const char* change : changes) {
        const int notice = AddNotice(person, 1, "BIRT");
        ZUpdNotice* record = host->LoadNotice(notice);
        db.Execute(change, {notice});
        record->SetFieldText(form::kPlace, "Kemi");
        script->ExpectMessage(ui::Answer::Ok, "Notisen hittades inte");
        // Cleared in each pass, so that the check below speaks of this save alone. A failed save
        // must leave the time unset and keep both record and field modified, so the user's text
        // can be saved again.
        host->saveTime = wxDateTime();
        EXPECT_FALSE(record->SaveRecord()) << change;
        EXPECT_TRUE(record->IsModified()) << change;
        EXPECT_TRUE(record->FindField(form::kPlace)->IsModified()) << change;
        EXPECT_FALSE(host->saveTime.IsValid()) << change;
    }
}

TEST_F(RecordEditor, ListPagesHaveNothingToWrite) {
    // Kinds 1 and 2 name "none" as their table. Saving them succeeds and clears the modified flag,
    // yet reports no save time and shows no message.
    for (int kind : {1, 2}) {
        ZUpdNotice* record = Arranged(kind);
        record->SetModified(true);
        EXPECT_TRUE(record->SaveRecord()) << kind;
        EXPECT_FALSE(record->IsModified()) << kind;
        EXPECT_EQ(record->GetAction()->GetTableName(), "none");
    }
    EXPECT_FALSE(host->saveTime.IsValid());
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(RecordEditor, TheTitleShowsTheYearsOfTheDocumentsPerson) {
    const struct {
        const char *firstDate, *lastDate, *title;
    } cases[] = {{"18500312", "19100101", "Anna Berg (1850 - 1910)"},
                 {"1850", "", "Anna Berg (1850 - )"},
                 {"", "", "Anna Berg ( - )"}};
    for (const auto& c : cases) {
        // A fresh host for each case keeps the previous person's title and dates out of the check.
        testing_support::FakeFormHost page(&db);
        ZUpdNotice* record = page.LoadPerson(AddPerson("F", "Anna", c.firstDate, c.lastDate));
        record->SetFieldText(form::kUserRefn, "A1");
        ASSERT_TRUE(record->SaveRecord());
        EXPECT_EQ(page.title, c.title);
        // Only the year of a full date is shown, 18500312 becoming 1850, and a missing date leaves
        // its side of the hyphen blank. The host's title must equal what the shared formatter
        // gives for the same person.
        EXPECT_EQ(FormatPersonTitle(page.person), c.title);
    }
}

TEST_F(RecordEditor, ALentUnitWritesNothing) {
    const int person = AddPerson("F", "Anna"), father = AddPerson("M", "Per");
    // The unit is marked as lent before it is loaded; the records added afterwards belong to that
    // same person.
    db.Execute("update units set checkoutid = 3 where unitid = ?", {person});
    ZUpdNotice* personRecord = host->LoadPerson(person);
    EXPECT_TRUE(host->IsUnitLent());
    const int notice = AddNotice(person, 1, "BIRT", {{"Place", "Borgå"}});
    ZUpdNotice* record = host->LoadNotice(notice);

    // Each way of writing is tried in turn: the whole record, the row number alone, the
    // quick-entry panel through its record and directly, and a new relation.
    record->SetFieldText(form::kPlace, "Kemi");
    EXPECT_FALSE(record->SaveRecord());
    record->GetAction()->SetRow(9);
    EXPECT_FALSE(record->SaveRow());
    host->TypeText(form::kQuickDeathPlace, "Kemi");
    ZUpdField* quick = personRecord->FindField(form::kQuickNote);
    quick->SetText("x");
    EXPECT_FALSE(personRecord->SaveRecord());
    CPathArray list;
    quick->Save(list);  // the panel writes notices of its own, also when asked directly
    ZUpdNotice* parent = host->Add(std::make_unique<ZUpdNotice>(host.get(), 7));
    parent->GetAction()->SetUnitId(person);
    parent->GetAction()->SetTag("CHIL");
    LoadPerson(&db, father, *parent->FindRelative(), false);
    EXPECT_FALSE(parent->InsertRelation());

    // Place, row and creation date are compared in one string, so neither the typed Kemi, the row
    // 9 nor a new save time may have reached the notice.
    EXPECT_EQ(Column("select place || '/' || noticerow || '/' || createdate from notices where noticeid = ?",
                     {notice}),
              wxString::FromUTF8("Borgå/1/2000-01-01 00:00:00"));
    EXPECT_EQ(Column("select createdate from units where unitid = ?", {person}), "2000-01-01 00:00:00");
    // The single notice is the one the fixture inserted; the panel has added no death notice for
    // the typed place.
    EXPECT_EQ(Column("select count(*) from notices", {}), "1");
    EXPECT_EQ(Column("select count(*) from relations", {}), "0");
    EXPECT_TRUE(host->addedNotices.empty());
    EXPECT_FALSE(host->saveTime.IsValid());
}

TEST_F(RecordEditor, SaveRowWritesOnlyTheRowNumber) {
    const int person = AddPerson("F", "Anna");
    host->LoadPerson(person);
    const int notice = AddNotice(person, 1, "BIRT", {{"Place", "Borgå"}});
    ZUpdNotice* record = host->LoadNotice(notice);
    // This edit stays pending on purpose: SaveRow must store row 0 and leave the place in the
    // database as it was.
    record->SetFieldText(form::kPlace, "Kemi");
    record->GetAction()->SetRow(0);
    ASSERT_TRUE(record->SaveRow());
    EXPECT_TRUE(host->saveTime.IsValid());
    EXPECT_EQ(Column("select noticerow || '/' || place from notices where noticeid = ?", {notice}),
              wxString::FromUTF8("0/Borgå"));
    db.Execute("delete from notices");
    // Without its row SaveRow fails silently, unlike SaveRecord, which tells the user that the
    // notice was not found.
    EXPECT_FALSE(record->SaveRow());
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(RecordEditor, QuickEntryCanBeTypedIntoOnlyWhenItsNoticeHoldsNothingElse) {
    const struct {
        const char* name;
        // One inner list for each birth notice, holding the column names and values to store in
        // it.
        std::vector<std::vector<std::pair<const char*, db::Value>>> births;
        bool enabled;
        // What the panel shows even when it is disabled. With two births it is the later loaded
        // one, here 1851 and Åbo.
        const char *date, *place;
    } cases[] = {
        {"no birth", {}, true, "", ""},
        {"one birth", {{{"FromDate", "18500312"}, {"Place", "Borgå"}}}, true, "12.03.1850", "Borgå"},
        {"with description", {{{"FromDate", "1850"}, {"Description", "tvilling"}}}, false, "1850", ""},
        {"two births",
         {{{"FromDate", "1850"}}, {{"FromDate", "1851"}, {"Place", "Åbo"}}},
         false,
         "1851",
         "Åbo"},
    };
    for (const auto& c : cases) {
        testing_support::FakeFormHost page(&db);
        const int person = AddPerson("F", "Anna");
        ZUpdNotice* record = page.LoadPerson(person);
        int row = 1;
        for (const auto& columns : c.births) {
            const int notice = AddNotice(person, row++, "BIRT");
            // A column name cannot be a bound parameter, so it is formatted into the statement
            // from the table above, while the value is bound.
            for (const auto& [column, value] : columns)
                db.Execute(wxString::Format("update notices set %s = ? where noticeid = ?", column),
                           {value, notice});
            page.LoadNotice(notice);
        }
        // Display comes after the notices have joined the page, because the panel takes its texts
        // from them.
        record->Display();
        EXPECT_EQ(page.At(form::kQuickBirthDate).enabled, c.enabled) << c.name;
        EXPECT_EQ(page.At(form::kQuickBirthPlace).enabled, c.enabled) << c.name;
        EXPECT_EQ(page.Text(form::kQuickBirthDate), c.date) << c.name;
        EXPECT_EQ(page.Text(form::kQuickBirthPlace), wxString::FromUTF8(c.place)) << c.name;
        // The block is per event: a birth that cannot be edited here leaves the death fields open.
        EXPECT_TRUE(page.At(form::kQuickDeathDate).enabled) << c.name;
    }
}

TEST_F(RecordEditor, QuickEntryCreatesTheMissingNoticesFromRow21On) {
    const int person = AddPerson("F", "Anna");
    ZUpdNotice* record = host->LoadPerson(person);
    // An occupation that already exists on row 1. The panel must change this notice in place and
    // not create a second one.
    const int occupation = AddNotice(person, 1, "OCCU", {{"Description", "Smed"}});
    host->LoadNotice(occupation);
    record->Display();
    EXPECT_EQ(host->Text(form::kQuickOccupation), "Smed");

    host->TypeText(form::kQuickBirthPlace, wxString::FromUTF8("Borgå"));
    host->TypeText(form::kQuickBirthDate, "12.3.1850");
    host->TypeText(form::kQuickOccupation, "Bonde");
    // TypeText fills the controls; the field that saves the panel is then set as well, before each
    // save that is expected to write.
    record->FindField(form::kQuickNote)->SetText("");
    ASSERT_TRUE(record->SaveRecord());
    // The typed 12.3.1850 is stored as 18500312, and date and place end up in one birth notice. It
    // gets row 21 although only row 1 is taken.
    EXPECT_EQ(
        Column("select noticerow || '/' || fromdate || '/' || place from notices where tag = 'BIRT'", {}),
        wxString::FromUTF8("21/18500312/Borgå"));
    EXPECT_EQ(Column("select description from notices where noticeid = ?", {occupation}), "Bonde");

    host->TypeText(form::kQuickDeathPlace, wxString::FromUTF8("Åbo"));
    record->FindField(form::kQuickNote)->SetText("");
    ASSERT_TRUE(record->SaveRecord());
    // The second new notice takes the row after the birth's, 22, instead of starting at 21 again.
    EXPECT_EQ(Column("select noticerow || '/' || place from notices where tag = 'DEAT'", {}),
              wxString::FromUTF8("22/Åbo"));
    ASSERT_EQ(host->addedNotices.size(), 2u);
    // The host is told the tag and row of each created notice, in order of creation; the changed
    // occupation is not among them.
    EXPECT_EQ(host->addedNotices[0], std::make_pair(wxString("BIRT"), 21));
    EXPECT_EQ(host->addedNotices[1], std::make_pair(wxString("DEAT"), 22));
    // Occupation, birth and death: the second save did not create the birth again.
    EXPECT_EQ(Column("select count(*) from notices", {}), "3");
    // Nothing typed since: nothing more is written.
    ASSERT_TRUE(record->SaveRecord());
    EXPECT_EQ(host->addedNotices.size(), 2u);
}

}  // namespace
