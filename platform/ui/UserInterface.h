#pragma once
// The one door from the program's logic to the person: message boxes, file choosers, modal dialogs, the
// wait cursor, status text and progress. The window build installs the wx implementation; tests install
// ScriptedUserInterface, which records what is shown and answers from a prepared script.
#include <functional>
#include <memory>
#include <vector>
#include <wx/string.h>

class wxWindow;
class wxDialog;

namespace ui {

// Button sets and answers of the classic message box.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No };

struct FileRequest {
    bool save = false;  // save chooser (else open)
    wxString title;
    wxString wildcard;            // wx form "desc|pattern|desc|pattern"
    wxString defaultExtension;    // without the dot
    wxString folder;              // start folder
    wxString fileName;            // proposed name
    bool overwritePrompt = true;  // save: ask before replacing (ChooseFile), Enter answering No
    bool mustExist = true;        // open: the file must exist
    bool multiple = false;
    int filterIndex = 0;  // the wildcard pair shown first
    // Save: the file a chosen path is written as, where the command gives it an ending of its own by the file
    // type chosen; the question about replacing a file is asked about that one. None: the path as chosen,
    // with the default extension added to a name without one.
    std::function<wxString(const wxString& path, int filterIndex)> targetOf;
    // Save: why the target may not be written (a database open in the program), or empty when it may.
    std::function<wxString(const wxString& target)> refuseTarget;
};

struct FileAnswer {
    bool ok = false;
    wxString path;                // the chosen file (the first when several)
    std::vector<wxString> paths;  // all chosen files
    int filterIndex = 0;
};

class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual Answer MessageBox(const wxString& text, const wxString& caption, Buttons buttons, Icon icon) = 0;
    // A question whose Yes cannot be undone (ui::AskNoByDefault): Enter answers No where the door can make
    // No the default button. A door that cannot asks it as any question.
    virtual Answer AskNoByDefault(const wxString& text, const wxString& caption, Buttons buttons, Icon icon) {
        return MessageBox(text, caption, buttons, icon);
    }
    // The file chooser as the logic asks for it (the same for every door): the door's chooser, the default
    // extension added to a name without one (WithDefaultExtension, then the request's targetOf), and for a
    // save chooser the target refused with a message (refuseTarget) or, when something of that name exists,
    // the question whether to replace it, whose Enter answers No. A refusal or a No shows the chooser again
    // on that name; only its Avbryt ends the choice. The answer's paths are the targets.
    FileAnswer ChooseFile(const FileRequest& request);
    // The door's own chooser: the names as the person chose them. The toolkit's question before a file is
    // replaced is never asked: its Enter would answer Ersätt, and ChooseFile asks its own.
    virtual FileAnswer ShowFileChooser(const FileRequest& request) = 0;
    // Runs a modal dialog built by the caller; returns its end code (wxID_OK, wxID_CANCEL, ...).
    // A scripted interface does not show the dialog: it returns the next prepared code.
    virtual int RunModal(wxDialog& dialog, const wxString& name) = 0;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    virtual void SetStatusText(const wxString& text, int pane = 0) = 0;
    // True when every member may be called on any thread as it is (a scripted interface answers at once).
    virtual bool AnswersOnAnyThread() const { return false; }
};

// The installed interface; there is always one (a plain wx one until the application installs its own).
// Called on a worker thread, for an interface that does not answer on any thread, it gives a stand-in that
// carries each call over to the user-interface thread: a call with an answer waits for it, the others
// (wait cursor, status text) are only posted, in order. The user-interface thread must be serving events
// meanwhile, as it does in a progress dialog; a worker that asks while that thread waits for it to end
// would wait for ever. Logic therefore never needs to know which thread it runs on.
UserInterface& Get();
// Installs an interface and returns the previous one (null when none had been made yet). Installing null
// brings back the plain wx interface on the next Get().
std::unique_ptr<UserInterface> Install(std::unique_ptr<UserInterface> ui);

// A chosen path with the request's default extension added when the name has none. When opening, a file
// that exists under the name as typed is taken as it is.
wxString WithDefaultExtension(const wxString& path, const FileRequest& request);

// Short forms.
Answer Message(const wxString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
               const wxString& caption = wxString());

// Shows the wait cursor for the scope.
class WaitCursor {
public:
    WaitCursor() { Get().BeginWait(); }
    ~WaitCursor() { Get().EndWait(); }
};

}  // namespace ui
