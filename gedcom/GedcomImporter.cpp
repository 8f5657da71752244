#include "gedcom/GedcomImporter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>
#include <unordered_map>
#include <vector>
#include <wx/datetime.h>

#include "core/Utilities.h"
#include "family/ImportWrites.h"
#include "family/RelationWrites.h"
#include "platform/db/Engine.h"
#include "platform/ui/UserInterface.h"

namespace {

// The page cache of the import's connection, in KiB.
constexpr int kPageCacheKib = 2048;

}  // namespace

GedcomImporter::GedcomImporter(db::Connection& connection, const wxString& gedcomPath,
                               const wxString& logPath)
    : m_conn(connection), m_strSourcePath(gedcomPath), m_strLogPath(logPath) {}

GedcomImporter::~GedcomImporter() {
    m_rows.Abandon();
    try {
        if (m_conn.InTransaction())
            m_conn.Rollback();
    } catch (const db::DbError&) {
        // Nothing is left to undo that the engine has not undone.
    }
}

// The whole pass is one transaction. The secondary indexes of the three tables it fills are dropped at its
// start and made again from their own stored SQL before it commits: keeping them up to date row by row
// took a third of the import, one CREATE INDEX over the finished table takes a fraction of that. A small
// file keeps them: making them again would cost more than its rows. Because both happen inside the
// transaction, a crash leaves the database as it was before the pass, never without its indexes; a cancel
// or a database error still keeps the rows read so far.
void GedcomImporter::SecondPass() {
    wxString lastTag;
    int n = 0;
    bool stopped = false;
    m_conn.Begin();
    m_records.IndexAdoptions();
    // Kept as the rows go in, since their entries come in key order and each goes at the end of its index,
    // which costs less than making the index again: those on columns the pass never writes (their entries
    // in the order of the rows) and that of the notices by person and row (a person's notices come
    // together, in their order, one person after the other).
    const std::vector<wxString> indexes =
        m_nFileLength >= m_nKeepIndexesBelow
            ? DropSecondaryIndexes(m_conn, {"Units", "Notices", "Relations"},
                                   {"Units_GroupId", "Units_CheckOutId", "Notices_UnitId_NoticeRow"})
            : std::vector<wxString>();
    // A new database's tables hold no row the pass could collide with, and the ids it gives are its own, so
    // no row written on the thread is refused the way a record is: any failure there ends the import.
    if (m_nFileLength >= m_nWriteOnThreadFrom)
        m_rows.StartThread();
    m_times.Mark("second pass setup");
    try {
        stopped = m_records.ReadAllRecords(n, lastTag);
        m_rows.FinishWriter();
    } catch (const db::DbError&) {
        m_rows.Abandon();
        try {
            RestoreSecondaryIndexes(m_conn, indexes);
        } catch (const db::DbError&) {
            // Without its indexes the file must not be kept: the rows of this pass go. On a full disk the
            // engine may have ended the transaction itself, and the error to report is the first one.
            try {
                if (m_conn.InTransaction())
                    m_conn.Rollback();
            } catch (const db::DbError&) {
            }
        }
        throw;
    }
    m_times.Mark("convert");
    RestoreSecondaryIndexes(m_conn, indexes);
    m_times.Mark("index");
    m_conn.Commit();
    m_times.Mark("commit");
    if (!stopped)
        LogUntakenNotes();
    if (stopped || n < 1 || lastTag != L"TRLR")
        ui::Message(L"TRLR post saknas från GEDCOM filen");
    const int notStored = m_records.DuplicateRecords() + m_records.RecordsFailed();
    if (notStored > 0)
        ui::Message(
            wxString::Format(L"%d poster i GEDCOM filen kunde inte sparas (deras id förekom redan "
                             L"eller de gick inte att lagra). De finns i loggfilen %s",
                             notStored, m_strLogPath));
    if (m_records.CouplesNotStored() > 0)
        ui::Message(
            wxString::Format(L"%d familjer med man och hustru men utan vigsel eller skilsmässa "
                             L"sparades inte som par. Valet \"GEDCOM bildar makar av alla barns "
                             L"föräldrar\" sparar dem.",
                             m_records.CouplesNotStored()));
}

// A shared note is stored where a record points to it; one that nothing took would be lost without a word.
void GedcomImporter::LogUntakenNotes() {
    for (const auto& [id, line] : m_firstPass.UntakenNotes())
        m_records.LogLine(
            wxString::Format(L"@%s@ NOTE: rad %d: anteckningen togs inte med, ingen sparad uppgift "
                             L"hänvisar till den",
                             id, line));
}

// Each step runs only when the pass wrote what it works on: a small file is over in a few statements.
void GedcomImporter::CleanUp() {
    const std::vector<int>& marriedFamilies = m_records.MarriedFamilies();
    if (!marriedFamilies.empty()) {
        // A marriage no FAMS line of a spouse's record named (some programs name the couple in the FAM
        // record alone) takes the spouse's next place after those its FAMS lines gave, in the order of the
        // FAM records: two such marriages of one person are never both its first.
        std::unordered_map<int, int> lastPlace;
        for (int f : marriedFamilies)
            for (const int person : {m_ids.husband[f], m_ids.wife[f]}) {
                int& last = lastPlace[person];
                last = std::max(last, m_ids.SpouseRow(f, person));
            }
        for (int f : marriedFamilies)
            for (const int person : {m_ids.husband[f], m_ids.wife[f]})
                if (int& row = m_ids.SpouseRow(f, person); row == 0)
                    row = ++lastPlace[person];
        std::vector<std::tuple<int, int, int>> rows;
        rows.reserve(marriedFamilies.size());
        for (int f : marriedFamilies)
            rows.emplace_back(f, m_ids.SpouseRow(f, m_ids.husband[f]), m_ids.SpouseRow(f, m_ids.wife[f]));
        RelationWrites(m_conn).NumberMarriages(rows);
    }

    // Relations name persons by their numbers only. When every number got its Units row, none can point
    // to a missing person, and the search of every relation for one is left out.
    const bool everyPersonWritten =
        m_records.RecordsFailed() == 0 && !m_ids.indiWritten.empty() &&
        std::find(m_ids.indiWritten.begin() + 1, m_ids.indiWritten.end(), false) == m_ids.indiWritten.end();
    long long orphans = 0;
    if (m_records.WroteRelations() && !everyPersonWritten)
        orphans = RemoveOrphanRelations(m_conn);
    // The message counts the links the log names, one a line of the file: a missing husband takes his
    // marriage and a row for each child with him, so the rows removed are more. Rows removed with a person
    // whose record could not be stored are counted as rows: no such line names them.
    m_nOrphans = m_records.MissingLinks() > 0 ? m_records.MissingLinks() : static_cast<int>(orphans);
    if (m_nOrphans >= 1)
        ui::Message(
            wxString::Format(L"%d släktskap hittades för obefintliga släktingar. Avlägsnat", m_nOrphans));
}

GedcomImporter::Result GedcomImporter::Run() {
    m_file.SetProgress(m_pProgress);
    m_file.SetLog([this](const wxString& text) { m_records.LogLine(text); });
    m_records.allMarriages = m_bAllMarriages;
    m_records.noGedcomId = m_bNoGedcomId;
    m_records.progress = m_pProgress;
    if (!m_file.Open(m_strSourcePath)) {
        const int error = errno;
        ui::Message(wxString::Format(L"GEDCOM filen %s kan inte öppnas: %s", m_strSourcePath,
                                     wxString::FromUTF8(std::strerror(error))),
                    ui::Buttons::Ok, ui::Icon::Error);
        return Result::NotOpened;
    }
    try {
        // A large import fills its tables without their indexes, in key order, and makes the indexes at the
        // end, so a small cache serves it as well as a large one: the pages it fills go to the file as the
        // cache runs full instead of all at the commit, and a cache of hundreds of megabytes (the caller's
        // for a new file) made the import slower, not faster, and held most of its memory.
        db::SetPageCacheSetting(m_conn, -kPageCacheKib);
        m_times.Restart();
        db::Transaction tx(m_conn);
        m_firstPass.Run();
        if (m_file.Stopped() || !m_firstPass.IsGedcom()) {
            m_file.Close();
            if (m_file.Stopped())
                return Result::Stopped;
            ui::Message(wxString::Format(L"Filen %s är ingen GEDCOM fil.", m_strSourcePath), ui::Buttons::Ok,
                        ui::Icon::Error);
            return Result::NotGedcom;
        }
        tx.Commit();
    } catch (const db::DbError& e) {
        m_file.Close();
        ShowComError(e);
        return Result::FirstPassFailed;
    }
    m_file.Close();
    m_times.Mark("first pass");
    m_ids.Build(m_firstPass.FamilyCount(), m_firstPass.SpouseFamilyPointers());
    m_times.Mark("id tables");
    if (m_pProgress)
        m_pProgress->SetText(
            wxString::Format(L"Hämtas %d personer från GEDCOM filen", m_firstPass.PersonCount()));

    m_file.Open(m_strSourcePath);
    m_nFileLength = m_file.FileLength();
    // UTF-8: the log quotes the file, and every character it quotes must survive.
    constexpr int kLogInUtf8 = 2;
    m_logOpen = !m_strLogPath.empty() && m_log.OpenWrite(m_strLogPath, kLogInUtf8);
    m_records.logOpen = m_logOpen;
    if (m_logOpen) {
        m_log.WriteLine(wxDateTime::Now().Format(L"%Y-%m-%d %H:%M:%S") +
                        L" | Förteckning över datatyper som inte tagits med i GEDCOM importen\n");
    }
    Result result = Result::Imported;
    try {
        m_records.Begin(m_nFileLength, m_firstPass.CharEncoding());
        SecondPass();
        CleanUp();
        m_times.Mark("clean-up");
    } catch (const db::DbError& e) {
        if (m_conn.InTransaction()) {
            try {
                m_conn.Rollback();
            } catch (const db::DbError&) {
                // The engine has given the transaction up itself.
            }
        }
        ShowFailureAfterError(
            wxString::Format(
                wxString::FromUTF8("GEDCOM filen %s kunde inte läsas in: ingenting av den sparas."),
                m_strSourcePath),
            e);
        result = Result::DatabaseFailed;
    }
    m_records.Release();
    m_firstPass.Release();
    m_ids.ReleaseChildRows();
    m_file.Close();
    if (m_logOpen)
        m_log.Close();
    return result;
}
