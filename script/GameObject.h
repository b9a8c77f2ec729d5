#pragma once

// The base of every object that lives in an area and is known by object id:
// creatures, containers, doors, trigger regions, sounds, projectiles, the
// script runners. The object table registers each one and owns it for its
// emptying; areas hold them by id.

#include <cstdint>

#include "foundation/Geometry.h"
#include "script/ObjectSpecifier.h"

class CGameArea;

class CGameObject {
public:
    // Kinds in the low byte of GetObjectType.
    static constexpr uint8_t kTypeNone = 0;
    static constexpr uint8_t kTypeContainer = 17;
    static constexpr uint8_t kTypeDoor = 33;
    static constexpr uint8_t kTypeSprite = 49;
    static constexpr uint8_t kTypeMarker = 64;

    CGameObject() = default;
    virtual ~CGameObject() = default;
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    virtual uint8_t GetObjectType() const { return m_nObjectType; }
    // A copy of the object's own specifier.
    virtual CObjectSpecifier GetAIType() const { return m_typeAI; }
    // Takes the object out of its area; nothing when it stands in none.
    virtual void RemoveFromArea() { m_pArea = nullptr; }
    // Replaces the object's own specifier; nFlag is kept for the
    // subclasses that also update stored copies.
    virtual void SetAIType(const CObjectSpecifier& typeAI, int32_t nFlag)
    {
        (void)nFlag;
        m_typeAI = typeAI;
    }

    // Gives the object its id: its own specifier's instance. The same as
    // storing a copy of the specifier with the new instance through
    // SetAIType (flag 0), without the copy and without a virtual call on
    // every registration: SetAIType only replaces the own specifier in every
    // kind of object (a creature fills its saved specifiers through a
    // setter of its own), so an override of it must change this too.
    void SetId(int32_t nId) { m_typeAI.SetInstance(nId); }
    int32_t GetId() const { return m_typeAI.GetInstance(); }
    int32_t GetControllingPlayer() const { return m_nRemotePlayerId; }
    void SetControllingPlayer(int32_t nPlayerId) { m_nRemotePlayerId = nPlayerId; }
    int32_t GetRemoteObjectId() const { return m_nRemoteObjectId; }
    void SetRemoteObjectId(int32_t nId) { m_nRemoteObjectId = nId; }
    uint8_t GetListType() const { return m_nListType; }
    void SetListType(uint8_t nListType) { m_nListType = nListType; }
    const CPoint& GetPosition() const { return m_pos; }
    void SetPosition(const CPoint& pt) { m_pos = pt; }
    CGameArea* GetArea() const { return m_pArea; }
    void SetArea(CGameArea* pArea) { m_pArea = pArea; }
    // True outside a session; in one, when this machine's player controls it.
    bool IsLocallyControlled() const;

protected:
    uint8_t m_nObjectType = kTypeNone;  // kind of object
    CObjectSpecifier m_typeAI;          // own specifier; its instance is the object id

private:
    int32_t m_nRemotePlayerId = 0;   // player id of the machine that runs the object
    int32_t m_nRemoteObjectId = -1;  // its id on that machine
    uint8_t m_nListType = 0;         // which of its area's four lists holds it
    CGameArea* m_pArea = nullptr;    // the area it stands in, null for none; not owned
    CPoint m_pos;                    // position in its area, pixels
};
