// Status triggers that ask who the trigger's object is. Most set one byte of
// an otherwise empty pattern and let the specifier match decide, so that
// the match's group values (bands of sides, class groups, alignment
// groups) work here as they do in object specifiers.
#include "script/StatusTriggerTests.h"

#include "area/AreaObjects.h"
#include "creature/GameSprite.h"

namespace {

constexpr uint8_t kAnyScriptable = 1;
constexpr uint32_t kClass12Flag = 0x400;  // base flag word bit that 0x40BF asks with class 12
constexpr uint32_t kClass6Flag = 0x200;   // and 0x40C0 with class 6

}  // namespace

int32_t CStatusTriggerTest::MatchPattern(void (CObjectSpecifier::*pSet)(uint8_t))
{
    CObjectSpecifier pattern = CObjectSpecifier::EmptySpecifier();
    (pattern.*pSet)(uint8_t(m_trigger.GetInt1()));
    return DecodedSpecifier().Matches(pattern, false, false, false) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestAlignment()
{
    return MatchPattern(&CObjectSpecifier::SetAlignment);
}

int32_t CStatusTriggerTest::TestEnemyAlly()
{
    return MatchPattern(&CObjectSpecifier::SetEnemyAlly);
}

int32_t CStatusTriggerTest::TestGeneral()
{
    return MatchPattern(&CObjectSpecifier::SetGeneral);
}

int32_t CStatusTriggerTest::TestSpecific()
{
    return MatchPattern(&CObjectSpecifier::SetSpecific);
}

int32_t CStatusTriggerTest::TestGender()
{
    return MatchPattern(&CObjectSpecifier::SetGender);
}

int32_t CStatusTriggerTest::TestClass()
{
    CGameSprite* pSprite = TriggerCreature();
    if (pSprite == nullptr)
        return 0;
    CObjectSpecifier identifiers = pSprite->GetAIType();
    uint8_t nClass = identifiers.GetClass();
    uint8_t nFirst, nSecond;
    identifiers.SplitMultiClass(nFirst, nSecond);
    // A two-class creature whose second class does not count for it (a dual
    // class whose former class has not caught up) is its first class alone.
    if (nFirst != nSecond && !identifiers.MatchClass(nSecond))
        nClass = nFirst;
    CObjectSpecifier object = CObjectSpecifier::EmptySpecifier();
    object.SetClass(nClass);
    CObjectSpecifier pattern = CObjectSpecifier::EmptySpecifier();
    pattern.SetClass(uint8_t(m_trigger.GetInt1()));
    return object.Matches(pattern, false, false, false) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestRace()
{
    // Plain equality: race values have no groups.
    return DecodedSpecifier().GetRace() == uint8_t(m_trigger.GetInt1()) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestExists()
{
    return DecodedObjectOfKind(kAnyScriptable) != nullptr ? 1 : 0;
}

int32_t CStatusTriggerTest::TestScriptName()
{
    CGameObject* pObject = DecodedObjectOfKind(kAnyScriptable);
    if (pObject == nullptr)
        return 0;
    return pObject->GetAIType().GetName().CompareNoCase(m_trigger.GetString1()) == 0 ? 1 : 0;
}

int32_t CStatusTriggerTest::TestDisplayName()
{
    auto* pSprite = dynamic_cast<CGameSprite*>(DecodedObjectOfKind(CGameObject::kTypeSprite));
    if (pSprite == nullptr)
        return 0;
    return pSprite->GetName().CompareNoCase(m_trigger.GetString1()) == 0 ? 1 : 0;
}

int32_t CStatusTriggerTest::TestSameSpecific()
{
    CGameSprite* pSprite = TriggerCreature();
    if (pSprite == nullptr)
        return 0;
    return pSprite->GetAIType().GetSpecific() == m_self.GetAIType().GetSpecific() ? 1 : 0;
}

int32_t CStatusTriggerTest::TestKit()
{
    CGameObject* pObject = DecodedObjectOfKind(kAnyScriptable);
    auto* pSprite = dynamic_cast<CGameSprite*>(pObject);
    if (pSprite == nullptr)
        return 0;
    return pSprite->GetKitRaw() == uint32_t(m_trigger.GetInt1()) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestActive()
{
    CGameObject* pObject = DecodedObjectOfKind(kAnyScriptable);
    if (pObject == nullptr)
        return 0;
    if (auto* pSprite = dynamic_cast<CGameSprite*>(pObject))
        return pSprite->GetActivityFlagA() && pSprite->GetActivityFlagB() && pSprite->GetActivityFlagC() ? 1 : 0;
    if (auto* pRegion = dynamic_cast<CGameTrigger*>(pObject))
        return pRegion->IsTrapActive() ? 1 : 0;
    return 1;
}

int32_t CStatusTriggerTest::ClassWithFlag(uint8_t nClass, uint32_t nFlag)
{
    auto* pSprite = dynamic_cast<CGameSprite*>(DecodedObjectOfKind(CGameObject::kTypeSprite));
    if (pSprite == nullptr)
        return 0;
    const CObjectSpecifier& identifiers = pSprite->GetAIType();
    uint8_t nFirst, nSecond;
    identifiers.SplitMultiClass(nFirst, nSecond);
    if (identifiers.GetClass() != nClass && nFirst != nClass && nSecond != nClass)
        return 0;
    return (pSprite->GetFlags() & nFlag) != 0 ? 1 : 0;
}

int32_t CStatusTriggerTest::TestClass12Flag()
{
    return ClassWithFlag(12, kClass12Flag);
}

int32_t CStatusTriggerTest::TestClass6Flag()
{
    return ClassWithFlag(6, kClass6Flag);
}
