// The spell protections: each writes one entry of the lists that the
// resistance check reads when an effect is offered, afresh on every build,
// so a protection lasts exactly as long as its effect. The counting ones
// keep their count in their own first parameter, which the check wears
// down.

#include "effects/GameEffectClasses.h"

#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "messages/GameMessages.h"

namespace {

constexpr uint32_t kIconTurning = 65;
constexpr uint32_t kIconProtected = 67;
constexpr uint32_t kIconCounted = 73;

void Append(CValueList& list, uint32_t nValue, CGameSprite& target, uint32_t nIcon)
{
    list.push_back(nValue);
    if (nIcon != 0)
        target.AddPortraitIcon(nIcon);
}

// A level pair of the level in the second parameter, counting down the
// first; a spent count ends the effect.
void FillLevelPair(CGameEffect& effect, CValuePair (&pairs)[CDerivedStats::kSpellLevels], CGameSprite& target,
                   uint32_t nIcon)
{
    if (int32_t(effect.GetParam1()) < 1) {
        effect.SetDone(true);
        return;
    }
    const uint32_t nLevel = effect.GetParam2();
    if (nLevel >= uint32_t(CDerivedStats::kSpellLevels))
        return;
    pairs[nLevel].m_nFirst = 1;
    pairs[nLevel].m_nSecond = effect.GetParam1();
    target.AddPortraitIcon(nIcon);
}

// A counted entry (type, count) while the count lasts.
void FillCounted(CGameEffect& effect, CValuePairList& list, CGameSprite& target, uint32_t nIcon)
{
    if (int32_t(effect.GetParam1()) <= 0) {
        effect.SetDone(true);
        return;
    }
    CValuePair entry;
    entry.m_nFirst = effect.GetParam2();
    entry.m_nSecond = effect.GetParam1();
    list.push_back(entry);
    target.AddPortraitIcon(nIcon);
}

void AppendResRef(CResRefValueList& list, const CResRef& resRef, uint32_t nValue)
{
    CResRefValue entry;
    entry.m_resRef = resRef;
    entry.m_nValue = nValue;
    list.push_back(entry);
}

}  // namespace

void PlayProtectionEndSound(CGameSprite& target)
{
    CResRef sound;
    sound = "EFF_E02";
    PostSpriteMessage(new CMessagePlaySound(sound, 1, target.GetId(), target.GetId()));
}

int32_t CGameEffect197::ApplyEffect(CGameSprite& target)
{
    Append(target.GetDerivedStats().m_values197, GetParam2(), target, 0);
    return 1;
}

int32_t CGameEffect198::ApplyEffect(CGameSprite& target)
{
    if (CGameEffect* pPattern = MakeEffectPattern(uint16_t(GetParam2() & 0xFFFF), 0)) {
        pPattern->SetMatchOpcodeOnly();
        target.GetDerivedStats().m_effects198.emplace_back(pPattern);
    }
    target.AddPortraitIcon(kIconProtected);
    return 1;
}

int32_t CGameEffect199::ApplyEffect(CGameSprite& target)
{
    const int32_t nLevel = int32_t(GetParam1());
    if (nLevel < 0 || nLevel >= CDerivedStats::kSpellLevels)
        return 1;
    target.GetDerivedStats().m_spellLevelB[nLevel] = 1;
    target.AddPortraitIcon(kIconProtected);
    return 1;
}

int32_t CGameEffect200::ApplyEffect(CGameSprite& target)
{
    FillLevelPair(*this, target.GetDerivedStats().m_spellLevelC, target, kIconTurning);
    return 1;
}

void CGameEffect200::OnRemove(CGameSprite& target)
{
    PlayProtectionEndSound(target);
}

int32_t CGameEffect201::ApplyEffect(CGameSprite& target)
{
    FillLevelPair(*this, target.GetDerivedStats().m_spellLevelD, target, kIconProtected);
    return 1;
}

void CGameEffect201::OnRemove(CGameSprite& target)
{
    PlayProtectionEndSound(target);
}

int32_t CGameEffect202::ApplyEffect(CGameSprite& target)
{
    Append(target.GetDerivedStats().m_values202, GetParam2(), target, kIconProtected);
    return 1;
}

int32_t CGameEffect203::ApplyEffect(CGameSprite& target)
{
    Append(target.GetDerivedStats().m_values203, GetParam2(), target, kIconProtected);
    return 1;
}

int32_t CGameEffect204::ApplyEffect(CGameSprite& target)
{
    Append(target.GetDerivedStats().m_values204, GetParam2(), target, 0);
    return 1;
}

int32_t CGameEffect205::ApplyEffect(CGameSprite& target)
{
    Append(target.GetDerivedStats().m_values205, GetParam2(), target, 0);
    return 1;
}

int32_t CGameEffect206::ApplyEffect(CGameSprite& target)
{
    const uint32_t nText = GetParam1() != 0 ? GetParam1() : uint32_t(-1);
    AppendResRef(target.GetDerivedStats().m_resRefs206, GetResRef(), nText);
    return 1;
}

int32_t CGameEffect207::ApplyEffect(CGameSprite& target)
{
    AppendResRef(target.GetDerivedStats().m_resRefs207, GetResRef(), uint32_t(-1));
    return 1;
}

int32_t CGameEffect223::ApplyEffect(CGameSprite& target)
{
    FillCounted(*this, target.GetDerivedStats().m_pairs223, target, kIconCounted);
    return 1;
}

int32_t CGameEffect226::ApplyEffect(CGameSprite& target)
{
    FillCounted(*this, target.GetDerivedStats().m_pairs226, target, kIconCounted);
    return 1;
}

int32_t CGameEffect227::ApplyEffect(CGameSprite& target)
{
    FillCounted(*this, target.GetDerivedStats().m_pairs227, target, kIconProtected);
    return 1;
}

int32_t CGameEffect228::ApplyEffect(CGameSprite& target)
{
    FillCounted(*this, target.GetDerivedStats().m_pairs228, target, kIconProtected);
    return 1;
}
