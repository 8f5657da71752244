/*
 * Builds the request URLs of the parish service, sends them over HTTP and hands back a parsed
 * ParishAnswer or a decoded picture. A caller gets leave with AskConsent and builds its URL on the
 * user-interface thread, then gives the fetch to RunRequest, which passes it to m_waiter when one
 * is set. FetchAnswer and DownloadPicture both check the consent and go through Get, which handles
 * timeouts, cancelling and failed connections. The consent is held twice, in the service's atomic
 * copy and in the program's shared int: a failed connection resets the copy at once, the shared
 * one through ForgetConsent.
 */
#include "maps/ParishService.h"

#include <chrono>
#include <utility>
#include <wx/filename.h>

#include "core/ParishWindow.h"
#include "core/PelloraniaApp.h"
#include "core/RepoRunning.h"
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
        32998,               // "... finns på servern %s och fordrar Internetkontakt. Har du Internetkontakt"
    IDS_WAIT_TITLE = 33241,  // "Finlands församlingar"
    IDS_WAITING = 33242,     // "Väntar på svar från %s"
    IDS_NO_FOLDER = 33243,   // "Mappen %s för kartorna kan inte skapas: %s"
};

void Tell(const wxString& text) {
    ui::Message(text, ui::Buttons::Ok, ui::Icon::Warning);
}

}  // namespace

// The context carries the address of the application's consent, not its value, so an answer given
// in one window reaches the others. Without an application the pointer stays null and each service
// keeps its own consent.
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

// Copies the consent as it stands now but keeps the pointer, so the shared int must outlive the
// service. AskConsent reads it again, since this copy grows old.
ParishService::ParishService(const ParishServiceContext& context)
    : m_strDataFolder(context.dataFolder),
      m_pSharedConsent(context.sharedConsent),
      m_nConsent(context.sharedConsent ? *context.sharedConsent : 0) {
    // The language comes from the profile, which anyone can edit: it is escaped as a name is.
    m_strLanguage = EscapeName(context.language);
}

wxString ParishService::BaseAddress() const {
    const wxString base = DefaultSetting("miniurl");
    return base.empty() ? wxString(kParishServiceAddress) : base;
}

// Swaps the address on an exact match with the older built-in one; any other address from the
// settings passes through unchanged.
wxString ParishService::MapAddress() const {
    const wxString base = BaseAddress();
    return base == kOlderParishServiceAddress ? wxString(kParishServiceAddress) : base;
}

bool ParishService::AskConsent(const wxString& address) {
    // Another window may have changed it since: a failed connection takes it back for the whole program.
    if (m_pSharedConsent)
        m_nConsent = *m_pSharedConsent;
    if (m_nConsent > 0)
        return true;
    const ui::Answer answer = ui::Message(wxString::Format(pf::LoadResourceString(IDS_ASK_INTERNET), address),
                                          ui::Buttons::YesNo, ui::Icon::Question);
    // 1 is leave and -1 a refusal; 0 means not asked, or taken back after a failed connection. The
    // test above is for more than 0, so both 0 and -1 lead to the question at the next call.
    m_nConsent = answer == ui::Answer::Yes ? 1 : -1;
    if (m_pSharedConsent)
        *m_pSharedConsent = m_nConsent;
    return m_nConsent > 0;
}

// Works character by character: "Åbo gamla" becomes "%c5bo+gamla", as Å is 0xC5. Digits are
// escaped too, "1" as "%31". "&", "=" and "+" become "%26", "%3d" and "%2b", so a name cannot end
// its own key or start another.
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
    return wxString::Format("%s/srk?CMD=POS&LANG=%s&NAME=%s", BaseAddress(), m_strLanguage, EscapeName(name));
}

wxString ParishService::DetailsUrl(int parishId) const {
    return wxString::Format("%s/srk?CMD=SRK&LANG=%s&ID=%d", BaseAddress(), m_strLanguage, parishId);
}

wxString ParishService::RecordListUrl(const char* command, int parishId) const {
    return wxString::Format("%s/srk?CMD=%s&LANG=%s&ID=%d", BaseAddress(), command, m_strLanguage, parishId);
}

wxString ParishService::ParishMapUrl(int parishId) const {
    return wxString::Format("%s/srk?CMD=MAP&ID=%d", MapAddress(), parishId);
}

wxString ParishService::CountryMapUrl() const {
    return MapAddress() + "/srk?CMD=MAP&ID=FI";
}

// The names follow the language with nothing between, so the text must begin with "&":
// "&NAME=Pori&NAME=Vasa" gives "...&LANG=SE&NAME=Pori&NAME=Vasa" for the language SE.
wxString ParishService::BatchUrl(const wxString& names) const {
    return wxString::Format("%s/srk?CMD=POS&LANG=%s%s", MapAddress(), m_strLanguage, names);
}

// May run on a worker, so it writes the atomic copy itself and leaves the shared int to
// m_onNoConnection when that is set. With the copy at 0, the remaining requests of a run stop at
// HasConsent and send nothing.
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
    // Two ways to stop are joined here: Cancel, which any thread may call, and m_cancelled, which
    // RunRequest ties to the progress dialog.
    request.cancelled = [this] { return m_bCancel || (m_cancelled && m_cancelled()); };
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

// With no writer given to Get, the body stays in memory and is parsed from there. Reads m_nConsent
// and never asks, so it can run on a worker; the caller must have called AskConsent before.
std::optional<ParishAnswer> ParishService::FetchAnswer(const wxString& url, const wxString& base,
                                                       Checks checks) {
    if (!HasConsent())
        return std::nullopt;
    const std::optional<pf::HttpResponse> response = Get(url, base, kMaxAnswerBytes, {});
    if (!response)
        return std::nullopt;
    ParishAnswer answer = ParishAnswer::Parse(response->body);
    // The order decides whether the person hears of it: an answer that has no document and is not
    // well formed ends silently with DocumentFirst, but brings the bad-answer message with
    // WellFormedFirst.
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

// Callers must test for the empty string, which means that the folder could not be made and the
// person has been told.
wxString ParishService::ImagesFolder() const {
    const wxString folder =
        pf::JoinPath(m_strDataFolder.empty() ? pf::UserDataFolder() : m_strDataFolder, "Miniprojekt_images");
    wxString reason;
    if (!pf::MakeFolder(folder, &reason)) {
        Tell(wxString::Format(pf::LoadResourceString(IDS_NO_FOLDER), folder, reason));
        return wxString();
    }
    return folder;
}

// The order is open, receive, decode, commit. Each return before Commit leaves the file at path as
// it was.
std::unique_ptr<pf::Picture> ParishService::DownloadPicture(const wxString& url, const wxString& base,
                                                            const wxString& path) {
    if (!HasConsent())
        return nullptr;
    // The decode shares the request's time limit: a server cannot gain time by sending a picture that is
    // slow to decode.
    pf::PictureLimits limits;
    limits.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nTotalTimeoutMs);
    limits.maxBytes = kMaxImageBytes;
    limits.stopped = [this] { return m_bCancel || (m_cancelled && m_cancelled()); };
    // Opened before the request, so a folder that cannot be written to ends the download before
    // anything is sent.
    pf::AtomicFile file(path);
    if (!file.Open()) {
        Tell(file.ErrorText());
        return nullptr;
    }
    const std::optional<pf::HttpResponse> response = Get(
        url, base, kMaxImageBytes, [&file](const char* data, size_t size) { return file.Write(data, size); });
    if (!response)
        return nullptr;
    // Get passes a failed write on without a message, because the reason is known to the file
    // alone.
    if (response->outcome == pf::HttpResponse::Outcome::WriteFailed) {
        Tell(file.ErrorText());
        return nullptr;
    }
    auto picture = std::make_unique<pf::Picture>();
    switch (picture->Read(file.TempPath(), limits)) {
        case pf::PictureRead::Read:
            break;
        case pf::PictureRead::Stopped:
            return nullptr;
        case pf::PictureRead::Refused:
            Tell(wxString::Format(pf::LoadResourceString(IDS_BAD_PICTURE), url));
            return nullptr;
        case pf::PictureRead::NoDecoder:
            Tell(pf::NoDecoderText());
            return nullptr;
    }
    // Comes after the decode, which read the temporary file: what replaces the old map has already
    // proved to be a picture.
    if (!file.Commit()) {
        Tell(file.ErrorText());
        return nullptr;
    }
    return picture;
}

// Clears an earlier Cancel first, or the new request would stop at once. The waiter must not
// return before the work has ended, since the work refers to the request and to locals of this
// call.
void ParishService::RunRequest(const wxString& address, const std::function<void()>& request) {
    ClearCancel();
    if (!m_waiter) {
        request();
        return;
    }
    // The worker must not write the application's consent: it is taken back here once the worker is done.
    bool noConnection = false;
    // A handler the caller had set is put aside for this run, not called, and put back afterwards.
    std::function<void()> previous =
        std::exchange(m_onNoConnection, [&noConnection] { noConnection = true; });
    m_waiter(address, [this, &request](JobProgress& progress) {
        m_cancelled = [&progress] { return progress.CancelRequested(); };
        request();
    });
    // The worker has been joined, however its request ended.
    m_cancelled = nullptr;
    m_onNoConnection = std::move(previous);
    if (noConnection)
        ForgetConsent();
}

// The returned waiter holds its own copy of the delay, so it can be kept in m_waiter after this
// call. It relies on RunRepoJob to return once the worker is done, as RunRequest requires.
ParishService::Waiter ParishService::WaitBehindProgress(int showAfterMs) {
    return [showAfterMs](const wxString& address, RepoWork work) {
        RepoJobStart start;
        start.titleId = IDS_WAIT_TITLE;
        start.lineFormatId = IDS_WAITING;
        start.text = address;  // the line format names it
        start.showAfterMs = showAfterMs;
        RunRepoJob(start, std::move(work));
    };
}
