/*
 * Builds one running text in which each entry stays open until the next Start or Finish closes it,
 * so that continuation lines can still extend it.
 */
#include "gedcom/GedcomFlatText.h"

#include "core/Utilities.h"
#include "gedcom/GedcomImportText.h"

using namespace gedcom_text;

void GedcomFlatText::Clear() {
    m_text.clear();
    m_open = m_exact = m_lastEndedInBlank = false;
    notes.clear();
}

void GedcomFlatText::Start(const wxString& head) {
    if (m_open && !m_exact)
        m_text += L". ";
    else if (m_open)
        m_text += L' ';
    m_text += head;
    m_open = true;
    m_exact = false;
}

void GedcomFlatText::Add(GedcomLine line, const wxString& value) {
    // With no entry open, a continuation line has nothing to join and becomes an entry of its own.
    if (m_open && IsContinuation(line)) {
        JoinContinuation(m_text, m_lastEndedInBlank, line);
    } else {
        Start(GetReportText(line.Tag()) + L": " + value);
    }
    m_lastEndedInBlank = line.EndedInBlank();
}

void GedcomFlatText::AddNotePointer(GedcomLine line, const wxString& id) {
    Start(GetReportText(line.Tag()) + L": ");
    // The offset stays right because later calls only append; the notes are filled in from last to
    // first for the same reason.
    notes.push_back({m_text.length(), id});
    m_lastEndedInBlank = false;
}

void GedcomFlatText::AddExact(GedcomLine line) {
    Start(line.Value());
    // Must follow Start, which clears the flag after using it to close the previous entry.
    m_exact = true;
    m_lastEndedInBlank = line.EndedInBlank();
}

wxString GedcomFlatText::Finish() {
    if (m_open && !m_exact)
        m_text += L". ";
    else if (m_open && m_lastEndedInBlank && !m_text.empty() && m_text.Last() != L' ')
        m_text += L' ';  // our own writer's text ended in the blank the line's reading dropped
    m_open = false;
    return m_text;
}
