// The campaigns' start values, and carrying a running game across into the
// expansion campaign: the party moves to the expansion's first area on its
// world map, the game script changes, the story variables are set and every
// party member is raised to the expansion's experience.
#include <cstdio>
#include <iterator>
#include <vector>

#include "app/OstrelMesoth.h"
#include "creature/CreatureResource.h"
#include "creature/GameSprite.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "messages/ObjectMessageHandler.h"
#include "multiplayer/MultiplayerMessages.h"
#include "resource/2DArray.h"
#include "screens/start/ScreenStart.h"
#include "script/Script.h"

namespace {

constexpr uint16_t kExperienceOpcode = 104;
constexpr uint16_t kActionBeforePartyMove = 121;
constexpr uint16_t kActionAfterPartyMove = 122;
constexpr int16_t kPartyMoveFacing = 8;
constexpr int32_t kClearQueueFirst = 1;  // action flag: the receiver empties its queue first
constexpr uint16_t kLeaveOpcode = 168;
constexpr uint32_t kLeaverTextColor = 0x96F5F5;
constexpr uint8_t kNeutralGood = 0x12;
constexpr uint32_t kBagExperience = 1750000;
constexpr int kLeaverEquipSlot = 2;
constexpr uint32_t kNoText = uint32_t(-1);
constexpr uint16_t kFamiliarWoundOpcode = 195;
constexpr uint16_t kFamiliarBondOpcode = 268;
constexpr uint16_t kFamiliarLinkOpcode = 196;
constexpr uint32_t kFamiliarWoundParam2 = 0x400000;
constexpr uint8_t kFamiliarSide = 3;
constexpr uint8_t kTimingOnce = 1;
constexpr uint8_t kTimingPermanent = 9;
// Familiar items and their expansion forms; the names also name the
// familiars' creatures. A later row wins when a character carries two.
constexpr const char* kFamiliarForms[][2] = {
    {"famcat", "famcat25"}, {"famdust", "famdus25"}, {"famfair", "famfai25"}, {"famfer", "famfer25"},
    {"famimp", "famimp25"}, {"fampsd", "fampsd25"},  {"famquas", "famqua25"}, {"famrab", "famrab25"}};
// Innate abilities of the main campaign and what the other members keep of
// each; the first member keeps only the last of the removed ones.
constexpr const char* kInnateForms[][2] = {{"SPIN101", "SPIN200"}, {"SPIN102", "SPIN201"}, {"SPIN103", "SPIN103"},
                                           {"SPIN104", "SPIN202"}, {"SPIN105", "SPIN203"}, {"SPIN106", "SPIN106"}};
constexpr const char* kProtagonistInnate = "SPIN822";
constexpr const char* kStoryVariables[] = {"StartMP",      "HadCavrindeDream1", "HadTasliDream1",
                                           "HadSlayerDream", "HadVejDream1",    "HadVejDream2",
                                           "HadCavrindeDream2"};

// A start-table value: a cell that the table lacks (its default cell) or
// that holds no number leaves the value as it was.
void ScanStartValue(const C2DArray& table, const char* pszRow, uint32_t& nValue)
{
    CString strCell = table.GetAt("VALUE", pszRow);
    if (strCell == table.GetDefault())
        return;
    int n;
    if (std::sscanf(strCell, "%d", &n) == 1)
        nValue = uint32_t(n);
}

// A global variable set directly in the table, added when missing.
void SetGlobal(CVariableTable& globals, const char* pszName, int32_t nValue)
{
    if (CGameVariable* pVariable = globals.Find(pszName)) {
        pVariable->m_nValue = nValue;
        return;
    }
    CGameVariable variable;
    variable.SetName(pszName);
    variable.m_nValue = nValue;
    globals.Add(variable);
}

CScriptAction QueueClearingAction(uint16_t nId)
{
    CScriptAction action;
    action.SetActionId(nId);
    action.SetFlags(kClearQueueFirst);
    return action;
}

bool IsScript(const CGameSprite& sprite, const char* pszName)
{
    return sprite.GetScriptName().CompareNoCase(pszName) == 0;
}

// The companions the crossing changes: two leave the party (with their
// text for the log), two cast their expansion ability on themselves. False
// when the character left.
bool ApplyCompanionRule(CVisGame& game, CGameSprite& sprite, int32_t nId, uint32_t& nText)
{
    nText = kNoText;
    bool bTasli = IsScript(sprite, "TASLI");
    if (bTasli || IsScript(sprite, "FENDRAL")) {
        if (bTasli)
            sprite.EquipSlot(kLeaverEquipSlot);
        uint8_t bWasJoinRequest = 0;
        game.RemoveCharacterFromParty(nId, bWasJoinRequest);
        sprite.HandOverPartyItems();
        CItemEffectRecord leave;
        InitItemEffect(leave, kLeaveOpcode);
        CPoint pt = sprite.GetPosition();
        if (CGameEffect* pEffect = CGameEffect::DecodeEffect(leave, pt, nId, pt, nId))
            PostObjectMessage(new CMessageAddEffect(pEffect, nId, nId));
        nText = bTasli ? 72047 : 72046;
        return false;
    }
    const char* pszSpell = IsScript(sprite, "ORLIK") ? "SPIN661"
                           : IsScript(sprite, "BRASKO") && sprite.GetAIType().GetAlignment() == kNeutralGood ? "SPIN678"
                                                                                                             : nullptr;
    if (pszSpell != nullptr)
        sprite.CastSpell(ResRefOf(pszSpell), &sprite, false, -1, nullptr, false, false);
    return true;
}

// The character's dialogs take their expansion forms, and its override
// script the one the party-dialog table names for the expansion.
void ApplyExpansionDialogs(CVisGame& game, CGameSprite& sprite, int32_t nId)
{
    const CGameRules& rules = game.GetRules();
    const CString& strScript = sprite.GetScriptName();
    sprite.SetInteractionDialog(ResRefOf(rules.GetInteractionDialog(strScript)));
    CString strJoin = rules.GetJoinDialog(strScript);
    if (strJoin == rules.GetPartyDialogTable().GetDefault())
        strJoin = "MULTIJ";
    CResRef dialog = ResRefOf(strJoin);
    sprite.SetDialog(dialog);
    if (g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen())
        PostObjectMessage(new CMessageSetDialog(dialog, nId, nId));
    CString strOverride = rules.GetPartyDialogTable().GetAt("25OVERRIDE_SCRIPT_FILE", strScript);
    if (strOverride != rules.GetPartyDialogTable().GetDefault())
        sprite.SetScript(0, new CScript(ResRefOf(strOverride)));
}

// In an inventory slot, or at least once in its bags.
bool CarriesItem(const CGameSprite& sprite, const char* pszItem)
{
    CResRef item = ResRefOf(pszItem);
    return sprite.FindItemSlot(item, 0, false, false) != -1 || sprite.FindBagSlotReachingCount(item, 1, false) != -1;
}

// The experience the crossing measures: a dual-classed character's former
// class counts beside its experience.
uint32_t EffectiveExperience(const CGameSprite& sprite)
{
    const CObjectSpecifier& type = sprite.GetAIType();
    uint8_t nFirst, nSecond;
    type.SplitMultiClass(sprite.GetFlags(), nFirst, nSecond);
    const CDerivedStats& stats = sprite.GetActiveStats();
    if (nFirst == nSecond)
        return stats.m_xp;
    return stats.GetClassXP(type.GetClass(), nSecond, nFirst, nSecond) + stats.m_xp;
}

CGameEffect* DecodeOn(CItemEffectRecord& record, const CGameSprite& source, const CGameSprite& target)
{
    return CGameEffect::DecodeEffect(record, source.GetPosition(), source.GetId(), target.GetPosition(),
                                     target.GetId());
}

// The three effects that bind a converted familiar to its master.
void BindFamiliar(const CGameSprite& master, const CGameSprite& familiar)
{
    CItemEffectRecord wound;
    InitItemEffect(wound, kFamiliarWoundOpcode);
    wound.m_nParam1 = uint32_t(-(int32_t(familiar.GetHitPoints()) / 2));
    wound.m_nParam2 = kFamiliarWoundParam2;
    wound.m_nTiming = kTimingPermanent;
    CItemEffectRecord bond;
    InitItemEffect(bond, kFamiliarBondOpcode);
    bond.m_nTiming = kTimingOnce;
    CItemEffectRecord link;
    InitItemEffect(link, kFamiliarLinkOpcode);
    link.m_nTiming = kTimingPermanent;
    link.m_nParam1 = 2;  // the crossing is already marked
    for (CItemEffectRecord* pRecord : {&wound, &bond, &link})
        if (CGameEffect* pEffect = DecodeOn(*pRecord, master, familiar))
            PostObjectMessage(new CMessageAddEffect(pEffect, master.GetId(), familiar.GetId()));
}

// Familiar items take their expansion forms; the familiar of the last one
// found comes into the game as a creature of the game's second list.
void ConvertFamiliars(CVisGame& game, CGameSprite& sprite)
{
    const char* pszForm = nullptr;
    for (const auto& row : kFamiliarForms) {
        int16_t nSlot = sprite.FindItemSlot(ResRefOf(row[0]), 0, false, false);
        if (nSlot == -1)
            continue;
        sprite.GetEquipment().m_items[nSlot]->SetResRef(ResRefOf(row[1]));
        pszForm = row[1];
    }
    if (pszForm == nullptr)
        return;
    CGameSprite* pFamiliar = BuildCreatureFromResource(pszForm);
    if (pFamiliar == nullptr)
        return;
    pFamiliar->SetResRef(CResRef());
    game.AddGlobalCreature2(pFamiliar->GetId());
    CObjectSpecifier type = pFamiliar->GetAIType();
    type.SetEnemyAlly(kFamiliarSide);
    pFamiliar->SetAITypeEx(type, true, true);
    BindFamiliar(sprite, *pFamiliar);
}

// The first member loses the main campaign's innate abilities but one;
// the others keep each in its expansion form, once per usable copy.
void ConvertInnateAbilities(CGameSprite& sprite, bool bFirst)
{
    int32_t copies[std::size(kInnateForms)] = {};
    if (!bFirst)
        for (size_t i = 0; i < std::size(kInnateForms); i++)
            copies[i] = sprite.CountInnateCopies(ResRefOf(kInnateForms[i][0]));
    for (const auto& row : kInnateForms)
        sprite.RemoveSpell(ResRefOf(row[0]));
    sprite.RemoveSpell(ResRefOf(kProtagonistInnate));
    if (bFirst) {
        sprite.AddSpell(ResRefOf(kProtagonistInnate), false);
        return;
    }
    for (size_t i = 0; i < std::size(kInnateForms); i++)
        for (int32_t n = 0; n < copies[i]; n++)
            sprite.AddSpell(ResRefOf(kInnateForms[i][1]), true);
}

}  // namespace

void CVisGame::LoadStartTable(const CString& strTable)
{
    C2DArray& table = m_ruleTables.GetStartTable();
    table.Load(ResRefOf(strTable));
    ScanStartValue(table, "START_XP", s_nStartExperience);
    uint32_t nCap = GetStartExperienceCap();
    ScanStartValue(table, "START_XP_CAP", nCap);
    SetStartExperienceCap(nCap);
}

// Each member's queue is emptied and it walks into the area at the point;
// the first also runs the actions before (121) and after (122) the move.
void CVisGame::MovePartyToArea(const CString& strWorldMap, const CString& strArea, int32_t x, int32_t y)
{
    m_worldMap.Unmarshal(ResRefOf(strWorldMap));
    SelectAllInArea(0);
    bool bSession = g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen();
    for (int n = 0; n < m_nPartySize; n++) {
        int32_t nId = GetPartyMemberId(n);
        if (ResolveSprite(nId) == nullptr)
            continue;
        if (n == 0 && bSession && g_pOstrelMesoth != nullptr)
            g_pOstrelMesoth->GetMultiplayerMessages().SendAreaTransitionParty(x, y, kPartyMoveFacing, strArea, "");
        PostObjectMessage(new CMessageInsertAction(QueueClearingAction(0), nId, nId));
        if (n == 0)
            PostObjectMessage(new CMessageAddAction(QueueClearingAction(kActionBeforePartyMove), nId, nId));
        CScriptAction move = QueueClearingAction(CGameSprite::kActionMoveToArea);
        move.SetDest(x, y);
        move.SetInt1(RandomRange(16));
        move.SetString1(strArea);
        PostObjectMessage(new CMessageAddAction(move, nId, nId));
        if (n == 0)
            PostObjectMessage(new CMessageAddAction(QueueClearingAction(kActionAfterPartyMove), nId, nId));
    }
    m_bExpansionRules = 1;
}

// The experience a character needs to reach the expansion's, given as one
// experience effect, with the global "XPGiven" telling the scripts.
int32_t CVisGame::RaiseToExpansionExperience(CGameSprite& sprite, int32_t nId)
{
    uint32_t nExperience = EffectiveExperience(sprite);
    if (nExperience >= kExpansionExperience)
        return 0;
    int32_t nGain = int32_t(kExpansionExperience - nExperience);
    SetGlobal(m_globals, "XPGiven", nGain);
    PostObjectMessage(new CMessageSetVariable("XPGiven", "GLOBAL", nGain, 0, nId, nId));
    CItemEffectRecord record;
    InitItemEffect(record, kExperienceOpcode);
    record.m_nTiming = 1;
    record.m_nParam1 = uint32_t(nGain);
    CPoint pt = sprite.GetPosition();
    if (CGameEffect* pEffect = CGameEffect::DecodeEffect(record, pt, nId, pt, nId))
        PostObjectMessage(new CMessageAddEffect(pEffect, nId, nId));
    return nGain;
}

// Starting items of the crossing: the start table's equipment, or a bag
// for the first member of a new or launched game.
void CVisGame::GiveExpansionStartItems(CGameSprite& sprite, int nSlot, bool bStays, uint32_t bNewCharacter,
                                       uint32_t bGiveBag, uint32_t nGrantedXP)
{
    uint32_t nToGo = kExpansionExperience - nGrantedXP;
    if ((bNewCharacter != 0 && nSlot == 0 && bStays) ||
        (nGrantedXP != uint32_t(-1) && nToGo <= GetStartExperienceCap())) {
        m_ruleTables.GiveStartingEquipment(sprite, 0);
        return;
    }
    if ((bNewCharacter == 0 && bGiveBag == 0) || !bStays || nSlot != 0)
        return;
    bool bSmallBag = EffectiveExperience(sprite) < kBagExperience || nToGo < kBagExperience ||
                     (g_pMesoth != nullptr && g_pMesoth->GetNetwork().IsSessionOpen());
    sprite.GiveItem(new CItem(ResRefOf(bSmallBag ? "BAG19" : "BAG19A"), 0, 0, 0, 0, 0), 0, 1, 1, 1);
}

void CVisGame::StartExpansionCampaign(uint32_t bNewCharacter, uint32_t bGiveBag, uint32_t nGrantedXP)
{
    m_bExpansionCampaign = 1;
    if (g_pOstrelMesoth != nullptr && g_pOstrelMesoth->GetStartScreen() != nullptr)
        g_pOstrelMesoth->GetStartScreen()->SetBackground(ResRefOf("Start"));
    if (m_bExpansionRules != 0)
        return;
    MovePartyToArea("WorldM25", "AR4000", 1300, 1840);
    SetGameScript("OSTREL25");
    SetGlobal(m_globals, "INQLX", 1);
    int32_t nFirst = GetCharacterId(0);
    for (const char* pszName : kStoryVariables)
        PostObjectMessage(new CMessageSetVariable(pszName, "GLOBAL", 1, 0, nFirst, nFirst));
    int32_t nTotal = 0;
    // Members who leave change the portrait order: the party is taken first.
    std::vector<int32_t> members;
    for (int i = 0; i < m_nPartySize; i++)
        members.push_back(GetCharacterId(i));
    for (int i = 0; i < int(members.size()); i++) {
        int32_t nId = members[size_t(i)];
        CGameSprite* pSprite = ResolveSprite(nId);
        if (pSprite == nullptr)
            continue;
        uint32_t nText;
        bool bStays = ApplyCompanionRule(*this, *pSprite, nId, nText);
        if (nText != kNoText) {
            auto* pMessage = new CMessageDisplayText(-1, int32_t(nText), 0, kLeaverTextColor, -1, nFirst, nFirst);
            pMessage->m_bOverHead = 1;
            PostObjectMessage(pMessage);
        }
        GiveExpansionStartItems(*pSprite, i, bStays, bNewCharacter, bGiveBag, nGrantedXP);
        ConvertFamiliars(*this, *pSprite);
        ConvertInnateAbilities(*pSprite, i == 0);
        if (bNewCharacter != 0) {
            SetGlobal(m_globals, "STARTMP", 1);
            PostObjectMessage(new CMessageSetVariable("StartMP", "GLOBAL", 1, 0, nId, nId));
        }
        if (bNewCharacter == 0 && bStays && i == 0 && EffectiveExperience(*pSprite) < kExpansionExperience)
            m_ruleTables.GiveStartingEquipment(*pSprite, 1);
        nTotal += RaiseToExpansionExperience(*pSprite, nId);
        ApplyExpansionDialogs(*this, *pSprite, nId);
    }
    bool bAmulet = false;
    for (int n = 0; n < m_nPartySize && !bAmulet; n++)
        if (CGameSprite* pSprite = ResolveSprite(m_partyMembers[n]))
            bAmulet = CarriesItem(*pSprite, "AMUL27");
    if (!bAmulet) {
        if (CGameSprite* pSprite = ResolveSprite(nFirst))
            pSprite->GiveItem(new CItem(ResRefOf("AMUL27"), 0, 0, 0, 0, 0), 0, 1, 1, 1);
    }
    if (nTotal > 0)
        FeedbackEvent(kFeedbackExperience, nTotal);
}
