// The party's rest: who decides it, the periods of eight hours, the
// healing, the time that passes, and the dream or movie that ends it.

#include <SDL_log.h>

#include <algorithm>
#include <cstdint>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "screens/ScreenChapter.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameCursor.h"

namespace {

constexpr uint8_t kNoDream = 255;
constexpr uint32_t kPeriodTicks = 36000;  // eight hours
// More periods would carry the clock past its 32-bit range in one rest.
constexpr int32_t kMaxPeriods = int32_t(UINT32_MAX / kPeriodTicks);
constexpr uint16_t kRestAction = 96;      // memorised spells become castable
constexpr uint16_t kRestedTrigger = 147;
constexpr uint16_t kHealOpcode = 17;
constexpr int32_t kHealAll = 1000;        // heals any wound
constexpr int kTimedItemsSkip = CGameSpriteEquipment::kFistSlot;
constexpr uint32_t kRestFeedbackBit = 0x10;
constexpr uint32_t kHealedAllText = 54347;
constexpr uint32_t kHealedText = 54346;
constexpr uint32_t kHealedTextColor = 0xC8FFC8;
constexpr uint16_t kTypeOutdoor = 0x1;
constexpr uint16_t kTypeCity = 0x8;
constexpr uint16_t kTypeForest = 0x10;
constexpr uint16_t kTypeDungeon = 0x20;

CNetwork* OpenSession()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen() ? &g_pMesoth->GetNetwork() : nullptr;
}

bool IsClient()
{
    CNetwork* pNetwork = OpenSession();
    return pNetwork != nullptr && !pNetwork->IsHost();
}

// Brings the screen to the front unless it is there already.
void Activate(CEngine* pScreen)
{
    if (pScreen == nullptr || g_pMesoth == nullptr)
        return;
    CEngine* pActive = g_pMesoth->GetActiveEngine();
    if (pActive == nullptr)
        g_pMesoth->SelectEngine(pScreen);
    else if (pActive != pScreen)
        pActive->SelectEngine(pScreen);
}

// The store screen when it shows a store, otherwise the world screen.
void ActivateStoreOrWorld()
{
    CScreenStore* pStore = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetStoreScreen() : nullptr;
    if (pStore != nullptr && pStore->IsStoreOpen())
        Activate(pStore);
    else
        Activate(WorldScreen());
}

CGameSprite* Resolve(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<CGameSprite*>(pObject) : nullptr;
}

// The gold an inn asks for n periods, in full.
bool CanPayPeriods(uint32_t nGold, int32_t nPeriods, uint32_t nCost)
{
    return uint64_t(nGold) > uint64_t(nPeriods) * nCost;
}

int32_t ClampToI32(int64_t n)
{
    return int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

// The heal effect of a rest with its amount, the rest action and the rested
// trigger, in that order, from and to the creature.
void PostRested(int32_t nId, int32_t nAmount)
{
    CItemEffectRecord record;
    InitItemEffect(record, kHealOpcode);
    record.m_nParam1 = uint32_t(nAmount);
    record.m_nTiming = 1;
    if (CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(-1, -1), nId, CPoint(-1, -1), nId))
        PostObjectMessage(new CMessageAddEffect(pEffect, nId, nId));
    PostObjectMessage(new CMessageInsertAction(CScriptAction(kRestAction, CObjectSpecifier(), 0, 0, 0), nId, nId));
    PostObjectMessage(new CMessageAddTrigger(CScriptTrigger(kRestedTrigger, 0), nId, nId));
}

void PostRestedTrigger(int32_t nId)
{
    PostObjectMessage(new CMessageAddTrigger(CScriptTrigger(kRestedTrigger, 0), nId, nId));
}

// Timed items run down by the time the rest took; those whose time is up
// go.
void ExpireItems(CGameSprite& sprite, uint32_t nTicks)
{
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        CItem* pItem = sprite.GetEquipment().m_items[nSlot];
        if (nSlot == kTimedItemsSkip || pItem == nullptr || pItem->GetExpiry() == 0)
            continue;
        if (pItem->GetExpiry() > nTicks)
            pItem->SetExpiry(uint16_t(pItem->GetExpiry() - nTicks));
        else
            sprite.DestroyItemInSlot(nSlot);
    }
}

// The movie of a rest whose area names none: by the kind of place.
const char* DefaultRestMovie(uint16_t nAreaType, bool bInn)
{
    if (bInn)
        return "RESTINN";
    if ((nAreaType & kTypeDungeon) != 0)
        return "RESTDUNG";
    if ((nAreaType & (kTypeForest | kTypeCity)) != 0)
        return "REST";
    if ((nAreaType & kTypeOutdoor) == 0)
        return "RESTINN";
    return "REST";
}

}  // namespace

bool CVisGame::CanStartRestNow() const
{
    const int32_t nMode = m_gameMode.GetMode();
    if (nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused)
        return false;
    if (m_multiplayerSettings.IsDialogRunning())
        return false;
    CScreenWorld* pWorld = WorldScreen();
    return pWorld == nullptr || !pWorld->IsInterruptionHold();
}

void CVisGame::StartOrQueueRest(uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost)
{
    CScreenWorld* pWorld = WorldScreen();
    if (pWorld == nullptr)
        return;
    if (CanStartRestNow())
        pWorld->StartRest(nQuality, bInn, bMovie, nCost);
    else
        pWorld->QueueRest(nQuality, bInn, bMovie, nCost);
}

uint8_t CVisGame::RequestRest(uint8_t nDream, uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost)
{
    if (RunDreamScripts()) {
        if (bInn != 0) {
            for (int n = 0; n < m_nPartySize; n++)
                PostObjectMessage(new CMessageSetStoreMarker(0, m_partyMembers[n], m_partyMembers[n]));
        }
        Activate(WorldScreen());
        return 0;
    }
    CNetwork* pNetwork = OpenSession();
    if (pNetwork == nullptr)
        return Rest(nDream, nQuality, bInn, bMovie, nCost);
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    if (!pNetwork->IsHost()) {
        if (messages.IsApplyingRestAnnouncement())
            return Rest(nDream, nQuality, bInn, bMovie, nCost);
        messages.SendRestRequest(nQuality, bInn, bMovie, nCost);
        return 1;
    }
    StartOrQueueRest(nQuality, bInn, bMovie, nCost);
    return 1;
}

uint8_t CVisGame::Rest(uint8_t nDream, uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost)
{
    const uint32_t nTimeOfDay = m_worldTimer.TimeOfDay();
    const bool bDayOrDawn = nTimeOfDay >= CTimerWorld::TIME_DAWN && nTimeOfDay < CTimerWorld::TIME_DUSK;
    int32_t nChosen = nDream == kNoDream ? -1 : nDream;
    if (!IsClient()) {
        nChosen = ChooseRestDream();
        if (g_pOstrelMesoth != nullptr)
            g_pOstrelMesoth->GetMultiplayerMessages().SendRestAnnounce(nChosen < 0 ? kNoDream : uint8_t(nChosen),
                                                                       nQuality, bInn, bMovie, nCost);
        CRestPeriods periods = OpenSession() == nullptr ? CountRestPeriods(nQuality, bInn, nCost)
                                                        : CountSessionRestPeriods(nQuality, bInn, nCost);
        if (periods.m_nPeriods > 0)
            ApplyRestPeriods(periods, nQuality, bInn, nCost);
        if ((m_options.m_nEffectTextLevel & kRestFeedbackBit) != 0 && periods.m_bHealedBySpell &&
            !periods.m_bInterrupted) {
            const uint32_t nText = m_options.m_bRestHealParty != 0 ? kHealedAllText : kHealedText;
            PostObjectMessage(new CMessageDisplayText(-1, int32_t(nText), 0, kHealedTextColor, -1, 0, 0));
        }
    }
    return FinishRest(nChosen, bInn, bMovie, bDayOrDawn);
}

// The dream of this rest: the next one up to the current chapter, the
// chapter's own only now and then and never twice in a row; -1 for none
// (the "DREAM" value itself means no new dream).
int32_t CVisGame::ChooseRestDream()
{
    int32_t nDream = GetDreamValue();
    const int32_t nNext = CScreenChapter::GetNextDream(nDream);
    if (nNext >= 0) {
        const int32_t nChapter = GetCurrentChapter();
        if (nNext < nChapter)
            nDream = nNext;
        else if (nNext == nChapter && m_bDreamOnLastRest == 0 && RandomRange(3) == 0)
            nDream = nNext;
    }
    m_bDreamOnLastRest = 0;
    return nDream;
}

// The visible area's roll, unless the rest cannot be interrupted.
bool CVisGame::IsRestInterrupted(uint8_t bInn)
{
    if (m_bNoRestInterruption != 0 || bInn != 0)
        return false;
    CGameArea* pArea = GetVisibleArea();
    uint32_t nTicks = 0;
    return pArea != nullptr && pArea->CheckRestInterruption(nTicks);
}

CVisGame::CRestPeriods CVisGame::CountRestPeriods(uint32_t nQuality, uint8_t bInn, uint32_t nCost)
{
    CRestPeriods periods;
    int32_t& n = periods.m_nPeriods;
    do {
        const int32_t nMargin = ClampToI32(int64_t(n + 1) * nQuality);
        if (RestHealWithSpells(nMargin, n == 0 ? 1 : 0))
            periods.m_bHealedBySpell = true;
        if (n == 0 && IsRestInterrupted(bInn)) {
            periods.m_bInterrupted = true;
            return periods;
        }
        n++;
    } while (n < kMaxPeriods && m_options.m_bRestHealParty != 0 && m_bRestWoundsLeft != 0 &&
             (bInn == 0 || CanPayPeriods(GetPartyGold(), n + 1, nCost)));
    return periods;
}

CVisGame::CRestPeriods CVisGame::CountSessionRestPeriods(uint32_t nQuality, uint8_t bInn, uint32_t nCost)
{
    CRestPeriods periods;
    const bool bHealParty = m_options.m_bRestHealParty != 0;
    const int64_t nMembers = m_nPartySize;
    int64_t nMaxWound = nQuality;
    periods.m_nTotalWound = nQuality;
    if (bHealParty) {
        nMaxWound = periods.m_nTotalWound = 0;
        auto addWound = [&](int32_t nId) {
            if (CGameSprite* pSprite = Resolve(nId)) {
                const int64_t nWound = int64_t(uint16_t(pSprite->GetActiveStats().m_maxHitPoints)) -
                                       pSprite->GetHitPoints();
                nMaxWound = std::max(nMaxWound, nWound);
                periods.m_nTotalWound += nWound;
            }
        };
        for (int n = 0; n < m_nPartySize; n++)
            addWound(m_partyMembers[n]);
        for (POSITION pos = m_creatures2.GetHeadPosition(); pos != nullptr;)
            addWound(int32_t(m_creatures2.GetNext(pos)));
    }
    int64_t nBudget = nQuality;
    if (bHealParty) {
        for (int n = 0; n < m_nPartySize; n++) {
            if (CGameSprite* pSprite = Resolve(m_partyMembers[n])) {
                nBudget += pSprite->CountRestHealing(ClampToI32(nMaxWound));
                if (nBudget > 0)
                    periods.m_bHealedBySpell = true;
            }
        }
    }
    if (IsRestInterrupted(bInn)) {
        periods.m_bInterrupted = true;
        return periods;
    }
    int32_t& n = periods.m_nPeriods;
    do {
        periods.m_nHealed += n == 0 ? nMembers * nQuality : nBudget;
        n++;
    } while (n < kMaxPeriods && bHealParty && periods.m_nHealed < periods.m_nTotalWound &&
             (bInn == 0 || CanPayPeriods(GetPartyGold(), n + 1, nCost)));
    return periods;
}

void CVisGame::ApplyRestPeriods(const CRestPeriods& periods, uint32_t nQuality, uint8_t bInn, uint32_t nCost)
{
    const int32_t n = periods.m_nPeriods;
    const uint32_t nTicks = kPeriodTicks * uint32_t(n);
    m_worldTimer.AddGameTime(nTicks);
    FeedbackEvent(kFeedbackRest, int32_t(nTicks));
    if (bInn != 0)
        AddPartyGold(-ClampToI32(int64_t(nCost) * n));
    const int32_t nMembers = m_nPartySize;
    int32_t nAmount = ClampToI32(int64_t(nQuality) * n);
    if (OpenSession() != nullptr && m_options.m_bRestHealParty == 1) {
        nAmount = periods.m_nHealed >= periods.m_nTotalWound ? kHealAll
                                                             : ClampToI32(periods.m_nHealed / std::max(nMembers, 1));
    }
    for (int i = 0; i < nMembers; i++) {
        const int32_t nId = m_partyMembers[i];
        CGameSprite* pSprite = Resolve(nId);
        if (pSprite == nullptr)
            continue;
        ExpireItems(*pSprite, nTicks);
        PostRested(nId, nAmount);
    }
    if (CGameArea* pArea = GetVisibleArea())
        PostRestedTrigger(pArea->GetScriptRunnerId());
    PostRestedTrigger(m_nGameScriptRunner);
    for (POSITION pos = m_creatures2.GetHeadPosition(); pos != nullptr;)
        PostRested(int32_t(m_creatures2.GetNext(pos)), nAmount);
}

// The end of every rest, the clients' too: a new dream shows its screen;
// otherwise the party is back on the world or store screen, with the rest
// movie when asked. Over at once (1) unless a dream or a movie goes on.
uint8_t CVisGame::FinishRest(int32_t nDream, uint8_t bInn, uint8_t bMovie, bool bDayOrDawn)
{
    bool bDone = false;
    if (nDream >= 0 && nDream != GetDreamValue()) {
        if (!IsClient())
            m_bDreamOnLastRest = 1;
        SetDreamValue(nDream);
        CScreenChapter* pChapter = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetChapterScreen() : nullptr;
        if (pChapter != nullptr && pChapter->StartDream(bInn, CString()))
            Activate(pChapter);
        else
            bDone = true;
    } else {
        if (bInn == 0)
            Activate(WorldScreen());
        else if (bMovie != 0)
            ActivateStoreOrWorld();
        if (bMovie == 0)
            bDone = true;
        else
            PlayRestMovie(bInn, bDayOrDawn);
    }
    if (bDone) {
        if (IsClient() && bInn == 0)
            g_pOstrelMesoth->GetMultiplayerMessages().SendSyncPoint('S', '1');
        if (bInn != 0)
            ActivateStoreOrWorld();
        else
            Activate(WorldScreen());
    }
    return bDone ? 1 : 0;
}

void CVisGame::PlayRestMovie(uint8_t bInn, bool bDayOrDawn)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    if (!g_pOstrelMesoth->AreMoviesDisabled() && g_pOstrelMesoth->GetCursor() != nullptr)
        g_pOstrelMesoth->GetCursor()->SetVisible(false);
    if (CScreenMoviePlayer* pPlayer = g_pOstrelMesoth->GetMoviePlayerScreen())
        pPlayer->SetSkippable();
    CGameArea* pArea = GetVisibleArea();
    CString strName;
    if (pArea != nullptr)
        strName = pArea->GetRestMovie(bDayOrDawn).GetResRefStr();
    if (strName.IsEmpty())
        strName = DefaultRestMovie(pArea != nullptr ? pArea->GetAreaType() : 0, bInn != 0);
    if (CScreenWorld* pWorld = WorldScreen())
        pWorld->PlayNamedMovie(CResRef() = strName, 0, 0);
}

bool CVisGame::RestHealWithSpells(int32_t nMargin, uint8_t bFirstPeriod)
{
    m_bRestWoundsLeft = 0;
    bool bResult = false;
    if (bFirstPeriod == 0)
        RestoreSpellsForRest();
    const bool bSession = OpenSession() != nullptr;
    // One wounded creature: every healer tries; false when none could.
    auto healWounded = [&](int32_t nId) {
        CGameSprite* pSprite = Resolve(nId);
        if (pSprite == nullptr)
            return true;
        const int32_t nWound = pSprite->GetActiveStats().m_maxHitPoints - pSprite->GetHitPoints();
        if (!pSprite->IsLocallyControlled() || !pSprite->IsAlive() || nWound <= nMargin)
            return true;
        bool bFound = false;
        auto tryHealer = [&](int32_t nHealer) {
            if (Resolve(nId) != nullptr && pSprite->HealWithSpells(nHealer, nMargin, bFirstPeriod))
                bFound = bResult = true;
        };
        for (int n = 0; n < m_nPartySize; n++)
            tryHealer(m_partyMembers[n]);
        for (POSITION pos = m_creatures2.GetHeadPosition(); pos != nullptr;)
            tryHealer(int32_t(m_creatures2.GetNext(pos)));
        if (!bSession && pSprite->GetActiveStats().m_maxHitPoints - pSprite->GetHitPoints() > nMargin)
            m_bRestWoundsLeft = 1;
        return bFound;
    };
    for (int n = 0; n < m_nPartySize; n++)
        if (!healWounded(m_partyMembers[n]))
            return bResult;
    for (POSITION pos = m_creatures2.GetHeadPosition(); pos != nullptr;)
        if (!healWounded(int32_t(m_creatures2.GetNext(pos))))
            return bResult;
    return bResult;
}

void CVisGame::RestoreSpellsForRest()
{
    for (int n = 0; n < m_nPartySize; n++) {
        CGameSprite* pSprite = Resolve(m_partyMembers[n]);
        if (pSprite != nullptr && pSprite->IsLocallyControlled() && pSprite->IsAlive())
            pSprite->RestoreAllMemorized();
    }
}
