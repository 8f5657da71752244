/*
 * Remembers one font by pointer, without owning it, and sets it on a dialog's controls, picked by
 * id or as direct children; while none is set, both setters return at once.
 */
#include "core/DialogFont.h"

#include <wx/font.h>
#include <wx/window.h>

namespace {

const wxFont* g_dialogFont = nullptr;

}  // namespace

void UseDialogFont(const wxFont* font) {
    g_dialogFont = font;
}

const wxFont* DialogFont() {
    return g_dialogFont;
}

void SetDialogFontOnControls(const int* controlIds, unsigned byteCount, wxWindow* dialog) {
    if (!g_dialogFont || !dialog || !controlIds)
        return;
    // The size is in bytes: with a four-byte int, 12 means three ids.
    for (unsigned i = 0; i < byteCount / sizeof(int); ++i) {
        if (wxWindow* control = dialog->FindWindow(controlIds[i])) {
            control->SetFont(*g_dialogFont);
            control->Refresh();
        }
    }
}

void SetDialogFontOnChildren(wxWindow* dialog) {
    if (!g_dialogFont || !dialog)
        return;
    for (wxWindow* child : dialog->GetChildren())
        child->SetFont(*g_dialogFont);
}
