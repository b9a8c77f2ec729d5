#include "multiplayer/GamePayloads.h"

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

bool ReadU32(const CPayload& payload, uint32_t& n)
{
    return CReader(payload).U32(n).Complete();
}

}  // namespace game_payloads
