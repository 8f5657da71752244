#pragma once
// Free functions every part of the program uses: the database error box, value conversions, Roman
// numerals, name and field splitting, SQL apostrophes, text conversions and the type-table lookups.
#include <string>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include "platform/StringTable.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"

class wxDataObject;
class wxWindow;
struct _xmlChar;

// Shows a database error in a message box (a Swedish headline by the kind of error, the engine's message,
// source and statement below it) and logs it with the caller's context.
void ShowComError(const db::DbError& e, const wxString& where = {}, const wxString& detail = {});

// The headline of that box.
wxString DatabaseErrorHeadline(const db::DbError& e);

// Shows the database error that ended an operation (an import, a restore, a compaction): what could not be
// done and what that left as it was, then the kind of error in words and the engine's words below; logs it
// as ShowComError does.
void ShowFailureAfterError(const wxString& failure, const db::DbError& e);
// "Inget har ändrats: filerna är som de var."
wxString UnchangedFilesText();

using db::VariantToInt;
using db::VariantToString;

wxString ToRoman(int n);
wxString GetCountryCode(int index);
wxString EscapeSqlQuotes(const wxString& text);
wxString DoubleApostrophes(const wxString& text);
wxString GetFirstLine(const wxString& text);

// wx names its stock buttons in English unless its own translations are loaded, which they are not: the
// Swedish labels of the Cancel, Apply and Close buttons of a dialog or sheet.
void UseSwedishButtonLabels(wxWindow& dialog);

// Reads extent and offset from the drag data block of the program's own item format (at least 40 bytes).
bool GetDragObjectInfo(const void* block, size_t blockSize, wxSize* size, wxSize* offset);

// Type-table lookups over the definitions and report texts of the report vocabulary (core/TypeTable.h).
wxString GetTypeDefinitionField(const wxString& table, const wxString& subKind, const wxString& tag,
                                int column);
wxString GetTagReportName(const wxString& tag, const wxString& subKind = {});
wxString GetTagProgramName(const wxString& tag, const wxString& subKind = {});
wxString GetTagText(const wxString& tag, const wxString& subKind = {});
wxString GetReportText(const wxString& key);

void SplitGedcomName(const wxString& name, wxString& prefix, wxString& givenNames, wxString& surname,
                     wxString& postfix);
wxString GetDelimitedField(const wxString& line, int index, const wxString& separator);

// Text to the ANSI code page (windows-1252), '?' for characters it lacks. Never used for file paths.
std::string WideToAnsi(const wxString& text);
// UTF-8 from the XML library to text; frees the input with xmlFree (pass only texts the caller owns).
wxString XmlCharToString(unsigned char* utf8);

using pf::LoadResourceString;
