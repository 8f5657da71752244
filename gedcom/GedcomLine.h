#pragma once
// One line of a GEDCOM file split into level, record id, tag and value. The importer marks every line whose
// content it takes; the lines nobody marked are listed in the import log.
#include <string>
#include <wx/string.h>

class CGedcomLine {
public:
    // Resets the line and fills it from one line of text whose trailing control
    // characters are already gone.
    void Parse(const wxString& line);
    // Reading a value is what marks a line as imported. A joined run gives its text as wide characters
    // only when asked here: the readers of long texts take JoinedUtf8 instead.
    const wxString& GetValue() {
        m_bUsed = true;
        if (m_bJoined && m_strValue.empty())
            m_strValue = JoinedText();
        return m_strValue;
    }
    // A run of CONC and CONT lines joined into this line keeps its text in the extended UTF-8 form
    // (pf::text::AppendUtf8Extended, which gives back any wide text unchanged): a run of millions of lines
    // would take four bytes a character as wide text, and is usually stored whole without ever being one.
    bool IsJoined() const { return m_bJoined; }
    const std::string& JoinedUtf8() const { return m_joinedUtf8; }
    // Turns the line into a joined run that begins with its own value, with room for `bytes`.
    void StartJoined(size_t bytes);
    // Appends to the joined run: wide text, or ASCII characters as they are.
    void AppendJoined(const wxString& text);
    void AppendJoined(const char* ascii, size_t chars);
    // The length of the value in wide characters, joined or not.
    size_t ValueChars() const { return m_bJoined ? m_nJoinedChars : m_strValue.length(); }
    // The value, joined or not, is empty.
    bool ValueEmpty() const { return m_bJoined ? m_joinedUtf8.empty() : m_strValue.empty(); }
    // The buffers of a long run are not kept for the next line parsed into this object.
    void ReleaseLargeBuffers();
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

private:
    wxString JoinedText() const;
    bool m_bJoined = false;
    std::string m_joinedUtf8;
    size_t m_nJoinedChars = 0;
};
