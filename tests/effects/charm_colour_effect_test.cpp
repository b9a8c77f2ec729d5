// Charms and the colour effects on creatures built from records standing in
// a code-built area of a running game: the side a charm writes by mode and
// by its charmer, the side kept once worked out, the icons and feedback
// lines, the permanent charm; the colour lists that colour changes, glows,
// tints and lights leave in the statistics, the off-hand item's ranges, and
// the colour pulse over its passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/PeriodicEffect.h"
#include "game/GameOptions.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/GameMessages.h"
#include "script/Script.h"

namespace charm_colour_test {

constexpr uint16_t kPermanent = 1, kWhileWorn = 2;
constexpr uint32_t kCharmed = 0x2000;
constexpr uint8_t kFriend = 2, kEnemy = 255;

class CharmColourFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        VisGameTest::SetUp();
        Start();
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSWILL", search_bitmap::Grid(40, 40, 1), 640, 480);
        m_pGame->GetWorldTimer().StartTime();
        m_pGame->GetWorldTimer().SetGameTime(9000);
        m_pGame->GetOptions().m_nEffectTextLevel |= 0x8;
    }

    CGameSprite* Enter(uint8_t nEnemyAlly, uint8_t nGeneral = 1, CPoint pt = CPoint(200, 200))
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        c.general = nGeneral;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "charm");
        EXPECT_TRUE(p->IsBuilt());
        p->AddToArea(m_pArea, pt, 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Rebuild(p);
        Handler().FlushQueue();
        return p;
    }
    CGameSprite* EnterMember(int16_t nSlot)
    {
        CGameSprite* p = Enter(kFriend, 1, CPoint(100 + 40 * nSlot, 100));
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), nSlot));
        Handler().FlushQueue();
        return p;
    }

    static CGameEffect* MakeEffect(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2,
                                   int32_t nSourceId = -1)
    {
        CItemEffectRecord record;
        InitItemEffect(record, nOpcode);
        record.m_nParam1 = nParam1;
        record.m_nParam2 = nParam2;
        record.m_nTiming = nTiming;
        record.m_nDuration = 600;
        return CGameEffect::DecodeEffect(record, CPoint(-1, -1), nSourceId, CPoint(-1, -1), -1);
    }
    // Taken up as a spell hands an effect over, then built once more.
    static void Give(CGameSprite* p, CGameEffect* pEffect)
    {
        p->AddEffect(pEffect, 1, 1, 1);
        Rebuild(p);
    }
    static void Rebuild(CGameSprite* p)
    {
        p->SetEvaluateEffects(true);
        p->ProcessEffectList();
    }
    static size_t Count(CGameSprite* p, uint16_t nOpcode)
    {
        size_t n = 0;
        for (CGameEffectList* pList : {&p->GetEquippedEffectList(), &p->GetTimedEffectList()})
            for (const auto& pEffect : *pList)
                n += pEffect->GetOpcode() == nOpcode;
        return n;
    }
    static const CGameEffect* First(CGameSprite* p, uint16_t nOpcode)
    {
        for (CGameEffectList* pList : {&p->GetEquippedEffectList(), &p->GetTimedEffectList()})
            for (const auto& pEffect : *pList)
                if (pEffect->GetOpcode() == nOpcode)
                    return pEffect.get();
        return nullptr;
    }
    std::vector<int32_t> TextsFor(const CGameSprite* p)
    {
        std::vector<int32_t> texts;
        for (const CMessageDisplayText* pMessage : Queued<CMessageDisplayText>())
            if (pMessage->GetTarget() == p->GetId())
                texts.push_back(pMessage->GetText());
        return texts;
    }

    CGameArea* m_pArea = nullptr;
};

// ---- Charm

using CharmEffect = CharmColourFixture;

// The side written by mode and charmer: the live and start specifiers take
// it; the record keeps the creature's own side, except after the modes
// that leave a creature outside the party hostile to its charmer.
TEST_F(CharmEffect, SideByModeAndCharmer)
{
    struct Case {
        const char* pszWhat;
        bool bCharmerInParty;
        uint8_t nCharmerSide;
        uint32_t nMode;
        uint8_t nSide;          // live and start
        uint8_t nRecordSide;    // record specifier afterwards
        int32_t nIcon;          // -1 none
    };
    const Case cases[] = {
        {"mode 0 by a party member", true, kFriend, 0, 7, kEnemy, 0},
        {"mode 0 by an enemy", false, kEnemy, 0, 254, kEnemy, 0},
        {"mode 2 by an enemy", false, kEnemy, 2, 255, kEnemy, 1},
        {"mode 2 by a party member", true, kFriend, 2, 5, kEnemy, 1},
        // Hostile to the party's side afterwards: the opposite of 2 is 200.
        {"mode 1 by a party member", true, kFriend, 1, 7, 200, 0},
        {"mode 4 by a party member", true, kFriend, 4, 5, 200, -1},
        {"mode 5 by a party member", true, kFriend, 5, 255, kEnemy, 0},
    };
    int16_t nSlot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CGameSprite* pCharmer = c.bCharmerInParty ? EnterMember(nSlot++) : Enter(c.nCharmerSide, 1, CPoint(300, 300));
        CGameSprite* p = Enter(kEnemy);
        Give(p, MakeEffect(5, 0, 0, c.nMode, pCharmer->GetId()));
        EXPECT_EQ(p->GetAIType().GetEnemyAlly(), c.nSide);
        EXPECT_EQ(p->GetStoredAIType().GetEnemyAlly(), c.nSide);
        EXPECT_EQ(p->GetStoredAIType2().GetEnemyAlly(), c.nRecordSide);
        EXPECT_NE(p->GetDerivedStats().m_generalState & kCharmed, 0u);
        EXPECT_EQ(p->GetBaseStats().m_generalState & kCharmed, 0u);
        EXPECT_EQ(p->GetDerivedStats().GetStat(149), c.nMode == 5 ? 1 : 0);
        for (uint32_t nIcon : {0u, 1u, 43u})
            EXPECT_EQ(p->HasPortraitIcon(nIcon), c.nIcon == int32_t(nIcon)) << nIcon;
        EXPECT_EQ(Count(p, 5), 1u);
    }
}

// A creature of another general kind is passed over and the charm waits;
// one of the kind drops what it was doing when the charm first holds, and
// only then.
TEST_F(CharmEffect, FilterAndFirstHold)
{
    const CScriptAction walk(24, CPoint(-1, -1), -1, 0);
    CGameSprite* pCharmer = EnterMember(0);
    CGameSprite* p = Enter(kEnemy, 1);
    p->AddAction(walk);
    Give(p, MakeEffect(5, 0, 4, 0, pCharmer->GetId()));
    EXPECT_EQ(p->GetAIType().GetEnemyAlly(), kEnemy);
    EXPECT_EQ(p->GetDerivedStats().m_generalState & kCharmed, 0u);
    EXPECT_TRUE(TextsFor(p).empty());
    EXPECT_EQ(Count(p, 5), 1u);
    EXPECT_EQ(p->GetQueueLength(), 1);

    CGameSprite* pKind4 = Enter(kEnemy, 4, CPoint(260, 200));
    pKind4->AddAction(walk);
    Give(pKind4, MakeEffect(5, 0, 4, 0, pCharmer->GetId()));
    EXPECT_EQ(pKind4->GetAIType().GetEnemyAlly(), 7);
    EXPECT_EQ(pKind4->GetQueueLength(), 0);
    pKind4->AddAction(walk);
    Rebuild(pKind4);
    EXPECT_EQ(pKind4->GetQueueLength(), 1);
}

// The line of the mode shows when the charm takes hold; 1000 more keeps it
// quiet and turns icon 1 into 43.
TEST_F(CharmEffect, TextsAndQuietModes)
{
    struct Case {
        uint32_t nParam2;
        std::vector<int32_t> texts;
        uint32_t nIcon;
    };
    const Case cases[] = {
        {0, {14672}, 0}, {2, {14780}, 1}, {1001, {}, 0}, {1002, {}, 43},
    };
    CGameSprite* pCharmer = EnterMember(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nParam2);
        CGameSprite* p = Enter(kEnemy);
        Give(p, MakeEffect(241, 0, 0, c.nParam2, pCharmer->GetId()));
        EXPECT_EQ(TextsFor(p), c.texts);
        EXPECT_TRUE(p->HasPortraitIcon(c.nIcon));
        EXPECT_EQ(p->GetAIType().GetEnemyAlly(), c.nParam2 % 1000 == 2 ? 5 : 7);
    }
}

// The side is worked out once: a charmer changing sides later changes
// nothing, until the charm takes hold anew.
TEST_F(CharmEffect, SideKeptUntilTakenAnew)
{
    CGameSprite* pCharmer = Enter(kFriend, 1, CPoint(300, 300));
    CGameSprite* p = Enter(kEnemy);
    Give(p, MakeEffect(5, 0, 0, 0, pCharmer->GetId()));
    ASSERT_EQ(p->GetAIType().GetEnemyAlly(), 7);

    CObjectSpecifier turned = pCharmer->GetAIType();
    turned.SetEnemyAlly(kEnemy);
    pCharmer->SetAITypeEx(turned, false, false);
    Rebuild(p);
    EXPECT_EQ(p->GetAIType().GetEnemyAlly(), 7);

    CGameEffect* pCharm = MakeEffect(5, 0, 0, 0, pCharmer->GetId());
    pCharm->GetRecord().m_nDiceCount = 0;  // a stale side, as a 48-byte record may bring
    pCharm->GetRecord().m_nDiceSize = 0;
    CGameSprite* pOther = Enter(kEnemy, 1, CPoint(260, 200));
    Give(pOther, pCharm);
    EXPECT_EQ(pOther->GetAIType().GetEnemyAlly(), 254);
}

// A permanent charm writes the side into the record specifier and the
// record's state, and ends.
TEST_F(CharmEffect, PermanentCharmEnds)
{
    CGameSprite* pCharmer = EnterMember(0);
    CGameSprite* p = Enter(kEnemy);
    Give(p, MakeEffect(5, kPermanent, 0, 3, pCharmer->GetId()));
    EXPECT_EQ(Count(p, 5), 0u);
    EXPECT_EQ(p->GetStoredAIType2().GetEnemyAlly(), 5);
    EXPECT_EQ(p->GetAIType().GetEnemyAlly(), 5);
    EXPECT_NE(p->GetBaseStats().m_generalState & kCharmed, 0u);
    Rebuild(p);
    EXPECT_NE(p->GetDerivedStats().m_generalState & kCharmed, 0u);
}

// ---- Colour effects

using ColourEffect = CharmColourFixture;

// A weapon range named by the off-hand item is the shield's, stored in the
// effect; any other slot keeps the weapon's. The pulse glow uses the
// shield's range without storing it, since its period shares the word.
TEST_F(ColourEffect, OffHandRangesAreTheShields)
{
    struct Case {
        uint16_t nOpcode;
        int32_t nSlot;
        uint32_t nParam2;
        uint8_t nRange;         // in the statistics' list
        uint32_t nParam2After;  // in the effect
    };
    const Case cases[] = {
        {7, 9, 0x13, 0x23, 0x23},
        {7, 2, 0x13, 0x13, 0x13},
        {7, 9, 0x04, 0x04, 0x04},
        {8, 9, 0x13, 0x23, 0x23},
        {9, 9, 0x050012, 0x22, 0x050012},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nOpcode << " slot " << c.nSlot);
        CGameSprite* p = Enter(kEnemy);
        CGameEffect* pEffect = MakeEffect(c.nOpcode, kWhileWorn, 0x42, c.nParam2);
        pEffect->GetRecord().m_nInventorySlot = c.nSlot;
        p->GetEquippedEffectList().AddEffect(pEffect);
        Rebuild(p);
        Rebuild(p);
        EXPECT_EQ(pEffect->GetParam2(), c.nParam2After);
        const CDerivedStats& d = p->GetDerivedStats();
        if (c.nOpcode == 7) {
            ASSERT_EQ(d.m_colorRanges.size(), 1u);
            EXPECT_EQ(d.m_colorRanges[0].m_nRange, c.nRange);
            EXPECT_EQ(d.m_colorRanges[0].m_nColor, 0x42);
        } else {
            ASSERT_EQ(d.m_colorEffects.size(), 1u);
            EXPECT_EQ(d.m_colorEffects[0].m_nRange, c.nRange);
        }
    }
}

// Glow, tint and light: the colour is the first parameter shifted with its
// sign, laid steady; the pulse glow takes its period from bits 16..23.
TEST_F(ColourEffect, ColourEffectListEntries)
{
    struct Case {
        uint16_t nOpcode;
        uint32_t nParam1;
        uint32_t nParam2;
        CColorEffect entry;
    };
    const Case cases[] = {
        {8, 0xFF000000, 0x05, {1, 0x05, 0xFFFF0000, 1}},
        {51, 0x00FF8000, 0x01, {0, 0x01, 0xFF80, 1}},
        {52, 0x7F102000, 0x00, {2, 0x00, 0x7F1020, 1}},
        {9, 0x00300000, 0x050012, {1, 0x12, 0x3000, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nOpcode);
        CGameSprite* p = Enter(kEnemy);
        p->GetTimedEffectList().AddEffect(MakeEffect(c.nOpcode, 0, c.nParam1, c.nParam2));
        Rebuild(p);
        Rebuild(p);
        const CColorEffectList& list = p->GetDerivedStats().m_colorEffects;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].m_nKind, c.entry.m_nKind);
        EXPECT_EQ(list[0].m_nRange, c.entry.m_nRange);
        EXPECT_EQ(list[0].m_nColor, c.entry.m_nColor);
        EXPECT_EQ(list[0].m_nPeriod, c.entry.m_nPeriod);
        EXPECT_EQ(Count(p, c.nOpcode), 1u);
    }
}

// A glow that leaves asks for the animation's colour effects to be reset.
TEST_F(ColourEffect, GlowLeavingResetsColourEffects)
{
    CGameSprite* p = Enter(kEnemy);
    p->GetTimedEffectList().AddEffect(MakeEffect(8, 0, 0xFF00, 0));
    Rebuild(p);
    // Each build's glow asks again; the next pass takes the request.
    EXPECT_NE(p->GetColorEffectsResetRequest(), 0u);
    p->RequestColorEffectsReset(0);
    p->GetTimedEffectList().RemoveEffects(*p, 8, p->GetTimedEffectList().GetCurrentPosition());
    EXPECT_NE(p->GetColorEffectsResetRequest(), 0u);
}

// The single-colour pulse ends at once and leaves a pulse in the
// creature's own list, which swells to the colour and back over its cycle
// (at least 1) and then clears the colour effects.
TEST_F(ColourEffect, SingleColourPulse)
{
    struct Case {
        uint32_t nCycle;
        std::vector<uint32_t> colours;  // laid after each pass but the last
    };
    const Case cases[] = {
        {0, {0x406080, 0x000000}},
        {2, {0x203040, 0x406080, 0x203040, 0x000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCycle);
        CGameSprite* p = Enter(kEnemy);
        // Handed over alone, so that no effect pass runs the pulse yet.
        p->AddEffect(MakeEffect(50, 0, 0x40608000, c.nCycle << 16), 1, 1, 1);
        EXPECT_EQ(Count(p, 50), 0u);
        ASSERT_EQ(p->GetPeriodicEffects().size(), 1u);
        auto* pPulse = dynamic_cast<CPeriodicEffectColorPulse*>(p->GetPeriodicEffects().GetAt(0));
        ASSERT_NE(pPulse, nullptr);
        EXPECT_EQ(pPulse->GetPeriod(), c.nCycle == 0 ? 1 : int16_t(c.nCycle));
        EXPECT_EQ(pPulse->GetTargetColor(), 0x406080u);
        for (uint32_t nColour : c.colours) {
            p->ProcessPeriodicEffects(1);
            ASSERT_EQ(p->GetPeriodicEffects().size(), 1u);
            EXPECT_EQ(pPulse->GetCurrentColor(), nColour);
        }
        EXPECT_FALSE(p->IsStateMessagePending());
        p->ProcessPeriodicEffects(1);
        EXPECT_EQ(p->GetPeriodicEffects().size(), 0u);
        EXPECT_TRUE(p->IsStateMessagePending());
    }
}

}  // namespace charm_colour_test
