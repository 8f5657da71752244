#pragma once
// A family table: one person (the subject) with every spouse and child in one box, as the numbered family
// tables of a descendant report show them. Each listed person is a row carrying a whole person record; the
// table keeps all it shows, so a tree opens and prints without its database; CTableFiller fills it from one.
// Its own renderer measures and draws it in the figure style the table names.
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>
#include <wx/arrstr.h>

#include "core/DataPerson.h"
#include "tree/TreePictures.h"
#include "tree/ZZItem.h"

class ZUnitView;

namespace pf {
class Picture;
}

// One row of a family table: the subject, a spouse, a child or a child's spouse.
class CZZTableItem : public pf::ArchiveObject, public CDataPerson {
public:
    // UnitId 0, parent kind "U", no spouse, no photo.
    CZZTableItem();
    ~CZZTableItem() override;

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    // The person record, the row's layout and table numbers, and from schema 2 on the photo's sizes. A
    // schema-1 row never had a photo: its picture name is dropped.
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;

    // A child's row: the table's own number; the subject's row: what the filling caller gave.
    int m_nParentTable = 0;
    // A child's other parent as an index into the spouse rows after the subject (0 the first spouse); -1
    // none.
    int m_nSpouseIndex = -1;
    wxString m_strParentKind = "U";
    int m_nOtherParentId = 0;
    // The subject's row: the table's number; a spouse's: the table of that marriage; a child's: the child's
    // own table, 0 when there is none, -1 when the child has children but the table was filled without
    // table numbers.
    int m_nTableNumber = 0;
    // Another table on the page that lists the same person, else 0.
    int m_nReferenceTable = 0;
    int m_nNoticeRows = 0;
    int m_bChildSpouse = 0;  // the row is a spouse of the child before it
    wxPoint m_ptRow;         // from the table's text origin; laid out by the renderer
    // Two texts the file has room for and the program never fills; kept as read.
    wxString m_strSpare1;
    wxString m_strSpare2;
    int m_bEnded = 0;  // a spouse's marriage that ended; never stored
    std::unique_ptr<pf::Picture> m_pPhoto;
    wxSize m_sizePhotoHimetric;
    wxSize m_sizePhotoPixels;
    // Kept while the row's photo is decoded beside the window.
    std::shared_ptr<PictureReceiver> m_pPhotoReceiver;
};

class CZZTable;
// The family tables of a tree by the persons they list, each person's tables in the unit list's order.
using TablePersons = std::unordered_map<int, std::vector<const CZZTable*>>;
TablePersons IndexTablePersons(const std::list<CZZUnit*>& units);

class CZZTable : public CZZUnit {
public:
    // For loading: no rows.
    CZZTable();
    // At (x, y) with the subject's sex letter as kind letter, style 0 and no rows.
    CZZTable(TreeItemHost* document, const wxString& sex, int x, int y);
    ~CZZTable() override;

    void Draw(pf::Canvas& dc, TreeItemHost* document) override;
    void DrawInView(pf::Canvas& dc, TreeSurface* view) override;
    // The measured table moved to the position; mode 1 gives it 80 more on the right for the references
    // to other tables and widens it by 10 on every side. Keeps its height.
    pf::Rect GetBoundsDC(pf::Canvas& dc, int mode) override;
    pf::Rect GetBoundsView(TreeSurface* view, int mode) override;
    wxString GetSelectionTitle() const override;
    int IsPerson() const override { return 2; }
    // Kind 1 the subject's UnitId, kinds 2 and 3 the table number, else -1.
    int GetId(int kind) const override;

    // The spouse rows (subject first), then the child rows.
    int GetRowCount() const;
    // Null for an index outside 0 .. GetRowCount() - 1.
    CZZTableItem* GetRow(int index) const;
    // The row at a distance (0.1 mm, downwards) from the table's top edge, as last laid out; null above the
    // subject's row and in the band of the parents' photos.
    CZZTableItem* GetRowAt(int distance) const;
    // Gives every spouse row, and every child row that has a table of its own, the number of another table
    // on the page that lists the same person; answers how many rows got one. With an index of the tables'
    // persons (IndexTablePersons) no table is walked.
    int UpdateTableReferences(const TablePersons* index = nullptr);
    bool ContainsPerson(int unitId) const;
    // Whether the row is one of this table's.
    bool HasRow(const CZZTableItem* row) const;
    // The number of the first other table in the document's unit list that lists the person, else 0.
    int FindTableOf(int unitId, const TablePersons* index = nullptr) const;
    // The photo named by the row's MediaFilename in the document's picture folder; an unreadable one leaves
    // the row without a photo, its sizes as they were.
    void LoadRowPhoto(CZZTableItem& row);

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    // The unit record, style, generation, table number, subject, then the spouse rows and the child rows,
    // each list as a count and its row objects. The person sets, group name and layout are not stored.
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;

    // Laid out by the renderer, never stored: the heights of the bands of the parents' and the children's
    // photos (0 without photos) and how many photos each band holds.
    int m_nGapHeight = 0;
    int m_nHeadHeight = 0;
    int m_nParentPhotos = 0;
    int m_nChildPhotos = 0;
    std::vector<std::unique_ptr<CZZTableItem>> m_spouseRows;  // the subject first, then the spouses
    std::vector<std::unique_ptr<CZZTableItem>> m_childRows;   // each child followed by its own spouses
    int m_nGeneration = 0;
    int m_nTableNumber = 0;
    int m_nSubjectId = 0;
    wxPoint m_ptRowOrigin;  // the text origin from the table's position; laid out by the renderer
    int m_nStyle = 0;
    std::unique_ptr<ZUnitView> m_pRenderer;
    wxArrayString m_viewNames;  // the person sets that hold the subject
    wxString m_strGroupName;

private:
    void ReadRows(pf::ArchiveReader& ar, std::vector<std::unique_ptr<CZZTableItem>>& rows);
};
