#include "maps/ParishSearch.h"

#include "maps/MapPicture.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/ui/UserInterface.h"

namespace {

enum : unsigned {
    IDS_NEIGHBOURS = 32986,   // "Grannförsamlingar"
    IDS_VILLAGES = 32987,     // "Byar"
    IDS_WRONG_ROOT = 32989,   // "Felaktig uppgift från servicen vid Finlands församlingar på adressen %s"
    IDS_NOT_FOUND = 32990,    // "Församlingen hittas inte"
    IDS_CARDS = 32992,        // "Mikrokort"
    IDS_BLACK_BOOKS = 32994,  // "Svarta böcker"
};

int LeadingDigits(const wxString& text) {
    long value = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9' || value > 100000000)
            break;
        value = value * 10 + (c.GetValue() - '0');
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
        from = close + 1;
    }
    return out;
}

ParishSearch::SearchEnd ParishSearch::Search(const wxString& name, std::vector<Row>& rows) {
    rows.clear();
    if (!m_service.AskConsent(m_service.BaseAddress()))
        return SearchEnd::Failed;
    ui::WaitCursor wait;
    const std::optional<ParishAnswer> answer = m_service.FetchAnswer(
        m_service.SearchUrl(name), m_service.BaseAddress(), ParishService::Checks::DocumentFirst);
    if (!answer)
        return SearchEnd::Failed;
    if (!answer->HasServiceRoot()) {
        ui::Message(wxString::Format(pf::LoadResourceString(IDS_WRONG_ROOT), m_service.BaseAddress()));
        return SearchEnd::WrongRoot;
    }
    for (const ParishAnswer::Parish& parish : answer->Parishes())
        rows.push_back({wxString::Format("(%s) - %s", parish.id, parish.name), LeadingDigits(parish.id)});
    if (rows.empty()) {
        ui::Message(pf::LoadResourceString(IDS_NOT_FOUND));
        return SearchEnd::NotFound;
    }
    return SearchEnd::Listed;
}

std::optional<ParishSearch::Details> ParishSearch::ParishDetails(int parishId) {
    if (parishId <= 0 || !m_service.AskConsent(m_service.BaseAddress()))
        return std::nullopt;
    ui::WaitCursor wait;
    const std::optional<ParishAnswer> answer = m_service.FetchAnswer(
        m_service.DetailsUrl(parishId), m_service.BaseAddress(), ParishService::Checks::WellFormedFirst);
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
    return Details{WithCarriageReturns(text), d.mapExists};
}

std::optional<wxString> ParishSearch::RecordList(unsigned headingId, int parishId) {
    if (parishId < 1 || !m_service.AskConsent(m_service.BaseAddress()))
        return std::nullopt;
    const char* command = headingId == IDS_CARDS ? "CARDS" : headingId == IDS_BLACK_BOOKS ? "BOOKS" : "FILMS";
    ui::WaitCursor wait;
    const std::optional<ParishAnswer> answer =
        m_service.FetchAnswer(m_service.RecordListUrl(command, parishId), m_service.BaseAddress(),
                              ParishService::Checks::WellFormedFirst);
    if (!answer)
        return std::nullopt;
    wxString text = pf::LoadResourceString(headingId) + "\n\n";
    for (const ParishAnswer::Record& r : answer->Records())
        text += wxString::Format("(%s) %s: %s %s, %s", r.order,
                                 r.cardNumber == "0" ? wxString() : r.cardNumber, r.name, r.volume, r.years) +
                "\n";
    text += "\n";
    return WithCarriageReturns(text);
}

CZZPicture* ParishSearch::InsertParishMap(int parishId, CPelloraniaDoc& doc, int x, int y) {
    if (parishId <= 0 || !m_service.AskConsent(m_service.MapAddress()))
        return nullptr;
    ui::WaitCursor wait;
    const wxString path = pf::JoinPath(m_service.ImagesFolder(), wxString::Format("skt%04d.gif", parishId));
    if (!m_service.DownloadPicture(m_service.ParishMapUrl(parishId), m_service.MapAddress(), path))
        return nullptr;
    return InsertMapPicture(doc, x, y, path);
}
