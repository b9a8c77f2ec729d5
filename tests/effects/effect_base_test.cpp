// The effect base class on creatures of a running game with a driven clock,
// the installation's rule tables and talk table: the timing modes, the
// taking-hold handling of hostile effects, the feedback text, the effect
// list's pass and its removals, and effects carried by messages and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "creature/ability_effect_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "effects/GameEffectList.h"
#include "effects/effect_writer.h"
#include "game/state_fixture.h"
#include "messages/CreatureMessages.h"
#include "multiplayer/PacketQueue.h"
#include "resource/GameResources.h"
#include "resource/MappedFile.h"
#include "sound/Sound.h"
#include "sound/SoundImp.h"
#include "sound/SoundMixer.h"
#include "sound/SoundTestFiles.h"

namespace {

// Logs its slots by number (2 apply, 5 taking hold, 9 text, 10 removal)
// under its tag and answers what it is told to.
class CBaseProbeEffect : public CGameEffect {
public:
    CBaseProbeEffect(std::vector<std::string>* pLog, const std::string& tag, uint16_t nTiming, uint32_t nDuration,
                     int32_t nAnswer = 1)
        : CGameEffect(Seed(nTiming, nDuration), CPoint(-1, -1), -1, CPoint(-1, -1), false, -1), m_pLog(pLog),
          m_tag(tag), m_nAnswer(nAnswer)
    {
    }
    int32_t ApplyEffect(CGameSprite&) override { return Log("2"), m_nAnswer; }
    void OnAddSpecific(CGameSprite&) override { Log("5"); }
    void DisplayString(CGameSprite&) override { Log("9"); }
    void OnRemove(CGameSprite&) override { Log("10"); }

private:
    static CItemEffectRecord Seed(uint16_t nTiming, uint32_t nDuration)
    {
        CItemEffectRecord record;
        InitItemEffect(record, 101);
        record.m_nTiming = nTiming;
        record.m_nDuration = nDuration;
        return record;
    }
    void Log(const char* pszSlot) { m_pLog->push_back(m_tag + pszSlot); }
    std::vector<std::string>* m_pLog;
    std::string m_tag;
    int32_t m_nAnswer;
};

class EffectGameFixture : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        WriteOverride("EFFTEXT.2da", "2DA V1.0\n-1\n   STRREF\n12 4\n15 -1\n");
        effect_writer::Record r;
        r.opcode = 101, r.timing = 1, r.duration = 33, r.resource = "GLAIVE";
        const std::vector<uint8_t> file = effect_writer::WriteFile(r);
        WriteOverride("OSTAR1.eff", std::string(file.begin(), file.end()));
        WriteOverride("OSHORT.eff", std::string(file.begin(), file.end() - 1));
        // Two seconds of a tone: still playing when a test looks.
        const std::vector<uint8_t> wave = soundtest::RiffMono16(std::vector<int16_t>(44100, 900), 22050);
        WriteOverride("OSBELL.wav", std::string(wave.begin(), wave.end()));
        StartGame();
        m_pGame->ReadGameOptions();
        m_pTarget = MakeSprite(2);
        At(1000);
    }
    CGameSprite* MakeSprite(uint8_t nEnemyAlly)
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "effects");  // the table owns it
        EXPECT_TRUE(pSprite->IsBuilt());
        return pSprite;
    }
    void At(uint32_t nTime) { m_pGame->GetWorldTimer().SetGameTime(nTime); }
    CBaseProbeEffect* Probe(const std::string& tag, uint16_t nTiming, uint32_t nDuration = 0, int32_t nAnswer = 1)
    {
        return new CBaseProbeEffect(&m_log, tag, nTiming, nDuration, nAnswer);
    }
    std::vector<std::string> TakeLog() { return std::exchange(m_log, {}); }
    void RunMessages() { Handler().Update(); }

    CGameSprite* m_pTarget = nullptr;
    std::vector<std::string> m_log;
};

// ---- timing modes

using EffectTimingMode = EffectGameFixture;

TEST_F(EffectTimingMode, SecondsTicksAndAbsoluteEnds)
{
    std::unique_ptr<CBaseProbeEffect> p(Probe("a", 0, 10));
    EXPECT_EQ(p->ProcessEffect(*m_pTarget), 1);
    EXPECT_EQ(p->GetTimingMode(), CGameEffect::kTimingEndTime);
    EXPECT_EQ(p->GetDuration(), 1150u);
    At(1150);
    EXPECT_EQ(p->ProcessEffect(*m_pTarget), 1);
    EXPECT_TRUE(p->IsDone());
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"a2"});  // done at 1150, not applied

    struct Case {
        uint16_t nMode;
        uint32_t nDuration;
        uint32_t nNow;
        uint32_t nEnd;
    } cases[] = {
        {0, 200000000, 0, 2147483640u},          // the cap
        {0, 200000000, 3000000000u, 852516344u}, // the end wraps modulo 2^32
        {0, 0xFFFFFFFF, 100, 85u},               // a negative duration passes the cap
        {10, 7, 1000, 1007},
    };
    for (const Case& c : cases) {
        At(c.nNow);
        std::unique_ptr<CBaseProbeEffect> q(Probe("b", c.nMode, c.nDuration));
        q->ProcessEffect(*m_pTarget);
        EXPECT_EQ(q->GetDuration(), c.nEnd) << c.nMode << " " << c.nDuration;
        EXPECT_FALSE(q->IsDone());
    }
    // The wrapped end lies below now: tested unsigned, it is over at once.
    At(3000000000u);
    std::unique_ptr<CBaseProbeEffect> w(Probe("w", 0, 200000000));
    EXPECT_FALSE(w->HasExpired(3000000000u));
    EXPECT_TRUE(w->HasExpired(3000000001u));
}

TEST_F(EffectTimingMode, DelayedStartsTakeHoldOnce)
{
    std::unique_ptr<CBaseProbeEffect> p(Probe("d", 3, 2));
    At(100);
    EXPECT_EQ(p->ProcessEffect(*m_pTarget), 1);
    EXPECT_EQ(p->GetTimingMode(), 6);
    EXPECT_EQ(p->GetDuration(), 130u);
    At(129);
    p->ProcessEffect(*m_pTarget);
    EXPECT_TRUE(TakeLog().empty());
    At(130);
    p->ProcessEffect(*m_pTarget);
    EXPECT_EQ(p->GetTimingMode(), CGameEffect::kTimingEndTime);
    EXPECT_EQ(p->GetDuration(), 160u);  // its initial duration from now
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"d5", "d9", "d2"}));

    std::unique_ptr<CBaseProbeEffect> q(Probe("p", 4, 1));
    At(200);
    q->ProcessEffect(*m_pTarget);
    At(215);
    q->ProcessEffect(*m_pTarget);
    EXPECT_EQ(q->GetTimingMode(), 1);
    for (uint32_t nNow : {5000u, 900000u}) {
        At(nNow);
        q->ProcessEffect(*m_pTarget);
    }
    EXPECT_FALSE(q->IsDone());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"p5", "p9", "p2", "p2", "p2"}));
}

// ---- base slots

using EffectBaseSlots = EffectGameFixture;

TEST_F(EffectBaseSlots, UnassignedTargetGetsNothing)
{
    CGameSprite unassigned;
    std::unique_ptr<CBaseProbeEffect> p(Probe("u", 0, 10));
    EXPECT_EQ(p->ProcessEffect(unassigned), 0);
    EXPECT_EQ(p->GetTimingMode(), 0);
    CGameEffectList list;
    list.AddEffect(Probe("x", 1));
    list.AddEffect(Probe("y", 1));
    EXPECT_FALSE(list.Process(unassigned));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(EffectBaseSlots, HostileEffectTellsTheTargetWhoStruckIt)
{
    CGameSprite* pSource = MakeSprite(2);  // the player's side
    m_pTarget->SetDialogState(1, 1);
    std::unique_ptr<CBaseProbeEffect> p(Probe("h", 1));
    p->GetRecord().m_nParentFlags = 0x400;
    p->SetSourceId(pSource->GetId(), -1);
    p->OnAdd(*m_pTarget);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"h5"});
    std::vector<const CMessageAddTrigger*> triggers = Queued<CMessageAddTrigger>();
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0]->GetTrigger().GetId(), 32);
    EXPECT_EQ(triggers[1]->GetTrigger().GetId(), 2);
    EXPECT_EQ(triggers[0]->GetTrigger().GetObject().GetInstance(), pSource->GetId());
    EXPECT_EQ(triggers[1]->GetTarget(), m_pTarget->GetId());
    ASSERT_EQ(Queued<CMessageInterruptDialog>().size(), 1u);
    EXPECT_EQ(Queued<CMessageInterruptDialog>()[0]->GetSource(), pSource->GetId());
    RunMessages();

    // An enemy source does not break the dialog; a source gone stops the
    // handling before the opcode's own part.
    CGameSprite* pEnemy = MakeSprite(255);
    p->SetSourceId(pEnemy->GetId(), -1);
    p->OnAdd(*m_pTarget);
    EXPECT_EQ(Queued<CMessageAddTrigger>().size(), 2u);
    EXPECT_TRUE(Queued<CMessageInterruptDialog>().empty());
    RunMessages();
    TakeLog();
    p->SetSourceId(987654, -1);
    p->OnAdd(*m_pTarget);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_TRUE(Queued<CMessageAddTrigger>().empty());
    // The battle song starts in the target's area; while it is kept for the
    // party's fights, neither of these two is in the party.
    CGameArea* pArea = ShowArea();
    m_pTarget->SetArea(pArea);
    p->SetSourceId(pEnemy->GetId(), -1);
    pArea->SetSong(CGameArea::kSongDay, 0, false);
    m_pGame->GetOptions().m_bPartyBattleSongOnly = 1;
    ASSERT_EQ(m_pGame->GetPartySlot(m_pTarget->GetId()), -1);
    ASSERT_EQ(m_pGame->GetPartySlot(pEnemy->GetId()), -1);
    p->OnAdd(*m_pTarget);
    EXPECT_EQ(pArea->GetSongPlaying(), CGameArea::kSongDay);
    m_pGame->GetOptions().m_bPartyBattleSongOnly = 0;
    p->OnAdd(*m_pTarget);
    EXPECT_EQ(pArea->GetSongPlaying(), CGameArea::kSongBattle);
    m_pTarget->SetArea(nullptr);
    RunMessages();
    TakeLog();
    // Not hostile: only the opcode's own part.
    p->GetRecord().m_nParentFlags = 0;
    p->OnAdd(*m_pTarget);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"h5"});
    EXPECT_TRUE(Queued<CMessageAddTrigger>().empty());
}

TEST_F(EffectBaseSlots, FeedbackTextFromTheRuleTable)
{
    struct Case {
        uint16_t nOpcode;
        int32_t nText;  // -1: no line
    } cases[] = {{12, 4}, {15, -1}, {13, -1}};
    for (const Case& c : cases) {
        RunMessages();
        std::unique_ptr<CGameEffect> p(CGameEffect::DecodeEffectFromBody(CEffectRecord()));
        p->GetRecord().m_nOpcode = c.nOpcode;
        p->DisplayString(*m_pTarget);
        std::vector<const CMessageDisplayText*> lines = Queued<CMessageDisplayText>();
        ASSERT_EQ(lines.size(), c.nText == -1 ? 0u : 1u) << c.nOpcode;
        if (c.nText == -1)
            continue;
        EXPECT_EQ(lines[0]->GetText(), c.nText);
        EXPECT_EQ(lines[0]->GetName(), int32_t(m_pTarget->GetNameStrRef()));
        EXPECT_EQ(lines[0]->GetTextColor(), 0xBED7D7u);
        EXPECT_EQ(lines[0]->GetNameColor(), m_pTarget->GetNameColor());
    }
    m_pGame->GetOptions().m_nEffectTextLevel &= ~0x8u;
    std::unique_ptr<CGameEffect> p(new CGameEffectDamage());
    p->DisplayString(*m_pTarget);
    EXPECT_TRUE(Queued<CMessageDisplayText>().empty());
}

TEST_F(EffectBaseSlots, SoundPlaysAtTheTargetAndTellsThePeers)
{
    CGameArea* pArea = ShowArea();
    m_pTarget->SetArea(pArea);
    m_pTarget->SetPosition(CPoint(300, 200));
    CSoundMixer* pMixer = m_pApp->GetSoundMixer();
    ASSERT_NE(pMixer, nullptr);
    // OpenAL's null output: the test needs no sound card.
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!pMixer->IsInitialized())
        pMixer->Initialize(8, 21);
    ASSERT_TRUE(pMixer->IsInitialized());
    pMixer->SetActiveArea(pArea);
    pMixer->SetListenPosition(300, 200, 0);

    OpenSession(0);
    CPacketQueue& packets = m_pApp->GetNetwork().GetPacketQueue();

    std::unique_ptr<CBaseProbeEffect> p(Probe("s", 1));
    EXPECT_EQ(p->GetSound(), nullptr);
    p->PlaySoundAtTarget("osbell", *m_pTarget);
    const CSound* pSound = p->GetSound();
    ASSERT_NE(pSound, nullptr);
    EXPECT_TRUE(pSound->GetResRef() == "OSBELL");
    EXPECT_EQ(pSound->GetChannel(), 14);
    EXPECT_EQ(pSound->GetArea(), static_cast<void*>(pArea));
    EXPECT_TRUE(pSound->Imp()->m_bPositional);
    EXPECT_EQ(CPoint(pSound->Imp()->m_nX, pSound->Imp()->m_nY), CPoint(300, 200));
    EXPECT_EQ(pSound->Imp()->m_nZ, 0);
    EXPECT_NE(pSound->GetSource(), 0u);
    EXPECT_TRUE(const_cast<CSound*>(pSound)->IsSoundPlaying(false));
    EXPECT_FALSE(pSound->IsLooping());
    // The peers are told, and nothing is queued to play it here again.
    EXPECT_TRUE(Queued<CMessagePlaySound>().empty());
    ASSERT_EQ(packets.CountSent('C', CMessagePlaySound::kSubtype), 1);
    const std::vector<uint8_t>& payload = packets.GetSent().back().m_payload;
    const std::string name = "OSBELL";
    EXPECT_NE(std::search(payload.begin(), payload.end(), name.begin(), name.end()), payload.end());

    // Played again after the target moved: the same sound object, stopped
    // and started where the target now stands.
    m_pTarget->SetPosition(CPoint(340, 260));
    p->PlaySoundAtTarget("OSBELL", *m_pTarget);
    EXPECT_EQ(p->GetSound(), pSound);
    EXPECT_EQ(CPoint(pSound->Imp()->m_nX, pSound->Imp()->m_nY), CPoint(340, 260));
    EXPECT_TRUE(const_cast<CSound*>(pSound)->IsSoundPlaying(false));
    EXPECT_EQ(packets.CountSent('C', CMessagePlaySound::kSubtype), 2);
    p.reset();
    m_pTarget->SetArea(nullptr);
}

// ---- the list's pass, removals and stored forms

using EffectPassOrder = EffectGameFixture;

TEST_F(EffectPassOrder, DoneEffectsLeaveAndNoneIsAppliedAfterAZero)
{
    CGameEffectList list;
    list.AddEffect(Probe("a", 1));
    list.AddEffect(Probe("b", 0x1000, 900));  // ended: removed unapplied
    list.AddEffect(Probe("c", 1, 0, 0));
    list.AddEffect(Probe("d", 1));            // after the 0: not processed
    CBaseProbeEffect* pDone = Probe("e", 1);
    pDone->SetDone(true);
    list.AddEffect(pDone);                    // done already: still removed
    list.AddEffect(new CGameEffect322());
    EXPECT_FALSE(list.Process(*m_pTarget));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a2", "b10", "c2", "e10"}));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.GetCurrentPosition(), nullptr);

    // The opcode-322 effect now stops the pass before the probes after it.
    CGameEffectList second;
    second.AddEffect(new CGameEffect322());
    second.AddEffect(Probe("f", 1));
    EXPECT_FALSE(second.Process(*m_pTarget));
    EXPECT_TRUE(TakeLog().empty());

    // An untargetable creature has only its opcode-212 effects processed.
    m_pTarget->SetActivityFlagC(false);
    CBaseProbeEffect* pAlways = Probe("g", 1);
    pAlways->GetRecord().m_nOpcode = 212;
    second.AddEffect(Probe("h", 0x1000, 1));  // ended, but left untouched
    second.AddEffect(pAlways);
    EXPECT_TRUE(second.Process(*m_pTarget));
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"g2"});
    EXPECT_EQ(second.size(), 4u);
    m_pTarget->SetActivityFlagC(true);
}

// An effect that removes effects of its own list while the pass runs.
class CSweepEffect : public CGameEffect {
public:
    CSweepEffect(CGameEffectList* pList, std::vector<std::string>* pLog) : m_pList(pList), m_pLog(pLog)
    {
        SetTiming(1);
        GetRecord().m_nOpcode = 101;
    }
    int32_t ApplyEffect(CGameSprite& target) override
    {
        m_pLog->push_back("sweep");
        m_pList->RemoveEffects(target, 101, m_pList->GetCurrentPosition());
        return 1;
    }

private:
    CGameEffectList* m_pList;
    std::vector<std::string>* m_pLog;
};

TEST_F(EffectPassOrder, RemovalsDuringThePassKeepItGoing)
{
    CGameEffectList list;
    list.AddEffect(Probe("a", 1));
    list.AddEffect(new CSweepEffect(&list, &m_log));
    list.AddEffect(Probe("b", 1));
    CBaseProbeEffect* pOther = Probe("c", 1);
    pOther->GetRecord().m_nOpcode = 102;
    list.AddEffect(pOther);
    EXPECT_TRUE(list.Process(*m_pTarget));
    // "a" was processed before; "b", right after the sweeper, goes unapplied.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a2", "sweep", "a10", "b10", "c2"}));
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(EffectPassOrder, SearchesAndFilteredRemovals)
{
    CGameEffectList list;
    struct Entry {
        const char* pszTag;
        uint32_t nParam2;
        const char* pszRes;
        uint16_t nTiming;
    } entries[] = {{"a", 1, "GLAIVE", 1}, {"b", 2, "GLAIVE", 9}, {"c", 2, "OSTAR1", 1}, {"d", 3, "", 9}};
    for (const Entry& e : entries) {
        CBaseProbeEffect* p = Probe(e.pszTag, e.nTiming);
        p->SetParam2(e.nParam2);
        memcpy(p->GetRecord().m_resRef, e.pszRes, strlen(e.pszRes));
        list.AddEffect(p);
    }
    EXPECT_TRUE(list.HasEffect(101, 3));
    EXPECT_FALSE(list.HasEffect(101, 4));
    EXPECT_EQ(list.GetEffect(101, 2)->GetRecord().m_resRef[0], 'G');
    EXPECT_EQ(list.GetEffect(102), nullptr);
    EXPECT_TRUE(list.RemoveFirstEffect(*m_pTarget, 101, nullptr, 2, "ostar1"));
    EXPECT_FALSE(list.RemoveFirstEffect(*m_pTarget, 101, nullptr, 2, "ostar1"));
    list.RemoveEffects(*m_pTarget, 101, nullptr, CGameEffectList::kAnyParam2, "glaive", true);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"c10", "a10"}));  // "b" is of timing mode 9
    list.RemoveEffects(*m_pTarget, 101, nullptr);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"b10", "d10"}));
    EXPECT_TRUE(list.empty());
}

TEST_F(EffectPassOrder, StoredFormsReadOnlyWholeRecords)
{
    CGameEffectList list;
    effect_writer::Record r;
    r.opcode = 101, r.timing = 9, r.duration = 44, r.resource = "GLAIVE";
    for (uint32_t nOpcode : {101u, 61u, 12u}) {
        r.opcode = nOpcode;
        const std::vector<uint8_t> bytes = effect_writer::Write(r);
        CEffectRecord body;
        memcpy(&body, bytes.data(), sizeof body);
        list.AddEffect(CGameEffect::DecodeEffectFromBody(body));
    }
    list.AddEffect(Probe("t", 2));
    ASSERT_EQ(list.size(), 3u);
    uint8_t* pFull = nullptr;
    const uint32_t nFull = list.Marshal(pFull, true, true, true);
    ASSERT_EQ(nFull, 2u * 264);
    std::vector<uint8_t> full(pFull, pFull + nFull);
    delete[] pFull;
    uint8_t* pShort = nullptr;
    const uint32_t nShort = list.Marshal(pShort, false, false, true);
    ASSERT_EQ(nShort, 2u * 48);
    std::vector<uint8_t> items(pShort, pShort + nShort);
    delete[] pShort;
    EXPECT_EQ(items[0x0C], 9);   // the timing word without resistance bits
    EXPECT_EQ(list.Marshal(pShort, false, true, false) > 0, true);
    delete[] pShort;

    CGameEffectList back;
    back.Unmarshal(full.data(), uint32_t(full.size() - 1), nullptr, true);  // the last record is cut short
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.front()->GetDuration(), 44u);
    back.Unmarshal(items.data(), uint32_t(items.size() + 47 - 48), m_pTarget, false);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(std::string(back.back()->GetRecord().m_resRef, 6), "GLAIVE");
    EXPECT_EQ(back.back()->GetSourceId(), -1);
}

TEST_F(EffectPassOrder, ReceivedAddEffectKeepsTheWholeRecord)
{
    ability_effect_writer::Effect e;
    e.opcode = 101, e.timing = 1, e.duration = 77, e.resource = "OSTAR1", e.saveType = 4, e.word20 = 3;
    const std::vector<uint8_t> bytes = ability_effect_writer::Write(e);
    CItemEffectRecord record;
    memcpy(&record, bytes.data(), sizeof record);
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(1, 2), -1, CPoint(3, 4), -1);
    CMessageAddEffect sent(pEffect, m_pTarget->GetId(), m_pTarget->GetId());
    std::vector<uint8_t> payload;
    sent.Marshal(payload);
    // As a peer's message for this creature arrives.
    m_pGame->GetRemoteIdMap().AddWithLocal(m_pTarget->GetControllingPlayer(), m_pTarget->GetId(), m_pTarget->GetId());
    CMessageAddEffect received;
    ASSERT_TRUE(received.Unmarshal(payload.data(), uint32_t(payload.size())));
    const size_t nBefore = m_pTarget->GetTimedEffectList().size();
    EXPECT_EQ(received.GetTarget(), m_pTarget->GetId());
    received.Run();
    ASSERT_EQ(m_pTarget->GetTimedEffectList().size(), nBefore + 1);
    const CEffectRecord& got = m_pTarget->GetTimedEffectList().back()->GetRecord();
    EXPECT_EQ(got.m_nDuration, 77u);
    EXPECT_EQ(std::string(got.m_resRef, 6), "OSTAR1");
    EXPECT_EQ(got.m_nSaveType, 4u);
    EXPECT_EQ(got.m_nMinLevel, 3u);
    EXPECT_EQ(got.m_nTargetX, 3);
}

TEST_F(EffectPassOrder, EffectFilesNeedTheirWholeRecord)
{
    std::vector<std::string> lines;
    static std::vector<std::string>* s_pLines = nullptr;
    s_pLines = &lines;
    ResourceLogFunction pOld = g_pfnResourceLog;
    g_pfnResourceLog = [](const char* psz) { s_pLines->push_back(psz); };
    CResHelper<RES_TYPE_EFF> whole;
    whole.SetResRef(CResRef() = "OSTAR1");
    ASSERT_NE(whole.Demand(), nullptr);
    const uint8_t* pRecord = static_cast<CResEFF*>(whole.m_pRes)->GetEffectRecord();
    ASSERT_NE(pRecord, nullptr);
    CEffectRecord body;
    memcpy(&body, pRecord, sizeof body);
    std::unique_ptr<CGameEffect> p(CGameEffect::DecodeEffectFromBody(body));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetDuration(), 33u);
    CResHelper<RES_TYPE_EFF> cut;
    cut.SetResRef(CResRef() = "OSHORT");
    EXPECT_EQ(cut.Demand(), nullptr);
    g_pfnResourceLog = pOld;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("OSHORT"), std::string::npos) << lines[0];
}

}  // namespace
