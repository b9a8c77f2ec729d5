#pragma once

// The packet exchange between the players of a session, embedded in the
// application. It holds the chat history that every screen with a chat box
// shows.

#include <cstdint>
#include <vector>

#include "app/ChatHistory.h"
#include "foundation/CString.h"

class CGameObject;
struct CPacket;

class CMultiplayerMessages {
public:
    static constexpr int kMaxPlayers = 6;
    static constexpr int kRemoteSlots = 6;

    CMultiplayerMessages();
    ~CMultiplayerMessages();
    CMultiplayerMessages(const CMultiplayerMessages&) = delete;
    CMultiplayerMessages& operator=(const CMultiplayerMessages&) = delete;

    // Stores the id in the first free pending slot and sets the pending flag;
    // nothing when all six are taken.
    void QueueRemoteObject(int32_t nObjectId);
    // Adds the local player's line to the history (and sends it in a session).
    void SendChat(const CString& strName, const CString& strText);
    // A received line goes to the history.
    void OnChat(const CString& strName, const CString& strText);
    // Sends one loading-progress packet; only within an open session.
    void SendLoadingProgress(int32_t nProgress, int32_t nTotal, bool bWaiting, uint32_t nStrref,
                             bool bRemote, int32_t nMode);
    // Sends the whole multiplayer settings block; only within an open session.
    void SendSettings(const CString& strName);
    // Sends the version information to a joining player.
    void SendVersionInfo(const CString& strPlayerName);
    // 'O','A' to every player: a new object of this machine (u32 id, u8
    // type, u32 record size, the record).
    void SendObjectAdd(int32_t nId, CGameObject* pObject);
    // 'O','d' to every player: this machine deleted the object (u32 id).
    void SendObjectDelete(int32_t nId);
    // Reads "Client Timeout" of "Multiplayer" (200; outside 31..9999 200).
    void ReadClientTimeout();
    // Handles every packet that arrived since the last call.
    void ProcessPackets();
    // Handles one whole received datagram that is not an object message:
    // a game packet by its family and code, anything else as a chat line.
    // False when nothing took it.
    bool DispatchPacket(int32_t nSenderSlot, const std::vector<uint8_t>& data);
    // 'P','U' (u16 party slot) to the controller of each party character of
    // the range (one slot, or all six) that another player controls.
    void RequestCharacterData(bool bAll, int32_t nSlot, bool bShowProgress);

    // ---- Game-state packets (GamePackets.cpp) ----
    // Payloads are little-endian after the 3-byte head. A request goes from
    // a client to the host (flags 0x200) and fails outside a session, on the
    // host and while the host has no player; a copy goes from the host to
    // every player (flags 0x300) and fails elsewhere.
    // 'T','t' (u32 time, u8 jump) and 'T','c' (u32 ticks).
    bool SendWorldTime(uint32_t nTime, uint8_t bJump);
    bool SendWorldTimeChange(uint32_t nTicks);
    // 'j','E' / 'j','A': u32 strref, u32 chapter, u32 time, u16 kind.
    bool SendJournalEntry(bool bCopy, uint32_t nStrref, uint32_t nChapter, uint32_t nTime, uint16_t nKind);
    // 'j','d' / 'j','D' and 'j','r' / 'j','R': u32 strref.
    bool SendJournalFinished(bool bCopy, uint32_t nStrref);
    bool SendJournalRemove(bool bCopy, uint32_t nStrref);
    // 'j','u' / 'j','U': u32 length, the text, u8 mask, u32 chapter, u32 time,
    // u32 position, u16 kind, u32 strref.
    bool SendJournalNote(bool bCopy, const CString& strText, uint8_t nMask, uint32_t nChapter, uint32_t nTime,
                         uint32_t nPosition, uint16_t nKind, uint32_t nStrref);
    // 'j','c' / 'j','C': u32 length, the text, u8 mask, u32 chapter, u32 index.
    bool SendJournalNoteChange(bool bCopy, const CString& strText, uint8_t nMask, uint32_t nChapter,
                               uint32_t nIndex);
    // 'b','c' / 'b','C': u32 length, the text, u8 portrait slot.
    bool SendCharacterSlotSync(uint8_t nSlot, const CString& strText);
    bool SendCharacterSlotSyncBroadcast(uint8_t nSlot, const CString& strText);
    // Set while a handler applies a host's copy, so that applying it sends
    // nothing back.
    bool IsApplyingBroadcast() const { return m_bApplyingBroadcast != 0; }
    // Handles one game-state packet ('T', 'j' and 'b' families); false when
    // the packet is not one of them. A payload that does not fit its layout
    // is dropped with a log line.
    bool OnGameStatePacket(int32_t nSenderSlot, const CPacket& packet);

    // Set by the application's session hooks; the object-message handler's
    // post-update carries them out and clears them.
    void SetCloseRequested(bool b) { m_bCloseRequested = b ? 1 : 0; }
    bool IsCloseRequested() const { return m_bCloseRequested != 0; }
    void SetSessionEnded(bool b) { m_bSessionEnded = b ? 1 : 0; }
    bool IsSessionEnded() const { return m_bSessionEnded != 0; }

    // Set while a received addition, deletion or reputation change is being
    // applied, so that applying it does not announce it again.
    bool IsApplyingObjectAdd() const { return m_bApplyingAdd != 0; }
    bool IsApplyingObjectDelete() const { return m_bApplyingDelete != 0; }
    bool IsApplyingReputation() const { return m_bApplyingReputation != 0; }
    void SetApplyingReputation(bool bOn) { m_bApplyingReputation = bOn ? 1 : 0; }

    CChatHistory& GetChatHistory() { return m_chatHistory; }
    int32_t GetPendingRemoteObject(int nSlot) const { return m_pendingObjects[nSlot]; }
    bool HasPendingRemoteObjects() const { return m_bRemotePending != 0; }
    uint8_t GetPlayerStatus(int nSlot) const { return m_playerStatus[nSlot]; }
    uint16_t GetTimeout() const { return m_nTimeout; }

private:
    CChatHistory m_chatHistory;                 // the last chat lines
    CString m_strVersion;                       // version text of the last version packet
    CString m_strSessionName;                   // session text of the last settings packet
    int32_t m_playerWords[kMaxPlayers] = {};    // per-player state words
    uint8_t m_playerStatus[kMaxPlayers];        // 'e' until the player reports
    uint8_t m_objectStates[24][3];              // per-object request state: 255, 0, 0
    uint16_t m_nTimeout = 200;                  // frames to wait for an answer
    int32_t m_pendingObjects[kRemoteSlots];     // remote object ids to send; -1 when free
    uint8_t m_bRemotePending = 0;               // a pending slot is filled
    uint8_t m_bStateProceed = 0;                // request-state flags
    uint8_t m_bVersionReceived = 0;
    uint8_t m_bSessionFlag = 0;
    uint8_t m_bApplyingAdd = 0;        // a peer's 'O','A' is being applied
    uint8_t m_bApplyingDelete = 0;     // a peer's 'O','d' is being applied
    uint8_t m_bApplyingReputation = 0; // a peer's reputation change is being applied
    uint8_t m_bApplyingBroadcast = 0;  // a host's journal or biography copy is being applied
    uint8_t m_bCloseRequested = 0;     // close the session at the next post-update
    uint8_t m_bSessionEnded = 0;       // the session ended: leave the game screens

    void OnObjectDelete(const CPacket& packet);
    bool SendRequest(uint8_t nCode1, uint8_t nCode2, std::vector<uint8_t> payload);
    bool SendCopy(uint8_t nCode1, uint8_t nCode2, std::vector<uint8_t> payload);
    void OnWorldTimePacket(const CPacket& packet);
    void OnJournalPacket(const CPacket& packet);
    void OnBiographyPacket(int32_t nSenderSlot, const CPacket& packet);
    void DeleteRemoteObject(int32_t nPlayerId, int32_t nRemoteId);
    // From the host: 'O','C' changes of control, 'O','D' deletions.
    void OnControlChanges(const CPacket& packet);
    void OnRemoteDeletes(const CPacket& packet);
    // 'R','S': a player loaded an area; this machine loads it too.
    void OnAreaNotice(const CPacket& packet);
    bool OnChatLine(const std::vector<uint8_t>& data);
};
