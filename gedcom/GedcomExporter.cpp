#include "gedcom/GedcomExporter.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>

#include "core/Markup.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "gedcom/GedcomExportText.h"
#include "family/Couples.h"
#include "family/DatabaseVariables.h"
#include "family/FamilyMarriages.h"
#include "family/FamilyTableReads.h"
#include "family/GedcomExportQueries.h"
#include "family/MediaPathSetting.h"
#include "family/NoticeReads.h"
#include "family/ParentGraph.h"
#include "family/PersonSets.h"
#include "family/ReadTransaction.h"
#include "family/RelationReads.h"
#include "family/SourceNotes.h"
#include "family/UnitReads.h"
#include "gedcom/ImportShared.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionLock.h"
#include "platform/db/Statement.h"
#include "platform/text/Utf.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned IDS_PRODUCT_NAME = 124;
constexpr unsigned IDS_MAKER = 32912;
constexpr unsigned IDS_MAKER_ADDRESS = 32913;

constexpr std::string_view kBeginEvents = "|ENGA|MARR|MARB|MARC|MARL|MARS|";
constexpr std::string_view kEndEvents = "|ANUL|CENS|DIV|DIVF|";

std::string_view View(const std::string& s) {
    return std::string_view(s);
}

// The family numbers of the file: the smallest FamilyId is @F1@.
int FamilyNumber(long long familyId, int firstFamily) {
    return static_cast<int>(familyId) + 1 - firstFamily;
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
    // A person married thousands of times has as many families: a family placed is marked, not looked for.
    std::vector<const Family*> placed;
    std::vector<bool> marked(count, false);
    auto isPlaced = [&](const Family* f) { return marked[static_cast<size_t>(f - families)]; };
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
        marked[static_cast<size_t>(next - families)] = true;
    }
    placed.insert(placed.end(), neither.begin(), neither.end());
    return placed;
}

// Whether a relation's tag is MARR in any case, as the tag's text in capitals would say: a text up to its
// first NUL. No letter beyond ASCII has M, A or R as its capital.
bool IsMarriageTag(std::string_view tag) {
    tag = tag.substr(0, tag.find('\0'));
    if (tag.size() != 4)
        return false;
    for (size_t k = 0; k < 4; ++k)
        if ((tag[k] & ~0x20) != "MARR"[k])
            return false;
    return true;
}

// The UTF-8 of a text as its wxString gives it back: the stored bytes themselves when they are plain UTF-8,
// else what the wide text makes of them, kept in room.
std::string_view TextBytes(const RowText& text, std::string& room) {
    const std::string_view bytes = text.Utf8();
    if (pf::text::IsWellFormedUtf8(bytes, false))
        return bytes;
    room = text.Text().utf8_string();
    return room;
}

}  // namespace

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
        {"Notices.MediaFilename",
         "the folders below the picture folder: the importing database keeps the file's name alone"},
        {"Notices.FromDatePrefix", "of a NAME notice: GEDCOM gives a name no date"},
        {"Notices.FromDate", "as Notices.FromDatePrefix"},
        {"Notices.ToDate", "as Notices.FromDatePrefix"},
        {"Notices.Description", "of a NOTE notice: the note is its text alone"},
        {"Views.Description", "person sets are the database's own: none comes back"},
        {"ViewUnits.UnitId", "as Views.Description"},
        {"conversions.ToText", "place inflections are the database's own: none comes back"},
    };
    return kColumns;
}

GedcomExportQueries GedcomExporter::Queries() {
    return GedcomExportQueries(m_connection, m_nViewId);
}

std::optional<std::pair<int, int>> GedcomExporter::MarriedCouple(int first, int second) {
    if (first <= 0 || second <= 0 || first == second)
        return std::nullopt;
    try {
        // The couple's first marriage names its husband, as it names the father of the couple's families.
        const std::vector<RelationRecord> marriages =
            RelationReads(m_connection).MarriagesBetween(first, second);
        if (marriages.empty())
            return std::nullopt;
        return std::make_pair(marriages.front().UnitIdA, marriages.front().UnitIdB);
    } catch (const db::DbError& e) {
        ShowComError(e);
        return std::nullopt;
    }
}

void GedcomExporter::CollectAdoptions() {
    // A parent takes the side the parent rule gives it, as in the family tables: one of unknown sex where its
    // marriages place it, one they do not place as a father.
    family::MarriageRoles roles(m_connection);

    // A record names one parent until a second row of the same child with the first parent's spouse joins
    // them: then the couple adopted together.
    auto singleParent = [](CAdoptionData& a) { a.m_strAdoptedBy = a.m_nFatherId >= 1 ? "HUSB" : "WIFE"; };
    bool pending = false;
    CAdoptionData waiting;
    RecordCursor<AdoptiveRelation> rows = RelationReads(m_connection).Adoptions(m_nViewId);
    while (std::optional<AdoptiveRelation> row = rows.Next()) {
        const RelationRecord& r = row->relation;
        CAdoptionData record;
        const int parent = r.UnitIdB;
        const wxString& sex = row->parentSex;
        const family::MarriageRoles::Role role =
            sex == "M" || sex == "F" ? family::MarriageRoles::Role() : roles.Of(parent);
        if (family::SideOf(sex, role.husband, role.wife) != family::ParentSide::Mother)
            record.m_nFatherId = parent;
        else
            record.m_nMotherId = parent;
        record.m_nChildId = r.UnitIdA;
        record.m_strDate = FormatGedcomDate(r.BeginFromDatePrefix, r.BeginFromDate, r.BeginToDate);
        record.m_strPlace = r.BeginPlace;
        record.m_strNote = r.NoteText;
        record.m_strType = r.BeginType;
        record.m_nSourceId = r.SourceId;
        record.m_strSourceText = r.SourceText;
        if (!pending) {
            waiting = std::move(record);
            pending = true;
            continue;
        }
        if (waiting.m_nChildId == record.m_nChildId) {
            // Married to each other, the two adopted together: the marriage row, not their sexes, says which
            // is the husband, as it says which is the father of their family.
            const int first = waiting.m_nFatherId ? waiting.m_nFatherId : waiting.m_nMotherId;
            const int second = record.m_nFatherId ? record.m_nFatherId : record.m_nMotherId;
            const bool secondIsFather = record.m_nFatherId && !waiting.m_nFatherId;
            if (const auto couple =
                    secondIsFather ? MarriedCouple(second, first) : MarriedCouple(first, second)) {
                waiting.m_nFatherId = couple->first;
                waiting.m_nMotherId = couple->second;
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
    {
        // One hold of the connection for both reads rather than one for each call.
        const db::ConnectionLock lock(m_connection);
        FamilyTableReads tables(m_connection);
        RecordCursor<WorkFamilyCouple> couples = tables.Couples();
        while (const std::optional<WorkFamilyCouple> f = couples.Next())
            m_families.push_back({f->FamilyId, f->FatherId, f->MotherId, f->HusbandRow, f->WifeRow});
        RecordCursor<WorkFamilyChild> children = tables.Children();
        while (std::optional<WorkFamilyChild> c = children.Next())
            m_children.push_back({c->FamilyId, c->ChildId, std::move(c->Pedigree)});
    }
    PairParentsOfOneSide();
    JoinStepParentAdoptions();
}

// The family tables pair a father with a mother, and two parents of one side only when they are married to
// each other: two fathers (or two mothers) of a child who are not stand there as a family of each with the
// child. A reader would see two families where there is one: a child whose only families by birth are two
// such one-parent families gets one family of both parents, and the one-parent families it leaves without
// children go.
void GedcomExporter::PairParentsOfOneSide() {
    const auto oneParent = [](const FamilyRow& f) { return (f.father > 0) != (f.mother > 0); };
    std::unordered_map<long long, size_t> familyIndex;
    bool anyOneParent = false;
    for (size_t k = 0; k < m_families.size(); ++k) {
        familyIndex.emplace(m_families[k].id, k);
        anyOneParent = anyOneParent || oneParent(m_families[k]);
    }
    if (!anyOneParent)
        return;
    // Per child, its rows in one-parent families by birth, and whether it has any other family.
    struct ChildFamilies {
        std::vector<size_t> rows;
        bool other = false;
    };
    std::unordered_map<int, ChildFamilies> byChild;
    for (size_t k = 0; k < m_children.size(); ++k) {
        const ChildRow& c = m_children[k];
        const auto f = familyIndex.find(c.family);
        if (c.child <= 0 || f == familyIndex.end())
            continue;
        // An adoptive row stays where it is and leaves the child's families by birth to be paired.
        if (!c.pedigree.empty())
            continue;
        ChildFamilies& families = byChild[c.child];
        if (oneParent(m_families[f->second]))
            families.rows.push_back(k);
        else
            families.other = true;
    }
    const auto parentOf = [&](size_t row) {
        const FamilyRow& f = m_families[familyIndex.at(m_children[row].family)];
        return f.father > 0 ? f.father : f.mother;
    };
    const auto couple = [](int a, int b) {
        return (static_cast<unsigned long long>(static_cast<unsigned>(std::min(a, b))) << 32) |
               static_cast<unsigned>(std::max(a, b));
    };
    std::unordered_map<unsigned long long, long long> coupleFamily;
    for (const FamilyRow& f : m_families)
        if (f.father > 0 && f.mother > 0)
            coupleFamily.try_emplace(couple(f.father, f.mother), f.id);
    long long nextId = m_families.back().id;
    std::vector<bool> dropped(m_children.size(), false);
    std::unordered_set<long long> emptied;
    for (size_t k = 0; k < m_children.size(); ++k) {
        const auto found = byChild.find(m_children[k].child);
        if (found == byChild.end() || found->second.other || found->second.rows.size() != 2 ||
            found->second.rows.front() != k)
            continue;
        const size_t first = found->second.rows[0], second = found->second.rows[1];
        const int a = parentOf(first), b = parentOf(second);
        if (a == b)
            continue;
        const auto [at, made] = coupleFamily.try_emplace(couple(a, b), nextId + 1);
        if (made) {
            // Of a couple without a marriage the husband is the one the child has first in its order of
            // parents, as it was stored (a read file's HUSB): the tables' order of ids would swap them.
            const bool firstIsHusband = FirstInOrderOfParents(m_children[k].child, a, b);
            ++nextId;
            m_families.push_back({nextId, firstIsHusband ? a : b, firstIsHusband ? b : a, 0, 0});
        }
        emptied.insert(m_children[first].family);
        emptied.insert(m_children[second].family);
        m_children[first].family = at->second;
        dropped[second] = true;
    }
    if (emptied.empty())
        return;
    DropChildRows(dropped);
    DropEmptiedFamilies(emptied);
}

// A child by birth of one partner of a couple and adopted by the other alone (a step-parent's adoption)
// stands in the family tables in a family of each partner alone. A reader of the file would see three
// families where there is one, the couple's without the child: the child is written in the couple's family
// instead (of a couple married more than once, in the marriage the child belongs to), by birth, and its ADOP
// event points there naming the adopting partner. Only where the adoption's pedigree is told by the event
// alone: the one FAMC line of the child could not say another beside the birth.
void GedcomExporter::JoinStepParentAdoptions() {
    std::unordered_map<int, std::vector<size_t>> rowsOfChild;  // of the children adopted by one parent
    for (const CAdoptionData& a : m_adoptions)
        if (a.m_strAdoptedBy != "BOTH")
            rowsOfChild.try_emplace(a.m_nChildId);
    if (rowsOfChild.empty())
        return;
    for (size_t k = 0; k < m_children.size(); ++k)
        if (const auto found = rowsOfChild.find(m_children[k].child); found != rowsOfChild.end())
            found->second.push_back(k);
    std::unordered_map<long long, size_t> familyIndex;
    for (size_t k = 0; k < m_families.size(); ++k)
        familyIndex.emplace(m_families[k].id, k);
    // The one parent of a family of one parent; 0 for a family of two or of none.
    const auto aloneIn = [&](long long familyId) {
        const auto found = familyIndex.find(familyId);
        if (found == familyIndex.end())
            return 0;
        const FamilyRow& f = m_families[found->second];
        return (f.father > 0) != (f.mother > 0) ? std::max(f.father, f.mother) : 0;
    };

    std::vector<bool> dropped(m_children.size(), false);
    std::unordered_set<long long> emptied;
    struct Moved {
        int child = 0, parent = 0;  // the child and its parent by birth
        long long family = 0;       // the couple's family it went to
    };
    std::vector<Moved> moved;
    // The families of each married couple, in the order of its marriages; made when first asked.
    std::unordered_map<std::uint64_t, std::vector<size_t>> marriageFamilies;
    for (CAdoptionData& a : m_adoptions) {
        const auto rows = rowsOfChild.find(a.m_nChildId);
        if (a.m_strAdoptedBy == "BOTH" || rows == rowsOfChild.end())
            continue;
        const int adopter = a.m_nFatherId > 0 ? a.m_nFatherId : a.m_nMotherId;
        // The child's one family by birth, of one parent, and its adoptive row in the adopter's family alone.
        size_t birthRow = 0, adoptiveRow = 0;
        int births = 0, adoptive = 0;
        for (size_t k : rows->second) {
            if (m_children[k].pedigree.empty()) {
                ++births;
                birthRow = k;
            } else if (aloneIn(m_children[k].family) == adopter && !dropped[k]) {
                ++adoptive;
                adoptiveRow = k;
            }
        }
        const int parent = births == 1 ? aloneIn(m_children[birthRow].family) : 0;
        if (parent == 0 || parent == adopter || adoptive != 1 ||
            !PedigreeToldByAdoptionEvent(m_children[adoptiveRow].pedigree))
            continue;
        // The couple's families, one for each marriage in its order (family/Couples.h).
        const std::vector<RelationRecord> marriages =
            RelationReads(m_connection).MarriagesBetween(parent, adopter);
        if (marriages.empty())
            continue;
        if (marriageFamilies.empty())
            for (size_t k = 0; k < m_families.size(); ++k)
                if (m_families[k].father > 0 && m_families[k].mother > 0 && m_families[k].husbandRow >= 1)
                    marriageFamilies[family::CoupleKey(m_families[k].father, m_families[k].mother)].push_back(
                        k);
        const auto found = marriageFamilies.find(family::CoupleKey(parent, adopter));
        if (found == marriageFamilies.end())
            continue;
        const std::vector<size_t>& coupleFamilies = found->second;
        std::vector<family::CoupleMarriage> inOrder;
        for (const RelationRecord& m : marriages)
            inOrder.push_back({m.RelationId, m.UnitIdA, m.UnitIdB, m.RelationRowA, m.RelationRowB,
                               family::DateKey(m.BeginFromDate)});
        size_t marriage = 0;
        if (inOrder.size() > 1) {
            const std::unordered_map<int, int> birth = UnitReads(m_connection).BirthDates({a.m_nChildId});
            marriage = family::MarriageOfChild(inOrder, birth.empty() ? 0 : birth.begin()->second);
        }
        const FamilyRow& couple = m_families[coupleFamilies[std::min(marriage, coupleFamilies.size() - 1)]];

        emptied.insert(m_children[birthRow].family);
        emptied.insert(m_children[adoptiveRow].family);
        m_children[birthRow].family = couple.id;
        dropped[adoptiveRow] = true;
        moved.push_back({a.m_nChildId, parent, couple.id});
        a.m_nFatherId = couple.father;
        a.m_nMotherId = couple.mother;
        a.m_strAdoptedBy = couple.father == adopter ? "HUSB" : "WIFE";
        a.m_nFamilyId = couple.id;
    }
    if (moved.empty())
        return;
    DropChildRows(dropped);
    // A moved child stands among the couple's children where its family's id put it: it goes where its
    // parent by birth has it among them.
    for (const auto& [movedChild, parent, familyId] : moved) {
        const int child = movedChild;  // a lambda may not capture a structured binding in every compiler
        const auto first = std::lower_bound(m_children.begin(), m_children.end(), familyId,
                                            [](const ChildRow& c, long long id) { return c.family < id; });
        auto last = first;
        while (last != m_children.end() && last->family == familyId)
            ++last;
        const auto at = std::find_if(first, last, [child](const ChildRow& c) { return c.child == child; });
        if (at == last)
            continue;
        std::unordered_map<int, size_t> order;
        for (const RelationRecord& r : RelationReads(m_connection).Children(parent))
            order.try_emplace(r.UnitIdA, order.size());
        const auto rank = [&order](int id) {
            const auto found = order.find(id);
            return found == order.end() ? std::numeric_limits<size_t>::max() : found->second;
        };
        // Before the first of the others that the parent has after it.
        auto to = first;
        while (to != last && (to == at || rank(to->child) <= rank(child)))
            ++to;
        if (to < at)
            std::rotate(to, at, at + 1);
        else
            std::rotate(at, at + 1, to);
    }
    DropEmptiedFamilies(emptied);
}

void GedcomExporter::DropChildRows(const std::vector<bool>& dropped) {
    size_t kept = 0;
    for (size_t k = 0; k < m_children.size(); ++k)
        if (!dropped[k])
            m_children[kept++] = std::move(m_children[k]);
    m_children.resize(kept);
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const ChildRow& x, const ChildRow& y) { return x.family < y.family; });
}

void GedcomExporter::DropEmptiedFamilies(std::unordered_set<long long>& emptied) {
    for (const ChildRow& c : m_children)
        emptied.erase(c.family);
    std::erase_if(m_families, [&](const FamilyRow& f) { return emptied.count(f.id) != 0; });
}

bool GedcomExporter::FirstInOrderOfParents(int childId, int parent, int other) {
    try {
        for (const RelationRecord& relation : RelationReads(m_connection).Parents(childId)) {
            if (relation.IsAdoption())
                continue;
            if (relation.UnitIdB == parent)
                return true;
            if (relation.UnitIdB == other)
                return false;
        }
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
    return parent < other;
}

void GedcomExporter::LoadSources() {
    m_sourceIds = SourceNotes(m_connection).CitedIds(m_nViewId);
}

void GedcomExporter::NumberAdoptions(int firstFamily, int lastFamily) {
    std::unordered_map<unsigned long long, long long> byCouple;
    for (const FamilyRow& f : m_families)
        byCouple.try_emplace((static_cast<unsigned long long>(static_cast<unsigned>(f.father)) << 32) |
                                 static_cast<unsigned>(f.mother),
                             f.id);
    int counter = lastFamily;
    for (CAdoptionData& a : m_adoptions) {
        if (a.m_nFamilyId > 0) {
            a.m_nFamilyNumber = FamilyNumber(a.m_nFamilyId, firstFamily);
            continue;
        }
        const auto found =
            byCouple.find((static_cast<unsigned long long>(static_cast<unsigned>(a.m_nFatherId)) << 32) |
                          static_cast<unsigned>(a.m_nMotherId));
        const long long familyId = found == byCouple.end() ? ++counter : found->second;
        a.m_nFamilyNumber = FamilyNumber(familyId, firstFamily);
    }
}

wxString GedcomExporter::PrepareExportText(const wxString& text) const {
    return m_bKeepMarkup ? text : GetPlainReportText(text);
}

GedcomLineWriter& GedcomExporter::Lines() {
    m_lines.m_bKeepMarkup = m_bKeepMarkup;
    m_lines.m_pSourceIds = &m_sourceIds;
    m_lines.SendTo(m_file);
    return m_lines;
}

void GedcomExporter::WriteLongText(int level, const wxString& tag, const wxString& text) {
    Lines().LongText(level, View(tag.utf8_string()), View(text.utf8_string()));
}

void GedcomExporter::WriteCitation(int level, long long sourceId, const wxString& sourceText) {
    Lines().Citation(level, sourceId, View(sourceText.utf8_string()));
}

void GedcomExporter::WriteHeader() {
    GedcomLineWriter& out = Lines();
    out.Put(0, "HEAD");
    out.Put(1, "SOUR", "Pellorania");
    out.Put(2, "VERS", View(CPelloraniaApp::GetProgramVersion().utf8_string()));
    out.Put(2, "NAME", View(LoadResourceString(IDS_PRODUCT_NAME).utf8_string()));
    out.Put(2, "CORP", View(LoadResourceString(IDS_MAKER).utf8_string()));
    out.Put(3, "ADDR", View(LoadResourceString(IDS_MAKER_ADDRESS).utf8_string()));
    out.PutPointer(1, "SUBM", 'U', 1);
    out.Put(1, "GEDC");
    out.Put(2, "VERS", "5.5");
    out.Put(2, "FORM", "LINEAGE-LINKED");
    switch (m_file.GetEncodingSetting()) {
        case kAnsel:
            out.Put(1, "CHAR", "ANSEL");
            break;
        case kUtf8:
        case kUtf16:
            out.Put(1, "CHAR", "UNICODE");
            break;
        default:
            // A reader must not have to guess the code page.
            out.Put(1, "CHAR", "ANSI");
            break;
    }
}

void GedcomExporter::WriteSubmitter(const std::optional<DatabaseVariables::Owner>& owner) {
    GedcomLineWriter& out = Lines();
    out.Start(0, "SUBM");
    out.m_line = "0 @U1@ SUBM";
    out.Emit();
    if (!owner) {
        out.Put(1, "NAME", "na");
        out.Put(1, "ADDR", "na");
        return;
    }
    m_strMediaPath = ReadMediaPathSetting(m_connection);
    out.Put(1, "NAME", View(PrepareExportText(owner->name).utf8_string()));
    const std::string street = owner->address.utf8_string(), postalCode = owner->postalCode.utf8_string(),
                      postOffice = owner->postOffice.utf8_string(), country = owner->country.utf8_string(),
                      email = owner->email.utf8_string();
    if (!street.empty() || !postalCode.empty() || !postOffice.empty() || !country.empty() || !email.empty())
        out.Address(1, street, postalCode, postOffice, country, email);
}

void GedcomExporter::LinkPersons(int firstFamily, std::vector<GedcomPersonLink>& spouses,
                                 std::vector<GedcomPersonLink>& parents) {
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
    {
        RecordCursor<ParentLink> relations = RelationReads(m_connection).ParentLinks();
        // One hold of the connection for the whole read rather than one for each call.
        const db::ConnectionLock lock(m_connection);
        while (const std::optional<ParentLink> link = relations.Next()) {
            Rows& rows = childRows[pair(link->ChildId, link->ParentId)];
            rows.child = std::min(rows.child, link->ChildRow);
            rows.parent = std::min(rows.parent, link->ParentRow);
        }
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
    auto byPerson = [](const GedcomPersonLink& a, const GedcomPersonLink& b) {
        if (a.person != b.person)
            return a.person < b.person;
        return a.order != b.order ? a.order < b.order : a.family < b.family;
    };
    std::sort(spouses.begin(), spouses.end(), byPerson);
    std::sort(parents.begin(), parents.end(), byPerson);
}

bool GedcomExporter::WriteBlock(const GedcomPersonBlock& block, long long& rowCount, int unitCount,
                                int& lastPercent) {
    const bool utf8 = m_file.GetEncodingSetting() == kUtf8;
    size_t textFrom = 0, lineFrom = 0, picturesFrom = 0, sourcesFrom = 0;
    int blankedFrom = 0, phrasesFrom = 0;
    // The lines of the persons so far to the file.
    auto put = [&](const GedcomPersonBlock::Person& upTo) {
        if (utf8) {
            m_file.WriteEncodedLines(std::string_view(block.text).substr(textFrom, upTo.textEnd - textFrom));
        } else {
            for (; lineFrom < upTo.lineCount; ++lineFrom) {
                const size_t end = block.lineEnds[lineFrom];
                GedcomLineWriter::WriteLine(m_file,
                                            std::string_view(block.text).substr(textFrom, end - textFrom));
                textFrom = end + 1;
            }
        }
        textFrom = upTo.textEnd;
        m_pictureFilesUtf8.append(block.pictures, picturesFrom, upTo.picturesEnd - picturesFrom);
        picturesFrom = upTo.picturesEnd;
        m_citedSources.insert(block.sources.begin() + static_cast<std::ptrdiff_t>(sourcesFrom),
                              block.sources.begin() + static_cast<std::ptrdiff_t>(upTo.sourcesEnd));
        sourcesFrom = upTo.sourcesEnd;
        m_nBlankedLineEnds += upTo.blankedLineEnds - blankedFrom;
        blankedFrom = upTo.blankedLineEnds;
        m_nDatePhrases += upTo.datePhrases - phrasesFrom;
        phrasesFrom = upTo.datePhrases;
    };
    for (const GedcomPersonBlock::Person& person : block.persons) {
        ++rowCount;
        // Written whatever comes: a stop is looked for only once the person's lines are in the file.
        m_writtenPersons.push_back(person.unitId);
        const int percent = static_cast<int>(std::min<long long>(100, rowCount * 100 / unitCount));
        // The window gets a turn when the figure changes and every few hundred rows between.
        if ((percent != lastPercent || (rowCount & 255) == 0) && m_pProgress) {
            lastPercent = percent;
            put(person);
            if (!m_pProgress->Step(percent))
                return false;
        }
    }
    if (!block.persons.empty())
        put(block.persons.back());
    return true;
}

namespace {

// The processor time the calling thread has taken since it started.
double ThreadProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The statements one thread reads its blocks with, and the maker of its records.
class BlockReader {
public:
    BlockReader(db::Connection& connection, int viewId, const GedcomPersonContext& context, bool lineEnds)
        : m_persons(UnitReads(connection).TextsInRange(viewId)),
          m_notices(NoticeReads(connection).TextsInRange(viewId)),
          m_records(context, lineEnds) {}

    void Make(long long firstUnit, long long lastUnit, GedcomPersonBlock& block) {
        m_persons.Restart({firstUnit, lastUnit});
        m_notices.Restart({firstUnit, lastUnit});
        m_records.Make(m_persons, m_notices, block);
        // Done with, so that no read of this block holds the file any longer.
        m_persons.Release();
        m_notices.Release();
    }

private:
    RecordCursor<UnitTexts> m_persons;
    RecordCursor<NoticeTexts> m_notices;
    GedcomPersonRecords m_records;
};

// Threads that make the blocks 0..count-1, each with a connection of its own, never more than `ahead` blocks
// beyond the one the writer waits for. The writer takes the blocks in order; a block's error reaches the
// writer when it takes that block. The threads stop after the block in hand when the writer is done, however
// that happens, and are joined before this is gone.
class BlockThreads {
public:
    using Range = std::function<std::pair<long long, long long>(size_t block)>;

    BlockThreads(std::vector<std::unique_ptr<db::Connection>> connections, int viewId,
                 const GedcomPersonContext& context, bool lineEnds, size_t count, size_t ahead, Range range)
        : m_connections(std::move(connections)), m_slots(count), m_ahead(ahead), m_range(std::move(range)) {
        for (auto& connection : m_connections)
            m_readers.push_back(std::make_unique<BlockReader>(*connection, viewId, context, lineEnds));
        m_busy.assign(m_readers.size(), 0.0);
        m_processor.assign(m_readers.size(), 0.0);
        for (size_t k = 0; k < m_readers.size(); ++k)
            m_threads.emplace_back([this, k] { Work(k); });
    }
    ~BlockThreads() { Finish(); }
    BlockThreads(const BlockThreads&) = delete;
    BlockThreads& operator=(const BlockThreads&) = delete;

    // Block k, waited for; rethrows what its making threw.
    const GedcomPersonBlock& Take(size_t k) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_slots[k].ready; });
        if (m_slots[k].error)
            std::rethrow_exception(m_slots[k].error);
        return m_slots[k].block;
    }
    // The writer is through with block k: its room is made over to a later block, and the threads may go one
    // block further.
    void Done(size_t k) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_spare.push_back(std::move(m_slots[k].block));
            m_slots[k].block = GedcomPersonBlock();
            m_written = k + 1;
        }
        m_changed.notify_all();
    }
    // Stops the threads after the block in hand and waits for them.
    void Finish() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads)
            if (t.joinable())
                t.join();
    }
    // Seconds the threads spent making blocks, and the processor time they took, summed; after Finish.
    double Busy() const { return std::accumulate(m_busy.begin(), m_busy.end(), 0.0); }
    double Processor() const { return std::accumulate(m_processor.begin(), m_processor.end(), 0.0); }

private:
    struct Slot {
        GedcomPersonBlock block;
        bool ready = false;
        std::exception_ptr error;
    };

    void Work(size_t reader) {
        for (;;) {
            size_t k = 0;
            GedcomPersonBlock block;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(
                    lock, [&] { return m_stop || m_next >= m_slots.size() || m_next < m_written + m_ahead; });
                if (m_stop || m_next >= m_slots.size())
                    return;
                k = m_next++;
                // A block's text grows to a megabyte or more: taken over from a written block, it is not made
                // and copied to that size again.
                if (!m_spare.empty()) {
                    block = std::move(m_spare.back());
                    m_spare.pop_back();
                }
            }
            const auto start = std::chrono::steady_clock::now();
            std::exception_ptr error;
            try {
                const auto [first, last] = m_range(k);
                m_readers[reader]->Make(first, last, block);
            } catch (...) {
                error = std::current_exception();
            }
            m_busy[reader] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            m_processor[reader] = ThreadProcessorSeconds();
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_slots[k].block = std::move(block);
                m_slots[k].error = error;
                m_slots[k].ready = true;
            }
            m_changed.notify_all();
        }
    }

    std::vector<std::unique_ptr<db::Connection>> m_connections;
    std::vector<std::unique_ptr<BlockReader>> m_readers;  // after the connections: they go first
    std::vector<Slot> m_slots;
    std::vector<GedcomPersonBlock> m_spare;
    const size_t m_ahead;
    const Range m_range;
    std::vector<double> m_busy, m_processor;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_next = 0, m_written = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;  // last: they start once the rest is made
};

}  // namespace

bool GedcomExporter::WriteIndividuals(int firstFamily) {
    // The persons the pass writes, at least 1: the measure of its progress.
    const int unitCount = static_cast<int>(std::max(1LL, m_nTotalPersons));
    std::vector<GedcomPersonLink> spouses, parents;
    LinkPersons(firstFamily, spouses, parents);
    m_times.Mark("person links");

    GedcomPersonContext context;
    context.keepMarkup = m_bKeepMarkup;
    context.sourceIds = &m_sourceIds;
    context.mediaPath = m_strMediaPath.utf8_string();
    context.adoptions = &m_adoptions;
    context.adoptionsByChild = &m_adoptionsByChild;
    context.spouses = &spouses;
    context.parents = &parents;
    const bool lineEnds = m_file.GetEncodingSetting() != kUtf8;

    // Blocks of unit ids: where ids are sparse a block has fewer persons, never more; ids spread very thin
    // make larger blocks rather than a great many empty ones. Counted without a sign, so that no range of
    // ids overflows.
    using Ids = unsigned long long;
    constexpr Ids kMostBlocks = 4096;
    const auto [firstUnit, lastUnit] = UnitReads(m_connection).UnitIdRange();
    const Ids low = static_cast<Ids>(firstUnit);
    const Ids span = lastUnit < firstUnit ? 0 : std::max<Ids>(static_cast<Ids>(lastUnit) - low + 1, 1);
    const Ids perBlock = std::max({Ids{1}, static_cast<Ids>(std::max(1LL, m_nUnitsPerBlock)),
                                   span / kMostBlocks + (span % kMostBlocks != 0)});
    const size_t blocks = static_cast<size_t>(span / perBlock + (span % perBlock != 0));
    auto range = [low, span, perBlock](size_t k) {
        const Ids from = static_cast<Ids>(k) * perBlock;
        const Ids to = from + std::min(perBlock, span - from) - 1;
        return std::make_pair(static_cast<long long>(low + from), static_cast<long long>(low + to));
    };
    int threads =
        m_nThreads > 0 ? m_nThreads : static_cast<int>(std::min(8u, std::thread::hardware_concurrency()));
    threads = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), blocks));
    // Other connections see only what is committed, and a database in memory has no file for them: then this
    // thread makes the blocks itself, as it does when a second connection will not open.
    const wxString file = m_connection.GetPath();
    if (file.empty() || file == ":memory:" || m_connection.InTransaction())
        threads = 1;
    std::vector<std::unique_ptr<db::Connection>> connections;
    try {
        for (int k = 0; k < threads && threads > 1; ++k) {
            connections.push_back(std::make_unique<db::Connection>());
            connections.back()->Open(file, db::Connection::Mode::ReadOnly);
        }
    } catch (const db::DbError&) {
        connections.clear();
        threads = 1;
    }

    long long rowCount = 0;
    int lastPercent = -1;
    m_pictureFilesUtf8.clear();
    m_writtenPersons.clear();
    m_citedSources.clear();
    m_personTimes = PersonPassTimes();
    bool complete = true;
    if (threads <= 1) {
        BlockReader reader(m_connection, m_nViewId, context, lineEnds);
        GedcomPersonBlock block;
        for (size_t k = 0; k < blocks && complete; ++k) {
            const auto [first, last] = range(k);
            reader.Make(first, last, block);
            complete = WriteBlock(block, rowCount, unitCount, lastPercent);
        }
    } else {
        using Clock = std::chrono::steady_clock;
        BlockThreads makers(std::move(connections), m_nViewId, context, lineEnds, blocks,
                            static_cast<size_t>(threads) * 2, range);
        for (size_t k = 0; k < blocks && complete; ++k) {
            const auto asked = Clock::now();
            const GedcomPersonBlock& block = makers.Take(k);
            const auto taken = Clock::now();
            complete = WriteBlock(block, rowCount, unitCount, lastPercent);
            makers.Done(k);
            m_personTimes.writerWaits += std::chrono::duration<double>(taken - asked).count();
            m_personTimes.writerWrites += std::chrono::duration<double>(Clock::now() - taken).count();
        }
        makers.Finish();
        m_personTimes.threads = threads;
        m_personTimes.busy = makers.Busy();
        m_personTimes.processor = makers.Processor();
    }
    m_strPictureFiles = wxString::FromUTF8(m_pictureFilesUtf8);
    m_nPersons = rowCount;
    return complete;
}

void GedcomExporter::WriteFamilies(int firstFamily, int lastFamily) {
    GedcomLineWriter& out = Lines();
    // Each family's marriage texts are a lookup of their own: outside a transaction every one would take and
    // leave the file's shared lock and read its header again, which costs many times the lookup.
    std::optional<ReadTransaction> reading;
    TryBeginReading(m_connection, reading);
    // The marriage rows are read once and each family takes its own among them: a couple married thousands
    // of times has as many families, and a read of the couple's rows for each would grow with their square.
    family::FamilyMarriages marriages;
    {
        RecordCursor<family::CoupleMarriage> rows = Queries().MarriageRows();
        while (const std::optional<family::CoupleMarriage> row = rows.Next())
            marriages.Add(*row);
    }
    marriages.Finish();
    RecordCursor<FamilyMarriageTexts> texts = Queries().MarriageTexts();
    // A run cut short also writes the family an adopted child written points to with its ADOP event.
    std::unordered_set<int> adoptiveFamilies;
    if (m_bCancelled)
        for (const CAdoptionData& a : m_adoptions)
            if (PersonWritten(a.m_nChildId))
                adoptiveFamilies.insert(a.m_nFamilyNumber);
    m_citedInFamilies.clear();
    out.m_pCitedSources = &m_citedInFamilies;
    size_t childAt = 0;
    std::vector<int> children;
    std::string beginTypeBytes, endTypeBytes;
    // Where two marriages of a couple stand at the same orders, each family of those orders (the tables
    // write a couple's families one after another) takes the marriage of its place among them.
    const auto sameOrders = [](const FamilyRow& a, const FamilyRow& b) {
        return a.father == b.father && a.mother == b.mother && a.husbandRow == b.husbandRow &&
               a.wifeRow == b.wifeRow;
    };
    size_t place = 0;
    for (size_t k = 0; k < m_families.size(); ++k) {
        const FamilyRow& family = m_families[k];
        const int number = FamilyNumber(family.id, firstFamily);
        place = k > 0 && sameOrders(m_families[k - 1], family) ? place + 1 : 0;
        // Each child once, even when the family has several rows in the tables.
        children.clear();
        while (childAt < m_children.size() && m_children[childAt].family < family.id)
            ++childAt;
        for (; childAt < m_children.size() && m_children[childAt].family == family.id; ++childAt) {
            const int child = m_children[childAt].child;
            if (child > 0 && std::find(children.begin(), children.end(), child) == children.end())
                children.push_back(child);
        }
        const bool husband = family.father > 0 && PersonWritten(family.father),
                   wife = family.mother > 0 && PersonWritten(family.mother);
        const auto childrenWritten = std::count_if(children.begin(), children.end(),
                                                   [this](int child) { return PersonWritten(child); });
        if (m_bCancelled && !husband && !wife && childrenWritten == 0 && !adoptiveFamilies.count(number)) {
            ++m_nFamiliesLeftOut;
            continue;
        }
        m_nPointersLeftOut += (family.father > 0 && !husband) + (family.mother > 0 && !wife) +
                              static_cast<long long>(children.size()) - childrenWritten;
        out.PutRecord('F', number, "FAM");
        ++m_nFamilies;
        std::optional<FamilyMarriageTexts> row;
        if (const family::CoupleMarriage* own =
                marriages.Of(family.father, family.husbandRow, family.mother, family.wifeRow, place)) {
            texts.Restart({own->relationId});
            row = texts.Next();
        }
        const bool marriage = row && IsMarriageTag(row->Tag.Utf8());
        if (marriage) {
            const std::string_view beginType = TextBytes(row->BeginType, beginTypeBytes);
            if (InGedcomTagList(kBeginEvents, beginType)) {
                out.Put(1, beginType);
            } else {
                out.Put(1, "MARR");
                if (!beginType.empty())
                    out.Put(2, "TYPE", beginType);
            }
            out.LongText(2, "NOTE", row->Description.Utf8());
            out.DateAndPlace(row->BeginFromDatePrefix, row->BeginFromDate, row->BeginToDate, row->BeginPlace);
            out.Citation(2, row->SourceId, row->SourceText.Utf8());

            const std::string_view endType = TextBytes(row->EndType, endTypeBytes);
            if (HasStoredDate(row->EndFromDatePrefix.Utf8(), row->EndFromDate.Utf8(),
                              row->EndToDate.Utf8()) ||
                !row->EndPlace.Utf8().empty() || !endType.empty()) {
                if (InGedcomTagList(kEndEvents, endType)) {
                    out.Put(1, endType);
                } else {
                    out.Put(1, "DIV");
                    if (!endType.empty())
                        out.Put(2, "TYPE", endType);
                }
                out.DateAndPlace(row->EndFromDatePrefix, row->EndFromDate, row->EndToDate, row->EndPlace);
            }
        }
        if (husband)
            out.PutPointer(1, "HUSB", 'I', family.father);
        if (wife)
            out.PutPointer(1, "WIFE", 'I', family.mother);
        if (marriage)
            out.LongText(1, "NOTE", row->NoteText.Utf8());
        for (const int child : children)
            if (PersonWritten(child))
                out.PutPointer(1, "CHIL", 'I', child);
        out.EndRecord();
    }

    // An adoption's family of its own is there for the child's ADOP event alone.
    const int lastOrdinary = lastFamily + 1 - firstFamily;
    for (const CAdoptionData& a : m_adoptions) {
        if (a.m_nFamilyNumber <= lastOrdinary)
            continue;
        if (!PersonWritten(a.m_nChildId)) {
            ++m_nFamiliesLeftOut;
            continue;
        }
        out.PutRecord('F', a.m_nFamilyNumber, "FAM");
        ++m_nFamilies;
        for (const auto& [tag, person] : {std::pair<std::string_view, int>{"HUSB", a.m_nFatherId},
                                          {"WIFE", a.m_nMotherId},
                                          {"CHIL", a.m_nChildId}}) {
            if (person <= 0)
                continue;
            if (PersonWritten(person))
                out.PutPointer(1, tag, 'I', person);
            else
                ++m_nPointersLeftOut;
        }
    }
    out.m_pCitedSources = nullptr;
    m_citedSources.insert(m_citedInFamilies.begin(), m_citedInFamilies.end());
}

bool GedcomExporter::PersonWritten(int unitId) const {
    // The persons are written in the order of their ids.
    return !m_bCancelled || std::binary_search(m_writtenPersons.begin(), m_writtenPersons.end(), unitId);
}

void GedcomExporter::WriteSources() {
    GedcomLineWriter& out = Lines();
    RecordCursor<SourceTexts> sources = SourceNotes(m_connection).NotesById();
    while (const std::optional<SourceTexts> source = sources.Next()) {
        // A whole run writes every source of the database or person set, cited or not; one cut short those
        // that what it wrote cites.
        if (!m_sourceIds.count(source->SourceId) || (m_bCancelled && !m_citedSources.count(source->SourceId)))
            continue;
        out.PutRecord('S', source->SourceId, "SOUR");
        out.LongText(1, "TITL", source->SourceNote.Utf8());
    }
}

GedcomExporter::Result GedcomExporter::Run(const wxString& path) {
    GedcomLineWriter& out = Lines();
    m_adoptions.clear();
    m_adoptionsByChild.clear();
    m_strPictureFiles.clear();
    m_strMediaPath.clear();
    m_bCancelled = false;
    m_nUnconverted = 0;
    m_nPersons = 0;
    m_nFamilies = 0;
    m_nTotalPersons = 0;
    m_nFamiliesLeftOut = 0;
    m_nPointersLeftOut = 0;
    m_nReplaced = 0;
    m_nBlankedLineEnds = 0;
    m_nDatePhrases = 0;
    const int blankedBefore = out.BlankedLineEnds(), phrasesBefore = out.DatePhrases();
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
        const std::optional<DatabaseVariables::Owner> owner = DatabaseVariables(m_connection).ReadOwner();
        if (owner)
            out.LongText(1, "NOTE", View(owner->info.utf8_string()));
        WriteSubmitter(owner);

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
        m_nTotalPersons = m_nViewId > 0 ? PersonSets(m_connection).CountPersons(m_nViewId)
                                        : UnitReads(m_connection).Count();
        m_times.Mark("families and sources read");
        // A stop asked for before the first person leaves the file there as it was: a file of no person
        // would only take its place.
        if (m_nTotalPersons > 0 && m_pProgress && !m_pProgress->Step(0)) {
            m_file.Discard();
            return Result::Stopped;
        }
        // A stop seen at the last person cut nothing.
        m_bCancelled = !WriteIndividuals(firstFamily) && m_nPersons < m_nTotalPersons;
        m_times.Mark("persons");
        WriteFamilies(firstFamily, lastFamily);
        m_times.Mark("families");
        WriteSources();
        out.Put(0, "TRLR");
        m_times.Mark("sources");
    } catch (const db::DbError& e) {
        m_file.Discard();
        ShowComError(e);
        return Result::Failed;
    }
    m_nUnconverted = m_file.GetUnconvertedCount();
    m_nReplaced = m_file.GetReplacedCount();
    m_nBlankedLineEnds += out.BlankedLineEnds() - blankedBefore;
    m_nDatePhrases += out.DatePhrases() - phrasesBefore;
    const bool closed = m_file.Close();
    m_times.Mark("sync and rename");
    if (!closed) {
        ui::Message(wxString::Format(wxString::FromUTF8("GEDCOM filen %s kunde inte skrivas.\n%s"), path,
                                     m_file.GetErrorText()),
                    ui::Buttons::Ok, ui::Icon::Error);
        return Result::Failed;
    }
    wxString closing;
    if (m_nUnconverted > 0)
        closing = wxString::Format(
            L"%d tecken finns inte i den valda teckenuppsättningen och skrevs som "
            L"\"?\" i GEDCOM filen %s. Välj Unicode - UTF-8 för att behålla dem.",
            m_nUnconverted, path);
    if (m_nReplaced > 0 && m_nCharset == kAnsel)
        closing += (closing.empty() ? L"" : L"\n\n") +
                   wxString::Format(
                       L"%d tecken som den valda teckenuppsättningen saknar (som – … „ ™) skrevs "
                       L"med enkla motsvarigheter (- ... \" (TM)) i GEDCOM filen %s. Välj Unicode - "
                       L"UTF-8 för att behålla dem.",
                       m_nReplaced, path);
    else if (m_nReplaced > 0)
        closing += (closing.empty() ? L"" : L"\n\n") +
                   wxString::Format(
                       L"%d tecken som andra program kan tappa i den valda teckenuppsättningen "
                       L"(som – … € œ) skrevs med enkla motsvarigheter (- ... EUR oe) i GEDCOM "
                       L"filen %s. Välj Unicode - UTF-8 för att behålla dem.",
                       m_nReplaced, path);
    if (!closing.empty())
        ui::Message(closing, ui::Buttons::Ok, ui::Icon::Warning);
    return Result::Written;
}
