// Creatures brought in by a summon and sent away again: the party's two
// limits, the side a summon takes from its summoner, its arrival and its
// timed leaving, the unsummon's flash, and a resource that builds nothing.
// Creature records and the limit table in the installation's override
// folder, a code-built area in a running game, the world clock driven by
// hand and the application's own message handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffectClasses.h"
#include "effects/SummonArrival.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/GameMessages.h"
#include "multiplayer/PacketQueue.h"
#include "projectile/VEFObject.h"
#include "resource/tlk_writer.h"
#include "projectile/visual_fixture.h"

namespace conjured_test {

constexpr uint32_t kStart = 9000;
constexpr uint32_t kExperienceValue = 650;  // what killing a summon would give
constexpr uint8_t kOwnSide = 40;            // the summons' own enemy-ally value
constexpr int32_t kUnsummonText = 9;        // the unsummon's "EFFTEXT" line

class ConjuredFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        VisGameTest::SetUp();
        for (const char* pszVisual : {"OSFLARE", "SPGFLSH1"}) {
            const Bytes bytes = vvc_writer::Animation(1, 40, 8, 8);
            WriteOverride(std::string(pszVisual) + ".bam", std::string(bytes.begin(), bytes.end()));
        }
        WriteOverride("SUMMLIMT.2da", "2DA V1.0\n0\n   LIMIT\nCELESTIAL 1\nNORMAL 2\n");
        WriteOverride("EFFTEXT.2da", "2DA V1.0\n-1\n   STRREF\n68 " + std::to_string(kUnsummonText) + "\n");
        std::vector<tlk_writer::Entry> strings;
        for (int i = 0; i < 20; i++)
            strings.emplace_back(1, "T" + std::to_string(i));
        tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));
        WriteSummon("OSWISP", 6, 0x1000);
        WriteSummon("DEVAGOOD", 5, 0x7F3B);
        WriteOverride("OSBROKEN.cre", "CRE V9.9 this record is no creature");
        Start();
        SeedRandom(67);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSGROVE", search_bitmap::Grid(40, 40, 1), 640, 480);
        m_pGame->GetWorldTimer().StartTime();
        At(kStart);
        m_pGame->GetOptions().m_nEffectTextLevel |= 0x8;
    }

    void At(uint32_t nTime) { m_pGame->GetWorldTimer().SetGameTime(nTime); }

    // A summonable creature of its own side, worth experience to its killer.
    void WriteSummon(const std::string& name, uint8_t nGender, uint16_t nAnimation) const
    {
        cre_writer::Creature c;
        c.scriptName = name;
        c.animation = nAnimation;
        c.gender = nGender;
        c.enemyAlly = kOwnSide;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        cre_writer::Put32(bytes, 0x14, kExperienceValue);
        WriteOverride(name + ".cre", std::string(bytes.begin(), bytes.end()));
    }

    CGameSprite* Enter(const char* pszName, uint8_t nSide, CPoint pt, bool bInArea = true)
    {
        cre_writer::Creature c;
        c.scriptName = pszName;
        c.animation = 0x1000;
        c.enemyAlly = nSide;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), pszName);
        EXPECT_TRUE(p->IsBuilt());
        if (!bInArea) {
            m_loose.emplace_back(p);
            return p;
        }
        p->AddToArea(m_pArea, pt, 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Handler().FlushQueue();
        return p;
    }

    CGameSprite* Member(const char* pszName, CPoint pt)
    {
        CGameSprite* p = Enter(pszName, 2, pt);
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), m_nMembers++));
        Handler().FlushQueue();
        return p;
    }

    // A summon made by the factory, as items and spells make it.
    static std::unique_ptr<CGameEffect> Summon(const char* pszName, uint32_t nMode, uint16_t nTiming = 0,
                                               uint32_t nSeconds = 10, CPoint ptTarget = CPoint(400, 300))
    {
        CItemEffectRecord record;
        InitItemEffect(record, 67);
        std::strncpy(record.m_resRef, pszName, sizeof record.m_resRef);
        record.m_nParam2 = nMode;
        record.m_nTiming = nTiming;
        record.m_nDuration = nSeconds;
        std::unique_ptr<CGameEffect> p(CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, ptTarget, -1));
        EXPECT_NE(dynamic_cast<CGameEffectSummon*>(p.get()), nullptr);
        return p;
    }

    static std::unique_ptr<CGameEffectUnsummon> Unsummon(const char* pszVisual, uint32_t nParam1)
    {
        auto p = std::make_unique<CGameEffectUnsummon>();
        std::strncpy(p->GetRecord().m_resRef, pszVisual, sizeof p->GetRecord().m_resRef);
        p->SetParam1(nParam1);
        return p;
    }

    // The creatures of that resource standing in the area, oldest first.
    std::vector<CGameSprite*> Summoned(const char* pszName) const
    {
        std::vector<CGameSprite*> found;
        for (int32_t nId : CObjectTable::GetIdsInArea(m_pArea)) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(nId, pObject) == 0 && pObject->GetObjectType() == CGameObject::kTypeSprite &&
                static_cast<CGameSprite*>(pObject)->GetResRef() == pszName)
                found.push_back(static_cast<CGameSprite*>(pObject));
        }
        return found;
    }

    std::vector<CVEFObject*> Visuals(const char* pszName) const
    {
        std::vector<CVEFObject*> found;
        for (int32_t nId : CObjectTable::GetIdsInArea(m_pArea)) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(nId, pObject) != 0)
                continue;
            // The objects, not the cells they drive.
            if (auto* pVisual = dynamic_cast<CVEFObject*>(pObject); pVisual != nullptr && pVisual->GetResRef() == pszName)
                found.push_back(pVisual);
        }
        return found;
    }

    static const CGameEffect* Find(const CGameSprite& s, uint16_t nOpcode)
    {
        for (const auto& p : s.GetTimedEffectList())
            if (p->GetOpcode() == nOpcode)
                return p.get();
        return nullptr;
    }

    bool IsGlobal(const CGameSprite& s) const { return m_pGame->IsGlobalCreature(s.GetId()); }

    void TearDown() override
    {
        // The table would delete them with the game; they go first.
        for (auto& p : m_loose)
            CObjectTable::Delete(p->GetId());
        m_loose.clear();
        VisGameTest::TearDown();
    }

    CGameArea* m_pArea = nullptr;
    int16_t m_nMembers = 0;
    std::vector<std::unique_ptr<CGameSprite>> m_loose;  // creatures kept out of every area
};

}  // namespace conjured_test

using namespace conjured_test;

class ConjuredCreatureLimits : public ConjuredFixture {};

// CELESTIAL 1 and NORMAL 2: the celestial count is at its limit after one
// "DEVAGOOD"; ordinary summons go on until two stand in the area.
TEST_F(ConjuredCreatureLimits, PartyMemberIsHeldToBothLimitsOthersAreNot)
{
    CGameSprite* pMember = Member("OSCASTER", CPoint(100, 100));
    for (const char* pszName : {"DEVAGOOD", "DEVAGOOD"}) {
        std::unique_ptr<CGameEffect> p = Summon(pszName, 0);
        p->ProcessEffect(*pMember);
        EXPECT_TRUE(p->IsDone());
    }
    EXPECT_EQ(Summoned("DEVAGOOD").size(), 1u);
    EXPECT_EQ(m_pGame->CountSpecialSummons(), 1);
    EXPECT_EQ(pMember->GetLastFeedBackKind(), 51);
    EXPECT_EQ(pMember->GetLastFeedBackValue(), 1);

    // An ordinary monster is still allowed while the normal count is low.
    for (int n = 0; n < 3; n++) {
        std::unique_ptr<CGameEffect> p = Summon("OSWISP", 0);
        p->ProcessEffect(*pMember);
        EXPECT_TRUE(p->IsDone());
    }
    EXPECT_EQ(Summoned("OSWISP").size(), 2u);
    EXPECT_EQ(pMember->GetLastFeedBackKind(), 51);
    EXPECT_EQ(pMember->GetLastFeedBackValue(), 0);
    // One that left the area no longer counts.
    Summoned("OSWISP").front()->RemoveFromArea();
    std::unique_ptr<CGameEffect> pAgain = Summon("OSWISP", 0);
    pAgain->ProcessEffect(*pMember);
    EXPECT_EQ(Summoned("OSWISP").size(), 2u);
    EXPECT_EQ(m_pGame->CountSummons(), 2);

    // A summoner outside the party answers to neither limit.
    CGameSprite* pStranger = Enter("OSSTRANG", 2, CPoint(500, 100));
    for (const char* pszName : {"OSWISP", "DEVAGOOD"}) {
        std::unique_ptr<CGameEffect> p = Summon(pszName, 0);
        p->ProcessEffect(*pStranger);
        EXPECT_TRUE(p->IsDone());
    }
    EXPECT_EQ(Summoned("OSWISP").size(), 3u);
    EXPECT_EQ(Summoned("DEVAGOOD").size(), 2u);
    EXPECT_EQ(pStranger->GetLastFeedBackKind(), 0);
}

class ConjuredCreatureSide : public ConjuredFixture {};

// The summoner's side, the mode, and what the summon becomes: its side in
// all three specifiers, and whether it joins as an ally (no experience for
// its killer, among the game's creatures). Modes 3 and 4 place it by the
// summoner at (100, 100), the others by the target point (400, 300).
TEST_F(ConjuredCreatureSide, ModesSetTheSideFromTheSummoner)
{
    struct Case {
        uint8_t nSummoner;
        uint32_t nMode;
        uint8_t nSide;
        bool bAllied;
    };
    const Case cases[] = {
        {2, 0, 4, true},        {30, 1, 4, true},         {2, 3, 4, true},       {255, 0, 255, false},
        {200, 3, 255, false},   {2, 2, kOwnSide, false},  {255, 4, kOwnSide, false},
        {255, 5, 4, false},     {2, 5, 255, false},       {30, 5, 255, false},
        {31, 0, kOwnSide, false}, {199, 1, kOwnSide, false}, {128, 3, kOwnSide, false},
        {128, 5, kOwnSide, false}, {128, 2, kOwnSide, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "summoner " << int(c.nSummoner) << " mode " << c.nMode);
        CGameSprite* pSummoner = Enter(("OSCAST" + std::to_string(n++)).c_str(), c.nSummoner, CPoint(100, 100));
        const size_t nBefore = Summoned("OSWISP").size();
        std::unique_ptr<CGameEffect> p = Summon("OSWISP", c.nMode);
        p->ProcessEffect(*pSummoner);
        ASSERT_EQ(Summoned("OSWISP").size(), nBefore + 1);
        CGameSprite* pNew = Summoned("OSWISP").back();
        EXPECT_EQ(pNew->GetAIType().GetEnemyAlly(), c.nSide);
        EXPECT_EQ(pNew->GetStoredAIType().GetEnemyAlly(), c.nSide);
        EXPECT_EQ(pNew->GetStoredAIType2().GetEnemyAlly(), c.nSide);
        // The rest of the specifier is the creature's own.
        EXPECT_EQ(pNew->GetAIType().GetGender(), 6);
        EXPECT_EQ(pNew->GetBaseStats().m_xpValue, c.bAllied ? 0u : kExperienceValue);
        EXPECT_EQ(IsGlobal(*pNew), c.bAllied);
        const CPoint ptNear = c.nMode == 3 || c.nMode == 4 ? CPoint(100, 100) : CPoint(400, 300);
        const CPoint& pt = pNew->GetPosition();
        EXPECT_LT(std::abs(pt.x - ptNear.x) + std::abs(pt.y - ptNear.y), 80) << pt.x << "," << pt.y;
        pSummoner->RemoveFromArea();
    }
}

class ConjuredCreatureArrival : public ConjuredFixture {};

// A ten-second summon: the creature stands on the target's cell with its
// arrival effects, learns who summoned it, and leaves in a flash when the
// ten seconds are up.
TEST_F(ConjuredCreatureArrival, TimedSummonArrivesAndLeavesWhenTimeIsUp)
{
    CGameSprite* pCaster = Enter("OSCASTER", 255, CPoint(100, 100));
    std::unique_ptr<CGameEffect> p = Summon("OSWISP", 0);
    std::memcpy(p->GetRecord().m_resRef2, "spmonsum", 8);
    p->ProcessEffect(*pCaster);
    EXPECT_TRUE(p->IsDone());
    ASSERT_EQ(Summoned("OSWISP").size(), 1u);
    CGameSprite* pNew = Summoned("OSWISP").front();
    // The open cell (25, 25) of the target point, at its centre.
    EXPECT_EQ(pNew->GetPosition(), CPoint(25 * 16 + 8, 25 * 12 + 6));
    EXPECT_EQ(pNew->GetArea(), m_pArea);
    EXPECT_EQ(pNew->GetAnimation().GetSequence(), 1);

    const CGameEffect* pHold = Find(*pNew, 271);
    ASSERT_NE(pHold, nullptr);
    EXPECT_EQ(pHold->GetTimingMode(), CGameEffect::kTimingEndTime);
    EXPECT_EQ(pHold->GetDuration(), kStart + 28);
    EXPECT_EQ(pHold->GetParam2(), 1u);
    EXPECT_EQ(pHold->GetSourceId(), pNew->GetId());
    const CGameEffect* pFlash = Find(*pNew, 215);
    ASSERT_NE(pFlash, nullptr);
    EXPECT_EQ(pFlash->GetTimingMode(), 7);
    EXPECT_EQ(pFlash->GetDuration(), kStart + 23);
    EXPECT_TRUE(pFlash->GetResRef() == "SPGFLSH1");
    const CGameEffect* pLeave = Find(*pNew, 68);
    ASSERT_NE(pLeave, nullptr);
    EXPECT_EQ(pLeave->GetTimingMode(), 7);
    EXPECT_EQ(pLeave->GetDuration(), kStart + 150);
    EXPECT_EQ(pLeave->GetParam1(), 1u);

    // Its scripts are told who summoned it.
    Handler().Update();
    const auto& triggers = pNew->GetPendingTriggers();
    auto summoned = std::find_if(triggers.begin(), triggers.end(), [](const CScriptTrigger& t) { return t.GetId() == 151; });
    ASSERT_NE(summoned, triggers.end());
    EXPECT_EQ(summoned->GetObject().GetInstance(), pCaster->GetId());
    EXPECT_EQ(summoned->GetObject().GetEnemyAlly(), 255);

    // Passes as the creature's updates make them, due at once.
    At(kStart + 149);
    pNew->SetEvaluateEffects(true);
    pNew->ProcessEffectList();
    EXPECT_EQ(pNew->GetClearActionsRequest(), 0u);
    At(kStart + 150);
    pNew->SetEvaluateEffects(true);
    pNew->ProcessEffectList();
    EXPECT_EQ(pNew->GetClearActionsRequest(), 1u);
    EXPECT_EQ(Find(*pNew, 68), nullptr);
    // The arrival's flash (opcode 215) played when its start came; the
    // leave shows the same flash once more, where the creature stood.
    ASSERT_EQ(Visuals("SPGFLSH1").size(), 2u);
    for (const CVEFObject* pVisual : Visuals("SPGFLSH1"))
        EXPECT_EQ(pVisual->GetPosition(), pNew->GetPosition());
    // Its leaving is told: the summon made it with first parameter 1.
    const std::vector<const CMessageDisplayText*> lines = Queued<CMessageDisplayText>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front()->GetText(), kUnsummonText);
}

// The arrival's name sets how long the hold lasts and when the flash
// comes, without regard to case; a name of no arrival takes 30 and 27
// ticks, and "NONE" a hold that is over at once and no flash. Every name
// shows its visual at the cell, here and for the other players.
TEST_F(ConjuredCreatureArrival, SummonArrivalAnimationTimesFollowTheName)
{
    struct Case {
        const char* pszName;
        uint32_t nHold, nFlash;  // 0: no such effect stays
    };
    const Case cases[] = {{"SPSUMGTE", 90, 85}, {"spsumpln", 10, 7}, {"OSFLARE", 30, 27}, {"NONE", 0, 0}};
    OpenSession(0);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CGameSprite* pNew = Enter(("OSNEW" + std::to_string(n++)).c_str(), 255, CPoint(300, 240));
        CResRef name;
        name = c.pszName;
        StartSummoningAnimation(name, CPoint(18, 20), pNew, m_pArea);
        const CGameEffect* pHold = Find(*pNew, 271);
        const CGameEffect* pFlash = Find(*pNew, 215);
        ASSERT_EQ(pHold != nullptr, c.nHold != 0);
        ASSERT_EQ(pFlash != nullptr, c.nFlash != 0);
        if (pHold != nullptr) {
            EXPECT_EQ(pHold->GetDuration(), kStart + c.nHold);
        }
        if (pFlash != nullptr) {
            EXPECT_EQ(pFlash->GetDuration(), kStart + c.nFlash);
        }
        ASSERT_EQ(packets.CountSent('C', CMessageCreateVisualEffect::kSubtype), n);
        std::string upper = c.pszName;
        for (char& ch : upper)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        const std::vector<uint8_t>& payload = packets.GetSent().back().m_payload;
        EXPECT_NE(std::search(payload.begin(), payload.end(), upper.begin(), upper.end()), payload.end());
        EXPECT_TRUE(Queued<CMessageFireProjectile>().empty());
        Handler().FlushQueue();
    }
    // The one name with a resource here shows it, tied to the creature.
    ASSERT_EQ(Visuals("OSFLARE").size(), 1u);
    EXPECT_EQ(Visuals("OSFLARE")[0]->GetPosition(), CPoint(18 * 16, 20 * 12));
}

// Without a name the creature comes in the burst of projectile number 144
// (index 143), told to the other players, and with no hold or flash; with
// no area nothing at all happens.
TEST_F(ConjuredCreatureArrival, SummonArrivalAnimationWithoutANameFiresTheBurst)
{
    CGameSprite* pNew = Enter("OSBURST", 255, CPoint(300, 240));
    StartSummoningAnimation(CResRef(), CPoint(18, 20), pNew, nullptr);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
    StartSummoningAnimation(CResRef(), CPoint(18, 20), pNew, m_pArea);
    EXPECT_EQ(Find(*pNew, 271), nullptr);
    EXPECT_EQ(Find(*pNew, 215), nullptr);
    EXPECT_TRUE(Queued<CMessageCreateVisualEffect>().empty());
    const std::vector<const CMessageFireProjectile*> fired = Queued<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->GetProjectileType(), 143);
    EXPECT_EQ(fired[0]->GetTargetId(), pNew->GetId());
    EXPECT_EQ(fired[0]->GetSource(), pNew->GetId());
    EXPECT_EQ(fired[0]->GetPoint(), CPoint(0, 0));
    EXPECT_EQ(fired[0]->GetHeight(), 30);
}

// A permanent summon gives no unsummon, and without an arrival name no
// arrival effects either: the creature stays however long time runs.
TEST_F(ConjuredCreatureArrival, PermanentSummonStaysForGood)
{
    CGameSprite* pCaster = Enter("OSCASTER", 255, CPoint(100, 100));
    std::unique_ptr<CGameEffect> p = Summon("OSWISP", 0, CGameEffect::kTimingPermanent);
    p->ProcessEffect(*pCaster);
    EXPECT_TRUE(p->IsDone());
    ASSERT_EQ(Summoned("OSWISP").size(), 1u);
    CGameSprite* pNew = Summoned("OSWISP").front();
    for (uint16_t nOpcode : {68, 215, 271})
        EXPECT_EQ(Find(*pNew, nOpcode), nullptr) << nOpcode;
    EXPECT_FALSE(pNew->GetEquippedEffectList().HasEffect(68));
    At(kStart + 15 * 3600);
    pNew->SetEvaluateEffects(true);
    pNew->ProcessEffectList();
    EXPECT_EQ(pNew->GetClearActionsRequest(), 0u);
}

class ConjuredCreatureUnsummon : public ConjuredFixture {};

// With no visual named the flash is "SPGFLSH1", here and, by message 86,
// for the other players; a named one is used as it stands.
TEST_F(ConjuredCreatureUnsummon, FlashesAndSendsTheCreatureAway)
{
    OpenSession(0);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    CGameSprite* pGone = Enter("OSGONE", 255, CPoint(300, 240));
    std::unique_ptr<CGameEffectUnsummon> p = Unsummon("", 0);
    EXPECT_EQ(p->ApplyEffect(*pGone), 1);
    EXPECT_TRUE(p->IsDone());
    EXPECT_EQ(pGone->GetClearActionsRequest(), 1u);
    ASSERT_EQ(Visuals("SPGFLSH1").size(), 1u);
    const CVEFObject* pFlash = Visuals("SPGFLSH1").front();
    EXPECT_EQ(pFlash->GetPosition(), CPoint(300, 240));
    EXPECT_EQ(pFlash->GetTargetPoint(), CPoint(300, 240));
    EXPECT_EQ(pFlash->GetTargetId(), pGone->GetId());
    ASSERT_EQ(packets.CountSent('C', CMessageCreateVisualEffect::kSubtype), 1);
    const std::vector<uint8_t>& payload = packets.GetSent().back().m_payload;
    for (const std::string text : {"SPGFLSH1", "OSGROVE"})
        EXPECT_NE(std::search(payload.begin(), payload.end(), text.begin(), text.end()), payload.end()) << text;

    CGameSprite* pOther = Enter("OSOTHER", 255, CPoint(500, 240));
    Unsummon("OSFLARE", 0)->ApplyEffect(*pOther);
    EXPECT_EQ(Visuals("OSFLARE").size(), 1u);
    EXPECT_EQ(Visuals("SPGFLSH1").size(), 1u);
}

// The visuals an area shows are its own: they go with the area, rather
// than staying in the object table, which they would otherwise fill.
TEST_F(ConjuredCreatureUnsummon, AnAreaTakesItsVisualsWithIt)
{
    CGameArea& other = search_bitmap::MakeSeenArea(*m_pGame, "OSFADE", search_bitmap::Grid(40, 40, 1), 640, 480, 1);
    CResRef flare;
    flare = "OSFLARE";
    std::vector<int32_t> ids;
    for (int n = 0; n < 3; n++) {
        CVEFObject* pVisual = CVEFObject::CreateAt(flare, &other, CPoint(100 + 50 * n, 100), -1, CPoint(-1, -1), 0, false, -1);
        ASSERT_NE(pVisual, nullptr);
        ids.push_back(pVisual->GetId());
    }
    m_pGame->SetArea(1, nullptr);
    for (int32_t nId : ids) {
        CGameObject* pObject = nullptr;
        EXPECT_NE(CObjectTable::GetObject(nId, pObject), 0) << nId;
    }
}

// A party member is never unsummoned: the effect only ends. A creature in
// no area keeps the effect waiting. The line shows for first parameter 1
// only.
TEST_F(ConjuredCreatureUnsummon, PartyMemberOnlyEndsAndNoAreaWaits)
{
    CGameSprite* pMember = Member("OSMEMBER", CPoint(300, 240));
    std::unique_ptr<CGameEffectUnsummon> p = Unsummon("", 1);
    EXPECT_EQ(p->ApplyEffect(*pMember), 1);
    EXPECT_TRUE(p->IsDone());
    EXPECT_EQ(pMember->GetClearActionsRequest(), 0u);
    EXPECT_TRUE(Visuals("SPGFLSH1").empty());

    CGameSprite* pAway = Enter("OSAWAY", 255, CPoint(0, 0), false);
    std::unique_ptr<CGameEffectUnsummon> q = Unsummon("", 1);
    q->SetDone(true);
    q->ApplyEffect(*pAway);
    EXPECT_FALSE(q->IsDone());

    Handler().FlushQueue();
    Unsummon("", 0)->DisplayString(*pMember);
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
    p->DisplayString(*pMember);
    ASSERT_EQ(Queued<CMessageDisplayText>().size(), 1u);
    EXPECT_EQ(Queued<CMessageDisplayText>().front()->GetText(), kUnsummonText);
}

class ConjuredCreatureBuild : public ConjuredFixture {};

// A summoner in no area, a record that builds nothing and a full object
// table all leave the summon waiting, with nothing made and nothing left
// over (the leak check sees every retry); once the creature can be made,
// the next pass makes exactly one.
TEST_F(ConjuredCreatureBuild, ACreatureThatCannotBeMadeLeavesNothingAndWaits)
{
    CGameSprite* pAway = Enter("OSAWAY", 255, CPoint(0, 0), false);
    std::unique_ptr<CGameEffect> pWaiting = Summon("OSWISP", 0, CGameEffect::kTimingPermanent);
    pWaiting->ProcessEffect(*pAway);
    EXPECT_FALSE(pWaiting->IsDone());

    CGameSprite* pCaster = Enter("OSCASTER", 255, CPoint(100, 100));
    std::unique_ptr<CGameEffect> pBroken = Summon("OSBROKEN", 0, CGameEffect::kTimingPermanent);
    for (int n = 0; n < 3; n++) {
        pBroken->ProcessEffect(*pCaster);
        EXPECT_FALSE(pBroken->IsDone());
    }
    EXPECT_TRUE(Summoned("OSBROKEN").empty());

    // Every free id taken: the creature cannot be given one.
    std::vector<std::unique_ptr<CGameObject>> fillers;
    for (;;) {
        auto pFiller = std::make_unique<CGameObject>();
        int32_t nId = -1;
        if (CObjectTable::Add(nId, pFiller.get()) != 0)
            break;
        fillers.push_back(std::move(pFiller));
    }
    std::unique_ptr<CGameEffect> p = Summon("OSWISP", 0, CGameEffect::kTimingPermanent);
    for (int n = 0; n < 3; n++) {
        p->ProcessEffect(*pCaster);
        EXPECT_FALSE(p->IsDone());
    }
    for (auto& pFiller : fillers)
        CObjectTable::Delete(pFiller->GetId());
    fillers.clear();
    EXPECT_TRUE(Summoned("OSWISP").empty());
    p->ProcessEffect(*pCaster);
    EXPECT_TRUE(p->IsDone());
    EXPECT_EQ(Summoned("OSWISP").size(), 1u);
}
