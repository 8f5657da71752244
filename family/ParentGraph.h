#pragma once
// The family's parent graph: who a unit's father and mother are, by one rule for every reader (the trees and
// the kinship display, the ancestor, descendant and father-line reports, the list report and the person
// page, and for the side a parent of no married couple takes the family work tables too).
//
// The rule:
// - A parent is a person (a unit tagged INDI) tied to the child by a CHIL relation. A CHIL relation whose
//   parent is a group (a farm, a croft, a village) makes the child a member of the group: no parentage.
// - A father or mother is an own parent: the relation carries no description. An adoptive parent (a
//   description says by whom) is listed where a report lists every parent, and is no father or mother.
// - Side: sex "M" is a father, "F" a mother. A parent of any other sex (none, "U", a small letter) beside
//   own parents of known sex who give one side takes the other, before any marriage is asked. Beside none
//   or both it stands where the marriages place it: a husband who is no wife is a father, a wife who is no
//   husband a mother. Any other (in no marriage, or stored both ways round) takes the side the child's other
//   own parents leave free, in the child's order: the mother's when they give a father and no mother, the
//   father's otherwise. So no parent is lost because a sex was not recorded.
// - Of two own fathers (or two mothers) the later in the child's order of parents (RelationRowA, then the
//   relation's id) counts. A parent who would make a second one of a side is one too many: an editor asks
//   whether it is an adoptive parent (OwnParentSideTaken).
// - Marriages: the row says who is the husband (side A) and who the wife (side B), whatever the sexes. A
//   person's marriages are the rows it stands in on either side, in its own order of them (its row on its
//   side), the spouse being the other side; a reader that asks for a person's spouses or a couple's
//   marriages never chooses the side by sex. A spouse is a person, as a parent is: a group that a row names
//   as husband or wife (a croft a file gave as HUSB) is nobody's spouse in a report, table or tree (the
//   editor still shows the row). A new marriage puts the person on the side of its sex, a person of no known
//   sex on the side its marriages already give it (a husband who is no wife is a husband), any other on the
//   wife's (MarriageSideFor).
// - Families: a couple (two parents of a child, or two married persons) is one family whatever their sexes
//   and order, with every marriage row between them; the husband of its first marriage row is the family's
//   father, and without a marriage the parent rule gives the sides. Couples.h decides which two persons are
//   a couple, which side each takes and to which marriage a child belongs; FamilyTables.h makes the tables
//   of it. A reader of families finds a person's on both sides.
// - A person is a unit whose tag is INDI in any case (IsPersonTag); every other unit is a group.
//
// Two loaders apply it. ParentGraph reads a unit the first time it is asked for (trees, kinship, editors);
// ForEachOwnParents takes the whole database's child relations at once (reports, which pay no query per
// person). A database error is thrown (db::DbError) to the caller, which shows it.
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <wx/string.h>

#include "family/RelationReads.h"
#include "family/UnitName.h"
#include "family/XmlAncPerson.h"
#include "platform/db/Statement.h"

namespace db {
class Connection;
}

namespace family {

enum class ParentSide { Father, Mother, Open };

// The side a parent's sex and marriages give it; Open for a parent of neither sex whom no marriage places.
ParentSide SideOf(const wxString& sex, bool husband, bool wife);
// The side an open parent takes, its child's other own parents before it having given a father or a mother.
ParentSide OpenSide(bool hasFather, bool hasMother);

// The side a new marriage gives a person of this sex and these roles in the marriages it has.
RelationSide MarriageSideFor(const wxString& sex, bool husband, bool wife);

// Whether units are husbands or wives of any marriage: asked of the database once a unit (the connection
// given), or told by a caller that reads every marriage (no connection).
class MarriageRoles {
public:
    MarriageRoles() = default;
    explicit MarriageRoles(db::Connection& connection) : m_connection(&connection) {}
    void AddHusband(int unitId) { m_roles[unitId].husband = true; }
    void AddWife(int unitId) { m_roles[unitId].wife = true; }
    struct Role {
        bool husband = false;
        bool wife = false;
    };
    Role Of(int unitId);

private:
    db::Connection* m_connection = nullptr;
    std::optional<db::Statement> m_statement;
    std::unordered_map<int, Role> m_roles;
};

// One own parent of a child, a person, as its relation row gives it.
struct ParentCandidate {
    int unitId = 0;
    const wxString* sex = nullptr;
};
struct FatherAndMother {
    int father = 0;
    int mother = 0;
};
// The side each of a child's own parents that are persons takes, in the child's order of parents, into
// `sides` (as many as the parents): two may take one side, of which the later counts.
void SidesOf(std::span<const ParentCandidate> inOrder, MarriageRoles& roles, std::span<ParentSide> sides);
// The father and mother of a child from its own parents that are persons, in the child's order of parents.
FatherAndMother ChooseParents(std::span<const ParentCandidate> inOrder, MarriageRoles& roles);

// The whole database: for every child with an own parent that is a person, its father and mother, by child
// id. `rows` are RelationReads::OwnParentRows' (a caller that walks them again reads them once); `personSex`
// gives a unit's sex when the unit is a person, null for a group or an id without a unit.
void ForEachOwnParents(const std::vector<OwnParentRow>& rows,
                       const std::function<const wxString*(int unitId)>& personSex, MarriageRoles& roles,
                       const std::function<void(int child, const FatherAndMother& parents)>& visit);

// Whether the parent, made an own parent of the child after the child's own parents that are persons, would
// share a side with one of them: a child has one father and one mother.
bool OwnParentSideTaken(db::Connection& connection, int childId, int parentId, const wxString& parentSex);

// A parent a reader lists: an own parent on the side the rule gives it among the child's own parents (of two
// fathers, each a father), or an adoptive one on the side its sex and marriages give it alone, the father's
// where they give none.
struct ListedParent {
    int unitId = 0;
    ParentSide side = ParentSide::Father;  // Father or Mother
    bool adoptive = false;
};
// Every parent of a unit that is a person, own and adoptive, in the unit's order of parents: the parents a
// list, the person page and the register name, the adoptive ones to be marked. Read each time asked; nothing
// is kept.
std::vector<ListedParent> ReadListedParents(db::Connection& connection, int unitId);

}  // namespace family

// A marriage as the row gives it: the husband (side A) and the wife (side B), whatever their sexes, with
// their orders and the row's id, the begin date and place, and whether it ended (an end type, date or place
// is given).
struct MarriageLink {
    long long relationId = 0;
    int husbandId = 0;
    int wifeId = 0;
    int husbandRow = 0;
    int wifeRow = 0;
    wxString beginDate;
    wxString beginPlace;
    bool ended = false;
};

// The lazy loader: for every unit asked about, its sex, its father and mother and the spouses of its
// marriages on either side, kept as an XmlAncPerson by unit id. A unit is read the first time it is asked
// for, with one statement for its parents and marriages, so the graph holds no more than the units a walk
// reached and their parents and wives: unit ids run up to 2^31 − 1, and nothing here is sized by the largest
// of them. A database may record a person as his own ancestor; every walk here stops at a unit already on its
// line and climbs above a unit once, so it ends, in time linear in the units it reaches.
class ParentGraph {
public:
    explicit ParentGraph(db::Connection& connection);

    // The unit's entry (unit id, sex, father, mother and spouses' ids), read on first use; null when the
    // database has no unit of that id.
    const XmlAncPerson* Find(int unitId);
    // The name columns of a unit the graph has read or met as a parent or spouse; null for any other.
    const family::UnitName* Name(int unitId) const;
    // The unit's marriages to persons on either side, in its own order of them (its row on its side); empty
    // for a unit not read.
    const std::vector<MarriageLink>& Marriages(int unitId) const;
    // The side the parent rule gives a parent toward a child: the side it takes among the child's own parents
    // (of two fathers, each is a father); toward a child it is no own parent of, the side its sex and
    // marriages give it alone, the father's where they give none. Father or Mother, never Open.
    family::ParentSide SideToward(int childId, int parentId);
    // The units whose entries are held.
    size_t Size() const { return m_nodes.size(); }

    // For every ancestor reached walking up from the unit (fathers before mothers), the child through which
    // it was last reached; the unit itself is there with -1. Above a unit in stopAt the walk does not climb
    // (the unit itself is still reached). A unit the database has not gives an empty map.
    using Reached = std::unordered_map<int, int>;
    Reached WalkAncestors(int unitId, const Reached* stopAt = nullptr);

private:
    struct Node {
        XmlAncPerson entry;
        family::UnitName name;
        std::vector<MarriageLink> marriages;
        // Every own parent that is a person, in the unit's order of parents, with the side it takes.
        std::vector<std::pair<int, family::ParentSide>> parentSides;
        bool read = false;
    };
    // The node of a unit met through a relation, its sex and names as the relation's row gave them.
    Node& Meet(int unitId, family::UnitName name);
    void ReadRelations(Node& node);

    db::Connection& m_connection;
    std::unordered_map<int, Node> m_nodes;
    // Ids asked for that the database has not: asked again, they are not read again.
    std::unordered_set<int> m_missing;
    std::optional<db::Statement> m_relationStatement;
    family::MarriageRoles m_roles;
};
