// A creature's presence in an area: entering makes every registration that
// its presence needs (the area's list, the search map or the cell count,
// the selection circles, a party member's sight and counts, the spawned
// count, the ambient sound, the announcement to the other machines), and
// leaving undoes each of them in the same order of tests. A creature that
// belongs to no party or list ends its life by leaving.
//
// The footprint on the search map keeps two flags: whether it is on the
// map, and whether the last removal took it off; so that a footprint is
// never marked twice and a re-add "only if removed" puts back exactly what
// a removal took away.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "animation/CreatureAnimation.h"
#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "game/GameMode.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/WorldMap.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerMessages.h"
#include "projectile/ParticleEmitter.h"
#include "script/VariableTable.h"

namespace {

constexpr uint16_t kEmitterSize = 7;        // a hit of this size sprays instead of bleeding
constexpr uint8_t kEnemyAllyReleased = 128; // a creature the game no longer keeps
constexpr uint8_t kVisualKindLink = 2;      // the effect-visual kind of a link

bool IsSessionOpen()
{
    return g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen();
}

// The area's count variable of a creature kind by the gender byte of its
// AI type; null for every other kind.
const char* CountVariableOf(uint8_t nGender)
{
    static const char* const kNames[] = {"EXTRACOUNT2", "EXTRACOUNT3", "EXTRACOUNT4", "EXTRACOUNT5",
                                         "EXTRACOUNT6", "EXTRACOUNT7", "EXTRACOUNT8", "EXTRACOUNT9",
                                         "EXTRACOUNT10"};
    if (nGender == 8)
        return "EXTRACOUNT";
    if (nGender >= 10 && nGender <= 18)
        return kNames[nGender - 10];
    return nullptr;
}

}  // namespace

// ---- The footprint ----

void CGameSprite::AddToSearchMap(const CPoint& cell, uint8_t nEnemyAlly, uint8_t nPersonalSpace, uint32_t bStanding,
                                 int32_t bOnlyIfRemoved)
{
    if (m_bOnSearchMap != 0 || (bOnlyIfRemoved != 0 && m_bLiftedFromSearchMap == 0)) {
        m_bLiftedFromSearchMap = 0;
        return;
    }
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    pArea->GetSearchMap().AddObject(cell, nEnemyAlly, nPersonalSpace, int32_t(bStanding != 0));
    m_bOnSearchMap = 1;
    m_bLiftedFromSearchMap = 0;
}

void CGameSprite::RemoveFromSearchMap(const CPoint& cell, uint8_t nEnemyAlly, uint8_t nPersonalSpace,
                                      uint32_t bStanding)
{
    CGameArea* pArea = GetArea();
    if (m_bOnSearchMap == 0 || pArea == nullptr) {
        m_bLiftedFromSearchMap = 0;
        return;
    }
    pArea->GetSearchMap().RemoveObject(cell, nEnemyAlly, nPersonalSpace, int32_t(bStanding != 0));
    m_bOnSearchMap = 0;
    m_bLiftedFromSearchMap = 1;
}

// Put on (bAdd) or taken off the search map and the circles by list kind,
// or counted in the cell count of a creature lying on the ground.
void CGameSprite::RegisterInArea(bool bAdd)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    const CPoint& pos = GetPosition();
    const bool bDead = !IsAlive();
    const uint8_t nList = GetListType();
    if (nList == CGameArea::kListFront || (nList == CGameArea::kListBack && (GetActiveStats().m_generalState & kStateLying) != 0)) {
        if (nList != CGameArea::kListFront || !bDead) {
            if (bAdd)
                pArea->AddSelectionCircle(GetId());
            else
                pArea->RemoveSelectionCircle(GetId());
        }
        const CPoint cell = CAreaSearchMap::PixelToSearchCell(pos);
        if (bAdd)
            AddToSearchMap(cell, GetAIType().GetEnemyAlly(), GetPersonalSpace(), m_bStandingStill, 0);
        else
            RemoveFromSearchMap(cell, GetAIType().GetEnemyAlly(), GetPersonalSpace(), m_bStandingStill);
    } else if (nList == CGameArea::kListBack) {
        if (bAdd)
            pArea->IncrementCellCount(pos);
        else
            pArea->DecrementCellCount(pos);
    }
}

// ---- Entering ----

bool CGameSprite::IsOnArea(const CGameArea* pArea, const CPoint& pt)
{
    const int32_t nWidth = pArea != nullptr ? pArea->GetWidth() : UINT16_MAX + 1;
    const int32_t nHeight = pArea != nullptr ? pArea->GetHeight() : UINT16_MAX + 1;
    return pt.x >= 0 && pt.y >= 0 && pt.x < nWidth && pt.y < nHeight;
}

CPoint CGameSprite::FixedPosition(const CPoint& pos)
{
    auto held = [](int64_t n) { return int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); };
    return CPoint(held(int64_t(pos.x) * 1024), held(int64_t(pos.y) * 4096 / 3));
}

void CGameSprite::AddToArea(CGameArea* pArea, const CPoint& pos, int32_t nZ, uint8_t nListType)
{
    CVisGame* pGame = Game();
    if (GetArea() == nullptr && pGame != nullptr && pGame->IsInCreatureList2(GetId()))
        ClearActions(false);
    CGameObject::AddToArea(pArea, pos, nZ, nListType);
    if (GetArea() == nullptr) {
        // A list position kept from before keeps the base from taking it.
        SetListPosition(nullptr);
        CGameObject::AddToArea(pArea, pos, nZ, nListType);
    }
    if (GetArea() == nullptr)
        return;
    AddToAreaSteps(false, pos);
}

void CGameSprite::AddToAreaDirect(CGameArea* pArea, int32_t x, int32_t y, int32_t nZ, uint8_t nListType,
                                  POSITION posList, uint8_t bInDarkness)
{
    if (pArea == nullptr)
        return;
    SetPosition(CPoint(x, y));
    SetZ(nZ);
    SetArea(pArea);
    SetListType(nListType);
    SetListPosition(posList);
    m_bInDarkness = bInDarkness;
    AddToAreaSteps(true, CPoint(x, y));
}

// The entry after the area's list, shared by both forms.
void CGameSprite::AddToAreaSteps(bool bDirect, const CPoint& pos)
{
    CGameArea* pArea = GetArea();
    CVisGame* pGame = Game();
    m_ptFixedPos = FixedPosition(pos);
    m_ptPrevPos = pos;
    const bool bActive = m_bActivityFlagA != 0 && m_bActivityFlagB != 0 && m_bActivityFlagC != 0;
    if (bActive) {
        CheckSighting();
        RegisterInArea(true);
    }
    const int16_t nPartySlot = pGame != nullptr ? pGame->GetPartySlot(GetId()) : int16_t(-1);
    SetSoundChannels(nPartySlot != -1);
    UpdateAmbientSound(AreMovementSoundsMuted(false));
    if (!bDirect)
        m_resAreaName = pArea->GetResRef();

    const bool bPartyHere = !bDirect || !IsSessionOpen() || IsLocallyControlled();
    if (m_bPersistent != 0 && nPartySlot != -1) {
        if (bPartyHere) {
            if (IsAlive()) {
                m_ptLastViewerPos = pos;
                pArea->GetVisibility().AddViewer(m_ptLastViewerPos, GetId(), SightTable(), m_nVisualRange, 0);
            }
            pArea->OnPartyMemberEnter();
            if (pGame != nullptr && pGame->GetWorldMap().MarkAreaVisited(0, pArea->GetResRef())) {
                pGame->GetGameMode().m_modeArea = pArea->GetResRef();
                pGame->GetGameMode().m_nModeValue = -1;
            }
        }
    } else if (m_bPersistent == 0 && m_bSpawned == 1 && IsAlive()) {
        pArea->m_nSpawnedCount++;
    }
    AnnounceEntry();
    m_bEvaluateEffects = 1;
}

void CGameSprite::AnnounceEntry()
{
    CVisGame* pGame = Game();
    if (g_pOstrelMesoth == nullptr || pGame == nullptr)
        return;
    CMultiplayerMessages& exchange = g_pOstrelMesoth->GetMultiplayerMessages();
    if (pGame->IsLoadingGame() || pGame->IsTearingDown() || pGame->IsInAreaTransition() || exchange.IsHandlingPacket())
        return;
    uint8_t* pPayload = nullptr;
    uint32_t nSize = 0;
    BuildObjectAddPayload(pPayload, nSize);
    exchange.SendObjectAdd(GetId(), GetObjectType(), pPayload, nSize);
    if (IsLocallyControlled() && IsSessionOpen())
        PostStateMessage();
    delete[] pPayload;
}

void CGameSprite::PostStateMessage()
{
    if (auto* pMessage = new (std::nothrow) CMessageCreatureState(this, GetId(), GetId()))
        PostMessage(pMessage);
}

// ---- Leaving ----

void CGameSprite::RemoveFromArea()
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    CVisGame* pGame = Game();
    CDerivedStats& stats = GetActiveStats();

    // The creature it is linked to forgets the link.
    if (stats.m_stat138 != uint32_t(-1)) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(int32_t(stats.m_stat138), pObject) == 0 && pObject != nullptr &&
            pObject->GetObjectType() == kTypeSprite) {
            auto* pLinked = static_cast<CGameSprite*>(pObject);
            pLinked->m_pDerivedStats->m_stat140 = 0;
            pLinked->m_bEvaluateEffects = 1;
            if (stats.m_stat139 == 1) {
                PostMessage(new CMessageSetEffectVisual(kVisualKindLink, 0, pLinked->GetId(), pLinked->GetId()));
                pLinked->SetVisualFlag(kVisualKindLink, false);
            }
        }
    }
    if (m_idVisualEffect != -1) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(m_idVisualEffect, pObject) == 0 && pObject != nullptr)
            pObject->RemoveAndDelete();
        m_bEvaluateEffects = 1;
        m_idVisualEffect = -1;
    }
    pArea->RemoveSightPoints(GetId());

    // The area's count of present creatures of its kind goes down, counted
    // by the machine that runs it.
    if (IsAlive()) {
        if (const char* pszName = CountVariableOf(GetAIType().GetGender())) {
            CGameArea* pLoaded = pGame != nullptr ? pGame->GetLoadedArea(pArea->GetResRef()) : nullptr;
            if (pLoaded != nullptr && IsLocallyControlled() && pLoaded->GetVariables().Find(pszName) != nullptr)
                PostMessage(new CMessageSetVariable(pszName, pLoaded->GetResRef().GetResRefStr(), -1, 1, GetId(),
                                                    GetId()));
        }
    }
    m_emitters.clear();
    m_sndAmbient.Stop();
    CancelPathSearch();
    if (m_nCurrentSequence == kSeqWalk)
        SetSequence(kSeqReady);
    if (m_nBumpWait != 0) {
        SetSequence(kSeqReady);
        SetBump(0, CPoint(-1, -1));
    }
    if (m_bNoticed != 0)
        CountNoticedDown();
    TakeOffAreaCounts();
    m_nDesiredDirection = m_nDirection;

    if (m_bPersistent == 0) {
        if (LeaveAsVisitor(pArea, m_bDeleteOnLeave != 0))
            return;
    } else {
        const CPoint pos = GetPosition();
        LeaveArea();
        if (IsLocallyControlled() && IsSessionOpen() && pGame != nullptr && !pGame->IsTearingDown() &&
            !pGame->IsInAreaTransition())
            PostStateMessage();
        SetPosition(pos);
    }
    if (m_bClearActionsOnLeave != 0)
        ClearAllActions(1);
}

// A creature of no party or list leaves the spawned count and the area's
// list; with bDelete its id goes and, when the table lets it go, the
// creature deletes itself. True when the departure ends here.
bool CGameSprite::LeaveAsVisitor(CGameArea* pArea, bool bDelete)
{
    if (m_bSpawned == 1 && IsAlive() && pArea->m_nSpawnedCount > 0)
        pArea->m_nSpawnedCount--;
    LeaveArea();
    if (!bDelete)
        return false;
    if (CObjectTable::Delete(GetId()) == 0) {
        // The area that owns it among the actors it built (this one or one
        // it left before) lets go first so that nothing frees it twice.
        if (CGameArea* pOwner = GetOwnerArea())
            pOwner->ReleaseObject(this);
        delete this;
    }
    return true;
}

void CGameSprite::LeaveAreaForMove()
{
    // The move keeps the creature and its queue: the actions still to do
    // run in the next area.
    const uint8_t bDelete = m_bDeleteOnLeave, bClear = m_bClearActionsOnLeave;
    m_bDeleteOnLeave = 0;
    m_bClearActionsOnLeave = 0;
    RemoveFromArea();
    m_bDeleteOnLeave = bDelete;
    m_bClearActionsOnLeave = bClear;
}

void CGameSprite::RemoveFromAreaDirect()
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    m_sndAmbient.Stop();
    CancelPathSearch();
    TakeOffAreaCounts();
    if (m_bClearActionsOnLeave != 0)
        ClearAllActions(1);
    m_nDesiredDirection = m_nDirection;
    if (m_bPersistent == 0) {
        LeaveAsVisitor(pArea, true);
        return;
    }
    // It stays in the area's list: the direct entry puts the rest back.
    SetArea(nullptr);
    SetPosition(CPoint(-1, -1));
    SetZ(0);
}

// What both forms of leaving undo in the area: the infravision count, the
// visibility map's viewer, the paths, the game's global list and, when
// active, the search map, the circles or the cell count.
void CGameSprite::TakeOffAreaCounts()
{
    CGameArea* pArea = GetArea();
    if (m_bInDarkness != 0) {
        m_bInDarkness = 0;
        if (pArea->m_nInfravisionCount > 0)
            pArea->m_nInfravisionCount--;
    }
    CAreaVisibility& vis = pArea->GetVisibility();
    if (vis.HasViewer(GetId())) {
        if (IsAlive())
            vis.ClearViewer(GetPosition(), GetId(), 0, m_nVisualRange, 0, 1);
        CVisGame* pGame = Game();
        if (pGame != nullptr && pGame->GetPartySlot(GetId()) != -1)
            pArea->OnPartyMemberLeave();
    }
    ClearQueuedPaths();
    FreePath();
    if (CVisGame* pGame = Game())
        pGame->RemoveGlobalCreature(GetId());
    if (m_bActivityFlagA != 0 && m_bActivityFlagB != 0 && m_bActivityFlagC != 0)
        RegisterInArea(false);
}

void CGameSprite::CountNoticedDown()
{
    m_bNoticed = 0;
    if (CGameArea* pArea = GetArea(); pArea != nullptr && pArea->m_nNoticedCount > 0)
        pArea->m_nNoticedCount--;
}

void CGameSprite::ReleaseAreaCounters(bool bKeepGlobal)
{
    CGameArea* pArea = GetArea();
    if (m_nBumpWait != 0)
        SetBump(0, CPoint(-1, -1));
    if (m_bSpawned == 1 && pArea != nullptr && pArea->m_nSpawnedCount > 0)
        pArea->m_nSpawnedCount--;
    if (m_bNoticed != 0)
        CountNoticedDown();
    if (m_bInDarkness != 0) {
        m_bInDarkness = 0;
        if (pArea != nullptr && pArea->m_nInfravisionCount > 0)
            pArea->m_nInfravisionCount--;
    }
    CVisGame* pGame = Game();
    if (bKeepGlobal || pGame == nullptr)
        return;
    auto release = [&] {
        CObjectSpecifier typeAI = GetAIType();
        typeAI.SetEnemyAlly(kEnemyAllyReleased);
        SetAIType(typeAI, 0);
        m_typeAIBase.SetEnemyAlly(kEnemyAllyReleased);
        m_typeAIOriginal.SetEnemyAlly(kEnemyAllyReleased);
    };
    if (pGame->RemoveGlobalCreature(GetId())) {
        release();
    } else if (pGame->RemoveGlobalCreature2(GetId())) {
        release();
        RemoveReplacement();
    }
}

void CGameSprite::SpawnHitEffect(uint32_t nIgnored, uint16_t nValue, uint16_t nSize)
{
    (void)nIgnored;
    if (nSize != kEmitterSize) {
        PlayBloodEffect(0, uint8_t(nSize), 0);
        return;
    }
    CRect rFrame;
    CPoint ptCentre = GetPosition();
    m_animation.GetCurrentFrameRect(rFrame, ptCentre, GetZ());
    const int32_t h = rFrame.bottom - rFrame.top;
    auto* pEmitter = new (std::nothrow)
        CParticleEmitter(GetArea(), GetPosition().x, GetPosition().y, h * 5 / 10, nValue, kEmitterSize, h);
    if (pEmitter != nullptr)
        m_emitters.emplace_back(pEmitter);
}
