#include "creature/GameSprite.h"

#include <SDL.h>

#include <cstring>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "creature/AreaActor.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"

namespace {

constexpr char kSignature[] = "CRE V1.0";

CResRef ReadResRef(const uint8_t* p)
{
    char szName[9] = {};
    memcpy(szName, p, 8);
    CResRef resRef;
    resRef = szName;
    return resRef;
}

}  // namespace

CGameSprite::CGameSprite(const uint8_t* pRecord, uint32_t nSize, const char* pszSource)
{
    m_nObjectType = kTypeSprite;
    for (uint32_t& nStrref : m_soundSet)
        nStrref = 0xFFFFFFFF;
    m_equipment.m_pOwner = this;
    m_pAreaActor = std::make_unique<CAreaActorState>();
    if (!Unmarshal(pRecord, nSize, pszSource))
        return;
    m_pAreaActor->m_record.assign(pRecord, pRecord + nSize);
    int32_t nId;
    m_bBuilt = CObjectTable::Add(nId, this) == 0;
}

CGameSprite::~CGameSprite() = default;

CString CGameSprite::GetName() const
{
    CString strName;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strName, m_nNameStrRef);
    return strName;
}

// The name-colour table comes with the creature colours; until it does,
// every name has the colour of an ordinary conversation line.
uint32_t CGameSprite::GetNameColor() const
{
    constexpr uint32_t kOrdinaryLine = 0xBED7D7;
    return kOrdinaryLine;
}

void CGameSprite::SetSoundSetEntry(uint8_t nSlot, uint32_t nStrref)
{
    if (nSlot < kSoundSetSlots)
        m_soundSet[nSlot] = nStrref;
}

bool CGameSprite::Unmarshal(const uint8_t* pRecord, uint32_t nSize, const char* pszSource)
{
    if (pRecord == nullptr || nSize < kRecordSize) {
        SDL_Log("Creature %s: the record has %u bytes, fewer than the %u of its fixed part", pszSource, nSize,
                kRecordSize);
        return false;
    }
    if (memcmp(pRecord, kSignature, 8) != 0) {
        SDL_Log("Creature %s: the record is not signed \"%s\"", pszSource, kSignature);
        return false;
    }
    m_nNameStrRef = ReadLE32(pRecord + 0x008);
    m_nSecondNameStrRef = ReadLE32(pRecord + 0x00C);
    m_nFlags = ReadLE32(pRecord + 0x010);
    m_nState = ReadLE32(pRecord + 0x020);
    // The statistics in use start as the record's: dead is dead to both.
    m_activeStats.SetStateFlags(m_nState);
    m_activeStats.SetXP(ReadLE32(pRecord + 0x018));
    m_nGold = ReadLE32(pRecord + 0x01C);
    m_activeStats.SetGold(m_nGold);
    m_nHitPoints = int16_t(ReadLE16(pRecord + 0x024));
    m_nBiography = ReadLE32(pRecord + kBiographyOffset);
    uint8_t colors[CCreatureAnimation::kColorRanges];
    for (int i = 0; i < CCreatureAnimation::kColorRanges; i++)
        colors[i] = pRecord[0x02C + i] == 0xFF ? 0 : pRecord[0x02C + i];
    memcpy(m_baseColors, pRecord + 0x02C, sizeof m_baseColors);
    m_nBaseAnimationId = ReadLE16(pRecord + 0x028);
    m_pAnimation.reset(CCreatureAnimation::Create(m_nBaseAnimationId, colors, m_nFacing));
    m_portraitSmall = ReadResRef(pRecord + 0x034);
    m_portraitLarge = ReadResRef(pRecord + 0x03C);
    memcpy(m_levels, pRecord + 0x234, sizeof m_levels);
    m_activeStats.SetLevels(m_levels);
    // Strength, exceptional strength, intelligence, wisdom, dexterity,
    // constitution and charisma: statistics 36..42 in record order.
    for (int i = 0; i < 7; i++)
        m_activeStats.SetStat(36 + i, pRecord[0x238 + i]);
    m_nKit = uint32_t(ReadLE16(pRecord + 0x244)) << 16 | ReadLE16(pRecord + 0x246);
    CObjectSpecifier& typeAI = m_storedTypeAI;
    typeAI.SetEnemyAlly(pRecord[0x270]);
    typeAI.SetGeneral(pRecord[0x271]);
    typeAI.SetRace(pRecord[0x272]);
    typeAI.SetClass(pRecord[0x273]);
    typeAI.SetSpecific(pRecord[0x274]);
    typeAI.SetGender(pRecord[0x275]);
    for (int i = 0; i < 5; i++)
        typeAI.SetSpecialCase(i, pRecord[0x276 + i]);
    typeAI.SetAlignment(pRecord[0x27B]);
    char szScript[33] = {};
    memcpy(szScript, pRecord + 0x280, 32);
    SetScriptName(szScript);
    typeAI.SetName(GetScriptName());
    m_dialog = ReadResRef(pRecord + 0x2CC);
    m_storedTypeAI2 = typeAI;
    m_typeAI = typeAI;
    // A dead creature is of the general kind "dead" whatever its record says.
    if (!IsAlive())
        m_typeAI.SetGeneral(3);
    return true;
}

bool CGameSprite::IsControllable(int32_t nFlag) const
{
    (void)nFlag;
    return IsAlive() && IsLocallyControlled();
}

void CGameSprite::AddEffect(CGameEffect* pEffect, uint32_t nFlag1, uint32_t nFlag2, uint32_t nFlag3)
{
    (void)nFlag1, (void)nFlag2, (void)nFlag3;
    if (pEffect != nullptr)
        m_effects.emplace_back(pEffect);
}

void CGameSprite::RemoveEffects(uint16_t nOpcode)
{
    std::erase_if(m_effects, [nOpcode](const std::unique_ptr<CGameEffect>& p) { return p->GetOpcode() == nOpcode; });
}

uint32_t CGameSprite::GetKit() const
{
    constexpr uint32_t kNoKit = 0x4000;
    if ((m_nKit & kNoKit) == 0 || (m_nKit & ~kNoKit) == 0)
        return m_nKit;
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    if (pGame == nullptr)
        return m_nKit;
    int32_t nFlags = 0;
    CGameRules::Scan(pGame->GetRules().GetKitListTable().GetAt(CPoint(6, int(m_nKit & ~kNoKit))), nFlags);
    return uint32_t(nFlags);
}
