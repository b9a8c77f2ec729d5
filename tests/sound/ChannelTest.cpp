#include "sound/SoundChannel.h"

#include "app/Options.h"
#include "foundation/PtrArray.h"
#include "sound/SoundMixer.h"

#include "sound/MixerFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundChannel, VolumeIsPercentOfCeiling)
{
    const struct { int ceiling, percent, volume; } cases[] = {
        {80, 50, 40}, {100, 100, 100}, {100, 0, 0}, {33, 50, 16},
        {80, 101, 77}, {80, -1, 77},  // out of range: unchanged
    };
    for (const auto& c : cases) {
        CSoundChannel channel(77, kChannelFree);
        channel.SetMaxVolume(c.ceiling);
        channel.SetVolume(c.percent);
        EXPECT_EQ(channel.m_nVolume, c.volume) << c.ceiling << " " << c.percent;
    }
    CSoundChannel channel(50, kChannelFree);
    channel.SetMaxVolume(120);
    EXPECT_EQ(channel.GetMaxVolume(), 100);
    EXPECT_EQ(channel.m_nVolume, 50) << "a new ceiling does not recompute the volume";
}

TEST(SoundChannel, ModeKeepsOnlyKnownValues)
{
    CSoundChannel channel(100, kChannelCut);
    for (int bad : {4, -1, 100}) {
        channel.SetMode(bad);
        EXPECT_EQ(channel.m_nMode, kChannelCut);
    }
    channel.SetMode(kChannelWait);
    EXPECT_EQ(channel.m_nMode, kChannelWait);
}

TEST(SoundChannel, DimmedChannelGivesThreeQuartersExceptToTheDimmer)
{
    CSoundChannel channel(80, kChannelFree);
    channel.SetDimmed(true);
    EXPECT_EQ(channel.GetVolume(false), 60);
    EXPECT_EQ(channel.GetVolume(true), 80);
    EXPECT_EQ(channel.GetReduction(), 0) << "the exempt caller lifts the reduction";
    EXPECT_EQ(channel.GetVolume(false), 60);
    channel.DecayReduction();
    EXPECT_EQ(channel.GetReduction(), 25) << "no decay while dimmed";
}

TEST(SoundChannel, ReductionDecaysToFullVolumeIn25Steps)
{
    const struct { int steps, volume; } cases[] = {
        {0, 60}, {1, 60}, {5, 64}, {13, 70}, {24, 79}, {25, 80}, {40, 80},
    };
    for (const auto& c : cases) {
        CSoundChannel channel(80, kChannelFree);
        channel.SetDimmed(true);
        channel.GetVolume(false);
        channel.SetDimmed(false);
        for (int i = 0; i < c.steps; ++i)
            channel.DecayReduction();
        EXPECT_EQ(channel.GetVolume(false), c.volume) << c.steps << " steps";
    }
}

TEST(SoundChannel, NewVolumeOrCeilingClearsTheReduction)
{
    for (int percent : {101, 50}) {
        CSoundChannel channel(80, kChannelFree);
        channel.SetDimmed(true);
        channel.GetVolume(false);
        channel.SetDimmed(false);
        channel.SetVolume(percent);
        EXPECT_EQ(channel.GetReduction(), 0) << percent;
    }
    CSoundChannel channel(80, kChannelFree);
    channel.SetDimmed(true);
    channel.GetVolume(false);
    channel.SetDimmed(false);
    channel.SetMaxVolume(500);
    EXPECT_EQ(channel.GetReduction(), 0);
}

// The mixer's channel rules hold with or without a device.
TEST(SoundMixerChannels, RangeAndClampRules)
{
    setenv("ALSOFT_DRIVERS", "null", 1);
    soundtest::COptionsDatabase options;
    WriteOption("Program Options", "Disable Sound", "1", false);
    CSoundMixer mixer;
    mixer.Initialize(8, 21);
    ASSERT_EQ(mixer.GetChannels().GetSize(), 22);
    auto channel = [&](int c) { return static_cast<CSoundChannel*>(mixer.GetChannels().GetAt(c)); };

    EXPECT_EQ(mixer.SetChannelMode(0, kChannelCut), 0);
    EXPECT_EQ(channel(0)->m_nMode, kChannelFree);
    EXPECT_EQ(mixer.SetChannelMode(5, 7), 1);
    EXPECT_EQ(channel(5)->m_nMode, kChannelFree);
    EXPECT_EQ(mixer.SetChannelMode(21, kChannelWait), 1);
    EXPECT_EQ(channel(21)->m_nMode, kChannelWait);
    EXPECT_EQ(mixer.GetChannelMode(21), 0) << "0 while not initialised";

    const struct { int percent, volume; } cases[] = {{150, 100}, {-5, 0}, {50, 50}};
    for (const auto& c : cases) {
        EXPECT_EQ(mixer.SetChannelVolume(3, c.percent), 1);
        EXPECT_EQ(mixer.GetChannelVolume(3, false), c.volume) << c.percent;
    }
    mixer.SetChannelMaxVolume(3, 80);
    mixer.SetChannelVolume(3, 150);
    EXPECT_EQ(mixer.GetChannelVolume(3, false), 80);

    for (int bad : {-1, 22}) {
        EXPECT_EQ(mixer.SetChannelMode(bad, 1), 0);
        EXPECT_EQ(mixer.SetChannelVolume(bad, 50), 0);
        EXPECT_EQ(mixer.SetChannelMaxVolume(bad, 50), 0);
        EXPECT_EQ(mixer.GetChannelVolume(bad, false), 0);
        EXPECT_EQ(mixer.StopChannel(bad), 0);
    }
}

class VolumeOptions : public soundtest::MixerTest {};

TEST_F(VolumeOptions, DriveTheirChannels)
{
    WriteOption("Program Options", "Volume Voices", "60", false);
    WriteOption("Program Options", "Volume Ambients", "150", false);  // reads as 100
    Start();
    ApplySoundVolumeOptions(m_mixer);
    const struct { int channel, volume; } cases[] = {
        {0, 60}, {6, 60}, {12, 60},     // voices
        {2, 80}, {14, 80}, {20, 80},    // SFX default
        {1, 100}, {16, 100}, {17, 100}, // ambients, capped
        {21, 100},                      // no option drives it
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_mixer.GetChannelVolume(c.channel, false), c.volume) << c.channel;
    EXPECT_EQ(m_mixer.GetMusicVolume(), 40 * 32767 / 100);
}

} // namespace
