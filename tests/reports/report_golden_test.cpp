// The whole output of every report kind on a real family file, pinned: the list of all units, the ancestor
// report of the person with the longest line of ancestors and the descendant tables of the founder with the
// most children, each as the XML a run without stylesheet saves and as the HTML of the default stylesheets
// (SE, FI, EN; the list in SE only), with every option that adds content on. The file is
// tests/fixtures/gedcom/royal92.ged with tests/fixtures/golden/decorations.sql over it. Each output's length
// and checksum must equal its line in tests/fixtures/golden/reports.txt; a differing output is left in the
// working folder for comparing. PELLORAN_WRITE_GOLDEN=1 writes the list anew from this build's outputs (only
// after a change meant to alter what a report writes).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "core/DataPerson.h"
#include "core/RepoThread.h"
#include "database/MediaFolder.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "family/KinshipIndex.h"
#include "family/PersonLoads.h"
#include "gedcom/GedcomImporter.h"
#include "reports/XmlReports.h"
#include "tests/reports/ReportChecks.h"
#include "tests/reports/ReportFixture.h"

namespace {

using testing_support::ReadFileBytes;

// 64-bit FNV-1a: enough to tell two outputs apart, and the same on every machine.
uint64_t Checksum(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

class ReportGoldenTest : public testing_support::ReportFixture {
protected:
    ReportGoldenTest() {
        InstallLauncher(std::make_unique<testing_support::NoLauncher>());
        for (const char* key : {"parents", "spouses", "children", "grandparents"})
            SetGroupOption("ancestor", key, 1);
        SetGroupOption("include", "sources", 1);
        SetGroupOption("include", "pictures", 1);
        SetGroupOption("names", "underline", 1);
        SetGroupOption("places", "taivuta", 1);
    }
    ~ReportGoldenTest() override { InstallLauncher(nullptr); }

    // The run's output file with the temporary folder's name taken out (the stylesheets are given it).
    std::string Output(const wxString& language,
                       const std::function<bool(XmlReports&, const wxString&)>& run) {
        const wxString stylesheet =
            language.empty() ? wxString()
                             : testing_support::BuildDataDir() + "/Utskrift_med_ram." + language + ".xsl";
        settings.SetString("reportformat", "transformation", stylesheet);
        environment.language = language.empty() ? wxString("SE") : language;
        const wxString output = home.File("rapport.html");
        const wxString written = language.empty() ? home.File("rapport.xml") : output;
        if (wxFileExists(written))
            wxRemoveFile(written);
        XmlReports reports(&db, databasePath, environment);
        EXPECT_TRUE(run(reports, output)) << language;
        std::string bytes = ReadFileBytes(written);
        const std::string folder = home.Path().utf8_string();
        for (size_t at = bytes.find(folder); at != std::string::npos; at = bytes.find(folder, at))
            bytes.replace(at, folder.size(), "HOME");
        return bytes;
    }
};

TEST_F(ReportGoldenTest, EveryKindWritesWhatItWroteBefore) {
    GedcomImporter importer(db, testing_support::FixturePath("gedcom/royal92.ged"), wxString());
    ASSERT_EQ(importer.Run(), GedcomImporter::Result::Imported);
    db.Execute(wxString::FromUTF8(ReadFileBytes(testing_support::FixturePath("golden/decorations.sql"))));
    // The pictures are there: a report shows only the pictures it could copy. One pixel each, whatever the
    // name says (pictures are known by what they hold).
    static const unsigned char kPixel[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
        0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    const wxString mediaFolder = GetMediaFolderOf(db, databasePath);
    for (db::Recordset rs = db.Query("SELECT DISTINCT MediaFilename FROM Notices WHERE Tag = 'PHOT'");
         !rs.IsEOF(); rs.MoveNext()) {
        const wxString picture = mediaFolder + "/" + rs.Field(0).AsString();
        wxFileName::Mkdir(wxFileName(picture).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        std::ofstream(picture.utf8_string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(kPixel), sizeof kPixel);
    }

    // The ancestor report's proband: the longest line of ancestors, the lowest id among equals.
    KinshipIndex index;
    index.Load(db, false);
    std::map<int, int> depths;
    const std::function<int(int)> depth = [&](int id) {
        const XmlAncPerson* entry = id > 0 ? index.Find(id) : nullptr;
        if (!entry)
            return 0;
        if (const auto known = depths.find(id); known != depths.end())
            return known->second;
        depths[id] = 0;  // a loop of parents ends here
        const int d = 1 + std::max(depth(entry->m_nFatherId), depth(entry->m_nMotherId));
        return depths[id] = d;
    };
    int proband = 0;
    for (db::Recordset rs = db.Query("SELECT UnitId FROM Units ORDER BY UnitId"); !rs.IsEOF(); rs.MoveNext())
        if (const int id = rs.Field(0).AsInt(); depth(id) > depth(proband))
            proband = id;
    CDataPerson probandRecord;
    LoadPerson(&db, proband, probandRecord, true);

    // The descendant tables: the founder with the most children, numbered ten generations down.
    const int lastTable = NumberTablesOfTheFounderWithMostChildren(10);
    ASSERT_GT(lastTable, 10);

    const auto onJob = [](const std::function<bool(JobProgress&)>& run) {
        std::mutex lock;
        RepoThread job;
        job.m_pLock = &lock;
        return run(job);
    };
    // The list, the longest run, only in the first language: the others share its stylesheet.
    const struct {
        const char* kind;
        std::vector<const char*> languages;
        std::function<bool(XmlReports&, const wxString&)> run;
    } kinds[] = {
        {"list",
         {"", "SE"},
         [&](XmlReports& r, const wxString& path) {
             return onJob([&](JobProgress& job) { return r.CreateListReport(path, -1, &job); });
         }},
        {"ancestors",
         {"", "SE", "FI", "EN"},
         [&](XmlReports& r, const wxString& path) {
             return onJob(
                 [&](JobProgress& job) { return r.CreateAncestorReport(path, probandRecord, &job, 0); });
         }},
        {"descendants",
         {"", "SE", "FI", "EN"},
         [&](XmlReports& r, const wxString& path) {
             return onJob(
                 [&](JobProgress& job) { return r.CreateDescendantReport(path, 1, lastTable, &job); });
         }},
    };

    const std::string listPath = testing_support::FixturePath("golden/reports.txt").utf8_string();
    const bool rewrite = std::getenv("PELLORAN_WRITE_GOLDEN") != nullptr;
    std::map<std::string, std::string> expected;
    {
        std::ifstream list(listPath);
        for (std::string name, rest; list >> name && std::getline(list, rest);)
            expected[name] = rest;
    }
    std::ostringstream written;
    for (const auto& kind : kinds) {
        for (const char* language : kind.languages) {
            const std::string name =
                std::string(kind.kind) + (*language ? std::string(".") + language + ".html" : ".xml");
            const std::string bytes = Output(language, kind.run);
            EXPECT_GT(bytes.size(), 10000u) << name;
            char line[64];
            std::snprintf(line, sizeof line, " %zu %016llx", bytes.size(),
                          static_cast<unsigned long long>(Checksum(bytes)));
            written << name << line << "\n";
            if (rewrite || expected[name] == line)
                continue;
            const std::string kept = "golden-" + name;
            std::ofstream(kept, std::ios::binary) << bytes;
            ADD_FAILURE() << name << " differs from before (length and checksum" << line << ", expected"
                          << expected[name] << "); this run's output is " << kept;
        }
    }
    if (rewrite)
        std::ofstream(listPath) << written.str();
}

}  // namespace
