// Sound tables into sound lists, random picks, plays by frame and the
// random-letter names of footsteps and armour.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "animation/animation_fixture.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"

namespace {

using SoundsEntries = std::vector<std::pair<std::string, int32_t>>;

SoundsEntries SoundsOf(CGameAnimationHelperList& list)
{
    SoundsEntries entries;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CAnimationSoundEntry* pEntry = list.GetNext(pos);
        entries.emplace_back(std::string(pEntry->m_resRef.GetResRefStr()), pEntry->m_nFrame);
    }
    return entries;
}

class AnimationSoundsTest : public AnimationTest {
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        std::vector<std::string> rows = {
            "OSTAR1A OSTAR1B OSTAR1C", "4",  // list 0: one frame for three names
            "GLAIVE1 GLAIVE2 GLAIVE3", "0 7",  // list 1: the extra name at frame 0
            "SNDX * SNDY", "3 5",             // list 2: the default cell skipped, no frame taken
            "SNDZ SNDW", "abc 6",             // list 3: no number reads 0
            "SNDV SNDU", "-1",                // list 4: first frame -1, the rest at 0
            "SNDT SNDS", "2",                 // list 5: a name without a frame plays at the first
        };
        while (rows.size() < 36)
            rows.push_back(rows.size() % 2 == 0 ? "FILLER" : "1");
        rows.push_back("PICKA PICKB PICKC");  // row 36: list 18
        rows.push_back("9 9 9");
        rows.push_back("PAST19");             // rows 38 and 39: a pair past the lists
        rows.push_back("1");
        WriteSoundTable("OSTSND", "*", rows);
        WriteSoundTable("OSTSHORT", "*", {"LONE1 LONE2", "8", "LAST"});  // a names row without its frames row
        Start();
    }
};

TEST_F(AnimationSoundsTest, TableRowPairsBecomeLists)
{
    CProbeAnimation a("OSTSND");
    a.LoadSoundTable();
    const struct {
        int list;
        SoundsEntries entries;
    } cases[] = {
        {0, {{"OSTAR1A", 4}, {"OSTAR1B", 4}, {"OSTAR1C", 4}}},
        {1, {{"GLAIVE1", 0}, {"GLAIVE2", 7}, {"GLAIVE3", 0}}},
        {2, {{"SNDX", 3}, {"SNDY", 5}}},
        {3, {{"SNDZ", 0}, {"SNDW", 6}}},
        {4, {{"SNDV", -1}, {"SNDU", 0}}},
        {5, {{"SNDT", 2}, {"SNDS", 2}}},
        {17, {{"FILLER", 1}}},
        {18, {{"PICKA", 9}, {"PICKB", 9}, {"PICKC", 9}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundsOf(a.GetSoundList(c.list)), c.entries) << c.list;

    // The frames row past the table's end reads as the default cell.
    CProbeAnimation shortTable("OSTSHORT");
    shortTable.LoadSoundTable();
    EXPECT_EQ(SoundsOf(shortTable.GetSoundList(0)), (SoundsEntries{{"LONE1", 8}, {"LONE2", 8}}));
    EXPECT_EQ(SoundsOf(shortTable.GetSoundList(1)), (SoundsEntries{{"LAST", 0}}));
    for (int n = 2; n < CCreatureAnimation::kSoundLists; n++)
        EXPECT_TRUE(shortTable.GetSoundList(n).IsEmpty()) << n;
}

TEST_F(AnimationSoundsTest, MissingTableLeavesEveryListEmpty)
{
    for (const char* pszName : {"NOSUCH", ""}) {
        CProbeAnimation a(pszName);
        a.LoadSoundTable();
        for (int n = 0; n < CCreatureAnimation::kSoundLists; n++) {
            EXPECT_TRUE(a.GetSoundList(n).IsEmpty()) << n;
            a.ClearSoundList(int16_t(n));
            EXPECT_EQ(a.GetSoundList(n).GetCurrentEntry(), nullptr);
        }
    }
}

// Picking from a list no entry ever reached draws as picking from an empty
// list does, whether or not the lists were asked for before, and leaves it
// empty with nothing picked or played.
TEST_F(AnimationSoundsTest, PickingFromListsNeverFilledDrawsAsFromEmptyOnes)
{
    CProbeAnimation asked("NOSUCH");
    asked.LoadSoundTable();
    EXPECT_TRUE(asked.GetSoundList(6).IsEmpty());
    CProbeAnimation untouched("NOSUCH");
    untouched.LoadSoundTable();
    int32_t nAfter[2] = {};
    CProbeAnimation* animations[2] = {&asked, &untouched};
    for (int i = 0; i < 2; i++) {
        SeedRandom(77);
        animations[i]->ClearSoundList(6);
        animations[i]->ClearSoundList(18);
        nAfter[i] = RandomRange(1000);
    }
    EXPECT_EQ(nAfter[0], nAfter[1]);
    SeedRandom(77);
    RandomRange(1);
    RandomRange(1);
    EXPECT_EQ(RandomRange(1000), nAfter[1]) << "one draw per pick";
    for (int n : {6, 18}) {
        EXPECT_TRUE(untouched.GetSoundList(n).IsEmpty());
        EXPECT_EQ(untouched.GetSoundList(n).GetCurrentEntry(), nullptr);
        EXPECT_EQ(untouched.GetSoundList(n).m_bPlayed, 0u);
    }
}

TEST_F(AnimationSoundsTest, PlaySoundOnceAtItsFrameOnTheVoiceChannel)
{
    CGameSprite* pSprite = MakeCreature();
    CProbeAnimation a("OSTSND");
    a.LoadSoundTable();
    CGameAnimationHelperList& list = a.GetSoundList(1);
    // Without a pick nothing plays, and the channel is taken all the same.
    list.m_nChannel = 0;
    EXPECT_FALSE(list.PlaySound(-1, pSprite));
    EXPECT_EQ(list.m_nChannel, 13u);

    list.PickRandomEntry();
    const CAnimationSoundEntry* pEntry = list.GetCurrentEntry();
    ASSERT_NE(pEntry, nullptr);
    EXPECT_FALSE(list.PlaySound(pEntry->m_nFrame + 1, pSprite));
    EXPECT_EQ(list.m_bPlayed, 0u);
    EXPECT_TRUE(list.PlaySound(pEntry->m_nFrame, pSprite));
    EXPECT_EQ(list.m_bPlayed, 1u);
    EXPECT_TRUE(list.PlaySound(pEntry->m_nFrame + 1, pSprite));  // played before
    a.ClearSoundList(1);
    EXPECT_EQ(list.m_bPlayed, 0u);
    EXPECT_TRUE(list.PlaySound(-1, pSprite));  // whatever its frame

    // A party member speaks on 7 plus its slot.
    CGameSprite* pMember = MakeCreature();
    ASSERT_TRUE(m_pGame->AddCharacterToParty(MakeCreature()->GetId(), -1));
    ASSERT_TRUE(m_pGame->AddCharacterToParty(pMember->GetId(), -1));
    EXPECT_EQ(pMember->GetVoiceChannel(), 8);
    a.ClearSoundList(1);
    EXPECT_TRUE(list.PlaySound(-1, pMember));
    EXPECT_EQ(list.m_nChannel, 8u);
}

TEST_F(AnimationSoundsTest, PicksNearAThirdEach)
{
    CProbeAnimation a("OSTSND");
    a.LoadSoundTable();
    std::map<std::string, int> counts;
    const int nPicks = 3000;
    for (int i = 0; i < nPicks; i++) {
        a.ClearSoundList(0);
        counts[std::string(a.GetSoundList(0).GetCurrentEntry()->m_resRef.GetResRefStr())]++;
    }
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [name, count] : counts) {
        EXPECT_GT(count, nPicks / 3 - 200) << name;
        EXPECT_LT(count, nPicks / 3 + 200) << name;
    }
}

TEST_F(AnimationSoundsTest, CurrentFrameSoundsFollowTheCreaturesSequence)
{
    CGameSprite* pSprite = MakeCreature();
    auto* pAnimation = new CProbeAnimation("OSTSND");
    pAnimation->LoadSoundTable();
    pSprite->GetAnimation().Adopt(pAnimation);
    CGameAnimationHelperList& sequence1 = pAnimation->GetSoundList(1);

    // Entering the sequence picks an entry; it plays when its frame comes,
    // and families without a frame answer frame 0.
    pSprite->SetSequence(1);
    const int32_t nFrame = sequence1.GetCurrentEntry()->m_nFrame;
    pAnimation->m_nFrame = nFrame + 1;
    pAnimation->PlayCurrentFrameSounds(pSprite);
    EXPECT_EQ(sequence1.m_bPlayed, 0u);
    pAnimation->m_nFrame = nFrame == 0 ? -1 : nFrame;
    pAnimation->PlayCurrentFrameSounds(pSprite);
    EXPECT_EQ(sequence1.m_bPlayed, 1u);

    // Numbers past the lists select none, whoever set them.
    for (int16_t nSequence : {int16_t(19), int16_t(40), int16_t(-1)}) {
        pAnimation->ClearSoundList(nSequence);
        pSprite->SetSequence(nSequence);
        EXPECT_EQ(pSprite->GetCurrentSequence(), uint16_t(nSequence));
        pAnimation->PlayCurrentFrameSounds(pSprite);
    }
    EXPECT_EQ(sequence1.m_bPlayed, 1u);  // untouched

    // Selecting the creature asks for the selection sound once.
    CGameAnimationHelperList& selection = pAnimation->GetSoundList(CCreatureAnimation::kSequenceSelection);
    pAnimation->PlayCurrentFrameSounds(pSprite);
    EXPECT_EQ(selection.m_bPlayed, 0u);
    pAnimation->ClearSoundList(CCreatureAnimation::kSequenceSelection);
    pSprite->Select();
    ASSERT_TRUE(pSprite->IsSelectionSoundPending());
    pAnimation->PlayCurrentFrameSounds(pSprite);
    EXPECT_EQ(selection.m_bPlayed, 1u);
    EXPECT_FALSE(pSprite->IsSelectionSoundPending());
}

TEST_F(AnimationSoundsTest, RandomLetterNamesEndInOneOfNLetters)
{
    std::map<std::string, int> counts;
    char szName[8];
    for (int i = 0; i < 4000; i++)
        counts[CCreatureAnimation::RandomLetterName(szName, "WAL_04", 4)]++;
    ASSERT_EQ(counts.size(), 4u);
    for (const char* pszName : {"WAL_04a", "WAL_04b", "WAL_04c", "WAL_04"}) {
        EXPECT_GT(counts[pszName], 800) << pszName;
        EXPECT_LT(counts[pszName], 1200) << pszName;
    }
    // One choice has no letter; a longer stem is cut to six characters.
    EXPECT_STREQ(CCreatureAnimation::RandomLetterName(szName, "ARM_01", 1), "ARM_01");
    EXPECT_STREQ(CCreatureAnimation::RandomLetterName(szName, "WAL_04XYZ", 1), "WAL_04");
}

}  // namespace
