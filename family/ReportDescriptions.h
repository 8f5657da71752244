#pragma once
// The saved report descriptions (table Reports): a name and an explanation kept for a proband, with the range
// of descendant tables its last numbering made and when. Texts are written through row writes (bound, an
// empty text stored as null). Every call throws db::DbError.
#include <optional>
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

struct ReportDescription {
    int reportId = 0;
    wxString description;
    int subjectId = 0;
    wxString noteText;
    int firstTable = 0;  // 0 for null
    int lastTable = 0;
};

// A Reports row as stored, for a copy of it: numbers read whole (64 bits), texts empty for null.
struct ReportRecord {
    long long ReportId = 0, FirstTableNumber = 0, LastTableNumber = 0, SubjectId = 0;
    wxString Description, NoteText, MediaFilename, MediaTitle, CreateDate;
};

class ReportDescriptions {
public:
    explicit ReportDescriptions(db::Connection& connection) : m_c(connection) {}

    // Every description, by ReportId.
    std::vector<ReportDescription> List();
    // The same, every row whole.
    std::vector<ReportRecord> Records();
    std::optional<ReportDescription> Read(int reportId);
    // Writes the name, proband and explanation into row reportId, or into a new row when reportId is 0 or
    // its row is gone; the id of the row written.
    int Save(int reportId, int subjectId, const wxString& name, const wxString& note);
    // The range a numbering made for the proband, and its time as 'YYYY-MM-DD HH:MM:SS'.
    void RecordNumbering(int reportId, int firstTable, int lastTable, int subjectId, const wxString& time);
    void RemoveAll();

    // The first table number nobody has: one above every saved range and every table numbered in the family
    // work tables. Numberings under an empty name or cut short by a cancel leave tables that no saved range
    // covers; a number inside them would send links into another family's table.
    int NextFreeTable();

private:
    db::Connection& m_c;
};
