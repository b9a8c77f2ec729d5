#pragma once

// The base of every object that lives in an area and is known by object id:
// creatures, containers, doors, trigger regions, sounds, projectiles, the
// script runners. The object table registers each one and owns it for its
// emptying; areas hold them by id.
//
// Object types (u8): odd values are scriptable (they derive from
// CGameAIObject), even values are not.
//   0x00 plain object (sounds, sparkles, texts, projectiles, effects)
//   0x01 scriptable object     0x10 ambient sound     0x11 container
//   0x20 spawn point           0x21 door              0x30 area animation
//   0x31 creature              0x40 selection circles 0x41 trigger region
//   0x51 tiled object          0x60 timed sound
//   0x61 runner of an area's script                    0x71 of the game's
// Type filters read 0 as any object, 1 as any scriptable object, any other
// value as that exact type.

#include <cstdint>

#include "foundation/Geometry.h"
#include "foundation/Object.h"
#include "script/ObjectPattern.h"

class CGameArea;
class CScriptTrigger;
class CVistaron;

class CGameObject {
public:
    // Kinds in GetObjectType.
    static constexpr uint8_t kTypeNone = 0x00;
    static constexpr uint8_t kTypeAIObject = 0x01;
    static constexpr uint8_t kTypeAmbient = 0x10;
    static constexpr uint8_t kTypeContainer = 0x11;
    static constexpr uint8_t kTypeSpawnPoint = 0x20;
    static constexpr uint8_t kTypeDoor = 0x21;
    static constexpr uint8_t kTypeAreaAnimation = 0x30;
    static constexpr uint8_t kTypeSprite = 0x31;
    static constexpr uint8_t kTypeMarker = 0x40;
    static constexpr uint8_t kTypeTrigger = 0x41;
    static constexpr uint8_t kTypeTiledObject = 0x51;
    static constexpr uint8_t kTypeVisualEffect = 0x52;
    static constexpr uint8_t kTypeTimedSound = 0x60;
    static constexpr uint8_t kTypeAreaScriptRunner = 0x61;
    static constexpr uint8_t kTypeGameScriptRunner = 0x71;
    // The talk-table string that explains why an object keeps the game
    // from being saved.
    static constexpr uint32_t kCannotSaveStrref = 16502;

    CGameObject();
    // Leaves the area through the base removal: a subclass's own removal
    // may already be gone by now.
    virtual ~CGameObject();
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    // ---- The virtual operations, in their slot order ----
    virtual uint8_t GetObjectType() const { return m_nObjectType; }
    // Only for an object in no area and no list: stores the place and asks
    // the area to list the object; it gets its node when the area applies
    // its lists.
    virtual void AddToArea(CGameArea* pArea, const CPoint& pos, int32_t nZ, uint8_t nListType);
    virtual void AIUpdate() {}
    // A copy of the object's own specifier.
    virtual CObjectSpecifier GetAIType() const { return m_typeAI; }
    virtual int32_t GetTargetId() const { return -1; }
    virtual CPoint GetPos() const { return m_pos; }
    virtual POSITION GetListPosition() const { return m_posList; }
    virtual uint8_t GetListType() const { return m_nListType; }
    // Asked of every object of an area before a save; the base refuses.
    virtual bool CanSaveGame(uint32_t& nStrref, uint32_t nFlag);
    // Game time passes at once (rest, travel): the base leaves its area.
    virtual bool PassTime(uint32_t nTicks);
    virtual void DebugDump(const char* pszHeading, bool bShow) { (void)pszHeading, (void)bShow; }
    virtual bool IsOver(const CPoint& pt) const { (void)pt; return false; }
    virtual bool IsOverRect(const CRect& r) const { (void)r; return false; }
    virtual bool IsOnMap() const;
    // The reactions to the pointer by the game's input state come with the
    // area objects; the base does nothing.
    virtual void OnLeftClick(const CPoint& pt) { (void)pt; }
    virtual void OnRightClick(const CPoint& pt) { (void)pt; }
    virtual void RemoveFromArea() { CGameObject::LeaveArea(); }
    virtual void Render(CGameArea* pArea, CVistaron* pView) { (void)pArea, (void)pView; }
    // Whether the area updates the object on this tick: never while the
    // clock is stopped, else when the counter and the id agree in the bits
    // of the update mask.
    // Only creatures answer it otherwise: the area's tick asks the others
    // through IsDueByMask without the call, and a new override elsewhere
    // must be told apart there (area/AreaTick.cpp) as creatures are.
    virtual bool ShouldUpdate(bool bClockRunning, uint32_t nCounter) const;
    // Replaces the object's own specifier; nFlag is for the subclasses that
    // also update stored copies.
    virtual void SetAIType(const CObjectSpecifier& typeAI, uint32_t nFlag)
    {
        (void)nFlag;
        m_typeAI = typeAI;
    }
    virtual void SetCursor(uint32_t nState) { (void)nState; }
    virtual void SetListPosition(POSITION pos) { m_posList = pos; }
    // Non-zero when the status trigger holds; the two flag tests answer the
    // masked value itself. Objects that run no scripts hold nothing.
    virtual int32_t EvaluateStatusTrigger(const CScriptTrigger& trigger) { (void)trigger; return 0; }

    // ---- Plain operations ----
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
    void SetListType(uint8_t nListType) { m_nListType = nListType; }
    const CPoint& GetPosition() const { return m_pos; }
    void SetPosition(const CPoint& pt) { m_pos = pt; }
    int32_t GetZ() const { return m_nZ; }
    // The height above the ground (negative upwards) that bounces, throws
    // and deaths change while the object stands in its area.
    void SetZ(int32_t nZ) { m_nZ = nZ; }
    CGameArea* GetArea() const { return m_pArea; }
    // Places the object's reference to an area without listing it there.
    void SetArea(CGameArea* pArea) { m_pArea = pArea; }
    // The area is going away with its lists: the object forgets both.
    void ForgetArea()
    {
        m_pArea = nullptr;
        m_posList = nullptr;
    }
    uint8_t GetUpdateMask() const { return m_nUpdateMask; }
    void SetUpdateMask(uint8_t nMask) { m_nUpdateMask = nMask; }
    int16_t GetCountdown() const { return m_nCountdown; }
    void SetCountdown(int16_t n) { m_nCountdown = n; }
    bool IsBroadcastSuppressed() const { return m_bBroadcastSuppressed != 0; }
    void SetBroadcastSuppressed(bool b) { m_bBroadcastSuppressed = b ? 1 : 0; }
    uint8_t GetCreatureUpdateState() const { return m_nCreatureUpdateState; }
    void SetCreatureUpdateState(uint8_t n) { m_nCreatureUpdateState = n; }
    // True outside a session; in one, when this machine's player controls it.
    bool IsLocallyControlled() const;
    // What GetAIType answers, without the copy (its name is a shared string
    // whose count every copy changes): the area's searches read it for
    // every object in range. No class answers GetAIType otherwise; one that
    // does must have the searches ask it instead.
    const CObjectSpecifier& GetOwnType() const { return m_typeAI; }
    // Leaves the area, gives up the id and destroys the object, which the
    // area that owns it (whether or not it still stands there) gives up
    // first. The object must not be used afterwards.
    void RemoveAndDelete();
    // The area that built or adopted the object and frees it with itself;
    // only the area sets it, as it takes and gives up the object.
    CGameArea* GetOwnerArea() const { return m_pOwnerArea; }
    void SetOwnerArea(CGameArea* pArea) { m_pOwnerArea = pArea; }

    // ---- The update test's body ----
    // What the base ShouldUpdate answers, inline for a walk over many
    // objects that knows the object keeps the base test.
    bool IsDueByMask(bool bClockRunning, uint32_t nCounter) const
    {
        if (!bClockRunning)
            return false;
        const uint32_t nMask = m_nUpdateMask;
        return (nMask & nCounter) == (nMask & uint32_t(GetId()));
    }
    // What GetListPosition answers, without the call: no class answers it
    // otherwise, and the area's tick asks it of every object.
    POSITION GetListNode() const { return m_posList; }

protected:
    // The base removal: out of the area's list, then no area, no position.
    void LeaveArea();

    uint8_t m_nObjectType = kTypeNone;  // kind of object
    CObjectSpecifier m_typeAI;          // own specifier; its instance is the object id

private:
    CPoint m_pos{-1, -1};                // position in its area, pixels; (-1, -1) in none
    int32_t m_nZ = 0;                    // third coordinate given with the position
    CGameArea* m_pArea = nullptr;        // the area it stands in, null for none; not owned
    CGameArea* m_pOwnerArea = nullptr;   // the area that owns it, null for none; not owned
    POSITION m_posList = nullptr;        // its node in the area's live list; null for none
    uint8_t m_nListType = 0;             // which of its area's four live lists holds it
    int16_t m_nCountdown = 0;            // counted down by a creature's update
    int32_t m_nRemotePlayerId = 0;       // player id of the machine that runs the object
    int32_t m_nRemoteObjectId = -1;      // its id on that machine
    uint8_t m_nUpdateMask = 1;           // counter bits that choose its update ticks
    uint8_t m_bBroadcastSuppressed = 0;  // in a session: messages about it stay here
    uint8_t m_nCreatureUpdateState = 0;  // a creature's own update decision

    // ==== The list fields without the calls ====
public:
    // What GetListType and GetObjectType answer, and what SetListPosition
    // does, without the calls: no class answers or does them otherwise,
    // and an area that applies its lists asks them of every object joining.
    uint8_t GetListKind() const { return m_nListType; }
    uint8_t GetOwnObjectType() const { return m_nObjectType; }
    void SetListNode(POSITION pos) { m_posList = pos; }
    // ==== end of the list fields without the calls ====
};
