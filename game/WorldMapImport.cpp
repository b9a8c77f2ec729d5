// New world-map areas from a rule table: each row is an area entry, and
// names a table whose rows are its outgoing links, then the links that lead
// into it from areas already on the page.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/VisGame.h"
#include "resource/2DArray.h"

namespace {

// Columns of the area table.
enum : int {
    kAreaName, kAreaTitle, kAreaFlags, kAreaIcon, kAreaX, kAreaY, kAreaCaption, kAreaSecondName,
    kAreaLinkTable, kAreaNorth, kAreaEast, kAreaSouth, kAreaWest, kAreaIncoming
};
// Columns of a link table.
enum : int {
    kLinkArea, kLinkArrival, kLinkEntrance, kLinkDistance, kLinkChance, kLinkEncounter1, kLinkEncounter5 = 10
};

// A text cell; one that begins with '*' stands for none.
bool TextCell(const C2DArray& table, int x, int y, CString& strText)
{
    strText = table.GetAt(CPoint(x, y));
    return strText.GetLength() != 0 && static_cast<const char*>(strText)[0] != '*';
}

uint32_t NumberCell(const C2DArray& table, int x, int y)
{
    return uint32_t(std::strtol(table.GetAt(CPoint(x, y)), nullptr, 10));
}

void CopyText(char* pField, size_t nField, const CString& strText)
{
    std::memset(pField, 0, nField);
    std::memcpy(pField, static_cast<const char*>(strText), std::min(size_t(strText.GetLength()), nField));
}

// The area a link names, as its index on the page; the area being added
// counts as the next index.
uint32_t AreaIndex(CWorldMap& map, uint32_t nPage, const CWorldMapAreaEntry& added, const CString& strName)
{
    if (added.m_resRef == strName)
        return map.GetAreaCount(nPage);
    return uint32_t(map.FindAreaByName(nPage, strName));
}

CWorldMapLinkEntry ReadLink(CWorldMap& map, uint32_t nPage, const CWorldMapAreaEntry& added,
                            const C2DArray& table, int nRow)
{
    CWorldMapLinkEntry link{};
    CString strText;
    link.m_nArea = TextCell(table, kLinkArea, nRow, strText) ? AreaIndex(map, nPage, added, strText) : uint32_t(-1);
    link.m_dwArrivalFlags = NumberCell(table, kLinkArrival, nRow);
    if (TextCell(table, kLinkEntrance, nRow, strText))
        CopyText(link.m_szEntrance, sizeof(link.m_szEntrance), strText);
    link.m_nDistance = NumberCell(table, kLinkDistance, nRow);
    link.m_nEncounterChance = NumberCell(table, kLinkChance, nRow);
    for (int i = 0; i < 4; i++)
        if (TextCell(table, kLinkEncounter1 + i, nRow, strText))
            link.m_encounterAreas[i] = strText;
    // The fifth name carries an incoming link's direction digit as it is.
    if (TextCell(table, kLinkEncounter5, nRow, strText)) {
        uint8_t bytes[8] = {};
        std::memcpy(bytes, static_cast<const char*>(strText), std::min(strText.GetLength(), 8));
        link.m_encounterAreas[4].CopyResRef(bytes);
    }
    return link;
}

}  // namespace

void CVisGame::ImportWorldMapAreas(uint32_t nPage, const CString& strTable)
{
    C2DArray areas;
    CResRef name;
    name = strTable;
    areas.Load(name);
    for (int nRow = 0; nRow < areas.GetHeight(); nRow++) {
        CWorldMapAreaEntry area{};
        CString strText;
        if (TextCell(areas, kAreaName, nRow, strText))
            area.m_resRef = strText;
        if (TextCell(areas, kAreaTitle, nRow, strText))
            CopyText(area.m_szName, sizeof(area.m_szName), strText);
        area.m_dwFlags = NumberCell(areas, kAreaFlags, nRow);
        area.m_nIcon = NumberCell(areas, kAreaIcon, nRow);
        area.m_nX = int32_t(NumberCell(areas, kAreaX, nRow));
        area.m_nY = int32_t(NumberCell(areas, kAreaY, nRow));
        area.m_strCaption = NumberCell(areas, kAreaCaption, nRow);
        area.m_strName = NumberCell(areas, kAreaSecondName, nRow);
        area.m_nNorth = NumberCell(areas, kAreaNorth, nRow);
        area.m_nEast = NumberCell(areas, kAreaEast, nRow);
        area.m_nSouth = NumberCell(areas, kAreaSouth, nRow);
        area.m_nWest = NumberCell(areas, kAreaWest, nRow);
        uint32_t nIncoming = NumberCell(areas, kAreaIncoming, nRow);

        C2DArray links;
        if (TextCell(areas, kAreaLinkTable, nRow, strText)) {
            name = strText;
            links.Load(name);
        }
        // Links the link table does not hold cannot be made up: the area
        // comes without links then.
        uint64_t nOutgoing = uint64_t(area.m_nNorth) + area.m_nEast + area.m_nSouth + area.m_nWest;
        if (nOutgoing > uint64_t(links.GetHeight()) || nIncoming > uint32_t(links.GetHeight()) - nOutgoing) {
            SDL_Log("World map: %s row %d asks for more links than its link table holds; added without links",
                    static_cast<const char*>(strTable), nRow);
            area.m_nNorth = area.m_nEast = area.m_nSouth = area.m_nWest = 0;
            nOutgoing = 0;
            nIncoming = 0;
        }
        std::vector<CWorldMapLinkEntry> out;
        for (int i = 0; i < int(nOutgoing); i++)
            out.push_back(ReadLink(m_worldMap, nPage, area, links, i));
        std::vector<CWorldMapLinkEntry> in;
        for (int i = 0; i < int(nIncoming); i++)
            in.push_back(ReadLink(m_worldMap, nPage, area, links, int(nOutgoing) + i));
        m_worldMap.AddArea(nPage, area, out.data(), in.data(), uint32_t(in.size()));
        SetNewAreasFlag(1);
    }
}
