#pragma once
// Relation lines between two units: a father or mother line from a parent's box down to a child's box, or a
// marriage line between spouses' boxes. The document owns every line; each unit lists the lines that end
// at it. The file stores what the ends were when the line was made (their kind and id, in the order given
// to the constructor), and a loaded line finds its units again by them.
#include <vector>

#include "tree/ZZItem.h"

// A person's marriage as the database tells it, kept by a person box so a marriage line can carry its
// date, place and end.
class CDataRelation {
public:
    int m_nOtherId = 0;  // the wife's UnitId (side B of the row)
    int m_nOwnId = 0;    // the husband's (side A)
    long long m_nRelationId = 0;
    int m_nOwnRow = 0;    // the husband's order of the marriage
    int m_nOtherRow = 0;  // the wife's
    wxString m_strBeginDate;
    wxString m_strBeginPlace;
    int m_bEnded = 0;
};

class CZZRelation : public CZZItem {
public:
    enum Type { FATHER = 1, MOTHER = 2, CHILD_END = 3, MARRIAGE = 4, REJECTED = 5 };

    // For loading: no ends.
    CZZRelation();
    // Makes a line; a female father, a male mother or a second father or mother line for one child comes
    // out as type 5, attached to nothing, for the caller to delete. A marriage line has the husband as end A
    // whichever unit came first.
    CZZRelation(TreeItemHost* document, CZZUnit* a, CZZUnit* b, int type);
    // Whether a marriage line between these two ends has `a` at the husband's end A: a man, or one of unknown
    // sex beside a woman, is the husband; of two men the first given, of two others the second.
    static bool HusbandFirst(const CZZUnit* a, const CZZUnit* b);
    ~CZZRelation() override;

    // Through the document's line renderer; nothing without a document.
    void Draw(pf::Canvas& dc, TreeItemHost* document) override;
    void DrawInView(pf::Canvas& dc, TreeSurface* view) override;
    // The rectangle holding the anchors and elbows of the line; empty when an end is missing.
    pf::Rect GetBoundsDC(pf::Canvas& dc, int mode) override;
    pf::Rect GetBoundsView(TreeSurface* view, int mode) override;
    // The points the line is drawn through: from end A's anchor by its elbow and end B's elbow to end B's
    // anchor. None when an end is missing or the type draws nothing.
    std::vector<wxPoint> GetPath(pf::Canvas& dc);
    // Selected while both ends are.
    Marker GetSelection() const override;

    // Attaches a loaded line to the units that match its stored kinds and ids (through the document's unit
    // index while a file is read); returns how many ends it attached. A rejected line stays unattached.
    int RelinkRelation();
    // Takes the line out of both ends' lists and the document's list; a rejected line is left alone. A caller
    // taking many lines out at once leaves the document's list to itself (fromDocument false): one pass over
    // it instead of one for every line.
    void UnlinkRelation(bool fromDocument = true);

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;

    CZZUnit* m_pUnitA = nullptr;  // parent or husband
    CZZUnit* m_pUnitB = nullptr;  // child or wife
    int m_nType = 0;
    int m_nKindA = 0, m_nKindB = 0;
    int m_nIdA = 0, m_nIdB = 0;
    wxString m_strDate;
    wxString m_strPlace;
    int m_bEnded = 0;  // a marriage that ended: drawn dotted
};
