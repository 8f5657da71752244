// The one-person renumbering of the notice-ordering tool takes the tag order saved in the settings.
#include <gtest/gtest.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/XmlSettings.h"
#include "maintenance/AuxOrderNotices.h"
#include "platform/db/Connection.h"
#include "tests/common/TestSupport.h"

namespace {

// Checks the renumbering of one person's notices in a scratch database expanded from the template.
// BIRT starts in row 1 and OCCU in row 2; the call is made once with no saved order and once with
// one, and the rows are read back over the same connection.
TEST(AuxOrderNotices, ReordersOnePersonInTheSavedOrder) {
    testing_support::TempHome home;
    CPelloraniaApp app;
    XmlSettings settings;
    app.m_pSettings = &settings;
    const wxString path = home.File("family.plb");
    ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
    db::Connection db;
    db.Open(path);
    db.Execute("INSERT INTO Units (UnitId, Tag) VALUES (1, 'INDI')");
    db.Execute("INSERT INTO Notices (UnitId, Tag, NoticeRow) VALUES (1, 'BIRT', 1), (1, 'OCCU', 2)");

    CAuxOrderNotices::ReorderPersonNotices(db, 1);  // nothing saved yet: nothing moves
    EXPECT_EQ(db.QueryValue("SELECT NoticeRow FROM Notices WHERE Tag = 'OCCU'").AsInt(), 2);
    // The saved order names OCCU alone, yet BIRT goes from 1 to 2: a tag it leaves out comes after
    // the listed one.
    settings.SetString("default", "default-1", "OCCU");
    CAuxOrderNotices::ReorderPersonNotices(db, 1);
    EXPECT_EQ(db.QueryValue("SELECT NoticeRow FROM Notices WHERE Tag = 'OCCU'").AsInt(), 1);
    EXPECT_EQ(db.QueryValue("SELECT NoticeRow FROM Notices WHERE Tag = 'BIRT'").AsInt(), 2);
    // settings is declared after app and destroyed before it, so the pointer must be cleared
    // first.
    app.m_pSettings = nullptr;
}

}  // namespace
