// An XML backup as it comes, plain or gzip-compressed: any bytes restored into a scratch database, the way
// the restore command reads them (the row count for the progress included). The database is made once and
// emptied after each input, with syncing off, so a run reaches thousands of inputs a second.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/RepoThread.h"
#include "maintenance/XmlRestore.h"
#include "platform/db/Connection.h"
#include "tests/fuzz/FuzzScratchDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "fuzz-restore-" + std::to_string(getpid()) + ".xml";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    static fuzzing::ScratchDatabase scratch("restore");
    db::Connection& c = scratch.Connection();
    RepoThread progress;
    XmlRestore restore;
    if (restore.RestoreInto(c, wxString::FromUTF8(path), &progress) == XmlRestore::Outcome::Restored) {
        for (const char* table : {"Units", "Notices", "Relations", "Sources", "Groups", "Views", "ViewUnits",
                                  "conversions", "checkouts", "Reports", "WorkFamily", "WorkFamilyRelation"})
            c.Execute(wxString::Format("DELETE FROM %s", table));
    }
    std::remove(path.c_str());
    return 0;
}
