// Person boxes: a new box, filling one from a family database (notices, photo, person sets), photo sizes,
// the selection title, and the schema-1 record with its golden bytes.
#include <gtest/gtest.h>

#include "core/TemplateDatabase.h"
#include "database/ListDoc.h"
#include "family/PersonLoads.h"
#include "platform/canvas/Picture.h"
#include "platform/db/Connection.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/TreeArchive.h"
#include "tree/ZZPerson.h"
#include "tree/ZZPicture.h"

namespace {

// A family database with Anna (7: birth, death, occupation, a photo named the Windows way, two person sets)
// and Per (8: nothing but his name), tied to a tree whose media folder holds Anna's 192 x 96 photo.
class FilledBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramStrings();
        const wxString path = home.File("boxes.plb");
        ASSERT_TRUE(ExpandTemplateDatabase(testing_support::TemplateDatabasePath(), path));
        database.m_pConnection = std::make_unique<db::Connection>();
        db::Connection& c = *database.m_pConnection;
        c.Open(path);
        c.Execute(
            "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES "
            "(7, 'INDI', 'F', 'Anna Maria*', 'Ek'), (8, 'INDI', 'M', 'Per', 'Ek')");
        c.Execute(
            "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place, Description, MediaFilename) "
            "VALUES "
            "(7, 1, 'BIRT', '18500102', 'Borgå', NULL, NULL), (7, 2, 'OCCU', NULL, NULL, 'Lärare', NULL), "
            "(7, 3, 'PHOT', NULL, NULL, NULL, 'foto\\anna.png'), (7, 4, 'DEAT', '19100305', 'Åbo', NULL, "
            "NULL)");
        c.Execute(
            "INSERT INTO Views (ViewId, Description) VALUES (1, 'Släkt'), (2, 'Forskning'), (3, 'Andra')");
        c.Execute("INSERT INTO ViewUnits (ViewId, UnitId) VALUES (2, 7), (1, 7), (3, 8000)");
        doc.m_pDatabaseDoc = &database;
        doc.m_strMediaFolder = home.File("media");
        tree_test::WriteImage(PhotoPath(), 192, 96);
    }
    void TearDown() override { EXPECT_TRUE(script->Unexpected().empty()); }

    wxString PhotoPath() const { return home.File("media/foto/anna.png"); }
    CDataPerson Row(int unitId) {
        CDataPerson row;
        LoadPerson(database.GetConnection(), unitId, row, false);
        return row;
    }
    CZZPerson* Filled(int unitId, int x = 0, int y = 0) {
        auto* box = new CZZPerson(&doc, x, y);
        doc.m_units.push_back(box);
        box->SetPersonData(Row(unitId));
        return box;
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    CListDoc database;
    CPelloraniaDoc doc;
};

TEST_F(FilledBoxes, ANewBoxIsAnUnknownPersonWithoutKind) {
    CZZPerson box(&doc, 100, 200);
    EXPECT_EQ(box.Sex, "U");
    EXPECT_EQ(box.m_strKind, "");
    EXPECT_EQ(box.GetId(3), 0);
    EXPECT_EQ(box.GetId(1), 0);
    EXPECT_EQ(box.GetId(2), -1);
    EXPECT_EQ(box.IsPerson(), 1);
    EXPECT_EQ(box.GetDefinition(), nullptr);
    EXPECT_EQ(box.m_nStyle, 0);
    EXPECT_EQ(box.m_pPhoto, nullptr);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(FilledBoxes, FillingTakesNoticesPhotoAndPersonSets) {
    CZZPerson* anna = Filled(7);
    doc.WaitForPictures();
    EXPECT_EQ(anna->m_strKind, "F");
    EXPECT_EQ(anna->GetId(3), 7);
    EXPECT_EQ(anna->FirstPlace, wxString::FromUTF8("Borgå"));
    EXPECT_EQ(anna->FirstTag, "BIRT");
    EXPECT_EQ(anna->LastTag, "DEAT");
    EXPECT_EQ(anna->Occupation, wxString::FromUTF8("Lärare"));
    // The stored name keeps the Windows separator; the photo is found through it all the same.
    EXPECT_EQ(anna->MediaFilename, "foto\\anna.png");
    ASSERT_NE(anna->m_pPhoto, nullptr);
    EXPECT_EQ(anna->m_sizePhotoHimetric, wxSize(5080, 2540));
    EXPECT_EQ(anna->m_sizePhotoPixels, wxSize(192, 96));
    ASSERT_EQ(anna->m_viewNames.size(), 2u);
    EXPECT_EQ(anna->m_viewNames[0], wxString::FromUTF8("Släkt"));
    EXPECT_EQ(anna->m_viewNames[1], "Forskning");

    // Per has no photo name: his box loads nothing and keeps the sizes it had.
    CZZPerson* per = Filled(8);
    EXPECT_EQ(per->m_pPhoto, nullptr);
    EXPECT_TRUE(per->m_viewNames.empty());
    per->m_sizePhotoHimetric = wxSize(5080, 2540);
    per->LoadPhoto();
    EXPECT_EQ(per->m_sizePhotoHimetric, wxSize(5080, 2540));
    EXPECT_EQ(per->m_pPhoto, nullptr);

    // Without a database the box takes the row's own fields and keeps the rest.
    doc.m_pDatabaseDoc = nullptr;
    CDataPerson row = Row(8);
    row.GivenName = "Pelle";
    anna->SetPersonData(row);
    EXPECT_EQ(anna->GivenName, "Pelle");
    EXPECT_EQ(anna->m_strKind, "M");
    EXPECT_EQ(anna->Occupation, wxString::FromUTF8("Lärare"));
    EXPECT_EQ(anna->m_viewNames.size(), 2u);
    EXPECT_TRUE(script->Messages().empty());

    // The family-tree builder's copy: names, events and occupation, no photo, the person sets read again.
    doc.m_pDatabaseDoc = &database;
    CZZPerson* source = Filled(7, 400, 600);
    CPelloraniaDoc other;
    other.m_pDatabaseDoc = &database;
    const CZZPerson copy(*source, &other);
    EXPECT_EQ(copy.m_pDocument, &other);
    EXPECT_EQ(copy.m_nItemNumber, source->m_nItemNumber);
    EXPECT_EQ(copy.GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(copy.m_strKind, "F");
    EXPECT_EQ(copy.LastPlace, wxString::FromUTF8("Åbo"));
    EXPECT_EQ(copy.Occupation, source->Occupation);
    EXPECT_TRUE(copy.MediaFilename.empty());
    EXPECT_EQ(copy.m_pPhoto, nullptr);
    EXPECT_EQ(copy.m_viewNames, source->m_viewNames);
}

TEST_F(FilledBoxes, APersonSetErrorIsShownAndTheBoxKeepsItsData) {
    CZZPerson* anna = Filled(7);
    database.GetConnection()->Execute("ALTER TABLE Views RENAME TO OldViews");
    script->ExpectMessage(ui::Answer::Ok, "Views");
    anna->LoadViewList();
    EXPECT_EQ(script->Messages().size(), 1u);
    EXPECT_TRUE(anna->m_viewNames.empty());
    EXPECT_EQ(anna->Occupation, wxString::FromUTF8("Lärare"));
}

TEST_F(FilledBoxes, SelectionTitleNamesTheKind) {
    CZZPerson* anna = Filled(7);
    CZZPerson* per = Filled(8);
    EXPECT_EQ(anna->GetSelectionTitle(), "Alla valda Kvinna personer");
    EXPECT_EQ(per->GetSelectionTitle(), "Alla valda Man personer");
}

// Anna's box at (100, 200) in style 2, field by field.
const std::string kAnnaRecord =
    "FFFF 0100 0900 435A5A506572736F6E"                              // new class CZZPerson, schema 1
    "64000000 C8000000 FFFEFF00 FFFEFF01 4600"                       // position (100, 200), no label, kind F
    "07000000 FFFEFF01 4600"                                         // UnitId 7, sex F
    "FFFEFF0B 41006E006E00610020004D0061007200690061002A00"          // "Anna Maria*"
    "FFFEFF00 FFFEFF02 45006B00 FFFEFF00"                            // no prefix, "Ek", no postfix
    "FFFEFF08 31003800350030003000310030003200"                      // "18500102"
    "FFFEFF05 42006F0072006700E500 FFFEFF04 4200490052005400"        // "Borgå", "BIRT"
    "FFFEFF08 31003900310030003000330030003500"                      // "19100305"
    "FFFEFF03 C50062006F00 FFFEFF04 4400450041005400"                // "Åbo", "DEAT"
    "FFFEFF06 4C00E4007200610072006500 FFFEFF00"                     // "Lärare", no education
    "00000000 0000000000000000"                                      // creation date
    "00000000 00000000 00000000 00000000"                            // number, checkout, group, source
    "FFFEFF0D 66006F0074006F005C0061006E006E0061002E0070006E006700"  // "foto\anna.png"
    "FFFEFF00 FFFEFF00 FFFEFF00 FFFEFF04 49004E0044004900 FFFEFF00"  // privacy, private text, source text,
                                                                     // INDI, REFN
    "D8130000 EC090000 C0000000 60000000"                            // HIMETRIC 5080 x 2540, pixels 192 x 96
    "02000000 02000000"                                              // style 2, two person sets
    "FFFEFF05 53006C00E4006B007400 FFFEFF09 46006F00720073006B006E0069006E006700";  // "Släkt", "Forskning"

TEST_F(FilledBoxes, TheRecordMatchesItsGoldenBytesAndReadsBackEqual) {
    CZZPerson* anna = Filled(7, 100, 200);
    doc.WaitForPictures();
    anna->m_nStyle = 2;
    pf::ArchiveWriter w;
    w.WriteObject(anna);
    EXPECT_EQ(tree_test::Hex(w.Bytes()), tree_test::Hex(tree_test::Unhex(kAnnaRecord)));

    CPelloraniaDoc reloaded;
    reloaded.m_strMediaFolder = doc.m_strMediaFolder;
    const auto read = [&] {
        app.m_pLoadingDoc = &reloaded;
        pf::ArchiveReader r(w.Bytes(), &TreeArchiveClasses());
        std::unique_ptr<CZZPerson> box = r.ReadOwnedObject<CZZPerson>();
        app.m_pLoadingDoc = nullptr;
        EXPECT_TRUE(r.AtEnd());
        return box;
    };
    const std::unique_ptr<CZZPerson> back = read();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_pDocument, &reloaded);
    reloaded.WaitForPictures();
    EXPECT_NE(back->m_pPhoto, nullptr);  // read again from the media folder
    pf::ArchiveWriter again;
    again.WriteObject(back.get());
    EXPECT_EQ(tree_test::Hex(again.Bytes()), tree_test::Hex(w.Bytes()));

    // Once the photo file has gone the box keeps its stored sizes, shows no photo and says nothing.
    ASSERT_TRUE(wxRemoveFile(PhotoPath()));
    const std::unique_ptr<CZZPerson> withoutPhoto = read();
    reloaded.WaitForPictures();
    ASSERT_TRUE(withoutPhoto);
    EXPECT_EQ(withoutPhoto->m_pPhoto, nullptr);
    EXPECT_EQ(withoutPhoto->m_sizePhotoHimetric, wxSize(5080, 2540));
    EXPECT_EQ(withoutPhoto->m_sizePhotoPixels, wxSize(192, 96));
    EXPECT_TRUE(script->Messages().empty());

    // A person in no person set stores the count 0.
    CZZPerson* per = Filled(8);
    pf::ArchiveWriter perBytes;
    per->Serialize(perBytes);
    EXPECT_EQ(tree_test::Hex(perBytes.Bytes()).substr(perBytes.Bytes().size() * 2 - 16), "0000000000000000");
}

TEST(PersonBoxRecord, ACountBeyondTheRecordIsRefused) {
    CPelloraniaApp app;
    CZZPerson box;
    pf::ArchiveWriter w;
    box.Serialize(w);
    std::string bytes = w.Bytes();
    bytes.replace(bytes.size() - 4, 4, std::string("\x10\x00\x00\x00", 4));
    pf::ArchiveReader r(bytes);
    CZZPerson read;
    EXPECT_THROW(read.Serialize(r), pf::ArchiveError);
}

}  // namespace
