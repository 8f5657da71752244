/*
 * Builds a page of up to five generations of ancestors from the document's person boxes and
 * relation lines, and stores the page, draws it and gives its bounds. The slots form a binary
 * tree: slot 0 is the first person, and the parents of slot i go to 2i + 1 (father) and 2i + 2
 * (mother). Building writes ancestor numbers into the document's own boxes and does not clear them
 * here, so the order in which pages are built decides which occurrence of a person counts as
 * repeated. Drawing goes through the document's definition.
 */
#include "tree/ZZAncPage.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "family/PersonLoads.h"
#include "platform/StringTable.h"
#include "tree/DefAncPage.h"
#include "tree/TreeItemHost.h"
#include "tree/TreeSurface.h"
#include "tree/UnitIndex.h"
#include "tree/ZZPerson.h"
#include "tree/ZZRelation.h"

namespace {

const unsigned kIdsAncestors = 32816;  // "Förfäder"

// Saturates instead of wrapping, so callers do their arithmetic in long long and narrow only the
// result.
int ToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The number of a parent of ancestor n; deeper than the int range goes (31 generations), the numbers stay at
// its end rather than wrap.
int ParentNumber(int n, bool mother) {
    // Ancestor 5 has father 10 and mother 11.
    return ToInt(2LL * n + (mother ? 1 : 0));
}

}  // namespace

const pf::ArchiveClass CZZAncPerson::s_class{"CZZAncPerson", 0, false,
                                             []() -> pf::ArchiveObject* { return new CZZAncPerson; }};
const pf::ArchiveClass CZZAncPage::s_class{"CZZAncPage", 0, false,
                                           []() -> pf::ArchiveObject* { return new CZZAncPage; }};

CZZAncPerson::CZZAncPerson() = default;

CZZAncPerson::~CZZAncPerson() = default;

void CZZAncPerson::Serialize(pf::ArchiveWriter& ar) const {
    CDataPerson::Serialize(ar);
    ar.WriteInt(m_bRepeated);
    ar.WriteInt(m_nAncestorNumber);
}

void CZZAncPerson::Serialize(pf::ArchiveReader& ar) {
    CDataPerson::Serialize(ar);
    m_bRepeated = ar.ReadInt();
    m_nAncestorNumber = ar.ReadInt();
}

CZZAncPage::CZZAncPage() = default;

// Starts the numbering at 1. The loaded record can be a local because BuildAncestorPage copies it
// into slot 0.
CZZAncPage::CZZAncPage(TreeItemHost* document, const CDataPerson& record, int pageColumn)
    : CZZUnit(document, 0, 0) {
    CZZAncPerson first;
    LoadPersonWithNotices(document ? document->GetConnection() : nullptr, record, first);
    first.m_nAncestorNumber = 1;
    BuildAncestorPage(document, &first, pageColumn);
}

// Keeps the number the person already carries, so a page begun at ancestor 5 puts 10 and 11 in
// slots 1 and 2.
CZZAncPage::CZZAncPage(TreeItemHost* document, const CZZAncPerson* person, int pageColumn)
    : CZZUnit(document, 0, 0) {
    BuildAncestorPage(document, person, pageColumn);
}

CZZAncPage::~CZZAncPage() = default;

void CZZAncPage::Draw(pf::Canvas& dc, TreeItemHost* document) {
    if (CDefItem* definition = GetDefinition())
        definition->DrawItem(dc, document, this);
}

void CZZAncPage::DrawInView(pf::Canvas& dc, TreeSurface* view) {
    if (CDefItem* definition = GetDefinition())
        definition->DrawIfVisible(dc, view, this);
    DrawSelectionMarks(dc, view);
}

// The page's cell in a row of pages, 2 units in from each edge; y runs downwards as negative
// values. With a step of 2000 x 2900, column 2 gives 2002, -2, 3998, -2898.
pf::Rect CZZAncPage::GetBoundsView(TreeSurface* view, int) {
    const wxSize step = GetPageStep(view, m_pDocument);
    const long long w = step.GetWidth(), h = step.GetHeight(), c = m_nPageColumn;
    return pf::Rect{ToInt(w * (c - 1) + 2), -2, ToInt(c * w - 2), ToInt(2 - h)};
}

pf::Rect CZZAncPage::GetBoundsDC(pf::Canvas&, int mode) {
    TreeSurface* view = m_pDocument ? m_pDocument->GetSurface() : nullptr;
    return GetBoundsView(view, mode);
}

CDefItem* CZZAncPage::GetDefinition() {
    return m_pDocument ? m_pDocument->GetCurrentAncPageDefinition() : nullptr;
}

// Null drops only the page's own copy; the document's definition, which drawing uses, stays as it
// was.
void CZZAncPage::ResetDefinition(CDefItem* definition) {
    if (!definition) {
        m_pDefinition.reset();
        return;
    }
    m_pDefinition = std::make_unique<CDefAncPage>(CDefAncPage::kDialogId, *definition);
    // The pages draw through the document's definition, so that is where the properties go.
    if (m_pDocument)
        m_pDocument->SetCurrentAncPageDefinition(*definition);
}

std::unique_ptr<CDefItem> CZZAncPage::CreatePropertyPage(CDefItem* definition) {
    if (!definition)
        return nullptr;
    auto page = std::make_unique<CDefAncPage>(CDefAncPage::kDialogId, *definition);
    page->Refresh();
    return page;
}

wxString CZZAncPage::GetSelectionTitle() const {
    return pf::LoadResourceString(kIdsAncestors);
}

CZZAncPerson* CZZAncPage::GetSlotPerson(int index) const {
    return index >= 0 && index < kSlots ? m_slots[index].get() : nullptr;
}

// Compares addresses, not UnitIds, so another copy of the same record does not match. Null matches
// an empty slot.
bool CZZAncPage::HasSlotPerson(const CZZAncPerson* person) const {
    for (int i = 0; i < kSlots; ++i)
        if (GetSlotPerson(i) == person)
            return true;
    return false;
}

int CZZAncPage::GetSlotMark(int index) const {
    return index >= 0 && index < kSlots ? m_slotMarks[index] : 0;
}

void CZZAncPage::SetSlotMark(int index, int value) {
    if (index >= 0 && index < kSlots)
        m_slotMarks[index] = value;
}

void CZZAncPage::BuildAncestorPage(TreeItemHost* document, const CZZAncPerson* first, int pageColumn) {
    m_nPageColumn = pageColumn;
    const long long pageWidth = document ? document->GetPageSize().GetWidth() : 0;
    SetPositionPt(wxPoint(ToInt(pageWidth * (pageColumn - 1LL) + 20), -20));
    for (auto& slot : m_slots)
        slot.reset();
    m_slotMarks.fill(0);
    m_nFromPage = -1;
    m_nGenerationOffset = 0;
    m_nFirstPersonId = first ? first->UnitId : 0;
    m_pDefinition.reset();
    if (!first)
        return;
    m_slots[0] = std::make_unique<CZZAncPerson>();
    m_slots[0]->CopyFrom(*first);
    m_slots[0]->m_nAncestorNumber = first->m_nAncestorNumber;

    // Without the document's index each page makes its own: one pass over the units instead of one for
    // every slot.
    std::optional<CPersonBoxIndex> ownIndex;
    // An index made here lives in ownIndex until the method returns, which keeps this pointer
    // valid through the loop. With no document there is no index, and the page holds just its
    // first person.
    const CPersonBoxIndex* index = document ? document->GetPersonIndex() : nullptr;
    if (!index && document)
        index = &ownIndex.emplace(document->GetUnits());
    if (!index)
        return;

    // Parents stand in later slots than their child, so one pass in slot order reaches every one of them.
    for (int i = 0; i < kSlots; ++i) {
        CZZAncPerson* person = m_slots[i].get();
        if (!person)
            continue;
        // The index can give several boxes for one person; each is followed, and a parent found at
        // a later box replaces the one already in that slot.
        for (CZZPerson* box : index->Find(person->UnitId)) {
            // A box numbered earlier, on this page or a previous one, ends the branch: the slot is
            // marked repeated and takes the earlier number. This also stops a person who turns up
            // among their own ancestors from being followed again. Slot 0 is exempt, since a page
            // may start with someone numbered on another page.
            if (box->AncestorNumber != 0 && i != 0) {
                person->m_bRepeated = 1;
                person->AncestorNumber = box->AncestorNumber;
                continue;
            }
            box->AncestorNumber = person->m_nAncestorNumber;
            // A line of the box's own to its child has the box itself at end A: that is no parent.
            CZZPerson* father = nullptr;
            CZZPerson* mother = nullptr;
            for (CZZRelation* line : box->m_relations) {
                const bool fatherLine = line->m_nType == CZZRelation::FATHER;
                if (!fatherLine && line->m_nType != CZZRelation::MOTHER)
                    continue;
                CZZPerson*& parent = fatherLine ? father : mother;
                // The first usable line of each kind wins.
                if (parent || line->m_pUnitA == box)
                    continue;
                auto* end = dynamic_cast<CZZPerson*>(line->m_pUnitA);
                // An end with the same UnitId is another box of this person, not a parent.
                if (end && end->UnitId != person->UnitId)
                    parent = end;
            }
            for (const auto& [parent, isMother] : {std::pair{father, false}, std::pair{mother, true}}) {
                if (!parent)
                    continue;
                // The mark says that a parent is known, and is set even where the page has no slot
                // left for that parent.
                m_slotMarks[i] = -1;
                // Slot 14 fills slots 29 and 30; slots from 15 on are the last generation and have
                // no parent slots.
                if (i >= 15)
                    continue;
                auto& slot = m_slots[2 * i + (isMother ? 2 : 1)];
                slot = std::make_unique<CZZAncPerson>();
                slot->CopyFrom(*parent);
                slot->m_nAncestorNumber = ParentNumber(person->m_nAncestorNumber, isMother);
            }
            // Both parent slots were filled just above, so the father's can be dereferenced. The
            // marriage is kept there, taken from a line with the father at end A and the mother at
            // end B; if several match, the last one stays.
            if (father && mother && i < 15) {
                CZZAncPerson& fatherSlot = *m_slots[2 * i + 1];
                for (CZZRelation* line : father->m_relations) {
                    if (line->m_nType == CZZRelation::MARRIAGE && line->m_pUnitA == father &&
                        line->m_pUnitB == mother) {
                        fatherSlot.m_strMarriagePlace = line->m_strPlace;
                        fatherSlot.m_strMarriageDate = line->m_strDate;
                    }
                }
            }
        }
    }
}

void CZZAncPage::Serialize(pf::ArchiveWriter& ar) const {
    CZZUnit::Serialize(ar);
    // Each slot writes its index and person, or -1 alone, and then its mark, so an empty unmarked
    // slot is -1, 0. The reader runs the same loop, so the slot count and this order are part of
    // the stored format.
    for (int i = 0; i < kSlots; ++i) {
        if (m_slots[i]) {
            ar.WriteInt(i);
            ar.WriteObject(m_slots[i].get());
        } else {
            ar.WriteInt(-1);
        }
        ar.WriteInt(m_slotMarks[i]);
    }
    ar.WriteInt(m_nFromPage);
    ar.WriteInt(m_nGenerationOffset);
    ar.WriteInt(m_nPageColumn);
    ar.WriteInt(m_nFirstPersonId);
}

void CZZAncPage::Serialize(pf::ArchiveReader& ar) {
    CZZUnit::Serialize(ar);
    for (int i = 0; i < kSlots; ++i) {
        // The stored value only tells whether a person follows; the slot is the place in the record.
        m_slots[i] = ar.ReadInt() >= 0 ? ar.ReadOwnedObject<CZZAncPerson>({&CZZAncPerson::s_class}) : nullptr;
        m_slotMarks[i] = ar.ReadInt();
    }
    m_nFromPage = ar.ReadInt();
    m_nGenerationOffset = ar.ReadInt();
    m_nPageColumn = ar.ReadInt();
    m_nFirstPersonId = ar.ReadInt();
}
