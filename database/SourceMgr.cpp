#include "database/SourceMgr.h"

#include <array>

#include "core/Log.h"
#include "core/PathArray.h"
#include "core/Utilities.h"
#include "database/JoinedTransaction.h"
#include "database/ListDoc.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned kStrSourceInUse = 32889, kStrUsage = 32899;
const char* const kMoreRows = "...";

// The tables whose rows can cite a source, in the order the usage text names them.
const char* const kCitingTables[] = {"units", "notices", "relations"};

// How many rows of each citing table cite the source.
std::array<int, 3> CountUses(db::Connection& connection, int sourceId) {
    std::array<int, 3> uses{};
    for (size_t i = 0; i < uses.size(); ++i)
        uses[i] = VariantToInt(connection.QueryValue(
            wxString::Format("select count(*) from %s where sourceid = ?", kCitingTables[i]), {sourceId}));
    return uses;
}

}  // namespace

db::Connection* CSourceMgr::GetConnection() const {
    return m_pDatabase ? m_pDatabase->GetConnection() : nullptr;
}

wxString CSourceMgr::SearchPrefix(const wxString& search) {
    // Text controls here end lines with a bare line feed; a pasted text may still carry CR LF.
    const size_t lf = search.find('\n');
    wxString prefix = search;
    if (lf != wxString::npos && lf >= 1) {
        prefix = search.Left(lf);
        if (prefix.Last() == '\r')
            prefix.RemoveLast();
    }
    return prefix.Left(kMaxPrefix);
}

void CSourceMgr::Load() {
    m_nMaxRows = kTypingRows;
    // The one chosen last is also selected in the list, not only shown.
    if (m_nSourceId == 0 && m_pDatabase)
        m_nSourceId = m_pDatabase->m_nLastSourceId;
    OnSearchChange(m_strSearch);
    ShowSource();
}

void CSourceMgr::OnSearchChange(const wxString& text) {
    m_strSearch = text;
    m_bFetchEnabled = text.empty();
    SearchSources();
}

void CSourceMgr::OnFetch() {
    m_nMaxRows = -1;
    SearchSources();
}

void CSourceMgr::SearchSources() {
    m_rows.Clear();
    m_nSelection = -1;
    db::Connection* connection = GetConnection();
    m_rows.SetCollation(connection);
    if (!connection)
        return;
    try {
        // The Unicode like() folds case; the typed text's own % and _ match themselves.
        db::Recordset rs = connection->Query(
            "select sourceid, sourcenote from sources where sourcenote like ? escape '\\' "
            "order by sourcenote collate pelloran, sourceid",
            {db::EscapeLike(SearchPrefix(m_strSearch)) + "%"});
        bool more = false;
        for (int added = 0; !rs.IsEOF(); rs.MoveNext()) {
            m_rows.Append(GetFirstLine(VariantToString(rs[1])), VariantToInt(rs[0]));
            if (m_nMaxRows > 0 && added++ > m_nMaxRows) {
                more = true;
                break;
            }
        }
        // The rows came in the order of whole notes; the list is in the order of the lines it shows.
        m_rows.Sort();
        if (more)
            m_rows.Insert(kMoreRows, 0);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
    if (m_nSourceId != 0)
        m_nSelection = m_rows.FindId(m_nSourceId);
}

void CSourceMgr::ShowSource() {
    db::Connection* connection = GetConnection();
    if (!connection || m_nSourceId == 0)
        return;
    try {
        Log(wxString::Format("select sourcenote,createdate from sources where sourceid = %d ", m_nSourceId));
        db::Recordset rs =
            connection->Query("select sourcenote, createdate from sources where sourceid = ?", {m_nSourceId});
        if (!rs.IsEOF()) {
            m_strSourceText = VariantToString(rs[0]);
            Log(wxString::Format("Show source id =%d, note=%s", m_nSourceId, m_strSourceText));
            m_strText = m_strSourceText;
            m_strCreated = FormatStoredDateTime(VariantToString(rs[1]));
        }
        const std::array<int, 3> uses = CountUses(*connection, m_nSourceId);
        m_strUsage = wxString::Format(LoadResourceString(kStrUsage), uses[0], uses[1], uses[2]);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
    }
}

void CSourceMgr::OnSelectSource(int row) {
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
    const wxString text = m_strText;
    try {
        // A note that is there already is chosen, the oldest when there are several: never a second copy.
        const int existing =
            text.empty()
                ? 0
                : VariantToInt(connection->QueryValue(
                      "select sourceid from sources where sourcenote = ? order by sourceid", {text}));
        if (existing > 0) {
            m_nSourceId = existing;
        } else {
            CPathArray columns;
            columns.AddStringLimited("sourcenote", text, 0);
            m_nSourceId = static_cast<int>(columns.AddNew(*connection, "sources"));
        }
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
            CPathArray columns;
            columns.AddStringLimited("sourcenote", m_strText, 0);
            columns.Update(*connection, "sources", "sourceid", m_nSourceId);
        } catch (const db::DbError& e) {
            ShowComError(e, wxString(), wxString());
        }
    }
    SearchSources();
}

bool CSourceMgr::OnDeleteSource() {
    db::Connection* connection = GetConnection();
    if (!connection || m_nSourceId == 0)
        return false;
    try {
        const std::array<int, 3> uses = CountUses(*connection, m_nSourceId);
        const int total = uses[0] + uses[1] + uses[2];
        if (total > 0 && ui::Message(wxString::Format(LoadResourceString(kStrSourceInUse), total),
                                     ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
            return false;
        // A citation that names a deleted source would name nothing: the clearing and the delete go together.
        // The citation texts (SourceText) stay.
        JoinedTransaction transaction(*connection);
        for (size_t i = 0; i < uses.size(); ++i)
            if (uses[i] > 0)
                connection->Execute(
                    wxString::Format("update %s set sourceid = null where sourceid = ?", kCitingTables[i]),
                    {m_nSourceId});
        connection->Execute("delete from sources where sourceid = ?", {m_nSourceId});
        transaction.Commit();
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
    m_nSourceId = 0;
    m_strText.clear();
    SearchSources();
    OnOK();
    return true;
}

void CSourceMgr::OnClearSource() {
    m_nSourceId = 0;
    OnOK();
}

void CSourceMgr::OnOK() {
    m_strSourceText = m_nSourceId > 0 ? m_strText : wxString();
    m_nMaxRows = kTypingRows;
    if (m_pDatabase)
        m_pDatabase->m_nLastSourceId = m_nSourceId;
}
