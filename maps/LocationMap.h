#pragma once
// What the location map does, without its dialog: it counts the placed notices of a person set per tag, lets
// the person drop tags, looks up the parish and map position of every place at the parish service, and
// inserts the service's country map into the tree with one place entry per placed parish, each drawn as a
// circle. The dialog shows the lists and the progress; every message is told here.
//
// The lookup is the one long step. It is made of three calls: PrepareLookup on the user-interface thread
// (the person's leave, the places read from the database, the address), Run on a worker (the requests in
// batches, with progress; a stop the person asks for ends the request under way), FinishLookup back on the
// user-interface thread (the report and the closing message). Run touches nothing but this object's lookup
// state and the service client it was made with; no database, no window.
#include <memory>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "maps/MiniMapItem.h"
#include "maps/ParishService.h"

namespace db {
class Connection;
}
class CPelloraniaDoc;
class CZZPicture;
class JobProgress;

class LocationMap {
public:
    explicit LocationMap(db::Connection& connection);

    ParishService& Service() { return m_service; }

    struct SetChoice {
        wxString text;
        int viewId;
    };
    // "---- Alla personer ---" (0) and the named person sets.
    std::vector<SetChoice> SetChoices();

    // "Hämta notiser": the placed notices of persons counted per tag. Every counted tag takes part in the
    // lookup; note and name tags have no row of their own.
    void CountNotices(int viewId);
    struct TagRow {
        wxString text;  // "(%4d) %s": the count and the tag's report name
        wxString tag;
    };
    const std::vector<TagRow>& TagRows() const { return m_tagRows; }
    const std::vector<wxString>& Tags() const { return m_tags; }
    // Removes the rows at these indexes with their tags.
    void RemoveTagRows(const std::vector<int>& rows);
    // No lookup before tags are counted.
    bool CanLookUp() const { return !m_tags.empty(); }

    // Before the lookup: false, sending nothing, without the person's leave or without tags. Otherwise the
    // places of the set are read and entries made of them.
    bool PrepareLookup(int viewId);
    // The requests: each batch of escaped place names ends after the entry that takes it past 512
    // characters; the progress after each answer; false once a fetch failed (no report then).
    bool Run(JobProgress& progress);
    // Back on the user-interface thread: the report and the closing message of the last answer.
    void FinishLookup();
    // The batch size limit, in characters of "&NAME=..." text.
    static constexpr size_t kBatchLength = 512;
    // The country map's frame of positions; a parish placed outside it counts as placed nowhere.
    static constexpr int kFrameWidth = 220, kFrameHeight = 325;

    struct ParishRow {
        wxString text;  // "(place) - parish"
        ZMiniMapItem* entry;
    };
    const std::vector<ParishRow>& ParishRows() const { return m_parishRows; }
    // Removes the rows at these indexes and the entries they were added for.
    void RemoveParishRows(const std::vector<int>& rows);
    const std::vector<std::unique_ptr<ZMiniMapItem>>& Items() const { return m_items; }
    const wxArrayString& Report() const { return m_report; }

    // "Visa alla": every placed parish, then the report.
    wxString ShowAllText() const;

    // "Bilda lägeskarta": downloads the country map as "suomi.jpg" in the images folder and inserts it at
    // (x, y) with a copy of every placed entry; null when nothing was inserted. Each call inserts a new
    // picture.
    CZZPicture* BuildMap(CPelloraniaDoc& doc, int x, int y);

private:
    void DeleteEntries();
    bool RunBatches(JobProgress& progress);

    db::Connection& m_connection;
    ParishService m_service;
    std::vector<wxString> m_tags;
    std::vector<TagRow> m_tagRows;
    std::vector<std::unique_ptr<ZMiniMapItem>> m_items;
    std::vector<ParishRow> m_parishRows;
    std::vector<wxString> m_unplaced;
    wxArrayString m_report;

    // The address and the URL's start of one lookup, read when it is prepared.
    wxString m_strLookupBase, m_strBatchPrefix;
    // The state of one lookup, written by Run.
    size_t m_nCovered = 0;  // entries whose batch was answered
    bool m_bAnswered = false;
    bool m_bLastRootWrong = false;
    bool m_bLastHadParish = false;
    bool m_bFailed = false;
    bool m_bStopped = false;
    bool m_bNoConnection = false;
};
