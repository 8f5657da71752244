#pragma once
// Shared by the benchmarks: a scratch folder that also stands in for the user's home, so a benchmark never
// reads or changes the real settings, the template database of the build and a generated family database.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <wx/string.h>

#include "platform/db/Connection.h"

namespace bench {

// A fresh temporary folder that also stands in for HOME and the XDG folders, removed with everything in it
// when the scope ends. Declare it first, so whatever uses its files is gone before it.
class ScratchHome {
public:
    ScratchHome() {
        std::string folderTemplate =
            (std::filesystem::temp_directory_path() / "pelloran-bench-XXXXXX").string();
        if (!mkdtemp(folderTemplate.data())) {
            std::perror("mkdtemp");
            return;
        }
        m_folder = folderTemplate;
        setenv("HOME", m_folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
    }
    ~ScratchHome() {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    bool Ok() const { return !m_folder.empty(); }
    const std::filesystem::path& Folder() const { return m_folder; }
    wxString File(const std::string& name) const { return wxString::FromUTF8((m_folder / name).string()); }

private:
    std::filesystem::path m_folder;
};

inline wxString TemplateDatabasePath() {
    return wxString::FromUTF8(PELLORAN_BUILD_DATA_DIR) + "/pelloran.new";
}

// A family database of persons 1..n, odd ids men and even ids women. Couple k is (2k+1, 2k+2); each child
// has a larger id than both its parents, so the families form a deep tree of generations. 30% as many MARR
// rows and 60% as many CHIL rows as persons, and noticesPerPerson notices each (a birth with date and place,
// an occupation, notes).
inline void GenerateFamilies(const wxString& path, int persons, int noticesPerPerson = 0) {
    db::Connection c;
    c.Open(path);
    c.Execute("UPDATE VemoVariables SET OwnerName = 'Bench'");
    db::Transaction tx(c);
    db::Statement unit =
        c.Prepare("INSERT INTO Units (UnitId, Tag, Sex, Surname, Givenname) VALUES (?, 'INDI', ?, ?, ?)");
    for (int id = 1; id <= persons; ++id)
        unit.Execute({id, id % 2 ? "M" : "F", wxString::Format("Suku%d", id % 997), "Anna"});
    db::Statement relation = c.Prepare(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES (?, ?, ?, ?, ?)");
    const int couples = persons * 3 / 10;
    for (int k = 0; k < couples; ++k)
        relation.Execute({"MARR", 2 * k + 1, 2 * k + 2, 1, 1});
    std::mt19937 random(12345);
    const int children = persons * 3 / 10;  // two CHIL rows each
    std::vector<int> childCount(couples, 0);
    for (int j = 0; j < children; ++j) {
        const int child = 3 + static_cast<int>(static_cast<long long>(j) * (persons - 3) / children);
        const int eligible = std::min(couples, (child - 1) / 2);  // couples whose ids are below the child's
        const int k = static_cast<int>(random() % eligible);
        const int row = ++childCount[k];
        relation.Execute({"CHIL", child, 2 * k + 1, 1, row});
        relation.Execute({"CHIL", child, 2 * k + 2, 1, row});
    }
    if (noticesPerPerson > 0) {
        db::Statement notice = c.Prepare(
            "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place, Description, NoteText) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)");
        const char* tags[] = {"BIRT", "OCCU", "NOTE", "RESI"};
        for (int id = 1; id <= persons; ++id)
            for (int n = 0; n < noticesPerPerson; ++n)
                notice.Execute({id, n + 1, tags[n % 4],
                                wxString::Format("%d%02d%02d", 1700 + id % 300, 1 + id % 12, 1 + id % 28),
                                wxString::Format("Socken%d", (id + n) % 2500), n % 4 == 1 ? "Smed" : "",
                                wxString::Format(wxString::FromUTF8("Anteckning %d om personen, med en text "
                                                                    "som är lång nog att delas på två "
                                                                    "rader i GEDCOM filen."),
                                                 n)});
    }
    tx.Commit();
}

}  // namespace bench
