#pragma once
// The settings page of the report sheet without its window ("Inställningar", 219): the report options of
// the current setting group and the stylesheet, read from the settings store when the page is filled and
// written back at every change. The group's unit type chooses which notice list is shown; each notice has
// three marks, "X" or "O": in the name line, for the main person, for the children.
#include <array>
#include <vector>
#include <wx/string.h>

class XmlSettings;

class RepoOptions {
public:
    // The check boxes and the option each stands for, in the current setting group.
    struct Option {
        int controlId;
        const char* section;
        const char* key;
    };
    static const std::array<Option, 10> kOptions;

    // language: the report language, whose stylesheets the chooser offers.
    RepoOptions(XmlSettings* settings, const wxString& language);

    // One entry of the type combo: a "UNITS" line of the type definitions.
    struct UnitType {
        wxString text;  // in the program's language
        wxString tag;
    };
    // One row of the notice list: the notice's text, then the three marks.
    using NoticeRow = std::array<wxString, 4>;

    // Reads every control's content from the store; the stylesheet field is read-only again.
    void Fill();
    // Another unit type for the group (an index of m_types); the page is filled again.
    void ChooseType(int index);
    // Another setting group (by index) becomes current; the page is filled again.
    void ChooseGroup(int index);
    // A click on a cell of the notice list: a mark column turns "O" to "X" and anything else to "O" and is
    // stored; the first column, or a click beside the rows (-1), changes nothing. True when a mark changed.
    bool ClickNotice(int row, int column);
    bool GetOption(int controlId) const;
    void SetOption(int controlId, bool on);

    // "Välj": the stylesheet chooser, offering the report language's stylesheets. Cancel empties the
    // setting, so the next report is saved as XML.
    void ChooseStylesheet();
    // "Http": the field may be typed into.
    void EditStylesheet() { m_bEditStylesheet = true; }
    // The field's text changed; stored only while it may be typed into.
    void ChangeStylesheet(const wxString& text);

    std::vector<UnitType> m_types;
    int m_nType = -1;
    std::vector<wxString> m_groups;
    int m_nGroupIndex = -1;
    std::vector<NoticeRow> m_notices;
    wxString m_strStylesheet;  // the path, or "XML-Fil" without one
    bool m_bEditStylesheet = false;

private:
    XmlSettings* m_pSettings;
    wxString m_strLanguage;
};

constexpr unsigned IDS_NO_STYLESHEET = 32953;        // "XML-Fil"
constexpr unsigned IDS_STYLESHEET_FILTER = 32979;    // "Rapportbearbetningar (*.%s.xsl)|*.%s.xsl|"
constexpr unsigned IDS_NOTICE_COLUMN_FIRST = 32948;  // "Notis", "Namn", "Huvudperson", "Barn"
