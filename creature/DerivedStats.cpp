#include "creature/DerivedStats.h"

#include <SDL_log.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "foundation/CpuFeatures.h"
#include "game/GameRules.h"
#include "game/VisGame.h"

// The image's layout, which peers depend on.
static_assert(std::is_standard_layout_v<CDerivedStatsScalars> && std::is_trivially_copyable_v<CDerivedStatsScalars>,
              "the scalar part is copied as its bytes");
static_assert(sizeof(CDerivedStatsScalars) == CDerivedStats::kScalarImageSize, "the scalar image");
static_assert(offsetof(CDerivedStatsScalars, m_level1) == 70 && offsetof(CDerivedStatsScalars, m_level3) == 74,
              "the three adjacent level fields");
static_assert(offsetof(CDerivedStatsScalars, m_xpValue) == 92, "the first 32-bit statistic");
static_assert(offsetof(CDerivedStatsScalars, m_hideInShadows) == 116, "ids 135-137 after id 49");
static_assert(offsetof(CDerivedStatsScalars, m_damageBonus) == 128, "the effects' statistics");
static_assert(offsetof(CDerivedStatsScalars, m_translucency) == 184, "id 60 after id 70");
static_assert(offsetof(CDerivedStatsScalars, m_stat75) == 196, "the gap after m_stat74");
static_assert(offsetof(CDerivedStatsScalars, m_proficiencies) == 244, "the proficiencies");
static_assert(offsetof(CDerivedStatsScalars, m_resRef251) == 460, "the resource name");
static_assert(offsetof(CDerivedStatsScalars, m_stat188) == 488, "id 188 after id 150");
static_assert(offsetof(CDerivedStatsScalars, m_stat151) == 492 && offsetof(CDerivedStatsScalars, m_kit) == 496,
              "the gap after m_stat151");
static_assert(offsetof(CDerivedStatsScalars, m_stat201) == 688, "the last field");

namespace {

constexpr uint32_t kGaps[] = {194, 494};  // two bytes each, zero in the image
constexpr uint32_t kStateDead = 0x800;
constexpr uint32_t kDeadKeeps = 0xFC0;
constexpr uint32_t kKitNone = 0x4000;

// ---- The += and Limit columns ----

enum class EOp { Add, Or, Keep, Attacks };
enum class ELim { None, S, U };

// The field as GetStat reads it.
// int16_t sign-extends, uint16_t zero-extends, uint32_t is taken as it is.
template <typename T> int32_t Widen(T value)
{
    return int32_t(value);
}

// ---- operator+= over the image ----
//
// The += column as four byte masks over the image's 32-bit words: a word
// of the sum takes each byte from this block (keep, the gaps, the resource
// name, the state word and the attacks code, which is done apart), from
// the or of both blocks, from their 32-bit sum or from their 16-bit sums.
// One pass of word operations without a branch per field, which the
// compiler can run on vector registers.

constexpr size_t kImageWords = CDerivedStats::kScalarImageSize / 4;

struct CCombineMasks {
    uint32_t orMask[kImageWords];     // bytes of "or" fields
    uint32_t add32Mask[kImageWords];  // bytes of 32-bit "add" fields
    uint32_t add16Mask[kImageWords];  // bytes of 16-bit "add" fields
};

constexpr void MarkBytes(uint32_t (&mask)[kImageWords], size_t nOffset, size_t nSize)
{
    for (size_t k = nOffset; k < nOffset + nSize; k++)
        mask[k / 4] |= 0xFFu << (8 * (k % 4));
}

template <EOp op, typename T> constexpr void MarkField(CCombineMasks& m, size_t nOffset)
{
    if constexpr (op == EOp::Or)
        MarkBytes(m.orMask, nOffset, sizeof(T));
    else if constexpr (op == EOp::Add && sizeof(T) == 4)
        MarkBytes(m.add32Mask, nOffset, sizeof(T));
    else if constexpr (op == EOp::Add && sizeof(T) == 2)
        MarkBytes(m.add16Mask, nOffset, sizeof(T));
    static_assert(sizeof(T) == 2 || sizeof(T) == 4, "statistics are 16 or 32 bits");
}

constexpr CCombineMasks MakeCombineMasks()
{
    CCombineMasks m{};
#define OSTREL_STAT_MARK(type, name, id, op, lim, lo, hi) \
    MarkField<EOp::op, type>(m, offsetof(CDerivedStatsScalars, name));
    OSTREL_STAT_HEAD(OSTREL_STAT_MARK)
    OSTREL_STAT_EFFECTS(OSTREL_STAT_MARK)
    OSTREL_STAT_TAIL_A(OSTREL_STAT_MARK)
    OSTREL_STAT_TAIL_B(OSTREL_STAT_MARK)
#undef OSTREL_STAT_MARK
    MarkBytes(m.add32Mask, offsetof(CDerivedStatsScalars, m_proficiencies),
              sizeof(CDerivedStatsScalars::m_proficiencies));
    return m;
}

constexpr CCombineMasks kCombine = MakeCombineMasks();

// A 16-bit field never shares its word with a 32-bit one (natural
// alignment), so a word is all 32-bit lanes or all 16-bit lanes.
static_assert(
    [] {
        for (size_t i = 0; i < kImageWords; i++)
            if ((kCombine.add32Mask[i] & (kCombine.add16Mask[i] | kCombine.orMask[i])) != 0 ||
                (kCombine.add16Mask[i] & kCombine.orMask[i]) != 0)
                return false;
        return true;
    }(),
    "each byte of the image has one rule");

// The sum's loop, compiled below with the clamp's for two processor levels.
[[gnu::always_inline]] inline void CombineImagesBody(uint8_t* pThis, const uint8_t* pBonus)
{
    for (size_t i = 0; i < kImageWords; i++) {
        uint32_t a, b;
        std::memcpy(&a, pThis + 4 * i, 4);
        std::memcpy(&b, pBonus + 4 * i, 4);
        // Both 16-bit halves summed apart: the top bits are added without
        // a carry out of their half.
        const uint32_t nSum16 = ((a & 0x7FFF7FFFu) + (b & 0x7FFF7FFFu)) ^ ((a ^ b) & 0x80008000u);
        const uint32_t nTaken = kCombine.orMask[i] | kCombine.add32Mask[i] | kCombine.add16Mask[i];
        const uint32_t r = (a & ~nTaken) | ((a | b) & kCombine.orMask[i]) | ((a + b) & kCombine.add32Mask[i]) |
                           (nSum16 & kCombine.add16Mask[i]);
        std::memcpy(pThis + 4 * i, &r, 4);
    }
}

// ---- Limit over the image ----
//
// Most clamped fields are signed 16-bit ones compared as read: each is a
// 16-bit lane of the image with its bounds, and every other lane gets the
// whole 16-bit range, so one pass of lane minimums and maximums over the
// image clamps them all and leaves the rest as they are. The few other
// clamped fields (unsigned compares, 32-bit fields) are clamped one by one.

constexpr size_t kImageLanes = CDerivedStats::kScalarImageSize / 2;

struct CStatLaneBounds {
    int16_t low[kImageLanes];
    int16_t high[kImageLanes];
};

template <ELim lim, typename T> constexpr bool IsStatLaneClamp()
{
    return lim == ELim::S && std::is_same_v<T, int16_t>;
}

template <ELim lim, typename T>
constexpr void MarkStatLane(CStatLaneBounds& b, size_t nOffset, int64_t nLow, int64_t nHigh)
{
    // An int16_t widens to -32768..32767, so a bound past that range never
    // bites and is taken at the range's end.
    if constexpr (IsStatLaneClamp<lim, T>()) {
        b.low[nOffset / 2] = int16_t(std::max<int64_t>(nLow, INT16_MIN));
        b.high[nOffset / 2] = int16_t(std::min<int64_t>(nHigh, INT16_MAX));
    }
}

constexpr CStatLaneBounds MakeStatLaneBounds()
{
    CStatLaneBounds b{};
    for (size_t i = 0; i < kImageLanes; i++)
        b.low[i] = INT16_MIN, b.high[i] = INT16_MAX;
#define OSTREL_STAT_LANE(type, name, id, op, lim, lo, hi) \
    MarkStatLane<ELim::lim, type>(b, offsetof(CDerivedStatsScalars, name), lo, hi);
    OSTREL_STAT_HEAD(OSTREL_STAT_LANE)
    OSTREL_STAT_EFFECTS(OSTREL_STAT_LANE)
    OSTREL_STAT_TAIL_A(OSTREL_STAT_LANE)
    OSTREL_STAT_TAIL_B(OSTREL_STAT_LANE)
#undef OSTREL_STAT_LANE
    return b;
}

constexpr CStatLaneBounds kStatLanes = MakeStatLaneBounds();

[[gnu::always_inline]] inline void ClampStatLanesBody(uint8_t* pImage)
{
    for (size_t i = 0; i < kImageLanes; i++) {
        int16_t v;
        std::memcpy(&v, pImage + 2 * i, 2);
        v = std::min(std::max(v, kStatLanes.low[i]), kStatLanes.high[i]);
        std::memcpy(pImage + 2 * i, &v, 2);
    }
}

// A whole image copied in vector steps: the sum that follows reads it in
// the same steps, which the processor serves straight from the pending
// stores (a string instruction's stores would have to reach the cache
// first, and cost as much again to start).
[[gnu::always_inline]] inline void CopyImageBody(uint8_t* pTo, const uint8_t* pFrom)
{
    for (size_t i = 0; i < kImageWords; i++) {
        uint32_t w;
        std::memcpy(&w, pFrom + 4 * i, 4);
        std::memcpy(pTo + 4 * i, &w, 4);
    }
}

// The loops are written once and compiled twice: for the baseline the
// build targets and for processors with 256-bit integer vectors, which
// take them in half the steps. The rebuild runs for every changed creature
// every tick; its sum clamps the lanes in the same call, while the image
// is still in the nearest cache level.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
[[gnu::hot, gnu::target("avx2")]] void CombineImagesWide(uint8_t* pThis, const uint8_t* pBonus)
{
    CombineImagesBody(pThis, pBonus);
    ClampStatLanesBody(pThis);
}

void CombineImagesNarrow(uint8_t* pThis, const uint8_t* pBonus)
{
    CombineImagesBody(pThis, pBonus);
    ClampStatLanesBody(pThis);
}

[[gnu::target("avx2")]] void ClampStatLanesWide(uint8_t* pImage)
{
    ClampStatLanesBody(pImage);
}

void ClampStatLanesNarrow(uint8_t* pImage)
{
    ClampStatLanesBody(pImage);
}

[[gnu::hot, gnu::target("avx2")]] void CopyImageWide(uint8_t* pTo, const uint8_t* pFrom)
{
    CopyImageBody(pTo, pFrom);
}

void CopyImageNarrow(uint8_t* pTo, const uint8_t* pFrom)
{
    CopyImageBody(pTo, pFrom);
}

bool HasWideStatVectors()
{
    return CpuHasAvx2();
}

// The images summed, then their lanes clamped.
void CombineImages(uint8_t* pThis, const uint8_t* pBonus)
{
    if (HasWideStatVectors())
        CombineImagesWide(pThis, pBonus);
    else
        CombineImagesNarrow(pThis, pBonus);
}

void CopyImage(CDerivedStatsScalars& to, const CDerivedStatsScalars& from)
{
    auto* pTo = reinterpret_cast<uint8_t*>(&to);
    const auto* pFrom = reinterpret_cast<const uint8_t*>(&from);
    if (HasWideStatVectors())
        CopyImageWide(pTo, pFrom);
    else
        CopyImageNarrow(pTo, pFrom);
}

void ClampStatLanes(uint8_t* pImage)
{
    if (HasWideStatVectors())
        ClampStatLanesWide(pImage);
    else
        ClampStatLanesNarrow(pImage);
}
#else
void CombineImages(uint8_t* pThis, const uint8_t* pBonus)
{
    CombineImagesBody(pThis, pBonus);
    ClampStatLanesBody(pThis);
}

void CopyImage(CDerivedStatsScalars& to, const CDerivedStatsScalars& from)
{
    CopyImageBody(reinterpret_cast<uint8_t*>(&to), reinterpret_cast<const uint8_t*>(&from));
}

void ClampStatLanes(uint8_t* pImage)
{
    ClampStatLanesBody(pImage);
}
#endif

// The attacks code in half attacks (codes 0-5 whole attacks, 6-10 the
// halves 0.5-4.5, the sign kept, any other 0): exactly what adding the two
// numbers of AttackCountToFloat and encoding the sum with
// FloatToAttackCount gives, since both numbers are whole halves.
int32_t AttackHalves(int16_t nCode)
{
    const int32_t nMagnitude = std::abs(int32_t(nCode));
    const int32_t nHalves = nMagnitude <= 5 ? 2 * nMagnitude : nMagnitude <= 10 ? 2 * nMagnitude - 11 : 0;
    return nCode < 0 ? -nHalves : nHalves;
}

int16_t AddAttackCodes(int16_t nCode, int16_t nBonus)
{
    const int32_t nHalves = AttackHalves(nCode) + AttackHalves(nBonus);
    const int32_t nMagnitude = std::min(std::abs(nHalves), 10);
    const int32_t nResult = nMagnitude % 2 == 0 ? nMagnitude / 2 : (nMagnitude + 11) / 2;
    return int16_t(nHalves < 0 ? -nResult : nResult);
}

template <ELim lim, typename T> void Clamp(T& field, int64_t nLow, int64_t nHigh)
{
    if constexpr (lim == ELim::S) {
        const int64_t v = Widen(field);
        if (v < nLow)
            field = T(nLow);
        else if (v > nHigh)
            field = T(nHigh);
    } else if constexpr (lim == ELim::U) {
        const uint32_t v = uint32_t(Widen(field));
        if (v < uint32_t(nLow))
            field = T(nLow);
        else if (v > uint32_t(nHigh))
            field = T(nHigh);
    }
}

// A list of the block copied over another. Most lists of most creatures
// are empty on both sides, and the pass copies the whole block on every
// rebuild: an empty pair costs no call.
template <typename TList> void AssignList(TList& to, const TList& from)
{
    if (!from.empty() || !to.empty())
        to = from;
}

// A fixed array of plain records copied between two blocks: as a copy of
// known size it is a few vector moves, where std::copy, which must allow
// the two to overlap, calls the library's move.
template <typename T, size_t N> void CopyBlockArray(T (&to)[N], const T (&from)[N])
{
    static_assert(std::is_trivially_copyable_v<T>, "copied as bytes");
    std::memcpy(to, from, sizeof to);
}

// A list emptied only when it holds something: most lists of most
// creatures are empty, and the rebuild empties every list of two blocks,
// so an empty one costs a read rather than a write.
template <typename TList> void ClearIfAny(TList& list)
{
    if (!list.empty())
        list.clear();
}

// ---- Statistic ids to fields ----

enum class EKind : uint8_t { None, I16, U16, U32 };

struct CSlot {
    uint16_t nOffset;  // in the scalar part
    EKind eKind;       // how it widens
};

template <typename T> constexpr EKind KindOf()
{
    return std::is_same_v<T, int16_t> ? EKind::I16 : std::is_same_v<T, uint16_t> ? EKind::U16 : EKind::U32;
}

constexpr std::array<CSlot, CDerivedStats::kStatCount> MakeSlots()
{
    std::array<CSlot, CDerivedStats::kStatCount> slots{};
#define OSTREL_STAT_SLOT(type, name, id, op, lim, lo, hi)                                                   \
    if ((id) != 0)                                                                                          \
        slots[id] = {uint16_t(offsetof(CDerivedStatsScalars, name)), KindOf<type>()};
    OSTREL_STAT_HEAD(OSTREL_STAT_SLOT)
    OSTREL_STAT_EFFECTS(OSTREL_STAT_SLOT)
    OSTREL_STAT_TAIL_A(OSTREL_STAT_SLOT)
    OSTREL_STAT_TAIL_B(OSTREL_STAT_SLOT)
#undef OSTREL_STAT_SLOT
    for (int id = 89; id <= 134; id++)
        slots[size_t(id)] = {uint16_t(offsetof(CDerivedStatsScalars, m_proficiencies) + 4 * (id - 89)), EKind::U32};
    return slots;
}

constexpr std::array<CSlot, CDerivedStats::kStatCount> kSlots = MakeSlots();

// ---- Class ids ----

enum EClassShape { kSingle, kTwoParts, kThreeParts, kNoClass };

EClassShape ShapeOf(uint8_t nClass)
{
    switch (nClass) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 11: case 12: case 19: case 20: return kSingle;
    case 7: case 8: case 9: case 13: case 14: case 15: case 16: case 18: return kTwoParts;
    case 10: case 17: return kThreeParts;
    default: return kNoClass;
    }
}

// The level field index (0..2) of a part of a class; 0 for any part not
// listed and for every part of a single class.
int PartIndex(uint8_t nClass, uint8_t nPart)
{
    struct CRow {
        uint8_t nClass;
        uint8_t second[2];  // parts kept in m_level2 (0: no second name)
        uint8_t nThird;     // part kept in m_level3, 0 none
    };
    static constexpr CRow kRows[] = {
        {7, {1, 0}, 0},   {8, {3, 0}, 0},   {9, {4, 0}, 0},   {10, {1, 0}, 4}, {13, {4, 0}, 0},
        {14, {1, 0}, 0},  {15, {4, 0}, 0},  {16, {11, 3}, 0}, {17, {1, 0}, 3}, {18, {12, 2}, 0},
    };
    for (const CRow& row : kRows) {
        if (row.nClass != nClass)
            continue;
        if (nPart != 0 && (nPart == row.second[0] || nPart == row.second[1]))
            return 1;
        return nPart != 0 && nPart == row.nThird ? 2 : 0;
    }
    return 0;
}

int8_t Level(const CDerivedStats& s, uint8_t nClass, uint8_t nPart)
{
    return int8_t(s.GetClassLevel(nClass, nPart));
}

CGameRules* Rules()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr ? &pGame->GetRules() : nullptr;
}

// Calls f with each whole record of the buffer; a trailing partial record
// is left out.
template <typename F> void ForEachRecord(const uint8_t* pBuffer, uint32_t nSize, uint32_t nRecord, F f)
{
    for (uint32_t n = 0; pBuffer != nullptr && nSize - n >= nRecord; n += nRecord)
        f(pBuffer + n);
}

template <typename T> void AllocateImage(const std::vector<T>& list, uint32_t nRecord, uint8_t*& pBuffer,
                                         uint32_t& nSize)
{
    nSize = uint32_t(list.size()) * nRecord;
    pBuffer = nSize != 0 ? new uint8_t[nSize]() : nullptr;
}

}  // namespace

// ---- The attacks code ----

float AttackCountToFloat(int16_t nCode)
{
    const int nMagnitude = nCode < 0 ? -int(nCode) : int(nCode);
    float f = 0;
    if (nMagnitude <= 5)
        f = float(nMagnitude);
    else if (nMagnitude <= 10)
        f = float(nMagnitude) - 5.5f;
    return nCode < 0 ? -f : f;
}

int16_t FloatToAttackCount(float fAttacks)
{
    const float fMagnitude = std::clamp(std::fabs(fAttacks), 0.0f, 5.0f);
    int16_t nCode = 0;
    if (fMagnitude == std::floor(fMagnitude))
        nCode = int16_t(fMagnitude);
    else if (fMagnitude - std::floor(fMagnitude) == 0.5f)
        nCode = int16_t(fMagnitude + 5.5f);
    return fAttacks < 0 ? int16_t(-nCode) : nCode;
}

// ---- Owned effect copies ----

CEffectCopy::CEffectCopy(CGameEffect* pEffect) : m_pEffect(pEffect) {}
CEffectCopy::CEffectCopy(const CEffectCopy& other) : m_pEffect(other.m_pEffect ? other.m_pEffect->Copy() : nullptr) {}
CEffectCopy::CEffectCopy(CEffectCopy&&) noexcept = default;
CEffectCopy& CEffectCopy::operator=(CEffectCopy&&) noexcept = default;
CEffectCopy::~CEffectCopy() = default;

CEffectCopy& CEffectCopy::operator=(const CEffectCopy& other)
{
    if (this != &other)
        m_pEffect.reset(other.m_pEffect ? other.m_pEffect->Copy() : nullptr);
    return *this;
}

// ---- The block ----

namespace {

// The scalars of a neutral block: 0 but the kit and the two strrefs.
constexpr CDerivedStatsScalars kNeutralStatScalars = [] {
    CDerivedStatsScalars s{};
    s.m_kit = kKitNone;
    s.m_stat172 = s.m_stat173 = uint32_t(-1);
    return s;
}();

}  // namespace

// What Reset leaves, built in place: a new block's lists are empty and its
// arrays zero from their initialisers, so only the scalars and the
// memorisation records take values.
CDerivedStats::CDerivedStats() : CDerivedStatsScalars(kNeutralStatScalars)
{
    DefaultMemorization();
}

CDerivedStats::~CDerivedStats() = default;

[[gnu::hot]] void CDerivedStats::ClearLists()
{
    ClearIfAny(m_projectileImmunities);
    ClearIfAny(m_effectImmunities);
    ClearIfAny(m_creatureProtections);
    ClearIfAny(m_weaponImmunities);
    ClearIfAny(m_toHitBonuses);
    ClearIfAny(m_damageBonuses);
    ClearIfAny(m_itemRestrictions1);
    ClearIfAny(m_itemRestrictions2);
    ClearIfAny(m_itemRestrictions3);
    ClearIfAny(m_itemRestrictions4);
    ClearIfAny(m_values197);
    ClearIfAny(m_effects198);
    ClearIfAny(m_values204);
    ClearIfAny(m_values205);
    ClearIfAny(m_values202);
    ClearIfAny(m_values203);
    ClearIfAny(m_itemRestrictions5);
    ClearIfAny(m_itemRestrictions6);
    ClearIfAny(m_resRefs206);
    ClearIfAny(m_resRefs207);
    ClearIfAny(m_pairs223);
    ClearIfAny(m_pairs226);
    ClearIfAny(m_pairs227);
    ClearIfAny(m_pairs228);
    ClearIfAny(m_contingencies);
    if (m_periodicEffects.size() != 0)
        m_periodicEffects.RemoveAll();
    ClearIfAny(m_sequencers);
    ClearIfAny(m_colorRanges);
    ClearIfAny(m_colorEffects);
    ClearIfAny(m_effects248);
    ClearIfAny(m_effects249);
    ClearIfAny(m_saveBonuses);
    std::fill(std::begin(m_spellLevelA), std::end(m_spellLevelA), 0u);
    std::fill(std::begin(m_spellLevelB), std::end(m_spellLevelB), 0u);
    std::fill(std::begin(m_spellLevelC), std::end(m_spellLevelC), CValuePair());
    std::fill(std::begin(m_spellLevelD), std::end(m_spellLevelD), CValuePair());
    std::fill(std::begin(m_spellLevelE), std::end(m_spellLevelE), CValuePair());
}

namespace {

// The default memorisation records, built once: level k + 1, the rest 0.
// Copied whole, as the rebuild runs for every changed creature each tick.
struct CDefaultMemorization {
    CMemorizationInfo wizard[CDerivedStats::kWizardLevels] = {};
    CMemorizationInfo priest[CDerivedStats::kPriestLevels] = {};
};
constexpr CDefaultMemorization kDefaultMemorization = [] {
    CDefaultMemorization d;
    for (int k = 0; k < CDerivedStats::kWizardLevels; k++)
        d.wizard[k].m_wLevel = uint16_t(k + 1);
    for (int k = 0; k < CDerivedStats::kPriestLevels; k++)
        d.priest[k].m_wLevel = uint16_t(k + 1);
    return d;
}();

// Each record the creature's own where it has one, else the default.
template <size_t N>
void LoadMemorization(CMemorizationInfo (&to)[N], const CMemorizationInfo (&defaults)[N],
                      const std::unique_ptr<CMemorizationInfo>* pOwn)
{
    if (pOwn == nullptr) {
        CopyBlockArray(to, defaults);
        return;
    }
    for (size_t k = 0; k < N; k++)
        to[k] = pOwn[k] != nullptr ? *pOwn[k] : defaults[k];
}

}  // namespace

void CDerivedStats::DefaultMemorization()
{
    CopyBlockArray(m_wizardMemorization, kDefaultMemorization.wizard);
    CopyBlockArray(m_priestMemorization, kDefaultMemorization.priest);
}

[[gnu::hot]] void CDerivedStats::Reset()
{
    CopyImage(*this, kNeutralStatScalars);
    ClearLists();
    DefaultMemorization();
}

[[gnu::hot]] void CDerivedStats::LoadFromHeader(const CCreatureFileHeader& h, const std::unique_ptr<CMemorizationInfo>* pWizard,
                                   const std::unique_ptr<CMemorizationInfo>* pPriest)
{
    // The effect pass rebuilds into a block whose contents are stale (the
    // pass before last's), so every member is written here: a member added
    // to the block changes its size and stops the build until it is.
    static_assert(sizeof(CDerivedStats) == 2120, "LoadFromHeader writes every member of the block");
    // The rebuild computes these two right after this call.
    static constexpr CDerivedStatsScalars kInit = [] {
        CDerivedStatsScalars s{};
        s.m_durationMod0 = s.m_durationMod1 = 100;
        s.m_stat138 = s.m_stat141 = s.m_stat172 = s.m_stat173 = uint32_t(-1);
        s.m_stat147 = 14;
        return s;
    }();
    const int16_t nBackstab = m_backstabMultiplier, nStat57 = m_stat57;
    CopyImage(*this, kInit);
    m_backstabMultiplier = nBackstab, m_stat57 = nStat57;

    m_generalState = h.m_generalState;
    m_maxHitPoints = int16_t(h.m_maxHitPointsBase);
    m_armorClass = h.m_armorClass, m_acCrushingMod = h.m_acCrushingMod, m_acMissileMod = h.m_acMissileMod;
    m_acPiercingMod = h.m_acPiercingMod, m_acSlashingMod = h.m_acSlashingMod;
    m_thac0 = h.m_thac0, m_numberOfAttacks = h.m_numberOfAttacks;
    // Saving throws reach -20 under permanent effects; the record keeps
    // them as signed bytes.
    m_saveVsDeath = int8_t(h.m_saveVsDeath), m_saveVsWands = int8_t(h.m_saveVsWands);
    m_saveVsPoly = int8_t(h.m_saveVsPoly), m_saveVsBreath = int8_t(h.m_saveVsBreath);
    m_saveVsSpell = int8_t(h.m_saveVsSpell);
    m_resistFire = h.m_resistFire, m_resistCold = h.m_resistCold, m_resistElectricity = h.m_resistElectricity;
    m_resistAcid = h.m_resistAcid, m_resistMagic = h.m_resistMagic, m_resistMagicFire = h.m_resistMagicFire;
    m_resistMagicCold = h.m_resistMagicCold, m_resistSlashing = h.m_resistSlashing;
    m_resistCrushing = h.m_resistCrushing, m_resistPiercing = h.m_resistPiercing, m_resistMissile = h.m_resistMissile;
    m_lore = h.m_lore, m_lockPicking = h.m_lockPicking, m_stealth = h.m_stealth, m_traps = h.m_traps;
    m_pickPocket = h.m_pickPocket, m_fatigue = h.m_fatigue, m_intoxication = h.m_intoxication, m_luck = h.m_luck;
    m_tracking = h.m_tracking;
    m_level1 = h.m_level1, m_level2 = h.m_level2, m_level3 = h.m_level3, m_sex = h.m_sex;
    m_STR = h.m_STR, m_STRExtra = h.m_STRExtra, m_INT = h.m_INT, m_WIS = h.m_WIS, m_DEX = h.m_DEX;
    m_CON = h.m_CON, m_CHR = h.m_CHR;
    m_xpValue = h.m_xpValue, m_xp = h.m_xp, m_gold = h.m_gold;
    m_moraleBreak = h.m_moraleBreak, m_moraleRecoveryTime = h.m_moraleRecoveryTime;
    m_reputation = h.m_reputation, m_hatedRace = h.m_hatedRace;
    m_hideInShadows = h.m_hideInShadows, m_detectIllusion = h.m_detectIllusion, m_setTraps = h.m_setTraps;
    m_kit = h.GetKit();  // the word at 0x244 is the high half

    ClearLists();
    LoadMemorization(m_wizardMemorization, kDefaultMemorization.wizard, pWizard);
    LoadMemorization(m_priestMemorization, kDefaultMemorization.priest, pPriest);
    std::fill(std::begin(m_flags), std::end(m_flags), 0u);
    std::fill(std::begin(m_spellKindFlags), std::end(m_spellKindFlags), 0u);
}

CDerivedStats& CDerivedStats::operator=(const CDerivedStats& other)
{
    if (this == &other)
        return *this;
    static_cast<CDerivedStatsScalars&>(*this) = other;
    AssignList(m_projectileImmunities, other.m_projectileImmunities);
    AssignList(m_effectImmunities, other.m_effectImmunities);
    AssignList(m_creatureProtections, other.m_creatureProtections);
    CopyBlockArray(m_spellLevelA, other.m_spellLevelA);
    AssignList(m_weaponImmunities, other.m_weaponImmunities);
    AssignList(m_toHitBonuses, other.m_toHitBonuses);
    AssignList(m_damageBonuses, other.m_damageBonuses);
    AssignList(m_itemRestrictions1, other.m_itemRestrictions1);
    AssignList(m_itemRestrictions2, other.m_itemRestrictions2);
    AssignList(m_itemRestrictions3, other.m_itemRestrictions3);
    AssignList(m_itemRestrictions4, other.m_itemRestrictions4);
    AssignList(m_values197, other.m_values197);
    AssignList(m_effects198, other.m_effects198);
    CopyBlockArray(m_spellLevelB, other.m_spellLevelB);
    CopyBlockArray(m_spellLevelC, other.m_spellLevelC);
    CopyBlockArray(m_spellLevelD, other.m_spellLevelD);
    AssignList(m_values204, other.m_values204);
    AssignList(m_values205, other.m_values205);
    AssignList(m_values202, other.m_values202);
    AssignList(m_values203, other.m_values203);
    AssignList(m_itemRestrictions5, other.m_itemRestrictions5);
    AssignList(m_itemRestrictions6, other.m_itemRestrictions6);
    AssignList(m_resRefs206, other.m_resRefs206);
    AssignList(m_resRefs207, other.m_resRefs207);
    AssignList(m_pairs223, other.m_pairs223);
    AssignList(m_pairs226, other.m_pairs226);
    AssignList(m_pairs227, other.m_pairs227);
    AssignList(m_pairs228, other.m_pairs228);
    AssignList(m_contingencies, other.m_contingencies);
    if (other.m_periodicEffects.size() != 0 || m_periodicEffects.size() != 0)
        m_periodicEffects.Copy(other.m_periodicEffects);
    CopyBlockArray(m_spellLevelE, other.m_spellLevelE);
    AssignList(m_colorRanges, other.m_colorRanges);
    AssignList(m_colorEffects, other.m_colorEffects);
    CopyBlockArray(m_wizardMemorization, other.m_wizardMemorization);
    CopyBlockArray(m_priestMemorization, other.m_priestMemorization);
    CopyBlockArray(m_flags, other.m_flags);
    CopyBlockArray(m_spellKindFlags, other.m_spellKindFlags);
    AssignList(m_effects248, other.m_effects248);
    AssignList(m_effects249, other.m_effects249);
    AssignList(m_saveBonuses, other.m_saveBonuses);
    AssignList(m_sequencers, other.m_sequencers);
    return *this;
}

[[gnu::hot]] CDerivedStats& CDerivedStats::operator+=(const CDerivedStats& bonus)
{
    const int16_t nAttacks = AddAttackCodes(m_numberOfAttacks, bonus.m_numberOfAttacks);
    CombineImages(reinterpret_cast<uint8_t*>(static_cast<CDerivedStatsScalars*>(this)),
                  reinterpret_cast<const uint8_t*>(static_cast<const CDerivedStatsScalars*>(&bonus)));
    // The lanes were clamped with the sum; the attacks code, set after it,
    // takes its lane's bounds here.
    constexpr size_t nAttacksLane = offsetof(CDerivedStatsScalars, m_numberOfAttacks) / 2;
    m_numberOfAttacks = std::clamp(nAttacks, kStatLanes.low[nAttacksLane], kStatLanes.high[nAttacksLane]);
    LimitOutsideLanes();
    return *this;
}

void CDerivedStats::Limit()
{
    ClampStatLanes(reinterpret_cast<uint8_t*>(static_cast<CDerivedStatsScalars*>(this)));
    LimitOutsideLanes();
}

[[gnu::hot]] void CDerivedStats::LimitOutsideLanes()
{
    if ((m_generalState & kStateDead) != 0)
        m_generalState &= kDeadKeeps;
#define OSTREL_STAT_CLAMP(type, name, id, op, lim, lo, hi) \
    if constexpr (!IsStatLaneClamp<ELim::lim, type>())    \
        Clamp<ELim::lim, type>(name, lo, hi);
    OSTREL_STAT_HEAD(OSTREL_STAT_CLAMP)
    OSTREL_STAT_EFFECTS(OSTREL_STAT_CLAMP)
    OSTREL_STAT_TAIL_A(OSTREL_STAT_CLAMP)
    OSTREL_STAT_TAIL_B(OSTREL_STAT_CLAMP)
#undef OSTREL_STAT_CLAMP
}

int32_t CDerivedStats::GetStat(int16_t nStat) const
{
    if (nStat < 1 || nStat >= kStatCount)
        return 0;
    const CSlot& slot = kSlots[size_t(nStat)];
    const auto* p = reinterpret_cast<const uint8_t*>(static_cast<const CDerivedStatsScalars*>(this)) + slot.nOffset;
    switch (slot.eKind) {
    case EKind::I16: return int16_t(ReadLE16(p));
    case EKind::U16: return ReadLE16(p);
    case EKind::U32: return int32_t(ReadLE32(p));
    default: return 0;
    }
}

void CDerivedStats::SetStat(int16_t nStat, int32_t nValue)
{
    if (nStat < 1 || nStat >= kStatCount)
        return;
    const CSlot& slot = kSlots[size_t(nStat)];
    auto* p = reinterpret_cast<uint8_t*>(static_cast<CDerivedStatsScalars*>(this)) + slot.nOffset;
    if (slot.eKind == EKind::U32)
        WriteLE32(p, uint32_t(nValue));
    else if (slot.eKind != EKind::None)
        WriteLE16(p, uint16_t(nValue));
}

void CDerivedStats::MarshalScalars(uint8_t*& pImage, uint32_t& nSize) const
{
    nSize = kScalarImageSize;
    pImage = new uint8_t[kScalarImageSize];
    MarshalScalars(pImage);
}

void CDerivedStats::MarshalScalars(uint8_t* pOut) const
{
    std::memcpy(pOut, static_cast<const CDerivedStatsScalars*>(this), kScalarImageSize);
    for (uint32_t nGap : kGaps)
        pOut[nGap] = pOut[nGap + 1] = 0;
}

bool CDerivedStats::UnmarshalScalars(const uint8_t* pImage, uint32_t nSize)
{
    if (pImage == nullptr || nSize != kScalarImageSize) {
        SDL_Log("Statistics image of %u bytes refused: it must be %u", unsigned(nSize), unsigned(kScalarImageSize));
        return false;
    }
    std::memcpy(static_cast<CDerivedStatsScalars*>(this), pImage, kScalarImageSize);
    return true;
}

// ---- Class levels ----

uint16_t* CDerivedStats::GetClassLevelPtr(uint8_t nClass, uint8_t nPart)
{
    uint16_t* levels[3] = {&m_level1, &m_level2, &m_level3};
    return levels[PartIndex(nClass, nPart)];
}

uint32_t CDerivedStats::GetClassXP(uint8_t nClass, uint8_t a, uint8_t b, uint8_t c) const
{
    switch (ShapeOf(nClass)) {
    case kTwoParts:
        if (b == nClass)
            return m_xp / 2;
        if (a == b)
            return m_xp;
        if (CGameRules* pRules = Rules())
            return uint32_t(pRules->GetXPForLevel(c, GetClassLevel(nClass, c)));
        return 0;
    case kThreeParts: return m_xp / 3;
    default: return m_xp;
    }
}

[[gnu::hot]] int8_t CDerivedStats::GetAverageLevel(uint8_t nClass) const
{
    switch (ShapeOf(nClass)) {
    case kSingle: return int8_t(m_level1);
    case kTwoParts: return int8_t((m_level1 + m_level2 + 1) / 2);
    case kThreeParts: return int8_t((m_level1 + m_level2 + m_level3 + 2) / 3);
    default: return int8_t(m_level1 != 0 ? m_level1 : m_level2);
    }
}

int8_t CDerivedStats::GetHighestLevel(uint8_t nClass) const
{
    switch (ShapeOf(nClass)) {
    case kTwoParts: return int8_t(std::max(m_level1, m_level2));
    case kThreeParts: return int8_t(std::max({m_level1, m_level2, m_level3}));
    default: return int8_t(m_level1);
    }
}

int8_t CDerivedStats::GetWarriorLevel(uint8_t nClass) const
{
    switch (nClass) {
    case 2: case 6: case 12: case 20: return int8_t(m_level1);
    case 7: case 8: case 9: case 10: case 16: case 17: return Level(*this, nClass, 2);
    case 18: return Level(*this, nClass, 12);
    default: return 0;
    }
}

int8_t CDerivedStats::GetMageLevel(uint8_t nClass) const
{
    switch (nClass) {
    case 1: case 7: case 10: case 13: case 14: case 17: return Level(*this, nClass, 1);
    case 19: return int8_t(m_level1);
    default: return ShapeOf(nClass) == kNoClass ? int8_t(m_level1) : 0;
    }
}

int8_t CDerivedStats::GetThiefLevel(uint8_t nClass) const
{
    switch (nClass) {
    case 4: case 5: case 20: return int8_t(m_level1);
    case 9: case 10: case 13: case 15: return Level(*this, nClass, 4);
    default: return 0;
    }
}

[[gnu::hot]] int8_t CDerivedStats::GetPriestLevel(uint8_t nClass) const
{
    switch (nClass) {
    case 3: case 11: return int8_t(m_level1);
    case 8: case 14: case 15: case 17: case 18: return Level(*this, nClass, 3);
    case 16: return Level(*this, nClass, 11);
    default: return ShapeOf(nClass) == kNoClass ? int8_t(m_level1) : 0;
    }
}

int8_t CDerivedStats::GetDivineCasterLevel(uint8_t nClass) const
{
    const int nBonus = m_divineCastingBonus;
    int n;
    switch (nClass) {
    case 3: case 11: n = m_level1 + nBonus; break;
    case 6: n = m_level1 + nBonus - 8, n = n < 2 ? 1 : n; break;
    case 12: n = m_level1 + nBonus - 7, n = n < 2 ? 1 : n; break;
    case 8: case 14: case 15: case 17: case 18: n = GetClassLevel(nClass, 3) + nBonus; break;
    case 16: n = GetClassLevel(nClass, 11) + nBonus; break;
    default: n = ShapeOf(nClass) == kNoClass ? m_level1 + nBonus : 1; break;
    }
    return int8_t(n);
}

int8_t CDerivedStats::GetArcaneCasterLevel(uint8_t nClass) const
{
    const int nBonus = m_arcaneCastingBonus;
    int n;
    switch (nClass) {
    case 1: case 7: case 10: case 13: case 14: case 17: n = GetClassLevel(nClass, 1) + nBonus; break;
    case 5: case 19: n = m_level1 + nBonus; break;
    default: n = ShapeOf(nClass) == kNoClass ? m_level1 + nBonus : 1; break;
    }
    return int8_t(n);
}

bool CDerivedStats::HasWarriorPart(uint8_t nClass)
{
    switch (nClass) {
    case 2: case 6: case 12: case 7: case 8: case 9: case 10: case 16: case 17: case 18: return true;
    default: return false;
    }
}

// ---- List queries ----

bool CDerivedStats::ContainsValue(const CValueList& list, uint32_t nValue)
{
    return std::find(list.begin(), list.end(), nValue) != list.end();
}

bool CDerivedStats::IsLevelCovered(const uint32_t (&levels)[kSpellLevels], uint32_t nLevel)
{
    return nLevel < uint32_t(kSpellLevels) && levels[nLevel] != 0;
}

bool CDerivedStats::IsLevelPairCovered(const CValuePair (&levels)[kSpellLevels], uint32_t nLevel)
{
    return nLevel < uint32_t(kSpellLevels) && levels[nLevel].m_nFirst != 0;
}

bool CDerivedStats::IsEffectImmune(const CEffectCopyList& list, const CGameEffect& x)
{
    for (const CEffectCopy& copy : list) {
        const CGameEffect* e = copy.get();
        if (e == nullptr)
            continue;
        if (*e == x)
            return true;
        if (e->GetOpcode() != x.GetOpcode())
            continue;
        if (e->m_bMatchOpcode || (e->m_bMatchParam2 && e->GetParam2() == x.GetParam2()) ||
            (e->m_bMatchResRef && std::memcmp(e->GetRecord().m_resRef, x.GetRecord().m_resRef, 8) == 0) ||
            (e->m_bMatchParam1 && e->GetParam1() == x.GetParam1()))
            return true;
    }
    return false;
}

bool CDerivedStats::IsProtectedFrom(const CSpecifierList& list, const CObjectSpecifier& object)
{
    for (const CObjectSpecifier& protection : list) {
        if (object.Matches(protection, false, false, false))
            return true;
    }
    return false;
}

[[gnu::hot]] bool CDerivedStats::SpecifierListsEqual(const CSpecifierList& list, const CSpecifierList& other)
{
    if (list.size() != other.size())
        return false;
    for (size_t i = 0; i < list.size(); i++) {
        if (!list[i].IdentifiersEqual(other[i]))
            return false;
    }
    return true;
}

bool CDerivedStats::IsWeaponImmune(const CWeaponImmunityList& list, const CWeaponImmunity& weapon)
{
    for (const CWeaponImmunity& r : list) {
        const uint32_t nTested = r.m_nFlagMask & CWeaponImmunity::kTestedFlags;
        if ((r.m_nWeaponKind == 0 || r.m_nWeaponKind == weapon.m_nWeaponKind) &&
            ((r.m_nFlagValues ^ weapon.m_nFlagValues) & nTested) == 0 && weapon.m_nMaxLevel <= r.m_nMaxLevel)
            return true;
    }
    return false;
}

int32_t CDerivedStats::GetSelectiveBonus(const CSelectiveBonusList& list, const CObjectSpecifier& object)
{
    for (const CSelectiveBonus& bonus : list) {
        if (object.Matches(bonus.m_type, false, false, false))
            return bonus.m_nValue;
    }
    return 0;
}

bool CDerivedStats::FindItemRestriction(const CItemRestrictionByResRefList& list, const CResRef& item,
                                        int32_t& nValue, CGameEffect*& pEffect)
{
    for (const CItemRestrictionByResRef& r : list) {
        if (r.m_item == item) {
            nValue = int32_t(r.m_nValue);
            pEffect = r.m_effect.get() != nullptr ? r.m_effect->Copy() : nullptr;
            return true;
        }
    }
    nValue = -1, pEffect = nullptr;
    return false;
}

bool CDerivedStats::FindItemTypeRestriction(const CItemRestrictionByTypeList& list, uint32_t nType, int32_t& nValue,
                                            CGameEffect*& pEffect)
{
    for (const CItemRestrictionByType& r : list) {
        if (r.m_nType == nType) {
            nValue = int32_t(r.m_nValue);
            pEffect = r.m_effect.get() != nullptr ? r.m_effect->Copy() : nullptr;
            return true;
        }
    }
    nValue = -1, pEffect = nullptr;
    return false;
}

const CResRefValue* CDerivedStats::FindResRef(const CResRefValueList& list, const CResRef& resRef)
{
    for (const CResRefValue& r : list) {
        if (r.m_resRef == resRef)
            return &r;
    }
    return nullptr;
}

bool CDerivedStats::ContainsResRef(const CResRefValueList& list, const CResRef& resRef)
{
    return FindResRef(list, resRef) != nullptr;
}

bool CDerivedStats::ContainsFirst(const CValuePairList& list, uint32_t nFirst)
{
    return std::any_of(list.begin(), list.end(), [nFirst](const CValuePair& p) { return p.m_nFirst == nFirst; });
}

uint8_t CDerivedStats::GetColorOfRange(uint8_t nRange) const
{
    for (const CColorRange& r : m_colorRanges) {
        if (r.m_nRange == nRange)
            return r.m_nColor;
    }
    return 0xFF;
}

void CDerivedStats::ApplyColorRanges(CGameSprite& creature) const
{
    CGameAnimation& animation = creature.GetAnimation();
    static_assert(CColorRange::kRanges == CCreatureAnimation::kColorRanges, "the record's seven colours");
    animation.SetColorRanges(creature.GetBaseColors());
    for (const CColorRange& r : m_colorRanges)
        animation.SetColorRange(r.m_nRange, r.m_nColor);
}

void CDerivedStats::ApplyColorEffects(CGameSprite& creature) const
{
    CGameAnimation& animation = creature.GetAnimation();
    animation.ClearColorEffects();
    for (const CColorEffect& e : m_colorEffects)
        animation.SetColorEffect(e.m_nKind, e.m_nRange, e.m_nColor, e.m_nPeriod);
}

// ---- List images ----

void CDerivedStats::MarshalColorRanges(uint8_t*& pBuffer, uint32_t& nSize) const
{
    AllocateImage(m_colorRanges, CColorRange::kImageSize, pBuffer, nSize);
    for (size_t i = 0; i < m_colorRanges.size(); i++) {
        pBuffer[2 * i] = m_colorRanges[i].m_nRange;
        pBuffer[2 * i + 1] = m_colorRanges[i].m_nColor;
    }
}

void CDerivedStats::UnmarshalColorRanges(const uint8_t* pBuffer, uint32_t nSize)
{
    ForEachRecord(pBuffer, nSize, CColorRange::kImageSize, [this](const uint8_t* p) {
        if (p[0] < CColorRange::kRanges)
            m_colorRanges.push_back(CColorRange{p[0], p[1]});
        else
            SDL_Log("Colour-range image: range %u dropped (ranges are 0-6)", unsigned(p[0]));
    });
}

void CDerivedStats::MarshalColorEffects(uint8_t*& pBuffer, uint32_t& nSize) const
{
    AllocateImage(m_colorEffects, CColorEffect::kImageSize, pBuffer, nSize);
    uint8_t* p = pBuffer;
    for (const CColorEffect& e : m_colorEffects) {
        p[0] = e.m_nKind, p[1] = e.m_nRange;
        WriteLE32(p + 4, e.m_nColor);
        p[8] = e.m_nPeriod;
        p += CColorEffect::kImageSize;
    }
}

void CDerivedStats::UnmarshalColorEffects(const uint8_t* pBuffer, uint32_t nSize)
{
    ForEachRecord(pBuffer, nSize, CColorEffect::kImageSize, [this](const uint8_t* p) {
        m_colorEffects.push_back(CColorEffect{p[0], p[1], ReadLE32(p + 4), p[8]});
    });
}

void CDerivedStats::MarshalWeaponImmunities(uint8_t*& pBuffer, uint32_t& nSize) const
{
    AllocateImage(m_weaponImmunities, CWeaponImmunity::kImageSize, pBuffer, nSize);
    uint8_t* p = pBuffer;
    for (const CWeaponImmunity& r : m_weaponImmunities) {
        WriteLE32(p, r.m_nWeaponKind);
        WriteLE32(p + 4, r.m_nFlagValues);
        WriteLE32(p + 8, r.m_nFlagMask);
        WriteLE32(p + 12, r.m_nMaxLevel);
        p += CWeaponImmunity::kImageSize;
    }
}

void CDerivedStats::UnmarshalWeaponImmunities(const uint8_t* pBuffer, uint32_t nSize)
{
    ForEachRecord(pBuffer, nSize, CWeaponImmunity::kImageSize, [this](const uint8_t* p) {
        m_weaponImmunities.push_back(CWeaponImmunity{ReadLE32(p), ReadLE32(p + 4), ReadLE32(p + 8), ReadLE32(p + 12)});
    });
}

