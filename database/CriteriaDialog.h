#pragma once
// The window of the person-list criteria (dialog 146 "Sökargument"): it shows a CDlgCriteria and writes the
// user's choices back into it on OK; a date bound that does not read is refused and keeps it open. The
// lists of person sets and groups come from the database.
#include <vector>

#include "core/XrcDialog.h"
#include "family/DlgCriteria.h"

class CCriteriaDialog : public CXrcDialog {
public:
    enum { IDD = 146 };
    // The lists of person sets and groups come from the connection; without one they are empty.
    explicit CCriteriaDialog(CDlgCriteria& criteria, db::Connection* connection = nullptr)
        : CXrcDialog(IDD), m_criteria(criteria), m_pConnection(connection) {}

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Shows the dialog for the criteria through the user-interface door; the end code.
    static int Run(CDlgCriteria& criteria, db::Connection* connection);

private:
    void OnCreated() override;
    void OnFromStart(wxCommandEvent& event);
    using ChoiceRead = std::vector<CDlgCriteria::Choice> (*)(db::Connection&);
    void FillChoice(int controlId, ChoiceRead read, int& selectedId);

    CDlgCriteria& m_criteria;
    db::Connection* m_pConnection;
    // Tag-table line index behind each row of the notice-tag list (row 0: every notice).
    std::vector<int> m_noticeLines;
    std::vector<wxString> m_unitTags;
};
