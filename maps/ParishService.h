#pragma once
// The client of the parish-register web service: its addresses, the person's leave to go online, the
// requests with their escaped names, and the two ways an answer comes back (an XML answer into memory, an
// image into the images folder). It has no window: the parish window and the location map each make one.
//
// Made on the user-interface thread, it takes there what it needs of the program around it
// (ParishServiceContext). The addresses and the URLs are read from the settings there, anew for every
// request; the requests themselves run on a worker (RunRequest, or a caller's own worker), so that a slow or
// silent server never holds the windows, and "Avbryt" stops a request within a second.
// Nothing is sent without the person's leave: a request made while the consent is not 1 sends nothing.
// Every failure is told to the person here, through the user-interface door, with the address that was
// contacted; the caller only learns that there is nothing to read.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <wx/string.h>

#include "core/RepoThread.h"
#include "maps/ParishAnswer.h"
#include "platform/canvas/Picture.h"
#include "platform/http/HttpClient.h"

// What the service takes from the program around it: the consent to Internet contact that the program's
// parish windows share for the session (none: the service keeps its own, starting at 0), the report language
// and the program's data folder (empty: the user's data folder).
struct ParishServiceContext {
    int* sharedConsent = nullptr;
    wxString language = "SE";
    wxString dataFolder;
};

// The running program's; the defaults without an application object.
ParishServiceContext ProgramParishContext();

class ParishService {
public:
    explicit ParishService(const ParishServiceContext& context = ProgramParishContext());

    // The address every request goes to: the setting "miniurl" of section "default", the built-in address
    // when it is empty. Read from the settings at each call: user-interface thread only.
    wxString BaseAddress() const;
    // The address of the images and of the batch lookup, which the older built-in address does not serve:
    // the built-in address in its place.
    wxString MapAddress() const;

    // The consent for this session of the program, as the application holds it now: 1 when the person allowed
    // Internet contact. Otherwise the person is asked now, with the address that will be contacted; a refusal
    // is remembered until the person is asked again. User-interface thread only.
    bool AskConsent(const wxString& address);
    bool HasConsent() const { return m_nConsent > 0; }

    // A name for the NAME key: letters a-z and A-Z, ".", ",", "-", "*" and "_" as they are, a blank as "+",
    // everything else "%" and two lower-case hex digits of the character's low eight bits. The service reads
    // one byte per character (Latin-1); no UTF-8 is made.
    static wxString EscapeName(const wxString& name);

    // The request URLs.
    wxString SearchUrl(const wxString& name) const;
    wxString DetailsUrl(int parishId) const;
    // command: "BOOKS", "CARDS" or "FILMS".
    wxString RecordListUrl(const char* command, int parishId) const;
    wxString ParishMapUrl(int parishId) const;
    wxString CountryMapUrl() const;
    // names: "&NAME=..." for each place, already escaped.
    wxString BatchUrl(const wxString& names) const;

    // The order in which an answer's verdicts are asked: the search looks for a document first (an empty
    // answer ends it silently), every other request at the well-formed flag first.
    enum class Checks { DocumentFirst, WellFormedFirst };
    // An answer to read, or none after a failure already told: no connection (32999, and the consent goes
    // back to 0), an answer other than a whole body with status 200, or one not well formed (33000 with the
    // base address given), and a missing document (nothing told).
    std::optional<ParishAnswer> FetchAnswer(const wxString& url, const wxString& base, Checks checks);

    // The images folder in the program's data folder, created when missing; empty when it cannot be, after a
    // message that names it. A map is never written anywhere else.
    wxString ImagesFolder() const;
    // Downloads an image over the file at path. The bytes go to a temporary file beside it, which replaces
    // the file only when it is complete and decodes as a picture within the map bounds: a map a tree shows
    // is never destroyed by a failed download, and nothing but the temporary file is ever removed. The
    // picture is decoded here, on the request's thread, under "Avbryt" and within the request's time limit,
    // and comes back for the caller to show without reading the file again. Null after a failure told (a
    // refused picture is named by its URL, since the file at path is still the good old one) or untold when
    // the person stopped it.
    std::unique_ptr<pf::Picture> DownloadPicture(const wxString& url, const wxString& base,
                                                 const wxString& path);

    // How a request to the address asked for on the user-interface thread runs: given a waiter (a window
    // gives WaitBehindProgress), on a worker while the waiter keeps the windows live with "Avbryt"; without
    // one, on the calling thread (tests, tools). The request may tell failures through the user-interface
    // door; the consent is taken back afterwards, on this thread, when no connection was made.
    void RunRequest(const wxString& address, const std::function<void()>& request);
    using Waiter = std::function<void(const wxString& address, RepoWork work)>;
    Waiter m_waiter;
    // The progress dialog, shown once a request has taken longer than showAfterMs.
    static Waiter WaitBehindProgress(int showAfterMs = kShowProgressAfterMs);
    static constexpr int kShowProgressAfterMs = 400;
    // "Avbryt": the request under way stops at once, untold; any thread. A new request clears it.
    void Cancel() { m_bCancel = true; }
    void ClearCancel() { m_bCancel = false; }

    // Whoever runs requests on a worker sets these first: what happens when no connection is made (the
    // application's consent goes back to 0 otherwise, which only the user-interface thread may write), and
    // when a transfer stops half way because the person asked.
    std::function<void()> m_onNoConnection;
    // After such a run, on the user-interface thread: the shared consent goes back to 0 as well.
    void ForgetConsent();
    std::function<bool()> m_cancelled;
    long m_nConnectTimeoutMs = 10000;
    // A server that takes the connection and then says nothing is left after this.
    long m_nTotalTimeoutMs = 15000;

    static constexpr size_t kMaxAnswerBytes = size_t{4} << 20;
    // A parish map is a few kilobytes and the country map little more: a body larger than this is no map.
    static constexpr size_t kMaxImageBytes = size_t{4} << 20;

private:
    void NoConnection();
    // The request with this client's timeouts. None after a failure told: no connection, an answer other than
    // a whole body with status 200 (33000 with the base address); none, untold, when the person stopped it. A
    // failed write comes back for the writer's owner to tell.
    std::optional<pf::HttpResponse> Get(const wxString& url, const wxString& base, size_t maxBytes,
                                        std::function<bool(const char*, size_t)> write);

    wxString m_strLanguage, m_strDataFolder;
    int* m_pSharedConsent;  // user-interface thread only
    std::atomic<int> m_nConsent;
    std::atomic<bool> m_bCancel{false};
};
