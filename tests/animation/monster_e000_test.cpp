// Monsters with one BAM per sequence (0xE000): the id table and its
// attribute-table fall-back, the sequences over BAMs of which some are left
// out, facings with and without "Sprite Mirror", the weapon layer, colour
// effects and the draw order on a real area view, and footsteps.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "animation/CreatureAnimationE000.h"
#include "animation/monster_layers_fixture.h"

namespace {

// BAM palette words carry red in the high byte; the canvas in the low one.
constexpr uint32_t kE000Red = 0xFF0000;   // body colour
constexpr uint32_t kE000Blue = 0x0000FF;  // weapon colour

}  // namespace

class MonsterE000Test : public MonsterLayersTest {
protected:
    using Monster = CCreatureAnimationE000;

    // "MCyc" with every body suffix but "Ca", "A3" and "A4" (extended files
    // too; the body in palette entry 3, as entry 1 is the shadow that
    // "Sprite Mirror" switches off),
    // a weapon "S" for every weapon suffix, and "MEtn" with "A1" only.
    void WriteCyclops() const
    {
        for (int i = 0; i < Monster::kBodySuffixes; i++) {
            const std::string suffix = Monster::BodySuffix(i);
            if (suffix == "Ca" || suffix == "A3" || suffix == "A4")
                continue;
            WriteAnimationBam("MCyc" + suffix, 8, 4, 3, kE000Red);
            WriteAnimationBam("MCyc" + suffix + "E", 8, 4, 3, kE000Red);
            if (suffix != "De" && suffix != "Tw") {
                WriteAnimationBam("MCycS" + suffix, 8, 4, 2, kE000Blue, 12, 12);
                WriteAnimationBam("MCycS" + suffix + "E", 8, 4, 2, kE000Blue, 12, 12);
            }
        }
        WriteAnimationBam("MEtnA1", 8, 4);
    }

    static std::string Shown(const Monster& m) { return Monster::BodySuffix(m.GetBodySuffix()); }
};

TEST_F(MonsterE000Test, MonsterE000IdTableAndAttributeFallBack)
{
    // 0xE105 and 0xE030 have rows; only the first may read its row.
    WriteAttributes({{"57605", "1", "1", "0", "0", "0", "0", "60", "61", "0", "NONE", "NONE", "NONE", "5", "4", "GLAV",
                      "NONE", "A", "B", "NONE"},
                     {"57392", "1", "1", "0", "0", "0", "0", "60", "61", "0", "NONE", "NONE", "NONE", "5", "4", "OSTX",
                      "NONE", "A", "B", "NONE"}});
    WriteSpeeds({{"57360", "11"}});
    Start();
    const struct {
        uint16_t id;
        const char* prefix;
        uint8_t space, blood, chunks, moveScale;
        int32_t sndFreq;
        const char* fall;
        bool infravision;
    } cases[] = {
        {0xE000, "MCyc", 7, 47, 0, 4, 8, "FAL_03B", true},
        {0xE090, "MTan", 3, 47, 0, 4, 8, "FAL_02B", true},
        {0xE020, "MTan", 7, 47, 0, 4, 8, "FAL_03B", true},
        {0xE010, "MEtn", 7, 47, 0, 11, 8, "FAL_03B", true},  // speed from EXTSPEED
        {0xE030, "", 3, 47, 0, 0, -1, "FAL_02B", true},       // variant 3: no lookup at all
        {0xE0F3, "", 3, 47, 0, 0, -1, "FAL_02B", true},
        {0xE0F1, "MGLA", 3, 47, 0, 9, 8, "FAL_02B", true},
        {0xE070, "MMin", 3, 47, 0, 4, 8, "FAL_03B", true},
        {0xE080, "MMum", 3, 37, 0, 4, 8, "FAL_02B", false},
        {0xE130, "MMyc", 3, 47, 0, 0, 8, "FAL_02B", true},    // group 0x100 without a row
        {0xE105, "GLAV", 4, 60, 61, 0, 5, "FAL_02B", false},  // group 0x100 with one
        {0xE230, "MBrh", 7, 47, 255, 10, 8, "FAL_01B", true},
        {0xE250, "MMyc", 3, 47, 255, 6, 8, "FAL_01B", true},  // unlisted: group values, then the fall-back
        {0xE300, "MGho", 3, 66, 0, 6, 8, "FAL_02B", false},
        {0xE420, "MGo3", 3, 47, 0, 6, 8, "FAL_01B", true},
        {0xE510, "MLi2", 3, 47, 0, 4, 8, "FAL_02B", true},
        {0xEF5A, "MWWe", 3, 56, 0, 6, 8, "FAL_02B", true},
    };
    for (const auto& c : cases) {
        auto p = MakeAs<Monster>(c.id);
        ASSERT_NE(p, nullptr);
        CString strPrefix;
        p->GetAnimationResRef(strPrefix, 0);
        EXPECT_STREQ(strPrefix, c.prefix) << std::hex << c.id;
        EXPECT_EQ(p->GetPersonalSpace(), c.space) << std::hex << c.id;
        EXPECT_EQ(p->GetBloodColor(), c.blood) << std::hex << c.id;
        EXPECT_EQ(p->GetColorChunks(), c.chunks) << std::hex << c.id;
        EXPECT_EQ(p->GetMoveScaleDefault(), c.moveScale) << std::hex << c.id;
        EXPECT_EQ(p->GetMoveScale(), c.moveScale) << std::hex << c.id;
        EXPECT_EQ(p->GetSndWalkFreq(), c.sndFreq) << std::hex << c.id;
        EXPECT_STREQ(p->GetSndFall(nullptr), c.fall) << std::hex << c.id;
        EXPECT_EQ(p->DetectedByInfravision(), c.infravision) << std::hex << c.id;
        EXPECT_STRCASEEQ(p->GetSoundTableName().GetResRefStr(), c.prefix) << std::hex << c.id;
        p->GetAnimationResRef(strPrefix, 0x10);
        EXPECT_STREQ(strPrefix, "");
    }
}

TEST_F(MonsterE000Test, MonsterE000LookupBitmapsReplaced)
{
    for (int n = 1; n <= 5; n++)
        WriteBitmap("rbF18_" + std::to_string(n), std::vector<Bytes>(11, Bytes(101, uint8_t(100 + n))), 8);
    WriteBitmap("rbF22_1", std::vector<Bytes>(11, Bytes(101, 201)), 8);
    WriteBitmap("rbF22_2", std::vector<Bytes>(11, Bytes(101, 202)), 8);
    Start();
    auto pGoblin = Make(0xE410);
    auto pOrc = Make(0xE810);
    auto pPlain = Make(0xE800);
    for (uint8_t nTable = 1; nTable <= 5; nTable++) {
        EXPECT_EQ(pGoblin->GetLookupValue(nTable, 2, 3), 100 + nTable) << int(nTable);
        const uint8_t nBase = nTable <= 4 ? LookupPixel(nTable, 3, 2, nTable == 4 ? 4 : 8) : 0;
        EXPECT_EQ(pOrc->GetLookupValue(nTable, 2, 3), nTable <= 2 ? 200 + nTable : nBase) << int(nTable);
        EXPECT_EQ(pPlain->GetLookupValue(nTable, 2, 3), nBase) << int(nTable);
    }
}

TEST_F(MonsterE000Test, MonsterE000SequencesFallBackOnMissingFiles)
{
    WriteCyclops();
    Start();
    auto p = MakeAs<Monster>(0xE000);
    EXPECT_EQ(Shown(*p), "Sc");
    const struct {
        int16_t sequence, answer;
        const char* shown;
    } cases[] = {
        {1, 1, "Gu"},  {2, 7, "Sc"},  {3, 3, "Sp"},  {4, 4, "GH"}, {5, 5, "De"},  {6, 6, "Sd"},
        {7, 7, "Sc"},  {8, 7, "Sc"},  {9, 9, "Tw"},  {10, 10, "Wk"}, {11, 0, "A1"}, {12, 0, "A2"},
        {14, 7, "Sc"}, {15, 7, "Sc"}, {16, 16, "Sl"}, {0, 0, "Sl"},  {17, 17, "Sl"}, {-1, -1, "Sl"},
    };
    for (const auto& c : cases) {
        p->IncrementFrame();
        EXPECT_EQ(p->SetSequence(c.sequence), c.answer) << c.sequence;
        EXPECT_EQ(Shown(*p), c.shown) << c.sequence;
        EXPECT_EQ(p->m_currentVidCell->GetCurrentFrameId(), 0) << c.sequence;
    }
    // Jab: no "A3" here, so "A2" or "A1" by chance; "MEtn" has neither.
    std::map<std::string, int> picks;
    for (int i = 0; i < 400; i++) {
        EXPECT_EQ(p->SetSequence(13), 0);
        picks[Shown(*p)]++;
    }
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_NEAR(picks["A2"], 200, 40);
    auto pEtn = MakeAs<Monster>(0xE010);
    for (int i = 0; i < 20; i++) {
        pEtn->SetSequence(13);
        EXPECT_EQ(Shown(*pEtn), "A1");
    }
    EXPECT_EQ(pEtn->SetSequence(12), 0);
    EXPECT_EQ(Shown(*pEtn), "A1");
}

TEST_F(MonsterE000Test, MonsterE000FacingElevenWithAndWithoutMirror)
{
    WriteCyclops();
    Start();
    auto pOff = MakeAs<Monster>(0xE000, 11);
    EXPECT_EQ(pOff->m_currentVidCell, pOff->m_currentVidCellExtend);
    EXPECT_EQ(Name(pOff->m_currentVidCell), "MCYCSCE");
    EXPECT_EQ(pOff->m_currentVidCell->m_nCurrentSequence, 5);
    EXPECT_FALSE(pOff->IsMirrored());
    EXPECT_EQ(pOff->m_vidCells[Monster::kSc][0].m_bShadow, 1);

    g_bSpriteMirror = 1;
    auto pOn = MakeAs<Monster>(0xE000, 11);
    EXPECT_EQ(pOn->m_currentVidCell, pOn->m_currentVidCellBase);
    EXPECT_EQ(pOn->m_currentVidCell->m_nCurrentSequence, 3);
    EXPECT_TRUE(pOn->IsMirrored());
    // No extended file is bound, and the stored ones draw no shadow.
    EXPECT_EQ(Name(&pOn->m_vidCells[Monster::kSc][1]), "");
    EXPECT_EQ(pOn->m_vidCells[Monster::kWk][0].m_bShadow, 0);
    EXPECT_EQ(pOn->m_weaponVidCells[0][0].m_bShadow, 0);
    // The stored facings stay unmirrored; 10 to 15 take (17 - f) mod 16 / 2.
    const uint16_t cycles[16] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 2, 2, 1, 1};
    for (int16_t f = 0; f < 16; f++) {
        pOn->SetOrientation(f);
        EXPECT_EQ(pOn->m_currentVidCell->m_nCurrentSequence, cycles[f]) << f;
        EXPECT_EQ(pOn->IsMirrored(), f > 9) << f;
    }
    // The effect rectangle of an 8 x 8 frame centred at (4, 4) mirrors about the position.
    CRect rFx;
    pOn->SetOrientation(11);
    pOn->CalculateFxRect(rFx, CPoint(100, 50), CPoint(3, 4), 2, 8, 8);
    EXPECT_EQ(Edges(rFx), Edges(CRect(95, 48, 103, 56)));
    pOn->SetOrientation(1);
    pOn->CalculateFxRect(rFx, CPoint(100, 50), CPoint(3, 4), 2, 8, 8);
    EXPECT_EQ(Edges(rFx), Edges(CRect(97, 48, 105, 56)));
}

TEST_F(MonsterE000Test, MonsterE000WeaponLayerFollowsTheBody)
{
    WriteCyclops();
    Start();
    auto p = MakeAs<Monster>(0xE000, 3);
    // An empty code, or one without its "A1" file, shows no weapon.
    for (const char* pszCode : {"", "X1"}) {
        p->EquipWeapon(pszCode, nullptr, 0x80, nullptr);
        EXPECT_EQ(p->m_currentVidCellWeapon, nullptr) << pszCode;
        EXPECT_EQ(p->m_weaponInFront, 0u) << pszCode;
    }
    p->SetSequence(10);
    p->IncrementFrame();
    p->EquipWeapon("SW", nullptr, 0x80, nullptr);
    ASSERT_NE(p->m_currentVidCellWeapon, nullptr);
    EXPECT_EQ(p->m_weaponInFront, 1u);
    EXPECT_EQ(Name(p->m_currentVidCellWeapon), "MCYCSWK");
    EXPECT_EQ(Name(&p->m_weaponVidCells[0][0]), "MCYCSA1");
    EXPECT_EQ(p->m_currentVidCellWeapon->m_nCurrentSequence, 1);
    EXPECT_EQ(p->m_currentVidCellWeapon->GetCurrentFrameId(), 1);
    CString body, weapon, third, fourth;
    EXPECT_TRUE(p->GetCurrentResRefs(body, weapon, third, fourth));
    EXPECT_STREQ(body, "MCYCWK");
    EXPECT_STREQ(weapon, "MCYCSWK");
    // The 12 x 12 weapon (centre 6, 6) enlarges the 8 x 8 body's frame.
    CRect rFrame;
    CPoint ptCenter;
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 12, 12)));
    EXPECT_EQ(ptCenter, CPoint(6, 6));

    // Die: the body alone, the weapon still steps with it.
    EXPECT_EQ(p->SetSequence(5), 5);
    EXPECT_EQ(p->m_renderWeapons, 0u);
    EXPECT_EQ(Name(p->m_currentVidCellWeapon), "MCYCSWK");
    p->GetCurrentFrameRect(rFrame, ptCenter, 0);
    EXPECT_EQ(Edges(rFrame), Edges(CRect(0, 0, 8, 8)));
    EXPECT_EQ(ptCenter, CPoint(4, 4));
    const int16_t nWeaponFrame = p->m_currentVidCellWeapon->GetCurrentFrameId();
    p->IncrementFrame();
    EXPECT_EQ(p->m_currentVidCellWeapon->GetCurrentFrameId(), nWeaponFrame + 1);
    // Equipped while dying, the weapon takes the walking pair.
    p->EquipWeapon("SW", nullptr, 0, nullptr);
    EXPECT_EQ(Name(p->m_currentVidCellWeapon), "MCYCSWK");
    EXPECT_EQ(p->m_weaponInFront, 0u);
    p->SetSequence(11);
    EXPECT_EQ(Name(p->m_currentVidCellWeapon), "MCYCSA1");
    EXPECT_EQ(p->m_renderWeapons, 1u);
    p->EquipWeapon("", nullptr, 0, nullptr);
    EXPECT_EQ(p->m_currentVidCellWeapon, nullptr);
    EXPECT_TRUE(p->GetCurrentResRefs(body, weapon, third, fourth));
    EXPECT_STREQ(weapon, "");
}

TEST_F(MonsterE000Test, MonsterE000DrawOrderByDrawnFacingAndWeaponInFront)
{
    WriteCyclops();
    Start();
    StartView();
    // Which layer ends on top of the other at the frame's centre, by drawn
    // facing d: true when it is the body (the weapon went first).
    const struct {
        int16_t d;
        bool bodyOnTop, bodyOnTopInFront;
    } cases[] = {
        {0, false, false}, {1, false, false}, {2, false, false}, {3, true, false},  {5, true, false},
        {7, true, false},  {8, true, true},   {9, false, true},  {12, false, true}, {15, false, true},
    };
    for (uint32_t nFront : {0u, 0x80u}) {
        for (const auto& c : cases) {
            auto p = MakeAs<Monster>(0xE000, uint16_t(c.d));
            p->SetSequence(10);
            p->EquipWeapon("SW", nullptr, nFront, nullptr);
            // An 8 x 8 body over a 12 x 12 weapon, both centred: (6, 6) is covered by both.
            ASSERT_TRUE(Draw(*p));
            const bool bBodyOnTop = (Texel(6, 6) & 0xFF) > 0x40;
            EXPECT_EQ(bBodyOnTop, nFront != 0 ? c.bodyOnTopInFront : c.bodyOnTop) << "d " << c.d << " " << nFront;
            EXPECT_NE(Texel(0, 0) & 0xFF0000, 0u) << "the weapon is drawn";
        }
    }
    // Mirrored: facing 13 is drawn as d = 3, so the weapon goes first.
    g_bSpriteMirror = 1;
    auto p = MakeAs<Monster>(0xE000, 13);
    p->SetSequence(10);
    p->EquipWeapon("SW", nullptr, 0, nullptr);
    ASSERT_TRUE(Draw(*p));
    EXPECT_GT(Texel(6, 6) & 0xFF, 0x40u);
    // Without a weapon drawn (Die), the body alone.
    p->SetSequence(5);
    ASSERT_TRUE(Draw(*p));
    EXPECT_EQ(Texel(6, 6) & 0xFF0000, 0u);
}

TEST_F(MonsterE000Test, MonsterE000TintCombinesWithTheCallersAndIsPutBack)
{
    WriteCyclops();
    Start();
    StartView();
    auto p = MakeAs<Monster>(0xE000);
    p->SetSequence(7);
    p->SetColorEffect(0, 0x05, 0x808080, 0);  // the low nibble is ignored
    EXPECT_EQ(p->m_vidCells[Monster::kA1][1].m_rgbTint, 0x808080u);
    // Red 255 under the combined tint t: (255 t) >> 8.
    const struct {
        uint32_t caller, red;
    } cases[] = {{0xFFFFFF, 127}, {0x808080, 0}, {0xFFFF80, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Draw(*p, c.caller));
        EXPECT_EQ(Texel(4, 4) & 0xFF, c.red) << std::hex << c.caller;
        EXPECT_EQ(p->m_currentVidCell->m_rgbTint, 0x808080u);
    }
    EXPECT_EQ(monster_cells::CombineTint(0x808080, 0x808080), 0x010101u);
    // The weapon layer takes effects only while it is shown; clearing resets the tint.
    p->SetColorEffect(1, 0x10, 0x204060, 4);
    EXPECT_EQ(p->m_weaponVidCells[0][0].GetEffectColor(1, 0), nullptr);
    p->EquipWeapon("SW", nullptr, 0, nullptr);
    p->SetColorEffectAll(2, 0x204060, 4);
    ASSERT_NE(p->m_weaponVidCells[3][1].GetEffectColor(2, 0), nullptr);
    EXPECT_EQ(p->m_weaponVidCells[3][1].m_nEffectFlags, 1);
    p->ClearColorEffectsAll();
    EXPECT_EQ(p->m_weaponVidCells[3][1].GetEffectColor(2, 0), nullptr);
    EXPECT_EQ(p->m_vidCells[Monster::kSc][0].m_rgbTint, 0xFFFFFFu);
    EXPECT_EQ(p->m_vidCells[Monster::kSc][0].m_nEffectFlags, 0);
}

TEST_F(MonsterE000Test, MonsterE000FootstepsByGroup)
{
    Start();
    const struct {
        uint16_t id;
        std::map<std::string, int> names;  // every name it may give, each about equally often
    } cases[] = {
        {0xE400, {{"WAL_26a", 0}, {"WAL_26", 0}}},
        {0xE000, {{"WAL_09a", 0}, {"WAL_09b", 0}, {"WAL_09c", 0}, {"WAL_09", 0}}},
        {0xE0F2, {{"WAL_09a", 0}, {"WAL_09b", 0}, {"WAL_09c", 0}, {"WAL_09", 0}}},
        {0xEF10, {{"WAL_01a", 0}, {"WAL_01b", 0}, {"WAL_01c", 0}, {"WAL_01", 0}}},
        {0xE100, {}},
        {0xE0F3, {}},
    };
    for (const auto& c : cases) {
        auto p = Make(c.id);
        std::map<std::string, int> seen;
        for (int i = 0; i < 400; i++) {
            char sz[8] = {};
            const char* pszName = p->GetSndWalk(sz, 3);
            if (pszName != nullptr)
                seen[pszName]++;
        }
        EXPECT_EQ(seen.size(), c.names.size()) << std::hex << c.id;
        for (const auto& [name, count] : seen) {
            EXPECT_EQ(c.names.count(name), 1u) << name;
            EXPECT_NEAR(count, 400 / int(c.names.size()), 50) << name;
        }
    }
}

TEST_F(MonsterE000Test, MonsterE000FamilyDrawFlagsByFacingAndOption)
{
    WriteCyclops();
    Start();
    CVistaron& view = StartView();
    constexpr uint32_t kFamilyFlagBits = 0x10 | 0x4 | 0x1 | 0x80 | 0x2;
    const struct {
        int32_t bMirrorOption;
        int16_t nFacing;
        uint32_t dwFlags;
    } cases[] = {
        {0, 11, 0x4 | 0x80},  // the extended file, with its shadow
        {0, 3, 0x4 | 0x80},
        {1, 11, 0x10 | 0x1},  // a stored facing mirrored, keyed
        {1, 3, 0x1},
    };
    for (const auto& c : cases) {
        g_bSpriteMirror = c.bMirrorOption;
        auto p = MakeAs<Monster>(0xE000, uint16_t(c.nFacing));
        ASSERT_TRUE(Draw(*p));
        EXPECT_EQ(view.GetLastCellFlags() & kFamilyFlagBits, c.dwFlags)
            << "mirror " << c.bMirrorOption << " facing " << c.nFacing;
    }
}
