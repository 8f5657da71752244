#include "database/PersonListRows.h"

#include <algorithm>
#include <cwchar>

#include "core/DateText.h"
#include "core/ListPerson.h"
#include "core/ShellSort.h"

namespace {

const wxString& SortKey(const CListPerson& row, int column) {
    switch (column) {
        case CPersonListRows::COLUMN_BORN:
            return row.FirstDate;
        case CPersonListRows::COLUMN_DIED:
            return row.LastDate;
        default:
            return row.UserREFN;
    }
}

}  // namespace

void CPersonListRows::Fill(const std::vector<CListPerson*>& inQueryOrder,
                           const std::map<int, std::unique_ptr<CListPerson>>& byId, int column, bool ascending) {
    m_rows.clear();
    if (column == COLUMN_NAME) {
        m_rows.reserve(inQueryOrder.size());
        for (CListPerson* row : inQueryOrder)
            if (row)
                m_rows.push_back(row);
        if (!ascending)
            std::reverse(m_rows.begin(), m_rows.end());
        return;
    }
    m_rows.reserve(byId.size());
    if (ascending) {
        for (const auto& [id, row] : byId)
            if (row)
                m_rows.push_back(row.get());
    } else {
        for (auto it = byId.rbegin(); it != byId.rend(); ++it)
            if (it->second)
                m_rows.push_back(it->second.get());
    }
    // Keys are compared by character code, not by collation: date texts are digits, and the ids and group
    // names are ordered the way the user typed them.
    auto less = [column](const CListPerson* a, const CListPerson* b) {
        const wxString& x = SortKey(*a, column);
        const wxString& y = SortKey(*b, column);
        return std::wcscmp(x.wc_str(), y.wc_str()) < 0;
    };
    if (ascending)
        ShellSortPointers(m_rows.data(), m_rows.size(),
                          [&](const CListPerson* a, const CListPerson* b) { return less(a, b) ? -1 : 0; });
    else
        ShellSortPointers(m_rows.data(), m_rows.size(),
                          [&](const CListPerson* a, const CListPerson* b) { return less(a, b) ? 0 : -1; });
}

CListPerson* CPersonListRows::Row(long index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_rows.size() ? m_rows[index] : nullptr;
}

long CPersonListRows::FindUnit(int unitId) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->UnitId == unitId)
            return static_cast<long>(i);
    return -1;
}

int CPersonListRows::GetSexImageIndex(const wxString& sex) {
    const wxString text = sex.empty() ? wxString(" ") : sex;
    switch (static_cast<wchar_t>(text[0].GetValue())) {
        case 'F':
            return 0;
        case 'M':
            return 1;
        case 'U':
            return 2;
        case 'A':
            return 3;
        case 'B':
            return 4;
        case 'C':
            return 5;
        case 'D':
            return 6;
        default:
            return 7;
    }
}

wxString CPersonListRows::ColumnText(const CListPerson& row, int column, int dateFormat) {
    switch (column) {
        case COLUMN_NAME:
            return row.FormatName(3);
        case COLUMN_BORN:
            return FormatDateText(row.FirstDate, dateFormat);
        case COLUMN_DIED:
            return FormatDateText(row.LastDate, dateFormat);
        case COLUMN_FOURTH:
            return row.UserREFN;
        default:
            return wxString();
    }
}

wxString CPersonListRows::CopyText(const std::vector<const CListPerson*>& rows, int dateFormat) {
    wxString text;
    for (const CListPerson* row : rows)
        text += wxString::Format("%s\t%s\t%s\t%s\r\n", row->FormatName(2), FormatDateText(row->FirstDate, dateFormat),
                                 FormatDateText(row->LastDate, dateFormat), row->UserREFN);
    return text;
}
