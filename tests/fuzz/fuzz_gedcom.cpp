// A GEDCOM file as it comes: any bytes imported into an empty family database held in memory, without a log
// file and with every question answered by the scripted interface. The database is made once from the
// template and emptied again after each input, so an input costs the import and nothing else.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <wx/arrstr.h>

#include "gedcom/GedcomImporter.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

// The tables the import fills; the one-row table it updates is set back from a copy of the template's row.
const char* const kFilledTables[] = {"Units", "Notices", "Relations", "Sources"};

db::Connection& Database() {
    static const std::unique_ptr<db::Connection> connection = [] {
        auto c = std::make_unique<db::Connection>();
        c->Open(":memory:", db::Connection::Mode::Create);
        c->Attach(testing_support::TemplateDatabasePath(), "t");
        wxArrayString statements;
        for (db::Recordset rs = c->Query("SELECT sql FROM t.sqlite_master WHERE sql IS NOT NULL AND name NOT "
                                         "LIKE 'sqlite_%' ORDER BY type = 'table' DESC, rowid");
             !rs.IsEOF(); rs.MoveNext())
            statements.push_back(rs.Field(0).AsString());
        for (const wxString& sql : statements)
            c->Execute(sql);
        c->Execute("INSERT INTO main.VemoVariables SELECT * FROM t.VemoVariables");
        c->Execute("CREATE TEMP TABLE VemoTemplate AS SELECT * FROM t.VemoVariables");
        c->Detach("t");
        return c;
    }();
    return *connection;
}

void Empty(db::Connection& c) {
    if (c.InTransaction())
        c.Rollback();
    for (const char* table : kFilledTables)
        c.Execute(wxString("DELETE FROM ") + table);
    c.Execute(
        "UPDATE VemoVariables SET (OwnerName, OwnerAddress, OwnerPostOffice, OwnerPostalCode, OwnerCountry, "
        "OwnerEmail, OwnerInfo) = (SELECT OwnerName, OwnerAddress, OwnerPostOffice, OwnerPostalCode, "
        "OwnerCountry, OwnerEmail, OwnerInfo FROM temp.VemoTemplate)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where the system offers it: a file system that journals would cost more than the import.
    static const std::string path = (access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "") +
                                    std::string("fuzz-gedcom-") + std::to_string(getpid()) + ".ged";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    db::Connection& c = Database();
    {
        ui::ScriptedUserInterfaceScope scripted;
        GedcomImporter importer(c, wxString::FromUTF8(path), wxString());
        importer.m_bAllMarriages = size % 2 == 1;
        importer.m_bNoGedcomId = size % 3 != 0;
        importer.Run();
    }
    Empty(c);
    std::remove(path.c_str());
    return 0;
}
