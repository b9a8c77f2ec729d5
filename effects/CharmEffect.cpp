// Charm: the creature takes its charmer's side.

#include "effects/GameEffectClasses.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "game/GameOptions.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"

namespace {

constexpr uint32_t kCharmQuietModes = 1000;        // added to a mode: no text, the other icon
constexpr uint8_t kCharmHighestFriendly = 30;      // enemy-ally values up to this are the party's side
constexpr uint8_t kCharmHostile = 255;
constexpr uint32_t kCharmStateCharmed = 0x2000;
constexpr int16_t kCharmStatLoyal = 149;           // mode 5's mark on the charmed creature
constexpr uint32_t kCharmEffectTextBit = 0x8;      // effect texts on
constexpr uint32_t kCharmTextColor = 0xBED7D7;

// What a mode does, one row per mode 0..5.
struct CCharmMode {
    uint8_t nFriendlySide;  // written when the charmer is on the party's side
    uint8_t nHostileSide;   // written when it is hostile
    bool bTurnsHostile;     // a creature outside the party ends hostile to its charmer
    int32_t nText;          // feedback line and, with it, the icon; -1 none
};
constexpr CCharmMode kCharmModes[] = {
    {7, 254, false, 14672},   {7, 254, true, 14672},    {5, 255, false, 14780},
    {5, 255, true, 14780},    {5, 255, true, 61394},    {255, 255, false, 14672},
};
constexpr uint32_t kCharmModeCount = sizeof kCharmModes / sizeof kCharmModes[0];
constexpr int32_t kCharmTextFriend = 14672, kCharmTextSlave = 14780;
constexpr uint32_t kCharmIconFriend = 0, kCharmIconSlave = 1, kCharmIconSlaveQuiet = 43;
constexpr uint32_t kCharmModeLoyal = 5;

uint32_t CharmModeOf(uint32_t nParam2)
{
    return nParam2 >= kCharmQuietModes ? nParam2 - kCharmQuietModes : nParam2;
}

bool CharmInParty(int32_t nId)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetPartySlot(nId) != -1;
}

// Whether the filter in the first parameter takes the creature: 0 takes
// every one, else only those of that general byte.
bool CharmTakes(uint32_t nFilter, const CGameSprite& target)
{
    return nFilter == 0 || nFilter == target.GetAIType().GetGeneral();
}

}  // namespace

void CGameEffectCharm::OnAddSpecific(CGameSprite& target)
{
    (void)target;
    CEffectRecord& record = GetRecord();
    record.m_nDiceCount = 0xFFFFFFFFu;
    record.m_nDiceSize = 0xFFFFFFFFu;
}

int32_t CGameEffectCharm::ApplyEffect(CGameSprite& target)
{
    if (!CharmTakes(GetParam1(), target))
        return 1;
    CEffectRecord& record = GetRecord();
    if (record.m_nFirstApply != 0) {
        target.ClearActions(true);
        record.m_nFirstApply = 0;
    }

    // The side comes from the charmer once and is kept in the dice words:
    // the charmer may be gone, or have changed sides, by the next rebuild.
    uint8_t nSide = 0;
    uint32_t bPartyPair = 0;
    CObjectSpecifier opposite;
    if (record.m_nDiceCount != 0xFFFFFFFFu) {
        nSide = uint8_t(record.m_nDiceCount);
        bPartyPair = record.m_nDiceSize;
        CObjectSpecifier side;
        side.SetEnemyAlly(nSide);
        opposite = side.MakeEnemySpecifier();
    } else {
        CGameObject* pSource = nullptr;
        if (CObjectTable::GetObject(GetSourceId(), pSource) == 0 && pSource != nullptr) {
            const CObjectSpecifier source = pSource->GetAIType();
            nSide = source.GetEnemyAlly() > kCharmHighestFriendly ? kCharmHostile : 0;
            opposite = source.MakeEnemySpecifier();
            bPartyPair = CharmInParty(target.GetId()) && CharmInParty(GetSourceId()) ? 1 : 0;
        }
    }
    record.m_nDiceCount = nSide;
    record.m_nDiceSize = bPartyPair;

    const uint32_t nMode = CharmModeOf(GetParam2());
    const CCharmMode* pMode = nMode < kCharmModeCount ? &kCharmModes[nMode] : nullptr;
    if (nMode == kCharmModeLoyal) {
        nSide = kCharmHostile;
        target.GetDerivedStats().SetStat(kCharmStatLoyal, 1);
    } else if (pMode != nullptr) {
        nSide = nSide == kCharmHostile ? pMode->nHostileSide : nSide == 0 ? pMode->nFriendlySide : nSide;
    }

    const bool bPermanent = GetTimingMode() == kTimingPermanent;
    if (bPermanent) {
        CObjectSpecifier kept = target.GetStoredAIType2();
        kept.SetEnemyAlly(nSide);
        target.SetRecordAIType(kept);
        SetDone(true);
    } else if (pMode != nullptr && !pMode->bTurnsHostile) {
        SetDone(false);
    } else if (pMode != nullptr && bPartyPair == 0 && !CharmInParty(target.GetId())) {
        CObjectSpecifier kept = target.GetStoredAIType2();
        kept.SetEnemyAlly(opposite.GetEnemyAlly());
        target.SetRecordAIType(kept);
        SetDone(false);
    }
    CObjectSpecifier live = target.GetAIType();
    live.SetEnemyAlly(nSide);
    target.SetAITypeEx(live, false, false);
    CObjectSpecifier start = target.GetStoredAIType();
    start.SetEnemyAlly(nSide);
    target.SetStoredAITypes(start, target.GetStoredAIType2());

    target.GetDerivedStats().m_generalState |= kCharmStateCharmed;
    if (bPermanent)
        target.GetBaseStats().m_generalState |= kCharmStateCharmed;

    const int32_t nText = pMode != nullptr ? pMode->nText : -1;
    if (nText == kCharmTextFriend || nText == kCharmTextSlave) {
        if (nText == kCharmTextFriend)
            target.AddPortraitIcon(kCharmIconFriend);
        else
            target.AddPortraitIcon(GetParam2() >= kCharmQuietModes ? kCharmIconSlaveQuiet : kCharmIconSlave);
        if (CVisGame* pGame = Game())
            pGame->UpdatePortraitById(target.GetId(), 1);
    }
    return 1;
}

void CGameEffectCharm::DisplayString(CGameSprite& target)
{
    const uint32_t nMode = CharmModeOf(GetParam2());
    CVisGame* pGame = Game();
    if (!CharmTakes(GetParam1(), target) || GetParam2() >= kCharmQuietModes || nMode >= kCharmModeCount ||
        pGame == nullptr || (pGame->GetOptions().m_nEffectTextLevel & kCharmEffectTextBit) == 0)
        return;
    PostSpriteMessage(new CMessageDisplayText(target.GetNameStrRef(), kCharmModes[nMode].nText,
                                              target.GetNameColor(), kCharmTextColor, -1, target.GetId(),
                                              target.GetId()));
}
