#include "core/TemplateDatabase.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Process.h"
#include "platform/RegularFile.h"
#include "platform/StringTable.h"
#include "platform/Szdd.h"
#include "platform/ui/UserInterface.h"

namespace {

bool ReportNotCreated(const wxString& target, const wxString& reason) {
    ui::Message(wxString::Format(L"Filen %s kunde inte skapas", target) + "\n" + reason, ui::Buttons::Ok,
                ui::Icon::Error);
    return false;
}

}  // namespace

void RemoveDatabaseCompanions(const wxString& databasePath) {
    if (databasePath.empty())
        return;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        ::unlink((databasePath + suffix).utf8_str());
}

void RemoveDatabaseFile(const wxString& databasePath) {
    if (databasePath.empty())
        return;
    ::unlink(databasePath.utf8_str());
    RemoveDatabaseCompanions(databasePath);
}

NewDatabaseFile::NewDatabaseFile(const wxString& target) : m_file(target) {}

NewDatabaseFile::~NewDatabaseFile() {
    Discard();
}

bool NewDatabaseFile::Create(const wxString& templatePath) {
    Discard();
    const wxString& target = m_file.TargetPath();
    std::string bytes;
    // The template is a few hundred kilobytes; anything near the bound is no template.
    if (!pf::ReadRegularFile(templatePath, &bytes, size_t{1} << 30)) {
        ui::Message(pf::LoadResourceString(IDS_TEMPLATE_MISSING), ui::Buttons::Ok, ui::Icon::Error);
        return false;
    }
    std::string database;
    if (pf::IsSzdd(bytes)) {
        wxString reason;
        if (!pf::ExpandSzdd(bytes, &database, &reason))
            return ReportNotCreated(target, templatePath + ": " + reason);
    } else {
        database = std::move(bytes);
    }
    // An empty file would open later as a database without a single table.
    if (database.empty())
        return ReportNotCreated(target, wxString::Format(L"Filen %s är tom", templatePath));

    if (!m_file.Open())
        return ReportNotCreated(target, m_file.ErrorText());
    RemoveDatabaseCompanions(m_file.TempPath());
    if (!m_file.Write(database) || !m_file.HandOver()) {
        const wxString reason = m_file.ErrorText();
        Discard();
        return ReportNotCreated(target, reason);
    }
    // What the builder of the database writes is on its way to the device while it works.
    m_file.StartWriteback();
    return true;
}

bool NewDatabaseFile::Reserve() {
    Discard();
    if (!m_file.Open())
        return false;
    // The temporary name is new, but a journal under it would be another run's and must not be rolled back
    // into this database.
    RemoveDatabaseCompanions(m_file.TempPath());
    if (!m_file.HandOver()) {
        Discard();
        return false;
    }
    return true;
}

bool NewDatabaseFile::Commit() {
    const wxString temp = m_file.TempPath();
    // The old database's journal would otherwise be rolled back into the new one when it opens.
    if (!temp.empty() && m_file.ErrorText().empty())
        RemoveDatabaseCompanions(m_file.TargetPath());
    const bool ok = m_file.Commit();
    RemoveDatabaseCompanions(temp);
    return ok;
}

void NewDatabaseFile::Discard() {
    const wxString temp = m_file.TempPath();
    m_file.Discard();
    RemoveDatabaseCompanions(temp);
}

bool ExpandTemplateDatabase(const wxString& source, const wxString& target) {
    NewDatabaseFile file(target);
    if (!file.Create(source))
        return false;
    if (!file.Commit())
        return ReportNotCreated(target, file.GetErrorText());
    return true;
}
