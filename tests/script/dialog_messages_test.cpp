// The runs of the conversation's messages on this machine, the chosen
// reply shown again, and compile errors shown only in debug mode.
#include "dialog_fixture.h"

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "game/GameOptions.h"

namespace {

constexpr uint32_t kHasText = CGameDialogReply::kHasText;

class DialogMessagesTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        m_pApp->GetTlkTable().SetOverrideString(500, "Well met.");
        m_pApp->GetTlkTable().SetOverrideString(600, "Who goes there?");
        m_pApp->GetTlkTable().SetOverrideString(601, "Nobody.");
    }

    CGameSprite* MakeCreature()
    {
        cre_writer::Creature c;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "talker");
        EXPECT_TRUE(pSprite->IsBuilt());
        return pSprite;
    }

    // A dialog of one state with two numbered replies, loaded for the
    // creature as replier and owner.
    void LoadTwoReplies(CGameSprite* pSprite)
    {
        dlg_writer::Dialog d = OneStateDialog("Flag(1)");
        d.states[0].nCount = 2;
        d.transitions = {{kHasText, 600, dlg_writer::kNone, dlg_writer::kNone, dlg_writer::kNone, "", 0},
                         {kHasText, 601, dlg_writer::kNone, dlg_writer::kNone, dlg_writer::kNone, "", 0}};
        Install("GREET", d);
        CMessageStartDialog("GREET", pSprite->GetId(), 0, pSprite->GetId(), pSprite->GetId()).Run();
    }
};

TEST_F(DialogMessagesTest, RunsActOnTheCreaturesAndTheWorldDialog)
{
    CGameSprite* pSprite = MakeCreature();
    CGameSprite* pOther = MakeCreature();
    int32_t nId = pSprite->GetId();

    // The start message needs both objects to resolve.
    Install("GREET", OneStateDialog("Flag(1)"));
    CMessageStartDialog("GREET", 9999, 0, nId, nId).Run();
    EXPECT_TRUE(Dialog().GetResRef().IsEmpty());
    CMessageStartDialog("GREET", pOther->GetId(), 0, nId, nId).Run();
    EXPECT_STREQ(Dialog().GetResRef().GetResRefStr(), "GREET");
    EXPECT_EQ(Dialog().GetReplierId(), uint32_t(pOther->GetId()));
    EXPECT_EQ(Dialog().GetOwnerId(), uint32_t(nId));
    EXPECT_EQ(pSprite->GetDialogPartner(), pOther->GetId());
    EXPECT_EQ(pOther->GetDialogPartner(), nId);

    CMessageDialogState(0, 1, 0, 0, nId, nId).Run();
    EXPECT_TRUE(Dialog().IsStateEntered());
    Dialog().Stop();
    CMessageDialogState(3, 1, 0, 0, nId, nId).Run();  // no such state here
    EXPECT_EQ(Dialog().GetCurrentState(), 0u);
    EXPECT_FALSE(Dialog().IsStateEntered());
    CMessageDialogState(0, 1, 0, 0, m_pProbe->GetId(), m_pProbe->GetId()).Run();  // not a creature
    EXPECT_FALSE(Dialog().IsStateEntered());

    CMessageSetCreatureAICounter(75, nId, nId).Run();
    EXPECT_EQ(pSprite->GetRemoteOrderCountdown(), 75);
    CMessageSetCreatureAIValues(150, 0xFFFFFFFF, nId, nId).Run();
    EXPECT_EQ(pSprite->GetStandFacingTime(), 150);
    EXPECT_EQ(pSprite->GetStandFacingTarget(), -1);
    CMessageSetDialogMode(1, 2, nId, nId).Run();
    EXPECT_EQ(pSprite->GetDialogState(), 1);
    EXPECT_EQ(pSprite->GetDialogWait(), 2);
    CMessageMoveToDialogPoint(CPoint(40, 60), nId, nId).Run();
    EXPECT_TRUE(pSprite->IsStateSyncRequested());
}

TEST_F(DialogMessagesTest, TheChosenNumberedReplyIsShownAgain)
{
    CGameSprite* pSprite = MakeCreature();
    int32_t nId = pSprite->GetId();
    LoadTwoReplies(pSprite);
    ASSERT_EQ(Dialog().GetStates().size(), 1u);
    for (bool bHighlight : {false, true}) {
        World().SetHighlightMode(bHighlight);
        World().SetScrollCancel(false);
        message_lines::Clear(World());
        CMessageDialogState(0, 1, 0, 0, nId, nId).Run();
        ASSERT_EQ(message_lines::Shown(World()).size(), 3u);  // the state's line and two replies
        EXPECT_EQ(message_lines::Shown(World())[1].m_nTextColor,
                  bHighlight ? CGameDialog::kHighlightColor : CGameDialog::kLineColor);

        CMessageDialogReply("Tamsin", 0, 1, 0x123456, nId, nId).Run();
        const std::vector<message_lines::CShownEntry> lines = message_lines::Shown(World());
        ASSERT_EQ(lines.size(), 3u) << bHighlight;  // the state's line, the chosen reply, an empty line
        EXPECT_STREQ(lines[1].m_strName, "Tamsin");
        EXPECT_STREQ(lines[1].m_strText, "Nobody.");
        EXPECT_EQ(lines[1].m_nNameColor, 0x123456u);
        EXPECT_EQ(lines[1].m_nTextColor, CGameDialog::kErrorColor);
        // Asked to be scrolled to, the reply became the first line shown.
        EXPECT_EQ(World().GetMessageTopLine() == lines[1].m_pos, !bHighlight);
        EXPECT_TRUE(lines[2].m_strText.IsEmpty());
        EXPECT_EQ(World().IsScrollCancel(), !bHighlight);
    }
    // A state number the dialog lacks shows nothing.
    message_lines::Clear(World());
    CMessageDialogReply("Tamsin", 5, 0, 0, nId, nId).Run();
    EXPECT_TRUE(message_lines::Shown(World()).empty());
}

TEST_F(DialogMessagesTest, CompileErrorsShowOnlyInDebugMode)
{
    for (int32_t bDebug : {0, 1}) {
        m_pGame->GetOptions().m_bDebugMode = bDebug;
        message_lines::Clear(World());
        Build(OneStateDialog("Nonsense(1)"));
        const std::vector<message_lines::CShownEntry> lines = message_lines::Shown(World());
        ASSERT_EQ(lines.size(), size_t(bDebug));
        if (bDebug != 0) {
            EXPECT_STREQ(lines[0].m_strName, "Starting Conditions Errors:");
            EXPECT_NE(std::string(lines[0].m_strText).find("Nonsense"), std::string::npos);
            EXPECT_EQ(lines[0].m_nTextColor, CGameDialog::kErrorColor);
        }
    }
}

}  // namespace
