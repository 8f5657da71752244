#pragma once
// A Yes/No question whose Enter answers No, for a Yes that cannot be undone (a statement that may destroy
// data, every id cleared at once). With the wx door installed, on the user-interface thread, the box's
// default button is No; otherwise (a script, or a worker's stand-in) it is asked as any Yes/No question, and
// the answer is the same either way.
#include "platform/ui/UserInterface.h"

namespace ui {

Answer AskNoByDefault(const wxString& text, Icon icon = Icon::Warning, const wxString& caption = wxString());

}  // namespace ui
