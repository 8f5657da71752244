#pragma once
// One link while the family tables are built (a child with its known parents, a couple with its marriage
// order, or one adoptive child with one adoptive parent), and one family-child row while the descendant
// tables are numbered. Ids are unit ids; 0 means none.
#include <wx/object.h>
#include <wx/string.h>

class CFamilyItem : public wxObject {
public:
    CFamilyItem() = default;

    int FatherId = 0;
    int MotherId = 0;
    // In the adoption list -1 marks an entry already placed in a family.
    int ChildId = 0;
    wxString ChildSex = "U";
    // The family's table number as read while numbering; 0 = not numbered yet.
    int TableNumber = 0;
    int HusbandRow = 0;
    int WifeRow = 0;
    int FatherRow = 0;
    int MotherRow = 0;
    // The CHIL relation's Description: set for adoptive children only.
    wxString Description;

private:
    wxDECLARE_DYNAMIC_CLASS(CFamilyItem);
};
