// Creatures joining and leaving the party, the waiting list behind a full
// party, the happiness lines of members, and the registration of creatures
// under their script names. Rule tables, items, a talk table with voiced
// lines and a portrait bitmap in a temporary installation; a seeded
// generator, the world clock driven by hand, and host and client sessions
// whose packets are read back from the queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/game_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "resource/tlk_writer.h"
#include "screens/world/ScreenWorld.h"
#include "script/CreationActions.h"
#include "script/VariableTable.h"
#include "sound/SoundTestFiles.h"

namespace join_test {

constexpr uint32_t kMoodStrref = 2;  // strrefs 2..5 voice slots 2..5
constexpr uint32_t kMoodMilliseconds = 400;
constexpr int kLevel4 = 3, kLevel7 = 6;  // script slots of levels 4 and 7

class JoinFixture : public VisGameTest {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        VisGameTest::SetUp();
        itm_writer::Item kept;
        kept.flags = 0x1 | 0x4;  // handed over on leaving, droppable
        WriteItem("OSSIGIL", kept);
        itm_writer::Item loot;
        loot.flags = 0x4;
        WriteItem("OSLOOT", loot);
        WriteOverride("PORTRAIT.2da", "2DA V1.0\n*\n   REPLACEMENT\nOSHEROS OSALTS\nOSHEROL OSALTL\n");

        const std::vector<uint8_t> wave =
            soundtest::RiffMono16(std::vector<int16_t>(4410, 0x200), 11025);  // 400 ms
        WriteOverride("OSMOOD.wav", std::string(wave.begin(), wave.end()));
        std::vector<tlk_writer::Entry> strings;
        for (int i = 0; i < 40; i++)
            strings.emplace_back(1, "T" + std::to_string(i));
        for (uint32_t n = 0; n < 4; n++)
            strings[kMoodStrref + n] = tlk_writer::Entry(3, "mood", "OSMOOD");
        tlk_writer::Bytes tlk = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(tlk.begin(), tlk.end()));

        Start();
        SeedRandom(140);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSJOIN", search_bitmap::Grid(40, 40, 1), 640, 480);
        m_pGame->GetWorldTimer().StartTime();
        m_pGame->GetWorldTimer().SetGameTime(9000);
    }

    void WriteItem(const std::string& name, const itm_writer::Item& item) const
    {
        itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    static cre_writer::Creature Named(const char* pszScriptName, uint8_t nEnemyAlly = 128)
    {
        cre_writer::Creature c;
        c.scriptName = pszScriptName;
        c.enemyAlly = nEnemyAlly;
        for (uint8_t n = 0; n < 4; n++)
            c.sounds.emplace_back(uint8_t(2 + n), kMoodStrref + n);
        return c;
    }

    CGameSprite* Enter(const cre_writer::Creature& c, CPoint pt = CPoint(200, 200))
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "join");
        p->AddToArea(m_pArea, pt, 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        Handler().FlushQueue();
        return p;
    }

    // A party member put straight into the party, as a loaded game has it.
    CGameSprite* Member(const char* pszScriptName, CPoint pt = CPoint(100, 100))
    {
        CGameSprite* p = Enter(Named(pszScriptName, 2), pt);
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
        return p;
    }

    static int16_t Run(CGameSprite& s, uint16_t nAction)
    {
        s.SetCurrentAction(CScriptAction(nAction, CObjectSpecifier::EmptySpecifier(), 0, 0, 0));
        return s.ExecuteAction();
    }

    static uint8_t EnemyAlly(const CGameSprite& s) { return s.GetAIType().GetEnemyAlly(); }
    static bool AllThree(const CGameSprite& s, uint8_t n)
    {
        return s.GetAIType().GetEnemyAlly() == n && s.GetStoredAIType().GetEnemyAlly() == n &&
               s.GetStoredAIType2().GetEnemyAlly() == n;
    }
    static std::string Script(const CGameSprite& s, int nSlot)
    {
        return static_cast<const char*>(s.GetScriptResRef(nSlot).GetResRefStr());
    }
    static std::string Dialog(const CGameSprite& s) { return static_cast<const char*>(s.GetDialog().GetResRefStr()); }

    // The triggers of one id queued for the creature.
    int TriggersFor(uint16_t nTrigger, int32_t nTarget)
    {
        int n = 0;
        for (const CMessageAddTrigger* p : Queued<CMessageAddTrigger>())
            n += p->GetTrigger().GetId() == nTrigger && p->GetTarget() == nTarget ? 1 : 0;
        return n;
    }

    CScreenWorld& World() { return *m_pApp->GetWorldScreen(); }

    CGameArea* m_pArea = nullptr;
};

}  // namespace join_test

using namespace join_test;

class JoinPartyTest : public JoinFixture {};
class LeavePartyTest : public JoinFixture {};
class HappinessLineTest : public JoinFixture {};
class ReplacementRegistryTest : public JoinFixture {};

// Action 19 on a creature of the PDIALOG table, for the first time: the
// party takes it with its gold, rest time, fatigue and reputation base; the area counts it and it becomes a viewer; its side,
// scripts, dialog and dream script are the party's; every member hears of
// it; it is registered and remembers having been in the party; the join
// reputation change goes to the party.
TEST_F(JoinPartyTest, JoinPartyFirstJoinTakesEverything)
{
    CGameSprite* pHero = Member("OSHERO");
    cre_writer::Creature c = Named("ORVANTH");
    c.gold = 75;
    c.portraitLarge = "OSORVAL";
    search_bitmap::InstallBitmap("OSORVAM", search_bitmap::Grid(4, 4, 1));
    CGameSprite* p = Enter(c);
    p->GetBaseStats().m_fatigue = 9;
    p->GetBaseStats().m_reputationOnJoin = 20;
    const int16_t nReputation = m_pGame->GetReputationRaw();
    const uint8_t nCount = m_pArea->GetPartyMemberCount();

    EXPECT_EQ(Run(*p, 19), CGameAIObject::kActionDone);

    EXPECT_EQ(m_pGame->GetPartySlot(p->GetId()), 1);
    EXPECT_TRUE(AllThree(*p, 2));
    EXPECT_EQ(Script(*p, 1), "");
    EXPECT_EQ(Script(*p, 2), "");
    EXPECT_EQ(Script(*p, kLevel4), "DEFAULT");
    EXPECT_EQ(Script(*p, 4), "");
    EXPECT_EQ(Script(*p, 5), "");
    EXPECT_EQ(Script(*p, kLevel7), "DPLAYER2");
    EXPECT_EQ(Dialog(*p), "ORVANJ");
    ASSERT_NE(p->GetDreamScript(), nullptr);
    EXPECT_EQ(std::string(p->GetDreamScript()->GetResRef().GetResRefStr()), "ORVAND");
    EXPECT_NE(p->GetFlags() & 0x8000, 0u);
    EXPECT_EQ(p->GetBaseStats().m_fatigue, 0);
    EXPECT_EQ(p->GetBaseStats().m_reputation, 100);
    EXPECT_EQ(p->GetGold(), 0u);
    EXPECT_EQ(p->GetActiveStats().m_gold, 0u);
    EXPECT_EQ(p->GetLastRestTime(), 9000u);
    EXPECT_TRUE(p->IsPartyStopwatchRunning());
    EXPECT_EQ(std::string(p->GetPortraitLarge().GetResRefStr()), "OSORVAM");
    EXPECT_EQ(m_pArea->GetPartyMemberCount(), uint8_t(nCount == 255 ? 1 : nCount + 1));
    ASSERT_EQ(Queued<CMessageChangePartyGold>().size(), 1u);
    EXPECT_EQ(Queued<CMessageChangePartyGold>()[0]->GetAmount(), 75);
    EXPECT_TRUE(Queued<CMessageChangePartyGold>()[0]->IsAdding());
    ASSERT_EQ(Queued<CMessageSetMapViewer>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetMapViewer>()[0]->GetValue(), 1);
    EXPECT_EQ(TriggersFor(4, pHero->GetId()), 1);
    EXPECT_EQ(TriggersFor(4, p->GetId()), 1);
    EXPECT_TRUE(p->IsReplacementDone());
    const CGameVariable* pBeen = p->GetLocalVariables().Find("HasBeenInParty");
    ASSERT_NE(pBeen, nullptr);
    EXPECT_EQ(pBeen->m_nValue, 1);
    EXPECT_EQ(m_pGame->GetReputationRaw(), nReputation + 20);
}

// A second join finds the creature flagged as having been in the party and
// gives it the party's scripts and join dialog again; a player-made
// character gets "DPLAYER3"; a script name without a PDIALOG row joins
// with "MULTIG".
TEST_F(JoinPartyTest, JoinPartySecondJoinPlayerMadeAndDefaultDialog)
{
    Member("OSHERO");
    CGameSprite* p = Enter(Named("ORVANTH"));
    ASSERT_EQ(p->JoinParty(), CGameAIObject::kActionDone);
    ASSERT_EQ(p->LeaveParty(), CGameAIObject::kActionDone);
    ASSERT_EQ(Dialog(*p), "ORVANP");
    ASSERT_EQ(Script(*p, kLevel4), "");
    p->SetFlags(p->GetFlags() | 0x800);
    EXPECT_EQ(p->JoinParty(), CGameAIObject::kActionDone);
    EXPECT_NE(m_pGame->GetPartySlot(p->GetId()), -1);
    EXPECT_EQ(Dialog(*p), "ORVANJ");
    EXPECT_EQ(Script(*p, kLevel4), "DEFAULT");
    EXPECT_EQ(Script(*p, kLevel7), "DPLAYER3");
    EXPECT_EQ(Script(*p, 5), "");

    CGameSprite* q = Enter(Named("OSSTRAY"));
    EXPECT_EQ(q->JoinParty(), CGameAIObject::kActionDone);
    EXPECT_EQ(Dialog(*q), "MULTIG");
}

// Nothing joins from outside an area; a member (or one already waiting)
// only has its dialog put back to the join dialog. Both answer -2.
TEST_F(JoinPartyTest, JoinPartyOutsideAreaOrMemberFails)
{
    // The object table owns a creature built outside any area.
    std::vector<uint8_t> bytes = cre_writer::Write(Named("ORVANTH"));
    auto* pOutside = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "join");
    EXPECT_EQ(pOutside->JoinParty(), CGameAIObject::kActionFailed);
    EXPECT_EQ(m_pGame->GetPartySlot(pOutside->GetId()), -1);
    EXPECT_FALSE(pOutside->IsReplacementDone());

    CGameSprite* p = Member("ORVANTH");
    CResRef other;
    other = "OSOTHER";
    p->SetDialog(other);
    Handler().FlushQueue();
    EXPECT_EQ(Run(*p, 19), CGameAIObject::kActionFailed);
    EXPECT_EQ(Dialog(*p), "ORVANJ");
    EXPECT_TRUE(Queued<CMessageAddTrigger>().empty());
    EXPECT_EQ(m_pGame->GetNumCharacters(), 1);
}

// A full party puts the joiner on the waiting list with the reduced set:
// its side, scripts (level 4 empty), dialog, rest time and fatigue, but no
// party slot, no gold, no count and no viewer. Joining again while waiting
// keeps one entry.
TEST_F(JoinPartyTest, JoinPartyFullPartyWaits)
{
    for (int n = 0; n < 6; n++)
        Member("OSHERO", CPoint(60 + 40 * n, 100));
    const uint8_t nCount = m_pArea->GetPartyMemberCount();
    cre_writer::Creature c = Named("ORVANTH");
    c.gold = 30;
    CGameSprite* p = Enter(c);
    p->GetBaseStats().m_fatigue = 5;
    EXPECT_EQ(p->JoinParty(), CGameAIObject::kActionDone);
    EXPECT_EQ(m_pGame->GetPartySlot(p->GetId()), -1);
    EXPECT_TRUE(m_pGame->IsJoinRequest(p->GetId()));
    EXPECT_EQ(m_pGame->GetJoinRequestCount(), 1);
    EXPECT_TRUE(AllThree(*p, 2));
    EXPECT_EQ(Script(*p, kLevel4), "");
    EXPECT_EQ(Script(*p, kLevel7), "DPLAYER2");
    EXPECT_EQ(Dialog(*p), "ORVANJ");
    EXPECT_EQ(p->GetBaseStats().m_fatigue, 0);
    EXPECT_EQ(p->GetLastRestTime(), 9000u);
    EXPECT_EQ(p->GetGold(), 30u);
    EXPECT_TRUE(Queued<CMessageChangePartyGold>().empty());
    EXPECT_TRUE(Queued<CMessageSetMapViewer>().empty());
    EXPECT_EQ(m_pArea->GetPartyMemberCount(), nCount);
    EXPECT_EQ(TriggersFor(4, m_pGame->GetProtagonistId()), 1);

    EXPECT_EQ(p->JoinParty(), CGameAIObject::kActionFailed);
    EXPECT_EQ(m_pGame->GetJoinRequestCount(), 1);
}

// The area's count byte rises 254, 255, 1 as members join.
TEST_F(JoinPartyTest, JoinPartyAreaCountWrapsPast255)
{
    m_pArea->OnPartyMemberEnter();  // 255 becomes 1
    while (m_pArea->GetPartyMemberCount() != 254)
        m_pArea->OnPartyMemberEnter();
    CGameSprite* p = Enter(Named("ORVANTH"), CPoint(100, 100));
    CGameSprite* q = Enter(Named("OSSTRAY"), CPoint(300, 100));
    ASSERT_EQ(p->JoinParty(), CGameAIObject::kActionDone);
    EXPECT_EQ(m_pArea->GetPartyMemberCount(), 255);
    ASSERT_EQ(q->JoinParty(), CGameAIObject::kActionDone);
    EXPECT_EQ(m_pArea->GetPartyMemberCount(), 1);
}

// On the host the joiner's slot goes to player 0, joined and ready; the
// settings and the new make-up go to every player, and the dialog to the
// others.
TEST_F(JoinPartyTest, JoinPartySessionHost)
{
    Member("OSHERO");
    OpenSession(0);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    CGameSprite* p = Enter(Named("ORVANTH"));
    CMultiplayerSettings& settings = m_pGame->GetMultiplayerSettings();
    settings.SetCharacterController(1, 2);
    ASSERT_EQ(p->JoinParty(), CGameAIObject::kActionDone);
    ASSERT_EQ(m_pGame->GetPartyOrderSlot(p->GetId()), 1);
    EXPECT_EQ(settings.GetCharacterController(1), 0);
    EXPECT_EQ(settings.GetCharacterStatus(1), 1);
    EXPECT_EQ(settings.GetCharacterReady(1), 1);
    EXPECT_GE(packets.CountSent('M', 'S'), 1);
    ASSERT_EQ(packets.CountSent('p', 'A'), 1);
    EXPECT_EQ(packets.CountSent('p', 'R'), 0);
    EXPECT_EQ(packets.CountSent('C', CMessageSetDialog::kSubtype), 1);
}

// A client sends the make-up to the host ('p','R': six controller and id
// pairs, the waiting count and its entries, 49 + 8 N bytes); a joiner
// without a PDIALOG row takes "MULTIG".
TEST_F(JoinPartyTest, JoinPartySessionClient)
{
    Member("OSHERO");
    OpenSession(1);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();
    CGameSprite* q = Enter(Named("OSSTRAY"));
    ASSERT_EQ(q->JoinParty(), CGameAIObject::kActionDone);
    EXPECT_EQ(Dialog(*q), "MULTIG");
    ASSERT_EQ(packets.CountSent('p', 'R'), 1);
    EXPECT_EQ(packets.CountSent('p', 'A'), 0);
    for (const CPacket& sent : packets.GetSent()) {
        if (sent.m_nCode1 != 'p')
            continue;
        EXPECT_EQ(sent.m_nPlayerId, 101);
        ASSERT_EQ(sent.m_payload.size(), 49u);
        EXPECT_EQ(sent.m_payload[48], 0);
        // Slot 1 holds the joiner: this machine's player and its id here.
        EXPECT_EQ(int32_t(ReadLE32(sent.m_payload.data() + 8)), 102);
        EXPECT_EQ(int32_t(ReadLE32(sent.m_payload.data() + 12)), q->GetId());
        // Slot 2 is empty.
        EXPECT_EQ(int32_t(ReadLE32(sent.m_payload.data() + 16)), 0);
        EXPECT_EQ(int32_t(ReadLE32(sent.m_payload.data() + 20)), -1);
    }
}

// A member leaves: it takes the leave dialog, "WTASIGHT" and side 0x80
// (from 0xFD: 0xFF, with dialog and scripts kept); the party hears of it,
// the area counts it out and drops its sight; its flagged items go to the
// protagonist; the leave reputation change goes to the party. A script
// name without a PDIALOG row leaves with "MULTIJ".
TEST_F(LeavePartyTest, LeavePartyDialogScriptsItemsAndReputation)
{
    CGameSprite* pHero = Member("OSHERO");
    struct Case {
        const char* pszScript;
        uint8_t nAllyBefore;
        uint8_t nAllyAfter;
        const char* pszDialog;
        const char* pszGeneral;
    };
    m_pGame->ChangeReputation(100, 1);
    const Case cases[] = {
        {"ORVANTH", 2, 0x80, "ORVANP", "WTASIGHT"},
        {"OSSTRAY", 2, 0x80, "MULTIJ", "WTASIGHT"},
        {"ORVANTH", 0xFD, 0xFF, "ORVANJ", ""},
    };
    for (const Case& c : cases) {
        CGameSprite* p = Enter(Named(c.pszScript), CPoint(300, 200));
        ASSERT_EQ(p->JoinParty(), CGameAIObject::kActionDone);
        CObjectSpecifier side = p->GetAIType();
        side.SetEnemyAlly(c.nAllyBefore);
        p->SetAIType(side, 0);
        p->GetEquipment().m_items[20] = new CItem(creation_actions::ResRefOf("OSSIGIL"), 1, 0, 0, 0, 0);
        p->GetEquipment().m_items[21] = new CItem(creation_actions::ResRefOf("OSLOOT"), 1, 0, 0, 0, 0);
        p->GetBaseStats().m_reputationOnLeave = -10;
        const int16_t nReputation = m_pGame->GetReputationRaw();
        const uint8_t nCount = m_pArea->GetPartyMemberCount();
        Handler().FlushQueue();

        EXPECT_EQ(Run(*p, 21), CGameAIObject::kActionDone) << c.pszScript;

        EXPECT_EQ(m_pGame->GetPartySlot(p->GetId()), -1);
        EXPECT_TRUE(AllThree(*p, c.nAllyAfter)) << c.pszScript << " " << int(EnemyAlly(*p));
        EXPECT_EQ(Dialog(*p), c.pszDialog) << c.pszScript;
        EXPECT_EQ(Script(*p, 5), c.pszGeneral) << c.pszScript;
        EXPECT_EQ(TriggersFor(5, pHero->GetId()), 1) << c.pszScript;
        EXPECT_EQ(TriggersFor(5, p->GetId()), 0) << c.pszScript;
        EXPECT_EQ(m_pArea->GetPartyMemberCount(), nCount - 1) << c.pszScript;
        ASSERT_EQ(Queued<CMessageSetMapViewer>().size(), 1u);
        EXPECT_EQ(Queued<CMessageSetMapViewer>()[0]->GetValue(), 0);
        ASSERT_EQ(Queued<CMessageGiveItem>().size(), 1u) << c.pszScript;
        EXPECT_EQ(Queued<CMessageGiveItem>()[0]->GetTarget(), pHero->GetId());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(Queued<CMessageGiveItem>()[0]->GetItem().m_resRef), 7),
                  "OSSIGIL");
        EXPECT_EQ(p->GetEquipment().m_items[20], nullptr);
        EXPECT_NE(p->GetEquipment().m_items[21], nullptr);
        EXPECT_EQ(m_pGame->GetReputationRaw(), nReputation - 10) << c.pszScript;
    }
}

// A member at 0 hit points is stood up next to the protagonist with its
// droppable items on the ground and faces it; one at -10 stays where it
// lay, its items with it.
TEST_F(LeavePartyTest, LeavePartyAtZeroAndMinusTen)
{
    CGameSprite* pHero = Member("OSHERO", CPoint(104, 102));
    for (int16_t nHitPoints : {int16_t(0), int16_t(-10)}) {
        CGameSprite* p = Enter(Named("ORVANTH"), CPoint(504, 402));
        ASSERT_EQ(p->JoinParty(), CGameAIObject::kActionDone);
        p->SetHitPoints(nHitPoints);
        p->GetEquipment().m_items[22] = new CItem(creation_actions::ResRefOf("OSLOOT"), 1, 0, 0, 0, 0);
        ASSERT_EQ(p->LeaveParty(), CGameAIObject::kActionDone);
        const CPoint pt = p->GetPosition();
        if (nHitPoints == 0) {
            EXPECT_EQ(p->GetArea(), m_pArea);
            EXPECT_LE(std::abs(pt.x - pHero->GetPosition().x), 48) << pt.x;
            EXPECT_LE(std::abs(pt.y - pHero->GetPosition().y), 36) << pt.y;
            EXPECT_EQ((pt.x - 8) % 16, 0);
            EXPECT_EQ((pt.y - 6) % 12, 0);
            EXPECT_EQ(p->GetEquipment().m_items[22], nullptr);
            EXPECT_EQ(p->GetDesiredDirection(), p->GetDirectionTo(pHero->GetPosition()));
        } else {
            EXPECT_EQ(pt, CPoint(504, 402));
            EXPECT_NE(p->GetEquipment().m_items[22], nullptr);
        }
    }
}

// Action 21 on a creature that never joined, at 0 hit points: it is no
// member, so it is not moved beside the protagonist (leaving its area would
// delete it under the action) and stays where it stood, alive in the table.
TEST_F(LeavePartyTest, LeavePartyNonMember)
{
    Member("OSHERO", CPoint(104, 102));
    CGameSprite* p = Enter(Named("ORVANTH"), CPoint(504, 402));
    const int32_t nId = p->GetId();
    p->SetHitPoints(0);
    EXPECT_EQ(Run(*p, 21), CGameAIObject::kActionDone);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(nId, pObject), 0);
    EXPECT_EQ(pObject, p);
    EXPECT_EQ(p->GetArea(), m_pArea);
    EXPECT_EQ(p->GetPosition(), CPoint(504, 402));
}

// With two waiting behind a full party, a member's leaving lets the first
// in (its join completed: viewer, count, stopwatch) and the second waits on.
TEST_F(LeavePartyTest, LeavePartyTwoWaiting)
{
    std::vector<CGameSprite*> members;
    for (int n = 0; n < 6; n++) {
        CGameSprite* p = Enter(Named("OSHERO"), CPoint(40 + 60 * n, 100));
        ASSERT_EQ(p->JoinParty(), CGameAIObject::kActionDone);
        members.push_back(p);
    }
    CGameSprite* pFirst = Enter(Named("ORVANTH"), CPoint(100, 300));
    CGameSprite* pSecond = Enter(Named("OSSTRAY"), CPoint(200, 300));
    ASSERT_EQ(pFirst->JoinParty(), CGameAIObject::kActionDone);
    ASSERT_EQ(pSecond->JoinParty(), CGameAIObject::kActionDone);
    ASSERT_EQ(m_pGame->GetJoinRequestCount(), 2);
    const uint8_t nCount = m_pArea->GetPartyMemberCount();
    Handler().FlushQueue();

    ASSERT_EQ(members[3]->LeaveParty(), CGameAIObject::kActionDone);
    EXPECT_NE(m_pGame->GetPartySlot(pFirst->GetId()), -1);
    EXPECT_EQ(m_pGame->GetPartySlot(pSecond->GetId()), -1);
    EXPECT_EQ(m_pGame->GetJoinRequestCount(), 1);
    EXPECT_TRUE(m_pGame->IsJoinRequest(pSecond->GetId()));
    EXPECT_EQ(m_pArea->GetPartyMemberCount(), nCount);  // one out, one in
    EXPECT_TRUE(pFirst->IsPartyStopwatchRunning());
    ASSERT_EQ(Queued<CMessageSetMapViewer>().size(), 2u);
    EXPECT_EQ(Queued<CMessageSetMapViewer>()[1]->GetTarget(), pFirst->GetId());
    EXPECT_EQ(Queued<CMessageSetMapViewer>()[1]->GetValue(), 1);
}

// The count byte is not lowered from 0 or 255; a creature in neither the
// party nor a creature list leaves with its side untouched.
TEST_F(LeavePartyTest, LeavePartyCountStaysAt0And255)
{
    CGameSprite* pHero = Member("OSHERO");
    for (uint8_t nStart : {uint8_t(255), uint8_t(0)}) {
        CGameSprite* p = Member("ORVANTH", CPoint(300, 300));
        if (nStart == 0) {
            m_pArea->OnPartyMemberEnter();
            while (m_pArea->GetPartyMemberCount() != 0)
                m_pArea->OnPartyMemberLeave();
        }
        ASSERT_EQ(m_pArea->GetPartyMemberCount(), nStart);
        ASSERT_EQ(p->LeaveParty(), CGameAIObject::kActionDone);
        EXPECT_EQ(m_pArea->GetPartyMemberCount(), nStart);
        EXPECT_EQ(m_pGame->GetPartySlot(p->GetId()), -1);
    }
    CGameSprite* pStranger = Enter(Named("OSSTRAY", 30));
    EXPECT_EQ(pStranger->LeaveParty(), CGameAIObject::kActionDone);
    EXPECT_EQ(EnemyAlly(*pStranger), 30);
    EXPECT_NE(m_pGame->GetPartySlot(pHero->GetId()), -1);
}

// On the host the leaver's slot goes back to player 0, left and not ready,
// and the make-up goes out.
TEST_F(LeavePartyTest, LeavePartySessionHost)
{
    Member("OSHERO");
    CGameSprite* p = Member("ORVANTH");
    OpenSession(0);
    CMultiplayerSettings& settings = m_pGame->GetMultiplayerSettings();
    settings.SetCharacterStatus(1, 11);
    settings.SetCharacterReady(1, 1);
    settings.SetCharacterController(1, 2);
    ASSERT_EQ(p->LeaveParty(), CGameAIObject::kActionDone);
    EXPECT_EQ(settings.GetCharacterController(1), 0);
    EXPECT_EQ(settings.GetCharacterStatus(1), 0);
    EXPECT_EQ(settings.GetCharacterReady(1), 0);
    EXPECT_EQ(m_pApp->GetNetwork().GetPacketQueue().CountSent('p', 'A'), 1);
}

namespace join_test {

// The lines a member queued for itself so far.
std::vector<CVoiceQueueEntry> LinesOf(CScreenWorld& world, const CGameSprite& s)
{
    std::vector<CVoiceQueueEntry> lines;
    for (const CVoiceQueueEntry& entry : world.GetVoiceQueue())
        if (entry.m_nSpeakerId == s.GetId())
            lines.push_back(entry);
    return lines;
}

}  // namespace join_test

// A change of happiness brought by a message speaks at the next update:
// risen, the happy line (slot 2); fallen, the unhappy (3) or angry (4) one,
// or at -300 the leaving line with action 92 and the member leaves (not
// in the second campaign, where it is only angry). A change to the same
// value keeps its flag and says nothing. The start delay is the line's
// length and up to 299 more.
TEST_F(HappinessLineTest, HappinessLineAfterAChange)
{
    Member("OSHERO");
    struct Case {
        int16_t nFrom, nTo;
        bool bSecondCampaign;
        int32_t nSlot;  // -1: nothing queued
        bool bLeaves;
    };
    const Case cases[] = {
        {0, 50, false, 2, false},     {0, -100, false, 3, false},   {0, -160, false, 4, false},
        {0, -300, false, 5, true},    {0, -300, true, 4, false},    {-20, -20, false, -1, false},
    };
    for (const Case& c : cases) {
        CGameSprite* p = Member("ORVANTH", CPoint(300, 300));
        m_pGame->SetExpansionCampaign(c.bSecondCampaign ? 1 : 0);
        p->SetHappiness(c.nFrom);
        Handler().AddMessage(new CMessageSetHappiness(c.nTo, p->GetId(), p->GetId()), true);
        Handler().Update();
        World().ClearVoiceQueue();
        p->UpdateHappiness();
        const std::vector<CVoiceQueueEntry> lines = LinesOf(World(), *p);
        const std::string what = std::to_string(c.nFrom) + " to " + std::to_string(c.nTo);
        if (c.nSlot == -1) {
            EXPECT_TRUE(lines.empty()) << what;
            EXPECT_TRUE(p->GetHappinessChanged()) << what;
        } else {
            ASSERT_EQ(lines.size(), 1u) << what;
            EXPECT_EQ(lines[0].m_nSlot, c.nSlot) << what;
            EXPECT_GE(lines[0].m_nDelay, kMoodMilliseconds) << what;
            EXPECT_LT(lines[0].m_nDelay, kMoodMilliseconds + 300) << what;
            EXPECT_EQ(lines[0].m_bHasAction, c.bLeaves) << what;
            if (c.bLeaves) {
                EXPECT_EQ(lines[0].m_action.GetActionId(), 92);
            }
            EXPECT_FALSE(p->GetHappinessChanged()) << what;
        }
        EXPECT_EQ(m_pGame->GetPartySlot(p->GetId()) == -1, c.bLeaves) << what;
        if (!c.bLeaves) {
            ASSERT_EQ(p->LeaveParty(), CGameAIObject::kActionDone);
        }
    }
}

// Unchanged, a member speaks only when the draw hits 0: angry at -160,
// unhappy at -80, happy at 80, and says nothing in between. The
// protagonist and a player-made character never do.
TEST_F(HappinessLineTest, HappinessLineByChance)
{
    CGameSprite* pHero = Member("OSHERO");
    pHero->SetHappiness(-200);
    CGameSprite* pMade = Member("OSMADE");
    pMade->SetFlags(pMade->GetFlags() | 0x800);
    pMade->SetHappiness(-200);
    struct Case {
        int16_t nHappiness;
        int32_t nSlot;
    };
    const Case cases[] = {{-160, 4}, {-80, 3}, {80, 2}, {-79, -1}, {79, -1}};
    for (const Case& c : cases) {
        CGameSprite* p = Member("ORVANTH", CPoint(300, 300));
        p->SetHappiness(c.nHappiness);
        World().ClearVoiceQueue();
        // The draw is 1 in 40000 a step: 400000 steps leave a miss at e^-10.
        for (int n = 0; n < 400000 && LinesOf(World(), *p).empty(); n++) {
            p->UpdateHappiness();
            pHero->UpdateHappiness();
            pMade->UpdateHappiness();
        }
        const std::vector<CVoiceQueueEntry> lines = LinesOf(World(), *p);
        if (c.nSlot == -1) {
            EXPECT_TRUE(lines.empty()) << c.nHappiness;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.nHappiness;
            EXPECT_EQ(lines[0].m_nSlot, c.nSlot) << c.nHappiness;
            EXPECT_FALSE(lines[0].m_bHasAction);
        }
        EXPECT_TRUE(LinesOf(World(), *pHero).empty());
        EXPECT_TRUE(LinesOf(World(), *pMade).empty());
        ASSERT_EQ(p->LeaveParty(), CGameAIObject::kActionDone);
    }
}

// Action 336 registers a creature once: its id in the game's list and in
// the game's table of named objects under its script name.
TEST_F(ReplacementRegistryTest, ReplacementRegistryOnceByAction)
{
    CGameSprite* p = Enter(Named("ORVANTH"));
    EXPECT_EQ(Run(*p, 336), CGameAIObject::kActionDone);
    EXPECT_EQ(Run(*p, 336), CGameAIObject::kActionDone);
    EXPECT_TRUE(p->IsReplacementDone());
    ASSERT_EQ(m_pGame->GetReplacementIds().size(), 1u);
    EXPECT_EQ(m_pGame->GetReplacementIds()[0], p->GetId());
    const CGameVariable* pNamed = m_pGame->GetSecondVariables().Find("ORVANTH");
    ASSERT_NE(pNamed, nullptr);
    EXPECT_EQ(pNamed->m_nValue, p->GetId());
}

// Portraits equal to the protagonist's (case aside) give way to the
// "Portrait" table's replacements, each on its own; a dead creature, a
// party member and one that has been in the party keep theirs.
TEST_F(ReplacementRegistryTest, ReplacementRegistryPortraits)
{
    cre_writer::Creature hero = Named("OSHERO", 2);
    hero.portraitSmall = "OSHEROS";
    hero.portraitLarge = "OSHEROL";
    CGameSprite* pHero = Enter(hero, CPoint(100, 100));
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pHero->GetId(), -1));
    struct Case {
        const char* pszName;
        const char* pszSmall;
        const char* pszLarge;
        int16_t nHitPoints;
        bool bMember;
        uint32_t dwFlags;
        const char* pszSmallAfter;
        const char* pszLargeAfter;
    };
    const Case cases[] = {
        {"both clash", "osheros", "OSHEROL", 10, false, 0, "OSALTS", "OSALTL"},
        {"small alone", "OSHEROS", "OSOWNL", 10, false, 0, "OSALTS", "OSOWNL"},
        {"dead", "OSHEROS", "OSHEROL", 0, false, 0, "OSHEROS", "OSHEROL"},
        {"party member", "OSHEROS", "OSHEROL", 10, true, 0, "OSHEROS", "OSHEROL"},
        {"been in the party", "OSHEROS", "OSHEROL", 10, false, 0x8000, "OSHEROS", "OSHEROL"},
    };
    for (const Case& c : cases) {
        cre_writer::Creature cre = Named("ORVANTH");
        cre.hitPoints = c.nHitPoints;
        cre.flags = c.dwFlags;
        CGameSprite* p = Enter(cre, CPoint(300, 300));
        // Set after building: a new creature already gives way to the
        // protagonist's portraits as it is built.
        p->SetPortraitSmall(creation_actions::ResRefOf(c.pszSmall));
        p->SetPortraitLarge(creation_actions::ResRefOf(c.pszLarge));
        if (c.bMember) {
            ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), -1));
        }
        p->ApplyReplacement();
        EXPECT_TRUE(p->IsReplacementDone()) << c.pszName;
        EXPECT_STRCASEEQ(p->GetPortraitSmall().GetResRefStr(), c.pszSmallAfter) << c.pszName;
        EXPECT_STRCASEEQ(p->GetPortraitLarge().GetResRefStr(), c.pszLargeAfter) << c.pszName;
    }
}

// Taking the registration back moves the named variable into the area and
// the id out of the list; outside an area nothing happens. The message of
// a registration reaches the other players, and its run registers the
// creature there.
TEST_F(ReplacementRegistryTest, ReplacementRegistryRemovalAndMessage)
{
    CGameSprite* p = Enter(Named("ORVANTH"));
    p->RemoveReplacement();
    EXPECT_TRUE(m_pArea->GetNamedObjects().Find("ORVANTH") == nullptr);
    p->ApplyReplacement();
    p->RemoveReplacement();
    EXPECT_FALSE(p->IsReplacementDone());
    EXPECT_TRUE(m_pGame->GetReplacementIds().empty());
    const CGameVariable* pNamed = m_pArea->GetNamedObjects().Find("ORVANTH");
    ASSERT_NE(pNamed, nullptr);
    EXPECT_EQ(pNamed->m_nValue, p->GetId());

    // The object table owns a creature built outside any area.
    std::vector<uint8_t> bytes = cre_writer::Write(Named("OSAWAY"));
    auto* pAway = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "join");
    pAway->ApplyReplacement();
    pAway->RemoveReplacement();
    EXPECT_TRUE(pAway->IsReplacementDone());

    OpenSession(0);
    CGameSprite* q = Enter(Named("OSSTRAY"));
    q->ApplyReplacement();
    EXPECT_EQ(m_pApp->GetNetwork().GetPacketQueue().CountSent('C', CMessageApplyReplacement::kSubtype), 1);
    CGameSprite* r = Enter(Named("OSOTHER"));
    CMessageApplyReplacement(r->GetId(), r->GetId(), r->GetId()).Run();
    EXPECT_TRUE(r->IsReplacementDone());
    EXPECT_NE(m_pGame->GetSecondVariables().Find("OSOTHER"), nullptr);
}
