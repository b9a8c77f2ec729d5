// The road of a new user's first load, in the running program on the
// generated installation: the main menu, the main campaign, single player,
// the load screen and a save of one party member in "OSTAR1", to the main
// game screen with the member in the area, where a click on the ground
// walks it.

#include <algorithm>
#include <cstdlib>

#include "app/install/install_writer.h"
#include "app/install/load_resources.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "one_member_save.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameObject.h"

namespace {

using namespace start_resources;

using MainRoadToWorld = OneMemberSaveTest;

TEST_F(MainRoadToWorld, LoadTheSaveFromTheMainMenu)
{
    ASSERT_TRUE(install_writer::WriteGroundLayout(std::filesystem::path(m_dir / "install") / "override"));
    StartToMenu();
    WriteSave(load_resources::kHomeSaveFolder, gam_writer::Write(load_resources::OneMemberGame()));
    ClickControl(11, MenuButton(1));  // the main campaign
    Step();
    ClickControl(0, MainButton(0));   // single player
    Step();
    ClickControl(0, MainButton(1));   // load
    ASSERT_EQ(Active(), static_cast<CEngine*>(Load()));
    Step();
    ASSERT_EQ(Load()->GetSlotCount(), 1);
    const load_resources::Place load = load_resources::LoadButton(0);
    Click(load.x + 10, load.y + 10);
    Step();
    ASSERT_EQ(Active(), static_cast<CEngine*>(m_pApp->GetWorldScreen()));
    ASSERT_EQ(GameObject()->GetNumCharacters(), 1);
    CGameArea* pArea = GameObject()->GetVisibleArea();
    ASSERT_NE(pArea, nullptr);
    EXPECT_STREQ(pArea->GetResRef().GetResRefStr(), "OSTAR1");
    CGameObject* pMember = Member();
    ASSERT_NE(pMember, nullptr);
    // The member stands where the save put it.
    EXPECT_EQ(pMember->GetPosition(), CPoint(300, 300));

    // The world runs: the clock goes and the view has its place on screen.
    Step();
    Step();
    EXPECT_TRUE(GameObject()->GetWorldTimer().IsActive());
    CVistaron& view = pArea->GetAreaView();
    const CRect rView = view.GetViewRect();
    ASSERT_GT(rView.Width(), 0);
    ASSERT_GT(rView.Height(), 0);

    // A left click on the ground 60 pixels right of the member walks it there.
    const CPoint ptMember = view.WorldToScreen(pMember->GetPosition());
    ASSERT_NE(ptMember, CPoint(-1, -1));
    const CPoint ptClick(ptMember.x + 60, ptMember.y);
    const CPoint ptGoal = view.ScreenToWorld(ptClick);
    ASSERT_NE(ptGoal, CPoint(-1, -1));
    Click(ptClick.x, ptClick.y);
    int32_t nBest = std::abs(ptGoal.x - 300);
    for (int n = 0; n < 120; n++) {
        Step();
        nBest = std::min(nBest, std::abs(ptGoal.x - pMember->GetPosition().x));
    }
    EXPECT_NE(pMember->GetPosition(), CPoint(300, 300));
    EXPECT_LT(nBest, 20);
}

}  // namespace
