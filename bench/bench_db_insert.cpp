// Bulk insert and read-back through the database layer: one prepared statement in one transaction, then a
// forward-only recordset over every row. Prints rows per second; never fails on a time.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include "bench/BenchSupport.h"
#include "platform/db/Connection.h"

// Writes the rows, then reads them back over the same connection, timing the two halves
// separately. The optional argument is the number of rows. A database error is printed with its
// description and gives exit code 1.
int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    int status = 0;
    try {
        db::Connection conn;
        conn.Open(home.File("bench.plb"), db::Connection::Mode::Create);
        conn.Execute(
            "CREATE TABLE Persons (PersonId INTEGER PRIMARY KEY AUTOINCREMENT, Tag TEXT COLLATE NOCASE, "
            "Surname TEXT, GivenName TEXT, BirthYear INTEGER, CreateDate TEXT)");

        auto start = std::chrono::steady_clock::now();
        {
            db::Transaction tx(conn);
            db::Statement insert = conn.Prepare(
                "INSERT INTO Persons (Tag, Surname, GivenName, BirthYear, CreateDate) VALUES (?, ?, ?, ?, "
                "?)");
            const db::Value created("2024-01-01 12:00:00");
            // Tags are unique while surnames and years repeat: i = 5300 gives P5300, Surname300
            // and the year 1900.
            for (long i = 0; i < rows; ++i) {
                // Parameters count from 1 in the order of the column list. All five are bound anew
                // for each row, and the one statement is stepped again without being prepared
                // again.
                insert.Bind(1, wxString::Format("P%ld", i))
                    .Bind(2, wxString::Format("Surname%ld", i % 5000))
                    .Bind(3, "Anna")
                    .Bind(4, static_cast<int>(1700 + i % 300))
                    .Bind(5, created);
                insert.Step();
            }
            tx.Commit();
        }
        // Taken after the block has closed, so the figure includes the commit.
        double insertSeconds = bench::Seconds(start);
        std::printf("insert: %ld rows in %.2f s, %.0f rows/s\n", rows, insertSeconds, rows / insertSeconds);

        start = std::chrono::steady_clock::now();
        long read = 0;
        long long checksum = 0;
        for (db::Recordset rs =
                 conn.Query("SELECT PersonId, Tag, Surname, GivenName, BirthYear FROM Persons");
             !rs.IsEOF(); rs.MoveNext()) {
            // Makes every row's fields really be read, by index (from 0) and by name. The first
            // row adds 1 + 1700 + 8, the last being the length of "Surname0". The sum is a long
            // long because the ids alone pass the range of an int at a million rows.
            checksum += rs.Field(0).AsInt() + rs.Field("BirthYear").AsInt() +
                        static_cast<long long>(rs.Field(2).AsString().length());
            ++read;
        }
        double querySeconds = bench::Seconds(start);
        std::printf("query: %ld rows in %.2f s, %.0f rows/s (checksum %lld)\n", read, querySeconds,
                    read / querySeconds, checksum);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s (%s)\n", e.what(), e.Description().utf8_str().data());
        status = 1;
    }
    return status;
}
