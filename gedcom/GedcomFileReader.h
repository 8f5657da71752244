#pragma once
// The lines of a GEDCOM file as both passes of the import read them: whole, in the extended UTF-8 form
// (pf::text::AppendUtf8Extended), numbered from the first, in the character set the header names once
// that is known. A stop the person asks for is looked for between the pieces of a very long line.
#include <functional>
#include <string>
#include <wx/string.h>

#include "core/JobProgress.h"
#include "core/ZZTextIO.h"

class GedcomFileReader {
public:
    // Opens the file from its start, the lines counted from one again.
    bool Open(const wxString& path);
    void Close() { m_reader.Close(); }
    long long FileLength() const { return m_reader.GetFileLength(); }

    // Where the person asks for a stop (null: nobody can).
    void SetProgress(JobProgress* progress) { m_pProgress = progress; }
    // Where a line cut for its length is told of (empty: nowhere).
    void SetLog(std::function<void(const wxString&)> log) { m_log = std::move(log); }

    // The next line of the file, its pieces joined.
    void ReadWholeLine(std::string& line);
    // The last line has been read.
    bool AtEnd() const { return m_reader.GetEofState() != 0; }
    int LineNumber() const { return m_nLineNumber; }
    // Decodes what follows in the character set (a ZZTextIO encoding) unless the file is Unicode.
    void SetEncoding(int encoding) { m_reader.SetEncodingUnlessUnicode(encoding); }

    bool StopRequested() const { return m_pProgress && m_pProgress->CancelRequested(); }
    // A stop was asked for and the reading ended there.
    bool Stopped() const { return m_bStopped; }
    void Stop() { m_bStopped = true; }

    // The ZZTextIO encoding a CHAR line's value names; 0 when it names nothing known.
    static int EncodingOfCharValue(const wxString& value);
    // The line without the control characters at its end (the extended UTF-8 form, in which a control
    // character is its own byte).
    static void TrimControlChars(std::string& line) {
        size_t n = line.size();
        while (n > 0 && line[n - 1] >= 1 && line[n - 1] <= 31)
            --n;
        line.resize(n);
    }

private:
    ZZTextIO m_reader;
    std::string m_linePiece;  // a piece of a line the reader cut
    int m_nLineNumber = 0;    // of the line last read
    bool m_bStopped = false;
    JobProgress* m_pProgress = nullptr;
    std::function<void(const wxString&)> m_log;
};
