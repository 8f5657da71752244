// "Grupper" without its window: the list in the database's collation, which group is preselected (per
// database), adding, renaming and deleting groups, and names longer than their column.
#include <gtest/gtest.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "database/GroupMgr.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

// Two databases are open side by side with the same group ids, so that a choice leaking from one
// document to the other would find a matching group there and be noticed.
class GroupManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramStrings();
        // The loop variable hides the member of the same name, which is why the member is reached
        // through this->doc below.
        for (CListDoc* doc : {&doc, &other}) {
            const wxString path = home.File(doc == &this->doc ? "family.plb" : "other.plb");
            ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
            db::Connection c;
            c.Open(path);
            c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna', OwnerInfo = 'x'");
            // The same ids in both databases.
            c.Execute(
                "INSERT INTO Groups (GroupId, Name, Description, CreateDate) VALUES (1, 'zeta', NULL, "
                "'2001-02-03 04:05:06'), (2, 'Ärla', 'Gården', '2001-02-03 04:05:06'), (3, 'Alfa', NULL, "
                "'2001-02-03 04:05:06'), (4, 'beta', NULL, '2001-02-03 04:05:06')");
            // Closed by hand because the connection is still in scope when the document opens the
            // same file on the next line.
            c.Close();
            ASSERT_TRUE(doc->OnOpenDocument(path));
        }
    }
    void TearDown() override { testing_support::ExpectScriptFinished(script.Script()); }
    // The database and the person's group must be set before FillList, which uses both to choose
    // the preselected row. A personGroup of 0 stands for a person without a group.
    CGroupMgr Manager(CListDoc& database, int personGroup) {
        CGroupMgr groups;
        groups.m_pListDoc = &database;
        groups.m_nGroupId = personGroup;
        groups.FillList();
        return groups;
    }
    // Counts in the first database only; checks on the other one go through its own connection.
    int Count(const char* sql) { return doc.GetConnection()->QueryValue(sql).AsInt(); }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc doc, other;
};

TEST_F(GroupManagerTest, ListInTheCollationWithThePersonsGroupShown) {
    CGroupMgr groups = Manager(doc, 2);
    // Swedish order: Ä after Z, and case does not count.
    EXPECT_EQ(groups.m_rows.Texts(),
              (std::vector<wxString>{"Alfa", "beta", "zeta", wxString::FromUTF8("Ärla")}));
    // Rows and ids are different numbers: the list holds the ids 3, 4, 1, 2 from top to bottom, so
    // row 3 is group 2.
    EXPECT_EQ(groups.m_rows.IdAt(3), 2);
    EXPECT_EQ(groups.m_nSelection, 3);
    EXPECT_EQ(groups.m_strName, wxString::FromUTF8("Ärla"));
    // m_strName is the editable field, m_strGroupName the name handed back to the caller. They
    // agree here because nothing has been typed.
    EXPECT_EQ(groups.m_strGroupName, wxString::FromUTF8("Ärla"));
    EXPECT_EQ(groups.m_strDescription, wxString::FromUTF8("Gården"));
    // In the date format setting, to the second.
    EXPECT_EQ(groups.m_strCreated, "03.02.2001 04:05:06");

    // The first row is preselected like any other; a click shows another group.
    CGroupMgr first = Manager(doc, 3);
    // Row 0 is a real selection and -1 means none, so a test for "nothing selected" must compare
    // with -1.
    EXPECT_EQ(first.m_nSelection, 0);
    first.OnSelChange(1);
    EXPECT_EQ(first.m_nGroupId, 4);
    EXPECT_EQ(first.m_strName, "beta");

    CGroupMgr none = Manager(doc, 0);
    EXPECT_EQ(none.m_nSelection, -1);
    EXPECT_TRUE(none.m_strName.empty());
}

TEST_F(GroupManagerTest, TheGroupChosenLastIsPreselectedInItsOwnDatabaseOnly) {
    CGroupMgr chosen = Manager(doc, 0);
    // Row 2 is zeta, whose id is 1. OnOK stores that id, not the row, in the document.
    chosen.OnSelChange(2);  // zeta
    chosen.OnOK();
    EXPECT_EQ(doc.m_nLastGroupId, 1);

    EXPECT_EQ(Manager(doc, 0).m_nGroupId, 1);
    EXPECT_EQ(Manager(doc, 3).m_nGroupId, 1);  // it wins over the person's own group
    // Group 1 exists in this database too, so it would be selected here if the last choice were
    // shared between documents.
    const CGroupMgr elsewhere = Manager(other, 0);
    EXPECT_EQ(elsewhere.m_nGroupId, 0);
    EXPECT_EQ(elsewhere.m_nSelection, -1);

    // Cancel remembers too; without a group nothing is remembered.
    CGroupMgr cancelled = Manager(other, 4);
    cancelled.OnCancel();
    EXPECT_EQ(other.m_nLastGroupId, 4);
    CGroupMgr empty = Manager(doc, 0);
    // Filling the list has already preselected group 1, the last one chosen, so the id has to be
    // cleared by hand to reach OnOK without a group.
    empty.m_nGroupId = 0;
    empty.OnOK();
    EXPECT_EQ(doc.m_nLastGroupId, 1);
}

TEST_F(GroupManagerTest, AddChangeAndTheLimitsOfTheColumns) {
    // With zeta remembered as the last choice, refilling the list after an addition could jump
    // back to it; the check on the selection below guards against that.
    doc.m_nLastGroupId = 1;
    CGroupMgr groups = Manager(doc, 0);
    // The apostrophe would end an SQL string if the name were pasted into the statement, and % and
    // _ are wildcards in LIKE. The name must come back exactly as typed.
    groups.m_strName = "O'Brien %_";
    groups.m_strDescription = "";
    groups.OnAdd();
    const int added = groups.m_nGroupId;
    EXPECT_GT(added, 4);
    // The new group stays selected, not the one chosen last.
    EXPECT_EQ(groups.m_rows.IdAt(groups.m_nSelection), added);
    EXPECT_EQ(groups.m_strName, "O'Brien %_");
    // The doubled apostrophe is SQL's way of writing one. The empty description is stored as NULL,
    // not as an empty text.
    EXPECT_EQ(Count("SELECT count(*) FROM Groups WHERE Name = 'O''Brien %_' AND Description IS NULL"), 1);
    EXPECT_FALSE(groups.m_strCreated.empty());

    // OnChange writes to the group in m_nGroupId, here the one just added, and brings
    // m_strGroupName up to date with the new name.
    groups.m_strName = "Bröder";
    groups.m_strDescription = "Alla";
    groups.OnChange();
    EXPECT_EQ(groups.m_strGroupName, wxString::FromUTF8("Bröder"));
    EXPECT_EQ(Count("SELECT count(*) FROM Groups WHERE Description = 'Alla'"), 1);

    // Longer than the column: refused with a message, nothing written; at the limit it is taken.
    const wxString longest(CGroupMgr::kMaxName, 'x');
    const struct {
        wxString name, description;
        const char* message;
    } refused[] = {{longest + "y", "", "50"}, {"ok", wxString(CGroupMgr::kMaxDescription + 1, 'd'), "255"}};
    // Both limits are tried through OnChange and OnAdd, since both write the texts. The expected
    // message is given before the call because it is shown during it.
    for (const auto& r : refused) {
        groups.m_strName = r.name;
        groups.m_strDescription = r.description;
        script->ExpectMessage(ui::Answer::Ok, r.message);
        groups.OnChange();
        script->ExpectMessage(ui::Answer::Ok, r.message);
        groups.OnAdd();
    }
    // Four groups from SetUp and the one added above: the two refused additions left no row.
    EXPECT_EQ(Count("SELECT count(*) FROM Groups"), 5);
    EXPECT_EQ(Count("SELECT count(*) FROM Groups WHERE length(Name) > 50 OR length(Description) > 255"), 0);
    groups.m_strName = longest;
    groups.m_strDescription.clear();
    groups.OnAdd();
    EXPECT_EQ(Count("SELECT count(*) FROM Groups WHERE length(Name) = 50"), 1);

    // "Ändra" without a group does nothing.
    CGroupMgr none = Manager(other, 0);
    none.m_strName = "Ny";
    none.OnChange();
    EXPECT_EQ(other.GetConnection()->QueryValue("SELECT count(*) FROM Groups WHERE Name = 'Ny'").AsInt(), 0);
}

TEST_F(GroupManagerTest, DeletingAGroupInUseAsksFirst) {
    doc.GetConnection()->Execute(
        "INSERT INTO Units (Tag, GroupId) VALUES ('INDI', 2), ('INDI', 2), ('INDI', 2)");
    CGroupMgr groups = Manager(doc, 2);
    // The question names the group and the number of units in it, three from the insert above.
    script->ExpectMessage(ui::Answer::No, wxString::FromUTF8("Grupp Ärla är i bruk 3"));
    groups.OnDelete();
    EXPECT_TRUE(script->Messages().back().noByDefault);  // Enter keeps the group
    EXPECT_EQ(Count("SELECT count(*) FROM Units WHERE GroupId = 2"), 3);
    EXPECT_EQ(Count("SELECT count(*) FROM Groups WHERE GroupId = 2"), 1);
    EXPECT_EQ(groups.m_nGroupId, 2);

    script->ExpectMessage(ui::Answer::Yes, "3");
    groups.OnDelete();
    // After Yes the units remain and only lose their group: the three rows now have NULL in
    // GroupId.
    EXPECT_EQ(Count("SELECT count(*) FROM Units WHERE GroupId IS NULL"), 3);
    EXPECT_EQ(Count("SELECT count(*) FROM Groups WHERE GroupId = 2"), 0);
    // The deleted group must not linger in the manager: id, selection and name are cleared, and
    // the list is down to three rows.
    EXPECT_EQ(groups.m_nGroupId, 0);
    EXPECT_EQ(groups.m_nSelection, -1);
    EXPECT_TRUE(groups.m_strName.empty());
    EXPECT_EQ(groups.m_rows.size(), 3u);

    // Unused: no question.
    groups.OnSelChange(0);
    groups.OnDelete();
    EXPECT_EQ(Count("SELECT count(*) FROM Groups"), 2);

    // "Avlägsna" under "Huvudperson" only answers.
    groups.OnSelChange(0);
    // Only a code is returned. The group itself stays in the database, and taking it from the
    // person is left to the caller.
    EXPECT_EQ(groups.OnRemoveFromPerson(), 5);
    EXPECT_EQ(Count("SELECT count(*) FROM Groups"), 2);
}

}  // namespace
