// Tree files as they come: any bytes read as the "Contents" stream of a tree document and as its summary
// stream. A damaged stream may be refused, never read past its end; what the document accepted it writes
// again, and that reads back. A crash, a sanitizer report or a written tree that cannot be read is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/PelloraniaApp.h"
#include "platform/archive/Archive.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tree/DocSummaryInfo.h"
#include "tree/PelloraniaDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pictures and photos that cannot be loaded are told through the user interface: nothing is shown.
    ui::ScriptedUserInterfaceScope script;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CDocSummaryInfo summary;
    if (summary.ReadStream(bytes)) {
        std::string written;
        summary.GetTemplate();
        summary.GetEditTime();
        summary.GetCreateDate();
        summary.WriteStream(&written);
    }

    std::string written;
    {
        CPelloraniaDoc doc;
        try {
            doc.ReadContents(bytes);
        } catch (const pf::ArchiveError&) {
            return 0;
        }
        doc.FitExtentToUnits();
        written = doc.WriteContents();
    }
    CPelloraniaDoc again;
    try {
        again.ReadContents(written);
    } catch (const pf::ArchiveError& error) {
        std::fprintf(stderr, "A tree written from an accepted file does not read back: %s\n", error.what());
        std::abort();
    }
    return 0;
}
