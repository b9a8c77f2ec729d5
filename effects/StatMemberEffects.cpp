// The statistic effects of opcodes 233 to 323: one table row per member that
// only writes statistics, run by one body, and the members with rules of
// their own.
//
// A row's rule, on its statistic s, p1 and p2 the effect's parameters:
//   SetP1, SetP2, SetOne   derived s := p1, p2 or 1
//   AddP1                  derived s += p1, whatever p2
//   ThreeMode              p2 0: the row's block s += p1 (add view)
//                          p2 1: derived s := p1 (set view)
//                          p2 2: derived s := base x p1 / 100 (percentage
//                                view; base from the row's block)
//                          any other p2: nothing
//   AddOrSet               p2 0: bonus s += p1; p2 1: derived s := p1
//   Pick                   p2 0: derived s := p1; p2 1: derived s2 := p1
// The views read p1 whole, as its low 16 bits signed, or as its low byte.
// Sums and products are taken in 64 bits and held to the field's width
// (16 or 32 bits, signed); a set is cut to the field as the statistic's
// writer cuts it. Each row says on which of the three-mode paths the effect
// clears its done flag (so that it stays in the list).

#include "effects/GameEffectClasses.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "creature/GameSprite.h"
#include "effects/EffectArithmetic.h"

namespace {

enum class EMemberRule : uint8_t { SetP1, SetP2, SetOne, AddP1, ThreeMode, AddOrSet, Pick };
enum class EMemberBlock : uint8_t { Derived, Bonus, Temp };
enum class EMemberView : uint8_t { Whole, I16, U8 };

// Done-0 paths of a row: the three modes, and every call.
constexpr uint8_t kMemberKeepAdd = 0x1;
constexpr uint8_t kMemberKeepSet = 0x2;
constexpr uint8_t kMemberKeepPercent = 0x4;
constexpr uint8_t kMemberKeepAlways = 0x8;

struct CStatMember {
    uint16_t nOpcode;          // effect opcode
    EMemberRule eRule;         // what the body does
    int16_t nStat;             // statistic id written
    int16_t nStat2;            // Pick: the statistic of p2 = 1
    uint8_t nWidth;            // bits of the statistic's field
    EMemberBlock eAddBlock;    // where an add lands
    EMemberBlock ePercentOf;   // where a percentage takes its base
    EMemberView eAddView;      // p1 as an add reads it
    EMemberView eSetView;      // p1 as a set reads it
    EMemberView ePercentView;  // p1 as a percentage reads it
    uint8_t nKeep;             // done-0 paths
};

using R = EMemberRule;
using B = EMemberBlock;
using V = EMemberView;

constexpr CStatMember Set2(uint16_t nOpcode, int16_t nStat)
{
    return {nOpcode, R::SetP2, nStat, 0, 32, B::Derived, B::Derived, V::Whole, V::Whole, V::Whole, 0};
}
constexpr CStatMember Set1(uint16_t nOpcode, int16_t nStat)
{
    return {nOpcode, R::SetP1, nStat, 0, 32, B::Derived, B::Derived, V::Whole, V::Whole, V::Whole, 0};
}
constexpr CStatMember SetOne(uint16_t nOpcode, int16_t nStat)
{
    return {nOpcode, R::SetOne, nStat, 0, 32, B::Derived, B::Derived, V::Whole, V::Whole, V::Whole, 0};
}

// Opcodes 233 to 323; a row of opcode 0 marks a member without a row (its
// own body, or an opcode of another kind).
constexpr uint16_t kFirstMember = 233;
constexpr uint16_t kLastMember = 323;
constexpr CStatMember kStatMembers[] = {
    Set2(245, 142),
    Set2(247, 144),  // and its own steps
    {250, R::AddP1, 145, 0, 32, B::Derived, B::Derived, V::Whole, V::Whole, V::Whole, 0},
    {262, R::AddOrSet, 147, 0, 32, B::Bonus, B::Derived, V::Whole, V::Whole, V::Whole, kMemberKeepAdd},
    {263, R::ThreeMode, 56, 0, 16, B::Bonus, B::Derived, V::I16, V::I16, V::I16, kMemberKeepAdd},
    SetOne(268, 148),
    {278, R::ThreeMode, 151, 0, 16, B::Bonus, B::Temp, V::I16, V::I16, V::I16, kMemberKeepAlways},
    {284, R::ThreeMode, 166, 0, 32, B::Derived, B::Temp, V::Whole, V::Whole, V::Whole, 0},
    {285, R::ThreeMode, 167, 0, 32, B::Derived, B::Temp, V::Whole, V::Whole, V::Whole, 0},
    {286, R::ThreeMode, 168, 0, 32, B::Derived, B::Temp, V::Whole, V::Whole, V::Whole, 0},
    SetOne(287, 169),
    {288, R::ThreeMode, 170, 0, 32, B::Derived, B::Temp, V::Whole, V::Whole, V::Whole, 0},
    {289, R::ThreeMode, 171, 0, 32, B::Derived, B::Temp, V::Whole, V::Whole, V::Whole, 0},
    {290, R::Pick, 172, 173, 32, B::Derived, B::Derived, V::Whole, V::Whole, V::Whole, 0},
    Set2(291, 174),
    Set2(292, 175),
    Set2(293, 183),
    Set1(294, 184),
    Set2(295, 186),
    Set2(297, 187),
    Set1(299, 189),  // and its icon
    Set2(300, 190),
    Set1(301, 146),
    Set2(302, 191),
    Set2(303, 192),
    {305, R::ThreeMode, 85, 0, 32, B::Bonus, B::Temp, V::Whole, V::Whole, V::Whole,
     kMemberKeepAdd | kMemberKeepSet | kMemberKeepPercent},
    {306, R::ThreeMode, 84, 0, 32, B::Bonus, B::Temp, V::Whole, V::Whole, V::Whole,
     kMemberKeepAdd | kMemberKeepSet | kMemberKeepPercent},
    Set2(308, 195),
    Set2(310, 197),
    Set2(312, 198),
    Set2(315, 201),
};

// The row of each opcode from 233 on, by its place: the body finds its row
// with one index, as a build runs dozens of these.
struct CMemberIndex {
    uint8_t nRow[kLastMember - kFirstMember + 1];  // 1 + the row's index; 0 none
};
constexpr CMemberIndex MakeMemberIndex()
{
    CMemberIndex index{};
    for (size_t i = 0; i < std::size(kStatMembers); i++)
        index.nRow[kStatMembers[i].nOpcode - kFirstMember] = uint8_t(i + 1);
    return index;
}
constexpr CMemberIndex kMemberIndex = MakeMemberIndex();

const CStatMember& MemberRow(uint16_t nOpcode)
{
    return kStatMembers[kMemberIndex.nRow[nOpcode - kFirstMember] - 1];
}

int64_t MemberView(uint32_t p1, EMemberView eView)
{
    switch (eView) {
    case V::I16: return int16_t(uint16_t(p1));
    case V::U8: return uint8_t(p1);
    default: return int32_t(p1);
    }
}

CDerivedStats& MemberBlock(CGameSprite& target, EMemberBlock eBlock)
{
    switch (eBlock) {
    case B::Bonus: return target.GetBonusStats();
    case B::Temp: return target.GetTempStats();
    default: return target.GetDerivedStats();
    }
}

// The statistic plus v, held to its field.
void AddToStat(CDerivedStats& stats, int16_t nStat, int64_t v, uint8_t nWidth)
{
    stats.SetStat(nStat, SaturateToWidth(int64_t(stats.GetStat(nStat)) + v, nWidth));
}

// The three modes of a row; the done flag as the row says.
void RunThreeMode(CGameEffect& effect, CGameSprite& target, const CStatMember& row)
{
    const uint32_t p1 = effect.GetParam1();
    uint8_t nPath = 0;
    switch (effect.GetParam2()) {
    case 0:
        AddToStat(MemberBlock(target, row.eAddBlock), row.nStat, MemberView(p1, row.eAddView), row.nWidth);
        nPath = kMemberKeepAdd;
        break;
    case 1:
        target.GetDerivedStats().SetStat(row.nStat, int32_t(MemberView(p1, row.eSetView)));
        nPath = kMemberKeepSet;
        break;
    case 2: {
        const int64_t nBase = MemberBlock(target, row.ePercentOf).GetStat(row.nStat);
        target.GetDerivedStats().SetStat(row.nStat, PercentOf(nBase, MemberView(p1, row.ePercentView), row.nWidth));
        nPath = kMemberKeepPercent;
        break;
    }
    default:
        break;
    }
    if ((row.nKeep & (nPath | kMemberKeepAlways)) != 0)
        effect.SetDone(false);
}

// The work of a row.
void RunMember(CGameEffect& effect, CGameSprite& target, const CStatMember& row)
{
    CDerivedStats& stats = target.GetDerivedStats();
    const uint32_t p1 = effect.GetParam1();
    const uint32_t p2 = effect.GetParam2();
    switch (row.eRule) {
    case R::SetP1: stats.SetStat(row.nStat, int32_t(p1)); break;
    case R::SetP2: stats.SetStat(row.nStat, int32_t(p2)); break;
    case R::SetOne: stats.SetStat(row.nStat, 1); break;
    case R::AddP1: AddToStat(stats, row.nStat, int32_t(p1), row.nWidth); break;
    case R::ThreeMode: RunThreeMode(effect, target, row); break;
    case R::AddOrSet:
        if (p2 == 0) {
            AddToStat(target.GetBonusStats(), row.nStat, int32_t(p1), row.nWidth);
            effect.SetDone(false);
        } else if (p2 == 1) {
            stats.SetStat(row.nStat, int32_t(p1));
        }
        break;
    case R::Pick:
        if (p2 == 0)
            stats.SetStat(row.nStat, int32_t(p1));
        else if (p2 == 1)
            stats.SetStat(row.nStat2, int32_t(p1));
        break;
    }
}

constexpr int16_t kProficiencyStatFirst = 89;
constexpr int16_t kProficiencyStatLast = 134;
constexpr int16_t kProficiencyOnDerived = 92;  // its add lands on the derived statistic
constexpr uint32_t kStateEnemySeen = 0x2;
constexpr uint16_t kTimingSelectable = 9;
constexpr uint32_t kProtectionIcon = 117;
constexpr uint32_t kIconWithParam2 = 162;
constexpr uint32_t kIconWithoutParam2 = 163;
constexpr uint32_t kFieldsFrom156 = 45;   // statistics 156-187, then 189-201
constexpr uint32_t kFieldsBefore188 = 32;

// Opcodes 275-277: a skill's add, set and percentage of its record byte.
struct CSkillMember {
    int16_t nStat;          // the skill statistic
    int16_t nSelectable;    // the statistic a timing-9 add lands on (bonus block)
    uint8_t CCreatureFileHeader::*pByte;  // the record byte of the percentage
};
constexpr CSkillMember kSkillMembers[] = {
    {135, 180, &CCreatureFileHeader::m_hideInShadows},   // record byte 0x45
    {136, 181, &CCreatureFileHeader::m_detectIllusion},  // 0x64
    {137, 182, &CCreatureFileHeader::m_setTraps},        // 0x65
};

void RunSkillMember(CGameEffect& effect, CGameSprite& target, const CSkillMember& skill)
{
    const uint32_t p1 = effect.GetParam1();
    switch (effect.GetParam2()) {
    case 0:
        if (effect.GetTimingMode() == kTimingSelectable)
            AddToStat(target.GetBonusStats(), skill.nSelectable, int32_t(p1), 32);
        else
            AddToStat(target.GetBonusStats(), skill.nStat, int16_t(uint16_t(p1)), 32);
        break;
    case 1:
        target.GetDerivedStats().SetStat(skill.nStat, uint8_t(p1));
        break;
    case 2:
        target.GetDerivedStats().SetStat(
            skill.nStat, PercentOf(target.GetBaseStats().*skill.pByte, int16_t(uint16_t(p1)), 32));
        break;
    default:
        break;
    }
}

}  // namespace

// One body for every member that only writes statistics.
#define OSTREL_TABLE_MEMBER(Name, nOpcode)                        \
    static_assert(kMemberIndex.nRow[nOpcode - kFirstMember] != 0); \
    int32_t Name::ApplyEffect(CGameSprite& target)                \
    {                                                             \
        RunMember(*this, target, MemberRow(uint16_t(nOpcode)));   \
        return 1;                                                 \
    }
OSTREL_TABLE_MEMBER(CGameEffect245, 245)
OSTREL_TABLE_MEMBER(CGameEffect250, 250)
OSTREL_TABLE_MEMBER(CGameEffect262, 262)
OSTREL_TABLE_MEMBER(CGameEffect268, 268)
OSTREL_TABLE_MEMBER(CGameEffect278, 278)
OSTREL_TABLE_MEMBER(CGameEffect284, 284)
OSTREL_TABLE_MEMBER(CGameEffect285, 285)
OSTREL_TABLE_MEMBER(CGameEffect286, 286)
OSTREL_TABLE_MEMBER(CGameEffect287, 287)
OSTREL_TABLE_MEMBER(CGameEffect288, 288)
OSTREL_TABLE_MEMBER(CGameEffect289, 289)
OSTREL_TABLE_MEMBER(CGameEffect290, 290)
OSTREL_TABLE_MEMBER(CGameEffect291, 291)
OSTREL_TABLE_MEMBER(CGameEffect292, 292)
OSTREL_TABLE_MEMBER(CGameEffect293, 293)
OSTREL_TABLE_MEMBER(CGameEffect294, 294)
OSTREL_TABLE_MEMBER(CGameEffect295, 295)
OSTREL_TABLE_MEMBER(CGameEffect297, 297)
OSTREL_TABLE_MEMBER(CGameEffect300, 300)
OSTREL_TABLE_MEMBER(CGameEffect301, 301)
OSTREL_TABLE_MEMBER(CGameEffect302, 302)
OSTREL_TABLE_MEMBER(CGameEffect303, 303)
OSTREL_TABLE_MEMBER(CGameEffect305, 305)
OSTREL_TABLE_MEMBER(CGameEffect306, 306)
OSTREL_TABLE_MEMBER(CGameEffect308, 308)
OSTREL_TABLE_MEMBER(CGameEffect310, 310)
OSTREL_TABLE_MEMBER(CGameEffect312, 312)
OSTREL_TABLE_MEMBER(CGameEffect315, 315)
#undef OSTREL_TABLE_MEMBER

int32_t CGameEffect233::ApplyEffect(CGameSprite& target)
{
    const uint32_t p2 = GetParam2();
    const int16_t nStat = int16_t(uint16_t(p2));
    if (nStat < kProficiencyStatFirst || nStat > kProficiencyStatLast)
        return 1;
    const int32_t v = int32_t(GetParam1());
    if ((p2 >> 16) == 0)
        target.GetDerivedStats().SetStat(nStat, v);
    else if (nStat == kProficiencyOnDerived)
        AddToStat(target.GetDerivedStats(), nStat, v, 32);
    else
        AddToStat(target.GetBonusStats(), nStat, v, 32);
    return 1;
}

int32_t CGameEffect247::ApplyEffect(CGameSprite& target)
{
    RunMember(*this, target, MemberRow(247));
    target.GetDerivedStats().m_generalState |= kStateEnemySeen;
    target.UpdateEnemyInSight();
    return 1;
}

int32_t CGameEffect251::ApplyEffect(CGameSprite& target)
{
    target.GetDerivedStats().m_resRef251.CopyResRef(reinterpret_cast<const uint8_t*>(GetRecord().m_resRef));
    return 1;
}

int32_t CGameEffect259::ApplyEffect(CGameSprite& target)
{
    const int32_t v = int32_t(GetParam1());
    if (v < 1) {
        SetDone(true);
        return 1;
    }
    const uint32_t nLevel = GetParam2();
    if (nLevel < uint32_t(CDerivedStats::kSpellLevels)) {
        CValuePair& entry = target.GetDerivedStats().m_spellLevelE[nLevel];
        entry.m_nFirst = 1;
        entry.m_nSecond = uint32_t(v);
        target.AddPortraitIcon(kProtectionIcon);
    }
    return 1;
}

int32_t CGameEffect263::ApplyEffect(CGameSprite& target)
{
    if (GetTimingMode() == kTimingPermanent)
        SetTiming(kTimingSelectable);
    RunMember(*this, target, MemberRow(263));
    return 1;
}

int32_t CGameEffect271::ApplyEffect(CGameSprite& target)
{
    CDerivedStats& stats = target.GetDerivedStats();
    stats.m_stat150 = 1;
    stats.m_stat70 = 1;
    if (GetParam2() == 1)
        stats.m_stat188 = 1;
    return 1;
}

int32_t CGameEffect275::ApplyEffect(CGameSprite& target)
{
    RunSkillMember(*this, target, kSkillMembers[0]);
    return 1;
}

int32_t CGameEffect276::ApplyEffect(CGameSprite& target)
{
    RunSkillMember(*this, target, kSkillMembers[1]);
    return 1;
}

int32_t CGameEffect277::ApplyEffect(CGameSprite& target)
{
    RunSkillMember(*this, target, kSkillMembers[2]);
    return 1;
}

int32_t CGameEffect282::ApplyEffect(CGameSprite& target)
{
    const uint32_t nField = GetParam2();
    if (nField < kFieldsFrom156) {
        const int16_t nStat = int16_t(nField < kFieldsBefore188 ? 156 + nField : 189 + (nField - kFieldsBefore188));
        target.GetDerivedStats().SetStat(nStat, int32_t(GetParam1()));
    }
    SetDone(false);
    return 1;
}

int32_t CGameEffect299::ApplyEffect(CGameSprite& target)
{
    RunMember(*this, target, MemberRow(299));
    if (int32_t(GetParam1()) >= 1)
        target.AddPortraitIcon(GetParam2() != 0 ? kIconWithParam2 : kIconWithoutParam2);
    return 1;
}

int32_t CGameEffect323::ApplyEffect(CGameSprite& target)
{
    if (GetTimingMode() == kTimingPermanent) {
        SetRebuildRequest(true), SetDone(true);
        return 1;
    }
    int16_t& nBonus = target.GetBonusStats().m_turnUndeadLevel;
    const int16_t v = int16_t(uint16_t(GetParam1()));
    if (GetParam2() == 0)
        nBonus = SaturateTo<int16_t>(int64_t(nBonus) + v);
    else if (GetParam2() == 1)
        nBonus = v;
    else
        return 1;
    SetDone(false);
    return 1;
}
