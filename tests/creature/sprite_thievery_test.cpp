// A thief's bodies: the stealth attempt, taking off traps, picking and
// forcing locks. The area is a real file in a temporary installation with
// a door, a trap region and a chest; the rule tables of experience and
// strength are written there; each roll is picked by finding the seed that
// draws it, and the messages run through the real handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/area_writer.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/area_creature.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "game/rule_tables.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "game/GameMode.h"
#include "ui/GameButtonArray.h"
#include "video/VidMode.h"

namespace {

const CPoint kHere(200, 200);
const CPoint kDoorAt(230, 200), kChestAt(200, 230), kRegionAt(185, 190);

// The first seed from which RandomInRange(nHigh, nLow) draws nWanted.
uint32_t SeedForDraw(int32_t nHigh, int32_t nLow, int32_t nWanted)
{
    for (uint32_t nSeed = 1; nSeed < 100000; nSeed++) {
        SeedRandom(nSeed);
        if (RandomInRange(nHigh, nLow) == nWanted)
            return nSeed;
    }
    ADD_FAILURE() << "no seed draws " << nWanted;
    return 1;
}

class ThieveryTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // XPBonus: row 0 picked locks, row 1 removed traps, by level - 1.
        WriteOverride("XPBonus.2da", rule_tables::TwoDA("0", {"L1", "L2", "L3"},
                                                         {{"LOCK", "11", "12", "13"}, {"TRAP", "21", "22", "23"}}));
        std::vector<rule_tables::Row> strmod, strmodex;
        for (int n = 0; n <= 25; n++)
            strmod.push_back({std::to_string(n), "0", "0", n == 18 ? "15" : "0", "0"});
        for (int n = 0; n <= 100; n++)
            strmodex.push_back({std::to_string(n), "0", "0", n == 50 ? "5" : "0", "0"});
        WriteOverride("STRMOD.2da", rule_tables::TwoDA("0", {"TO_HIT", "DAMAGE", "BEND", "WEIGHT"}, strmod));
        WriteOverride("STRMODEX.2da", rule_tables::TwoDA("0", {"TO_HIT", "DAMAGE", "BEND", "WEIGHT"}, strmodex));
        Start();
        MakeArea();
    }

    void TearDown() override
    {
        g_pVidMode = m_pKeptVidMode;
        VisGameTest::TearDown();
    }

    // "OSTHF": a door whose closed outline starts at kDoorAt, a trap
    // region whose box starts at kRegionAt, a chest at kChestAt; every cell
    // open and seen.
    void MakeArea()
    {
        using area_writer::Rec;
        area_writer::Area a;
        a.header.Ref(0x08, "OSTHF").U16(0x10, 640).U16(0x12, 480);
        a.records[area_writer::kPoints].push_back(Rec(4).Pt(0, uint16_t(kDoorAt.x), uint16_t(kDoorAt.y)).b);
        a.records[area_writer::kDoors].push_back(Rec(256)
                                                     .Name(0, "OSGATE")
                                                     .Range(0x34, 0, 1)
                                                     .Pt(0xB0, uint16_t(kDoorAt.x), uint16_t(kDoorAt.y))
                                                     .Pt(0xB4, uint16_t(kDoorAt.x), uint16_t(kDoorAt.y))
                                                     .b);
        a.records[area_writer::kRegions].push_back(Rec(192)
                                                       .Name(0, "OSSNARE")
                                                       .U16(0x20, CGameTrigger::kKindTrap)
                                                       .Pt(0x22, uint16_t(kRegionAt.x), uint16_t(kRegionAt.y))
                                                       .Pt(0x26, uint16_t(kRegionAt.x + 20), uint16_t(kRegionAt.y + 20))
                                                       .b);
        a.records[area_writer::kContainers].push_back(
            Rec(192).Name(0, "OSCOFFER").Pt(0x20, uint16_t(kChestAt.x), uint16_t(kChestAt.y)).U16(0x24, 1).b);
        m_pArea = search_bitmap::MakeSeenArea(*m_pGame, "OSTHF", a, search_bitmap::Grid(40, 40, 1));
        ASSERT_NE(m_pArea, nullptr);
    }

    CGameDoor& Door() { return *m_pArea->GetDoors().at(0); }
    CGameTrigger& Region() { return *m_pArea->GetRegions().at(0); }
    CGameContainer& Chest() { return *m_pArea->GetContainers().at(0); }

    CGameSprite* Enter(CPoint pt, const cre_writer::Creature& c)
    {
        CGameSprite* p = area_creature::Enter(*m_pArea, pt, c, "thief");
        Handler().FlushQueue();
        return p;
    }
    // A party thief of level 3 (XPBonus column 2).
    CGameSprite* Thief(CPoint pt = kHere)
    {
        cre_writer::Creature c;
        c.klass = 4;
        c.levels[0] = 3;
        CGameSprite* p = Enter(pt, c);
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
        Handler().FlushQueue();
        return p;
    }

    // The light the creature stands in: 0 or 50.
    void SetLight(int nLevel)
    {
        m_pArea->SetAreaType(0x2);
        g_pVidMode = &m_vidMode;
        m_vidMode.m_rgbLightColor = nLevel == 50 ? 0xFFFFFF : 0xC86464;
    }

    std::vector<const CGameEffect*> EffectsTo(int32_t nTarget)
    {
        std::vector<const CGameEffect*> found;
        for (const CMessageAddEffect* p : Queued<CMessageAddEffect>())
            if (p->GetTarget() == nTarget)
                found.push_back(p->GetEffect());
        return found;
    }
    std::vector<uint16_t> TriggersTo(int32_t nTarget)
    {
        std::vector<uint16_t> found;
        for (const CMessageAddTrigger* p : Queued<CMessageAddTrigger>())
            if (p->GetTarget() == nTarget)
                found.push_back(p->GetTrigger().GetId());
        return found;
    }
    // The experience the party was given by the queued messages.
    uint32_t ExperienceGiven()
    {
        uint32_t n = 0;
        for (const CMessageAddEffect* p : Queued<CMessageAddEffect>())
            if (p->GetEffect()->GetOpcode() == 104)
                n += p->GetEffect()->GetParam1();
        return n;
    }
    // The feedback records fn asks of the creature, held back as a dialog
    // holds them.
    template <typename F>
    std::vector<CGameSprite::CFeedbackRecord> Feedback(CGameSprite& s, F fn)
    {
        const int32_t nMode = m_pGame->GetGameMode().m_nMode;
        m_pGame->GetGameMode().m_nMode = CGameMode::kModeDialog;
        const size_t nBefore = s.GetDeferredFeedback().size();
        fn();
        m_pGame->GetGameMode().m_nMode = nMode;
        return {s.GetDeferredFeedback().begin() + long(nBefore), s.GetDeferredFeedback().end()};
    }
    static std::vector<uint16_t> Kinds(const std::vector<CGameSprite::CFeedbackRecord>& records)
    {
        std::vector<uint16_t> kinds;
        for (const auto& r : records)
            kinds.push_back(r.m_nKind);
        return kinds;
    }
    uint32_t Now() { return m_pGame->GetWorldTimer().GetGameTime(); }
    // Runs the queued messages and those their runs post.
    void RunMessages()
    {
        Handler().Update();
        Handler().Update();
    }

    CGameArea* m_pArea = nullptr;
    CVidMode m_vidMode;
    CVidMode* m_pKeptVidMode = g_pVidMode;
};

using StealthAttempt = ThieveryTest;
using TrapRemoval = ThieveryTest;
using LockPick = ThieveryTest;
using LockForce = ThieveryTest;

}  // namespace

// ---- The stealth attempt

// r = RandomInRange(100, -luck) + 1 against (100 - light) x skill / 100,
// with an enemy in sight only kit 33 (0x4000 ignored) slipping away.
TEST_F(StealthAttempt, RollLightAndWatchers)
{
    struct Case {
        const char* pszWhat;
        int32_t nRoll, nSkill, nLight;
        bool bEnemy;
        uint32_t nKit;
        bool bHides;
    } cases[] = {
        {"roll 100 above skill 100", 100, 200, 0, false, 0, false},
        {"roll 99 under skill 200", 99, 200, 0, false, 0, true},
        {"dark keeps the skill", 80, 80, 0, false, 0, true},
        {"dark, one above", 81, 80, 0, false, 0, false},
        {"full light halves it", 40, 80, 50, false, 0, true},
        {"full light, one above", 41, 80, 50, false, 0, false},
        {"enemy in sight", 1, 100, 0, true, 0, false},
        {"enemy in sight, kit 33", 1, 100, 0, true, 0x4000 | 33, true},
    };
    cre_writer::Creature thief;
    thief.klass = 4;
    CGameSprite* p = Enter(kHere, thief);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        SetLight(c.nLight);
        p->SetKitRaw(c.nKit);
        p->SetHidden(false);
        p->SetModalState(CGameSprite::kModalNone);
        p->SetButtonBarCountdown(0);
        CGameSprite* pEnemy = nullptr;
        if (c.bEnemy) {
            cre_writer::Creature foe;
            foe.enemyAlly = 255;
            pEnemy = Enter(CPoint(230, 210), foe);
        }
        p->GetActiveStats().m_stealth = int16_t(c.nSkill);
        p->GetActiveStats().m_hideInShadows = uint32_t(c.nSkill);
        p->SetStealthMark(7);
        const int32_t nSounds = p->GetPositionSoundCount();
        SeedRandom(SeedForDraw(100, 0, c.nRoll - 1));
        EXPECT_EQ(p->TryStealth(), CGameAIObject::kActionDone);
        EXPECT_EQ(p->IsHidden(), c.bHides);
        if (c.bHides) {
            EXPECT_EQ(p->GetModalState(), CGameSprite::kModalHiding);
            EXPECT_EQ(m_pGame->GetButtonArray().GetSelectedButton(), 11);
            EXPECT_EQ(p->GetLastFeedBackKind(), 17);
            EXPECT_EQ(p->GetPositionSoundCount(), nSounds + 1);
            EXPECT_EQ(p->GetSound().GetResRef(), "ACT_07");
            EXPECT_EQ(p->GetStealthMark(), 0u);
            const auto effects = EffectsTo(p->GetId());
            ASSERT_EQ(effects.size(), 1u);
            EXPECT_EQ(effects[0]->GetOpcode(), 20);
            EXPECT_EQ(effects[0]->GetParam1(), 1u);
            EXPECT_EQ(effects[0]->GetParam2(), 0u);
            EXPECT_EQ(effects[0]->GetTimingMode(), CGameEffect::kTimingEndTime);
            EXPECT_EQ(effects[0]->GetDuration(), Now() + 300);
        } else {
            EXPECT_EQ(p->GetModalState(), CGameSprite::kModalNone);
            EXPECT_EQ(p->GetButtonBarCountdown(), 90);
            EXPECT_EQ(p->GetLastFeedBackKind(), 13);
            EXPECT_EQ(p->GetStealthMark(), 7u);
            EXPECT_TRUE(EffectsTo(p->GetId()).empty());
        }
        Handler().FlushQueue();
        // Hidden already: no sound the second time.
        if (c.bHides) {
            SeedRandom(SeedForDraw(100, 0, c.nRoll - 1));
            p->TryStealth();
            EXPECT_EQ(p->GetPositionSoundCount(), nSounds + 1);
            Handler().FlushQueue();
        }
        if (pEnemy != nullptr) {
            pEnemy->RemoveFromArea();
            m_pArea->UpdateObjectLists();
            Handler().FlushQueue();
        }
    }
}

// The button lock of opcode 144 on button 0, built into the statistics,
// forbids the attempt; a button beyond 13 locks nothing.
TEST_F(StealthAttempt, ForbiddenByButtonLock)
{
    CGameSprite* p = Thief();
    const auto lock = [&](uint32_t nButton) {
        auto* pLock = new CGameEffectDisableButton();
        pLock->SetParam2(nButton);
        pLock->SetTiming(9);
        p->GetTimedEffectList().AddEffect(pLock);
        p->SetEvaluateEffects(true);
        p->ProcessEffectList();
    };
    lock(14);
    for (uint32_t n : p->GetActiveStats().m_flags)
        EXPECT_EQ(n, 0u);
    lock(0);
    ASSERT_EQ(p->GetActiveStats().m_flags[0], 1u);
    p->GetActiveStats().m_stealth = 200;
    p->GetActiveStats().m_hideInShadows = 200;
    SeedRandom(SeedForDraw(100, 0, 0));
    const auto kinds = Kinds(Feedback(*p, [&] { p->TryStealth(); }));
    EXPECT_FALSE(p->IsHidden());
    EXPECT_EQ(kinds, std::vector<uint16_t>{13});
    EXPECT_EQ(p->GetButtonBarCountdown(), 90);
}

// ---- Traps

// From luck 10 on the added part is always 9; with none it lies in 0..9.
TEST_F(TrapRemoval, SkillRollWithLuck)
{
    CGameSprite* p = Thief();
    for (uint32_t nSeed = 1; nSeed <= 40; nSeed++) {
        SeedRandom(nSeed);
        p->GetActiveStats().m_luck = 12;
        EXPECT_EQ(p->RollThiefSkill(50), 59) << nSeed;
        p->GetActiveStats().m_luck = 0;
        const int32_t n = p->RollThiefSkill(50);
        EXPECT_TRUE(n >= 50 && n <= 59) << n;
    }
}

// Removed when the difficulty is under the roll and not 100; otherwise the
// trap springs when the difficulty exceeds the roll by more than 25, taken
// unsigned (a roll past 100 against a trap of 100 wraps and springs). A
// door or chest whose trap re-arms keeps it; a region always keeps it.
TEST_F(TrapRemoval, ByKindAndDifficulty)
{
    enum Kind { kDoor, kChest, kRegion };
    struct Case {
        const char* pszWhat;
        Kind nKind;
        uint16_t nDifficulty;
        int16_t nSkill;  // the roll is skill + 9 (luck 12)
        bool bRearms;
        std::vector<uint16_t> triggers;
        bool bStillTrapped;
    } cases[] = {
        {"door removed", kDoor, 30, 31, false, {86}, false},
        {"chest removed", kChest, 30, 31, false, {86}, false},
        {"region removed", kRegion, 30, 31, false, {86}, false},
        {"door of 100 never removed, springs", kDoor, 100, 100, false, {82, 95}, false},
        {"door of 100, roll 100 fails quietly", kDoor, 100, 91, false, {95}, true},
        {"door of 100, roll 101 springs", kDoor, 100, 92, false, {82, 95}, false},
        {"door of 100, roll 89 fails quietly", kDoor, 100, 80, false, {95}, true},
        {"re-arming door springs and stays", kDoor, 100, 100, true, {82, 95}, true},
        {"re-arming chest springs and stays", kChest, 100, 100, true, {82, 95}, true},
        {"chest springs", kChest, 60, 20, false, {82, 95}, false},
        {"region springs and stays", kRegion, 60, 20, false, {76, 95}, true},
        {"difficulty 25 above fails quietly", kChest, 54, 20, false, {95}, true},
    };
    CGameSprite* p = Thief();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CGameAIObject* pTarget = nullptr;
        switch (c.nKind) {
        case kDoor:
            Door().SetFlags(c.bRearms ? 0x4 : 0);
            Door().SetTrapped(1), Door().SetTrapDetected(1);
            Door().m_nTrapRemovalDifficulty = c.nDifficulty;
            Door().SetHighlightTime(40);
            pTarget = &Door();
            break;
        case kChest:
            Chest().SetFlags(c.bRearms ? 0x8 : 0);
            Chest().SetTrapped(1), Chest().SetTrapDetected(1);
            Chest().m_nTrapRemovalDifficulty = c.nDifficulty;
            Chest().SetHighlightTime(40);
            pTarget = &Chest();
            break;
        case kRegion:
            Region().SetFlags(0);
            Region().SetTrapped(1), Region().SetTrapDetected(1);
            Region().m_nTrapRemovalDifficulty = c.nDifficulty;
            pTarget = &Region();
            break;
        }
        p->GetActiveStats().m_traps = c.nSkill;
        p->GetActiveStats().m_luck = 12;
        const bool bRemoved = c.triggers == std::vector<uint16_t>{86};
        std::vector<uint16_t> kinds;
        kinds = Kinds(Feedback(*p, [&] { EXPECT_EQ(p->RemoveTrap(pTarget), CGameAIObject::kActionDone); }));
        EXPECT_EQ(TriggersTo(pTarget->GetId()), c.triggers);
        EXPECT_EQ(kinds, std::vector<uint16_t>{uint16_t(bRemoved ? 10 : 39)});
        EXPECT_EQ(ExperienceGiven(), bRemoved ? 23u : 0u);
        RunMessages();
        switch (c.nKind) {
        case kDoor:
            EXPECT_EQ(Door().GetTrapped() != 0, c.bStillTrapped);
            if (bRemoved) {
                EXPECT_EQ(Door().GetHighlightTime(), 0u);
            }
            break;
        case kChest:
            EXPECT_EQ(Chest().GetTrapped() != 0, c.bStillTrapped);
            EXPECT_EQ(Chest().GetTrapDetected() == 0, bRemoved);
            break;
        case kRegion:
            EXPECT_EQ(Region().GetTrapped() != 0, c.bStillTrapped);
            break;
        }
    }
}

// No trap, a disarmed region (bit 0x100) or another kind of target: no
// roll, no trigger; a creature is no target at all.
TEST_F(TrapRemoval, WithoutATrap)
{
    CGameSprite* p = Thief();
    Door().SetTrapped(0);
    Region().SetTrapped(1);
    Region().SetFlags(CGameTrigger::kFlagDeactivated);
    cre_writer::Creature other;
    CGameSprite* pOther = Enter(CPoint(210, 210), other);
    for (CGameObject* pTarget : {static_cast<CGameObject*>(&Door()), static_cast<CGameObject*>(&Region()),
                                 static_cast<CGameObject*>(pOther), static_cast<CGameObject*>(nullptr)}) {
        EXPECT_EQ(p->RemoveTrap(pTarget), CGameAIObject::kActionDone);
        EXPECT_TRUE(Queued<CMessageAddTrigger>().empty());
        Handler().FlushQueue();
    }
    EXPECT_EQ(p->GetLastFeedBackKind(), 0);
}

// Far from a door the body walks and rolls nothing yet.
TEST_F(TrapRemoval, WalksToAFarDoor)
{
    CGameSprite* p = Thief(CPoint(500, 400));
    Door().SetTrapped(1);
    Door().m_nTrapRemovalDifficulty = 1;
    p->GetActiveStats().m_traps = 100;
    EXPECT_NE(p->RemoveTrap(&Door()), CGameAIObject::kActionDone);
    EXPECT_TRUE(TriggersTo(Door().GetId()).empty());
    EXPECT_NE(Door().GetTrapped(), 0);
}

// ---- Picking locks

TEST_F(LockPick, ByDifficulty)
{
    struct Case {
        const char* pszWhat;
        bool bDoor;
        uint16_t nDifficulty;
        int16_t nSkill;  // the roll is skill + 9 (luck 12)
        uint16_t nTrigger;
        uint16_t nFeedback;
        const char* pszSound;
        bool bOpens;
    } cases[] = {
        {"door picked", true, 20, 12, 87, 8, "AMB_D21D", true},
        {"chest picked", false, 20, 12, 87, 8, "AMB_D21D", true},
        {"door resists", true, 50, 12, 96, 9, "AMB_D21", false},
        {"door of 100", true, 100, 200, 96, 49, "AMB_D21", false},
        {"chest of 100", false, 100, 200, 96, 49, "AMB_D21", false},
    };
    CGameSprite* p = Thief();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CGameAIObject* pTarget = nullptr;
        if (c.bDoor) {
            Door().SetFlags(0x2);
            Door().m_nLockDifficulty = c.nDifficulty;
            Door().m_nLockedText = 4321;
            pTarget = &Door();
        } else {
            Chest().SetFlags(0x1);
            Chest().m_nLockDifficulty = c.nDifficulty;
            Chest().m_nLockedText = 4322;
            pTarget = &Chest();
        }
        p->GetActiveStats().m_lockPicking = c.nSkill;
        p->GetActiveStats().m_luck = 12;
        const int32_t nSounds = p->GetPositionSoundCount();
        const auto records =
            Feedback(*p, [&] { EXPECT_EQ(p->PickLock(pTarget), CGameAIObject::kActionDone); });
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].m_nKind, c.nFeedback);
        if (c.nFeedback == 49) {
            EXPECT_EQ(records[0].m_nD, c.bDoor ? 4321 : 4322);
        }
        EXPECT_EQ(TriggersTo(pTarget->GetId()), std::vector<uint16_t>{c.nTrigger});
        EXPECT_EQ(p->GetPositionSoundCount(), nSounds + 1);
        EXPECT_EQ(p->GetSound().GetResRef(), c.pszSound);
        EXPECT_EQ(ExperienceGiven(), c.bOpens ? 13u : 0u);
        RunMessages();
        const uint32_t dwFlags = c.bDoor ? Door().GetStoredFlags() : Chest().GetStoredFlags();
        EXPECT_EQ(dwFlags, c.bOpens ? 0u : (c.bDoor ? 0x2u : 0x1u));
    }
}

// Neither door nor chest fails; an unlocked lock and a walk roll nothing;
// an invisible thief shows itself first.
TEST_F(LockPick, TargetsAndVisibility)
{
    CGameSprite* p = Thief();
    EXPECT_EQ(p->PickLock(nullptr), CGameAIObject::kActionFailed);
    EXPECT_EQ(p->PickLock(&Region()), CGameAIObject::kActionFailed);
    Handler().FlushQueue();

    Chest().SetFlags(0);
    p->GetActiveStats().m_generalState |= 0x10;
    EXPECT_EQ(p->PickLock(&Chest()), CGameAIObject::kActionDone);
    EXPECT_TRUE(TriggersTo(Chest().GetId()).empty());
    const auto effects = EffectsTo(p->GetId());
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->GetOpcode(), 136);
    EXPECT_EQ(effects[0]->GetTimingMode(), CGameEffect::kTimingPermanent);
    Handler().FlushQueue();

    CGameSprite* pFar = Thief(CPoint(500, 400));
    Chest().SetFlags(0x1);
    Chest().m_nLockDifficulty = 1;
    pFar->GetActiveStats().m_lockPicking = 100;
    EXPECT_NE(pFar->PickLock(&Chest()), CGameAIObject::kActionDone);
    EXPECT_TRUE(TriggersTo(Chest().GetId()).empty());
}

// ---- Forcing locks

// chance = STRMOD (column 2, strength) + STRMODEX (column 2, exceptional
// strength) + the luck part: 15 + 5 + 9 = 29 at 18/50 with luck 12.
TEST_F(LockForce, ByStrength)
{
    struct Case {
        const char* pszWhat;
        bool bDoor;
        uint32_t dwFlags;
        uint16_t nDifficulty;
        std::vector<uint16_t> triggers;
        uint16_t nFeedback;
        uint32_t dwAfter;
    } cases[] = {
        {"door forced open", true, 0x2, 28, {87}, 24, 0x1 | 0x10},
        {"door of 100", true, 0x2, 100, {}, 25, 0x2},
        {"door too hard", true, 0x2, 29, {}, 25, 0x2},
        {"unlocked door", true, 0x0, 1, {}, 24, 0x0},
        {"chest forced", false, 0x1, 28, {87}, 26, 0x0},
        {"chest of 100", false, 0x1, 100, {96}, 27, 0x1},
        {"unlocked chest", false, 0x0, 1, {}, 26, 0x0},
    };
    CGameSprite* p = Thief();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        p->GetActiveStats().m_STR = 18;
        p->GetActiveStats().m_STRExtra = 50;
        p->GetActiveStats().m_luck = 12;
        CGameAIObject* pTarget = nullptr;
        if (c.bDoor) {
            Door().SetFlags(c.dwFlags);
            Door().m_nLockDifficulty = c.nDifficulty;
            pTarget = &Door();
        } else {
            Chest().SetFlags(c.dwFlags);
            Chest().m_nLockDifficulty = c.nDifficulty;
            pTarget = &Chest();
        }
        const auto kinds =
            Kinds(Feedback(*p, [&] { EXPECT_EQ(p->ForceLock(pTarget), CGameAIObject::kActionDone); }));
        EXPECT_EQ(kinds, std::vector<uint16_t>{c.nFeedback});
        EXPECT_EQ(TriggersTo(pTarget->GetId()), c.triggers);
        RunMessages();
        EXPECT_EQ(c.bDoor ? Door().GetStoredFlags() : Chest().GetStoredFlags(), c.dwAfter);
        if (c.bDoor) {
            EXPECT_EQ(Door().IsOpen(), (c.dwAfter & 0x1) != 0);
            Door().SetFlags(0);
        }
    }
    EXPECT_EQ(Thief()->ForceLock(&Region()), CGameAIObject::kActionFailed);
}
