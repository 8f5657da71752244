#include "gedcom/GedcomFileReader.h"

#include "gedcom/GedcomImportText.h"

bool GedcomFileReader::Open(const wxString& path) {
    m_nLineNumber = 0;
    return m_reader.Open(path, ZZTextIO::kGedcomProbe);
}

void GedcomFileReader::ReadWholeLine(std::string& line) {
    m_reader.ReadLineUtf8(line);
    ++m_nLineNumber;
    // The reader hands over very long lines in pieces; a record must not end inside one. No GEDCOM value
    // comes near the cap: beyond it a hostile line is read through but not kept.
    constexpr size_t kMaxLineChars = 16 * ZZTextIO::kMaxLineBytes;
    bool cut = false;
    size_t chars = 0;
    if (m_reader.WasLineCut())
        chars = gedcom_text::Chars(line);
    while (m_reader.WasLineCut()) {
        if (StopRequested()) {
            m_bStopped = true;
            while (m_reader.WasLineCut())
                m_reader.ReadLineUtf8(m_linePiece);
            break;
        }
        m_reader.ReadLineUtf8(m_linePiece);
        if (chars < kMaxLineChars) {
            line += m_linePiece;
            chars += gedcom_text::Chars(m_linePiece);
        } else {
            cut = true;
        }
    }
    if (m_linePiece.capacity() > (size_t{1} << 16))
        std::string().swap(m_linePiece);
    // The second pass writes the log; the first reads the same lines.
    if (cut && m_log)
        m_log(wxString::Format(L"Rad %d: raden är längre än %zu tecken; resten av den har inte lästs.",
                               m_nLineNumber, chars));
}

int GedcomFileReader::EncodingOfCharValue(const wxString& value) {
    wxString v = value.Upper();
    if (v == L"ANSEL")
        return ZZTextIO::kAnsel;
    if (v == L"IBMPC")
        return ZZTextIO::kIbmPc;
    if (v == L"UTF-8" || v == L"UTF8" || v == L"UNICODE")
        return ZZTextIO::kUtf8;
    if (v == L"ANSI" || v == L"WINDOWS-1252")
        return ZZTextIO::kAnsi;
    return 0;
}
