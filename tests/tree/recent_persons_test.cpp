// The recent persons of "Bilda antavle" and the generation counts of the growing dialogs.
#include <gtest/gtest.h>

#include "database/ListDoc.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tree/GrowDialogs.h"

// Exercises the list of recently used persons and the number entry of the growing dialogs. Stored
// entries are text split by tabs: database title, unit id, shown text. PrepareRecentPersons tidies
// the stored list in place and returns lines for open databases only; a dialog given those lines
// turns a chosen index back into a unit id and a document. The count tests feed typed text through
// a scripted user interface, so an expected message must be announced before the call that shows
// it.
TEST(RecentPersons, DuplicatesAndEntriesWithoutATabLeaveAndClosedDatabasesShowNoLine) {
    std::list<wxString> recent = {"BERG\t5\tPer Berg (1900)",
                                  "ANNA\t7\tAnna Ek (1850)",
                                  "noentry",
                                  "ANNA\t7\tAnna Ek",
                                  "\tlost",
                                  "anna\t8\tEva Ek",
                                  "BERG\t5\tPer"};
    const std::vector<RecentPersonLine> lines = PrepareRecentPersons(recent, {"ANNA", "SKOG"});
    // The shown text is no part of an entry's identity: ANNA 7 comes twice with different texts,
    // and the earlier one stays.
    EXPECT_EQ(recent, (std::list<wxString>{"BERG\t5\tPer Berg (1900)", "ANNA\t7\tAnna Ek (1850)",
                                           "anna\t8\tEva Ek"}));
    // Three entries remain but only two lines: BERG is not among the open titles, while "anna"
    // matches "ANNA" despite its case.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Anna Ek (1850)");
    EXPECT_EQ(lines[1].text, "Eva Ek");

    // The first line shown is Anna's, though Per's hidden entry comes first.
    CListDoc anna;
    // Matches the entry's "ANNA" although case and extension differ.
    anna.SetTitle("Anna.plb");
    CListDoc other;
    other.SetTitle("Skog");
    CAncGeneration dialog;
    dialog.SetLines(lines);
    // The document is found by title, not by position: Anna's is second here.
    dialog.TakeChoice(0, {&other, &anna});
    EXPECT_EQ(dialog.m_nSelection, 0);
    EXPECT_EQ(dialog.m_nUnitId, 7);
    EXPECT_EQ(dialog.m_pDatabaseDoc, &anna);
    // Index -1 means no choice and clears what the earlier choice set.
    dialog.TakeChoice(-1, {&anna});
    EXPECT_EQ(dialog.m_nUnitId, -1);
    EXPECT_EQ(dialog.m_pDatabaseDoc, nullptr);
}

TEST(RecentPersons, AnEntryNamesAPersonOnlyWithADecimalIdBetweenItsTabs) {
    const struct {
        const char* entry;
        bool ok;
        const char* title;
        int unitId;
    } cases[] = {
        {"ANNA\t7\tAnna", true, "ANNA", 7},
        {"ANNA\t\tAnna", false, "", 0},
        {"ANNA\tsju\tAnna", false, "", 0},
        {"ANNA\t7", false, "", 0},  // no second tab: the id is not between two
        {"ANNA", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        wxString title;
        int unitId = 0;
        EXPECT_EQ(ParseRecentPerson(c.entry, &title, &unitId), c.ok) << c.entry;
        // Title and id are compared only for accepted entries; the outputs after a refusal are
        // left open.
        if (c.ok) {
            EXPECT_EQ(title, c.title);
            EXPECT_EQ(unitId, c.unitId);
        }
    }
}

TEST(GenerationCounts, TextsThatAreNoCountOrOutOfRangeAreRefused) {
    RegisterProgramStrings();
    const struct {
        const char* text;
        // The pair 0, -1 sets no range, so 1000 passes.
        int lowest, highest;
        const char* message;  // null: taken
        int value;
    } cases[] = {
        {"12", 0, -1, nullptr, 12},
        {" 3 ", 1, 99, nullptr, 3},
        {"99", 1, 99, nullptr, 99},
        {"tolv", 0, -1, "Enter an integer.", 0},
        {"", 1, 99, "Enter an integer.", 0},
        {"0", 1, 99, "Enter an integer between 1 and 99.", 0},
        {"100", 1, 99, "Enter an integer between 1 and 99.", 0},
        {"1000", 0, -1, nullptr, 1000},  // the ancestors' count has no range
    };
    for (const auto& c : cases) {
        // A fresh script for each case keeps the message count below from including earlier cases.
        ui::ScriptedUserInterfaceScope script;
        if (c.message)
            script->ExpectMessage(ui::Answer::Ok, c.message);
        // No case yields -5, so finding it afterwards shows that a refused text leaves the
        // caller's value untouched.
        int value = -5;
        EXPECT_EQ(TakeGenerationCount(c.text, c.lowest, c.highest, &value), c.message == nullptr) << c.text;
        EXPECT_EQ(value, c.message ? -5 : c.value) << c.text;
        EXPECT_EQ(script->Messages().size(), c.message ? 1u : 0u) << c.text;
        EXPECT_TRUE(script->Unexpected().empty()) << c.text;
    }
}
