#pragma once
// The application command that makes a family database file, "Skapa en ny &Databas" (40007), and the rule of
// a unit's first and last dates. The main frame's handler calls OnNewDatabase; all talk with the person goes
// through platform/ui, so tests drive the command with a scripted interface.
#include <wx/string.h>

class wxDocument;
class NewDatabaseFile;

constexpr int ID_NEW_DATABASE = 40007;

// The open document whose file is `path` (the same file, however the path is written), or null. With
// `activate` its window comes to the front.
wxDocument* FindOpenDocumentByPath(const wxString& path, bool activate);

// The message refusing `path` as a file to write: empty unless a document open in the program (a database,
// a tree) is that file, however the path is written. A database's connection would keep writing into a file
// replaced under it, and a tree would be saved over whatever was written there.
wxString OpenFileRefusal(const wxString& path);

// The template database beside the program.
wxString GetTemplateDatabasePath();

// False, after OpenFileRefusal's message, when a document with that path is open (its window comes to
// the front); otherwise the template is expanded into `path`, replacing a closed file of that name.
bool CreateNewDatabase(const wxString& path);
// The same for a database that is filled before it replaces anything: the template is expanded into the
// file's temporary name; the caller commits it over the target when the database is complete.
bool CreateNewDatabase(NewDatabaseFile& file);

// Which of several dated notices of one kind gives a unit's date.
enum class DateNotice {
    LastInOrder,     // the last in notice order (compaction)
    LowestNoticeRow  // the first in notice order (restore of a backup)
};
// The rule of a unit's first and last dates over its dated notices: a birth gives the first date before a
// christening and a death the last before a burial (tags compared without regard to case, as the Tag column
// does); of several dated notices of one kind `pick` decides. RecomputeUnitDates (family/UnitDates.h)
// applies it to a whole database; a writer that meets a unit's notices in their order (the GEDCOM import)
// offers each dated one.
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

// The command handler.
void OnNewDatabase();
