// The blast: the kinds, the spacing under the density option, the ring of
// particles stopping or bouncing at obstacles, the puffs they leave and the
// cone, over a code-built search map.

#include "projectile/projectile_fixture.h"

#include <cmath>
#include <vector>

#include "area/search_bitmap.h"
#include "creature/SoundObjects.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "projectile/GameExplosion.h"

namespace {

constexpr uint8_t kColors[7] = {1, 2, 3, 4, 5, 6, 7};
const CPoint kCentre(320, 240);  // search cell (20, 20)

class ExplosionTest : public ProjectileTest {
protected:
    // The area over a 40 x 40 grid of the terrain code.
    void Start(uint8_t nTerrain = 1)
    {
        Begin();
        search_bitmap::Install(*m_pArea, search_bitmap::Grid(40, 40, nTerrain));
    }
    CGameOptions& Options() { return m_pGame->GetOptions(); }

    CGameExplosion* Make(uint8_t nKind, int32_t nRadius, uint8_t nSpeed, uint8_t nMode = 1, bool bCone = false,
                         uint16_t nWidth = 0, CPoint ptTarget = CPoint(0, 0))
    {
        return CGameExplosion::Create(nKind, kColors, m_pArea, kCentre, nRadius, nSpeed, nMode, 10, bCone, nWidth,
                                      ptTarget);
    }

    std::vector<CGameTimedSoundObject*> Puffs()
    {
        std::vector<CGameTimedSoundObject*> out;
        for (int32_t nId : CObjectTable::GetIdsInArea(m_pArea)) {
            CGameObject* p;
            if (CObjectTable::GetObject(nId, p) == 0)
                if (auto* pPuff = dynamic_cast<CGameTimedSoundObject*>(p))
                    out.push_back(pPuff);
        }
        return out;
    }

    static bool Exists(int32_t nId)
    {
        CGameObject* p;
        return CObjectTable::GetObject(nId, p) == 0;
    }

    // Updates until it is gone; the updates, or -1 past the limit.
    static int Run(CGameExplosion* p, int nLimit = 200)
    {
        const int32_t nId = p->GetId();
        for (int n = 1; n <= nLimit; n++) {
            p->AIUpdate();
            if (!Exists(nId))
                return n;
        }
        return -1;
    }

    static int RingPuffsMade(const CGameExplosion& e)
    {
        int n = 0;
        for (int32_t i = 0; i < e.GetParticleCount(); i++)
            n += e.GetParticleStates()[i] == CGameExplosion::kRingMade;
        return n;
    }
};

TEST_F(ExplosionTest, ExplosionKindTableAndSizes)
{
    Start();
    const struct {
        const char* pszWhat;
        uint8_t nKind;
        int32_t nRadius;
        uint8_t nSpeed;
        uint16_t nDensity;
        bool b3d;
        int nSteps, nHalf, nSpacing;
        bool bRing, bTrail, bRandom, bBrighten;
        const char* pszCell;
        size_t nCentral;  // central puffs made
    } cases[] = {
        {"radius 256 at 20", 1, 256, 20, 100, false, 13, 4, 64, true, true, false, true, "", 1},
        {"kind 6, 3 x 3", 6, 240, 20, 100, false, 12, 1, 240, false, true, false, true, "", 1},
        {"density 0 counts as 100", 6, 240, 20, 0, false, 12, 1, 240, false, true, false, true, "", 1},
        {"density 400", 6, 480, 20, 400, false, 24, 8, 60, false, true, false, true, "", 1},
        {"speed 256 is 0, counts as 1", 1, 10, uint8_t(256), 100, false, 10, 1, 64, true, true, false, true, "", 1},
        {"kind 0 in 3-D", 0, 64, 16, 100, true, 4, 3, 24, true, false, false, true, "SPFIREPI", 0},
        {"kind 0 flat", 0, 64, 16, 100, false, 4, 3, 24, true, true, false, false, "SPBOOM", 1},
        {"kind 10 random puffs", 10, 64, 16, 100, false, 4, 3, 24, true, true, true, true, "", 0},
        {"kind 9 cell", 9, 64, 16, 100, false, 4, 1, 64, false, true, false, true, "SPgflsh1", 1},
    };
    Options().m_fixedWords[CGameOptions::kAuto3DAnimationsWord] = 1;  // not switched off automatically
    for (const auto& c : cases) {
        Options().m_nAreaEffectsDensity = c.nDensity;
        Options().m_bUse3dAnimations = c.b3d ? 1 : 0;
        const size_t nBefore = Puffs().size();
        CGameExplosion* p = Make(c.nKind, c.nRadius, c.nSpeed);
        ASSERT_NE(p, nullptr) << c.pszWhat;
        EXPECT_EQ(p->GetSteps(), c.nSteps) << c.pszWhat;
        EXPECT_EQ(p->GetHalfWidth(), c.nHalf) << c.pszWhat;
        EXPECT_EQ(p->GetSpacing(), c.nSpacing) << c.pszWhat;
        EXPECT_EQ(p->MakesRingPuffs(), c.bRing) << c.pszWhat;
        EXPECT_EQ(p->MakesTrailPuffs(), c.bTrail) << c.pszWhat;
        EXPECT_EQ(p->MakesRandomPuffs(), c.bRandom) << c.pszWhat;
        EXPECT_EQ(p->IsBrightened(), c.bBrighten) << c.pszWhat;
        EXPECT_TRUE(p->GetCellName() == c.pszCell) << c.pszWhat;
        EXPECT_EQ(Puffs().size() - nBefore, c.nCentral) << c.pszWhat;
        EXPECT_GT(p->GetParticleCount(), 0) << c.pszWhat;
        EXPECT_EQ(p->GetArea(), m_pArea) << c.pszWhat;
        p->RemoveAndDelete();
    }
    Options().m_nAreaEffectsDensity = 100;
    // No radius: no particles, and it ends on its own.
    CGameExplosion* pNone = Make(1, 0, 20);
    ASSERT_NE(pNone, nullptr);
    EXPECT_EQ(pNone->GetParticleCount(), 0);
    EXPECT_EQ(Run(pNone), 1);
    // The largest radius would need a grid past 1024 counters a side: refused.
    const size_t nObjects = CObjectTable::GetIdsInArea(m_pArea).size();
    EXPECT_EQ(Make(1, 65535, 20), nullptr);
    EXPECT_EQ(CObjectTable::GetIdsInArea(m_pArea).size(), nObjects);
}

// Puffs take the explosion's brightening; the 3-D variants need both the
// option and its automatic switch.
TEST_F(ExplosionTest, ExplosionKindPuffBlendAndThe3dSwitch)
{
    Start();
    Options().m_nAreaEffectsDensity = 100;
    Options().m_bUse3dAnimations = 1;
    Options().m_fixedWords[CGameOptions::kAuto3DAnimationsWord] = 1;
    for (const uint8_t nKind : {uint8_t(1), uint8_t(15)}) {
        const size_t nBefore = Puffs().size();
        CGameExplosion* p = Make(nKind, 64, 16);
        ASSERT_NE(p, nullptr);
        p->AIUpdate();  // ring puffs
        const std::vector<CGameTimedSoundObject*> puffs = Puffs();
        ASSERT_GT(puffs.size(), nBefore + 1) << int(nKind);
        for (const CGameTimedSoundObject* pPuff : puffs) {
            EXPECT_EQ(pPuff->IsBrightened(), p->IsBrightened()) << int(nKind);
            EXPECT_FALSE(pPuff->HasThirdBlend()) << int(nKind);
        }
        for (CGameTimedSoundObject* pPuff : puffs)
            pPuff->RemoveAndDelete();
        p->RemoveAndDelete();
    }
    // Kind 15 is brightened in 3-D only; the switch turned off takes the
    // flat variants whatever the option says.
    const struct {
        uint32_t bOption, bSwitch;
        const char* pszCell;
        bool bBrighten;
    } cases[] = {{1, 1, "sprdrdex", true}, {1, 0, "sprdrde2", false}, {0, 1, "sprdrde2", false}};
    for (const auto& c : cases) {
        Options().m_bUse3dAnimations = c.bOption;
        Options().m_fixedWords[CGameOptions::kAuto3DAnimationsWord] = c.bSwitch;
        CGameExplosion* p = Make(15, 64, 16);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->GetCellName() == c.pszCell) << c.bOption << c.bSwitch;
        EXPECT_EQ(p->IsBrightened(), c.bBrighten) << c.bOption << c.bSwitch;
        p->RemoveAndDelete();
    }
    Options().m_bUse3dAnimations = 1;
    Options().m_fixedWords[CGameOptions::kAuto3DAnimationsWord] = 1;
}

// Walls of four codes around the centre (cell 20, 20): code 0 east at cell
// x 24, 10 west at x 15, 13 south at y 24, 8 north at y 15. The four
// particles on the axes run into them.
TEST_F(ExplosionTest, ExplosionRingStopsOrBouncesAtObstacles)
{
    Begin();
    search_bitmap::Grid grid(40, 40, 1);
    grid.Fill(24, 0, 24, 39, 0);
    grid.Fill(15, 0, 15, 39, 10);
    grid.Fill(0, 24, 39, 24, 13);
    grid.Fill(0, 15, 39, 15, 8);
    search_bitmap::Install(*m_pArea, grid);
    const struct {
        const char* pszWhat;
        int nAxisX, nAxisY;  // the particle's direction
        bool bObstacle;
    } cases[] = {
        {"code 0 east", 1, 0, true},
        {"code 10 west", -1, 0, true},
        {"code 13 south", 0, 1, true},
        {"code 8 north is no obstacle", 0, -1, false},
    };
    for (const uint8_t nMode : {1, 0}) {
        CGameExplosion* p = Make(1, 160, 16, nMode);
        ASSERT_NE(p, nullptr);
        std::vector<int32_t> axis;
        for (const auto& c : cases) {
            int32_t i = -1;
            for (int32_t k = 0; k < p->GetParticleCount(); k++) {
                const CGameExplosion::CParticle& q = p->GetParticles()[k];
                if (p->GetParticleStates()[k] != CGameExplosion::kStopped && q.vx == c.nAxisX * (16 << 10) &&
                    q.vy == c.nAxisY * (16 << 10))
                    i = k;
            }
            ASSERT_NE(i, -1) << c.pszWhat;
            axis.push_back(i);
        }
        for (int n = 0; n < 8; n++)
            p->AIUpdate();
        for (size_t n = 0; n < axis.size(); n++) {
            const auto& c = cases[n];
            const CGameExplosion::CParticle& q = p->GetParticles()[axis[n]];
            const int32_t nTravel = std::abs(c.nAxisX != 0 ? q.ox >> 10 : q.oy >> 10);
            if (!c.bObstacle) {
                EXPECT_EQ(nTravel, 8 * 16) << c.pszWhat << " mode " << int(nMode);
            } else if (nMode == 1) {
                EXPECT_EQ(p->GetParticleStates()[axis[n]], CGameExplosion::kStopped) << c.pszWhat;
                EXPECT_LT(nTravel, 8 * 16) << c.pszWhat;
            } else {
                EXPECT_EQ(c.nAxisX * q.vx + c.nAxisY * q.vy, -(16 << 10)) << "bounced: " << c.pszWhat;
                EXPECT_LT(nTravel, 8 * 16) << c.pszWhat;
            }
        }
        p->RemoveAndDelete();
    }
}

// Trail puffs keep off cells of codes 0, 8, 10, 12, 13 and 14; ring puffs
// do not look. Each code has a band of five cells (80 pixels) with a small
// blast in its middle.
TEST_F(ExplosionTest, ExplosionRingTrailPuffsByTerrain)
{
    Begin();
    const uint8_t kCodes[] = {1, 0, 8, 10, 12, 13, 14};
    search_bitmap::Grid grid(40, 40, 1);
    for (int k = 0; k < 7; k++)
        grid.Fill(5 * k, 0, 5 * k + 4, 39, kCodes[k]);
    search_bitmap::Install(*m_pArea, grid);
    for (int k = 0; k < 7; k++) {
        const size_t nBefore = Puffs().size();
        // Mode 2: particles neither stop nor bounce.
        CGameExplosion* p = CGameExplosion::Create(1, kColors, m_pArea, CPoint(80 * k + 40, 240), 32, 8, 2, 10,
                                                   false, 0, CPoint(0, 0));
        ASSERT_NE(p, nullptr);
        for (int n = 0; n < 3; n++)
            p->AIUpdate();
        const int nRing = RingPuffsMade(*p);
        const int nTrail = int(Puffs().size() - nBefore) - 1 - nRing;  // less the central puff
        if (kCodes[k] == 1)
            EXPECT_GT(nTrail, 0);
        else
            EXPECT_EQ(nTrail, 0) << int(kCodes[k]);
        EXPECT_GT(nRing, 0) << int(kCodes[k]);
        p->RemoveAndDelete();
    }
}

TEST_F(ExplosionTest, ExplosionConeAimedEast)
{
    Start();
    Options().m_nAreaEffectsDensity = 100;
    const size_t nBefore = Puffs().size();
    CGameExplosion* p = Make(1, 160, 16, 1, true, 60, CPoint(kCentre.x + 100, kCentre.y));
    ASSERT_NE(p, nullptr);
    // The ring runs out on its tenth update: the puffs of nine.
    for (int n = 0; n < 9; n++)
        p->AIUpdate();
    const std::vector<CGameTimedSoundObject*> puffs = Puffs();
    ASSERT_GT(puffs.size(), nBefore + 3);
    int nChecked = 0;
    for (CGameTimedSoundObject* pPuff : puffs) {
        const double dx = (pPuff->GetFixedPosition().x >> 10) - kCentre.x;
        const double dy = (pPuff->GetFixedPosition().y >> 10) - kCentre.y;
        if (std::abs(dx) + std::abs(dy) < 4)
            continue;  // the central puff
        EXPECT_LE(std::abs(std::atan2(dy, dx)) * 180 / M_PI, 31.0) << dx << "," << dy;
        nChecked++;
    }
    EXPECT_GT(nChecked, 3);
    p->RemoveAndDelete();
}

}  // namespace
