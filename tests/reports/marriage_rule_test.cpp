// One family of awkward couples, and every reader of fathers, mothers and spouses must name the same
// persons: a husband and a son of unknown sex, a person whose tag is in small letters, a croft member, two
// own fathers, an adoptive father, two mothers married to each other, a wife stored on the husband's side of
// her marriage who adopts with her husband, two married men and a husband of sex "X". Each row asks one
// reader (an index, a report, a tree, the GEDCOM export and its reading back, findloops) and names what it
// must answer; a couple is one family with its marriage and children in every reader of families.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <libxml/parser.h>
#include <wx/filefn.h>

#include "core/RepoThread.h"
#include "core/TemplateDatabase.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "family/KinshipIndex.h"
#include "family/ParentGraph.h"
#include "family/PersonLoads.h"
#include "family/RelationReads.h"
#include "gedcom/GedcomExporter.h"
#include "gedcom/GedcomImporter.h"
#include "maintenance/RepairCommands.h"
#include "reports/XmlReports.h"
#include "tests/reports/ReportChecks.h"
#include "tests/reports/ReportFixture.h"
#include "tree/PelloraniaDoc.h"
#include "tree/TableFiller.h"
#include "tree/TreeGrowth.h"
#include "tree/TreeKinship.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"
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
    kGreta = 18,  // F, the husband's side of her marriage to Erik (1920, Vik)
    kErik = 19,   // M
    kLars = 20,   // sex "X": son of Greta and Erik, husband of Ebba
    kMats = 21,   // M, adopted by Greta and Erik
    kEbba = 22,   // F
    kNora = 23,   // F, daughter of Lars and Ebba
    kPia = 24,    // F, daughter of Nora
    kHans = 25,   // M, husband of Jon (1900, Malmö)
    kJon = 26,    // M
    kRut = 27,    // F, daughter of Hans and Jon
    // Couples married more than once, and a parent the sexes alone would lose.
    kYngve = 30,   // M, married Zara 1961 (Gävle) as her husband, 1971 (Sundsvall) with her row as husband
    kZara = 31,    // F
    kOrjan = 32,   // M, born 1975, son of Yngve and Zara
    kUlf = 33,     // M, married Vera 1960 (Umeå, divorced 1965) and 1970 (Luleå), orders 1 and 2
    kVera = 34,    // F
    kWilma = 35,   // F, born 1972, daughter of Ulf and Vera
    kAxel = 36,    // M, married Berit 1970 (Boden) and 1980 (Kiruna), both stored without orders
    kBerit = 37,   // F
    kCilla = 38,   // F, born 1982, daughter of Axel and Berit
    kJenny = 39,   // F, the husband's side of her marriage to Ivar
    kIvar = 40,    // of no recorded sex, the wife's side
    kJakob = 41,   // M, son of Jenny and Ivar
    kGustav = 42,  // M, married Hilda 1960 (Piteå), stored without orders
    kHilda = 43,   // F
    kIvan = 44,    // M, son of Gustav and Hilda
};

constexpr char kCouplesMarriedTwice[] =
    "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname, FirstDate) VALUES "
    "(30,'INDI','M','Yngve','Ny',NULL), (31,'INDI','F','Zara','Ny',NULL), "
    "(32,'INDI','M','Örjan','Ny','1975'), "
    "(33,'INDI','M','Ulf','Ulv',NULL), (34,'INDI','F','Vera','Ulv',NULL), "
    "(35,'INDI','F','Wilma','Ulv','19720304'), (36,'INDI','M','Axel','Alm',NULL), "
    "(37,'INDI','F','Berit','Alm',NULL), (38,'INDI','F','Cilla','Alm','1982'), "
    "(39,'INDI','F','Jenny','Jo',NULL), (40,'INDI',NULL,'Ivar','Jo',NULL), "
    "(41,'INDI','M','Jakob','Jo',NULL), "
    "(42,'INDI','M','Gustav','Gran',NULL), (43,'INDI','F','Hilda','Gran',NULL), "
    "(44,'INDI','M','Ivan','Gran',NULL);"
    "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate) VALUES (32, 1, 'BIRT', '1975'), "
    "(35, 1, 'BIRT', '19720304'), (38, 1, 'BIRT', '1982');"
    "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, BeginFromDate, BeginPlace, "
    "EndType, EndFromDate) VALUES ('MARR',30,31,1,1,'1961','Gävle',NULL,NULL), "
    "('MARR',31,30,2,2,'1971','Sundsvall',NULL,NULL), ('CHIL',32,30,1,1,NULL,NULL,NULL,NULL), "
    "('CHIL',32,31,2,1,NULL,NULL,NULL,NULL), ('MARR',33,34,1,1,'1960','Umeå','DIV','1965'), "
    "('MARR',33,34,2,2,'1970','Luleå',NULL,NULL), ('CHIL',35,33,1,1,NULL,NULL,NULL,NULL), "
    "('CHIL',35,34,2,1,NULL,NULL,NULL,NULL), ('MARR',36,37,0,0,'1970','Boden','DIV','1975'), "
    "('MARR',36,37,0,0,'1980','Kiruna',NULL,NULL), ('CHIL',38,36,1,1,NULL,NULL,NULL,NULL), "
    "('CHIL',38,37,2,1,NULL,NULL,NULL,NULL), ('MARR',39,40,1,1,'1950','Jokkmokk',NULL,NULL), "
    "('CHIL',41,39,1,1,NULL,NULL,NULL,NULL), ('CHIL',41,40,2,1,NULL,NULL,NULL,NULL), "
    "('MARR',42,43,0,0,'1960','Piteå',NULL,NULL), ('CHIL',44,42,1,1,NULL,NULL,NULL,NULL), "
    "('CHIL',44,43,2,1,NULL,NULL,NULL,NULL);";

constexpr char kFamilies[] =
    "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (1,'INDI','F','Eva','Berg'), "
    "(2,'INDI','U','Kim','Berg'), (3,'INDI','F','Lena','Ek'), (4,'INDI','U','Per','Berg'), "
    "(5,'INDI','F','Ulla','Lind'), (6,'INDI','M','Olof','Berg'), (7,'indi','M','Nils','Lind'), "
    "(8,'TORP',NULL,'Torpet',NULL), (9,'INDI','M','Bo','Ås'), (10,'INDI','M','Carl','Ås'), "
    "(11,'INDI','F','Agda','Ås'), (12,'INDI','F','Stina','Berg'), (14,'INDI','F','Maj','Holm'), "
    "(15,'INDI','F','Siv','Holm'), (16,'INDI','M','Tor','Holm'), (17,'INDI','M','Sven','Dal'), "
    "(18,'INDI','F','Greta','Vik'), (19,'INDI','M','Erik','Vik'), (20,'INDI','X','Lars','Vik'), "
    "(21,'INDI','M','Mats','Vik'), (22,'INDI','F','Ebba','Vik'), (23,'INDI','F','Nora','Vik'), "
    "(24,'INDI','F','Pia','Vik'), (25,'INDI','M','Hans','Ek'), (26,'INDI','M','Jon','Ek'), "
    "(27,'INDI','F','Rut','Ek');"
    "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, Description, BeginFromDate, "
    "BeginPlace) VALUES ('CHIL',1,2,1,1,NULL,NULL,NULL), ('CHIL',1,3,2,1,NULL,NULL,NULL), "
    "('CHIL',1,8,3,1,NULL,NULL,NULL), ('MARR',2,3,1,1,NULL,'18500601','Lund'), "
    "('MARR',2,12,2,1,NULL,'18600601','Berga'), ('CHIL',4,2,1,2,NULL,NULL,NULL), "
    "('CHIL',4,12,2,1,NULL,NULL,NULL), ('MARR',4,5,1,1,NULL,NULL,NULL), ('CHIL',6,4,1,1,NULL,NULL,NULL), "
    "('CHIL',6,5,2,1,NULL,NULL,NULL), ('CHIL',6,17,3,1,'adopted',NULL,NULL), "
    "('CHIL',5,7,1,1,NULL,NULL,NULL), ('CHIL',7,8,1,2,NULL,NULL,NULL), ('CHIL',11,9,1,1,NULL,NULL,NULL), "
    "('CHIL',11,10,2,1,NULL,NULL,NULL), ('MARR',14,15,1,1,NULL,NULL,NULL), "
    "('CHIL',16,14,1,1,NULL,NULL,NULL), ('CHIL',16,15,2,1,NULL,NULL,NULL), "
    "('MARR',18,19,1,1,NULL,'1920','Vik'), ('CHIL',20,18,1,1,NULL,NULL,NULL), "
    "('CHIL',20,19,2,1,NULL,NULL,NULL), ('CHIL',21,18,1,2,'adopted',NULL,NULL), "
    "('CHIL',21,19,2,2,'adopted',NULL,NULL), ('MARR',20,22,1,1,NULL,NULL,NULL), "
    "('CHIL',23,20,1,1,NULL,NULL,NULL), ('CHIL',23,22,2,1,NULL,NULL,NULL), "
    "('CHIL',24,23,1,1,NULL,NULL,NULL), "
    "('MARR',25,26,1,1,NULL,'1900','Malmö'), ('CHIL',27,25,1,1,NULL,NULL,NULL), "
    "('CHIL',27,26,2,1,NULL,NULL,NULL);";

// Adoptive parents beside parents by birth, each child a member of the farm Gården (its last parent row):
// Kalle (born 1965) is the son of Lars and Lisa, who married in 1950 and again in 1960, and Maja's adopted
// son; Dora the adopted daughter of Anna and Berit, who are married; Maja herself is a member too.
enum : int {
    kLarsBerg = 50,  // M
    kLisa = 51,      // F
    kKalle = 52,     // M, born 1965
    kMaja = 53,      // F, Kalle's adoptive mother, member of the farm
    kAnna = 54,      // F, married to Berit
    kBeritEk = 55,   // F
    kDora = 56,      // F, adopted by Anna and Berit
    kGarden = 57,    // a farm (FARM)
};

constexpr char kAdoptiveParents[] =
    "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname, FirstDate) VALUES "
    "(50,'INDI','M','Lars','Berg',NULL), (51,'INDI','F','Lisa','Berg',NULL), "
    "(52,'INDI','M','Kalle','Berg','1965'), (53,'INDI','F','Maja','Ros',NULL), "
    "(54,'INDI','F','Anna','Ek',NULL), (55,'INDI','F','Berit','Ek',NULL), (56,'INDI','F','Dora','Ek',NULL), "
    "(57,'FARM',NULL,'Gården',NULL,NULL);"
    "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate) VALUES (52, 1, 'BIRT', '1965');"
    "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, Description, BeginFromDate) "
    "VALUES ('MARR',50,51,1,1,NULL,'1950'), ('MARR',50,51,2,2,NULL,'1960'), "
    "('CHIL',52,50,1,1,NULL,NULL), ('CHIL',52,51,2,1,NULL,NULL), ('CHIL',52,53,3,1,'adopted',NULL), "
    "('CHIL',52,57,4,1,NULL,NULL), ('MARR',54,55,1,1,NULL,NULL), ('CHIL',56,54,1,1,'adopted',NULL), "
    "('CHIL',56,55,2,1,'adopted',NULL), ('CHIL',56,57,3,2,NULL,NULL), ('CHIL',11,57,3,3,NULL,NULL), "
    "('CHIL',16,57,3,4,NULL,NULL), ('CHIL',53,57,1,5,NULL,NULL);";

// The children every parent reader is asked about.
constexpr int kChildren[] = {kEva, kPer, kUlla, kOlof, kAgda, kTor};

std::string Join(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids)
        out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

// The words of an HTML page, its markup and punctuation between them taken for blanks, one blank between two.
std::string PlainText(const std::string& html) {
    std::string out;
    bool inTag = false, blank = false;
    for (const char c : html) {
        if (c == '<' || c == '>') {
            inTag = c == '<';
            blank = true;
            continue;
        }
        if (inTag)
            continue;
        if (c == ' ' || c == '\n' || c == ',' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The parents a list names, by id.
std::vector<int> ListedIds(db::Connection& c, int unitId) {
    std::vector<int> ids;
    for (const family::ListedParent& parent : family::ReadListedParents(c, unitId))
        ids.push_back(parent.unitId);
    return ids;
}

// The spouses a family table holds (its first spouse row is the subject's own).
std::string SpouseIds(const CZZTable& table) {
    std::vector<int> spouses;
    for (size_t i = 1; i < table.m_spouseRows.size(); ++i)
        spouses.push_back(table.m_spouseRows[i]->UnitId);
    return Join(spouses);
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
    // The relations the path selects in a report's XML, each as "text Iid", "a" after the id of an adoptive
    // one, parted by commas.
    std::string Relations(const std::function<void(XmlReports&)>& run, const char* file,
                          const std::string& path) {
        if (wxFileExists(home.File(file)))
            wxRemoveFile(home.File(file));
        XmlReports reports(&db, databasePath, environment);
        run(reports);
        xmlDoc* doc = xmlReadFile(home.File(file).utf8_str(), nullptr, XML_PARSE_NONET);
        if (!doc)
            return "(no document)";
        std::string out;
        const auto value = [doc](const std::string& xpath) {
            return testing_support::XPathValues(doc, xpath.c_str());
        };
        const int count = path.empty() ? 0 : std::stoi(value("count(" + path + ")"));
        for (int i = 1; i <= count; ++i) {
            const std::string one = "(" + path + ")[" + std::to_string(i) + "]";
            const std::string text = value(one + "/@text");
            out += (out.empty() ? "" : ", ") + (text.empty() ? "" : text + " ") +
                   value(one + "/person/@unitid") + (value(one + "/@adoptive") == "yes" ? "a" : "");
        }
        xmlFreeDoc(doc);
        return out;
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
    // The database written as a GEDCOM file (UTF-8), ut.ged; its text.
    std::string ExportText() {
        const wxString target = home.File("ut.ged");
        GedcomExporter exporter(db);
        exporter.m_nCharset = GedcomExporter::kUtf8;
        if (exporter.Run(target) != GedcomExporter::Result::Written)
            return "not written";
        return testing_support::ReadFileBytes(target);
    }
    // The HUSB and WIFE of the family whose CHIL is the child, by birth, as the GEDCOM export writes them.
    std::string ExportedParents() {
        std::map<int, std::string> byChild;
        std::string husband, wife, line;
        std::istringstream lines(ExportText());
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

    // "husband/wife:children" by given names of every family of the work tables on `c` in which one of the
    // persons named is a parent, by family id; "+" after the couple marks a family with its marriage, "a" an
    // adoptive child. Names, not ids: the import gives the units of a file read back ids of its own.
    static std::string FamiliesInTables(db::Connection& c, std::initializer_list<const char*> persons) {
        std::string list, out;
        for (const char* name : persons)
            list += std::string(list.empty() ? "'" : ",'") + name + "'";
        long long family = -1;
        for (db::Recordset rs = c.Query(wxString::FromUTF8(
                 "SELECT f.FamilyId, fu.Givenname, mu.Givenname, f.HusbandRow, cu.Givenname, r.Description "
                 "FROM WorkFamily f LEFT JOIN Units fu ON fu.UnitId = f.FatherId LEFT JOIN Units mu ON "
                 "mu.UnitId "
                 "= f.MotherId LEFT JOIN WorkFamilyRelation r ON r.FamilyId = f.FamilyId LEFT JOIN Units cu "
                 "ON "
                 "cu.UnitId = r.ChildId WHERE fu.Givenname IN (" +
                 list + ") OR mu.Givenname IN (" + list + ") ORDER BY f.FamilyId, r.FamilyRelationId"));
             !rs.IsEOF(); rs.MoveNext()) {
            const bool first = rs[0].AsInt() != family;
            if (first) {
                family = rs[0].AsInt();
                out += (out.empty() ? "" : " ") + rs[1].AsString().utf8_string() + "/" +
                       rs[2].AsString().utf8_string() + (rs[3].AsInt() > 0 ? "+" : "") + ":";
            }
            if (!rs[4].IsNull())
                out += (first ? "" : ",") + rs[4].AsString().utf8_string() + (rs[5].IsNull() ? "" : "a");
        }
        return out;
    }
    // Every FAM record of a GEDCOM text in which one of the persons is HUSB or WIFE, in the file's order:
    // "husband/wife:children", "+" and the marriage's place after the couple when the family has a MARR.
    static std::string ExportedFamilies(const std::string& text, std::initializer_list<int> persons) {
        struct Family {
            int husband = 0, wife = 0;
            bool married = false;
            std::string place;
            std::vector<int> children;
        };
        std::vector<Family> families;
        bool inFamily = false, inMarriage = false;
        std::string line;
        std::istringstream lines(text);
        const auto id = [](const std::string& l) { return std::stoi(l.substr(l.find("@I") + 2)); };
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("0 ", 0) == 0) {
                inFamily = line.size() > 4 && line.compare(line.size() - 4, 4, " FAM") == 0;
                if (inFamily)
                    families.emplace_back();
                continue;
            }
            if (!inFamily)
                continue;
            if (line.rfind("1 ", 0) == 0)
                inMarriage = line == "1 MARR";
            if (inMarriage)
                families.back().married = true;
            if (line.rfind("1 HUSB ", 0) == 0)
                families.back().husband = id(line);
            else if (line.rfind("1 WIFE ", 0) == 0)
                families.back().wife = id(line);
            else if (line.rfind("1 CHIL ", 0) == 0)
                families.back().children.push_back(id(line));
            else if (inMarriage && line.rfind("2 PLAC ", 0) == 0)
                families.back().place = line.substr(7);
        }
        std::string out;
        for (const Family& f : families)
            if (std::any_of(persons.begin(), persons.end(),
                            [&f](int p) { return p == f.husband || p == f.wife; }))
                out += (out.empty() ? "" : " ") + std::to_string(f.husband) + "/" + std::to_string(f.wife) +
                       (f.married ? "+" + f.place : "") + ":" + Join(f.children);
        return out;
    }
    // The lines of one record of a GEDCOM text that begin with the prefix, joined by "|".
    static std::string RecordLines(const std::string& text, const std::string& head,
                                   const std::string& prefix) {
        std::string out, line;
        bool inRecord = false;
        std::istringstream lines(text);
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("0 ", 0) == 0)
                inRecord = line == head;
            else if (inRecord && line.rfind(prefix, 0) == 0)
                out += (out.empty() ? "" : "|") + line;
        }
        return out;
    }
    // Every marriage row of the persons named as husband, "husband/wife date" in the order stored.
    static std::string MarriagesStored(db::Connection& c, std::initializer_list<const char*> husbands) {
        std::string list, out;
        for (const char* name : husbands)
            list += std::string(list.empty() ? "'" : ",'") + name + "'";
        for (db::Recordset rs = c.Query(wxString::FromUTF8(
                 "SELECT a.Givenname, b.Givenname, r.BeginFromDate FROM Relations r JOIN Units a ON a.UnitId "
                 "= "
                 "r.UnitIdA JOIN Units b ON b.UnitId = r.UnitIdB WHERE r.Tag = 'MARR' AND a.Givenname IN (" +
                 list + ") ORDER BY r.RelationId"));
             !rs.IsEOF(); rs.MoveNext())
            out += (out.empty() ? "" : " ") + rs[0].AsString().utf8_string() + "/" +
                   rs[1].AsString().utf8_string() + " " + rs[2].AsString().utf8_string();
        return out;
    }
    // The GEDCOM text read by the import into the fixture's database, emptied first, whose work tables are
    // then built.
    void ImportInstead(const std::string& text) {
        db.Execute("DELETE FROM Relations; DELETE FROM Notices; DELETE FROM Units");
        std::ofstream(home.File("in.ged").utf8_string(), std::ios::binary) << text;
        GedcomImporter importer(db, home.File("in.ged"), home.File("in.log"));
        ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
        FamilyTables(db).Build(true, 0, nullptr);
    }
    // ut.ged read by the import into a database of its own, whose work tables are then built: the families
    // of the persons there; withMarriages adds the marriage rows of those as husbands.
    std::string ReadBackFamilies(std::initializer_list<const char*> persons, bool withMarriages = false) {
        const wxString back = home.File("tillbaka.plb");
        if (wxFileExists(back))
            wxRemoveFile(back);
        if (!ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), back))
            return "no database";
        db::Connection read;
        read.Open(back);
        GedcomImporter importer(read, home.File("ut.ged"), home.File("tillbaka.log"));
        if (importer.Run() != GedcomImporter::Result::Imported)
            return "not read";
        FamilyTables(read).Build(true, 0, nullptr);
        return FamiliesInTables(read, persons) +
               (withMarriages ? " | " + MarriagesStored(read, persons) : "");
    }
    // The work tables without numbers, as the tables page leaves them before it numbers.
    void ClearTableNumbers() {
        db.Execute(
            "UPDATE WorkFamily SET TableNumber = NULL, Generation = NULL, SubjectId = NULL; "
            "UPDATE WorkFamilyRelation SET TableNumber = NULL");
    }
    // What the path selects in the ancestor report of the unit.
    std::string AncestorReport(int unitId, const char* path) {
        CDataPerson person = Person(unitId);
        return Report(
            [&](XmlReports& r) {
                std::mutex lock;
                RepoThread job;
                job.m_pLock = &lock;
                r.CreateAncestorReport(home.File("anor.html"), person, &job, 0);
            },
            "anor.xml", path);
    }
    // What the path selects in the register of the unit.
    std::string Register(int unitId, const char* path) {
        CDataPerson unit = Person(unitId);
        return Report(
            [&](XmlReports& r) {
                std::mutex lock;
                RepoThread job;
                job.m_pLock = &lock;
                r.CreateRegisterReport(home.File("matrikel.html"), unit, &job);
            },
            "matrikel.xml", path);
    }
    // What the path selects in the descendant report of table 1.
    std::string FirstDescendantTable(const char* path) {
        return Report(
            [&](XmlReports& r) {
                std::mutex lock;
                RepoThread job;
                job.m_pLock = &lock;
                r.CreateDescendantReport(home.File("tavlor.html"), 1, 1, &job);
            },
            "tavlor.xml", path);
    }
    // The spouses the list report (and the person page) names of the unit, with the spouses setting on.
    std::string SpousesInListReport(int unitId) {
        SetGroupOption("ancestor", "spouses", 1);
        return Report([&](XmlReports& r) { r.CreateListReport(home.File("persona.html"), unitId, nullptr); },
                      "persona.xml", "//relation[@type='SPOU']/person/@unitid");
    }
    // The descendant report's table of the person, numbered alone in tables numbered afresh: its marriages'
    // places, spouses and children.
    std::string DescendantTableOf(int person) {
        ClearTableNumbers();
        DescendantTables(db).Number(person, Person(person).Sex, 0, 1, 1, 0, nullptr);
        return FirstDescendantTable(
            "/raport/tables/table[@number='1']/section[@type='MAIN']/person/relation[@type='SPOU']//place/"
            "@name | "
            "/raport/tables/table[@number='1']/section[@type='MAIN']/person/relation[@type='SPOU']/person/"
            "@unitid | "
            "/raport/tables/table[@number='1']/section[@type='CHIL']/relation/person/@unitid");
    }
    // The tree's family tables as "subject:spouses/children", in the unit list's order.
    std::string TreeTables() {
        std::string out;
        for (CZZUnit* unit : tree.m_units)
            if (auto* table = dynamic_cast<CZZTable*>(unit)) {
                std::vector<int> children;
                for (const auto& row : table->m_childRows)
                    if (!row->m_bChildSpouse)
                        children.push_back(row->UnitId);
                out += (out.empty() ? "" : " ") + std::to_string(table->m_nSubjectId) + ":" +
                       SpouseIds(*table) + "/" + Join(children);
            }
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
        // Sven, Olof's adoptive father, is no father here: the register names him beside Per and Ulla,
        // marked.
        {"the register's index", [&] { return Parents([&](int id) { return registry.Find(id); }); }, parents},
        {"the parents a list names",
         [&] { return Join(ListedIds(db, kEva)) + " " + Join(ListedIds(db, kUlla)); }, "2,3 7"},
        // The work tables keep both of two own fathers, and the mothers married to each other as a couple.
        {"the family work tables", [&] { return ParentsInTables(); },
         "1:2/3 4:2/12 5:7/0 6:4/5 11:9,10/0 16:14/15"},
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
             return FirstDescendantTable(
                 "/raport/tables/table[@number='1']/section[@type='MAIN']/person/"
                 "relation[@type='SPOU']/person/@unitid | //section[@type='CHIL']//person/@unitid");
         },
         "I3 I12 I1 I4"},
        {"the ancestor report: Kim's marriage to Stina, Per's parents",
         [&] {
             return AncestorReport(kOlof,
                                   "//person[@unitid='I2']/relation[@type='SPOU']//event/@type | "
                                   "//person[@unitid='I2']/relation[@type='SPOU']//place/@name");
         },
         "MARR Berga"},
        {"the list report of Kim: spouses", [&] { return SpousesInListReport(kKim); }, "I3 I12"},
        {"the register of the croft: Eva's father and mother, Nils a member with a table",
         [&] {
             return Register(kCroft,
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
        // A couple is one family with its marriage, its children and the child both adopted, whichever of
        // them the marriage row names the husband and whatever their sexes.
        {"the family work tables: one family per couple",
         [&] {
             return FamiliesInTables(db, {"Greta", "Hans", "Maj", "Lars"});
         },
         "Maj/Siv+:Tor Greta/Erik+:Lars,Matsa Lars/Ebba+:Nora Hans/Jon+:Rut"},
        {"the descendant tables of both partners of every couple",
         [&] {
             std::string out;
             for (int person : {kGreta, kErik, kHans, kJon, kMaj, kSiv, kLars})
                 out += (out.empty() ? "" : " | ") + DescendantTableOf(person);
             return out;
         },
         "Vik I19 I20 I21 | Vik I18 I20 I21 | Malmö I26 I27 | Malmö I25 I27 | I15 I16 | I14 I16 | I22 I23"},
        {"the GEDCOM export: one FAM per couple with its marriage and children",
         [&] {
             return ExportedFamilies(ExportText(), {kGreta, kHans, kMaj, kLars});
         },
         "14/15+:16 18/19+Vik:20,21 20/22+:23 25/26+Malmö:27"},
        {"the GEDCOM export: Mats adopted by both",
         [&] { return RecordLines(ExportText(), "0 @I21@ INDI", "3 "); }, "3 ADOP BOTH"},
        {"the GEDCOM export read back by the import",
         [&] {
             ExportText();
             return ReadBackFamilies({"Greta", "Hans", "Maj", "Lars"});
         },
         "Maj/Siv+:Tor Greta/Erik+:Lars,Matsa Lars/Ebba+:Nora Hans/Jon+:Rut"},
        {"growing Lars's ancestors: his father's and mother's lines and their marriage",
         [&] {
             GrowAncestors(tree, Box(kLars), 1, canvas);
             return TreeLines();
         },
         "18}20 19=18 19>20"},
        {"the kinship lines of Greta, Erik and Lars: one marriage line",
         [&] {
             for (int id : {kGreta, kErik, kLars})
                 Box(id);
             CTreeKinship(tree, db).AddKinshipLines();
             return TreeLines();
         },
         "18}20 19=18 19>20"},
        // Lars's table names his wife, and the lines go as the parent rule makes each subject the next one's
        // father or mother.
        {"growing Greta's family tables: spouses, children and lines",
         [&] {
             ClearTableNumbers();
             DescendantTables(db).Number(kGreta, "F", 0, 1, 99, 0, nullptr);
             auto* table = new CZZTable(&tree, "F", 0, 0);
             CTableFiller(db).FillFromWorkFamily(*table, kGreta, "F", 1, 0, "U", false);
             tree.m_units.push_back(table);
             GrowTables(tree, table, 3, false, true, canvas);
             return TreeTables() + " " + TreeLines();
         },
         "18:19/20,21 20:22/23 23:/24 18}20 20>23"},
        {"findloops: Agda, Tor and Rut have too many parents, two fathers, two mothers, two fathers",
         [&] {
             RepairCommands repairs(db);
             wxString result;
             repairs.Run("findloops", result);
             return Join(repairs.m_foundIds);
         },
         "11,16,27"},
    };
    for (const auto& k : cases) {
        tree.ClearTree();
        EXPECT_EQ(k.ask(), k.answer) << k.reader;
    }
}

// A child with parents by birth and an adoptive one (Kalle), a child of two adoptive mothers (Dora), one of
// two fathers (Agda) and one of two mothers by birth (Tor), all members of a farm: every reader that lists
// parents names each parent by birth and each adoptive one, the adoptive ones marked; the ancestor report
// and the indexes, which have a father and a mother, take them by birth by the parent rule; a farm a child is
// a member of is no parent, nor the other parent of a child of a couple married twice.
TEST_F(MarriageRule, EveryReaderNamesTheParentsByBirthAndMarksTheAdoptiveOnes) {
    db.Execute(wxString::FromUTF8(kAdoptiveParents));
    FamilyTables(db).Build(true, 0, nullptr);
    SetGroupOption("ancestor", "parents", 1);
    SetGroupOption("ancestor", "children", 1);
    const int children[] = {kKalle, kDora, kAgda, kTor};
    // Each of several paths' relations in one report's XML, parted by " | ".
    const auto each = [&](const std::function<void(XmlReports&)>& run, const char* file,
                          const std::vector<std::string>& paths) {
        std::string out;
        for (size_t k = 0; k < paths.size(); ++k)
            out += (k == 0 ? "" : " | ") + Relations(run, file, paths[k]);
        return out;
    };
    // The relations of a type in each child's table of a list (numbered with the unit id).
    const auto listPaths = [&](const char* type) {
        std::vector<std::string> paths;
        for (int child : children)
            paths.push_back("//table[@number='" + std::to_string(child) + "']/section[@type='" + type +
                            "']/relation");
        return paths;
    };
    // The relations of a type in the members' tables of a register.
    const auto registerPaths = [&](std::initializer_list<int> members, const char* type) {
        std::vector<std::string> paths;
        for (int member : members)
            paths.push_back("//table[section[@type='INDI']/person/@unitid='I" + std::to_string(member) +
                            "']//relation[@type='" + type + "']");
        return paths;
    };
    const auto listReport = [&](XmlReports& r) { r.CreateListReport(home.File("persona.html"), 0, nullptr); };
    const auto registerOfFarm = [&](XmlReports& r) {
        std::mutex lock;
        RepoThread job;
        job.m_pLock = &lock;
        r.CreateRegisterReport(home.File("matrikel.html"), Person(kGarden), &job);
    };
    const std::string listed =
        "I50, I51, Adoptivmor I53a | Adoptivmor I54a, Adoptivmor I55a | I9, I10 | I14, I15";
    ParentGraph graph(db);
    KinshipIndex reports, registry;
    reports.Load(db, false);
    registry.LoadRegister(db);
    const struct {
        const char* reader;
        std::function<std::string()> ask;
        std::string answer;
    } cases[] = {
        {"the parents a list names, from their one home",
         [&] {
             std::string out;
             for (int child : children) {
                 std::string one;
                 for (const family::ListedParent& parent : family::ReadListedParents(db, child))
                     one += (one.empty() ? "" : ",") + std::to_string(parent.unitId) +
                            (parent.adoptive ? "a" : "");
                 out += (out.empty() ? "" : " ") + one;
             }
             return out;
         },
         "50,51,53a 54a,55a 9,10 14,15"},
        {"the list report", [&] { return each(listReport, "persona.xml", listPaths("PARE")); }, listed},
        {"the person page of each",
         [&] {
             std::string out;
             for (int child : children)
                 out += (out.empty() ? "" : " | ") +
                        Relations(
                            [&](XmlReports& r) {
                                r.CreatePersonPage(home.File("persona.html"), child, nullptr);
                            },
                            "persona.xml", "//section[@type='PARE']/relation");
             return out;
         },
         listed},
        {"the list report: Maja's and Lars's children",
         [&] {
             return each(listReport, "persona.xml",
                         {"//table[@number='53']/section[@type='CHIL']/relation",
                          "//table[@number='50']/section[@type='CHIL']/relation"});
         },
         "Adoptivbarn I52a | I52"},
        {"the register of the farm: each member's parents",
         [&] {
             return each(registerOfFarm, "matrikel.xml", registerPaths({kKalle, kDora, kAgda, kTor}, "PARE"));
         },
         "Far I50, Mor I51, Adoptivmor I53a | Adoptivmor I54a, Adoptivmor I55a | Far I9, Far I10 | Mor I14, "
         "Mor I15"},
        {"the register of the farm: Maja's children",
         [&] { return each(registerOfFarm, "matrikel.xml", registerPaths({kMaja}, "CHIL")); },
         "Adoptivbarn I52a"},
        {"the register's and the list report's documents by raport.xsd",
         [&] {
             each(registerOfFarm, "matrikel.xml", {""});
             each(listReport, "persona.xml", {""});
             return testing_support::SchemaProblems(home.File("matrikel.xml")) +
                    testing_support::SchemaProblems(home.File("persona.xml"));
         },
         ""},
        {"the register and the list through the default stylesheet: Kalle's parents and Maja's child",
         [&] {
             std::string out;
             for (const auto& [run, file] :
                  {std::pair(std::function<void(XmlReports&)>(registerOfFarm), "matrikel"),
                   std::pair(std::function<void(XmlReports&)>(listReport), "persona")}) {
                 each(run, (std::string(file) + ".xml").c_str(), {""});
                 const wxString html = home.File(wxString(file) + ".html");
                 testing_support::RunXsltproc(testing_support::BuildDataDir() + "/Utskrift_med_ram.SE.xsl",
                                              home.File(wxString(file) + ".xml"), html, "f",
                                              home.Path() + "/", "SE");
                 const std::string text = PlainText(testing_support::ReadFileBytes(html));
                 for (const char* part :
                      {"Föräldrar Far Lars Berg Mor Lisa Berg Adoptivmor Maja Ros",
                       "Föräldrar Lars Berg Lisa Berg Adoptivmor Maja Ros", "Barn Adoptivbarn Kalle Berg"})
                     out += text.find(part) == std::string::npos
                                ? ""
                                : std::string(out.empty() ? "" : ", ") + part;
             }
             return out;
         },
         "Föräldrar Far Lars Berg Mor Lisa Berg Adoptivmor Maja Ros, Barn Adoptivbarn Kalle Berg, Föräldrar "
         "Lars Berg "
         "Lisa Berg Adoptivmor Maja Ros, Barn Adoptivbarn Kalle Berg"},
        {"the indexes: the father and mother by birth",
         [&] {
             std::string out;
             for (int child : children)
                 for (const XmlAncPerson* entry : std::initializer_list<const XmlAncPerson*>{
                          graph.Find(child), reports.Find(child), registry.Find(child)})
                     out += (out.empty() ? "" : " ") + std::to_string(entry->m_nFatherId) + "/" +
                            std::to_string(entry->m_nMotherId);
             return out;
         },
         "50/51 50/51 50/51 0/0 0/0 0/0 10/0 10/0 10/0 0/15 0/15 0/15"},
        {"the ancestor reports: the tables of each child and of its parents by birth",
         [&] {
             std::string out;
             for (int child : children)
                 out += (out.empty() ? "" : " | ") +
                        AncestorReport(child, "//table/section[@type='MAIN']/person/@unitid");
             return out;
         },
         "I52 I50 I51 | I56 | I11 I10 | I16 I15"},
        {"the ancestor report of Kalle: in his parents' tables under their second marriage, the farm no "
         "parent",
         [&] {
             return AncestorReport(
                 kKalle, "//table[@number='2' or @number='3']/section[@type='CHIL']/relation/@number");
         },
         "2 2"},
        {"the descendant tables of each parent: the child, marked where adopted",
         [&] {
             std::string out;
             for (int parent : std::initializer_list<int>{kLarsBerg, kLisa, kMaja, kAnna, kBeritEk, kBo,
                                                          kCarl, kMaj, kSiv}) {
                 ClearTableNumbers();
                 DescendantTables(db).Number(parent, Person(parent).Sex, 0, 1, 1, 0, nullptr);
                 out += (out.empty() ? "" : " | ") +
                        Relations(
                            [&](XmlReports& r) {
                                std::mutex lock;
                                RepoThread job;
                                job.m_pLock = &lock;
                                r.CreateDescendantReport(home.File("tavlor.html"), 1, 1, &job);
                            },
                            "tavlor.xml", "/raport/tables/table[@number='1']/section[@type='CHIL']/relation");
             }
             return out;
         },
         "I52 | I52 | Adoptivbarn I52a | Adoptivbarn I56a | Adoptivbarn I56a | I11 | I11 | I16 | I16"},
    };
    for (const auto& k : cases) {
        tree.ClearTree();
        EXPECT_EQ(k.ask(), k.answer) << k.reader;
    }
}

// Kim and Stina were married with a child while their sexes were unknown; then Kim is given sex F and Stina
// sex M. The marriage row keeps Kim the husband: his two couples stay two families with their marriages.
TEST_F(MarriageRule, ACoupleStaysOneFamilyWhenTheSexesChangeAfterTheMarriage) {
    db.Execute("UPDATE Units SET Sex = 'F' WHERE UnitId = 2; UPDATE Units SET Sex = 'M' WHERE UnitId = 12");
    FamilyTables(db).Build(true, 0, nullptr);
    const struct {
        const char* reader;
        std::function<std::string()> ask;
        std::string answer;
    } cases[] = {
        {"the family work tables", [&] { return FamiliesInTables(db, {"Kim"}); },
         "Kim/Lena+:Eva Kim/Stina+:Per"},
        {"Kim's descendant table", [&] { return DescendantTableOf(kKim); }, "Lund I3 Berga I12 I1 I4"},
        {"Stina's descendant table", [&] { return DescendantTableOf(kStina); }, "Berga I2 I4"},
        {"the GEDCOM export", [&] { return ExportedFamilies(ExportText(), {kKim}); },
         "2/3+Lund:1 2/12+Berga:4"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.ask(), k.answer) << k.reader;
}

// A spouse is a person, as a parent is: a croft that a file names as the husband of a woman is nobody's
// spouse. And findloops puts each person of a loop into the set once, however many walks meet it.
TEST_F(MarriageRule, ACroftIsNoSpouseAndALoopsPersonIsFoundOnce) {
    // The croft is Ulla's second marriage, and Eva's (its member's) only one.
    db.Execute(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES "
        "('MARR', 8, 5, 1, 2), ('MARR', 8, 1, 2, 1)");
    FamilyTables(db).Build(true, 0, nullptr);
    const struct {
        const char* reader;
        std::function<std::string()> ask;
        std::string answer;
    } cases[] = {
        {"the list report (and person page) of Ulla", [&] { return SpousesInListReport(kUlla); }, "I4"},
        {"Ulla's marriages as a child in Nils's descendant table",
         [&] {
             ClearTableNumbers();
             DescendantTables(db).Number(kNils, "M", 0, 1, 1, 0, nullptr);
             return FirstDescendantTable(
                 "//section[@type='CHIL']/relation/person/relation[@type='SPOU']/person/@unitid");
         },
         "I4"},
        {"Ulla's family table from the relations",
         [&] {
             CZZTable table(&tree, "F", 0, 0);
             CTableFiller(db).FillFromRelations(table, kUlla, "F");
             return SpouseIds(table);
         },
         "4"},
        {"the spouses a tree grows of Ulla",
         [&] {
             std::vector<int> ids;
             for (const NamedRelative& spouse : RelationReads(db).SpousesNamed(kUlla))
                 ids.push_back(spouse.unitId);
             return Join(ids);
         },
         "4"},
        {"Ulla's own descendant table: her spouses and children", [&] { return DescendantTableOf(kUlla); },
         "I4 I6"},
        {"Ulla's family table from the work tables",
         [&] {
             ClearTableNumbers();
             DescendantTables(db).Number(kUlla, "F", 0, 1, 1, 0, nullptr);
             CZZTable table(&tree, "F", 0, 0);
             CTableFiller(db).FillFromWorkFamily(table, kUlla, "F", 1, 0, "U", false);
             return SpouseIds(table);
         },
         "4"},
        {"the register of the croft: its member Eva's spouses",
         [&] {
             return Register(
                 kCroft,
                 "//table[section[@type='INDI']/person[@unitid='I1']]/section[@type='SPOU']//person/"
                 "@unitid");
         },
         ""},
        // Bo and Carl are each other's father; Eva and Agda are Bo's children too. Every walk from a child
        // of Bo meets Carl.
        {"findloops",
         [&] {
             db.Execute(
                 "DELETE FROM Relations; INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, "
                 "RelationRowB) VALUES ('CHIL', 10, 9, 1, 1), ('CHIL', 9, 10, 1, 1), ('CHIL', 1, 9, 1, 2), "
                 "('CHIL', 11, 9, 1, 3)");
             RepairCommands repairs(db);
             wxString result;
             repairs.Run("findloops", result);
             return Join(repairs.m_foundIds);
         },
         "10,9"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.ask(), k.answer) << k.reader;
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

// Couples married more than once, with rows both ways round or stored without orders, a single marriage
// stored without orders, and a parent of no recorded sex beside a woman recorded as the husband: every
// marriage stands in every reader with its own date and place, each child once, under the marriage it was
// born in, and no parent is lost.
TEST_F(MarriageRule, EveryMarriageOfACoupleAndEveryParentStandInEveryReader) {
    db.Execute(wxString::FromUTF8(kCouplesMarriedTwice));
    FamilyTables(db).Build(true, 0, nullptr);
    const std::initializer_list<const char*> husbands = {"Yngve", "Ulf", "Axel", "Jenny", "Gustav"};
    const std::string tables =
        "Yngve/Zara+: Yngve/Zara+:Örjan Ulf/Vera+: Ulf/Vera+:Wilma Axel/Berit+: Axel/Berit+:Cilla "
        "Jenny/Ivar+:Jakob Gustav/Hilda+:Ivan";
    ParentGraph graph(db);
    KinshipIndex reports, fatherLines, registry;
    reports.Load(db, false);
    fatherLines.LoadFatherLines(db);
    registry.LoadRegister(db);
    const auto parentsOf = [](const XmlAncPerson* entry) {
        return entry ? std::to_string(entry->m_nFatherId) + "/" + std::to_string(entry->m_nMotherId) : "none";
    };
    const struct {
        const char* reader;
        std::function<std::string()> ask;
        std::string answer;
    } cases[] = {
        {"the family work tables: a family per marriage, each child once",
         [&] { return FamiliesInTables(db, husbands); }, tables},
        {"the descendant tables of both partners: an entry per marriage with its place",
         [&] {
             std::string out;
             for (int person : {kYngve, kZara, kUlf, kVera, kAxel, kBerit, kGustav})
                 out += (out.empty() ? "" : " | ") + DescendantTableOf(person);
             return out;
         },
         "Gävle I31 Sundsvall I31 I32 | Gävle I30 Sundsvall I30 I32 | Umeå I34 Luleå I34 I35 | "
         "Umeå I33 Luleå I33 I35 | Boden I37 Kiruna I37 I38 | Boden I36 Kiruna I36 I38 | Piteå I43 I44"},
        {"the GEDCOM export: a FAM per marriage, the child under the marriage it was born in",
         [&] {
             return ExportedFamilies(ExportText(), {kYngve, kUlf, kAxel, kJenny, kGustav});
         },
         "30/31+Gävle: 30/31+Sundsvall:32 33/34+Umeå: 33/34+Luleå:35 36/37+Boden: 36/37+Kiruna:38 "
         "39/40+Jokkmokk:41 42/43+Piteå:44"},
        {"the GEDCOM export read back by the import: every marriage with its date",
         [&] {
             ExportText();
             return ReadBackFamilies(husbands, true);
         },
         tables +
             " | Yngve/Zara 1961 Yngve/Zara 1971 Ulf/Vera 1960 Ulf/Vera 1970 Axel/Berit 1970 Axel/Berit 1980 "
             "Jenny/Ivar 1950 Gustav/Hilda 1960"},
        {"the ancestor report of Wilma: her father's marriages, each once",
         [&] {
             return AncestorReport(kWilma,
                                   "//person[@unitid='I33']/relation[@type='SPOU']//event/@type | "
                                   "//person[@unitid='I33']/relation[@type='SPOU']//place/@name");
         },
         "MARR Umeå DIV MARR Luleå"},
        // Jenny is a mother by her sex, so Ivar, of no recorded sex, is Jakob's father though the row names
        // him the wife.
        {"Jakob's father and mother in the parent graph, the reports', father lines' and register's indexes",
         [&] {
             return parentsOf(graph.Find(kJakob)) + " " + parentsOf(reports.Find(kJakob)) + " " +
                    parentsOf(fatherLines.Find(kJakob)) + " " + parentsOf(registry.Find(kJakob));
         },
         "40/39 40/39 40/39 40/39"},
        {"the ancestor report of Jakob: both parents",
         [&] { return AncestorReport(kJakob, "//table/section/person/@unitid"); }, "I41 I40 I39"},
        {"growing Jakob's ancestors: a father line, a mother line, their marriage",
         [&] {
             GrowAncestors(tree, Box(kJakob), 1, canvas);
             return TreeLines();
         },
         "39}41 40=39 40>41"},
        {"Jakob's family window: his table's parents and their marriage",
         [&] {
             auto* table = new CZZTable(&tree, "M", 0, 0);
             CTableFiller(db).FillFromRelations(*table, kJakob, "M");
             tree.m_units.push_back(table);
             GrowAncestors(tree, table, 2, canvas);
             return TreeLines();
         },
         "39}41 40=39 40>41"},
    };
    for (const auto& k : cases) {
        tree.ClearTree();
        EXPECT_EQ(k.ask(), k.answer) << k.reader;
    }
}

// Kim and Stina married while their sexes were unknown; Kim was then given sex F and Stina sex M, and Stina
// was dropped on Kim's marriages for a second marriage in 1880, which the editor stores with Stina as the
// husband. Per was born in 1881: a child of the second marriage.
TEST_F(MarriageRule, ACoupleMarriedAgainTheOtherWayRoundIsOneCouple) {
    db.Execute(
        "UPDATE Units SET Sex = 'F' WHERE UnitId = 2; UPDATE Units SET Sex = 'M' WHERE UnitId = 12; "
        "UPDATE Units SET FirstDate = '18810203' WHERE UnitId = 4; "
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB, BeginFromDate, "
        "BeginPlace) "
        "VALUES ('MARR', 12, 2, 2, 3, '18800601', 'Vik')");
    FamilyTables(db).Build(true, 0, nullptr);
    const struct {
        const char* reader;
        std::function<std::string()> ask;
        std::string answer;
    } cases[] = {
        {"the family work tables", [&] { return FamiliesInTables(db, {"Kim"}); },
         "Kim/Lena+:Eva Kim/Stina+: Kim/Stina+:Per"},
        {"Kim's descendant table", [&] { return DescendantTableOf(kKim); },
         "Lund I3 Berga I12 Vik I12 I1 I4"},
        {"Stina's descendant table", [&] { return DescendantTableOf(kStina); }, "Berga I2 Vik I2 I4"},
        {"the GEDCOM export", [&] { return ExportedFamilies(ExportText(), {kKim}); },
         "2/3+Lund:1 2/12+Berga: 2/12+Vik:4"},
        {"Kim's family window: the marriage each child stands under",
         [&] {
             CZZTable table(&tree, "F", 0, 0);
             CTableFiller(db).FillFromRelations(table, kKim, "F");
             std::string out;
             for (const auto& row : table.m_childRows)
                 out += (out.empty() ? "" : " ") + std::to_string(row->UnitId) + ":" +
                        std::to_string(row->m_nSpouseIndex);
             return out;
         },
         "1:0 4:2"},
        {"the tree's table of Kim from the work tables: the marriage each child stands under",
         [&] {
             ClearTableNumbers();
             DescendantTables(db).Number(kKim, "F", 0, 1, 1, 0, nullptr);
             CZZTable table(&tree, "F", 0, 0);
             CTableFiller(db).FillFromWorkFamily(table, kKim, "F", 1, 0, "U", false);
             std::string out = SpouseIds(table);
             for (const auto& row : table.m_childRows)
                 out += " " + std::to_string(row->UnitId) + ":" + std::to_string(row->m_nSpouseIndex);
             return out;
         },
         "3,12,12 1:0 4:2"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.ask(), k.answer) << k.reader;
}

// A parent whom the parent rule makes a father, but not the one that counts (one of two fathers), draws a
// father's line to the child when the tree grows his descendants, whatever his sex text says.
TEST_F(MarriageRule, AParentOfNoSexWhoIsNotTheFatherThatCountsStillDrawsAFathersLine) {
    // Kim (sex U, a husband) first, then Bo (M), then Lena (F): Bo is the father that counts.
    db.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname) VALUES (45, 'INDI', 'F', 'Quinn'); "
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES "
        "('CHIL', 45, 2, 1, 3), ('CHIL', 45, 9, 2, 2), ('CHIL', 45, 3, 3, 2)");
    GrowDescendants(tree, Box(kKim), 1, false, canvas);
    EXPECT_EQ(TreeLines(), "2>1 2>4 2>45");
}

// A file whose INDI records name no FAMS lines (the FAM records alone name the couples): each marriage gets
// its place in each spouse's order, in the order of the FAM records, and the descendant table names each
// with its date and place, as it does for the same file with FAMS lines.
TEST_F(MarriageRule, AFileWithoutFamsLinesKeepsEveryMarriageInItsPlace) {
    const auto file = [](bool fams, bool twice) {
        std::string text = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ulf /Ulv/\n1 SEX M\n";
        if (fams)
            text += twice ? "1 FAMS @F1@\n1 FAMS @F2@\n" : "1 FAMS @F1@\n";
        text += "0 @I2@ INDI\n1 NAME Vera /Ulv/\n1 SEX F\n";
        if (fams)
            text += twice ? "1 FAMS @F1@\n1 FAMS @F2@\n" : "1 FAMS @F1@\n";
        text +=
            "0 @I3@ INDI\n1 NAME Wilma /Ulv/\n1 SEX F\n1 BIRT\n2 DATE 4 MAR 1972\n0 @F1@ FAM\n1 HUSB @I1@\n"
            "1 WIFE @I2@\n1 MARR\n2 DATE 1960\n2 PLAC Umeå\n";
        if (twice)
            text +=
                "1 DIV\n2 DATE 1965\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1970\n2 PLAC "
                "Luleå\n";
        return text + "1 CHIL @I3@\n0 TRLR\n";
    };
    const auto orders = [this] {
        std::string out;
        for (db::Recordset rs =
                 db.Query("SELECT RelationRowA, RelationRowB FROM Relations WHERE Tag = 'MARR' "
                          "ORDER BY RelationId");
             !rs.IsEOF(); rs.MoveNext())
            out += (out.empty() ? "" : " ") + std::to_string(rs[0].AsInt()) + "," +
                   std::to_string(rs[1].AsInt());
        return out;
    };
    const struct {
        bool fams, twice;
        std::string answer;
    } cases[] = {
        {false, false, "1,1: Umeå I2 I3"},
        {true, false, "1,1: Umeå I2 I3"},
        {false, true, "1,1 2,2: Umeå I2 Luleå I2 I3"},
        {true, true, "1,1 2,2: Umeå I2 Luleå I2 I3"},
    };
    for (const auto& k : cases) {
        ImportInstead(file(k.fams, k.twice));
        EXPECT_EQ(orders() + ": " + DescendantTableOf(1), k.answer)
            << "FAMS " << k.fams << ", twice " << k.twice;
    }
}

// Arvid and Bella married more than once, Dan their son: the file puts him in the couple's last FAM, and each
// reader puts him under the marriage that began last on or before his birth, the first when he has no birth
// date or was born before every marriage, whichever of the two a FAM names the husband.
TEST_F(MarriageRule, AChildOfACoupleMarriedMoreThanOnceStandsUnderTheMarriageOfHisBirth) {
    struct Marriage {
        bool wifeAsHusband;
        const char* date;
        const char* divorced;
    };
    const auto file = [](const std::vector<Marriage>& marriages, const char* born) {
        std::string text =
            "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Arvid /Berg/\n1 SEX M\n0 @I2@ INDI\n1 NAME Bella "
            "/Berg/\n1 SEX F\n0 @I3@ INDI\n1 NAME Dan /Berg/\n1 SEX M\n";
        if (born)
            text += std::string("1 BIRT\n2 DATE ") + born + "\n";
        text += "1 FAMC @F" + std::to_string(marriages.size()) + "@\n";
        for (size_t k = 0; k < marriages.size(); ++k) {
            const Marriage& m = marriages[k];
            text += "0 @F" + std::to_string(k + 1) + "@ FAM\n" +
                    (m.wifeAsHusband ? "1 HUSB @I2@\n1 WIFE @I1@\n" : "1 HUSB @I1@\n1 WIFE @I2@\n") +
                    "1 MARR\n2 DATE " + m.date + "\n";
            if (m.divorced)
                text += std::string("1 DIV\n2 DATE ") + m.divorced + "\n";
            if (k + 1 == marriages.size())
                text += "1 CHIL @I3@\n";
        }
        return text + "0 TRLR\n";
    };
    // The ancestor report's spouse entries of the father's and the mother's table with their marriage
    // dates, and the entry each table puts the child under.
    const auto report = [this] {
        std::string out;
        for (const char* table : {"2", "3"}) {
            const std::string at = std::string("//table[@number='") + table + "']";
            out += (out.empty() ? "" : " | ") +
                   AncestorReport(
                       3, (at + "/section[@type='MAIN']/person/relation[@type='SPOU']/@number | " + at +
                           "/section[@type='MAIN']/person/relation[@type='SPOU']//event[@type="
                           "'MARR']/date/@value | " +
                           at + "/section[@type='CHIL']/relation/@number")
                              .c_str());
        }
        return out;
    };
    // The marriage line a tree draws between the parents: its date, "ended" for the dotted line.
    const auto marriageLine = [this] {
        for (CZZRelation* line : tree.m_relations)
            if (line->m_nType == CZZRelation::MARRIAGE)
                return line->m_strDate.utf8_string() + (line->m_bEnded ? " ended" : "");
        return std::string("none");
    };
    const auto readers = [&] {
        tree.ClearTree();
        GrowAncestors(tree, Box(3), 1, canvas);
        const std::string grown = marriageLine();
        tree.ClearTree();
        auto* table = new CZZTable(&tree, "M", 0, 0);
        CTableFiller(db).FillFromRelations(*table, 3, "M");
        tree.m_units.push_back(table);
        GrowAncestors(tree, table, 2, canvas);
        const std::string window = marriageLine();
        tree.ClearTree();
        CZZTable parents(&tree, "M", 0, 0);
        CTableFiller(db).FillFromRelations(parents, 1, "M");
        std::string spouseRow = "none";
        for (const auto& row : parents.m_childRows)
            spouseRow = std::to_string(row->m_nSpouseIndex);
        return report() + " / " + grown + " / " + window + " / " + spouseRow;
    };
    const std::vector<Marriage> twice = {{false, "1960", "1965"}, {false, "1970", nullptr}};
    const std::vector<Marriage> thrice = {
        {false, "1960", "1965"}, {true, "1970", "1975"}, {false, "1980", nullptr}};
    const struct {
        const char* shape;
        std::vector<Marriage> marriages;
        const char* born;
        int marriage;      // the couple's marriage the child belongs to, from 1
        const char* line;  // the marriage line the trees draw
    } cases[] = {
        {"born after the second marriage", twice, "1972", 2, "1970"},
        {"born between the marriages", twice, "1967", 1, "1960 ended"},
        {"born in the year of the second marriage", twice, "1970", 2, "1970"},
        {"without a birth date", twice, nullptr, 1, "1960 ended"},
        {"born before every marriage", twice, "1950", 1, "1960 ended"},
        {"the woman as HUSB of the second FAM",
         {{false, "1960", "1965"}, {true, "1970", nullptr}},
         "1972",
         2,
         "1970"},
        {"the woman as HUSB of the first FAM",
         {{true, "1960", "1965"}, {false, "1970", nullptr}},
         "1972",
         2,
         "1970"},
        {"three marriages, born in the second", thrice, "12 MAR 1977", 2, "1970 ended"},
        {"three marriages, born in the third", thrice, "1985", 3, "1980"},
    };
    for (const auto& k : cases) {
        ImportInstead(file(k.marriages, k.born));
        // Each table numbers every marriage of the couple with its date, then the child's.
        std::string table;
        for (size_t n = 0; n < k.marriages.size(); ++n)
            table += std::to_string(n + 1) + " " + k.marriages[n].date + " ";
        table += std::to_string(k.marriage);
        EXPECT_EQ(readers(), table + " | " + table + " / " + k.line + " / " + k.line + " / " +
                                 std::to_string(k.marriage - 1))
            << k.shape;
    }
}

}  // namespace
