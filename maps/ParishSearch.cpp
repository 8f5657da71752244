/*
 * Carries out the parish window's requests and turns the answers into rows, display text or a
 * picture in the tree. Each operation reads the service address once, asks consent for it and only
 * then sends anything; a refusal or a failed request ends in an empty result. Searches, details
 * and record lists go through Fetch and the readers of ParishAnswer, while the map is downloaded
 * as a picture. History text loses its tags before line ends are completed and long lines broken.
 */
#include "maps/ParishSearch.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <utility>

#include "maps/MapPicture.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/canvas/Picture.h"
#include "platform/ui/UserInterface.h"

namespace {

enum : unsigned {
    IDS_NEIGHBOURS = 32986,   // "Grannförsamlingar"
    IDS_VILLAGES = 32987,     // "Byar"
    IDS_WRONG_ROOT = 32989,   // "Felaktig uppgift från servicen vid Finlands församlingar på adressen %s"
    IDS_NOT_FOUND = 32990,    // "Församlingen hittas inte"
    IDS_CARDS = 32992,        // "Mikrokort"
    IDS_BLACK_BOOKS = 32994,  // "Svarta böcker"
    IDS_TEXT_CUT = 33244,  // "(Texten är för lång och har förkortats: de första %d av %d tecken visas.)"
};

// The value of the text's leading digits, 0 when it begins with none; none when they pass the largest
// id a request can carry, which a cut number would turn into another parish's.
std::optional<int> LeadingDigits(const wxString& text) {
    long long value = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c.GetValue() - '0');
        // Tested after every digit, so value is at most the int limit before the next
        // multiplication and cannot overflow long long. "45b" gives 45, "2147483648" gives none.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(value);
}

wxString Joined(const wxArrayString& names) {
    wxString text;
    for (const wxString& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

wxString WithCarriageReturns(const wxString& text) {
    wxString out;
    out.reserve(text.length() + text.length() / 8);
    wxUniChar previous = 0;
    for (wxUniChar c : text) {
        if (c == '\n' && previous != '\r')
            out += '\r';
        out += c;
        previous = c;
    }
    return out;
}

wxString ForTextControl(const wxString& text) {
    wxString shown = text.length() > kMaxShownText ? text.Left(kMaxShownText) : text;
    // Past a few thousand characters a line takes a text control's layout a long time, and it lays out a
    // whole line at once: long lines are broken at their last blank before the limit, or at the limit.
    wxString out;
    out.reserve(shown.length() + shown.length() / kMaxShownLine * 2 + 200);
    size_t from = 0;
    while (from < shown.length()) {
        size_t end = shown.find('\n', from);
        // The end lies just past the line feed, so a line keeps its own ending when it is copied.
        end = end == wxString::npos ? shown.length() : end + 1;
        while (end - from > kMaxShownLine) {
            size_t cut = shown.find_last_of(' ', from + kMaxShownLine);
            // A blank at or before the start would not move the loop forward, so the cut is then
            // made at the limit. With 2500 characters and the last usable blank at offset 1990,
            // the first piece has 1991 characters, blank included, and 509 remain; without a blank
            // the pieces are 2000 and 500.
            cut = cut == wxString::npos || cut <= from ? from + kMaxShownLine : cut + 1;
            out += shown.Mid(from, cut - from) + "\r\n";
            from = cut;
        }
        out += shown.Mid(from, end - from);
        from = end;
    }
    if (shown.length() < text.length())
        out +=
            "\r\n" + wxString::Format(pf::LoadResourceString(IDS_TEXT_CUT), static_cast<int>(kMaxShownText),
                                      static_cast<int>(std::min<size_t>(text.length(), INT_MAX)));
    return out;
}

wxString ParishSearch::StripTags(const wxString& text) {
    wxString out;
    size_t from = 0;
    while (from < text.length()) {
        const size_t open = text.find('<', from);
        const size_t close = open == wxString::npos ? open : text.find('>', open + 1);
        if (close == wxString::npos) {
            out += text.Mid(from);
            break;
        }
        out += text.Mid(from, open - from);
        // The service marks its line breaks with br and p tags; without the break two sentences run
        // together ("1450.Böckerna").
        wxString name = text.Mid(open + 1, close - open - 1).Lower().Trim().Trim(false);
        // Brings the spellings of a tag to one name: "BR", "br/" and "br /" all become "br", and
        // cutting at the first blank drops attributes. A closing "/p" keeps its slash and so adds
        // no break.
        if (name.length() > 1 && name.EndsWith("/"))
            name = name.RemoveLast().Trim();
        name = name.BeforeFirst(' ');
        // Breaks before any text are dropped, and a p right after a break adds no second one,
        // while two br tags in a row give an empty line.
        if (!out.empty() && (name == "br" || (name == "p" && !out.EndsWith("\n"))))
            out += "\n";
        from = close + 1;
    }
    return out;
}

std::optional<ParishAnswer> ParishSearch::Fetch(const wxString& url, const wxString& base,
                                                ParishService::Checks checks) {
    std::optional<ParishAnswer> answer;
    // The answer stays empty unless the callback fills it. The callback holds references to
    // locals, so it must have finished when RunRequest returns.
    m_service.RunRequest(base, [&] { answer = m_service.FetchAnswer(url, base, checks); });
    return answer;
}

ParishSearch::SearchEnd ParishSearch::Search(const wxString& name, std::vector<Row>& rows) {
    // Cleared before anything can fail, so the caller never sees the rows of an earlier search.
    rows.clear();
    const wxString base = m_service.BaseAddress();
    if (!m_service.AskConsent(base))
        return SearchEnd::Failed;
    const std::optional<ParishAnswer> answer =
        Fetch(m_service.SearchUrl(name), base, ParishService::Checks::DocumentFirst);
    if (!answer)
        return SearchEnd::Failed;
    if (!answer->HasServiceRoot()) {
        ui::Message(wxString::Format(pf::LoadResourceString(IDS_WRONG_ROOT), base));
        return SearchEnd::WrongRoot;
    }
    for (const ParishAnswer::Parish& parish : answer->Parishes())
        if (const std::optional<int> id = LeadingDigits(parish.id))
            rows.push_back({wxString::Format("(%s) - %s", parish.id, parish.name), *id});
    if (rows.empty()) {
        ui::Message(pf::LoadResourceString(IDS_NOT_FOUND));
        return SearchEnd::NotFound;
    }
    return SearchEnd::Listed;
}

std::optional<ParishSearch::Details> ParishSearch::ParishDetails(int parishId) {
    const wxString base = m_service.BaseAddress();
    if (parishId <= 0 || !m_service.AskConsent(base))
        return std::nullopt;
    const std::optional<ParishAnswer> answer =
        Fetch(m_service.DetailsUrl(parishId), base, ParishService::Checks::WellFormedFirst);
    if (!answer)
        return std::nullopt;
    const ParishAnswer::Details d = answer->ParishDetails();
    const wxString title = d.hasParish ? wxString::Format("%s (%d) - %s", d.name, parishId, d.province) : "";
    wxString text = title + "\n" + StripTags(d.history) + "\n\n";
    if (!d.neighbours.empty())
        text += pf::LoadResourceString(IDS_NEIGHBOURS) + ": " + Joined(d.neighbours);
    text += "\n\n";
    if (!d.villages.empty())
        text += pf::LoadResourceString(IDS_VILLAGES) + ": " + Joined(d.villages);
    // Line ends are completed first, so the length limits and the note about a cut text count the
    // added carriage returns too.
    return Details{ForTextControl(WithCarriageReturns(text)), d.mapExists};
}

std::optional<wxString> ParishSearch::RecordList(unsigned headingId, int parishId) {
    const wxString base = m_service.BaseAddress();
    if (parishId < 1 || !m_service.AskConsent(base))
        return std::nullopt;
    // Any heading other than these two asks for films, so a new kind of list needs its own case
    // here.
    const char* command = headingId == IDS_CARDS ? "CARDS" : headingId == IDS_BLACK_BOOKS ? "BOOKS" : "FILMS";
    const std::optional<ParishAnswer> answer =
        Fetch(m_service.RecordListUrl(command, parishId), base, ParishService::Checks::WellFormedFirst);
    if (!answer)
        return std::nullopt;
    wxString text = pf::LoadResourceString(headingId) + "\n\n";
    for (const ParishAnswer::Record& r : answer->Records())
        text += wxString::Format("(%s) %s: %s %s, %s", r.order,
                                 r.cardNumber == "0" ? wxString() : r.cardNumber, r.name, r.volume, r.years) +
                "\n";
    text += "\n";
    return ForTextControl(WithCarriageReturns(text));
}

CZZPicture* ParishSearch::InsertParishMap(int parishId, CPelloraniaDoc& doc, int x, int y) {
    const wxString base = m_service.MapAddress();
    if (parishId <= 0 || !m_service.AskConsent(base))
        return nullptr;
    const wxString folder = m_service.ImagesFolder();
    if (folder.empty())
        return nullptr;
    // The number is padded to at least four digits: 45 gives "skt0045.gif", 12345 gives
    // "skt12345.gif". A parish has the same path each time.
    const wxString path = pf::JoinPath(folder, wxString::Format("skt%04d.gif", parishId));
    const wxString url = m_service.ParishMapUrl(parishId);
    std::unique_ptr<pf::Picture> downloaded;
    m_service.RunRequest(base, [&] { downloaded = m_service.DownloadPicture(url, base, path); });
    if (!downloaded)
        return nullptr;
    // The decoded picture is handed over with its path; the result is still null when the new item
    // holds no picture.
    return InsertMapPicture(doc, x, y, path, std::move(downloaded));
}
