#include "resource/ResMedia.h"

#include "foundation/ByteOrder.h"
#include "resource/MappedFile.h"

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

uint32_t EffectRecordMinimum(int32_t nType)
{
    switch (nType) {
    case RES_TYPE_VVC: return kVvcMinimumSize;
    case RES_TYPE_VEF: return kVefMinimumSize;
    case RES_TYPE_PRO: return kProMinimumSize;
    default: return kWfxFileSize;
    }
}

bool CResWFX::Parse(void* pData)
{
    m_pRecord = nullptr;
    if (pData == nullptr)
        return false;
    if (GetSize() < EffectRecordMinimum(GetType())) {
        ResourceLog("effect record %s (type %d): %u bytes, fewer than the %u it needs\n", GetName(),
                    int(GetType()), GetSize(), EffectRecordMinimum(GetType()));
        return false;
    }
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
    // Each dimension is checked against the pixel pairs present before any
    // product is taken, so that no pair of huge sizes can wrap it.
    const uint64_t nPairs = (GetSize() - kPltHeaderSize) / 2;
    const uint32_t nWidth = ReadLE32(p + 16);
    const uint32_t nHeight = ReadLE32(p + 20);
    if (nWidth != 0 && (nWidth > nPairs || nHeight > nPairs / nWidth)) {
        ResourceLog("paper doll %s: %u x %u pixels, more than its data holds\n", GetName(), nWidth, nHeight);
        return false;
    }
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
