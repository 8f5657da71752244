#pragma once
// Archive records in the byte layout of the Windows program's serialization, so that files written there read
// here and back: little-endian integers, strings with their length prefix (one byte, or 0xFF and a wider
// length), UTF-16LE characters behind the 0xFF 0xFFFE marker, and a date-time as a 4-byte status followed by
// the 8-byte OLE automation date. Every count read from a file is checked against the bytes that remain.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <wx/datetime.h>
#include <wx/string.h>

namespace pf {

// An OLE automation date: days since 1899-12-30 with the time of day as the fraction, plus a status.
struct OleDateTime {
    enum Status : int32_t { Valid = 0, Invalid = 1, Null = 2 };

    int32_t status = Valid;
    double value = 0.0;  // day 0 of the OLE scale, midnight

    static OleDateTime FromDateTime(const wxDateTime& dt);  // an invalid wxDateTime gives status Invalid
    static OleDateTime MakeNull() { return OleDateTime{Null, 0.0}; }
    wxDateTime ToDateTime() const;  // local time, second precision; invalid unless status is Valid
    bool operator==(const OleDateTime& o) const { return status == o.status && value == o.value; }
};

// A file ended early, or a count in it points past its end.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArchiveWriter {
public:
    void WriteByte(uint8_t v) { m_bytes.push_back(static_cast<char>(v)); }
    void WriteWord(uint16_t v);
    void WriteDword(uint32_t v);
    void WriteInt(int32_t v) { WriteDword(static_cast<uint32_t>(v)); }
    void WriteDouble(double v);
    // Always in the UTF-16 form, as the Unicode build of the Windows program writes.
    void WriteString(const wxString& text);
    void WriteDateTime(const OleDateTime& dt);

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

class ArchiveReader {
public:
    // The reader keeps a reference: the bytes must outlive it.
    explicit ArchiveReader(const std::string& bytes) : m_bytes(bytes) {}

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    int32_t ReadInt() { return static_cast<int32_t>(ReadDword()); }
    double ReadDouble();
    // Reads the UTF-16 form and the older one-byte form (windows-1252).
    wxString ReadString();
    OleDateTime ReadDateTime();

    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_bytes.size() - m_pos; }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    const char* Take(size_t count);

    const std::string& m_bytes;
    size_t m_pos = 0;
};

}  // namespace pf
