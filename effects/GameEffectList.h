#pragma once

// A list of effects that a creature keeps (the effects its worn items give,
// or every other one). The list owns its effects: one delete per effect,
// when it is removed or the list goes.

#include <cstdint>
#include <memory>
#include <vector>

#include "effects/GameEffect.h"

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
    // when none is.
    void RemoveMatchingEffect(const CGameEffect& effect);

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
    // with bAdd changed by it.
    void ModifyParameter1(uint16_t nOpcode, int32_t nValue, bool bAdd);

    size_t size() const { return m_effects.size(); }
    bool empty() const { return m_effects.empty(); }
    CList::const_iterator begin() const { return m_effects.begin(); }
    CList::const_iterator end() const { return m_effects.end(); }
    const std::unique_ptr<CGameEffect>& operator[](size_t n) const { return m_effects[n]; }
    const std::unique_ptr<CGameEffect>& back() const { return m_effects.back(); }

private:
    bool IsWritten(const CGameEffect& effect, bool bOnlyPermanent, bool bSkipLimited) const;

    CList m_effects;   // in the order they were added; owned
};
