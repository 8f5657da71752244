// Database files of other programs as they come: any bytes opened as a table file (a Jet file through its
// reading process, an SQLite file directly) and every table read whole. A damaged file may only end in a
// database error.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/TableFile.h"
#include "platform/db/DbError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "fuzz-tablefile-" + std::to_string(getpid()) + ".db";
    // A reading process that libmdb sends round in circles is given up on soon.
    static const bool limited = (pf::SetJetReaderSilenceLimit(1000), true);
    (void)limited;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    try {
        auto file = pf::OpenTableFile(wxString::FromUTF8(path));
        for (const wxString& table : file->TableNames()) {
            try {
                file->ColumnNames(table);
                auto reader = file->Read(table, {});
                pf::TableRow row;
                while (reader->Next(row)) {
                }
            } catch (const db::DbError&) {
            }
        }
    } catch (const db::DbError&) {
    }
    std::remove(path.c_str());
    return 0;
}
