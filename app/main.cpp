// Program entry: the application object lives in core/.
#include <wx/wx.h>

class PlaceholderApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Pellorania");
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(PlaceholderApp);
