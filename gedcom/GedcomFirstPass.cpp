#include "gedcom/GedcomFirstPass.h"

#include <algorithm>

#include "gedcom/GedcomImportText.h"
#include "platform/text/Utf.h"

using namespace gedcom_text;

namespace {

// The parent of a "3 ADOP" line in the words the family handler compares: GEDCOM writes HUSB, WIFE or BOTH;
// files of our own older export wrote FATH and MOTH, which would otherwise end up as a relation text on
// both parents.
wxString AdoptingParent(const wxString& value) {
    static const std::pair<const wchar_t*, const wchar_t*> kWords[] = {
        {L"HUSB", L"HUSB"}, {L"WIFE", L"WIFE"}, {L"BOTH", L"BOTH"}, {L"FATH", L"HUSB"}, {L"MOTH", L"WIFE"}};
    for (const auto& [word, parent] : kWords)
        if (value.IsSameAs(word, false))
            return parent;
    return value;
}

constexpr std::uint64_t kHead = PackedTag("HEAD"), kChar = PackedTag("CHAR"), kSour = PackedTag("SOUR"),
                        kName = PackedTag("NAME"), kIndi = PackedTag("INDI"), kFam = PackedTag("FAM"),
                        kNote = PackedTag("NOTE"), kAdop = PackedTag("ADOP"), kFamc = PackedTag("FAMC"),
                        kFams = PackedTag("FAMS"), kChil = PackedTag("CHIL"), kConc = PackedTag("CONC"),
                        kCont = PackedTag("CONT"), kHusb = PackedTag("HUSB"), kWife = PackedTag("WIFE");

}  // namespace

// Most lines of a large file are the lines of persons and families, which matter here only through their
// level and tag, and through the pointer of a FAMS, FAMC or CHIL line: they are decided from the parts of
// the line as it was read. A line is kept as a record's line (ScannedLine) only where its value is read.
bool GedcomFirstPass::ScanLine() {
    if (m_scanKept) {
        m_scan.clear();
        m_scanKept = false;
    }
    std::string& text = m_scanText;
    // The room of a very long line is not kept for the next.
    if (text.capacity() > (size_t{1} << 16))
        std::string().swap(text);
    GedcomLinePartsUtf8& parts = m_scanParts;
    for (;;) {
        if (m_file.Stopped() || ((m_file.LineNumber() & 4095) == 0 && m_file.StopRequested())) {
            m_file.Stop();
            return false;
        }
        m_file.ReadWholeLine(text);
        bool atEnd = m_file.AtEnd();
        // The last line of a file without a final line end still counts.
        if (atEnd && text.empty())
            return false;
        GedcomFileReader::TrimControlChars(text);
        parts = ParseGedcomLine(std::string_view(text));
        if (!m_bSawLine && !text.empty()) {
            // A GEDCOM file begins with a record line; anything else (a picture, a text) is no GEDCOM file.
            bool blank = true;
            for (wxUniChar c : Wide(text))
                blank = blank && (wxIsspace(c) || c == 0xFEFF);
            if (!blank) {
                m_bSawLine = true;
                m_bGedcom = parts.level == 0 && !parts.tag.empty();
                if (!m_bGedcom)
                    return false;
            }
        }
        if (parts.level >= 0)
            break;
        if (atEnd)
            return false;
    }
    const int level = parts.level;
    const std::uint64_t tag = PackedTag(parts.tag);
    m_scanTag = tag;
    if (m_captureOpen && level <= 1)
        EndCapture();
    if (level <= 9) {
        m_tagStack[level] = tag;
        // What stood below an earlier line at this level belongs to that line, not to this one.
        for (int deeper = level + 1; deeper <= 9 && m_tagStack[deeper] != 0; ++deeper)
            m_tagStack[deeper] = 0;
    }

    if (m_tagStack[0] == kHead) {
        if (level >= 1 && m_tagStack[1] == kChar) {
            int encoding = GedcomFileReader::EncodingOfCharValue(ScannedLine().Value());
            if (encoding != 0) {
                m_charEncoding = encoding;
                m_file.SetEncoding(encoding);
            }
        }
        if (level == 2 && m_tagStack[1] == kSour && m_tagStack[2] == kName &&
            ScannedLine().Value() == L"Vemoohjelmisto 8.0")
            m_bOlderProductFile = true;
        if (level == 1 && tag == kSour && ScannedLine().Value() == L"Pellorania")
            m_bOwnFile = true;
    }

    // An adoption event or a link to parents may hold an adoption: from its first line below, its lines are
    // kept until it ends (one without lines below it holds none).
    if (level == 0) {
        m_captureHeadPending = false;
        EndPersonRecord();
        if (tag == kIndi) {
            m_recordHead.clear();
            m_recordHead.Add(parts, m_file.LineNumber());
        }
    } else if (m_tagStack[0] == kIndi) {
        if (level == 1) {
            // Taken back by EndCapture when a pedigree below it makes it an adoption.
            if (tag == kFamc)
                m_birthFamilies.emplace_back(parts.pointer);
            m_captureHeadPending = tag == kAdop || tag == kFamc;
            if (m_captureHeadPending) {
                m_captureHead.clear();
                m_captureHead.Add(parts, m_file.LineNumber());
            }
        } else if (m_captureHeadPending) {
            if (!m_captureOpen) {
                m_capture.clear();
                m_capture.Add(m_recordHead[0]);
                m_capture.Add(m_captureHead[0]);
                m_captureOpen = true;
            }
            m_capture.Add(parts, m_file.LineNumber());
        }
    }

    // Each person and family record in file order, with the pointers of its links.
    if (level == 0 && tag == kIndi) {
        m_ids.indiByNumber.Add(parts.xref);
        m_ids.parentFamiliesByNumber.Add({});
    } else if (level == 0 && tag == kFam) {
        m_ids.famByNumber.Add(parts.xref);
        m_ids.spousesByNumber.Add({});
        m_famHusband = m_famWife = false;
    } else if (level == 1 && m_tagStack[0] == kIndi) {
        if (tag == kFams) {
            m_ids.indiByNumber.AppendLink(parts.pointer);
            ++m_nFamsPointers;
        } else if (tag == kFamc) {
            m_ids.parentFamiliesByNumber.AppendLink(parts.pointer);
        }
    } else if (level == 1 && m_tagStack[0] == kFam && tag == kChil) {
        m_ids.famByNumber.AppendLink(parts.pointer);
    } else if (level == 1 && m_tagStack[0] == kFam &&
               ((tag == kHusb && !m_famHusband) || (tag == kWife && !m_famWife))) {
        // The first of each, as the second pass takes them.
        (tag == kHusb ? m_famHusband : m_famWife) = true;
        m_spouseLink.assign(1, tag == kHusb ? 'H' : 'W').append(parts.pointer);
        m_ids.spousesByNumber.AppendLink(m_spouseLink);
    }
    return true;
}

GedcomLine GedcomFirstPass::ScannedLine() {
    if (!m_scanKept) {
        m_scan.Add(m_scanParts, m_file.LineNumber());
        m_scanKept = true;
    }
    return m_scan[0];
}

// An ADOP event counts only when it names the adoptive family (its FAMC, and the parent below that); a FAMC
// counts when its PEDI is other than birth.
void GedcomFirstPass::EndCapture() {
    m_captureOpen = false;
    const GedcomLine head = m_capture[1];
    const int depth = head.Level() + 1;
    Adoption adoption;
    adoption.person = m_capture[0].Xref();  // the person's record line
    adoption.event = head.Tag() == L"ADOP";
    if (adoption.event) {
        adoption.kind = L"BOTH";
        for (size_t k = 2; k < m_capture.size(); ++k) {
            const GedcomLine line = m_capture[k];
            if (line.Level() == depth && line.Tag() == L"FAMC" && adoption.family.empty()) {
                adoption.family = line.Pointer();
                if (k + 1 < m_capture.size() && m_capture[k + 1].Level() == depth + 1 &&
                    m_capture[k + 1].Tag() == L"ADOP")
                    adoption.kind = AdoptingParent(m_capture[k + 1].Value());
            }
        }
    } else {
        adoption.family = head.Pointer();
        for (size_t k = 2; k < m_capture.size() && adoption.kind.empty(); ++k)
            if (m_capture[k].Level() == depth && m_capture[k].Tag() == L"PEDI" &&
                !m_capture[k].Value().IsSameAs(L"birth", false))
                adoption.kind = m_capture[k].Value();
        if (adoption.kind.empty())
            adoption.family.clear();
        else if (!m_birthFamilies.empty())
            m_birthFamilies.pop_back();
    }
    if (!adoption.family.empty()) {
        adoption.lines = std::move(m_capture);
        m_adoptions.push_back(std::move(adoption));
    }
    m_capture.clear();
}

// A file may give a step-parent adoption as a child of the couple's family (FAMC, CHIL) whose ADOP event
// names one of the two as the adopting parent: the other is the child's own. The FAMC may stand before or
// after the event.
void GedcomFirstPass::EndPersonRecord() {
    for (size_t k = m_recordAdoptions; k < m_adoptions.size(); ++k) {
        Adoption& adoption = m_adoptions[k];
        if (adoption.event)
            adoption.alsoByBirth = std::find(m_birthFamilies.begin(), m_birthFamilies.end(),
                                             adoption.family.utf8_string()) != m_birthFamilies.end();
    }
    m_recordAdoptions = m_adoptions.size();
    m_birthFamilies.clear();
}

void GedcomFirstPass::WriteSource(int number, const wxString& text) {
    db::ColumnValues row;
    row.Set(L"SourceId", number);
    if (!text.empty())
        row.Set(L"SourceNote", text);
    m_conn.InsertRow(L"Sources", row);
}

void GedcomFirstPass::EndPendingSource() {
    if (!m_sourcePending)
        return;
    const int number = ++m_nSources;
    wxString text = m_pendingSourceText.Finish();
    if (m_pendingSourceText.notes.empty())
        WriteSource(number, text);
    else
        m_sourcesAwaitingNotes.push_back({number, std::move(text), std::move(m_pendingSourceText.notes)});
    m_sourceIndex.emplace(m_pendingSource, number);
    m_pendingSource.clear();
    m_pendingSourceText.Clear();
    m_sourcePending = false;
}

void GedcomFirstPass::EndPendingNote() {
    // The room a long note grew into is given back: the note is kept to the end of the import.
    if (m_pendingNote && m_pendingNote->text.capacity() - m_pendingNote->text.size() > (size_t{1} << 20))
        m_pendingNote->text.shrink_to_fit();
    m_pendingNote = nullptr;
}

const std::string* GedcomFirstPass::TakeSharedNote(const wxString& id) {
    auto it = m_sharedNotes.find(id);
    if (it == m_sharedNotes.end())
        return nullptr;
    it->second.taken = true;
    return &it->second.text;
}

void GedcomFirstPass::Run() {
    // Number 0 is no record's.
    for (GedcomRecordLinks* links :
         {&m_ids.indiByNumber, &m_ids.parentFamiliesByNumber, &m_ids.famByNumber, &m_ids.spousesByNumber}) {
        links->clear();
        links->Add({});
    }
    while (ScanLine()) {
        if (m_scanParts.level == 0) {
            EndPendingSource();
            EndPendingNote();
            if (m_scanTag == kIndi) {
                if (!m_scanParts.xref.empty())
                    ++m_nIndiRecords;
            } else if (m_scanTag == kFam) {
                ++m_nFamRecords;
            } else if (m_scanTag == kSour) {
                m_sourcePending = true;
                m_pendingSource = ScannedLine().Xref();
            } else if (m_scanTag == kNote && !m_scanParts.xref.empty()) {
                GedcomLine line = ScannedLine();
                // A repeated id keeps its first record, as the persons and families do.
                auto [it, made] = m_sharedNotes.try_emplace(line.Xref());
                if (made) {
                    m_pendingNote = &it->second;
                    m_pendingNote->text += line.ValueUtf8();
                    m_pendingNote->line = line.LineNumber();
                    m_pendingNote->lastEndedInBlank = line.EndedInBlank();
                    m_sharedNoteIds.push_back(line.Xref());
                }
            }
        } else if (m_pendingNote) {
            if (m_scanParts.level == 1 && (m_scanTag == kConc || m_scanTag == kCont)) {
                GedcomLine line = ScannedLine();
                JoinContinuation(m_pendingNote->text, m_pendingNote->lastEndedInBlank, line);
                m_pendingNote->lastEndedInBlank = line.EndedInBlank();
            }
        } else if (m_sourcePending) {
            GedcomLine line = ScannedLine();
            if (line.Tag() == L"NOTE" && !line.Pointer().empty()) {
                if (const std::string* note = TakeSharedNote(line.Pointer()))
                    m_pendingSourceText.Add(line, Wide(*note));
                else
                    m_pendingSourceText.AddNotePointer(line, line.Pointer());
            } else if (m_bOwnFile && line.Level() == 1 && line.Tag() == L"TITL") {
                // Our own export writes a source's text as it is stored: a TITL line with its continuations.
                m_pendingSourceText.AddExact(line);
            } else {
                m_pendingSourceText.Add(line, line.Value());
            }
        }
    }
    if (m_captureOpen)
        EndCapture();
    EndPersonRecord();
    // A source record at the very end (no trailer, or a trailer without a line end) is still written.
    EndPendingSource();
    EndPendingNote();
    // Sources whose notes point to records that came after them.
    for (SourceAwaitingNotes& source : m_sourcesAwaitingNotes) {
        for (auto it = source.notes.rbegin(); it != source.notes.rend(); ++it) {
            const std::string* note = TakeSharedNote(it->second);
            source.text.insert(it->first, note ? Wide(*note) : L"@" + it->second + L"@");
        }
        WriteSource(source.number, source.text);
    }
    m_sourcesAwaitingNotes.clear();
}

std::vector<std::pair<wxString, int>> GedcomFirstPass::UntakenNotes() const {
    std::vector<std::pair<wxString, int>> untaken;
    for (const wxString& id : m_sharedNoteIds) {
        const SharedNote& note = m_sharedNotes.find(id)->second;
        if (!note.taken)
            untaken.emplace_back(id, note.line);
    }
    return untaken;
}

void GedcomFirstPass::Release() {
    m_adoptions.clear();
    m_recordAdoptions = 0;
    m_sharedNotes.clear();
    m_sharedNoteIds.clear();
}
