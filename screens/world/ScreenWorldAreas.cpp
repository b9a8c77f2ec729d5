// The loaded areas' part of the world screen's tick: what the pointer picks
// from the interface, each area's update, which areas stay loaded and which
// go, and where each area's view lies on the screen.
#include "screens/world/ScreenWorld.h"

#include <strings.h>

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/map/ScreenMap.h"
#include "ui/GameCursor.h"
#include "ui/UIControl.h"
#include "ui/UIControlGroundItem.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"

namespace {

constexpr int32_t kMiddleButtonCursor = 44;
constexpr uint32_t kGroundItemsPanel = 32;
constexpr uint32_t kFirstGroundItem = 2;   // controls 2..11 show one item each
constexpr uint32_t kLastGroundItem = 11;
constexpr int32_t kKeepAliveTicks = 15;
constexpr uint32_t kStoredRecently = 45;   // ticks of game time within which a stored area is not written again
constexpr uint32_t kHeaderNoWriteBack = 0x1;
constexpr uint32_t kStateDead = 0x800;
// The area that becomes the master area whenever the party stands in it.
const char* const kMasterAreaName = "AR4500";

CVisGame* AreasGame()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

bool InSession()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
}

bool IsNamed(const CGameArea* pArea, const char* pszName)
{
    return pArea != nullptr && strcasecmp(pArea->GetResRef().GetResRefStr(), pszName) == 0;
}

bool IsKeptArea(const CVisGame& game, const CGameArea& area)
{
    return !game.GetKeptAreaName().IsEmpty() && IsNamed(&area, game.GetKeptAreaName());
}

int32_t SlotOf(const CVisGame& game, const CGameArea* pArea)
{
    for (int n = 0; n < CVisGame::kAreaSlots; n++) {
        if (game.GetArea(n) == pArea)
            return n;
    }
    return -1;
}

}  // namespace

void CScreenWorld::UpdateAreas(bool bActive)
{
    CVisGame* pGame = AreasGame();
    if (pGame == nullptr)
        return;
    for (int n = 0; n < CVisGame::kAreaSlots; n++) {
        CGameArea* pArea = pGame->GetArea(n);
        if (pArea == nullptr)
            continue;
        const bool bHover = bActive && pArea == pGame->GetVisibleArea() && pArea->GetActivationCountdown() == 0;
        if (bHover) {
            pArea->m_bHoverPicked = 0;
            HoverFromPortraits(*pArea);
        }
        // The leader's list of nearby ground items is rebuilt and the bar
        // refreshed for every loaded area.
        CGameObject* pLeader = nullptr;
        if (CObjectTable::GetObject(pGame->GetSelectionGroup().GetLeader(), pLeader) == 0) {
            if (auto* pSprite = dynamic_cast<CGameSprite*>(pLeader))
                pSprite->RebuildGroundItemList();
            UpdateQuickLootPanel();
        }
        if (bHover)
            HoverFromGroundItems(*pArea);
        pArea->AIUpdate();
        if (m_bMiddleButtonDown != 0 && g_pOstrelMesoth->GetCursor() != nullptr)
            g_pOstrelMesoth->GetCursor()->SetCursor(kMiddleButtonCursor, false, -1);
        if (!KeepOrUnloadArea(pArea))
            continue;
        SetGameViewRect(*pArea);
    }
}

void CScreenWorld::ShowQuickLootPanel()
{
    if (CUIPanel* pPanel = m_manager.GetPanel(kGroundItemsPanel))
        pPanel->SetActive(true);
    UpdateQuickLootPanel();
}

void CScreenWorld::HideQuickLootPanel()
{
    if (CUIPanel* pPanel = m_manager.GetPanel(kGroundItemsPanel))
        pPanel->SetActive(false);
}

void CScreenWorld::HoverFromPortraits(CGameArea& area)
{
    CVisGame* pGame = AreasGame();
    CUIPanel* pPanel = m_manager.GetPanel(kPortraitPanel);
    const CPoint pt = g_pMesoth->GetLastMousePosition();
    if (IsInterfaceHidden() || pPanel == nullptr || !pPanel->IsActive() || !pPanel->GetRect().PtInRect(pt))
        return;
    for (int n = 0; n < pGame->GetNumCharacters() && n < kMaxPortraits; n++) {
        CUIControlBase* pPortrait = pPanel->GetControl(uint32_t(n));
        if (pPortrait == nullptr || !pPortrait->GetRect().PtInRect(pt))
            continue;
        // The first portrait under the pointer decides, whether or not its
        // member may be picked.
        const int32_t nId = pGame->GetCharacterId(n);
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(nId, pObject) != 0)
            return;
        const auto* pSprite = dynamic_cast<const CGameSprite*>(pObject);
        const bool bDead = pSprite != nullptr && (pSprite->GetStateFlags() & kStateDead) != 0;
        if (pObject->GetArea() != &area && !bDead)
            return;
        area.SetCursorObject(nId);
        if (pSprite != nullptr && pSprite->IsControllable(0))
            area.m_nHoverTarget = pSprite->GetTargetId();
        area.m_bHoverPicked = 1;
        return;
    }
}

void CScreenWorld::HoverFromGroundItems(CGameArea& area)
{
    CUIPanel* pPanel = m_manager.GetPanel(kGroundItemsPanel);
    const CPoint pt = g_pMesoth->GetLastMousePosition();
    if (IsInterfaceHidden() || pPanel == nullptr || !pPanel->IsActive() || !pPanel->GetRect().PtInRect(pt))
        return;
    area.m_bHoverPicked = 0;
    bool bPicked = false;
    for (uint32_t nControl = kFirstGroundItem; nControl <= kLastGroundItem; nControl++) {
        auto* pButton = dynamic_cast<CUIControlButtonToggleWorldP32C1*>(pPanel->GetControl(nControl));
        if (pButton == nullptr)
            continue;
        pButton->ForgetPointer();
        if (bPicked || !pButton->IsInUse() || !pButton->GetRect().PtInRect(pt))
            continue;
        CGameObject* pContainer = nullptr;
        if (CObjectTable::GetObject(pButton->GetContainerId(), pContainer) != 0 || pContainer->GetArea() != &area)
            continue;
        area.SetCursorObject(pButton->GetContainerId());
        area.m_nHoverTarget = pButton->GetContainerId();
        area.m_bHoverPicked = 1;
        pButton->ShowHoverFrame();
        bPicked = true;
    }
}

bool CScreenWorld::KeepOrUnloadArea(CGameArea* pArea)
{
    CVisGame* pGame = AreasGame();
    const uint8_t nMembers = pArea->GetPartyMemberCount();
    if (nMembers >= 1 && nMembers <= pGame->GetNumCharacters() && IsNamed(pArea, kMasterAreaName) &&
        !IsNamed(pGame->GetMasterArea(), kMasterAreaName))
        pGame->SetMasterArea(pArea);
    // 255 (not yet counted since the load) counts as occupied.
    const bool bOccupied = nMembers != 0;
    const bool bKept = pArea == pGame->GetMasterArea() || IsKeptArea(*pGame, *pArea);
    if (bOccupied || bKept)
        pArea->m_nKeepAlive = kKeepAliveTicks;
    if (!bOccupied && pArea->m_nKeepAlive > 0) {
        pArea->m_nKeepAlive--;
        return true;
    }
    if (bOccupied || bKept || pGame->GetGameOverCountdown() > 0 || pGame->GetGameMode().m_bCutsceneRunning != 0 ||
        m_nUnloadBlockDelay > 0 || m_nPostDialogDelay > 0 || InSession())
        return true;
    pArea->PrepareUnload();
    if (pArea == pGame->GetVisibleArea()) {
        pGame->RefreshSelection();
        pArea->m_bHoverPicked = 0;
        pArea->SetObjectUnderCursor(-1);
        pArea->OnDeactivate();
        for (int n = 0; n < CVisGame::kAreaSlots; n++) {
            CGameArea* pOther = pGame->GetArea(n);
            if (pOther != nullptr && pOther != pArea) {
                pGame->SetVisibleArea(uint8_t(n));
                pOther->OnActivate();
                break;
            }
        }
    }
    // An area whose changes cannot be stored stays, as it is, for the next
    // tick's try.
    if (!StoreBeforeUnload(*pArea))
        return true;
    CEngine* pMap = g_pOstrelMesoth->GetMapScreen();
    if (CEngine* pActive = g_pMesoth->GetActiveEngine(); pActive != nullptr && pActive == pMap)
        pActive->SelectEngine(this);
    FreeArea(pArea);
    return false;
}

bool CScreenWorld::StoreBeforeUnload(CGameArea& area)
{
    CVisGame* pGame = AreasGame();
    area.UpdateObjectLists();
    const uint32_t nNow = pGame->GetWorldTimer().GetGameTime();
    const bool bStoredRecently = area.IsStoredInResource() && nNow - area.m_nTimeStored < kStoredRecently;
    if ((InSession() && !g_pMesoth->GetNetwork().IsHost()) || (area.GetHeaderFlags() & kHeaderNoWriteBack) != 0 ||
        bStoredRecently)
        return true;
    // After a failure the next try waits as long as a store is taken for
    // recent, so that a lasting fault is not met (and logged) every tick.
    const bool bFailedBefore = m_pUnstoredArea == &area;
    if (bFailedBefore && nNow - m_nUnstoredAt < kStoredRecently)
        return false;
    if (area.SaveToResource()) {
        if (bFailedBefore)
            m_pUnstoredArea = nullptr;
        return true;
    }
    if (!bFailedBefore)
        SDL_Log("Area %s: its changes could not be stored; it stays loaded until they can be",
                static_cast<const char*>(area.GetResRef().GetResRefStr()));
    m_pUnstoredArea = &area;
    m_nUnstoredAt = nNow;
    return false;
}

bool CScreenWorld::UnloadArea(CGameArea* pArea)
{
    CVisGame* pGame = AreasGame();
    if (pGame == nullptr || pArea == nullptr)
        return false;
    return StoreBeforeUnload(*pArea) && FreeArea(pArea);
}

bool CScreenWorld::FreeArea(CGameArea* pArea)
{
    CVisGame* pGame = AreasGame();
    const int32_t nSlot = SlotOf(*pGame, pArea);
    if (nSlot < 0)
        return false;
    if (pArea == pGame->GetVisibleArea()) {
        pArea->GetAreaView().SetArea(nullptr);
        pArea->OnDeactivate();
        // The area of the first character standing elsewhere is shown.
        for (int n = 0; n < kMaxPortraits; n++) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(pGame->GetCharacterId(n), pObject) != 0)
                continue;
            if (CGameArea* pOther = pObject->GetArea(); pOther != nullptr && pOther != pArea) {
                pGame->SetVisibleArea(uint8_t(SlotOf(*pGame, pOther)));
                pOther->OnActivate();
                break;
            }
        }
    }
    pGame->SetArea(nSlot, nullptr);
    return true;
}

void CScreenWorld::SetGameViewRect(CGameArea& area)
{
    CRect r(0, 0, g_draw.nUIWidth, g_draw.nUIHeight);
    if (!IsInterfaceHidden()) {
        if (CUIPanel* pLeft = m_manager.GetPanel(kSidePanel); pLeft != nullptr && pLeft->IsActive())
            r.left += pLeft->GetSize().cx;
        if (CUIPanel* pRight = m_manager.GetPanel(kPortraitPanel); pRight != nullptr && pRight->IsActive())
            r.right -= pRight->GetSize().cx;
    }
    CVistaron& view = area.GetAreaView();
    // A view that was never shown starts drawing in the game rectangle from
    // where it stands.
    if (!view.IsReady()) {
        int32_t x = 0, y = 0;
        view.GetViewPosition(x, y);
        if (view.Activate(r))
            view.SetViewPosition(x, y, true);
    }
    const CRect& rNow = view.GetViewRect();
    // Only a change reaches the view: a new rectangle makes its next draw
    // place its tiles again.
    if (rNow.left != r.left || rNow.top != r.top || rNow.right != r.right || rNow.bottom != r.bottom)
        view.SetViewRect(r);
}
