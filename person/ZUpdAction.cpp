#include "person/ZUpdAction.h"

#include "core/Utilities.h"
#include "family/PersonLoads.h"
#include "person/EditorControls.h"
#include "person/PersonFormHost.h"
#include "person/ZUpdFields.h"
#include "person/ZUpdNotice.h"
#include "platform/db/Recordset.h"

ZUpdAction::ZUpdAction(ZUpdNotice* owner, int kind) : ZUpdField(owner, false), m_nKind(kind) {
    if (kind == 3)
        m_strIdColumn = "unitid";
    else if (kind >= 4 && kind <= 6)
        m_strIdColumn = "noticeid";
    else if (kind >= 7 && kind <= 9)
        m_strIdColumn = "relationid";
}

wxString ZUpdAction::GetTableName() const {
    if (m_nKind == 3)
        return "units";
    if (m_nKind >= 4 && m_nKind <= 6)
        return "notices";
    if (m_nKind >= 7 && m_nKind <= 9)
        return "relations";
    return "none";
}

void ZUpdAction::Load(const db::Recordset& row) {
    m_strTag = VariantToString(row["tag"]);
    int otherUnit = 0;
    if (m_nKind == 3) {
        m_nUnitId = VariantToInt(row["unitid"]);
        m_nRecordId = m_nUnitId;
        m_nCheckoutId = VariantToInt(row["checkoutid"]);
    } else if (m_nKind >= 4 && m_nKind <= 6) {
        m_nRecordId = VariantToInt(row["noticeid"]);
        m_nUnitId = VariantToInt(row["unitid"]);
        m_nRow = VariantToInt(row["noticerow"]);
    } else if (m_nKind >= 7 && m_nKind <= 9) {
        m_nRecordId = VariantToInt(row["relationid"]);
        // CHIL: A is the child, B the parent. MARR: A is the husband, B the wife; a person of unknown sex
        // stands on the wife's side.
        bool personOnA = m_nKind == 7;
        if (m_nKind == 9)
            personOnA = m_pHost && m_pHost->GetGroupFieldText(3, "INDI", form::kSex) == "M";
        m_nUnitId = VariantToInt(row[personOnA ? "unitida" : "unitidb"]);
        m_nRow = VariantToInt(row[personOnA ? "relationrowa" : "relationrowb"]);
        otherUnit = VariantToInt(row[personOnA ? "unitidb" : "unitida"]);
    }
    if (otherUnit > 0 && m_pOwner && m_pHost) {
        if (ZUpdRelative* relative = m_pOwner->FindRelative())
            LoadPerson(m_pHost->GetConnection(), otherUnit, *relative, false);
    }
}
