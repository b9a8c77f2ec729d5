#pragma once

// The started game with area "OSTAR1" shown, spells written by the spell
// writer into the installation, creatures standing in the area's front
// list, and readers of the effects, triggers and projectiles that a cast
// leaves behind.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "creature/spl_writer.h"
#include "effects/GameEffect.h"
#include "projectile/ProjectileArea.h"
#include "projectile/fired_shots.h"

class SpellTest : public CreationTest {
protected:
    void WriteSpell(const std::string& name, const spl_writer::Spell& spell) const
    {
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride(name + ".spl", std::string(bytes.begin(), bytes.end()));
    }

    // A spell of one ability (from level 1) with one effect of each kind.
    static spl_writer::Spell OneAbility(std::vector<uint8_t> kinds, uint16_t nSpeed = 0, uint16_t nProjectile = 5)
    {
        spl_writer::Spell spell;
        spell.sound = kSpellSound;
        spl_writer::Ability ability;
        ability.speed = nSpeed;
        ability.projectile = nProjectile;
        for (uint8_t nKind : kinds) {
            spl_writer::Effect effect;
            effect.opcode = 17;
            effect.target = nKind;
            ability.effects.push_back(effect);
        }
        spell.abilities.push_back(ability);
        return spell;
    }

    // A creature of that class, level and specific byte standing in the
    // front list at pt; the object table owns it.
    CGameSprite* Stand(const CPoint& pt, uint8_t nSpecific = 0, uint8_t nClass = 1, uint8_t nLevel = 1)
    {
        cre_writer::Creature c;
        c.klass = nClass;
        c.levels[0] = nLevel;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "spell test");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        CObjectSpecifier typeAI = pSprite->GetAIType();
        typeAI.SetSpecific(nSpecific);
        pSprite->SetAITypeEx(typeAI, true, true);
        return pSprite;
    }

    // Every spell of OneAbility plays this sound when its cast sequence
    // starts.
    static constexpr const char* kSpellSound = "OSCHANT";

    // Casting glows of graphic 0 queued to an object: opcode 0 lasting the
    // 4 ticks a glow outlasts its casting time.
    size_t GlowsTo(int32_t nId)
    {
        size_t n = 0;
        std::map<int32_t, std::vector<const CGameEffect*>> effects = QueuedEffects();
        for (const CGameEffect* pEffect : effects[nId])
            n += pEffect->GetOpcode() == 0 && pEffect->GetDuration() == 4 ? 1 : 0;
        return n;
    }

    // The queued effects, by receiver.
    std::map<int32_t, std::vector<const CGameEffect*>> QueuedEffects()
    {
        std::map<int32_t, std::vector<const CGameEffect*>> effects;
        // A projectile's deliveries are its shot's (Fired), not the cast's own.
        std::vector<const CObjectMessage*> deliveries;
        (void)fired_shots::Queued(Handler(), &deliveries);
        for (const CMessageAddEffect* pMessage : Queued<CMessageAddEffect>())
            if (std::find(deliveries.begin(), deliveries.end(), pMessage) == deliveries.end())
                effects[pMessage->GetTarget()].push_back(pMessage->GetEffect());
        return effects;
    }

    // The ids of the queued triggers sent to an object.
    std::vector<uint16_t> TriggersTo(int32_t nId)
    {
        std::vector<uint16_t> ids;
        for (const CMessageAddTrigger* pMessage : Queued<CMessageAddTrigger>())
            if (pMessage->GetTarget() == nId)
                ids.push_back(pMessage->GetTrigger().GetId());
        return ids;
    }

    // The shots fired, oldest first: those whose messages ran already, then
    // those still queued (projectile/fired_shots.h).
    std::vector<fired_shots::CFiredShot> Fired()
    {
        std::vector<fired_shots::CFiredShot> shots = m_ranShots;
        for (fired_shots::CFiredShot& shot : fired_shots::Queued(Handler()))
            shots.push_back(std::move(shot));
        return shots;
    }
    // The last shot; none when nothing was fired.
    std::optional<fired_shots::CFiredShot> LastFired()
    {
        std::vector<fired_shots::CFiredShot> shots = Fired();
        if (shots.empty())
            return std::nullopt;
        return shots.back();
    }
    size_t FiredCount() { return Fired().size(); }
    // Runs the queued messages, keeping the shots among them.
    void RunMessages()
    {
        for (fired_shots::CFiredShot& shot : fired_shots::Queued(Handler()))
            m_ranShots.push_back(std::move(shot));
        Handler().Update();
    }

    std::vector<fired_shots::CFiredShot> m_ranShots;  // shots whose messages ran

    static CObjectSpecifier ByInstance(const CGameObject& object)
    {
        CObjectSpecifier specifier = CObjectSpecifier::EmptySpecifier();
        specifier.SetInstance(object.GetId());
        return specifier;
    }

    static CResRef Spell(const char* pszName) { return Name(pszName); }
};
