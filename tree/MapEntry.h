#pragma once
// What a picture item needs of a parish-map entry to mark it on the map: the parish's position on the map
// and the first of its notice counts. The parish maps derive their place entry from this, so the tree knows
// nothing of them while a picture still owns and draws their entries.
class CMapEntry {
public:
    virtual ~CMapEntry() = default;

    // The count of the entry's first notice kind; it sets the size of the mark.
    virtual unsigned GetFirstCount() const = 0;

    // In the frame of the country map, 220 wide and 325 high, y downward from its top edge.
    int m_nY = 0;
    int m_nX = 0;
};
