#include <gtest/gtest.h>

#include <algorithm>

#include "core/ListPerson.h"
#include "core/ShellSort.h"
#include "database/PersonListRows.h"
#include "tests/common/LineEndCases.h"

namespace {

struct Rows {
    Rows(std::initializer_list<std::tuple<int, const char*, const char*>> rows) {
        for (const auto& [id, surname, born] : rows) {
            auto p = std::make_unique<CListPerson>();
            p->UnitId = id;
            p->Surname = surname;
            p->GivenName = "X";
            p->FirstDate = born;
            p->UserREFN = wxString::Format("r%d", id);
            order.push_back(p.get());
            byId[id] = std::move(p);
        }
    }
    std::vector<int> Sorted(int column, bool ascending) {
        CPersonListRows list;
        list.Fill(order, byId, column, ascending);
        std::vector<int> ids;
        for (const CListPerson* p : list.m_rows)
            ids.push_back(p->UnitId);
        return ids;
    }
    std::vector<CListPerson*> order;
    std::map<int, std::unique_ptr<CListPerson>> byId;
};

TEST(PersonListRows, SortsByColumn) {
    using Ids = std::vector<int>;
    // Query order is by name; 4 and 9 share a birth date.
    Rows rows{{9, "Alm", "1850"}, {2, "Berg", "19000101"}, {4, "Ek", "1850"}, {1000000, "Ros", ""}};
    EXPECT_EQ(rows.Sorted(0, true), (Ids{9, 2, 4, 1000000}));
    EXPECT_EQ(rows.Sorted(0, false), (Ids{1000000, 4, 2, 9}));
    EXPECT_EQ(rows.Sorted(1, true), (Ids{1000000, 4, 9, 2}));   // equal keys stay in id order ascending
    EXPECT_EQ(rows.Sorted(1, false), (Ids{2, 4, 9, 1000000}));  // and pass each other descending
    EXPECT_EQ(rows.Sorted(3, true), (Ids{1000000, 2, 4, 9}));   // "r1000000" < "r2" by character code
}

// Many rows with few distinct keys take every gap of the Shell sort; the rows must come out as the sort
// comparing the key texts themselves puts them, ties and all.
TEST(PersonListRows, SortMatchesTheTextComparisonWithManyTies) {
    std::vector<CListPerson*> order;
    std::map<int, std::unique_ptr<CListPerson>> byId;
    const wxString dates[] = {"1850", "18500101", "", "1900", wxString::FromUTF8("\xC3\x85r"), "185"};
    for (int id = 1; id <= 300; ++id) {
        auto p = std::make_unique<CListPerson>();
        p->UnitId = id;
        p->FirstDate = dates[(id * 7) % std::size(dates)];
        order.push_back(p.get());
        byId[id] = std::move(p);
    }
    for (bool ascending : {true, false}) {
        std::vector<CListPerson*> expected;
        for (const auto& [id, row] : byId)
            expected.push_back(row.get());
        if (!ascending)
            std::reverse(expected.begin(), expected.end());
        ShellSortPointers(expected.data(), expected.size(), [ascending](CListPerson* a, CListPerson* b) {
            const int c = a->FirstDate.Get().Cmp(b->FirstDate.Get());
            return ascending ? c : (c >= 0 ? -1 : 1);
        });
        CPersonListRows list;
        list.Fill(order, byId, CPersonListRows::COLUMN_BORN, ascending);
        EXPECT_EQ(list.m_rows, expected) << ascending;
    }
}

TEST(PersonListRows, CopyTextIsOneTabbedLinePerRow) {
    Rows rows{{1, "Alm", "18500101"}, {2, "Berg", ""}, {3, "Ek", "1900"}};
    std::vector<const CListPerson*> selected(rows.order.begin(), rows.order.end());
    const wxString text = CPersonListRows::CopyText(selected, 1);
    const wxArrayString lines = wxSplit(text, '\n', 0);
    ASSERT_EQ(lines.size(), 4u);  // three lines and the empty rest after the last LF
    EXPECT_TRUE(lines[3].empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines[i].EndsWith("\r")) << i;
        EXPECT_EQ(wxSplit(lines[i], '\t', 0).size(), 4u) << i;
    }
    EXPECT_TRUE(lines[0].Contains("\t1850-01-01\t")) << lines[0];
    EXPECT_TRUE(lines[0].EndsWith("\tr1\r"));
}

// A name or an id holding a line end of any kind copies as one row all the same, the line end a blank.
TEST(PersonListRows, ALineEndInANameOrIdCopiesNoRowOfItsOwn) {
    std::vector<std::unique_ptr<CListPerson>> persons;
    std::vector<const CListPerson*> selected;
    wxString expected;
    for (const auto& row : testing_support::kLineEndCases) {
        auto& p = persons.emplace_back(std::make_unique<CListPerson>());
        CListPerson blanked;
        CPersonText CDataPerson::*const field =
            persons.size() % 2 ? &CDataPerson::Surname : &CDataPerson::UserREFN;
        (*p).*field = wxString::FromUTF8(row.text);
        blanked.*field = wxString::FromUTF8(row.blanked);
        selected.push_back(p.get());
        expected += blanked.FormatName(2) + "\t\t\t" + blanked.UserREFN.Get() + "\r\n";
    }
    EXPECT_EQ(CPersonListRows::CopyText(selected, 1), expected);
}

TEST(PersonListRows, SexImages) {
    const struct {
        const char* sex;
        int image;
    } cases[] = {{"F", 0}, {"M", 1}, {"U", 2}, {"A", 3}, {"B", 4},
                 {"C", 5}, {"D", 6}, {"", 7},  {"f", 7}, {"X", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(CPersonListRows::GetSexImageIndex(c.sex), c.image) << c.sex;
}

}  // namespace
