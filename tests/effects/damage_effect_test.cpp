// Damage as a running game deals it: creatures built from records stand in
// the fixture area on screen, blows come through the creature's own effect
// intake, rolls are seeded, texts come from a talk table written here and
// what the blow tells the others is read from the real message handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/install/install_writer.h"
#include "creature/GameSprite.h"
#include "creature/itm_writer.h"
#include "effects/GameEffectClasses.h"
#include "foundation/Numeric.h"
#include "game/state_fixture.h"
#include "resource/tlk_writer.h"
#include "sound/SoundMixer.h"

namespace {

constexpr uint32_t kTargetName = 9201;
constexpr uint32_t kSourceName = 9202;
constexpr uint32_t kEffectLine = 9100;  // the opcode's line in the effect-text table

constexpr uint32_t kCrushing = 0x0;
constexpr uint32_t kCold = 0x20000;
constexpr uint32_t kFire = 0x80000;
constexpr uint32_t kPoison = 0x200000;
constexpr uint32_t kSlashing = 0x1000000;
constexpr uint32_t kStunning = 0x8000000;
constexpr uint32_t kModeSet = 1;

// A creature that notes every effect handed to it (opcode, second
// parameter and duration as given) before it takes it as any other does.
class CWatchedSprite : public CGameSprite {
public:
    using CGameSprite::CGameSprite;
    using CGameSprite::AddEffect;
    struct Given {
        uint16_t nOpcode;
        uint32_t nParam2;
        uint32_t nDuration;
    };
    void AddEffect(CGameEffect* pEffect, uint32_t nListKind, uint32_t bForced, uint32_t bNow) override
    {
        if (pEffect != nullptr)
            m_given.push_back({pEffect->GetOpcode(), pEffect->GetParam2(), pEffect->GetDuration()});
        CGameSprite::AddEffect(pEffect, nListKind, bForced, bNow);
    }
    // The last effect of the opcode given, null for none.
    const Given* Last(uint16_t nOpcode) const
    {
        for (auto it = m_given.rbegin(); it != m_given.rend(); ++it)
            if (it->nOpcode == nOpcode)
                return &*it;
        return nullptr;
    }
    std::vector<Given> m_given;
};

class DamageGame : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        WriteOverride("EFFTEXT.2da", "2DA V1.0\n-1\n   STRREF\n12 " + std::to_string(kEffectLine) + "\n");
        itm_writer::Item plate;
        plate.animation = "3A";
        const std::vector<uint8_t> item = itm_writer::Write(plate);
        WriteOverride("OSPLATE.itm", std::string(item.begin(), item.end()));
        WriteTalkTable();
        StartGame();
        m_pGame->SetGameLoaded(1);
        m_pArea = ShowArea();
        // Hit sounds play on the mixer (OpenAL's null output under test).
        CSoundMixer* pMixer = m_pApp->GetSoundMixer();
        ASSERT_NE(pMixer, nullptr);
        // OpenAL's null output: the tests need no sound card, and OpenAL reads
        // its drivers once per process.
        setenv("ALSOFT_DRIVERS", "null", 1);
        if (!pMixer->IsInitialized())
            pMixer->Initialize(8, 21);
        pMixer->SetActiveArea(m_pArea);
        m_pGame->GetOptions().m_nEffectTextLevel = 0;
        m_pGame->GetOptions().m_nDifficultyMultiplier = 0;
        m_pGame->GetOptions().m_gore = 1;  // violent deaths keep their kinds
        SeedRandom(105);
    }

    void TearDown() override
    {
        if (m_pGame != nullptr)
            m_pGame->SetGameLoaded(0);
        GameStateTest::TearDown();
    }

    // The installation's strings and the lines of damage, whose tokens the
    // talk table fills in.
    void WriteTalkTable()
    {
        std::vector<tlk_writer::Entry> strings(74272, tlk_writer::Entry(0, ""));
        for (const install_writer::ShownString& shown : install_writer::kShownStrings)
            strings[shown.nStrref] = {uint16_t(strchr(shown.pszText, '<') != nullptr ? 5 : 1), shown.pszText};
        strings[kTargetName] = {1, "Tessaly"};
        strings[kSourceName] = {1, "Brannoc"};
        strings[kEffectLine] = {1, "Wounded"};
        strings[3805] = {5, "<DAMAGER> struck <DAMAGEE> for <AMOUNT>"};
        strings[74271] = {5, "<DAMAGEE> shrugged it off"};
        ASSERT_TRUE(install_writer::WriteFile(m_dir / "install/dialog.tlk", tlk_writer::MakeTalkFile(strings)));
    }

    CWatchedSprite* Creature(int16_t nHitPoints, uint16_t nMax, uint32_t nState = 0, uint32_t nName = kTargetName,
                          bool bArmour = false)
    {
        cre_writer::Creature c;
        c.hitPoints = nHitPoints, c.maxHitPoints = nMax, c.state = nState, c.nameStrRef = nName;
        if (bArmour) {
            c.items.push_back({"OSPLATE"});
            c.slots[1] = 0;
        }
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CWatchedSprite(bytes.data(), uint32_t(bytes.size()), "damaged");  // the table owns it
        EXPECT_TRUE(p->IsBuilt());
        p->AddToArea(m_pArea, CPoint(300 + 40 * m_nPlaced++, 300), 0, CGameArea::kListFront);
        p->ProcessEffectList();
        return p;
    }

    CWatchedSprite* PartyMember(int16_t nHitPoints, uint16_t nMax)
    {
        CWatchedSprite* p = Creature(nHitPoints, nMax);
        EXPECT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
        return p;
    }

    static CGameEffectDamage* Blow(uint32_t nAmount, uint32_t nParam2, const CWatchedSprite* pSource = nullptr)
    {
        auto* p = new CGameEffectDamage();
        p->SetParam1(nAmount);
        p->SetParam2(nParam2);
        p->SetSourceId(pSource != nullptr ? pSource->GetId() : -1, -1);
        return p;
    }

    // The blow through the creature's intake, applied at once.
    static void Strike(CGameSprite& target, CGameEffectDamage* pBlow) { target.AddEffect(pBlow, 1, 1, 1); }

    // The kind (second parameter) of the last death effect the creature
    // was given, -1 for none.
    static int64_t DeathKind(const CWatchedSprite& sprite)
    {
        const CWatchedSprite::Given* p = sprite.Last(13);
        return p != nullptr ? int64_t(p->nParam2) : -1;
    }

    size_t HurtCries(int32_t nId)
    {
        size_t n = 0;
        for (const CMessagePlaySoundSetEntry* p : Queued<CMessagePlaySoundSetEntry>())
            n += p->GetEntry() == 12 && p->GetTarget() == nId ? 1 : 0;
        return n;
    }

    CGameArea* m_pArea = nullptr;
    int m_nPlaced = 0;
};

using DamageEffectApply = DamageGame;
using DamageFeedback = DamageGame;

// Each die lies in 1 - luck .. size: the damaged creature's luck keeps it low.
TEST_F(DamageEffectApply, DiceFollowTheTargetsLuck)
{
    struct Case {
        int16_t nLuck;
        int32_t nLow, nHigh;  // of the sum of 2d6
    };
    CWatchedSprite* pTarget = Creature(30000, 30000);
    for (const Case& c : {Case{0, 2, 12}, Case{3, -4, 12}, Case{-6, 12, 12}}) {
        int32_t nLeast = INT_MAX, nMost = INT_MIN;
        for (int n = 0; n < 400; n++) {
            CGameEffectDamage blow;
            blow.GetRecord().m_nDiceCount = 2, blow.GetRecord().m_nDiceSize = 6;
            pTarget->GetTempStats().m_luck = c.nLuck;
            ASSERT_EQ(blow.ApplyEffect(*pTarget), 1);
            nLeast = std::min(nLeast, int32_t(blow.GetParam1()));
            nMost = std::max(nMost, int32_t(blow.GetParam1()));
        }
        EXPECT_EQ(nLeast, c.nLow) << "luck " << c.nLuck;
        EXPECT_EQ(nMost, c.nHigh) << "luck " << c.nLuck;
    }
    // More than 255 dice roll 255.
    CGameEffectDamage many;
    many.GetRecord().m_nDiceCount = 100000, many.GetRecord().m_nDiceSize = 1;
    pTarget->GetTempStats().m_luck = 0;
    many.ApplyEffect(*pTarget);
    EXPECT_EQ(many.GetParam1(), 255u);
}

TEST_F(DamageEffectApply, ResistanceTakesItsShareAndCanHeal)
{
    struct Case {
        uint32_t nType;
        int16_t nStat, nResistance;
        int16_t nBefore, nAfter;
    };
    for (const Case& c : {Case{kFire, 14, 50, 30, 20}, Case{kCold, 15, 150, 20, 30}}) {
        CWatchedSprite* pTarget = Creature(c.nBefore, 30);
        pTarget->GetDerivedStats().SetStat(c.nStat, c.nResistance);
        Strike(*pTarget, Blow(20, c.nType));
        EXPECT_EQ(pTarget->GetHitPoints(), c.nAfter) << "type " << std::hex << c.nType;
    }
}

TEST_F(DamageEffectApply, PartyMemberOfFewHitPointsSurvivesOneBlow)
{
    m_pGame->GetOptions().m_nDifficultyMultiplier = 50;
    CWatchedSprite* pMember = PartyMember(10, 10);
    Strike(*pMember, Blow(25, kCrushing));
    EXPECT_EQ(pMember->GetHitPoints(), 1);
    EXPECT_EQ(DeathKind(*pMember), -1);
    // The same blow outside the party kills.
    CWatchedSprite* pOther = Creature(10, 10);
    Strike(*pOther, Blow(25, kCrushing));
    EXPECT_EQ(DeathKind(*pOther), 8);
}

TEST_F(DamageEffectApply, StunningSendsToSleepInsteadOfKilling)
{
    struct Case {
        bool bParty;
        uint32_t nSeconds;
    };
    for (const Case& c : {Case{false, 75}, Case{true, 15}}) {
        CWatchedSprite* pTarget = c.bParty ? PartyMember(6, 30) : Creature(6, 30);
        Strike(*pTarget, Blow(10, kStunning));
        EXPECT_EQ(pTarget->GetHitPoints(), 1);
        EXPECT_EQ(DeathKind(*pTarget), -1);
        const CWatchedSprite::Given* pSleep = pTarget->Last(39);
        ASSERT_NE(pSleep, nullptr);
        EXPECT_EQ(pSleep->nDuration, c.nSeconds) << (c.bParty ? "party" : "outside");
    }
}

TEST_F(DamageEffectApply, MinimumHitPointsHoldAndSetModeStopsAtMaximum)
{
    CWatchedSprite* pHardy = Creature(10, 30);
    pHardy->GetDerivedStats().SetStat(83, 5);
    Strike(*pHardy, Blow(30, kCrushing));
    EXPECT_EQ(pHardy->GetHitPoints(), 5);
    EXPECT_EQ(DeathKind(*pHardy), -1);

    CWatchedSprite* pSet = Creature(10, 30);
    Strike(*pSet, Blow(1000, kCrushing | kModeSet));
    EXPECT_EQ(pSet->GetHitPoints(), 30);
}

TEST_F(DamageEffectApply, StoneAndIceShatterUnderAnyBlow)
{
    struct Case {
        uint32_t nState;
        int64_t nKind;
    };
    for (const Case& c : {Case{0x80, 64}, Case{0x40, 128}}) {
        CWatchedSprite* pTarget = Creature(20, 30, c.nState);
        Strike(*pTarget, Blow(5, kCrushing));
        // The blow itself takes nothing: the shattering death sets -10.
        EXPECT_EQ(pTarget->GetHitPoints(), -10);
        EXPECT_EQ(DeathKind(*pTarget), c.nKind);
    }
}

TEST_F(DamageEffectApply, PoisonCriesOutOncePerHundredSteps)
{
    CWatchedSprite* pTarget = Creature(200, 200);
    for (int n = 0; n < 3; n++)
        Strike(*pTarget, Blow(1, kPoison));
    EXPECT_EQ(HurtCries(pTarget->GetId()), 1u);
    for (int n = 0; n < 99; n++)
        pTarget->CountAIStep();
    Strike(*pTarget, Blow(1, kPoison));
    EXPECT_EQ(HurtCries(pTarget->GetId()), 1u);
    pTarget->CountAIStep();
    Strike(*pTarget, Blow(1, kPoison));
    EXPECT_EQ(HurtCries(pTarget->GetId()), 2u);
    // Other blows cry every time.
    Strike(*pTarget, Blow(1, kCrushing));
    EXPECT_EQ(HurtCries(pTarget->GetId()), 3u);
}

// Hit points are 16 bits in the record: a blow beyond them once wrapped into
// healing.
TEST_F(DamageEffectApply, HugeBlowKills)
{
    CWatchedSprite* pTarget = Creature(10, 10);
    Strike(*pTarget, Blow(40000, kCrushing));
    EXPECT_LE(pTarget->GetHitPoints(), 0);
    EXPECT_EQ(DeathKind(*pTarget), 8);
    // Resistance and difficulty work in wide numbers too.
    m_pGame->GetOptions().m_nDifficultyMultiplier = 100;
    CWatchedSprite* pMember = PartyMember(30, 30);
    pMember->GetDerivedStats().SetStat(22, -100);
    Strike(*pMember, Blow(0x40000000, kCrushing));
    EXPECT_LE(pMember->GetHitPoints(), -10);
    EXPECT_EQ(DeathKind(*pMember), 8);
}

TEST_F(DamageEffectApply, DrainGoesToTheSourceAndAMissingSourceWaits)
{
    CWatchedSprite* pSource = Creature(10, 30, 0, kSourceName);
    CWatchedSprite* pTarget = Creature(20, 30);
    CGameEffectDamage* pDrain = Blow(7, kCrushing, pSource);
    pDrain->GetRecord().m_nSpecial = 1;
    pDrain->SetDuration(12);
    Strike(*pTarget, pDrain);
    EXPECT_EQ(pTarget->GetHitPoints(), 13);
    const CMessageAddEffect* pGift = nullptr;
    for (const CMessageAddEffect* p : Queued<CMessageAddEffect>())
        pGift = p->GetTarget() == pSource->GetId() ? p : pGift;
    ASSERT_NE(pGift, nullptr);
    EXPECT_EQ(pGift->GetEffect()->GetOpcode(), 18);
    EXPECT_EQ(pGift->GetEffect()->GetParam1(), 7u);
    EXPECT_EQ(pGift->GetEffect()->GetSourceId(), pTarget->GetId());

    // A drain whose source is gone changes nothing and stays.
    CGameEffectDamage lost;
    lost.SetParam1(7);
    lost.GetRecord().m_nSpecial = 1;
    lost.SetSourceId(0x7FFF0000, -1);
    EXPECT_EQ(lost.ApplyEffect(*pTarget), 0);
    EXPECT_FALSE(lost.IsDone());
    EXPECT_EQ(pTarget->GetHitPoints(), 13);
}

TEST_F(DamageFeedback, LinesByTheSourceAndTheLevel)
{
    struct Case {
        const char* pszWhat;
        uint32_t nLevel;
        bool bSource;
        uint32_t nType;
        int16_t nResistance;  // of the type's statistic
        int16_t nStat;
        std::string strName, strText;
        uint32_t nColor;
    };
    const Case cases[] = {
        {"creature source", 0x2, true, kFire, 50, 14, "", "Brannoc struck Tessaly for 10 (20 - 10)", 0x2A9C},
        {"nothing resisted", 0x2, true, kCrushing, 0, 22, "", "Brannoc struck Tessaly for 20", 0xBED7D7},
        {"no source", 0x2, false, kCold, 0, 15, "Tessaly", "Wounded (20)", 0xFFBF00},
        {"detail off", 0x0, true, kFire, 0, 14, "", "", 0},
    };
    for (const Case& c : cases) {
        m_pGame->GetOptions().m_nEffectTextLevel = c.nLevel;
        CWatchedSprite* pSource = c.bSource ? Creature(30, 30, 0, kSourceName) : nullptr;
        CWatchedSprite* pTarget = Creature(30, 30);
        pTarget->GetDerivedStats().SetStat(c.nStat, c.nResistance);
        const size_t nBefore = Queued<CMessageDisplayTextStrings>().size();
        Strike(*pTarget, Blow(20, c.nType, pSource));
        const auto lines = Queued<CMessageDisplayTextStrings>();
        if (c.strText.empty()) {
            EXPECT_EQ(lines.size(), nBefore) << c.pszWhat;
            continue;
        }
        ASSERT_EQ(lines.size(), nBefore + 1) << c.pszWhat;
        EXPECT_EQ(std::string(lines.back()->GetName()), c.strName) << c.pszWhat;
        EXPECT_EQ(std::string(lines.back()->GetText()), c.strText) << c.pszWhat;
        EXPECT_EQ(lines.back()->GetTextColor(), c.nColor) << c.pszWhat;
    }
}

TEST_F(DamageFeedback, HealingBlowNamesTheSource)
{
    m_pGame->GetOptions().m_nEffectTextLevel = 0x2;
    CWatchedSprite* pSource = Creature(30, 30, 0, kSourceName);
    CWatchedSprite* pTarget = Creature(20, 30);
    pTarget->GetDerivedStats().SetStat(15, 150);
    Strike(*pTarget, Blow(20, kCold, pSource));
    const auto lines = Queued<CMessageDisplayTextStrings>();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::string(lines.back()->GetName()), "Brannoc");
    EXPECT_EQ(std::string(lines.back()->GetText()), "Tessaly shrugged it off");
}

TEST_F(DamageFeedback, HitSoundsTakeTheArmoursLetter)
{
    CWatchedSprite* pBare = Creature(30, 30);
    CWatchedSprite* pPlated = Creature(30, 30, 0, kTargetName, true);
    ASSERT_NE(pPlated->GetEquipment().m_items[1], nullptr);
    EXPECT_EQ(CGameEffectDamage::GetHitSound(kCrushing, *pBare), "HIT_03A");
    EXPECT_EQ(CGameEffectDamage::GetHitSound(kSlashing, *pPlated), "HIT_02C");
    EXPECT_EQ(CGameEffectDamage::GetHitSound(kStunning, *pPlated), "HIT_03A");
    EXPECT_EQ(CGameEffectDamage::GetHitSound(kCold, *pPlated), "HIT_06");
    EXPECT_FALSE(CGameEffectDamage::GetHitSound(kFire, *pPlated).IsValid());
}

TEST_F(DamageFeedback, MirrorImageTakesTheBlow)
{
    CWatchedSprite* pTarget = Creature(30, 30);
    pTarget->SetMirrorImages(3);
    pTarget->GetTempStats().m_luck = 1;  // every roll lies in 1..3: an image always takes it
    CGameEffectDamage blow;
    blow.SetParam1(10);
    uint8_t r[6] = {20, 20, 20, 20, 20, 99};
    EXPECT_FALSE(blow.CheckSave(*pTarget, r, r + 1, r + 2, r + 3, r + 4, r + 5));
    Handler().Update();
    EXPECT_EQ(pTarget->GetMirrorImages(), 2);
    // Poison passes the images by.
    blow.SetParam2(kPoison);
    EXPECT_TRUE(blow.CheckSave(*pTarget, r, r + 1, r + 2, r + 3, r + 4, r + 5));
}

}  // namespace
