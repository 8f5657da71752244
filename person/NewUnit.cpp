/*
 * Offers the unit types other than a person and takes the answer at OK. Load has to run first,
 * since Select and OnOK work on the rows it builds. OnOK sets the three result members only after
 * its checks have passed, so a refusal leaves them as they were.
 */
#include "person/NewUnit.h"

#include "core/Utilities.h"
#include "database/DatabaseInfo.h"
#include "platform/ui/UserInterface.h"

ZNewUnit::ZNewUnit(const wxArrayString& tagDefinitions) : m_tagDefinitions(tagDefinitions) {}

void ZNewUnit::Load() {
    m_rows.clear();
    m_nSelection = -1;
    for (size_t i = 0; i < m_tagDefinitions.size(); ++i) {
        const wxString& line = m_tagDefinitions[i];
        // Only the exact "INDI" is a person: a tag written in another case is offered like any other type.
        if (GetDelimitedField(line, 0, "\t").CmpNoCase("UNITS") != 0 ||
            GetDelimitedField(line, 1, "\t") == "INDI")
            continue;
        m_rows.push_back({GetDelimitedField(line, 5, "\t"), static_cast<int>(i)});
    }
}

bool ZNewUnit::IsOkEnabled(const wxString& nameText) const {
    return !nameText.empty() && m_nSelection >= 0;
}

bool ZNewUnit::OnOK(const wxString& name, const wxString& moreNames) {
    if (m_nSelection < 0 || m_nSelection >= static_cast<int>(m_rows.size()))
        return false;
    const int definition = m_rows[m_nSelection].definition;
    if (definition < 0 || definition >= static_cast<int>(m_tagDefinitions.size()))
        return false;
    // A name of 255 characters passes and one of 256 is refused.
    if (name.length() > kMaxName) {
        ui::Message(CDatabaseInfo::TooLongMessage(kMaxName), ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    m_strUnitTag = GetDelimitedField(m_tagDefinitions[definition], 1, "\t");
    m_strName = name;
    m_strMoreNames = moreNames;
    return true;
}
