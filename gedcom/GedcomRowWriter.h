#pragma once
// The rows and log lines of a GEDCOM import's second pass. The pass builds a row in fixed slots, a column
// each, and hands it over; the writer puts it in the Units, Notices or Relations table through a bulk
// writer per insert, several rows to a statement. A large file's rows and log lines are written on a thread
// of their own while the next records are read: the same rows and lines, in the same order, handed over in
// batches. Before the pass asks the database anything itself it waits for the rows handed over
// (WaitForWriter).
#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <wx/string.h>

#include "core/ZZTextIO.h"
#include "family/CreateDateNow.h"
#include "platform/BatchQueue.h"
#include "platform/PhaseTimes.h"
#include "platform/db/BulkWriter.h"
#include "platform/db/Connection.h"
#include "platform/text/Utf.h"

class GedcomRowWriter {
public:
    // The columns the import writes, over all three tables. A row is built in fixed slots and bound by
    // position: looking up column names for every field of every row cost more than the insert itself.
    enum Column : int {
        kUnitId,
        kTag,
        kSex,
        kGivenname,
        kSurname,
        kPrefix,
        kPostfix,
        kPrivateText,
        kUserREFN,
        kFirstDate,
        kFirstTag,
        kLastDate,
        kLastTag,
        kSourceId,
        kSourceText,
        kCreateDate,
        kNoticeRow,
        kDescription,
        kFromDate,
        kToDate,
        kFromDatePrefix,
        kPlace,
        kNoteText,
        kAddress,
        kPostalCode,
        kPostOffice,
        kCountry,
        kEmail,
        kNoticeType,
        kMediaTitle,
        kMediaFilename,
        kRelationId,
        kUnitIdA,
        kUnitIdB,
        kRelationRowA,
        kRelationRowB,
        kBeginType,
        kBeginFromDate,
        kBeginToDate,
        kBeginFromDatePrefix,
        kBeginPlace,
        kEndType,
        kEndFromDate,
        kEndToDate,
        kEndFromDatePrefix,
        kEndPlace,
        kColumnCount
    };
    enum Table : int { kUnits, kNotices, kRelations, kTableCount };
    struct Field {
        enum Kind : unsigned char { Unset, Utf8, Int } kind = Unset;
        long long number = 0;
        std::string utf8;  // the extended UTF-8 form (pf::text) of a text; keeps its buffer from row to row
        // A text kept elsewhere to the end of the import (a shared note), in the same form; else &utf8.
        const std::string* kept = nullptr;
        const std::string& Utf8Text() const { return kept ? *kept : utf8; }
    };

    // The log may be closed: its lines then go nowhere. Times go into `times`.
    GedcomRowWriter(db::Connection& connection, ZZTextIO& log, pf::PhaseTimes& times);
    ~GedcomRowWriter();
    GedcomRowWriter(const GedcomRowWriter&) = delete;
    GedcomRowWriter& operator=(const GedcomRowWriter&) = delete;

    // The row being built.
    void ResetFields() {
        for (Field& f : m_fields) {
            f.kind = Field::Unset;
            f.kept = nullptr;
            // The buffer of a whole long note goes with its row.
            if (f.utf8.capacity() > kKeptFieldChars)
                std::string().swap(f.utf8);
        }
    }
    // An empty text leaves the column null; a column set twice keeps the later value.
    void AddField(Column column, const wxString& text) {
        if (!text.empty()) {
            Field& f = m_fields[column];
            f.kind = Field::Utf8;
            f.utf8.clear();
            f.kept = nullptr;
            pf::text::AppendUtf8Extended(text.wc_str(), text.length(), f.utf8);
        }
    }
    // A text in the extended UTF-8 form, as a line keeps its value: copied, never made wide.
    void AddFieldText(Column column, std::string_view text) {
        if (!text.empty()) {
            Field& f = m_fields[column];
            f.kind = Field::Utf8;
            f.utf8.assign(text);
            f.kept = nullptr;
        }
    }
    // A long text (a note of a whole record) is taken over rather than copied.
    void AddFieldUtf8(Column column, std::string&& text) {
        if (!text.empty()) {
            m_fields[column].kind = Field::Utf8;
            m_fields[column].utf8 = std::move(text);
            m_fields[column].kept = nullptr;
        }
    }
    // Taken as it is, not copied: the text (a shared note's) stays unchanged until the end of the import.
    void AddFieldUtf8Kept(Column column, const std::string& text) {
        if (!text.empty()) {
            m_fields[column].kind = Field::Utf8;
            m_fields[column].kept = &text;
        }
    }
    void AddField(Column column, const wchar_t* text) {
        if (*text)
            AddField(column, wxString(text));
    }
    void AddFieldInt(Column column, int value) {
        m_fields[column].kind = Field::Int;
        m_fields[column].number = value;
    }
    bool HasField(Column column) const { return m_fields[column].kind != Field::Unset; }
    const Field& GetField(Column column) const { return m_fields[column]; }

    // Writes the row built into the table (now, or handed to the writing thread). A row that sets a column
    // outside the table's insert is written through the general road, after the rows handed over.
    void InsertRow(Table table);

    // A line of the log, after the rows before it; the same in UTF-8 (well-formed).
    void WriteLogLine(const wxString& text);
    void WriteEncodedLogLine(std::string_view utf8);

    // From now on the rows and lines go to a thread of their own.
    void StartThread();
    bool OnThread() const { return m_writer != nullptr; }
    // Until every row handed over is written: before the pass asks the database anything itself.
    void WaitForWriter();
    // Waits for the rows still to be written and ends the writing thread; its times join the import's.
    void FinishWriter();
    // After a failure: ends the writing thread, dropping what it had not written.
    void Abandon();
    // A write on the writing thread failed: the import ends.
    bool WriterFailed() const { return m_bWriterFailed; }

private:
    // The columns the prepared insert of a statement names (the last statement: Units with a CreateDate).
    static const std::vector<Column>& InsertColumns(int statement);

    // Rows and log lines as the second pass hands them to the writing thread, in order: the texts in the
    // form the database takes (UTF-8), in the batch's own bytes or, when long, where they are kept until
    // written (a shared note, or a text the batch took over). A small file writes each row at once the same
    // way, without a thread.
    struct WriteBatch {
        enum class Op : unsigned char { Row, Line, EncodedLine };
        // A column of a row that has a value; the others are null.
        struct Cell {
            Field::Kind kind;            // Int, or Utf8 for every text
            unsigned position;           // among the insert's columns, from 0
            long long number;            // of an Int; else where the text is in `bytes`
            size_t size;                 // of the text
            const std::string* inPlace;  // a long text bound where it is, else null
        };
        struct Entry {
            Op op;
            int statement;
            size_t first, count;  // cells of a row; a line's index in `lines` or its bytes
        };
        std::string bytes;
        std::vector<Cell> cells;
        std::vector<Entry> entries;
        std::vector<wxString> lines;
        size_t lineChars = 0;           // of `lines`
        std::deque<std::string> owned;  // long texts taken over; a deque keeps them in place as it grows
        void Clear();
        size_t Bytes() const {
            size_t size = bytes.size() + cells.size() * sizeof(Cell) + lines.size() * sizeof(wxString) +
                          lineChars * sizeof(wchar_t);
            for (const std::string& text : owned)
                size += text.size();
            return size;
        }
    };
    void AddRow(WriteBatch& batch, int statement);
    void WriteBatchNow(WriteBatch& batch);
    // The rows of a batch between two log lines go in table by table, several to a statement (a bulk
    // writer's runs). Each table gets its rows in the order they came, which is all the tables keep (the keys
    // say the rest), the tables go in the order of their first rows, and a log line is written after the
    // rows before it, as one by one. A few rows between two log lines go one by one in their order.
    static constexpr std::array<size_t, 2> kRowsPerInsert = {64, 16};
    void WriteRows(WriteBatch& batch, size_t first, size_t end);
    // Rows of one statement, the entries' in their order; the writing thread's.
    void WriteTableRows(WriteBatch& batch, const size_t* entries, size_t count);
    db::BulkWriter& Writer(int statement);
    // Hands the rows and lines gathered so far to the writing thread.
    void HandBatch();
    // The same once the batch has grown large: a record of a million lines the log lists, say.
    void HandBatchWhenFull();

    static constexpr size_t kKeptFieldChars = size_t{1} << 16;

    db::Connection& m_conn;
    ZZTextIO& m_log;
    pf::PhaseTimes& m_times;
    std::array<Field, kColumnCount> m_fields;
    CreateDateNow m_createDateNow;
    std::vector<size_t> m_tableRows;  // the writing thread's: the entries of one table's rows
    // By statement, made when first written to; the last: Units with a CreateDate.
    std::array<std::unique_ptr<db::BulkWriter>, kTableCount + 1> m_writers;
    WriteBatch m_batch;
    pf::PhaseTimes m_writerTimes;
    bool m_bWriterFailed = false;
    // Last: it ends, and stops using the members above, before they go.
    std::unique_ptr<pf::BatchQueue<WriteBatch>> m_writer;
};
