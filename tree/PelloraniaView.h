#pragma once
// The view of a tree document.
#include <wx/docview.h>

class CPelloraniaView : public wxView {
public:
    CPelloraniaView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    bool OnClose(bool deleteWindow) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPelloraniaView);
};
