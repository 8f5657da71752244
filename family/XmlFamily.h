#pragma once
// One row of a descendant table's families: a WorkFamily row joined with one of its WorkFamilyRelation rows
// (a family without children gives one row whose child fields are 0 and empty), and the orders the table
// writer sorts such rows in (read by FamilyTableReads::ForEachFamilyRow). Ids are unit ids; a null column
// reads as 0 or as the empty text.
#include <wx/object.h>
#include <wx/string.h>

#include "core/ShellSort.h"

class XmlFamily : public wxObject {
public:
    XmlFamily() = default;

    int FamilyId = 0;
    int FatherId = 0;
    int MotherId = 0;
    int HusbandRow = 0;  // the marriage's order among the husband's marriages
    int WifeRow = 0;     // and among the wife's
    int TableNumber = 0;
    int SubjectId = 0;  // the subject of the family's table; 0 when the family has no table
    int Generation = 0;
    int ChildId = 0;
    wxString ChildSex;
    int FatherRow = 0;         // the child's order among the husband's children
    int MotherRow = 0;         // and among the wife's
    int ChildTableNumber = 0;  // the table in which the child is itself the subject; 0 when none
    wxString Description;      // set for an adoptive child

private:
    wxDECLARE_DYNAMIC_CLASS(XmlFamily);
};

// The orders of the rows: by the husband's or the wife's marriage order, or by the father's or the mother's
// order of children; or by one person's own orders, the husband's in a row where the person is the father and
// the wife's in any other. Any other sort type, or an element that is no XmlFamily, compares as equal.
class XmlFamilyComparator : public ZZComparator {
public:
    enum SortType {
        kNone = 0,
        kHusbandRow = 1,
        kWifeRow = 2,
        kFatherRow = 3,
        kMotherRow = 4,
        kOwnMarriageRow = 5,
        kOwnChildRow = 6
    };

    XmlFamilyComparator() = default;
    explicit XmlFamilyComparator(int sortType, int personId = 0)
        : m_nSortType(sortType), m_nPersonId(personId) {}
    int Compare(wxObject* a, wxObject* b) override;

    int m_nSortType = kNone;
    int m_nPersonId = 0;  // whose own orders kOwnMarriageRow and kOwnChildRow take

private:
    int Field(const XmlFamily& row) const;

    wxDECLARE_DYNAMIC_CLASS(XmlFamilyComparator);
};
