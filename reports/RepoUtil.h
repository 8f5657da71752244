#pragma once
// The element writer of report documents: the person-level content every report kind shares. A person's
// name (the call name marked, the years as an index), the unit's notices (events, attributes, notes,
// pictures, addresses) with their dates, inflected places, paragraphs and numbered citations, the events of a
// marriage, and at the end the list of the sources cited. One writer serves one report run: citation and
// picture numbers run on over the whole document, and the pictures it names are copied into the report's
// support folder afterwards (GetMediaList).
//
// It is also what the markup expander of core/ asks for persons named inside texts.
//
// Every text from the database reaches the XML library through XmlString: the report language's sections,
// the husband's or wife's side of a marriage text, and, where a target element is set, person and place
// references turned into elements there.
#include <memory>
#include <unordered_map>
#include <vector>
#include <libxml/tree.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include "core/MarkupResolver.h"
#include "reports/RepoName.h"
#include "reports/ReportEnvironment.h"

namespace db {
class Connection;
}
struct RelationRecord;
struct ReportNotice;

class RepoUtil : public IMarkupResolver {
public:
    RepoUtil(db::Connection& connection, const ReportEnvironment& environment);

    // The person being written; its dates give the name index.
    void SetPersonName(const wxString& given, const wxString& prefix, const wxString& surname,
                       const wxString& postfix, const wxString& firstDate, const wxString& lastDate);
    void SetPersonNameWithoutDates(const wxString& given, const wxString& prefix, const wxString& surname,
                                   const wxString& postfix);
    void WritePersonName(xmlNode* parent, bool noIndex);

    // One "name" element: "givenname" (plain pieces and the call names, as "ul" when names/underline is on),
    // then "prefix", "surname", "postfix" when there are such parts; "index" the years ("1850 - 1921",
    // "1850", " - 1921"), "no" with noIndex, none without dates.
    void WriteName(xmlNode* parent, const RepoName& name, bool noIndex);

    // The unit's own citation, then, unless the unit is protected, its "notices": the notices of row 1 and
    // up without a privacy mark whose tag is marked for a main person ("main") or a relative ("sub") in the
    // current setting group's notice list of unitTag. A database error is shown; what was written stays.
    void WriteNotices(xmlNode* parent, int unitId, bool mainPerson, const wxString& unitTag);
    // The "event" elements of a marriage: "MARR", and "DIV" when it has an end; side "A" or "B" chooses the
    // husband's or the wife's part of its texts.
    void WriteMarriage(xmlNode* parent, const RelationRecord& relation, const wxString& side);

    // One "date": the qualifier's text and the date in the date format, the second date for FROM and BET;
    // "value" the stored first date. Nothing without a first date.
    void WriteDate(xmlNode* parent, const wxString& qualifier, const wxString& fromDate,
                   const wxString& toDate);
    // One "place", inflected by the rule of the notice tag when places/taivuta is on.
    void WritePlace(xmlNode* parent, const wxString& place, const wxString& tag);
    // One "para" per paragraph: white space folded, an empty line between paragraphs; a first line starting
    // with "*" followed by a paragraph break is a heading ("HDR"), later paragraphs are "NEW".
    void WriteParagraphs(xmlNode* parent, const wxString& text);
    // Records the citation (the source's note and the citing text) and numbers node's "source" with it; the
    // same text cited again gets the same number. Nothing when include/sources is off.
    void WriteSourceCitation(xmlNode* node, int sourceId, const wxString& sourceText);
    // The "sources" of the run under node, numbered from 1.
    void WriteSourceList(xmlNode* node);

    // A date and the place or name after it are parted by one blank, which goes into the element that
    // receives them.
    void EmitPendingBlank(xmlNode* node);
    void SetPendingBlank() { m_bPendingBlank = true; }
    void ClearPendingBlank() { m_bPendingBlank = false; }

    // "stored name|report name" of every picture written, in order.
    const std::vector<wxString>& GetMediaList() const { return m_media; }
    db::Connection& GetConnection() const { return m_connection; }
    const RepoName& GetCurrentName() const { return m_name; }

    // The markup expander's questions.
    std::unique_ptr<IMarkupPerson> LoadByRefn(const wxString& refn) override;
    std::unique_ptr<IMarkupPerson> MakePerson(const wxString& givenNames, const wxString& surname) override;
    void WriteName(xmlNode* parent, IMarkupPerson& person, bool noIndex) override;

private:
    bool Option(const char* section, const char* key) const;
    void WriteNotice(xmlNode* notices, int unitId, int row, const ReportNotice& notice,
                     const wxString& unitTag);
    void WriteGivenNames(xmlNode* givenName, const wxString& names, bool underline);

    db::Connection& m_connection;
    ReportEnvironment m_environment;
    std::vector<wxString> m_sources;
    std::unordered_map<wxString, int, wxStringHash, wxStringEqual> m_sourceNumbers;  // citation to number
    // A source's note by its id: a run cites a few sources from many notices, and reads inside one read
    // transaction, so a note read once stays true for the run.
    std::unordered_map<int, wxString> m_sourceNotes;
    std::vector<wxString> m_media;
    int m_nMediaCount = 0;
    bool m_bPendingBlank = false;
    RepoName m_name;
    // While a unit's notices are written, each option is read once for the unit: the settings do not change
    // in the middle of it, and reading one costs more than writing a short notice.
    struct HeldOption {
        const char* section;
        const char* key;
        bool on;
    };
    mutable std::vector<HeldOption> m_heldOptions;
    bool m_bHoldOptions = false;
};
