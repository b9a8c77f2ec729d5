// Where the machines of a session meet in an area transition: every client
// reports its arrival ('S','3'), the host waits for all reports up to the
// time limit, counting the seconds down for everyone, removes whoever stays
// silent and then releases the clients ('C','4'). A party move also gathers
// the characters that have not arrived. The waits sleep between polls as
// the frame loop does, so that a long wait leaves the processor alone.

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/AreaTransition.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/HostSyncWait.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "script/Script.h"

namespace {

constexpr int32_t kStragglerWarning = 10;  // seconds left when other players' stragglers cost them their seat

uint32_t (*s_pfnTicks)() = SDL_GetTicks;
void (*s_pfnSleep)(uint32_t) = SDL_Delay;

CNetwork& Network()
{
    return g_pMesoth->GetNetwork();
}

CMultiplayerMessages& Messages()
{
    return g_pOstrelMesoth->GetMultiplayerMessages();
}

}  // namespace

void CVisGame::SetTransitionClock(uint32_t (*pfnTicks)(), void (*pfnSleep)(uint32_t))
{
    s_pfnTicks = pfnTicks != nullptr ? pfnTicks : SDL_GetTicks;
    s_pfnSleep = pfnSleep != nullptr ? pfnSleep : SDL_Delay;
}

void CAreaTransition::Pause()
{
    s_pfnSleep(1000u / (g_nFrameRateCap != 0 ? g_nFrameRateCap : 30u));
}

void CAreaTransition::Wait()
{
    if (m_bHost)
        WaitAsHost();
    else
        WaitAsClient();
}

void CAreaTransition::WaitAsHost()
{
    CMultiplayerMessages& messages = Messages();
    CProgressBar& bar = g_pMesoth->GetProgressBar();
    bar.SetRemote(1).SetMode(messages.GetClientTimeout());
    CHostSyncWait wait('S', '3', s_pfnTicks);
    for (;;) {
        const int32_t nBefore = bar.GetMode();
        if (wait.Step() != 0)
            break;
        if (m_bParty && bar.GetMode() <= kStragglerWarning && nBefore > kStragglerWarning)
            RemoveStragglingPlayers();
        messages.ServeResourceRequests();
        if (m_bParty) {
            ApplyCreatureStates();
            TakeOverStragglers(true);
        }
        g_pMesoth->RequestFrame();
        Pause();
    }
    if (m_bParty)
        ApplyCreatureStates();
    messages.SendSyncPoint('C', '4');
    m_game.GetMultiplayerSettings().SetOptionJ(m_nJoinOption);
}

// A client whose host never releases it (the host's transition may have
// ended early) gives up at the time limit and leaves the session rather
// than wait forever.
void CAreaTransition::WaitAsClient()
{
    CNetwork& network = Network();
    CMultiplayerMessages& messages = Messages();
    if (m_bParty) {
        while (network.IsSessionOpen()) {
            network.Update();
            messages.ApplyLoadingProgress();
            ApplyCreatureStates();
            g_pMesoth->RequestFrame();
            if (!AnyStraggler())
                break;
            Pause();
        }
    }
    if (!network.IsSessionOpen())
        return;
    messages.SendSyncPoint('S', '3');
    const uint32_t nLimit = uint32_t(messages.GetClientTimeout()) * 1000u;
    const uint32_t nStart = s_pfnTicks();
    while (messages.WaitForSync('C', '4') == 0) {
        messages.ApplyLoadingProgress();
        g_pMesoth->RequestFrame();
        if (s_pfnTicks() - nStart >= nLimit) {
            SDL_Log("Area transition: the host did not release this machine within %u s; leaving the session",
                    unsigned(nLimit / 1000u));
            network.CloseSession(true);
            return;
        }
        Pause();
    }
}

bool CAreaTransition::IsStraggler(int32_t nSlot) const
{
    CGameSprite* pSprite = ResolveCreature(m_game.GetCharacterId(nSlot));
    return pSprite != nullptr && pSprite->IsAlive() && pSprite->GetArea() != nullptr &&
           pSprite->GetArea() != m_pDestination;
}

bool CAreaTransition::AnyStraggler() const
{
    for (int i = 0; i < CVisGame::kMaxPartySize; i++) {
        if (IsStraggler(i))
            return true;
    }
    return false;
}

// Ten seconds before the limit the players who still hold a living
// character elsewhere lose their seat; the host gathers the characters after
// the release.
void CAreaTransition::RemoveStragglingPlayers()
{
    CNetwork& network = Network();
    CMultiplayerSettings& settings = m_game.GetMultiplayerSettings();
    for (int i = 0; i < CVisGame::kMaxPartySize; i++) {
        int32_t nController = settings.GetCharacterController(i);
        if (!IsStraggler(i) || nController == network.GetHostPlayerSlot() || nController == -1)
            continue;
        int32_t nPlayerId = network.GetPlayerID(nController);
        if (nPlayerId != 0)
            network.RemovePlayer(nPlayerId, true);
    }
}

void CAreaTransition::TakeOverStragglers(bool bHostsOnly)
{
    CNetwork& network = Network();
    CMultiplayerSettings& settings = m_game.GetMultiplayerSettings();
    const int32_t nHostSlot = network.GetHostPlayerSlot();
    for (int i = 0; i < CVisGame::kMaxPartySize; i++) {
        if (!IsStraggler(i) || (bHostsOnly && settings.GetCharacterController(i) != nHostSlot))
            continue;
        CGameSprite* pSprite = ResolveCreature(m_game.GetCharacterId(i));
        if (!pSprite->IsLocallyControlled()) {
            settings.SetCharacterController(i, nHostSlot);
            pSprite->SetControllingPlayer(network.GetLocalPlayerID());
        }
        if ((pSprite = ResolveCreature(m_game.GetCharacterId(i))) != nullptr)
            MoveStraggler(*pSprite);
    }
}

void CAreaTransition::MoveLeftBehind()
{
    TakeOverStragglers(false);
}

void CAreaTransition::MoveStraggler(CGameSprite& sprite)
{
    CScriptAction action;
    action.SetActionId(CGameSprite::kActionMoveToArea);
    action.SetString1(m_pDestination->GetResRef().GetResRefStr());
    action.SetDest(m_ptStraggler.x, m_ptStraggler.y);
    action.SetInt1(0);
    action.SetInt2(1);
    sprite.ClearActions(false);
    sprite.SetMoveDestination(CPoint(-1, -1));
    sprite.SetInterrupt(true);
    sprite.SetCurrentAction(action);
    sprite.ExecuteAction();
    // The view follows once nobody of the party is left where it looks.
    CGameArea* pVisible = m_game.GetVisibleArea();
    if (pVisible == nullptr || sprite.GetArea() == nullptr || sprite.GetArea() == pVisible)
        return;
    for (int i = 0; i < CVisGame::kMaxPartySize; i++) {
        CGameSprite* pMember = ResolveCreature(m_game.GetCharacterId(i));
        if (pMember != nullptr && pMember->GetArea() == pVisible)
            return;
    }
    m_game.DeselectAll();
    m_game.SwitchVisibleArea(sprite.GetArea()->GetAreaNumber());
}

// Only states of creatures in the destination (or in no area) are run: a
// state from a third area belongs to a move that is no longer current.
void CAreaTransition::ApplyCreatureStates()
{
    CMultiplayerMessages& messages = Messages();
    const CString strArea = m_pDestination->GetResRef().GetResRefStr();
    int32_t nSlot;
    CPacket packet;
    while (messages.FetchMessageFromAnyPlayer('C', CMessageCreatureState::kSubtype, nSlot, packet)) {
        CMessageCreatureState message;
        if (!message.Unmarshal(packet.m_payload.data(), uint32_t(packet.m_payload.size()))) {
            SDL_Log("Area transition: creature state of %u bytes from player slot %d cannot be read; dropped",
                    unsigned(packet.m_payload.size()), int(nSlot));
            continue;
        }
        if (message.IsForArea(strArea))
            message.Run();
    }
}
