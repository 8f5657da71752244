// The figure-style editor without its window: what each control writes into the settings store (one style,
// or every style while style 0 is current), what the controls show for a style, the style list's new,
// renamed, moved and deleted styles, the photo handle and "Spara".
#include <gtest/gtest.h>

#include "resources/StringTable.h"
#include "tests/tree/TreeTestSupport.h"
#include "tree/FigureStyleEditor.h"

namespace {

// Runs the figure-style editor against a settings store of three styles, with no window. A test
// picks the current style with Load, changes it through the editor's calls and reads the result
// back through Value, Count or the form that Load returns. Writing to the store directly and then
// loading tests the other direction. The store stands before the editor because members are built
// in declaration order and the editor's constructor is handed the store's settings. The save
// callback only counts, so a test can tell how often saving was asked for.
class StyleEditing : public ::testing::Test {
protected:
    StyleEditing() : editor(*store.settings, [this] { ++saves; }) {}
    int Count() { return store.settings->GetStyleCount(false); }
    int Value(int style, const char* attribute) { return store.settings->GetStyleInt(style, attribute); }

    // The three styles of a first start, named from the string table.
    tree_test::StyleStore store{(RegisterProgramStrings(), true)};
    int saves = 0;
    FigureStyleEditor editor;
};

TEST_F(StyleEditing, ChecksOnStyleZeroSetEveryStyleAndOnAnotherOnlyThatOne) {
    ASSERT_EQ(Count(), 3);
    // Each attribute is paired with the editor call that should write it, so one loop can put all
    // six through the same steps.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> checks = {
        {"pict", [this](bool on) { editor.SetPicture(on); }},
        {"place", [this](bool on) { editor.SetPlace(on); }},
        {"yearonly", [this](bool on) { editor.SetYearOnly(on); }},
        {"occu", [this](bool on) { editor.SetOccupation(on); }},
        {"educ", [this](bool on) { editor.SetEducation(on); }},
        {"death", [this](bool on) { editor.SetDateLines(true, on); }},
    };
    for (const auto& [attribute, set] : checks) {
        SCOPED_TRACE(attribute);
        // The setters act on the current style, so Load has to come before each call.
        editor.Load(0);
        set(true);
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(Value(s, attribute), 1) << s;
        // The attribute is now 1 in all three styles. Switching it off on style 2 must therefore
        // leave 1, 1, 0, which a setter that still wrote to every style would fail.
        editor.Load(2);
        set(false);
        EXPECT_EQ(Value(2, attribute), 0);
        EXPECT_EQ(Value(0, attribute), 1);
        EXPECT_EQ(Value(1, attribute), 1);
    }
    // Colours, the frame and the margin are the current style's alone, also on style 0.
    editor.Load(0);
    editor.SetColour("color", 0x123456);
    editor.SetBorderWidth(7);
    editor.SetFrameFigure(3);
    EXPECT_EQ(Value(0, "color"), 0x123456);
    EXPECT_NE(Value(1, "color"), 0x123456);
    EXPECT_EQ(Value(0, "borderWidth"), 7);
    // 5 is the width the style had before the call, so the 7 set on style 0 has not spread.
    EXPECT_EQ(Value(1, "borderWidth"), 5);
    EXPECT_EQ(Value(0, "borderStyle"), 3);
    EXPECT_EQ(Value(2, "borderStyle"), 1);
}

TEST_F(StyleEditing, TheControlsShowTheStyle) {
    // These values go straight into the store, past the editor, so the form can only have them by
    // reading the style again in Load.
    store.settings->SetStyleInt(1, "yearonly", 1);
    store.settings->SetStyleString(1, "sex", "U");
    store.settings->SetStyleInt(1, "nameStyle", 2);
    store.settings->SetStyleString(1, "view", "Präster");
    const FigureStyleForm one = editor.Load(1);
    EXPECT_TRUE(one.yearOnly);
    // The form holds an index into the sex entries and the store holds the entry's code. Comparing
    // the code keeps the test independent of the order of the entries.
    EXPECT_EQ(FigureStyleEditor::SexEntries()[one.sex].second, "U");
    EXPECT_EQ(one.nameStyle, 2);
    EXPECT_EQ(one.view, wxString::FromUTF8("Präster"));
    EXPECT_FALSE(one.parentColours);
    EXPECT_EQ(one.style, 1);
    // Three styles plus the closing entry that makes a new one.
    ASSERT_EQ(one.styles.size(), 4u);
    EXPECT_EQ(one.styles.back(), "---------- Ny -----------");

    const FigureStyleForm zero = editor.Load(0);
    EXPECT_FALSE(zero.yearOnly);
    EXPECT_EQ(zero.sex, 0);
    EXPECT_TRUE(zero.parentColours);
    EXPECT_EQ(zero.borderWidth, 5);
    // A table's woman is told apart from a woman.
    store.settings->SetStyleString(2, "sex", "f");
    // The match must respect case, as the stored code here is a small letter.
    EXPECT_EQ(FigureStyleEditor::SexEntries()[editor.Load(2).sex].second, "f");
}

TEST_F(StyleEditing, TheLastEntryAndTypingMakeANewStyleBeforeIt) {
    editor.Load(0);
    // Entries 0 to 2 are the styles, so 3 is the closing entry. Choosing it gives no existing
    // style, hence false, and the name typed next goes to the new one.
    EXPECT_FALSE(editor.ChooseStyle(3));
    editor.TypeStyleName(wxString::FromUTF8("Präster"));
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(editor.GetCurrentStyle(), 3);
    EXPECT_EQ(store.settings->GetStyleString(3, "name"), wxString::FromUTF8("Präster"));
    // The values of a new style.
    EXPECT_EQ(Value(3, "pict"), 1);
    EXPECT_EQ(Value(3, "picHeight"), 300);
    EXPECT_EQ(Value(3, "marginWidth"), 10);
    EXPECT_EQ(store.settings->GetStyleString(3, "sex"), "");
    const wxArrayString& list = editor.GetStyleList();
    // The new style took index 3 and pushed the closing entry to 4.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3], wxString::FromUTF8("Präster"));
    EXPECT_EQ(list[4], "---------- Ny -----------");

    // Typing on renames it.
    editor.TypeStyleName(wxString::FromUTF8("Präster och klockare"));
    // The new style is current by now, so the second name replaces the first and the count stays
    // at 4.
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(store.settings->GetStyleString(3, "name"), wxString::FromUTF8("Präster och klockare"));
    EXPECT_EQ(editor.GetStyleList()[3], wxString::FromUTF8("Präster och klockare"));
}

TEST_F(StyleEditing, StyleZeroStaysFirstAndTheLastCannotGoDown) {
    // The names are kept from before the moves, because an index stands for another style
    // afterwards.
    const wxString names[] = {store.settings->GetStyleString(0, "name"),
                              store.settings->GetStyleString(1, "name"),
                              store.settings->GetStyleString(2, "name")};
    editor.Load(0);
    EXPECT_FALSE(editor.MoveUp());
    EXPECT_FALSE(editor.Delete());
    EXPECT_EQ(Count(), 3);
    editor.Load(2);
    EXPECT_FALSE(editor.MoveDown());

    // The order becomes 0, 2, 1 and the current style follows the moved one to index 1. Deleting
    // there brings the old style 1 back to index 1 and makes style 0 current.
    EXPECT_TRUE(editor.MoveUp());
    EXPECT_EQ(editor.GetCurrentStyle(), 1);
    EXPECT_EQ(store.settings->GetStyleString(1, "name"), names[2]);
    EXPECT_EQ(editor.GetStyleList()[1], names[2]);
    EXPECT_TRUE(editor.Delete());
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(editor.GetCurrentStyle(), 0);
    EXPECT_EQ(store.settings->GetStyleString(1, "name"), names[1]);
    EXPECT_EQ(editor.GetStyleList().size(), 3u);
}

TEST_F(StyleEditing, DraggingThePhotoHandleOnStyleZeroSizesEveryStyle) {
    editor.Load(0);
    editor.SetHandle(wxPoint(300, -400));
    // The handle is caught less than 10 units away on each axis: 10 off in x misses, while 9 off
    // in both x and y hits.
    EXPECT_FALSE(editor.StartDrag(wxPoint(310, -400)));
    ASSERT_TRUE(editor.StartDrag(wxPoint(309, -391)));
    editor.DragTo(wxPoint(400, -500));
    // Frame width 5 and margin 10: 400 - 5 - 50 - 10 and 500 - |-40 - 5 - 10|.
    editor.ApplyDrag(5, 10);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(Value(s, "picWidth"), 335) << s;
        EXPECT_EQ(Value(s, "picHeight"), 445) << s;
    }
    editor.EndDrag();

    editor.Load(1);
    editor.SetHandle(wxPoint(300, -400));
    ASSERT_TRUE(editor.StartDrag(wxPoint(300, -400)));
    editor.DragTo(wxPoint(300, -400));
    editor.ApplyDrag(5, 10);
    // 300 - 5 - 50 - 10 = 235. Style 0 keeps 335 because style 1 is current.
    EXPECT_EQ(Value(1, "picWidth"), 235);
    EXPECT_EQ(Value(0, "picWidth"), 335);
    // Without a new point nothing more is written.
    store.settings->SetStyleInt(1, "picWidth", 1);
    editor.ApplyDrag(5, 10);
    EXPECT_EQ(Value(1, "picWidth"), 1);
}

TEST_F(StyleEditing, ViewEntriesOfDashesClearTheView) {
    editor.Load(1);
    editor.TypeView("Soldater");
    EXPECT_EQ(store.settings->GetStyleString(1, "view"), "Soldater");
    // An entry of dashes is stored as an empty view, not as its own text.
    editor.ChooseView("---------------");
    EXPECT_EQ(store.settings->GetStyleString(1, "view"), "");
    editor.ChooseView(wxString::FromUTF8("Bönder"));
    EXPECT_EQ(store.settings->GetStyleString(1, "view"), wxString::FromUTF8("Bönder"));
    EXPECT_EQ(FigureStyleEditor::ReadViews(nullptr), wxArrayString(1, "---------------"));
    editor.Save();
    // A total of one also shows that the view changes above did not call the callback.
    EXPECT_EQ(saves, 1);
}

}  // namespace
