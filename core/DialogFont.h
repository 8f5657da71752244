#pragma once
// The font the person chose for the texts of dialogs (the settings page's dialog font). The application
// object makes it and tells it here, as it tells the log and the tag vocabulary; a dialog applies it to its
// controls and needs nothing else of the application. Without one (no application object, or before the
// start-up has made it) the controls keep their own font. User-interface thread only.
class wxFont;
class wxWindow;

// The font to apply from now on; null for none. The caller keeps it alive until it tells another.
void UseDialogFont(const wxFont* font);
const wxFont* DialogFont();
// The font on the dialog's controls of these ids (byteCount: the size of the id array in bytes).
void SetDialogFontOnControls(const int* controlIds, unsigned byteCount, wxWindow* dialog);
// The font on every direct child of the dialog.
void SetDialogFontOnChildren(wxWindow* dialog);
