#pragma once
// The printout of a tree view: the pages of the grid that covers the tree, each one page cell. Printed, a
// page whose cell holds no unit is skipped (HasPage answers false); the preview shows every page.
#include <wx/print.h>

class CPelloraniaView;

class CTreePrintout : public wxPrintout {
public:
    // A printout made for a preview (or run by one) has every page, the empty ones too.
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
    int m_nPages = 0;
    bool m_bPreview;
};

// The paper of printer settings in 0.1 mm, turned for landscape; empty when its size is unknown.
wxSize PaperSizeOf(const wxPrintData& printer);
