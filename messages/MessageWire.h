#pragma once

// The wire form of object messages. An object message travels between the
// players of a session as one game packet of family 'C':
//
//   offset size meaning
//        0    1 0xFF, the game-packet header
//        1    1 'C'
//        2    1 the message's subtype (0..135)
//        3    4 target reference: player id of the target's controller (0 when the target does not resolve)
//        7    4 target reference: the target's id on that player's machine (-1 when it does not resolve)
//       11    n the message's own fields
//
// Nine messages have fixed forms that every peer expects byte for byte:
//   21 u32 state, u8 flag, u32 value A, u32 value B
//   30 u16 length n, n bytes of dialog name, u32 first object id, 8-byte reference of the first object
//   32 u8 sound-set entry, u8 value 1 == 1, u8 value 2 == 1
//   35 u16 length n, n bytes of name, u32 state, u32 reply index, u32 name colour
//   39 u16 value
//   40 u32 value 1, u32 value 2
//   89 u16 duration, u8 x, u8 y, u8 force
//   91 u8 flag, u16 mode
//  127 i32 x, i32 y
// Every other message carries the source's 8-byte reference first, then its
// fields in the order of its constructor, packed:
//   - integers little-endian at their own width;
//   - texts as u16 length n and n bytes, no terminator;
//   - resource names as their 8 raw bytes;
//   - object ids as 8-byte references (controller's player id, id there);
//   - records in their stored form: effect 264 bytes, item 20 bytes, game
//     variable 84 bytes, colour range 2, colour effect 12 and weapon
//     immunity 16 bytes (creature/DerivedStatRecords.h); a creature's
//     statistics image as u16 length 692 and the 692 bytes (another length
//     is refused); script records field by field, their texts as above;
//   - lists as u16 count and the elements; a list of records in the
//     records' stored sizes;
//   - paths as u16 count and u32 node indexes (index = (319 - y) * 320 + x
//     on the 320 x 320 search grid); a path that is empty where one is
//     needed, longer than 32767 nodes or with a node of 102400 or more is
//     refused.
//
// A received reference is turned back into a local id through the game's
// remote-id map; a reference that this machine does not know names no
// object. Reading never trusts the packet: every length and count is checked
// against the bytes that are left, and a message must use every byte.

#include <cstdint>
#include <vector>

#include "foundation/CString.h"

class CResRef;

class CMessageWire {
public:
    // A writer: fields are appended to its own payload.
    CMessageWire() = default;
    // A writer that appends to the caller's vector (which keeps its
    // capacity from one message to the next); it must outlive the writer.
    explicit CMessageWire(std::vector<uint8_t>& out) : m_out(out) {}
    CMessageWire(const CMessageWire&) = delete;
    CMessageWire& operator=(const CMessageWire&) = delete;
    // A reader of a received payload; the bytes are not owned and must stay
    // until reading ends.
    CMessageWire(const uint8_t* pData, uint32_t nSize) : m_pData(pData), m_nSize(nSize), m_bReading(true) {}

    bool IsReading() const { return m_bReading; }
    // Reading: false once a field did not fit; every later field reads as 0.
    bool IsOk() const { return m_bOk; }
    // Reading: every byte was used and every field fitted.
    bool IsComplete() const { return m_bOk && m_nPos == m_nSize; }
    const std::vector<uint8_t>& GetBytes() const { return m_out; }

    // One integer field of the value's own width, either way.
    template <class T>
    void Int(T& n)
    {
        static_assert(sizeof(T) <= 4, "fields are at most 32 bits");
        uint32_t v = uint32_t(n);
        Raw(&v, sizeof(T));
        if (m_bReading)
            n = T(v);
    }
    // Text: u16 length and the bytes (at most 65535 are written).
    void String(CString& str);
    // A resource name: its 8 raw bytes.
    void ResRef(CResRef& resRef);
    // A fixed-size block.
    void Bytes(void* pBytes, uint32_t nSize);
    // An object id as its 8-byte reference.
    void Object(int32_t& nId);
    // A list's u16 count; reading refuses a count whose elements could not
    // fit in what is left (nMinElementSize bytes each at least).
    void Count(uint16_t& nCount, uint32_t nMinElementSize);
    // Reading: true when nCount elements of nElementSize bytes fit in what
    // is left; else the read fails. Writing: true.
    bool Fits(uint32_t nCount, uint32_t nElementSize);
    // n 32-bit integers in a row, either way.
    void Ints32(uint32_t* pValues, uint32_t n);
    // Reading: the payload is refused (a field read fine but its value is
    // not acceptable). Writing: nothing.
    void Refuse()
    {
        if (m_bReading)
            m_bOk = false;
    }

    // The reference by which other machines know a local object; (0, -1)
    // when the id does not resolve.
    static void MakeReference(int32_t nId, int32_t& nPlayerId, int32_t& nRemoteId);
    // The local id of a reference; -1 when this machine does not know it.
    static int32_t ResolveReference(int32_t nPlayerId, int32_t nRemoteId);

private:
    // Little-endian bytes of the low nBytes of *pValue (a uint32_t), either way.
    void Raw(uint32_t* pValue, uint32_t nBytes);
    bool Take(uint32_t nBytes);

    std::vector<uint8_t> m_own;        // written bytes of a writer without a vector of its own
    std::vector<uint8_t>& m_out = m_own; // written bytes
    const uint8_t* m_pData = nullptr;  // read bytes; not owned
    uint32_t m_nSize = 0;              // bytes to read
    uint32_t m_nPos = 0;               // next byte to read
    bool m_bReading = false;           // a reader
    bool m_bOk = true;                 // no field ran past the end
};
