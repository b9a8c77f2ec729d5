// The short sound of an item put down or picked up, on this screen, in the
// stores and in the world screen's container panel.
#include "screens/inventory/ScreenInventory.h"

#include "app/OstrelMesoth.h"
#include "creature/Item.h"
#include "game/GameRules.h"
#include "game/VisGame.h"

namespace item_sounds {

struct CCategorySounds {
    const char* pszTake;
    const char* pszDrop;
};

constexpr CCategorySounds kPlain = {"GAM_21A", "GAM_21B"};
constexpr uint16_t kArmourCategory = 2;

// By item category; the rows not listed (0, 13, 24, 28, 36 and above 37)
// take the plain pair.
CCategorySounds CategorySounds(uint16_t nCategory)
{
    switch (nCategory) {
    case 1: return {"GAM_14A", "GAM_14B"};
    case 3: case 4: case 6: return {"GAM_18A", "GAM_18B"};
    case 5: case 31: return {"GAM_20A", "GAM_20B"};
    case 7: return {"GAM_22A", "GAM_22B"};
    case 8: return {"GAM_23A", "GAM_23B"};
    case 9: return {"GAM_38A", "GAM_38B"};
    case 10: return {"GAM_43A", "GAM_43B"};
    case 11: case 37: return {"GAM_25A", "GAM_25B"};
    case 12: return {"GAM_26A", "GAM_26B"};
    case 14: return {"GAM_27A", "GAM_27B"};
    case 15: return {"GAM_28A", "GAM_28B"};
    case 16: return {"GAM_29A", "GAM_29B"};
    case 17: return {"GAM_30A", "GAM_30B"};
    case 18: return {"GAM_31A", "GAM_31B"};
    case 19: case 20: return {"GAM_41A", "GAM_41B"};
    case 21: case 25: return {"GAM_33A", "GAM_33B"};
    case 22: case 23: return {"GAM_34A", "GAM_34B"};
    case 26: case 29: case 35: return {"GAM_39A", "GAM_39B"};
    case 27: return {"GAM_40A", "GAM_40B"};
    case 30: return {"GAM_32A", "GAM_32B"};
    case 32: return {"GAM_36A", "GAM_36B"};
    case 33: return {"GAM_37A", "GAM_37B"};
    case 34: return {"GAM_24A", "GAM_24B"};
    default: return kPlain;
    }
}

// Armour sounds by the two characters of its equipped-animation code.
CCategorySounds ArmourSounds(uint32_t nCode)
{
    const char cFirst = char(nCode >> 8), cSecond = char(nCode & 0xFF);
    if (cFirst == 'W' || cFirst == 'w')
        return {"GAM_36A", "GAM_36B"};
    if (cFirst != 'A' && cFirst != 'a')
        return kPlain;
    switch (cSecond) {
    case '2': return {"GAM_15A", "GAM_15B"};
    case '3': return {"GAM_16A", "GAM_16B"};
    case '4': return {"GAM_17A", "GAM_17B"};
    default: return kPlain;
    }
}

// A cell that names no sound: empty or the table's "*".
bool NamesSound(const CResRef& name)
{
    return !name.IsEmpty() && !(name == "*");
}

CResRef ItemSound(const CItem& item, bool bDrop)
{
    const uint16_t nCategory = item.GetItemType();
    if (CVisGame* pGame = Game()) {
        CResRef name = bDrop ? pGame->GetRules().GetDropSound(nCategory) : pGame->GetRules().GetTakeSound(nCategory);
        if (NamesSound(name))
            return name;
    }
    const CCategorySounds sounds =
        nCategory == kArmourCategory ? ArmourSounds(item.GetAnimationCode()) : CategorySounds(nCategory);
    CResRef name;
    name = bDrop ? sounds.pszDrop : sounds.pszTake;
    return name;
}

}  // namespace item_sounds

CResRef CScreenInventory::ChooseItemSound(const CItem* pPutDown, const CItem* pPickedUp)
{
    if (pPutDown != nullptr)
        return item_sounds::ItemSound(*pPutDown, true);
    if (pPickedUp != nullptr)
        return item_sounds::ItemSound(*pPickedUp, false);
    return CResRef();
}

CResRef CScreenInventory::PlayItemSound(const CItem* pPutDown, const CItem* pPickedUp)
{
    const CResRef name = ChooseItemSound(pPutDown, pPickedUp);
    if (!name.IsEmpty())
        PlayGUISound(name.GetResRefStr());
    return name;
}
