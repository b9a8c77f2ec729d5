// Who may use an item, as the item information panels show it: the groups
// barred by the usability mask, the kit mask and the item's restriction
// effects, or the groups allowed, whichever list is shorter.

#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "creature/Item.h"
#include "effects/GameEffect.h"
#include "game/GameRules.h"
#include "game/VisGame.h"

namespace {

constexpr uint32_t kMayNotHeading = 74251;
constexpr uint32_t kMayHeading = 74252;
constexpr uint32_t kNobodyEntry = 74294;
constexpr uint32_t kUserRowFlag = 0x2;  // ITEM_USE: the item belongs to one user
constexpr uint32_t kNoKitEntry = 0x4000;

// The alignments one alignment bit bars, in the order they are listed.
struct CAlignmentBit {
    uint32_t m_dwBit;
    uint32_t m_strrefs[3];
};
constexpr CAlignmentBit kAlignmentBits[] = {
    {0x1, {1108, 1110, 1109}}, {0x2, {1110, 1107, 1103}},  {0x4, {1108, 1105, 1102}},
    {0x8, {1109, 1106, 1104}}, {0x10, {1102, 1103, 1104}}, {0x20, {1105, 1107, 1106}},
};
// The walk over the bits for the barred alignments.
constexpr uint32_t kBarredAlignmentWalk[] = {0x1, 0x2, 0x4, 0x20, 0x10, 0x8};

// Each alignment belongs to two bits: it is allowed when both are clear.
struct CAlignment {
    uint32_t m_nStrref;
    uint32_t m_dwBits;
};
constexpr CAlignment kAllowedAlignments[] = {
    {1108, 0x1 | 0x4},  {1110, 0x1 | 0x2},  {1109, 0x1 | 0x8},  {1107, 0x2 | 0x20}, {1106, 0x8 | 0x20},
    {1103, 0x2 | 0x10}, {1105, 0x4 | 0x20}, {1102, 0x4 | 0x10}, {1104, 0x8 | 0x10},
};

// The class and race bits with the names of their entry.
struct CClassBit {
    uint32_t m_dwBit;
    std::vector<uint32_t> m_strrefs;
};
const CClassBit& ClassBit(uint32_t dwBit)
{
    static const CClassBit kBits[] = {
        {0x40, {1083}},
        {0x80, {1079}},
        {0x100, {1079, 74293}},
        {0x200, {1065}},
        {0x400, {1073}},
        {0x800, {1076}},
        {0x1000, {1066}},
        {0x2000, {1076, 74293}},
        {0x4000, {1053}},
        {0x8000, {1076, 74293, 1079}},
        {0x10000, {1076, 74293, 1082}},
        {0x20000, {1052}},
        {0x40000, {74293}},
        {0x80000, {74293, 1082}},
        {0x100000, {1078}},
        {0x200000, {1077}},
        {0x400000, {1082}},
        {0x800000, {1097}},
        {0x1000000, {1100}},
        {0x2000000, {1098}},
        {0x4000000, {1101}},
        {0x8000000, {1096}},
        {0x10000000, {1099}},
        {0x20000000, {45858}},
        {0x40000000, {1080}},
        {0x80000000, {53212}},
    };
    for (const CClassBit& bit : kBits)
        if (bit.m_dwBit == dwBit)
            return bit;
    return kBits[0];
}
// The barred and the allowed lists walk the high bits in their own orders.
constexpr uint32_t kBarredClassTail[] = {0x40000000, 0x800000,  0x80000000, 0x1000000, 0x2000000,
                                         0x4000000,  0x8000000, 0x10000000, 0x20000000};
constexpr uint32_t kAllowedClassTail[] = {0x40000000, 0x20000000, 0x80000000, 0x800000,  0x1000000,
                                          0x2000000,  0x4000000,  0x8000000,  0x10000000};
constexpr uint32_t kLastLowClassBit = 0x400000;

// The kit bits' names, bit 0 first; 0 for the bit that names no kit.
constexpr uint32_t kKitNames[32] = {
    25151, 25152, 25153, 25154, 25155, 25156, 502,   504,   2012,  2022,  12785,
    12786, 12787, 12788, 0,     25157, 25158, 25159, 25160, 25161, 25162, 25164,
    25165, 25166, 25168, 25169, 25170, 25171, 25173, 25174, 45859, 54894,
};

std::string Fetch(uint32_t nStrref)
{
    CString str;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(str, nStrref);
    return std::string(static_cast<const char*>(str));
}

// One list entry: a new line and the names joined by " / ".
void AppendEntry(std::string& list, const std::vector<uint32_t>& strrefs)
{
    list += "\n";
    for (size_t i = 0; i < strrefs.size(); i++) {
        if (i != 0)
            list += " / ";
        list += Fetch(strrefs[i]);
    }
}

void AppendEntry(std::string& list, uint32_t nStrref)
{
    list += "\n";
    list += Fetch(nStrref);
}

// Walks the class bits in list order: the low ones ascending, then a tail.
template <size_t N, class F>
void WalkClassBits(const uint32_t (&tail)[N], F&& f)
{
    for (uint32_t dwBit = 0x40; dwBit <= kLastLowClassBit; dwBit <<= 1)
        f(ClassBit(dwBit));
    for (uint32_t dwBit : tail)
        f(ClassBit(dwBit));
}

CString Upper(const std::string& str)
{
    CString result(str.c_str(), int(str.size()));
    result.MakeUpperUTF8();
    return result;
}

CString Headed(uint32_t nHeading, const std::string& list)
{
    CString result(Fetch(nHeading).c_str());
    result += Upper(list);
    return result;
}

}  // namespace

CString CItem::GetUsabilityText() const
{
    CString strName;
    m_resRef.CopyToString(strName);
    CVisGame* pGame = Game();
    const uint32_t dwFlag = pGame != nullptr ? uint32_t(pGame->GetRules().GetItemUseFlag(strName)) : 0;
    const uint32_t dwUsability = GetUsability();
    const uint32_t dwKits = GetKitUsability();
    auto userText = [&]() {
        std::string str = Fetch(kMayHeading);
        str += "\n";
        if (pGame != nullptr)
            str += static_cast<const char*>(pGame->GetRules().GetItemUseUser(strName));
        return CString(str.c_str(), int(str.size()));
    };
    if ((dwFlag & kUserRowFlag) != 0 && (dwUsability != 0 || dwKits != 0))
        return userText();

    std::string mayNot, may, only;
    if (dwUsability == 0xFFFFFFFF) {
        std::string entry;
        AppendEntry(entry, kNobodyEntry);
        return Headed(kMayNotHeading, entry);
    }
    if (dwUsability != 0) {
        uint32_t dwListed = 0;  // alignments already barred: 1102..1110 as bits 0..8
        for (uint32_t dwBit : kBarredAlignmentWalk) {
            if ((dwUsability & dwBit) == 0)
                continue;
            for (const CAlignmentBit& bit : kAlignmentBits) {
                if (bit.m_dwBit != dwBit)
                    continue;
                for (uint32_t nStrref : bit.m_strrefs) {
                    const uint32_t dwMark = 1u << (nStrref - 1102);
                    if ((dwListed & dwMark) != 0)
                        continue;
                    dwListed |= dwMark;
                    AppendEntry(mayNot, nStrref);
                }
            }
        }
        WalkClassBits(kBarredClassTail, [&](const CClassBit& bit) {
            if ((dwUsability & bit.m_dwBit) != 0)
                AppendEntry(mayNot, bit.m_strrefs);
        });
        for (const CAlignment& alignment : kAllowedAlignments)
            if ((dwUsability & alignment.m_dwBits) == 0)
                AppendEntry(may, alignment.m_nStrref);
        WalkClassBits(kAllowedClassTail, [&](const CClassBit& bit) {
            if ((dwUsability & bit.m_dwBit) == 0)
                AppendEntry(may, bit.m_strrefs);
        });
    }
    if (dwKits != 0) {
        for (int i = 0; i < 32; i++)
            if ((dwKits & (1u << i)) != 0 && (1u << i) != kNoKitEntry)
                AppendEntry(mayNot, kKitNames[i]);
        for (int i = 0; i < 32; i++)
            if ((dwKits & (1u << i)) == 0 && (1u << i) != kNoKitEntry)
                AppendEntry(may, kKitNames[i]);
    }
    for (const auto& pEffect : GetUsabilityEffects()) {
        const CEffectRecord& record = pEffect->GetRecord();
        if (record.m_nSpecial == 0)
            continue;
        AppendEntry(record.m_nPower == 1 ? only : mayNot, record.m_nSpecial);
    }

    if (!only.empty())
        return Headed(kMayHeading, only);
    if (!mayNot.empty() && mayNot.size() < may.size())
        return Headed(kMayNotHeading, mayNot);
    if (!GetUsabilityEffects().empty())
        return Headed(kMayNotHeading, mayNot);
    if (!may.empty())
        return Headed(kMayHeading, may);
    if ((dwFlag & kUserRowFlag) != 0)
        return userText();
    return CString();
}
