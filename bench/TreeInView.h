#pragma once
// A tree in a view without a window, as the family window's view measures: shared by the benchmarks that
// fill a tree's family table or grow a tree from a database.
#include <memory>
#include <wx/gdicmn.h>

#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"

class CListDoc;

namespace bench {

struct TreeInView {
    explicit TreeInView(CListDoc& database) {
        doc->OnNewDocument();
        doc->m_pDatabaseDoc = &database;
        view->SetDocument(doc);
        view->m_sizeClient = wxSize(1000, 800);
        view->UpdateScrollSizes();
    }
    ~TreeInView() { doc->Modify(false); }
    CPelloraniaDoc* doc = new CPelloraniaDoc;  // deleted with its view
    std::unique_ptr<CPelloraniaView> view = std::make_unique<CPelloraniaView>();
};

}  // namespace bench
