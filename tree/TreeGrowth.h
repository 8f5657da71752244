#pragma once
// Growing a tree from its family database: a person's ancestors (parents and the marriages between them,
// generation by generation, through the family's parent graph) and descendants (spouses and own children),
// and a family table's descendant tables; put into the tree as person boxes or tables at the grow anchor,
// joined by father, mother and marriage lines. A growth lasts one command and needs no window: the boxes are
// looked up by UnitId through the document's box index, which the growth keeps while it runs, and its status
// ("Generationer %d, personer %d") goes to the user interface.
//
// Undo: a growth records as added only the boxes it made (and the lines it drew between boxes the tree had
// before, which no deleted box takes along); a box the tree had before is reused and moved, and its old place
// goes into a record of its own, appended just before the added one. So the first undo takes away what the
// growth made and the second puts the reused boxes back; no undo deletes a box the user had.
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <wx/gdicmn.h>

#include "family/ParentGraph.h"
#include "family/RelationReads.h"

class CDataPerson;
class CDataRelation;
class CPelloraniaDoc;
class CUndoItem;
class CZZPerson;
class CZZTable;
class CZZUnit;

namespace db {
class Connection;
}

namespace pf {
class Canvas;
}

class CTreeGrowth {
public:
    // New and reused boxes go to the anchor; added is the record of what the growth makes (it stays the
    // caller's); null records nothing.
    CTreeGrowth(CPelloraniaDoc& doc, wxPoint anchor, CUndoItem* added);
    // Appends the record of the reused boxes' old places to the document's undo list, or deletes it when it
    // stayed empty, and drops the box index.
    ~CTreeGrowth();
    CTreeGrowth(const CTreeGrowth&) = delete;
    CTreeGrowth& operator=(const CTreeGrowth&) = delete;

    // The parents of the item (a person box, or a family table by its subject) and theirs, generations high;
    // the person's own marriages, as husband and as wife, go into the item's m_dataRelations. The number of
    // parent boxes handled, or -1 when nothing could be done (no connection, a depth above the number of
    // units, an item that names no person).
    int ExpandAncestors(int generations, int depth, CZZUnit* item);
    // A marriage line between the father and the mother of the item and of every ancestor above it, where
    // the father's marriages (on either side) join him to the mother and no such line is there yet: the
    // line of the marriage the child belongs to (family/Couples.h). The lines added.
    int AddParentMarriages(CZZUnit* item, int depth);
    // The spouses (when asked) and own children of the person, and the children's descendants while
    // generations remain. Spouses plus children handled, or -1.
    int ExpandDescendants(int generations, int depth, bool withSpouses, CZZPerson* person);
    // The numbered tables of the table's children who have families, and theirs, generations deep, each
    // linked to its parent's table; a table the tree has is only linked. The number of new tables, or -1
    // when a child's table cannot be filled (after the message).
    int ExpandTables(int generations, int depth, bool withSpouses, CZZTable* table);

private:
    // The box of a person: the tree's first box of that UnitId, reused and its old place recorded once, or
    // a new one at the start item's place.
    CZZUnit* BoxFor(const CDataPerson& record);
    // A box made or reused: at the anchor, and recorded as the undo needs it.
    void TakeBox(CZZUnit* box);
    // A line of that type from a to b; one the relation item rejects is deleted at once.
    void Link(CZZUnit* a, CZZUnit* b, int type);
    // The line from a parent to its child: father or mother as the parent rule makes the parent the child's
    // (ParentGraph::SideToward; growing the child's ancestors draws the same line). On a failed read, a
    // father's.
    int ParentLine(int parentId, int childId);
    // Of the father's marriages to the mother as the growth read them, the one the child (a box, or a table
    // by its subject) belongs to; null when he has none to her.
    const CDataRelation* MarriageOfChild(const CZZUnit* child, const CZZUnit& father, const CZZUnit& mother);
    void ShowStatus(int depth);
    bool Existed(const CZZUnit* unit) const { return !m_created.count(unit); }

    CPelloraniaDoc& m_doc;
    wxPoint m_ptAnchor;
    db::Connection* m_pConnection;
    std::optional<ParentGraph> m_graph;
    std::optional<RelationReads> m_relations;
    CUndoItem* m_pAdded;
    std::unique_ptr<CUndoItem> m_pMoved;
    wxPoint m_ptStart;  // where new boxes are made: the start item's place
    bool m_bStarted = false;
    int m_nGrownCount = 0;
    std::unordered_set<const CZZUnit*> m_created;
    std::unordered_set<const CZZUnit*> m_recordedMoves;
    // The most generations a unit was grown with in this growth: growing it again with no more adds
    // nothing, and on a database with pedigree collapse or a person who is his own ancestor it would repeat
    // the same work once for every path.
    std::unordered_map<const CZZUnit*, int> m_grownWith;
    std::unordered_set<const CZZUnit*> m_marriagesDone;
};

// The growing commands once their dialogs are answered: every unit unselected, the growth, its layout from
// the start item (measured on the canvas), one undo record for what was made, and a redraw. The item grown
// and what was placed stay selected.
//
// "Utöka antalet förfäder": the ancestors of a person box or a family table, generations high, with the
// marriages between them, laid out and numbered as the document's numbering says.
void GrowAncestors(CPelloraniaDoc& doc, CZZUnit* item, int generations, pf::Canvas& canvas);
// "Utöka ättlingar": the descendants of a person box, generations deep, with their spouses when asked.
void GrowDescendants(CPelloraniaDoc& doc, CZZPerson* person, int generations, bool withSpouses,
                     pf::Canvas& canvas);
// "Utöka tabellens ättlingar": the descendant tables of a family table laid out in levels below it (from the
// left, or centred), then every table's references to the others.
void GrowTables(CPelloraniaDoc& doc, CZZTable* table, int generations, bool withSpouses, bool fromLeft,
                pf::Canvas& canvas);
