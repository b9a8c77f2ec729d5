#pragma once

// A creature's statistics as the rules see them, addressed by number 1-201;
// any other number reads 0. So far it holds the numbers, the levels of the
// class parts (statistics 34, 68 and 69) and the experience that the rule
// queries read.

#include <cstdint>
#include <memory>
#include <vector>

#include "creature/Contingency.h"
#include "script/ObjectPattern.h"

struct CCreatureFileHeader;
struct CMemorizationInfo;

class CDerivedStats {
public:
    static constexpr int kStatCount = 202;
    static constexpr int kMaxHitPoints = 1;            // maximum hit points
    static constexpr int kLevel1 = 34;                 // level of the first class part
    static constexpr int kLevel2 = 68;                 // second part
    static constexpr int kLevel3 = 69;                 // third part
    static constexpr int kCustomClassNameMixed = 172;  // strref, -1 for none
    static constexpr int kCustomClassNameLower = 173;  // strref, -1 for none
    static constexpr int kLinkedCreature = 138;        // object id of its master, -1 for none

    CDerivedStats()
    {
        m_stats[kCustomClassNameMixed] = -1;
        m_stats[kCustomClassNameLower] = -1;
        m_stats[kLinkedCreature] = -1;
    }

    // Fills the block from a record's base statistics: so far the state
    // word, experience, gold, maximum hit points, levels and the seven
    // abilities. The memorisation tables (nine wizard, seven priest) may be
    // null.
    void LoadFromHeader(const CCreatureFileHeader& header, const std::unique_ptr<CMemorizationInfo>* pMage,
                        const std::unique_ptr<CMemorizationInfo>* pPriest);

    int32_t GetStat(int nStat) const { return nStat >= 1 && nStat < kStatCount ? m_stats[nStat] : 0; }
    void SetStat(int nStat, int32_t nValue)
    {
        if (nStat >= 1 && nStat < kStatCount)
            m_stats[nStat] = nValue;
    }

    // Levels of the class parts in their order (first, second, third).
    void SetLevels(const uint8_t levels[3])
    {
        for (int i = 0; i < 3; i++)
            m_stats[kLevelStats[i]] = levels[i];
    }
    // The level of one part of a class: for a single class (or an id that
    // is no class) its one level; for a multi-class the level of that part,
    // 0 when the class has no such part. Class 18 answers part 2 with its
    // ranger part, the fighter-type part it has.
    uint8_t GetClassLevel(uint8_t nClass, uint8_t nPart) const;
    void SetClassLevel(uint8_t nClass, uint8_t nPart, uint8_t nLevel);
    // The level of the fighter-type part (fighter, paladin, ranger) of the
    // class, 0 when it has none.
    uint8_t GetWarriorLevel(uint8_t nClass) const;
    // The level of the priest-kind (cleric, druid), wizard-kind (mage,
    // sorcerer) or thief-kind (thief, bard) part, 0 when it has none.
    uint8_t GetPriestLevel(uint8_t nClass) const;
    uint8_t GetMageLevel(uint8_t nClass) const;
    uint8_t GetThiefLevel(uint8_t nClass) const;

    uint32_t GetXP() const { return m_nXP; }
    void SetXP(uint32_t nXP) { m_nXP = nXP; }
    // The experience that counts for one part: all of it for a single class
    // and for the current class of a dual-classed creature (its former class
    // gains no more), an equal share of it for the parts of a multi-class.
    uint32_t GetClassXP(uint8_t nClass, uint8_t nPart, uint8_t nCurrent, uint8_t nFormer) const;
    // Whether the class is, or has a part that is, fighter, paladin or
    // ranger.
    static bool HasWarriorPart(uint8_t nClass);
    // The level used for level checks: the first level of a single class,
    // the rounded-up mean of the levels of a multi-class.
    uint8_t GetAverageLevel(uint8_t nClass) const;
    uint8_t GetFirstLevel() const { return uint8_t(m_stats[kLevel1]); }
    // The highest of the levels of the class's parts (the first level of a
    // single class).
    uint8_t GetHighestLevel(uint8_t nClass) const;

    // The scalar part as one flat image, the form in which it travels to
    // the other players: kScalarImageSize bytes, little-endian, natural
    // alignment. So far the block keeps three of its fields:
    //   offset size meaning
    //        0    4 state flags
    //        4    2 maximum hit points (statistic 1), signed
    //        6    2 armour class, signed
    // and every other byte is written as 0 and not read.
    static constexpr uint32_t kScalarImageSize = 692;
    void MarshalScalars(uint8_t* pImage) const;
    void UnmarshalScalars(const uint8_t* pImage);

    // State flags: 0x10 invisible, 0x800 dead, 0x40000 keeps to its reach.
    uint32_t GetStateFlags() const { return m_dwStateFlags; }
    void SetStateFlags(uint32_t dw) { m_dwStateFlags = dw; }
    // Objects that fit one of these specifiers cannot target the creature.
    const std::vector<CObjectSpecifier>& GetProtections() const { return m_protections; }
    void AddProtection(const CObjectSpecifier& specifier) { m_protections.push_back(specifier); }
    // True when the object's own specifier fits one of the protections.
    bool IsProtectedFrom(const CObjectSpecifier& typeAI) const;

    // Spells waiting on a trigger, in the order the effects added them; a
    // copy of the statistics copies them field by field.
    CContingencyList& GetContingencies() { return m_contingencies; }
    void AddContingency(const CContingency& record) { m_contingencies.push_back(record); }

    // Statistic 1.
    int16_t GetMaxHitPoints() const { return int16_t(m_stats[kMaxHitPoints]); }
    void SetMaxHitPoints(int16_t n) { m_stats[kMaxHitPoints] = n; }
    int16_t GetArmorClass() const { return m_nArmorClass; }
    void SetArmorClass(int16_t n) { m_nArmorClass = n; }
    // Gold carried, kept beside the base statistics' gold.
    uint32_t GetGold() const { return m_nGold; }
    void SetGold(uint32_t n) { m_nGold = n; }

    // ---- Collections that protecting effects fill, by their opcode ----
    // Lists (opcodes 83, 101, 197, 198, 202-205, 207, 223, 226-228): the
    // number of entries an opcode's effects put in; the entries themselves
    // come with those effects.
    static constexpr int kSpellLevels = 10;
    void AddOpcodeListEntry(uint16_t nOpcode) { m_opcodeLists.push_back(nOpcode); }
    int CountOpcodeListEntries(uint16_t nOpcode) const;
    // The per-level tables: ten words for opcodes 102 and 199, ten pairs
    // (in use, count) for opcodes 200 and 201. Null for another opcode.
    uint32_t* GetSpellLevelTable(uint16_t nOpcode);
    const uint32_t* GetSpellLevelTable(uint16_t nOpcode) const
    {
        return const_cast<CDerivedStats*>(this)->GetSpellLevelTable(nOpcode);
    }
    // Words of one entry of the table: 1 for the word tables, 2 for pairs.
    static int SpellLevelEntryWords(uint16_t nOpcode) { return nOpcode == 200 || nOpcode == 201 ? 2 : 1; }

private:
    static constexpr int kLevelStats[3] = {kLevel1, kLevel2, kLevel3};

    // The record index (0..2) of a part's level, -1 when the class lacks it.
    static int PartIndex(uint8_t nClass, uint8_t nPart);
    uint8_t GetKindLevel(uint8_t nClass, bool (*pIsKind)(uint8_t)) const;

    uint32_t m_dwStateFlags = 0;                 // state flags
    std::vector<CObjectSpecifier> m_protections; // who cannot target it
    CContingencyList m_contingencies;            // spells waiting on a trigger
    int32_t m_stats[kStatCount] = {};
    uint32_t m_nXP = 0;  // experience
    int16_t m_nArmorClass = 10;   // armour class; lower is better
    std::vector<uint16_t> m_opcodeLists;          // one opcode per list entry
    uint32_t m_spellLevelA[kSpellLevels] = {};    // opcode 102: levels covered
    uint32_t m_spellLevelB[kSpellLevels] = {};    // opcode 199
    uint32_t m_spellLevelC[kSpellLevels * 2] = {}; // opcode 200: (in use, count) pairs
    uint32_t m_spellLevelD[kSpellLevels * 2] = {}; // opcode 201
    uint32_t m_nGold = 0;         // gold carried
};
