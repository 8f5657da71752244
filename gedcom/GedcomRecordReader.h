#pragma once
// The records of a GEDCOM file one after the other, as the second pass of the import reads them: each
// record's lines from its line of level 0 to the next. A record of ten million CONC lines took gigabytes, so
// past the first lines of a run of CONC and CONT lines at one level they are joined into chunks of one line
// each, exactly as every reader of continuation lines joins them; only the log of lines not taken shows a
// chunk as one line.
#include <string>

#include "gedcom/GedcomFileReader.h"
#include "gedcom/GedcomLine.h"

class GedcomRecordReader {
public:
    // Reads from the file into the lines.
    GedcomRecordReader(GedcomFileReader& file, GedcomLines& lines) : m_file(file), m_lines(lines) {}

    // Starts at the beginning of the file the reader has opened again. The first line is plain ASCII in every
    // character set; the set the header named (a ZZTextIO encoding, 0 for none) applies from the second line
    // on, so the header note and everything after it decode alike in both passes.
    void Begin(int charEncoding);
    // The next record into the lines; the number of its lines, 0 at the end of the file.
    int ReadRecord();
    // The characters of the lines read so far.
    long long CharsRead() const { return m_nCharsRead; }

private:
    // Whether the line, a CONC or CONT of a long run, went into the chunk the run's lines are kept in.
    bool MergeIntoContinuationRun(const GedcomLinePartsUtf8& line);

    GedcomFileReader& m_file;
    GedcomLines& m_lines;
    std::string m_strPendingLine;  // the line after the record, in the extended UTF-8 form
    bool m_pendingValid = false;
    int m_nContinuationRun = 0;  // CONC and CONT lines in a row at one level, ending with the last line read
    size_t m_nLastValueChars = 0;  // of the value of the last line kept, a chunk's included
    // The record read is a note record, and every line after its first has been of level 1 so far: its
    // continuations are those the converter marks without reading them.
    bool m_bNoteRecordText = false;
    long long m_nCharsRead = 0;
};
