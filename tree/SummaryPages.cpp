/*
 * Moves document summary values between CDocSummaryInfo, plain field structs and the controls of
 * two property pages. Fill copies the summary into a struct, Create hands a copy of the struct to
 * a new page, and TransferDataToWindow shows it. Only the summary page reads its controls back,
 * into its own m_fields; the caller's struct is untouched, so edits reach the document only when
 * Apply is called on the page's copy.
 */
#include "tree/SummaryPages.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "tree/DocSummaryInfo.h"

namespace {

// Control ids in the page's dialog resource: each must match the resource and the control class
// asked for in the transfer methods.
enum SummaryControl {
    kAppName = 120,
    kTitle = 108,
    kSubject = 109,
    kAuthor = 105,
    kKeywords = 106,
    kComments = 107,
    kTemplate = 110,
    kCropMarks = 1015,
    kPageCoordinates = 1016,
    kPageNumber = 1017,
    kInputDate = 1010,
    kDatabaseName = 1068,
};

enum StatisticsControl {
    kLastAuthor = 111,
    kRevision = 112,
    kEditTime = 113,
    kLastPrinted = 114,
    kCreated = 115,
    kLastSaved = 116,
    kPages = 117,
    kWords = 118,
    kCharacters = 119,
    kSecurity = 122,
};

// Takes a page already constructed, since the page constructors are private and open only to each
// class's own Create. The fields go in before the window is made, so they are there whenever
// TransferDataToWindow first runs. When the resource fails to load the page is deleted here and
// the caller gets null.
template <class Page, class Fields>
Page* MakePage(Page* page, wxWindow* parent, const Fields& fields) {
    page->m_fields = fields;
    if (!page->CreateFromResource(parent)) {
        delete page;
        return nullptr;
    }
    return page;
}

}  // namespace

void SummaryFields::Fill(const CDocSummaryInfo& summary, const PageShowFlags& showFlags) {
    appName = summary.GetAppName();
    title = summary.GetTitle();
    subject = summary.GetSubject();
    author = summary.GetAuthor();
    keywords = summary.GetKeywords();
    comments = summary.GetComments();
    templateText = summary.GetTemplate();
    flags = showFlags;
}

// The application name and the show flags are not written to the summary: a caller that wants
// changed flags must take them from the struct.
void SummaryFields::Apply(CDocSummaryInfo& summary) const {
    summary.SetAuthor(author);
    summary.SetKeywords(keywords);
    summary.SetSubject(subject);
    summary.SetComments(comments);
    summary.SetTemplate(templateText);
    summary.SetTitle(title);
}

void StatisticsFields::Fill(const CDocSummaryInfo& summary) {
    lastAuthor = summary.GetLastAuthor();
    revision = summary.GetRevisionNumber();
    editTime = summary.GetEditTime();
    lastPrinted = summary.GetLastPrintDate();
    created = summary.GetCreateDate();
    lastSaved = summary.GetLastSaveDate();
    pages = summary.GetNumPages();
    words = summary.GetNumWords();
    characters = summary.GetNumChars();
    security = summary.GetSecurity();
}

CSummPage* CSummPage::Create(wxWindow* parent, const SummaryFields& fields) {
    return MakePage(new CSummPage, parent, fields);
}

bool CSummPage::TransferDataToWindow() {
    Control<wxStaticText>(kAppName)->SetLabel(m_fields.appName);
    // ChangeValue, unlike SetValue, sends no text event, so filling the page does not look like
    // typing by the user.
    Control<wxTextCtrl>(kTitle)->ChangeValue(m_fields.title);
    Control<wxTextCtrl>(kSubject)->ChangeValue(m_fields.subject);
    Control<wxTextCtrl>(kAuthor)->ChangeValue(m_fields.author);
    Control<wxTextCtrl>(kKeywords)->ChangeValue(m_fields.keywords);
    Control<wxTextCtrl>(kComments)->ChangeValue(m_fields.comments);
    Control<wxStaticText>(kTemplate)->SetLabel(m_fields.templateText);
    // Any nonzero flag ticks its box.
    Control<wxCheckBox>(kCropMarks)->SetValue(m_fields.flags.cropMarks != 0);
    Control<wxCheckBox>(kPageCoordinates)->SetValue(m_fields.flags.pageCoordinates != 0);
    Control<wxCheckBox>(kPageNumber)->SetValue(m_fields.flags.pageNumber != 0);
    Control<wxCheckBox>(kInputDate)->SetValue(m_fields.flags.inputDate != 0);
    Control<wxCheckBox>(kDatabaseName)->SetValue(m_fields.flags.databaseName != 0);
    return true;
}

// The application name and template are static texts, so they are not read back: m_fields keeps
// what it was created with, and Apply then writes the same template again.
bool CSummPage::TransferDataFromWindow() {
    m_fields.title = Control<wxTextCtrl>(kTitle)->GetValue();
    m_fields.subject = Control<wxTextCtrl>(kSubject)->GetValue();
    m_fields.author = Control<wxTextCtrl>(kAuthor)->GetValue();
    m_fields.keywords = Control<wxTextCtrl>(kKeywords)->GetValue();
    m_fields.comments = Control<wxTextCtrl>(kComments)->GetValue();
    m_fields.flags.cropMarks = Control<wxCheckBox>(kCropMarks)->GetValue();
    m_fields.flags.pageCoordinates = Control<wxCheckBox>(kPageCoordinates)->GetValue();
    m_fields.flags.pageNumber = Control<wxCheckBox>(kPageNumber)->GetValue();
    m_fields.flags.inputDate = Control<wxCheckBox>(kInputDate)->GetValue();
    m_fields.flags.databaseName = Control<wxCheckBox>(kDatabaseName)->GetValue();
    return true;
}

CPropPage* CPropPage::Create(wxWindow* parent, const StatisticsFields& fields) {
    return MakePage(new CPropPage, parent, fields);
}

bool CPropPage::TransferDataToWindow() {
    // Pairs each control with a pointer into m_fields, so no text is copied; a new statistic needs
    // its id, its field and a line here.
    const std::pair<int, const wxString*> texts[] = {
        {kLastAuthor, &m_fields.lastAuthor}, {kRevision, &m_fields.revision},
        {kEditTime, &m_fields.editTime},     {kLastPrinted, &m_fields.lastPrinted},
        {kCreated, &m_fields.created},       {kLastSaved, &m_fields.lastSaved},
        {kPages, &m_fields.pages},           {kWords, &m_fields.words},
        {kCharacters, &m_fields.characters}, {kSecurity, &m_fields.security},
    };
    for (const auto& [id, text] : texts)
        Control<wxStaticText>(id)->SetLabel(*text);
    return true;
}
