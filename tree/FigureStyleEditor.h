#pragma once
// "Personfigurens form" (dialog 233): the person-figure styles of the settings store, edited one style at a
// time with a sample box drawn in it. Every change goes into the store at once, so Cancel keeps what was
// changed; "Spara" and OK have the open tree choose its styles again. What a change writes, and what the
// controls show for a style, is decided by FigureStyleEditor, which needs no display; ZUnitProperties is
// the window around it.
#include <functional>
#include <memory>
#include <vector>
#include <wx/arrstr.h>

#include "core/XrcDialog.h"
#include "platform/canvas/Canvas.h"

namespace db {
class Connection;
}
class CDataPerson;
class CPelloraniaView;
class XmlSettings;
class ZUnitView;

// What the controls show for one style.
struct FigureStyleForm {
    bool picture = false;
    int frameFigure = 0;
    int nameStyle = 0;  // 0 "Hela namnet", 1 "Kortnamn", 2 "Initialer"
    bool birth = false, death = false, place = false, yearOnly = false;
    bool occupation = false, education = false;
    int borderWidth = 0, marginWidth = 0;
    wxArrayString styles;  // the styles' names, then the new-style entry
    int style = 0;
    wxArrayString groups;
    int group = -1;
    int sex = 0;  // an entry of SexEntries()
    wxString view;
    bool parentColours = false;  // "Far", "Mor", "Make/maka": style 0 only
};

// The font a style draws its text in, as the font dialog shows and gives it.
struct FigureStyleFont {
    wxString faceName;
    int size = 100;  // tenths of a point
    bool bold = false, italic = false;
    pf::Colorref colour = 0;
};

class FigureStyleEditor {
public:
    // restyle makes the open tree choose its styles again and redraw.
    FigureStyleEditor(XmlSettings& settings, std::function<void()> restyle);

    // The controls for style n, which becomes the current style; the default styles are made when the
    // group has none. Ends a drag of the photo handle.
    FigureStyleForm Load(int style);
    int GetCurrentStyle() const { return m_nStyle; }
    const wxArrayString& GetStyleList() const { return m_list; }
    int GetChosenEntry() const { return m_nChosen; }

    // The group list: that group, style 0.
    FigureStyleForm SelectGroup(int index);
    // The style list: an existing style becomes current (true); the last entry starts a new style, named by
    // typing, and "Kön" and "Vy" wait for it (false).
    bool ChooseStyle(int entry);
    // Typing in the style list: names the new style (added before the last entry) or renames the current.
    void TypeStyleName(const wxString& text);
    // "Upp", "Ner", "Avlägsna": false when they do nothing (style 0 up or away, the last style down).
    bool MoveUp();
    bool MoveDown();
    bool Delete();

    // The check boxes and radios; while style 0 is current they set every style of the group.
    void SetNameStyle(int nameStyle);
    void SetDateLines(bool birth, bool death);
    void SetPlace(bool on);
    void SetYearOnly(bool on);
    void SetOccupation(bool on);
    void SetEducation(bool on);
    void SetPicture(bool on);
    // The current style only.
    pf::Colorref GetColour(const char* attribute) const;
    void SetColour(const char* attribute, pf::Colorref colour);
    FigureStyleFont GetFont() const;
    void SetFont(const FigureStyleFont& font);
    void SetBorderWidth(int width);
    void SetMarginWidth(int width);
    void SetFrameFigure(int figure);
    void SetSex(int entry);
    // "Vy": a chosen entry ("-----" entries clear it) and typed text.
    void ChooseView(const wxString& entry);
    void TypeView(const wxString& text);
    // "---------------" and the person sets of the database in Swedish order; a database error is shown.
    static wxArrayString ReadViews(db::Connection* connection);
    // The six entries of "Kön" and the letter each writes.
    static const std::vector<std::pair<unsigned, wxString>>& SexEntries();

    // The photo handle of the sample. The position of the sample box in its units (y up).
    static constexpr int kSampleX = 50;
    static constexpr int kSampleY = -40;
    bool NearHandle(wxPoint point) const;
    void SetHandle(wxPoint handle) { m_ptHandle = handle; }
    wxPoint GetHandle() const { return m_ptHandle; }
    bool StartDrag(wxPoint point);
    // While dragging: the point is kept, and the next sample drawing sizes the photo area by it.
    void DragTo(wxPoint point);
    void EndDrag() { m_bDragging = false; }
    bool IsDragging() const { return m_bDragging; }
    // Writes the photo area the kept point gives ("picWidth", "picHeight"; every style's while style 0 is
    // current and the point came from a drag) and forgets the point.
    void ApplyDrag(int frameWidth, int margin);

    // "Spara" and OK.
    void Save();

private:
    void WriteInt(const char* attribute, int value, bool everyStyle);

    XmlSettings& m_settings;
    std::function<void()> m_restyle;
    int m_nStyle = 0;
    int m_nChosen = 0;
    int m_nGroup = 0;
    wxArrayString m_list;
    bool m_bChanged = false;
    bool m_bDragging = false;
    wxPoint m_ptHandle;
    wxPoint m_ptDrag;  // (0, 0) when none
};

class ZUnitProperties : public CXrcDialog {
public:
    explicit ZUnitProperties(CPelloraniaView* view);
    ~ZUnitProperties() override;

    bool TransferDataToWindow() override;
    // Null without a settings store.
    FigureStyleEditor* GetEditor() { return m_pEditor.get(); }
    // The sample: the style's box at the sample position with the photo area and its handle.
    void DrawSample(pf::Canvas& dc);

protected:
    void OnCreated() override;

private:
    void ShowForm(const FigureStyleForm& form);
    void RedrawSample();
    void ShowStyleList();
    // A mouse point of the sample control in sample units.
    wxPoint ToSample(wxPoint device) const;
    void ChooseColourFor(const char* attribute);
    void ChooseFont();

    CPelloraniaView* m_pView;
    std::unique_ptr<FigureStyleEditor> m_pEditor;
    std::unique_ptr<ZUnitView> m_pSample;
    std::unique_ptr<CDataPerson> m_pSamplePerson;
    // While the lists are filled: GTK reports the texts they show as typed.
    bool m_bFilling = false;
};
