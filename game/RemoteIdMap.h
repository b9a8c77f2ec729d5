#pragma once

// The map between the ids by which the players of a session know an object
// and its id on this machine. An object is named across machines by the
// pair (player id, remote id): the player that controls it and the object id
// it has on that player's machine. Entries live in the bucket of bits
// 16..30 of the remote id (its slot on the controlling machine); the bucket
// array grows when a higher slot arrives. A pair is unique in the map;
// several pairs may name one local id.
//
// The host also queues the changes of control that every machine must apply
// and the deletions of objects other players control, and broadcasts them as
// 'O','C' and 'O','D'. Objects that every machine creates by itself while
// loading an area are matched by creation order: the host sends, per area,
// the area's key and its first serial, and a receiver turns a pair (area
// key, host id) into its own object by the serial offset.
//
// 'O','C' payload (little-endian):
//   u16 area count n (at most 6)
//   n times: u8 name length L (at most 8), L name bytes, u32 key, u16 first serial
//   u16 pair count m
//   m times: u32 from-player, u32 from-remote, u32 to-player, u32 to-remote,
//            u8 local (1: every machine runs the object itself)
// 'O','D' payload: u16 count k, then k times u32 player id, u32 remote id.

#include <cstdint>
#include <utility>
#include <vector>

#include "resource/ResRef.h"

class CGameArea;
class CGameSprite;

class CRemoteIdMap {
public:
    explicit CRemoteIdMap(int16_t nBuckets);
    // Frees every entry and the bucket array.
    ~CRemoteIdMap();
    CRemoteIdMap(const CRemoteIdMap&) = delete;
    CRemoteIdMap& operator=(const CRemoteIdMap&) = delete;

    // The local id of the pair; false when the pair is not in the map.
    bool Find(int32_t nPlayerId, int32_t nRemoteId, int32_t& nLocalId) const;
    // Enters the pair; false when it is already there (the entry stays) or
    // memory ran out (nothing changed). With bApply the local object takes
    // the pair as its controlling player and remote id (a creature also
    // drops its sent state, resends it when now run here, loses a slot-34
    // item without the effect that keeps it, and leaves dialog); false when
    // it does not resolve (the entry stays).
    bool Add(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId, uint8_t bApply);
    // Enters the pair; on the host also (host's player id, local, local).
    bool AddWithLocal(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId);
    // Removes every entry of that local id, in every bucket.
    bool RemoveLocalId(int32_t nLocalId);
    // Frees every entry, last bucket first.
    void RemoveAll();

    // Hands an object over: the from-pair's object is now controlled by
    // to-player under to-remote (with bLocal, by every machine itself). On
    // the host the change is queued for 'O','C'. False when the from-pair is
    // unknown.
    bool AddPair(int32_t nFromPlayer, int32_t nFromRemote, int32_t nToPlayer, int32_t nToRemote, uint8_t bLocal);
    // On the host, queues the deletion of another player's object.
    bool QueueDelete(int32_t nPlayerId, int32_t nRemoteId);
    void ClearPairQueue();
    void ClearDeleteQueue();
    bool HasPairs() const { return !m_pairs.empty(); }
    bool HasDeletes() const { return !m_deletes.empty(); }
    int32_t GetWaitingAreaCount() const { return m_nAreas; }

    // The 'O','C' payload; empties the pair queue and the area table. False
    // (nothing built) when no change of control is queued.
    bool Marshal(std::vector<uint8_t>& payload);
    // The 'O','D' payload; empties the deletion queue. False when none waits.
    bool MarshalDeleteQueue(std::vector<uint8_t>& payload);
    // Applies a received 'O','C' payload. A payload that does not fit its
    // counts is dropped whole with a log line (false).
    bool Unmarshal(const uint8_t* pPayload, uint32_t nSize);
    // The (player id, remote id) pairs of a received 'O','D' payload; false
    // (logged, nothing read) when it does not fit its count.
    static bool UnmarshalDeleteList(const uint8_t* pPayload, uint32_t nSize,
                                    std::vector<std::pair<int32_t, int32_t>>& deletes);
    // On the host: sends what is queued as 'O','C' and 'O','D'.
    void SendQueued();

    // Every object still controlled by the player (who left) is taken over
    // by this machine.
    bool RemapPlayerObjects(int32_t nPlayerId);
    // On the host, at the end of loading an area: queues the area and hands
    // the objects it created from the area's key to the host. False
    // elsewhere.
    bool RegisterArea(CGameArea* pArea);
    // On the host, after a saved game was loaded under player 0: hands the
    // objects to the host and the party to the players of their slots.
    bool RebuildAfterLoad();

    static constexpr int kAreaTable = 6;

    int32_t GetBucketCount() const { return m_nBuckets; }
    int32_t GetEntryCount() const { return m_nEntries; }

private:
    struct CEntry {
        int32_t m_nPlayerId = 0;    // controlling player
        int32_t m_nRemoteId = -1;   // the object's id on that player's machine
        int32_t m_nLocalId = -1;    // its id here
        CEntry* m_pNext = nullptr;  // next entry of the bucket
    };

    struct CPair {
        int32_t m_nFromPlayer = 0;   // the pair that named the object
        int32_t m_nFromRemote = -1;
        int32_t m_nToPlayer = 0;     // the pair that names it now
        int32_t m_nToRemote = -1;
        uint8_t m_bLocal = 0;        // every machine runs it itself
    };
    struct CDelete {
        int32_t m_nPlayerId = 0;     // the deleted object's controlling player
        int32_t m_nRemoteId = -1;    // and its id there
    };
    struct CAreaEntry {
        CResRef m_name;               // area resource name
        int32_t m_nKey = 0;           // the area's key on the host
        int16_t m_nFirstSerial = -1;  // the host's first serial of the area
    };

    static int32_t BucketOf(int32_t nRemoteId) { return (nRemoteId >> 16) & 0x7FFF; }
    bool Grow(int32_t nBucket);
    // The object takes the pair as its controlling player and remote id.
    bool Apply(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId);
    static void OnCreatureHandedOver(CGameSprite& sprite, int32_t nLocalId);
    // The item slot that locks the weapons, and the effect that lets a
    // creature keep what it holds there.
    static constexpr int kLockingSlot = 34;
    static constexpr uint16_t kLockingOpcode = 112;
    // Add with apply; a pair already mapped to the same object is applied
    // all the same, so a hand-over to a known pair still takes effect.
    bool HandOver(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId);
    bool MakeRoomForArea();
    void TranslatePair(const CAreaEntry* pAreas, int32_t nAreas, CPair& pair) const;

    CEntry** m_pBuckets = nullptr;  // entry-list heads; owned, as are the entries
    int32_t m_nBuckets = 0;         // heads in m_pBuckets
    int32_t m_nEntries = 0;         // entries in all buckets; outside a session 0, so deletions skip the walk
    std::vector<CPair> m_pairs;     // queued changes of control, oldest first (host)
    std::vector<CDelete> m_deletes; // queued deletions, oldest first (host)
    CAreaEntry m_areas[kAreaTable]; // areas waiting to be sent with the next 'O','C'
    int32_t m_nAreas = 0;           // entries used in m_areas
};
