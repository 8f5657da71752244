#pragma once
// "Specialbeteckningar" (dialog 184): the text of one field of the person editor, edited with the markup
// of notice texts (person/MarkupEditing.h) put in place of its selection. The dialog carries the text and
// its selection: the opener gives them, and after OK takes the text back into its field. The window is made
// from its resource only when the dialog is really shown.
#include <wx/arrstr.h>

#include "core/XrcDialog.h"
#include "person/MarkupEditing.h"

class CEditVemoTag : public CXrcDialog {
public:
    enum { IDD = 184 };

    // languages: the application's language list, entries "code|name".
    explicit CEditVemoTag(const wxArrayString& languages);

    // Shows the dialog through the user-interface door; wxID_OK when m_text is the text to keep.
    static int Run(CEditVemoTag& dialog);

    // The field's text and selection; after OK the edited text.
    markup_edit::Selection m_text;
    // The edited record is a marriage: the husband's and wife's fields are enabled.
    bool m_bVariantsAllowed = false;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

private:
    void OnCreated() override;
    void OnInsertLanguage();
    void OnInsertName();
    void OnInsertPlace();
    void OnVariantChanged();
    // The text control's text and selection, and a changed one put back with the focus on it.
    markup_edit::Selection Current() const;
    void ShowText(const markup_edit::Selection& text);

    wxArrayString m_languages;
    std::vector<markup_edit::LanguageEntry> m_entries;
};
