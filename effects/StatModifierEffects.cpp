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
// and an add or percentage stops at 0 and at 2^32 - 1.

#include "effects/GameEffectClasses.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace {

constexpr uint16_t kTimingPermanent = 1;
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
constexpr uint8_t kUnsigned32 = 0x20;      // the statistic is an unsigned 32-bit count

struct CStatModifier {
    uint16_t nOpcode;         // effect opcode
    int16_t nStat;            // derived statistic id
    uint16_t nBaseOffset;     // creature-record offset of the base field (0 with EBase::None)
    EBase eBase;              // how the base field is kept
    int8_t nSign;             // +1 adds, -1 subtracts in mode 0
    int64_t nLow;             // limits of every base write and every set or percentage
    int64_t nHigh;
    EPercentOf ePercentOf;    // starting value of a temporary percentage
    int16_t nSecondStat;      // a temporary timing-9 add of mode 0 goes to this 32-bit statistic (0 none)
    uint8_t nFlags;           // exceptions above
};

using E = EBase;
using P = EPercentOf;

// opcode, statistic, base offset and kind, direction, limits, percentage of, second statistic, exceptions
constexpr CStatModifier kModifiers[] = {
    {6, 42, 0x23E, E::U8, +1, 0, 25, P::Base, 0, 0},                 // "CHR"
    {10, 41, 0x23D, E::U8, +1, 0, 25, P::Base, 0, 0},                // "CON"
    {15, 40, 0x23C, E::U8, +1, 0, 25, P::Base, 0, 0},                // "DEX"
    {19, 38, 0x23A, E::U8, +1, 0, 25, P::Base, 0, 0},                // "INT"
    {21, 25, 0x66, E::U8, +1, 0, 100, P::Base, 0, 0},                // "LORE"
    {22, 32, 0x6D, E::S8, +1, -20, 20, P::Base, 0, 0},               // "LUCK"
    {27, 17, 0x5C, E::S8, +1, -128, 127, P::Base, 0, 0},             // "RESISTACID"
    {28, 15, 0x5A, E::S8, +1, -128, 127, P::Base, 0, 0},             // "RESISTCOLD"
    {29, 16, 0x5B, E::S8, +1, -128, 127, P::Base, 0, 0},             // "RESISTELECTRICITY"
    {30, 14, 0x59, E::S8, +1, -128, 127, P::Base, 0, 0},             // "RESISTFIRE"
    {31, 73, 0, E::None, +1, -128, 127, P::Previous, 0, kNeverPermanent | kHolds100},  // "RESISTMAGIC"
    {33, 9, 0x54, E::S8, -1, -20, 20, P::Base, 0, 0},                // "SAVEVSDEATH"
    {34, 10, 0x55, E::S8, -1, -20, 20, P::Base, 0, 0},               // "SAVEVSWANDS"
    {35, 11, 0x56, E::S8, -1, -20, 20, P::Base, 0, 0},               // "SAVEVSPOLY"
    {36, 12, 0x57, E::S8, -1, -20, 20, P::Base, 0, 0},               // "SAVEVSBREATH"
    {37, 13, 0x58, E::S8, -1, -20, 20, P::Base, 0, 0},               // "SAVEVSSPELL"
    {44, 36, 0x238, E::U8, +1, 0, 25, P::Base, 0, 0},                // "STR"
    {49, 39, 0x23B, E::U8, +1, 0, 25, P::Base, 0, 0},                // "WIS"
    {54, 7, 0x52, E::S8, -1, 0, 25, P::Base, 0, 0},                  // "THAC0"
    {59, 27, 0x68, E::U8, +1, 0, 255, P::Base, 177, 0},              // "SKILLSTEALTH"
    {73, 50, 0, E::None, +1, INT16_MIN, INT16_MAX, P::Previous, 0, kNeverPermanent | kLeavesDone},  // "DAMAGEMOD"
    {84, 19, 0x5E, E::S8, +1, -128, 127, P::Base, 0, 0},             // "RESISTMAGICFIRE"
    {85, 20, 0x5F, E::S8, +1, -128, 127, P::Base, 0, 0},             // "RESISTMAGICCOLD"
    {86, 21, 0x60, E::S8, +1, -128, 100, P::Base, 0, kCutsBonus},    // "RESISTSLASHING"
    {87, 22, 0x61, E::S8, +1, -128, 100, P::Base, 0, kCutsBonus},    // "RESISTCRUSHING"
    {88, 23, 0x62, E::S8, +1, -128, 100, P::Base, 0, kCutsBonus},    // "RESISTPIERCING"
    {89, 24, 0x63, E::S8, +1, -128, 100, P::Base, 0, kCutsBonus},    // "RESISTMISSILE"
    {90, 26, 0x67, E::U8, +1, 0, 255, P::Base, 176, 0},              // "SKILLLOCKPICKING"
    {91, 28, 0x69, E::U8, +1, 0, 255, P::Current, 178, 0},           // "SKILLTRAPS"
    {92, 29, 0x6A, E::U8, +1, 0, 255, P::Base, 179, 0},              // "SKILLPICKPOCKET"
    {93, 30, 0x6B, E::U8, +1, 0, 100, P::Base, 0, 0},                // "FATIGUE"
    {94, 31, 0x6C, E::U8, +1, 0, 100, P::Base, 0, 0},                // "INTOXICATION"
    {95, 33, 0x83, E::U8, +1, 0, kNoUpperLimit, P::Base, 0, 0},      // "SKILLTRACKING"
    {97, 37, 0x239, E::U8, +1, 0, 100, P::Base, 0, 0},               // "STREXTRA"
    {104, 44, 0x18, E::U32, +1, 0, kU32Max, P::Base, 0, kUnsigned32},  // "XP"
    {105, 45, 0x1C, E::U32, +1, 0, kU32Max, P::Base, 0, kUnsigned32},  // "GOLD"
    {106, 46, 0x240, E::U8, +1, 0, 20, P::Base, 0, kIdleBerserk | kUnsigned32},  // "MORALEBREAK"
    {108, 48, 0x44, E::U8, +1, 10, 200, P::Base, 0, 0},              // "REPUTATION"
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

const CStatModifier& RowOf(uint16_t nOpcode)
{
    return kModifiers[size_t(kRowIndex.rows[nOpcode])];
}

int64_t ReadBase(const CCreatureFileHeader& header, const CStatModifier& row)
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

void WriteBase(CCreatureFileHeader& header, const CStatModifier& row, int64_t nValue)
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

int64_t ReadStat(const CDerivedStats& stats, const CStatModifier& row)
{
    const int32_t n = stats.GetStat(row.nStat);
    return (row.nFlags & kUnsigned32) != 0 ? int64_t(uint32_t(n)) : int64_t(n);
}

// A set or percentage: limited by the row, then saturated to the field.
void SetStat(CDerivedStats& stats, const CStatModifier& row, int64_t nValue)
{
    nValue = std::clamp(nValue, row.nLow, row.nHigh);
    if ((row.nFlags & kUnsigned32) != 0)
        stats.SetStat(row.nStat, int32_t(uint32_t(std::clamp<int64_t>(nValue, 0, kU32Max))));
    else
        stats.SetStat(row.nStat, int32_t(std::clamp<int64_t>(nValue, INT16_MIN, INT16_MAX)));
}

// An add into the bonus block. A 32-bit statistic adds modulo 2^32 as the
// block's own addition does (a negative bonus stays negative); a 16-bit one
// saturates rather than turning over.
void AddBonus(CDerivedStats& bonus, int16_t nStat, bool b32, int64_t nDelta, int64_t nHigh, bool bCut)
{
    int64_t n = int64_t(bonus.GetStat(nStat)) + nDelta;
    if (bCut)
        n = std::min(n, nHigh);
    if (b32)
        bonus.SetStat(nStat, int32_t(uint32_t(uint64_t(n))));
    else
        bonus.SetStat(nStat, int32_t(std::clamp<int64_t>(n, INT16_MIN, INT16_MAX)));
}

int32_t ApplyModifier(CGameEffect& effect, CGameSprite& target, const CStatModifier& row)
{
    if ((row.nFlags & kIdleBerserk) != 0 && (target.GetActiveStats().m_generalState & CGameSprite::kStateBerserk) != 0)
        return 1;
    const uint32_t nMode = effect.GetParam2();
    if (nMode > 2)
        return 1;
    const int64_t v = int32_t(effect.GetParam1());
    const int64_t vSet = row.eBase == E::U32 ? int64_t(effect.GetParam1()) : v;
    const int64_t nPercent = int16_t(effect.GetParam1());
    const bool bPermanent = (row.nFlags & kNeverPermanent) == 0 && effect.GetTimingMode() == kTimingPermanent;
    if (bPermanent) {
        CCreatureFileHeader& header = target.GetBaseStats();
        const int64_t nBase = ReadBase(header, row);
        const int64_t nNew = nMode == 0 ? nBase + row.nSign * v : nMode == 1 ? vSet : nBase * nPercent / 100;
        WriteBase(header, row, std::clamp(nNew, row.nLow, row.nHigh));
        effect.SetDone(true);
        effect.SetRebuildRequest(true);
        return 1;
    }
    switch (nMode) {
    case 0:
        if (row.nSecondStat != 0 && effect.GetTimingMode() == kTimingPermanentSelectable)
            AddBonus(target.GetBonusStats(), row.nSecondStat, true, v, 0, false);
        else if ((row.nFlags & kHolds100) == 0 || v >= 0 || target.GetTempStats().GetStat(row.nStat) != 100)
            AddBonus(target.GetBonusStats(), row.nStat, (row.nFlags & kUnsigned32) != 0, row.nSign * v, row.nHigh,
                     (row.nFlags & kCutsBonus) != 0);
        break;
    case 1:
        SetStat(target.GetDerivedStats(), row, vSet);
        break;
    default: {
        int64_t nFrom;
        switch (row.ePercentOf) {
        case P::Previous: nFrom = ReadStat(target.GetTempStats(), row); break;
        case P::Current: nFrom = ReadStat(target.GetDerivedStats(), row); break;
        default: nFrom = ReadBase(target.GetBaseStats(), row); break;
        }
        SetStat(target.GetDerivedStats(), row, nFrom * nPercent / 100);
        break;
    }
    }
    if ((row.nFlags & kLeavesDone) == 0)
        effect.SetDone(false);
    return 1;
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

#define OSTREL_DEFINE_STAT_MODIFIER(Name, nOpcode)                          \
    int32_t Name::ApplyEffect(CGameSprite& target)                          \
    {                                                                       \
        return ApplyModifier(*this, target, RowOf(uint16_t(nOpcode)));      \
    }
OSTREL_STAT_MODIFIER_CLASSES(OSTREL_DEFINE_STAT_MODIFIER)
#undef OSTREL_DEFINE_STAT_MODIFIER

int32_t CGameEffectGold::ApplyEffect(CGameSprite& target)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetPartySlot(target.GetId()) == -1)
        return ApplyModifier(*this, target, RowOf(105));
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

int32_t CGameEffectReputation::ApplyEffect(CGameSprite& target)
{
    const uint32_t nMode = GetParam2();
    if (nMode <= 2)
        return ApplyModifier(*this, target, RowOf(108));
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
