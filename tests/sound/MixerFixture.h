// A mixer on OpenAL Soft's loopback device with an options table, and sounds that play
// a short tone without a wave resource.  Sources only advance when the test renders,
// so a started sound stays playing until Render runs past its end.
#pragma once

#include "app/Options.h"
#include "libsql/sql.h"
#include "resource/ResourceIndex.h"
#include "sound/Sound.h"
#include "sound/SoundDevice.h"
#include "sound/SoundImp.h"
#include "sound/SoundMixer.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace soundtest {

constexpr int kMixRate = 22050;

inline CResRef Name(const char* text)
{
    CResRef name;
    name = text;
    return name;
}

// The options table as the settings file would leave it.
class COptionsDatabase
{
public:
    COptionsDatabase()
    {
        g_pDatabase = sql_open(nullptr, 0);
        sql_exec(g_pDatabase, "CREATE TABLE options( section string, name string, value string );");
        sql_exec(g_pDatabase, "ALTER TABLE options ADD( override TEMP string );");
    }
    ~COptionsDatabase()
    {
        sql_close(g_pDatabase);
        g_pDatabase      = nullptr;
        g_nOptionsChanged = 0;
    }
};

class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        ASSERT_TRUE(soundUseLoopback(1, kMixRate));
        g_pSoundMixer = &m_mixer;
    }
    void Start()
    {
        m_mixer.Initialize(8, 21);
        ASSERT_TRUE(m_mixer.IsInitialized());
    }
    void TearDown() override
    {
        m_sounds.clear();
        m_mixer.CleanUp();
        g_pSoundMixer = nullptr;
        soundSetDeviceOpenHook(nullptr);
    }

    // A 0.1 s mono tone on the channel, ready to play.
    CSound* NewSound(int channel, int priority = 1000, bool looping = false, const char* name = "TONE")
    {
        m_sounds.push_back(std::make_unique<CSound>(Name(name), 0, channel, looping, priority));
        CSoundImp& imp = *m_sounds.back()->Imp();
        imp.m_waveData.assign(kMixRate / 10 * 2, 0x20);
        imp.m_nFormat = AL_FORMAT_MONO16;
        return m_sounds.back().get();
    }

    // Mixes on the device; enough frames end every sound that does not loop.
    void Render(int frames = kMixRate)
    {
        std::vector<float> out(static_cast<size_t>(frames));
        ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
        ASSERT_TRUE(soundRenderLoopback(device, out.data(), frames));
    }

    static float Gain(CSound* sound)
    {
        ALfloat gain = -1;
        alGetSourcef(sound->GetSource(), AL_GAIN, &gain);
        return gain;
    }

    COptionsDatabase                     m_options;
    CSoundMixer                          m_mixer;
    std::vector<std::unique_ptr<CSound>> m_sounds;  // destroyed before the mixer
};

} // namespace soundtest
