#pragma once
// What every document view does with its child frame: the frame is a tab of the main window, made when the
// view is created and destroyed when the view closes.
class wxDocMDIChildFrame;
class wxDocument;
class wxView;

// Creates `frame` (built with its default constructor) as a child of the main window for the view, and shows
// it. False, with the frame deleted, when there is no main window to hold it.
bool CreateChildFrame(wxDocMDIChildFrame* frame, wxDocument* doc, wxView* view);
// The view's part of closing: lets the document close, then destroys the frame when asked to.
bool CloseChildFrame(wxView* view, bool deleteWindow);
