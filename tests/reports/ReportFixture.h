#pragma once
// A report run over a small family database of the test's own: a temporary home with a settings store whose
// active setting group marks notices as a first start does (the type table of the build), the program's
// texts, a scripted user interface, and helpers that add units, notices, relations and sources.
#include <gtest/gtest.h>

#include <memory>
#include <libxml/tree.h>
#include <wx/string.h>

#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/TypeTable.h"
#include "core/XmlSettings.h"
#include "family/DescendantTables.h"
#include "family/FamilyTables.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "reports/ReportEnvironment.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace testing_support {

class ReportFixture : public ::testing::Test {
protected:
    ReportFixture() : settings(home.File("settings.xml")) {
        RegisterProgramStrings();
        LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                      BuildDataDir() + "/Types.txt");
        app.m_pSettings = &settings;
        settings.SelectActiveGroup();
        databasePath = home.File("Släkt.plb");
        EXPECT_TRUE(ExpandTemplateDatabase(TemplateDatabasePath(), databasePath));
        db.Open(databasePath);
        environment.settings = &settings;
        environment.programFolder = BuildDataDir();
    }
    ~ReportFixture() override { app.m_pSettings = nullptr; }

    int AddPerson(const char* sex, const char* given, const char* surname = "Berg", const char* first = "",
                  const char* last = "") {
        db::ColumnValues v;
        v.Set("Tag", wxString("INDI"));
        v.Set("Sex", wxString(sex));
        v.Set("Givenname", wxString::FromUTF8(given));
        v.Set("Surname", wxString::FromUTF8(surname));
        v.Set("FirstDate", wxString(first));
        v.Set("LastDate", wxString(last));
        return static_cast<int>(db.InsertRow("Units", v));
    }

    // A notice row of a unit: tag and row, then the columns given as name and value.
    void AddNotice(int unitId, int row, const char* tag,
                   std::initializer_list<std::pair<const char*, const char*>> columns = {}) {
        db::ColumnValues v;
        v.Set("UnitId", unitId);
        v.Set("NoticeRow", row);
        v.Set("Tag", wxString(tag));
        for (const auto& [column, value] : columns)
            v.Set(column, wxString::FromUTF8(value));
        db.InsertRow("Notices", v);
    }

    int AddSource(const char* note) {
        db::ColumnValues v;
        v.Set("SourceNote", wxString::FromUTF8(note));
        return static_cast<int>(db.InsertRow("Sources", v));
    }

    void SetGroupOption(const char* section, const char* key, int value) {
        settings.SetGroupInt(section, key, value);
    }

    // Numbers the descendant tables of the founder (a child of no one) with the most children, the given
    // number of generations down; the last table's number.
    int NumberTablesOfTheFounderWithMostChildren(int generations) {
        const int founder =
            db.QueryValue(
                  "SELECT p.UnitIdB FROM Relations p WHERE p.Tag = 'CHIL' AND p.Description IS NULL "
                  "AND NOT EXISTS (SELECT 1 FROM Relations q WHERE q.Tag = 'CHIL' "
                  "AND q.UnitIdA = p.UnitIdB) GROUP BY p.UnitIdB ORDER BY count(*) DESC, p.UnitIdB "
                  "LIMIT 1")
                .AsInt();
        const wxString sex = db.QueryValue("SELECT Sex FROM Units WHERE UnitId = ?", {founder}).AsString();
        FamilyTables(db).Build(false, 0, nullptr);
        return DescendantTables(db).Number(founder, sex, 0, 1, generations, 0, nullptr);
    }

    TempHome home;
    ui::ScriptedUserInterfaceScope script;
    CPelloraniaApp app;
    XmlSettings settings;
    wxString databasePath;
    db::Connection db;
    ReportEnvironment environment;
};

// Gives every unit a notice only the main selection of the first start's setting group shows (RESI) and one
// both selections show (BIRT), so a person written in full has a RESI notice and one written with the sub
// selection has none.
inline constexpr char kMainAndSubNotices[] =
    "INSERT INTO Notices (UnitId, NoticeRow, Tag, Place) SELECT UnitId, 1, 'BIRT', 'Lund' FROM Units; "
    "INSERT INTO Notices (UnitId, NoticeRow, Tag, Place) SELECT UnitId, 2, 'RESI', 'Berga' FROM Units;";

// The document's serialised form, for comparing with expected text.
inline std::string Serialized(xmlNode* node) {
    xmlBuffer* buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

// A document with one root element to write into.
struct ScratchDocument {
    ScratchDocument() : doc(xmlNewDoc(BAD_CAST "1.0")), root(xmlNewNode(nullptr, BAD_CAST "x")) {
        xmlDocSetRootElement(doc, root);
        doc->encoding = xmlStrdup(BAD_CAST "UTF-8");  // else attributes show other letters as references
    }
    ~ScratchDocument() { xmlFreeDoc(doc); }
    ScratchDocument(const ScratchDocument&) = delete;
    ScratchDocument& operator=(const ScratchDocument&) = delete;
    xmlDoc* doc;
    xmlNode* root;
};

}  // namespace testing_support
