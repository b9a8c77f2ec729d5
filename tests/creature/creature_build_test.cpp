// A creature built from its record in a temporary installation with rule
// tables, scripts and a talk table: the constructor's arguments and start
// values, the constitution bonus, the portrait replacement, the scripts of
// the record, the announcement payload, the reload of a scratch creature,
// the request flags and ranges, and whether it takes orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animation/CreatureAnimation.h"
#include "app/Options.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "game/game_fixture.h"
#include "multiplayer/Network.h"
#include "resource/tlk_writer.h"
#include "sound/SoundImp.h"
#include "video/bam_writer.h"

namespace {

constexpr uint32_t kNameStrref = 3;
constexpr uint32_t kSlot18Strref = 4;

CResRef Name(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

class CreatureBuildTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // Constitution 17 gives a warrior 3 per level, others 1.
        WriteOverride("HPCONBon.2da",
                      "2DA V1.0\n0\n   WARRIOR OTHER MIN_ROLL REGEN FATIGUE\n10 0 0 0 0 0\n17 3 1 0 0 0\n");
        WriteOverride("Portrait.2da",
                      "2DA V1.0\n*\n   REPLACEMENT\nOSPRTAS OSREPLS\nOSPRTAL OSREPLL\nOSPRTAM OSREPLM\n"
                      "TORVASKM OSREPLT\n");
        const std::string oneBlock = "SC\nCR\nCO\nCO\nRS\nRE\n50RE\nRS\nCR\nSC\n";
        WriteOverride("OSSCRIPT.bcs", oneBlock);
        WriteOverride("OSEMPTY.bcs", "SC\nSC\n");
        WriteOverride("OSCLASS.bcs", "SC\nSC\n");
        WriteOverride("OSCLASS.bs", oneBlock);
        std::vector<tlk_writer::Entry> strings(6, tlk_writer::Entry(1, "filler"));
        strings[kNameStrref] = tlk_writer::Entry(1, "Orvanth");
        strings[kSlot18Strref] = tlk_writer::Entry(3, "Stand fast", "OSVOICE");
        strings[5] = tlk_writer::Entry(1, "Nimrel");
        tlk_writer::Bytes bytes = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(bytes.begin(), bytes.end()));
        // Two of the six overlay animations are installed.
        BamV1 overlay;
        overlay.frames.push_back(BamFrame{1, 1, 0, 0, true, Bytes(1, 1)});
        overlay.sequences = {{1, 0}};
        overlay.lookup = {0};
        const Bytes bam = WriteBamV1(overlay);
        for (const char* pszName : {"Sanctry.bam", "WebEntD.bam"})
            WriteOverride(pszName, std::string(bam.begin(), bam.end()));
        Start();
    }

    // A fighter of the given level, constitution and hit points.
    static cre_writer::Creature Fighter(uint8_t nLevel, uint8_t nCon, int16_t nHitPoints, uint16_t nMax)
    {
        cre_writer::Creature c;
        c.nameStrRef = kNameStrref;
        c.levels[0] = nLevel;
        c.abilities[5] = nCon;
        c.hitPoints = nHitPoints;
        c.maxHitPoints = nMax;
        return c;
    }

    // Built with the common caller's values; the object table owns it.
    static CGameSprite* Build(const cre_writer::Creature& c, uint16_t nFacing = 0)
    {
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        return new CGameSprite(bytes.data(), uint32_t(bytes.size()), 0, CGameSprite::kNeverExpires, 0, 0,
                               CGameSprite::kAlwaysPresent, -1, -1, nFacing);
    }
};

TEST_F(CreatureBuildTest, CreatureBuildStoresItsArgumentsAndStartValues)
{
    cre_writer::Creature c = Fighter(1, 10, 10, 10);
    c.sounds = {{18, kSlot18Strref}};
    std::vector<uint8_t> bytes = cre_writer::Write(c);
    // Present in hours 1..23 only: the world clock starts in hour 0.
    auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), 1, 900, 7, 9, 0x00FFFFFE, 100, 200, 18);
    ASSERT_TRUE(pSprite->IsBuilt());
    EXPECT_GE(pSprite->GetId(), 0);
    EXPECT_EQ(pSprite->GetFacing(), 2);
    EXPECT_EQ(pSprite->GetDesiredDirection(), 2);
    EXPECT_EQ(pSprite->GetSpawned(), 1);
    EXPECT_EQ(pSprite->GetExpiryTime(), 900);
    EXPECT_EQ(pSprite->GetMoveRestriction(), 7);
    EXPECT_EQ(pSprite->GetMoveToObjectRestriction(), 9);
    EXPECT_EQ(pSprite->GetDestination(), CPoint(100, 200));
    EXPECT_FALSE(pSprite->GetActivityFlagA());
    EXPECT_TRUE(pSprite->GetActivityFlagB() && pSprite->GetActivityFlagC());
    EXPECT_STREQ(pSprite->GetDisplayName(), "Orvanth");
    EXPECT_STREQ(pSprite->GetSoundSetText(18).m_szText, "Stand fast");
    EXPECT_TRUE(pSprite->GetSoundSetText(18).m_sound.m_resRef == "OSVOICE");
    EXPECT_EQ(pSprite->GetSoundSetText(20).m_szText.GetLength(), 0);  // fetched when spoken
    EXPECT_EQ(pSprite->GetVisualRangeUnits(), 14);
    // The overlay cells link what is installed; only the web's takes the
    // game's palette.
    EXPECT_TRUE(pSprite->GetOverlayResRef(0) == "Sanctry");
    EXPECT_TRUE(pSprite->GetOverlayResRef(1).IsEmpty());
    EXPECT_TRUE(pSprite->GetOverlayResRef(5) == "WebEntD");
    EXPECT_EQ(pSprite->GetOverlayShown5(), 0);
    EXPECT_EQ(pSprite->GetOverlayCell(0).m_bPaletteSet, 0u);
    EXPECT_EQ(pSprite->GetOverlayCell(5).m_bPaletteSet, 1u);
    // Footsteps and the first sequence sound vary in loudness, the second
    // sequence sound does not.
    EXPECT_EQ(pSprite->GetSndWalk(0).Imp()->m_nVolumeVariance, 15);
    EXPECT_EQ(pSprite->GetSndWalk(1).Imp()->m_nVolumeVariance, 15);
    EXPECT_EQ(pSprite->GetSndSequence(0).Imp()->m_nVolumeVariance, 15);
    EXPECT_EQ(pSprite->GetSndSequence(1).Imp()->m_nVolumeVariance, 0);
    EXPECT_TRUE(pSprite->IsBouncing());  // animation 0x6000 has a family nibble
    EXPECT_EQ(pSprite->GetAnimation().GetSequence(), 6);
    // Terrain 8 blocks walking, not sight; 10 blocks both.
    EXPECT_EQ(pSprite->GetTerrainTable()[8], 255);
    EXPECT_EQ(pSprite->GetVisibleTerrainTable()[8], 5);
    EXPECT_EQ(pSprite->GetVisibleTerrainTable()[10], 255);
    EXPECT_EQ(pSprite->GetTerrainTableBase()[10], 255);
    const uint8_t* pRolls = pSprite->GetRoundRolls();
    for (int i = 0; i < 5; i++)
        EXPECT_TRUE(pRolls[i] >= 1 && pRolls[i] <= 20) << i;
    EXPECT_TRUE(pRolls[5] < 100 && pRolls[6] < 100 && pRolls[7] < 20 && pRolls[8] < 20);
}

// Zero hit points make a creature dead unless its state already keeps it
// from having any (petrified).
TEST_F(CreatureBuildTest, CreatureBuildDeadByHitPoints)
{
    const struct {
        int16_t nHitPoints;
        uint32_t nState;
        bool bDead;
    } cases[] = {{0, 0, true}, {-3, 0, true}, {1, 0, false}, {0, 0x80, false}};
    for (const auto& k : cases) {
        cre_writer::Creature c = Fighter(1, 10, k.nHitPoints, 10);
        c.state = k.nState;
        CGameSprite* pSprite = Build(c);
        ASSERT_TRUE(pSprite->IsBuilt());
        EXPECT_EQ(pSprite->IsAlive(), !k.bDead) << k.nHitPoints << " " << k.nState;
        EXPECT_EQ((pSprite->GetBaseStats().m_generalState & 0x800) != 0, k.bDead) << k.nHitPoints;
        EXPECT_EQ((pSprite->GetDerivedStats().m_generalState & 0x800) != 0, k.bDead) << k.nHitPoints;
    }
}

// The bonus rows: the record's hit points and both maximums take the bonus;
// a dead creature keeps none of its hit points; the written record holds
// the hit points without the bonus.
TEST_F(CreatureBuildTest, ConBonusAddedAtBuildAndLeftOutOfTheRecord)
{
    const struct {
        uint8_t nCon;
        uint32_t nState;
        int16_t nHitPoints, nHitPointsBuilt;
        uint16_t nMaxBuilt;
        int32_t nBonus;
    } cases[] = {
        {17, 0, 10, 13, 15, 3},
        {17, 0x800, 10, 0, 15, 3},
        {10, 0, 10, 10, 12, 0},
    };
    for (const auto& k : cases) {
        cre_writer::Creature c = Fighter(1, k.nCon, k.nHitPoints, 12);
        c.state = k.nState;
        CGameSprite* pSprite = Build(c);
        ASSERT_TRUE(pSprite->IsBuilt());
        EXPECT_EQ(pSprite->GetHitPoints(), k.nHitPointsBuilt) << int(k.nCon) << " " << k.nState;
        EXPECT_EQ(pSprite->GetBaseStats().m_maxHitPointsBase, k.nMaxBuilt) << int(k.nCon);
        EXPECT_EQ(pSprite->GetDerivedStats().m_maxHitPoints, k.nMaxBuilt) << int(k.nCon);
        EXPECT_EQ(pSprite->GetConHPBonus(), k.nBonus);
        if (k.nState == 0) {
            std::vector<uint8_t> written;
            pSprite->MarshalInto(written, true);
            EXPECT_EQ(ReadLE16(written.data() + 0x24), 10);
            EXPECT_EQ(ReadLE16(written.data() + 0x26), 12);
        }
    }
}

TEST_F(CreatureBuildTest, ConBonusShrinksMaximumsOnlyAndLevelFloorsTheMaximum)
{
    CGameSprite* pSprite = Build(Fighter(1, 17, 10, 12));
    pSprite->SetConHPBonus(5);  // more than the rules now give: 3
    pSprite->ApplyConHPBonus();
    EXPECT_EQ(pSprite->GetHitPoints(), 13);
    EXPECT_EQ(pSprite->GetBaseStats().m_maxHitPointsBase, 13);
    EXPECT_EQ(pSprite->GetConHPBonus(), 3);

    // A fighter of level 9 has at least 9 maximum hit points.
    CGameSprite* pVeteran = Build(Fighter(9, 10, 5, 5));
    EXPECT_EQ(pVeteran->GetDerivedStats().m_maxHitPoints, 9);
    EXPECT_EQ(pVeteran->GetBaseStats().m_maxHitPointsBase, 5);
}

// The protagonist wears OSPRTAS / OSPRTAM; creatures that wear the same
// take the table's replacement.
TEST_F(CreatureBuildTest, PortraitSwapOfTheProtagonistsPortraits)
{
    const struct {
        const char* pszWhat;
        const char* pszProtagonistSmall;
        const char* pszLarge;  // the creature's large portrait, as the protagonist's
        uint32_t nName;
        bool bSession;
        const char* pszSmallAfter;
        const char* pszLargeAfter;
    } cases[] = {
        {"male row looks up the female form", "OSPRTAS", "OSPRTAM", kNameStrref, false, "OSREPLS", "OSREPLL"},
        {"a name starting with N keeps the row", "OSPRTAS", "OSPRTAM", 5, false, "OSREPLS", "OSREPLM"},
        {"the exception row", "OSPRTAS", "TORVASKM", kNameStrref, false, "OSREPLS", "OSREPLT"},
        {"never in a session", "OSPRTAS", "OSPRTAM", kNameStrref, true, "OSPRTAS", "OSPRTAM"},
        {"an empty protagonist portrait matches nothing", "", "OSPRTAM", kNameStrref, false, "OSPRTAS", "OSPRTAM"},
    };
    for (const auto& k : cases) {
        cre_writer::Creature hero = Fighter(1, 10, 10, 10);
        hero.portraitSmall = k.pszProtagonistSmall;
        hero.portraitLarge = k.pszLarge;
        CGameSprite* pHero = Build(hero);
        ASSERT_TRUE(m_pGame->AddCharacterToParty(pHero->GetId(), -1)) << k.pszWhat;
        if (k.bSession)
            OpenSession(0);
        cre_writer::Creature other = Fighter(1, 10, 10, 10);
        other.nameStrRef = k.nName;
        other.portraitSmall = "OSPRTAS";
        other.portraitLarge = k.pszLarge;
        CGameSprite* pOther = Build(other);
        EXPECT_TRUE(pOther->GetPortraitSmall() == k.pszSmallAfter) << k.pszWhat;
        EXPECT_TRUE(pOther->GetPortraitLarge() == k.pszLargeAfter) << k.pszWhat;
        if (k.bSession)
            m_pApp->GetNetwork().CloseSession(true);
        uint8_t bJoinRequest = 0;
        m_pGame->RemoveCharacterFromParty(pHero->GetId(), bJoinRequest);
    }
}

// A creature outside the party speaks on channel 13, the party member in
// slot 0 on channel 7.
TEST_F(CreatureBuildTest, CreatureBuildVoiceChannelByPartySlot)
{
    CGameSprite* pSprite = Build(Fighter(1, 10, 10, 10));
    EXPECT_EQ(pSprite->GetVoiceChannel(), 13);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
    EXPECT_EQ(pSprite->GetVoiceChannel(), 7);
}

TEST_F(CreatureBuildTest, LoadScriptLevelsFromTheRecord)
{
    cre_writer::Creature c = Fighter(1, 10, 10, 10);
    c.scriptOverride = "OSSCRIPT";
    c.scriptClass = "OSCLASS";
    c.scriptRace = "OSEMPTY";
    c.scriptGeneral = "OSSCRIPT";
    c.scriptDefault = "        ";
    CGameSprite* pSprite = Build(c);
    // Slots: 0 override, 3 class, 4 race, 5 general, 6 default.
    ASSERT_NE(pSprite->GetScript(0), nullptr);
    EXPECT_TRUE(pSprite->GetScript(0)->GetResRef() == "OSSCRIPT");
    EXPECT_EQ(pSprite->GetScript(3), nullptr);  // the compiled form has no blocks
    EXPECT_EQ(pSprite->GetScript(4), nullptr);  // no blocks: deleted
    EXPECT_NE(pSprite->GetScript(5), nullptr);
    EXPECT_EQ(pSprite->GetScript(6), nullptr);  // eight blanks name nothing
    EXPECT_TRUE(pSprite->GetScriptResRef(6).IsEmpty());

    // While a game loads the class script is read in its saved form.
    m_pGame->SetLoadingGame(1);
    CGameSprite* pLoaded = Build(c);
    m_pGame->SetLoadingGame(0);
    ASSERT_NE(pLoaded->GetScript(3), nullptr);
    EXPECT_EQ(pLoaded->GetScript(3)->GetBlocks().size(), 1u);

    // A default name longer than its blanks keeps its first 8 characters.
    c.scriptDefault = "OSSCRIPT";
    EXPECT_NE(Build(c)->GetScript(6), nullptr);
}

TEST_F(CreatureBuildTest, AddPayloadOfAnOrdinaryCreatureAndOfACopy)
{
    CGameSprite* pSprite = Build(Fighter(1, 10, 10, 10));
    pSprite->SetResRef(Name("OSGUARD"));
    pSprite->SetPosition(CPoint(300, 400));
    uint8_t* pPayload = nullptr;
    uint32_t nSize = 0;
    pSprite->BuildObjectAddPayload(pPayload, nSize);
    std::unique_ptr<uint8_t[]> pOwned(pPayload);
    ASSERT_EQ(nSize, 7u + 0u + 11u);  // no area: an empty area name
    EXPECT_EQ(pPayload[0], 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pPayload + 1), 7), "OSGUARD");
    EXPECT_EQ(pPayload[8], 0);
    EXPECT_EQ(ReadLE32(pPayload + 9), 300u);
    EXPECT_EQ(ReadLE32(pPayload + 13), 400u);
    EXPECT_EQ(pPayload[17], 2);  // the record's enemy-ally byte

    // A copy kept inside an area names its source by remote id and player.
    CGameSprite* pSource = Build(Fighter(1, 10, 10, 10));
    pSource->SetRemoteObjectId(77);
    pSource->SetControllingPlayer(5);
    CGameSprite* pCopy = Build(Fighter(1, 10, 10, 10));
    pCopy->SetResRef(Name("*SGUARD"));
    pCopy->SetCopySource(pSource->GetId());
    pCopy->BuildObjectAddPayload(pPayload, nSize);
    pOwned.reset(pPayload);
    ASSERT_EQ(nSize, 19u);
    EXPECT_EQ(pPayload[0], 255);
    EXPECT_EQ(ReadLE32(pPayload + 1), 77u);
    EXPECT_EQ(ReadLE32(pPayload + 5), 5u);
    // Not a copy: the "*" gives back the name's first character.
    pCopy->SetCopySource(-1);
    pCopy->SetResRefFirst('O');
    pCopy->BuildObjectAddPayload(pPayload, nSize);
    pOwned.reset(pPayload);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pPayload + 1), 7), "OSGUARD");
}

TEST_F(CreatureBuildTest, CreatureBuildReloadKeepsAreaFieldsAndTakesNoIdSpellsOrItems)
{
    cre_writer::Creature c = Fighter(1, 17, 10, 12);
    c.known = {{"SPWI304", 2, 1}};
    c.items = {{"GLAIVE"}};
    c.slots[0] = 0;
    c.scriptOverride = "OSSCRIPT";
    std::vector<uint8_t> bytes = cre_writer::Write(c);
    CGameSprite scratch;
    scratch.SetSpawned(1);
    scratch.SetMoveRestrictions(4, 6);
    ASSERT_TRUE(scratch.ReloadFromRecord(bytes.data(), uint32_t(bytes.size())));
    EXPECT_EQ(scratch.GetId(), -1);
    EXPECT_EQ(scratch.GetKnownSpellMage(2, 0), nullptr);
    EXPECT_EQ(scratch.GetEquipment().m_items[0], nullptr);
    EXPECT_EQ(scratch.GetSpawned(), 1);
    EXPECT_EQ(scratch.GetMoveRestriction(), 4);
    EXPECT_STREQ(scratch.GetDisplayName(), "Orvanth");
    EXPECT_NE(scratch.GetScript(0), nullptr);
    EXPECT_EQ(scratch.GetHitPoints(), 13);
    EXPECT_EQ(scratch.GetConHPBonus(), 3);
    EXPECT_EQ(scratch.GetAnimation().GetAnimation(), nullptr);
    // Only a build names the overlay cells; asking a reloaded creature for
    // one names none.
    for (int n = 0; n < CGameSprite::kOverlays; n++)
        EXPECT_TRUE(scratch.GetOverlayResRef(n).IsEmpty()) << n;
    // A cut record is refused and changes nothing.
    EXPECT_FALSE(scratch.ReloadFromRecord(bytes.data(), 0x100));
    EXPECT_EQ(scratch.GetHitPoints(), 13);
}

// An animation that keeps the colour values and the sequence it is given.
class CBuildRefreshAnimation : public CCreatureAnimation {
public:
    CBuildRefreshAnimation() { m_animationID = 0x5000; }
    bool Render(CVistaron*, void*, const CRect&, const CPoint&, const CPoint&, uint32_t, uint32_t, const CRect&,
                int32_t, bool, int32_t, uint8_t) override
    {
        return false;
    }
    void SetColorRange(uint8_t nRange, uint8_t nValue) override
    {
        if (nRange < kColorRanges)
            m_ranges[nRange] = nValue;
    }
    void ClearColorEffectsAll() override { m_nClears++; }
    int16_t SetSequence(int16_t n) override { return m_nSequence = n; }
    uint8_t m_ranges[kColorRanges] = {};
    int m_nClears = 0;
    int16_t m_nSequence = -1;
};

// The reload runs the appearance refresh: the animation takes the record's
// colours (random colours drawn) and the sequence last asked for again; the
// overlays are hidden.
TEST_F(CreatureBuildTest, CreatureBuildReloadRefreshesTheAppearance)
{
    cre_writer::Creature c = Fighter(1, 10, 10, 10);
    const uint8_t colors[7] = {3, 17, 40, 0, 255, 9, 120};
    std::copy(colors, colors + 7, c.colors);
    std::vector<uint8_t> bytes = cre_writer::Write(c);
    CGameSprite scratch;
    auto* pAnimation = new CBuildRefreshAnimation;
    scratch.GetAnimation().Adopt(pAnimation);
    scratch.GetAnimation().SetSequence(7);
    scratch.SetOverlayShown(2, true);
    ASSERT_TRUE(scratch.ReloadFromRecord(bytes.data(), uint32_t(bytes.size())));
    for (int k = 0; k < 7; k++)
        EXPECT_EQ(pAnimation->m_ranges[k], scratch.GetBaseColors()[k]) << k;
    EXPECT_EQ(pAnimation->m_ranges[2], 40);
    EXPECT_EQ(pAnimation->m_ranges[4], 0);  // 255: no colour
    EXPECT_EQ(pAnimation->m_nClears, 1);
    EXPECT_EQ(pAnimation->m_nSequence, 7);
    EXPECT_EQ(scratch.GetOverlayShown2(), 0);
}

// The mend kept: a full object table leaves the creature unbuilt, without
// an id.
TEST_F(CreatureBuildTest, CreatureBuildRefusedByAFullObjectTable)
{
    std::vector<std::unique_ptr<CGameObject>> fillers;
    for (;;) {
        auto pFiller = std::make_unique<CGameObject>();
        int32_t nId;
        if (CObjectTable::Add(nId, pFiller.get()) != 0)
            break;
        pFiller->SetId(nId);
        fillers.push_back(std::move(pFiller));
    }
    std::vector<uint8_t> bytes = cre_writer::Write(Fighter(1, 10, 10, 10));
    {
        CGameSprite sprite(bytes.data(), uint32_t(bytes.size()), "full");
        EXPECT_FALSE(sprite.IsBuilt());
        EXPECT_EQ(sprite.GetId(), -1);
    }
    for (const auto& pFiller : fillers)
        CObjectTable::Delete(pFiller->GetId());
}

TEST_F(CreatureBuildTest, RequestFlagsRangesAndIcons)
{
    CGameSprite* pSprite = Build(Fighter(1, 10, 10, 10));
    EXPECT_FALSE(pSprite->IsStateSyncRequested());
    pSprite->RequestStateSync(1);
    pSprite->RequestColorRefresh(1);
    pSprite->RequestAnimationRefresh(2);
    EXPECT_TRUE(pSprite->IsStateSyncRequested());
    EXPECT_EQ(pSprite->GetColorRefreshRequest(), 1u);
    EXPECT_EQ(pSprite->GetAnimationRefreshRequest(), 2u);
    EXPECT_EQ(pSprite->GetColorEffectsResetRequest(), 0u);
    pSprite->RequestStateSync(0);
    EXPECT_FALSE(pSprite->IsStateSyncRequested());

    // The seven pointers are the first seven rolls.
    uint8_t* const pointers[] = {pSprite->GetRoundRollPtr0(), pSprite->GetRoundRollPtr1(),
                                 pSprite->GetRoundRollPtr2(), pSprite->GetRoundRollPtr3(),
                                 pSprite->GetRoundRollPtr4(), pSprite->GetRoundRollPtr5(),
                                 pSprite->GetRoundRollPtr6()};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(pointers[i], pSprite->GetRoundRolls() + i) << i;

    EXPECT_EQ(pSprite->GetDefaultVisualRange(), 448u);
    EXPECT_EQ(pSprite->GetVisualRange(), 448);
    EXPECT_EQ(pSprite->GetAudibleRange(), 672);
    WriteOption("Game Options", "Visual Range", "5000", true);
    EXPECT_EQ(pSprite->GetVisualRange(), 4464);  // 70000 cut to 16 bits

    pSprite->AddPortraitIcon(39);
    pSprite->AddPortraitIcon(39);
    pSprite->RemovePortraitIcon(12);
    EXPECT_EQ(pSprite->GetPortraitIconCount(), 1);
    EXPECT_TRUE(pSprite->HasPortraitIcon(39));
    pSprite->RemovePortraitIcon(39);
    EXPECT_FALSE(pSprite->HasPortraitIcon(39));

    pSprite->SetHitFlash(true);
    EXPECT_TRUE(pSprite->IsHitFlashOn());
    EXPECT_EQ(pSprite->GetHitFlashLevel(), 128);
}

// Whether a party creature takes orders, case by case, in the order the
// tests are made; statistic 197 frees it during a halt.
TEST_F(CreatureBuildTest, CreatureControlTableOfFlagsStatesAndHalt)
{
    const struct {
        const char* pszWhat;
        uint32_t nState;
        uint8_t nEnemyAlly;
        bool bFlagC, bEnemyInSight, bMorale, bHalt, bStat197;
        int32_t nPause;
        bool bControllable, bSaveCheck;
    } cases[] = {
        {"plain", 0, 2, true, false, false, false, false, 0, true, false},
        {"not targetable", 0, 2, false, false, false, false, false, 0, false, false},
        {"dead", 0x800, 2, true, false, false, false, false, 0, false, false},
        {"scripts paused", 0, 2, true, false, false, false, false, 30, false, false},
        {"hostile", 0, 31, true, false, false, false, false, 0, false, false},
        {"morale broken", 0, 2, true, false, true, false, false, 0, false, false},
        {"panic", 0x4, 2, true, false, false, false, false, 0, false, true},
        {"asleep", 0x1, 2, true, false, false, false, false, 0, false, false},
        {"berserk alone", 0x2, 2, true, false, false, false, false, 0, true, false},
        {"berserk with an enemy", 0x2, 2, true, true, false, false, false, 0, false, true},
        {"charmed", 0x2000, 2, true, false, false, false, false, 0, false, false},
        {"charmed kind 5", 0x2000, 5, true, false, false, false, false, 0, true, false},
        {"helpless", 0x100000, 2, true, false, false, false, false, 0, false, false},
        {"confused", 0x80000000, 2, true, false, false, false, false, 0, false, true},
        {"halted", 0, 2, true, false, false, true, false, 0, false, false},
        {"halted, statistic 197", 0, 2, true, false, false, true, true, 0, true, false},
    };
    for (const auto& k : cases) {
        cre_writer::Creature c = Fighter(1, 10, 10, 10);
        c.enemyAlly = k.nEnemyAlly;
        CGameSprite* pSprite = Build(c);
        pSprite->GetActiveStats().m_generalState = k.nState;
        pSprite->SetActivityFlagC(k.bFlagC);
        pSprite->SetEnemyInSight(k.bEnemyInSight);
        pSprite->SetMoraleFailure(k.bMorale ? 1 : 0);
        pSprite->SetScriptPauseTime(k.nPause);
        pSprite->GetActiveStats().SetStat(197, k.bStat197 ? 1 : 0);
        if (k.bHalt)
            m_pGame->StartHalt(30, -1);
        EXPECT_EQ(pSprite->IsControllable(0), k.bControllable) << k.pszWhat;
        EXPECT_EQ(pSprite->CanSaveCheck(), k.bSaveCheck) << k.pszWhat;
        m_pGame->StartHalt(0, -1);
    }
    // The object the halt spares takes orders.
    CGameSprite* pSpared = Build(Fighter(1, 10, 10, 10));
    m_pGame->StartHalt(30, pSpared->GetId());
    EXPECT_TRUE(pSpared->IsControllable(0));
    m_pGame->StartHalt(0, -1);
}

// Only the slots handed out for writing are destroyed: a text written
// anywhere, in either word of the slot bits, and written twice, must still
// be freed. The texts are longer than the string pools keep, so that a
// sanitized run reports one left behind as a leak.
TEST(CreatureBuildSoundSet, WrittenSlotsHoldTheirTextsAndAreFreed)
{
    const std::string strLong(800, 'G');
    auto pTexts = std::make_unique<CSoundSetTexts<CGameSprite::kSoundSetSlots>>();
    pTexts->Writable(3).m_szText = strLong.c_str();
    pTexts->Writable(70).m_szText = strLong.c_str();
    pTexts->Writable(70).m_szText = (strLong + "H").c_str();
    pTexts->Writable(99).m_sound.m_resRef = Name("OSVOICE");
    EXPECT_EQ((*pTexts)[3].m_szText.GetLength(), 800);
    EXPECT_EQ((*pTexts)[70].m_szText.GetLength(), 801);
    EXPECT_TRUE((*pTexts)[99].m_sound.m_resRef == "OSVOICE");
    // Slots never written read as the empty text, in either word.
    EXPECT_EQ((*pTexts)[4].m_szText.GetLength(), 0);
    EXPECT_TRUE((*pTexts)[64].m_sound.m_resRef.IsEmpty());
    pTexts.reset();
}

// A creature's own variables are made on first use, an empty table of 16.
TEST(CreatureBuildLocalVariables, MadeEmptyOnFirstUse)
{
    CGameSprite sprite;
    EXPECT_EQ(sprite.GetLocalVariables().GetSize(), 16);
    EXPECT_EQ(sprite.GetLocalVariables().GetCount(), 0);
}

}  // namespace
