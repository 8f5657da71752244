/*
 * Keeps track of which database row a record editor stands for. The kind given at construction
 * settles the id column and the table name, and Load then takes the ids and the row number from
 * the columns that belong to that kind. For a relation it also works out which side the edited
 * person is on and passes the unit on the other side to the record's relative field.
 */
#include "person/ZUpdAction.h"

#include "core/Utilities.h"
#include "family/PersonLoads.h"
#include "person/EditorControls.h"
#include "person/PersonFormHost.h"
#include "person/ZUpdFields.h"
#include "person/ZUpdNotice.h"
#include "family/RecordColumns.h"

ZUpdAction::ZUpdAction(ZUpdNotice* owner, int kind) : ZUpdField(owner, false), m_nKind(kind) {
    if (kind == 3)
        m_strIdColumn = "unitid";
    else if (kind >= 4 && kind <= 6)
        m_strIdColumn = "noticeid";
    else if (kind >= 7 && kind <= 9)
        m_strIdColumn = "relationid";
}

// The kind ranges have to match those in the constructor, or table and id column would no longer
// belong together.
wxString ZUpdAction::GetTableName() const {
    if (m_nKind == 3)
        return "units";
    if (m_nKind >= 4 && m_nKind <= 6)
        return "notices";
    if (m_nKind >= 7 && m_nKind <= 9)
        return "relations";
    return "none";
}

void ZUpdAction::Load(const RecordColumns& row) {
    m_strTag = row.Text("tag");
    int otherUnit = 0;
    if (m_nKind == 3) {
        m_nUnitId = row.Number("unitid");
        m_nRecordId = m_nUnitId;
        m_nCheckoutId = row.Number("checkoutid");
    } else if (m_nKind >= 4 && m_nKind <= 6) {
        m_nRecordId = row.Number("noticeid");
        m_nUnitId = row.Number("unitid");
        m_nRow = row.Number("noticerow");
    } else if (m_nKind >= 7 && m_nKind <= 9) {
        m_nRecordId = row.Number("relationid");
        // CHIL: A is the child, B the parent. MARR: A is the husband, B the wife, and the row says on which
        // side the person stands, whatever the sex; a row naming neither goes by the sex.
        bool personOnA = m_nKind == 7;
        // With self 12, a row of A 12 and B 40 puts the person on A, so unitida and relationrowa
        // are read and 40 is the other unit. Without a host the person counts as B.
        if (m_nKind == 9) {
            const int self = m_pHost ? m_pHost->GetPerson().UnitId : 0;
            const int a = row.Number("unitida"), b = row.Number("unitidb");
            personOnA = self > 0 && (a == self || b == self)
                            ? a == self
                            : m_pHost && m_pHost->GetGroupFieldText(3, "INDI", form::kSex) == "M";
        }
        m_nUnitId = row.Number(personOnA ? "unitida" : "unitidb");
        m_nRow = row.Number(personOnA ? "relationrowa" : "relationrowb");
        otherUnit = row.Number(personOnA ? "unitidb" : "unitida");
    }
    // Kinds 3 to 6 leave otherUnit at 0 and load nobody.
    if (otherUnit > 0 && m_pOwner && m_pHost) {
        if (ZUpdRelative* relative = m_pOwner->FindRelative())
            LoadPerson(m_pHost->GetConnection(), otherUnit, *relative, false);
    }
}
