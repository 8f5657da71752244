#pragma once
// An answer of the parish-register web service, parsed from memory, and what the parish maps read of it.
// Every answer is XML with the root "miniproject" and a first child "contents"; element names are compared
// byte for byte. The bytes come from outside: the parser reaches no network, expands no entity and refuses a
// document type declaration (such an answer counts as not well formed), and the body it gets is already
// capped by the HTTP layer.
#include <memory>
#include <string>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

struct _xmlDoc;
struct _xmlNode;

class ParishAnswer {
public:
    // Parses the bytes; an empty text gives no document.
    static ParishAnswer Parse(const std::string& bytes);

    ParishAnswer();
    ~ParishAnswer();
    ParishAnswer(ParishAnswer&& other) noexcept;
    ParishAnswer& operator=(ParishAnswer&& other) noexcept;

    // The parser's verdicts: whether a document came about at all (a broken one can), and whether the text
    // was well formed. A caller asks them in its own order.
    bool HasDocument() const { return m_pDoc != nullptr; }
    bool IsWellFormed() const { return m_bWellFormed; }
    // A well-formed document whose root is "miniproject".
    bool HasServiceRoot() const;

    struct Parish {
        wxString id, name;
        wxString search;  // the place text the batch lookup sent, before escaping
        int x = 0, y = 0;
    };
    // Every "parish" of the first "lista" of "contents", in document order; none when either is missing.
    std::vector<Parish> Parishes() const;

    struct Details {
        bool hasParish = false;
        wxString name, province, history;
        bool mapExists = false;  // the "mapexists" attribute is present, whatever its value
        wxArrayString neighbours, villages;
    };
    // The children of "contents" in document order; a later "parish" replaces an earlier one.
    Details ParishDetails() const;

    struct Record {
        wxString order, cardNumber, name, years, volume;
    };
    // Every "cards", "films" or "books" of the first "lista": the service may answer a list of another kind
    // than the one asked for.
    std::vector<Record> Records() const;

private:
    _xmlNode* Contents() const;
    _xmlNode* List() const;

    _xmlDoc* m_pDoc = nullptr;
    bool m_bWellFormed = false;
};
