// Deleting persons and finding the picture folder on generated databases of 10,000 and 100,000 persons with
// ten notices each: 1,000 selected persons deleted without questions (each checked for lending, each
// deleted in its own transaction, the list's arrays compacted once), and GetMediaFolder for a database
// whose folder exists. Prints the figures and the ratio of the two sizes; never fails on a time.
#include <chrono>
#include <cstdio>
#include <vector>
#include <wx/filefn.h>

#include "bench/BenchSupport.h"
#include "core/ListPerson.h"
#include "family/DlgCriteria.h"
#include "database/ListDoc.h"
#include "database/MediaFolder.h"
#include "database/PersonDeletion.h"
#include "database/PersonListRows.h"
#include "family/PersonQuery.h"

namespace {

// The list window's part: its rows in order and a selection flag each.
class ListSelection : public PersonListSelection {
public:
    long NextSelected(long item) const override {
        for (size_t i = static_cast<size_t>(item + 1); i < selected.size(); ++i)
            if (selected[i])
                return static_cast<long>(i);
        return -1;
    }
    CListPerson* RowAt(long item) const override { return rows.Row(item); }
    void Deselect(long item) override { selected[static_cast<size_t>(item)] = false; }
    void RemoveItems(const std::vector<long>& items) override {
        rows.RemoveRows(items);
        selected.assign(rows.Count(), false);
    }

    CPersonListRows rows;
    std::vector<bool> selected;
};

struct Figures {
    double deleteSeconds = 0, mediaMillis = 0;
    int deleted = 0;
};

Figures Run(const bench::ScratchHome& home, int persons) {
    Figures figures;
    const wxString path = home.File(wxString::Format("delete%d.plb", persons).utf8_string());
    if (!bench::MakeFamilyDatabase(path, persons, 10))
        return figures;
    CListDoc doc;
    if (!doc.OnOpenDocument(path))
        return figures;
    PersonRows loaded = PersonQuery(*doc.GetConnection(), CDlgCriteria()).Run();
    doc.m_personsById = std::move(loaded.byId);
    doc.m_personsInOrder = std::move(loaded.inOrder);
    ListSelection list;
    list.rows.Fill(doc.m_personsInOrder, doc.m_personsById, CPersonListRows::COLUMN_NAME, true);
    list.selected.assign(list.rows.Count(), false);
    // Every n-th row, spread over the whole list.
    const size_t step = list.rows.Count() / 1000;
    for (size_t i = 0; i < 1000; ++i)
        list.selected[i * step] = true;

    PersonDeletion deletion(doc, list);
    deletion.m_bDeleteWithoutAsking = true;
    deletion.m_isEditorOpen = [](int) { return false; };
    const auto start = std::chrono::steady_clock::now();
    figures.deleted = deletion.Run();
    figures.deleteSeconds = bench::Seconds(start);

    // The folder is made by the first call; the figure is of the calls that find it.
    GetMediaFolderOf(*doc.GetConnection(), path);
    figures.mediaMillis = bench::MedianMillis(21, [&](int) { GetMediaFolderOf(*doc.GetConnection(), path); });
    doc.OnCloseDocument();
    return figures;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    bench::LoadProgramTypes(app);
    const Figures small = Run(home, 10000);
    const Figures large = Run(home, 100000);
    std::printf(
        "deleting 1,000 selected persons: %.3f s at 10,000 persons (%d deleted), %.3f s at 100,000 "
        "(%d deleted), ratio %.2f\n",
        small.deleteSeconds, small.deleted, large.deleteSeconds, large.deleted,
        large.deleteSeconds / small.deleteSeconds);
    std::printf(
        "GetMediaFolder with an existing folder (median of 21): %.3f ms at 10,000 persons, %.3f ms at "
        "100,000, ratio %.2f\n",
        small.mediaMillis, large.mediaMillis, large.mediaMillis / small.mediaMillis);
    return small.deleted == 1000 && large.deleted == 1000 ? 0 : 1;
}
