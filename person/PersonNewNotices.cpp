/*
 * Turns a choice among one unit type's notice types into a tag and an end code. The caller sets
 * the row and both tags, then Load fills the rows and the button states. Each row keeps the index
 * of its definition line as its id, so GetChosenTag finds the definition even after sorting. The
 * button methods answer kStayOpen when the choice cannot be used.
 */
#include "person/PersonNewNotices.h"

#include "core/Utilities.h"

CPersonNewNotices::CPersonNewNotices(const wxArrayString& tagDefinitions, const db::Connection* collation)
    : m_rows(collation), m_tagDefinitions(tagDefinitions) {}

bool CPersonNewNotices::IsFixedType(const wxString& tag) {
    // Names and notes are known by their first four characters, so "NOTE1" is fixed too, while
    // "HTML" must match whole. Case counts.
    const wxString head = tag.Left(4);
    return head == "NAME" || head == "NOTE" || tag == "HTML";
}

void CPersonNewNotices::Load() {
    // Row 2 allows only inserting after it; from row 3 on, inserting before is possible as well.
    m_bBeforeEnabled = m_nRow > 2;
    m_rows.Clear();
    // A row number from an earlier fill would point at another type now.
    m_nSelection = -1;
    for (size_t i = 0; i < m_tagDefinitions.size(); ++i) {
        const wxString& line = m_tagDefinitions[i];
        // Column 0 marks a notice definition, column 2 holds its unit tag, column 5 the text shown
        // and column 1 the tag that GetChosenTag reads.
        if (GetDelimitedField(line, 0, "\t").CmpNoCase("notices") == 0 &&
            GetDelimitedField(line, 2, "\t").CmpNoCase(m_strUnitTag) == 0)
            m_rows.Append(GetDelimitedField(line, 5, "\t"), static_cast<int>(i));
    }
    m_rows.Sort();
    // Only a notice has a type to change: on the person's own page (or the list pages) there is none.
    m_bChangeEnabled = m_nRow > 2 && !IsFixedType(m_strNoticeTag);
}

bool CPersonNewNotices::GetChosenTag() {
    m_strChosenTag.clear();
    if (m_nSelection < 0 || static_cast<size_t>(m_nSelection) >= m_rows.size())
        return false;
    // The row's id leads back to its line: sorting moves the row but not the id.
    const int line = m_rows.IdAt(m_nSelection);
    if (line < 0 || static_cast<size_t>(line) >= m_tagDefinitions.size())
        return false;
    m_strChosenTag = GetDelimitedField(m_tagDefinitions[line], 1, "\t");
    return !m_strChosenTag.empty();
}

int CPersonNewNotices::OnInsertBefore() {
    return GetChosenTag() ? kInsertBefore : kStayOpen;
}

int CPersonNewNotices::OnInsertAfter() {
    return GetChosenTag() ? kInsertAfter : kStayOpen;
}

int CPersonNewNotices::OnChangeType() {
    // The result can be ignored, because a failed choice leaves m_strChosenTag empty, which the
    // next test catches.
    GetChosenTag();
    if (!m_bChangeEnabled || m_strChosenTag.empty() || IsFixedType(m_strChosenTag))
        return kStayOpen;
    return kChangeType;
}
