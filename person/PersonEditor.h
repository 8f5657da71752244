#pragma once
// The person editor without its windows: the record editors of one person in their fixed index order, the
// loading of the person, the display of one record at a time, the relation lists, the field-group commands
// and the lock that keeps the form from taking input. The editor window (CPersonView) derives from it and
// provides the form's controls, the tab strip and the lists; the tests and the benchmark provide a fake form.
//
// Index model: 0 the notice list page, 1 the relatives page, 2 the person's Units row, then every notice
// (kinds 4 to 6 as one range), then the spouses (9), the parents (7) and the children (8). Tab i shows
// record i, for every record up to the last spouse; parents and children are reached through the lists.
#include <functional>
#include <memory>
#include <vector>
#include <wx/arrstr.h>
#include <wx/dnd.h>

#include "person/ListManager.h"
#include "person/PersonFormHost.h"

class CEditVemoTag;
class CGroupMgr;
class CListDoc;
class CListManager;
class CPersonNewNotices;
class CSourceMgr;
class RecordColumns;
class wxDocument;

class PersonEditor : public PersonFormHost {
public:
    PersonEditor();
    ~PersonEditor() override;

    // ---- the index model
    // kind 1: 0 for index 0, else -1; kind 2: 1 for index 1, else -1; kinds 4 to 6: -1 below 3, else the
    // index; kinds 7 to 9: the index when first <= index <= end (the end is where a new one goes), else -1;
    // any other kind 0.
    int CheckGroupIndex(int kind, int index) const;
    // Inserts at the kind's end or before, never inside another kind's range; answers the index used.
    int InsertGroup(int kind, int index, std::unique_ptr<ZUpdNotice> record);
    // Takes a record editor out of the array; null when the index is not one of the kind's.
    std::unique_ptr<ZUpdNotice> RemoveGroup(int kind, int index);
    ZUpdNotice* GetGroupOfKind(int kind, int index) const;
    // Kinds 3 to 9; the new count (0 for other kinds).
    int AddToGroupCount(int kind, int delta);
    int GetCurrentGroupIndex() const { return m_nCurrentGroup; }

    // ---- PersonFormHost
    int GetGroupCount(int kind) const override;
    // Index -1 is the current record.
    ZUpdNotice* GetGroup(int index) const override;
    int GetFirstGroupIndex(int kind) const override;
    int GetEndGroupIndex(int kind) const override;
    ZUpdNotice* AddNoticeGroup(const wxString& tag, int row) override;
    void DiscardNoticeGroup(ZUpdNotice* record) override;
    void RefreshRelationLists() override;
    bool IsGroupShown(int command) const override;
    void SetModified(bool modified) override;
    void ShowPicture(const wxString& file) override;

    // False, with a message, when the database has no Units row for the unit (or could not be asked):
    // an editor is not opened for it. True for unit 0, which has no record.
    static bool CheckUnitRow(db::Connection* connection, int unitId);

    // ---- loading, in this order
    // Columns, the two page tabs, drop-down entries and the join labels.
    void PrepareForm();
    // The record editors: the two pages, the person, the notices with their tabs and list rows, the
    // spouses with their tabs, the parents and the children; then the relation lists, and the person record
    // arranged. False, with a message and no record of the person, when the unit has no Units row.
    bool LoadRecords();
    // The form locked or not, and the editor opened on the person record.
    void OpenOnPersonRecord();

    // ---- a record at a time
    void ShowGroup(int index);
    void ArrangeGroup(int index);
    void RearrangeCurrent();
    // Shows the record of the selected tab.
    void SelectTabGroup();
    // Selects a tab and shows its record.
    void SelectTab(int index);
    // The person chose another tab: the record left is written when it was changed.
    void OnTabChange();
    // A double click on row r of the notice list, a click on row r of a relation list (1241, 1240, 1245).
    void OnNoticeListDblClk(int row);
    void OnRelationListClick(int listId, int row);
    // True when the child has exactly one own (not adoptive) CHIL relation to the parent.
    bool IsOwnChild(int childId, int parentId) const;

    // ---- the field-group commands 60050, 60051, 60052, 60053, 60059
    // Turns the group's class-wide choice over, takes it for this editor and arranges the record again.
    void ToggleGroup(int command);
    bool IsGroupCommandEnabled(int command) const;
    // The check mark follows the class-wide choice, whatever this editor shows.
    static bool IsGroupCommandChecked(int command);

    // ---- the lock
    // A unit lent out (checked out to another database) is read-only: no input is taken and nothing of it
    // is written, by any command.
    bool IsReadOnly() const { return m_nReadOnly < 0; }
    bool IsLocked() const { return IsReadOnly(); }
    // Edit controls read-only, check boxes, drop-downs and the editing buttons disabled, or the reverse.
    void ApplyLock();

    // ---- the editing commands
    // Writes the current record when it was changed, then brings the person's notices into the saved tag
    // order. True when a record was written. The view's records, tabs and list rows keep their order.
    bool CommitCurrentNotice();
    // Recomputes the person's first and last events from the notices and writes them when they changed,
    // then refreshes the person's list row, tree boxes and the relation lists of the open editors.
    void UpdatePersonSummary();
    // Copies the person's names and first and last dates into every relation record of this database's
    // open editors (this one included) that shows the person, and refreshes their relation lists.
    void PropagatePerson(const CDataPerson& person);
    // What every write of a record is followed by, whichever command made it: the notice list's rows, the
    // person's first and last events, title, list row and tree boxes, and the relatives in other editors; a
    // relation record is read again, so it shows what the other person's editor stored in it meanwhile.
    void AfterRecordWritten(ZUpdNotice& record);
    // The notice list's rows as the notices hold them now.
    void RefreshNoticeRows();
    // The date setting has changed: every record shows its dates in it, those typed and not yet written
    // too, read in the setting they were typed in; the notice list and the record shown show them at once.
    void ShowDatesInSetting();
    // The relation records read again from the database, the record shown staying shown (a relation record
    // being typed into keeps the editor as it is). Called on the editors of the persons a relation change
    // concerns.
    void ReloadRelatives();
    // ReloadRelatives on the other open editors of these persons.
    void ReloadRelativesElsewhere(const std::vector<int>& unitIds);
    // "Lägg till/Byt" from the record at index: the notice-type dialog, then a new notice before or after
    // it, or the notice retyped.
    void AddOrChangeNotice(int index);
    // Writes the rows of one kind's records from their indexes (notices: the index, or 0 for a notice
    // printed before the person; relations: the person's side counted from 1), in one transaction that joins
    // an open one. A database error is shown and gives false, with the rows as they were.
    bool RenumberRows(int kind);

    // Before the editor closes: the record being edited is written. When it cannot be (a value refused, a
    // failed write; the person was told) the field to mend gets the focus and the answer is false, so the
    // close stops; when the program is ending the person is asked whether to end anyway, and yes drops
    // what was typed.
    bool CommitBeforeClose(bool programEnding);
    // The buttons 1131 "Uppdatera", 1133 "Lägg till/Byt", 1132 "Avlägsna", 1254 "Avbryt", 1255 "Stäng".
    void OnUpdateButton();
    void OnAddChangeButton();
    void OnRemoveButton();
    void OnRevertButton();
    void OnCloseButton();
    // Entry of the sex list 1178: 0 man, 1 woman, 2 unknown. A married person keeps the sex.
    void OnSexChange(int entry);
    // "..." beside the group (1214) or a source (1216).
    void OnPickerButton(int id);
    void PickGroup();
    void PickSource();
    // A change typed into an edit control of the form, or into the quick-entry panel.
    void OnFieldEdited(int id);
    void OnQuickFieldEdited();
    // "Skyddad" 1180, "Adopterad" 1201.
    void OnCheckBox(int id, bool checked);
    // The qualifier lists 1119, 1120, 1123: the entry chosen.
    void OnDateQualifier(int id, int entry);
    void OnFieldFocus(int id);
    void OnFieldFocusLost(int id);
    // 60063 "Utskrivs före personen": the first notice printed before the person (its row 0) or not.
    bool IsPrintBeforePersonEnabled() const;
    bool IsPrintBeforePersonChecked() const;
    void OnPrintBeforePerson();

    // ---- relations by drag and drop
    // A drag of row `row` of one of the editor's lists: kind 1 the notice list, 7 the parents, 8 the
    // children, 9 the spouses. While `drag` runs (the toolkit's drag loop, which also runs a drop on this
    // editor) the row and its kind are this editor's and its document is the application's drag source;
    // afterwards neither, whatever `drag` returns or throws. Without a row, or on a lent unit, nothing is
    // dragged.
    void BeginListDrag(int kind, int row, const std::function<void()>& drag);
    // The effect a drag over the editor shows: link with Ctrl and Shift, copy with Ctrl, else move. None on a
    // lent unit, which takes no drop.
    wxDragResult GetDropEffect(bool control, bool shift) const;
    // The drop of the drag from `source` (the application's drag source) at a point of the form, in the
    // coordinates of GetControlRect: on the notice list of the first tab or on a relation list of the
    // relatives. A list or tree of another database is refused with a message. True when the drop changed
    // the database; each drop that writes is one transaction, and after a failure the relation records are
    // read again, so the editor shows only what is stored.
    bool OnDrop(wxDocument* source, const wxPoint& point);
    // The drops on one list: on the notice list at a row (-1 below the rows), on a relation list at a
    // position (a row, or the row count below the rows).
    bool DropOnNoticeList(int row);
    bool DropOnParents(int position, wxDocument* source);
    bool DropOnChildren(int position, wxDocument* source);
    // A person from another window becomes a spouse, a spouse row moves, a child row dropped on a spouse
    // makes the spouse its other parent, and one dropped below the spouses is detached from them.
    bool DropOnSpouses(int position, wxDocument* source);
    // Moves the notice of row `from` of the notice list before row `to` (-1: after the last) and writes the
    // notices' new row numbers; after a failure the notice goes back.
    bool MoveNotice(int from, int to);
    // A text typed into a field: its record's field, or the quick-entry panel, takes it.
    void TakeTypedText(int id);

    // ---- pictures, the markup editor, the memory lists and the relatives' menu
    // "..." beside the picture file (1210): a picture chosen in the file chooser is copied into the
    // database's picture folder (an existing file of that name is used as it is) and becomes the notice's
    // picture; Cancel takes the picture from the notice.
    void OnPictureButton();
    // Hands the picture of the record shown to the picture viewer when the viewer is on, the file is a
    // picture, resolves inside the picture folder and is not the one handed over last.
    void DisplayPicture();
    // 60062: the viewer on or off; enabled while the record has a picture.
    void OnToggleViewer() { m_bUseViewer = !m_bUseViewer; }
    bool IsToggleViewerEnabled() const { return !m_strPictureFile.empty(); }
    // "&Redigera uppgift" (F2): the markup editor on the field with the focus, whose text it replaces after
    // OK as if typed. Variants are offered on a marriage.
    void OnEditMarkup();
    bool IsEditMarkupEnabled() const { return m_nFocusId != 0 && !IsReadOnly(); }
    // "Visa minneslista" (Page Down): the memory list of the field with the focus, whose text the value
    // chosen replaces as if typed; the caret goes to the text's end.
    void OnShowMemoryList();
    bool IsShowMemoryListEnabled() const { return m_nFocusId > 0; }
    // The relative of a row of a relation list (1240, 1245, 1241): its unit id, 0 when there is none.
    int RelativeOfRow(int listId, int row, wxString* name = nullptr) const;
    // "Öppna personblocket" (40021) on the relative of the context menu: that person's editor comes forward
    // or opens. "Familj" (60077): the relative's family in the family window.
    void OnOpenRelative();
    void OnRelativeFamily();
    // The place button (1272): the parish window with the place field's text; "Infoga" (1534): the
    // clipboard's text.
    void OnPlaceButton();
    void OnInsertButton();

    wxString m_strShownPicture;  // the picture handed to the viewer last
    bool m_bUseViewer = true;
    int m_nPopupUnitId = 0;  // the relative of the context menu, until its command
    // Where the memory lists live.
    CListManager::Store m_listStore;

    // The kind of list a drag of this editor started from (0 when none runs) and its row (-1).
    int m_nDragKind = 0;
    int m_nDragIndex = -1;

    // The controls whose changes are typing (EN_CHANGE), the quick-entry panel's, and those whose focus the
    // editor follows.
    static const std::vector<int>& TypedControlIds();
    static const std::vector<int>& QuickControlIds();
    static const std::vector<int>& FocusControlIds();
    static const std::vector<int>& FocusLostControlIds();

    // The height the form scrolls over: the current record's, none on the notice list page.
    int GetScrollHeight() const;

    // "R/O" when the unit is lent out: -1, else 0.
    int m_nReadOnly = 0;
    // The edit control that has the focus (0: none that the editor follows).
    int m_nFocusId = 0;
    bool m_bInitialized = false;
    bool m_bGroupShown = false;
    bool m_bRevertEnabled = false;
    // The enabled state of 60050, 60051, 60052, 60053, 60059.
    bool m_bEnableText = false, m_bEnableAddress = false, m_bEnablePicture = false,
         m_bEnableResearcherRef = false, m_bEnableReference = false;
    // The field groups this editor shows; a new editor starts with the class-wide choices.
    bool m_bShowText, m_bShowAddress, m_bShowPicture, m_bShowResearcherRef, m_bShowReference;
    // The last choice of each field-group command, shared by every editor.
    static bool s_bShowText, s_bShowAddress, s_bShowPicture, s_bShowResearcherRef, s_bShowReference;
    wxString m_strPictureFile;

    // The control ids the lock reaches.
    static const std::vector<int>& EditControlIds();
    static const std::vector<int>& LockedControlIds();  // check boxes, drop-downs and editing buttons

protected:
    struct ListColumn {
        wxString heading;
        int width;
        bool rightAligned = false;
    };

    // ---- what the editor form provides
    // The record editors, owned by the editor's document.
    virtual std::vector<std::unique_ptr<ZUpdNotice>>& Groups() = 0;
    virtual const std::vector<std::unique_ptr<ZUpdNotice>>& Groups() const = 0;
    // The unit id the editor shows; 0 for none.
    virtual int GetPersonId() const = 0;
    // The tab strip: tabs are inserted and selected without its change event.
    virtual void InsertTab(int index, const wxString& text) = 0;
    virtual void SelectTabItem(int index) = 0;
    virtual int GetTabSelection() const = 0;
    virtual int GetTabCount() const = 0;
    // The lists 1154, 1240, 1241, 1245 (report layout); a row inserted past the end goes to the end.
    virtual void SetListColumns(int listId, const std::vector<ListColumn>& columns) = 0;
    virtual void ClearList(int listId) = 0;
    virtual void InsertListRow(int listId, int row, const std::vector<wxString>& texts, int image) = 0;
    virtual void SetListText(int listId, int row, int column, const wxString& text) = 0;
    // The entries of a drop-down list.
    virtual void SetChoiceEntries(int id, const wxArrayString& entries) = 0;
    virtual void SetControlEditable(int id, bool editable) = 0;
    // Repaints the form now and fits the scrolling to the current record.
    virtual void RefreshForm() = 0;
    virtual void DeleteTab(int index) = 0;
    virtual void SetTabText(int index, const wxString& text) = 0;
    virtual void DeleteListRow(int listId, int row) = 0;

    // What the editing commands need of the program around the editor.
    // The database document, for the group and source dialogs.
    virtual CListDoc* GetDatabase() const = 0;
    // The saved tag order of notices (the settings' section "default").
    virtual wxArrayString GetNoticeOrder() const = 0;
    // The tab-separated tag definitions of the type table.
    virtual const wxArrayString& GetTagDefinitions() const = 0;
    // Whether records are removed without asking first (a setting).
    virtual bool IsDeleteWithoutAsking() const = 0;
    // The dialogs, run through the user-interface door: their end codes.
    virtual int RunNoticeTypeDialog(CPersonNewNotices& chooser) = 0;
    virtual int RunGroupDialog(CGroupMgr& groups) = 0;
    virtual int RunSourceDialog(CSourceMgr& sources) = 0;
    // Refreshes the unit's row in the person list and its boxes in the open trees.
    virtual void UpdatePersonInTrees(int unitId) = 0;
    // The open editors of this database, this one included.
    virtual std::vector<PersonEditor*> GetOpenEditors() = 0;
    // Closes the editor window once the current event is over.
    virtual void CloseEditor() = 0;
    // Brings the editor forward and puts the keyboard focus into a control of the form.
    virtual void FocusControl(int id) = 0;
    // The editor's document, the source of its drags; null when it has none.
    virtual wxDocument* GetEditorDocument() = 0;
    // The selection of an edit control (from == to for the caret).
    virtual bool GetTextSelection(int id, long& from, long& to) const = 0;
    virtual void SetTextSelection(int id, long from, long to) = 0;
    // The markup editor and the memory-list dialog, run through the user-interface door: their end codes.
    virtual int RunMarkupDialog(CEditVemoTag& dialog) = 0;
    virtual int RunMemoryListDialog(CListManager& list) = 0;
    // The row of a list under a point of the form (in GetControlRect's coordinates), -1 when there is none;
    // `flags` as wxListCtrl::HitTest gives them, with wxLIST_HITTEST_BELOW for a point below the last row.
    virtual int HitTestList(int listId, const wxPoint& point, int& flags) const = 0;

    int m_nCurrentGroup = 0;
    int m_nUnitGroups = 0, m_nNoticeGroups = 0, m_nParentGroups = 0, m_nChildGroups = 0, m_nSpouseGroups = 0;

private:
    bool InRange(int index, int first, int end) const { return index >= first && index < end; }
    // A new notice row at index with its record editor, tab and list row, in one transaction with the
    // renumbering of the notices; null, with the view as it was, when it failed.
    ZUpdNotice* CreateNotice(const wxString& tag, int index);
    void ChangeNoticeType(int index, const wxString& tag);
    // The index of a record editor, -1 when it is not there.
    int IndexOf(const ZUpdNotice* record) const;
    // The tab text of a tag.
    wxString TagText(const wxString& tag) const;
    void SetFieldIntValue(int id, int value);
    // Loads one record editor from the current row and inserts it after the current one.
    ZUpdNotice* LoadGroup(int kind, const RecordColumns& row);
    bool LoadPersonRecord(int unitId, wxString& unitTypeName);
    void LoadNoticesAndRelations(int unitId);
    // The spouse, parent and child records of the unit at the ends of their ranges, with the spouses' tabs.
    void LoadRelationRecords(db::Connection& connection, int unitId);

    // The drops.
    bool DropRelation(int position, int kind, wxDocument* source);
    // The dragged person of a list or tree of this editor's database; null for any other source.
    const CDataPerson* DraggedPerson(wxDocument* source) const;
    bool IsFromThisDatabase(wxDocument* source) const;
    bool AddDroppedRelative(int position, int kind, const CDataPerson& dropped);
    bool MoveRelation(int kind, int position);
    // Runs `change` and writes the new order of the kind's rows in one transaction with the stale mark of the
    // family tables. Then the record shown before is current again; after a failure (shown) the relation
    // records are read again from the database instead. True when it was stored.
    bool StoreRelationOrder(int kind, const ZUpdNotice* current, const std::function<bool()>& change);
    bool MakeSpouseOtherParent(int spouseRow);
    bool DetachChildFromSpouses();
    // True, after telling the user, when one of the persons is lent out to another database: the relations
    // of a lent person stay as they are.
    bool RefuseLentPersons(std::initializer_list<const CDataPerson*> persons) const;
    int MoveNoticeInView(int from, int to);
    // Throws away the relation records and reads them again from the database.
    void ReloadRelationRecords(const ZUpdNotice* current);
    // Reads the stored row of one relation record into it again; shown, it shows the row.
    void ReadRelationAgain(ZUpdNotice& record);
    // The record shown before a change is the current one again, wherever it went; the relatives page when
    // it is gone.
    void FollowCurrent(const ZUpdNotice* current);
};
