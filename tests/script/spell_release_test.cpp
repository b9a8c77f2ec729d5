// Releases of spells and item abilities: each effect handed over by its
// target kind at an object and at a point, the ability chosen by casting
// level, the modifiers of a surge, the range check, the spell-cast
// triggers, item abilities, and damaged spell resources.
#include "spell_fixture.h"

#include <cstdlib>
#include <list>
#include <memory>

#include "creature/SpellLink.h"
#include "projectile/pro_writer.h"
#include "script/SpellRelease.h"

namespace {

constexpr uint32_t kResistanceBits = CGameEffect::kIgnoresResistance | CGameEffect::kSkipsImmunity;

}  // namespace

class SpellReleaseTest : public SpellTest {
protected:
    void WriteInstallationMore() override
    {
        for (uint8_t nKind = 0; nKind <= 10; nKind++)
            WriteSpell("SPKIND" + std::to_string(nKind), OneAbility({nKind}));
        spl_writer::Spell levels = OneAbility({2, 2});
        levels.abilities[0].projectile = 11;
        levels.abilities.push_back(levels.abilities[0]);
        levels.abilities[1].minLevel = 3;
        levels.abilities[1].projectile = 12;
        levels.abilities[1].effects[0].timing = 0;
        levels.abilities[1].effects[0].duration = 60;
        WriteSpell("SPLEVELS", levels);  // level 1: projectile 11; level 3: 12
        spl_writer::Spell high = OneAbility({1});
        high.abilities[0].minLevel = 5;
        WriteSpell("SPHIGH", high);
        spl_writer::Spell ranged = OneAbility({1});
        ranged.abilities[0].range = 10;
        WriteSpell("SPRANGE", ranged);
        for (uint16_t nType : {1, 2, 4}) {
            spl_writer::Spell typed = OneAbility({});
            typed.type = nType;
            typed.level = 3;
            WriteSpell("SPWI30" + std::to_string(nType), typed);
        }
        itm_writer::Item wand = Plain(35);
        itm_writer::Ability zap;
        zap.type = 3, zap.projectile = 7;
        ability_effect_writer::Effect onFirst, onSecond;
        onFirst.opcode = onSecond.opcode = 17;
        onFirst.target = 1, onSecond.target = 2;
        zap.effects = {onFirst, onSecond};
        itm_writer::Ability touch = zap;
        touch.range = 0xFFFF;
        itm_writer::Ability none;
        none.type = 0;
        wand.abilities = {zap, touch, none};
        WriteItem("WANDZ", wand);
    }

    // The caster, its target, a bystander of the target's kind, and a party
    // of two whose first member stands in the area.
    void Stage()
    {
        m_pCaster = Stand(CPoint(200, 200), 5);
        m_pTarget = Stand(CPoint(300, 200), 7);
        m_pBystander = Stand(CPoint(400, 200), 7);
        std::vector<int32_t> party = MakeParty({0, 0});
        m_nMember1 = party[0], m_nMember2 = party[1];
        Sprite(m_nMember1)->AddToArea(m_pArea, CPoint(500, 200), 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
    }

    std::string Label(int32_t nId) const
    {
        return nId == m_pCaster->GetId()      ? "C"
               : nId == m_pTarget->GetId()    ? "T"
               : nId == m_pBystander->GetId() ? "B"
               : nId == m_nMember1            ? "P"
               : nId == m_nMember2            ? "Q"
                                              : "";
    }

    // Who received the cast's effects ("proj" for the projectile), sorted,
    // and the resistance bits they all carry (-1 when they differ).
    std::pair<std::string, int64_t> Receivers(size_t nFiredBefore)
    {
        std::vector<std::string> labels;
        int64_t nBits = -2;
        auto note = [&](const CGameEffect* pEffect) {
            int64_t n = pEffect->GetResistanceFlags() & kResistanceBits;
            nBits = nBits == -2 || nBits == n ? n : -1;
        };
        for (const auto& [nId, effects] : QueuedEffects()) {
            for (const CGameEffect* pEffect : effects) {
                if (pEffect->GetOpcode() == 0)
                    continue;  // the caster's casting glow, not one of the ability's effects
                if (!Label(nId).empty())
                    labels.push_back(Label(nId)), note(pEffect);
            }
        }
        if (FiredCount() > nFiredBefore) {
            const fired_shots::CFiredShot shot = *LastFired();
            for (const CGameEffect* pEffect : shot.GetCarriedEffects())
                labels.push_back("proj"), note(pEffect);
        }
        std::sort(labels.begin(), labels.end());
        std::string text;
        for (const std::string& label : labels)
            text += (text.empty() ? "" : " ") + label;
        return {text, nBits == -2 ? 0 : nBits};
    }

    CGameSprite* m_pCaster = nullptr;
    CGameSprite* m_pTarget = nullptr;
    CGameSprite* m_pBystander = nullptr;
    int32_t m_nMember1 = -1;
    int32_t m_nMember2 = -1;
    std::list<std::vector<uint8_t>> m_truncated;  // data of damaged resources
};

TEST_F(SpellReleaseTest, EffectsGoWhereTheirTargetKindSays)
{
    Stage();
    const struct {
        uint8_t nKind;
        const char* pszAtObject;
        uint32_t nObjectBits;
        const char* pszAtPoint;
        uint32_t nPointBits;
    } cases[] = {
        {1, "C", 2, "C", 2},
        {2, "proj", 0, "", 0},    // the plain projectile at a point reaches nobody
        {3, "P Q", 4, "P Q", 4},
        {4, "B C P T", 4, "B C P T", 4},
        {5, "B C T", 4, "B C T", 4},
        {6, "C", 4, "C", 4},      // the caster's specific kind, as it is in no party
        {7, "B T", 4, "", 0},     // the target's kind; a point has none
        {8, "B P T", 4, "B P T", 4},
        {9, "proj", 2, "", 0},    // not even the caster
        {0, "", 0, "", 0},
        {10, "", 0, "", 0},
    };
    for (const auto& c : cases) {
        const std::string name = "SPKIND" + std::to_string(c.nKind);
        size_t nFired = FiredCount();
        EXPECT_EQ(m_pCaster->CastSpell(Spell(name.c_str()), m_pTarget, false, -1, nullptr, true, false), -1);
        auto received = Receivers(nFired);
        EXPECT_EQ(received.first, c.pszAtObject) << "kind " << int(c.nKind) << " at an object";
        EXPECT_EQ(received.second, c.nObjectBits) << "kind " << int(c.nKind) << " at an object";
        EXPECT_EQ(FiredCount(), nFired + 1);
        RunMessages();

        nFired = FiredCount();
        EXPECT_EQ(m_pCaster->CastSpellAtPoint(Spell(name.c_str()), CPoint(300, 200), false, -1, nullptr, true, false),
                  -1);
        received = Receivers(nFired);
        EXPECT_EQ(received.first, c.pszAtPoint) << "kind " << int(c.nKind) << " at a point";
        EXPECT_EQ(received.second, c.nPointBits) << "kind " << int(c.nKind) << " at a point";
        RunMessages();
    }
}

TEST_F(SpellReleaseTest, EffectFieldsAndTheProjectileFired)
{
    Stage();
    ASSERT_EQ(m_pCaster->CastSpell(Spell("SPKIND1"), m_pTarget, false, -1, nullptr, true, false), -1);
    const CGameEffect* pEffect = QueuedEffects()[m_pCaster->GetId()].at(0);
    EXPECT_EQ(pEffect->GetSourceId(), m_pCaster->GetId());
    EXPECT_EQ(pEffect->GetSecondObjectId(), m_pTarget->GetId());
    EXPECT_EQ(pEffect->GetRecord().m_nSourceX, 200);
    EXPECT_EQ(pEffect->GetRecord().m_nTargetX, 300);
    const std::optional<fired_shots::CFiredShot> pFired = LastFired();
    ASSERT_TRUE(pFired.has_value());
    EXPECT_EQ(pFired->GetProjectileType(), 4);  // number 5
    EXPECT_EQ(pFired->GetFiredTarget(), m_pTarget->GetId());
    EXPECT_EQ(pFired->GetFiredHeight(), 0);  // the plain projectile meets no one at height
    auto shown = Queued<CMessageFireProjectile>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetProjectileType(), 4);
    EXPECT_EQ(m_pCaster->GetLastFeedBackKind(), 5);
    EXPECT_EQ(GlowsTo(m_pCaster->GetId()), 1u);
    EXPECT_TRUE(m_pCaster->GetCastingSound().GetResRef() == kSpellSound);
    RunMessages();

    ASSERT_EQ(m_pCaster->CastSpellAtPoint(Spell("SPKIND1"), CPoint(40, 50), false, -1, nullptr, true, false), -1);
    pEffect = QueuedEffects()[m_pCaster->GetId()].at(0);
    EXPECT_EQ(pEffect->GetSecondObjectId(), -1);
    EXPECT_EQ(pEffect->GetRecord().m_nTargetY, 50);
    EXPECT_EQ(LastFired()->GetFiredTarget(), -1);
    EXPECT_EQ(LastFired()->GetFiredPoint().x, 40);
}

TEST_F(SpellReleaseTest, AbilityByCastingLevel)
{
    Stage();
    // A caster below the first ability's level: nothing happens at all.
    EXPECT_EQ(m_pCaster->CastSpell(Spell("SPHIGH"), m_pTarget, false, -1, nullptr, true, false), -2);
    EXPECT_EQ(m_pCaster->CastSpellAtPoint(Spell("SPHIGH"), CPoint(1, 1), false, -1, nullptr, true, false), -2);
    EXPECT_EQ(m_pCaster->CastSpell(Spell("NOSUCH"), m_pTarget, false, -1, nullptr, true, false), -2);
    EXPECT_EQ(m_pCaster->CastSpell(Spell("SPKIND1"), nullptr, false, -1, nullptr, true, false), -2);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
    EXPECT_EQ(FiredCount(), 0u);

    const struct {
        const char* pszWhat;
        bool bCreature;
        uint8_t nLevel;
        uint16_t nProjectile;
    } cases[] = {
        {"a level-1 mage", true, 1, 10},
        {"a level-4 mage takes the last ability it reaches", true, 4, 11},
        {"a container casts at level 1", false, 0, 10},
    };
    for (const auto& c : cases) {
        CGameAIObject* pCaster = c.bCreature ? static_cast<CGameAIObject*>(Stand(CPoint(220, 220), 0, 1, c.nLevel)) : Chest();
        EXPECT_EQ(pCaster->CastSpell(Spell("SPLEVELS"), m_pTarget, false, -1, nullptr, true, false), -1) << c.pszWhat;
        EXPECT_EQ(LastFired()->GetProjectileType(), c.nProjectile) << c.pszWhat;
        RunMessages();
    }
    // A container gives no feedback and makes no sound, so no creature state
    // changed; the level-4 caster's release was shown once.
}

TEST_F(SpellReleaseTest, ModifiersOfASurge)
{
    Stage();
    CGameSprite* pMage = Stand(CPoint(220, 220), 0, 1, 4);
    CCastModifiers half;
    half.m_nLevelPercent = 50;       // 4 -> 2: the first ability
    half.m_nSpeedPercent = 50;
    half.m_nDurationPercent = 50;
    half.m_nSaveBonus = 3;
    ASSERT_EQ(pMage->CastSpell(Spell("SPLEVELS"), m_pTarget, false, -1, &half, true, false), -1);
    EXPECT_EQ(LastFired()->GetProjectileType(), 10);
    EXPECT_EQ(LastFired()->GetCarriedEffects().at(0)->GetSaveBonus(), 3);
    EXPECT_EQ(GlowsTo(pMage->GetId()), 0u);  // no visuals or sound with modifiers
    EXPECT_TRUE(pMage->GetCastingSound().GetResRef().IsEmpty());
    RunMessages();

    CCastModifiers low;
    low.m_nLevelPercent = 50;  // 1 -> 0, which becomes 1
    ASSERT_EQ(m_pCaster->CastSpell(Spell("SPLEVELS"), m_pTarget, false, -1, &low, true, false), -1);
    RunMessages();

    CCastModifiers full;
    full.m_nDurationPercent = 50;  // the level-3 ability's effect runs 60 seconds
    full.m_nProjectileOverride = 41;  // a number without a class of its own: it delivers at once
    ASSERT_EQ(pMage->CastSpell(Spell("SPLEVELS"), m_pTarget, false, -1, &full, true, false), -1);
    EXPECT_EQ(LastFired()->GetProjectileType(), 40);
    EXPECT_EQ(LastFired()->GetCarriedEffects().at(0)->GetDuration(), 30u);
    RunMessages();

    CCastModifiers empty;
    empty.m_bApplyEffects = 0;
    const size_t nFired = FiredCount();
    ASSERT_EQ(pMage->CastSpell(Spell("SPKIND1"), m_pTarget, false, -1, &empty, true, false), -1);
    EXPECT_EQ(FiredCount(), nFired + 1);
    EXPECT_TRUE(LastFired()->GetCarriedEffects().empty());
    EXPECT_TRUE(QueuedEffects().empty());
    EXPECT_FALSE(TriggersTo(m_pTarget->GetId()).empty());
    RunMessages();

    CCastModifiers self;
    self.m_bSelfByProjectile = 1;
    ASSERT_EQ(pMage->CastSpell(Spell("SPKIND1"), m_pTarget, false, -1, &self, true, false), -1);
    EXPECT_EQ(LastFired()->GetCarriedEffects().size(), 1u);
    EXPECT_TRUE(QueuedEffects().empty());
}

TEST_F(SpellReleaseTest, KindTwoAtOneselfPassesResistanceOnlyWhereTheProjectileReachesTheCaster)
{
    Stage();
    ASSERT_EQ(m_pCaster->CastSpell(Spell("SPKIND2"), m_pCaster, false, -1, nullptr, true, false), -1);
    EXPECT_EQ(LastFired()->GetCarriedEffects().at(0)->GetResistanceFlags() & 2u, 2u);

    // A projectile that keeps clear of its caster, or that affects only
    // other kinds, leaves the resistance test in place.
    const struct {
        uint32_t dwFlags;
        uint8_t nSide;
        uint32_t nBits;
    } cases[] = {{0, 0, 2}, {CProjectile::kHeaderSkipPrimary, 0, 0}, {0, 200, 2}};
    for (const auto& c : cases) {
        // The plain projectile has no target specifier of its own: it
        // reaches everyone, whatever it is given.
        pro_writer::Projectile header;
        header.flags = c.dwFlags;
        const pro_writer::Bytes bytes = pro_writer::Write(header);
        std::unique_ptr<CProjectile> pProjectile(new CProjectileNone(bytes.data() + 8));
        CObjectSpecifier only = CObjectSpecifier::EmptySpecifier();
        only.SetEnemyAlly(c.nSide);
        pProjectile->SetTargetSpecifier(only);
        CItemEffectRecord record;
        InitItemEffect(record, 17);
        record.m_nTargetType = 2;
        spell_release::CHandOver how;
        how.m_pCaster = m_pCaster, how.m_pTarget = m_pCaster, how.m_pProjectile = pProjectile.get();
        spell_release::HandOverEffect(CGameEffect::DecodeEffect(record, CPoint(), -1, CPoint(), -1), how);
        ASSERT_EQ(pProjectile->GetCarriedEffects().size(), 1u);
        EXPECT_EQ(pProjectile->GetCarriedEffects().front()->GetResistanceFlags() & 2u, c.nBits) << c.dwFlags;
    }
}

TEST_F(SpellReleaseTest, RangeCheck)
{
    Stage();
    // Range 10 cells: (200, 200) to (360, 200) is 10 cells, to (376, 200) 11.
    CGameSprite* pNear = Stand(CPoint(360, 200));
    CGameSprite* pFar = Stand(CPoint(376, 200));
    EXPECT_EQ(m_pCaster->CastSpell(Spell("SPRANGE"), pNear, true, 36937, nullptr, true, false), -1);
    RunMessages();
    EXPECT_EQ(m_pCaster->CastSpell(Spell("SPRANGE"), pFar, false, 36937, nullptr, true, false), -1);
    RunMessages();
    const size_t nFired = FiredCount();
    EXPECT_EQ(m_pCaster->CastSpell(Spell("SPRANGE"), pFar, true, 36937, nullptr, true, false), -2);
    auto texts = Queued<CMessageDisplayText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), 36937);
    EXPECT_EQ(texts[0]->GetTarget(), m_pCaster->GetId());
    EXPECT_EQ(m_pCaster->CastSpellAtPoint(Spell("SPRANGE"), CPoint(376, 200), true, -1, nullptr, true, false), -2);
    EXPECT_EQ(Handler().GetQueuedCount(), 1);  // no text without one given
    RunMessages();
    // Anything but a creature fails silently.
    Chest()->SetPosition(CPoint(200, 200));
    EXPECT_EQ(Chest()->CastSpell(Spell("SPRANGE"), pFar, true, 36937, nullptr, true, false), -2);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
    EXPECT_EQ(FiredCount(), nFired);
}

TEST_F(SpellReleaseTest, SpellCastTriggersByType)
{
    Stage();
    const int32_t nRunner = m_pArea->GetScriptRunnerId();
    const struct {
        const char* pszSpell;
        uint16_t nTrigger;
    } cases[] = {{"SPWI301", 145}, {"SPWI302", 166}, {"SPWI304", 167}};
    for (const auto& c : cases) {
        ASSERT_EQ(m_pCaster->CastSpell(Spell(c.pszSpell), m_pTarget, false, -1, nullptr, true, false), -1);
        EXPECT_EQ(TriggersTo(m_pBystander->GetId()), std::vector<uint16_t>{c.nTrigger}) << c.pszSpell;
        EXPECT_EQ(TriggersTo(m_pTarget->GetId()), (std::vector<uint16_t>{c.nTrigger, 161})) << c.pszSpell;
        if (nRunner != -1) {
            EXPECT_EQ(TriggersTo(nRunner), std::vector<uint16_t>{c.nTrigger}) << c.pszSpell;
        }
        for (const CMessageAddTrigger* pMessage : Queued<CMessageAddTrigger>()) {
            // The spell id of "SPWI30n" at level 3: 2000 + 300 + n.
            EXPECT_EQ(pMessage->GetTrigger().GetInt1(), 2300 + atoi(c.pszSpell + 5)) << c.pszSpell;
            EXPECT_EQ(pMessage->GetTrigger().GetObject().GetInstance(), m_pCaster->GetId());
        }
        RunMessages();
        // At a point: no trigger 161.
        ASSERT_EQ(m_pCaster->CastSpellAtPoint(Spell(c.pszSpell), CPoint(300, 200), false, -1, nullptr, true, false),
                  -1);
        EXPECT_EQ(TriggersTo(m_pTarget->GetId()), std::vector<uint16_t>{c.nTrigger}) << c.pszSpell;
        RunMessages();
    }
}

TEST_F(SpellReleaseTest, ItemAbilities)
{
    Stage();
    const CItem wand(Name("WANDZ"), 1, 1, 1, 0, 0);
    ASSERT_EQ(m_pCaster->UseItemAbilityOn(wand, 0, m_pTarget), -1);
    EXPECT_EQ(QueuedEffects()[m_pCaster->GetId()].size(), 1u);  // kind 1 to the user
    EXPECT_EQ(LastFired()->GetProjectileType(), 6);
    EXPECT_EQ(LastFired()->GetCarriedEffects().size(), 1u);
    EXPECT_EQ(LastFired()->GetCarriedEffects()[0]->GetRecord().m_nCastingLevel, 10u);
    EXPECT_TRUE(Queued<CMessageAddTrigger>().empty());
    RunMessages();
    ASSERT_EQ(m_pCaster->UseItemAbilityAtPoint(wand, 1, CPoint(10, 10)), -1);
    EXPECT_EQ(LastFired()->GetProjectileType(), 0);  // range 0xFFFF: none of its own
    RunMessages();
    const size_t nFired = FiredCount();
    EXPECT_EQ(m_pCaster->UseItemAbilityOn(wand, 2, m_pTarget), -2);  // an ability of type 0
    EXPECT_EQ(m_pCaster->UseItemAbilityOn(wand, 3, m_pTarget), -2);
    EXPECT_EQ(m_pCaster->UseItemAbilityOn(wand, 0, nullptr), -2);
    EXPECT_EQ(Handler().GetQueuedCount(), 0);
    EXPECT_EQ(FiredCount(), nFired);
}

TEST_F(SpellReleaseTest, TruncatedSpellHasNoAbility)
{
    Stage();
    spl_writer::Bytes whole = spl_writer::Write(OneAbility({1, 1}));
    const struct {
        const char* pszName;
        size_t nKeep;
    } cases[] = {
        {"SPCUT1", whole.size() - 1},  // the last effect record cut short
        {"SPCUT2", 0x80},              // the abilities cut short
        {"SPCUT3", 0x40},              // the header cut short
    };
    for (const auto& c : cases) {
        CRes* pRes = GetResObject(Name(c.pszName), RES_TYPE_SPL, true);
        ASSERT_NE(pRes, nullptr);
        m_truncated.emplace_back(whole.begin(), whole.begin() + long(c.nKeep));
        pRes->SetData(m_truncated.back().data(), uint32_t(c.nKeep), 0, true);
        CSpellLink link(Spell(c.pszName));
        EXPECT_EQ(link.GetAbilityCount(), 0) << c.pszName;
        EXPECT_EQ(link.GetAbility(0), nullptr) << c.pszName;
        EXPECT_EQ(link.CreateAbilityEffect(0, 0, m_pCaster), nullptr) << c.pszName;
        EXPECT_EQ(m_pCaster->CastSpell(Spell(c.pszName), m_pTarget, false, -1, nullptr, true, false), -2);
        EXPECT_EQ(Handler().GetQueuedCount(), 0) << c.pszName;
    }
}
