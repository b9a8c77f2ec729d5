// What a creature says and how it stands in its area: name codes, spoken
// lines, the breaking of dialogs, feedback lines by kind and gate, the
// update gating, the activity flags, the modal states, the light level and
// the visuals attached to it. The talk table gives every strref its own
// number as text; rule tables are the fixture set; messages go through the
// application's handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/PathRequest.h"
#include "area/PathSearch.h"
#include "area/SearchMap.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "game/GameMode.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/rule_fixture.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"
#include "projectile/VEFObject.h"
#include "resource/Res.h"
#include "resource/tlk_writer.h"
#include "screens/message_lines.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameDialog.h"
#include "script/dlg_writer.h"
#include "video/VidMode.h"

namespace {

constexpr int kStrrefs = 80000;
constexpr int kBlankWithSound = 79990;  // only blanks, with a sound
constexpr int kLevelAbove = 73544;      // carries the LEVELDIF token
constexpr uint8_t kNeutral = 128, kMonster = 255;

class SpriteSpeechTest : public RuleTest {
protected:
    void SetUp() override
    {
        RuleTest::SetUp();
        std::vector<tlk_writer::Entry> strings;
        strings.reserve(kStrrefs);
        for (int i = 0; i < kStrrefs; i++)
            strings.emplace_back(1, std::to_string(i));
        strings[kBlankWithSound] = tlk_writer::Entry(3, "   ", "OSVOICE");
        strings[kLevelAbove] = tlk_writer::Entry(5, "up <LEVELDIF>");
        tlk_writer::Bytes bytes = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(bytes.begin(), bytes.end()));
        Start();
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSSPEAK", search_bitmap::Grid(40, 40, 1), 640, 480);
        m_pGame->GetOptions().m_nEffectTextLevel = 0;
        message_lines::GiveWindow(World(), *m_pGame);
        Handler().FlushQueue();
    }

    CObjectMessageHandler& Handler() { return m_pApp->GetObjectMessageHandler(); }
    CScreenWorld& World() { return *m_pApp->GetWorldScreen(); }

    CGameSprite* Enter(uint8_t nEnemyAlly = kNeutral, uint32_t nName = 0xFFFFFFFF, CPoint pt = CPoint(100, 100))
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        c.nameStrRef = nName;
        CGameSprite* p = Creature(c);
        p->AddToArea(m_pArea, pt, 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        return p;
    }
    CGameSprite* Member(int nSlot)
    {
        CGameSprite* p = Enter(2);
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), int16_t(nSlot)));
        return p;
    }

    // The messages queued since the last flush, of one class.
    template <class T>
    std::vector<const T*> Queued()
    {
        std::vector<const T*> out;
        for (int n = 0; n < Handler().GetQueuedCount(); n++)
            if (auto* p = dynamic_cast<const T*>(Handler().GetQueued(n)))
                out.push_back(p);
        return out;
    }
    std::vector<std::string> SpokenTexts()
    {
        std::vector<std::string> out;
        for (const message_lines::CShownEntry& line : message_lines::Shown(World()))
            out.emplace_back(static_cast<const char*>(line.m_strText));
        return out;
    }

    CGameArea* m_pArea = nullptr;
};

// An animation that has no walking sound for any terrain.
class CQuietFeet : public CCreatureAnimation {
public:
    CQuietFeet() { m_animationID = 0x6000; }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
};

CScriptAction Action(uint16_t nId)
{
    CScriptAction action;
    action.SetActionId(nId);
    return action;
}

}  // namespace

// ---- Names and spoken lines ----

TEST_F(SpriteSpeechTest, CreatureNameCodeOfPartySlotsAndSpokenLines)
{
    for (int n = 0; n < 3; n++)
        Member(n);
    CGameSprite* p = Member(3);
    p->SetOwnName("Tessaly");
    EXPECT_EQ(p->GetNameStrRef(), -5);
    EXPECT_EQ(Enter()->GetNameStrRef(), -2);
    EXPECT_EQ(Enter(kNeutral, 77)->GetNameStrRef(), 77);

    // A code names the party member; the text is trimmed.
    p->DisplaySpeech(-5, 17120, 0x123456, 0xBED7D7);
    ASSERT_EQ(message_lines::Shown(World()).size(), 1u);
    const message_lines::CShownEntry line = message_lines::Shown(World())[0];
    EXPECT_STREQ(line.m_strName, "Tessaly");
    EXPECT_STREQ(line.m_strText, "17120");
    EXPECT_EQ(line.m_nNameColor, 0x123456u);

    // Only blanks: no line, but its sound plays on the speech channel.
    p->DisplaySpeech(-5, kBlankWithSound, 0, 0);
    EXPECT_EQ(message_lines::Shown(World()).size(), 1u);
    EXPECT_TRUE(p->GetSound().GetResRef() == "OSVOICE");
}

// ---- Dialog state and breaking a dialog ----

TEST_F(SpriteSpeechTest, DialogBreakOfAnotherCreatureAndDialogState)
{
    CGameSprite* pOwner = Enter();
    CGameSprite* p = Enter();

    // A dialog action counts with the flag clear; mode 2 with the flag does not.
    p->SetCurrentAction(Action(137));
    EXPECT_TRUE(p->IsInDialog());
    p->SetCurrentAction(Action(0));
    p->SetDialogState(1, 2);
    EXPECT_FALSE(p->IsInDialog());
    p->SetDialogState(1, 1);
    EXPECT_TRUE(p->IsInDialog());

    // The world screen's dialog belongs to another creature and may be broken.
    dlg_writer::Dialog d;
    d.nFlags = 0x2;
    d.states.push_back(dlg_writer::State{});
    std::vector<uint8_t> bytes = dlg_writer::Write(d);
    CResRef name;
    name = "OSTALK";
    ASSERT_TRUE(World().GetDialog().Build(bytes.data(), uint32_t(bytes.size()), uint32_t(p->GetId()),
                                          uint32_t(pOwner->GetId()), name));
    p->SetDialogState(1, 2);
    Handler().FlushQueue();
    p->BreakDialog(false);
    std::vector<const CMessageSetDialogMode*> modes = Queued<CMessageSetDialogMode>();
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0]->GetTarget(), p->GetId());
    Handler().Update();
    EXPECT_EQ(p->GetDialogState(), 0);
    EXPECT_EQ(p->GetDialogMode(), 2);

    // Its own running dialog action is replaced by action 108 (flag bit 2).
    p->SetCurrentAction(Action(8));
    p->SetActionResult(0);
    p->BreakDialog(false);
    ASSERT_EQ(p->GetQueueLength(), 1);
    EXPECT_EQ(p->GetQueuedAction(0).GetActionId(), 108);

    // The owner's break ends the dialog; the interrupt message runs it.
    const int32_t nEnded = World().GetDialogsEnded();
    Handler().FlushQueue();
    Handler().AddMessage(new CMessageInterruptDialog(1, pOwner->GetId(), pOwner->GetId()), false);
    Handler().Update();
    EXPECT_EQ(World().GetDialogsEnded(), nEnded + 1);

    // Message 98 sets the portrait flag.
    Handler().AddMessage(new CMessageSetStoreMarker(1, p->GetId(), p->GetId()), false);
    Handler().Update();
    EXPECT_EQ(p->GetPortraitIconFlag(), 1u);
}

// A dialog with flag bit 1 turns its broken owner hostile the way the
// becoming-an-enemy action does: every specifier (so the record written next
// holds it) and a state message due for the peers.
TEST_F(SpriteSpeechTest, BreakDialogHostility)
{
    CGameSprite* pOther = Enter();
    CGameSprite* p = Enter();
    dlg_writer::Dialog d;
    d.nFlags = 0x1;
    d.states.push_back(dlg_writer::State{});
    std::vector<uint8_t> bytes = dlg_writer::Write(d);
    CResRef name;
    name = "OSTALK";
    ASSERT_TRUE(World().GetDialog().Build(bytes.data(), uint32_t(bytes.size()), uint32_t(pOther->GetId()),
                                          uint32_t(p->GetId()), name));
    p->RequestStateSync(0);
    p->BreakDialog(false);
    EXPECT_EQ(p->GetAIType().GetEnemyAlly(), kMonster);
    EXPECT_EQ(p->GetStoredAIType().GetEnemyAlly(), kMonster);
    EXPECT_EQ(p->GetStoredAIType2().GetEnemyAlly(), kMonster);
    EXPECT_TRUE(p->IsStateSyncRequested()) << "the peers are told";

    uint8_t* pRecord = nullptr;
    uint32_t nSize = 0;
    uint16_t nFacing = 0;
    p->Marshal(pRecord, nSize, nFacing, true);
    std::unique_ptr<uint8_t[]> pOwned(pRecord);
    EXPECT_EQ(pRecord[0x270], kMonster) << "the saved record keeps it";
}

// ---- Feedback lines ----

TEST_F(SpriteSpeechTest, FeedbackLineByKindGateAndSpeaker)
{
    enum Out { None, Spoken, Strref, Text };
    struct Case {
        uint16_t nKind;
        uint32_t nGate;
        bool bParty;
        Out out;
        std::string strExpected;  // spoken text, strref or built line
        int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    } cases[] = {
        {13, 0x10, true, Spoken, "17120"},
        {13, 0x10, false, None, ""},
        {13, 0x0, true, None, ""},
        {24, 0x10, false, Spoken, "9915"},
        {12, 0x10, false, Strref, "16304"},
        {12, 0x0, false, None, ""},
        {66, 0x0, true, Strref, "46529"},
        {66, 0x0, false, None, ""},
        {29, 0xFF, true, None, ""},
        {2, 0x2, false, Strref, "16462"},
        {16, 0x0, false, Strref, "321", 0, 0, 0, 321},
        {4, 0x1, false, Text, "1464317 - 3 = 14 : 16460", 14, 1, 17, 0, 0},
        {4, 0x1, false, Text, "87155 + 4 = 9 : 16461", 9, 0, 5, 0, 1},
        {7, 0x4, false, Text, "10016469", 1, 0, 0, 100},
        {79, 0x0, false, Text, "up 3", 3},
        {52260, 0x10, false, Text, "52260 400", 0, 0, 0, 400},
    };
    CGameSprite* pMember = Member(0);
    CGameSprite* pMonster = Enter(kMonster);
    for (const Case& c : cases) {
        Handler().FlushQueue();
        message_lines::Clear(World());
        m_pGame->GetOptions().m_nEffectTextLevel = c.nGate;
        CGameSprite* p = c.bParty ? pMember : pMonster;
        p->FeedBack(c.nKind, c.a, c.b, c.c, uint32_t(c.d), c.e, CString());
        std::vector<std::string> spoken = SpokenTexts();
        std::vector<const CMessageDisplayText*> strrefs = Queued<CMessageDisplayText>();
        std::vector<const CMessageDisplayTextStrings*> texts = Queued<CMessageDisplayTextStrings>();
        EXPECT_EQ(spoken.size(), c.out == Spoken ? 1u : 0u) << c.nKind;
        EXPECT_EQ(strrefs.size(), c.out == Strref ? 1u : 0u) << c.nKind;
        EXPECT_EQ(texts.size(), c.out == Text ? 1u : 0u) << c.nKind;
        if (c.out == Spoken && !spoken.empty()) {
            EXPECT_EQ(spoken[0], c.strExpected) << c.nKind;
        }
        if (c.out == Strref && !strrefs.empty()) {
            EXPECT_EQ(std::to_string(strrefs[0]->GetText()), c.strExpected) << c.nKind;
            EXPECT_EQ(strrefs[0]->GetName(), p->GetNameStrRef());
            EXPECT_EQ(strrefs[0]->GetNameColor(), p->GetNameColor());
        }
        if (c.out == Text && !texts.empty()) {
            EXPECT_STREQ(texts[0]->GetText(), c.strExpected.c_str()) << c.nKind;
        }
    }
    // A sound-set entry goes out even when the gate hides the line.
    Handler().FlushQueue();
    m_pGame->GetOptions().m_nEffectTextLevel = 0;
    pMonster->FeedBack(2, 0, 0, 0, 0, 0, CString());
    std::vector<const CMessagePlaySoundSetEntry*> entries = Queued<CMessagePlaySoundSetEntry>();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->GetEntry(), 37);

    // One row per kind of a fixed text: who it is for (stage 1 only for the
    // party), its gate bit (0: always), how it leaves, its strref and its
    // sound-set entry (-1 none). Shown with its gate bit alone; with every
    // other bit, only the sound-set entry and the ungated kinds remain; a
    // stage-1 kind says nothing for a creature outside the party.
    struct Row {
        uint16_t nKind;
        bool bPartyOnly;
        uint32_t nGate;
        Out out;
        int nStrref;
        int nSoundSet;
        int32_t a = 0;
    };
    const Row rows[] = {
        {13, true, 0x10, Spoken, 17120, -1},  {17, true, 0x10, Spoken, 19944, 42},
        {23, true, 0x10, Spoken, 4188, -1},   {52, true, 0x10, Spoken, 50699, -1},
        {53, true, 0x10, Spoken, 50700, -1},  {54, true, 0x10, Spoken, 50702, -1},
        {55, true, 0x10, Spoken, 50703, -1},  {57, true, 0x10, Spoken, 50705, -1},
        {58, true, 0x10, Spoken, 50706, -1},  {60, true, 0x10, Spoken, 31891, -1},
        {61, true, 0x10, Spoken, 56378, -1},  {62, true, 0x10, Spoken, 3799, 44},
        {66, true, 0, Strref, 46529, -1},     {68, true, 0, Strref, 61410, -1},
        {77, true, 0x10, Spoken, 72712, -1},  {2, false, 0x2, Strref, 16462, 37},
        {3, false, 0x2, Strref, 16463, 38},   {8, false, 0x10, Spoken, 16517, -1},
        {9, false, 0x10, Spoken, 16518, -1},  {10, false, 0x10, Spoken, 16520, -1},
        {11, false, 0x10, Spoken, 16519, -1}, {12, false, 0x10, Strref, 16304, -1},
        {14, false, 0x10, Strref, 19503, -1}, {15, false, 0x10, Strref, 19504, -1},
        {18, false, 0x10, Strref, 20568, -1}, {19, false, 0x10, Strref, 20569, -1},
        {20, false, 0x10, Strref, 20570, -1}, {21, false, 0, Strref, 17119, -1},
        {22, false, 0, Strref, 9744, -1},     {24, false, 0x10, Spoken, 9915, -1},
        {25, false, 0x10, Spoken, 9913, -1},  {26, false, 0x10, Spoken, 9916, -1},
        {27, false, 0x10, Spoken, 9914, -1},  {28, false, 0x2, Strref, 10013, -1},
        {30, false, 0x10, Spoken, 10067, -1}, {31, false, 0x10, Spoken, 10068, -1},
        {32, false, 0x10, Spoken, 10069, -1}, {33, false, 0x10, Spoken, 55369, -1},
        {34, false, 0x10, Spoken, 10071, -1}, {35, false, 0x10, Spoken, 10072, 41},
        {37, false, 0x2, Strref, 11025, 39},  {38, false, 0, Strref, 20679, -1},
        {39, false, 0x10, Spoken, 1608, -1},  {40, false, 0x2, Strref, 20696, -1},
        {41, false, 0x10, Spoken, 23797, -1}, {48, false, 0x10, Spoken, 10959, 40},
        {49, false, 0x10, Spoken, 23169, -1}, {51, false, 0, Spoken, 20969, -1},
        {51, false, 0, Spoken, 74090, -1, 1}, {56, false, 0x10, Spoken, 50704, -1},
        {63, false, 0, Strref, 467, 43},      {64, false, 0x2, Strref, 3042, -1},
        {65, false, 0x10, Strref, 5701, -1},  {69, false, 0, Strref, 64298, -1},
        {72, false, 0, Strref, 66552, -1},    {73, false, 0, Strref, 67233, -1},
        {74, false, 0x10, Spoken, 67591, -1}, {75, false, 0, Strref, 70306, 43},
        {76, false, 0, Strref, 71012, -1},    {78, false, 0, Strref, 72761, -1},
        {80, false, 0, Strref, 74037, -1},    {29, false, 0, None, 0, -1},
        {42, false, 0, None, 0, -1},          {47, false, 0, None, 0, -1},
        {81, false, 0, None, 0, -1},          {52259, false, 0, None, 0, -1},
    };
    for (const Row& r : rows) {
        for (bool bShown : {true, false}) {
            if (!bShown && r.nGate == 0)
                continue;
            for (bool bMember : {true, false}) {
                if (bMember && !r.bPartyOnly)
                    continue;
                SCOPED_TRACE(::testing::Message() << "kind " << r.nKind << (bShown ? " gated in" : " gated out")
                                                  << (bMember ? " member" : " outsider"));
                Handler().FlushQueue();
                message_lines::Clear(World());
                m_pGame->GetOptions().m_nEffectTextLevel = bShown ? r.nGate : ~r.nGate;
                CGameSprite* p = bMember ? pMember : Enter(kMonster);
                p->FeedBack(r.nKind, r.a, 0, 0, 0, 0, CString());
                const bool bSaid = bShown && (bMember || !r.bPartyOnly);
                const Out out = bSaid ? r.out : None;
                const std::vector<std::string> spoken = SpokenTexts();
                const std::vector<const CMessageDisplayText*> strrefs = Queued<CMessageDisplayText>();
                ASSERT_EQ(spoken.size(), out == Spoken ? 1u : 0u);
                ASSERT_EQ(strrefs.size(), out == Strref ? 1u : 0u);
                EXPECT_TRUE(Queued<CMessageDisplayTextStrings>().empty());
                if (out == Spoken)
                    EXPECT_EQ(spoken[0], std::to_string(r.nStrref));
                if (out == Strref)
                    EXPECT_EQ(std::to_string(strrefs[0]->GetText()), std::to_string(r.nStrref));
                const std::vector<const CMessagePlaySoundSetEntry*> sets = Queued<CMessagePlaySoundSetEntry>();
                const bool bEntry = r.nSoundSet >= 0 && (bMember || !r.bPartyOnly);
                ASSERT_EQ(sets.size(), bEntry ? 1u : 0u);
                if (bEntry)
                    EXPECT_EQ(sets[0]->GetEntry(), r.nSoundSet);
            }
        }
    }
}

TEST_F(SpriteSpeechTest, FeedbackLineTargetNamesThrottlesAndBacklog)
{
    Member(0);
    CGameSprite* pSecond = Member(1);
    pSecond->SetOwnName("Orrin");
    CGameSprite* p = Enter(kMonster);
    m_pGame->GetOptions().m_nEffectTextLevel = 0xFF;

    // Kind 6 with d = -3 names the party member at order index 1.
    p->FeedBack(6, 0, 0, 0, uint32_t(-3), 0, CString());
    std::vector<const CMessageDisplayTextStrings*> texts = Queued<CMessageDisplayTextStrings>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_STREQ(texts[0]->GetText(), "16465 Orrin");

    // Kind 14: once per action and 100 AI steps, unless a is 1.
    const auto count14 = [&] {
        Handler().FlushQueue();
        p->FeedBack(14, 0, 0, 0, 0, 0, CString());
        return Queued<CMessageDisplayText>().size();
    };
    EXPECT_EQ(count14(), 1u);
    EXPECT_EQ(p->GetFeedbackThrottle(0), 100);
    EXPECT_EQ(count14(), 0u);
    p->SetCurrentAction(Action(40));
    EXPECT_EQ(count14(), 0u) << "the countdown still runs";
    Handler().FlushQueue();
    p->FeedBack(14, 1, 0, 0, 0, 0, CString());
    p->FeedBack(14, 1, 0, 0, 0, 0, CString());
    EXPECT_EQ(Queued<CMessageDisplayText>().size(), 2u);

    // In dialog mode 386 the lines are kept (kind 36 is not) and the AI
    // step replays them in order once the mode is over.
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeDialog;
    p->FeedBack(12, 0, 0, 0, 0, 0, CString());
    p->FeedBack(22, 0, 0, 0, 0, 0, CString());
    p->FeedBack(36, 0, 0, 0, 0, 0, CString());
    ASSERT_EQ(p->GetDeferredFeedback().size(), 2u);
    EXPECT_EQ(p->GetDeferredFeedback()[1].m_nKind, 22);
    p->ProcessAI();
    EXPECT_EQ(p->GetDeferredFeedback().size(), 2u) << "still in the dialog mode";
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeNone;
    Handler().FlushQueue();
    p->ProcessAI();
    EXPECT_TRUE(p->GetDeferredFeedback().empty());
    std::vector<const CMessageDisplayText*> replayed = Queued<CMessageDisplayText>();
    ASSERT_EQ(replayed.size(), 2u);
    EXPECT_EQ(replayed[0]->GetText(), 16304);
    EXPECT_EQ(replayed[1]->GetText(), 9744);
}

// ---- Update gating, footprint and activity flags ----

TEST_F(SpriteSpeechTest, UpdateGatingByTurnPartyAndIdleness)
{
    CGameSprite* pNeutral = Enter(kNeutral, 0xFFFFFFFF, CPoint(600, 460));
    CGameSprite* pMember = Member(0);
    m_pArea->SetSongTimer(150);
    m_pArea->GetAreaView().SetViewPosition(0, 0, true);

    // Not its turn: false, the counter unchanged.
    pNeutral->SetUpdateMask(3);
    pNeutral->SetCreatureUpdateState(2);
    const uint32_t nOther = (uint32_t(pNeutral->GetId()) + 1) & 3;
    EXPECT_FALSE(pNeutral->ShouldUpdate(true, nOther));
    EXPECT_EQ(pNeutral->GetCreatureUpdateState(), 2);

    // An idle neutral off screen: full every third turn, the light part with
    // a changed visibility stamp between.
    pNeutral->SetUpdateMask(0);
    pNeutral->SetCreatureUpdateState(0);
    pNeutral->SetSeenByParty(0);
    pNeutral->ClearTriggers();
    m_pArea->SetVisibilityStamp(7);
    std::vector<int> states;
    for (int n = 0; n < 6; n++) {
        EXPECT_TRUE(pNeutral->ShouldUpdate(true, uint32_t(n)));
        states.push_back(pNeutral->GetCreatureUpdateState());
        EXPECT_EQ(pNeutral->GetLightUpdate(), true) << n;
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 0, 1, 2, 0}));

    // A party member is always full on its turn.
    pMember->SetUpdateMask(0);
    for (int n = 0; n < 4; n++) {
        EXPECT_TRUE(pMember->ShouldUpdate(true, uint32_t(n)));
        EXPECT_EQ(pMember->GetCreatureUpdateState(), 0) << n;
    }
}

TEST_F(SpriteSpeechTest, ActivityFlagSwitchAndFootprint)
{
    CGameSprite* p = Enter();
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(p->GetPosition());
    ASSERT_TRUE(p->IsOnSearchMap());

    // Lifted once, restored only-if-lifted once; a second add adds nothing.
    p->RemoveFromSearchMap(cell, p->GetAIType().GetEnemyAlly(), p->GetPersonalSpace());
    p->RemoveFromSearchMap(cell, p->GetAIType().GetEnemyAlly(), p->GetPersonalSpace());
    p->AddToSearchMap(cell, p->GetAIType().GetEnemyAlly(), p->GetPersonalSpace(), 0, 1);
    EXPECT_FALSE(p->IsOnSearchMap()) << "the second removal lifted nothing";
    p->AddToSearchMap(cell);
    p->RemoveFromSearchMap(cell, p->GetAIType().GetEnemyAlly(), p->GetPersonalSpace());
    p->AddToSearchMap(cell, p->GetAIType().GetEnemyAlly(), p->GetPersonalSpace(), 0, 1);
    EXPECT_TRUE(p->IsOnSearchMap());

    // Flag 2 off and on: out of the world and back, marked once, with a
    // path planned to where it stands.
    const auto circles = [&] {
        const std::vector<int32_t>& ids = m_pArea->GetSelectionCircles();
        return std::count(ids.begin(), ids.end(), p->GetId());
    };
    ASSERT_EQ(circles(), 1);
    p->SetActivityFlagB(false);
    EXPECT_FALSE(p->IsOnSearchMap());
    EXPECT_EQ(circles(), 0);
    p->SetActivityFlagB(true);
    EXPECT_TRUE(p->IsOnSearchMap());
    EXPECT_EQ(circles(), 1);
    ASSERT_NE(p->GetPathRequest(), nullptr);
    EXPECT_EQ(p->GetPathRequest()->m_goals, std::vector<CPoint>{p->GetPosition()});
    for (int n = 0; n < 10 && !m_pGame->GetPendingSearchList().IsEmpty(); n++)
        PathSearchStep();

    // Message 108 runs flag 3 through the handler.
    Handler().AddMessage(new CMessageSetActivity(0, p->GetId(), p->GetId()), false);
    Handler().Update();
    EXPECT_FALSE(p->GetActivityFlagC());
    EXPECT_FALSE(p->IsOnSearchMap());
}

// ---- Modal states, light and secret doors ----

TEST_F(SpriteSpeechTest, ModalSwitchLinesAndBarRefresh)
{
    CGameSprite* p = Member(0);
    m_pGame->GetOptions().m_nEffectTextLevel = 0x10;
    struct Case {
        uint8_t nFrom, nTo;
        std::vector<std::string> lines;
    } cases[] = {
        {1, 4, {"50706", "50702"}},
        {3, 2, {"4188"}},
        {2, 2, {}},
        {2, 0, {"50700"}},
    };
    for (const Case& c : cases) {
        p->SetModalState(c.nFrom);
        message_lines::Clear(World());
        p->SetModalState(c.nTo);
        EXPECT_EQ(SpokenTexts(), c.lines) << int(c.nFrom) << "->" << int(c.nTo);
        EXPECT_EQ(p->GetModalState(), c.nTo);
    }
    m_pGame->GetSelectionGroup().AddMember(p->GetId());
    const int32_t nUpdates = m_pGame->GetButtonArray().GetButtonUpdateCount();
    p->SetModalState(3, true);
    EXPECT_EQ(m_pGame->GetButtonArray().GetButtonUpdateCount(), nUpdates + 1);
}

TEST_F(SpriteSpeechTest, LightLevelByViewTintAndSecretDoorChance)
{
    CGameSprite* p = Enter();
    m_pArea->SetAreaType(0x2);
    CVidMode mode;
    CVidMode* pKept = g_pVidMode;
    g_pVidMode = &mode;
    for (auto [rgb, nLevel] : {std::pair<uint32_t, int>{0xFFFFFF, 50}, {0xC86464, 0}, {0x000000, -38}}) {
        mode.m_rgbLightColor = rgb;
        EXPECT_EQ(p->GetLightLevel(), nLevel) << std::hex << rgb;
    }
    g_pVidMode = pKept;

    cre_writer::Creature c = Klass(4, 0x4000, 0, 2);
    CGameSprite* pSeeker = Creature(c);
    EXPECT_EQ(pSeeker->GetSecretDoorDetectionChance(), 35);
    pSeeker->SetModalState(2);
    EXPECT_EQ(pSeeker->GetSecretDoorDetectionChance(), 100);
}

// ---- Attached visuals and the footstep sound ----

TEST_F(SpriteSpeechTest, AttachedVisualOncePerNameAndByKind)
{
    std::vector<uint8_t> vvc(0x9C, 0);
    const char* pszAnimation = "OSGLOW";
    std::copy(pszAnimation, pszAnimation + 6, vvc.begin() + 8);
    vvc[0x28] = 4;  // x offset
    ASSERT_TRUE(WriteResourceFile("override", "OSAURA", RES_TYPE_VVC, vvc.data(), uint32_t(vvc.size())));
    CResRef aura, nothing;
    aura = "OSAURA";
    nothing = "OSNONE";

    CGameSprite* p = Enter();
    // A name that is no resource makes no group.
    p->AttachVisualEffect(nothing);
    EXPECT_EQ(p->GetVisualEffectId(), -1);

    // The attach message goes to the other players only: hosted here, one
    // packet for two attachments.
    OpenSession(0);
    p->SetControllingPlayer(101);
    Handler().FlushQueue();
    m_pApp->GetNetwork().GetPacketQueue().Clear();
    p->AttachVisualEffect(aura);
    p->AttachVisualEffect(aura);
    int nAttachPackets = 0;
    for (const CPacket& packet : m_pApp->GetNetwork().GetPacketQueue().GetSent())
        nAttachPackets += packet.m_nCode2 == CMessageAttachVisualEffect::kSubtype ? 1 : 0;
    EXPECT_EQ(nAttachPackets, 1);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(p->GetVisualEffectId(), pObject), 0);
    auto* pGroup = dynamic_cast<CVEFObject*>(pObject);
    ASSERT_NE(pGroup, nullptr);
    ASSERT_EQ(pGroup->GetComponents().size(), 1u);
    CGameObject* pCell = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(pGroup->GetComponents()[0], pCell), 0);
    EXPECT_EQ(pCell->GetPos(), CPoint(104, 100));

    // The attach message run on a creature that has the cell adds none.
    CMessageAttachVisualEffect(aura, p->GetId(), p->GetId()).Run();
    EXPECT_EQ(pGroup->GetComponents().size(), 1u);

    p->DetachVisualEffect(aura, 2);
    EXPECT_EQ(pGroup->GetComponents().size(), 1u) << "a VVC is not detached as a BAM";
    p->DetachVisualEffect(aura, 1);
    EXPECT_TRUE(pGroup->GetComponents().empty());

    // Outside an area nothing is attached.
    CGameSprite* pAway = Creature(cre_writer::Creature());
    pAway->AttachVisualEffect(aura);
    EXPECT_EQ(pAway->GetVisualEffectId(), -1);

    // A terrain its animation has no walking sound for: an empty sound.
    CResRef step;
    step = "OSSTEP1";
    p->GetSndWalk(0).SetResRef(step);
    p->GetAnimation().Adopt(new CQuietFeet);
    p->SetFootstepSound();
    EXPECT_TRUE(p->GetSndWalk(0).GetResRef().IsEmpty());
    EXPECT_EQ(p->GetFootstepIndex(), 0);
    EXPECT_EQ(p->GetFootstepCount(), 0u);
}
