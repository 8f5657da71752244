#pragma once
// One place of a location map: the notices counted per tag at the place, the parish the service found for
// it and the parish's position on the country map (0 while none was given). The map picture takes copies of
// the placed ones as the tree's stored entry, which it draws and keeps in the tree file.
#include <vector>
#include <wx/string.h>

#include "tree/MapEntry.h"

class ZMiniMapItem : public CMapPlaceEntry {
public:
    ZMiniMapItem() = default;
    // One line per tag, each count 0.
    explicit ZMiniMapItem(const std::vector<wxString>& tags) {
        for (const wxString& tag : tags) {
            m_lines.Add(tag);
            m_counts.push_back(0);
        }
    }
};
