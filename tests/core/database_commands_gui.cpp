// The document manager needs a running wx, so the refusal of open databases is tested under a display.
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <wx/docview.h>
#include <wx/filename.h>

#include "core/DatabaseCommands.h"
#include "family/DatabaseCompaction.h"
#include "core/PelloraniaApp.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

// Binary mode gives the exact bytes for comparison. A file that cannot be opened reads as an empty
// string.
std::string ReadBytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Both files are created before the document is registered, because creating over an open database
// is what the program refuses.
TEST(DatabaseCommandsGui, AnOpenDatabaseIsNeitherCompactedNorReplaced) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    setenv("PELLORAN_DATA_DIR", testing_support::BuildDataDir().utf8_str(), 1);
    const wxString open = home.File("open.plb");
    const wxString other = home.File("other.plb");
    ASSERT_TRUE(CreateNewDatabase(open));
    ASSERT_TRUE(CreateNewDatabase(other));

    auto* manager = new wxDocManager;
    app.m_pDocManager = manager;
    auto* doc = new wxDocument;
    doc->SetFilename(open);
    manager->AddDocument(doc);

    const std::string before = ReadBytes(open);
    // The open file is tried as source and target at once, as target alone and as source alone.
    // Each try needs its own prepared message.
    for (const auto& [from, to] : {std::pair{open, open}, std::pair{other, open}, std::pair{open, other}}) {
        script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("öppen"));
        EXPECT_FALSE(CompactDatabase(from, to));
    }
    // A new database over the open one, by another name, is refused with a message.
    script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("är öppen i programmet"));
    // The "/./" makes the path differ as text while it still leads to the same file, so comparing
    // plain strings would miss it.
    EXPECT_FALSE(CreateNewDatabase(home.Path() + "/./open.plb"));
    EXPECT_EQ(ReadBytes(open), before);
    EXPECT_TRUE(script->Unexpected().empty());

    // The document leaves the manager before both are deleted, so the manager's destructor finds
    // no document to close.
    manager->RemoveDocument(doc);
    delete doc;
    delete manager;
    app.m_pDocManager = nullptr;
    unsetenv("PELLORAN_DATA_DIR");
}

}  // namespace
