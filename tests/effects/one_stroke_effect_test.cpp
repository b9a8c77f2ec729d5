// The effects that test a creature's kind or act on it in one stroke, on
// creatures built from records in a code-built area of a running game:
// death and effect files by kind, the condition that lets a list's later
// effects work, images tied to masters, traps, jumps to enemies, the party
// raised and wishes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/spl_writer.h"
#include "effects/GameEffect.h"
#include "effects/creature_area_fixture.h"
#include "effects/effect_writer.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"

namespace one_stroke_test {

using effect_fixture::MakeEffect;

class OneStrokeFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        // Statistic 70 set; its probability never lets it take hold through
        // the resistance test.
        effect_writer::Record carried;
        carried.opcode = 165, carried.timing = 1;
        carried.probLower = 100, carried.probUpper = 100;
        std::vector<uint8_t> bytes = effect_writer::WriteFile(carried);
        WriteOverride("OSFAIL.eff", std::string(bytes.begin(), bytes.end()));
        // Each spell hands its caster one effect whose first parameter
        // names the spell.
        for (int n = 1; n <= 25; n++) {
            char szName[16];
            std::snprintf(szName, sizeof szName, "SPWISH%02d", n);
            WriteMarkedSpell(szName, uint32_t(n));
        }
        WriteMarkedSpell("OSTRAP", 100);
        WriteMarkedSpell("OSTRAPF", 101);
        StartInArea("OSJUMP", 17, 3000, false);
    }

    void WriteMarkedSpell(const char* pszName, uint32_t nMark)
    {
        spl_writer::Spell spell = spl_writer::OneAbilitySpell();
        spl_writer::Effect mark;
        mark.opcode = 139, mark.target = 1, mark.param1 = nMark;
        spell.abilities[0].effects.push_back(mark);
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride(std::string(pszName) + ".spl", std::string(bytes.begin(), bytes.end()));
    }

    CGameSprite* Enter(uint8_t nEnemyAlly = 2, uint8_t nGender = 1, CPoint pt = CPoint(200, 200),
                       const std::string& strScript = "")
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        c.gender = nGender;
        c.nameStrRef = 4711;
        c.scriptName = strScript;
        return EnterRecord(cre_writer::Write(c), "stroke", pt);
    }

    // The marks of the spells cast since the queue was last flushed.
    std::vector<uint32_t> CastMarks()
    {
        std::vector<uint32_t> marks;
        for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>())
            if (pMessage->GetEffect() != nullptr && pMessage->GetEffect()->GetOpcode() == 139)
                marks.push_back(pMessage->GetEffect()->GetParam1());
        return marks;
    }

    static CItemEffectRecord Named(uint16_t nOpcode, uint32_t nParam1, uint32_t nParam2, const char* pszRes)
    {
        CItemEffectRecord record = effect_fixture::EffectRecord(nOpcode, 1, nParam1, nParam2);
        std::memcpy(record.m_resRef, pszRes, std::strlen(pszRes));
        return record;
    }
};

TEST_F(OneStrokeFixture, KindConditionPassKillsOnlyTheNamedKind)
{
    struct Case {
        uint32_t nParam1, nParam2;
        bool bKilled;
    };
    // Race 0 matches every living creature; the second parameter 1 names
    // no field; enemy-ally compares the byte.
    for (const Case& c : {Case{0, 4, true}, Case{0, 1, false}, Case{2, 2, true}, Case{255, 2, false}}) {
        SCOPED_TRACE(c.nParam2 * 1000 + c.nParam1);
        CGameSprite* p = Enter();
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(238, 1, c.nParam1, c.nParam2));
        pEffect->ApplyEffect(*p);
        EXPECT_TRUE(pEffect->IsDone());
        Settle(p);
        EXPECT_EQ((p->GetBaseStats().m_generalState & 0x800) != 0, c.bKilled);
    }
}

TEST_F(OneStrokeFixture, KindConditionPassCarriesTheFileEffectWithoutItsTest)
{
    CGameSprite* p = Enter();
    std::unique_ptr<CGameEffect> pCarrier(MakeEffect(Named(283, 1, 3, "OSFAIL")));   // general 1
    p->GetDerivedStats().m_stat70 = 0;
    pCarrier->ApplyEffect(*p);
    EXPECT_EQ(p->GetDerivedStats().m_stat70, 1u);
    EXPECT_FALSE(pCarrier->IsDone());

    std::unique_ptr<CGameEffect> pOther(MakeEffect(Named(283, 2, 3, "OSFAIL")));     // general 2
    p->GetDerivedStats().m_stat70 = 0;
    pOther->ApplyEffect(*p);
    EXPECT_EQ(p->GetDerivedStats().m_stat70, 0u);
    EXPECT_TRUE(pOther->IsDone());
}

TEST_F(OneStrokeFixture, KindConditionPassAnswersByPowerAndExactField)
{
    CGameSprite* pFemale = Enter(2, 2, CPoint(200, 200), "OsWarden");
    CGameSprite* pMale = Enter(2, 1);
    struct Case {
        CGameSprite* pTarget;
        uint32_t nPower, nParam1, nParam2;
        const char* pszRes;
        int32_t nResult;
    };
    const std::vector<Case> cases = {
        {pFemale, 1, 2, 7, "", 1},   {pMale, 1, 2, 7, "", 0},
        {pFemale, 0, 2, 7, "", 0},   {pMale, 0, 2, 7, "", 1},
        {pMale, 1, 0, 7, "", 0},                              // 0 is no wildcard
        {pMale, 1, 4711, 10, "", 1}, {pMale, 1, 4712, 10, "", 0},
        {pFemale, 1, 0, 11, "OSWARDEN", 1}, {pMale, 1, 0, 11, "OSWARDEN", 0},
        {pMale, 1, 0, 12, "", 0},    {pMale, 0, 0, 12, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nParam2 * 10000 + c.nParam1);
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(Named(319, c.nParam1, c.nParam2, c.pszRes)));
        pEffect->GetRecord().m_nPower = c.nPower;
        EXPECT_EQ(pEffect->ApplyEffect(*c.pTarget), c.nResult);
        EXPECT_FALSE(pEffect->IsDone());
    }
}

TEST_F(OneStrokeFixture, ImageMasterLinkFindsTheMasterBySourceOrSlot)
{
    CGameSprite* pMaster = Enter();
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMaster->GetId(), 0));
    CGameSprite* pImage = Enter();
    // By its source: the first parameter becomes the master's slot.
    std::unique_ptr<CGameEffect> pBySource(MakeEffect(237, 1, uint32_t(-1), 2));
    pBySource->SetSourceId(pMaster->GetId(), -1);
    pBySource->ApplyEffect(*pImage);
    EXPECT_EQ(pBySource->GetParam1(), 0u);
    EXPECT_EQ(pImage->GetDerivedStats().GetStat(138), pMaster->GetId());
    EXPECT_EQ(pImage->GetDerivedStats().GetStat(139), 2);
    EXPECT_FALSE(pBySource->IsDone());
    // A source outside the party: no slot.
    CGameSprite* pStranger = Enter();
    std::unique_ptr<CGameEffect> pOutside(MakeEffect(237, 1, uint32_t(-1), 3));
    pOutside->SetSourceId(pStranger->GetId(), -1);
    pOutside->ApplyEffect(*pImage);
    EXPECT_EQ(int32_t(pOutside->GetParam1()), -1);
    EXPECT_EQ(pImage->GetDerivedStats().GetStat(138), pStranger->GetId());
    // By slot.
    std::unique_ptr<CGameEffect> pBySlot(MakeEffect(237, 1, 0, 1));
    pBySlot->ApplyEffect(*pImage);
    EXPECT_EQ(pImage->GetDerivedStats().GetStat(138), pMaster->GetId());
    EXPECT_EQ(pImage->GetDerivedStats().GetStat(139), 1);
}

// A master run on another player's machine: that player is asked for its
// pairing of the image ('O','s'), and the master learns its image
// (statistic 141).
TEST_F(OneStrokeFixture, ImageMasterLinkToAMasterControlledElsewhere)
{
    OpenSession(0);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    CGameSprite* pMaster = Enter();
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMaster->GetId(), 0));
    CGameSprite* pImage = Enter();
    pImage->SetControllingPlayer(101);
    // The master is the second player's, who controls its portrait slot.
    pMaster->SetControllingPlayer(102);
    m_pGame->GetMultiplayerSettings().SetCharacterController(m_pGame->GetPartyOrderSlot(pMaster->GetId()), 1);
    const int nBefore = packets.CountSent('O', 's');
    std::unique_ptr<CGameEffect> pLink(MakeEffect(237, 1, uint32_t(-1), 1));
    pLink->SetSourceId(pMaster->GetId(), -1);
    pLink->ApplyEffect(*pImage);
    EXPECT_EQ(pImage->GetDerivedStats().GetStat(138), pMaster->GetId());
    EXPECT_EQ(packets.CountSent('O', 's'), nBefore + 1);
    EXPECT_EQ(pMaster->GetDerivedStats().GetStat(141), pImage->GetId());
}

TEST_F(OneStrokeFixture, TrapSettingFromASpecialSourceAlwaysSets)
{
    CGameSprite* p = Enter();
    for (int n = 0; n < 5; n++) {
        p->GetTempStats().SetStat(137, 1);
        p->GetTempStats().SetStat(32, 0);
        CItemEffectRecord record = Named(252, 0, 0, "OSTRAP");
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(record));
        std::memcpy(pEffect->GetRecord().m_parentResRef, "SPCL907\0", 8);
        Handler().FlushQueue();
        pEffect->ApplyEffect(*p);
        EXPECT_TRUE(pEffect->IsDone());
        EXPECT_EQ(p->GetLastFeedBackKind(), 62);
        EXPECT_EQ(CastMarks(), std::vector<uint32_t>{100});
    }
}

TEST_F(OneStrokeFixture, TrapSettingRefusedByTheLimitOrAnEnemyAndBackfiring)
{
    CGameSprite* p = Enter();
    // One trap more than the (empty) limit table allows.
    m_pArea->m_nTrapCount[1] = 1;
    std::unique_ptr<CGameEffect> pLimit(MakeEffect(Named(252, 0, 0, "OSTRAP")));
    pLimit->ApplyEffect(*p);
    EXPECT_EQ(p->GetLastFeedBackKind(), 77);
    EXPECT_TRUE(pLimit->IsDone());
    m_pArea->m_nTrapCount[1] = 0;

    // A failed roll: kind 61, and sometimes the "F" spell at the setter.
    std::set<uint32_t> marks;
    for (int n = 0; n < 40; n++) {
        p->GetTempStats().SetStat(137, -200);
        p->GetTempStats().SetStat(32, 0);
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(Named(252, 0, 0, "OSTRAP")));
        Handler().FlushQueue();
        pEffect->ApplyEffect(*p);
        EXPECT_EQ(p->GetLastFeedBackKind(), 61);
        for (uint32_t nMark : CastMarks())
            marks.insert(nMark);
    }
    EXPECT_EQ(marks, std::set<uint32_t>{101});

    CGameSprite* pEnemy = Enter(255, 1, CPoint(240, 200));
    m_pArea->UpdateObjectLists();
    std::unique_ptr<CGameEffect> pNear(MakeEffect(Named(252, 0, 0, "OSTRAP")));
    pNear->ApplyEffect(*p);
    EXPECT_EQ(p->GetLastFeedBackKind(), 60);
    EXPECT_NE(pEnemy, nullptr);
}

TEST_F(OneStrokeFixture, WishGrantStaysWithinTheWisdomBounds)
{
    struct Case {
        int32_t nWisdom;
        std::set<uint32_t> forbidden;
    };
    // 30 is read as 25: the wishes for 17 or 9 and below are never granted.
    const std::vector<Case> cases = {
        {18, {18, 19, 20, 21, 22, 23, 24}},
        {30, {18, 19, 20, 21, 22, 23, 24}},
        {9, {1, 2, 3, 4, 6, 8, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nWisdom);
        CGameSprite* p = Enter();
        std::set<uint32_t> granted;
        for (int n = 0; n < 150; n++) {
            p->GetDerivedStats().SetStat(39, c.nWisdom);
            std::unique_ptr<CGameEffect> pEffect(MakeEffect(311, 1, 0, 0));
            Handler().FlushQueue();
            pEffect->ApplyEffect(*p);
            EXPECT_TRUE(pEffect->IsDone());
            const std::vector<uint32_t> marks = CastMarks();
            ASSERT_EQ(marks.size(), 1u);
            granted.insert(marks[0]);
        }
        for (uint32_t nWish : granted)
            EXPECT_EQ(c.forbidden.count(nWish), 0u) << nWish;
        EXPECT_GT(granted.size(), 5u);
    }
}

// The jump searches the enemies in sight as the trap setting does, and is
// checked with it.
class TrapSettingEnemiesInSight : public OneStrokeFixture {};

TEST_F(TrapSettingEnemiesInSight, JumpToEnemyPicksTheSecondOfTwo)
{
    CGameSprite* p = Enter(2, 1, CPoint(200, 200));
    Enter(255, 1, CPoint(260, 200));
    Enter(255, 1, CPoint(140, 220));
    m_pArea->UpdateObjectLists();
    std::vector<int32_t> ids;
    m_pArea->GetAllInRangeFromNode(p->GetListNode(), p->GetPosition(), p->GetAIType().MakeEnemySpecifier(),
                                   p->GetVisualRange(), p->GetVisibleTerrainTable(), ids, true, 0);
    ASSERT_EQ(ids.size(), 2u);
    CGameObject* pSecond = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(ids[1], pSecond), 0);
    const CPoint ptSecond = pSecond->GetPosition();
    for (int n = 0; n < 3; n++) {
        p->JumpToPoint(200, 200, 1, 0, 0);
        std::unique_ptr<CGameEffect> pEffect(MakeEffect(274, 1, 0, 0));
        pEffect->ApplyEffect(*p);
        EXPECT_TRUE(pEffect->IsDone());
        EXPECT_NE(p->GetPosition(), CPoint(200, 200));
        EXPECT_LT(std::abs(p->GetPosition().x - ptSecond.x) + std::abs(p->GetPosition().y - ptSecond.y), 80);
    }
    // Nobody in sight: done, unmoved.
    CGameSprite* pAlone = Enter(255, 1, CPoint(600, 450));
    std::unique_ptr<CGameEffect> pNone(MakeEffect(274, 1, 0, 0));
    m_pArea->UpdateObjectLists();
    EXPECT_EQ(pNone->ApplyEffect(*pAlone), 1);
    EXPECT_TRUE(pNone->IsDone());
    EXPECT_EQ(pAlone->GetPosition(), CPoint(600, 450));
}

TEST_F(OneStrokeFixture, RaisePartySendsEveryMemberAResurrection)
{
    CGameSprite* pCaster = Enter();
    for (int n = 0; n < 3; n++)
        ASSERT_TRUE(m_pGame->AddCharacterToParty(Enter()->GetId(), n));
    Handler().FlushQueue();
    std::unique_ptr<CGameEffect> pEffect(MakeEffect(304, 1, 0, 0));
    pEffect->ApplyEffect(*pCaster);
    EXPECT_TRUE(pEffect->IsDone());
    std::set<int32_t> targets;
    for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>()) {
        ASSERT_NE(pMessage->GetEffect(), nullptr);
        EXPECT_EQ(pMessage->GetEffect()->GetOpcode(), 32);
        EXPECT_EQ(pMessage->GetSource(), pCaster->GetId());
        targets.insert(pMessage->GetTarget());
    }
    EXPECT_EQ(targets.size(), 3u);
}

}  // namespace one_stroke_test
