/*
 * Keeps the state of a dialog for finding, choosing, adding, changing and deleting source notes. A
 * change of the search text runs SearchSources, which refills m_rows and marks the row of
 * m_nSourceId; ShowSource then loads that note's text, date and usage. The chosen id is the state
 * that the handlers share, so they set it before they search or show. OnOK hands the result over
 * in m_strSourceText and remembers the id in the document for the next Load.
 */
#include "database/SourceMgr.h"

#include "core/Log.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "family/SourceNotes.h"
#include "platform/db/Connection.h"
#include "platform/ui/Question.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned kStrSourceInUse = 32889, kStrUsage = 32899;
const char* const kMoreRows = "...";

}  // namespace

db::Connection* CSourceMgr::GetConnection() const {
    return m_pDatabase ? m_pDatabase->GetConnection() : nullptr;
}

wxString CSourceMgr::SearchPrefix(const wxString& search) {
    // Text controls here end lines with a bare line feed; a pasted text may still carry CR LF.
    const size_t lf = search.find('\n');
    // Only the first line is searched for: "Church\r\nbook" has its line feed at 7, Left(7) keeps
    // the carriage return, and removing that gives "Church". A text that starts with a line feed
    // is not cut there, only limited to kMaxPrefix.
    wxString prefix = search;
    if (lf != wxString::npos && lf >= 1) {
        prefix = search.Left(lf);
        if (prefix.Last() == '\r')
            prefix.RemoveLast();
    }
    return prefix.Left(kMaxPrefix);
}

void CSourceMgr::Load() {
    // Undoes an earlier OnFetch, so the first list is limited again.
    m_nMaxRows = kTypingRows;
    // The one chosen last is also selected in the list, not only shown.
    if (m_nSourceId == 0 && m_pDatabase)
        m_nSourceId = m_pDatabase->m_nLastSourceId;
    OnSearchChange(m_strSearch);
    ShowSource();
}

void CSourceMgr::OnSearchChange(const wxString& text) {
    m_strSearch = text;
    // Fetching everything is offered only while there is no search text.
    m_bFetchEnabled = text.empty();
    SearchSources();
}

void CSourceMgr::OnFetch() {
    // A negative count means no limit. It stays in force for later searches until Load or OnOK
    // sets kTypingRows again.
    m_nMaxRows = -1;
    SearchSources();
}

void CSourceMgr::SearchSources() {
    m_rows.Clear();
    // Row numbers of the old list mean nothing in the new one; the selection is found again by id
    // at the end.
    m_nSelection = -1;
    db::Connection* connection = GetConnection();
    m_rows.SetCollation(connection);
    if (!connection)
        return;
    try {
        // Two rows beyond the limit tell that there are more.
        const size_t limit = m_nMaxRows > 0 ? static_cast<size_t>(m_nMaxRows) + 2 : 0;
        const std::vector<SourceRecord> found =
            SourceNotes(*connection).BeginningWith(SearchPrefix(m_strSearch), limit);
        for (const SourceRecord& source : found)
            m_rows.Append(GetFirstLine(source.SourceNote), source.SourceId);
        // With m_nMaxRows 10 the limit is 12: 12 notes found set the marker, while 11 are listed
        // without it. Without a limit there is never a marker.
        const bool more = limit > 0 && found.size() == limit;
        // The rows came in the order of whole notes; the list is in the order of the lines it shows.
        m_rows.Sort();
        // Inserted after sorting, so that the marker is not sorted in among the notes.
        if (more)
            m_rows.Insert(kMoreRows, 0);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    // Looked up last, because sorting and the marker row both move the indexes.
    if (m_nSourceId != 0)
        m_nSelection = m_rows.FindId(m_nSourceId);
}

void CSourceMgr::ShowSource() {
    db::Connection* connection = GetConnection();
    if (!connection || m_nSourceId == 0)
        return;
    try {
        SourceNotes sources(*connection);
        // When the id has no row, the text and date shown before stay as they are.
        if (const std::optional<SourceRecord> source = sources.Source(m_nSourceId)) {
            m_strSourceText = source->SourceNote;
            Log(wxString::Format("Show source id =%d, note=%s", m_nSourceId, m_strSourceText));
            m_strText = m_strSourceText;
            m_strCreated = FormatStoredDateTime(source->CreateDate);
        }
        // Counted separately for units, notices and relations, the order in which the usage text
        // takes them.
        const SourceNotes::Uses uses = sources.UsesOf(m_nSourceId);
        m_strUsage =
            wxString::Format(LoadResourceString(kStrUsage), uses.units, uses.notices, uses.relations);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

void CSourceMgr::OnSelectSource(int row) {
    // The list may report no row as a negative number; the choice then stays as it was.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return;
    m_nSelection = row;
    m_nSourceId = m_rows.IdAt(row);
    ShowSource();
}

void CSourceMgr::OnAddSource() {
    db::Connection* connection = GetConnection();
    if (!connection)
        return;
    // A copy is needed because ShowSource overwrites m_strText, while the search below must use
    // the text as it was typed.
    const wxString text = m_strText;
    try {
        // A note that is there already is chosen, the oldest when there are several: never a second copy.
        SourceNotes sources(*connection);
        // An empty text is not looked up but goes straight to Add.
        const int existing = text.empty() ? 0 : sources.FindByNote(text);
        m_nSourceId = existing > 0 ? existing : sources.Add(text);
        ShowSource();
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    // The new note becomes the search text, so its row is listed (and selected).
    OnSearchChange(text);
}

void CSourceMgr::OnUpdateSource() {
    db::Connection* connection = GetConnection();
    if (connection && m_nSourceId > 0) {
        try {
            SourceNotes(*connection).SetNote(m_nSourceId, m_strText);
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    // The search text is unchanged, so a note whose new beginning no longer matches it leaves the
    // list although its id stays chosen.
    SearchSources();
}

bool CSourceMgr::OnDeleteSource() {
    db::Connection* connection = GetConnection();
    if (!connection || m_nSourceId == 0)
        return false;
    try {
        SourceNotes sources(*connection);
        // Uses by units, notices and relations are added up; an unused note is removed without a
        // question.
        const int total = sources.UsesOf(m_nSourceId).Total();
        if (total > 0 && ui::AskNoByDefault(wxString::Format(LoadResourceString(kStrSourceInUse), total),
                                            ui::Icon::Question) != ui::Answer::Yes)
            return false;
        sources.Remove(m_nSourceId);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
    // The id is cleared before the search and OnOK, so that neither selects or remembers the note
    // just removed.
    m_nSourceId = 0;
    m_strText.clear();
    SearchSources();
    OnOK();
    return true;
}

void CSourceMgr::OnClearSource() {
    // Gives up the choice without touching the stored note; with id 0, OnOK hands over an empty
    // text.
    m_nSourceId = 0;
    OnOK();
}

void CSourceMgr::OnOK() {
    // The text is taken as it stands in the edit field, including changes that OnUpdateSource has
    // not stored.
    m_strSourceText = m_nSourceId > 0 ? m_strText : wxString();
    m_nMaxRows = kTypingRows;
    if (m_pDatabase)
        m_pDatabase->m_nLastSourceId = m_nSourceId;
}
