#pragma once
// A person box: one person of the family database on the page, with the person's record, photo and the
// names of the person sets that hold the person. The box keeps all it shows, so a tree opens and prints
// without its database; with the database at hand it fills itself again from it. Its own renderer measures
// and draws it in the figure style the box names.
#include <memory>
#include <wx/arrstr.h>

#include "core/DataPerson.h"
#include "tree/TreePictures.h"
#include "tree/ZZItem.h"

class ZUnitView;

namespace pf {
class Picture;
}

class CZZPerson : public CZZUnit, public CDataPerson {
public:
    // For loading: an empty record.
    CZZPerson();
    // At (x, y): UnitId 0, Sex "U", no kind letter until the box is filled.
    CZZPerson(TreeItemHost* document, int x, int y);
    // The family-tree builder's copy of a box of any tree: the source's number and kind letter at (0, 0) in
    // the document it is put into, its names, sex, events and occupation, style 0 and no photo; the person
    // sets are read again from that document's database.
    CZZPerson(const CZZPerson& other, TreeItemHost* document);
    CZZPerson(const CZZPerson&) = delete;
    CZZPerson& operator=(const CZZPerson&) = delete;
    ~CZZPerson() override;

    void Draw(pf::Canvas& dc, TreeItemHost* document) override;
    void DrawInView(pf::Canvas& dc, TreeSurface* view) override;
    // The measured box moved to the position; mode 1 widens it by 10 on every side. Keeps its height.
    pf::Rect GetBoundsDC(pf::Canvas& dc, int mode) override;
    pf::Rect GetBoundsView(TreeSurface* view, int mode) override;
    void ResetDefinition(CDefItem* definition) override;
    // None: the renderer stands in for a definition.
    CDefItem* GetDefinition() override;
    wxString GetSelectionTitle() const override;
    int IsPerson() const override { return 1; }
    // The UnitId for kinds 1 and 3, else -1.
    int GetId(int kind) const override;

    // Fills the box from a person row of the database: the names, sex and dates at once, and, when the tree
    // is tied to an open database, the events, occupation, education, photo and person sets from it.
    void SetPersonData(const CDataPerson& record);
    // The photo named by MediaFilename in the document's media folder, decoded beside the window; the box
    // keeps the room of a photo meanwhile. A missing or unreadable file leaves the box without a photo, its
    // sizes as they were, and says nothing.
    void LoadPhoto();
    bool IsPhotoDecoding() const { return m_pPhotoReceiver != nullptr; }
    // The descriptions of the person sets that hold the person; a database error is shown and leaves none.
    void LoadViewList();

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    // The unit record, the person record, the photo's HIMETRIC and pixel sizes, the style number and the
    // person-set names. The photo itself is never stored: a loaded box reads it again.
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;

    std::unique_ptr<pf::Picture> m_pPhoto;  // null when no photo is loaded
    wxSize m_sizePhotoHimetric;
    wxSize m_sizePhotoPixels;
    wxArrayString m_viewNames;
    int m_nStyle = 0;
    std::unique_ptr<ZUnitView> m_pRenderer;

private:
    std::shared_ptr<PictureReceiver> m_pPhotoReceiver;
};
