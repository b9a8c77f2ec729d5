// The area view's lightning: a flash at once when rain brings lightning,
// the next one 100 to 799 ticks after it ends, a flash ended early when the
// lightning stops, and thunder loud enough (heavy rain) to strike a
// creature on the machine that decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "area/weather_fixture.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "game/ObjectTable.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "sound/Sound.h"

namespace {

// The generator's draws from a seed, as the game's random source makes them.
std::vector<int32_t> LightningDraws(uint32_t nSeed, int n)
{
    std::vector<int32_t> draws;
    for (int i = 0; i < n; i++) {
        nSeed = nSeed * 214013u + 2531011u;
        draws.push_back(int32_t((nSeed >> 16) & 0x7FFF));
    }
    return draws;
}

int32_t LightningRange(int32_t nDraw, int32_t n)
{
    return (nDraw * n) >> 15;
}

class LightningTest : public WeatherTest {
protected:
    void SetUp() override
    {
        WeatherTest::SetUp();
        m_pGame->GetWorldTimer().StartTime();
        View().AIUpdate();  // the view's move from the fixture is done with
    }

    // A creature of the area's front list.
    void AddCreature()
    {
        cre_writer::Creature creature;
        creature.hitPoints = 40;
        creature.maxHitPoints = 40;
        std::vector<uint8_t> bytes = cre_writer::Write(creature);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "OSTBOLT");
        ASSERT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea, CPoint(200, 200), 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        m_nCreatureId = pSprite->GetId();
    }

    // Ends a running flash without lightning that would draw: a flash
    // that ends in the tick of a new start puts the start off.
    void EndFlash()
    {
        View().SetWeather(0xB4B4B4, 1, 0, 0);
        while (View().GetFlashCountdown() > 0)
            View().AIUpdate();
        View().AIUpdate();
    }

    int32_t m_nCreatureId = -1;
};

}  // namespace

TEST_F(LightningTest, LightningStepFlashAtOnceThenTheNextOneLater)
{
    const uint32_t nSeed = 77;
    SeedRandom(nSeed);
    View().SetWeather(0xB4B4B4, 1, 8, CVistaron::kLightningFrequent);
    View().AIUpdate();
    // The first flash: a grey of 0..154 on the light, white drops, thunder
    // at the volume of rain level 8.
    const int32_t g = LightningRange(LightningDraws(nSeed, 1)[0], 155);
    EXPECT_EQ(View().GetAddColor(), uint32_t(g * 0x010101));
    EXPECT_EQ(View().GetLightColor(false), uint32_t(std::min(0xB4 + g, 255) * 0x010101));
    EXPECT_EQ(View().GetRainColor(), 0xFFFFFFu);
    ASSERT_NE(View().GetThunder(), nullptr);
    EXPECT_GE(View().GetThunder()->GetVolume(), 80);
    EXPECT_LE(View().GetThunder()->GetVolume(), 89);
    const int32_t nFlash = View().GetFlashCountdown();
    ASSERT_GE(nFlash, 1);
    ASSERT_LE(nFlash, 15);

    // It lasts its ticks, then the light and the drops are as before.
    int nTicks = 0;
    while (View().GetFlashCountdown() > 0 && nTicks < 20) {
        View().AIUpdate();
        nTicks++;
    }
    EXPECT_EQ(nTicks, nFlash);
    EXPECT_EQ(View().GetAddColor(), 0u);
    EXPECT_EQ(View().GetRainColor(), View().GetShadowColor());
    EXPECT_EQ(View().GetNextLightning(), -1);

    // The next tick schedules the next flash 100..799 ticks on, and it comes.
    View().AIUpdate();
    const int32_t nNext = View().GetNextLightning();
    EXPECT_GE(nNext, 100);
    EXPECT_LE(nNext, 799);
    for (int i = 0; i < nNext - 1; i++)
        View().AIUpdate();
    EXPECT_EQ(View().GetFlashCountdown(), 0);
    View().AIUpdate();
    EXPECT_GT(View().GetFlashCountdown(), 0);

    // A halt holds the lightning still.
    const int32_t nLeft = View().GetFlashCountdown();
    m_pGame->StartHalt(5, -1);
    View().AIUpdate();
    EXPECT_EQ(View().GetFlashCountdown(), nLeft);
}

TEST_F(LightningTest, LightningStepFrequencyZeroEndsAFlash)
{
    View().SetWeather(0xB4B4B4, 1, 8, CVistaron::kLightningVeryFrequent);
    View().AIUpdate();
    ASSERT_GT(View().GetFlashCountdown(), 0);
    EXPECT_EQ(View().GetRainColor(), 0xFFFFFFu);
    View().SetWeather(0xB4B4B4, 1, 8, 0);
    EXPECT_EQ(View().GetLightningSetting(), 0);
    View().AIUpdate();
    EXPECT_EQ(View().GetAddColor(), 0u);
    EXPECT_EQ(View().GetRainColor(), View().GetShadowColor());
    // Nothing is scheduled any more.
    for (int i = 0; i < 1000; i++)
        View().AIUpdate();
    EXPECT_EQ(View().GetNextLightning(), -1);
    EXPECT_EQ(View().GetFlashCountdown(), 0);
    EXPECT_EQ(View().GetAddColor(), 0u);

    // Kind 2 sets the snow level only; other kinds only the limit colour.
    View().SetWeather(0x808080, 2, 12, CVistaron::kLightningRare);
    EXPECT_EQ(View().GetSnowLevel(), 12);
    EXPECT_EQ(View().GetLightningFrequency(), 0);
    View().SetWeather(0x707070, 5, 4, CVistaron::kLightningRare);
    EXPECT_EQ(View().GetLimitColor(), 0x707070u);
    EXPECT_EQ(View().GetWantedRainLevel(), 8);
    EXPECT_EQ(View().GetLightningFrequency(), 0);
}

TEST_F(LightningTest, LightningStepThunderLoudnessDecidesTheStrike)
{
    AddCreature();
    ASSERT_NE(m_nCreatureId, -1);
    // With a strike chance of 100 every loud thunder strikes.
    View().SetStrikeChance(100);
    const struct {
        int32_t nLevel;
        int32_t nLow, nHigh;
        bool bStrikes;
    } cases[] = {{12, 90, 99, true}, {0, 40, 49, false}, {4, 50, 59, false}};
    for (const auto& c : cases) {
        EndFlash();
        const int32_t nBefore = m_pArea->GetLightningStrikes();
        View().SetWeather(0xB4B4B4, 1, c.nLevel, CVistaron::kLightningFrequent);
        View().AIUpdate();
        const int32_t nVolume = View().GetThunder()->GetVolume();
        EXPECT_GE(nVolume, c.nLow) << c.nLevel;
        EXPECT_LE(nVolume, c.nHigh) << c.nLevel;
        EXPECT_EQ(m_pArea->GetLightningStrikes(), nBefore + (c.bStrikes ? 1 : 0)) << c.nLevel;
    }
    EXPECT_EQ(m_pArea->GetLastStruckId(), m_nCreatureId);

    // A scripted strike marks its point for 30 ticks and flashes.
    View().SetWeather(0xB4B4B4, 0, 0, 0);
    View().StartLightningStrike(300, 200);
    EXPECT_TRUE(View().IsStrikeMarked());
    EXPECT_EQ(View().GetStrikePoint(), CPoint(300, 200));
    View().AIUpdate();
    EXPECT_GT(View().GetFlashCountdown(), 0);
    for (int i = 0; i < 28; i++)
        View().AIUpdate();
    EXPECT_TRUE(View().IsStrikeMarked());
    View().AIUpdate();
    EXPECT_FALSE(View().IsStrikeMarked());
    EXPECT_EQ(View().GetStrikeCountdown(), -1);
}

// With the strike chance 1 a loud thunder strikes when RandomRange(100)
// draws 0 or 1, not 2. The flash draws, in order: its grey, the sound, the
// volume, then the strike test.
TEST_F(LightningTest, LightningStepStrikeChanceOneAgainstDrawsZeroOneTwo)
{
    AddCreature();
    View().SetStrikeChance(1);
    for (int32_t nWanted : {0, 1, 2}) {
        uint32_t nSeed = 1;
        while (LightningRange(LightningDraws(nSeed, 4)[3], 100) != nWanted)
            nSeed++;
        EndFlash();
        const int32_t nBefore = m_pArea->GetLightningStrikes();
        SeedRandom(nSeed);
        View().SetWeather(0xB4B4B4, 1, 12, CVistaron::kLightningFrequent);
        View().AIUpdate();
        // The draws line up: the grey is the first of them.
        ASSERT_EQ(View().GetAddColor(), uint32_t(LightningRange(LightningDraws(nSeed, 1)[0], 155) * 0x010101));
        EXPECT_EQ(m_pArea->GetLightningStrikes(), nBefore + (nWanted <= 1 ? 1 : 0)) << nWanted;
    }
}

TEST_F(LightningTest, LightningStepClientNeverStrikes)
{
    AddCreature();
    View().SetStrikeChance(100);
    for (bool bOptionOff : {false, true}) {
        if (bOptionOff) {
            m_pApp->GetNetwork().CloseSession(true);
            SetWeatherOption(false);
        } else {
            Session(false);
        }
        for (int i = 0; i < 5; i++) {
            EndFlash();
            View().SetWeather(0xB4B4B4, 1, 12, CVistaron::kLightningFrequent);
            View().AIUpdate();
            EXPECT_GE(View().GetThunder()->GetVolume(), 90);
        }
        EXPECT_EQ(m_pArea->GetLightningStrikes(), 0);
    }
}

// A strike hands the creature an electrical damage effect through the
// message queue; its run takes 3 to 18 hit points.
TEST_F(LightningTest, LightningStrikeDamageReachesTheStruckCreature)
{
    AddCreature();
    CGameSprite* pSprite = nullptr;
    {
        CGameObject* pObject = nullptr;
        ASSERT_EQ(CObjectTable::GetObject(m_nCreatureId, pObject), 0);
        pSprite = dynamic_cast<CGameSprite*>(pObject);
        ASSERT_NE(pSprite, nullptr);
    }
    CObjectMessageHandler& handler = m_pApp->GetObjectMessageHandler();
    handler.FlushQueue();
    m_pArea->StrikeRandomCreature();
    ASSERT_EQ(m_pArea->GetLastStruckId(), m_nCreatureId);
    ASSERT_EQ(handler.GetQueuedCount(), 1);
    const auto* pMessage = dynamic_cast<const CMessageAddEffect*>(handler.GetQueued(0));
    ASSERT_NE(pMessage, nullptr);
    EXPECT_EQ(pMessage->GetTarget(), m_nCreatureId);
    ASSERT_NE(pMessage->GetEffect(), nullptr);
    EXPECT_EQ(pMessage->GetEffect()->GetOpcode(), 12);
    EXPECT_EQ(pMessage->GetEffect()->GetParam2(), 0x40000u);  // electricity
    const int32_t nBefore = pSprite->GetHitPoints();
    handler.Update();
    EXPECT_GE(nBefore - pSprite->GetHitPoints(), 3);
    EXPECT_LE(nBefore - pSprite->GetHitPoints(), 18);
}
