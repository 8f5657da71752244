#include "gedcom/GedcomExporter.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/Markup.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "gedcom/GedcomExportText.h"
#include "family/GedcomExportQueries.h"
#include "gedcom/ImportShared.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/text/Ansel.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned IDS_PRODUCT_NAME = 124;
constexpr unsigned IDS_MAKER = 32912;
constexpr unsigned IDS_MAKER_ADDRESS = 32913;

// Tags GEDCOM defines for individuals; anything else is written as a user tag with a leading "_".
constexpr std::string_view kAttributeTags = "CAST|DSCR|EDUC|NATI|NCHI|NMR|OCCU|PROP|RELI|SSN|TITL|";
constexpr std::string_view kEventTags =
    "BIRT|CHR|DEAT|BURI|CREM|BAPM|BARM|BASM|BLES|CHRA|CONF|FCOM|ORDN|NATU|EMIG|IMMI|CENS|PROB|WILL|GRAD|"
    "RETI|EVEN|RESI|";
constexpr std::string_view kAdoptionTag = "ADOP|";
constexpr std::string_view kBeginEvents = "|ENGA|MARR|MARB|MARC|MARL|MARS|";
constexpr std::string_view kEndEvents = "|ANUL|CENS|DIV|DIVF|";

// True when tag is one whole entry of a "|"-separated list (never a part of one: "IRT" is not BIRT).
bool InTagList(std::string_view list, std::string_view tag) {
    if (tag.empty())
        return false;
    size_t at = 0;
    while ((at = list.find(tag, at)) != std::string_view::npos) {
        const bool startsEntry = at == 0 || list[at - 1] == '|';
        const size_t end = at + tag.length();
        const bool endsEntry = end == list.length() || list[end] == '|';
        if (startsEntry && endsEntry)
            return true;
        ++at;
    }
    return false;
}

bool InTagList(std::string_view list, const wxString& tag) {
    return InTagList(list, std::string_view(tag.utf8_string()));
}

// The family numbers of the file: the smallest FamilyId is @F1@.
int FamilyNumber(long long familyId, int firstFamily) {
    return static_cast<int>(familyId) + 1 - firstFamily;
}

// Lines of a stored text split at line feeds, a CR before the LF dropped.
std::vector<wxString> SplitStoredLines(const wxString& text) {
    std::vector<wxString> lines;
    size_t start = 0;
    while (start <= text.length()) {
        size_t lf = text.find('\n', start);
        wxString line = text.Mid(start, lf == wxString::npos ? wxString::npos : lf - start);
        if (line.EndsWith("\r"))
            line.RemoveLast();
        lines.push_back(line);
        if (lf == wxString::npos)
            break;
        start = lf + 1;
    }
    return lines;
}

// The byte offset after the first `chars` characters of UTF-8 text (the whole text when it is shorter).
size_t BytesOfChars(std::string_view text, size_t chars) {
    size_t i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (chars == 0)
                return i;
            --chars;
        }
    }
    return text.size();
}

size_t CountChars(std::string_view text) {
    size_t n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string_view View(const std::string& s) {
    return std::string_view(s);
}

bool IsTextTag(std::string_view tag) {
    return tag == "NOTE" || tag == "CONT" || tag == "CONC";
}

// The families of one spouse in one order that keeps the order of the marriages (marriageRow, 1 or more
// for a family with a marriage row) and that of the children (childRow, the spouse's row of the family's
// first child; INT_MAX for a family without children): the two orders are merged, a family in both standing
// where both put it. Where they leave it open, a family with a marriage row comes first; one with neither
// comes last.
template <class Family>
std::vector<const Family*> MarriagesAndChildrenInOrder(const Family* families, size_t count) {
    std::vector<const Family*> byMarriage, byChildren, neither, order;
    constexpr int kNone = std::numeric_limits<int>::max();
    for (size_t k = 0; k < count; ++k) {
        const Family* f = families + k;
        if (f->marriageRow >= 1)
            byMarriage.push_back(f);
        if (f->childRow != kNone)
            byChildren.push_back(f);
        if (f->marriageRow < 1 && f->childRow == kNone)
            neither.push_back(f);
    }
    std::stable_sort(byMarriage.begin(), byMarriage.end(),
                     [](const Family* a, const Family* b) { return a->marriageRow < b->marriageRow; });
    std::stable_sort(byChildren.begin(), byChildren.end(),
                     [](const Family* a, const Family* b) { return a->childRow < b->childRow; });
    std::vector<const Family*> placed;
    auto isPlaced = [&](const Family* f) {
        return std::find(placed.begin(), placed.end(), f) != placed.end();
    };
    size_t m = 0, c = 0;
    while (m < byMarriage.size() || c < byChildren.size()) {
        if (m < byMarriage.size() && isPlaced(byMarriage[m])) {
            ++m;
            continue;
        }
        if (c < byChildren.size() && isPlaced(byChildren[c])) {
            ++c;
            continue;
        }
        const Family* next = nullptr;
        if (m < byMarriage.size() && byMarriage[m]->childRow == kNone)
            next = byMarriage[m];  // a marriage without children stands where the marriages put it
        else if (c < byChildren.size() && byChildren[c]->marriageRow < 1)
            next = byChildren[c];  // children without a marriage row stand where the children put them
        else
            next = m < byMarriage.size() ? byMarriage[m] : byChildren[c];
        placed.push_back(next);
    }
    placed.insert(placed.end(), neither.begin(), neither.end());
    return placed;
}

wxString Utf8Text(std::string_view bytes) {
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

}  // namespace

using Q = GedcomExportQueries;

GedcomExporter::GedcomExporter(db::Connection& connection) : m_connection(connection) {}

const std::vector<GedcomExporter::NotCarriedColumn>& GedcomExporter::NotCarried() {
    static const std::vector<NotCarriedColumn> kColumns = {
        {"Notices.NoticeId",
         "a key; the importing database gives its own, and the notices' order is carried"},
        {"Notices.NoticeRow", "as a number; the order of a person's notices is carried"},
        {"Relations.RelationId", "a key; the importing database gives its own"},
        {"Relations.RelationRowA", "as a number; the order of a person's marriages and parents is carried"},
        {"Relations.RelationRowB",
         "as a number; the order of a spouse's marriages and a parent's children is "
         "carried"},
        {"Units.Tag", "every unit is written as an individual"},
        {"Units.CreateDate", "GEDCOM dates a record's last change, not its making"},
        {"Notices.CreateDate", "as Units.CreateDate"},
        {"Relations.CreateDate", "as Units.CreateDate"},
        {"Sources.CreateDate", "as Units.CreateDate"},
        {"Units.privacy", "private persons and notices are written as all others"},
        {"Notices.privacy", "as Units.privacy"},
        {"Units.PrivateText", "private texts never leave the database"},
        {"Notices.PrivateText", "as Units.PrivateText"},
        {"Relations.PrivateText", "as Units.PrivateText"},
        {"Units.CheckOutId", "the database's own bookkeeping"},
        {"Units.GroupId", "groups are the database's own"},
        {"VemoVariables.mediapath", "the importing database makes its own picture folder"},
    };
    return kColumns;
}

GedcomExportQueries GedcomExporter::Queries() {
    return GedcomExportQueries(m_connection, m_nViewId);
}

bool GedcomExporter::IsMarriedCouple(int husbandId, int wifeId) {
    try {
        return Queries().IsMarriedCouple(husbandId, wifeId);
    } catch (const db::DbError& e) {
        ShowComError(e);
        return false;
    }
}

void GedcomExporter::CollectAdoptions() {
    // A parent of unknown sex takes the side its marriages give it.
    const std::unordered_set<int> wives = Queries().Wives();

    // A record names one parent until a second row of the same child with the first parent's spouse joins
    // them: then the couple adopted together.
    auto singleParent = [](CAdoptionData& a) { a.m_strAdoptedBy = a.m_nFatherId >= 1 ? "HUSB" : "WIFE"; };
    bool pending = false;
    CAdoptionData waiting;
    db::Statement rows = Queries().Adoptions();
    while (rows.Step()) {
        CAdoptionData record;
        const int parent = static_cast<int>(rows.FieldInt(Q::A_PARENT));
        const wxString sex = rows.FieldText(Q::A_SEX);
        if (sex == "M" || (sex != "F" && !wives.count(parent)))
            record.m_nFatherId = parent;
        else
            record.m_nMotherId = parent;
        record.m_nChildId = static_cast<int>(rows.FieldInt(Q::A_CHILD));
        record.m_strDate =
            FormatGedcomDate(rows.FieldText(Q::A_PREFIX), rows.FieldText(Q::A_FROM), rows.FieldText(Q::A_TO));
        record.m_strPlace = rows.FieldText(Q::A_PLACE);
        record.m_strNote = rows.FieldText(Q::A_NOTE);
        record.m_strType = rows.FieldText(Q::A_TYPE);
        record.m_nSourceId = rows.FieldInt(Q::A_SOURCE_ID);
        record.m_strSourceText = rows.FieldText(Q::A_SOURCE_TEXT);
        if (!pending) {
            waiting = std::move(record);
            pending = true;
            continue;
        }
        if (waiting.m_nChildId == record.m_nChildId) {
            const int father = waiting.m_nFatherId ? waiting.m_nFatherId : record.m_nFatherId;
            const int mother = waiting.m_nMotherId ? waiting.m_nMotherId : record.m_nMotherId;
            if (IsMarriedCouple(father, mother)) {
                waiting.m_nFatherId = father;
                waiting.m_nMotherId = mother;
                waiting.m_strAdoptedBy = "BOTH";
                m_adoptions.push_back(std::move(waiting));
                pending = false;
                continue;
            }
        }
        singleParent(waiting);
        m_adoptions.push_back(std::move(waiting));
        waiting = std::move(record);
    }
    if (pending) {
        singleParent(waiting);
        m_adoptions.push_back(std::move(waiting));
    }
}

void GedcomExporter::LoadFamilies() {
    m_families.clear();
    m_children.clear();
    for (db::Statement rows = Queries().Families(); rows.Step();) {
        m_families.push_back({rows.FieldInt(0), static_cast<int>(rows.FieldInt(1)),
                              static_cast<int>(rows.FieldInt(2)), static_cast<int>(rows.FieldInt(3)),
                              static_cast<int>(rows.FieldInt(4))});
    }
    for (db::Statement rows = Queries().FamilyChildren(); rows.Step();)
        m_children.push_back({rows.FieldInt(0), static_cast<int>(rows.FieldInt(1)), rows.FieldText(2)});
}

void GedcomExporter::LoadSources() {
    m_sourceIds = Queries().CitedSourceIds();
}

void GedcomExporter::NumberAdoptions(int firstFamily, int lastFamily) {
    std::unordered_map<unsigned long long, long long> byCouple;
    for (const FamilyRow& f : m_families)
        byCouple.try_emplace((static_cast<unsigned long long>(static_cast<unsigned>(f.father)) << 32) |
                                 static_cast<unsigned>(f.mother),
                             f.id);
    int counter = lastFamily;
    for (CAdoptionData& a : m_adoptions) {
        const auto found =
            byCouple.find((static_cast<unsigned long long>(static_cast<unsigned>(a.m_nFatherId)) << 32) |
                          static_cast<unsigned>(a.m_nMotherId));
        const long long familyId = found == byCouple.end() ? ++counter : found->second;
        a.m_nFamilyNumber = FamilyNumber(familyId, firstFamily);
    }
}

CAdoptionData* GedcomExporter::FirstAdoptionOf(int childId) {
    auto it = m_adoptionsByChild.find(childId);
    return it == m_adoptionsByChild.end() ? nullptr : &m_adoptions[it->second.front()];
}

wxString GedcomExporter::PrepareExportText(const wxString& text) const {
    return m_bKeepMarkup ? text : GetPlainReportText(text);
}

std::string_view GedcomExporter::Prepared(std::string_view utf8) {
    if (m_bKeepMarkup || utf8.find('{') == std::string_view::npos)
        return utf8;
    m_prepared = GetPlainReportText(Utf8Text(utf8)).utf8_string();
    return m_prepared;
}

void GedcomExporter::Start(int level, std::string_view tag) {
    m_line.clear();
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, level).ptr;
    m_line.append(digits, end);
    m_line.push_back(' ');
    m_line.append(tag);
}

void GedcomExporter::AddValue(std::string_view utf8) {
    m_line.push_back(' ');
    m_line.append(Prepared(utf8));
}

void GedcomExporter::AddPointer(char kind, long long id) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    m_line.append(" @", 2);
    m_line.push_back(kind);
    m_line.append(digits, end);
    m_line.push_back('@');
}

void GedcomExporter::Emit() {
    switch (m_file.GetEncodingSetting()) {
        case kUtf8:
            m_file.WriteEncodedLine(m_line);
            break;
        case kAnsel: {
            int unconverted = 0;
            m_file.WriteEncodedLine(pf::text::EncodeAnsel(Utf8Text(m_line), &unconverted));
            m_file.AddUnconverted(unconverted);
            break;
        }
        default:
            m_file.WriteLine(Utf8Text(m_line));
            break;
    }
}

void GedcomExporter::LongText(int level, std::string_view tag, std::string_view utf8) {
    const std::string text(Prepared(utf8));
    std::string_view rest = text;
    if (rest.empty())
        return;
    std::string_view currentTag = tag;
    // A text that ends with a line break ends with an empty line.
    bool emptyLineLeft = false;
    while (!rest.empty() || emptyLineLeft) {
        const size_t lf = rest.find('\n');
        const size_t sixty = BytesOfChars(rest, 60);
        std::string_view line, nextTag;
        emptyLineLeft = false;
        if (lf != std::string_view::npos && lf < sixty) {
            line = rest.substr(0, lf);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            rest.remove_prefix(lf + 1);
            nextTag = "CONT";
            emptyLineLeft = rest.empty();
        } else if (lf == std::string_view::npos && sixty == rest.size() && CountChars(rest) < 60) {
            line = rest;
            rest = {};
        } else {
            // Cut at the last blanks of the first 60 characters; a cut too near the start would make a run of
            // short lines, so then the cut is at 60. A reader keeps one blank at the end of a text tag's line
            // and none at the end of any other, and keeps every blank a CONC line starts with: so a text
            // tag's line ends with the first blank of the run and any other line before it, the rest of the
            // run starting the next line.
            const size_t blank = rest.substr(0, sixty).rfind(' ');
            size_t run = blank;
            while (run != std::string_view::npos && run > 0 && rest[run - 1] == ' ')
                --run;
            size_t cut = sixty;
            if (blank != std::string_view::npos && CountChars(rest.substr(0, run)) >= 10)
                cut = IsTextTag(currentTag) ? run + 1 : run;
            line = rest.substr(0, cut);
            rest.remove_prefix(cut);
            nextTag = "CONC";
        }
        Start(level, currentTag);
        m_line.push_back(' ');
        m_line.append(line);
        Emit();
        if (currentTag != "CONT" && currentTag != "CONC")
            ++level;
        currentTag = nextTag;
    }
}

void GedcomExporter::WriteLongText(int level, const wxString& tag, const wxString& text) {
    LongText(level, View(tag.utf8_string()), View(text.utf8_string()));
}

// An event's DATE line, when it has a first date, and its PLAC line, from the columns of its row.
void GedcomExporter::DateAndPlace(db::Statement& row, int prefix, int from, int to, int place) {
    if (const std::string_view fromDate = row.FieldUtf8(from); !fromDate.empty())
        Put(2, "DATE",
            View(FormatGedcomDate(row.FieldText(prefix), Utf8Text(fromDate), row.FieldText(to))
                     .utf8_string()));
    if (const std::string_view text = row.FieldUtf8(place); !text.empty())
        Put(2, "PLAC", text);
}

void GedcomExporter::Citation(int level, long long sourceId, std::string_view sourceText) {
    if (sourceId > 0 && m_sourceIds.count(sourceId)) {
        PutPointer(level, "SOUR", 'S', sourceId);
        LongText(level + 1, "PAGE", sourceText);
    } else {
        LongText(level, "SOUR", sourceText);
    }
}

void GedcomExporter::WriteCitation(int level, long long sourceId, const wxString& sourceText) {
    Citation(level, sourceId, View(sourceText.utf8_string()));
}

void GedcomExporter::WriteHeader() {
    Put(0, "HEAD");
    Put(1, "SOUR", "Pellorania");
    Put(2, "VERS", View(CPelloraniaApp::GetProgramVersion().utf8_string()));
    Put(2, "NAME", View(LoadResourceString(IDS_PRODUCT_NAME).utf8_string()));
    Put(2, "CORP", View(LoadResourceString(IDS_MAKER).utf8_string()));
    Put(3, "ADDR", View(LoadResourceString(IDS_MAKER_ADDRESS).utf8_string()));
    PutPointer(1, "SUBM", 'U', 1);
    Put(1, "GEDC");
    Put(2, "VERS", "5.5");
    Put(2, "FORM", "LINEAGE-LINKED");
    switch (m_file.GetEncodingSetting()) {
        case kAnsel:
            Put(1, "CHAR", "ANSEL");
            break;
        case kUtf8:
        case kUtf16:
            Put(1, "CHAR", "UNICODE");
            break;
        default:
            // A reader must not have to guess the code page.
            Put(1, "CHAR", "ANSI");
            break;
    }
}

void GedcomExporter::WriteSubmitter(db::Statement& owner, bool hasOwner) {
    Start(0, "SUBM");
    m_line = "0 @U1@ SUBM";
    Emit();
    if (!hasOwner) {
        Put(1, "NAME", "na");
        Put(1, "ADDR", "na");
        return;
    }
    m_strMediaPath = owner.FieldText(Q::O_MEDIA_PATH);
    Put(1, "NAME", View(PrepareExportText(owner.FieldText(Q::O_NAME)).utf8_string()));
    int level = 1;
    const char* tag = "ADDR";
    auto put = [&](const wxString& value) {
        Put(level, tag, View(value.utf8_string()));
        level = 2;
        tag = "CONT";
    };
    const wxString address = PrepareExportText(owner.FieldText(Q::O_ADDRESS));
    if (!address.empty())
        for (const wxString& line : SplitStoredLines(address))
            put(line);
    const wxString postalCode = PrepareExportText(owner.FieldText(Q::O_POSTAL_CODE));
    const wxString postOffice = PrepareExportText(owner.FieldText(Q::O_POST_OFFICE));
    if (!postalCode.empty() && !postOffice.empty())
        put(postalCode + L" " + postOffice);
    else if (!postOffice.empty())
        put(postOffice);
    const wxString country = PrepareExportText(owner.FieldText(Q::O_COUNTRY));
    if (!country.empty())
        put(country);
    const wxString email = PrepareExportText(owner.FieldText(Q::O_EMAIL));
    if (!email.empty())
        put(email);
    if (level == 2)
        AddressParts(2, View(address.utf8_string()), View(postalCode.utf8_string()),
                     View(postOffice.utf8_string()), View(country.utf8_string()));
}

// The parts of an address one by one after its text, as GEDCOM has them: a reader takes them as they are
// instead of guessing them from the lines (a street alone is no post office).
void GedcomExporter::AddressParts(int level, std::string_view address, std::string_view postalCode,
                                  std::string_view postOffice, std::string_view country) {
    const char* const lineTags[] = {"ADR1", "ADR2"};
    for (const char* tag : lineTags) {
        if (address.empty())
            break;
        const size_t lf = address.find('\n');
        std::string_view line = address.substr(0, lf);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            Put(level, tag, line);
        address.remove_prefix(lf == std::string_view::npos ? address.size() : lf + 1);
    }
    if (!postOffice.empty())
        Put(level, "CITY", postOffice);
    if (!postalCode.empty())
        Put(level, "POST", postalCode);
    if (!country.empty())
        Put(level, "CTRY", country);
}

void GedcomExporter::WriteAdoptionEvents(int unitId) {
    auto it = m_adoptionsByChild.find(unitId);
    if (it == m_adoptionsByChild.end())
        return;
    for (size_t k : it->second) {
        const CAdoptionData& a = m_adoptions[k];
        Put(1, "ADOP");
        if (!a.m_strDate.empty())
            Put(2, "DATE", View(a.m_strDate.utf8_string()));
        if (!a.m_strPlace.empty())
            Put(2, "PLAC", View(a.m_strPlace.utf8_string()));
        if (!a.m_strType.empty())
            Put(2, "TYPE", View(a.m_strType.utf8_string()));
        if (!a.m_strNote.empty())
            WriteLongText(2, "NOTE", a.m_strNote);
        WriteCitation(2, a.m_nSourceId, a.m_strSourceText);
        PutPointer(2, "FAMC", 'F', a.m_nFamilyNumber);
        Put(3, "ADOP", View(a.m_strAdoptedBy.utf8_string()));
    }
}

void GedcomExporter::WriteNotice(db::Statement& n, int unitId) {
    const std::string tag(n.FieldUtf8(Q::N_TAG));
    const bool attribute = InTagList(kAttributeTags, std::string_view(tag));
    std::string_view eventList = kEventTags;
    if (tag == "ADOP") {
        if (CAdoptionData* a = FirstAdoptionOf(unitId)) {
            if (a->m_strPlace.empty())
                a->m_strPlace = n.FieldText(Q::N_PLACE);
            if (a->m_strDate.empty())
                a->m_strDate = FormatGedcomDate(n.FieldText(Q::N_PREFIX_DATE), n.FieldText(Q::N_FROM),
                                                n.FieldText(Q::N_TO));
            if (a->m_strNote.empty())
                a->m_strNote = n.FieldText(Q::N_NOTE);
            eventList = kAdoptionTag;
        }
    }
    const std::string_view head = std::string_view(tag).substr(0, 4);
    if (head == "NOTE") {
        LongText(1, tag, n.FieldUtf8(Q::N_NOTE));
        return;
    }
    if (head == "NAME") {
        Put(1, "NAME",
            View(FormatGedcomName(n.FieldText(Q::N_NAME_PREFIX), n.FieldText(Q::N_GIVEN),
                                  n.FieldText(Q::N_SURNAME), n.FieldText(Q::N_POSTFIX))
                     .utf8_string()));
        if (const std::string_view type = n.FieldUtf8(Q::N_TYPE); !type.empty())
            Put(2, "NOTE", type);
        return;
    }
    if (tag == "SOUR") {
        Citation(1, n.FieldInt(Q::N_SOURCE_ID), n.FieldUtf8(Q::N_SOURCE_TEXT));
        return;
    }

    // GEDCOM's own attribute and event tags go out as they are; a user tag keeps its "_" or gets one. The
    // description is the value of the line, for events as for attributes and user tags.
    const bool event = InTagList(eventList, std::string_view(tag));
    const std::string written = attribute || event || tag.rfind('_', 0) == 0 ? tag : "_" + tag;
    if (const std::string description(n.FieldUtf8(Q::N_DESCRIPTION)); !description.empty())
        LongText(1, written, description);
    else
        Put(1, written);
    if (const std::string_view type = n.FieldUtf8(Q::N_TYPE); !type.empty())
        Put(2, "TYPE", type);
    DateAndPlace(n, Q::N_PREFIX_DATE, Q::N_FROM, Q::N_TO, Q::N_PLACE);

    std::string address(n.FieldUtf8(Q::N_ADDRESS));
    const std::string postalCode(n.FieldUtf8(Q::N_POSTAL_CODE)), postOffice(n.FieldUtf8(Q::N_POST_OFFICE));
    const std::string postal =
        !postalCode.empty() && !postOffice.empty() ? postalCode + " " + postOffice : postalCode + postOffice;
    for (const std::string& part :
         {postal, std::string(n.FieldUtf8(Q::N_COUNTRY)), std::string(n.FieldUtf8(Q::N_EMAIL))})
        if (!part.empty())
            address += address.empty() ? part : "\n" + part;
    if (!address.empty()) {
        LongText(2, "ADDR", address);
        AddressParts(3, n.FieldUtf8(Q::N_ADDRESS), postalCode, postOffice, n.FieldUtf8(Q::N_COUNTRY));
    }

    // A picture's file is named in the database's picture folder when it has one, else alone: the reader
    // looks for it beside the file.
    const std::string media(n.FieldUtf8(Q::N_MEDIA_FILE));
    if (!media.empty()) {
        Put(2, "OBJE");
        if (const size_t dot = media.rfind('.'); dot != std::string::npos && dot > 0) {
            const std::string form = media.substr(dot + 1);
            Put(3, "FORM", form == "jpg" ? "jpeg" : form);
        }
        if (const std::string_view title = n.FieldUtf8(Q::N_MEDIA_TITLE); !title.empty())
            Put(3, "TITL", title);
        // Paths in the file use "/" whatever the system: the reader joins them with its own folder.
        Put(3, "FILE", m_strMediaPath.empty() ? media : m_strMediaPath.utf8_string() + "/" + media);
        m_strPictureFiles += Utf8Text(media) + "\r\n";
    }
    LongText(2, "NOTE", n.FieldUtf8(Q::N_NOTE));
    Citation(2, n.FieldInt(Q::N_SOURCE_ID), n.FieldUtf8(Q::N_SOURCE_TEXT));
}

bool GedcomExporter::WriteIndividuals(int firstFamily) {
    const int unitCount = Queries().UnitCountForProgress();
    db::Statement persons = Queries().Persons();
    db::Statement notices = Queries().Notices();
    bool noticeReady = notices.Step();

    // The rows of every child relation: the child's (A) and the parent's (B), the lower where a child has a
    // parent twice.
    struct Rows {
        int child = std::numeric_limits<int>::max(), parent = std::numeric_limits<int>::max();
    };
    std::unordered_map<unsigned long long, Rows> childRows;
    childRows.reserve(m_children.size() * 2);
    auto pair = [](int child, int parent) {
        return (static_cast<unsigned long long>(static_cast<unsigned>(child)) << 32) |
               static_cast<unsigned>(parent);
    };
    for (db::Statement relations = Queries().ChildRelationRows(); relations.Step();) {
        Rows& rows =
            childRows[pair(static_cast<int>(relations.FieldInt(0)), static_cast<int>(relations.FieldInt(1)))];
        rows.child = std::min(rows.child, static_cast<int>(relations.FieldInt(2)));
        rows.parent = std::min(rows.parent, static_cast<int>(relations.FieldInt(3)));
    }
    auto rowsOf = [&](int child, int parent) {
        const auto found = parent > 0 ? childRows.find(pair(child, parent)) : childRows.end();
        return found == childRows.end() ? Rows() : found->second;
    };
    std::unordered_map<long long, size_t> familyIndex;
    familyIndex.reserve(m_families.size());
    for (size_t k = 0; k < m_families.size(); ++k)
        familyIndex.emplace(m_families[k].id, k);

    // A child's parent families in the order of the child's own rows (a family by the later of its two
    // parents' rows, as a child linked twice to one parent has that parent's rows in both).
    std::vector<PersonLink> spouses, parents;
    std::vector<int> fatherFirstChild(m_families.size(), std::numeric_limits<int>::max()),
        motherFirstChild(m_families.size(), std::numeric_limits<int>::max());
    parents.reserve(m_children.size());
    for (const ChildRow& c : m_children) {
        const auto index = familyIndex.find(c.family);
        int row = 0;
        if (index != familyIndex.end()) {
            const FamilyRow& f = m_families[index->second];
            const Rows father = rowsOf(c.child, f.father), mother = rowsOf(c.child, f.mother);
            row = std::max(f.father > 0 ? father.child : 0, f.mother > 0 ? mother.child : 0);
            fatherFirstChild[index->second] = std::min(fatherFirstChild[index->second], father.parent);
            motherFirstChild[index->second] = std::min(motherFirstChild[index->second], mother.parent);
        }
        parents.push_back({c.child, row >= 1 ? row : std::numeric_limits<int>::max(),
                           FamilyNumber(c.family, firstFamily), &c.pedigree});
    }
    // A person's spouse families in the one order that keeps both the order of the person's marriages and
    // that of the person's children (so the rows both have come back as they were); a parent of unknown sex
    // is a spouse wherever the tables name him or her.
    struct SpouseFamily {
        int person, marriageRow, childRow, family;
    };
    std::vector<SpouseFamily> spouseFamilies;
    spouseFamilies.reserve(m_families.size() * 2);
    for (size_t k = 0; k < m_families.size(); ++k) {
        const FamilyRow& f = m_families[k];
        const int number = FamilyNumber(f.id, firstFamily);
        if (f.father > 0)
            spouseFamilies.push_back({f.father, f.husbandRow, fatherFirstChild[k], number});
        if (f.mother > 0 && f.mother != f.father)
            spouseFamilies.push_back({f.mother, f.wifeRow, motherFirstChild[k], number});
    }
    std::sort(spouseFamilies.begin(), spouseFamilies.end(), [](const SpouseFamily& a, const SpouseFamily& b) {
        return a.person != b.person ? a.person < b.person : a.family < b.family;
    });
    spouses.reserve(spouseFamilies.size());
    for (size_t from = 0; from < spouseFamilies.size();) {
        size_t to = from + 1;
        while (to < spouseFamilies.size() && spouseFamilies[to].person == spouseFamilies[from].person)
            ++to;
        if (to == from + 1)
            spouses.push_back({spouseFamilies[from].person, 0, spouseFamilies[from].family});
        else
            for (const SpouseFamily* f : MarriagesAndChildrenInOrder(spouseFamilies.data() + from, to - from))
                spouses.push_back({f->person, static_cast<long long>(spouses.size()), f->family});
        from = to;
    }
    auto byPerson = [](const PersonLink& a, const PersonLink& b) {
        if (a.person != b.person)
            return a.person < b.person;
        return a.order != b.order ? a.order < b.order : a.family < b.family;
    };
    std::sort(spouses.begin(), spouses.end(), byPerson);
    std::sort(parents.begin(), parents.end(), byPerson);
    size_t spouseAt = 0, parentAt = 0;
    // The person's families of one sorted list, each once: the list is walked along with the persons.
    auto putFamilies = [this](const std::vector<PersonLink>& links, size_t& at, long long unitId,
                              std::string_view tag) {
        while (at < links.size() && links[at].person < unitId)
            ++at;
        for (int previous = 0; at < links.size() && links[at].person == unitId; ++at) {
            if (links[at].family == previous)
                continue;
            previous = links[at].family;
            PutPointer(1, tag, 'F', links[at].family);
            // An adoption is told by the ADOP event; any other pedigree by its own word.
            if (const wxString* pedigree = links[at].pedigree;
                pedigree && !pedigree->empty() && *pedigree != "adopted")
                Put(2, "PEDI", View(pedigree->utf8_string()));
        }
    };

    long long rowCount = 0;
    int lastPercent = -1;
    while (persons.Step()) {
        const long long unitId = persons.FieldInt(Q::P_UNIT);
        Start(0, "INDI");
        m_line = "0";
        AddPointer('I', unitId);
        m_line += " INDI";
        Emit();
        Put(1, "NAME",
            View(FormatGedcomName(persons.FieldText(Q::P_PREFIX), persons.FieldText(Q::P_GIVEN),
                                  persons.FieldText(Q::P_SURNAME), persons.FieldText(Q::P_POSTFIX))
                     .utf8_string()));
        // U is what a person without a SEX line gets; any other value is written as it is stored.
        const std::string_view sex = persons.FieldUtf8(Q::P_SEX);
        if (sex == "m" || sex == "f")
            Put(1, "SEX", sex == "m" ? "M" : "F");
        else if (!sex.empty() && sex != "U" && sex != "u")
            Put(1, "SEX", sex);
        while (noticeReady && notices.FieldInt(Q::N_UNIT) < unitId)
            noticeReady = notices.Step();
        while (noticeReady && notices.FieldInt(Q::N_UNIT) == unitId) {
            WriteNotice(notices, static_cast<int>(unitId));
            noticeReady = notices.Step();
        }
        Citation(1, persons.FieldInt(Q::P_SOURCE_ID), persons.FieldUtf8(Q::P_SOURCE_TEXT));
        WriteAdoptionEvents(static_cast<int>(unitId));
        if (const std::string_view refn = persons.FieldUtf8(Q::P_REFN); !refn.empty())
            Put(1, "REFN", refn);
        putFamilies(spouses, spouseAt, unitId, "FAMS");
        putFamilies(parents, parentAt, unitId, "FAMC");
        ++rowCount;
        const int percent = static_cast<int>(std::min<long long>(100, rowCount * 100 / unitCount));
        // The window gets a turn when the figure changes and every few hundred rows between.
        if ((percent != lastPercent || (rowCount & 255) == 0) && m_pProgress) {
            lastPercent = percent;
            if (!m_pProgress->Step(percent))
                return false;
        }
    }
    return true;
}

void GedcomExporter::WriteFamilies(int firstFamily, int lastFamily) {
    db::Statement marriages = Queries().Marriages();
    bool marriageReady = marriages.Step();
    size_t childAt = 0;
    std::vector<int> children;
    for (const FamilyRow& family : m_families) {
        const int number = FamilyNumber(family.id, firstFamily);
        m_line = "0";
        AddPointer('F', number);
        m_line += " FAM";
        Emit();
        while (marriageReady && marriages.FieldInt(Q::F_FAMILY) < family.id)
            marriageReady = marriages.Step();
        const bool marriage =
            marriageReady && marriages.FieldInt(Q::F_FAMILY) == family.id &&
            wxString::FromUTF8(std::string(marriages.FieldUtf8(Q::F_TAG)).c_str()).Upper() == "MARR";
        if (marriage) {
            db::Statement& m = marriages;
            const wxString beginType = m.FieldText(Q::F_BEGIN_TYPE);
            if (InTagList(kBeginEvents, beginType)) {
                Put(1, View(beginType.utf8_string()));
            } else {
                Put(1, "MARR");
                if (!beginType.empty())
                    Put(2, "TYPE", View(beginType.utf8_string()));
            }
            LongText(2, "NOTE", m.FieldUtf8(Q::F_DESCRIPTION));
            DateAndPlace(m, Q::F_BEGIN_PREFIX, Q::F_BEGIN_FROM, Q::F_BEGIN_TO, Q::F_BEGIN_PLACE);
            Citation(2, m.FieldInt(Q::F_SOURCE_ID), m.FieldUtf8(Q::F_SOURCE_TEXT));

            const wxString endType = m.FieldText(Q::F_END_TYPE);
            if (!m.FieldUtf8(Q::F_END_FROM).empty() || !m.FieldUtf8(Q::F_END_PLACE).empty() ||
                !endType.empty()) {
                if (InTagList(kEndEvents, endType)) {
                    Put(1, View(endType.utf8_string()));
                } else {
                    Put(1, "DIV");
                    if (!endType.empty())
                        Put(2, "TYPE", View(endType.utf8_string()));
                }
                DateAndPlace(m, Q::F_END_PREFIX, Q::F_END_FROM, Q::F_END_TO, Q::F_END_PLACE);
            }
        }
        if (family.father > 0)
            PutPointer(1, "HUSB", 'I', family.father);
        if (family.mother > 0)
            PutPointer(1, "WIFE", 'I', family.mother);
        if (marriage)
            LongText(1, "NOTE", marriages.FieldUtf8(Q::F_NOTE));
        // Each child once, even when the family has several rows in the tables.
        children.clear();
        while (childAt < m_children.size() && m_children[childAt].family < family.id)
            ++childAt;
        for (; childAt < m_children.size() && m_children[childAt].family == family.id; ++childAt) {
            const int child = m_children[childAt].child;
            if (child > 0 && std::find(children.begin(), children.end(), child) == children.end()) {
                children.push_back(child);
                PutPointer(1, "CHIL", 'I', child);
            }
        }
    }

    const int lastOrdinary = lastFamily + 1 - firstFamily;
    for (const CAdoptionData& a : m_adoptions) {
        if (a.m_nFamilyNumber <= lastOrdinary)
            continue;
        m_line = "0";
        AddPointer('F', a.m_nFamilyNumber);
        m_line += " FAM";
        Emit();
        if (a.m_nFatherId > 0)
            PutPointer(1, "HUSB", 'I', a.m_nFatherId);
        if (a.m_nMotherId > 0)
            PutPointer(1, "WIFE", 'I', a.m_nMotherId);
        if (a.m_nChildId > 0)
            PutPointer(1, "CHIL", 'I', a.m_nChildId);
    }
}

void GedcomExporter::WriteSources() {
    for (db::Statement rows = Queries().Sources(); rows.Step();) {
        const long long id = rows.FieldInt(0);
        if (!m_sourceIds.count(id))
            continue;
        m_line = "0";
        AddPointer('S', id);
        m_line += " SOUR";
        Emit();
        LongText(1, "TITL", rows.FieldUtf8(1));
    }
}

GedcomExporter::Result GedcomExporter::Run(const wxString& path) {
    m_adoptions.clear();
    m_adoptionsByChild.clear();
    m_strPictureFiles.clear();
    m_strMediaPath.clear();
    m_bCancelled = false;
    m_nUnconverted = 0;
    m_times = pf::PhaseTimes();

    // The saved query and the adoptions: an error is shown and the file still written (without them the
    // family pass fails in its turn and says so).
    try {
        Queries().CreateExportView();
        CollectAdoptions();
    } catch (const db::DbError& e) {
        ShowComError(e);
    }

    if (!m_file.OpenWrite(path, m_nCharset)) {
        ui::Message(wxString::Format(wxString::FromUTF8("GEDCOM filen %s kan inte skapas.\n%s"), path,
                                     m_file.GetErrorText()),
                    ui::Buttons::Ok, ui::Icon::Error);
        return Result::NotOpened;
    }
    try {
        WriteHeader();
        db::Statement owner = Queries().Owner();
        const bool hasOwner = owner.Step();
        if (hasOwner)
            LongText(1, "NOTE", owner.FieldUtf8(Q::O_INFO));
        WriteSubmitter(owner, hasOwner);
        owner.Reset();

        m_times.Mark("start");
        LoadFamilies();
        LoadSources();
        int firstFamily = 0, lastFamily = 0;
        if (!m_families.empty()) {
            firstFamily = static_cast<int>(m_families.front().id);
            lastFamily = static_cast<int>(m_families.back().id);
        }
        NumberAdoptions(firstFamily, lastFamily);
        for (size_t k = 0; k < m_adoptions.size(); ++k)
            m_adoptionsByChild[m_adoptions[k].m_nChildId].push_back(k);
        m_times.Mark("families and sources read");
        m_bCancelled = !WriteIndividuals(firstFamily);
        m_times.Mark("persons");
        WriteFamilies(firstFamily, lastFamily);
        m_times.Mark("families");
        WriteSources();
        Put(0, "TRLR");
        m_times.Mark("sources");
    } catch (const db::DbError& e) {
        m_file.Discard();
        ShowComError(e);
        return Result::Failed;
    }
    m_nUnconverted = m_file.GetUnconvertedCount();
    const bool closed = m_file.Close();
    m_times.Mark("sync and rename");
    if (!closed) {
        ui::Message(wxString::Format(wxString::FromUTF8("GEDCOM filen %s kunde inte skrivas.\n%s"), path,
                                     m_file.GetErrorText()),
                    ui::Buttons::Ok, ui::Icon::Error);
        return Result::Failed;
    }
    if (m_nUnconverted > 0)
        ui::Message(wxString::Format(L"%d tecken finns inte i den valda teckenuppsättningen och skrevs som "
                                     L"\"?\" i GEDCOM filen %s. Välj Unicode - UTF-8 för att behålla dem.",
                                     m_nUnconverted, path),
                    ui::Buttons::Ok, ui::Icon::Warning);
    return Result::Written;
}
