#pragma once

// The application started over a temporary installation whose override
// folder holds the lookup bitmaps (RNDBASE1-3 8-bit, RNDBASE4 4-bit,
// RNDBASE5 missing) and whatever sound tables a test writes first; the
// random generator is seeded.

#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "foundation/Numeric.h"
#include "game/game_fixture.h"
#include "game/rule_tables.h"
#include "video/bam_writer.h"
#include "video/mos_writer.h"

// A family of no id of its own: the base class's bodies, with the members a
// test sets and the shared bodies a test calls.
class CProbeAnimation : public CCreatureAnimation {
public:
    explicit CProbeAnimation(const char* pszSoundTable = "")
    {
        m_resRefSounds = pszSoundTable;
    }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
    // The frame the sound lists are played at; false keeps the base answer.
    bool GetCurrentSequenceAndFrame(uint16_t& nCycle, uint16_t& nFrame) override
    {
        if (m_nFrame < 0)
            return false;
        nCycle = 0;
        nFrame = uint16_t(m_nFrame);
        return true;
    }
    using CCreatureAnimation::BeginningTest;
    using CCreatureAnimation::EndTest;
    using CCreatureAnimation::MirrorTest;
    using CCreatureAnimation::MirrorTestWithOption;
    using CCreatureAnimation::PastEndTest;
    using CCreatureAnimation::ResourceNames;
    using CCreatureAnimation::SequenceAndFrame;
    using CCreatureAnimation::StepFrames;
    using CCreatureAnimation::m_personalSpace;
    using CCreatureAnimation::m_rEllipse;
    int32_t m_nFrame = -1;  // frame answered; -1 answers nothing
};

class AnimationTest : public VisGameTest {
protected:
    // A rectangle's edges (left, top, right, bottom), comparable.
    static std::vector<int32_t> Edges(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }

    void SetUp() override
    {
        VisGameTest::SetUp();
        SeedRandom(58);
        for (int nTable = 1; nTable <= 3; nTable++)
            WriteBitmap("RNDBASE" + std::to_string(nTable), LookupRows(nTable, 8), 8);
        WriteBitmap("RNDBASE4", LookupRows(4, 4), 4);
    }

    // The pixel (column x, row y) of lookup table t: distinct per table.
    static uint8_t LookupPixel(int nTable, int x, int y, uint16_t nBits)
    {
        return uint8_t((nTable * 40 + x * 3 + y * 7) & (nBits == 4 ? 0x0F : 0xFF));
    }

    void WriteBitmap(const std::string& strName, const std::vector<Bytes>& rows, uint16_t nBits) const
    {
        const int32_t nWidth = 101;
        Bytes bytes = WriteBmp(nWidth, nBits, rows, std::vector<uint32_t>(256, 0x808080));
        WriteOverride(strName + ".bmp", std::string(bytes.begin(), bytes.end()));
    }

    // A 2DA sound table: "2DA V1.0", the default cell, one column, then the
    // rows' texts (row k named k).
    void WriteSoundTable(const std::string& strName, const std::string& strDefault,
                         const std::vector<std::string>& rows) const
    {
        std::string text = "2DA V1.0\n" + strDefault + "\nRESREF\n";
        for (size_t i = 0; i < rows.size(); i++)
            text += std::to_string(i) + " " + rows[i] + "\n";
        WriteOverride(strName + ".2da", text);
    }

    // An animation file in the override folder: nCycles cycles of nFrames
    // frames each, every frame a nWidth x nHeight block of palette entry
    // nIndex (colour rgb) centred at its middle; entry 0 is the transparent
    // green. Families bind dozens of such names; one colour per layer lets a
    // test tell the layers apart on screen. Written before Start(), which
    // indexes the override folder.
    void WriteAnimationBam(const std::string& strName, int nCycles, int nFrames, uint8_t nIndex = 1,
                           uint32_t rgb = 0xFFFFFF, uint16_t nWidth = 8, uint16_t nHeight = 8) const
    {
        BamV1 bam;
        bam.palette[0] = 0x00FF00;
        bam.palette[nIndex] = rgb;
        bam.frames.push_back(BamFrame{nWidth, nHeight, int16_t(nWidth / 2), int16_t(nHeight / 2), true,
                                      Bytes(size_t(nWidth) * nHeight, nIndex)});
        for (int nCycle = 0; nCycle < nCycles; nCycle++)
            bam.sequences.push_back(BamSequence{int16_t(nFrames), uint16_t(nCycle * nFrames)});
        bam.lookup.assign(size_t(nCycles) * size_t(nFrames), 0);
        const Bytes bytes = WriteBamV1(bam);
        WriteOverride(strName + ".bam", std::string(bytes.begin(), bytes.end()));
    }

    // A creature of the test record; the object table owns it.
    static CGameSprite* MakeCreature(uint16_t nAnimationId = 0x6000)
    {
        cre_writer::Creature c;
        c.animation = nAnimationId;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "animation");
        EXPECT_TRUE(pSprite->IsBuilt());
        return pSprite;
    }

private:
    // 11 rows of 101 pixels; 4-bit pixels two to a byte, the even one high.
    static std::vector<Bytes> LookupRows(int nTable, uint16_t nBits)
    {
        std::vector<Bytes> rows;
        for (int y = 0; y <= 10; y++) {
            Bytes row;
            for (int x = 0; x <= 100; x++) {
                const uint8_t v = LookupPixel(nTable, x, y, nBits);
                if (nBits == 8)
                    row.push_back(v);
                else if (x % 2 == 0)
                    row.push_back(uint8_t(v << 4));
                else
                    row.back() = uint8_t(row.back() | v);
            }
            rows.push_back(row);
        }
        return rows;
    }
};
