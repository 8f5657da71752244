/*
 * Looks up the parishes that match the places in the database's notices and puts them on a country
 * map. CountNotices gathers the tags, RemoveTagRows narrows them, and PrepareLookup turns the
 * places found for the rest into items. Run sends the place names in batches and writes parish and
 * position into those items; FinishLookup must follow it to detach the callbacks and write the
 * report. ShowAllText and BuildMap then read the result. The parish rows point into the items
 * without owning them, so the two lists have to be changed together.
 */
#include "maps/LocationMap.h"

#include <algorithm>
#include <utility>

#include "core/Log.h"
#include "core/Markup.h"
#include "core/Utilities.h"
#include "core/JobProgress.h"
#include "family/NoticeReads.h"
#include "family/ViewList.h"
#include "maps/MapPicture.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/canvas/Picture.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserInterface.h"

namespace {

enum : unsigned {
    IDS_WRONG_ROOT = 32989,   // "Felaktig uppgift från servicen vid Finlands församlingar på adressen %s"
    IDS_NOT_FOUND = 32990,    // "Församlingen hittas inte"
    IDS_ALL_PERSONS = 32995,  // "---- Alla personer ---"
    IDS_NO_POSITION = 32996,  // "x,y koordinaterna saknas för följande församlingar"
    IDS_NO_PLACE = 32997,     // "Platsen hittas inte från Finlands församlingars uppgifter"
};

// The indexes in descending order without repeats, so erasing one leaves the others in place.
std::vector<int> LastFirst(std::vector<int> rows) {
    // Sorting through reverse iterators puts the largest first: 2, 5, 2 becomes 5, 2, 2 and then
    // 5, 2.
    std::sort(rows.rbegin(), rows.rend());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace

LocationMap::LocationMap(db::Connection& connection) : m_connection(connection) {}

std::vector<LocationMap::SetChoice> LocationMap::SetChoices() {
    // This choice stands first with view id 0 and remains even when reading the views fails, so
    // the list is never empty.
    std::vector<SetChoice> choices{{pf::LoadResourceString(IDS_ALL_PERSONS), 0}};
    try {
        for (const ViewListEntry& set : ReadViewList(m_connection))
            choices.push_back({set.description, set.viewId});
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    return choices;
}

void LocationMap::CountNotices(int viewId) {
    m_tags.clear();
    m_tagRows.clear();
    try {
        for (const NoticeReads::TagCount& row : NoticeReads(m_connection).CountPlacedByTag(viewId)) {
            // The tag goes in before the filter below, so m_tags can be longer than m_tagRows and
            // one index may mean different tags in the two.
            m_tags.push_back(row.tag);
            // Notes and names are counted into the lookup without a row to drop them by.
            if (row.tag.StartsWith("NOTE") || row.tag.StartsWith("NAME"))
                continue;
            m_tagRows.push_back(
                {wxString::Format("(%4d) %s", row.count, GetTagReportName(row.tag, "INDI")), row.tag});
        }
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}

void LocationMap::RemoveTagRows(const std::vector<int>& rows) {
    for (int row : LastFirst(rows)) {
        if (row < 0 || row >= static_cast<int>(m_tagRows.size()))
            continue;
        // Searched by text because the positions differ: with the tags BIRT, NOTE, DEAT the rows
        // are BIRT, DEAT, so row 1 is tag 2. A tag erased here is left out of the next
        // PrepareLookup.
        const auto tag = std::find(m_tags.begin(), m_tags.end(), m_tagRows[row].tag);
        if (tag != m_tags.end())
            m_tags.erase(tag);
        m_tagRows.erase(m_tagRows.begin() + row);
    }
}

void LocationMap::DeleteEntries() {
    m_parishRows.clear();
    m_items.clear();
}

// Must return true before Run is called. A refusal returns before anything is cleared, so the
// earlier items and report stay. A database error is shown but still gives true, with nothing to
// ask for.
bool LocationMap::PrepareLookup(int viewId) {
    m_strLookupBase = m_service.MapAddress();
    if (!CanLookUp() || !m_service.AskConsent(m_strLookupBase))
        return false;
    // The worker builds its URLs without the settings, which belong to the user-interface thread.
    m_strBatchPrefix = m_service.BatchUrl(wxString());
    m_service.ClearCancel();
    DeleteEntries();
    m_unplaced.clear();
    m_report.clear();
    m_nCovered = 0;
    m_bAnswered = m_bLastRootWrong = m_bLastHadParish = m_bFailed = m_bStopped = m_bNoConnection = false;
    // A request made on the worker finds no connection: the application forgets the consent afterwards.
    m_service.m_onNoConnection = [this] { m_bNoConnection = true; };

    std::vector<NoticeReads::PlaceCount> rows;
    try {
        rows = NoticeReads(m_connection).CountPlacedByPlace(m_tags, viewId);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    auto current = std::make_unique<ZMiniMapItem>(m_tags);
    for (const NoticeReads::PlaceCount& row : rows) {
        const wxString place = GetReportLanguageText(row.place);
        // The service cannot take an empty name; a leading blank marks a text that is no place name.
        if (place.empty() || place[0] == ' ')
            continue;
        // Rows are merged while the place stays the same, so equal places must arrive next to each
        // other. Åbo BIRT 3, Åbo DEAT 2, Esbo BIRT 1 make two items; Åbo coming back after Esbo
        // would start a third.
        if (current->m_strPlace.empty()) {
            current->m_strPlace = place;
        } else if (current->m_strPlace != place) {
            m_items.push_back(std::move(current));
            current = std::make_unique<ZMiniMapItem>(m_tags);
            current->m_strPlace = place;
        }
        for (size_t i = 0; i < current->m_lines.size(); ++i)
            if (current->m_lines[i].IsSameAs(row.tag, false))
                current->m_counts[i] += static_cast<uint32_t>(row.count);
    }
    // No later place follows to push the last group, so it is added here. Without usable rows this
    // is one item with an empty place, which RunBatches passes over.
    m_items.push_back(std::move(current));
    return true;
}

// The callback keeps a reference to progress, so progress must outlive every request made before
// FinishLookup clears it.
bool LocationMap::Run(JobProgress& progress) {
    // "Avbryt" stops the request under way, not only the next one.
    m_service.m_cancelled = [&progress] { return progress.CancelRequested(); };
    return RunBatches(progress);
}

// False means that a request failed. A stop by the user gives true with m_bStopped set, and
// batches already answered keep their results.
bool LocationMap::RunBatches(JobProgress& progress) {
    const size_t count = m_items.size();
    wxString previous;
    size_t next = 0;
    while (next < count) {
        const size_t first = next;
        wxString names;
        while (next < count) {
            const ZMiniMapItem& entry = *m_items[next++];
            if (!entry.m_strPlace.empty() && entry.m_strPlace != previous) {
                names += "&NAME=" + ParishService::EscapeName(entry.m_strPlace);
                previous = entry.m_strPlace;
            }
            // The length is tested after a name is added, so a batch takes at least one item and
            // may pass the limit by part of its last name. At exactly kBatchLength another name
            // still joins.
            if (names.length() > kBatchLength)
                break;
        }
        // The remaining items have no name to ask for; going on would send a request that names no
        // place.
        if (names.empty())
            break;
        const wxString url = m_strBatchPrefix + names;
        Log(url, true);
        const std::optional<ParishAnswer> answer =
            m_service.FetchAnswer(url, m_strLookupBase, ParishService::Checks::WellFormedFirst);
        // Cancelling is tested before failure, since a request cut short by the user also comes
        // back without an answer and must not count as failed.
        if (!answer && progress.CancelRequested()) {
            m_bStopped = true;
            break;
        }
        if (!answer) {
            m_bFailed = true;
            return false;
        }
        m_bAnswered = true;
        m_bLastRootWrong = !answer->HasServiceRoot();
        const std::vector<ParishAnswer::Parish> parishes = answer->Parishes();
        m_bLastHadParish = !parishes.empty();
        for (const ParishAnswer::Parish& parish : parishes) {
            for (size_t i = first; i < next; ++i) {
                ZMiniMapItem& entry = *m_items[i];
                // The answer is matched by the searched name within this batch's items, first to
                // next. The first named parish for a place wins; later ones are skipped, even if
                // the first had no usable position.
                if (entry.m_strPlace != parish.search || !entry.m_strParish.empty())
                    continue;
                entry.m_strParish = parish.name;
                // A position outside the map's frame is no position: its mark would fall outside the picture.
                if (parish.x > 0 && parish.y > 0 && parish.x <= kFrameWidth && parish.y <= kFrameHeight) {
                    entry.m_nX = parish.x;
                    entry.m_nY = parish.y;
                    // The pointer stays good while m_items grows or shifts, because each item is
                    // held by its own unique_ptr.
                    m_parishRows.push_back(
                        {wxString::Format("(%s) - %s", parish.search, parish.name), &entry});
                } else {
                    m_unplaced.push_back(wxString::Format("(%s) (x,y)=0 - %s ", parish.search, parish.name));
                }
            }
        }
        // Set before the progress step, so a stop there still counts this answered batch, while a
        // batch cancelled during its request is not counted.
        m_nCovered = next;
        // Whole percent, rounded down: 30 of 80 items gives 37. The count cannot be zero inside
        // the loop.
        if (!progress.Step(static_cast<int>(std::min<size_t>(100, next * 100 / count)))) {
            m_bStopped = true;
            break;
        }
    }
    return true;
}

// Call after Run has ended, on success, stop or failure alike: the callbacks refer to the finished
// job and must not be used by a later request.
void LocationMap::FinishLookup() {
    m_service.m_cancelled = nullptr;
    m_service.m_onNoConnection = nullptr;
    if (m_bNoConnection)
        m_service.ForgetConsent();
    // After a failed request the report stays empty and no closing message is shown here.
    if (m_bFailed)
        return;
    m_report.Add(wxString::Format("===== %s =====", pf::LoadResourceString(IDS_NO_POSITION)));
    for (const wxString& line : m_unplaced)
        m_report.Add(line);
    m_report.Add(wxString::Format("===== %s =====", pf::LoadResourceString(IDS_NO_PLACE)));
    // Items past m_nCovered were never answered for, so listing them as not found would be false.
    for (size_t i = 0; i < m_nCovered && i < m_items.size(); ++i)
        if (m_items[i]->m_strParish.empty())
            m_report.Add(wxString::Format("(%s) ---------", m_items[i]->m_strPlace));
    // The closing message speaks of the last answer: a lookup stopped before the first has none.
    if (!m_bAnswered)
        return;
    if (m_bLastRootWrong)
        ui::Message(wxString::Format(pf::LoadResourceString(IDS_WRONG_ROOT), m_strLookupBase),
                    ui::Buttons::Ok, ui::Icon::Warning);
    else if (!m_bLastHadParish)
        ui::Message(pf::LoadResourceString(IDS_NOT_FOUND));
}

void LocationMap::RemoveParishRows(const std::vector<int>& rows) {
    for (int row : LastFirst(rows)) {
        if (row < 0 || row >= static_cast<int>(m_parishRows.size()))
            continue;
        ZMiniMapItem* entry = m_parishRows[row].entry;
        // The row goes before the item it points to, so no row is left with a dangling pointer.
        // Without its item the place also disappears from ShowAllText and BuildMap.
        m_parishRows.erase(m_parishRows.begin() + row);
        m_items.erase(std::remove_if(
                          m_items.begin(), m_items.end(),
                          [entry](const std::unique_ptr<ZMiniMapItem>& item) { return item.get() == entry; }),
                      m_items.end());
    }
}

wxString LocationMap::ShowAllText() const {
    wxString text;
    // RunBatches sets x and y together and only for an accepted position, so x above zero is
    // enough to tell a placed item.
    for (const std::unique_ptr<ZMiniMapItem>& entry : m_items)
        if (!entry->m_strParish.empty() && entry->m_nX > 0)
            text += wxString::Format("(%s) - %s \r\n", entry->m_strPlace, entry->m_strParish);
    for (const wxString& line : m_report)
        text += line + "\r\n";
    return text;
}

// Gives null when consent is refused, there is no images folder or the download fails; the
// document is then not touched here.
CZZPicture* LocationMap::BuildMap(CPelloraniaDoc& doc, int x, int y) {
    const wxString base = m_service.MapAddress();
    if (!m_service.AskConsent(base))
        return nullptr;
    const wxString folder = m_service.ImagesFolder();
    if (folder.empty())
        return nullptr;
    const wxString path = pf::JoinPath(folder, "suomi.jpg");
    const wxString url = m_service.CountryMapUrl();
    std::unique_ptr<pf::Picture> downloaded;
    m_service.RunRequest(base, [&] { downloaded = m_service.DownloadPicture(url, base, path); });
    if (!downloaded)
        return nullptr;
    // These pointers are borrowed from m_items, which must not change during the insert. An empty
    // list does not prevent the call.
    std::vector<const CMapPlaceEntry*> placed;
    for (const std::unique_ptr<ZMiniMapItem>& entry : m_items)
        if (!entry->m_strParish.empty() && entry->m_nX > 0)
            placed.push_back(entry.get());
    return InsertMapPicture(doc, x, y, path, std::move(downloaded), placed);
}
