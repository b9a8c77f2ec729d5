#include "messages/MessageWire.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "foundation/ByteOrder.h"

#include "app/OstrelMesoth.h"
#include "game/ObjectTable.h"
#include "game/RemoteIdMap.h"
#include "game/VisGame.h"
#include "multiplayer/Network.h"
#include "resource/ResRef.h"
#include "script/GameObject.h"

bool CMessageWire::Take(uint32_t nBytes)
{
    if (!m_bOk || uint64_t(m_nPos) + nBytes > m_nSize) {
        m_bOk = false;
        return false;
    }
    return true;
}

void CMessageWire::Raw(uint32_t* pValue, uint32_t nBytes)
{
    if (!m_bReading) {
        for (uint32_t i = 0; i < nBytes; i++)
            m_out.push_back(uint8_t(*pValue >> (8 * i)));
        return;
    }
    uint32_t v = 0;
    if (Take(nBytes)) {
        for (uint32_t i = 0; i < nBytes; i++)
            v |= uint32_t(m_pData[m_nPos + i]) << (8 * i);
        m_nPos += nBytes;
    }
    *pValue = v;
}

void CMessageWire::Bytes(void* pBytes, uint32_t nSize)
{
    if (!m_bReading) {
        auto* p = static_cast<const uint8_t*>(pBytes);
        m_out.insert(m_out.end(), p, p + nSize);
        return;
    }
    if (!Take(nSize)) {
        std::memset(pBytes, 0, nSize);
        return;
    }
    std::memcpy(pBytes, m_pData + m_nPos, nSize);
    m_nPos += nSize;
}

void CMessageWire::String(CString& str)
{
    uint16_t nLength = uint16_t(str.GetLength() > 0xFFFF ? 0xFFFF : str.GetLength());
    Int(nLength);
    if (!m_bReading) {
        Bytes(const_cast<char*>(static_cast<const char*>(str)), nLength);
        return;
    }
    if (!Take(nLength)) {
        str.Empty();
        return;
    }
    // A zero inside the bytes ends the text, as it would for any reader.
    const char* p = reinterpret_cast<const char*>(m_pData + m_nPos);
    str = CString(p, int(strnlen(p, nLength)));
    m_nPos += nLength;
}

void CMessageWire::ResRef(CResRef& resRef)
{
    uint8_t bytes[8];
    if (!m_bReading)
        resRef.GetResRef(bytes);
    Bytes(bytes, 8);
    if (m_bReading)
        resRef.CopyResRef(bytes);
}

void CMessageWire::Object(int32_t& nId)
{
    int32_t nPlayerId = 0;
    int32_t nRemoteId = -1;
    if (!m_bReading)
        MakeReference(nId, nPlayerId, nRemoteId);
    Int(nPlayerId);
    Int(nRemoteId);
    if (m_bReading)
        nId = m_bOk ? ResolveReference(nPlayerId, nRemoteId) : -1;
}

void CMessageWire::Count(uint16_t& nCount, uint32_t nMinElementSize)
{
    Int(nCount);
    if (!Fits(nCount, nMinElementSize))
        nCount = 0;
}

bool CMessageWire::Fits(uint32_t nCount, uint32_t nElementSize)
{
    return !m_bReading || Take(uint32_t(std::min<uint64_t>(uint64_t(nCount) * nElementSize, UINT32_MAX)));
}

void CMessageWire::Ints32(uint32_t* pValues, uint32_t n)
{
    // A little-endian machine holds the integers in their wire form.
    constexpr bool bNative = std::endian::native == std::endian::little;
    if (!m_bReading) {
        size_t nAt = m_out.size();
        m_out.resize(nAt + size_t(n) * 4);
        uint8_t* p = m_out.data() + nAt;
        if (bNative && n > 0)
            std::memcpy(p, pValues, size_t(n) * 4);
        else
            for (uint32_t i = 0; i < n; i++, p += 4)
                WriteLE32(p, pValues[i]);
        return;
    }
    if (!Fits(n, 4)) {
        std::fill(pValues, pValues + n, 0u);
        return;
    }
    const uint8_t* p = m_pData + m_nPos;
    if (bNative && n > 0)
        std::memcpy(pValues, p, size_t(n) * 4);
    else
        for (uint32_t i = 0; i < n; i++, p += 4)
            pValues[i] = ReadLE32(p);
    m_nPos += n * 4;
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
