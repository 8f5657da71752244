// Converts generated older-version databases (SQLite files with the older tables) of 10,000 and 100,000
// persons, ten notices per person, 30% as many couples and as many parent links as persons, into new family
// databases, and prints the time, the time per person of both sizes and their ratio, and the peak memory of
// the process. Never fails on a time.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "core/TemplateDatabase.h"
#include "gedcom/OlderDatabaseConversion.h"
#include "platform/db/Connection.h"

namespace {

// Persons 1..n; per person a first NOTE (the person's source), a birth, a christening, a death with a cited
// source, an occupation, an address, a text, an education, a note after it and a picture-less event.
void WriteOlder(const wxString& path, int persons) {
    db::Connection c;
    c.Open(path, db::Connection::Mode::Create);
    c.Execute(
        "CREATE TABLE STT (lastid INTEGER, OwnerInfo TEXT);"
        "CREATE TABLE person (id INTEGER, type TEXT, prefix TEXT, last TEXT, first TEXT, sex BOOLEAN, "
        "\"group\" TEXT);"
        "CREATE TABLE notice (id INTEGER, \"order\" INTEGER, type TEXT, date TEXT, remark TEXT, place TEXT, "
        "text TEXT, prefix TEXT, last TEXT, first TEXT, source TEXT, photo BLOB);"
        "CREATE TABLE relations (id INTEGER, relateid INTEGER, type TEXT, \"order\" INTEGER, date TEXT, "
        "remark TEXT, place TEXT, source TEXT)");
    db::Transaction transaction(c);
    c.Execute("INSERT INTO STT VALUES (?, 'Bench')", {persons});
    db::Statement person = c.Prepare("INSERT INTO person VALUES (?, 'INDI', NULL, ?, ?, ?, ?)");
    db::Statement notice = c.Prepare(
        "INSERT INTO notice (id, \"order\", type, date, remark, place, text, source) VALUES (?, ?, ?, ?, ?, "
        "?, ?, ?)");
    db::Statement relation = c.Prepare("INSERT INTO relations VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    auto addNotice = [&notice](int id, int order, const char* type, const wxString& date,
                               const wxString& remark, const wxString& place, const wxString& text,
                               const wxString& source) {
        auto text_or_null = [](const wxString& s) { return s.empty() ? db::Value() : db::Value(s); };
        notice.Execute({id, order, type, text_or_null(date), text_or_null(remark), text_or_null(place),
                        text_or_null(text), text_or_null(source)});
    };
    for (int i = 1; i <= persons; ++i) {
        person.Execute({i, wxString::Format("Berg%d", i % 331), wxString::Format("Anna%d", i % 97), i % 2,
                        i % 10 == 0 ? db::Value(wxString::Format("Grupp %d", i % 7)) : db::Value()});
        const wxString year = wxString::Format("%d", 1800 + i % 150);
        addNotice(i, 1, "NOTE", "", "", "", wxString::Format("Kyrkbok %d", i % 50), "");
        addNotice(i, 2, "BIRT", year + "0312", "", wxString::Format("Socken %d", i % 500), "", "");
        addNotice(i, 3, "CHR", year + "0320", "", "", "", "");
        addNotice(i, 4, "DEAT", wxString::Format("%d", 1860 + i % 150), " Drunknade", "", "",
                  wxString::Format("Dödbok %d", i % 40));
        addNotice(i, 5, "OCCU", "", "", "", "Smed", "");
        addNotice(i, 6, "ADDR", "", "",
                  wxString::Format("Storgatan %d\r\n%05d Byn\r\nSverige", i % 90, i % 99999), "", "");
        addNotice(
            i, 7, "TEXT", "", "", "",
            wxString::Format("Anteckning om person %d, som bodde länge i socknen och fick många barn.", i),
            "");
        addNotice(i, 8, "EDUC", "", "", "", "Folkskola", "");
        addNotice(i, 9, "NOTE", "", "", "", wxString::Format("Skolans matrikel %d", i % 30), "");
        addNotice(i, 10, "EVEN", year, "Flyttade", "Stad", "", "");
    }
    // Couples (2k-1, 2k) for the first 30% of the persons, and one father and mother for each person from
    // among the couples.
    const int couples = persons * 3 / 10;
    for (int k = 1; k <= couples; ++k) {
        relation.Execute({2 * k - 1, 2 * k, "MARR", 1, "18500101", "a", "Kyrkan", "Vigselbok"});
        relation.Execute({2 * k, 2 * k - 1, "MARR", 1, db::Value(), "b", db::Value(), db::Value()});
    }
    for (int child = 1; child <= persons / 2; ++child) {
        const int k = 1 + child % couples;
        for (int parent : {2 * k - 1, 2 * k}) {
            relation.Execute({child, parent, parent % 2 ? "FATH" : "MOTH", 1, db::Value(), db::Value(),
                              db::Value(), db::Value()});
            relation.Execute(
                {parent, child, "CHIL", child, db::Value(), db::Value(), db::Value(), db::Value()});
        }
    }
    transaction.Commit();
}

double Convert(const bench::ScratchHome& home, int persons) {
    const wxString older = home.File("older" + std::to_string(persons) + ".db");
    const wxString target = home.File("new" + std::to_string(persons) + ".plb");
    WriteOlder(older, persons);
    if (!ExpandTemplateDatabase(bench::TemplateDatabasePath(), target))
        throw std::runtime_error("no template database");
    RepoThread progress;  // a block nobody polls
    OlderDatabaseConversion conversion(older, target, &progress);
    const auto start = std::chrono::steady_clock::now();
    const OlderDatabaseConversion::Result result = conversion.Run();
    const double seconds = bench::Seconds(start);
    if (result != OlderDatabaseConversion::Result::Completed || conversion.PersonsConverted() != persons)
        throw std::runtime_error("the conversion did not complete");
    db::Connection check;
    check.Open(target);
    std::printf("%d persons, %d notices, %d relations: %.2f s, %.1f us/person, peak memory %ld MB\n", persons,
                check.QueryValue("SELECT count(*) FROM Notices").AsInt(),
                check.QueryValue("SELECT count(*) FROM Relations").AsInt(), seconds, seconds * 1e6 / persons,
                bench::PeakMegabytes());
    return seconds / persons;
}

}  // namespace

int main(int argc, char** argv) {
    // The texts here are UTF-8, read by wx through the C library's character type, as in the program.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const int large = argc > 1 ? std::atoi(argv[1]) : 100000;
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    try {
        const double small = Convert(home, large / 10);
        const double big = Convert(home, large);
        std::printf("time per person at %d / at %d: %.2f\n", large, large / 10, big / small);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
