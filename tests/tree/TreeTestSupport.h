#pragma once
// A person-like box for the tree tests: kind 1 with a UnitId, a kind letter and a fixed size, its bounds
// the rectangle below and right of its position (widened by 10 in mode 1).
#include "platform/canvas/RecordingCanvas.h"
#include "tree/PelloraniaDoc.h"
#include "tree/ZZItem.h"

namespace tree_test {

class Box : public CZZUnit {
public:
    Box(CPelloraniaDoc* doc, int x, int y, const char* kind, int unitId, int width = 200, int height = 100)
        : CZZUnit(doc, x, y), m_nUnitId(unitId), m_nWidth(width), m_nBoxHeight(height) {
        m_strKind = kind;
    }

    int IsPerson() const override { return 1; }
    int GetId(int kind) const override { return kind == 1 || kind == 3 ? m_nUnitId : -1; }
    pf::Rect GetBoundsDC(pf::Canvas&, int mode) override {
        const wxPoint p = GetPosition();
        const pf::Rect r{p.x, p.y, p.x + m_nWidth, p.y - m_nBoxHeight};
        return mode == 1 ? r.Inflated(10) : r;
    }
    pf::Rect GetBoundsView(CPelloraniaView*, int mode) override {
        pf::RecordingCanvas canvas;
        return GetBoundsDC(canvas, mode);
    }

    int m_nUnitId;
    int m_nWidth;
    int m_nBoxHeight;
};

// A box on the document's unit list, which owns it.
inline Box* AddBox(CPelloraniaDoc& doc, int x, int y, const char* kind, int unitId) {
    auto* box = new Box(&doc, x, y, kind, unitId);
    doc.m_units.push_back(box);
    return box;
}

inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Expected bytes are written in hex with blanks between the fields.
inline std::string Unhex(const std::string& spaced) {
    std::string hex = spaced;
    std::erase(hex, ' ');
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace tree_test
