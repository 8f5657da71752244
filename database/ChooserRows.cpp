/*
 * Keeps text and id pairs in one vector and orders them through a single comparison, Compare, so
 * that sorting and inserting agree. Rows appended out of order need Sort before Insert, whose
 * binary search relies on that order.
 */
#include "database/ChooserRows.h"

#include <algorithm>

#include "core/DateText.h"
#include "core/ProgramChoices.h"
#include "platform/db/Connection.h"

int ChooserRows::Compare(const wxString& a, const wxString& b) const {
    return m_collation ? m_collation->CompareText(a, b) : a.Cmp(b);
}

int ChooserRows::Insert(const wxString& text, int id) {
    // Finds the first row that sorts after the text: with A, B, B, C a new B goes to index 3.
    auto at =
        std::upper_bound(m_rows.begin(), m_rows.end(), text,
                         [this](const wxString& t, const ChooserRow& r) { return Compare(t, r.text) < 0; });
    at = m_rows.insert(at, {text, id});
    return static_cast<int>(at - m_rows.begin());
}

void ChooserRows::Sort() {
    auto less = [this](const ChooserRow& a, const ChooserRow& b) { return Compare(a.text, b.text) < 0; };
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), less))
        std::stable_sort(m_rows.begin(), m_rows.end(), less);
}

int ChooserRows::FindId(int id) const {
    // A linear search, since the rows are ordered by text and not by id.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return static_cast<int>(i);
    return -1;
}

int ChooserRows::IdAt(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_rows.size() ? m_rows[index].id : 0;
}

std::vector<wxString> ChooserRows::Texts() const {
    std::vector<wxString> texts;
    texts.reserve(m_rows.size());
    for (const ChooserRow& row : m_rows)
        texts.push_back(row.text);
    return texts;
}

wxString FormatStoredDateTime(const wxString& stored) {
    return FormatDateTimeText(stored, ProgramChoices::Current().dateFormat);
}
