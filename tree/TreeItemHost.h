#pragma once
// What a tree item asks of the document it stands in, and nothing more: the page and extent it grows, the
// modified flag, the family database its person data comes from, the picture folder and the decoding of
// pictures beside the window, the current text and ancestor-page definitions, the unit and line lists (and
// the indexes kept over the units while a file is read or pages are built), the renderer that draws pictures,
// the redrawing of an item and the window showing the tree. The tree document implements it; the items
// include this header and never the document's, so the document can include every item without the two
// depending on each other.
//
// Every item may have no host (a copy on the clipboard, an item made by a test): items check for null.
#include <list>
#include <memory>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "platform/canvas/Canvas.h"
#include "tree/TreePictures.h"

namespace db {
class Connection;
}

class CDefAncPage;
class CDefItem;
class CDefText;
class CPersonBoxIndex;
class CUnitIndex;
class CZZItem;
class CZZRelation;
class CZZUnit;
class TreeSurface;
class ZUnitView;

class TreeItemHost {
public:
    // The document has changed and asks to be saved.
    virtual void MarkModified() = 0;

    // The printable page (0.1 mm), and the extent, y up, that the page grid covers and that units grow.
    virtual wxSize GetPageSize() const = 0;
    virtual pf::Rect GetExtent() const = 0;
    virtual void SetExtent(int left, int top, int right, int bottom) = 0;
    // Lets every view recompute its scroll ranges after the extent changed.
    virtual void UpdateAllScrollSizes() = 0;
    // Whether the page grid is shown.
    virtual bool ShowsGrid() const = 0;
    // True while the selection is being dragged: selection marks are not drawn then.
    virtual bool IsDragging() const = 0;

    // The connection of the family database the tree is tied to, or null.
    virtual db::Connection* GetConnection(bool firstIfNone = false) = 0;
    // The database's picture folder; photo names are relative to it.
    virtual const wxString& GetMediaFolder() const = 0;
    // Decodes a picture file beside the window (TreePictures.h): the receiver gets it on the window's
    // thread, unless it has gone by then.
    virtual void DecodePicture(const wxString& path, TreePictures::Use use,
                               std::weak_ptr<PictureReceiver> receiver) = 0;
    // Lets every view draw the item's area again.
    virtual void RedrawItem(CZZItem* item) = 0;

    // The text definition that new texts copy, or null.
    virtual CDefText* GetCurrentTextDefinition() const = 0;
    // The ancestor-page definition every ancestor page is drawn by, or null.
    virtual CDefAncPage* GetCurrentAncPageDefinition() const = 0;
    // The current ancestor-page definition becomes a copy of the given one.
    virtual void SetCurrentAncPageDefinition(const CDefItem& definition) = 0;

    // The units in drawing order.
    virtual const std::list<CZZUnit*>& GetUnits() const = 0;
    // The index of the units read so far while a file is read, else null.
    virtual const CUnitIndex* GetUnitIndex() const = 0;
    // The person boxes by UnitId while ancestor pages are built, else null.
    virtual const CPersonBoxIndex* GetPersonIndex() const = 0;
    // The line leaves the document's list of lines; the caller owns it from now on.
    virtual void ReleaseRelation(CZZRelation* line) = 0;

    // The renderer that draws pictures, or null.
    virtual ZUnitView* GetUnitView() const = 0;
    // The renderer every relation line draws with (figure style 0), or null.
    virtual ZUnitView* GetLineView() const = 0;
    // The window showing the tree, or null.
    virtual TreeSurface* GetSurface() const = 0;

protected:
    ~TreeItemHost() = default;
};
