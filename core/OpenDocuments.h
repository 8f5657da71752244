#pragma once
// The program's open documents, as a document or window above core needs them to find the others (the trees
// that remember a database, the database of the window in front, a file already open) without the rest of
// the application object. Without a program (a test that makes no application object, or one without a
// document manager) there are none.
#include <vector>

class wxDocument;
class wxView;

// In the document manager's order.
std::vector<wxDocument*> OpenDocuments();
// The document and the view of the active window; null when there is none.
wxDocument* CurrentDocument();
wxView* CurrentView();
