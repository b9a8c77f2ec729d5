#include "sound/StreamPositionMap.h"

#include <algorithm>

void CStreamPositionMap::AddSegment(int song, int part, int start, int length, int offset)
{
    if (length <= 0)
        return;
    const int end = start + length;
    std::vector<CSegment> kept;
    kept.reserve(m_segments.size() + 2);
    for (const CSegment& s : m_segments) {
        const int sEnd = s.m_nStart + s.m_nLength;
        if (sEnd <= start || s.m_nStart >= end) {
            kept.push_back(s);
            continue;
        }
        if (s.m_nStart < start)  // the part before the new range survives
            kept.push_back({s.m_nSong, s.m_nPart, s.m_nStart, start - s.m_nStart, s.m_nOffset});
        if (sEnd > end)          // ... and the part after it
            kept.push_back({s.m_nSong, s.m_nPart, end, sEnd - end, s.m_nOffset + (end - s.m_nStart)});
    }
    const auto at = std::find_if(kept.begin(), kept.end(),
                                 [end](const CSegment& s) { return s.m_nStart >= end; });
    kept.insert(at, {song, part, start, length, offset});
    m_segments = std::move(kept);
}

const CStreamPositionMap::CSegment* CStreamPositionMap::Find(int position) const
{
    for (const CSegment& s : m_segments)
        if (s.m_nStart <= position && position < s.m_nStart + s.m_nLength)
            return &s;
    return nullptr;
}

int CStreamPositionMap::GetPart(int position) const
{
    const CSegment* s = Find(position);
    return s ? s->m_nPart : -1;
}

int CStreamPositionMap::GetSong(int position) const
{
    const CSegment* s = Find(position);
    return s ? s->m_nSong : -1;
}

int CStreamPositionMap::GetOffset(int position) const
{
    const CSegment* s = Find(position);
    return s ? position - s->m_nStart + s->m_nOffset : -1;
}
