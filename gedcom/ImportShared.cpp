#include "gedcom/ImportShared.h"

#include <climits>

#include "core/Utilities.h"
#include "platform/db/Connection.h"

int ParseDigits(const wxString& text) {
    long long value = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9')
            return -1;
        // Saturate instead of overflowing: callers only compare against small ranges.
        if (value <= INT_MAX)
            value = value * 10 + (c.GetValue() - '0');
    }
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

wxString JoinWithBlank(const wxString& addition, const wxString& text) {
    if (!text.empty() && !addition.empty()) {
        if (text.Last() == ' ')
            return text + addition;
        return text + " " + addition;
    }
    if (text.empty() && !addition.empty())
        return addition;
    return text;
}

namespace {

// An e-mail line as the GEDCOM writer puts it after the country: one word with a '@' and a '.' after it.
bool IsEmailAddress(const wxString& line) {
    const size_t at = line.find('@');
    if (at == wxString::npos || at == 0 || line.find('.', at) == wxString::npos)
        return false;
    for (wxUniChar c : line)
        if (wxIsspace(c))
            return false;
    return true;
}

}  // namespace

bool IsWebAddress(const wxString& line) {
    return line.Left(7).IsSameAs("mailto:", false) || line.Left(5).IsSameAs("http:", false) ||
           IsEmailAddress(line);
}

wxString TrimLeadingSpace(const wxString& s) {
    size_t i = 0;
    while (i < s.length() && wxIsspace(s[i]))
        ++i;
    return s.Mid(i);
}

int SplitAddressLines(const std::vector<wxString>& lines, wxString& address, wxString& postalCode,
                      wxString& postOffice, wxString& country, wxString& webAddress,
                      std::vector<size_t>* dropped) {
    address.clear();
    postalCode.clear();
    postOffice.clear();
    country.clear();
    webAddress.clear();
    if (lines.empty() || (lines.size() == 1 && lines[0].empty()))
        return 0;

    if (lines.size() == 1) {
        const wxString& line = lines[0];
        if (IsWebAddress(line)) {
            webAddress = line.Left(50);
        } else {
            // A place name alone is the post office; a line with a separator or a number ("123 Main St")
            // is a street.
            bool separator = false;
            for (size_t i = 1; i < line.length() && !separator; ++i)
                separator = line[i] == ',' || line[i] == ';' || line[i] == '/';
            bool number = false;
            for (wxUniChar c : line)
                number = number || (c >= '0' && c <= '9');
            if (line.length() > 30 || separator || number)
                address = line.Left(255);
            else
                postOffice = line.Left(255);
        }
        return 1;
    }

    // Postal codes are found as a run of four digits; a run may continue from the end of one line into
    // the start of the next ("Box 12" / "34 B").
    int postalLine = -1;
    int run = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        for (wxUniChar c : lines[i]) {
            if (c >= '0' && c <= '9') {
                if (++run == 4) {
                    postalLine = static_cast<int>(i);
                    break;
                }
            } else {
                run = 0;
            }
        }
    }

    // Which line each output took: what none took is reported to the caller.
    std::vector<bool> taken(lines.size(), false);
    int webLine = -1;
    auto takeWeb = [&](size_t i) {
        webAddress = lines[i].Left(50);
        webLine = static_cast<int>(i);
    };
    int count = 0;
    address = lines[0];
    taken[0] = true;
    // Street lines after the first: a web address replaces an earlier one, anything else joins the address.
    size_t streetEnd = postalLine < 0 ? lines.size() : static_cast<size_t>(postalLine);
    for (size_t i = 1; i < streetEnd; ++i) {
        if (lines[i].empty())
            continue;
        if (IsWebAddress(lines[i])) {
            takeWeb(i);
        } else {
            address += "\r\n" + lines[i];
            taken[i] = true;
        }
        ++count;
    }
    if (postalLine >= 0) {
        const wxString& postal = lines[postalLine];
        taken[postalLine] = true;
        int blank = postal.Find(' ');
        if (blank == wxNOT_FOUND) {
            postOffice = TrimLeadingSpace(postal.Left(50));
        } else {
            postalCode = postal.Left(blank).Left(10);
            postOffice = TrimLeadingSpace(postal.Mid(blank + 1).Left(50));
        }
        ++count;
        size_t last = lines.size() - 1;
        if (static_cast<size_t>(postalLine) != last && !lines[last].empty()) {
            if (IsWebAddress(lines[last])) {
                takeWeb(last);
                // The country stands before the e-mail line: keep it rather than dropping it.
                for (size_t i = last - 1; i > static_cast<size_t>(postalLine) && country.empty(); --i)
                    if (!lines[i].empty() && !IsWebAddress(lines[i])) {
                        country = lines[i].Left(50);
                        taken[i] = true;
                        ++count;
                    }
            } else {
                country = lines[last].Left(50);
                taken[last] = true;
            }
            ++count;
        }
    }
    if (webLine >= 0)
        taken[webLine] = true;
    if (dropped)
        for (size_t i = 0; i < lines.size(); ++i)
            if (!taken[i] && !lines[i].empty())
                dropped->push_back(i);
    return count;
}
