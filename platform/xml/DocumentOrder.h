#pragma once
// XPath sorts node sets by document order many times a run. The XML library keeps each element's place in
// document order in the element's content pointer (negated, which an element never uses otherwise) once the
// document is numbered, and libxslt numbers a document when a transformation is set up unless its root
// already carries a number. Over a document of millions of elements that walk takes most of a second and
// nothing can stop it; this one gives each element the same number and looks for a stop as it goes.
#include <functional>
#include <libxml/tree.h>

namespace pf::xml {

// Numbers the elements of doc as the XML library's own ordering does; nothing for a document already
// numbered. `stop` is asked every few thousand elements: once it answers true the walk ends at once and
// false is returned, the document numbered only in part (a transformation must not use it then).
bool NumberInDocumentOrder(xmlDoc* doc, const std::function<bool()>& stop);

// How many elements a numbered document has (the last one's number); 0 for one that is not numbered.
long long NumberedElements(const xmlDoc* doc);

}  // namespace pf::xml
