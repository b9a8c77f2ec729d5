// The creature written into and read from its record "CRE V1.0" (layout in
// creature/CreatureRecord.h).

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"

using namespace CreatureRecord;

namespace {

constexpr uint8_t kNoColor = 0xFF;
constexpr uint8_t kFirstRandomColor = 200;
constexpr uint16_t kSetLocalVariableOpcode = 187;
constexpr uint16_t kCopyOpcode = 186;
constexpr uint8_t kGeneralDead = 3;
constexpr int kBeltSlot = 2;
constexpr uint8_t kFlyingMove = 2;  // the movement kind of the flying animations

// A colour value of 200 or more from the rule table "RandColr": the column
// whose row-0 cell is the value gives a random row 1..rows-1; no such
// column gives the table's default.
uint8_t RandomColor(uint8_t nValue)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 0;
    const C2DArray& table = pGame->GetRules().GetRandomColorTable();
    for (int16_t x = 0; x < table.GetWidth(); x++) {
        if (table.GetAtInt(CPoint(x, 0)) != nValue)
            continue;
        if (table.GetHeight() < 2)
            return uint8_t(table.GetAtInt(CPoint(x, 0)));
        return uint8_t(table.GetAtInt(CPoint(x, RandomRange(table.GetHeight() - 1) + 1)));
    }
    int32_t nDefault = 0;
    CGameRules::Scan(table.GetDefault(), nDefault);
    return uint8_t(nDefault);
}

template <class T>
void Put(std::vector<uint8_t>& out, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

template <class T>
T Take(const uint8_t* p)
{
    T value;
    memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace

// ---- Writing ----

bool CGameSprite::HandBackPointerItem()
{
    // The inventory screen does not keep a pointer item of its own yet: an
    // item waiting for it stays with the equipment block, and writing it
    // first is what marks the record as written with the inventory open.
    return m_equipment.m_pPendingInventoryObject != nullptr;
}

void CGameSprite::DestroyFireElementals()
{
    CVisGame* pGame = Game();
    if (pGame == nullptr || pGame->GetPartySlot(GetId()) < 0)
        return;
    for (int nSlot = 0; nSlot < CGameSpriteEquipment::kSlots; nSlot++) {
        CItem* pItem = m_equipment.m_items[nSlot];
        if (pItem == nullptr || !(pItem->GetResRef() == "FIREELEM"))
            continue;
        // Its equipping effects go with it.
        pItem->Unequip(this, nSlot, false, false);
        delete pItem;
        m_equipment.m_items[nSlot] = nullptr;
    }
}

uint32_t CGameSprite::GatherKnownSpells(CKnownSpellList& out) const
{
    const CKnownBooks& books = ReadKnownBooks();
    auto gather = [&out](const CKnownSpellList* pLists, int nLevels) {
        for (int i = 0; i < nLevels; i++)
            for (auto it = pLists[i].rbegin(); it != pLists[i].rend(); ++it)
                out.push_back(*it);
    };
    gather(books.m_knownSpellsPriest, kPriestLevels);
    gather(books.m_knownSpellsMage, kMageLevels);
    gather(books.m_knownSpellsInnate, kInnateLevels);
    return uint32_t(out.size());
}

void CGameSprite::GatherMemorizedSpells(std::vector<CMemorizationInfo>& infos,
                                        CMemorizedSpellList& spells) const
{
    auto gather = [&](const std::unique_ptr<CMemorizationInfo>* pInfos, const CMemorizedSpellList* pLists,
                      int nLevels) {
        for (int i = 0; i < nLevels; i++) {
            if (pInfos[i] == nullptr)
                continue;
            CMemorizationInfo info = *pInfos[i];
            info.m_dwIndex = uint32_t(spells.size());
            info.m_dwCount = uint32_t(pLists[i].size());
            infos.push_back(info);
            spells.insert(spells.end(), pLists[i].begin(), pLists[i].end());
        }
    };
    gather(m_memorizationInfoPriest, m_memorizedSpellsPriest, kPriestLevels);
    gather(m_memorizationInfoMage, m_memorizedSpellsMage, kMageLevels);
    gather(m_memorizationInfoInnate, m_memorizedSpellsInnate, kInnateLevels);
}

// Writes straight into the caller's vector: an area save marshals every
// creature it holds, and a copy per creature adds up.
uint16_t CGameSprite::MarshalInto(std::vector<uint8_t>& out, bool bFullState)
{
    const bool bInventoryOpen = HandBackPointerItem();
    m_baseStats.m_flags = bInventoryOpen ? m_baseStats.m_flags | kFlagInventoryOpen
                                         : m_baseStats.m_flags & ~kFlagInventoryOpen;
    m_baseStats.m_generalState = GetActivityFlagB() ? m_baseStats.m_generalState & ~kStateInactive
                                                    : m_baseStats.m_generalState | kStateInactive;
    // The record holds the hit points without the constitution bonus.
    m_baseStats.m_hitPoints = int16_t(m_baseStats.m_hitPoints - m_nConHPBonus);
    m_baseStats.m_maxHitPointsBase = uint16_t(m_baseStats.m_maxHitPointsBase - m_nConHPBonus);
    m_pDerivedStats->m_maxHitPoints = int16_t(m_pDerivedStats->m_maxHitPoints - m_nConHPBonus);
    m_baseStats.m_effectVersion = 1;

    CKnownSpellList known;
    GatherKnownSpells(known);
    std::vector<CMemorizationInfo> infos;
    CMemorizedSpellList memorized;
    GatherMemorizedSpells(infos, memorized);
    DestroyFireElementals();
    uint8_t slotTable[kSlotTableSize];
    uint8_t* pItems = nullptr;
    uint32_t nItems = 0;
    MarshalItems(slotTable, pItems, nItems, bFullState, bInventoryOpen);
    std::unique_ptr<uint8_t[]> pItemsOwned(pItems);
    if (bFullState)
        m_pLocalVariables->StoreAsEffects(*this);
    uint8_t* pEffects = nullptr;
    const uint32_t nEffectBytes = m_timedEffects.Marshal(pEffects, true, !bFullState, bFullState);
    std::unique_ptr<uint8_t[]> pEffectsOwned(pEffects);

    out.clear();
    out.reserve(kFixedSize + known.size() * sizeof(CKnownSpell) + infos.size() * sizeof(CMemorizationInfo) +
                memorized.size() * sizeof(CMemorizedSpell) + kSlotTableSize + size_t(nItems) * kItemSize +
                nEffectBytes);
    out.assign(kFixedSize, 0);
    memcpy(out.data(), "CRE V1.0", 8);
    memcpy(out.data() + kHeaderAt, &m_baseStats, sizeof m_baseStats);
    uint8_t* p = out.data();
    p[kEnemyAlly] = m_typeAIOriginal.GetEnemyAlly();
    p[kGeneral] = m_typeAIBase.GetGeneral();
    p[kRace] = m_typeAIOriginal.GetRace();
    p[kClass] = m_typeAIOriginal.GetClass();
    p[kSpecific] = m_typeAIOriginal.GetSpecific();
    p[kGender] = m_typeAIOriginal.GetGender();
    // A belt of gender change worn by another player's creature is shown
    // here as it looks there.
    const CItem* pBelt = m_equipment.m_items[kBeltSlot];
    if (!IsLocallyControlled() && pBelt != nullptr && pBelt->GetResRef() == "BELT05" &&
        (p[kGender] == 1 || p[kGender] == 2))
        p[kGender] = uint8_t(3 - p[kGender]);
    for (int i = 0; i < 5; i++)
        p[kSpecialCases + i] = m_typeAIOriginal.GetSpecialCase(i);
    p[kAlignment] = m_typeAIOriginal.GetAlignment();
    WriteLE32(p + kInstance, uint32_t(m_typeAIOriginal.GetInstance()));
    memcpy(p + kScriptName, static_cast<const char*>(m_strScriptName),
           size_t(m_strScriptName.GetLength() < int(kScriptNameSize) ? m_strScriptName.GetLength() : kScriptNameSize));
    m_resDialog.GetResRef(p + kDialog);

    // Sections in the writer's order; an empty one keeps offset 0, count 0.
    // Sizes and offsets stay in 64 bits until they are known to fit the
    // record's 32-bit fields: a section that would not is left out, logged.
    auto section = [&out, this](uint32_t nField, const void* pData, size_t nCount, size_t nRecordSize) {
        if (nCount == 0)
            return;
        if (uint64_t(out.size()) + uint64_t(nCount) * nRecordSize > UINT32_MAX) {
            SDL_Log("Creature %s: a section of %zu records would not fit the record; left out",
                    static_cast<const char*>(GetScriptName()), nCount);
            return;
        }
        WriteLE32(out.data() + nField, uint32_t(out.size()));
        WriteLE32(out.data() + nField + 4, uint32_t(nCount));
        const auto* pBytes = static_cast<const uint8_t*>(pData);
        out.insert(out.end(), pBytes, pBytes + nCount * nRecordSize);
    };
    section(kKnownSpells, known.data(), known.size(), sizeof(CKnownSpell));
    section(kMemorizationInfo, infos.data(), infos.size(), sizeof(CMemorizationInfo));
    if (!infos.empty())
        section(kMemorizedSpells, memorized.data(), memorized.size(), sizeof(CMemorizedSpell));
    WriteLE32(out.data() + kSlotTable, uint32_t(out.size()));
    out.insert(out.end(), slotTable, slotTable + kSlotTableSize);
    section(kItems, pItems, nItems, kItemSize);
    section(kEffects, pEffects, nEffectBytes / kEffectSize, kEffectSize);

    m_baseStats.m_hitPoints = int16_t(m_baseStats.m_hitPoints + m_nConHPBonus);
    m_baseStats.m_maxHitPointsBase = uint16_t(m_baseStats.m_maxHitPointsBase + m_nConHPBonus);
    m_pDerivedStats->m_maxHitPoints = int16_t(m_pDerivedStats->m_maxHitPoints + m_nConHPBonus);
    m_equippedEffects.RemoveEffects(*this, kCopyOpcode, nullptr);
    m_timedEffects.RemoveEffects(*this, kCopyOpcode, nullptr);

    return m_nDirection;
}

void CGameSprite::Marshal(uint8_t*& pRecord, uint32_t& nSize, uint16_t& nFacing, bool bFullState)
{
    std::vector<uint8_t> out;
    nFacing = MarshalInto(out, bFullState);
    nSize = uint32_t(out.size());
    pRecord = new uint8_t[nSize];
    memcpy(pRecord, out.data(), nSize);
}

// ---- Reading ----

void CGameSprite::ClearRecordData(bool bFree)
{
    for (int i = 0; i < kPriestLevels; i++) {
        m_memorizedSpellsPriest[i].clear();
        m_memorizationInfoPriest[i].reset();
    }
    for (int i = 0; i < kMageLevels; i++) {
        m_memorizedSpellsMage[i].clear();
        m_memorizationInfoMage[i].reset();
    }
    m_pKnownBooks.reset();
    m_pendingKnownSpells.clear();
    m_memorizedSpellsInnate[0].clear();
    m_memorizationInfoInnate[0].reset();
    m_equipment.m_pOwner = this;
    ClearEquipment(bFree);
    // The inventory screen has not taken a waiting item; nothing else would
    // free it.
    delete m_equipment.m_pPendingInventoryObject;
    m_equipment.m_pPendingInventoryObject = nullptr;
    m_baseStats = CCreatureFileHeader{};
    m_equippedEffects.RemoveAll();
    m_timedEffects.RemoveAll();
}

void CGameSprite::ReadRecordColors()
{
    for (uint8_t& nColor : m_baseStats.m_colors) {
        if (nColor == kNoColor)
            nColor = 0;
        else if (nColor >= kFirstRandomColor)
            nColor = RandomColor(nColor);
    }
}

void CGameSprite::ReadSpellBooks(const uint8_t* pRecord, const CSections& s)
{
    // The known spells wait, as the record holds them, until a list is
    // first looked at (PlaceKnownSpells). Whatever waits already goes
    // first, as it would have been placed first.
    if (s.nKnownCount != 0) {
        const size_t nWaiting = m_pendingKnownSpells.size();
        m_pendingKnownSpells.resize(nWaiting + s.nKnownCount);
        memcpy(m_pendingKnownSpells.data() + nWaiting, pRecord + s.nKnownAt,
               size_t(s.nKnownCount) * sizeof(CKnownSpell));
    }
    for (uint32_t i = 0; i < s.nInfoCount; i++) {
        const auto info = Take<CMemorizationInfo>(pRecord + s.nInfoAt + i * sizeof(CMemorizationInfo));
        *InfoSlot(info.m_wType, info.m_wLevel) = std::make_unique<CMemorizationInfo>(info);
        // The record's check keeps the run inside the memorised section:
        // its records are the list's entries byte for byte, copied at once.
        if (info.m_dwCount == 0)
            continue;
        CMemorizedSpellList& list = *MemorizedList(info.m_wType, info.m_wLevel);
        const size_t nHeld = list.size();
        list.resize(nHeld + info.m_dwCount);
        memcpy(list.data() + nHeld, pRecord + s.nMemorizedAt + size_t(info.m_dwIndex) * sizeof(CMemorizedSpell),
               size_t(info.m_dwCount) * sizeof(CMemorizedSpell));
    }
}

// The local variables travel as opcode-187 effects of the full state (see
// Marshal); each carries one whole variable record. The effects stay in the
// timed list: the next full write replaces them.
void CGameSprite::ReadLocalVariables()
{
    for (const auto& pEffect : m_timedEffects) {
        if (pEffect->GetOpcode() != kSetLocalVariableOpcode)
            continue;
        CGameVariable variable;
        variable.FromEffectRecord(pEffect->GetRecord());
        m_pLocalVariables->Add(variable);
    }
}

void CGameSprite::ReadQuickWeapons()
{
    CVisGame* pGame = Game();
    int32_t nSlots = pGame != nullptr ? pGame->GetRules().GetWeaponSlotCount(m_typeAIOriginal.GetClass(), GetKitRaw())
                                      : kQuickWeapons;
    // A table value above the four buttons fills the four.
    if (nSlots > kQuickWeapons)
        nSlots = kQuickWeapons;
    for (int n = 0; n < nSlots; n++) {
        const int nSlot = 35 + n;
        const uint16_t nAbility = nSlot == m_equipment.m_selectedWeapon ? m_equipment.m_selectedWeaponAbility : 0;
        const CButtonList buttons = GetItemAbilityButtonList(nSlot, 1, nAbility);
        if (!buttons.empty())
            SetQuickWeaponButton(n, buttons.front());
    }
}

bool CGameSprite::Unmarshal(const uint8_t* pRecord, uint32_t nSize, uint16_t nFacing, const char* pszSource)
{
    CSections s;
    if (!CheckRecord(pRecord, nSize, pszSource, s))
        return false;
    m_bLoading = 1;
    ClearRecordData(true);
    UnmarshalChecked(pRecord, s, nFacing);
    return true;
}

void CGameSprite::UnmarshalChecked(const uint8_t* pRecord, const CSections& s, uint16_t nFacing)
{
    m_bLoading = 1;
    memcpy(&m_baseStats, pRecord + kHeaderAt, sizeof m_baseStats);
    if (m_baseStats.m_flags & kFlagCancelInventory)
        m_baseStats.m_flags &= ~kFlagInventoryOpen;
    ReadRecordColors();

    const uint16_t nAnimationId = uint16_t(m_baseStats.m_animationType);
    m_animation.SetAnimationType(nAnimationId, m_baseStats.m_colors, uint16_t(nFacing & 15));
    // A flying animation (of any family that moves that way) turns only in
    // steps of four directions.
    if (m_animation.GetMoveType() == kFlyingMove)
        nFacing = uint16_t((nFacing + 2) / 4 * 4 % 16);
    SetFacing(nFacing);

    ReadRecordSpecifier(pRecord);

    ReadSpellBooks(pRecord, s);
    m_pDerivedStats->LoadFromHeader(m_baseStats, m_memorizationInfoMage, m_memorizationInfoPriest);
    // The timed list was empty: only effects just read can hold variables.
    if (m_timedEffects.Unmarshal(pRecord + s.nEffectsAt, uint32_t(uint64_t(s.nEffectsCount) * s.nEffectSize), this,
                                 s.nEffectSize == kEffectSize) != 0)
        ReadLocalVariables();
    UnmarshalItems(pRecord + s.nSlotTableAt, pRecord + s.nItemsAt, s.nItemsCount, this,
                   (m_baseStats.m_flags & kFlagInventoryOpen) != 0);
    ReadQuickWeapons();
    m_bLoading = 0;
    m_resDialog.CopyResRef(pRecord + kDialog);
    m_pDerivedStats->LoadFromHeader(m_baseStats, m_memorizationInfoMage, m_memorizationInfoPriest);
    *m_pTempStats = *m_pDerivedStats;
    // A new block's values, set in place rather than built and copied.
    m_bonusStats.Reset();
    std::fill(std::begin(m_bonusStats.m_flags), std::end(m_bonusStats.m_flags), 0u);
    std::fill(std::begin(m_bonusStats.m_spellKindFlags), std::end(m_bonusStats.m_spellKindFlags), 0u);
    // The effect pass runs at the creature's next update.
    m_bEvaluateEffects = 1;
}

// The specifier from the record's bytes with the creature's id, the script
// name beside it.
void CGameSprite::ReadRecordSpecifier(const uint8_t* pRecord)
{
    CObjectSpecifier typeAI;
    typeAI.SetEnemyAlly(pRecord[kEnemyAlly]);
    typeAI.SetGeneral(pRecord[kGeneral]);
    typeAI.SetRace(pRecord[kRace]);
    typeAI.SetClass(pRecord[kClass]);
    typeAI.SetSpecific(pRecord[kSpecific]);
    typeAI.SetGender(pRecord[kGender]);
    typeAI.SetAlignment(pRecord[kAlignment]);
    typeAI.SetInstance(GetId());
    for (int i = 0; i < 5; i++)
        typeAI.SetSpecialCase(i, pRecord[kSpecialCases + i]);
    char szScript[kScriptNameSize + 1] = {};
    memcpy(szScript, pRecord + kScriptName, kScriptNameSize);
    typeAI.SetName(szScript);
    SetAITypeEx(typeAI, true, true);
    // A dead creature is of the general kind "dead" whatever its record says.
    if (m_baseStats.m_generalState & kStateDead) {
        m_typeAIOriginal.SetGeneral(kGeneralDead);
        m_typeAI.SetGeneral(kGeneralDead);
    }
    SetScriptName(szScript);
}
