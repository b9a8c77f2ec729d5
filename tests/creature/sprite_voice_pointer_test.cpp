// How a creature answers the pointer and speaks its sound set. The talk
// table gives strref n the text "T<n>" and strrefs 30000 + s the line
// "Line <s>" with the sound "OSLN<s>" (a 400 ms tone in the installation;
// OSLN40 lasts 3 s, OSLN41 9 s); the rule table CSOUND names a custom
// voice's sounds. The sound mixer runs on OpenAL's null output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "app/Mesoth.h"
#include "area/FloatingText.h"
#include "area/GameArea.h"
#include "area/search_bitmap.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "game/rule_fixture.h"
#include "messages/GameMessages.h"
#include "resource/tlk_writer.h"
#include "screens/message_lines.h"
#include "screens/world/ScreenWorld.h"
#include "sound/SoundMixer.h"
#include "sound/SoundTestFiles.h"
#include "ui/GameCursor.h"
#include "video/VidMode.h"

namespace {

constexpr int kVoiceStrrefs = 40000;
constexpr uint32_t kVoiceLines = 30000;  // strref of slot s's line: kVoiceLines + s
constexpr uint8_t kVoicePlayer = 2, kVoiceNeutral = 128, kVoiceEnemy = 255;

std::string VoiceSoundName(int nSlot)
{
    char sz[16];
    snprintf(sz, sizeof sz, "OSLN%02d", nSlot);
    return sz;
}

// An animation with a selection rectangle and nothing drawn.
class CRingAnimation : public CCreatureAnimation {
public:
    explicit CRingAnimation(uint16_t nId = 0x6000)
    {
        m_animationID = nId;
        m_rEllipse = CRect(-12, -12, 12, 12);
    }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
};

class SpriteVoiceTest : public RuleTest {
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        RuleTest::SetUp();
        std::vector<tlk_writer::Entry> strings;
        strings.reserve(kVoiceStrrefs);
        for (int i = 0; i < kVoiceStrrefs; i++)
            strings.emplace_back(1, "T" + std::to_string(i));
        for (int s = 0; s < CGameSprite::kSoundSetSlots; s++) {
            strings[kVoiceLines + s] = tlk_writer::Entry(3, "Line " + std::to_string(s), VoiceSoundName(s));
            const uint32_t nMs = s == 40 ? 3000 : s == 41 ? 9000 : 400;
            Wave(VoiceSoundName(s), nMs);
        }
        strings[kVoiceLines + 99] = tlk_writer::Entry(1, "Silent 99");  // a line without a sound
        tlk_writer::Bytes bytes = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(bytes.begin(), bytes.end()));
        // The custom voice "VOX": 26 optional with its sound, 27 optional
        // without, 28 mandatory without, 29 the end of the run, 30 an
        // optional end that does not end it.
        std::vector<rule_tables::Row> cells;
        for (int s = 0; s <= 31; s++)
            cells.push_back({std::to_string(s), "S" + std::to_string(s)});
        cells[0][1] = "!SEL0", cells[26][1] = "!SEL1", cells[27][1] = "!SEL2", cells[28][1] = "SEL3";
        cells[29][1] = "*", cells[30][1] = "!*";
        WriteOverride("CSOUND.2da", rule_tables::TwoDA("", {"SLOT"}, cells));
        Wave("VOXSEL1", 3000);
        Start();
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSVOICE", search_bitmap::Grid(40, 40, 1), 640, 480);
        CSoundMixer* pMixer = m_pApp->GetSoundMixer();
        ASSERT_NE(pMixer, nullptr);
        if (!pMixer->IsInitialized())
            pMixer->Initialize(8, 21);
        pMixer->SetActiveArea(m_pArea);
        CGameOptions& options = m_pGame->GetOptions();
        options.m_displayVerbalText = 1;
        options.m_nEffectTextLevel = 62;
        options.m_nSelectionSoundsFrequency = 3;
        options.m_nCommandSoundsFrequency = 3;
        options.m_nAttackSounds = 1;
        options.m_fixedWords[CGameOptions::kAutoAttackSoundsWord] = 1;
        options.m_bDuplicateFloatingText = 1;
        options.m_toolTips = 1000;
        SeedRandom(77);
        Handler().FlushQueue();
        // The pointer's shown number lives in the video layer.
        m_pOldVidMode = g_pVidMode;
        g_pVidMode = &m_vidMode;
    }
    void TearDown() override
    {
        g_pVidMode = m_pOldVidMode;
        RuleTest::TearDown();
    }

    void Wave(const std::string& name, uint32_t nMs)
    {
        const std::vector<int16_t> samples(11025 * nMs / 1000, 0x400);
        const std::vector<uint8_t> bytes = soundtest::RiffMono16(samples, 11025);
        WriteOverride(name + ".wav", std::string(bytes.begin(), bytes.end()));
    }

    // A creature in the area, seen lately, with the lines of the slots
    // given (the others hold 0).
    CGameSprite* Enter(uint8_t nEnemyAlly, std::vector<int> slots = {}, CPoint pt = CPoint(100, 100))
    {
        cre_writer::Creature c;
        c.enemyAlly = nEnemyAlly;
        c.nameStrRef = 12000;
        for (int s : slots)
            c.sounds.emplace_back(uint8_t(s), kVoiceLines + uint32_t(s));
        CGameSprite* p = Creature(c);
        p->GetAnimation().Adopt(new CRingAnimation);
        p->AddToArea(m_pArea, pt, 0, 0);
        m_pArea->AdoptActor(p);
        m_pArea->UpdateObjectLists();
        p->m_nSightedCountdown = 8;
        return p;
    }
    CGameSprite* Member(int nSlot, std::vector<int> slots = {}, CPoint pt = CPoint(200, 200))
    {
        CGameSprite* p = Enter(kVoicePlayer, slots, pt);
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), int16_t(nSlot)));
        return p;
    }
    // The message window's entries; the window and the game in progress
    // come with the first look.
    std::vector<message_lines::CShownEntry> Lines()
    {
        message_lines::GiveWindow(*m_pApp->GetWorldScreen(), *m_pGame);
        return message_lines::Shown(*m_pApp->GetWorldScreen());
    }
    CGameCursor& Cursor() { return *m_pApp->GetCursor(); }
    CSoundMixer& Mixer() { return *m_pApp->GetSoundMixer(); }

    CGameArea* m_pArea = nullptr;
    CVidMode m_vidMode;
    CVidMode* m_pOldVidMode = nullptr;
};

// The suites of the behaviours, one fixture.
class PointerOver : public SpriteVoiceTest {};
class CursorByState : public SpriteVoiceTest {};
class ClickOrder : public SpriteVoiceTest {};
class SelectUnselect : public SpriteVoiceTest {};
class SoundSetEvent : public SpriteVoiceTest {};
class CustomVoice : public SpriteVoiceTest {};
class LineDuration : public SpriteVoiceTest {};
class CanSpeak : public SpriteVoiceTest {};

}  // namespace

// ---- The pointer ----

TEST_F(PointerOver, CircleWithDyScaledAndTheStatesThatHideIt)
{
    CGameSprite* p = Enter(kVoiceNeutral);
    const CPoint at = p->GetPosition();
    struct Case {
        int dx, dy;
        bool bOver;
    };
    // r = 12: dy 9 counts 12, dy 10 counts 13.
    const Case cases[] = {{0, 0, true},  {12, 0, true},  {13, 0, false}, {0, 9, true},   {0, 10, false},
                          {0, -9, true}, {0, -10, false}, {8, 6, true},   {9, 6, false},  {-12, 0, true}};
    for (const Case& c : cases)
        EXPECT_EQ(p->IsOver(CPoint(at.x + c.dx, at.y + c.dy)), c.bOver) << c.dx << "," << c.dy;

    // Not seen lately, dead, a shimmering invisible stranger, statistic 169.
    p->m_nSightedCountdown = 0;
    EXPECT_FALSE(p->IsOver(at));
    p->m_nSightedCountdown = 8;
    p->SetInvisibleShown(true);
    p->GetActiveStats().m_generalState |= 0x10;
    EXPECT_FALSE(p->IsOver(at));
    CObjectSpecifier friendly = p->GetAIType();
    friendly.SetEnemyAlly(15);
    p->SetAIType(friendly, 0);
    EXPECT_TRUE(p->IsOver(at));
    p->GetActiveStats().m_stat169 = 1;
    EXPECT_FALSE(p->IsOver(at));
    p->GetActiveStats().m_stat169 = 0;
    p->GetActiveStats().m_generalState |= CGameSprite::kStateDead;
    EXPECT_FALSE(p->IsOver(at));
}

TEST_F(CursorByState, TableOfStatesAndCursors)
{
    CGameSprite* pLeader = Member(0);
    CGameSprite* pOther = Member(1);
    CGameSprite* pEnemy = Enter(kVoiceEnemy);
    CGameSprite* pNeutral = Enter(kVoiceNeutral);
    m_pGame->GetOptions().m_toolTips = 1000;
    enum Who { Leader, Enemy, Neutral };
    struct Case {
        int32_t nBar, nState;
        uint8_t nStateCursor;
        int32_t nArgument;
        Who who;
        bool bOnlyLeaderSelected;
        int32_t nCursor, nFrame;
        bool bGreyed;
    };
    const Case cases[] = {
        {0, 0, 255, 0, Enemy, true, 0, -1, false},      // bar not in play
        {109, 0, 255, 0, Leader, true, 0, -1, false},   // ours, run here
        {109, 0, 255, 0, Enemy, true, 12, -1, false},   // hostile
        {109, 0, 255, 0, Neutral, true, 18, -1, false}, // talk
        {109, 1, 255, 7, Neutral, true, 20, 7, false},  // a point awaited, no cursor of its own
        {109, 1, 42, 3, Neutral, true, 42, 3, false},   // a point awaited with its cursor
        {109, 2, 12, 0, Leader, true, 12, -1, true},    // attack on the only one selected
        {109, 2, 12, 0, Leader, false, 12, -1, false},  // ... with another selected too
        {109, 2, 18, 0, Neutral, true, 18, -1, false},  // talk, leader may talk
        {109, 2, 36, 0, Leader, true, 40, -1, true},    // use on a selected one
        {109, 2, 40, 0, Neutral, true, 40, -1, false},
        {109, 2, 255, 5, Neutral, true, 20, 5, false},  // spell targets
        {109, 2, 44, 6, Neutral, true, 44, 6, false},
        {109, 3, 255, 0, Enemy, true, 16, -1, false},   // formation move
    };
    const CGameSprite* who[] = {pLeader, pEnemy, pNeutral};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar " << c.nBar << " state " << c.nState << " cursor "
                                        << int(c.nStateCursor) << " who " << c.who);
        m_pGame->DeselectAll();
        pLeader->Select();
        if (!c.bOnlyLeaderSelected)
            pOther->Select();
        m_pGame->GetButtonArray().SetState(c.nBar);
        m_pGame->SetStateCursor(c.nStateCursor);
        m_pGame->SetState(int16_t(c.nState), c.nArgument);
        const_cast<CGameSprite*>(who[c.who])->SetCursor(1);
        EXPECT_EQ(Cursor().GetCursorNumber(), c.nCursor);
        EXPECT_EQ(Cursor().GetShownNumber(), c.nFrame);
        EXPECT_EQ(Cursor().IsHighlighted(), c.bGreyed);
    }
    // Talk greyed when the leader cannot be ordered.
    pLeader->SetActivityFlagC(false);
    m_pGame->SetStateCursor(18);
    m_pGame->SetState(2, 0);
    pNeutral->SetCursor(1);
    EXPECT_TRUE(Cursor().IsHighlighted());
}

TEST_F(CursorByState, TooltipAfterTheDelayWithTheHealthWord)
{
    CGameSprite* pEnemy = Enter(kVoiceEnemy);
    m_pGame->GetOptions().m_toolTips = 20;
    pEnemy->SetHitPoints(3);  // 30 % of 10
    pEnemy->GetBaseStats().m_apparentNameStrref = 12001;
    m_pGame->SetPointerState(4);
    pEnemy->SetCursor(19);
    EXPECT_EQ(m_pGame->GetPointerState(), 4);
    pEnemy->SetCursor(20);
    EXPECT_EQ(m_pGame->GetPointerState(), CGameCursor::kCursorToolTip);
    // The apparent name with the health word.
    EXPECT_STREQ(Cursor().GetToolTip().GetText(), (Text(12001) + "\n" + Text(38554)).c_str());

    struct Case {
        int16_t nHitPoints;
        uint32_t nRecordState;
        int nWord;
    };
    const Case words[] = {{10, 0, 38551}, {8, 0, 38552}, {6, 0, 38553}, {3, 0, 38554},
                          {1, 0, 38555},  {0, 0x80, 38043}, {0, 0, 4670}};
    for (const Case& c : words) {
        pEnemy->SetHitPoints(c.nHitPoints);
        pEnemy->GetBaseStats().m_generalState = c.nRecordState;
        pEnemy->UpdateTooltip(1);
        EXPECT_STREQ(Cursor().GetToolTip().GetText(), (Text(12001) + "\n" + Text(c.nWord)).c_str()) << c.nHitPoints;
    }

    // A party member: "%s\n%d/%d" without a name strref, at once.
    CGameSprite* pMember = Member(0);
    pMember->GetBaseStats().m_nameStrref = 0xFFFFFFFF;
    pMember->SetOwnName("Tessaly");
    pMember->SetHitPoints(7);
    pMember->UpdateTooltip(1);
    EXPECT_STREQ(Cursor().GetToolTip().GetText(), "Tessaly\n7/10");
}

TEST_F(CursorByState, UnseenCreatureIsAPlainObjectUnlessRevealed)
{
    CGameSprite* pMember = Member(0);
    pMember->Select();
    CGameSprite* pEnemy = Enter(kVoiceEnemy);
    pEnemy->m_nSightedCountdown = 0;
    m_pGame->GetButtonArray().SetState(109);
    Cursor().SetCursor(3, true, -1);
    pEnemy->SetCursor(1);
    EXPECT_EQ(Cursor().GetCursorNumber(), 3);
    pEnemy->OnLeftClick(pEnemy->GetPosition());
    Handler().Update();
    EXPECT_EQ(pMember->GetQueueLength(), 0);

    m_pGame->SetRevealUnseen(1);
    pEnemy->SetCursor(1);
    EXPECT_EQ(Cursor().GetCursorNumber(), 12);
    pEnemy->OnLeftClick(pEnemy->GetPosition());
    Handler().Update();
    ASSERT_GE(pMember->GetQueueLength(), 1);
    EXPECT_EQ(pMember->GetQueuedAction(0).GetActionId(), 3);
}

// ---- Clicks ----

TEST_F(ClickOrder, HostileWithoutSelectionSpeaksInsteadOfBeingAttacked)
{
    CGameSprite* pMember = Member(0);
    CGameSprite* pEnemy = Enter(kVoiceEnemy, {26});
    m_pGame->DeselectAll();
    m_pGame->GetButtonArray().SetState(109);
    pEnemy->OnLeftClick(pEnemy->GetPosition());
    Handler().Update();
    EXPECT_EQ(pEnemy->GetLastSoundEntry(), 20);
    EXPECT_EQ(pEnemy->GetLastSpokenSlot(), 26);
    EXPECT_EQ(pMember->GetQueueLength(), 0);
    EXPECT_EQ(m_pGame->GetTargetId(), -1);

    // With a selection it is attacked and becomes the target; a second
    // click with the group unchanged gives no new order.
    pMember->Select();
    pEnemy->OnLeftClick(pEnemy->GetPosition());
    EXPECT_EQ(m_pGame->GetTargetId(), pEnemy->GetId());
    Handler().Update();
    ASSERT_GE(pMember->GetQueueLength(), 1);
    EXPECT_EQ(pMember->GetQueuedAction(0).GetActionId(), 3);
    const int nQueued = Handler().GetQueuedCount();
    pEnemy->OnLeftClick(pEnemy->GetPosition());
    EXPECT_EQ(Handler().GetQueuedCount(), nQueued);
}

TEST_F(ClickOrder, PendingOrdersByCursor)
{
    CGameSprite* pLeader = Member(0);
    CGameSprite* pSecond = Member(1);
    CGameSprite* pNeutral = Enter(kVoiceNeutral);
    CGameButtonArray& bar = m_pGame->GetButtonArray();
    bar.SetState(109);
    const auto pending = [&](uint8_t nCursor) {
        m_pGame->SetStateCursor(nCursor);
        m_pGame->SetState(2, 0);
        bar.SetSelectedButton(3);
    };

    // The attack cursor on the only selected creature keeps the order.
    m_pGame->DeselectAll();
    pLeader->Select();
    pending(12);
    pLeader->OnLeftClick(pLeader->GetPosition());
    EXPECT_EQ(m_pGame->GetInputState(), 2);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);

    // Talk: the hold-for-talk message with 150 and the leader, then the
    // leader's action 139; the order ends.
    pSecond->Select();
    pending(18);
    pNeutral->OnLeftClick(pNeutral->GetPosition());
    EXPECT_EQ(m_pGame->GetInputState(), 0);
    EXPECT_EQ(bar.GetSelectedButton(), CGameButtonArray::kNoButton);
    EXPECT_EQ(Queued<CMessageSetCreatureAIValues>().size(), 1u);
    Handler().Update();
    EXPECT_EQ(pNeutral->GetStandFacingTime(), 150);
    ASSERT_GE(pLeader->GetQueueLength(), 1);
    EXPECT_EQ(pLeader->GetQueuedAction(0).GetActionId(), 139);
    EXPECT_EQ(pSecond->GetQueuedAction(0).GetActionId(), 0);

    // Use on a selected creature waits; on another it goes to the leader.
    pending(40);
    pSecond->OnLeftClick(pSecond->GetPosition());
    EXPECT_EQ(m_pGame->GetInputState(), 2);
    pNeutral->OnLeftClick(pNeutral->GetPosition());
    Handler().Update();
    EXPECT_EQ(pLeader->GetQueuedAction(0).GetActionId(), 25);

    // A formation move waiting: action 87 on the creature for the group.
    m_pGame->SetState(3, 0);
    m_pArea->SetFormationFacing(true);
    pNeutral->OnLeftClick(pNeutral->GetPosition());
    Handler().Update();
    EXPECT_EQ(pLeader->GetQueuedAction(0).GetActionId(), 87);
    EXPECT_EQ(pSecond->GetQueuedAction(0).GetActionId(), 87);
    EXPECT_FALSE(m_pArea->GetFormationFacing());
    EXPECT_EQ(m_pGame->GetInputState(), 0);
}

TEST_F(ClickOrder, SelectingOwnCreatureWithAndWithoutModifiers)
{
    CGameSprite* pA = Member(0);
    CGameSprite* pB = Member(1);
    m_pGame->GetButtonArray().SetState(109);
    m_pGame->DeselectAll();
    pA->Select();
    pB->OnLeftClick(pB->GetPosition());
    EXPECT_FALSE(pA->IsSelected());
    EXPECT_TRUE(pB->IsSelected());
    m_pApp->GetWorldScreen()->SetModifierKeys(true, false);
    pA->OnLeftClick(pA->GetPosition());
    EXPECT_TRUE(pA->IsSelected());
    EXPECT_TRUE(pB->IsSelected());
    m_pApp->GetWorldScreen()->SetModifierKeys(false, false);
    // The yellow mark leaves the selection alone.
    pB->SetYellowMark(true);
    pB->OnLeftClick(pB->GetPosition());
    EXPECT_EQ(m_pGame->GetSelectionGroup().GetCount(), 2);

    // After an order to one alone the bar returns, unless it shows a bar of
    // its own (104).
    m_pGame->DeselectAll();
    pA->Select();
    CGameButtonArray& bar = m_pGame->GetButtonArray();
    bar.SetState(3);
    bar.SetState(104);
    pA->RestoreButtonBar(255);
    EXPECT_EQ(bar.GetState(), 104);
    // A choice opened from that one goes back to it.
    bar.SetState(107);
    pA->RestoreButtonBar(255);
    EXPECT_EQ(bar.GetState(), 104);
}

// ---- Selection and kits ----

TEST_F(SelectUnselect, GroupFlagsAndTheMarkedTargetsRing)
{
    CGameSprite* pMember = Member(0);
    CGameSprite* pTarget = Enter(kVoiceEnemy);
    m_pGame->DeselectAll();
    pMember->SetMarkedTarget(pTarget->GetId());
    pMember->Select();
    EXPECT_TRUE(pMember->IsSelected());
    EXPECT_TRUE(pMember->IsCommandPending());
    EXPECT_TRUE(pMember->IsSelectionSoundPending());
    EXPECT_TRUE(m_pGame->GetSelectionGroup().Contains(pMember->GetId()));
    EXPECT_EQ(pTarget->GetMarker().m_bRing, 0);
    pMember->Unselect();
    EXPECT_FALSE(pMember->IsSelected());
    EXPECT_FALSE(m_pGame->GetSelectionGroup().Contains(pMember->GetId()));
    EXPECT_EQ(pTarget->GetMarker().m_bRing, 1);

    // A member that cannot take commands asks for no plain ellipse, but
    // still withdraws one on leaving.
    pMember->SetActivityFlagC(false);
    pMember->Select();
    EXPECT_EQ(pTarget->GetMarker().m_nPlainDepth, 0);
}

TEST(KitKind, BitsByKind)
{
    CGameSprite sprite;
    struct Case {
        uint32_t nKit;
        int32_t nKind;
        bool bIs;
    };
    const Case cases[] = {{0x40, 1, true},      {0x80, 2, true},  {0x4000, 9, true}, {0x4000, 8, false},
                          {0x80000000, 10, true}, {0x40, 10, false}, {0xFFFFFFFF, 0, false},
                          {0xFFFFFFFF, 11, false}};
    for (const Case& c : cases) {
        sprite.SetKitRaw(c.nKit);
        EXPECT_EQ(sprite.IsKitKind(c.nKind), c.bIs) << std::hex << c.nKit << " kind " << std::dec << c.nKind;
    }
}

// ---- The sound set ----

TEST_F(SoundSetEvent, SelectionRunsStopAtTheFirstEmptySlot)
{
    CGameSprite* p = Enter(kVoiceNeutral, {26, 27, 28, 30});
    EXPECT_EQ(p->CountValidSounds(26, 6), 3);
    std::set<int32_t> spoken20, spoken21;
    for (int i = 0; i < 12; i++) {
        p->PlaySoundSetEntry(20, 1, 0, 0);
        spoken20.insert(p->GetLastSpokenSlot());
        p->PlaySoundSetEntry(21, 1, 0, 0);
        spoken21.insert(p->GetLastSpokenSlot());
    }
    EXPECT_EQ(spoken20, (std::set<int32_t>{26, 27, 28}));
    EXPECT_EQ(spoken21, (std::set<int32_t>{26, 27, 28}));
    EXPECT_EQ(p->GetSelectionCounter(), 12);
}

TEST_F(SoundSetEvent, CommandFrequencyAndTheRareLine)
{
    CGameSprite* p = Member(0, {32, 33, 63, 64});
    m_pGame->GetOptions().m_nCommandSoundsFrequency = 2;
    p->Select();
    p->PlaySoundSetEntry(22, 1, 0, 0);
    EXPECT_EQ(p->GetLastSpokenSlot(), 32);
    EXPECT_FALSE(p->IsCommandPending());
    p->PlaySoundSetEntry(22, 1, 0, 0);
    EXPECT_EQ(p->GetCommandCounter(), 1);  // the second order went unanswered
    p->PlaySoundSetEntry(22, 1, 0, 1);     // forced
    EXPECT_EQ(p->GetLastSpokenSlot(), 33);

    // Nine acknowledgements, then a rare line.
    m_pGame->GetOptions().m_nCommandSoundsFrequency = 3;
    CGameSprite* q = Member(1, {32, 33, 34, 63, 64});
    for (int i = 0; i < 9; i++) {
        q->PlaySoundSetEntry(22, 1, 0, 0);
        EXPECT_EQ(q->GetLastSpokenSlot(), 32 + i % 3);
    }
    q->PlaySoundSetEntry(22, 1, 0, 0);
    EXPECT_TRUE(q->GetLastSpokenSlot() == 63 || q->GetLastSpokenSlot() == 64) << q->GetLastSpokenSlot();
    EXPECT_EQ(q->GetCommandCounter(), 0);
    EXPECT_EQ(q->GetCommandsSinceRare(), 0);

    // The message form picks the rare lines in turn.
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(q->PickSoundSetSlot(22), 32 + i % 3);
    EXPECT_EQ(q->PickSoundSetSlot(22), 63);
    for (int i = 0; i < 9; i++)
        q->PickSoundSetSlot(22);
    EXPECT_EQ(q->PickSoundSetSlot(22), 64);
}

TEST_F(SoundSetEvent, EmptyCommandRunIsSilentNotADivisionByZero)
{
    CGameSprite* p = Member(0, {26, 63});
    const size_t nLines = Lines().size();
    p->PlaySoundSetEntry(22, 1, 0, 1);
    EXPECT_EQ(p->GetLastSpokenSlot(), -1);
    EXPECT_EQ(Lines().size(), nLines);
    EXPECT_EQ(p->PickSoundSetSlot(22), -1);
    EXPECT_EQ(p->GetCommandCounter(), 0);
    // Events without a line there are silent too.
    EXPECT_EQ(p->PickSoundSetSlot(25), -1);
    EXPECT_EQ(p->PickSoundSetSlot(45), -1);
    EXPECT_EQ(p->PickSoundSetSlot(1), 26);  // slot 0 empty: the selection line
}

TEST_F(SoundSetEvent, DeadCreatureSpeaksOnlyItsDyingCry)
{
    CGameSprite* p = Enter(kVoiceNeutral, {1, 19});
    p->GetActiveStats().m_generalState |= CGameSprite::kStateDead;
    p->PlaySoundSetEntry(2, 1, 0, 0);
    EXPECT_EQ(p->GetLastSpokenSlot(), -1);
    p->PlaySoundSetEntry(13, 1, 0, 0);
    EXPECT_EQ(p->GetLastSpokenSlot(), 19);
    EXPECT_TRUE(p->CanSpeak(true));
    EXPECT_FALSE(p->CanSpeak(false));
}

TEST_F(SoundSetEvent, LinesCutEachOtherOnlyForOthers)
{
    // Another creature's new line takes its voice over; the same sound
    // again does not start anew.
    CGameSprite* p = Enter(kVoiceNeutral, {1, 2});
    p->PlaySoundSetEntry(2, 1, 1, 0);
    EXPECT_TRUE(p->GetSound().GetResRef() == VoiceSoundName(1).c_str());
    EXPECT_NE(p->GetSound().IsSoundPlaying(false), 0);
    EXPECT_EQ(p->GetSpeakingCountdown(), 400 / 33 / 2);
    p->PlaySoundSetEntry(3, 1, 0, 0);
    EXPECT_TRUE(p->GetSound().GetResRef() == VoiceSoundName(2).c_str());
    EXPECT_NE(p->GetSound().IsSoundPlaying(false), 0);
    const int nPlaying = Mixer().GetPlayingCount();
    p->PlaySoundSetEntry(3, 1, 0, 0);
    EXPECT_EQ(Mixer().GetPlayingCount(), nPlaying);

    // A player character's lines play on their own: none stops another.
    CGameSprite* pc = Member(0, {1, 2, 40});
    const int nBefore = Mixer().GetPlayingCount();
    pc->PlaySoundSetEntry(2, 1, 1, 0);
    pc->PlaySoundSetEntry(3, 1, 0, 0);
    pc->PlaySoundSetEntry(3, 1, 0, 0);
    EXPECT_EQ(Mixer().GetPlayingCount(), nBefore + 3);
    EXPECT_TRUE(pc->GetSound().GetResRef().IsEmpty());
    // The speaking countdown: min(ms / 33 / 2, 300).
    pc->PlaySoundSetIndex(40, 0);
    EXPECT_EQ(pc->GetSpeakingCountdown(), 3000 / 33 / 2);
}

TEST_F(SoundSetEvent, TextColoursAndItsOptions)
{
    CGameSprite* pc = Member(0, {1, 99});
    CGameSprite* other = Enter(kVoiceNeutral, {1, 99});
    struct Case {
        CGameSprite* p;
        uint8_t nEvent;
        uint32_t nSubtitles, nTextLevel;
        uint8_t bShowText;
        const char* pszText;  // null: nothing shown
        uint32_t rgbText;
    };
    const Case cases[] = {
        {pc, 2, 1, 32, 1, "Line 1", 0xD7C8A0},    {other, 2, 1, 32, 1, "Line 1", 0xBED7D7},
        {other, 2, 1, 31, 1, nullptr, 0},        // no bit 32
        {other, 2, 0, 32, 1, nullptr, 0},        // subtitles off, the line has a sound
        {other, 2, 1, 32, 0, nullptr, 0},        // its text not asked for
    };
    for (const Case& c : cases) {
        const size_t nBase = Lines().size();
        m_pGame->GetOptions().m_displayVerbalText = c.nSubtitles;
        m_pGame->GetOptions().m_nEffectTextLevel = c.nTextLevel;
        c.p->PlaySoundSetEntry(c.nEvent, c.bShowText, 0, 0);
        const std::vector<message_lines::CShownEntry> lines = Lines();
        if (c.pszText == nullptr) {
            EXPECT_EQ(lines.size(), nBase);
            continue;
        }
        ASSERT_EQ(lines.size(), nBase + 1);
        EXPECT_STREQ(lines.back().m_strText, c.pszText);
        EXPECT_STREQ(lines.back().m_strName, "T12000");
        EXPECT_EQ(lines.back().m_nTextColor, c.rgbText);
        EXPECT_EQ(lines.back().m_nNameColor, c.p->GetNameColor());
    }
    // A line without a sound shows its text even with the subtitles off.
    const size_t nBase = Lines().size();
    m_pGame->GetOptions().m_displayVerbalText = 0;
    m_pGame->GetOptions().m_nEffectTextLevel = 32;
    other->PlaySoundSetIndex(99, 0);
    ASSERT_EQ(Lines().size(), nBase + 1);
    EXPECT_STREQ(Lines().back().m_strText, "Silent 99");
}

TEST_F(SoundSetEvent, CooldownsOfBattleCryAndHurt)
{
    CGameSprite* a = Enter(kVoiceEnemy, {9, 14});
    CGameSprite* b = Enter(kVoiceEnemy, {9});
    CScreenWorld& world = *m_pApp->GetWorldScreen();
    a->PlaySoundSetEntry(10, 1, 0, 0);
    EXPECT_EQ(a->GetLastSpokenSlot(), 9);
    EXPECT_EQ(world.GetVerbalCooldown(), 30);
    b->PlaySoundSetEntry(10, 1, 0, 0);
    EXPECT_EQ(b->GetLastSpokenSlot(), -1);
    a->PlaySoundSetEntry(11, 1, 0, 0);
    EXPECT_EQ(a->GetEvent11Cooldown(), 90);
    a->PlaySoundSetEntry(11, 1, 0, 0);
    EXPECT_EQ(a->GetLastSpokenSlot(), 14);
    // Without "Attack Sounds" no battle cry at all.
    world.SetVerbalCooldown(0);
    m_pGame->GetOptions().m_nAttackSounds = 0;
    b->PlaySoundSetEntry(10, 1, 0, 0);
    EXPECT_EQ(world.GetVerbalCooldown(), 0);
}

TEST_F(SoundSetEvent, LineBySlotFloatsItsTextOverhead)
{
    CGameSprite* p = Enter(kVoiceNeutral, {5});
    const size_t nBase = Lines().size();
    p->PlaySoundSetIndex(5, 1);
    CGameObject* pObject = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(p->GetFloatingTextId(), pObject), 0);
    auto* pText = dynamic_cast<CGameFloatingText*>(pObject);
    ASSERT_NE(pText, nullptr);
    EXPECT_STREQ(pText->GetText(), "Line 5");
    EXPECT_EQ(pText->GetSecondTime(), 7);
    EXPECT_EQ(Lines().size(), nBase + 1);
    // Again: the same text object takes the line; without "Duplicate
    // Floating Text" the message window does not.
    m_pGame->GetOptions().m_bDuplicateFloatingText = 0;
    const int32_t nTextId = p->GetFloatingTextId();
    p->PlaySoundSetIndex(5, 1);
    EXPECT_EQ(p->GetFloatingTextId(), nTextId);
    EXPECT_EQ(Lines().size(), nBase + 1);
    // Out of range, and a slot of the message kept for later.
    p->PlaySoundSetIndex(100, 0);
    p->PlaySoundSetIndex(uint32_t(-1), 0);
    EXPECT_EQ(Lines().size(), nBase + 1);
}

// ---- Custom voices ----

TEST_F(CustomVoice, RunsAndReplacedSounds)
{
    // Without a custom voice a strref of 0 ends a run; with one it does not,
    // but a mandatory "*" does.
    CGameSprite* p = Member(0, {26, 28, 29, 30});
    EXPECT_EQ(p->CountValidSounds(26, 6), 1);
    CResRef voice;
    voice = "VOX";
    p->SetVoiceSet(voice);
    EXPECT_EQ(p->CountValidSounds(26, 6), 3);
    EXPECT_EQ(p->CountValidSounds(30, 2), 2);  // "!*" is optional: no end

    // 26 optional with its sound; 27 optional without: the talk table's
    // sound (strref 0 has none); 28 mandatory without: nothing plays, the
    // text stays (event form) or goes (slot form).
    m_pGame->GetOptions().m_displayVerbalText = 1;
    p->PlaySoundSetIndex(26, 0);
    EXPECT_EQ(p->GetSpeakingCountdown(), 3000 / 33 / 2);
    EXPECT_EQ(p->GetSoundSetLineDuration(26), 115);
    EXPECT_EQ(p->GetSoundSetLineDuration(27), 15);
    EXPECT_EQ(p->GetSoundSetLineDuration(28), 15);
    const size_t nBase = Lines().size();
    p->PlaySoundSetIndex(28, 0);
    EXPECT_EQ(Lines().size(), nBase);
    p->PlaySoundSetEntry(20, 1, 0, 1);  // the selection counter at 0 picks 26
    ASSERT_EQ(Lines().size(), nBase + 1);
    EXPECT_STREQ(Lines().back().m_strText, "Line 26");
}

TEST_F(LineDuration, AtThirtyAndSixtyFramesASecond)
{
    CGameSprite* p = Enter(kVoiceNeutral, {5, 40, 41});
    const uint32_t nCap = g_nFrameRateCap;
    struct Case {
        int32_t nSlot;
        uint32_t nFps;
        int32_t nTicks;
    };
    // 400 ms: 13 + 15; 3000 ms: 100 + 15; 9000 ms: 315, held at 300.
    const Case cases[] = {{5, 30, 28},   {5, 60, 56},    {40, 30, 115}, {40, 60, 230},
                          {41, 30, 300}, {41, 60, 600},  {6, 30, 15},   {-1, 30, 0}, {100, 30, 0}};
    for (const Case& c : cases) {
        g_nFrameRateCap = c.nFps;
        EXPECT_EQ(p->GetSoundSetLineDuration(c.nSlot), c.nTicks) << c.nSlot << " at " << c.nFps;
    }
    g_nFrameRateCap = nCap;
}

TEST_F(CanSpeak, StatesThatSilence)
{
    CGameSprite* p = Enter(kVoiceNeutral, {1});
    struct Case {
        uint32_t nState;
        int32_t nHeld;
        uint16_t nAnimation;
        bool bDying, bSpeaks;
    };
    const Case cases[] = {
        {0, 0, 0x6000, false, true},      {0x1000, 0, 0x6000, false, false}, {0x1, 0, 0x6000, false, false},
        {0x1, 0, 0x4400, false, true},    {0x1, 0, 0x4300, false, false},    {0x800, 0, 0x6000, false, false},
        {0x800, 0, 0x6000, true, true},   {0x80, 0, 0x6000, false, false},   {0x40, 0, 0x6000, true, true},
        {0x20, 0, 0x6000, true, false},   {0, 1, 0x6000, false, false},
    };
    for (const Case& c : cases) {
        p->GetAnimation().Adopt(new CRingAnimation(c.nAnimation));
        p->GetActiveStats().m_generalState = c.nState;
        p->GetActiveStats().m_held = uint32_t(c.nHeld);
        int32_t nOut = 5;
        EXPECT_EQ(p->CanSpeak(c.bDying, &nOut), c.bSpeaks) << std::hex << c.nState << " " << c.nAnimation;
        EXPECT_EQ(nOut, -1);
    }
    p->GetActiveStats().m_generalState = 0;
    p->GetActiveStats().m_held = 0;
    // The game-wide halt silences those it holds, not the exempt one.
    p->GetActiveStats().m_stat197 = 1;
    m_pGame->StartHalt(10, -1);
    EXPECT_FALSE(p->CanSpeak(false));
    m_pGame->StartHalt(10, p->GetId());
    EXPECT_TRUE(p->CanSpeak(false));
    m_pGame->StartHalt(0, -1);
    p->SetStandStillAllowed(0);
    EXPECT_FALSE(p->CanSpeak(false));
}
