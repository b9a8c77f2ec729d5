#include "multiplayer/dpwrapper/DPPacket.h"

#include <cstring>
#include <new>

std::unique_ptr<DPPacket> DPPacket::Create(const void* pBytes, uint32_t nSize, uint32_t nFlags)
{
    std::unique_ptr<DPPacket> pPacket(new (std::nothrow) DPPacket);
    if (pPacket == nullptr)
        return nullptr;
    // A zero-length packet still gets a block, so that m_pData is never null.
    pPacket->m_pData.reset(new (std::nothrow) uint8_t[nSize != 0 ? nSize : 1]);
    if (pPacket->m_pData == nullptr)
        return nullptr;
    pPacket->m_nFlags = nFlags;
    pPacket->m_nSize = nSize;
    if (pBytes != nullptr) {
        if (nSize != 0)
            memcpy(pPacket->m_pData.get(), pBytes, nSize);
        pPacket->m_nFilled = nSize;
    }
    return pPacket;
}

bool DPPacket::Append(const void* pBytes, uint32_t n)
{
    if (uint64_t(m_nFilled) + n > m_nSize)
        return false;
    if (n != 0)
        memcpy(m_pData.get() + m_nFilled, pBytes, n);
    m_nFilled += n;
    return true;
}
