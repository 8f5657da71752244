#pragma once
// The base of the person editor's fields. A field binds one database column of a record to controls that
// stand on the editor form: it places, fills, shows and hides them through the form host, loads its value
// from a record by its column (family/RecordColumns.h), keeps the loaded and the current value, and adds the
// current value to a write list when the record is saved. Fields of a record are grouped in field lists;
// the record editor (ZUpdNotice) is the list of one whole record and the owner of every field in it.
#include <wx/gdicmn.h>
#include <wx/string.h>

class CPathArray;
class PersonFormHost;
class RecordColumns;
class ZUpdNotice;
class ZUpdRelative;

class ZUpdField {
public:
    ZUpdField() = default;
    // The host comes from the owner.
    ZUpdField(ZUpdNotice* owner, bool resize);
    virtual ~ZUpdField() = default;
    ZUpdField(const ZUpdField&) = delete;
    ZUpdField& operator=(const ZUpdField&) = delete;

    virtual ZUpdField* FindField(int controlId);
    // The main control id; 0 for fields without one, negative for fields that hold a value but show none.
    virtual int GetId() const { return 0; }
    virtual wxString GetPlace() { return "place"; }
    virtual wxString GetDate() { return "date"; }
    virtual wxString GetValue() { return {}; }
    virtual void Load(const RecordColumns& row);
    // Places the field at (x, y) and answers where the next field of its column starts.
    virtual wxPoint Layout(int x, int y);
    // 1 shows the field when it is visible; anything else hides it.
    virtual void Show(int show);
    virtual bool IsEmpty() { return false; }
    virtual ZUpdRelative* FindRelative() { return nullptr; }
    virtual wxSize GetSize() { return m_size; }
    virtual wxPoint GetPosition() const { return m_ptPos; }
    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModified(bool modified) { m_bModified = modified; }
    virtual void MeasureHeight() {}
    virtual int GetIdValue() const { return 0; }
    virtual void ClearModified() { m_bModified = false; }
    virtual void Revert() {}
    virtual void Save(CPathArray& list);
    // Why the current value cannot be written (a date that does not read, a text wider than its column):
    // the message for the person, naming the field, with the control to mend in `controlId`; empty when it
    // can.
    virtual wxString SaveRefusal(int& controlId) {
        (void)controlId;
        return {};
    }
    virtual void Display() {}
    // The date setting has changed: the dates the field shows are made anew in it. Controls that other
    // records share show them from the field's next Display.
    virtual void ShowDatesInSetting() {}
    virtual void SetIntValue(int value);
    virtual void SetText(const wxString& text);
    virtual void SetDateTexts(const wxString& from, const wxString& to);
    // Measures the main control's natural height once, then answers the label's size.
    virtual wxSize GetLabelSize();
    virtual wxString GetColumn() const { return {}; }
    virtual void SetWidth(int width) { m_size.x = width; }
    virtual void SetLabelOffset(int cx, int cy) { m_sizeLabelOffset = wxSize(cx, cy); }

    // Whether the field takes room and shows its controls: a field with a value always does; an empty one
    // follows its control id and field group.
    bool IsVisible();
    ZUpdNotice* GetOwner() const { return m_pOwner; }
    PersonFormHost* GetHost() const { return m_pHost; }
    // The host's date-format setting; 0 before the field has a host.
    int DateFormat() const;
    int GetGroup() const { return m_nGroup; }
    // The field's name for a message: its label as the form shows it, else its column.
    wxString FieldName() const;

protected:
    void MeasureNaturalHeight();
    // The rectangle of a form control in client pixels; empty when the form has none.
    wxRect ControlRect(int id) const;
    // The kind of the owning record (0 without an owner).
    int OwnerKind() const;

    bool m_bResize = false;    // the main control takes the field's width
    int m_nTrailId = 0;        // a control placed right of the main control (a "..." button)
    bool m_bLabelLeft = true;  // else the label stands above the control
    int m_nLabelId = 0;        // 0: no label
    int m_nNaturalHeight = 0;  // the main control's height on the form, measured once
    wxSize m_sizeLabelOffset;  // where the control starts against the field's position
    wxSize m_size;             // width given, height measured
    wxPoint m_ptPos;           // position of the last Layout
    bool m_bModified = false;  // the current value differs from the loaded one
    int m_nGroup = 0;          // 0 or the command of the field group
    PersonFormHost* m_pHost = nullptr;
    ZUpdNotice* m_pOwner = nullptr;  // a record editor is its own owner
};
