// The bulk jobs give exactly the outputs recorded in tests/fixtures/bulk-outputs.sums: the GEDCOM import of
// every fixture file and of a generated one (each table of the new database; for a fixture file whose
// recorded import reads it with the default settings, also that import's rows, log and messages as
// GedcomGolden.h compares them), the GEDCOM export in every
// character set and the XML backup of those databases and of a generated family database (their bytes), the
// restore of each backup, and the conversion of the older-database fixtures and of a generated older
// database (each table). The jobs' speed may change; what they write may not. A checksum stands for each
// table and each file, so a failure names the case and the table or file that changed.
//
// When an output is meant to change, the sums are taken again by one run of these tests with
// PELLORAN_RECORD_BULK_SUMS=1 set (test_gedcom --gtest_filter='*BulkOutputs*'), and the new file is
// committed beside the change that explains it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <wx/datetime.h>
#include <wx/filefn.h>

#include "bench/GeneratedFiles.h"
#include "core/TemplateDatabase.h"
#include "gedcom/ExportGedcom.h"
#include "gedcom/GedcomImporter.h"
#include "gedcom/ImportGedcom.h"
#include "gedcom/OlderDatabaseConversion.h"
#include "maintenance/XmlBackup.h"
#include "maintenance/XmlRestore.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/RecordingProgress.h"
#include "tests/common/TestSupport.h"
#include "tests/gedcom/GedcomGolden.h"

namespace {

using Sums = std::map<std::string, std::string>;

// The fixture files are compared in this many slices, so that the slices run side by side.
constexpr int kSlices = 8;

// FNV-1a over the bytes and their count: a change of any byte changes it.
std::string Checksum(const std::string& bytes) {
    unsigned long long hash = 14695981039346656037ull;
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    char text[40];
    std::snprintf(text, sizeof text, "%016llx-%zu", hash, bytes.size());
    return text;
}

// The records' making dates a backup carries are the clock's: today's or yesterday's date, as the backup
// and GEDCOM write it, reads as "now".
std::string WithoutToday(std::string bytes) {
    for (const wxDateTime& day : {wxDateTime::Today(), wxDateTime::Today() - wxDateSpan::Day()})
        for (const char* form : {"%Y-%m-%d", "%d %b %Y"}) {
            const std::string date = day.Format(form, wxDateTime::Local).Upper().utf8_string();
            for (size_t at = 0; (at = bytes.find(date, at)) != std::string::npos;)
                bytes.replace(at, date.size(), "now");
        }
    return bytes;
}

// Every table of the database row by row in rowid order, each value quoted by SQLite with its type, and the
// schema (indexes included, by name). A record's making time and the family tables' date are the clock's,
// so a text that begins with today's or yesterday's date (a run across midnight) reads as "now".
void SumDatabase(const wxString& path, const std::string& name, Sums& sums) {
    db::Connection c;
    c.Open(path, db::Connection::Mode::ReadOnly);
    std::string schema;
    std::vector<wxString> tables;
    for (db::Recordset rs = c.Query("SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
         !rs.IsEOF(); rs.MoveNext()) {
        schema += rs.Field(0).AsString().utf8_string() + " " + rs.Field(1).AsString().utf8_string() + " " +
                  rs.Field(2).AsString().utf8_string() + "\n";
        if (rs.Field(0).AsString() == "table")
            tables.push_back(rs.Field(1).AsString());
    }
    sums[name + " schema"] = Checksum(schema);
    for (const wxString& table : tables) {
        wxString select = "SELECT rowid";
        for (db::Recordset info = c.Query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
             !info.IsEOF(); info.MoveNext()) {
            const wxString column = "\"" + info.Field(0).AsString() + "\"";
            select += ", CASE WHEN typeof(" + column + ") = 'text' AND substr(" + column +
                      ", 1, 10) IN (date('now', 'localtime'), date('now', 'localtime', '-1 day')) THEN 'now' "
                      "ELSE quote(" +
                      column + ") END";
        }
        std::string rows;
        for (db::Recordset rs = c.Query(select + " FROM \"" + table + "\" ORDER BY rowid"); !rs.IsEOF();
             rs.MoveNext()) {
            for (int k = 0; k < rs.FieldCount(); ++k)
                rows += rs.Field(k).AsString().utf8_string() + (k + 1 < rs.FieldCount() ? "|" : "\n");
        }
        sums[name + " " + table.utf8_string()] = Checksum(rows);
    }
}

class BulkOutputs : public ::testing::Test {
protected:
    void SetUp() override { RegisterProgramStrings(); }

    // The import as the command runs it: a new database from the template under a temporary name. A file
    // the import refuses gives its result alone and no database. A recorded import with the same settings
    // is compared from this one.
    wxString Import(const wxString& gedcom, const std::string& name,
                    const gedcom_golden::Fixture* golden = nullptr) {
        const wxString target = home.File(wxString::FromUTF8(name) + ".plb");
        GedcomImportRun run;
        run.m_strSourcePath = gedcom;
        run.m_strTargetPath = target;
        run.m_strTemplatePath = testing_support::TemplateDatabasePath();
        testing_support::RecordingProgress progress;
        const size_t shownBefore = uiScope->Messages().size();
        run.Run(progress);
        sums[name + " result"] = std::to_string(static_cast<int>(run.m_result));
        if (run.m_result == GedcomImporter::Result::Imported) {
            SumDatabase(target, name + " import", sums);
            if (golden && golden->DefaultSettings()) {
                std::vector<ui::ScriptedUserInterface::ShownMessage> shown = uiScope->Messages();
                shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shownBefore));
                db::Connection c;
                c.Open(target, db::Connection::Mode::ReadOnly);
                gedcom_golden::ExpectRecorded(*golden, c, home.File(wxString::FromUTF8(name) + ".log"), shown,
                                              home.Path());
            }
        }
        ExpectSameOnTheWritingThread(gedcom, name, shownBefore);
        return run.m_result == GedcomImporter::Result::Imported ? target : wxString();
    }

    // A large file's rows and log lines are written on a thread of their own; a small one's, as the import
    // above wrote them, are not. The same file imported that way gives the same result, tables, log (after
    // its line of the time) and messages.
    void ExpectSameOnTheWritingThread(const wxString& gedcom, const std::string& name, size_t shownBefore) {
        const auto messagesFrom = [this](size_t first) {
            std::vector<ui::ScriptedUserInterface::ShownMessage> all = uiScope->Messages();
            all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(first));
            return all;
        };
        const std::vector<ui::ScriptedUserInterface::ShownMessage> direct = messagesFrom(shownBefore);
        const wxString target = home.File(wxString::FromUTF8(name) + "-thread.plb");
        GedcomImportRun run;
        run.m_strSourcePath = gedcom;
        run.m_strTargetPath = target;
        run.m_strTemplatePath = testing_support::TemplateDatabasePath();
        run.m_nWriteOnThreadFrom = 0;
        testing_support::RecordingProgress progress;
        const size_t before = uiScope->Messages().size();
        run.Run(progress);
        EXPECT_EQ(std::to_string(static_cast<int>(run.m_result)), sums[name + " result"]) << name;
        const std::vector<ui::ScriptedUserInterface::ShownMessage> shown = messagesFrom(before);
        ASSERT_EQ(shown.size(), direct.size()) << name;
        // A message that names the log names this import's own.
        const wxString log = wxString::FromUTF8(name) + ".log",
                       threadLog = wxString::FromUTF8(name) + "-thread.log";
        for (size_t k = 0; k < shown.size(); ++k) {
            wxString text = shown[k].text;
            text.Replace(threadLog, log);
            EXPECT_EQ(text, direct[k].text) << name;
        }
        const auto logAfterTime = [this](const std::string& base) {
            const wxString log = home.File(wxString::FromUTF8(base) + ".log");
            if (!wxFileExists(log))
                return std::string("(none)");
            const std::string bytes = testing_support::ReadFileBytes(log);
            return bytes.substr(std::min(bytes.size(), bytes.find('\n')));
        };
        EXPECT_EQ(logAfterTime(name + "-thread"), logAfterTime(name)) << name;
        if (run.m_result != GedcomImporter::Result::Imported)
            return;
        Sums directSums, threadSums;
        SumDatabase(home.File(wxString::FromUTF8(name) + ".plb"), "", directSums);
        SumDatabase(target, "", threadSums);
        EXPECT_EQ(threadSums, directSums) << name;
    }

    // The export in each character set, the backup plain and compressed (the same document), and the
    // restore of the backup.
    void ExportAndBackUp(const wxString& database, const std::string& name) {
        if (database.empty())
            return;
        db::Connection c;
        c.Open(database);
        for (int charset : {GedcomExporter::kCodePage, GedcomExporter::kAnsel, GedcomExporter::kUtf8,
                            GedcomExporter::kUtf16}) {
            const wxString target = home.File("export.ged");
            GedcomExportRun run;
            run.m_pConnection = &c;
            run.m_strTarget = target;
            run.m_nCharset = charset;
            testing_support::RecordingProgress progress;
            run.Run(progress);
            EXPECT_EQ(run.m_result, GedcomExporter::Result::Written) << name << " " << charset;
            sums[name + " export " + std::to_string(charset)] =
                Checksum(WithoutToday(testing_support::ReadFileBytes(target)));
        }
        SumDatabase(database, name + " after export", sums);
        const wxString plain = home.File("backup.xml"), packed = home.File("backup.xml.gz");
        XmlBackup backup(c);
        ASSERT_EQ(backup.Backup(plain, false, nullptr), XmlBackup::Outcome::Written) << name;
        ASSERT_EQ(backup.Backup(packed, true, nullptr), XmlBackup::Outcome::Written) << name;
        const std::string document = testing_support::ReadFileBytes(plain);
        sums[name + " backup"] = Checksum(WithoutToday(document));
        EXPECT_EQ(testing_support::GunzipFile(packed), document) << name;
        c.Close();

        const wxString restored = home.File(wxString::FromUTF8(name) + "-restored.plb");
        XmlRestore restore;
        testing_support::RecordingProgress progress;
        ASSERT_TRUE(restore.CreateDatabaseFrom(testing_support::TemplateDatabasePath(), restored));
        ASSERT_EQ(restore.Restore(packed, &progress), XmlRestore::Outcome::Restored) << name;
        SumDatabase(restored, name + " restore", sums);
    }

    // The conversion as the command runs it: into a new database under a temporary name. One it refuses
    // (refusal: a part of its message) keeps nothing, and has no sums.
    void ConvertOlder(const wxString& older, const std::string& name, const char* refusal = nullptr) {
        const wxString target = home.File(wxString::FromUTF8(name) + ".plb");
        NewDatabaseFile file(target);
        ASSERT_TRUE(file.Create(testing_support::TemplateDatabasePath()));
        testing_support::RecordingProgress progress;
        OlderDatabaseConversion conversion(older, target, &progress);
        conversion.WriteInto(file.GetPath());
        const size_t before = uiScope->Messages().size();
        if (refusal) {
            EXPECT_EQ(conversion.Run(), OlderDatabaseConversion::Result::Failed) << name;
            testing_support::ExpectLastMessage(uiScope.Script(), before, refusal);
            return;
        }
        EXPECT_EQ(conversion.Run(), OlderDatabaseConversion::Result::Completed) << name;
        ASSERT_TRUE(file.Commit()) << name;
        SumDatabase(target, name + " older", sums);
    }

    // The sums of this test's cases against the recorded ones: each recorded sum of its cases is given
    // again, and it gives none that was not recorded. With PELLORAN_RECORD_BULK_SUMS set, its cases' sums
    // take the place of the recorded ones instead (run the tests one after the other then).
    void CompareWithRecorded() {
        auto caseOf = [](const std::string& part) { return part.substr(0, part.find(' ')); };
        std::set<std::string> cases;
        for (const auto& [part, sum] : sums)
            cases.insert(caseOf(part));
        const wxString recorded = testing_support::FixturePath("bulk-outputs.sums");
        Sums expected, others;
        std::istringstream in(testing_support::ReadFileBytes(recorded));
        for (std::string line; std::getline(in, line);)
            if (const size_t tab = line.find('\t'); tab != std::string::npos)
                (cases.count(caseOf(line)) ? expected : others)[line.substr(0, tab)] = line.substr(tab + 1);
        if (std::getenv("PELLORAN_RECORD_BULK_SUMS")) {
            others.insert(sums.begin(), sums.end());
            std::ofstream out(recorded.utf8_string(), std::ios::binary);
            for (const auto& [part, sum] : others)
                out << part << '\t' << sum << '\n';
            GTEST_SKIP() << "recorded " << sums.size() << " sums";
        }
        ASSERT_FALSE(expected.empty()) << "no recorded sums";
        for (const auto& [part, sum] : expected) {
            const auto found = sums.find(part);
            EXPECT_TRUE(found != sums.end() && found->second == sum) << part << " is no longer as recorded";
        }
        for (const auto& [part, sum] : sums)
            EXPECT_TRUE(expected.count(part)) << part << " has no recorded sum";
    }

    testing_support::TempHome home;
    ui::ScriptedUserInterfaceScope uiScope;
    Sums sums;
};

class BulkOutputsOfFixtures : public BulkOutputs, public ::testing::WithParamInterface<int> {};

TEST_P(BulkOutputsOfFixtures, AreTheRecordedOnes) {
    const std::filesystem::path fixtures = testing_support::FixturePath("gedcom").utf8_string();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fixtures))
        if (entry.path().extension() == ".ged")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (size_t k = static_cast<size_t>(GetParam()); k < files.size(); k += kSlices) {
        const std::string relative =
            std::filesystem::relative(files[k], fixtures).replace_extension().string();
        std::string name = relative;
        std::replace(name.begin(), name.end(), '/', '_');
        ExportAndBackUp(Import(wxString::FromUTF8(files[k].string()), name, gedcom_golden::Find(relative)),
                        name);
    }
    CompareWithRecorded();
}

INSTANTIATE_TEST_SUITE_P(Slices, BulkOutputsOfFixtures, ::testing::Range(0, kSlices));

TEST_F(BulkOutputs, OfAGeneratedGedcomFileAreTheRecordedOnes) {
    const std::string generated = home.File("generated.ged").utf8_string();
    bench::WriteGedcomFile(generated, 1000);
    ExportAndBackUp(Import(wxString::FromUTF8(generated), "generated"), "generated");
    CompareWithRecorded();
}

TEST_F(BulkOutputs, OfAGeneratedFamilyDatabaseAreTheRecordedOnes) {
    const wxString families = home.File("families.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), families));
    bench::GenerateFamilies(families, 1000, 4);
    ExportAndBackUp(families, "families");
    CompareWithRecorded();
}

TEST_F(BulkOutputs, OfOlderDatabasesAreTheRecordedOnes) {
    for (const char* script : {"notices", "marriages", "pictures", "texts"}) {
        const wxString older = home.File(wxString::FromUTF8(script) + ".mdb");
        {
            db::Connection conn;
            conn.Open(older, db::Connection::Mode::Create);
            for (const std::string part : {"tables", script})
                conn.Execute(wxString::FromUTF8(testing_support::ReadFileBytes(
                    testing_support::FixturePath(wxString::FromUTF8("older/" + part + ".sql")))));
        }
        // Person 0 of the texts would be a unit id the program's opening refuses: the conversion refuses it.
        ConvertOlder(older, std::string("older-") + script,
                     std::string(script) == "texts" ? "Tabellen Units kan inte få id-värdet 0" : nullptr);
    }
    const wxString older = home.File("generated-older.mdb");
    bench::WriteOlderDatabase(older, 500);
    ConvertOlder(older, "generated-older");
    CompareWithRecorded();
}

}  // namespace
