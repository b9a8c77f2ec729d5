// The modal beat: a party member's own search for secret doors, the
// battle song, the trap search, stealth and turning undead. The area is a
// real file in a temporary installation with a door, a trap region and a
// chest; the creature's clock is driven and the generator seeded, each roll
// picked by finding the seed that draws it.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"

namespace {

const CPoint kHere(200, 200);
const CPoint kDoorAt(260, 200), kChestAt(200, 250), kRegionAt(150, 190);

// The first seed from which RandomInRange(100, 0) draws nWanted.
uint32_t SeedForRoll(int32_t nWanted)
{
    for (uint32_t nSeed = 1;; nSeed++) {
        SeedRandom(nSeed);
        if (RandomInRange(100, 0) == nWanted)
            return nSeed;
    }
}

// The first seed from which RandomRange(4) draws nWanted.
uint32_t SeedForQuarter(int32_t nWanted)
{
    for (uint32_t nSeed = 1;; nSeed++) {
        SeedRandom(nSeed);
        if (RandomRange(4) == nWanted)
            return nSeed;
    }
}

class CreatureModalTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        Start();
        SeedRandom(113);
        MakeArea();
    }

    // "OSMODE": a door whose closed outline starts at kDoorAt, a trap
    // region whose box starts at kRegionAt, a chest at kChestAt; every cell
    // open and seen.
    void MakeArea()
    {
        using area_writer::Rec;
        area_writer::Area a;
        a.header.Ref(0x08, "OSMODE").U16(0x10, 640).U16(0x12, 480);
        a.records[area_writer::kPoints].push_back(Rec(4).Pt(0, uint16_t(kDoorAt.x), uint16_t(kDoorAt.y)).b);
        a.records[area_writer::kDoors].push_back(Rec(256).Name(0, "OSHIDDEN").Range(0x34, 0, 1).b);
        a.records[area_writer::kRegions].push_back(Rec(192)
                                                       .Name(0, "OSSNARE")
                                                       .U16(0x20, CGameTrigger::kKindTrap)
                                                       .Pt(0x22, uint16_t(kRegionAt.x), uint16_t(kRegionAt.y))
                                                       .Pt(0x26, uint16_t(kRegionAt.x + 20), uint16_t(kRegionAt.y + 20))
                                                       .b);
        a.records[area_writer::kContainers].push_back(
            Rec(192).Name(0, "OSCOFFER").Pt(0x20, uint16_t(kChestAt.x), uint16_t(kChestAt.y)).U16(0x24, 1).b);
        m_pArea = search_bitmap::MakeSeenArea(*m_pGame, "OSMODE", a, search_bitmap::Grid(40, 40, 1));
        ASSERT_NE(m_pArea, nullptr);
    }

    CGameDoor& Door() { return *m_pArea->GetDoors().at(0); }
    CGameTrigger& Region() { return *m_pArea->GetRegions().at(0); }
    CGameContainer& Chest() { return *m_pArea->GetContainers().at(0); }

    CGameSprite* Enter(CPoint pt, const cre_writer::Creature& c = cre_writer::Creature())
    {
        CGameSprite* p = area_creature::Enter(*m_pArea, pt, c, "modal");
        Handler().FlushQueue();
        return p;
    }
    CGameSprite* EnterMember(CPoint pt = kHere)
    {
        CGameSprite* p = Enter(pt);
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
        Handler().FlushQueue();
        return p;
    }
    CGameSprite* EnterSide(CPoint pt, uint8_t nEnemyAlly)
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        return Enter(pt, c);
    }

    // One beat: the clock set to agree with the id.
    static void Beat(CGameSprite& s)
    {
        s.SetAIClock(uint32_t(s.GetId()) % 100 + 300);
        s.UpdateModalState();
    }

    // The effects queued for one target, in order.
    std::vector<const CGameEffect*> EffectsTo(int32_t nTarget)
    {
        std::vector<const CGameEffect*> found;
        for (const CMessageAddEffect* p : Queued<CMessageAddEffect>())
            if (p->GetTarget() == nTarget)
                found.push_back(p->GetEffect());
        return found;
    }
    std::vector<uint16_t> OpcodesTo(int32_t nTarget)
    {
        std::vector<uint16_t> found;
        for (const CGameEffect* p : EffectsTo(nTarget))
            found.push_back(p->GetOpcode());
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
    uint32_t Now() { return m_pGame->GetWorldTimer().GetGameTime(); }

    CGameArea* m_pArea = nullptr;
};

}  // namespace

// ---- The beat

// Only the tick whose clock agrees with the id counts; a dead creature, one
// in a blocking state or one held by the game's halt only counts the beat;
// a creature with statistic 197 goes on through the halt.
TEST_F(CreatureModalTest, ModalBeatRunsOnTheIdAndStopsForStatesAndHalt)
{
    CGameSprite* pSinger = EnterMember();
    pSinger->SetModalState(CGameSprite::kModalSinging);
    const auto sung = [&] {
        const bool b = !Queued<CMessageAddEffect>().empty();
        Handler().FlushQueue();
        return b;
    };

    pSinger->SetAIClock(uint32_t(pSinger->GetId()) % 100 + 1);
    pSinger->UpdateModalState();
    EXPECT_EQ(pSinger->GetModalStepCount(), 0u);
    EXPECT_FALSE(sung());

    Beat(*pSinger);
    EXPECT_EQ(pSinger->GetModalStepCount(), 1u);
    EXPECT_TRUE(sung());

    uint32_t nBeats = 1;
    const uint32_t dwState = pSinger->GetActiveStats().m_generalState;
    for (uint32_t dwBit : {0x1u, 0x2u, 0x4u, 0x8u, 0x20u, 0x800u, 0x80000000u}) {
        pSinger->GetActiveStats().m_generalState = dwState | dwBit;
        Beat(*pSinger);
        EXPECT_EQ(pSinger->GetModalStepCount(), ++nBeats) << std::hex << dwBit;
        EXPECT_FALSE(sung()) << std::hex << dwBit;
    }
    pSinger->GetActiveStats().m_generalState = dwState | 0x10;  // not a blocking bit
    Beat(*pSinger);
    EXPECT_TRUE(sung());
    pSinger->GetActiveStats().m_generalState = dwState;

    m_pGame->StartHalt(30, -1);
    Beat(*pSinger);
    EXPECT_FALSE(sung());
    m_pGame->StartHalt(30, pSinger->GetId());
    Beat(*pSinger);
    EXPECT_TRUE(sung());
    m_pGame->StartHalt(30, -1);
    pSinger->GetActiveStats().m_stat197 = 1;
    Beat(*pSinger);
    EXPECT_TRUE(sung());
}

// ---- Secret doors

// With class 2 and race 1 the chance C is 10; a door of difficulty D is
// found when R - (101 - D) < C, 0 counting as 100. Found: the sound, the
// outline for 400 ticks, bit 0x100 and the door's state sent.
TEST_F(CreatureModalTest, SecretDoorFoundByDifficultyAndRoll)
{
    CGameSprite* pSeeker = EnterMember();
    pSeeker->GetActiveStats().m_luck = 0;  // the roll from 0 to 99
    ASSERT_EQ(pSeeker->GetSecretDoorDetectionChance(), 10);
    struct Case {
        uint16_t nDifficulty;
        int32_t nRoll;
        bool bFound;
    };
    for (const Case& c : {Case{100, 10, true}, Case{100, 11, false}, Case{0, 10, true}, Case{0, 11, false},
                          Case{50, 60, true}, Case{50, 61, false}}) {
        const std::string what = std::to_string(c.nDifficulty) + " rolled " + std::to_string(c.nRoll);
        Door().m_nSecretDifficulty = c.nDifficulty;
        Door().SetFlags(CGameDoor::kFlagHidden);
        Door().SetHighlightTime(0);
        const int32_t nSounds = pSeeker->GetPositionSoundCount();
        SeedRandom(SeedForRoll(c.nRoll));
        Beat(*pSeeker);
        EXPECT_EQ((Door().GetStoredFlags() & CGameDoor::kFlagHiddenFound) != 0, c.bFound) << what;
        EXPECT_EQ(Door().GetHighlightTime(), c.bFound ? 400u : 0u) << what;
        EXPECT_EQ(pSeeker->GetPositionSoundCount() - nSounds, c.bFound ? 1 : 0) << what;
        const auto sent = Queued<CMessageSetDoorState>();
        ASSERT_EQ(sent.size(), c.bFound ? 1u : 0u) << what;
        if (c.bFound) {
            EXPECT_EQ(sent[0]->GetTarget(), Door().GetId());
            EXPECT_EQ(sent[0]->GetSource(), pSeeker->GetId());
        }
        Handler().FlushQueue();
    }
}

// A found door is only outlined again; a door without the secret bit is
// passed over even with 0x100; and a creature outside the party never
// searches.
TEST_F(CreatureModalTest, SecretDoorSearchSkipsFoundPlainDoorsAndStrangers)
{
    CGameSprite* pSeeker = EnterMember();
    pSeeker->GetActiveStats().m_luck = 0;
    SeedRandom(SeedForRoll(0));
    Door().SetFlags(CGameDoor::kFlagHidden | CGameDoor::kFlagHiddenFound);
    Beat(*pSeeker);
    EXPECT_EQ(Door().GetHighlightTime(), 400u);
    EXPECT_TRUE(Queued<CMessageSetDoorState>().empty());

    Door().SetFlags(CGameDoor::kFlagHiddenFound);
    Door().SetHighlightTime(0);
    SeedRandom(SeedForRoll(0));
    Beat(*pSeeker);
    EXPECT_EQ(Door().GetHighlightTime(), 0u);

    CGameSprite* pStranger = Enter(CPoint(250, 200));
    Door().SetFlags(CGameDoor::kFlagHidden);
    SeedRandom(SeedForRoll(0));
    Beat(*pStranger);
    EXPECT_EQ(Door().GetStoredFlags(), CGameDoor::kFlagHidden);
    EXPECT_TRUE(Queued<CMessageSetDoorState>().empty());
}

// ---- Battle song

// Two singers (one outside the party) each give every member the four
// effects in order, ending 100 ticks on.
TEST_F(CreatureModalTest, ModalBeatTwoSingersGiveThePartyTwoSets)
{
    CGameSprite* pFirst = EnterMember();
    CGameSprite* pSecond = EnterMember(CPoint(230, 200));
    CGameSprite* pStranger = Enter(CPoint(400, 300));
    for (CGameSprite* p : {pFirst, pStranger}) {
        p->SetModalState(CGameSprite::kModalSinging);
        Beat(*p);
        EXPECT_EQ(p->GetLastFeedBackKind(), 57);
    }
    const std::vector<uint16_t> set = {142, 23, 161, 101};
    std::vector<uint16_t> twice = set;
    twice.insert(twice.end(), set.begin(), set.end());
    for (const CGameSprite* pMember : {pFirst, pSecond}) {
        EXPECT_EQ(OpcodesTo(pMember->GetId()), twice);
        for (const CGameEffect* pEffect : EffectsTo(pMember->GetId())) {
            EXPECT_EQ(pEffect->GetTimingMode(), CGameEffect::kTimingEndTime);
            EXPECT_EQ(pEffect->GetDuration(), Now() + 100);
        }
    }
    EXPECT_TRUE(EffectsTo(pStranger->GetId()).empty());
    const auto first = EffectsTo(pFirst->GetId());
    EXPECT_EQ(first[0]->GetParam2(), 40u);
    EXPECT_EQ(first[1]->GetParam1(), 10u);
    EXPECT_EQ(first[3]->GetParam2(), 24u);
}

// ---- Traps

// Doors and regions need the detectable bit 0x8, chests do not; a trap of
// difficulty 100 is never found; one equal to the skill is. Found: trigger
// 84, the detected field, feedback 11, notice 0x400, the outline and the
// object's state sent.
TEST_F(CreatureModalTest, TrapDetectByDifficultySkillAndFlag)
{
    enum Kind { kDoor, kRegion, kChest };
    struct Case {
        Kind kind;
        uint16_t nDifficulty;
        int16_t nSkill;
        uint32_t dwFlags;
        bool bFound;
    };
    const Case cases[] = {
        {kDoor, 40, 40, 0x8, true},     {kDoor, 41, 40, 0x8, false},    {kDoor, 100, 250, 0x8, false},
        {kDoor, 40, 90, 0, false},      {kRegion, 40, 40, 0x8, true},   {kRegion, 100, 250, 0x8, false},
        {kRegion, 40, 90, 0, false},    {kRegion, 10, 90, 0x108, false}, {kChest, 40, 40, 0, true},
        {kChest, 100, 250, 0, false},   {kChest, 41, 40, 0, false},
    };
    CGameSprite* pSeeker = Enter(kHere);
    pSeeker->SetModalState(CGameSprite::kModalSearching);
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.kind) + " difficulty " + std::to_string(c.nDifficulty) +
                                 " skill " + std::to_string(c.nSkill) + " flags " + std::to_string(c.dwFlags);
        pSeeker->GetActiveStats().m_traps = c.nSkill;
        Door().m_nTrapped = c.kind == kDoor;
        Door().m_nTrapDetected = 0;
        Door().m_nTrapDetectionDifficulty = c.nDifficulty;
        Door().SetFlags(c.dwFlags);
        Door().SetHighlightTime(0);
        Region().m_nTrapped = c.kind == kRegion;
        Region().m_nTrapDetected = 0;
        Region().m_nTrapDetectionDifficulty = c.nDifficulty;
        Region().SetFlags(c.dwFlags);
        Region().SetHighlightTime(0);
        Chest().m_nTrapped = c.kind == kChest;
        Chest().m_nTrapDetected = 0;
        Chest().m_nTrapDetectionDifficulty = c.nDifficulty;
        Chest().SetFlags(c.dwFlags);
        Chest().SetHighlightTime(0);
        pSeeker->FeedBack(0, 0, 0, 0, uint32_t(-1), 0, CString());

        Beat(*pSeeker);
        const CGameAIObject* pObject = c.kind == kDoor     ? static_cast<CGameAIObject*>(&Door())
                                       : c.kind == kRegion ? static_cast<CGameAIObject*>(&Region())
                                                           : static_cast<CGameAIObject*>(&Chest());
        const uint16_t nDetected = c.kind == kDoor ? Door().m_nTrapDetected
                                   : c.kind == kRegion ? Region().m_nTrapDetected
                                                       : Chest().m_nTrapDetected;
        const uint32_t nHighlight = c.kind == kDoor ? Door().GetHighlightTime()
                                    : c.kind == kRegion ? Region().GetHighlightTime()
                                                        : Chest().GetHighlightTime();
        EXPECT_EQ(nDetected, c.bFound ? 1 : 0) << what;
        EXPECT_EQ(nHighlight, c.bFound ? 400u : 0u) << what;
        EXPECT_EQ(TriggersTo(pObject->GetId()), c.bFound ? std::vector<uint16_t>{84} : std::vector<uint16_t>{})
            << what;
        EXPECT_EQ(pSeeker->GetLastFeedBackKind(), c.bFound ? 11 : 0) << what;
        const size_t nStates = Queued<CMessageSetDoorState>().size() + Queued<CMessageSetTriggerState>().size() +
                               Queued<CMessageSetContainerState>().size();
        EXPECT_EQ(nStates, c.bFound ? 1u : 0u) << what;
        if (c.kind == kChest && c.bFound) {
            ASSERT_EQ(Queued<CMessageSetContainerState>().size(), 1u);
            EXPECT_EQ(Queued<CMessageSetContainerState>()[0]->GetSource(), Chest().GetId());
            EXPECT_EQ(Queued<CMessageSetContainerState>()[0]->GetTrapped(), 1);
        }
        if (c.bFound) {
            EXPECT_NE(pSeeker->GetNoticeKinds() & 0x400u, 0u) << what;
        }
        Handler().FlushQueue();
    }

    // An already found trap is outlined again, without a second finding.
    Chest().m_nTrapped = 1;
    Chest().m_nTrapDetected = 1;
    Chest().SetHighlightTime(0);
    Beat(*pSeeker);
    EXPECT_EQ(Chest().GetHighlightTime(), 400u);
    EXPECT_TRUE(TriggersTo(Chest().GetId()).empty());
}

// Whoever is not on the searcher's side gets the dispelling effect 220 and
// the illusion breaker 177 "destself", each taking hold up to statistic
// 136; an ally gets nothing.
TEST_F(CreatureModalTest, TrapDetectStripsIllusionsFromNonAllies)
{
    CGameSprite* pSeeker = Enter(kHere);
    CGameSprite* pFoe = EnterSide(CPoint(240, 220), 255);
    CGameSprite* pFriend = EnterSide(CPoint(170, 220), 2);
    pSeeker->SetModalState(CGameSprite::kModalSearching);
    pSeeker->GetActiveStats().m_detectIllusion = 35;
    Beat(*pSeeker);
    EXPECT_EQ(OpcodesTo(pFoe->GetId()), (std::vector<uint16_t>{220, 177}));
    EXPECT_TRUE(EffectsTo(pFriend->GetId()).empty());
    const auto effects = EffectsTo(pFoe->GetId());
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->GetParam1(), 9u);
    EXPECT_EQ(effects[0]->GetParam2(), 5u);
    EXPECT_EQ(effects[1]->GetParam1(), 7u);
    EXPECT_TRUE(effects[1]->GetResRef() == "destself");
    for (const CGameEffect* p : effects) {
        EXPECT_EQ(p->GetRecord().m_nProbUpper, 35);
        EXPECT_EQ(p->GetRecord().m_nProbLower, 0);
    }
}

// ---- Stealth

// Every third beat only. R = 100 gives the creature away whatever its
// skill; a hidden creature stays hidden beside an enemy in sight (no second
// sound) while one not yet hidden is given away by it.
TEST_F(CreatureModalTest, StealthBeatRollsAndEnemiesInSight)
{
    CGameSprite* p = Enter(kHere);
    p->GetActiveStats().m_luck = 0;
    p->GetActiveStats().m_stealth = 200;
    p->GetActiveStats().m_hideInShadows = 200;
    p->SetModalState(CGameSprite::kModalHiding);

    // Beats 1 and 2 do nothing; beat 3 hides it.
    SeedRandom(SeedForRoll(0));
    Beat(*p);
    Beat(*p);
    EXPECT_FALSE(p->IsHidden());
    const int32_t nSounds = p->GetPositionSoundCount();
    Beat(*p);
    EXPECT_TRUE(p->IsHidden());
    EXPECT_EQ(p->GetPositionSoundCount(), nSounds + 1);
    EXPECT_EQ(p->GetLastFeedBackKind(), 17);
    ASSERT_EQ(OpcodesTo(p->GetId()), std::vector<uint16_t>{20});
    EXPECT_EQ(EffectsTo(p->GetId())[0]->GetDuration(), Now() + 300);
    EXPECT_EQ(EffectsTo(p->GetId())[0]->GetTimingMode(), CGameEffect::kTimingEndTime);
    Handler().FlushQueue();

    // Hidden, beside an enemy: still hidden, no sound.
    EnterSide(CPoint(230, 210), 255);
    p->SetModalStepCount(2);
    SeedRandom(SeedForRoll(0));
    Beat(*p);
    EXPECT_TRUE(p->IsHidden());
    EXPECT_EQ(p->GetPositionSoundCount(), nSounds + 1);
    EXPECT_EQ(p->GetModalState(), CGameSprite::kModalHiding);
    Handler().FlushQueue();

    // R = 100 gives it away.
    p->SetModalStepCount(2);
    SeedRandom(SeedForRoll(99));
    Beat(*p);
    EXPECT_FALSE(p->IsHidden());
    EXPECT_EQ(p->GetModalState(), CGameSprite::kModalNone);
    EXPECT_EQ(p->GetButtonBarCountdown(), 90);
    EXPECT_TRUE(OpcodesTo(p->GetId()).empty());

    // Not hidden yet, the enemy in sight gives it away at once.
    p->SetModalState(CGameSprite::kModalHiding);
    p->SetModalStepCount(2);
    SeedRandom(SeedForRoll(0));
    Beat(*p);
    EXPECT_FALSE(p->IsHidden());
    EXPECT_EQ(p->GetModalState(), CGameSprite::kModalNone);
}

// The first button flag (opcode 144 on button 0) gives it away too.
TEST_F(CreatureModalTest, StealthBeatDisabledButtonBreaksConcealment)
{
    CGameSprite* p = Enter(kHere);
    p->GetActiveStats().m_stealth = 200;
    p->GetActiveStats().m_hideInShadows = 200;
    p->GetActiveStats().m_flags[0] = 1;
    p->SetModalState(CGameSprite::kModalHiding);
    p->SetHidden(true);
    p->SetModalStepCount(2);
    SeedRandom(SeedForRoll(0));
    Beat(*p);
    EXPECT_FALSE(p->IsHidden());
    EXPECT_EQ(p->GetModalState(), CGameSprite::kModalNone);
}

// ---- Turning undead

// With r drawn for the one undead: U = V + r + 4 turns it (feedback 56, the
// hit effect, trigger 8, action 354 for U x 100 at the head of its queue),
// U = V + r + 5 destroys it (death of parameter 2 = 8) or, for an evil
// turner, commands it (241). Statistic 187 spares it.
TEST_F(CreatureModalTest, TurnUndeadTurnsDestroysOrCommands)
{
    cre_writer::Creature undead;
    undead.general = 4;
    undead.enemyAlly = 255;
    CGameSprite* pTarget = Enter(CPoint(240, 200), undead);
    pTarget->GetActiveStats().m_level1 = 3;
    const int32_t r = 2, V = 3;
    struct Case {
        uint8_t nAlignment;
        int32_t nTurning;
        std::vector<uint16_t> opcodes;
        bool bFlees;
    };
    for (const Case& c : {Case{0x11, V + r + 4, {141}, true}, Case{0x11, V + r + 5, {13}, false},
                          Case{0x13, V + r + 5, {241}, false}, Case{0x11, V + r - 1, {}, false}}) {
        const std::string what = std::to_string(c.nAlignment) + " U " + std::to_string(c.nTurning);
        cre_writer::Creature priest;
        priest.alignment = c.nAlignment;
        CGameSprite* pTurner = Enter(kHere, priest);
        pTurner->GetActiveStats().m_turnUndeadLevel = uint16_t(c.nTurning);
        pTurner->SetModalState(CGameSprite::kModalTurning);
        const int32_t nSounds = pTurner->GetPositionSoundCount();
        SeedRandom(SeedForQuarter(r));
        Beat(*pTurner);
        EXPECT_EQ(OpcodesTo(pTarget->GetId()), c.opcodes) << what;
        const auto actions = Queued<CMessageInsertAction>();
        ASSERT_EQ(actions.size(), c.bFlees ? 1u : 0u) << what;
        if (c.bFlees) {
            EXPECT_EQ(actions[0]->GetAction().GetActionId(), 354);
            EXPECT_EQ(actions[0]->GetAction().GetInt1(), c.nTurning * 100);
            EXPECT_EQ(actions[0]->GetAction().GetActor().GetInstance(), pTurner->GetId());
            EXPECT_EQ(actions[0]->GetTarget(), pTarget->GetId());
            EXPECT_EQ(TriggersTo(pTarget->GetId()), std::vector<uint16_t>{8});
            EXPECT_EQ(pTurner->GetLastFeedBackKind(), 56);
        }
        if (c.opcodes == std::vector<uint16_t>{13}) {
            const CGameEffect* pDeath = EffectsTo(pTarget->GetId())[0];
            EXPECT_EQ(pDeath->GetParam2(), 8u);
            EXPECT_EQ(pDeath->GetSecondObjectId(), pTarget->GetId());
        }
        // An evil turner's second pass sounds again once anything turned.
        EXPECT_EQ(pTurner->GetPositionSoundCount() - nSounds, c.opcodes.empty() ? 0 : c.nAlignment == 0x13 ? 2 : 1)
            << what;
        pTurner->SetModalState(CGameSprite::kModalNone);
        Handler().FlushQueue();
    }

    // Statistic 187 spares it.
    pTarget->GetDerivedStats().m_stat187 = 1;
    CGameSprite* pTurner = Enter(kHere);
    pTurner->GetActiveStats().m_turnUndeadLevel = 40;
    pTurner->SetModalState(CGameSprite::kModalTurning);
    Beat(*pTurner);
    EXPECT_TRUE(OpcodesTo(pTarget->GetId()).empty());
    EXPECT_EQ(pTurner->GetLastFeedBackKind(), 54);
}

// The evil turner's second pass panics those of class 207 for 41 less their
// average level: 11 at level 30, none at all at 41 and at 50 (where the
// difference once wrapped to a panic without end). The icon lasts as long.
TEST_F(CreatureModalTest, TurnUndeadEvilPanicLastsAtMostFortyOneLessLevel)
{
    cre_writer::Creature knight;
    knight.klass = 6;
    knight.enemyAlly = 255;
    CGameSprite* pTarget = Enter(CPoint(240, 200), knight);
    cre_writer::Creature priest;
    priest.alignment = 0x33;
    CGameSprite* pTurner = Enter(kHere, priest);
    pTurner->GetActiveStats().m_turnUndeadLevel = 60;
    pTurner->SetModalState(CGameSprite::kModalTurning);
    struct Case {
        uint16_t nLevel;
        uint32_t nPanic;
    };
    for (const Case& c : {Case{30, 11}, Case{41, 0}, Case{50, 0}}) {
        pTarget->GetActiveStats().m_level1 = c.nLevel;
        Beat(*pTurner);
        EXPECT_EQ(OpcodesTo(pTarget->GetId()), (std::vector<uint16_t>{141, 24, 142})) << c.nLevel;
        const auto effects = EffectsTo(pTarget->GetId());
        ASSERT_EQ(effects.size(), 3u);
        for (const CGameEffect* p : {effects[1], effects[2]}) {
            EXPECT_EQ(p->GetDuration(), c.nPanic) << c.nLevel;
            EXPECT_EQ(p->GetTimingMode(), 0);
            EXPECT_EQ(p->GetSourceId(), pTurner->GetId());
            EXPECT_EQ(p->GetTargetPoint(), pTarget->GetPosition());
        }
        EXPECT_EQ(effects[2]->GetParam2(), 36u);
        EXPECT_EQ(TriggersTo(pTarget->GetId()), std::vector<uint16_t>{8});
        EXPECT_EQ(pTurner->GetLastFeedBackKind(), 74);
        Handler().FlushQueue();
    }
}
