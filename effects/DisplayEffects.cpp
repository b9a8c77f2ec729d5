// Effects that show something on or around the creature, or move it: the
// alignment pulse, the explored map, teleports, animation sequences, texts,
// the casting glow of a school, spell-hit visuals and portrait icons.

#include <cstdint>
#include <cstdio>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectClasses.h"
#include "game/GameServices.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileBAM.h"
#include "projectile/ProjectileSpellVisuals.h"
#include "projectile/VEFObject.h"

namespace {

constexpr uint32_t kPulseLength = 0x1E0000;
constexpr uint32_t kLineTextBit = 0x8;
constexpr uint32_t kLineTextColour = 0xBED7D7;
constexpr uint32_t kSwapPlaces = 3;
constexpr uint32_t kNoIcon = 79;
constexpr uint32_t kDrawFlags = 8;

// What detecting one alignment shows: the three alignment bytes it finds,
// the pulse colour, the sound and the text.
struct CAlignmentSign {
    uint8_t nAlignments[3];
    uint32_t nColour;
    const char* pszSound;
    int32_t nStrref;
};
constexpr CAlignmentSign kAlignmentSigns[3] = {
    {{0x13, 0x23, 0x33}, 0xFF00, "EFF_M35A", 16505},
    {{0x12, 0x22, 0x32}, 0xFF800000, "EFF_M37", 16504},
    {{0x11, 0x21, 0x31}, 0xFF0000, "ACT_08", 16503},
};

// The glow of the schools 9..16 and their projectile indexes 110..117.
const char* const kSchoolGlows[8] = {"CGNecrom", "CGAltera", "CGEnchan", "CGAbjura",
                                     "CGIllusi", "CGConjur", "CGInvoca", "CGDivina"};
constexpr uint32_t kFirstSchool = 9;
constexpr uint16_t kFirstSchoolProjectile = 110;

const char* const kElementCells[3] = {"SHAir", "SHEarth", "SHWater"};
constexpr uint16_t kFirstElementProjectile = 118;

bool IsDeadNow(CGameSprite& target)
{
    return (target.GetDerivedStats().m_generalState & CGameSprite::kStateDead) != 0;
}

// A feedback line naming the creature, when the effect texts are on.
void ShowLine(CGameSprite& target, int32_t nStrref)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || (pGame->GetOptions().m_nEffectTextLevel & kLineTextBit) == 0)
        return;
    PostSpriteMessage(new CMessageDisplayText(int32_t(target.GetNameStrRef()), nStrref, target.GetNameColor(),
                                              kLineTextColour, -1, target.GetId(), target.GetId()));
}

CResRef Ref(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

// The place a spell-hit visual shows: the creature itself, or the
// effect's target point with no object.
struct CHitPlace {
    int32_t nId;
    CPoint pt;
};

// Fires a projectile built here from the creature toward the place at the
// creature's height, telling the other players first when bTell.
void FireVisual(CProjectile* pProjectile, uint16_t nIndex, CGameSprite& target, const CHitPlace& place, bool bTell)
{
    pProjectile->SetProjectileType(nIndex);
    const int32_t nHeight = pProjectile->GetTargetHeight(&target);
    if (bTell)
        PostSpriteMessage(new CMessageFireProjectile(nIndex, place.nId, place.pt, nHeight, target.GetId(),
                                                     target.GetId()));
    pProjectile->Fire(target.GetArea(), target.GetId(), place.nId, place.pt.x, place.pt.y, nHeight, 0);
}

// The visual effect of the name at the place, here and for the others.
void CreateVisualAt(const char* pszName, CGameSprite& target, const CHitPlace& place)
{
    CGameArea* pArea = target.GetArea();
    const CResRef visual = Ref(pszName);
    CVEFObject::CreateAt(visual, pArea, place.pt, place.nId, CPoint(-1, -1), 0, false, -1);
    PostSpriteMessage(new CMessageCreateVisualEffect(visual, pArea->GetResRef().GetResRefStr(), place.pt, place.pt.x,
                                                     place.pt.y, 0, target.GetId(), target.GetId()));
}

void FireSpellHit(const char* pszCell, const char* pszPalette, const char* pszSound, uint16_t nIndex,
                  CGameSprite& target, const CHitPlace& place)
{
    auto* pHit = new CProjectileSpellHit(Ref(pszCell), Ref(pszSound), Ref(pszPalette), kDrawFlags, 0);
    FireVisual(pHit, nIndex, target, place, true);
}

// The fire bursts of 32..34: local only, two pixels above the place.
void PlaceBurst(uint16_t nIndex, uint16_t nGradient, CGameSprite& target, const CHitPlace& place)
{
    auto* pBurst = new CProjectileExploding(nGradient);
    pBurst->SetProjectileType(nIndex);
    pBurst->SetColorRange(0, nGradient);
    pBurst->PlaceAt(target.GetArea(), place.pt.x, place.pt.y - 2);
}

void FireSkyStrike(const char* pszCell, uint32_t nDrawMode, uint16_t nIndex, CGameSprite& target,
                   const CHitPlace& place)
{
    auto* pStrike = new CProjectileSkyStrike(Ref(pszCell), CResRef(), 255, nDrawMode, 0, 30);
    FireVisual(pStrike, nIndex, target, place, false);
}

// Parameter 2 of 0..30 whose low two bits name an element: its cell, the
// palette of its strength and its index.
void ShowElementHit(uint32_t nKind, CGameSprite& target, const CHitPlace& place)
{
    const char* pszCell = kElementCells[nKind % 4];
    char szPalette[16] = {};
    if (nKind / 4 != 0)
        snprintf(szPalette, sizeof szPalette, "%s%u", pszCell, unsigned(nKind / 4));
    const uint16_t nIndex = uint16_t(kFirstElementProjectile + 3 * (nKind / 4) + nKind % 4);
    FireSpellHit(pszCell, szPalette, "", nIndex, target, place);
}

}  // namespace

int32_t CGameEffectDetectAlignment::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    if (GetParam2() >= std::size(kAlignmentSigns))
        return 1;
    const CAlignmentSign& sign = kAlignmentSigns[GetParam2()];
    const uint8_t nAlignment = target.GetAIType().GetAlignment();
    if (nAlignment != sign.nAlignments[0] && nAlignment != sign.nAlignments[1] && nAlignment != sign.nAlignments[2])
        return 1;
    CItemEffectRecord record;
    InitItemEffect(record, 50);
    record.m_nParam1 = sign.nColour;
    record.m_nParam2 = kPulseLength;
    if (CGameEffect* pPulse = CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1))
        target.AddEffect(pPulse, 1, 0, 1);
    PostSpriteMessage(new CMessagePlaySound(Ref(sign.pszSound), 1, target.GetId(), target.GetId()));
    ShowLine(target, sign.nStrref);
    return 1;
}

int32_t CGameEffectShowArea::ApplyEffect(CGameSprite& target)
{
    if (CGameArea* pArea = target.GetArea())
        PostSpriteMessage(new CMessageExploreArea(pArea->GetResRef().GetResRefStr(), target.GetId(), target.GetId()));
    SetDone(true);
    return 1;
}

int32_t CGameEffectTeleport::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    if (GetParam2() != kSwapPlaces) {
        const CPoint pt = GetTargetPoint();
        target.JumpToPoint(pt.x, pt.y, 1, 0, 0);
        return 1;
    }
    // Only a creature source has a move of its own to swap with.
    if (GetSourceId() == -1 || GetSourceId() == target.GetId())
        return 1;
    auto* pSource = dynamic_cast<CGameSprite*>(CProjectile::FindObject(GetSourceId()));
    if (pSource == nullptr)
        return 1;
    const CPoint ptTarget = target.GetPosition();
    const CPoint ptSource = GetSourcePoint();
    target.JumpToPoint(ptSource.x, ptSource.y, 1, 0, 0);
    pSource->JumpToPoint(ptTarget.x, ptTarget.y, 1, 0, 0);
    return 1;
}

int32_t CGameEffectSetSequence::ApplyEffect(CGameSprite& target)
{
    if (IsDeadNow(target))
        return 1;
    target.SetSequence(int16_t(GetParam2() & 0xFF));
    SetDone(true);
    return 1;
}

int32_t CGameEffectDisplayString::ApplyEffect(CGameSprite& target)
{
    if (IsDeadNow(target))
        return 1;
    if (GetParam1() != 0xFFFFFFFFu)
        ShowLine(target, int32_t(GetParam1()));
    SetDone(true);
    return 1;
}

int32_t CGameEffectCastingGlow::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    CGameArea* pArea = target.GetArea();
    CVisGame* pGame = Game();
    const uint32_t nSchool = GetParam2() - kFirstSchool;
    if (pArea == nullptr || pGame == nullptr || nSchool >= std::size(kSchoolGlows))
        return 1;
    const uint8_t nGlow = uint8_t(GetDuration() - pGame->GetWorldTimer().GetGameTime());
    auto* pGlow = new CProjectileSchoolCast(Ref(kSchoolGlows[nSchool]), CResRef(), CResRef(), kDrawFlags, nGlow, 0, 0);
    const uint16_t nIndex = uint16_t(kFirstSchoolProjectile + nSchool);
    pGlow->SetProjectileType(nIndex);
    pGlow->SetAimAtHeight(true);
    const int32_t nHeight = pGlow->GetTargetHeight(&target);
    const CPoint pt = target.GetPosition();
    PostSpriteMessage(new CMessageFireProjectile(nIndex, target.GetId(), pt, nHeight, target.GetId(), target.GetId()));
    pGlow->Fire(pArea, target.GetId(), target.GetId(), pt.x, pt.y, nHeight, 0);
    return 1;
}

int32_t CGameEffectVisualSpellHit::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    CGameArea* pArea = target.GetArea();
    if (pArea == nullptr)
        return 1;
    const CHitPlace place = GetParam1() == 0 ? CHitPlace{target.GetId(), target.GetPosition()}
                                             : CHitPlace{-1, GetTargetPoint()};
    const uint32_t nKind = GetParam2();
    if (nKind <= 30) {
        if (nKind % 4 != 3)
            ShowElementHit(nKind, target, place);
        return 1;
    }
    switch (nKind) {
    case 32:
        if (IsSessionOpen())
            CreateVisualAt("FIRENC01", target, place);
        else
            PlaceBurst(142, 67, target, place);
        break;
    case 33: PlaceBurst(143, 65, target, place); break;
    case 34: PlaceBurst(144, 69, target, place); break;
    case 35: FireSkyStrike("FlmStrk", 0, 145, target, place); break;
    case 36: FireSkyStrike("HLYMITE", 1, 146, target, place); break;
    case 37: FireSpellHit("SHAir", "SHAir7", "", 147, target, place); break;
    case 38: CreateVisualAt("SPDIMNDR", target, place); break;
    case 39: FireSpellHit("SPFDEATH", "", "EFF_P17", 207, target, place); break;
    default: break;  // 31 and 40 on have no visual
    }
    return 1;
}

int32_t CGameEffectPortraitIcon::ApplyEffect(CGameSprite& target)
{
    if (GetParam2() == kNoIcon)
        return 1;
    target.AddPortraitIcon(GetParam2());
    if (CVisGame* pGame = Game())
        pGame->UpdatePortraitById(target.GetId(), 1);
    return 1;
}
