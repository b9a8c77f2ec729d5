// The sound resource class: each coding parses through the resource's demand
// and decodes whole; damaged sounds are refused with nothing kept.

#include "sound/ResWave.h"

#include "sound/AcmTestEncoder.h"
#include "sound/SoundTestFiles.h"
#include "resource/res_with_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using soundtest::PutLe;
using soundtest::PutTag;

namespace {

std::unique_ptr<CResWave> WaveWith(const std::vector<uint8_t>& data)
{
    return ResWithData<CResWave>(data);
}

std::vector<uint8_t> Decoded(const CResWave& wave)
{
    std::vector<uint8_t> out(wave.GetDataLength(), 0xAA);
    EXPECT_TRUE(wave.CopyData(out.data()));
    return out;
}

void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body)
{
    PutTag(out, tag);
    PutLe(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0)
        out.push_back(0);
}

// A RIFF/WAVE file of 16-bit mono PCM; the data chunk may come first.
std::vector<uint8_t> Riff(const std::vector<uint8_t>& samples, bool bDataFirst, bool bWithData = true)
{
    std::vector<uint8_t> fmt;
    PutLe(fmt, 1, 2);
    PutLe(fmt, 1, 2);
    PutLe(fmt, 11025, 4);
    PutLe(fmt, 22050, 4);
    PutLe(fmt, 2, 2);
    PutLe(fmt, 16, 2);
    std::vector<uint8_t> chunks;
    if (bDataFirst && bWithData)
        PutChunk(chunks, "data", samples);
    PutChunk(chunks, "fmt ", fmt);
    if (!bDataFirst && bWithData)
        PutChunk(chunks, "data", samples);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutLe(out, uint32_t(4 + chunks.size()), 4);
    PutTag(out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

} // namespace

TEST(ResWave, RiffParsesWhateverTheChunkOrderAndCopiesTheSamples)
{
    const std::vector<uint8_t> samples = soundtest::PcmBytes({1, -2, 300, -400, 5});
    for (bool bDataFirst : {false, true}) {
        SCOPED_TRACE(bDataFirst ? "data first" : "fmt first");
        auto pWave = WaveWith(Riff(samples, bDataFirst));
        ASSERT_NE(pWave->Demand(), nullptr);
        EXPECT_FALSE(pWave->IsWavc());
        ASSERT_NE(pWave->GetFormat(), nullptr);
        EXPECT_EQ(pWave->GetFormat()->m_nSamplesPerSec, 11025u);
        EXPECT_EQ(pWave->GetDataLength(), samples.size());
        EXPECT_EQ(Decoded(*pWave), samples);
    }
}

TEST(ResWave, WavcAndOggDecodeToTheirPcm)
{
    std::vector<int16_t> pcm(700);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(i * 37 - 9000);
    const auto acm = acmtest::EncodePcm(pcm, 1, 22050, 64);
    auto pWavc = WaveWith(soundtest::MakeWavc(acm, uint32_t(pcm.size() * 2), 1, 16, 22050));
    ASSERT_NE(pWavc->Demand(), nullptr);
    EXPECT_TRUE(pWavc->IsWavc());
    EXPECT_EQ(pWavc->GetCodedLength(), acm.size());
    EXPECT_EQ(pWavc->GetFormat()->m_nBlockAlign, 2);
    EXPECT_EQ(Decoded(*pWavc), soundtest::PcmBytes(pcm));

    const std::string dir = SOUND_TEST_DATA;
    auto pOgg = WaveWith(soundtest::ReadFile(dir + "/stereo44k.ogg"));
    ASSERT_NE(pOgg->Demand(), nullptr);
    EXPECT_TRUE(pOgg->IsOgg());
    EXPECT_EQ(pOgg->GetFormat()->m_nChannels, 2);
    EXPECT_EQ(Decoded(*pOgg), soundtest::ReadFile(dir + "/stereo44k.pcm"));
}

TEST(ResWave, DamagedSoundsAreRefusedAndReleaseForgetsEverything)
{
    const std::vector<uint8_t> samples = soundtest::PcmBytes({7, 8});
    std::vector<uint8_t> wavcPastEnd = soundtest::MakeWavc({1, 2, 3}, 4, 1, 16, 22050);
    wavcPastEnd[16] = 200; // data offset past the end
    const std::vector<std::vector<uint8_t>> damaged = {
        Riff(samples, false, false), // no data chunk
        wavcPastEnd,
        {'O', 'g', 'g', 'S', 0, 0},
        {'R', 'I', 'F'},
        {'W', 'A', 'V', 'E', 0, 0, 0, 0},
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        auto pWave = WaveWith(damaged[i]);
        EXPECT_EQ(pWave->Demand(), nullptr);
        EXPECT_EQ(pWave->GetFormat(), nullptr);
        EXPECT_EQ(pWave->GetDataLength(), 0u);
        std::vector<uint8_t> out(4);
        EXPECT_FALSE(pWave->CopyData(out.data()));
    }

    auto pWave = WaveWith(Riff(samples, false));
    ASSERT_NE(pWave->Demand(), nullptr);
    pWave->Release();
    EXPECT_EQ(pWave->GetFormat(), nullptr);
    EXPECT_EQ(pWave->GetDataLength(), 0u);
}

TEST(ResWave, FactoryMakesWavesForTheSoundTypeOnly)
{
    std::unique_ptr<CRes> pRes(CreateSoundResObject(RES_TYPE_WAV));
    EXPECT_NE(dynamic_cast<CResWave*>(pRes.get()), nullptr);
    EXPECT_EQ(CreateSoundResObject(RES_TYPE_WFX), nullptr);
}
