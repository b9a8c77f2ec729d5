// OpenAL devices and contexts as owned handles, the device-open hook, the loopback
// device that renders into memory, and the error checks every OpenAL call goes through.
#pragma once

#include <AL/alc.h>

#include <memory>

struct CAlcDeviceCloser { void operator()(ALCdevice* device) const; };
// Clears the current context first when it is the one destroyed.
struct CAlcContextDestroyer { void operator()(ALCcontext* context) const; };

using CAlcDevicePtr  = std::unique_ptr<ALCdevice, CAlcDeviceCloser>;
using CAlcContextPtr = std::unique_ptr<ALCcontext, CAlcContextDestroyer>;

// Opens a device by name (null: the default one); null on failure.
using SoundDeviceOpenFn = ALCdevice* (*)(const char* name);

// Null restores alcOpenDevice.
void soundSetDeviceOpenHook(SoundDeviceOpenFn hook);
CAlcDevicePtr soundOpenDevice(const char* name);
// A context on the device; a loopback device gets the render format it was set up for.
CAlcContextPtr soundCreateContext(ALCdevice* device);

// Makes soundOpenDevice open loopback devices that render 32-bit float samples of
// `channels` (1 or 2) at `rate` Hz; false when OpenAL lacks the extension.
bool soundUseLoopback(int channels, int rate);
// Renders `frames` frames of the loopback device into `out`; false when the device is
// not a loopback device.
bool soundRenderLoopback(ALCdevice* device, float* out, int frames);

// Read and clear the error state of OpenAL / of a device; log the call and line when
// there was an error and return false then.
bool alCheck(const char* call, int line);
bool alcCheck(ALCdevice* device, const char* call, int line);
#define AL_CHECK(call) alCheck(call, __LINE__)
