#pragma once
// The application's commands that start programs outside it: the picture viewer (60076), GraphViz dot
// (60102), the FO formatter (60105), the log viewer (60106) and help (57670). Every program gets its
// arguments as a vector, never a command line built by formatting, so a file name with blanks or quotes
// reaches it as the one argument it is. Programs start through a launcher that tests replace.
#include <memory>
#include <vector>
#include <wx/string.h>

#include "platform/Process.h"

constexpr int ID_PICTURE_VIEWER = 60076;
constexpr int ID_GRAPHVIZ_DOT = 60102;
constexpr int ID_FOP = 60105;
constexpr int ID_SHOW_LOG = 60106;
constexpr int ID_HELP = 57670;

// Starts outside programs: pf::RunProcess and pf::OpenWithDefaultApp unless a test installed its own.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual pf::ProcessResult Run(const std::vector<wxString>& argv, int waitMs, const wxString& outputFile);
    virtual pf::ProcessResult OpenWithDefaultApp(const wxString& pathOrUrl);
};
ProgramLauncher& Launcher();
// Installs a launcher and returns the one before; null brings back the real one.
std::unique_ptr<ProgramLauncher> InstallLauncher(std::unique_ptr<ProgramLauncher> launcher);

// How long dot and the FO formatter are waited for before the result is looked at.
constexpr int kOutsideProgramWaitMs = 5000;

// Opens a file, folder or address in the desktop's default application for it; when that cannot start, says
// so with the opener's name and the system's reason.
void OpenInDefaultApplication(const wxString& pathOrUrl);

// The picture viewer named in the settings (default/viewer); empty means the desktop's default application
// for a picture file.
wxString PictureViewerSetting();
// Starts the picture viewer on a picture: the named viewer with the path as its one argument, else the
// desktop's default application; never waited for, nothing reported.
pf::ProcessResult LaunchPictureViewer(const wxString& path);
// LaunchPictureViewer, and a viewer that does not start is reported with its name and the system's reason.
void ShowPicture(const wxString& path);

// The name a chosen input suggests for the output: the text between the path's last '/' and its last '.',
// then the extension; empty when the '.' does not come after the '/'.
wxString OutputNameFor(const wxString& inputPath, const wxString& extension);
// FOP's output switch for an output file: "-pdf" or "-rtf" by its extension (any case), empty for any other.
wxString FopOutputSwitch(const wxString& outputPath);

// The command handlers.
void OnPictureViewer();
bool PictureViewerEnabled();  // a viewer is named: the desktop's default application needs a file
void OnGraphVizDot();
void OnFopPdf();
void OnShowLog();
void OnHelp();
