#include "sound/SoundDevice.h"

#include "sound/SoundLib.h"

#include <AL/al.h>
#include <AL/alext.h>

namespace {

struct CLoopback
{
    LPALCLOOPBACKOPENDEVICESOFT m_pfnOpen;    // null until soundUseLoopback found it
    LPALCRENDERSAMPLESSOFT      m_pfnRender;
    int                         m_nChannels;  // 1 or 2
    int                         m_nRate;      // Hz
};

CLoopback         g_loopback{};
SoundDeviceOpenFn g_pOpenDevice = alcOpenDevice;

ALCdevice* OpenLoopback(const char* name)
{
    return g_loopback.m_pfnOpen ? g_loopback.m_pfnOpen(name) : nullptr;
}

bool IsLoopback(ALCdevice* device)
{
    return g_pOpenDevice == OpenLoopback && device;
}

} // namespace

void CAlcDeviceCloser::operator()(ALCdevice* device) const
{
    alcCloseDevice(device);
}

void CAlcContextDestroyer::operator()(ALCcontext* context) const
{
    if (alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
}

void soundSetDeviceOpenHook(SoundDeviceOpenFn hook)
{
    g_pOpenDevice = hook ? hook : alcOpenDevice;
}

CAlcDevicePtr soundOpenDevice(const char* name)
{
    CAlcDevicePtr device(g_pOpenDevice(name));
    alcCheck(nullptr, "alcOpenDevice", __LINE__);
    return device;
}

CAlcContextPtr soundCreateContext(ALCdevice* device)
{
    if (!device)
        return nullptr;
    const ALCint loopback[] = {
        ALC_FORMAT_CHANNELS_SOFT, g_loopback.m_nChannels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
        ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
        ALC_FREQUENCY,            g_loopback.m_nRate,
        ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,  // the limiter would bend loud samples
        0};
    CAlcContextPtr context(alcCreateContext(device, IsLoopback(device) ? loopback : nullptr));
    alcCheck(device, "alcCreateContext", __LINE__);
    return context;
}

bool soundUseLoopback(int channels, int rate)
{
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    g_loopback.m_pfnOpen = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    g_loopback.m_pfnRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!g_loopback.m_pfnOpen || !g_loopback.m_pfnRender)
        return false;
    g_loopback.m_nChannels = channels == 1 ? 1 : 2;
    g_loopback.m_nRate     = rate;
    g_pOpenDevice          = OpenLoopback;
    return true;
}

bool soundRenderLoopback(ALCdevice* device, float* out, int frames)
{
    if (!IsLoopback(device) || !out || frames < 0)
        return false;
    g_loopback.m_pfnRender(device, out, frames);
    return alcCheck(device, "alcRenderSamplesSOFT", __LINE__);
}

bool alCheck(const char* call, int line)
{
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return true;
    const char* text = alGetString(error);
    soundLog("OpenAL error 0x%x (%s) in %s at line %d\n", unsigned(error), text ? text : "?", call,
             line);
    return false;
}

bool alcCheck(ALCdevice* device, const char* call, int line)
{
    const ALCenum error = alcGetError(device);
    if (error == ALC_NO_ERROR)
        return true;
    const char* text = alcGetString(device, error);
    soundLog("OpenAL device error 0x%x (%s) in %s at line %d\n", unsigned(error),
             text ? text : "?", call, line);
    return false;
}
