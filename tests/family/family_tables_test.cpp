// The family work tables built from the pairwise relations: families, orders, adoptive children, person
// sets, and a rebuild that fails or is cancelled leaving the previous tables as they were.
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "family/FamilyTables.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/RecordingProgress.h"
#include "tests/common/TestSupport.h"

namespace {

class FamilyTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = home.File("families.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        c.Open(path);
        c.Execute("UPDATE VemoVariables SET OwnerName = 'Anna'");
    }

    db::Connection& Db() { return c; }
    // Every build ends with its links freed, whichever way it ends.
    void Build(bool withAdoptions, int viewId = 0, JobProgress* job = nullptr) {
        FamilyTables tables(c);
        tables.Build(withAdoptions, viewId, job);
        EXPECT_EQ(tables.LinkCount(), 0u);
    }

    int Person(const char* sex) {
        db::ColumnValues v;
        v.Set("Tag", "INDI");
        v.Set("Sex", sex);
        return static_cast<int>(Db().InsertRow("Units", v));
    }
    void Relation(const char* tag, int a, int b, int rowA, int rowB, const char* description = nullptr) {
        testing_support::InsertRelation(Db(), tag, a, b, rowA, rowB, description);
    }
    void Child(int child, int parent, int row = 1, const char* description = nullptr) {
        Relation("CHIL", child, parent, 1, row, description);
    }

    // Families in id order: "father/husbandrow+mother/wiferow:" then each child as
    // "child(fatherrow,motherrow[,description])"; ids written as the letters of the persons' names.
    std::string Families() {
        std::string out;
        int lastFamily = -1;
        auto name = [this](const db::Value& v) -> std::string {
            if (v.IsNull())
                return "-";
            const auto it = names.find(v.AsInt());
            return it == names.end() ? std::to_string(v.AsInt()) : it->second;
        };
        auto num = [](const db::Value& v) {
            return v.IsNull() ? std::string("-") : std::to_string(v.AsInt());
        };
        for (db::Recordset rs = Db().Query(
                 "SELECT f.FamilyId, f.FatherId, f.HusbandRow, f.MotherId, f.WifeRow, r.ChildId, "
                 "r.FatherRow, "
                 "r.MotherRow, " +
                 wxString(Db().ColumnExists("WorkFamilyRelation", "Description") ? "r.Description" : "NULL") +
                 " FROM WorkFamily f LEFT JOIN WorkFamilyRelation r "
                 "ON r.FamilyId = f.FamilyId ORDER BY f.FamilyId, r.FamilyRelationId");
             !rs.IsEOF(); rs.MoveNext()) {
            if (rs[0].AsInt() != lastFamily) {
                lastFamily = rs[0].AsInt();
                out += std::string(out.empty() ? "" : " | ") + name(rs[1]) + "/" + num(rs[2]) + "+" +
                       name(rs[3]) + "/" + num(rs[4]) + ":";
            }
            if (!rs[5].IsNull()) {
                out += " " + name(rs[5]) + "(" + num(rs[6]) + "," + num(rs[7]);
                if (!rs[8].IsNull())
                    out += "," + std::string(rs[8].AsString().utf8_str());
                out += ")";
            }
        }
        return out;
    }
    int P(const std::string& n, const char* sex) {
        const int id = Person(sex);
        names[id] = n;
        return id;
    }
    wxString FamilyDate() { return Db().QueryValue("SELECT WorkFamilyDate FROM VemoVariables").AsString(); }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    wxString path;
    db::Connection c;
    std::map<int, std::string> names;
};

TEST_F(FamilyTablesTest, CouplesChildrenAndOrders) {
    // Married twice (orders 1 and 2): each child stands under the marriage it was born in, the one born
    // before both marriages, and the one without a date, under the first.
    const int h = P("H", "M"), w = P("W", "F"), c1 = P("c1", "M"), c2 = P("c2", "F"), c0 = P("c0", "F"),
              cx = P("cx", "M");
    Child(c1, h, 2), Child(c1, w, 2), Child(c2, h, 3), Child(c2, w, 3), Child(c0, h, 1), Child(c0, w, 1),
        Child(cx, h, 4), Child(cx, w, 4);
    Relation("MARR", h, w, 2, 2);
    Relation("MARR", h, w, 1, 1);
    Db().Execute(
        "UPDATE Relations SET BeginFromDate = CASE RelationRowA WHEN 1 THEN '1900' ELSE '19100501' END "
        "WHERE Tag = 'MARR'");
    Db().Execute("UPDATE Units SET FirstDate = ? WHERE UnitId = ?", {"19010203", c1});
    Db().Execute("UPDATE Units SET FirstDate = ? WHERE UnitId = ?", {"1911", c2});
    Db().Execute("UPDATE Units SET FirstDate = ? WHERE UnitId = ?", {"1899", c0});
    // A marriage stored without orders counts as the first of both.
    const int a = P("A", "M"), b = P("B", "F");
    Relation("MARR", a, b, 0, 0);
    // A parent of unknown sex stands where the marriages put him or her: here, married to no one, as the
    // father beside the mother.
    const int m = P("M", "F"), u = P("U", "U"), k = P("k", "F");
    Child(k, m, 1), Child(k, u, 1);
    // A parent without any sex and without a marriage takes the side the child's other parent leaves free:
    // one family, no row hidden.
    const int n = P("N", ""), f = P("F", "M"), j = P("j", "M");
    Child(j, n, 1), Child(j, f, 1);
    // A wife of unknown sex is the mother; a child of two couples keeps each couple together, whatever
    // order the rows come in.
    const int h2 = P("H2", "M"), w2 = P("W2", ""), h3 = P("H3", "M"), w3 = P("W3", "F"), x = P("x", "M");
    Relation("MARR", h2, w2, 1, 1);
    Relation("MARR", h3, w3, 1, 1);
    Child(x, w3, 1), Child(x, h2, 1), Child(x, w2, 2), Child(x, h3, 2);

    Build(true);
    EXPECT_EQ(Families(),
              "H/1+W/1: c1(2,2) c0(1,1) cx(4,4) | H/2+W/2: c2(3,3) | A/1+B/1: | U/-+M/-: k(1,1) | F/-+N/-: "
              "j(1,1) | "
              "H2/1+W2/1: x(1,2) | H3/1+W3/1: x(2,1)");
    EXPECT_FALSE(FamilyDate().empty());
    EXPECT_TRUE(script->Messages().empty());
}

// The persons' sexes are ranked apart from the rows that use them: a database without persons, and sexes
// stored as blobs (which SQLite sorts after every text), still give their tables.
TEST_F(FamilyTablesTest, NoPersonsAndSexesStoredAsBlobs) {
    Relation("CHIL", 7, 8, 1, 1);
    Build(true);
    EXPECT_EQ(Families(), "");
    EXPECT_FALSE(FamilyDate().empty());
    const int h = P("H", "M"), w = P("W", "F"), k = P("k", "F"), u = P("U", ""), j = P("j", "M");
    Db().Execute("UPDATE Units SET Sex = CAST(Sex AS BLOB) WHERE UnitId IN (?, ?)", {h, u});
    Child(k, h, 1), Child(k, w, 1), Child(j, u, 1);
    Build(true);
    EXPECT_EQ(Families(), "H/-+W/-: k(1,1) | U/-+-/-: j(1,0)");
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(FamilyTablesTest, AdoptiveChildren) {
    const int h = P("H", "M"), w = P("W", "F"), own = P("own", "M"), adopted = P("ad", "F");
    Child(own, h, 1), Child(own, w, 1);
    Relation("MARR", h, w, 1, 1);
    Child(adopted, h, 2, "adopterad"), Child(adopted, w, 2, "adopterad");
    // Adopted by one parent with no other family: a family of its own.
    const int single = P("S", "F"), foster = P("fo", "M");
    Child(foster, single, 1, "fosterbarn");

    Build(true);
    EXPECT_EQ(Families(), "H/1+W/1: own(1,1) ad(2,2,adopterad) | -/-+S/-: fo(-,1,fosterbarn)");

    // Without adoptions, or when the database cannot store them, they are left out.
    Build(false);
    EXPECT_EQ(Families(), "H/1+W/1: own(1,1)");
    {
        // The document builds with the option bit it read at opening.
        CListDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path));
        doc.CreateFamilies(true, 0, nullptr);
        EXPECT_EQ(Families(), "H/1+W/1: own(1,1) ad(2,2,adopterad) | -/-+S/-: fo(-,1,fosterbarn)");
        doc.m_nOptions = 0;
        doc.CreateFamilies(true, 0, nullptr);
        EXPECT_EQ(Families(), "H/1+W/1: own(1,1)");
    }
    Db().Execute("ALTER TABLE WorkFamilyRelation DROP COLUMN Description");
    Build(true);
    EXPECT_EQ(Families(), "H/1+W/1: own(1,1)");
}

TEST_F(FamilyTablesTest, PersonSetLimitsEveryRelation) {
    const int h = P("H", "M"), w = P("W", "F"), c = P("c", "M"), out = P("out", "F");
    Child(c, h), Child(c, w), Child(out, h, 2);
    Relation("MARR", h, w, 1, 1);
    for (int id : {h, c})
        Db().Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (5, ?)", {id});
    Build(true, 5);
    EXPECT_EQ(Families(), "H/-+-/-: c(1,0)");
    Build(true, 0);
    EXPECT_EQ(Families(), "H/-+-/-: out(2,0) | H/1+W/1: c(1,1)");
}

TEST_F(FamilyTablesTest, CancelledOrFailedRebuildKeepsThePreviousTables) {
    const int h = P("H", "M"), w = P("W", "F"), c = P("c", "M");
    Child(c, h), Child(c, w);
    Relation("MARR", h, w, 1, 1);
    testing_support::RecordingProgress job;
    Build(true, 0, &job);
    // The position starts at 0; the steps' texts go to the log only, and the bar's text is emptied.
    std::vector<int> percents;
    for (const auto& step : job.steps) {
        percents.push_back(step.percent);
        EXPECT_EQ(step.text, "");
    }
    EXPECT_EQ(percents, (std::vector<int>{10, 30, 40, 60, 80, 0}));
    EXPECT_EQ(job.positions, std::vector<long long>{0});
    const std::string before = Families();
    Db().Execute("UPDATE VemoVariables SET WorkFamilyDate = '2001-02-03 04:05:06'");
    Child(P("d", "F"), h, 2);

    // A stop asked for at the second step ("Lapset").
    testing_support::RecordingProgress cancelling;
    cancelling.stopWhen = [&cancelling] { return cancelling.looks == 2; };
    Build(true, 0, &cancelling);
    EXPECT_EQ(cancelling.steps.size(), 1u);
    EXPECT_EQ(Families(), before);
    EXPECT_EQ(FamilyDate(), "2001-02-03 04:05:06");

    // A write that fails half-way is undone with the deletes: the old tables stay valid.
    Db().Execute("CREATE TRIGGER refuse BEFORE INSERT ON WorkFamilyRelation WHEN NEW.ChildId > " +
                 wxString::Format("%d", c) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    script->ExpectMessage(ui::Answer::Ok, "refused");
    Build(true);
    EXPECT_EQ(script->Messages().size(), 1u);
    EXPECT_EQ(Families(), before);
    EXPECT_EQ(FamilyDate(), "2001-02-03 04:05:06");
    EXPECT_FALSE(Db().InTransaction());
}

// A tangle of relations no hand-made case covers (two fathers, two mothers, same-sex couples, sexes in odd
// cases, blobs and nulls, adoptions by one or two parents, marriages without children or with rows 0, links
// to missing persons, repeated rows), built twice over (the ids go on from the first build) and once for a
// person set. Every column of both tables, with its type, the ids and the tables' sequences are compared
// with what the build wrote when the rule of couples (family/Couples.h) last changed, through a checksum of
// the dump; the dump's start is shown when it differs.
TEST_F(FamilyTablesTest, TangledRelationsGiveTheTablesTheyAlwaysGave) {
    unsigned long long state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state](int below) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<int>(state % static_cast<unsigned long long>(below));
    };
    const char* sexes[] = {"M", "F", "M", "F", "U", "", "f", "m", nullptr};
    db::Transaction fixture(Db());
    std::vector<int> persons;
    for (int k = 0; k < 300; ++k) {
        const char* sex = sexes[next(9)];
        db::ColumnValues v;
        v.Set("Tag", "INDI");
        if (sex)
            v.Set("Sex", sex);
        persons.push_back(static_cast<int>(Db().InsertRow("Units", v)));
    }
    Db().Execute("UPDATE Units SET Sex = CAST(Sex AS BLOB) WHERE UnitId % 37 = 0");
    const auto anyone = [&] { return next(20) == 0 ? 5000 + next(10) : persons[next(300)]; };
    const char* kinds[] = {"adopterad", "fosterbarn", "styvbarn"};
    for (int k = 0; k < 450; ++k) {
        const int child = anyone();
        const char* description = next(8) == 0 ? kinds[next(3)] : nullptr;
        const int parents = 1 + next(3);
        for (int p = 0; p < parents; ++p)
            Relation("CHIL", child, anyone(), next(3), next(4), description);
    }
    for (int k = 0; k < 160; ++k)
        Relation("MARR", anyone(), anyone(), next(3), next(3));
    for (int id : persons)
        if (next(3) == 0)
            Db().Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (4, ?)", {id});
    fixture.Commit();

    const auto dump = [this] {
        std::string out;
        for (const char* sql :
             {"SELECT FamilyId, FatherId, typeof(FatherId), MotherId, typeof(MotherId), HusbandRow, "
              "typeof(HusbandRow), WifeRow, typeof(WifeRow), TableNumber, Generation, SubjectId FROM "
              "WorkFamily "
              "ORDER BY FamilyId",
              "SELECT FamilyRelationId, FamilyId, ChildId, ChildSex, typeof(ChildSex), hex(ChildSex), "
              "FatherRow, "
              "typeof(FatherRow), MotherRow, typeof(MotherRow), TableNumber, Description, "
              "typeof(Description) "
              "FROM WorkFamilyRelation ORDER BY FamilyRelationId",
              "SELECT name, seq FROM sqlite_sequence WHERE name LIKE 'WorkFamily%' ORDER BY name",
              "SELECT name, sql FROM sqlite_master WHERE tbl_name LIKE 'WorkFamily%' ORDER BY name"}) {
            for (db::Statement rows = Db().Prepare(sql); rows.Step();) {
                for (int k = 0; k < rows.FieldCount(); ++k)
                    out += std::string(k ? "," : "") + std::string(rows.FieldUtf8(k));
                out += "\n";
            }
            out += "--\n";
        }
        return out;
    };
    const auto checksum = [](const std::string& text) {
        unsigned long long h = 1469598103934665603ull;
        for (unsigned char ch : text)
            h = (h ^ ch) * 1099511628211ull;
        return h;
    };
    std::string all;
    for (const int view : {0, 0, 4}) {
        Build(true, view);
        all += dump();
    }
    Build(false);
    all += dump();
    EXPECT_EQ(checksum(all), 9402297302580096306ull) << all.substr(0, 4000);
    EXPECT_TRUE(script->Messages().empty());
}

}  // namespace
