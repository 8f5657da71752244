#pragma once
// What a picture item needs of a parish-map entry to mark it on the map: the parish's position on the map
// and the first of its notice counts. The parish maps derive their place entry from the stored entry below,
// so the tree knows nothing of them while a picture still owns, draws and keeps their entries.
#include <cstdint>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

namespace pf {
class ArchiveReader;
class ArchiveWriter;
}  // namespace pf

class CMapEntry {
public:
    virtual ~CMapEntry() = default;

    // The count of the entry's first notice kind; it sets the size of the mark.
    virtual unsigned GetFirstCount() const = 0;

    // In the frame of the country map, 220 wide and 325 high, y downward from its top edge.
    int m_nY = 0;
    int m_nX = 0;
};

// A place of a location map as the map picture keeps it in a tree file: the notices counted per tag at the
// place, the place text and the parish the service found for it, and the parish's position.
class CMapPlaceEntry : public CMapEntry {
public:
    unsigned GetFirstCount() const override { return m_counts.empty() ? 0 : m_counts.front(); }

    // The record of one entry in a tree file: place, parish, x, y, then each tag with its count. A count read
    // back is bounded by what the record has left, so a damaged file cannot make it allocate at will.
    void Write(pf::ArchiveWriter& ar) const;
    void Read(pf::ArchiveReader& ar);

    wxArrayString m_lines;           // notice tags, one per counted kind
    std::vector<uint32_t> m_counts;  // one per line
    wxString m_strPlace;
    wxString m_strParish;
};
