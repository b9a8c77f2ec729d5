#pragma once

// The packet exchange between the players of a session, embedded in the
// application. It holds the chat history that every screen with a chat box
// shows.
//
// Two kinds of datagram travel between the players (little-endian, packed;
// the length is the datagram's, there is no length field or checksum):
//
// Game packet:
//   offset size field
//   0      1    0xFF
//   1      1    family letter
//   2      1    code letter; for family 'C' an object-message subtype 0..135
//   3      n    the code's payload
// Chat line (and the session's notices of joins and leaves, slot -1):
//   0      1    u8 label length L1 (at most 254, so never 0xFF)
//   1      L1   label
//   1+L1   1    u8 text length L2
//   2+L1   L2   text
//
// Send flags, passed with each datagram down to the transport:
//   0x100  every other player of the session; the name is ignored
//   0x200  reliable delivery; every game packet and chat line has it
//   0x800  players not yet visible count too, for a broadcast and a name
// In use: 0x200 one visible player, 0x300 every visible player, 0xA00 one
// player visible or not, 0xB00 every player visible or not.
//
// Every code is a row of the code table (multiplayer/PacketCodes.cpp): its
// sender, flags, handler, the side that runs it and whether a client takes
// it from the host's slot only. The dispatcher checks those before the
// handler runs.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "app/ChatHistory.h"
#include "foundation/CString.h"
#include "multiplayer/PacketQueue.h"
#include "multiplayer/VersionMismatch.h"
#include "resource/ResRef.h"

class CGameObject;
class CGameSprite;
struct CCharacterPayload;
struct CReplacedCharacter;
class CItem;
class CNetwork;
class CProgressBar;
class CVisGame;
struct CPacket;

class CMultiplayerMessages;

// Which side of a session runs a code's handler.
enum class EPacketSide : uint8_t { Host, Client, Both };

// One row of the code table.
struct CPacketCode {
    using Handler = bool (*)(CMultiplayerMessages& messages, int32_t nSenderSlot, const CPacket& packet);
    uint8_t m_nFamily;         // first code letter
    uint8_t m_nCode;           // second; for family 'C' a row stands for every subtype
    const char* m_pszSender;   // the operation that builds it; null: no sender
    uint32_t m_nFlags;         // given to SendSpecialMessage, before 0x200 is added
    EPacketSide m_eSide;       // where it runs; anywhere else it is dropped
    bool m_bFromHost;          // a client takes it from the host's slot only
    bool m_bBeforeListing;     // handled while the local player is not yet listed
    Handler m_pfnHandler;      // null: not built yet, the packet is dropped
    const char* m_pszHandler;  // the handler's name, for the log
};

class CMultiplayerMessages : public CVersionMismatchReport {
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
    // The typed line: to the player named before its first ':' (a visible
    // player), else to everybody; into the history in every case, and
    // without a session only the answer "You talking to me?". A text is
    // cut to 255 bytes, at a whole character in double-byte text. False
    // only when the line cannot be built.
    bool SendChat(const CString& strText);
    // A player's map note ('A','n', to the host): the area's name, the
    // point, the text, the style word and the strref (-1 until the host
    // makes one). False without a session. (multiplayer/MapNotePackets.cpp)
    bool SendMapNoteText(const CString& strArea, uint16_t x, uint16_t y, const CString& strText, uint32_t nStyle,
                         uint32_t nStrref);
    // A received chat line, or a notice of the session (slot -1), into the
    // history. A player's line whose label does not name that player as
    // its sender is shown under the player's own name. False without a
    // session and for a line that does not fit its layout.
    bool OnChat(int32_t nSenderSlot, const uint8_t* pData, uint32_t nSize);
    static constexpr uint32_t kMaxChatText = 255;
    // 'B','S' to every visible player: u32 progress, u32 total, u8 status
    // byte, u32 status word, u8 waiting flag, u32 seconds left. False
    // without a session.
    bool SendLoadingProgress(uint32_t nProgress, uint32_t nTotal, uint8_t nStatus, uint32_t nStatusWord,
                             uint8_t bWaiting, uint32_t nSecondsLeft);
    // The same with the values of a progress record.
    bool SendLoadingProgress(const CProgressBar& bar);
    // ---- Session settings and kicks (multiplayer/SettingsPackets.cpp) ----
    // The host sends the whole settings block 'M','S': to an empty name
    // every player, visible or not; else that player only. False when not
    // hosting a session.
    bool SendSettings(const CString& strName);
    // A client's requests to the host, each false when it has no host to
    // ask. Payloads (little-endian, after the 3-byte head):
    //   'M','p' u32 player id (0 the default set), u32 kind, u8 value
    //   'M','y' u32 player id, u8 listed
    //   'M','c' u32 party slot, u32 player id (0 nobody), u8 broadcast, u8 send-data
    //   'M','r' u32 party slot, u8 ready
    //   'M','6' u32 gore level, u32 gore-access word
    //   'M','i', 'M','9', 'M','j', 'M','L' u8 value
    //   'M','s' u16 party slot, u8 action 8..12
    // The player is named; an empty or unknown name stands for id 0.
    bool SendSetPermission(const CString& strPlayer, int32_t nKind, bool bValue);
    bool SendSetPlayerListed(int32_t nPlayerId, bool bListed);
    bool SendSetCharacterController(const CString& strPlayer, int32_t nPartySlot, bool bBroadcast, bool bSendData);
    bool SendSetCharacterReady(int32_t nPartySlot, uint8_t nValue);
    // The client's own gore level and gore-access word, lower than the host's.
    bool SendClientOptions(uint32_t nGore, uint32_t nGoreAccess);
    bool SendSetOptionI(uint8_t nValue);
    bool SendSetOption9(uint8_t nValue);
    bool SendSetOptionJ(uint8_t nValue);
    bool SendSetCharacterStatus(int32_t nPartySlot, int32_t nAction);
    bool SendSetOptionLRequest(uint8_t nValue);
    // The host announces options L and A ('M','l', 'M','a': u8) to every
    // visible player.
    bool SendSetOptionL(uint8_t nValue);
    bool SendSetOptionA(uint8_t nValue);
    // Removes the named player from the session: a client asks the host
    // ('K','R': u8 length n, n name bytes); the host tells the others
    // ('K','S': u32 id), tells the player ('K','H') and removes it. False
    // for the host's name, a session without a host and, on the host, a
    // name of no visible player.
    bool KickPlayer(const CString& strName);
    void SendPlayerKicked(const CString& strName);
    // ---- Character data and details (multiplayer/CharacterPackets.cpp) ----
    // Asks for a character's details ('P','D': u16 party slot): of the
    // player in the controller's network slot, or of the host when the
    // request waits (a client's only); a waiting request takes the answer
    // as if the controller sent it. False when nothing was sent or, waiting,
    // when the session or the host went first.
    bool RequestCharacterDetails(int32_t nPartySlot, bool bWait, int32_t nControllerSlot);
    // Answers a 'P','D' with the party slot's details.
    bool OnCharacterDetailsRequest(int32_t nSenderSlot, const CPacket& packet);
    // 'P','d' of the party slot to one player (present drops to 0 when the
    // slot holds no character); false for player 0.
    bool SendCharacterDetails(int32_t nPlayerId, int32_t nPartySlot, bool bPresent);
    // The details of each party character of the range that this machine
    // controls (every one on the host), to every other visible player.
    void SendCharacterDetailsToAll(bool bAll, int32_t nSlot, bool bShowProgress);
    // A party slot's details from its controller or the host: present 0
    // drops the slot's character, 1 builds a new one into the slot. The
    // host then applies status action 12 or 11.
    bool OnCharacterDetails(int32_t nSenderSlot, const CPacket& packet);
    // Answers a 'P','U' with the party slot's full data; an open inventory
    // or store gives way to the world screen first.
    bool OnCharacterRequest(int32_t nSenderSlot, const CPacket& packet);
    // A party slot's full data from its controller or the host: a creature
    // built from it replaces the slot's creature under the same object id,
    // where the old one stood. False (nothing changed) for a packet that
    // does not hold what it announces, another sender, or a record that
    // does not build.
    bool OnCharacterData(int32_t nSenderSlot, const CPacket& packet);
    // The parts of a payload, checked against its size; false when a part
    // does not fit or bytes are left over.
    static bool ReadCharacterData(const uint8_t* pPayload, size_t nSize, CCharacterPayload& data);
    static bool ReadCharacterDetails(const uint8_t* pPayload, size_t nSize, CCharacterPayload& data);
    // A character in play changes hands: its full data moves from the old
    // controller to every player. Until that move is built the party slots
    // asked for are kept, oldest first.
    void MoveCharacterData(int32_t nPartySlot, int32_t nOldControllerSlot);
    const std::vector<int32_t>& GetCharacterDataMoves() const { return m_characterDataMoves; }
    // The party's make-up (the six party-order slots, then the waiting
    // list, each as a controller and remote-id pair): a client sends it to
    // the host ('p','R'), the host announces it. 0 outside a session.
    uint8_t SendPartyJoinRequest();
    // A client asks the host for the world mode ('q','r', no payload);
    // false on the host or without a session (multiplayer/WorldModePackets.cpp).
    bool SendWorldModeRequest();
    // The host: the settings to every player, then 'p','A' with the make-up.
    bool SendPartyJoinAnnounce();

    // ---- The session's one dialog ----
    // Answer codes of a dialog request.
    static constexpr uint8_t kDialogRefused = 0;
    static constexpr uint8_t kDialogGranted = 1;
    static constexpr uint8_t kDialogWaiting = 2;
    static constexpr uint8_t kDialogNotPermitted = 3;
    // Asks for the dialog (bPlayerStarted: a player's order, which needs
    // the dialog permission). A client asks the host and answers
    // kDialogWaiting until the reply is in; the host decides at once.
    uint8_t RequestDialog(uint8_t bPlayerStarted);
    // The host tells the dialog's owner to end it (or ends its own).
    uint8_t SendDialogEnd();
    // The local player's dialog has ended: a client reports it to the host,
    // the host frees the dialog when it owns it. 0 without a session.
    uint8_t SendDialogEnded();
    // Once per dispatcher run: a grant that its requester does not take
    // within five more runs is given back.
    void UpdateDialogGrant();
    bool IsDialogRequestOutstanding() const { return m_bDialogRequested != 0; }
    // Set while this machine waits in a blocking request; the host then
    // refuses every dialog request.
    void SetPolling(bool b) { m_bPolling = b ? 1 : 0; }
    // Set while a received packet is handled: objects it brings into an
    // area are not announced back.
    bool IsHandlingPacket() const { return m_nHandlingPacket != 0; }
    void SetHandlingPacket(bool b) { m_nHandlingPacket += b ? 1 : -1; }

    // Departed players' objects: the host re-pairs them each frame.
    void FlushQueuedRemoteObjects();
    // The host sends the pairings and deletions queued since the last table.
    void SendObjectIdTables();
    // Sends the version information to a joining player.
    void SendVersionInfo(const CString& strPlayerName);
    // ---- Objects made, paired and deleted (multiplayer/ObjectPackets.cpp) ----
    // 'O','A' to every visible player: a new object that this machine
    // controls, with its type data; nothing while a received object is
    // being made. The first form marshals a container (the object table's
    // announcement); any other object sends nothing there.
    bool SendObjectAdd(int32_t nId, CGameObject* pObject);
    bool SendObjectAdd(int32_t nId, uint8_t nType, const uint8_t* pData, uint32_t nSize);
    // Makes this machine's copy of another player's new object and pairs
    // it. An announcement of someone else's object, or one whose lengths
    // do not fit, is dropped with a log line (false).
    bool OnObjectAdd(int32_t nSenderSlot, const CPacket& packet);
    // The object table deleted an object that this machine controls: a
    // client tells the host ('O','d'), the host deletes the copies.
    bool SendObjectDelete(int32_t nId);
    // The host's side of 'O','d': only from the object's controller.
    bool OnObjectDelete(int32_t nSenderSlot, const CPacket& packet);
    // The host queues the deletion for the next 'O','D' and deletes its own
    // copy of another player's object. False elsewhere, while the game is
    // being cleared, and for an object that does not exist.
    bool DeleteRemoteObject(int32_t nId);
    // The host tells every player to remove every object ('O','P'); a
    // client takes it from the host only.
    bool SendObjectPurge();
    bool OnObjectPurge(int32_t nSenderSlot, const CPacket& packet);
    // ---- Item requests (multiplayer/ItemRequests.cpp) ----
    // An exchange of the hand with a slot of an object that another player
    // controls: kind 'G' a container slot, 'g' a backpack slot, 'P' an
    // equipment placement test. 'I','R' goes to the controller, which runs
    // the exchange on its own state; this machine waits for its 'I','r'
    // (answering other requests meanwhile). True when the controller did
    // it: the hand then holds what the answer brought and nStrref its
    // result. False, unchanged, for an object this machine controls or
    // whose controller has no slot; false with nStrref -1 and the hand
    // unchanged when the session or the controller goes during the wait,
    // or the client time-out passes without an answer.
    bool RequestItem(uint8_t nKind, int32_t nId, uint16_t nSlot, CItem*& pHand, uint32_t& nStrref, uint16_t nCount);
    // The controller's side of 'I','R': runs the exchange and answers.
    bool OnItemRequest(int32_t nSenderSlot, const CPacket& packet);
    // 'I','r' to the requester: done, the item it now holds, the result.
    bool SendItemReply(int32_t nSlot, uint8_t bDone, const CItem* pItem, uint32_t nResult);
    // Reads an answer into the hand and the result; its done byte.
    uint8_t ApplyItemReply(const CPacket& packet, CItem*& pHand, uint32_t& nResult);
    uint8_t GetLastItemRequestKind() const { return m_nLastItemRequest; }
    // Pairing on request, the host's: the player (by id) is asked to send
    // its pairing of the object ('O','s'); for the host itself the pair is
    // made at once, and nothing goes to the object's own controller. False
    // when nothing was sent or made.
    bool SendObjectIdSync(int32_t nPlayerId, int32_t nObjectId);
    // This machine's pairing of an object run elsewhere: a client reports
    // it to the host ('O','c'), the host records it. False for an object
    // run here or unknown.
    bool SendObjectIdPair(int32_t nObjectId);
    // Reads "Client Timeout" of "Multiplayer" (200; outside 31..9999 200).
    void ReadClientTimeout();
    // Handles every packet that arrived since the last call.
    void ProcessPackets();
    // Handles one whole received datagram: a game packet by its row of the
    // code table, anything else as a chat line. A packet under 3 bytes, of
    // no row, of a row for the other side, from a slot that the row does
    // not take it from, of a row without a handler, or that no player sent,
    // is dropped with a log line naming its code. False when nothing took it.
    bool DispatchPacket(int32_t nSenderSlot, const std::vector<uint8_t>& data);
    // The code table, and the row of a code (null when there is none).
    static std::span<const CPacketCode> GetPacketCodes();
    static const CPacketCode* FindPacketCode(uint8_t nFamily, uint8_t nCode);
    // Whether a game packet of that code is handled before the local player
    // is listed in the session settings.
    static bool IsHandledBeforeListing(uint8_t nFamily, uint8_t nCode);
    // Waiting for an answer, as every request that needs one does: until
    // the player's packet of that code has arrived (then taken into
    // answer), the other players' requests are answered; false when the
    // session closes, the player's slot empties or a round's test (run
    // after each round) says to give up.
    bool WaitForMessage(int32_t nPlayerId, uint8_t nCode1, uint8_t nCode2, CPacket& answer,
                        const std::function<bool()>& round = {});
    // Fetches the full data of each party character of the range (one slot,
    // or all six) that another player controls: 'P','U' (u16 party slot) to
    // its controller, then waits for the 'P','u' answer, answering other
    // players' requests meanwhile. The request is sent again every 8000 ms;
    // the host removes a controller that lets four intervals pass, a client
    // then asks the host. The wait ends when the session closes or the
    // controller leaves.
    void RequestCharacterData(bool bAll, int32_t nSlot, bool bShowProgress);
    // Sends the full data ('P','u') of each party character of the range
    // that this machine controls, or of every one on the host, to every
    // player (multiplayer/CharacterPackets.cpp).
    void SendCharacterDataToAll(bool bAll, int32_t nSlot, bool bShowProgress);
    // 'P','u' of one party slot to one player (0: every player); present
    // drops to 0 when the slot holds no character.
    bool SendCharacterData(int32_t nPlayerId, int32_t nPartySlot, bool bPresent);
    // 'P','U' for the party slot to the player of that network slot; false
    // without a session or a visible player there.
    bool SendCharacterRequest(int32_t nPartySlot, int32_t nPlayerSlot);
    // Answers the requests that other players may send while this machine
    // waits for an answer.
    void PollBlockingMessages();
    // The oldest packet of that code from any visible player, by slot 0..5;
    // false when none waits.
    bool FetchMessageFromAnyPlayer(uint8_t nCode1, uint8_t nCode2, int32_t& nSenderSlot, CPacket& packet);
    // The millisecond clock of the waits; tests replace it (null: the
    // real one).
    static void SetWaitClock(uint32_t (*pfnTicks)());
    static uint32_t WaitTicks();
    static constexpr uint32_t kResendInterval = 8000;
    // Whether a 'P','u' payload holds every part that its counts, offsets
    // and sizes announce, in order.
    static bool IsCharacterDataComplete(const uint8_t* pPayload, size_t nSize);

    // ---- Resource transfers (ResourcePackets.cpp) ----
    // 'R','D' (u32 type, the name's characters) asks the host for a
    // resource; 'R','R' (u8 name length n <= 8, n name bytes, u32 type,
    // u32 size m, m data bytes) answers it.
    // A client asks the host for a resource: with bSend the request goes
    // out, with bWait the answer is awaited (other players' requests are
    // served meanwhile) and stored, with bMarkOverride as the resource's
    // override 0. False outside a session, on the host, without a host,
    // when the session closes or the host leaves while waiting, and for an
    // answer that does not fit its layout.
    bool RequestResource(const CResRef& name, uint32_t nType, bool bSend, bool bWait, bool bMarkOverride);
    // The host answers a player's 'R','D' for an area, game, store or world
    // map with the resource's data; a store is acquired into the host's
    // cache first. False for another machine, a malformed request or a
    // type it does not serve.
    bool OnResourceRequest(int32_t nSenderSlot, const CPacket& packet);
    // The host answers every 'R','D' that has already arrived, from any
    // player, without waiting for more; the number answered. Long loads
    // call it between their steps so that clients loading too are not
    // left waiting.
    int32_t ServeResourceRequests();
    // A client stores an 'R','R' answer as the resource's data when it
    // answers a request of this machine still pending, with the name and
    // type asked for; any other answer is dropped with a log line naming
    // its sender.
    bool OnResourceData(const CPacket& packet, bool bMarkOverride);
    // 'R','C', laid out as 'R','R': the host keeps a player's copy of an
    // area, game, store or world map; any other type is dropped with a log
    // line naming the player.
    bool OnResourceCopy(int32_t nSenderSlot, const CPacket& packet);
    // 'R','S' (u32 type, u32 load word: bits 0-7 the area variant, 0xFF
    // chosen at random, bit 8 either loader flag; the name's characters
    // up to the end) to every visible player: this machine loaded a new
    // area. Nothing goes while the multiplayer screen launches the game;
    // false then and without a session.
    bool SendAreaLoaded(const CString& strName, uint32_t nType, uint32_t nLoadWord);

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
    // 'W','w' (u16 state word): the weather from the host to every player;
    // false when not hosting a session.
    bool SendWeather(uint16_t nWord);
    // Set while a handler applies a host's copy, so that applying it sends
    // nothing back.
    bool IsApplyingBroadcast() const { return m_bApplyingBroadcast != 0; }
    // Handles one game-state packet ('T', 'W', 'j' and 'b' families); false when
    // the packet is not one of them. A payload that does not fit its layout
    // is dropped with a log line.
    bool OnGameStatePacket(int32_t nSenderSlot, const CPacket& packet);

    // ---- Rest packets (RestPackets.cpp) ----
    // 'r','R' from a client to the host (u32 quality, u8 inn, u8 movie,
    // u32 cost); 0 when there is no host to ask.
    uint8_t SendRestRequest(uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost);
    // 'r','A' from the host to every player: u8 dream, then the same four.
    bool SendRestAnnounce(uint8_t nDream, uint32_t nQuality, uint8_t bInn, uint8_t bMovie, uint32_t nCost);
    // The host starts or queues a player's rest, only for a player that may
    // have the party rest (permission kind 6); otherwise, like a payload
    // that does not fit, it is dropped with a log line.
    bool OnRestRequest(int32_t nSenderSlot, const CPacket& packet);
    // A client rests as the host announced, from the host only.
    bool OnRestAnnounce(int32_t nSenderSlot, const CPacket& packet);
    // Set while the client rests from the host's announcement.
    bool IsApplyingRestAnnouncement() const { return m_bApplyingRest != 0; }

    // ---- Sync points (SyncPoints.cpp) ----
    // A sync point is a pair (kind, id): kind 'S' a player's report to the
    // host, any other kind the host's release to every player. 'S','S'
    // carries it (u8 kind, u8 id); 'S','R' (u8 id) asks every client to
    // report ('S', id). Reports wait in a ring of kSyncRingCapacity entries
    // (sender slot, kind, id; slot 255 an empty entry) until their point is
    // completed; the oldest are overwritten when more arrive.
    static constexpr uint8_t kSyncRingCapacity = 24;
    static constexpr uint8_t kSyncSlotFree = 255;
    // False without a session or (request) when not hosting one.
    bool SendSyncPoint(uint8_t nKind, uint8_t nId);
    bool SendSyncRequest(uint8_t nId);
    // A client answers a request with its report; id '6' first tells the
    // start screen that the game ends.
    bool OnSyncRequest(int32_t nSenderSlot, const CPacket& packet);
    // Records a report; one from outside slots 0..5, or shorter than its
    // layout, is dropped.
    bool OnSyncPoint(int32_t nSenderSlot, const CPacket& packet);
    void RecordSyncPoint(int32_t nSenderSlot, uint8_t nKind, uint8_t nId);
    // Removes every report of the point and packs the rest to the front.
    bool RemoveSyncRecord(uint8_t nKind, uint8_t nId);
    // One step of the barrier: -1 without a session, 1 when every visible
    // player has reported (kind 'S': every client; others: the host), the
    // reports then removed; else 0, after taking at most one queued report
    // of the first player missing.
    int8_t WaitForSync(uint8_t nKind, uint8_t nId);
    // The host's wait has run out: the first visible player (slot order)
    // that has not reported is kicked. -1 without a session, else 1.
    int8_t CheckSync(uint8_t nKind, uint8_t nId);
    // Waits inside the call: 1 once the point is complete, 0 when the
    // session closes or the host stays silent for twice the client
    // time-out. Music keeps playing meanwhile.
    int8_t WaitForSyncWithUI(uint8_t nKind, uint8_t nId);
    // The ring as it stands, for the tests and the fuzzer.
    uint8_t GetSyncReadIndex() const { return m_nSyncRead; }
    uint8_t GetSyncWriteIndex() const { return m_nSyncWrite; }
    uint8_t GetSyncRingSlot(int n) const { return m_syncSlots[n]; }
    uint8_t GetSyncRingKind(int n) const { return m_syncKinds[n]; }
    uint8_t GetSyncRingId(int n) const { return m_syncIds[n]; }
    // The script barrier: a client's 's','R' (no payload) asks the host to
    // gather every player at ('S','5'); the host answers the requester with
    // 's','P' (no payload) once they all reported.
    bool SendStateSRequest();
    bool OnStateSRequest(int32_t nSenderSlot, const CPacket& packet);
    int8_t SendStateSProceed();
    bool OnStateSProceed(int32_t nSenderSlot, const CPacket& packet);
    // The host's world screen, each tick: the barrier's point completed
    // releases its requester unless the host's own script raised it.
    void UpdateScriptBarrier();
    uint8_t GetBarrierRequester() const { return m_nBarrierRequester; }

    // ---- Area transitions and loading progress (TransitionPackets.cpp) ----
    // Payloads in multiplayer/GamePayloads.h. Reply codes of a transition
    // request: refused, accepted, the area is already loaded on the host
    // (or the host is inside one of its own waits), the game is paused.
    static constexpr uint8_t kTransitionRefused = 0;
    static constexpr uint8_t kTransitionAccepted = 1;
    static constexpr uint8_t kTransitionWaiting = 2;
    static constexpr uint8_t kTransitionAreaLoaded = 3;
    static constexpr uint8_t kTransitionPaused = 4;
    // The time limit of a transition's wait in seconds: "Client Timeout"
    // of "Multiplayer", read again on each call.
    uint16_t GetClientTimeout()
    {
        ReadClientTimeout();
        return m_nTimeout;
    }
    // A creature's move into another area (first kind) or the party's
    // through a travel region (second kind), asked of the host. A client
    // sends 'X','R' ('x','R') and answers 2 until the host's reply is in
    // (stored by the dispatcher or fetched here), then the reply. The host
    // decides at once: first kind 4 paused, 0 in a dialog mode or while a
    // dialog runs, 3 for an area it has loaded, else 1 after running the
    // game's transition; second kind 0 paused or refusing, else 1. 0
    // outside a session, without a host and for an unknown object.
    uint8_t RequestAreaTransition(int32_t nId, int32_t x, int32_t y, uint16_t nFacing, const CString& strArea,
                                  const CString& strSecondName);
    uint8_t RequestAreaTransition2(int32_t nId, int32_t nSecondId, const CString& strName);
    // The request under way goes back to none asked.
    void ClearAreaTransitionFlags();
    void ClearAreaTransition2Flags();
    bool IsAreaTransitionRequested() const { return m_bTransitionRequested != 0; }
    bool IsAreaTransition2Requested() const { return m_bTransition2Requested != 0; }
    // The host's side of a request: the answer to the sender, and on 1 the
    // game's transition. A first-kind request naming a creature that the
    // sender does not control is dropped unanswered with a log line.
    bool OnAreaTransitionRequest(int32_t nSenderSlot, const CPacket& packet);
    bool OnAreaTransition2Request(int32_t nSenderSlot, const CPacket& packet);
    // A client stores the host's answer for the next request call.
    bool OnAreaTransitionReply(const CPacket& packet);
    bool OnAreaTransition2Reply(const CPacket& packet);
    // The host tells every visible player ('X','A', 'x','A'); 0 elsewhere
    // and for an object it does not know.
    uint8_t SendAreaTransitionAnnounce(int32_t nId, uint32_t x, uint32_t y, uint16_t nFacing, const CString& strArea,
                                       const CString& strSecondName);
    uint8_t SendAreaTransition2Announce(int32_t nId, int32_t nSecondId, const CString& strName);
    // A client runs the announced transition, objects it does not know as -1.
    bool OnAreaTransitionAnnounce(int32_t nSenderSlot, const CPacket& packet);
    bool OnAreaTransition2Announce(int32_t nSenderSlot, const CPacket& packet);
    // The party's move: a client asks the host ('X','P'); the host arms the
    // world screen's pending move (deadline 180 ticks on) at once, for its
    // own call and for any player's request. 0 outside a session, without
    // a host or (host) without a world screen.
    static constexpr uint32_t kPartyMoveTicks = 180;
    uint8_t SendAreaTransitionParty(int32_t x, int32_t y, int16_t nFacing, const CString& strFirstName,
                                    const CString& strSecondName);
    bool OnAreaTransitionParty(int32_t nSenderSlot, const CPacket& packet);
    // Handles every packet of the 'X' and 'x' families and 'B','S'.
    bool OnTransitionPacket(int32_t nSenderSlot, const CPacket& packet);
    // Stores a player's 'B','S' at its slot of the progress record; the
    // host's also gives the record its waiting flag and seconds left. One
    // that does not fit its layout is dropped.
    bool OnLoadingProgress(int32_t nSenderSlot, const CPacket& packet);
    // Hands every 'B','S' that has already arrived to OnLoadingProgress;
    // the number taken.
    int32_t ApplyLoadingProgress();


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

    // ---- World-map journeys asked of the host (multiplayer/ScriptRequests.cpp) ----
    // Until their exchange is laid out, each request is kept as one line
    // ("select 1 101 4", "travel 8").
    // The host's world-map journey to every player, and a client's wish to
    // set out.
    void SendTravelSelect(uint8_t nKind, int32_t nPlayerId, int32_t nDirection);
    void SendTravelRequest(int32_t nDirection);
    const std::vector<CString>& GetSentTravelRequests() const { return m_travelRequests; }
    // A client's chosen journey ("saveload AREA link entrance direction
    // encounter time") and its closing of the map without one ("cancel"),
    // both for the host (multiplayer/TravelRequests.cpp).
    void SendTravelSaveLoad(const CResRef& area, int32_t nLink, const CString& strEntrance, int32_t nDirection,
                            uint8_t bEncounter, int64_t nTime);
    void SendTravelCancel();

    // ---- Movies played for every player (multiplayer/MovieRequests.cpp) ----
    // Until their packets are laid out each send keeps one line ("request
    // NAME", "announce NAME", "ended"), the last kMovieRecordLimit of them.
    // A client asks the host for a movie ('N','R') and tells it that the
    // final movie ended ('N','E'): 0 and nothing kept without a session or
    // on the host. The host announces a movie to every player ('N','A'):
    // false unless hosting.
    static constexpr size_t kMovieRecordLimit = 32;
    uint8_t SendMovieRequest(const CResRef& movie);
    bool SendMovieAnnounce(const CResRef& movie);
    uint8_t SendMovieEnded();
    const std::vector<CString>& GetSentMovieRequests() const { return m_movieRequests; }

    // ---- Requests of the game-flow scripts (multiplayer/ScriptRequests.cpp) ----
    // Until their packets are laid out, each sender keeps one line per
    // request ("chapter 3 TEXT", "reveal AREA 1", ...) for whoever reads it.
    void SendChapterRequest(int32_t nChapter, const CString& strText);
    void SendTextScreenRequest(const CString& strText);
    void SendRevealArea(const CString& strArea, bool bReveal);
    const std::vector<CString>& GetSentScriptRequests() const { return m_scriptRequests; }
    // ---- The chapter screen's announcements (multiplayer/ChapterAnnounces.cpp) ----
    // Until their packets are laid out, each sender keeps one line in a
    // session ("chapter 3 CHPTXT1", "text NAME", "continue"), the last
    // kChapterAnnounceLines only.
    static constexpr size_t kChapterAnnounceLines = 64;
    void SendChapterAnnounce(uint8_t nChapter, const CResRef& text);
    void SendTextScreenAnnounce(const CResRef& text);
    void SendTextScreenContinue();
    // 't','c': the host's text screen is over; taken only from the host.
    bool OnTextScreenContinue(int32_t nSenderSlot, const CPacket& packet);
    const std::vector<CString>& GetSentChapterAnnounces() const { return m_chapterAnnounces; }
    // The script barrier's bytes: raised (the host's own script sent the
    // request), proceed (a client was released), serving (the host serves a
    // client's request; a client's own request is out), reached (every
    // player reported).
    enum ESyncByte : uint8_t { kHostSent = 0, kClientAnswered = 1, kClientSent = 2, kHostAnswered = 3 };
    uint8_t& SyncByte(ESyncByte n) { return m_syncBytes[n]; }
    int32_t GetPendingRemoteObject(int nSlot) const { return m_pendingObjects[nSlot]; }
    bool HasPendingRemoteObjects() const { return m_bRemotePending != 0; }
    uint8_t GetPlayerStatus(int nSlot) const { return m_playerStatus[nSlot]; }
    uint16_t GetTimeout() const { return m_nTimeout; }

private:
    uint8_t m_nLastItemRequest = 0;  // kind of the last item request, 0 before any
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
    uint8_t m_bApplyingAdd = 0;        // a peer's object or character is being made and placed
    uint8_t m_bApplyingDelete = 0;     // an object goes because of a received packet
    uint8_t m_bApplyingReputation = 0; // a peer's reputation change is being applied
    uint8_t m_bApplyingBroadcast = 0;  // a host's journal or biography copy is being applied
    uint8_t m_bApplyingRest = 0;       // a host's rest announcement is being applied
    uint8_t m_bCloseRequested = 0;     // close the session at the next post-update
    uint8_t m_bSessionEnded = 0;       // the session ended: leave the game screens
    uint8_t m_bDialogRequested = 0;    // a dialog request is sent (client) or granted (host), answer not taken
    uint8_t m_bDialogReplied = 0;      // the answer is stored in m_nDialogReply
    uint8_t m_nDialogReply = 0;        // the stored answer code
    int32_t m_nDialogCountdown = 0;    // dispatcher runs before an untaken grant is given back
    uint8_t m_bPolling = 0;            // inside a blocking wait
    int32_t m_nHandlingPacket = 0;     // received packets being handled (nested)
    uint8_t m_nSyncCapacity = kSyncRingCapacity; // the ring arithmetic's modulus
    uint8_t m_nSyncRead = 0;             // first entry to scan
    uint8_t m_nSyncWrite = 0;            // next entry to fill
    uint8_t m_syncSlots[kSyncRingCapacity];  // sender slot per entry; kSyncSlotFree empty
    uint8_t m_syncKinds[kSyncRingCapacity] = {};
    uint8_t m_syncIds[kSyncRingCapacity] = {};
    uint8_t m_nBarrierRequester = 255;   // slot whose 's','R' the host serves; 255 none
    uint8_t m_bTransitionRequested = 0;   // a creature's move was asked, its answer not yet taken
    uint8_t m_bTransitionReplied = 0;     // the answer is stored below
    uint8_t m_nTransitionReply = 0;       // the stored answer code
    uint8_t m_bTransition2Requested = 0;  // the same for the party's move through a region
    uint8_t m_bTransition2Replied = 0;
    uint8_t m_nTransition2Reply = 0;
    std::vector<CString> m_scriptRequests; // game-flow requests sent, one line each
    std::vector<CString> m_travelRequests;      // area-move and travel requests, one line each
    std::vector<CString> m_movieRequests;       // movie requests, announcements and ends, one line each
    std::vector<CString> m_chapterAnnounces;    // the chapter screen's announcements, the last 64
    uint8_t m_syncBytes[4] = {};           // the script barrier's bytes, by ESyncByte
    struct CPendingResource {
        CResRef m_name;   // as asked for, upper case
        uint32_t m_nType; // resource type asked for
    };
    std::vector<CPendingResource> m_pendingResources; // requests sent, answers not yet taken
    std::deque<CPacket> m_scratchPackets;   // the dispatcher's packet per nesting depth (references stay)

    // The first visible player's slot (0..5) that has not reported the
    // point; -1 when every one has.
    int32_t FindMissingReport(uint8_t nKind, uint8_t nId) const;
    // Takes one queued 'S','S' of that player into the ring; false when
    // none waits.
    bool TakeSyncReport(int32_t nSlot);

    // What 'O','A' makes: null when the data does not fit (logged, naming
    // the player) or nothing can be made of it.
    CGameObject* AddReceivedContainer(const uint8_t* pData, uint32_t nSize, int32_t nPlayerId);
    CGameObject* AddReceivedCreature(const uint8_t* pData, uint32_t nSize, int32_t nPlayerId);
    // Deletes an object because of a received packet, under the deleting flag.
    void DeleteReceived(CGameObject& object);
    // The game's clearing: torn down or loading an area.
    static bool IsGameClearing(const CVisGame& game);
    // The handlers of the 'M' and 'K' families; each drops (false) a packet
    // that breaks its rules.
    bool OnSettings(int32_t nSenderSlot, const CPacket& packet);
    bool OnSettingsRequest(int32_t nSenderSlot, const CPacket& packet);
    bool OnSetPermission(int32_t nSenderSlot, const CPacket& packet);
    bool OnSetPlayerListed(int32_t nSenderSlot, const CPacket& packet);
    bool OnSetCharacterController(int32_t nSenderSlot, const CPacket& packet);
    bool OnSetCharacterReady(int32_t nSenderSlot, const CPacket& packet);
    bool OnClientOptions(int32_t nSenderSlot, const CPacket& packet);
    bool OnSetOptionI(int32_t nSenderSlot, const CPacket& packet);
    bool OnSetOption9(int32_t nSenderSlot, const CPacket& packet);
    bool OnSetOptionJ(int32_t nSenderSlot, const CPacket& packet);
    bool OnSetCharacterStatus(int32_t nSenderSlot, const CPacket& packet);
    bool OnSetOptionLRequest(int32_t nSenderSlot, const CPacket& packet);
    bool OnSetOptionL(int32_t nSenderSlot, const CPacket& packet);
    bool OnSetOptionA(int32_t nSenderSlot, const CPacket& packet);
    bool OnKickRequest(int32_t nSenderSlot, const CPacket& packet);
    bool OnPlayerKicked(int32_t nSenderSlot, const CPacket& packet);
    bool OnKicked(int32_t nSenderSlot, const CPacket& packet);
    // The block to one player (by id), or with kSendToAll to every one.
    bool SendSettingsTo(int32_t nPlayerId, uint32_t nFlags);
    // Whether the sender may lead the session (permission kind 6).
    bool IsLeader(int32_t nSenderSlot) const;
    // The host's share of a kick: the others hear of it, the player is told
    // and removed.
    void RemoveKickedPlayer(const CString& strName, int32_t nPlayerId);
    std::vector<int32_t> m_characterDataMoves;  // party slots whose data was to move
    std::vector<uint8_t> m_settingsBlock;       // the last block sent
    bool OnDialogRequest(int32_t nSenderSlot, const CPacket& packet);
    bool OnDialogReply(int32_t nSenderSlot, const CPacket& packet);
    bool OnDialogEnd(int32_t nSenderSlot);
    bool OnDialogEnded(int32_t nSenderSlot, const CPacket& packet);
    bool IsFromHost(int32_t nSenderSlot) const;
    // A character packet comes from the party slot's controller or the
    // host; from anyone else it is dropped with a log line.
    bool IsCharacterSender(int32_t nSenderSlot, int32_t nPartySlot, const CPacket& packet) const;
    void TakeOut(CGameSprite& sprite, CReplacedCharacter& old);
    void PutUnderOldId(CGameSprite& sprite, CGameSprite& old);
    static void ApplyCharacterData(CGameSprite& sprite, const CCharacterPayload& data, const CReplacedCharacter& old);
    static void PutBack(CGameSprite& sprite, const CReplacedCharacter& old);
    void DropPartyCharacter(CVisGame& game, int32_t nPartySlot);
    // Waits for a packet of that code from the player; false when the
    // session closed, the player left or (nGiveUp > 0) nGiveUp intervals
    // passed without it. Each interval asks the player for the party slot
    // again.
    bool WaitForAnswer(int32_t nPlayerId, uint8_t nCode1, uint8_t nCode2, int32_t nPartySlot, int nGiveUp,
                       CPacket& answer);
    void FetchCharacterData(int32_t nPartySlot, int32_t nControllerSlot);
    bool SendRequest(uint8_t nCode1, uint8_t nCode2, std::vector<uint8_t> payload);
    bool SendCopy(uint8_t nCode1, uint8_t nCode2, std::vector<uint8_t> payload);
    void OnWorldTimePacket(int32_t nSenderSlot, const CPacket& packet);
    // A client takes the host's weather word over the area it looks at.
    void OnWeatherPacket(int32_t nSenderSlot, const CPacket& packet);
    void OnJournalPacket(int32_t nSenderSlot, const CPacket& packet);
    // A copy is the host's word: from anyone else it is dropped, logged.
    bool IsCopyFromHost(int32_t nSenderSlot, const CPacket& packet) const;
    void OnBiographyPacket(int32_t nSenderSlot, const CPacket& packet);
    void OnObjectIdSync(const CPacket& packet);
    void OnObjectIdPair(const CPacket& packet);
    // From the host: 'O','C' changes of control, 'O','D' deletions.
    void OnObjectIdTable(const CPacket& packet);
    void OnObjectDeleteTable(const CPacket& packet);
    // 'R','S': a player loaded an area; this machine loads it too (the
    // loader does nothing for an area already loaded). Another type is
    // taken and ignored.
    bool OnAreaLoaded(int32_t nSenderSlot, const CPacket& packet);
    // Arms the world screen's pending party move; false without one.
    bool ArmPartyMove(int32_t x, int32_t y, uint16_t nFacing, const CString& strFirstName,
                      const CString& strSecondName);
};
