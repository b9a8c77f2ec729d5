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

#include <cstdint>

#include "foundation/Geometry.h"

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

class CGameEffect {
public:
    // A new effect of the record's opcode; null for an opcode without one.
    // The caller owns the result.
    static CGameEffect* DecodeEffect(const CItemEffectRecord& record, const CPoint& ptSource, int32_t nSourceId,
                                     const CPoint& ptTarget, int32_t nTargetId);
    virtual ~CGameEffect() = default;

    uint16_t GetOpcode() const { return m_nOpcode; }
    uint32_t GetParam1() const { return m_nParam1; }
    uint32_t GetParam2() const { return m_nParam2; }
    void SetParam1(uint32_t n) { m_nParam1 = n; }
    uint16_t GetTimingMode() const { return m_nTimingMode; }
    int32_t GetSourceId() const { return m_nSourceId; }

protected:
    CGameEffect(const CItemEffectRecord& record, int32_t nSourceId);

private:
    uint16_t m_nOpcode;       // effect opcode
    uint32_t m_nParam1;       // first parameter
    uint32_t m_nParam2;       // second parameter
    uint16_t m_nTimingMode;   // timing mode without the two flag bits
    int32_t m_nSourceId;      // object that made it, -1 none
};
