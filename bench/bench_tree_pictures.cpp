// Opening a tree of 200 small pictures: 100 picture items and 100 person boxes with photos, each its own
// file (PNG, JPEG and GIF of 120 x 90 pixels in turn), from the file's reading until every picture is
// decoded (in the picture decoder) and in its item. Prints the best of some rounds and the time a picture.
// Never fails on a time.
#include <chrono>
#include <cstdio>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/palette.h>
#include <wx/quantize.h>

#include "bench/BenchSupport.h"
#include "core/PelloraniaApp.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tree/DocSummaryInfo.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZPerson.h"
#include "tree/ZZPicture.h"

namespace {

constexpr int kItems = 100, kBoxes = 100;

// A picture file of its own for each number, in a format chosen by the number.
wxString WritePicture(const wxString& folder, int number) {
    static const struct {
        wxBitmapType type;
        const char* extension;
    } formats[] = {{wxBITMAP_TYPE_PNG, "png"}, {wxBITMAP_TYPE_JPEG, "jpg"}, {wxBITMAP_TYPE_GIF, "gif"}};
    const auto& format = formats[number % 3];
    wxImage image(120, 90);
    image.SetRGB(wxRect(0, 0, 120, 90), static_cast<unsigned char>(number), 140, 200);
    image.SetRGB(wxRect(number % 100, 10, 20, 20), 255, 255, 0);
    const wxString name = wxString::Format("bild%03d.%s", number, format.extension);
    // The toolkit writes a GIF only from a picture with a palette.
    if (format.type == wxBITMAP_TYPE_GIF) {
        wxImage reduced;
        wxPalette* palette = nullptr;
        wxQuantize::Quantize(image, reduced, &palette, 256, nullptr, wxQUANTIZE_FILL_DESTINATION_IMAGE);
        if (palette) {
            reduced.SetPalette(*palette);
            delete palette;
        }
        image = reduced;
    }
    if (!image.SaveFile(folder + "/" + name, format.type))
        std::fprintf(stderr, "A picture was not written.\n");
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx(argc, argv);
    wxInitAllImageHandlers();
    bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    const wxString folder = home.File("bilder");
    wxFileName::Mkdir(folder);

    CPelloraniaDoc doc;
    doc.OnNewDocument();
    doc.m_pSummaryInfo->SetTemplate("Bench");
    doc.m_strMediaFolder = folder;
    for (int i = 0; i < kItems; ++i)
        doc.m_units.push_back(
            new CZZPicture(&doc, (i % 10) * 400, -(i / 10) * 400, folder + "/" + WritePicture(folder, i)));
    for (int i = 0; i < kBoxes; ++i) {
        auto* box = new CZZPerson(&doc, (i % 10) * 400, -4000 - (i / 10) * 400);
        box->UnitId = i + 1;
        box->GivenName = wxString::Format("Anna %d", i);
        box->MediaFilename = WritePicture(folder, kItems + i);
        box->LoadPhoto();
        doc.m_units.push_back(box);
    }
    const wxString path = home.File("bilder.vem");
    if (!doc.OnSaveDocument(path)) {
        std::fprintf(stderr, "The tree was not saved.\n");
        return 1;
    }

    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        const auto start = std::chrono::steady_clock::now();
        CPelloraniaDoc opened;
        const bool read = opened.OnOpenDocument(path);
        // The tree opens at once and its pictures are decoded beside it: waited for here.
        opened.WaitForPictures();
        int pictures = 0;
        for (const CZZUnit* unit : opened.m_units) {
            if (const auto* picture = dynamic_cast<const CZZPicture*>(unit))
                pictures += picture->HasPicture();
            else if (const auto* box = dynamic_cast<const CZZPerson*>(unit))
                pictures += box->m_pPhoto != nullptr;
        }
        const double ms = bench::Millis(start);
        if (!read || pictures != kItems + kBoxes)
            std::fprintf(stderr, "The tree opened with %d of its %d pictures.\n", pictures, kItems + kBoxes);
        best = std::min(best, ms);
    }
    std::printf(
        "a tree of %d small pictures (%d picture items, %d photos): opened and decoded in %.1f ms "
        "(%.2f ms a picture)\n",
        kItems + kBoxes, kItems, kBoxes, best, best / (kItems + kBoxes));
    return 0;
}
