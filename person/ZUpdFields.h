#pragma once
// The person editor's plain fields: controls that are only placed (buttons and lists), check boxes, the sex
// box, text fields, read-only fields and the other person of a relation. Dates (ZUpdDateField), the
// quick-entry panel (ZUpdQuick) and the record identity (ZUpdAction) have files of their own.
#include "core/DataPerson.h"
#include "person/ZUpdField.h"

// A field with one main control: buttons, lists, check boxes, the sex box.
class ZUpdAbstractField : public ZUpdField {
public:
    ZUpdAbstractField(ZUpdNotice* owner, int controlId, bool resize);

    int GetId() const override { return m_nControlId; }
    wxPoint Layout(int x, int y) override;
    void Show(int show) override;
    void MeasureHeight() override;

protected:
    // The show command for the main control and the label; the revert button then follows this field's
    // modified flag.
    void ApplyShow(bool show);

    int m_nControlId;
};

// A command button (placed at its own size) or a list control (given the field's width).
class ZUpdButton : public ZUpdAbstractField {
public:
    ZUpdButton(ZUpdNotice* owner, int controlId, bool resize);
};

// A check box stored as a text column: ticked when the value is not empty.
class ZUpdCheckboxField : public ZUpdAbstractField {
public:
    ZUpdCheckboxField(ZUpdNotice* owner, int controlId, const wxString& column, int group, bool resize);

    wxString GetValue() override { return m_strValue; }
    void Load(const RecordColumns& row) override;
    void Revert() override { m_strValue = m_strLoaded; }
    void Save(CPathArray& list) override;
    void Display() override;
    // The view passes "check" for a ticked box and "" for a cleared one.
    void SetText(const wxString& text) override;
    wxString GetColumn() const override { return m_strColumn; }

private:
    wxString m_strValue;   // current; empty = not ticked
    wxString m_strLoaded;  // as loaded or last saved
    wxString m_strColumn;
};

// The sex drop-down list: "M", "F" or "U".
class ZUpdSexField : public ZUpdAbstractField {
public:
    ZUpdSexField(ZUpdNotice* owner, int controlId, int labelId, const wxString& column, bool labelLeft,
                 int group, bool resize);

    wxString GetValue() override { return m_strValue; }
    void Load(const RecordColumns& row) override;
    void Show(int show) override;
    void Revert() override { m_strValue = m_strLoaded; }
    void Save(CPathArray& list) override;
    void SetText(const wxString& text) override;
    wxString GetColumn() const override { return m_strColumn; }

private:
    wxString m_strColumn;
    wxString m_strValue = "U";
    wxString m_strLoaded = "U";
};

// A field shown as text in one control.
class ZUpdAbstractText : public ZUpdField {
public:
    // An empty column reads nothing.
    ZUpdAbstractText(ZUpdNotice* owner, int controlId, int labelId, const wxString& column, bool labelLeft,
                     int trailId, int group, bool resize);

    int GetId() const override { return m_nControlId; }
    wxString GetValue() override { return m_strText; }
    void Load(const RecordColumns& row) override;
    wxPoint Layout(int x, int y) override;
    void Show(int show) override;
    bool IsEmpty() override { return m_strText.empty(); }
    void MeasureHeight() override;
    void Display() override;
    void SetText(const wxString& text) override;
    wxSize GetLabelSize() override;
    wxString GetColumn() const override { return m_strColumn; }
    // The value the database holds now, written by someone else: neither a change nor shown.
    void SetSavedText(const wxString& text) { m_strText = m_strLoaded = text; }

protected:
    wxString m_strLoaded;
    int m_nControlId;
    wxString m_strColumn;
    wxString m_strText;  // current
};

// An editable text column; a positive maximum length cuts the stored text.
class ZUpdTextField : public ZUpdAbstractText {
public:
    ZUpdTextField(ZUpdNotice* owner, int controlId, int labelId, const wxString& column, int maxLength,
                  bool labelLeft, int trailId, int group, bool resize);

    void Revert() override { m_strText = m_strLoaded; }
    void Save(CPathArray& list) override;
    // A text wider than its column is refused, never cut.
    wxString SaveRefusal(int& controlId) override;

private:
    int m_nMaxLength;  // 0 = no limit
};

// A read-only field: the creation date, the picture file (set by the picture chooser), and the group and
// source ids shown by their names.
class ZUpdROField : public ZUpdAbstractText {
public:
    ZUpdROField(ZUpdNotice* owner, int controlId, int labelId, const wxString& column, bool labelLeft,
                int trailId, int group, bool resize);

    void Load(const RecordColumns& row) override;
    int GetIdValue() const override { return m_nIdValue; }
    void Save(CPathArray& list) override;
    // The id of a chosen group or source; its name is set with SetText.
    void SetIntValue(int id) override;
    // The creation time shows its date in the date format setting.
    void Display() override;

private:
    int m_nIdValue = 0;
};

// The other person of a relation, shown by name. Its person record is filled by the record identity when a
// relation loads, or by the view when a person is dropped on the editor.
class ZUpdRelative : public ZUpdAbstractText, public CDataPerson {
public:
    ZUpdRelative(ZUpdNotice* owner, int controlId, int labelId, bool labelLeft, bool resize);

    using ZUpdAbstractText::Load;
    void Display() override;
    ZUpdRelative* FindRelative() override { return this; }

    // The relation lists' image: 0 man, 3 woman, 6 unknown; plus 2 when flag bit 2 is set, else plus 1 when
    // any flag is set.
    int GetIconIndex() const;
    void SetFlags(int flags);
    int GetFlags() const { return m_nFlags; }

private:
    int m_nFlags = 0;
};

// An integer column. No record kind uses one.
class ZUpdNumberField : public ZUpdField {
public:
    ZUpdNumberField(ZUpdNotice* owner, int controlId, const wxString& column);

    int GetId() const override { return m_nControlId; }
    void Load(const RecordColumns& row) override;
    int GetNumber() const { return m_nValue; }

private:
    int m_nControlId;
    wxString m_strColumn;
    int m_nValue = 0;
};
