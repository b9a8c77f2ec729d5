// A creature leaving its area for another: the move itself (asked of the
// host in a session, behind the loading screen, with the old area written
// into its resource once), the two actions that start it, and the
// move-to-area message that sets a creature into a loaded area directly.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/SelectionGroup.h"
#include "creature/GameSprite.h"
#include "creature/PartyArrival.h"
#include "creature/SpriteEffectPass.h"
#include "game/AreaTransition.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/WorldMap.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketAccess.h"
#include "screens/world/ScreenWorld.h"

namespace {

using packet_access::SessionOpen;

constexpr int16_t kActionLeaveArea = 110;
constexpr int32_t kLoadTotal = 3000000;           // loading the area, and again placing the creature
constexpr uint8_t kScrollAtOnce = uint8_t(-1);

CResRef AreaRef(const CString& str)
{
    CResRef resRef;
    resRef = str;
    return resRef;
}

// The area's view is put at once where the point is its centre.
void ScrollViewTo(CGameSprite& sprite, int32_t x, int32_t y)
{
    CGameArea* pArea = sprite.GetArea();
    if (pArea == nullptr)
        return;
    PostSpriteMessage(
        new CMessageMoveView(pArea->GetResRef(), x, y, x, y, kScrollAtOnce, sprite.GetId(), sprite.GetId()));
}

}  // namespace

void CGameSprite::TakeFamiliarsAlong(const CString& strArea, const CPoint& pt, uint16_t nFacing,
                                     const CString& strLoading, int32_t bNoRequest)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || !IsLocallyControlled() || GetId() != pGame->GetProtagonistId())
        return;
    for (POSITION pos = pGame->GetCreatureList2().GetHeadPosition(); pos != nullptr;) {
        const int32_t nFamiliar = int32_t(pGame->GetCreatureList2().GetNext(pos));
        CScriptAction action(kActionLeaveArea, pt, nFacing, bNoRequest);
        action.SetString1(strArea);
        action.SetString2(strLoading);
        PostMessage(new CMessageInsertAction(action, GetId(), nFamiliar));
    }
}

int16_t CGameSprite::MoveBetweenAreas(const CString& strArea, int32_t x, int32_t y, uint16_t nFacing,
                                      const CResRef& loading, int32_t bNoRequest)
{
    CVisGame* pGame = Game();
    if (strArea.IsEmpty() || pGame == nullptr)
        return kActionFailed;
    TakeFamiliarsAlong(strArea, CPoint(x, y), nFacing, loading.GetResRefStr(), bNoRequest);
    const CResRef name = AreaRef(strArea);
    if (GetArea() != nullptr && GetArea()->GetResRef() == name)
        return JumpToPoint(x, y, 1, 0, 1);
    if (!IsPersistent())
        return kActionFailed;

    const bool bSession = SessionOpen();
    const bool bRequested = bNoRequest == 0 && bSession;
    CGameArea* pLoaded = pGame->GetLoadedArea(name);
    const bool bUnloaded = pLoaded == nullptr;
    if (m_bWaitingForAreaTransition != 0) {
        if (bUnloaded)
            return 0;
        m_bWaitingForAreaTransition = 0;
        return kActionDone;
    }
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    if (bRequested && bUnloaded) {
        switch (messages.RequestAreaTransition(GetId(), x, y, nFacing, strArea, loading.GetResRefStr())) {
        case 2:
        case CMultiplayerMessages::kTransitionPaused:
            return 0;
        case CMultiplayerMessages::kTransitionRefused:
            return kActionFailed;
        case CMultiplayerMessages::kTransitionAccepted:
            m_bWaitingForAreaTransition = 1;
            return 0;
        default:
            break;
        }
    }
    if (!bUnloaded && IsLocallyControlled() && pLoaded->m_bReady == 0)
        return 0;

    messages.ClearAreaTransitionFlags();
    if (bSession && g_pMesoth->GetActiveEngine() == reinterpret_cast<CEngine*>(g_pOstrelMesoth->GetMapScreen()) &&
        g_pOstrelMesoth->GetWorldScreen() != nullptr)
        g_pMesoth->SelectEngine(g_pOstrelMesoth->GetWorldScreen());
    area_arrival::SetAreaSounds(nullptr, 1);
    pGame->ChooseLoadingScreen(loading);
    if (bUnloaded)
        area_arrival::ShowLoadingProgress(kLoadTotal + kLoadTotal);

    // Loading may bring in a creature of the same id in this one's place:
    // then this one must not be touched again.
    const int32_t nId = GetId();
    CGameArea* pArea = pGame->LoadArea(strArea, pGame->GetLoadingScreenIndex(), 0, bUnloaded ? 1 : 0);
    CGameObject* pSelf = nullptr;
    if (CObjectTable::GetObject(nId, pSelf) != 0 || pSelf != this || pArea == nullptr) {
        if (bUnloaded)
            g_pMesoth->SetProgressDisplayValue(0);
        area_arrival::SetAreaSounds(pGame->GetVisibleArea(), 0);
        return kActionFailed;
    }

    const CPoint cell = CAreaSearchMap::PixelToSearchCell(CPoint(x, y));
    CGameArea* pOld = GetArea();
    bool bSaved = false;
    if (pOld != nullptr && (!bSession || g_pMesoth->GetNetwork().IsHost()) && area_arrival::MaySaveOnLeaving(*pOld)) {
        if (!bUnloaded)
            area_arrival::ShowLoadingProgress(kLoadTotal);
        area_arrival::SaveOnLeaving(*pOld);
        bSaved = true;
    }

    pGame->SetInAreaTransition(1);
    if (pOld != nullptr) {
        m_bClearActionsOnLeave = 0;
        RemoveFromArea();
        m_bClearActionsOnLeave = 1;
        area_arrival::AddArrived(*pArea, *this, area_arrival::OpenCellCentre(*pArea, *this, cell, int16_t(nFacing)));
    }
    pGame->SetInAreaTransition(0);
    SetFacing(nFacing);
    pGame->GetWorldMap().SetAreaFlags(0, name, true);

    if (CGameArea* pNew = GetArea()) {
        if (pGame->GetVisibleArea() != pNew) {
            area_arrival::CentreView(*pNew, area_arrival::WorldViewRect(*pGame, *pNew), GetPosition());
            if (IsLocallyControlled()) {
                pGame->DeselectAll();
                pGame->UpdateButtonBarForSelection();
            }
        } else if (pNew == pOld) {
            area_arrival::CentreView(*pNew, pNew->GetAreaView().GetViewRect(), GetPosition());
        }
    }
    pGame->SelectCharacter(nId, 0);
    pGame->UpdateButtonBarForSelection();
    if (IsLocallyControlled())
        CAreaTransition::PostState(*this, nId);
    if (bUnloaded || bSaved)
        area_arrival::CompleteLoadingProgress();
    area_arrival::SetAreaSounds(pGame->GetVisibleArea(), 0);
    return kActionDone;
}

void CGameSprite::PrepareToLeave(const CString& strArea)
{
    if (!IsInParty(GetId()))
        return;
    if (GetArea() != nullptr && GetArea()->GetResRef() == kGatheringArea && !(AreaRef(strArea) == kGatheringArea)) {
        if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
            pWorld->ClearGathering();
    }
    SetJoinDialog();
}

int16_t CGameSprite::LeaveAreaAction()
{
    const CScriptAction& action = GetCurrentAction();
    const CString strArea = action.GetString1();
    const CPoint pt = action.GetDest();
    PrepareToLeave(strArea);
    if (GetArea() != nullptr && GetArea()->GetResRef() == AreaRef(strArea))
        ScrollViewTo(*this, pt.x, pt.y);
    return MoveBetweenAreas(strArea, pt.x, pt.y, uint16_t(action.GetInt1()), AreaRef(action.GetString2()),
                            action.GetInt2());
}

int16_t CGameSprite::LeaveAreaToEntry()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return kActionFailed;
    const CScriptAction& action = GetCurrentAction();
    const CString strArea = action.GetString1();
    PrepareToLeave(strArea);
    // The cell holds x and y separated by a point.
    const CString strCell = pGame->GetRules().GetEntriesTable().GetAt(action.GetString2(), strArea);
    const char* pszCell = strCell;
    const char* pszPoint = std::strchr(pszCell, '.');
    int x = 0, y = 0;
    if (pszPoint != nullptr) {
        const CString strX(pszCell, int(pszPoint - pszCell));
        std::sscanf(strX, "%d", &x);
        std::sscanf(pszPoint + 1, "%d", &y);
    } else {
        std::sscanf(pszCell, "%d", &x);
    }
    if (GetArea() != nullptr && GetArea()->GetResRef() == AreaRef(strArea))
        ScrollViewTo(*this, x, y);

    const int16_t nFormation = SessionOpen() ? kSessionFormation : pGame->GetFormation();
    std::vector<CPoint> offsets;
    pGame->GetSelectionGroup().GetFormationOffsets(
        nFormation, CSelectionGroup::FacingToDegrees(action.GetInt1()), 1, offsets);
    const int16_t nSlot = pGame->GetPartySlot(GetId());
    CPoint offset;
    if (!offsets.empty())
        offset = offsets[std::min(size_t(nSlot < 0 ? 0 : nSlot), offsets.size() - 1)];
    const int32_t dx = offset.x / 1000 * CAreaSearchMap::kCellWidth;
    const int32_t dy = offset.y / 1000 * CAreaSearchMap::kCellHeight;
    return MoveBetweenAreas(strArea, x + dx, y + dy, uint16_t(action.GetInt1()), CResRef(), action.GetInt2());
}

void CGameSprite::PlaceInArea(const CResRef& area, const CPoint& pt)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    TakeFamiliarsAlong(area.GetResRefStr(), pt, 0, CString(), 0);
    if (!IsPersistent())
        return;
    CGameArea* pArea = pGame->GetLoadedArea(area);
    if (pArea != nullptr)
        pGame->SetInAreaTransition(1);
    CGameArea* pOld = GetArea();
    if (pOld != nullptr) {
        if (pOld == pArea) {
            pGame->SetInAreaTransition(0);
            JumpToPoint(pt.x, pt.y, 1, 0, 1);
            return;
        }
        if (IsSelected()) {
            Unselect();
            pGame->UpdateButtonBarForSelection();
        }
        RemoveFromArea();
    }
    if (pArea == nullptr) {
        SetAreaName(area);
        SetPosition(pt);
        return;
    }
    area_arrival::AddArrived(*pArea, *this, pt);
    CGameArea* pVisible = pGame->GetVisibleArea();
    if (IsInParty(GetId()) && pOld != nullptr && pOld == pVisible && pArea != pVisible) {
        area_arrival::CentreView(*pArea, area_arrival::WorldViewRect(*pGame, *pArea), pt);
        if (IsLocallyControlled()) {
            pGame->DeselectAll();
            pGame->UpdateButtonBarForSelection();
        }
        pGame->SelectCharacter(GetId(), 0);
        pGame->UpdateButtonBarForSelection();
        area_arrival::SetAreaSounds(pVisible, 0);
    }
    pGame->SetInAreaTransition(0);
}
