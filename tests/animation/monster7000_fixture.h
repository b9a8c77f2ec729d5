#pragma once

// Family 0x7000's tests: animations made by the factory over an
// installation whose override folder holds the test's files, and the rule
// rows of the ids that the family looks up.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "animation/CreatureAnimation7000.h"
#include "animation/CreatureAnimation7000B.h"
#include "animation/animation_fixture.h"
#include "app/OstrelMesoth.h"

class Monster7000Test : public AnimationTest {
protected:
    void TearDown() override
    {
        g_bSpriteMirror = m_bSpriteMirrorBefore;
        AnimationTest::TearDown();
    }

    // EXTANIM: one row per id (decimal), cells in the table's column order
    // from DETECTED_BY_INFRAVISION, SPLIT_BAMS, COLOR_BLOOD, COLOR_CHUNKS,
    // FALSE_COLOR, SND_FREQ, PERSONAL_SPACE, RESREF; the other columns hold
    // fixed cells the family does not read.
    struct CExtAnimRow {
        uint16_t nId;
        std::string infravision, split, blood, chunks, falseColor, sndFreq, space, resRef;
    };
    void WriteRuleRows(const std::vector<CExtAnimRow>& rows, const std::vector<std::pair<uint16_t, int>>& speeds) const
    {
        std::vector<rule_tables::Row> anim;
        for (const CExtAnimRow& r : rows)
            anim.push_back({std::to_string(r.nId), "4", "1", r.infravision, "0", "0", r.split, r.blood, r.chunks,
                            r.falseColor, "NONE", "NONE", "NONE", r.sndFreq, r.space, r.resRef, "NONE", "L", "H",
                            "NONE"});
        WriteOverride("EXTANIM.2da",
                      rule_tables::TwoDA("*",
                                         {"ARMOR_MAX_CODE", "CAN_LIE_DOWN", "DETECTED_BY_INFRAVISION", "DOUBLE_BLIT",
                                          "EQUIP_HELMET", "SPLIT_BAMS", "COLOR_BLOOD", "COLOR_CHUNKS", "FALSE_COLOR",
                                          "HEIGHT_CODE", "HEIGHT_CODE_HELMET", "HEIGHT_CODE_SHIELD", "SND_FREQ",
                                          "PERSONAL_SPACE", "RESREF", "RESREF_PAPERDOLL", "RESREF_ARMORBASE",
                                          "RESREF_ARMORSPECIFIC", "RESREF_SHADOW"},
                                         anim));
        std::vector<rule_tables::Row> speed;
        for (const auto& s : speeds)
            speed.push_back({std::to_string(s.first), std::to_string(s.second)});
        WriteOverride("EXTSPEED.2da", rule_tables::TwoDA("*", {"SPEED"}, speed));
    }

    // The class of the first layout or of the second, as the factory makes it.
    static std::unique_ptr<CCreatureAnimation7000> Make7000(uint16_t nId, uint16_t nFacing = 0)
    {
        static const uint8_t colors[7] = {1, 2, 3, 4, 5, 6, 7};
        return std::unique_ptr<CCreatureAnimation7000>(
            dynamic_cast<CCreatureAnimation7000*>(CCreatureAnimation::Create(nId, colors, nFacing)));
    }
    static std::unique_ptr<CCreatureAnimation7000B> Make7000B(uint16_t nId, uint16_t nFacing = 0)
    {
        static const uint8_t colors[7] = {1, 2, 3, 4, 5, 6, 7};
        return std::unique_ptr<CCreatureAnimation7000B>(
            dynamic_cast<CCreatureAnimation7000B*>(CCreatureAnimation::Create(nId, colors, nFacing)));
    }

    // The BAM name a cell is bound to ("" when none).
    static std::string BoundName(const CVidCell* pCell)
    {
        CString str;
        pCell->m_cResCell.m_resRef.CopyToString(str);
        return static_cast<const char*>(str);
    }

    // Every name a sound choice gives over many draws.
    template <typename Pick>
    static std::set<std::string> Names(Pick pick)
    {
        std::set<std::string> names;
        for (int i = 0; i < 200; i++) {
            const char* psz = pick();
            names.insert(psz == nullptr ? "(null)" : psz);
        }
        return names;
    }

    int32_t m_bSpriteMirrorBefore = g_bSpriteMirror;
};
