#pragma once
// Freeing the document of a report of a whole database takes seconds: tens of millions of blocks, and the
// node heap's regions given back to the system one by one. A job whose document is no longer needed hands
// it over here, so that it can say it is over at once (Avbryt answered within a second, the next report
// started); the document is freed on a thread kept for that. What is handed over is freed in the order it
// came. The thread is started by the first hand-over; when the process ends it frees what it still holds
// before it is joined.
#include <functional>
#include <libxml/tree.h>

namespace pf::xml {

// Calls free on the freeing thread, after everything handed over before.
void FreeLater(std::function<void()> free);
// xmlFreeDoc(doc) on the freeing thread, the node heap's emptied regions given back after it; nothing for
// null.
void FreeDocumentLater(xmlDoc* doc);
// Returns once everything handed over before the call has been freed.
void WaitUntilFreed();

}  // namespace pf::xml
