// ANSEL both ways: the writer's table, the reader's marks and letters, and the round trip over every
// character the writer encodes and every letter the reader composes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/text/Ansel.h"

namespace {

using pf::text::AppendAnselDecoded;
using pf::text::EncodeAnsel;

// What a byte without an ANSEL meaning is read as: windows-1252, as the text reader passes it.
const wchar_t* Fallback() {
    static const std::vector<wchar_t> table = [] {
        std::vector<wchar_t> t(256);
        const wxUniChar* cp = pf::DecodeTable(pf::CodePage::Windows1252);
        for (int b = 0; b < 256; ++b)
            t[b] = static_cast<wchar_t>(cp[b].GetValue());
        return t;
    }();
    return table.data();
}

// No character for a byte without an ANSEL meaning.
const wchar_t* NoFallback() {
    static const std::vector<wchar_t> table(256, L'\uFFFD');
    return table.data();
}

std::wstring Decode(const std::string& bytes, const wchar_t* fallback = Fallback()) {
    std::wstring out;
    AppendAnselDecoded(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), fallback, out);
    return out;
}

TEST(Ansel, WriterTable) {
    const struct {
        const wchar_t* text;
        std::string bytes;
    } cases[] = {
        {L"Åsa",
         "\xEA"
         "Asa"},
        {L"Ö", "\xE8O"},
        {L"æß", "\xB5\xCF"},
        {L"×÷", "??"},
        {L"ÿÇñ",
         "\xE8y\xF0"
         "C\xE4n"},
        {L"a\tb", "a\tb"},
        {L"ŁœŒ€", "\xA1\xB6\xA6\xC8"},  // Œ stays out of windows-1252's 0x8C, a control code in ANSEL
        {L"ĐđıŠ\U0001F600", "\xA3\xB3\xB8\xE9S?"},
        // The capital eth has no byte of its own: the standard writes it as Đ.
        {L"Ðð", "\xA3\xBA"},
        // Signs of ANSEL's own and letters beyond Latin-1 with marks the table has; the typographic quotes
        // are not among them.
        {L"®°ʼʻ©’‘", "\xAA\xC0\xAE\xB0\xC3??"},
        {L"ĀĂǍ",
         "\xE5"
         "A\xE6"
         "A\xE9"
         "A"},
        // A letter followed by a combining mark, and one with two marks.
        {L"B\u0300ǘ",
         "\xE1"
         "B\xE8\xE2u"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeAnsel(c.text), c.bytes) << wxString(c.text).utf8_string();
    int unconverted = 0;
    EncodeAnsel(L"a×b\U0001F600", &unconverted);
    EXPECT_EQ(unconverted, 2);
}

TEST(Ansel, ReaderTable) {
    const struct {
        std::string bytes;
        std::wstring text;
    } cases[] = {
        // A letter without a precomposed form keeps its mark as a combining mark after it.
        {"\xE8"
         "a\xE8q\xE5"
         "a",
         L"\u00E4q\u0308\u0101"},
        {"\xE1"
         "B",
         L"B\u0300"},
        {"\xE0x\xE6y", L"x\u0309y\u0306"},
        {"\xE3I\xE3i\xE4N\xE4n\xE8I\xE8i\xE8y\xA5\xCF\xBA\xB4",
         L"\u00CE\u00EE\u00D1\u00F1\u00CF\u00EF\u00FF\u00C6\u00DF\u00F0\u00FE"},
        {"\xE9S\xE9z\xA1\xB1", L"\u0160\u017E\u0141\u0142"},
        // Letters and signs the standard has where older readers took look-alikes.
        {"\xA3\xB3\xB8\xAE\xB0", L"\u0110\u0111\u0131\u02BC\u02BB"},
        // Two marks on one letter, composed as far as Unicode goes.
        {"\xE8\xE2u", L"\u01D8"},
        // Carriage returns are skipped, also between a mark and its letter.
        {"\xE8\r"
         "a\r",
         L"\u00E4"},
        // A mark at the end has no letter; it stays as a combining mark.
        {"a\xE2", L"a\u0301"},
        // Bytes without an ANSEL meaning are read through the fallback.
        {"\x80\xA0\xBB\xD0", L"\u20AC\u00A0\u00BB\u00D0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.bytes), c.text) << c.bytes;
}

// One table both ways: every character the writer encodes reads back as itself, but for the differences
// listed (bytes the reader shares between two characters, the CR that text files drop); and every letter the
// reader takes from a byte or composes from marks and a letter is written back as those bytes.
TEST(Ansel, RoundTripOverTheWholeTable) {
    std::map<wchar_t, std::wstring> charactersChanged;
    for (wchar_t c = 1; c < 0x3000; ++c) {
        const std::string bytes = EncodeAnsel(wxString(c));
        if (bytes == "?" && c != '?')
            continue;
        if (const std::wstring back = Decode(bytes); back != std::wstring(1, c))
            charactersChanged[c] = back;
    }
    EXPECT_EQ(
        charactersChanged,
        (std::map<wchar_t, std::wstring>{
            {L'\r', L""}, {0x00D0, L"\u0110"}, {0x212B, L"\u00C5"}}));  // the ångström sign is Å to Unicode

    std::map<std::string, std::string> bytesChanged;
    std::vector<std::string> inputs;
    for (int b = 0xA0; b < 0xD0; ++b)
        inputs.push_back(std::string(1, static_cast<char>(b)));
    for (int mark = 0xE0; mark <= 0xFE; ++mark)
        for (char letter : std::string("ABCDEGHIKLNORSTUWYZabcdeghiklnorstuwyz"))
            inputs.push_back(std::string(1, static_cast<char>(mark)) + letter);
    for (const std::string& bytes : inputs) {
        const std::wstring text = Decode(bytes, NoFallback());
        if (text.find(L'\uFFFD') != std::wstring::npos)
            continue;
        const std::string back = EncodeAnsel(wxString(text));
        if (back != bytes)
            bytesChanged[bytes] = back;
    }
    EXPECT_EQ(bytesChanged, (std::map<std::string, std::string>{{"\xC7", "\xCF"}}));
}

}  // namespace
