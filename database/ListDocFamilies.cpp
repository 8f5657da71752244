// The family work tables: families (one father and/or mother with their marriage order) and their children,
// derived from the pairwise CHIL and MARR rows of Relations.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/Log.h"
#include "core/Utilities.h"
#include "core/WorkerStatus.h"
#include "database/FamilyItem.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

using Items = std::vector<std::unique_ptr<CFamilyItem>>;

void LogText(const wxString& text) {
    Log(text, true);
}

// Packs a couple into one key, the first id in the upper 32 bits: (1, 2) gives 4294967298 and (2,
// 1) gives 8589934593, so the order of the spouses counts. The casts through 32 unsigned bits keep
// a negative second id from spreading its sign into the upper half.
std::uint64_t PairKey(int a, int b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

// In the items 0 stands for a parent who is not there; in the tables that is NULL.
db::Value IdOrNull(int id) {
    return id >= 1 ? db::Value(id) : db::Value();
}

db::Value TextOrNull(const wxString& text) {
    return text.empty() ? db::Value() : db::Value(text);
}

// One row of the child query, kept so that both parent passes can run over the rows of their own sex.
struct ChildLink {
    int childId, parentId, parentRow;
    wxString childSex;
};

// Finds the adoptive children that belong in the family being written: the entries of its father or mother,
// scanned in list order. Looked up by parent instead of scanning the whole list for every item.
class AdoptionIndex {
public:
    // Stores positions in the list, not pointers, so the list must neither change its order or
    // length nor go away while the index is in use. Changing fields of an entry, as Consume does,
    // is allowed.
    explicit AdoptionIndex(Items& entries) : m_entries(entries) {
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const CFamilyItem& e = *entries[i];
            if (e.FatherId != 0)
                m_byFather[e.FatherId].push_back(i);
            if (e.MotherId != 0)
                m_byMother[e.MotherId].push_back(i);
            m_byChild[e.ChildId].push_back(i);
        }
    }

    bool Empty() const { return m_entries.empty(); }

    // A childId of 0 means that the scan met no entry; a parent id of 0 means that no such parent
    // was collected for the child.
    struct Found {
        int childId = 0, fatherId = 0, motherId = 0, fatherRow = 0, motherRow = 0;
        wxString sex, description;
    };

    // The last matching child of the scan with the adoptive parents collected for it.
    Found Scan(int father, int mother) const {
        m_candidates.clear();
        Collect(m_byFather, father);
        Collect(m_byMother, mother);
        // The two lookups give two separate ascending runs. Sorting restores list order, which
        // brings the entries of one child together again: positions 0 and 2 from the father and 1
        // and 3 from the mother become 0, 1, 2, 3. An entry reached through both parents is then
        // dropped once by unique.
        std::sort(m_candidates.begin(), m_candidates.end());
        m_candidates.erase(std::unique(m_candidates.begin(), m_candidates.end()), m_candidates.end());

        Found f;
        int previousChild = 0;
        for (int i : m_candidates) {
            const CFamilyItem& e = *m_entries[i];
            f.childId = e.ChildId;
            // Parents collected for one child must not leak into the next, so they are reset when
            // the child changes. This works only because entries of the same child stand next to
            // each other.
            if (f.childId != previousChild) {
                f.fatherId = f.motherId = f.fatherRow = f.motherRow = 0;
                previousChild = f.childId;
            }
            // The first parent of each sex is kept and later ones are ignored.
            if (f.motherId == 0 && e.MotherId >= 1) {
                f.motherId = e.MotherId;
                f.motherRow = e.MotherRow;
            }
            if (f.fatherId == 0 && e.FatherId >= 1) {
                f.fatherId = e.FatherId;
                f.fatherRow = e.FatherRow;
            }
            if (f.fatherId != 0 || f.motherId != 0) {
                f.sex = e.ChildSex;
                f.description = e.Description;
            }
        }
        return f;
    }

    // Marks the entries of a placed child as used: those of the parents it was placed with, and (as a
    // parent that was not collected counts as none) those without such a parent.
    void Consume(const Found& f) {
        auto it = m_byChild.find(f.childId);
        if (it == m_byChild.end())
            return;
        for (int i : it->second) {
            CFamilyItem& e = *m_entries[i];
            // The map still lists entries under their original child id, so the first test skips
            // those already set to -1. For a child placed with father 1 and mother 2, an entry
            // holding only father 1 and one holding only mother 2 are both used up, while an entry
            // holding only father 3 stays.
            if (e.ChildId == f.childId && (e.MotherId == f.motherId || e.FatherId == f.fatherId))
                e.ChildId = -1;
        }
    }

private:
    void Collect(const std::unordered_map<int, std::vector<int>>& map, int id) const {
        // A missing parent contributes no entries, so a family with one parent is searched by that
        // parent alone.
        if (id < 1)
            return;
        auto it = map.find(id);
        if (it != map.end())
            m_candidates.insert(m_candidates.end(), it->second.begin(), it->second.end());
    }

    Items& m_entries;
    std::unordered_map<int, std::vector<int>> m_byFather, m_byMother, m_byChild;
    // Working space of Scan, kept between calls to reuse its memory; mutable because Scan is
    // const.
    mutable std::vector<int> m_candidates;
};

}  // namespace

void CListDoc::SortFamilyItems() {
    // m_nLastFamily is the index of the last item, so -1 gives a count of 0. The size limits the
    // count in case the index points past the end.
    const auto count =
        static_cast<std::ptrdiff_t>(std::min<std::size_t>(m_nLastFamily + 1, m_families.size()));
    if (count < 2)
        return;
    // Items without a father (0) come first. As (father, mother, child), the items (1, 2, 5), (0,
    // 2, 9), (1, 2, 3) become (0, 2, 9), (1, 2, 3), (1, 2, 5). Items equal in all three keep the
    // order in which they were added.
    std::stable_sort(m_families.begin(), m_families.begin() + count,
                     [](const std::unique_ptr<CFamilyItem>& a, const std::unique_ptr<CFamilyItem>& b) {
                         if (a->FatherId != b->FatherId)
                             return a->FatherId < b->FatherId;
                         if (a->MotherId != b->MotherId)
                             return a->MotherId < b->MotherId;
                         return a->ChildId < b->ChildId;
                     });
}

// Works in memory first: adoptive entries, one item for each mother link, fathers joined to those
// items, then marriages joined or added. Only after that are the work tables replaced, in one
// transaction. A stop asked for through the job returns before the tables are touched, and a
// database error is shown, not passed on to the caller.
void CListDoc::CreateFamilies(bool withAdoptions, int viewId, WorkerStatus* job) {
    ui::WaitCursor wait;
    Items adoptions;
    // The links live only for one build, whichever way it ends.
    struct Cleanup {
        CListDoc& doc;
        ~Cleanup() {
            doc.m_families.clear();
            doc.m_nLastFamily = -1;
        }
    } cleanup{*this};
    // Links that a caller gathered earlier in m_families are dropped here, even when there turns
    // out to be no connection.
    m_families.clear();
    m_nLastFamily = -1;
    m_families.reserve(1024);
    adoptions.reserve(256);
    if (!m_pConnection)
        return;
    db::Connection& c = *m_pConnection;
    // Without this option the Description column cannot be written, so adoptions are neither read
    // nor stored.
    const bool storesAdoptions = HasOption(OPTION_WORK_FAMILY_DESCRIPTION);
    // The returned pointer stays valid when the vector grows or is sorted, because only the owning
    // pointers move and not the items. The maps below depend on that.
    auto append = [this](std::unique_ptr<CFamilyItem> item) {
        m_families.push_back(std::move(item));
        m_nLastFamily = static_cast<int>(m_families.size()) - 1;
        return m_families.back().get();
    };

    // Declared outside the try block so that the handler can show the statement text assigned
    // last.
    wxString sql;
    try {
        if (withAdoptions && storesAdoptions) {
            LogText("Etsii adoptioita");
            // A CHIL row with a Description is an adoption; the later child query takes those
            // where it is null, so no row is read by both. UnitIdA is the child and UnitIdB the
            // parent.
            sql =
                "SELECT R.UnitIdA, R.UnitIdB, R.RelationRowA, R.RelationRowB, R.Description, U.Sex as "
                "ParentSex, "
                "C.Sex as ChildSex "
                "FROM Units AS C INNER JOIN (Units AS U INNER JOIN Relations AS R ON U.UnitId = R.UnitIdB) "
                "ON "
                "C.UnitId = R.UnitIdA "
                "WHERE R.Description Is Not Null AND R.Tag='CHIL' AND C.Tag = 'INDI' and U.Tag = 'INDI' ";
            // Only the parent has to belong to the view here, whereas the query for the other
            // children requires it of both child and parent.
            if (viewId >= 1)
                sql += wxString::Format("and U.Unitid in (select unitid from viewunits where viewid = %d) ",
                                        viewId);
            // Sorting by child first keeps the entries of one child adjacent, which
            // AdoptionIndex::Scan relies on.
            sql += "order by r.unitida, r.unitidb, r.relationid";
            for (db::Recordset rs = c.Query(sql); !rs.IsEOF(); rs.MoveNext()) {
                auto item = std::make_unique<CFamilyItem>();
                item->ChildId = VariantToInt(rs[0]);
                item->ChildSex = VariantToString(rs[6]);
                item->Description = VariantToString(rs[4]);
                // Each entry gets one parent only, so a child adopted by a couple has two entries,
                // which Scan brings together again. Any sex other than "M" is entered as the
                // mother.
                if (VariantToString(rs[5]) == "M") {
                    item->FatherId = VariantToInt(rs[1]);
                    item->FatherRow = VariantToInt(rs[3]);
                } else {
                    item->MotherId = VariantToInt(rs[1]);
                    item->MotherRow = VariantToInt(rs[3]);
                }
                adoptions.push_back(std::move(item));
            }
        }
        if (job) {
            job->SetStatus(0);
            // A negative result means that the job is to stop. Returning is enough here, as
            // nothing has been written and the cleanup object empties the links.
            if (ReportJobProgress(job, "Adoptiot", 10) < 0)
                return;
        }

        LogText("Etsii lapsisuhteita");
        sql =
            "SELECT R.RelationId, R.UnitIdA, R.UnitIdB, R.RelationRowA, "
            "R.RelationRowB, U.Sex AS ChildSex, P.Sex as ParentSex,R.Description "
            "FROM (Units AS U INNER JOIN Relations AS R ON U.UnitId = R.UnitIdA) "
            "INNER JOIN Units AS P ON R.UnitIdB = P.UnitId "
            "WHERE R.Tag='CHIL' and U.Tag = 'INDI' and P.Tag = 'INDI' "
            "AND R.Description Is Null ";
        if (viewId >= 1)
            sql += wxString::Format(
                "and U.Unitid in (select unitid from viewunits where viewid = %d) "
                "and P.Unitid in (select unitid from viewunits where viewid = %d) ",
                viewId, viewId);
        sql += "ORDER BY P.Sex,R.UnitIdA, R.UnitIdB, R.RelationId ";
        // A parent whose sex is neither "F" nor "M" (empty, null, "U", a small letter) is left out; such a
        // row must not end the pass of the other parents, wherever the sort puts it.
        std::vector<ChildLink> motherLinks, fatherLinks;
        for (db::Recordset rs = c.Query(sql); !rs.IsEOF(); rs.MoveNext()) {
            const wxString parentSex = VariantToString(rs[6]);
            if (parentSex != "F" && parentSex != "M")
                continue;
            ChildLink link{VariantToInt(rs[1]), VariantToInt(rs[2]), VariantToInt(rs[4]),
                           VariantToString(rs[5])};
            (parentSex == "F" ? motherLinks : fatherLinks).push_back(std::move(link));
        }

        // Mothers go first and get one item for each link, so that a father can join an existing
        // item instead of starting a family without a mother.
        for (const ChildLink& link : motherLinks) {
            auto item = std::make_unique<CFamilyItem>();
            item->MotherId = link.parentId;
            item->ChildId = link.childId;
            item->ChildSex = link.childSex;
            item->MotherRow = link.parentRow;
            append(std::move(item));
        }
        if (ReportJobProgress(job, "Lapset", 30) < 0)
            return;
        // Needed before the map is filled: no item has a father yet, so this puts the mother with
        // the lowest id first for each child.
        SortFamilyItems();
        LogText("Etsii vanhempia");

        // The first item of each child in sorted order; a father joins the child's (first) mother.
        std::unordered_map<int, CFamilyItem*> itemOfChild;
        itemOfChild.reserve(m_families.size() + fatherLinks.size());
        // emplace leaves an existing entry alone, so the first item of a child wins. If child 9
        // has mothers 4 and 7, its father is joined to the item with mother 4, and the one with
        // mother 7 stays without a father.
        for (auto& item : m_families)
            itemOfChild.emplace(item->ChildId, item.get());
        for (const ChildLink& link : fatherLinks) {
            auto found = itemOfChild.find(link.childId);
            if (found != itemOfChild.end()) {
                found->second->FatherId = link.parentId;
                found->second->FatherRow = link.parentRow;
                continue;
            }
            // The child has no mother among the links, so the father gets an item of his own.
            auto item = std::make_unique<CFamilyItem>();
            item->FatherId = link.parentId;
            item->ChildId = link.childId;
            item->ChildSex = link.childSex;
            item->FatherRow = link.parentRow;
            itemOfChild.emplace(link.childId, append(std::move(item)));
        }

        if (ReportJobProgress(job, "Vanhemmat", 40) < 0)
            return;
        // Joining the fathers changed the sort key of the items. The lists of each couple are
        // filled in this order, so without the new sort a marriage could take a child with a
        // higher id first.
        SortFamilyItems();
        if (ReportJobProgress(job, "Avioliitot", 60) < 0)
            return;

        LogText("Etsii avioliitot");
        // The couple's items in sorted order; each marriage takes the first one that has none yet, so the
        // marriage with the lower order joins the child with the lower id.
        struct CoupleItems {
            std::vector<CFamilyItem*> items;
            std::size_t next = 0;
        };
        std::unordered_map<std::uint64_t, CoupleItems> couples;
        couples.reserve(m_families.size());
        for (auto& item : m_families)
            couples[PairKey(item->FatherId, item->MotherId)].items.push_back(item.get());
        sql = "select UnitIdA, UnitIdB, RelationRowA, RelationRowB from relations where tag = 'MARR' ";
        if (viewId >= 1)
            sql += wxString::Format(
                "and UnitidA in (select unitid from viewunits where viewid = %d) "
                "and UnitidB in (select unitid from viewunits where viewid = %d) ",
                viewId, viewId);
        // With the husband's order ahead of the wife's id, his marriages arrive in sequence; the
        // remaining keys make the result the same on every build.
        sql += "order by unitida,relationrowa,unitidb,relationrowb,relationid";
        std::vector<std::unique_ptr<CFamilyItem>> coupleOnly;
        for (db::Recordset rs = c.Query(sql); !rs.IsEOF(); rs.MoveNext()) {
            const int husband = VariantToInt(rs[0]);
            const int wife = VariantToInt(rs[1]);
            int husbandRow = VariantToInt(rs[2]);
            int wifeRow = VariantToInt(rs[3]);
            // A marriage stored without orders is the first of both spouses.
            if (husbandRow == 0)
                husbandRow = 1;
            // Beyond that, 0 marks an item that has no marriage yet, and the writing loop lets
            // such an item join the family before it. A marriage must therefore not keep a 0.
            if (wifeRow == 0)
                wifeRow = 1;
            // For a couple without common children this creates an empty list, and the marriage
            // goes on to become an item without a child.
            CoupleItems& couple = couples[PairKey(husband, wife)];
            // The position only moves forward, so all marriages of a couple together pass over its
            // items once.
            while (couple.next < couple.items.size() &&
                   (couple.items[couple.next]->HusbandRow != 0 || couple.items[couple.next]->WifeRow != 0))
                ++couple.next;
            if (couple.next < couple.items.size()) {
                couple.items[couple.next]->HusbandRow = husbandRow;
                couple.items[couple.next]->WifeRow = wifeRow;
                ++couple.next;
                continue;
            }
            // A couple item has its orders set, so no later marriage of the couple can take it.
            auto item = std::make_unique<CFamilyItem>();
            item->FatherId = husband;
            item->MotherId = wife;
            item->HusbandRow = husbandRow;
            item->WifeRow = wifeRow;
            append(std::move(item));
        }

        // Couples without children were appended at the end. The writing loop compares each item
        // only with the family opened last, so all items of one couple have to stand together.
        SortFamilyItems();
        LogText("Lajiteltu lopuksi");
        // The last place where the job can be stopped; from here on the result of the progress
        // report is not looked at.
        if (ReportJobProgress(job, "Siivotaan", 80) < 0)
            return;

        // The old tables go in the same transaction as the new rows: a failed build leaves the previous one
        // and its date, never empty tables marked valid.
        db::Transaction transaction(c);
        sql = "delete from WorkFamily";
        c.Execute(sql);
        sql = "delete from WorkFamilyRelation";
        c.Execute(sql);
        sql = "INSERT INTO WorkFamily (FatherId, HusbandRow, MotherId, WifeRow) VALUES (?, ?, ?, ?)";
        db::Statement insertFamily = c.Prepare(sql);
        // The column list has to match the table of this database, and addChild must supply the
        // same number of values in the same order: six with Description, five without.
        sql = storesAdoptions
                  ? "INSERT INTO WorkFamilyRelation (FamilyId, ChildId, ChildSex, FatherRow, MotherRow, "
                    "Description) VALUES (?, ?, ?, ?, ?, ?)"
                  : "INSERT INTO WorkFamilyRelation (FamilyId, ChildId, ChildSex, FatherRow, MotherRow) "
                    "VALUES (?, ?, ?, ?, ?)";
        db::Statement insertChild = c.Prepare(sql);
        auto addChild = [&](long long familyId, int childId, const wxString& sex, const db::Value& fatherRow,
                            const db::Value& motherRow, const wxString& description) {
            db::Params p{db::Value(familyId), db::Value(childId), TextOrNull(sex), fatherRow, motherRow};
            if (storesAdoptions)
                p.push_back(TextOrNull(description));
            insertChild.Execute(p);
        };

        // Built after the last change to the length of the adoption list, since it keeps positions
        // in it.
        AdoptionIndex adoptionIndex(adoptions);
        bool haveFamily = false;
        int father = 0, husbandRow = 0, mother = 0, wifeRow = 0;
        long long familyId = 0;
        for (const auto& item : m_families) {
            // An order of 0 fits the open family, so children without a marriage of their own
            // follow the one before. Take father 1 and mother 2 with children 3, 5 and 8 and
            // marriages (1, 1) and (2, 1): child 3 opens the first family, child 5 the second, and
            // child 8 with (0, 0) joins the second. haveFamily makes the first item open a family
            // whatever its values are.
            const bool sameFamily = haveFamily && item->FatherId == father &&
                                    (item->HusbandRow == husbandRow || item->HusbandRow == 0) &&
                                    item->MotherId == mother &&
                                    (item->WifeRow == wifeRow || item->WifeRow == 0);
            if (!sameFamily) {
                haveFamily = true;
                father = item->FatherId;
                husbandRow = item->HusbandRow;
                mother = item->MotherId;
                wifeRow = item->WifeRow;
                // An order is written only beside a spouse who exists; for a father alone both the
                // mother and her order are NULL.
                insertFamily.Execute(
                    {IdOrNull(father), father >= 1 && husbandRow >= 1 ? db::Value(husbandRow) : db::Value(),
                     IdOrNull(mother), mother >= 1 && wifeRow >= 1 ? db::Value(wifeRow) : db::Value()});
                // Taken right after the family insert, before any child row is inserted, and used
                // for each item until the next family opens.
                familyId = insertFamily.LastInsertId();
            }
            // An item made from a marriage alone has no child; its family row is all that is
            // written for it.
            if (item->ChildId >= 1)
                addChild(familyId, item->ChildId, item->ChildSex, db::Value(item->FatherRow),
                         db::Value(item->MotherRow), item->Description);
            if (!adoptionIndex.Empty()) {
                const AdoptionIndex::Found found = adoptionIndex.Scan(father, mother);
                // Scan also returns children who share just one parent with this family, so both
                // must match. A child adopted by father 1 alone gives mother 0 and is not placed
                // in the family of 1 and 2. At most one adoptive child is placed for each item,
                // and what is left over is handled by the loop after this one.
                if (found.childId >= 1 && found.motherId == mother && found.fatherId == father) {
                    addChild(familyId, found.childId, found.sex,
                             found.fatherId ? db::Value(found.fatherRow) : db::Value(),
                             found.motherId ? db::Value(found.motherRow) : db::Value(), found.description);
                    // Marks the entries as used, so that neither a later scan nor the final loop
                    // writes the child again with these parents.
                    adoptionIndex.Consume(found);
                }
            }
        }

        LogText("Lisää adoptioit");
        // Entries that found no family above each get one of their own, with a single parent and
        // no marriage orders. A child with separate entries for father and mother thus ends up in
        // two families. Used entries carry -1 and are skipped.
        for (const auto& entry : adoptions) {
            if (entry->ChildId < 1)
                continue;
            insertFamily.Execute(
                {IdOrNull(entry->FatherId), db::Value(), IdOrNull(entry->MotherId), db::Value()});
            addChild(insertFamily.LastInsertId(), entry->ChildId, entry->ChildSex,
                     entry->FatherId >= 1 ? db::Value(entry->FatherRow) : db::Value(),
                     entry->MotherId >= 1 ? db::Value(entry->MotherRow) : db::Value(), entry->Description);
        }

        ReportJobProgress(job, wxString(), 0);
        // The date is part of the same change, so the tables are never marked valid without their rows.
        sql = "update vemovariables set workfamilydate = datetime('now','localtime')";
        c.Execute(sql);
        // An error in any statement above jumps past this line to the handler, so rows and date
        // become valid together or not at all.
        transaction.Commit();
        LogText("Siivotaan lopuksi");
    } catch (const db::DbError& e) {
        ShowComError(e, "CListDoc::CreateFamilies", sql);
    }
}
