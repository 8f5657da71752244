#pragma once
// Dialog 189 "Lägg till uppgifter från en annan databas": the window of CDatabaseJoin. It shows the other
// open databases and the chosen one's views, and "Hämta" or "Jämför" runs the join and closes it with OK.
#include <memory>

#include "core/PlugIns.h"
#include "core/XrcDialog.h"
#include "maintenance/DatabaseJoin.h"

class CDatabaseJoinDialog : public CXrcDialog {
public:
    enum { IDD = 189, IDC_DATABASES = 1300, IDC_VIEWS = 1301, IDC_FETCH = 1302, IDC_COMPARE = 1517 };

    explicit CDatabaseJoinDialog(CDatabaseJoin& join);

    // Shows the dialog for the join through the user-interface door.
    static int Run(CDatabaseJoin& join);

    bool TransferDataToWindow() override;

private:
    void OnCreated() override;
    void ShowViews();
    void Start(bool fetch);

    CDatabaseJoin& m_join;
};

// The join as the program plugs it in (core/PlugIns.h): the dialog for "Från en annan databas", and the
// fetch without a window for persons dropped from another database's list.
std::shared_ptr<DatabaseJoin> MakeDatabaseJoin();
