#pragma once
// The settings store: every setting that is not a profile value lives in one XML document, settings.xml in
// the data folder. Sections are elements of the root and keys are their attributes; setting groups hold the
// notice lists, the person-figure styles and the report options. One store exists per run (the application's
// m_pSettings); it is read when created, changed only in memory, and written back when destroyed.
//
// File layout:
//   <vemo>
//     <settings active="group name">
//       <setting name="..." tag="INDI">
//         <notices tag="INDI"><notice tag="BIRT" name="1" main="1" sub="1"/>...</notices>
//         <styles><style name="..." .../>...</styles>
//         <include .../> <names .../> <places .../> <ancestor .../> <common .../> <output .../>
//       </setting>
//     </settings>
//     <default pathname="..."/> <sizes .../> ...   (sections)
//     <param class="..." type="..." value="..."/>  (read only)
//   </vemo>
//
// Values are stored verbatim: the notice-text markup is never applied here, so a path or a search text
// holding "{$" or "{A}" reads back as it was written.
//
// The file is data and is read as such: no entity beyond the five of XML and character references, no DTD
// loaded, nothing from the network. A file that declares entities, or that cannot be read, is set aside as
// "settings.xml.bad" and the program starts with empty settings. Setting groups are found by name through an
// index and styles and notices by number through lists, so neither a start nor a page that lists them slows
// with their number.
#include <libxml/tree.h>
#include <string>
#include <unordered_map>
#include <vector>
#include <wx/arrstr.h>
#include <wx/object.h>
#include <wx/string.h>

class XmlSettings : public wxObject {
public:
    // Reads settings.xml from the program's data folder (the folder CPelloraniaApp::GetAppDataFolder keeps).
    XmlSettings();
    // Reads the given file instead (a store for another file, and tests).
    explicit XmlSettings(const wxString& path);
    // Writes the file.
    ~XmlSettings() override;

    const wxString& GetPath() const { return m_path; }
    // Writes the document now (the destructor does the same); false, logged, when the file cannot be
    // written, in which case the old file stays as it was.
    bool Save();

    // Plain settings: attributes of the section elements of the root.
    wxString GetString(const wxString& section, const wxString& key);
    void SetString(const wxString& section, const wxString& key, const wxString& value);
    int GetInt(const wxString& section, const wxString& key, int defaultValue);
    void SetInt(const wxString& section, const wxString& key, int value);
    // The user's notice-tag order: default/default-1, default-2, ... up to the first empty one.
    void GetNoticeOrder(wxArrayString& tags);
    wxString GetParam(const wxString& paramClass, const wxString& type);
    static wxString FormatInt(int value);

    // Setting groups.
    wxString GetActiveGroupName();
    void SetActiveGroupName(const wxString& name);
    void SelectActiveGroup();
    void SelectGroup(const wxString& name);
    void SelectGroupByIndex(int index);
    int GetGroupCount();
    wxString GetGroupName(int index);  // a negative index gives the current group's name
    void RenameGroup(const wxString& name);
    wxString GetGroupTag();
    void SetGroupTag(const wxString& tag);
    int GetGroupInt(const wxString& section, const wxString& key, int defaultValue);
    void SetGroupInt(const wxString& section, const wxString& key, int value);
    wxString GetGroupString(const wxString& section, const wxString& key, const wxString& defaultValue = {});
    void SetGroupString(const wxString& section, const wxString& key, const wxString& value);

    // Notice lists of the current group, one per unit tag.
    void SetNoticeListTag(const wxString& unitTag);
    int SelectNoticeList(const wxString& unitTag);
    void SelectNotice(int index);
    wxString GetNoticeAttribute(const wxString& attribute);
    wxString GetNoticeTag() { return GetNoticeAttribute("tag"); }
    wxString GetNoticeName() { return GetNoticeAttribute("name"); }
    wxString GetNoticeMain() { return GetNoticeAttribute("main"); }
    wxString GetNoticeSub() { return GetNoticeAttribute("sub"); }
    // kind 0 reads "name", 1 "main", 2 "sub".
    bool GetNoticeFlag(const wxString& noticeTag, int kind);
    void SetNoticeFlag(const wxString& attribute, bool on);
    void SetNoticeName(bool on) { SetNoticeFlag("name", on); }
    void SetNoticeMain(bool on) { SetNoticeFlag("main", on); }
    void SetNoticeSub(bool on) { SetNoticeFlag("sub", on); }

    // Person-figure styles of the current group. A new style takes its font from SetStyleFontName: the
    // application passes its dialog font on whenever that changes.
    void SetStyleFontName(const wxString& faceName) { m_styleFontName = faceName; }
    void LoadStyles(bool create);
    int GetStyleCount(bool create);
    int AddStyle(const wxString& name);  // the new number of styles, -1 when no group can be selected
    wxString GetStyleString(int index, const wxString& attribute);
    int GetStyleInt(int index, const wxString& attribute);
    void SetStyleString(int index, const wxString& attribute, const wxString& value);
    void SetStyleInt(int index, const wxString& attribute, int value);
    // Moves a style to another place; a negative target deletes it.
    void MoveStyle(int from, int to);

private:
    void Load();
    void MakeEmptyDocument();
    void SyncNoticeList();
    // Every change of the current group goes through here, so the cached styles, notice list and notice
    // never belong to another group.
    void SetCurrentGroup(xmlNodePtr group);
    xmlNodePtr FindSection(const wxString& section) const;
    xmlNodePtr FindStylesElement(bool create);
    // The group of a name (compared without regard to case; the first of equal names), or null.
    xmlNodePtr FindGroup(const wxString& name) const;
    xmlNodePtr AppendGroup(const wxString& name);
    void IndexGroups();

    xmlDocPtr m_doc = nullptr;
    xmlNodePtr m_root = nullptr;
    xmlNodePtr m_groups = nullptr;
    xmlNodePtr m_group = nullptr;
    xmlNodePtr m_noticeList = nullptr;
    xmlNodePtr m_notice = nullptr;
    wxString m_noticeListTag;
    // The groups in file order and by case-folded name; elements owned by the document.
    std::vector<xmlNodePtr> m_groupList;
    std::unordered_map<std::u32string, xmlNodePtr> m_groupsByName;
    // The notices of m_noticeList in order, and the first of each tag.
    std::vector<xmlNodePtr> m_notices;
    std::unordered_map<std::u32string, xmlNodePtr> m_noticesByTag;
    std::vector<xmlNodePtr> m_styles;  // of the current group once m_stylesLoaded
    bool m_stylesLoaded = false;
    wxString m_path;
    wxString m_styleFontName;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(XmlSettings);
};
