// The older character layout's facings and sequences: the Walk split into
// "G1" and "W2", east files and mirrored cycles, the shadow's own cycles,
// the sequence table and its start frames.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "animation/old_layout_fixture.h"

namespace {

const uint16_t kOldMelee[6] = {40, 30, 30, 0, 0, 0};

class OldLayoutSequenceTest : public OldLayoutTest {
protected:
    void SetUp() override
    {
        OldLayoutTest::SetUp();
        WriteVikingBams(6);
        Start();
    }
    // Race 0 with weapon, shield and helmet.
    std::unique_ptr<Old> MakeArmed(uint16_t nFacing)
    {
        auto p = MakeOld(0x6400, nFacing);
        p->EquipWeapon("GV", kCharacterColors, 0, kOldMelee);
        p->EquipShield("SH", kCharacterColors);
        p->EquipHelmet("HM", kCharacterColors);
        return p;
    }
};

TEST_F(OldLayoutSequenceTest, OldLayoutSequenceFacingsFromEastFiles)
{
    struct Case {
        int16_t nSequence, nFacing;
        const char *pszBody, *pszShadow, *pszWeapon;
    };
    const Case cases[] = {
        {7, 12, "UVKR1G1E/14", "CSHDG1E/14", "WPMGVG1E/14"},  // group 1 x 8 + 12 / 2
        {7, 9, "UVKR1G1/12", "CSHDG1/12", "WPMGVG1/12"},
        {10, 7, "UVKR1W2/3", "CSHDW2/3", "WPMGVW2/3"},
        {10, 6, "UVKR1G1/3", "CSHDG1/3", "WPMGVG1/3"},
        {10, 13, "UVKR1W2E/6", "CSHDW2E/6", "WPMGVW2E/6"},
        {10, 12, "UVKR1G1E/6", "CSHDG1E/6", "WPMGVG1E/6"},
        {4, 13, "UVKR1G1E/46", "CSHDG1E/46", "WPMGVG1E/46"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nSequence << " at " << c.nFacing);
        auto p = MakeArmed(0);
        p->SetSequence(c.nSequence);
        p->SetOrientation(c.nFacing);
        EXPECT_EQ(Shown(p->m_currentVidCell), c.pszBody);
        EXPECT_EQ(Shown(p->m_currentVidCellShadow), c.pszShadow);
        EXPECT_EQ(Shown(p->m_currentVidCellWeapon), c.pszWeapon);
        EXPECT_FALSE(p->IsMirrored());
    }
}

// Under the option: facings above 9 from the stored cycles, 16 - f for the
// Walk and 17 - f otherwise; the shadow keeps its facing's own cycle of
// its "X" file.
TEST_F(OldLayoutSequenceTest, OldLayoutSequenceMirroredFacings)
{
    g_bSpriteMirror = 1;
    struct Case {
        int16_t nSequence, nFacing;
        const char *pszBody, *pszShadow, *pszWeapon;
        bool bMirrored;
    };
    const Case cases[] = {
        {10, 13, "UVKR1W2/1", "CSHDW2X/6", "WPMGVW2/1", true},
        {10, 12, "UVKR1G1/2", "CSHDG1X/6", "WPMGVG1/2", true},
        {10, 15, "UVKR1W2/0", "CSHDW2X/7", "WPMGVW2/0", true},
        {4, 13, "UVKR1G1/42", "CSHDG1X/46", "WPMGVG1/42", true},
        {4, 10, "UVKR1G1/43", "CSHDG1X/45", "WPMGVG1/43", true},
        {4, 9, "UVKR1G1/44", "CSHDG1/44", "WPMGVG1/44", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nSequence << " at " << c.nFacing);
        auto p = MakeArmed(0);
        p->SetSequence(c.nSequence);
        p->SetOrientation(c.nFacing);
        EXPECT_EQ(Shown(p->m_currentVidCell), c.pszBody);
        EXPECT_EQ(Shown(p->m_currentVidCellShadow), c.pszShadow);
        EXPECT_EQ(Shown(p->m_currentVidCellWeapon), c.pszWeapon);
        EXPECT_EQ(p->IsMirrored(), c.bMirrored);
    }
}

// Every sequence from the facing 5 (4 for all but Walk): its answer, the
// cells and cycles of the layers, and which are drawn.
TEST_F(OldLayoutSequenceTest, OldLayoutSequenceTable)
{
    struct Case {
        int16_t nSequence, nAnswer;
        const char *pszBody, *pszShadow, *pszWeapon, *pszShield, *pszHelmet;
        bool bWeapons, bHelmet;
    };
    const Case cases[] = {
        {11, 0, "UVKR1A1/2", "CSHDA1/2", "WPMGVA1/2", "WPMSHA1/2", "WPMHMA1/2", true, true},
        {12, 0, "UVKR1A3/2", "CSHDA3/2", "WPMGVA3/2", "WPMSHA3/2", "WPMHMA3/2", true, true},
        {13, 0, "UVKR1A5/2", "CSHDA5/2", "WPMGVA5/2", "WPMSHA5/2", "WPMHMA5/2", true, true},
        {8, 8, "UVKR1A1/2", "CSHDA1/2", "WPMGVA1/2", "WPMSHA1/2", "WPMHMA1/2", true, true},
        {4, 4, "UVKR1G1/42", "CSHDG1/42", "WPMGVG1/42", "WPMSHG1/42", "WPMHMG1/42", true, true},
        // only body and shadow move; the others stay where Damage left them
        {5, 5, "UVKR1G1/50", "CSHDG1/50", "WPMGVG1/50", "WPMSHG1/50", "WPMHMG1/50", false, false},
        {16, 16, "UVKR1G1/50", "CSHDG1/50", "WPMGVG1/50", "WPMSHG1/50", "WPMHMG1/50", false, false},
        {9, 9, "UVKR1G1/58", "CSHDG1/58", "WPMGVG1/58", "WPMSHG1/58", "WPMHMG1/58", false, false},
        {10, 10, "UVKR1W2/2", "CSHDW2/2", "WPMGVW2/2", "WPMSHW2/2", "WPMHMW2/2", true, true},
        {14, 7, "UVKR1G1/10", "CSHDG1/10", "WPMGVG1/10", "WPMSHG1/10", "WPMHMG1/10", true, true},
        {15, 7, "UVKR1G1/10", "CSHDG1/10", "WPMGVG1/10", "WPMSHG1/10", "WPMHMG1/10", true, true},
        {6, 6, "UVKR1G1/18", "CSHDG1/18", "WPMGVG1/18", "WPMSHG1/18", "WPMHMG1/18", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSequence);
        auto p = MakeArmed(5);
        p->SetSequence(4);
        p->SetOrientation(5);
        EXPECT_EQ(p->SetSequence(c.nSequence), c.nAnswer);
        EXPECT_EQ(Shown(p->m_currentVidCell), c.pszBody);
        EXPECT_EQ(Shown(p->m_currentVidCellShadow), c.pszShadow);
        EXPECT_EQ(Shown(p->m_currentVidCellWeapon), c.pszWeapon);
        EXPECT_EQ(Shown(p->m_currentVidCellShield), c.pszShield);
        EXPECT_EQ(Shown(p->m_currentVidCellHelmet), c.pszHelmet);
        EXPECT_EQ(p->m_renderWeapons != 0, c.bWeapons);
        EXPECT_EQ(p->m_renderHelmet != 0, c.bHelmet);
        EXPECT_EQ(p->m_currentBamDirection, c.nSequence == 10 ? 5 : 4);
    }

    // Cast and Conjure: odd and even random groups of "CA"; the weapon and
    // shield keep their cells, hidden.
    std::set<int16_t> casts, conjures;
    for (int i = 0; i < 60; i++) {
        auto p = MakeArmed(4);
        EXPECT_EQ(p->SetSequence(2), 2);
        casts.insert(p->m_currentBamSequence);
        EXPECT_EQ(Name(p->m_currentVidCell), "UVKR1CA");
        EXPECT_EQ(Name(p->m_currentVidCellShadow), "CSHDCA");
        EXPECT_EQ(Name(p->m_currentVidCellHelmet), "WPMHMCA");
        EXPECT_EQ(Name(p->m_currentVidCellWeapon), "WPMGVG1");
        EXPECT_EQ(p->m_currentVidCell->m_nCurrentSequence, p->m_currentBamSequence * 8 + 2);
        EXPECT_FALSE(p->m_renderWeapons);
        EXPECT_EQ(p->SetSequence(3), 3);
        conjures.insert(p->m_currentBamSequence);
    }
    EXPECT_EQ(casts, (std::set<int16_t>{1, 3, 5, 7}));
    EXPECT_EQ(conjures, (std::set<int16_t>{0, 2, 4, 6}));

    // Attack and values past Sleep keep cells and group, round the facing
    // down and start again at frame 0.
    for (int16_t nSequence : {0, 17}) {
        auto p = MakeArmed(4);
        p->SetSequence(12);
        p->SetOrientation(7);
        p->IncrementFrame();
        EXPECT_EQ(p->SetSequence(nSequence), nSequence);
        EXPECT_EQ(Shown(p->m_currentVidCell), "UVKR1A3/3");
        EXPECT_EQ(Shown(p->m_currentVidCellWeapon), "WPMGVA3/3");
        EXPECT_EQ(p->m_currentBamDirection, 6);
        EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0);
        EXPECT_EQ(p->m_currentVidCellShield->GetCurrentFrameId(), 0);
    }
}

// Pause and Ready start at a random frame when entered and at 0 when
// asked again; launchers and two-handed files pick their groups; Awake
// stands one frame before the start; a turn keeps the frame.
TEST_F(OldLayoutSequenceTest, OldLayoutSequenceStartsAndGroups)
{
    std::set<int16_t> pauseStarts, readyStarts;
    for (int i = 0; i < 40; i++) {
        auto p = MakeArmed(2);
        p->SetSequence(10);
        p->SetSequence(6);
        pauseStarts.insert(p->m_currentVidCell->GetCurrentFrameId());
        EXPECT_EQ(p->m_currentVidCellShadow->GetCurrentFrameId(), p->m_currentVidCell->GetCurrentFrameId());
        EXPECT_EQ(p->m_currentVidCellHelmet->GetCurrentFrameId(), p->m_currentVidCell->GetCurrentFrameId());
        p->IncrementFrame();
        p->SetSequence(6);
        EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0);
        p->SetSequence(7);
        readyStarts.insert(p->m_currentVidCell->GetCurrentFrameId());
        p->IncrementFrame();
        p->SetSequence(7);
        EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0);
    }
    EXPECT_GT(pauseStarts.size(), 3u);
    EXPECT_GT(readyStarts.size(), 3u);
    EXPECT_LT(*pauseStarts.rbegin(), 6);

    // Two-handed files: Ready takes group 3 and leaves the shield's cells.
    auto p = MakeArmed(4);
    p->SetSequence(11);
    p->EquipWeapon("GV", kCharacterColors, 0x1000, kOldMelee);
    EXPECT_EQ(p->m_attackKind, 0xE0);
    EXPECT_EQ(p->SetSequence(14), 7);
    EXPECT_EQ(Shown(p->m_currentVidCell), "UVKR1G1/26");
    EXPECT_EQ(Shown(p->m_currentVidCellWeapon), "WPMGVG1/26");
    EXPECT_EQ(Name(p->m_currentVidCellShield), "WPMSHA1");
    // A sling (word 5): Shoot in group 1 of slot 1's "A1".
    const uint16_t kSling[6] = {0, 0, 0, 0, 0, 1};
    p->EquipWeapon("GV", kCharacterColors, 0, kSling);
    EXPECT_EQ(p->SetSequence(8), 8);
    EXPECT_EQ(Shown(p->m_currentVidCell), "UVKR1A1/10");
    EXPECT_EQ(Shown(p->m_currentVidCellShadow), "CSHDA1/10");

    // Awake: group 6, every layer one frame before frame 0.
    EXPECT_EQ(p->SetSequence(1), 1);
    EXPECT_EQ(p->m_currentBamSequence, 6);
    for (CVidCell* pCell : {p->m_currentVidCell, p->m_currentVidCellShadow, p->m_currentVidCellWeapon,
                            p->m_currentVidCellShield, p->m_currentVidCellHelmet})
        EXPECT_EQ(pCell->GetCurrentFrameId(), -1);
    EXPECT_FALSE(p->IsBeginningOfSequence());

    // A turn keeps the body's frame on every layer.
    p->SetSequence(10);
    p->IncrementFrame();
    p->IncrementFrame();
    p->SetOrientation(11);
    for (CVidCell* pCell : {p->m_currentVidCell, p->m_currentVidCellShadow, p->m_currentVidCellWeapon,
                            p->m_currentVidCellShield, p->m_currentVidCellHelmet})
        EXPECT_EQ(pCell->GetCurrentFrameId(), 2);
    uint16_t nCycle = 0, nFrame = 0;
    EXPECT_TRUE(p->GetCurrentSequenceAndFrame(nCycle, nFrame));
    EXPECT_EQ(nCycle, 5);
    EXPECT_EQ(nFrame, 2);
    CString strBody, strWeapon, strShield, strHelmet;
    EXPECT_TRUE(p->GetCurrentResRefs(strBody, strWeapon, strShield, strHelmet));
    EXPECT_STREQ(strBody, "UVKR1W2E");
    EXPECT_STREQ(strWeapon, "WPMGVW2E");
    EXPECT_STREQ(strShield, "WPMSHW2E");
    EXPECT_STREQ(strHelmet, "WPMHMW2E");
}

}  // namespace
