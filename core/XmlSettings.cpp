/*
 * Loads the settings document into a libxml2 tree, answers and changes settings in that tree, and
 * writes it back whole. Load ends with a root and a groups element, either read or newly made, and
 * the other methods build on that. Selecting another group drops the cached styles and notices of
 * the one before; SyncNoticeList then finds or makes the notice list for the current tag and fills
 * it from the type table. The flag methods work on the notice chosen last. The node pointers kept
 * in members belong to the document and last as long as it does.
 */
#include "core/XmlSettings.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <iterator>
#include <unordered_set>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlmemory.h>

#include "core/Log.h"
#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "core/XmlSettingsInternal.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/RegularFile.h"
#include "platform/text/CaseFold.h"

wxIMPLEMENT_DYNAMIC_CLASS(XmlSettings, wxObject);

namespace xml_settings {

std::string ToXml(const wxString& text) {
    // XML 1.0 cannot carry most control characters or lone surrogates, and libxml2 writes them raw: one
    // such character would leave a file that no parser accepts at the next start.
    wxString clean;
    clean.reserve(text.length());
    for (wxUniChar ch : text) {
        const wxUint32 c = ch.GetValue();
        // The ranges are the characters XML 1.0 allows, so the text a, U+0001, b comes out as
        // "ab". Nothing tells the caller that something was dropped; UsableName finds out by
        // comparing the result with the input.
        if (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
            (c >= 0x10000 && c <= 0x10FFFF))
            clean += ch;
    }
    return clean.utf8_string();
}

bool IsElementNamed(xmlNodePtr node, const std::string& name) {
    return node && node->type == XML_ELEMENT_NODE && node->name &&
           name == reinterpret_cast<const char*>(node->name);
}

xmlNodePtr FirstChild(xmlNodePtr parent, const std::string& name) {
    if (!parent)
        return nullptr;
    for (xmlNodePtr c = parent->children; c; c = c->next)
        if (IsElementNamed(c, name))
            return c;
    return nullptr;
}

xmlNodePtr LastChild(xmlNodePtr parent, const std::string& name) {
    xmlNodePtr found = nullptr;
    if (parent)
        for (xmlNodePtr c = parent->children; c; c = c->next)
            if (IsElementNamed(c, name))
                found = c;
    return found;
}

std::vector<xmlNodePtr> Children(xmlNodePtr parent, const std::string& name) {
    std::vector<xmlNodePtr> list;
    if (parent)
        for (xmlNodePtr c = parent->children; c; c = c->next)
            if (IsElementNamed(c, name))
                list.push_back(c);
    return list;
}

xmlNodePtr AppendElement(xmlNodePtr parent, const std::string& name) {
    return xmlNewChild(parent, nullptr, BAD_CAST name.c_str(), nullptr);
}

bool HasAttr(xmlNodePtr node, const wxString& name) {
    return node && xmlHasProp(node, BAD_CAST ToXml(name).c_str()) != nullptr;
}

wxString Attr(xmlNodePtr node, const wxString& name) {
    if (!node)
        return {};
    return XmlCharToString(xmlGetProp(node, BAD_CAST ToXml(name).c_str()));
}

bool UsableName(const wxString& name) {
    const std::string utf8 = ToXml(name);
    // ToXml drops characters silently, so comparing with the raw UTF-8 refuses a name that would
    // otherwise be stored under a different spelling. xmlValidateNCName answers 0 for a valid
    // name: "default-1" passes, "1st" fails because a name cannot begin with a digit.
    if (!utf8.empty() && utf8 == name.utf8_string() && xmlValidateNCName(BAD_CAST utf8.c_str(), 0) == 0)
        return true;
    // An element or attribute name that XML cannot hold would make the whole file unreadable.
    Log("settings.xml: ignored the name \"" + name + "\", which XML cannot hold");
    return false;
}

void SetAttr(xmlNodePtr node, const wxString& name, const wxString& value) {
    if (node && UsableName(name))
        xmlSetProp(node, BAD_CAST ToXml(name).c_str(), BAD_CAST ToXml(value).c_str());
}

bool SameIgnoringCase(const wxString& a, const wxString& b) {
    // Folding maps one character to one, so texts of different length cannot match: "Straße" (6)
    // and "STRASSE" (7) stay different.
    if (a.length() != b.length())
        return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        const char32_t ca = static_cast<char32_t>((*ia).GetValue());
        const char32_t cb = static_cast<char32_t>((*ib).GetValue());
        if (ca != cb && pf::text::FoldCase(ca) != pf::text::FoldCase(cb))
            return false;
    }
    return true;
}

std::u32string FoldedKey(const wxString& text) {
    std::u32string key;
    key.reserve(text.length());
    for (wxUniChar c : text)
        key.push_back(pf::text::FoldCase(static_cast<char32_t>(c.GetValue())));
    return key;
}

std::u32string ExactKey(const wxString& text) {
    std::u32string key;
    key.reserve(text.length());
    for (wxUniChar c : text)
        key.push_back(static_cast<char32_t>(c.GetValue()));
    return key;
}

namespace {

struct ParseGuard {
    bool declaresEntities = false;
};

// The store never writes a DTD: a file that declares entities was not written by the program, and its
// entities are the way to blow a few hundred bytes up into gigabytes, or to pull in another file. The parse
// stops at the first declaration, before anything is expanded.
void StopAtEntity(xmlParserCtxtPtr context) {
    static_cast<ParseGuard*>(context->_private)->declaresEntities = true;
    xmlStopParser(context);
}

void OnEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    StopAtEntity(static_cast<xmlParserCtxtPtr>(context));
}

// Entities declared with NDATA are reported here and not through entityDecl, so both handlers are
// needed. They replace the parser's own, which would have recorded the entity in the document.
void OnUnparsedEntityDeclaration(void* context, const xmlChar*, const xmlChar*, const xmlChar*,
                                 const xmlChar*) {
    StopAtEntity(static_cast<xmlParserCtxtPtr>(context));
}

}  // namespace

xmlDocPtr ParseSettingsDocument(const std::string& bytes, wxString* reason) {
    if (bytes.empty() || bytes.size() >= static_cast<size_t>(INT_MAX)) {
        *reason = bytes.empty() ? "the file is empty" : "the file is too large";
        return nullptr;
    }
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
    if (!context) {
        *reason = "no parser could be made";
        return nullptr;
    }
    // Without XML_PARSE_NOENT only the five predefined entities and character references are replaced,
    // without XML_PARSE_DTDLOAD no outer DTD is read, and without XML_PARSE_HUGE the parser's own limits on
    // depth and text length stand.
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ParseGuard guard;
    // The handlers get nothing from this function but the context, so the guard travels in
    // _private. It lives on this stack frame, which is enough because the handlers run inside
    // xmlParseDocument.
    context->_private = &guard;
    context->sax->entityDecl = OnEntityDeclaration;
    context->sax->unparsedEntityDecl = OnUnparsedEntityDeclaration;
    xmlParseDocument(context);
    xmlDocPtr doc = context->myDoc;
    // xmlFreeParserCtxt does not free the tree. From here it is this function's to free on
    // refusal, or the caller's once returned.
    context->myDoc = nullptr;
    const bool wellFormed = context->wellFormed != 0;
    wxString error;
    // The error belongs to the context, so its text is copied before the context is freed.
    if (const xmlError* last = xmlCtxtGetLastError(context); last && last->message)
        error = wxString::FromUTF8(last->message).Trim();
    xmlFreeParserCtxt(context);
    if (guard.declaresEntities || !wellFormed) {
        xmlFreeDoc(doc);
        *reason =
            guard.declaresEntities ? wxString("it declares entities") : "it is not well-formed: " + error;
        return nullptr;
    }
    return doc;
}

bool ScanInt(const wxString& text, int* value) {
    size_t i = 0;
    const size_t n = text.length();
    auto at = [&](size_t k) { return text[k].GetValue(); };
    while (i < n && (at(i) == ' ' || (at(i) >= '\t' && at(i) <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (at(i) == '+' || at(i) == '-'))
        negative = at(i++) == '-';
    long long number = 0;
    bool digits = false;
    for (; i < n && at(i) >= '0' && at(i) <= '9'; ++i) {
        digits = true;
        // Accumulation stops once the number passes 2147483648, while the loop goes on consuming
        // digits, so no length of input overflows: the largest value reached is 21474836489.
        // "99999999999" stops at 9999999999 and is clamped to 2147483647.
        if (number <= static_cast<long long>(INT_MAX) + 1)
            number = number * 10 + (at(i) - '0');
    }
    // *value stays untouched in this case; "+", "-" and "+-5" end this way, since one sign at most
    // is read.
    if (!digits)
        return false;
    if (negative)
        number = -number;
    *value = static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
    return true;
}

}  // namespace xml_settings

using namespace xml_settings;

namespace {

// Far beyond any store the program writes (100,000 groups are a few megabytes).
constexpr size_t kMaxSettingsBytes = size_t{256} << 20;

wxString DefaultGroupName() {
    return wxString::Format(LoadResourceString(32958), 1);
}

}  // namespace

XmlSettings::XmlSettings() : XmlSettings(pf::UserDataFolder() + "/settings.xml") {}

XmlSettings::XmlSettings(const wxString& path) : m_path(path) {
    Load();
}

XmlSettings::~XmlSettings() {
    Save();
    xmlFreeDoc(m_doc);
    // The parser itself is not shut down here: other parts of the program may still be using libxml2.
    Log("libxml cleanup done");
}

void XmlSettings::Load() {
    xmlInitParser();
    namespace fs = std::filesystem;
    const fs::path file(m_path.utf8_string());
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone counts as present
    // and goes through the reading below instead of passing for a first start.
    const bool exists = fs::exists(fs::symlink_status(file, ec)) || fs::exists(file, ec);
    if (exists) {
        // A folder, a pipe or a device in the file's place is set aside as a file that cannot be parsed is:
        // the program starts with empty settings, and the next save writes a file there again.
        std::string bytes;
        wxString reason;
        if (pf::ReadRegularFile(m_path, &bytes, kMaxSettingsBytes, &reason))
            m_doc = ParseSettingsDocument(bytes, &reason);
        if (m_doc) {
            m_root = xmlDocGetRootElement(m_doc);
            // The root's name and a settings element are required, as the group methods hang
            // everything below m_groups. If the element is repeated the last one counts, as for
            // the plain sections.
            m_groups = IsElementNamed(m_root, "vemo") ? LastChild(m_root, "settings") : nullptr;
            if (!m_groups) {
                // m_root points into the tree freed here, so it is cleared with it. The null m_doc
                // then leads into the branch that moves the file aside.
                xmlFreeDoc(m_doc);
                m_doc = nullptr;
                m_root = nullptr;
                reason = "it is no settings document";
            }
        }
        if (!m_doc) {
            // Keep what was there: the save at exit would otherwise replace it with an empty store.
            const wxString aside = m_path + ".bad";
            fs::rename(file, fs::path(aside.utf8_string()), ec);
            if (ec)
                Log("settings.xml could not be read (" + reason + ") and could not be moved aside as " +
                    aside + ": " + wxString::FromUTF8(ec.message()));
            else
                Log("settings.xml could not be read (" + reason + "); moved aside as " + aside);
        }
    }
    if (!m_doc)
        MakeEmptyDocument();
    IndexGroups();
}

void XmlSettings::IndexGroups() {
    m_groupList = Children(m_groups, "setting");
    m_groupsByName.clear();
    m_groupsByName.reserve(m_groupList.size());
    for (xmlNodePtr group : m_groupList)
        m_groupsByName.emplace(FoldedKey(Attr(group, "name")), group);  // the first of equal names
}

xmlNodePtr XmlSettings::FindGroup(const wxString& name) const {
    const auto found = m_groupsByName.find(FoldedKey(name));
    return found == m_groupsByName.end() ? nullptr : found->second;
}

xmlNodePtr XmlSettings::AppendGroup(const wxString& name) {
    xmlNodePtr group = AppendElement(m_groups, "setting");
    SetAttr(group, "name", name);
    m_groupList.push_back(group);
    // The key is taken from the stored attribute, as in IndexGroups, because SetAttr may have
    // stripped characters from the name.
    m_groupsByName.emplace(FoldedKey(Attr(group, "name")), group);
    return group;
}

// This is the least that Load accepts, so an empty store saved now can be read back at the next
// start.
void XmlSettings::MakeEmptyDocument() {
    m_doc = xmlNewDoc(BAD_CAST "1.0");
    m_root = xmlNewDocNode(m_doc, nullptr, BAD_CAST "vemo", nullptr);
    xmlDocSetRootElement(m_doc, m_root);
    m_groups = AppendElement(m_root, "settings");
}

bool XmlSettings::Save() {
    Log("saving settings.xml into " + m_path);
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(m_doc, &memory, &size, "UTF-8", 0);
    if (!memory || size <= 0) {
        xmlFree(memory);
        Log("settings.xml could not be saved: the document could not be written out");
        return false;
    }
    const std::string bytes(reinterpret_cast<const char*>(memory), static_cast<size_t>(size));
    xmlFree(memory);
    wxString error;
    if (!pf::WriteFileAtomically(m_path, bytes, &error)) {
        Log("settings.xml could not be saved into " + m_path + ": " + error);
        return false;
    }
    return true;
}

// ---- Plain settings ----

xmlNodePtr XmlSettings::FindSection(const wxString& section) const {
    // A file edited by hand may repeat a section; the last one is the one that counts.
    return LastChild(m_root, ToXml(section));
}

wxString XmlSettings::GetString(const wxString& section, const wxString& key) {
    return Attr(FindSection(section), key);
}

void XmlSettings::SetString(const wxString& section, const wxString& key, const wxString& value) {
    if (!UsableName(section) || !UsableName(key))
        return;
    xmlNodePtr node = FindSection(section);
    if (!node)
        node = AppendElement(m_root, ToXml(section));
    // An empty value removes the attribute. GetString cannot tell the difference, and GetInt falls
    // back to its default afterwards.
    if (value.empty())
        xmlUnsetProp(node, BAD_CAST ToXml(key).c_str());
    else
        SetAttr(node, key, value);
}

int XmlSettings::GetInt(const wxString& section, const wxString& key, int defaultValue) {
    const wxString text = GetString(section, key);
    if (text.empty())
        return defaultValue;
    int value = 0;
    // The default is for a missing or empty value only. With a default of 5, no value gives 5,
    // "12px" gives 12 and "abc" gives 0; GetGroupInt answers the default for the last.
    return ScanInt(text, &value) ? value : 0;
}

void XmlSettings::SetInt(const wxString& section, const wxString& key, int value) {
    SetString(section, key, FormatInt(value));
}

void XmlSettings::GetNoticeOrder(wxArrayString& tags) {
    tags.clear();
    for (int n = 1;; ++n) {
        const wxString tag = GetString("default", wxString::Format("default-%d", n));
        if (tag.empty())
            break;
        tags.push_back(tag);
    }
}

wxString XmlSettings::GetParam(const wxString& paramClass, const wxString& type) {
    for (xmlNodePtr param : Children(m_root, "param"))
        if (Attr(param, "class") == paramClass && Attr(param, "type") == type)
            return Attr(param, "value");
    return {};
}

wxString XmlSettings::FormatInt(int value) {
    return wxString::Format("%d", value);
}

// ---- Setting groups ----

void XmlSettings::SetCurrentGroup(xmlNodePtr group) {
    if (group == m_group)
        return;
    m_group = group;
    m_styles.clear();
    m_stylesLoaded = false;
    m_noticeList = nullptr;
    m_notice = nullptr;
    m_notices.clear();
    m_noticesByTag.clear();
    // SetNoticeListTag returns early for an unchanged tag. Were "INDI" left here, selecting it for
    // the new group would do nothing and m_noticeList would stay null.
    m_noticeListTag.clear();
}

wxString XmlSettings::GetActiveGroupName() {
    if (!m_groups)
        return {};
    wxString name = Attr(m_groups, "active");
    // Reading the name can change the document: without a stored one the default group is
    // selected, made if need be, and recorded. The explicit SetActiveGroupName covers the case
    // where SelectGroup returns early because that group is already current.
    if (name.empty()) {
        name = DefaultGroupName();
        SelectGroup(name);
        SetActiveGroupName(name);
    }
    return name;
}

void XmlSettings::SetActiveGroupName(const wxString& name) {
    SetAttr(m_groups, "active", name);
}

void XmlSettings::SelectActiveGroup() {
    SelectGroup(GetActiveGroupName());
}

void XmlSettings::SelectGroup(const wxString& name) {
    if (!m_groups)
        return;
    const wxString wanted = name.empty() ? DefaultGroupName() : name;
    if (m_group && SameIgnoringCase(Attr(m_group, "name"), wanted))
        return;
    // An unknown name makes a new group, so a misspelt name does not fail but adds a group to the
    // document.
    xmlNodePtr found = FindGroup(wanted);
    if (!found)
        found = AppendGroup(wanted);
    SetCurrentGroup(found);
    // SetCurrentGroup has emptied the list tag, so this call gets past its test and runs
    // SyncNoticeList, which also records the group as active.
    SetNoticeListTag("INDI");
}

void XmlSettings::SelectGroupByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_groupList.size()))
        return;
    SetCurrentGroup(m_groupList[index]);
    // SetCurrentGroup does nothing when the group is already current, so the styles are dropped
    // here for that case too.
    m_styles.clear();
    m_stylesLoaded = false;
    // This needs the new m_group, which GetGroupTag reads. Setting the field directly and calling
    // SyncNoticeList brings the list up to date even when the tag has not changed.
    m_noticeListTag = GetGroupTag();
    SyncNoticeList();
}

int XmlSettings::GetGroupCount() {
    return static_cast<int>(m_groupList.size());
}

wxString XmlSettings::GetGroupName(int index) {
    if (index < 0)
        return Attr(m_group, "name");
    return index < static_cast<int>(m_groupList.size()) ? Attr(m_groupList[index], "name") : wxString();
}

void XmlSettings::RenameGroup(const wxString& name) {
    if (!m_group)
        return;
    SetAttr(m_group, "name", name);
    // Another group may have had the old name too; a rename is rare enough to index them all again.
    IndexGroups();
}

wxString XmlSettings::GetGroupTag() {
    xmlNodePtr group = m_group;
    if (!group) {
        // Before any group is chosen: the active one by its exact name, or the first.
        const wxString active = Attr(m_groups, "active");
        // With no active name the first group is taken. A name that matches none gives an empty
        // tag, not the first group's.
        for (xmlNodePtr g : m_groupList)
            if (active.empty() || Attr(g, "name") == active) {
                group = g;
                break;
            }
        if (!group)
            return {};
    }
    // A group written without a tag is meant for persons.
    return HasAttr(group, "tag") ? Attr(group, "tag") : wxString("INDI");
}

void XmlSettings::SetGroupTag(const wxString& tag) {
    SetAttr(m_group, "tag", tag);
}

int XmlSettings::GetGroupInt(const wxString& section, const wxString& key, int defaultValue) {
    if (!m_group)
        SelectActiveGroup();
    xmlNodePtr element = FirstChild(m_group, ToXml(section));
    int value = 0;
    // A missing or unreadable value yields the default, which is then written into the section if
    // that exists, so a read can change the document: "abc" is replaced, while "12px" gives 12 and
    // stays. A missing section is not created.
    if (ScanInt(Attr(element, key), &value))
        return value;
    if (element)
        SetAttr(element, key, FormatInt(defaultValue));
    return defaultValue;
}

void XmlSettings::SetGroupInt(const wxString& section, const wxString& key, int value) {
    SetGroupString(section, key, FormatInt(value));
}

wxString XmlSettings::GetGroupString(const wxString& section, const wxString& key,
                                     const wxString& defaultValue) {
    if (!m_group)
        SelectActiveGroup();
    xmlNodePtr element = FirstChild(m_group, ToXml(section));
    // HasAttr is asked instead of testing for empty text: a stored empty string is a value here
    // and wins over the default.
    if (HasAttr(element, key))
        return Attr(element, key);
    if (element)
        SetAttr(element, key, defaultValue);
    return defaultValue;
}

void XmlSettings::SetGroupString(const wxString& section, const wxString& key, const wxString& value) {
    // Without a current group the value is dropped; the getters select the active group
    // themselves, this does not. An empty value is stored as such, unlike in SetString.
    if (!m_group || !UsableName(section) || !UsableName(key))
        return;
    xmlNodePtr element = FirstChild(m_group, ToXml(section));
    if (!element)
        element = AppendElement(m_group, ToXml(section));
    SetAttr(element, key, value);
}

// ---- Notice lists ----

void XmlSettings::SetNoticeListTag(const wxString& unitTag) {
    if (unitTag == m_noticeListTag)
        return;
    m_noticeListTag = unitTag;
    SyncNoticeList();
}

int XmlSettings::SelectNoticeList(const wxString& unitTag) {
    SetNoticeListTag(unitTag);
    return static_cast<int>(m_notices.size());
}

void XmlSettings::SelectNotice(int index) {
    // An index out of range leaves the notice chosen before.
    if (index >= 0 && index < static_cast<int>(m_notices.size()))
        m_notice = m_notices[index];
}

wxString XmlSettings::GetNoticeAttribute(const wxString& attribute) {
    if (!m_notice)
        SyncNoticeList();
    return Attr(m_notice, attribute);
}

bool XmlSettings::GetNoticeFlag(const wxString& noticeTag, int kind) {
    if (!m_noticeList)
        return false;
    const auto found = m_noticesByTag.find(ExactKey(noticeTag));
    if (found == m_noticesByTag.end())
        return false;
    // A lookup also chooses the notice, so a later SetNoticeFlag or GetNoticeMain works on it,
    // even if kind is out of range. An unknown tag leaves the earlier choice.
    m_notice = found->second;
    static const char* const kinds[] = {"name", "main", "sub"};
    if (kind < 0 || kind > 2)
        return false;
    // Compared as the bytes stored: a report asks this for every notice it writes.
    xmlChar* value = xmlGetProp(m_notice, BAD_CAST kinds[kind]);
    // A missing attribute is null and reads as off, as does anything but exactly "1". The value is
    // a copy made by xmlGetProp, hence the xmlFree.
    const bool on = value && xmlStrEqual(value, BAD_CAST "1");
    xmlFree(value);
    return on;
}

void XmlSettings::SetNoticeFlag(const wxString& attribute, bool on) {
    SetAttr(m_notice, attribute, on ? "1" : "0");
}

void XmlSettings::SyncNoticeList() {
    if (!m_group)
        return;
    xmlNodePtr list = nullptr;
    for (xmlNodePtr notices : Children(m_group, "notices"))
        if (Attr(notices, "tag") == m_noticeListTag) {
            list = notices;
            break;
        }
    if (!list) {
        list = AppendElement(m_group, "notices");
        SetAttr(list, "tag", m_noticeListTag);
    }
    if (list != m_noticeList)
        m_notice = nullptr;
    m_noticeList = list;
    SetActiveGroupName(Attr(m_group, "name"));

    // Tags new in the type table join the end of the list; tags the table no longer has stay, so a
    // user's flags are never lost.
    m_notices = Children(list, "notice");
    m_noticesByTag.clear();
    // These keys are folded, unlike the exact ones in m_noticesByTag: a "birt" already in the list
    // keeps "BIRT" from being added beside it.
    std::unordered_set<std::u32string> present;
    for (xmlNodePtr notice : m_notices) {
        const wxString tag = Attr(notice, "tag");
        m_noticesByTag.emplace(ExactKey(tag), notice);
        present.insert(FoldedKey(tag));
    }
    for (const wxString& line : GetTypeDefinitionLines()) {
        // The fields used are the kind, the notice tag and the unit tag: "notices", "BIRT", "INDI"
        // offers BIRT to the INDI list. The kind is compared without case, the unit tag exactly.
        if (!SameIgnoringCase(GetDelimitedField(line, 0, "\t"), "notices") ||
            GetDelimitedField(line, 2, "\t") != m_noticeListTag)
            continue;
        const wxString tag = GetDelimitedField(line, 1, "\t");
        // insert reports false for a tag already present, whether from the file or from an earlier
        // line, so a tag repeated in the table is added once.
        if (tag.empty() || !present.insert(FoldedKey(tag)).second)
            continue;
        // The bars make Contains match whole tags: without them "DEA" would be found inside
        // "DEAT".
        const wxString bar = "|" + tag + "|";
        xmlNodePtr notice = AppendElement(list, "notice");
        SetAttr(notice, "tag", tag);
        // Starting flags for name, main and sub: CHR gets 1, 1, 0, OCCU gets 0, 1, 1, and a tag in
        // neither text 0, 1, 0. Notices already in the list keep theirs.
        SetAttr(notice, "name", wxString("|BIRT|CHR|DEAT|BURI|").Contains(bar) ? "1" : "0");
        SetAttr(notice, "main", "1");
        SetAttr(notice, "sub", wxString("|BIRT|DEAT|OCCU|").Contains(bar) ? "1" : "0");
        m_notices.push_back(notice);
        m_noticesByTag.emplace(ExactKey(Attr(notice, "tag")), notice);
    }
}
