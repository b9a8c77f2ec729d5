// Object resolution: turning a specifier that a script wrote (a script
// name, a pattern, a chain of object functions) into the one object it
// names for an acting object, and a specifier into an object.
//
// Every search is made around the acting object, whatever object the chain
// has reached: the chain only changes which specifier is searched for.
#include "script/ObjectDecode.h"

#include <cstring>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "script/GameAIObject.h"
#include "script/VariableTable.h"

namespace {

constexpr uint32_t kDoorsPassedOver = 0x83;  // door flags that hide a door from code 76..85

CGameObject* Resolve(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}


// The object id a script name stands for: the acting object's area first,
// then the game. False when neither table knows the name.
bool FindNamedObject(CGameAIObject* pActing, const CString& strName, int32_t& nId)
{
    CGameVariable* pRecord = nullptr;
    if (pActing != nullptr && pActing->GetArea() != nullptr)
        pRecord = pActing->GetArea()->GetNamedObjects().Find(strName);
    if (pRecord == nullptr && Game() != nullptr)
        pRecord = Game()->GetSecondVariables().Find(strName);
    if (pRecord == nullptr)
        return false;
    nId = pRecord->m_nValue;
    return true;
}

// The side that opposes a side value: 0 for one that is on neither side.
uint8_t OppositeSide(uint8_t nEnemyAlly)
{
    if (nEnemyAlly <= 30)
        return 200;
    if (nEnemyAlly >= 200)
        return 30;
    return 0;
}

// The id of the n-th nearest object fitting the pattern around the acting
// object: measured from the object itself while it stands in its area's
// front list, from its position otherwise. -1 for none.
int32_t SearchNearest(CGameAIObject& acting, const CObjectSpecifier& pattern, int32_t n)
{
    CGameArea* pArea = acting.GetArea();
    if (pArea == nullptr)
        return -1;
    int32_t nRange = int32_t(acting.GetDefaultVisualRange());
    if (acting.GetListType() == CGameArea::kListFront)
        return pArea->GetNearestObject(acting.GetId(), pattern, nRange, acting.GetVisibleTerrainTable(), true,
                                       acting.CanSeeInvisible(), 0, n);
    return pArea->GetNearestObjectToPoint(acting.GetPosition(), pattern, nRange, acting.GetVisibleTerrainTable(), true,
                                          acting.CanSeeInvisible(), n);
}

// One step of a decoding chain: the current value and object before and
// after one object function.
class CDecodeStep {
public:
    CDecodeStep(CGameAIObject* pActing, CObjectSpecifier& current, CGameObject*& pCurrent)
        : m_pActing(pActing), m_current(current), m_pCurrent(pCurrent)
    {
    }

    // False when the function finds no object.
    bool Apply(uint8_t nCode);

private:
    // The current value becomes the object's own specifier, the object the
    // current one. False for no object.
    bool Take(CGameObject* pObject)
    {
        if (pObject == nullptr)
            return false;
        m_current = pObject->GetAIType();
        m_pCurrent = pObject;
        return true;
    }
    bool TakeOfType(const CObjectSpecifier& pattern, bool bSearchAll)
    {
        return Take(pattern.GetObjectOfType(m_pActing, 1, bSearchAll));
    }
    // The object with that id, as any function finds objects.
    bool TakeId(int32_t nId)
    {
        if (nId == -1)
            return false;
        CObjectSpecifier pattern = CObjectSpecifier::EmptySpecifier();
        pattern.SetInstance(nId);
        return TakeOfType(pattern, false);
    }
    bool TakeActing()
    {
        m_current = m_pActing->GetAIType();
        m_current.SetInstance(m_pActing->GetId());
        return true;
    }
    // One of the objects that recent triggers named for the current object.
    template <typename Pick>
    bool TakeRecordOf(Pick pick)
    {
        auto* pObject = dynamic_cast<CGameAIObject*>(m_pCurrent);
        m_current = pObject != nullptr ? pick(*pObject) : CObjectSpecifier::NoObjectSpecifier();
        return TakeOfType(m_current, false);
    }
    bool TakeRecord(CGameAIObject::ETriggerObject n)
    {
        return TakeRecordOf([n](const CGameAIObject& o) -> const CObjectSpecifier& { return o.GetRecordedObject(n); });
    }
    bool TakeRecord(const CObjectSpecifier& (CGameAIObject::*pGet)() const)
    {
        return TakeRecordOf([pGet](const CGameAIObject& o) -> const CObjectSpecifier& { return (o.*pGet)(); });
    }
    bool TakePartySelection(int16_t nCriterion)
    {
        return Game() != nullptr && TakeId(Game()->FindPartyMemberFor(nCriterion));
    }
    bool TakePortrait(int32_t nSlot) { return Game() != nullptr && TakeId(Game()->GetCharacterId(nSlot)); }
    // The k-th (from 1) filled portrait slot.
    bool TakePresent(int32_t k)
    {
        for (int32_t nSlot = 0; Game() != nullptr && nSlot < CVisGame::kMaxPartySize; nSlot++) {
            if (Game()->GetCharacterId(nSlot) != -1 && --k == 0)
                return TakePortrait(nSlot);
        }
        return false;
    }
    bool TakeNth(const CObjectSpecifier& pattern, int32_t n)
    {
        int32_t nId = SearchNearest(*m_pActing, pattern, n);
        return nId != -1 && TakeId(nId);
    }
    // The n-th nearest of the side opposite to the current value's.
    bool TakeOpposite(int32_t n)
    {
        uint8_t nSide = OppositeSide(m_current.GetEnemyAlly());
        if (nSide == 0)
            return false;
        CObjectSpecifier pattern = CObjectSpecifier::EmptySpecifier();
        pattern.SetEnemyAlly(nSide);
        if (n == 0)
            return TakeOfType(pattern, true);
        return TakeNth(pattern, n);
    }
    bool TakeNthLike(int32_t n)
    {
        CObjectSpecifier pattern = m_current;
        pattern.SetInstance(-1);
        return TakeNth(pattern, n);
    }
    // The n-th nearest fitting the current value, on the acting object's
    // opposing side (any side value 255 for sides 2 and 4).
    bool TakeNthOpposing(int32_t n)
    {
        uint8_t nOwn = m_pActing->GetAIType().GetEnemyAlly();
        uint8_t nSide = nOwn == 2 || nOwn == 4 ? 255 : OppositeSide(nOwn);
        if (nSide == 0)
            return false;
        CObjectSpecifier pattern = m_current;
        pattern.SetEnemyAlly(nSide);
        return TakeNth(pattern, n);
    }
    bool TakeNthSameSpecific(int32_t n)
    {
        CObjectSpecifier pattern = m_current;
        pattern.SetSpecific(m_pActing->GetAIType().GetSpecific());
        return TakeNth(pattern, n);
    }
    bool TakeDoor(int32_t n)
    {
        CGameArea* pArea = m_pActing->GetArea();
        if (pArea == nullptr)
            return false;
        return TakeId(pArea->GetNearestDoor(m_pActing->GetId(), int32_t(m_pActing->GetDefaultVisualRange()),
                                            m_pActing->GetVisibleTerrainTable(), kDoorsPassedOver, n, false));
    }

    CGameAIObject* m_pActing;     // the object decoded for; never null here
    CObjectSpecifier& m_current;  // the current value
    CGameObject*& m_pCurrent;     // the current object
};

bool CDecodeStep::Apply(uint8_t nCode)
{
    using T = CGameAIObject;
    switch (nCode) {
    case 1:
        return TakeActing();
    case 2:
    case 27:
        return TakePortrait(0);
    case 4:
    case 5:
    case 6:
    case 7:
        return TakePartySelection(int16_t(nCode - 3));
    case 8:
        return TakeRecord(&T::GetRecordRA);
    case 9:
        return TakeRecord(&T::GetRecordRB);
    case 10:
        return TakeRecord(T::kObjectR2);
    case 11:
        return TakeRecord(&T::GetRecordRC);
    case 12:
        return TakeOpposite(0);
    case 13:
        return TakeRecord(T::kObjectR6);
    case 15:
        return TakeRecord(T::kObjectR32);
    case 16:
        return TakeRecord(T::kObjectR3);
    case 17:
        return TakeRecord(T::kObjectOther);
    case 18:
        return TakeRecord(T::kObjectR401C);
    case 19:
        return TakeRecord(T::kObjectR7);
    case 20:
        return TakeRecord(T::kObjectR47);
    case 28:
        return TakePartySelection(5);
    case 47:
        return TakePartySelection(6);
    case 48:
        return TakePartySelection(7);
    case 49:
        return TakeRecord(T::kObjectR151);
    default:
        break;
    }
    if (nCode >= 21 && nCode <= 26)
        return TakePortrait(nCode - 21);
    if (nCode >= 29 && nCode <= 37)
        return TakeOpposite(nCode - 28);
    if (nCode >= 38 && nCode <= 46)
        return TakeNthLike(nCode - 37);
    if (nCode >= 50 && nCode <= 59)
        return TakeNthOpposing(nCode - 50);
    if (nCode >= 60 && nCode <= 69)
        return TakeNthSameSpecific(nCode - 60);
    if (nCode >= 70 && nCode <= 75)
        return TakePresent(nCode - 69);
    if (nCode >= 76 && nCode <= 85)
        return TakeDoor(nCode - 76);
    // 3, 14 and 86..255: the acting object's own specifier.
    m_current = m_pActing->GetAIType();
    return true;
}

}  // namespace

void CObjectSpecifier::CopyIdentifiers(const CObjectSpecifier& other)
{
    m_nEnemyAlly = other.m_nEnemyAlly;
    m_nGeneral = other.m_nGeneral;
    m_nRace = other.m_nRace;
    m_nClass = other.m_nClass;
    m_nSpecific = other.m_nSpecific;
    m_nGender = other.m_nGender;
    m_nAlignment = other.m_nAlignment;
    m_nInstance = other.m_nInstance;
    memcpy(m_specialCases, other.m_specialCases, sizeof m_specialCases);
}

const CObjectSpecifier& CObjectSpecifier::ActingObjectSpecifier()
{
    static const CObjectSpecifier s_acting = [] {
        CObjectSpecifier specifier;
        specifier.SetSpecialCase(0, 1);
        return specifier;
    }();
    return s_acting;
}

void CObjectSpecifier::Decode(CGameAIObject* pActing)
{
    CObjectSpecifier current;
    CGameObject* pCurrent = nullptr;
    if (!m_strName.IsEmpty() && m_nInstance == -1) {
        // The name stays as the script wrote it: the name tables and the
        // specifier match ignore case, and upper-casing a copy would cost
        // more than the lookup.
        int32_t nId = -1;
        if (!FindNamedObject(pActing, m_strName, nId)) {
            *this = NoObjectSpecifier();
            return;
        }
        // A negative id names nothing in particular: the name stays a
        // pattern.
        if (nId >= 0) {
            pCurrent = Resolve(nId);
            if (pCurrent == nullptr) {
                *this = NoObjectSpecifier();
                return;
            }
            if (m_specialCases[0] == 0) {
                CopyIdentifiers(pCurrent->GetAIType());
                return;
            }
            current = pCurrent->GetAIType();
            current.SetName(m_strName);
        }
    }
    if (m_specialCases[0] == 0)
        return;
    if (pCurrent == nullptr) {
        if (pActing == nullptr || Resolve(pActing->GetId()) != pActing) {
            *this = NoObjectSpecifier();
            return;
        }
        if (m_nInstance != -1)
            return;
        pCurrent = pActing;
        current = *this;
    }
    CDecodeStep step(pActing, current, pCurrent);
    for (uint8_t nCode : m_specialCases) {
        if (pCurrent == nullptr || pActing == nullptr) {
            *this = NoObjectSpecifier();
            return;
        }
        if (nCode == 0)
            break;
        if (!step.Apply(nCode)) {
            *this = NoObjectSpecifier();
            return;
        }
    }
    *this = current;
}

CGameObject* CObjectSpecifier::GetObject(CGameAIObject* pActing, bool bSearchAll) const
{
    if (IdentifiersEqual(NoObjectSpecifier()))
        return nullptr;
    CGameObject* pObject = nullptr;
    if (m_nInstance >= 0) {
        pObject = Resolve(m_nInstance);
    } else if (pActing != nullptr && pActing->GetArea() != nullptr) {
        int32_t nId = SearchNearest(*pActing, *this, 0);
        if (nId == -1 && bSearchAll) {
            std::vector<int32_t> ids;
            pActing->GetArea()->GetAllInRangeBack(pActing->GetPosition(), *this,
                                                  int32_t(pActing->GetDefaultVisualRange()),
                                                  pActing->GetVisibleTerrainTable(), ids, pActing->CanSeeInvisible());
            if (!ids.empty())
                nId = ids.front();
        }
        pObject = nId != -1 ? Resolve(nId) : nullptr;
    }
    if (pObject != nullptr && m_nGeneral != 0 && pObject->GetAIType().GetGeneral() != m_nGeneral)
        return nullptr;
    return pObject;
}

CGameObject* CObjectSpecifier::GetObjectOfType(CGameAIObject* pActing, uint8_t nType, bool bSearchAll) const
{
    CGameObject* pObject = GetObject(pActing, bSearchAll);
    return CGameAIObject::PassesTypeFilter(pObject, nType) ? pObject : nullptr;
}

void CScriptAction::DecodeObjects(CGameAIObject* pActing)
{
    m_actor.Decode(pActing);
    m_target.Decode(pActing);
    m_target2.Decode(pActing);
}

void CScriptTrigger::DecodeObject(CGameAIObject* pEvaluating)
{
    m_object.Decode(pEvaluating);
}
