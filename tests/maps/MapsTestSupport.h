#pragma once
// Shared by the parish-map tests: an application whose settings point the parish service at a stand-in
// served on 127.0.0.1 by the test itself, with the consent given unless a test takes it back, and a scripted
// user interface whose every answer must have been taken by the end. The location-map tests add a tree tied
// to a small family database.
#include <gtest/gtest.h>
#include <memory>

#include "core/PelloraniaApp.h"
#include "core/TypeTable.h"
#include "core/XmlSettings.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/ParishStandIn.h"
#include "tests/common/TestSupport.h"
#include "tests/tree/TreeTestSupport.h"

namespace maps_test {

inline wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// The settings and the stand-in, for an application object made by the test class.
struct ServiceSettings {
    explicit ServiceSettings(CPelloraniaApp& app, const testing_support::TempHome& home)
        : settings(std::make_unique<XmlSettings>(home.File("settings.xml"))), application(app) {
        RegisterProgramStrings();
        app.m_pSettings = settings.get();
        settings->SetString("default", "miniurl", Base());
        app.m_nInternetConsent = 1;
    }
    ~ServiceSettings() { application.m_pSettings = nullptr; }

    wxString Base() const { return wxString(server.Address()) + testing_support::kParishServicePath; }
    // The requests the stand-in received, and forgets them.
    std::vector<std::string> Taken() {
        std::vector<std::string> requests = server.Requests();
        server.ClearRequests();
        return requests;
    }

    testing_support::StandInServer server{testing_support::ParishStandInReply};
    std::unique_ptr<XmlSettings> settings;
    CPelloraniaApp& application;
};

class ParishTest : public ::testing::Test {
protected:
    void TearDown() override { testing_support::ExpectScriptFinished(script.Script()); }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    ServiceSettings service{app, home};
};

// A tree tied to a family database of a few persons and places, with the service's stand-in.
class LocationMapTest : public tree_test::TreeWithDatabase {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenTemplateCopy("Släkt.plb"));
        // The report names of the tags the fixture uses, as the type table gives them.
        for (const char* line : {"Notices\tBIRT\tINDI\t\tFödd\tFödd", "Notices\tDEAT\tINDI\t\tDöd\tDöd",
                                 "Notices\tOCCU\tINDI\t\tYrke\tYrke", "Notices\tNOTE\tINDI\t\tNotis\tNotis"})
            app.m_tagDefinitions.Add(U(line));
        InvalidateTypeTableIndex();
    }

    db::Connection& Db() { return *database.m_pConnection; }
    void AddUnit(int id, const char* tag = "INDI") {
        Db().Execute("INSERT INTO Units (UnitId, Tag, Sex) VALUES (?, ?, 'U')", {id, wxString(tag)});
    }
    void AddNotice(int unit, const char* tag, const char* place) {
        Db().Execute("INSERT INTO Notices (UnitId, Tag, Place) VALUES (?, ?, ?)",
                     {unit, wxString(tag), place ? db::Value(U(place)) : db::Value()});
    }

    ServiceSettings service{app, home};
};

}  // namespace maps_test
