/*
 * Grows the tree from the database: ancestors, descendants or family tables. The commands at the
 * end clear the selection, open a record of additions, run a CTreeGrowth in an inner scope and
 * have the result laid out. The recursive walks use the unit a person or table already has or make
 * one, link it, and leave the final places to CGenerationLayout or CTableLevels. A grower's
 * lifetime matters: its constructor builds the document's box index, and its destructor drops it
 * and hands in the record of moved boxes.
 */
#include "tree/TreeGrowth.h"

#include "core/Utilities.h"
#include "family/Couples.h"
#include "family/PersonLoads.h"
#include "family/UnitReads.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserInterface.h"
#include "tree/BoxIndex.h"
#include "tree/GenerationLayout.h"
#include "tree/PelloraniaDoc.h"
#include "tree/TableFiller.h"
#include "tree/TableLevels.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

const unsigned kIdsGrowthStatus = 32839;  // "Generationer %d, personer %d"
const unsigned kIdsNoTable = 32862;       // "För tabellen %s hittas inte"

// The record a new box is made of: the name columns alone, its notices read when the box is filled.
CDataPerson RecordOf(int unitId, const family::UnitName& name) {
    CDataPerson p;
    p.UnitId = unitId;
    p.Prefix = name.prefix;
    p.Surname = name.surname;
    p.GivenName = name.givenName;
    p.Postfix = name.postfix;
    p.Sex = name.sex;
    return p;
}

bool IsBoxOrTable(const CZZUnit* unit) {
    return dynamic_cast<const CZZPerson*>(unit) || dynamic_cast<const CZZTable*>(unit);
}

// A table stands for the person in its first spouse row; -1 means an empty table or another kind
// of unit, which ExpandAncestors refuses.
int PersonIdOf(const CZZUnit* item) {
    if (auto* box = dynamic_cast<const CZZPerson*>(item))
        return box->UnitId;
    if (auto* table = dynamic_cast<const CZZTable*>(item))
        return table->m_spouseRows.empty() ? -1 : table->m_spouseRows.front()->UnitId;
    return -1;
}

}  // namespace

CTreeGrowth::CTreeGrowth(CPelloraniaDoc& doc, wxPoint anchor, CUndoItem* added)
    : m_doc(doc),
      m_ptAnchor(anchor),
      m_pConnection(doc.GetConnection(false)),
      m_pAdded(added),
      m_pMoved(std::make_unique<CUndoItem>(CUndoItem::MOVED)) {
    if (m_pConnection) {
        m_graph.emplace(*m_pConnection);
        m_relations.emplace(*m_pConnection);
    }
    m_doc.BuildBoxIndex();
}

// The record of moves is handed in here, so it comes before the record of additions that the
// command adds after the grower's scope.
CTreeGrowth::~CTreeGrowth() {
    m_doc.DropBoxIndex();
    m_doc.AddUndo(m_pMoved.release());
}

void CTreeGrowth::ShowStatus(int depth) {
    ui::Get().SetStatusText(wxString::Format(pf::LoadResourceString(kIdsGrowthStatus), depth, m_nGrownCount),
                            1);
}

// Gives the unit already standing for the person, or a new box, so an ancestor reached along two
// lines gets one box. A new one goes into the index at once, which keeps the index in step with
// the tree during the growth.
CZZUnit* CTreeGrowth::BoxFor(const CDataPerson& record) {
    if (CZZUnit* found = m_doc.FindUnit(record.UnitId, 1))
        return found;
    CZZPerson* box = m_doc.AddPersonBox(record, m_ptStart.x, m_ptStart.y);
    m_created.insert(box);
    if (CBoxIndex* index = m_doc.GetBoxIndex())
        index->Add(box);
    if (m_pAdded)
        m_pAdded->AddItem(box);
    return box;
}

// Puts the box on the anchor, where it waits for the layout. A box the tree had before is recorded
// once, ahead of its first move; a new one is left to the record of additions.
void CTreeGrowth::TakeBox(CZZUnit* box) {
    if (Existed(box) && m_recordedMoves.insert(box).second)
        m_pMoved->AddItem(box);
    box->SetPositionPt(m_ptAnchor);
}

void CTreeGrowth::Link(CZZUnit* a, CZZUnit* b, int type) {
    CZZRelation* line = m_doc.AddRelation(a, b, type);
    if (!line)
        return;
    // A line to a new box goes with the box when the growth is undone; one between boxes the tree had
    // before must be taken away by itself.
    if (m_pAdded && Existed(a) && Existed(b))
        m_pAdded->AddItem(line);
}

// Asks the graph whether the child's line to this parent is the mother's. A failed read, or a
// growth without a graph, falls back to FATHER.
int CTreeGrowth::ParentLine(int parentId, int childId) {
    try {
        if (m_graph && m_graph->SideToward(childId, parentId) == family::ParentSide::Mother)
            return CZZRelation::MOTHER;
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    return CZZRelation::FATHER;
}

// ---------------------------------------------------------------------------------------------------------
// Ancestors

int CTreeGrowth::ExpandAncestors(int generations, int depth, CZZUnit* item) {
    // Counted down on entry: with 2, the item's parents are grown at 1 and the grandparents at 0,
    // and the grandparents' own calls run at -1 and read marriages alone. The result counts the
    // parents linked in the walk, boxes found in the tree included; 0 also stands for an item
    // already grown or a failed read.
    --generations;
    if (!m_pConnection)
        return -1;
    // A chain of distinct ancestors cannot be longer than the number of units, so a loop in the
    // family data ends here at the latest.
    if (depth > static_cast<int>(m_doc.m_units.size()))
        return -1;
    const int personId = PersonIdOf(item);
    if (personId == -1)
        return -1;
    if (!m_bStarted) {
        m_ptStart = item->GetPosition();
        m_bStarted = true;
    }
    // An item reached again is skipped unless more generations remain than last time: grown with
    // 1, it is skipped at 0 and 1 and grown further at 3.
    if (const auto grown = m_grownWith.find(item); grown != m_grownWith.end() && grown->second >= generations)
        return 0;
    m_grownWith[item] = generations;

    CDataPerson father, mother;
    father.UnitId = mother.UnitId = -1;
    try {
        if (const XmlAncPerson* entry = m_graph->Find(personId)) {
            // While no generations remain, the marriages alone.
            const int parentIds[2] = {generations >= 0 ? entry->m_nFatherId : 0,
                                      generations >= 0 ? entry->m_nMotherId : 0};
            CDataPerson* records[2] = {&father, &mother};
            for (int side = 0; side < 2; ++side)
                if (const family::UnitName* name =
                        parentIds[side] > 0 ? m_graph->Name(parentIds[side]) : nullptr)
                    *records[side] = RecordOf(parentIds[side], *name);
            for (const MarriageLink& link : m_graph->Marriages(personId)) {
                auto marriage = std::make_unique<CDataRelation>();
                marriage->m_nOwnId = link.husbandId;
                marriage->m_nOtherId = link.wifeId;
                marriage->m_nRelationId = link.relationId;
                marriage->m_nOwnRow = link.husbandRow;
                marriage->m_nOtherRow = link.wifeRow;
                marriage->m_strBeginDate = link.beginDate;
                marriage->m_strBeginPlace = link.beginPlace;
                marriage->m_bEnded = link.ended;
                item->m_dataRelations.push_back(std::move(marriage));
            }
        }
    } catch (const db::DbError& e) {
        ShowComError(e);
        return 0;
    }

    // sides counts each parent with all that was grown above it, for the result; handled counts
    // this call's own parents, as the recursive calls have added theirs to m_nGrownCount. Two
    // parents and one grandparent give a result of 3, of which 2 are added here.
    int sides[2] = {0, 0};
    bool handled[2] = {false, false};
    const CDataPerson* parents[2] = {&father, &mother};
    for (int side = 0; side < 2; ++side) {
        const CDataPerson& record = *parents[side];
        if (record.UnitId <= 0)
            continue;
        handled[side] = true;
        CZZUnit* box = BoxFor(record);
        ++sides[side];
        TakeBox(box);
        Link(box, item, side == 0 ? CZZRelation::FATHER : CZZRelation::MOTHER);
        // The call is made for the last row too: it loads the marriages that MarriageOfChild later
        // looks for in the father.
        if (generations >= 0)
            sides[side] += ExpandAncestors(generations, depth + 1, box);
        if (generations == 0)
            if (auto* person = dynamic_cast<CZZPerson*>(box))
                LoadHasParents(m_pConnection, *person);
    }
    m_nGrownCount += handled[0] + handled[1];
    ShowStatus(depth);
    return sides[0] + sides[1];
}

// Walks upwards from the item and draws the missing marriage line between the parents it meets. It
// needs the lines and marriages that ExpandAncestors left in the units, so it runs after it.
// m_marriagesDone keeps an ancestor shared by two lines from being walked twice.
int CTreeGrowth::AddParentMarriages(CZZUnit* item, int depth) {
    if (depth > static_cast<int>(m_doc.m_units.size()))
        return -1;
    if (!m_marriagesDone.insert(item).second)
        return 0;
    CZZUnit* father = item->GetParentUnit(CZZRelation::FATHER);
    CZZUnit* mother = item->GetParentUnit(CZZRelation::MOTHER);
    int added = 0;
    const CDataRelation* marriage =
        father && mother && !m_doc.FindRelation(father, mother, CZZRelation::MARRIAGE)
            ? MarriageOfChild(item, *father, *mother)
            : nullptr;
    if (marriage) {
        // Made here rather than through Link, which sets no date, place or ending. The rule for
        // recording the line is the same as Link's.
        auto* line = new CZZRelation(&m_doc, father, mother, CZZRelation::MARRIAGE);
        line->m_strDate = marriage->m_strBeginDate;
        line->m_strPlace = marriage->m_strBeginPlace;
        line->m_bEnded = marriage->m_bEnded;
        m_doc.m_relations.push_back(line);
        if (m_pAdded && Existed(father) && Existed(mother))
            m_pAdded->AddItem(line);
        added = 1;
    }
    if (father)
        added += AddParentMarriages(father, depth + 1);
    if (mother)
        added += AddParentMarriages(mother, father ? depth + 2 : depth + 1);
    return added;
}

// Chooses which of the parents' marriages the child belongs to by its birth, and returns a pointer
// into the father's m_dataRelations, valid while those stay unchanged. Null means that the
// father's rows hold no marriage with the mother.
const CDataRelation* CTreeGrowth::MarriageOfChild(const CZZUnit* child, const CZZUnit& father,
                                                  const CZZUnit& mother) {
    const int fatherId = father.GetId(1), motherId = mother.GetId(1);
    // The father's marriages on both sides: the row may name the mother the husband.
    std::vector<family::CoupleMarriage> couple;
    for (const auto& marriage : father.m_dataRelations)
        if (family::IsMarriageOf(marriage->m_nOwnId, marriage->m_nOtherId, fatherId, motherId))
            couple.push_back({marriage->m_nRelationId, marriage->m_nOwnId, marriage->m_nOtherId,
                              marriage->m_nOwnRow, marriage->m_nOtherRow,
                              family::DateKey(marriage->m_strBeginDate)});
    if (couple.empty())
        return nullptr;
    family::SortCoupleMarriages(couple);
    size_t chosen = 0;
    // A failed read of the birth leaves the child under the couple's first marriage.
    if (couple.size() > 1 && m_pConnection) {
        // The birth is read only when there is a choice; an unknown one goes on as 0.
        try {
            const int childId = PersonIdOf(child);
            const std::unordered_map<int, int> births = UnitReads(*m_pConnection).BirthDates({childId});
            const auto birth = births.find(childId);
            chosen = family::MarriageOfChild(couple, birth == births.end() ? 0 : birth->second);
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
    }
    // The sorted list need not follow the order of m_dataRelations, so the chosen marriage is
    // found again by its relation id.
    for (const auto& marriage : father.m_dataRelations)
        if (marriage->m_nRelationId == couple[chosen].relationId)
            return marriage.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Descendants

int CTreeGrowth::ExpandDescendants(int generations, int depth, bool withSpouses, CZZPerson* person) {
    if (!m_pConnection)
        return -1;
    // Raised on entry, so the first call passes 0. generations is counted down at the recursive
    // call instead: 1 gives the children, 2 the grandchildren as well.
    ++depth;
    if (depth > static_cast<int>(m_doc.m_units.size()))
        return -1;
    if (!m_bStarted) {
        m_ptStart = person->GetPosition();
        m_bStarted = true;
    }
    if (const auto grown = m_grownWith.find(person);
        grown != m_grownWith.end() && grown->second >= generations)
        return 0;
    m_grownWith[person] = generations;
    int spouses = 0, children = 0;

    // A failed read is shown and does not stop the growth; the caller goes on with the rows it
    // gets.
    const auto readAll = [this](auto read) {
        std::vector<CDataPerson> rows;
        try {
            for (const NamedRelative& relative : read())
                rows.push_back(RecordOf(relative.unitId, relative.name));
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
        return rows;
    };

    if (withSpouses) {
        const std::vector<CDataPerson> rows =
            readAll([&] { return m_relations->SpousesNamed(person->UnitId); });
        for (const CDataPerson& record : rows) {
            CZZUnit* spouse = BoxFor(record);
            ++spouses;
            TakeBox(spouse);
            if (!m_doc.FindRelation(person, spouse, CZZRelation::MARRIAGE))
                Link(person, spouse, CZZRelation::MARRIAGE);
        }
    }

    for (const CDataPerson& record : readAll([&] { return m_relations->OwnChildrenNamed(person->UnitId); })) {
        const int type = ParentLine(person->UnitId, record.UnitId);
        CZZUnit* child = m_doc.FindUnit(record.UnitId, 1);
        if (!child) {
            // A child shown by a family table of its own is linked to that table.
            CBoxIndex* index = m_doc.GetBoxIndex();
            child = index ? index->FindTableOfSubject(record.UnitId) : nullptr;
        }
        if (!child)
            child = BoxFor(record);
        ++children;
        TakeBox(child);
        if (!m_doc.FindRelation(person, child, type))
            Link(person, child, type);
        // A child shown by a table ends the branch, as the cast gives null for it.
        if (generations >= 2)
            if (auto* box = dynamic_cast<CZZPerson*>(child))
                children += ExpandDescendants(generations - 1, depth, withSpouses, box);
    }
    m_nGrownCount += children + spouses;
    ShowStatus(depth);
    return children + spouses;
}

// ---------------------------------------------------------------------------------------------------------
// Family tables

int CTreeGrowth::ExpandTables(int generations, int depth, bool withSpouses, CZZTable* table) {
    if (!table)
        return -1;
    const wxPoint position = table->GetPosition();
    int count = 0;
    for (size_t i = 0; i < table->m_childRows.size(); ++i) {
        CZZTableItem* row = table->m_childRows[i].get();
        if (row->m_nTableNumber <= 0)
            continue;
        // Mode 2 searches by table number, where the 1 in BoxFor searches by person id.
        auto* child = dynamic_cast<CZZTable*>(m_doc.FindUnit(row->m_nTableNumber, 2));
        if (!child) {
            // The table enters the tree only once it is filled. If filling fails, the unique_ptr
            // frees it, this parent's remaining rows are left out, and the tables made before stay
            // in the tree.
            auto made = std::make_unique<CZZTable>(&m_doc, row->Sex, m_ptAnchor.x, m_ptAnchor.y);
            if (!m_pConnection ||
                CTableFiller(*m_pConnection)
                        .FillFromWorkFamily(*made, row->UnitId, row->Sex, row->m_nTableNumber, 0, "U",
                                            withSpouses) == 0) {
                ui::Message(wxString::Format(pf::LoadResourceString(kIdsNoTable), row->FormatName(2)));
                return -1;
            }
            child = made.release();
            // New children start on top of their parent table; CTableLevels spreads them
            // afterwards.
            child->SetPositionPt(position);
            m_doc.m_units.push_back(child);
            m_doc.ChooseTableStyle(child, true);
            if (m_pAdded)
                m_pAdded->AddItem(child);
            ++count;
        }
        const int type = ParentLine(table->m_nSubjectId, row->UnitId);
        if (!m_doc.FindRelation(table, child, type))
            m_doc.AddRelation(table, child, type);
        // A table that was there before is only linked: what hangs below it was grown with it.
        if (generations >= 2 && count > 0)
            count += ExpandTables(generations - 1, depth + 1, withSpouses, child);
    }
    m_nGrownCount += count;
    ShowStatus(depth + 1);
    return count;
}

// ---------------------------------------------------------------------------------------------------------
// The commands

void GrowAncestors(CPelloraniaDoc& doc, CZZUnit* item, int generations, pf::Canvas& canvas) {
    // From here on a unit's selection marker tells the layout that it is placed.
    doc.SelectAll(false);
    ui::WaitCursor wait;
    if (!IsBoxOrTable(item))
        return;
    auto* added = new CUndoItem(CUndoItem::ADDED);
    {
        CTreeGrowth growth(doc, item->GetPosition(), added);
        if (growth.ExpandAncestors(generations, 1, item) > 0) {
            growth.AddParentMarriages(item, 0);
            CGenerationLayout(canvas, doc.m_nNumbering).LayoutTree(true, true, item, 1, 1, 99);
        }
    }
    // Only now, as a selected unit would have counted as placed in the layout.
    item->SetSelection(CZZItem::Selected());
    if (!added->IsEmpty())
        doc.Modify(true);
    doc.AddUndo(added);
    doc.UpdateAllViews();
}

void GrowDescendants(CPelloraniaDoc& doc, CZZPerson* person, int generations, bool withSpouses,
                     pf::Canvas& canvas) {
    doc.SelectAll(false);
    ui::WaitCursor wait;
    if (!person)
        return;
    auto* added = new CUndoItem(CUndoItem::ADDED);
    int result = 0;
    {
        CTreeGrowth growth(doc, person->GetPosition(), added);
        result = growth.ExpandDescendants(generations, 0, withSpouses, person);
        if (result > 0)
            CGenerationLayout(canvas, doc.m_nNumbering).LayoutTree(false, true, person, 1, 1, generations);
    }
    if (result > 0) {
        // The result also counts relatives found in the tree, so it can be above 0 with nothing
        // added, and then the document is not marked as modified here.
        if (!added->IsEmpty())
            doc.Modify(true);
        doc.AddUndo(added);
    } else {
        // The record was never handed over, so it is freed here.
        delete added;
    }
    person->SetSelection(CZZItem::Selected());
    doc.UpdateAllViews();
}

void GrowTables(CPelloraniaDoc& doc, CZZTable* table, int generations, bool withSpouses, bool fromLeft,
                pf::Canvas& canvas) {
    doc.SelectAll(false);
    ui::WaitCursor wait;
    if (!table)
        return;
    auto* undo = new CUndoItem(CUndoItem::ADDED);
    {
        CTreeGrowth growth(doc, table->GetPosition(), undo);
        // The result is not looked at: tables made before a failure are laid out and recorded all
        // the same.
        growth.ExpandTables(generations, 0, withSpouses, table);
    }
    CTableLevels(canvas, doc.m_nSpacing).Layout(table, generations, fromLeft);
    if (!undo->IsEmpty())
        doc.Modify(true);
    doc.AddUndo(undo);
    doc.UpdateTableReferences();
    doc.UpdateAllViews();
}
