// Effects that test a creature's kind before anything else works on it, or
// act on it in one stroke: death and effect files by kind, the condition
// that lets the rest of a list work, an image tied to its master, traps,
// a jump to an enemy, the party raised, a wish and a rest's refresh.

#include "effects/GameEffectClasses.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/KindTest.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerMessages.h"

namespace {

constexpr uint32_t kStrokeDeadBit = 0x800;
constexpr uint32_t kDeathType512 = 0x200;
constexpr uint16_t kOpcodeResurrect = 32;
constexpr uint16_t kStrokePulseOpcode = 50;
constexpr uint32_t kJumpPulseColour = 0xFFFFFF00, kJumpPulseCycle = 0x50000;
constexpr int16_t kStatSetTrapsRoll = 32;   // the roll's low end, negated
constexpr int16_t kStatWisdom = 39;
constexpr int16_t kStatSetTraps = 137;
constexpr int16_t kStatImageMaster = 138, kStatImageKind = 139, kStatImageOf = 141;
constexpr uint16_t kFeedbackTrapLimit = 77, kFeedbackTrapEnemyNear = 60;
constexpr uint16_t kFeedbackTrapBackfired = 61, kFeedbackTrapSet = 62;
constexpr int32_t kTrapBackfireBelow = 25;
constexpr int kWishCount = 25;

bool IsDead(const CGameSprite& target)
{
    return (target.GetBaseStats().m_generalState & kStrokeDeadBit) != 0;
}

// The exact test of opcode 319: every field compared as it stands (0 is a
// value like any other); 10 is the record's first word, 11 the script name.
bool IsExactlyOfKind(const CGameSprite& target, uint32_t nField, uint32_t nValue, const CResRef& name)
{
    const CObjectSpecifier who = target.GetAIType();
    switch (nField) {
    case 2: return who.GetEnemyAlly() == nValue;
    case 3: return who.GetGeneral() == nValue;
    case 4: return who.GetRace() == nValue;
    case 5: return who.GetClass() == nValue;
    case 6: return who.GetSpecific() == nValue;
    case 7: return who.GetGender() == nValue;
    case 8: return who.GetAlignment() == nValue;
    case 9: return target.GetKitRaw() == nValue;
    case 10: return target.GetBaseStats().m_nameStrref == nValue;
    case 11: return target.GetScriptName().CompareNoCase(name.GetResRefStr()) == 0;
    default: return false;
    }
}

// The spell that a trap gone wrong casts at its setter: the trap's name
// with its eighth character made "F", or "F" added to a shorter one.
CResRef BackfireSpell(const CResRef& trap)
{
    CString name = trap.GetResRefStr();
    if (name.GetLength() >= 8)
        name = name.Left(7);
    CResRef spell;
    spell = name + 'F';
    return spell;
}

// The wish bounds of statistic 39, inclusive, for "SPWISH01".."SPWISH25".
struct SWishBounds {
    int32_t nLow, nHigh;
};
SWishBounds WishBounds(int nWish)
{
    switch (nWish) {
    case 1: case 2: case 3: case 4: case 6: return {10, 25};
    case 8: case 15: return {15, 25};
    case 18: case 20: case 21: return {0, 17};
    case 19: case 22: case 23: case 24: return {0, 9};
    default: return {0, 25};
    }
}

}  // namespace

int32_t CGameEffect238::ApplyEffect(CGameSprite& target)
{
    if (IsCreatureOfKind(target, GetParam2(), GetParam1())) {
        auto* pDeath = new CGameEffectDeath();
        pDeath->SetParam2(kDeathType512);
        pDeath->SetSourcePoint(GetSourcePoint());
        pDeath->SetSourceId(GetSourceId(), GetSecondObjectId());
        target.AddEffect(pDeath, 1, 1, 1);
    }
    SetDone(true);
    return 1;
}

int32_t CGameEffect283::ApplyEffect(CGameSprite& target)
{
    if (!IsCreatureOfSpecifiedKind(target, GetParam2(), GetParam1())) {
        SetDone(true);
        return 1;
    }
    ApplyCarriedEffect(*this, target, false);
    return 1;
}

int32_t CGameEffect319::ApplyEffect(CGameSprite& target)
{
    const bool bMatch = IsExactlyOfKind(target, GetParam2(), GetParam1(), GetResRef());
    return bMatch == (GetRecord().m_nPower == 1) ? 1 : 0;
}

int32_t CGameEffect237::ApplyEffect(CGameSprite& target)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 1;
    int32_t nMasterId;
    if (int32_t(GetParam1()) == -1) {
        nMasterId = GetSourceId();
        SetParam1(uint32_t(int32_t(pGame->GetPartySlot(nMasterId))));
    } else {
        nMasterId = pGame->GetCharacterId(int32_t(GetParam1()));
    }
    CDerivedStats& stats = target.GetDerivedStats();
    stats.SetStat(kStatImageMaster, nMasterId);
    stats.SetStat(kStatImageKind, int32_t(GetParam2()));
    CGameObject* pMaster = nullptr;
    if (CObjectTable::GetObject(nMasterId, pMaster) != 0 || pMaster == nullptr)
        return 1;
    if (pMaster->IsLocallyControlled() || !IsInParty(nMasterId))
        return 1;
    // A master run on another machine: its player is asked for its pairing
    // of this image, so that both machines link the same two objects.
    const int32_t nPlayerSlot =
        pGame->GetMultiplayerSettings().GetCharacterController(pGame->GetPartyOrderSlot(nMasterId));
    if (nPlayerSlot >= 0 && g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetMultiplayerMessages().SendObjectIdSync(
            g_pOstrelMesoth->GetNetwork().GetPlayerID(nPlayerSlot), target.GetId());
    pMaster = nullptr;
    if (CObjectTable::GetObject(nMasterId, pMaster) == 0 && pMaster != nullptr &&
        pMaster->GetObjectType() == CGameObject::kTypeSprite)
        static_cast<CGameSprite*>(pMaster)->GetDerivedStats().SetStat(kStatImageOf, target.GetId());
    return 1;
}

int32_t CGameEffect252::ApplyEffect(CGameSprite& target)
{
    CGameArea* pArea = target.GetArea();
    CVisGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr)
        return 1;
    CDerivedStats& temp = target.GetTempStats();
    int32_t nRoll = RandomInRange(100, -temp.GetStat(kStatSetTrapsRoll));
    if (CString(GetParentResRef()).Left(5).CompareNoCase("SPCL9") == 0)
        nRoll = 0;
    SetDone(true);
    const int64_t nTraps = int64_t(pArea->m_nTrapCount[0]) + pArea->m_nTrapCount[1];
    if (nTraps > pGame->GetRules().GetTrapLimit(target)) {
        target.FeedBack(kFeedbackTrapLimit, 0, 0, 0, 0, 0, CString());
        return 1;
    }
    const int32_t nEnemy = pArea->GetNearestObject(target.GetId(), target.GetAIType().MakeEnemySpecifier(),
                                                   target.GetVisualRange(), target.GetVisibleTerrainTable(), true, true,
                                                   0, 0);
    if (nEnemy != -1) {
        target.FeedBack(kFeedbackTrapEnemyNear, 0, 0, 0, 0, 0, CString());
        return 1;
    }
    if (nRoll >= temp.GetStat(kStatSetTraps)) {
        target.FeedBack(kFeedbackTrapBackfired, 0, 0, 0, 0, 0, CString());
        if (RandomInRange(100, temp.GetStat(kStatSetTrapsRoll)) < kTrapBackfireBelow)
            target.CastSpell(BackfireSpell(GetResRef()), &target, false, -1, nullptr, false, false);
        return 1;
    }
    target.FeedBack(kFeedbackTrapSet, 0, 0, 0, 0, 0, CString());
    target.CastSpellAtPoint(GetResRef(), GetTargetPoint(), false, -1, nullptr, false, true);
    return 1;
}

int32_t CGameEffect274::ApplyEffect(CGameSprite& target)
{
    CGameArea* pArea = target.GetArea();
    SetDone(true);
    if (pArea == nullptr || IsDead(target))
        return 1;
    std::vector<int32_t> ids;
    const CObjectSpecifier enemy = target.GetAIType().MakeEnemySpecifier();
    if (target.GetListNode() != nullptr)
        pArea->GetAllInRangeFromNode(target.GetListNode(), target.GetPosition(), enemy, target.GetVisualRange(),
                                     target.GetVisibleTerrainTable(), ids, true, 0);
    else
        pArea->GetAllInRange(target.GetPosition(), enemy, target.GetVisualRange(), target.GetVisibleTerrainTable(), ids,
                             true, 0);
    if (ids.empty())
        return 1;
    // Of several, never the first: it is the one nearest in the list.
    const size_t nPick = ids.size() == 1 ? 0 : size_t(RandomRange(int32_t(ids.size() - 1)) + 1);
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(ids[nPick], pObject) != 0 || pObject == nullptr) {
        SetDone(false);
        return 1;
    }
    const CPoint pt = pObject->GetPosition();
    target.JumpToPoint(pt.x, pt.y, 1, 0, 0);
    CItemEffectRecord record;
    InitItemEffect(record, kStrokePulseOpcode);
    record.m_nParam1 = kJumpPulseColour;
    record.m_nParam2 = kJumpPulseCycle;
    target.AddEffect(CGameEffect::DecodeEffect(record, target.GetPosition(), target.GetId(), GetTargetPoint(), -1),
                     1, 0, 1);
    return 1;
}

int32_t CGameEffect304::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 1;
    for (int32_t i = 0; i < pGame->GetNumCharacters(); i++) {
        CItemEffectRecord record;
        InitItemEffect(record, kOpcodeResurrect);
        CGameEffect* pRaise = CGameEffect::DecodeEffect(record, CPoint(-1, -1), target.GetId(), CPoint(-1, -1), -1);
        PostSpriteMessage(new CMessageAddEffect(pRaise, target.GetId(), pGame->GetPartyMemberId(i)));
    }
    return 1;
}

int32_t CGameEffect311::ApplyEffect(CGameSprite& target)
{
    // A statistic beyond the table's range is read at its nearest end, so
    // that some wish always accepts it.
    int32_t nWisdom = target.GetActiveStats().GetStat(kStatWisdom);
    nWisdom = nWisdom < 0 ? 0 : nWisdom > 25 ? 25 : nWisdom;
    int nWish;
    for (;;) {
        nWish = RandomRange(kWishCount) + 1;
        const SWishBounds bounds = WishBounds(nWish);
        if (nWisdom >= bounds.nLow && nWisdom <= bounds.nHigh)
            break;
    }
    char szSpell[9];
    std::snprintf(szSpell, sizeof szSpell, "SPWISH%02d", nWish);
    CResRef spell;
    spell = szSpell;
    target.CastSpell(spell, &target, false, -1, nullptr, true, false);
    SetDone(true);
    return 1;
}

int32_t CGameEffect316::ApplyEffect(CGameSprite& target)
{
    target.Rest(1, 0);
    SetDone(true);
    return 1;
}
