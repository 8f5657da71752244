/*
 * Follows marked-up text through XmlString: SetText takes wide text, keeps it as it is or picks
 * the language and variant sections, and GetBuffer, GetUtf8 or GetFileName hands out UTF-8. Given
 * a target node and a resolver, SetText also expands {O<...>} and {P<...>} references into child
 * elements and asks the resolver for the persons. FakeResolver plays that part here, and the
 * fixture owns the document that receives the elements. The last test sends text through libxml2
 * to a file and back.
 */
#include <gtest/gtest.h>
#include <libxml/tree.h>
#include <map>
#include <wx/filefn.h>

#include "core/MarkupResolver.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "core/XmlString.h"
#include "tests/common/TestSupport.h"

namespace {

wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// The XML files' UTF-8: a pair held in two units is one character, and a malformed text is no text at all.
TEST(XmlString, Utf8JoinsPairsAndRejectsWhole) {
    // D83D and DE00 join as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes the four bytes
    // F0 9F 98 80.
    EXPECT_EQ(Utf8FromText(wxString(std::wstring{L'x', wchar_t(0xD83D), wchar_t(0xDE00)})),
              "x\xF0\x9F\x98\x80");
    EXPECT_EQ(TextFromUtf8(std::string("Borg\xC3\xA5")), U("Borgå"));
    // C3 opens a two-byte sequence that is not completed, and the good letters before it are
    // dropped as well.
    EXPECT_EQ(TextFromUtf8(std::string("Borg\xC3")), "");
}

TEST(XmlString, ConvertsWithAndWithoutProcessing) {
    CPelloraniaApp app;
    app.m_strLanguage = "SV";
    XmlString x;
    x.SetText(U("Född{$SV} i Borgå{$FI} Porvoossa{$} 1890"), false);
    EXPECT_EQ(x.GetBuffer(), "Född{$SV} i Borgå{$FI} Porvoossa{$} 1890");
    // With "SV" the section " i Borgå" stays and the {$FI} section is dropped up to {$}; text
    // outside the sections belongs to both languages.
    x.SetText(U("Född{$SV} i Borgå{$FI} Porvoossa{$} 1890"), true);
    EXPECT_STREQ(reinterpret_cast<const char*>(x.GetUtf8()), "Född i Borgå 1890");
    EXPECT_EQ(x.GetUtf8Length(), static_cast<int>(strlen("Född i Borgå 1890")));

    EXPECT_STREQ(reinterpret_cast<const char*>(x.GetUtf8(U("Utan markering"))), "Utan markering");
    x.SetText("", true);
    // An empty text yields a null pointer, not an empty string, so a caller has to check before
    // using it.
    EXPECT_EQ(x.GetUtf8(), nullptr);
    EXPECT_EQ(x.GetUtf8Length(), 0);

    XmlString wife(nullptr, nullptr, "B");
    EXPECT_STREQ(reinterpret_cast<const char*>(wife.GetUtf8("X{A}h{B}w{$$}Y")), "XwY");
    XmlString husband(nullptr, nullptr, "A");
    // Variant "A" keeps h and drops w up to {$$}; the {$FI} section goes too, as the app is set to
    // "SV".
    EXPECT_STREQ(reinterpret_cast<const char*>(husband.GetUtf8("X{A}h{B}w{$$}Y{$FI}fi")), "XhY");
}

// A path is not markup: even with processing on, a folder named {$SV} must stay in the name, or
// another file would be meant.
TEST(XmlString, FileNameIsThePathWhole) {
    XmlString x;
    const wxString path = U("/tmp/Släkt {$SV}/") + wxString(wxUniChar(0x1F600)) + ".xml";
    x.SetText(path, true);
    EXPECT_STREQ(x.GetFileName(), "/tmp/Sl\xC3\xA4kt {$SV}/\xF0\x9F\x98\x80.xml");
    const wxString longPath = "/tmp/" + wxString(wxUniChar(0xE4), 1500);
    x.SetText(longPath, true);
    EXPECT_EQ(std::string(x.GetFileName()), Utf8FromText(longPath));
}

// The report writer as the converter sees it.
struct FakePerson : IMarkupPerson {
    wxString sex = "U", given, surname;
    int table = 0;
    wxString GetSex() const override { return sex; }
    int GetTableNumber() const override { return table; }
};

struct FakeResolver : IMarkupResolver {
    std::map<wxString, FakePerson> byRefn;
    std::vector<wxString> lookups;
    // Records each lookup and, for an unknown identifier, returns a blank person and not null.
    std::unique_ptr<IMarkupPerson> LoadByRefn(const wxString& refn) override {
        lookups.push_back(refn);
        auto p = std::make_unique<FakePerson>();
        if (auto it = byRefn.find(refn); it != byRefn.end())
            *p = it->second;
        return p;
    }
    std::unique_ptr<IMarkupPerson> MakePerson(const wxString& given, const wxString& surname) override {
        auto p = std::make_unique<FakePerson>();
        p->given = given;
        p->surname = surname;
        return p;
    }
    void WriteName(xmlNode* parent, IMarkupPerson& person, bool noIndex) override {
        // The cast holds because LoadByRefn and MakePerson above both make FakePerson objects.
        auto& p = static_cast<FakePerson&>(person);
        // xmlNewTextChild escapes & and < itself and copies the content, so the temporary string
        // may end with the statement. The "|" shows which half is empty, as in "Anna|".
        xmlNode* name = xmlNewTextChild(parent, nullptr, BAD_CAST "name",
                                        BAD_CAST Utf8FromText(p.given + "|" + p.surname).c_str());
        xmlNewProp(name, BAD_CAST "index", BAD_CAST(noIndex ? "no" : "yes"));
    }
};

class XmlStringTarget : public ::testing::Test {
protected:
    void SetUp() override {
        m_app.m_strLanguage = "SV";
        m_doc = xmlNewDoc(BAD_CAST "1.0");
        m_root = xmlNewDocNode(m_doc, nullptr, BAD_CAST "para", nullptr);
        xmlDocSetRootElement(m_doc, m_root);
    }
    // Frees the nodes with the document, so m_root must not be used until SetUp has run again.
    void TearDown() override { xmlFreeDoc(m_doc); }

    // Converts text into the target and returns the target's XML followed by "=" and the returned remainder.
    std::string Expand(const wxString& text, const wxString& variant = wxString()) {
        XmlString x(m_root, &m_resolver, variant);
        x.SetText(text, true);
        const std::string remainder = x.GetBuffer();
        xmlBuffer* buf = xmlBufferCreate();
        xmlNodeDump(buf, m_doc, m_root, 0, 0);
        std::string xml(reinterpret_cast<const char*>(xmlBufferContent(buf)));
        xmlBufferFree(buf);
        return xml + "=" + remainder;
    }

    CPelloraniaApp m_app;
    FakeResolver m_resolver;
    xmlDoc* m_doc = nullptr;
    xmlNode* m_root = nullptr;
};

// The digit that opens a part tells its kind: {P<2Anna><1Berg>} gives the given name Anna and the
// surname Berg, and the code attribute is the first character of the first part. Of two parts of
// kind 2 the first counts, so Per wins over Pål. A plain text such as "Ingen referens" stays in
// the buffer and leaves the node empty.
TEST_F(XmlStringTarget, ReferencesBecomeElements) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Vigd i {O<1Stockholm>}", "<para>Vigd i <place>Stockholm</place></para>="},
        {"{O<1A & B>} och {O<Åbo>} kvar",
         "<para><place>A &amp; B</place> och <place>Åbo</place> kvar</para>="},
        {"{P<2Anna><1Berg>}{O<1Sthlm>}",
         "<para><person sex=\"U\" code=\"2\"><name index=\"yes\">Anna|Berg</name></person>"
         "<place>Sthlm</place></para>="},
        {"Far {P<1Ek><2Per><2Pål>}.",
         "<para>Far <person sex=\"U\" code=\"1\"><name index=\"yes\">Per|Ek</name></person>.</para>="},
        {"{P<Anna>}", "<para><person sex=\"U\" code=\"A\"><name index=\"yes\">Anna|</name></person></para>="},
        // Short or foreign braces are left alone.
        {"ab{}xyz", "<para/>=ab{}xyz"},
        {"Ingen referens", "<para/>=Ingen referens"},
        {"Brev {X<1y>} slut", "<para>Brev {X&lt;1y&gt;} slut</para>="},
        {"Trasig {P<2Anna} kvar", "<para>Trasig {P&lt;2Anna} kvar</para>="},
        // Language sections are chosen before the references are expanded.
        {"{$SV}i {O<1Borgå>}{$FI}{O<1Porvoo>}ssa", "<para>i <place>Borgå</place></para>="},
    };
    for (const auto& c : cases) {
        // Each case needs an empty para. The framework's own SetUp and TearDown still pair up
        // around these calls, so each document is freed once.
        TearDown();
        SetUp();
        EXPECT_EQ(Expand(U(c.text)), c.expected) << c.text;
    }
}

TEST_F(XmlStringTarget, PersonByUserIdentifier) {
    FakePerson karin;
    karin.sex = "F";
    karin.table = 7;
    karin.given = "Karin";
    m_resolver.byRefn["123"] = karin;
    // In {P<3123>} the 3 is the code and 123 the identifier to look up. Code 3 writes the name,
    // code 4 gives the element alone.
    EXPECT_EQ(Expand("{P<3123>} och {P<4123>}"),
              "<para><person sex=\"F\" table=\"7\" code=\"3\"><name index=\"yes\">Karin|</name></person> och "
              "<person sex=\"F\" table=\"7\" code=\"4\"/></para>=");
    EXPECT_EQ(m_resolver.lookups, (std::vector<wxString>{"123", "123"}));
}

// Were the references expanded first, Anna of the unchosen {A} section would become an element
// too.
TEST_F(XmlStringTarget, VariantIsChosenBeforeExpansion) {
    EXPECT_EQ(
        Expand("Gift med {A}{P<2Anna>}{B}{P<2Per>}{$$} 1890", "B"),
        "<para>Gift med <person sex=\"U\" code=\"2\"><name index=\"yes\">Per|</name></person> 1890</para>=");
}

}  // namespace

namespace {

TEST(XmlString, TextSurvivesAFileWhole) {
    testing_support::TempHome home;
    const wxString text = U("Släkt ") + wxString(wxUniChar(0x1F333)) + U(" 𐍈 €");
    const wxString path = home.File(U("träd ") + wxString(wxUniChar(0x1F333)) + ".xml");

    xmlDoc* doc = xmlNewDoc(BAD_CAST "1.0");
    xmlNode* root = xmlNewDocNode(doc, nullptr, BAD_CAST "settings", nullptr);
    xmlDocSetRootElement(doc, root);
    XmlString value;
    xmlNewProp(root, BAD_CAST "name", value.GetUtf8(text));
    // A pasted control character would otherwise be written raw and make the file unreadable.
    XmlString note;
    // XML 1.0 forbids U+0001 and U+000B but allows tab and line feed, so only the first two
    // vanish.
    xmlNewTextChild(root, nullptr, BAD_CAST "note", note.GetUtf8(U("rad\x01 ett\trad\x0B två\n")));
    XmlString name;
    name.SetText(path, true);
    ASSERT_GT(xmlSaveFileEnc(name.GetFileName(), doc, "UTF-8"), 0);
    xmlFreeDoc(doc);

    ASSERT_TRUE(wxFileExists(path));
    doc = xmlReadFile(name.GetFileName(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(XmlCharToString(xmlGetProp(xmlDocGetRootElement(doc), BAD_CAST "name")), text);
    EXPECT_EQ(XmlCharToString(xmlNodeGetContent(xmlDocGetRootElement(doc)->children)),
              U("rad ett\trad två\n"));
    xmlFreeDoc(doc);
}

}  // namespace
