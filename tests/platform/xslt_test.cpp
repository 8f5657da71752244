// The fenced XSL transformation: parameters arrive as strings, the result is written whole, and a
// stylesheet reads, writes and makes folders only where its run allows, never through the network.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <thread>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include "platform/xslt/Xslt.h"
#include "tests/common/TestSupport.h"

namespace {

using testing_support::ReadFileBytes;

void WriteFile(const wxString& path, const std::string& bytes) {
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
}

std::string Stylesheet(const std::string& body, const std::string& output = "text") {
    return "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"
           " xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'>"
           "<xsl:output method='" +
           output +
           "' encoding='UTF-8'/><xsl:param name='dir'/><xsl:param name='base'/>"
           "<xsl:param name='lang'/>" +
           body + "</xsl:stylesheet>";
}

struct XmlDoc {
    explicit XmlDoc(const char* text)
        : doc(xmlReadMemory(text, static_cast<int>(strlen(text)), nullptr, nullptr, 0)) {}
    ~XmlDoc() { xmlFreeDoc(doc); }
    xmlDoc* doc;
};

// A listener on 127.0.0.1 that only counts the connections made to it.
class CountingListener {
public:
    CountingListener() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_fd, 8);
        socklen_t length = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~CountingListener() { close(m_fd); }
    int Port() const { return m_port; }
    int Connections() {
        int count = 0;
        pollfd waiting{m_fd, POLLIN, 0};
        while (poll(&waiting, 1, 100) > 0) {
            close(accept(m_fd, nullptr, nullptr));
            ++count;
        }
        return count;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

class XsltTest : public ::testing::Test {
protected:
    testing_support::TempHome home;
    wxString styles = home.File("mallar");
    wxString reports = home.File("Anna's rapporter");
    wxString support = reports + "/släkt_files";
    XmlDoc input{"<raport type='L'><namn>Åsa</namn></raport>"};

    void SetUp() override {
        ASSERT_TRUE(wxMkdir(styles));
        ASSERT_TRUE(wxMkdir(reports));
        ASSERT_TRUE(wxMkdir(support));
    }

    pf::XsltOutcome Run(const std::string& stylesheet, const wxString& output = {}) {
        WriteFile(styles + "/s.xsl", stylesheet);
        pf::XsltRun run;
        run.stylesheet = styles + "/s.xsl";
        run.params = {{"dir", "släkt_files"}, {"base", reports + "/"}, {"lang", "SE"}};
        run.outputPath = output.empty() ? reports + "/släkt.html" : output;
        run.writeFolder = support;
        run.readFolders = {styles};
        return pf::TransformXml(run, input.doc);
    }
};

TEST_F(XsltTest, ParametersArriveAsStringsAndTheResultIsWritten) {
    const auto outcome =
        Run(Stylesheet("<xsl:template match='/'><xsl:value-of select=\"concat($dir, '|', $base, "
                       "'|', $lang, '|', raport/namn)\"/></xsl:template>"));
    ASSERT_EQ(outcome.status, pf::XsltStatus::Done) << outcome.message;
    EXPECT_EQ(ReadFileBytes(reports + "/släkt.html"),
              (wxString("släkt_files|") + reports + "/|SE|Åsa").utf8_string());
}

// The result is serialized into the file as it is made, in the encoding the stylesheet asks for.
TEST_F(XsltTest, TheResultIsWrittenInTheStylesheetsEncoding) {
    const struct {
        const char* method;
        const char* encoding;
        std::string expected;  // a part of the file
    } cases[] = {
        {"text", "UTF-8", "\xC3\x85sa"},
        {"text", "ISO-8859-1", "\xC5sa"},
        {"html", "ISO-8859-1", "<p>\xC5sa</p>"},
        {"xml", "UTF-16", std::string("\0<\0p\0>\0\xC5\0s\0a", 13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.encoding);
        const auto outcome =
            Run(std::string("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                            "<xsl:output method='") +
                c.method + "' encoding='" + c.encoding +
                "'/><xsl:template match='/'><p><xsl:value-of select='raport/namn'/></p></xsl:template>"
                "</xsl:stylesheet>");
        ASSERT_EQ(outcome.status, pf::XsltStatus::Done) << outcome.message;
        EXPECT_NE(ReadFileBytes(reports + "/släkt.html").find(c.expected), std::string::npos);
    }
}

// An HTML result is written while it is made, node by node as the transformation finishes them; the file
// holds the very bytes the serializer gives the whole result: the head with the encoding's meta element,
// raw style text, URI and other attributes beyond ASCII, empty elements, unescaped text, text libxslt joins,
// variables' tree fragments copied in, elements from a namespace, and what follows the root element.
TEST_F(XsltTest, AnHtmlResultWrittenWhileItIsMadeIsTheWholeResultsBytes) {
    XmlDoc many{
        "<raport><p n='1' namn='&#197;sa'>A &amp; B</p><p n='2' namn='Per'>x&lt;y</p><p n='3' "
        "namn='&#214;rjan'/>"
        "<p n='4' namn='Eva'>sista</p></raport>"};
    const std::string body =
        "<xsl:variable name='fragment'><i>fragment <b>fet</b></i></xsl:variable>"
        "<xsl:template match='/'><xsl:text disable-output-escaping='yes'>&lt;!DOCTYPE html&gt;</xsl:text>"
        "<xsl:text>&#10;</xsl:text><html lang='sv'><head><title>T &amp; ö</title>"
        "<style type='text/css'>a &gt; b { color: red }</style></head>"
        "<body class='k'><h1>Rubrik</h1><xsl:for-each select='raport/p'><div id='t{@n}' title='{@namn}'>"
        "<a href='#t{@n} ä'><xsl:value-of select='@namn'/></a><br/><img src='bild {@n}.png' alt='{@namn}'/>"
        "<xsl:text> och </xsl:text><xsl:value-of select='.'/><xsl:text>, mer</xsl:text>"
        "<ul><xsl:for-each select='../p'><li><xsl:value-of select='@n'/></li></xsl:for-each></ul>"
        "<xsl:copy-of select='$fragment'/><svg xmlns='http://www.w3.org/2000/svg'><g><rect/></g></svg>"
        "<p><span><xsl:value-of select='.' disable-output-escaping='yes'/></span></p></div></xsl:for-each>"
        "<p class='fot'>slut</p></body></html><xsl:comment> efter </xsl:comment></xsl:template>";
    for (const std::string& output :
         {std::string("method='html' indent='no' encoding='UTF-8'"),
          std::string("method='html' indent='no' encoding='ISO-8859-1'"),
          std::string("method='html' indent='yes'"), std::string("method='html'")}) {
        SCOPED_TRACE(output);
        const std::string stylesheet =
            "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:output " +
            output + "/>" + body + "</xsl:stylesheet>";
        WriteFile(styles + "/s.xsl", stylesheet);
        pf::XsltRun run;
        run.stylesheet = styles + "/s.xsl";
        run.outputPath = reports + "/släkt.html";
        run.writeFolder = support;
        run.readFolders = {styles};
        const auto outcome = pf::TransformXml(run, many.doc);
        ASSERT_EQ(outcome.status, pf::XsltStatus::Done) << outcome.message;

        xsltStylesheetPtr style = xsltParseStylesheetFile(BAD_CAST(styles + "/s.xsl").utf8_str().data());
        ASSERT_NE(style, nullptr);
        xmlDocPtr result = xsltApplyStylesheet(style, many.doc, nullptr);
        ASSERT_NE(result, nullptr);
        xmlChar* bytes = nullptr;
        int length = 0;
        xsltSaveResultToString(&bytes, &length, result, style);
        const std::string whole(reinterpret_cast<const char*>(bytes), length);
        xmlFree(bytes);
        xmlFreeDoc(result);
        xsltFreeStylesheet(style);
        EXPECT_EQ(ReadFileBytes(reports + "/släkt.html"), whole);
    }
}

TEST_F(XsltTest, RelativeDocumentsLandInTheSupportFolder) {
    const auto outcome = Run(
        Stylesheet("<xsl:template match='/'><exsl:document href='{$dir}/tmp.xml' method='xml'>"
                   "<kopia><xsl:copy-of select='raport/namn'/></kopia></exsl:document>klar</xsl:template>"));
    ASSERT_EQ(outcome.status, pf::XsltStatus::Done) << outcome.message;
    EXPECT_NE(ReadFileBytes(support + "/tmp.xml").find("<kopia><namn>Åsa</namn></kopia>"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(reports + "/släkt.html"), "klar");
}

TEST_F(XsltTest, ReachBeyondTheFenceFailsTheRun) {
    CountingListener server;
    const wxString outside = home.File("hemligt.xml");
    WriteFile(outside, "<hemligt>lösen</hemligt>");
    WriteFile(support + "/egen.xml", "<egen>ja</egen>");
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/x.xml";
    const struct {
        const char* what;
        std::string body;
        bool refused;
    } cases[] = {
        {"write up and out", "<exsl:document href='{$dir}/../../x.xml'><x/></exsl:document>", true},
        {"write to an absolute path",
         "<exsl:document href='" + home.File("x.xml").utf8_string() + "'><x/></exsl:document>", true},
        {"write in a new folder outside", "<exsl:document href='../ny/x.xml'><x/></exsl:document>", true},
        {"a file, then one outside",
         "<exsl:document href='{$dir}/först.xml'><x/></exsl:document>"
         "<exsl:document href='{$dir}/egen.xml'><x/></exsl:document>"
         "<exsl:document href='{$dir}/../../x.xml'><x/></exsl:document>",
         true},
        {"read a file elsewhere", "<xsl:value-of select=\"document('" + outside.utf8_string() + "')\"/>",
         true},
        {"read from a server", "<xsl:value-of select=\"document('" + url + "')\"/>", true},
        {"read in the support folder",
         "<xsl:value-of select=\"document(concat($base, $dir, '/egen.xml'))\"/>", false},
        {"write a new folder inside", "<exsl:document href='{$dir}/ny/x.xml'><x/></exsl:document>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((reports + "/släkt.html").utf8_str());
        const auto outcome = Run(Stylesheet("<xsl:template match='/'>" + c.body + "</xsl:template>"));
        EXPECT_EQ(outcome.status, c.refused ? pf::XsltStatus::TransformFailed : pf::XsltStatus::Done)
            << outcome.message;
        EXPECT_EQ(wxFileExists(reports + "/släkt.html"), !c.refused);
    }
    EXPECT_FALSE(wxFileExists(home.File("x.xml")));
    EXPECT_FALSE(wxFileExists(reports + "/x.xml"));
    EXPECT_FALSE(wxDirExists(reports + "/ny"));
    EXPECT_TRUE(wxFileExists(support + "/ny/x.xml"));
    // A refused run leaves none of its files: not the new one, not the one it would have replaced.
    wxArrayString left;
    wxDir::GetAllFiles(support, &left, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    left.Sort();
    EXPECT_EQ(std::vector<wxString>(left.begin(), left.end()),
              (std::vector<wxString>{support + "/egen.xml", support + "/ny/x.xml"}));
    EXPECT_EQ(ReadFileBytes(support + "/egen.xml"), "<egen>ja</egen>");
    EXPECT_EQ(server.Connections(), 0);
}

// A link in the support folder, live or dangling, or the support folder itself a link: a write through it
// would land where the link points. Every such write fails the run and nothing is made outside.
TEST_F(XsltTest, AWriteThroughALinkIsRefused) {
    const std::string outside = home.File("ute").utf8_string();
    ASSERT_TRUE(wxMkdir(home.File("ute")));
    WriteFile(home.File("ute/levande.html"), "orörd");
    const std::string in = support.utf8_string();
    ASSERT_EQ(symlink((outside + "/dinglande.html").c_str(), (in + "/dinglande.html").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/levande.html").c_str(), (in + "/levande.html").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (in + "/mapp").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/saknas").c_str(), (in + "/dinglande_mapp").c_str()), 0);
    const wxString linkedSupport = reports + "/länkad_files";
    ASSERT_EQ(symlink(outside.c_str(), linkedSupport.utf8_str()), 0);
    const struct {
        const char* what;
        const char* href;
        wxString writeFolder;
    } cases[] = {
        {"a dangling link", "{$dir}/dinglande.html", support},
        {"a live link", "{$dir}/levande.html", support},
        {"a linked folder", "{$dir}/mapp/ny.html", support},
        {"a dangling linked folder", "{$dir}/dinglande_mapp/ny.html", support},
        {"a support folder that is a link", "länkad_files/ny.html", linkedSupport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((reports + "/släkt.html").utf8_str());
        WriteFile(styles + "/s.xsl",
                  Stylesheet(std::string("<xsl:template match='/'><exsl:document href='") + c.href +
                             "' method='html'><p>ond</p></exsl:document>x</xsl:template>"));
        pf::XsltRun run;
        run.stylesheet = styles + "/s.xsl";
        run.params = {{"dir", "släkt_files"}};
        run.outputPath = reports + "/släkt.html";
        run.writeFolder = c.writeFolder;
        run.readFolders = {styles};
        const auto outcome = pf::TransformXml(run, input.doc);
        EXPECT_EQ(outcome.status, pf::XsltStatus::TransformFailed) << outcome.message;
        EXPECT_FALSE(wxFileExists(reports + "/släkt.html"));
    }
    EXPECT_FALSE(wxFileExists(home.File("ute/dinglande.html")));
    EXPECT_FALSE(wxFileExists(home.File("ute/ny.html")));
    EXPECT_FALSE(wxDirExists(home.File("ute/saknas")));
    EXPECT_EQ(ReadFileBytes(home.File("ute/levande.html")), "orörd");

    // Folders above the support folder may be links: they are where the person keeps the reports.
    const wxString linkedReports = home.File("genväg");
    ASSERT_EQ(symlink(reports.utf8_str(), linkedReports.utf8_str()), 0);
    WriteFile(styles + "/s.xsl", Stylesheet("<xsl:template match='/'><exsl:document href='{$dir}/ok.html'>"
                                            "<p/></exsl:document>x</xsl:template>"));
    pf::XsltRun run;
    run.stylesheet = styles + "/s.xsl";
    run.params = {{"dir", "släkt_files"}};
    run.outputPath = linkedReports + "/släkt.html";
    run.writeFolder = linkedReports + "/släkt_files";
    run.readFolders = {styles};
    const auto outcome = pf::TransformXml(run, input.doc);
    EXPECT_EQ(outcome.status, pf::XsltStatus::Done) << outcome.message;
    EXPECT_TRUE(wxFileExists(support + "/ok.html"));
}

// A file of the support folder that shares its data with one elsewhere (a hard link): a stylesheet's file of
// that name replaces the name, and the file elsewhere keeps what it held. So does a plain file of the name.
// Every file a run writes is held open until the whole run is done: a run that writes more of them than the
// soft limit on open files a session may start with still writes them all.
TEST_F(XsltTest, ARunWritesMoreFilesThanTheSoftLimitOnOpenFiles) {
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    const auto fds = std::filesystem::directory_iterator("/proc/self/fd");
    const long opened = std::distance(begin(fds), end(fds));
    rlimit low = before;
    low.rlim_cur = static_cast<rlim_t>(opened + 30);
    if (low.rlim_cur + 100 > before.rlim_max)
        GTEST_SKIP() << "the hard limit on open files leaves no room above the soft one";
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const auto outcome = Run(Stylesheet(
        "<xsl:template match='/'><xsl:call-template name='sida'><xsl:with-param name='n' select='100'/>"
        "</xsl:call-template>klar</xsl:template><xsl:template name='sida'><xsl:param name='n'/>"
        "<xsl:if test='$n &gt; 0'><exsl:document href='{$dir}/sida{$n}.txt' method='text'>"
        "<xsl:value-of select='$n'/></exsl:document><xsl:call-template name='sida'>"
        "<xsl:with-param name='n' select='$n - 1'/></xsl:call-template></xsl:if></xsl:template>"));
    setrlimit(RLIMIT_NOFILE, &before);
    ASSERT_EQ(outcome.status, pf::XsltStatus::Done) << outcome.message;
    wxArrayString written;
    wxDir::GetAllFiles(support, &written, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(written.size(), 100u);
    EXPECT_EQ(ReadFileBytes(support + "/sida100.txt"), "100");
    EXPECT_EQ(ReadFileBytes(reports + "/släkt.html"), "klar");
}

TEST_F(XsltTest, AFileWrittenOverIsReplacedNotWrittenThrough) {
    ASSERT_TRUE(wxMkdir(home.File("ute")));
    const wxString outside = home.File("ute/delad.html");
    WriteFile(outside, "orörd");
    ASSERT_EQ(link(outside.utf8_str(), (support + "/delad.html").utf8_str()), 0);
    WriteFile(support + "/egen.html", "gammal");
    const auto outcome = Run(Stylesheet(
        "<xsl:template match='/'><exsl:document href='{$dir}/delad.html' method='text'>ny</exsl:document>"
        "<exsl:document href='{$dir}/egen.html' method='text'>ny</exsl:document>x</xsl:template>"));
    ASSERT_EQ(outcome.status, pf::XsltStatus::Done) << outcome.message;
    EXPECT_EQ(ReadFileBytes(outside), "orörd");
    EXPECT_EQ(ReadFileBytes(support + "/delad.html"), "ny");
    EXPECT_EQ(ReadFileBytes(support + "/egen.html"), "ny");
    wxArrayString left;
    wxDir::GetAllFiles(support, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(left.size(), 2u) << wxJoin(left, ' ');
}

// A stylesheet that would run for ever (2^40 calls, never deeper than 40) stops when asked, or when its time
// is up, and writes nothing.
TEST_F(XsltTest, ARunThatNeverEndsStopsWhenAskedOrWhenItsTimeIsUp) {
    WriteFile(
        styles + "/s.xsl",
        Stylesheet("<xsl:template match='/'><exsl:document href='{$dir}/tidig.xml'><t/></exsl:document>"
                   "<xsl:call-template name='t'><xsl:with-param name='n' select='40'/></xsl:call-template>"
                   "</xsl:template><xsl:template name='t'><xsl:param name='n'/><xsl:if test='$n &gt; 0'>"
                   "<xsl:value-of select='$n'/>"
                   "<xsl:call-template name='t'><xsl:with-param name='n' select='$n - 1'/>"
                   "</xsl:call-template><xsl:call-template name='t'><xsl:with-param name='n' "
                   "select='$n - 1'/></xsl:call-template></xsl:if></xsl:template>"));
    pf::XsltRun run;
    run.stylesheet = styles + "/s.xsl";
    run.params = {{"dir", "släkt_files"}};
    run.outputPath = reports + "/släkt.html";
    run.writeFolder = support;
    run.readFolders = {styles};

    // Asked to stop once the run is under way: the first file it writes, held under a name of its own
    // until the run is whole, says so.
    std::atomic<int> asked{0};
    const std::filesystem::path held(support.utf8_string());
    run.stopRequested = [&] {
        ++asked;
        for (const auto& entry : std::filesystem::directory_iterator(held))
            if (entry.path().filename().string().rfind(".tidig.xml.", 0) == 0)
                return true;
        return false;
    };
    auto outcome = pf::TransformXml(run, input.doc);
    EXPECT_EQ(outcome.status, pf::XsltStatus::Stopped);
    EXPECT_GT(asked.load(), 0);
    EXPECT_FALSE(wxFileExists(reports + "/släkt.html"));
    // The stopped run's file goes with it.
    EXPECT_TRUE(std::filesystem::is_empty(held));

    run.stopRequested = nullptr;
    run.timeLimit = std::chrono::milliseconds(300);
    outcome = pf::TransformXml(run, input.doc);
    EXPECT_EQ(outcome.status, pf::XsltStatus::TimedOut);
    EXPECT_FALSE(wxFileExists(reports + "/släkt.html"));

    // A run that ends in time is not disturbed by either.
    run.stopRequested = [] { return false; };
    run.timeLimit = std::chrono::minutes(10);
    WriteFile(styles + "/s.xsl", Stylesheet("<xsl:template match='/'>klar</xsl:template>"));
    outcome = pf::TransformXml(run, input.doc);
    EXPECT_EQ(outcome.status, pf::XsltStatus::Done);
    EXPECT_EQ(ReadFileBytes(reports + "/släkt.html"), "klar");
}

TEST_F(XsltTest, FailuresSayWhy) {
    const wxString outside = home.File("hemligt.txt");
    WriteFile(outside, "lösen");
    const struct {
        const char* what;
        std::string stylesheet;
        wxString output;
        pf::XsltStatus status;
        const char* message;  // a part of it
    } cases[] = {
        {"not well-formed", "<xsl:stylesheet", {}, pf::XsltStatus::StylesheetUnusable, ""},
        {"an entity from outside",
         "<!DOCTYPE x [<!ENTITY e SYSTEM '" + outside.utf8_string() + "'>]>" +
             Stylesheet("<xsl:template match='/'>&e;</xsl:template>"),
         {},
         pf::XsltStatus::StylesheetUnusable,
         "hemligt.txt"},
        {"stopped by the stylesheet",
         Stylesheet(
             "<xsl:template match='/'><xsl:message terminate='yes'>Stopp här</xsl:message></xsl:template>"),
         {},
         pf::XsltStatus::TransformFailed,
         "Stopp här"},
        {"no folder for the result", Stylesheet("<xsl:template match='/'>x</xsl:template>"),
         home.File("saknas/släkt.html"), pf::XsltStatus::SaveFailed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((reports + "/släkt.html").utf8_str());
        const auto outcome = Run(c.stylesheet, c.output);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_FALSE(outcome.message.empty());
        EXPECT_NE(outcome.message.Find(wxString::FromUTF8(c.message)), wxNOT_FOUND) << outcome.message;
        EXPECT_FALSE(wxFileExists(reports + "/släkt.html"));
    }
}

// Another run writes into the folders while a run is under way: the files it has written and holds under
// names of their own until it is whole, and its result, stay, however long ago they were written; the run
// ends with all of them in place. The stylesheet waits at a pipe between its two halves.
TEST_F(XsltTest, TheFilesOfARunUnderWayStayWhenAnotherRunWritesBeside) {
    const wxString gate = styles + "/grind.xml";
    ASSERT_EQ(mkfifo(gate.utf8_str(), 0600), 0);
    WriteFile(styles + "/s.xsl",
              Stylesheet("<xsl:template match='/'><exsl:document href='{$dir}/sida.xml' method='text'>sida"
                         "</exsl:document><xsl:value-of select=\"document('grind.xml')\"/></xsl:template>"));
    pf::XsltRun run;
    run.stylesheet = styles + "/s.xsl";
    run.params = {{"dir", "släkt_files"}};
    run.outputPath = reports + "/släkt.html";
    run.writeFolder = support;
    run.readFolders = {styles};
    pf::XsltOutcome outcome;
    int lateReader = -1;
    std::thread transform([&] {
        outcome = pf::TransformXml(run, input.doc);
        // A run that failed before the gate must not leave the test waiting at it.
        lateReader = open(gate.utf8_str(), O_RDONLY | O_NONBLOCK);
    });
    // Opened once the run reads it: the first half is written by then.
    const int toGate = open(gate.utf8_str(), O_WRONLY);
    ASSERT_GE(toGate, 0);
    const timeval hoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
    std::vector<wxString> held;
    for (const wxString& folder : {reports, support}) {
        wxArrayString files;
        wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        for (const wxString& file : files) {
            EXPECT_EQ(utimes(file.utf8_str(), hoursAgo), 0);
            held.push_back(file);
        }
    }
    EXPECT_EQ(held.size(), 2u);
    EXPECT_EQ(testing_support::SweepFromAnotherRun(reports), 0);
    EXPECT_EQ(testing_support::SweepFromAnotherRun(support), 0);
    for (const wxString& file : held)
        EXPECT_TRUE(wxFileExists(file)) << file;

    EXPECT_EQ(write(toGate, "<g>x</g>", 8), 8);
    close(toGate);
    transform.join();
    close(lateReader);
    EXPECT_EQ(outcome.status, pf::XsltStatus::Done) << outcome.message;
    EXPECT_EQ(ReadFileBytes(support + "/sida.xml"), "sida");
    EXPECT_EQ(ReadFileBytes(reports + "/släkt.html"), "x");
}

// The variables a stylesheet sets for the program ("ext", "base64") are read as a run reads the stylesheet:
// an import from outside its folder, or over the network, is not read, and then nothing is known.
TEST_F(XsltTest, StylesheetVariablesAreReadInsideTheFence) {
    CountingListener server;
    WriteFile(home.File("utanfor.xsl"), Stylesheet("<xsl:variable name='ext'>exe</xsl:variable>"));
    const struct {
        const char* what;
        std::string stylesheet;
        const char* ext;  // nullptr: not set
        const char* base64;
    } cases[] = {
        {"both",
         Stylesheet("<xsl:variable name='ext'>txt</xsl:variable><xsl:variable name='base64'>yes"
                    "</xsl:variable><xsl:variable name='annan'>x</xsl:variable>"),
         "txt", "yes"},
        {"content, not a select", Stylesheet("<xsl:variable name='ext' select=\"'doc'\"/>"), "", nullptr},
        {"none", Stylesheet(""), nullptr, nullptr},
        {"not well-formed", "<xsl:stylesheet", nullptr, nullptr},
        {"an import from outside",
         "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'><xsl:import href='" +
             home.File("utanfor.xsl").utf8_string() + "'/><xsl:variable name='ext'>fo</xsl:variable>" +
             "</xsl:stylesheet>",
         nullptr, nullptr},
        {"an import over the network",
         "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
         "<xsl:import href='http://127.0.0.1:" +
             std::to_string(server.Port()) +
             "/x.xsl'/><xsl:variable name='ext'>fo</xsl:variable></xsl:stylesheet>",
         nullptr, nullptr},
    };
    for (const auto& c : cases) {
        WriteFile(styles + "/v.xsl", c.stylesheet);
        const auto values = pf::ReadStylesheetVariables(styles + "/v.xsl", {"ext", "base64"}, {});
        EXPECT_EQ(values.count("annan"), 0u) << c.what;
        EXPECT_EQ(values.count("ext") ? values.at("ext").utf8_string() : "-", c.ext ? c.ext : "-") << c.what;
        EXPECT_EQ(values.count("base64") ? values.at("base64").utf8_string() : "-", c.base64 ? c.base64 : "-")
            << c.what;
    }
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(pf::ReadStylesheetVariables(styles + "/saknas.xsl", {"ext"}, {}).empty());
}

TEST(PathWithin, LinksAndStepsAreFollowed) {
    testing_support::TempHome home;
    const std::string root = home.Path().utf8_string();
    ASSERT_TRUE(wxMkdir(home.File("in")));
    ASSERT_TRUE(wxMkdir(home.File("ut")));
    ASSERT_EQ(symlink((root + "/ut").c_str(), (root + "/in/länk").c_str()), 0);
    const struct {
        std::string path;
        bool within;
    } cases[] = {
        {root + "/in/a.xml", true},
        {root + "/in/ny/djup/a.xml", true},
        {root + "/in/../ut/a.xml", false},
        {root + "/in/länk/a.xml", false},
        {root + "/in", false},
        {"in/a.xml", false},
        {root + "/inne/a.xml", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pf::PathWithin(c.path, root + "/in"), c.within) << c.path;

    // The link that leads out, and one that leads nowhere, are refused however the path goes on.
    ASSERT_EQ(symlink((root + "/ingenstans").c_str(), (root + "/in/dinglar").c_str()), 0);
    const struct {
        std::string path;
        bool plain;
    } plain[] = {
        {root + "/in/a.xml", true},          {root + "/in/ny/djup/a.xml", true},
        {root + "/in/./b.xml", true},        {root + "/in/länk", false},
        {root + "/in/länk/a.xml", false},    {root + "/in/dinglar", false},
        {root + "/in/ny/../dinglar", false}, {"in/a.xml", false},
    };
    for (const auto& c : plain)
        EXPECT_EQ(pf::NoLinkFrom(c.path, root + "/in"), c.plain) << c.path;
    EXPECT_FALSE(pf::NoLinkFrom(root + "/in/länk/a.xml", root + "/in/länk"));
}

}  // namespace
