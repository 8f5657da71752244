#pragma once
// The program's pictures: toolbar and menu images and the bitmap resources named by number. Where the
// desktop theme has a stock icon that fits, it is used; the others are small images drawn for this program.
#include <wx/bitmap.h>

// A bitmap resource by its number (132 and 133, the menu images of the figure order commands; 206, the
// about box picture; 237, the place button of the person editor). An invalid bitmap for an unknown number.
wxBitmap LoadBitmapResource(unsigned id);

// An icon resource by its number: the relatives of the person editor's lists, 132 a man, 133 a woman, 169 a
// person of unknown sex, and the same with a mark for a flagged relative (176, 178, 180) or one flagged
// otherwise (177, 179, 181). An invalid bitmap for an unknown number. Icons and bitmaps are numbered apart:
// icon 132 is not bitmap 132.
wxBitmap LoadIconResource(unsigned id);

// The toolbar image of a command (16 × 16); an invalid bitmap when the command has none.
wxBitmap LoadCommandImage(unsigned commandId);
