#pragma once
// Persons dragged between windows are handed over inside the program: the source keeps its rows and names
// itself in the application for the length of the drag; the data object carries nothing but its format.
#include <functional>
#include <vector>
#include <wx/dataobj.h>

class CListDoc;
class CListPerson;

// The private clipboard format of drags inside the program.
wxDataFormat PelloraniaItemFormat();
// An empty object of that format.
wxDataObject* NewPelloraniaItem();

// Runs a drag of rows out of a person list: the rows become the document's drag list and the document the
// application's drag source while `drag` runs, whatever it returns or throws.
void RunListDrag(CListDoc& source, const std::vector<CListPerson*>& rows, int kind,
                 const std::function<void()>& drag);

// The drop of the current drag on a person list. A drag out of the same database is refused quietly; one
// out of another database is refused with a message until persons can be copied between databases. True
// when the persons were taken.
bool DropOnList(CListDoc& target);
