#include "gedcom/GedcomExporter.h"

#include <algorithm>

#include "core/Markup.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "gedcom/GedcomExportText.h"
#include "gedcom/ImportShared.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned IDS_PRODUCT_NAME = 124;
constexpr unsigned IDS_MAKER = 32912;
constexpr unsigned IDS_MAKER_ADDRESS = 32913;

// Tags GEDCOM defines for individuals; anything else is written as a user tag with a leading "_".
const wxString kAttributeTags = "CAST|DSCR|EDUC|NATI|NCHI|NMR|OCCU|PROP|RELI|SSN|TITL|";
const wxString kEventTags =
    "BIRT|CHR|DEAT|BURI|CREM|BAPM|BARM|BASM|BLES|CHRA|CONF|FCOM|ORDN|NATU|EMIG|IMMI|CENS|PROB|WILL|GRAD|"
    "RETI|EVEN|RESI|";
const wxString kAdoptionTag = "ADOP|";
const wxString kBeginEvents = "|ENGA|MARR|MARB|MARC|MARL|MARS|";
const wxString kEndEvents = "|ANUL|CENS|DIV|DIVF|";

// True when tag is one whole entry of a "|"-separated list (never a part of one: "IRT" is not BIRT).
bool InTagList(const wxString& list, const wxString& tag) {
    if (tag.empty())
        return false;
    size_t at = 0;
    while ((at = list.find(tag, at)) != wxString::npos) {
        const bool startsEntry = at == 0 || list[at - 1] == '|';
        const size_t end = at + tag.length();
        const bool endsEntry = end == list.length() || list[end] == '|';
        if (startsEntry && endsEntry)
            return true;
        ++at;
    }
    return false;
}

// Decimal text without a format call: the writer makes one or more for every line.
wxString Number(long long value) {
    wchar_t buffer[24];
    wchar_t* end = buffer + 24;
    wchar_t* p = end;
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
        *--p = static_cast<wchar_t>(L'0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        *--p = L'-';
    return wxString(p, end - p);
}

wxString Ref(const wchar_t* kind, long long id) {
    return L"@" + wxString(kind) + Number(id) + L"@";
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

// Columns of the notices statement, read by position.
enum NoticeColumn {
    N_UNIT,
    N_TAG,
    N_PREFIX_DATE,
    N_FROM,
    N_TO,
    N_PLACE,
    N_NOTE,
    N_SOURCE_TEXT,
    N_SOURCE_NOTE,
    N_DESCRIPTION,
    N_TYPE,
    N_ADDRESS,
    N_POST_OFFICE,
    N_POSTAL_CODE,
    N_COUNTRY,
    N_EMAIL,
    N_MEDIA_FILE,
    N_MEDIA_TITLE,
    N_NAME_PREFIX,
    N_GIVEN,
    N_SURNAME,
    N_POSTFIX,
};

const char kNoticesSql[] =
    "SELECT N.UnitId, N.Tag, N.FromDatePrefix, N.FromDate, N.ToDate, N.Place, N.NoteText, N.SourceText, "
    "S.SourceNote, N.Description, N.NoticeType, N.Address, N.PostOffice, N.PostalCode, N.Country, N.Email, "
    "N.MediaFilename, N.MediaTitle, N.Prefix, N.Givenname, N.Surname, N.Postfix "
    "FROM Notices AS N LEFT JOIN Sources AS S ON N.SourceId = S.SourceId ORDER BY N.UnitId, N.NoticeRow";

enum PersonColumn {
    P_UNIT,
    P_FATH,
    P_MOTH,
    P_CHIL,
    P_PREFIX,
    P_SURNAME,
    P_GIVEN,
    P_POSTFIX,
    P_SEX,
    P_SOURCE_TEXT,
    P_SOURCE_NOTE,
    P_REFN
};

enum FamilyColumn {
    F_FAMILY,
    F_FATHER,
    F_MOTHER,
    F_CHILD,
    F_DESCRIPTION,
    F_TAG,
    F_NOTE,
    F_BEGIN_PREFIX,
    F_BEGIN_FROM,
    F_BEGIN_TO,
    F_BEGIN_TYPE,
    F_BEGIN_PLACE,
    F_END_PREFIX,
    F_END_FROM,
    F_END_TO,
    F_END_TYPE,
    F_END_PLACE,
    F_SOURCE_NOTE,
    F_SOURCE_TEXT
};

wxString ViewCondition(const char* column, int viewId) {
    return wxString::Format("%s IN (SELECT UnitId FROM ViewUnits WHERE ViewId = %d) ", column, viewId);
}

}  // namespace

GedcomExporter::GedcomExporter(db::Connection& connection) : m_connection(connection) {}

wxString GedcomExporter::ExportViewSql(int viewId) {
    // Only the couple's marriage row belongs to the family: another relation of the same two persons would
    // repeat the family's lines. A marriage stored with row 0 is the first marriage, as the family tables
    // count it.
    wxString sql =
        "SELECT F.FamilyId, R.Description, R.Tag, R.NoteText, "
        "R.BeginFromDatePrefix, R.BeginFromDate, R.BeginToDate, R.BeginType, R.BeginPlace, "
        "R.EndFromDatePrefix, R.EndFromDate, R.EndToDate, R.EndType, R.EndPlace, S.SourceNote , R.SourceText "
        "FROM (WorkFamily AS F LEFT JOIN Relations AS R "
        "ON F.FatherId = R.UnitIdA AND F.MotherId = R.UnitIdB AND R.Tag = 'MARR' "
        "AND F.HusbandRow = coalesce(nullif(R.RelationRowA, 0), 1)) "
        "LEFT JOIN Sources AS S ON R.SourceId = S.SourceId ";
    if (viewId > 0)
        sql += "WHERE " + ViewCondition("R.UnitIdA", viewId) + "AND " + ViewCondition("R.UnitIdB", viewId);
    return sql;
}

void GedcomExporter::CreateExportView() {
    // Names of views compare without regard to case in SQLite, so an older "ZZGEDEXPORT" goes too.
    m_connection.Execute("DROP VIEW IF EXISTS zzGedExport");
    m_connection.Execute("CREATE VIEW zzGedExport AS " + ExportViewSql(m_nViewId));
}

bool GedcomExporter::IsMarriedCouple(int husbandId, int wifeId) {
    try {
        return m_connection
                   .QueryValue(
                       "SELECT count(*) FROM Relations WHERE Tag = 'MARR' AND UnitIdA = ? AND UnitIdB = ?",
                       {husbandId, wifeId})
                   .AsInt() >= 1;
    } catch (const db::DbError& e) {
        ShowComError(e);
        return false;
    }
}

void GedcomExporter::CollectAdoptions() {
    wxString sql =
        "SELECT R.UnitIdA, R.UnitIdB, R.Description, R.BeginFromDatePrefix, R.BeginFromDate, R.BeginToDate, "
        "R.BeginPlace, R.NoteText, U.Sex "
        "FROM Units AS U INNER JOIN Relations AS R ON U.UnitId = R.UnitIdB "
        "WHERE R.Tag = 'CHIL' AND R.Description IS NOT NULL ";
    if (m_nViewId > 0)
        sql += "AND " + ViewCondition("U.UnitId", m_nViewId);
    sql += "ORDER BY R.UnitIdA, R.UnitIdB";

    // A record names one parent until a second row of the same child with the first parent's spouse joins
    // them: then the couple adopted together.
    auto singleParent = [](CAdoptionData& a) { a.m_strAdoptedBy = a.m_nFatherId >= 1 ? "HUSB" : "WIFE"; };
    bool pending = false;
    CAdoptionData waiting;
    db::Statement rows = m_connection.Prepare(sql);
    while (rows.Step()) {
        CAdoptionData record;
        const int parent = static_cast<int>(rows.FieldInt(1));
        if (rows.FieldText(8) == "M")
            record.m_nFatherId = parent;
        else
            record.m_nMotherId = parent;
        record.m_nChildId = static_cast<int>(rows.FieldInt(0));
        record.m_strDate = FormatGedcomDate(rows.FieldText(3), rows.FieldText(4), rows.FieldText(5));
        record.m_strPlace = rows.FieldText(6);
        record.m_strNote = rows.FieldText(7);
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

void GedcomExporter::NumberAdoptions(int firstFamily, int lastFamily) {
    int counter = lastFamily;
    for (CAdoptionData& a : m_adoptions) {
        wxString sql = "SELECT FamilyId FROM WorkFamily WHERE FatherId ";
        db::Params params;
        if (a.m_nFatherId) {
            sql += "= ? AND MotherId ";
            params.push_back(a.m_nFatherId);
        } else {
            sql += "IS NULL AND MotherId ";
        }
        if (a.m_nMotherId) {
            sql += "= ?";
            params.push_back(a.m_nMotherId);
        } else {
            sql += "IS NULL";
        }
        db::Value found = m_connection.QueryValue(sql, params);
        const int familyId = found.IsNull() ? ++counter : found.AsInt();
        a.m_nFamilyNumber = FamilyNumber(familyId, firstFamily);
    }
}

CAdoptionData* GedcomExporter::FirstAdoptionOf(int childId) {
    auto it = m_adoptionsByChild.find(childId);
    return it == m_adoptionsByChild.end() ? nullptr : &m_adoptions[it->second.front()];
}

wxString GedcomExporter::PrepareExportText(const wxString& text) const {
    wxString result = m_bKeepMarkup ? text : GetPlainReportText(text);
    if (m_file.GetEncodingSetting() == kAnsel)
        result = ConvertToAnsel(result);
    return result;
}

void GedcomExporter::WriteLongText(int level, const wxString& tag, const wxString& text) {
    wxString rest = PrepareExportText(text);
    if (rest.empty())
        return;
    wxString currentTag = tag;
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        wxString line, nextTag;
        if (lf != wxString::npos && lf <= 59) {
            line = rest.Left(lf);
            if (line.EndsWith(L"\r"))
                line.RemoveLast();
            rest = rest.Mid(lf + 1);
            nextTag = L"CONT";
        } else if (lf == wxString::npos && rest.length() < 60) {
            line = rest;
            rest.clear();
        } else {
            // Cut at the last blank of the first 60 characters, the blank ending the line; a blank too near
            // the start would make a run of short lines, so then the cut is at 60.
            const size_t blank = rest.Left(60).rfind(' ');
            const size_t cut = blank != wxString::npos && blank >= 10 ? blank + 1 : 60;
            line = rest.Left(cut);
            rest = rest.Mid(cut);
            nextTag = L"CONC";
        }
        Line(Number(level) + L" " + currentTag + L" " + line);
        if (currentTag != L"CONT" && currentTag != L"CONC")
            ++level;
        currentTag = nextTag;
    }
}

void GedcomExporter::WriteSourceText(int level, const wxString& sourceText, const wxString& sourceNote) {
    WriteLongText(level, "SOUR", JoinWithBlank(sourceText, sourceNote));
}

void GedcomExporter::WriteHeader() {
    Line(L"0 HEAD");
    Line(L"1 SOUR Pellorania");
    Line(L"2 VERS " + CPelloraniaApp::GetProgramVersion());
    Line(L"2 NAME " + LoadResourceString(IDS_PRODUCT_NAME));
    Line(L"2 CORP " + LoadResourceString(IDS_MAKER));
    Line(L"3 ADDR " + LoadResourceString(IDS_MAKER_ADDRESS));
    Line(L"1 SUBM @U1@");
    Line(L"1 GEDC");
    Line(L"2 VERS 5.5");
    Line(L"2 FORM LINEAGE-LINKED");
    switch (m_file.GetEncodingSetting()) {
        case kAnsel:
            Line(L"1 CHAR ANSEL");
            break;
        case kUtf8:
        case kUtf16:
            Line(L"1 CHAR UNICODE");
            break;
        default:
            break;
    }
}

void GedcomExporter::WriteSubmitter(db::Statement& owner, bool hasOwner) {
    Line(L"0 @U1@ SUBM");
    if (!hasOwner) {
        Line(L"1 NAME na");
        Line(L"1 ADDR na");
        return;
    }
    m_strMediaPath = owner.FieldText(7);
    Line(L"1 NAME " + PrepareExportText(owner.FieldText(0)));
    wxString tag = "1 ADDR";
    auto put = [&](const wxString& value) {
        Line(tag + L" " + value);
        tag = "2 CONT";
    };
    const wxString address = PrepareExportText(owner.FieldText(1));
    if (!address.empty())
        for (const wxString& line : SplitStoredLines(address))
            put(line);
    const wxString postalCode = PrepareExportText(owner.FieldText(3));
    const wxString postOffice = PrepareExportText(owner.FieldText(2));
    if (!postalCode.empty() && !postOffice.empty())
        put(postalCode + L" " + postOffice);
    else if (!postOffice.empty())
        put(postOffice);
    const wxString country = PrepareExportText(owner.FieldText(4));
    if (!country.empty())
        put(country);
    const wxString email = PrepareExportText(owner.FieldText(5));
    if (!email.empty())
        put(email);
}

void GedcomExporter::WriteAdoptionEvents(int unitId) {
    auto it = m_adoptionsByChild.find(unitId);
    if (it == m_adoptionsByChild.end())
        return;
    for (size_t k : it->second) {
        const CAdoptionData& a = m_adoptions[k];
        Line(L"1 ADOP");
        if (!a.m_strDate.empty())
            Line(L"2 DATE " + a.m_strDate);
        if (!a.m_strPlace.empty())
            Line(L"2 PLAC " + a.m_strPlace);
        if (!a.m_strNote.empty())
            WriteLongText(2, "NOTE", a.m_strNote);
        Line(L"2 FAMC " + Ref(L"F", a.m_nFamilyNumber));
        Line(L"3 ADOP " + a.m_strAdoptedBy);
    }
}

void GedcomExporter::WriteNotice(db::Statement& n, int unitId) {
    const wxString tag = n.FieldText(N_TAG);
    const bool attribute = InTagList(kAttributeTags, tag);
    const wxString* eventList = &kEventTags;
    if (tag == L"ADOP") {
        if (CAdoptionData* a = FirstAdoptionOf(unitId)) {
            if (a->m_strPlace.empty())
                a->m_strPlace = n.FieldText(N_PLACE);
            if (a->m_strDate.empty())
                a->m_strDate =
                    FormatGedcomDate(n.FieldText(N_PREFIX_DATE), n.FieldText(N_FROM), n.FieldText(N_TO));
            if (a->m_strNote.empty())
                a->m_strNote = n.FieldText(N_NOTE);
            eventList = &kAdoptionTag;
        }
    }
    const wxString head = tag.Left(4);
    if (head == L"NOTE") {
        WriteLongText(1, tag, n.FieldText(N_NOTE));
        return;
    }
    if (head == L"NAME") {
        Line(L"1 NAME " +
             PrepareExportText(FormatGedcomName(n.FieldText(N_NAME_PREFIX), n.FieldText(N_GIVEN),
                                                n.FieldText(N_SURNAME), n.FieldText(N_POSTFIX))));
        const wxString type = PrepareExportText(n.FieldText(N_TYPE));
        if (!type.empty())
            Line(L"2 NOTE " + type);
        return;
    }
    if (tag == L"SOUR") {
        WriteSourceText(1, n.FieldText(N_SOURCE_TEXT), n.FieldText(N_SOURCE_NOTE));
        return;
    }

    // GEDCOM's own attribute and event tags go out as they are; a user tag keeps its "_" or gets one.
    const bool event = InTagList(*eventList, tag);
    const wxString written = attribute || event || tag.StartsWith(L"_") ? tag : L"_" + tag;
    const wxString description = n.FieldText(N_DESCRIPTION);
    if (attribute && !description.empty())
        Line(L"1 " + written + L" " + PrepareExportText(description));
    else
        Line(L"1 " + written);
    const wxString type = PrepareExportText(n.FieldText(N_TYPE));
    if (!type.empty())
        Line(L"2 TYPE " + type);
    if (!description.empty() && event)
        WriteLongText(2, "NOTE", description);
    const wxString from = n.FieldText(N_FROM);
    if (!from.empty())
        Line(L"2 DATE " + FormatGedcomDate(n.FieldText(N_PREFIX_DATE), from, n.FieldText(N_TO)));
    const wxString place = PrepareExportText(n.FieldText(N_PLACE));
    if (!place.empty())
        Line(L"2 PLAC " + place);

    wxString address = n.FieldText(N_ADDRESS);
    const wxString postalCode = n.FieldText(N_POSTAL_CODE), postOffice = n.FieldText(N_POST_OFFICE);
    const wxString postal =
        !postalCode.empty() && !postOffice.empty() ? postalCode + " " + postOffice : postalCode + postOffice;
    for (const wxString& part : {postal, n.FieldText(N_COUNTRY), n.FieldText(N_EMAIL)})
        if (!part.empty())
            address += address.empty() ? part : L"\n" + part;
    if (!address.empty())
        WriteLongText(2, "ADDR", address);

    const wxString media = n.FieldText(N_MEDIA_FILE);
    const size_t dot = media.rfind('.');
    if (!m_strMediaPath.empty() && !media.empty() && dot != wxString::npos && dot > 0) {
        Line(L"2 OBJE");
        wxString form = media.Mid(dot + 1);
        Line(L"3 FORM " + (form == L"jpg" ? wxString(L"jpeg") : form));
        const wxString title = n.FieldText(N_MEDIA_TITLE);
        if (!title.empty())
            Line(L"3 TITL " + title);
        // Paths in the file use "/" whatever the system: the reader joins them with its own folder.
        Line(L"3 FILE " + PrepareExportText(m_strMediaPath) + L"/" + PrepareExportText(media));
        m_strPictureFiles += media + "\r\n";
    }
    WriteLongText(2, "NOTE", n.FieldText(N_NOTE));
    WriteSourceText(2, n.FieldText(N_SOURCE_TEXT), n.FieldText(N_SOURCE_NOTE));
}

bool GedcomExporter::WriteIndividuals(int firstFamily) {
    const int unitCount = std::max(1, m_connection.QueryValue("SELECT count(UnitId) FROM Units").AsInt());
    wxString sql =
        "SELECT U.UnitId, F.FamilyId AS FATH, M.FamilyId AS MOTH, C.FamilyId AS CHIL, "
        "U.Prefix, U.Surname, U.Givenname, U.Postfix, U.Sex, U.SourceText, S.SourceNote, U.UserREFN "
        "FROM (((Units AS U LEFT JOIN WorkFamily AS M ON U.UnitId = M.MotherId) "
        "LEFT JOIN WorkFamily AS F ON U.UnitId = F.FatherId) "
        "LEFT JOIN WorkFamilyRelation AS C ON U.UnitId = C.ChildId) "
        "LEFT JOIN Sources AS S ON U.SourceId = S.SourceId ";
    if (m_nViewId > 0)
        sql += "WHERE " + ViewCondition("U.UnitId", m_nViewId);
    sql += "ORDER BY U.UnitId, M.WifeRow, F.HusbandRow";
    db::Statement persons = m_connection.Prepare(sql);
    db::Statement notices = m_connection.Prepare(kNoticesSql);
    bool noticeReady = notices.Step();

    long long previousUnit = 0;
    long long rowCount = 0;
    int lastPercent = -1;
    std::vector<int> spouseFamilies, parentFamilies;
    while (persons.Step()) {
        const long long unitId = persons.FieldInt(P_UNIT);
        if (unitId != previousUnit) {
            previousUnit = unitId;
            Line(L"0 " + Ref(L"I", unitId) + L" INDI");
            Line(L"1 NAME " + PrepareExportText(FormatGedcomName(
                                  persons.FieldText(P_PREFIX), persons.FieldText(P_GIVEN),
                                  persons.FieldText(P_SURNAME), persons.FieldText(P_POSTFIX))));
            const wxString sex = persons.FieldText(P_SEX).Upper();
            if (sex == L"M" || sex == L"F")
                Line(L"1 SEX " + sex);
            while (noticeReady && notices.FieldInt(N_UNIT) < unitId)
                noticeReady = notices.Step();
            while (noticeReady && notices.FieldInt(N_UNIT) == unitId) {
                WriteNotice(notices, static_cast<int>(unitId));
                noticeReady = notices.Step();
            }
            WriteSourceText(1, persons.FieldText(P_SOURCE_TEXT), persons.FieldText(P_SOURCE_NOTE));
            WriteAdoptionEvents(static_cast<int>(unitId));
            const wxString refn = persons.FieldText(P_REFN);
            if (!refn.empty())
                Line(L"1 REFN " + PrepareExportText(refn));
            spouseFamilies.clear();
            parentFamilies.clear();
        }
        // A person is a spouse in the families where the tables name him or her father or mother, whatever
        // the Sex column says (a husband of unknown sex keeps his families).
        for (int column : {P_FATH, P_MOTH}) {
            const long long familyId = persons.FieldInt(column);
            if (familyId <= 0)
                continue;
            const int number = FamilyNumber(familyId, firstFamily);
            if (std::find(spouseFamilies.begin(), spouseFamilies.end(), number) == spouseFamilies.end()) {
                spouseFamilies.push_back(number);
                Line(L"1 FAMS " + Ref(L"F", number));
            }
        }
        if (const long long familyId = persons.FieldInt(P_CHIL); familyId > 0) {
            const int number = FamilyNumber(familyId, firstFamily);
            if (std::find(parentFamilies.begin(), parentFamilies.end(), number) == parentFamilies.end()) {
                parentFamilies.push_back(number);
                Line(L"1 FAMC " + Ref(L"F", number));
            }
        }
        ++rowCount;
        const int percent = static_cast<int>(std::min<long long>(100, rowCount * 100 / unitCount));
        // The window gets a turn when the figure changes and every few hundred rows between.
        if ((percent != lastPercent || (rowCount & 255) == 0) && m_progress) {
            lastPercent = percent;
            if (!m_progress(percent))
                return false;
        }
    }
    return true;
}

void GedcomExporter::WriteFamilies(int firstFamily, int lastFamily) {
    db::Statement families = m_connection.Prepare(
        "SELECT A.FamilyId, A.FatherId, A.MotherId, B.ChildId, "
        "X.Description, X.Tag, X.NoteText, "
        "X.BeginFromDatePrefix, X.BeginFromDate, X.BeginToDate, X.BeginType, X.BeginPlace, "
        "X.EndFromDatePrefix, X.EndFromDate, X.EndToDate, X.EndType, X.EndPlace, X.SourceNote, X.SourceText "
        "FROM (WorkFamily AS A LEFT JOIN WorkFamilyRelation AS B ON A.FamilyId = B.FamilyId) "
        "LEFT JOIN zzGedExport AS X ON A.FamilyId = X.FamilyId "
        "ORDER BY A.FamilyId, B.FatherRow, B.MotherRow");
    int previous = 0;
    std::vector<long long> children;
    while (families.Step()) {
        const int number = FamilyNumber(families.FieldInt(F_FAMILY), firstFamily);
        if (number != previous) {
            previous = number;
            children.clear();
            Line(L"0 " + Ref(L"F", number) + L" FAM");
            const bool marriage = families.FieldText(F_TAG).Upper() == "MARR";
            if (marriage) {
                const wxString beginType = families.FieldText(F_BEGIN_TYPE);
                if (InTagList(kBeginEvents, beginType)) {
                    Line(L"1 " + PrepareExportText(beginType));
                } else {
                    Line(L"1 MARR");
                    if (!beginType.empty())
                        Line(L"2 TYPE " + PrepareExportText(beginType));
                }
                WriteLongText(2, "NOTE", families.FieldText(F_DESCRIPTION));
                const wxString from = families.FieldText(F_BEGIN_FROM);
                if (!from.empty())
                    Line(L"2 DATE " + FormatGedcomDate(families.FieldText(F_BEGIN_PREFIX), from,
                                                       families.FieldText(F_BEGIN_TO)));
                const wxString place = PrepareExportText(families.FieldText(F_BEGIN_PLACE));
                if (!place.empty())
                    Line(L"2 PLAC " + place);
                WriteSourceText(2, families.FieldText(F_SOURCE_TEXT), families.FieldText(F_SOURCE_NOTE));

                const wxString endFrom = families.FieldText(F_END_FROM);
                const wxString endPlace = families.FieldText(F_END_PLACE);
                const wxString endType = families.FieldText(F_END_TYPE);
                if (!endFrom.empty() || !endPlace.empty() || !endType.empty()) {
                    if (InTagList(kEndEvents, endType)) {
                        Line(L"1 " + PrepareExportText(endType));
                    } else {
                        Line(L"1 DIV");
                        if (!endType.empty())
                            Line(L"2 TYPE " + PrepareExportText(endType));
                    }
                    if (!endFrom.empty())
                        Line(L"2 DATE " + FormatGedcomDate(families.FieldText(F_END_PREFIX), endFrom,
                                                           families.FieldText(F_END_TO)));
                    const wxString preparedEndPlace = PrepareExportText(endPlace);
                    if (!preparedEndPlace.empty())
                        Line(L"2 PLAC " + preparedEndPlace);
                }
            }
            if (const long long father = families.FieldInt(F_FATHER); father > 0)
                Line(L"1 HUSB " + Ref(L"I", father));
            if (const long long mother = families.FieldInt(F_MOTHER); mother > 0)
                Line(L"1 WIFE " + Ref(L"I", mother));
            if (marriage)
                WriteLongText(1, "NOTE", families.FieldText(F_NOTE));
        }
        // Each child once, even when the family has several rows in the saved query.
        const long long child = families.FieldInt(F_CHILD);
        if (child > 0 && std::find(children.begin(), children.end(), child) == children.end()) {
            children.push_back(child);
            Line(L"1 CHIL " + Ref(L"I", child));
        }
    }

    const int lastOrdinary = lastFamily + 1 - firstFamily;
    for (const CAdoptionData& a : m_adoptions) {
        if (a.m_nFamilyNumber <= lastOrdinary)
            continue;
        Line(L"0 " + Ref(L"F", a.m_nFamilyNumber) + L" FAM");
        if (a.m_nFatherId > 0)
            Line(L"1 HUSB " + Ref(L"I", a.m_nFatherId));
        if (a.m_nMotherId > 0)
            Line(L"1 WIFE " + Ref(L"I", a.m_nMotherId));
        if (a.m_nChildId > 0)
            Line(L"1 CHIL " + Ref(L"I", a.m_nChildId));
    }
}

GedcomExporter::Result GedcomExporter::Run(const wxString& path) {
    m_adoptions.clear();
    m_adoptionsByChild.clear();
    m_strPictureFiles.clear();
    m_strMediaPath.clear();
    m_bCancelled = false;

    // The saved query and the adoptions: an error is shown and the file still written (without them the
    // family pass fails in its turn and says so).
    try {
        CreateExportView();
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
        db::Statement owner = m_connection.Prepare(
            "SELECT OwnerName, OwnerAddress, OwnerPostOffice, OwnerPostalCode, OwnerCountry, OwnerEmail, "
            "OwnerInfo, mediapath FROM VemoVariables");
        const bool hasOwner = owner.Step();
        if (hasOwner)
            WriteLongText(1, "NOTE", owner.FieldText(6));
        WriteSubmitter(owner, hasOwner);
        owner.Reset();

        int firstFamily = 0, lastFamily = 0;
        {
            db::Statement range = m_connection.Prepare("SELECT min(FamilyId), max(FamilyId) FROM WorkFamily");
            if (range.Step()) {
                firstFamily = static_cast<int>(range.FieldInt(0));
                lastFamily = static_cast<int>(range.FieldInt(1));
            }
        }
        NumberAdoptions(firstFamily, lastFamily);
        for (size_t k = 0; k < m_adoptions.size(); ++k)
            m_adoptionsByChild[m_adoptions[k].m_nChildId].push_back(k);
        m_bCancelled = !WriteIndividuals(firstFamily);
        WriteFamilies(firstFamily, lastFamily);
        Line(L"0 TRLR");
    } catch (const db::DbError& e) {
        m_file.Discard();
        ShowComError(e);
        return Result::Failed;
    }
    if (!m_file.Close()) {
        ui::Message(wxString::Format(wxString::FromUTF8("GEDCOM filen %s kunde inte skrivas.\n%s"), path,
                                     m_file.GetErrorText()),
                    ui::Buttons::Ok, ui::Icon::Error);
        return Result::Failed;
    }
    return Result::Written;
}
