#pragma once
// "Lägeskarta" (dialog 238): the location map of a tree's family database. The person picks a person set,
// counts its placed notices per tag, drops tags, looks the places up at the parish service and inserts the
// country map with a circle per placed parish into the tree. The work is LocationMap's; the dialog shows
// its lists.
//
// The lookup runs on a worker: the controls are disabled meanwhile, a timer feeds progress bar 1078, and
// "Avbryt" (or closing the window) stops it, the request under way too. The dialog ends only once the worker
// has been joined. The map's download runs on a worker behind the progress dialog.
#include <memory>
#include <vector>

#include "core/JobHost.h"
#include "core/XrcDialog.h"
#include "maps/LocationMap.h"

class CPelloraniaView;

class ZMiniSuomi : public CXrcDialog {
public:
    enum {
        IDD = 238,
        IDC_SET = 1134,
        IDC_GET_NOTICES = 1499,
        IDC_TAGS = 1214,
        IDC_REMOVE_TAGS = 1132,
        IDC_GET_PARISHES = 1500,
        IDC_PARISHES = 1503,
        IDC_REMOVE_PARISHES = 1504,
        IDC_SHOW_ALL = 1505,
        IDC_BUILD_MAP = 1498,
        IDC_PROGRESS = 1078,
        IDC_STOP = 1506,
    };

    // The view's document must be tied to its family database.
    ZMiniSuomi(CPelloraniaView* view, int x, int y);
    ~ZMiniSuomi() override;

    // Asks the leave to contact the service, makes the window over the view's and fills the person sets;
    // false when the person refused or the window cannot be made.
    bool Prepare();

    void OnGetNotices();
    void OnRemoveSections();
    void OnGetParishes();
    void OnRemoveParishes();
    void OnShowAll();
    void OnBuildMap();
    void OnStop();
    // True from "Hämta församlingar" until its worker has been joined.
    bool IsLookingUp() const { return m_lookup.IsRunning(); }
    // One poll of the running lookup, as the timer makes it.
    void PollLookup() { m_lookup.Poll(); }

    LocationMap& Map() { return m_map; }

private:
    void OnCreated() override;
    void EnableControls(bool enable);
    void FillTagList();
    void FillParishList();
    int ChosenSet() const;

    CPelloraniaView* m_pView;
    int m_nX, m_nY;
    LocationMap m_map;
    JobHost m_lookup{*this};  // after the map: it waits for the worker before the map goes
};

// Opens the dialog for a tree view tied to its database; nothing when it is not.
void ShowLocationMapDialog(CPelloraniaView* view, int x, int y);
