#include "gedcom/GedcomRecordReader.h"

#include "gedcom/GedcomImportText.h"
#include "platform/text/Utf.h"

using namespace gedcom_text;

namespace {

// The value of the last line of a record, into which the continuations of a long run are joined.
struct LastValue {
    GedcomLines& lines;
};
bool IsEmpty(const LastValue& run) {
    return run.lines.back().ValueEmpty();
}
wchar_t LastChar(const LastValue& run) {
    return gedcom_text::LastChar(run.lines.back().ValueUtf8());
}
void AppendAscii(LastValue& run, const char* ascii) {
    run.lines.AppendToLastValueUtf8(ascii);
}

// The value of a line only parsed, appended to the run as the text it stands for.
void AppendValue(LastValue& run, const GedcomLinePartsUtf8& line) {
    thread_local std::string room;
    run.lines.AppendToLastValueUtf8(GedcomValueText(line.value, room));
    if (line.keepsBlank)
        run.lines.AppendToLastValueUtf8(" ");
}

}  // namespace

void GedcomRecordReader::Begin(int charEncoding) {
    m_strPendingLine.clear();
    m_pendingValid = false;
    m_nCharsRead = 0;
    if (charEncoding != 0) {
        m_file.ReadWholeLine(m_strPendingLine);
        GedcomFileReader::TrimControlChars(m_strPendingLine);
        m_pendingValid = !m_file.AtEnd() || !m_strPendingLine.empty();
        m_file.SetEncoding(charEncoding);
    }
}

int GedcomRecordReader::ReadRecord() {
    m_lines.clear();
    for (;;) {
        if (m_pendingValid) {
            const GedcomLinePartsUtf8 parts = ParseGedcomLine(std::string_view(m_strPendingLine));
            // A level-0 line starts a record even when it is indented: it stays pending for the next one.
            if (parts.level == 0 && !m_lines.empty()) {
                m_nContinuationRun = 0;
                return static_cast<int>(m_lines.size());
            }
            m_pendingValid = false;
            m_nCharsRead += static_cast<long long>(Chars(m_strPendingLine));
            if (m_lines.empty())
                m_bNoteRecordText = parts.level == 0 && parts.tag == "NOTE";
            else if (parts.level >= 0 && parts.level != 1)
                m_bNoteRecordText = false;
            if (parts.level >= 0 && !MergeIntoContinuationRun(parts)) {
                m_lines.Add(parts, m_file.LineNumber());
                m_nLastValueChars = Chars(parts.value) + (parts.keepsBlank ? 1 : 0);
            }
        }
        if (m_strPendingLine.capacity() > (size_t{1} << 16))
            std::string().swap(m_strPendingLine);
        m_file.ReadWholeLine(m_strPendingLine);
        bool atEnd = m_file.AtEnd();
        if (atEnd && m_strPendingLine.empty())
            return static_cast<int>(m_lines.size());
        GedcomFileReader::TrimControlChars(m_strPendingLine);
        // The last line may have had no line end: it is taken on the next round all the same.
        m_pendingValid = true;
    }
}

bool GedcomRecordReader::MergeIntoContinuationRun(const GedcomLinePartsUtf8& line) {
    constexpr int kLinesBeforeChunks = 64;
    constexpr size_t kChunkChars = size_t{1} << 16;
    const auto plainContinuation = [](const GedcomLinePartsUtf8& l) {
        return (l.tag == "CONC" || l.tag == "CONT") && l.xref.empty() && l.pointer.empty();
    };
    if (!plainContinuation(line)) {
        m_nContinuationRun = 0;
        return false;
    }
    if (m_lines.empty() || !IsContinuation(m_lines.back()) || !m_lines.back().Xref().empty() ||
        !m_lines.back().Pointer().empty() || m_lines.back().Level() != line.level) {
        m_nContinuationRun = 1;
        return false;
    }
    GedcomLine chunk = m_lines.back();
    // An empty chunk would not know whether the text before it ends in a blank, which a CONC's join asks.
    if (++m_nContinuationRun <= kLinesBeforeChunks || chunk.ValueEmpty() || m_nLastValueChars >= kChunkChars)
        return false;
    // The text of a note record was kept by the first pass; here its lines are only marked, and nothing
    // reads or logs what a chunk of them holds.
    if (m_bNoteRecordText) {
        chunk.SetEndedInBlank(line.endedInBlank);
        return true;
    }
    const size_t before = chunk.ValueUtf8().size();
    LastValue run{m_lines};
    JoinContinuation(run, chunk.EndedInBlank(), line);
    for (const char c : chunk.ValueUtf8().substr(before))
        m_nLastValueChars += !pf::text::IsUtf8Continuation(static_cast<unsigned char>(c));
    chunk.SetEndedInBlank(line.endedInBlank);
    return true;
}
