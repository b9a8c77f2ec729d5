#pragma once

// A real area view for drawing tests: a one-tile area without walls on the
// offscreen GL context, made on first use, with the video mode swapped in
// for its life. Release() (from the test's TearDown, before the
// application stops) puts everything back.

#include <gtest/gtest.h>

#include <memory>

#include "area/Vistaron.h"
#include "area/wed_writer.h"
#include "resource/GameResources.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/gl_context.h"

class CAnimationTestView {
public:
    CVistaron& View()
    {
        if (m_pView != nullptr)
            return *m_pView;
        EXPECT_TRUE(glctx::StartRealContext());
        m_bContext = true;
        m_pOldVidMode = g_pVidMode;
        g_pVidMode = &m_vidMode;
        m_layout = wed_writer::Write({wed_writer::Grid(1, 1, "OSTWL1")}, {}, {}, wed_writer::Walls{});
        CResRef resRef;
        resRef = "OSTWL1";
        auto* pLayout = dynamic_cast<CResWED*>(GetResObject(resRef, RES_TYPE_WED, true));
        EXPECT_NE(pLayout, nullptr);
        pLayout->SetData(m_layout.data(), uint32_t(m_layout.size()), -1, true);
        m_pView = std::make_unique<CVistaron>();
        EXPECT_TRUE(m_pView->InitTileSets(pLayout, 0, CVistaron::kSelectDay));
        EXPECT_TRUE(m_pView->Activate(CRect(0, 0, 256, 256)));
        m_pView->SetWorldSize(CSize(640, 480));
        return *m_pView;
    }
    // The view goes, the video mode comes back; the draw layer is shut
    // down after the application (ShutDrawLayer).
    void Release()
    {
        m_pView.reset();
        if (m_bContext)
            g_pVidMode = m_pOldVidMode;
    }
    void ShutDrawLayer()
    {
        if (m_bContext)
            DrawShutdown();
    }
    CVidMode& VidMode() { return m_vidMode; }
    // The view when one was made; null before.
    CVistaron* Existing() { return m_pView.get(); }

private:
    CVidMode m_vidMode;
    CVidMode* m_pOldVidMode = nullptr;
    bool m_bContext = false;  // the real context is started and the video mode swapped
    std::unique_ptr<CVistaron> m_pView;
    Bytes m_layout;
};
