// Resurrection: what a death set is undone (the dead and destroyed-body
// states, the general kind, the death counters, the body's absence from the
// area), and every creature's quick-item buttons are refreshed.

#include "effects/GameEffectClasses.h"

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "script/VariableTable.h"

namespace {

constexpr uint32_t kRaiseStateDead = 0x800;
// The marks of a body beyond raising: destroyed (0x100..0x400), stone,
// frozen.
constexpr uint32_t kRaiseStatesDestroyed = 0x400 | 0x200 | 0x100 | 0x80 | 0x40;
constexpr int16_t kRaiseDestroyedHitPoints = -10;
constexpr const char* kRaiseDeathCounter = "SPRITE_IS_DEAD";
constexpr const char* kRaiseGlobalScope = "GLOBAL";
constexpr int kRaiseQuickItemFirstSlot = 15;
constexpr int32_t kRaiseQuickItemLocation = 3;

// One death fewer on a counter that has counted one.
void LowerDeathCounter(CVisGame& game, const CString& strName, int32_t nId)
{
    const CGameVariable* pCounter = game.GetGlobalVariables().Find(strName);
    if (pCounter == nullptr || pCounter->m_nValue <= 0)
        return;
    PostSpriteMessage(new CMessageSetVariable(strName, kRaiseGlobalScope, -1, 1, nId, nId));
}

// Puts a party member whose body left the world back beside the first
// portrait's character; false while that character cannot be found in an
// area.
bool PlaceBesideFirstPortrait(CVisGame& game, CGameSprite& target)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(game.GetProtagonistId(), pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeSprite)
        return false;
    auto* pLeader = static_cast<CGameSprite*>(pObject);
    CGameArea* pArea = pLeader->GetArea();
    if (pArea == nullptr)
        return false;
    const CPoint& ptLeader = pLeader->GetPosition();
    CPoint open;
    pArea->GetSearchMap().FindNearestOpenPoint(open, ptLeader.x / SEARCH_CELL_WIDTH, ptLeader.y / SEARCH_CELL_HEIGHT,
                                               target.GetVisibleTerrainTable(), target.GetPersonalSpace(), -1);
    const CPoint pt(open.x * SEARCH_CELL_WIDTH + SEARCH_CELL_WIDTH / 2,
                    open.y * SEARCH_CELL_HEIGHT + SEARCH_CELL_HEIGHT / 2);
    game.SetInAreaTransition(1);
    target.AddToArea(pArea, pt, 0, CGameArea::kListFront);
    game.SetInAreaTransition(0);
    target.SetSequence(CGameSprite::kSeqReady);
    target.SetDirection(target.GetDirectionTo(ptLeader));
    target.RequestClearActions(0);
    return true;
}

// Each quick item's first usable ability, or an empty button for one used
// up.
void RefreshQuickItems(CGameSprite& target)
{
    for (int n = 0; n < CGameSprite::kQuickItems; n++) {
        const CButtonList list =
            target.GetItemAbilityButtonList(kRaiseQuickItemFirstSlot + n, kRaiseQuickItemLocation, 0);
        if (list.empty())
            continue;
        const CButtonData& entry = list.front();
        target.SetQuickItemButton(n, entry.m_nCount == 0 && entry.m_bSecondFlag == 0 ? CButtonData() : entry);
    }
}

}  // namespace

int32_t CGameEffectResurrect::ApplyEffect(CGameSprite& target)
{
    CVisGame* pGame = Game();
    const int32_t nId = target.GetId();
    const int16_t nOrderSlot = pGame != nullptr ? pGame->GetPartyOrderSlot(nId) : int16_t(-1);
    const uint32_t dwState = target.GetTempStats().m_generalState;
    const bool bDestroyed =
        target.GetBaseStats().m_hitPoints <= kRaiseDestroyedHitPoints || (dwState & kRaiseStatesDestroyed) != 0;
    if (bDestroyed && nOrderSlot == -1) {
        SetDone(true);
        return 1;
    }
    if ((dwState & kRaiseStateDead) != 0) {
        const uint32_t dwCleared = ~(kRaiseStateDead | kRaiseStatesDestroyed);
        target.GetBaseStats().m_generalState &= dwCleared;
        target.GetDerivedStats().m_generalState &= dwCleared;
        if (pGame != nullptr) {
            LowerDeathCounter(*pGame, CString(kRaiseDeathCounter) + target.GetScriptName(), nId);
            if (nOrderSlot != -1) {
                CString strSlot;
                strSlot.Format("%sPLAYER%d", kRaiseDeathCounter, int(nOrderSlot));
                LowerDeathCounter(*pGame, strSlot, nId);
            }
        }
        target.RestoreGeneral();
        CGameArea* pArea = target.GetArea();
        if (pArea == nullptr && pGame != nullptr && pGame->GetPartySlot(nId) != -1) {
            // Tried again on the next pass.
            if (!PlaceBesideFirstPortrait(*pGame, target))
                return 0;
        } else {
            target.RequestFrontList();
            target.SetSequence(CGameSprite::kSeqReady);
            if (pArea != nullptr && !pArea->GetVisibility().HasViewer(nId) && target.IsLocallyControlled())
                PostSpriteMessage(new CMessageSetMapViewer(1, nId, nId));
        }
        target.GetBaseStats().m_hitPoints = 1;
    }
    if (pGame != nullptr)
        pGame->UpdatePortraitById(nId, 1);
    if (target.IsLocallyControlled())
        target.RequestStateSync(1);
    RefreshQuickItems(target);
    SetDone(true);
    return 1;
}
