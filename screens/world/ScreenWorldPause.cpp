// The world screen's pause: the one door through which the game stops and
// goes on. In a session only the host decides; a client asks and follows
// the host's announcement.
#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "game/VisGame.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "multiplayer/PauseAnnounce.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr int32_t kPauseTooSoonText = 100778;
constexpr uint32_t kPauseRepeatMs = 1500;      // a player's toggle after a pause waits this long
constexpr uint32_t kAfterDialogPauseMs = 1000;  // and a pause after a dialog's end this long
constexpr int32_t kPausePermission = 4;
constexpr uint32_t kDialogModeOther = 0x182;
constexpr uint32_t kDialogModeOwn = 0x502;

constexpr uint32_t kNever = uint32_t(-1);

uint32_t SdlTicks()
{
    return SDL_GetTicks();
}

uint32_t (*g_pfnPauseClock)() = SdlTicks;

CNetwork* SessionNetwork()
{
    if (g_pMesoth == nullptr || !g_pMesoth->GetNetwork().IsSessionOpen())
        return nullptr;
    return &g_pMesoth->GetNetwork();
}

CString FetchText(int32_t nStrref)
{
    CString strText;
    g_pOstrelMesoth->FetchString(strText, nStrref);
    return strText;
}

}  // namespace

uint32_t CScreenWorld::PauseClock()
{
    return g_pfnPauseClock();
}

void CScreenWorld::SetPauseClock(uint32_t (*pfnTicks)())
{
    g_pfnPauseClock = pfnTicks != nullptr ? pfnTicks : SdlTicks;
}

void CScreenWorld::ShowPauseRefusal(int32_t nStrref, uint32_t nNameColor)
{
    DisplayTextWithColors(CString(), FetchText(nStrref), nNameColor, 0xFF, -1, false);
}

bool CScreenWorld::IsPauseKeptByPanel() const
{
    return m_nModalPanelId == kDeathPanel || m_nModalPanelId == GetPanel29Id();
}

// Step 3: the host's silent cases and its timing refusals; false when the
// call goes no further.
bool CScreenWorld::HostMayTogglePause(CVisGame& game, uint8_t bUser)
{
    const uint32_t nMode = game.GetGameMode().GetMode();
    if (nMode == kDialogModeOther || nMode == kDialogModeOwn || game.GetMultiplayerSettings().IsDialogRunning() ||
        (m_bPaused != 0 && m_bInterruptionHold != 0) || (bUser != 0 && m_nPostDialogDelay > 0))
        return false;
    if (bUser == 0)
        return true;
    const uint32_t nNow = g_pfnPauseClock();
    // -1: no pause and no dialog's end yet to count from.
    const bool bTooSoon = m_bPaused != 0
                              ? !IsPauseKeptByPanel() && m_nPauseTime != kNever && nNow - m_nPauseTime < kPauseRepeatMs
                              : m_nDialogEndTime != kNever && nNow - m_nDialogEndTime < kAfterDialogPauseMs;
    if (bTooSoon) {
        ShowPauseRefusal(kPauseTooSoonText, 0xFFFFFF);
        return false;
    }
    return true;
}

int32_t CScreenWorld::TogglePauseGame(uint8_t bUser, uint8_t bRequest, uint32_t nPlayerId)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr) {
        m_bPaused = m_bPaused != 0 ? 0 : 1, m_bPauseMarkers = m_bPaused;
        return 1;
    }
    if (pGame->GetGameMode().m_bNoPause != 0 && bRequest != 0) {
        ShowPauseRefusal(kPauseForbidden, 0xFF);
        return 0;
    }
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork != nullptr && !pNetwork->IsHost() && bRequest != 0) {
        if (pGame->GetLocalPermissions().m_permissions[kPausePermission] == 0) {
            ShowPauseRefusal(kPauseForbidden, 0xFF);
            return 0;
        }
        pause_announce::SendPauseRequest(bUser, m_bPaused == 0 ? 1 : 0);
        return 1;
    }
    if (pNetwork != nullptr && pNetwork->IsHost()) {
        if (!HostMayTogglePause(*pGame, bUser))
            return 1;
        if (bRequest != 0) {
            const uint32_t nId = nPlayerId != 0 ? nPlayerId : uint32_t(pNetwork->GetLocalPlayerID());
            pause_announce::SendPauseAnnounce(m_bInterruptionHold, m_bPaused == 0 ? 1 : 0, nId, bUser, 1);
        }
    }
    CString strText;
    CTimerWorld& clock = pGame->GetWorldTimer();
    if (m_bPaused != 0) {
        if (!IsPauseKeptByPanel()) {
            clock.StartTime();
            m_bPaused = 0, m_bPauseMarkers = 0;
            pGame->SetPaused(0);
            m_bPausedByUser = 0;
            strText = FetchText(kUnpausedText);
        }
    } else {
        clock.StopTime();
        m_bPaused = 1, m_bPauseMarkers = 1;
        if (bUser != 0)
            m_bPausedByUser = 1;
        pGame->SetPaused(1);
        strText = FetchText(kPausedText);
        if (pNetwork != nullptr)
            m_nPauseTime = g_pfnPauseClock();
    }
    DisplayTextWithColors(PauseNoticeName(nPlayerId), strText, 0xFF, 0xFF, -1, false);
    return 1;
}

// Step 5: nobody outside a session; the local player on a host for its own
// toggle; otherwise whoever holds the player's slot.
CString CScreenWorld::PauseNoticeName(uint32_t nPlayerId) const
{
    CString strName;
    CNetwork* pNetwork = SessionNetwork();
    if (pNetwork == nullptr)
        return strName;
    if (nPlayerId == 0 && pNetwork->IsHost()) {
        pNetwork->GetLocalPlayerName(strName);
        return strName;
    }
    const int32_t nSlot = pNetwork->FindPlayerSlot(int32_t(nPlayerId), false);
    if (nSlot >= 0)
        pNetwork->GetPlayerNameOfSlot(nSlot, strName);
    return strName;
}
