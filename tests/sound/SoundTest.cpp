// Sound objects on the loopback device: distance volume, priorities, variances, the
// parameter record, 3-D sources, and the samples a wave resource puts out.

#include "sound/Sound.h"

#include "sound/MixerFixture.h"
#include "sound/ResWave.h"
#include "sound/SoundChannel.h"
#include "sound/SoundTestFiles.h"
#include "resource/res_with_data.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

using soundtest::MixerTest;
using soundtest::PutLe;
using soundtest::PutTag;

namespace {

// The record from offset 8 of a parameter resource.
std::vector<uint8_t> WfxRecord(uint32_t range, uint32_t flags, uint32_t pitch, uint32_t volume)
{
    std::vector<uint8_t> out;
    for (uint32_t v : {range, flags, pitch, volume})
        PutLe(out, v, 4);
    out.resize(256, 0);
    return out;
}

bool g_b3D = false;
bool g_bVoiceDims = false;

} // namespace

class SoundTest : public MixerTest
{
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        CSoundAppHooks hooks;
        hooks.m_p3DSoundOn   = [] { return g_b3D; };
        hooks.m_pIs3DChannel = [](int channel) { return channel == 14; };
        hooks.m_pDimForVoice = [] { return g_bVoiceDims; };
        SetSoundAppHooks(hooks);
    }
    void TearDown() override
    {
        SetSoundAppHooks(CSoundAppHooks());
        g_b3D = g_bVoiceDims = false;
        MixerTest::TearDown();
    }
};

TEST_F(SoundTest, DistanceVolumeFallsWithTheSquaredDistance)
{
    Start();
    m_mixer.SetActiveArea(this);
    m_mixer.SetListenPosition(0, 0, 0);
    struct Case {
        int x, y, range, volume;
        bool plays;
    } cases[] = {
        {384, 0, 768, 100, true},  // half the range
        {500, 0, 768, 76, true},
        {0, 700, 768, 22, true},
        {767, 0, 768, 0, true},    // rounds to 0 just inside: plays silently
        {768, 0, 768, 0, false},   // at the range
        {1, 0, 1, 0, false},       // a range of 1 hears nothing off the listener
        {0, 0, 1, 100, true},
    };
    for (const Case& c : cases) {
        CSound* sound = NewSound(14);
        sound->SetChannel(14, this);
        sound->SetRange(c.range);
        EXPECT_EQ(sound->PlayAt(c.x, c.y, 99, false), 1);
        EXPECT_EQ(sound->GetDistanceVolume(), c.volume) << c.x << "," << c.y;
        EXPECT_EQ(sound->IsSoundPlaying(true), c.plays ? 1 : 0) << c.x << "," << c.y;
        if (c.plays) {
            EXPECT_FLOAT_EQ(Gain(sound), c.volume / 100.0f);
        }
        sound->Stop();
        m_mixer.UpdateSoundList();
    }
}

TEST_F(SoundTest, NoListenerYetPlaysNothing)
{
    Start();
    m_mixer.SetActiveArea(this);
    m_mixer.SetListenPosition(-1, -1, 0);
    CSound* sound = NewSound(14);
    sound->SetChannel(14, this);
    EXPECT_EQ(sound->PlayAt(0, 0, 0, false), 1);
    EXPECT_EQ(sound->GetSource(), 0u);
}

TEST_F(SoundTest, ChannelAndPriority)
{
    Start();
    struct Case {
        int channel, value, fireAndForget, result, wantChannel, wantPriority;
    } cases[] = {
        {14, -1, 0, 1, 14, 600},
        {14, 150, 0, 1, 14, 699},
        {14, 0x130, 0, 1, 14, 648},  // taken as a byte
        {25, -1, 0, 1, 20, 0},
        {-3, 7, 0, 1, 20, 7},
        {0, -1, 0, 1, 0, 2000},
    };
    for (const Case& c : cases) {
        CSound* sound = NewSound(3);
        EXPECT_EQ(sound->SetChannel(c.channel, nullptr), c.result);
        if (c.value >= 0)
            sound->SetPriority(c.value);
        EXPECT_EQ(sound->GetChannel(), c.wantChannel) << c.channel;
        EXPECT_EQ(sound->GetPriority(), c.wantPriority) << c.channel << " " << c.value;
    }
    // A fire-and-forget sound is moved off a queueing channel.
    m_mixer.SetChannelMode(4, kChannelQueue);
    CSound* once = NewSound(3);
    ASSERT_EQ(once->SetFireAndForget(1), 1);
    EXPECT_EQ(once->SetChannel(4, nullptr), 0);
    EXPECT_EQ(once->GetChannel(), 20);
    EXPECT_EQ(once->GetPriority(), 0);
    EXPECT_EQ(once->SetLooping(1), 0);
    CSound* looping = NewSound(3, 1000, true);
    EXPECT_EQ(looping->SetFireAndForget(1), 0);
}

// A sound's state is made on first use: one never touched must go quietly with
// the mixer running, and one first asked must answer the start values.
TEST_F(SoundTest, UntouchedSoundKeepsItsStartValues)
{
    Start();
    { CSound untouched; }
    CSound sound;
    EXPECT_EQ(sound.GetChannel(), 0);
    EXPECT_EQ(sound.GetPriority(), kSoundDefaultPriority);
    EXPECT_EQ(sound.GetVolume(), 100);
    EXPECT_FALSE(sound.IsLooping());
    EXPECT_FALSE(sound.IsFireAndForget());
    EXPECT_EQ(sound.GetSource(), 0u);
    EXPECT_EQ(sound.GetArea(), nullptr);
    EXPECT_EQ(sound.Imp()->m_nRange, kSoundDefaultRange);
    CResRef name;
    name = "OSTAR1";
    CSound named(name, 0, 5, true, 40);
    EXPECT_EQ(named.GetChannel(), 5);
    EXPECT_EQ(named.GetPriority(), 40);
    EXPECT_TRUE(named.IsLooping());
    EXPECT_EQ(named.Imp()->m_nRange, kSoundDefaultRange);
    // A volume variance alone makes no state; the state made later has it,
    // and one set afterwards goes to the state.
    CSound varied;
    varied.SetVolumeVariance(15);
    EXPECT_EQ(varied.m_pImp, nullptr);
    EXPECT_EQ(varied.Imp()->m_nVolumeVariance, 15);
    varied.SetVolumeVariance(4);
    EXPECT_EQ(varied.Imp()->m_nVolumeVariance, 4);
}

// A sound destroyed before its state was ever made skips the mixer's lists:
// handing one to the looping list makes its state, so its teardown still
// takes it out again.
TEST_F(SoundTest, UntouchedSoundLeavesTheLoopingListItEntered)
{
    Start();
    alignas(CSound) unsigned char storage[sizeof(CSound)];
    auto* pSound = new (storage) CSound;
    m_mixer.AddLooping(pSound);
    EXPECT_NE(pSound->m_pImp, nullptr);
    EXPECT_TRUE(m_mixer.IsLooping(pSound));
    pSound->~CSound();
    EXPECT_FALSE(m_mixer.IsLooping(pSound));
}

TEST_F(SoundTest, VolumeVarianceKeepsTheDrawnVolume)
{
    Start();
    std::srand(7);
    std::vector<int> seen;
    for (int i = 0; i < 40; ++i) {
        CSound* sound = NewSound(3);
        sound->SetVolumeVariance(20);
        ASSERT_EQ(sound->Play(false), 1);
        const int v = sound->GetVolume();
        EXPECT_GE(v, 80);
        EXPECT_LE(v, 100);
        EXPECT_FLOAT_EQ(Gain(sound), v / 100.0f);
        seen.push_back(v);
        sound->Stop();
        m_mixer.UpdateSoundList();
    }
    // The draw varies, and the same seed draws the same again.
    EXPECT_NE(*std::min_element(seen.begin(), seen.end()), *std::max_element(seen.begin(), seen.end()));
    std::srand(7);
    CSound* again = NewSound(3);
    again->SetVolumeVariance(20);
    again->Play(false);
    EXPECT_EQ(again->GetVolume(), seen[0]);
    // The low end clamps at 1.
    CSound* quiet = NewSound(3);
    quiet->SetVolume(1);
    quiet->SetVolumeVariance(50);
    for (int i = 0; i < 10; ++i) {
        quiet->Play(true);
        EXPECT_GE(quiet->GetVolume(), 1);
    }
}

TEST_F(SoundTest, ParameterRecordFields)
{
    Start();
    struct Case {
        uint32_t range, flags, pitch, volume;
        int wantRange, wantPitch, wantVolume;
        bool dims;
    } cases[] = {
        {300, 0, 5, 6, 768, 0, 0, false},  // no flags: nothing taken
        {300, 2, 5, 6, 300, 0, 0, false},
        {0, 2, 0, 0, 1, 0, 0, false},      // a range of 0 becomes 1
        {300, 4 | 8, 5, 6, 768, 5, 6, false},
        {300, 1, 0, 0, 768, 0, 0, true},
    };
    for (const Case& c : cases) {
        CSound* sound = NewSound(3);
        CSoundImp& imp = *sound->Imp();
        const std::vector<uint8_t> record = WfxRecord(c.range, c.flags, c.pitch, c.volume);
        imp.ApplyWfx(record.data(), record.size());
        EXPECT_EQ(imp.m_nRange, c.wantRange) << c.flags;
        EXPECT_EQ(imp.m_nPitchVariance, c.wantPitch) << c.flags;
        EXPECT_EQ(imp.m_nVolumeVariance, c.wantVolume) << c.flags;
        EXPECT_EQ(sound->DimsOthers(), c.dims) << c.flags;
        EXPECT_EQ(imp.m_nWfxFlags, c.flags);
        if (c.dims)
            m_mixer.DimChannels(false);
    }
    // A short record reads what it has and no further.
    CSound* sound = NewSound(3);
    const std::vector<uint8_t> record = WfxRecord(300, 2 | 8, 0, 9);
    sound->Imp()->ApplyWfx(record.data(), 8);
    EXPECT_EQ(sound->Imp()->m_nRange, 300);
    EXPECT_EQ(sound->Imp()->m_nVolumeVariance, 0);
}

TEST_F(SoundTest, VoicesDimTheOtherChannelsWhenTheGameSaysSo)
{
    Start();
    for (bool dims : {false, true}) {
        g_bVoiceDims = dims;
        CSound* voice = NewSound(kSoundVoiceChannel);
        ASSERT_EQ(voice->Play(false), 1);
        EXPECT_EQ(voice->DimsOthers(), dims);
        EXPECT_EQ(m_mixer.GetDimCount(), dims ? 1 : 0);
        Render();
        EXPECT_EQ(voice->IsSoundPlaying(false), 0);
        EXPECT_EQ(m_mixer.GetDimCount(), 0);
        m_mixer.UpdateSoundList();
    }
    // Other channels do not ask.
    g_bVoiceDims = true;
    CSound* other = NewSound(7);
    other->Play(false);
    EXPECT_FALSE(other->DimsOthers());
}

TEST_F(SoundTest, ThreeDimensionalSources)
{
    Start();
    m_mixer.SetActiveArea(this);
    m_mixer.SetListenPosition(0, 0, 0);
    struct Case {
        bool option;
        int channel;
        bool positional, want3D;
    } cases[] = {
        {true, 14, true, true},
        {true, 14, false, false},   // at the listener: relative even when 3-D
        {true, 3, true, false},     // not a 3-D channel
        {false, 14, true, false},
    };
    for (const Case& c : cases) {
        g_b3D = c.option;
        CSound* sound = NewSound(c.channel);
        sound->SetChannel(c.channel, this);
        ASSERT_EQ(c.positional ? sound->PlayAt(100, 200, 30, false) : sound->Play(false), 1);
        ASSERT_NE(sound->GetSource(), 0u);
        ALint relative = -1;
        ALfloat pos[3] = {-1, -1, -1};
        alGetSourcei(sound->GetSource(), AL_SOURCE_RELATIVE, &relative);
        alGetSourcefv(sound->GetSource(), AL_POSITION, pos);
        EXPECT_EQ(relative == AL_FALSE, c.want3D) << c.channel;
        if (c.want3D) {
            EXPECT_EQ(pos[0], 100.0f);
            EXPECT_EQ(pos[1], 200.0f);
            EXPECT_EQ(pos[2], 30.0f);
            EXPECT_FLOAT_EQ(Gain(sound), 1.0f);  // OpenAL attenuates, not the gain
            ALfloat ref = 0;
            alGetSourcef(sound->GetSource(), AL_REFERENCE_DISTANCE, &ref);
            EXPECT_EQ(ref, 128.0f);
            // A playing 3-D source follows its coordinates.
            sound->SetCoordinates(5, 6, 7);
            alGetSourcefv(sound->GetSource(), AL_POSITION, pos);
            EXPECT_EQ(pos[0], 5.0f);
            EXPECT_EQ(pos[2], 7.0f);
        } else {
            EXPECT_EQ(pos[0], 0.0f);
        }
        sound->Stop();
        m_mixer.UpdateSoundList();
    }
    // The never-3-D flag keeps a source flat.
    g_b3D = true;
    CSound* flat = NewSound(14);
    flat->SetChannel(14, this);
    const std::vector<uint8_t> record = WfxRecord(0, 16, 0, 0);
    flat->Imp()->ApplyWfx(record.data(), record.size());
    flat->Imp()->m_bPositional = true;
    flat->Imp()->m_nDistanceVolume = 100;
    ASSERT_EQ(flat->StartSource(false), 1);
    ALint relative = -1;
    alGetSourcei(flat->GetSource(), AL_SOURCE_RELATIVE, &relative);
    EXPECT_EQ(relative, AL_TRUE);
}

TEST_F(SoundTest, MovingAFlatSoundRefreshesItsDistanceVolume)
{
    Start();
    m_mixer.SetActiveArea(this);
    m_mixer.SetListenPosition(0, 0, 0);
    CSound* sound = NewSound(3, 1000, true);
    sound->SetCoordinates(500, 0, 0);  // ignored before a source was prepared
    sound->SetChannel(3, this);
    ASSERT_EQ(sound->PlayAt(100, 0, 0, false), 1);
    EXPECT_EQ(sound->GetDistanceVolume(), 100);
    sound->SetCoordinates(500, 0, 0);
    EXPECT_EQ(sound->GetDistanceVolume(), 76);
    EXPECT_FLOAT_EQ(Gain(sound), 0.76f);
}

TEST_F(SoundTest, WaveResourcePlaysItsSamples)
{
    Start();
    std::vector<int16_t> samples(2205);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t((int(i) * 397 % 20000) - 10000);
    const std::vector<uint8_t> data = soundtest::RiffMono16(samples, soundtest::kMixRate);
    auto wave = ResWithData<CResWave>(data);
    CSound sound(soundtest::Name("ZAP"), 0, 3, false, 1000);
    sound.Imp()->m_wave.m_pRes = wave.get();

    EXPECT_EQ(sound.GetPlayTime(), 100u);
    ASSERT_EQ(sound.Play(false), 1);
    ASSERT_NE(sound.GetBuffer(), 0u);
    ALint size = 0, freq = 0, bits = 0;
    alGetBufferi(sound.GetBuffer(), AL_SIZE, &size);
    alGetBufferi(sound.GetBuffer(), AL_FREQUENCY, &freq);
    alGetBufferi(sound.GetBuffer(), AL_BITS, &bits);
    EXPECT_EQ(size, 4410);
    EXPECT_EQ(freq, soundtest::kMixRate);
    EXPECT_EQ(bits, 16);

    std::vector<float> out(samples.size() + 64);
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_TRUE(soundRenderLoopback(device, out.data(), int(out.size())));
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_NEAR(out[i], samples[i] / 32768.0f, 1e-4) << i;
    for (size_t i = samples.size(); i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_EQ(sound.IsSoundPlaying(false), 0);
    sound.Stop();
    m_mixer.UpdateSoundList();
}

TEST_F(SoundTest, SampleRateAndPlayTimeWithoutAWave)
{
    Start();
    CSound sound;
    EXPECT_EQ(sound.GetPlayTime(), 0u);
    EXPECT_EQ(sound.SetSampleRate(11025), 0);
    EXPECT_EQ(sound.Play(false), 0);  // no wave
    // An invalid wave is refused.
    const std::vector<uint8_t> junk(64, 'x');
    auto wave = ResWithData<CResWave>(junk);
    sound.Imp()->m_wave.m_pRes = wave.get();
    EXPECT_EQ(sound.GetPlayTime(), 0u);
    EXPECT_EQ(sound.Play(false), 0);
    EXPECT_EQ(sound.GetSource(), 0u);
}

TEST_F(SoundTest, LoopingSoundComesBackWhenHeardAgain)
{
    Start();
    m_mixer.SetActiveArea(this);
    m_mixer.SetListenPosition(0, 0, 0);
    CSound* sound = NewSound(3, 1000, true);
    sound->SetChannel(3, this);
    ASSERT_EQ(sound->PlayAt(100, 0, 0, false), 1);
    ASSERT_EQ(sound->IsSoundPlaying(true), 1);

    m_mixer.SetListenPosition(5000, 0, 0);  // out of range: the loop stops
    m_mixer.RefreshVolumes();
    EXPECT_EQ(sound->GetDistanceVolume(), 0);
    m_mixer.UpdateSoundList();
    EXPECT_EQ(sound->IsSoundPlaying(true), 0);

    m_mixer.SetListenPosition(0, 0, 0);  // back in range: restarted at its place
    m_mixer.RefreshVolumes();
    EXPECT_EQ(sound->IsSoundPlaying(true), 1);
    EXPECT_EQ(sound->GetDistanceVolume(), 100);

    // Silenced and given its volume back, it restarts too.
    sound->SetVolume(0);
    m_mixer.UpdateSoundList();
    EXPECT_EQ(sound->IsSoundPlaying(true), 0);
    sound->SetVolume(80);
    EXPECT_EQ(sound->IsSoundPlaying(true), 1);
    EXPECT_FLOAT_EQ(Gain(sound), 0.8f);
}
