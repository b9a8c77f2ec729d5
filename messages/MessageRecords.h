#pragma once

// The records that object messages carry, each transferred field by field
// in the order MessageWire.h gives.

#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"
#include "messages/MessageWire.h"
#include "script/Script.h"

// An item as messages carry it (20 bytes, little-endian):
//   offset size meaning
//        0    8 item resource name
//        8    2 expiry
//       10    6 three usage counts, u16 each
//       16    4 flags (bit 0 identified)
#pragma pack(push, 1)
struct CMessageItemRecord {
    uint8_t m_resRef[8] = {};       // item resource name, zero padded
    uint16_t m_nExpiry = 0;         // expiry in hours, 0 none
    uint16_t m_usageCounts[3] = {}; // usage counts of the three abilities
    uint32_t m_nFlags = 0;          // instance flags
};
#pragma pack(pop)
static_assert(sizeof(CMessageItemRecord) == 20, "the item record on the wire");

// The stored effect record that effects travel in.
constexpr uint32_t kEffectRecordSize = 264;

inline void TransferPoint(CMessageWire& wire, CPoint& pt)
{
    wire.Int(pt.x);
    wire.Int(pt.y);
}
void TransferSpecifier(CMessageWire& wire, CObjectSpecifier& specifier);
void TransferTrigger(CMessageWire& wire, CScriptTrigger& trigger);
void TransferAction(CMessageWire& wire, CScriptAction& action);
void TransferItem(CMessageWire& wire, CMessageItemRecord& item);
// A u16 count and the points.
void TransferPoints(CMessageWire& wire, std::vector<CPoint>& points);
