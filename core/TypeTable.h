#pragma once
// The tag vocabulary "Types.txt": unit types, notice and relation tags with their texts, the fixed report
// texts and the list of languages, read into the application's m_tagDefinitions, m_reportTexts and
// m_languages. The lookups declared in core/Utilities.h (GetTypeDefinitionField, GetTagReportName,
// GetTagProgramName, GetTagText, GetReportText) answer from an index over those tables, so a lookup per
// notice does not split every line again.
//
// The settings page (CGenProperties) reaches the reader through its own LoadTypesFile, which calls
// ::LoadTypesFile(GetApp()) at start-up and when the report language changes.
#include <wx/string.h>

class CPelloraniaApp;

// "Types.txt" in the program's data folder.
wxString TypesFilePath();

// Reads the file (path empty: TypesFilePath()) with the report language app.m_strLanguage. False when the
// file cannot be opened; the three tables then stay as they were.
bool LoadTypesFile(CPelloraniaApp& app, const wxString& path = wxString());

// Code that changes m_tagDefinitions or m_reportTexts itself calls this so that the next lookup indexes
// the tables again. (A change of their size or of their first or last line is noticed without it.)
void InvalidateTypeTableIndex();
