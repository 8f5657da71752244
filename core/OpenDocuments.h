#pragma once
// The program's open documents, as a document or window above core needs them to find the others (the trees
// that remember a database, the database of the window in front, a file already open) without the rest of
// the application object. Without a program (a test that makes no application object, or one without a
// document manager) there are none.
#include <vector>
#include <wx/string.h>

class CListDoc;
class wxDocTemplate;
class wxDocument;
class wxView;

// In the document manager's order.
std::vector<wxDocument*> OpenDocuments();
// The document and the view of the active window; null when there is none.
wxDocument* CurrentDocument();
wxView* CurrentView();
// Closes a document as the manager does, asking nothing.
void CloseOpenDocument(wxDocument* document);
// Puts a document at the end of the manager's order (the manager closes its documents front to back).
void MoveDocumentToEnd(wxDocument* document);
// Adds a saved file to the manager's recent-files list.
void AddToRecentFiles(const wxString& path);

// The person editors: the open documents of the person template.
std::vector<wxDocument*> OpenPersonEditors();
// The manager makes a document by its class and hands it nothing: the database that opens an editor, or
// that may cause one to be made, leaves itself (and the unit) here, and the editor's document takes them
// while it is made.
void HandOverToPersonEditor(CListDoc* database, int unitId);
void HandOverToPersonEditor(CListDoc* database);
CListDoc* HandedOverDatabase();
int HandedOverUnitId();
// A new person editor through the person template, for the database and unit handed over first; null when
// there is no program or template, or when the editor refused to open.
wxDocument* NewPersonEditor(CListDoc* database, int unitId);
// A new, empty document of a template, named as the template names its documents; null when it could not be
// made or refused to open (its views are gone then).
wxDocument* NewDocumentFrom(wxDocTemplate& documentTemplate, long flags);

// The document a drag inside the program carries persons from (null while none runs) and the drag's kind
// (the list's: 0 left button, 1 right button), for the window that takes the drop.
wxDocument* DragSourceDocument();
void SetDragSourceDocument(wxDocument* document);
int DragKind();
void SetDragKind(int kind);

// The document being read or written right now, for the items it makes while it loads; null otherwise.
// Without a program it is kept in a slot of its own, so documents also load in a test without one.
wxDocument* LoadingDocument();
void SetLoadingDocument(wxDocument* document);
