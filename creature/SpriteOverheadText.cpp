// The texts floating over a creature's head: its hit points and any text
// the game puts there. Each creature keeps one text object per area and
// refreshes it rather than stacking new ones.
#include "area/FloatingText.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"

namespace {

// The text stands this far above the creature's own height, clear of its head.
constexpr int32_t kOverheadTextLift = 55;

}  // namespace

void CGameSprite::ShowHitPointText(uint8_t bForce, uint8_t nDisplay, uint8_t nRefresh)
{
    // Asked on every AI step of every creature: the cheap tests come first.
    if (GetArea() == nullptr || !IsActive())
        return;
    CVisGame* pGame = Game();
    if (pGame == nullptr || (bForce == 0 && pGame->GetOptions().m_bHPOverHead == 0) || !IsInParty(GetId()))
        return;
    // Whoever may see the party member's portrait state may see its hit points.
    if (!IsPortraitStateShown())
        return;
    CString strText;
    strText.Format("%d/%d", int32_t(m_baseStats.m_hitPoints), int32_t(GetActiveStats().m_maxHitPoints));
    ShowFloatingText(strText, nDisplay, nRefresh);
}

void CGameSprite::ShowFloatingText(CString strText, uint8_t nDisplay, uint8_t nRefresh)
{
    PlaceFloatingText(strText, GetZ() + kOverheadTextLift, nRefresh, int32_t(nRefresh) - 1, nDisplay,
                      int32_t(nDisplay) - 1);
}

void CGameSprite::PlaceFloatingText(const CString& strText, int32_t nHeight, int32_t nReuseTime,
                                    int32_t nReuseSecond, int32_t nNewTime, int32_t nNewSecond)
{
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return;
    CGameObject* pObject = nullptr;
    // The id may be stale: the text object left and its id went to another.
    if (GetFloatingTextId() != -1 && CObjectTable::GetObject(GetFloatingTextId(), pObject) == 0) {
        auto* pText = dynamic_cast<CGameFloatingText*>(pObject);
        if (pText != nullptr && pText->GetArea() == pArea) {
            pText->SetText(GetPosition(), nHeight, nReuseTime, nReuseSecond, strText, 0);
            return;
        }
    }
    // A text left behind in another area runs out there on its own.
    auto* pText = new CGameFloatingText(pArea, GetPosition(), nHeight, nNewTime, nNewSecond, strText, 0);
    if (!pText->IsBuilt()) {
        delete pText;
        return;
    }
    SetFloatingTextId(pText->GetId());
}
