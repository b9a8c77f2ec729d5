#pragma once

// An ordered list of effects (a creature keeps two: the effects of its worn
// items and every other one). The list owns its effects: whatever takes an
// effect out calls its OnRemove with the target the caller names and
// deletes it; the list's destructor deletes the rest without OnRemove.
//
// A position names one effect of the list: it stays valid while other
// effects leave and becomes invalid when its own does; null is none.
// During Process the list keeps the current position (the effect being
// processed) and the next one. An apply body that removes effects of the
// list it runs in passes the current position as the protected position:
// that effect is never examined, and the pass goes on after it. Operations
// without a protected position are not used while the list's own pass
// runs (adding at the tail is safe).

#include <cstdint>
#include <list>
#include <memory>

#include "effects/EffectBlocks.h"

class CGameEffect;
class CGameSprite;
struct CEffectRecord;

class CGameEffectList {
public:
    using CEntry = std::unique_ptr<CGameEffect>;
    using CList = std::list<CEntry, CEffectNodeAllocator<CEntry>>;
    using Position = const CGameEffect*;
    static constexpr uint16_t kTimingLimited = 2;     // lasts while its source is kept
    static constexpr uint16_t kTimingPermanent = 9;   // selectable as a group by these operations
    static constexpr uint32_t kAnyParam2 = 0xFFFFFFFF;

    CGameEffectList();
    ~CGameEffectList();
    CGameEffectList(const CGameEffectList&) = delete;
    CGameEffectList& operator=(const CGameEffectList&) = delete;

    // Appends the effect at the tail; the list owns it from then on. A null
    // effect adds nothing.
    void AddEffect(CGameEffect* pEffect);
    // Deletes every effect without OnRemove (its owner is going).
    void RemoveAll();
    // Hands every effect, in list order, to take (which owns it from then
    // on) and leaves the list empty: a carrier giving its effects away.
    template <class F>
    void TakeAll(F&& take)
    {
        for (CEntry& pEntry : m_effects)
            take(pEntry.release());
        RemoveAll();
    }

    // ---- Processing on the creature that keeps the list ----
    // One pass: each effect's ProcessEffect in order; once one answers 0 no
    // later effect is processed in this pass, though done ones still leave
    // (OnRemove, delete). While the target's third activity flag is clear
    // only opcode-212 effects are looked at. Answers whether no processed
    // effect answered 0. The repeat flag says whether some effect asked for
    // another build; the first opcode that asked is kept for the log.
    bool Process(CGameSprite& target);
    bool GetAgain() const { return m_bRepeat != 0; }
    uint16_t GetAgainOpcode() const { return m_nAgainOpcode; }
    Position GetCurrentPosition() const;
    // Whether some effect has run out at that game time.
    bool HasExpiredEffect(uint32_t nNow) const;
    // Removes the effects of timing modes 6 and 0x1000 that end within
    // nSpan ticks of nNow.
    void RemoveExpiring(CGameSprite& target, uint32_t nNow, uint32_t nSpan);

    // ---- Searches and changes ----
    // The first effect from the head of the opcode whose second parameter
    // is nParam2 (any with kAnyParam2); null or false when there is none.
    CGameEffect* GetEffect(uint16_t nOpcode, uint32_t nParam2 = kAnyParam2) const;
    bool HasEffect(uint16_t nOpcode, uint32_t nParam2 = kAnyParam2) const
    {
        return GetEffect(nOpcode, nParam2) != nullptr;
    }
    // The first parameter of every effect of the opcode: set to nValue, or
    // with bAdd changed by it; with bTestParam2 only effects whose second
    // parameter is nParam2, with bOnlyPermanent only timing mode 9. Answers
    // whether any matched.
    bool ModifyParameter1(uint16_t nOpcode, int32_t nValue, bool bAdd, uint32_t nParam2 = 0, bool bTestParam2 = false,
                          bool bOnlyPermanent = false);

    // ---- Removals ----
    // Every effect of the opcode whose second parameter matches (any with
    // kAnyParam2) and whose resource is pszResRef (any when null or
    // empty); with bKeepPermanent those of timing mode 9 stay. An effect
    // of opcode 177 goes too when the effect its effect file carries
    // matches (whatever its timing); that effect is undone first.
    void RemoveEffects(CGameSprite& target, uint16_t nOpcode, Position posProtected, uint32_t nParam2 = kAnyParam2,
                       const char* pszResRef = nullptr, bool bKeepPermanent = false);
    // Whether some effect came from that resource (its parent, case
    // ignored), and the removal of every such effect, whatever its opcode.
    bool HasEffectFromParent(const char* pszParent) const;
    void RemoveEffectsFromParent(CGameSprite& target, const char* pszParent, Position posProtected);
    // The first such effect (no timing test), or the first opcode-177
    // effect whose carried effect matches (not undone here); whether there
    // was one.
    bool RemoveFirstEffect(CGameSprite& target, uint16_t nOpcode, Position posProtected,
                           uint32_t nParam2 = kAnyParam2, const char* pszResRef = nullptr);
    // Every effect of the school (or the secondary type) whose power is at
    // most nHighestPower, except those of timing mode 9. bRemoved says
    // whether any went; the answer whether one of them destroyed a weapon
    // (opcode 112).
    bool RemoveEffectsBySchool(CGameSprite& target, uint32_t nSchool, Position posProtected, uint32_t nHighestPower,
                               bool& bRemoved);
    bool RemoveEffectsBySecondaryType(CGameSprite& target, uint32_t nType, Position posProtected,
                                      uint32_t nHighestPower, bool& bRemoved);
    // The same, of one group only: the effects that came from the source
    // (kind and resource) of the strongest matching effect (power at most
    // nHighestPower, above 0; of equal ones the nearest the head), whatever
    // their timing.
    bool RemoveStrongestBySchool(CGameSprite& target, uint32_t nSchool, Position posProtected,
                                 uint32_t nHighestPower, bool& bRemoved);
    bool RemoveStrongestBySecondaryType(CGameSprite& target, uint32_t nType, Position posProtected,
                                        uint32_t nHighestPower, bool& bRemoved);
    // Every effect whose source resource is pszSource (case ignored), but
    // the protected one. A running pass over the list ends here.
    void RemoveEffectsBySource(CGameSprite& target, Position posProtected, const char* pszSource);
    // The first effect that CGameEffect::Compare finds equal to the given
    // one under bStrict; whether there was one.
    bool RemoveMatchingEffect(const CGameEffect& effect, CGameSprite& target, bool bStrict);
    // The dispel of effects: every effect but the protected one (and the
    // one being processed) that the dispel overcomes leaves, with OnRemove;
    // with bOnlyDispellable effects not marked dispellable stay. Without
    // bUseRoll every effect is overcome; with it an effect of casting level
    // e falls when nRoll is not 0 and exceeds DispelChance(e, nLevel) (a
    // roll above 99 always wins). A running pass over the list ends here:
    // the effects after the current one wait for the next pass.
    void DispelEffects(CGameSprite& target, Position posProtected, bool bOnlyDispellable, bool bUseRoll,
                       uint8_t nRoll, uint8_t nLevel);
    // The same for cures and deaths: effects of timing mode 9 always stay,
    // and with bUseRoll an effect falls when nRoll exceeds
    // 50 + (e - nLevel) * 5, a roll of 0 or above 99 included. With every
    // option off, every effect that is not of timing mode 9 leaves.
    void RemoveDispellable(CGameSprite& target, Position posProtected, bool bOnlyDispellable = false,
                           bool bUseRoll = false, uint8_t nRoll = 0, uint8_t nLevel = 0);
    // The percentage a roll of 0..99 has to exceed for a dispel of level
    // nDispelLevel to overcome something of level nLevelOf: 50 at equal
    // levels, 5 points per level the dispel is above, 10 per level below.
    static int64_t DispelChance(int64_t nLevelOf, int64_t nDispelLevel)
    {
        const int64_t nDiff = nLevelOf - nDispelLevel;
        return 50 + nDiff * (nDiff > 0 ? 10 : 5);
    }
    // Every effect that is not of timing mode 9, without OnRemove (a save
    // keeps only those).
    void RemoveTemporaryEffects();

    // ---- Stored form ----
    // The list as records, allocated with array new and owned by the
    // caller (null when nothing is written): 264-byte records with bFull,
    // else 48-byte ones; bOnlyPermanent writes only timing mode 9,
    // bSkipLimited leaves out timing mode 2. Answers the byte count.
    uint32_t Marshal(uint8_t*& pBuffer, bool bFull, bool bOnlyPermanent, bool bSkipLimited) const;
    // Appends one effect per whole record inside nSize bytes: 264-byte
    // records with bFull (each through DecodeEffectFromBody), else 48-byte
    // ones through the factory, each given OnListLoaded when pTarget is
    // not null. Records of opcodes without a class are skipped; bytes
    // after the last whole record are ignored. Answers how many of the
    // appended effects hold a local variable (opcode 187), so that a
    // reader looking for those need not walk the list when there are none.
    uint32_t Unmarshal(const uint8_t* pData, uint32_t nSize, CGameSprite* pTarget, bool bFull);

    size_t size() const { return m_effects.size(); }
    bool empty() const { return m_effects.empty(); }
    CList::const_iterator begin() const { return m_effects.begin(); }
    CList::const_iterator end() const { return m_effects.end(); }
    const std::unique_ptr<CGameEffect>& front() const { return m_effects.front(); }
    const std::unique_ptr<CGameEffect>& back() const { return m_effects.back(); }

private:
    using CIter = CList::iterator;
    // Unlinks the effect, calls its OnRemove and deletes it; answers the
    // iterator after it.
    CIter Remove(CIter it, CGameSprite& target);
    // Every move of the next position outside the pass's own step goes
    // through here, so that the pass, which keeps the position at hand,
    // knows to read it back.
    void MoveNext(CIter it) { m_itNext = it, m_bNextMoved = 1; }
    // Remove for the school and secondary-type removals: bRemoved set,
    // bWeapon when the effect destroys a weapon (opcode 112).
    CIter RemoveNoted(CIter it, CGameSprite& target, bool& bRemoved, bool& bWeapon);
    // Sets the next position after the protected effect when it was met.
    void ResumeAfter(Position posProtected, CIter itProtected);
    bool MatchesFilter(const CGameEffect& effect, uint16_t nOpcode, uint32_t nParam2, const char* pszResRef) const;
    // The effect an opcode-177 effect carries (from its effect file) when it
    // matches the filter; null otherwise. The caller owns it.
    CGameEffect* OpenCarrier(const CGameEffect& effect, uint16_t nOpcode, uint32_t nParam2,
                             const char* pszResRef) const;
    // The school and secondary-type removals, by the record field they read.
    bool RemoveByField(CGameSprite& target, uint32_t CEffectRecord::*pField, uint32_t nValue, Position posProtected,
                       uint32_t nHighestPower, bool& bRemoved);
    bool RemoveStrongestByField(CGameSprite& target, uint32_t CEffectRecord::*pField, uint32_t nValue,
                                Position posProtected, uint32_t nHighestPower, bool& bRemoved);

    // ---- The pass's steps ----
    // What a pass carries from one effect to the next.
    struct CPassState {
        bool bKeepGoing = true;   // no processed effect answered 0 yet
        bool bChanged = false;    // some effect asked for another build
        bool bAnyClock = false;   // some effect that stays has a clock timing
        bool bMoved = false;      // a body moved the next position
    };
    // The effects from it on that need their apply and nothing more: a plain
    // timing (CGameEffect::IsPlainTiming) on a creature that takes effects.
    // An apply whose answer, flags or moved position need more gets the
    // rest of its step (FinishStep) here. Answers the first effect
    // not taken (the end when all were); stops once an apply answered 0.
    CIter RunPlainEffects(CGameSprite& target, CIter it, CPassState& state);
    // The rest of the step of the current effect after its apply: its
    // rebuild request counted, a done effect removed, its clock timing
    // noted, and itNext read back when a body moved the next position.
    void FinishStep(CGameSprite& target, CGameEffect& effect, CPassState& state, CIter& itNext);

    CList m_effects;                 // in the order they were added; owned
    CIter m_itNext;                  // during a pass: the effect taken next (end: none)
    CIter m_itCurrent;               // during a pass: the effect being processed (end: none)
    int32_t m_bRepeat = 0;           // an effect of the last pass asked for another build
    uint16_t m_nAgainOpcode = 0;     // the first one that asked
    // No effect has a clock timing: known from the last pass (and the
    // effects added since), while the effects' clock epoch stays as that
    // pass began. The expiry test, asked before every rebuild, then need
    // not walk a list of worn or permanent effects.
    bool m_bClockFree = false;
    uint32_t m_nClockFreeEpoch = 0;
    // m_itNext changed outside the pass's own step since the pass last
    // looked (0 or 1); a word, so that the run joins it to the effect's two
    // flag words in one test.
    uint32_t m_bNextMoved = 0;
};
