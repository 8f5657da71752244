#pragma once
// The printout of a tree view: the pages of the grid that covers the tree, each one page cell. Only the
// cells that hold a unit are announced, so the printer makes no blank sheet and the preview shows what will
// print; each sheet's header keeps its cell's page number in the grid.
#include <vector>
#include <wx/print.h>

class CPelloraniaView;

class CTreePrintout : public wxPrintout {
public:
    // A printout made for a preview (or run by one) draws for the screen: the same sheets.
    CTreePrintout(CPelloraniaView* view, const wxString& title, bool preview = false);

    void OnPreparePrinting() override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    void OnBeginPrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void OnEndPrinting() override;

private:
    bool Previewing() const { return m_bPreview || IsPreview(); }

    CPelloraniaView* m_pView;
    std::vector<int> m_pages;  // per sheet from 1, its page of the grid
    bool m_bPreview;
};

// The paper of printer settings in 0.1 mm, turned for landscape; empty when its size is unknown.
wxSize PaperSizeOf(const wxPrintData& printer);
