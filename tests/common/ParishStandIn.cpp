/*
 * Answers the requests of a parish-register client from a small fixed table and from pictures
 * drawn on the spot. A request's path is checked, its query split and the values turned from
 * Latin-1 into UTF-8, the form the table is in, so that names compare byte for byte. CMD then
 * picks the answer: XML around escaped names, or a map painted in memory and saved as GIF or JPEG.
 * Apart from these stands a GIF put together by hand, whose header may claim far more pixels than
 * its data holds. The table and the image handlers are set up once, on first use.
 */
#include "tests/common/ParishStandIn.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/palette.h>
#include <wx/quantize.h>

namespace testing_support {

namespace {

// A Latin-1 byte is its own code point, so two UTF-8 bytes are enough for the upper half: E5 (å)
// gives C0 | 3 = C3 and 80 | 25 = A5.
std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Collects the raw bytes first and converts them in one go at the end, so bytes that came
// unescaped are read as Latin-1 too: "Borg%E5" becomes "Borgå" in UTF-8.
std::string Unescape(const std::string& value) {
    std::string bytes;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '+') {
            bytes += ' ';
        } else if (value[i] == '%' && i + 2 < value.size() &&
                   isxdigit(static_cast<unsigned char>(value[i + 1])) &&
                   isxdigit(static_cast<unsigned char>(value[i + 2]))) {
            bytes += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += value[i];
        }
    }
    return Latin1ToUtf8(bytes);
}

// Goes through the text once, so the "&" of an entity just written is not escaped again. An
// apostrophe is left alone, which suits attributes in double quotes only.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The contents go in as they are: the caller escapes the texts inside. Empty contents still make a
// well-formed answer, the one given for an unknown parish or command.
std::string Answer(const std::string& contents) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<miniproject><contents>" + contents +
           "</contents></miniproject>\n";
}

// The pointer leads into the static table and stays valid while the program runs; null when no
// parish has the number.
const StandInParish* FindParish(int id) {
    for (const StandInParish& p : StandInParishes())
        if (id == p.id)
            return &p;
    return nullptr;
}

void EnsureImageHandlers() {
    static std::once_flag once;
    // Replies may be asked for on several threads, while the handler list belongs to the whole
    // process. A handler already registered by the program is kept; wxImage takes over and later
    // deletes the ones added here.
    std::call_once(once, [] {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF))
            wxImage::AddHandler(new wxGIFHandler);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
    });
}

// A pale sea with a green land in the shape of an upright egg, so a map looks like one on a screenshot.
wxImage MapImage(int width, int height) {
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distances from the centre in units of the half axes: at 220 x 325 the centre is
            // (121, 162.5) and the half axes are 92.4 and 152.75, so the corner (0, 0) has dx
            // -1.31 and is sea.
            const double dx = (x - width * 0.55) / (width * 0.42), dy = (y - height * 0.5) / (height * 0.47);
            if (dx * dx + dy * dy < 1)
                image.SetRGB(x, y, 120, 170, 110);
            else
                image.SetRGB(x, y, 200, 225, 245);
        }
    return image;
}

std::string Saved(wxImage image, wxBitmapType type) {
    EnsureImageHandlers();
    wxMemoryOutputStream out;
    image.SaveFile(out, type);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

const std::vector<StandInParish>& StandInParishes() {
    static const std::vector<StandInParish> parishes = {
        {123, "Borgå", "Uusimaa", 118, 292},       {91, "Helsingfors", "Uusimaa", 104, 300},
        {853, "Åbo", "Varsinais-Suomi", 40, 290},  {564, "Uleåborg", "Pohjois-Pohjanmaa", 120, 140},
        {837, "Tammerfors", "Pirkanmaa", 78, 245}, {905, "Vasa", "Pohjanmaa", 52, 190},
        {698, "Rovaniemi", "Lappi", 118, 85},      {297, "Kuopio", "Pohjois-Savo", 150, 205},
        {635, "Pälkäne", "Pirkanmaa", 92, 252},    {851, "Nedre Torneå", "Lappi", 100, 108},
        {322, "Kökar", "Ahvenanmaa", 0, 0},
    };
    return parishes;
}

// Splits at "&" and "=" before unescaping, so a "%26" inside a value cannot cut it in two.
// Repeated keys are all kept, and a key without "=" gets an empty value.
std::vector<std::pair<std::string, std::string>> ParishQuery(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> keys;
    const size_t question = target.find('?');
    if (question == std::string::npos)
        return keys;
    size_t from = question + 1;
    // An end at the target's size puts `from` one past it and ends the loop. Equality is let in
    // for a target ending in "?" or "&", where substr gives an empty pair that is skipped.
    while (from <= target.size()) {
        size_t end = target.find('&', from);
        if (end == std::string::npos)
            end = target.size();
        const std::string pair = target.substr(from, end - from);
        const size_t equals = pair.find('=');
        if (!pair.empty())
            keys.emplace_back(pair.substr(0, equals), equals == std::string::npos
                                                          ? std::string()
                                                          : Unescape(pair.substr(equals + 1)));
        from = end + 1;
    }
    return keys;
}

// The last CMD and ID of the query count, while each NAME is added to the list. MAP and POS are
// handled before the parish is looked up, since the country map and a name search have no parish
// number.
StandInReply ParishStandInReply(const std::string& target) {
    const std::string prefix = std::string(kParishServicePath) + "/srk?";
    if (target.compare(0, prefix.size(), prefix) != 0)
        return {404, "text/html", "<html><body>Not found</body></html>"};
    std::string command, id;
    std::vector<std::string> names;
    for (const auto& [key, value] : ParishQuery(target)) {
        if (key == "CMD")
            command = value;
        else if (key == "ID")
            id = value;
        else if (key == "NAME")
            names.push_back(value);
    }
    if (command == "MAP") {
        // Compared as text before the number is read: atoi makes 0 of "FI", which is no parish.
        // The size is that of the map the table's x and y refer to.
        if (id == "FI")
            return {200, "image/jpeg", JpegBytes(220, 325)};
        if (FindParish(std::atoi(id.c_str())))
            return {200, "image/gif", GifBytes(60, 45)};
        return {404, "text/html", "<html><body>No map</body></html>"};
    }
    if (command == "POS") {
        std::string list;
        for (const std::string& name : names) {
            // One name searches by its start; a batch asks for each name exactly.
            for (const StandInParish& p : StandInParishes()) {
                // A single "Bor" finds Borgå, and a single empty name finds every parish; in a
                // batch both find nothing. Upper and lower case differ.
                const bool match = names.size() == 1 ? std::string(p.name).compare(0, name.size(), name) == 0
                                                     : name == p.name;
                if (!match)
                    continue;
                // `search` repeats the name asked for, so the asker of a batch can tell which name
                // each hit belongs to. Hits follow the order of the names asked, then that of the
                // table.
                list += "<parish id=\"" + std::to_string(p.id) + "\" name=\"" + Escaped(p.name) +
                        "\" search=\"" + Escaped(name) + "\" x=\"" + std::to_string(p.x) + "\" y=\"" +
                        std::to_string(p.y) + "\"/>";
            }
        }
        return {200, "text/xml", Answer("<lista>" + list + "</lista>")};
    }
    // An ID that is missing or no number becomes 0, which no parish has, and so gets the empty
    // answer.
    const StandInParish* parish = FindParish(std::atoi(id.c_str()));
    if (!parish)
        return {200, "text/xml", Answer("")};
    if (command == "SRK")
        return {
            // The history is HTML carried as text: escaped, its unclosed <br> cannot break the XML
            // around it.
            200, "text/xml",
            Answer(
                "<parish name=\"" + Escaped(parish->name) + "\" maakunta=\"" + Escaped(parish->province) +
                "\" mapexists=\"1\"/><history>" +
                Escaped(std::string("Församlingen nämns första gången på 1300-talet.<br>Kyrkan byggdes av "
                                    "gråsten.<p>Kyrkböckerna börjar 1680.</p>")) +
                "</history><neighbours><neighbour name=\"Grannby\"/><neighbour name=\"Strandby\"/>"
                "</neighbours><villages><village name=\"Kyrkbyn\"/><village name=\"Norrby\"/></villages>")};
    if (command == "BOOKS" || command == "CARDS" || command == "FILMS") {
        // The command only chooses the element name; the two rows are the same for all three kinds
        // and for every parish.
        const std::string kind = command == "BOOKS" ? "books" : command == "CARDS" ? "cards" : "films";
        return {
            200, "text/xml",
            Answer("<lista><" + kind +
                   " order=\"1\" cardno=\"0\" name=\"Födda\" years=\"1680-1720\" volume=\"I\"/><" + kind +
                   " order=\"2\" cardno=\"17\" name=\"Döda\" years=\"1700-1750\" volume=\"II\"/></lista>")};
    }
    return {200, "text/xml", Answer("")};
}

std::string GifBytes(int width, int height) {
    // The GIF writer takes only an image with a palette of at most 256 colours.
    wxImage indexed;
    wxPalette* palette = nullptr;
    wxQuantize::Quantize(MapImage(width, height), indexed, &palette, 256, nullptr,
                         wxQUANTIZE_FILL_DESTINATION_IMAGE);
    // Quantize leaves the palette to the caller. The image holds its own reference to the colours
    // after SetPalette, so the object can be deleted before saving.
    if (palette) {
        indexed.SetPalette(*palette);
        delete palette;
    }
    return Saved(indexed, wxBITMAP_TYPE_GIF);
}

std::string JpegBytes(int width, int height) {
    return Saved(MapImage(width, height), wxBITMAP_TYPE_JPEG);
}

}  // namespace testing_support

namespace testing_support {

// The size on disk does not depend on the size claimed: 13 bytes of header and screen, 15 a frame
// and 1 at the end, so 29 bytes with one frame.
std::string GifClaiming(int width, int height, int frames) {
    // Low byte first, as GIF stores its numbers: 300 becomes 2C 01. Only 16 bits are kept, so
    // 65535 is the largest size that can be claimed.
    const auto le16 = [](int value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    };
    // The screen, no colour table; each frame at (0, 0) with two bytes of LZW data; the trailer.
    std::string bytes = "GIF89a" + le16(width) + le16(height) + std::string(3, '\0');
    // The length 5 is given because the literal's last byte is a zero that ends the frame's data;
    // read as a plain C string it would be lost.
    for (int i = 0; i < frames; ++i)
        bytes += "\x2c" + le16(0) + le16(0) + le16(width) + le16(height) + std::string(1, '\0') +
                 std::string("\x02\x02\x44\x01\x00", 5);
    return bytes + "\x3b";
}

}  // namespace testing_support
