#pragma once
// Shared by the tests of the maintenance sheet: family database files made from the template, with persons
// whose notices stand out of a saved tag order, and the sqlite3 tool, which reads what reached the file
// without the program's own database layer.
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include <wx/filefn.h>
#include <wx/string.h>

#include "core/TemplateDatabase.h"
#include "platform/Process.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"

namespace maintenance_test {

inline wxString MakeFamilyFile(const testing_support::TempHome& home, const wxString& name) {
    const wxString path = home.File(name);
    EXPECT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    return path;
}

// Persons 1 to `persons`, each with the notices BIRT row 1, NAME row 2, OCCU row 3 (notice ids 3u-2, 3u-1,
// 3u for person u), which the order NAME, BIRT turns into NAME 1, BIRT 2, OCCU 3.
inline void AddPersonsOutOfOrder(db::Connection& c, int persons) {
    for (int unit = 1; unit <= persons; ++unit) {
        c.Execute("INSERT INTO Units (UnitId, Tag, Surname, Givenname) VALUES (?, 'INDI', 'Berg', 'Anna')",
                  {unit});
        c.Execute(
            "INSERT INTO Notices (UnitId, Tag, NoticeRow) VALUES (?, 'BIRT', 1), (?, 'NAME', 2), (?, 'OCCU', "
            "3)",
            {unit, unit, unit});
    }
}

// The sqlite3 tool's answer to a query on the file: its rows one a line, columns separated by '|', a null
// as an empty text.
inline std::string Sqlite3(const wxString& path, const std::string& sql) {
    const wxString output = path + ".sqlite3-output";
    const pf::ProcessResult run =
        pf::RunProcess({"sqlite3", "-readonly", path, wxString::FromUTF8(sql)}, -1, output);
    EXPECT_TRUE(run.started && run.finished && run.exitCode == 0) << "sqlite3 " << sql;
    std::string text = testing_support::ReadFileBytes(output);
    wxRemoveFile(output);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The notices of each unit as "TAG:row" in the order of their ids (an empty row for none), one entry a unit.
inline std::vector<std::string> NoticeRows(const wxString& path) {
    const std::string text = Sqlite3(path,
                                     "SELECT group_concat(Tag || ':' || ifnull(NoticeRow, ''), ' ') FROM "
                                     "(SELECT UnitId, Tag, NoticeRow FROM Notices ORDER BY UnitId, NoticeId) "
                                     "GROUP BY UnitId ORDER BY UnitId");
    std::vector<std::string> units;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        units.push_back(line);
    return units;
}

// A person's notices as AddPersonsOutOfOrder makes them, and after the order NAME, BIRT.
inline const std::string kAsMade = "BIRT:1 NAME:2 OCCU:3";
inline const std::string kReordered = "BIRT:2 NAME:1 OCCU:3";

}  // namespace maintenance_test
