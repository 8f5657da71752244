#pragma once
// A streaming reader for XML documents that come from outside: a file, plain or gzip-compressed, read one
// token at a time in constant memory whatever its size. It reads UTF-8 XML 1.0 and no more than that:
// - the five predefined entities and character references are the only references; a DTD is read past
//   and never loaded, and one that declares entities is refused, so no entity is ever expanded;
// - a text (one run of character data, or one attribute value), the attributes of one element and the
//   depth of nesting have limits, and a document over a limit is refused with a message that says so;
// - every step is linear in the input: duplicate attributes are found through a hash set, not by
//   comparing each attribute with all before it.
// Messages are in Swedish and start with the line of the fault.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>
#include <wx/string.h>

namespace pf {

class XmlPullReader {
public:
    struct Limits {
        size_t maxText = size_t{64} << 20;  // bytes of one text run or one attribute value
        size_t maxAttributes = 1000;        // on one element
        size_t maxDepth = 256;              // open elements
    };
    enum class Token { StartElement, EndElement, Text, End, Error };

    XmlPullReader();
    explicit XmlPullReader(const Limits& limits);
    ~XmlPullReader();
    XmlPullReader(const XmlPullReader&) = delete;
    XmlPullReader& operator=(const XmlPullReader&) = delete;

    // Opens a file, gzip-compressed or not; false with ErrorText() set.
    bool Open(const wxString& path);
    // The next token. An empty element ("<a/>") gives its StartElement and then its EndElement. A Text is the
    // character data between two tags, with references, CDATA sections and line ends resolved and comments
    // and processing instructions left out. After End or Error every call gives the same again.
    Token Next();

    // The element of a StartElement or EndElement.
    std::string_view Name() const { return m_name; }
    // Of the element of a StartElement or EndElement, and of the element a Text is in: the root has 0.
    size_t Depth() const { return m_depth; }
    // The line where the current token starts, counted from 1.
    long Line() const { return m_tokenLine; }
    // The attributes of a StartElement, in document order with their values resolved.
    size_t AttributeCount() const { return m_attributeCount; }
    std::string_view AttributeName(size_t i) const { return m_attributes[i].name; }
    const std::string& AttributeValue(size_t i) const { return m_attributes[i].value; }
    // The value of the named attribute of a StartElement; null when it has none.
    const std::string* Attribute(std::string_view name) const;
    // The character data of a Text, as UTF-8.
    const std::string& Text() const { return m_text; }

    // After Error: what went wrong, with its line.
    const wxString& ErrorText() const { return m_error; }

private:
    struct AttributeSlot {
        std::string name;
        std::string value;
    };
    struct Input;

    int Peek();
    int Get();
    bool Take(char c);
    bool TakeWord(std::string_view word);
    bool Fail(const wxString& text);
    bool FailAt(long line, const wxString& text);
    void SkipSpace();
    bool ReadName(std::string& out);
    bool ReadQuoted(std::string& out);
    bool ReadReference(std::string& out);
    bool AppendChar(std::string& out, int c, bool inAttribute);
    bool ReadComment();
    bool ReadProcessingInstruction(bool atStart);
    bool ReadDoctype();
    bool ReadCdata();
    bool ReadStartTag();
    bool ReadEndTag();
    bool ReadText();
    bool SkipMisc(bool beforeRoot);
    bool CheckSize(const std::string& text);

    Limits m_limits;
    std::unique_ptr<Input> m_input;
    long m_line = 1;
    long m_tokenLine = 1;
    bool m_started = false, m_rootSeen = false, m_rootClosed = false, m_doctypeSeen = false;
    bool m_pendingEnd = false;
    bool m_failed = false, m_ended = false;
    std::vector<std::string> m_open;
    std::string m_name;
    size_t m_depth = 0;
    std::vector<AttributeSlot> m_attributes;
    size_t m_attributeCount = 0;
    std::unordered_set<std::string> m_seenNames;
    std::string m_text;
    wxString m_error;
};

}  // namespace pf
