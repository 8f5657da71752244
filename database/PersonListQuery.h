#pragma once
// The person-list query as a job: it runs on a worker, on a connection of its own to the database file, so
// that the search sets it writes (person sets 0 and -1) and its long read never share a connection with the
// windows. The document fills the inputs, runs the job and takes the rows only when it ended without a stop
// asked for: until then, and after Avbryt, the list keeps the rows it shows.
#include <wx/string.h>

#include "core/ListPerson.h"
#include "family/DlgCriteria.h"
#include "family/PersonQuery.h"

class JobProgress;
namespace db {
class Connection;
}

class PersonListQuery {
public:
    // Inputs, filled before the start: the database file, the collation language of the windows'
    // connection (the list's name order), the criteria and PersonQuery's two settings. Without a file (a
    // database in memory) the job uses m_pShared, the document's connection, which the modal host leaves to
    // the job while it runs.
    wxString m_strDatabasePath;
    wxString m_strCollationLanguage;
    db::Connection* m_pShared = nullptr;
    CDlgCriteria m_criteria;
    bool m_bShowGroups = false;
    int m_nDateFormat = 0;

    // Results, read after the worker has been joined. Without m_bOpened the file could not be opened (the
    // error has been shown); with m_rows.cancelled the person asked to stop. Either way the list keeps its
    // rows.
    bool m_bOpened = false;
    PersonRows m_rows;

    bool HasNewRows() const { return m_bOpened && !m_rows.cancelled; }

    void Run(JobProgress& job);
};
