// Property sets in their stream form and compound files: the summary section's bytes as a new tree writes
// them, values of every kind read back, damaged streams refused without reading past their end, and streams
// of a compound file written and read whole.
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>
#include <wx/dir.h>
#include <wx/ffile.h>

#include "platform/storage/CompoundFile.h"
#include "platform/storage/PropertySet.h"
#include "tests/common/TestSupport.h"

namespace {

// Turns hex digits into bytes, two digits to a byte. Blanks and line ends only group the digits
// for the reader and are dropped before pairing, so "1E10 00" gives the three bytes 1E 10 00.
std::string Unhex(const std::string& spaced) {
    std::string bytes;
    std::string digits;
    for (char c : spaced)
        if (c != ' ' && c != '\n')
            digits += c;
    // The bound i + 1 keeps substr on full pairs, so a last digit without a partner is dropped.
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Held in the byte order of the stream, since OneValueSet copies these 16 bytes as they stand into
// the streams it builds.
const pf::FormatId kSummary = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                               0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};

TEST(PropertySets, ValuesOfEachKindReadBackAsTheyWereSet) {
    pf::CPropertySet set;
    set.SetClassID(kSummary);
    pf::CPropertySection* section = set.AddSection(kSummary);
    const int16_t i2 = -2;
    const int32_t i4 = 70000;
    const uint64_t time = 0x01D0000012345678ull;
    const char16_t wide[] = u"Åsa \u0394";
    ASSERT_TRUE(section->Set(1, &i2, pf::VT_I2));
    ASSERT_TRUE(section->Set(2, "Anna", pf::VT_LPSTR));
    ASSERT_TRUE(section->Set(3, &i4, pf::VT_I4));
    ASSERT_TRUE(section->Set(4, &time, pf::VT_FILETIME));
    ASSERT_TRUE(section->Set(5, wide, pf::VT_LPWSTR));
    ASSERT_TRUE(section->Set(6, wide, pf::VT_BSTR));  // 8-bit in the stream: the delta becomes '?'
    // A type the set does not know is refused at once and property 7 is not counted on later.
    EXPECT_FALSE(section->Set(7, &i4, 0x99));
    EXPECT_TRUE(section->SetPropertyName(3, "Count"));
    // Property names are compared without regard to case, so "COUNT" clashes with the "Count"
    // already given to property 3.
    EXPECT_FALSE(section->SetPropertyName(4, "COUNT"));
    section->SetSectionName("Namn");

    pf::PropertyStream out;
    ASSERT_TRUE(set.WriteToStream(out));
    pf::CPropertySet read;
    // Reading starts from a fresh stream over the written bytes and fills a second set, so nothing
    // can be carried over from the first one in memory.
    pf::PropertyStream in(out.Bytes());
    ASSERT_TRUE(read.ReadFromStream(in));
    pf::CPropertySection* back = read.GetSection(kSummary);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSectionName(), "Namn");
    EXPECT_EQ(back->GetPropertyId("count"), 3u);
    // Get hands back an untyped pointer, so each cast must match the type the property was set
    // with.
    EXPECT_EQ(*static_cast<const int16_t*>(back->Get(1)), -2);
    EXPECT_STREQ(static_cast<const char*>(back->Get(2)), "Anna");
    EXPECT_EQ(*static_cast<const int32_t*>(back->Get(3)), 70000);
    EXPECT_EQ(*static_cast<const uint64_t*>(back->Get(4)), time);
    size_t size = 0;
    const auto* text = static_cast<const char16_t*>(back->Get(5, &size));
    EXPECT_EQ(std::u16string(text), std::u16string(wide));
    EXPECT_EQ(back->GetProperty(6)->GetType(), pf::VT_BSTR);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(back->Get(6))), u"Åsa ?");
    // The dictionary was added at the end of the list when the section was written.
    EXPECT_EQ(section->GetList().back().GetID(), 0u);
}

TEST(PropertySets, ATypeTheStreamCannotHoldFailsTheWrite) {
    pf::CPropertySet set;
    pf::CPropertySection* section = set.AddSection(kSummary);
    section->Set(2, "x", pf::VT_LPSTR);
    // SetType puts in a type that Set would have refused, so it is the write that has to notice it
    // and fail.
    section->GetProperty(2)->SetType(0x99);
    pf::PropertyStream out;
    EXPECT_FALSE(set.WriteToStream(out));
}

// A section with one property whose value is a vector or counted value, written byte by byte.
std::string OneValueSet(const std::string& value, uint32_t sectionOffset = 48, uint32_t valueOffset = 16) {
    // The parts add up to the default section offset: 8 bytes of marks, 16 of class id and 4 of
    // section count make 28, the section id brings it to 44 and the offset itself to 48.
    std::string bytes = Unhex("FEFF 0000 00000200") + std::string(16, '\0') + Unhex("01000000");
    bytes += std::string(reinterpret_cast<const char*>(kSummary.data()), 16);
    // Lowest byte first: 48 becomes 30 00 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(sectionOffset >> (8 * i)));
    // Size, property count 1 and property id 5, then the value's offset: 16 bytes, which is why
    // the value starts at 16 by default. The size stays 0, and the sound cases below are still
    // accepted.
    std::string section = Unhex("00000000 01000000 05000000");
    for (int i = 0; i < 4; ++i)
        section.push_back(static_cast<char>(valueOffset >> (8 * i)));
    return bytes + section + value;
}

TEST(PropertySets, DamagedStreamsAreRefusedWithinTheirBytes) {
    // The bad numbers are picked to catch arithmetic as well as plain bounds. A Unicode count of
    // 0x80000000 doubled to bytes wraps to 0 in 32 bits, and a section offset of 0xFFFFFFF0 plus
    // 16 does too, so a check made after such a sum would let them pass. The two sound values show
    // that the hand-built frame itself is readable.
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"a vector of two texts", OneValueSet(Unhex("1E100000 02000000 02000000 6100 03000000 626300")),
         true},
        {"a blob", OneValueSet(Unhex("41000000 03000000 010203")), true},
        {"a vector count beyond the stream", OneValueSet(Unhex("03100000 FFFFFF7F 01000000")), false},
        {"a text count beyond the stream", OneValueSet(Unhex("1E000000 FFFFFFFF 61")), false},
        {"a Unicode count beyond the stream", OneValueSet(Unhex("1F000000 00000080 6100")), false},
        {"an unknown type", OneValueSet(Unhex("99000000 00000000")), false},
        {"an array flag", OneValueSet(Unhex("03200000 00000000")), false},
        {"a value offset past the end", OneValueSet(Unhex("03000000 01000000"), 48, 0x7FFFFFF0), false},
        {"a section offset past the end", OneValueSet(Unhex("03000000 01000000"), 0xFFFFFFF0), false},
        {"a value cut short", OneValueSet(Unhex("05000000 0102")), false},
        {"a header cut short", Unhex("FEFF 0000 0000"), false},
        {"the other byte order", Unhex("FFFE") + OneValueSet(Unhex("03000000 01000000")).substr(2), false},
    };
    for (const auto& c : cases) {
        pf::CPropertySet set;
        pf::PropertyStream in(c.bytes);
        EXPECT_EQ(set.ReadFromStream(in), c.ok) << c.what;
    }
}

TEST(PropertySets, ADictionaryNameLongerThanAnyWriterMakesIsCutNotCopiedWhole) {
    std::string bytes = OneValueSet("");
    // Drops id 5 with its offset, the last 8 bytes. The pair added next has id 0, the dictionary,
    // at the same offset 16.
    bytes.resize(bytes.size() - 8);  // the (id, offset) pair: the dictionary's instead
    bytes += Unhex("00000000 10000000");
    // Two dictionary entries, each an id, a length and the characters: id 0 with an empty name of
    // one zero byte, then id 7 with length 0x12C, which is 300, and as many letters without a
    // closing zero.
    bytes += Unhex("02000000 00000000 01000000 00 07000000 2C010000") + std::string(300, 'n');
    pf::CPropertySet set;
    pf::PropertyStream in(bytes);
    ASSERT_TRUE(set.ReadFromStream(in));
    // Only the first 255 of the 300 letters are kept, and the property is found under that
    // shortened name.
    EXPECT_EQ(set.GetSection(kSummary)->GetPropertyId(wxString(255, 'n')), 7u);
}

TEST(CompoundFiles, StreamsAreWrittenAndReadWholeAndTheSignatureTellsTheKind) {
    testing_support::TempHome home;
    const wxString path = home.File("träd.vem");
    pf::CompoundFileWriter writer;
    const std::string big(70000, 'x');
    writer.SetStream("Contents", "first");
    writer.SetStream("\x05SummaryInformation", big);
    // Setting a stream again replaces its content, so "Contents" must read back as "second" alone.
    writer.SetStream("Contents", "second");
    ASSERT_TRUE(writer.Commit(path)) << writer.ErrorText();
    EXPECT_TRUE(pf::IsCompoundFile(path));

    pf::CompoundFileReader reader;
    ASSERT_TRUE(reader.Open(path));
    std::string bytes;
    ASSERT_TRUE(reader.ReadStream("Contents", &bytes, 100));
    EXPECT_EQ(bytes, "second");
    EXPECT_FALSE(reader.ReadStream("\x05SummaryInformation", &bytes, 1000));  // larger than allowed
    // The last argument is the largest size accepted, and a stream of exactly that size still
    // passes.
    ASSERT_TRUE(reader.ReadStream("\x05SummaryInformation", &bytes, big.size()));
    EXPECT_EQ(bytes, big);
    EXPECT_FALSE(reader.HasStream("Missing"));
    EXPECT_TRUE(reader.StorageNames().empty());

    const wxString text = home.File("text.vem");
    // The temporary wxFFile closes at the end of this statement, so the text is on disk before the
    // file is examined.
    wxFFile(text, "w").Write("not a compound file");
    EXPECT_FALSE(pf::IsCompoundFile(text));
    EXPECT_FALSE(pf::IsCompoundFile(home.File("missing.vem")));
    pf::CompoundFileReader refused;
    EXPECT_FALSE(refused.Open(text));
    EXPECT_FALSE(refused.ErrorText().empty());
}

// A tree document is written into the program's own temporary file, which another run's sweep leaves alone
// while this run holds it and takes when a kill left it: no file of the storage library's own naming is made
// beside it, which a kill would leave for good.
TEST(CompoundFiles, TheOnlyFileMadeBesideTheTargetIsTheProgramsOwnTemporaryFile) {
    testing_support::TempHome home;
    // Non-blocking, so that the read loop below ends once the queue is empty instead of waiting
    // for another event.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch has to stand before Commit runs. It reports created names only; a file renamed to
    // its final name arrives as a move and is not counted.
    ASSERT_GE(inotify_add_watch(watch, home.Path().utf8_str(), IN_CREATE), 0);
    pf::CompoundFileWriter writer;
    writer.SetStream("Contents", "x");
    ASSERT_TRUE(writer.Commit(home.File("träd.vem"))) << writer.ErrorText();
    std::vector<std::string> made;
    alignas(inotify_event) char events[4096];
    // One read can return several events of different lengths: each is followed by len bytes of
    // name, so the step to the next is the struct's size plus len.
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (char* p = events; p < events + n;
             p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
            made.push_back(reinterpret_cast<inotify_event*>(p)->name);
    close(watch);
    std::string names;
    for (const std::string& name : made)
        names += name + " ";
    ASSERT_EQ(made.size(), 1u) << names;
    // rfind with position 0 matches at the start only, so this tests a prefix and leaves the rest
    // of the name open.
    EXPECT_EQ(made[0].rfind(".träd.vem.pellorania-", 0), 0u) << names;
}

TEST(CompoundFiles, AFailedWriteLeavesNoFileBehind) {
    testing_support::TempHome home;
    pf::CompoundFileWriter writer;
    writer.SetStream("Contents", "x");
    EXPECT_FALSE(writer.Commit(home.File("no-such-folder/träd.vem")));
    EXPECT_FALSE(writer.ErrorText().empty());
    wxArrayString left;
    // Searches subfolders and hidden files too, so a leftover temporary file with a leading dot
    // would be found.
    wxDir::GetAllFiles(home.Path(), &left);
    EXPECT_TRUE(left.empty());
}

}  // namespace
