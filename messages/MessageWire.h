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
#include <cstring>
#include <vector>

#include "foundation/ByteOrder.h"
#include "foundation/CString.h"

class CResRef;

// What a filling reader hands out in place of received bytes (see
// CMessageWire's filling constructor).
struct CMessageFill {
    uint32_t m_nValue = 0;         // the integer fields, cut to their widths; blocks byte by byte
    int32_t m_nOnly = -1;          // -1 every field takes m_nValue; else only the field of this index does
    uint32_t m_nOther = 1;         // what the other fields take when m_nOnly picks one
    int32_t m_nObject = -1;        // every object id
    uint16_t m_nCount = 1;         // every list count
    const char* m_pszText = "";    // every text and resource name
    mutable std::vector<uint8_t> m_block;  // the last block a reader of this fill handed out
};

class CMessageWire {
public:
    // A writer that fills the caller's vector from its start. The vector
    // keeps its size from one message to the next, so that the bytes of the
    // last are overwritten rather than zeroed first; it must outlive the
    // writer, and holds exactly the written bytes once the writer is gone
    // or GetBytes was called (until then it may hold spare bytes past them).
    explicit CMessageWire(std::vector<uint8_t>& out) : m_pOut(&out) {}
    CMessageWire(const CMessageWire&) = delete;
    CMessageWire& operator=(const CMessageWire&) = delete;
    // A reader of a received payload; the bytes are not owned and must stay
    // until reading ends.
    CMessageWire(const uint8_t* pData, uint32_t nSize) : m_pData(pData), m_nSize(nSize), m_bReading(true) {}
    // A reader of no bytes that gives every field what the fill says, so
    // that a test or a fuzzer can build a message of any class with its
    // numbers where it wants them. Only the failure paths of reading look
    // at the fill: a received payload reads as fast as ever.
    explicit CMessageWire(const CMessageFill& fill) : m_bReading(true), m_pFill(&fill) {}
    ~CMessageWire() { Trim(); }

    bool IsReading() const { return m_bReading; }
    // Reading: false once a field did not fit; every later field reads as 0.
    bool IsOk() const { return m_bOk; }
    // Reading: every byte was used and every field fitted.
    bool IsComplete() const { return m_bOk && m_nPos == m_nSize; }
    // A filling reader: the fields it filled so far, in reading order (an
    // integer, a block or a run of integers each one; the index m_nOnly
    // counts them the same way).
    int32_t GetFilledFields() const { return m_nFilled; }
    const std::vector<uint8_t>& GetBytes()
    {
        Trim();
        return *m_pOut;
    }

    // One integer field of the value's own width, either way.
    template <class T>
    void Int(T& n)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "fields are 8, 16 or 32 bits");
        if (!m_bReading) {
            uint8_t* p = Put(sizeof(T));
            if constexpr (sizeof(T) == 1)
                p[0] = uint8_t(n);
            else if constexpr (sizeof(T) == 2)
                WriteLE16(p, uint16_t(n));
            else
                WriteLE32(p, uint32_t(n));
            return;
        }
        const uint8_t* p = Get(sizeof(T));
        if (p == nullptr)
            n = T(m_pFill != nullptr ? NextFillValue() : 0);
        else if constexpr (sizeof(T) == 1)
            n = T(p[0]);
        else if constexpr (sizeof(T) == 2)
            n = T(ReadLE16(p));
        else
            n = T(ReadLE32(p));
    }
    // Text: u16 length and the bytes (at most 65535 are written).
    void String(CString& str)
    {
        if (m_bReading)
            GetString(str);
        else
            PutString(str);
    }
    // The two ways of String, for a caller that holds the text const.
    void PutString(const CString& str);
    void GetString(CString& str);
    // A resource name: its 8 raw bytes.
    void ResRef(CResRef& resRef);
    // A fixed-size block.
    void Bytes(void* pBytes, uint32_t nSize)
    {
        // A large block goes to the library's copy, which beats the string
        // instruction that an inlined copy of a known size compiles to.
        if (nSize > 16) {
            LargeBytes(pBytes, nSize);
            return;
        }
        if (!m_bReading) {
            if (nSize > 0)
                std::memcpy(Put(nSize), pBytes, nSize);
            return;
        }
        const uint8_t* p = Get(nSize);
        if (p == nullptr)
            FillBytes(pBytes, nSize);
        else if (nSize > 0)
            std::memcpy(pBytes, p, nSize);
    }
    // An object id as its 8-byte reference.
    void Object(int32_t& nId)
    {
        if (!m_bReading) {
            PutReference(Put(8), nId);
            return;
        }
        const uint8_t* p = Get(8);
        nId = p != nullptr ? GetReference(p) : m_pFill != nullptr ? m_pFill->m_nObject : -1;
    }
    // A list's u16 count; reading refuses a count whose elements could not
    // fit in what is left (nMinElementSize bytes each at least).
    void Count(uint16_t& nCount, uint32_t nMinElementSize);
    // Reading: true when nCount elements of nElementSize bytes fit in what
    // is left; else the read fails. Writing: true.
    bool Fits(uint32_t nCount, uint32_t nElementSize)
    {
        if (!m_bReading || uint64_t(nCount) * nElementSize <= m_nSize - m_nPos)
            return true;
        Exhausted();
        return m_pFill != nullptr;
    }
    // n 32-bit integers in a row, either way. Reading refuses the payload
    // when one of them is nLimit or more.
    void Ints32(uint32_t* pValues, uint32_t n, uint32_t nLimit);
    // A record of nBytes handled in place, for a run of fixed fields that
    // would cost a call each. Writing: room to fill before the next field.
    // Reading: the bytes, or null when they are not there (the read fails).
    uint8_t* WriteBlock(uint32_t nBytes) { return Put(nBytes); }
    const uint8_t* ReadBlock(uint32_t nBytes)
    {
        const uint8_t* p = Get(nBytes);
        return p != nullptr ? p : FillBlock(nBytes);
    }
    // Reading: the payload is refused (a field read fine but its value is
    // not acceptable). Writing: nothing.
    void Refuse()
    {
        if (m_bReading)
            Fail();
    }

    // An object id's 8-byte reference into p, and the local id of the
    // reference at p: Object's two ways, for a block handled in place.
    static void PutReference(uint8_t* p, int32_t nId)
    {
        int32_t nPlayerId = 0;
        int32_t nRemoteId = -1;
        if (nId != -1)
            MakeReference(nId, nPlayerId, nRemoteId);
        WriteLE32(p, uint32_t(nPlayerId));
        WriteLE32(p + 4, uint32_t(nRemoteId));
    }
    static int32_t GetReference(const uint8_t* p)
    {
        int32_t nRemoteId = int32_t(ReadLE32(p + 4));
        return nRemoteId == -1 ? -1 : ResolveReference(int32_t(ReadLE32(p)), nRemoteId);
    }
    // The reference by which other machines know a local object; (0, -1)
    // when the id does not resolve.
    static void MakeReference(int32_t nId, int32_t& nPlayerId, int32_t& nRemoteId);
    // The local id of a reference; -1 when this machine does not know it.
    static int32_t ResolveReference(int32_t nPlayerId, int32_t nRemoteId);

private:
    // Writing: room for the next nBytes, past the bytes written. The vector
    // grows ahead of the fields (spare bytes that Trim cuts off), so that a
    // field costs a compare and a store rather than a vector append.
    uint8_t* Put(uint32_t nBytes)
    {
        if (m_pOut->size() - m_nPos < nBytes)
            Grow(nBytes);
        uint8_t* p = m_pOut->data() + m_nPos;
        m_nPos += nBytes;
        return p;
    }
    void Grow(uint32_t nBytes);
    void LargeBytes(void* pBytes, uint32_t nSize);
    // Writing: the vector ends at the last byte written.
    void Trim()
    {
        if (!m_bReading && m_pOut->size() != m_nPos)
            m_pOut->resize(m_nPos);
    }
    // Reading: the next nBytes, or null when they are not there (the read
    // then fails).
    const uint8_t* Get(uint32_t nBytes)
    {
        if (m_nSize - m_nPos < nBytes) {
            Exhausted();
            return nullptr;
        }
        const uint8_t* p = m_pData + m_nPos;
        m_nPos += nBytes;
        return p;
    }
    // Reading fails: nothing is left to read, so every later field reads 0.
    void Fail()
    {
        m_bOk = false;
        m_nSize = m_nPos;
    }
    // Reading ran out of bytes: a failure, except for a filling reader,
    // which has none to read and fills each field instead.
    void Exhausted()
    {
        if (m_pFill == nullptr)
            Fail();
    }
    // A block read from no bytes: the fill's value byte by byte (a
    // received block that is not there reads as zeros).
    void FillBytes(void* pBytes, uint32_t nSize);
    // The value of the next field a filling reader fills.
    uint32_t NextFillValue();
    // A block that is not there: null, or for a filling reader one of the
    // fill's value.
    const uint8_t* FillBlock(uint32_t nBytes);

    std::vector<uint8_t>* m_pOut = nullptr; // writing: the bytes written, and spare bytes past m_nPos until trimmed
    const uint8_t* m_pData = nullptr;  // read bytes; not owned
    uint32_t m_nSize = 0;              // reading: bytes to read (cut to m_nPos when reading fails)
    uint32_t m_nPos = 0;               // the next byte to read or write
    bool m_bReading = false;           // a reader
    bool m_bOk = true;                 // reading: no field ran past the end or was refused
    const CMessageFill* m_pFill = nullptr;  // a filling reader's fill; not owned
    int32_t m_nFilled = 0;             // a filling reader: the fields it filled
};
