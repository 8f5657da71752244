#pragma once
// The person-list query over a connection: the person sets that a text search or an entry-date range needs,
// then the one SELECT of the criteria read into list rows. It fills no document: the rows come back as a
// whole, so the query can run on a worker thread while the document keeps showing its previous rows.
#include <map>
#include <memory>
#include <vector>

class CDlgCriteria;
class CListPerson;
class JobProgress;
namespace db {
class Connection;
}

// The rows of one query: owned by unit id (a map, so that a single very large id costs one entry), the
// same rows in query order, and the largest unit id of the database.
struct PersonRows {
    std::map<int, std::unique_ptr<CListPerson>> byId;
    std::vector<CListPerson*> inOrder;
    int maxUnitId = 0;
    // A cancel request ended the reading; the rows read before it are kept.
    bool cancelled = false;
};

class PersonQuery {
public:
    PersonQuery(db::Connection& connection, const CDlgCriteria& criteria)
        : m_c(connection), m_criteria(criteria) {}

    // Whether the fourth list column shows the group's name instead of the user id.
    bool m_bShowGroups = false;
    // How entry dates an older version kept as typed are read (the date-format setting).
    int m_nDateFormat = 0;

    // The search sets, then the rows.
    PersonRows Run(JobProgress* job = nullptr);
    // With a text search or an entry date among the criteria: empties person set 0 and fills it with the
    // units that contain one of the texts, and set -1 with those stored in the date range.
    void FillSearchSets();
    // Whether FillSearchSets writes anything: a text search or an entry date among the criteria.
    bool WritesSearchSets() const;
    // Reads the rows of the criteria, surname and given name first, stopping after the row limit. A database
    // error is shown and the rows read before it are kept. With a job the position is the rows read so far,
    // and a cancel request ends the reading.
    PersonRows ReadRows(JobProgress* job = nullptr);

private:
    db::Connection& m_c;
    const CDlgCriteria& m_criteria;
};
