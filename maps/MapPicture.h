#pragma once
// A map image put into a tree: a picture item at the point the person right-clicked, with copies of the
// place entries it is to mark, appended to the document's units; the document is marked modified and its
// views are redrawn where the picture lies. A map is drawn from its file and its entries alone, so painting,
// printing and reopening the tree never contact the service.
#include <memory>
#include <vector>
#include <wx/string.h>

class CMapPlaceEntry;
class CPelloraniaDoc;
class CZZPicture;

namespace pf {
class Picture;
}

// The new picture (the document owns it) showing the map file at path, as it was decoded when it was
// downloaded: the file is not read again.
CZZPicture* InsertMapPicture(CPelloraniaDoc& doc, int x, int y, const wxString& path,
                             std::unique_ptr<pf::Picture> decoded,
                             const std::vector<const CMapPlaceEntry*>& entries = {});
