#include "tree/PelloraniaDoc.h"

#include "core/Log.h"
#include "database/ListDoc.h"
#include "tree/DefAncPage.h"
#include "tree/DefText.h"
#include "tree/PelloraniaView.h"
#include "tree/TreeServices.h"
#include "tree/UnitIndex.h"
#include "tree/ZUnitView.h"
#include "tree/ZZGrid.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPelloraniaDoc, wxDocument);

CPelloraniaDoc::CPelloraniaDoc()
    : m_pUnitView(std::make_unique<ZUnitView>()), m_sizePage(PrintablePageSize()) {
    const int w = m_sizePage.GetWidth(), h = m_sizePage.GetHeight();
    m_rcExtent = pf::Rect{-w, h, 2 * w, -2 * h};
    m_items.push_back(new CZZGrid(this));
}

CPelloraniaDoc::~CPelloraniaDoc() {
    m_pUnitIndex.reset();
    m_pPersonIndex.reset();
    while (!m_units.empty()) {
        CZZUnit* unit = m_units.front();
        m_units.pop_front();
        delete unit;
    }
    while (!m_relations.empty()) {
        CZZRelation* line = m_relations.front();
        m_relations.pop_front();
        delete line;
    }
    while (!m_items.empty()) {
        CZZItem* item = m_items.front();
        m_items.pop_front();
        delete item;
    }
    for (CDefText* definition : m_textDefinitions)
        delete definition;
    for (CDefAncPage* definition : m_ancPageDefinitions)
        delete definition;
}

void CPelloraniaDoc::UpdatePersonItems(CListDoc*, CListPerson*, int) {}

const CDataPerson* CPelloraniaDoc::GetDraggedPerson() const {
    return dynamic_cast<const CZZPerson*>(m_pDragUnit);
}

void CPelloraniaDoc::UpdateAllScrollSizes() {
    for (wxView* view : GetViewsVector())
        if (auto* treeView = dynamic_cast<CPelloraniaView*>(view))
            treeView->UpdateScrollSizes();
}

CZZRelation* CPelloraniaDoc::FindRelation(CZZUnit* a, CZZUnit* b, int type) const {
    if (type == CZZRelation::MARRIAGE && a && a->m_strKind == "F")
        std::swap(a, b);
    for (CZZRelation* line : m_relations)
        if (line->m_nType == type && line->m_pUnitA == a && line->m_pUnitB == b)
            return line;
    return nullptr;
}

db::Connection* CPelloraniaDoc::GetConnection() const {
    return m_pDatabaseDoc ? m_pDatabaseDoc->GetConnection() : nullptr;
}

CDefText* CPelloraniaDoc::GetCurrentTextDefinition() const {
    if (m_nDefinitionSet < 0 || m_nDefinitionSet >= static_cast<int>(m_textDefinitions.size()))
        return nullptr;
    return m_textDefinitions[m_nDefinitionSet];
}

CDefAncPage* CPelloraniaDoc::GetCurrentAncPageDefinition() const {
    if (m_nDefinitionSet < 0 || m_nDefinitionSet >= static_cast<int>(m_ancPageDefinitions.size()))
        return nullptr;
    return m_ancPageDefinitions[m_nDefinitionSet];
}

void CPelloraniaDoc::BuildUnitIndex() {
    m_pUnitIndex = std::make_unique<CUnitIndex>(m_units);
}

void CPelloraniaDoc::DropUnitIndex() {
    m_pUnitIndex.reset();
}

void CPelloraniaDoc::BuildPersonIndex() {
    m_pPersonIndex = std::make_unique<CPersonBoxIndex>(m_units);
}

void CPelloraniaDoc::DropPersonIndex() {
    m_pPersonIndex.reset();
}

bool CPelloraniaDoc::DoOpenDocument(const wxString& file) {
    return wxFileExists(file);
}

bool CPelloraniaDoc::DoSaveDocument(const wxString& file) {
    Log(wxString::Format("Tree not saved: %s", file), true);
    return false;
}
