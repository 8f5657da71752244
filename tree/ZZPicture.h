#pragma once
// A picture on the page: an image file shown at its natural size, 2.64 units (0.1 mm) a pixel, below and
// right of its position, with a circle for every parish-map entry it carries. The parish maps put their map
// pictures on trees this way; the reports make one without a page only to learn an image's size.
//
// Sizes do not depend on the screen: a picture of w pixels is w x 2540 / 96 HIMETRIC (0.01 mm) wide, and
// the pixel size is worked back from that at the same 96 dots per inch.
#include <memory>
#include <vector>

#include "tree/ZZItem.h"

class CMapEntry;

namespace pf {
class Picture;
}

int HimetricOfPixels(int pixels);
int PixelsOfHimetric(int himetric);

// A person's photo, named relative to the tree's picture folder (stored names may use "\" between folders),
// with its HIMETRIC and pixel sizes. Null, the sizes untouched, when there is no folder or name or the file
// is missing or unreadable: a photo that cannot be shown is left out without a word.
std::unique_ptr<pf::Picture> LoadMediaPhoto(const wxString& folder, const wxString& name, wxSize* himetric,
                                            wxSize* pixels);

class CZZPicture : public CZZUnit {
public:
    // At (x, y) of the document, which it marks modified, with the image loaded at once.
    CZZPicture(TreeItemHost* document, int x, int y, const wxString& path);
    // The same with the image of path already decoded (null: none, told by no one).
    CZZPicture(TreeItemHost* document, int x, int y, const wxString& path,
               std::unique_ptr<pf::Picture> decoded);
    // Without a document, for the size alone: never drawn, never marks a document.
    explicit CZZPicture(const wxString& path);
    // Empty, for a file's record to fill.
    CZZPicture();
    ~CZZPicture() override;

    // Empties the sizes and loads the path. An unreadable file is told with message 33001; an empty path
    // silently leaves the picture empty.
    void LoadPicture();
    bool HasPicture() const { return m_sizePixels.x > 0; }

    // Drawn by the document's renderer; a picture without a document draws nothing.
    void Draw(pf::Canvas& dc, TreeItemHost* document) override;
    void DrawInView(pf::Canvas& dc, TreeSurface* view) override;
    pf::Rect GetBoundsDC(pf::Canvas& dc, int mode) override;
    pf::Rect GetBoundsView(TreeSurface* view, int mode) override;

    // Schema 2: the unit record, the image path and the map's place entries (CMapPlaceEntry), so a location
    // map keeps its marks without asking anyone; schema 1, written before, holds no entries. The Windows
    // program writes its pictures with no schema of their own and cannot read them back, nor these records:
    // a picture in its form (any other schema) reads as a unit record alone and is left out of the tree
    // (IsUnreadable).
    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;
    bool IsUnreadable() const { return m_bUnreadable; }

    std::unique_ptr<pf::Picture> m_pPicture;  // null when nothing is loaded
    int m_nStyle = 0;
    wxSize m_sizeHimetric;
    wxSize m_sizePixels;
    std::vector<std::unique_ptr<CMapEntry>> m_mapItems;
    wxString m_strPath;

private:
    void TakePicture(std::unique_ptr<pf::Picture> picture);

    bool m_bUnreadable = false;
};
