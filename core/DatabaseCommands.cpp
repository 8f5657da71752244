#include "core/DatabaseCommands.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned IDS_FILE_NOT_RENAMED = 32878;
constexpr unsigned IDS_DATABASE_FILTER = 32972;

const char* const kSwedishLocale = "0x0000041d";
const char* const kEnglishLocale = "0x00000409";

wxString TextOf(unsigned id, const wchar_t* fallback) {
    const wxString text = LoadResourceString(id);
    return text.empty() ? wxString(fallback) : text;
}

// A name of our own in the target's folder, so the final rename stays on one file system and never
// meets another program's file. VACUUM INTO accepts the empty file mkstemp leaves.
wxString MakeTemporaryBeside(const wxString& target, wxString* error) {
    wxFileName name(target);
    name.MakeAbsolute();
    std::string pattern = (name.GetFullPath() + ".XXXXXX").utf8_string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        *error = wxString::FromUTF8(std::strerror(errno));
        return wxString();
    }
    ::close(fd);
    return wxString::FromUTF8(pattern);
}

bool SyncFile(const wxString& path) {
    const int fd = ::open(path.utf8_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void SyncFolderOf(const wxString& path) {
    wxFileName name(path);
    name.MakeAbsolute();
    const int fd = ::open(name.GetPath().utf8_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

wxString CollationLanguageOf(const wxString& locale) {
    return locale == kSwedishLocale ? "SE" : "EN";
}

wxString ReportLanguage() {
    return GetApp().m_strLanguage;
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

wxString CompactionLocale(const wxString& reportLanguage) {
    return reportLanguage == "FI" || reportLanguage == "SE" ? kSwedishLocale : kEnglishLocale;
}

bool CompactDatabase(const wxString& source, const wxString& target, const wxString& locale) {
    const wxString localeId = locale.empty() ? CompactionLocale(ReportLanguage()) : locale;

    // The program's own connection would keep writing into the file that is being replaced.
    for (const wxString& path : {source, target}) {
        if (FindOpenDocumentByPath(path, false)) {
            ui::Message(wxString::Format(L"Databasen %s är öppen. Stäng den innan den komprimeras.", path),
                        ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
    }

    ui::WaitCursor wait;
    wxString error;
    const wxString temp = MakeTemporaryBeside(target, &error);
    if (temp.empty()) {
        ui::Message(wxString::Format(L"Filen %s kunde inte skapas\n%s", target, error), ui::Buttons::Ok,
                    ui::Icon::Error);
        return false;
    }

    Log("Starting to Compact database " + source);
    try {
        db::Connection from;
        from.Open(source, db::Connection::Mode::ReadOnly);
        from.Execute("VACUUM INTO ?", {temp});
        from.Close();
    } catch (const db::DbError& e) {
        ::unlink(temp.utf8_str());
        ShowComError(e);
        return false;
    }
    if (!SyncFile(temp) || ::rename(temp.utf8_str(), target.utf8_str()) != 0) {
        const wxString reason = wxString::FromUTF8(std::strerror(errno));
        ::unlink(temp.utf8_str());
        ui::Message(wxString::Format(TextOf(IDS_FILE_NOT_RENAMED, L"Filen %s kunden inte omdöpas"), target) +
                        "\n" + reason,
                    ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    SyncFolderOf(target);
    Log("Compact performed to " + target);

    Log("Starting update of units dates. LanguageId: " + ReportLanguage() + ", Locale:" + localeId);
    try {
        db::Connection copy;
        copy.Open(target, db::Connection::Mode::ReadWrite);
        copy.SetCollationLanguage(CollationLanguageOf(localeId));
        if (RecomputeUnitDates(copy))
            Log("Units dates updated");
    } catch (const db::DbError& e) {
        // The compacted copy is complete; only its derived dates stay as they were.
        Log("Units dates not updated: " + e.Message());
    }
    return true;
}

bool RecomputeUnitDates(db::Connection& connection, DateNotice pick) {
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
        fill("FirstDate", "FirstTag", "BIRT", false),
        fill("FirstDate", "FirstTag", "CHR", true),
        fill("LastDate", "LastTag", "DEAT", false),
        fill("LastDate", "LastTag", "BURI", true),
    };
    try {
        // The updates rewrite index pages all over the file; a larger page cache for their length keeps
        // those pages from being read and journaled again and again.
        const int cacheSize = connection.QueryValue("PRAGMA cache_size").AsInt();
        connection.Execute("PRAGMA cache_size = -65536");
        bool done = false;
        try {
            db::Transaction transaction(connection);
            for (const wxString& sql : statements)
                connection.Execute(sql);
            transaction.Commit();
            done = true;
        } catch (const db::DbError& e) {
            Log("Units dates not updated: " + e.Message());
        }
        connection.Execute(wxString::Format("PRAGMA cache_size = %d", cacheSize));
        return done;
    } catch (const db::DbError& e) {
        Log("Units dates not updated: " + e.Message());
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

void OnCompactDatabase() {
    const wxString filter =
        TextOf(IDS_DATABASE_FILTER, L"Släktdatabaser (*.plb)|*.plb|Alla databaser (*.*)|*.*||");
    ZFileDialog open(true, "plb", {}, ZFileDialog::kHideReadOnly | ZFileDialog::kFileMustExist, filter);
    open.m_request.title = wxString::FromUTF8("Komprimera databasen");
    if (open.DoModal() != wxID_OK || open.GetPathName().empty())
        return;

    const wxString source = open.GetPathName();
    ZFileDialog save(false, "plb", open.GetFileTitle() + ".plb",
                     ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt, filter);
    save.m_request.title = wxString::FromUTF8("Spara den komprimerade databasen som");
    if (save.DoModal() != wxID_OK || save.GetPathName().empty())
        return;
    CompactDatabase(source, save.GetPathName(), wxString());
}
