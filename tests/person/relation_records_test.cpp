// Relation records on a fake form: inserting the Relations row of a new parent, child or spouse, and the
// checks that come before it.
#include <gtest/gtest.h>

#include "family/PersonLoads.h"
#include "person/EditorControls.h"
#include "platform/StringTable.h"
#include "person/ZUpdAction.h"
#include "person/ZUpdFields.h"
#include "tests/person/EditorFixture.h"

namespace {

// Decodes the bytes as UTF-8 whatever the locale of the test run, so the Swedish messages keep
// their letters.
wxString U(const char* text) {
    return wxString::FromUTF8(text);
}

using testing_support::EditorFixture;

// The tests share the fixture's db, script and host. People are inserted into db first, since
// NewRelation and Person both read them back from there, and an expected message is handed to
// script before the call that shows it.
class RelationRecords : public EditorFixture {
protected:
    // A new relation record of the edited person with the relative read from the database, as the view makes
    // one for a dropped person.
    ZUpdNotice* NewRelation(int kind, int personId, int relativeId) {
        auto record = std::make_unique<ZUpdNotice>(host.get(), kind);
        record->GetAction()->SetUnitId(personId);
        // Kinds 7 and 8 both store CHIL. The kind alone tells the direction: with 7 the relative
        // is the parent of the edited person, with 8 the child.
        record->GetAction()->SetTag(kind == 9 ? "MARR" : "CHIL");
        LoadPerson(&db, relativeId, *record->FindRelative(), false);
        // The host takes the record over, so the returned pointer is only borrowed. Don't use it
        // after a test has replaced host.
        return host->Add(std::move(record));
    }
    // Reads a new copy from the database, so changes that are only in the editor's fields don't
    // show in it.
    CDataPerson Person(int unitId) {
        CDataPerson person;
        LoadPerson(&db, unitId, person, false);
        return person;
    }
    // "unitida/unitidb/relationrowa/relationrowb" of a row.
    wxString RelationRow(int relationId) {
        return Column(
            "select unitida || '/' || unitidb || '/' || relationrowa || '/' || relationrowb from relations "
            "where relationid = ?",
            {relationId});
    }
};

// InsertRelation gives the relative the highest row on its own side plus one, or 1 when it has
// none. The edited person's side gets 0 in a CHIL row and 1 in these MARR rows. A CHIL row holds
// the child in unitida and the parent in unitidb; a MARR row holds the man first, whichever of the
// two is being edited.
TEST_F(RelationRecords, TheRelativeGetsTheNextRowOnItsSide) {
    const int anna = AddPerson("F", "Anna"), per = AddPerson("M", "Per");
    const int child = AddPerson("F", "Lisa"), otherParent = AddPerson("M", "Olof");
    const int husband = AddPerson("M", "Erik"), wife = AddPerson("F", "Karin");
    AddRelation("CHIL", child, otherParent, 1, 1);
    AddRelation("CHIL", child, AddPerson("F", "Eva"), 2, 1);  // the child's highest parent row is 2
    AddRelation("MARR", husband, AddPerson("F", "Maja"), 1, 1);
    AddRelation("MARR", AddPerson("M", "Nils"), wife, 1, 1);
    // In the second case Lisa already has parents in rows 1 and 2, so Anna becomes her parent in
    // row 3 and the result is child/anna/3/0. In the third Erik has one marriage in row 1, so the
    // new one is his row 2 and Anna's row 1.
    const struct {
        const char* name;
        int person, kind, relative;
        wxString row;  // unitida/unitidb/relationrowa/relationrowb
    } cases[] = {
        {"parent without children", anna, 7, per, wxString::Format("%d/%d/0/1", anna, per)},
        {"child of the edited person", anna, 8, child, wxString::Format("%d/%d/3/0", child, anna)},
        {"wife of a married man", anna, 9, husband, wxString::Format("%d/%d/2/1", husband, anna)},
        {"husband of a married woman", per, 9, wife, wxString::Format("%d/%d/1/2", per, wife)},
    };
    for (const auto& c : cases) {
        // A new host drops the records of the case before, but the rows that case inserted stay in
        // the database. A case added here has to count them in its expected rows.
        host = std::make_unique<testing_support::FakeFormHost>(&db);
        host->LoadPerson(c.person);
        ZUpdNotice* record = NewRelation(c.kind, c.person, c.relative);
        ASSERT_TRUE(record->InsertRelation()) << c.name;
        // InsertRelation leaves the id of the new row in the record's action, and the queries
        // below find the row by it.
        const int id = record->GetAction()->GetRecordId();
        EXPECT_GT(id, 0) << c.name;
        EXPECT_EQ(RelationRow(id), c.row) << c.name;
        EXPECT_EQ(Column("select tag from relations where relationid = ?", {id}),
                  c.kind == 9 ? "MARR" : "CHIL");
        // The save that follows writes the record's own fields into the new row.
        EXPECT_TRUE(record->SaveRecord()) << c.name;
    }
}

TEST_F(RelationRecords, AFailedInsertLeavesTheRecordWithoutARow) {
    const int anna = AddPerson("F", "Anna"), per = AddPerson("M", "Per");
    host->LoadPerson(anna);
    ZUpdNotice* record = NewRelation(7, anna, per);
    // The table goes only after both people are loaded, so that it is the insert that fails and
    // not the setup.
    db.Execute("drop table relations");
    script->ExpectMessage(ui::Answer::Ok, "Relations");
    EXPECT_FALSE(record->InsertRelation());
    // The id has to stay 0 after a failure, or the record would seem to own a row that was never
    // inserted.
    EXPECT_EQ(record->GetAction()->GetRecordId(), 0);
    // Records that are not relations insert nothing.
    EXPECT_FALSE(host->LoadPerson(anna)->InsertRelation());
}

// CheckParentChild takes the parent first and the child second. In this table 0 lets the relation
// through, a number from 40045 up is the code of a refusal, and -1 means that the user was told or
// asked and the relation stops there.
TEST_F(RelationRecords, ParentAndChildChecks) {
    enum Setup { kNone, kChil, kMarr, kParentFarm, kChildFarm };
    // The parent must be 10 to 100 years older, both ends included: 1850 - 1840 = 10 passes, 1850
    // - 1749 = 101 gives 40049. An unknown year skips the comparison. A parent may have died one
    // calendar year before the birth, so 1849 passes for a child of 1850 and 1848 gives 40050. A
    // farm passes in the parent's place but gives 40048 in the child's.
    const struct {
        const char* name;
        const char *parentFirst, *parentLast, *childFirst;
        Setup setup;
        ui::Answer answer;  // to the marriage question
        int expected;
    } cases[] = {
        {"9 years older", "1840", "", "1849", kNone, ui::Answer::Ok, 40049},
        {"10 years older", "1840", "", "1850", kNone, ui::Answer::Ok, 0},
        {"100 years older", "1750", "", "1850", kNone, ui::Answer::Ok, 0},
        {"101 years older", "1749", "", "1850", kNone, ui::Answer::Ok, 40049},
        {"child older", "1850", "", "1840", kNone, ui::Answer::Ok, 40049},
        {"years unknown", "", "", "1850", kNone, ui::Answer::Ok, 0},
        {"dead the year before", "1800", "1849", "1850", kNone, ui::Answer::Ok, 0},
        {"dead two years before", "1800", "1848", "1850", kNone, ui::Answer::Ok, 40050},
        {"already parent and child", "1800", "", "1850", kChil, ui::Answer::Ok, -1},
        {"married, not confirmed", "1800", "", "1850", kMarr, ui::Answer::No, -1},
        {"married, confirmed", "1800", "", "1850", kMarr, ui::Answer::Yes, 0},
        {"parent is no person", "1800", "", "1900", kParentFarm, ui::Answer::Ok, 0},
        {"child is no person", "1800", "", "1850", kChildFarm, ui::Answer::Ok, 40048},
    };
    for (const auto& c : cases) {
        // Each case makes two units of its own, so relations left by earlier cases don't reach it.
        const int parent = c.setup == kParentFarm
                               ? AddUnit("FARM", "", "", "Backa", c.parentFirst, c.parentLast)
                               : AddPerson("M", "Per", c.parentFirst, c.parentLast);
        const int child = c.setup == kChildFarm ? AddUnit("FARM", "", "", "Backa", c.childFirst)
                                                : AddPerson("F", "Lisa", c.childFirst);
        // The order of the ids differs between the tags: CHIL takes the child first, MARR the man,
        // who is the parent here.
        if (c.setup == kChil)
            AddRelation("CHIL", child, parent, 1, 1);
        if (c.setup == kMarr)
            AddRelation("MARR", parent, child, 1, 1);
        // Ok in the answer column means that no marriage question is expected. The notice about an
        // existing parent is also closed with Ok, so it is set up separately by its setup value.
        if (c.answer != ui::Answer::Ok)
            script->ExpectMessage(c.answer, "Barnet är en persons make/maka");
        if (c.setup == kChil)
            script->ExpectMessage(ui::Answer::Ok, U("Per Berg är redan förälder till Lisa Berg."));
        ZUpdNotice* record = NewRelation(8, parent, child);
        EXPECT_EQ(record->CheckParentChild(Person(parent), Person(child)), c.expected) << c.name;
    }
    // The same person on both sides gives 40045, and an empty person on either side gives 40046.
    const int lisa = AddPerson("F", "Lisa");
    ZUpdNotice* record = NewRelation(8, lisa, lisa);
    EXPECT_EQ(record->CheckParentChild(Person(lisa), Person(lisa)), 40045);
    EXPECT_EQ(record->CheckParentChild(Person(lisa), CDataPerson()), 40046);
    EXPECT_EQ(record->CheckParentChild(CDataPerson(), Person(lisa)), 40046);
}

// A child has places for one own father and one own mother. Adoptive parents take neither, and
// someone of unknown sex takes whichever is free. When no place is left, the user is asked: Yes
// marks the new parent as adoptive and lets the relation through, No stops it with -1 and leaves
// the field empty.
TEST_F(RelationRecords, ASecondOwnParentOfTheSameSexBecomesAdoptive) {
    const int child = AddPerson("F", "Lisa"), father = AddPerson("M", "Per"), mother = AddPerson("F", "Eva");
    const int adoptiveFather = AddPerson("M", "Olof"), newFather = AddPerson("M", "Erik");
    const int unknown = AddPerson("U", "Kim");
    const struct {
        const char* name;
        // A null description makes an own parent, and "adoption" an adoptive one. With an adoptive
        // father and an own mother the father's place is still free, so Kim is accepted without a
        // question.
        std::vector<std::pair<int, const char*>> existing;  // the child's parents and their descriptions
        int newParent;
        ui::Answer answer;  // to the question whether the new parent is an adoptive one (Ok: not asked)
        int result;
        const char* adopted;
    } cases[] = {
        {"own father", {{father, nullptr}}, newFather, ui::Answer::Yes, 0, "adopted"},
        {"own father, not adoptive", {{father, nullptr}}, newFather, ui::Answer::No, -1, ""},
        {"adoptive father", {{adoptiveFather, "adoption"}}, newFather, ui::Answer::Ok, 0, ""},
        {"own mother", {{mother, nullptr}}, newFather, ui::Answer::Ok, 0, ""},
        // A parent of unknown sex is a third own parent beside a father and a mother.
        {"unknown sex, father and mother",
         {{father, nullptr}, {mother, nullptr}},
         unknown,
         ui::Answer::Yes,
         0,
         "adopted"},
        {"unknown sex, father and mother, declined",
         {{father, nullptr}, {mother, nullptr}},
         unknown,
         ui::Answer::No,
         -1,
         ""},
        {"unknown sex, father only", {{father, nullptr}}, unknown, ui::Answer::Ok, 0, ""},
        // The one of unknown sex took the mother's side beside the father: a mother is a third.
        {"father and unknown sex, then a mother",
         {{father, nullptr}, {unknown, nullptr}},
         mother,
         ui::Answer::Yes,
         0,
         "adopted"},
        {"unknown sex, adoptive father and mother",
         {{adoptiveFather, "adoption"}, {mother, nullptr}},
         unknown,
         ui::Answer::Ok,
         0,
         ""},
    };
    for (const auto& c : cases) {
        // All cases use the same child, so the parents of the case before must go first, or they
        // would count as existing ones.
        db.Execute("delete from relations");
        int row = 0;
        for (const auto& [parent, description] : c.existing)
            AddRelation("CHIL", child, parent, ++row, 1, description);
        host = std::make_unique<testing_support::FakeFormHost>(&db);
        host->LoadPerson(child);
        ZUpdNotice* record = NewRelation(7, child, c.newParent);
        if (c.answer != ui::Answer::Ok)
            script->ExpectMessage(c.answer,
                                  U("Barnets ena förälder är redan känd. Är det frågan om adoptivförälder?"));
        // With kind 7 the relative passed in is the new parent, and the child is the person loaded
        // into the host above.
        EXPECT_EQ(record->CheckRelation(*record->FindRelative()), c.result) << c.name;
        EXPECT_EQ(record->GetFieldText(form::kAdopted), c.adopted) << c.name;
    }
}

// The two must be a man and a woman, in either order; an unknown sex is refused too, with 40054. A
// spouse who died in 1899 can't marry someone born in 1900 (40057), but one who died in 1900 can.
// More than 60 years between the births is only questioned, whoever is older: 1961 - 1900 and 1900
// - 1839 are both 61 and ask, while 60 passes silently.
TEST_F(RelationRecords, MarriageChecks) {
    enum Relative { kNoRelative, kChild, kParent };
    const struct {
        const char* name;
        const char *personSex, *personFirst, *personLast;
        const char *spouseTag, *spouseSex, *spouseFirst, *spouseLast;
        Relative relative;  // the spouse is already the person's child or parent
        unsigned question;  // asked, answered by `answer`
        ui::Answer answer;
        int expected;
    } cases[] = {
        {"man and woman", "M", "1900", "", "INDI", "F", "1905", "", kNoRelative, 0, ui::Answer::Ok, 0},
        {"woman and man", "F", "1900", "", "INDI", "M", "1905", "", kNoRelative, 0, ui::Answer::Ok, 0},
        {"man and man", "M", "", "", "INDI", "M", "", "", kNoRelative, 0, ui::Answer::Ok, 40054},
        {"woman and woman", "F", "", "", "INDI", "F", "", "", kNoRelative, 0, ui::Answer::Ok, 40054},
        {"unknown and man", "U", "", "", "INDI", "M", "", "", kNoRelative, 0, ui::Answer::Ok, 40054},
        {"spouse no person", "M", "", "", "FARM", "F", "", "", kNoRelative, 0, ui::Answer::Ok, 40053},
        {"child, declined", "M", "", "", "INDI", "F", "", "", kChild, 40055, ui::Answer::No, -1},
        {"parent, declined", "M", "", "", "INDI", "F", "", "", kParent, 40055, ui::Answer::No, -1},
        {"child, confirmed", "M", "", "", "INDI", "F", "", "", kChild, 40055, ui::Answer::Yes, 0},
        {"wife dead before", "M", "1900", "", "INDI", "F", "1850", "1899", kNoRelative, 0, ui::Answer::Ok,
         40057},
        {"husband dead before", "F", "1900", "", "INDI", "M", "1850", "1899", kNoRelative, 0, ui::Answer::Ok,
         40057},
        {"wife dead that year", "M", "1900", "", "INDI", "F", "1870", "1900", kNoRelative, 0, ui::Answer::Ok,
         0},
        {"61 years, declined", "M", "1900", "", "INDI", "F", "1961", "", kNoRelative, 40056, ui::Answer::No,
         -1},
        {"61 years, confirmed", "F", "1900", "", "INDI", "M", "1839", "", kNoRelative, 40056, ui::Answer::Yes,
         0},
        {"60 years", "M", "1900", "", "INDI", "F", "1960", "", kNoRelative, 0, ui::Answer::Ok, 0},
    };
    for (const auto& c : cases) {
        const int person = AddUnit("INDI", c.personSex, "Anna", "Berg", c.personFirst, c.personLast);
        const int spouse = AddUnit(c.spouseTag, c.spouseSex, "Per", "Berg", c.spouseFirst, c.spouseLast);
        host = std::make_unique<testing_support::FakeFormHost>(&db);
        host->LoadPerson(person);
        // This relation is only a record in the host, without a row in the relations table, so the
        // check has to look at the editor's unsaved records to find that the spouse is a child or
        // parent.
        if (c.relative != kNoRelative)
            NewRelation(c.relative == kChild ? 8 : 7, person, spouse);
        ZUpdNotice* record = NewRelation(9, person, spouse);
        // The question's number is also the id of its text in the resources, and the first 20
        // characters of that text are what is expected.
        if (c.question)
            script->ExpectMessage(c.answer, pf::LoadResourceString(c.question).Left(20));
        EXPECT_EQ(record->CheckRelation(*record->FindRelative()), c.expected) << c.name;
        if (c.question) {
            // Messages().back() needs at least one message, so an empty list has to end the test
            // here.
            ASSERT_FALSE(script->Messages().empty());
            EXPECT_EQ(script->Messages().back().buttons, ui::Buttons::YesNo) << c.name;
            EXPECT_EQ(script->Messages().back().icon, ui::Icon::Question) << c.name;
        }
    }
    // Five cases have a question: three about a child or parent and two about 61 years. The
    // refusals with a code only return it and show nothing themselves, so the total stays at five.
    EXPECT_EQ(script->Messages().size(), 5u);
}

TEST_F(RelationRecords, ChecksTheEditedPersonAsTheEditorHoldsIt) {
    const int person = AddPerson("M", "Per", "1900"), child = AddPerson("F", "Lisa", "1905");
    ZUpdNotice* personRecord = host->LoadPerson(person);
    // Kind 8: the edited person is the parent; kind 7: the child.
    EXPECT_EQ(NewRelation(8, person, child)->CheckRelation(Person(child)), 40049);
    // The roles are swapped here: Lisa, born 1905, would be the parent of Per, born 1900, and -5
    // years is refused just as the 5 years above are.
    EXPECT_EQ(NewRelation(7, person, child)->CheckRelation(Person(child)), 40049);
    // The date changes only in the field and is not saved, so the database still says 1900. The 0
    // below can only come from the field: 1905 - 1880 = 25 years. With kind 7 the parent is now 25
    // years younger than the child, which is still refused.
    personRecord->SetFieldText(form::kFirstDate, "1880");
    EXPECT_EQ(NewRelation(8, person, child)->CheckRelation(Person(child)), 0);
    EXPECT_EQ(NewRelation(7, person, child)->CheckRelation(Person(child)), 40049);
}

TEST_F(RelationRecords, ADatabaseErrorLetsNoRelationThrough) {
    const int person = AddPerson("M", "Per", "1850"), child = AddPerson("F", "Lisa", "1880");
    host->LoadPerson(person);
    db.Execute("drop table relations");
    // With kind 7 Lisa, born 1880, would be the parent of Per, born 1850, which the age rule
    // refuses with 40049. The result is -1 all the same, so the lookup in relations comes before
    // the comparison of years.
    for (int kind : {7, 8}) {
        script->ExpectMessage(ui::Answer::Ok, "Relations");
        EXPECT_EQ(NewRelation(kind, person, child)->CheckRelation(Person(child)), -1) << kind;
    }
    script->ExpectMessage(ui::Answer::Ok, "Relations");
    ZUpdNotice* marriage = NewRelation(9, person, AddPerson("F", "Eva"));
    EXPECT_EQ(marriage->CheckChildOfCouple(Person(person), Person(child)), -1);
}

// CheckChildOfCouple applies the parent and child rules to the spouse passed in: Eva is 1880 -
// 1852 = 28 years older than Lisa, but only 3 years older than Lina. A record of kind 8 answers -1
// for the very pair that the marriage record lets through.
TEST_F(RelationRecords, OnlyASpouseRecordChecksAChildOfTheCouple) {
    const int husband = AddPerson("M", "Per", "1850"), wife = AddPerson("F", "Eva", "1852");
    const int child = AddPerson("F", "Lisa", "1880"), baby = AddPerson("F", "Lina", "1855");
    host->LoadPerson(husband);
    ZUpdNotice* marriage = NewRelation(9, husband, wife);
    EXPECT_EQ(marriage->CheckChildOfCouple(Person(wife), Person(child)), 0);
    EXPECT_EQ(marriage->CheckChildOfCouple(Person(wife), Person(baby)), 40049);
    EXPECT_EQ(NewRelation(8, husband, child)->CheckChildOfCouple(Person(wife), Person(child)), -1);
}

}  // namespace
