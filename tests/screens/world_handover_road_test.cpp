// The world screen's hand-over to a movie in the running program: a script
// of the loaded game plays a movie, which waits for the world's own tick;
// the movie player's frames show the movie, and the world is drawn again
// once it has ended. Frames are read back from the offscreen driver.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/install/install_writer.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "one_member_save.h"
#include "screens/movies/ScreenMoviePlayer.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameObject.h"
#include "video/DrawLayer.h"
#include "video/gl_context.h"

namespace {

constexpr int32_t kRoadWidth = 1024, kRoadHeight = 768;  // the fixture's screen

std::vector<uint32_t> s_roadFrame;  // the screen at the last present
void KeepRoadFrame()
{
    s_roadFrame = glctx::ReadBack(0, 0, kRoadWidth, kRoadHeight, kRoadHeight);
}

// The fixture movie's green (32, 200, 64), as the read-back holds it.
bool IsRoadMovieGreen(uint32_t px)
{
    return (px & 0xFF) < 90 && ((px >> 8) & 0xFF) > 150 && ((px >> 16) & 0xFF) < 120;
}

class WorldHandOverRoad : public OneMemberSaveTest {
protected:
    void TearDown() override
    {
        g_pfnDrawPresent = nullptr;
        OneMemberSaveTest::TearDown();
    }
    CScreenWorld* World() const { return m_pApp->GetWorldScreen(); }
    CEngine* Player() const { return m_pApp->GetMoviePlayerScreen(); }
    static uint32_t Pixel(const std::vector<uint32_t>& px, const CPoint& pt)
    {
        return px[size_t(pt.y) * kWidth + size_t(pt.x)] & 0xFFFFFF;
    }
};

}  // namespace

TEST_F(WorldHandOverRoad, AMovieAScriptDeferredIsTheNextFrameAndTheWorldIsDrawnAfterIt)
{
    const std::filesystem::path override = std::filesystem::path(m_dir / "install") / "override";
    ASSERT_TRUE(install_writer::WriteGroundLayout(override));
    {
        std::ifstream in(std::string(OSTREL_SOURCE_DIR) + "/tests/screens/data/solid_640x480.webm", std::ios::binary);
        std::ofstream out(override / "ROADMOV.wbm", std::ios::binary);
        out << std::string(std::istreambuf_iterator<char>(in), {});
    }
    StartToMenu();
    WriteSave(load_resources::kHomeSaveFolder, OneMemberSave());
    ClickThroughToLoad();
    Step();
    ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
    Step();
    CGameObject* pMember = Member();
    ASSERT_NE(pMember, nullptr);

    // The member's script plays the movie.
    CScriptAction play(167, CPoint(0, 0), 0, 0);
    play.SetString1(CString("ROADMOV"));
    m_pApp->GetObjectMessageHandler().AddMessage(new CMessageAddAction(play, pMember->GetId(), pMember->GetId()),
                                                 false);
    g_pfnDrawPresent = KeepRoadFrame;
    int nFrames = 0;
    for (; nFrames < 30 && Active() != Player(); nFrames++) {
        s_roadFrame.clear();
        Step();
    }
    ASSERT_EQ(Active(), Player()) << "after " << nFrames << " frames";
    EXPECT_EQ(std::string(World()->GetMovieAsked()), "ROADMOV");
    EXPECT_TRUE(World()->GetPendingMovie().IsEmpty());
    // The movie player's own frame shows the movie.
    s_roadFrame.clear();
    Step();
    ASSERT_FALSE(s_roadFrame.empty());
    EXPECT_TRUE(IsRoadMovieGreen(Pixel(s_roadFrame, CPoint(kWidth / 2, kHeight / 2))));

    for (nFrames = 0; nFrames < 200 && Active() == Player(); nFrames++)
        Step();
    g_pfnDrawPresent = nullptr;
    ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
    Step();
    // The world again: the ground where the member stands, not the movie.
    CGameArea* pArea = GameObject()->GetVisibleArea();
    ASSERT_NE(pArea, nullptr);
    const std::vector<uint32_t> px = Step();
    const CPoint ptGround = pArea->GetAreaView().WorldToScreen(CPoint(360, 340));
    ASSERT_NE(ptGround, CPoint(-1, -1));
    const uint32_t nSeen = Pixel(px, ptGround);
    const uint32_t nGround = install_writer::kGroundColor;
    EXPECT_EQ(nSeen & 0xFF, nGround >> 16 & 0xFF);
    EXPECT_EQ(nSeen >> 8 & 0xFF, nGround >> 8 & 0xFF);
    EXPECT_EQ(nSeen >> 16 & 0xFF, nGround & 0xFF);
    EXPECT_FALSE(IsRoadMovieGreen(Pixel(px, CPoint(kWidth / 2, kHeight / 2))));
}
