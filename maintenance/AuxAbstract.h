#pragma once
// The base of the maintenance sheet's pages ("Databasens hjälpfunktioner"): each page has the database whose
// sheet shows it, its fixed index on the sheet, and (all but the media-folder page) the "Vy" combo 1134 that
// limits its tool to a person set. The index is what the page stores as the page shown last when it becomes
// active; pages not built are left out of the sheet, so it is not a tab position. What a page takes from the
// program the sheet's builder hands it: where the page shown last is kept and the text files' character set.
#include <vector>
#include <wx/string.h>

#include "core/XrcDialog.h"
#include "family/ViewList.h"
#include "platform/ui/PropertySheet.h"

class CListDoc;
class wxComboBox;
namespace db {
class Connection;
}

// The choice of combo 1134 without the window: the empty entry (view 0, the whole database) first, then the
// views in the PELLORAN order, and the view chosen.
class ViewChoice {
public:
    // Reads the views again and answers the entry to show: that of the chosen view, so a drop-down closed
    // without a choice still shows what the tool will work on; when that view is gone, the chosen view
    // becomes 0 and the empty entry shows. A database error is shown; only the empty entry is offered then.
    int Refill(db::Connection* connection);
    // The person chose entry `index`: its view becomes the chosen one.
    void Choose(int index);
    const std::vector<ViewListEntry>& Entries() const { return m_entries; }

    int m_nViewId = 0;

private:
    std::vector<ViewListEntry> m_entries{ViewListEntry{}};
};

class CAuxAbstract : public CXrcPanel, public ui::PropertyPage {
public:
    // Created by name, a page has only the placeholder resource's combo.
    enum { IDD = 191, IDC_VIEW = 1134 };

    CAuxAbstract() : CXrcPanel(IDD) {}
    ~CAuxAbstract() override = default;

    // Makes the page's window inside the sheet's book and fills its combo; false, and no window, when the
    // resource is missing.
    bool Create(wxWindow* parent);
    wxWindow* GetPageWindow() override { return this; }
    // The tab's text.
    virtual wxString GetCaption() const { return wxString(); }

    // Loads the page's data (the window's TransferDataToWindow) and stores the page's index.
    bool OnSetActive() override;

    // Combo 1134 is about to drop down: the views are read again.
    void OnDropDownView();
    // A view was chosen in combo 1134.
    void OnSelChangeView();

    CListDoc* m_pDoc = nullptr;
    // Set by the sheet's builder from its table of pages.
    int m_nPageIndex = 0;
    // Set by the sheet's builder: where the page shown last is kept (none: nowhere), and the character set
    // the person chose for text files (ZZTextIO::OpenWrite's setting).
    int* m_pLastPage = nullptr;
    int m_nTextCharset = 0;
    ViewChoice m_view;

protected:
    explicit CAuxAbstract(unsigned dialogId) : CXrcPanel(dialogId) {}

    db::Connection* GetConnection() const;
    void StorePageIndex() const;
    // Asks for a text file of the page's tool (filter 32827): one to write, with a question before an
    // existing one is replaced, or one that exists to read. Empty when the person cancels.
    wxString ChooseTextFile(bool save);
    int TextCharset() const { return m_nTextCharset; }
    // Reads the person sets again into combo 1134, keeping the chosen one; for a page whose tool may have
    // made a set.
    void RefreshViews();
    // Called once the window is made: the page binds its own controls.
    virtual void OnCreated() {}

private:
    wxComboBox* ViewCombo() const;
    void ShowViews(int shown);

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CAuxAbstract);
};
