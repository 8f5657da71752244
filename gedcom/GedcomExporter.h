#pragma once
// Writes one family database, or one person set of it, as a GEDCOM 5.5 file: header, submitter, one INDI
// record per unit, one FAM record per family of the family work tables (which the caller rebuilds first),
// a FAM record of its own for every adoption whose parents have no family there, and the trailer.
//
// Persons, notices and families are each read in one forward pass; persons and notices are merged by their
// ordered unit ids. The file goes to a temporary name and replaces the target only when it is complete, so
// a failed export leaves whatever was there before. Talks to the person only through ui::Get().
#include <functional>
#include <unordered_map>
#include <vector>
#include <wx/string.h>

#include "core/ZZTextIO.h"

namespace db {
class Connection;
class Statement;
}  // namespace db

// One adoption of the exported persons: the child, the adoptive parents and the family the child's ADOP
// event points to.
struct CAdoptionData {
    int m_nFamilyNumber = 0;  // n of @Fn@
    wxString m_strAdoptedBy;  // "BOTH", "HUSB" or "WIFE"
    wxString m_strDate;       // date phrase
    wxString m_strPlace;
    wxString m_strNote;
    int m_nFatherId = 0;
    int m_nMotherId = 0;
    int m_nChildId = 0;
};

class GedcomExporter {
public:
    enum class Result {
        Written,    // complete (also after Cancel: the individual records stop early, the rest is written)
        NotOpened,  // the target could not be created; reported
        Failed,     // a database or write error; reported, the target left as it was
    };
    // Character-set settings, as the text files know them.
    enum { kCodePage = 0, kAnsel = 1, kUtf8 = 2, kUtf16 = 3 };

    explicit GedcomExporter(db::Connection& connection);

    int m_nViewId = 0;           // 0: the whole database
    bool m_bKeepMarkup = true;   // false: the texts as reports show them
    int m_nCharset = kCodePage;  // kCodePage..kUtf16
    // Called with the percent of the individual pass; false stops that pass.
    std::function<bool(int percent)> m_progress;

    // Re-creates the saved family query, collects the adoptions and writes the file at path.
    Result Run(const wxString& path);

    // The picture files the file refers to, each followed by CR LF.
    const wxString& GetPictureFiles() const { return m_strPictureFiles; }
    const std::vector<CAdoptionData>& GetAdoptions() const { return m_adoptions; }
    // True when the progress callback stopped the individual records.
    bool WasCancelled() const { return m_bCancelled; }

    // The saved family query: per family of WorkFamily the couple's marriage row and its source note.
    static wxString ExportViewSql(int viewId);
    void CreateExportView();
    void CollectAdoptions();
    bool IsMarriedCouple(int husbandId, int wifeId);

    // The stored text as the file gets it: markup removed unless kept, ANSEL codes in an ANSEL file.
    wxString PrepareExportText(const wxString& text) const;
    // A tagged text with CONT lines for its stored lines and CONC lines where a line passes 60 characters.
    void WriteLongText(int level, const wxString& tag, const wxString& text);
    // A SOUR citation of the source note and the free source text; nothing when both are empty.
    void WriteSourceText(int level, const wxString& sourceText, const wxString& sourceNote);

    ZZTextIO m_file;

private:
    void WriteHeader();
    void WriteSubmitter(db::Statement& owner, bool hasOwner);
    void NumberAdoptions(int firstFamily, int lastFamily);
    bool WriteIndividuals(int firstFamily);
    void WriteNotice(db::Statement& notice, int unitId);
    void WriteAdoptionEvents(int unitId);
    void WriteFamilies(int firstFamily, int lastFamily);
    CAdoptionData* FirstAdoptionOf(int childId);
    void Line(const wxString& line) { m_file.WriteLine(line); }

    db::Connection& m_connection;
    std::vector<CAdoptionData> m_adoptions;
    // The records of each adopted child in array order, so a person finds theirs without a scan.
    std::unordered_map<int, std::vector<size_t>> m_adoptionsByChild;
    wxString m_strMediaPath;
    wxString m_strPictureFiles;
    bool m_bCancelled = false;
};
