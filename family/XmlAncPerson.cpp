/*
 * Finds the spouse entry a child belongs to and keeps an entry's numbers free of repeats; a single
 * lookup builds the whole position map, so a caller with many children holds one SpouseEntries.
 */
#include "family/XmlAncPerson.h"

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(XmlAncPerson, wxObject);

int XmlAncPerson::GetSpouseIndexOfChild(int childIndex, size_t marriage) const {
    return SpouseEntries(*this).OfChild(childIndex, marriage);
}

SpouseEntries::SpouseEntries(const XmlAncPerson& entry) : m_entry(entry) {
    for (size_t k = 0; k < entry.m_spouses.size(); ++k)
        m_positions[entry.m_spouses[k]].push_back(static_cast<int>(k));
}

int SpouseEntries::OfChild(int childIndex, size_t marriage) const {
    if (childIndex < 0 || childIndex >= static_cast<int>(m_entry.m_otherParents.size()))
        return 0;
    const auto positions = m_positions.find(m_entry.m_otherParents[childIndex]);
    if (positions == m_positions.end())
        return 0;
    // A list in the map has at least one position, so front() is valid. With m_spouses {7, 9, 7},
    // spouse 7 has {0, 2}: marriage 1 gives 2, marriage 5 gives 0.
    return marriage < positions->second.size() ? positions->second[marriage] : positions->second.front();
}

bool XmlAncPerson::HasNumber(int number) const {
    return std::find(m_numbers.begin(), m_numbers.end(), number) != m_numbers.end();
}

void XmlAncPerson::AddNumberOnce(int number) {
    if (!HasNumber(number))
        m_numbers.push_back(number);
}

bool XmlAncPerson::IsFirstNumber(int number) const {
    return !m_numbers.empty() && m_numbers.front() == number;
}
