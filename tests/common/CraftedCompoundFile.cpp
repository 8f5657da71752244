/*
 * Builds a compound file in memory. The directory comes first, since its size settles how many
 * sectors the allocation table needs; then the table, then the header that points at both. Sector
 * numbers count from the sector after the header, so sector 0 starts at byte 512. Put16 and Put32
 * write little-endian over bytes that are already there and never lengthen the string.
 */
#include "tests/common/CraftedCompoundFile.h"

#include <algorithm>
#include <vector>

namespace testing_support {

namespace {

constexpr size_t kSector = 512;
constexpr uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kNone = 0xFFFFFFFF;

void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One 128-byte directory entry.
std::string Entry(const std::string& name, uint8_t type, uint32_t left, uint32_t right, uint32_t child) {
    std::string e(128, '\0');
    // The name is stored in 16-bit units, so an ASCII letter fills every second byte. At most 31
    // letters leave room for the closing zero, which the length counts: "S12" gives 8 bytes.
    for (size_t i = 0; i < name.size() && i < 31; ++i)
        e[2 * i] = name[i];
    Put16(e, 64, static_cast<uint16_t>(2 * (std::min<size_t>(name.size(), 31) + 1)));
    e[66] = static_cast<char>(type);
    e[67] = 1;  // black
    Put32(e, 68, left);
    Put32(e, 72, right);
    Put32(e, 76, child);
    Put32(e, 116, kEnd);
    return e;
}

}  // namespace

std::string CraftedCompoundFile(uint32_t entries, DirectoryShape shape) {
    std::string directory = Entry("Root Entry", 5, kNone, kNone, entries > 0 ? 1 : kNone);
    for (uint32_t i = 1; i <= entries; ++i) {
        const bool last = i == entries;
        // Of three entries, 1 links to 2, 2 to 3, and 3 to none, or back to 1 in a circle. The
        // link goes into the child field when nested, otherwise into the right sibling.
        const uint32_t next = last ? (shape == DirectoryShape::Circle ? 1 : kNone) : i + 1;
        const bool nested = shape == DirectoryShape::Nested;
        directory += Entry("S" + std::to_string(i), nested ? 1 : 2, kNone, nested ? kNone : next,
                           nested ? next : kNone);
    }
    // A sector holds four entries: a root with five entries is filled up to eight, which makes two
    // sectors.
    while (directory.size() % kSector)
        directory += Entry("", 0, kNone, kNone, kNone);
    const uint32_t dirSectors = static_cast<uint32_t>(directory.size() / kSector);
    uint32_t fatSectors = 1;
    // The table describes its own sectors too. At 128 numbers a sector, 127 directory sectors fit
    // one table sector, and 128 need two.
    while (fatSectors * (kSector / 4) < fatSectors + dirSectors)
        ++fatSectors;

    std::vector<uint32_t> fat(fatSectors * (kSector / 4), kFree);
    for (uint32_t i = 0; i < fatSectors; ++i)
        fat[i] = kFatSector;
    for (uint32_t i = 0; i < dirSectors; ++i)
        fat[fatSectors + i] = i + 1 == dirSectors ? kEnd : fatSectors + i + 1;

    std::string header(kSector, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    Put16(header, 24, 0x3E);
    Put16(header, 26, 3);
    Put16(header, 28, 0xFFFE);
    Put16(header, 30, 9);
    Put16(header, 32, 6);
    Put32(header, 44, fatSectors);
    // The same number serves twice: as the count of table sectors and as the first directory
    // sector, because the table takes sectors 0 to fatSectors - 1.
    Put32(header, 48, fatSectors);
    Put32(header, 56, 4096);
    Put32(header, 60, kEnd);
    Put32(header, 68, kEnd);
    for (uint32_t i = 0; i < 109; ++i)
        Put32(header, 76 + 4 * i, i < fatSectors ? i : kFree);

    std::string file = header;
    std::string table(fat.size() * 4, '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        Put32(table, 4 * i, fat[i]);
    file += table;
    file += directory;
    return file;
}

}  // namespace testing_support
