#include "projectile/projectile_fixture.h"

#include <memory>
#include <string>

#include "game/hex_bytes.h"
#include "game/rule_tables.h"
#include "projectile/ProjectileArea.h"
#include "projectile/ProjectileBAM.h"
#include "projectile/ProjectileCone.h"
#include "projectile/ProjectileResource.h"
#include "projectile/pro_writer.h"

namespace {

// The writer's bytes, once, against a dump made by hand from the layout.
TEST(ProResourceKind, WriterMatchesTheLayout)
{
    pro_writer::Projectile p;
    p.kind = 3;
    p.speed = 0x14;
    p.flags = 0x21;
    p.travel = "OSWHIZ";
    p.arrival = "OSTHUD";
    p.visual = "OSGLOW";
    p.sparkle = 5;
    p.bamFlags = 0x40;
    p.missile = "OSBOLT";
    p.missileSequence = 2;
    p.facingMode = 5;
    p.areaFlags = 0x404;
    p.triggerRadius = 0x30;
    p.explosionRadius = 0x100;
    p.secondary = 0x11;
    p.carrier = 0x62;
    const pro_writer::Bytes b = pro_writer::Write(p);
    ASSERT_EQ(b.size(), 0x300u);
    EXPECT_EQ(pro_writer::Bytes(b.begin(), b.begin() + 0x2C), Hex("50524f2056312e30 0300 1400 21000000"
                                                                   "4f535748495a0000 4f535448554400 00"
                                                                   "4f53474c4f570000 0500 0000"));
    EXPECT_EQ(pro_writer::Bytes(b.begin() + 0x100, b.begin() + 0x116),
              Hex("40000000 4f53424f4c540000 0000000000000000 02 00"));
    EXPECT_EQ(b[0x133], 5);
    EXPECT_EQ(pro_writer::Bytes(b.begin() + 0x200, b.begin() + 0x21C),
              Hex("04040000 3000 0001 0000000000000000 0000 0000 1100 00 00 00 00 6200"));
    pro_writer::Projectile shortOne;
    shortOne.size = 0x20;
    EXPECT_EQ(pro_writer::Write(shortOne).size(), 0x20u);
}

class FactoryTest : public ProjectileTest {
protected:
    void WritePro(const std::string& name, const pro_writer::Projectile& p) const
    {
        const pro_writer::Bytes bytes = pro_writer::Write(p);
        WriteOverride(name + ".pro", std::string(bytes.begin(), bytes.end()));
    }

    // "VEFProj" lists index 30 (OSGLOW) and 40 (OSSHINE), "Projectl"
    // lists 21 (a built-in index), 40, 65535 (number 0) and 300, and the
    // kinds from 50 on; the game then starts.
    void Install()
    {
        WriteOverride("VEFProj.ids", rule_tables::Ids({{30, "OSGLOW"}, {40, "OSSHINE"}, {21, "OSBUILT"}}));
        WriteOverride("Projectl.ids",
                      rule_tables::Ids({{21, "OSPLAIN"}, {40, "OSPLAIN"}, {65535, "OSPLAIN"}, {300, "OSPLAIN"},
                                        {50, "OSPLAIN"}, {51, "OSMISS"}, {52, "OSAREA"}, {53, "OSEMPTY"},
                                        {54, "OSSHORT2"}, {55, "OSSHORT3"}, {56, "OSSEVEN"}, {57, "OSMISSING"},
                                        {58, "OSPLAINXYZ"}}));
        pro_writer::Projectile plain;
        plain.speed = 15;
        plain.flags = 0x2 | 0x8;
        plain.travel = "OSWHIZ";
        plain.arrival = "OSTHUD";
        WritePro("OSPLAIN", plain);
        pro_writer::Projectile missile = plain;
        missile.kind = 2;
        missile.missile = "OSBOLT";
        WritePro("OSMISS", missile);
        pro_writer::Projectile area = plain;
        area.kind = 3;
        WritePro("OSAREA", area);
        pro_writer::Projectile empty = plain;
        empty.size = 8;
        WritePro("OSEMPTY", empty);
        pro_writer::Projectile short2 = missile;
        short2.size = 0x120;
        WritePro("OSSHORT2", short2);
        pro_writer::Projectile short3 = area;
        short3.size = 0x200;
        WritePro("OSSHORT3", short3);
        pro_writer::Projectile seven = plain;
        seven.kind = 7;
        WritePro("OSSEVEN", seven);
        pro_writer::Projectile cut;
        cut.travel = "OSWHIZ";
        WritePro("OSPLAINX", cut);
        Begin();
    }

    static std::unique_ptr<CProjectile> Make(uint16_t nNumber, CGameAIObject* pSource = nullptr)
    {
        return std::unique_ptr<CProjectile>(CProjectile::DecodeProjectile(nNumber, pSource));
    }
};

TEST_F(FactoryTest, FactoryBuiltInRows)
{
    Install();
    CGameDoor* pDoor = Door(CPoint(1, 1));
    const struct {
        uint16_t nNumber;
        uint16_t nIndex;
        bool bAims;
        const char* pszTravel;
        const char* pszArrival;
        int16_t nSpeed;
        bool bPlain;  // the projectile without a visual
    } cases[] = {
        {1, 0, false, "", "", 10, true},             // the plain projectile, sounds unchanged
        {22, 21, true, "TRA_30", "", 20, false},     // burning hands, listed in both tables: the tables are ignored
        {23, 22, false, "EFF_P19", "", 10, false},   // the sky strike
        {68, 67, true, "TRA_22", "", 20, false},     // the volley, a missile's speed
        {78, 77, true, "TRA_22", "", 20, false},
        {81, 80, false, "", "", 20, false},          // the chain
        {189, 188, true, "AMB_E42A", "AMB_E42A", 40, false},  // the fall, twice a missile's speed
        {208, 207, true, "EFF_P17", "", 10, false},  // the constructor aims, and its sound stays the travel sound
        {242, 241, false, "EFF_P78", "", 10, false},
        {266, 265, true, "EFF_M20", "EFF_M21", 40, false},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<CProjectile> p = Make(c.nNumber);
        EXPECT_EQ(dynamic_cast<CProjectileNone*>(p.get()) != nullptr, c.bPlain) << c.nNumber;
        if (c.nNumber == 22)
            EXPECT_NE(dynamic_cast<CProjectileBurningHands*>(p.get()), nullptr);
        EXPECT_EQ(p->GetProjectileType(), c.nIndex) << c.nNumber;
        EXPECT_EQ(p->GetTargetHeight(pDoor), c.bAims ? 32 : 0) << c.nNumber;
        EXPECT_TRUE(p->GetTravelSound() == c.pszTravel) << c.nNumber;
        EXPECT_TRUE(p->GetArrivalSound() == c.pszArrival) << c.nNumber;
        EXPECT_EQ(p->GetSpeed(), c.nSpeed) << c.nNumber;
        EXPECT_TRUE(p->GetVisualName().IsEmpty()) << c.nNumber;
    }
    // 14 is read as 4.
    for (uint16_t nNumber : {4, 14})
        EXPECT_EQ(Make(nNumber)->GetProjectileType(), 3) << nNumber;
    // The rows that read the source do so without one.
    CGameSprite* pSource = Creature(CPoint(100, 100));
    EXPECT_EQ(Make(81, pSource)->GetProjectileType(), 80);
    EXPECT_EQ(Make(266, pSource)->GetProjectileType(), 265);
}

TEST_F(FactoryTest, FactoryTablesAndNumbersOutsideTheBuiltIns)
{
    Install();
    const struct {
        uint16_t nNumber;
        uint16_t nIndex;
        const char* pszVisual;
        const char* pszTravel;
    } cases[] = {
        {31, 30, "OSGLOW", ""},        // the visual-projectile table
        {41, 40, "OSSHINE", ""},       // in both tables: the visual one wins
        {51, 50, "", "OSWHIZ"},        // the projectile table's resource
        {0, 65535, "", "OSWHIZ"},      // number 0 wraps past the built-ins
        {301, 300, "", "OSWHIZ"},      // above 266
        {267, 266, "", ""},            // listed nowhere
        {2, 1, "", ""},
        {59, 58, "", "OSWHIZ"},        // a name longer than 8 is cut: OSPLAINX
    };
    for (const auto& c : cases) {
        const std::unique_ptr<CProjectile> p = Make(c.nNumber);
        EXPECT_EQ(p->GetProjectileType(), c.nIndex) << c.nNumber;
        EXPECT_TRUE(p->GetVisualName() == c.pszVisual) << c.nNumber;
        EXPECT_TRUE(p->GetTravelSound() == c.pszTravel) << c.nNumber;
    }
}

TEST_F(FactoryTest, ProResourceKindAndLength)
{
    Install();
    const struct {
        uint16_t nNumber;
        const char* pszWhat;
        bool bFromHeader;
    } cases[] = {
        {51, "kind 1", true},
        {52, "kind 2", true},
        {53, "kind 3", true},
        {54, "8 bytes", false},
        {55, "kind 2 of 0x120 bytes", false},
        {56, "kind 3 of 0x200 bytes", false},
        {57, "kind 7", false},
        {58, "missing", false},
    };
    CGameDoor* pDoor = Door(CPoint(1, 1));
    for (const auto& c : cases) {
        const std::unique_ptr<CProjectile> p = Make(c.nNumber);
        if (c.nNumber == 52)
            EXPECT_NE(dynamic_cast<CProjectileBAM*>(p.get()), nullptr) << c.pszWhat;
        else if (c.nNumber == 53)
            EXPECT_NE(dynamic_cast<CProjectileArea*>(p.get()), nullptr) << c.pszWhat;
        else
            EXPECT_NE(dynamic_cast<CProjectileNone*>(p.get()), nullptr) << c.pszWhat;
        EXPECT_EQ(p->GetProjectileType(), c.nNumber - 1) << c.pszWhat;
        EXPECT_TRUE(p->GetTravelSound() == (c.bFromHeader ? "OSWHIZ" : "")) << c.pszWhat;
        EXPECT_TRUE(p->GetArrivalSound() == (c.bFromHeader ? "OSTHUD" : "")) << c.pszWhat;
        EXPECT_EQ(p->GetSpeed(), c.bFromHeader ? 15 : 10) << c.pszWhat;
        EXPECT_EQ(p->GetTargetHeight(pDoor), c.bFromHeader ? 32 : 0) << c.pszWhat;
    }

    const CProjectileResource missing(CResRef{});
    EXPECT_EQ(missing.GetData(), nullptr);
    EXPECT_EQ(missing.GetDataSize(), 0u);
    CResRef name;
    name = "OSEMPTY";
    const CProjectileResource empty(name);
    EXPECT_EQ(empty.GetDataSize(), 0u);
    name = "OSMISS";
    const CProjectileResource missile(name);
    ASSERT_NE(missile.GetData(), nullptr);
    EXPECT_EQ(missile.GetDataSize(), 0x200u - 8);
    EXPECT_EQ(missile.GetData()[0], 2);  // the kind, at offset 8
}

// Kind 1 delivers at once with its header's settings, and every effect it
// carries is marked with its index.
TEST_F(FactoryTest, ProResourceKindOneDeliversAtOnce)
{
    Install();
    CGameSprite* pSource = Creature(CPoint(100, 100));
    CGameSprite* pTarget = Creature(CPoint(200, 100));
    CProjectile* p = CProjectile::DecodeProjectile(51, pSource);
    CGameEffect* pEffect = Effect(2, 4);
    pEffect->GetRecord().m_nProjectileType = 999;
    p->AddEffect(pEffect);
    EXPECT_EQ(pEffect->GetRecord().m_nProjectileType, 50u);
    p->Fire(m_pArea, pSource->GetId(), pTarget->GetId(), 200, 100, 0, 0);
    const auto sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetTarget(), pTarget->GetId());
    EXPECT_EQ(sent[0]->GetEffect()->GetRecord().m_nProjectileType, 50u);
}

}  // namespace
