// One family of awkward couples, and every reader of fathers, mothers and spouses must name the same
// persons: a husband and a son of unknown sex, a person whose tag is in small letters, a croft member, two
// own fathers, an adoptive father and two mothers married to each other. Each row asks one reader (an index,
// a report, a tree, the GEDCOM export, findloops) and names what it must answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <libxml/parser.h>
#include <wx/filefn.h>

#include "core/RepoThread.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "family/KinshipIndex.h"
#include "family/ParentGraph.h"
#include "family/PersonLoads.h"
#include "family/RelationReads.h"
#include "gedcom/GedcomExporter.h"
#include "maintenance/RepairCommands.h"
#include "reports/XmlReports.h"
#include "tests/reports/ReportChecks.h"
#include "tests/reports/ReportFixture.h"
#include "tree/PelloraniaDoc.h"
#include "tree/TreeGrowth.h"
#include "tree/TreeKinship.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "database/ListDoc.h"
#include "platform/canvas/RecordingCanvas.h"

namespace {

enum : int {
    kEva = 1,     // F, daughter of Kim and Lena, member of the croft
    kKim = 2,     // sex U: husband of Lena and of Stina
    kLena = 3,    // F
    kPer = 4,     // sex U: son of Kim and Stina, husband of Ulla
    kUlla = 5,    // F, daughter of Nils
    kOlof = 6,    // M, son of Per and Ulla, adopted by Sven
    kNils = 7,    // M, tag "indi", member of the croft
    kCroft = 8,   // a croft (TORP)
    kBo = 9,      // M
    kCarl = 10,   // M
    kAgda = 11,   // F, own daughter of Bo and of Carl
    kStina = 12,  // F
    kMaj = 14,    // F, the husband's side of her marriage to Siv
    kSiv = 15,    // F
    kTor = 16,    // M, son of Maj and Siv
    kSven = 17,   // M, Olof's adoptive father
};

constexpr char kFamilies[] =
    "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (1,'INDI','F','Eva','Berg'), "
    "(2,'INDI','U','Kim','Berg'), (3,'INDI','F','Lena','Ek'), (4,'INDI','U','Per','Berg'), "
    "(5,'INDI','F','Ulla','Lind'), (6,'INDI','M','Olof','Berg'), (7,'indi','M','Nils','Lind'), "
    "(8,'TORP',NULL,'Torpet',NULL), (9,'INDI','M','Bo','Ås'), (10,'INDI','M','Carl','Ås'), "
    "(11,'INDI','F','Agda','Ås'), (12,'INDI','F','Stina','Berg'), (14,'INDI','F','Maj','Holm'), "
    "(15,'INDI','F','Siv','Holm'), (16,'INDI','M','Tor','Holm'), (17,'INDI','M','Sven','Dal');"
    "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, Description, BeginFromDate, "
    "BeginPlace) VALUES ('CHIL',1,2,1,1,NULL,NULL,NULL), ('CHIL',1,3,2,1,NULL,NULL,NULL), "
    "('CHIL',1,8,3,1,NULL,NULL,NULL), ('MARR',2,3,1,1,NULL,'18500601','Lund'), "
    "('MARR',2,12,2,1,NULL,'18600601','Berga'), ('CHIL',4,2,1,2,NULL,NULL,NULL), "
    "('CHIL',4,12,2,1,NULL,NULL,NULL), ('MARR',4,5,1,1,NULL,NULL,NULL), ('CHIL',6,4,1,1,NULL,NULL,NULL), "
    "('CHIL',6,5,2,1,NULL,NULL,NULL), ('CHIL',6,17,3,1,'adopted',NULL,NULL), "
    "('CHIL',5,7,1,1,NULL,NULL,NULL), ('CHIL',7,8,1,2,NULL,NULL,NULL), ('CHIL',11,9,1,1,NULL,NULL,NULL), "
    "('CHIL',11,10,2,1,NULL,NULL,NULL), ('MARR',14,15,1,1,NULL,NULL,NULL), "
    "('CHIL',16,14,1,1,NULL,NULL,NULL), ('CHIL',16,15,2,1,NULL,NULL,NULL);";

// The children every parent reader is asked about.
constexpr int kChildren[] = {kEva, kPer, kUlla, kOlof, kAgda, kTor};

std::string Join(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids)
        out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

class MarriageRule : public testing_support::ReportFixture {
protected:
    MarriageRule() {
        InstallLauncher(std::make_unique<testing_support::NoLauncher>());
        settings.SetString("reportformat", "transformation", "");
        db.Execute(wxString::FromUTF8(kFamilies));
        FamilyTables(db).Build(true, 0, nullptr);
        treeDatabase.m_pConnection = std::make_unique<db::Connection>();
        treeDatabase.m_pConnection->Open(databasePath);
        tree.m_pDatabaseDoc = &treeDatabase;
    }
    ~MarriageRule() override {
        tree.Modify(false);
        InstallLauncher(nullptr);
    }

    // "child:father/mother" of every child asked about, from a reader's entries.
    std::string Parents(const std::function<const XmlAncPerson*(int)>& find) {
        std::string out;
        for (int child : kChildren) {
            const XmlAncPerson* entry = find(child);
            out += (out.empty() ? "" : " ") + std::to_string(child) + ":" +
                   (entry ? std::to_string(entry->m_nFatherId) + "/" + std::to_string(entry->m_nMotherId)
                          : "none");
        }
        return out;
    }
    // The same from the family work tables, where a child of two fathers (or mothers) stands with each.
    std::string ParentsInTables() {
        std::string out;
        for (int child : kChildren) {
            std::vector<int> fathers, mothers;
            for (db::Recordset rs = db.Query(
                     "SELECT DISTINCT f.FatherId, f.MotherId FROM WorkFamily f JOIN WorkFamilyRelation r ON "
                     "r.FamilyId = f.FamilyId WHERE r.ChildId = ? AND r.Description IS NULL ORDER BY 1, 2",
                     {child});
                 !rs.IsEOF(); rs.MoveNext()) {
                if (!rs[0].IsNull() &&
                    std::find(fathers.begin(), fathers.end(), rs[0].AsInt()) == fathers.end())
                    fathers.push_back(rs[0].AsInt());
                if (!rs[1].IsNull() &&
                    std::find(mothers.begin(), mothers.end(), rs[1].AsInt()) == mothers.end())
                    mothers.push_back(rs[1].AsInt());
            }
            out += (out.empty() ? "" : " ") + std::to_string(child) + ":" +
                   (fathers.empty() ? "0" : Join(fathers)) + "/" + (mothers.empty() ? "0" : Join(mothers));
        }
        return out;
    }
    // A report's XML without a stylesheet, and what the path selects in it.
    std::string Report(const std::function<void(XmlReports&)>& run, const char* file, const char* path) {
        if (wxFileExists(home.File(file)))
            wxRemoveFile(home.File(file));
        XmlReports reports(&db, databasePath, environment);
        run(reports);
        xmlDoc* doc = xmlReadFile(home.File(file).utf8_str(), nullptr, XML_PARSE_NONET);
        const std::string values = testing_support::XPathValues(doc, path);
        xmlFreeDoc(doc);
        return values;
    }
    CDataPerson Person(int unitId) {
        CDataPerson person;
        LoadPerson(&db, unitId, person, true);
        person.UnitId = unitId;
        return person;
    }
    CZZPerson* Box(int unitId) {
        for (CZZUnit* unit : tree.m_units)
            if (auto* box = dynamic_cast<CZZPerson*>(unit); box && box->UnitId == unitId)
                return box;
        CZZPerson* box = tree.AddPersonBox(Person(unitId), 1000 * unitId, 0);
        return box;
    }
    // The tree's lines as "A>B" for a father line, "A}B" for a mother line and "A=B" for a marriage, sorted.
    std::string TreeLines() {
        std::vector<std::string> lines;
        for (CZZRelation* line : tree.m_relations) {
            const auto id = [](CZZUnit* unit) { return unit ? std::to_string(unit->GetId(1)) : "?"; };
            const char* kind = line->m_nType == CZZRelation::FATHER   ? ">"
                               : line->m_nType == CZZRelation::MOTHER ? "}"
                                                                      : "=";
            lines.push_back(id(line->m_pUnitA) + kind + id(line->m_pUnitB));
        }
        std::sort(lines.begin(), lines.end());
        std::string out;
        for (const std::string& line : lines)
            out += (out.empty() ? "" : " ") + line;
        return out;
    }
    // The HUSB and WIFE of the family whose CHIL is the child, by birth, as the GEDCOM export writes them.
    std::string ExportedParents() {
        const wxString target = home.File("ut.ged");
        GedcomExporter exporter(db);
        exporter.m_nCharset = GedcomExporter::kUtf8;
        if (exporter.Run(target) != GedcomExporter::Result::Written)
            return "not written";
        std::map<int, std::string> byChild;
        std::string husband, wife, line;
        std::istringstream lines(testing_support::ReadFileBytes(target));
        const auto id = [](const std::string& text) { return text.substr(text.find("@I") + 2); };
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("0 ", 0) == 0)
                husband = wife = "0";
            else if (line.rfind("1 HUSB ", 0) == 0)
                husband = id(line).substr(0, id(line).size() - 1);
            else if (line.rfind("1 WIFE ", 0) == 0)
                wife = id(line).substr(0, id(line).size() - 1);
            else if (line.rfind("1 CHIL ", 0) == 0)
                byChild[std::stoi(id(line))] +=
                    (byChild[std::stoi(id(line))].empty() ? "" : ",") + husband + "/" + wife;
        }
        std::string out;
        for (int child : kChildren)
            out += (out.empty() ? "" : " ") + std::to_string(child) + ":" + byChild[child];
        return out;
    }

    CListDoc treeDatabase;
    CPelloraniaDoc tree;
    pf::RecordingCanvas canvas;
};

TEST_F(MarriageRule, EveryReaderNamesTheSameFathersMothersAndSpouses) {
    // Every reader of own parents: Kim is the father of Eva and Per, Nils (tag "indi") of Ulla, the later of
    // Agda's fathers counts, and of Tor's mothers.
    const std::string parents = "1:2/3 4:2/12 5:7/0 6:4/5 11:10/0 16:0/15";
    ParentGraph graph(db);
    KinshipIndex reports, fatherLines, registry;
    reports.Load(db, false);
    fatherLines.LoadFatherLines(db);
    registry.LoadRegister(db);
    const auto spousesOf = [&](int id) {
        std::vector<int> ids;
        for (const RelationRecord& marriage : RelationReads(db).Marriages(id))
            ids.push_back(marriage.OtherThan(id));
        return Join(ids);
    };
    const auto spouseNames = [&](int id) {
        std::vector<int> ids;
        for (const NamedRelative& spouse : RelationReads(db).SpousesNamed(id))
            ids.push_back(spouse.unitId);
        return Join(ids);
    };
    const struct {
        const char* reader;
        std::function<std::string()> ask;
        std::string answer;
    } cases[] = {
        {"the parent graph of trees, kinship and editors",
         [&] { return Parents([&](int id) { return graph.Find(id); }); }, parents},
        {"the reports' index", [&] { return Parents([&](int id) { return reports.Find(id); }); }, parents},
        {"the father lines' index", [&] { return Parents([&](int id) { return fatherLines.Find(id); }); },
         parents},
        // The register takes adoptive parents as own ones, the later counting: Sven for Olof.
        {"the register's index", [&] { return Parents([&](int id) { return registry.Find(id); }); },
         "1:2/3 4:2/12 5:7/0 6:17/5 11:10/0 16:0/15"},
        {"the parents a list names",
         [&] {
             return Join(family::ReadListedParents(db, kEva)) + " " +
                    Join(family::ReadListedParents(db, kUlla));
         },
         "2,3 7"},
        // The work tables keep both of two own fathers, and the mothers married to each other as a couple.
        {"the family work tables", [&] { return ParentsInTables(); },
         "1:2/3 4:2/12 5:7/0 6:4/5 11:9,10/0 16:0/14,15"},
        {"spouses in the reports' index",
         [&] {
             return Join(reports.Find(kKim)->m_spouses) + " " + Join(reports.Find(kPer)->m_spouses) + " " +
                    Join(reports.Find(kSiv)->m_spouses);
         },
         "3,12 5 14"},
        {"a person's marriages (list report, person page, editor, tables)",
         [&] {
             return spousesOf(kKim) + " " + spousesOf(kPer) + " " + spousesOf(kSiv) + " " + spousesOf(kMaj);
         },
         "3,12 5 14 15"},
        {"spouses a tree grows", [&] { return spouseNames(kKim) + " " + spouseNames(kLena); }, "3,12 2"},
        {"descendant numbering from Kim, three generations",
         [&] {
             const int last = DescendantTables(db).Number(kKim, "U", 0, 1, 3, 0, nullptr);
             std::vector<int> subjects;
             for (db::Recordset rs = db.Query("SELECT DISTINCT TableNumber, SubjectId FROM WorkFamily WHERE "
                                              "TableNumber IS NOT NULL ORDER BY 1");
                  !rs.IsEOF(); rs.MoveNext())
                 subjects.push_back(rs[1].AsInt());
             return std::to_string(last) + ": " + Join(subjects);
         },
         "2: 2,4"},
        {"the descendant report's table of Kim: spouses and children",
         [&] {
             return Report(
                 [&](XmlReports& r) {
                     std::mutex lock;
                     RepoThread job;
                     job.m_pLock = &lock;
                     r.CreateDescendantReport(home.File("tavlor.html"), 1, 1, &job);
                 },
                 "tavlor.xml",
                 "/raport/tables/table[@number='1']/section[@type='MAIN']/person/"
                 "relation[@type='SPOU']/person/@unitid | //section[@type='CHIL']//person/@unitid");
         },
         "I3 I12 I1 I4"},
        {"the ancestor report: Kim's marriage to Stina, Per's parents",
         [&] {
             CDataPerson olof = Person(kOlof);
             return Report(
                 [&](XmlReports& r) {
                     std::mutex lock;
                     RepoThread job;
                     job.m_pLock = &lock;
                     r.CreateAncestorReport(home.File("anor.html"), olof, &job, 0);
                 },
                 "anor.xml",
                 "//person[@unitid='I2']/relation[@type='SPOU']//event/@type | "
                 "//person[@unitid='I2']/relation[@type='SPOU']//place/@name");
         },
         "MARR Berga"},
        {"the list report of Kim: spouses",
         [&] {
             SetGroupOption("ancestor", "spouses", 1);
             return Report(
                 [&](XmlReports& r) { r.CreateListReport(home.File("persona.html"), kKim, nullptr); },
                 "persona.xml", "//relation[@type='SPOU']/person/@unitid");
         },
         "I3 I12"},
        {"the register of the croft: Eva's father and mother, Nils a member with a table",
         [&] {
             CDataPerson croft = Person(kCroft);
             return Report(
                 [&](XmlReports& r) {
                     std::mutex lock;
                     RepoThread job;
                     job.m_pLock = &lock;
                     r.CreateRegisterReport(home.File("matrikel.html"), croft, &job);
                 },
                 "matrikel.xml",
                 "//section[@type='INDI']/person/@unitid | "
                 "//person[@unitid='I1']/relation[@type='PARE']/person/"
                 "@unitid");
         },
         "I1 I2 I3 I7"},
        {"growing Kim's descendants with spouses",
         [&] {
             GrowDescendants(tree, Box(kKim), 2, true, canvas);
             return TreeLines();
         },
         "2=12 2=3 2>1 2>4 4=5 4>6"},
        {"showing the kinship of Eva and Per",
         [&] {
             CTreeKinship(tree, db).ShowKinship(Box(kEva), Person(kPer), canvas);
             return TreeLines();
         },
         "2>1 2>4"},
        // Olof's adoption stands in a family of its own.
        {"the GEDCOM export's families", [&] { return ExportedParents(); },
         "1:2/3 4:2/12 5:7/0 6:4/5,17/0 11:9/10 16:14/15"},
        {"findloops: Agda and Tor have too many parents, two fathers and two mothers",
         [&] {
             RepairCommands repairs(db);
             wxString result;
             repairs.Run("findloops", result);
             return Join(repairs.m_foundIds);
         },
         "11,16"},
    };
    for (const auto& k : cases) {
        tree.ClearTree();
        EXPECT_EQ(k.ask(), k.answer) << k.reader;
    }
}

// A parent dropped on a child in the person editor is an own parent only while the child has no father or no
// mother that it would make a second of, by the parent rule; else the editor asks for an adoptive one.
TEST_F(MarriageRule, AThirdOwnParentIsAskedForWhateverTheOrder) {
    const struct {
        std::vector<const char*> before;  // the child's own parents' sexes, in its order
        const char* dropped;
        bool asked;
    } cases[] = {
        {{"M", "U"}, "F", true},  // the one of no sex already took the mother's side
        {{"M", "F"}, "U", true},
        {{"U", "F"}, "M", true},
        {{"U"}, "M", false},  // the one of no sex moves to
                              // the mother's side
        {{"U"}, "U", false},
        {{"M"}, "M", true},
        {{"F"}, "M", false},
        {{}, "F", false},
    };
    for (const auto& k : cases) {
        const int child = AddPerson("F", "Barn");
        int row = 0;
        for (const char* sex : k.before)
            testing_support::InsertRelation(db, "CHIL", child, AddPerson(sex, "Förälder"), ++row, 1, nullptr);
        const int dropped = AddPerson(k.dropped, "Ny");
        EXPECT_EQ(family::OwnParentSideTaken(db, child, dropped, k.dropped), k.asked)
            << k.before.size() << " " << k.dropped;
    }
}

}  // namespace
