#pragma once
// What the application's tree commands (a new tree, a person's family, an ancestor chart, the report
// language's new figure styles) ask of the tree windows, which are built above core. Two steps: the tree view
// registers itself once a tree can be shown, printed and edited (RegisterTreeViews), and from then on empty
// trees can be made; the part that grows trees registers its TreeWindows once the family window and the
// ancestor chart can be built. Until then TreesUsable() (TreesBuildable()) is false and every command that
// needs it stays disabled or does nothing.
//
// The tree documents themselves are the documents of the application's tree template; the application finds,
// makes, titles and activates them with the document framework and asks this interface only for what a tree
// document knows.
#include <memory>
#include <wx/string.h>

class CDataPerson;
class CListDoc;
class CListPerson;
class CZZPerson;
class wxDocument;

// What the ancestor-generation dialog (157) is given and gives back.
struct AncestorChoice {
    int generations = 4;           // in: the last count; out: the count chosen
    int recentIndex = -1;          // the recent person chosen, -1 when none
    CListDoc* database = nullptr;  // the chosen recent person's database; null when none is chosen
    int unitId = -1;               // the chosen recent person's unit; -1 when none is chosen
};

class TreeWindows {
public:
    virtual ~TreeWindows() = default;

    // The Template property of a tree document's summary information, a trailing ".plb" removed.
    virtual wxString GetTemplate(wxDocument& tree) = 0;
    virtual void SetTemplate(wxDocument& tree, const wxString& text) = 0;
    // The family database the tree belongs to and is built from.
    virtual void SetDatabase(wxDocument& tree, CListDoc* database) = 0;
    // Empties the tree and builds the family of the person given by exactly one of row and box.
    virtual void BuildFamilyTree(wxDocument& tree, CListPerson* row, CZZPerson* box) = 0;
    // Replaces the tree's items by the subject's ancestor pages; the subject may be a temporary record.
    virtual void BuildAncestorPages(wxDocument& tree, CDataPerson* subject, int generations) = 0;
    // Chooses the figure style of every person box again (the caller redraws the views).
    virtual void ReapplyFigureStyles(wxDocument& tree) = 0;
    // Runs dialog 157; wxID_OK or wxID_CANCEL. The dialog lists the application's recent persons of open
    // databases and drops the others from that list.
    virtual int RunAncestorDialog(AncestorChoice& choice) = 0;
};

// Registers the tree windows (null takes them away again).
void RegisterTreeWindows(std::unique_ptr<TreeWindows> windows);
// The registered tree windows, null while there are none.
TreeWindows* GetTreeWindows();
// The tree view says that tree windows can be shown (false takes that back).
void RegisterTreeViews(bool registered);
bool TreeViewsRegistered();
// Whether tree windows can be made and shown yet; trees that build themselves imply it.
inline bool TreesUsable() {
    return TreeViewsRegistered() || GetTreeWindows() != nullptr;
}
// Whether the application's own trees (the family window, ancestor charts) can be built yet.
inline bool TreesBuildable() {
    return GetTreeWindows() != nullptr;
}
