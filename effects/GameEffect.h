#pragma once

// Effects: what items, spells and actions do to creatures, made by opcode
// from the 48-byte item-effect record in which items and spells describe
// them.
//
// Item-effect record (48 bytes, little-endian):
//   offset size meaning
//     0x00    2 opcode
//     0x02    1 target type
//     0x03    1 power (spell level)
//     0x04    4 first parameter
//     0x08    4 second parameter
//     0x0C    2 timing word: timing mode, bit 0x100 dispellable, 0x200 bypasses resistance
//     0x0E    4 duration
//     0x12    1 upper probability
//     0x13    1 lower probability
//     0x14    8 resource name
//     0x1C    4 dice count or maximum level
//     0x20    4 dice size or minimum level
//     0x24    4 save type
//     0x28    4 save bonus
//     0x2C    4 special

#include <cstddef>
#include <cstdint>
#include <new>

#include "effects/EffectBlocks.h"
#include "foundation/Geometry.h"
#include "resource/Res.h"
#include "resource/ResRef.h"

class CGameSprite;
class CSound;

#pragma pack(push, 1)
struct CItemEffectRecord {
    uint16_t m_nOpcode;        // effect opcode
    uint8_t m_nTargetType;     // how the receiver is picked
    uint8_t m_nPower;          // spell level
    uint32_t m_nParam1;        // first parameter
    uint32_t m_nParam2;        // second parameter
    uint16_t m_nTiming;        // timing word
    uint32_t m_nDuration;      // seconds or ticks by timing mode
    uint8_t m_nProbUpper;      // upper probability bound
    uint8_t m_nProbLower;      // lower probability bound
    char m_resRef[8];          // resource name, zero padded
    uint32_t m_nDiceCount;     // dice count or maximum level
    uint32_t m_nDiceSize;      // dice size or minimum level
    uint32_t m_nSaveType;      // saving-throw bits
    int32_t m_nSaveBonus;      // added to the saving throw
    uint32_t m_nSpecial;       // opcode-specific
};
#pragma pack(pop)
static_assert(sizeof(CItemEffectRecord) == 48, "the item-effect record");

// Zeroes the record, sets the opcode and the upper probability 100.
void InitItemEffect(CItemEffectRecord& record, uint16_t nOpcode);

// Effect record (264 bytes, little-endian): the form in which an effect is
// stored in creature records and saved games and carried between players.
//   offset size meaning
//     0x00    8 signature "EFF V2.0"
//     0x08    4 opcode
//     0x0C    4 target type
//     0x10    4 power
//     0x14    4 first parameter
//     0x18    4 second parameter
//     0x1C    4 timing mode
//     0x20    4 duration
//     0x24    2 upper probability
//     0x26    2 lower probability
//     0x28    8 resource name
//     0x30    4 dice count
//     0x34    4 dice size
//     0x38    4 save type
//     0x3C    4 save bonus
//     0x40    4 special
//     0x44    4 school
//     0x48    4 reserved
//     0x4C    4 minimum level
//     0x50    4 maximum level
//     0x54    4 flags: 1 dispellable, 2 bypasses resistance, 4 passes level protections
//     0x58    4 third parameter
//     0x5C    4 fourth parameter
//     0x60    4 fifth parameter
//     0x64    4 sixth parameter
//     0x68    8 second resource name
//     0x70    8 third resource name
//     0x78    8 source point x, y; (-1, -1) none
//     0x80    8 target point x, y; (-1, -1) none
//     0x88    4 parent resource type (1: a spell)
//     0x8C    8 parent resource name
//     0x94    4 parent flags
//     0x98    4 projectile type
//     0x9C    4 inventory slot, -1 none
//     0xA0   32 text: a variable or script name, zero padded
//     0xC0    4 casting level
//     0xC4    4 first-apply flag
//     0xC8    4 secondary type
//     0xCC   60 reserved
// A parent flag: the effect came from a hostile spell or item.
constexpr uint32_t kParentHostile = 0x400;

#pragma pack(push, 1)
struct CEffectRecord {
    // All zero but the signature, probabilities 100..0, both points
    // (-1, -1), no inventory slot and the first-apply flag set.
    CEffectRecord() { Reset(); }
    // Back to the state the default constructor gives.
    void Reset();

    char m_signature[8];
    uint32_t m_nOpcode;
    uint32_t m_nTargetType;
    uint32_t m_nPower;
    uint32_t m_nParam1;
    uint32_t m_nParam2;
    uint32_t m_nTimingMode;
    uint32_t m_nDuration;
    uint16_t m_nProbUpper;
    uint16_t m_nProbLower;
    char m_resRef[8];
    uint32_t m_nDiceCount;
    uint32_t m_nDiceSize;
    uint32_t m_nSaveType;
    int32_t m_nSaveBonus;
    uint32_t m_nSpecial;
    uint32_t m_nSchool;
    uint32_t m_nReserved;
    uint32_t m_nMinLevel;
    uint32_t m_nMaxLevel;
    uint32_t m_nFlags;
    uint32_t m_nParam3;
    uint32_t m_nParam4;
    uint32_t m_nParam5;
    uint32_t m_nParam6;
    char m_resRef2[8];
    char m_resRef3[8];
    int32_t m_nSourceX;
    int32_t m_nSourceY;
    int32_t m_nTargetX;
    int32_t m_nTargetY;
    uint32_t m_nParentResType;
    char m_parentResRef[8];
    uint32_t m_nParentFlags;
    uint32_t m_nProjectileType;
    int32_t m_nInventorySlot;
    char m_szText[32];
    uint32_t m_nCastingLevel;
    uint32_t m_nFirstApply;
    uint32_t m_nSecondaryType;
    uint8_t m_reserved[60];

private:
    // Left unset, for an effect that writes the whole record at once.
    friend class CGameEffect;
    struct CUnset {};
    explicit CEffectRecord(CUnset) {}
};
#pragma pack(pop)
static_assert(sizeof(CEffectRecord) == 264, "the stored effect record");
static_assert(offsetof(CEffectRecord, m_szText) == 0xA0, "the effect's text field");
static_assert(offsetof(CEffectRecord, m_nSecondaryType) == 0xC8, "the last named field");

// The base of every effect class: one stored record and the runtime fields
// below. An effect belongs to its maker until it is handed to a creature or
// a list; the list then deletes it (after OnRemove when it takes it out).
//
// The virtual slots, in order: destructor, Copy, ApplyEffect,
// ProcessEffect, OnAdd, OnAddSpecific, OnListLoaded, CheckSave, UsesDice,
// DisplayString, OnRemove. The answer of ApplyEffect and ProcessEffect
// tells the list whether to go on: after a 0 no later effect of the list is
// processed in that pass, though done ones still leave.
class CGameEffect {
public:
    // A new effect of the record's opcode, or null for 61, 318 and any
    // opcode above 323. The caller owns the result. A word 0x20 of
    // 0xFFFFFFFF is taken as 0; the record itself is never written, since
    // item and spell data may be a read-only mapping.
    static CGameEffect* DecodeEffect(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId,
                                     const CPoint& ptTarget, int32_t nSecondObjectId);
    // A new effect of the stored record's class (the low 16 bits of its
    // opcode field) holding the whole record; no source, no second object,
    // initial duration 0. Null when the opcode has no class.
    static CGameEffect* DecodeEffectFromBody(const CEffectRecord& body);

    // Effects are made and dropped by the thousand (every hit, every pass
    // over an item's or a spell's effects): a block of the base class's
    // size, the size of nearly every class, goes on a free list when its
    // effect is deleted and serves the next effect made; other sizes use
    // the heap alone. Game thread only. Builds with AddressSanitizer keep
    // no blocks, so that a use after delete is still caught.
    static void* operator new(size_t nSize)
    {
        if (nSize == sizeof(CGameEffect) && s_pFreeBlocks != nullptr) {
            CFreeBlock* pBlock = s_pFreeBlocks;
            s_pFreeBlocks = pBlock->m_pNext;
            // A record's dozens of effects are made in a row from blocks let
            // go long before: the next block's link is asked for now, so
            // that it arrives while this effect is filled instead of the
            // next one waiting for it. A null link is never read.
            __builtin_prefetch(s_pFreeBlocks, 1);
            return pBlock;
        }
        if (kKeepFreeBlocks && nSize == sizeof(CGameEffect))
            return CEffectBlockRun<sizeof(CGameEffect)>::Take();
        return ::operator new(nSize);
    }
    static void operator delete(void* p, size_t nSize) noexcept
    {
        if (kKeepFreeBlocks && p != nullptr && nSize == sizeof(CGameEffect)) {
            auto* pBlock = static_cast<CFreeBlock*>(p);
            pBlock->m_pNext = s_pFreeBlocks;
            s_pFreeBlocks = pBlock;
        } else {
            // The unsized form: compilers that leave sized deallocation
            // off by default do not declare the other.
            ::operator delete(p);
        }
    }

    // The default record, no source, nothing done, no sound.
    CGameEffect();
    // Field for field, without the sound: a copy has none of its own yet.
    CGameEffect(const CGameEffect& other);
    CGameEffect& operator=(const CGameEffect&) = delete;
    // Stops and destroys the effect's sound. Inline, so that every class's
    // deleting destructor tests the pointer in place: most effects never
    // play a sound.
    virtual ~CGameEffect()
    {
        if (m_pSound != nullptr)
            DestroySound();
    }

    // ---- The slots ----
    // A new effect of the same class made from this one's 48-byte form and
    // then given its whole record: the source id comes along, the second
    // object id is -1 and the flags are clear. The caller owns it; the
    // plain base yields none.
    virtual CGameEffect* Copy() const;
    // The opcode's work on the creature; non-zero lets the list go on.
    virtual int32_t ApplyEffect(CGameSprite& target);
    // The timing rules, then ApplyEffect. A creature still carrying the
    // unassigned specifier gets nothing and the answer is 0. No class
    // changes the timing rules: the slot is final, so that the list's pass
    // can run them inline (ProcessTimed).
    virtual int32_t ProcessEffect(CGameSprite& target) final;
    // ProcessEffect on a creature known to carry an assigned specifier.
    // The timings that neither count time nor wait (while worn, permanent,
    // for good), most of a creature's list, go straight to ApplyEffect.
    int32_t ProcessTimed(CGameSprite& target)
    {
        const uint32_t nMode = m_record.m_nTimingMode;
        if (!IsClockTiming(nMode) && (nMode < 3 || nMode > 5))
            return ApplyEffect(target);
        return ProcessClockTiming(target);
    }
    // Taking hold: a hostile effect starts the battle song and tells the
    // target who struck it; then the opcode's own part (OnAddSpecific),
    // unless the hostile source is gone.
    virtual void OnAdd(CGameSprite& target);
    virtual void OnAddSpecific(CGameSprite& target);
    // Called for each effect a list rebuilt from 48-byte records, when the
    // list is given an owner.
    virtual void OnListLoaded(CGameSprite& owner);
    // The effect's magic-resistance test and saving throw against the
    // creature's round rolls (death, wands, polymorph, breath, spell, magic
    // resistance; each the address of its byte, whose bit 7 marks what this
    // round has already reported): true when the effect takes hold
    // (effects/EffectSaves.cpp).
    virtual bool CheckSave(CGameSprite& target, uint8_t* pDeath, uint8_t* pWands, uint8_t* pPoly, uint8_t* pBreath,
                           uint8_t* pSpell, uint8_t* pMagicResist);
    // Whether words 0x1C and 0x20 of the 48-byte form are dice (opcodes 12,
    // 17, 18) rather than the level range.
    virtual int32_t UsesDice() const;
    // The effect's feedback line: the "EFFTEXT" table's "STRREF" cell of the
    // opcode's row, when effect texts are on and the cell is not -1.
    virtual void DisplayString(CGameSprite& target);
    // Leaving the creature's list.
    virtual void OnRemove(CGameSprite& target);

    // Whether the effect takes hold of the creature: its probability
    // window, the creature's protections (which may turn it back into the
    // creature's repelled-effects queue), its immunities, the effect's
    // level range and CheckSave; on taking hold OnAdd and DisplayString run
    // unless the timing mode delays them (effects/EffectSaves.cpp).
    bool CheckSaveAndResistance(CGameSprite& target, uint8_t* pDeath, uint8_t* pWands, uint8_t* pPoly,
                                uint8_t* pBreath, uint8_t* pSpell, uint8_t* pMagicResist, uint8_t* pProbability);

    // ---- Records ----
    // A new 48-byte form of the effect; the caller deletes it. Values are
    // cut to the narrower fields (a probability of 300 becomes 44).
    CItemEffectRecord* MakeItemEffectRecord() const;
    // Every field of the stored record but the reserved word at 0x48 and
    // the 60 reserved bytes at 0xCC; resource names are upper-cased. The
    // runtime fields stay.
    void CopyFrom(const CEffectRecord& body);
    // This effect made a copy of another in place: the record as CopyFrom
    // takes it, the source id, second object id, done and rebuild flags and
    // the first three match flags.
    void CopyRecordFrom(const CGameEffect& other);
    // Opcode, both parameters, timing mode, duration, source point, source
    // id, target type, both probabilities and power agree.
    bool operator==(const CGameEffect& other) const;
    // As operator== without the source; durations are not compared when
    // this effect's timing mode is 1, 2, 7, 8 or 9. With bStrict also the
    // source point and id, the parent resource type and name.
    bool Compare(const CGameEffect& other, bool bStrict) const;

    // ---- Timing ----
    static constexpr uint16_t kTimingPermanent = 1;     // applied once, its change kept
    static constexpr uint16_t kTimingEndTime = 0x1000;  // ends at the tick held in the duration
    // The end time has passed (modes 6, 7, 8, 0x1000); modes 0 and 10 take
    // their end time from nNow on the first asking. Inline: every pass asks
    // each effect of both lists before it decides to rebuild.
    bool HasExpired(uint32_t nNow)
    {
        const uint32_t nMode = m_record.m_nTimingMode;
        if (nMode == 0 || nMode == 10) {
            StartEndTime(nNow);
            return false;
        }
        return ((nMode >= 6 && nMode <= 8) || nMode == kTimingEndTime) && nNow >= m_record.m_nDuration;
    }
    bool IsDone() const { return m_bDone != 0; }
    // The two bounds of the effect's probability window (a roll of 0..99
    // takes hold from the low bound up to the high one).
    uint16_t GetProbabilityHigh() const { return m_record.m_nProbUpper; }
    uint16_t GetProbabilityLow() const { return m_record.m_nProbLower; }
    void SetDone(bool b) { m_bDone = b ? 1 : 0; }
    // Set by an apply that changed the creature's base record, so that the
    // statistics are built once more.
    bool GetRebuildRequest() const { return m_bRebuildRequest != 0; }
    void SetRebuildRequest(bool b) { m_bRebuildRequest = b ? 1 : 0; }
    void SetTiming(uint16_t nMode)
    {
        m_record.m_nTimingMode = nMode;
        if (IsClockTiming(nMode))
            NoteClockTiming();
    }
    uint32_t GetInitialDuration() const { return m_nInitialDuration; }

    // The "EFFTEXT" table's "STRREF" cell of the opcode's row; -1 without
    // the table or a number there.
    int32_t GetEffectTextStrref() const;
    // Plays the sound at the target here and tells the other players. At
    // most 8 characters of the name are read.
    void PlaySoundAtTarget(const char* pszSound, CGameSprite& target);
    // The effect's own sound; null until it first plays one.
    const CSound* GetSound() const { return m_pSound; }

    // ---- Accessors ----
    uint16_t GetOpcode() const { return uint16_t(m_record.m_nOpcode); }
    uint32_t GetParam1() const { return m_record.m_nParam1; }
    uint32_t GetParam2() const { return m_record.m_nParam2; }
    void SetParam1(uint32_t n) { m_record.m_nParam1 = n; }
    void SetParam2(uint32_t n) { m_record.m_nParam2 = n; }
    uint16_t GetTimingMode() const { return uint16_t(m_record.m_nTimingMode); }
    // Who receives it (1 the caster, 2 through the projectile, 3..8 a
    // group, 9 the projectile without the resistance test).
    uint32_t GetTargetType() const { return m_record.m_nTargetType; }
    uint32_t GetDuration() const { return m_record.m_nDuration; }
    void SetDuration(uint32_t n) { m_record.m_nDuration = n; }
    int32_t GetSaveBonus() const { return m_record.m_nSaveBonus; }
    void SetSaveBonus(int32_t n) { m_record.m_nSaveBonus = n; }
    uint32_t GetMinLevel() const { return m_record.m_nMinLevel; }
    // The resource name, its 8 bytes as they stand: a name of 8 characters
    // has no terminator, so the field is never read as C text.
    CResRef GetResRef() const { return CResRef().CopyResRef(reinterpret_cast<const uint8_t*>(m_record.m_resRef)); }
    // The 32-byte text (a variable or script name) up to its first zero, or
    // all 32 bytes when it has none.
    CString GetText() const;
    // The resource (spell or item) that made the effect, record offset 0x8C.
    const char* GetParentResRef() const { return m_record.m_parentResRef; }
    int32_t GetSourceId() const { return m_nSourceId; }
    int32_t GetSecondObjectId() const { return m_nSecondObjectId; }
    void SetSourceId(int32_t nSourceId, int32_t nSecondObjectId)
    {
        m_nSourceId = nSourceId, m_nSecondObjectId = nSecondObjectId;
    }
    CPoint GetSourcePoint() const { return CPoint(m_record.m_nSourceX, m_record.m_nSourceY); }
    void SetSourcePoint(const CPoint& pt) { m_record.m_nSourceX = pt.x, m_record.m_nSourceY = pt.y; }
    CPoint GetTargetPoint() const { return CPoint(m_record.m_nTargetX, m_record.m_nTargetY); }
    void SetTargetPoint(int32_t x, int32_t y) { m_record.m_nTargetX = x, m_record.m_nTargetY = y; }
    // Resistance flags: bit 0 dispellable and subject to magic resistance,
    // kIgnoresResistance skips the target's magic resistance, kSkipsImmunity
    // the level protections and the immunity tests of a group hand-over.
    static constexpr uint32_t kDispellable = 0x1;
    static constexpr uint32_t kIgnoresResistance = 0x2;
    static constexpr uint32_t kSkipsImmunity = 0x4;
    uint32_t GetResistanceFlags() const { return m_record.m_nFlags; }
    void SetResistanceFlags(uint32_t n) { m_record.m_nFlags = n; }
    uint32_t IsDispellable() const { return m_record.m_nFlags & kDispellable; }
    uint32_t BypassesResistance() const { return m_record.m_nFlags & kIgnoresResistance; }
    void SetIgnoresResistance(bool b)
    {
        m_record.m_nFlags = b ? m_record.m_nFlags | kIgnoresResistance : m_record.m_nFlags & ~kIgnoresResistance;
    }
    void SetMatchOpcodeOnly() { m_bMatchOpcode = true; }
    void SetMatchOpcodeAndParam2(bool b) { m_bMatchParam2 = b; }

    // The stored form; effects that carry more than their parameters (a
    // variable, a name) fill its other fields.
    const CEffectRecord& GetRecord() const { return m_record; }
    CEffectRecord& GetRecord() { return m_record; }

    // ---- Clock timings, for the lists' expiry test ----
    // The modes HasExpired may answer true for or change.
    static bool IsClockTiming(uint32_t nMode)
    {
        return nMode == 0 || nMode == 10 || (nMode >= 6 && nMode <= 8) || nMode == kTimingEndTime;
    }
    // Counts the changes that may give an effect already in a list a clock
    // timing (a timing set, a record copied in, a delayed start); a list
    // trusts its own "none of mine counts time" only while this stays.
    // Whatever writes the timing through GetRecord must call NoteClockTiming.
    static uint32_t GetClockTimingEpoch() { return s_nClockTimingEpoch; }
    static void NoteClockTiming() { s_nClockTimingEpoch++; }

    // Reading stored records straight from their bytes (a creature's record
    // holds dozens): DecodeEffectFromBody and CopyFrom on the 264 bytes at
    // pBody, which need not be aligned, with no record built between.
    static CGameEffect* DecodeEffectFromBytes(const uint8_t* pBody);
    void CopyFromBytes(const uint8_t* pBody);

protected:
    // The 48-byte form widened into the stored form; bUseDice says whether
    // words 0x1C and 0x20 are dice or the level range.
    CGameEffect(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId, const CPoint& ptTarget,
                bool bUseDice, int32_t nSecondObjectId);
    // The default constructor of a class: the default record with its opcode.
    explicit CGameEffect(uint16_t nOpcode);

    // The factory's own start: an effect whose record is left unset for
    // Fill to write at once. Each class's form of it only sets the class,
    // so that what differs from class to class stays a few instructions
    // and the widening of the record is one piece of code for all.
    struct CUnfilled {};
    explicit CGameEffect(CUnfilled) noexcept : m_record(CEffectRecord::CUnset{}) {}

    // Copy for class T (see Copy).
    template <class T>
    CGameEffect* CopyAs() const
    {
        CItemEffectRecord* pSeed = MakeItemEffectRecord();
        T* pCopy = new T(*pSeed, GetSourcePoint(), m_nSourceId, m_record.m_nTargetX, m_record.m_nTargetY);
        delete pSeed;
        pCopy->CopyFrom(m_record);
        return pCopy;
    }

private:
    friend struct CEffectFactory;

    // Writes the whole record from the 48-byte form (the work of the record
    // constructor), and the runtime fields that come with it.
    void Fill(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId, const CPoint& ptTarget,
              bool bUseDice, int32_t nSecondObjectId);
    void DestroySound();
    // Modes 0 and 10 become an end time counted from nNow.
    void StartEndTime(uint32_t nNow);
    // ProcessTimed for the timings that read the clock or wait.
    int32_t ProcessClockTiming(CGameSprite& target);

    // A deleted effect's block while it waits for the next effect.
    struct CFreeBlock {
        CFreeBlock* m_pNext;  // the next waiting block, null at the end
    };
    static constexpr bool kKeepFreeBlocks = kKeepEffectBlocks;
    // The waiting blocks, last deleted first; owned by the list for the
    // life of the process.
    static inline CFreeBlock* s_pFreeBlocks = nullptr;
    static inline uint32_t s_nClockTimingEpoch = 0;  // see GetClockTimingEpoch

    // The effect's own sound, made on first use; owned. Beside the class
    // pointer: a teardown of many effects reads both, and then finds them on
    // one line rather than on two lines far apart.
    CSound* m_pSound = nullptr;
    // The two flags a list's pass reads back after every apply sit on the
    // line that holds the record's head, which the apply has just read: one
    // past the record, they were a line the pass waited on for each effect.
    int32_t m_bDone = 0;             // ended: its list removes it once processed
    int32_t m_bRebuildRequest = 0;   // the statistics must be built again
    CEffectRecord m_record;          // the stored form
    int32_t m_nSourceId = -1;        // object that made it, -1 none
    uint32_t m_nInitialDuration = 0; // the duration as made, for a delayed start

public:
    // How an effect kept in an immunity list matches the effects it stops,
    // besides equality. The immunity effects set them; they are not part
    // of the stored record.
    bool m_bMatchOpcode = false;     // any effect of the same opcode
    bool m_bMatchParam2 = false;     // same opcode and second parameter
    bool m_bMatchParam1 = false;     // same opcode and first parameter
    bool m_bMatchResRef = false;     // same opcode and resource name

private:
    int32_t m_nSecondObjectId = -1;   // the object aimed at, -1 none

public:
    // ---- The list pass's plain run ----
    // Neither counts time nor waits (while worn, permanent, for good):
    // ProcessTimed goes straight to ApplyEffect.
    static bool IsPlainTiming(uint32_t nMode)
    {
        // Bits of the modes 0, 3-8 and 10.
        constexpr uint32_t kTimedModes = 0x5F9;
        return nMode <= 10 ? ((kTimedModes >> nMode) & 1) == 0 : nMode != kTimingEndTime;
    }
    // Done or asking for another build: the pass has more to do after the
    // apply.
    bool IsDoneOrAsking() const { return (m_bDone | m_bRebuildRequest) != 0; }
};

// The effect an effect file holds (effects/GameEffectFactory.cpp).
template <>
CGameEffect* CResHelper<RES_TYPE_EFF>::CreateEffect() const;
