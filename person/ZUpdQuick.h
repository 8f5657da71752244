#pragma once
// The quick-entry panel of the person record: birth date and place, death date and place, occupation and a
// note, typed straight on the person's page. It shows the person's BIRT, DEAT, OCCU and NOTE notices and
// writes what is typed into them, creating a notice that is missing; it adds nothing to the person's row.
#include <vector>

#include "person/ZUpdField.h"

class ZUpdQuick : public ZUpdField {
public:
    ZUpdQuick(ZUpdNotice* owner, int controlId);

    int GetId() const override { return m_nControlId; }
    void Load(const RecordColumns& row) override;
    wxPoint Layout(int x, int y) override;
    void Show(int show) override;
    void MeasureHeight() override;
    void Save(CPathArray& list) override;
    // A changed birth or death date that does not read, a place or occupation wider than its column.
    wxString SaveRefusal(int& controlId) override;
    // Whether the last Save stopped at a notice that could not be written.
    bool SaveFailed() const { return m_bFailed; }
    // Takes the notices the last Save made out of the view again, after their rows were rolled back.
    void DiscardCreated();
    void Display() override;
    // Back to the stored values: the next Display shows them.
    void Revert() override;
    // The two dates shown again in the setting of now, typed ones too (read in the setting they were typed
    // in; a text that does not read stays as typed).
    void ShowDatesInSetting() override;
    // The view calls it on every change in the panel.
    void SetText(const wxString& text) override;

private:
    enum Source { kBirth, kDeath, kOccupation, kNote, kSourceCount };

    // Writes a changed value into the notice of its tag, creating the notice when the person has none; false
    // when it could not (the person was told). A birth's or death's date is written only when it was typed:
    // the panel shows only the first date, and the rest of the stored date stays as it is.
    bool WriteNotice(Source source, const wxString& tag, const wxString& value, const wxString& place);

    int m_nControlId;
    int m_nPlaceWidth = 0, m_nDateWidth = 0, m_nRowHeight = 0;
    // Notices made through the panel get rows from 21 on, for the life of the panel.
    int m_nNextRow = 20;
    // What the panel shows of the notices; a value typed differs from it.
    wxString m_strBirthDate, m_strBirthPlace, m_strDeathDate, m_strDeathPlace, m_strOccupation, m_strNote;
    // The stored first dates behind the shown ones, and the date setting they were shown in.
    wxString m_strStoredBirthDate, m_strStoredDeathDate;
    int m_nShownFormat = 0;
    // The notices shown, owned by the view; reset by every Display.
    ZUpdNotice* m_sources[kSourceCount] = {};
    // The notices the last Save made, and whether it stopped at one it could not write.
    std::vector<ZUpdNotice*> m_created;
    bool m_bFailed = false;

    wxString LabelText(int id) const;
};
