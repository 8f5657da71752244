/*
 * Keeps a family table as spouse rows followed by child rows, each a person record that may have a
 * photo. Drawing and measuring go through the table's own renderer, which is given the position
 * and style by BeginItem before each use. Rows can be reached by one running index, by a distance
 * down the table or by person, and the last of these also links a row to another table where the
 * same person stands. Loading reads both row lists first and only then asks for the photos, which
 * arrive later and redraw the table.
 */
#include "tree/ZZTable.h"

#include <cstdlib>

#include "platform/StringTable.h"
#include "platform/canvas/Picture.h"
#include "tree/TreeItemHost.h"
#include "tree/TreeSurface.h"
#include "tree/ZUnitView.h"
#include "tree/ZZPicture.h"

const pf::ArchiveClass CZZTableItem::s_class{"CZZTableItem", 2, true,
                                             []() -> pf::ArchiveObject* { return new CZZTableItem; }};
const pf::ArchiveClass CZZTable::s_class{"CZZTable", 2, true,
                                         []() -> pf::ArchiveObject* { return new CZZTable; }};

CZZTableItem::CZZTableItem() = default;

CZZTableItem::~CZZTableItem() = default;

void CZZTableItem::Serialize(pf::ArchiveWriter& ar) const {
    CDataPerson::Serialize(ar);
    ar.WriteInt(m_ptRow.x);
    ar.WriteInt(m_ptRow.y);
    ar.WriteInt(m_nReferenceTable);
    ar.WriteInt(m_nTableNumber);
    ar.WriteInt(m_nNoticeRows);
    ar.WriteInt(m_nOtherParentId);
    ar.WriteInt(m_nSpouseIndex);
    ar.WriteInt(m_nParentTable);
    ar.WriteInt(m_bChildSpouse);
    ar.WriteString(m_strSpare1);
    ar.WriteString(m_strSpare2);
    ar.WriteString(m_strParentKind);
    // The sizes are stored but not the image, so a loaded row knows its photo's size before the
    // photo is decoded again.
    ar.WriteInt(m_sizePhotoHimetric.x);
    ar.WriteInt(m_sizePhotoHimetric.y);
    ar.WriteInt(m_sizePhotoPixels.x);
    ar.WriteInt(m_sizePhotoPixels.y);
}

void CZZTableItem::Serialize(pf::ArchiveReader& ar) {
    // A record read outside the object framing has no stored schema and is taken as the current one.
    const int schema = ar.ObjectSchema();
    // A row read over again must not keep its old photo or receive the answer to an old request.
    m_pPhoto.reset();
    m_pPhotoReceiver.reset();
    CDataPerson::Serialize(ar);
    m_ptRow.x = ar.ReadInt();
    m_ptRow.y = ar.ReadInt();
    m_nReferenceTable = ar.ReadInt();
    m_nTableNumber = ar.ReadInt();
    m_nNoticeRows = ar.ReadInt();
    m_nOtherParentId = ar.ReadInt();
    m_nSpouseIndex = ar.ReadInt();
    m_nParentTable = ar.ReadInt();
    m_bChildSpouse = ar.ReadInt();
    m_strSpare1 = ar.ReadString();
    m_strSpare2 = ar.ReadString();
    m_strParentKind = ar.ReadString();
    if (schema < 0 || schema >= 2) {
        m_sizePhotoHimetric.x = ar.ReadInt();
        m_sizePhotoHimetric.y = ar.ReadInt();
        m_sizePhotoPixels.x = ar.ReadInt();
        m_sizePhotoPixels.y = ar.ReadInt();
    } else {
        // Rows came with photos in schema 2; an older row's picture name was never meant to be shown.
        MediaFilename.clear();
        m_sizePhotoHimetric = wxSize(0, 0);
        m_sizePhotoPixels = wxSize(0, 0);
    }
}

// Both constructors make the renderer, because drawing and measuring use it without a test.
CZZTable::CZZTable() : m_pRenderer(std::make_unique<ZUnitView>()) {}

CZZTable::CZZTable(TreeItemHost* document, const wxString& sex, int x, int y)
    : CZZUnit(document, x, y), m_pRenderer(std::make_unique<ZUnitView>()) {
    m_strKind = sex;
}

CZZTable::~CZZTable() = default;

void CZZTable::Draw(pf::Canvas& dc, TreeItemHost*) {
    m_pRenderer->BeginItem(m_ptPosition.x, m_ptPosition.y, m_nStyle);
    m_pRenderer->DrawTable(dc, this);
    m_pRenderer->EndItem(dc);
}

void CZZTable::DrawInView(pf::Canvas& dc, TreeSurface* view) {
    Draw(dc, view ? view->GetItemHost() : m_pDocument);
    DrawSelectionMarks(dc, view);
}

pf::Rect CZZTable::GetBoundsDC(pf::Canvas& dc, int mode) {
    m_pRenderer->BeginItem(m_ptPosition.x, m_ptPosition.y, m_nStyle);
    pf::Rect r = m_pRenderer->CalcExtent(&dc, this, mode).Offset(m_ptPosition.x, m_ptPosition.y);
    if (mode == 1)
        r = r.Inflated(10);
    // Measuring also updates the kept height: top minus bottom as y grows upwards, with the margin
    // included in mode 1.
    m_nHeight = r.top - r.bottom;
    return r;
}

pf::Rect CZZTable::GetBoundsView(TreeSurface* view, int mode) {
    const std::unique_ptr<pf::Canvas> canvas = CreatePreparedCanvas(view);
    return GetBoundsDC(*canvas, mode);
}

wxString CZZTable::GetSelectionTitle() const {
    return wxString::Format(pf::LoadResourceString(32861),
                            pf::LoadResourceString(m_strKind == "F" ? 40034 : 40033));
}

// A relation line stores GetId(3) for its ends and finds them again with GetId of the stored kind,
// so 2 and 3 giving the same number keeps the two in step for those kinds.
int CZZTable::GetId(int kind) const {
    switch (kind) {
        case 1:
            return m_nSubjectId;
        case 2:
        case 3:
            return m_nTableNumber;
        default:
            return -1;
    }
}

int CZZTable::GetRowCount() const {
    return static_cast<int>(m_spouseRows.size() + m_childRows.size());
}

// With 2 spouse rows and 3 child rows, index 3 is the second child row and index 5 gives null.
CZZTableItem* CZZTable::GetRow(int index) const {
    const int spouses = static_cast<int>(m_spouseRows.size());
    if (index < 0 || index >= GetRowCount())
        return nullptr;
    return index < spouses ? m_spouseRows[index].get() : m_childRows[index - spouses].get();
}

CZZTableItem* CZZTable::GetRowAt(int distance) const {
    if (m_spouseRows.empty())
        return nullptr;
    const int head = m_nHeadHeight, gap = m_nGapHeight, oy = m_ptRowOrigin.y;
    // The header line above the subject's row belongs to no row; without a band of photos nothing else
    // would keep a point there from falling through to the last row.
    if (distance < head || distance <= std::abs(m_spouseRows.front()->m_ptRow.y + oy))
        return nullptr;
    // A row is the current one from its start on, until a later row's start (moved down by the photo
    // bands above it) is passed.
    CZZTableItem* current = m_spouseRows.front().get();
    bool passed = false;
    // Returns true when a later row's start stops the search, leaving current at the row before.
    // With starts -50, -100 and -150 and bands 40, distance 120 passes 50 at the first row and
    // stops at the second, as 120 < 140: the first row is the answer. If nothing stops it, current
    // is the last row walked.
    const auto walk = [&](const std::vector<std::unique_ptr<CZZTableItem>>& rows, int bands) {
        for (const auto& row : rows) {
            const int start = row->m_ptRow.y + oy;
            if (passed && distance < std::abs(start - bands))
                return true;
            if (distance > std::abs(start))
                passed = true;
            current = row.get();
        }
        return false;
    };
    // Child rows lie below both bands. They are walked only when no spouse row stopped the search,
    // and passed and current carry over.
    if (!walk(m_spouseRows, head))
        walk(m_childRows, head + gap);
    return current;
}

// Tables are listed in unit order, so FindTableOf answers the same with the index as without. The
// index borrows its pointers and must be rebuilt when tables or rows change.
TablePersons IndexTablePersons(const std::list<CZZUnit*>& units) {
    TablePersons index;
    for (CZZUnit* unit : units)
        if (auto* table = dynamic_cast<CZZTable*>(unit))
            for (int i = 0; i < table->GetRowCount(); ++i) {
                std::vector<const CZZTable*>& tables = index[table->GetRow(i)->UnitId];
                // A table's rows are handled in one run, so checking the last entry is enough to
                // list the table once for a person with two rows in it.
                if (tables.empty() || tables.back() != table)
                    tables.push_back(table);
            }
    return index;
}

// Counts the rows given a reference. A row whose person is in no other table keeps the reference
// it had.
int CZZTable::UpdateTableReferences(const TablePersons* index) {
    int count = 0;
    const auto refer = [&](CZZTableItem& row) {
        const int other = FindTableOf(row.UnitId, index);
        if (other > 0) {
            row.m_nReferenceTable = other;
            ++count;
        }
    };
    for (const auto& row : m_spouseRows)
        refer(*row);
    for (const auto& row : m_childRows)
        if (row->m_nTableNumber > 0)
            refer(*row);
    return count;
}

bool CZZTable::ContainsPerson(int unitId) const {
    for (const auto* rows : {&m_spouseRows, &m_childRows})
        for (const auto& row : *rows)
            if (row->UnitId == unitId)
                return true;
    return false;
}

bool CZZTable::HasRow(const CZZTableItem* row) const {
    for (int i = 0; i < GetRowCount(); ++i)
        if (GetRow(i) == row)
            return true;
    return false;
}

// For a person in tables 3 and 7, table 3 gets 7 and table 7 gets 3; 0 means none. A given index
// settles the answer without a search of the document.
int CZZTable::FindTableOf(int unitId, const TablePersons* index) const {
    if (index) {
        const auto found = index->find(unitId);
        if (found != index->end())
            for (const CZZTable* table : found->second)
                if (table != this)
                    return table->m_nTableNumber;
        return 0;
    }
    if (!m_pDocument)
        return 0;
    for (CZZUnit* unit : m_pDocument->GetUnits()) {
        auto* table = dynamic_cast<CZZTable*>(unit);
        if (table && table != this && table->ContainsPerson(unitId))
            return table->m_nTableNumber;
    }
    return 0;
}

// The receiver refers to the row by address, which holds because the vector owns its rows by
// pointer and does not move them as it grows.
void CZZTable::LoadRowPhoto(CZZTableItem& row) {
    // The row owns the receiver, and the table the row: a photo that comes after either has gone is dropped.
    row.m_pPhotoReceiver =
        RequestMediaPhoto(m_pDocument, row.MediaFilename, [this, &row](std::unique_ptr<pf::Picture> photo) {
            KeepMediaPhoto(std::move(photo), &row.m_pPhoto, &row.m_sizePhotoHimetric, &row.m_sizePhotoPixels);
            row.m_pPhotoReceiver.reset();
            m_pDocument->RedrawItem(this);
        });
}

void CZZTable::Serialize(pf::ArchiveWriter& ar) const {
    CZZUnit::Serialize(ar);
    ar.WriteInt(m_nStyle);
    ar.WriteInt(m_nGeneration);
    ar.WriteInt(m_nTableNumber);
    ar.WriteInt(m_nSubjectId);
    for (const auto* rows : {&m_spouseRows, &m_childRows}) {
        ar.WriteInt(static_cast<int>(rows->size()));
        for (const auto& row : *rows)
            ar.WriteObject(row.get());
    }
}

void CZZTable::ReadRows(pf::ArchiveReader& ar, std::vector<std::unique_ptr<CZZTableItem>>& rows) {
    rows.clear();
    // Every row takes at least its two-byte tag, so a count beyond the bytes left is a damaged record.
    const int count = ar.ReadInt();
    // With 9 bytes left at most 4 rows fit, so a count of 5 throws before any row is made.
    if (count < 0 || static_cast<size_t>(count) > ar.Remaining() / 2)
        throw pf::ArchiveError("Familjetabellen har fler rader än dess post rymmer.");
    // Null objects are skipped: the list may come out shorter than count, but it holds no null for
    // the loops over rows to trip on.
    for (int i = 0; i < count; ++i)
        if (std::unique_ptr<CZZTableItem> row = ar.ReadOwnedObject<CZZTableItem>({&CZZTableItem::s_class}))
            rows.push_back(std::move(row));
}

void CZZTable::Serialize(pf::ArchiveReader& ar) {
    const int schema = ar.ObjectSchema();
    CZZUnit::Serialize(ar);
    m_nStyle = ar.ReadInt();
    m_nGeneration = ar.ReadInt();
    m_nTableNumber = ar.ReadInt();
    m_nSubjectId = ar.ReadInt();
    ReadRows(ar, m_spouseRows);
    ReadRows(ar, m_childRows);
    // These are not in the record, so values from before the read are cleared.
    m_viewNames.Clear();
    m_strGroupName.clear();
    if (schema >= 0 && schema < 2)
        return;
    // Asked for only once both lists are complete, so a damaged count throws before any photo is
    // requested.
    for (auto* rows : {&m_spouseRows, &m_childRows})
        for (auto& row : *rows)
            if (!row->MediaFilename.empty())
                LoadRowPhoto(*row);
}
