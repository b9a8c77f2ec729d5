#include "script/ObjectPattern.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "creature/GameSprite.h"
#include "foundation/TextHelpers.h"
#include "game/ObjectTable.h"

namespace {

// The dual-class pairs: for each two-part class the first flag that is set
// names (first, second). Other classes never split.
struct CDualPair {
    uint8_t nClass;
    uint32_t nFlag1;
    uint8_t first1, second1;
    uint32_t nFlag2;
    uint8_t first2, second2;
};

constexpr CDualPair kDualPairs[] = {
    {7, 0x08, 1, 2, 0x10, 2, 1},    {8, 0x08, 3, 2, 0x20, 2, 3},     {9, 0x08, 4, 2, 0x40, 2, 4},
    {13, 0x10, 4, 1, 0x40, 1, 4},   {14, 0x20, 1, 3, 0x10, 3, 1},    {15, 0x20, 4, 3, 0x40, 3, 4},
    {16, 0x08, 11, 2, 0x80, 2, 11}, {18, 0x20, 12, 3, 0x100, 3, 12},
};

// The classes each multi-class value counts as, in the order in which the
// creature keeps the levels of its parts.
struct CClassParts {
    uint8_t nClass;
    uint8_t parts[3];
};

constexpr CClassParts kClassParts[] = {
    {7, {1, 2, 0}},  {8, {2, 3, 0}},  {9, {2, 4, 0}},   {10, {1, 2, 4}}, {13, {1, 4, 0}},
    {14, {1, 3, 0}}, {15, {3, 4, 0}}, {16, {2, 11, 0}}, {17, {1, 2, 3}}, {18, {3, 12, 0}},
};

// The class groups of patterns and the object classes each admits.
struct CClassGroup {
    uint8_t nPattern;
    uint8_t classes[8];
};

constexpr CClassGroup kClassGroups[] = {
    {1, {19}},
    {2, {20}},
    {202, {1, 7, 10, 13, 14, 17, 19}},
    {203, {2, 7, 8, 9, 10, 16, 17, 20}},
    {204, {3, 8, 14, 15, 17, 18}},
    {205, {4, 9, 10, 13, 15}},
    {206, {5}},
    {207, {6}},
    {208, {11, 16}},
    {209, {12, 18}},
};

bool InList(const uint8_t* pList, size_t nCount, uint8_t nValue)
{
    for (size_t i = 0; i < nCount && pList[i] != 0; i++) {
        if (pList[i] == nValue)
            return true;
    }
    return false;
}

const CClassParts* FindParts(uint8_t nClass)
{
    for (const CClassParts& parts : kClassParts) {
        if (parts.nClass == nClass)
            return &parts;
    }
    return nullptr;
}

CGameSprite* FindSprite(int32_t nInstance)
{
    CGameObject* pObject = nullptr;
    if (nInstance == -1 || CObjectTable::GetObject(nInstance, pObject) != 0)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

// The creature's level in one part of its class; 0 when not a part.
int LevelIn(const CGameSprite& sprite, uint8_t nClass, uint8_t nPart)
{
    const CClassParts* pParts = FindParts(nClass);
    if (pParts == nullptr)
        return nPart == nClass ? sprite.GetClassLevel(0) : 0;
    for (int i = 0; i < 3; i++) {
        if (pParts->parts[i] == nPart)
            return sprite.GetClassLevel(i);
    }
    return 0;
}

// The name without blanks, as wide characters folded to upper case, so that
// multibyte names compare as the C library compares them.
std::wstring FoldName(const CString& str)
{
    std::string narrow;
    for (const char* p = str; *p != '\0'; p++) {
        if (*p != ' ')
            narrow += *p;
    }
    std::wstring wide;
    std::mbstate_t state{};
    const char* p = narrow.c_str();
    const char* pEnd = p + narrow.size();
    while (p < pEnd) {
        wchar_t wc;
        size_t n = mbrtowc(&wc, p, size_t(pEnd - p), &state);
        if (n == size_t(-1) || n == size_t(-2) || n == 0) {
            wc = wchar_t(static_cast<unsigned char>(*p));  // a byte the locale cannot decode stands for itself
            n = 1;
            state = std::mbstate_t{};
        }
        wide += wchar_t(towupper(wint_t(wc)));
        p += n;
    }
    return wide;
}

}  // namespace

CObjectSpecifier::CObjectSpecifier(uint8_t nEnemyAlly, uint8_t nGeneral, uint8_t nRace, uint8_t nClass,
                                   uint8_t nSpecific, uint8_t nGender, uint8_t nAlignment, int32_t nInstance)
    : m_nEnemyAlly(nEnemyAlly), m_nGeneral(nGeneral), m_nRace(nRace), m_nClass(nClass), m_nInstance(nInstance),
      m_nSpecific(nSpecific), m_nGender(nGender), m_nAlignment(nAlignment)
{
}

CObjectSpecifier::CObjectSpecifier(uint8_t nEnemyAlly, uint8_t nGeneral, uint8_t nRace, uint8_t nClass,
                                   uint8_t nSpecific, uint8_t nGender, uint8_t nAlignment, int32_t nInstance,
                                   const uint8_t* pSpecial, const CString& strName)
    : CObjectSpecifier(nEnemyAlly, nGeneral, nRace, nClass, nSpecific, nGender, nAlignment, nInstance)
{
    if (pSpecial != nullptr)
        memcpy(m_specialCases, pSpecial, sizeof(m_specialCases));
    m_strName = strName;
}

const CObjectSpecifier& CObjectSpecifier::EmptySpecifier()
{
    static const CObjectSpecifier s_empty(0, 0, 0, 0, 0, 0, 0, -1);
    return s_empty;
}

const CObjectSpecifier& CObjectSpecifier::AnySideSpecifier()
{
    static const CObjectSpecifier s_anySide(126, 0, 0, 0, 0, 0, 0, -1);
    return s_anySide;
}

const CObjectSpecifier& CObjectSpecifier::NoObjectSpecifier()
{
    static const CObjectSpecifier s_noObject = [] {
        CObjectSpecifier specifier;
        specifier.SetNoObject();
        return specifier;
    }();
    return s_noObject;
}

const CObjectSpecifier& CObjectSpecifier::PlaceholderSpecifier()
{
    static const CObjectSpecifier s_placeholder(kPlaceholderEnemyAlly, 255, 255, 255, 255, 255, 255, int32_t(0x80000000u));
    return s_placeholder;
}

void CObjectSpecifier::SetSpecialCase(const uint8_t (&special)[5])
{
    memcpy(m_specialCases, special, sizeof(m_specialCases));
}

bool CObjectSpecifier::IdentifiersEqualRecord(const CObjectSpecifier& other) const
{
    return m_nEnemyAlly == other.m_nEnemyAlly && m_nGeneral == other.m_nGeneral && m_nRace == other.m_nRace &&
           m_nClass == other.m_nClass && m_nSpecific == other.m_nSpecific && m_nGender == other.m_nGender &&
           m_nAlignment == other.m_nAlignment;
}

bool CObjectSpecifier::IdentifiersEqual(const CObjectSpecifier& other) const
{
    return IdentifiersEqualRecord(other) && m_nInstance == other.m_nInstance;
}

void CObjectSpecifier::Read(const CString& strText)
{
    Read(std::string_view(strText, size_t(strText.GetLength())));
}

void CObjectSpecifier::Read(std::string_view text)
{
    int64_t values[12] = {};  // the numbers not given read 0
    size_t nPos = 0;
    ScanNumbers(text, nPos, values, 12);
    uint8_t* bytes[12] = {&m_nEnemyAlly, &m_nGeneral, &m_nRace, &m_nClass, &m_nSpecific, &m_nGender, &m_nAlignment,
                          &m_specialCases[0], &m_specialCases[1], &m_specialCases[2], &m_specialCases[3],
                          &m_specialCases[4]};
    for (int i = 0; i < 12; i++)
        *bytes[i] = uint8_t(values[i]);
    // Numbers hold no quote: the name's search starts where they end.
    std::string_view name = TextBetweenQuotes(text, nPos, nullptr);
    if (!name.empty())
        m_strName = CString(name.data(), int(name.size()));
    m_nInstance = -1;
}

bool CObjectSpecifier::SideFits(uint8_t nPattern, bool bOptionC) const
{
    uint8_t n = m_nEnemyAlly;
    if (bOptionC && n == 253) {
        static constexpr uint8_t kAllowed[] = {0, 253, 126, 2, 30, 200, 31, 199};
        for (uint8_t nAllowed : kAllowed) {
            if (nPattern == nAllowed)
                return true;
        }
        return false;
    }
    if (nPattern == 0 || nPattern == n || nPattern == 126)
        return true;
    switch (nPattern) {
    case 30: return n <= 30;
    case 200: return n >= 200;
    case 31: return n >= 31;
    case 199: return n <= 199;
    case 198: return n < 31 || n > 199;
    default: return false;
    }
}

bool CObjectSpecifier::ClassFits(uint8_t nPattern) const
{
    if (nPattern == 0 || nPattern == m_nClass)
        return true;
    for (const CClassGroup& group : kClassGroups) {
        if (group.nPattern == nPattern)
            return InList(group.classes, sizeof(group.classes), m_nClass);
    }
    return false;
}

bool CObjectSpecifier::AlignmentFits(uint8_t nPattern) const
{
    if (nPattern == 0 || nPattern == m_nAlignment)
        return true;
    if (nPattern >= 1 && nPattern <= 3)
        return (m_nAlignment & 0x0F) == nPattern;
    if (nPattern == 0x10 || nPattern == 0x20 || nPattern == 0x30)
        return (m_nAlignment & 0xF0) == nPattern;
    return false;
}

bool CObjectSpecifier::NameFits(const CString& strPattern) const
{
    return strPattern.IsEmpty() || FoldName(strPattern) == FoldName(m_strName);
}

bool CObjectSpecifier::Matches(const CObjectSpecifier& pattern, bool bOptionA, bool bOptionB, bool bOptionC) const
{
    if (IdentifiersEqual(NoObjectSpecifier()))
        return pattern.IdentifiersEqual(*this);
    bool bPlaceholder = IdentifiersEqualRecord(PlaceholderSpecifier());
    if (bPlaceholder && !bOptionA && pattern.IdentifiersEqual(EmptySpecifier()))
        return false;
    if (bPlaceholder && bOptionB)
        return false;
    if (!SideFits(pattern.m_nEnemyAlly, bOptionC))
        return false;
    if ((pattern.m_nGeneral != 0 && pattern.m_nGeneral != m_nGeneral) ||
        (pattern.m_nRace != 0 && pattern.m_nRace != m_nRace))
        return false;
    if (!ClassFits(pattern.m_nClass))
        return false;
    if ((pattern.m_nSpecific != 0 && pattern.m_nSpecific != m_nSpecific) ||
        (pattern.m_nGender != 0 && pattern.m_nGender != m_nGender))
        return false;
    if (!AlignmentFits(pattern.m_nAlignment))
        return false;
    // A pattern's instance does not decide: two objects with equal bytes and
    // names are told apart by resolving the instance, not here.
    return NameFits(pattern.m_strName);
}

bool CObjectSpecifier::IsEnemyOf(const CObjectSpecifier& other) const
{
    return (m_nEnemyAlly <= 30 && other.m_nEnemyAlly >= 200) || (m_nEnemyAlly >= 200 && other.m_nEnemyAlly <= 30);
}

bool CObjectSpecifier::IsAllyOf(const CObjectSpecifier& other) const
{
    return (m_nEnemyAlly <= 30 && other.m_nEnemyAlly <= 30) || (m_nEnemyAlly >= 200 && other.m_nEnemyAlly >= 200);
}

CObjectSpecifier CObjectSpecifier::MakeEnemySpecifier() const
{
    CObjectSpecifier enemy;
    enemy.m_nEnemyAlly = m_nEnemyAlly >= 200 ? 30 : 200;
    return enemy;
}

void CObjectSpecifier::SplitMultiClass(uint32_t nDualFlags, uint8_t& nFirst, uint8_t& nSecond) const
{
    nFirst = nSecond = m_nClass;
    for (const CDualPair& pair : kDualPairs) {
        if (pair.nClass != m_nClass)
            continue;
        if ((nDualFlags & pair.nFlag1) != 0) {
            nFirst = pair.first1;
            nSecond = pair.second1;
        } else if ((nDualFlags & pair.nFlag2) != 0) {
            nFirst = pair.first2;
            nSecond = pair.second2;
        }
        return;
    }
}

void CObjectSpecifier::SplitMultiClass(uint8_t& nFirst, uint8_t& nSecond) const
{
    nFirst = nSecond = m_nClass;
    if (const CGameSprite* pSprite = FindSprite(m_nInstance))
        SplitMultiClass(pSprite->GetFlags(), nFirst, nSecond);
}

bool CObjectSpecifier::MatchClass(uint8_t nRequested) const
{
    uint8_t nFirst, nSecond;
    SplitMultiClass(nFirst, nSecond);
    if (nFirst == m_nClass) {
        if (const CClassParts* pParts = FindParts(m_nClass))
            return InList(pParts->parts, 3, nRequested);
        bool bSingle = (m_nClass >= 1 && m_nClass <= 6) || m_nClass == 11 || m_nClass == 12 || m_nClass == 19 ||
                       m_nClass == 20;
        return bSingle && nRequested == m_nClass;
    }
    const CGameSprite* pSprite = FindSprite(m_nInstance);
    if (pSprite == nullptr)
        return false;
    if (nRequested == nFirst)
        return true;
    return nRequested == nSecond && LevelIn(*pSprite, m_nClass, nFirst) > LevelIn(*pSprite, m_nClass, nSecond);
}
