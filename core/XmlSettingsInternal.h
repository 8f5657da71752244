#pragma once
// Tree helpers shared by the two source files of the settings store. Not for other users.
#include <libxml/tree.h>
#include <string>
#include <vector>
#include <wx/string.h>

namespace xml_settings {

// Text as UTF-8 for the tree, without the characters that XML 1.0 cannot carry.
std::string ToXml(const wxString& text);
bool IsElementNamed(xmlNodePtr node, const std::string& name);
xmlNodePtr FirstChild(xmlNodePtr parent, const std::string& name);
xmlNodePtr LastChild(xmlNodePtr parent, const std::string& name);
std::vector<xmlNodePtr> Children(xmlNodePtr parent, const std::string& name);
xmlNodePtr AppendElement(xmlNodePtr parent, const std::string& name);
bool HasAttr(xmlNodePtr node, const wxString& name);
// The attribute's value; an empty text when the node or the attribute is missing.
wxString Attr(xmlNodePtr node, const wxString& name);
// False, logged, for a name that is not a valid XML name without a colon.
bool UsableName(const wxString& name);
void SetAttr(xmlNodePtr node, const wxString& name, const wxString& value);
bool SameIgnoringCase(const wxString& a, const wxString& b);
// The key under which SameIgnoringCase finds a text: each character case-folded.
std::u32string FoldedKey(const wxString& text);
// The key of an exact comparison.
std::u32string ExactKey(const wxString& text);
// Reads a settings document: the rules of the file comment in core/XmlSettings.h. Null, with the reason,
// when it is refused or malformed.
xmlDocPtr ParseSettingsDocument(const std::string& bytes, wxString* reason);
// Reads a decimal integer as "%d" does (leading blanks, optional sign, digits up to the first other
// character); false when there are no digits. Values beyond int are clamped.
bool ScanInt(const wxString& text, int* value);

}  // namespace xml_settings
