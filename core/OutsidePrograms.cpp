#include "core/OutsidePrograms.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <wx/filename.h>

#include "core/Log.h"
#include "core/PelloraniaApp.h"
#include "core/XmlSettings.h"
#include "core/DatabaseCommands.h"
#include "core/ZFileDialog.h"
#include "core/ZNotepad.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"

namespace {

const unsigned kIdsShowPicture = 32784;  // "Vill du visa bilden"
const unsigned kIdsTextFilter = 32827;   // text files
const unsigned kIdsJpegFilter = 32841;   // JPEG pictures
const unsigned kIdsFopFilter = 32923;    // FO files
const unsigned kIdsPdfFilter = 32924;    // PDF and RTF files
const unsigned kIdsFopMissing = 32925;   // no FOP named on the settings page
const unsigned kIdsProgramDidNotStart = 33002;

const char kDot[] = "dot";
// Of a program's own words in a message: enough for its errors, not a whole log.
const size_t kSaidChars = 2000;

std::unique_ptr<ProgramLauncher>& Installed() {
    static std::unique_ptr<ProgramLauncher> launcher;
    return launcher;
}

ui::FileRequest OpenRequest(unsigned filterId, const wxString& extension) {
    ui::FileRequest request;
    request.title = wxString::FromUTF8("Öppna");
    request.wildcard = ZFileDialog::FilterToWildcard(pf::LoadResourceString(filterId));
    request.defaultExtension = extension;
    request.mustExist = true;
    return request;
}

// The save chooser for a converter's output, in the input's folder with the name the input suggests.
ui::FileRequest SaveRequest(unsigned filterId, const wxString& extension, const wxString& inputPath,
                            const wxString& name) {
    ui::FileRequest request;
    request.save = true;
    request.title = "Spara som";
    request.wildcard = ZFileDialog::FilterToWildcard(pf::LoadResourceString(filterId));
    request.defaultExtension = extension;
    request.folder = wxFileName(inputPath).GetPath();
    request.fileName = name;
    request.overwritePrompt = true;
    request.refuseTarget = &OpenFileRefusal;
    return request;
}

// A program's own words on what went wrong; a log may come in any encoding, and the person must read it.
wxString ReadLog(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    return text;
}

// How a converter's run ended for the command that started it.
enum class Converted {
    Done,     // it ended well: its result is there
    Running,  // it still works on its result after the wait
    Failed,   // it did not start or ended with an error, which was shown
};

// Runs a converter that writes `output` and waits for it. A converter that failed shows what it wrote to its
// log instead, so a picture or a folder is never opened on a result that is not there.
Converted RunConverter(const std::vector<wxString>& argv, const wxString& output) {
    const wxString log = output + ".log";
    const pf::ProcessResult result = Launcher().Run(argv, kOutsideProgramWaitMs, log);
    if (!result.started) {
        Log(argv[0] + ": " + result.errorText);
        ui::Message(pf::LoadResourceString(kIdsProgramDidNotStart) + "\n" + argv[0] + ": " + result.errorText,
                    ui::Buttons::Ok, ui::Icon::Warning);
        return Converted::Failed;
    }
    if (!result.finished)
        return Converted::Running;
    if (result.exitCode != 0) {
        ZNotepad notepad;
        notepad.m_strText = ReadLog(log);
        if (notepad.m_strText.empty())
            notepad.m_strText = wxString::Format(wxString::FromUTF8("%s avslutades med felkod %d."), argv[0],
                                                 result.exitCode);
        notepad.DoModal();
        return Converted::Failed;
    }
    return Converted::Done;
}

// An output file as it stands before a run, to tell afterwards whether the run wrote it.
struct FileState {
    bool regular = false;
    struct stat st {};
};

FileState StateOf(const wxString& path) {
    FileState state;
    state.regular = ::stat(path.utf8_str(), &state.st) == 0 && S_ISREG(state.st.st_mode);
    return state;
}

// Whether a regular file stands at the path now that was not there before, or was written since.
bool Written(const wxString& path, const FileState& before) {
    const FileState now = StateOf(path);
    if (!now.regular)
        return false;
    if (!before.regular)
        return true;
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return now.st.st_ino != before.st.st_ino || now.st.st_dev != before.st.st_dev ||
           now.st.st_size != before.st.st_size || !same(now.st.st_mtim, before.st.st_mtim) ||
           !same(now.st.st_ctim, before.st.st_ctim);
}

// A program that did not start, in the words of the system.
void ReportNotStarted(const wxString& program, const pf::ProcessResult& result) {
    ui::Message(wxString::Format("%s\n%s", program, result.errorText), ui::Buttons::Ok, ui::Icon::Warning);
}

}  // namespace

pf::ProcessResult ProgramLauncher::Run(const std::vector<wxString>& argv, int waitMs,
                                       const wxString& outputFile) {
    return pf::RunProcess(argv, waitMs, outputFile);
}

pf::ProcessResult ProgramLauncher::OpenWithDefaultApp(const wxString& pathOrUrl) {
    return pf::OpenWithDefaultApp(pathOrUrl);
}

ProgramLauncher& Launcher() {
    static ProgramLauncher real;
    return Installed() ? *Installed() : real;
}

std::unique_ptr<ProgramLauncher> InstallLauncher(std::unique_ptr<ProgramLauncher> launcher) {
    return std::exchange(Installed(), std::move(launcher));
}

wxString PictureViewerSetting() {
    return DefaultSetting("viewer");
}

void OpenInDefaultApplication(const wxString& pathOrUrl) {
    const pf::ProcessResult result = Launcher().OpenWithDefaultApp(pathOrUrl);
    if (!result.started) {
        Log("xdg-open " + pathOrUrl + ": " + result.errorText);
        ReportNotStarted("xdg-open", result);
    }
}

pf::ProcessResult LaunchPictureViewer(const wxString& path) {
    const wxString viewer = PictureViewerSetting();
    return viewer.empty() ? Launcher().OpenWithDefaultApp(path) : Launcher().Run({viewer, path}, 0, {});
}

void ShowPicture(const wxString& path) {
    const pf::ProcessResult result = LaunchPictureViewer(path);
    if (!result.started) {
        const wxString viewer = PictureViewerSetting();
        Log((viewer.empty() ? wxString("xdg-open") : viewer) + " " + path + ": " + result.errorText);
        ReportNotStarted(viewer.empty() ? wxString("xdg-open") : viewer, result);
    }
}

wxString OutputNameFor(const wxString& inputPath, const wxString& extension) {
    const size_t slash = inputPath.find_last_of('/');
    const size_t dot = inputPath.find_last_of('.');
    if (dot == wxString::npos || (slash != wxString::npos && slash > dot))
        return {};
    const size_t start = slash == wxString::npos ? 0 : slash + 1;
    return inputPath.Mid(start, dot - start) + extension;
}

wxString FopOutputSwitch(const wxString& outputPath) {
    const wxString extension = wxFileName(outputPath).GetExt().Lower();
    return extension == "pdf" || extension == "rtf" ? "-" + extension : wxString();
}

void OnPictureViewer() {
    const wxString viewer = PictureViewerSetting();
    if (viewer.empty())
        return;
    const pf::ProcessResult result = Launcher().Run({viewer}, 0, {});
    if (!result.started)
        ReportNotStarted(viewer, result);
}

bool PictureViewerEnabled() {
    return !PictureViewerSetting().empty();
}

void OnGraphVizDot() {
    const ui::FileAnswer input = ui::Get().ChooseFile(OpenRequest(kIdsTextFilter, "txt"));
    if (!input.ok)
        return;
    const ui::FileAnswer output = ui::Get().ChooseFile(
        SaveRequest(kIdsJpegFilter, "jpg", input.path, OutputNameFor(input.path, ".jpg")));
    if (!output.ok)
        return;
    // A picture of that name from an earlier run is not this run's.
    const FileState before = StateOf(output.path);
    switch (RunConverter({kDot, "-Tjpeg", input.path, "-o", output.path}, output.path)) {
        case Converted::Failed:
            return;
        case Converted::Running:
            // A file of that name is the picture of an earlier run until dot is done: it is neither shown nor
            // said to be made.
            ui::Message(
                wxString::Format(wxString::FromUTF8("GraphViz arbetar ännu med bilden %s av %s. Öppna "
                                                    "den när GraphViz är klart."),
                                 output.path, input.path),
                ui::Buttons::Ok, ui::Icon::Information);
            return;
        case Converted::Done:
            break;
    }
    if (!Written(output.path, before)) {
        // Ended well by its exit status, but without its picture: what it wrote of why, when anything.
        wxString text =
            wxString::Format(wxString::FromUTF8("GraphViz avslutades utan att skriva bilden %s av %s."),
                             output.path, input.path);
        const wxString said = ReadLog(output.path + ".log").Strip(wxString::both);
        if (!said.empty())
            text += "\n\n" + said.Left(kSaidChars);
        ui::Message(text, ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    ui::Message(
        wxString::Format(wxString::FromUTF8("GraphViz gjorde bilden %s av %s."), output.path, input.path),
        ui::Buttons::Ok, ui::Icon::Information);
    ShowPicture(output.path);
}

void OnFopPdf() {
    const wxString fop = DefaultSetting("fop-path");
    if (fop.empty()) {
        ui::Message(pf::LoadResourceString(kIdsFopMissing), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    const ui::FileAnswer input = ui::Get().ChooseFile(OpenRequest(kIdsFopFilter, "fo"));
    if (!input.ok)
        return;
    const ui::FileAnswer output =
        ui::Get().ChooseFile(SaveRequest(kIdsPdfFilter, "pdf", input.path, OutputNameFor(input.path, "")));
    if (!output.ok)
        return;
    // The output switch comes from the file name the person chose; only the two formats FOP is asked for
    // here may reach its command line.
    const wxString format = FopOutputSwitch(output.path);
    if (format.empty()) {
        ui::Message(
            wxString::Format(wxString::FromUTF8("FOP skriver här endast pdf- och rtf-filer. Ge filen %s "
                                                "ändelsen .pdf eller .rtf."),
                             wxFileName(output.path).GetFullName()),
            ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    const Converted converted = RunConverter({fop, "-fo", input.path, format, output.path}, output.path);
    // Its result goes into a folder that is there already: the person may look into it while FOP still works.
    if (converted == Converted::Done ||
        (converted == Converted::Running &&
         ui::Message(pf::LoadResourceString(kIdsShowPicture), ui::Buttons::YesNo, ui::Icon::Question) ==
             ui::Answer::Yes))
        OpenInDefaultApplication(wxFileName(output.path).GetPath());
}

void OnShowLog() {
    if (!HasApp())
        return;
    // The plain chooser, not the one that remembers folders: it always starts in the data folder and lists
    // every file there.
    ui::FileRequest request;
    request.title = "Visa logfilen";
    request.folder = GetApp().GetAppDataFolder();
    request.wildcard = "Alla filer (*)|*";
    request.defaultExtension = "log";
    request.mustExist = true;
    const ui::FileAnswer answer = ui::Get().ChooseFile(request);
    if (answer.ok)
        GetApp().OpenWithAssociatedProgram(answer.path);
}

void OnHelp() {
    if (HasApp())
        GetApp().OpenWithAssociatedProgram(GetApp().GetProgramFilePath("help.html"));
}
