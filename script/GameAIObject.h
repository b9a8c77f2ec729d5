#pragma once

// A game object that runs scripts: its script names by level, the objects
// that recent triggers named and its range. The script runner itself comes
// with the scripting subsystem.

#include <cstdint>

#include "resource/ResRef.h"
#include "script/GameObject.h"
#include "script/ObjectSpecifier.h"

class CGameAIObject : public CGameObject {
public:
    static constexpr int kScriptLevels = 7;

    CGameAIObject() = default;

    const CResRef& GetScriptName(int nLevel) const { return m_scripts[nLevel]; }
    void SetScriptName(int nLevel, const CResRef& resRef) { m_scripts[nLevel] = resRef; }

    // ---- What object resolution reads of a scriptable object ----
    // The objects that the last event of each kind named, by the number of
    // the trigger that fills them; the last three no trigger fills and stay
    // the no-object specifier.
    enum ETriggerObject {
        kTriggerObject2 = 0,       // trigger 2 (attacks, hostile effects)
        kTriggerObject6 = 1,       // trigger 6
        kTriggerObject32 = 2,      // trigger 32 (attacks, hostile effects)
        kTriggerObject3 = 3,       // trigger 3
        kTriggerObjectListed = 4,  // any trigger the rule tables list
        kTriggerObject401C = 5,    // what status trigger 0x401C last found
        kTriggerObject7 = 6,       // trigger 7
        kTriggerObject47 = 7,      // trigger 47
        kTriggerObject151 = 8,     // trigger 151
        kTriggerObjectA = 9,       // never filled
        kTriggerObjectB = 10,      // never filled
        kTriggerObjectC = 11,      // never filled
        kTriggerObjectCount = 12
    };
    static constexpr int kTriggerObjects = 9;
    // Sight passes every terrain but codes 0, 10 and 13.
    static constexpr uint8_t kVisibleTerrainTable[16] = {255, 5, 5, 5, 5, 5, 5, 5, 5, 5, 255, 5, 5, 255, 5, 5};

    const CObjectSpecifier& GetTriggerObjectRecord(int n) const
    {
        return n < kTriggerObjects ? m_triggerObjects[n] : m_unfilledTriggerObjects[n - kTriggerObjects];
    }
    void SetTriggerObjectRecord(int n, const CObjectSpecifier& object)
    {
        if (n < kTriggerObjects)
            m_triggerObjects[n] = object;
    }
    // The range in pixels within which the object's searches look: range
    // units of 32 pixels.
    uint32_t GetDefaultVisualRange() const { return uint32_t(m_nRange) * 32; }
    // Terrain costs by search-map terrain code for the object's line of
    // sight; 255 stops it.
    virtual const uint8_t* GetVisibleTerrainTable() const { return kVisibleTerrainTable; }
    // False keeps the object's searches from finding invisible creatures.
    virtual bool CanSeeInvisible() const { return true; }

private:
    CResRef m_scripts[kScriptLevels];  // script names by level; empty: no script there

    CObjectSpecifier m_triggerObjects[kTriggerObjects]{
        CObjectSpecifier::NoObjectSpecifier(), CObjectSpecifier::NoObjectSpecifier(),
        CObjectSpecifier::NoObjectSpecifier(), CObjectSpecifier::NoObjectSpecifier(),
        CObjectSpecifier::NoObjectSpecifier(), CObjectSpecifier::NoObjectSpecifier(),
        CObjectSpecifier::NoObjectSpecifier(), CObjectSpecifier::NoObjectSpecifier(),
        CObjectSpecifier::NoObjectSpecifier()};  // objects the last triggers named, by kind
    CObjectSpecifier m_unfilledTriggerObjects[kTriggerObjectCount - kTriggerObjects]{
        CObjectSpecifier::NoObjectSpecifier(), CObjectSpecifier::NoObjectSpecifier(),
        CObjectSpecifier::NoObjectSpecifier()};  // the records no trigger fills
    uint8_t m_nRange = 14;                        // range units: 32 pixels of sight each
};
