#include "game/WorldMap.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "foundation/ByteOrder.h"
#include "resource/Res.h"

namespace {

constexpr char kMapSignature[8] = {'W', 'M', 'A', 'P', 'V', '1', '.', '0'};
constexpr uint32_t kWorldMapHeaderSize = 16;
constexpr uint32_t kOffPages = 8;
constexpr uint32_t kOffMapOffset = 12;

// n records of nRecordSize bytes at nOffset lie inside nSize bytes; 64-bit
// sums, so no count or offset can wrap.
bool RecordsFit(uint64_t nOffset, uint64_t nCount, uint64_t nRecordSize, uint64_t nSize)
{
    return nOffset <= nSize && nCount * nRecordSize <= nSize - nOffset;
}

bool RefuseMap(const CResRef& resRef, const char* pszWhat)
{
    SDL_Log("World map %s: %s; the map is left empty", static_cast<const char*>(resRef.GetResRefStr()), pszWhat);
    return false;
}

bool GroupsFit(const CWorldMapAreaEntry& area, uint32_t nLinks)
{
    return uint64_t(area.m_nFirstNorth) + area.m_nNorth <= nLinks &&
           uint64_t(area.m_nFirstWest) + area.m_nWest <= nLinks &&
           uint64_t(area.m_nFirstSouth) + area.m_nSouth <= nLinks &&
           uint64_t(area.m_nFirstEast) + area.m_nEast <= nLinks;
}

// The bytes the pages' area and link tables copy. Pages may name one table
// many times, and every page gets its own copy: the sum is bounded by the
// data, so memory stays in proportion to the file.
uint64_t TableBytes(const uint8_t* pMaps, uint32_t nPages)
{
    uint64_t nTotal = 0;
    for (uint32_t i = 0; i < nPages; i++) {
        CWorldMapMapEntry map;
        std::memcpy(&map, pMaps + size_t(i) * sizeof map, sizeof map);
        nTotal += uint64_t(map.m_nAreas) * sizeof(CWorldMapAreaEntry) + uint64_t(map.m_nLinks) * sizeof(CWorldMapLinkEntry);
    }
    return nTotal;
}

template <class T>
void CopyRecords(std::vector<T>& records, const uint8_t* pData, uint32_t nOffset, uint32_t nCount)
{
    records.resize(nCount);
    if (nCount != 0)
        std::memcpy(records.data(), pData + nOffset, size_t(nCount) * sizeof(T));
}

template <class T>
void CopyOut(uint8_t* pOut, const std::vector<T>& records)
{
    if (!records.empty())
        std::memcpy(pOut, records.data(), records.size() * sizeof(T));
}

// Calls visit with each link index of the area, north, south, west, east,
// each group ascending, stopping at a link past the page's end or when
// visit answers true. Answers whether visit stopped it.
template <class Visit>
bool VisitAreaLinks(const CWorldMapAreaEntry& area, size_t nLinks, Visit&& visit)
{
    const uint32_t groups[4][2] = {{area.m_nFirstNorth, area.m_nNorth},
                                   {area.m_nFirstSouth, area.m_nSouth},
                                   {area.m_nFirstWest, area.m_nWest},
                                   {area.m_nFirstEast, area.m_nEast}};
    for (const auto& group : groups)
        for (uint64_t i = group[0]; i < uint64_t(group[0]) + group[1] && i < nLinks; i++)
            if (visit(uint32_t(i)))
                return true;
    return false;
}

}  // namespace

void CWorldMap::Clear()
{
    m_maps.clear();
    m_areas.clear();
    m_links.clear();
    m_nMapOffset = 0;
}

void CWorldMap::Unmarshal(const CResRef& resRef)
{
    Clear();
    m_resRef = resRef;
    CRes* pRes = GetResObject(resRef, kResType, false);
    if (CRes::Demand(pRes) == nullptr) {
        RefuseMap(resRef, "no such resource");
        return;
    }
    ReadFromData(pRes->GetData(), pRes->GetSize());
}

bool CWorldMap::ReadFromData(const uint8_t* pData, uint32_t nSize)
{
    Clear();
    if (nSize < kWorldMapHeaderSize || std::memcmp(pData, kMapSignature, sizeof(kMapSignature)) != 0)
        return RefuseMap(m_resRef, "not a world map");
    uint32_t nPages = ReadLE32(pData + kOffPages);
    uint32_t nMapOffset = ReadLE32(pData + kOffMapOffset);
    if (!RecordsFit(nMapOffset, nPages, sizeof(CWorldMapMapEntry), nSize))
        return RefuseMap(m_resRef, "the map entries reach past the end of the data");
    if (TableBytes(pData + nMapOffset, nPages) > nSize)
        return RefuseMap(m_resRef, "its pages share tables (they add up to more than the data)");
    CopyRecords(m_maps, pData, nMapOffset, nPages);
    m_areas.resize(nPages);
    m_links.resize(nPages);
    for (uint32_t i = 0; i < nPages; i++) {
        const CWorldMapMapEntry& map = m_maps[i];
        if (!RecordsFit(map.m_nAreaOffset, map.m_nAreas, sizeof(CWorldMapAreaEntry), nSize) ||
            !RecordsFit(map.m_nLinkOffset, map.m_nLinks, sizeof(CWorldMapLinkEntry), nSize)) {
            Clear();
            return RefuseMap(m_resRef, "a page's areas or links reach past the end of the data");
        }
        CopyRecords(m_areas[i], pData, map.m_nAreaOffset, map.m_nAreas);
        CopyRecords(m_links[i], pData, map.m_nLinkOffset, map.m_nLinks);
        for (const CWorldMapAreaEntry& area : m_areas[i]) {
            if (!GroupsFit(area, map.m_nLinks)) {
                Clear();
                return RefuseMap(m_resRef, "an area's links reach past its page's links");
            }
        }
    }
    m_nMapOffset = nMapOffset;
    return true;
}

std::vector<uint8_t> CWorldMap::WriteToData()
{
    uint32_t nPages = GetPageCount();
    uint64_t nAreaBytes = 0;
    uint64_t nLinkBytes = 0;
    for (uint32_t i = 0; i < nPages; i++) {
        nAreaBytes += m_areas[i].size() * sizeof(CWorldMapAreaEntry);
        nLinkBytes += m_links[i].size() * sizeof(CWorldMapLinkEntry);
    }
    uint32_t nAreaOffset = kWorldMapHeaderSize + nPages * uint32_t(sizeof(CWorldMapMapEntry));
    uint32_t nLinkOffset = nAreaOffset + uint32_t(nAreaBytes);
    std::vector<uint8_t> bytes(size_t(nLinkOffset + nLinkBytes), 0);
    uint8_t* p = bytes.data();
    std::memcpy(p, kMapSignature, sizeof(kMapSignature));
    m_nMapOffset = kWorldMapHeaderSize;
    WriteLE32(p + kOffPages, nPages);
    WriteLE32(p + kOffMapOffset, m_nMapOffset);
    for (uint32_t i = 0; i < nPages; i++) {
        CWorldMapMapEntry& map = m_maps[i];
        map.m_nAreas = uint32_t(m_areas[i].size());
        map.m_nLinks = uint32_t(m_links[i].size());
        map.m_nAreaOffset = nAreaOffset;
        map.m_nLinkOffset = nLinkOffset;
        CopyOut(p + nAreaOffset, m_areas[i]);
        CopyOut(p + nLinkOffset, m_links[i]);
        nAreaOffset += map.m_nAreas * uint32_t(sizeof(CWorldMapAreaEntry));
        nLinkOffset += map.m_nLinks * uint32_t(sizeof(CWorldMapLinkEntry));
    }
    CopyOut(p + kWorldMapHeaderSize, m_maps);
    return bytes;
}

bool CWorldMap::Marshal()
{
    std::vector<uint8_t> bytes = WriteToData();
    CRes* pRes = GetResObject(m_resRef, kResType, true);
    if (pRes == nullptr || bytes.size() > UINT32_MAX) {
        SDL_Log("World map %s: cannot be stored", static_cast<const char*>(m_resRef.GetResRefStr()));
        return false;
    }
    pRes->SetData(bytes.data(), uint32_t(bytes.size()), 0, true);
    return true;
}

bool CWorldMap::FindArea(uint32_t nPage, const CResRef& resRef, uint32_t& nArea) const
{
    if (nPage >= m_areas.size())
        return false;
    const std::vector<CWorldMapAreaEntry>& areas = m_areas[nPage];
    for (uint32_t i = 0; i < areas.size(); i++) {
        CResRef name;
        name.SetResRef(areas[i].m_resRef.GetBytes());
        if (name == resRef) {
            nArea = i;
            return true;
        }
    }
    return false;
}

int32_t CWorldMap::FindAreaByName(uint32_t nPage, const CString& strName) const
{
    if (nPage >= m_areas.size())
        return -1;
    const std::vector<CWorldMapAreaEntry>& areas = m_areas[nPage];
    for (uint32_t i = 0; i < areas.size(); i++)
        if (areas[i].m_resRef == strName)
            return int32_t(i);
    return -1;
}

bool CWorldMap::MarkAreaVisited(uint32_t nPage, const CResRef& resRef)
{
    uint32_t nArea;
    if (!FindArea(nPage, resRef, nArea))
        return false;
    m_areas[nPage][nArea].m_dwFlags |= CWorldMapAreaEntry::kVisible | CWorldMapAreaEntry::kVisited |
                                       CWorldMapAreaEntry::kReachable;
    return true;
}

void CWorldMap::SetAreaFlags(uint32_t nPage, const CResRef& resRef, bool bSet)
{
    uint32_t nArea;
    if (!FindArea(nPage, resRef, nArea))
        return;
    const uint32_t dwBits = CWorldMapAreaEntry::kRevealable | CWorldMapAreaEntry::kVisible;
    uint32_t& dwFlags = m_areas[nPage][nArea].m_dwFlags;
    dwFlags = bSet ? (dwFlags | dwBits) : (dwFlags & ~dwBits);
}

bool CWorldMap::LinkLeadsInto(uint32_t nPage, const CWorldMapLinkEntry& link) const
{
    return link.m_nArea < m_areas[nPage].size();
}

void CWorldMap::RevealLinkedAreas(uint32_t nPage, uint32_t nFirst, uint32_t nCount)
{
    if (nPage >= m_links.size())
        return;
    for (uint64_t i = nFirst; i < uint64_t(nFirst) + nCount && i < m_links[nPage].size(); i++) {
        const CWorldMapLinkEntry& link = m_links[nPage][size_t(i)];
        if (!LinkLeadsInto(nPage, link))
            continue;
        uint32_t& dwFlags = m_areas[nPage][link.m_nArea].m_dwFlags;
        if ((dwFlags & CWorldMapAreaEntry::kVisited) == 0 && (dwFlags & CWorldMapAreaEntry::kRevealable) != 0)
            dwFlags |= CWorldMapAreaEntry::kVisible | CWorldMapAreaEntry::kReachable;
    }
}

void CWorldMap::RevealGroup(uint32_t nPage, const CResRef& resRef, uint32_t CWorldMapAreaEntry::*pFirst,
                            uint32_t CWorldMapAreaEntry::*pCount)
{
    uint32_t nArea;
    if (!FindArea(nPage, resRef, nArea))
        return;
    const CWorldMapAreaEntry& area = m_areas[nPage][nArea];
    RevealLinkedAreas(nPage, area.*pFirst, area.*pCount);
}

void CWorldMap::RevealNorthLinks(uint32_t nPage, const CResRef& resRef)
{
    RevealGroup(nPage, resRef, &CWorldMapAreaEntry::m_nFirstNorth, &CWorldMapAreaEntry::m_nNorth);
}

void CWorldMap::RevealWestLinks(uint32_t nPage, const CResRef& resRef)
{
    RevealGroup(nPage, resRef, &CWorldMapAreaEntry::m_nFirstWest, &CWorldMapAreaEntry::m_nWest);
}

void CWorldMap::RevealSouthLinks(uint32_t nPage, const CResRef& resRef)
{
    RevealGroup(nPage, resRef, &CWorldMapAreaEntry::m_nFirstSouth, &CWorldMapAreaEntry::m_nSouth);
}

void CWorldMap::RevealEastLinks(uint32_t nPage, const CResRef& resRef)
{
    RevealGroup(nPage, resRef, &CWorldMapAreaEntry::m_nFirstEast, &CWorldMapAreaEntry::m_nEast);
}

std::vector<uint32_t> CWorldMap::CollectAreaLinks(uint32_t nPage, uint32_t nArea) const
{
    std::vector<uint32_t> links;
    if (nPage < m_areas.size() && nArea < m_areas[nPage].size())
        VisitAreaLinks(m_areas[nPage][nArea], m_links[nPage].size(), [&links](uint32_t nLink) {
            links.push_back(nLink);
            return false;
        });
    return links;
}

int32_t CWorldMap::FindLinkTo(uint32_t nPage, uint32_t nFrom, uint32_t nTo) const
{
    if (nPage >= m_areas.size() || nFrom >= m_areas[nPage].size())
        return -1;
    int32_t nFound = -1;
    VisitAreaLinks(m_areas[nPage][nFrom], m_links[nPage].size(), [&](uint32_t nLink) {
        if (m_links[nPage][nLink].m_nArea != nTo)
            return false;
        nFound = int32_t(nLink);
        return true;
    });
    return nFound;
}

int32_t CWorldMap::FindAreaLinkingTo(uint32_t nPage, uint32_t nLink) const
{
    if (nPage >= m_areas.size())
        return -1;
    for (uint32_t nArea = 0; nArea < m_areas[nPage].size(); nArea++) {
        std::vector<uint32_t> links = CollectAreaLinks(nPage, nArea);
        if (std::find(links.begin(), links.end(), nLink) != links.end())
            return int32_t(nArea);
    }
    return -1;
}

// Dijkstra over an unsorted open list. New areas go to the head of the list
// and the scan from the head keeps the first of equal distances, so among
// equals the most recently opened is expanded first; a seen area changes
// its predecessor only for a strictly shorter distance. The world map screen
// shows the route, so the tie order is part of what the player sees.
std::optional<std::vector<uint32_t>> CWorldMap::FindShortestRoute(uint32_t nPage, uint32_t nFrom,
                                                                  uint32_t nTo) const
{
    if (nPage >= m_areas.size() || nFrom >= m_areas[nPage].size() || nTo >= m_areas[nPage].size())
        return std::nullopt;
    enum : uint8_t { kDone = 0, kOpen = 1, kUnseen = 2 };
    const std::vector<CWorldMapAreaEntry>& areas = m_areas[nPage];
    const std::vector<CWorldMapLinkEntry>& links = m_links[nPage];
    std::vector<uint8_t> state(areas.size(), kUnseen);
    std::vector<int32_t> previous(areas.size(), -1);
    std::vector<uint32_t> distance(areas.size(), 0);
    std::vector<uint32_t> open;  // the list's head is the back
    const uint32_t kPassable = CWorldMapAreaEntry::kVisible | CWorldMapAreaEntry::kReachable;
    state[nFrom] = kDone;
    uint32_t nCurrent = nFrom;
    while (nCurrent != nTo) {
        VisitAreaLinks(areas[nCurrent], links.size(), [&](uint32_t nLink) {
            const CWorldMapLinkEntry& link = links[nLink];
            uint32_t d = link.m_nArea;
            if (d >= areas.size() || (areas[d].m_dwFlags & kPassable) != kPassable)
                return false;
            uint32_t nDistance = distance[nCurrent] + link.m_nDistance;
            if (state[d] == kOpen && nDistance < distance[d]) {
                previous[d] = int32_t(nCurrent);
                distance[d] = nDistance;
            } else if (state[d] == kUnseen) {
                state[d] = kOpen;
                open.push_back(d);
                previous[d] = int32_t(nCurrent);
                distance[d] = nDistance;
            }
            return false;
        });
        if (open.empty())
            return std::nullopt;
        size_t nBest = open.size() - 1;
        for (size_t i = nBest; i-- > 0;)
            if (distance[open[i]] < distance[open[nBest]])
                nBest = i;
        nCurrent = open[nBest];
        open.erase(open.begin() + std::ptrdiff_t(nBest));
        state[nCurrent] = kDone;
    }
    std::vector<uint32_t> route;
    for (uint32_t n = nTo; previous[n] != -1; n = uint32_t(previous[n]))
        route.push_back(uint32_t(FindLinkTo(nPage, uint32_t(previous[n]), n)));
    std::reverse(route.begin(), route.end());
    return route;
}

bool CWorldMap::InsertIncoming(uint32_t nPage, uint32_t nNewArea, CWorldMapLinkEntry link)
{
    uint8_t fifth[8];
    link.m_encounterAreas[4].GetResRef(fifth);
    uint8_t cDigit = fifth[0];
    uint32_t nSource = link.m_nArea;
    if (cDigit < '0' || cDigit > '3' || nSource >= nNewArea)
        return false;
    fifth[0] = 0;
    link.m_encounterAreas[4].CopyResRef(fifth);
    std::vector<CWorldMapAreaEntry>& areas = m_areas[nPage];
    CWorldMapAreaEntry& source = areas[nSource];
    // The groups in the order in which they lie in the link array.
    uint32_t* firsts[4] = {&source.m_nFirstNorth, &source.m_nFirstEast, &source.m_nFirstSouth, &source.m_nFirstWest};
    uint32_t* counts[4] = {&source.m_nNorth, &source.m_nEast, &source.m_nSouth, &source.m_nWest};
    int nGroup = cDigit - '0';
    uint32_t nAt = std::min<uint32_t>(*firsts[nGroup], uint32_t(m_links[nPage].size()));
    ++*counts[nGroup];
    for (int g = nGroup + 1; g < 4; g++)
        ++*firsts[g];
    for (uint32_t i = nSource + 1; i < areas.size(); i++) {
        areas[i].m_nFirstNorth++;
        areas[i].m_nFirstEast++;
        areas[i].m_nFirstSouth++;
        areas[i].m_nFirstWest++;
    }
    link.m_nArea = nNewArea;
    m_links[nPage].insert(m_links[nPage].begin() + nAt, link);
    return true;
}

void CWorldMap::AddArea(uint32_t nPage, const CWorldMapAreaEntry& area, const CWorldMapLinkEntry* pLinks,
                        const CWorldMapLinkEntry* pIncoming, uint32_t nIncoming)
{
    if (nPage >= m_areas.size())
        return;
    std::vector<CWorldMapAreaEntry>& areas = m_areas[nPage];
    for (const CWorldMapAreaEntry& other : areas)
        if (other.m_nX == area.m_nX && other.m_nY == area.m_nY)
            return;
    std::vector<CWorldMapLinkEntry>& links = m_links[nPage];
    uint32_t nBase = 0;
    if (!areas.empty())
        nBase = std::min<uint32_t>(areas.back().m_nFirstWest + areas.back().m_nWest, uint32_t(links.size()));
    CWorldMapAreaEntry added = area;
    added.m_nFirstNorth = nBase;
    added.m_nFirstEast = nBase + area.m_nNorth;
    added.m_nFirstSouth = added.m_nFirstEast + area.m_nEast;
    added.m_nFirstWest = added.m_nFirstSouth + area.m_nSouth;
    uint32_t nOutgoing = area.m_nNorth + area.m_nEast + area.m_nSouth + area.m_nWest;
    uint32_t nNewArea = uint32_t(areas.size());
    areas.push_back(added);
    if (nOutgoing != 0)
        links.insert(links.begin() + nBase, pLinks, pLinks + nOutgoing);
    for (uint32_t i = 0; i < nIncoming; i++)
        if (!InsertIncoming(nPage, nNewArea, pIncoming[i]))
            SDL_Log("World map %s: an incoming link of a new area names no direction or source; dropped",
                    static_cast<const char*>(m_resRef.GetResRefStr()));
    m_maps[nPage].m_nAreas = uint32_t(areas.size());
    m_maps[nPage].m_nLinks = uint32_t(links.size());
}

void CWorldMap::SetEncounterChance(const CString& strFrom, const CString& strTo, uint32_t nChance)
{
    int32_t nFrom = FindAreaByName(0, strFrom);
    int32_t nTo = FindAreaByName(0, strTo);
    if (nFrom < 0 || nTo < 0)
        return;
    for (uint32_t nLink : CollectAreaLinks(0, uint32_t(nFrom))) {
        CWorldMapLinkEntry& link = m_links[0][nLink];
        if (link.m_nArea == uint32_t(nTo) && link.m_encounterAreas[0].IsValid())
            link.m_nEncounterChance = nChance;
    }
}
