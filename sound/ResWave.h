#pragma once

// The sound resource class ("wav"): a WAVC, RIFF/WAVE or Ogg Vorbis sound
// (see WaveData.h for the codings), recognised when demanded and decoded
// whole on request.

#include <cstdint>

#include "resource/Res.h"
#include "sound/WaveData.h"

class CResWave : public CRes {
public:
    bool Parse(void* pData) override;
    void OnRelease() override;

    // The PCM format of the decoded sound; null while not parsed.
    const CWaveFormat* GetFormat() const { return IsParsed() ? &m_info.m_format : nullptr; }
    // Bytes of decoded PCM; 0 while not parsed.
    uint32_t GetDataLength() const { return IsParsed() ? m_info.m_nDataLength : 0; }
    // Writes the GetDataLength() bytes of decoded PCM into pDest; false when
    // there is no sound or decoding cannot start.
    bool CopyData(void* pDest) const;

    bool IsWavc() const { return m_info.m_coding == EWaveCoding::Wavc; }
    bool IsOgg() const { return m_info.m_coding == EWaveCoding::Ogg; }
    uint32_t GetCodedLength() const { return m_info.m_nCodedLength; }

private:
    CWaveInfo m_info = {}; // coding, format, lengths, pointer into the data
};

// CResWave for the sound type; null for any other type.
CRes* CreateSoundResObject(int32_t nType);
