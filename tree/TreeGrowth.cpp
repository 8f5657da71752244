#include "tree/TreeGrowth.h"

#include "core/Utilities.h"
#include "family/PersonLoads.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"
#include "tree/BoxIndex.h"
#include "tree/PelloraniaDoc.h"
#include "tree/PelloraniaView.h"
#include "tree/UndoItem.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"

namespace {

const unsigned kIdsGrowthStatus = 32839;  // "Generationer %d, personer %d"

// The parents (own, not adoptive) and the marriages in which the person is the husband; while no generations
// remain, the marriages alone. Column positions are what the reading below takes.
const char kParentsAndMarriages[] =
    "SELECT r.Tag,u.UnitId, u.Prefix, u.Surname, u.Givenname,u.Postfix, u.Sex, u.FirstDate, u.FirstTag, "
    "u.LastDate, u.LastTag, r.unitida,r.unitidb,r.beginfromdate,r.beginplace,r.endtype,r.endfromdate,"
    "r.endplace FROM Units as U INNER JOIN Relations as R ON U.UnitId = R.UnitIdB WHERE R.UnitIdA=? and "
    "U.tag = 'INDI' and ((R.Tag = 'CHIL' and R.Description is null) or (R.tag = 'MARR'))";
const char kMarriagesOnly[] =
    "SELECT r.Tag,u.UnitId, u.Prefix, u.Surname, u.Givenname,u.Postfix, u.Sex, u.FirstDate, u.FirstTag, "
    "u.LastDate, u.LastTag, r.unitida,r.unitidb,r.beginfromdate,r.beginplace,r.endtype,r.endfromdate,"
    "r.endplace FROM Units as U INNER JOIN Relations as R ON U.UnitId = R.UnitIdB WHERE R.UnitIdA=? and "
    "U.tag = 'INDI' and R.tag = 'MARR'";
// A husband's wives in the order of his marriages, a wife's husbands in the order of hers.
const char kWives[] =
    "SELECT U.UnitId, U.Prefix, U.Surname, U.Givenname,U.Postfix, U.Sex FROM Units as U INNER JOIN "
    "Relations as R ON U.UnitId = R.UnitIdB WHERE R.Tag = 'MARR' and R.UnitIdA=? ORDER BY R.RelationRowA";
const char kHusbands[] =
    "SELECT U.UnitId, U.Prefix, U.Surname, U.Givenname,U.Postfix, U.Sex FROM Units as U INNER JOIN "
    "Relations as R ON U.UnitId = R.UnitIdA WHERE R.Tag = 'MARR' and R.UnitIdB=? ORDER BY R.RelationRowB";
// Own children in the parent's order of them.
const char kChildren[] =
    "SELECT UnitId, Prefix, Surname, Givenname,Postfix, Sex, FirstDate, FirstTag, LastDate, LastTag FROM "
    "Units as U INNER JOIN Relations as R ON U.UnitId = R.UnitIdA WHERE R.Tag = 'CHIL' and R.Description "
    "is null and R.UnitIdB=? ORDER BY R.RelationRowB";

// The six person columns every growth statement starts with after its first `skip` columns.
CDataPerson ReadPerson(const db::Statement& s, int skip) {
    CDataPerson p;
    p.UnitId = static_cast<int>(s.FieldInt(skip));
    p.Prefix = s.FieldText(skip + 1);
    p.Surname = s.FieldText(skip + 2);
    p.GivenName = s.FieldText(skip + 3);
    p.Postfix = s.FieldText(skip + 4);
    p.Sex = s.FieldText(skip + 5);
    return p;
}

int PersonIdOf(const CZZUnit* item) {
    if (auto* box = dynamic_cast<const CZZPerson*>(item))
        return box->UnitId;
    if (auto* table = dynamic_cast<const CZZTable*>(item))
        return table->m_spouseRows.empty() ? -1 : table->m_spouseRows.front()->UnitId;
    return -1;
}

}  // namespace

CTreeGrowth::CTreeGrowth(CPelloraniaView& view, CUndoItem* added)
    : m_view(view),
      m_doc(*view.GetTreeDocument()),
      m_pConnection(m_doc.GetConnection(false)),
      m_pAdded(added),
      m_pMoved(std::make_unique<CUndoItem>(CUndoItem::MOVED)) {
    m_doc.BuildBoxIndex();
}

CTreeGrowth::~CTreeGrowth() {
    m_doc.DropBoxIndex();
    m_doc.AddUndo(m_pMoved.release());
}

db::Statement& CTreeGrowth::Prepared(std::optional<db::Statement>& slot, const char* sql) {
    if (!slot)
        slot = m_pConnection->Prepare(sql);
    return *slot;
}

void CTreeGrowth::ShowStatus(int depth) {
    ui::Get().SetStatusText(
        wxString::Format(pf::LoadResourceString(kIdsGrowthStatus), depth, m_view.m_nGrownCount), 1);
}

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

void CTreeGrowth::TakeBox(CZZUnit* box) {
    if (Existed(box) && m_recordedMoves.insert(box).second)
        m_pMoved->AddItem(box);
    box->SetPositionPt(m_view.m_ptGrowAnchor);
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

// ---------------------------------------------------------------------------------------------------------
// Ancestors

int CTreeGrowth::ExpandAncestors(int generations, int depth, CZZUnit* item) {
    --generations;
    if (!m_pConnection)
        return -1;
    if (depth > static_cast<int>(m_doc.m_units.size()))
        return -1;
    const int personId = PersonIdOf(item);
    if (personId == -1)
        return -1;
    if (!m_bStarted) {
        m_ptStart = item->GetPosition();
        m_bStarted = true;
    }
    if (const auto grown = m_grownWith.find(item); grown != m_grownWith.end() && grown->second >= generations)
        return 0;
    m_grownWith[item] = generations;

    CDataPerson father, mother;
    father.UnitId = mother.UnitId = -1;
    try {
        db::Statement& s = generations >= 0 ? Prepared(m_parentsAndMarriages, kParentsAndMarriages)
                                            : Prepared(m_marriagesOnly, kMarriagesOnly);
        s.BindInt(1, personId);
        while (s.Step()) {
            if (s.FieldText(0) == "CHIL") {
                CDataPerson& parent = s.FieldText(6) == "M" ? father : mother;
                parent = ReadPerson(s, 1);
                parent.FirstDate = s.FieldText(7);
                parent.LastDate = s.FieldText(9);
            } else {
                auto marriage = std::make_unique<CDataRelation>();
                marriage->m_nOwnId = static_cast<int>(s.FieldInt(11));
                marriage->m_nOtherId = static_cast<int>(s.FieldInt(12));
                marriage->m_strBeginDate = s.FieldText(13);
                marriage->m_strBeginPlace = s.FieldText(14);
                marriage->m_bEnded =
                    !s.FieldText(15).empty() || !s.FieldText(16).empty() || !s.FieldText(17).empty();
                item->m_dataRelations.push_back(std::move(marriage));
            }
        }
        s.Reset();
    } catch (const db::DbError& e) {
        ShowComError(e);
        return 0;
    }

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
        if (generations >= 0)
            sides[side] += ExpandAncestors(generations, depth + 1, box);
        if (generations == 0)
            if (auto* person = dynamic_cast<CZZPerson*>(box))
                LoadHasParents(m_pConnection, *person);
    }
    m_view.m_nGrownCount += handled[0] + handled[1];
    ShowStatus(depth);
    return sides[0] + sides[1];
}

int CTreeGrowth::AddParentMarriages(CZZUnit* item, int depth) {
    if (depth > static_cast<int>(m_doc.m_units.size()))
        return -1;
    if (!m_marriagesDone.insert(item).second)
        return 0;
    CZZUnit* father = item->GetParentUnit(CZZRelation::FATHER);
    CZZUnit* mother = item->GetParentUnit(CZZRelation::MOTHER);
    int added = 0;
    if (father && mother && !m_doc.FindRelation(father, mother, CZZRelation::MARRIAGE)) {
        const int fatherId = father->GetId(1), motherId = mother->GetId(1);
        for (const auto& marriage : father->m_dataRelations) {
            if (marriage->m_nOwnId != fatherId || marriage->m_nOtherId != motherId)
                continue;
            auto* line = new CZZRelation(&m_doc, father, mother, CZZRelation::MARRIAGE);
            line->m_strDate = marriage->m_strBeginDate;
            line->m_strPlace = marriage->m_strBeginPlace;
            line->m_bEnded = marriage->m_bEnded;
            m_doc.m_relations.push_back(line);
            if (m_pAdded && Existed(father) && Existed(mother))
                m_pAdded->AddItem(line);
            added = 1;
            break;
        }
    }
    if (father)
        added += AddParentMarriages(father, depth + 1);
    if (mother)
        added += AddParentMarriages(mother, father ? depth + 2 : depth + 1);
    return added;
}

// ---------------------------------------------------------------------------------------------------------
// Descendants

int CTreeGrowth::ExpandDescendants(int generations, int depth, bool withSpouses, CZZPerson* person) {
    if (!m_pConnection)
        return -1;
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
    const bool husband = person->Sex == "M";
    int spouses = 0, children = 0;

    const auto readAll = [this](std::optional<db::Statement>& slot, const char* sql, int personId) {
        std::vector<CDataPerson> rows;
        try {
            db::Statement& s = Prepared(slot, sql);
            s.BindInt(1, personId);
            while (s.Step())
                rows.push_back(ReadPerson(s, 0));
            s.Reset();
        } catch (const db::DbError& e) {
            ShowComError(e);
        }
        return rows;
    };

    if (withSpouses) {
        const std::vector<CDataPerson> rows = husband ? readAll(m_wives, kWives, person->UnitId)
                                                      : readAll(m_husbands, kHusbands, person->UnitId);
        for (const CDataPerson& record : rows) {
            CZZUnit* spouse = BoxFor(record);
            ++spouses;
            TakeBox(spouse);
            if (!m_doc.FindRelation(person, spouse, CZZRelation::MARRIAGE))
                Link(person, spouse, CZZRelation::MARRIAGE);
        }
    }

    const int type = husband ? CZZRelation::FATHER : CZZRelation::MOTHER;
    for (const CDataPerson& record : readAll(m_children, kChildren, person->UnitId)) {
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
        if (generations >= 2)
            if (auto* box = dynamic_cast<CZZPerson*>(child))
                children += ExpandDescendants(generations - 1, depth, withSpouses, box);
    }
    m_view.m_nGrownCount += children + spouses;
    ShowStatus(depth);
    return children + spouses;
}
