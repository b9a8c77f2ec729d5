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
};
