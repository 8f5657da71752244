#pragma once
// The family's parent graph: for every unit asked about, its sex, its own father and mother and the wives of
// its marriages as husband, kept as an XmlAncPerson by unit id. A parent is a person (Tag "INDI") tied to the
// child by a CHIL relation without a description (an adoption carries one); a person with a sex other than
// "M" is a mother. Of two fathers (or mothers) the last read counts.
//
// A unit is read from the database the first time it is asked for, with one statement for its parents and
// marriages, so the graph holds no more than the units a walk reached and their parents and wives: unit ids
// run up to 2^31 − 1, and nothing here is sized by the largest of them. A database may record a person as his
// own ancestor; every walk here stops at a unit already on its line and climbs above a unit once, so it ends,
// in time linear in the units it reaches.
//
// A database error is thrown (db::DbError) to the caller, which shows it.
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <wx/string.h>

#include "family/UnitName.h"
#include "family/XmlAncPerson.h"
#include "platform/db/Statement.h"

namespace db {
class Connection;
}

// A marriage as a husband's read gives it: the wife, the begin date and place, and whether it ended (an end
// type, date or place is given).
struct MarriageLink {
    int husbandId = 0;
    int wifeId = 0;
    wxString beginDate;
    wxString beginPlace;
    bool ended = false;
};

class ParentGraph {
public:
    explicit ParentGraph(db::Connection& connection);

    // The unit's entry (unit id, sex, father, mother and wives' ids), read on first use; null when the
    // database has no unit of that id.
    const XmlAncPerson* Find(int unitId);
    // The name columns of a unit the graph has read or met as a parent or wife; null for any other.
    const family::UnitName* Name(int unitId) const;
    // The unit's marriages as husband in the order read; empty for a unit not read.
    const std::vector<MarriageLink>& Marriages(int unitId) const;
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
        bool read = false;
    };
    // The node of a unit met through a relation, its sex and names as the relation's row gave them.
    Node& Meet(int unitId, family::UnitName name);
    void ReadRelations(Node& node);
    db::Statement& Prepared(std::optional<db::Statement>& slot, const char* sql);

    db::Connection& m_connection;
    std::unordered_map<int, Node> m_nodes;
    // Ids asked for that the database has not: asked again, they are not read again.
    std::unordered_set<int> m_missing;
    std::optional<db::Statement> m_relationStatement;
};
