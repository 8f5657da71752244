/*
 * Makes new database files from the template and picks a unit's first and last dates from its
 * notices. Both ways of creating a database first check the target against the open documents, and
 * the menu command runs from the file dialog through that check to opening the result. The date
 * rule keeps one best notice for each end of a life and is fed one notice at a time.
 */
#include "core/DatabaseCommands.h"

#include <cctype>
#include <cstring>
#include <wx/docview.h>
#include <wx/filename.h>

#include "core/AppCommands.h"
#include "core/DocumentInterfaces.h"
#include "core/OpenDocuments.h"
#include "core/PelloraniaApp.h"
#include "core/TemplateDatabase.h"
#include "core/Utilities.h"
#include "core/ZFileDialog.h"
#include "platform/Paths.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned IDS_DATABASE_FILTER = 32972;

wxString TextOf(unsigned id, const wchar_t* fallback) {
    const wxString text = LoadResourceString(id);
    return text.empty() ? wxString(fallback) : text;
}

}  // namespace

wxDocument* FindOpenDocumentByPath(const wxString& path, bool activate) {
    if (path.empty())
        return nullptr;
    for (wxDocument* doc : OpenDocuments()) {
        // A document without a file name cannot be the file sought and is passed over.
        if (doc->GetFilename().empty() || !pf::SameFile(doc->GetFilename(), path))
            continue;
        if (activate) {
            if (wxView* view = doc->GetFirstView())
                if (wxWindow* frame = view->GetFrame())
                    frame->Raise();
        }
        // Found is found, even when there is no view or frame to raise.
        return doc;
    }
    return nullptr;
}

wxString OpenFileRefusal(const wxString& path) {
    const wxDocument* doc = FindOpenDocumentByPath(path, false);
    if (!doc)
        return wxString();
    const char* what = dynamic_cast<const DatabaseDocument*>(doc) ? "Databasen" : "Filen";
    return wxString::Format(wxString::FromUTF8("%s %s är öppen i programmet och kan inte ersättas. Stäng den "
                                               "först, eller välj ett annat filnamn."),
                            what, path);
}

namespace {

// Says why an open database is not written over, and brings its window to the front.
bool RefuseOpenDatabase(const wxString& path) {
    const wxString refusal = OpenFileRefusal(path);
    if (refusal.empty())
        return false;
    // Looked up again only to raise the window, before the message appears.
    FindOpenDocumentByPath(path, true);
    ui::Message(refusal, ui::Buttons::Ok, ui::Icon::Warning);
    return true;
}

}  // namespace

wxString GetTemplateDatabasePath() {
    return GetApp().GetProgramFilePath("new");
}

bool CreateNewDatabase(const wxString& path) {
    if (RefuseOpenDatabase(path))
        return false;
    return ExpandTemplateDatabase(GetTemplateDatabasePath(), path);
}

bool CreateNewDatabase(NewDatabaseFile& file) {
    // The final name is checked, not the temporary one, since it is the target that will be
    // replaced.
    if (RefuseOpenDatabase(file.GetTarget()))
        return false;
    return file.Create(GetTemplateDatabasePath());
}

// Needed between units: otherwise the former unit's choices would compete with the next one's
// notices.
void UnitDateRule::Reset() {
    m_first = Chosen();
    m_last = Chosen();
}

namespace {

// The tags are ASCII: compared letter by letter, without making a string of the literal for every notice.
bool SameTag(const wxString& tag, const char* ascii) {
    const size_t n = std::strlen(ascii);
    if (tag.length() != n)
        return false;
    const wxStringCharType* chars = tag.wx_str();
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned>(chars[i]);
        // Only the tag's letters are raised, so the literal must be in capitals. The bound keeps
        // toupper within the values it is defined for.
        if ((c < 0x80 ? static_cast<unsigned>(std::toupper(static_cast<int>(c))) : c) !=
            static_cast<unsigned>(ascii[i]))
            return false;
    }
    return true;
}

}  // namespace

void UnitDateRule::Take(Chosen& chosen, const char* const (&tags)[2], const wxString& tag,
                        const wxString& date) const {
    for (int k = 0; k < 2; ++k) {
        if (!SameTag(tag, tags[k]))
            continue;
        const int rank = k + 1;
        // A lower rank wins whatever the order: CHR (2) gives way to a later BIRT (1), and a CHR
        // after that changes nothing. Between two BIRT the later one replaces the first only under
        // LastInOrder.
        if (chosen.rank == 0 || rank < chosen.rank ||
            (rank == chosen.rank && m_pick == DateNotice::LastInOrder)) {
            chosen.date = date;
            // Kept as the notice spells it, so it may be in small letters.
            chosen.tag = tag;
            chosen.rank = rank;
        }
        return;
    }
}

void UnitDateRule::Offer(const wxString& tag, const wxString& fromDate) {
    // An undated notice must not take a rank: an undated birth would otherwise keep out a dated
    // christening.
    if (fromDate.empty())
        return;
    // The two lists share no tag, so a notice changes at most one end.
    Take(m_first, kFirstTags, tag, fromDate);
    Take(m_last, kLastTags, tag, fromDate);
}

void OnNewDatabase() {
    ZFileDialog chooser(
        false, "plb", {}, ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt,
        TextOf(IDS_DATABASE_FILTER, L"Släktdatabaser (*.plb)|*.plb|Alla databaser (*.*)|*.*||"));
    chooser.m_request.title = wxString::FromUTF8("Skapa en ny databas");
    if (chooser.DoModal() != wxID_OK || chooser.GetPathName().empty())
        return;
    wxString path = chooser.GetPathName();
    // Only the first filter, index 0, adds the extension: "Berg" becomes "Berg.plb", but under the
    // filter for all files it stays as typed.
    if (wxFileName(path).GetExt().empty() && chooser.GetFilterIndex() == 0)
        path += ".plb";
    if (!CreateNewDatabase(path))
        return;
    OpenApplicationFile(path);
}
