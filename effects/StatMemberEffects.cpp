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
// (16 or 32 bits, signed: the type of the row's field); a set is cut to the
// field. Rows name their fields directly rather than by statistic id, as a
// build runs dozens of these. Each row says on which of the three-mode paths the effect
// clears its done flag (so that it stays in the list).

#include "effects/GameEffectClasses.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "creature/GameSprite.h"
#include "effects/EffectArithmetic.h"
#include "effects/EffectStatField.h"

namespace {

enum class EMemberRule : uint8_t { SetP1, SetP2, SetOne, AddP1, ThreeMode, AddOrSet, Pick };
enum class EMemberBlock : uint8_t { Derived, Bonus, Temp };
enum class EMemberView : uint8_t { Whole, I16, U8 };

// Done-0 paths of a row: the three modes, and every call.
constexpr uint8_t kMemberKeepAdd = 0x1;
constexpr uint8_t kMemberKeepSet = 0x2;
constexpr uint8_t kMemberKeepPercent = 0x4;
constexpr uint8_t kMemberKeepAlways = 0x8;

using S = CDerivedStatsScalars;

struct CStatMember {
    uint16_t nOpcode;          // effect opcode
    EMemberRule eRule;         // what the body does
    CStatField field;        // the statistic written
    CStatField field2;       // Pick: the statistic of p2 = 1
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

constexpr CStatMember Set2(uint16_t nOpcode, uint32_t S::*p)
{
    return {nOpcode, R::SetP2, Stat(p), kNoStat, B::Derived, B::Derived, V::Whole, V::Whole, V::Whole, 0};
}
constexpr CStatMember Set1(uint16_t nOpcode, uint32_t S::*p)
{
    return {nOpcode, R::SetP1, Stat(p), kNoStat, B::Derived, B::Derived, V::Whole, V::Whole, V::Whole, 0};
}
constexpr CStatMember SetOne(uint16_t nOpcode, uint32_t S::*p)
{
    return {nOpcode, R::SetOne, Stat(p), kNoStat, B::Derived, B::Derived, V::Whole, V::Whole, V::Whole, 0};
}
// The three modes on a 32-bit statistic, p1 whole in every view.
constexpr CStatMember ThreeWhole(uint16_t nOpcode, uint32_t S::*p, EMemberBlock eAdd, uint8_t nKeep)
{
    return {nOpcode, R::ThreeMode, Stat(p), kNoStat, eAdd, B::Temp, V::Whole, V::Whole, V::Whole, nKeep};
}

constexpr uint8_t kMemberKeepThree = kMemberKeepAdd | kMemberKeepSet | kMemberKeepPercent;

// Opcodes 233 to 323; a member without a row has a body of its own (or is
// an opcode of another kind).
constexpr uint16_t kFirstMember = 233;
constexpr uint16_t kLastMember = 323;
constexpr CStatMember kStatMembers[] = {
    Set2(245, &S::m_stat142),
    Set2(247, &S::m_stat144),  // and its own steps
    {250, R::AddP1, Stat(&S::m_stat145), kNoStat, B::Derived, B::Derived, V::Whole, V::Whole, V::Whole, 0},
    {262, R::AddOrSet, Stat(&S::m_stat147), kNoStat, B::Bonus, B::Derived, V::Whole, V::Whole, V::Whole,
     kMemberKeepAdd},
    // Statistic 56, its percentage of the derived value itself.
    {263, R::ThreeMode, Stat(&S::m_backstabMultiplier), kNoStat, B::Bonus, B::Derived, V::I16, V::I16, V::I16,
     kMemberKeepAdd},
    SetOne(268, &S::m_stat148),
    {278, R::ThreeMode, Stat(&S::m_stat151), kNoStat, B::Bonus, B::Temp, V::I16, V::I16, V::I16,
     kMemberKeepAlways},
    // The surge's two statistics: the level flag and the roll's bonus.
    {280, R::SetP2, Stat(&S::m_stat153), kNoStat, B::Derived, B::Derived, V::Whole, V::Whole, V::Whole,
     kMemberKeepAlways},
    {281, R::ThreeMode, Stat(&S::m_stat154), kNoStat, B::Bonus, B::Temp, V::I16, V::U8, V::I16,
     kMemberKeepAlways},
    ThreeWhole(284, &S::m_stat166, B::Derived, 0),
    ThreeWhole(285, &S::m_stat167, B::Derived, 0),
    ThreeWhole(286, &S::m_stat168, B::Derived, 0),
    SetOne(287, &S::m_stat169),
    ThreeWhole(288, &S::m_stat170, B::Derived, 0),
    ThreeWhole(289, &S::m_stat171, B::Derived, 0),
    {290, R::Pick, Stat(&S::m_stat172), Stat(&S::m_stat173), B::Derived, B::Derived, V::Whole, V::Whole, V::Whole,
     0},
    Set2(291, &S::m_stat174),
    Set2(292, &S::m_stat175),
    Set2(293, &S::m_stat183),
    Set1(294, &S::m_stat184),
    Set2(295, &S::m_stat186),
    Set2(297, &S::m_stat187),
    Set1(299, &S::m_stat189),  // and its icon
    Set2(300, &S::m_stat190),
    Set1(301, &S::m_stat146),
    Set2(302, &S::m_stat191),
    Set2(303, &S::m_stat192),
    ThreeWhole(305, &S::m_stat85, B::Bonus, kMemberKeepThree),
    ThreeWhole(306, &S::m_stat84, B::Bonus, kMemberKeepThree),
    Set2(308, &S::m_stat195),
    Set2(310, &S::m_stat197),
    Set2(312, &S::m_stat198),
    Set2(315, &S::m_stat201),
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

uint8_t FieldWidth(CStatField f)
{
    return f.p16 != nullptr ? 16 : 32;
}
int64_t ReadField(const CDerivedStats& stats, CStatField f)
{
    return f.p16 != nullptr ? int64_t(stats.*f.p16) : int64_t(int32_t(stats.*f.p32));
}
// Cut to the field, as a set takes it.
void WriteField(CDerivedStats& stats, CStatField f, int64_t v)
{
    if (f.p16 != nullptr)
        stats.*f.p16 = int16_t(uint16_t(v));
    else
        stats.*f.p32 = uint32_t(v);
}
// The statistic plus v, held to its field.
void AddToField(CDerivedStats& stats, CStatField f, int64_t v)
{
    WriteField(stats, f, SaturateToWidth(ReadField(stats, f) + v, FieldWidth(f)));
}

// The three modes of a row; the done flag as the row says.
void RunThreeMode(CGameEffect& effect, CGameSprite& target, const CStatMember& row)
{
    const uint32_t p1 = effect.GetParam1();
    uint8_t nPath = 0;
    switch (effect.GetParam2()) {
    case 0:
        AddToField(MemberBlock(target, row.eAddBlock), row.field, MemberView(p1, row.eAddView));
        nPath = kMemberKeepAdd;
        break;
    case 1:
        WriteField(target.GetDerivedStats(), row.field, MemberView(p1, row.eSetView));
        nPath = kMemberKeepSet;
        break;
    case 2: {
        const int64_t nBase = ReadField(MemberBlock(target, row.ePercentOf), row.field);
        WriteField(target.GetDerivedStats(), row.field,
                   PercentOf(nBase, MemberView(p1, row.ePercentView), FieldWidth(row.field)));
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
    case R::SetP1: WriteField(stats, row.field, int32_t(p1)); break;
    case R::SetP2:
        WriteField(stats, row.field, int32_t(p2));
        if ((row.nKeep & kMemberKeepAlways) != 0)
            effect.SetDone(false);
        break;
    case R::SetOne: WriteField(stats, row.field, 1); break;
    case R::AddP1: AddToField(stats, row.field, int32_t(p1)); break;
    case R::ThreeMode: RunThreeMode(effect, target, row); break;
    case R::AddOrSet:
        if (p2 == 0) {
            AddToField(target.GetBonusStats(), row.field, int32_t(p1));
            effect.SetDone(false);
        } else if (p2 == 1) {
            WriteField(stats, row.field, int32_t(p1));
        }
        break;
    case R::Pick:
        if (p2 == 0)
            WriteField(stats, row.field, int32_t(p1));
        else if (p2 == 1)
            WriteField(stats, row.field2, int32_t(p1));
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
    uint32_t S::*pStat;                   // the skill statistic (135-137)
    uint32_t S::*pSelectable;             // where a timing-9 add lands (bonus 180-182)
    uint8_t CCreatureFileHeader::*pByte;  // the record byte of the percentage
};
constexpr CSkillMember kSkillMembers[] = {
    {&S::m_hideInShadows, &S::m_stat180, &CCreatureFileHeader::m_hideInShadows},   // record byte 0x45
    {&S::m_detectIllusion, &S::m_stat181, &CCreatureFileHeader::m_detectIllusion},  // 0x64
    {&S::m_setTraps, &S::m_stat182, &CCreatureFileHeader::m_setTraps},              // 0x65
};

void RunSkillMember(CGameEffect& effect, CGameSprite& target, const CSkillMember& skill)
{
    const uint32_t p1 = effect.GetParam1();
    const CStatField stat = Stat(skill.pStat);
    switch (effect.GetParam2()) {
    case 0:
        if (effect.GetTimingMode() == kTimingSelectable)
            AddToField(target.GetBonusStats(), Stat(skill.pSelectable), int32_t(p1));
        else
            AddToField(target.GetBonusStats(), stat, int16_t(uint16_t(p1)));
        break;
    case 1:
        WriteField(target.GetDerivedStats(), stat, uint8_t(p1));
        break;
    case 2:
        WriteField(target.GetDerivedStats(), stat,
                   PercentOf(target.GetBaseStats().*skill.pByte, int16_t(uint16_t(p1)), 32));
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
OSTREL_TABLE_MEMBER(CGameEffect280, 280)
OSTREL_TABLE_MEMBER(CGameEffect281, 281)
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
    const size_t nIndex = size_t(nStat - kProficiencyStatFirst);
    if ((p2 >> 16) == 0) {
        target.GetDerivedStats().m_proficiencies[nIndex] = uint32_t(v);
        return 1;
    }
    CDerivedStats& block = nStat == kProficiencyOnDerived ? target.GetDerivedStats() : target.GetBonusStats();
    uint32_t& nField = block.m_proficiencies[nIndex];
    nField = uint32_t(SaturateTo<int32_t>(int64_t(int32_t(nField)) + v));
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
