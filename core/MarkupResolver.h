#pragma once
// What the text converter needs of the report writer when it turns person references of the notice-text
// markup into report elements. The report folder implements it; the core only calls it.
#include <memory>
#include <libxml/tree.h>
#include <wx/string.h>

// A person named by a reference: the report's name record.
class IMarkupPerson {
public:
    virtual ~IMarkupPerson() = default;
    virtual wxString GetSex() const = 0;     // "M", "F" or "U"
    virtual int GetTableNumber() const = 0;  // the descendant table the person stands in, 0 when none
};

class IMarkupResolver {
public:
    virtual ~IMarkupResolver() = default;
    // The unit whose user identifier (UserREFN) is refn, looked up in the report's database. A unit that is
    // not found gives a record with empty names, sex "U" and table 0; a database error is shown and leaves
    // the record in that state.
    virtual std::unique_ptr<IMarkupPerson> LoadByRefn(const wxString& refn) = 0;
    // A record made from name parts alone: sex "U", no dates, table 0.
    virtual std::unique_ptr<IMarkupPerson> MakePerson(const wxString& givenNames,
                                                      const wxString& surname) = 0;
    // Appends the person's `name` element to parent.
    virtual void WriteName(xmlNode* parent, IMarkupPerson& person, bool noIndex) = 0;
};
