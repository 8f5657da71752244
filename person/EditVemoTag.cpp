/*
 * Edits the text of one field by putting markup in place of its selection. TransferDataToWindow
 * fills the text control from m_text, and TransferDataFromWindow stores the control's text and
 * selection there again. In between, the control holds the working state: each insert handler
 * reads it with Current, passes it through a markup_edit function and shows the result, so every
 * insertion starts from what the user last typed or selected.
 */
#include "person/EditVemoTag.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "core/DialogFont.h"
#include "platform/ui/UserInterface.h"

namespace {

enum : int {
    kText = 1228,
    kLanguages = 1266,
    kInsertLanguage = 1267,
    kGivenNames = 1090,
    kSurname = 1089,
    kId = 1326,
    kInsertName = 1270,
    kPlace = 1161,
    kInsertPlace = 1272,
    kHusband = 1276,
    kWife = 1277,
};

}  // namespace

CEditVemoTag::CEditVemoTag(const wxArrayString& languages)
    : CXrcDialog(IDD), m_languages(languages), m_entries(markup_edit::LanguageEntries(languages)) {}

int CEditVemoTag::Run(CEditVemoTag& dialog) {
    return ui::Get().RunModal(dialog, wxString::Format("%d", static_cast<int>(IDD)));
}

void CEditVemoTag::OnCreated() {
    SetDialogFontOnChildren(this);
    // clang-format off
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsertLanguage(); }, kInsertLanguage);
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnInsertLanguage(); }, kLanguages);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsertName(); }, kInsertName);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsertPlace(); }, kInsertPlace);
    // Typing in either field runs the replacement at each change of its text, with no button to
    // press.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnVariantChanged(); }, kHusband);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnVariantChanged(); }, kWife);
    // clang-format on
    Fit();
    CentreOnScreen();
}

bool CEditVemoTag::TransferDataToWindow() {
    wxArrayString texts;
    for (const markup_edit::LanguageEntry& entry : m_entries)
        texts.Add(entry.text);
    Control<wxListBox>(kLanguages)->Set(texts);
    Control<wxTextCtrl>(kHusband)->Enable(m_bVariantsAllowed);
    Control<wxTextCtrl>(kWife)->Enable(m_bVariantsAllowed);
    auto* text = Control<wxTextCtrl>(kText);
    // ChangeValue, unlike SetValue, sends no text event. The selection has to be set after it,
    // since new text discards the old selection.
    text->ChangeValue(m_text.text);
    text->SetSelection(m_text.from, m_text.to);
    text->SetFocus();
    return true;
}

bool CEditVemoTag::TransferDataFromWindow() {
    m_text = Current();
    return true;
}

markup_edit::Selection CEditVemoTag::Current() const {
    auto* text = Control<wxTextCtrl>(kText);
    markup_edit::Selection current;
    current.text = text->GetValue();
    text->GetSelection(&current.from, &current.to);
    return current;
}

void CEditVemoTag::ShowText(const markup_edit::Selection& changed) {
    auto* text = Control<wxTextCtrl>(kText);
    text->ChangeValue(changed.text);
    text->SetSelection(changed.from, changed.to);
    text->SetFocus();
}

void CEditVemoTag::OnInsertLanguage() {
    const int chosen = Control<wxListBox>(kLanguages)->GetSelection();
    // GetSelection gives -1 when no row is chosen. The row is used directly as an index into
    // m_entries, so the list box must show the entries in that order.
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_entries.size())
        return;
    const wxString code = markup_edit::LanguageCode(m_languages, m_entries[chosen].value);
    ShowText(markup_edit::InsertLanguage(Current(), code));
}

void CEditVemoTag::OnInsertName() {
    const wxString reference = markup_edit::PersonReference(Control<wxTextCtrl>(kSurname)->GetValue(),
                                                            Control<wxTextCtrl>(kGivenNames)->GetValue(),
                                                            Control<wxTextCtrl>(kId)->GetValue());
    ShowText(markup_edit::Replace(Current(), reference));
}

void CEditVemoTag::OnInsertPlace() {
    const wxString reference = markup_edit::PlaceReference(Control<wxTextCtrl>(kPlace)->GetValue());
    // Without a reference the text and its selection stay as they are.
    if (!reference.empty())
        ShowText(markup_edit::Replace(Current(), reference));
}

void CEditVemoTag::OnVariantChanged() {
    // The focus stays in the field being typed in; the text shows the part selected.
    auto* text = Control<wxTextCtrl>(kText);
    // Both fields are passed whichever of them changed. The selection that comes back is set in
    // the control below, and the next keystroke starts from it through Current.
    const markup_edit::Selection changed = markup_edit::ReplaceVariantPart(
        Current(), Control<wxTextCtrl>(kHusband)->GetValue(), Control<wxTextCtrl>(kWife)->GetValue());
    text->ChangeValue(changed.text);
    text->SetSelection(changed.from, changed.to);
}
