#pragma once

// The monster families with a second layer (weapon or under layer): their
// animations made through the factory over generated BAMs, and an area view
// on a real GL context to draw them into. Every BAM a test needs is written
// before Start(); a test that draws calls StartView() after Start().

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimation8000.h"
#include "animation/animation_fixture.h"
#include "animation/animation_view.h"
#include "app/OstrelMesoth.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"

class MonsterLayersTest : public AnimationTest {
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        m_bOldSpriteMirror = g_bSpriteMirror;
        g_bSpriteMirror = 0;
    }
    void TearDown() override
    {
        m_view.Release();
        g_bSpriteMirror = m_bOldSpriteMirror;
        AnimationTest::TearDown();
        m_view.ShutDrawLayer();
    }

    static std::unique_ptr<CCreatureAnimation> Make(uint16_t nId, uint16_t nFacing = 0)
    {
        static const uint8_t kColors[7] = {10, 11, 12, 13, 14, 15, 16};
        return std::unique_ptr<CCreatureAnimation>(CCreatureAnimation::Create(nId, kColors, nFacing));
    }
    template <typename T> static std::unique_ptr<T> MakeAs(uint16_t nId, uint16_t nFacing = 0)
    {
        std::unique_ptr<CCreatureAnimation> p = Make(nId, nFacing);
        auto* pFamily = dynamic_cast<T*>(p.get());
        EXPECT_NE(pFamily, nullptr) << std::hex << nId;
        p.release();
        return std::unique_ptr<T>(pFamily);
    }

    // The BAM name a cell is bound to; "" when none.
    static std::string Name(const CVidCell* pCell)
    {
        if (pCell == nullptr)
            return "";
        CString str;
        pCell->m_cResCell.m_resRef.CopyToString(str);
        return static_cast<const char*>(str);
    }

    // The EXTANIM rule table with these rows (id in decimal, then the 19
    // columns), written over the installation's.
    void WriteAttributes(const std::vector<rule_tables::Row>& rows) const
    {
        WriteOverride("EXTANIM.2da",
                      rule_tables::TwoDA("*",
                                         {"ARMOR_MAX_CODE", "CAN_LIE_DOWN", "DETECTED_BY_INFRAVISION", "DOUBLE_BLIT",
                                          "EQUIP_HELMET", "SPLIT_BAMS", "COLOR_BLOOD", "COLOR_CHUNKS", "FALSE_COLOR",
                                          "HEIGHT_CODE", "HEIGHT_CODE_HELMET", "HEIGHT_CODE_SHIELD", "SND_FREQ",
                                          "PERSONAL_SPACE", "RESREF", "RESREF_PAPERDOLL", "RESREF_ARMORBASE",
                                          "RESREF_ARMORSPECIFIC", "RESREF_SHADOW"},
                                         rows));
    }
    void WriteSpeeds(const std::vector<rule_tables::Row>& rows) const
    {
        WriteOverride("EXTSPEED.2da", rule_tables::TwoDA("*", {"SPEED"}, rows));
    }

    // "G1", "G2" and their extended files for the prefix (with a weapon
    // letter for a weapon's): 48 cycles (six actions of eight) of 6 frames.
    void WriteActionFiles(const std::string& prefix) const
    {
        for (const char* pszSuffix : {"G1", "G2", "G1E", "G2E"})
            WriteAnimationBam(prefix + pszSuffix, 48, 6);
    }
    // The BAM a family of actions shows and its action, as "G2/1".
    static std::string ShownAction(const CCreatureAnimation8000& m)
    {
        return std::string(m.GetBodyBam() == CCreatureAnimation8000::kG1 ? "G1/" : "G2/") +
               std::to_string(m.m_currentBamSequence);
    }

    // An area view over an area without walls, on a real GL context.
    CVistaron& StartView() { return m_view.View(); }

    // Draws the animation's current frame at world (100, 100) as a creature
    // does; true when the last blit drew.
    bool Draw(CCreatureAnimation& animation, uint32_t rgbTint = 0xFFFFFF)
    {
        CRect rFrame, rFx;
        CPoint ptCenter;
        const CPoint pos(100, 100);
        animation.GetCurrentFrameRect(rFrame, ptCenter, 0);
        animation.CalculateFxRect(rFx, pos, ptCenter, 0, rFrame.Width(), rFrame.Height());
        DrawClear();
        return animation.Render(m_view.Existing(), nullptr, rFrame, pos, ptCenter, 0, rgbTint, rFx, 0, false, 0, 0);
    }

    // A pixel of the canvas the last frame was composed in.
    static uint32_t Texel(int32_t x, int32_t y)
    {
        const DrawScratchTexture& s = g_draw.scratch[0];
        return s.pPixels[size_t(s.nAreaY + y) * size_t(s.nWidth) + size_t(s.nAreaX + x)];
    }

private:
    CAnimationTestView m_view;
    int32_t m_bOldSpriteMirror = 0;
};
