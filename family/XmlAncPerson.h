#pragma once
// One unit of the family's kinship index: who the unit's parents, spouses and children are, and the numbers
// a report gives it. The parent graph (ParentGraph.h) keeps one per unit id it has read; the tree's growth
// and kinship use an entry for the parents and spouses alone. An entry names other units only by id.
#include <cstdint>
#include <unordered_map>
#include <vector>
#include <wx/object.h>
#include <wx/string.h>

class XmlAncPerson : public wxObject {
public:
    XmlAncPerson() = default;
    XmlAncPerson(int unitId, const wxString& sex) : m_nUnitId(unitId), m_strSex(sex) {}

    // The position in m_spouses of the other parent of the child at that index; 0 when the index is
    // outside m_otherParents or the other parent is no spouse, so a missing other parent and the first
    // spouse give the same answer. A spouse married more than once has an entry for each marriage, the
    // entries standing for the couple's marriages in the couple's order (family/Couples.h): `marriage`
    // (from 0) is the one the child belongs to, and the spouse's first entry stands for any past its last.
    int GetSpouseIndexOfChild(int childIndex, size_t marriage) const;
    bool HasNumber(int number) const;
    void AddNumberOnce(int number);
    bool IsFirstNumber(int number) const;

    int m_nMotherId = 0;
    int m_nFatherId = 0;
    int m_nUnitId = 0;
    wxString m_strSex;  // Units.Sex as read: "M", "F", "U" or anything else, possibly empty
    wxString m_strTag;
    int m_nTableNumber = 0;
    int64_t m_nNumber = 0;
    std::vector<int32_t> m_numbers;  // in the order added, without repeats
    std::vector<int> m_spouses;
    std::vector<int> m_children;
    std::vector<int> m_otherParents;  // parallel to m_children; 0 where a child has none recorded
    int m_nGeneration = 0;
    int m_nLineStart = 0;

private:
    wxDECLARE_DYNAMIC_CLASS(XmlAncPerson);
};

// GetSpouseIndexOfChild for every child of one entry, each spouse's entries found once: a table of a couple
// married thousands of times, each marriage with a child, would look through all the entries for each
// child. The entry must outlive it and keep its spouses.
class SpouseEntries {
public:
    explicit SpouseEntries(const XmlAncPerson& entry);
    int OfChild(int childIndex, size_t marriage) const;

private:
    const XmlAncPerson& m_entry;
    std::unordered_map<int, std::vector<int>> m_positions;  // of each spouse in m_spouses, in order
};
