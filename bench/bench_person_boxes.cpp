// Filling person boxes from a family database: SetPersonData for 10,000 persons (their notices, photo name
// and person sets), on a generated database of 100,000 persons with 1,000,000 notices and on one of 10,000
// persons with 100,000 notices, and the ratio of the time per box between the two (the lookups are indexed,
// so it should stay near 1). Every fifth person has a photo notice whose file is missing, as in a database
// whose pictures were not copied along; every person belongs to one or two of 20 person sets. Prints the
// times; never fails on one.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "database/ListDoc.h"
#include "family/PersonLoads.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZPerson.h"

namespace {

void AddPhotosAndSets(db::Connection& c, int persons) {
    db::Transaction tx(c);
    db::Statement view = c.Prepare("INSERT INTO Views (ViewId, Description) VALUES (?, ?)");
    for (int v = 1; v <= 20; ++v)
        view.Execute({v, wxString::Format("Vy %d", v)});
    db::Statement member = c.Prepare("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (?, ?)");
    db::Statement photo =
        c.Prepare("INSERT INTO Notices (UnitId, NoticeRow, Tag, MediaFilename) VALUES (?, 20, 'PHOT', ?)");
    for (int id = 1; id <= persons; ++id) {
        member.Execute({1 + id % 20, id});
        if (id % 3 == 0)
            member.Execute({1 + (id / 3) % 20, id});
        if (id % 5 == 0)
            photo.Execute({id, wxString::Format("foto\\p%d.jpg", id)});
    }
    tx.Commit();
}

struct Result {
    double millis = 0;
    int boxes = 0;
    size_t viewNames = 0;
    int withPhotoName = 0;
};

Result FillBoxes(bench::ScratchHome& scratch, int persons, int boxes) {
    const wxString path = scratch.File(wxString::Format("boxes%d.plb", persons).utf8_string());
    if (!bench::MakeFamilyDatabase(path, persons, 10))
        std::exit(1);
    CListDoc database;
    database.m_pConnection = std::make_unique<db::Connection>();
    database.m_pConnection->Open(path);
    AddPhotosAndSets(*database.m_pConnection, persons);

    // The rows as the growing routines hand them over, spread over the whole database (and over the
    // remainders of five, so a fifth of them have a photo notice).
    std::vector<CDataPerson> rows(boxes);
    const int step = persons / boxes;
    for (int i = 0; i < boxes; ++i)
        LoadPerson(database.GetConnection(), 1 + i * step + i % step, rows[i], false);

    CPelloraniaDoc doc;
    doc.m_pDatabaseDoc = &database;
    doc.m_strMediaFolder = scratch.File("media");
    Result result;
    result.boxes = boxes;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < boxes; ++i) {
        auto* box = new CZZPerson(&doc, (i % 100) * 300, -(i / 100) * 200);
        doc.m_units.push_back(box);
        box->SetPersonData(rows[i]);
    }
    result.millis = bench::Millis(start);
    for (CZZUnit* unit : doc.m_units) {
        auto* box = static_cast<CZZPerson*>(unit);
        result.viewNames += box->m_viewNames.size();
        result.withPhotoName += box->MediaFilename.empty() ? 0 : 1;
    }
    return result;
}

}  // namespace

int main() {
    bench::ScratchHome scratch;
    if (!scratch.Ok())
        return 1;
    CPelloraniaApp app;
    const int boxes = 10000;
    std::printf("SetPersonData for %d persons (notices, photo name, person sets)\n", boxes);
    Result results[2];
    const int sizes[2] = {100000, 10000};
    for (int i = 0; i < 2; ++i) {
        results[i] = FillBoxes(scratch, sizes[i], boxes);
        std::printf(
            "  database of %6d persons: %7.1f ms, %.1f us a box (%zu person-set names, %d photo names)\n",
            sizes[i], results[i].millis, 1000.0 * results[i].millis / boxes, results[i].viewNames,
            results[i].withPhotoName);
    }
    std::printf("  time per box, 100,000 / 10,000 persons: %.2f\n", results[0].millis / results[1].millis);
    return 0;
}
