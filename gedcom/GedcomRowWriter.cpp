#include "gedcom/GedcomRowWriter.h"

#include <algorithm>
#include <utility>

#include "platform/db/DbError.h"

namespace {

wxString Wide(std::string_view utf8) {
    const std::wstring wide = pf::text::DecodeUtf8Extended(utf8);
    return wxString(wide.data(), wide.size());
}

// Indexed by GedcomRowWriter::Column.
const wchar_t* const kColumnNames[] = {
    L"UnitId",         L"Tag",        L"Sex",           L"Givenname",   L"Surname",
    L"Prefix",         L"Postfix",    L"PrivateText",   L"UserREFN",    L"FirstDate",
    L"FirstTag",       L"LastDate",   L"LastTag",       L"SourceId",    L"SourceText",
    L"CreateDate",     L"NoticeRow",  L"Description",   L"FromDate",    L"ToDate",
    L"FromDatePrefix", L"Place",      L"NoteText",      L"Address",     L"PostalCode",
    L"PostOffice",     L"Country",    L"Email",         L"NoticeType",  L"MediaTitle",
    L"MediaFilename",  L"RelationId", L"UnitIdA",       L"UnitIdB",     L"RelationRowA",
    L"RelationRowB",   L"BeginType",  L"BeginFromDate", L"BeginToDate", L"BeginFromDatePrefix",
    L"BeginPlace",     L"EndType",    L"EndFromDate",   L"EndToDate",   L"EndFromDatePrefix",
    L"EndPlace"};

const wchar_t* const kTableNames[] = {L"Units", L"Notices", L"Relations"};

}  // namespace

GedcomRowWriter::GedcomRowWriter(db::Connection& connection, ZZTextIO& log, pf::PhaseTimes& times)
    : m_conn(connection), m_log(log), m_times(times) {}

GedcomRowWriter::~GedcomRowWriter() {
    m_writer.reset();
}

const std::vector<GedcomRowWriter::Column>& GedcomRowWriter::InsertColumns(int statement) {
    static_assert(std::size(kColumnNames) == kColumnCount);
    // The prepared insert of each table names these columns; CreateDate is left out so that it keeps its
    // default unless a CHAN line gave one.
    static const std::vector<Column> kTableColumns[] = {
        {kUnitId, kTag, kSex, kGivenname, kSurname, kPrefix, kPostfix, kPrivateText, kUserREFN, kFirstDate,
         kFirstTag, kLastDate, kLastTag, kSourceId, kSourceText},
        {kUnitId,         kTag,        kNoticeRow, kDescription, kFromDate,   kToDate,
         kFromDatePrefix, kPlace,      kNoteText,  kSourceId,    kSourceText, kAddress,
         kPostalCode,     kPostOffice, kCountry,   kEmail,       kNoticeType, kMediaTitle,
         kMediaFilename,  kGivenname,  kSurname,   kPrefix,      kPostfix},
        {kRelationId, kTag,         kUnitIdA,     kUnitIdB,       kRelationRowA,      kRelationRowB,
         kNoteText,   kDescription, kBeginType,   kBeginFromDate, kBeginToDate,       kBeginFromDatePrefix,
         kBeginPlace, kEndType,     kEndFromDate, kEndToDate,     kEndFromDatePrefix, kEndPlace,
         kSourceId,   kSourceText}};
    static const std::vector<Column> kUnitsWithCreateDate = [] {
        std::vector<Column> columns = kTableColumns[kUnits];
        columns.push_back(kCreateDate);
        return columns;
    }();
    return statement == kTableCount ? kUnitsWithCreateDate : kTableColumns[statement];
}

void GedcomRowWriter::InsertRow(Table table) {
    // Files from most programs carry a CHAN date on every person, so that form gets a statement of its own.
    const bool withCreateDate = table == kUnits && HasField(kCreateDate);
    const int statement = withCreateDate ? kTableCount : table;
    const std::vector<Column>& columns = InsertColumns(statement);

    size_t setCount = 0, setInList = 0;
    for (const Field& f : m_fields)
        setCount += f.kind != Field::Unset;
    for (Column c : columns)
        setInList += m_fields[c].kind != Field::Unset;
    if (setInList != setCount) {
        // A column outside the lists takes the general road.
        db::ColumnValues row;
        for (int c = 0; c < kColumnCount; ++c) {
            const Field& f = m_fields[c];
            if (f.kind == Field::Utf8)
                row.Set(kColumnNames[c], Wide(f.Utf8Text()));
            else if (f.kind == Field::Int)
                row.Set(kColumnNames[c], f.number);
        }
        WaitForWriter();
        m_times.Mark("convert");
        m_conn.InsertRow(kTableNames[table], row);
        m_times.Mark("insert");
        return;
    }

    AddRow(m_batch, statement);
    if (m_writer) {
        HandBatchWhenFull();
        return;
    }
    m_times.Mark("convert");
    WriteBatchNow(m_batch);
    m_times.Mark("insert");
}

void GedcomRowWriter::WriteBatch::Clear() {
    bytes.clear();
    cells.clear();
    entries.clear();
    lines.clear();
    lineChars = 0;
    owned.clear();
}

// The texts are made exactly as binding them straight from the fields made them.
void GedcomRowWriter::AddRow(WriteBatch& batch, int statement) {
    const std::vector<Column>& columns = InsertColumns(statement);
    const size_t first = batch.cells.size();
    for (size_t k = 0; k < columns.size(); ++k) {
        Field& f = m_fields[columns[k]];
        if (f.kind == Field::Unset)
            continue;
        WriteBatch::Cell& cell = batch.cells.emplace_back(WriteBatch::Cell{
            f.kind == Field::Int ? Field::Int : Field::Utf8, static_cast<unsigned>(k), 0, 0, nullptr});
        const auto addBytes = [&batch, &cell](std::string_view utf8) {
            cell.number = static_cast<long long>(batch.bytes.size());
            cell.size = utf8.size();
            batch.bytes.append(utf8);
        };
        if (f.kind == Field::Int) {
            cell.number = f.number;
        } else if (!pf::text::IsWellFormedUtf8(f.Utf8Text(), false)) {
            // As the wide text binds; the bytes are the wide string's own, so it must outlive them.
            const wxString wide = Wide(f.Utf8Text());
            const wxScopedCharBuffer utf8 = wide.utf8_str();
            addBytes(std::string_view(utf8.data(), utf8.length()));
        } else if (f.Utf8Text().size() <= kKeptFieldChars) {
            addBytes(f.Utf8Text());
        } else if (f.kept) {
            cell.inPlace = f.kept;  // a shared note, kept to the end of the import
        } else {
            // Taken over: the field's buffer of a whole long note would go with the row anyway.
            cell.inPlace = &batch.owned.emplace_back(std::move(f.utf8));
        }
    }
    batch.entries.push_back({WriteBatch::Op::Row, statement, first, batch.cells.size() - first});
}

void GedcomRowWriter::WriteBatchNow(WriteBatch& batch) {
    struct ClearAfter {
        WriteBatch& batch;
        ~ClearAfter() { batch.Clear(); }
    } clearAfter{batch};
    for (size_t e = 0; e < batch.entries.size();) {
        const WriteBatch::Entry& entry = batch.entries[e];
        if (entry.op == WriteBatch::Op::Row) {
            size_t end = e + 1;
            while (end < batch.entries.size() && batch.entries[end].op == WriteBatch::Op::Row)
                ++end;
            WriteRows(batch, e, end);
            e = end;
            continue;
        }
        if (entry.op == WriteBatch::Op::Line)
            m_log.WriteLine(batch.lines[entry.first]);
        else
            m_log.WriteEncodedLine(std::string_view(batch.bytes).substr(entry.first, entry.count));
        ++e;
    }
}

void GedcomRowWriter::WriteRows(WriteBatch& batch, size_t first, size_t end) {
    if (end - first < kRowsPerInsert.back()) {
        for (size_t e = first; e < end; ++e)
            WriteTableRows(batch, &e, 1);
        return;
    }
    // The tables in the order their first rows came: a table's first row ever also makes its line in
    // sqlite_sequence, and those lines keep their order.
    std::vector<int> statements;
    for (size_t e = first; e < end; ++e)
        if (std::find(statements.begin(), statements.end(), batch.entries[e].statement) == statements.end())
            statements.push_back(batch.entries[e].statement);
    for (int statement : statements) {
        m_tableRows.clear();
        for (size_t e = first; e < end; ++e)
            if (batch.entries[e].statement == statement)
                m_tableRows.push_back(e);
        WriteTableRows(batch, m_tableRows.data(), m_tableRows.size());
    }
}

// The rows of every statement but the one that writes a CHAN line's date take the creation time the column's
// default would give them, bound once for all the rows of a run: the default works the local time out again
// for every row.
db::BulkWriter& GedcomRowWriter::Writer(int statement) {
    std::unique_ptr<db::BulkWriter>& writer = m_writers[static_cast<size_t>(statement)];
    if (!writer) {
        std::vector<wxString> names;
        for (Column c : InsertColumns(statement))
            names.emplace_back(kColumnNames[c]);
        db::BulkWriter::Options options;
        options.rowsPerStatement.assign(kRowsPerInsert.begin(), kRowsPerInsert.end());
        if (statement != kTableCount)
            options.sharedColumn = "CreateDate";
        writer = std::make_unique<db::BulkWriter>(m_conn,
                                                  kTableNames[statement == kTableCount ? kUnits : statement],
                                                  std::move(names), std::move(options));
    }
    return *writer;
}

void GedcomRowWriter::WriteTableRows(WriteBatch& batch, const size_t* entries, size_t count) {
    db::BulkWriter& writer = Writer(batch.entries[entries[0]].statement);
    writer.SetShared(m_createDateNow.Text());
    // Every text is read by the engine where it is, in the batch's bytes or where a long one is kept, which
    // stay as they are until the batch is written: the record the insert makes of it is a copy already.
    const std::string_view bytes = batch.bytes;
    writer.Write(writer.AllColumns(), count, [&](size_t i, db::BulkWriter::Row& row) {
        const WriteBatch::Entry& entry = batch.entries[entries[i]];
        const WriteBatch::Cell* const end = batch.cells.data() + entry.first + entry.count;
        for (const WriteBatch::Cell* cell = batch.cells.data() + entry.first; cell != end; ++cell) {
            if (cell->kind == Field::Int)
                row.Int(cell->position, cell->number);
            else if (cell->inPlace)
                row.Text(cell->position, *cell->inPlace);
            else
                row.Text(cell->position, bytes.substr(static_cast<size_t>(cell->number), cell->size));
        }
    });
}

void GedcomRowWriter::HandBatch() {
    if (!m_writer || m_batch.entries.empty())
        return;
    m_times.Mark("convert");
    WriteBatch full = std::exchange(m_batch, m_writer->Take());
    try {
        m_writer->Hand(std::move(full));
    } catch (const db::DbError&) {
        m_bWriterFailed = true;
        throw;
    }
    m_times.Mark("reader waits for the writing thread");
}

void GedcomRowWriter::HandBatchWhenFull() {
    if (m_batch.entries.size() >= 1024 || m_batch.Bytes() >= (size_t{1} << 20))
        HandBatch();
}

void GedcomRowWriter::WaitForWriter() {
    if (!m_writer)
        return;
    HandBatch();
    m_times.Mark("convert");
    try {
        m_writer->Wait();
    } catch (const db::DbError&) {
        m_bWriterFailed = true;
        throw;
    }
    m_times.Mark("reader waits for the writing thread");
}

void GedcomRowWriter::FinishWriter() {
    if (!m_writer)
        return;
    WaitForWriter();
    m_writer.reset();
    m_times.Add(m_writerTimes);
    m_times.Restart();
}

void GedcomRowWriter::WriteLogLine(const wxString& text) {
    if (!m_writer) {
        m_log.WriteLine(text);
        return;
    }
    m_batch.entries.push_back({WriteBatch::Op::Line, 0, m_batch.lines.size(), 0});
    m_batch.lines.push_back(text);
    m_batch.lineChars += text.length();
    HandBatchWhenFull();
}

void GedcomRowWriter::WriteEncodedLogLine(std::string_view utf8) {
    if (!m_writer) {
        m_log.WriteEncodedLine(utf8);
        return;
    }
    m_batch.entries.push_back({WriteBatch::Op::EncodedLine, 0, m_batch.bytes.size(), utf8.size()});
    m_batch.bytes.append(utf8);
    HandBatchWhenFull();
}

void GedcomRowWriter::StartThread() {
    m_writer = std::make_unique<pf::BatchQueue<WriteBatch>>(
        m_writerTimes, 8, "insert", "waiting for rows", [this](WriteBatch& batch) { WriteBatchNow(batch); });
}

void GedcomRowWriter::Abandon() {
    m_writer.reset();
    m_batch.Clear();
}
