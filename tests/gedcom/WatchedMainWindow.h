#pragma once
// A main window beside a long job: while `watching` is set it counts its timer ticks, paints and idle events,
// which only arrive when the user-interface thread is free to serve them. Every tick asks for a repaint and
// calls onTick, which drives the test (starts watching, presses Avbryt).
#include <functional>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

class WatchedMainWindow {
public:
    explicit WatchedMainWindow(std::function<void()> onTick)
        : m_frame(new wxFrame(nullptr, wxID_ANY, "Pellorania")), m_onTick(std::move(onTick)) {
        m_panel = new wxPanel(m_frame);
        m_panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(m_panel);
            if (watching)
                ++paints;
        });
        m_frame->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            if (watching)
                ++idles;
            event.Skip();
        });
        m_timer.SetOwner(m_frame);
        m_frame->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (watching)
                ++ticks;
            m_panel->Refresh();
            m_onTick();
        });
        m_frame->SetSize(400, 300);
        m_frame->Show();
        wxTheApp->SetTopWindow(m_frame);
        m_timer.Start(50);
    }
    ~WatchedMainWindow() {
        m_timer.Stop();
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
    }
    WatchedMainWindow(const WatchedMainWindow&) = delete;
    WatchedMainWindow& operator=(const WatchedMainWindow&) = delete;

    bool watching = false;
    int ticks = 0, paints = 0, idles = 0;

private:
    wxFrame* m_frame;
    wxPanel* m_panel;
    wxTimer m_timer;
    std::function<void()> m_onTick;
};
