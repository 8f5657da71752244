#pragma once
// "Ordna notiser" (page 193): the person chooses the order of notice tags ("Valda notiser"), which is saved
// in the settings (section "default", keys "default-1" to "default-50"), and Apply or OK, with this page
// shown last, renumbers the notices of every unit, or of the chosen view's units, into that order on a worker
// while "Ordna notiserna" shows the progress. The person editor's commit renumbers one person the same way.
#include <vector>
#include <wx/arrstr.h>

#include "maintenance/AuxAbstract.h"

class XmlSettings;
namespace db {
class Connection;
}

// The two lists of the page without the window: the tags offered (the person notices of the type table),
// those not chosen ("Alla notiser", list 1317) and the chosen ones in order ("Valda notiser", list 1318).
// Each list entry is an index into m_tags and m_texts.
class NoticeOrderLists {
public:
    // At most this many tags are saved.
    static constexpr int kMaxSaved = 50;

    // Offers every line of the type table whose table is "Notices" and owner "INDI" (either case), with its
    // report-language text, in table order; then moves each saved tag offered (compared with its case) to
    // the chosen list. A saved tag not offered is in neither list.
    void Load(const wxArrayString& tagDefinitions, const wxArrayString& savedOrder);
    // Moves the entry at `row` of one list to the end of the other; false when there is no such row.
    bool Add(int row);
    bool Remove(int row);
    // Writes the chosen tags to "default-1" ... "default-50", and removes the keys after the last one.
    void Save(XmlSettings& settings) const;

    wxArrayString m_savedOrder;
    wxArrayString m_tags;
    wxArrayString m_texts;
    std::vector<int> m_all;
    std::vector<int> m_chosen;
};

class CAuxOrderNotices : public CAuxAbstract {
public:
    enum { IDD = 193, IDC_ALL = 1317, IDC_CHOSEN = 1318, IDC_ADD = 1319, IDC_REMOVE = 1321 };

    CAuxOrderNotices() : CAuxAbstract(IDD) {}

    wxString GetCaption() const override;

    // Renumbers the notices of one unit into the tag order saved in the settings (none without settings).
    // Database errors reach the caller.
    static void ReorderPersonNotices(db::Connection& connection, int unitId);

    bool TransferDataToWindow() override;    // LoadTagLists
    bool TransferDataFromWindow() override;  // SaveTagOrder
    // Loads the lists, marks the page modified (Apply runs the tool) and stores the page's index.
    bool OnSetActive() override;
    // Saves the order; the page is no longer modified.
    bool OnKillActive() override;
    // The run, when this page was shown last. A database error reading the units is shown and keeps the
    // sheet open; an error during the run is shown after it.
    bool OnApply() override;

    void OnAdd();
    void OnRemove();

    NoticeOrderLists m_lists;

private:
    void OnCreated() override;
    void ShowLists();
    // Moves the selected line of one list box to the end of the other, as `move` moved its entry.
    void MoveShown(int fromId, int toId, bool (NoticeOrderLists::*move)(int));

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CAuxOrderNotices);
};
