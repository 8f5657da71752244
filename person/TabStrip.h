#pragma once
// A row of tabs with no pages: the person editor's tab control 1148. GTK's notebook draws its pages itself
// and lets no sibling control stand over a page, while the editor places every control of a record on one
// form below the tabs; so the tabs are a strip of their own above the form. Tabs are counted from 0, and a
// strip wider than its window scrolls with the arrows at its right end or the mouse wheel.
#include <vector>
#include <wx/control.h>

// Sent (as a command event with the strip's id) when a click selects another tab; GetInt() is the tab.
wxDECLARE_EVENT(EVT_TAB_STRIP_CHANGED, wxCommandEvent);

class CTabStrip : public wxControl {
public:
    CTabStrip(wxWindow* parent, wxWindowID id);

    // Inserts a tab before index (at the end when index is past it); the selected tab stays the same tab.
    // Answers the index used.
    int InsertTab(int index, const wxString& text);
    bool DeleteTab(int index);
    void DeleteAllTabs();
    bool SetTabText(int index, const wxString& text);
    wxString GetTabText(int index) const;
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }

    // The selected tab, -1 when none.
    int GetSelection() const { return m_selection; }
    // Selects a tab (-1: none) and scrolls it into view, without the change event.
    void Select(int index);
    // What a click on a tab does: selects it and sends the change event when it was not selected.
    void ClickTab(int index);

    // The tab at a point of the window, -1 for none (the arrows, the empty end).
    int HitTest(const wxPoint& point) const;
    // Where a tab stands in the window; empty when it is scrolled out of view.
    wxRect GetTabRect(int index) const;

protected:
    wxSize DoGetBestSize() const override;

private:
    struct Tab {
        wxString text;
        int width = 0;
    };

    int TabWidth(const wxString& text) const;
    int TotalWidth() const;
    bool Overflows() const;
    // The width left for tabs when the arrows are shown.
    int TabArea() const;
    void ScrollBy(int tabs);
    void EnsureVisible(int index);

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

    std::vector<Tab> m_tabs;
    int m_selection = -1;
    int m_first = 0;  // the first tab shown
};
