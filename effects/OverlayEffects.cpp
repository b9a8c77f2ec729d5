// The protective overlays (opcodes 153-158), the mirror images' count
// (159) and the stone-grey skins (218, 314): each sets its statistics on
// every pass and switches its overlay on through a message every machine
// runs. The creature's own pass switches an overlay off once its statistic
// is no longer set.

#include "effects/GameEffectClasses.h"

#include <cstdint>

#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"

namespace {

constexpr int16_t kOverlayStatEntangle = 62, kOverlayStatSanctuary = 63, kOverlayStatMinorGlobe = 64, kOverlayStatShield = 65,
                  kOverlayStatGrease = 66, kOverlayStatWeb = 67, kOverlayStatSkins = 88, kOverlayStatGreySkins = 199;
constexpr uint32_t kOverlayStateHeld = 0x20, kOverlayStateMirrorImages = 0x40000000;
// Visual-state kinds of the overlays and of the image count.
constexpr uint8_t kOverlayVisualEntangle = 1, kOverlayVisualImages = 3, kOverlayVisualSanctuary = 4, kOverlayVisualMinorGlobe = 5,
                  kOverlayVisualShield = 6, kOverlayVisualWeb = 7, kOverlayVisualGrease = 8;
constexpr uint32_t kOverlaySanctuaryShown = 0xFFBD63, kOverlaySanctuarySent = 0xA57200;
constexpr uint32_t kOverlayIconSkins = 80;
constexpr uint8_t kOverlaySkinColour = 72;

void OverlaySend(CGameSprite& target, uint8_t nKind, uint8_t nValue)
{
    PostSpriteMessage(new CMessageSetEffectVisual(nKind, nValue, target.GetId(), target.GetId()));
}

// A creature restored with the overlay showing keeps its running animation
// until its first pass is over; after that every pass says it again.
void SwitchOverlayOn(CGameSprite& target, uint8_t nKind, int nOverlay)
{
    if (target.GetOverlayShown(nOverlay) != 0 && target.GetInitialEvaluation())
        return;
    OverlaySend(target, nKind, 1);
}

bool OverlayIsDead(CGameSprite& target)
{
    return (target.GetBaseStats().m_generalState & CGameSprite::kStateDead) != 0;
}

// Opcodes 218 and 314: nStat counts the skins left.
void OverlayApplySkins(CGameEffect& effect, CGameSprite& target, int16_t nStat)
{
    if (OverlayIsDead(target)) {
        effect.SetDone(true);
        return;
    }
    target.GetDerivedStats().SetStat(nStat, int32_t(effect.GetParam1()));
    if (effect.GetParam1() == 0) {
        effect.SetDone(true);
        return;
    }
    target.AddPortraitIcon(kOverlayIconSkins);
    if (!target.GetAnimation().QueryDeathMode())
        return;
    target.RequestColorRefresh(1);
    for (uint8_t nRange = 0; nRange < CColorRange::kRanges; nRange++) {
        target.GetDerivedStats().m_colorRanges.push_back(CColorRange{nRange, kOverlaySkinColour});
        target.GetAnimation().SetColorRange(nRange, kOverlaySkinColour);
    }
}

// The skins are gone: their sound, and the creature's own colours back.
void OverlayRemoveSkins(CGameSprite& target)
{
    CResRef sound;
    sound = "EFF_E02";
    PostSpriteMessage(new CMessagePlaySound(sound, 1, target.GetId(), target.GetId()));
    target.RequestColorRefresh(1);
}

// Entangling and grease shut each other out: the later one wins, and the
// other's overlay goes off.
void ReplaceOverlay(CGameSprite& target, int16_t nOffStat, uint8_t nOffVisual, int16_t nOnStat, uint8_t nOnVisual,
                    int nOverlay)
{
    target.GetDerivedStats().SetStat(nOffStat, 0);
    OverlaySend(target, nOffVisual, 0);
    target.GetDerivedStats().SetStat(nOnStat, 1);
    SwitchOverlayOn(target, nOnVisual, nOverlay);
}

}  // namespace

int32_t CGameEffectSanctuary::ApplyEffect(CGameSprite& target)
{
    CDerivedStats& derived = target.GetDerivedStats();
    derived.SetStat(kOverlayStatSanctuary, 1);
    target.RequestColorEffectsReset(1);
    // The animation shows a warmer gold than the entry other machines get.
    for (uint8_t nBase : {uint8_t(0), uint8_t(16), uint8_t(32), uint8_t(48)}) {
        for (uint8_t nRange = nBase; nRange <= nBase + 6; nRange++) {
            target.GetAnimation().SetColorEffect(1, nRange, kOverlaySanctuaryShown, 1);
            derived.m_colorEffects.push_back(CColorEffect{1, nRange, kOverlaySanctuarySent, 1});
        }
    }
    SwitchOverlayOn(target, kOverlayVisualSanctuary, CGameSprite::kOverlaySanctuary);
    return 1;
}

int32_t CGameEffect154::ApplyEffect(CGameSprite& target)
{
    ReplaceOverlay(target, kOverlayStatGrease, kOverlayVisualGrease, kOverlayStatEntangle, kOverlayVisualEntangle,
                   CGameSprite::kOverlayEntangle);
    return 1;
}

int32_t CGameEffect155::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().SetStat(kOverlayStatMinorGlobe, 1);
    SwitchOverlayOn(target, kOverlayVisualMinorGlobe, CGameSprite::kOverlayMinorGlobe);
    return 1;
}

int32_t CGameEffect156::ApplyEffect(CGameSprite& target)
{
    if (OverlayIsDead(target)) {
        SetDone(true);
        return 1;
    }
    target.GetDerivedStats().SetStat(kOverlayStatShield, 1);
    SwitchOverlayOn(target, kOverlayVisualShield, CGameSprite::kOverlayShield);
    return 1;
}

int32_t CGameEffect157::ApplyEffect(CGameSprite& target)
{
    CDerivedStats& derived = target.GetDerivedStats();
    derived.SetStat(kOverlayStatWeb, 1);
    SwitchOverlayOn(target, kOverlayVisualWeb, CGameSprite::kOverlayWeb);
    derived.SetStat(CGameSprite::kStatHeld, 1);
    derived.m_generalState |= kOverlayStateHeld;
    return 1;
}

int32_t CGameEffect158::ApplyEffect(CGameSprite& target)
{
    ReplaceOverlay(target, kOverlayStatEntangle, kOverlayVisualEntangle, kOverlayStatGrease, kOverlayVisualGrease,
                   CGameSprite::kOverlayGrease);
    return 1;
}

int32_t CGameEffect159::ApplyEffect(CGameSprite& target)
{
    if (OverlayIsDead(target)) {
        SetDone(true);
        return 1;
    }
    target.GetDerivedStats().m_generalState |= kOverlayStateMirrorImages;
    const uint8_t nImages = uint8_t(GetParam1());
    if (target.GetMirrorImages() != GetParam1() || !target.GetInitialEvaluation())
        OverlaySend(target, kOverlayVisualImages, nImages);
    if (GetParam1() == 0)
        SetDone(true);
    return 1;
}

int32_t CGameEffect218::ApplyEffect(CGameSprite& target)
{
    OverlayApplySkins(*this, target, kOverlayStatSkins);
    return 1;
}

void CGameEffect218::OnRemove(CGameSprite& target)
{
    OverlayRemoveSkins(target);
}

int32_t CGameEffect314::ApplyEffect(CGameSprite& target)
{
    OverlayApplySkins(*this, target, kOverlayStatGreySkins);
    return 1;
}

void CGameEffect314::OnRemove(CGameSprite& target)
{
    OverlayRemoveSkins(target);
}
