/*
 * Turns numeric ids into small wxWidgets bitmaps for toolbars, menus, dialogs and lists. The
 * pictures are XPM text arrays compiled into the program, so no image file is read at run time.
 * Commands are looked up in a table that names either a stock icon of the desktop theme or one of
 * these arrays, while bitmap and icon ids go through two separate switches. Flagged relatives have
 * no arrays of their own: a round mark is painted over the plain picture when it is asked for.
 * Nothing is cached, so each call builds its bitmap again, and an unknown id gives an invalid
 * bitmap that the caller can test with IsOk().
 */
#include "resources/Bitmaps.h"

#include <wx/artprov.h>
#include <wx/image.h>

namespace {

// clang-format off
const char* const kZoominXpm[] = {
    "16 16 5 1",
    ". c None",
    "G c #808080",
    "b c #3A6EA5",
    "k c #000000",
    "w c #FFFFFF",
    "................",
    "....kkkkk.......",
    "...kwwwwwk......",
    "..kwwwbwwwk.....",
    "..kwwwbwwwk.....",
    "..kwbbbbbwk.....",
    "..kwwwbwwwk.....",
    "..kwwwbwwwk.....",
    "...kwwwwwk......",
    "....kkkkkGG.....",
    "..........GGG...",
    "...........GGG..",
    "............GGG.",
    ".............GG.",
    "................",
    "................",
};

// An XPM array begins with width, height, number of colours and characters per pixel, then one
// line per colour, then the rows. Here "16 16 5 1" calls for 5 colour lines and 16 rows of 16
// characters, 22 strings in all. The counts are not checked by the compiler, so adding a colour
// means raising the third number too. This picture is kZoominXpm without the four blue pixels that
// make the upright stroke of the plus.
const char* const kZoomoutXpm[] = {
    "16 16 5 1",
    ". c None",
    "G c #808080",
    "b c #3A6EA5",
    "k c #000000",
    "w c #FFFFFF",
    "................",
    "....kkkkk.......",
    "...kwwwwwk......",
    "..kwwwwwwwk.....",
    "..kwwwwwwwk.....",
    "..kwbbbbbwk.....",
    "..kwwwwwwwk.....",
    "..kwwwwwwwk.....",
    "...kwwwwwk......",
    "....kkkkkGG.....",
    "..........GGG...",
    "...........GGG..",
    "............GGG.",
    ".............GG.",
    "................",
    "................",
};

// Only four colours are declared here, and the pixels inside the shackle are None, so the
// toolbar's background shows through it.
const char* const kLockXpm[] = {
    "16 16 4 1",
    ". c None",
    "G c #808080",
    "k c #000000",
    "y c #E8C000",
    "................",
    ".....kkkkk......",
    "....kG...Gk.....",
    "...kG.....Gk....",
    "...kG.....Gk....",
    "...kG.....Gk....",
    "..kkkkkkkkkkk...",
    "..kyyyyyyyyyk...",
    "..kyyyykyyyyk...",
    "..kyyykkkyyyk...",
    "..kyyyykyyyyk...",
    "..kyyyykyyyyk...",
    "..kyyyyyyyyyk...",
    "..kkkkkkkkkkk...",
    "................",
    "................",
};

const char* const kIconsXpm[] = {
    "16 16 5 1",
    ". c None",
    "G c #808080",
    "b c #3A6EA5",
    "g c #3C8C3C",
    "k c #000000",
    "................",
    ".kkkkkk..kkkkkk.",
    ".kbbbbk..kbbbbk.",
    ".kbbbbk..kbbbbk.",
    ".kbbbbk..kbbbbk.",
    ".kkkkkk..kkkkkk.",
    "................",
    "..GGGG....GGGG..",
    "................",
    ".kkkkkk..kkkkkk.",
    ".kggggk..kggggk.",
    ".kggggk..kggggk.",
    ".kggggk..kggggk.",
    ".kkkkkk..kkkkkk.",
    "................",
    "..GGGG....GGGG..",
};

// The overlap carries the meaning: the blue square covers the corner of the grey one, while in
// kBackXpm the blue square covers the white one. This array serves both toolbar command 32779 and
// bitmap 132, so a change shows in both places.
const char* const kFrontXpm[] = {
    "16 16 4 1",
    ". c None",
    "G c #808080",
    "b c #3A6EA5",
    "k c #000000",
    "................",
    ".kkkkkkkk.......",
    ".kGGGGGGk.......",
    ".kGGGGGGk.......",
    ".kGGGkkkkkkkk...",
    ".kGGGkbbbbbbk...",
    ".kGGGkbbbbbbk...",
    ".kkkkkbbbbbbk...",
    ".....kbbbbbbk...",
    ".....kbbbbbbk...",
    ".....kkkkkkkk...",
    "................",
    "................",
    "................",
    "................",
    "................",
};

// Used twice as well, for command 32783 and for bitmap 133.
const char* const kBackXpm[] = {
    "16 16 5 1",
    ". c None",
    "G c #808080",
    "b c #3A6EA5",
    "k c #000000",
    "w c #FFFFFF",
    "................",
    ".kkkkkkkk.......",
    ".kbbbbbbk.......",
    ".kbbbbbbk.......",
    ".kbbbbbbGGGGG...",
    ".kbbbbbbGwwwG...",
    ".kbbbbbbGwwwG...",
    ".kkkkkkkkwwwG...",
    ".....GwwwwwwG...",
    ".....GwwwwwwG...",
    ".....GGGGGGGG...",
    "................",
    "................",
    "................",
    "................",
    "................",
};

const char* const kDatabaseXpm[] = {
    "16 16 5 1",
    ". c None",
    "G c #808080",
    "g c #3C8C3C",
    "k c #000000",
    "w c #FFFFFF",
    "................",
    "...kkkkkkkk.....",
    "..kGwwwwwwGk....",
    "..kkGGGGGGkk....",
    "..kwkkkkkkwk....",
    "..kwwwwwwwwk....",
    "..kGwwwwwwGk....",
    "..kkGGGGGGkk....",
    "..kwkkkkkkwk....",
    "..kwwwwwwwwk....",
    "..kGwwwwwwGk.g..",
    "...kkkkkkkk..g..",
    ".............g..",
    "...........ggggg",
    "............ggg.",
    ".............g..",
};

// The figure fills columns 2 to 11, which leaves columns 12 to 15 for the sign that tells the
// command apart. kNewunitXpm and kRemovepersonXpm have the same outline, with another body colour
// or another sign, so a change to the figure's shape belongs in all three.
const char* const kNewpersonXpm[] = {
    "16 16 5 1",
    ". c None",
    "b c #3A6EA5",
    "g c #3C8C3C",
    "k c #000000",
    "s c #F0C8A0",
    "................",
    ".....kkkk.......",
    "....kssssk......",
    "....kssssk......",
    "....kssssk......",
    ".....kkkk.......",
    "...kkbbbbkk.....",
    "..kbbbbbbbbk....",
    "..kbbbbbbbbk....",
    "..kbbbbbbbbk.g..",
    "..kbbbbbbbbk.g..",
    "..kkkkkkkkkkgggg",
    ".............g..",
    ".............g..",
    "................",
    "................",
};

const char* const kNewunitXpm[] = {
    "16 16 5 1",
    ". c None",
    "g c #3C8C3C",
    "k c #000000",
    "s c #F0C8A0",
    "y c #E8C000",
    "................",
    ".....kkkk.......",
    "....kssssk......",
    "....kssssk......",
    "....kssssk......",
    ".....kkkk.......",
    "...kkggggkk.....",
    "..kggggggggk....",
    "..kggggggggk....",
    "..kggggggggk..y.",
    "..kggggggggk.yyy",
    "..kkkkkkkkkk..y.",
    "................",
    "................",
    "................",
    "................",
};

const char* const kRemovepersonXpm[] = {
    "16 16 5 1",
    ". c None",
    "b c #3A6EA5",
    "k c #000000",
    "r c #C01010",
    "s c #F0C8A0",
    "................",
    ".....kkkk.......",
    "....kssssk......",
    "....kssssk......",
    "....kssssk......",
    ".....kkkk.......",
    "...kkbbbbkk.....",
    "..kbbbbbbbbk....",
    "..kbbbbbbbbkr..r",
    "..kbbbbbbbbk.rr.",
    "..kbbbbbbbbk.rr.",
    "..kkkkkkkkkkr..r",
    "................",
    "................",
    "................",
    "................",
};

// The five field pictures from here to kReferencefieldXpm share a black frame from column 1 to
// column 14; only the content and the height of the frame differ.
const char* const kTextfieldXpm[] = {
    "16 16 3 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwk.",
    ".kwkkkkkkkkkkwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwkkkkkkkkkkwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwkkkkkkkkwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwkkkkkkkkkkwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwkkkkkwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
};

const char* const kAddressfieldXpm[] = {
    "16 16 3 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kkwwwwwwwwwwkk.",
    ".kwkwwwwwwwwkwk.",
    ".kwwkwwwwwwkwwk.",
    ".kwwwkwwwwkwwwk.",
    ".kwwwwkkkkwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
    "................",
    "................",
};

const char* const kPicturefieldXpm[] = {
    "16 16 5 1",
    ". c None",
    "b c #3A6EA5",
    "g c #3C8C3C",
    "k c #000000",
    "y c #E8C000",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbbbbbyybbk.",
    ".kbbbbbbbbyybbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbbbgbbbbbbbk.",
    ".kbbbgggbbbbbbk.",
    ".kbbgggggbbgbbk.",
    ".kbgggggggggggk.",
    ".kggggggggggggk.",
    ".kggggggggggggk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
    "................",
};

const char* const kResearcherfieldXpm[] = {
    "16 16 3 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwkkkkkwwwwwk.",
    ".kwwkwwwwkwwwwk.",
    ".kwwkwwwwkwwwwk.",
    ".kwwkkkkkwwwwwk.",
    ".kwwkwwkwwwwwwk.",
    ".kwwkwwwkwwwwwk.",
    ".kwwkwwwwkwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
    "................",
    "................",
};

const char* const kReferencefieldXpm[] = {
    "16 16 3 1",
    ". c None",
    "k c #000000",
    "w c #FFFFFF",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwk.",
    ".kwwwkwwwkwwwwk.",
    ".kwwwkwwwkwwwwk.",
    ".kwkkkkkkkkkwwk.",
    ".kwwwkwwwkwwwwk.",
    ".kwwwkwwwkwwwwk.",
    ".kwkkkkkkkkkwwk.",
    ".kwwwkwwwkwwwwk.",
    ".kwwwkwwwkwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
    "................",
};

// Not a toolbar picture: LoadBitmapResource returns it only as bitmap 206, at twice this size.
const char* const kFamilytreeXpm[] = {
    "16 16 6 1",
    ". c None",
    "G c #808080",
    "b c #3A6EA5",
    "g c #3C8C3C",
    "k c #000000",
    "y c #E8C000",
    "................",
    "......kkkk......",
    "......kyyk......",
    "......kkkk......",
    "........k.......",
    "...kkkkkkkkkk...",
    "...k........k...",
    ".kkkk......kkkk.",
    ".kbbk......kggk.",
    ".kkkk......kkkk.",
    "...k........k...",
    "..kkk......kkk..",
    "..kGk......kGk..",
    "..kkk......kkk..",
    "................",
    "................",
};
// The relatives in the person editor's lists: a man, a woman and a person of unknown sex.
const char* const kManXpm[] = {
    "16 16 3 1",
    ". c None",
    "k c #1E3C78",
    "b c #3060C8",
    "................",
    "................",
    "..kkkkkkkkkkkk..",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    "..kbbbbbbbbbbk..",
    "..kkkkkkkkkkkk..",
    "................",
    "................",
};

// The three relatives differ in shape as well as colour, square, circle and diamond as in pedigree
// charts, so they can be told apart without seeing the colours.
const char* const kWomanXpm[] = {
    "16 16 3 1",
    ". c None",
    "k c #7A1E32",
    "r c #D64060",
    "................",
    "......kkkk......",
    "....kkrrrrkk....",
    "...krrrrrrrrk...",
    "..krrrrrrrrrrk..",
    "..krrrrrrrrrrk..",
    ".krrrrrrrrrrrrk.",
    ".krrrrrrrrrrrrk.",
    ".krrrrrrrrrrrrk.",
    ".krrrrrrrrrrrrk.",
    "..krrrrrrrrrrk..",
    "..krrrrrrrrrrk..",
    "...krrrrrrrrk...",
    "....kkrrrrkk....",
    "......kkkk......",
    "................",
};

// Colour letters hold only within their own array: g is a light grey here but green in
// kNewpersonXpm, and k is a dark grey here but black there. Check the colour lines before copying
// rows from one picture to another.
const char* const kUnknownSexXpm[] = {
    "16 16 3 1",
    ". c None",
    "k c #404040",
    "g c #A0A0A0",
    "................",
    ".......kk.......",
    "......kggk......",
    ".....kggggk.....",
    "....kggggggk....",
    "...kggggggggk...",
    "..kggggggggggk..",
    ".kggggggggggggk.",
    ".kggggggggggggk.",
    "..kggggggggggk..",
    "...kggggggggk...",
    "....kggggggk....",
    ".....kggggk.....",
    "......kggk......",
    ".......kk.......",
    "................",
};

// The button beside the place field that looks the place up among the parishes: a map pin.
const char* const kPlacePinXpm[] = {
    "16 16 5 1",
    ". c None",
    "G c #808080",
    "k c #000000",
    "r c #C83030",
    "w c #FFFFFF",
    "................",
    "......kkkk......",
    ".....krrrrk.....",
    "....krrwwrrk....",
    "....krwwwwrk....",
    "....krrwwrrk....",
    ".....krrrrk.....",
    ".....krrrrk.....",
    "......krrk......",
    "......krrk......",
    ".......kk.......",
    ".......kk.......",
    "................",
    "...GGGGGGGGGG...",
    "................",
    "................",
};
// clang-format on

// A relative's picture with a round mark in the lower right corner, for the two kinds of flagged
// relatives.
wxBitmap WithMark(const char* const* xpm, unsigned char r, unsigned char g, unsigned char b) {
    // The mark is painted on a wxImage because a wxBitmap gives no direct access to single pixels.
    // The image is a separate copy, so the shared XPM data stays as it is.
    wxImage image = wxBitmap(xpm).ConvertToImage();
    // SetAlpha below needs an alpha channel, and InitAlpha may only be called when there is none
    // yet. If the transparent pixels came through as a mask, InitAlpha turns them into fully
    // transparent alpha, so the background stays clear.
    if (!image.HasAlpha())
        image.InitAlpha();
    // A 5 × 5 stencil: k is the black rim, c the fill in the caller's colour, and a dot leaves the
    // relative's picture untouched, which rounds off the corners.
    static const char* const mark[] = {".kkk.", "kccck", "kccck", "kccck", ".kkk."};
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            const char c = mark[y][x];
            if (c == '.')
                continue;
            // The offset 11 puts the stencil in columns and rows 11 to 15, the last ones of a 16 ×
            // 16 picture. For example, the centre at x = 2, y = 2 lands on pixel (13, 13). A
            // larger stencil or a smaller picture would need another offset to stay inside the
            // image.
            const int px = 11 + x, py = 11 + y;
            if (c == 'k')
                image.SetRGB(px, py, 0, 0, 0);
            else
                image.SetRGB(px, py, r, g, b);
            // Part of the mark lies outside the relative's shape, where the pixels are
            // transparent. Setting the colour alone would leave those pixels invisible, so they
            // are made opaque too.
            image.SetAlpha(px, py, 255);
        }
    }
    return wxBitmap(image);
}

// One row of the command table. A stock icon is tried first and the XPM second; with both null the
// command would have no image.
struct CommandImage {
    unsigned commandId;
    const char* artId;       // stock icon of the theme, or null
    const char* const* xpm;  // our own picture when there is no stock icon (or the theme lacks it)
};

// The ids are the same numbers under which the string table keeps each command's prompt and
// tooltip, so an id must match in both places. Each row sets exactly one of the two sources. The
// search stops at the first row with a matching id, so a second row for the same command would
// never be reached.
const CommandImage kCommandImages[] = {
    {57600, wxART_NEW, nullptr},
    {57601, wxART_FILE_OPEN, nullptr},
    {57603, wxART_FILE_SAVE, nullptr},
    {57635, wxART_CUT, nullptr},
    {57634, wxART_COPY, nullptr},
    {57607, wxART_PRINT, nullptr},
    {32772, nullptr, kZoominXpm},
    {32773, nullptr, kZoomoutXpm},
    {60036, nullptr, kLockXpm},
    {32774, nullptr, kIconsXpm},
    {32776, wxART_REPORT_VIEW, nullptr},
    {32779, nullptr, kFrontXpm},
    {32783, nullptr, kBackXpm},
    {40018, nullptr, kDatabaseXpm},
    {40019, nullptr, kNewpersonXpm},
    {60080, nullptr, kNewunitXpm},
    {60071, nullptr, kRemovepersonXpm},
    {60050, nullptr, kTextfieldXpm},
    {60051, nullptr, kAddressfieldXpm},
    {60052, nullptr, kPicturefieldXpm},
    {60053, nullptr, kResearcherfieldXpm},
    {60059, nullptr, kReferencefieldXpm},
};

// Matches the size of the XPM pictures, so stock icons and own pictures line up in one toolbar.
const wxSize kImageSize(16, 16);

// The wxBitmap is made here, on demand, and not as a global object, since wxWidgets bitmaps need a
// running application. The arrays themselves are constant text and need no such start-up.
wxBitmap FromXpm(const char* const* xpm) {
    return wxBitmap(xpm);
}

}  // namespace

wxBitmap LoadCommandImage(unsigned commandId) {
    for (const CommandImage& image : kCommandImages) {
        if (image.commandId != commandId)
            continue;
        if (image.artId) {
            // The theme decides whether it has this icon, so the result has to be tested before it
            // is returned.
            wxBitmap stock = wxArtProvider::GetBitmap(image.artId, wxART_TOOLBAR, kImageSize);
            if (stock.IsOk())
                return stock;
        }
        // Reached when the row names no stock icon or the theme did not supply it. Rows with a
        // stock icon carry a null XPM here, so for them a failed lookup ends in an invalid bitmap.
        return image.xpm ? FromXpm(image.xpm) : wxBitmap();
    }
    // No row for this command. Command 57642, for instance, has a text in the string table but no
    // image here.
    return {};
}

wxBitmap LoadBitmapResource(unsigned id) {
    switch (id) {
        case 132:
            return FromXpm(kFrontXpm);
        case 133:
            return FromXpm(kBackXpm);
        case 206: {
            // Drawn at 16 × 16 and doubled without smoothing, so it stays crisp at the about box's size.
            wxImage picture = FromXpm(kFamilytreeXpm).ConvertToImage();
            // Doubling is a whole factor, so each source pixel becomes a block of 2 × 2: pixel (6,
            // 1) fills columns 12 and 13 of rows 2 and 3. A factor that is not whole would make
            // lines of uneven thickness.
            return wxBitmap(picture.Scale(32, 32, wxIMAGE_QUALITY_NEAREST));
        }
        case 237:
            return FromXpm(kPlacePinXpm);
        default:
            return {};
    }
}

// The ids come in threes for each shape: plain, then a gold mark, then a green one. The mark
// colours repeat those of the XPM pictures: 232, 192, 0 is #E8C000 and 60, 140, 60 is #3C8C3C.
// They are written out in every case, so a new shade has to be changed in three places.
wxBitmap LoadIconResource(unsigned id) {
    switch (id) {
        case 132:
            return FromXpm(kManXpm);
        case 176:
            return WithMark(kManXpm, 232, 192, 0);
        case 177:
            return WithMark(kManXpm, 60, 140, 60);
        case 133:
            return FromXpm(kWomanXpm);
        case 178:
            return WithMark(kWomanXpm, 232, 192, 0);
        case 179:
            return WithMark(kWomanXpm, 60, 140, 60);
        // The plain diamond has id 169, while its marked forms continue the run of marked icons
        // from 176 to 181, so a marked id cannot be computed from the plain one by a fixed step.
        case 169:
            return FromXpm(kUnknownSexXpm);
        case 180:
            return WithMark(kUnknownSexXpm, 232, 192, 0);
        case 181:
            return WithMark(kUnknownSexXpm, 60, 140, 60);
        default:
            return {};
    }
}
