/*
 * Turns values and linked objects into archive bytes and back. ArchiveWriter appends to one
 * growing string, while ArchiveReader moves a position through bytes it does not own; both build
 * wider values from narrower ones, so a record must be read in exactly the order it was written.
 * WriteObject and ReadObject number classes and objects in the same order, which is what makes
 * back-references resolve, so a change to the numbering on one side needs the same change on the
 * other. Malformed framing or lengths end in ArchiveError.
 */
#include "platform/archive/Archive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/CodePage.h"

namespace pf {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil algorithms): plain
// calendar arithmetic, so the conversion does not depend on the time zone or on wx's date range.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, which puts the leap day last in
    // its year.
    y -= m <= 2;
    // Integer division truncates towards zero; the -399 makes it round down for negative years, so
    // yoe stays within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 30 December gives (153 * 9 + 2) / 5 + 29 = 304.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long* y, unsigned* m, unsigned* d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<long long>(yoe) + era * 400 + (*m <= 2);
}

// Works out to -25569; subtracting it turns a 1970-based day into an OLE day, adding it goes back.
const long long kOleEpoch = DaysFromCivil(1899, 12, 30);

// The string length prefix: below 0xFF one byte, else 0xFF and a word, else 0xFF 0xFFFF and a dword.
const uint8_t kWideLength = 0xFF;
const uint16_t kUnicodeMarker = 0xFFFE;
const uint16_t kDwordLength = 0xFFFF;

// Object framing tags.
const uint16_t kNullTag = 0x0000;
const uint16_t kNewClassTag = 0xFFFF;
const uint16_t kClassTag = 0x8000;
const uint16_t kBigObjectTag = 0x7FFF;
const uint32_t kBigClassTag = 0x80000000u;
const uint32_t kMaxIndex = 0x3FFFFFFEu;
// A class name as the writing side keeps it: shorter than 64 characters.
const uint16_t kMaxClassName = 63;
const uint16_t kCountEscape = 0xFFFF;
// Records nest a few levels at most (a table holds rows); deeper nesting is a damaged or hostile file.
const int kMaxDepth = 16;

}  // namespace

const ArchiveClass* ArchiveRegistry::Find(const std::string& name) const {
    const auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it->second;
}

OleDateTime OleDateTime::FromDateTime(const wxDateTime& dt) {
    if (!dt.IsValid())
        return OleDateTime{Invalid, 0.0};
    const wxDateTime::Tm tm = dt.GetTm();
    // wxDateTime numbers months from 0, the calendar functions from 1.
    const long long days = DaysFromCivil(tm.year, static_cast<unsigned>(tm.mon) + 1, tm.mday) - kOleEpoch;
    const double fraction = (tm.hour * 3600 + tm.min * 60 + tm.sec) / 86400.0;
    // Before the epoch the day counts down but the time of day still counts up: -1.25 is 1899-12-29 06:00.
    const double value =
        days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
    return OleDateTime{Valid, value};
}

wxDateTime OleDateTime::ToDateTime() const {
    // The bound, some 8200 years either way, keeps the cast to an integer below in range.
    if (status != Valid || !std::isfinite(value) || std::fabs(value) > 3.0e6)
        return wxDateTime();
    const double whole = std::trunc(value);
    long long days = static_cast<long long>(whole);
    // Truncation goes towards zero, so -1.25 splits into day -1 and a quarter of a day, 21600
    // seconds: 06:00 on 1899-12-29. Rounding absorbs the error of fractions that binary cannot
    // hold exactly.
    long long seconds = std::llround(std::fabs(value - whole) * 86400.0);
    // Rounding can reach a full 86400 seconds, which must become midnight of the next day rather
    // than hour 24.
    days += seconds / 86400;
    seconds %= 86400;
    long long y;
    unsigned m, d;
    CivilFromDays(days + kOleEpoch, &y, &m, &d);
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(d), static_cast<wxDateTime::Month>(m - 1),
                      static_cast<int>(y), static_cast<wxDateTime::wxDateTime_t>(seconds / 3600),
                      static_cast<wxDateTime::wxDateTime_t>(seconds / 60 % 60),
                      static_cast<wxDateTime::wxDateTime_t>(seconds % 60));
}

void ArchiveWriter::WriteWord(uint16_t v) {
    WriteByte(static_cast<uint8_t>(v));
    WriteByte(static_cast<uint8_t>(v >> 8));
}

void ArchiveWriter::WriteDword(uint32_t v) {
    WriteWord(static_cast<uint16_t>(v));
    WriteWord(static_cast<uint16_t>(v >> 16));
}

void ArchiveWriter::WriteDouble(double v) {
    uint64_t bits;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    WriteDword(static_cast<uint32_t>(bits));
    WriteDword(static_cast<uint32_t>(bits >> 32));
}

void ArchiveWriter::WriteString(const wxString& text) {
    // Characters outside the BMP take two UTF-16 units, and the length counts units.
    const wxMBConvUTF16LE conv;
    const wxCharBuffer utf16 = text.mb_str(conv);
    const size_t units = text.empty() ? 0 : utf16.length() / 2;
    // "Hej" gives FF, then FE FF, then 03, then six bytes of text.
    WriteByte(kWideLength);
    WriteWord(kUnicodeMarker);
    if (units < kWideLength) {
        WriteByte(static_cast<uint8_t>(units));
    } else {
        WriteByte(kWideLength);
        // A length of exactly 0xFFFE also goes to the dword form, so the word never looks like the
        // marker.
        if (units < kUnicodeMarker) {
            WriteWord(static_cast<uint16_t>(units));
        } else {
            WriteWord(kDwordLength);
            WriteDword(static_cast<uint32_t>(units));
        }
    }
    if (units)
        m_bytes.append(utf16.data(), units * 2);
}

void ArchiveWriter::WriteDateTime(const OleDateTime& dt) {
    WriteInt(dt.status);
    WriteDouble(dt.value);
}

void ArchiveWriter::WriteCount(uint32_t count) {
    if (count < kCountEscape) {
        WriteWord(static_cast<uint16_t>(count));
    } else {
        WriteWord(kCountEscape);
        WriteDword(count);
    }
}

void ArchiveWriter::WriteIndexTag(uint32_t index, bool isClass) {
    // The short form stops before 0x7FFF because that value is the escape itself, and or-ed with
    // the class bit it would read as the new-class tag 0xFFFF. Class 5 is written as 0x8005,
    // object 5 as 0x0005.
    if (index < kBigObjectTag) {
        WriteWord(static_cast<uint16_t>(isClass ? (kClassTag | index) : index));
    } else {
        WriteWord(kBigObjectTag);
        WriteDword(isClass ? (kBigClassTag | index) : index);
    }
}

void ArchiveWriter::WriteObject(const ArchiveObject* object) {
    if (!object) {
        WriteWord(kNullTag);
        return;
    }
    // Objects are recognised by address, so one already written must stay alive and in place while
    // this writer is in use.
    if (const auto known = m_indexes.find(object); known != m_indexes.end()) {
        WriteIndexTag(known->second, false);
        return;
    }
    // Classes are also known by address: GetArchiveClass must return the same ArchiveClass each
    // time, or the class is announced again under a new index.
    const ArchiveClass& archiveClass = object->GetArchiveClass();
    if (const auto known = m_indexes.find(&archiveClass); known != m_indexes.end()) {
        WriteIndexTag(known->second, true);
    } else {
        const std::string name = archiveClass.name;
        WriteWord(kNewClassTag);
        WriteWord(archiveClass.schema);
        WriteWord(static_cast<uint16_t>(name.size()));
        m_bytes += name;
        m_indexes[&archiveClass] = m_nextIndex++;
    }
    // Numbered before its record, so an object inside that leads back to this one becomes a
    // reference instead of endless recursion. With a new class as 1, its first object is 2 and the
    // next one 3.
    m_indexes[object] = m_nextIndex++;
    object->Serialize(*this);
}

ArchiveReader::~ArchiveReader() = default;

const char* ArchiveReader::Take(size_t count) {
    // Compared with what remains rather than added to the position, so a huge count cannot wrap
    // around; a refused read leaves the position unchanged.
    if (count > Remaining())
        throw ArchiveError("Filen tar slut innan posten är hel.");
    const char* p = m_bytes.data() + m_pos;
    m_pos += count;
    return p;
}

uint8_t ArchiveReader::ReadByte() {
    return static_cast<uint8_t>(*Take(1));
}

uint16_t ArchiveReader::ReadWord() {
    const auto* p = reinterpret_cast<const unsigned char*>(Take(2));
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ArchiveReader::ReadDword() {
    const auto* p = reinterpret_cast<const unsigned char*>(Take(4));
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

double ArchiveReader::ReadDouble() {
    // The low half is read in a statement of its own, since the operands of | have no fixed order
    // of evaluation.
    const uint64_t low = ReadDword();
    const uint64_t bits = low | (static_cast<uint64_t>(ReadDword()) << 32);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

wxString ArchiveReader::ReadString() {
    bool wide = false;
    uint64_t length = ReadByte();
    // A first byte below 0xFF is itself the length of a one-byte text; only 0xFF leads on to the
    // wider forms.
    if (length == kWideLength) {
        length = ReadWord();
        if (length == kUnicodeMarker) {
            wide = true;
            length = ReadByte();
            if (length == kWideLength)
                length = ReadWord();
        }
        if (length == kDwordLength) {
            length = ReadDword();
            if (length == 0xFFFFFFFFu) {
                const uint64_t low = ReadDword();
                length = low | (static_cast<uint64_t>(ReadDword()) << 32);
            }
        }
    }
    const uint64_t charSize = wide ? 2 : 1;
    // Dividing the remainder avoids overflow from multiplying a 64-bit length.
    if (length > Remaining() / charSize)
        throw ArchiveError("En text i filen är längre än de byte som återstår.");
    const size_t byteCount = static_cast<size_t>(length * charSize);
    const char* p = Take(byteCount);
    if (!wide)
        return DecodeCodePage(std::string(p, byteCount), CodePage::Windows1252);
    return wxString(p, wxMBConvUTF16LE(), byteCount);
}

OleDateTime ArchiveReader::ReadDateTime() {
    OleDateTime dt;
    dt.status = ReadInt();
    dt.value = ReadDouble();
    return dt;
}

uint32_t ArchiveReader::ReadCount(size_t minElementBytes) {
    uint32_t count = ReadWord();
    if (count == kCountEscape)
        count = ReadDword();
    // With 100 bytes left and elements of at least 8, a count above 12 is refused. A minimum of 0
    // turns the check off.
    if (minElementBytes > 0 && count > Remaining() / minElementBytes)
        throw ArchiveError("Ett antal i filen är större än de byte som återstår.");
    return count;
}

uint32_t ArchiveReader::NextIndex() {
    // Only checks and reports the next free slot; the push_back that follows in ReadObject is what
    // uses it up.
    if (m_loaded.size() > kMaxIndex)
        throw ArchiveError("Filen har fler objekt än den kan numrera.");
    return static_cast<uint32_t>(m_loaded.size());
}

ArchiveObject* ArchiveReader::ReadObject(bool* isNew, std::initializer_list<const ArchiveClass*> allowed) {
    if (isNew)
        *isNew = false;
    const uint16_t tag = ReadWord();
    // Brings both tag forms to one shape by moving the class bit from bit 15 to bit 31: 0x8005
    // becomes 0x80000005, and 0x0005 stays 5.
    const uint32_t value = tag == kBigObjectTag
                               ? ReadDword()
                               : ((static_cast<uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag));
    if (!(value & kBigClassTag)) {
        // Index 0 is the null object. Class entries hold no object, so a reference to one is
        // refused here too.
        if (value >= m_loaded.size() || (value != 0 && !m_loaded[value].object))
            throw ArchiveError("En objektreferens i filen pekar inte på något objekt som lästs före den.");
        return m_loaded[value].object;
    }
    const ArchiveClass* archiveClass = nullptr;
    uint16_t schema = 0;
    // Tests the tag and not the value, because class index 0x7FFF in the long form has the same
    // value as the new-class tag.
    if (tag == kNewClassTag) {
        schema = ReadWord();
        const uint16_t length = ReadWord();
        if (length == 0 || length > kMaxClassName)
            throw ArchiveError("Ett klassnamn i filen har en omöjlig längd.");
        const std::string name(Take(length), length);
        archiveClass = m_registry ? m_registry->Find(name) : nullptr;
        if (!archiveClass)
            throw ArchiveError("Filen har ett objekt av den okända klassen " + name + ".");
        if (schema != archiveClass->schema && !archiveClass->versionable)
            throw ArchiveError("Filen har objekt av klassen " + name + " i version " +
                               std::to_string(schema) + "; programmet läser version " +
                               std::to_string(archiveClass->schema) + ".");
        // Called for its limit check alone. The class takes its index before its first object, as
        // in WriteObject.
        NextIndex();
        m_loaded.push_back(Loaded{archiveClass, schema, nullptr});
    } else {
        const uint32_t index = value & ~kBigClassTag;
        if (index == 0 || index >= m_loaded.size() || !m_loaded[index].archiveClass)
            throw ArchiveError("En klassreferens i filen pekar inte på någon klass som lästs före den.");
        archiveClass = m_loaded[index].archiveClass;
        schema = m_loaded[index].schema;
    }
    if (allowed.size() && std::find(allowed.begin(), allowed.end(), archiveClass) == allowed.end())
        throw ArchiveError(std::string("Filen har ett objekt av klassen ") + archiveClass->name +
                           " där en annan klass hör hemma.");
    if (!archiveClass->create)
        throw ArchiveError(std::string("Objekt av klassen ") + archiveClass->name + " kan inte läsas in.");
    // Sixteen objects may be open at once; a seventeenth inside them is refused.
    if (m_depth >= kMaxDepth)
        throw ArchiveError("Filens objekt ligger djupare i varandra än någon post gör.");
    std::unique_ptr<ArchiveObject> object(archiveClass->create());
    const size_t slot = NextIndex();
    // Registered before its record is read, as the writer numbered it before writing the record.
    m_loaded.push_back(Loaded{nullptr, 0, object.get()});
    // A nested object replaces the schema, so the outer one is put back for the rest of its own
    // record.
    const int outerSchema = m_objectSchema;
    m_objectSchema = schema;
    ++m_depth;
    try {
        object->Serialize(*this);
    } catch (...) {
        // The object is destroyed as the exception leaves, so its slot is emptied and a later
        // reference to it is refused.
        m_loaded[slot].object = nullptr;
        m_objectSchema = outerSchema;
        --m_depth;
        throw;
    }
    m_objectSchema = outerSchema;
    --m_depth;
    if (isNew)
        *isNew = true;
    // The slot keeps a plain pointer, so the caller must keep the object alive for as long as the
    // stream may refer back to it.
    return object.release();
}

}  // namespace pf
