#pragma once
// The view of a person editor.
#include <wx/docview.h>

class CPersonView : public wxView {
public:
    CPersonView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC* dc) override;
    bool OnClose(bool deleteWindow) override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPersonView);
};
