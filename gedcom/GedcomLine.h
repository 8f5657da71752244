#pragma once
// One line of a GEDCOM file split into level, record id, tag and value. The importer marks every line whose
// content it takes; the lines nobody marked are listed in the import log.
#include <wx/string.h>

class CGedcomLine {
public:
    // Resets the line and fills it from one line of text whose trailing control
    // characters are already gone.
    void Parse(const wxString& line);
    // Reading a value is what marks a line as imported.
    const wxString& GetValue() {
        m_bUsed = true;
        return m_strValue;
    }
    void MarkUsed() { m_bUsed = true; }
    void ClearUsed() { m_bUsed = false; }
    bool IsUsed() const { return m_bUsed; }
    void SetValue(const wxString& value) { m_strValue = value; }

    bool m_bUsed = false;
    int m_nLevel = -1;  // -1: not a valid line
    wxString m_strXref;
    wxString m_strTag;
    wxString m_strValue;    // empty when the value is a pointer
    wxString m_strPointer;  // "@F3@" without its "@" signs
    int m_nLineNumber = 0;  // in the file, counted from 1; set by the reader
    // The value ended in white space that the parse removed: a CONC after it continues after a blank.
    bool m_bEndedInBlank = false;
};
