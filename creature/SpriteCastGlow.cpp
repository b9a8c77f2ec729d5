// What a creature shows and sounds while it casts: the casting voice and glow
// when casting begins (with the spell's own casting effects), the spell's
// sound when the cast sequence starts, and the range test of a spell.

#include <cstdio>
#include <memory>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "game/GameOptions.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "script/SpellRelease.h"

namespace {

constexpr int kCastingChannel = 4;
constexpr uint16_t kOpcodeCastingGlow = 140;
constexpr uint16_t kOpcodeSparkle = 41;
constexpr uint16_t kTimingEndTime = 0x1000;
constexpr uint32_t kGlowTail = 4;       // ticks the glow outlasts the casting time

// Casting graphics 9..16 have a voiced glow; 17..34 sparkle.
constexpr uint16_t kFirstGlow = 9, kLastGlow = 16, kLastSparkle = 34;

// The sound number of each voiced glow, by graphic 9..16.
constexpr const char* kGlowNumbers[] = {"07", "08", "05", "02", "01", "03", "06", "04"};
// The sparkle colour of graphics 17..25; 26..34 repeat them.
constexpr uint32_t kSparkleColours[] = {2, 1, 2, 4, 5, 11, 6, 7, 8};

bool IsVoicedGlow(uint16_t g) { return g >= kFirstGlow && g <= kLastGlow; }

// Casting time after statistic 77, never below 0.
int32_t CastingTime(const CGameSprite& sprite, const uint8_t* pAbility)
{
    const int32_t t = int16_t(ReadLE16(pAbility + CSpellLink::kAbilitySpeed)) - sprite.GetActiveStats().m_stat77;
    return t < 0 ? 0 : t;
}

// The glow's item-effect record for the graphic, its duration an end time.
CItemEffectRecord GlowRecord(uint16_t g, int32_t t)
{
    CItemEffectRecord record;
    InitItemEffect(record, 0);
    if (g >= kFirstGlow && g <= kLastSparkle) {
        if (IsVoicedGlow(g)) {
            record.m_nOpcode = kOpcodeCastingGlow;
            record.m_nParam2 = g;
        } else {
            record.m_nOpcode = kOpcodeSparkle;
            record.m_nParam2 = 3;
            record.m_nParam1 = kSparkleColours[(g - kLastGlow - 1) % 9];
        }
        record.m_nTiming = kTimingEndTime;
        CVisGame* pGame = Game();
        const uint32_t nNow = pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0;
        record.m_nDuration = nNow + uint32_t(CGameSprite::kStepsPerUnit * t);
    }
    record.m_nDuration += kGlowTail;
    return record;
}

}  // namespace

void CGameSprite::PlayCastingSound(const CResRef& name)
{
    m_sndCasting.SetChannel(kCastingChannel, GetArea());
    m_sndCasting.SetResRef(name);
    m_sndCasting.PlayAt(GetPosition().x, GetPosition().y, GetZ(), false);
    // Played here already: the message reaches only the other machines.
    auto* pMessage = new CMessagePlaySound(name, 0, GetId(), GetId());
    pMessage->m_nChannel = kCastingChannel;
    PostMessage(pMessage);
}

CResRef CGameSprite::GetCastingGlowSound(const CSpellLink& spell, const uint8_t* pAbility) const
{
    const int32_t t = CastingTime(*this, pAbility);
    const uint16_t g = spell.GetCastingAnimation();
    char chVoice;
    if (t < 3)
        chVoice = 'S';
    else
        chVoice = m_baseStats.m_sex == 2 ? 'F' : (m_baseStats.m_sex == 3 || m_baseStats.m_sex == 4) ? 'S' : 'M';
    if ((m_animation.GetAnimationId() & 1) != 0)
        chVoice = 'S';
    char szName[9];
    snprintf(szName, sizeof szName, "CHA_%c%c%s", chVoice, spell.GetType() == kPriestSpell ? 'P' : 'M',
             IsVoicedGlow(g) ? kGlowNumbers[g - kFirstGlow] : "05");
    CResRef name;
    name = szName;
    return name;
}

void CGameSprite::StartCastingGlow(const CSpellLink* pSpell, const uint8_t* pAbility, const CPoint& pt)
{
    if (pSpell == nullptr || pAbility == nullptr)
        return;
    const int32_t t = CastingTime(*this, pAbility);
    const uint16_t g = pSpell->GetCastingAnimation();
    if (IsVoicedGlow(g) && t >= 1)
        PlayCastingSound(GetCastingGlowSound(*pSpell, pAbility));

    const CItemEffectRecord record = GlowRecord(g, t);
    CVisGame* pGame = Game();
    const bool bGlowsOff = pGame != nullptr && pGame->GetOptions().CastingGlowsDisabled();
    if ((GetActiveStats().m_generalState & kStateInvisible) == 0 && !bGlowsOff) {
        if (CGameEffect* pGlow = CGameEffect::DecodeEffect(record, pt, GetId(), CPoint(-1, -1), -1))
            PostMessage(new CMessageAddEffect(pGlow, GetId(), GetId()));
    }
    HandOutCastingEffects(*pSpell);
}

// The spell's casting effects go out from the caster itself: kinds 1 and 9
// to it, 3..8 to their group, anything else nowhere.
void CGameSprite::HandOutCastingEffects(const CSpellLink& spell)
{
    spell_release::CHandOver how;
    how.m_pCaster = this;
    how.m_pTarget = this;  // kind 7 takes the caster's own specific byte
    for (int32_t i = 0; i < spell.GetCastingEffectCount(); i++) {
        std::unique_ptr<CGameEffect> pEffect(spell.CreateCastingEffect(i));
        if (pEffect == nullptr)
            continue;
        pEffect->SetSourcePoint(GetPosition());
        pEffect->SetSourceId(GetId(), GetId());
        pEffect->SetTargetPoint(GetPosition().x, GetPosition().y);
        const uint32_t nKind = pEffect->GetTargetType();
        if (nKind == 1 || nKind == 9)
            PostMessage(new CMessageAddEffect(pEffect.release(), GetId(), GetId()));
        else if (nKind >= 3 && nKind <= 8)
            spell_release::HandToGroup(pEffect.release(), how);
    }
}

void CGameSprite::PlaySpellSound(const CSpellLink* pSpell, const uint8_t* pAbility)
{
    if (pSpell == nullptr || pAbility == nullptr)
        return;
    m_sndCasting.Stop();
    PlayCastingSound(pSpell->GetCompletionSound());
}

bool CGameSprite::InSpellRange(const CSpellLink* pSpell, const CPoint& pt) const
{
    if (pSpell == nullptr)
        return false;
    const int32_t nAbility = spell_release::ChooseAbility(*pSpell, GetCasterLevel(*pSpell, true));
    const uint8_t* pAbility = nAbility < 0 ? nullptr : pSpell->GetAbility(nAbility);
    if (pAbility == nullptr)
        return false;
    const uint16_t nRange = ReadLE16(pAbility + CSpellLink::kAbilityRange);
    if (nRange == kUnlimitedRange)
        return true;
    const int64_t dx = int64_t(pt.x / CAreaSearchMap::kCellWidth) - GetPosition().x / CAreaSearchMap::kCellWidth;
    const int64_t dy = int64_t(pt.y / CAreaSearchMap::kCellHeight) - GetPosition().y / CAreaSearchMap::kCellHeight;
    const int64_t nReach = int64_t(nRange) + 2;
    return dx * dx + dy * dy <= nReach * nReach;
}
