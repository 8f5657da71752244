#pragma once
// The tag vocabulary "Types.txt": unit types, notice and relation tags with their texts, the fixed report
// texts and the list of languages, read into three tables (the application's m_tagDefinitions,
// m_reportTexts and m_languages). The lookups declared in core/Utilities.h (GetTypeDefinitionField,
// GetTagReportName, GetTagProgramName, GetTagText, GetReportText) answer from an index over those tables, so
// a lookup per notice does not split every line again.
//
// The settings page (CGenProperties) reaches the reader through its own LoadTypesFile, which calls
// ::LoadTypesFile with the application's tables and report language at start-up and when the report language
// changes.
#include <wx/arrstr.h>
#include <wx/string.h>

// "Types.txt" in the program's data folder.
wxString TypesFilePath();

// The tables a reading fills.
struct TypeTables {
    wxArrayString& definitions;
    wxArrayString& reportTexts;
    wxArrayString& languages;
};

// Reads the file (path empty: TypesFilePath()) with the texts of reportLanguage. False when the file cannot
// be opened; the three tables then stay as they were.
bool LoadTypesFile(const TypeTables& tables, const wxString& reportLanguage,
                   const wxString& path = wxString());

// What the lookups and the report-language markup (GetReportLanguageText) answer from. The lookups are called
// from every corner of the program, workers included, with the signatures they have always had, so the
// application object hands over its own tables and report language when it is made and takes them back when
// it goes; they are read where they live, so a change of the language or a reloaded table is seen at once.
// Without them a lookup finds nothing (GetReportText gives the key back) and the report language is empty.
struct ReportVocabulary {
    const wxArrayString* definitions = nullptr;
    const wxArrayString* reportTexts = nullptr;
    const wxString* language = nullptr;
};
void UseReportVocabulary(const ReportVocabulary& vocabulary);
// The definition lines the lookups answer from; empty without a vocabulary.
const wxArrayString& GetTypeDefinitionLines();
// The report language; empty without a vocabulary.
wxString GetReportLanguage();

// Code that changes the definitions or the report texts itself calls this so that the next lookup indexes
// the tables again. (A change of their size or of their first or last line is noticed without it.)
void InvalidateTypeTableIndex();
