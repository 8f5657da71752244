#pragma once
// What the program and its Jet reader (the small program jetreader/, started by platform/TableFileJet) say
// to each other. The program names its question in the reader's arguments; the reader answers over the
// socket on its standard input in frames: a kind byte, a 32-bit length in little-endian order, the payload.
// Plain C++ with no toolkit, since the reader is built without the program's libraries.
#include <cstddef>
#include <cstdint>

namespace pf::jet_protocol {

// The reader's name: installed in <prefix>/libexec/pellorania, laid out in <build>/libexec/pellorania.
inline constexpr char kReaderName[] = "pelloran-jet";

// The questions, the reader's first argument; the file's path is the second.
inline constexpr char kTables[] = "tables";    // the names of its tables
inline constexpr char kColumns[] = "columns";  // then a table: the names of its columns
// Then a table and the columns asked for (every column when none is): an empty kName frame once the table
// and its columns were found, then the rows.
inline constexpr char kRows[] = "rows";

enum FrameKind : char {
    kName = 'N',
    kRow = 'R',  // the row's count of values (32 bits); each value follows as a frame of its own
    kNull = '0',
    kInteger = 'I',  // 8 bytes
    kYesNo = 'Y',    // 1 byte
    kText = 'S',     // UTF-8
    kBytes = 'B',
    kEnd = 'E',    // the whole answer was given
    kError = 'X',  // the message, a line feed, and where (the file, its table and column)
};

inline constexpr size_t kHeadBytes = 5;
// A row has at most as many values as a Jet table has columns.
inline constexpr uint32_t kMaxColumns = 256;
// No single value is sent larger than this (a picture of an older database is sent whole).
inline constexpr size_t kMaxValueBytes = size_t{64} << 20;

inline void PutHead(char kind, uint32_t size, char* head) {
    head[0] = kind;
    for (int i = 0; i < 4; ++i)
        head[1 + i] = static_cast<char>(size >> (8 * i));
}

inline uint32_t SizeOf(const char* head) {
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size |= uint32_t{static_cast<unsigned char>(head[1 + i])} << (8 * i);
    return size;
}

}  // namespace pf::jet_protocol
