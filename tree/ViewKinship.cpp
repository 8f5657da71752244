// The tree view's kinship commands: the lines of descent between two persons from their nearest common
// ancestors, and the relation lines between the boxes replaced by those the database holds.
#include <algorithm>
#include <unordered_map>

#include "core/ListPerson.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "family/PersonLoads.h"
#include "platform/db/Connection.h"
#include "reports/XmlAncPerson.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

// The largest unit id; 0 without a row. A database error is shown and gives 0.
int ReadLargestUnitId(db::Connection& connection, const char* sql) {
    try {
        db::Recordset rs = connection.Query(sql);
        return rs.IsEOF() ? 0 : rs[0].AsInt();
    } catch (const db::DbError& e) {
        ShowComError(e);
        return 0;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Visa släktskap

int CPelloraniaView::MarkKinshipAncestors(int unitId, int side) {
    const int count = static_cast<int>(m_pKinship.size());
    if (unitId < 0 || unitId >= count)
        return 0;
    const auto reached = [this, side](int id) -> int& {
        return side == 0 ? m_pKinship[id].fromFirst : m_pKinship[id].fromSecond;
    };
    // A walk over the parent graph without recursion, so a deep line cannot exhaust the stack. Each frame is
    // a person on the current line and the next parent to take (0 father, 1 mother, 2 done); a person on the
    // current line is not climbed again, so a database in which someone is his own ancestor ends.
    struct Frame {
        int id;
        int next;
    };
    std::vector<Frame> line{{unitId, 0}};
    std::vector<char> onLine(count, 0);
    onLine[unitId] = 1;
    int walked = 0;
    while (!line.empty()) {
        Frame& frame = line.back();
        if (frame.next > 1) {
            onLine[frame.id] = 0;
            line.pop_back();
            continue;
        }
        const KinshipNode& node = m_pKinship[frame.id];
        const int parent = frame.next == 0 ? node.fatherId : node.motherId;
        ++frame.next;
        if (parent < 1 || onLine[parent])
            continue;
        reached(parent) = frame.id;
        ++walked;
        // From the second person a parent already reached from the first is a common ancestor: not above it.
        if (side == 1 && m_pKinship[parent].fromFirst != 0)
            continue;
        onLine[parent] = 1;
        line.push_back(Frame{parent, 0});
    }
    return walked;
}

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
    CListPerson* secondRow = database->m_dragPersons.front();
    const int largest = ReadLargestUnitId(*connection, "SELECT max(unitid) from units ");
    // A box of a tree read from a file, or of a person deleted since, may name an id the database has not:
    // the array is sized by the database, so such a person is outside it.
    const int firstId = first->UnitId, secondId = secondRow->UnitId;
    if (firstId < 0 || firstId > largest || secondId < 0 || secondId > largest)
        return;
    m_pKinship.assign(largest + 2, KinshipNode{});
    for (int i = 0; i < static_cast<int>(m_pKinship.size()); ++i)
        m_pKinship[i].index = i;
    try {
        db::Recordset rs = connection->Query(
            "SELECT u.UnitId, r.UnitIdB, p.Sex "
            "FROM (units AS u INNER JOIN relations AS r ON u.UnitId = r.UnitIdA) INNER JOIN Units AS p ON "
            "r.UnitIdB = p.UnitId "
            "WHERE r.Tag='CHIL' and description is null ORDER BY u.UnitId ");
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int child = rs[0].AsInt(), parent = rs[1].AsInt();
            if (child < 0 || child > largest || parent < 0 || parent > largest)
                continue;
            KinshipNode& node = m_pKinship[child];
            node.unitId = child;
            if (rs[2].AsString() == "M")
                node.fatherId = parent;
            else
                node.motherId = parent;
        }
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    m_pKinship[firstId].fromFirst = -1;
    MarkKinshipAncestors(firstId, 0);
    m_pKinship[secondId].fromSecond = -1;
    MarkKinshipAncestors(secondId, 1);

    const pf::Rect bounds = first->GetBoundsView(this, 0).YUp();
    const int w = bounds.right - bounds.left, h = bounds.top - bounds.bottom;
    const wxPoint origin = first->GetPosition();
    auto* record = new CUndoItem(CUndoItem::ADDED);
    const int count = static_cast<int>(m_pKinship.size());
    // A chain follows the reached fields down to a person; a loop among them cannot hold it longer than
    // there are units.
    const auto chain = [this, count](int from, int side) {
        std::vector<int> ids;
        for (int id = from; id > 0 && id < count && static_cast<int>(ids.size()) < count;
             id = side == 0 ? m_pKinship[id].fromFirst : m_pKinship[id].fromSecond)
            ids.push_back(id);
        return ids;
    };
    // The person's box: the tree's own, or a new one at (x, y) recorded for undo.
    const auto boxAt = [&](int id, int x, int y, bool* created) -> CZZPerson* {
        *created = false;
        if (auto* box = dynamic_cast<CZZPerson*>(doc->FindUnit(id, 1)))
            return box;
        CDataPerson person;
        LoadPerson(connection, id, person, true);
        CZZPerson* box = doc->AddPersonBox(person, x, y);
        record->AddItem(box);
        *created = true;
        return box;
    };
    const auto linkDown = [doc](CZZPerson* parent, CZZPerson* child) {
        if (parent)
            doc->AddRelation(parent, child, parent->Sex == "M" ? CZZRelation::FATHER : CZZRelation::MOTHER);
    };
    int column = -1;
    wxPoint base = origin;
    bool commonFound = false;
    for (int j = 0; j <= largest; ++j) {
        if (m_pKinship[j].fromFirst == 0 || m_pKinship[j].fromSecond == 0)
            continue;
        commonFound = true;
        ++column;
        bool ancestorPlaced = false;
        const std::vector<int> down1 = chain(j, 0);
        int rows = static_cast<int>(down1.size());
        CZZPerson* previous = nullptr;
        for (int id : down1) {
            --rows;
            const int x = origin.x + column * (w + 50);
            const int y = rows == 0 ? origin.y : origin.y + rows * (h + 100);
            bool created = false;
            CZZPerson* box = boxAt(id, x, y, &created);
            if (created && !ancestorPlaced) {
                base = box->GetPosition();
                ancestorPlaced = true;
            }
            linkDown(previous, box);
            previous = box;
        }
        ++column;
        previous = nullptr;
        int r = 0;
        for (int id : chain(j, 1)) {
            bool created = false;
            CZZPerson* box = boxAt(id, base.x + column * (w + 50), base.y - r * (h + 100), &created);
            ++r;
            linkDown(previous, box);
            previous = box;
        }
    }
    if (!commonFound && !doc->FindUnit(secondId, 1)) {
        record->AddItem(doc->AddPersonBox(*secondRow, origin.x + w + 50, origin.y));
    }
    if (!record->IsEmpty())
        doc->Modify(true);
    doc->AddUndo(record);
    doc->UpdateAllViews();
    m_pKinship.clear();
    m_pKinship.shrink_to_fit();
}

// ---------------------------------------------------------------------------------------------------------
// Kinship lines

std::unique_ptr<CUndoItem> CPelloraniaView::TakeRelationLines(bool all) {
    auto record = std::make_unique<CUndoItem>(CUndoItem::REMOVED);
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return record;
    doc->m_pCurrentUndo = record.get();
    for (CZZUnit* unit : doc->m_units) {
        // An unlinked line leaves both ends' lists: the list is walked as it was.
        const std::list<CZZRelation*> lines = unit->m_relations;
        for (CZZRelation* line : lines) {
            if (!all && !line->GetSelection())
                continue;
            RedrawItem(line);
            line->UnlinkRelation();
            record->AddItem(line);
        }
    }
    doc->m_pCurrentUndo = nullptr;
    return record;
}

void CPelloraniaView::RemoveRelationLines(bool all) {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    std::unique_ptr<CUndoItem> record = TakeRelationLines(all);
    if (!record->IsEmpty())
        doc->Modify(true);
    doc->AddUndo(record.release());
}

void CPelloraniaView::OnRemoveKinshipLines() {
    CPelloraniaDoc* doc = GetTreeDocument();
    if (!doc)
        return;
    const bool all = std::none_of(doc->m_units.begin(), doc->m_units.end(),
                                  [](const CZZUnit* unit) { return unit->GetSelection() != nullptr; });
    RemoveRelationLines(all);
    doc->UpdateAllViews();
}

void CPelloraniaView::OnAddKinshipLines() {
    CPelloraniaDoc* doc = GetTreeDocument();
    db::Connection* connection = doc ? doc->GetConnection(false) : nullptr;
    if (!connection)
        return;
    const bool all = std::none_of(doc->m_units.begin(), doc->m_units.end(),
                                  [](const CZZUnit* unit) { return unit->GetSelection() != nullptr; });
    // The lines removed and those put in their place are one undo step, which gives back exactly the lines
    // there were.
    std::unique_ptr<CUndoItem> record = TakeRelationLines(all);

    const int largest = ReadLargestUnitId(*connection, "select max(unitid) from units");
    std::vector<std::unique_ptr<XmlAncPerson>> entries(largest + 1);
    const auto entry = [&entries](int id) -> XmlAncPerson* {
        return id >= 0 && id < static_cast<int>(entries.size()) ? entries[id].get() : nullptr;
    };
    try {
        db::Recordset units = connection->Query("SELECT UnitId, Sex as mysex FROM Units ORDER BY UnitId ");
        for (; !units.IsEOF(); units.MoveNext()) {
            const int id = units[0].AsInt();
            if (id < 0 || id > largest)
                continue;
            if (!entries[id])
                entries[id] = std::make_unique<XmlAncPerson>();
            entries[id]->m_nUnitId = id;
            entries[id]->m_strSex = units[1].AsString();
        }
        db::Recordset relations = connection->Query(
            "select unitida,unitidb,tag from relations "
            "where tag = 'MARR' or (tag = 'CHIL' and description is null) order by unitida");
        for (; !relations.IsEOF(); relations.MoveNext()) {
            XmlAncPerson* a = entry(relations[0].AsInt());
            XmlAncPerson* b = entry(relations[1].AsInt());
            if (!a || !b)
                continue;
            if (relations[2].AsString() == "CHIL") {
                if (b->m_strSex == "M")
                    a->m_nFatherId = b->m_nUnitId;
                else
                    a->m_nMotherId = b->m_nUnitId;
                b->m_children.push_back(a->m_nUnitId);
            } else {
                a->m_spouses.push_back(b->m_nUnitId);
            }
        }
    } catch (const db::DbError& e) {
        ShowComError(e);
    }

    // Every pair of boxes is asked in list order, the first box's father before its mother before its
    // spouses; the boxes a box can pair with are looked up by unit id rather than by walking all of them.
    std::vector<CZZPerson*> boxes;
    for (CZZUnit* unit : doc->m_units)
        if (auto* box = dynamic_cast<CZZPerson*>(unit);
            box && (all || box->GetSelection()) && entry(box->UnitId))
            boxes.push_back(box);
    std::unordered_map<int, std::vector<int>> byUnit;  // positions in boxes
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        byUnit[boxes[i]->UnitId].push_back(i);
    std::vector<int> partners;
    const auto take = [&byUnit, &partners](int unitId) {
        if (const auto found = byUnit.find(unitId); found != byUnit.end())
            partners.insert(partners.end(), found->second.begin(), found->second.end());
    };
    for (CZZPerson* p1 : boxes) {
        const XmlAncPerson& own = *entry(p1->UnitId);
        partners.clear();
        take(own.m_nFatherId);
        take(own.m_nMotherId);
        for (int spouse : own.m_spouses)
            take(spouse);
        std::sort(partners.begin(), partners.end());
        partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
        for (int i : partners) {
            CZZPerson* p2 = boxes[i];
            CZZRelation* line = nullptr;
            if (own.m_nFatherId == p2->UnitId)
                line = doc->AddRelation(p2, p1, CZZRelation::FATHER);
            else if (own.m_nMotherId == p2->UnitId)
                line = doc->AddRelation(p2, p1, CZZRelation::MOTHER);
            else if (std::find(own.m_spouses.begin(), own.m_spouses.end(), p2->UnitId) != own.m_spouses.end())
                line = doc->AddRelation(p1, p2, CZZRelation::MARRIAGE);
            if (line)
                record->m_replacements.push_back(line);
        }
    }
    if (!record->IsEmpty())
        doc->Modify(true);
    doc->AddUndo(record.release());
    doc->UpdateAllViews();
}
