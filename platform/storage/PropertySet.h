#pragma once
// OLE property sets in their serialized form, as the summary-information stream of a compound file holds
// them: a header, a table of sections, and per section a table of (id, offset) pairs followed by the values,
// each a 32-bit type and its value padded to four bytes, the dictionary (id 0) instead without type or fill.
// Sets are built and parsed in a memory buffer; the tables that are written before their offsets are known
// are patched afterwards. Every count and offset read is bounded by the bytes of the stream.
//
// Values are held as the stream lays them out, with one difference: the types that are 8-bit texts in the
// stream but Unicode in the program (8, 66 to 69, 73, 74) are held as UTF-16, like type 31.
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <wx/string.h>

namespace pf {

using FormatId = std::array<uint8_t, 16>;

enum PropertyType : uint32_t {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_I8 = 20,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_FILETIME = 64,
    VT_BLOB = 65,
    VT_STREAM = 66,
    VT_STORAGE = 67,
    VT_STREAMED_OBJECT = 68,
    VT_STORED_OBJECT = 69,
    VT_BLOB_OBJECT = 70,
    VT_CF = 71,
    VT_CLSID = 72,
    VT_VECTOR = 0x1000,
};

// A stream in memory with a cursor; writing past the end extends it. Reads never pass the end.
class PropertyStream {
public:
    PropertyStream() = default;
    explicit PropertyStream(std::string bytes) : m_bytes(std::move(bytes)) {}

    bool Write(const void* data, size_t size);
    bool WriteDword(uint32_t v);
    bool Read(void* data, size_t size);
    bool ReadDword(uint32_t* v);
    // Writes at another place without moving the cursor: the second cursor of a table written ahead.
    void Patch(size_t position, const void* data, size_t size);
    bool Seek(size_t position);
    size_t Tell() const { return m_pos; }
    size_t Size() const { return m_bytes.size(); }
    size_t Remaining() const { return m_bytes.size() - m_pos; }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    size_t m_pos = 0;
};

class CProperty {
public:
    CProperty() = default;
    CProperty(uint32_t id, const void* value, uint32_t type) { Set(id, value, type); }

    // The value as the program gives it: a fixed-size value by its bytes, an 8-bit text (30) NUL-terminated,
    // a Unicode text (31 and the types held as it) as NUL-terminated UTF-16. Null or type 0 leaves the
    // property empty. False for a type that cannot be set this way (unknown, counted blobs and vectors).
    bool Set(uint32_t id, const void* value, uint32_t type);
    bool Set(const void* value, uint32_t type);
    bool Set(const void* value);
    // The value after the count word of counted types, null when empty; *size its bytes without that word.
    const void* Get(size_t* size = nullptr) const;
    uint32_t GetType() const { return m_type; }
    void SetType(uint32_t type) { m_type = type; }
    uint32_t GetID() const { return m_id; }
    void SetID(uint32_t id) { m_id = id; }

    // Type, value and fill bytes; false for a type the stream cannot hold.
    bool WriteToStream(PropertyStream& stream) const;
    bool ReadFromStream(PropertyStream& stream);

private:
    uint32_t m_id = 0;
    uint32_t m_type = VT_EMPTY;
    std::string m_value;  // the layout described above
};

class CPropertySection {
public:
    CPropertySection() = default;
    explicit CPropertySection(const FormatId& formatId) : m_formatId(formatId) {}

    const FormatId& GetFormatId() const { return m_formatId; }
    // Updates the property or appends a new one.
    bool Set(uint32_t id, const void* value, uint32_t type);
    // Only an existing property with a type, which keeps its type.
    bool Set(uint32_t id, const void* value);
    const void* Get(uint32_t id, size_t* size = nullptr) const;
    void Remove(uint32_t id);
    void RemoveAll();
    CProperty* GetProperty(uint32_t id);
    const CProperty* GetProperty(uint32_t id) const;
    void AddProperty(const CProperty& property);
    uint32_t GetSize() const { return m_size; }
    size_t GetCount() const { return m_properties.size(); }
    const std::list<CProperty>& GetList() const { return m_properties; }
    void SetSectionName(const wxString& name) { m_name = name; }
    const wxString& GetSectionName() const { return m_name; }
    // False when the name exists already (names compare in lower case).
    bool SetPropertyName(uint32_t id, const wxString& name);
    uint32_t GetPropertyId(const wxString& name) const;

    bool WriteToStream(PropertyStream& stream);
    // The section whose header starts at the cursor.
    bool ReadFromStream(PropertyStream& stream);

private:
    bool WriteDictionary(PropertyStream& stream) const;
    bool ReadDictionary(PropertyStream& stream);

    FormatId m_formatId{};
    uint32_t m_size = 0;
    std::list<CProperty> m_properties;
    std::map<wxString, uint32_t> m_names;  // lower-case name to id
    wxString m_name;
};

class CPropertySet {
public:
    CPropertySet();

    CPropertySection* AddSection(const FormatId& formatId);
    CPropertySection* GetSection(const FormatId& formatId);
    void RemoveSection(const FormatId& formatId);
    void RemoveAll() { m_sections.clear(); }
    bool Set(const FormatId& formatId, uint32_t id, const void* value, uint32_t type);
    bool Set(const FormatId& formatId, uint32_t id, const void* value);
    const void* Get(const FormatId& formatId, uint32_t id, size_t* size = nullptr);
    void Remove(const FormatId& formatId, uint32_t id);
    CProperty* GetProperty(const FormatId& formatId, uint32_t id);
    void AddProperty(const FormatId& formatId, const CProperty& property);

    uint16_t GetByteOrder() const { return m_byteOrder; }
    uint16_t GetFormatVersion() const { return m_formatVersion; }
    void SetFormatVersion(uint16_t version) { m_formatVersion = version; }
    uint32_t GetOSVersion() const { return m_osVersion; }
    void SetOSVersion(uint32_t version) { m_osVersion = version; }
    const FormatId& GetClassID() const { return m_classId; }
    void SetClassID(const FormatId& classId) { m_classId = classId; }
    size_t GetCount() const { return m_sections.size(); }
    std::list<CPropertySection>& GetList() { return m_sections; }

    bool WriteToStream(PropertyStream& stream);
    // Replaces every section by those of the stream. On failure the sections read so far stay.
    bool ReadFromStream(PropertyStream& stream);

private:
    uint16_t m_byteOrder = 0xFFFE;
    uint16_t m_formatVersion = 0;
    uint32_t m_osVersion;
    FormatId m_classId{};
    // A list, so the sections stay where they are while others are added.
    std::list<CPropertySection> m_sections;
};

// The OS version word of a property set written here: the running kernel's major and minor version in the
// low word, 2 in the high word.
uint32_t PropertySetOsVersion();

}  // namespace pf
