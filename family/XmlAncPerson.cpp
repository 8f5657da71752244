#include "family/XmlAncPerson.h"

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(XmlAncPerson, wxObject);

int XmlAncPerson::GetSpouseIndexOfChild(int childIndex) const {
    if (childIndex < 0 || childIndex >= static_cast<int>(m_otherParents.size()))
        return 0;
    const auto found = std::find(m_spouses.begin(), m_spouses.end(), m_otherParents[childIndex]);
    return found == m_spouses.end() ? 0 : static_cast<int>(found - m_spouses.begin());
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
