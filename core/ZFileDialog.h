#pragma once
// The file chooser that remembers a start folder per file extension: settings folder/<extension key> holds
// the folder of the last file chosen with that extension. The chooser itself is asked for through the
// user-interface door, so the folder rules run in tests without a display.
#include <wx/object.h>
#include <wx/string.h>

#include "platform/ui/UserInterface.h"

class wxWindow;

class ZFileDialog : public wxObject {
public:
    // Flags of the classic file dialog that the program uses.
    static constexpr long kFileMustExist = 0x1000;
    static constexpr long kHideReadOnly = 0x4;
    static constexpr long kOverwritePrompt = 0x2;

    // `filter` is "description|pattern|description|pattern||"; patterns separated by ';'. A save chooser
    // refuses a file open in the program (OpenFileRefusal) and, with kOverwritePrompt, asks before an
    // existing file is replaced (ui::UserInterface::ChooseFile).
    ZFileDialog(bool openDialog = true, const wxString& defaultExtension = {}, const wxString& fileName = {},
                long flags = kHideReadOnly, const wxString& filter = {}, wxWindow* parent = nullptr);

    // Shows the chooser in the remembered folder, titled by m_request.title ("Öppna" or "Spara som" when
    // the caller gave none); wxID_OK or wxID_CANCEL.
    virtual int DoModal();
    // DoModal for the commands that open, import and export files: the chooser starts in the folder of the
    // last file chosen for the same purpose, which the profile keeps as "Previous Folder"/folderKey (without
    // one, in m_request.folder as the caller set it), and the folder of the file chosen now is kept there.
    int DoModalInPreviousFolder(const char* folderKey);

    // The chosen file after OK: full path, name with extension, name without it, extension.
    wxString GetPathName() const { return m_strPathName; }
    wxString GetFileName() const;
    wxString GetFileTitle() const;
    wxString GetFileExt() const;
    // The file type chosen, counted from 0 in the order of the filter.
    int GetFilterIndex() const { return m_nFilterIndex; }

    // The folder the chooser starts in: the remembered one, else the caller's m_request.folder, else the
    // program data folder for style sheets and SQL files, else the documents folder.
    wxString GetStartFolder() const;

    // The key of a default extension: the text after its last '.' when that '.' is not the first character
    // ("fop.bat" gives "bat", "a." gives ""), else the extension as given ("plb", ".plb").
    static wxString ExtensionKeyOf(const wxString& defaultExtension);
    // The wx wildcard of a filter. GTK matches patterns exactly, so each pattern is joined by a form that
    // ignores case ("*.plb" also finds "FAMILJ.PLB" as "*.[pP][lL][bB]").
    static wxString FilterToWildcard(const wxString& filter);

    wxString m_strExtensionKey;
    ui::FileRequest m_request;  // what the chooser is asked; callers may set a title before DoModal

private:
    wxString m_strPathName;
    int m_nFilterIndex = 0;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(ZFileDialog);
};
