// The help screen in the running program over the home's save: the page
// cycle, page 1's pictures and the few keys it takes, through SDL's queue.

#include <gtest/gtest.h>

#include "one_member_save.h"
#include "screens/help/ScreenHelp.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlLabel.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

class HelpScreenTest : public OneMemberSaveTest {
protected:
    void OpenHelp()
    {
        LoadHomeSave();
        if (HasFatalFailure())
            return;
        World()->SelectEngine(Help());
        ASSERT_EQ(Active(), static_cast<CEngine*>(Help()));
        Step();
    }

    std::string Label(uint32_t nPanel, uint32_t nControl) const
    {
        CUIPanel* pPanel = Help()->GetManager()->GetPanel(nPanel);
        auto* pLabel = pPanel != nullptr ? dynamic_cast<CUIControlLabel*>(pPanel->GetControl(nControl)) : nullptr;
        return pLabel != nullptr ? std::string(pLabel->GetText()) : std::string("<none>");
    }

    CScreenWorld* World() const { return m_pApp->GetWorldScreen(); }
    CScreenHelp* Help() const { return m_pApp->GetHelpScreen(); }
};

TEST_F(HelpScreenTest, HelpPageCycle)
{
    OpenHelp();
    ASSERT_EQ(Help()->GetPage(), CScreenHelp::kFirstPage);
    EXPECT_EQ(Label(2, 4), "1 / 2");
    // Without "Fake Touch UI" pictures 14 and 15 and their texts are hidden.
    CUIPanel* pFirst = Help()->GetManager()->GetPanel(3);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_TRUE(pFirst->GetControl(13)->IsInactiveRender());
    EXPECT_FALSE(pFirst->GetControl(14)->IsInactiveRender());
    EXPECT_FALSE(pFirst->GetControl(15)->IsInactiveRender());
    EXPECT_EQ(Label(3, 30), "");
    EXPECT_FALSE(pFirst->GetControl(31)->IsActive());
    // Either page button shows the other page, in a cycle.
    struct Step {
        uint32_t nButton;
        uint32_t nPage;
        const char* pszLabel;
    };
    const Step steps[] = {{2, 4, "2 / 2"}, {2, 3, "1 / 2"}, {1, 4, "2 / 2"}, {1, 3, "1 / 2"}};
    for (const Step& s : steps) {
        Idle();
        // The manager centres the short page-button panel: click where it
        // put the button.
        const CRect r = Help()->GetManager()->GetPanel(2)->GetControl(s.nButton)->GetScreenRect();
        Click(r.left + 10, r.top + 10);
        this->Step();
        EXPECT_EQ(Help()->GetPage(), s.nPage) << s.nButton;
        EXPECT_EQ(Label(2, 4), s.pszLabel) << s.nButton;
        EXPECT_EQ(Help()->GetTopPopup(), Help()->GetManager()->GetPanel(s.nPage));
    }
    // "8" reaches the screen and does nothing; Escape returns to the world.
    PressKey(SDLK_8);
    this->Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(Help()));
    PressKey(SDLK_ESCAPE);
    this->Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
    // The page shown last comes back; Return leaves as well.
    Help()->NextPage();
    World()->SelectEngine(Help());
    this->Step();
    EXPECT_EQ(Help()->GetPage(), CScreenHelp::kSecondPage);
    EXPECT_EQ(Label(2, 4), "2 / 2");
    PressKey(SDLK_RETURN);
    this->Step();
    EXPECT_EQ(Active(), static_cast<CEngine*>(World()));
}

}  // namespace
