// The animated missile: its flight, arc and aborts on the driven clock, its
// smoke, sparkles and trails, its drawing into a real area view, and the
// two fixed variants built from a name.

#include "projectile/projectile_fixture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "area/view_fixture.h"
#include "creature/SoundObjects.h"
#include "game/ObjectTable.h"
#include "multiplayer/PacketQueue.h"
#include "projectile/GameSparkle.h"
#include "projectile/ProjectileBAM.h"
#include "projectile/VEFObject.h"
#include "projectile/pro_writer.h"
#include "projectile/visual_fixture.h"
#include "projectile/vvc_writer.h"
#include "resource/Res.h"
#include "video/DrawLayer.h"
#include "video/VidCell.h"
#include "video/VidMode.h"
#include "video/bam_writer.h"
#include "video/gl_context.h"

namespace {

using CSentEffects = std::vector<std::pair<int32_t, uint32_t>>;
using Bytes = std::vector<uint8_t>;

// A missile that notes how it ended, and lets a test set its arc.
class CProbe : public CProjectileBAM {
public:
    explicit CProbe(const uint8_t* pRecord, std::vector<std::string>* pLog) : CProjectileBAM(pRecord), m_pLog(pLog) {}
    void Arrive() override
    {
        m_pLog->push_back("arrive " + std::to_string(GetPosition().x) + "," + std::to_string(GetPosition().y));
        CProjectileBAM::Arrive();
    }
    void Abort() override
    {
        m_pLog->push_back("abort");
        CProjectileBAM::Abort();
    }
    void SetArc(int16_t n) { m_nArcHeight = m_nArcLast = n; }
    const CPoint& GetStep() const { return m_posDelta; }

    std::vector<std::string>* m_pLog;
};

class BamMissileTest : public ProjectileTest {
protected:
    void WriteBam(const char* pszName, int nSequences, int nFrames, uint16_t w = 8, uint16_t h = 8)
    {
        // Before the game starts, into its override folder.
        const Bytes bytes = vvc_writer::Animation(nSequences, nFrames, w, h);
        WriteOverride(std::string(pszName) + ".bam", std::string(bytes.begin(), bytes.end()));
    }

    // A record of kind 2 flying the nine-sequence missile "OSDART".
    static pro_writer::Projectile Dart(uint16_t nSpeed = 10)
    {
        pro_writer::Projectile p;
        p.kind = 2;
        p.speed = nSpeed;
        p.missile = "OSDART";
        p.facingMode = 9;
        return p;
    }

    CProbe* Make(const pro_writer::Projectile& p)
    {
        m_record = pro_writer::Write(p);
        auto* pProbe = new CProbe(m_record.data() + 8, &m_log);
        pProbe->AddEffect(Effect(2, 7));
        return pProbe;
    }

    // Updates the object when it still exists; false when it is gone.
    static bool Tick(int32_t nId)
    {
        CGameObject* p;
        if (nId == -1 || CObjectTable::GetObject(nId, p) != 0)
            return false;
        p->AIUpdate();
        return true;
    }

    // Updates until the object is gone; the number of updates, or -1 past
    // the limit.
    static int TicksToEnd(int32_t nId, int nLimit = 400)
    {
        for (int n = 1; n <= nLimit; n++)
            if (Tick(nId), !Exists(nId))
                return n;
        return -1;
    }

    static bool Exists(int32_t nId)
    {
        CGameObject* p;
        return CObjectTable::GetObject(nId, p) == 0;
    }

    void Start()
    {
        WriteBam("OSDART", 9, 4);
        Begin();
    }

    Bytes m_record;
    std::vector<std::string> m_log;
};

TEST_F(BamMissileTest, BamMissileFlightArrivalAndAborts)
{
    Start();
    CGameDoor* pLauncher = Door(CPoint(100, 100));
    CGameSprite* pNear = Creature(CPoint(105, 100));
    CGameSprite* pFar = Creature(CPoint(200, 100));

    // One step away: the first update arrives, snapped onto the target.
    CProbe* p = Make(Dart());
    p->Fire(m_pArea, pLauncher->GetId(), pNear->GetId(), 0, 0, 0, 0);
    ASSERT_NE(p->GetId(), -1);
    EXPECT_EQ(TicksToEnd(p->GetId()), 1);
    EXPECT_EQ(m_log, std::vector<std::string>{"arrive 105,100"});
    EXPECT_EQ(Deliveries(), (CSentEffects{{pNear->GetId(), 7}}));
    Handler().FlushQueue();

    // A point: flat arc, arrives exactly there, never aborts.
    m_log.clear();
    p = Make(Dart());
    p->Fire(m_pArea, pLauncher->GetId(), -1, 300, 160, 0, 0);
    EXPECT_EQ(p->GetArcDistance2(), 1);
    EXPECT_EQ(p->GetArcHeight(), 0);
    const int32_t nPoint = p->GetId();
    for (int n = 0; n < 5; n++) {
        Tick(nPoint);
        EXPECT_EQ(p->GetZ(), 0);
    }
    EXPECT_GT(TicksToEnd(nPoint), 10);
    EXPECT_EQ(m_log, std::vector<std::string>{"arrive 300,160"});

    // Counted ticks: 100 px at 10 a tick gives 11 ticks; a target running
    // away is given up on the twelfth update, delivering nothing.
    m_log.clear();
    Handler().FlushQueue();
    p = Make(Dart());
    p->SetCountTicks(true);
    p->Fire(m_pArea, pLauncher->GetId(), pFar->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(p->GetTicksLeft(), 11);
    const int32_t nRun = p->GetId();
    int nUpdates = 0;
    while (Exists(nRun) && nUpdates < 50) {
        pFar->SetPosition(CPoint(pFar->GetPosition().x + 30, 100));
        Tick(nRun);
        nUpdates++;
    }
    EXPECT_EQ(nUpdates, 12);
    EXPECT_EQ(m_log, std::vector<std::string>{"abort"});
    EXPECT_TRUE(Deliveries().empty());
    pFar->SetPosition(CPoint(200, 100));

    // A target that walks into another area aborts the flight.
    m_log.clear();
    p = Make(Dart());
    p->Fire(m_pArea, pLauncher->GetId(), pFar->GetId(), 0, 0, 0, 0);
    Tick(p->GetId());
    CGameArea* pHome = pFar->GetArea();
    pFar->SetArea(nullptr);
    Tick(p->GetId());
    pFar->SetArea(pHome);
    EXPECT_EQ(m_log, std::vector<std::string>{"abort"});
}

TEST_F(BamMissileTest, BamMissileFlightUnfiredAndFixedPoint)
{
    Start();
    CGameDoor* pLauncher = Door(CPoint(100, 100));
    CGameSprite* pGone = Creature(CPoint(300, 100));
    const int32_t nGone = pGone->GetId();
    pGone->RemoveAndDelete();
    const size_t nBefore = CObjectTable::GetIdsInArea(m_pArea).size();
    // Neither an unresolved target nor an unresolved source places it: it
    // deletes itself (ASan would report it otherwise).
    for (const auto& [nSource, nTarget] : {std::pair{pLauncher->GetId(), nGone}, std::pair{nGone, -1}}) {
        CProbe* p = Make(Dart());
        p->Fire(m_pArea, nSource, nTarget, 300, 100, 0, 0);
    }
    EXPECT_EQ(CObjectTable::GetIdsInArea(m_pArea).size(), nBefore);
    EXPECT_EQ(m_log, (std::vector<std::string>{"abort", "abort"}));

    const struct {
        CPoint fixed, pixel;
    } cases[] = {
        {{0, -1}, {0, 0}},          // rounds toward zero before the shift
        {{-1, 0}, {-1, 0}},
        {{1024, 4096}, {1, 3}},
        {{0, -4096}, {0, -3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CProjectileBAM::FromFixed(c.fixed), c.pixel) << c.fixed.x << "," << c.fixed.y;
}

// 30,000 pixels at speed 100 with the highest arc: the step and the arc are
// worked out in 64 bits.
TEST_F(BamMissileTest, BamMissileFlightFarWithHighArc)
{
    Start();
    CGameDoor* pLauncher = Door(CPoint(100, 100));
    CGameSprite* pFar = Creature(CPoint(200, 100));
    pFar->SetPosition(CPoint(30100, 100));
    CProbe* p = Make(Dart(100));
    p->Fire(m_pArea, pLauncher->GetId(), pFar->GetId(), 0, 0, 0, 0);
    ASSERT_NE(p->GetId(), -1);
    EXPECT_EQ(p->GetArcDistance2(), 30000 * 30000);
    p->SetArc(32767);
    const int32_t nHeight = p->GetZ();
    Tick(p->GetId());
    EXPECT_EQ(p->GetStep(), CPoint(100 << 10, 0));
    EXPECT_EQ(p->GetPosition().x, 200);
    EXPECT_EQ(p->GetZ(), nHeight) << "the arc is whole at the start";
    Tick(p->GetId());
    EXPECT_EQ(p->GetPosition().x, 300);
    // The arc falls by 32767 * (1 - 29900^2 / 30000^2), about 218.
    EXPECT_NEAR(p->GetZ(), nHeight - 218, 1);
    pFar->SetPosition(CPoint(200, 100));
}

TEST_F(BamMissileTest, BamMissileTrailSmokeSparklesAndTrails)
{
    Start();
    ASSERT_TRUE(visual_fixture::WriteVisualAnimation("OSTRAIL", 40));
    CGameDoor* pLauncher = Door(CPoint(100, 100));
    pro_writer::Projectile dart = Dart(2);
    dart.flags = 0x1;  // sparkles
    dart.sparkle = 3;
    dart.bamFlags = CProjectileBAM::kBamSmoke;
    dart.smokePeriod = 2;
    dart.trails[0] = "OSTRAIL";
    dart.trailPeriods[0] = 3;
    dart.trails[1] = "OSTRAIL";
    dart.trailPeriods[1] = 1;
    CProbe* p = Make(dart);
    p->Fire(m_pArea, pLauncher->GetId(), -1, 400, 100, 0, 0);
    const int32_t nId = p->GetId();
    // Sparkles, visual effects and timed puffs standing in the area.
    auto count = [this] {
        std::array<int, 3> n{};
        for (int32_t nObject : CObjectTable::GetIdsInArea(m_pArea)) {
            CGameObject* pObject;
            if (CObjectTable::GetObject(nObject, pObject) != 0)
                continue;
            n[0] += dynamic_cast<CGameSparkle*>(pObject) != nullptr;
            n[1] += dynamic_cast<CVEFObject*>(pObject) != nullptr;
            n[2] += dynamic_cast<CGameTimedSoundObject*>(pObject) != nullptr;
        }
        return n;
    };
    for (int n = 1; n <= 6; n++) {
        const std::array<int, 3> before = count();
        Tick(nId);
        const std::array<int, 3> after = count();
        // Each tick a sparkle left behind and one trail, though two are
        // due on every third; three puffs each period (counter 0..2).
        EXPECT_EQ(after[0] - before[0], 1) << "tick " << n;
        EXPECT_EQ(after[1] - before[1], 1) << "tick " << n;
        EXPECT_EQ(after[2] - before[2], n % 3 == 0 ? 3 : 0) << "tick " << n;
    }
    EXPECT_EQ(p->GetTicks(), 6);
}

TEST_F(BamMissileTest, UnseenBoltDeliversAfterItsTicks)
{
    Start();
    CGameDoor* pLauncher = Door(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(200, 100));
    CProjectile* pBolt = CProjectile::DecodeProjectile(79, nullptr);
    auto* pFire = dynamic_cast<CProjectileFireBolt*>(pBolt);
    ASSERT_NE(pFire, nullptr);
    EXPECT_FALSE(pFire->IsVisible());
    EXPECT_EQ(pFire->GetFacingMode(), 5);
    EXPECT_TRUE(pFire->GetTravelSound().IsEmpty());
    pBolt->AddEffect(Effect(2, 9));
    pBolt->Fire(m_pArea, pLauncher->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(pFire->GetTicksLeft(), 100 / 20 + 1);
    const int nTicks = TicksToEnd(pFire->GetId());
    EXPECT_GE(nTicks, 4);
    EXPECT_LE(nTicks, 6);
    EXPECT_EQ(Deliveries(), (CSentEffects{{pTarget->GetId(), 9}}));
    Handler().FlushQueue();

    // With a visual named (the visual-projectile table's rows), the visual
    // flies along at the bolt's speed and goes on arrival. (Peers hear of it
    // through a message only a session sends.)
    ASSERT_TRUE(visual_fixture::WriteVisualAnimation("OSGLOW", 400));
    auto* pCarrier = new CProjectileFireBolt;
    pCarrier->SetVisualName("OSGLOW");
    pCarrier->Fire(m_pArea, pLauncher->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(pCarrier->GetVisualId(), pObject), 0);
    auto* pVisual = dynamic_cast<CVEFObject*>(pObject);
    ASSERT_NE(pVisual, nullptr);
    EXPECT_EQ(pVisual->GetSpeed(), 20);
    EXPECT_NE(pVisual->GetFlags() & CVEFObject::kFlagCellHeights, 0u);
    const int32_t nVisual = pCarrier->GetVisualId();
    EXPECT_GT(TicksToEnd(pCarrier->GetId()), 0);
    EXPECT_FALSE(Exists(nVisual));
}

// In a session the visual of a flight is announced to the other players
// (message 86: the visual, the area, the launch point, the fire point and
// the height); alone, nothing is queued or sent for it.
TEST_F(BamMissileTest, UnseenBoltVisualIsAnnouncedInASession)
{
    Start();
    ASSERT_TRUE(visual_fixture::WriteVisualAnimation("OSGLOW", 400));
    CGameDoor* pLauncher = Door(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(200, 100));
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    auto fire = [&] {
        auto* pBolt = new CProjectileFireBolt;
        pBolt->SetVisualName("OSGLOW");
        pBolt->Fire(m_pArea, pLauncher->GetId(), pTarget->GetId(), 150, 110, 0, 0);
        EXPECT_NE(pBolt->GetVisualId(), -1);
        return pBolt->GetId();
    };
    const int32_t nAlone = fire();
    EXPECT_TRUE(Queued<CMessageCreateVisualEffect>().empty());
    EXPECT_EQ(packets.CountSent('C', CMessageCreateVisualEffect::kSubtype), 0);
    TicksToEnd(nAlone);

    OpenSession(0);
    const int32_t nShared = fire();
    EXPECT_TRUE(Queued<CMessageCreateVisualEffect>().empty()) << "it runs on the other machines only";
    const CPacket* pSent = nullptr;
    for (const CPacket& packet : packets.GetSent())
        if (packet.m_nCode1 == 'C' && packet.m_nCode2 == CMessageCreateVisualEffect::kSubtype)
            pSent = &packet;
    ASSERT_NE(pSent, nullptr);
    CMessageCreateVisualEffect message;
    ASSERT_TRUE(message.Unmarshal(pSent->m_payload.data(), uint32_t(pSent->m_payload.size())));
    EXPECT_TRUE(message.GetResRef() == "OSGLOW");
    EXPECT_EQ(message.GetArea(), m_pArea->GetResRef().GetResRefStr());
    EXPECT_EQ(message.GetPoint(), CPoint(100, 100));
    EXPECT_EQ(message.GetSecondPoint(), CPoint(150, 110));
    EXPECT_EQ(message.GetValue(), 0);
    TicksToEnd(nShared);
}

TEST_F(BamMissileTest, BurstCellPlaysOnceAndGoes)
{
    WriteBam("SPBOOM", 1, 1);
    Start();
    const struct {
        uint16_t nNumber;
    } cases[] = {{143}, {144}, {145}};
    for (const auto& c : cases) {
        auto* pBurst = dynamic_cast<CProjectileExploding*>(CProjectile::DecodeProjectile(c.nNumber, nullptr));
        ASSERT_NE(pBurst, nullptr) << c.nNumber;
        EXPECT_EQ(pBurst->GetFacingMode(), 1);
        EXPECT_FALSE(pBurst->IsLitByArea());
        EXPECT_FALSE(pBurst->HasShadow());
        pBurst->AddEffect(Effect(2, 1));
        pBurst->PlaceAt(m_pArea, 120, 140);
        ASSERT_NE(pBurst->GetId(), -1);
        EXPECT_EQ(pBurst->GetPosition(), CPoint(120, 140));
        EXPECT_EQ(TicksToEnd(pBurst->GetId()), 1) << "one frame ends on the first update";
    }
    EXPECT_TRUE(Deliveries().empty()) << "a burst never arrives";
}

// ---- Drawn ----

class BamMissileDrawTest : public BamMissileTest {
protected:
    void SetUp() override
    {
        BamMissileTest::SetUp();
        WriteCornerBam("OSDART");
        Begin();
        ASSERT_TRUE(glctx::StartRealContext());
        m_pOldVidMode = g_pVidMode;
        g_pVidMode = &m_vidMode;
        ASSERT_TRUE(view_fixture::ActivateView(*m_pArea, CRect(0, 0, 256, 256)));
    }
    void TearDown() override
    {
        g_pVidMode = m_pOldVidMode;
        BamMissileTest::TearDown();
        DrawShutdown();
    }

    // Nine sequences of one 12 x 12 frame centred at (4, 11), lit only in
    // its top-left 6 x 6 corner: where the corner lands shows the mirroring,
    // and where the frame lands shows that the centre is mirrored with it.
    void WriteCornerBam(const char* pszName)
    {
        BamV1 bam;
        bam.palette[1] = 0xFF4020;
        for (int n = 0; n < 9; n++) {
            Bytes pixels(144, 0);
            for (int y = 0; y < 6; y++)
                for (int x = 0; x < 6; x++)
                    pixels[size_t(y * 12 + x)] = 1;
            bam.frames.push_back(BamFrame{12, 12, 4, 11, true, pixels});
            bam.sequences.push_back(BamSequence{1, uint16_t(n)});
            bam.lookup.push_back(uint16_t(n));
        }
        const Bytes bytes = WriteBamV1(bam);
        WriteOverride(std::string(pszName) + ".bam", std::string(bytes.begin(), bytes.end()));
    }

    // Lit pixels of the window rectangle after the missile drew.
    int Draw(CProjectileBAM* p, const CRect& r)
    {
        DrawClear();
        p->Render(m_pArea, &m_pArea->GetAreaView());
        DrawFlush();
        return Lit(r);
    }
    // Lit pixels of the rectangle as last drawn.
    static int Lit(const CRect& r) { return glctx::LitPixels(r.left, r.top, r.Width(), r.Height()); }

    CVidMode m_vidMode;
    CVidMode* m_pOldVidMode = nullptr;
};

TEST_F(BamMissileDrawTest, BamMissileDrawSixteenDirections)
{
    CGameDoor* pLauncher = Door(CPoint(100, 100));
    constexpr uint32_t kMirror = CVistaron::kCellMirrorX | CVistaron::kCellMirrorY;
    const CRect rAround(80, 80, 120, 120);
    for (const uint16_t nMode : {uint16_t(0), uint16_t(5), uint16_t(9)}) {
        pro_writer::Projectile dart = Dart();
        dart.facingMode = uint8_t(nMode);
        dart.missileSequence = 3;
        CProbe* p = Make(dart);
        p->Fire(m_pArea, pLauncher->GetId(), -1, 400, 100, 0, 0);
        ASSERT_NE(p->GetId(), -1);
        // Direction 0 last: the selected direction starts at 0, so 0 first
        // would change nothing.
        for (uint16_t n = 1; n <= 16; n++) {
            const uint16_t d = n % 16;
            p->SetDirection(d);
            ASSERT_GT(Draw(p, rAround), 20) << "mode " << nMode << " direction " << d;
            uint16_t nSequence = 3;
            uint32_t dwMirror = 0;
            if (nMode != 0) {
                nSequence = d > 8 ? 16 - d : d;
                if (nMode == 5 && nSequence > 4)
                    nSequence = uint16_t(8 - nSequence);
                dwMirror = (d > 8 ? uint32_t(CVistaron::kCellMirrorX) : 0u) |
                           (nMode == 5 && d >= 5 && d <= 11 ? uint32_t(CVistaron::kCellMirrorY) : 0u);
            }
            EXPECT_EQ(p->GetMissile()->m_nCurrentSequence, nSequence) << "mode " << nMode << " direction " << d;
            EXPECT_EQ(m_pArea->GetAreaView().GetLastCellFlags() & kMirror, dwMirror)
                << "mode " << nMode << " direction " << d;
            // Unmirrored the frame covers (96, 89)-(108, 101); mirrored its
            // centre is measured from the right or the bottom, (92, ...) or
            // (..., 99). The lit corner is read back where the mirroring
            // puts it, whole, and the opposite corner stays dark.
            const bool bX = (dwMirror & CVistaron::kCellMirrorX) != 0, bY = (dwMirror & CVistaron::kCellMirrorY) != 0;
            const int x = bX ? 98 : 96, y = bY ? 105 : 89;
            const int xOther = bX ? 92 : 102, yOther = bY ? 99 : 95;
            EXPECT_EQ(Lit(CRect(x, y, x + 6, y + 6)), 36) << "mode " << nMode << " direction " << d;
            EXPECT_EQ(Lit(CRect(xOther, yOther, xOther + 6, yOther + 6)), 0) << "mode " << nMode << " direction " << d;
        }
        p->RemoveAndDelete();
    }
    // The table's own cases, spelled out.
    const struct {
        uint16_t nMode, nDirection, nSequence;
        uint32_t dwMirror;
    } cases[] = {{9, 12, 4, 0x10}, {5, 12, 4, 0x10}, {5, 10, 2, 0x30}, {9, 10, 6, 0x10}};
    for (const auto& c : cases) {
        pro_writer::Projectile dart = Dart();
        dart.facingMode = uint8_t(c.nMode);
        CProbe* p = Make(dart);
        p->Fire(m_pArea, pLauncher->GetId(), -1, 400, 100, 0, 0);
        p->SetDirection(c.nDirection);
        Draw(p, rAround);
        EXPECT_EQ(p->GetMissile()->m_nCurrentSequence, c.nSequence) << c.nMode << "/" << c.nDirection;
        EXPECT_EQ(m_pArea->GetAreaView().GetLastCellFlags() & kMirror, c.dwMirror) << c.nMode << "/" << c.nDirection;
        p->RemoveAndDelete();
    }
}

// A light spot lies on the ground under the missile, soft and grey-levelled:
// lit around the point well outside the missile's frame, brightest at its
// middle, nothing at its rim or with grey level 0; the missile is drawn over
// it as before.
TEST_F(BamMissileDrawTest, BamMissileDrawLightSpot)
{
    CGameDoor* pLauncher = Door(CPoint(100, 100));
    for (const uint16_t nIntensity : {uint16_t(200), uint16_t(0)}) {
        pro_writer::Projectile dart = Dart();
        dart.facingMode = 1;  // unmirrored whatever the direction
        dart.bamFlags = CProjectileBAM::kBamLightSpot;
        dart.spotIntensity = nIntensity;
        dart.spotWidth = 40;
        dart.spotHeight = 20;
        CProbe* p = Make(dart);
        ASSERT_TRUE(p->HasLightSpot());
        p->Fire(m_pArea, pLauncher->GetId(), -1, 400, 100, 0, 0);
        ASSERT_NE(p->GetId(), -1);
        Draw(p, CRect(0, 0, 256, 256));
        // Left of the frame (x 96..107), inside the 40 x 20 spot at (100, 100).
        const int nLeft = Lit(CRect(84, 97, 94, 103));
        EXPECT_EQ(Lit(CRect(96, 89, 102, 95)), 36) << "the missile's corner";
        EXPECT_EQ(Lit(CRect(60, 60, 79, 79)), 0) << "outside the spot";
        if (nIntensity == 0) {
            EXPECT_EQ(nLeft, 0);
        } else {
            EXPECT_EQ(nLeft, 60);
            const uint32_t nMiddle = glctx::ReadBack(100, 104, 1, 1)[0] & 0xFF;
            const uint32_t nRim = glctx::ReadBack(118, 100, 1, 1)[0] & 0xFF;
            EXPECT_GT(nMiddle, 100u);
            EXPECT_LE(nMiddle, 200u);
            EXPECT_LT(nRim, nMiddle / 2);
        }
        p->RemoveAndDelete();
    }
}

// A missing missile flies unseen and still delivers.
TEST_F(BamMissileDrawTest, BamMissileDrawMissingMissile)
{
    CGameDoor* pLauncher = Door(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(160, 100));
    pro_writer::Projectile dart = Dart();
    dart.missile = "OSNONE";
    CProbe* p = Make(dart);
    EXPECT_FALSE(p->IsVisible());
    p->Fire(m_pArea, pLauncher->GetId(), pTarget->GetId(), 0, 0, 0, 0);
    EXPECT_EQ(Draw(p, CRect(80, 80, 120, 120)), 0);
    EXPECT_GT(TicksToEnd(p->GetId()), 0);
    EXPECT_EQ(Deliveries(), (CSentEffects{{pTarget->GetId(), 7}}));
}

}  // namespace
