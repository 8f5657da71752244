#pragma once
// The identity of a record: its table, the id column and id of its row, its tag, the edited person's unit id
// on the row, the row number (NoticeRow of a notice, the person's side of a relation) and, for the person
// record, the checkout id. It has no control and takes no room on the form.
#include "person/ZUpdField.h"

class ZUpdAction : public ZUpdField {
public:
    ZUpdAction(ZUpdNotice* owner, int kind);

    void Load(const RecordColumns& row) override;
    wxSize GetSize() override { return wxSize(0, 0); }

    const wxString& GetTag() const { return m_strTag; }
    void SetTag(const wxString& tag) { m_strTag = tag; }
    const wxString& GetIdColumn() const { return m_strIdColumn; }
    // "units", "notices", "relations", or "none" for the list pages.
    wxString GetTableName() const;
    int GetRecordId() const { return m_nRecordId; }
    void SetRecordId(int id) { m_nRecordId = id; }
    int GetUnitId() const { return m_nUnitId; }
    void SetUnitId(int id) { m_nUnitId = id; }
    int GetRow() const { return m_nRow; }
    void SetRow(int row) { m_nRow = row; }
    int GetCheckoutId() const { return m_nCheckoutId; }

private:
    int m_nRecordId = 0;
    wxString m_strIdColumn;
    int m_nKind;
    wxString m_strTag;
    int m_nUnitId = 0;
    int m_nRow = 0;
    int m_nCheckoutId = 0;
};
