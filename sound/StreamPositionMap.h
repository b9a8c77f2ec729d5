// Which song part a byte of a music stream came from.  The stream is a sequence of
// segments (song, part, start, length, offset), kept sorted by start without overlaps;
// a later segment wins over whatever it covers.
#pragma once

#include <vector>

class CStreamPositionMap
{
public:
    // Deletes the segments the new range covers wholly, cuts or splits those it
    // overlaps, and inserts it in order.  An empty range changes nothing.
    void AddSegment(int song, int part, int start, int length, int offset);
    void Clear() { m_segments.clear(); }
    int  GetPart(int position) const;    // -1 when no segment holds the position
    int  GetSong(int position) const;    // -1 when no segment holds the position
    int  GetOffset(int position) const;  // position within its part, -1 when unknown
    int  GetCount() const { return int(m_segments.size()); }

private:
    struct CSegment
    {
        int m_nSong;    // song index
        int m_nPart;    // part within the song
        int m_nStart;   // first stream byte
        int m_nLength;  // stream bytes
        int m_nOffset;  // byte of the part at m_nStart
    };
    const CSegment* Find(int position) const;

    std::vector<CSegment> m_segments;  // sorted by m_nStart, disjoint
};
