// The character details popup (panel 8): one display for the person, its
// classes and abilities, one for its items and known spells.

#include "creature/DerivedStats.h"
#include "game/ClassParts.h"
#include "game/GameRules.h"
#include "resource/TlkTable.h"
#include "screens/common/CharacterDetails.h"
#include "screens/multiplayer/MultiPlayerCommon.h"
#include "screens/multiplayer/ScreenMultiPlayer.h"
#include "script/ObjectPattern.h"
#include "ui/UIControlTextDisplay.h"

namespace mp_details {

using namespace mp_screen;

constexpr uint32_t kPersonDisplay = 2, kBelongingsDisplay = 3;
constexpr int32_t kStrrefName = 1047, kStrrefGender = 12135, kStrrefRace = 1048, kStrrefAlignment = 1049;
constexpr int32_t kStrrefClassLine = 11293;

const char* Text(const CString& str) { return static_cast<const char*>(str); }

}  // namespace mp_details

using namespace mp_details;

void CScreenMultiPlayer::ViewCharacter(int32_t nSlot)
{
    if (!CanViewCharacter(nSlot))
        return;
    m_nDetailsSlot = nSlot;
    ShowPopup(kDetailsPanel);
}

void CScreenMultiPlayer::AppendClassLine(CUIControlTextDisplay* pDisplay, CGameSprite& sprite, uint8_t nSingleClass)
{
    const uint8_t nClass = sprite.GetAIType().GetClass();
    const int32_t nLevel = sprite.GetDerivedStats().GetClassLevel(nClass, nSingleClass);
    CString strName;
    MpGame()->GetRules().GetClassNameMixed(nSingleClass, sprite.GetKitRaw(), sprite.GetBaseStats().m_flags, strName,
                                           &sprite);
    CTlkTable& tlk = MpApp()->GetTlkTable();
    tlk.SetToken("CLASS", strName);
    CString strLevel;
    strLevel.Format("%d", int(nLevel));
    tlk.SetToken("LEVEL", strLevel);
    TextDisplayAppendf(pDisplay, "%s", Text(FetchText(kStrrefClassLine)));
}

void CScreenMultiPlayer::AppendClassLines(CUIControlTextDisplay* pDisplay, CGameSprite& sprite)
{
    const CObjectSpecifier type = sprite.GetAIType();
    const uint8_t nClass = type.GetClass();
    uint8_t nFirst = nClass, nSecond = nClass;
    type.SplitMultiClass(sprite.GetBaseStats().m_flags, nFirst, nSecond);
    if (nFirst != nSecond) {
        AppendClassLine(pDisplay, sprite, nFirst);
        AppendClassLine(pDisplay, sprite, nSecond);
        return;
    }
    const class_parts::CParts parts = class_parts::Of(nClass);
    for (int n = 0; n < parts.nCount; n++)
        AppendClassLine(pDisplay, sprite, parts.parts[n]);
}

void CScreenMultiPlayer::ShowCharacterDetails(uint32_t nPanel)
{
    CUIControlTextDisplay* pPerson = ChatDisplay(nPanel, kPersonDisplay);
    CUIControlTextDisplay* pBelongings = ChatDisplay(nPanel, kBelongingsDisplay);
    if (pPerson == nullptr || pBelongings == nullptr)
        return;
    pPerson->RemoveAll();
    pBelongings->RemoveAll();
    const int32_t nSlot = m_nDetailsSlot;
    if (DetailsPending() || MpSettings() == nullptr || MpSettings()->GetCharacterStatus(nSlot) != kStatusHas ||
        !HasPartyMember(nSlot))
        return;
    CGameSprite* pSprite = PartySprite(nSlot);
    if (pSprite == nullptr)
        return;
    CGameSprite& sprite = *pSprite;
    sprite.SetStateMessagePending();
    sprite.ProcessEffectList();
    const CCreatureFileHeader& base = sprite.GetBaseStats();
    const CObjectSpecifier type = sprite.GetAIType();
    CGameRules& rules = MpGame()->GetRules();

    const CString strName = base.m_nameStrref == 0xFFFFFFFFu ? sprite.GetName() : FetchText(int32_t(base.m_nameStrref));
    CString strGender, strRace, strAlignment;
    CGameRules::GetGenderName(type.GetGender(), strGender);
    rules.GetRaceName(strRace, type.GetRace());
    CGameRules::GetAlignmentText(type.GetAlignment(), strAlignment);
    TextDisplayAppendf(pPerson, "%s: %s", Text(FetchText(kStrrefName)), Text(strName));
    TextDisplayAppendf(pPerson, "%s: %s", Text(FetchText(kStrrefGender)), Text(strGender));
    TextDisplayAppendf(pPerson, "%s: %s", Text(FetchText(kStrrefRace)), Text(strRace));
    TextDisplayAppendf(pPerson, "%s: %s", Text(FetchText(kStrrefAlignment)), Text(strAlignment));
    TextDisplayAppendf(pPerson, "%s", "");
    AppendClassLines(pPerson, sprite);
    TextDisplayAppendf(pPerson, "%s", "");
    screen_common::AppendAbilities(*this, pPerson, sprite);

    screen_common::AppendBelongings(*this, pBelongings, sprite);
    pPerson->SetTopLineByIndex(0);
    pBelongings->SetTopLineByIndex(0);
}
