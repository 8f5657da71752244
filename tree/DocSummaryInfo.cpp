/*
 * Holds a document's summary properties in a property set and carries them to and from a stream of
 * a compound file. The constructor builds a full section, and getters and setters reach it through
 * m_pSection, which belongs to m_propertySet and must be fetched again whenever the set is
 * replaced. Loading parses into a separate set and takes it over only on success. Edit time has
 * two parts: the stored total and a running period that begins with StartEditTimer.
 */
#include "tree/DocSummaryInfo.h"

#include <chrono>
#include <cstring>

#include "core/DateText.h"
#include "platform/CodePage.h"
#include "platform/storage/CompoundFile.h"
#include "tree/TreeServices.h"

namespace {

// A summary text is stored in a buffer of 1,024 bytes with its terminating zero.
const size_t kMaxTextBytes = 1023;
const uint16_t kCodePage = 1252;
// FILETIME counts 100 ns from 1601-01-01; the Unix epoch is this many seconds later.
const uint64_t kEpochDifference = 11644473600ull;
const uint64_t kTicksPerSecond = 10000000ull;
const uint64_t kTicksPerMinute = 600000000ull;
// A summary stream of the program is a few hundred bytes; anything far larger is no summary of ours.
const size_t kMaxStreamBytes = 1 << 20;

}  // namespace

// The first three GUID fields are stored with their low byte first, so F29F85E0 appears as E0 85
// 9F F2; the last eight bytes stand in reading order.
const pf::FormatId CDocSummaryInfo::kFormatId = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                                 0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
// The hex escape ends before the S, which is no hex digit, so the name begins with the single byte
// 5.
const char CDocSummaryInfo::kStreamName[] = "\x05SummaryInformation";

CDocSummaryInfo::CDocSummaryInfo() {
    m_propertySet.SetFormatVersion(0);
    m_propertySet.SetOSVersion(pf::PropertySetOsVersion());
    m_propertySet.SetClassID(kFormatId);
    m_pSection = m_propertySet.AddSection(kFormatId);
    const uint16_t codePage = kCodePage;
    // Must agree with the encoding that SetText and GetText use, as it tells readers how to decode
    // the texts.
    m_pSection->Set(PID_CODEPAGE, &codePage, pf::VT_I2);
    for (uint32_t id :
         {PID_TITLE, PID_SUBJECT, PID_AUTHOR, PID_KEYWORDS, PID_COMMENTS, PID_TEMPLATE, PID_LASTAUTHOR})
        m_pSection->Set(id, "", pf::VT_LPSTR);
    // Starts at "0", so the first IncrementRevision gives "1".
    m_pSection->Set(PID_REVNUMBER, "0", pf::VT_LPSTR);
    const uint64_t zeroTime = 0;
    // The file order puts the last-saved time before the creation time.
    for (uint32_t id : {PID_EDITTIME, PID_LASTPRINTED, PID_LASTSAVE_DTM, PID_CREATE_DTM})
        m_pSection->Set(id, &zeroTime, pf::VT_FILETIME);
    const int32_t zero = 0;
    for (uint32_t id : {PID_PAGECOUNT, PID_WORDCOUNT, PID_CHARCOUNT})
        m_pSection->Set(id, &zero, pf::VT_I4);
    m_pSection->Set(PID_APPNAME, "", pf::VT_LPSTR);
    m_pSection->Set(PID_SECURITY, &zero, pf::VT_I4);
}

void CDocSummaryInfo::SetText(uint32_t id, const wxString& text) {
    std::string bytes = pf::EncodeCodePage(text, pf::CodePage::Windows1252);
    // Windows-1252 has one byte per character, so the cut cannot split one.
    if (bytes.size() > kMaxTextBytes)
        bytes.resize(kMaxTextBytes);
    m_pSection->Set(id, bytes.c_str(), pf::VT_LPSTR);
}

void CDocSummaryInfo::SetInt(uint32_t id, int n) {
    // VT_I4 is a 32-bit value, so the number is passed from a variable of exactly that width.
    const int32_t value = n;
    m_pSection->Set(id, &value, pf::VT_I4);
}

wxString CDocSummaryInfo::GetText(uint32_t id) const {
    const pf::CProperty* property = m_pSection->GetProperty(id);
    size_t size = 0;
    const char* value = property ? static_cast<const char*>(property->Get(&size)) : nullptr;
    if (!value || size == 0)
        return wxString();
    if (property->GetType() == pf::VT_LPWSTR) {
        size_t units = 0;
        // Counts UTF-16 units up to a zero unit or the end of the value, byte by byte so that
        // alignment does not matter. A size of 6 holding "AB" and its terminator gives 2 units.
        while (units < size / 2 && (value[2 * units] || value[2 * units + 1]))
            ++units;
        return units ? wxString(value, wxMBConvUTF16LE(), units * 2) : wxString();
    }
    if (property->GetType() != pf::VT_LPSTR)
        return wxString();
    // strnlen stops at the stored size, so a text without a terminating zero is not read beyond
    // its end.
    return pf::DecodeCodePage(std::string(value, strnlen(value, size)), pf::CodePage::Windows1252);
}

wxString CDocSummaryInfo::GetTemplate() const {
    wxString text = GetText(PID_TEMPLATE);
    // "Demo.PLB" gives "Demo", while a shorter text such as "plb" is returned unchanged.
    if (text.length() >= 4 && text.Right(4).Lower() == ".plb")
        text.RemoveLast(4);
    return text;
}

wxString CDocSummaryInfo::GetIntText(uint32_t id) const {
    const pf::CProperty* property = m_pSection->GetProperty(id);
    size_t size = 0;
    const void* value = property ? property->Get(&size) : nullptr;
    if (!value || size < 4)
        return wxString();
    uint32_t n;
    // Copied rather than cast, since the value's address need not be aligned for an integer. Read
    // as unsigned, a stored -1 shows as 4294967295.
    std::memcpy(&n, value, sizeof n);
    return wxString::Format("%lu", static_cast<unsigned long>(n));
}

uint64_t CDocSummaryInfo::GetTime(uint32_t id) const {
    const pf::CProperty* property = m_pSection->GetProperty(id);
    size_t size = 0;
    const void* value = property ? property->Get(&size) : nullptr;
    // Missing and too short values both give 0, which GetDateText shows as empty text.
    if (!value || size < 8)
        return 0;
    uint64_t time;
    std::memcpy(&time, value, sizeof time);
    return time;
}

void CDocSummaryInfo::SetTime(uint32_t id, uint64_t fileTime) {
    m_pSection->Set(id, &fileTime, pf::VT_FILETIME);
}

uint64_t CDocSummaryInfo::NowFileTime() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    // The system clock counts from 1970, so the shift to 1601 is added in ticks; the Unix epoch
    // itself gives 116444736000000000.
    return static_cast<uint64_t>(ticks) + kEpochDifference * kTicksPerSecond;
}

wxDateTime CDocSummaryInfo::DateTimeOfFileTime(uint64_t fileTime) {
    const uint64_t seconds = fileTime / kTicksPerSecond;
    // Tested before the subtraction, which is unsigned and would wrap to a huge number. Times
    // before 1970 therefore come out as the epoch itself, and fractions of a second are dropped.
    if (seconds < kEpochDifference)
        return wxDateTime(static_cast<time_t>(0));
    return wxDateTime(static_cast<time_t>(seconds - kEpochDifference));
}

wxString CDocSummaryInfo::GetDateText(uint32_t id) const {
    const uint64_t time = GetTime(id);
    if (time == 0)
        return wxString();
    // In the date format of the settings, as the program shows every date, and not the locale's.
    const wxDateTime local = DateTimeOfFileTime(time);
    // Format converts to local time; the fixed year-first text is only the input for
    // FormatDateTimeText.
    return FormatDateTimeText(local.Format("%Y-%m-%d %H:%M:%S"), DateFormatSetting());
}

wxString CDocSummaryInfo::GetEditTime() const {
    const uint64_t now = NowFileTime();
    // A start of 0 means no period is running. The comparison also covers a clock that was set
    // back, where the unsigned difference would wrap. With 10 minutes stored and 90 seconds
    // running, the result is "11 min".
    const uint64_t running = m_editStart && now > m_editStart ? now - m_editStart : 0;
    return wxString::Format("%lu min",
                            static_cast<unsigned long>((GetTime(PID_EDITTIME) + running) / kTicksPerMinute));
}

void CDocSummaryInfo::StartEditTimer() {
    m_editStart = NowFileTime();
}

void CDocSummaryInfo::AddEditTime() {
    const uint64_t now = NowFileTime();
    // Same guard as in GetEditTime: without a started period nothing is added.
    const uint64_t running = m_editStart && now > m_editStart ? now - m_editStart : 0;
    SetTime(PID_EDITTIME, GetTime(PID_EDITTIME) + running);
}

void CDocSummaryInfo::IncrementRevision() {
    unsigned long revision = 0;
    // A missing or empty revision counts as 0 and so becomes "1".
    GetRevisionNumber().ToCULong(&revision);
    SetText(PID_REVNUMBER, wxString::Format("%lu", revision + 1));
}

bool CDocSummaryInfo::WriteStream(std::string* bytes) {
    pf::PropertyStream stream;
    if (!m_propertySet.WriteToStream(stream))
        return false;
    *bytes = stream.Bytes();
    return true;
}

bool CDocSummaryInfo::ReadStream(const std::string& bytes) {
    pf::CPropertySet read;
    pf::PropertyStream stream(bytes);
    // Requiring the section here keeps m_pSection from ever becoming null, which the other methods
    // rely on without checking.
    if (!read.ReadFromStream(stream) || !read.GetSection(kFormatId))
        return false;
    // Taken over only whole, with the summary section in it.
    m_propertySet = std::move(read);
    // The old pointer belonged to the replaced set and must not be used after the move.
    m_pSection = m_propertySet.GetSection(kFormatId);
    return true;
}

bool CDocSummaryInfo::SaveToStorage(pf::CompoundFileWriter* storage) {
    std::string bytes;
    if (!storage || !WriteStream(&bytes))
        return false;
    storage->SetStream(kStreamName, std::move(bytes));
    return true;
}

bool CDocSummaryInfo::LoadFromStorage(pf::CompoundFileReader* storage) {
    std::string bytes;
    // The stream must exist and the read gets kMaxStreamBytes as its limit; on failure the current
    // summary is not touched.
    if (!storage || !storage->HasStream(kStreamName) ||
        !storage->ReadStream(kStreamName, &bytes, kMaxStreamBytes))
        return false;
    return ReadStream(bytes);
}
