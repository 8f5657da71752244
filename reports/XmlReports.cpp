/*
 * Takes a report tree from its empty root to a file on disk. A builder starts the tree with
 * NewReportRoot or NewReportDocument, fills it and ends with FinishReport, which passes it to
 * WriteOutput. That step copies the pictures, drops the elements of those that failed, and then
 * saves plain XML or sends the tree through one or two stylesheets. The tree is freed on each path
 * through FinishReport, so nobody may use it afterwards. File errors gather in m_messages, while
 * most stylesheet failures are shown at once; m_strWrittenFile stays empty until a report file
 * exists.
 */
#include "reports/XmlReports.h"

#include <cerrno>
#include <string>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <libxml/uri.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/DataPerson.h"
#include "core/Log.h"
#include "core/OutsidePrograms.h"
#include "core/JobProgress.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "core/XmlString.h"
#include "database/ListDoc.h"
#include "platform/AtomicFile.h"
#include "platform/Process.h"
#include "platform/text/CaseFold.h"
#include "platform/ui/UserInterface.h"
#include "platform/xml/FreeLater.h"
#include "platform/xslt/Xslt.h"
#include "reports/RepoUtil.h"
#include "reports/ReportNodes.h"
#include "reports/XmlCopy.h"

namespace {

// libxml2 takes its text as unsigned UTF-8 bytes; the cast changes the type only, so the text must
// be UTF-8 already.
const xmlChar* X(const char* name) {
    return reinterpret_cast<const xmlChar*>(name);
}

// The document of an output step, dropped however the step ends.
struct DocumentDrop {
    xmlDoc* doc;
    JobProgress* job;
    ~DocumentDrop() { XmlReports::DropDocument(doc, job); }
};

// Only the first eight parameters reach a stylesheet, as they always did.
constexpr size_t kMaxParams = 8;

// "file:" and the other schemes of an address; a one-letter prefix is a drive of the Windows program.
wxString SchemeOf(const wxString& address) {
    const int colon = address.Find(':');
    // Covers no colon (-1), a leading colon (0) and a drive such as "C:" (1).
    if (colon < 2)
        return wxString();
    for (int i = 0; i < colon; ++i) {
        const wxUniChar c = address[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !((c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-')))
            return wxString();
    }
    return address.Left(colon).Lower();
}

// The start of a long text for a message box: a stylesheet can say a great deal before it fails.
wxString FirstLines(const wxString& text) {
    constexpr int kLines = 12;
    wxString shown;
    int lines = 0;
    // The '\0' switches off wxSplit's escape character, which is otherwise a backslash and would
    // join lines that end in one.
    for (const wxString& line : wxSplit(text.Strip(wxString::both), '\n', '\0')) {
        if (++lines > kLines) {
            shown += "…\n";
            break;
        }
        shown += (line.length() > 300 ? line.Left(300) + "…" : line) + "\n";
    }
    return shown.Strip(wxString::trailing);
}

}  // namespace

// Without a document the connection stays null; BeginReading and CopyPictures then do nothing.
XmlReports::XmlReports(CListDoc* document) : m_environment(ApplicationReportEnvironment()) {
    if (document) {
        m_pConnection = document->GetConnection();
        m_strDatabasePath = document->GetDatabasePath();
    }
}

XmlReports::XmlReports(db::Connection* connection, const wxString& databasePath,
                       const ReportEnvironment& environment)
    : m_pConnection(connection), m_strDatabasePath(databasePath), m_environment(environment) {}

// The caller owns the document it gets through doc until it hands it to FinishReport. The
// stylesheet instruction is added first, so that it stands before the root element, where a
// browser looks for it.
xmlNode* XmlReports::NewReportRoot(const char* kind, xmlDoc*& doc) {
    doc = report_nodes::NewDocument();
    AddIndexStylesheet(doc);
    xmlNode* root = xmlNewNode(nullptr, X("raport"));
    xmlDocSetRootElement(doc, root);
    xmlNewProp(root, X("type"), X(kind));
    return root;
}

// Returns the "tables" element, not the root: what a builder adds to it lands one level below
// "raport".
xmlNode* XmlReports::NewReportDocument(const char* kind, xmlDoc*& doc) {
    return xmlNewChild(NewReportRoot(kind, doc), nullptr, X("tables"), nullptr);
}

// True means that the output step was run, not that a file came of it; m_strWrittenFile tells
// that. A report that was not written or was cancelled is dropped here without output.
bool XmlReports::FinishReport(xmlDoc* doc, const wxString& path, JobProgress* progress, RepoUtil& writer,
                              bool written, bool cancelled) {
    if (progress) {
        // Avbryt stays on: the output step copies pictures, each of which a decoder may work on for long.
        progress->SetText(pf::LoadResourceString(IDS_FORMATTING_REPORT));
        cancelled = cancelled || progress->CancelRequested();
    }
    if (!written || cancelled) {
        DropDocument(doc, progress);
        return false;
    }
    // Has to come before WriteOutput, which frees the document.
    writer.WriteSourceList(xmlDocGetRootElement(doc));
    WriteOutput(doc, path, progress, &writer);
    return true;
}

// With a job the freeing is left to FreeDocumentLater, without one it is done on the spot. Either
// way the caller's pointer is dead afterwards.
void XmlReports::DropDocument(xmlDoc* doc, JobProgress* job) {
    if (job)
        pf::xml::FreeDocumentLater(doc);
    else
        xmlFreeDoc(doc);
}

void XmlReports::AddIndexStylesheet(xmlDoc* doc) {
    if (!m_environment.settings || m_environment.settings->GetGroupInt("output", "type", 0) != 1)
        return;
    xmlNode* instruction =
        xmlNewPI(X("xml-stylesheet"), X("type=\"text/xsl\" href=\"vemo_files/tableidx.xsl\""));
    // A node that could not be added still belongs to this method and has to be freed here.
    if (!xmlAddChild(reinterpret_cast<xmlNode*>(doc), instruction))
        xmlFreeNode(instruction);
}

// An empty name or value writes no attribute at all, so a stylesheet finds it absent rather than
// empty. xmlNewProp does not look for an earlier attribute of the same name, so each name should
// be set once per node.
void XmlReports::SetAttribute(xmlNode* node, const wxString& name, const wxString& value) {
    if (name.empty() || value.empty())
        return;
    XmlString xmlName, xmlValue;
    xmlName.SetText(name, true);
    xmlValue.SetText(value, true);
    if (!xmlName.GetBuffer().empty())
        xmlNewProp(node, X(xmlName.GetBuffer().c_str()), X(xmlValue.GetBuffer().c_str()));
}

void XmlReports::WritePersonAttributes(xmlNode* person, const CDataPerson& record) {
    SetAttribute(person, "sex", record.Sex);
    std::string id = std::to_string(record.UnitId);
    // Unit 12 becomes "I12": an XML name may not begin with a digit.
    id.insert(id.begin(), 'I');
    xmlNewProp(person, X("unitid"), X(id.c_str()));
}

namespace {

// The word is a key for GetReportText. If that gives an empty text, SetAttribute leaves "text"
// out, but the "adoptive" mark stays.
void MarkAdoptive(xmlNode* relation, const char* word) {
    XmlReports::SetAttribute(relation, "adoptive", "yes");
    XmlReports::SetAttribute(relation, "text", GetReportText(word));
}

}  // namespace

void XmlReports::MarkAdoptiveParent(xmlNode* relation, family::ParentSide side) {
    MarkAdoptive(relation, side == family::ParentSide::Mother ? "AdoptiveMother" : "AdoptiveFather");
}

void XmlReports::MarkAdoptedChild(xmlNode* relation) {
    MarkAdoptive(relation, "AdoptedChild");
}

// Folds case and turns å and ä into a and ö into o, so "Släkt.xml" becomes "slakt.xml". Other
// characters beyond z become capital letters in the order they occur: "é~1" gives "AB1".
wxString XmlReports::MakeAsciiFileName(const wxString& name) {
    wxString ascii;
    ascii.reserve(name.length());
    int replaced = 0;
    for (wxUniChar c : name) {
        const char32_t folded = pf::text::FoldCase(static_cast<char32_t>(c.GetValue()));
        // The bound is z and not the end of ASCII, so "{", "|", "}" and "~" are replaced too.
        // Spaces, digits and punctuation below z pass unchanged.
        if (folded <= 'z')
            ascii += wxUniChar(static_cast<wxUniChar::value_type>(folded));
        else if (folded == U'\u00e4' || folded == U'\u00e5')
            ascii += 'a';
        else if (folded == U'\u00f6')
            ascii += 'o';
        else
            ascii += wxUniChar(replaced < 26 ? 'A' + replaced++ : 'A');
    }
    return ascii;
}

void XmlReports::AddFileError(const wxString& path, int error) {
    m_messages.Add(pf::LoadResourceString(IDS_FILE_ERROR) + " " + path + ": " + pf::SystemErrorText(error));
}

// Gives the local path of the stylesheet setting, or an empty string after telling the user that
// it is no local file; WriteOutput then stops. A relative setting is taken from the program
// folder: "a.xsl" becomes programFolder + "/a.xsl".
wxString XmlReports::StylesheetPath(const wxString& setting, const wxString& programFolder) {
    const wxString scheme = SchemeOf(setting);
    if (scheme.empty())
        return wxFileName(setting).IsAbsolute() ? setting : programFolder + "/" + setting;
    if (scheme == "file") {
        xmlURIPtr uri = xmlParseURI(setting.utf8_str());
        wxString path;
        if (uri && uri->path)
            path = wxString::FromUTF8(uri->path);
        xmlFreeURI(uri);
        // "file:a.xsl" has no absolute path and is refused below like any other scheme.
        if (path.StartsWith("/"))
            return path;
    }
    // Nothing is fetched from elsewhere: a stylesheet runs with the rights of the person who runs it.
    ui::Message(wxString::Format(pf::LoadResourceString(IDS_STYLESHEET_NOT_FILE), setting), ui::Buttons::Ok,
                ui::Icon::Warning);
    return wxString();
}

void XmlReports::BeginReading() {
    if (!m_pConnection)
        return;
    // A database that refuses this does not stop the report: the error is swallowed and the
    // builder reads on without m_reading.
    try {
        m_reading.emplace(*m_pConnection);
    } catch (const db::DbError&) {
    }
}

void XmlReports::WriteOutput(xmlDoc* doc, const wxString& path, JobProgress* job, RepoUtil* writer) {
    // Declared first and so destroyed last: the document outlives the other guards of this method
    // and is freed on every return.
    const DocumentDrop drop{doc, job};
    EndReading();
    if (xmlNode* root = xmlDocGetRootElement(doc)) {
        xmlNs* xsi = xmlNewNs(root, X("http://www.w3.org/2001/XMLSchema-instance"), X("xsi"));
        xmlNewNsProp(root, xsi, X("noNamespaceSchemaLocation"), X("raport.xsd"));
    }
    const wxString setting = m_environment.settings
                                 ? m_environment.settings->GetString("reportformat", "transformation")
                                 : wxString();
    // Messages from before this point are lost; from here on the list holds what the output step
    // has to say.
    m_messages.clear();
    m_strWrittenFile.clear();

    // A path without a slash names no folder: nothing is written and m_strWrittenFile stays empty.
    const int slash = path.Find('/', true);
    if (slash == wxNOT_FOUND)
        return;
    const wxString folder = path.Left(slash + 1);
    const wxString name = path.Mid(slash + 1);
    // For "/a/Släkt.xml" the folder is "/a/", the base "slakt" and the support folder
    // "/a/slakt_files". A dot in first place starts no extension, so ".xml" is its own base.
    const int dot = name.Find('.', true);
    // A name without an extension is its own base; the Windows program made an empty one of it.
    const wxString baseName = MakeAsciiFileName(dot > 0 ? name.Left(dot) : name);
    const wxString fileName = MakeAsciiFileName(name);
    const wxString supportFolder = folder + baseName + "_files";

    wxString stylesheet;
    if (!setting.empty()) {
        stylesheet = StylesheetPath(setting, m_environment.programFolder);
        if (stylesheet.empty())
            return;
    }
    m_notCopied.clear();
    m_supportFolderError = 0;
    bool madeFolder = false;
    if (!wxDirExists(supportFolder)) {
        if (::mkdir(supportFolder.utf8_str(), 0777) == 0)
            madeFolder = true;
        else
            m_supportFolderError = errno;
    }
    // A run stopped or failed before it wrote its report leaves no empty folder of its own behind; what the
    // stylesheet or the pictures put in it stays.
    struct EmptyFolderDrop {
        // References, not copies: the destructor must see m_strWrittenFile as it is at the end of
        // the run. rmdir removes only an empty folder, which is why what others put there stays.
        const wxString& folder;
        const wxString& written;
        bool made;
        ~EmptyFolderDrop() {
            if (made && written.empty())
                ::rmdir(folder.utf8_str());
        }
    } emptyFolderDrop{supportFolder, m_strWrittenFile, madeFolder};
    // A run stopped before its report was written leaves nothing of it: the pictures and wrappers it put
    // into the support folder go too. Files that were there before stay, as an earlier report shows them.
    m_madeFiles.clear();
    // Must be declared after EmptyFolderDrop. Guards are destroyed in reverse order, so the files
    // are gone before the folder is tried; the other way round rmdir would find it full and leave
    // it.
    struct StoppedRunDrop {
        XmlReports& reports;
        JobProgress* job;
        ~StoppedRunDrop() {
            if (job && job->CancelRequested() && reports.m_strWrittenFile.empty())
                for (const wxString& made : reports.m_madeFiles)
                    ::unlink(made.utf8_str());
            reports.m_madeFiles.clear();
        }
    } stoppedRunDrop{*this, job};
    CopyPictures(supportFolder, writer, job, !stylesheet.empty());
    if (job && job->CancelRequested())
        return;
    // Needs the names that CopyPictures has just put in m_notCopied, and has to run before either
    // output below, so that the report refers to no picture that is absent.
    DropMissingPictures(doc);

    if (stylesheet.empty()) {
        const wxString xmlPath = folder + baseName + ".xml";
        // The report file is written whole or not at all, and quickly: a stop asked for until here counts.
        if (job) {
            // Switched off before the last look: in the opposite order a click between the two
            // would be missed.
            job->SetCancelEnabled(false);
            if (job->CancelRequested())
                return;
        }
        if (!SaveXml(doc, xmlPath))
            return;
        // Set only once the file stands; this also tells both guards above to leave the support
        // folder alone.
        m_strWrittenFile = xmlPath;
        if (!job || m_bOpenXml)
            OpenInDefaultApplication(xmlPath);
    } else {
        const wxString result = Transform(folder, baseName, fileName, doc, stylesheet, job);
        const wxString lower = result.Lower();
        // Set even for an empty file, as the file does exist; the message below then tells of it,
        // and nothing is opened.
        if (!result.empty())
            m_strWrittenFile = result;
        if (!result.empty() && wxFileName::GetSize(result) == 0) {
            m_messages.Add(wxString::Format(pf::LoadResourceString(IDS_EMPTY_RESULT), result));
            return;
        }
        // An HTML report is opened itself. For other kinds its folder is opened, "/a" for
        // "/a/slakt.rtf", and for .txt and .fo nothing.
        if (!result.empty() && !lower.EndsWith(".txt") && !lower.EndsWith(".fo"))
            OpenInDefaultApplication(lower.EndsWith(".html") ? result : result.BeforeLast('/'));
    }
}

// 999 gives "999 millisekunder", 90500 gives "1 minut och 30 sekunder" and 120000 gives "2
// minuter", without a part for zero seconds.
wxString XmlReports::DurationText(long long milliseconds) {
    if (milliseconds < 1000)
        return wxString::Format("%lld millisekunder", milliseconds);
    // What is left of a second is left out: the run took at least the time said.
    const long long seconds = milliseconds / 1000;
    const long long minutes = seconds / 60;
    const auto counted = [](long long n, const char* one, const char* many) {
        return wxString::Format("%lld %s", n, n == 1 ? one : many);
    };
    wxString text = minutes > 0 ? counted(minutes, "minut", "minuter") : wxString();
    if (seconds % 60 > 0)
        text += (text.empty() ? "" : " och ") + counted(seconds % 60, "sekund", "sekunder");
    return text;
}

// A quarter of the machine's memory, but at least 1 GiB: 16 GiB gives 4 GiB and 2 GiB gives 1 GiB.
// When sysconf cannot tell, the quarter counts as 0 and the least value holds.
long long XmlReports::DefaultStylesheetMemoryLimit() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const long long quarter = pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize / 4 : 0;
    return std::max(quarter, 1LL << 30);
}

bool XmlReports::SaveXml(xmlDoc* doc, const wxString& path) {
    xmlChar* bytes = nullptr;
    int length = 0;
    xmlDocDumpMemoryEnc(doc, &bytes, &length, "UTF-8");
    const std::string text(bytes ? reinterpret_cast<const char*>(bytes) : "", bytes ? length : 0);
    xmlFree(bytes);
    wxString error;
    // An empty dump counts as a failure, so that an earlier report is not replaced by an empty
    // file.
    if (text.empty() || !pf::WriteFileAtomically(path, text, &error)) {
        m_messages.Add(pf::LoadResourceString(IDS_FILE_ERROR) + " " + error);
        return false;
    }
    return true;
}

// Runs the stylesheet and, where there is one, its second stage. The result is the path from the
// last run made, or empty when that run gave no file.
wxString XmlReports::Transform(const wxString& folder, const wxString& baseName, const wxString& fileName,
                               xmlDoc* doc, const wxString& stylesheet, JobProgress* job) {
    const wxString base = MakeAsciiFileName(baseName);
    const wxString supportFolder = folder + base + "_files";
    wxArrayString params;
    params.Add("dir=" + base + "_files");
    params.Add("base=" + folder);
    params.Add("lang=" + m_environment.language);
    const wxString outPath = folder + fileName;

    // The person may stop a stylesheet: it runs as long as the stylesheet says, which may be for ever.
    if (job)
        job->SetCancelEnabled(true);
    Log("xslt: " + stylesheet);
    wxString result = ApplyStylesheet(supportFolder, doc, stylesheet, params, outPath, job);
    Log("done: " + stylesheet);

    // The second stage is found by name alone: "a.xsl" is followed by "a.xslb" in the same folder.
    // It starts from the same document and output path, and XmlCopy turns the first stage's
    // tmp.xml into tmp2.xml in between.
    const wxString second = stylesheet + "b";
    // A stop during the first stage must not start the second.
    if (wxFileName::IsFileReadable(second) && !(job && job->CancelRequested())) {
        Log("xslt " + second);
        XmlCopy().Process(supportFolder + "/tmp.xml", supportFolder + "/tmp2.xml");
        Log("xml modified: " + second);
        result = ApplyStylesheet(supportFolder, doc, second, params, outPath, job);
        Log("done: " + second);
    }
    if (job)
        job->SetCancelEnabled(false);
    return result;
}

wxString XmlReports::ApplyStylesheet(const wxString& supportFolder, xmlDoc* doc, const wxString& stylesheet,
                                     const wxArrayString& params, const wxString& outPath, JobProgress* job) {
    pf::XsltRun run;
    for (size_t i = 0; i < params.size() && i < kMaxParams; ++i) {
        Log(wxString::Format("PARAM (%d) %s\n", static_cast<int>(i), params[i]));
        // Split at the first "=" only, so a folder that has one in its name stays whole:
        // "base=/a=b/" gives "base" and "/a=b/".
        run.params.emplace_back(params[i].BeforeFirst('='), params[i].AfterFirst('='));
    }
    Log(wxString::Format("XSLT %s", stylesheet));
    run.stylesheet = stylesheet;
    run.outputPath = outPath;
    run.writeFolder = supportFolder;
    run.readFolders = {wxFileName(stylesheet).GetPath(), m_environment.programFolder};
    // Lets the running stylesheet see Avbryt; without a job only the bounds below can end it
    // early.
    if (job)
        run.stopRequested = [job] { return job->CancelRequested(); };
    run.timeLimit = m_stylesheetTimeLimit;
    run.timePerElement = m_stylesheetTimePerElement;
    run.xpathOperations = m_stylesheetOperations;
    run.xpathOperationsPerElement = m_stylesheetOperationsPerElement;
    run.memoryLimit = m_stylesheetMemoryLimit;
    run.resultLimit = m_stylesheetResultLimit;
    run.resultPerElement = m_stylesheetResultPerElement;
    const pf::XsltOutcome outcome = pf::TransformXml(run, doc);
    const auto bounded = [&](unsigned id, const wxString& bound) {
        Log(wxString::Format("XSLT stopped at its bound %s", bound));
        ui::Message(wxString::Format(pf::LoadResourceString(id), stylesheet, bound), ui::Buttons::Ok,
                    ui::Icon::Error);
    };
    const auto megabytes = [](long long bytes) {
        // Rounded up to whole mebibytes, so a small bound is never shown as 0: 1500000 bytes give
        // 2.
        return wxString::Format("%lld", (bytes + (1 << 20) - 1) >> 20);
    };
    switch (outcome.status) {
        case pf::XsltStatus::Done:
            Log(wxString::Format("OUT %s", outPath));
            return outPath;
        case pf::XsltStatus::StylesheetUnusable:
            ui::Message(wxString::Format(pf::LoadResourceString(IDS_XSL_UNUSABLE), outcome.message),
                        ui::Buttons::Ok, ui::Icon::Error);
            break;
        case pf::XsltStatus::TransformFailed:
            Log(pf::LoadResourceString(IDS_XSLT_FAILED) + "\n" + outcome.message);
            ui::Message(wxString::Format(pf::LoadResourceString(IDS_XSLT_FAILED_WHY), stylesheet,
                                         FirstLines(outcome.message)),
                        ui::Buttons::Ok, ui::Icon::Error);
            break;
        // Goes to the note list with the other file errors instead of a box of its own.
        case pf::XsltStatus::SaveFailed:
            m_messages.Add(pf::LoadResourceString(IDS_FILE_ERROR) + " " + outcome.message);
            break;
        case pf::XsltStatus::ContextFailed:
        // No box for a stop the user asked for: ReportRun puts the word about a cancelled run in
        // its result.
        case pf::XsltStatus::Stopped:
            break;
        case pf::XsltStatus::TimedOut:
            Log(wxString::Format("XSLT stopped after %lld ms", outcome.bound));
            ui::Message(wxString::Format(pf::LoadResourceString(IDS_XSLT_TIMED_OUT), stylesheet,
                                         DurationText(outcome.bound)),
                        ui::Buttons::Ok, ui::Icon::Error);
            break;
        case pf::XsltStatus::TooManyOperations:
            bounded(IDS_XSLT_TOO_MANY_STEPS, wxString::Format("%lld", outcome.bound));
            break;
        case pf::XsltStatus::TooMuchMemory:
            bounded(IDS_XSLT_TOO_MUCH_MEMORY, megabytes(outcome.bound));
            break;
        case pf::XsltStatus::ResultTooLarge:
            bounded(IDS_XSLT_RESULT_TOO_LARGE, megabytes(outcome.bound));
            break;
        case pf::XsltStatus::TooDeep:
            bounded(IDS_XSLT_TOO_DEEP, wxString::Format("%lld", outcome.bound));
            break;
        case pf::XsltStatus::TooManyVariables:
            bounded(IDS_XSLT_TOO_MANY_VARIABLES, wxString::Format("%lld", outcome.bound));
            break;
    }
    // Each status but Done ends here, and WriteOutput takes the empty path to mean that no report
    // was written.
    return wxString();
}
