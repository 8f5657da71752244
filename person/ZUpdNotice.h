#pragma once
// The record editor: every field of one record that the person editor shows (the person's Units row, one
// notice, one relation, or one of the two list pages), arranged in column lists across the editor form. It
// loads the record from its row, arranges and shows it, and writes it back. For relations it also inserts
// the new row and runs the plausibility checks that come before a dropped person becomes a parent, child or
// spouse.
#include <vector>

#include "person/ZUpdFieldList.h"

class CDataPerson;
class ZUpdAction;

class ZUpdNotice : public ZUpdFieldList {
public:
    // Record kinds: 1 the notice-list page, 2 the relatives page, 3 the person (Units row), 4 a NAME notice,
    // 5 any other notice, 6 a note (tag beginning "NOTE", or "HTML"), 7 a parent (the person is the child of
    // a CHIL relation), 8 a child (the person is the parent), 9 a spouse (MARR).
    ZUpdNotice(PersonFormHost* host, int kind);

    // The notice kind of a tag, compared in upper case: 4, 5 or 6.
    static int KindFromTag(const wxString& tag);

    int GetKind() const { return m_nKind; }
    int GetClientHeight() const { return m_nClientHeight; }
    // The record identity; null only for a kind outside 1 to 9, which has no fields.
    ZUpdAction* GetAction() const { return m_pAction; }
    wxString GetTag() const;
    int GetCheckoutId() const;

    // The place and the date (in the date format setting) of a notice.
    wxString GetPlace() override;
    wxString GetDate() override;
    // The record's title in lists and tabs.
    wxString GetValue() override;
    // Loads every field; a notice's kind then follows its tag.
    void Load(const RecordColumns& row) override;
    // Hides every control of the form, then shows the record's own.
    void Show(int show) override;
    wxSize GetSize() override { return m_size; }
    // Arranges the record on the form: sizes the columns to the view, measures and places them, and sizes
    // the tab control around them.
    void MeasureHeight() override;

    // Writes the fields changed in the record to its row, with the save time as CreateDate. True when the
    // record is saved (or has nothing to write). A value that cannot be written as shown (a date that does
    // not read, a text wider than its column) and a row that is gone (deleted elsewhere, tag changed) are
    // reported, nothing is written and the record stays modified; a lent unit writes nothing.
    bool SaveRecord();
    // The control of the value that made the last SaveRecord refuse the record; 0 when it did not refuse.
    int GetRefusedControl() const { return m_nRefusedId; }
    // Writes only a notice's row number; true when the row was written.
    bool SaveRow();

    // Inserts the Relations row of a new relation record (kinds 7 to 9) and takes its id. False when no row
    // was inserted: the record then has no row.
    bool InsertRelation();
    // 0 when the relative may become this record's parent, child or spouse; a string-table id to show with
    // OK; -1 when the person declined a question or the check failed on a database error.
    int CheckRelation(const CDataPerson& relative);
    int CheckParentChild(const CDataPerson& parent, const CDataPerson& child);
    // For a spouse record: may the child relative be the parent relative's child. -1 for other kinds.
    int CheckChildOfCouple(const CDataPerson& parent, const CDataPerson& child);

private:
    void Build();
    void DistributeWidths();
    int CheckMarriage(const CDataPerson& person, const CDataPerson& relative);

    ZUpdAction* m_pAction = nullptr;  // owned by the first column list
    int m_nClientHeight = 0;
    int m_nRefusedId = 0;
    std::vector<int> m_formControlIds;  // every control of the form but the tab control
    int m_nKind;
};

// Fills a person record from the person record editor (kind 3): names, sex, privacy, first and last events,
// private text, REFN and source text, as the editor holds them now. Places, occupation, education and
// picture stay as they were.
bool ReadFromEditor(CDataPerson& person, ZUpdNotice& record, int unitId);

// "Name (first year - last year)": the title of a person editor.
wxString FormatPersonTitle(const CDataPerson& person);
