#include "messages/CreatureMessages.h"

#include <SDL.h>

#include <algorithm>
#include <new>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/TileCache.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/MessageRecords.h"

void TransferPathNodes(CMessageWire& wire, std::vector<uint32_t>& nodes, uint32_t nMinCount, uint32_t nMaxCount)
{
    if (!wire.IsReading()) {
        // Only what a reader takes is sent: a longer path travels as its
        // last nMaxCount nodes, so that it still ends where it ends here.
        const size_t nFirst = nodes.size() > nMaxCount ? nodes.size() - nMaxCount : 0;
        if (nFirst != 0)
            SDL_Log("Path message: a path of %zu nodes is sent as its last %u", nodes.size(), nMaxCount);
        uint16_t nCount = uint16_t(nodes.size() - nFirst);
        wire.Int(nCount);
        wire.Ints32(nodes.data() + nFirst, nCount, kPathNodeCount);
        return;
    }
    uint16_t nCount = 0;
    wire.Int(nCount);
    if (nCount < nMinCount || nCount > nMaxCount || !wire.Fits(nCount, 4)) {
        wire.Refuse();
        nodes.clear();
        return;
    }
    nodes.resize(nCount);
    wire.Ints32(nodes.data(), nCount, kPathNodeCount);
}

void CMessageSetPath::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nStartNode);
    if (m_nStartNode >= kPathNodeCount)
        wire.Refuse();
    TransferPathNodes(wire, m_nodes, 1, kMaxPathNodes);
    wire.Int(m_nFlag);
    TransferPoint(wire, m_ptDest);
}

void CMessageRequestPath::CopySearchState(const CPathRequest& request)
{
    m_request.m_nState = request.m_nState;
    m_request.m_nDelay = request.m_nDelay;
    m_request.m_bReRoute = request.m_bReRoute;
    m_request.m_nKind = request.m_nKind;
    m_request.m_ptStartCell = request.m_ptStartCell;
    m_request.m_nResult = request.m_nResult;
    m_request.m_path = request.m_path;
}

namespace {

// Object ids behind a u8 count read earlier.
void TransferIds(CMessageWire& wire, std::vector<int32_t>& ids, uint8_t nCount)
{
    if (wire.IsReading())
        ids.assign(wire.Fits(nCount, 8) ? nCount : 0, -1);
    for (size_t i = 0; i < ids.size() && i < nCount; i++)
        wire.Object(ids[i]);
}

void TransferRequest(CMessageWire& wire, CPathRequest& r)
{
    uint8_t nGroups = uint8_t(std::min<size_t>(r.m_groupIds.size(), 255));
    uint8_t nTargets = uint8_t(std::min<size_t>(r.m_targetIds.size(), 255));
    uint8_t nGoals = uint8_t(std::min<size_t>(r.m_goals.size(), 255));
    wire.Int(r.m_nState);
    wire.Int(r.m_nDelay);
    wire.Int(r.m_bReRoute);
    wire.Int(r.m_nEnemyAlly);
    wire.Int(nGroups);
    wire.Int(nTargets);
    wire.Int(nGoals);
    wire.Int(r.m_bWalkerOnMap);
    wire.Int(r.m_nKind);
    wire.Bytes(r.m_costs, CPathRequest::kCostTableSize);
    wire.Int(r.m_bSmoothing);
    wire.Int(r.m_bFirstGoalOnly);
    wire.Object(r.m_nWalkerId);
    TransferPoint(wire, r.m_ptStartCell);
    TransferIds(wire, r.m_groupIds, nGroups);
    TransferIds(wire, r.m_targetIds, nTargets);
    if (wire.IsReading())
        r.m_goals.assign(wire.Fits(nGoals, 8) ? nGoals : 0, CPoint());
    for (size_t i = 0; i < r.m_goals.size() && i < nGoals; i++)
        TransferPoint(wire, r.m_goals[i]);
    wire.Int(r.m_nLimitNormal);
    wire.Int(r.m_nLimitExtended);
    wire.Int(r.m_nLimitNormalOther);
    wire.Int(r.m_nLimitExtendedOther);
    wire.Int(r.m_bYieldingPassable);
    wire.Int(r.m_nResult);
    TransferPathNodes(wire, r.m_path, 0, kMaxPathNodes);
}

// A list of records of a fixed image size: u16 count and the records, each
// through its own field transfer.
template <class T, class F>
void TransferRecords(CMessageWire& wire, std::vector<T>& records, F transfer)
{
    uint16_t nCount = uint16_t(std::min<size_t>(records.size(), 0xFFFF));
    wire.Count(nCount, T::kImageSize);
    if (wire.IsReading())
        records.assign(nCount, T());
    for (uint16_t i = 0; i < nCount; i++)
        transfer(wire, records[i]);
}

void TransferPadding(CMessageWire& wire, uint32_t nBytes)
{
    uint8_t zeros[4] = {};
    wire.Bytes(zeros, nBytes);
}

}  // namespace

void CMessageRequestPath::TransferFields(CMessageWire& wire)
{
    wire.Int(m_bRequest);
    if (m_bRequest > 1)
        wire.Refuse();
    if (m_bRequest == 0) {
        TransferPoint(wire, m_pt);
        return;
    }
    TransferRequest(wire, m_request);
    wire.Int(m_nList);
}

void CMessageSetColorLists::TransferFields(CMessageWire& wire)
{
    TransferRecords(wire, m_ranges, [](CMessageWire& w, CColorRange& r) {
        w.Int(r.m_nRange);
        w.Int(r.m_nColor);
    });
    // A range past the seven a creature has is dropped as the list image's
    // reader drops it: the animation would index its ranges with it.
    if (wire.IsReading())
        std::erase_if(m_ranges, [](const CColorRange& r) {
            if (r.m_nRange < CColorRange::kRanges)
                return false;
            SDL_Log("Colour-list message: range %u dropped (ranges are 0-6)", unsigned(r.m_nRange));
            return true;
        });
    TransferRecords(wire, m_effects, [](CMessageWire& w, CColorEffect& e) {
        w.Int(e.m_nKind);
        w.Int(e.m_nRange);
        TransferPadding(w, 2);
        w.Int(e.m_nColor);
        w.Int(e.m_nPeriod);
        TransferPadding(w, 3);
    });
}

void CMessageSetWeaponImmunities::TransferFields(CMessageWire& wire)
{
    TransferRecords(wire, m_immunities, [](CMessageWire& w, CWeaponImmunity& i) {
        w.Int(i.m_nWeaponKind);
        w.Int(i.m_nFlagValues);
        w.Int(i.m_nFlagMask);
        w.Int(i.m_nMaxLevel);
    });
}

void CMessageSetProtectionList::TransferFields(CMessageWire& wire)
{
    // A specifier takes at least its empty name's length, 4 bytes, its
    // reference and 8 bytes.
    uint16_t nCount = uint16_t(std::min<size_t>(m_protections.size(), 0xFFFF));
    wire.Count(nCount, 2 + 4 + 8 + 8);
    if (wire.IsReading())
        m_protections.assign(nCount, CObjectSpecifier());
    for (uint16_t i = 0; i < nCount; i++)
        TransferSpecifier(wire, m_protections[i]);
}

void CMessageSetEffectVisual::TransferFields(CMessageWire& wire)
{
    wire.Int(m_nKind);
    wire.Int(m_nFlag);
    if (m_nKind > kMaxKind)
        wire.Refuse();
}

void CMessageHaltWorld::Run()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return;
    pGame->StartHalt(int32_t(m_value), GetSource());
    pGame->GetTileCache().InvalidateAll();
    if (CGameArea* pArea = pGame->GetVisibleArea())
        pArea->SetSong(CGameArea::kSongHalt, 0, true);
}

// ---- what runs on the creature

namespace {

CGameSprite* TargetSprite(int32_t nTarget)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nTarget, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return static_cast<CGameSprite*>(pObject);
}

// The state bits that kinds 2 (invisible) and 9 (improved invisibility)
// of the effect visual stand for.
constexpr uint32_t kVisualStateInvisible = 0x10, kVisualStateImproved = 0x400000;

}  // namespace

void CMessageClearPath::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget())) {
        pSprite->FreePath();
        pSprite->CancelPathSearch();
    }
}

void CMessageSetPath::Run()
{
    CGameSprite* pSprite = TargetSprite(GetTarget());
    if (pSprite == nullptr)
        return;
    uint32_t* pNodes = m_nodes.empty() ? nullptr : new (std::nothrow) uint32_t[m_nodes.size()];
    if (pNodes != nullptr)
        std::copy(m_nodes.begin(), m_nodes.end(), pNodes);
    pSprite->SetPath(pNodes, pNodes != nullptr ? uint32_t(m_nodes.size()) : 0);
}

void CMessageSetArrivalSignal::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetArrivalSignal(true);
}

void CMessageClearArrivalSignal::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetArrivalSignal(false);
}

void CMessageRequestPath::Run()
{
    CGameSprite* pSprite = TargetSprite(GetTarget());
    if (pSprite == nullptr)
        return;
    if (m_bRequest == 0) {
        pSprite->SetPathTo(m_pt, 0);
        return;
    }
    auto* pRequest = new (std::nothrow) CPathRequest(m_request);
    if (pRequest == nullptr)
        return;
    pRequest->m_ptStartCell = m_request.m_ptStartCell;
    pRequest->m_pSearchMap = pSprite->GetArea() != nullptr ? &pSprite->GetArea()->GetSearchMap() : nullptr;
    pSprite->SubmitPathRequest(pRequest, 0, m_nList);
}

void CMessageStopTalkingAction::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->StopTalkingAction();
}

void CMessageResetColors::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->RefreshAppearance();
}

void CMessageSetColorLists::Run()
{
    CGameSprite* pSprite = TargetSprite(GetTarget());
    if (pSprite == nullptr)
        return;
    pSprite->GetDerivedStats().m_colorRanges = m_ranges;
    pSprite->GetDerivedStats().m_colorEffects = m_effects;
    pSprite->RefreshAppearance();
}

void CMessageSetLeaving::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetAreaExitMarker(true);
}

void CMessageClearLeaving::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetAreaExitMarker(false);
}

void CMessageApplyReplacement::Run()
{
    if (CGameSprite* pSprite = TargetSprite(m_nCreature))
        pSprite->ApplyReplacement();
}

void CMessageSetAreaName::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetAreaName(m_resRef);
}

void CMessageSetSmallPortrait::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetPortraitSmall(m_resRef);
}

void CMessageSetLargePortrait::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetPortraitLarge(m_resRef);
}

void CMessageSetTimesTalkedTo::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetTimesTalkedTo(m_value);
}

void CMessageAnnounceAction::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetAnnouncedActionId(int16_t(m_value));
}

void CMessageSetStandStillAllowed::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetStandStillAllowed(m_value);
}

void CMessageExpireEffects::Run()
{
    CGameSprite* pSprite = TargetSprite(GetTarget());
    CVisGame* pGame = Game();
    if (pSprite == nullptr || pGame == nullptr)
        return;
    const uint32_t nNow = pGame->GetWorldTimer().GetGameTime();
    pSprite->GetTimedEffectList().RemoveExpiring(*pSprite, nNow, m_value);
    pSprite->GetEquippedEffectList().RemoveExpiring(*pSprite, nNow, m_value);
    pSprite->SetMorale(10);
}

void CMessageSetDisplayMode::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetDisplayMode(m_value);
}

void CMessageSetMapViewer::Run()
{
    CGameSprite* pSprite = TargetSprite(GetTarget());
    CGameArea* pArea = pSprite != nullptr ? pSprite->GetArea() : nullptr;
    if (pArea == nullptr)
        return;
    const uint8_t nRange = pSprite->GetVisualRangeUnits();
    CAreaVisibility& visibility = pArea->GetVisibility();
    const bool bWasViewer = visibility.HasViewer(pSprite->GetId());
    if (m_value != 0)
        visibility.AddViewer(pSprite->GetPosition(), pSprite->GetId(), pSprite->GetVisibleTerrainTable(), nRange, 0);
    else
        visibility.ClearViewer(pSprite->GetPosition(), pSprite->GetId(), 0, nRange, 0, 1);
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    const bool bMember = pGame != nullptr && pGame->GetPartySlot(pSprite->GetId()) != -1;
    if (bMember && bWasViewer != (m_value != 0))
        CGameArea::RefreshPartySight();
}

void CMessageSetEffectVisual::Run()
{
    CGameSprite* pSprite = TargetSprite(GetTarget());
    if (pSprite == nullptr || m_nKind > kMaxKind)
        return;
    const bool bOn = m_nFlag != 0;
    // Kinds by what they show: flags A, C, B; overlays in the order of
    // the kinds 1, 4, 5, 6, 8, 7.
    static constexpr int kOverlayOfKind[] = {-1, 1, -1, -1, 0, 2, 3, 5, 4, -1};
    if (m_nKind == 0) {
        // Kind 0 is the blur: the drawing of the creature reads its own byte.
        pSprite->SetVisualFlag(0, bOn);
        pSprite->SetBlurShown(bOn);
    } else if (m_nKind == 3) {
        // The mirror images: the flag byte carries how many are left.
        pSprite->SetVisualFlag(1, bOn);
        pSprite->SetMirrorImages(m_nFlag);
    }
    else if (m_nKind == 2 || m_nKind == 9) {
        // Both kinds of invisibility share the creature's invisible byte,
        // which its drawing reads, and visual flag C, which the effect pass
        // reads to take the visual away; each keeps its own state bit.
        pSprite->SetVisualFlag(2, bOn);
        pSprite->SetInvisibleShown(bOn);
        const uint32_t dwBit = m_nKind == 2 ? kVisualStateInvisible : kVisualStateImproved;
        uint32_t& dwState = pSprite->GetActiveStats().m_generalState;
        dwState = bOn ? dwState | dwBit : dwState & ~dwBit;
    } else if (kOverlayOfKind[m_nKind] >= 0)
        pSprite->SetOverlayShown(kOverlayOfKind[m_nKind], bOn);
}

void CMessageSetWeaponImmunities::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->GetDerivedStats().m_weaponImmunities = m_immunities;
}

void CMessageSetProtectionList::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->GetDerivedStats().m_creatureProtections = m_protections;
}

void CMessageSetActivity::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->SetActivityFlagC(m_value != 0);
}

void CMessageAttachVisualEffect::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->AttachVisualEffect(m_resRef);
}

void CMessageCastSpell::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_spell);
    wire.Object(m_nObject);
}

void CMessageCastSpell::Run()
{
    CGameSprite* pCaster = TargetSprite(GetTarget());
    CGameObject* pObject = nullptr;
    if (pCaster == nullptr || CObjectTable::GetObject(m_nObject, pObject) != 0 || pObject == nullptr)
        return;
    pCaster->CastSpell(m_spell, pObject, false, -1, nullptr, true, false);
}

void CMessageVisualEffectRemoved::TransferFields(CMessageWire& wire)
{
    wire.ResRef(m_resRef);
    wire.Int(m_nKind);
    if (m_nKind != 1 && m_nKind != 2)
        wire.Refuse();
}

void CMessageVisualEffectRemoved::Run()
{
    if (CGameSprite* pSprite = TargetSprite(GetTarget()))
        pSprite->DetachVisualEffect(m_resRef, m_nKind);
}
