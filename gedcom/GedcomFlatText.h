#pragma once
// The lines of a record or citation that have no column of their own, as one text: "Tag: value. " per line
// (Titel: Kyrkobok. Sida: 12. ), CONC and CONT continuing the value before them as they do everywhere. A
// note that points to a shared note not known yet is marked, and filled in when all are known.
#include <string>
#include <utility>
#include <vector>
#include <wx/string.h>

#include "gedcom/GedcomLine.h"

class GedcomFlatText {
public:
    void Clear();
    void Add(GedcomLine line, const wxString& value);
    void AddNotePointer(GedcomLine line, const wxString& id);
    // A record of our own export: its TITL line is the text as stored.
    void AddExact(GedcomLine line);
    wxString Finish();
    // The characters of the text so far: a value just added ends there.
    size_t Length() const { return m_text.length(); }
    // Where a shared note's text goes, and its id, in text order.
    std::vector<std::pair<size_t, wxString>> notes;

private:
    void Start(const wxString& head);
    wxString m_text;
    bool m_open = false, m_exact = false, m_lastEndedInBlank = false;
};
