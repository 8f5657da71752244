#include "gedcom/GedcomPersonRecords.h"

#include <algorithm>
#include <optional>

#include "gedcom/GedcomExportText.h"
#include "gedcom/GedcomExporter.h"

namespace {

// Tags GEDCOM defines for individuals; anything else is written as a user tag with a leading "_".
constexpr std::string_view kAttributeTags = "CAST|DSCR|EDUC|NATI|NCHI|NMR|OCCU|PROP|RELI|SSN|TITL|";
constexpr std::string_view kEventTags =
    "BIRT|CHR|DEAT|BURI|CREM|BAPM|BARM|BASM|BLES|CHRA|CONF|FCOM|ORDN|NATU|EMIG|IMMI|CENS|PROB|WILL|GRAD|"
    "RETI|EVEN|RESI|";
constexpr std::string_view kAdoptionTag = "ADOP|";

std::string_view View(const std::string& s) {
    return std::string_view(s);
}

}  // namespace

bool PedigreeToldByAdoptionEvent(const wxString& pedigree) {
    return pedigree == "adopted";
}

GedcomPersonRecords::GedcomPersonRecords(const GedcomPersonContext& context, bool lineEnds)
    : m_context(context), m_bLineEnds(lineEnds) {
    m_lines.m_bKeepMarkup = context.keepMarkup;
    m_lines.m_pSourceIds = context.sourceIds;
}

CAdoptionData* GedcomPersonRecords::FirstAdoptionOf(int childId) {
    const auto it = m_context.adoptionsByChild->find(childId);
    return it == m_context.adoptionsByChild->end() ? nullptr : &(*m_context.adoptions)[it->second.front()];
}

void GedcomPersonRecords::WriteAdoptionEvents(int unitId) {
    const auto it = m_context.adoptionsByChild->find(unitId);
    if (it == m_context.adoptionsByChild->end())
        return;
    for (size_t k : it->second) {
        const CAdoptionData& a = (*m_context.adoptions)[k];
        m_lines.Put(1, "ADOP");
        if (!a.m_strDate.empty())
            m_lines.PutDate(2, View(a.m_strDate.utf8_string()));
        if (!a.m_strPlace.empty())
            m_lines.Put(2, "PLAC", View(a.m_strPlace.utf8_string()));
        if (!a.m_strType.empty())
            m_lines.Put(2, "TYPE", View(a.m_strType.utf8_string()));
        if (!a.m_strNote.empty())
            m_lines.LongText(2, "NOTE", View(a.m_strNote.utf8_string()));
        m_lines.Citation(2, a.m_nSourceId, View(a.m_strSourceText.utf8_string()));
        m_lines.PutPointer(2, "FAMC", 'F', a.m_nFamilyNumber);
        m_lines.Put(3, "ADOP", View(a.m_strAdoptedBy.utf8_string()));
    }
}

void GedcomPersonRecords::WriteNotice(const NoticeTexts& n, int unitId, GedcomPersonBlock& block) {
    const std::string_view tag = n.Tag.Utf8();
    const bool attribute = InGedcomTagList(kAttributeTags, tag);
    std::string_view eventList = kEventTags;
    if (tag == "ADOP") {
        if (CAdoptionData* a = FirstAdoptionOf(unitId)) {
            if (a->m_strPlace.empty())
                a->m_strPlace = n.Place.Text();
            if (a->m_strDate.empty())
                a->m_strDate = FormatGedcomDate(n.FromDatePrefix.Text(), n.FromDate.Text(), n.ToDate.Text());
            if (a->m_strNote.empty())
                a->m_strNote = n.NoteText.Text();
            eventList = kAdoptionTag;
        }
    }
    const std::string_view head = tag.substr(0, 4);
    if (head == "NOTE") {
        m_lines.LongText(1, tag, n.NoteText.Utf8());
        return;
    }
    if (head == "NAME") {
        m_lines.PutName(1, n.Prefix.Utf8(), n.GivenName.Utf8(), n.Surname.Utf8(), n.Postfix.Utf8());
        if (const std::string_view type = n.NoticeType.Utf8(); !type.empty())
            m_lines.PutNote(2, type);
        return;
    }
    if (tag == "SOUR") {
        m_lines.Citation(1, n.SourceId, n.SourceText.Utf8());
        return;
    }

    // GEDCOM's own attribute and event tags go out as they are; a user tag keeps its "_" or gets one. The
    // description is the value of the line, for events as for attributes and user tags.
    const bool event = InGedcomTagList(eventList, tag);
    m_written.clear();
    if (!attribute && !event && tag.rfind('_', 0) != 0)
        m_written.push_back('_');
    m_written.append(tag);
    if (const std::string_view description = n.Description.Utf8(); !description.empty())
        m_lines.LongText(1, m_written, description);
    else
        m_lines.Put(1, m_written);
    if (const std::string_view type = n.NoticeType.Utf8(); !type.empty())
        m_lines.Put(2, "TYPE", type);
    m_lines.DateAndPlace(n.FromDatePrefix, n.FromDate, n.ToDate, n.Place);

    const std::string_view street = n.Address.Utf8(), postalCode = n.PostalCode.Utf8(),
                           postOffice = n.PostOffice.Utf8(), country = n.Country.Utf8(),
                           email = n.Email.Utf8();
    if (!street.empty() || !postalCode.empty() || !postOffice.empty() || !country.empty() || !email.empty())
        m_lines.Address(2, street, postalCode, postOffice, country, email);

    // A picture's file is named in the database's picture folder when it has one, else alone: the reader
    // looks for it beside the file.
    // A title without a file (a picture the file named only by a folder or a web address) is written all the
    // same: the title is what is left of it.
    const std::string_view media = n.MediaFilename.Utf8(), title = n.MediaTitle.Utf8();
    if (!media.empty() || !title.empty()) {
        m_lines.Put(2, "OBJE");
        if (const size_t dot = media.rfind('.'); dot != std::string_view::npos && dot > 0) {
            const std::string_view form = media.substr(dot + 1);
            m_lines.Put(3, "FORM", form == "jpg" ? "jpeg" : form);
        }
        if (!title.empty())
            m_lines.Put(3, "TITL", title);
    }
    if (!media.empty()) {
        // Paths in the file use "/" whatever the system: the reader joins them with its own folder.
        if (m_context.mediaPath.empty()) {
            m_lines.Put(3, "FILE", media);
        } else {
            m_path.assign(m_context.mediaPath);
            m_path.push_back('/');
            m_path.append(media);
            m_lines.Put(3, "FILE", m_path);
        }
        block.pictures.append(wxString::FromUTF8(media.data(), media.size()).utf8_string());
        block.pictures.append("\r\n");
    }
    m_lines.LongText(2, "NOTE", n.NoteText.Utf8());
    m_lines.Citation(2, n.SourceId, n.SourceText.Utf8());
}

// The person's families of one sorted list, each once.
void GedcomPersonRecords::PutFamilies(const std::vector<GedcomPersonLink>& links, long long unitId,
                                      std::string_view tag) {
    auto at = std::lower_bound(links.begin(), links.end(), unitId,
                               [](const GedcomPersonLink& link, long long id) { return link.person < id; });
    for (int previous = 0; at != links.end() && at->person == unitId; ++at) {
        if (at->family == previous)
            continue;
        previous = at->family;
        m_lines.PutPointer(1, tag, 'F', at->family);
        // An adoption is told by the ADOP event; any other pedigree by its own word.
        if (const wxString* pedigree = at->pedigree;
            pedigree && !pedigree->empty() && !PedigreeToldByAdoptionEvent(*pedigree))
            m_lines.Put(2, "PEDI", View(pedigree->utf8_string()));
    }
}

void GedcomPersonRecords::Make(RecordCursor<UnitTexts>& persons, RecordCursor<NoticeTexts>& notices,
                               GedcomPersonBlock& block) {
    block.Clear();
    m_lines.CollectIn(block.text, m_bLineEnds ? &block.lineEnds : nullptr);
    m_lines.m_pCitedSources = &block.sources;
    std::optional<NoticeTexts> notice = notices.Next();
    const int blankedBefore = m_lines.BlankedLineEnds(), phrasesBefore = m_lines.DatePhrases();
    while (const std::optional<UnitTexts> person = persons.Next()) {
        const long long unitId = person->UnitId;
        m_lines.PutRecord('I', unitId, "INDI");
        m_lines.PutName(1, person->Prefix.Utf8(), person->GivenName.Utf8(), person->Surname.Utf8(),
                        person->Postfix.Utf8());
        // U is what a person without a SEX line gets; any other value is written as it is stored.
        const std::string_view sex = person->Sex.Utf8();
        if (sex == "m" || sex == "f")
            m_lines.Put(1, "SEX", sex == "m" ? "M" : "F");
        else if (!sex.empty() && sex != "U" && sex != "u")
            m_lines.Put(1, "SEX", sex);
        while (notice && notice->UnitId < unitId)
            notice = notices.Next();
        while (notice && notice->UnitId == unitId) {
            WriteNotice(*notice, static_cast<int>(unitId), block);
            notice = notices.Next();
        }
        m_lines.Citation(1, person->SourceId, person->SourceText.Utf8());
        WriteAdoptionEvents(static_cast<int>(unitId));
        if (const std::string_view refn = person->UserREFN.Utf8(); !refn.empty())
            m_lines.Put(1, "REFN", refn);
        PutFamilies(*m_context.spouses, unitId, "FAMS");
        PutFamilies(*m_context.parents, unitId, "FAMC");
        m_lines.EndRecord();
        block.persons.push_back({static_cast<int>(unitId), block.text.size(), block.lineEnds.size(),
                                 block.pictures.size(), block.sources.size(),
                                 m_lines.BlankedLineEnds() - blankedBefore,
                                 m_lines.DatePhrases() - phrasesBefore});
    }
}
