/*
 * Builds the person-level elements of a report as libxml2 nodes from database records and the
 * settings' options. Text goes in by one of two ways: Plain leaves references as they stand, while
 * Targeted lets a converter turn them into elements, with this class as its resolver for the
 * persons named. WriteNotices walks a unit's rows and hands the selected ones to WriteNotice,
 * which calls the date, place, paragraph, name and citation writers. The calls share a pending
 * blank, the current name, and the citation and picture numbers of the run. WriteSourceList has to
 * come after the citations it is to list.
 */
#include "reports/RepoUtil.h"

#include <cstring>

#include "core/DateText.h"
#include "core/Markup.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "core/XmlString.h"
#include "family/NoticeReads.h"
#include "family/PlaceConversions.h"
#include "family/SourceNotes.h"
#include "family/UnitReads.h"
#include "reports/NoteHtml.h"
#include "family/FamilyRecords.h"

namespace {

const xmlChar* X(const char* name) {
    return reinterpret_cast<const xmlChar*>(name);
}

// A text from the database as the XML library takes it: the report language's sections kept, references
// left as they stand.
std::string Plain(const wxString& text) {
    XmlString converted;
    converted.SetText(text, true);
    return converted.GetBuffer();
}

// The bytes go in as raw text, so "&" and "<" need no escaping here. Text added after text joins
// it in one node, which lets the callers write a name or paragraph piece by piece.
void AddText(xmlNode* node, const std::string& bytes) {
    if (!bytes.empty())
        xmlNodeAddContentLen(node, reinterpret_cast<const xmlChar*>(bytes.data()),
                             static_cast<int>(bytes.size()));
}

// xmlNewProp appends without looking for an attribute of the same name, so a caller must set a
// name at most once on an element.
void SetProp(xmlNode* node, const char* name, const std::string& value) {
    xmlNewProp(node, X(name), reinterpret_cast<const xmlChar*>(value.c_str()));
}

// xmlNewChild would read its content as markup, so a "&" in a name would be taken for an entity.
xmlNode* NewTextChild(xmlNode* parent, const char* name, const std::string& text) {
    return xmlNewTextChild(parent, nullptr, X(name), text.empty() ? nullptr : X(text.c_str()));
}

// What a converter aimed at target leaves of a text once the references in it went there.
std::string Targeted(XmlString& converter, const wxString& text) {
    converter.SetText(text, true);
    return converter.GetBuffer();
}

// The characters at which the search back from a call name's mark stops. A name part in brackets
// or quotes can thus be marked without taking the bracket or quote along.
bool IsNameDelimiter(wxUniChar c) {
    return c == ' ' || c == '(' || c == '-' || c == '"';
}

// The extension a picture keeps in the report: the stored name's part from its last dot, letters and digits
// only, so that no stored name can make the copy land anywhere but in the support folder.
wxString PictureExtension(const wxString& stored) {
    const int dot = stored.Find('.', true);
    // Covers a name without a dot (-1) and one whose last dot comes first, such as ".jpg": both
    // get no extension.
    if (dot <= 0)
        return wxString();
    wxString extension = ".";
    // "scan.old.JPG" gives ".JPG". The test against 0x80 comes first because isalnum is defined
    // only for values an unsigned char can hold.
    for (wxUniChar c : stored.Mid(dot + 1))
        if (c < 0x80 && std::isalnum(static_cast<int>(c.GetValue())))
            extension += c;
    return extension;
}

// A year as it is read: the stored four digits without the zeros before a year under 1000 ("0968" is 968).
// Anything else is left as stored.
wxString ReadableYear(const wxString& digits) {
    if (digits.length() != 4 || digits.find_first_not_of("0123456789") != wxString::npos)
        return digits;
    // "0968" has its first other digit at 1 and gives "968"; "0000" has none and gives "0" rather
    // than an empty text.
    const size_t first = digits.find_first_not_of('0');
    return first == wxString::npos ? wxString("0") : digits.Mid(first);
}

// A stored date in the date format, its year as it is read. The year stands first in the year-first and
// year-only formats and in a stored year alone, last in the others.
wxString ReadableDate(const wxString& stored, int format) {
    const wxString shown = FormatDateText(stored, format);
    const wxString year = stored.Left(4);
    // A year that reads the same as stored needs no replacing, so the formatted text goes out
    // untouched. This is the way of years from 1000 on.
    if (stored.length() < 4 || ReadableYear(year) == year)
        return shown;
    // The format is asked as well as the text, because a date with its day first could happen to
    // begin with the same four digits as its year.
    if ((stored.length() == 4 || format == 1 || format == 4) && shown.StartsWith(year))
        return ReadableYear(year) + shown.Mid(4);
    // A text shown as "12.4.0968" becomes "12.4.968". If the year stands at neither end, the
    // formatted text is returned as it is.
    if (shown.EndsWith(year))
        return shown.Left(shown.length() - 4) + ReadableYear(year);
    return shown;
}

}  // namespace

// The connection is kept by reference and must outlive the writer. The environment is copied, but
// the settings pointer in the copy still leads to the shared store.
RepoUtil::RepoUtil(db::Connection& connection, const ReportEnvironment& environment)
    : m_connection(connection), m_environment(environment) {}

// An option is on when its stored number is not 0; a missing key or a missing settings store
// counts as off.
bool RepoUtil::Option(const char* section, const char* key) const {
    if (m_bHoldOptions)
        for (const HeldOption& held : m_heldOptions)
            if (std::strcmp(held.section, section) == 0 && std::strcmp(held.key, key) == 0)
                return held.on;
    const bool on =
        m_environment.settings &&
        m_environment.settings->GetGroupInt(wxString::FromAscii(section), wxString::FromAscii(key), 0) != 0;
    // Answers of "off" are held too, so they are not read again. Only the pointers of section and
    // key are stored, so these must outlive the hold, as string literals do.
    if (m_bHoldOptions)
        m_heldOptions.push_back({section, key, on});
    return on;
}

// Has to be called before the new child is made, since the blank is appended at the end of node.
// WriteDate sets the flag and the next name, place or date written uses it up.
void RepoUtil::EmitPendingBlank(xmlNode* node) {
    if (!m_bPendingBlank)
        return;
    xmlNodeAddContent(node, X(" "));
    m_bPendingBlank = false;
}

void RepoUtil::SetPersonName(const wxString& given, const wxString& prefix, const wxString& surname,
                             const wxString& postfix, const wxString& firstDate, const wxString& lastDate) {
    m_name.SetNamePartsAndDates(given, prefix, surname, postfix, firstDate, lastDate);
}

void RepoUtil::SetPersonNameWithoutDates(const wxString& given, const wxString& prefix,
                                         const wxString& surname, const wxString& postfix) {
    m_name.SetNameParts(given, prefix, surname, postfix);
}

void RepoUtil::WritePersonName(xmlNode* parent, bool noIndex) {
    WriteName(parent, m_name, noIndex);
}

// The resolver interface knows persons only as IMarkupPerson. LoadByRefn and MakePerson both
// return a RepoName, so their persons pass the cast; another kind of person writes nothing.
void RepoUtil::WriteName(xmlNode* parent, IMarkupPerson& person, bool noIndex) {
    if (const RepoName* name = dynamic_cast<const RepoName*>(&person))
        WriteName(parent, *name, noIndex);
}

// Splits the names at their "*" marks, where a mark follows the call name it belongs to. "Anna
// Maria* Elisabet" has its mark at 10; the search back stops after the blank at 4, which gives the
// plain "Anna ", the call name "Maria" and, in the next round, the plain rest " Elisabet". The
// marks themselves are not written.
void RepoUtil::WriteGivenNames(xmlNode* givenName, const wxString& names, bool underline) {
    auto writePlain = [&](const wxString& piece) { AddText(givenName, Plain(piece)); };
    size_t start = 0;
    // A mark in front of every name marks none: it is left out.
    if (names.StartsWith("*"))
        start = 1;
    // The end position is allowed as a start: after a mark at the very end the search finds
    // nothing, an empty rest is written as nothing, and the method returns.
    while (start <= names.length()) {
        const size_t p = names.find('*', start);
        if (p == wxString::npos) {
            writePlain(names.Mid(start));
            return;
        }
        wxString plain, call;
        size_t i = p;
        while (i > start && !IsNameDelimiter(names[i - 1]))
            --i;
        if (i > start) {
            // The delimiter goes with the plain text before the call name, so the blank or bracket
            // is not underlined.
            const size_t delimiter = i - 1;
            plain = names.Mid(start, delimiter - start + 1);
            call = names.Mid(delimiter + 1, p - delimiter - 1);
            // A double-barrelled call name (Anna*-Lisa*): the hyphen belongs to the second call name.
            if (names[delimiter] == '-' && delimiter > 0 && names[delimiter - 1] == '*') {
                // In "Anna*-Lisa*" the second round starts at 5, on the hyphen. The plain piece
                // becomes empty and the call name "-Lisa", so no plain hyphen is left between the
                // two "ul" elements.
                plain = names.Mid(start, delimiter - start);
                call = names.Mid(delimiter, p - delimiter);
            }
        }
        // Two cases end here: no delimiter between start and the mark, as in "Maria*", and a mark
        // right after a delimiter, as in "Anna *". In both the whole stretch up to the mark is the
        // call name, so the plain piece is dropped to keep it from being written twice.
        if (call.empty()) {
            plain.clear();
            call = names.Mid(start, p - start);
        }
        if (!plain.empty())
            writePlain(plain);
        // Still empty when two marks stand side by side; the second then adds nothing.
        if (!call.empty()) {
            if (underline)
                NewTextChild(givenName, "ul", Plain(call));
            else
                writePlain(call);
        }
        start = p + 1;
    }
}

void RepoUtil::WriteName(xmlNode* parent, const RepoName& name, bool noIndex) {
    EmitPendingBlank(parent);
    xmlNode* element = xmlNewChild(parent, nullptr, X("name"), nullptr);
    xmlNode* givenName = xmlNewChild(element, nullptr, X("givenname"), nullptr);
    WriteGivenNames(givenName, name.GetGivenName(), Option("names", "underline"));
    const std::pair<const char*, wxString> parts[] = {
        {"prefix", name.GetPrefix()}, {"surname", name.GetSurname()}, {"postfix", name.GetPostfix()}};
    // The order of the array is the order of the elements in the document, and an empty part
    // leaves no element behind.
    for (const auto& [tag, text] : parts)
        if (!text.empty())
            AddText(xmlNewChild(element, nullptr, X(tag), nullptr), Plain(text));
    const wxString& first = name.GetFirstDate();
    const wxString& last = name.GetLastDate();
    // noIndex wins over the dates: the attribute is then "no" even for a person whose years are
    // known.
    if (noIndex) {
        SetProp(element, "index", "no");
    } else if (!first.empty() || !last.empty()) {
        wxString index = ReadableYear(first.Left(4));
        if (!last.empty())
            index += " - " + ReadableYear(last.Left(4));
        SetProp(element, "index", Plain(index));
    }
}

// The qualifier serves twice: its report text is written in front of the date, and its stored form
// decides whether a second date is read. With FROM and BET the second date follows the text of TO
// or AND; with other qualifiers toDate is ignored.
void RepoUtil::WriteDate(xmlNode* parent, const wxString& qualifier, const wxString& fromDate,
                         const wxString& toDate) {
    if (fromDate.empty())
        return;
    wxString text;
    if (!qualifier.empty())
        text = GetReportText(qualifier) + L" ";
    text += ReadableDate(fromDate, m_environment.dateFormat);
    if (!toDate.empty() && (qualifier == L"FROM" || qualifier == L"BET"))
        text += L" " + GetReportText(qualifier == L"FROM" ? L"TO" : L"AND") + L" " +
                ReadableDate(toDate, m_environment.dateFormat);
    // Tested before the pending blank is used up, so a date that formats to nothing leaves both
    // the parent and the blank as they were.
    if (text.empty())
        return;
    EmitPendingBlank(parent);
    xmlNode* date = NewTextChild(parent, "date", Plain(text));
    // The stored form is kept beside the shown text, so the document still has the date
    // independent of the date format and language.
    SetProp(date, "value", Plain(fromDate));
    SetPendingBlank();
}

// The "name" attribute keeps the place as given, while the element's text may be inflected. The
// text falls back in steps: the inflected form, then the rule's own text in front of the place,
// then the place alone.
void RepoUtil::WritePlace(xmlNode* parent, const wxString& place, const wxString& tag) {
    EmitPendingBlank(parent);
    xmlNode* element = xmlNewChild(parent, nullptr, X("place"), nullptr);
    SetProp(element, "name", Plain(place));
    wxString display = place;
    if (Option("places", "taivuta")) {
        const wxString rule = GetTypeDefinitionField("Notices", "INDI", tag, 3);
        if (!rule.empty()) {
            try {
                // The lookup gets the report language's part of the place, not the stored text
                // with all its language sections.
                if (const auto inflected = ReadInflectedPlace(m_connection, GetReportLanguageText(place),
                                                              rule, m_environment.language)) {
                    display = *inflected;
                } else {
                    const wxString ruleText = GetReportText(rule);
                    if (!ruleText.empty())
                        display = ruleText + " " + place;
                }
            } catch (const db::DbError& e) {
                // The display text is still the plain place at this point, and the element already
                // made gets it below.
                ShowComError(e);
            }
        }
    }
    AddText(element, Plain(display));
}

void RepoUtil::WriteParagraphs(xmlNode* parent, const wxString& text) {
    if (text.empty())
        return;
    // The language is chosen before the folding, so line breaks in the sections of other languages
    // make no paragraphs.
    const wxString language = GetReportLanguageText(text);
    // The common case, one line with single blanks, is its own one paragraph.
    if (!language.empty() && language.find_first_of(L"\r\t\n") == wxString::npos &&
        language.find(L"  ") == wxString::npos) {
        // A leading "*" stays in the text here, since a heading needs a paragraph after it.
        xmlNode* para = xmlNewChild(parent, nullptr, X("para"), nullptr);
        XmlString converter(para, this, wxString());
        // The converter runs before AddText does, so what it leaves of the text is appended after
        // the elements it has put into para.
        AddText(para, Targeted(converter, language));
        return;
    }
    // Each run of white space becomes one blank; a run holding two line feeds or more becomes a blank and one
    // line feed, the paragraph break.
    wxString folded;
    int characters = 0, lineFeeds = 0;
    for (wxUniChar c : language) {
        if (c == '\r')
            continue;
        // Blanks and tabs between two line feeds do not reset the count, so a line that only looks
        // empty still parts paragraphs. "A", two line feeds and "B" fold to "A", a blank, one line
        // feed and "B"; a third line feed would add nothing.
        if (c == '\t' || c == ' ' || c == '\n') {
            if (c == '\n') {
                if (lineFeeds == 1)
                    folded += '\n';
                ++lineFeeds;
            }
            if (++characters == 1)
                folded += ' ';
        } else {
            folded += c;
            characters = lineFeeds = 0;
        }
    }
    // The '\0' turns off wxSplit's escape character, which is a backslash by default, so
    // backslashes in a text stay as they are.
    const wxArrayString pieces = wxSplit(folded, '\n', '\0');
    for (size_t i = 0; i < pieces.size(); ++i) {
        xmlNode* para = xmlNewChild(parent, nullptr, X("para"), nullptr);
        XmlString converter(para, this, wxString());
        // The last piece is never a heading, whatever it starts with. The mark is cut off before
        // the text is written, and "HDR" takes the place of "NEW" on a later paragraph.
        const bool heading = i + 1 < pieces.size() && pieces[i].StartsWith(L"*");
        AddText(para, Targeted(converter, heading ? pieces[i].Mid(1) : pieces[i]));
        if (heading)
            SetProp(para, "type", "HDR");
        else if (i > 0)
            SetProp(para, "type", "NEW");
    }
}

// The number belongs to the joined text of note and citation, not to the source: one source cited
// with two different texts gets two numbers.
void RepoUtil::WriteSourceCitation(xmlNode* node, int sourceId, const wxString& sourceText) {
    if ((sourceText.empty() && sourceId == 0) || !Option("include", "sources"))
        return;
    wxString note;
    if (sourceId >= 1) {
        if (const auto known = m_sourceNotes.find(sourceId); known != m_sourceNotes.end()) {
            note = known->second;
        } else {
            try {
                // Only a note that was read is stored, so after a database error the next citation
                // of the same source tries again.
                note = SourceNotes(m_connection).Note(sourceId);
                m_sourceNotes.emplace(sourceId, note);
            } catch (const db::DbError& e) {
                // The citation keeps the citing text alone.
                ShowComError(e);
            }
        }
    }
    if (!note.empty() && !sourceText.empty()) {
        // Trailing white space goes first, or a full stop in front of it would be missed. "Parish
        // book" and "p. 12" join as "Parish book. p. 12"; "Parish book." gets the blank alone.
        note.Trim(true);
        note += note.EndsWith(L".") ? L" " + sourceText : L". " + sourceText;
    } else if (!sourceText.empty()) {
        note = sourceText;
    }
    if (note.empty())
        return;
    // The number offered is one more than the citations so far, and it is kept only if the text is
    // new. Map and list must grow together: number n is entry n - 1 of m_sources, which
    // WriteSourceList relies on for its ids.
    const auto [found, added] = m_sourceNumbers.try_emplace(note, static_cast<int>(m_sources.size()) + 1);
    if (added)
        m_sources.push_back(note);
    SetProp(node, "source", std::to_string(found->second));
}

// Call it once, after the last citation: a second call would append the whole list again, and a
// citation made later would have a number without an entry.
void RepoUtil::WriteSourceList(xmlNode* node) {
    if (!node || m_sources.empty() || !Option("include", "sources"))
        return;
    xmlNode* sources = nullptr;
    // An existing "sources" child is filled instead of adding a second one beside it.
    for (xmlNode* child = node->children; child && !sources; child = child->next)
        if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, X("sources")))
            sources = child;
    if (!sources)
        sources = xmlNewChild(node, nullptr, X("sources"), nullptr);
    for (size_t i = 0; i < m_sources.size(); ++i) {
        xmlNode* source = xmlNewChild(sources, nullptr, X("source"), nullptr);
        AddText(source, Plain(m_sources[i]));
        SetProp(source, "id", std::to_string(i + 1));
    }
}

void RepoUtil::WriteMarriage(xmlNode* parent, const RelationRecord& relation, const wxString& side) {
    // A blank left over from a date written before must not end up inside this event.
    ClearPendingBlank();
    XmlString converter(parent, this, side);
    xmlNode* event = xmlNewChild(parent, nullptr, X("event"), nullptr);
    SetProp(event, "type", "MARR");
    if (!relation.BeginType.empty())
        SetProp(event, "text", Targeted(converter, relation.BeginType));
    if (!relation.Description.empty())
        NewTextChild(event, "para", Targeted(converter, relation.Description));
    WriteDate(event, relation.BeginFromDatePrefix, relation.BeginFromDate, relation.BeginToDate);
    if (!relation.BeginPlace.empty())
        WritePlace(event, relation.BeginPlace, "EVEN");
    if (!relation.NoteText.empty())
        NewTextChild(event, "para", Targeted(converter, relation.NoteText));
    // An end type, a first end date or an end place is enough for the second event; a second end
    // date alone is not.
    if (!relation.EndType.empty() || !relation.EndFromDate.empty() || !relation.EndPlace.empty()) {
        xmlNode* end = xmlNewChild(parent, nullptr, X("event"), nullptr);
        SetProp(end, "type", "DIV");
        // An imported end of a marriage keeps its GEDCOM tag as its type; "DIV" is the event's own type, and
        // the stylesheet has a word for it in each language.
        if (!relation.EndType.empty() && relation.EndType != "DIV")
            SetProp(end, "text", Targeted(converter, relation.EndType));
        WriteDate(end, relation.EndFromDatePrefix, relation.EndFromDate, relation.EndToDate);
        if (!relation.EndPlace.empty())
            WritePlace(end, relation.EndPlace, "EVEN");
    }
    // The citation is set on the parent, as it covers the marriage and its end together.
    WriteSourceCitation(parent, relation.SourceId, relation.SourceText);
}

void RepoUtil::WriteNotices(xmlNode* parent, int unitId, bool mainPerson, const wxString& unitTag) {
    XmlSettings* settings = m_environment.settings;
    // The list has to be selected before the rows are read, because GetNoticeFlag below is asked
    // by tag alone.
    if (settings)
        settings->SelectNoticeList(unitTag);
    // Holding the options by an object's lifetime ends the hold on each way out, the early return
    // for a protected unit and an exception included. The list is emptied as well, so the next
    // unit reads the settings afresh.
    struct HeldForTheUnit {
        explicit HeldForTheUnit(RepoUtil& writer) : w(writer) { w.m_bHoldOptions = true; }
        ~HeldForTheUnit() {
            w.m_bHoldOptions = false;
            w.m_heldOptions.clear();
        }
        RepoUtil& w;
    } held(*this);
    try {
        const auto citation = UnitReads(m_connection).CitationOf(unitId);
        if (citation) {
            // Comes before the privacy test, so a protected unit still gets its citation though
            // none of its notices.
            WriteSourceCitation(parent, citation->sourceId, citation->sourceText);
            if (!citation->privacy.empty())
                return;
        }
        xmlNode* notices = nullptr;
        int row = 2;  // rows are counted from 3, the skipped ones too: a picture's name follows the count
        NoticeReads(m_connection).ForEachOpen(unitId, [&](const ReportNotice& notice) {
            // Made at the first row, so a unit without rows gets no "notices" element.
            if (!notices)
                notices = xmlNewChild(parent, nullptr, X("notices"), nullptr);
            ++row;
            // WriteNotice uses the settings without testing them, so this check is also its
            // precondition.
            if (settings && settings->GetNoticeFlag(notice.tag, mainPerson ? 1 : 2))
                WriteNotice(notices, unitId, row, notice, unitTag);
        });
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}

void RepoUtil::WriteNotice(xmlNode* notices, int unitId, int row, const ReportNotice& n,
                           const wxString& unitTag) {
    xmlNode* notice = xmlNewChild(notices, nullptr, X("notice"), nullptr);
    // If the notice before ended with a date and no place, its blank is still pending and would
    // land in this one.
    ClearPendingBlank();
    XmlString converter(notice, this, wxString());
    SetProp(notice, "tag", Targeted(converter, n.tag));
    // The notice's own type comes first; the general word for the tag is used only when flag 0 of
    // the tag is set.
    wxString text = n.noticeType;
    if (text.empty() && m_environment.settings->GetNoticeFlag(n.tag, 0))
        text = GetTagText(n.tag, unitTag);
    if (!text.empty())
        SetProp(notice, "text", Targeted(converter, text));
    WriteParagraphs(notice, n.description);

    auto writeDateAndPlace = [&](xmlNode* into) {
        WriteDate(into, n.datePrefix, n.fromDate, n.toDate);
        if (!n.place.empty())
            WritePlace(into, n.place, n.tag);
    };
    bool written = false;
    // A picture's date and place wait until it is known whether there is a "media" element to hold
    // them.
    if (!n.tag.StartsWith(L"PHOT")) {
        writeDateAndPlace(notice);
        written = true;
    }
    if (Option("include", "pictures") && !n.mediaFilename.empty()) {
        xmlNode* media = NewTextChild(
            notice, "media", n.mediaTitle.empty() ? std::string() : Targeted(converter, n.mediaTitle));
        if (!written) {
            writeDateAndPlace(media);
            written = true;
        }
        // Unit 12 with its first row, number 3, and a stored "scan.JPG" gives "P12R3.JPG". Unit
        // and row together keep the names apart within a run, even when two stored names are
        // alike.
        const wxString reportName =
            wxString::Format("P%dR%d", unitId, row) + PictureExtension(n.mediaFilename);
        SetProp(media, "name", Targeted(converter, reportName));
        m_media.push_back(n.mediaFilename + "|" + reportName);
        SetProp(media, "number", Targeted(converter, wxString::Format("%d", ++m_nMediaCount)));
    }
    // A picture notice without its picture carries its date and place itself; they still count as not
    // written, so that the note reads on after them.
    if (!written)
        writeDateAndPlace(notice);

    wxString note = n.noteText;
    if (!written && (!n.description.empty() || !n.place.empty()) && !note.empty()) {
        const wxUniChar first = note[0];
        // Digits and punctuation have equal lower and upper forms, and a note that begins with one
        // is left as it is.
        const wxUniChar lower = wxTolower(first), upper = wxToupper(first);
        if (lower != upper && first == lower)
            note = ". " + note;
        else if (lower != upper && first == upper)
            note = " " + note;
    }
    // Without this, two line feeds at the end of a note would make an empty last paragraph and
    // could turn a text starting with "*" into a heading.
    while (!note.empty() && (note.Last() == ' ' || note.Last() == '\r' || note.Last() == '\n'))
        note.RemoveLast();
    if (n.tag == L"HTML") {
        // The note's own markup, its language sections chosen; references stay as they stand, since a person
        // element cannot stand inside the note's markup.
        const std::string html = SafeNoteHtml(Plain(note));
        xmlNode* para = xmlNewChild(notice, nullptr, X("para"), nullptr);
        // A CDATA block carries the markup as it stands, without escaping its tags. xmlAddChild
        // hands the block over to para, which frees it with the document.
        xmlAddChild(para, xmlNewCDataBlock(notice->doc, reinterpret_cast<const xmlChar*>(html.data()),
                                           static_cast<int>(html.size())));
    } else {
        WriteParagraphs(notice, note);
    }

    // Separators are added only between parts that exist: "Storgatan 1", "00100", "Helsinki" and
    // "Finland" give "Storgatan 1, 00100 Helsinki, Finland", and without a street the text starts
    // at the postal code.
    wxString address = n.address;
    if (!n.postalCode.empty() || !n.postOffice.empty()) {
        if (!address.empty())
            address += ", ";
        address += n.postalCode;
        if (!n.postOffice.empty()) {
            if (!n.postalCode.empty())
                address += " ";
            address += n.postOffice;
        }
    }
    if (!n.country.empty()) {
        if (!address.empty())
            address += ", ";
        address += n.country;
    }
    if (!address.empty())
        WriteParagraphs(notice, address);

    if (n.tag.StartsWith(L"NAME")) {
        // Copies: setting the name resets the dates they would refer to.
        const wxString first = m_name.GetFirstDate(), last = m_name.GetLastDate();
        // This replaces the writer's current name for good: later calls of WritePersonName and
        // GetCurrentName give the name of this notice, with the person's dates kept for the index.
        SetPersonName(n.givenName, n.prefix, n.surname, n.postfix, first, last);
        WritePersonName(notice, false);
    }
    WriteSourceCitation(notice, n.sourceId, n.sourceText);
}

// The caller owns the person. It has to be a RepoName, or the WriteName override would write
// nothing for it.
std::unique_ptr<IMarkupPerson> RepoUtil::LoadByRefn(const wxString& refn) {
    auto person = std::make_unique<RepoName>();
    person->LoadByRefn(m_connection, refn);
    return person;
}

std::unique_ptr<IMarkupPerson> RepoUtil::MakePerson(const wxString& givenNames, const wxString& surname) {
    auto person = std::make_unique<RepoName>();
    person->SetNameParts(givenNames, wxString(), surname, wxString());
    return person;
}
