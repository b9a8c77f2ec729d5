#pragma once

// The map between the ids by which the players of a session know an object
// and its id on this machine. An object is named across machines by the
// pair (player id, remote id): the player that controls it and the object id
// it has on that player's machine. Entries live in the bucket of bits
// 16..30 of the remote id (its slot on the controlling machine); the bucket
// array grows when a higher slot arrives. A pair is unique in the map;
// several pairs may name one local id.

#include <cstdint>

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
    // Frees every entry, last bucket first.
    void RemoveAll();

    int32_t GetBucketCount() const { return m_nBuckets; }
    int32_t GetEntryCount() const { return m_nEntries; }

private:
    struct CEntry {
        int32_t m_nPlayerId = 0;    // controlling player
        int32_t m_nRemoteId = -1;   // the object's id on that player's machine
        int32_t m_nLocalId = -1;    // its id here
        CEntry* m_pNext = nullptr;  // next entry of the bucket
    };

    static int32_t BucketOf(int32_t nRemoteId) { return (nRemoteId >> 16) & 0x7FFF; }
    bool Grow(int32_t nBucket);

    CEntry** m_pBuckets = nullptr;  // entry-list heads; owned, as are the entries
    int32_t m_nBuckets = 0;         // heads in m_pBuckets
    int32_t m_nEntries = 0;         // entries in all buckets; outside a session 0, so deletions skip the walk
};
