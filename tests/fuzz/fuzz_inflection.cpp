// The inflection file as it comes back from a spreadsheet: any bytes read into a scratch database by the
// reading of "Uppdatera filen" or, when the first byte is odd, of "Ta bor existerande uppgifter ocj läs in
// ny fil" (encoding detection, quoted cells, the line and column limits, the transaction). The database is
// made once and its forms emptied after each input, with syncing off.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "maintenance/AuxRules.h"
#include "platform/db/Connection.h"
#include "tests/fuzz/FuzzScratchDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "fuzz-inflection-" + std::to_string(getpid()) + ".txt";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    static fuzzing::ScratchDatabase scratch("inflection");
    db::Connection& c = scratch.Connection();
    static const bool seeded = (c.Execute("INSERT INTO conversions (Language, FromText, Rule, ToText) VALUES "
                                          "('SE', 'Vasa', NULL, 'Vasa')"),
                                true);
    (void)seeded;
    const InflectionImport mode =
        size > 0 && (data[0] & 1) ? InflectionImport::ReplaceAll : InflectionImport::Update;
    InflectionFileRead read(c, wxString::FromUTF8(path), mode, "SE");
    if (read.Read(nullptr) == InflectionFileRead::Outcome::Read) {
        c.Execute("DELETE FROM conversions WHERE conversionid > 1");
        c.Execute(
            "INSERT OR REPLACE INTO conversions (conversionid, Language, FromText, Rule, ToText) VALUES "
            "(1, 'SE', 'Vasa', NULL, 'Vasa')");
    }
    if (c.InTransaction())
        std::abort();  // a reading leaves no transaction open, whatever ended it
    std::remove(path.c_str());
    return 0;
}
