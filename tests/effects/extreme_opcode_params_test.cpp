// Every effect opcode that has a class, applied through the creature's
// effect pass with each of its numbers at the ends of the 32-bit word: the
// two parameters, the duration, both dice words and the special word in
// turn, lasting and permanent, to a living creature, a dead one and a party
// member. Its resource names an item, a spell and a creature that exist. No
// effect may overflow or read out of bounds on the way.
//
// Opcodes skipped (no class):
//   61   no effect of its own
//   318  no effect of its own
// Every other opcode 0..323 is swept.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "game/ObjectTable.h"
#include "messages/ObjectMessageHandler.h"

namespace extreme_opcode_test {

constexpr uint16_t kLastOpcode = 323;
constexpr int kPassesEach = 2;
// The resource every effect names: an item, a spell and a creature.
constexpr const char* kResource = "OSKEEP";

// The words each field takes in turn; -1 is 0xFFFFFFFF as the record holds it.
constexpr uint32_t kExtremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

// Who takes the effect: a creature of the area, a dead one, a party member.
enum EWho { kLiving, kDead, kMember };

enum EField { kParam1, kParam2, kDuration, kDiceCount, kDiceSize, kSpecial, kFields };

// The first parameter is swept under each of the modes most opcodes give
// the second (add, set, percent); the other fields under mode 0.
constexpr uint32_t kModes[] = {0, 1, 2};

CItemEffectRecord Swept(uint16_t nOpcode, uint16_t nTiming, EField eField, uint32_t nValue, uint32_t nMode)
{
    CItemEffectRecord record = effect_fixture::EffectRecord(nOpcode, nTiming, 1, nMode, 6);
    std::memcpy(record.m_resRef, kResource, std::strlen(kResource));
    uint32_t* const fields[kFields] = {&record.m_nParam1,    &record.m_nParam2,   &record.m_nDuration,
                                       &record.m_nDiceCount, &record.m_nDiceSize, &record.m_nSpecial};
    *fields[eField] = nValue;
    return record;
}

class ExtremeOpcodeParams : public effect_fixture::CreatureAreaTest,
                            public testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        // One name for an item, a spell and a creature: whichever an effect
        // looks its resource up as, it finds.
        itm_writer::Bytes item = itm_writer::Write(itm_writer::Item());
        WriteOverride(std::string(kResource) + ".itm", std::string(item.begin(), item.end()));
        spl_writer::Bytes spell = spl_writer::Write(spl_writer::OneAbilitySpell());
        WriteOverride(std::string(kResource) + ".spl", std::string(spell.begin(), spell.end()));
        WriteCreature(kResource, cre_writer::Creature());
        StartInArea("OSWILD", 136, 1000, true);
    }

    CGameSprite* Enter(bool bDead, CPoint pt)
    {
        cre_writer::Creature c;
        c.hitPoints = bDead ? 0 : 10;
        return EnterRecord(cre_writer::Write(c), bDead ? "OSDEAD" : "OSLIVE", pt);
    }

    // The area built here gives the creature up even when it has left the
    // area (an effect moved it on), so that nothing is freed twice.
    void Remove(int32_t nId)
    {
        CGameObject* p = nullptr;
        if (CObjectTable::GetObject(nId, p) == 0 && p != nullptr) {
            m_pArea->ReleaseObject(p);
            p->RemoveAndDelete();
        }
    }

    // The effect put on a fresh creature and taken up by a few passes; the
    // messages it posts are run too.
    void RunCase(const CItemEffectRecord& record, EWho eWho)
    {
        CGameSprite* p = Enter(eWho == kDead, CPoint(200, 200));
        const int32_t nId = p->GetId();
        if (eWho == kMember)
            EXPECT_TRUE(m_pGame->AddCharacterToParty(nId, -1));
        CGameEffect* pEffect = effect_fixture::MakeEffect(record);
        ASSERT_NE(pEffect, nullptr) << record.m_nOpcode;
        pEffect->SetSourceId(nId, -1);
        Apply(p, pEffect);
        for (int n = 1; n < kPassesEach; n++) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(nId, pObject) != 0 || pObject != p)
                break;
            Rebuild(p);
        }
        Handler().Update();
        Handler().FlushQueue();
        uint8_t bWasJoinRequest = 0;
        if (m_pGame->GetPartySlot(nId) != -1)
            m_pGame->RemoveCharacterFromParty(nId, bWasJoinRequest);
        Remove(nId);
        Handler().FlushQueue();
        m_pArea->UpdateObjectLists();
    }
};

// One word a test, in every field of every opcode.
TEST_P(ExtremeOpcodeParams, EveryOpcodeTakesTheWordInEveryField)
{
    const uint32_t nValue = GetParam();
    for (uint16_t nOpcode = 0; nOpcode <= kLastOpcode; nOpcode++) {
        if (nOpcode == 61 || nOpcode == 318)
            continue;
        for (uint16_t nTiming : {0, 1})
            for (int f = 0; f < kFields; f++)
                for (uint32_t nMode : kModes) {
                    if (nMode != 0 && f != kParam1)
                        continue;
                    for (EWho eWho : {kLiving, kDead, kMember}) {
                        // Named on the error stream first: a sanitizer
                        // report ends the process before an assertion could.
                        std::fprintf(stderr, "sweep: opcode %u timing %u field %d value 0x%x mode %u on %d\n",
                                     nOpcode, nTiming, f, nValue, nMode, int(eWho));
                        RunCase(Swept(nOpcode, nTiming, EField(f), nValue, nMode), eWho);
                        if (HasFatalFailure())
                            return;
                    }
                }
    }
}

INSTANTIATE_TEST_SUITE_P(Words, ExtremeOpcodeParams, testing::ValuesIn(kExtremes));

// A level drain of the lowest value, down to a level (mode 1) and by a
// percentage (mode 2), lasting and permanent: the drain is held to its 16
// bits and the first level, stored or current, stays within 0..50.
TEST_F(ExtremeOpcodeParams, LevelDrainOfTheLowestValueInEachMode)
{
    for (uint32_t nMode : {1u, 2u})
        for (uint16_t nTiming : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << nMode << " timing " << nTiming);
            cre_writer::Creature c;
            c.levels[0] = 8;
            CGameSprite* p = EnterRecord(cre_writer::Write(c), "OSDRAIN");
            CItemEffectRecord record = effect_fixture::EffectRecord(96, nTiming, 0x80000000, nMode, 60);
            Apply(p, effect_fixture::MakeEffect(record));
            Rebuild(p);
            EXPECT_LE(p->GetDerivedStats().m_level1, 50);
            EXPECT_LE(p->GetBaseStats().m_level1, 50);
            Remove(p->GetId());
            Handler().FlushQueue();
        }
}

}  // namespace extreme_opcode_test
