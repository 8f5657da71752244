#pragma once
// The application commands that make and compact family database files: "Skapa en ny &Databas" (40007) and
// "Komprimera databasen" (60038). The main frame's handlers call OnNewDatabase and OnCompactDatabase; all
// talk with the person goes through platform/ui, so tests drive the commands with a scripted interface.
#include <wx/string.h>

class wxDocument;
class NewDatabaseFile;
namespace db {
class Connection;
}

constexpr int ID_NEW_DATABASE = 40007;
constexpr int ID_COMPACT_DATABASE = 60038;

// The open document whose file is `path` (the same file, however the path is written), or null. With
// `activate` its window comes to the front.
wxDocument* FindOpenDocumentByPath(const wxString& path, bool activate);

// The template database beside the program.
wxString GetTemplateDatabasePath();

// False, with no message, when a database with that path is open (its window comes to the front);
// otherwise the template is expanded into `path`, replacing a closed file of that name.
bool CreateNewDatabase(const wxString& path);
// The same for a database that is filled before it replaces anything: the template is expanded into the
// file's temporary name; the caller commits it over the target when the database is complete.
bool CreateNewDatabase(NewDatabaseFile& file);

// The locale identifier of compaction for a report language: Swedish order for "FI" and "SE".
wxString CompactionLocale(const wxString& reportLanguage);

// Copies `source` into `target` in compacted form (the same path compacts in place), then recomputes the
// first and last dates of every unit in the copy. An empty locale follows the report language. Nothing is
// replaced until the compacted copy is complete: a failure leaves the source and any old target as they
// were, removes the temporary file and shows why. A database open in the program is refused.
bool CompactDatabase(const wxString& source, const wxString& target, const wxString& locale = {});

// Which of several dated notices of one kind gives a unit's date.
enum class DateNotice {
    LastInOrder,     // the last in notice order (compaction)
    LowestNoticeRow  // the first in notice order (restore of a backup)
};
// The rule of a unit's first and last dates over its dated notices: a birth gives the first date before a
// christening and a death the last before a burial (tags compared without regard to case, as the Tag column
// does); of several dated notices of one kind `pick` decides. RecomputeUnitDates applies it to a whole
// database; a writer that meets a unit's notices in their order (the GEDCOM import) offers each dated one.
class UnitDateRule {
public:
    static constexpr const char* kFirstTags[2] = {"BIRT", "CHR"};  // in order of preference
    static constexpr const char* kLastTags[2] = {"DEAT", "BURI"};

    explicit UnitDateRule(DateNotice pick) : m_pick(pick) {}
    void Reset();
    // A notice with a date, offered in notice order.
    void Offer(const wxString& tag, const wxString& fromDate);
    const wxString& FirstDate() const { return m_first.date; }
    const wxString& FirstTag() const { return m_first.tag; }
    const wxString& LastDate() const { return m_last.date; }
    const wxString& LastTag() const { return m_last.tag; }

private:
    struct Chosen {
        wxString date, tag;
        int rank = 0;  // 0 none, else 1 + the tag's place in its list
    };
    void Take(Chosen& chosen, const char* const (&tags)[2], const wxString& tag, const wxString& date) const;

    DateNotice m_pick;
    Chosen m_first, m_last;
};

// The first and last dates and tags of every unit from its notices (UnitDateRule), set-based. All or
// nothing: false, with the old values kept, when a statement fails.
bool RecomputeUnitDates(db::Connection& connection, DateNotice pick = DateNotice::LastInOrder);

// The command handlers.
void OnNewDatabase();
void OnCompactDatabase();
