// Arbitrary bytes as a sound's parameter resource: parsed, then applied to a sound as a
// start applies it. The mixer is built but never initialised, so no device is opened and
// dimming only counts.
#include <cstddef>
#include <cstdint>

#include "fuzz/resource_scratch_index.h"
#include "resource/ResMedia.h"
#include "sound/Sound.h"
#include "sound/SoundImp.h"
#include "sound/SoundMixer.h"

namespace {

void QuietResources(const char*) {}

CResRef Name()
{
    CResRef name;
    name = "FUZZWFX";
    return name;
}

// One sound for the whole run: its destructor would walk the mixer's channels.
CSound& Sound()
{
    static CSound* s_pSound = nullptr;
    if (s_pSound == nullptr) {
        g_pfnResourceLog = QuietResources;
        OpenScratchIndex();
        g_pfnResourceFactory = CreateMediaResObject;
        g_pSoundMixer = new CSoundMixer;  // kept for the whole run
        s_pSound = new CSound(Name(), 0, 3, false, 1000);
    }
    return *s_pSound;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    if (nSize > 0x10000)
        return 0;
    CSoundImp& imp = *Sound().Imp();
    CRes* pRes = GetResObject(Name(), RES_TYPE_WFX, true);
    pRes->SetData(const_cast<uint8_t*>(pInput), uint32_t(nSize), 0, true);
    imp.m_nRange = kSoundDefaultRange;
    imp.m_nPitchVariance = imp.m_nVolumeVariance = 0;
    imp.m_nWfxFlags = 0;
    imp.WfxStep();
    if (imp.m_bDims) {
        imp.m_bDims = false;
        g_pSoundMixer->DimChannels(false);
    }
    return 0;
}
