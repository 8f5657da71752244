#pragma once
// The reads of the GEDCOM export over one family database, or one person set of it: each a statement the
// exporter steps once, forward, reading its columns by the positions named here. Persons and notices come in
// unit order so that the two passes merge; families and their children in FamilyId order. A database error
// reaches the caller as db::DbError.
#include <unordered_set>
#include <utility>
#include <wx/string.h>

#include "platform/db/Statement.h"

namespace db {
class Connection;
}

class GedcomExportQueries {
public:
    // viewId 0: the whole database.
    GedcomExportQueries(db::Connection& connection, int viewId) : m_c(connection), m_nViewId(viewId) {}

    enum PersonColumn {
        P_UNIT,
        P_PREFIX,
        P_SURNAME,
        P_GIVEN,
        P_POSTFIX,
        P_SEX,
        P_SOURCE_TEXT,
        P_SOURCE_ID,
        P_REFN
    };
    enum NoticeColumn {
        N_UNIT,
        N_TAG,
        N_PREFIX_DATE,
        N_FROM,
        N_TO,
        N_PLACE,
        N_NOTE,
        N_SOURCE_TEXT,
        N_SOURCE_ID,
        N_DESCRIPTION,
        N_TYPE,
        N_ADDRESS,
        N_POST_OFFICE,
        N_POSTAL_CODE,
        N_COUNTRY,
        N_EMAIL,
        N_MEDIA_FILE,
        N_MEDIA_TITLE,
        N_NAME_PREFIX,
        N_GIVEN,
        N_SURNAME,
        N_POSTFIX,
    };
    // The family's marriage, through the saved query zzGedExport.
    enum FamilyColumn {
        F_FAMILY,
        F_DESCRIPTION,
        F_TAG,
        F_NOTE,
        F_BEGIN_PREFIX,
        F_BEGIN_FROM,
        F_BEGIN_TO,
        F_BEGIN_TYPE,
        F_BEGIN_PLACE,
        F_END_PREFIX,
        F_END_FROM,
        F_END_TO,
        F_END_TYPE,
        F_END_PLACE,
        F_SOURCE_TEXT,
        F_SOURCE_ID
    };
    enum AdoptionColumn {
        A_CHILD,
        A_PARENT,
        A_DESCRIPTION,
        A_PREFIX,
        A_FROM,
        A_TO,
        A_PLACE,
        A_NOTE,
        A_SEX,
        A_TYPE,
        A_SOURCE_ID,
        A_SOURCE_TEXT
    };
    enum OwnerColumn {
        O_NAME,
        O_ADDRESS,
        O_POST_OFFICE,
        O_POSTAL_CODE,
        O_COUNTRY,
        O_EMAIL,
        O_INFO,
        O_MEDIA_PATH
    };

    // The saved family query: per family of WorkFamily the couple's marriage row and its source.
    static wxString ExportViewSql(int viewId);
    // Makes the saved query again, for this person set (other tools read it too).
    void CreateExportView();

    // The exported units of a range of UnitIds (bound as 1 and 2, both included) by UnitId, and their notices
    // by unit and notice order.
    db::Statement Persons();
    db::Statement Notices();
    // The lowest and the highest UnitId of the database; 0 and -1 when it has no units.
    std::pair<long long, long long> UnitIdRange();
    // Every unit of the database, at least 1: the measure of the person pass's progress.
    int UnitCountForProgress();
    // The adoptive CHIL rows whose parent is exported, by child and parent, with the parent's sex.
    db::Statement Adoptions();
    // The wives of all marriages: a parent of unknown sex among them is a mother.
    std::unordered_set<int> Wives();
    bool IsMarriedCouple(int husbandId, int wifeId);
    // WorkFamily (FamilyId, FatherId, MotherId, HusbandRow, WifeRow) and WorkFamilyRelation (FamilyId,
    // ChildId, Description: how the child is the family's when not by birth) in the families' and the
    // children's order.
    db::Statement Families();
    db::Statement FamilyChildren();
    // Every parent relation (Tag CHIL), in no particular order: the child, the parent, the child's row
    // (the order it has its parents in) and the parent's (the order the parent has its children in).
    db::Statement ChildRelationRows();
    db::Statement Marriages();
    // The sources the exported units, notices and relations cite (all sources for the whole database).
    std::unordered_set<long long> CitedSourceIds();
    // (SourceId, SourceNote) by id.
    db::Statement Sources();
    // The owner row, with the picture folder's name.
    db::Statement Owner();

private:
    db::Connection& m_c;
    int m_nViewId;
};
