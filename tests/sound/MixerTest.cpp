#include "sound/SoundMixer.h"

#include "app/Options.h"
#include "resource/2DArray.h"
#include "foundation/PtrArray.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundImp.h"

#include "sound/MixerFixture.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using soundtest::MixerTest;

int g_opens;
ALCdevice* NoDevice(const char*)
{
    ++g_opens;
    return nullptr;
}

TEST_F(MixerTest, InitialiseSetsUpListenerAndChannels)
{
    Start();
    EXPECT_EQ(m_mixer.GetLastChannel(), 21);
    EXPECT_EQ(m_mixer.GetChannels().GetSize(), 22);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
    ALfloat orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_EQ(orientation[2], -1.0f);
    EXPECT_EQ(orientation[4], 1.0f);

    m_mixer.SetListenPosition(300, 400, 17);
    ALfloat x = 0, y = 0, z = 0;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 300.0f);
    EXPECT_EQ(y, 400.0f);
    EXPECT_EQ(z, -200.0f);
    CPoint point;
    int kept = 0;
    m_mixer.GetListenPosition(point, kept);
    EXPECT_EQ(point.x, 300);
    EXPECT_EQ(kept, 17);

    EXPECT_EQ(m_mixer.SetMasterVolume(40), 1);
    ALfloat gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.4f);

    m_mixer.CleanUp();
    EXPECT_FALSE(m_mixer.IsInitialized());
    EXPECT_EQ(m_mixer.GetLastChannel(), -1);
    Start();  // a released device can be taken again
}

int g_songlistCalls;
void SetUpChannels(CSoundMixer& mixer)
{
    ++g_songlistCalls;
    EXPECT_TRUE(mixer.IsInitialized());
    C2DArray noCeilings;
    SetupSoundChannels(mixer, noCeilings);
}

TEST_F(MixerTest, SonglistHookSetsUpTheChannelModes)
{
    g_songlistCalls = 0;
    SetSoundSonglistHook(SetUpChannels);
    Start();
    SetSoundSonglistHook(nullptr);
    EXPECT_EQ(g_songlistCalls, 1);
    for (int c = 0; c <= 21; ++c) {
        const bool cut = c >= 6 && c <= 12;
        EXPECT_EQ(m_mixer.GetChannelMode(c), cut ? kChannelCut : kChannelFree) << c;
    }
}

TEST_F(MixerTest, DisableSoundOpensNoDevice)
{
    g_opens = 0;
    soundSetDeviceOpenHook(NoDevice);
    WriteOption("Program Options", "Disable Sound", "1", false);
    m_mixer.Initialize(8, 21);
    EXPECT_FALSE(m_mixer.IsInitialized());
    EXPECT_EQ(g_opens, 0);
    EXPECT_EQ(m_mixer.GetChannels().GetSize(), 22) << "the channels exist all the same";
}

// Without a device every operation returns and nothing plays.
TEST_F(MixerTest, WithoutDeviceEveryCallIsANoOp)
{
    g_opens = 0;
    soundSetDeviceOpenHook(NoDevice);
    m_mixer.Initialize(8, 21);
    EXPECT_EQ(g_opens, 1);
    EXPECT_FALSE(m_mixer.IsInitialized());

    CSound* sound = NewSound(14, 600, true);
    EXPECT_EQ(sound->Play(false), 0);
    EXPECT_EQ(sound->PlayAt(10, 10, 0, true), 0);
    EXPECT_EQ(sound->StartSource(false), 0);
    EXPECT_EQ(sound->SetVolume(50), 0);
    EXPECT_EQ(sound->SetChannel(3, nullptr), 0);
    EXPECT_EQ(sound->SetFireAndForget(1), 0);
    EXPECT_EQ(sound->Refresh(), 0);
    EXPECT_EQ(sound->Stop(), 0);
    EXPECT_EQ(sound->IsSoundPlaying(false), 0);
    EXPECT_EQ(sound->GetSource(), 0u);

    m_mixer.AddPlaying(sound);
    EXPECT_EQ(m_mixer.GetPlayingCount(), 0);
    EXPECT_EQ(m_mixer.FindPlaying(sound), 0);
    EXPECT_EQ(m_mixer.MakeRoom(5), 1);
    EXPECT_EQ(m_mixer.IsChannelBusy(14), 0);
    EXPECT_EQ(m_mixer.GetChannelMode(6), 0);
    m_mixer.SetListenPosition(1, 2, 3);
    m_mixer.SetMasterVolume(50);
    m_mixer.SetActiveArea(this);
    m_mixer.DimChannels(true);
    m_mixer.DimChannels(false);
    m_mixer.UpdateDimming();
    m_mixer.UpdateSoundList();
    m_mixer.RefreshVolumes();
    m_mixer.PlayNextQueued();
    EXPECT_EQ(m_mixer.StopAllSounds(), 1);
    m_mixer.SetMusicVolume(50);
    m_mixer.InitSonglist(0, nullptr);
    EXPECT_EQ(m_mixer.StartSong(1, 1, false), 0);
    m_mixer.StopMusic(true);
    m_mixer.UpdateMusic();
    m_mixer.DimMusic(true);
    EXPECT_EQ(m_mixer.GetCurrentSong(), -1);
    EXPECT_EQ(m_mixer.SetEnvironmentParams(1, 2, 3, 4), 0);
    int env[4] = {9, 9, 9, 9};
    m_mixer.GetEnvironmentParams(env);
    EXPECT_EQ(env[0], 0);
    m_mixer.CleanUp();
    m_mixer.CleanUp();
}

TEST_F(MixerTest, NoMixerAtAllLeavesSoundsSilent)
{
    g_pSoundMixer = nullptr;
    CSound sound(soundtest::Name("TONE"), 0, 3, false, 0);
    EXPECT_EQ(sound.Play(false), 0);
    EXPECT_EQ(sound.Stop(), 0);
    EXPECT_EQ(sound.SetLooping(1), 1);
}

// Eight sources play; a ninth start evicts the lowest priority below its own, the newest
// of equals, or does not start.
TEST_F(MixerTest, EvictionOrder)
{
    const struct {
        std::vector<int> playing;  // priorities, started in this order
        int              priority; // of the ninth sound
        int              evicted;  // index of the evicted sound, -1: the ninth is refused
    } cases[] = {
        {{500, 500, 500, 500, 500, 500, 500, 500}, 600, 7},
        {{900, 100, 500, 100, 700, 800, 600, 300}, 1000, 3},
        {{900, 100, 500, 100, 700, 800, 600, 300}, 200, 3},
        {{900, 400, 500, 400, 700, 800, 600, 300}, 350, 7},
        {{500, 500, 500, 500, 500, 500, 500, 500}, 500, -1},
        {{900, 400, 500, 400, 700, 800, 600, 300}, 100, -1},
    };
    Start();
    for (const auto& c : cases) {
        std::vector<CSound*> sounds;
        for (int priority : c.playing) {
            sounds.push_back(NewSound(14, priority));
            ASSERT_EQ(sounds.back()->Play(false), 1);
        }
        CSound* ninth = NewSound(14, c.priority);
        EXPECT_EQ(ninth->Play(false), c.evicted >= 0 ? 1 : 0);
        EXPECT_EQ(m_mixer.GetPlayingCount(), 8);
        for (size_t i = 0; i < sounds.size(); ++i)
            EXPECT_EQ(sounds[i]->IsSoundPlaying(true), int(i) != c.evicted) << c.priority << " " << i;
        EXPECT_EQ(ninth->IsSoundPlaying(true), c.evicted >= 0);
        m_sounds.clear();
        m_mixer.UpdateSoundList();
        EXPECT_EQ(m_mixer.GetPlayingCount(), 0);
    }
}

TEST_F(MixerTest, EvictedLoopingSoundComesBackWhenThereIsRoom)
{
    Start();
    CSound* looping = NewSound(19, 100, true);
    ASSERT_EQ(looping->Play(false), 1);
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(NewSound(14, 600)->Play(false), 1);
    CSound* urgent = NewSound(0, 2000);
    ASSERT_EQ(urgent->Play(false), 1);
    EXPECT_EQ(looping->GetSource(), 0u);
    EXPECT_TRUE(m_mixer.IsSuspended(looping));

    EXPECT_EQ(urgent->Stop(), 1);  // its upkeep makes room and restarts the loop
    EXPECT_FALSE(m_mixer.IsSuspended(looping));
    EXPECT_EQ(looping->IsSoundPlaying(true), 1);
    EXPECT_EQ(m_mixer.GetPlayingCount(), 8);
}

TEST_F(MixerTest, AreaChangeSuspendsLoopsAndDropsOthers)
{
    Start();
    int areaA = 0, areaB = 0;
    m_mixer.SetActiveArea(&areaA);
    CSound* looping = NewSound(1, 1000, true);
    CSound* once    = NewSound(14);
    for (CSound* sound : {looping, once}) {
        ASSERT_EQ(sound->SetChannel(sound->GetChannel(), &areaA), 1);
        ASSERT_EQ(sound->Play(false), 1);
    }
    m_mixer.SetActiveArea(&areaB);
    EXPECT_EQ(m_mixer.GetPlayingCount(), 0);
    EXPECT_TRUE(m_mixer.IsSuspended(looping));
    EXPECT_EQ(once->GetSource(), 0u);
    EXPECT_EQ(once->Play(false), 0) << "a sound of another area does not start";

    m_mixer.SetActiveArea(&areaA);
    EXPECT_EQ(looping->IsSoundPlaying(true), 1);
    EXPECT_EQ(m_mixer.GetPlayingCount(), 1);
}

// What a second sound does on a channel where one plays, by the channel's mode.
TEST_F(MixerTest, ChannelModes)
{
    const struct { int mode; bool firstPlays, secondPlays, secondQueued; } cases[] = {
        {kChannelFree, true, true, false},
        {kChannelQueue, true, false, true},
        {kChannelWait, true, false, false},
        {kChannelCut, false, true, false},
    };
    Start();
    for (const auto& c : cases) {
        m_mixer.SetChannelMode(4, c.mode);
        CSound* first  = NewSound(4);
        CSound* second = NewSound(4);
        EXPECT_EQ(first->Play(false), 1);
        EXPECT_EQ(second->Play(false), 1) << "a skipped or queued start still succeeds";
        EXPECT_EQ(first->IsSoundPlaying(true), c.firstPlays) << c.mode;
        EXPECT_EQ(second->IsSoundPlaying(true), c.secondPlays) << c.mode;
        auto* channel = static_cast<CSoundChannel*>(m_mixer.GetChannels().GetAt(4));
        EXPECT_EQ(channel->m_lQueue.GetCount(), c.mode == kChannelQueue ? 2 : 0);
        if (c.secondQueued) {
            Render();
            m_mixer.PlayNextQueued();
            EXPECT_EQ(second->IsSoundPlaying(true), 1) << "the next in the queue starts";
            EXPECT_EQ(channel->m_lQueue.GetCount(), 1);
        }
        m_mixer.StopAllSounds();
        EXPECT_EQ(channel->m_lQueue.GetCount(), 0);
        m_sounds.clear();
    }
}

TEST_F(MixerTest, SameNamedAmbientsShareOneSource)
{
    Start();
    CSound* quiet = NewSound(16, 1000, false, "BIRDS");
    CSound* loud  = NewSound(16, 1000, false, "BIRDS");
    CSound* other = NewSound(16, 1000, false, "WIND");
    quiet->Imp()->m_nDistanceVolume = 30;
    loud->Imp()->m_nDistanceVolume  = 70;
    ASSERT_EQ(quiet->Play(false), 1);
    const ALuint source = quiet->GetSource();

    EXPECT_EQ(m_mixer.FindPlaying(loud), 1);
    EXPECT_EQ(loud->GetSource(), source) << "the louder sound takes the source";
    EXPECT_EQ(quiet->GetSource(), 0u);
    EXPECT_EQ(m_mixer.FindPlaying(quiet), 1) << "the quieter one leaves it alone";
    EXPECT_EQ(loud->GetSource(), source);
    EXPECT_EQ(m_mixer.FindPlaying(other), 0);
    EXPECT_EQ(m_mixer.GetPlayingCount(), 1);

    ASSERT_EQ(NewSound(14, 1000, false, "RAIN")->Play(false), 1);
    CSound* rain = NewSound(14, 1000, false, "RAIN");
    rain->Imp()->m_nDistanceVolume = 100;
    EXPECT_EQ(m_mixer.FindPlaying(rain), 0) << "sharing is for records of channels 16 and 17";
}

TEST_F(MixerTest, DimCounterAndGains)
{
    Start();
    CSound* sound = NewSound(14);
    ASSERT_EQ(sound->Play(false), 1);
    EXPECT_FLOAT_EQ(Gain(sound), 1.0f);

    m_mixer.DimChannels(true);
    m_mixer.DimChannels(true);
    m_mixer.DimChannels(false);
    EXPECT_EQ(m_mixer.GetDimCount(), 1);
    EXPECT_FLOAT_EQ(Gain(sound), 0.75f);
    auto* last = static_cast<CSoundChannel*>(m_mixer.GetChannels().GetAt(21));
    EXPECT_FALSE(last->IsDimmed()) << "the last channel is never dimmed";

    m_mixer.DimChannels(false);
    m_mixer.DimChannels(false);  // an extra undim is ignored
    EXPECT_EQ(m_mixer.GetDimCount(), 0);
    EXPECT_EQ(m_mixer.GetChannelVolume(14, false), 75) << "the reduction decays";
    for (int i = 0; i < 25; ++i)
        m_mixer.UpdateDimming();
    m_mixer.RefreshVolumes();
    EXPECT_FLOAT_EQ(Gain(sound), 1.0f);
}

TEST_F(MixerTest, DimmingSoundEndsTheDimming)
{
    Start();
    CSound* voice = NewSound(6);
    ASSERT_EQ(voice->Play(false), 1);
    voice->Imp()->m_bDims = true;
    m_mixer.DimChannels(true);
    EXPECT_EQ(m_mixer.GetChannelVolume(14, false), 75);
    Render();
    m_mixer.UpdateSoundList();
    EXPECT_EQ(m_mixer.GetDimCount(), 0);
    EXPECT_EQ(m_mixer.GetPlayingCount(), 0);
}

TEST_F(MixerTest, ChannelVolumeRefreshesItsSounds)
{
    Start();
    CSound* sound = NewSound(14);
    sound->SetVolume(50);
    ASSERT_EQ(sound->Play(false), 1);
    EXPECT_FLOAT_EQ(Gain(sound), 0.5f);
    m_mixer.SetChannelVolume(14, 40);
    EXPECT_FLOAT_EQ(Gain(sound), 0.2f);
    m_mixer.SetChannelVolume(14, 0);
    EXPECT_EQ(sound->IsSoundPlaying(true), 0) << "a silent channel stops its sounds";
}

TEST_F(MixerTest, FireAndForgetPlaysOnAfterItsObject)
{
    Start();
    CSound* sound = NewSound(14);
    ASSERT_EQ(sound->SetFireAndForget(1), 1);
    EXPECT_EQ(sound->SetLooping(1), 0);
    ASSERT_EQ(sound->Play(false), 1);
    const ALuint source = sound->GetSource();
    m_sounds.clear();
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    m_mixer.UpdateSoundList();
    EXPECT_EQ(m_mixer.GetPlayingCount(), 1);
    Render();
    m_mixer.UpdateSoundList();
    EXPECT_EQ(m_mixer.GetPlayingCount(), 0);
    EXPECT_FALSE(alIsSource(source));
}

TEST_F(MixerTest, StopAllSoundsEmptiesEveryList)
{
    Start();
    m_mixer.SetChannelMode(5, kChannelQueue);
    NewSound(5)->Play(false);
    NewSound(5)->Play(false);
    CSound* looping = NewSound(1, 100, true);
    looping->Play(false);
    NewSound(14)->Play(false);
    EXPECT_EQ(m_mixer.StopAllSounds(), 1);
    EXPECT_EQ(m_mixer.GetPlayingCount(), 0);
    EXPECT_FALSE(m_mixer.IsLooping(looping));
    m_mixer.UpdateSoundList();
    EXPECT_EQ(looping->GetSource(), 0u) << "a stopped loop is not restarted";
}

} // namespace
