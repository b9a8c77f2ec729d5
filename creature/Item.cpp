#include "creature/Item.h"

#include <algorithm>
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
#include "resource/ResRefWord.h"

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
constexpr uint32_t kGlobalEffectCountAt = 0x70;  // header: equipping effect count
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
// "MISC07", the gold item, as a name word.
constexpr uint64_t kGoldNameWord = uint64_t('M') | uint64_t('I') << 8 | uint64_t('S') << 16 | uint64_t('C') << 24 |
                                   uint64_t('0') << 32 | uint64_t('7') << 40;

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

// The item resource's data when it is parsed and holds the whole header,
// else null. Inline, so that the build asks without a call.
inline const uint8_t* ItemHeaderOf(const CResHelper<RES_TYPE_ITM>& res)
{
    if (res.m_pRes == nullptr)
        return nullptr;
    const auto* pData = static_cast<const uint8_t*>(res.Demand());
    if (pData == nullptr || res.m_pRes->GetSize() < kHeaderRead)
        return nullptr;
    return pData;
}

// Equipping effect record n of the item made into an effect on no one.
CGameEffect* MakeGlobalEffect(const CResAbilities& res, uint32_t n)
{
    return MakeRecordEffect(res.GetGlobalEffect(n));
}

}  // namespace

// The restriction effects of one parsed item resource, made by the factory
// once and shared, never changed, by every item built from those bytes:
// each item made its own before, and making and deleting them was most of
// what building an item cost beyond finding its resource.
class CItemRestrictions final : public CResShared {
public:
    CGameEffectList m_effects;  // owned
};

CItem::CItem() = default;

CItem::~CItem()
{
    if (m_pRestrictions != nullptr)
        m_pRestrictions->DropUser();
}

CItem::CItem(const CResRef& name, uint16_t nUsage1, uint16_t nUsage2, uint16_t nUsage3, uint16_t nExpiry,
             uint32_t dwFlags)
{
    Build(name.GetBytes(), {nUsage1, nUsage2, nUsage3}, nExpiry, dwFlags, CBuilder::kName);
}

// The build inlined: a creature's record makes dozens of items this way, and
// the call cost each of them its counts passed through memory.
__attribute__((flatten)) CItem::CItem(const uint8_t* pRecord)
{
    Build(pRecord, {ReadLE16(pRecord + 0x0A), ReadLE16(pRecord + 0x0C), ReadLE16(pRecord + 0x0E)},
          ReadLE16(pRecord + 0x08), ReadLE32(pRecord + 0x10), CBuilder::kName);
}

CItem::CItem(const CItemRecord& record)
{
    const uint8_t* pRecord = record.m_bytes;
    Build(pRecord, {ReadLE16(pRecord + 0x0A), ReadLE16(pRecord + 0x0C), ReadLE16(pRecord + 0x0E)},
          ReadLE16(pRecord + 0x08), ReadLE32(pRecord + 0x10), CBuilder::kMessage);
}

CItem::CItem(const CItem& other) : COwnedObject()
{
    Build(other.m_resRef.GetBytes(), other.m_nUsage, other.m_nExpiry, other.m_dwFlags, CBuilder::kCopy);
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

void CItem::Build(const uint8_t* pName, const uint16_t (&usage)[3], uint16_t nExpiry, uint32_t dwFlags,
                  CBuilder builder)
{
    // The name, upper case, up to its first zero byte, as one word: every
    // test below reads the word where it was made. Read back from memory
    // just written byte by byte, a wider load (a three-letter compare, a
    // search for '*') waits for those stores to drain, and that wait cost
    // a tenth of the build.
    const uint64_t nWord = res_word::UpperName(pName);
    size_t nLength = res_word::FirstZero(nWord);
    // The counts stay in registers until they are final, and are read one
    // at a time: the caller has just stored them one by one, and a wider
    // read of them (or of the members after storing them singly) waits for
    // those stores to finish.
    uint16_t nFirstCount = usage[0];

    // Random treasure: each table's cell may name a later table's treasure,
    // never an earlier one's. Only a name beginning "RND" can be one, so
    // the text is made for those alone; a rolled cell may be longer than a
    // name.
    static_assert(std::endian::native == std::endian::little, "byte 0 of the name is the word's low byte");
    constexpr uint64_t kTreasureStart = uint64_t('R') | uint64_t('N') << 8 | uint64_t('D') << 16;
    char szUpper[9];
    const char* pszText = nullptr;  // the cell a roll put in the name's place, read in the table
    if (nLength >= kPrefixLength && (nWord & 0xFFFFFF) == kTreasureStart) {
        memcpy(szUpper, &nWord, 8);
        szUpper[8] = 0;
        const char* pszRoll = szUpper;
        size_t nRollLength = nLength;
        for (size_t i = 0; i < std::size(kTreasureTables); i++) {
            const CTreasureTable& table = kTreasureTables[i];
            if (builder == CBuilder::kMessage && i == kMessageSkips)
                continue;
            if (!IsTreasurePrefix(pszRoll, nRollLength, table))
                continue;
            nFirstCount = 1;
            const int32_t nRow = nRollLength > kPrefixLength + 1 ? pszRoll[kPrefixLength + 1] - '1' : -1;
            const int32_t nColumn = table.m_bTwoDice ? RandomRange(10) + RandomRange(10) : RandomRange(20);
            // Without a game there are no tables: the name stays as it is.
            if (CVisGame* pGame = Game()) {
                pszRoll = pszText = (pGame->GetRules().*table.m_pfnTable)().CellAt(CPoint(nColumn, nRow));
                nRollLength = strlen(pszRoll);
            }
        }
        if (pszText != nullptr)
            nLength = nRollLength;
    }

    // The resource name: at most eight characters of the text, upper case,
    // gathered in one word so that it is stored whole. "*" is no item, a
    // number is gold and "NAME*n" is n of NAME.
    uint64_t nNameWord = 0;
    if (pszText == nullptr) {
        auto numberFrom = [nWord](uint32_t n) {
            uint32_t nValue = 0;
            for (uint8_t c; n < 8 && (c = uint8_t(nWord >> (8 * n))) >= '0' && c <= '9'; n++)
                nValue = (nValue * 10 + uint32_t(c - '0')) & 0xFF;
            return uint16_t(nValue);
        };
        const uint8_t nFirst = uint8_t(nWord);
        const uint32_t nStar = res_word::FirstByte(nWord, '*');
        if (nLength == 1 && nFirst == '*') {
            // no item
        } else if (nFirst >= '0' && nFirst <= '9') {
            nFirstCount = numberFrom(0);
            nNameWord = kGoldNameWord;
        } else if (nStar < nLength) {
            nFirstCount = numberFrom(nStar + 1);
            nNameWord = res_word::KeepBytes(nWord, nStar);
        } else {
            nNameWord = nWord;
        }
    } else {
        auto takeName = [&nNameWord](const char* psz, size_t n) {
            for (size_t i = 0; i < n && i < 8; i++)
                nNameWord |= uint64_t(uint8_t(FoldUpper(psz[i]))) << (8 * i);
        };
        if (nLength == 1 && pszText[0] == '*') {
            // no item
        } else if (nLength > 0 && pszText[0] >= '0' && pszText[0] <= '9') {
            nFirstCount = LowByteNumber(pszText);
            nNameWord = kGoldNameWord;
        } else if (const auto* pStar = static_cast<const char*>(memchr(pszText, '*', nLength)); pStar != nullptr) {
            nFirstCount = LowByteNumber(pStar + 1);
            takeName(pszText, size_t(pStar - pszText));
        } else {
            takeName(pszText, nLength);
        }
    }

    uint8_t nameBytes[8];
    memcpy(nameBytes, &nNameWord, sizeof nameBytes);
    m_resRef.CopyResRef(nameBytes);
    // SetResRef on a new item, whose link is still empty: nothing to compare
    // the name with, and an empty name links nothing.
    if (nNameWord != 0) {
        // The word is the name folded already: the lookup takes it as it is.
        m_res.m_pRes = GetResObject(m_resRef, nNameWord, RES_TYPE_ITM, false);
        if (m_res.m_pRes != nullptr)
            m_res.m_resRef = m_resRef;
    }
    m_nExpiry = nExpiry;
    // The header is asked for once: each read of it demands the resource.
    const uint8_t* pHeader = ItemHeaderOf(m_res);
    // An item that needs no lore is identified.
    m_dwFlags = dwFlags | (pHeader != nullptr && ReadLE16(pHeader + kLoreAt) == 0 ? kIdentified : 0);
    // A stackable item's zero counts become 1 (not a copy's). Stack sizes
    // differ from one item to the next: chosen without a branch to guess.
    const uint16_t nLeast =
        pHeader != nullptr && builder != CBuilder::kCopy && ReadLE16(pHeader + kStackAt) > 1 ? 1 : 0;
    m_nUsage[0] = std::max(nFirstCount, nLeast);
    m_nUsage[1] = std::max(usage[1], nLeast);
    m_nUsage[2] = std::max(usage[2], nLeast);
    if (pHeader == nullptr)
        return;
    m_nAbilityCount = ReadLE16(pHeader + kAbilityCountAt);
    // Nearly always an earlier item of these bytes made the share: taken
    // here without a call.
    auto& res = *static_cast<CResITM*>(m_res.m_pRes);
    if (!res.HasItemShare()) {
        LoadUsabilityEffects(res, ReadLE16(pHeader + kGlobalEffectCountAt));
        return;
    }
    m_pRestrictions = static_cast<CItemRestrictions*>(res.GetItemShare());
    if (m_pRestrictions != nullptr)
        m_pRestrictions->AddUser();
}

void CItem::LoadUsabilityEffects(CResITM& res, uint16_t nCount)
{
    if (!res.HasItemShare()) {
        uint32_t nInside = 0;
        const uint8_t* pRecord = res.GetGlobalEffects(nInside);
        nInside = std::min<uint32_t>(nInside, nCount);
        CItemRestrictions* pMade = nullptr;
        for (uint32_t n = 0; n < nInside; n++, pRecord += CResAbilities::kEffectRecordSize) {
            // Only restrictions are kept: other records are not made at all.
            if (ReadLE16(pRecord) != kUsabilityOpcode)
                continue;
            if (pMade == nullptr)
                pMade = new CItemRestrictions;
            pMade->m_effects.AddEffect(MakeRecordEffect(pRecord));
        }
        res.SetItemShare(pMade);
    }
    m_pRestrictions = static_cast<CItemRestrictions*>(res.GetItemShare());
    if (m_pRestrictions != nullptr)
        m_pRestrictions->AddUser();
}

const CGameEffectList& CItem::GetUsabilityEffects() const
{
    static const CGameEffectList s_noRestrictions;
    return m_pRestrictions != nullptr ? m_pRestrictions->m_effects : s_noRestrictions;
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
    return ItemHeaderOf(m_res);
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

[[gnu::hot]] const uint8_t* CItem::GetAbility(int n) const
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

int32_t CItem::GetEquippingEffectCount() const
{
    if (Header() == nullptr)
        return 0;
    const int32_t nCount = static_cast<const CResITM*>(m_res.m_pRes)->GetGlobalEffectCount();
    return nCount > 0 ? nCount : 0;
}

CGameEffect* CItem::CreateEquippingEffect(int n) const
{
    if (n < 0 || n >= GetEquippingEffectCount())
        return nullptr;
    return MakeGlobalEffect(*static_cast<const CResITM*>(m_res.m_pRes), uint32_t(n));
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
    // Most items draw no layer: an empty code is left as it is, and only a
    // code set below is trimmed.
    if (!strCode.IsEmpty())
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
    if (strCode.IsEmpty())
        return nKind;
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
