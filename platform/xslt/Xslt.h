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
    // A run that has not ended by then is stopped; zero: no bound.
    std::chrono::milliseconds timeLimit{0};
};

enum class XsltStatus {
    Done,
    StylesheetUnusable,  // not found, not readable, not well-formed or not XSLT
    ContextFailed,       // libxslt could not set up the run
    TransformFailed,     // an error or xsl:message terminate="yes" stopped the transformation
    SaveFailed,          // the result could not be written
    Stopped,             // stopRequested answered true; nothing was written
    TimedOut,            // the time limit passed; nothing was written
};

struct XsltOutcome {
    XsltStatus status = XsltStatus::Done;
    // StylesheetUnusable: the XML library's last error ("NULL" when it has none); TransformFailed: every
    // message of the run, in order; SaveFailed: the system's reason.
    wxString message;
};

// Transforms doc (left as it is) with the stylesheet into run.outputPath. A stopped run ends within a
// fraction of a second even in a stylesheet that would never end; files it wrote with exsl:document before
// that stay where they are (inside the write folder).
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
