// Dialog and menu resources: XRC objects named by their numeric ids must come out with those ids, since
// event tables and FindWindow use the resource numbers directly.
#include <gtest/gtest.h>
#include <cstdlib>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "platform/Resources.h"
#include "tests/common/TestSupport.h"

namespace {

const char kXrc[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="9161">
    <title>Släktingar</title>
    <object class="wxBoxSizer">
      <orient>wxVERTICAL</orient>
      <object class="sizeritem">
        <object class="wxTextCtrl" name="1086"/>
      </object>
      <object class="sizeritem">
        <object class="wxButton" name="wxID_OK"><label>OK</label></object>
      </object>
    </object>
  </object>
  <object class="wxMenuBar" name="9124">
    <object class="wxMenu" name="9125">
      <label>&amp;Arkiv</label>
      <object class="wxMenuItem" name="40007"><label>Skapa en ny &amp;Databas</label></object>
    </object>
  </object>
  <object class="wxMenu" name="9126">
    <object class="wxMenuItem" name="60071"><label>Avlägsna valda personer</label></object>
  </object>
</resource>
)";

TEST(Resources, NumericObjectNamesBecomeTheIds) {
    testing_support::EnsureWxStarted();
    testing_support::TempHome home;
    // The resource folder is read once per process, so this is the only test here that loads it.
    const wxString data = home.File("data");
    ASSERT_TRUE(wxFileName::Mkdir(data + "/xrc", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    {
        wxFFile file(data + "/xrc/test.xrc", "wb");
        ASSERT_TRUE(file.IsOpened());
        file.Write(kXrc, sizeof kXrc - 1);
    }
    setenv("PELLORAN_DATA_DIR", data.utf8_str(), 1);
    const bool loaded = pf::LoadXrcResources();
    unsetenv("PELLORAN_DATA_DIR");
    ASSERT_TRUE(loaded);

    EXPECT_EQ(XRCID("1086"), 1086);
    wxDialog dialog;
    ASSERT_TRUE(pf::LoadDialogResource(&dialog, nullptr, 9161));
    wxWindow* edit = dialog.FindWindow(1086);
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(dynamic_cast<wxTextCtrl*>(edit), nullptr);
    EXPECT_EQ(dialog.GetTitle(), wxString(L"Släktingar"));
    EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);

    std::unique_ptr<wxMenuBar> bar(pf::LoadMenuBarResource(9124));
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->FindItem(40007), nullptr);
    // A popup menu is a top-level object of its own; menus inside a menu bar are not found by name.
    std::unique_ptr<wxMenu> menu(pf::LoadMenuResource(9126));
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->FindItem(60071), nullptr);

    wxDialog missing;
    EXPECT_FALSE(pf::LoadDialogResource(&missing, nullptr, 9999));
}

}  // namespace
