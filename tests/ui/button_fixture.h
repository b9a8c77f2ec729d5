#pragma once

// The buttons' and scroll bars' installation: "GUITEST" rewritten with
// buttons and a bar, their animation cells, and the press sounds.
//
// "GUITEST":
//   window 0: panel 0 at (0, 0), 200 x 150, mosaic GTBACK0;
//             button 10 at (10, 10) 20 x 10 (GTBUTTON: unpressed 0,
//             pressed 1, disabled 3), button 11 at (40, 10) the same,
//             text area 12 at (60, 20) 100 x 100, scroll bar 13 at
//             (180, 20) 10 x 100 (GTBAR) scrolling 12
//   window 1: panel 1 at (100, 50), 100 x 100, mosaic GTBACK1
//
// GTBUTTON: sequence 0, four frames 20 x 10 of colours kFrame[0..3].
// GTBAR: sequence 0, arrows 10 x 20 (frames 0 to 3), trough 10 x 10
// (frame 4), thumb 10 x 10 (frame 5). GTTALL: the same with a thumb
// 10 x 70.

#include <cstdlib>
#include <string>
#include <vector>

#include "sound/SoundMixer.h"
#include "sound/SoundTestFiles.h"
#include "ui_fixture.h"
#include "video/bam_writer.h"

namespace buttontest {

// Palette words of the cells' colours, as the read-back pixels show them.
constexpr uint32_t kFrame[] = {0x0000C0, 0x00C000, 0xC00000, 0xC0C000, 0x00C0C0, 0xC000C0};

struct CFrameSpec {
    uint16_t nWidth, nHeight;
};

// One sequence of solid frames, frame n in palette entry n + 1.
inline Bytes SolidCell(const std::vector<CFrameSpec>& frames)
{
    BamV1 bam;
    for (size_t n = 0; n < frames.size(); ++n) {
        BamFrame f;
        f.nWidth = frames[n].nWidth, f.nHeight = frames[n].nHeight;
        f.data = Bytes(size_t(f.nWidth) * f.nHeight, uint8_t(n + 1));
        bam.frames.push_back(f);
        bam.lookup.push_back(uint16_t(n));
        bam.palette[n + 1] = kFrame[n % 6] | 0xFF000000u;
    }
    bam.sequences.push_back(BamSequence{int16_t(frames.size()), 0});
    return WriteBamV1(bam);
}

// The bytes of a control record.
inline Bytes RecordBytes(const chu_writer::Control& c)
{
    Bytes out;
    PutU32(out, c.nId);
    PutU16(out, c.nX), PutU16(out, c.nY), PutU16(out, c.nWidth), PutU16(out, c.nHeight);
    PutU16(out, c.nTypeWord);
    out.insert(out.end(), c.tail.begin(), c.tail.end());
    return out;
}

inline chu_writer::Control TestButton(uint32_t nId, uint16_t x, uint16_t y)
{
    chu_writer::Control c = chu_writer::Button(nId, x, y, 20, 10, "GTBUTTON", 0, 1);
    c.tail[30 - 14] = 3;
    return c;
}

inline std::vector<chu_writer::Window> Windows()
{
    using namespace chu_writer;
    Window w0{0, 0, 0, 200, 150, "GTBACK0", 0, {}};
    w0.controls = {TestButton(10, 10, 10), TestButton(11, 40, 10), TextArea(12, 60, 20, 100, 100, "NOFONT"),
                   ScrollBar(13, 180, 20, 10, 100, "GTBAR", 12)};
    Window w1{1, 100, 50, 100, 100, "GTBACK1", 0, {}};
    return {w0, w1};
}

// A button that counts its clicks and double clicks.
class CCountingButton : public CUIControlButton {
public:
    using CUIControlButton::CUIControlButton;
    void OnLButtonClick(const CPoint& pt) override
    {
        (void)pt;
        m_nClicks++;
    }
    void OnLButtonDoubleClick(const CPoint& pt) override
    {
        (void)pt;
        m_nDoubleClicks++;
    }
    void OnRButtonClick(const CPoint& pt) override
    {
        (void)pt;
        m_nRightClicks++;
    }
    int m_nClicks = 0, m_nDoubleClicks = 0, m_nRightClicks = 0;
};

}  // namespace buttontest

class ButtonTest : public UITest {
protected:
    void WriteExtraFiles() override
    {
        using buttontest::CFrameSpec;
        WriteOverride("GUITEST.chu", uitest::AsText(chu_writer::Write(buttontest::Windows())));
        WriteOverride("GTBUTTON.bam", uitest::AsText(buttontest::SolidCell({{20, 10}, {20, 10}, {20, 10}, {20, 10}})));
        WriteOverride("GTBAR.bam",
                      uitest::AsText(buttontest::SolidCell({{10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 10}, {10, 10}})));
        WriteOverride("GTTALL.bam",
                      uitest::AsText(buttontest::SolidCell({{10, 20}, {10, 20}, {10, 20}, {10, 20}, {10, 10}, {10, 70}})));
        for (const char* pszName : {"GAM_09", "GAM_10"}) {
            const std::vector<int16_t> samples(11025 * 3, 0x400);
            const std::vector<uint8_t> bytes = soundtest::RiffMono16(samples, 11025);
            WriteOverride(std::string(pszName) + ".wav", std::string(bytes.begin(), bytes.end()));
        }
    }
    void SetUp() override
    {
        // The press sounds need a running mixer: OpenAL Soft's null output.
        setenv("ALSOFT_DRIVERS", "null", 1);
        UITest::SetUp();
        CSoundMixer* pMixer = m_pApp->GetSoundMixer();
        ASSERT_NE(pMixer, nullptr);
        if (!pMixer->IsInitialized())
            pMixer->Initialize(8, 21);
        pMixer->SetChannelVolume(5, 100);  // the interface's channel
    }
    int Playing() { return m_pApp->GetSoundMixer()->GetPlayingCount(); }
    CUIControlBase* Control(uint32_t nPanel, uint32_t nId) { return Manager().GetPanel(nPanel)->GetControl(nId); }
    // A record-built control of the test's own, kept alive with its bytes.
    CUIControlRecord Record(const chu_writer::Control& c)
    {
        m_records.push_back(buttontest::RecordBytes(c));
        return CUIControlRecord{m_records.back().data(), uint32_t(m_records.back().size())};
    }

    // Button nId of panel 0, at (x, y), replaced by one that counts.
    buttontest::CCountingButton* CountingButton(uint32_t nId, uint16_t x, uint16_t y)
    {
        CUIPanel* pPanel = Manager().GetPanel(0);
        pPanel->RemoveControl(nId);
        auto* pButton = new buttontest::CCountingButton(pPanel, Record(buttontest::TestButton(nId, x, y)),
                                                        CUIControlButton::kClickLeft);
        pPanel->AddControl(pButton);
        return pButton;
    }

    std::vector<Bytes> m_records;
};
