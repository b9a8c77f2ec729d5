#pragma once

// A list of effects that a creature keeps (the effects its worn items give,
// or every other one). The list owns its effects: one delete per effect,
// when it is removed or the list goes.

#include <cstdint>
#include <memory>
#include <vector>

#include "effects/GameEffect.h"

class CGameSprite;

class CGameEffectList {
public:
    using CList = std::vector<std::unique_ptr<CGameEffect>>;
    static constexpr uint16_t kTimingLimited = 2;     // lasts while its source is kept
    static constexpr uint16_t kTimingPermanent = 9;   // survives every save and export

    CGameEffectList() = default;
    CGameEffectList(const CGameEffectList&) = delete;
    CGameEffectList& operator=(const CGameEffectList&) = delete;

    // Appends the effect at the tail; the list owns it from then on. A null
    // effect adds nothing.
    void AddEffect(CGameEffect* pEffect)
    {
        if (pEffect != nullptr)
            m_effects.emplace_back(pEffect);
    }
    // Removes and deletes every effect of the opcode.
    void RemoveEffects(uint16_t nOpcode);
    // Removes and deletes every effect that is not of timing mode 9.
    void RemoveTemporaryEffects();
    void RemoveAll() { m_effects.clear(); }
    // Removes and deletes the first effect equal to the given one; nothing
    // when none is. With a creature the effect's removal slot runs first;
    // the answer says whether one was removed.
    void RemoveMatchingEffect(const CGameEffect& effect);
    bool RemoveMatchingEffect(const CGameEffect& effect, CGameSprite& creature, uint32_t bFlag);

    // ---- Processing on the creature that keeps the list ----
    // Each effect's ProcessEffect in list order; once one answers 0 no later
    // effect is applied in this pass, though ended ones still go. Effects
    // that end are removed (their removal slot first) and deleted. Answers
    // whether every effect reached was applied without a 0. An effect that
    // asks for another build sets the list's again flag, which the next
    // Process clears, and names its opcode.
    bool Process(CGameSprite& creature);
    bool GetAgain() const { return m_bAgain != 0; }
    uint16_t GetAgainOpcode() const { return m_nAgainOpcode; }
    // Whether some effect has run out at that game time.
    bool HasExpiredEffect(uint32_t nNow) const;
    // Removes (removal slot, then delete) the effects of timing modes 6 and
    // 0x1000 that end within nSpan ticks of nNow.
    void RemoveExpiring(CGameSprite& creature, uint32_t nNow, uint32_t nSpan);

    // The list in its stored form, allocated with array new and owned by the
    // caller (null when nothing is written): 264-byte records with b264,
    // else the 48-byte item-effect form; bOnlyPermanent writes only timing
    // mode 9, bSkipLimited leaves out timing mode 2. Answers the byte count.
    uint32_t Marshal(uint8_t*& pBuffer, bool b264, bool bOnlyPermanent, bool bSkipLimited) const;
    // Appends one effect per record: nCount records of 264 bytes with b264,
    // else of 48 bytes made through the effect factory. The caller has
    // checked that the records lie inside its data.
    void Unmarshal(const uint8_t* pData, uint32_t nCount, bool b264);

    // The first parameter of every effect of the opcode: set to nValue, or
    // with bAdd changed by it; with bTestParam2 only effects whose second
    // parameter is nParam2, with bOnlyPermanent only timing mode 9. Answers
    // whether any matched.
    bool ModifyParameter1(uint16_t nOpcode, int32_t nValue, bool bAdd, uint32_t nParam2 = 0, bool bTestParam2 = false,
                          bool bOnlyPermanent = false);

    size_t size() const { return m_effects.size(); }
    bool empty() const { return m_effects.empty(); }
    CList::const_iterator begin() const { return m_effects.begin(); }
    CList::const_iterator end() const { return m_effects.end(); }
    const std::unique_ptr<CGameEffect>& operator[](size_t n) const { return m_effects[n]; }
    const std::unique_ptr<CGameEffect>& back() const { return m_effects.back(); }

private:
    bool IsWritten(const CGameEffect& effect, bool bOnlyPermanent, bool bSkipLimited) const;

    CList m_effects;            // in the order they were added; owned
    uint8_t m_bAgain = 0;       // an effect of the last Process asked for another build
    uint16_t m_nAgainOpcode = 0; // the first one that asked
};
