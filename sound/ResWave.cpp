#include "sound/ResWave.h"

#include "resource/MappedFile.h"

bool CResWave::Parse(void* pData)
{
    m_info = {};
    if (pData == nullptr)
        return false;
    // ParseWaveData checks every header field, chunk and offset against the size.
    const char* pszWhy = nullptr;
    const bool bParsed = ParseWaveData(pData, GetSize(), &m_info, &pszWhy);
    if (pszWhy != nullptr)
        ResourceLog("sound %s: %s\n", GetName(), pszWhy);
    return bParsed;
}

void CResWave::OnRelease()
{
    m_info = {};
}

bool CResWave::CopyData(void* pDest) const
{
    if (!IsParsed() || m_info.m_pSoundData == nullptr || pDest == nullptr)
        return false;
    return CopyWaveData(m_info, pDest);
}

CRes* CreateSoundResObject(int32_t nType)
{
    return nType == RES_TYPE_WAV ? new CResWave : nullptr;
}
