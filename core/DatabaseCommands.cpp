#include "core/DatabaseCommands.h"

#include <cctype>
#include <cstring>
#include <wx/docview.h>
#include <wx/filename.h>

#include "core/AppCommands.h"
#include "core/Log.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/Utilities.h"
#include "core/ZFileDialog.h"
#include "platform/Paths.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned IDS_DATABASE_FILTER = 32972;

wxString TextOf(unsigned id, const wchar_t* fallback) {
    const wxString text = LoadResourceString(id);
    return text.empty() ? wxString(fallback) : text;
}

}  // namespace

wxDocument* FindOpenDocumentByPath(const wxString& path, bool activate) {
    if (!GetApp().m_pDocManager || path.empty())
        return nullptr;
    for (wxObject* object : GetApp().m_pDocManager->GetDocumentsVector()) {
        auto* doc = static_cast<wxDocument*>(object);
        if (doc->GetFilename().empty() || !pf::SameFile(doc->GetFilename(), path))
            continue;
        if (activate) {
            if (wxView* view = doc->GetFirstView())
                if (wxWindow* frame = view->GetFrame())
                    frame->Raise();
        }
        return doc;
    }
    return nullptr;
}

wxString GetTemplateDatabasePath() {
    return GetApp().GetProgramFilePath("new");
}

bool CreateNewDatabase(const wxString& path) {
    if (FindOpenDocumentByPath(path, true))
        return false;
    return ExpandTemplateDatabase(GetTemplateDatabasePath(), path);
}

bool CreateNewDatabase(NewDatabaseFile& file) {
    if (FindOpenDocumentByPath(file.GetTarget(), true))
        return false;
    return file.Create(GetTemplateDatabasePath());
}

void UnitDateRule::Reset() {
    m_first = Chosen();
    m_last = Chosen();
}

namespace {

// The tags are ASCII: compared letter by letter, without making a string of the literal for every notice.
bool SameTag(const wxString& tag, const char* ascii) {
    const size_t n = std::strlen(ascii);
    if (tag.length() != n)
        return false;
    const wxStringCharType* chars = tag.wx_str();
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned>(chars[i]);
        if ((c < 0x80 ? static_cast<unsigned>(std::toupper(static_cast<int>(c))) : c) !=
            static_cast<unsigned>(ascii[i]))
            return false;
    }
    return true;
}

}  // namespace

void UnitDateRule::Take(Chosen& chosen, const char* const (&tags)[2], const wxString& tag,
                        const wxString& date) const {
    for (int k = 0; k < 2; ++k) {
        if (!SameTag(tag, tags[k]))
            continue;
        const int rank = k + 1;
        if (chosen.rank == 0 || rank < chosen.rank ||
            (rank == chosen.rank && m_pick == DateNotice::LastInOrder)) {
            chosen.date = date;
            chosen.tag = tag;
            chosen.rank = rank;
        }
        return;
    }
}

void UnitDateRule::Offer(const wxString& tag, const wxString& fromDate) {
    if (fromDate.empty())
        return;
    Take(m_first, kFirstTags, tag, fromDate);
    Take(m_last, kLastTags, tag, fromDate);
}

bool RecomputeUnitDates(db::Connection& connection, DateNotice pick, std::optional<db::DbError>* failure) {
    // One statement per event kind. The subquery picks one qualifying notice by notice order, so the
    // result does not depend on the engine's join order; the IN list limits the work to units that have
    // such a notice (index Notices(Tag, FromDate)). The '+' keeps the planner on Notices(UnitId, Tag), which
    // finds the one or two candidates directly, instead of walking all of a unit's notices in row order.
    const char* order =
        pick == DateNotice::LastInOrder ? "+n.NoticeRow DESC, n.NoticeId DESC" : "+n.NoticeRow, n.NoticeId";
    auto fill = [order](const char* dateColumn, const char* tagColumn, const char* tag, bool onlyWhenEmpty) {
        return wxString::Format(
            "UPDATE Units SET (%s, %s) = (SELECT n.FromDate, n.Tag FROM Notices AS n "
            "WHERE n.UnitId = Units.UnitId AND n.Tag = '%s' AND n.FromDate IS NOT NULL "
            "ORDER BY %s LIMIT 1) "
            "WHERE UnitId IN (SELECT UnitId FROM Notices WHERE Tag = '%s' AND FromDate IS NOT NULL)%s",
            dateColumn, tagColumn, tag, order, tag,
            onlyWhenEmpty ? wxString::Format(" AND %s IS NULL", tagColumn) : "");
    };
    const wxString statements[] = {
        "UPDATE Units SET FirstDate = NULL, FirstTag = NULL, LastDate = NULL, LastTag = NULL",
        fill("FirstDate", "FirstTag", UnitDateRule::kFirstTags[0], false),
        fill("FirstDate", "FirstTag", UnitDateRule::kFirstTags[1], true),
        fill("LastDate", "LastTag", UnitDateRule::kLastTags[0], false),
        fill("LastDate", "LastTag", UnitDateRule::kLastTags[1], true),
    };
    try {
        // The updates rewrite index pages all over the file; a larger page cache for their length keeps
        // those pages from being read and journaled again and again.
        const int cacheSize = db::PageCacheSetting(connection);
        db::SetPageCacheSetting(connection, -65536);
        bool done = false;
        try {
            db::Transaction transaction(connection);
            for (const wxString& sql : statements)
                connection.Execute(sql);
            transaction.Commit();
            done = true;
        } catch (const db::DbError& e) {
            Log("Units dates not updated: " + e.Message());
            if (failure)
                failure->emplace(e);
        }
        db::SetPageCacheSetting(connection, cacheSize);
        return done;
    } catch (const db::DbError& e) {
        Log("Units dates not updated: " + e.Message());
        if (failure && !*failure)
            failure->emplace(e);
        return false;
    }
}

void OnNewDatabase() {
    ZFileDialog chooser(
        false, "plb", {}, ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt,
        TextOf(IDS_DATABASE_FILTER, L"Släktdatabaser (*.plb)|*.plb|Alla databaser (*.*)|*.*||"));
    chooser.m_request.title = wxString::FromUTF8("Skapa en ny databas");
    if (chooser.DoModal() != wxID_OK || chooser.GetPathName().empty())
        return;
    wxString path = chooser.GetPathName();
    if (wxFileName(path).GetExt().empty() && chooser.GetFilterIndex() == 0)
        path += ".plb";
    if (!CreateNewDatabase(path))
        return;
    OpenApplicationFile(path);
}
