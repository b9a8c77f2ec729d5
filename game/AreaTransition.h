#pragma once

// One area transition of a session while it runs: what the two transition
// routines of the game share, from the announcement to the release. The
// routine that owns it lives on the stack of CVisGame::TransitionToArea or
// CVisGame::TransitionToArea2 and ends with it.

#include <cstdint>

#include "foundation/CString.h"
#include "foundation/Geometry.h"

class CGameArea;
class CGameSprite;
class CVisGame;

class CAreaTransition {
public:
    static constexpr int32_t kProgressTotal = 6000000;  // the load and the placement
    static constexpr int32_t kSaveProgress = 5000000;   // the host's auto-save before a party move
    static constexpr uint32_t kServingText = 19715;     // "serving the other players"
    static constexpr int kServeRounds = 40;

    CAreaTransition(CVisGame& game, bool bParty);

    // The creature of an id; null for -1, a stale id or another kind.
    static CGameSprite* ResolveCreature(int32_t nId);

    bool IsHost() const { return m_bHost; }
    // The world screen comes back from the area map and the sounds stop.
    void Begin();
    void StartProgress(int32_t nTotal);
    // The host closes the session to joining players until its release.
    void CloseJoin();
    // The host answers the resource requests that are already in, at most
    // one per other player, before it loads the area itself.
    void ServeRequestsBeforeLoad();
    void SetDestination(CGameArea* pArea, const CPoint& ptEntrance);
    // The first creature of the transition that leaves a writable area not
    // yet stored writes it into its resource; never on a client.
    void SaveOldArea(CGameSprite& sprite);
    // Tells the other machines where the creature stands now.
    static void PostState(CGameSprite& sprite, int32_t nId);
    void FinishProgress();
    // The meeting of the machines (TransitionWait.cpp).
    void Wait();
    // Progress complete, sounds of the area back.
    void End(CGameArea* pSoundArea);
    // The host, after the release of a party move: every character still
    // elsewhere is taken over and moved.
    void MoveLeftBehind();

private:
    void WaitAsHost();
    void WaitAsClient();
    bool IsStraggler(int32_t nSlot) const;
    bool AnyStraggler() const;
    void RemoveStragglingPlayers();
    void TakeOverStragglers(bool bHostsOnly);
    void MoveStraggler(CGameSprite& sprite);
    void ApplyCreatureStates();
    void Pause();

    CVisGame& m_game;
    bool m_bParty;                  // TransitionToArea2
    bool m_bHost;                   // this machine hosts the session
    bool m_bOldAreaSaved = false;   // an old area was written in this transition
    uint8_t m_nJoinOption = 1;      // the join option before the host closed it
    int32_t m_nTotal = kProgressTotal;
    CGameArea* m_pDestination = nullptr;
    CPoint m_ptStraggler;           // where left-behind characters are sent
};
