/*
 * Writes one map place entry to a tree archive and reads it back, field for field in the same
 * order, so a change to one method needs the same change in the other.
 */
#include "tree/MapEntry.h"

#include "platform/archive/Archive.h"

void CMapPlaceEntry::Write(pf::ArchiveWriter& ar) const {
    ar.WriteString(m_strPlace);
    ar.WriteString(m_strParish);
    ar.WriteInt(m_nX);
    ar.WriteInt(m_nY);
    ar.WriteCount(static_cast<uint32_t>(m_lines.size()));
    for (size_t i = 0; i < m_lines.size(); ++i) {
        ar.WriteString(m_lines[i]);
        // Tags beyond the counts get 0: three tags and two counts read back as three pairs.
        ar.WriteDword(i < m_counts.size() ? m_counts[i] : 0);
    }
}

void CMapPlaceEntry::Read(pf::ArchiveReader& ar) {
    m_strPlace = ar.ReadString();
    m_strParish = ar.ReadString();
    m_nX = ar.ReadInt();
    m_nY = ar.ReadInt();
    // A line is a string (at least its length byte) and a four-byte count.
    const uint32_t lines = ar.ReadCount(5);
    m_lines.clear();
    m_counts.clear();
    for (uint32_t i = 0; i < lines; ++i) {
        m_lines.Add(ar.ReadString());
        m_counts.push_back(ar.ReadDword());
    }
}
