// The person-figure styles of the settings store's current group.
#include <utility>

#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "core/XmlSettingsInternal.h"

using namespace xml_settings;

// Keeps `m_styles`, an in-memory list of the "style" elements under the group's "styles" element,
// and reads and writes their attributes by position in that list. The list is filled on demand,
// and `m_stylesLoaded` tells whether that has happened. Adding and moving change the tree and the
// list together, so a position means the same style in both.
xmlNodePtr XmlSettings::FindStylesElement(bool create) {
    xmlNodePtr styles = LastChild(m_group, "styles");
    if (!styles && create && m_group)
        styles = AppendElement(m_group, "styles");
    return styles;
}

// The "styles" element is made even when `create` is false; `create` governs only the first style
// and the report options.
void XmlSettings::LoadStyles(bool create) {
    if (!m_group)
        SelectActiveGroup();
    if (!m_group)
        return;
    m_styles = Children(FindStylesElement(true), "style");
    m_stylesLoaded = true;
    if (m_styles.empty() && create)
        AddStyle(LoadResourceString(32985));
    // AddStyle selects the group again, so the group is tested once more.
    if (!create || !m_group)
        return;
    // The report options get their first values here; a value the user has changed is kept.
    using Defaults = std::vector<std::pair<const char*, std::vector<const char*>>>;
    static const Defaults options = {
        {"include", {"sources", "pictures", "persons"}},
        {"names", {"bold", "underline"}},
        {"places", {"taivuta"}},
        {"ancestor", {"spouses", "children", "parents", "grandparents"}},
    };
    for (const auto& [element, keys] : options) {
        // The element's presence alone decides: a "names" that has only "bold" does not get
        // "underline".
        if (FirstChild(m_group, element))
            continue;
        xmlNodePtr node = AppendElement(m_group, element);
        for (const char* key : keys)
            SetAttr(node, key, "1");
    }
}

int XmlSettings::GetStyleCount(bool create) {
    if (!m_stylesLoaded || (m_styles.empty() && create))
        LoadStyles(create);
    return static_cast<int>(m_styles.size());
}

// Returns the new number of styles, so the added one has the index result - 1; -1 without a group.
int XmlSettings::AddStyle(const wxString& name) {
    SelectActiveGroup();
    if (!m_group)
        return -1;
    xmlNodePtr styles = FindStylesElement(true);
    // The list must be read before the new element is appended, or it would hold that element
    // twice after the push_back below.
    if (!m_stylesLoaded) {
        m_styles = Children(styles, "style");
        m_stylesLoaded = true;
    }
    xmlNodePtr style = AppendElement(styles, "style");
    const std::pair<const char*, wxString> attributes[] = {
        {"name", name},        {"nameStyle", "0"},
        {"birth", "1"},        {"death", "1"},
        {"yearonly", "0"},     {"occu", "1"},
        {"educ", "1"},         {"pict", "1"},
        {"picHeight", "300"},  {"picWidth", "200"},
        {"borderColor", "0"},  {"borderInColor", "0"},
        {"color", "16777215"}, {"fontName", m_styleFontName},
        {"fontSize", "100"},   {"fontBold", "0"},
        {"fontColor", "0"},    {"borderWidth", "1"},
        {"marginWidth", "10"}, {"borderStyle", "0"},
        {"sex", ""},
    };
    for (const auto& [attribute, value] : attributes)
        SetAttr(style, attribute, value);
    m_styles.push_back(style);
    return static_cast<int>(m_styles.size());
}

wxString XmlSettings::GetStyleString(int index, const wxString& attribute) {
    if (!m_stylesLoaded || m_styles.empty())
        LoadStyles(true);
    if (m_styles.empty())
        return {};
    // An index out of range reads the first style, whereas SetStyleString ignores such an index.
    if (index < 0 || index >= static_cast<int>(m_styles.size()))
        index = 0;
    return Attr(m_styles[index], attribute);
}

int XmlSettings::GetStyleInt(int index, const wxString& attribute) {
    int value = 0;
    return ScanInt(GetStyleString(index, attribute), &value) ? value : 0;
}

void XmlSettings::SetStyleString(int index, const wxString& attribute, const wxString& value) {
    if (!m_group)
        return;
    // After a change of group the list is empty until read again; a write must reach this group's styles.
    if (!m_stylesLoaded)
        LoadStyles(false);
    if (index >= 0 && index < static_cast<int>(m_styles.size()))
        SetAttr(m_styles[index], attribute, value);
}

void XmlSettings::SetStyleInt(int index, const wxString& attribute, int value) {
    SetStyleString(index, attribute, FormatInt(value));
}

// `to` is the position after the style has been taken out, and a negative `to` deletes it. With A
// B C D, moving 0 to 2 leaves B C D and then gives B C A D.
void XmlSettings::MoveStyle(int from, int to) {
    if (!m_group)
        return;
    if (!m_stylesLoaded)
        LoadStyles(false);
    const int count = static_cast<int>(m_styles.size());
    if (from < 0 || from > count - 1 || to > count - 1)
        return;
    xmlNodePtr moved = m_styles[from];
    m_styles.erase(m_styles.begin() + from);
    if (to >= 0)
        m_styles.insert(m_styles.begin() + to, moved);
    xmlNodePtr styles = FindStylesElement(true);
    // Unlinking frees nothing, so the pointers in `m_styles` stay valid while the elements are
    // added again in list order.
    for (xmlNodePtr style : Children(styles, "style"))
        xmlUnlinkNode(style);
    xmlUnlinkNode(moved);
    for (xmlNodePtr style : m_styles)
        xmlAddChild(styles, style);
    // xmlFreeNode does not unlink, so the node had to leave the tree first; it is no longer in
    // `m_styles` either.
    if (to < 0)
        xmlFreeNode(moved);
}
