/*
 * Orders family rows by one integer taken from each, the sort type choosing which.
 */
#include "family/XmlFamily.h"

wxIMPLEMENT_DYNAMIC_CLASS(XmlFamily, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(XmlFamilyComparator, ZZComparator);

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
        case kOwnMarriageRow:
            // For person 5, a row with FatherId 5 gives HusbandRow and any other row gives
            // WifeRow, so one list can mix both.
            return row.FatherId == m_nPersonId ? row.HusbandRow : row.WifeRow;
        case kOwnChildRow:
            return row.FatherId == m_nPersonId ? row.FatherRow : row.MotherRow;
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
    // Compared instead of subtracted: a difference of two ints could overflow and turn the order
    // round.
    return x == y ? 0 : (x < y ? -1 : 1);
}
