// The sound of a weapon swing: the natural weapons of a few monsters have
// their own sounds, any other weapon sounds by its item type with a random
// variant, and a weapon of no known type takes the creature's own attack
// cry by the swing it shows.

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "foundation/Numeric.h"
#include "resource/TlkTable.h"
#include "sound/Sound.h"

namespace {

constexpr int32_t kSwingChannel = 3;
constexpr int32_t kNaturalChannel = 13;
constexpr uint16_t kFirstWeaponType = 15, kLastWeaponType = 30;

struct CNaturalSwing {
    const char* pszWeapon;
    const char* pszSound;
};

constexpr CNaturalSwing kNaturalSwings[] = {
    {"ANKHEG1", "ANKHG06"}, {"ANKHEG2", "ANKHG05"}, {"BASIL1", "BASIL06"},  {"BASIL2", "BASIL05"},
    {"BASILG1", "GBASI05"}, {"BASILG2", "GBASI06"}, {"BASILG3", "GBASI07"}, {"ETTERC1", "ETTER05"},
    {"ETTERC2", "ETTER06"}, {"WYVERN1", "WYVER05"}, {"WYVERN2", "WYVER06"}, {"WOLFWI1", "WWOLF07"},
    {"WOLFWI2", "WWOLF06"},
};

// The two-digit swing code of a weapon type 15..30; null for the silent
// types 24 and 28.
const char* SwingCode(uint16_t nType)
{
    switch (nType) {
    case 15: return "02";
    case 16: case 17: case 19: case 22: case 25: return "01";
    case 18: return "05";
    case 20: case 21: case 26: case 30: return "04";
    case 23: return "07";
    case 27: return "03";
    case 29: return "06";
    default: return nullptr;
    }
}

}  // namespace

bool CGameSprite::ChooseSwingSound(const CItem* pWeapon, const CItem* pLauncher, CResRef& sound, int32_t& nChannel)
{
    sound = CResRef();
    nChannel = kSwingChannel;
    if ((GetActiveStats().m_generalState & kStateSilenced) != 0 || pWeapon == nullptr)
        return false;
    for (const CNaturalSwing& natural : kNaturalSwings) {
        if (pWeapon->GetResRef() == natural.pszWeapon) {
            sound = natural.pszSound;
            nChannel = kNaturalChannel;
            return true;
        }
    }
    const uint16_t nType = (pLauncher != nullptr ? pLauncher : pWeapon)->GetItemType();
    if (nType >= kFirstWeaponType && nType <= kLastWeaponType) {
        const char* pszCode = SwingCode(nType);
        if (pszCode == nullptr)
            return false;
        static const char* const kLetters[] = {"A", "B", "C", "D", ""};
        CString strName = CString("SWI_") + pszCode + kLetters[RandomRange(5)];
        sound = strName;
    } else {
        // The attack cries of the sound set follow the swing shown.
        uint8_t nEntry = 14;
        switch (m_animation.GetSequence()) {
        case 12: nEntry = 15; break;
        case 13: nEntry = 16; break;
        default: break;
        }
        CTlkString line;
        if (g_pOstrelMesoth != nullptr)
            g_pOstrelMesoth->GetTlkTable().Fetch(GetSoundSetEntry(nEntry), line);
        sound = line.m_sound.m_resRef;
    }
    return !sound.IsEmpty();
}

void CGameSprite::PlaySwingSound(const CItem* pWeapon, const CItem* pLauncher)
{
    CResRef name;
    int32_t nChannel = kSwingChannel;
    if (!ChooseSwingSound(pWeapon, pLauncher, name, nChannel))
        return;
    // Fire and forget: the sound plays on after this object is gone.
    CSound sound;
    sound.SetChannel(nChannel, GetArea());
    sound.SetResRef(name);
    sound.SetPitchVariance(5);
    sound.SetVolumeVariance(20);
    if (!sound.IsLooping())
        sound.SetFireAndForget(1);
    const CPoint pt = GetPosition();
    sound.PlayAt(pt.x, pt.y, 0, false);
}
