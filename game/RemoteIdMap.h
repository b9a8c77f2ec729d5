#pragma once

// The map between the ids by which the players of a session know an object
// and its id on this machine. An object is named across machines by the
// pair (player id, remote id): the player that controls it and the object id
// it has on that player's machine. Entries live in the bucket of bits
// 16..30 of the remote id (its slot on the controlling machine); the bucket
// array grows when a higher slot arrives. A pair is unique in the map;
// several pairs may name one local id.
//
// On the host, every hand-over of an object (AddPair) and every deletion of
// another player's object is queued for the next tables that the host sends
// to all players.
//
// 'O','C' payload (Marshal), little-endian:
//   u16 area count n (at most 6); n times: u8 name length L (at most 8),
//   L bytes of area name, u32 area key, u16 first serial;
//   u16 pair count m; m times: u32 from-player, u32 from-remote,
//   u32 to-player, u32 to-remote, u8 local (1: every machine runs it).
// 'O','D' payload (MarshalDeleteQueue): u16 count k; k times u32 player id,
//   u32 remote id.

#include <cstdint>
#include <vector>

#include "resource/ResRef.h"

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
    // the pair as its controlling player and remote id; false when it does
    // not resolve (the entry stays).
    bool Add(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId, uint8_t bApply);
    // Enters the pair; on the host also (host's player id, local, local).
    bool AddWithLocal(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId);
    // Removes every entry of that local id, in every bucket.
    bool RemoveLocalId(int32_t nLocalId);
    // Frees every entry, last bucket first, and empties both queues and the
    // area table.
    void RemoveAll();

    // Hands the object of (from-player, from-remote) over: to to-player
    // under to-remote, or with bLocal to every machine itself. False when
    // the from-pair is unknown. The host queues the change for the table.
    bool AddPair(int32_t nFromPlayer, int32_t nFromRemote, int32_t nToPlayer, int32_t nToRemote, uint8_t bLocal);
    // A player left: the host takes over every object that the player still
    // controls.
    bool RemapPlayerObjects(int32_t nPlayerId);
    // The host queues the deletion of another player's object.
    bool QueueDelete(int32_t nPlayerId, int32_t nRemoteId);
    bool HasPairs() const { return !m_pairQueue.empty(); }
    bool HasDeletes() const { return !m_deleteQueue.empty(); }
    void ClearPairQueue();
    void ClearDeleteQueue() { m_deleteQueue.clear(); }
    // The 'O','C' payload of the queued changes, which it then forgets with
    // the area table; false, writing nothing, when no change is queued.
    bool Marshal(std::vector<uint8_t>& payload);
    // The 'O','D' payload of the queued deletions, which it then forgets;
    // false when none is queued.
    bool MarshalDeleteQueue(std::vector<uint8_t>& payload);

    int32_t GetBucketCount() const { return m_nBuckets; }
    int32_t GetEntryCount() const { return m_nEntries; }

private:
    struct CEntry {
        int32_t m_nPlayerId = 0;    // controlling player
        int32_t m_nRemoteId = -1;   // the object's id on that player's machine
        int32_t m_nLocalId = -1;    // its id here
        CEntry* m_pNext = nullptr;  // next entry of the bucket
    };

    struct CControlChange {
        int32_t m_nFromPlayer = 0;   // controller before
        int32_t m_nFromRemote = -1;  // its id on that controller
        int32_t m_nToPlayer = 0;     // controller after
        int32_t m_nToRemote = -1;    // its id on the new controller
        uint8_t m_bLocal = 0;        // every machine runs it itself
    };
    struct CDeletion {
        int32_t m_nPlayerId = 0;     // controller
        int32_t m_nRemoteId = -1;    // its id there
    };
    struct CAreaEntry {
        CResRef m_name;              // area resource name
        int32_t m_nKey = 0;          // the area's key on the host
        uint16_t m_nFirstSerial = 0xFFFF; // the host's first serial of the area
    };
    static constexpr size_t kMaxAreaEntries = 6;

    static bool IsHost();
    // The object of nLocalId is now run by the player under that remote id.
    static bool ApplyControl(int32_t nPlayerId, int32_t nRemoteId, int32_t nLocalId);
    static int32_t BucketOf(int32_t nRemoteId) { return (nRemoteId >> 16) & 0x7FFF; }
    bool Grow(int32_t nBucket);

    CEntry** m_pBuckets = nullptr;  // entry-list heads; owned, as are the entries
    int32_t m_nBuckets = 0;         // heads in m_pBuckets
    int32_t m_nEntries = 0;         // entries in all buckets; outside a session 0, so deletions skip the walk
    std::vector<CControlChange> m_pairQueue;  // hand-overs since the last table, host only
    std::vector<CDeletion> m_deleteQueue;     // deletions since the last table, host only
    std::vector<CAreaEntry> m_areas;          // areas loaded since the last table, at most six
};
