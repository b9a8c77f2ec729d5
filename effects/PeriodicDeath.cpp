#include "effects/PeriodicDeath.h"

#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "foundation/Numeric.h"
#include "messages/GameMessages.h"
#include "sound/Sound.h"

namespace {

constexpr int kDeathSoundChannel = 14;

// The sound at the creature for every machine, and here at once.
void PlayDeathPulseSound(CGameSprite& creature, const char* pszSound)
{
    CResRef sound;
    sound = pszSound;
    PostSpriteMessage(new CMessagePlaySound(sound, 0, creature.GetId(), creature.GetId()));
    CSound local;
    local.SetResRef(sound);
    local.SetLooping(0);
    local.SetChannel(kDeathSoundChannel, creature.GetArea());
    local.SetFireAndForget(1);
    const CPoint pt = creature.GetPosition();
    local.PlayAt(pt.x, pt.y, 0, false);
}

// The sequence for every machine, unless the body lies dead already.
void PostDeathPulseSequence(CGameSprite& creature, uint8_t nSequence)
{
    const uint16_t nCurrent = creature.GetCurrentSequence();
    if (nCurrent == uint16_t(CGameSprite::kSeqDie) || nCurrent == uint16_t(CGameSprite::kSeqDead))
        return;
    PostSpriteMessage(new CMessageSetSequence(nSequence, creature.GetId(), creature.GetId()));
}

uint32_t DeathPulseGrey(uint8_t n)
{
    return uint32_t(n) | uint32_t(n) << 8 | uint32_t(n) << 16;
}

}  // namespace

CPeriodicEffect* CPeriodicEffectDeath::Copy() const
{
    auto* pCopy = new CPeriodicEffectDeath;
    pCopy->m_nCount = m_nCount;
    pCopy->m_nGrey = m_nGrey;
    pCopy->m_nGreyStep = m_nGreyStep;
    pCopy->CopyBaseFrom(*this);
    return pCopy;
}

bool CPeriodicEffectDeath::Process(CGameSprite& creature, uint32_t nElapsed)
{
    (void)creature, (void)nElapsed;
    return false;
}

bool CPeriodicEffectDeath::Pulse(CGameSprite& creature, const char* pszSound, uint8_t nImpactKind)
{
    const int32_t nPass = m_nPassCounter++;
    CGameAnimation& animation = creature.GetAnimation();
    if (nPass == 0) {
        m_nCount = uint16_t(RandomRange(6) + 4);
        PlayDeathPulseSound(creature, pszSound);
        creature.PlayBloodEffect(nImpactKind, 0, uint8_t(m_nCount * 8));
        animation.SetColorEffectAll(0, DeathPulseGrey(m_nGrey), 1);
        PostDeathPulseSequence(creature, uint8_t(CGameSprite::kSeqDamage));
        m_nGreyStep = uint8_t((255 - kFinalGrey) / (m_nCount * 2));
        m_nGrey = uint8_t(m_nGrey - m_nGreyStep);
        return false;
    }
    if (m_nCount != 0) {
        animation.SetColorEffectAll(0, DeathPulseGrey(m_nGrey), 1);
        m_nGrey = uint8_t(m_nGrey - m_nGreyStep);
        if (m_nPassCounter % 2 == 0) {
            PostDeathPulseSequence(creature, uint8_t(CGameSprite::kSeqDamage));
            m_nCount--;
        }
        return false;
    }
    animation.SetColorEffectAll(0, DeathPulseGrey(kFinalGrey), 1);
    PostDeathPulseSequence(creature, uint8_t(CGameSprite::kSeqDie));
    return true;
}

bool CPeriodicEffectDeathFire::Process(CGameSprite& creature, uint32_t nElapsed)
{
    (void)nElapsed;
    return Pulse(creature, "FIRE", 1);
}

bool CPeriodicEffectDeathElectric::Process(CGameSprite& creature, uint32_t nElapsed)
{
    (void)nElapsed;
    return Pulse(creature, "ELEC2", 2);
}
