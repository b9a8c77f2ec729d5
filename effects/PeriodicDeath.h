#pragma once

// The death animations a burning or electrical death leaves on the corpse:
// a few pulses of the impact visual and the damage sequence while the body
// greys from white to a dark grey, then the death sequence. They live in
// the creature's own periodic list until their last pulse.

#include <cstdint>

#include "effects/PeriodicEffect.h"

class CGameSprite;

// The shared fields and the copy; its own pass does nothing.
class CPeriodicEffectDeath : public CPeriodicEffect {
public:
    static constexpr uint16_t kKindDeath = 1;
    static constexpr uint8_t kFinalGrey = 75;

    CPeriodicEffectDeath() : CPeriodicEffect(kKindDeath) {}
    // A plain death animation with every field copied (a copy keeps the
    // state but not the pulses).
    CPeriodicEffect* Copy() const override;
    bool Process(CGameSprite& creature, uint32_t nElapsed) override;

    uint16_t GetCount() const { return m_nCount; }
    uint8_t GetGreyLevel() const { return m_nGrey; }
    uint8_t GetGreyStep() const { return m_nGreyStep; }

protected:
    // One pass: the first sets the length (4 to 9 pulses), plays the sound
    // and starts the impact visual of the kind (1 fire, 2 electrical);
    // every other pass greys the body, every second one pulses; the last
    // leaves the body at kFinalGrey. True after the last pass.
    bool Pulse(CGameSprite& creature, const char* pszSound, uint8_t nImpactKind);

    uint16_t m_nCount = 0;        // pulses left
    uint8_t m_nGrey = 255;        // grey level of the body's colour effect
    uint8_t m_nGreyStep = 0;      // taken off the level each pass
};

class CPeriodicEffectDeathFire : public CPeriodicEffectDeath {
public:
    bool Process(CGameSprite& creature, uint32_t nElapsed) override;
};

class CPeriodicEffectDeathElectric : public CPeriodicEffectDeath {
public:
    bool Process(CGameSprite& creature, uint32_t nElapsed) override;
};
