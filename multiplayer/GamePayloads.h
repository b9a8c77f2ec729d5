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
CPayload WriteU16(uint16_t n);
CPayload WriteU32(uint32_t n);

bool Read(const CPayload& payload, CWorldTimePayload& fields);
bool Read(const CPayload& payload, CJournalEntryPayload& fields);
bool Read(const CPayload& payload, CJournalNotePayload& fields);
bool Read(const CPayload& payload, CJournalNoteChangePayload& fields);
bool Read(const CPayload& payload, CBiographyPayload& fields);
bool ReadU16(const CPayload& payload, uint16_t& n);
bool ReadU32(const CPayload& payload, uint32_t& n);

}  // namespace game_payloads

// ---- Area transitions, progress and sync points ----
// An object travels as the pair (controlling player id, remote id); a text
// here is a u8 length and that many bytes.
//
//   'X','R' / 'X','A'  u32 player, u32 remote id, u32 x, u32 y,
//                      u16 facing, second name, area name  20 + S + A bytes
//   'X','r' / 'x','r'  u8 reply code                       1 byte
//   'x','R' / 'x','A'  u32 player, u32 remote id (the creature), u32 player,
//                      u32 remote id (the travel region), name  17 + N bytes
//   'X','P'            u32 x, u32 y, u16 facing, area name,
//                      entry name (the party's move)       12 + A + E bytes
//   'B','S'            u32 counter, u32 total, u8 waiting, u32 text strref,
//                      u8 sync flag, u32 seconds left          18 bytes
//   'S','S'            u8 kind, u8 point                       2 bytes

struct CAreaMovePayload {
    int32_t m_nPlayer = 0;      // the creature's pair
    int32_t m_nRemoteId = -1;
    uint32_t m_nX = 0;          // pixels
    uint32_t m_nY = 0;
    uint16_t m_nFacing = 0;     // one of the 16 directions
    CString m_strSecondName;    // non-empty: the area loads with selector 6
    CString m_strArea;
};

struct CPartyMovePayload {
    int32_t m_nPlayer = 0;          // the creature that used the region
    int32_t m_nRemoteId = -1;
    int32_t m_nRegionPlayer = 0;    // the travel region
    int32_t m_nRegionRemoteId = -1;
    CString m_strName;
};

// 'X','P': the point and facing, then the second name before the first.
struct CPartyTransitionPayload {
    int32_t m_nX = 0;           // where the party arrives
    int32_t m_nY = 0;
    uint16_t m_nFacing = 0;
    CString m_strArea;          // the first name
    CString m_strEntrance;      // the second name; empty: at the point
};

struct CProgressPayload {
    int32_t m_nCounter = 0;
    int32_t m_nTotal = 0;
    uint8_t m_bWaiting = 0;     // serving other players' requests
    uint32_t m_nStrref = 0;     // text of the operation
    uint8_t m_bSync = 0;        // waiting at a sync point
    int32_t m_nSecondsLeft = 0; // the host's seconds until it gives up
};

struct CSyncPayload {
    uint8_t m_nKind = 0;        // 'S' a report, 'C' a release
    uint8_t m_nPoint = 0;
};

namespace game_payloads {

CPayload Write(const CAreaMovePayload& fields);
CPayload Write(const CPartyMovePayload& fields);
CPayload Write(const CPartyTransitionPayload& fields);
CPayload Write(const CProgressPayload& fields);
CPayload Write(const CSyncPayload& fields);
bool Read(const CPayload& payload, CAreaMovePayload& fields);
bool Read(const CPayload& payload, CPartyMovePayload& fields);
bool Read(const CPayload& payload, CPartyTransitionPayload& fields);
bool Read(const CPayload& payload, CProgressPayload& fields);
bool Read(const CPayload& payload, CSyncPayload& fields);

}  // namespace game_payloads
