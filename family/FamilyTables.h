#pragma once
// The family work tables WorkFamily and WorkFamilyRelation: families (one father and/or mother with their
// marriage order) and their children, derived from the pairwise CHIL and MARR rows of Relations. Needs only a
// connection, so the export, the report worker and the benchmarks build the tables without a document, on
// whichever thread they run.
//
// A family of two parents is a couple (Couples.h): the two persons whatever their sexes and the order the
// rows give them, every marriage between them and the children (own, and adopted by both) whose two parents
// they are. The husband of the couple's first marriage row stands as the father (FatherId, HusbandRow,
// FatherRow) and the wife as the mother of each of its families, so a couple whose row holds the woman on
// the husband's side, two men or two women married to each other, or a couple with rows both ways round, is
// one couple and not two. Each marriage is a family of its own, with its orders; each child stands once, in
// the family of the marriage it belongs to. A couple without a marriage is one family and takes the sides
// the parent rule gives (ParentGraph.h). Every reader of the tables finds a person's families on both sides.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>
#include <wx/string.h>

#include "family/Couples.h"
#include "family/FamilyItem.h"
#include "platform/PhaseTimes.h"

class JobProgress;
namespace family {
enum class ParentSide;
}
namespace db {
class Connection;
}

using FamilyItems = std::vector<std::unique_ptr<CFamilyItem>>;

// Orders the items at indexes 0 to lastIndex by father, mother and child; the others stay where they are.
void SortFamilyItems(FamilyItems& items, int lastIndex);

// Takes the valid mark (VemoVariables.WorkFamilyDate) off the tables after a change of relations: they are
// rebuilt before their next use. Belongs in the transaction of the change. DbError when it cannot be written.
void MarkFamilyTablesStale(db::Connection& connection);

class FamilyTables {
public:
    // storesAdoptions: WorkFamilyRelation has its Description column (the document's option bit).
    FamilyTables(db::Connection& connection, bool storesAdoptions);
    // Asks the database whether it can store adoptive children.
    explicit FamilyTables(db::Connection& connection);
    // Whether WorkFamilyRelation has its Description column, which holds the adoptive children. DbError when
    // it cannot be read.
    static bool StoresAdoptions(db::Connection& connection);

    // Rebuilds both tables from the relations (adoptive children when asked and the database can store them;
    // viewId 1 or more limits the build to that person set) and marks them valid. A failed or cancelled
    // build leaves the previous tables and their date as they were. With a job, progress and cancel go
    // through it.
    void Build(bool withAdoptions, int viewId, JobProgress* job);

    // The descendant tables whose numbers the last build could not keep: no family of the new tables has
    // the parents and marriage orders of theirs (a relation changed, or the build was limited to a set).
    const std::vector<int>& LostTables() const { return m_lostTables; }

    // The number of links of the build in hand; 0 outside a build.
    size_t LinkCount() const { return m_links.size() + m_adoptions.size(); }
    // Where the last build's time went, for the benchmarks.
    const pf::PhaseTimes& Times() const { return m_times; }

private:
    // One link while the tables are built: a child with its known parents, a couple with its marriage
    // orders, or one adoptive child with one adoptive parent. Ids are unit ids, 0 for none; texts are
    // indexes into m_texts. In the adoption list a child id of -1 marks an entry already placed.
    struct Link {
        int fatherId = 0, motherId = 0, childId = 0;
        int husbandRow = 0, wifeRow = 0, fatherRow = 0, motherRow = 0;
        int childSex = 0, description = 0;
        // The marriage's place in its couple's order, from 1; 0 for a link of no marriage.
        int marriage = 0;
    };
    // One row of the child query, kept so that both parent passes can run over the rows of their own sex.
    struct ChildLink {
        int childId, parentId, parentRow, childSex;
    };

    // The phases of a build, in order; each leaves its statement in m_sql for the error message.
    void ReadAdoptions(int viewId);
    void ReadMarriages(int viewId);
    // The side of a parent by the parent graph's rule (ParentGraph.h), over the marriages of the build.
    family::ParentSide SideOf(int parentId, const wxString& sex) const;
    void ReadChildLinks(int viewId, std::vector<ChildLink>& mothers, std::vector<ChildLink>& fathers);
    // Two parents of one child whom the parent rule puts on one side (two men, two women) and who are married
    // to each other: one of them (the husband when husbandMoves, else the wife) goes to the other side.
    void PairMarriedParentsOfOneSide(std::vector<ChildLink>& side, std::vector<ChildLink>& other,
                                     bool husbandMoves) const;
    // The same of a child's adoptive parents: a married couple takes the sides of its marriage row.
    void PairMarriedAdoptiveParents();
    void AddMothers(const std::vector<ChildLink>& mothers);
    void JoinFathers(const std::vector<ChildLink>& fathers);
    // Every link of two parents whose couple names the mother the husband is turned round.
    void TurnCouplesToTheirMarriages();
    // Each marriage of a couple takes the couple's children that belong to it, or stands alone.
    void JoinMarriages();
    void WriteTables(JobProgress* job);

    // The index of a text in m_texts, added when new: the few sexes and descriptions are kept once each.
    int TextIndex(const wxString& text);
    void SortLinks();

    db::Connection& m_c;
    bool m_bStoresAdoptions;
    std::vector<Link> m_links;
    std::vector<Link> m_adoptions;
    std::vector<wxString> m_texts;
    std::map<wxString, int> m_textIndexes;
    // The spouses and couples of the marriages: they place parents of unknown sex, pair fathers with the
    // mothers they are married to and make the families of the marriages.
    std::unordered_set<int> m_husbands, m_wives;
    family::Couples m_couples;
    wxString m_sql;
    std::vector<int> m_lostTables;
    pf::PhaseTimes m_times;
};
