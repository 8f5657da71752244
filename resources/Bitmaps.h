#pragma once
// The program's pictures: toolbar and menu images and the bitmap resources named by number. Where the
// desktop theme has a stock icon that fits, it is used; the others are small images drawn for this program.
#include <wx/bitmap.h>

// A bitmap resource by its number (132 and 133, the menu images of the figure order commands; 206, the
// about box picture). An invalid bitmap for an unknown number.
wxBitmap LoadBitmapResource(unsigned id);

// The toolbar image of a command (16 × 16); an invalid bitmap when the command has none.
wxBitmap LoadCommandImage(unsigned commandId);
