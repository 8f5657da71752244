#include "family/XmlAncPerson.h"

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(XmlAncPerson, wxObject);

int XmlAncPerson::GetSpouseIndexOfChild(int childIndex, size_t marriage) const {
    if (childIndex < 0 || childIndex >= static_cast<int>(m_otherParents.size()))
        return 0;
    const int other = m_otherParents[childIndex];
    int first = -1;
    size_t seen = 0;
    for (size_t k = 0; k < m_spouses.size(); ++k) {
        if (m_spouses[k] != other)
            continue;
        if (seen++ == marriage)
            return static_cast<int>(k);
        if (first < 0)
            first = static_cast<int>(k);
    }
    return first < 0 ? 0 : first;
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
