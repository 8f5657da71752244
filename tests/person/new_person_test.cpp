// "Ny person" and "Ny individ" without their windows: typed dates, the memory lists of the name, place and
// occupation fields, the search for similar persons with typed text kept out of the SQL, and the unit types
// offered for a new unit.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "person/ListManagerDialog.h"
#include "person/NewPerson.h"
#include "person/NewUnit.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

using Texts = std::vector<wxString>;

// Every test gets its own family.plb, expanded from the template into a temporary home, filled
// over a short-lived connection and then opened as the document that CNewPerson searches. Nothing
// a test adds or renames reaches another test.
class NewPersonTest : public ::testing::Test {
protected:
    // Failures here are reported with EXPECT_TRUE because gtest's ASSERT macros return from the
    // function and cannot be used in a constructor; the set-up therefore runs on after a failure.
    NewPersonTest() {
        RegisterProgramStrings();
        const wxString path = home.File("family.plb");
        EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        {
            // The inner block ends this connection's life before the document opens the same file,
            // so the document starts with every row already in place.
            db::Connection c;
            c.Open(path);
            c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
            // id, given names, surname, first date, last date
            const struct {
                // The numbers behind the rows are the unit ids that follow from the insertion
                // order. The notices below and the expected id 7 in the test of the chosen person
                // use them as literals, so a new row belongs at the end.
                const char *given, *surname, *first, *last;
            } units[] = {
                {"Anna", "Berg", "18500312", ""},         // 1
                {"Annalena", nullptr, "", ""},            // 2
                {"Maria Anna", nullptr, "1849", "1920"},  // 3
                {"Hanna", nullptr, "", ""},               // 4
                {"Karl", nullptr, "", ""},                // 5: Anna in a name notice
                {"Anna", "Koski", "", ""},                // 6
                {"Anna", "Virtanen", "", ""},             // 7: Lummo in a name notice
                {"Anna", "Berg", "1851", ""},             // 8
                {"Per", "Åberg", "", ""},                 // 9
                {"Sean", "O'Brien", "", ""},              // 10
                {"Sean", "OBrien", "", ""},               // 11
                {"50%", nullptr, "", ""},                 // 12
                {"50 procent", nullptr, "", ""},          // 13
                {"Anna", "Berg", "1850", "1910"},         // 14
            };
            // A surname of nullptr is turned into an empty db::Value, while missing dates go in as
            // empty strings. The distinction matters: a search with no surname is expected to find
            // only the units whose surname is null.
            for (const auto& u : units)
                c.Execute(
                    "INSERT INTO Units (Tag, Givenname, Surname, FirstDate, LastDate) VALUES ('INDI', ?, ?, "
                    "?, ?)",
                    {u.given, u.surname ? db::Value(u.surname) : db::Value(), u.first, u.last});
            // Karl's own name does not match "Anna"; this notice without a surname is what puts
            // him in the result of the search for "Anna" alone. Unit 7 below is found under
            // "Lummo" in the same way, though its own surname is Virtanen.
            c.Execute(
                "INSERT INTO Notices (UnitId, NoticeRow, Tag, Givenname) VALUES (5, 1, 'NAME', 'Anna')");
            c.Execute(
                "INSERT INTO Notices (UnitId, NoticeRow, Tag, Givenname, Surname) VALUES (7, 1, 'NAME', "
                "'Anna', 'Lummo')");
            // These dates decide the date cases. Birth "1850" fits 18500312 and 1850 (units 1 and
            // 14) but not 18510101 (unit 8); "185003" fits only 18500312, since the bare year of
            // unit 14 is shorter than what was typed; death "1910" fits 19100101 of unit 14.
            for (const auto& [unit, tag, date] :
                 {std::tuple{1, "BIRT", "18500312"}, std::tuple{8, "BIRT", "18510101"},
                  std::tuple{14, "BIRT", "1850"}, std::tuple{14, "DEAT", "19100101"},
                  std::tuple{1, "CHR", "1850"}})
                c.Execute("INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate) VALUES (?, 2, ?, ?)",
                          {unit, tag, date});
        }
        EXPECT_TRUE(doc.OnOpenDocument(path));
    }
    // A message or dialog that no test announced fails the test here. The front() in the failure
    // text is evaluated only when the check fails, so it is not called on an empty list.
    ~NewPersonTest() override { EXPECT_TRUE(script->Unexpected().empty()) << script->Unexpected().front(); }

    // Searches with a new CNewPerson each time, so no result carries over between calls. The dates
    // are put straight into the members in their stored form (year, month, day without
    // separators), past the reading of typed dates in OnKillFocusDate. The texts come back in the
    // order of m_similar.
    Texts Compare(const wxString& given, const wxString& surname, const wxString& birth = {},
                  const wxString& death = {}) {
        CNewPerson person(&doc, 0);
        person.m_strBirthDate = birth;
        person.m_strDeathDate = death;
        person.OnCompare(given, surname);
        Texts texts;
        for (const CNewPerson::Similar& similar : person.m_similar)
            texts.push_back(similar.text);
        return texts;
    }

    // The order of the members matters: they are built from top to bottom and destroyed from
    // bottom to top, so the document goes before the scripted interface, the application and the
    // folder that holds its file.
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc doc;
};

// The expected lists also fix what is left out: Hanna, because "anna" stands inside her name and
// not at the start of a word; "50 procent", which "50%" would find as a wildcard; OBrien without
// the apostrophe; and Anna Koski when only a surname is typed.
TEST_F(NewPersonTest, SimilarPersonsByNamesAndDates) {
    const struct {
        const char *given, *surname, *birth, *death;
        Texts expected;
    } cases[] = {
        // Given names that begin with Anna or hold a word that does, a null surname, in the unit or a name
        // notice.
        {"Anna", "", "", "", {"Annalena", "Karl", "Maria Anna (1849 - 1920)"}},
        {"Anna", "Koski;Lummo", "", "", {"Anna Koski", "Anna Virtanen"}},
        {"Anna", "Berg", "", "", {"Anna Berg (1850 - )", "Anna Berg (1850 - 1910)", "Anna Berg (1851 - )"}},
        {"Anna", "Berg", "1850", "", {"Anna Berg (1850 - )", "Anna Berg (1850 - 1910)"}},
        {"Anna", "Berg", "1850", "1910", {"Anna Berg (1850 - 1910)"}},
        {"Anna", "Berg", "185003", "", {"Anna Berg (1850 - )"}},
        // Unicode case folding: "åb" finds "Åberg".
        {"Per", "åb", "", "", {"Per Åberg"}},
        // Typed wildcards and apostrophes match themselves.
        {"Sean", "O'Brien", "", "", {"Sean O'Brien"}},
        {"50%", "", "", "", {"50%"}},
        {"Sea_", "", "", "", {}},
        {"x') or 1=1 --", "", "", "", {}},
        // A ';' at the end gives an empty last surname, which every surname begins with.
        {"Per", "Berg;", "", "", {"Per Åberg"}},
        {"", "Koski", "", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Compare(c.given, c.surname, c.birth, c.death), c.expected)
            << c.given << " / " << c.surname << " / " << c.birth << " / " << c.death;
    // A database error in the search is shown as a message, so an empty list of messages means
    // that the typed apostrophes did not break the statement.
    EXPECT_TRUE(script->Messages().empty());
}

// Seven given names begin with "Eva" and six may be shown. "Evald" sorts after "Eva Stina" and is
// the one dropped. The rows are added after the document was opened, so the search has to find
// units that were not there at opening.
TEST_F(NewPersonTest, AtMostSixSimilarPersonsInTheOrderOfTheirTexts) {
    db::Connection& c = *doc.GetConnection();
    for (const char* given :
         {"Eva Greta", "Eva", "Eva Stina", "Evald", "Eva Lisa", "Eva Maria", "Eva Britta"})
        c.Execute("INSERT INTO Units (Tag, Givenname) VALUES ('INDI', ?)", {given});
    // Six by the search's order (given names in the collation), then listed by their texts.
    EXPECT_EQ(Compare("Eva", ""),
              (Texts{"Eva", "Eva Britta", "Eva Greta", "Eva Lisa", "Eva Maria", "Eva Stina"}));
}

TEST_F(NewPersonTest, TheSearchIsLoggedOnlyWhileLoggingIsOn) {
    const wxString log = home.File("Pelloran.log");
    // The first search runs before a log file is set and must not create one; with the order
    // turned round, the check for the missing file would prove nothing.
    Compare("Anna", "");
    EXPECT_FALSE(wxFileExists(log));
    SetLogFile(log);
    Compare("Anna", "Berg");
    // An empty name turns logging off again. The setting belongs to no object of this test, so it
    // would otherwise stay on after the test with a path in its temporary folder.
    SetLogFile(wxString());
    const std::string logged = testing_support::ReadFileBytes(log);
    EXPECT_NE(logged.find("select unitid, givenname, surname"), std::string::npos);
    // The surname reaches the log as the search pattern, "Berg" with a closing "%", so the log
    // shows the values used and not only the statement.
    EXPECT_NE(logged.find("'Berg%'"), std::string::npos);
}

// The first search fills the list on purpose: only then does the empty list after the failure show
// that old results are cleared and not merely never filled.
TEST_F(NewPersonTest, ADatabaseErrorInTheSearchIsShownAndLeavesTheListEmpty) {
    CNewPerson person(&doc, 0);
    person.OnCompare("Anna", "Berg");
    ASSERT_FALSE(person.m_similar.empty());
    // The search reads name notices, so renaming their table makes it fail with SQLite's "no such
    // table". The table gets its name back below to show that the same object can search again.
    doc.GetConnection()->Execute("ALTER TABLE Notices RENAME TO NoticesGone");
    script->ExpectMessage(ui::Answer::Ok, "no such table");
    person.OnCompare("Anna", "Berg");
    EXPECT_TRUE(person.m_similar.empty());
    doc.GetConnection()->Execute("ALTER TABLE NoticesGone RENAME TO Notices");
    person.OnCompare("Anna", "Berg");
    // The three are units 1, 8 and 14, all named Anna Berg.
    EXPECT_EQ(person.m_similar.size(), 3u);
    // The fixture's destructor catches only messages nobody expected; this catches the opposite,
    // an expected message that was never shown.
    EXPECT_EQ(script->PendingAnswers(), 0u);
}

// The search gives two rows, Anna Koski (unit 6) at index 0 and Anna Virtanen (unit 7) at index 1.
// Index 2 is thus the first one past the end and must choose nothing.
TEST_F(NewPersonTest, ASimilarPersonChosenIsHandedOverInsteadOfTheFields) {
    CNewPerson person(&doc, 0);
    person.OnCompare("Anna", "Koski;Lummo");
    EXPECT_FALSE(person.OnSimilarDblClk(2));
    EXPECT_EQ(person.m_nChosenPersonId, 0);
    // A surname of 51 characters makes OK refuse the typed fields. Once a similar person is chosen
    // the same surname no longer matters, because the id is handed over in place of the fields.
    person.m_strSurname = wxString(51, 's');
    EXPECT_TRUE(person.CheckOnOK().Contains("Släktnamn"));
    ASSERT_TRUE(person.OnSimilarDblClk(1));
    EXPECT_EQ(person.m_nChosenPersonId, 7);
    EXPECT_EQ(person.GetFields().chosenPersonId, 7);
    EXPECT_TRUE(person.CheckOnOK().empty());
}

// The steps run on one object and build on each other. "5.6.1900" is stored as 19000605; the
// unreadable "x" then leaves that date in the member and marks only the text; emptying the field
// clears it. A text that already has its marks gets a second pair, as "#x#" becomes "##x##".
TEST_F(NewPersonTest, TypedDatesAreTakenOrMarked) {
    const struct {
        int field;
        const char* typed;
        const char* shown;   // the field's text after it lost the focus
        const char* member;  // the date member after that
    } steps[] = {
        {CNewPerson::kBirthDate, "5.6.1900", "5.6.1900", "19000605"},
        {CNewPerson::kBirthDate, "x", "#x#", "19000605"},
        {CNewPerson::kBirthDate, "#x#", "##x##", "19000605"},
        {CNewPerson::kBirthDate, "", "", ""},
        {CNewPerson::kDeathDate, "1910", "1910", "1910"},
        {CNewPerson::kChristeningDate, "6.1900", "6.1900", "190006"},
        {CNewPerson::kBurialDate, "omkring 1910", "#omkring 1910#", ""},
    };
    CNewPerson person(&doc, 0);
    // The map points at the members of person, so each step can check the one member that belongs
    // to its field.
    const std::map<int, const wxString*> members = {
        {CNewPerson::kBirthDate, &person.m_strBirthDate},
        {CNewPerson::kDeathDate, &person.m_strDeathDate},
        {CNewPerson::kChristeningDate, &person.m_strChristeningDate},
        {CNewPerson::kBurialDate, &person.m_strBurialDate}};
    for (const auto& step : steps) {
        EXPECT_EQ(person.OnKillFocusDate(step.field, step.typed), step.shown) << step.typed;
        EXPECT_EQ(*members.at(step.field), step.member) << step.typed;
    }
    EXPECT_EQ(person.GetFields().birthDate, "");
    EXPECT_EQ(person.GetFields().deathDate, "1910");
    // The burial date did not read: OK keeps the dialog open and names the field and what was typed.
    EXPECT_EQ(
        person.CheckOnOK(),
        wxString::FromUTF8("Datumet i fältet \"Begravd\" går inte att läsa: \"omkring 1910\". Skriv det som "
                           "DD.MM.ÅÅÅÅ, MM.ÅÅÅÅ eller ÅÅÅÅ. Ingenting har sparats."));
    // A date that reads takes away the refusal, so CheckOnOK goes by the latest text of the field
    // and not by an earlier failure.
    person.OnKillFocusDate(CNewPerson::kBurialDate, "1910");
    EXPECT_EQ(person.CheckOnOK(), "");
}

// The result depends on the date setting as well as on the text: "1.1.2000" has a valid day and
// month and is refused only because setting 1 expects the year first. A refused date leaves the
// member empty, and the message repeats the text as typed.
TEST_F(NewPersonTest, OkRefusesEveryDateThatDoesNotRead) {
    const struct {
        int format;
        const char* typed;
    } cases[] = {
        {1, "1.1.2000"},    // the day-first form under the year-first format
        {0, "31.2.1910"},   // a day February has not
        {1, "1910-04-31"},  // nor April
        {0, "abc"},
        {0, "0.5.1950"},  // a day or month of 0, in every setting
        {1, "1950-00-00"},
        {3, "0/5/1950"},
        // The year 0, which the calendar has not.
        {0, "1.1.0"},
        {2, "0"},
    };
    for (const auto& c : cases) {
        CNewPerson person(&doc, c.format);
        person.OnKillFocusDate(CNewPerson::kBirthDate, c.typed);
        EXPECT_EQ(person.m_strBirthDate, "") << c.typed;
        EXPECT_TRUE(person.CheckOnOK().Contains(wxString::FromUTF8("fältet \"Född\"")) &&
                    person.CheckOnOK().Contains(c.typed))
            << c.typed;
    }
}

// OnShowMemoryList has no field argument; it goes by the field last reported to
// OnSetFocusListField. Its return value tells whether the text was replaced, so it is false both
// when no list opens and when the list is cancelled.
TEST_F(NewPersonTest, PageDownOpensTheListOfTheFieldWithTheFocus) {
    CNewPerson person(&doc, 0);
    person.m_listStore = CListManagerDialog::ApplicationStore();
    person.OnInitDialog();
    const struct {
        int field;
        int listId;  // 0: no list opens
    } cases[] = {{CNewPerson::kSurname, 1089},    {CNewPerson::kGivenName, 1090},
                 {CNewPerson::kBirthPlace, 1161}, {CNewPerson::kChristeningPlace, 1161},
                 {CNewPerson::kDeathPlace, 1161}, {CNewPerson::kBurialPlace, 1161},
                 {CNewPerson::kOccupation, 1129}, {CNewPerson::kBirthDate, 0},
                 {CNewPerson::kText, 0}};
    for (const auto& c : cases) {
        person.OnSetFocusListField(c.field);
        wxString text = "Berg";
        if (c.listId) {
            // The callback plays the user: it checks that the list opened for the right field with
            // the field's text, then changes the value that OK brings back into text. It may hold
            // c by reference because it runs inside OnShowMemoryList in the same round.
            script->ExpectModal(wxID_OK, "188", [&c](wxDialog& dialog) {
                CListManager& lists = static_cast<CListManagerDialog&>(dialog).GetManager();
                EXPECT_EQ(lists.m_nListId, c.listId);
                EXPECT_EQ(lists.m_strValue, "Berg");
                lists.m_strValue = "Bergström";
            });
        }
        EXPECT_EQ(person.OnShowMemoryList(text), c.listId != 0) << c.field;
        EXPECT_EQ(text, c.listId ? "Bergström" : "Berg") << c.field;
        person.OnKillFocusListField(c.field);
    }
    // Leaving a field with a list for one without: nothing opens. A cancelled list changes nothing.
    person.OnSetFocusListField(CNewPerson::kGivenName);
    person.OnKillFocusListField(CNewPerson::kGivenName);
    person.OnSetFocusListField(CNewPerson::kDeathDate);
    wxString text = "Anna";
    EXPECT_FALSE(person.OnShowMemoryList(text));
    person.OnSetFocusListField(CNewPerson::kGivenName);
    script->ExpectModal(wxID_CANCEL, "188");
    EXPECT_FALSE(person.OnShowMemoryList(text));
    EXPECT_EQ(text, "Anna");
    // Seven fields with a list and the cancelled one make eight; the date and text fields added
    // none.
    EXPECT_EQ(script->ModalNames().size(), 8u);
    EXPECT_EQ(script->PendingAnswers(), 0u);
}

// Of the five lines, 1, 3 and 4 are offered, in their own order and with the text of the sixth
// column ("Liten", not "x"). The first word is compared without regard to case, but the tag INDI
// exactly, which is why the lower-case "indi" stays in.
TEST(NewUnitTest, UnitTypesOtherThanPersonsAreOffered) {
    wxArrayString definitions;
    for (const char* line : {"Units\tINDI\t\t\tPerson\tPerson\tPerson", "units\tFARM\tA\t\tGård\tGård\tFarm",
                             "Notices\tBIRT\tINDI\t\tFödd\tFödd\tBorn", "Units\tindi\t\t\tx\tLiten\tx",
                             "UNITS\tSHIP\tD\t\tFartyg\tFartyg\tShip"})
        definitions.Add(line);
    ZNewUnit unit(definitions);
    unit.Load();
    ASSERT_EQ(unit.m_rows.size(), 3u);
    EXPECT_EQ(unit.m_rows[0].text, "Gård");
    EXPECT_EQ(unit.m_rows[1].text, "Liten");
    EXPECT_EQ(unit.m_rows[2].text, "Fartyg");
    EXPECT_EQ(unit.m_rows[2].definition, 4);

    // OK needs a name and a type.
    EXPECT_FALSE(unit.IsOkEnabled("Gården"));
    EXPECT_FALSE(unit.OnOK("Gården", ""));
    unit.Select(0);
    EXPECT_FALSE(unit.IsOkEnabled(""));
    EXPECT_TRUE(unit.IsOkEnabled("Gården"));

    ui::ScriptedUserInterfaceScope script;
    script->ExpectMessage(ui::Answer::Ok, "255");
    EXPECT_FALSE(unit.OnOK(wxString(256, 'n'), ""));
    EXPECT_TRUE(unit.m_strUnitTag.empty());
    // 255 characters is the longest name taken. The refusal of 256 above left the tag empty and
    // the selection in place, so this OK needs no new Select.
    ASSERT_TRUE(unit.OnOK(wxString(255, 'n'), "vid ån"));
    EXPECT_EQ(unit.m_strUnitTag, "FARM");
    EXPECT_EQ(unit.m_strName.length(), 255u);
    EXPECT_EQ(unit.m_strMoreNames, "vid ån");
    unit.Select(1);
    ASSERT_TRUE(unit.OnOK("Stugan", ""));
    EXPECT_EQ(unit.m_strUnitTag, "indi");
    EXPECT_TRUE(script->Unexpected().empty());

    // Without a unit type other than the person the list is empty and OK is never enabled.
    definitions.RemoveAt(1, 4);
    unit.Load();
    EXPECT_TRUE(unit.m_rows.empty());
    unit.Select(0);
    EXPECT_FALSE(unit.IsOkEnabled("Gården"));
}

}  // namespace
