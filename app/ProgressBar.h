#pragma once

// The progress of a long operation (loading or saving a game, an area
// transition, a multiplayer launch) against its total, and the progress that
// each of the six players last reported in a multiplayer session. Nothing
// draws the record; the loading code advances it and the multiplayer code
// sends and receives it.

#include <cstdint>

class CProgressBar {
public:
    static constexpr int kPlayers = 6;

    CProgressBar() { Reset(); }
    // Mode 255, everything else 0, the per-player entries included.
    void Reset();

    void AddProgress(int32_t n) { m_nProgress += n; }

    CProgressBar& SetMode(int32_t nMode) { m_nMode = nMode; return *this; }
    CProgressBar& SetProgress(int32_t nProgress) { m_nProgress = nProgress; return *this; }
    CProgressBar& SetTotal(int32_t nTotal) { m_nTotal = nTotal; return *this; }
    CProgressBar& SetTextStrRef(uint32_t strRef) { m_strRefText = strRef; return *this; }
    CProgressBar& SetWaiting(uint8_t bWaiting) { m_bWaiting = bWaiting; return *this; }
    CProgressBar& SetRemote(uint8_t bRemote) { m_bRemote = bRemote; return *this; }
    CProgressBar& SetLoadFlag(uint8_t bLoad) { m_bLoad = bLoad; return *this; }

    int32_t GetMode() const { return m_nMode; }
    int32_t GetProgress() const { return m_nProgress; }
    int32_t GetTotal() const { return m_nTotal; }
    uint32_t GetTextStrRef() const { return m_strRefText; }
    uint8_t GetWaiting() const { return m_bWaiting; }
    uint8_t GetRemote() const { return m_bRemote; }
    uint8_t GetLoadFlag() const { return m_bLoad; }
    // Shown while a long operation runs; the render step asks.
    bool IsActive() const { return m_bActive != 0; }
    void SetActive(bool b) { m_bActive = b ? 1 : 0; }

    // What each player last reported, by slot 0 to 5; other slots are ignored
    // by the setters and read as 0.
    uint8_t GetPlayerFlag(int nSlot) const { return ValidSlot(nSlot) ? m_bPlayerFlag[nSlot] : 0; }
    int32_t GetPlayerProgress(int nSlot) const { return ValidSlot(nSlot) ? m_nPlayerProgress[nSlot] : 0; }
    int32_t GetPlayerTotal(int nSlot) const { return ValidSlot(nSlot) ? m_nPlayerTotal[nSlot] : 0; }
    uint32_t GetPlayerTextStrRef(int nSlot) const { return ValidSlot(nSlot) ? m_strRefPlayerText[nSlot] : 0; }
    void SetPlayerFlag(int nSlot, uint8_t bFlag);
    void SetPlayerProgress(int nSlot, int32_t nProgress);
    void SetPlayerTotal(int nSlot, int32_t nTotal);
    void SetPlayerTextStrRef(int nSlot, uint32_t strRef);

private:
    static bool ValidSlot(int nSlot) { return nSlot >= 0 && nSlot < kPlayers; }

    int32_t m_nMode;                            // operation kind, sent with the progress packets
    int32_t m_nProgress;                        // units done
    int32_t m_nTotal;                           // units of the whole operation
    uint8_t m_bWaiting;                         // 1 while waiting for other players' data
    uint32_t m_strRefText;                      // talk-table entry naming the operation
    uint8_t m_bLoad;                            // set by the loading and saving code around its work
    uint8_t m_bRemote;                          // taken from the local player's own packet
    uint8_t m_bActive;                          // shown
    uint8_t m_bPlayerFlag[kPlayers];            // each player's reported waiting flag
    int32_t m_nPlayerProgress[kPlayers];        // each player's reported progress
    int32_t m_nPlayerTotal[kPlayers];           // each player's reported total
    uint32_t m_strRefPlayerText[kPlayers];      // each player's reported text strref
};
