#pragma once
// The pages of a tree's properties sheet (command 32803): "Sammandrag" (dialog 104) shows and edits the
// summary texts and the application's show-on-page flags, "Statistik" (dialog 105) shows the counts and
// times. The pages hold plain values: the document fills them before the sheet runs and takes them back
// after OK, so what the sheet changes is decided without a window.
#include "core/XrcDialog.h"
#include "platform/ui/PropertySheet.h"
#include "tree/TreeServices.h"

class CDocSummaryInfo;

struct SummaryFields {
    wxString appName, title, subject, author, keywords, comments, templateText;
    PageShowFlags flags;

    void Fill(const CDocSummaryInfo& summary, const PageShowFlags& showFlags);
    // Author, keywords, subject, comments, Template and title back into the summary.
    void Apply(CDocSummaryInfo& summary) const;
};

struct StatisticsFields {
    wxString lastAuthor, revision, editTime, lastPrinted, created, lastSaved, pages, words, characters,
        security;

    void Fill(const CDocSummaryInfo& summary);
};

class CSummPage : public CXrcPanel, public ui::PropertyPage {
public:
    static constexpr unsigned kDialogId = 104;
    // The page inside parent, a sheet's book; null when its resource is missing.
    static CSummPage* Create(wxWindow* parent, const SummaryFields& fields);

    wxWindow* GetPageWindow() override { return this; }
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    SummaryFields m_fields;

private:
    CSummPage() : CXrcPanel(kDialogId) {}
};

class CPropPage : public CXrcPanel, public ui::PropertyPage {
public:
    static constexpr unsigned kDialogId = 105;
    static CPropPage* Create(wxWindow* parent, const StatisticsFields& fields);

    wxWindow* GetPageWindow() override { return this; }
    bool TransferDataToWindow() override;

    StatisticsFields m_fields;

private:
    CPropPage() : CXrcPanel(kDialogId) {}
};
