// Effects that strike by the creature's current hit points, and the timed
// switching off of a creature with its own release.

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectList.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "resource/2DArray.h"

namespace {

constexpr uint32_t kThresholdTextColor = 0xBED7D7;
constexpr uint32_t kTextStunned = 74272;
constexpr uint32_t kIconStunned = 55;
constexpr uint32_t kIconSwitchedOff = 79;
constexpr uint32_t kDeathKind = 4;
constexpr uint16_t kOpcodeSleep = 39, kOpcodeStun = 45;
constexpr uint16_t kTimingDelayedPermanent = 4;
constexpr int32_t kMaxDice = 255;            // dice and sides a table row may ask for
constexpr int64_t kTicksPerRolledPoint = 100;
constexpr uint32_t kTicksPerSecond = 15;

// Sends the creature an effect of the opcode lasting nSeconds, from itself.
void SendTimed(CGameSprite& target, uint16_t nOpcode, uint32_t nSeconds)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nTiming = 0;
    record.m_nDuration = nSeconds;
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, target.GetPosition(), target.GetId(), CPoint(-1, -1), -1);
    if (pEffect != nullptr)
        PostSpriteMessage(new CMessageAddEffect(pEffect, target.GetId(), target.GetId()));
}

void PostActivity(CGameSprite& target, uint32_t nOn)
{
    PostSpriteMessage(new CMessageSetActivity(nOn, target.GetId(), target.GetId()));
}

int32_t HitPoints(CGameSprite& target)
{
    return target.GetBaseStats().m_hitPoints;
}

// A cell of "INTMOD" as a count of dice or sides: 0 for a missing table or a
// cell that is not a number, and never more than a handful of dice.
int32_t IntModCell(int32_t nColumn, int32_t nRow)
{
    CVisGame* pGame = Game();
    const C2DArray* pTable = pGame != nullptr ? pGame->GetRules().FindTable("INTMOD") : nullptr;
    if (pTable == nullptr)
        return 0;
    const char* pszCell = pTable->CellAt(CPoint(nColumn, nRow));
    char* pEnd = nullptr;
    const long long n = std::strtoll(pszCell, &pEnd, 10);
    if (pEnd == pszCell || *pEnd != '\0')
        return 0;
    return int32_t(std::clamp<long long>(n, 0, kMaxDice));
}

void PlayLeavingSound(CGameSprite& target, const char* pszSound)
{
    CResRef sound;
    sound = pszSound;
    PostSpriteMessage(new CMessagePlaySound(sound, 1, target.GetId(), target.GetId()));
}

}  // namespace

int32_t CGameEffect209::ApplyEffect(CGameSprite& target)
{
    if (HitPoints(target) < 60)
        GiveDeathFrom(*this, target, kDeathKind);
    SetDone(true);
    return 1;
}

namespace {

// The party slot of the creature: 0 for the first member, -1 outside the
// party or the game.
int16_t PartySlotOf(const CGameSprite& target)
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetPartySlot(target.GetId()) : int16_t(-1);
}

}  // namespace

int32_t CGameEffect168::ApplyEffect(CGameSprite& target)
{
    if (PartySlotOf(target) > 0) {
        SetPartingDialog(target);
        target.LeaveParty();
    }
    // Asked again on every pass while the effect lasts.
    target.RequestClearActions(1);
    return 1;
}

int32_t CGameEffect211::ApplyEffect(CGameSprite& target)
{
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetNoGameOver()) {
        GiveDeathFrom(*this, target, kDeathKind);
        SetDone(true);
        return 1;
    }
    RecordCreatureDeath(target, GetSourceId(), false);
    const int16_t nSlot = PartySlotOf(target);
    if (nSlot == 0) {
        pGame->StartGameOver();
    } else if (nSlot > 0) {
        SetPartingDialog(target);
        PostSpriteMessage(new CMessageSetVariable("KickedOut", "LOCALS", 1, 0, target.GetId(), target.GetId()));
        target.LeaveParty();
    } else {
        target.DropAllItems(1, 0);
    }
    if (GetRecord().m_nFirstApply != 0) {
        GetRecord().m_nFirstApply = 0;
        target.ReleaseAreaCounters(true);
    }
    // Stays while the creature is imprisoned; switched off, it is not
    // processed again.
    PostActivity(target, 0);
    return 1;
}

int32_t CGameEffect217::ApplyEffect(CGameSprite& target)
{
    if (HitPoints(target) < 20)
        SendTimed(target, kOpcodeSleep, 30);
    SetDone(true);
    return 1;
}

void CGameEffect217::OnRemove(CGameSprite& target)
{
    PlayLeavingSound(target, "EFF_E06");
}

int32_t CGameEffect210::ApplyEffect(CGameSprite& target)
{
    const int32_t nHp = HitPoints(target);
    const int nDice = nHp < 30 ? 4 : nHp < 60 ? 2 : nHp < 90 ? 1 : 0;
    const int32_t k = nHp < 30 ? 1 : nHp < 60 ? 2 : 3;
    if (nDice > 0) {
        int64_t nTotal = 0;
        if (GetRecord().m_nFirstApply != 0) {
            const int32_t nLuck = target.GetTempStats().m_luck;
            for (int n = 0; n < nDice; n++)
                nTotal += RandomInRange(4, k - nLuck) + 1;
            PostSpriteMessage(new CMessageDisplayText(target.GetNameStrRef(), int32_t(kTextStunned),
                                                      target.GetNameColor(), kThresholdTextColor, -1, target.GetId(),
                                                      target.GetId()));
        }
        SendTimed(target, kOpcodeStun, uint32_t(std::clamp<int64_t>(nTotal * 6, 0, UINT32_MAX)));
        target.AddPortraitIcon(kIconStunned);
    }
    GetRecord().m_nFirstApply = 0;
    SetDone(true);
    return 1;
}

void CGameEffect210::OnRemove(CGameSprite& target)
{
    PlayLeavingSound(target, "EFF_E06");
}

void CGameEffect213::OnAddSpecific(CGameSprite& target)
{
    if (GetParam2() != 0)
        return;
    const CDerivedStats& previous = target.GetTempStats();
    const int32_t nRow = previous.m_INT;
    const int32_t nDice = IntModCell(3, nRow);
    const int32_t nSides = IntModCell(4, nRow);
    int64_t nTotal = 0;
    for (int32_t n = 0; n < nDice; n++)
        nTotal += RandomInRange(nSides, -previous.m_luck) + 1;
    // Worked out in 64 bits: the end must not wrap past the clock.
    const int64_t nEnd = int64_t(WorldTime()) + nTotal * kTicksPerRolledPoint;
    SetDuration(uint32_t(std::clamp<int64_t>(nEnd, 0, UINT32_MAX)));
    // The field now holds the end itself, which a relative timing would
    // count from now a second time.
    if (GetTimingMode() == 0 || GetTimingMode() == 10)
        SetTiming(kTimingEndTime);
}

int32_t CGameEffect213::ApplyEffect(CGameSprite& target)
{
    if (GetRecord().m_nFirstApply != 0) {
        GetRecord().m_nFirstApply = 0;
        SetTiming(kTimingPermanent);
        auto* pRelease = new CGameEffect212();
        pRelease->SetSourcePoint(GetSourcePoint());
        pRelease->SetSourceId(GetSourceId(), GetSecondObjectId());
        pRelease->SetTiming(kTimingDelayedPermanent);
        pRelease->SetDuration((GetDuration() - WorldTime()) / kTicksPerSecond);
        pRelease->SetParam2(GetParam2());
        target.AddEffect(pRelease, 1, 1, 1);
    }
    target.AddPortraitIcon(kIconSwitchedOff);
    PostActivity(target, 0);
    return 1;
}

void CGameEffect213::OnRemove(CGameSprite& target)
{
    PlayProtectionEndSound(target);
}

namespace {

// A new effect of the class, timed from now, with the second parameter 1.
template <class T>
void GiveTimed(CGameSprite& target, uint32_t nSeconds)
{
    auto* pEffect = new T();
    pEffect->SetTiming(0);
    pEffect->SetDuration(nSeconds);
    pEffect->SetParam2(1);
    target.AddEffect(pEffect, 1, 1, 1);
}

}  // namespace

int32_t CGameEffect212::ApplyEffect(CGameSprite& target)
{
    if (GetParam2() != 0)
        if (CGameArea* pArea = target.GetArea()) {
            const int64_t nRecent =
                int64_t(pArea->GetReleases(1)) + pArea->GetReleases(2) - int64_t(pArea->GetExtensions());
            if (nRecent > 3 && pArea->GetSongTimer() > 0) {
                pArea->CountExtension();
                GiveTimed<CGameEffect213>(target, 4);
                GiveTimed<CGameEffect312>(target, 6);
                SetDone(true);
                return 1;
            }
            pArea->CountRelease();
        }
    CGameEffectList& equipped = target.GetEquippedEffectList();
    CGameEffectList& timed = target.GetTimedEffectList();
    if (equipped.HasEffect(211) || timed.HasEffect(211))
        RecordCreatureDeath(target, GetSourceId(), true);
    for (CGameEffectList* pList : {&equipped, &timed}) {
        pList->RemoveEffects(target, 211, pList->GetCurrentPosition());
        pList->RemoveEffects(target, 213, pList->GetCurrentPosition());
    }
    PostActivity(target, 1);
    SetDone(true);
    return 1;
}
