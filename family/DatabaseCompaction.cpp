#include "family/DatabaseCompaction.h"

#include <optional>

#include "core/DatabaseCommands.h"
#include "core/Log.h"
#include "core/TemplateDatabase.h"
#include "core/Utilities.h"
#include "family/FamilyDatabaseCheck.h"
#include "family/UnitDates.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned IDS_FILE_NOT_RENAMED = 32878;

const char* const kSwedishLocale = "0x0000041d";
const char* const kEnglishLocale = "0x00000409";

wxString CollationLanguageOf(const wxString& locale) {
    return locale == kSwedishLocale ? "SE" : "EN";
}

}  // namespace

wxString CompactionLocale(const wxString& reportLanguage) {
    return reportLanguage == "FI" || reportLanguage == "SE" ? kSwedishLocale : kEnglishLocale;
}

bool CompactDatabase(const wxString& source, const wxString& target, const wxString& locale) {
    const wxString localeId = locale.empty() ? CompactionLocale("SE") : locale;

    // The program's own connection would keep writing into the file that is being replaced.
    for (const wxString& path : {source, target}) {
        if (FindOpenDocumentByPath(path, false)) {
            ui::Message(wxString::Format(L"Databasen %s är öppen. Stäng den innan den komprimeras.", path),
                        ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
    }

    ui::WaitCursor wait;
    Log("Starting to Compact database " + source);
    // The compacted copy is made and its dates recomputed under a temporary name; only the complete file
    // replaces the target, with the target's mode (in place: the source's).
    NewDatabaseFile copy(target);
    try {
        db::Connection from;
        // The recomputation writes Units, so a trigger of the file's own would run on every row of the copy.
        const wxString refusal = OpenFamilyDatabase(from, source, db::Connection::Mode::ReadOnly);
        if (!refusal.empty()) {
            ui::Message(refusal, ui::Buttons::Ok, ui::Icon::Warning);
            return false;
        }
        if (!copy.Reserve()) {
            ui::Message(wxString::Format(L"Filen %s kunde inte skapas\n%s", target, copy.GetErrorText()),
                        ui::Buttons::Ok, ui::Icon::Error);
            return false;
        }
        db::WriteCompactedCopy(from, copy.GetPath());
        from.Close();
    } catch (const db::DbError& e) {
        copy.Discard();
        ShowComError(e);
        return false;
    }
    Log("Compact performed to " + target);

    Log("Starting update of units dates. LanguageId: " + CollationLanguageOf(localeId) +
        ", Locale:" + localeId);
    std::optional<db::DbError> failure;
    try {
        db::Connection connection;
        connection.Open(copy.GetPath(), db::Connection::Mode::ReadWrite);
        LimitIdsToReadable(connection);
        connection.SetCollationLanguage(CollationLanguageOf(localeId));
        if (RecomputeUnitDates(connection, DateNotice::LastInOrder, &failure))
            Log("Units dates updated");
    } catch (const db::DbError& e) {
        failure.emplace(e);
    }
    if (failure) {
        // A copy with stale dates is no compaction: the person would never learn that the dates are wrong.
        copy.Discard();
        ShowFailureAfterError(
            wxString::Format(wxString::FromUTF8("Databasen %s kunde inte komprimeras: personernas första och "
                                                "sista datum kunde inte räknas om."),
                             source) +
                "\n" + UnchangedFilesText(),
            *failure);
        return false;
    }

    if (!copy.Commit()) {
        wxString format = pf::LoadResourceString(IDS_FILE_NOT_RENAMED);
        if (format.empty())
            format = wxString::FromUTF8("Filen %s kunden inte omdöpas");
        ui::Message(wxString::Format(format, target) + "\n" + copy.GetErrorText(), ui::Buttons::Ok,
                    ui::Icon::Error);
        return false;
    }
    return true;
}
