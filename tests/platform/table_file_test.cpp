#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <glib.h>
#include <sqlite3.h>
#include <thread>

#include "platform/HelperProgram.h"
#include "platform/JetReaderProtocol.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/TableFile.h"
#include "platform/db/DbError.h"
#include "tests/common/ChildState.h"
#include "tests/common/TestSupport.h"

namespace {

using pf::TableCell;
using Kind = pf::TableCell::Kind;

wxString Jet(const char* name) {
    const wxString path = testing_support::FixturePath(wxString("mdb/") + name);
    if (!wxFileExists(path))
        ADD_FAILURE() << "missing fixture " << path;
    return path;
}

std::vector<pf::TableRow> ReadAll(pf::TableFile& file, const wxString& table,
                                  const std::vector<wxString>& columns = {}) {
    std::vector<pf::TableRow> rows;
    auto reader = file.Read(table, columns);
    pf::TableRow row;
    while (reader->Next(row))
        rows.push_back(row);
    return rows;
}

TEST(TableFileJet, ReadsTypedValuesByCaseBlindNames) {
    auto file = pf::OpenTableFile(Jet("testV2000.mdb"));
    EXPECT_TRUE(file->HasTable("table1"));
    EXPECT_FALSE(file->HasTable("STT"));
    const auto rows = ReadAll(*file, "TABLE1", {"a", "C", "d", "E", "f", "i"});
    ASSERT_EQ(rows.size(), 2u);
    const pf::TableRow& first = rows[0];
    EXPECT_EQ(first[0].GetKind(), Kind::Text);
    EXPECT_EQ(first[0].String(), "abcdefg");
    EXPECT_EQ(first[1].GetKind(), Kind::Integer);
    EXPECT_EQ(first[1].Int(), 2);
    EXPECT_EQ(first[2].Int(), 222);
    EXPECT_EQ(first[3].Int(), 333333333);
    EXPECT_EQ(first[4].String(), "444.555");
    EXPECT_EQ(first[5].GetKind(), Kind::YesNo);
    EXPECT_EQ(first[5].Int(), 1);
    EXPECT_EQ(rows[1][5].GetKind(), Kind::YesNo);
    EXPECT_EQ(rows[1][5].Int(), 0);

    EXPECT_THROW(file->Read("Table1", {"A", "nosuch"}), db::DbError);
    EXPECT_THROW(file->Read("nosuch", {}), db::DbError);
}

// Memo texts and OLE values lie on pages of their own, read here rather than by libmdb.
TEST(TableFileJet, ReadsMemoTextsAndWholeOleValues) {
    auto file = pf::OpenTableFile(Jet("test2V2000.mdb"));
    const auto rows =
        ReadAll(*file, "MSP_PROJECTS", {"PROJ_PROP_AUTHOR", "RESERVED_BINARY_DATA", "PROJ_IS_RES_POOL"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].GetKind(), Kind::Text);
    EXPECT_TRUE(rows[0][0].String().StartsWith("Jon Iles")) << rows[0][0].String();
    EXPECT_EQ(rows[0][0].Data().size(), 348u);  // as libmdb's own memo reader gives it
    EXPECT_EQ(rows[0][1].GetKind(), Kind::Bytes);
    EXPECT_EQ(rows[0][1].Data().size(), 22970u);
    EXPECT_EQ(rows[0][2].GetKind(), Kind::YesNo);
}

TEST(TableFileJet, ReadsCompressedUnicodeTexts) {
    auto file = pf::OpenTableFile(Jet("testUnicodeCompV2003.mdb"));
    std::vector<wxString> texts;
    for (const auto& row : ReadAll(*file, "Table", {"Unicode"}))
        texts.push_back(row[0].String());
    EXPECT_NE(std::find(texts.begin(), texts.end(), wxString::FromUTF8("ääkkösiä")), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), wxString::FromUTF8("Мир")), texts.end());
}

TEST(TableFile, RefusesWhatIsNeitherJetNorSqlite) {
    testing_support::TempHome home;
    const wxString path = home.File("text.mdb");
    std::ofstream(path.utf8_string(), std::ios::binary) << "0 HEAD\n0 TRLR\n";
    EXPECT_THROW(pf::OpenTableFile(path), db::DbError);
    EXPECT_THROW(pf::OpenTableFile(home.File("missing.mdb")), db::DbError);
}

// Every table and column of the file, read the way the importer reads; a damaged file may throw DbError,
// nothing else.
void ReadEverything(const wxString& path) {
    try {
        auto file = pf::OpenTableFile(path);
        for (const wxString& table : file->TableNames()) {
            try {
                ReadAll(*file, table);
            } catch (const db::DbError&) {
            }
        }
    } catch (const db::DbError&) {
    }
}

// Truncated copies and copies with flipped bytes of each sample file; under the sanitizers a crash or an
// overrun fails the test. The original is never written.
TEST(TableFileJet, DamagedFilesGiveErrorsNotCrashes) {
    testing_support::TempHome home;
    // A copy that sends libmdb round in circles need not take the default half minute.
    pf::SetJetReaderSilenceLimit(500);
    uint32_t seed = 12345;
    auto random = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (const char* name : {"test2V2000.mdb", "testUnicodeCompV2003.mdb", "testV2000.mdb"}) {
        const std::string original = testing_support::ReadFileBytes(Jet(name));
        ASSERT_FALSE(original.empty());
        const wxString copy = home.File("damaged.mdb");
        auto write = [&copy](const std::string& bytes) {
            std::ofstream(copy.utf8_string(), std::ios::binary | std::ios::trunc) << bytes;
        };
        for (size_t cut :
             {size_t(20), size_t(4096), size_t(4096 * 3 + 100), original.size() / 2, original.size() - 4096})
            write(original.substr(0, cut)), ReadEverything(copy);
        for (int round = 0; round < 60; ++round) {
            std::string damaged = original;
            // Most structure sits in the first pages; aim half the flips there.
            const size_t span = round % 2 ? damaged.size() : std::min<size_t>(damaged.size(), 16 * 4096);
            for (int flips = 0; flips < 1 + round % 8; ++flips)
                damaged[20 + random() % (span - 20)] ^= static_cast<char>(1 + random() % 255);
            write(damaged);
            ReadEverything(copy);
        }
        EXPECT_EQ(testing_support::ReadFileBytes(Jet(name)), original);
    }
    pf::SetJetReaderSilenceLimit(30000);
}

TEST(TableFileSqlite, ReadsNullsYesNoTextsAndBytes) {
    testing_support::TempHome home;
    const wxString path = home.File("older.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.utf8_string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE Person (id INTEGER, sex BOOLEAN, last TEXT, photo BLOB, f REAL);"
                           "INSERT INTO Person VALUES (7, 1, 'Åberg', x'00FF10', 1.5);"
                           "INSERT INTO Person VALUES (NULL, 0, NULL, NULL, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string before = testing_support::ReadFileBytes(path);

    auto file = pf::OpenTableFile(path);
    EXPECT_TRUE(file->HasTable("PERSON"));
    EXPECT_EQ(file->ColumnNames("person"), (std::vector<wxString>{"id", "sex", "last", "photo", "f"}));
    const auto rows = ReadAll(*file, "person", {"ID", "Sex", "Last", "Photo", "F"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].GetKind(), Kind::Integer);
    EXPECT_EQ(rows[0][0].Int(), 7);
    EXPECT_EQ(rows[0][1].GetKind(), Kind::YesNo);
    EXPECT_EQ(rows[0][2].String(), wxString::FromUTF8("Åberg"));
    EXPECT_EQ(rows[0][3].GetKind(), Kind::Bytes);
    EXPECT_EQ(rows[0][3].Data(), std::string("\x00\xFF\x10", 3));
    EXPECT_EQ(rows[0][4].String(), "1.5");
    for (int k : {0, 2, 3, 4})
        EXPECT_TRUE(rows[1][k].IsNull()) << k;
    EXPECT_EQ(rows[1][1].Int(), 0);
    EXPECT_THROW(file->Read("person", {"nosuch"}), db::DbError);
    file.reset();
    EXPECT_EQ(testing_support::ReadFileBytes(path), before);
}

// An SQLite file whose own code would run as its tables are read is refused when it opens: a view that
// recursed without end grew to gigabytes, and a pattern in a computed column keeps one step of the engine
// busy beyond any stop.
TEST(TableFileSqlite, AFileWithCodeOfItsOwnIsRefused) {
    testing_support::TempHome home;
    const struct {
        const char* what;
        const char* sql;
        const char* named;
    } cases[] = {
        {"endless view",
         "CREATE VIEW person AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
         "SELECT n AS id FROM r ORDER BY n",
         "vyn \"person\""},
        {"trigger", "CREATE TRIGGER t AFTER INSERT ON STT BEGIN DELETE FROM STT; END", "utlösaren \"t\""},
        {"computed column",
         "CREATE TABLE notice (id INTEGER, text TEXT AS (printf('%.*c', 200, 'a') LIKE "
         "'%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%b'))",
         "den beräknade kolumnen \"notice.text\""},
    };
    for (const auto& c : cases) {
        const wxString path = home.File(wxString(c.what) + ".db");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.utf8_string().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE STT (lastid INTEGER); INSERT INTO STT VALUES (7);", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.what;
        sqlite3_close(db);
        try {
            pf::OpenTableFile(path);
            ADD_FAILURE() << c.what << " was opened";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.Message().Contains(wxString::FromUTF8(c.named))) << e.Message();
        }
    }
}

// A Jet file whose catalogue libmdb reads in circles: one byte of a sample file changed.
wxString LoopingJetFile(const testing_support::TempHome& home) {
    std::string bytes = testing_support::ReadFileBytes(Jet("test2V2000.mdb"));
    bytes.at(132740) ^= static_cast<char>(236);
    const wxString path = home.File("kretsar.mdb");
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
    return path;
}

// A stop request ends a reader that has gone silent, instead of the silence limit; a reader that keeps
// answering reads on, so the caller decides where its work stops.
TEST(TableFile, AStopRequestEndsAReaderThatHangsButNoOtherOne) {
    testing_support::TempHome home;
    const auto always = [] { return true; };
    const wxString sqlite = home.File("older.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(sqlite.utf8_string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE STT (lastid INTEGER); INSERT INTO STT VALUES (7);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto file = pf::OpenTableFile(sqlite, always);
    EXPECT_EQ(ReadAll(*file, "STT").size(), 1u);

    try {
        pf::OpenTableFile(LoopingJetFile(home), always);
        ADD_FAILURE() << "the catalogue was read";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Kind(), db::ErrorKind::Interrupted) << e.Message();
    }
}

// The reader is a program of its own, so threads of the program that take and give back the system library's
// locks all the while cannot hold one in it: a copy of the program made by fork once waited for such a lock
// for ever, and a good file was called unreadable after half a minute.
TEST(TableFileJet, ReadsTheSameFileFiftyTimesBesideBusyThreads) {
    std::atomic<bool> over{false};
    std::vector<std::thread> busy;
    for (int i = 0; i < 4; ++i)
        busy.emplace_back([&over, i] {
            while (!over) {
                GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
                gpointer block = g_slice_alloc(static_cast<gsize>(16 + 8 * i));
                g_hash_table_insert(table, const_cast<char*>("a"), block);
                g_slice_free1(static_cast<gsize>(16 + 8 * i), block);
                g_hash_table_destroy(table);
            }
        });
    for (int round = 1; round <= 50; ++round) {
        SCOPED_TRACE(round);
        try {
            auto file = pf::OpenTableFile(Jet("testV2000.mdb"));
            EXPECT_EQ(file->ColumnNames("Table1").size(), 9u);
            const auto rows = ReadAll(*file, "Table1", {"A"});
            ASSERT_EQ(rows.size(), 2u);
            EXPECT_EQ(rows[0][0].String(), "abcdefg");
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.Message() << " " << e.Description();
        }
    }
    over = true;
    for (std::thread& thread : busy)
        thread.join();
}

// A reader ends with the program, however the program ends: the system closes the program's end of the
// socket, which this test does by hand, and the reader ends then, in the middle of a catalogue that libmdb
// reads in circles.
TEST(TableFileJet, AReaderEndsWithTheProgramInTheMiddleOfAQuestion) {
    testing_support::TempHome home;
    const wxString looping = LoopingJetFile(home);
    pf::ChildProcess reader;
    ASSERT_EQ(reader.StartConnected({pf::HelperProgramPath(pf::jet_protocol::kReaderName).utf8_string(),
                                     pf::jet_protocol::kTables, looping.utf8_string()}),
              0);
    // The reader is at the question once it has the file open.
    while (!testing_support::ProcessHasOpen(reader.Pid(), looping))
        ASSERT_TRUE(testing_support::ProcessRuns(reader.Pid()));
    reader.CloseSocket();
    int status = 0;
    ASSERT_TRUE(reader.Wait(-1, &status));
    EXPECT_EQ(status, pf::helper::kProgramGone);
}

// A reader that is missing is said as that, with where it was looked for.
TEST(TableFileJet, AMissingReaderIsSaidWithWhereItWasLookedFor) {
    testing_support::TempHome home;
    pf::SetHelperProgramFolder(home.Path());
    try {
        pf::OpenTableFile(Jet("testV2000.mdb"));
        ADD_FAILURE() << "the file was read";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Message(), wxString::FromUTF8("Jet-databasen kan inte läsas: programmets läsprogram för "
                                                  "Jet-databaser saknas. Det söktes som ") +
                                   home.Path() + "/" + pf::jet_protocol::kReaderName + ".");
    }
    pf::SetHelperProgramFolder(wxString());
}

}  // namespace
