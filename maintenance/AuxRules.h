#pragma once
// "Böjningsfil" (page 198): the inflected forms of the places in use (table conversions) exchanged with the
// person through a tab-separated text file, edited in a spreadsheet. "Skapa filen" writes one line per place
// with the forms known and "XX" where a tag needs a form nobody has given; "Uppdatera filen" replaces the
// forms an edited file gives; "Ta bor existerande uppgifter ocj läs in ny fil" replaces every form of the
// report language with the file's.
//
// The file: a header "Place", "Count", the language, then one column per rule name (those of the type
// table, "OWN", then those only the stored forms carry; at most 33 columns). Each line: the place key (an
// address part marked "*", "^" or "~" by its position), the number of uses, the place's own form, then the
// forms by rule.
#include <memory>
#include <optional>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "core/ShellSort.h"
#include "maintenance/AuxAbstract.h"
#include "maintenance/TabbedText.h"
#include "platform/db/DbError.h"

class JobProgress;
namespace db {
class Connection;
}

// One use of a place: its key, the tag of the notices or relations, and how many use it so.
class CAuxRulesItem : public wxObject {
public:
    CAuxRulesItem() = default;
    // The place is taken as a report shows it (language sections resolved, markup expanded), whole.
    CAuxRulesItem(const wxString& place, const wxString& tag, int count);

    wxString m_strTag;
    wxString m_strPlace;
    int m_nCount = 0;
    // The place's sort key, made once.
    wxString m_strKey;

private:
    wxDECLARE_DYNAMIC_CLASS(CAuxRulesItem);
};

// The order of the file's lines: address parts first ("*", "^", "~"), W with V, Å Ä Ö after Z, a hyphenated
// name just after the same name written without the hyphen; then the place itself, then the tag.
class CAuxRulesComparator : public ZZComparator {
public:
    int Compare(wxObject* a, wxObject* b) override;
    static int ComparePlaces(const wxString& a, const wxString& b);
    static wxString NormalizePlace(const wxString& text);

private:
    wxDECLARE_DYNAMIC_CLASS(CAuxRulesComparator);
};

// The header's cells; tagLists gets, for each column, "|TAG|TAG|" of the tags whose rule it is (empty for
// the columns not taken from the type table).
wxArrayString BuildInflectionHeader(const wxString& language, const wxArrayString& tagDefinitions,
                                    const wxArrayString& storedRules, std::vector<wxString>* tagLists);
// Every use of a place in the database (or of the units of view viewId above 0), sorted. DbError when they
// cannot be read.
std::vector<std::unique_ptr<CAuxRulesItem>> CollectPlaceUses(db::Connection& connection, int viewId);

// Writes the file in the character set of setting `charset`, replacing an earlier one only when complete;
// a target that holds the program's own data is refused (ExportTarget). A cell with a tab is quoted; a
// place whose line would hold a line break is left out. Says what went wrong, and how many characters the
// set could not hold, through the user-interface door. False when no file was written; `count` gets the
// places written and left out.
bool WriteInflectionFile(db::Connection& connection, const wxString& path, const wxString& language,
                         const wxArrayString& tagDefinitions, int viewId, int charset,
                         TabbedFileCount* count = nullptr);

enum class InflectionImport {
    Update,      // the forms the file gives replace those of the same place, language and rule
    ReplaceAll,  // every form of the report language is deleted first
};

// One reading of an inflection file (its encoding detected) into conversions, made on the job runner: the
// lines are read and written one at a time in one transaction, so a file of a million lines needs no more
// memory than one line, and anything that ends the reading early leaves the forms as they were: a database
// error, a stop asked for, a line longer than the line reader takes, a place key or form longer than its
// column, a header without a language. Each is said with the line it was met on. A form given twice (on two
// lines, or under a rule named twice) is stored once, the last one.
class InflectionFileRead {
public:
    enum class Outcome { Read, Refused, Cancelled, DatabaseError };

    InflectionFileRead(db::Connection& connection, const wxString& path, InflectionImport mode,
                       const wxString& reportLanguage)
        : m_connection(connection), m_path(path), m_mode(mode), m_reportLanguage(reportLanguage) {}

    // The work, with the share of the file read as the percent and the line as the position.
    void Run(JobProgress& progress) { Read(&progress); }
    Outcome Read(JobProgress* progress);
    // Shows the outcome through the user-interface door: the closing line of a reading, or what stopped it.
    void ShowOutcome() const;

    Outcome m_outcome = Outcome::Refused;
    // Why the reading was refused or failed; nothing is shown by the reading itself, so that it may run
    // anywhere.
    wxString m_strReason;
    std::optional<db::DbError> m_error;
    int m_nLines = 0;  // lines read after the header
    int m_nForms = 0;  // forms written

private:
    db::Connection& m_connection;
    wxString m_path;
    InflectionImport m_mode;
    wxString m_reportLanguage;
};

// The reading at once, without progress; says what went wrong. False then, or when the file has no header
// or cannot be read.
bool ReadInflectionFile(db::Connection& connection, const wxString& path, InflectionImport mode,
                        const wxString& reportLanguage);

class CAuxRules : public CAuxAbstract {
public:
    enum { IDD = 198, IDC_CREATE = 1308, IDC_UPDATE = 1133, IDC_REPLACE = 1343 };

    CAuxRules() : CAuxAbstract(IDD) {}

    wxString GetCaption() const override;

    void OnCreateFile();
    void OnUpdateFile();
    void OnReplaceAll();

private:
    void OnCreated() override;
    void Import(InflectionImport mode);

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CAuxRules);
};
