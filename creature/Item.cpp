#include "creature/Item.h"

#include <bit>
#include <iterator>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffect.h"
#include "foundation/ByteOrder.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/VisGame.h"
#include "resource/GameResources.h"

namespace {

// The header bytes that are read; a shorter resource is refused by its
// resource class, so every field below lies inside a parsed one.
constexpr uint32_t kHeaderRead = 0x72;
constexpr uint32_t kItemCastingLevel = 10;
constexpr uint32_t kParentItem = 2;
constexpr uint16_t kTimingWhileEquipped = 2;
constexpr uint32_t kDropsWithOffHand = 0x1000;  // header flag the animation loses while the off-hand is filled
constexpr uint32_t kListEquipped = 2;
constexpr uint32_t kMeleeBlockAt = 0x2C;
constexpr uint32_t kStackAt = 0x38;          // header: the most a stack holds
constexpr uint32_t kLoreAt = 0x42;           // header: lore to identify
constexpr uint32_t kAbilityCountAt = 0x68;   // header: ability count
constexpr int kMeleeWords = 6;

// Random-treasure names: "RND", the rest of the prefix, the table and its
// column roll. The tables are the rules' own members, reached directly:
// every item made asks, and a look-up by name compared it with each table
// name in turn.
struct CTreasureTable {
    char m_szPrefixEnd[4];                               // the prefix after "RND"
    const C2DArray& (CGameRules::*m_pfnTable)() const;  // the rules' table
    bool m_bTwoDice;                                     // two rolls of 10 (0..18), else one of 20
};
constexpr CTreasureTable kTreasureTables[] = {
    {"EQU", &CGameRules::GetRandomEquipmentTable, true}, {"TRE", &CGameRules::GetRandomTreasureTable, true},
    {"MAG", &CGameRules::GetRandomMagicTable, true},     {"WEP", &CGameRules::GetRandomWeaponTable, false},
    {"SCR", &CGameRules::GetRandomScrollTable, false},
};
constexpr size_t kPrefixLength = 6;
constexpr size_t kMessageSkips = 3;  // the record of a message keeps "RNDWEP" names

bool IsTreasurePrefix(const char* pszText, size_t nLength, const CTreasureTable& table)
{
    return nLength >= kPrefixLength && memcmp(pszText, "RND", 3) == 0 &&
           memcmp(pszText + 3, table.m_szPrefixEnd, 3) == 0;
}

// The number the text begins with, of which only the low 8 bits count.
uint16_t LowByteNumber(const char* psz)
{
    uint32_t n = 0;
    for (; *psz >= '0' && *psz <= '9'; psz++)
        n = (n * 10 + uint32_t(*psz - '0')) & 0xFF;
    return uint16_t(n);
}

char FoldUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// A creature's colour ranges, as the animation's layer calls take them.
struct CColors {
    uint8_t m_values[7] = {};
};

CColors ColorsOf(const CGameSprite& sprite)
{
    CColors colors;
    memcpy(colors.m_values, sprite.GetBaseStats().m_colors, sizeof colors.m_values);
    return colors;
}

// Equipping effect record n of the item made into an effect on no one.
CGameEffect* MakeGlobalEffect(const CResAbilities& res, uint32_t n)
{
    return MakeRecordEffect(res.GetGlobalEffect(n));
}

}  // namespace

CItem::CItem() = default;

CItem::CItem(const CResRef& name, uint16_t nUsage1, uint16_t nUsage2, uint16_t nUsage3, uint16_t nExpiry,
             uint32_t dwFlags)
{
    char szName[9];
    CResRef::ToText(name.GetBytes(), szName);
    Build(szName, {nUsage1, nUsage2, nUsage3}, nExpiry, dwFlags, CBuilder::kName);
}

CItem::CItem(const uint8_t* pRecord)
{
    char szName[9];
    CResRef::ToText(pRecord, szName);
    Build(szName, {ReadLE16(pRecord + 0x0A), ReadLE16(pRecord + 0x0C), ReadLE16(pRecord + 0x0E)},
          ReadLE16(pRecord + 0x08), ReadLE32(pRecord + 0x10), CBuilder::kName);
}

CItem::CItem(const CItemRecord& record)
{
    const uint8_t* pRecord = record.m_bytes;
    char szName[9];
    CResRef::ToText(pRecord, szName);
    Build(szName, {ReadLE16(pRecord + 0x0A), ReadLE16(pRecord + 0x0C), ReadLE16(pRecord + 0x0E)},
          ReadLE16(pRecord + 0x08), ReadLE32(pRecord + 0x10), CBuilder::kMessage);
}

CItem::CItem(const CItem& other) : COwnedObject()
{
    char szName[9];
    CResRef::ToText(other.m_resRef.GetBytes(), szName);
    Build(szName, other.m_nUsage, other.m_nExpiry, other.m_dwFlags, CBuilder::kCopy);
}

CItem& CItem::operator=(const CItem& other)
{
    if (this == &other)
        return *this;
    SetResRef(other.m_resRef);
    m_nExpiry = other.m_nExpiry;
    memcpy(m_nUsage, other.m_nUsage, sizeof m_nUsage);
    m_dwFlags = other.m_dwFlags;
    return *this;
}

void CItem::Build(const char* pszName, const uint16_t (&usage)[3], uint16_t nExpiry, uint32_t dwFlags,
                  CBuilder builder)
{
    // The name is a resource name, at most eight characters; only a
    // treasure roll puts a longer text (its cell's) in its place. Most
    // items are made from a plain name, so the text stays on the stack.
    char szUpper[9];
    size_t nLength = 0;
    for (; nLength < 8 && pszName[nLength] != 0; nLength++)
        szUpper[nLength] = FoldUpper(pszName[nLength]);
    szUpper[nLength] = 0;
    const char* pszText = szUpper;
    CString strCell;
    // One count at a time: the caller has just stored them one by one, and
    // a wider read of them would wait for those stores to finish.
    m_nUsage[0] = usage[0], m_nUsage[1] = usage[1], m_nUsage[2] = usage[2];

    // Random treasure: each table's cell may name a later table's treasure,
    // never an earlier one's.
    for (size_t i = 0; i < std::size(kTreasureTables); i++) {
        const CTreasureTable& table = kTreasureTables[i];
        if (builder == CBuilder::kMessage && i == kMessageSkips)
            continue;
        if (!IsTreasurePrefix(pszText, nLength, table))
            continue;
        m_nUsage[0] = 1;
        const int32_t nRow = nLength > kPrefixLength + 1 ? pszText[kPrefixLength + 1] - '1' : -1;
        const int32_t nColumn = table.m_bTwoDice ? RandomRange(10) + RandomRange(10) : RandomRange(20);
        // Without a game there are no tables: the name stays as it is.
        if (CVisGame* pGame = Game()) {
            strCell = (pGame->GetRules().*table.m_pfnTable)().GetAt(CPoint(nColumn, nRow));
            pszText = strCell;
            nLength = strlen(pszText);
        }
    }

    // The resource name: at most eight characters of the text, upper case,
    // gathered in one word so that it is stored whole.
    uint64_t nNameWord = 0;
    auto takeName = [&nNameWord](const char* psz, size_t n) {
        for (size_t i = 0; i < n && i < 8; i++)
            nNameWord |= uint64_t(uint8_t(FoldUpper(psz[i]))) << (8 * i);
    };
    if (nLength == 1 && pszText[0] == '*') {
        // no item
    } else if (nLength > 0 && pszText[0] >= '0' && pszText[0] <= '9') {
        m_nUsage[0] = LowByteNumber(pszText);
        takeName("MISC07", 6);
    } else if (const auto* pStar = static_cast<const char*>(memchr(pszText, '*', nLength)); pStar != nullptr) {
        m_nUsage[0] = LowByteNumber(pStar + 1);
        takeName(pszText, size_t(pStar - pszText));
    } else {
        takeName(pszText, nLength);
    }

    static_assert(std::endian::native == std::endian::little, "byte 0 of the name is the word's low byte");
    uint8_t nameBytes[8];
    memcpy(nameBytes, &nNameWord, sizeof nameBytes);
    CResRef name;
    name.CopyResRef(nameBytes);
    SetResRef(name);
    // The header is asked for once: each read of it demands the resource.
    const uint8_t* pHeader = Header();
    if (builder != CBuilder::kCopy && pHeader != nullptr && ReadLE16(pHeader + kStackAt) > 1) {
        for (uint16_t& n : m_nUsage)
            if (n == 0)
                n = 1;
    }
    m_nExpiry = nExpiry;
    m_dwFlags = dwFlags;
    m_nAbilityCount = pHeader != nullptr ? ReadLE16(pHeader + kAbilityCountAt) : 0;
    if (pHeader == nullptr)
        return;
    LoadUsabilityEffects();
    if (ReadLE16(pHeader + kLoreAt) == 0)
        m_dwFlags |= kIdentified;
}

void CItem::LoadUsabilityEffects()
{
    if (Header() == nullptr)
        return;
    const auto* pRes = static_cast<const CResITM*>(m_res.m_pRes);
    const int32_t nCount = pRes->GetGlobalEffectCount();
    for (int32_t n = 0; n < nCount; n++) {
        // Only restrictions are kept: other records are not made at all.
        const uint8_t* pRecord = pRes->GetGlobalEffect(uint32_t(n));
        if (pRecord == nullptr || ReadLE16(pRecord) != kUsabilityOpcode)
            continue;
        m_usabilityEffects.AddEffect(MakeRecordEffect(pRecord));
    }
}

void CItem::GetItemRecord(uint8_t* pRecord) const
{
    memset(pRecord, 0, CItemRecord::kSize);
    m_resRef.GetResRef(pRecord);
    WriteLE16(pRecord + 0x08, m_nExpiry);
    for (int i = 0; i < 3; i++)
        WriteLE16(pRecord + 0x0A + 2 * i, m_nUsage[i]);
    WriteLE32(pRecord + 0x10, m_dwFlags);
}

void CItem::SetResRef(const CResRef& name)
{
    m_resRef = name;
    m_res.SetResRef(name);
    m_nWhole = -1;
}

void CItem::SetExpiry(uint16_t nValue)
{
    if (m_nExpiry - nValue == 1)
        m_nExpiry = nValue;
    else
        m_nExpiry = nValue >= 1 && nValue <= 255 ? uint16_t(nValue * 15) : nValue;
}

const uint8_t* CItem::Header() const
{
    if (m_res.m_pRes == nullptr)
        return nullptr;
    const auto* pData = static_cast<const uint8_t*>(m_res.Demand());
    if (pData == nullptr || m_res.m_pRes->GetSize() < kHeaderRead)
        return nullptr;
    return pData;
}

uint8_t CItem::U8(uint32_t nAt) const
{
    const uint8_t* p = Header();
    return p != nullptr ? p[nAt] : 0;
}

uint16_t CItem::U16(uint32_t nAt) const
{
    const uint8_t* p = Header();
    return p != nullptr ? ReadLE16(p + nAt) : 0;
}

uint32_t CItem::U32(uint32_t nAt, uint32_t nEmpty) const
{
    const uint8_t* p = Header();
    return p != nullptr ? ReadLE32(p + nAt) : nEmpty;
}

CResRef CItem::Name(uint32_t nAt) const
{
    CResRef name;
    if (const uint8_t* p = Header())
        name.SetResRef(p + nAt);
    return name;
}

uint32_t CItem::GetDescriptionStrRef() const
{
    const uint8_t* p = Header();
    if (p == nullptr)
        return uint32_t(-1);
    const uint32_t nIdentified = ReadLE32(p + 0x54);
    return IsIdentified() && nIdentified != uint32_t(-1) ? nIdentified : ReadLE32(p + 0x50);
}

CResRef CItem::GetGroundIcon() const
{
    CResRef icon = Name(0x44);
    if (icon.IsEmpty() && Header() != nullptr)
        icon = "GSACK01";
    return icon;
}

uint32_t CItem::GetWeight() const
{
    const uint32_t nWeight = U32(0x4C, 0);
    if (!IsStackable())
        return nWeight;
    return nWeight * (m_nUsage[0] == 0 ? 1u : m_nUsage[0]);
}

void CItem::GetAttackProperties(CItemAttackProperties& properties) const
{
    const uint8_t* p = Header();
    if (p == nullptr)
        return;
    properties.m_nCategory = ReadLE16(p + 0x1C);
    properties.m_dwFlags = ReadLE32(p + 0x18);
    properties.m_nUnused = 0;
    properties.m_nEnchantment = ReadLE32(p + 0x60);
}

uint16_t CItem::GetAbilityCount() const
{
    m_nAbilityCount = U16(0x68);
    return uint16_t(m_nAbilityCount);
}

const CResAbilities* CItem::Whole() const
{
    if (Header() == nullptr)
        return nullptr;
    const auto* pRes = static_cast<const CResITM*>(m_res.m_pRes);
    if (m_nWhole < 0)
        m_nWhole = AbilityEffectsFit(*pRes, "item") ? 1 : 0;
    return m_nWhole != 0 ? pRes : nullptr;
}

const uint8_t* CItem::GetAbility(int n) const
{
    const CResAbilities* pRes = n >= 0 ? Whole() : nullptr;
    if (pRes == nullptr)
        return nullptr;
    // The resource class checked the ability table against the data.
    const uint8_t* pAbility = pRes->GetAbility(uint32_t(n));
    return pAbility != nullptr && pAbility[0] != 0 ? pAbility : nullptr;
}

CGameEffect* CItem::CreateAbilityEffect(int n, int nEffect, const CGameObject* pSource) const
{
    const CResAbilities* pRes = n >= 0 && nEffect >= 0 ? Whole() : nullptr;
    if (pRes == nullptr || nEffect >= pRes->GetAbilityEffectCount(uint32_t(n)))
        return nullptr;
    CGameEffect* pEffect = MakeRecordEffect(pRes->GetAbilityEffect(uint32_t(n), uint32_t(nEffect)));
    if (pEffect == nullptr)
        return nullptr;
    if (const uint8_t* pAbility = GetAbility(n)) {
        StampParent(*pEffect, m_resRef, kParentItem, ReadLE32(pAbility + 0x26), pAbility[0x17], pAbility[0x19]);
        pEffect->GetRecord().m_nCastingLevel = kItemCastingLevel;
        LowerSpecialistSave(*pEffect, pSource);
    }
    return pEffect;
}

uint16_t CItem::GetUsageCount(int n) const
{
    if (n >= 0 && n < GetAbilityCount())
        return n == 1 ? m_nUsage[1] : n == 2 ? m_nUsage[2] : m_nUsage[0];
    return n == 0 && IsStackable() ? m_nUsage[0] : 0;
}

void CItem::SetUsageCount(int n, int32_t nValue)
{
    uint16_t nCount = uint16_t(nValue < 0 ? 0 : nValue);
    if (n >= 0 && n < GetAbilityCount())
        (n == 1 ? m_nUsage[1] : n == 2 ? m_nUsage[2] : m_nUsage[0]) = nCount;
    else if (n == 0 && IsStackable())
        m_nUsage[0] = nCount;
}

uint16_t CItem::GetMaxCharges(int n) const
{
    if (n < 0 || n >= GetAbilityCount() || IsStackable())
        return 0;
    const uint8_t* pAbility = GetAbility(n);
    return pAbility != nullptr ? ReadLE16(pAbility + 0x22) : 0;
}

int CItem::GetAnimationLayer(CString& strCode, const CGameSprite* pSprite) const
{
    strCode = "";
    const uint8_t* p = Header();
    if (p == nullptr)
        return kLayerNone;
    const char szCode[3] = {char(p[0x22]), char(p[0x23]), 0};
    int nKind = kLayerNone;
    switch (ReadLE16(p + 0x1C)) {
    case 2: {
        // Some armour draws its own picture on one family of animations
        // only: the 'W' mark and the family have to agree.
        const bool bMarked = szCode[1] == 'W';
        const bool bFamily = pSprite != nullptr && (pSprite->GetBaseStats().m_animationType & 0x0F00) == 0x0200;
        const char szOne[2] = {bMarked == bFamily ? szCode[0] : '1', 0};
        strCode = szOne;
        nKind = kLayerArmor;
        break;
    }
    case 7:
        strCode = szCode, nKind = kLayerHelmet;
        break;
    case 12:
        strCode = szCode, nKind = kLayerShield;
        break;
    case 24:
    case 28:
        nKind = kLayerWeapon;
        break;
    case 15: case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
    case 25: case 26: case 27: case 29: case 30:
        strCode = szCode, nKind = kLayerWeapon;
        break;
    default:
        break;
    }
    strCode.TrimLeft();
    strCode.TrimRight();
    if (strCode.GetLength() > 2)
        strCode = strCode.Left(2);
    return nKind;
}

void CItem::Equip(CGameSprite* pSprite, int nSlot, bool bAnimationOnly) const
{
    if (pSprite == nullptr || m_resRef.IsEmpty())
        return;
    const bool bOutermost = pSprite->GetEquipping() == 0;
    if (bOutermost) {
        pSprite->SetReequipRequested(0);
        pSprite->SetEquipping(1);
    }
    const CResAbilities* pRes = Header() != nullptr ? static_cast<const CResITM*>(m_res.m_pRes) : nullptr;
    if (pRes != nullptr && pSprite->GetAnimation().GetAnimation() != nullptr) {
        CString strCode;
        const int nKind = GetAnimationLayer(strCode, pSprite);
        CColors colors = ColorsOf(*pSprite);
        CGameAnimation& animation = pSprite->GetAnimation();
        if (nKind == kLayerArmor) {
            animation.EquipArmor(strCode.GetLength() > 0 ? static_cast<const char*>(strCode)[0] : '1', colors.m_values);
        } else if (nKind == kLayerHelmet) {
            animation.EquipHelmet(strCode, colors.m_values);
        } else if (nKind == kLayerShield) {
            animation.EquipShield(strCode, colors.m_values);
        } else if (nKind == kLayerWeapon) {
            const CGameSpriteEquipment& equipment = pSprite->GetEquipment();
            int nAbility = equipment.m_selectedWeaponAbility;
            uint32_t dwFlags = GetFlags();
            if (nSlot == CGameSpriteEquipment::kOffHandSlot) {
                strCode += "O";
                if (nAbility >= GetAbilityCount())
                    nAbility = 0;
                dwFlags |= kOffHand;
            } else if (equipment.m_items[CGameSpriteEquipment::kOffHandSlot] != nullptr) {
                dwFlags &= ~kDropsWithOffHand;
            }
            if (const uint8_t* pAbility = GetAbility(nAbility)) {
                uint16_t block[kMeleeWords];
                for (int i = 0; i < kMeleeWords; i++)
                    block[i] = ReadLE16(pAbility + kMeleeBlockAt + 2 * i);
                animation.EquipWeapon(strCode, colors.m_values, dwFlags, block);
            }
        }
    }
    // An effect applied at once may take this very item out of its slot
    // (and delete it): from then on nothing of it is touched.
    const bool bInSlot = nSlot >= 0 && nSlot < CGameSpriteEquipment::kSlots &&
                         pSprite->GetEquipment().m_items[nSlot] == this;
    auto leftItsSlot = [&] { return bInSlot && pSprite->GetEquipment().m_items[nSlot] != this; };
    const CResRef name = m_resRef;
    if (pRes != nullptr && !bAnimationOnly) {
        const int32_t nCount = pRes->GetGlobalEffectCount();
        for (int32_t n = 0; n < nCount && !leftItsSlot(); n++) {
            CGameEffect* pEffect = MakeGlobalEffect(*pRes, uint32_t(n));
            if (pEffect == nullptr)
                continue;
            pEffect->SetSourceId(pSprite->GetId(), pSprite->GetId());
            pEffect->SetResistanceFlags(pEffect->GetResistanceFlags() | CGameEffect::kIgnoresResistance);
            CEffectRecord& record = pEffect->GetRecord();
            record.m_nCastingLevel = kItemCastingLevel;
            record.m_nInventorySlot = nSlot;
            name.GetResRef(reinterpret_cast<uint8_t*>(record.m_parentResRef));
            record.m_nParentResType = kParentItem;
            const uint32_t nList = pEffect->GetTimingMode() == kTimingWhileEquipped ? kListEquipped : CGameSprite::kListTimed;
            pSprite->AddEffect(pEffect, nList, 0, 1);
        }
    }
    const bool bGone = leftItsSlot();
    if (!bGone)
        pSprite->OnItemPutOn(nSlot, bAnimationOnly);
    if (bOutermost) {
        if (pSprite->GetReequipRequested() != 0 && !bGone)
            Equip(pSprite, nSlot, true);
        pSprite->SetEquipping(0);
    }
}

void CItem::Unequip(CGameSprite* pSprite, int nSlot, bool bProcessNow, bool bAnimationOnly) const
{
    if (pSprite == nullptr || Header() == nullptr)
        return;
    const auto* pRes = static_cast<const CResITM*>(m_res.m_pRes);
    if (!bAnimationOnly) {
        const int32_t nCount = pRes->GetGlobalEffectCount();
        for (int32_t n = 0; n < nCount; n++) {
            std::unique_ptr<CGameEffect> pEffect(MakeGlobalEffect(*pRes, uint32_t(n)));
            if (pEffect == nullptr)
                continue;
            pEffect->SetSourceId(pSprite->GetId(), pSprite->GetId());
            if (pEffect->GetTimingMode() == kTimingWhileEquipped)
                pSprite->GetEquippedEffectList().RemoveMatchingEffect(*pEffect, *pSprite, false);
        }
        if (nCount > 0) {
            pSprite->SetEvaluateEffects(true);
            if (bProcessNow && !IsWorldClockRunning())
                pSprite->ProcessEffectList();
        }
    }
    CString strCode;
    const int nKind = GetAnimationLayer(strCode, pSprite);
    CGameAnimation& animation = pSprite->GetAnimation();
    CColors none;
    if (nKind == kLayerArmor) {
        CColors colors = ColorsOf(*pSprite);
        animation.EquipArmor('1', colors.m_values);
    } else if (nKind == kLayerHelmet) {
        animation.EquipHelmet("", none.m_values);
    } else if (nKind == kLayerShield) {
        animation.EquipShield("", none.m_values);
    } else if (nKind == kLayerWeapon) {
        static constexpr uint16_t kDefaultMelee[kMeleeWords] = {34, 33, 33, 0, 0, 0};
        animation.EquipWeapon("", none.m_values, nSlot == CGameSpriteEquipment::kOffHandSlot ? kOffHand : 0, kDefaultMelee);
    }
    pSprite->OnItemTakenOff(nSlot, bAnimationOnly);
}
