#include "effects/GameEffect.h"

#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "sound/Sound.h"

void InitItemEffect(CItemEffectRecord& record, uint16_t nOpcode)
{
    memset(&record, 0, sizeof record);
    record.m_nOpcode = nOpcode;
    record.m_nProbUpper = 100;
}

void CEffectRecord::Reset()
{
    // Every effect starts here, so the clearing is written for speed: 64
    // bytes at a time are stored inline, where one clear of the whole
    // record became a string instruction whose start-up cost more than the
    // rest of making an effect.
    memcpy(m_signature, "EFF V2.0", 8);
    constexpr size_t kBody = sizeof *this - sizeof m_signature;
    static_assert(kBody % 64 == 0, "the record after its signature clears in 64-byte steps");
    uint8_t* pBody = reinterpret_cast<uint8_t*>(this) + sizeof m_signature;
    for (size_t i = 0; i < kBody; i += 64)
        memset(pBody + i, 0, 64);
    m_nProbUpper = 100;
    m_nSourceX = m_nSourceY = m_nTargetX = m_nTargetY = -1;
    m_nInventorySlot = -1;
    m_nFirstApply = 1;
}

namespace {

// Resource names are kept upper case with nothing after their end. Every
// effect made copies at least one, so the eight bytes are taken as one
// word: the first zero byte found by the borrow of a subtraction, the
// lower-case letters by two carries within each byte's low seven bits.
void CopyResRef(char (&out)[8], const char (&in)[8])
{
    static_assert(std::endian::native == std::endian::little, "byte 0 of the name is the word's low byte");
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    uint64_t v;
    memcpy(&v, in, sizeof v);
    // Most effects name nothing in two of their three names, some in all.
    if (v == 0) {
        memcpy(out, &v, sizeof v);
        return;
    }
    // Only the lowest flagged byte is sure to be zero; the bytes above it
    // go in any case.
    const uint64_t zeros = (v - kOnes) & ~v & kHigh;
    const uint64_t keep = zeros == 0 ? ~0ull : ((zeros & (0 - zeros)) >> 7) - 1;
    const uint64_t low7 = v & ~kHigh;
    const uint64_t fromA = low7 + kOnes * (0x80 - 'a');       // high bit: at least 'a'
    const uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);   // high bit: beyond 'z'
    const uint64_t lower = fromA & ~pastZ & ~v & kHigh;       // and not a byte of 0x80 or more
    v = (v - (lower >> 2)) & keep;                            // 0x80 >> 2 is the case bit
    memcpy(out, &v, sizeof v);
}

constexpr uint16_t kTriggerAttackedBy = 32;
constexpr uint16_t kTriggerHitBy = 2;
constexpr uint8_t kPlayerSideLimit = 30;   // enemy-ally values of the player's side
constexpr int16_t kActionDialog = 137;
constexpr uint32_t kEffectTextBit = 0x8;
constexpr uint32_t kEffectTextColor = 0xBED7D7;
constexpr int32_t kSoundChannelEffects = 14;

// Durations in seconds become ticks; the cap keeps the product within a
// signed 32-bit word (143165576 x 15 = 2147483640). A negative duration
// passes unchanged, and the end tick wraps modulo 2^32.
uint32_t CapSeconds(uint32_t nDuration)
{
    constexpr int32_t kCap = 143165576;
    return int32_t(nDuration) < kCap ? nDuration : uint32_t(kCap);
}

uint32_t EndTick(uint32_t nSeconds, uint32_t nNow)
{
    return CapSeconds(nSeconds) * 15u + nNow;
}

}  // namespace

CGameEffect::CGameEffect() = default;

CGameEffect::CGameEffect(uint16_t nOpcode)
{
    m_record.m_nOpcode = nOpcode;
}

CGameEffect::CGameEffect(const CGameEffect& other)
    : m_bDone(other.m_bDone), m_bRebuildRequest(other.m_bRebuildRequest), m_record(other.m_record),
      m_nSourceId(other.m_nSourceId), m_nInitialDuration(other.m_nInitialDuration),
      m_bMatchOpcode(other.m_bMatchOpcode), m_bMatchParam2(other.m_bMatchParam2),
      m_bMatchParam1(other.m_bMatchParam1), m_bMatchResRef(other.m_bMatchResRef),
      m_nSecondObjectId(other.m_nSecondObjectId)
{
}

void CGameEffect::DestroySound()
{
    m_pSound->Stop();
    delete m_pSound;
    m_pSound = nullptr;
}

CGameEffect::CGameEffect(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId,
                         const CPoint& ptTarget, bool bUseDice, int32_t nSecondObjectId)
    : CGameEffect(CUnfilled{})
{
    Fill(record, ptSource, nSourceId, ptTarget, bUseDice, nSecondObjectId);
}

void CGameEffect::Fill(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId,
                       const CPoint& ptTarget, bool bUseDice, int32_t nSecondObjectId)
{
    m_record.Reset();
    m_nSourceId = nSourceId;
    m_nSecondObjectId = nSecondObjectId;
    m_record.m_nOpcode = record.m_nOpcode;
    m_record.m_nTargetType = record.m_nTargetType;
    m_record.m_nPower = record.m_nPower;
    m_record.m_nParam1 = record.m_nParam1;
    m_record.m_nParam2 = record.m_nParam2;
    m_record.m_nFlags = (record.m_nTiming & 0x100 ? 1u : 0u) | (record.m_nTiming & 0x200 ? 2u : 0u);
    m_record.m_nTimingMode = uint16_t(record.m_nTiming & ~0x300);
    m_record.m_nDuration = record.m_nDuration;
    m_record.m_nProbUpper = record.m_nProbUpper;
    m_record.m_nProbLower = record.m_nProbLower;
    CopyResRef(m_record.m_resRef, record.m_resRef);
    if (bUseDice) {
        m_record.m_nDiceCount = record.m_nDiceCount;
        m_record.m_nDiceSize = record.m_nDiceSize;
    } else {
        m_record.m_nMaxLevel = record.m_nDiceCount;
        m_record.m_nMinLevel = record.m_nDiceSize;
    }
    m_record.m_nSaveType = record.m_nSaveType;
    m_record.m_nSaveBonus = record.m_nSaveBonus;
    m_record.m_nSpecial = record.m_nSpecial;
    m_record.m_nSourceX = ptSource.x;
    m_record.m_nSourceY = ptSource.y;
    m_record.m_nTargetX = ptTarget.x;
    m_record.m_nTargetY = ptTarget.y;
    m_nInitialDuration = record.m_nDuration;
}

// ---- Records ----

CItemEffectRecord* CGameEffect::MakeItemEffectRecord() const
{
    auto* pOut = new CItemEffectRecord;
    InitItemEffect(*pOut, 0);
    pOut->m_nOpcode = uint16_t(m_record.m_nOpcode);
    pOut->m_nTargetType = uint8_t(m_record.m_nTargetType);
    pOut->m_nPower = uint8_t(m_record.m_nPower);
    pOut->m_nParam1 = m_record.m_nParam1;
    pOut->m_nParam2 = m_record.m_nParam2;
    pOut->m_nTiming = uint16_t(m_record.m_nTimingMode | (m_record.m_nFlags & 1 ? 0x100u : 0u) |
                               (m_record.m_nFlags & 2 ? 0x200u : 0u));
    pOut->m_nDuration = m_record.m_nDuration;
    pOut->m_nProbUpper = uint8_t(m_record.m_nProbUpper);
    pOut->m_nProbLower = uint8_t(m_record.m_nProbLower);
    memcpy(pOut->m_resRef, m_record.m_resRef, sizeof pOut->m_resRef);
    const bool bDice = UsesDice() != 0;
    pOut->m_nDiceCount = bDice ? m_record.m_nDiceCount : m_record.m_nMaxLevel;
    pOut->m_nDiceSize = bDice ? m_record.m_nDiceSize : m_record.m_nMinLevel;
    pOut->m_nSaveType = m_record.m_nSaveType;
    pOut->m_nSaveBonus = m_record.m_nSaveBonus;
    pOut->m_nSpecial = m_record.m_nSpecial;
    return pOut;
}

namespace {

// The record's bytes before its trailing reserved block, copied 64 bytes at
// a time: assigned as one, the record became a string instruction whose
// start-up cost as much as the rest of the copy, once for every effect a
// creature reads from its record.
void CopyEffectRecordHead(CEffectRecord& to, const uint8_t* pFrom)
{
    constexpr size_t kHead = offsetof(CEffectRecord, m_reserved);
    static_assert(kHead + sizeof(CEffectRecord::m_reserved) == sizeof(CEffectRecord),
                  "the reserved block ends the record");
    constexpr size_t kSteps = kHead / 64 * 64;
    auto* pTo = reinterpret_cast<uint8_t*>(&to);
    // Laid out in full: the loop's own count and jumps were a fifth of the
    // copy.
#pragma GCC unroll 8
    for (size_t i = 0; i < kSteps; i += 64)
        memcpy(pTo + i, pFrom + i, 64);
    memcpy(pTo + kSteps, pFrom + kSteps, kHead - kSteps);
}

}  // namespace

void CGameEffect::CopyFrom(const CEffectRecord& body)
{
    CopyFromBytes(reinterpret_cast<const uint8_t*>(&body));
}

void CGameEffect::CopyFromBytes(const uint8_t* pBody)
{
    // Every field but the two reserved ones, which stay this effect's own.
    const uint32_t nReserved = m_record.m_nReserved;
    CopyEffectRecordHead(m_record, pBody);
    if (IsClockTiming(m_record.m_nTimingMode))
        NoteClockTiming();
    m_record.m_nReserved = nReserved;
    // The names as the head copy left them, upper-cased in place.
    CopyResRef(m_record.m_resRef, m_record.m_resRef);
    CopyResRef(m_record.m_resRef2, m_record.m_resRef2);
    CopyResRef(m_record.m_resRef3, m_record.m_resRef3);
}

CString CGameEffect::GetText() const
{
    return CString(m_record.m_szText, int(strnlen(m_record.m_szText, sizeof m_record.m_szText)));
}

void CGameEffect::CopyRecordFrom(const CGameEffect& other)
{
    CopyFrom(other.m_record);
    m_nSourceId = other.m_nSourceId;
    m_nSecondObjectId = other.m_nSecondObjectId;
    m_bDone = other.m_bDone;
    m_bRebuildRequest = other.m_bRebuildRequest;
    m_bMatchOpcode = other.m_bMatchOpcode;
    m_bMatchParam2 = other.m_bMatchParam2;
    m_bMatchParam1 = other.m_bMatchParam1;
}

namespace {

// The fields both comparisons share.
bool SameCore(const CEffectRecord& a, const CEffectRecord& b)
{
    return a.m_nOpcode == b.m_nOpcode && a.m_nParam1 == b.m_nParam1 && a.m_nParam2 == b.m_nParam2 &&
           a.m_nTimingMode == b.m_nTimingMode && a.m_nTargetType == b.m_nTargetType &&
           a.m_nProbUpper == b.m_nProbUpper && a.m_nProbLower == b.m_nProbLower && a.m_nPower == b.m_nPower;
}

bool SameSourcePoint(const CEffectRecord& a, const CEffectRecord& b)
{
    return a.m_nSourceX == b.m_nSourceX && a.m_nSourceY == b.m_nSourceY;
}

}  // namespace

bool CGameEffect::operator==(const CGameEffect& other) const
{
    return SameCore(m_record, other.m_record) && m_record.m_nDuration == other.m_record.m_nDuration &&
           SameSourcePoint(m_record, other.m_record) && m_nSourceId == other.m_nSourceId;
}

bool CGameEffect::Compare(const CGameEffect& other, bool bStrict) const
{
    if (!SameCore(m_record, other.m_record))
        return false;
    switch (m_record.m_nTimingMode) {
    case 1: case 2: case 7: case 8: case 9:
        break;
    default:
        if (m_record.m_nDuration != other.m_record.m_nDuration)
            return false;
    }
    if (!bStrict)
        return true;
    return SameSourcePoint(m_record, other.m_record) && m_nSourceId == other.m_nSourceId &&
           m_record.m_nParentResType == other.m_record.m_nParentResType &&
           memcmp(m_record.m_parentResRef, other.m_record.m_parentResRef, 8) == 0;
}

// ---- Slots ----

CGameEffect* CGameEffect::Copy() const
{
    return nullptr;
}

int32_t CGameEffect::ApplyEffect(CGameSprite& target)
{
    (void)target;
    return 1;
}

int32_t CGameEffect::ProcessEffect(CGameSprite& target)
{
    if (target.HasUnassignedType())
        return 0;
    return ProcessTimed(target);
}

int32_t CGameEffect::ProcessClockTiming(CGameSprite& target)
{
    uint32_t& nDuration = m_record.m_nDuration;
    const uint32_t nNow = WorldTime();
    switch (m_record.m_nTimingMode) {
    case kTimingEndTime:
        if (nNow >= nDuration) {
            SetDone(true);
            return 1;
        }
        break;
    case 0:
        m_record.m_nTimingMode = kTimingEndTime;
        nDuration = EndTick(nDuration, nNow);
        break;
    case 10:
        m_record.m_nTimingMode = kTimingEndTime;
        nDuration += nNow;
        break;
    case 3: case 4: case 5:
        m_record.m_nTimingMode += 3;
        NoteClockTiming();
        nDuration = EndTick(nDuration, nNow);
        return 1;
    case 6: case 7: case 8:
        if (nNow < nDuration)
            return 1;
        if (m_record.m_nTimingMode == 6) {
            m_nInitialDuration = CapSeconds(m_nInitialDuration);
            nDuration = m_nInitialDuration * 15u + nNow;
            m_record.m_nTimingMode = kTimingEndTime;
        } else {
            m_record.m_nTimingMode = m_record.m_nTimingMode == 7 ? 1 : 2;
        }
        OnAdd(target);
        DisplayString(target);
        break;
    default:
        break;
    }
    return ApplyEffect(target);
}

void CGameEffect::StartEndTime(uint32_t nNow)
{
    if (m_record.m_nTimingMode == 0)
        m_record.m_nDuration = EndTick(m_record.m_nDuration, nNow);
    else
        m_record.m_nDuration += nNow;
    m_record.m_nTimingMode = kTimingEndTime;
}

namespace {

bool IsPartyMember(int32_t nId)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetPartySlot(nId) != -1;
}

// In a conversation: its dialog flag, or talking as its current action.
bool IsTalking(CGameSprite& sprite)
{
    return sprite.GetDialogState() != 0 || sprite.GetCurrentAction().GetActionId() == kActionDialog;
}

void StartBattleSong(CGameSprite& target, int32_t nSourceId)
{
    CGameArea* pArea = target.GetArea();
    CVisGame* pGame = Game();
    if (pArea == nullptr)
        return;
    const bool bPartyOnly = pGame != nullptr && pGame->GetOptions().m_bPartyBattleSongOnly != 0;
    if (!bPartyOnly || IsPartyMember(target.GetId()) || (nSourceId != target.GetId() && IsPartyMember(nSourceId)))
        pArea->SetSong(CGameArea::kSongBattle, 3, true);
}

}  // namespace

void CGameEffect::OnAdd(CGameSprite& target)
{
    if ((m_record.m_nParentFlags & kParentHostile) != 0) {
        StartBattleSong(target, m_nSourceId);
        if (m_nSourceId != -1 && m_nSourceId != target.GetId()) {
            CGameObject* pSource = nullptr;
            if (CObjectTable::GetObject(m_nSourceId, pSource) != 0 || pSource == nullptr)
                return;
            const CObjectSpecifier who = pSource->GetAIType();
            PostSpriteMessage(new CMessageAddTrigger(CScriptTrigger(kTriggerAttackedBy, who, 0), m_nSourceId,
                                                     target.GetId()));
            PostSpriteMessage(new CMessageAddTrigger(CScriptTrigger(kTriggerHitBy, who, 0), m_nSourceId,
                                                     target.GetId()));
            if (who.GetEnemyAlly() <= kPlayerSideLimit && IsTalking(target))
                PostSpriteMessage(new CMessageInterruptDialog(0, m_nSourceId, target.GetId()));
        }
    }
    OnAddSpecific(target);
}

void CGameEffect::OnAddSpecific(CGameSprite& target)
{
    (void)target;
}

void CGameEffect::OnListLoaded(CGameSprite& owner)
{
    (void)owner;
}

int32_t CGameEffect::UsesDice() const
{
    return 0;
}

int32_t CGameEffect::GetEffectTextStrref() const
{
    CVisGame* pGame = Game();
    const C2DArray* pTable = pGame != nullptr ? pGame->GetRules().FindTable("EFFTEXT") : nullptr;
    if (pTable == nullptr)
        return -1;
    char szRow[8];
    snprintf(szRow, sizeof szRow, "%u", unsigned(GetOpcode()));
    const CString strCell = pTable->GetAt(CString("STRREF"), CString(szRow));
    int nStrref = -1;
    if (sscanf(static_cast<const char*>(strCell), "%d", &nStrref) != 1)
        return -1;
    return nStrref;
}

void CGameEffect::DisplayString(CGameSprite& target)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || (pGame->GetOptions().m_nEffectTextLevel & kEffectTextBit) == 0)
        return;
    const int32_t nStrref = GetEffectTextStrref();
    if (nStrref == -1)
        return;
    PostSpriteMessage(new CMessageDisplayText(int32_t(target.GetNameStrRef()), nStrref, target.GetNameColor(),
                                              kEffectTextColor, -1, target.GetId(), target.GetId()));
}

void CGameEffect::OnRemove(CGameSprite& target)
{
    (void)target;
}

void CGameEffect::PlaySoundAtTarget(const char* pszSound, CGameSprite& target)
{
    if (m_pSound == nullptr)
        m_pSound = new CSound;
    m_pSound->Stop();
    CResRef resRef;
    resRef = pszSound;
    PostSpriteMessage(new CMessagePlaySound(resRef, 0, target.GetId(), target.GetId()));
    // The effect's sound plays once: a looping one would outlast the
    // effect that started it. Its wave data stays with the resource cache.
    m_pSound->SetResRef(resRef);
    m_pSound->SetLooping(0);
    m_pSound->SetChannel(kSoundChannelEffects, target.GetArea());
    m_pSound->PlayAt(target.GetPosition().x, target.GetPosition().y, 0, false);
}
