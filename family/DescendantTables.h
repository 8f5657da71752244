#pragma once
// The numbers of the descendant tables: depth-first from a main person over the family work tables, one
// table number per person whose families have children, in pre-order. Needs only a connection, so a report
// worker numbers without a document.
#include <wx/string.h>

class WorkerStatus;
namespace db {
class Connection;
}

class DescendantTables {
public:
    explicit DescendantTables(db::Connection& connection) : m_c(connection) {}

    // Gives consecutive table numbers after lastTable to the not yet numbered families of the person and of
    // the descendants down to lastGeneration (lineMode 1 male line, 2 female line, else all). Returns the
    // last number given, or -1 when a cancel request was seen; with a job the position shown is the table
    // about to be made. Numbers given before a cancel or an error are kept.
    int Number(int personId, const wxString& sex, int lastTable, int generation, int lastGeneration,
               int lineMode, WorkerStatus* job);

private:
    int Walk(int person, const wxString& sex, int last, int generation);

    db::Connection& m_c;
    int m_lastGeneration = 0;
    int m_lineMode = 0;
    WorkerStatus* m_job = nullptr;
};
