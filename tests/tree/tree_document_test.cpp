// The tree document and its file: a new tree, the summary stream's bytes, saving and opening with every
// kind of unit, the older layouts (fixtures written byte by byte here, not by the document), files that are
// no trees or are damaged, the faults once found (a picture that could not be read back, a failed summary
// write that still saved, a database pointer left dangling), the lookups, and python3-olefile reading what
// the document writes.
#include <gtest/gtest.h>
#include <wx/regex.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/ffile.h>

#include "database/ListDoc.h"
#include "platform/StringTable.h"
#include "platform/archive/Archive.h"
#include "platform/storage/CompoundFile.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "resources/StringTable.h"
#include "tests/common/CraftedCompoundFile.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/DefAncPage.h"
#include "tree/DefText.h"
#include "tree/DocSummaryInfo.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZGrid.h"
#include "tree/ZZPerson.h"
#include "tree/ZZPicture.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"
#include "tree/ZZText.h"

namespace {

using tree_test::Hex;
using tree_test::Unhex;

// Settings, a temporary home and a script of answers for the file tests. Tests announce each
// message before the call that shows it, and the destructor turns every message nobody announced
// into a failure.
struct TreeFiles {
    TreeFiles() { RegisterProgramStrings(); }
    ~TreeFiles() {
        for (const wxString& unexpected : script->Unexpected())
            ADD_FAILURE() << unexpected;
    }

    // The messages shown so far, joined.
    wxString Shown() {
        // Streamed into failed expectations, so that a refused file says why in the test's output.
        wxString all;
        for (const auto& message : script.Script().Messages())
            all += message.text + "\n";
        return all;
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
};

// The unit list takes the plain pointer. Sex and a given name such as Person11 are filled in too,
// so that a saved record has texts in it.
CZZPerson* AddPerson(CPelloraniaDoc& doc, int x, int y, int unitId, const char* sex) {
    auto* person = new CZZPerson(&doc, x, y);
    person->UnitId = unitId;
    person->m_strKind = sex;
    person->Sex = sex;
    person->GivenName = wxString::Format("Person%d", unitId);
    doc.m_units.push_back(person);
    return person;
}

// For a line from parent to child the parent is the first unit: the line from mother to child is
// the one by which GetParentUnit finds her.
CZZRelation* AddLine(CPelloraniaDoc& doc, CZZUnit* a, CZZUnit* b, int type) {
    auto* line = new CZZRelation(&doc, a, b, type);
    doc.m_relations.push_back(line);
    return line;
}

// A tree with a unit of every kind the file keeps and lines between the boxes.
void FillTree(CPelloraniaDoc& doc, const wxString& picturePath) {
    // Called first because it gives the tree its grid, definitions and summary. What follows adds
    // seven units (three persons, a text, a table, an ancestor page and a picture) and three
    // lines, counts that the tests check after reading back.
    doc.OnNewDocument();
    CZZPerson* father = AddPerson(doc, 100, -100, 11, "M");
    CZZPerson* mother = AddPerson(doc, 500, -100, 12, "F");
    CZZPerson* child = AddPerson(doc, 300, -600, 13, "M");
    AddLine(doc, father, mother, CZZRelation::MARRIAGE);
    AddLine(doc, father, child, CZZRelation::FATHER);
    AddLine(doc, mother, child, CZZRelation::MOTHER);
    auto* text = new CZZText(&doc, 900, -900);
    doc.m_units.push_back(text);
    auto* table = new CZZTable(&doc, "M", 1200, -300);
    // The number by which FindUnit(7, 2) finds this table after reading.
    table->m_nTableNumber = 7;
    auto row = std::make_unique<CZZTableItem>();
    row->UnitId = 21;
    table->m_childRows.push_back(std::move(row));
    doc.m_units.push_back(table);
    CDataPerson proband;
    proband.UnitId = 11;
    doc.m_units.push_back(new CZZAncPage(&doc, proband, 0));
    // Must stay the last unit, as the reading test takes the picture from the end of the list. The
    // path may be empty, for tests that need no image on disk.
    doc.m_units.push_back(new CZZPicture(&doc, 2000, -2000, picturePath));
    doc.m_pSummaryInfo->SetTemplate("Anna");
    doc.m_strMediaFolder = "/home/anna/Anna_files";
}

std::string StreamOf(const wxString& path, const std::string& name) {
    pf::CompoundFileReader reader;
    std::string bytes;
    // The stream is not asked for when the file does not open. Either failure is reported without
    // stopping the test, and the bytes read so far, normally none, are returned.
    if (!reader.Open(path) || !reader.ReadStream(name, &bytes, 1 << 24))
        ADD_FAILURE() << "no stream " << name << " in " << path;
    return bytes;
}

// A tree file made here byte by byte (the container through the storage layer).
void WriteTreeFile(const wxString& path, const std::string& contents, const std::string* summary = nullptr) {
    // A null summary leaves the summary stream out of the file altogether. The ASSERT below leaves
    // only this helper, not the test that called it.
    pf::CompoundFileWriter writer;
    writer.SetStream("Contents", contents);
    if (summary)
        writer.SetStream(CDocSummaryInfo::kStreamName, *summary);
    ASSERT_TRUE(writer.Commit(path)) << writer.ErrorText();
}

// Four bytes, lowest first: Int(100) gives 64 00 00 00. The shift is done unsigned, so negative
// values come out in two's complement, Int(-3) as FD FF FF FF.
std::string Int(int32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

// The 8-bit form of an archive text, as files of the oldest program versions hold it.
std::string NarrowText(const std::string& text) {
    // A length byte and then the characters, with no ending zero: C:\Bilder becomes 09 and nine
    // characters, an empty text the single byte 00. Only texts whose length fits in that byte can
    // be made here.
    return std::string(1, static_cast<char>(text.size())) + text;
}

// No definitions, no units and no lines, and no embedded objects.
const std::string kEmptyTail = Unhex("0000 0000 0000 0000 00000000");

TEST(TreeSummary, ANewSummaryIsWrittenAsTheWindowsProgramWritesIt) {
    CDocSummaryInfo summary;
    std::string bytes;
    ASSERT_TRUE(summary.WriteStream(&bytes));
    // An empty text is its type, the length 1 and a zero byte filled up to four: 12 bytes. A time
    // takes 12 as well, a count 8. The offsets in the table below follow from this: the section's
    // own header is 8 + 19 * 8 = 160 bytes, hence A0 for the first property, A8 for the second, B4
    // for the third.
    const std::string text = "1E000000 01000000 00000000";
    const std::string time = "40000000 0000000000000000";
    const std::string count = "03000000 00000000";
    // Header with the OS version cut out, the class id and one section at 48.
    const std::string expected = Unhex(
        "FEFF 0000"
        "E0859FF2F94F6810AB9108002B27B3D9"
        "01000000"
        "E0859FF2F94F6810AB9108002B27B3D9"
        "30000000"
        // section: 369 bytes, 19 properties, in the constructor's order with the dictionary last
        "71010000 13000000"
        "01000000 A0000000  02000000 A8000000  03000000 B4000000  04000000 C0000000  05000000 CC000000"
        "06000000 D8000000  07000000 E4000000  08000000 F0000000  09000000 FC000000  0A000000 08010000"
        "0B000000 14010000  0D000000 20010000  0C000000 2C010000  0E000000 38010000  0F000000 40010000"
        "10000000 48010000  12000000 50010000  02000080 5C010000  00000000 64010000"
        // code page 1252 as two bytes and two fill bytes
        "02000000 E4040000" +
        text + text + text + text + text + text + text + "1E000000 02000000 30000000" +  // revision "0"
        time + time + time + time + count + count + count + text + count +
        "01000000 00000000 01000000 00");  // the dictionary: 13 bytes, no fill
    // The four bytes of the OS version at offset 4 depend on the machine, so they are left out of
    // the expected bytes and skipped in the comparison.
    ASSERT_EQ(bytes.size(), expected.size() + 4);
    EXPECT_EQ(Hex(bytes.substr(0, 4) + bytes.substr(8)), Hex(expected));
    // The upper half of the version field, low byte first, names the kind of system and is fixed
    // at 2, so it is checked apart from the rest.
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]) | (static_cast<unsigned char>(bytes[7]) << 8), 2);
}

TEST(TreeSummary, TextsAndTheTemplateAsStoredAndRead) {
    CDocSummaryInfo summary;
    const struct {
        const char* stored;
        const char* read;
    } templates[] = {{"Anna.PLB", "Anna"}, {"Anna.plbx", "Anna.plbx"}, {"Anna.plb", "Anna"}, {".plb", ""}};
    // The ending goes in any letter case, but only as a whole ending: .plbx stays, and .plb alone
    // leaves an empty text.
    for (const auto& c : templates) {
        summary.SetTemplate(c.stored);
        EXPECT_EQ(summary.GetTemplate(), c.read) << c.stored;
    }
    summary.SetAuthor(wxString(1500, 'a'));
    size_t size = 0;
    // The size is asked of the stored property, because the terminating zero does not show in the
    // text that GetAuthor would give.
    summary.GetSection()->Get(CDocSummaryInfo::PID_AUTHOR, &size);
    EXPECT_EQ(size, 1024u);  // 1,023 bytes and the terminating zero
    summary.SetTitle(wxString::FromUTF8("Åke Δ"));
    // The Greek letter has no place in code page 1252 and comes back as a question mark, while the
    // Å survives.
    EXPECT_EQ(summary.GetTitle(), wxString::FromUTF8("Åke ?"));

    summary.IncrementRevision();
    summary.IncrementRevision();
    // A new summary starts at revision 0, so two steps give 2.
    EXPECT_EQ(summary.GetRevisionNumber(), "2");
    EXPECT_EQ(summary.GetEditTime(), "0 min");
    // A stored time of zero reads as no date at all, while an edit time of zero still reads as 0
    // min.
    EXPECT_EQ(summary.GetLastPrintDate(), "");
    EXPECT_EQ(summary.GetNumPages(), "0");
    summary.GetSection()->Remove(CDocSummaryInfo::PID_PAGECOUNT);
    // A property that is missing reads as empty, which keeps it apart from a stored count of 0.
    EXPECT_EQ(summary.GetNumPages(), "");
}

TEST(TreeSummary, AStreamWithoutTheSummarySectionOrCutShortKeepsTheSummaryItHad) {
    CDocSummaryInfo good;
    good.SetTemplate("Anna");
    std::string bytes;
    ASSERT_TRUE(good.WriteStream(&bytes));
    std::string otherSection = bytes;
    // The format's id starts at byte 28, after the 24 bytes of header and class id and the 4 of
    // the section count. One changed bit makes it another format while the stream keeps its
    // length.
    otherSection[28] ^= 0x01;  // the table names another format
    for (const std::string& damaged : {bytes.substr(0, bytes.size() / 2), otherSection}) {
        CDocSummaryInfo summary;
        // Another Template than the stream's, so that anything taken over from a refused stream
        // would show.
        summary.SetTemplate("Bo");
        EXPECT_FALSE(summary.ReadStream(damaged));
        EXPECT_EQ(summary.GetTemplate(), "Bo");
        EXPECT_EQ(summary.GetRevisionNumber(), "0");
    }
    CDocSummaryInfo summary;
    // The undamaged bytes are accepted, so the refusals above are due to the damage and not to the
    // stream itself.
    ASSERT_TRUE(summary.ReadStream(bytes));
    EXPECT_EQ(summary.GetTemplate(), "Anna");
}

TEST(TreeDocument, ANewTreeHasTheGridThreeDefinitionsOfEachKindAndItsSummary) {
    TreeFiles t;
    // Set before the new tree is made, since the author is copied from the settings at that
    // moment.
    t.app.m_strAuthor = "Anna Andersson";
    CPelloraniaDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The grid lives among the items and not among the units, so a tree that counts as empty still
    // has one item.
    ASSERT_EQ(doc.m_items.size(), 1u);
    ASSERT_NE(dynamic_cast<CZZGrid*>(doc.m_items.front()), nullptr);
    EXPECT_EQ(doc.m_items.front()->m_nItemNumber, 1);
    EXPECT_TRUE(doc.m_units.empty());
    EXPECT_EQ(doc.m_textDefinitions.size(), 3u);
    EXPECT_EQ(doc.m_ancPageDefinitions.size(), 3u);
    // Left, top, right, bottom with heights growing upwards. In steps of a page of 1600 by 2360
    // this is one page to the left, one above, two to the right and two below, three by three in
    // all.
    EXPECT_EQ(doc.GetExtent(), (pf::Rect{-1600, 2360, 3200, -4720}));
    const CDocSummaryInfo& summary = *doc.GetSummaryInfo();
    EXPECT_EQ(summary.GetAuthor(), "Anna Andersson");
    EXPECT_EQ(summary.GetAppName(), "Pellorania");
    EXPECT_EQ(summary.GetNumPages(), "1");
    EXPECT_EQ(summary.GetEditTime(), "0 min");
    // Shown in the date format of the settings, to the second.
    EXPECT_TRUE(wxRegEx("^[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$")
                    .Matches(summary.GetCreateDate()))
        << summary.GetCreateDate();
    // The format is applied when the date is read, not when it is stored, so the same summary
    // changes its answer at once.
    t.app.m_nDateFormat = 1;
    EXPECT_TRUE(
        wxRegEx("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$").Matches(summary.GetCreateDate()))
        << summary.GetCreateDate();
}

TEST(TreeDocument, ASavedTreeOpensWithEveryUnitLineDefinitionAndItsSummary) {
    TreeFiles t;
    const wxString picture = t.home.File("karta.png");
    tree_test::WriteImage(picture, 40, 20);
    const wxString path = t.home.File("Anna.vem");
    std::string written;
    {
        // The writing document lives in a block of its own and is gone before the file is opened,
        // so everything checked below has come from the file.
        CPelloraniaDoc doc;
        FillTree(doc, picture);
        // Index 1 rather than the first set, with a comment on that set's text definition, so that
        // a value left at its default cannot pass for one that was read.
        doc.m_nDefinitionSet = 1;
        doc.m_textDefinitions[1]->m_strComment = "Andra";
        doc.m_pSummaryInfo->SetTitle("Anna och Bo");
        ASSERT_TRUE(doc.OnSaveDocument(path));
        EXPECT_FALSE(doc.IsModified());
        // Kept to compare with what the second document writes from the units it has read.
        written = StreamOf(path, "Contents");
    }
    CPelloraniaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path)) << t.Shown();
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(doc.m_units.size(), 7u);
    ASSERT_EQ(doc.m_relations.size(), 3u);
    EXPECT_EQ(doc.m_nDefinitionSet, 1);
    EXPECT_EQ(doc.m_textDefinitions[1]->m_strComment, "Andra");
    EXPECT_EQ(doc.m_strMediaFolder, "/home/anna/Anna_files");
    EXPECT_EQ(doc.GetTemplate(), "Anna");
    EXPECT_EQ(doc.GetSummaryInfo()->GetTitle(), "Anna och Bo");
    // The save raised the revision from 0 to 1, and the raised number is the one in the file.
    EXPECT_EQ(doc.GetSummaryInfo()->GetRevisionNumber(), "1");

    // F1: the picture comes back with its image, decoded beside the window.
    auto* map = dynamic_cast<CZZPicture*>(doc.m_units.back());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->m_strPath, picture);
    // Must come before the question below: until the decoding is done the picture may have its
    // path but no image yet.
    doc.WaitForPictures();
    EXPECT_TRUE(map->HasPicture());
    EXPECT_EQ(map->GetPosition(), wxPoint(2000, -2000));

    CZZUnit* father = doc.FindUnit(11, 1);
    CZZUnit* mother = doc.FindUnit(12, 1);
    ASSERT_TRUE(father && mother);
    EXPECT_NE(doc.FindRelation(mother, father, CZZRelation::MARRIAGE), nullptr);
    // Lines refer to units, so this also shows that the ends of a line are joined to the right
    // boxes again after reading.
    EXPECT_EQ(doc.FindUnit(13, 1)->GetParentUnit(CZZRelation::MOTHER), mother);
    auto* table = dynamic_cast<CZZTable*>(doc.FindUnit(7, 2));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_childRows.size(), 1u);
    for (CZZUnit* unit : doc.m_units)
        EXPECT_EQ(unit->m_pDocument, &doc);

    // What was read writes the same bytes again.
    EXPECT_EQ(Hex(doc.WriteContents()), Hex(written));
}

TEST(TreeDocument, OlderLayoutsOpenAndALaterSaveWritesTheCurrentOne) {
    TreeFiles t;
    const wxString oldest = t.home.File("oldest.vem"), zoomed = t.home.File("zoomed.vem");
    // The oldest layout: the definition set and at once the picture folder.
    WriteTreeFile(oldest, Int(2) + NarrowText("C:\\Bilder") + kEmptyTail);
    // A zoom of 80 first: then the page lock and the definition set.
    WriteTreeFile(zoomed, Int(80) + Int(1) + Int(1) + NarrowText("D:\\Foton") + kEmptyTail);
    {
        CPelloraniaDoc doc;
        // The first number tells the layouts apart: 2 is taken as the definition set, 80 in the
        // other file as a zoom, and 130444 opens the current layout.
        ASSERT_TRUE(doc.OnOpenDocument(oldest)) << t.Shown();
        EXPECT_EQ(doc.m_nDefinitionSet, 2);
        EXPECT_EQ(doc.m_strMediaFolder, "C:\\Bilder");
        EXPECT_EQ(doc.m_textDefinitions.size(), 3u);  // made new: the file held none
        // This layout holds no zoom, so the document's own value of 100 stands.
        EXPECT_EQ(doc.m_nZoom, 100);
        ASSERT_TRUE(doc.OnSaveDocument(oldest));
        const std::string again = StreamOf(oldest, "Contents");
        // Saving over the old file writes the current layout whatever was read: its opening number
        // and then the two zooms.
        EXPECT_EQ(Hex(again.substr(0, 12)), Hex(Int(130444) + Int(100) + Int(100)));
        // The definition set lies at byte 42: three numbers of 4 bytes, a flag of 2, four numbers
        // (16), the page size (8) and one more number (4) come before it.
        EXPECT_EQ(Hex(again.substr(4 + 4 + 4 + 2 + 16 + 8 + 4, 4)), Hex(Int(2)));
    }
    CPelloraniaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(zoomed)) << t.Shown();
    EXPECT_EQ(doc.m_nZoom, 80);
    // The file has a single zoom, which serves for the screen and the printer alike.
    EXPECT_EQ(doc.m_nPrinterZoom, 80);
    EXPECT_EQ(doc.m_bLockPage, 1);
    EXPECT_EQ(doc.m_nDefinitionSet, 1);
    EXPECT_EQ(doc.m_strMediaFolder, "D:\\Foton");
}

TEST(TreeDocument, ADefinitionIndexOutsideTheStoredArraysIsClamped) {
    TreeFiles t;
    const wxString path = t.home.File("index.vem");
    for (int stored : {7, -3}) {
        // The current layout written out field by field up to the definition set, which is the
        // last number before the picture folder's empty text.
        WriteTreeFile(path, Int(130444) + Int(100) + Int(100) + Unhex("0100") + Int(200) + Int(300) +
                                Int(200) + Int(200) + Int(1600) + Int(2360) + Int(0) + Int(stored) +
                                NarrowText("") + kEmptyTail);
        CPelloraniaDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path)) << t.Shown();
        // The file brings no definitions, so three of each kind are made and the valid indexes are
        // 0 to 2: 7 becomes 2 and -3 becomes 0.
        EXPECT_EQ(doc.m_nDefinitionSet, stored > 0 ? 2 : 0);
        // The same index picks from both lists, so it has to be valid for the ancestor page
        // definitions as well as for the texts.
        EXPECT_NE(doc.GetCurrentTextDefinition(), nullptr);
        EXPECT_NE(doc.GetCurrentAncPageDefinition(), nullptr);
    }
}

TEST(TreeDocument, AnEmptyTreeStoresNoTemplateButKeepsItsOwn) {
    TreeFiles t;
    const wxString path = t.home.File("tom.vem");
    CPelloraniaDoc doc;
    doc.OnNewDocument();
    doc.m_pSummaryInfo->SetTemplate("Anna.plb");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // The Template is left out of the file only; the open document still has it after saving.
    EXPECT_EQ(doc.GetTemplate(), "Anna");
    const std::string contents = StreamOf(path, "Contents");
    // The end of the contents is the unit count and the line count, two bytes each, and the four
    // bytes for embedded objects: all zero for a tree with a grid alone.
    EXPECT_EQ(Hex(contents.substr(contents.size() - 8)), Hex(Unhex("0000 0000 00000000")));
    // Read into a summary of its own, because the document's would show the Template it has kept.
    CDocSummaryInfo stored;
    ASSERT_TRUE(stored.ReadStream(StreamOf(path, CDocSummaryInfo::kStreamName)));
    EXPECT_EQ(stored.GetTemplate(), "");
}

TEST(TreeDocument, UnitsFarBelowAndLeftOfTheFirstPageWidenTheExtentAndTheTreeOpensUnmodified) {
    TreeFiles t;
    const wxString path = t.home.File("vid.vem");
    {
        CPelloraniaDoc doc;
        doc.OnNewDocument();
        AddPerson(doc, 100, -100, 1, "M");
        // The distant box stands between two near ones, so the last position checked below also
        // shows that the boxes after it keep their places.
        AddPerson(doc, -20000, -30000, 2, "F");
        AddPerson(doc, 400, -200, 3, "M");
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    CPelloraniaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    const pf::Rect extent = doc.GetExtent();
    // A one-sided bound: the extent has to take in the box at -20000, -30000 but may go beyond it.
    EXPECT_LE(extent.left, -20000);
    EXPECT_LE(extent.bottom, -30000);
    EXPECT_EQ(doc.m_units.back()->GetPosition(), wxPoint(400, -200));
    EXPECT_FALSE(doc.IsModified());
}

TEST(TreeDocument, FilesThatAreNoTreesOrAreDamagedAreRefusedWithAMessage) {
    TreeFiles t;
    // A valid tree to damage: two boxes and a line.
    std::string valid;
    {
        CPelloraniaDoc doc;
        doc.OnNewDocument();
        // C++ does not fix which of the two AddPerson calls runs first, so the order of the boxes
        // is open; the damage below relies only on where the first CZZPerson stands.
        AddLine(doc, AddPerson(doc, 0, 0, 1, "M"), AddPerson(doc, 300, 0, 2, "F"), CZZRelation::MARRIAGE);
        valid = doc.WriteContents();
    }
    // The unit list follows the definitions; the first box starts with its class's new-class tag.
    const size_t personClass = valid.find("CZZPerson");
    ASSERT_NE(personClass, std::string::npos);
    // Three words of two bytes stand before the name. Inserted words go in here: 0200 is a
    // reference to object 2, and 0180 is 0x8001, class 1 with the top bit that marks a class named
    // earlier.
    const size_t firstBox = personClass - 6;  // tag, schema and name length
    std::string unknown = valid;
    // The false name has nine letters too, so the length before it still fits and only the search
    // for the class can fail.
    unknown.replace(personClass, 9, "CZZPerzon");
    // Object 2 is the first text definition: the unit list refers back to it before its first box.
    const std::string backReference = valid.substr(0, firstBox) + Unhex("0200") + valid.substr(firstBox);
    // Class 1 is the text definitions' class, which has no place in the unit list.
    const std::string definition = valid.substr(0, firstBox) + Unhex("0180") + valid.substr(firstBox);

    const wxString compound = t.home.File("annat.vem"), text = t.home.File("text.vem");
    pf::CompoundFileWriter other;
    // A sound container without a Contents stream; together with the plain text file it shows that
    // both ways of being no tree lead to the same message.
    other.SetStream("Workbook", "data");
    ASSERT_TRUE(other.Commit(compound));
    // The temporary file object closes at the end of this statement, so the text is on disk before
    // the document opens it.
    wxFFile(text, "w").Write("tree\n");
    for (const wxString& path : {compound, text}) {
        // The answer has to be queued before the call that shows the message, or the message
        // counts as unexpected.
        t.script->ExpectMessage(ui::Answer::Ok, "Fel filformat: " + path);
        CPelloraniaDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path)) << path;
        EXPECT_FALSE(doc.IsModified());
    }

    // The reason is told in the program's words.
    const struct {
        const char* what;
        std::string contents;
        const char* reason;
    } damaged[] = {
        {"cut short", valid.substr(0, valid.size() / 2), "Filen tar slut innan posten är hel."},
        {"an unknown class", unknown, "Filen har ett objekt av den okända klassen CZZPerzon."},
        {"a back-reference in the unit list", backReference, "Ett objekt står två gånger i filen."},
        {"a definition where a unit belongs", definition,
         "Filen har ett objekt av klassen CDefText där en annan klass hör hemma."},
    };
    for (const auto& c : damaged) {
        const wxString path = t.home.File("skadat.vem");
        // Each round overwrites the same name with the next damaged contents; no summary stream is
        // needed, since the fault lies in the contents.
        WriteTreeFile(path, c.contents);
        // The general sentence and the reason are one message with an empty line between them, so
        // both are checked at once.
        t.script->ExpectMessage(
            ui::Answer::Ok, wxString::FromUTF8(std::string("skadat och kan inte öppnas.\n\n") + c.reason));
        CPelloraniaDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path)) << c.what;
        EXPECT_FALSE(doc.IsModified()) << c.what;
    }

    // A name that holds no file to read is named, with why.
    const wxString folder = t.home.File("mapp.vem"), pipe = t.home.File("rör.vem");
    ASSERT_TRUE(wxMkdir(folder));
    // A pipe that nobody writes to blocks whoever opens it for reading, so the kind of file must
    // be found out before it is opened; otherwise the test would hang instead of failing.
    ASSERT_EQ(mkfifo(pipe.utf8_str(), 0600), 0);
    const struct {
        wxString path;
        const char* message;  // after the name
    } unreadable[] = {
        {t.home.File("borta.vem"), " finns inte."},
        {folder, " kan inte läsas: namnet är en mapp."},
        {pipe, " kan inte läsas: namnet är ingen vanlig fil."},
        {"/dev/null", " kan inte läsas: namnet är ingen vanlig fil."},
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.path);
        // The whole path comes first in the message, so the person sees which name was meant.
        t.script->ExpectMessage(ui::Answer::Ok, c.path + wxString::FromUTF8(c.message));
        CPelloraniaDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(c.path));
        EXPECT_FALSE(doc.IsModified());
    }
    testing_support::ExpectScriptFinished(t.script.Script());
}

// A directory of tens of thousands of entries overflowed the reader's stack or kept it busy for seconds; one
// that runs in a circle never ended. Each is refused as a damaged tree before it is read; a directory of a
// hundred entries is read (and holds no tree).
TEST(TreeDocument, ACraftedDirectoryIsRefusedAsADamagedTree) {
    using testing_support::DirectoryShape;
    TreeFiles t;
    // The cases lie on both sides of the limit of 512 entries. With 100 entries the directory
    // passes and the file is refused only for holding no tree; the ring needs just 10, so it is
    // not caught by its size. Expected texts are parts of the message, which is why skadat alone
    // will do.
    const struct {
        uint32_t entries;
        DirectoryShape shape;
        const char* message;
    } cases[] = {
        {20000, DirectoryShape::Nested, "skadat"},
        {20000, DirectoryShape::Chained, "skadat"},
        {30000, DirectoryShape::Nested, "skadat"},
        {30000, DirectoryShape::Chained, "Katalogen har fler än 512 poster."},
        {33000, DirectoryShape::Nested, "skadat"},
        {33000, DirectoryShape::Chained, "skadat"},
        {10, DirectoryShape::Circle, "Katalogens poster pekar på varandra i en ring eller ut ur katalogen."},
        {100, DirectoryShape::Chained, "Fel filformat"},
        {100, DirectoryShape::Nested, "Fel filformat"},
    };
    for (const auto& c : cases) {
        // The shape is cast to a number because the scoped enum cannot be streamed as it is.
        SCOPED_TRACE(testing::Message() << c.entries << " entries, shape " << static_cast<int>(c.shape));
        const wxString path = t.home.File("riktat.vem");
        const std::string bytes = testing_support::CraftedCompoundFile(c.entries, c.shape);
        // The byte count is given explicitly, since the container is full of zero bytes that would
        // end a C string.
        wxFFile(path, "wb").Write(bytes.data(), bytes.size());
        t.script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8(c.message));
        CPelloraniaDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST(TreeDocument, APictureOfTheWindowsProgramOpensWithoutItsPicture) {
    TreeFiles t;
    const wxString path = t.home.File("karta.vem");
    // The current layout's fields with definition set 0 and an empty folder, then three counts of
    // two bytes: no definitions of either kind and one unit.
    std::string contents = Int(130444) + Int(100) + Int(100) + Unhex("0100") + Int(200) + Int(300) +
                           Int(200) + Int(200) + Int(1600) + Int(2360) + Int(0) + Int(0) + NarrowText("") +
                           Unhex("0000 0000 0100");
    // The picture's class word carries no schema (0xFFFF), its record is the unit record alone.
    contents += Unhex("FFFF FFFF 0A00") + "CZZPicture" + Int(1000) + Int(-2000) + NarrowText("") +
                NarrowText("") + Unhex("0000") + Int(1);
    // After the picture's position and two empty texts come a count of no lines and the number 1
    // for embedded objects, which is what m_nEmbeddedItems must show.
    WriteTreeFile(path, contents);
    t.script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8("inbäddade"));
    CPelloraniaDoc doc;
    // Opening succeeds in spite of the message: the picture is dropped and the rest of the tree is
    // kept.
    ASSERT_TRUE(doc.OnOpenDocument(path)) << t.Shown();
    EXPECT_TRUE(doc.m_units.empty());
    EXPECT_FALSE(doc.IsModified());
    // The embedded object the file announces is not shown, and the person is told once.
    EXPECT_EQ(doc.m_nEmbeddedItems, 1u);
    // The dropped picture and the embedded object could each give a message; the count holds them
    // to a single one.
    EXPECT_EQ(t.script->Messages().size(), 1u);
}

TEST(TreeDocument, AFailedSaveSaysWhyAndLeavesTheOldFileAsItWas) {
    TreeFiles t;
    const wxString path = t.home.File("Anna.vem");
    CPelloraniaDoc doc;
    FillTree(doc, wxString());
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // The file's bytes are compared after each failed save, which also catches a file that was
    // rewritten but still opens.
    const std::string before = testing_support::ReadFileBytes(path);

    // F13: a summary that cannot be written saves nothing.
    AddPerson(doc, 0, -3000, 99, "M");
    doc.m_pSummaryInfo->GetSection()->GetProperty(CDocSummaryInfo::PID_SUBJECT)->SetType(0x99);
    t.script->ExpectMessage(ui::Answer::Ok, "Anna.vem");
    EXPECT_FALSE(doc.OnSaveDocument(path));
    // The message names the summary as the cause, not just the file that was not saved.
    EXPECT_TRUE(t.Shown().Contains("Sammanfattningen")) << t.Shown();
    EXPECT_EQ(testing_support::ReadFileBytes(path), before);
    // Put back, or the saves below would fail because of the summary and not because of the
    // folder.
    doc.m_pSummaryInfo->GetSection()->GetProperty(CDocSummaryInfo::PID_SUBJECT)->SetType(pf::VT_LPSTR);

    // A folder that cannot be written to.
    const wxString locked = t.home.File("låst");
    ASSERT_TRUE(wxFileName::Mkdir(locked));
    const wxString inLocked = locked + "/Anna.vem";
    // Saved once while the folder is still open for writing, so that there is an old file whose
    // bytes can be compared.
    ASSERT_TRUE(doc.OnSaveDocument(inLocked));
    const std::string lockedBefore = testing_support::ReadFileBytes(inLocked);
    // Takes the right to write from the folder, not from the file: nothing can be created, renamed
    // or removed in it, while the file itself keeps its own rights.
    chmod(locked.utf8_string().c_str(), 0555);
    if (geteuid() != 0) {  // the superuser writes into any folder
        t.script->ExpectMessage(ui::Answer::Ok, "Anna.vem");
        EXPECT_FALSE(doc.OnSaveDocument(inLocked));
        EXPECT_EQ(testing_support::ReadFileBytes(inLocked), lockedBefore);
    }
    // Done for every user, as the folder must be writable again for the temporary home to be
    // cleared away.
    chmod(locked.utf8_string().c_str(), 0755);
    t.script->ExpectMessage(ui::Answer::Ok, "saknas/Anna.vem");
    // The folder does not exist, and saving does not create it.
    EXPECT_FALSE(doc.OnSaveDocument(t.home.File("saknas/Anna.vem")));

    wxArrayString files;
    wxDir::GetAllFiles(t.home.Path(), &files);
    files.Sort();
    // The two good saves left one file in the home and one in the folder below it; the listing
    // goes into subfolders, so anything left by a failed save would be counted.
    EXPECT_EQ(files.size(), 2u) << wxJoin(files, '\n');  // no temporary file left anywhere
}

TEST(TreeDocument, OnlyTheFamilyWindowClosesWithoutAskingAfterChanges) {
    TreeFiles t;
    CPelloraniaDoc family;
    family.OnNewDocument();
    // The Template is the program's own string, loaded from the table; the tree below, with the
    // Template Familjen, is asked about like any other.
    family.m_pSummaryInfo->SetTemplate(pf::LoadResourceString(32838));
    family.Modify(true);
    EXPECT_TRUE(family.OnSaveModified());
    // True alone would not do, since an answered question can give true as well; no message may
    // have been shown.
    EXPECT_TRUE(t.script->Messages().empty());

    CPelloraniaDoc other;
    other.OnNewDocument();
    other.m_pSummaryInfo->SetTemplate("Familjen");
    other.Modify(true);
    t.script->ExpectMessage(ui::Answer::Cancel, "spara");
    // Cancel stops the closing and leaves the tree modified, which is why the next call asks
    // again.
    EXPECT_FALSE(other.OnSaveModified());
    t.script->ExpectMessage(ui::Answer::No, "spara");
    EXPECT_TRUE(other.OnSaveModified());
    // Answering no gives up the changes, so the tree no longer counts as modified although nothing
    // was saved.
    EXPECT_FALSE(other.IsModified());
}

// python3-olefile, a reader written elsewhere, reads both streams and the summary of a saved tree.
TEST(TreeDocument, AnIndependentReaderReadsTheSavedTree) {
    TreeFiles t;
    t.app.m_strAuthor = wxString::FromUTF8("Åsa");
    const wxString path = t.home.File("Anna.vem");
    CPelloraniaDoc doc;
    FillTree(doc, wxString());
    const wxString script = t.home.File("read.py");
    // Written by a temporary that closes at the end of the statement, so the script is complete
    // when Python starts. The edit time is printed last, because the test takes the number after
    // the final space.
    wxFFile(script, "w")
        .Write(
            "import olefile, sys\n"
            "ole = olefile.OleFileIO(sys.argv[1])\n"
            "print('streams', sorted('/'.join(e) for e in ole.listdir()))\n"
            "print('contents', len(ole.openstream('Contents').read()))\n"
            "m = ole.get_metadata()\n"
            "print('author', m.author.decode('cp1252'))\n"
            "print('application', m.creating_application.decode())\n"
            "print('revision', m.revision_number.decode())\n"
            "print('template', m.template.decode())\n"
            "print('edit', m.total_edit_time)\n");
    // Runs the script afresh on the file as it is now and returns what it prints. If Python cannot
    // be started the result is empty, and the checks for its lines fail.
    auto read = [&] {
        const std::string command = "/usr/bin/python3 " + script.utf8_string() + " " + path.utf8_string();
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            // fgets fetches at most 255 characters at a time, so a longer line comes in pieces
            // that are simply joined.
            while (fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        return wxString::FromUTF8(out);
    };
    doc.m_pSummaryInfo->SetAuthor(t.app.m_strAuthor);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const wxString first = read();
    // Python prints the names of a list in quoted form, so the control character before
    // SummaryInformation shows as the four characters \x05.
    EXPECT_TRUE(first.Contains("streams ['\\x05SummaryInformation', 'Contents']")) << first;
    // Both readers have to find the same length for the stream, the other program's and the one
    // used by StreamOf.
    EXPECT_TRUE(first.Contains(wxString::Format("contents %zu", StreamOf(path, "Contents").size()))) << first;
    // The script decodes the author from code page 1252, so the Å also tests that the text is
    // stored in the page the summary declares.
    EXPECT_TRUE(first.Contains(wxString::FromUTF8("author Åsa\n"))) << first;
    EXPECT_TRUE(first.Contains("application Pellorania\n")) << first;
    EXPECT_TRUE(first.Contains("revision 1\n")) << first;
    EXPECT_TRUE(first.Contains("template Anna\n")) << first;
    // The value -1 stays if the output holds no number, and the check that the first time is at
    // least 0 then fails.
    long firstEdit = -1;
    first.AfterLast(' ').Trim().ToLong(&firstEdit);
    // The first save, these eight and the one after the pause make ten, hence revision 10 below.
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(doc.OnSaveDocument(path));
    // This reader gives the edit time in whole seconds.
    wxMilliSleep(1100);
    // The pause of 1100 milliseconds is longer than one second, so even when fractions are cut off
    // the edit time has grown by at least 1.
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const wxString tenth = read();
    EXPECT_TRUE(tenth.Contains("revision 10\n")) << tenth;
    long tenthEdit = -1;
    tenth.AfterLast(' ').Trim().ToLong(&tenthEdit);
    EXPECT_GE(firstEdit, 0);
    EXPECT_GT(tenthEdit, firstEdit) << first << tenth;
}

// Seeded mutations of a few valid files: each opens or fails with a message; the sanitizers see the rest.
TEST(TreeDocument, MutatedFilesOpenOrFailWithAMessage) {
    // Set up by hand and not through TreeFiles, whose destructor would report every message shown
    // here as a failure, while these cannot be foretold.
    testing_support::TempHome home;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    RegisterProgramStrings();
    std::vector<std::pair<std::string, std::string>> seeds;
    {
        CPelloraniaDoc doc;
        FillTree(doc, wxString());
        std::string summary;
        doc.m_pSummaryInfo->WriteStream(&summary);
        seeds.emplace_back(doc.WriteContents(), summary);
    }
    // The second seed is an older layout without a summary, far shorter, so that a mutation is
    // more likely to hit its header and counts.
    seeds.emplace_back(Int(80) + Int(1) + Int(1) + NarrowText("D:\\Foton") + kEmptyTail, std::string());
    // The fixed seed gives the same sequence of numbers on each run.
    std::mt19937 random(29);
    const wxString path = home.File("mutated.vem");
    int opened = 0, refused = 0;
    for (int round = 0; round < 240; ++round) {
        // The pair is copied, so a mutation does not carry over to later rounds. Even rounds take
        // the full tree, odd ones the older layout.
        auto [contents, summary] = seeds[round % seeds.size()];
        // The summary is the target only if there is one and the round is divisible by 3: rounds
        // 0, 6, 12 and so on. In the others the contents are damaged.
        std::string& target = summary.empty() || round % 3 ? contents : summary;
        switch (round % 4) {
            case 0:  // cut short
                // The + 1 lets the new length be anything from 0 to the full size, so the empty
                // stream and the undamaged one can both come up.
                target.resize(random() % (target.size() + 1));
                break;
            case 1:  // bytes flipped
                // Each pass flips one bit of one byte, chosen anew, so the same byte can be hit
                // more than once.
                for (int i = 0; i < 4; ++i)
                    target[random() % target.size()] ^= static_cast<char>(1 << (random() % 8));
                break;
            case 2: {  // a count or length inflated
                // Drawn from one less than the size, so the second byte written is still inside.
                // Read as a two-byte number, low byte first, the pair is 0x7FFF or 0xFFFF.
                const size_t at = random() % (target.size() - 1);
                target[at] = '\xFF';
                target[at + 1] = static_cast<char>(random() % 2 ? '\x7F' : '\xFF');
                break;
            }
            default:  // a piece repeated
                // Up to 64 bytes are copied, fewer near the end, and everything behind the
                // insertion moves, so later fields are read from the wrong places.
                target.insert(random() % target.size(), target.substr(random() % target.size(), 64));
        }
        // A summary that is empty, whether the seed had none or it was cut down to nothing, is
        // left out of the file instead of being written as an empty stream.
        WriteTreeFile(path, contents, summary.empty() ? nullptr : &summary);
        // Messages pile up over the rounds, so only growth from this number shows that the present
        // file was commented on.
        const size_t before = script->Messages().size();
        CPelloraniaDoc doc;
        if (doc.OnOpenDocument(path)) {
            ++opened;
        } else {
            ++refused;
            EXPECT_GT(script->Messages().size(), before) << "round " << round;
        }
        // Holds on both ways out: neither a refused file nor one opened with damage may leave the
        // tree marked as changed.
        EXPECT_FALSE(doc.IsModified());
    }
    // Both outcomes have to occur over the 240 rounds; otherwise the mutations would be too mild
    // or too harsh to test both paths.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
