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
    // A new equal entry, which the caller owns; null for a kind that is not
    // carried into a copied list.
    virtual CPeriodicEffect* Copy() const = 0;
    // Runs the entry's due work on the creature for the ticks elapsed (a
    // signed count); true once it has run its course.
    virtual bool Process(CGameSprite& creature, uint32_t nElapsed) = 0;
    uint16_t GetKind() const { return m_nKind; }
    // Set by the entry itself once it has run its course (as well as, or
    // instead of, its answer from Process); the list deletes it then.
    bool IsDone() const { return m_bDone != 0; }
    void SetDone() { m_bDone = 1; }
    bool IsFinished() const { return m_bFinished != 0; }
    void SetFinished() { m_bFinished = 1; }
    // The object in whose name the entry acts; -1 none.
    int32_t GetSourceId() const { return m_nSourceId; }
    void SetSourceId(int32_t nId) { m_nSourceId = nId; }
    // In a statistics list the list's own count of passes, handed to each
    // entry before it runs (so that entries made afresh at every rebuild
    // keep one rhythm); in a creature's own list the entry's own count.
    int32_t GetPassCounter() const { return m_nPassCounter; }
    void SetPassCounter(int32_t n) { m_nPassCounter = n; }

protected:
    // The fields every kind shares, for a kind's Copy.
    void CopyBaseFrom(const CPeriodicEffect& other)
    {
        m_bDone = other.m_bDone;
        m_bFinished = other.m_bFinished;
        m_nSourceId = other.m_nSourceId;
        m_nPassCounter = other.m_nPassCounter;
    }

    int32_t m_nPassCounter = 0;  // passes, as described above

private:
    uint16_t m_nKind;          // 1 deaths, 2 colour pulse, 3 poison, 4 disease, 5 regeneration
                               // and effect files, 6 push or pull
    uint8_t m_bDone = 0;       // has run its course
    uint8_t m_bFinished = 0;   // told from outside to go; its owner deletes it at the next pass
    int32_t m_nSourceId = -1;  // object in whose name it acts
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
    // other one runs and is deleted when it reports itself done or has been
    // finished meanwhile. An entry added while the list runs waits for the
    // next run. The form for a creature's own list: the entries keep their
    // own pass counts.
    void Process(CGameSprite& creature, uint32_t nElapsed);
    // The same for the list of the statistics being built: each entry is
    // given the list's pass count before it runs, and the count goes up by
    // one after the walk.
    void ProcessPaced(CGameSprite& creature, uint32_t nElapsed);
    void RemoveAll() { m_effects.clear(); }
    // The contents replaced by copies of another list's entries.
    void Copy(const CPeriodicEffectList& other);
    // Marks every entry of the kind finished.
    void FinishKind(uint16_t nKind);
    size_t size() const { return m_effects.size(); }
    // The entry at that place in the list, null past its end.
    CPeriodicEffect* GetAt(size_t n) const { return n < m_effects.size() ? m_effects[n].get() : nullptr; }

    uint32_t GetPassCounter() const { return m_nPassCounter; }
    // The other list's count of paced walks, taken over when this list
    // takes the other's place.
    void TakePassCounter(const CPeriodicEffectList& other) { m_nPassCounter = other.m_nPassCounter; }

private:
    void Walk(CGameSprite& creature, uint32_t nElapsed, bool bPaced);

    std::vector<std::unique_ptr<CPeriodicEffect>> m_effects;  // owned, in the order added
    uint32_t m_nPassCounter = 0;  // paced walks run; kept by RemoveAll and Copy
};

// Poison in the statistics list: points of poison damage, in the name of
// the source, as game seconds pass. Made afresh by its poison effect at
// every rebuild with the ticks left until that effect ends, so its counters
// live no longer than one rebuild; the second boundaries follow the list's
// pass count (poison runs two passes ahead of the other kinds).
//
// Each second by mode: 0 moves one point while the amount is at least 1
// (and ends at once when it is not), 2 moves the points per hit, 3 moves
// the points per hit every interval-th second; any other mode moves
// nothing. It waits while the game-wide halt holds the creature and while
// the party is lost; it ends when its ticks run out, and stops within a
// pass once the creature has no hit points left.
//
// Disease and regeneration count their seconds the same way and derive
// from it: disease differs only in its kind and its pace, regeneration
// heals instead, stops once the creature is whole, and goes on while the
// party is lost.
class CPeriodicEffectPoison : public CPeriodicEffect {
public:
    static constexpr uint16_t kKindPoison = 3;
    static constexpr int32_t kTicksPerSecond = 15;
    static constexpr int32_t kMaxSecondsPerPass = 1000;  // bounds a long span of passing time
    static constexpr uint16_t kModeSteady = 0, kModeRate = 2, kModeInterval = 3;

    CPeriodicEffectPoison() : CPeriodicEffectPoison(kKindPoison, 2) {}
    CPeriodicEffect* Copy() const override;
    bool Process(CGameSprite& creature, uint32_t nElapsed) override;

    uint16_t GetMode() const { return m_nMode; }
    int16_t GetAmount() const { return m_nAmount; }
    uint16_t GetDamagePerHit() const { return m_nDamagePerHit; }
    uint16_t GetInterval() const { return m_nInterval; }
    int32_t GetRemainingTicks() const { return m_nRemainingTicks; }
    void SetMode(uint16_t n) { m_nMode = n; }
    void SetAmount(int16_t n) { m_nAmount = n; }
    void SetDamagePerHit(uint16_t n) { m_nDamagePerHit = n; }
    void SetInterval(uint16_t n) { m_nInterval = n; }
    void SetRemainingTicks(int32_t n) { m_nRemainingTicks = n; }

protected:
    // For the kinds that count their seconds the same way; nPassStep is
    // what each pass adds to the pass count before the second test.
    CPeriodicEffectPoison(uint16_t nKind, int32_t nPassStep) : CPeriodicEffect(nKind), m_nPassStep(nPassStep) {}
    // Every field, for a kind's Copy.
    void CopyPoisonFrom(const CPeriodicEffectPoison& other);
    // Whether the pass waits: the halt holds the creature, or (when
    // bByPartyLoss) the party is lost.
    static bool PoisonWaits(CGameSprite& creature, bool bByPartyLoss);
    // The seconds this pass runs (capped), with the remaining ticks taken
    // down; bDone says the ticks ran out.
    int32_t TakeSeconds(int32_t nElapsed, bool& bDone);
    // Moves n points on the creature (poison damage here); true once no
    // further second may run in this pass. Called after every second, with
    // n = 0 for a second that moves nothing.
    virtual bool MovePoints(CGameSprite& creature, int32_t n) const;
    // Whether the pass also waits while the party is lost.
    virtual bool WaitsForPartyLoss() const { return true; }

    uint16_t m_nMode = 0;            // kModeSteady, kModeRate, kModeInterval
    int16_t m_nAmount = -1;          // mode 0: moves while at least 1
    uint16_t m_nDamagePerHit = 1;    // points of modes 2 and 3
    uint16_t m_nInterval = 1;        // mode 3: seconds between two hits
    int32_t m_nRemainingTicks = 0;   // ends when they run out
    uint16_t m_nSecondCounter = 0;   // mode 3: seconds since the last hit
    int32_t m_nPassStep;             // added to the pass count each pass
};

// Disease: poison's damage at the pace of the other kinds.
class CPeriodicEffectDisease : public CPeriodicEffectPoison {
public:
    static constexpr uint16_t kKindDisease = 4;
    CPeriodicEffectDisease() : CPeriodicEffectPoison(kKindDisease, 1) {}
    CPeriodicEffect* Copy() const override;
};

// Regeneration: each point a heal (opcode 17), until the creature is whole.
class CPeriodicEffectRegeneration : public CPeriodicEffectPoison {
public:
    static constexpr uint16_t kKindRegeneration = 5;
    CPeriodicEffectRegeneration() : CPeriodicEffectPoison(kKindRegeneration, 1) {}
    CPeriodicEffect* Copy() const override;

protected:
    bool MovePoints(CGameSprite& creature, int32_t n) const override;
    bool WaitsForPartyLoss() const override { return false; }
};

// ---- The colour pulse: one colour swelling and fading over the whole
// creature (the creature's own list) ----
// Each pass lays the current colour over every range of the animation and
// then moves each channel one step. For type 0 the colour sinks over the
// first period of passes and rises over the second, from 255 towards the
// target; for types 1 and 2 it rises towards the target and sinks back.
// The pulse ends after twice its period; with restore-on-end it clears the
// animation's colour effects then and has the creature's state sent.
class CPeriodicEffectColorPulse : public CPeriodicEffect {
public:
    static constexpr uint16_t kKindColorPulse = 2;

    CPeriodicEffectColorPulse() : CPeriodicEffect(kKindColorPulse) {}
    // The pulse lives in the creature's own list, which is never copied.
    CPeriodicEffect* Copy() const override { return nullptr; }
    bool Process(CGameSprite& creature, uint32_t nElapsed) override;

    void SetTargetColor(uint8_t nRed, uint8_t nGreen, uint8_t nBlue);
    void SetCurrentColor(uint8_t nRed, uint8_t nGreen, uint8_t nBlue);
    void SetType(uint8_t n) { m_nType = n; }
    void SetRestoreOnEnd(bool b) { m_bRestoreOnEnd = b ? 1 : 0; }
    // Passes in each half of the pulse; below 1 is taken as 1, so that the
    // steps never divide by 0.
    void SetPeriod(int16_t n) { m_nPeriod = n < 1 ? int16_t(1) : n; }
    int16_t GetPeriod() const { return m_nPeriod; }
    uint8_t GetType() const { return m_nType; }
    bool GetRestoreOnEnd() const { return m_bRestoreOnEnd != 0; }
    // The colour laid on the next pass, red | green << 8 | blue << 16.
    uint32_t GetCurrentColor() const;
    uint32_t GetTargetColor() const;

private:
    static constexpr int kChannels = 3;  // red, green, blue
    struct CChannel {
        uint8_t m_nTarget = 0;     // the colour the pulse heads for
        uint8_t m_nCurrent = 255;  // the colour laid now
        uint8_t m_nStep = 0;       // moved each pass; set on the first pass
    };

    int16_t m_nPeriod = 1;          // passes per half of the pulse, at least 1
    uint32_t m_bRestoreOnEnd = 0;   // clear the colour effects when done
    CChannel m_channels[kChannels]; // red, green, blue
    uint8_t m_nType = 0;            // colour-effect kind: 0 tint (sinks first), 1 glow, 2 light
};
