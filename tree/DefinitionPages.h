#pragma once
// The pages on which item definitions are edited: each a panel made from the dialog resource of its
// definition (148 the common part, 150 a box, 153 a free text) over the definition itself. The line width,
// the colours, the font and the shape reach the definition at once and redraw the sample; the other fields
// when the page is left or the sheet is closed with OK.
//
// The text edit holds lines ending in LF as GTK gives them; the definition keeps CR LF, as the files do.
#include <initializer_list>
#include <set>

#include "core/XrcDialog.h"
#include "platform/ui/PropertySheet.h"

class CDefItem;
class CDefUnit;
class CDefText;
class wxFontData;

// The value of a number field as the line-width edit reads it while typing: leading blanks, a sign and
// digits, whatever follows; false when no number starts the text.
bool ScanLeadingInt(const wxString& text, int* value);
// A whole field holding one integer between optional blanks.
bool ParseWholeInt(const wxString& text, int* value);
// The font dialog's data for a definition (the size in whole points, the text colour), and a chosen font
// back into the definition (face, size in tenths of a point, colour, bold, italic).
wxFontData FontDataOf(const CDefItem& definition);
void TakeFontData(CDefItem& definition, const wxFontData& data);

class CDefItemPage : public CXrcPanel, public ui::PropertyPage {
public:
    // The page of the definition's class inside parent, a sheet's book; null when its resource is missing.
    static CDefItemPage* Create(wxWindow* parent, CDefItem* definition);

    wxWindow* GetPageWindow() override { return this; }
    bool TransferDataToWindow() override;
    // Refuses, with the standard message and the field focused, a number that is no integer or a line
    // width outside 1..20.
    bool TransferDataFromWindow() override;

    CDefItem* GetDefinition() const { return m_pDefinition; }

protected:
    explicit CDefItemPage(CDefItem* definition);
    virtual void OnCreated();
    virtual void RedrawSample() {}

    // A radio group by its buttons' ids: a value outside the group leaves every button as it was, and is
    // kept on the way back unless the person chose a button of the group.
    void PutRadios(std::initializer_list<int> ids, int value);
    void TakeRadios(std::initializer_list<int> ids, int* value);
    bool TakeInt(int id, int* value);
    void Refuse(int id, const wxString& message);

    CDefItem* m_pDefinition;
    std::set<int> m_chosenGroups;  // first ids of the radio groups the person clicked in
};

class CDefUnitPage : public CDefItemPage {
public:
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    friend class CDefItemPage;
    explicit CDefUnitPage(CDefUnit* definition);
    void OnCreated() override;
    void RedrawSample() override;

    CDefUnit* m_pUnit;
};

class CDefTextPage : public CDefUnitPage {
public:
    bool TransferDataToWindow() override;

protected:
    friend class CDefItemPage;
    explicit CDefTextPage(CDefText* definition);
};
