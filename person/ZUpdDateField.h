#pragma once
// A date range of a record: the qualifier drop-down, the from date, the word between the dates and the to
// date, bound to three columns (qualifier word, from and to in the stored form "YYYYMMDD", "YYYYMM" or
// "YYYY"). The controls show the dates in the date format setting; a save reads them back.
#include "person/ZUpdField.h"

class ZUpdDateField : public ZUpdField {
public:
    ZUpdDateField(ZUpdNotice* owner, int qualifierId, int fromId, int toId, int labelId, int joinLabelId,
                  const wxString& qualifierColumn, const wxString& fromColumn, const wxString& toColumn,
                  bool labelLeft, int group, bool resize);

    int GetId() const override { return m_nFromId; }
    // The from date in the stored form.
    wxString GetValue() override { return m_strFrom; }
    void Load(const RecordColumns& row) override;
    wxPoint Layout(int x, int y) override;
    void Show(int show) override;
    void MeasureHeight() override;
    void Revert() override;
    // A typed date that does not read, or names a day its month has not, is refused: the record keeps it
    // as typed and writes nothing. A date left as it was shown is written as it was stored.
    wxString SaveRefusal(int& controlId) override;
    // The written dates are shown as stored from then on.
    void Save(CPathArray& list) override;
    void Display() override;
    // The qualifier code (0 none, 1..8 ABT..BET) chosen in the drop-down.
    void SetIntValue(int code) override;
    void SetDateTexts(const wxString& from, const wxString& to) override;
    // A date that could not be read keeps the field modified: the record does not count as saved for it.
    void ClearModified() override;
    // The dates shown again in the date-format setting of now: those shown as stored, and those typed that
    // read in the setting they were typed in; a typed text that does not read stays as it is.
    void ShowDatesInSetting() override;
    // Only the first date typed anew, as the quick entry shows it: the qualifier and the second date stay.
    // An empty text empties the whole date.
    void SetFirstDateText(const wxString& from);

private:
    // One shown date in the stored form: the stored value while it is shown unchanged, else the text read.
    bool ReadDate(const wxString& shown, const wxString& stored, wxString& date) const;
    // The shown texts made from the stored dates, in the setting of now.
    void ShowStoredDates();
    // Both shown dates and the qualifier as they would be stored; false when a date does not read.
    bool ReadDates(int& qualifier, wxString& from, wxString& to) const;

    int m_nQualifierId, m_nFromId, m_nToId, m_nJoinLabelId;
    wxString m_strFromColumn, m_strQualifierColumn, m_strToColumn;
    wxString m_strFrom, m_strTo;          // current, stored form
    int m_nQualifier = 0;                 // current code
    wxString m_strFromText, m_strToText;  // what the controls show
    // The date setting the shown texts were made in: a text still shown as made then is the stored date,
    // whatever the setting has become since.
    int m_nShownFormat = 0;
    wxString m_strLoadedFrom, m_strLoadedTo;
    int m_nLoadedQualifier = 0;
    bool m_bUnreadable = false;  // the last save found a date it could not read
};
