// The animation debug keys: the selected leader cycles through a fixed list
// of creature animations, or through the armour levels of its own, and the
// message window names what is shown.

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"

namespace {

struct CAnimationEntry {
    uint16_t m_nId;
    const char* m_pszName;
};

constexpr CAnimationEntry kAnimations[] = {
    {0x6401, "ORMANTHEL"},
    {0x6400, "VELKOR"},
    {0x6000, "CLERIC MALE HUMAN"},
    {0x6100, "FIGHTER MALE HUMAN"},
    {0x6200, "MAGE MALE HUMAN"},
    {0x6300, "THIEF MALE HUMAN"},
    {0x6500, "MONK MALE HUMAN"},
    {0x6010, "CLERIC FEMALE HUMAN"},
    {0x6110, "FIGHTER FEMALE HUMAN"},
    {0x6210, "MAGE FEMALE HUMAN"},
    {0x6310, "THIEF FEMALE HUMAN"},
    {0x6510, "MONK FEMALE HUMAN"},
    {0x6001, "CLERIC MALE ELF"},
    {0x6101, "FIGHTER MALE ELF"},
    {0x6201, "MAGE MALE ELF"},
    {0x6301, "THIEF MALE ELF"},
    {0x6011, "CLERIC FEMALE ELF"},
    {0x6111, "FIGHTER FEMALE ELF"},
    {0x6211, "MAGE FEMALE ELF"},
    {0x6311, "THIEF FEMALE ELF"},
    {0x6002, "CLERIC MALE DWARF"},
    {0x6102, "FIGHTER MALE DWARF"},
    {0x6202, "MAGE MALE DWARF"},
    {0x6302, "THIEF MALE DWARF"},
    {0x6012, "CLERIC FEMALE DWARF"},
    {0x6112, "FIGHTER FEMALE DWARF"},
    {0x6212, "MAGE FEMALE DWARF"},
    {0x6312, "THIEF FEMALE DWARF"},
    {0x6003, "CLERIC MALE HALFLING"},
    {0x6103, "FIGHTER MALE HALFLING"},
    {0x6303, "THIEF MALE HALFLING"},
    {0x6013, "CLERIC FEMALE HALFLING"},
    {0x6113, "FIGHTER FEMALE HALFLING"},
    {0x6313, "THIEF FEMALE HALFLING"},
    {0x6004, "CLERIC MALE GNOME"},
    {0x6104, "FIGHTER MALE GNOME"},
    {0x6204, "MAGE MALE GNOME"},
    {0x6304, "THIEF MALE GNOME"},
    {0x6014, "CLERIC FEMALE GNOME"},
    {0x6114, "FIGHTER FEMALE GNOME"},
    {0x6214, "MAGE FEMALE GNOME"},
    {0x6314, "THIEF FEMALE GNOME"},
    {0x6005, "CLERIC MALE HALFORC"},
    {0x6105, "FIGHTER MALE HALFORC"},
    {0x6205, "MAGE MALE HALFORC"},
    {0x6305, "THIEF MALE HALFORC"},
    {0x6015, "CLERIC FEMALE HALFORC"},
    {0x6115, "FIGHTER FEMALE HALFORC"},
    {0x6215, "MAGE FEMALE HALFORC"},
    {0x6315, "THIEF FEMALE HALFORC"},
    {0x6402, "MONK"},
    {0x6403, "SKELETON"},
    {0x6404, "TORVASK"},
    {0x6405, "DOOM GUARD"},
    {0x6406, "DOOM GUARD LARGER"},
    {0x7000, "HALF OGRE"},
    {0x7001, "OGRILLON"},
    {0x7200, "BEAR BLACK"},
    {0x7201, "BEAR BROWN"},
    {0x7202, "BEAR CAVE"},
    {0x7203, "BEAR POLAR"},
    {0x7400, "DOG WILD"},
    {0x7401, "DOG WAR"},
    {0x7402, "DOG MOON"},
    {0x7500, "DOPPLEGANGER"},
    {0x7501, "DOPPLEGANGER GREATER"},
    {0x7600, "ETTERCAP"},
    {0x7700, "GHOUL"},
    {0x7702, "GHAST"},
    {0x7701, "REVEANT"},
    {0x7800, "GIBBERLING"},
    {0x7900, "SLIME GREEN"},
    {0x7901, "SLIME OLIVE"},
    {0x7902, "SLIME MUSTARD"},
    {0x7903, "SLIME OCHRE"},
    {0x7904, "GRAY OOZE"},
    {0x7A00, "SPIDER GIANT"},
    {0x7A01, "SPIDER HUGE"},
    {0x7A02, "SPIDER PHASE"},
    {0x7A03, "SPIDER SWORD"},
    {0x7A04, "SPIDER WRAITH"},
    {0x7B00, "WOLF"},
    {0x7B01, "WOLF WORG"},
    {0x7B02, "WOLF DIRE"},
    {0x7B03, "WOLF WINTER"},
    {0x7B04, "WOLF VAMPIRE"},
    {0x7B05, "WOLF DREAD"},
    {0x7B06, "WOLF SHADOW"},
    {0x7C00, "KOBOLD XVART"},
    {0x7D00, "ZOMBIE"},
    {0x7E00, "WEREWOLF"},
    {0x7E01, "WEREWOLF GREATER"},
    {0x8000, "GNOLL"},
    {0x8100, "HOBGOBLIN"},
    {0x8200, "KOBOLD"},
    {0x2000, "SIRINE"},
    {0x2100, "TESK"},
    {0x2200, "OGRE MAGE"},
    {0x2300, "DEATH KNIGHT"},
    {0x3000, "ANKHEG"},
    {0x9000, "OGRE"},
    {0xB000, "COW"},
    {0xB100, "HORSE"},
    {0xB200, "STATIC BEGGAR MAN"},
    {0xB210, "STATIC HARLOT WOMAN"},
    {0xB300, "STATIC BOY"},
    {0xB310, "STATIC GIRL"},
    {0xB400, "STATIC FAT MAN"},
    {0xB410, "STATIC FAT WOMAN"},
    {0xB500, "STATIC PEASANT MAN"},
    {0xB510, "STATIC PEASANT WOMAN"},
    {0xB600, "STATIC NOBLE MAN"},
    {0xB610, "STATIC NOBLE WOMAN"},
    {0xB700, "STATIC SLAVE"},
    {0xC000, "BAT INSIDE"},
    {0xC100, "CAT"},
    {0xC200, "CHICKEN"},
    {0xC300, "RAT"},
    {0xC400, "SQUIRREL"},
    {0xC600, "BEGGAR_MAN"},
    {0xC610, "HARLOT_WOMAN"},
    {0xC700, "BOY"},
    {0xC710, "GIRL"},
    {0xC800, "FAT_MAN"},
    {0xC810, "FAT_WOMAN"},
    {0xC900, "PEASANT_MAN"},
    {0xC910, "PEASANT_WOMAN"},
    {0xCA00, "NOBLE_MAN"},
    {0xCA10, "NOBLE_WOMAN"},
    {0xCB00, "SLAVE"},
    {0xD000, "EAGLE"},
    {0xD100, "SEAGULL"},
    {0xD200, "VULTURE"},
    {0xD300, "BIRD"},
    {0x4000, "STATIC NOBLE MAN CHAIR"},
    {0x4002, "STATIC NOBLE MAN MATTE"},
    {0x4010, "STATIC NOBLE WOMAN CHAIR"},
    {0x4012, "STATIC NOBLE WOMAN MATTE"},
    {0x4100, "STATIC PEASANT MAN CHAIR"},
    {0x4101, "STATIC PEASANT MAN STOOL"},
    {0x4102, "STATIC PEASANT MAN MATTE"},
    {0x4110, "STATIC PEASANT WOMAN CHAIR"},
    {0x4112, "STATIC PEASANT WOMAN MATTE"},
    {0x4200, "STATIC HUMANCLERIC MAN CHAIR"},
    {0x4300, "STATIC SPIDER WOMAN"},
    {0x4400, "SLEEPING MAN HUMAN"},
    {0x4410, "SLEEPING WOMAN HUMAN"},
    {0x4500, "SLEEPING FAT MAN HUMAN"},
    {0x4600, "SLEEPING DWARF"},
    {0x4700, "SLEEPING MAN ELF"},
    {0x4710, "SLEEPING WOMAN ELF"},
    {0x4800, "SLEEPING MAN HALFLING"},
    {0x1000, "WYVERN BIG"},
    {0x1100, "TANARRI"},
    {0xA000, "WYVERN"},
    {0xA100, "CARRIONCRAWLER"},
    {0xE010, "ETTIN"},
    {0xE050, "LICH BLACH"},
    {0xE070, "MINOTAUR"},
    {0xE080, "MUMMY"},
    {0xE0B0, "TROLL 1"},
    {0xE400, "GOBLIN AXE"},
    {0xE410, "GOBLIN BOW"},
    {0xE420, "GOBLIN ELITE AXE"},
    {0xE430, "GOBLIN ELITE BOW"},
    {0xE500, "LIZARDCASTER 1"},
    {0xE600, "MYCONID"},
    {0xE610, "MYCONID2"},
    {0xE700, "OROG 1"},
    {0xE710, "OROG 2"},
    {0xE720, "OROG 3"},
    {0xE800, "ORC MELEE 1"},
    {0xE810, "ORC RANGE 2"},
    {0xE820, "ORC MELEE 3"},
    {0xE830, "ORC RANGE 4"},
    {0xE840, "ORC SHAMAN"},
    {0xE900, "SALAMANDER"},
    {0xE910, "SALAMANDER 2"},
    {0xEA00, "SHROOM"},
    {0xEB00, "SKELETON 0"},
    {0xEB10, "SKELETON A"},
    {0xEB20, "SKELETON B"},
    {0xED00, "YUAN TI"},
    {0xED10, "YUAN TI 2"},
    {0xED20, "YUAN TI 3"},
    {0xE090, "MARILITH DEMON"},
    {0xE0E0, "CORNUGONSKI"},
    {0xE0F0, "ICE GOLEM"},
    {0xE0F1, "GLAB"},
    {0xE0F2, "WAILING VIRGIN"},
    {0xEF10, "Water weird"},
    {0x1200, "DRAGON"},
    {0x1201, "DRAGON BLACK"},
    {0x1202, "DRAGON SILVER"},
    {0x1203, "DRAGON GREEN"},
    {0x1204, "DRAGON AQUA"},
    {0x1205, "DRAGON BLUE"},
    {0x1206, "DRAGON BROWN"},
    {0x1207, "DRAGON MULTICOLOR"},
    {0x1208, "DRAGON PURPLE"},
    {0x1300, "GLUMMORATH"},
    {0x7300, "ELEMENTAL EARTH"},
    {0x7301, "ELEMENTAL EARTH SMALL"},
    {0x7302, "SHAMBLING MOUND"},
    {0x7310, "ELEMENTAL FIRE"},
    {0x7311, "ELEMENTAL FIRE SMALL"},
    {0x7312, "ELEMENTAL FIRE PURPLE"},
    {0x7314, "BURNING MAN"},
    {0x7320, "ELEMENTAL AIR"},
    {0x7321, "ELEMENTAL AIR SMALL"},
    {0x7F00, "TROLL"},
    {0x7F0F, "TROLL SMALL"},
    {0x7F01, "MINDFLAYER"},
    {0x7F02, "BEHOLDER"},
    {0x7F15, "BEHOLDER SMALL"},
    {0x7F03, "IMP"},
    {0x7F04, "GOLEM IRON"},
    {0x7F07, "GOLEM CLAY"},
    {0x7F05, "DJINNI"},
    {0x7F06, "DJINNI LEGS"},
    {0x7F08, "OTYUGH"},
    {0x7F09, "SAHAUGIN"},
    {0x7F23, "SAHAUGIN LARGE"},
    {0x7F0A, "PANTHER"},
    {0x7F0B, "LEOPARD"},
    {0x7F0C, "KUOTOA"},
    {0x7F28, "KUOTOA LARGE"},
    {0x7F0D, "LICH"},
    {0x7F0E, "DEMILICH"},
    {0x7F10, "RAKSHASA"},
    {0x7F11, "UMBER HULK"},
    {0x7F12, "VAMPIRE"},
    {0x7F22, "VAMPIRE FEMALE"},
    {0x7F13, "SNAKE"},
    {0x7F14, "GITHYANKI"},
    {0x7F16, "MOOSE"},
    {0x7F17, "RABBIT"},
    {0x7F18, "DEER"},
    {0x7F19, "DANCING SWORD"},
    {0x7F20, "GROUNDHOG"},
    {0x7F21, "PHEASANT"},
    {0x7703, "SHADOW"},
    {0x7F27, "DROW"},
    {0x7F29, "DROW FEMALE"},
    {0x7F24, "PIRATE"},
    {0x7F2A, "SAILOR MAN"},
    {0x7F2C, "AMISH SOLDIER"},
    {0x7F2D, "WYVERN FAMILIAR"},
    {0x7F2E, "RAVER"},
    {0x7F2F, "SPIDER SMALL"},
    {0x7F30, "MIRSA"},
    {0x7F31, "CAVRINDE"},
    {0x7F32, "SLAYER"},
    {0x7F35, "MIST CREATURE"},
    {0x7F36, "SHADOW THIEF"},
    {0x7F37, "VEJ ZOLMARIN"},
    {0x7F38, "WIZARD EYE"},
    {0x7F39, "BLOB MIST CREATURE"},
    {0x7F3A, "HULA WIZARD"},
    {0x7F3B, "SOLAR"},
    {0x7F3C, "ANTISOLAR"},
    {0x7F3D, "SERAVINE"},
    {0x7F3E, "FIRE GIANT"},
    {0x7F3F, "FIRE GIANT DURG"},
};
constexpr int16_t kAnimationCount = int16_t(sizeof kAnimations / sizeof kAnimations[0]);
static_assert(kAnimationCount == 264);

void ShowLine(const CString& strText)
{
    if (CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr)
        pWorld->DisplayText(CString(), strText, -1, 0);
}

// Creatures of the ambient list have no footprint to move.
bool HasFootprint(const CGameSprite& sprite)
{
    return sprite.GetArea() == nullptr || sprite.GetListType() != CGameArea::kListAmbient;
}

CPoint FootprintCell(const CGameSprite& sprite)
{
    CPoint pos = sprite.GetPos();
    return CPoint{pos.x / CAreaSearchMap::kCellWidth, pos.y / CAreaSearchMap::kCellHeight};
}

}  // namespace

uint16_t CVisGame::GetDebugAnimationId(int16_t nIndex)
{
    return nIndex >= 0 && nIndex < kAnimationCount ? kAnimations[nIndex].m_nId : 0;
}

void CVisGame::DebugAnimationKey(uint8_t nKey)
{
    if (nKey != '1' && nKey != '6' && nKey != '7')
        return;
    CGameSprite* pLeader = m_selection.IsEmpty() ? nullptr : ResolveSprite(m_selection.GetLeader());
    if (pLeader == nullptr || pLeader->GetAnimation().GetAnimation() == nullptr)
        return;
    if (nKey == '1') {
        m_nArmorLevel = int16_t(m_nArmorLevel + 1 > '4' ? '1' : m_nArmorLevel + 1);
        pLeader->GetAnimation().GetAnimation()->EquipArmor(char(m_nArmorLevel), pLeader->GetBaseColors());
        ShowLine(CString("Armor Level ") + CString(char(m_nArmorLevel), 1));
        return;
    }
    bool bFootprint = HasFootprint(*pLeader);
    CPoint cell = FootprintCell(*pLeader);
    if (bFootprint)
        pLeader->RemoveFromSearchMap(cell, pLeader->GetAIType().GetEnemyAlly(),
                                     pLeader->GetAnimation().GetPersonalSpace());
    if (nKey == '6')
        m_nAnimationIndex = int16_t(m_nAnimationIndex - 1 < 0 ? kAnimationCount - 1 : m_nAnimationIndex - 1);
    else
        m_nAnimationIndex = int16_t(m_nAnimationIndex + 1 >= kAnimationCount ? 0 : m_nAnimationIndex + 1);
    const CAnimationEntry& entry = kAnimations[m_nAnimationIndex];
    pLeader->UnequipAll(false);
    pLeader->GetAnimation().SetAnimationType(entry.m_nId, pLeader->GetBaseColors(), pLeader->GetFacing());
    pLeader->EquipAll(false);
    pLeader->GetAnimation().SetSequence(pLeader->GetCurrentSequence());
    ShowLine(entry.m_pszName);
    if (bFootprint)
        pLeader->AddToSearchMap(cell);
}
