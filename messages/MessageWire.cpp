#include "messages/MessageWire.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "foundation/ByteOrder.h"
#include "foundation/CpuFeatures.h"

#include "app/OstrelMesoth.h"
#include "game/ObjectTable.h"
#include "game/RemoteIdMap.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "resource/ResRef.h"
#include "script/GameObject.h"

namespace {

// Copies n little-endian 32-bit integers out of the wire and returns the
// largest, in one pass: the caller tests one value, and the loop has no
// branch, so the compiler copies and compares several integers a step.
[[gnu::always_inline]] inline uint32_t CopyLargestLoop(uint32_t* pValues, const uint8_t* p, uint32_t n)
{
    uint32_t nLargest = 0;
    for (uint32_t i = 0; i < n; i++) {
        uint32_t v;
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(&v, p + 4 * size_t(i), 4);
        else
            v = ReadLE32(p + 4 * size_t(i));
        pValues[i] = v;
        nLargest = std::max(nLargest, v);
    }
    return nLargest;
}

#if defined(__x86_64__) || defined(__i386__)
// The same loop in eight-wide steps: the base instruction set has no
// unsigned maximum, and a path's nodes are the bulk of a creature's state.
[[gnu::target("avx2")]] uint32_t CopyLargestWide(uint32_t* pValues, const uint8_t* p, uint32_t n)
{
    return CopyLargestLoop(pValues, p, n);
}
#endif

uint32_t CopyLargest(uint32_t* pValues, const uint8_t* p, uint32_t n)
{
#if defined(__x86_64__) || defined(__i386__)
    if (CpuHasAvx2())
        return CopyLargestWide(pValues, p, n);
#endif
    return CopyLargestLoop(pValues, p, n);
}

}  // namespace

void CMessageWire::Grow(uint32_t nBytes)
{
    // Into the capacity the vector already has (a reused payload keeps the
    // last message's), else twice over.
    size_t nNeeded = size_t(m_nPos) + nBytes;
    size_t nCapacity = m_pOut->capacity();
    m_pOut->resize(nNeeded <= nCapacity ? nCapacity : std::max({nNeeded, nCapacity * 2, size_t(256)}));
}

void CMessageWire::PutString(const CString& str)
{
    uint32_t nLength = uint32_t(str.GetLength() > 0xFFFF ? 0xFFFF : str.GetLength());
    uint8_t* p = Put(2 + nLength);
    WriteLE16(p, uint16_t(nLength));
    if (nLength > 0)
        std::memcpy(p + 2, static_cast<const char*>(str), nLength);
}

void CMessageWire::GetString(CString& str)
{
    const uint8_t* pLength = Get(2);
    const char* p = pLength != nullptr ? reinterpret_cast<const char*>(Get(ReadLE16(pLength))) : nullptr;
    // A zero inside the bytes ends the text, as it would for any reader.
    int nText = p != nullptr ? int(std::find(p, p + ReadLE16(pLength), '\0') - p) : 0;
    if (pLength == nullptr && m_pFill != nullptr) {
        str = m_pFill->m_pszText;
        return;
    }
    if (nText == 0)
        str.Empty();  // the shared empty buffer is never written
    else
        str.AssignCopy(nText, p);  // into the string's own buffer when it fits there
}

void CMessageWire::ResRef(CResRef& resRef)
{
    if (!m_bReading) {
        resRef.GetResRef(Put(8));
        return;
    }
    uint8_t bytes[8] = {};
    if (const uint8_t* p = Get(8))
        std::memcpy(bytes, p, 8);
    else if (m_pFill != nullptr)
        std::memcpy(bytes, m_pFill->m_pszText, std::min<size_t>(8, std::strlen(m_pFill->m_pszText)));
    resRef.CopyResRef(bytes);
}

void CMessageWire::Count(uint16_t& nCount, uint32_t nMinElementSize)
{
    if (m_pFill != nullptr) {
        nCount = m_pFill->m_nCount;  // a length, not one of the fields the fill sweeps
        return;
    }
    Int(nCount);
    if (!Fits(nCount, nMinElementSize))
        nCount = 0;
}

void CMessageWire::LargeBytes(void* pBytes, uint32_t nSize)
{
    if (!m_bReading) {
        std::memcpy(Put(nSize), pBytes, nSize);
        return;
    }
    const uint8_t* p = Get(nSize);
    if (p == nullptr)
        FillBytes(pBytes, nSize);
    else
        std::memcpy(pBytes, p, nSize);
}

void CMessageWire::Ints32(uint32_t* pValues, uint32_t n, uint32_t nLimit)
{
    if (n == 0)
        return;
    if (!m_bReading) {
        uint8_t* p = Put(n * 4);
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(p, pValues, size_t(n) * 4);  // the integers are in their wire form already
        else
            for (uint32_t i = 0; i < n; i++, p += 4)
                WriteLE32(p, pValues[i]);
        return;
    }
    const uint8_t* p = Fits(n, 4) ? Get(n * 4) : nullptr;
    if (p == nullptr) {
        const uint32_t nFill = m_pFill != nullptr ? NextFillValue() : 0u;
        std::fill(pValues, pValues + n, nFill);
        if (m_pFill != nullptr && nFill >= nLimit)
            Fail();
        return;
    }
    if (CopyLargest(pValues, p, n) >= nLimit)
        Fail();
}

void CMessageWire::MakeReference(int32_t nId, int32_t& nPlayerId, int32_t& nRemoteId)
{
    nPlayerId = 0;
    nRemoteId = -1;
    CGameObject* pObject;
    if (nId == -1 || CObjectTable::GetObject(nId, pObject) != 0)
        return;
    nPlayerId = pObject->GetControllingPlayer();
    // An object never paired with another machine is known by its own id.
    nRemoteId = pObject->GetRemoteObjectId() != -1 ? pObject->GetRemoteObjectId() : nId;
}

int32_t CMessageWire::ResolveReference(int32_t nPlayerId, int32_t nRemoteId)
{
    if (nRemoteId == -1)
        return -1;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    // Only the map names objects across machines; every object this machine
    // shares is entered in it when made. A pair it does not know is no
    // target, whoever it names: a peer must not reach any local object by
    // guessing its id.
    int32_t nLocalId;
    if (pGame != nullptr && pGame->GetRemoteIdMap().Find(nPlayerId, nRemoteId, nLocalId))
        return nLocalId;
    return -1;
}

void CMessageWire::FillBytes(void* pBytes, uint32_t nSize)
{
    const uint32_t nFill = m_pFill != nullptr ? NextFillValue() : 0u;
    auto* p = static_cast<uint8_t*>(pBytes);
    for (uint32_t i = 0; i < nSize; i++)
        p[i] = uint8_t(nFill >> (8 * (i % 4)));
}

uint32_t CMessageWire::NextFillValue()
{
    const int32_t nIndex = m_nFilled++;
    return m_pFill->m_nOnly == -1 || m_pFill->m_nOnly == nIndex ? m_pFill->m_nValue : m_pFill->m_nOther;
}

const uint8_t* CMessageWire::FillBlock(uint32_t nBytes)
{
    if (m_pFill == nullptr)
        return nullptr;
    m_pFill->m_block.resize(nBytes);
    FillBytes(m_pFill->m_block.data(), nBytes);
    return m_pFill->m_block.data();
}
