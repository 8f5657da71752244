#pragma once
// The command layout of the main window: toolbar order, accelerators, status-bar panes and which commands
// still wait for the part of the program that handles them. Plain data, so it can be checked without a
// display.
#include <vector>
#include <wx/accel.h>
#include <wx/string.h>

namespace main_commands {

// Toolbar buttons in order; 0 stands for a separator.
const std::vector<unsigned>& ToolbarLayout();
// Buttons that show a pressed state (a flag their command toggles).
bool IsToggleButton(unsigned commandId);

// The accelerator table of the main window.
std::vector<wxAcceleratorEntry> Accelerators();

// Status-bar panes after the message pane: the status-text pane, sized by a text of blanks, and the lock-key
// indicators.
enum Pane {
    kMessagePane = 0,
    kStatusTextPane = 1,
    kCapsPane = 2,
    kNumPane = 3,
    kScrollPane = 4,
    kPaneCount = 5
};
constexpr unsigned kStatusTextWidthString = 32832;
constexpr unsigned kIndicatorStrings[] = {59137, 59138, 59139};

// True for a command of the menu, toolbar or accelerators whose handler is not in the program yet: the main
// window shows it disabled. A part that brings a handler removes its ids here.
bool IsAwaitingHandler(unsigned commandId);
const std::vector<unsigned>& AwaitingHandler();
// Commands that only a document window handles: the main window shows them disabled while the active window
// (its view, document or frame) does not answer them.
const std::vector<unsigned>& DocumentWindowCommands();

// A command string is "prompt\ntooltip". The prompt is shown in the status bar while a menu item is
// highlighted, the tooltip over a toolbar button (the whole text when it has no newline).
wxString PromptOf(const wxString& commandString);
wxString TooltipOf(const wxString& commandString);

}  // namespace main_commands
