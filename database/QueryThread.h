#pragma once
// The inputs and outputs of one person-list query. The query runs to its end on the user-interface thread;
// the list window only polls m_bFinished and then takes the rows, so the block could move to a worker
// thread without changing either side.
#include <map>
#include <memory>
#include <vector>
#include <wx/object.h>

class CDlgCriteria;
class CListPerson;
namespace db {
class Connection;
}

class CQueryThread : public wxObject {
public:
    std::vector<CListPerson*>* m_pPersonsInOrder = nullptr;
    std::map<int, std::unique_ptr<CListPerson>>* m_pPersonsById = nullptr;
    db::Connection* m_pConnection = nullptr;
    bool m_bFinished = false;
    const CDlgCriteria* m_pCriteria = nullptr;
    int m_nMaxUnitId = 0;
    // Whether the fourth list column shows the group's name instead of the user id.
    bool m_bShowGroups = false;

private:
    wxDECLARE_DYNAMIC_CLASS(CQueryThread);
};

// Runs the query of the block's criteria into its person rows and marks the block finished, also after a
// database error (shown), so that the rows read so far are listed. Any other object is ignored (result 1).
unsigned RunPersonQuery(wxObject* block);
