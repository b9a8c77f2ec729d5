// How a creature draws itself, its markers and the pieces it throws: a
// creature with a recording animation in an area of 640 x 480 pixels over
// an SR bitmap, its view active over the whole area, in a running
// installation with a seeded generator. What the body's drawing is handed
// (point, flags, colour, transparency) is read from the recording; the
// overlays' and visuals' cells come from small animations in the override
// folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/AreaDraw.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "area/view_fixture.h"
#include "creature/GameSprite.h"
#include "creature/SoundObjects.h"
#include "creature/cre_writer.h"
#include "game/GameMode.h"
#include "game/GameOptions.h"
#include "screens/world/ScreenWorld.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "app/OstrelMesoth.h"
#include "creature/SpriteMarker.h"
#include "projectile/ParticleEmitter.h"
#include "video/VidCell.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"

namespace {

// One call of the animation's drawing.
struct CRenderCall {
    CPoint pos;
    uint32_t dwFlags;
    uint32_t rgb;
    uint8_t nTransparency;
    int32_t nDither;
    bool bFaded;
};

// A 40 x 80 body with its feet 70 pixels below its top; every drawing is
// recorded. The frame counter of the sequence ends after m_nLength frames.
class CRenderProbeAnimation : public CCreatureAnimation {
public:
    CRenderProbeAnimation() { m_animationID = 0x6000; }
    void GetCurrentFrameRect(CRect& rFrame, CPoint& ptCenter, int32_t) override
    {
        rFrame = CRect(0, 0, 40, 80);
        ptCenter = CPoint(20, 70);
    }
    void CalculateFxRect(CRect& rFx, const CPoint& pos, const CPoint& c, int32_t z, int32_t w, int32_t h) override
    {
        rFx = CRect(pos.x - c.x, pos.y - c.y + z, pos.x - c.x + w, pos.y - c.y + z + h);
    }
    bool DetectedByInfravision() override { return m_bInfravision; }
    uint8_t GetMoveScale() override { return m_nMoveScale; }
    const CRect& GetEllipseRect() override { return m_rEllipse; }
    bool IsEndOfSequence() override { return m_nFrame + 1 >= m_nLength; }
    void IncrementFrame() override { m_nFrame++; }
    bool Render(CVistaron*, void*, const CRect&, const CPoint& pos, const CPoint&, uint32_t dwFlags, uint32_t rgb,
                const CRect&, int32_t nDither, bool bFaded, int32_t, uint8_t nTransparency) override
    {
        m_calls.push_back({pos, dwFlags, rgb, nTransparency, nDither, bFaded});
        return true;
    }

    std::vector<CRenderCall> m_calls;
    bool m_bInfravision = false;
    uint8_t m_nMoveScale = 8;
    CRect m_rEllipse{0, 0, 24, 18};
    int32_t m_nFrame = 0;
    int32_t m_nLength = 5;
};

// "OSOVL": sequence 0 two frames, sequences 1 and 2 one frame each.
BamV1 RenderOverlayBam()
{
    BamV1 bam;
    bam.frames.push_back(BamFrame{4, 4, 2, 2, true, Bytes(16, 1)});
    bam.sequences = {{2, 0}, {1, 2}, {1, 3}};
    bam.lookup = {0, 0, 0, 0};
    bam.palette[1] = 0xFFFFFF;
    return bam;
}

// A cell of n sequences of nFrames frames each.
BamV1 RenderSequencesBam(int nSequences, int16_t nFrames)
{
    BamV1 bam;
    bam.frames.push_back(BamFrame{8, 8, 4, 4, true, Bytes(64, 1)});
    for (int n = 0; n < nSequences; n++)
        bam.sequences.push_back({nFrames, uint16_t(n * nFrames)});
    bam.lookup.assign(size_t(nSequences * nFrames), 0);
    bam.palette[1] = 0xFFFFFF;
    return bam;
}

class SpriteRenderTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteBam("Sanctry.bam", RenderOverlayBam());
        WriteBam("MinorGlb.bam", RenderOverlayBam());
        WriteBam("SPEntaCI.bam", RenderOverlayBam());
        WriteBam("SPFIRIMP.bam", RenderSequencesBam(1, 3));
        WriteBam("SPBURN.bam", RenderSequencesBam(2, 4));
        WriteBam("SPSHKIMP.bam", RenderSequencesBam(1, 2));
        WriteBam("SPSPARKS.bam", RenderSequencesBam(3, 2));
        Start();
        srand(76);
        g_pnFrameCounter = &m_nFrames;
    }
    void TearDown() override
    {
        g_pnFrameCounter = nullptr;
        VisGameTest::TearDown();
    }
    void WriteBam(const std::string& file, const BamV1& bam) const
    {
        const Bytes bytes = WriteBamV1(bam);
        WriteOverride(file, std::string(bytes.begin(), bytes.end()));
    }

    // The game's visible area over the grid, explored and in sight everywhere
    // unless the test says otherwise, its view showing all of it.
    CGameArea& MakeArea(const search_bitmap::Grid& grid)
    {
        CGameArea& area = search_bitmap::MakeSeenArea(*m_pGame, "OSRND1", grid, 640, 480);
        EXPECT_TRUE(view_fixture::ActivateView(area, CRect(0, 0, 640, 480)));
        return area;
    }
    CGameArea& OpenArea() { return MakeArea(search_bitmap::Grid(40, 40, 1)); }

    // A creature seen lately, standing at the point with a recording animation.
    CGameSprite* Creature(CGameArea& area, CPoint pt, uint8_t nEnemyAlly = 2)
    {
        cre_writer::Creature c;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "drawn");
        auto* pProbe = new CRenderProbeAnimation;
        pSprite->GetAnimation().Adopt(pProbe);
        m_probes[pSprite] = pProbe;
        CObjectSpecifier type = pSprite->GetAIType();
        type.SetEnemyAlly(nEnemyAlly);
        pSprite->SetAITypeEx(type, true, true);
        pSprite->AddToArea(&area, pt, 0, CGameArea::kListFront);
        area.AdoptActor(pSprite);
        area.UpdateObjectLists();
        pSprite->SetPrevPos(pt);
        pSprite->m_nSightedCountdown = 8;
        return pSprite;
    }
    CRenderProbeAnimation& Probe(CGameSprite* p) { return *m_probes[p]; }
    std::vector<CRenderCall>& Drawn(CGameSprite* p)
    {
        Probe(p).m_calls.clear();
        p->Render(p->GetArea(), &p->GetArea()->GetAreaView());
        return Probe(p).m_calls;
    }
    CGameOptions& Options() { return m_pGame->GetOptions(); }

    uint32_t m_nFrames = 0;
    std::map<CGameSprite*, CRenderProbeAnimation*> m_probes;
};

// ---- The body ----

TEST_F(SpriteRenderTest, CreatureRenderSightDeathAndDimming)
{
    CGameArea& area = OpenArea();
    CAreaVisibility& vis = area.GetVisibility();
    const struct {
        bool bDead;
        int16_t nSighted;
        bool bCellInSight;
        size_t nDraws;
        uint32_t rgb;
    } cases[] = {
        {false, 8, true, 1, 0xFFFFFF}, {false, 1, true, 1, 0x7F7F7F}, {false, 0, true, 0, 0},
        {true, 0, true, 1, 0xFFFFFF},  {true, 0, false, 1, 0x7F7F7F}, {false, 8, false, 1, 0x7F7F7F},
    };
    for (const auto& c : cases) {
        CGameSprite* p = Creature(area, CPoint(320, 240));
        p->SetStateFlags(c.bDead ? CGameSprite::kStateDead : 0);
        p->m_nSightedCountdown = c.nSighted;
        const int32_t nCell = vis.PointToCell(p->GetPosition());
        vis.ClearCellBits(nCell, 0xFF);
        if (c.bCellInSight)
            vis.MarkCellSeen(nCell, 1);
        const std::vector<CRenderCall>& calls = Drawn(p);
        ASSERT_EQ(calls.size(), c.nDraws) << c.bDead << " " << c.nSighted << " " << c.bCellInSight;
        if (c.nDraws == 1) {
            EXPECT_EQ(calls[0].rgb, c.rgb) << c.bDead << " " << c.nSighted << " " << c.bCellInSight;
            EXPECT_EQ(calls[0].pos, p->GetPosition());
            EXPECT_EQ(calls[0].dwFlags & 0x20000u, 0x20000u);
        }
        p->RemoveAndDelete();
    }
    // Unexplored, removed by statistic 150, or outside the area drawn: nothing.
    CGameSprite* p = Creature(area, CPoint(100, 100));
    vis.ClearCellExplored(vis.PointToCell(p->GetPosition()));
    EXPECT_TRUE(Drawn(p).empty());
}

TEST_F(SpriteRenderTest, CreatureRenderShimmerByAllegianceAndFrame)
{
    CGameArea& area = OpenArea();
    CGameSprite* pEnemy = Creature(area, CPoint(200, 200), 16);
    CGameSprite* pFriend = Creature(area, CPoint(400, 200), 15);
    for (CGameSprite* p : {pEnemy, pFriend}) {
        p->SetInvisibleShown(true);
        p->SetStateFlags(0x10);
    }
    EXPECT_TRUE(Drawn(pEnemy).empty()) << "an invisible enemy with the shimmer is not drawn";
    const struct {
        uint32_t nFrame;
        uint8_t t;
    } frames[] = {{0, 204}, {20, 153}, {40, 102}, {60, 153}, {80, 204}};
    for (const auto& f : frames) {
        m_nFrames = f.nFrame;
        const std::vector<CRenderCall>& calls = Drawn(pFriend);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].nTransparency, f.t) << f.nFrame;
    }
    // Translucency of statistic 60 wins when it is the larger.
    pFriend->GetActiveStats().SetStat(60, 230);
    m_nFrames = 40;
    EXPECT_EQ(pFriend->GetBodyTransparency(40), 230);
    // Statistic 60 alone, with neither shimmer nor blur, still reaches the body.
    CGameSprite* pPlain = Creature(area, CPoint(500, 300), 15);
    ASSERT_EQ(Drawn(pPlain).size(), 1u);
    EXPECT_EQ(Drawn(pPlain)[0].nTransparency, 0);
    pPlain->GetActiveStats().SetStat(60, 77);
    EXPECT_EQ(Drawn(pPlain)[0].nTransparency, 77);
}

TEST_F(SpriteRenderTest, CreatureRenderBlurTrailOnlyWhenMoved)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(300, 300));
    p->SetBlurShown(true);
    std::vector<CRenderCall> calls = Drawn(p);
    ASSERT_EQ(calls.size(), 1u) << "standing still: one copy";
    EXPECT_EQ(calls[0].nTransparency, 180);
    p->SetPrevPos(CPoint(292, 305));
    calls = Drawn(p);
    ASSERT_EQ(calls.size(), 4u);
    // Steps of ((8 >> 1), (-5 >> 1)) = (4, -3) back along the move.
    const CPoint expected[4] = {{300, 300}, {296, 303}, {292, 306}, {288, 309}};
    for (int n = 0; n < 4; n++)
        EXPECT_EQ(calls[size_t(n)].pos, expected[n]) << n;
    Options().m_bFasterBlur = 1;
    EXPECT_EQ(Drawn(p)[0].nTransparency, 0) << "the faster blur drops the transparency";
    Options().m_bFasterBlur = 0;
    Options().m_fixedWords[CGameOptions::kAutoFasterBlurWord] = 1;
    EXPECT_EQ(Drawn(p)[0].nTransparency, 0) << "so does the automatic switch";
}

TEST_F(SpriteRenderTest, CreatureRenderInfravisionAndHaltExemption)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(300, 300));
    Probe(p).m_bInfravision = true;
    area.m_nDarknessCount = 1;
    // Lit by white: brighter than the limit, drawn in its light.
    EXPECT_EQ(Drawn(p)[0].rgb, 0xFFFFFFu);
    area.m_nDarknessCount = 0;
    m_pGame->StartHalt(30, p->GetId());
    const uint32_t dwFlags = Drawn(p)[0].dwFlags;
    EXPECT_EQ(dwFlags & 0x1800u, 0x0800u | (m_pGame->GetSecondToneCountdown() > 0 ? 0x1000u : 0u));
    EXPECT_EQ(CGameSprite::GetColorLuminance(0xFFFFFF), 100);
    EXPECT_EQ(CGameSprite::GetColorLuminance(0x0000FF), 29);  // 299 x 255 / 2550
}

// ---- Mirror images ----

TEST_F(SpriteRenderTest, MirrorImageOrderAroundTheBody)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(320, 240));
    p->SetMirrorImages(8);
    const std::vector<CRenderCall>& calls = Drawn(p);
    const CPoint offsets[9] = {{0, -25}, {-18, -18}, {18, -18}, {-25, 0}, {25, 0},
                               {0, 0},   {-18, 18},  {18, 18},  {0, 25}};
    ASSERT_EQ(calls.size(), 9u);
    for (size_t n = 0; n < 9; n++) {
        EXPECT_EQ(calls[n].pos, CPoint(320 + offsets[n].x, 240 + offsets[n].y)) << n;
        const bool bBody = n == 5;
        EXPECT_EQ(calls[n].nTransparency, bBody ? 0 : 96) << n;
        EXPECT_EQ((calls[n].dwFlags & 2) != 0, !bBody) << n;
    }
}

TEST_F(SpriteRenderTest, MirrorImageSkippedOverImpassableUnlessTerrain14)
{
    search_bitmap::Grid grid(40, 40, 1);
    // Image 0 lands 25 pixels left of (320, 240): cell (18, 20). Image 1
    // 25 pixels right: cell (21, 20).
    grid.Set(18, 20, 0);
    grid.Set(21, 20, 14);
    CGameArea& area = MakeArea(grid);
    CGameSprite* p = Creature(area, CPoint(320, 240));
    p->SetMirrorImages(2);
    const std::vector<CRenderCall>& calls = Drawn(p);
    ASSERT_EQ(calls.size(), 2u) << "image 0 over the wall is skipped";
    EXPECT_EQ(calls[0].pos, CPoint(345, 240));
    EXPECT_EQ(calls[1].pos, CPoint(320, 240));
}

// ---- Overlays ----

TEST_F(SpriteRenderTest, OverlayAnimOnlyFirstFrontOverlayDrawnAllAnimated)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(320, 240));
    p->SetOverlayShown(CGameSprite::kOverlaySanctuary, true);
    p->SetOverlayShown(CGameSprite::kOverlayMinorGlobe, true);
    EXPECT_EQ(p->GetFrontOverlay(), CGameSprite::kOverlaySanctuary);
    p->SetOverlayShown(CGameSprite::kOverlaySanctuary, false);
    EXPECT_EQ(p->GetFrontOverlay(), CGameSprite::kOverlayMinorGlobe);
    p->SetOverlayShown(CGameSprite::kOverlaySanctuary, true);
    p->SetOverlayShown(CGameSprite::kOverlayEntangle, true);

    // Sequence 0 has two frames: a tick advances, the next moves on to
    // sequence 1 or 2 (the entangle always to 1).
    for (int n : {CGameSprite::kOverlaySanctuary, CGameSprite::kOverlayMinorGlobe, CGameSprite::kOverlayEntangle})
        ASSERT_FALSE(p->GetOverlayCell(n).m_cResCell.m_resRef.IsEmpty()) << n;
    p->UpdateOverlays();
    for (int n : {CGameSprite::kOverlaySanctuary, CGameSprite::kOverlayMinorGlobe, CGameSprite::kOverlayEntangle}) {
        EXPECT_EQ(p->GetOverlayCell(n).m_nCurrentSequence, 0) << n;
        EXPECT_EQ(p->GetOverlayCell(n).m_nCurrentFrame, 1) << n;
    }
    p->UpdateOverlays();
    EXPECT_EQ(p->GetOverlayCell(CGameSprite::kOverlayEntangle).m_nCurrentSequence, 1);
    for (int n : {CGameSprite::kOverlaySanctuary, CGameSprite::kOverlayMinorGlobe}) {
        const uint16_t nSequence = p->GetOverlayCell(n).m_nCurrentSequence;
        EXPECT_TRUE(nSequence == 1 || nSequence == 2) << n;
        EXPECT_EQ(p->GetOverlayCell(n).m_nCurrentFrame, 0) << n;
    }
    // The sanctuary alone: its loop (channel 14 where a mixer runs).
    p->SetOverlayShown(CGameSprite::kOverlayMinorGlobe, false);
    p->SetOverlayShown(CGameSprite::kOverlayEntangle, false);
    p->UpdateOverlays();
    CResRef loop;
    loop = "AFT_P01";
    EXPECT_EQ(p->GetOverlaySound().GetResRef(), loop);
    EXPECT_TRUE(p->GetOverlaySound().IsLooping());
}

// ---- The blood and impact visual ----

TEST_F(SpriteRenderTest, ImpactVisualKindsSizesAndCounter)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(320, 240));
    CGameSprite::CImpactVisual& v = p->GetImpactVisual();
    p->PlayBloodEffect(0, 2, 0);
    EXPECT_EQ(v.m_nTicks, 0) << "blood of size 2 shows nothing";
    EXPECT_EQ(v.m_pCells, nullptr);

    const struct {
        uint8_t nKind, nSize;
        int8_t a;
        uint8_t b, nRows, nTicks, nMode;
        uint32_t dwFlags;
        bool bArrays;
    } cases[] = {
        // rows = length of the spread's sequence 0; ticks = extra + rows + main length - 2
        {1, 0, -2, 4, 4, 5 + 4 + 3 - 2, 1, 0, true},
        {1, 2, 0, 2, 4, 5 + 4 + 3 - 2, 1, 0, true},
        {2, 1, -1, 3, 2, 5 + 2 + 2 - 2, 0, 8, true},
        {3, 0, 0, 1, 4, 5 + 4 + 3 - 2, 1, 0, false},  // no slots in a row
    };
    for (const auto& c : cases) {
        p->PlayBloodEffect(c.nKind, c.nSize, 5);
        EXPECT_EQ(v.m_nColumnOffset, c.a) << int(c.nKind);
        EXPECT_EQ(v.m_nColumns, c.b) << int(c.nKind);
        EXPECT_EQ(v.m_nRows, c.nRows) << int(c.nKind);
        EXPECT_EQ(v.m_nTicks, c.nTicks) << int(c.nKind);
        EXPECT_EQ(v.m_nMode, c.nMode) << int(c.nKind);
        EXPECT_EQ(v.m_dwMainFlags, c.dwFlags) << int(c.nKind);
        EXPECT_EQ(v.m_pCells != nullptr, c.bArrays) << int(c.nKind);
    }
    // The fire of size 0 runs its main cell out, then the spread, and frees
    // its arrays on the tick the counter is found at 0.
    p->PlayBloodEffect(1, 0, 0);
    ASSERT_EQ(v.m_nTicks, 5);
    for (int n = 0; n < 5; n++)
        p->UpdateOverlays();
    EXPECT_EQ(v.m_nTicks, 0);
    EXPECT_NE(v.m_pCells, nullptr);
    p->UpdateOverlays();
    EXPECT_EQ(v.m_pCells, nullptr);
}

TEST_F(SpriteRenderTest, ImpactVisualCompositionBoxLimits)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(320, 240));
    CGameSprite::CImpactVisual& v = p->GetImpactVisual();
    const struct {
        uint8_t nMode;
        CRect rFrame;
        CRect box;
    } cases[] = {
        {0, CRect(0, 0, 40, 80), CRect(0, 0, 40, 80)},
        {0, CRect(0, 0, 700, 900), CRect(0, 0, 511, 511)},
        {1, CRect(0, 0, 40, 80), CRect(0, -430, 40, 80)},
        {2, CRect(0, 0, 40, 80), CRect(0, 0, 40, 510)},
    };
    for (const auto& c : cases) {
        v.m_nMode = c.nMode;
        v.m_rFrame = c.rFrame;
        const CRect box = p->GetImpactBox();
        EXPECT_EQ(std::vector<int32_t>({box.left, box.top, box.right, box.bottom}),
                  std::vector<int32_t>({c.box.left, c.box.top, c.box.right, c.box.bottom}))
            << int(c.nMode);
    }
    // A spread frame of 8 x 8 must stand 2 pixels in and wholly inside.
    const CRect box(0, 0, 40, 80);
    EXPECT_TRUE(CGameSprite::IsSpreadFrameInside(box, CPoint(2, 2), CSize(8, 8)));
    EXPECT_TRUE(CGameSprite::IsSpreadFrameInside(box, CPoint(32, 72), CSize(8, 8)));
    EXPECT_FALSE(CGameSprite::IsSpreadFrameInside(box, CPoint(1, 2), CSize(8, 8)));
    EXPECT_FALSE(CGameSprite::IsSpreadFrameInside(box, CPoint(33, 2), CSize(8, 8)));
}

// ---- The locator arrow ----

TEST_F(SpriteRenderTest, LocatorArrowLevelsAndBlink)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(320, 240));
    ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
    ASSERT_EQ(m_pGame->GetPartySlot(p->GetId()), 0);
    const struct {
        uint32_t nLevel;
        bool bFlash;
        uint32_t nFrame;
        bool bHovered;
        bool bWanted;
    } cases[] = {
        {1, true, 10, true, false},  {2, true, 10, false, true},  {2, true, 9, false, false},
        {2, false, 15, true, false}, {3, false, 15, true, true},  {3, true, 19, false, true},
        {3, false, 15, false, false}, {4, false, 0, false, true}, {5, false, 0, false, true},
        {6, false, 0, false, true},  {7, true, 10, true, false},
    };
    for (const auto& c : cases) {
        Options().m_nLocatorFeedBackLevel = c.nLevel;
        p->SetHitFlash(c.bFlash);
        m_nFrames = c.nFrame;
        area.SetObjectUnderCursor(c.bHovered ? p->GetId() : -1);
        EXPECT_EQ(p->IsLocatorWanted(), c.bWanted) << c.nLevel << " " << c.bFlash << " " << c.nFrame;
    }
    // Pausing raises both levels to 6 until the game runs again; a
    // cut-scene lowers every level to 1, the pause's too.
    CScreenWorld& world = *g_pOstrelMesoth->GetWorldScreen();
    Options().m_nLocatorFeedBackLevel = 1;
    Options().m_guiFeedBackLevel = 2;
    world.TogglePauseGame(0, 1, 0);
    ASSERT_TRUE(world.IsPaused());
    EXPECT_EQ(p->GetLocatorLevel(), 6);
    EXPECT_EQ(p->GetMarkerLevel(), 6);
    EXPECT_TRUE(p->IsLocatorWanted());
    m_pGame->GetGameMode().m_bCutsceneRunning = 1;
    EXPECT_FALSE(p->IsLocatorWanted());
    EXPECT_EQ(p->GetMarkerLevel(), 1);
    m_pGame->GetGameMode().m_bCutsceneRunning = 0;
    world.TogglePauseGame(0, 1, 0);
    EXPECT_EQ(p->GetLocatorLevel(), 1);
    EXPECT_EQ(p->GetMarkerLevel(), 2);
    // Inside the view there is no arrow.
    p->RenderLocator(&area, &area.GetAreaView());
    EXPECT_EQ(p->GetLocatorDrawCount(), 0);
}

// The area draws the circles first (through its own circles object), then
// its objects, then the arrows of the creatures outside the view.
TEST_F(SpriteRenderTest, LocatorArrowDrawnByTheAreaAfterItsObjects)
{
    CGameArea& area = OpenArea();
    ASSERT_TRUE(view_fixture::ActivateView(area, CRect(0, 0, 320, 240)));
    area.SetViewPosition(CPoint(0, 0), true);
    // The area made its circles object with its own objects.
    area.UpdateObjectLists();
    std::vector<CGameObject*> circles;
    const CGameArea::CObjectIdList& ambient = area.GetLiveList(CGameArea::kListAmbient);
    for (POSITION pos = ambient.GetHeadPosition(); pos != nullptr;) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(int32_t(ambient.GetNext(pos)), pObject) == 0 && pObject->GetObjectType() == 0x40)
            circles.push_back(pObject);
    }
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NE(dynamic_cast<CGameSelectionCircles*>(circles[0]), nullptr);

    CGameSprite* pIn = Creature(area, CPoint(100, 100));
    CGameSprite* pOut = Creature(area, CPoint(600, 400));
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pOut->GetId(), -1));
    Options().m_nLocatorFeedBackLevel = 4;
    Options().m_guiFeedBackLevel = 6;
    pIn->GetMarker().SetPlain(0);
    area.UpdateObjectLists();
    Probe(pIn).m_calls.clear();
    Probe(pOut).m_calls.clear();
    RenderAreaObjects(area);
    EXPECT_EQ(pIn->GetMarker().m_ellipse.nRadiusX, 24) << "the circle was drawn";
    EXPECT_EQ(Probe(pIn).m_calls.size(), 1u);
    EXPECT_TRUE(Probe(pOut).m_calls.empty()) << "outside the view";
    EXPECT_EQ(pOut->GetLocatorDrawCount(), 1);
    EXPECT_EQ(pIn->GetLocatorDrawCount(), 0);
}

TEST_F(SpriteRenderTest, LocatorArrowEightDirectionsOnTheEdge)
{
    const CRect rView(100, 100, 300, 250);
    const CRect rScreen(10, 20, 210, 170);
    const struct {
        CPoint pt;
        uint8_t nDirection;
        CPoint arrow;
    } cases[] = {
        {{400, 150}, 0, {209, 70}}, {{400, 50}, 1, {209, 20}},   {{150, 50}, 2, {60, 20}},
        {{50, 50}, 3, {10, 20}},    {{50, 150}, 4, {10, 70}},    {{50, 400}, 5, {10, 169}},
        {{150, 400}, 6, {60, 169}}, {{400, 400}, 7, {209, 169}},
    };
    for (const auto& c : cases) {
        CPoint arrow;
        EXPECT_EQ(CGameSprite::GetLocatorDirection(rView, rScreen, c.pt, arrow), c.nDirection) << c.pt.x;
        EXPECT_EQ(arrow, c.arrow) << int(c.nDirection);
    }
}

// ---- Marker colours ----

TEST_F(SpriteRenderTest, MarkerColourByAllegianceStateAndSpeech)
{
    CGameArea& area = OpenArea();
    const struct {
        uint8_t nEnemyAlly;
        uint32_t nState;
        int32_t nSpeaking;
        uint32_t rgb;
    } cases[] = {
        {255, 0, 0, 0x2000FF}, {201, 0, 0, 0x8000},   {150, 0, 0, 0xFFFF40}, {202, 0, 0, 0xFFFF40},
        {29, 0, 0, 0xFFFF40},  {28, 0, 0, 0x2000FF},  {253, 0, 0, 0xC66473}, {255, 0x4, 0, 0xFFFF},
        {150, 0x4, 0, 0xFFFF}, {255, 0, 5, 0xFFFFFF}, {201, 0x4, 5, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        CGameSprite* p = Creature(area, CPoint(320, 240), c.nEnemyAlly);
        p->SetStateFlags(c.nState);
        p->m_nSpeakingCountdown = c.nSpeaking;
        p->GetMarker().UpdateMarker(*p);
        EXPECT_EQ(p->GetMarker().m_rgbColor, c.rgb) << int(c.nEnemyAlly) << " " << c.nState << " " << c.nSpeaking;
        p->RemoveAndDelete();
    }
}

TEST_F(SpriteRenderTest, MarkerColourPartyWithAndWithoutColorCircles)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(320, 240), 2);
    p->GetBaseColors()[2] = 1;  // table colour 0x4F7DA2
    const struct {
        bool bColourCircles, bSelected;
        uint32_t rgb;
    } cases[] = {
        {false, false, 0x8000},
        {true, false, 0x3F6482},  // 0x4F, 0x7D, 0xA2 at 80 percent, rounded
        {false, true, 0xFA00},
        {true, true, 0x77BCF3},   // at 150 percent, capped at 255
    };
    for (const auto& c : cases) {
        Options().m_bColorCircles = c.bColourCircles ? 1 : 0;
        c.bSelected ? p->Select() : p->Unselect();
        p->GetMarker().UpdateMarker(*p);
        EXPECT_EQ(p->GetMarker().m_rgbColor, c.rgb) << c.bColourCircles << " " << c.bSelected;
    }
    EXPECT_EQ(p->GetNameColor(), 0x4F7DA2u) << "names read the same table";
    // Without "Color Circles" the green darkens 7 steps per view-state level.
    CVidMode mode;
    CVidMode* pMode = &mode;
    g_pVidMode = pMode;
    Options().m_bColorCircles = 0;
    p->Unselect();
    for (uint8_t nLevel : {3, 20}) {
        pMode->SetViewState(true, nLevel);
        p->GetMarker().UpdateMarker(*p);
        EXPECT_EQ(p->GetMarker().m_rgbColor, nLevel == 3 ? 0x6B00u : 0u) << int(nLevel);
    }
    pMode->SetViewState(false, 0);
    g_pVidMode = nullptr;
    // A script's hold: another player's colour.
    p->Unselect();
    p->SetScriptPauseTime(10);
    p->GetMarker().UpdateMarker(*p);
    EXPECT_EQ(p->GetMarker().m_rgbColor, 0xC66473u);
    // The halted game's grey, and its exemption.
    p->SetScriptPauseTime(0);
    Options().m_bColorCircles = 0;
    m_pGame->SetGreyCountdown(5);
    p->GetMarker().UpdateMarker(*p);
    EXPECT_EQ(p->GetMarker().m_rgbColor, 0x202020u) << "(0x80) / 4 on every channel";
}

TEST_F(SpriteRenderTest, MarkerColourHoverPulse)
{
    const struct {
        uint32_t nFrame;
        uint32_t rgb;
    } cases[] = {{0, 0}, {3, 120}, {5, 200}, {7, 222}, {10, 255}, {12, 233}, {15, 200}, {17, 120}, {23, 120}};
    for (const auto& c : cases)
        EXPECT_EQ(CGameSpriteMarker::Pulse(200, c.nFrame) & 0xFF, c.rgb) << c.nFrame;

    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(320, 240), 255);
    area.SetObjectUnderCursor(p->GetId());
    m_nFrames = 3;
    p->GetMarker().UpdateMarker(*p);
    EXPECT_EQ(p->GetMarker().m_rgbColor, CGameSpriteMarker::Pulse(0x2000FF, 3));
}

// ---- Marker drawing ----

TEST_F(SpriteRenderTest, MarkerDrawPlainRequestsAndEmptyEllipse)
{
    CGameSpriteMarker marker;
    EXPECT_EQ(marker.SetPlain(0), 0);
    EXPECT_EQ(marker.SetPlain(0), 0);
    EXPECT_EQ(marker.SetPlain(1), 0) << "one request still stands";
    EXPECT_EQ(marker.SetPlain(1), 1);
    EXPECT_EQ(marker.SetPlain(1), 1) << "no request left to withdraw";

    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(320, 240));
    CGameSpriteMarker& m = p->GetMarker();
    m.SetPlain(0);
    Probe(p).m_rEllipse = CRect(0, 0, 0, 18);
    m.DrawMarker(&area.GetAreaView(), *p);
    EXPECT_EQ(m.m_ellipse.nRadiusX, 0) << "an empty ellipse draws nothing";
    Probe(p).m_rEllipse = CRect(0, 0, 24, 18);
    m_nFrames = 12;  // pulse (12 / 2) mod 8 = 6, folded to 2
    m.DrawMarker(&area.GetAreaView(), *p);
    EXPECT_EQ(m.m_ellipse.nRadiusX, 24);
    EXPECT_EQ(m.m_ellipse.nInsetY, 22 * 3 / 4);
    EXPECT_EQ(m.m_ellipse.nExtraX, 2);
    EXPECT_EQ(m.m_ellipse.x, 320);
    // The plain ellipse keeps the pointer cell's frame.
    CResRef pointer;
    pointer = "SPBURN";
    CVidCell cursor(pointer);
    cursor.FrameSet(3);
    CVidMode mode;
    mode.m_pPointerCell = &cursor;
    g_pVidMode = &mode;
    m.DrawMarker(&area.GetAreaView(), *p);
    g_pVidMode = nullptr;
    mode.m_pPointerCell = nullptr;
    EXPECT_EQ(m.m_nEllipseFrame, 3);
}

TEST_F(SpriteRenderTest, MarkerDrawLevelsAndCentring)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(100, 100), 2);
    p->SetMoveDestination(CPoint(150, 150));
    const struct {
        uint32_t nLevel;
        bool bSelected, bHovered, bSpeaking;
        bool bCircle, bDestination;
    } cases[] = {
        {1, false, false, false, false, false}, {1, false, true, false, true, true},
        {1, false, false, true, true, false},   {2, true, false, false, true, true},
        {2, false, false, true, true, false},   {2, false, false, false, false, false},
        {3, false, false, false, true, true},   {4, false, false, false, true, true},
        {5, false, false, false, true, true},   {6, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        Options().m_guiFeedBackLevel = c.nLevel;
        c.bSelected ? p->Select() : p->Unselect();
        area.SetObjectUnderCursor(c.bHovered ? p->GetId() : -1);
        p->m_nSpeakingCountdown = c.bSpeaking ? 3 : 0;
        bool bCircle, bDestination;
        p->GetMarkerParts(bCircle, bDestination);
        EXPECT_EQ(bCircle, c.bCircle) << c.nLevel << c.bSelected << c.bHovered << c.bSpeaking;
        EXPECT_EQ(bDestination, c.bDestination) << c.nLevel << c.bSelected << c.bHovered << c.bSpeaking;
    }
    // Level 4 leaves out an uncontrollable ring; level 5 only below enemy-ally 200.
    CGameSprite* pFoe = Creature(area, CPoint(200, 100), 255);
    bool bCircle, bDestination;
    Options().m_guiFeedBackLevel = 4;
    pFoe->GetMarkerParts(bCircle, bDestination);
    EXPECT_FALSE(bCircle);
    Options().m_guiFeedBackLevel = 5;
    pFoe->GetMarkerParts(bCircle, bDestination);
    EXPECT_TRUE(bCircle);
    // The dialog modes centre the view's creature: level 1 then shows it.
    Options().m_guiFeedBackLevel = 1;
    area.SetObjectUnderCursor(-1);
    p->m_nSpeakingCountdown = 0;
    int32_t x, y;
    area.GetAreaView().GetViewPosition(x, y);
    p->SetPosition(CPoint(x + 320, y + 240));
    for (int32_t nMode : {0, CGameMode::kModeDialog, CGameMode::kModeDialogPaused}) {
        m_pGame->GetGameMode().m_nMode = nMode;
        p->GetMarkerParts(bCircle, bDestination);
        EXPECT_EQ(bCircle, nMode != 0) << nMode;
    }
}

// ---- Thrown and gliding pieces ----

TEST_F(SpriteRenderTest, ThrownPieceRisesFallsBouncesThreeTimesAndLingers)
{
    CGameArea& area = OpenArea();
    const uint8_t colours[7] = {};
    auto* pChunk = new CGameSoundObject(0xF000, colours, CResRef(), &area, CPoint(320, 240), CPoint(0, 0), 0, 10,
                                        4, 2);
    ASSERT_TRUE(pChunk->IsBuilt());
    const int32_t nId = pChunk->GetId();
    int nRising = 0, nLandings = 0;
    int32_t zBefore = 0;
    for (int nTick = 0; nTick < 400 && pChunk->IsActive(); nTick++) {
        const uint8_t nBounces = pChunk->GetBounces();
        pChunk->AIUpdate();
        if (nTick < 12 && pChunk->GetZ() < zBefore)
            nRising++;
        if (pChunk->GetBounces() != nBounces || !pChunk->IsActive())
            nLandings++;
        zBefore = pChunk->GetZ();
    }
    EXPECT_EQ(nRising, 10) << "it rises for as many ticks as its speed";
    EXPECT_EQ(nLandings, 4) << "three bounces, then it stays down";
    EXPECT_FALSE(pChunk->IsActive());
    EXPECT_EQ(pChunk->GetZ(), 0);
    for (int n = 0; n < 3; n++)
        pChunk->AIUpdate();
    CGameObject* pFound = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(nId, pFound), 0) << "still lying";
    pChunk->AIUpdate();
    EXPECT_NE(CObjectTable::GetObject(nId, pFound), 0) << "gone after its four linger ticks";
}

TEST_F(SpriteRenderTest, ThrownPieceLandingOnTerrain12Vanishes)
{
    search_bitmap::Grid grid(40, 40, 1);
    grid.Set(20, 20, 12);
    CGameArea& area = MakeArea(grid);
    const uint8_t colours[7] = {};
    auto* pChunk = new CGameSoundObject(0xF000, colours, CResRef(), &area, CPoint(328, 246), CPoint(0, 0), -5, 0,
                                        4, 2);
    const int32_t nId = pChunk->GetId();
    CGameObject* pFound = nullptr;
    for (int n = 0; n < 10 && CObjectTable::GetObject(nId, pFound) == 0; n++)
        pChunk->AIUpdate();
    EXPECT_NE(CObjectTable::GetObject(nId, pFound), 0);
}

TEST_F(SpriteRenderTest, ThrownPieceDeathKindsAndArcMoveScaleZero)
{
    CGameArea& area = OpenArea();
    CGameSprite* p = Creature(area, CPoint(320, 240));
    p->SpawnDeathEffects(3);
    EXPECT_EQ(p->GetDeathChunkCount(), 0) << "kind 3 throws nothing";
    EXPECT_EQ(p->GetBaseAnimationId(), 0x100);
    EXPECT_EQ(p->GetBaseColors()[6], 72);
    EXPECT_EQ(p->GetZ(), -35) << "half the reference height up";
    EXPECT_TRUE(p->IsBouncing());
    CGameSprite* q = Creature(area, CPoint(200, 200));
    q->SpawnDeathEffects(2);
    EXPECT_EQ(q->GetDeathChunkCount(), 7);
    EXPECT_EQ(q->GetBaseAnimationId(), 0x230);
    ASSERT_EQ(q->GetEmitters().size(), 1u) << "the electrical death also sprays";
    EXPECT_EQ(q->GetEmitters()[0]->GetKind(), 7);
    EXPECT_TRUE(p->GetEmitters().empty());

    // The arc: straight at speed 0, half a circle's share otherwise, none
    // at all for a held creature whose move scale is 0.
    CGameSprite* r = Creature(area, CPoint(400, 300));
    const struct {
        uint8_t nScale, nSpeed;
        int16_t nDistance;
        double dSteps;
    } cases[] = {
        {8, 0, 80, 10.0}, {8, 0, 85, 10.0}, {8, 2, 80, 80 * 2 * 3.1415926535 / 8 / 2}, {0, 0, 80, 0.0},
        {0, 3, 80, 0.0},
    };
    for (const auto& c : cases) {
        Probe(r).m_nMoveScale = c.nScale;
        r->StartArcMove(c.nSpeed, 1, c.nDistance);
        EXPECT_DOUBLE_EQ(r->GetArcSteps(), c.dSteps) << int(c.nScale) << " " << int(c.nSpeed);
        EXPECT_EQ(r->GetArcStart(), CPoint(400, 300));
    }
    // Facing east (12): the centre lies (3 x 80) / 4 above.
    r->SetFacing(12);
    Probe(r).m_nMoveScale = 8;
    r->StartArcMove(2, 1, 80);
    EXPECT_EQ(r->GetPrevPos(), CPoint(400, 240));
    EXPECT_EQ(r->GetArcMode(), 1);
}

// A chunk under the pointer is drawn dithered; one lying past its fade start is drawn faded, never see-through.
TEST_F(SpriteRenderTest, ThrownPieceDrawnFadedAndHighlighted)
{
    CGameArea& area = OpenArea();
    const uint8_t colours[7] = {};
    struct {
        uint8_t nLinger, nFadeStart;
        bool bHovered;
        int32_t nDither;
        bool bFaded;
    } cases[] = {
        {4, 2, false, 0, false},
        {4, 2, true, 1, false},
        {1, 2, false, 0, true},
    };
    for (const auto& c : cases) {
        auto* pChunk = new CGameSoundObject(0xF000, colours, CResRef(), &area, CPoint(320, 240), CPoint(0, 0), 0,
                                            0, c.nLinger, c.nFadeStart);
        ASSERT_TRUE(pChunk->IsBuilt());
        auto* pProbe = new CRenderProbeAnimation;
        pChunk->GetAnimation().Adopt(pProbe);
        area.SetObjectUnderCursor(c.bHovered ? pChunk->GetId() : -1);
        pChunk->Render(&area, &area.GetAreaView());
        ASSERT_EQ(pProbe->m_calls.size(), 1u);
        EXPECT_EQ(pProbe->m_calls[0].nDither, c.nDither) << int(c.nLinger) << c.bHovered;
        EXPECT_EQ(pProbe->m_calls[0].bFaded, c.bFaded) << int(c.nLinger);
        EXPECT_EQ(pProbe->m_calls[0].nTransparency, 0);
        pChunk->RemoveFromArea();
    }
    // A glider below its fade start is faded; it has no highlight.
    auto* pGlider = new CGameTimedSoundObject(0xF000, colours, CResRef(), &area, CPoint(320 * 1024, 240 * 1024), 0,
                                              CPoint(0, 0), 3, 5, 1, false);
    auto* pProbe = new CRenderProbeAnimation;
    pGlider->GetAnimation().Adopt(pProbe);
    area.SetObjectUnderCursor(pGlider->GetId());
    pGlider->Render(&area, &area.GetAreaView());
    ASSERT_EQ(pProbe->m_calls.size(), 1u);
    EXPECT_TRUE(pProbe->m_calls[0].bFaded);
    EXPECT_EQ(pProbe->m_calls[0].nDither, 0);
}

TEST_F(SpriteRenderTest, GlidePieceWallModesAndSequenceLife)
{
    search_bitmap::Grid grid(40, 40, 1);
    grid.Fill(25, 0, 25, 39, 0);  // a wall from x 400 to 415
    CGameArea& area = MakeArea(grid);
    const uint8_t colours[7] = {};
    CGameObject* pFound = nullptr;

    auto* pGone = new CGameTimedSoundObject(0xF000, colours, CResRef(), &area, CPoint(390 * 1024, 240 * 1024), 0,
                                            CPoint(4 * 1024, 0), 50, 0, 1, false);
    const int32_t nGone = pGone->GetId();
    for (int n = 0; n < 4 && CObjectTable::GetObject(nGone, pFound) == 0; n++)
        pGone->AIUpdate();
    EXPECT_NE(CObjectTable::GetObject(nGone, pFound), 0) << "wall mode 1 ends at the wall";

    auto* pBack = new CGameTimedSoundObject(0xF000, colours, CResRef(), &area, CPoint(390 * 1024, 240 * 1024), 0,
                                            CPoint(4 * 1024, 0), 50, 0, 0, false);
    for (int n = 0; n < 4; n++)
        pBack->AIUpdate();
    EXPECT_EQ(pBack->GetVelocity(), CPoint(-4 * 1024, 0)) << "wall mode 0 bounces back";
    EXPECT_LT(pBack->GetPosition().x, 400);

    auto* pHidden = new CGameTimedSoundObject(0xF000, colours, CResRef(), &area, CPoint(390 * 1024, 240 * 1024), 0,
                                              CPoint(4 * 1024, 0), 50, 0, 2, false);
    for (int n = 0; n < 3; n++)
        pHidden->AIUpdate();
    EXPECT_FALSE(pHidden->IsActive()) << "another mode hides it in the wall";
    for (int n = 0; n < 4; n++)
        pHidden->AIUpdate();
    EXPECT_TRUE(pHidden->IsActive()) << "and shows it past the wall";

    // 0 ticks: as long as one run of its sequence of five frames.
    auto* pRun = new CGameTimedSoundObject(0xF000, colours, CResRef(), &area, CPoint(100 * 1024, 100 * 1024), 0,
                                           CPoint(0, 0), 0, 0, 1, false);
    pRun->GetAnimation().Adopt(new CRenderProbeAnimation);
    const int32_t nRun = pRun->GetId();
    int nTicks = 0;
    while (CObjectTable::GetObject(nRun, pFound) == 0 && nTicks < 20) {
        pRun->AIUpdate();
        nTicks++;
    }
    EXPECT_EQ(nTicks, 5);
}

} // namespace
