#pragma once
// The report generator of one run: the frame steps every report kind uses and the output step that ends
// every report. A report document has the root "raport" (with the kind's letter in "type") and a "tables"
// child; RepoUtil writes the persons in it.
//
// The output step, for an output path "<folder>/<name>.<ext>": the support folder "<folder>/<base>_files"
// (base and name made ASCII) receives the pictures the writer named, copied from the database's picture
// folder (never from anywhere else); then the document is saved as "<folder>/<base>.xml" when no stylesheet
// is chosen, or transformed by the chosen stylesheet (and by a second one named like it with "b" appended,
// after the WordprocessingML copy step) into "<folder>/<name>", which is opened in the desktop's
// application for it. Every file is written whole or not at all; a file that cannot be written is a message
// of the run, never a silent loss. Without a job (the person page) the messages are left for the
// caller to show, and the XML file is opened when no stylesheet is chosen.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>
#include <libxml/tree.h>
#include <wx/arrstr.h>
#include <wx/string.h>

#include "family/KinshipIndex.h"
#include "family/ParentGraph.h"
#include "family/XmlFamily.h"
#include "platform/db/Connection.h"
#include "reports/ReportEnvironment.h"

class CDataPerson;
class CListDoc;
class JobProgress;
class RepoUtil;
namespace pf {
class AtomicFile;
}

class XmlReports {
public:
    // For the database of a document, in the running program's environment.
    explicit XmlReports(CListDoc* document);
    XmlReports(db::Connection* connection, const wxString& databasePath,
               const ReportEnvironment& environment);

    // The processing instruction for "vemo_files/tableidx.xsl" when the setting group's output/type is 1;
    // called before the root element exists. No page offers that setting.
    void AddIndexStylesheet(xmlDoc* doc);
    // A new report document of the kind (its letter): the index stylesheet's instruction as the setting asks,
    // the root "raport" with the letter in "type", and the root's empty "tables", which is answered.
    xmlNode* NewReportDocument(const char* kind, xmlDoc*& doc);
    // The same without "tables": the root, which is answered.
    xmlNode* NewReportRoot(const char* kind, xmlDoc*& doc);
    // name="value" through XmlString; nothing when either is empty.
    static void SetAttribute(xmlNode* node, const wxString& name, const wxString& value);
    // "sex" and "unitid" ("I" and the id) of a person element.
    static void WritePersonAttributes(xmlNode* person, const CDataPerson& record);
    // An adoptive relation as every report marks it: adoptive="yes" for a reader of the document, and the
    // relation's word in "text" ("Adoptivfar" or "Adoptivmor" by the parent's side, "Adoptivbarn"), which
    // the stylesheets show before the relative's name as they show "Far" and "Mor".
    static void MarkAdoptiveParent(xmlNode* relation, family::ParentSide side);
    static void MarkAdoptedChild(xmlNode* relation);

    // The output step; it always drops doc (DropDocument). job: the report's progress, or null. Without a
    // stylesheet the XML is opened for the person page (m_bOpenXml) or without a job. Its file messages are
    // left in GetMessages. The job's Avbryt stops the pictures' copy (the decode of a picture under way too)
    // and the stylesheet; a run stopped before its report file is written leaves no report file and none
    // of the files it made in the support folder.
    void WriteOutput(xmlDoc* doc, const wxString& path, JobProgress* job, RepoUtil* writer);

    // Lower case, with every character above "z" replaced: ä and å by a, ö by o, the others by the letters
    // A, B, … Z in turn and A after that.
    static wxString MakeAsciiFileName(const wxString& name);

    // The chosen stylesheet as a path: a relative one in the program's data folder. Empty, after a message,
    // for an address that is not a file on this computer: nothing is fetched from elsewhere.
    static wxString StylesheetPath(const wxString& setting, const wxString& programFolder);

    // The stylesheet pipeline; the path of the result, empty on failure (said in a message box) or when the
    // job was stopped. With a job, Avbryt stays on while a stylesheet runs and stops it.
    wxString Transform(const wxString& folder, const wxString& baseName, const wxString& fileName,
                       xmlDoc* doc, const wxString& stylesheet, JobProgress* job = nullptr);
    // One transformation with the parameters (the first eight, "name=value") into outPath, fenced to the
    // support folder for writing; outPath, or empty on failure (said in a message box) or after a stop. A
    // stylesheet that runs past m_stylesheetTimeLimit is stopped with a message.
    wxString ApplyStylesheet(const wxString& supportFolder, xmlDoc* doc, const wxString& stylesheet,
                             const wxArrayString& params, const wxString& outPath,
                             JobProgress* job = nullptr);
    // The bounds on one stylesheet's run, far beyond what a report of the database takes on a loaded
    // machine: its time, the steps of one expression and the size of its result (each a base and as much
    // more for every element of the document), and the memory it holds at once.
    // Passed, the run is stopped with a message that names the bound.
    std::chrono::milliseconds m_stylesheetTimeLimit = std::chrono::minutes(2);
    std::chrono::microseconds m_stylesheetTimePerElement{50};
    unsigned long m_stylesheetOperations = 100000000UL;
    unsigned long m_stylesheetOperationsPerElement = 100;
    long long m_stylesheetMemoryLimit = DefaultStylesheetMemoryLimit();
    long long m_stylesheetResultLimit = 256LL << 20;
    long long m_stylesheetResultPerElement = 1024;
    // A quarter of the computer's memory, at least 1 GB.
    static long long DefaultStylesheetMemoryLimit();
    // A time bound in words: "2 minuter och 1 sekund", "45 sekunder"; below a second its milliseconds.
    static wxString DurationText(long long milliseconds);

    // A picture into the support folder: a copy, or with base64 its wrapper (WriteBase64Picture). False,
    // with the reason in the messages and no target file, when it cannot be written.
    bool CopySupportFile(const wxString& source, const wxString& target, bool base64,
                         JobProgress* job = nullptr);
    // "<image width height>", the file's bytes in base64 in lines of 80 characters, "</image>". The size
    // comes from the picture decoder, which the job's Avbryt ends.
    bool WriteBase64Picture(const wxString& source, const wxString& target, JobProgress* job = nullptr);

    // The list report (kind L). With a job id is a person set (below 1: all units); without one
    // it is one unit: the person page. False when nothing reached the output step: an empty person set, or
    // a cancel.
    bool CreateListReport(const wxString& path, int id, JobProgress* progress);
    // The person page: the list report of the one unit (an empty one when the unit is gone), its XML opened
    // when no stylesheet is chosen. With a job it runs as the reports run, Avbryt and bounds alike. False
    // when nothing reached the output step: a cancel.
    bool CreatePersonPage(const wxString& path, int unitId, JobProgress* progress);
    // The table of one unit; the unit's name, for the progress line. None when a stop was asked within the
    // table (the table of a person married thousands of times is long).
    std::optional<wxString> WriteListEntry(xmlNode* tables, RepoUtil& writer, int unitId,
                                           JobProgress* progress);

    // The ancestor report (kind A) of the proband: one table per ancestor, numbered 1 for the proband and 2n
    // and 2n + 1 for the father and mother of n, written depth-first with the father's side first, up to
    // `generations` above the proband (0: all). False when nothing reached the output step: a proband who is
    // no person of the database, or a cancel.
    bool CreateAncestorReport(const wxString& path, const CDataPerson& proband, JobProgress* progress,
                              int generations);
    // The kinship index with the descendant tables' numbers, for a report of those tables. A database error
    // is shown; the index keeps what was read.
    void LoadPersonIndex();
    // Numbers the unit and those of its ancestors not numbered yet; how many it numbered. Ancestors more
    // than kMaxAncestorGeneration generations up are not numbered: their numbers would not fit in 64 bits.
    int NumberAncestors(int unitId, int64_t number, int generation);
    // The ancestors above a person whose parents are past the last generation, each once, for the run's note.
    void CountAncestorsBeyond(const XmlAncPerson& cut);
    std::set<int> m_ancestorsBeyond;
    // Gives every father, mother, spouse and child of a numbered ancestor that ancestor's number in its list
    // of tables, walking only the lines through which the ancestors were numbered. Numbers beyond 31 bits
    // (generation 31 and up) are no table references.
    void CollectAncestorReferences(int unitId, int64_t number);
    void AddReference(int unitId, int number);
    // The table of one ancestor, then those of its parents; false when a stop was asked, within a table too
    // (one of a couple married thousands of times is long), and the tables still to come were left out.
    bool WriteAncestorTable(xmlNode* tables, RepoUtil& writer, int unitId, JobProgress* progress);
    // "tables": the unit's table references other than currentNumber and its own number, parted by blanks.
    void WriteOtherTables(xmlNode* person, int unitId, int64_t currentNumber);
    const KinshipIndex& GetPersonIndex() const { return m_personIndex; }

    static constexpr int kMaxAncestorGeneration = 62;

    // The descendant-tables report (kind D): the tables firstTable to lastTable (a lastTable below firstTable
    // is firstTable) as the tables page numbered them in the family work tables. False when nothing reached
    // the output step: no table above 0 handled, or a cancel, seen between tables and at each spouse and
    // child of a table (a couple married thousands of times makes one table long).
    bool CreateDescendantReport(const wxString& path, int firstTable, int lastTable, JobProgress* progress);
    // One table into `tables`; the subject's name, or "" with nothing written when the number has none. None
    // when the job asked to stop while it was written: the table then stands unfinished.
    std::optional<wxString> WriteDescendantTable(xmlNode* tables, RepoUtil& writer, int tableNumber,
                                                 JobProgress* progress = nullptr);
    // The number of spouse k of the table in hand: 0 when the spouses need no numbers (no children, no main
    // family, or one spouse with whom the subject has every child), else k + 1.
    int GetSpouseNumber(const XmlFamily* mainFamily, int spouseIndex) const;
    // The number of the marriage child l of the table in hand comes from; -1 when its other parent is none
    // of the spouses.
    int GetChildNumber(const XmlFamily* mainFamily, int childIndex) const;
    // The subject's spouse in a family row of the table in hand: the wife when the row's marriage makes the
    // subject the husband, else the husband.
    int SpouseIn(const XmlFamily& row) const;
    // Appends the tables other than excludeTable the unit stands in (FamilyTableReads::ForEachOtherTable's
    // rows). A database error is shown and ends the list.
    void GetOtherTables(int unitId, int excludeTable, std::vector<int>& tables);
    // The unit's father (or mother) from the person index as a "PARE" relation of `person`, its code the
    // given one followed by the parent's letter; with depth 2 also that parent's father and mother.
    void WriteAncestors(int unitId, xmlNode* person, bool mother, int depth, const wxString& code,
                        RepoUtil& writer);

    // The father-line report (kind E) of the proband: line 1 from the proband up father by father, each step
    // with the couple whose child the step before is; every mother with recorded parents begins a line of
    // her own where she is first met. False when nothing reached the output step: a proband who is no unit
    // of the database, or a cancel, seen after each line.
    bool CreateFatherLineReport(const wxString& path, const CDataPerson& proband, JobProgress* progress);
    // Places the persons of one line and starts the lines of its mothers.
    void BuildFatherLine(int line);
    // One line into `tables`; the name of its first person becomes the status name. False when a stop was
    // asked within the line: a step of a couple married thousands of times writes every marriage.
    bool WriteFatherLine(xmlNode* tables, RepoUtil& writer, int line, JobProgress* progress);
    // "table" and "tables" of a person in a line: its lines other than `current`. Without lineStarts the
    // first of them is "table"; with it, the first line the person begins is.
    void WriteTableReferences(xmlNode* person, int unitId, int current, bool lineStarts);
    int GetLineCount() const { return static_cast<int>(m_lineStarts.size()); }

    // The register (kind M) of a group unit: for every group below it, depth-first, a section with the
    // group's own entry and a numbered table for each person member. False when nothing reached the output
    // step: a root that is no group of the database, or a cancel, seen after each group.
    bool CreateRegisterReport(const wxString& path, const CDataPerson& root, JobProgress* progress);
    // Numbers the persons below the unit and lists its groups in walk order; the number of units met.
    int NumberRegisterUnits(int unitId, int depth);
    // After the walk: every numbered person's number given to its relatives.
    void AddRegisterReferences();
    // A member's parents as a list names them, read once a run; a database error is shown and leaves none.
    const std::vector<family::ListedParent>& RegisterParents(int unitId);
    // Group number `index` (from 1) with its members' tables; the group's name, for the progress line. None
    // when a stop was asked within the group: a member married thousands of times has a long table.
    std::optional<wxString> WriteRegisterGroup(xmlNode* root, RepoUtil& writer, int index,
                                               JobProgress* progress);
    const std::vector<int>& GetRegisterGroups() const { return m_numberList; }

    // The end of a run whose document is built: the line says the report is being formatted, and unless
    // nothing was written or a stop was asked for, the source list is added and the output step runs; else
    // the document is freed. Cancel stays on through the pictures' copy. Whether the output step ran.
    bool FinishReport(xmlDoc* doc, const wxString& path, JobProgress* progress, RepoUtil& writer,
                      bool written, bool cancelled);
    // A document the run is done with. A job's is freed on the freeing thread, so that the job is over
    // at once; the person page's (no job) is freed here.
    static void DropDocument(xmlDoc* doc, JobProgress* job);

    // The messages of the output step (file errors), in order.
    const wxArrayString& GetMessages() const { return m_messages; }
    // The report file the output step wrote (the XML, or the stylesheet's result); empty when it wrote none.
    const wxString& GetWrittenFile() const { return m_strWrittenFile; }
    const ReportEnvironment& GetEnvironment() const { return m_environment; }

    // The document's reads as one read transaction, up to the output step (which ends it). Only for speed:
    // outside one, every statement takes and leaves the file's shared lock and checks its header and journal
    // again. A failure to begin leaves each read on its own.
    void BeginReading();
    void EndReading() { m_reading.reset(); }

    wxString m_strStatusName;  // the name written last, for the progress line
    // The XML of a run without a stylesheet is opened: the person page's is.
    bool m_bOpenXml = false;
    // A run's pictures go into the support folder as base64 wrappers only (the stylesheet's "base64").
    bool m_bBase64 = false;

private:
    // The list report of the unit ids the selection gives, or of the one unit id.
    bool CreateList(const wxString& path, int id, JobProgress* progress, bool onePerson);
    void AddFileError(const wxString& path, int error);
    // Opens the source and a target that appears whole or not at all, and has write fill the target; false,
    // with the reason in the messages (unless the copies are quiet) and in m_copyFailure, when a step fails
    // or write answers false (a stop: nothing is said, and the target is not made).
    bool WriteFromSource(const wxString& source, const wxString& target,
                         const std::function<bool(FILE*, pf::AtomicFile&)>& write);
    // A picture name that leads out of the picture folder.
    void AddOutsideError(const wxString& stored);
    // The pictures into the support folder. What cannot be copied is said once: a missing picture once
    // however often the report shows it, and a folder that takes no files once, reason first, with the
    // number of pictures lost. The report then shows none of them (DropMissingPictures).
    void CopyPictures(const wxString& supportFolder, RepoUtil* writer, JobProgress* job, bool withStylesheet);
    void DropMissingPictures(xmlDoc* doc);

    struct CopyFailure {
        bool target = false;  // else the source
        int error = 0;
    };
    CopyFailure m_copyFailure;
    bool m_bQuietCopies = false;
    bool m_bToldNoDecoder = false;   // that the picture decoder is missing, once a run
    std::set<wxString> m_notCopied;  // report names of the pictures that are not in the support folder
    // The files of the support folder this output step made where there were none: a stopped run removes
    // them.
    std::vector<wxString> m_madeFiles;
    int m_supportFolderError = 0;  // why the support folder could not be made; 0 when it is there
    bool SaveXml(xmlDoc* doc, const wxString& path);

    // The kinship load; false after a database error (shown).
    bool LoadKinship(bool tableNumbers);
    // A person element under parent with the unit's attributes and name; the record as loaded into
    // `loaded` when given.
    xmlNode* WriteRelative(xmlNode* parent, RepoUtil& writer, int unitId, bool noIndex = false,
                           CDataPerson* loaded = nullptr);

    // The subject's references to the tables of its parents.
    void WriteParentTables(xmlNode* person, int subjectId);
    // A spouse in a table: the other tables it stands in, or else its parents and grandparents as the
    // settings ask.
    void WriteSpouseKin(xmlNode* spousePerson, int spouseId, const std::vector<int>& otherTables,
                        RepoUtil& writer);

    std::optional<db::ReadTransaction> m_reading;
    KinshipIndex m_personIndex;
    // The table in hand: its subject, its families (one row per child; the subject the father of some, the
    // mother of others, as their marriage rows give it) and, pointing into them, its spouses and children in
    // their orders; whether its one spouse has every child, and the first spouse entry of each family and
    // of each spouse, which the children's numbers name. All empty between tables.
    int m_nTableSubject = 0;
    std::vector<std::unique_ptr<XmlFamily>> m_families;
    std::vector<XmlFamily*> m_spouseList;
    std::vector<XmlFamily*> m_childList;
    bool m_bOneCoupleOnly = false;
    std::unordered_map<int, int> m_spouseEntryOfFamily;
    std::unordered_map<int, int> m_spouseEntryOfSpouse;
    // The steps of a line as (father, mother) pairs, the first the line's first person alone; a father met
    // again on the line (a cycle of fathers) ends it.
    struct LineStep {
        int person;
        int mother;
    };
    std::vector<LineStep> LineSteps(int line, int* repeated = nullptr) const;
    // A unit of the register as a person element: attributes, given names and surname only, and its notices
    // of the main or the sub selection for its tag; its name in `name` when given.
    xmlNode* WriteRegisterPerson(xmlNode* parent, RepoUtil& writer, int unitId, const wxString& tag,
                                 bool mainPerson, wxString* name = nullptr);

    std::vector<int> m_lineStarts;  // the first person of line n in element n - 1
    int m_nRegisterCounter = 0;
    std::vector<int> m_numberList;       // the register's groups in walk order, the root first
    std::vector<int> m_walkingGroups;    // the groups whose walk is under way, outermost first
    std::vector<int> m_registerPersons;  // the persons the walk numbered, in its order, some twice
    std::unordered_map<int, std::vector<family::ListedParent>> m_registerParents;  // by member
    int m_nGenerationLimit = 0;  // of the ancestor report being written; 0: none
    int m_nAncestorTables = 0;   // the tables it has written
    db::Connection* m_pConnection = nullptr;
    wxString m_strDatabasePath;
    ReportEnvironment m_environment;
    wxArrayString m_messages;
    wxString m_strWrittenFile;
};

// Messages of the output step.
constexpr unsigned IDS_XSL_UNUSABLE = 32960;       // "XSL filen är felaktig \n\n%s"
constexpr unsigned IDS_XSLT_FAILED = 32981;        // the transformation stopped; the reason is in the log
constexpr unsigned IDS_FILE_ERROR = 40071;         // "Fel i filhanteringen", then the system's reason
constexpr unsigned IDS_FORMATTING_REPORT = 33009;  // the progress line while the document is written
constexpr unsigned IDS_STYLESHEET_NOT_FILE = 33191;
constexpr unsigned IDS_PICTURE_OUTSIDE = 33192;        // a picture name that leads out of the picture folder
constexpr unsigned IDS_XSLT_TIMED_OUT = 33261;         // the stylesheet and its time
constexpr unsigned IDS_PICTURES_NOT_COPIED = 33263;    // the folder, the reason and how many are lost
constexpr unsigned IDS_PICTURE_MISSING = 33264;        // the picture file
constexpr unsigned IDS_XSLT_FAILED_WHY = 33265;        // the stylesheet's messages
constexpr unsigned IDS_EMPTY_RESULT = 33266;           // the result file
constexpr unsigned IDS_ANCESTORS_BEYOND = 33267;       // how many, and the last generation
constexpr unsigned IDS_XSLT_TOO_MANY_STEPS = 33270;    // the stylesheet and the steps of one expression
constexpr unsigned IDS_XSLT_TOO_MUCH_MEMORY = 33271;   // the stylesheet and the megabytes
constexpr unsigned IDS_XSLT_RESULT_TOO_LARGE = 33272;  // the stylesheet and the megabytes
constexpr unsigned IDS_XSLT_TOO_DEEP = 33273;          // the stylesheet and the levels of template calls
constexpr unsigned IDS_XSLT_TOO_MANY_VARIABLES = 33274;  // the stylesheet and the variables bound at once
