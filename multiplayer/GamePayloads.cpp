#include "multiplayer/GamePayloads.h"

#include <algorithm>

#include "foundation/ByteOrder.h"

namespace {

class CWriter {
public:
    CWriter& U8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    CWriter& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
    CWriter& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
    CWriter& Text(const CString& strText)
    {
        uint32_t nLength = uint32_t(strText.GetLength());
        U32(nLength);
        const char* p = strText;
        m_bytes.insert(m_bytes.end(), p, p + nLength);
        return *this;
    }
    // A text of at most 255 bytes: a u8 length and the bytes; a longer one
    // is cut, as its length byte cannot say more.
    CWriter& ShortText(const CString& strText)
    {
        uint8_t nLength = uint8_t(std::min(strText.GetLength(), 255));
        U8(nLength);
        const char* p = strText;
        m_bytes.insert(m_bytes.end(), p, p + nLength);
        return *this;
    }
    CPayload Take() { return std::move(m_bytes); }

private:
    CPayload m_bytes;
};

// Reads front to back; a read past the end fails and the reader stays failed.
class CReader {
public:
    explicit CReader(const CPayload& payload) : m_payload(payload) {}
    CReader& U8(uint8_t& v)
    {
        v = Take(1) ? m_payload[m_nAt - 1] : 0;
        return *this;
    }
    CReader& U16(uint16_t& v)
    {
        v = Take(2) ? ReadLE16(&m_payload[m_nAt - 2]) : 0;
        return *this;
    }
    CReader& U32(uint32_t& v)
    {
        v = Take(4) ? ReadLE32(&m_payload[m_nAt - 4]) : 0;
        return *this;
    }
    CReader& Text(CString& strText)
    {
        uint32_t nLength = 0;
        U32(nLength);
        if (!Take(nLength))
            return *this;
        strText = CString(reinterpret_cast<const char*>(m_payload.data()) + m_nAt - nLength, int(nLength));
        return *this;
    }
    CReader& ShortText(CString& strText)
    {
        uint8_t nLength = 0;
        U8(nLength);
        if (!Take(nLength))
            return *this;
        strText = CString(reinterpret_cast<const char*>(m_payload.data()) + m_nAt - nLength, int(nLength));
        return *this;
    }
    // Every byte was read and none was missing.
    bool Complete() const { return m_bOk && m_nAt == m_payload.size(); }

private:
    bool Take(size_t n)
    {
        if (!m_bOk || n > m_payload.size() - m_nAt) {
            m_bOk = false;
            return false;
        }
        m_nAt += n;
        return true;
    }

    const CPayload& m_payload;
    size_t m_nAt = 0;
    bool m_bOk = true;
};

}  // namespace

namespace game_payloads {

CPayload Write(const CWorldTimePayload& f)
{
    return CWriter().U32(f.m_nTime).U8(f.m_bJump).Take();
}

CPayload Write(const CJournalEntryPayload& f)
{
    return CWriter().U32(f.m_nStrref).U32(f.m_nChapter).U32(f.m_nTime).U16(f.m_nKind).Take();
}

CPayload Write(const CJournalNotePayload& f)
{
    return CWriter()
        .Text(f.m_strText)
        .U8(f.m_nMask)
        .U32(f.m_nChapter)
        .U32(f.m_nTime)
        .U32(f.m_nPosition)
        .U16(f.m_nKind)
        .U32(f.m_nStrref)
        .Take();
}

CPayload Write(const CJournalNoteChangePayload& f)
{
    return CWriter().Text(f.m_strText).U8(f.m_nMask).U32(f.m_nChapter).U32(f.m_nIndex).Take();
}

CPayload Write(const CBiographyPayload& f)
{
    return CWriter().Text(f.m_strText).U8(f.m_nSlot).Take();
}

CPayload WriteU16(uint16_t n)
{
    return CWriter().U16(n).Take();
}

CPayload WriteU32(uint32_t n)
{
    return CWriter().U32(n).Take();
}

bool Read(const CPayload& payload, CWorldTimePayload& f)
{
    return CReader(payload).U32(f.m_nTime).U8(f.m_bJump).Complete();
}

bool Read(const CPayload& payload, CJournalEntryPayload& f)
{
    return CReader(payload).U32(f.m_nStrref).U32(f.m_nChapter).U32(f.m_nTime).U16(f.m_nKind).Complete();
}

bool Read(const CPayload& payload, CJournalNotePayload& f)
{
    return CReader(payload)
        .Text(f.m_strText)
        .U8(f.m_nMask)
        .U32(f.m_nChapter)
        .U32(f.m_nTime)
        .U32(f.m_nPosition)
        .U16(f.m_nKind)
        .U32(f.m_nStrref)
        .Complete();
}

bool Read(const CPayload& payload, CJournalNoteChangePayload& f)
{
    return CReader(payload).Text(f.m_strText).U8(f.m_nMask).U32(f.m_nChapter).U32(f.m_nIndex).Complete();
}

bool Read(const CPayload& payload, CBiographyPayload& f)
{
    return CReader(payload).Text(f.m_strText).U8(f.m_nSlot).Complete();
}

bool ReadU16(const CPayload& payload, uint16_t& n)
{
    return CReader(payload).U16(n).Complete();
}

bool ReadU32(const CPayload& payload, uint32_t& n)
{
    return CReader(payload).U32(n).Complete();
}

}  // namespace game_payloads

// ---- Area transitions, progress and sync points ----
namespace game_payloads {

CPayload Write(const CAreaMovePayload& f)
{
    return CWriter()
        .U32(uint32_t(f.m_nPlayer))
        .U32(uint32_t(f.m_nRemoteId))
        .U32(f.m_nX)
        .U32(f.m_nY)
        .U16(f.m_nFacing)
        .ShortText(f.m_strSecondName)
        .ShortText(f.m_strArea)
        .Take();
}

CPayload Write(const CPartyMovePayload& f)
{
    return CWriter()
        .U32(uint32_t(f.m_nPlayer))
        .U32(uint32_t(f.m_nRemoteId))
        .U32(uint32_t(f.m_nRegionPlayer))
        .U32(uint32_t(f.m_nRegionRemoteId))
        .ShortText(f.m_strName)
        .Take();
}

CPayload Write(const CPartyTransitionPayload& f)
{
    return CWriter()
        .U32(uint32_t(f.m_nX))
        .U32(uint32_t(f.m_nY))
        .U16(f.m_nFacing)
        .ShortText(f.m_strEntrance)
        .ShortText(f.m_strArea)
        .Take();
}

CPayload Write(const CProgressPayload& f)
{
    return CWriter()
        .U32(uint32_t(f.m_nCounter))
        .U32(uint32_t(f.m_nTotal))
        .U8(f.m_bWaiting)
        .U32(f.m_nStrref)
        .U8(f.m_bSync)
        .U32(uint32_t(f.m_nSecondsLeft))
        .Take();
}

CPayload Write(const CSyncPayload& f)
{
    return CWriter().U8(f.m_nKind).U8(f.m_nPoint).Take();
}

bool Read(const CPayload& payload, CAreaMovePayload& f)
{
    uint32_t nPlayer = 0, nRemote = 0;
    bool bOk = CReader(payload)
                   .U32(nPlayer)
                   .U32(nRemote)
                   .U32(f.m_nX)
                   .U32(f.m_nY)
                   .U16(f.m_nFacing)
                   .ShortText(f.m_strSecondName)
                   .ShortText(f.m_strArea)
                   .Complete();
    f.m_nPlayer = int32_t(nPlayer), f.m_nRemoteId = int32_t(nRemote);
    return bOk;
}

bool Read(const CPayload& payload, CPartyMovePayload& f)
{
    uint32_t n[4] = {};
    bool bOk = CReader(payload).U32(n[0]).U32(n[1]).U32(n[2]).U32(n[3]).ShortText(f.m_strName).Complete();
    f.m_nPlayer = int32_t(n[0]), f.m_nRemoteId = int32_t(n[1]);
    f.m_nRegionPlayer = int32_t(n[2]), f.m_nRegionRemoteId = int32_t(n[3]);
    return bOk;
}

bool Read(const CPayload& payload, CPartyTransitionPayload& f)
{
    uint32_t x = 0, y = 0;
    bool bOk = CReader(payload).U32(x).U32(y).U16(f.m_nFacing).ShortText(f.m_strEntrance).ShortText(f.m_strArea).Complete();
    f.m_nX = int32_t(x), f.m_nY = int32_t(y);
    return bOk;
}

bool Read(const CPayload& payload, CProgressPayload& f)
{
    uint32_t nCounter = 0, nTotal = 0, nLeft = 0;
    bool bOk = CReader(payload)
                   .U32(nCounter)
                   .U32(nTotal)
                   .U8(f.m_bWaiting)
                   .U32(f.m_nStrref)
                   .U8(f.m_bSync)
                   .U32(nLeft)
                   .Complete();
    f.m_nCounter = int32_t(nCounter), f.m_nTotal = int32_t(nTotal), f.m_nSecondsLeft = int32_t(nLeft);
    return bOk;
}

bool Read(const CPayload& payload, CSyncPayload& f)
{
    return CReader(payload).U8(f.m_nKind).U8(f.m_nPoint).Complete();
}

}  // namespace game_payloads
