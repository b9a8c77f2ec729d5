#pragma once

// The object messages that the game object posts: reputation, happiness,
// effects and sound-set entries. Each runs on the game thread at the next
// update of the handler.

#include <cstdint>

#include "messages/ObjectMessageHandler.h"

class CGameEffect;

// Changes the party's reputation by an amount (times 10) on this machine.
class CMessageChangeReputation : public CMessage {
public:
    static constexpr uint8_t kSubtype = 36;
    CMessageChangeReputation(int16_t nAmount, int32_t nSource, int32_t nTarget)
        : CMessage(nSource, nTarget), m_nAmount(nAmount) {}
    void Run() override;
    uint8_t GetSubtype() const override { return kSubtype; }
    // Each machine changes its own reputation; the message tells the others.
    uint8_t GetCommKind() const override { return 5; }
    int16_t GetAmount() const { return m_nAmount; }

private:
    int16_t m_nAmount;  // change, times 10
};

// Stores a happiness value in the target creature.
class CMessageSetHappiness : public CMessage {
public:
    static constexpr uint8_t kSubtype = 44;
    CMessageSetHappiness(int16_t nValue, int32_t nSource, int32_t nTarget) : CMessage(nSource, nTarget), m_nValue(nValue) {}
    void Run() override;
    uint8_t GetSubtype() const override { return kSubtype; }
    uint8_t GetCommKind() const override { return 1; }
    int16_t GetValue() const { return m_nValue; }

private:
    int16_t m_nValue;  // the happiness
};

// Gives the target creature an effect; the message owns the effect until it
// runs.
class CMessageAddEffect : public CMessage {
public:
    static constexpr uint8_t kSubtype = 1;
    CMessageAddEffect(CGameEffect* pEffect, int32_t nSource, int32_t nTarget);
    ~CMessageAddEffect() override;
    void Run() override;
    uint8_t GetSubtype() const override { return kSubtype; }
    uint8_t GetCommKind() const override { return 1; }
    const CGameEffect* GetEffect() const { return m_pEffect; }

private:
    CGameEffect* m_pEffect;  // owned until handed to the creature
};

// Plays one sound-set entry of the target creature.
class CMessagePlaySoundSetEntry : public CMessage {
public:
    CMessagePlaySoundSetEntry(uint8_t nEntry, int32_t n1, int32_t n2, int32_t nSource, int32_t nTarget)
        : CMessage(nSource, nTarget), m_nEntry(nEntry), m_n1(n1), m_n2(n2) {}
    void Run() override;
    uint8_t GetEntry() const { return m_nEntry; }

private:
    uint8_t m_nEntry;  // sound-set entry
    int32_t m_n1;      // play flags
    int32_t m_n2;
};
