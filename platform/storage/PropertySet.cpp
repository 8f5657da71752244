/*
 * Turns property sets into bytes and back through three nested levels that share the cursor of one
 * PropertyStream: the set handles its header and section table, a section its property table and
 * dictionary, a property its type and value. Writing puts down a zeroed table, appends the values
 * behind it and then patches in the offsets; reading takes a whole table first and then seeks to
 * the offsets in it. Offsets count from the start of the set or section they belong to, not from
 * the start of the stream. InfoOf sorts the value types into a few layouts, and setting, getting,
 * writing and reading a value all depend on that choice. A failure travels up as false, and what
 * was already written or parsed is not rolled back.
 */
#include "platform/storage/PropertySet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/utsname.h>
#include <vector>

#include "platform/CodePage.h"

namespace pf {

namespace {

// The longest 8-bit text a Unicode element becomes in the stream, and the longest dictionary name.
const size_t kMaxNarrowedChars = 1024;
const size_t kMaxNameBytes = 255;

// How a value is measured. Fixed has no count word; the other valid kinds start with one, in bytes
// for Narrow and Blob and in 16-bit units for the wide kinds. Wide has the same form in memory and
// in the stream, while WideInMemory is converted to and from 8-bit text on the way.
enum class Kind { Invalid, Fixed, Narrow, Wide, WideInMemory, Blob };

struct TypeInfo {
    Kind kind;
    size_t size;  // for Fixed
};

// Expects the type without VT_VECTOR: with that flag still set no case matches and the result is
// Invalid, so callers mask it off or deal with vectors first.
TypeInfo InfoOf(uint32_t baseType) {
    switch (baseType) {
        // Known types without value bytes. Size 0 with kind Fixed is a valid answer here, unlike
        // Invalid.
        case VT_EMPTY:
        case VT_VARIANT:
            return {Kind::Fixed, 0};
        case VT_I2:
        case VT_BOOL:
            return {Kind::Fixed, 2};
        case VT_I4:
        case VT_R4:
            return {Kind::Fixed, 4};
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_I8:
        case VT_FILETIME:
            return {Kind::Fixed, 8};
        case VT_CLSID:
            return {Kind::Fixed, 16};
        case VT_LPSTR:
            return {Kind::Narrow, 0};
        case VT_LPWSTR:
            return {Kind::Wide, 0};
        case VT_BSTR:
        case VT_STREAM:
        case VT_STORAGE:
        case VT_STREAMED_OBJECT:
        case VT_STORED_OBJECT:
        case 73:
        case 74:
            return {Kind::WideInMemory, 0};
        case VT_BLOB:
        case VT_BLOB_OBJECT:
        case VT_CF:
        case 75:
            return {Kind::Blob, 0};
        default:
            return {Kind::Invalid, 0};
    }
}

// Shifting puts the low byte first on a machine of either byte order: 0x0000101E becomes 1E 10 00
// 00.
void AppendDword(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

// The caller makes sure that four bytes exist at pos. The cast to unsigned char keeps a byte such
// as 0x80 from being sign-extended and setting the higher bits.
uint32_t DwordAt(const std::string& bytes, size_t pos) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[pos + static_cast<size_t>(i)]);
    return v;
}

// The bytes one element of the held layout takes at pos, or 0 when it does not fit in what is held (a
// zero-size element fits anywhere and takes 0 as well, which the callers allow for).
size_t ElementLength(Kind kind, size_t fixedSize, const std::string& held, size_t pos) {
    if (kind == Kind::Fixed)
        return pos + fixedSize <= held.size() ? fixedSize : 0;
    if (pos + 4 > held.size())
        return 0;
    // The sum is done in 64 bits because a count of 0xFFFFFFFF doubled would wrap in 32 bits and
    // look short enough. A wide element with count 3 takes 4 + 3 * 2 = 10 bytes. The check above
    // keeps held.size() - pos from going below zero.
    const uint64_t count = DwordAt(held, pos);
    const uint64_t unit = kind == Kind::Wide || kind == Kind::WideInMemory ? 2 : 1;
    const uint64_t length = 4 + count * unit;
    return length <= held.size() - pos ? static_cast<size_t>(length) : 0;
}

wxString WideText(const char* data, size_t units) {
    // The count includes the terminating zero; a text without one keeps all its characters.
    size_t n = 0;
    // A unit ends the text only when both its bytes are zero; plain Latin letters have a zero high
    // byte in UTF-16LE.
    while (n < units && (data[2 * n] || data[2 * n + 1]))
        ++n;
    return n ? wxString(data, wxMBConvUTF16LE(), n * 2) : wxString();
}

// The reverse of WideText: count word, UTF-16LE units, terminator. The count is in 16-bit units
// and includes the terminator, so "AB" gives count 3 and 10 bytes in all, and an empty text gives
// count 1 and 6 bytes.
std::string HeldWide(const wxString& text) {
    const wxCharBuffer utf16 = text.mb_str(wxMBConvUTF16LE());
    const size_t bytes = text.empty() ? 0 : utf16.length();
    std::string out;
    AppendDword(out, static_cast<uint32_t>(bytes / 2 + 1));
    out.append(utf16.data(), bytes);
    out.append(2, '\0');
    return out;
}

}  // namespace

// Major goes into the lowest byte and minor into the one above: release "5.15.0" gives 0x00020F05.
// If uname fails or the release does not start with numbers, the parts that were not parsed stay
// 0.
uint32_t PropertySetOsVersion() {
    int major = 0, minor = 0;
    utsname name{};
    if (uname(&name) == 0)
        std::sscanf(name.release, "%d.%d", &major, &minor);
    return (2u << 16) | (static_cast<uint32_t>(minor & 0xFF) << 8) | static_cast<uint32_t>(major & 0xFF);
}

// ---------------------------------------------------------------------------------------------------------

bool PropertyStream::Write(const void* data, size_t size) {
    // Bytes already under the cursor are overwritten, and the buffer grows only by what reaches
    // past its end. Since the cursor ends within the buffer here and in Read and Seek, Remaining()
    // cannot wrap below zero.
    if (m_pos + size > m_bytes.size())
        m_bytes.resize(m_pos + size);
    if (size)
        std::memcpy(m_bytes.data() + m_pos, data, size);
    m_pos += size;
    return true;
}

bool PropertyStream::WriteDword(uint32_t v) {
    std::string bytes;
    AppendDword(bytes, v);
    return Write(bytes.data(), bytes.size());
}

// All or nothing: when too few bytes are left, neither the cursor nor the target changes.
bool PropertyStream::Read(void* data, size_t size) {
    if (size > Remaining())
        return false;
    if (size)
        std::memcpy(data, m_bytes.data() + m_pos, size);
    m_pos += size;
    return true;
}

bool PropertyStream::ReadDword(uint32_t* v) {
    if (Remaining() < 4)
        return false;
    *v = DwordAt(m_bytes, m_pos);
    m_pos += 4;
    return true;
}

void PropertyStream::Patch(size_t position, const void* data, size_t size) {
    if (position + size > m_bytes.size())
        m_bytes.resize(position + size);
    std::memcpy(m_bytes.data() + position, data, size);
}

bool PropertyStream::Seek(size_t position) {
    // The end itself is a valid position, where the next Write appends and a Read of one or more
    // bytes fails.
    if (position > m_bytes.size())
        return false;
    m_pos = position;
    return true;
}

// ---------------------------------------------------------------------------------------------------------

bool CProperty::Set(uint32_t id, const void* value, uint32_t type) {
    // The id is taken over even when the value is then refused.
    m_id = id;
    return Set(value, type);
}

bool CProperty::Set(const void* value, uint32_t type) {
    // The type is stored unchecked here, vector flag included, so a property can have a type and
    // no value. The overload without a type relies on that type later.
    if (!value || type == VT_EMPTY) {
        m_type = type;
        m_value.clear();
        return true;
    }
    if (type & VT_VECTOR)
        return false;
    const TypeInfo info = InfoOf(type);
    // The new value is built aside: a refused type leaves the old value in place, and value may
    // point into m_value itself, as a pointer from Get does.
    std::string held;
    switch (info.kind) {
        case Kind::Fixed:
            held.assign(static_cast<const char*>(value), info.size);
            break;
        case Kind::Narrow: {
            const char* text = static_cast<const char*>(value);
            const size_t length = std::strlen(text) + 1;
            AppendDword(held, static_cast<uint32_t>(length));
            held.append(text, length);
            break;
        }
        case Kind::Wide:
        case Kind::WideInMemory: {
            const auto* text = static_cast<const char16_t*>(value);
            size_t units = 0;
            while (text[units])
                ++units;
            AppendDword(held, static_cast<uint32_t>(units + 1));
            // The loop runs through units inclusive, so the terminator is stored too and matches
            // the count of units + 1. Splitting by shifts keeps the low byte first on any machine.
            for (size_t i = 0; i <= units; ++i) {
                held.push_back(static_cast<char>(text[i] & 0xFF));
                held.push_back(static_cast<char>(text[i] >> 8));
            }
            break;
        }
        // Blob kinds end up here with the invalid ones: a bare pointer does not tell how many
        // bytes follow. They enter a property through ReadFromStream instead.
        default:
            return false;
    }
    m_type = type;
    m_value = std::move(held);
    return true;
}

bool CProperty::Set(const void* value) {
    return Set(value, m_type);
}

const void* CProperty::Get(size_t* size) const {
    if (m_value.empty()) {
        if (size)
            *size = 0;
        return nullptr;
    }
    // For a vector the skipped word is the number of elements; counted elements behind it keep
    // their own count words. For a text the reported size includes the terminator, so a held 8-bit
    // "AB" gives 3. The pointer leads into m_value and lasts only until the property is changed or
    // destroyed.
    const bool counted = (m_type & VT_VECTOR) || InfoOf(m_type).kind != Kind::Fixed;
    const size_t skip = counted ? 4 : 0;
    if (size)
        *size = m_value.size() - skip;
    return m_value.data() + skip;
}

bool CProperty::WriteToStream(PropertyStream& stream) const {
    // With the flag masked off, a vector of 8-bit texts, 0x101E, is looked up as 0x1E, which is
    // VT_LPSTR.
    const uint32_t base = m_type & ~static_cast<uint32_t>(VT_VECTOR);
    const TypeInfo info = InfoOf(base);
    if (info.kind == Kind::Invalid || (m_type & ~static_cast<uint32_t>(VT_VECTOR | 0xFFFF)))
        return false;
    // Everything is gathered here and written in one go at the end, so a value that turns out
    // malformed leaves the stream untouched.
    std::string out;
    AppendDword(out, m_type);
    size_t pos = 0;
    uint32_t elements = 1;
    if (m_type & VT_VECTOR) {
        if (m_value.size() < 4)
            return false;
        elements = DwordAt(m_value, 0);
        AppendDword(out, elements);
        pos = 4;
    } else if (m_value.empty()) {
        // A property given no value still writes one the reader can step over: zeros, or a count of 0.
        if (info.kind == Kind::Fixed)
            out.append(info.size, '\0');
        else
            AppendDword(out, 0);
        // Nothing is held to copy, so the element loop must not run.
        elements = 0;
    }
    for (uint32_t i = 0; i < elements; ++i) {
        const size_t length = ElementLength(info.kind, info.size, m_value, pos);
        // ElementLength reports a misfit as 0, which is an error except for the types that really
        // have size 0.
        if (length == 0 && !(info.kind == Kind::Fixed && info.size == 0))
            return false;
        // The held UTF-16 becomes 8-bit text with a new count in bytes. "AB" is 10 bytes as held
        // but 4 + 3 = 7 in the stream, which is why pos moves on by the held length and not by
        // what was written.
        if (info.kind == Kind::WideInMemory) {
            const uint32_t units = DwordAt(m_value, pos);
            wxString text = WideText(m_value.data() + pos + 4, units);
            if (text.length() > kMaxNarrowedChars)
                text.Truncate(kMaxNarrowedChars);
            const std::string narrow = EncodeCodePage(text, CodePage::Windows1252);
            AppendDword(out, static_cast<uint32_t>(narrow.size() + 1));
            out += narrow;
            out.push_back('\0');
        } else {
            out.append(m_value, pos, length);
        }
        pos += length;
    }
    // The fill is counted from the type word and comes once, after the last element, not between
    // vector elements. A VT_I2 has 4 + 2 = 6 bytes and gets 2 more; the outer % 4 turns a fill of
    // 4 into 0 when the size is already even.
    out.append((4 - out.size() % 4) % 4, '\0');
    return stream.Write(out.data(), out.size());
}

// Type and value are replaced only once everything has been read, so a failure leaves the property
// as it was, though the cursor has moved. The fill bytes are not consumed; the section finds the
// next value by its offset.
bool CProperty::ReadFromStream(PropertyStream& stream) {
    uint32_t type = 0;
    if (!stream.ReadDword(&type))
        return false;
    const uint32_t base = type & ~static_cast<uint32_t>(VT_VECTOR);
    const TypeInfo info = InfoOf(base);
    if (info.kind == Kind::Invalid || (type & ~static_cast<uint32_t>(VT_VECTOR | 0xFFFF)))
        return false;
    std::string held;
    uint32_t elements = 1;
    if (type & VT_VECTOR) {
        // An element with a size takes at least two bytes, so more elements than bytes left cannot
        // be right. The bound also limits the loop for types of size 0, where no read would ever
        // fail.
        if (!stream.ReadDword(&elements) || elements > stream.Remaining())
            return false;
        AppendDword(held, elements);
    }
    for (uint32_t i = 0; i < elements; ++i) {
        if (info.kind == Kind::Fixed) {
            std::string value(info.size, '\0');
            if (!stream.Read(value.data(), value.size()))
                return false;
            held += value;
            continue;
        }
        uint32_t count = 0;
        if (!stream.ReadDword(&count))
            return false;
        // Widened before doubling so that a large count cannot wrap past the check. The bound
        // comes before the buffer is allocated, and it is also why the result of the Read below
        // needs no test.
        const uint64_t bytes = static_cast<uint64_t>(count) * (info.kind == Kind::Wide ? 2 : 1);
        if (bytes > stream.Remaining())
            return false;
        std::string value(static_cast<size_t>(bytes), '\0');
        stream.Read(value.data(), value.size());
        if (info.kind == Kind::WideInMemory) {
            // The text ends at its first zero byte, or at its full length if there is none.
            // HeldWide then writes a new count, so a stream count of 0 is held as count 1 with
            // just a terminator.
            const size_t end = value.find('\0');
            held += HeldWide(DecodeCodePage(value.substr(0, end), CodePage::Windows1252));
        } else {
            AppendDword(held, count);
            held += value;
        }
    }
    m_type = type;
    m_value = std::move(held);
    return true;
}

// ---------------------------------------------------------------------------------------------------------

bool CPropertySection::Set(uint32_t id, const void* value, uint32_t type) {
    // An existing property is changed in place and keeps its position in the list. A new one is
    // appended only after its value was accepted, so a refused type adds nothing.
    if (CProperty* property = GetProperty(id))
        return property->Set(value, type);
    CProperty property;
    property.SetID(id);
    if (!property.Set(value, type))
        return false;
    m_properties.push_back(std::move(property));
    return true;
}

bool CPropertySection::Set(uint32_t id, const void* value) {
    CProperty* property = GetProperty(id);
    // A null value passes through here and empties the property while its type stays.
    return property && property->GetType() != VT_EMPTY && property->Set(value);
}

const void* CPropertySection::Get(uint32_t id, size_t* size) const {
    const CProperty* property = GetProperty(id);
    if (!property) {
        if (size)
            *size = 0;
        return nullptr;
    }
    return property->Get(size);
}

void CPropertySection::Remove(uint32_t id) {
    m_properties.remove_if([id](const CProperty& p) { return p.GetID() == id; });
}

// Properties and dictionary names go; the section name, the format id and the last known size
// stay.
void CPropertySection::RemoveAll() {
    m_properties.clear();
    m_names.clear();
}

// The first match counts. The pointer stays good while other properties are added or removed,
// because the list does not move its elements.
CProperty* CPropertySection::GetProperty(uint32_t id) {
    for (CProperty& property : m_properties)
        if (property.GetID() == id)
            return &property;
    return nullptr;
}

const CProperty* CPropertySection::GetProperty(uint32_t id) const {
    return const_cast<CPropertySection*>(this)->GetProperty(id);
}

void CPropertySection::AddProperty(const CProperty& property) {
    if (CProperty* existing = GetProperty(property.GetID()))
        *existing = property;
    else
        m_properties.push_back(property);
}

bool CPropertySection::SetPropertyName(uint32_t id, const wxString& name) {
    // emplace leaves an existing entry alone, so a name that is taken keeps its first id.
    return m_names.emplace(name.Lower(), id).second;
}

uint32_t CPropertySection::GetPropertyId(const wxString& name) const {
    const auto it = m_names.find(name.Lower());
    // 0 means not found; it is also the id of the dictionary itself.
    return it == m_names.end() ? 0 : it->second;
}

bool CPropertySection::WriteDictionary(PropertyStream& stream) const {
    std::string out;
    // The extra entry is the section name, written first under id 0 even when empty;
    // ReadDictionary recognizes it by that place and id. The other names come out in lower case,
    // as the map holds them.
    AppendDword(out, static_cast<uint32_t>(1 + m_names.size()));
    auto entry = [&out](uint32_t id, const wxString& name) {
        std::string narrow = EncodeCodePage(name, CodePage::Windows1252);
        // Leaves room for the terminator, which the length word includes: a name of 300 bytes is
        // cut to 254 and written with length 255.
        if (narrow.size() > kMaxNameBytes - 1)
            narrow.resize(kMaxNameBytes - 1);
        AppendDword(out, id);
        AppendDword(out, static_cast<uint32_t>(narrow.size() + 1));
        out += narrow;
        out.push_back('\0');
    };
    entry(0, m_name);
    for (const auto& [name, id] : m_names)
        entry(id, name);
    return stream.Write(out.data(), out.size());
}

bool CPropertySection::ReadDictionary(PropertyStream& stream) {
    uint32_t entries = 0;
    // An entry needs at least its id and length words, 8 bytes, so this bounds the loop by what
    // the stream can hold.
    if (!stream.ReadDword(&entries) || entries > stream.Remaining() / 8)
        return false;
    for (uint32_t i = 0; i < entries; ++i) {
        uint32_t id = 0, length = 0;
        if (!stream.ReadDword(&id) || !stream.ReadDword(&length) || length > stream.Remaining())
            return false;
        std::string bytes(length, '\0');
        stream.Read(bytes.data(), length);
        // No writer makes a name longer than 255 bytes; a longer one is kept cut, never copied whole.
        bytes.resize(std::min<size_t>(bytes.find('\0'), kMaxNameBytes));
        const wxString name = DecodeCodePage(bytes, CodePage::Windows1252);
        if (i == 0 && id == 0)
            m_name = name;
        else
            m_names[name.Lower()] = id;
    }
    return true;
}

bool CPropertySection::WriteToStream(PropertyStream& stream) {
    // The dictionary needs a table entry like any value, so a placeholder with the default id 0 is
    // added; its own type and value are not written. It stays in the list, so the first write can
    // raise GetCount by one.
    if (!GetProperty(0)) {
        CProperty dictionary;
        m_properties.push_back(dictionary);
    }
    // Stays 0 if a value fails, and gets the real size only at the end.
    m_size = 0;
    const size_t start = stream.Tell();
    stream.WriteDword(0);
    stream.WriteDword(static_cast<uint32_t>(m_properties.size()));
    const size_t table = stream.Tell();
    // Reserves the table so that the values land behind it. With two entries the table covers
    // bytes 8 to 23 of the section, and the first value has offset 24.
    const std::string zeros(8 * m_properties.size(), '\0');
    stream.Write(zeros.data(), zeros.size());
    size_t entry = table;
    for (const CProperty& property : m_properties) {
        const size_t valueAt = stream.Tell();
        const bool ok = property.GetID() == 0 ? WriteDictionary(stream) : property.WriteToStream(stream);
        if (!ok)
            return false;
        std::string pair;
        AppendDword(pair, property.GetID());
        AppendDword(pair, static_cast<uint32_t>(valueAt - start));
        stream.Patch(entry, pair.data(), pair.size());
        entry += 8;
    }
    m_size = static_cast<uint32_t>(stream.Tell() - start);
    std::string header;
    AppendDword(header, m_size);
    stream.Patch(start, header.data(), header.size());
    return true;
}

bool CPropertySection::ReadFromStream(PropertyStream& stream) {
    RemoveAll();
    const size_t start = stream.Tell();
    uint32_t size = 0, count = 0;
    if (!stream.ReadDword(&size) || !stream.ReadDword(&count) || count > stream.Remaining() / 8)
        return false;
    m_size = size;
    // The table is read completely before any value, since seeking to a value takes the cursor
    // away from the table.
    std::vector<std::pair<uint32_t, uint32_t>> table(count);
    for (auto& [id, offset] : table)
        if (!stream.ReadDword(&id) || !stream.ReadDword(&offset))
            return false;
    for (const auto& [id, offset] : table) {
        // Comparing with the bytes after start keeps a section-relative offset inside the stream.
        // An offset right at the end passes, and the read that follows then fails.
        if (offset > stream.Size() - start || !stream.Seek(start + offset))
            return false;
        // The dictionary fills m_name and m_names and gets no entry in the property list;
        // WriteToStream adds one when needed.
        if (id == 0) {
            if (!ReadDictionary(stream))
                return false;
            continue;
        }
        CProperty property;
        property.SetID(id);
        if (!property.ReadFromStream(stream))
            return false;
        m_properties.push_back(std::move(property));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------

CPropertySet::CPropertySet() : m_osVersion(PropertySetOsVersion()) {}

CPropertySection* CPropertySet::AddSection(const FormatId& formatId) {
    // Format ids stay unique among sections added here: asking again returns the section that is
    // already there.
    if (CPropertySection* existing = GetSection(formatId))
        return existing;
    m_sections.emplace_back(formatId);
    return &m_sections.back();
}

CPropertySection* CPropertySet::GetSection(const FormatId& formatId) {
    for (CPropertySection& section : m_sections)
        if (section.GetFormatId() == formatId)
            return &section;
    return nullptr;
}

void CPropertySet::RemoveSection(const FormatId& formatId) {
    m_sections.remove_if([&](const CPropertySection& s) { return s.GetFormatId() == formatId; });
}

bool CPropertySet::Set(const FormatId& formatId, uint32_t id, const void* value, uint32_t type) {
    // The section is created before the value is checked, so it stays, possibly empty, when the
    // value is refused.
    return AddSection(formatId)->Set(id, value, type);
}

bool CPropertySet::Set(const FormatId& formatId, uint32_t id, const void* value) {
    CPropertySection* section = GetSection(formatId);
    return section && section->Set(id, value);
}

const void* CPropertySet::Get(const FormatId& formatId, uint32_t id, size_t* size) {
    CPropertySection* section = GetSection(formatId);
    if (!section) {
        if (size)
            *size = 0;
        return nullptr;
    }
    return section->Get(id, size);
}

void CPropertySet::Remove(const FormatId& formatId, uint32_t id) {
    // The section remains even when its last property goes; RemoveSection takes it out.
    if (CPropertySection* section = GetSection(formatId))
        section->Remove(id);
}

CProperty* CPropertySet::GetProperty(const FormatId& formatId, uint32_t id) {
    CPropertySection* section = GetSection(formatId);
    return section ? section->GetProperty(id) : nullptr;
}

void CPropertySet::AddProperty(const FormatId& formatId, const CProperty& property) {
    AddSection(formatId)->AddProperty(property);
}

bool CPropertySet::WriteToStream(PropertyStream& stream) {
    const size_t start = stream.Tell();
    std::string header;
    // The byte order mark 0xFFFE goes out as FE FF. The header is 2 + 2 + 4 + 16 + 4 = 28 bytes,
    // and without sections it is the whole set.
    header.push_back(static_cast<char>(m_byteOrder & 0xFF));
    header.push_back(static_cast<char>(m_byteOrder >> 8));
    header.push_back(static_cast<char>(m_formatVersion & 0xFF));
    header.push_back(static_cast<char>(m_formatVersion >> 8));
    AppendDword(header, m_osVersion);
    header.append(reinterpret_cast<const char*>(m_classId.data()), m_classId.size());
    AppendDword(header, static_cast<uint32_t>(m_sections.size()));
    stream.Write(header.data(), header.size());
    if (m_sections.empty())
        return true;
    size_t entry = stream.Tell();
    // Each entry is a 16-byte format id and a 4-byte offset. With one section the table takes
    // bytes 28 to 47, and the section starts at offset 48.
    const std::string zeros(20 * m_sections.size(), '\0');
    stream.Write(zeros.data(), zeros.size());
    for (CPropertySection& section : m_sections) {
        const size_t sectionAt = stream.Tell();
        if (!section.WriteToStream(stream))
            return false;
        std::string pair(reinterpret_cast<const char*>(section.GetFormatId().data()), 16);
        AppendDword(pair, static_cast<uint32_t>(sectionAt - start));
        stream.Patch(entry, pair.data(), pair.size());
        entry += 20;
    }
    return true;
}

bool CPropertySet::ReadFromStream(PropertyStream& stream) {
    // The old sections are gone before the first byte is checked, so input that fails does not
    // bring them back.
    RemoveAll();
    const size_t start = stream.Tell();
    unsigned char header[8];
    uint32_t count = 0;
    if (!stream.Read(header, sizeof header) || !stream.Read(m_classId.data(), m_classId.size()) ||
        !stream.ReadDword(&count))
        return false;
    m_byteOrder = static_cast<uint16_t>(header[0] | (header[1] << 8));
    m_formatVersion = static_cast<uint16_t>(header[2] | (header[3] << 8));
    m_osVersion = static_cast<uint32_t>(header[4]) | (static_cast<uint32_t>(header[5]) << 8) |
                  (static_cast<uint32_t>(header[6]) << 16) | (static_cast<uint32_t>(header[7]) << 24);
    // The count is checked against 20 bytes per entry before the table is allocated.
    if (m_byteOrder != 0xFFFE || count > stream.Remaining() / 20)
        return false;
    std::vector<std::pair<FormatId, uint32_t>> table(count);
    for (auto& [formatId, offset] : table)
        if (!stream.Read(formatId.data(), formatId.size()) || !stream.ReadDword(&offset))
            return false;
    for (const auto& [formatId, offset] : table) {
        if (offset > stream.Size() - start || !stream.Seek(start + offset))
            return false;
        // The section is parsed in its place in the list, so one that fails partway stays there
        // with what it had read.
        m_sections.emplace_back(formatId);
        if (!m_sections.back().ReadFromStream(stream))
            return false;
    }
    return true;
}

}  // namespace pf
