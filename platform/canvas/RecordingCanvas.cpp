/*
 * Turns drawing calls into a list that can be read back in call order. Each drawing or clip call
 * appends one entry through Record, then fills in the fields its kind uses; the others keep their
 * defaults. Measuring text adds no entry.
 */
#include "platform/canvas/RecordingCanvas.h"

#include "platform/canvas/Picture.h"

namespace pf {

// The matches are copies, so they outlast Clear.
std::vector<CanvasOp> RecordingCanvas::OpsOf(CanvasOp::Kind kind) const {
    std::vector<CanvasOp> found;
    for (const CanvasOp& op : m_ops)
        if (op.kind == kind)
            found.push_back(op);
    return found;
}

// The reference points into m_ops: fill it in before the next Record, which may move the entries.
CanvasOp& RecordingCanvas::Record(CanvasOp::Kind kind) {
    CanvasOp& op = m_ops.emplace_back();
    op.kind = kind;
    op.pen = m_state.pen;
    op.brush = m_state.brush;
    op.font = m_state.font;
    op.textColour = m_state.textColour;
    return op;
}

void RecordingCanvas::DrawLine(wxPoint from, wxPoint to) {
    Record(CanvasOp::Line).points = {from, to};
}

void RecordingCanvas::DrawPolyline(const std::vector<wxPoint>& points) {
    Record(CanvasOp::Polyline).points = points;
}

void RecordingCanvas::DrawRectangle(const Rect& rect) {
    Record(CanvasOp::Rectangle).rect = rect;
}

void RecordingCanvas::DrawRoundedRectangle(const Rect& rect, int cornerWidth, int cornerHeight) {
    CanvasOp& op = Record(CanvasOp::RoundedRectangle);
    op.rect = rect;
    op.corner = wxSize(cornerWidth, cornerHeight);
}

void RecordingCanvas::DrawEllipse(const Rect& rect) {
    Record(CanvasOp::Ellipse).rect = rect;
}

void RecordingCanvas::DrawText(const wxString& text, int x, int y) {
    CanvasOp& op = Record(CanvasOp::Text);
    op.text = text;
    op.points = {wxPoint(x, y)};
}

void RecordingCanvas::DrawPicture(const Picture& picture, const Rect& rect) {
    CanvasOp& op = Record(CanvasOp::Picture);
    op.rect = rect;
    op.pictureSize = picture.GetPixelSize();
}

wxSize RecordingCanvas::GetTextExtent(const wxString& text) {
    const int height = m_state.font.height;
    // Halving truncates before the multiplication: at height 15, three characters are 3 * 7 = 21
    // wide. Empty text is 0 wide but still 15 high.
    return wxSize(static_cast<int>(text.length()) * (height / 2), height);
}

void RecordingCanvas::SetClipRect(const Rect& rect) {
    Record(CanvasOp::Clip).rect = rect;
}

void RecordingCanvas::ResetClip() {
    // Recorded even with no clip in force.
    Record(CanvasOp::ResetClip);
}

}  // namespace pf
