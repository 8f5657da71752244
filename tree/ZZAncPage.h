#pragma once
// An ancestor page: one printed page of the tree holding a five-generation ancestor chart, up to 31 ancestors
// of its first person in fixed slots (slot 0 the first person, 2i + 1 the father and 2i + 2 the mother of
// slot i), numbered by the ancestor-table rule (the father of n is 2n, the mother 2n + 1). A page is built
// from the person boxes and relation lines an ancestor tree has already placed in the document and keeps
// copies of the persons, so it draws without them. It draws through the document's current ancestor-page
// definition.
#include <array>
#include <memory>

#include "core/DataPerson.h"
#include "tree/ZZItem.h"

class CDefAncPage;

// A person in a slot of an ancestor page.
class CZZAncPerson : public pf::ArchiveObject, public CDataPerson {
public:
    CZZAncPerson();
    ~CZZAncPerson() override;

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    // The person record, the repeat flag and the ancestor number; the marriage is not stored.
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;

    int m_nAncestorNumber = 0;
    // The person's box was numbered earlier in the tree: the record's AncestorNumber is that first number,
    // and the page shows a reference to it instead of the person's dates and ancestors.
    int m_bRepeated = 0;
    // On a father's slot: the parents' marriage, from the marriage line between their boxes.
    wxString m_strMarriagePlace;
    wxString m_strMarriageDate;
};

class CZZAncPage : public CZZUnit {
public:
    static constexpr int kSlots = 32;

    // For loading: empty slots, first page.
    CZZAncPage();
    // The first page of a tree, for the person of that row: read again from the tree's database with the
    // person's notices (as given without one), numbered 1.
    CZZAncPage(TreeItemHost* document, const CDataPerson& record, int pageColumn);
    // A continuation page for a person of another page.
    CZZAncPage(TreeItemHost* document, const CZZAncPerson* person, int pageColumn);
    ~CZZAncPage() override;

    // Drawn by the document's current ancestor-page definition.
    void Draw(pf::Canvas& dc, TreeItemHost* document) override;
    void DrawInView(pf::Canvas& dc, TreeSurface* view) override;
    // The page column's cell of the view's page grid, 2 inside each edge; the mode does not matter.
    pf::Rect GetBoundsView(TreeSurface* view, int mode) override;
    // As in the document's first view; the canvas does not matter.
    pf::Rect GetBoundsDC(pf::Canvas& dc, int mode) override;
    // The document's current ancestor-page definition, not the page's own.
    CDefItem* GetDefinition() override;
    // The page's own definition becomes a copy of the given one, or none for null; a given one also becomes
    // the document's current ancestor-page definition, which every page draws through.
    void ResetDefinition(CDefItem* definition) override;
    std::unique_ptr<CDefItem> CreatePropertyPage(CDefItem* definition) override;
    // The tab of the page's property sheet, named as the definitions sheet names the same page.
    wxString GetSelectionTitle() const override;

    // Null for an index outside 0..31.
    CZZAncPerson* GetSlotPerson(int index) const;
    // Whether the person stands in one of this page's slots.
    bool HasSlotPerson(const CZZAncPerson* person) const;
    // 0 when no parent box of the slot's person is on the tree, -1 when there is one, and for slots 15..30
    // the number of its continuation page once one is made; 0 outside 0..31.
    int GetSlotMark(int index) const;
    // Ignored outside 0..31.
    void SetSlotMark(int index, int value);
    int GetFromPage() const { return m_nFromPage; }
    void SetFromPage(int page) { m_nFromPage = page; }
    int GetGenerationOffset() const { return m_nGenerationOffset; }
    void SetGenerationOffset(int offset) { m_nGenerationOffset = offset; }

    // Fills the page from the tree for the first person, in page column c (from 1), and places it on that
    // column's page. Every slot's person boxes get the person's ancestor number; a box numbered before makes
    // its person a repeat, whose ancestors are not followed. Looks the boxes up in the document's person
    // index when there is one.
    void BuildAncestorPage(TreeItemHost* document, const CZZAncPerson* first, int pageColumn);

    static const pf::ArchiveClass s_class;
    const pf::ArchiveClass& GetArchiveClass() const override { return s_class; }
    // The unit record, then per slot its index and person (or -1) and its mark, then the page's numbers.
    void Serialize(pf::ArchiveWriter& ar) const override;
    void Serialize(pf::ArchiveReader& ar) override;

    std::array<std::unique_ptr<CZZAncPerson>, kSlots> m_slots;  // slot 31 is never filled
    std::array<int, kSlots> m_slotMarks{};
    int m_nFromPage = -1;         // the page this one continues; -1 on the first page
    int m_nGenerationOffset = 0;  // of slot 0, from the subject
    int m_nPageColumn = 0;        // from 1
    int m_nFirstPersonId = 0;
};
