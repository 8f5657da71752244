// The tree view's kinship commands: what the drop and the selection name, handed to the kinship of the tree
// (TreeKinship.h), and the relation lines removed.
#include <algorithm>

#include "core/ListPerson.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeKinship.h"
#include "tree/ZZPerson.h"

void CPelloraniaView::OnShowKinship() {
    CPelloraniaDoc* doc = GetTreeDocument();
    CListDoc* database = doc ? doc->GetDatabaseDoc(false) : nullptr;
    CZZPerson* first = m_pDropPerson;
    if (!database || !first || database->m_dragPersons.empty())
        return;
    // The drop's box may have left the document since the drop.
    if (std::find(doc->m_units.begin(), doc->m_units.end(), first) == doc->m_units.end())
        return;
    db::Connection* connection = database->GetConnection();
    if (!connection || !connection->IsOpen())
        return;
    const std::unique_ptr<pf::Canvas> canvas = CreateClientCanvas();
    CTreeKinship(*doc, *connection).ShowKinship(first, *database->m_dragPersons.front(), *canvas);
}

void CPelloraniaView::OnAddKinshipLines() {
    CPelloraniaDoc* doc = GetTreeDocument();
    CListDoc* database = doc ? DatabaseOrSayClosed("lägga till släktskap") : nullptr;
    if (db::Connection* connection = database ? database->GetConnection() : nullptr)
        CTreeKinship(*doc, *connection).AddKinshipLines();
}

void CPelloraniaView::OnRemoveKinshipLines() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    const bool all = std::none_of(doc->m_units.begin(), doc->m_units.end(),
                                  [](const CZZUnit* unit) { return unit->GetSelection() != nullptr; });
    doc->RemoveRelationLines(all);
    doc->UpdateAllViews();
}
