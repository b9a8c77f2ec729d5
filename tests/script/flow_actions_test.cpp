// Game-flow actions: chapters in single player and on a client, text
// screens, movies, fades, world-map flags, songs, synchronisation and the
// party transitions.
#include "game_action_fixture.h"

#include "app/OstrelMesoth.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/Network.h"
#include "screens/chapter/ScreenChapter.h"
#include "screens/world/ScreenWorld.h"
#include "video/VidMode.h"

namespace {

class FlowActionTest : public GameActionTest {
protected:
    // Opens the session as this machine's network object sees it.
    void SetSession(bool bOpen, bool bHost)
    {
        CNetwork& network = m_pApp->GetNetwork();
        network.CloseSession(true);
        if (!bOpen)
            return;
        const int32_t players[CNetwork::kMaxPlayers] = {1, 2, 0, 0, 0, 0};
        static const char* const kNames[CNetwork::kMaxPlayers] = {"OSTAR", "ARDEN", nullptr, nullptr, nullptr, nullptr};
        network.OpenLocalSession(players, 0, bHost ? 0 : 1, kNames);
    }
    const std::vector<CString>& Requests() { return m_pApp->GetMultiplayerMessages().GetSentScriptRequests(); }
};

// Exposes the angle rule of the entry transition.
struct CAngleProbe : CGameAIObject {
    using CGameAIObject::GetEntryAngle;
};

}  // namespace

TEST_F(FlowActionTest, ChapterInSinglePlayerAndOnAClient)
{
    // Without "CHAPTER" the chapter stays missing; an empty name shows nothing.
    Run(Container(), Named(161, ""));
    EXPECT_EQ(Global("CHAPTER"), kMissing);

    Run(Container(), Named(30, "GLOBALchapter", 2));
    CGameSprite& creature = Creature();
    creature.GetCharacterStats().m_words[5] = 7;
    creature.GetCharacterStats().m_words[6] = 8;
    Run(Container(), Named(161, "CHAPTXT"));
    EXPECT_EQ(Global("CHAPTER"), 3);
    EXPECT_EQ(creature.GetCharacterStats().m_words[5], 0u);
    EXPECT_EQ(creature.GetCharacterStats().m_words[6], 0u);
    EXPECT_TRUE(m_pApp->GetChapterScreen()->GetText() == "CHAPTXT");

    // A client only asks the host.
    SetSession(true, false);
    Run(Container(), Named(161, "NEXTTXT"));
    EXPECT_EQ(Global("CHAPTER"), 3);
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(std::string(Requests().back()), "chapter 4 NEXTTXT");
    SetSession(false, false);
}

TEST_F(FlowActionTest, FadesOfFiveEndInTheRunAndOfThirtyOverFrames)
{
    CVidMode* pVidMode = *m_pApp->GetVideoModeMember();
    ASSERT_NE(pVidMode, nullptr);
    CScriptAction fade(202, CPoint(5, 0), 0, 0);
    Run(Container(), fade);
    RunMessages();
    EXPECT_EQ(pVidMode->GetFade(), 0);  // out, done at once
    fade = CScriptAction(203, CPoint(30, 0), 0, 0);
    Run(Container(), fade);
    RunMessages();
    EXPECT_EQ(pVidMode->GetFade(), 0);  // in, still to come
    for (int n = 0; n < 29; n++)
        pVidMode->StepFade();
    EXPECT_TRUE(pVidMode->IsFadeActive());
    pVidMode->StepFade();
    EXPECT_FALSE(pVidMode->IsFadeActive());
}

TEST_F(FlowActionTest, MoviesMustExistOrBeListed)
{
    EXPECT_EQ(Run(Container(), Named(167, "MUTEMOV")), -2);
    EXPECT_EQ(Run(Container(), Named(167, "SNDMOVIE")), -1);
    EXPECT_EQ(std::string(m_pApp->GetWorldScreen()->GetMovieAsked()), "SNDMOVIE");
}

TEST_F(FlowActionTest, SongsSynchronisationAndTransitions)
{
    EXPECT_EQ(Run(Door(), CScriptAction(187, CObjectSpecifier(), 4, 1, 0)), -1);
    EXPECT_EQ(m_pArea->GetSongPlaying(), 4);
    auto* pNowhere = Register();
    EXPECT_EQ(Run(*pNowhere, CScriptAction(187, CObjectSpecifier(), 4, 1, 0)), -2);

    // Single player: nothing to wait for, nothing to send.
    EXPECT_EQ(Run(Door(), CScriptAction(183, CObjectSpecifier(), 0, 0, 0)), -1);
    EXPECT_EQ(Run(Door(), Named(351, "GATE", 0, 0, "NORTH")), -1);
    EXPECT_TRUE(Requests().empty());

    // A client waits for its answer, then the bytes are clear again.
    SetSession(true, false);
    CMultiplayerMessages& packets = m_pApp->GetMultiplayerMessages();
    EXPECT_EQ(Run(Door(), CScriptAction(183, CObjectSpecifier(), 0, 0, 0)), 0);
    EXPECT_EQ(Again(Door()), 0);
    EXPECT_EQ(m_pApp->GetNetwork().GetPacketQueue().CountSent('s', 'R'), 1);
    packets.SyncByte(CMultiplayerMessages::kClientAnswered) = 1;
    EXPECT_EQ(Again(Door()), -1);
    EXPECT_EQ(packets.SyncByte(CMultiplayerMessages::kClientSent), 0);

    // The party's move goes to the host: point, facing, the second name
    // (none), then the area.
    Run(Door(), Named(351, "GATE", 0, 0, "NORTH"));
    const CPacketQueue& queue = m_pApp->GetNetwork().GetPacketQueue();
    ASSERT_EQ(queue.CountSent('X', 'P'), 1);
    for (const CPacket& packet : queue.GetSent()) {
        if (packet.m_nCode1 == 'X' && packet.m_nCode2 == 'P') {
            EXPECT_EQ(packet.m_payload, std::vector<uint8_t>({120, 0, 0, 0, 84, 1, 0, 0, 0, 0, 0, 4, 'G', 'A', 'T', 'E'}));
        }
    }
    SetSession(false, false);

    EXPECT_EQ(CAngleProbe::GetEntryAngle(0), 180);
    EXPECT_EQ(CAngleProbe::GetEntryAngle(4), 270);
    EXPECT_EQ(CAngleProbe::GetEntryAngle(8), 0);
}
