#pragma once
// XSL transformations (libxslt, with the EXSLT extensions registered as xsltproc has them), each run fenced
// in: a stylesheet is a file from outside, and XSLT can read documents (document(), xsl:import, entities)
// and write them (exsl:document). A run may read only inside the folders it names, write files and make
// folders only inside its write folder, and never reach the network; whatever it tries beyond that is
// refused and fails the run. The result file is written whole or not at all.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <libxml/tree.h>
#include <wx/string.h>

namespace pf {

struct XsltRun {
    wxString stylesheet;  // an absolute path
    // Passed as strings (never read as XPath), in order.
    std::vector<std::pair<wxString, wxString>> params;
    // The result file. Relative exsl:document addresses resolve against it.
    wxString outputPath;
    // The one folder a stylesheet may write in and make folders under; it may read there too.
    wxString writeFolder;
    // Further folders whose files it may read (the stylesheet's own folder is one of them).
    std::vector<wxString> readFolders;
    // Asked about ten times a second while the run lasts (from another thread); true stops it.
    std::function<bool()> stopRequested;
    // A run that has not ended by then is stopped; zero: no bound. It grows by timePerElement for every
    // element of the document, since a report's stylesheet takes time in step with it.
    std::chrono::milliseconds timeLimit{0};
    std::chrono::microseconds timePerElement{0};
    // The steps one XPath expression (and whatever one instruction evaluates) may take, and as many more per
    // element of the document, which an expression may well walk a few times; zero: no bound.
    unsigned long xpathOperations = 0;
    unsigned long xpathOperationsPerElement = 0;
    // The memory the run may hold at once (its result tree, variables, node sets); zero: no bound.
    long long memoryLimit = 0;
    // The bytes the result file may grow to, and as many more per element of the document; zero: no bound.
    long long resultLimit = 0;
    long long resultPerElement = 0;
};

// How deep templates may call each other, and how many variables may be bound at once: every call takes
// room on the stack of the thread that runs the transformation (a level takes well under a kilobyte, so a
// thread's 8 MB hold 3000 with room to spare), and a stylesheet that recurses without end must fail, not
// take the program with it.
constexpr int kMaxTemplateDepth = 3000;
constexpr int kMaxTemplateVariables = 15000;

enum class XsltStatus {
    Done,
    StylesheetUnusable,  // not found, not readable, not well-formed or not XSLT
    ContextFailed,       // libxslt could not set up the run
    TransformFailed,     // an error or xsl:message terminate="yes" stopped the transformation
    SaveFailed,          // the result could not be written
    Stopped,             // stopRequested answered true; nothing was written
    TimedOut,            // the time limit passed; nothing was written
    TooManyOperations,   // one XPath expression passed xpathOperations; nothing was written
    TooMuchMemory,       // the run held more than memoryLimit; nothing was written
    ResultTooLarge,      // the result passed resultLimit; nothing was written
    TooDeep,             // templates called each other deeper than kMaxTemplateDepth; nothing was written
    TooManyVariables,    // more than kMaxTemplateVariables were bound at once; nothing was written
};

struct XsltOutcome {
    XsltStatus status = XsltStatus::Done;
    // StylesheetUnusable: the XML library's last error ("NULL" when it has none); TransformFailed: every
    // message of the run, in order; SaveFailed: the system's reason.
    wxString message;
    // The bound the run passed, the document's share included: TimedOut its time in milliseconds,
    // TooManyOperations the steps, TooMuchMemory and ResultTooLarge the bytes, TooDeep the levels of calls,
    // TooManyVariables the variables.
    long long bound = 0;
};

// Transforms doc (left as it is) with the stylesheet into run.outputPath. A stopped run ends within a
// fraction of a second even in a stylesheet that would never end or in one expression that would take
// for ever; so does a run past one of its bounds. The files it writes with exsl:document (inside the write
// folder) take their names only when the whole run succeeds: a run that fails or stops leaves none of them,
// and a file of the same name from before stays as it was.
XsltOutcome TransformXml(const XsltRun& run, xmlDoc* doc);

// The text contents of the stylesheet's top-level variables among `names` (by local name "variable" and
// attribute "name"), as a run would parse the stylesheet: reading only in its own folder and readFolders,
// never through the network. Nothing when it cannot be parsed.
std::map<wxString, wxString> ReadStylesheetVariables(const wxString& stylesheet,
                                                     const std::vector<wxString>& names,
                                                     const std::vector<wxString>& readFolders);

// True when path lies inside folder once every link of both is followed; a part of path that does not exist
// yet is taken as written, with "." and ".." worked out. False for a relative path.
bool PathWithin(const std::string& path, const std::string& folder);

// True when no part of path from folder down is a symbolic link and path holds no "..": a file opened there
// is the file the path names. The folders above folder are the person's own and may be links. A dangling
// link is still a link: opening it for writing would create its target wherever it points.
bool NoLinkFrom(const std::string& path, const std::string& folder);

}  // namespace pf
