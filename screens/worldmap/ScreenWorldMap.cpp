#include "screens/worldmap/ScreenWorldMap.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SelectionGroup.h"
#include "creature/PartyArrival.h"
#include "game/GameMode.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/WorldMap.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "resource/TlkTable.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"

namespace {

constexpr uint32_t kWorldMapPage = 0;
constexpr uint32_t kCellDrawFlags = 0x4001;
constexpr uint32_t kCaptionMeasureFlag = 0x1000;
constexpr uint32_t kNoCaption = 0xFFFFFFFF;
constexpr int32_t kCaptionAlignH = 2, kCaptionAlignV = 1;
constexpr uint32_t kNoSaveAreaFlag = 0x1;  // the area forbids saving
constexpr uint32_t kHoverFrames = 4;
constexpr int32_t kAutoSaveSlotPlain = 0, kAutoSaveSlotExpansion = 3;

CVisGame* MapGame()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

bool MapSessionOpen()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

bool MapIsClient()
{
    return MapSessionOpen() && !g_pMesoth->GetNetwork().IsHost();
}

// A link's time in ticks, kept within 32 bits.
uint64_t LinkTicks(uint32_t nDistance)
{
    return uint64_t(nDistance) * CScreenWorldMap::kTicksPerTravelUnit;
}

uint64_t SaturatedSum(uint64_t a, uint64_t b)
{
    return std::min<uint64_t>(a + b, UINT32_MAX);
}

CString CaptionText(uint32_t nStrref)
{
    CTlkString text;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().Fetch(nStrref, text);
    return text.m_szText;
}

bool AreaLoaded(CVisGame& game, const CResRef& name)
{
    return game.GetLoadedArea(name) != nullptr;
}

}  // namespace

// ---- The pending area

CResRef CScreenWorldMap::GetPendingArea()
{
    CVisGame* pGame = MapGame();
    return pGame != nullptr ? pGame->GetGameMode().m_pendingArea : CResRef();
}

void CScreenWorldMap::SetPendingArea(const CResRef& area)
{
    if (CVisGame* pGame = MapGame())
        pGame->GetGameMode().m_pendingArea = area;
}

// ---- Panels

void CScreenWorldMap::EngineGameInit()
{
    CResRef name;
    name = "GUIWMAP";
    m_manager.LoadScreen(this, name);
    for (uint32_t nPanel : {0u, 1u})
        if (CUIPanel* pPanel = m_manager.GetPanel(nPanel))
            pPanel->SetActive(false);
}

CUIPanel* CScreenWorldMap::GetActivePanel() const
{
    return const_cast<CUIManager&>(m_manager).GetPanel(m_nActivePanel);
}

CUIControlBase* CScreenWorldMap::GetMapControl() const
{
    CUIPanel* pPanel = GetActivePanel();
    return pPanel != nullptr ? pPanel->GetControl(kMapControl) : nullptr;
}

CRect CScreenWorldMap::MapControlRect() const
{
    CUIControlBase* pControl = GetMapControl();
    if (pControl == nullptr)
        return CRect(0, 0, 0, 0);
    const CPoint pt(pControl->GetPanel()->GetPosition().x + pControl->GetPosition().x,
                    pControl->GetPanel()->GetPosition().y + pControl->GetPosition().y);
    return CRect(pt.x, pt.y, pt.x + pControl->GetSize().cx, pt.y + pControl->GetSize().cy);
}

CSize CScreenWorldMap::MapSize() const
{
    CSize size(0, 0);
    m_background.GetSize(size);
    return size;
}

// ---- Travel set-up

void CScreenWorldMap::SetupForTravel(uint8_t nMode, int32_t nDirection, uint8_t bInitiator)
{
    m_nMode = nMode;
    const bool bSession = MapSessionOpen();
    m_nActivePanel = bSession ? 1 : 0;
    if (CUIPanel* pOther = m_manager.GetPanel(bSession ? 0 : 1))
        pOther->SetActive(false);
    if (CUIPanel* pPanel = m_manager.GetPanel(m_nActivePanel))
        pPanel->SetActive(true);

    CVisGame* pGame = MapGame();
    CWorldMap* pMap = pGame != nullptr ? &pGame->GetWorldMap() : nullptr;
    const bool bPage = pMap != nullptr && pMap->GetPageCount() > 0;
    if (bPage) {
        CWorldMapMapEntry& entry = pMap->GetMap(kWorldMapPage);
        m_background.SetResRef(entry.m_background);
        m_pIconCell = std::make_unique<CVidCell>(entry.m_iconAnimation);
    }
    CResRef marker, font;
    marker = "WMDAG";
    font = "FLOATTXT";
    m_pMarkerCell = std::make_unique<CVidCell>(marker);
    m_labelFont.SetResRef(font);
    m_labelFont.m_rgbMultiply = 0xFFFFFFFF;  // the label colour alone decides

    m_nHoveredArea = m_nPressedArea = kNoArea;
    m_nDirection = nDirection;
    if (pGame != nullptr) {
        m_areaName = pGame->GetGameMode().m_modeArea;
        m_nLinkIndex = pGame->GetGameMode().m_nModeValue;
    } else {
        m_areaName = CResRef();
        m_nLinkIndex = kNoLink;
    }
    m_bWaiting = 0;
    m_bInitiator = bInitiator;

    m_iconRects.clear();
    if (bPage) {
        const uint32_t nAreas = pMap->GetAreaCount(kWorldMapPage);
        m_iconRects.reserve(nAreas);
        for (uint32_t i = 0; i < nAreas; i++)
            m_iconRects.push_back(GetAreaIconRect(kWorldMapPage, i));
    }

    if (bPage && m_nMode == 1 && m_nLinkIndex == kNoLink) {
        switch (nDirection) {
        case 0: pMap->RevealSouthLinks(kWorldMapPage, m_areaName); break;
        case 4: pMap->RevealWestLinks(kWorldMapPage, m_areaName); break;
        case 8: pMap->RevealNorthLinks(kWorldMapPage, m_areaName); break;
        case 12: pMap->RevealEastLinks(kWorldMapPage, m_areaName); break;
        default: break;
        }
    }
    CenterOnParty();
}

// ---- Route and time

bool CScreenWorldMap::FindStart(CWorldMap& map, int32_t nTarget, CStart& start) const
{
    start = CStart{};
    if (map.GetPageCount() == 0 || nTarget < 0 || uint32_t(nTarget) >= map.GetAreaCount(kWorldMapPage))
        return false;
    if (m_nLinkIndex == kNoLink) {
        uint32_t nArea = 0;
        if (!map.FindArea(kWorldMapPage, m_areaName, nArea))
            return false;
        start.m_nCurrent = int32_t(nArea);
        return true;
    }
    // A link index from the saved game may name no link of this map.
    if (m_nLinkIndex < 0 || uint32_t(m_nLinkIndex) >= map.GetLinkCount(kWorldMapPage))
        return false;
    const CWorldMapLinkEntry& link = map.GetLink(kWorldMapPage, uint32_t(m_nLinkIndex));
    int32_t nCurrent = map.FindAreaLinkingTo(kWorldMapPage, uint32_t(m_nLinkIndex));
    if (nCurrent < 0)
        return false;
    if (nCurrent == nTarget) {
        if (link.m_nArea >= map.GetAreaCount(kWorldMapPage))
            return false;
        nCurrent = int32_t(link.m_nArea);
        start.m_nExcluded = map.FindLinkTo(kWorldMapPage, uint32_t(nCurrent), uint32_t(nTarget));
    }
    start.m_nCurrent = nCurrent;
    start.m_nTime = LinkTicks(link.m_nDistance) >> 1;
    return true;
}

bool CScreenWorldMap::LinkCounts(CWorldMap& map, int32_t nLink, const CStart& start) const
{
    return nLink != m_nLinkIndex && nLink != start.m_nExcluded && nLink >= 0 &&
           uint32_t(nLink) < map.GetLinkCount(kWorldMapPage);
}

int64_t CScreenWorldMap::GetTravelTime(int32_t nArea)
{
    CVisGame* pGame = MapGame();
    if (pGame == nullptr)
        return -1;
    CWorldMap& map = pGame->GetWorldMap();
    CStart start;
    if (!FindStart(map, nArea, start))
        return -1;
    uint64_t nTime = start.m_nTime;
    if (start.m_nCurrent != nArea) {
        auto route = map.FindShortestRoute(kWorldMapPage, uint32_t(start.m_nCurrent), uint32_t(nArea));
        if (!route)
            return -1;
        for (uint32_t nLink : *route)
            if (LinkCounts(map, int32_t(nLink), start))
                nTime = SaturatedSum(nTime, LinkTicks(map.GetLink(kWorldMapPage, nLink).m_nDistance));
    }
    return int64_t(std::min<uint64_t>(nTime, UINT32_MAX));
}

// ---- The journey

void CScreenWorldMap::TravelToMapArea(int32_t nTarget)
{
    CVisGame* pGame = MapGame();
    if (pGame == nullptr)
        return;
    CGameObject* pProtagonist = nullptr;
    if (CObjectTable::GetObject(pGame->GetProtagonistId(), pProtagonist) != 0 || pProtagonist == nullptr)
        return;
    const int16_t nReputation = pGame->GetReputation();
    if (m_nMode != 1 || !CanChooseDestination())
        return;
    CWorldMap& map = pGame->GetWorldMap();
    CStart start;
    if (!FindStart(map, nTarget, start))
        return;
    CWorldMapAreaEntry& target = map.GetArea(kWorldMapPage, uint32_t(nTarget));
    constexpr uint32_t kChoosable = CWorldMapAreaEntry::kVisible | CWorldMapAreaEntry::kReachable;
    if ((target.m_dwFlags & kChoosable) != kChoosable)
        return;

    const bool bTravelled = start.m_nCurrent != nTarget;
    bool bEncounter = false;
    if (bTravelled) {
        auto route = map.FindShortestRoute(kWorldMapPage, uint32_t(start.m_nCurrent), uint32_t(nTarget));
        if (!route)
            return;
        uint64_t nTime = start.m_nTime;
        CResRef destination;
        CString strEntrance;
        int32_t nDirection = kNoEdge;
        int32_t nRouteLink = kNoLink;
        int32_t nLastLink = kNoLink;
        for (uint32_t nLink : *route) {
            if (nLink >= map.GetLinkCount(kWorldMapPage))
                break;
            nLastLink = int32_t(nLink);
            nRouteLink = int32_t(nLink);
            if (!LinkCounts(map, int32_t(nLink), start))
                continue;
            CWorldMapLinkEntry& link = map.GetLink(kWorldMapPage, nLink);
            CResRef candidates[5];
            uint32_t nCandidates = 0;
            for (const CResRef& name : link.m_encounterAreas)
                if (name.IsValid() && !AreaLoaded(*pGame, name))
                    candidates[nCandidates++] = name;
            if (nCandidates > 0 && uint32_t(rand()) % 101u < link.m_nEncounterChance) {
                CResRef picked = candidates[uint32_t(rand()) % nCandidates];
                const int32_t nBounty = pGame->GetRules().GetBountyChance(uint16_t(nReputation));
                if (int32_t(uint32_t(rand()) % 100u) < nBounty) {
                    uint8_t bytes[8];
                    picked.GetResRef(bytes);
                    const size_t nLength = strnlen(reinterpret_cast<const char*>(bytes), 8);
                    // A name of one character has no two characters to replace.
                    if (nLength >= 2) {
                        bytes[nLength - 2] = '1';
                        bytes[nLength - 1] = '0';
                        picked.CopyResRef(bytes);
                    }
                }
                nTime = SaturatedSum(nTime, LinkTicks(link.m_nDistance) >> 1);
                nDirection = kNoEdge;
                strEntrance = CString("");
                destination = picked;
                bEncounter = true;
                break;
            }
            nTime = SaturatedSum(nTime, LinkTicks(link.m_nDistance));
        }
        if (!bEncounter) {
            destination = target.m_resRef;
            if (nLastLink != kNoLink) {
                const CWorldMapLinkEntry& last = map.GetLink(kWorldMapPage, uint32_t(nLastLink));
                strEntrance = CString(last.m_szEntrance, int(strnlen(last.m_szEntrance, sizeof last.m_szEntrance)));
                const uint32_t f = last.m_dwArrivalFlags;
                nDirection = (f & 1) ? 0 : (f & 4) ? 8 : (f & 8) ? 12 : (f & 2) ? 4 : kNoEdge;
            }
            if (GetPendingArea().IsEmpty())
                nRouteLink = kNoLink;
        }

        // The area's sounds stop while the party is away.
        area_arrival::SetAreaSounds(nullptr, 1);

        if (!MapIsClient())
            AutoSave();

        if (bEncounter && nRouteLink != kNoLink) {
            CWorldMapLinkEntry& link = map.GetLink(kWorldMapPage, uint32_t(nRouteLink));
            if (link.m_nEncounterChance > 100)
                link.m_nEncounterChance -= 100;
        }
        pGame->GetGameMode().m_modeArea = destination;
        pGame->GetGameMode().m_nModeValue = nRouteLink;

        const int64_t nTicks = int64_t(std::min<uint64_t>(nTime, UINT32_MAX));
        if (MapIsClient()) {
            g_pOstrelMesoth->GetMultiplayerMessages().SendTravelSaveLoad(destination, nRouteLink, strEntrance,
                                                                        nDirection, bEncounter ? 1 : 0, nTicks);
            m_bWaiting = 1;
            return;
        }
        TravelToArea(destination, strEntrance, nDirection, bEncounter ? 1 : 0, nTicks);
    }

    EndTravel(bTravelled ? 1 : 0);
    if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
        SelectEngine(pWorld);
    if (bEncounter) {
        if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
            pWorld->DisplayText(CString(""), CaptionText(kEncounterText), -1, 0);
    }
}

void CScreenWorldMap::AutoSave()
{
    CVisGame* pGame = MapGame();
    CGameArea* pArea = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pGame == nullptr || (pArea != nullptr && (pArea->GetHeaderFlags() & kNoSaveAreaFlag) != 0))
        return;
    CString strSave;
    pGame->SetSaveName(CVisGame::GetSaveSlotName(strSave, pGame->IsExpansionCampaign() != 0
                                                               ? kAutoSaveSlotExpansion
                                                               : kAutoSaveSlotPlain));
    if (!pGame->SaveGame(true, false, true)) {
        // The journey goes on; the player hears that no save was made.
        SDL_Log("The auto-save before a world-map journey failed");
        if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
            pWorld->DisplayText(CString(""), CString("The auto-save failed; the journey goes on."), -1, 0);
    }
}

void CScreenWorldMap::TravelToArea(const CResRef& destination, const CString& strEntrance, int32_t nDirection,
                                   uint8_t bCentre, int64_t nTime)
{
    m_arrival.m_area = destination;
    m_arrival.m_entrance = strEntrance;
    m_arrival.m_nDirection = nDirection;
    m_arrival.m_bCentre = bCentre;
    m_arrival.m_nTime = nTime;
    m_arrival.m_nCount++;
}

void CScreenWorldMap::EndTravel(uint8_t bTravelled)
{
    if (m_bInitiator == 1 && bTravelled == 0 && g_pOstrelMesoth != nullptr) {
        if (MapIsClient())
            g_pOstrelMesoth->GetMultiplayerMessages().SendTravelCancel();
        else
            g_pOstrelMesoth->GetMultiplayerMessages().SendTravelSelect(0, 0, 0);
    }
    if (m_nMode == 1) {
        if (CVisGame* pGame = MapGame()) {
            pGame->SelectAllInArea(0);
            pGame->GetSelectionGroup().FreePaths();
        }
    }
    m_iconRects.clear();
    for (uint32_t nPanel : {0u, 1u})
        if (CUIPanel* pPanel = m_manager.GetPanel(nPanel))
            pPanel->SetActive(false);
}

// ---- Icons

void CScreenWorldMap::IconState(const CWorldMapAreaEntry& area, int32_t nArea, uint16_t& nFrame, uint32_t& rgbLabel)
{
    const bool bChoosing = m_bDragging == 0 && m_nMode == 1 && CanChooseDestination();
    if (bChoosing && nArea == m_nPressedArea && m_bPressedOver != 0) {
        nFrame = 3;
        rgbLabel = kPressedColor;
    } else if (bChoosing && nArea == m_nHoveredArea && m_nPressedArea == kNoArea) {
        const uint32_t nLength = m_pIconCell->GetSequenceLength(uint16_t(area.m_nIcon & 0xFFFF));
        // Sequences without a hover run (fewer than five frames) keep the
        // reachable frame while hovered.
        nFrame = nLength > kHoverFrames
                     ? uint16_t(kHoverFrames + (SDL_GetTicks() / 33u) % (nLength - kHoverFrames))
                     : uint16_t(0);
        rgbLabel = kHoverColor;
    } else if (area.m_dwFlags & CWorldMapAreaEntry::kVisited) {
        nFrame = 1;
        rgbLabel = kVisitedColor;
    } else if (area.m_dwFlags & CWorldMapAreaEntry::kReachable) {
        nFrame = 0;
        rgbLabel = kReachableColor;
    } else {
        nFrame = 2;
        rgbLabel = kKnownColor;
    }
}

CRect CScreenWorldMap::GetAreaIconRect(uint32_t nMap, uint32_t nArea)
{
    CVisGame* pGame = MapGame();
    if (pGame == nullptr || nMap >= pGame->GetWorldMap().GetPageCount() ||
        nArea >= pGame->GetWorldMap().GetAreaCount(nMap))
        return CRect(0, 0, 0, 0);
    const CWorldMapAreaEntry& area = pGame->GetWorldMap().GetArea(nMap, nArea);
    uint16_t nFrame = 0;
    uint32_t rgbLabel = 0;
    IconState(area, int32_t(nArea), nFrame, rgbLabel);
    m_pIconCell->SequenceSet(uint16_t(area.m_nIcon & 0xFFFF));
    m_pIconCell->FrameSet(nFrame);
    CSize size(0, 0);
    CPoint ptCentre(0, 0);
    m_pIconCell->GetCurrentFrameSize(size);
    m_pIconCell->GetCurrentCenterPoint(ptCentre);
    // Positions come from the file: keep them within 32 bits.
    auto Clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    CRect r(Clamp(int64_t(area.m_nX) - ptCentre.x), Clamp(int64_t(area.m_nY) - ptCentre.y), 0, 0);
    r.right = Clamp(int64_t(r.left) + size.cx);
    r.bottom = Clamp(int64_t(r.top) + size.cy);
    if (area.m_strCaption != kNoCaption) {
        const CString text = CaptionText(area.m_strCaption);
        const int32_t nWidth = m_labelFont.GetStringWidth(static_cast<const char*>(text), int32_t(kCaptionMeasureFlag));
        const int32_t nHeight = m_labelFont.GetFontHeight();
        const int32_t nExtra = std::max(0, nWidth - r.Width());
        r.left -= (nExtra >> 1) + 1;
        r.right += (nExtra >> 1) + 1;
        r.bottom += nHeight + 2;
    }
    return r;
}

int32_t CScreenWorldMap::GetAreaAtPoint(const CPoint& ptControl) const
{
    CVisGame* pGame = MapGame();
    if (pGame == nullptr || pGame->GetWorldMap().GetPageCount() == 0)
        return kNoArea;
    CWorldMap& map = pGame->GetWorldMap();
    const CPoint pt(ptControl.x + m_ptViewOrigin.x, ptControl.y + m_ptViewOrigin.y);
    constexpr uint32_t kChoosable = CWorldMapAreaEntry::kVisible | CWorldMapAreaEntry::kReachable;
    const uint32_t nAreas = std::min<uint32_t>(uint32_t(m_iconRects.size()), map.GetAreaCount(kWorldMapPage));
    int32_t nHit = kNoArea;
    for (uint32_t i = 0; i < nAreas; i++) {
        if (!m_iconRects[i].PtInRect(pt))
            continue;
        if (nHit == kNoArea || (map.GetArea(kWorldMapPage, i).m_dwFlags & kChoosable) == kChoosable)
            nHit = int32_t(i);
    }
    return nHit;
}

void CScreenWorldMap::InvalidateAreaIcon(int32_t nArea)
{
    if (nArea < 0 || uint32_t(nArea) >= m_iconRects.size())
        return;
    CUIControlBase* pControl = GetMapControl();
    if (pControl == nullptr)
        return;
    const CRect rControl = MapControlRect();
    CRect r = m_iconRects[size_t(nArea)];
    r.OffsetRect(rControl.left - m_ptViewOrigin.x, rControl.top - m_ptViewOrigin.y);
    if (!r.IntersectWith(rControl) || r.IsRectEmpty())
        return;
    pControl->GetPanel()->InvalidateRect(&r);
}

CPoint CScreenWorldMap::GetPartyMarkerPosition()
{
    CVisGame* pGame = MapGame();
    if (pGame == nullptr || pGame->GetWorldMap().GetPageCount() == 0)
        return CPoint(0, 0);
    CWorldMap& map = pGame->GetWorldMap();
    const uint32_t nAreas = map.GetAreaCount(kWorldMapPage);
    if (m_nLinkIndex == kNoLink) {
        if (m_areaName.IsEmpty())
            return CPoint(0, 0);
        uint32_t nArea = 0;
        CResRef fallback;
        fallback = "AR2626";
        if (!map.FindArea(kWorldMapPage, m_areaName, nArea) && !map.FindArea(kWorldMapPage, fallback, nArea))
            return CPoint(0, 0);
        const CRect r = nArea < m_iconRects.size() ? m_iconRects[nArea] : GetAreaIconRect(kWorldMapPage, nArea);
        return CPoint(int32_t((int64_t(r.left) + r.right) >> 1), int32_t((int64_t(r.top) + r.bottom) >> 1));
    }
    if (m_nLinkIndex < 0 || uint32_t(m_nLinkIndex) >= map.GetLinkCount(kWorldMapPage))
        return CPoint(0, 0);
    const int32_t nFrom = map.FindAreaLinkingTo(kWorldMapPage, uint32_t(m_nLinkIndex));
    const uint32_t nTo = map.GetLink(kWorldMapPage, uint32_t(m_nLinkIndex)).m_nArea;
    if (nFrom < 0 || nTo >= nAreas)
        return CPoint(0, 0);
    const CWorldMapAreaEntry& a = map.GetArea(kWorldMapPage, uint32_t(nFrom));
    const CWorldMapAreaEntry& b = map.GetArea(kWorldMapPage, nTo);
    return CPoint(int32_t((int64_t(a.m_nX) + b.m_nX) >> 1), int32_t((int64_t(a.m_nY) + b.m_nY) >> 1));
}

// ---- The view

void CScreenWorldMap::SetViewOrigin(const CPoint& ptRequested)
{
    const CRect rControl = MapControlRect();
    const CSize map = MapSize();
    auto Axis = [](int32_t nValue, int32_t nView, int32_t nMap) {
        const int32_t nSpan = nMap - nView;
        return nSpan > 0 ? std::clamp(nValue, 0, nSpan) : std::clamp(nValue, nSpan, 0);
    };
    const CPoint pt(Axis(ptRequested.x, rControl.Width(), map.cx), Axis(ptRequested.y, rControl.Height(), map.cy));
    if (pt.x == m_ptViewOrigin.x && pt.y == m_ptViewOrigin.y)
        return;
    m_ptViewOrigin = pt;
    if (CUIControlBase* pControl = GetMapControl())
        pControl->InvalidateRect(nullptr);
}

void CScreenWorldMap::CenterOnParty()
{
    const CPoint m = GetPartyMarkerPosition();
    const CSize map = MapSize();
    const CRect rControl = MapControlRect();
    const CSize view(rControl.Width() + 1, rControl.Height() + 1);
    if (map.cx < view.cx && map.cy < view.cy)
        SetViewOrigin(CPoint((map.cx - view.cx) / 2, (map.cy - view.cy) / 2));
    else
        SetViewOrigin(CPoint(m.x - (view.cx >> 1), m.y - (view.cy >> 1)));
}

void CScreenWorldMap::ScrollStep(int32_t nDirection)
{
    static constexpr int32_t kSteps[8][2] = {{0, -20}, {14, -14}, {20, 0},  {14, 14},
                                             {0, 20},  {-14, 14}, {-20, 0}, {-14, -14}};
    if (m_bDragging != 0 || nDirection < 0 || nDirection > 7)
        return;
    SetViewOrigin(CPoint(m_ptViewOrigin.x + kSteps[nDirection][0], m_ptViewOrigin.y + kSteps[nDirection][1]));
}

void CScreenWorldMap::UpdateEdgeScroll(int32_t x, int32_t y)
{
    const int32_t W = g_draw.nUIWidth, H = g_draw.nUIHeight;
    if (x == 0)
        m_nScrollDirection = y <= H / 12 ? 7 : y < 11 * H / 12 - 1 ? 6 : 5;
    else if (x == W - 1)
        m_nScrollDirection = y <= H / 12 ? 1 : y < 11 * H / 12 - 1 ? 2 : 3;
    else if (y == 0)
        m_nScrollDirection = x <= W / 16 ? 7 : x < 15 * W / 16 - 1 ? 0 : 1;
    else if (y == H - 1)
        m_nScrollDirection = x <= W / 16 ? 5 : x < 15 * W / 16 - 1 ? 4 : 3;
    else
        m_nScrollDirection = kNoScroll;
}

// ---- Drawing

bool CScreenWorldMap::DrawMap(const CRect& rDirty)
{
    if (m_iconRects.empty())
        return false;
    CVisGame* pGame = MapGame();
    if (pGame == nullptr || pGame->GetWorldMap().GetPageCount() == 0)
        return false;
    CWorldMap& map = pGame->GetWorldMap();
    const CRect rControl = MapControlRect();
    const CPoint P(rControl.left, rControl.top);
    const CPoint O = m_ptViewOrigin;
    const CSize M = MapSize();
    CRect rClip = rDirty;
    rClip.OffsetRect(P.x, P.y);
    if (!rClip.IntersectWith(rControl))
        return true;
    CRect rSource = rDirty;
    rSource.OffsetRect(O.x, O.y);
    rSource.IntersectWith(CRect(O.x, O.y, O.x + std::min(M.cx, rControl.Width()), O.y + std::min(M.cy, rControl.Height())));
    m_background.Render(P.x - O.x, P.y - O.y, rSource, rClip, 0);

    const uint32_t nAreas = std::min<uint32_t>(uint32_t(m_iconRects.size()), map.GetAreaCount(kWorldMapPage));
    for (uint32_t i = 0; i < nAreas; i++) {
        const CWorldMapAreaEntry& area = map.GetArea(kWorldMapPage, i);
        if ((area.m_dwFlags & CWorldMapAreaEntry::kVisible) == 0)
            continue;
        CRect rIcon = m_iconRects[i];
        rIcon.OffsetRect(-O.x, -O.y);
        CRect rTest = rIcon;
        if (!rTest.IntersectWith(rDirty))
            continue;
        uint16_t nFrame = 0;
        uint32_t rgbLabel = 0;
        IconState(area, int32_t(i), nFrame, rgbLabel);
        m_pIconCell->SequenceSet(uint16_t(area.m_nIcon & 0xFFFF));
        m_pIconCell->FrameSet(nFrame);
        m_pIconCell->Render(P.x + area.m_nX - O.x, P.y + area.m_nY - O.y, rClip, nullptr, 0, kCellDrawFlags, -1);
        if (area.m_strCaption != kNoCaption) {
            rIcon.OffsetRect(P.x, P.y);
            m_labelFont.SetColor(rgbLabel);
            m_labelFont.TextOutRect(static_cast<const char*>(CaptionText(area.m_strCaption)), rIcon.left, rIcon.top,
                                    rIcon.Width(), rIcon.Height(), rClip, kCaptionAlignH, kCaptionAlignV, true);
        }
    }
    const CPoint ptMarker = GetPartyMarkerPosition();
    m_pMarkerCell->Render(P.x + ptMarker.x - O.x, P.y + ptMarker.y - O.y, rClip, nullptr, 0, kCellDrawFlags, -1);
    return true;
}

void CScreenWorldMap::Render()
{
    // The map control's drawing, over the panels.
    screen_common::RenderSidePanelScreen(*this, [](CScreenBase& screen) {
        auto& map = static_cast<CScreenWorldMap&>(screen);
        const CRect rControl = map.MapControlRect();
        map.DrawMap(CRect(0, 0, rControl.Width(), rControl.Height()));
    });
}
