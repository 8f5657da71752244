/*
 * Fills, measures, draws and stores a person box. Data comes from a database row, another box or
 * an archive, and lands in the inherited person record that the renderer reads. The photo arrives
 * later through a callback, which stores it and redraws the box. Drawing and measuring both hand
 * the renderer the current position and style first, so a change to either shows at the next call.
 * Without a connection the box keeps the fields it was given and an empty set list.
 */
#include "tree/ZZPerson.h"

#include "core/Utilities.h"
#include "family/PersonLoads.h"
#include "family/PersonSets.h"
#include "platform/StringTable.h"
#include "platform/canvas/Picture.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tree/TreeItemHost.h"
#include "tree/TreeSurface.h"
#include "tree/ZUnitView.h"
#include "tree/ZZPicture.h"

const pf::ArchiveClass CZZPerson::s_class{"CZZPerson", 1, false,
                                          []() -> pf::ArchiveObject* { return new CZZPerson; }};

CZZPerson::CZZPerson() : m_pRenderer(std::make_unique<ZUnitView>()) {}

CZZPerson::CZZPerson(TreeItemHost* document, int x, int y)
    : CZZUnit(document, x, y), m_pRenderer(std::make_unique<ZUnitView>()) {
    Sex = "U";
}

// CZZUnit's copy brings the number and kind letter, but also the source's document, which is
// replaced before anything uses it. MediaFilename is not copied. LoadViewList comes last because
// it needs both the new document and UnitId.
CZZPerson::CZZPerson(const CZZPerson& other, TreeItemHost* document)
    : CZZUnit(other), CDataPerson(), m_pRenderer(std::make_unique<ZUnitView>()) {
    // A copy that kept the source's tree would grow that tree's extent and outlive it.
    m_pDocument = document;
    UnitId = other.UnitId;
    Sex = other.Sex;
    Prefix = other.Prefix;
    Surname = other.Surname;
    GivenName = other.GivenName;
    Postfix = other.Postfix;
    FirstTag = other.FirstTag;
    FirstDate = other.FirstDate;
    FirstPlace = other.FirstPlace;
    LastTag = other.LastTag;
    LastDate = other.LastDate;
    LastPlace = other.LastPlace;
    Occupation = other.Occupation;
    LoadViewList();
}

CZZPerson::~CZZPerson() = default;

void CZZPerson::Draw(pf::Canvas& dc, TreeItemHost*) {
    m_pRenderer->BeginItem(m_ptPosition.x, m_ptPosition.y, m_nStyle);
    m_pRenderer->DrawPerson(dc, this);
    m_pRenderer->EndItem(dc);
}

void CZZPerson::DrawInView(pf::Canvas& dc, TreeSurface* view) {
    Draw(dc, view ? view->GetItemHost() : m_pDocument);
    DrawSelectionMarks(dc, view);
}

pf::Rect CZZPerson::GetBoundsDC(pf::Canvas& dc, int mode) {
    m_pRenderer->BeginItem(m_ptPosition.x, m_ptPosition.y, m_nStyle);
    // CalcExtent measures relative to the item, so the result is moved to its position.
    pf::Rect r = m_pRenderer->CalcExtent(&dc, this, 0).Offset(m_ptPosition.x, m_ptPosition.y);
    if (mode == 1)
        r = r.Inflated(10);
    // The height is that of the returned rectangle: a box 300 high leaves 300 after mode 0 and 320
    // after mode 1.
    m_nHeight = r.top - r.bottom;
    return r;
}

pf::Rect CZZPerson::GetBoundsView(TreeSurface* view, int mode) {
    const std::unique_ptr<pf::Canvas> canvas = CreatePreparedCanvas(view);
    return GetBoundsDC(*canvas, mode);
}

void CZZPerson::ResetDefinition(CDefItem*) {
    m_pDefinition.reset();
}

CDefItem* CZZPerson::GetDefinition() {
    return nullptr;
}

wxString CZZPerson::GetSelectionTitle() const {
    // Only "F" selects 40034; "M", "U" and an empty kind letter all share 40033.
    return wxString::Format(pf::LoadResourceString(32837),
                            pf::LoadResourceString(m_strKind == "F" ? 40034 : 40033));
}

int CZZPerson::GetId(int kind) const {
    return kind == 1 || kind == 3 ? UnitId : -1;
}

// The row's own fields are copied before the connection is tested, so a tree without a database
// still shows names and dates. The order after that matters: LoadPhoto uses MediaFilename, which
// belongs to the record being filled, and LoadViewList looks up UnitId.
void CZZPerson::SetPersonData(const CDataPerson& record) {
    Prefix = record.Prefix;
    UnitId = record.UnitId;
    Sex = record.Sex;
    GivenName = record.GivenName;
    Postfix = record.Postfix;
    Surname = record.Surname;
    FirstDate = record.FirstDate;
    LastDate = record.LastDate;
    m_strKind = record.Sex;
    db::Connection* connection = m_pDocument ? m_pDocument->GetConnection() : nullptr;
    if (!connection)
        return;
    LoadPersonWithNotices(connection, record, *this);
    LoadPhoto();
    LoadViewList();
}

void CZZPerson::LoadPhoto() {
    m_pPhotoReceiver =
        RequestMediaPhoto(m_pDocument, MediaFilename, [this](std::unique_ptr<pf::Picture> photo) {
            // The box loses the photo's room when the photo is refused: its larger area is drawn again too.
            m_pDocument->RedrawItem(this);
            KeepMediaPhoto(std::move(photo), &m_pPhoto, &m_sizePhotoHimetric, &m_sizePhotoPixels);
            // Clearing the receiver before the last redraw makes IsPhotoDecoding answer false by
            // then, so the box is drawn as finished, with or without a photo.
            m_pPhotoReceiver.reset();
            m_pDocument->RedrawItem(this);
        });
}

void CZZPerson::LoadViewList() {
    // Cleared before the connection test, so names from an earlier person cannot remain when there
    // is no database.
    m_viewNames.Clear();
    db::Connection* connection = m_pDocument ? m_pDocument->GetConnection() : nullptr;
    if (!connection)
        return;
    try {
        for (const wxString& name : PersonSets(*connection).NamesHolding(UnitId))
            m_viewNames.Add(name);
    } catch (const db::DbError& e) {
        ShowComError(e);
    }
}

// The reader depends on this exact order, and the name count must precede the names. Only the
// photo's sizes are written, which lets a loaded box keep its room until the picture is decoded.
void CZZPerson::Serialize(pf::ArchiveWriter& ar) const {
    CZZUnit::Serialize(ar);
    CDataPerson::Serialize(ar);
    ar.WriteInt(m_sizePhotoHimetric.x);
    ar.WriteInt(m_sizePhotoHimetric.y);
    ar.WriteInt(m_sizePhotoPixels.x);
    ar.WriteInt(m_sizePhotoPixels.y);
    ar.WriteInt(m_nStyle);
    ar.WriteInt(static_cast<int>(m_viewNames.size()));
    for (const wxString& name : m_viewNames)
        ar.WriteString(name);
}

void CZZPerson::Serialize(pf::ArchiveReader& ar) {
    // A box can be read into again, so the old photo and any pending request are dropped before
    // the new record arrives.
    m_pPhoto.reset();
    m_pPhotoReceiver.reset();
    CZZUnit::Serialize(ar);
    CDataPerson::Serialize(ar);
    m_sizePhotoHimetric.x = ar.ReadInt();
    m_sizePhotoHimetric.y = ar.ReadInt();
    m_sizePhotoPixels.x = ar.ReadInt();
    m_sizePhotoPixels.y = ar.ReadInt();
    m_nStyle = ar.ReadInt();
    // Every name takes at least its length byte, so a count beyond the bytes left is a damaged record.
    const int count = ar.ReadInt();
    // With 3 bytes left a count of 5 is refused before the loop starts; a negative count is
    // refused too, before the cast could turn it into a huge one.
    if (count < 0 || static_cast<size_t>(count) > ar.Remaining())
        throw pf::ArchiveError("Personfigurens lista över vyer är längre än dess post.");
    m_viewNames.Clear();
    for (int i = 0; i < count; ++i)
        m_viewNames.Add(ar.ReadString());
    // Comes last because it needs the document set by the unit's reader and the file name from the
    // person record. The set names stay as stored; the database is not asked for them here.
    if (!MediaFilename.empty())
        LoadPhoto();
}
