#pragma once
// Persons dragged between windows are handed over inside the program: the source keeps its rows and names
// itself in the application for the length of the drag; the data object carries nothing but its format.
#include <functional>
#include <vector>
#include <wx/dataobj.h>

class CListDoc;
class CListPerson;
class wxDocument;

// The private clipboard format of drags inside the program.
wxDataFormat PelloraniaItemFormat();
// An empty object of that format.
wxDataObject* NewPelloraniaItem();

// Runs a drag out of a window of `source`: the document is the application's drag source while `drag` runs,
// and null again afterwards, whatever `drag` returns or throws.
void RunDocumentDrag(wxDocument& source, const std::function<void()>& drag);
// Runs a drag of rows out of a person list: the rows become the document's drag list, and the document the
// drag source as RunDocumentDrag makes it.
void RunListDrag(CListDoc& source, const std::vector<CListPerson*>& rows, int kind,
                 const std::function<void()>& drag);

// Whether a person list of `target` takes a drop from `source` at all: only another database's list offers
// persons to it.
bool AcceptsListDrop(const CListDoc& target, const wxDocument* source);
// The drop of a drag from `source` on a person list of `target`. Persons of another database's list are
// gathered in that database's set -1 and, after the user agreed, copied by the join. Without a join the
// user is told and nothing is written. True when the join was run.
bool DropOnList(CListDoc& target, wxDocument* source);
