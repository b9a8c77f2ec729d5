// The world screen as the switchboard: the game leaves it for a store, a
// movie, the chapter, multiplayer or start screen, and the machines of a
// session stay in step while it does; the console's party commands too.
#include <SDL_log.h>

#include <cstdio>

#include "app/OstrelMesoth.h"
#include "area/SelectionGroup.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "screens/ScreenChapter.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameObject.h"
#include "ui/GameCursor.h"

namespace {

constexpr uint8_t kQuitSyncId = '6';
constexpr int32_t kMultiplayerModeInGame = 2;

CNetwork* HandOverSession()
{
    return g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen() ? &g_pMesoth->GetNetwork() : nullptr;
}

CVisGame* HandOverGame()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
}

// The refusal in every machine's message window.
void PostStoreRefusal(uint32_t nStrref)
{
    g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
        new CMessageDisplayText(-1, int32_t(nStrref), 0xff, 0xff, -1, -1, -1), false);
}

CGameSprite* HandOverSprite(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

}  // namespace

// ---- Stores

void CScreenWorld::StartStore(const CObjectSpecifier& proprietor, const CObjectSpecifier& customer,
                              const CResRef& store, uint8_t bRequest, uint8_t bGatherRule, uint8_t bCheckPermission)
{
    CScreenStore* pStoreScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetStoreScreen() : nullptr;
    CVisGame* pGame = HandOverGame();
    if (pStoreScreen == nullptr || pGame == nullptr)
        return;
    CNetwork* pSession = HandOverSession();
    bool bLocal = true;
    if (pSession != nullptr) {
        CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
        const bool bHost = pSession->IsHost();
        const bool bRule = bGatherRule != 0 && settings.GetStoreGatherOption() != 0;
        auto refuse = [&](uint32_t nStrref) {
            PostStoreRefusal(nStrref);
            if (bHost)
                settings.SetStoreOwner(0, false);
        };
        CGameObject* pCustomer = nullptr;
        if (CObjectTable::GetObject(customer.GetInstance(), pCustomer) == 0 && pCustomer != nullptr) {
            const int32_t nPlayerId = pCustomer->GetControllingPlayer();
            bLocal = nPlayerId == pSession->GetLocalPlayerID();
            if (bRequest != 0) {
                if (bCheckPermission != 0 && !settings.GetPermission(pSession->FindPlayerSlot(nPlayerId, true),
                                                                     CMultiplayerSettings::kKindStore)) {
                    refuse(kStoreRefused);
                    return;
                }
                uint32_t nStrref = 0;
                if (bRule && !pGame->CanEnterStore(nStrref)) {
                    refuse(nStrref);
                    return;
                }
            }
            if (bHost && (bRule || bLocal))
                settings.SetStoreOwner(nPlayerId, true);
        } else {
            bLocal = false;
            if (bRequest != 0) {
                refuse(kStoreRefused);
                return;
            }
            if (bHost && bRule)
                settings.SetStoreOwner(0, true);
        }
        if (bRequest != 0 && (bRule || !bLocal))
            g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
                new CMessageStartStore(proprietor, customer, store, customer.GetInstance()), false);
        if (!bRule && !bLocal)
            return;
    }
    m_bStoreCustomerLocal = bLocal ? 1 : 0;
    pStoreScreen->OpenStore(proprietor, customer, store);
    // Loading the store may have lost the session; the visit is then off.
    if ((HandOverSession() != nullptr) != (pSession != nullptr))
        return;
    m_bStoreGatherRule = bGatherRule;
    pStoreScreen->SetMainPanel(pStoreScreen->GetDefaultPanel());
    SelectEngine(pStoreScreen);
}

bool CScreenWorld::OnStoreClosed()
{
    CVisGame* pGame = HandOverGame();
    CNetwork* pSession = HandOverSession();
    if (pGame != nullptr && pSession != nullptr) {
        CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
        // Only the customer's own machine tells the others, so that their
        // closing does not echo.
        if (m_bStoreCustomerLocal != 0 && m_bStoreGatherRule != 0 && settings.GetStoreGatherOption() != 0)
            g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(new CMessageStoreClosed, false);
        if (pSession->IsHost())
            settings.SetStoreOwner(0, false);
    }
    if (CScreenStore* pStoreScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetStoreScreen() : nullptr)
        pStoreScreen->CloseStore();
    return HandOverSession() != nullptr;
}

// ---- Movies

uint8_t CScreenWorld::PlayNamedMovie(const CResRef& movie, uint8_t bAnnounced, uint8_t bDefer)
{
    m_strMovie = movie.GetResRefStr();
    if (bDefer != 0) {
        m_pendingMovie = movie;
        return 0;
    }
    if (CNetwork* pSession = HandOverSession()) {
        if (!pSession->IsHost() && bAnnounced == 0) {
            g_pOstrelMesoth->GetMultiplayerMessages().SendMovieRequest(movie);
            return 0;
        }
        if (pSession->IsHost()) {
            StartWorldMovie(movie);
            return 0;
        }
    }
    CScreenMoviePlayer* pPlayer = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetMoviePlayerScreen() : nullptr;
    if (pPlayer == nullptr)
        return 0;
    m_currentMovie = movie;
    MarkSpecialMovie(bAnnounced != 0);
    if (bAnnounced != 0 && movie == "DEATHAND") {
        if (g_pMesoth->GetActiveEngine() != static_cast<CEngine*>(this))
            SelectEngine(this);
        m_bDeathMovieRunning = 1;
    }
    PlayCurrentMovie();
    m_currentMovie = CResRef();
    return 1;
}

void CScreenWorld::MarkSpecialMovie(bool bLightAfter)
{
    // The names that change the light, and the death movie, may be skipped
    // even on their first showing.
    const bool bDawn = m_currentMovie == "NITEDAY", bDusk = m_currentMovie == "DAYNITE";
    CScreenMoviePlayer* pPlayer = g_pOstrelMesoth->GetMoviePlayerScreen();
    if (pPlayer != nullptr && (bDawn || bDusk || m_currentMovie == "DEATHAND"))
        pPlayer->SetSkippable();
    if (bLightAfter && bDawn)
        m_bDayAfterMovie = 1;
    if (bLightAfter && bDusk)
        m_bNightAfterMovie = 1;
}

void CScreenWorld::PlayCurrentMovie()
{
    CGameCursor* pCursor = g_pOstrelMesoth->GetCursor();
    if (pCursor != nullptr)
        pCursor->SetVisible(false);
    CScreenMoviePlayer* pPlayer = g_pOstrelMesoth->GetMoviePlayerScreen();
    pPlayer->PlayMovie(m_currentMovie.GetResRefStr());
    CVisGame* pGame = HandOverGame();
    const int32_t nMode = pGame != nullptr ? pGame->GetGameMode().GetMode() : 0;
    // A scene that hides the interface keeps the pointer hidden either way.
    if (pCursor != nullptr && g_pMesoth->GetActiveEngine() != static_cast<CEngine*>(pPlayer) &&
        nMode != CGameMode::kModeGameOver && nMode != CGameMode::kModeHidden)
        pCursor->SetVisible(true);
}

void CScreenWorld::OnMovieEnded(uint8_t bUnused)
{
    (void)bUnused;
    CNetwork* pSession = HandOverSession();
    if (pSession == nullptr)
        return;
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    if (!pSession->IsHost()) {
        messages.SendMovieEnded();
        return;
    }
    CVisGame* pGame = HandOverGame();
    if (pGame != nullptr && pGame->GetGameMode().GetMode() == CGameMode::kModeGameOver) {
        messages.SendSyncRequest(kQuitSyncId);
        m_bQuitToStartRequested = 1;
    }
}

// ---- The end of the campaign

uint8_t CScreenWorld::EndCampaign(int32_t nUnused)
{
    (void)nUnused;
    CNetwork* pSession = HandOverSession();
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    if (pSession != nullptr && !pSession->IsHost())
        return messages.SendMovieEnded();
    if (CVisGame* pGame = HandOverGame()) {
        int32_t nNumber = 1;
        for (int32_t n = 0; n < pGame->GetNumCharacters(); n++) {
            const int32_t nId = pGame->GetPartyMemberId(n);
            CGameSprite* pSprite = HandOverSprite(nId);
            if (pSprite == nullptr || (pSprite->GetBaseStats().m_flags & kCreatureFlagExport) == 0)
                continue;
            // A member keeps its number when its file cannot be written, so
            // that the others' names do not hang on it.
            char szName[16];
            std::snprintf(szName, sizeof(szName), "CHAR%d", int(nNumber++));
            if (!pGame->ExportCharacter(nId, CString(szName)))
                SDL_Log("Campaign end: party member %d (%s) could not be exported as %s", int(n),
                        static_cast<const char*>(pSprite->GetName()), szName);
        }
    }
    if (pSession != nullptr)
        messages.SendSyncRequest(kQuitSyncId);
    m_bQuitToStartRequested = 1;
    return 1;
}

// ---- The console's commands

void CScreenWorld::CreateEngine(uint32_t nScreen)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    if (nScreen == 0) {
        if (CScreenMultiPlayer* pScreen = g_pOstrelMesoth->GetMultiPlayerScreen()) {
            pScreen->SetEngineState(kMultiplayerModeInGame);
            SelectEngine(pScreen);
        }
    } else if (nScreen == 1) {
        if (CScreenChapter* pScreen = g_pOstrelMesoth->GetChapterScreen()) {
            pScreen->SetChapterText(CString("CHPTXT1"));
            SelectEngine(pScreen);
        }
    }
}

void CScreenWorld::MoveToArea(const CString& strArea)
{
    CVisGame* pGame = HandOverGame();
    if (pGame == nullptr)
        return;
    CScriptAction move(CGameSprite::kActionMoveToArea, CPoint(0, 0), 0, 0);
    move.SetString1(strArea);
    CSelectionGroup& selection = pGame->GetSelectionGroup();
    selection.QueueAction(move, true, nullptr);
    selection.QueueAction(CScriptAction(kActionWaitCountdown, CPoint(-1, -1), 10, -1), false, nullptr);
}

void CScreenWorld::SetCurrentXP(uint32_t nValue)
{
    CVisGame* pGame = HandOverGame();
    if (pGame == nullptr)
        return;
    for (int32_t nId : pGame->GetSelectionGroup().GetIdArray()) {
        if (CGameSprite* pSprite = HandOverSprite(nId)) {
            pSprite->GetBaseStats().m_xp = nValue;
            pSprite->SetStateMessagePending();
        }
    }
}

void CScreenWorld::AddGold(int32_t nAmount)
{
    if (CVisGame* pGame = HandOverGame())
        pGame->AddPartyGold(nAmount);
}
