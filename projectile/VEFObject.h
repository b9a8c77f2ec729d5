#pragma once

// A visual effect standing in an area: what it shows (a visual-effect
// resource), where, from which object and towards which point, at what
// height. It is registered in the object table, which owns it, and listed
// in the area's list of objects that scripts never search. Playing the
// effect comes with the rendering of effects.

#include <cstdint>
#include <vector>

#include "foundation/Geometry.h"
#include "resource/ResRef.h"
#include "script/GameObject.h"

class CGameArea;

class CVEFObject : public CGameObject {
public:
    static constexpr uint8_t kTypeVisualEffect = 0x52;
    static constexpr uint8_t kEffectList = 3;

    // A new effect of the resource at a point of the area, heading for the
    // target point ((-1, -1): the point itself); null when there
    // is no area, no name, or no id is free. nValue and nFlag are the
    // effect's play options.
    static CVEFObject* CreateAt(const CResRef& resRef, CGameArea* pArea, const CPoint& pt, int32_t nSourceId,
                                const CPoint& ptTarget, int32_t nHeight, int32_t nValue, int32_t nFlag);

    // One part of what the effect shows; bit 0x20 of its flags marks it to
    // go unless something renews it.
    struct CComponent {
        uint32_t m_dwFlags = 0;
        uint8_t m_bKeep = 0;
    };
    static constexpr uint32_t kComponentExpiring = 0x20;

    const CResRef& GetResRef() const { return m_resRef; }
    // Whether the effect stays through the holder's next rebuild.
    void SetKeep(bool b) { m_bKeep = b ? 1 : 0; }
    bool GetKeep() const { return m_bKeep != 0; }
    void AddComponent(uint32_t dwFlags) { m_components.push_back(CComponent{dwFlags, m_bKeep}); }
    const std::vector<CComponent>& GetComponents() const { return m_components; }
    void MarkComponents(uint32_t dwFlags)
    {
        for (CComponent& component : m_components)
            component.m_dwFlags |= dwFlags;
    }
    // Every part takes the effect's keep flag.
    void KeepComponents()
    {
        for (CComponent& component : m_components)
            component.m_bKeep = m_bKeep;
    }
    int32_t GetSourceId() const { return m_nSourceId; }
    const CPoint& GetTargetPoint() const { return m_ptTarget; }
    int32_t GetHeight() const { return m_nHeight; }

private:
    CVEFObject() { m_nObjectType = kTypeVisualEffect; }

    CResRef m_resRef;           // the visual-effect resource
    int32_t m_nSourceId = -1;   // the object it comes from, -1 none
    CPoint m_ptTarget{-1, -1};  // the point it heads for, (-1, -1) none
    int32_t m_nHeight = 0;      // height above the ground
    uint8_t m_bKeep = 0;        // stays through its holder's next rebuild
    std::vector<CComponent> m_components; // its parts, in the order shown
};
