#pragma once
// A picture on the page: an image file shown at its natural size, 2.64 units (0.1 mm) a pixel, below and
// right of its position, with a circle for every parish-map entry it carries. The parish maps put their map
// pictures on trees this way; the reports make one without a page only to learn an image's size.
//
// Sizes do not depend on the screen: a picture of w pixels is w x 2540 / 96 HIMETRIC (0.01 mm) wide, and
// the pixel size is worked back from that at the same 96 dots per inch.
#include <memory>
#include <vector>

#include "tree/TreePictures.h"
#include "tree/ZZItem.h"

class CMapEntry;

namespace pf {
class Picture;
}

int HimetricOfPixels(int pixels);
int PixelsOfHimetric(int himetric);
// A picture's pixel size at the screen's 96 dots per inch, as an item keeps it: its HIMETRIC size worked
// back.
wxSize ScreenPixelsOf(wxSize pixels);
// Message 33001, "Bildfil %s är felaktig", for a picture that cannot be shown.
void TellUnreadablePicture(const wxString& path);

// A person's photo, named relative to the tree's picture folder (stored names may use "\" between folders),
// asked of the tree to be decoded beside the window. The receiver to keep comes back; null, and nothing
// asked, when there is no tree, folder or name.
std::shared_ptr<PictureReceiver> RequestMediaPhoto(TreeItemHost* document, const wxString& name,
                                                   PictureReceiver take);
// A decoded photo kept with its HIMETRIC and pixel sizes. A refused one (null: the file is missing or
// unreadable) leaves no photo and the sizes as they were: a photo that cannot be shown is left out without
// a word.
void KeepMediaPhoto(std::unique_ptr<pf::Picture> photo, std::unique_ptr<pf::Picture>* kept, wxSize* himetric,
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
    // A picture read with its tree is decoded beside the window: until it comes, and when it was refused,
    // the item is drawn as a frame of kPlaceholderWidth x kPlaceholderHeight naming its file.
    bool IsDecoding() const { return m_pReceiver != nullptr; }
    bool IsRefused() const { return m_bRefused; }
    bool ShowsPlaceholder() const { return !HasPicture() && (IsDecoding() || m_bRefused); }
    static constexpr int kPlaceholderWidth = 600, kPlaceholderHeight = 200;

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
    // Asks the tree for the picture, or loads it here when there is no tree.
    void DecodePicture();

    bool m_bUnreadable = false;
    bool m_bRefused = false;
    std::shared_ptr<PictureReceiver> m_pReceiver;
};
