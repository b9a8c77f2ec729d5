#pragma once

// Effects that a creature's protections turned away, kept until the
// creature's next AI update works them off: a bounce back at their source,
// a line over the creature, wearing the protection down, giving spell
// levels back. One queue per creature (CGameSprite::GetRepelledEffectQueue).

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

class CGameEffect;
class CGameSprite;
class CProjectile;

class CRepelledEffect {
public:
    CRepelledEffect();
    // Destroys a projectile it still holds, with the copies inside.
    ~CRepelledEffect();
    CRepelledEffect(const CRepelledEffect&) = delete;
    CRepelledEffect& operator=(const CRepelledEffect&) = delete;

    int32_t m_nLevels = -1;            // how much to wear the protection down; not positive: nothing
    int32_t m_nProtectionOpcode = 0;   // the opcode whose effects' first parameter is worn down (16 bits used)
    CProjectile* m_pProjectile = nullptr; // carries the copies back to their source; owned until launched
    int32_t m_bAbsorbed = 0;           // 0 sent back at the source, 1 absorbed
    int32_t m_nTextStrref = -1;        // shown over the creature; -1 none
    int32_t m_bTextOnly = 0;           // 1: the text and nothing else
    int32_t m_bRestoreLevels = 0;      // 1: an opcode-261 effect gives the levels back
    // Who made the repelled effects, kept here as well: a projectile type
    // that makes no projectile still names its source.
    int32_t m_nSourceId = -1;
    uint32_t m_nProjectileType = 0;    // the effects' projectile type (the projectile's number less one)
};

class CRepelledEffectQueue {
public:
    CRepelledEffectQueue();
    ~CRepelledEffectQueue();
    CRepelledEffectQueue(const CRepelledEffectQueue&) = delete;
    CRepelledEffectQueue& operator=(const CRepelledEffectQueue&) = delete;

    // Queues the copy (owned from here; null adds nothing) turned away by
    // the target: it joins an entry made for the same projectile type and
    // source, is dropped when an entry with the same text waits already,
    // else starts a new entry with a projectile made at the target.
    void Add(CGameEffect* pCopy, int32_t nLevels, int32_t nOpcode, CGameSprite& target, int32_t bAbsorbed,
             int32_t nTextStrref, int32_t bTextOnly, int32_t bRestoreLevels);
    // Works off every entry on the creature, oldest first, and empties the
    // queue; an entry whose source is gone is dropped without a word.
    void Process(CGameSprite& creature);
    // Destroys every entry.
    void Clear();

    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const std::list<std::unique_ptr<CRepelledEffect>>& GetEntries() const { return m_entries; }

    // The projectile numbers (type + 1) for which a projectile is made.
    static constexpr uint32_t kLastProjectileNumber = 266;
    static constexpr int32_t kTextColor = 0xBED7D7;

private:
    std::list<std::unique_ptr<CRepelledEffect>> m_entries;  // in arrival order; owned
};
