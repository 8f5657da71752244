#include "maps/ParishService.h"

#include <wx/filename.h>

#include "core/ParishWindow.h"
#include "core/PelloraniaApp.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/canvas/Picture.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/UserInterface.h"

namespace {

enum : unsigned {
    IDS_NO_INTERNET = 32999,  // "Internetkontakten lyckades inte"
    IDS_BAD_ANSWER = 33000,   // "Felaktigt svar från server %s"
    IDS_BAD_PICTURE = 33001,  // "Bildfil %s är felaktig"
    IDS_ASK_INTERNET =
        32998,  // "... finns på servern %s och fordrar Internetkontakt. Har du Internetkontakt"
};

void Tell(const wxString& text) {
    ui::Message(text, ui::Buttons::Ok, ui::Icon::Warning);
}

}  // namespace

ParishServiceContext ProgramParishContext() {
    ParishServiceContext context;
    if (HasApp()) {
        CPelloraniaApp& app = GetApp();
        context.sharedConsent = &app.m_nInternetConsent;
        context.language = app.m_strLanguage;
        context.dataFolder = app.GetAppDataFolder();
    }
    return context;
}

ParishService::ParishService(const ParishServiceContext& context)
    : m_strDataFolder(context.dataFolder),
      m_pSharedConsent(context.sharedConsent),
      m_nConsent(context.sharedConsent ? *context.sharedConsent : 0) {
    m_strBase = DefaultSetting("miniurl");
    if (m_strBase.empty())
        m_strBase = kParishServiceAddress;
    m_strMapBase = m_strBase == kOlderParishServiceAddress ? wxString(kParishServiceAddress) : m_strBase;
    // The language comes from the profile, which anyone can edit: it is escaped as a name is.
    m_strLanguage = EscapeName(context.language);
}

bool ParishService::AskConsent(const wxString& address) {
    // Another window may have changed it since: a failed connection takes it back for the whole program.
    if (m_pSharedConsent)
        m_nConsent = *m_pSharedConsent;
    if (m_nConsent > 0)
        return true;
    const ui::Answer answer = ui::Message(wxString::Format(pf::LoadResourceString(IDS_ASK_INTERNET), address),
                                          ui::Buttons::YesNo, ui::Icon::Question);
    m_nConsent = answer == ui::Answer::Yes ? 1 : -1;
    if (m_pSharedConsent)
        *m_pSharedConsent = m_nConsent;
    return m_nConsent > 0;
}

wxString ParishService::EscapeName(const wxString& name) {
    wxString out;
    for (wxUniChar c : name) {
        const unsigned value = c.GetValue();
        if ((value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z') || value == '.' ||
            value == ',' || value == '-' || value == '*' || value == '_')
            out += c;
        else if (value == ' ')
            out += '+';
        else
            out += wxString::Format("%%%02x", value & 0xFF);
    }
    return out;
}

wxString ParishService::SearchUrl(const wxString& name) const {
    return wxString::Format("%s/srk?CMD=POS&LANG=%s&NAME=%s", m_strBase, m_strLanguage, EscapeName(name));
}

wxString ParishService::DetailsUrl(int parishId) const {
    return wxString::Format("%s/srk?CMD=SRK&LANG=%s&ID=%d", m_strBase, m_strLanguage, parishId);
}

wxString ParishService::RecordListUrl(const char* command, int parishId) const {
    return wxString::Format("%s/srk?CMD=%s&LANG=%s&ID=%d", m_strBase, command, m_strLanguage, parishId);
}

wxString ParishService::ParishMapUrl(int parishId) const {
    return wxString::Format("%s/srk?CMD=MAP&ID=%d", m_strMapBase, parishId);
}

wxString ParishService::CountryMapUrl() const {
    return m_strMapBase + "/srk?CMD=MAP&ID=FI";
}

wxString ParishService::BatchUrl(const wxString& names) const {
    return wxString::Format("%s/srk?CMD=POS&LANG=%s%s", m_strMapBase, m_strLanguage, names);
}

void ParishService::NoConnection() {
    Tell(pf::LoadResourceString(IDS_NO_INTERNET));
    m_nConsent = 0;
    if (m_onNoConnection)
        m_onNoConnection();
    else
        ForgetConsent();
}

void ParishService::ForgetConsent() {
    m_nConsent = 0;
    if (m_pSharedConsent)
        *m_pSharedConsent = 0;
}

std::optional<pf::HttpResponse> ParishService::Get(const wxString& url, const wxString& base, size_t maxBytes,
                                                   std::function<bool(const char*, size_t)> write) {
    pf::HttpRequest request;
    request.url = url.utf8_string();
    request.maxBytes = maxBytes;
    request.connectTimeoutMs = m_nConnectTimeoutMs;
    request.totalTimeoutMs = m_nTotalTimeoutMs;
    request.cancelled = m_cancelled;
    request.write = std::move(write);
    pf::HttpResponse response = pf::HttpGet(request);
    using Outcome = pf::HttpResponse::Outcome;
    if (response.outcome == Outcome::NoAnswer) {
        NoConnection();
        return std::nullopt;
    }
    if (response.outcome == Outcome::Cancelled)
        return std::nullopt;
    // An error page, a cut-off or oversized body is never read as an answer; a failed write is the writer's
    // to tell.
    if (response.outcome != Outcome::WriteFailed && !response.Ok()) {
        Tell(wxString::Format(pf::LoadResourceString(IDS_BAD_ANSWER), base));
        return std::nullopt;
    }
    return response;
}

std::optional<ParishAnswer> ParishService::FetchAnswer(const wxString& url, const wxString& base,
                                                       Checks checks) {
    if (!HasConsent())
        return std::nullopt;
    const std::optional<pf::HttpResponse> response = Get(url, base, kMaxAnswerBytes, {});
    if (!response)
        return std::nullopt;
    ParishAnswer answer = ParishAnswer::Parse(response->body);
    if (checks == Checks::DocumentFirst && !answer.HasDocument())
        return std::nullopt;
    if (!answer.IsWellFormed()) {
        Tell(wxString::Format(pf::LoadResourceString(IDS_BAD_ANSWER), base));
        return std::nullopt;
    }
    if (!answer.HasDocument())
        return std::nullopt;
    return answer;
}

wxString ParishService::ImagesFolder() const {
    const wxString folder =
        pf::JoinPath(m_strDataFolder.empty() ? pf::UserDataFolder() : m_strDataFolder, "Miniprojekt_images");
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return wxString();
    return folder;
}

bool ParishService::DownloadPicture(const wxString& url, const wxString& base, const wxString& path) {
    if (!HasConsent())
        return false;
    pf::AtomicFile file(path);
    if (!file.Open()) {
        Tell(file.ErrorText());
        return false;
    }
    const std::optional<pf::HttpResponse> response = Get(
        url, base, kMaxImageBytes, [&file](const char* data, size_t size) { return file.Write(data, size); });
    if (!response)
        return false;
    if (response->outcome == pf::HttpResponse::Outcome::WriteFailed) {
        Tell(file.ErrorText());
        return false;
    }
    pf::Picture picture;
    if (!picture.Load(file.TempPath())) {
        Tell(wxString::Format(pf::LoadResourceString(IDS_BAD_PICTURE), path));
        return false;
    }
    if (!file.Commit()) {
        Tell(file.ErrorText());
        return false;
    }
    return true;
}
