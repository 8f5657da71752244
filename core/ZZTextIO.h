#pragma once
// Line-oriented text files in the character sets the program exchanges with other programs: the ANSI code
// page (windows-1252), ANSEL (GEDCOM), UTF-8 and UTF-16 in both byte orders. The reader detects byte-order
// marks and tells UTF-8 from the code page in files that declare nothing; the writer puts a byte-order mark
// in front of Unicode files and replaces the target only when the file is complete.
//
// Reading is block-buffered: whole blocks are read and a line is decoded in one pass, so a GEDCOM file of
// a hundred megabytes reads at disk speed.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <wx/string.h>

namespace pf {
class AtomicFile;
}

class ZZTextIO {
public:
    // Encodings.
    enum {
        kUndecided = 0,  // read as the code page until the content tells UTF-8 from it
        kAnsi = 1,       // the code page, decided
        kAnsel = 2,
        kIbmPc = 3,  // GEDCOM "IBMPC": IBM code page 437
        kUtf8 = 4,
        kUtf16BE = 5,
        kUtf16LE = 6,
        kGedcomProbe = 7,  // undecided; "0" as a UTF-16 unit first (the level of a GEDCOM line) means UTF-16
    };
    // A line longer than this many bytes is returned in pieces, cut at a character boundary (WasLineCut).
    static constexpr size_t kMaxLineBytes = size_t(1) << 20;
    // No letter carries more ANSEL marks than this; a longer run is cut like any other text.
    static constexpr size_t kMaxAnselMarks = 16;

    ZZTextIO();
    virtual ~ZZTextIO();
    ZZTextIO(const ZZTextIO&) = delete;
    ZZTextIO& operator=(const ZZTextIO&) = delete;

    // Forgets the file (closing an open one), leaves the encoding undecided and zeroes the counters.
    void Reset();
    // Opens for reading; encoding is 0 (detect) or 7 (GEDCOM). False, with GetErrorText, when the file cannot
    // be opened or is no regular file (a pipe or a device would never end, a folder fails in the read). A
    // GEDCOM file may end its lines with CR, LF, CR LF or LF CR; other files end them with LF (a CR before
    // it is dropped).
    bool Open(const wxString& path, int encoding = kUndecided);
    // Opens for writing in the encoding of a character-set setting (0 code page, 1 ANSEL, 2 UTF-8,
    // 3 UTF-16 little-endian; files in the user's choice pass CPelloraniaApp::m_nTextCharset) and writes the
    // byte-order mark of the Unicode sets. The lines go to a temporary file that replaces path when the
    // file is closed. False when it cannot be created.
    bool OpenWrite(const wxString& path, int setting);
    // Closes the file. For a file being written: true when it was completed and put in place; on a write
    // error the old file stays as it was and the error is in GetErrorText.
    bool Close();
    // Discards a file being written: the old file stays as it was.
    void Discard();

    // The next line without its line end; empty at the end of the file and without a file.
    wxString ReadLine();
    // The same line in the extended UTF-8 form (pf::text::AppendUtf8Extended), into `out`: a UTF-8 line
    // that is well-formed, or a line in a code page, goes there without being wide text first.
    void ReadLineUtf8(std::string& out);
    // True when the last line returned was longer than kMaxLineBytes: its rest comes with the next call.
    bool WasLineCut() const { return m_lineCut; }
    // Writes the line and the line end of the encoding: LF for UTF-8, CR LF otherwise (a LF inside the
    // line also becomes CR LF, as a Windows text-mode file writes it). A character the encoding cannot
    // hold is written as "?" and counted.
    void WriteLine(const wxString& line);
    // The same for the text of UTF-8 bytes, as WriteLine writes wxString::FromUTF8 of them, without a
    // wxString between: a UTF-8 file takes the bytes as they are.
    void WriteUtf8Line(std::string_view utf8);
    // Writes bytes already in the file's encoding (UTF-8 or ANSEL, one byte per character otherwise) and the
    // line end of the encoding, as WriteLine would end the line. No conversion: the caller has done it.
    void WriteEncodedLine(std::string_view bytes);
    // Writes bytes already in the file's encoding with their line ends, as a run of WriteEncodedLine would.
    void WriteEncodedLines(std::string_view bytes);
    // Adds characters the caller could not encode to the count GetUnconvertedCount gives.
    void AddUnconverted(int count) { m_unconverted += count; }
    // Adds characters the caller wrote as plain equivalents to the count GetReplacedCount gives.
    void AddReplaced(int count) { m_replaced += count; }

    void SetEncodingSetting(int setting);
    int GetEncodingSetting() const;
    // Sets the encoding unless a byte-order mark or the content already chose UTF-8 or UTF-16.
    void SetEncodingUnlessUnicode(int encoding);
    int GetEncoding() const { return m_encoding; }

    // 0 before the end of the file; at the end 1, or the system error number of a read error. Without a
    // file 1.
    int GetEofState() const;
    // GetEofState; a read error is also shown in a message box.
    int CheckEof();
    int GetUnconvertedCount() const { return m_unconverted; }
    int GetReplacedCount() const { return m_replaced; }
    // Length of the open file in bytes, 0 without a file.
    long GetFileLength() const;
    // Bytes of the file taken by the lines returned so far (for progress).
    long long GetBytesRead() const { return m_bytesRead; }
    const wxString& GetFileName() const { return m_fileName; }
    const wxString& GetErrorText() const { return m_errorText; }

private:
    bool FillBuffer();
    void DetectAtStart();
    void DecideFromLine(const unsigned char* p, size_t n);
    // Find the next line and take it from the buffer: its bytes stay where they are until the next read.
    void NextByteLine(const unsigned char*& line, size_t& length);
    const unsigned char* FindLineEnd(const unsigned char* start, size_t from, size_t limit, size_t avail,
                                     size_t& endLength) const;
    void NextUtf16Line(const unsigned char*& line, size_t& length);
    // The next line of either kind, once the start of the file is read; false when no file is open.
    bool NextLine(const unsigned char*& line, size_t& length);
    // Decodes into m_chars.
    void Decode(const unsigned char* p, size_t n);
    void AppendLineUtf8(const unsigned char* p, size_t n, std::string& out);
    void FlushOutput(bool force);
    // WriteLine's work on the characters of a line.
    void WriteChars(const wchar_t* p, size_t n);

    wxString m_fileName;
    std::FILE* m_file = nullptr;
    int m_encoding = kUndecided;
    long long m_bytesRead = 0;
    int m_unconverted = 0;
    int m_replaced = 0;
    bool m_started = false;    // the start of the file has been examined
    bool m_streamEnd = false;  // the stream has no more bytes
    bool m_atEnd = false;      // a line read went past the last byte: the end is reported
    int m_readError = 0;
    bool m_lineCut = false;
    bool m_gedcomLineEnds = false;  // a lone CR also ends a line
    std::vector<unsigned char> m_buf;
    size_t m_block = 0;  // bytes read at a time
    size_t m_pos = 0, m_end = 0;
    std::wstring m_chars;  // decoding scratch, kept to reuse its capacity

    std::unique_ptr<pf::AtomicFile> m_out;
    std::string m_outBuf;
    std::wstring m_outChars;  // WriteUtf8Line's scratch
    bool m_writeFailed = false;
    wxString m_errorText;
};
