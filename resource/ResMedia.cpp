#include "resource/ResMedia.h"

#include "foundation/ByteOrder.h"

#include <cstring>

// ---- Text ----

bool CResText::Parse(void* pData)
{
    if (pData == nullptr)
        return false;
    uint32_t nLength = GetSize();
    m_sText = CString(static_cast<const char*>(pData), int(nLength));
    char* pText = m_sText.GetBuffer(int(nLength));
    bool bScrambled = DescrambleText(pText, nLength);
    m_sText.ReleaseBuffer(bScrambled ? int(nLength) : int(GetSize()));
    return true;
}

void CResText::OnRelease()
{
    m_sText.Empty();
}

// ---- Sound-effect parameters ----

bool CResWFX::Parse(void* pData)
{
    m_pRecord = nullptr;
    if (pData == nullptr || GetSize() < kWfxFileSize)
        return false;
    m_pRecord = static_cast<const uint8_t*>(pData) + 4;
    return true;
}

void CResWFX::OnRelease()
{
    m_pRecord = nullptr;
}

// ---- Paper-doll images ----

bool CResPLT::Parse(void* pData)
{
    m_pHeader = nullptr;
    m_pPixels = nullptr;
    auto p = static_cast<const uint8_t*>(pData);
    if (p == nullptr || GetSize() < kPltHeaderSize)
        return false;
    if (std::memcmp(p, "PLT ", 4) != 0 || std::memcmp(p + 4, "V1  ", 4) != 0)
        return false;
    uint64_t nPixelBytes = uint64_t(ReadLE32(p + 16)) * ReadLE32(p + 20) * 2;
    if (nPixelBytes > GetSize() - kPltHeaderSize)
        return false;
    m_pHeader = p;
    m_pPixels = p + kPltHeaderSize;
    return true;
}

void CResPLT::OnRelease()
{
    m_pHeader = nullptr;
    m_pPixels = nullptr;
}

uint32_t CResPLT::GetWidth() const
{
    return m_pHeader != nullptr ? ReadLE32(m_pHeader + 16) : 0;
}

uint32_t CResPLT::GetHeight() const
{
    return m_pHeader != nullptr ? ReadLE32(m_pHeader + 20) : 0;
}

CRes* CreateMediaResObject(int32_t nType)
{
    switch (nType) {
    case RES_TYPE_WFX: return new CResWFX;
    case RES_TYPE_PLT: return new CResPLT;
    case RES_TYPE_GLSL: return new CResText;
    default: return nullptr;
    }
}

bool DemandResourceText(const char* pszName, int32_t nType, CString& strText)
{
    CResRef resRef;
    resRef = pszName;
    CRes* pRes = GetResObject(resRef, nType, false);
    if (pRes == nullptr || pRes->Demand() == nullptr)
        return false;
    if (auto* pText = dynamic_cast<CResText*>(pRes))
        strText = pText->GetText();
    else
        strText = CString(reinterpret_cast<const char*>(pRes->GetData()), int32_t(pRes->GetSize()));
    return true;
}
