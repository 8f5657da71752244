// The output step of reports: file names made ASCII, the XML or the stylesheet's result written whole and
// opened as its kind asks, pictures copied from the picture folder only, and every failure said.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/Log.h"
#include "core/OutsidePrograms.h"
#include "core/RepoThread.h"
#include "reports/RepoUtil.h"
#include "reports/XmlReports.h"
#include "tests/common/ParishStandIn.h"
#include "tests/reports/ReportFixture.h"

namespace {

// Presses Avbryt every 20 ms, as a person would, until the job takes a press or the run is over.
class AvbrytPresser {
public:
    explicit AvbrytPresser(RepoThread& job)
        : m_thread([this, &job] {
              while (!m_over && !m_accepted) {
                  m_accepted = job.RequestCancel();
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~AvbrytPresser() { Stop(); }
    // Ends the pressing; true when the job took a press.
    bool Stop() {
        m_over = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_accepted;
    }

private:
    std::atomic<bool> m_over{false}, m_accepted{false};
    std::thread m_thread;
};

using testing_support::ReadFileBytes;

void WriteFile(const wxString& path, const std::string& bytes) {
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
}

// Records what would be opened in the desktop's applications.
class RecordingLauncher : public ProgramLauncher {
public:
    explicit RecordingLauncher(std::vector<wxString>& opened) : m_opened(opened) {}
    pf::ProcessResult OpenWithDefaultApp(const wxString& path) override {
        m_opened.push_back(path);
        pf::ProcessResult result;
        result.started = true;
        return result;
    }

private:
    std::vector<wxString>& m_opened;
};

std::string Stylesheet(const std::string& templates, const std::string& method = "html") {
    return "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"
           " xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'>"
           "<xsl:output method='" +
           method +
           "' encoding='UTF-8'/><xsl:param name='dir'/><xsl:param name='base'/><xsl:param name='lang'/>" +
           templates + "</xsl:stylesheet>";
}

class ReportOutputTest : public testing_support::ReportFixture {
protected:
    ReportOutputTest() {
        InstallLauncher(std::make_unique<RecordingLauncher>(opened));
        folder = home.File("Rapporter");
        wxMkdir(folder);
        job.m_pLock = &lock;
    }
    ~ReportOutputTest() override { InstallLauncher(nullptr); }

    // A report of one unit with a picture notice for each stored name, through the output step.
    void Output(const wxString& path, const std::vector<const char*>& pictures, RepoThread* withJob,
                const std::function<void(XmlReports&)>& configure = {}) {
        SetGroupOption("include", "pictures", 1);
        const int unit = AddPerson("F", "Anna");
        int row = 0;
        for (const char* stored : pictures)
            AddNotice(unit, ++row, "PHOT", {{"MediaFilename", stored}});
        XmlReports reports(&db, databasePath, environment);
        if (configure)
            configure(reports);
        RepoUtil writer(db, environment);
        xmlDoc* doc = xmlNewDoc(BAD_CAST "1.0");
        reports.AddIndexStylesheet(doc);
        xmlNode* root = xmlNewNode(nullptr, BAD_CAST "raport");
        xmlDocSetRootElement(doc, root);
        xmlNewProp(root, BAD_CAST "type", BAD_CAST "L");
        xmlNode* person = xmlNewChild(xmlNewChild(root, nullptr, BAD_CAST "tables", nullptr), nullptr,
                                      BAD_CAST "person", nullptr);
        writer.WriteNotices(person, unit, true, "INDI");
        reports.WriteOutput(doc, path, withJob, &writer);
        messages = reports.GetMessages();
    }

    void UseStylesheet(const wxString& path) { settings.SetString("reportformat", "transformation", path); }

    std::vector<wxString> opened;
    wxString folder;
    std::mutex lock;
    RepoThread job;
    wxArrayString messages;
};

TEST(MakeAsciiFileName, LowerCaseAndLettersForTheRest) {
    const struct {
        const char* name;
        const char* ascii;
    } cases[] = {
        {"Släkt Öberg.html", "slakt oberg.html"},
        {"ÅÄÖåäö", "aaoaao"},
        {"éèêëüïîôûçñßœæøðþ{|}~€ÿáíóúA", "ABCDEFGHIJKLMNOPQRSTUVWXYZAa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlReports::MakeAsciiFileName(wxString::FromUTF8(c.name)), c.ascii) << c.name;
}

TEST_F(ReportOutputTest, WithoutAStylesheetTheXmlAndBothPictureForms) {
    const wxString pictures = home.File("Släkt_files");
    WriteFile(pictures + "/anna.jpg", "JPEGBYTES");
    WriteFile(home.File("hemligt.jpg"), "HEMLIGT");
    ASSERT_EQ(symlink(home.File("hemligt.jpg").utf8_str(), (pictures + "/länk.jpg").utf8_str()), 0);
    SetGroupOption("output", "type", 1);
    script->ExpectMessage(ui::Answer::Ok, "Bildfil");
    Output(folder + "/Släkt Öberg.html",
           {"anna.jpg", "../hemligt.jpg", "/etc/passwd", "länk.jpg", "saknas.jpg"}, &job);

    const std::string xml = ReadFileBytes(folder + "/slakt oberg.xml");
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<?xml-stylesheet type=\"text/xsl\" href=\"vemo_files/tableidx.xsl\"?>\n<raport",
                        0),
              0u)
        << xml;
    EXPECT_NE(xml.find("xsi:noNamespaceSchemaLocation=\"raport.xsd\""), std::string::npos);
    const wxString support = folder + "/slakt oberg_files";
    const int unit = 1;
    const wxString copy = support + wxString::Format("/P%dR3.jpg", unit);
    EXPECT_EQ(ReadFileBytes(copy), "JPEGBYTES");
    EXPECT_EQ(ReadFileBytes(copy + ".xml").rfind("<image width=\"0.00\" height=\"0.00\">\r\n", 0), 0u);
    wxArrayString files;
    wxDir::GetAllFiles(support, &files);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_FALSE(wxFileExists(folder + "/Släkt Öberg.html"));
    EXPECT_TRUE(opened.empty());
    // Each refused or missing picture is a message, left for the run to say when the worker is done.
    ASSERT_EQ(messages.size(), 4u) << wxJoin(messages, '\n');
    EXPECT_TRUE(messages[0].StartsWith("Fel i filhanteringen")) << messages[0];
}

// A report written into a folder leaves a person's own hidden files there, also those named as the program
// named its temporary files before they carried its mark, and takes what a killed run of the program left.
TEST_F(ReportOutputTest, AReportLeavesThePersonsOwnHiddenFiles) {
    const timeval hoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
    const struct {
        const char* name;
        bool stays;
    } files[] = {
        {".thesis.draft1.tmp", true},
        {".notes.backup.tmp", true},
        {".rapport.html.Ab12Cd.tmp", true},
        {".rapport.html.pellorania-Ab12Cd.tmp", false},
    };
    for (const auto& f : files) {
        const wxString path = folder + "/" + wxString::FromUTF8(f.name);
        WriteFile(path, "egen");
        ASSERT_EQ(utimes(path.utf8_str(), hoursAgo), 0);
    }
    Output(folder + "/rapport.html", {}, nullptr);
    EXPECT_TRUE(wxFileExists(folder + "/rapport.xml"));
    for (const auto& f : files)
        EXPECT_EQ(wxFileExists(folder + "/" + wxString::FromUTF8(f.name)), f.stays) << f.name;
}

TEST_F(ReportOutputTest, ThePersonPageOpensItsXmlAndKeepsItsMessages) {
    Output(folder + "/persona.html", {"saknas.jpg"}, nullptr);
    ASSERT_TRUE(wxFileExists(folder + "/persona.xml"));
    EXPECT_EQ(opened, std::vector<wxString>{folder + "/persona.xml"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].StartsWith("Bildfilen")) << messages[0];
}

// A picture name that is a folder or a pipe is said as what it is, not as a missing picture, and the pipe
// holds nothing up: it is never opened to be read.
TEST_F(ReportOutputTest, APictureThatIsAFolderOrAPipeIsSaidAsWhatItIs) {
    const wxString pictures = home.File("Släkt_files");
    WriteFile(pictures + "/anna.jpg", testing_support::JpegBytes(4, 3));
    ASSERT_TRUE(wxMkdir(pictures + "/mapp.jpg"));
    ASSERT_EQ(::mkfifo((pictures + "/rör.jpg").utf8_str(), 0644), 0);
    for (RepoThread* withJob : {static_cast<RepoThread*>(nullptr), &job}) {
        SCOPED_TRACE(withJob ? "with the run's worker" : "the person page");
        Output(folder + "/bilder.html", {"anna.jpg", "mapp.jpg", "rör.jpg", "saknas.jpg"}, withJob);
        ASSERT_EQ(messages.size(), 3u) << wxJoin(messages, '\n');
        EXPECT_EQ(messages[0],
                  wxString::FromUTF8("Bildfilen ") + pictures +
                      wxString::FromUTF8("/mapp.jpg kan inte läsas: namnet är en mapp. Bilden saknas "
                                         "i rapporten."));
        EXPECT_EQ(messages[1],
                  wxString::FromUTF8("Bildfilen ") + pictures +
                      wxString::FromUTF8("/rör.jpg kan inte läsas: namnet är ingen vanlig fil. Bilden "
                                         "saknas i rapporten."));
        EXPECT_EQ(messages[2], wxString::FromUTF8("Bildfilen ") + pictures +
                                   wxString::FromUTF8("/saknas.jpg finns inte: bilden saknas i rapporten."));
        const std::string xml = ReadFileBytes(folder + "/bilder.xml");
        EXPECT_EQ(xml.find("mapp"), std::string::npos) << xml;
        EXPECT_NE(xml.find("<media"), std::string::npos) << xml;
    }
}

TEST_F(ReportOutputTest, StylesheetsRunFencedAndTheirResultsOpenByKind) {
    const wxString styles = home.File("Mallar");
    const std::string echo = Stylesheet(
        "<xsl:template match='/'><p><xsl:value-of select=\"concat($dir, '|', $base, '|', $lang)\"/></p>"
        "</xsl:template>");
    const struct {
        const char* what;
        const char* output;  // the report's file name
        std::string stylesheet;
        std::string second;   // the "b" stylesheet, when there is one
        const char* result;   // the file written, "" for none
        const char* opens;    // what is opened: "file", "folder" or ""
        const char* message;  // a part of the message shown, "" for none
    } cases[] = {
        {"an echo", "Anna's rapport.html", echo, "", "anna's rapport.html", "file", ""},
        {"text is not opened", "lista.TXT", echo, "", "lista.txt", "", ""},
        {"another kind opens its folder", "sida.htm", echo, "", "sida.htm", "folder", ""},
        {"a broken stylesheet", "trasig.html", "<xsl:stylesheet", "", "", "", "XSL filen är felaktig"},
        {"stopped by the stylesheet", "stopp.html",
         Stylesheet(
             "<xsl:template match='/'><xsl:message terminate='yes'>Stopp</xsl:message></xsl:template>"),
         "", "", "", "XSLT-bearbetningen med"},
        {"a write outside the support folder", "ut.html",
         Stylesheet("<xsl:template match='/'><exsl:document href='{$dir}/först.xml'><x/></exsl:document>"
                    "<exsl:document href='{$dir}/../x.xml'><x/></exsl:document></xsl:template>"),
         "", "", "", "XSLT-bearbetningen med"},
        {"a pair", "par.html",
         Stylesheet("<xsl:template match='/'><exsl:document href='{$dir}/tmp.xml' method='xml'>"
                    "<w:pPr xmlns:w='urn:w'/></exsl:document><p>ett</p></xsl:template>"),
         Stylesheet("<xsl:template match='/'><p>två</p></xsl:template>"), "par.html", "file", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString stylesheet = styles + wxString::Format("/s%d.xsl", ++n);
        WriteFile(stylesheet, c.stylesheet);
        if (!c.second.empty())
            WriteFile(stylesheet + "b", c.second);
        UseStylesheet(stylesheet);
        opened.clear();
        const size_t shown = script->Messages().size();
        Output(folder + "/" + wxString::FromUTF8(c.output), {}, &job);
        const wxString result = folder + "/" + wxString::FromUTF8(c.result);
        EXPECT_EQ(wxFileExists(result), *c.result != 0);
        const std::string opens = c.opens;
        if (opens.empty())
            EXPECT_TRUE(opened.empty());
        else
            EXPECT_EQ(opened, std::vector<wxString>{opens == "file" ? result : folder});
        testing_support::ExpectLastMessage(script.Script(), shown, c.message);
    }
    const wxString base = XmlReports::MakeAsciiFileName("anna's rapport");
    EXPECT_EQ(ReadFileBytes(folder + "/anna's rapport.html"),
              ("<p>" + base + "_files|" + folder + "/|SE</p>\n").utf8_string());
    EXPECT_EQ(ReadFileBytes(folder + "/par.html"), "<p>två</p>\n");
    EXPECT_NE(ReadFileBytes(folder + "/par_files/tmp2.xml").find("<w:p><w:pPr"), std::string::npos);
    EXPECT_FALSE(wxFileExists(folder + "/x.xml"));
    // The refused run's first file went with it, and so did the support folder it had made.
    EXPECT_FALSE(wxDirExists(folder + "/ut_files"));
}

// A stylesheet of 2^40 calls, never deeper than 40: Avbryt is on while it runs and stops it, and one that
// nobody stops ends at the time limit with a message. Nothing is written or opened either way.
TEST_F(ReportOutputTest, AStylesheetThatNeverEndsStopsOnAvbrytOrAtItsTimeLimit) {
    const wxString stylesheet = home.File("Mallar/evig.xsl");
    WriteFile(stylesheet,
              Stylesheet("<xsl:template match='/'><xsl:call-template name='t'><xsl:with-param name='n' "
                         "select='40'/></xsl:call-template></xsl:template><xsl:template name='t'>"
                         "<xsl:param name='n'/><xsl:if test='$n &gt; 0'><xsl:call-template name='t'>"
                         "<xsl:with-param name='n' select='$n - 1'/></xsl:call-template><xsl:call-template "
                         "name='t'><xsl:with-param name='n' select='$n - 1'/></xsl:call-template></xsl:if>"
                         "</xsl:template>"));
    UseStylesheet(stylesheet);
    // Off to begin with: the stylesheet's run turns it on itself.
    job.SetCancelEnabled(false);
    AvbrytPresser person(job);
    const auto start = std::chrono::steady_clock::now();
    Output(folder + "/evig.html", {}, &job);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(person.Stop());
    EXPECT_FALSE(job.m_bCancelEnabled);
    EXPECT_FALSE(wxFileExists(folder + "/evig.html"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(script->Messages().empty());
    EXPECT_TRUE(messages.empty()) << wxJoin(messages, '\n');
    std::cout << "stopped after " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
              << " ms\n";

    std::mutex otherLock;
    RepoThread nobody;
    nobody.m_pLock = &otherLock;
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("millisekunder och stoppades"));
    Output(folder + "/evig.html", {}, &nobody,
           [](XmlReports& reports) { reports.m_stylesheetTimeLimit = std::chrono::milliseconds(300); });
    testing_support::ExpectScriptFinished(script.Script());
    EXPECT_FALSE(wxFileExists(folder + "/evig.html"));
    EXPECT_FALSE(wxDirExists(folder + "/evig_files"));
    EXPECT_TRUE(opened.empty());
}

// The time bound is said as the run was given it, never longer: what is left of a second is left out.
TEST(XmlReportsTime, ABoundIsSaidInMinutesAndSeconds) {
    const struct {
        long long milliseconds;
        const char* text;
    } cases[] = {
        {300, "300 millisekunder"},
        {1000, "1 sekund"},
        {45999, "45 sekunder"},
        {60000, "1 minut"},
        {120000, "2 minuter"},
        {121000, "2 minuter och 1 sekund"},
        {150500, "2 minuter och 30 sekunder"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlReports::DurationText(c.milliseconds), c.text) << c.milliseconds;
}

// Ten thousand elements made from nothing, so that a small report gives a stylesheet all the work it likes.
const char* const kTenThousand =
    "<xsl:variable name='tio'><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/></xsl:variable>"
    "<xsl:variable name='t' select='exsl:node-set($tio)/*'/>"
    "<xsl:variable name='m'><xsl:for-each select='$t'><xsl:for-each select='$t'><xsl:for-each select='$t'>"
    "<xsl:for-each select='$t'><b/></xsl:for-each></xsl:for-each></xsl:for-each></xsl:for-each>"
    "</xsl:variable><xsl:variable name='b' select='exsl:node-set($m)/*'/>";

// One expression that would run for days (10^12 steps): Avbryt reaches it. Past a bound of its run a
// stylesheet is stopped with a message that names the bound: the steps of one expression, the memory it
// holds (a result of 10^8 elements), the size of its result (10^8 elements written as they are made). Nothing
// is written or opened, and the support folder the run made is not left behind.
TEST_F(ReportOutputTest, AvbrytAndTheBoundsOfARunStopEvenOneExpression) {
    const std::string expression = std::string(kTenThousand) +
                                   "<xsl:template match='/'><p><xsl:value-of "
                                   "select='count($b[count(../*[count(../*) &gt; 0]) &gt; 0])'/>"
                                   "</p></xsl:template>";
    const std::string nested =
        std::string(kTenThousand) +
        "<xsl:template match='/'><r><xsl:for-each select='$b'><xsl:for-each select='$b'><c/></xsl:for-each>"
        "</xsl:for-each></r></xsl:template>";
    // An HTML page written as it is made, so that it is the file that grows.
    std::string streamed = Stylesheet(
        std::string(kTenThousand) +
        "<xsl:template match='/'><html><head><title>t</title></head><body><xsl:for-each select='$b'>"
        "<div><xsl:for-each "
        "select='$b'><i/></xsl:for-each></div></xsl:for-each></body></html></xsl:template>");
    streamed.replace(streamed.find("encoding="), 0, "indent='no' ");
    const wxString stylesheet = home.File("Mallar/evig.xsl");
    UseStylesheet(stylesheet);

    WriteFile(stylesheet, Stylesheet(expression));
    job.SetCancelEnabled(false);
    AvbrytPresser person(job);
    Output(folder + "/evig.html", {}, &job);
    EXPECT_TRUE(person.Stop());
    EXPECT_TRUE(script->Messages().empty());
    EXPECT_FALSE(wxFileExists(folder + "/evig.html"));
    EXPECT_FALSE(wxDirExists(folder + "/evig_files"));

    const struct {
        const char* what;
        std::string stylesheet;
        std::function<void(XmlReports&)> bound;
        const char* message;
    } cases[] = {
        {"the steps of one expression", Stylesheet(expression),
         [](XmlReports& r) {
             r.m_stylesheetOperations = 100000;
             r.m_stylesheetOperationsPerElement = 0;
         },
         "ett enda uttryck i den tog mer än 100000 steg"},
        {"the memory", Stylesheet(nested, "xml"), [](XmlReports& r) { r.m_stylesheetMemoryLimit = 16 << 20; },
         "behövde mer än 16 MB minne"},
        {"the result", streamed,
         [](XmlReports& r) {
             r.m_stylesheetResultLimit = 1 << 20;
             r.m_stylesheetResultPerElement = 0;
         },
         "rapporten blev större än 1 MB"},
        {"the depth of template calls",
         Stylesheet("<xsl:template match='/'><xsl:call-template name='r'/></xsl:template>"
                    "<xsl:template name='r'><xsl:call-template name='r'/></xsl:template>"),
         [](XmlReports&) {}, "dess mallar anropade varandra i mer än 3000 nivåer"},
        {"the variables bound at once",
         Stylesheet(
             "<xsl:template match='/'><xsl:call-template name='r'/></xsl:template>"
             "<xsl:template name='r'><xsl:param name='a'/><xsl:param name='b'/><xsl:param name='c'/>"
             "<xsl:param name='d'/><xsl:param name='e'/><xsl:param name='f'/><xsl:call-template name='r'>"
             "<xsl:with-param name='a' select='1'/><xsl:with-param name='b' select='2'/>"
             "<xsl:with-param name='c' select='3'/><xsl:with-param name='d' select='4'/>"
             "<xsl:with-param name='e' select='5'/><xsl:with-param name='f' select='6'/>"
             "</xsl:call-template></xsl:template>"),
         [](XmlReports&) {}, "den hade mer än 15000 variabler på en gång"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(stylesheet, c.stylesheet);
        std::mutex otherLock;
        RepoThread nobody;
        nobody.m_pLock = &otherLock;
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8(c.message));
        Output(folder + "/evig.html", {}, &nobody, c.bound);
        testing_support::ExpectScriptFinished(script.Script());
        EXPECT_FALSE(wxFileExists(folder + "/evig.html"));
        EXPECT_FALSE(wxDirExists(folder + "/evig_files"));
    }
    EXPECT_TRUE(opened.empty());
}

// A support folder that takes no files: one message, the reason first, with the number of pictures lost;
// a missing picture is said once however often it is shown; the report shows no picture that is not there.
TEST_F(ReportOutputTest, PicturesThatCannotBeCopiedAreSaidOnceAndNotShown) {
    const wxString pictures = home.File("Släkt_files");
    WriteFile(pictures + "/anna.jpg", "JPEGBYTES");
    WriteFile(pictures + "/per.jpg", "JPEGBYTES");
    // What stands in the way, in the support folder or in its place; the reason opens the message in the
    // program's words. Each report is of a person of its own: the first picture's copy is "P<unit>R3.jpg".
    const struct {
        const char* what;
        std::function<void(const wxString& support, const wxString& firstCopy)> obstacle;
        const char* reason;
    } cases[] = {
        {"a file where the folder should be",
         [](const wxString& support, const wxString&) {
             WriteFile(support, "en fil där mappen skulle vara");
         },
         "En fil har mappens namn"},
        {"a link where a picture should be",
         [this](const wxString& support, const wxString& firstCopy) {
             ASSERT_TRUE(wxMkdir(support));
             ASSERT_EQ(symlink(home.File("annanstans.jpg").utf8_str(), (support + firstCopy).utf8_str()), 0);
         },
         "En länk har en bilds namn i mappen"},
        {"a folder where a picture should be",
         [](const wxString& support, const wxString& firstCopy) {
             ASSERT_TRUE(wxMkdir(support));
             ASSERT_TRUE(wxMkdir(support + firstCopy));
         },
         "En mapp har en bilds namn i mappen"},
    };
    int unit = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString name = wxString::Format("hinder%d", ++unit);
        c.obstacle(folder + "/" + name + "_files", wxString::Format("/P%dR3.jpg", unit));
        Output(folder + "/" + name + ".html", {"anna.jpg", "saknas.jpg", "per.jpg", "saknas.jpg", "anna.jpg"},
               &job);
        ASSERT_EQ(messages.size(), 2u) << wxJoin(messages, '\n');
        EXPECT_TRUE(messages[0].StartsWith(wxString::FromUTF8(c.reason) +
                                           wxString::FromUTF8(": rapportens bilder kan inte sparas i ") +
                                           folder + "/" + name + "_files. 3 bilder saknas i rapporten."))
            << messages[0];
        EXPECT_TRUE(messages[1].StartsWith("Bildfilen")) << messages[1];
        EXPECT_NE(messages[1].Find("saknas.jpg"), wxNOT_FOUND);
        const std::string xml = ReadFileBytes(folder + "/" + name + ".xml");
        EXPECT_NE(xml.find("<notice"), std::string::npos) << xml;
        EXPECT_EQ(xml.find("<media"), std::string::npos) << xml;
    }
    EXPECT_FALSE(wxFileExists(home.File("annanstans.jpg")));

    // With the folder there, only the missing picture is left out.
    std::remove((folder + "/hinder1_files").utf8_str());
    Output(folder + "/hinder1.html", {"anna.jpg", "saknas.jpg", "saknas.jpg"}, &job);
    ASSERT_EQ(messages.size(), 1u) << wxJoin(messages, '\n');
    const std::string shown = ReadFileBytes(folder + "/hinder1.xml");
    const std::string copied = wxString::Format("P%dR3.jpg", ++unit).utf8_string();
    const std::string missing = wxString::Format("P%dR4.jpg", unit).utf8_string();
    EXPECT_NE(shown.find(copied), std::string::npos) << shown;
    EXPECT_EQ(shown.find(missing), std::string::npos) << shown;
}

// A picture folder that cannot be used copies none of the report's pictures: the run says so once and leaves
// every picture out of the page, rather than showing pictures that were never copied.
TEST_F(ReportOutputTest, APictureFolderThatCannotBeUsedIsSaidAndItsPicturesLeftOut) {
    WriteFile(home.File("Släkt_files/anna.jpg"), "JPEGBYTES");
    const struct {
        const char* what;
        wxString database;
        const char* stored;  // the picture folder's name as the database keeps it
    } cases[] = {
        {"a database named without its folder", "Släkt.plb", ""},
        {"a stored folder that leads out of the database's", databasePath, "../Släkt_files"},
        {"a stored folder named absolutely", databasePath, "/tmp"},
    };
    int unit = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.Execute("UPDATE VemoVariables SET MediaPath = ?", {wxString::FromUTF8(c.stored)});
        databasePath = c.database;
        const wxString name = wxString::Format("bildlos%d", ++unit);
        Output(folder + "/" + name + ".html", {"anna.jpg", "saknas.jpg"}, &job);
        ASSERT_EQ(messages.size(), 1u) << wxJoin(messages, '\n');
        EXPECT_TRUE(messages[0].Contains(c.database)) << messages[0];
        const std::string xml = ReadFileBytes(folder + "/" + name + ".xml");
        EXPECT_NE(xml.find("<notice"), std::string::npos) << xml;
        EXPECT_EQ(xml.find("<media"), std::string::npos) << xml;
    }
}

TEST_F(ReportOutputTest, AStylesheetFromElsewhereIsNotFetched) {
    UseStylesheet("http://127.0.0.1:9/s.xsl");
    Output(folder + "/rapport.html", {}, &job);
    testing_support::ExpectLastMessage(script.Script(), 0, "http://127.0.0.1:9/s.xsl");
    EXPECT_FALSE(wxFileExists(folder + "/rapport.html"));
    EXPECT_FALSE(wxFileExists(folder + "/rapport.xml"));
    EXPECT_TRUE(opened.empty());
}

}  // namespace
