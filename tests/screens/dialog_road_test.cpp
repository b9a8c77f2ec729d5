// A conversation in the running program: the start message of a dialog
// puts the world screen into the dialog mode, the dialog panel and its
// lines are drawn (read back from the offscreen frames), and the Return key
// steps the dialog to its end, after which the action bar is back.

#include "app/install/dialog_resources.h"
#include "app/install/install_writer.h"
#include "creature/GameSprite.h"
#include "game/GameMode.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "one_member_save.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"

namespace {

using namespace start_resources;

constexpr int32_t kPanelX = 262, kPanelY = 600;  // the dialog's message panel, 500 x 100

class DialogModeRoad : public OneMemberSaveTest {
protected:
    bool PanelActive(uint32_t nId)
    {
        CUIPanel* pPanel = m_pApp->GetWorldScreen()->GetManager()->GetPanel(nId);
        return pPanel != nullptr && pPanel->IsActive();
    }
    // Pixels of the text area's rows that are not the panel's own grey.
    static int32_t TextPixels(const std::vector<uint32_t>& px)
    {
        int32_t n = 0;
        for (int32_t y = kPanelY + 4; y < kPanelY + 76; y++)
            for (int32_t x = kPanelX + 4; x < kPanelX + 440; x++)
                n += Grey(px, x, y) != dialog_resources::kDialogGrey ? 1 : 0;
        return n;
    }
    int32_t Mode() { return GameObject()->GetGameMode().GetMode(); }
};

}  // namespace

TEST_F(DialogModeRoad, TheStartMessageOpensTheDialogAndReturnStepsItToItsEnd)
{
    LoadHomeSave();
    Step();
    auto* pMember = dynamic_cast<CGameSprite*>(Member());
    ASSERT_NE(pMember, nullptr);
    CScreenWorld* pWorld = m_pApp->GetWorldScreen();
    const int32_t nId = pMember->GetId();
    m_pApp->GetObjectMessageHandler().AddMessage(
        new CMessageStartDialog(dialog_resources::kPausingDialog, nId, 0, nId, nId), false);
    std::vector<uint32_t> px = Step();
    px = Step();
    ASSERT_EQ(Mode(), CGameMode::kModeDialogPaused);
    EXPECT_EQ(pWorld->GetModalPanelId(), 29);
    EXPECT_TRUE(PanelActive(9));
    EXPECT_FALSE(PanelActive(3));
    EXPECT_EQ(Grey(px, kPanelX + 496, kPanelY + 96), dialog_resources::kDialogGrey) << "the dialog panel is drawn";
    EXPECT_GT(TextPixels(px), 0) << "the greeting's line is drawn";

    // Return takes the continue, then the end.
    for (int n = 0; n < 2 && Mode() != CGameMode::kModeNone; n++) {
        PressKey(SDLK_RETURN);
        for (int k = 0; k < 4; k++)
            px = Step();
    }
    EXPECT_EQ(Mode(), CGameMode::kModeNone);
    EXPECT_EQ(pWorld->GetModalPanelId(), -1);
    EXPECT_TRUE(PanelActive(3)) << "the action bar is back";
    EXPECT_FALSE(PanelActive(9));
    EXPECT_FALSE(PanelActive(29));
    EXPECT_NE(Grey(px, kPanelX + 496, kPanelY + 96), dialog_resources::kDialogGrey) << "the dialog panel is gone";
}
