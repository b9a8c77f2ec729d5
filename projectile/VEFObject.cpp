#include "projectile/VEFObject.h"

#include "game/ObjectTable.h"
#include "resource/Res.h"
#include "video/VidCell.h"

CVEFObject* CVEFObject::CreateAt(const CResRef& resRef, CGameArea* pArea, const CPoint& pt, int32_t nSourceId,
                                 const CPoint& ptTarget, int32_t nHeight, int32_t nValue, int32_t nFlag)
{
    (void)nValue, (void)nFlag;
    if (pArea == nullptr || resRef.GetResRefStr().IsEmpty())
        return nullptr;
    auto* pEffect = new CVEFObject();
    pEffect->m_resRef = resRef;
    pEffect->m_nSourceId = nSourceId;
    pEffect->m_ptTarget = ptTarget == CPoint(-1, -1) ? pt : ptTarget;
    pEffect->m_nHeight = nHeight;
    int32_t nId;
    if (CObjectTable::Add(nId, pEffect) != 0) {
        delete pEffect;
        return nullptr;
    }
    pEffect->AddToArea(pArea, pt, 0, kEffectList);
    return pEffect;
}

// ---- Groups of cells ----

namespace {

constexpr uint32_t kHeaderSize = 0x9C;
constexpr uint32_t kAnimationAt = 0x08, kOffsetXAt = 0x28, kOffsetYAt = 0x2C, kHeightAt = 0x4C, kDurationAt = 0x5C;

int32_t ReadI32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

CGameObject* Resolve(int32_t nId)
{
    CGameObject* pObject = nullptr;
    return CObjectTable::GetObject(nId, pObject) == 0 ? pObject : nullptr;
}

}  // namespace

CVEFVidCell::CVEFVidCell(const CResRef& animation) : CVEFVidCell()
{
    m_resRef = animation;
    m_animation = animation;
    m_pCell = std::make_unique<CVidCell>(animation);
}

bool CVEFVidCell::AddToArea(CGameArea* pArea, const CPoint& pt, int32_t nHeight, uint8_t nListType,
                            int32_t nStartTick)
{
    if (m_nDuration > 0)
        m_nEndTick = m_nDuration + nStartTick;
    int32_t nId;
    if (CObjectTable::Add(nId, this) != 0) {
        delete this;
        return false;
    }
    CGameObject::AddToArea(pArea, pt, nHeight, nListType);
    return true;
}

bool CVidCellResLink::CanCreateVidCell() const
{
    if (m_resRef.IsEmpty())
        return false;
    CResHelper<RES_TYPE_VVC> res;
    res.SetResRef(m_resRef);
    return res.Demand() != nullptr && res.m_pRes->GetSize() >= kHeaderSize;
}

CVEFVidCell* CVidCellResLink::CreateVidCell() const
{
    if (m_resRef.IsEmpty())
        return nullptr;
    CResHelper<RES_TYPE_VVC> res;
    res.SetResRef(m_resRef);
    const auto* pData = static_cast<const uint8_t*>(res.Demand());
    if (pData == nullptr || res.m_pRes->GetSize() < kHeaderSize)
        return nullptr;
    auto* pCell = new CVEFVidCell();
    pCell->m_resRef = m_resRef;
    pCell->m_animation.SetResRef(pData + kAnimationAt);
    pCell->m_ptOffset = CPoint(ReadI32(pData + kOffsetXAt), ReadI32(pData + kOffsetYAt));
    pCell->m_nHeight = ReadI32(pData + kHeightAt);
    pCell->m_nDuration = ReadI32(pData + kDurationAt);
    if (!pCell->m_animation.IsEmpty())
        pCell->m_pCell = std::make_unique<CVidCell>(pCell->m_animation);
    return pCell;
}

CVEFObject* CVEFObject::CreateGroup(int32_t nSourceId)
{
    auto* pGroup = new CVEFObject();
    pGroup->m_dwFlags |= kFlagPersistent | kFlagEndsWithTarget;
    pGroup->m_nMode = 1;
    pGroup->m_nSourceId = nSourceId;
    int32_t nId;
    if (CObjectTable::Add(nId, pGroup) != 0) {
        delete pGroup;
        return nullptr;
    }
    return pGroup;
}

CVEFObject* CVEFObject::CreateTurned(const CResRef& animation, CGameArea* pArea, const CPoint& pt,
                                     int32_t nSourceId, uint8_t nDirection)
{
    CVEFObject* pEffect = CreateAt(animation, pArea, pt, nSourceId, CPoint(-1, -1), 0, 0, 0);
    if (pEffect == nullptr)
        return nullptr;
    pEffect->m_nTargetId = nSourceId;
    auto* pCell = new CVEFVidCell(animation);
    pCell->SetKind(CVEFVidCell::kKindBAM);
    pCell->SetDirection(nDirection);
    if (pCell->AddToArea(pArea, pt, 0, kEffectList, 0))
        pEffect->m_components.push_back(pCell->GetId());
    return pEffect;
}

CVEFObject::~CVEFObject()
{
    // The cells are not the area's: they leave its lists (when it still
    // lists them) and the object table, nothing more.
    for (int32_t nId : m_components)
        if (CGameObject* pCell = Resolve(nId)) {
            CObjectTable::Delete(nId);
            delete pCell;
        }
}

bool CVEFObject::AddComponent(const CResRef& resRef)
{
    for (int32_t nId : m_components) {
        auto* pCell = dynamic_cast<CVEFVidCell*>(Resolve(nId));
        if (pCell == nullptr)
            continue;
        const CResRef& name = pCell->GetResRef().IsEmpty() ? pCell->GetAnimationName() : pCell->GetResRef();
        if (name == resRef) {
            pCell->SetEnding(false);
            return true;
        }
    }
    CGameArea* pArea = GetArea();
    if (pArea == nullptr)
        return false;
    CVEFVidCell* pCell = nullptr;
    if (ResourceExists(resRef, RES_TYPE_VVC)) {
        pCell = CVidCellResLink(resRef).CreateVidCell();
        if (pCell != nullptr)
            pCell->SetKind(CVEFVidCell::kKindVVC);
    } else if (ResourceExists(resRef, RES_TYPE_BAM)) {
        pCell = new CVEFVidCell(resRef);
        pCell->SetKind(CVEFVidCell::kKindBAM);
    }
    if (pCell == nullptr)
        return false;
    const CPoint pt(GetPos().x + pCell->GetOffset().x, GetPos().y + pCell->GetOffset().y);
    if (pCell->AddToArea(pArea, pt, pCell->GetHeight(), kEffectList, 0))
        m_components.push_back(pCell->GetId());
    return false;
}

void CVEFObject::MarkComponents(uint32_t dwFlags)
{
    for (int32_t nId : m_components)
        if (auto* pCell = dynamic_cast<CVEFVidCell*>(Resolve(nId)))
            pCell->SetComponentFlags(pCell->GetComponentFlags() | dwFlags);
}

void CVEFObject::KeepComponents()
{
    for (int32_t nId : m_components)
        if (auto* pCell = dynamic_cast<CVEFVidCell*>(Resolve(nId)))
            pCell->SetKeep(m_bKeep != 0);
}

bool CVEFObject::RemoveComponent(const CResRef& resRef, uint8_t nKind)
{
    for (auto it = m_components.begin(); it != m_components.end(); ++it) {
        auto* pCell = dynamic_cast<CVEFVidCell*>(Resolve(*it));
        if (pCell == nullptr || pCell->GetKind() != nKind)
            continue;
        const CResRef& name = nKind == CVEFVidCell::kKindVVC ? pCell->GetResRef() : pCell->GetAnimationName();
        if (name == resRef) {
            m_components.erase(it);
            pCell->RemoveAndDelete();
            return true;
        }
    }
    return false;
}
