// Tree files as they come: a whole compound file is read as the document reads a tree file (its directory,
// its "Contents" stream and its summary stream); any other bytes are read as the "Contents" stream and as the
// summary stream. A damaged file or stream may be refused, never read past its end; what the document
// accepted it writes again, and that reads back. A crash, a sanitizer report or a written tree that cannot
// be read is a fault.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/PelloraniaApp.h"
#include "platform/archive/Archive.h"
#include "platform/storage/CompoundFile.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tree/DocSummaryInfo.h"
#include "tree/PelloraniaDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pictures and photos that cannot be loaded are told through the user interface: nothing is shown.
    ui::ScriptedUserInterfaceScope script;
    std::string bytes(reinterpret_cast<const char*>(data), size);

    if (bytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) {
        const char* path = "fuzz-tree.vem";
        if (std::FILE* file = std::fopen(path, "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        pf::CompoundFileReader storage;
        if (!storage.Open(path))
            return 0;
        CDocSummaryInfo summary;
        summary.LoadFromStorage(&storage);
        storage.StorageNames();
        // The contents go on as any other bytes do.
        if (!storage.ReadStream(CPelloraniaDoc::kContentsStream, &bytes, size_t{64} << 20))
            return 0;
    }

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
