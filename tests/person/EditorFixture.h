#pragma once
// The person editor tests' fixture: a new family database, the application object (date format, strings),
// the scripted user interface and a fake editor form over the database.
#include <gtest/gtest.h>
#include <memory>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"
#include "tests/person/FakeFormHost.h"

namespace testing_support {

class EditorFixture : public ::testing::Test {
protected:
    EditorFixture() {
        RegisterProgramStrings();
        const wxString path = home.File("family.plb");
        EXPECT_TRUE(ExpandTemplateDatabase(TemplateDatabasePath(), path));
        db.Open(path);
        host = std::make_unique<FakeFormHost>(&db);
    }

    // A unit row; dates are stored texts ("18500101" or "1850").
    int AddUnit(const char* tag, const char* sex, const char* given, const char* surname,
                const char* firstDate = "", const char* lastDate = "") {
        db::ColumnValues values;
        values.Set("Tag", tag);
        values.Set("Sex", *sex ? db::Value(sex) : db::Value());
        values.Set("Givenname", given);
        values.Set("Surname", surname);
        values.Set("FirstDate", *firstDate ? db::Value(firstDate) : db::Value());
        values.Set("LastDate", *lastDate ? db::Value(lastDate) : db::Value());
        values.Set("CreateDate", "2000-01-01 00:00:00");
        return static_cast<int>(db.InsertRow("Units", values));
    }
    int AddPerson(const char* sex, const char* given, const char* firstDate = "", const char* lastDate = "") {
        return AddUnit("INDI", sex, given, "Berg", firstDate, lastDate);
    }
    // A notice row with the given columns besides unit, row and tag.
    int AddNotice(int unitId, int row, const char* tag,
                  std::initializer_list<std::pair<const char*, db::Value>> columns = {}) {
        db::ColumnValues values;
        values.Set("UnitId", unitId);
        values.Set("NoticeRow", row);
        values.Set("Tag", tag);
        values.Set("CreateDate", "2000-01-01 00:00:00");
        for (const auto& [column, value] : columns)
            values.Set(column, value);
        return static_cast<int>(db.InsertRow("Notices", values));
    }
    int AddRelation(const char* tag, int a, int b, int rowA, int rowB, const char* description = nullptr) {
        InsertRelation(db, tag, a, b, rowA, rowB, description);
        return static_cast<int>(db.LastInsertId());
    }
    // Every prompt was expected and every prepared answer was used.
    void TearDown() override { testing_support::ExpectScriptFinished(script.Script()); }

    wxString Column(const wxString& sql, const db::Params& params) {
        return VariantToString(db.QueryValue(sql, params));
    }

    TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    db::Connection db;
    std::unique_ptr<FakeFormHost> host;
};

}  // namespace testing_support
