/*
 * Keeps one text file of remembered values as a sorted list in memory. The caller sets m_nListId
 * and m_strValue, then Open derives the file path and LoadList reads, sorts and selects. OnAdd and
 * OnRemove change m_entries and save at once, putting the old list back when the save fails. OnOK
 * settles m_strValue and remembers it through the pointer in the store, where the next Open with
 * an empty value finds it.
 */
#include "person/ListManager.h"

#include <algorithm>
#include <numeric>

#include "core/ZZTextIO.h"
#include "platform/db/Connection.h"
#include "platform/text/LineEnds.h"
#include "platform/ui/UserInterface.h"

namespace {

// The bytes a list is read for at most: lines beyond a name's length are cut into pieces of a megabyte.
constexpr long long kMaxListBytes = 8 << 20;

// The loading sort and InsertPosition must both order by this function, or the binary search would
// run on a list sorted differently.
int Compare(const db::Connection* collation, const wxString& a, const wxString& b) {
    if (collation)
        return collation->CompareText(a, b);
    return a.compare(b);
}

}  // namespace

CListManager::CListManager(const Store& store, const db::Connection* collation)
    : m_store(store), m_collation(collation) {}

// Several fields can share one list: 1161, 1194 and 1204 all give kPlace, so a value added from
// one of them is offered in the others.
CListManager::Kind CListManager::KindOfList(int listId) {
    switch (listId) {
        case 1089:
            return kSurname;
        case 1090:
            return kGivenName;
        case 1129:
        case 1334:
            return kOccupation;
        case 1161:
        case 1163:
        case 1194:
        case 1204:
        case 1332:
        case 1333:
            return kPlace;
        case 1215:
            return kSourceText;
        default:
            return kNoList;
    }
}

wxString CListManager::TitleOf(Kind kind) {
    const char* names[] = {"Släktnamn", "Förnamn", "Yrken", "Orter", "Referenstexter"};
    wxString title = "Listor";
    // The names stand in the order of Kind. The range check keeps kNoList, which is -1, from
    // indexing the array.
    if (kind >= 0 && kind < kKindCount)
        title += wxString::FromUTF8(" – ") + wxString::FromUTF8(names[kind]);
    return title;
}

wxString CListManager::FileNameOf(Kind kind) {
    switch (kind) {
        case kSurname:
            return "Surname.txt";
        case kGivenName:
            return "Givenname.txt";
        case kOccupation:
            return "Occupation.txt";
        case kPlace:
            return "Place.txt";
        case kSourceText:
            return "Sourcetext.txt";
        default:
            return wxString();
    }
}

wxString* CListManager::LastValue() const {
    const Kind kind = KindOfList(m_nListId);
    return kind == kNoList ? nullptr : m_store.lastValue[kind];
}

void CListManager::Open() {
    const Kind kind = KindOfList(m_nListId);
    m_strFilePath.clear();
    if (kind != kNoList) {
        // The value is filled in before LoadList runs, because LoadList selects the entry that
        // matches it.
        if (m_strValue.empty() && LastValue())
            m_strValue = *LastValue();
        m_strFilePath = m_store.folder + "/" + FileNameOf(kind);
    }
    LoadList();
}

void CListManager::LoadList() {
    m_entries.clear();
    m_nSelection = -1;
    m_bCut = false;
    if (m_strFilePath.empty())
        return;
    ZZTextIO file;
    if (!file.Open(m_strFilePath))
        return;
    std::vector<wxString> lines;
    size_t matched = 0;
    bool found = false;
    while (file.GetEofState() == 0) {
        // Sorting a million entries in the collation took half a minute, and a list box of them is of no use.
        if (lines.size() == kMaxEntries || file.GetBytesRead() > kMaxListBytes) {
            // One more line is read to tell a full list from a cut one. After 10000 entries, an
            // empty read at the end of the file leaves m_bCut false; a line with text, or more
            // file to come, sets it.
            m_bCut = !file.ReadLine().empty() || file.GetEofState() == 0;
            break;
        }
        wxString line = file.ReadLine();
        if (line.empty())
            continue;
        // A later match overwrites an earlier one, so the last equal line in the file wins.
        if (line.IsSameAs(m_strValue, false)) {
            matched = lines.size();
            found = true;
        }
        lines.push_back(std::move(line));
    }
    file.Close();
    if (m_bCut)
        ui::Message(wxString::Format(wxString::FromUTF8("Listan %s är för lång: bara dess första %zu rader "
                                                        "visas, och den kan inte ändras här."),
                                     m_strFilePath, lines.size()),
                    ui::Buttons::Ok, ui::Icon::Warning);

    // A file written by hand need not be in order; equal entries keep the file's order.
    std::vector<size_t> order(lines.size());
    // Indices are sorted instead of the lines, so the matched line can still be found afterwards.
    // With lines "B", "A" and the value "b", matched is 0, the order becomes 1, 0 and m_nSelection
    // ends as 1.
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return Compare(m_collation, lines[a], lines[b]) < 0; });
    m_entries.reserve(lines.size());
    for (size_t i = 0; i < order.size(); ++i) {
        if (found && order[i] == matched)
            m_nSelection = static_cast<int>(i);
        // Moving the line out is possible because each index occurs once in order and the sort no
        // longer needs the texts.
        m_entries.push_back(std::move(lines[order[i]]));
    }
}

bool CListManager::SaveList() {
    if (m_strFilePath.empty())
        return true;
    ZZTextIO file;
    bool written = file.OpenWrite(m_strFilePath, m_store.charset);
    if (written) {
        for (const wxString& entry : m_entries)
            file.WriteLine(entry);
        // Success is decided by Close, after all the lines have been handed over; the single
        // WriteLine calls are not checked.
        written = file.Close();
    }
    if (!written)
        ui::Message(wxString::Format(wxString::FromUTF8("Listan kunde inte sparas i %s.\n%s"), m_strFilePath,
                                     file.GetErrorText()),
                    ui::Buttons::Ok, ui::Icon::Warning);
    return written;
}

// Needs m_entries sorted by Compare. With "A", "B", "B", "C", a new "B" gets position 3, behind
// its equals.
size_t CListManager::InsertPosition(const wxString& entry) const {
    const auto it = std::upper_bound(
        m_entries.begin(), m_entries.end(), entry,
        [this](const wxString& a, const wxString& b) { return Compare(m_collation, a, b) < 0; });
    return static_cast<size_t>(it - m_entries.begin());
}

void CListManager::OnAdd(const wxString& value) {
    if (value.empty() || m_bCut)
        return;
    // An entry is a line of the file: a line end in the value would make two entries of it.
    wxString text = value;
    pf::text::BlankLineEnds(text);
    m_strValue = text;
    // The copy is taken before the insertion so that a failed save can restore both list and
    // selection. m_strValue keeps the new text either way.
    const std::vector<wxString> before = m_entries;
    const int selectionBefore = m_nSelection;
    const size_t position = InsertPosition(text);
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(position), text);
    // Keeps the same entry selected: with row 2 selected, an insertion at 1 moves the selection to
    // 3, while one at 3 leaves it at 2.
    if (m_nSelection >= static_cast<int>(position))
        ++m_nSelection;
    if (!SaveList()) {
        m_entries = before;
        m_nSelection = selectionBefore;
    }
}

void CListManager::OnRemove() {
    if (m_bCut || m_nSelection < 0 || m_nSelection >= static_cast<int>(m_entries.size()))
        return;
    const std::vector<wxString> before = m_entries;
    const int selectionBefore = m_nSelection;
    m_entries.erase(m_entries.begin() + m_nSelection);
    m_nSelection = -1;
    if (!SaveList()) {
        m_entries = before;
        m_nSelection = selectionBefore;
    }
}

void CListManager::OnListDblClk(int row) {
    Select(row);
    // Select turns a row outside the list into -1, so OnOK runs only with a valid selection and
    // its empty typed text is never used.
    if (m_nSelection >= 0)
        OnOK(wxString());
}

void CListManager::OnOK(const wxString& typedText) {
    // A selected entry wins over the typed text, which is why OnSetFocusValue clears the
    // selection.
    m_strValue = m_nSelection >= 0 && m_nSelection < static_cast<int>(m_entries.size())
                     ? m_entries[m_nSelection]
                     : typedText;
    if (!m_strValue.empty())
        if (wxString* last = LastValue())
            *last = m_strValue;
}
