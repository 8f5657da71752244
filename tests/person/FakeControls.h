/*
 * Keeps the form state that fake hosts read and write by control id. Two fixed tables seed it: one
 * gives each control its size and its place in the order, the other gives some labels their text.
 * The constructor turns them into a map of records, and the hosts forward their form calls to the
 * setters here. Tests then read the same records back, so a value written by the code under test
 * is what the test sees.
 */
#pragma once
// The controls of a person editor form without a window: each control's rectangle, visibility, enabled and
// editable state, text, check and selection, following the calls a form host gets. Shared by the fake form
// hosts of the field tests, the editor tests and the benchmarks; header-only for the benchmarks.
#include <map>
#include <utility>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

namespace testing_support {

// Two kinds of lookup matter here: At is strict and throws std::out_of_range for an id the form
// lacks, while the setters go through Find and ignore such an id.
class FakeControls {
public:
    // Controls start hidden but enabled and editable, so a test can tell which ones the layout has
    // really placed or shown.
    struct Control {
        wxRect rect;
        bool shown = false;
        bool enabled = true;
        bool editable = true;
        bool checked = false;
        int selection = -1;
        wxString text;
        std::vector<wxString> entries;  // a drop-down list's
    };

    // The form's controls in window order with their sizes on the form.
    static const std::vector<std::pair<int, wxSize>>& ControlSizes() {
        // The order of the entries is significant, because Order() hands it on unchanged. An id
        // entered twice would appear twice there, and its last size would win.
        static const std::vector<std::pair<int, wxSize>> sizes = {
            {1148, {790, 480}},  // tab control
            // person and name fields with their labels
            {1190, {60, 14}},
            {1090, {200, 20}},
            {1192, {40, 14}},
            {1107, {120, 20}},
            {1193, {70, 14}},
            {1089, {200, 20}},
            {1191, {45, 14}},
            {1110, {120, 20}},
            {1179, {30, 14}},
            {1178, {80, 21}},
            {1256, {20, 14}},
            {1257, {120, 20}},
            {1219, {40, 14}},
            {1220, {150, 20}},
            {1214, {20, 20}},
            {1378, {40, 14}},
            // notice fields
            {1168, {30, 14}},
            {1160, {150, 20}},
            {1170, {65, 14}},
            {1129, {200, 20}},
            {1181, {40, 14}},
            {1119, {90, 21}},
            {1156, {80, 20}},
            {1259, {30, 14}},
            {1157, {80, 20}},
            {1171, {35, 14}},
            {1161, {200, 20}},
            {1272, {34, 23}},
            {1174, {30, 14}},
            {1167, {300, 100}},
            {1172, {45, 14}},
            {1162, {200, 20}},
            {1176, {75, 14}},
            {1164, {60, 20}},
            {1175, {70, 14}},
            {1163, {150, 20}},
            {1177, {35, 14}},
            {1165, {120, 20}},
            {1173, {40, 14}},
            {1166, {200, 20}},
            {1208, {30, 14}},
            {1209, {200, 20}},
            {1210, {20, 20}},
            {1211, {55, 14}},
            {1212, {200, 20}},
            // references
            {1185, {90, 14}},
            {1184, {200, 20}},
            {1196, {60, 14}},
            {1195, {200, 20}},
            {1216, {20, 20}},
            {1197, {85, 14}},
            {1215, {200, 20}},
            // creation date, buttons, check boxes
            {1188, {50, 14}},
            {1186, {120, 20}},
            {1133, {75, 23}},
            {1254, {75, 23}},
            {1131, {75, 23}},
            {1255, {75, 23}},
            {1132, {75, 23}},
            {1534, {75, 23}},
            {1180, {80, 16}},
            {1201, {80, 16}},
            // lists and relations
            {1154, {400, 300}},
            {1245, {300, 200}},
            {1240, {300, 200}},
            {1241, {300, 200}},
            {1251, {200, 16}},
            {1373, {100, 14}},
            {1199, {150, 20}},
            {1371, {45, 14}},
            {1120, {90, 21}},
            {1158, {80, 20}},
            {1260, {30, 14}},
            {1159, {80, 20}},
            {1198, {35, 14}},
            {1204, {200, 20}},
            {1369, {110, 14}},
            {1182, {150, 20}},
            {1372, {45, 14}},
            {1123, {90, 21}},
            {1169, {80, 20}},
            {1261, {30, 14}},
            {1187, {80, 20}},
            {1370, {35, 14}},
            {1194, {200, 20}},
            // quick entry
            {1541, {40, 14}},
            {1540, {30, 14}},
            {1537, {30, 14}},
            {1330, {80, 20}},
            {1332, {150, 20}},
            {1538, {30, 14}},
            {1331, {80, 20}},
            {1333, {150, 20}},
            {1539, {30, 14}},
            {1334, {235, 20}},
            {1536, {30, 14}},
            {1142, {235, 80}},
        };
        return sizes;
    }

    // The labels' texts as the form resource gives them, for the messages that name a field.
    static const std::vector<std::pair<int, const char*>>& LabelTexts() {
        static const std::vector<std::pair<int, const char*>> texts = {
            {1190, "Förnamn"},    {1192, "Prefix"}, {1193, "Släktnamn"}, {1191, "Postfix"}, {1378, "Namn"},
            {1170, "Förklaring"}, {1181, "Datum"},  {1174, "Text"},      {1371, "Började"}, {1372, "Slutade"},
            {1537, "Född"},       {1538, "Död"},    {1539, "Yrke"},      {1536, "Text"},    {1540, "Ort"},
        };
        return texts;
    }

    // Each control starts at (0, 0) with its table size; 1090, for example, begins as the
    // rectangle (0, 0, 200, 20).
    FakeControls() {
        for (const auto& [id, size] : ControlSizes()) {
            m_controls[id].rect = wxRect(wxPoint(0, 0), size);
            // The map sorts by id, so the table's order has to be kept separately: 1190 comes
            // before 1090 here but after it in the map.
            m_order.push_back(id);
        }
        // Labels must also be in the size table. The index operator would otherwise create a
        // control with an empty rectangle that Find returns but Order() omits.
        for (const auto& [id, text] : LabelTexts())
            m_controls[id].text = wxString::FromUTF8(text);
    }

    Control& At(int id) { return m_controls.at(id); }
    const Control& At(int id) const { return m_controls.at(id); }
    // The pointer stays valid for the life of this object, since map nodes do not move and no
    // method erases one.
    Control* Find(int id) {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : &it->second;
    }
    const std::vector<int>& Order() const { return m_order; }

    // Succeeds for hidden controls too; for an unknown id the caller's rectangle is left
    // untouched.
    bool GetRect(int id, wxRect& rect) const {
        auto it = m_controls.find(id);
        if (it == m_controls.end())
            return false;
        rect = it->second.rect;
        return true;
    }
    // Placing a control also shows it, and its size is kept: moving 1090 to (10, 30) gives (10,
    // 30, 200, 20). A control meant to stay hidden needs Show(id, false) afterwards.
    void Move(int id, const wxPoint& position) {
        if (Control* c = Find(id)) {
            c->rect.SetPosition(position);
            c->shown = true;
        }
    }
    // Replaces the table size as well, so later GetRect calls report the new one; like Move, it
    // shows the control.
    void MoveAndSize(int id, const wxRect& rect) {
        if (Control* c = Find(id)) {
            c->rect = rect;
            c->shown = true;
        }
    }
    void Show(int id, bool show) {
        if (Control* c = Find(id))
            c->shown = show;
    }
    void Enable(int id, bool enable) {
        if (Control* c = Find(id))
            c->enabled = enable;
    }
    void SetEditable(int id, bool editable) {
        if (Control* c = Find(id))
            c->editable = editable;
    }
    void SetText(int id, const wxString& text) {
        if (Control* c = Find(id))
            c->text = text;
    }
    // An unknown id and an empty control both give an empty string; use Find to tell them apart.
    wxString GetText(int id) const {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? wxString() : it->second.text;
    }
    void SetCheck(int id, bool checked) {
        if (Control* c = Find(id))
            c->checked = checked;
    }
    // The index is stored unchecked against the entries; -1 is the initial value, before anything
    // is selected.
    void Select(int id, int index) {
        if (Control* c = Find(id))
            c->selection = index;
    }

private:
    std::map<int, Control> m_controls;
    std::vector<int> m_order;
};

}  // namespace testing_support
