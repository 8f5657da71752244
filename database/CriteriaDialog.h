#pragma once
// The window of the person-list criteria (dialog 146 "Sökargument"): it shows a CDlgCriteria and writes the
// user's choices back into it on OK. The lists of person sets and groups come from the document's database.
#include <vector>

#include "core/XrcDialog.h"

class CDlgCriteria;

class CCriteriaDialog : public CXrcDialog {
public:
    enum { IDD = 146 };
    explicit CCriteriaDialog(CDlgCriteria& criteria) : CXrcDialog(IDD), m_criteria(criteria) {}

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Shows the dialog for the criteria through the user-interface door; the end code.
    static int Run(CDlgCriteria& criteria);

private:
    void OnCreated() override;
    void OnFromStart(wxCommandEvent& event);
    void FillChoiceFromQuery(int controlId, const char* sql, int& selectedId);

    CDlgCriteria& m_criteria;
    // Tag-table line index behind each row of the notice-tag list (row 0: every notice).
    std::vector<int> m_noticeLines;
    std::vector<wxString> m_unitTags;
};
