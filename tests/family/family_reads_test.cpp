// The reads of the family floor: a unit's relatives in its own order of them, own and adoptive links, the
// side of a marriage by sex, a unit with its notices in notice order and the summary taken from them, the
// open notices a report shows, the sources and group a unit names, the name parts of units and NAME notices
// and the source notes as values read them, the largest ids the tables have given, the groups and sources
// of the same text as older ones, and the kinship index's whole-table reads and pairs of own child relations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "family/Couples.h"
#include "family/FamilyMarriages.h"
#include "family/FamilyTableReads.h"
#include "family/RelationReads.h"
#include "family/SourceNotes.h"
#include "family/UnitGroups.h"
#include "family/NoticeReads.h"
#include "family/PersonSets.h"
#include "family/UnitReads.h"
#include "family/UnitWrites.h"
#include "tests/family/FamilyDatabase.h"

namespace {

class FamilyReadsTest : public testing_support::FamilyDatabase {
protected:
    int Notice(int unitId, int row, const char* tag, const char* date = "", const char* place = "") {
        db::ColumnValues v;
        v.Set("UnitId", unitId);
        v.Set("NoticeRow", row);
        v.Set("Tag", tag);
        v.Set("FromDate", *date ? db::Value(date) : db::Value());
        v.Set("Place", *place ? db::Value(place) : db::Value());
        return static_cast<int>(c.InsertRow("Notices", v));
    }
    // The other units of the rows, in the order read.
    static std::vector<int> Others(const std::vector<RelationRecord>& rows, int unitId) {
        std::vector<int> ids;
        for (const RelationRecord& r : rows)
            ids.push_back(r.OtherThan(unitId));
        return ids;
    }
    // The child's own parents as the whole-table read of own child rows gives them, in the child's order.
    static std::vector<int> OwnParentsRead(RelationReads& reads, int childId) {
        std::vector<int> ids;
        for (const OwnParentRow& row : reads.OwnParentRows())
            if (row.child == childId)
                ids.push_back(row.parent);
        return ids;
    }
};

TEST_F(FamilyReadsTest, RelativesInTheUnitsOwnOrder) {
    const int person = Unit("F"), father = Unit("M"), mother = Unit("F"), foster = Unit("M");
    const int first = Unit("M"), second = Unit("F"), third = Unit("M");
    const int husband = Unit("M"), later = Unit("M");
    // Parents in the person's order (row A), ties by relation id; children in hers (row B), whatever their
    // own rows say.
    Relation("CHIL", person, foster, 2, 1, "fosterbarn");
    Relation("CHIL", person, mother, 1, 1);
    Relation("CHIL", person, father, 1, 1);
    Relation("CHIL", third, person, 1, 3);
    Relation("CHIL", first, person, 9, 1);
    Relation("CHIL", second, person, 1, 2);
    // A woman's marriages are on side B, ordered by her row.
    Relation("MARR", later, person, 1, 2);
    Relation("MARR", husband, person, 1, 1);

    RelationReads reads(c);
    const std::vector<RelationRecord> parents = reads.Parents(person);
    EXPECT_EQ(Others(parents, person), (std::vector<int>{mother, father, foster}));
    EXPECT_FALSE(parents[0].IsAdoption());
    EXPECT_TRUE(parents[2].IsAdoption());
    EXPECT_EQ(parents[2].Description, "fosterbarn");
    EXPECT_EQ(Others(reads.Children(person), person), (std::vector<int>{first, second, third}));
    // A person's marriages on the side it stands on in each, whatever its sex, in its own order there.
    EXPECT_EQ(Others(reads.Marriages(person), person), (std::vector<int>{husband, later}));
    EXPECT_EQ(Others(reads.Marriages(husband), husband), (std::vector<int>{person}));
    EXPECT_EQ(reads.Of(person).size(), 8u);

    EXPECT_TRUE(reads.HasParents(person));
    EXPECT_FALSE(reads.HasParents(father));
    EXPECT_TRUE(reads.IsMarried(husband));
    EXPECT_FALSE(reads.IsMarried(father));
    EXPECT_TRUE(reads.IsOwnChild(person, father));
    EXPECT_FALSE(reads.IsOwnChild(person, foster));
    EXPECT_EQ(OwnParentsRead(reads, person), (std::vector<int>{mother, father}));
    EXPECT_EQ(reads.TagsBetween(husband, person), (std::vector<wxString>{"MARR"}));
    EXPECT_EQ(reads.OwnParentsAmongSpouses(first, person), std::vector<int>{});
    Relation("CHIL", first, husband, 2, 1);
    EXPECT_EQ(reads.OwnParentsAmongSpouses(first, person), (std::vector<int>{husband}));
    // One couple's marriages by relation id, husband first; and the one of a family at given rows of the
    // couple's orders.
    const int again = Relation("MARR", husband, person, 2, 3);
    EXPECT_EQ(reads.CoupleMarriages(husband, person).size(), 2u);
    EXPECT_TRUE(reads.CoupleMarriages(person, husband).empty());
    const std::optional<RelationRecord> at = reads.FamilyMarriage(husband, 2, person, 3, 0);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->RelationId, again);
    ASSERT_TRUE(reads.Relation(again));
    EXPECT_EQ(reads.Relation(again)->RelationRowB, 3);
    EXPECT_FALSE(reads.Relation(again + 100));
}

// The marriage a family of the work tables takes, of marriage rows read once: the rows of its two parents
// either way round whose orders, turned to the family's sides with 0 read as 1, are the family's; the nth
// family of those orders takes the nth of them as stored. Each case adds its rows (relation id, side A, side
// B, their orders) and asks for one family.
TEST(FamilyMarriagesTest, AFamilyTakesItsMarriageOfTheRowsReadOnce) {
    struct Row {
        long long id;
        int a, b, rowA, rowB;
    };
    const struct {
        const char* what;
        std::vector<Row> rows;
        int father, husbandRow, mother, wifeRow;
        size_t nth;
        long long expected;  // 0: none
    } cases[] = {
        {"as stored", {{7, 1, 2, 2, 3}}, 1, 2, 2, 3, 0, 7},
        {"the wife stored as the husband", {{7, 2, 1, 3, 2}}, 1, 2, 2, 3, 0, 7},
        {"the family's orders the other way", {{7, 1, 2, 2, 3}}, 1, 3, 2, 2, 0, 0},
        {"an order of 0 read as the first", {{7, 1, 2, 0, 0}}, 1, 1, 2, 1, 0, 7},
        {"a family without orders takes none", {{7, 1, 2, 0, 0}}, 1, 0, 2, 0, 0, 0},
        {"another couple's", {{7, 1, 3, 1, 1}}, 1, 1, 2, 1, 0, 0},
        {"the first of two at the same orders", {{9, 2, 1, 1, 1}, {4, 1, 2, 0, 1}}, 1, 1, 2, 1, 0, 4},
        {"the second of them", {{9, 2, 1, 1, 1}, {4, 1, 2, 0, 1}}, 1, 1, 2, 1, 1, 9},
        {"no third", {{9, 2, 1, 1, 1}, {4, 1, 2, 0, 1}}, 1, 1, 2, 1, 2, 0},
        {"each of a couple married three times",
         {{5, 1, 2, 1, 1}, {6, 2, 1, 2, 2}, {8, 1, 2, 3, 3}},
         1,
         2,
         2,
         2,
         0,
         6},
        {"one person on both sides, turned", {{7, 1, 1, 1, 2}}, 1, 2, 1, 1, 0, 7},
        {"one person on both sides, once", {{7, 1, 1, 1, 2}}, 1, 2, 1, 1, 1, 0},
        {"no rows", {}, 1, 1, 2, 1, 0, 0},
    };
    for (const auto& c : cases) {
        family::FamilyMarriages marriages;
        for (const Row& r : c.rows)
            marriages.Add({r.id, r.a, r.b, r.rowA, r.rowB});
        marriages.Finish();
        const family::CoupleMarriage* found =
            marriages.Of(c.father, c.husbandRow, c.mother, c.wifeRow, c.nth);
        EXPECT_EQ(found ? found->relationId : 0, c.expected) << c.what;
    }
}

// The marriage a child of a couple belongs to by its birth, as a reader of one child asks it
// (MarriageOfChild) and as a reader of all the couple's children does (ChildMarriages): the latest marriage
// begun on or before the birth, of two begun the same day the later in the couple's order; the first for a
// child without a date, one born before every dated marriage, or a couple without a dated marriage. Each
// case gives the begin dates of the couple's marriages in the couple's order.
TEST(CouplesTest, AChildBelongsToTheMarriageBegunLastBeforeItsBirth) {
    const struct {
        const char* what;
        std::vector<int> begun;
        int birth;
        size_t expected;
    } cases[] = {
        {"no birth date", {19600000, 19700000}, 0, 0},
        {"born before every marriage", {19600000, 19700000}, 19500101, 0},
        {"born in the first", {19600000, 19700000}, 19650101, 0},
        {"born in the second", {19600000, 19700000}, 19720101, 1},
        {"born the day the second began", {19600000, 19700101}, 19700101, 1},
        {"the couple's order against the dates'", {19700000, 19600000}, 19650101, 1},
        {"born after both, the dates turned", {19700000, 19600000}, 19750101, 0},
        {"an undated marriage in the middle", {19600000, 0, 19700000}, 19800101, 2},
        {"two begun the same day: the later", {19600000, 19600000, 19500000}, 19610101, 1},
        {"no dated marriage", {0, 0}, 19610101, 0},
        {"one marriage", {19600000}, 19500101, 0},
        {"no marriage", {}, 19500101, 0},
    };
    const auto marriages = [](const std::vector<int>& begun) {
        std::vector<family::CoupleMarriage> inOrder;
        for (size_t k = 0; k < begun.size(); ++k)
            inOrder.push_back({static_cast<long long>(k) + 1, 1, 2, static_cast<int>(k) + 1,
                               static_cast<int>(k) + 1, begun[k]});
        return inOrder;
    };
    for (const auto& c : cases) {
        const std::vector<family::CoupleMarriage> inOrder = marriages(c.begun);
        EXPECT_EQ(family::MarriageOfChild(inOrder, c.birth), c.expected) << c.what;
        EXPECT_EQ(family::ChildMarriages(inOrder).Of(c.birth), c.expected) << c.what;
    }
    // A couple married many times, the dates out of the couple's order, repeated and some missing: both
    // readers place every birth alike.
    std::vector<int> begun;
    for (int k = 0; k < 60; ++k)
        begun.push_back(k % 7 == 3 ? 0 : 19000000 + (k * 37 % 50) * 10000);
    const std::vector<family::CoupleMarriage> inOrder = marriages(begun);
    const family::ChildMarriages children(inOrder);
    for (int year = 1899; year <= 1951; ++year)
        for (const int birth : {year * 10000, year * 10000 + 101, year * 10000 + 1231})
            EXPECT_EQ(children.Of(birth), family::MarriageOfChild(inOrder, birth)) << birth;
}

// The SQL conditions and the record read a child row alike: an empty description is an own child's, as a
// null one is, and any text (a blank too) an adoption's.
TEST_F(FamilyReadsTest, OwnAndAdoptiveChildRowsAlikeInSqlAndRecord) {
    struct Case {
        const char* description;
        bool adoptive;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {" ", true}, {"adopted", true}};
    RelationReads reads(c);
    std::vector<std::pair<int, bool>> rows;  // relation id, adoptive
    for (const Case& k : cases) {
        const int child = Unit("F"), parent = Unit("M");
        rows.emplace_back(Relation("CHIL", child, parent, 1, 1, k.description), k.adoptive);
        SCOPED_TRACE(k.description ? k.description : "null");
        ASSERT_EQ(c.QueryValue("SELECT typeof(Description) FROM Relations WHERE RelationId = ?",
                               {rows.back().first})
                      .AsString(),
                  k.description ? "text" : "null");
        const std::vector<RelationRecord> parents = reads.Parents(child);
        ASSERT_EQ(parents.size(), 1u);
        EXPECT_EQ(parents[0].IsAdoption(), k.adoptive);
        EXPECT_EQ(reads.IsOwnChild(child, parent), !k.adoptive);
        EXPECT_EQ(OwnParentsRead(reads, child), k.adoptive ? std::vector<int>{} : std::vector<int>{parent});
    }
    std::vector<int> adoptions;
    RecordCursor<AdoptiveRelation> cursor = reads.Adoptions(0);
    while (const std::optional<AdoptiveRelation> a = cursor.Next())
        adoptions.push_back(a->relation.RelationId);
    std::vector<int> expected;
    for (const auto& [id, adoptive] : rows)
        if (adoptive)
            expected.push_back(id);
    EXPECT_EQ(adoptions, expected);
}

TEST_F(FamilyReadsTest, LentRelativesAndMissingUnits) {
    const int person = Unit("F"), child = Unit("M");
    Relation("CHIL", child, person, 1, 1);
    UnitReads units(c);
    RelationReads relations(c);
    EXPECT_EQ(units.CheckoutId(person), 0);
    EXPECT_EQ(units.CheckoutId(9999), std::nullopt);
    EXPECT_EQ(relations.LentRelative(person), 0);
    c.Execute("UPDATE Units SET CheckOutId = 7 WHERE UnitId = ?", {child});
    EXPECT_EQ(relations.LentRelative(person), 7);
    EXPECT_EQ(units.CheckoutId(child), 7);
    EXPECT_EQ(units.LargestUnitId(), child);
}

TEST_F(FamilyReadsTest, AUnitWithItsNoticesAndTheirSummary) {
    const int person = Unit("F", "Anna");
    // Two christenings and two births out of row order, a burial before a death, an equal row.
    Notice(person, 4, "BIRT", "18500102", "Lund");
    Notice(person, 1, "CHR", "18500105", "Dalby");
    Notice(person, 2, "BIRT", "18500101", "Malmö");
    Notice(person, 5, "BURI", "19100110");
    Notice(person, 6, "DEAT", "19100101", "Ystad");
    Notice(person, 6, "OCCU");
    Notice(person, 7, "birt", "17000101");

    const std::optional<UnitWithNotices> read = UnitReads(c).WithNotices(person);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->unit.GivenName, "Anna");
    std::vector<wxString> tags;
    for (const NoticeRecord& n : read->notices)
        tags.push_back(n.Tag);
    EXPECT_EQ(tags, (std::vector<wxString>{"CHR", "BIRT", "BIRT", "BURI", "DEAT", "OCCU", "birt"}));
    EXPECT_FALSE(UnitReads(c).WithNotices(9999));

    // The last birth in notice order wins over the christening; a tag in other letters is no event.
    CDataPerson summary = read->unit;
    NoticeReads(c).ReadSummary(summary);
    EXPECT_EQ(summary.FirstDate, "18500102");
    EXPECT_EQ(summary.FirstPlace, "Lund");
    EXPECT_EQ(summary.LastTag, "DEAT");
    EXPECT_EQ(summary.LastPlace, "Ystad");
}

// What a report shows of a unit's notices: rows above 0 with no privacy mark, an empty mark being a mark, in
// notice order.
TEST_F(FamilyReadsTest, TheOpenNoticesAReportShows) {
    const int person = Unit("F");
    Notice(person, 3, "DEAT", "19100101", "Ystad");
    Notice(person, 0, "NOTE");
    Notice(person, -1, "NOTE");
    const int marked = Notice(person, 2, "OCCU");
    const int emptyMark = Notice(person, 2, "EDUC");
    Notice(person, 2, "RESI");
    Notice(person, 1, "BIRT", "18500101", "Lund");
    c.Execute("UPDATE Notices SET privacy = 'P' WHERE NoticeId = ?", {marked});
    c.Execute("UPDATE Notices SET privacy = '' WHERE NoticeId = ?", {emptyMark});
    Notice(Unit("M"), 1, "BIRT");

    std::vector<wxString> read;
    NoticeReads(c).ForEachOpen(
        person, [&](const ReportNotice& n) { read.push_back(n.tag + " " + n.fromDate + " " + n.place); });
    EXPECT_EQ(read, (std::vector<wxString>{"BIRT 18500101 Lund", "RESI  ", "DEAT 19100101 Ystad"}));
}

TEST_F(FamilyReadsTest, SourcesAndGroupOfAUnit) {
    const int person = Unit("F"), husband = Unit("M");
    SourceNotes sources(c);
    const int church = sources.Add("Kyrkbok"), census = sources.Add("Mantal"), other = sources.Add("Annat");
    const int group = UnitGroups(c).Add("Släkten", "");
    c.Execute("UPDATE Units SET SourceId = ?, GroupId = ? WHERE UnitId = ?", {church, group, person});
    Notice(person, 1, "BIRT");
    c.Execute("UPDATE Notices SET SourceId = ?", {church});
    const int marriage = Relation("MARR", husband, person, 1, 1);
    c.Execute("UPDATE Relations SET SourceId = ? WHERE RelationId = ?", {census, marriage});

    std::vector<wxString> notes;
    for (const SourceRecord& s : sources.OfUnit(person))
        notes.push_back(s.SourceNote);
    EXPECT_EQ(notes, (std::vector<wxString>{"Kyrkbok", "Mantal"}));
    EXPECT_EQ(sources.UsesOf(church).Total(), 2);
    EXPECT_EQ(sources.UsesOf(other).Total(), 0);
    ASSERT_TRUE(UnitGroups(c).OfUnit(person));
    EXPECT_EQ(UnitGroups(c).OfUnit(person)->Name, wxString::FromUTF8("Släkten"));
    EXPECT_FALSE(UnitGroups(c).OfUnit(husband));

    // A removed source is cited nowhere any more.
    sources.Remove(church);
    EXPECT_EQ(sources.UsesOf(church).Total(), 0);
    EXPECT_EQ(c.QueryValue("SELECT count(*) FROM Units WHERE SourceId IS NULL").AsInt(), 2);
}

// The name parts of units and NAME notices, keyed by ids beyond int, and written back: a part that did not
// change keeps its stored form (here an empty text, not null), a part emptied becomes null.
TEST_F(FamilyReadsTest, NamePartsAreWrittenBackOnlyWhereTheyChanged) {
    const long long unit = 5000000000;
    c.Execute(
        "INSERT INTO Units (UnitId, Tag, Prefix, Givenname, Surname, Postfix) VALUES (?, 'INDI', '', "
        "' Anna ', 'Berg', ' ')",
        {db::Value(unit)});
    c.Execute(
        "INSERT INTO Notices (UnitId, Tag, Givenname) VALUES (?, 'NAME', ' Anna'), (?, 'OCCU', ' Smed ')",
        {db::Value(unit), db::Value(unit)});

    const std::vector<NamePartsRow> units = UnitReads(c).NamePartsById();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].Key, unit);
    EXPECT_EQ(units[0].UnitId, unit);
    EXPECT_EQ(units[0].Name, (NameParts{"", " Anna ", "Berg", " "}));
    const std::vector<NamePartsRow> notices = NoticeReads(c).NamePartsById();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].UnitId, unit);
    EXPECT_EQ(notices[0].Name, (NameParts{"", " Anna", "", ""}));

    UnitWrites writes(c);
    writes.UpdateUnitName(unit, units[0].Name, {"", "Anna", "Berg", ""});
    writes.UpdateNoticeName(notices[0].Key, notices[0].Name, {"", "Anna", "", ""});
    const auto stored = [this](const char* table, long long key) {
        return c
            .QueryValue(wxString::Format("SELECT typeof(Prefix) || '|' || Givenname || '|' || "
                                         "ifnull(Surname, 'null') || '|' || typeof(Postfix) FROM %s WHERE "
                                         "rowid = ?",
                                         table),
                        {db::Value(key)})
            .AsString();
    };
    EXPECT_EQ(stored("Units", unit), "text|Anna|Berg|null");
    EXPECT_EQ(stored("Notices", notices[0].Key), "null|Anna|null|null");
}

// The notes as values read them: null as empty, a blob that is no UTF-8 text one character a byte, the ids
// whole.
TEST_F(FamilyReadsTest, SourceNoteValuesReadEveryStoredForm) {
    c.Execute(
        "INSERT INTO Sources (SourceId, SourceNote) VALUES (6000000000, X'E520'), (2, NULL), (3, ' "
        "Kyrkbok')");
    std::vector<std::pair<long long, wxString>> notes;
    for (const SourceNotes::NoteById& note : SourceNotes(c).NoteValuesById())
        notes.emplace_back(note.sourceId, note.note);
    EXPECT_EQ(notes, (std::vector<std::pair<long long, wxString>>{
                         {2, ""}, {3, " Kyrkbok"}, {6000000000, wxString::FromUTF8("\xc3\xa5 ")}}));
}

// The largest id each store has given: the one present or the one handed out before to a row deleted since,
// whichever is higher, the counter found under its table's name in any letters; a database whose keys are
// no AUTOINCREMENT keeps no counter, and only the rows present count.
TEST_F(FamilyReadsTest, TheLargestIdGivenOutlivesTheRowsDeleted) {
    const struct {
        const char *table, *key;
        std::function<long long(db::Connection&)> largest;
    } stores[] = {
        {"Units", "UnitId", [](db::Connection& db) { return UnitReads(db).LargestIdGiven(); }},
        {"Sources", "SourceId", [](db::Connection& db) { return SourceNotes(db).LargestIdGiven(); }},
        {"Groups", "GroupId", [](db::Connection& db) { return UnitGroups(db).LargestIdGiven(); }},
        {"Views", "ViewId", [](db::Connection& db) { return PersonSets(db).LargestIdGiven(); }},
    };
    const struct {
        const char* sql;  // {T} the table, {K} its key
        long long largest;
    } steps[] = {
        {"", 0},
        {"INSERT INTO {T} ({K}) VALUES (3), (8)", 8},
        {"DELETE FROM {T} WHERE {K} = 8", 8},
        {"UPDATE sqlite_sequence SET seq = 1 WHERE name = '{T}'", 3},
        {"UPDATE sqlite_sequence SET name = upper(name), seq = 20 WHERE name = '{T}'", 20},
        {"INSERT INTO {T} ({K}) VALUES (5000000000)", 5000000000},
    };
    db::Connection plain;
    plain.Open(home.File("plain.db"), db::Connection::Mode::Create);
    for (const auto& store : stores) {
        SCOPED_TRACE(store.table);
        for (const auto& step : steps) {
            SCOPED_TRACE(step.sql);
            wxString sql = step.sql;
            sql.Replace("{T}", store.table);
            sql.Replace("{K}", store.key);
            if (!sql.empty())
                c.Execute(sql);
            EXPECT_EQ(store.largest(c), step.largest);
        }
        plain.Execute(
            wxString::Format("CREATE TABLE %s (%s INTEGER PRIMARY KEY); INSERT INTO %s VALUES (2), (5)",
                             store.table, store.key, store.table));
        plain.Execute(wxString::Format("DELETE FROM %s WHERE %s = 5", store.table, store.key));
        EXPECT_EQ(store.largest(plain), 2);
    }
}

// The groups and sources of ids from a given one up (brought by a copy) paired with the first older one of
// the same name or note without regard to case: a null pairs with nothing, and the new ones not among
// themselves.
TEST_F(FamilyReadsTest, NewGroupsAndSourcesPairWithTheFirstOlderOfTheSameText) {
    const struct {
        const char *table, *key, *text;
        std::function<std::vector<family::SameTextIds>(db::Connection&, long long)> same;
    } stores[] = {
        {"Groups", "GroupId", "Name",
         [](db::Connection& db, long long first) { return UnitGroups(db).SameNameBelow(first); }},
        {"Sources", "SourceId", "SourceNote",
         [](db::Connection& db, long long first) { return SourceNotes(db).SameNoteBelow(first); }},
    };
    for (const auto& store : stores) {
        SCOPED_TRACE(store.table);
        c.Execute(
            wxString::Format("INSERT INTO %s (%s, %s) VALUES (1, 'Ny släkt'), (2, 'ny SLÄKT'), (3, NULL), "
                             "(4, 'Annan'), (10, 'NY SLÄKT'), (11, NULL), (12, 'annan'), (13, 'Tredje'), "
                             "(14, 'tredje'), (15, 'Annan ')",
                             store.table, store.key, store.text));
        std::vector<std::pair<long long, long long>> pairs;
        for (const family::SameTextIds& same : store.same(c, 10))
            pairs.emplace_back(same.id, same.olderId);
        std::sort(pairs.begin(), pairs.end());
        EXPECT_EQ(pairs, (std::vector<std::pair<long long, long long>>{{10, 1}, {12, 4}}));
    }
}

// The pairs of own child relations, read in table order and paired in memory, come as the join of the
// relations with themselves gives them: by parent and its order of children (unnumbered rows first), then
// the child's order of parents; adoptive rows, marriages and rows without a child take no part, a relation
// recorded twice pairs twice, and a child id stored as text pairs with its own rows.
TEST_F(FamilyReadsTest, OwnChildPairsAsTheSelfJoinGivesThem) {
    const int father = Unit("M"), mother = Unit("F"), other = Unit("M");
    const int first = Unit("M"), second = Unit("F"), adopted = Unit("U");
    Relation("CHIL", first, father, 1, 2);
    Relation("CHIL", first, mother, 2, 1);
    Relation("CHIL", second, father, 1, 1);
    Relation("CHIL", second, mother, 2, 3);
    Relation("CHIL", first, father, 3, 4);  // recorded twice
    Relation("CHIL", adopted, mother, 1, 2, "adoption");
    Relation("CHIL", adopted, other, 2, 1);
    Relation("chil", second, other, 3, 2);
    Relation("MARR", father, mother, 1, 1);
    c.Execute(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES "
        "('CHIL', NULL, ?, 1, 5), ('CHIL', 'x', ?, 1, 6), ('CHIL', ?, ?, NULL, NULL)",
        {father, father, adopted, other});

    std::vector<std::array<int, 3>> expected;
    for (db::Recordset rs = c.Query(
             "SELECT r.UnitIdB, r.UnitIdA, p.UnitIdB FROM Relations r INNER JOIN Relations p "
             "ON r.UnitIdA = p.UnitIdA "
             "WHERE r.Description IS NULL AND p.Description IS NULL AND r.Tag = 'CHIL' AND p.Tag = 'CHIL' "
             "ORDER BY r.UnitIdB, r.RelationRowB, r.RelationId, p.RelationRowA, p.RelationId");
         !rs.IsEOF(); rs.MoveNext())
        expected.push_back({rs[0].AsInt(), rs[1].AsInt(), rs[2].AsInt()});
    std::vector<std::array<int, 3>> read;
    RelationReads reads(c);
    reads.ForEachOwnChild(reads.OwnParentRows(), [&read](int parent, int child, int coParent) {
        read.push_back({parent, child, coParent});
    });
    EXPECT_EQ(read, expected);
    // 3 x 3 pairs for each of the two children, 2 x 2 for the adopted one, 1 for the text id.
    EXPECT_EQ(read.size(), 23u);
}

// The whole-table reads of the kinship index keep their orders: the persons and the units by id; the
// marriages by wife or husband and that spouse's order of them; the child rows, own and adoptive, by parent
// and its order of children or by child and its order of parents, ties by relation id; the numbered families'
// subjects as stored.
TEST_F(FamilyReadsTest, WholeTableReadsInTheOrdersTheIndexTakes) {
    const int husband = Unit("M"), farm = Unit("", "", "FARM"), wife = Unit("F"), other = Unit("M");
    const int first = Unit("F"), second = Unit("");
    Relation("MARR", other, wife, 1, 2);
    Relation("MARR", husband, wife, 2, 1);
    Relation("MARR", husband, first, 1, 1);
    Relation("CHIL", second, wife, 2, 2);
    Relation("CHIL", first, wife, 1, 2);
    Relation("CHIL", first, husband, 2, 2, "adopted");
    Relation("CHIL", second, farm, 1, 1);
    Relation("CHIL", second, husband, 1, 1);

    UnitReads units(c);
    std::vector<std::pair<int, wxString>> persons;
    RecordCursor<UnitSex> sexes = units.PersonSexes();
    while (const std::optional<UnitSex> p = sexes.Next())
        persons.emplace_back(p->UnitId, p->Sex);
    EXPECT_EQ(persons, (std::vector<std::pair<int, wxString>>{
                           {husband, "M"}, {wife, "F"}, {other, "M"}, {first, "F"}, {second, ""}}));
    std::vector<wxString> tags;
    RecordCursor<UnitSexAndTag> all = units.SexesAndTags();
    while (const std::optional<UnitSexAndTag> u = all.Next())
        tags.push_back(wxString::Format("%d %s %s", u->UnitId, u->Sex, u->Tag));
    EXPECT_EQ(tags.size(), 6u);
    EXPECT_EQ(tags[1], wxString::Format("%d  FARM", farm));

    RelationReads relations(c);
    const auto couples = [](RecordCursor<Spouses> cursor) {
        std::vector<std::pair<int, int>> read;
        while (const std::optional<Spouses> s = cursor.Next())
            read.emplace_back(s->HusbandId, s->WifeId);
        return read;
    };
    EXPECT_EQ(couples(relations.MarriagesByWife()),
              (std::vector<std::pair<int, int>>{{husband, wife}, {other, wife}, {husband, first}}));
    EXPECT_EQ(couples(relations.MarriagesByHusband()),
              (std::vector<std::pair<int, int>>{{husband, first}, {husband, wife}, {other, wife}}));
    const auto links = [](RecordCursor<ParentLink> cursor) {
        std::vector<std::pair<int, int>> read;  // child, parent
        while (const std::optional<ParentLink> l = cursor.Next())
            read.emplace_back(l->ChildId, l->ParentId);
        return read;
    };
    EXPECT_EQ(links(relations.ParentLinksByParent()),
              (std::vector<std::pair<int, int>>{
                  {second, husband}, {first, husband}, {second, farm}, {second, wife}, {first, wife}}));
    EXPECT_EQ(links(relations.ParentLinksByChild()),
              (std::vector<std::pair<int, int>>{
                  {first, wife}, {first, husband}, {second, farm}, {second, husband}, {second, wife}}));

    c.Execute("INSERT INTO WorkFamily (SubjectId, TableNumber) VALUES (?, 7), (?, 3)", {wife, husband});
    std::vector<std::pair<int, int>> tables;
    RecordCursor<WorkFamilyTable> subjects = FamilyTableReads(c).TableSubjects();
    while (const std::optional<WorkFamilyTable> t = subjects.Next())
        tables.emplace_back(t->SubjectId, t->TableNumber);
    EXPECT_EQ(tables, (std::vector<std::pair<int, int>>{{wife, 7}, {husband, 3}}));
}

}  // namespace
