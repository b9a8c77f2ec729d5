// Level drain and the identity effects on creatures built from records and
// standing in a code-built area, over an installation whose rule tables fix
// the experience of every level and give each level a fixed number of hit
// points; the messages the other players are sent are read from the packet
// queue of an open session and run again through the real handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "effects/creature_area_fixture.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "game/ObjectTable.h"
#include "game/RemoteIdMap.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/character_tables.h"
#include "game/rule_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"
#include "projectile/GameSparkle.h"
#include "script/Script.h"

namespace level_identity_test {

using rule_tables::TwoDA;

constexpr uint16_t kTimed = 0;
constexpr uint16_t kPermanent = 1;
constexpr int32_t kPlayer = 101;  // this machine's player in the session

CGameEffect* MakeEffect(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2,
                        const char* pszResRef = "", uint32_t nDuration = 60)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nParam1 = nParam1;
    record.m_nParam2 = nParam2;
    record.m_nTiming = nTiming;
    record.m_nDuration = nDuration;
    std::copy_n(pszResRef, std::min<size_t>(8, std::char_traits<char>::length(pszResRef)), record.m_resRef);
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

size_t CountOpcode(const CGameEffectList& list, uint16_t nOpcode)
{
    size_t n = 0;
    for (const std::unique_ptr<CGameEffect>& p : list)
        n += p->GetOpcode() == nOpcode ? 1 : 0;
    return n;
}

class LevelIdentityTest : public RuleTest {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        RuleTest::SetUp();
        // Experience by level; a column the table lacks (a level of 0 or
        // below) reads -1. Every level gives 3 hit points to a fighter or a
        // thief and 2 to a mage, without dice.
        const character_tables::Row levels = character_tables::Levels(10);
        WriteOverride("XPLevel.2da",
                      TwoDA("-1", levels,
                            {{"FIGHTER", "0", "2000", "4000", "8000", "16000", "32000", "64000", "125000", "250000",
                              "500000"},
                             {"THIEF", "0", "1250", "2500", "5000", "10000", "20000", "40000", "70000", "110000",
                              "160000"},
                             {"MAGE", "0", "2500", "5000", "10000", "20000", "40000", "60000", "90000", "135000",
                              "250000"}}));
        WriteOverride("VIGWAR.2da", character_tables::HitPointTable("10", 1, "3"));
        WriteOverride("VIGROG.2da", character_tables::HitPointTable("6", 1, "3"));
        WriteOverride("VIGWIZ.2da", character_tables::HitPointTable("4", 1, "2"));
        Start();
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSMIRE", search_bitmap::Grid(40, 40, 1), 640, 480);
        m_pGame->GetWorldTimer().StartTime();
        m_pGame->GetWorldTimer().SetGameTime(9000);
    }

    static cre_writer::Creature Fighter(uint8_t nLevel, uint32_t nXP, uint16_t nMaxHitPoints)
    {
        cre_writer::Creature c;
        c.klass = 2;
        c.levels[0] = nLevel;
        c.xp = nXP;
        c.hitPoints = int16_t(nMaxHitPoints);
        c.maxHitPoints = nMaxHitPoints;
        c.scriptName = "OSGOLEM";
        return c;
    }

    // In the area, its statistics built twice so that the previous ones are
    // the record's too.
    CGameSprite* Enter(const cre_writer::Creature& c)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "identity");
        EXPECT_TRUE(p->IsBuilt());
        p->AddToArea(m_pArea, CPoint(200, 200), 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Rebuild(p);
        Rebuild(p);
        Handler().FlushQueue();
        return p;
    }

    static void Rebuild(CGameSprite* p)
    {
        p->SetEvaluateEffects(true);
        p->ProcessEffectList();
    }
    static void Apply(CGameSprite* p, CGameEffect* pEffect)
    {
        p->GetTimedEffectList().AddEffect(pEffect);
        Rebuild(p);
    }

    // A session in which this machine runs the creature, so that what it
    // tells the others is sent.
    CPacketQueue& Session(CGameSprite* p)
    {
        OpenSession(0);
        p->SetControllingPlayer(kPlayer);
        return m_pApp->GetNetwork().GetPacketQueue();
    }
    // The last sent message of the subtype arriving from another machine:
    // made from its payload, run by the handler.
    void Receive(CGameSprite* p, uint8_t nSubtype)
    {
        m_pGame->GetRemoteIdMap().Add(kPlayer, p->GetId(), p->GetId(), 0);
        const auto& sent = m_pApp->GetNetwork().GetPacketQueue().GetSent();
        auto it = std::find_if(sent.rbegin(), sent.rend(),
                               [nSubtype](const CPacket& packet) { return packet.m_nCode2 == nSubtype; });
        ASSERT_NE(it, sent.rend());
        std::vector<uint8_t> bytes = {0xFF, 'C', nSubtype};
        bytes.insert(bytes.end(), it->m_payload.begin(), it->m_payload.end());
        EXPECT_TRUE(Handler().ReceiveObjectMessage(0, bytes.data(), uint32_t(bytes.size())));
    }

    CGameArea* m_pArea = nullptr;
};

class LevelLossEffect : public LevelIdentityTest {};
class IdentityEffect : public LevelIdentityTest {};

// ---- Level drain ----

// A level-8 fighter with 40 hit points drained for good, by mode: the first
// level stored is the lowered one (within 0..50), experience the cell of
// that level, and the hit points those levels gave (3 each) are lost. A
// drain past level 1 keeps level 1 in the copy that the hit points are
// reckoned from, and the table's -1 below level 1 leaves no experience.
TEST_F(LevelLossEffect, PermanentDrainByMode)
{
    struct Case {
        uint32_t nMode, nValue;
        uint8_t nLevel;
        uint32_t nXP;
        uint16_t nMaxHitPoints;
    };
    const Case cases[] = {
        {1, 5, 5, 16000, 31},  // down to level 5: levels 6..8 go
        {0, 3, 5, 16000, 31},  // three levels
        {2, 50, 4, 8000, 28},  // half the levels
        {0, 10, 0, 0, 19},     // more than it has: levels 2..8 go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.nMode << " value " << c.nValue);
        CGameSprite* p = Enter(Fighter(8, 130000, 40));
        Apply(p, MakeEffect(96, kPermanent, c.nValue, c.nMode));
        EXPECT_EQ(p->GetBaseStats().m_level1, c.nLevel);
        EXPECT_EQ(p->GetBaseStats().m_xp, c.nXP);
        EXPECT_EQ(p->GetBaseStats().m_maxHitPointsBase, c.nMaxHitPoints);
        EXPECT_EQ(p->GetDerivedStats().m_level1, c.nLevel);
        EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 96), 0u);
    }
}

// A lasting drain lowers every build and leaves the record alone; once it
// is gone the next build has the record's levels, experience and hit
// points again.
TEST_F(LevelLossEffect, TemporaryDrainLastsWhileTheEffectDoes)
{
    CGameSprite* p = Enter(Fighter(8, 130000, 40));
    const int16_t nMax = p->GetDerivedStats().m_maxHitPoints;
    Apply(p, MakeEffect(96, kTimed, 5, 1));
    for (int nBuild = 0; nBuild < 2; nBuild++) {
        SCOPED_TRACE(nBuild);
        EXPECT_EQ(p->GetDerivedStats().m_level1, 5);
        EXPECT_EQ(p->GetDerivedStats().m_xp, 16000u);
        EXPECT_EQ(p->GetDerivedStats().m_maxHitPoints, nMax - 9);
        Rebuild(p);
    }
    EXPECT_EQ(p->GetBaseStats().m_level1, 8);
    EXPECT_EQ(p->GetBaseStats().m_xp, 130000u);
    p->GetTimedEffectList().RemoveEffects(*p, 96, nullptr);
    Rebuild(p);
    EXPECT_EQ(p->GetDerivedStats().m_level1, 8);
    EXPECT_EQ(p->GetDerivedStats().m_xp, 130000u);
    EXPECT_EQ(p->GetDerivedStats().m_maxHitPoints, nMax);
}

// A fighter/thief (levels 6 and 7) drained by 2: the experience is the sum
// of the two parts' cells, and each part loses its levels' hit points
// halved between the parts.
TEST_F(LevelLossEffect, MultiClassSumsItsParts)
{
    cre_writer::Creature c = Fighter(6, 60000, 40);
    c.klass = 9;
    c.levels[1] = 7;
    CGameSprite* p = Enter(c);
    ASSERT_EQ(p->GetDerivedStats().GetClassLevel(9, 4), 7);
    Apply(p, MakeEffect(96, kPermanent, 2, 0));
    EXPECT_EQ(p->GetBaseStats().m_xp, 8000u + 10000u);
    EXPECT_EQ(p->GetBaseStats().m_level1, 4);
    EXPECT_EQ(p->GetBaseStats().m_maxHitPointsBase, 40 - 2 - 2);
}

// A fighter who became a mage (flag 0x8) with mage level 9 over fighter
// level 7: the mage levels are drained, and the experience that fighter
// level 7 required stays on top of the mage's cell.
TEST_F(LevelLossEffect, DualClassKeepsItsFormerClassExperience)
{
    cre_writer::Creature c = Fighter(0, 200000, 40);
    c.klass = 7;
    c.flags = 0x8;
    CGameSprite* pProbe = Enter(c);
    // Where the record keeps each part's level.
    const bool bMageFirst = pProbe->GetDerivedStats().GetClassLevelPtr(7, 1) == &pProbe->GetDerivedStats().m_level1;
    c.levels[0] = bMageFirst ? 9 : 7;
    c.levels[1] = bMageFirst ? 7 : 9;
    CGameSprite* p = Enter(c);
    ASSERT_EQ(p->GetDerivedStats().GetClassLevel(7, 1), 9);
    ASSERT_EQ(p->GetDerivedStats().GetClassLevel(7, 2), 7);
    Apply(p, MakeEffect(96, kPermanent, 2, 0));
    EXPECT_EQ(p->GetBaseStats().m_xp, 60000u + 64000u);
    // Mage levels 8 and 9 gave 2 hit points each.
    EXPECT_EQ(p->GetBaseStats().m_maxHitPointsBase, 36);
}

// ---- Animation ----

// A change to the animation the creature has already shows and tells
// nothing; another is made once, told once, and stays without another word
// on later builds. With the second parameter 2 every other change goes; a
// permanent one writes the record.
TEST_F(IdentityEffect, AnimationChangeIsToldOnlyWhenItChanges)
{
    CGameSprite* p = Enter(Fighter(1, 0, 20));
    CPacketQueue& packets = Session(p);
    Apply(p, MakeEffect(53, kTimed, 0x6000, 0));
    EXPECT_EQ(packets.CountSent('C', CMessageSetAnimation::kSubtype), 0);
    EXPECT_EQ(p->GetAnimation().GetAnimationId(), 0x6000);
    p->GetTimedEffectList().RemoveEffects(*p, 53, nullptr);

    Apply(p, MakeEffect(53, kTimed, 0x6100, 0));
    EXPECT_EQ(p->GetAnimation().GetAnimationId(), 0x6100);
    EXPECT_EQ(p->GetBaseAnimationId(), 0x6000);
    EXPECT_EQ(packets.CountSent('C', CMessageSetAnimation::kSubtype), 1);
    Rebuild(p);
    EXPECT_EQ(packets.CountSent('C', CMessageSetAnimation::kSubtype), 1);

    p->GetTimedEffectList().AddEffect(MakeEffect(53, kTimed, 0x6300, 0));
    Apply(p, MakeEffect(53, kTimed, 0x6200, 2));
    ASSERT_EQ(CountOpcode(p->GetTimedEffectList(), 53), 1u);
    EXPECT_EQ(p->GetTimedEffectList().begin()->get()->GetParam1(), 0x6200u);
    EXPECT_EQ(p->GetAnimation().GetAnimationId(), 0x6200);
    p->GetTimedEffectList().RemoveEffects(*p, 53, nullptr);

    Apply(p, MakeEffect(53, kPermanent, 0x6300, 0));
    EXPECT_EQ(p->GetBaseAnimationId(), 0x6300);
    EXPECT_EQ(p->GetAnimation().GetAnimationId(), 0x6300);
    EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 53), 0u);
}

// A body with a larger footprint takes more of the search map, a walk
// under way is given up, and the caster's own look is taken when the
// second parameter is 1.
TEST_F(IdentityEffect, AnimationChangeSwapsTheFootprint)
{
    CGameSprite* p = Enter(Fighter(1, 0, 20));
    const CPoint cell(p->GetPosition().x / 16, p->GetPosition().y / 12);
    auto occupied = [this, cell] {
        int n = 0;
        for (int y = cell.y - 8; y <= cell.y + 8; y++)
            for (int x = cell.x - 8; x <= cell.x + 8; x++)
                n += (m_pArea->GetSearchMap().GetCellFlags(CPoint(x, y)) >> 1) != 0 ? 1 : 0;
        return n;
    };
    const int nBefore = occupied();
    ASSERT_GT(nBefore, 0);
    uint32_t nodes[] = {0, 1};
    p->SetPathNodes(std::vector<uint32_t>(nodes, nodes + 2));
    ASSERT_NE(p->GetPath(), nullptr);
    Apply(p, MakeEffect(53, kTimed, 0x1000, 0));
    ASSERT_EQ(p->GetAnimation().GetAnimationId(), 0x1000);
    EXPECT_GT(occupied(), nBefore);
    EXPECT_EQ(Queued<CMessageClearPath>().size(), 1u);
    EXPECT_EQ(p->GetTimedEffectList().begin()->get()->GetRecord().m_nParam3, 5u);

    CGameSprite* pCaster = Enter(Fighter(1, 0, 20));
    pCaster->SetBaseAnimationId(0x6200);
    CGameSprite* pTarget = Enter(Fighter(1, 0, 20));
    CGameEffect* pEffect = MakeEffect(53, kTimed, 0x6100, 1);
    pEffect->SetSourceId(pCaster->GetId(), -1);
    pTarget->AddEffect(pEffect, 1, 0, 0);
    Rebuild(pTarget);
    EXPECT_EQ(pTarget->GetAnimation().GetAnimationId(), 0x6200);
}

// ---- Sex ----

// Two toggles in one build turn a man into a woman once, told once; the
// gender of the live and first saved specifiers follows, the record's does
// not. The toggles leaving give the record's body and gender back.
TEST_F(IdentityEffect, TwoSexTogglesInOneBuildTurnOnce)
{
    CGameSprite* p = Enter(Fighter(1, 0, 20));
    CPacketQueue& packets = Session(p);
    p->GetTimedEffectList().AddEffect(MakeEffect(71, kTimed, 0, 0));
    Apply(p, MakeEffect(71, kTimed, 0, 0));
    for (int nBuild = 0; nBuild < 2; nBuild++) {
        SCOPED_TRACE(nBuild);
        EXPECT_EQ(p->GetAnimation().GetAnimationId(), 0x6010);
        EXPECT_EQ(p->GetAIType().GetGender(), 2);
        EXPECT_EQ(p->GetStoredAIType().GetGender(), 2);
        EXPECT_EQ(p->GetStoredAIType2().GetGender(), 1);
        EXPECT_EQ(packets.CountSent('C', CMessageSetAnimation::kSubtype), 1);
        Rebuild(p);
    }
    p->GetTimedEffectList().RemoveEffects(*p, 71, nullptr);
    EXPECT_EQ(p->GetAnimation().GetAnimationId(), 0x6000);
    EXPECT_EQ(p->GetAIType().GetGender(), 1);
    EXPECT_EQ(packets.CountSent('C', CMessageSetAnimation::kSubtype), 2);

    // Set for good: the record's animation and all three genders.
    Apply(p, MakeEffect(71, kPermanent, 2, 1));
    EXPECT_EQ(p->GetBaseAnimationId(), 0x6010);
    EXPECT_EQ(p->GetStoredAIType2().GetGender(), 2);
    EXPECT_EQ(p->GetAnimation().GetAnimationId(), 0x6010);
}

// A creature without a character animation is left as it is; the effect
// only ends.
TEST_F(IdentityEffect, SexChangeOnAMonsterOnlyEnds)
{
    cre_writer::Creature c = Fighter(1, 0, 20);
    c.animation = 0x7F00;
    c.gender = 2;
    CGameSprite* p = Enter(c);
    const uint16_t nId = p->GetAnimation().GetAnimationId();
    Apply(p, MakeEffect(71, kTimed, 0, 0));
    EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 71), 0u);
    EXPECT_EQ(p->GetAnimation().GetAnimationId(), nId);
    EXPECT_EQ(p->GetBaseAnimationId(), 0x7F00);
    EXPECT_EQ(p->GetAIType().GetGender(), 2);
    EXPECT_EQ(p->GetStoredAIType().GetGender(), 2);
}

// ---- Alignment and the specifier's fields ----

// Reversal swaps good and evil, law and chaos; true neutral stays, and a
// value that is no alignment becomes none. A lasting one changes the live
// and first saved specifiers on every build, a permanent one the record's.
TEST_F(IdentityEffect, AlignmentAndFieldChanges)
{
    struct Case {
        uint16_t nOpcode;
        uint32_t nParam1, nParam2;
        uint8_t nAlignment;   // the record's
        uint8_t nExpected;    // the alignment after
        uint8_t nSpecific;    // the specific byte after
    };
    const Case cases[] = {
        {56, 0, 0, 0x11, 0x33, 0}, {56, 0, 0, 0x22, 0x22, 0}, {56, 0, 0, 0x13, 0x31, 0},
        {56, 0, 0, 0x21, 0x23, 0}, {56, 0, 0, 0x44, 0x00, 0}, {57, 0, 0x1232, 0x11, 0x32, 0},
        {72, 0x307, 4, 0x11, 0x11, 7},   // field 4, the specific byte: the low byte of the first parameter
        {72, 0x37, 6, 0x11, 0x37, 0},    // field 6, the alignment
        {72, 9, 7, 0x11, 0x11, 0},       // no such field
    };
    for (const Case& c : cases) {
        for (uint16_t nTiming : {kTimed, kPermanent}) {
            SCOPED_TRACE(testing::Message() << c.nOpcode << " of " << int(c.nAlignment) << " timing " << nTiming);
            cre_writer::Creature body = Fighter(1, 0, 20);
            body.alignment = c.nAlignment;
            CGameSprite* p = Enter(body);
            Apply(p, MakeEffect(c.nOpcode, nTiming, c.nParam1, c.nParam2));
            Rebuild(p);
            EXPECT_EQ(p->GetAIType().GetAlignment(), c.nExpected);
            EXPECT_EQ(p->GetStoredAIType().GetAlignment(), c.nExpected);
            EXPECT_EQ(p->GetAIType().GetSpecific(), c.nSpecific);
            const bool bRecord = nTiming == kPermanent;
            EXPECT_EQ(p->GetStoredAIType2().GetAlignment(), bRecord ? c.nExpected : c.nAlignment);
            EXPECT_EQ(p->GetStoredAIType2().GetSpecific(), bRecord ? c.nSpecific : 0);
        }
    }
}

// ---- Script, name and portraits ----

// A portrait effect keeps the portrait it replaced and puts it back when it
// ends; each change is told to the others, and the message run where it
// arrives sets the portrait of that size in the record.
TEST_F(IdentityEffect, PortraitRestoredOnRemoval)
{
    OpenSession(0);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    for (uint32_t nSize : {0u, 1u}) {
        SCOPED_TRACE(nSize);
        const bool bLarge = nSize == 1;
        cre_writer::Creature c = Fighter(1, 0, 20);
        c.portraitSmall = "OSFACE1S";
        c.portraitLarge = "OSFACE1L";
        CGameSprite* p = Enter(c);
        p->SetControllingPlayer(kPlayer);
        const uint8_t nSubtype = bLarge ? CMessageSetLargePortrait::kSubtype : CMessageSetSmallPortrait::kSubtype;
        const int nSentBefore = packets.CountSent('C', nSubtype);
        auto portrait = [p, bLarge] { return bLarge ? p->GetPortraitLarge() : p->GetPortraitSmall(); };
        auto other = [p, bLarge] { return bLarge ? p->GetPortraitSmall() : p->GetPortraitLarge(); };
        Apply(p, MakeEffect(107, kTimed, 0, nSize, "OSFACE2"));
        Rebuild(p);
        EXPECT_TRUE(portrait() == "OSFACE2");
        EXPECT_EQ(packets.CountSent('C', nSubtype), nSentBefore + 1);

        p->GetTimedEffectList().RemoveEffects(*p, 107, nullptr);
        EXPECT_TRUE(portrait() == (bLarge ? "OSFACE1L" : "OSFACE1S"));
        EXPECT_TRUE(other() == (bLarge ? "OSFACE1S" : "OSFACE1L"));
        EXPECT_EQ(packets.CountSent('C', nSubtype), nSentBefore + 2);

        // The restoring message arrives at a machine that shows another.
        CResRef shown;
        shown = "OSOTHER";
        if (bLarge)
            p->SetPortraitLarge(shown);
        else
            p->SetPortraitSmall(shown);
        Receive(p, nSubtype);
        EXPECT_TRUE(portrait() == (bLarge ? "OSFACE1L" : "OSFACE1S"));
        EXPECT_TRUE(other() == (bLarge ? "OSFACE1S" : "OSFACE1L"));
    }
    // A permanent one stays when it ends.
    CGameSprite* p = Enter(Fighter(1, 0, 20));
    Apply(p, MakeEffect(107, kPermanent, 0, 0, "OSFACE3"));
    EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 107), 0u);
    EXPECT_TRUE(p->GetPortraitSmall() == "OSFACE3");
}

// "SETAISCRIPT" without a resource only ends; with one it installs a script
// at the level the second parameter names. "NAME" writes the record's name.
TEST_F(IdentityEffect, ScriptAndName)
{
    CGameSprite* p = Enter(Fighter(1, 0, 20));
    // Level 4, the class script, has slot 3.
    const CScript* pBefore = p->GetScript(3);
    Apply(p, MakeEffect(82, kTimed, 0, 4));
    EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 82), 0u);
    EXPECT_EQ(p->GetScript(3), pBefore);
    Apply(p, MakeEffect(82, kTimed, 0, 4, "OSGUARD"));
    EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 82), 0u);
    ASSERT_NE(p->GetScript(3), nullptr);
    EXPECT_TRUE(p->GetScript(3)->GetResRef() == "OSGUARD");

    Apply(p, MakeEffect(103, kTimed, 19001, 0));
    EXPECT_EQ(p->GetOwnNameStrRef(), 19001u);
    EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 103), 0u);
}

// ---- Sparkle ----

// Kind 1 throws one burst of streams, kind 3 keeps sparkling; any other
// kind shows nothing. The effect ends at once in every case.
TEST_F(IdentityEffect, SparkleKinds)
{
    auto sparkles = [this] { return effect_fixture::SparklesIn(*m_pArea); };
    CGameSprite* p = Enter(Fighter(1, 0, 20));
    Apply(p, MakeEffect(41, kTimed, 0x10004, 2));
    EXPECT_TRUE(sparkles().empty());
    Apply(p, MakeEffect(41, kTimed, 0x10004, 1));
    std::vector<CGameSparkle*> found = sparkles();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetKind(), 4);
    EXPECT_EQ(found[0]->GetFlags(), CGameSparkle::kFlagStreams);
    Apply(p, MakeEffect(41, kTimed, 7, 0x10003));
    found = sparkles();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const CGameSparkle* pSparkle) {
        return pSparkle->GetKind() == 7 && pSparkle->GetFlags() == CGameSparkle::kFlagRepeat;
    }));
    EXPECT_EQ(CountOpcode(p->GetTimedEffectList(), 41), 0u);
}

}  // namespace level_identity_test
