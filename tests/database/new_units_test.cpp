// New persons and new units as the database document writes them: the unit row and its notices from the
// fields of "Ny person", in one transaction; the unit of "Ny individ"; the refusal of a value wider than its
// column; and the row each gets at the end of the person list.
#include <gtest/gtest.h>

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/TypeTable.h"
#include "database/ListDoc.h"
#include "database/ListDocHints.h"
#include "database/NewUnits.h"
#include "database/PersonListRows.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

// Notices as texts "tag|row|surname|prefix|givenname|fromdate|place|description|notetext", a null as "~".
using Rows = std::vector<wxString>;

// Fields with the members given set.
NewPersonFields With(std::initializer_list<std::pair<wxString NewPersonFields::*, wxString>> values) {
    NewPersonFields fields;
    // Each pair is a pointer to a member and the value for it, so a table case spells out just the
    // fields it is about. The others keep what a default NewPersonFields has, and a member given
    // twice keeps the later value.
    for (const auto& [member, value] : values)
        fields.*member = value;
    return fields;
}
using F = NewPersonFields;

// Records what the database document tells its views.
class HintRecorder : public wxView {
public:
    void OnDraw(wxDC*) override {}
    // A hint of another type, or a null hint, makes the cast yield null and is passed over, so
    // only added rows are recorded.
    void OnUpdate(wxView*, wxObject* hint) override {
        if (auto* added = dynamic_cast<PersonRowAddedHint*>(hint))
            added_.push_back(added->m_nUnitId);
    }
    // The ids in the order the hints came. Nothing clears them, so a test that adds several units
    // sees them all here.
    std::vector<int> added_;
};

// Each test gets a database file of its own with one person in it, opened in a document that has a
// recording view. The two dialogs are replaced by functions in GetPlugIns(), so a test sets the
// answer, calls the document's command, and then reads the tables through the document's own
// connection.
class NewUnitsTest : public ::testing::Test {
protected:
    NewUnitsTest() {
        LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                      testing_support::BuildDataDir() + "/Types.txt");
        const wxString path = home.File("family.plb");
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        {
            // This connection lives in a block of its own so that it is gone before the document
            // opens the same file.
            db::Connection c;
            c.Open(path);
            c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
            // The one person that exists beforehand. The test of a chosen similar person refers to
            // her as id 1.
            c.Execute(
                "INSERT INTO Units (Tag, Sex, Givenname, Surname) VALUES ('INDI', 'F', 'Anna', 'Berg')");
        }
        EXPECT_TRUE(doc.OnOpenDocument(path));
        // Set by hand so that the change to 0 after an added row can be seen.
        doc.m_bInQueryOrder = 1;
        // Attached after the opening, so the view records no hints from the opening itself.
        view.SetDocument(&doc);
    }
    ~NewUnitsTest() override {
        // A wxDocument by default deletes itself when its last view is removed, and a view's
        // destructor removes it from its document. Here the document is a member, not a heap
        // object, so the view has to forget it before the members are destroyed.
        view.SetDocument(nullptr);
        // Checked after every test of the fixture. The streamed part is evaluated only when the
        // check fails, so front() is not called on an empty list.
        EXPECT_TRUE(script->Unexpected().empty()) << script->Unexpected().front();
    }

    // "Ny person" answers with these fields.
    void AnswerPerson(const NewPersonFields& answer) {
        // The answer is captured by value, as the function stays in place after this call returns.
        // Returning true stands for a confirmed dialog.
        GetPlugIns().newPersonDialog = [answer](DatabaseDocument&, NewPersonFields& fields) {
            fields = answer;
            return true;
        };
    }
    // Returns the new person's id, or 0 when no unit row was written, be it refused, failed or
    // left for an existing person. The count in the database decides. The id is then read from the
    // last list row, which relies on the document appending the new row at the end.
    int NewPerson(const NewPersonFields& fields) {
        AnswerPerson(fields);
        const long long before = Count("units");
        doc.OnNewPerson();
        return Count("units") > before ? doc.m_personsInOrder.back()->UnitId : 0;
    }
    long long Count(const char* table) {
        // A table name cannot be bound as a parameter, so it is formatted into the statement. Pass
        // fixed names only.
        return doc.GetConnection()->QueryValue(wxString::Format("SELECT count(*) FROM %s", table)).AsInt64();
    }
    // Keeps a null apart from an empty string, which would otherwise look the same in the expected
    // texts.
    static wxString Text(const db::Value& value) {
        return value.IsNull() ? wxString("~") : VariantToString(value);
    }
    Rows Notices(int unitId) {
        Rows rows;
        // Ordered by NoticeRow and with that number in the text, so a comparison also checks the
        // numbering and the order of the notices.
        db::Recordset rs = doc.GetConnection()->Query(
            "SELECT Tag, NoticeRow, Surname, Prefix, Givenname, FromDate, Place, Description, NoteText FROM "
            "Notices WHERE UnitId = ? ORDER BY NoticeRow",
            {unitId});
        for (; !rs.IsEOF(); rs.MoveNext()) {
            wxString row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row += (i ? "|" : "") + Text(rs[i]);
            rows.push_back(row);
        }
        return rows;
    }
    // The unit as "tag|sex|prefix|surname|givenname", a null as "~", or an empty text when there
    // is no such unit.
    wxString UnitNames(int unitId) {
        db::Recordset rs = doc.GetConnection()->Query(
            "SELECT Tag, Sex, Prefix, Surname, Givenname FROM Units WHERE UnitId = ?", {unitId});
        wxString row;
        for (int i = 0; !rs.IsEOF() && i < rs.FieldCount(); ++i)
            row += (i ? "|" : "") + Text(rs[i]);
        return row;
    }

    // Members are destroyed in reverse order: the view and the document go first, while the
    // application and the temporary folder with the database still exist.
    PlugInsScope plugged;
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc doc;
    HintRecorder view;
};

TEST_F(NewUnitsTest, SurnamesAfterTheFirstBecomeNameNotices) {
    // The part before the first semicolon goes to the unit row, and each later one becomes a NAME
    // notice that repeats the given name, numbered ahead of the events. "von der Linde;;Berg"
    // stores prefix "von der" and surname "Linde", then NAME 1 without a surname, NAME 2 for Berg
    // and BIRT as 3. An empty part at the end gives no notice, while an empty first part leaves
    // the unit's surname null.
    const struct {
        const char* surnames;
        const char* unit;
        Rows notices;
    } cases[] = {
        {"Andersson;Berg;von Essen",
         "INDI|M|~|Andersson|Karl",
         {"NAME|1|Berg|~|Karl|~|~|~|~", "NAME|2|Essen|von|Karl|~|~|~|~", "BIRT|3|~|~|~|1850|~|~|~"}},
        {";Berg", "INDI|M|~|~|Karl", {"NAME|1|Berg|~|Karl|~|~|~|~", "BIRT|2|~|~|~|1850|~|~|~"}},
        {"Andersson;", "INDI|M|~|Andersson|Karl", {"BIRT|1|~|~|~|1850|~|~|~"}},
        {"von der Linde;;Berg",
         "INDI|M|von der|Linde|Karl",
         {"NAME|1|~|~|Karl|~|~|~|~", "NAME|2|Berg|~|Karl|~|~|~|~", "BIRT|3|~|~|~|1850|~|~|~"}},
    };
    for (const auto& c : cases) {
        NewPersonFields fields;
        fields.givenName = "Karl";
        fields.sex = "M";
        fields.surname = wxString::FromUTF8(c.surnames);
        fields.birthDate = "1850";
        const int id = NewPerson(fields);
        ASSERT_GT(id, 0) << c.surnames;
        EXPECT_EQ(UnitNames(id), c.unit) << c.surnames;
        EXPECT_EQ(Notices(id), c.notices) << c.surnames;
    }
}

TEST_F(NewUnitsTest, EventsOccupationsAndTheText) {
    // A date or a place alone is enough for an event notice, and an event with neither gets none.
    // Occupations are split at semicolons and trimmed: " Smed ; Bonde;" gives Smed and Bonde, and
    // an empty one in the middle still takes a row, with a null description. A text that begins
    // with a semicolon is not split but stored whole, semicolons included.
    const struct {
        const char* label;
        NewPersonFields fields;
        Rows notices;
    } cases[] = {
        {"burial place only", With({{&F::burialPlace, "Ås"}}), {"BURI|1|~|~|~|~|Ås|~|~"}},
        {"birth date only", With({{&F::birthDate, "18500312"}}), {"BIRT|1|~|~|~|18500312|~|~|~"}},
        {"no event", {}, {}},
        {"all four in order",
         With({{&F::birthDate, "1850"},
               {&F::christeningPlace, "Ås"},
               {&F::deathDate, "1910"},
               {&F::burialDate, "1910"},
               {&F::burialPlace, "Berg"}}),
         {"BIRT|1|~|~|~|1850|~|~|~", "CHR|2|~|~|~|~|Ås|~|~", "DEAT|3|~|~|~|1910|~|~|~",
          "BURI|4|~|~|~|1910|Berg|~|~"}},
        {"leading semicolon", With({{&F::occupation, ";Präst"}}), {"OCCU|1|~|~|~|~|~|;Präst|~"}},
        {"leading semicolon, two words",
         With({{&F::occupation, ";Präst;Klockare"}}),
         {"OCCU|1|~|~|~|~|~|;Präst;Klockare|~"}},
        {"two",
         With({{&F::occupation, "Klockare;Präst"}}),
         {"OCCU|1|~|~|~|~|~|Klockare|~", "OCCU|2|~|~|~|~|~|Präst|~"}},
        {"an empty one between",
         With({{&F::occupation, "Klockare;;Präst"}}),
         {"OCCU|1|~|~|~|~|~|Klockare|~", "OCCU|2|~|~|~|~|~|~|~", "OCCU|3|~|~|~|~|~|Präst|~"}},
        {"trimmed, none after the last",
         With({{&F::occupation, " Smed ; Bonde;"}}),
         {"OCCU|1|~|~|~|~|~|Smed|~", "OCCU|2|~|~|~|~|~|Bonde|~"}},
        {"text after the occupation",
         With({{&F::occupation, "Smed"}, {&F::text, "Flyttade."}}),
         {"OCCU|1|~|~|~|~|~|Smed|~", "NOTE|2|~|~|~|~|~|~|Flyttade."}},
    };
    for (const auto& c : cases) {
        NewPersonFields fields = c.fields;
        fields.sex = "F";
        const int id = NewPerson(fields);
        ASSERT_GT(id, 0) << c.label;
        EXPECT_EQ(Notices(id), c.notices) << c.label;
        // No names were given, so prefix, surname and given name must be null and not empty
        // strings.
        EXPECT_EQ(UnitNames(id), "INDI|F|~|~|~") << c.label;
    }
}

TEST_F(NewUnitsTest, TheRowIsAppendedAndTheListLeavesQueryOrder) {
    NewPersonFields fields;
    fields.givenName = "Karl";
    fields.surname = "von Essen;Berg";
    fields.sex = "M";
    fields.birthDate = "1850";
    const size_t rowsBefore = doc.m_personsInOrder.size();
    const int id = NewPerson(fields);
    ASSERT_GT(id, 0);
    ASSERT_EQ(doc.m_personsInOrder.size(), rowsBefore + 1);
    const CListPerson* row = doc.m_personsInOrder.back();
    // The lookup by id and the ordered list must hand out the same object, not two copies.
    EXPECT_EQ(doc.GetListPerson(id), row);
    EXPECT_EQ(row->UnitId, id);
    EXPECT_EQ(row->Tag, "INDI");
    EXPECT_EQ(row->Sex, "M");
    EXPECT_EQ(row->GivenName, "Karl");
    // The row shows the first surname only, with its prefix split off. Berg is in a notice.
    EXPECT_EQ(row->Surname, "Essen");
    EXPECT_EQ(row->Prefix, "von");
    // The dates come with the editor's closing, not with the row.
    EXPECT_TRUE(row->FirstDate.empty());
    // Exactly one hint, carrying the new id.
    EXPECT_EQ(view.added_, std::vector<int>{id});
    EXPECT_EQ(doc.m_bInQueryOrder, 0);
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(NewUnitsTest, ASimilarPersonChosenIsOpenedAndNothingIsWritten) {
    NewPersonFields fields;
    fields.givenName = "Anna";
    fields.surname = "Berg";
    // The id of Anna Berg from the fixture. A chosen person takes precedence over the names filled
    // in.
    fields.chosenPersonId = 1;
    const long long units = Count("units"), notices = Count("notices");
    EXPECT_EQ(NewPerson(fields), 0);
    EXPECT_EQ(Count("units"), units);
    EXPECT_EQ(Count("notices"), notices);
    EXPECT_EQ(doc.m_nOpenPersonId, 1);
    EXPECT_TRUE(view.added_.empty());
}

TEST_F(NewUnitsTest, ACancelledDialogWritesNothing) {
    // Both dialogs fill in their fields before they return false: the return value alone must
    // decide, whatever the fields hold.
    GetPlugIns().newPersonDialog = [](DatabaseDocument&, NewPersonFields& fields) {
        fields.givenName = "Karl";
        return false;
    };
    GetPlugIns().newUnitDialog = [](NewUnitFields& fields) {
        fields = {"FARM", "Gården", ""};
        return false;
    };
    const long long units = Count("units");
    doc.OnNewPerson();
    doc.OnNewUnit();
    EXPECT_EQ(Count("units"), units);
    EXPECT_TRUE(view.added_.empty());
}

TEST_F(NewUnitsTest, AValueWiderThanItsColumnRefusesThePersonWhole) {
    // Fifty characters is the widest surname that fits, so these two lie on either side of the
    // limit.
    const wxString fifty(50, 'a'), fiftyOne(51, 'a');
    const struct {
        const char* label;
        NewPersonFields fields;
        const char* field;  // in the message; null when the person is written
    } cases[] = {
        {"surname of 51", With({{&F::surname, fiftyOne}}), "Släktnamn"},
        {"surname of 50", With({{&F::surname, fifty}}), nullptr},
        {"a further surname of 51", With({{&F::surname, "Berg;" + fiftyOne}}), "Släktnamn"},
        // The prefix is cut off first: what is stored must fit.
        {"prefix and surname of 54", With({{&F::surname, "von " + fifty}}), nullptr},
        {"given names of 256", With({{&F::givenName, wxString(256, 'g')}}), "Förnamn"},
        {"birth place of 256", With({{&F::birthPlace, wxString(256, 'p')}}), "Född, ort"},
        {"burial place of 256", With({{&F::burialPlace, wxString(256, 'p')}}), "Begravd, ort"},
        {"an occupation of 256", With({{&F::occupation, "Smed;" + wxString(256, 'o')}}), "Yrke"},
        {"a long text", With({{&F::text, wxString(5000, 't')}}), nullptr},
    };
    for (const auto& c : cases) {
        const long long units = Count("units"), notices = Count("notices");
        // Announced only for the refused cases. The accepted ones must be written without a
        // message.
        if (c.field)
            script->ExpectMessage(ui::Answer::Ok, c.field);
        const int id = NewPerson(c.fields);
        if (c.field) {
            EXPECT_EQ(id, 0) << c.label;
            EXPECT_EQ(Count("units"), units) << c.label;
            EXPECT_EQ(Count("notices"), notices) << c.label;
        } else {
            EXPECT_GT(id, 0) << c.label;
        }
    }
    // Every message announced in the loop was really shown.
    EXPECT_EQ(script->PendingAnswers(), 0u);
}

TEST_F(NewUnitsTest, AFailureAfterTheUnitRowLeavesNoUnitNoNoticeAndNoRow) {
    // The database check refuses triggers in a file that is opened; this one comes after the opening.
    doc.GetConnection()->Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Notices BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const long long units = Count("units"), notices = Count("notices");
    const size_t rows = doc.m_personsInOrder.size();
    script->ExpectMessage(ui::Answer::Ok, "refused");
    NewPersonFields fields;
    fields.givenName = "Karl";
    fields.surname = "Berg";
    // Needed for the failure: the birth date produces a BIRT notice, whose insert sets off the
    // trigger after the unit row has been written. Without a notice to write the trigger would
    // never fire.
    fields.birthDate = "1850";
    EXPECT_EQ(NewPerson(fields), 0);
    EXPECT_EQ(Count("units"), units);
    EXPECT_EQ(Count("notices"), notices);
    EXPECT_EQ(doc.m_personsInOrder.size(), rows);
    EXPECT_TRUE(view.added_.empty());
    // The rollback must also end the transaction, or later writes on this connection would land
    // inside it.
    EXPECT_FALSE(doc.GetConnection()->InTransaction());
}

TEST_F(NewUnitsTest, AUnitOfAnotherTypeTakesItsTypesLetter) {
    // A type without a letter, as a vocabulary may have.
    app.m_tagDefinitions.Add("Units\tSTAD\t\t\tStad\tStad\tStad");
    // The type table has just been changed, so an index built from it earlier would not know STAD.
    InvalidateTypeTableIndex();
    // The type's letter is stored in the Sex column and picks the list image: A gives 3 and D
    // gives 6. STAD has no letter, so the column is null and the image is 7.
    const struct {
        NewUnitFields fields;
        const char* unit;
        int image;
    } cases[] = {
        {{"FARM", "Gården", "vid ån"}, "FARM|A|~|vid ån|Gården", 3},
        {{"SHIP", "Vasa", ""}, "SHIP|D|~|~|Vasa", 6},
        {{"STAD", "Köping", ""}, "STAD|~|~|~|Köping", 7},
    };
    for (const auto& c : cases) {
        const NewUnitFields answer = c.fields;
        GetPlugIns().newUnitDialog = [answer](NewUnitFields& fields) {
            fields = answer;
            return true;
        };
        doc.OnNewUnit();
        const int id = static_cast<int>(doc.GetConnection()->LastInsertId());  // the one insert
        EXPECT_EQ(UnitNames(id), c.unit) << c.unit;
        const CListPerson* row = doc.m_personsInOrder.back();
        EXPECT_EQ(row->UnitId, id);
        // The list row leaves the tag empty although the unit row in the database has it.
        EXPECT_TRUE(row->Tag.empty());
        EXPECT_EQ(row->GivenName, answer.name);
        // The second line is stored as the surname undivided: "vid ån" stays whole and the prefix
        // stays null.
        EXPECT_EQ(row->Surname, answer.moreNames);
        EXPECT_EQ(CPersonListRows::GetSexImageIndex(row->Sex), c.image) << c.unit;
        EXPECT_TRUE(Notices(id).empty());
    }
    EXPECT_EQ(view.added_.size(), 3u);

    // A name, or the second line, too wide for its column: the message, nothing written.
    const long long units = Count("units");
    // The name goes to the given name column and the second line to the surname column, so their
    // limits differ: 256 characters are too many for the one, 51 for the other.
    for (const NewUnitFields& wide : {NewUnitFields{"FARM", wxString(256, 'n'), ""},
                                      NewUnitFields{"FARM", "Gården", wxString(51, 'm')}}) {
        GetPlugIns().newUnitDialog = [wide](NewUnitFields& fields) {
            fields = wide;
            return true;
        };
        script->ExpectMessage(ui::Answer::Ok, "tecken");
        doc.OnNewUnit();
    }
    EXPECT_EQ(Count("units"), units);
    // Without a name or a type nothing is asked to be written.
    for (const NewUnitFields& empty : {NewUnitFields{"FARM", "", "x"}, NewUnitFields{"", "Gården", ""}}) {
        // No message is announced here, so these must be dropped silently.
        GetPlugIns().newUnitDialog = [empty](NewUnitFields& fields) {
            fields = empty;
            return true;
        };
        doc.OnNewUnit();
    }
    // Still compared with the count taken before the too wide values, so it covers both loops.
    EXPECT_EQ(Count("units"), units);
}

}  // namespace
