/*
 * Keeps an image with its sizes and map entries as an item on the tree, and holds photo helpers
 * that table rows use too. LoadPicture reads an image on the spot and tells of a failure itself;
 * DecodePicture asks the document, and the answer comes later through a receiver the item holds.
 * Both hand the image to TakePicture, which sets it together with its two sizes, so the bounds
 * agree with what is held.
 */
#include "tree/ZZPicture.h"

#include <utility>

#include "platform/StringTable.h"
#include "platform/canvas/Picture.h"
#include "platform/ui/UserInterface.h"
#include "tree/MapEntry.h"
#include "tree/TreeItemHost.h"
#include "tree/TreeSurface.h"
#include "tree/ZUnitView.h"

namespace {

const int kScreenDpi = 96;
const int kHimetricPerInch = 2540;

}  // namespace

// Multiplies first and truncates: 100 pixels give 254000 / 96 = 2645.
int HimetricOfPixels(int pixels) {
    return pixels * kHimetricPerInch / kScreenDpi;
}

// Half the divisor is added to round to nearest, which makes up for the truncation above: 2645
// gives (253920 + 1270) / 2540 = 100, where plain division would give 99. This holds for sizes of
// zero or more.
int PixelsOfHimetric(int himetric) {
    return (kScreenDpi * himetric + kHimetricPerInch / 2) / kHimetricPerInch;
}

wxSize ScreenPixelsOf(wxSize pixels) {
    return wxSize(PixelsOfHimetric(HimetricOfPixels(pixels.x)), PixelsOfHimetric(HimetricOfPixels(pixels.y)));
}

void TellUnreadablePicture(const wxString& path) {
    ui::Message(wxString::Format(pf::LoadResourceString(33001), path), ui::Buttons::Ok, ui::Icon::Warning);
}

std::shared_ptr<PictureReceiver> RequestMediaPhoto(TreeItemHost* document, const wxString& name,
                                                   PictureReceiver take) {
    // A null document gives an empty folder, so the test below covers it as well.
    const wxString folder = document ? document->GetMediaFolder() : wxString();
    if (name.empty() || folder.empty())
        return nullptr;
    wxString relative = name;
    relative.Replace("\\", "/");
    auto receiver = std::make_shared<PictureReceiver>(std::move(take));
    document->DecodePicture(folder + "/" + relative, TreePictures::Use::Photo, receiver);
    return receiver;
}

void KeepMediaPhoto(std::unique_ptr<pf::Picture> photo, std::unique_ptr<pf::Picture>* kept, wxSize* himetric,
                    wxSize* pixels) {
    *kept = std::move(photo);
    if (!*kept)
        return;
    const wxSize size = (*kept)->GetPixelSize();
    *himetric = wxSize(HimetricOfPixels(size.x), HimetricOfPixels(size.y));
    *pixels = ScreenPixelsOf(size);
}

const pf::ArchiveClass CZZPicture::s_class{"CZZPicture", 2, true,
                                           []() -> pf::ArchiveObject* { return new CZZPicture; }};

CZZPicture::CZZPicture(TreeItemHost* document, int x, int y, const wxString& path)
    : CZZUnit(document, x, y), m_strPath(path) {
    LoadPicture();
}

CZZPicture::CZZPicture(TreeItemHost* document, int x, int y, const wxString& path,
                       std::unique_ptr<pf::Picture> decoded)
    : CZZUnit(document, x, y), m_strPath(path) {
    // A null picture leaves the sizes at zero and m_bRefused false, so the bounds are empty and no
    // frame is shown.
    TakePicture(std::move(decoded));
}

CZZPicture::CZZPicture(const wxString& path) : m_strPath(path) {
    m_pDocument = nullptr;
    LoadPicture();
}

CZZPicture::CZZPicture() = default;

CZZPicture::~CZZPicture() = default;

void CZZPicture::Serialize(pf::ArchiveWriter& ar) const {
    CZZUnit::Serialize(ar);
    ar.WriteString(m_strPath);
    ar.WriteCount(static_cast<uint32_t>(m_mapItems.size()));
    for (const std::unique_ptr<CMapEntry>& entry : m_mapItems) {
        // The reader makes a CMapPlaceEntry of every record, so each entry must be written in that
        // form whatever its class.
        if (const auto* place = dynamic_cast<const CMapPlaceEntry*>(entry.get())) {
            place->Write(ar);
            continue;
        }
        // An entry of another kind keeps what it draws by: its position and its first count.
        CMapPlaceEntry drawn;
        drawn.m_nX = entry->m_nX;
        drawn.m_nY = entry->m_nY;
        drawn.m_lines.Add(wxString());
        drawn.m_counts.push_back(entry->GetFirstCount());
        drawn.Write(ar);
    }
}

void CZZPicture::Serialize(pf::ArchiveReader& ar) {
    const int schema = ar.ObjectSchema();
    CZZUnit::Serialize(ar);
    // A negative schema passes as the current one; 3, say, marks the item unreadable, and the
    // return leaves the path and entries as they were.
    m_bUnreadable = schema >= 0 && schema != 1 && schema != static_cast<int>(s_class.schema);
    if (m_bUnreadable)
        return;
    m_strPath = ar.ReadString();
    m_mapItems.clear();
    if (schema != 1) {
        // An entry is at least two strings, two integers and a count.
        const uint32_t entries = ar.ReadCount(11);
        for (uint32_t i = 0; i < entries; ++i) {
            auto entry = std::make_unique<CMapPlaceEntry>();
            entry->Read(ar);
            m_mapItems.push_back(std::move(entry));
        }
    }
    DecodePicture();
}

void CZZPicture::DecodePicture() {
    m_sizeHimetric = wxSize(0, 0);
    m_sizePixels = wxSize(0, 0);
    m_pPicture.reset();
    m_bRefused = false;
    // Letting go of the receiver drops the answer to an earlier request, which could otherwise
    // bring in the image of an old path.
    m_pReceiver.reset();
    if (m_strPath.empty())
        return;
    if (!m_pDocument) {
        LoadPicture();
        return;
    }
    // The tree tells of a refused picture, once for all of them; the item keeps its place as a frame.
    m_pReceiver = std::make_shared<PictureReceiver>([this](std::unique_ptr<pf::Picture> picture) {
        // Redrawn before and after the change because the bounds differ: first the area of the 600
        // x 200 frame, then that of the picture.
        m_pDocument->RedrawItem(this);
        m_bRefused = !picture;
        TakePicture(std::move(picture));
        m_pReceiver.reset();
        m_pDocument->RedrawItem(this);
    });
    m_pDocument->DecodePicture(m_strPath, TreePictures::Use::Picture, m_pReceiver);
}

void CZZPicture::LoadPicture() {
    m_sizeHimetric = wxSize(0, 0);
    m_sizePixels = wxSize(0, 0);
    m_pPicture.reset();
    if (m_strPath.empty())
        return;
    auto picture = std::make_unique<pf::Picture>();
    const pf::PictureRead read = picture->Read(m_strPath, pf::PictureLimits());
    if (read == pf::PictureRead::NoDecoder) {
        ui::Message(pf::NoDecoderText(), ui::Buttons::Ok, ui::Icon::Warning);
        return;
    }
    if (read != pf::PictureRead::Read) {
        TellUnreadablePicture(m_strPath);
        return;
    }
    TakePicture(std::move(picture));
}

// Zeroes the sizes first, so a null or failed picture leaves HasPicture false. A 100 x 50 picture
// gets 2645 x 1322 HIMETRIC and, worked back, 100 x 50 pixels.
void CZZPicture::TakePicture(std::unique_ptr<pf::Picture> picture) {
    m_sizeHimetric = wxSize(0, 0);
    m_sizePixels = wxSize(0, 0);
    m_pPicture.reset();
    if (!picture || !picture->IsOk())
        return;
    const wxSize pixels = picture->GetPixelSize();
    m_sizeHimetric = wxSize(HimetricOfPixels(pixels.x), HimetricOfPixels(pixels.y));
    m_sizePixels = ScreenPixelsOf(pixels);
    m_pPicture = std::move(picture);
}

void CZZPicture::Draw(pf::Canvas& dc, TreeItemHost* document) {
    ZUnitView* renderer = document ? document->GetUnitView() : nullptr;
    if (!renderer)
        return;
    renderer->BeginItem(m_ptPosition.x, m_ptPosition.y, m_nStyle);
    renderer->DrawPicture(dc, this);
}

void CZZPicture::DrawInView(pf::Canvas& dc, TreeSurface* view) {
    Draw(dc, view ? view->GetItemHost() : m_pDocument);
    DrawSelectionMarks(dc, view);
}

pf::Rect CZZPicture::GetBoundsDC(pf::Canvas&, int mode) {
    const wxPoint p = GetPosition();
    if (ZUnitView* renderer = m_pDocument ? m_pDocument->GetUnitView() : nullptr)
        renderer->BeginItem(p.x, p.y, m_nStyle);
    // The product comes before the division, as 264 / 100 alone would be 2: 100 x 50 pixels make
    // 264 x 132 units. The frame's size is in units already.
    const wxSize size =
        ShowsPlaceholder() ? wxSize(kPlaceholderWidth, kPlaceholderHeight) : m_sizePixels * 264 / 100;
    // y grows upwards: at (1000, 2000) that picture reaches right to 1264 and down to 1868.
    const pf::Rect r{p.x, p.y, p.x + size.x, p.y - size.y};
    return mode == 1 ? r.Inflated(10) : r;
}

pf::Rect CZZPicture::GetBoundsView(TreeSurface* view, int mode) {
    const std::unique_ptr<pf::Canvas> canvas = CreatePreparedCanvas(view);
    return GetBoundsDC(*canvas, mode);
}
