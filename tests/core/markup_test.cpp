/*
 * Checks the steps that turn a marked-up multilingual text into plain report text, each as a table
 * of inputs and exact results. SelectLanguageText keeps the common text and one language's
 * section, ApplyVariant picks the A or B part before a {$$}, and StripNameMarkup reduces person
 * and place references to their words. The last test goes through the report functions, which take
 * their language from the application object.
 */
#include <gtest/gtest.h>

#include "core/Markup.h"
#include "core/PelloraniaApp.h"

namespace {

// Decodes explicitly, since wxString's own conversion from const char* follows the current locale
// and could garble the Swedish letters.
wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

TEST(Markup, SelectLanguageText) {
    // A section runs from its marker to the next one, and {$} returns to common text. For "GB"
    // both sections drop out, leaving "Född" and " 1890".
    const char* born = "Född{$SV} i Borgå{$FI} Porvoossa{$} 1890";
    const struct {
        const char* text;
        const char* code;
        bool fallBack;
        const char* expected;
    } cases[] = {
        {born, "SV", false, "Född i Borgå 1890"},
        {born, "FI", false, "Född Porvoossa 1890"},
        {born, "sv", false, "Född i Borgå 1890"},
        {born, "GB", false, "Född 1890"},
        {"Ingen markering", "SV", false, "Ingen markering"},
        {"Trasig {$SV text", "FI", false, "Trasig {$SV text"},
        {"A{$FI}fi", "SV", false, "A"},
        // The "other languages" section stands in only when asked with fallback and the language is absent.
        {"A{$$$}annan{$SV}sv", "FI", true, "Aannan"},
        {"A{$$$}annan{$SV}sv", "SV", true, "Asv"},
        {"A{$$$}annan{$SV}sv", "FI", false, "A"},
        // {$$} ends a husband/wife part: the text after it is common, even inside another language's section,
        // and the marker stays for the husband/wife step.
        {"X{A}h{B}w{$$}Y", "SV", false, "X{A}h{B}w{$$}Y"},
        {"a{$FI}fi{A}m{$$}b", "SV", false, "a{$$}b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectLanguageText(U(c.text), c.code, c.fallBack), U(c.expected))
            << c.text << " / " << c.code;
}

TEST(Markup, ApplyVariant) {
    // The parts may come in either order, a missing part gives nothing, and an empty code leaves
    // the text as it is. Without a {$$} the part runs to the end of the text.
    const struct {
        const char* text;
        const char* code;
        const char* expected;
    } cases[] = {
        {"X{A}h{B}w{$$}Y", "A", "XhY"},
        {"X{A}h{B}w{$$}Y", "B", "XwY"},
        {"X{B}w{$$}Y", "A", "XY"},
        {"X{A}h{B}w{$$}Y", "", "X{A}h{B}w{$$}Y"},
        {"a{A}1{B}2{$$}b{B}3{A}4{$$}c", "A", "a1b4c"},
        {"a{B}2", "B", "a2"},
        {"x{$$$}y", "A", "x{$$$}y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyVariant(c.text, c.code), c.expected) << c.text << " / " << c.code;
}

TEST(Markup, StripNameMarkup) {
    // Just one digit after "<" is dropped, so "<3123>" gives "123". Parts keep their written
    // order, joined by a space. A reference without its end, or an end before the first start,
    // leaves the whole text unchanged.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{P<2Anna><1Berg>}", "Anna Berg"},
        {"Vigd i {O<1Stockholm>} 1890", "Vigd i Stockholm 1890"},
        {"{P<1Berg><2Anna>} och {P<2Per><1Ek>}", "Berg Anna och Per Ek"},
        {"{P<3123>}", "123"},
        {"{P<Anna>}", "Anna"},
        {"Ingen referens", "Ingen referens"},
        {"Slut >} före {P<2Anna>}", "Slut >} före {P<2Anna>}"},
        {"Öppen {P<2Anna>", "Öppen {P<2Anna>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripNameMarkup(U(c.text)), U(c.expected)) << c.text;
}

TEST(Markup, ReportTextsFollowTheReportLanguage) {
    CPelloraniaApp app;
    app.m_strLanguage = "FI";
    EXPECT_EQ(GetReportLanguageText(U("Född{$SV} i Borgå{$FI} Porvoossa{$} 1890")), U("Född Porvoossa 1890"));
    // Both steps in turn: the FI section leaves "{O<1Porvoo>}ssa", and stripping the reference
    // gives "Porvoossa".
    EXPECT_EQ(GetPlainReportText(U("{$SV}i {O<1Borgå>}{$FI}{O<1Porvoo>}ssa")), U("Porvoossa"));
}

}  // namespace
