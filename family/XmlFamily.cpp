#include "family/XmlFamily.h"

#include "core/Utilities.h"
#include "platform/db/Recordset.h"

wxIMPLEMENT_DYNAMIC_CLASS(XmlFamily, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(XmlFamilyComparator, ZZComparator);

XmlFamily::XmlFamily(const db::Recordset& row)
    : FamilyId(VariantToInt(row[0])),
      FatherId(VariantToInt(row[1])),
      MotherId(VariantToInt(row[2])),
      HusbandRow(VariantToInt(row[3])),
      WifeRow(VariantToInt(row[4])),
      TableNumber(VariantToInt(row[5])),
      SubjectId(VariantToInt(row[6])),
      Generation(VariantToInt(row[7])),
      ChildId(VariantToInt(row[8])),
      ChildSex(VariantToString(row[9])),
      FatherRow(VariantToInt(row[10])),
      MotherRow(VariantToInt(row[11])),
      ChildTableNumber(VariantToInt(row[12])),
      Description(VariantToString(row[13])) {}

int XmlFamilyComparator::Field(const XmlFamily& row) const {
    switch (m_nSortType) {
        case kHusbandRow:
            return row.HusbandRow;
        case kWifeRow:
            return row.WifeRow;
        case kFatherRow:
            return row.FatherRow;
        case kMotherRow:
            return row.MotherRow;
        default:
            return 0;
    }
}

int XmlFamilyComparator::Compare(wxObject* a, wxObject* b) {
    const XmlFamily* first = wxDynamicCast(a, XmlFamily);
    const XmlFamily* second = wxDynamicCast(b, XmlFamily);
    if (!first || !second)
        return 0;
    const int x = Field(*first);
    const int y = Field(*second);
    return x == y ? 0 : (x < y ? -1 : 1);
}
