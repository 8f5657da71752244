#pragma once
// The family-floor tests' fixture: a new family database from the template, with units and relations
// written straight into its tables, and the valid mark of the family tables to read back.
#include <gtest/gtest.h>

#include "core/TemplateDatabase.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/TestSupport.h"

namespace testing_support {

class FamilyDatabase : public ::testing::Test {
protected:
    FamilyDatabase() {
        const wxString path = home.File("family.plb");
        EXPECT_TRUE(ExpandTemplateDatabase(TemplateDatabasePath(), path));
        c.Open(path);
        MarkTablesValid();
    }

    int Unit(const char* sex, const char* given = "", const char* tag = "INDI") {
        db::ColumnValues v;
        v.Set("Tag", tag);
        v.Set("Sex", *sex ? db::Value(sex) : db::Value());
        v.Set("Givenname", *given ? db::Value(given) : db::Value());
        return static_cast<int>(c.InsertRow("Units", v));
    }
    int Relation(const char* tag, int a, int b, int rowA, int rowB, const char* description = nullptr) {
        InsertRelation(c, tag, a, b, rowA, rowB, description);
        return static_cast<int>(c.LastInsertId());
    }
    // "UnitIdA/UnitIdB/RelationRowA/RelationRowB[/Description]" of a relation; empty when it is gone.
    std::string Row(int relationId) {
        db::Recordset rs = c.Query(
            "SELECT UnitIdA, UnitIdB, RelationRowA, RelationRowB, Description FROM Relations WHERE "
            "RelationId = ?",
            {relationId});
        if (rs.IsEOF())
            return std::string();
        std::string row = std::to_string(rs[0].AsInt()) + "/" + std::to_string(rs[1].AsInt()) + "/" +
                          std::to_string(rs[2].AsInt()) + "/" + std::to_string(rs[3].AsInt());
        if (!rs[4].IsNull())
            row += "/" + std::string(rs[4].AsString().utf8_str());
        return row;
    }
    void MarkTablesValid() { c.Execute("UPDATE VemoVariables SET WorkFamilyDate = '2020-01-01 00:00:00'"); }
    bool TablesStale() { return c.QueryValue("SELECT WorkFamilyDate FROM VemoVariables").IsNull(); }

    TempHome home;
    ui::ScriptedUserInterfaceScope script;
    db::Connection c;
};

}  // namespace testing_support
