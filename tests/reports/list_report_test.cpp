// The list report and the person page: one table per unit with the relatives the setting group asks for,
// its documents valid by raport.xsd, and the default stylesheet's page clean HTML that equals what the
// stylesheet makes of the saved XML.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <wx/filefn.h>

#include "core/RepoThread.h"
#include "platform/Process.h"
#include "reports/ReportNodes.h"
#include "reports/XmlReports.h"
#include "platform/StringTable.h"
#include "resources/StringTable.h"
#include "tests/reports/ReportChecks.h"
#include "tests/reports/ReportFixture.h"

namespace {

using testing_support::HtmlProblems;
using testing_support::NoLauncher;
using testing_support::ReadFileBytes;
using testing_support::SchemaProblems;

// A small database shared by the list report tests: Karl is the son of Per, the husband of Anna
// and the father of Eva, so he has one relative of each kind the settings can switch on. A test
// sets its options, runs the report into the fixture's home directory and then searches the
// written XML or HTML as plain text.
class ListReportTest : public testing_support::ReportFixture {
protected:
    ListReportTest() {
        InstallLauncher(std::make_unique<NoLauncher>());
        karl = AddPerson("M", "Karl Johan*", "Berg", "1850", "1921");
        anna = AddPerson("F", "Anna", "Ek");
        eva = AddPerson("F", "Eva");
        per = AddPerson("M", "Per");
        testing_support::InsertRelation(db, "MARR", karl, anna, 1, 1);
        // There is no WHERE clause, so this must run while the marriage is the only relation;
        // after the CHIL inserts below it would date and place those too.
        db.Execute("UPDATE Relations SET BeginFromDate = '1875', BeginPlace = 'Lund'");
        // In a CHIL relation the child comes first and the parent second.
        testing_support::InsertRelation(db, "CHIL", eva, karl, 1, 1);
        testing_support::InsertRelation(db, "CHIL", eva, anna, 1, 1);
        testing_support::InsertRelation(db, "CHIL", karl, per, 1, 1);
        AddNotice(karl, 1, "BIRT",
                  {{"FromDate", "18500312"}, {"Place", "Lund"}, {"SourceText", "Födelsebok"}});
        // The ampersand has to come out escaped in the page, as "Smed &amp; hovslagare".
        AddNotice(karl, 2, "OCCU",
                  {{"Description", "Smed & hovslagare"},
                   {"FromDate", "1880"},
                   {"NoteText", "I {P<3B-1>} smedja."}});
        // Unlike the ampersand above, the markup of an HTML notice is expected to reach the page
        // as markup, "<b>Fet</b> text", not escaped.
        AddNotice(karl, 3, "HTML", {{"NoteText", "<b>Fet</b> text"}});
        // The same B-1 stands in the braces of Karl's OCCU note.
        db.Execute("UPDATE Units SET UserREFN = 'B-1' WHERE UnitId = ?", {per});
        SetGroupOption("include", "sources", 1);
    }
    ~ListReportTest() override { InstallLauncher(nullptr); }

    void Relatives(int on) {
        for (const char* key : {"parents", "spouses", "children"})
            SetGroupOption("ancestor", key, on);
    }
    // The report is given an .html path, but with no stylesheet set its XML is saved under the
    // same base name, and that is what is returned. Each call writes the same persona.xml, so a
    // schema check after it concerns the latest run.
    std::string PersonPageXml(int unitId) {
        XmlReports reports(&db, databasePath, environment);
        reports.CreateListReport(home.File("persona.html"), unitId, nullptr);
        return ReadFileBytes(home.File("persona.xml"));
    }

    // The units are added in this order to get the ids 1 to 4, which the expected texts spell out
    // as I1 to I4.
    int karl, anna, eva, per;
};

TEST_F(ListReportTest, SettingsChooseTheRelatives) {
    Relatives(0);
    const std::string alone = PersonPageXml(karl);
    EXPECT_NE(alone.find("<table number=\"1\"><section type=\"MAIN\"><person sex=\"M\" unitid=\"I1\">"),
              std::string::npos)
        << alone;
    EXPECT_EQ(alone.find("PARE"), std::string::npos);
    EXPECT_EQ(alone.find("SPOU"), std::string::npos);
    EXPECT_EQ(alone.find("CHIL"), std::string::npos);
    EXPECT_EQ(SchemaProblems(home.File("persona.xml")), "");

    Relatives(1);
    const std::string all = PersonPageXml(karl);
    const size_t pare = all.find(
        "<section type=\"PARE\"><relation type=\"PARE\"><person sex=\"M\" unitid=\"I4\" "
        "table=\"4\"><name><givenname>Per</givenname>");
    const size_t main = all.find("<section type=\"MAIN\">");
    const size_t spouse = all.find(
        "<relation type=\"SPOU\"><event type=\"MARR\"><date value=\"1875\">1875</date> "
        "<place name=\"Lund\">Lund</place></event><person sex=\"F\" unitid=\"I2\" table=\"2\">");
    const size_t child = all.find(
        "<section type=\"CHIL\"><relation type=\"CHIL\"><person sex=\"F\" unitid=\"I3\" "
        "table=\"3\">");
    // A text that isn't found gives npos, the largest size_t, so a missing section makes the next
    // comparison in the chain fail. Only the last one, the child, needs a check of its own.
    EXPECT_LT(pare, main);
    EXPECT_LT(main, spouse);
    EXPECT_LT(all.find("</notices>"), spouse);  // inside the main person, after the notices
    EXPECT_LT(spouse, child);
    EXPECT_NE(child, std::string::npos) << all;
    EXPECT_NE(all.find("<sources><source id=\"1\">Födelsebok</source></sources>"), std::string::npos);
    EXPECT_EQ(SchemaProblems(home.File("persona.xml")), "");

    // A unit that went meanwhile: an empty report all the same.
    const std::string gone = PersonPageXml(99);
    EXPECT_NE(gone.find("<tables/>"), std::string::npos) << gone;
    EXPECT_EQ(SchemaProblems(home.File("persona.xml")), "");
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(ListReportTest, ParentsArePersonsOwnAndAdoptiveButNoGroupOfWhichTheUnitIsAMember) {
    Relatives(1);
    db::ColumnValues croft;
    croft.Set("Tag", wxString("TORP"));
    croft.Set("Givenname", wxString("Torpet"));
    const int torpet = static_cast<int>(db.InsertRow("Units", croft));
    // The croft takes the second place among Karl's parents, between Per and Eva, so leaving it
    // out must not lose the parent after it.
    testing_support::InsertRelation(db, "CHIL", karl, torpet, 2, 1);
    // Eva is already Karl's child, so I3 also appears in his CHIL section. That is why the checks
    // below look only at the text cut out between PARE and MAIN.
    testing_support::InsertRelation(db, "CHIL", karl, eva, 3, 1, "Eva");
    const std::string page = PersonPageXml(karl);
    const size_t pare = page.find("<section type=\"PARE\">");
    const size_t main = page.find("<section type=\"MAIN\">");
    // This has to stop the test, since substr would throw if the PARE section were missing and its
    // position npos.
    ASSERT_LT(pare, main) << page;
    // Per, then his adoptive mother Eva; the croft is no parent.
    const std::string parents = page.substr(pare, main - pare);
    // Comparing positions proves order: the first unitid of the section is Per's, and below, the
    // first I3 after it is also the last unitid.
    EXPECT_EQ(parents.find("unitid=\"I4\""), parents.find("unitid="));
    EXPECT_NE(parents.find("unitid=\"I3\""), std::string::npos);
    EXPECT_EQ(parents.find("unitid=\"I3\"", parents.find("unitid=\"I4\"")), parents.rfind("unitid="));
    EXPECT_EQ(page.find("Torpet"), std::string::npos) << page;
    EXPECT_EQ(SchemaProblems(home.File("persona.xml")), "");
}

TEST_F(ListReportTest, TheDefaultStylesheetMakesCleanHtmlAndTheSameFromTheSavedXml) {
    Relatives(1);
    SetGroupOption("names", "underline", 1);
    // This run must come before the stylesheet is set: it leaves the persona.xml that xsltproc
    // transforms at the end.
    PersonPageXml(karl);
    const wxString stylesheet = testing_support::BuildDataDir() + "/Utskrift_med_ram.SE.xsl";
    settings.SetString("reportformat", "transformation", stylesheet);
    XmlReports reports(&db, databasePath, environment);
    reports.CreateListReport(home.File("persona.html"), karl, nullptr);
    const std::string html = ReadFileBytes(home.File("persona.html"));
    EXPECT_EQ(HtmlProblems(home.File("persona.html")), "");
    // The asterisk in "Karl Johan*" marks the name to underline, hence "<u>Johan</u>" with the
    // underline option on.
    for (const char* part : {"Content-Security-Policy", "<u>Johan</u>", "Smed &amp; hovslagare",
                             "<b>Fet</b> text", "href=\"#k1\"", "Föräldrar", "Per"})
        EXPECT_NE(html.find(part), std::string::npos) << part << "\n" << html;

    // What xsltproc makes of the XML a run without stylesheet saved, with the parameters the program passes.
    const wxString xsltproc = pf::FindOnPath("xsltproc");
    ASSERT_FALSE(xsltproc.empty());
    // The parameters and the stylesheet must match those of the program's own run, because the two
    // pages are compared byte for byte.
    const pf::ProcessResult run =
        pf::RunProcess({xsltproc, "--nonet", "--stringparam", "dir", "persona_files", "--stringparam", "base",
                        home.Path() + "/", "--stringparam", "lang", "SE", "-o", home.File("igen.html"),
                        stylesheet, home.File("persona.xml")},
                       30000);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(home.File("igen.html")), html);
}

TEST_F(ListReportTest, AViewWithAStatusBlock) {
    // Ids this large still fit a 32-bit int, but a hundred times such an id does not.
    db.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname) VALUES (1999999999, 'INDI', 'M', 'Näst'), "
        "(2000000000, 'INDI', 'F', 'Sist')");
    db.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (5, ?), (5, 1999999999), (5, 2000000000)",
               {eva});
    std::mutex lock;
    RepoThread job;
    job.m_pLock = &lock;
    XmlReports reports(&db, databasePath, environment);
    // The 5 is a view id here, not a unit id; the view holds Eva and the two large ids.
    EXPECT_TRUE(reports.CreateListReport(home.File("Lista.html"), 5, &job));
    EXPECT_EQ(job.m_nStatus, 2000000000);
    EXPECT_EQ(job.m_nPercent, 100);
    EXPECT_FALSE(job.m_bCancelEnabled);
    EXPECT_EQ(job.m_strText, pf::LoadResourceString(IDS_FORMATTING_REPORT));
    // The XML's name is in lower case although the page was asked for as Lista.html, which matters
    // on a case-sensitive file system.
    const std::string xml = ReadFileBytes(home.File("lista.xml"));
    EXPECT_NE(xml.find("<table number=\"3\">"), std::string::npos);
    EXPECT_NE(xml.find("<table number=\"2000000000\">"), std::string::npos);
    EXPECT_EQ(xml.find("<table number=\"1\">"), std::string::npos);

    // An empty person set writes nothing.
    RepoThread empty;
    empty.m_pLock = &lock;
    // The file of the first run has to go, or its presence would hide whether the empty view wrote
    // one.
    wxRemoveFile(home.File("lista.xml"));
    EXPECT_FALSE(reports.CreateListReport(home.File("Lista.html"), 6, &empty));
    EXPECT_EQ(empty.m_nStatus, 0);
    EXPECT_FALSE(wxFileExists(home.File("lista.xml")));
}

// Short texts move into their nodes once a table is written: the document reads, writes, edits and frees
// as before, on both sides of the two-pointer bound.
TEST(ReportNodesTest, ShortTextsKeptInTheirNodes) {
    xmlDoc* doc = report_nodes::NewDocument();
    xmlNode* root = xmlNewNode(nullptr, report_nodes::X("x"));
    xmlDocSetRootElement(doc, root);
    // The bound counts bytes with the terminator: on a 64-bit build two pointers are 16 bytes, so
    // 15 letters just fit and 16 do not. The Swedish name has 9 characters but takes 11 bytes in
    // UTF-8.
    const std::string texts[] = {
        "", "M", "Åsa Öberg", std::string(15, 'a'), std::string(16, 'b'), "Anteckning om personen"};
    for (const std::string& text : texts) {
        xmlNode* child = xmlNewTextChild(root, nullptr, report_nodes::X("t"), report_nodes::X(text.c_str()));
        xmlNewProp(child, report_nodes::X("v"), report_nodes::X(text.c_str()));
    }
    const std::string before = testing_support::Serialized(root);
    report_nodes::CompactShortTexts(root);
    EXPECT_EQ(testing_support::Serialized(root), before);

    xmlNode* fifteen = root->children->next->next->next;
    xmlNode* sixteen = fifteen->next;
    // A text node has no attributes, so libxml2 lets a short text lie in the node from its
    // properties field onwards, and content then points into the node itself.
    auto inNode = [](xmlNode* text) {
        return text->content == reinterpret_cast<xmlChar*>(&text->properties);
    };
    EXPECT_TRUE(inNode(fifteen->children));
    EXPECT_TRUE(inNode(fifteen->properties->children));
    EXPECT_FALSE(inNode(sixteen->children));
    // The sixteenth letter no longer fits with its terminator, so the text must move out of the
    // node to memory of its own.
    xmlNodeAddContent(fifteen->children, report_nodes::X("+"));
    xmlSetProp(fifteen, report_nodes::X("v"), report_nodes::X("ny"));
    EXPECT_EQ(testing_support::Serialized(fifteen), "<t v=\"ny\">" + std::string(15, 'a') + "+</t>");
    // Freeing must tell texts inside their nodes from allocated ones, as an address within a node
    // can't be freed by itself.
    xmlFreeDoc(doc);
}

}  // namespace
