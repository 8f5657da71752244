#include "tree/ApplicationTrees.h"

#include <memory>

#include "core/TreeSwitch.h"
#include "platform/ui/UserInterface.h"
#include "tree/GrowDialogs.h"
#include "tree/PelloraniaDoc.h"

namespace {

// core's seam to the tree documents: every call goes to the document's TreeDocument side.
class ApplicationTrees : public TreeWindows {
public:
    wxString GetTemplate(wxDocument& tree) override {
        auto* doc = dynamic_cast<TreeDocument*>(&tree);
        return doc ? doc->GetTemplate() : wxString();
    }
    void SetTemplate(wxDocument& tree, const wxString& text) override {
        if (auto* doc = dynamic_cast<TreeDocument*>(&tree))
            doc->SetTemplate(text);
    }
    void SetDatabase(wxDocument& tree, CListDoc* database) override {
        if (auto* doc = dynamic_cast<TreeDocument*>(&tree))
            doc->SetTreeDatabase(database);
    }
    void BuildFamilyTree(wxDocument& tree, CListPerson* row, CZZPerson* box) override {
        if (auto* doc = dynamic_cast<TreeDocument*>(&tree))
            doc->BuildFamilyTree(row, box);
    }
    void BuildAncestorPages(wxDocument& tree, CDataPerson* subject, int generations) override {
        if (auto* doc = dynamic_cast<TreeDocument*>(&tree))
            doc->BuildAncestorPages(subject, generations);
    }
    void ReapplyFigureStyles(wxDocument& tree) override {
        if (auto* doc = dynamic_cast<TreeDocument*>(&tree))
            doc->ReapplyFigureStyles();
    }
    int RunAncestorDialog(AncestorChoice& choice) override {
        CAncGeneration dialog;
        dialog.m_nGenerations = choice.generations;
        const int result = ui::Get().RunModal(dialog, "157");
        choice.generations = dialog.m_nGenerations;
        choice.recentIndex = dialog.m_nSelection;
        choice.database = dialog.m_pDatabaseDoc;
        choice.unitId = dialog.m_nUnitId;
        return result;
    }
};

}  // namespace

void RegisterApplicationTrees() {
    RegisterTreeViews(true);
    RegisterTreeWindows(std::make_unique<ApplicationTrees>());
}
