#include "database/PersonListRows.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/DateText.h"
#include "core/ListPerson.h"
#include "core/ShellSort.h"
#include "platform/text/LineEnds.h"

namespace {

const CPersonText& SortKey(const CListPerson& row, int column) {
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
                           const std::map<int, std::unique_ptr<CListPerson>>& byId, int column,
                           bool ascending) {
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
    // names are ordered the way the user typed them. The stored bytes of a field order as its character
    // codes do; like a C string compare, a key ends at its first NUL.
    const std::size_t n = m_rows.size();
    std::vector<std::string_view> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view key = SortKey(*m_rows[i], column).Bytes();
        keys[i] = key.substr(0, key.find('\0'));
    }
    // Each key becomes its rank among the distinct keys, so that the Shell sort below compares integers; it
    // makes exactly the moves the comparison of the texts would make.
    std::vector<std::uint32_t> byKey(n);
    for (std::size_t i = 0; i < n; ++i)
        byKey[i] = static_cast<std::uint32_t>(i);
    std::sort(byKey.begin(), byKey.end(),
              [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    struct Entry {
        std::uint32_t rank;
        std::uint32_t row;
    };
    std::vector<Entry> entries(n);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && keys[byKey[i - 1]] != keys[byKey[i]])
            ++rank;
        entries[byKey[i]] = {rank, byKey[i]};
    }
    std::size_t g = std::size(kShellSortGaps);
    while (g > 0 && kShellSortGaps[g - 1] >= n)
        --g;
    while (g > 0) {
        const std::size_t h = kShellSortGaps[--g];
        for (std::size_t i = h; i < n; ++i) {
            const Entry v = entries[i];
            std::size_t j = i;
            // Descending shifts past equal keys too, so rows with equal keys change places.
            while (j >= h && (ascending ? v.rank < entries[j - h].rank : v.rank >= entries[j - h].rank)) {
                entries[j] = entries[j - h];
                j -= h;
            }
            entries[j] = v;
        }
    }
    std::vector<CListPerson*> sorted(n);
    for (std::size_t i = 0; i < n; ++i)
        sorted[i] = m_rows[entries[i].row];
    m_rows.swap(sorted);
}

void CPersonListRows::RemoveRows(const std::vector<long>& indexes) {
    std::size_t kept = 0, next = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (next < indexes.size() && indexes[next] == static_cast<long>(i)) {
            ++next;
            continue;
        }
        m_rows[kept++] = m_rows[i];
    }
    m_rows.resize(kept);
}

long CPersonListRows::Append(CListPerson* row) {
    m_rows.push_back(row);
    return static_cast<long>(m_rows.size()) - 1;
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
    // A line end in a name or an id would paste as a row of its own: it is copied as a blank.
    const auto cell = [](wxString text) {
        pf::text::BlankLineEnds(text);
        return text;
    };
    wxString text;
    for (const CListPerson* row : rows)
        text += wxString::Format("%s\t%s\t%s\t%s\r\n", cell(row->FormatName(2)),
                                 cell(FormatDateText(row->FirstDate, dateFormat)),
                                 cell(FormatDateText(row->LastDate, dateFormat)), cell(row->UserREFN));
    return text;
}
