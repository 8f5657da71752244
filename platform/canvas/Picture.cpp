#include "platform/canvas/Picture.h"

#include "platform/canvas/PictureSize.h"

#include <fstream>
#include <mutex>
#include <wx/filename.h>
#include <wx/log.h>

namespace pf {
namespace {

// The image handlers are global to wx; a report worker may load the first picture of the run.
void RegisterReaders() {
    static std::once_flag once;
    std::call_once(once, [] {
        const auto add = [](wxBitmapType type, wxImageHandler* handler) {
            if (wxImage::FindHandler(type))
                delete handler;
            else
                wxImage::AddHandler(handler);
        };
        // BMP comes with wx's start, which a tool or test without a display may never make.
        add(wxBITMAP_TYPE_BMP, new wxBMPHandler);
        add(wxBITMAP_TYPE_JPEG, new wxJPEGHandler);
        add(wxBITMAP_TYPE_PNG, new wxPNGHandler);
        add(wxBITMAP_TYPE_GIF, new wxGIFHandler);
        add(wxBITMAP_TYPE_ICO, new wxICOHandler);
        add(wxBITMAP_TYPE_TIFF, new wxTIFFHandler);
    });
}

wxBitmapType TypeOf(PictureSize::Format format) {
    switch (format) {
        case PictureSize::Format::Gif:
            return wxBITMAP_TYPE_GIF;
        case PictureSize::Format::Png:
            return wxBITMAP_TYPE_PNG;
        case PictureSize::Format::Jpeg:
            return wxBITMAP_TYPE_JPEG;
        case PictureSize::Format::Bmp:
            return wxBITMAP_TYPE_BMP;
        case PictureSize::Format::Ico:
            return wxBITMAP_TYPE_ICO;
        case PictureSize::Format::Tiff:
            return wxBITMAP_TYPE_TIFF;
        case PictureSize::Format::Unknown:
            break;
    }
    return wxBITMAP_TYPE_INVALID;
}

}  // namespace

bool Picture::Load(const wxString& path) {
    m_image.Destroy();
    m_scaled = wxBitmap();
    if (path.empty() || !wxFileName::FileExists(path))
        return false;
    // Measured before it is decoded, and decoded only as the format that was measured, so that no other
    // reader gets a file whose size nobody checked.
    PictureSize size;
    {
        std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
        size = ReadPictureSize(in);
    }
    if (!size.WithinBound())
        return false;
    RegisterReaders();
    // A damaged file makes the readers log errors, which would turn into a message box of wx's own.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path, TypeOf(size.format)) || !image.IsOk())
        return false;
    m_image = image;
    return true;
}

wxSize Picture::GetPixelSize() const {
    return m_image.IsOk() ? m_image.GetSize() : wxSize(0, 0);
}

const wxBitmap& Picture::GetScaledBitmap(wxSize size) const {
    if (!m_image.IsOk() || size.x <= 0 || size.y <= 0) {
        m_scaled = wxBitmap();
        return m_scaled;
    }
    if (!m_scaled.IsOk() || m_scaled.GetSize() != size) {
        const wxImage scaled =
            size == m_image.GetSize() ? m_image : m_image.Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
        m_scaled = wxBitmap(scaled);
    }
    return m_scaled;
}

}  // namespace pf
