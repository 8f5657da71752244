// Trees following the database: a person saved in the editor redrawn in the trees of its database, figure
// styles chosen again, and the ancestor register of an ancestor chart.
#include <gtest/gtest.h>
#include <wx/ffile.h>

#include "core/ListPerson.h"
#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "family/UnitReads.h"
#include "platform/CodePage.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/LineEndCases.h"
#include "tests/tree/FamilyFixture.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/DocSummaryInfo.h"
#include "tree/TableFiller.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZPerson.h"
#include "tree/ZZTable.h"

namespace {

class TreeRefresh : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramStrings();
        const wxString path = home.File("x.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        database.m_pConnection = std::make_unique<db::Connection>();
        database.m_pConnection->Open(path);
        database.SetTitle("x.plb");
        tree_test::FillBergFamily(*database.m_pConnection);
    }
    void TearDown() override { EXPECT_TRUE(script->Unexpected().empty()); }

    // A box of Lisa in the tree, and for the database's own tree Karl's family table, which lists her.
    void Fill(CPelloraniaDoc& doc, const char* key, bool table) {
        doc.GetSummaryInfo()->SetTemplate(key);
        doc.m_pDatabaseDoc = &database;
        auto* box = new CZZPerson(&doc, 0, 0);
        doc.m_units.push_back(box);
        box->SetPersonData(UnitReads(*database.GetConnection()).ListRow(3).value());
        if (table) {
            auto* karl = new CZZTable(&doc, "M", 0, 0);
            doc.m_units.push_back(karl);
            ASSERT_EQ(CTableFiller(*database.GetConnection()).FillFromRelations(*karl, 1, "M"), 4);
        }
    }

    testing_support::TempHome home;
    // The three styles of a first start.
    tree_test::StyleStore styles{true};
    ui::ScriptedUserInterfaceScope script;
    CListDoc database;
};

}  // namespace

TEST_F(TreeRefresh, ASavedPersonIsRedrawnInTheTreesOfItsDatabaseOnly) {
    CPelloraniaDoc tree, family;
    Fill(tree, "X.PLB", true);
    Fill(family, "Familj", false);
    database.GetConnection()->Execute("UPDATE Units SET Givenname = 'Elisabet' WHERE UnitId = 3");
    database.GetConnection()->Execute("UPDATE Notices SET FromDate = '18510202' WHERE UnitId = 3");
    CListPerson saved = UnitReads(*database.GetConnection()).ListRow(3).value();
    tree.UpdatePersonItems(&database, &saved, 0);
    family.UpdatePersonItems(&database, &saved, 0);

    EXPECT_EQ(static_cast<CZZPerson*>(tree.m_units.front())->GivenName, "Elisabet");
    const CZZTableItem* row = static_cast<CZZTable*>(tree.m_units.back())->GetRow(2);
    EXPECT_EQ(row->GivenName, "Elisabet");
    EXPECT_EQ(row->FirstDate, "18510202");
    EXPECT_EQ(static_cast<CZZPerson*>(family.m_units.front())->GivenName, "Lisa");
}

// A picture saved for a person makes her box taller and wider: what it would cover moves out of its way,
// by the row below it and the column right of it, and what stood clear of it stays.
TEST_F(TreeRefresh, ABoxThatGrewPushesAsideWhatItWouldCover) {
    styles.Set(0, "pict", 1);
    CPelloraniaDoc tree;
    tree.GetSummaryInfo()->SetTemplate("X.PLB");
    tree.m_pDatabaseDoc = &database;
    tree.m_strMediaFolder = home.File("media");
    tree_test::WriteImage(home.File("media/lisa.png"), 192, 96);
    pf::RecordingCanvas canvas;
    const auto add = [&](int unitId, int x, int y) {
        auto* box = new CZZPerson(&tree, x, y);
        tree.m_units.push_back(box);
        box->SetPersonData(UnitReads(*database.GetConnection()).ListRow(unitId).value());
        return box;
    };
    CZZPerson* lisa = add(3, 0, 0);
    const pf::Rect before = lisa->GetBoundsDC(canvas, 0).YUp();
    CZZPerson* below = add(8, 0, before.bottom - 100);
    CZZPerson* beside = add(4, before.right + 50, 0);
    CZZPerson* above = add(1, 0, 1000);
    CZZPerson* left = add(2, -3000, 0);
    ASSERT_EQ(tree_test::Overlaps(tree, canvas), std::vector<wxString>{});
    const wxPoint aboveAt = above->GetPosition(), leftAt = left->GetPosition();
    const int gap = before.bottom - below->GetPosition().y;

    database.GetConnection()->Execute(
        "INSERT INTO Notices (UnitId, NoticeRow, Tag, MediaFilename) VALUES (3, 2, 'PHOT', 'lisa.png')");
    CListPerson saved = UnitReads(*database.GetConnection()).ListRow(3).value();
    tree.Modify(false);
    tree.UpdatePersonItems(&database, &saved, 0);

    // The box takes the photo's room at once; the photo itself comes from the decoder.
    tree.WaitForPictures();
    ASSERT_NE(lisa->m_pPhoto, nullptr);
    const pf::Rect after = lisa->GetBoundsDC(canvas, 0).YUp();
    ASSERT_GT(after.top - after.bottom, before.top - before.bottom);
    EXPECT_EQ(tree_test::Overlaps(tree, canvas), std::vector<wxString>{});
    EXPECT_GE(after.bottom - below->GetPosition().y, gap);
    EXPECT_GE(beside->GetPosition().x, after.right + 50);
    EXPECT_EQ(above->GetPosition(), aboveAt);
    EXPECT_EQ(left->GetPosition(), leftAt);
    EXPECT_EQ(lisa->GetPosition(), wxPoint(0, 0));
    EXPECT_TRUE(tree.IsModified());

    // Saved again unchanged, nothing moves.
    const wxPoint belowAt = below->GetPosition();
    tree.UpdatePersonItems(&database, &saved, 0);
    EXPECT_EQ(below->GetPosition(), belowAt);
}

TEST_F(TreeRefresh, FigureStylesGoBySexAndPersonSet) {
    // Style 1 for women, style 2 for the set "Släkt".
    ASSERT_EQ(styles.settings->GetStyleCount(false), 3);
    styles.settings->SetStyleString(1, "view", "");
    styles.settings->SetStyleString(2, "sex", "");
    styles.settings->SetStyleString(2, "view", wxString::FromUTF8("Släkt"));
    CPelloraniaDoc doc;
    const auto box = [&doc](const char* sex, bool inSet) {
        auto* unit = new CZZPerson(&doc, 0, 0);
        unit->Sex = sex;
        if (inSet)
            unit->m_viewNames.Add(wxString::FromUTF8("Släkt"));
        doc.m_units.push_back(unit);
        return unit;
    };
    CZZPerson* woman = box("F", true);
    CZZPerson* other = box("F", false);
    CZZPerson* man = box("M", false);
    auto* table = new CZZTable(&doc, "F", 0, 0);
    table->m_spouseRows.push_back(std::make_unique<CZZTableItem>());
    table->m_spouseRows.back()->Sex = "F";
    doc.m_units.push_back(table);
    styles.settings->SetStyleString(1, "sex", "f");
    doc.ReapplyFigureStyles();
    // A box's sex must match exactly; a table's first row matches in lower case too.
    EXPECT_EQ(woman->m_nStyle, 2);
    EXPECT_EQ(other->m_nStyle, 0);
    EXPECT_EQ(table->m_nStyle, 1);
    styles.settings->SetStyleString(1, "sex", "F");
    doc.ReapplyFigureStyles();
    EXPECT_EQ(woman->m_nStyle, 2);
    EXPECT_EQ(other->m_nStyle, 1);
    EXPECT_EQ(man->m_nStyle, 0);
    EXPECT_EQ(table->m_nStyle, 1);
}

TEST_F(TreeRefresh, TheAncestorRegisterIsWrittenInTheWindowsCodePageOrNamesItsFailure) {
    CPelloraniaDoc doc;
    CDataPerson anna;
    anna.UnitId = 40;
    anna.GivenName = "Anna";
    anna.Surname = wxString::FromUTF8("Åström");
    anna.FirstDate = "18500101";
    anna.LastDate = "19101231";
    auto* box = new CZZPerson(&doc, 0, 0);
    doc.m_units.push_back(box);
    doc.m_units.push_back(new CZZAncPage(&doc, anna, 1));
    // Only a tree whose first unit is a page has a register.
    EXPECT_FALSE(doc.CanCreateAncestorRegister());
    doc.m_units.pop_front();
    delete box;
    EXPECT_TRUE(doc.CanCreateAncestorRegister());
    const std::string expected = "1\t1\tAnna\t\t\xC5str\xF6m\t\t18500101\t19101231\r\n";
    EXPECT_EQ(doc.AncestorRegisterBytes(), expected);

    const wxString path = home.File("Register.txt");
    script->ExpectFile(testing_support::Chosen(path));
    // The register says where it went and how many lines and persons it holds.
    script->ExpectMessage(ui::Answer::Ok,
                          wxString::FromUTF8("Förfädersregistret ") + path + " skrevs: 1 rad, 1 person.");
    doc.OnCreateAncestorRegister();
    wxFFile file(path, "rb");
    ASSERT_TRUE(file.IsOpened());
    char bytes[64] = {};
    const size_t n = file.Read(bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes, n), expected);

    const wxString missing = home.File("saknas/Register.txt");
    script->ExpectFile(testing_support::Chosen(missing));
    script->ExpectMessage(ui::Answer::Ok, missing);
    doc.OnCreateAncestorRegister();
    EXPECT_FALSE(wxFileExists(missing));

    // A continuation page begins with the person its previous page ends with: her two lines are one person.
    doc.m_units.push_back(new CZZAncPage(&doc, anna, 2));
    CDataPerson karl = anna;
    karl.UnitId = 41;
    doc.m_units.push_back(new CZZAncPage(&doc, karl, 3));
    script->ExpectFile(testing_support::Chosen(path));
    script->ExpectMessage(ui::Answer::Yes, wxString::FromUTF8("finns redan"));  // the first register goes
    script->ExpectMessage(ui::Answer::Ok,
                          wxString::FromUTF8("Förfädersregistret ") + path + " skrevs: 3 rader, 2 personer.");
    doc.OnCreateAncestorRegister();
}

// No stored text writes a line of its own into the register: a line end in a name or a date is written as a
// blank (each row of the table in another column), and the closing message counts them beside the lines.
TEST_F(TreeRefresh, ALineEndInANameOrDateWritesNoLineOfTheRegister) {
    CPelloraniaDoc doc;
    wxString expected;
    int page = 0, lineEnds = 0;
    for (const auto& c : testing_support::kLineEndCases) {
        CDataPerson person;
        person.UnitId = ++page;
        wxString cells[6];
        cells[page % 6] = wxString::FromUTF8(c.text);
        person.GivenName = cells[0];
        person.Prefix = cells[1];
        person.Surname = cells[2];
        person.Postfix = cells[3];
        person.FirstDate = cells[4];
        person.LastDate = cells[5];
        doc.m_units.push_back(new CZZAncPage(&doc, person, page));
        cells[page % 6] = wxString::FromUTF8(c.blanked);
        expected += wxString::Format("%d\t1", page);
        for (const wxString& cell : cells)
            expected += "\t" + cell;
        expected += "\r\n";
        lineEnds += c.lineEnds;
    }
    ASSERT_GT(lineEnds, 0);
    const std::string bytes = pf::EncodeCodePage(expected, pf::CodePage::Windows1252);
    EXPECT_EQ(doc.AncestorRegisterBytes(), bytes);

    const wxString path = home.File("Register.txt");
    script->ExpectFile(testing_support::Chosen(path));
    script->ExpectMessage(
        ui::Answer::Ok, wxString::Format(wxString::FromUTF8("Förfädersregistret %s skrevs: %d rader, %d "
                                                            "personer.\n%d radbyten i namn och datum skrevs "
                                                            "som mellanslag."),
                                         path, page, page, lineEnds));
    doc.OnCreateAncestorRegister();
    const std::string written = testing_support::ReadFileBytes(path);
    EXPECT_EQ(written, bytes);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), page);
}
