// The person elements of reports: names with their call names and years, paragraphs, dates, inflected
// places, citations, and a unit's notices as the setting group marks them.
#include <gtest/gtest.h>

#include <functional>

#include "core/DateText.h"
#include "core/TypeTable.h"
#include "family/RelationReads.h"
#include "reports/RepoUtil.h"
#include "tests/reports/ReportFixture.h"

namespace {

using testing_support::ScratchDocument;
using testing_support::Serialized;

// Checks the XML that RepoUtil writes, by letting it write under a scratch element and comparing
// the serialized text. Written does this for one callback and returns what came out. The fixture's
// writer serves a whole test and remembers the current name, the sources cited, the pictures
// numbered and a blank owed before the next element, so the order of calls shows in the results.
// Setting options are changed between calls on the same writer.
class RepoUtilTest : public testing_support::ReportFixture {
protected:
    // What writing puts under a fresh element, without the element itself.
    std::string Written(const std::function<void(RepoUtil&, xmlNode*)>& write) {
        // A fresh document for each call, so the output of one never mixes with the next, although
        // the writer's memory goes on.
        ScratchDocument scratch;
        write(writer, scratch.root);
        const std::string all = Serialized(scratch.root);
        if (all == "<x/>")
            return "";
        // Cuts the three characters of the opening tag and the four of the closing one, hence 7.
        // This holds while the root has no attributes, so tests that expect a citation on the root
        // serialize it themselves.
        return all.substr(3, all.size() - 7);
    }

    RepoUtil writer{db, environment};
};

TEST_F(RepoUtilTest, NamesMarkTheCallNameAndTheYears) {
    // A star marks the name part before it, so "Anna*-Lisa*" gives two underlined parts, and a
    // star with nothing before it just disappears. The index takes the first four digits of each
    // date without leading zeros: "0099" and "0968" give "99 - 968". With a death year alone, the
    // blank and the dash before it stay.
    const struct {
        const char* given;
        bool underline;
        const char* first;
        const char* last;
        bool noIndex;
        const char* expected;
    } cases[] = {
        {"Karl Johan* Erik", true, "", "", false, "<name><givenname>Karl <ul>Johan</ul> Erik</givenname>"},
        {"Karl Johan* Erik", false, "", "", false, "<name><givenname>Karl Johan Erik</givenname>"},
        {"Anna*-Lisa*", true, "", "", false, "<name><givenname><ul>Anna</ul><ul>-Lisa</ul></givenname>"},
        {"*Anna", true, "", "", false, "<name><givenname>Anna</givenname>"},
        {"Anna", false, "18500312", "1921", false, "<name index=\"1850 - 1921\"><givenname>Anna</givenname>"},
        {"Anna", false, "1850", "", false, "<name index=\"1850\"><givenname>Anna</givenname>"},
        {"Anna", false, "", "192103", false, "<name index=\" - 1921\"><givenname>Anna</givenname>"},
        {"Anna", false, "1850", "1921", true, "<name index=\"no\"><givenname>Anna</givenname>"},
        // Years under 1000 as they are read.
        {"Owain", false, "", "09680101", false, "<name index=\" - 968\"><givenname>Owain</givenname>"},
        {"Owain", false, "0099", "0968", false, "<name index=\"99 - 968\"><givenname>Owain</givenname>"},
        {"Smith & Co", false, "", "", false, "<name><givenname>Smith &amp; Co</givenname>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Set for each row, as the same writer has to follow the option both ways: without
        // underlining the star is removed but the name isn't marked.
        SetGroupOption("names", "underline", c.underline);
        const std::string written = Written([&](RepoUtil& w, xmlNode* parent) {
            w.SetPersonName(wxString::FromUTF8(c.given), "", "Berg", "", c.first, c.last);
            w.WritePersonName(parent, c.noIndex);
        });
        // The surname and closing tag are the same in each row, so the table leaves them out.
        EXPECT_EQ(written, std::string(c.expected) + "<surname>Berg</surname></name>");
    }
}

TEST_F(RepoUtilTest, ParagraphsDatesPlacesAndCitations) {
    // A rule whose key has no text of its own, and a conversion row for "Åbo".
    app.m_tagDefinitions.Add("Notices\tXTAG\tINDI\tADESSIIVI\tX\tX\tX");
    // The row was added straight to the table's text, so the index over it must be rebuilt before
    // the new rule can be found.
    InvalidateTypeTableIndex();
    db.Execute("INSERT INTO conversions (Language, FromText, Rule, ToText) VALUES ('SE', ?, 'INESSIIVI', ?)",
               {wxString::FromUTF8("Åbo"), wxString::FromUTF8("i Åbo stad")});
    const int kyrkbok = AddSource("Kyrkbok.");
    // Ends in blanks and has no full stop, yet citing it with "s. 12" must give the same text as
    // the source above and so share its number 1.
    const int blank = AddSource("Kyrkbok   ");
    // Made by the same formatter with format 0, so the expected texts don't spell out the date
    // layout themselves.
    const wxString d1 = FormatDateText("18500101", 0), d2 = FormatDateText("18510202", 0);
    using Write = std::function<void(RepoUtil&, xmlNode*)>;
    // These helpers put off the call until the loop has set the row's option. They hold bare
    // pointers, which is fine for string literals.
    auto para = [](const char* text) -> Write {
        return [text](RepoUtil& w, xmlNode* p) { w.WriteParagraphs(p, wxString::FromUTF8(text)); };
    };
    auto date = [](const char* q, const char* from, const char* to) -> Write {
        return [=](RepoUtil& w, xmlNode* p) { w.WriteDate(p, q, from, to); };
    };
    auto place = [](const char* name, const char* tag) -> Write {
        return [=](RepoUtil& w, xmlNode* p) { w.WritePlace(p, wxString::FromUTF8(name), tag); };
    };
    auto cite = [](int id, const char* text) -> Write {
        return [=](RepoUtil& w, xmlNode* p) { w.WriteSourceCitation(p, id, wxString::FromUTF8(text)); };
    };
    // The citation rows depend on their order, as numbers go to new texts as they come: the first
    // two share 1, the text alone gets 2 and the note alone 3. A starred line is a heading when a
    // break follows it; "*sist" at the end of the text keeps its star and becomes an ordinary
    // paragraph.
    const struct {
        const char* what;
        bool inflect;
        Write write;
        std::string expected;
    } cases[] = {
        {"one line break", false, para("två\nord"), "<para>två ord</para>"},
        {"an empty line", false, para("två\r\n\r\n  ord"), "<para>två </para><para type=\"NEW\">ord</para>"},
        {"a heading", false, para("*Rubrik\n\nText"),
         "<para type=\"HDR\">Rubrik </para><para type=\"NEW\">Text</para>"},
        {"a last break", false, para("Text\n\n"), "<para>Text </para><para type=\"NEW\"/>"},
        {"a star at the end", false, para("Text\n\n*sist"),
         "<para>Text </para><para type=\"NEW\">*sist</para>"},
        {"between", false, date("BET", "18500101", "18510202"),
         "<date value=\"18500101\">mellan " + d1.utf8_string() + " och " + d2.utf8_string() + "</date>"},
        {"before, with a to-date", false, date("BEF", "18500101", "18510202"),
         "<date value=\"18500101\">före " + d1.utf8_string() + "</date>"},
        {"no from-date", false, date("", "", "18510202"), ""},
        {"a date and a place", false,
         [](RepoUtil& w, xmlNode* p) {
             w.WriteDate(p, "", "1850", "");
             w.WritePlace(p, "Lund", "BIRT");
         },
         "<date value=\"1850\">1850</date> <place name=\"Lund\">Lund</place>"},
        {"a conversion row, blind to case", true, place("åbo", "BIRT"),
         "<place name=\"åbo\">i Åbo stad</place>"},
        {"the rule's text", true, place("Lund", "BIRT"), "<place name=\"Lund\">i Lund</place>"},
        {"a rule without a text", true, place("Lund", "XTAG"), "<place name=\"Lund\">ADESSIIVI Lund</place>"},
        {"no inflection", false, place("åbo", "BIRT"), "<place name=\"åbo\">åbo</place>"},
        {"note and text", false, cite(kyrkbok, "s. 12"), "1"},
        {"note ending in blanks", false, cite(blank, "s. 12"), "1"},
        {"the text alone", false, cite(0, "Mantalslängd"), "2"},
        {"the note alone", false, cite(kyrkbok, ""), "3"},
    };
    // Must be on before the first citation, since with the option off nothing is cited.
    SetGroupOption("include", "sources", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetGroupOption("places", "taivuta", c.inflect);
        ScratchDocument scratch;
        c.write(writer, scratch.root);
        // A date or place leaves a blank owed to whatever follows it. Dropping it here keeps it
        // out of the next row's output.
        writer.ClearPendingBlank();
        const std::string all = Serialized(scratch.root);
        // A citation is an attribute on the parent and not a child element, so these rows compare
        // the whole root.
        if (all.find("source=") != std::string::npos)
            EXPECT_EQ(all, "<x source=\"" + c.expected + "\"/>");
        else
            EXPECT_EQ(all, c.expected.empty() ? "<x/>" : "<x>" + c.expected + "</x>");
    }
    // Four citations give three entries, because equal texts are listed once.
    EXPECT_EQ(Written([](RepoUtil& w, xmlNode* p) { w.WriteSourceList(p); }),
              "<sources><source id=\"1\">Kyrkbok. s. 12</source><source id=\"2\">Mantalslängd</source>"
              "<source id=\"3\">Kyrkbok.</source></sources>");
    // The writer still remembers its sources, yet with the option off neither a citation nor the
    // list is written.
    SetGroupOption("include", "sources", 0);
    EXPECT_EQ(Written(cite(kyrkbok, "s. 13")), "");
    EXPECT_EQ(Written([](RepoUtil& w, xmlNode* p) { w.WriteSourceList(p); }), "");
    EXPECT_TRUE(script->Messages().empty());
}

TEST_F(RepoUtilTest, DatesShowYearsUnderAThousandAsTheyAreRead) {
    // The value attribute keeps the from-date as stored, leading zeros included, and ignores the
    // to-date; the visible text alone loses the zeros. Format 0 turns 09680512 into 12.05.968.
    const struct {
        int format;
        const char* qualifier;
        const char* from;
        const char* to;
        const char* shown;
    } cases[] = {
        {0, "", "09680512", "", "12.05.968"},
        {1, "", "09680512", "", "968-05-12"},
        {2, "", "096805", "", "05/968"},
        {3, "", "09680512", "", "05/12/968"},
        {4, "", "09680512", "", "968"},
        {1, "", "0968", "", "968"},
        {0, "", "0099", "", "99"},
        {0, "BET", "0968", "10050101", "mellan 968 och 01.01.1005"},
        {1, "FROM", "18500312", "00990101", "från 1850-03-12 till 99-01-01"},
        {0, "", "18500312", "", "12.03.1850"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        environment.dateFormat = c.format;
        // Built after the format is set, a new one for each row; the writer handed to the callback
        // below is left unused.
        RepoUtil dated(db, environment);
        const std::string written = Written([&](RepoUtil&, xmlNode* parent) {
            dated.WriteDate(parent, c.qualifier, c.from, c.to);
            dated.ClearPendingBlank();
        });
        EXPECT_EQ(written, std::string("<date value=\"") + c.from + "\">" + c.shown + "</date>");
    }
}

TEST_F(RepoUtilTest, AnHtmlNoteWithBracesKeepsItsMarkup) {
    const int unit = AddPerson("F", "Anna");
    // Braces hold different things: "{och}" is plain text, the {P part has angle brackets that
    // aren't tags and get escaped, and the {$SE} and {$EN} marks choose by language. There the
    // Swedish part is kept, the English one dropped, and what follows {$} is for all.
    const struct {
        const char* note;
        const char* html;
    } cases[] = {
        {"<b>Fet</b> {och} <i>kursiv</i>", "<b>Fet</b> {och} <i>kursiv</i>"},
        {"<p>{P<2Anna><1Berg>} <b>gifte sig</b></p>", "<p>{P&lt;2Anna>&lt;1Berg>} <b>gifte sig</b></p>"},
        {"{$SE}<b>Svensk</b>{$EN}<b>English</b>{$} <i>alla</i>", "<b>Svensk</b> <i>alla</i>"},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // Removes the note of the row before, as WriteNotices writes the person's notices
        // together.
        db.Execute("DELETE FROM Notices WHERE UnitId = ?", {unit});
        AddNotice(unit, ++row, "HTML", {{"NoteText", c.note}});
        EXPECT_EQ(Written([&](RepoUtil& w, xmlNode* p) { w.WriteNotices(p, unit, true, "INDI"); }),
                  std::string("<notices><notice tag=\"HTML\"><para><![CDATA[") + c.html +
                      "]]></para></notice></notices>");
    }
}

TEST_F(RepoUtilTest, NoticesAsTheSettingGroupMarksThem) {
    SetGroupOption("include", "pictures", 1);
    SetGroupOption("include", "sources", 1);
    const int twelve = 12;
    // The unit number is fixed because it becomes part of the picture names expected below, such
    // as P12R3.jpg.
    db.Execute(
        "INSERT INTO Units (UnitId, Tag, Sex, Givenname, Surname) VALUES (12, 'INDI', 'F', 'Anna', 'Berg')");
    AddNotice(twelve, 1, "PHOT",
              {{"MediaFilename", "bilder/anna.jpg"}, {"MediaTitle", "Anna"}, {"FromDate", "1900"}});
    // Neither extension nor title: the written name gets no extension and the media element stays
    // empty.
    AddNotice(twelve, 2, "PHOT", {{"MediaFilename", "utan"}});
    AddNotice(twelve, 3, "NAME", {{"Givenname", "Anna"}, {"Surname", "Ek"}});
    AddNotice(twelve, 4, "HTML", {{"NoteText", ""}});
    // This birth is private and the next one stands at position 0; neither may appear in the
    // output.
    AddNotice(twelve, 5, "BIRT", {{"FromDate", "1850"}, {"privacy", "P"}});
    AddNotice(twelve, 0, "BIRT", {{"FromDate", "1851"}});
    const int other = AddPerson("M", "Karl");
    AddNotice(other, 1, "PHOT", {{"MediaFilename", "karl.png"}});
    const int hidden = AddPerson("M", "Dold");
    db.Execute("UPDATE Units SET privacy = 'P', SourceText = 'Dom' WHERE UnitId = ?", {hidden});
    AddNotice(hidden, 1, "BIRT", {{"FromDate", "1850"}});
    const int unmarked = AddPerson("M", "Utan");
    AddNotice(unmarked, 1, "CHR", {{"FromDate", "1850"}});

    // The years given here turn up in the index of the NAME notice, which has none of its own.
    writer.SetPersonName("Anna", "", "Berg", "", "18500312", "1921");
    EXPECT_EQ(Written([&](RepoUtil& w, xmlNode* p) { w.WriteNotices(p, twelve, true, "INDI"); }),
              "<notices><notice tag=\"PHOT\"><media name=\"P12R3.jpg\" number=\"1\">Anna"
              "<date value=\"1900\">1900</date></media></notice>"
              "<notice tag=\"PHOT\"><media name=\"P12R4\" number=\"2\"/></notice>"
              "<notice tag=\"NAME\"><name index=\"1850 - 1921\"><givenname>Anna</givenname>"
              "<surname>Ek</surname></name></notice>"
              "<notice tag=\"HTML\"><para><![CDATA[]]></para></notice></notices>");
    // Writing a NAME notice changes the writer's current name, so a caller that needs the former
    // one must set it again.
    EXPECT_EQ(writer.GetCurrentName().GetSurname(), "Ek");
    // The R number begins at 3 again for a new person, while the picture number goes on from 2 to
    // 3 through the whole writer.
    EXPECT_EQ(Written([&](RepoUtil& w, xmlNode* p) { w.WriteNotices(p, other, true, "INDI"); }),
              "<notices><notice tag=\"PHOT\"><media name=\"P" + std::to_string(other) +
                  "R3.png\" number=\"3\"/></notice></notices>");
    // One entry for each picture in the order written, with the stored file name before the bar
    // and the name used in the report after it.
    EXPECT_EQ(writer.GetMediaList(), (std::vector<wxString>{"bilder/anna.jpg|P12R3.jpg", "utan|P12R4",
                                                            wxString::Format("karl.png|P%dR3.png", other)}));

    // A protected unit keeps its citation and shows no notices; a unit whose notices are all unmarked for a
    // relative gets an empty list.
    ScratchDocument scratch;
    // Serialized directly, since the citation lands on the root as an attribute, which Written
    // can't cut away.
    writer.WriteNotices(scratch.root, hidden, true, "INDI");
    EXPECT_EQ(Serialized(scratch.root), "<x source=\"1\"/>");
    EXPECT_EQ(Written([&](RepoUtil& w, xmlNode* p) { w.WriteNotices(p, unmarked, false, "INDI"); }),
              "<notices/>");
}

TEST_F(RepoUtilTest, MarriageEventsTakeTheirSide) {
    testing_support::InsertRelation(db, "MARR", 1, 2, 1, 1);
    // The note has a part for each side, and {$$} ends them. There is an end place but no end
    // date, which is enough for a DIV event with just the place.
    db.Execute(
        "UPDATE Relations SET BeginFromDate = '1875', BeginPlace = 'Lund', EndPlace = 'Malmö', "
        "NoteText = '{A}Hans text{B}Hennes text{$$}'");
    // Copied out of the returned list, which is gone at the end of the line; at(0) throws if the
    // couple has no marriage.
    const RelationRecord marriage = RelationReads(db).CoupleMarriages(1, 2).at(0);
    // Side "B" picks "Hennes text", and the note goes into the MARR event and not into the DIV
    // event.
    EXPECT_EQ(Written([&](RepoUtil& w, xmlNode* p) { w.WriteMarriage(p, marriage, "B"); }),
              "<event type=\"MARR\"><date value=\"1875\">1875</date> <place name=\"Lund\">Lund</place>"
              "<para>Hennes text</para></event>"
              "<event type=\"DIV\"><place name=\"Malmö\">Malmö</place></event>");
}

}  // namespace
