#pragma once

// Periodic effects: work that goes on over time once an effect has started
// it (poison, disease, regeneration, burning deaths), run after each effect
// pass while the world clock runs. The list owns its entries.

#include <cstdint>
#include <memory>
#include <vector>

class CGameSprite;

class CPeriodicEffect {
public:
    explicit CPeriodicEffect(uint16_t nKind) : m_nKind(nKind) {}
    virtual ~CPeriodicEffect() = default;
    // A new equal entry; the caller owns it.
    virtual CPeriodicEffect* Copy() const = 0;
    // Runs the entry's due work on the creature; true once it has finished.
    virtual bool Process(CGameSprite& creature, uint32_t bFlag) = 0;
    uint16_t GetKind() const { return m_nKind; }
    bool IsFinished() const { return m_bFinished != 0; }
    void SetFinished() { m_bFinished = 1; }
    // The list's pass count, handed over before each run: entries made
    // afresh on every build keep the list's rhythm rather than starting
    // their own.
    int32_t GetPassCounter() const { return m_nListPass; }
    void SetPassCounter(int32_t n) { m_nListPass = n; }

protected:
    int32_t m_nListPass = 0;  // the list's pass count at this run; an entry may move it on

private:
    uint16_t m_nKind;         // 1 deaths, 2 colour pulse, 3 poison, 4 disease, 5 regeneration
    uint8_t m_bFinished = 0;  // nothing left to do; its owner deletes it
};

class CPeriodicEffectList {
public:
    CPeriodicEffectList() = default;
    CPeriodicEffectList(const CPeriodicEffectList&) = delete;
    CPeriodicEffectList& operator=(const CPeriodicEffectList&) = delete;

    // Appends the entry; the list owns it. Null adds nothing.
    void Add(CPeriodicEffect* pEffect)
    {
        if (pEffect != nullptr)
            m_effects.emplace_back(pEffect);
    }
    // In order: an entry already finished is deleted unprocessed; every
    // other one runs and is deleted when it reports itself finished. An
    // entry added while the list runs waits for the next run.
    void Process(CGameSprite& creature, uint32_t bFlag);
    void RemoveAll() { m_effects.clear(); }
    // The contents replaced by copies of another list's entries.
    void Copy(const CPeriodicEffectList& other);
    // Marks every entry of the kind finished.
    void FinishKind(uint16_t nKind);
    size_t size() const { return m_effects.size(); }

private:
    std::vector<std::unique_ptr<CPeriodicEffect>> m_effects;  // owned, in the order added
    uint32_t m_nPassCount = 0;                                // runs of Process; emptying the list keeps it
};

// ---- Disease and regeneration: hit points by the second of game time ----
// (effects/PeriodicHitPoints.cpp)
// A second (15 ticks) falls on every 15th run of the list, or as many as
// the ticks handed over hold. Each point moves through an effect added to
// the creature: poison damage (opcode 12, type 0x200000) in the source's
// name for disease, a heal (opcode 17) for regeneration. Both wait while
// the game-wide halt holds the creature; disease also while the party lies
// dead. The entry ends when its ticks run out, or, for type 0, in the first
// second that finds the amount below 1.
class CPeriodicEffectHitPoints : public CPeriodicEffect {
public:
    // Types: 0 one point a second while the amount holds; 2 the rate each
    // second; 3 the rate every interval seconds; any other moves nothing.
    static constexpr int16_t kTypeSteady = 0, kTypeRate = 2, kTypeInterval = 3;

    bool Process(CGameSprite& creature, uint32_t nElapsed) override;

    void SetSourceId(int32_t n) { m_nSourceId = n; }
    void SetType(int16_t n) { m_nType = n; }
    void SetAmount(int16_t n) { m_nAmount = n; }
    void SetRate(int16_t n) { m_nRate = n; }
    void SetInterval(int16_t n) { m_nInterval = n; }
    void SetRemainingTicks(int32_t n) { m_nRemaining = n; }
    int32_t GetSourceId() const { return m_nSourceId; }
    int16_t GetType() const { return m_nType; }
    int16_t GetAmount() const { return m_nAmount; }
    int16_t GetRate() const { return m_nRate; }
    int16_t GetInterval() const { return m_nInterval; }
    int32_t GetRemainingTicks() const { return m_nRemaining; }

protected:
    explicit CPeriodicEffectHitPoints(uint16_t nKind) : CPeriodicEffect(nKind) {}
    void CopyFieldsTo(CPeriodicEffectHitPoints& copy) const;
    // Moves n points on the creature; true once no further second may run
    // in this pass (dead, or whole again).
    virtual bool MovePoints(CGameSprite& creature, int16_t n) = 0;
    virtual bool Waits() const = 0;

private:
    int32_t m_nSourceId = -1;   // object in whose name the points move; -1 none
    int16_t m_nType = 0;        // kTypeSteady, kTypeRate, kTypeInterval
    int16_t m_nAmount = -1;     // type 0: goes on while at least 1
    int16_t m_nRate = 1;        // points each move (types 2 and 3)
    int16_t m_nInterval = 1;    // type 3: seconds between two moves
    int32_t m_nRemaining = 0;   // ticks left; at 0 the entry ends
    int16_t m_nSeconds = 0;     // type 3: seconds counted towards the interval
};

class CPeriodicEffectDisease : public CPeriodicEffectHitPoints {
public:
    static constexpr uint16_t kKindDisease = 4;
    CPeriodicEffectDisease() : CPeriodicEffectHitPoints(kKindDisease) {}
    CPeriodicEffect* Copy() const override;

protected:
    bool MovePoints(CGameSprite& creature, int16_t n) override;
    bool Waits() const override;
};

class CPeriodicEffectRegeneration : public CPeriodicEffectHitPoints {
public:
    static constexpr uint16_t kKindRegeneration = 5;
    CPeriodicEffectRegeneration() : CPeriodicEffectHitPoints(kKindRegeneration) {}
    CPeriodicEffect* Copy() const override;

protected:
    bool MovePoints(CGameSprite& creature, int16_t n) override;
    bool Waits() const override { return false; }
};
