#pragma once

// The payloads of the game-state packets, after the 3-byte packet head;
// every number little-endian, every text a u32 length and that many bytes
// without a terminator.
//
//   'T','t'            u32 time, u8 jump flag                       5 bytes
//   'T','c'            u32 ticks                                    4 bytes
//   'j','E' / 'j','A'  u32 strref, u32 chapter, u32 time, u16 kind  14 bytes
//   'j','d' / 'j','D'  u32 strref                                   4 bytes
//   'j','r' / 'j','R'  u32 strref                                   4 bytes
//   'j','u' / 'j','U'  text, u8 mask, u32 chapter, u32 time,
//                      u32 position, u16 kind, u32 strref           23 + L bytes
//   'j','c' / 'j','C'  text, u8 mask, u32 chapter, u32 index        13 + L bytes
//   'b','c' / 'b','C'  text, u8 portrait slot                       5 + L bytes
//
// Read takes a payload only when it holds exactly its fields: a short one,
// one with bytes left over, or a text longer than the rest is refused.

#include <cstdint>
#include <vector>

#include "foundation/CString.h"

using CPayload = std::vector<uint8_t>;

struct CWorldTimePayload {
    uint32_t m_nTime = 0;   // the host's game time
    uint8_t m_bJump = 0;    // 1: a jump the client passes on to its areas
};

struct CJournalEntryPayload {
    uint32_t m_nStrref = 0;
    uint32_t m_nChapter = 0;
    uint32_t m_nTime = 0;
    uint16_t m_nKind = 0;
};

struct CJournalNotePayload {
    CString m_strText;
    uint8_t m_nMask = 0;        // players who see it
    uint32_t m_nChapter = 0;
    uint32_t m_nTime = 0;
    uint32_t m_nPosition = 0;   // among the entries the mask sees
    uint16_t m_nKind = 0;
    uint32_t m_nStrref = 0;     // 0xFFFFFFFF for a new text
};

struct CJournalNoteChangePayload {
    CString m_strText;          // empty removes the entry
    uint8_t m_nMask = 0;
    uint32_t m_nChapter = 0;
    uint32_t m_nIndex = 0;      // among the entries the mask sees
};

struct CBiographyPayload {
    CString m_strText;
    uint8_t m_nSlot = 0;        // portrait slot
};

namespace game_payloads {

CPayload Write(const CWorldTimePayload& fields);
CPayload Write(const CJournalEntryPayload& fields);
CPayload Write(const CJournalNotePayload& fields);
CPayload Write(const CJournalNoteChangePayload& fields);
CPayload Write(const CBiographyPayload& fields);
CPayload WriteU32(uint32_t n);

bool Read(const CPayload& payload, CWorldTimePayload& fields);
bool Read(const CPayload& payload, CJournalEntryPayload& fields);
bool Read(const CPayload& payload, CJournalNotePayload& fields);
bool Read(const CPayload& payload, CJournalNoteChangePayload& fields);
bool Read(const CPayload& payload, CBiographyPayload& fields);
bool ReadU32(const CPayload& payload, uint32_t& n);

}  // namespace game_payloads
