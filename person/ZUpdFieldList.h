#pragma once
// An ordered list of fields that forwards the field operations to its members. A record editor is a list of
// column lists: each column list stacks its fields top-down, and the record sets the columns side by side.
#include <memory>
#include <vector>

#include "person/ZUpdField.h"

class ZUpdFieldList : public ZUpdField {
public:
    // How a column list is sized by its record.
    enum WidthMode { kFixed = 0, kPercent = 1, kControlWidth = 2, kRemaining = 3 };

    // widthParam: the width in pixels (fixed), the percentage, or the form control whose width plus 10 the
    // column takes.
    ZUpdFieldList(ZUpdNotice* owner, int widthParam, int widthMode);

    ZUpdField* FindField(int controlId) override;
    ZUpdRelative* FindRelative() override;
    void Load(const RecordColumns& row) override;
    wxPoint Layout(int x, int y) override;
    void Show(int show) override;
    wxSize GetSize() override;
    bool IsModified() const override;
    void SetModified(bool modified) override;
    void MeasureHeight() override;
    void ClearModified() override;
    // The loaded values come back and are shown again.
    void Revert() override;
    // Only the fields the person changed are written: a value another editor or another program wrote
    // meanwhile stays as it is unless it was changed here too.
    void Save(CPathArray& list) override;
    wxString SaveRefusal(int& controlId) override;
    void Display() override;
    void ShowDatesInSetting() override;
    wxSize GetLabelSize() override;
    void SetWidth(int width) override;
    // Every column list aligns its fields on its own largest label; other members take (cx, cy).
    void SetLabelOffset(int cx, int cy) override;

    // Takes the field over and answers it.
    template <class Field>
    Field* AddField(std::unique_ptr<Field> field) {
        Field* added = field.get();
        m_fields.push_back(std::move(field));
        return added;
    }
    // The value of the field with that id (nested lists searched too); "" when there is none.
    wxString GetFieldText(int controlId);
    // SetText on the field with that id, when there is one.
    void SetFieldText(int controlId, const wxString& text);
    // The id when one of the list's own members (not nested ones) has it, else 0.
    int HasField(int controlId) const;
    // True when none of the notice's text fields other than a and b holds text.
    bool IsBlankExcept(int a, int b);

    int GetWidthMode() const { return m_nWidthMode; }
    int GetWidthParam() const { return m_nWidthParam; }

protected:
    int m_nWidthMode = kFixed;
    int m_nWidthParam = 0;
    std::vector<std::unique_ptr<ZUpdField>> m_fields;
};
