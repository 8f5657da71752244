// UTF-8 and UTF-16 over the inputs that tell the readers and writers apart: overlong forms, surrogates
// (alone, in pairs, encoded one by one), sequences cut short, stray bytes, NUL, byte-order marks and values
// beyond U+10FFFF.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text/Utf.h"

namespace {

using namespace pf::text;

// Bytes of a literal, NULs included.
template <size_t N>
std::string B(const char (&bytes)[N]) {
    return std::string(bytes, N - 1);
}

std::wstring Chars(std::initializer_list<uint32_t> codes) {
    std::wstring text;
    for (uint32_t c : codes)
        text += static_cast<wchar_t>(c);
    return text;
}

std::string Utf8(const std::wstring& text, unsigned options) {
    std::string out;
    AppendUtf8(text.data(), text.size(), out, options);
    return out;
}

TEST(Utf, WritesEachTextAsEveryWriterDoes) {
    const struct {
        std::wstring text;
        std::string joined;  // kJoinPairs: XML files
        std::string each;    // kEachUnit: text files
        std::string utf16le;
    } cases[] = {
        {L"abc", "abc", "abc", B("a\0b\0c\0")},
        {L"\u00E5\u00E4\u00F6", "\xC3\xA5\xC3\xA4\xC3\xB6", "\xC3\xA5\xC3\xA4\xC3\xB6",
         B("\xE5\0\xE4\0\xF6\0")},
        {L"\u20AC", "\xE2\x82\xAC", "\xE2\x82\xAC", "\xAC\x20"},
        {Chars({0x1F600}), "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", B("\x3D\xD8\x00\xDE")},
        // A pair held in two units: one character to the XML writer, two broken ones to the file writer.
        {Chars({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xFD\xFF\xFD\xFF"},
        {Chars({'a', 0xDC00, 'b'}),
         "a\xEF\xBF\xBD"
         "b",
         "a\xEF\xBF\xBD"
         "b",
         B("a\0\xFD\xFF"
           "b\0")},
        {Chars({0xD800}), "\xEF\xBF\xBD", "\xEF\xBF\xBD", "\xFD\xFF"},
        {Chars({0x110000}), "\xEF\xBF\xBD", "\xEF\xBF\xBD", "\xFD\xFF"},
        {Chars({0x10FFFF}), "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xFF\xDB\xFF\xDF"},
        {Chars({'x', 0, 'y'}), B("x\0y"), B("x\0y"), B("x\0\0\0y\0")},
        {Chars({0xFEFF, 0xFFFF}), "\xEF\xBB\xBF\xEF\xBF\xBF", "\xEF\xBB\xBF\xEF\xBF\xBF", "\xFF\xFE\xFF\xFF"},
        {L"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.joined);
        EXPECT_EQ(Utf8(c.text, kJoinPairs), c.joined);
        EXPECT_EQ(Utf8(c.text, kEachUnit), c.each);
        std::string utf16;
        AppendUtf16(c.text.data(), c.text.size(), false, utf16);
        EXPECT_EQ(utf16, c.utf16le);
        std::string utf16be;
        AppendUtf16(c.text.data(), c.text.size(), true, utf16be);
        for (size_t i = 0; i + 1 < utf16.size(); i += 2)
            std::swap(utf16[i], utf16[i + 1]);
        EXPECT_EQ(utf16be, utf16);
    }
    EXPECT_EQ(ToUtf8(wxString(L"G\u00F6ta")), "G\xC3\xB6ta");
}

// A pasted control character would otherwise be written raw and make the whole XML file unreadable.
TEST(Utf, XmlWriterLeavesOutWhatXmlCannotCarry) {
    const std::wstring text =
        Chars({'r', 1, '\t', 0x0B, '\n', '\r', 0, 0x1F, 0xFFFE, 0xFFFF, 0xFFFD, 0xD800});
    EXPECT_EQ(Utf8(text, kJoinPairs | kXmlCharsOnly), "r\t\n\r\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf, ReadsEachInputAsEveryReaderDoes) {
    const struct {
        std::string bytes;
        std::optional<std::wstring> strict;  // none: rejected whole
        std::wstring lenient;
        bool looksLikeUtf8;  // undeclared bytes taken as UTF-8 (the whole file)
    } cases[] = {
        {"abc", L"abc", L"abc", false},
        {"Borg\xC3\xA5", L"Borg\u00E5", L"Borg\u00E5", true},
        {"x\xF0\x9F\x98\x80y", Chars({'x', 0x1F600, 'y'}), Chars({'x', 0x1F600, 'y'}), true},
        {"\xEF\xBF\xBF", Chars({0xFFFF}), Chars({0xFFFF}), true},
        // A byte-order mark is a character to the decoders: the file reader takes it off before.
        {"\xEF\xBB\xBF"
         "a",
         Chars({0xFEFF, 'a'}), Chars({0xFEFF, 'a'}), true},
        {std::string("x\0y", 3), Chars({'x', 0, 'y'}), Chars({'x', 0, 'y'}), false},
        // Overlong forms: the lenient reader takes the value, so "\xE0\x80\xAF" is a slash to it.
        {"\xC0\x80", std::nullopt, Chars({0}), false},
        {"\xE0\x80\xAF", std::nullopt, L"/", false},
        // Surrogates encoded one by one, as older writers did: joined when they pair, U+FFFD alone.
        {"\xED\xA0\xBD\xED\xB8\x80", std::nullopt, Chars({0x1F600}), true},
        {"a\xED\xA0\x80z", std::nullopt, Chars({'a', 0xFFFD, 'z'}), true},
        {"\xED\xB0\x80\xED\xA0\xBD", std::nullopt, Chars({0xFFFD, 0xFFFD}), true},
        {"\xF4\x90\x80\x80", std::nullopt, Chars({0xFFFD}), false},
        {"\xF8\x88\x80\x80\x80", std::nullopt, L"", false},
        // Cut short, stray and unfinished: the lenient reader keeps what it can read.
        {"ab\xE2\x82", std::nullopt, L"ab", false},
        {"\x80", std::nullopt, L"", false},
        {"a\x80"
         "b\xC3"
         "c\xFF"
         "d",
         std::nullopt, L"abcd", false},
        {"\xC3\xA5\xE2\x82"
         "z",
         std::nullopt, Chars({0xE5, 'z'}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::wstring strict;
        const bool ok = DecodeUtf8Strict(c.bytes, strict);
        EXPECT_EQ(ok, c.strict.has_value());
        EXPECT_EQ(IsWellFormedUtf8(c.bytes), c.strict.has_value());
        if (c.strict) {
            EXPECT_EQ(strict, *c.strict);
            EXPECT_EQ(IsWellFormedUtf8(c.bytes, false), c.bytes.find('\0') == std::string::npos);
        }
        std::wstring lenient = L"before ";
        AppendUtf8Lenient(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), lenient);
        EXPECT_EQ(lenient, L"before " + c.lenient);
        EXPECT_EQ(
            LooksLikeUtf8(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), false),
            c.looksLikeUtf8);
    }
}

TEST(Utf, UndeclaredBlocksMayEndInsideACharacter) {
    const auto looks = [](const std::string& bytes, bool cutTailOk) {
        return LooksLikeUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), cutTailOk);
    };
    EXPECT_TRUE(looks("\xC3\xA5\xE2\x82", true));
    EXPECT_FALSE(looks("\xC3\xA5\xE2\x82", false));
    EXPECT_FALSE(looks("ab\xE2\x82", true));  // nothing whole to go by
    EXPECT_FALSE(
        looks("\xC3\xA5\xE2"
              "a",
              true));
}

TEST(Utf, TextFilesDropCarriageReturnsWhenAsked) {
    const std::string bytes = "a\r\n\xC3\xA5\rb";
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::wstring kept, dropped;
    AppendUtf8Lenient(p, bytes.size(), kept);
    AppendUtf8Lenient(p, bytes.size(), dropped, true);
    EXPECT_EQ(kept, L"a\r\n\u00E5\rb");
    EXPECT_EQ(dropped, L"a\n\u00E5b");
}

TEST(Utf, ReadsUtf16InEitherOrder) {
    const struct {
        std::string le;
        std::wstring text;
    } cases[] = {
        {std::string("a\0b\0", 4), L"ab"},
        {B("\x3D\xD8\x00\xDE"), Chars({0x1F600})},
        {std::string("\x3D\xD8"
                     "a\0",
                     4),
         Chars({0xFFFD, 'a'})},
        {B("\x00\xDE"), Chars({0xFFFD})},
        {"\x3D\xD8", Chars({0xFFFD})},
        {B("\x3D\xD8\x3D\xD8\x00\xDE"), Chars({0xFFFD, 0x1F600})},
        {std::string("a\0b", 3), L"a"},  // an odd last byte
        {"\xFF\xFE", Chars({0xFEFF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.le);
        std::string be = c.le;
        for (size_t i = 0; i + 1 < be.size(); i += 2)
            std::swap(be[i], be[i + 1]);
        std::wstring fromLe, fromBe;
        AppendUtf16Decoded(reinterpret_cast<const unsigned char*>(c.le.data()), c.le.size(), false, fromLe);
        AppendUtf16Decoded(reinterpret_cast<const unsigned char*>(be.data()), be.size(), true, fromBe);
        EXPECT_EQ(fromLe, c.text);
        EXPECT_EQ(fromBe, c.text);
    }
}

// Texts at the edges of the encodings, a lone surrogate, an embedded NUL and values beyond Unicode.
std::vector<std::wstring> ExtendedSamples() {
    return {L"",
            L"M",
            L"\u00C5berg",
            L"\u00E5\u00E4\u00F6\u00C5\u00C4\u00D6",
            Chars({'a', 0xD800, 'z'}),
            Chars({'x', 0, 'y'}),
            Chars({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000}),
            Chars({0x1F600, ' ', 's'}),
            Chars({0x10FFFF}),
            Chars({0x110000}),
            Chars({0x1FFFFF, 0x200000}),
            Chars({0x3FFFFFF, 0x4000000, 0x7FFFFFFF})};
}

TEST(Utf, ExtendedFormKeepsEveryTextAndItsOrder) {
    const std::vector<std::wstring> samples = ExtendedSamples();
    std::vector<std::string> forms;
    for (const std::wstring& text : samples) {
        std::string form;
        AppendUtf8Extended(text.data(), text.size(), form);
        EXPECT_EQ(DecodeUtf8Extended(form), text) << form;
        // Well-formed UTF-8 without NUL is its own extended form.
        if (IsWellFormedUtf8(form, false)) {
            EXPECT_EQ(form, Utf8(text, kEachUnit));
        }
        forms.push_back(form);
    }
    for (size_t a = 0; a < samples.size(); ++a)
        for (size_t b = 0; b < samples.size(); ++b) {
            const int bytes = forms[a].compare(forms[b]);
            const int codes = samples[a].compare(samples[b]);
            EXPECT_EQ(bytes < 0, codes < 0) << forms[a] << " | " << forms[b];
            EXPECT_EQ(bytes == 0, codes == 0) << forms[a] << " | " << forms[b];
        }
}

}  // namespace
