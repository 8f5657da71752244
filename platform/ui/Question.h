#pragma once
// A question whose Enter answers No, for a Yes that cannot be undone (a deletion, a file replaced, a
// statement that may destroy data, every id cleared at once). Shown by the wx door, from any thread, the
// box's default button is No; a scripted door records that it was asked so. The answer is the same either
// way. Yes/No, or Yes/No/Cancel where Cancel ends a series of such questions.
#include "platform/ui/UserInterface.h"

namespace ui {

Answer AskNoByDefault(const wxString& text, Icon icon = Icon::Warning, const wxString& caption = wxString(),
                      Buttons buttons = Buttons::YesNo);

}  // namespace ui
