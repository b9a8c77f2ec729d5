// The effects that change one statistic: one scheme driven by one table row
// per opcode, and the party forms of "GOLD" and "REPUTATION".
//
// The scheme, on the row's statistic s, base field b (a field of the
// creature record) and first parameter v (signed 32 bits):
//   mode 0 add (subtract for saving throws and THAC0, where lower is better)
//     permanent: b := limit(b + v)                   done, another build
//     otherwise: bonus s := bonus s + v               done cleared
//   mode 1 set
//     permanent: b := limit(v)                       done, another build
//     otherwise: derived s := limit(v)                done cleared
//   mode 2 percentage (v as signed 16 bits, truncated toward zero)
//     permanent: b := limit(b * v / 100)             done, another build
//     otherwise: derived s := limit(p * v / 100)      done cleared
// where p is the row's percentage source: the base field, the previous
// block (the last finished build) or the derived value so far. Products are
// taken in 64 bits, so a large purse or experience never wraps. Every write
// also saturates to the field it lands in: a tracking value stops at 255 in
// the record's byte, a sum at the bounds of a 16-bit statistic. A bonus
// lands unlimited (but for the rows that cut it) and is limited with the
// whole block at the end of the build.
//
// Experience and gold are unsigned 32-bit counts: a set takes v unsigned,
// and a permanent add or any percentage stops at 0 and at 2^32 - 1; a
// temporary add lands in the bonus block modulo 2^32, as the block's own
// addition takes it (a loss stays a loss).

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "effects/EffectStatField.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace {

constexpr uint16_t kTimingPermanentSelectable = 9;
constexpr int64_t kNoUpperLimit = std::numeric_limits<int32_t>::max();
constexpr int64_t kU32Max = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kHeaderOffset = 8;  // the base block's place in the creature record

// How a row's base field is kept in the creature record.
enum class EBase : uint8_t {
    None,  // the row never writes the record
    U8,
    S8,    // also the saving throws: a value below 0 is kept as a signed byte and read back signed
    U32,
};

// Where a temporary percentage takes its starting value.
enum class EPercentOf : uint8_t {
    Base,      // the base field
    Previous,  // the statistic in the last finished build
    Current,   // the statistic so far in this build (a permanent one still takes the base field)
};

// Exceptions of single rows.
constexpr uint8_t kNeverPermanent = 0x01;  // the timing mode is not looked at
constexpr uint8_t kLeavesDone = 0x02;      // the done flag is never touched
constexpr uint8_t kHolds100 = 0x04;        // a negative add does nothing while the previous value is 100
constexpr uint8_t kCutsBonus = 0x08;       // an add lands cut to the upper limit
constexpr uint8_t kIdleBerserk = 0x10;     // nothing at all while the creature is berserk

// A statistic of the derived block, named by its field (the statistic id
// stands in each row's comment): a signed 16-bit one or an unsigned 32-bit
// count (experience, gold, morale break and the skills' second statistics);
// CStatField (effects/EffectStatField.h).
using S = CDerivedStatsScalars;

struct CStatModifier {
    uint16_t nOpcode;         // effect opcode
    CStatField stat;          // the derived statistic changed
    uint16_t nBaseOffset;     // creature-record offset of the base field (0 with EBase::None)
    EBase eBase;              // how the base field is kept
    int8_t nSign;             // +1 adds, -1 subtracts in mode 0
    int64_t nLow;             // limits of every base write and every set or percentage
    int64_t nHigh;
    EPercentOf ePercentOf;    // starting value of a temporary percentage
    CStatField secondStat;    // a temporary timing-9 add of mode 0 goes to this 32-bit statistic, if any
    uint8_t nFlags;           // exceptions above
};

using E = EBase;
using P = EPercentOf;

// opcode, statistic, base offset and kind, direction, limits, percentage of, second statistic, exceptions
constexpr CStatModifier kModifiers[] = {
    {6, Stat(&S::m_CHR), 0x23E, E::U8, +1, 0, 25, P::Base, kNoStat, 0},  // "CHR", statistic 42
    {10, Stat(&S::m_CON), 0x23D, E::U8, +1, 0, 25, P::Base, kNoStat, 0},  // "CON", statistic 41
    {15, Stat(&S::m_DEX), 0x23C, E::U8, +1, 0, 25, P::Base, kNoStat, 0},  // "DEX", statistic 40
    {19, Stat(&S::m_INT), 0x23A, E::U8, +1, 0, 25, P::Base, kNoStat, 0},  // "INT", statistic 38
    {21, Stat(&S::m_lore), 0x66, E::U8, +1, 0, 100, P::Base, kNoStat, 0},  // "LORE", statistic 25
    {22, Stat(&S::m_luck), 0x6D, E::S8, +1, -20, 20, P::Base, kNoStat, 0},  // "LUCK", statistic 32
    {27, Stat(&S::m_resistAcid), 0x5C, E::S8, +1, -128, 127, P::Base, kNoStat, 0},  // "RESISTACID", statistic 17
    {28, Stat(&S::m_resistCold), 0x5A, E::S8, +1, -128, 127, P::Base, kNoStat, 0},  // "RESISTCOLD", statistic 15
    {29, Stat(&S::m_resistElectricity), 0x5B, E::S8, +1, -128, 127, P::Base, kNoStat, 0},  // "RESISTELECTRICITY", statistic 16
    {30, Stat(&S::m_resistFire), 0x59, E::S8, +1, -128, 127, P::Base, kNoStat, 0},  // "RESISTFIRE", statistic 14
    {31, Stat(&S::m_stat73), 0, E::None, +1, -128, 127, P::Previous, kNoStat, kNeverPermanent | kHolds100},  // "RESISTMAGIC", statistic 73
    {33, Stat(&S::m_saveVsDeath), 0x54, E::S8, -1, -20, 20, P::Base, kNoStat, 0},  // "SAVEVSDEATH", statistic 9
    {34, Stat(&S::m_saveVsWands), 0x55, E::S8, -1, -20, 20, P::Base, kNoStat, 0},  // "SAVEVSWANDS", statistic 10
    {35, Stat(&S::m_saveVsPoly), 0x56, E::S8, -1, -20, 20, P::Base, kNoStat, 0},  // "SAVEVSPOLY", statistic 11
    {36, Stat(&S::m_saveVsBreath), 0x57, E::S8, -1, -20, 20, P::Base, kNoStat, 0},  // "SAVEVSBREATH", statistic 12
    {37, Stat(&S::m_saveVsSpell), 0x58, E::S8, -1, -20, 20, P::Base, kNoStat, 0},  // "SAVEVSSPELL", statistic 13
    {44, Stat(&S::m_STR), 0x238, E::U8, +1, 0, 25, P::Base, kNoStat, 0},  // "STR", statistic 36
    {49, Stat(&S::m_WIS), 0x23B, E::U8, +1, 0, 25, P::Base, kNoStat, 0},  // "WIS", statistic 39
    {54, Stat(&S::m_thac0), 0x52, E::S8, -1, 0, 25, P::Base, kNoStat, 0},  // "THAC0", statistic 7
    {59, Stat(&S::m_stealth), 0x68, E::U8, +1, 0, 255, P::Base, Stat(&S::m_stat177), 0},  // "SKILLSTEALTH", statistic 27
    {73, Stat(&S::m_damageBonus), 0, E::None, +1, INT16_MIN, INT16_MAX, P::Previous, kNoStat, kNeverPermanent | kLeavesDone},  // "DAMAGEMOD", statistic 50
    {84, Stat(&S::m_resistMagicFire), 0x5E, E::S8, +1, -128, 127, P::Base, kNoStat, 0},  // "RESISTMAGICFIRE", statistic 19
    {85, Stat(&S::m_resistMagicCold), 0x5F, E::S8, +1, -128, 127, P::Base, kNoStat, 0},  // "RESISTMAGICCOLD", statistic 20
    {86, Stat(&S::m_resistSlashing), 0x60, E::S8, +1, -128, 100, P::Base, kNoStat, kCutsBonus},  // "RESISTSLASHING", statistic 21
    {87, Stat(&S::m_resistCrushing), 0x61, E::S8, +1, -128, 100, P::Base, kNoStat, kCutsBonus},  // "RESISTCRUSHING", statistic 22
    {88, Stat(&S::m_resistPiercing), 0x62, E::S8, +1, -128, 100, P::Base, kNoStat, kCutsBonus},  // "RESISTPIERCING", statistic 23
    {89, Stat(&S::m_resistMissile), 0x63, E::S8, +1, -128, 100, P::Base, kNoStat, kCutsBonus},  // "RESISTMISSILE", statistic 24
    {90, Stat(&S::m_lockPicking), 0x67, E::U8, +1, 0, 255, P::Base, Stat(&S::m_stat176), 0},  // "SKILLLOCKPICKING", statistic 26
    {91, Stat(&S::m_traps), 0x69, E::U8, +1, 0, 255, P::Current, Stat(&S::m_stat178), 0},  // "SKILLTRAPS", statistic 28
    {92, Stat(&S::m_pickPocket), 0x6A, E::U8, +1, 0, 255, P::Base, Stat(&S::m_stat179), 0},  // "SKILLPICKPOCKET", statistic 29
    {93, Stat(&S::m_fatigue), 0x6B, E::U8, +1, 0, 100, P::Base, kNoStat, 0},  // "FATIGUE", statistic 30
    {94, Stat(&S::m_intoxication), 0x6C, E::U8, +1, 0, 100, P::Base, kNoStat, 0},  // "INTOXICATION", statistic 31
    {95, Stat(&S::m_tracking), 0x83, E::U8, +1, 0, kNoUpperLimit, P::Base, kNoStat, 0},  // "SKILLTRACKING", statistic 33
    {97, Stat(&S::m_STRExtra), 0x239, E::U8, +1, 0, 100, P::Base, kNoStat, 0},  // "STREXTRA", statistic 37
    {104, Stat(&S::m_xp), 0x18, E::U32, +1, 0, kU32Max, P::Base, kNoStat, 0},  // "XP", statistic 44
    {105, Stat(&S::m_gold), 0x1C, E::U32, +1, 0, kU32Max, P::Base, kNoStat, 0},  // "GOLD", statistic 45
    {106, Stat(&S::m_moraleBreak), 0x240, E::U8, +1, 0, 20, P::Base, kNoStat, kIdleBerserk},  // "MORALEBREAK", statistic 46
    {108, Stat(&S::m_reputation), 0x44, E::U8, +1, 10, 200, P::Base, kNoStat, 0},  // "REPUTATION", statistic 48
};
static_assert(std::size(kModifiers) == 38, "one row per statistic-modifier opcode");

// The table's offsets name these fields of the base block.
static_assert(offsetof(CCreatureFileHeader, m_xp) == 0x18 - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_gold) == 0x1C - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_reputation) == 0x44 - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_thac0) == 0x52 - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_saveVsDeath) == 0x54 - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_resistFire) == 0x59 - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_resistMagicFire) == 0x5E - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_lore) == 0x66 - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_luck) == 0x6D - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_tracking) == 0x83 - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_STR) == 0x238 - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_CHR) == 0x23E - kHeaderOffset);
static_assert(offsetof(CCreatureFileHeader, m_moraleBreak) == 0x240 - kHeaderOffset);

constexpr bool BaseFieldsFit()
{
    for (const CStatModifier& row : kModifiers) {
        const uint32_t nWidth = row.eBase == E::U32 ? 4 : row.eBase == E::None ? 0 : 1;
        if (nWidth != 0 && (row.nBaseOffset < kHeaderOffset ||
                            row.nBaseOffset - kHeaderOffset + nWidth > sizeof(CCreatureFileHeader)))
            return false;
    }
    return true;
}
static_assert(BaseFieldsFit(), "every base field lies inside the base block");

// Opcode to row, built once at compile time; -1 for opcodes without one.
struct CRowIndex {
    int8_t rows[109];
    constexpr CRowIndex() : rows()
    {
        for (int8_t& n : rows)
            n = -1;
        for (size_t i = 0; i < std::size(kModifiers); i++)
            rows[kModifiers[i].nOpcode] = int8_t(i);
    }
};
constexpr CRowIndex kRowIndex;

constexpr size_t RowOf(uint16_t nOpcode)
{
    return size_t(kRowIndex.rows[nOpcode]);
}

// The helpers below are inlined into each row's apply and forms, where the
// row is a constant: the row's kinds, fields and exceptions are then
// settled when compiling, and only the effect's mode and values are tested
// in play.
#define OSTREL_MODIFIER_INLINE [[gnu::always_inline]] inline

OSTREL_MODIFIER_INLINE int64_t ReadBase(const CCreatureFileHeader& header, const CStatModifier& row)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&header) + (row.nBaseOffset - kHeaderOffset);
    switch (row.eBase) {
    case E::U8: return *p;
    case E::S8: return int8_t(*p);
    case E::U32: {
        uint32_t n;
        memcpy(&n, p, sizeof n);
        return n;
    }
    default: return 0;
    }
}

OSTREL_MODIFIER_INLINE void WriteBase(CCreatureFileHeader& header, const CStatModifier& row, int64_t nValue)
{
    auto* p = reinterpret_cast<uint8_t*>(&header) + (row.nBaseOffset - kHeaderOffset);
    switch (row.eBase) {
    case E::U8: *p = uint8_t(std::clamp<int64_t>(nValue, 0, 255)); break;
    case E::S8: *p = uint8_t(int8_t(std::clamp<int64_t>(nValue, -128, 127))); break;
    case E::U32: {
        const uint32_t n = uint32_t(std::clamp<int64_t>(nValue, 0, kU32Max));
        memcpy(p, &n, sizeof n);
        break;
    }
    default: break;
    }
}

OSTREL_MODIFIER_INLINE int64_t ReadStat(const CDerivedStats& stats, const CStatField& f)
{
    return f.p16 != nullptr ? int64_t(stats.*f.p16) : int64_t(stats.*f.p32);
}

// The statistic's value past its limits, out of the applies' way: a
// value lands inside them on nearly every rebuild.
[[gnu::cold, gnu::noinline]] void StoreLimitedStat(int16_t& nField, int64_t nValue, int64_t nLow, int64_t nHigh)
{
    nField = int16_t(std::clamp(nValue, nLow, nHigh));
}

[[gnu::cold, gnu::noinline]] void StoreLimitedStat(uint32_t& nField, int64_t nValue, int64_t nLow, int64_t nHigh)
{
    nField = uint32_t(std::clamp(nValue, nLow, nHigh));
}

// Stores a value limited to nLow..nHigh, which lie within the field's own
// range: one test of the range where the value lies inside.
template <class T>
OSTREL_MODIFIER_INLINE void StoreWithin(T& nField, int64_t nValue, int64_t nLow, int64_t nHigh)
{
    if (uint64_t(nValue - nLow) <= uint64_t(nHigh - nLow)) [[likely]]
        nField = T(nValue);
    else
        StoreLimitedStat(nField, nValue, nLow, nHigh);
}

// A set or percentage: limited by the row, then saturated to the field
// (a 16-bit statistic, or a 32-bit count from 0).
OSTREL_MODIFIER_INLINE void SetStat(CDerivedStats& stats, const CStatModifier& row, int64_t nValue)
{
    if (row.stat.p16 != nullptr)
        StoreWithin(stats.*row.stat.p16, nValue, std::max<int64_t>(row.nLow, INT16_MIN),
                    std::min<int64_t>(row.nHigh, INT16_MAX));
    else
        StoreWithin(stats.*row.stat.p32, nValue, std::max<int64_t>(row.nLow, 0), std::min(row.nHigh, kU32Max));
}

// An add into the bonus block. A 32-bit statistic adds modulo 2^32 as the
// block's own addition does (a negative bonus stays negative); a 16-bit one
// saturates rather than turning over.
OSTREL_MODIFIER_INLINE void AddBonus(CDerivedStats& bonus, const CStatField& f, int64_t nDelta, int64_t nHigh,
                                     bool bCut)
{
    const int64_t n = ReadStat(bonus, f) + nDelta;
    if (f.p16 != nullptr)
        bonus.*f.p16 = int16_t(std::clamp<int64_t>(n, INT16_MIN, bCut ? std::min<int64_t>(nHigh, INT16_MAX) : INT16_MAX));
    else
        bonus.*f.p32 = uint32_t(uint64_t(bCut ? std::min(n, nHigh) : n));
}

// The percentage's starting value times v / 100, truncated toward zero.
// A starting value of a byte or a 16-bit statistic keeps the product
// within 32 bits; a 32-bit count takes it in 64.
OSTREL_MODIFIER_INLINE int64_t PercentOfRow(CGameSprite& target, const CStatModifier& row, int16_t nPercent)
{
    int64_t nFrom;
    switch (row.ePercentOf) {
    case P::Previous: nFrom = ReadStat(target.GetTempStats(), row.stat); break;
    case P::Current: nFrom = ReadStat(target.GetDerivedStats(), row.stat); break;
    default: nFrom = ReadBase(target.GetBaseStats(), row); break;
    }
    const bool bNarrow = row.ePercentOf == P::Base ? row.eBase != E::U32 : row.stat.p16 != nullptr;
    if (bNarrow)
        return int32_t(nFrom) * int32_t(nPercent) / 100;
    return nFrom * nPercent / 100;
}

// A permanent modifier writes the creature's record once and is done: the
// row is read in play here, so that each opcode's apply keeps only the
// temporary forms, which run on every rebuild, in its own code.
[[gnu::noinline]] int32_t ApplyPermanentModifier(CGameEffect& effect, CGameSprite& target, const CStatModifier& row,
                                                 uint32_t nMode)
{
    const int64_t v = int32_t(effect.GetParam1());
    const int64_t vSet = row.eBase == E::U32 ? int64_t(effect.GetParam1()) : v;
    const int64_t nPercent = int16_t(effect.GetParam1());
    CCreatureFileHeader& header = target.GetBaseStats();
    const int64_t nBase = ReadBase(header, row);
    const int64_t nNew = nMode == 0 ? nBase + row.nSign * v : nMode == 1 ? vSet : nBase * nPercent / 100;
    WriteBase(header, row, std::clamp(nNew, row.nLow, row.nHigh));
    effect.SetDone(true);
    effect.SetRebuildRequest(true);
    return 1;
}

OSTREL_MODIFIER_INLINE bool IsPermanentModifier(const CGameEffect& effect, const CStatModifier& row)
{
    return (row.nFlags & kNeverPermanent) == 0 && effect.GetTimingMode() == CGameEffect::kTimingPermanent;
}

// A temporary form stays in the list for the next build. Cleared before
// the statistic is written, so that the effect is not held in a register
// past the write.
OSTREL_MODIFIER_INLINE void KeepTemporaryModifier(CGameEffect& effect, const CStatModifier& row)
{
    if ((row.nFlags & kLeavesDone) == 0)
        effect.SetDone(false);
}

// The three temporary forms of one row, inlined into its apply: the mode
// is tested by plain branches, which the list's fixed order makes easy to
// foresee, so that no second jump through a table follows the apply's call.
template <size_t nRow>
OSTREL_MODIFIER_INLINE int32_t AddModifierForm(CGameEffect& effect, CGameSprite& target)
{
    constexpr const CStatModifier& row = kModifiers[nRow];
    const int64_t v = int32_t(effect.GetParam1());
    KeepTemporaryModifier(effect, row);
    if (row.secondStat.p32 != nullptr && effect.GetTimingMode() == kTimingPermanentSelectable) [[unlikely]]
        AddBonus(target.GetBonusStats(), row.secondStat, v, 0, false);
    else if ((row.nFlags & kHolds100) == 0 || v >= 0 || ReadStat(target.GetTempStats(), row.stat) != 100)
        AddBonus(target.GetBonusStats(), row.stat, row.nSign * v, row.nHigh, (row.nFlags & kCutsBonus) != 0);
    return 1;
}

template <size_t nRow>
OSTREL_MODIFIER_INLINE int32_t SetModifierForm(CGameEffect& effect, CGameSprite& target)
{
    constexpr const CStatModifier& row = kModifiers[nRow];
    const int64_t v = row.eBase == E::U32 ? int64_t(effect.GetParam1()) : int64_t(int32_t(effect.GetParam1()));
    KeepTemporaryModifier(effect, row);
    SetStat(target.GetDerivedStats(), row, v);
    return 1;
}

template <size_t nRow>
OSTREL_MODIFIER_INLINE int32_t PercentModifierForm(CGameEffect& effect, CGameSprite& target)
{
    constexpr const CStatModifier& row = kModifiers[nRow];
    const int16_t nPercent = int16_t(effect.GetParam1());
    KeepTemporaryModifier(effect, row);
    SetStat(target.GetDerivedStats(), row, PercentOfRow(target, row, nPercent));
    return 1;
}

template <size_t nRow>
OSTREL_MODIFIER_INLINE int32_t ApplyModifier(CGameEffect& effect, CGameSprite& target)
{
    constexpr const CStatModifier& row = kModifiers[nRow];
    if ((row.nFlags & kIdleBerserk) != 0 && (target.GetActiveStats().m_generalState & CGameSprite::kStateBerserk) != 0)
        return 1;
    const uint32_t nMode = effect.GetParam2();
    if (IsPermanentModifier(effect, row)) [[unlikely]]
        return nMode > 2 ? 1 : ApplyPermanentModifier(effect, target, row, nMode);
    if (nMode > 2) [[unlikely]]
        return 1;
    if (nMode == 0)
        return AddModifierForm<nRow>(effect, target);
    if (nMode == 1)
        return SetModifierForm<nRow>(effect, target);
    return PercentModifierForm<nRow>(effect, target);
}

// Changes the party's gold by an amount that may not fit one message: in
// steps that each do, every step as CVisGame::AddPartyGold or, with
// bFeedback, as a change message that shows the notice.
void ChangePartyGold(CVisGame& game, int64_t nAmount, bool bFeedback)
{
    while (nAmount != 0) {
        const int32_t nStep = int32_t(std::clamp<int64_t>(nAmount, INT32_MIN, INT32_MAX));
        if (bFeedback)
            PostObjectMessage(new CMessageChangePartyGold(1, 1, nStep, -1, -1));
        else
            game.AddPartyGold(nStep);
        nAmount -= nStep;
    }
}

}  // namespace

#undef OSTREL_MODIFIER_INLINE

// Each apply (these, and gold's and reputation's below) starts a 64-byte
// line of its own: its hot path is then fetched in one line, and its speed
// no longer shifts with where the linker happens to place the file's code.
#define OSTREL_DEFINE_STAT_MODIFIER(Name, nOpcode)                          \
    [[gnu::aligned(64)]] int32_t Name::ApplyEffect(CGameSprite& target)     \
    {                                                                       \
        return ApplyModifier<RowOf(uint16_t(nOpcode))>(*this, target);      \
    }
OSTREL_STAT_MODIFIER_CLASSES(OSTREL_DEFINE_STAT_MODIFIER)
#undef OSTREL_DEFINE_STAT_MODIFIER

[[gnu::aligned(64)]] int32_t CGameEffectGold::ApplyEffect(CGameSprite& target)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetPartySlot(target.GetId()) == -1)
        return ApplyModifier<RowOf(105)>(*this, target);
    // A party member's gold is the party's, and the change is made once.
    SetDone(true);
    const int64_t nGold = pGame->GetPartyGold();
    switch (GetParam2()) {
    case 0:
        // Compared unsigned: the party loses up to the amount, never below 0.
        ChangePartyGold(*pGame, -std::min<int64_t>(GetParam1(), nGold), true);
        break;
    case 1:
        ChangePartyGold(*pGame, int64_t(GetParam1()) - nGold, false);
        break;
    case 2:
        ChangePartyGold(*pGame, std::clamp<int64_t>(nGold * int16_t(GetParam1()) / 100, 0, kU32Max) - nGold, false);
        break;
    default:
        break;
    }
    return 1;
}

[[gnu::aligned(64)]] int32_t CGameEffectReputation::ApplyEffect(CGameSprite& target)
{
    const uint32_t nMode = GetParam2();
    if (nMode <= 2)
        return ApplyModifier<RowOf(108)>(*this, target);
    if (nMode > 5)
        return 1;
    CVisGame* pGame = Game();
    if (pGame != nullptr) {
        const int64_t r = pGame->GetReputation();
        const int64_t nNew = nMode == 3 ? r + int32_t(GetParam1()) : nMode == 4 ? int32_t(GetParam1())
                                                                                : r * int16_t(GetParam1()) / 100;
        // The setter keeps the stored value within 1..20 points.
        pGame->SetReputation(int16_t(std::clamp<int64_t>(nNew, INT16_MIN, INT16_MAX)), 1);
    }
    SetRebuildRequest(true);
    SetDone(true);
    return 1;
}
