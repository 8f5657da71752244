#pragma once
// The summary information of a tree document: the standard summary property set of one section, kept in the
// file's "\x05SummaryInformation" stream. Its Template property ties the tree to its family database (the
// database's title) or marks a window of the program's own ("Familj", the ancestor window's key).
//
// Texts are stored as windows-1252 bytes (code page property 1252), a character outside it as '?', at most
// 1,023 bytes each; times are FILETIME values in UTC, the edit time a FILETIME-sized count of 100 ns.
#include <cstdint>
#include <string>
#include <wx/datetime.h>
#include <wx/string.h>

#include "platform/storage/PropertySet.h"

namespace pf {
class CompoundFileReader;
class CompoundFileWriter;
}  // namespace pf

class CDocSummaryInfo {
public:
    enum PropertyId : uint32_t {
        PID_CODEPAGE = 1,
        PID_TITLE = 2,
        PID_SUBJECT = 3,
        PID_AUTHOR = 4,
        PID_KEYWORDS = 5,
        PID_COMMENTS = 6,
        PID_TEMPLATE = 7,
        PID_LASTAUTHOR = 8,
        PID_REVNUMBER = 9,
        PID_EDITTIME = 10,
        PID_LASTPRINTED = 11,
        PID_CREATE_DTM = 12,
        PID_LASTSAVE_DTM = 13,
        PID_PAGECOUNT = 14,
        PID_WORDCOUNT = 15,
        PID_CHARCOUNT = 16,
        PID_APPNAME = 18,
        // Where the Windows program keeps the security value, rather than the standard's 19.
        PID_SECURITY = 0x80000002u,
    };
    static const pf::FormatId kFormatId;  // F29F85E0-4FF9-1068-AB91-08002B27B3D9
    static const char kStreamName[];      // "\x05SummaryInformation"

    // A new summary: every property of a summary stream, empty or zero, in the order it is written.
    CDocSummaryInfo();
    CDocSummaryInfo(const CDocSummaryInfo&) = delete;
    CDocSummaryInfo& operator=(const CDocSummaryInfo&) = delete;

    void SetTitle(const wxString& text) { SetText(PID_TITLE, text); }
    void SetSubject(const wxString& text) { SetText(PID_SUBJECT, text); }
    void SetAuthor(const wxString& text) { SetText(PID_AUTHOR, text); }
    void SetKeywords(const wxString& text) { SetText(PID_KEYWORDS, text); }
    void SetComments(const wxString& text) { SetText(PID_COMMENTS, text); }
    void SetTemplate(const wxString& text) { SetText(PID_TEMPLATE, text); }
    void SetLastAuthor(const wxString& text) { SetText(PID_LASTAUTHOR, text); }
    void SetAppName(const wxString& text) { SetText(PID_APPNAME, text); }
    void SetNumPages(int n) { SetInt(PID_PAGECOUNT, n); }
    void SetNumWords(int n) { SetInt(PID_WORDCOUNT, n); }
    void SetNumChars(int n) { SetInt(PID_CHARCOUNT, n); }
    void SetSecurity(int n) { SetInt(PID_SECURITY, n); }

    wxString GetTitle() const { return GetText(PID_TITLE); }
    wxString GetSubject() const { return GetText(PID_SUBJECT); }
    wxString GetAuthor() const { return GetText(PID_AUTHOR); }
    wxString GetKeywords() const { return GetText(PID_KEYWORDS); }
    wxString GetComments() const { return GetText(PID_COMMENTS); }
    wxString GetLastAuthor() const { return GetText(PID_LASTAUTHOR); }
    wxString GetRevisionNumber() const { return GetText(PID_REVNUMBER); }
    wxString GetAppName() const { return GetText(PID_APPNAME); }
    // Without a trailing ".plb" in any letter case, so a tree still finds its database by title.
    wxString GetTemplate() const;
    // "%lu" of the number; empty when the property is missing.
    wxString GetNumPages() const { return GetIntText(PID_PAGECOUNT); }
    wxString GetNumWords() const { return GetIntText(PID_WORDCOUNT); }
    wxString GetNumChars() const { return GetIntText(PID_CHARCOUNT); }
    wxString GetSecurity() const { return GetIntText(PID_SECURITY); }
    // Local date and time in the user's format; empty when missing or 0.
    wxString GetCreateDate() const { return GetDateText(PID_CREATE_DTM); }
    wxString GetLastSaveDate() const { return GetDateText(PID_LASTSAVE_DTM); }
    wxString GetLastPrintDate() const { return GetDateText(PID_LASTPRINTED); }
    // "%lu min": the stored edit time and the running period, in whole minutes.
    wxString GetEditTime() const;

    void StartEditTimer();
    // Adds the time since the period started; the start stays where it is.
    void AddEditTime();
    void SetCreatedNow() { SetTime(PID_CREATE_DTM, NowFileTime()); }
    void SetLastSavedNow() { SetTime(PID_LASTSAVE_DTM, NowFileTime()); }
    void SetLastPrintedNow() { SetTime(PID_LASTPRINTED, NowFileTime()); }
    void IncrementRevision();

    // The summary stream into a file being built; false when the property set cannot be written.
    bool SaveToStorage(pf::CompoundFileWriter* storage);
    // The summary stream of an open file. False without the stream or when it cannot be read; the summary
    // then keeps the section it had, so a tree always has a whole summary to work on.
    bool LoadFromStorage(pf::CompoundFileReader* storage);
    // The same in memory: the stream's bytes.
    bool WriteStream(std::string* bytes);
    bool ReadStream(const std::string& bytes);

    pf::CPropertySet& GetPropertySet() { return m_propertySet; }
    pf::CPropertySection* GetSection() { return m_pSection; }
    uint64_t GetTime(uint32_t id) const;
    void SetTime(uint32_t id, uint64_t fileTime);

    static uint64_t NowFileTime();
    static wxDateTime DateTimeOfFileTime(uint64_t fileTime);

private:
    void SetText(uint32_t id, const wxString& text);
    void SetInt(uint32_t id, int n);
    wxString GetText(uint32_t id) const;
    wxString GetIntText(uint32_t id) const;
    wxString GetDateText(uint32_t id) const;

    pf::CPropertySet m_propertySet;
    pf::CPropertySection* m_pSection;
    uint64_t m_editStart = 0;  // FILETIME of the start of the editing period
};
