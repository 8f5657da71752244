#pragma once
// Archive records in the byte layout of the Windows program's serialization, so that files written there read
// here and back: little-endian integers, strings with their length prefix (one byte, or 0xFF and a wider
// length), UTF-16LE characters behind the 0xFF 0xFFFE marker, and a date-time as a 4-byte status followed by
// the 8-byte OLE automation date. Every count read from a file is checked against the bytes that remain.
//
// Objects are framed as that serialization frames them, so a stream of objects of several classes reads back
// into the right classes: a 16-bit tag before each object. 0x0000 is a null object; 0xFFFF announces a class
// not seen before in the stream (its 16-bit schema, a 16-bit name length and the ASCII name follow); 0x8000
// or-ed with an index names a class seen before; an index alone refers back to an object already in the
// stream. Classes and objects share one index count from 1. From index 0x7FFF on, the tag is 0x7FFF and a
// 32-bit value follows, whose bit 0x80000000 marks a class.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>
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

class ArchiveObject;

// A class whose objects can stand in an archive: the name and schema written with its first object, and
// how to make an empty object to read one into. A versionable class reads records of any schema (the
// object asks the reader which); any other class refuses a record of another schema.
struct ArchiveClass {
    const char* name;
    uint16_t schema;
    bool versionable;
    ArchiveObject* (*create)();  // null: objects of the class are written but cannot be read back
};

// The classes a reader may make, by name.
class ArchiveRegistry {
public:
    void Add(const ArchiveClass& archiveClass) { m_classes[archiveClass.name] = &archiveClass; }
    const ArchiveClass* Find(const std::string& name) const;

private:
    std::map<std::string, const ArchiveClass*> m_classes;
};

class ArchiveWriter;
class ArchiveReader;

class ArchiveObject {
public:
    virtual ~ArchiveObject() = default;
    virtual const ArchiveClass& GetArchiveClass() const = 0;
    virtual void Serialize(ArchiveWriter& ar) const = 0;
    virtual void Serialize(ArchiveReader& ar) = 0;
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
    // A 16-bit count, or 0xFFFF and a 32-bit count from 0xFFFF on.
    void WriteCount(uint32_t count);
    // The object with its tag and, the first time it is written, its record; null writes the null tag.
    void WriteObject(const ArchiveObject* object);

    const std::string& Bytes() const { return m_bytes; }

private:
    void WriteIndexTag(uint32_t index, bool isClass);

    std::string m_bytes;
    // Index of every class and object written so far; 0 is the null object.
    std::unordered_map<const void*, uint32_t> m_indexes;
    uint32_t m_nextIndex = 1;
};

class ArchiveReader {
public:
    // The reader keeps references: the bytes and the registry must outlive it. Without a registry the
    // reader reads plain records only.
    explicit ArchiveReader(const std::string& bytes, const ArchiveRegistry* registry = nullptr)
        : m_bytes(bytes), m_registry(registry) {}
    ~ArchiveReader();

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    int32_t ReadInt() { return static_cast<int32_t>(ReadDword()); }
    double ReadDouble();
    // Reads the UTF-16 form and the older one-byte form (windows-1252).
    wxString ReadString();
    OleDateTime ReadDateTime();
    // A count as WriteCount writes it, refused when that many elements of at least minElementBytes each
    // cannot fit in the bytes that remain, so nobody allocates for a count a damaged file made up.
    uint32_t ReadCount(size_t minElementBytes = 1);

    // The next object: null for the null tag, the earlier object for a back-reference (not owned by the
    // caller, *isNew false), else a new object of a registered class that has read its record (owned by the
    // caller, *isNew true). An unknown class, a class of another schema that is not versionable, an index
    // that names nothing, or a record that ends early throws ArchiveError.
    //
    // Where only some classes belong, `allowed` names them: an object of any other class is refused before
    // it is made, so a record cannot smuggle in a class whose own record nests objects again. Objects
    // inside objects are refused past a fixed depth all the same.
    ArchiveObject* ReadObject(bool* isNew = nullptr, std::initializer_list<const ArchiveClass*> allowed = {});
    // A new object of class T, owned; a back-reference or an object of another class throws ArchiveError.
    template <class T>
    std::unique_ptr<T> ReadOwnedObject(std::initializer_list<const ArchiveClass*> allowed = {});
    // While an object reads its record: the schema stored with its class.
    int ObjectSchema() const { return m_objectSchema; }

    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_bytes.size() - m_pos; }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    const char* Take(size_t count);
    uint32_t NextIndex();

    struct Loaded {
        const ArchiveClass* archiveClass = nullptr;  // for a class entry
        uint16_t schema = 0;
        ArchiveObject* object = nullptr;  // for an object entry
    };

    const std::string& m_bytes;
    size_t m_pos = 0;
    const ArchiveRegistry* m_registry;
    std::vector<Loaded> m_loaded{Loaded{}};  // index 0 is the null object
    int m_objectSchema = -1;
    int m_depth = 0;
};

template <class T>
std::unique_ptr<T> ArchiveReader::ReadOwnedObject(std::initializer_list<const ArchiveClass*> allowed) {
    bool isNew = false;
    ArchiveObject* object = ReadObject(&isNew, allowed);
    if (!object)
        return nullptr;
    if (!isNew)
        throw ArchiveError("Ett objekt står två gånger i filen.");
    std::unique_ptr<ArchiveObject> owned(object);
    T* typed = dynamic_cast<T*>(object);
    if (!typed)
        throw ArchiveError(std::string("Filen har ett objekt av klassen ") + object->GetArchiveClass().name +
                           " där en annan klass hör hemma.");
    owned.release();
    return std::unique_ptr<T>(typed);
}

}  // namespace pf
