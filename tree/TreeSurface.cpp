/*
 * Lets tree items measure and find their page step with or without a window.
 */
#include "tree/TreeSurface.h"

#include "platform/canvas/RecordingCanvas.h"
#include "tree/TreeItemHost.h"

std::unique_ptr<pf::Canvas> CreatePreparedCanvas(TreeSurface* surface) {
    if (!surface)
        return std::make_unique<pf::RecordingCanvas>();
    return surface->CreateClientCanvas();
}

wxSize GetPageStep(TreeSurface* surface, const TreeItemHost* document) {
    // A step that is zero or negative either way counts as none.
    if (surface)
        if (const wxSize step = surface->GetPageStep(); step.GetWidth() > 0 && step.GetHeight() > 0)
            return step;
    return document ? document->GetPageSize() : wxSize(0, 0);
}
