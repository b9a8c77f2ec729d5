// The two transition routines of a session: one creature to a point, or
// the party to an entrance in formation. Placement moves only what this
// machine controls; the others learn of it from the creature states.

#include <SDL_log.h>

#include <vector>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/SelectionGroup.h"
#include "creature/GameSprite.h"
#include "creature/PartyArrival.h"
#include "game/AreaTransition.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/WorldMap.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "screens/world/ScreenWorld.h"
#include "sound/SoundMixer.h"

namespace {

constexpr int16_t kSessionFormation = 6;
constexpr int kAutoSaveSlot = 0;
constexpr int kExpansionAutoSaveSlot = 3;

CGameTrigger* ResolveRegion(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameTrigger*>(pObject);
}

// The party in portrait order, each at its own slot's place, then the
// second creature list on the places after. Every member is resolved before
// the first moves: one that no longer resolves ends the transition with the
// party still together.
bool PlaceParty(CVisGame& game, CAreaTransition& run, CGameArea& area, const CPoint& ptEntrance, uint16_t nFacing,
                int32_t nCreatureId)
{
    CGameSprite* pUser = CAreaTransition::ResolveCreature(nCreatureId);
    if (pUser == nullptr)
        return false;
    CPartyArrival arrival(game, area, ptEntrance, nFacing, kSessionFormation, pUser->GetTerrainTable(),
                          int32_t(pUser->GetDefaultVisualRange()));
    struct CMember {
        int32_t m_nId;
        size_t m_nPlace;
        CGameSprite* m_pSprite;
    };
    std::vector<CMember> members;
    for (int i = 0; i < CVisGame::kMaxPartySize; i++) {
        if (game.GetCharacterId(i) != -1)
            members.push_back({game.GetCharacterId(i), size_t(i), nullptr});
    }
    size_t nNext = CVisGame::kMaxPartySize;
    for (POSITION pos = game.GetCreatureList2().GetHeadPosition(); pos != nullptr;)
        members.push_back({int32_t(game.GetCreatureList2().GetNext(pos)), nNext++, nullptr});
    for (CMember& member : members) {
        member.m_pSprite = CAreaTransition::ResolveCreature(member.m_nId);
        if (member.m_pSprite == nullptr) {
            game.UpdateButtonBarForSelection();
            return false;
        }
    }
    for (const CMember& member : members) {
        CGameSprite& c = *member.m_pSprite;
        if (!c.IsLocallyControlled())
            continue;
        c.ClearActions(false);
        c.SetMoveDestination(CPoint(-1, -1));
        run.SaveOldArea(c);
        arrival.Place(c, member.m_nId, member.m_nPlace);
        CAreaTransition::PostState(c, member.m_nId);
    }
    game.UpdateButtonBarForSelection();
    pUser = CAreaTransition::ResolveCreature(nCreatureId);
    if (pUser != nullptr && pUser->IsLocallyControlled())
        CAreaTransition::PostState(*pUser, nCreatureId);
    return true;
}

}  // namespace

// ---- CAreaTransition: the steps both routines share ----

CGameSprite* CAreaTransition::ResolveCreature(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

CAreaTransition::CAreaTransition(CVisGame& game, bool bParty)
    : m_game(game), m_bParty(bParty), m_bHost(g_pMesoth->GetNetwork().IsHost())
{
}

void CAreaTransition::Begin()
{
    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    CEngine* pActive = g_pMesoth->GetActiveEngine();
    if (pWorld != nullptr && pActive != nullptr && pActive == reinterpret_cast<CEngine*>(g_pOstrelMesoth->GetMapScreen()))
        pActive->SelectEngine(pWorld);
    area_arrival::SetAreaSounds(nullptr, 1);
}

void CAreaTransition::StartProgress(int32_t nTotal)
{
    m_nTotal = nTotal;
    g_pMesoth->GetProgressBar().SetProgress(0).SetTotal(nTotal);
}

void CAreaTransition::CloseJoin()
{
    if (!m_bHost)
        return;
    CMultiplayerSettings& settings = m_game.GetMultiplayerSettings();
    m_nJoinOption = settings.GetOptionJ();
    settings.SetOptionJ(0);
}

void CAreaTransition::ServeRequestsBeforeLoad()
{
    CNetwork& network = g_pMesoth->GetNetwork();
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    auto players = [&network] {
        int32_t n = 0;
        for (int i = 0; i < CNetwork::kMaxPlayers; i++)
            n += network.GetPlayerID(i) != 0 ? 1 : 0;
        return n;
    };
    CProgressBar& bar = g_pMesoth->GetProgressBar();
    bar.SetTextStrRef(kServingText).SetWaiting(1);
    int32_t nPlayers = players();
    int32_t nServed = 0;
    for (int nRound = 0; nRound < kServeRounds && nServed < nPlayers - 1; nRound++) {
        int32_t nSlot;
        CPacket packet;
        if (messages.FetchMessageFromAnyPlayer('R', 'D', nSlot, packet)) {
            messages.OnResourceRequest(nSlot, packet);
            nServed++;
        }
        g_pMesoth->RequestFrame();
        nPlayers = players();
    }
    bar.SetWaiting(0);
    g_pMesoth->SetProgressDisplayValue(0);
}

void CAreaTransition::SetDestination(CGameArea* pArea, const CPoint& ptEntrance)
{
    m_pDestination = pArea;
    m_ptStraggler = CPoint(CAreaSearchMap::kCellWidth * (ptEntrance.x / CAreaSearchMap::kCellWidth),
                           CAreaSearchMap::kCellHeight * (ptEntrance.y / CAreaSearchMap::kCellHeight));
}

void CAreaTransition::SaveOldArea(CGameSprite& sprite)
{
    CGameArea* pArea = sprite.GetArea();
    if (m_bOldAreaSaved || (IsSessionOpen() && !m_bHost) || pArea == nullptr)
        return;
    if (!area_arrival::MaySaveOnLeaving(*pArea))
        return;
    m_bOldAreaSaved = true;
    area_arrival::SaveOnLeaving(*pArea);
}

void CAreaTransition::PostState(CGameSprite& sprite, int32_t nId)
{
    if (sprite.GetPosition() == CPoint(-1, -1) && sprite.GetArea() == nullptr)
        return;
    g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(new CMessageCreatureState(&sprite, nId, nId), false);
}

void CAreaTransition::FinishProgress()
{
    CProgressBar& bar = g_pMesoth->GetProgressBar();
    bar.SetProgress(m_nTotal - 1);
    g_pMesoth->RequestFrame();
    bar.SetProgress(m_nTotal);
    if (IsSessionOpen())
        g_pOstrelMesoth->GetMultiplayerMessages().SendLoadingProgress(bar);
}

void CAreaTransition::End(CGameArea* pSoundArea)
{
    CProgressBar& bar = g_pMesoth->GetProgressBar();
    bar.SetRemote(0).SetProgress(m_nTotal);
    g_pMesoth->RequestFrame();
    area_arrival::SetAreaSounds(pSoundArea, 0);
}

// ---- One creature to a point ----

void CVisGame::TransitionToArea(int32_t nId, uint32_t x, uint32_t y, uint16_t nFacing, const CString& strArea,
                                const CString& strSecondName)
{
    if (!IsSessionOpen())
        return;
    CAreaTransition run(*this, false);
    run.Begin();
    CGameSprite* pSprite = CAreaTransition::ResolveCreature(nId);
    if (run.IsHost() && pSprite != nullptr)
        g_pOstrelMesoth->GetMultiplayerMessages().SendAreaTransitionAnnounce(nId, x, y, nFacing, strArea,
                                                                             strSecondName);
    run.StartProgress(CAreaTransition::kProgressTotal);
    run.CloseJoin();
    if (run.IsHost())
        run.ServeRequestsBeforeLoad();
    CGameArea* pArea = LoadArea(strArea, strSecondName.IsEmpty() ? 255 : 6, 0, 1);
    if (pArea == nullptr)
        return;
    run.SetDestination(pArea, CPoint(int32_t(x), int32_t(y)));
    pSprite = CAreaTransition::ResolveCreature(nId);
    if (pSprite != nullptr && pSprite->IsLocallyControlled()) {
        CGameSprite& c = *pSprite;
        CPoint pt{int32_t(x), int32_t(y)};
        CPoint cell = CAreaSearchMap::PixelToSearchCell(pt);
        run.SaveOldArea(c);
        CGameArea* pOld = c.GetArea();
        SetInAreaTransition(1);
        if (pOld != nullptr) {
            c.LeaveAreaForMove();
            pt = area_arrival::OpenCellCentre(*pArea, c, cell, int16_t(nFacing));
            area_arrival::AddArrived(*pArea, c, pt);
        }
        SetInAreaTransition(0);
        c.SetFacing(nFacing);
        CResRef area;
        area = strArea;
        GetWorldMap().SetAreaFlags(0, area, true);
        CGameArea* pVisible = GetVisibleArea();
        if (pVisible != c.GetArea() && c.GetArea() != nullptr) {
            CRect rView = area_arrival::WorldViewRect(*this, *pArea);
            c.GetArea()->GetAreaView().SetViewRect(rView);
            area_arrival::CentreView(*c.GetArea(), rView, pt);
            DeselectAll();
        } else if (pOld == pArea) {
            area_arrival::CentreView(*pArea, pArea->GetAreaView().GetViewRect(), pt);
        }
        SelectCharacter(nId, 0);
        UpdateButtonBarForSelection();
        CAreaTransition::PostState(c, nId);
    }
    run.FinishProgress();
    run.Wait();
    run.End(GetVisibleArea());
}

// ---- The party through a travel region ----

void CVisGame::TransitionToArea2(int32_t nCreatureId, int32_t nRegionId, const CString& strName)
{
    if (!IsSessionOpen())
        return;
    CAreaTransition run(*this, true);
    run.Begin();
    if (run.IsHost()) {
        CString strSave;
        SetSaveName(GetSaveSlotName(strSave, GetExpansionRules() != 0 ? kExpansionAutoSaveSlot : kAutoSaveSlot));
        SaveGame(true, false, true);
        if (CAreaTransition::ResolveCreature(nCreatureId) != nullptr && ResolveRegion(nRegionId) != nullptr)
            g_pOstrelMesoth->GetMultiplayerMessages().SendAreaTransition2Announce(nCreatureId, nRegionId, strName);
    }
    run.StartProgress(CAreaTransition::kProgressTotal + (run.IsHost() ? CAreaTransition::kSaveProgress : 0));
    run.CloseJoin();
    CGameTrigger* pRegion = ResolveRegion(nRegionId);
    if (pRegion == nullptr)
        return;
    CString strArea = pRegion->m_destinationArea.GetResRefStr();
    CString strEntrance = pRegion->m_strDestinationEntrance;
    if (run.IsHost())
        run.ServeRequestsBeforeLoad();
    CGameArea* pArea = LoadArea(strArea, 255, 0, 1);
    if (pArea == nullptr)
        return;
    CPoint ptEntrance;
    uint16_t nFacing = 0;
    if (!pArea->FindEntrance(strEntrance, ptEntrance, nFacing))
        return;
    run.SetDestination(pArea, ptEntrance);
    if (CAreaTransition::ResolveCreature(nCreatureId) != nullptr && !PlaceParty(*this, run, *pArea, ptEntrance, nFacing, nCreatureId))
        return;
    run.FinishProgress();
    run.Wait();
    run.End(pArea);
    if (run.IsHost() && IsSessionOpen())
        run.MoveLeftBehind();
}

