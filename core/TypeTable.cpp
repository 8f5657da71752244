/*
 * Reads a tab-separated vocabulary into three string tables and answers lookups by table and tag,
 * or by report-text key. LoadTypesFile rewrites lines, whatever the order of their language
 * columns, into a fixed seven-field form, and the lookups use those field numbers.
 * UseReportVocabulary decides which tables the lookups consult. The first lookup after a noticed
 * change splits the lines again and rebuilds the shared index; later ones only search it. The
 * index and the vocabulary pointers are shared state, touched only under one mutex, which the
 * public functions take and the local helpers expect to be held.
 */
#include "core/TypeTable.h"

#include <cwctype>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Utilities.h"
#include "core/ZZTextIO.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"

namespace {

constexpr unsigned kStrProgramLanguage = 32911;

// Splits at every tab with the rules of GetDelimitedField: a field longer than two characters that begins
// and ends with a double quote loses the two quotes.
std::vector<wxString> SplitFields(const wxString& line) {
    std::vector<wxString> fields;
    size_t pos = 0;
    for (;;) {
        const size_t end = line.find('\t', pos);
        wxString field = end == wxString::npos ? line.Mid(pos) : line.Mid(pos, end - pos);
        if (field.length() > 2 && field[0] == '"' && field.Last() == '"')
            field = field.Mid(1, field.length() - 2);
        fields.push_back(std::move(field));
        // The last field is stored before this test, so the result has at least one element, even
        // for an empty line. LoadTypesFile relies on that when it takes f[0]. "a" followed by a
        // tab gives two fields, "a" and an empty one.
        if (end == wxString::npos)
            return fields;
        pos = end + 1;
    }
}

// Lines may have fewer fields than the header, so an index outside the line, negative ones
// included, reads as empty. The result refers either to the shared empty string or into the
// vector, and in the second case lives no longer than the vector does.
const wxString& FieldOf(const std::vector<wxString>& fields, int index) {
    static const wxString empty;
    return index >= 0 && static_cast<size_t>(index) < fields.size() ? fields[index] : empty;
}

void AppendFolded(std::wstring& key, const wxString& text) {
    for (wxUniChar c : text)
        key.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c.GetValue()))));
}

// Both parts are lower-cased here for storing and for searching, which makes the lookups ignore
// case. The tab keeps the parts apart: fields come from splitting at tabs and hold none, so "ab"
// with "c" cannot collide with "a" with "bc".
std::wstring TableTagKey(const wxString& table, const wxString& tag) {
    std::wstring key;
    key.reserve(table.length() + tag.length() + 1);
    AppendFolded(key, table);
    key.push_back(L'\t');
    AppendFolded(key, tag);
    return key;
}

// The split definition lines and the report texts, indexed. Valid for one pair of tables in one state; a
// table whose size or first or last line changed is indexed again.
struct TypeIndex {
    // The two pointers only identify the tables by address in Matches; neither is followed through
    // this struct.
    const wxArrayString* definitions = nullptr;
    const wxArrayString* reportTexts = nullptr;
    bool valid = false;
    size_t definitionCount = 0, textCount = 0;
    wxString firstDefinition, lastDefinition, firstText, lastText;
    // Element i holds the fields of definition line i, so the line numbers in byTableAndTag index
    // this vector directly.
    std::vector<std::vector<wxString>> fields;
    std::unordered_map<std::wstring, std::vector<size_t>> byTableAndTag;  // lines in file order
    std::unordered_map<std::wstring, size_t> textByKey;                   // first entry of each key

    // A cheap test made at every lookup instead of comparing all lines. Replacing a middle line
    // while the count stays the same goes unnoticed, and that is when InvalidateTypeTableIndex is
    // needed.
    bool Matches(const wxArrayString& defs, const wxArrayString& texts) const {
        if (!valid || definitions != &defs || reportTexts != &texts || defs.size() != definitionCount ||
            texts.size() != textCount)
            return false;
        if (!defs.empty() && (defs[0] != firstDefinition || defs.Last() != lastDefinition))
            return false;
        if (!texts.empty() && (texts[0] != firstText || texts.Last() != lastText))
            return false;
        return true;
    }

    // Records the state that Matches compares with, then indexes both tables from scratch. Several
    // definition lines may share a table and tag, for instance with different sub-kinds, so each
    // key keeps a list of line numbers, while a report text keeps one.
    void Build(const wxArrayString& defs, const wxArrayString& texts) {
        definitions = &defs;
        reportTexts = &texts;
        definitionCount = defs.size();
        textCount = texts.size();
        firstDefinition = defs.empty() ? wxString() : defs[0];
        lastDefinition = defs.empty() ? wxString() : defs.Last();
        firstText = texts.empty() ? wxString() : texts[0];
        lastText = texts.empty() ? wxString() : texts.Last();
        fields.clear();
        fields.reserve(defs.size());
        byTableAndTag.clear();
        for (size_t i = 0; i < defs.size(); ++i) {
            fields.push_back(SplitFields(defs[i]));
            const std::vector<wxString>& f = fields.back();
            byTableAndTag[TableTagKey(FieldOf(f, 0), FieldOf(f, 1))].push_back(i);
        }
        textByKey.clear();
        for (size_t i = 0; i < texts.size(); ++i) {
            // An entry without a bar has no key and is left out of the index. Report keys keep
            // their case, unlike the table and tag keys.
            const size_t bar = texts[i].find('|');
            if (bar != wxString::npos)
                textByKey.emplace(texts[i].Left(bar).ToStdWstring(), i);  // keeps the first
        }
        valid = true;
    }
};

// Guards the index and the vocabulary pointers; the tables themselves change only on the user-interface
// thread while no worker runs.
std::mutex g_indexMutex;
TypeIndex g_index;
ReportVocabulary g_vocabulary;

// One static array gives a stable address, so without a vocabulary Matches still succeeds after
// the first lookup and the empty index is not rebuilt each time.
const wxArrayString& NoLines() {
    static const wxArrayString none;
    return none;
}

const wxArrayString& Definitions() {
    return g_vocabulary.definitions ? *g_vocabulary.definitions : NoLines();
}

const wxArrayString& ReportTexts() {
    return g_vocabulary.reportTexts ? *g_vocabulary.reportTexts : NoLines();
}

// The caller must hold g_indexMutex and keep it for as long as it uses the returned reference,
// since another thread's lookup may rebuild the index once the lock is free.
TypeIndex& CurrentIndex() {
    if (!g_index.Matches(Definitions(), ReportTexts()))
        g_index.Build(Definitions(), ReportTexts());
    return g_index;
}

wxString TagTable(const wxString& tag) {
    return tag == "MARR" ? "Relations" : "Notices";
}

}  // namespace

wxString TypesFilePath() {
    return pf::JoinPath(pf::ProgramDataFolder(), "Types.txt");
}

bool LoadTypesFile(const TypeTables& tables, const wxString& reportLanguage, const wxString& path) {
    ZZTextIO file;
    // Opening comes before any table is cleared; this is what leaves the tables intact when it
    // fails.
    if (!file.Open(path.empty() ? TypesFilePath() : path, ZZTextIO::kUndecided))
        return false;

    wxString programLanguage = pf::LoadResourceString(kStrProgramLanguage);
    if (programLanguage.empty())
        programLanguage = "SE";
    const wxString header = file.ReadLine();
    const std::vector<wxString> headerFields = SplitFields(header);
    // Columns used when the header does not name them. With the header fields table, tag, kind,
    // Rule, SE, GB, TEXT, report language GB and program language SE, the loop finds rule 3,
    // report 5, program 4 and text 6. The tests are independent because one column can serve as
    // both report and program language.
    int ruleColumn = 3, reportColumn = 4, programColumn = 4, textColumn = -1;
    for (size_t i = 2; i < headerFields.size() && !headerFields[i].empty(); ++i) {
        const wxString& name = headerFields[i];
        const int column = static_cast<int>(i);
        if (name.CmpNoCase("Rule") == 0)
            ruleColumn = column;
        if (name.CmpNoCase(reportLanguage) == 0)
            reportColumn = column;
        if (name.CmpNoCase(programLanguage) == 0)
            programColumn = column;
        if (name.CmpNoCase("TEXT") == 0)
            textColumn = column;
    }
    if (textColumn < 0)
        textColumn = reportColumn;

    // The header supplies the language codes until a "table" line replaces them; the last such
    // line wins.
    std::vector<wxString> languageCodes = headerFields, languageNames;
    tables.definitions.Clear();
    tables.reportTexts.Clear();
    while (file.GetEofState() == 0) {
        const wxString line = file.ReadLine();
        if (line.empty())
            continue;
        const std::vector<wxString> f = SplitFields(line);
        const wxString& kind = f[0];
        if (kind.CmpNoCase("text") == 0) {
            tables.reportTexts.Add(FieldOf(f, 1) + "|" + FieldOf(f, reportColumn));
            if (FieldOf(f, 1).CmpNoCase("language") == 0)
                languageNames = f;
            continue;
        }
        if (kind.CmpNoCase("table") == 0)
            languageCodes = f;
        // Fields 0 to 6 become kind, tag, sub-kind, rule, report name, program name and text,
        // wherever the file has them. GetTypeDefinitionField and its callers depend on this order.
        tables.definitions.Add(kind + "\t" + FieldOf(f, 1) + "\t" + FieldOf(f, 2) + "\t" +
                               FieldOf(f, ruleColumn) + "\t" + FieldOf(f, reportColumn) + "\t" +
                               FieldOf(f, programColumn) + "\t" + FieldOf(f, textColumn));
    }
    file.Close();

    tables.languages.Clear();
    // Codes and names are matched by their column in the file: "SE" in column 4 pairs with field 4
    // of the "language" text line. Only two-character codes count, which passes over titles such
    // as "Rule", and a missing name leaves "SE|".
    for (size_t i = 0; i < languageCodes.size() && !languageCodes[i].empty(); ++i) {
        if (languageCodes[i].length() == 2)
            tables.languages.Add(languageCodes[i] + "|" + FieldOf(languageNames, static_cast<int>(i)));
    }

    // The rebuild below does not ask Matches first, because a reload in another language can
    // change middle lines only.
    std::lock_guard<std::mutex> lock(g_indexMutex);
    // Only the tables the lookups answer from are indexed: the index must never point at tables that may go.
    if (&tables.definitions == g_vocabulary.definitions && &tables.reportTexts == g_vocabulary.reportTexts)
        g_index.Build(tables.definitions, tables.reportTexts);
    return true;
}

// Only the pointers are copied, so the tables and the language string must outlive their use here.
// The index is dropped even if the addresses are the same, as a new table may sit where an old one
// was.
void UseReportVocabulary(const ReportVocabulary& vocabulary) {
    std::lock_guard<std::mutex> lock(g_indexMutex);
    g_vocabulary = vocabulary;
    g_index.valid = false;
}

const wxArrayString& GetTypeDefinitionLines() {
    std::lock_guard<std::mutex> lock(g_indexMutex);
    return Definitions();
}

wxString GetReportLanguage() {
    std::lock_guard<std::mutex> lock(g_indexMutex);
    return g_vocabulary.language ? *g_vocabulary.language : wxString();
}

void InvalidateTypeTableIndex() {
    std::lock_guard<std::mutex> lock(g_indexMutex);
    g_index.valid = false;
}

// Walks the lines of the table and tag in file order and returns the first non-empty value in the
// column. An empty subKind accepts every line, and a negative column means the report name, field
// 4.
wxString GetTypeDefinitionField(const wxString& table, const wxString& subKind, const wxString& tag,
                                int column) {
    if (column < 0)
        column = 4;
    std::lock_guard<std::mutex> lock(g_indexMutex);
    TypeIndex& index = CurrentIndex();
    auto found = index.byTableAndTag.find(TableTagKey(table, tag));
    if (found == index.byTableAndTag.end())
        return wxString();
    for (size_t line : found->second) {
        const std::vector<wxString>& f = index.fields[line];
        if (!subKind.empty() && FieldOf(f, 2).CmpNoCase(subKind) != 0)
            continue;
        const wxString& value = FieldOf(f, column);
        if (!value.empty())
            return value;
        // For the text column the first accepted line decides: without a text of its own it
        // answers with its report name, even if that is empty, and later lines are not tried.
        if (column == 6)
            return FieldOf(f, 4);
    }
    return wxString();
}

// This and the next two functions differ only in the field they ask for. They take no lock
// themselves, because GetTypeDefinitionField does and std::mutex cannot be locked twice by one
// thread.
wxString GetTagReportName(const wxString& tag, const wxString& subKind) {
    return GetTypeDefinitionField(TagTable(tag), subKind, tag, 4);
}

wxString GetTagProgramName(const wxString& tag, const wxString& subKind) {
    return GetTypeDefinitionField(TagTable(tag), subKind, tag, 5);
}

wxString GetTagText(const wxString& tag, const wxString& subKind) {
    return GetTypeDefinitionField(TagTable(tag), subKind, tag, 6);
}

// An unknown key comes back unchanged, so the caller has something to show.
wxString GetReportText(const wxString& key) {
    std::lock_guard<std::mutex> lock(g_indexMutex);
    const wxArrayString& texts = ReportTexts();
    if (key.find('|') != wxString::npos) {
        // Such a key can only be found by the plain prefix rule.
        const wxString prefix = key + "|";
        for (const wxString& entry : texts) {
            if (entry.StartsWith(prefix))
                return entry.Mid(prefix.length());
        }
        return key;
    }
    TypeIndex& index = CurrentIndex();
    auto found = index.textByKey.find(key.ToStdWstring());
    if (found == index.textByKey.end())
        return key;
    // Skips the key and its bar: for "language" the text starts at position 9.
    return texts[found->second].Mid(key.length() + 1);
}
