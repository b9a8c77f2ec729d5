// A creature's wish to pause the game: the reason's line goes to the world
// screen, which pauses and shows it on its next tick.
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "screens/ScreenMap.h"
#include "screens/ScreenWorld.h"

namespace {

constexpr uint32_t kReasonAlwaysShown = 256;
constexpr int32_t kOtherReasonText = 17324;

int32_t ReasonText(uint32_t nReason)
{
    static constexpr struct {
        uint32_t nReason;
        int32_t nText;
    } kTexts[] = {{1, 17113},  {2, 17114},  {4, 17115},   {8, 17116},   {16, 17117},   {32, 17118},
                  {64, 10014}, {128, 23511}, {256, 7666}, {512, 31874}, {1024, 58225}};
    for (const auto& entry : kTexts) {
        if (entry.nReason == nReason)
            return entry.nText;
    }
    return kOtherReasonText;
}

}  // namespace

void CGameSprite::AutoPause(uint32_t nReason)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (pGame == nullptr || pWorld == nullptr)
        return;
    if (nReason != kReasonAlwaysShown && (pGame->GetOptions().m_nAutoPauseState & nReason) == 0)
        return;
    const int32_t nId = GetId();
    if (pGame->GetPartySlot(nId) == -1 && !pGame->IsGlobalCreature(nId) && !pGame->IsInCreatureList2(nId))
        return;
    if (!g_pOstrelMesoth->GetNetwork().IsSessionOpen()) {
        CEngine* pActive = g_pOstrelMesoth->GetActiveEngine();
        if (pActive != static_cast<CEngine*>(pWorld) && pActive != static_cast<CEngine*>(g_pOstrelMesoth->GetMapScreen()))
            return;
    }
    pWorld->SetAutoPause(nId, ReasonText(nReason), GetNameColor(), int32_t(GetNameStrRef()));
}
