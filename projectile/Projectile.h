#pragma once

// The projectile: an area object that carries effects from a source to a
// target object or point and hands them over on arrival, through add-effect
// object messages, then removes itself. The factory (DecodeProjectile)
// turns a projectile number (index + 1, as spells, items and effects store
// it) into a projectile; every projectile keeps the index.
//
// Life: built by the factory (the caller owns it, id -1, no area), loaded
// with AddEffect, then Fire: from there the projectile owns itself. A
// moving class enters the object table and its area's list 0 or 1 (header
// flag 0x20), is updated by the area's walk and ends by Arrive (delivery)
// or Abort (none), each of which leaves the area and the table and deletes
// the projectile. One that is never placed deletes itself in Fire.
//
// Ids, never pointers, are kept between ticks: source, target, parent and
// visual are resolved through the object table at every use.

#include <cstdint>
#include <vector>

#include "effects/GameEffectList.h"
#include "foundation/CString.h"
#include "resource/ResRef.h"
#include "script/GameObject.h"
#include "script/ObjectPattern.h"
#include "sound/Sound.h"

class CGameAIObject;
class CGameArea;
class CGameEffect;
class CProjectileArea;

class CProjectile : public CGameObject {
public:
    static constexpr uint8_t kTypeArea = 0x50;
    static constexpr uint32_t kEntrySize = 28;
    static constexpr uint32_t kEffectRecordSize = 264;
    static constexpr int16_t kDefaultSpeed = 10;
    // Header flags of a projectile resource.
    static constexpr uint32_t kHeaderSparkles = 0x1;
    static constexpr uint32_t kHeaderAimsAtHeight = 0x2;
    static constexpr uint32_t kHeaderTravelLoops = 0x4;
    static constexpr uint32_t kHeaderArrivalLoops = 0x8;
    static constexpr uint32_t kHeaderSkipPrimary = 0x10;
    static constexpr uint32_t kHeaderBackList = 0x20;
    static constexpr int32_t kObjectHeight = 32;   // where it meets any object but a creature
    static constexpr uint32_t kTargetKindSource = 9;  // effects of this kind return to the source
    static constexpr int kSoundChannel = 15;       // travel and arrival sounds

    // Defaults: index 0, speed 10, no ids, list 0, no sounds, countdown 1.
    CProjectile();
    // From a projectile resource's header record (the bytes from offset
    // 0x08 of the resource, at least the header's 0xF8 bytes).
    explicit CProjectile(const uint8_t* pHeader);
    // Deletes every effect still queued.
    ~CProjectile() override;

    // True (no message) with an empty queue; else false with 16502.
    bool CanSaveGame(uint32_t& nStrref, uint32_t nFlag) override;

    // ---- The projectile's own virtual operations, in slot order ----
    // Launches it; the caller gives it up here. The base is never placed:
    // it deletes itself with its effects.
    virtual void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y,
                      int32_t nHeight, uint16_t nFlags);
    // Notifies the parent, plays the arrival sound, removes the visual,
    // delivers, leaves the area and the table and deletes the projectile.
    virtual void Arrive();
    // Leaves the area and the table and deletes the projectile unheard:
    // its effects go with it.
    virtual void Abort();
    // Hands the queue to the target (or back to the source) as add-effect
    // messages; keeps it when the target is gone.
    virtual void DeliverEffects();
    virtual void OnChildDone() {}
    virtual bool IsTrap() const { return false; }
    // A new entry (kEntrySize bytes; the caller frees it with delete[]) and
    // the effect records beside it; the writer fills the offset. None in the
    // base.
    virtual uint8_t* MarshalAreaEntry(std::vector<uint8_t>& effects) const
    {
        (void)effects;
        return nullptr;
    }
    // Whom it may affect; the base's empty specifier matches everyone.
    virtual CObjectSpecifier GetTargetSpecifier() const { return CObjectSpecifier::EmptySpecifier(); }
    virtual void SetTargetSpecifier(const CObjectSpecifier& specifier) { (void)specifier; }

    // ---- The factory and the stored traps ----
    // Always a projectile (the caller owns it until Fire): the built-in
    // class of the index, the class of its table entry, or CProjectileNone.
    // The source may be null.
    static CProjectile* DecodeProjectile(uint16_t nNumber, CGameAIObject* pSource);
    // Rebuilds a stored projectile in the area: registered and placed; null
    // when no id is free. pEffects holds nEffectSize bytes, whole records,
    // checked by the caller.
    static CProjectileArea* LoadAreaProjectile(CGameArea* pArea, const uint8_t* pEntry, const uint8_t* pEffects,
                                               uint32_t nEffectSize, uint32_t nElapsed);

    // ---- Interfaces ----
    // Writes the index into the effect's projectile-type word and queues it
    // (owned from then on).
    void AddEffect(CGameEffect* pEffect);
    void ClearEffects() { m_effects.RemoveAll(); }
    const CGameEffectList& GetCarriedEffects() const { return m_effects; }
    // 0 unless it aims at creature height; then a creature's animation
    // height offset, 32 for any other object.
    int32_t GetTargetHeight(const CGameObject* pObject) const;
    // Where a projectile leaves or meets the object: its position, or the
    // launch point of a container, door or region; with bCreatureEdge a
    // creature's animation offset or the edge of its selection ellipse in
    // its facing. out stays unchanged for an id that does not resolve or an
    // object type not listed.
    static void GetTargetPoint(int32_t nId, CPoint* pOut, bool bCreatureEdge);
    // The 16-way direction from its position to the point, y scaled by 4/3.
    uint16_t GetDirectionTo(int32_t x, int32_t y) const;
    // Stops its sound and plays the named one on channel 15 of its area at
    // its position; nothing for an empty name.
    void PlaySound(const CResRef& name, bool bLoop, bool bFireAndForget);
    void SetCurve(const CPoint& curve, uint16_t nDecay);
    void SetTravelSound(const char* pszName) { m_travelSound = pszName; }
    void SetArrivalSound(const char* pszName) { m_arrivalSound = pszName; }
    void SetVisualName(const CString& strName) { m_visualName = strName; }
    void SetAimAtHeight(bool b) { m_bAimAtHeight = b ? 1 : 0; }
    bool GetAimAtHeight() const { return m_bAimAtHeight != 0; }
    // The live object of an id; null for -1 or an id that names none.
    static CGameObject* FindObject(int32_t nId);
    // A resource name from text, cut to 8 characters.
    static CResRef ResRefOf(const char* psz);
    // Whether the game-wide halt keeps it still: a halt runs and this is
    // not the one object exempt from it.
    bool IsHeldByHalt() const;
    // Queues a copy of each of its effects on the other projectile; with
    // bSkipSourceKind the kind-9 effects are left out, and dwMark is added
    // to each copy's resistance flags.
    void CopyEffectsTo(CProjectile& other, bool bSkipSourceKind = false, uint32_t dwMark = 0) const;

    uint16_t GetProjectileType() const { return m_nProjectileType; }
    void SetProjectileType(uint16_t n) { m_nProjectileType = n; }
    int16_t GetSpeed() const { return m_nSpeed; }
    void SetSpeed(int16_t n) { m_nSpeed = n; }
    // Whose effects it carries: set before it flies (a bounce names the
    // maker of the effects it sends back), and by Fire.
    int32_t GetSourceId() const { return m_sourceId; }
    void SetSourceId(int32_t nId) { m_sourceId = nId; }
    int32_t GetFiredTargetId() const { return m_targetId; }
    const CPoint& GetCurve() const { return m_curve; }
    uint16_t GetCurveDecay() const { return m_nCurveDecay; }
    int32_t GetParentId() const { return m_parentId; }
    void SetParentId(int32_t nId) { m_parentId = nId; }
    int32_t GetVisualId() const { return m_visualId; }
    void SetVisualId(int32_t nId) { m_visualId = nId; }
    uint8_t GetProjectileListType() const { return m_nListType; }
    bool GetSkipPrimaryTarget() const { return m_bSkipPrimaryTarget != 0; }
    const CResRef& GetTravelSound() const { return m_travelSound; }
    const CResRef& GetArrivalSound() const { return m_arrivalSound; }
    const CString& GetVisualName() const { return m_visualName; }
    const CSound& GetSound() const { return m_sound; }

protected:
    // For a moving class's Fire: registers the projectile (when it has no
    // id yet) and enters it into the area's list of its kind. False when
    // either fails; the projectile is then deleted with its effects and
    // must not be touched.
    bool PlaceInArea(CGameArea* pArea, const CPoint& pt, int32_t nHeight);
    // Stores the ids that Fire names.
    void SetFiredIds(int32_t nSourceId, int32_t nTargetId) { m_sourceId = nSourceId, m_targetId = nTargetId; }

    uint16_t m_nProjectileType = 0;         // projectile index (number - 1)
    uint8_t m_nListType = 0;                // area list: 0, or 1 by header flag 0x20
    int16_t m_nSpeed = kDefaultSpeed;       // pixels per tick
    int32_t m_sourceId = -1;                // who fired it; kind-9 effects go back here
    int32_t m_targetId = -1;                // whom it delivers to; -1 a point
    int32_t m_parentId = -1;                // the projectile that spawned it; -1 none
    CGameEffectList m_effects;              // effects to deliver; owned
    uint16_t m_nSparkleColor = 0;           // sparkle kind of the trail
    CPoint m_posExact;                      // x << 10, (y * 4 / 3) << 10
    CPoint m_posDelta;                      // step per tick, same space
    CPoint m_curve;                         // extra step, decayed toward zero
    CPoint m_jitterMin;                     // bounds of a random step offset
    CPoint m_jitterMax;
    int32_t m_bCurving = 0;                 // a curve was given
    CPoint m_posTarget;                     // the point flown at
    uint8_t m_terrainTable[16];             // sight cost per terrain code
    uint16_t m_nCurveDecay = 0;             // per-tick pull of the curve toward zero
    int32_t m_bSparkles = 0;                // header flag 0x1: sparkle trail
    uint32_t m_dwDrawFlags = 0;             // handed to the view's cell blits
    int32_t m_bSkipPrimaryTarget = 0;       // header flag 0x10
    CSound m_sound;                         // travel and arrival sounds
    CResRef m_travelSound;                  // played when fired
    int32_t m_bTravelSoundLoops = 0;        // header flag 0x4
    CResRef m_arrivalSound;                 // played on arrival
    int32_t m_bArrivalSoundLoops = 0;       // header flag 0x8
    uint8_t m_bAimAtHeight = 0;             // header flag 0x2
    int16_t m_nArcHeight = 0;               // height coefficient of the arc
    int16_t m_nArcLast = 0;                 // arc height of the tick before
    int32_t m_nArcDistance2 = 0;            // squared launch distance scaling the arc
    CPoint m_coneExtent;                    // the cone classes' extent
    uint8_t m_nCountdown = 1;               // for the subclasses
    CString m_visualName;                   // visual effect played along the flight
    int32_t m_visualId = -1;                // the visual's object; -1 none

private:
    friend class CProjectileFactory;
    // Sends one effect (owned) to the object: an add-effect message from the
    // source.
    void SendEffect(CGameEffect* pEffect, int32_t nTargetId) const;
    // Kind 9 back to the source, the rest deleted.
    void ReturnToSource();
    // Ends the object: out of the table and deleted when that works or it
    // never entered it.
    void DeleteSelf();
};

// The projectile without a visual: it delivers in Fire.
class CProjectileNone : public CProjectile {
public:
    CProjectileNone() = default;
    // From a projectile resource's header (sounds, flags, speed).
    explicit CProjectileNone(const uint8_t* pHeader) : CProjectile(pHeader) {}
    // Keeps the area and the ids and arrives at once, without entering the
    // area or the table; the projectile is gone afterwards.
    void Fire(CGameArea* pArea, int32_t nSourceId, int32_t nTargetId, int32_t x, int32_t y, int32_t nHeight,
              uint16_t nFlags) override;
};
