#pragma once

// Multi-part animations under test: part BAMs with centres of the test's
// choosing, a recording target of the cell protocol (with a canvas that can
// be refused for one part) and a real area view on the offscreen GL
// context for the tests that look at drawn pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimationParts.h"
#include "animation/animation_fixture.h"
#include "area/Vistaron.h"
#include "area/view_fixture.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidMode.h"
#include "video/gl_context.h"

// One call of the cell protocol as the part loop made it.
struct SLargeStep {
    enum Kind { kClipped, kCellRect, kShaded, kCut, kFill, kBlit } kind;
    CVidCell* pCell = nullptr;  // the part (shaded only)
    CRect rect;                 // the cell rectangle, or the effect rectangle of a cut
    CPoint pt;                  // drawing point (clipped, blit), centre (shaded), fill offset
    CPoint ptCenter;            // centre (clipped, blit)
    uint32_t dwFlags = 0;       // flags passed
    uint32_t rgbTint = 0;       // the part's tint while it was shaded
    bool bFlag = false;         // cut: translucent; fill: a rectangle was given
    int32_t nShiftY = 0;        // cut: posZ
};

class CLargeRecordTarget : public CAnimationPartTarget {
public:
    bool BlitVidCellClipped(CRect& rFrame, uint32_t dwFlags, const CPoint& ptWorld, const CPoint& ptCenter) override
    {
        Add({SLargeStep::kClipped, nullptr, rFrame, ptWorld, ptCenter, dwFlags});
        return true;
    }
    bool SetCellRect(const CRect& rFrame, uint32_t dwFlags) override
    {
        Add({SLargeStep::kCellRect, nullptr, rFrame, CPoint(), CPoint(), dwFlags});
        return m_nCellRects++ != m_nRefuseCellRect;
    }
    bool BlitVidCellShaded(CVidCell* pCell, int32_t x, int32_t y, uint32_t dwFlags, uint8_t) override
    {
        Add({SLargeStep::kShaded, pCell, CRect(), CPoint(x, y), CPoint(), dwFlags, pCell->m_rgbTint});
        return true;
    }
    bool CutWallsFromCell(int32_t, int32_t, int32_t nShiftY, const CPoint& ptCenter, const CRect& rWorld,
                          bool bTranslucent, uint32_t dwFlags) override
    {
        SLargeStep step{SLargeStep::kCut, nullptr, rWorld, CPoint(), ptCenter, dwFlags};
        step.bFlag = bTranslucent;
        step.nShiftY = nShiftY;
        Add(step);
        return false;
    }
    bool FillCellQuad(uint32_t dwFlags, const CRect* pRect, const CPoint& ptOffset) override
    {
        SLargeStep step{SLargeStep::kFill, nullptr, pRect != nullptr ? *pRect : CRect(), ptOffset, CPoint(), dwFlags};
        step.bFlag = pRect != nullptr;
        Add(step);
        return pRect != nullptr;
    }
    bool BlitVidCell(const CRect& rFrame, int32_t x, int32_t y, int32_t nCenterX, int32_t nCenterY,
                     uint32_t dwFlags) override
    {
        Add({SLargeStep::kBlit, nullptr, rFrame, CPoint(x, y), CPoint(nCenterX, nCenterY), dwFlags});
        return true;
    }
    CRect GetWorldViewRect() const override { return m_rWorldView; }

    // The cells shaded, in order: the parts that were composed.
    std::vector<CVidCell*> ShadedCells() const
    {
        std::vector<CVidCell*> cells;
        for (const SLargeStep& s : m_steps)
            if (s.kind == SLargeStep::kShaded)
                cells.push_back(s.pCell);
        return cells;
    }
    std::vector<SLargeStep> Steps(SLargeStep::Kind kind) const
    {
        std::vector<SLargeStep> steps;
        for (const SLargeStep& s : m_steps)
            if (s.kind == kind)
                steps.push_back(s);
        return steps;
    }

    std::vector<SLargeStep> m_steps;
    int32_t m_nRefuseCellRect = -1;  // the n-th SetCellRect (from 0) fails; -1 none
    int32_t m_nCellRects = 0;
    CRect m_rWorldView = CRect(-100000, -100000, 100000, 100000);

private:
    void Add(const SLargeStep& step) { m_steps.push_back(step); }
};

class LargeAnimationTest : public AnimationTest {
protected:
    void TearDown() override
    {
        m_pView.reset();
        if (m_bRealView) {
            g_pVidMode = m_pOldVidMode;
            AnimationTest::TearDown();
            DrawShutdown();
            return;
        }
        AnimationTest::TearDown();
    }

    // A part BAM: nCycles cycles of nFrames frames, one nWidth x nHeight
    // block of palette entry 20 (colour rgb) with its centre at (cx, cy).
    // Entry 1 is kept clear of the block: it is the shadow entry, which
    // some families draw half transparent and others not at all.
    void WritePartBam(const std::string& strName, int nCycles, int nFrames, uint32_t rgb, uint16_t nWidth,
                      uint16_t nHeight, int16_t cx, int16_t cy) const
    {
        BamV1 bam;
        bam.palette[0] = 0x00FF00;
        bam.palette[20] = rgb;
        bam.frames.push_back(BamFrame{nWidth, nHeight, cx, cy, true, Bytes(size_t(nWidth) * nHeight, 20)});
        for (int nCycle = 0; nCycle < nCycles; nCycle++)
            bam.sequences.push_back(BamSequence{int16_t(nFrames), uint16_t(nCycle * nFrames)});
        bam.lookup.assign(size_t(nCycles) * size_t(nFrames), 0);
        const Bytes bytes = WriteBamV1(bam);
        WriteOverride(strName + ".bam", std::string(bytes.begin(), bytes.end()));
    }

    template <class T>
    static std::unique_ptr<T> MakeLarge(uint16_t nId, uint16_t nFacing = 0)
    {
        static const uint8_t kColors[7] = {};
        CCreatureAnimation* p = CCreatureAnimation::Create(nId, kColors, nFacing);
        EXPECT_NE(dynamic_cast<T*>(p), nullptr) << std::hex << nId;
        return std::unique_ptr<T>(dynamic_cast<T*>(p));
    }

    // The BAM names the parts of a group are bound to ("" for none).
    static std::vector<std::string> PartNames(CVidCell* pGroup, int nParts)
    {
        std::vector<std::string> names;
        for (int i = 0; i < nParts; i++) {
            CString str;
            pGroup[i].m_cResCell.m_resRef.CopyToString(str);
            names.push_back(static_cast<const char*>(str));
        }
        return names;
    }

    // A real area view over a 1280 x 960 area on the offscreen GL context,
    // shown at the window's (0, 0, 256, 256): world points are screen
    // points while the view stays at the origin. Call after Start().
    CVistaron& RealView()
    {
        EXPECT_TRUE(glctx::StartRealContext());
        m_bRealView = true;
        m_pOldVidMode = g_pVidMode;
        g_pVidMode = &m_vidMode;
        m_pView = std::make_unique<CVistaron>();
        EXPECT_TRUE(view_fixture::ActivateView(*m_pView, CSize(1280, 960), CRect(0, 0, 256, 256)));
        return *m_pView;
    }

    CVidMode m_vidMode;
    CVidMode* m_pOldVidMode = nullptr;
    std::unique_ptr<CVistaron> m_pView;
    bool m_bRealView = false;
};
