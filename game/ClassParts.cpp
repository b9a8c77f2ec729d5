#include "game/ClassParts.h"

#include "creature/GameSprite.h"
#include "game/ObjectTable.h"

namespace class_parts {

namespace {

struct CMulti {
    uint8_t nClass;
    CParts parts;
};

constexpr CMulti kMulti[] = {
    {7, {2, {2, 1, 0}}},  {8, {2, {2, 3, 0}}},  {9, {2, {2, 4, 0}}},   {10, {3, {2, 1, 4}}}, {13, {2, {1, 4, 0}}},
    {14, {2, {3, 1, 0}}}, {15, {2, {3, 4, 0}}}, {16, {2, {2, 11, 0}}}, {17, {3, {2, 1, 3}}}, {18, {2, {3, 12, 0}}},
};

}  // namespace

bool IsSingleClass(uint8_t nClass)
{
    return (nClass >= 1 && nClass <= 6) || nClass == 11 || nClass == 12 || nClass == 19 || nClass == 20;
}

bool IsMultiClass(uint8_t nClass)
{
    return (nClass >= 7 && nClass <= 10) || (nClass >= 13 && nClass <= 18);
}

CParts Of(uint8_t nClass)
{
    if (IsSingleClass(nClass))
        return CParts{1, {nClass, 0, 0}};
    for (const CMulti& m : kMulti) {
        if (m.nClass == nClass)
            return m.parts;
    }
    return CParts{};
}

CParts OrFighter(uint8_t nClass)
{
    CParts parts = Of(nClass);
    return parts.nCount != 0 ? parts : CParts{1, {2, 0, 0}};
}

CGameSprite* FindCreature(int32_t nId)
{
    CGameObject* pObject;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return static_cast<CGameSprite*>(pObject);
}

CSplit Split(const CObjectSpecifier& type)
{
    CSplit split;
    split.nCurrent = split.nFormer = type.GetClass();
    const CGameSprite* pSprite = FindCreature(type.GetInstance());
    if (pSprite == nullptr)
        return split;
    type.SplitMultiClass(pSprite->GetFlags(), split.nCurrent, split.nFormer);
    split.bDual = split.nCurrent != split.nFormer;
    if (split.bDual) {
        const CDerivedStats& stats = pSprite->GetActiveStats();
        split.bFormerCounts = stats.GetClassLevel(type.GetClass(), split.nCurrent) >
                              stats.GetClassLevel(type.GetClass(), split.nFormer);
    }
    return split;
}

bool MatchClass(const CObjectSpecifier& type, uint8_t nClass)
{
    CSplit split = Split(type);
    if (split.bDual)
        return nClass == split.nCurrent || (nClass == split.nFormer && split.bFormerCounts);
    CParts parts = Of(type.GetClass());
    for (int i = 0; i < parts.nCount; i++) {
        if (parts.parts[i] == nClass)
            return true;
    }
    return false;
}

}  // namespace class_parts
