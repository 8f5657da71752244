#pragma once
// The window of the person-list criteria (dialog 146 "Sökargument"): it shows a CDlgCriteria and writes the
// user's choices back into it on OK. The lists of person sets and groups come from the document's database.
#include <vector>
#include <wx/dialog.h>

class CDlgCriteria;
class wxChoice;

class CCriteriaDialog : public wxDialog {
public:
    enum { IDD = 146 };
    explicit CCriteriaDialog(CDlgCriteria& criteria) : m_criteria(criteria) {}

    int ShowModal() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Shows the dialog for the criteria through the user-interface door; the end code.
    static int Run(CDlgCriteria& criteria);

private:
    bool CreateFromResource();
    void OnFromStart(wxCommandEvent& event);
    void FillChoiceFromQuery(int controlId, const char* sql, int& selectedId);

    CDlgCriteria& m_criteria;
    bool m_created = false;
    // Tag-table line index behind each row of the notice-tag list (row 0: every notice).
    std::vector<int> m_noticeLines;
    std::vector<wxString> m_unitTags;
};
