#pragma once

// The creature: built from a creature record ("CRE V1.0", laid out in
// creature/CreatureRecord.h), registered in the object table under its own
// id, and kept by the game (party, creature lists) or its area. It keeps the
// record's base statistics whole (m_baseStats) and writes itself back into a
// record with Marshal.
//
// Ownership: the creature owns the items of its slots, the entries of its
// spell lists and its memorisation records, the effects of its two effect
// lists, its local variable table and its animation; nothing it names by
// object id.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "creature/CreatureRecord.h"
#include "creature/DerivedStats.h"
#include "creature/GameAnimation.h"
#include "creature/SpellLists.h"
#include "creature/SpriteEquipment.h"
#include "foundation/CString.h"
#include "effects/GameEffectList.h"
#include "effects/PeriodicEffect.h"
#include "effects/RepelledEffectQueue.h"
#include "foundation/PooledNew.h"
#include "resource/ResRef.h"
#include "resource/TlkTable.h"
#include "script/GameAIObject.h"
#include "ui/GameButtonArray.h"
#include "script/VariableTable.h"
#include "script/Script.h"
#include "sound/Sound.h"
#include "creature/SpriteMarker.h"
#include "creature/SoundSetTexts.h"
#include "creature/MadeOnFirstUse.h"
#include "video/VidCell.h"

class CCreatureAnimation;
struct CAreaActorRecord;
class CGameArea;
class CGameContainer;
class CGameEffect;
class CSpellLink;
class CVidBitmap;
class CPathRequest;
class CParticleEmitter;
class CVEFObject;

// What a creature last sent to the other players in its creature-state
// message, kept field by field so that only changes travel (the fields mean
// what the message's fields mean). The buffers are owned.
class CCreatureSyncState {
public:
    CCreatureSyncState() { Reset(0); }
    CCreatureSyncState(const CCreatureSyncState&) = delete;
    CCreatureSyncState& operator=(const CCreatureSyncState&) = delete;
    // Frees both buffers and zeroes everything; the argument is kept.
    void Reset(uint32_t nArgument);

    std::unique_ptr<uint8_t[]> m_pBuffer;
    uint16_t m_nBufferCount1 = 0, m_nBufferCount2 = 0;
    CPoint m_pt1;
    int32_t m_nValue1 = 0;
    CPoint m_pt2;
    int32_t m_nValue2 = 0, m_nValue3 = 0;
    int16_t m_group1[3] = {}, m_group2[3] = {};
    int16_t m_nShort1 = 0, m_nShort2 = 0;
    std::unique_ptr<uint8_t[]> m_pBuffer2;
    int32_t m_values5[5] = {};
    int32_t m_nValue4 = 0;
    CString m_str;
    int32_t m_pair[2] = {};
    int32_t m_four[4] = {};
    uint32_t m_nResetArgument = 0;
};

class CGameSprite : public CGameAIObject {
public:
    OSTREL_POOLED_NEW(CGameSprite)
    static constexpr uint32_t kRecordSize = CreatureRecord::kFixedSize;
    static constexpr uint32_t kStateDead = CreatureRecord::kStateDead;
    static constexpr uint32_t kBiographySlot = 74;   // sound-set slot of the biography strref
    // General-state bits, sequences, statistics and record values that the
    // creature's sources share.
    static constexpr uint32_t kStateLying = 0x1;         // lies on the ground, yet occupies its cells
    static constexpr uint32_t kStateInvisible = 0x10;    // an enemy in this state is not noticed
    static constexpr uint32_t kStateSilenced = 0x1000;
    static constexpr uint32_t kFlagNoInterrupt = 0x80000000;  // action flag
    static constexpr int16_t kSeqSwing = 0, kSeqAwake = 1, kSeqCast = 2, kSeqDamage = 4, kSeqDie = 5, kSeqPause = 6,
                             kSeqReady = 7, kSeqShoot = 8, kSeqDead = 9, kSeqWalk = 10, kSeqRaise = 14, kSeqLower = 15,
                             kSeqSleep = 16;
    static constexpr int16_t kStatMaxHitPoints = 1;
    static constexpr int16_t kStatHeld = 58;
    static constexpr int16_t kStatKeepsColours = 197;    // keeps its colours while the game is halted
    // Offsets in an item ability's record.
    static constexpr int kAbilityIcon = 0x04, kAbilityTargetKind = 0x0C, kAbilityRange = 0x0E,
                         kAbilityCharges = 0x22, kAbilityDepletion = 0x24;
    static constexpr uint8_t kAbilityRanged = 2, kAbilityLauncher = 4;
    static constexpr int32_t kStepsPerUnit = 10;         // AI steps per unit of casting time
    static constexpr uint16_t kWizardSpell = 1, kPriestSpell = 2;
    static constexpr uint16_t kUnlimitedRange = 65535;
    static constexpr uint16_t kBagCategory = 36;
    static constexpr uint16_t kOpcodeForceVisible = 136;
    static constexpr uint8_t kImpassable = 255;          // search-map cost of a cell nobody enters
    static constexpr uint32_t kStateFrozen = 0x40, kStateCharmed = 0x2000, kStateHelpless = 0x100000;
    static constexpr uint32_t kFlagPlayerMade = 0x800, kFlagBeenInParty = 0x8000;  // record flags
    static constexpr int16_t kStatConstitution = 41, kStatRemoved = 150;
    static constexpr uint8_t kEnemyAllyParty = 2, kEnemyAllyEnemy = 255;
    static constexpr uint8_t kEventDying = 13;             // sound-set entry
    static constexpr uint8_t kLastLookupColumn = 100;      // of the animation's lookup table
    static constexpr int kSpeechChannel = 14, kArmorChannel = 20;
    static constexpr int16_t kSessionFormation = 6;
    static constexpr uint16_t kActionMoveToPoint = 23, kActionMoveToArea = 110;
    static constexpr uint16_t kOpcodeDeath = 13, kOpcodeBreakOnCast = 160;
    static constexpr uint16_t kListTimed = 1;              // effect list kind
    static constexpr uint16_t kTimingInstant = 1;          // effect timing mode applied once
    static constexpr uint16_t kPriestBook = 0, kWizardBook = 1, kInnateBook = 2;
    static constexpr uint16_t kCastable = 0x1;             // memorised copy flag
    static constexpr int32_t kCursorAttack = 12, kCursorTarget = 20;
    static constexpr int32_t kStatePickPoint = 1;          // the view's pointer state while a point is picked
    static constexpr int32_t kAutoSaveSlot = 0;
    // The area where a party gathers before a chapter begins.
    static constexpr const char* kGatheringArea = "AR4000";
    static constexpr double kPi = 3.1415926535;            // the value the motion formulas are written with

    // The empty creature: every member built, the 100 sound-set entries
    // empty, no object id and not registered. Filled later from a record.
    CGameSprite();
    // Builds the creature of a record (creature/SpriteBuild.cpp): registers
    // it in the object table, reads the record facing nFacing & 15, loads
    // its scripts, name and kept sound-set lines, adds the constitution
    // bonus to its hit points and, outside a session, gives it the
    // replacement of a portrait it shares with the protagonist. The record
    // stays the caller's. A record that is not signed "CRE V1.0" or fails the
    // reader's checks, or a full object table, builds nothing (IsBuilt
    // false, one log line, no id) and the caller destroys the object.
    // Most callers pass spawned 0, expiry kNeverExpires, restrictions 0, 0,
    // schedule kAlwaysPresent, destination (-1, -1); an area's actor entry
    // its own values, a spawn point 1, its expiry, its two distances and
    // the spawn position.
    CGameSprite(const uint8_t* pRecord, uint32_t nSize, uint16_t bSpawned, int32_t nExpiryTime,
                uint16_t nMoveRestriction, uint16_t nMoveToObjectRestriction, uint32_t dwSchedule, int32_t nDestX,
                int32_t nDestY, uint16_t nFacing, const char* pszSource = "");
    // The same with the common caller's values. pszSource names the record
    // in the log line of a refusal.
    CGameSprite(const uint8_t* pRecord, uint32_t nSize, const char* pszSource = "", uint16_t nFacing = 0);
    static constexpr uint32_t kAlwaysPresent = 0x7FFFFFFF;  // the schedule of a creature present at every hour
    ~CGameSprite() override;
    // It points into itself (its two statistic blocks).
    CGameSprite(const CGameSprite&) = delete;
    CGameSprite& operator=(const CGameSprite&) = delete;

    // ---- The record (creature/SpriteRecord.cpp) ----
    // Writes the creature as a new record, allocated with array new and
    // owned by the caller, with its size and the creature's facing. The
    // full state (area and saved game) keeps every timed effect but those of
    // timing mode 2 and the local variables; without it (exported
    // characters, clones) only timing-mode-9 effects and no bags.
    void Marshal(uint8_t*& pRecord, uint32_t& nSize, uint16_t& nFacing, bool bFullState);
    // Reads a record into the creature, facing nFacing (0-15). The record is
    // checked first (creature/CreatureRecord.h); a record that fails leaves
    // the creature as it was and answers false with a log line naming
    // pszSource. Keeps no pointer into the record.
    bool Unmarshal(const uint8_t* pRecord, uint32_t nSize, uint16_t nFacing, const char* pszSource = "");
    // Empties what a record fills: spell lists, memorisation records, items
    // (deleted with bFree, else forgotten after their deletion by the
    // equipment), the base block and both effect lists.
    void ClearRecordData(bool bFree);
    // The slot table and item records (layout in creature/CreatureRecord.h,
    // creature/SpriteInventory.cpp): bags (category 36) only with
    // bIncludeBags; with bIncludeHeld the held item (one waiting for the
    // inventory screen, else the screen's pointer item) is record 0 and
    // stays where it is. pItems is allocated with array new (null for none).
    void MarshalItems(uint8_t* pSlotTable, uint8_t*& pItems, uint32_t& nCount, bool bIncludeBags, bool bIncludeHeld);
    // Fills the empty equipment from a slot table and nCount item records:
    // the fist, record 0 as the held item with bHeldItemFirst (the pointer's
    // outside a session, else kept waiting), the slots with the worn ones
    // equipped, "T2" treasure tables of slots 15-34 spread over the free
    // slots there, and the selected weapon (the fist when it no longer
    // fits) equipped with its launcher. The caller's table is never written.
    void UnmarshalItems(const uint8_t* pSlotTable, const uint8_t* pItems, uint32_t nCount, CGameSprite* pOwner,
                        bool bHeldItemFirst);

    // ---- Statistics ----
    const CCreatureFileHeader& GetBaseStats() const { return m_baseStats; }
    CCreatureFileHeader& GetBaseStats() { return m_baseStats; }
    CDerivedStats& GetDerivedStats() { return *m_pDerivedStats; }
    CDerivedStats& GetTempStats() { return *m_pTempStats; }
    CDerivedStats& GetBonusStats() { return m_bonusStats; }
    // The constitution bonus included in the hit points; the record holds
    // them without it.
    int32_t GetConHPBonus() const { return m_nConHPBonus; }
    void SetConHPBonus(int32_t n) { m_nConHPBonus = n; }
    // Whether the effect pass has finished rebuilding the derived block.
    bool GetStatsReady() const { return m_bStatsReady != 0; }
    void SetStatsReady(bool b) { m_bStatsReady = b ? 1 : 0; }
    // AI steps until the status contingencies are checked again.
    uint32_t GetContingencyCountdown() const { return m_nContingencyCountdown; }
    void SetContingencyCountdown(uint32_t n) { m_nContingencyCountdown = n; }
    // The AI step's part: while the world clock runs and the countdown is
    // above 0 it only counts down; otherwise the status contingencies of
    // the derived block are checked (creature/Contingency.cpp).
    void UpdateContingencyCheck();
    // Set when the effect list must be evaluated again.
    bool GetEvaluateEffects() const { return m_bEvaluateEffects != 0; }
    void SetEvaluateEffects(bool b) { m_bEvaluateEffects = b ? 1 : 0; }

    // ---- Spell books (creature/SpriteSpellBook.cpp) ----
    // Add a known spell to the book of that level (0-based) unless the
    // level already holds the name; the list stays in ascending order of
    // the spells' displayed names. A level outside the book adds nothing.
    void AddKnownSpellPriest(const CResRef& spell, uint16_t nLevel);
    void AddKnownSpellMage(const CResRef& spell, uint16_t nLevel);
    void AddKnownSpellInnate(const CResRef& spell, uint16_t nLevel);
    // The number of memorisable spells of a level, creating its record on
    // first use.
    void SetMemorizationCountPriest(uint16_t nLevel, uint16_t nCount);
    void SetMemorizationCountMage(uint16_t nLevel, uint16_t nCount);
    void SetMemorizationCountInnate(uint16_t nLevel, uint16_t nCount);
    // The entries by level and index; null outside the lists.
    CKnownSpell* GetKnownSpellPriest(int nLevel, int nIndex);
    CKnownSpell* GetKnownSpellMage(int nLevel, int nIndex);
    CKnownSpell* GetKnownSpellInnate(int nLevel, int nIndex);
    CMemorizedSpell* GetMemorizedSpellPriest(int nLevel, int nIndex);
    CMemorizedSpell* GetMemorizedSpellMage(int nLevel, int nIndex);
    CMemorizedSpell* GetMemorizedSpellInnate(int nLevel, int nIndex);
    // Appends a copy (flags 0) of the known spell at nKnownIndex to the
    // level's memorised list, nIndex its index; false without the level's
    // record, a known entry there, or room under the record's limit.
    bool MemorizeSpellPriest(int nLevel, int nKnownIndex, int& nIndex);
    bool MemorizeSpellMage(int nLevel, int nKnownIndex, int& nIndex);
    bool MemorizeSpellInnate(int nLevel, int nKnownIndex, int& nIndex);
    // A spell by name into the book its resource names (nothing without the
    // resource): a priest or wizard spell becomes known at its level; an
    // innate ability is known once and gains one more usable copy (its limit
    // grows with it). The feedback line names the spell.
    void AddSpell(const CResRef& spell, bool bFeedback);
    // Forgets the spell with every memorised copy (an innate copy takes its
    // share of the limit along) and lowers the quick buttons that name it.
    void RemoveSpell(const CResRef& spell);
    // The usable copies of a known innate ability (1 when known without a
    // copy), 0 when it is not known.
    int32_t CountInnateCopies(const CResRef& spell);
    // A member leaving the party gives the items that belong to the party
    // (item header flag 0x1) to the protagonist, the fist excepted.
    void HandOverPartyItems();
    // The memorisation record of a level; null until it is set.
    CMemorizationInfo* GetMemorizationInfo(uint16_t nKind, int nLevel);

    // ---- Object specifiers ----
    // Installs the specifier as the live one and, when asked, as the base
    // (whose GENERAL byte a record stores) and the original (whose other
    // bytes it stores).
    virtual void SetAITypeEx(const CObjectSpecifier& typeAI, bool bBase, bool bOriginal);
    // The GENERAL byte of the live and the original specifier back to the
    // base's.
    virtual void RestoreGeneral();
    // The original specifier back into the live one and the base, keeping
    // the base's GENERAL byte.
    virtual void RestoreTypeAI();
    // Runs the creature's scripts through the base pass, with the
    // order-pending flag (creature/SpriteAI.cpp).
    virtual void RunScripts(bool bOrderPending);

    bool IsBuilt() const { return m_bBuilt; }

    // The name strref of the record (-1 none) or, without one, the name
    // code of its party slot: -(slot) - 2, -2 outside the party.
    int32_t GetNameStrRef() const;
    // The record's own name strref, -1 when it has none.
    uint32_t GetOwnNameStrRef() const { return m_baseStats.m_nameStrref; }
    // The second name word of the base statistics (record 0x0C).
    uint32_t GetSecondNameStrRef() const { return m_baseStats.m_apparentNameStrref; }
    // The first two words of the base statistics: the name strref, which
    // gives the display name, and the second name.
    void SetNameStrRefs(uint32_t nName, uint32_t nSecond)
    {
        m_baseStats.m_nameStrref = nName, m_baseStats.m_apparentNameStrref = nSecond;
    }
    // The display name: the talk table's text of the name strref; without
    // one the name the loader or the player gave.
    CString GetName() const;
    uint32_t GetFlags() const { return m_baseStats.m_flags; }
    uint32_t GetStateFlags() const { return m_baseStats.m_generalState; }
    // Not dead by the state word of the statistics in use.
    bool IsAlive() const { return (GetActiveStats().m_generalState & kStateDead) == 0; }
    // A state set from outside the effect pass: the record's and the one in
    // use, which the next pass rebuilds from the record and the effects.
    void SetStateFlags(uint32_t nState) { m_baseStats.m_generalState = GetActiveStats().m_generalState = nState; }
    // ---- Entering and leaving areas (creature/SpriteArea.cpp) ----
    // Enters the area at the point: the object base's listing (retried once
    // past a leftover list position), the search map, circles or cell count
    // by list kind, sounds, a party member's sight and counts, the spawned
    // count and, outside loads and transitions, the announcement.
    void AddToArea(CGameArea* pArea, const CPoint& pos, int32_t nZ, uint8_t nListType) override;
    // The multiplayer twin: the fields are set as given, the area's list is
    // not touched (the creature never left it).
    void AddToAreaDirect(CGameArea* pArea, int32_t x, int32_t y, int32_t nZ, uint8_t nListType, POSITION posList,
                         uint8_t bInDarkness);
    // A point a peer names lies on the area (0..width-1, 0..height-1 in
    // pixels); with no area, inside the 16-bit extent every area has.
    static bool IsOnArea(const CGameArea* pArea, const CPoint& pt);
    // The walk's fixed-point position of a pixel (x 1024, y 4096 / 3),
    // computed wide and held to 32 bits.
    static CPoint FixedPosition(const CPoint& pos);
    // Undoes every registration of the entry. A creature that is not
    // persistent is deleted (with m_bDeleteOnLeave): the caller must not
    // touch it afterwards. A persistent one keeps its x and y.
    void RemoveFromArea() override;
    void RemoveFromAreaDirect();
    // Out of its area on the way to another: leaving neither deletes it
    // nor clears its actions.
    void LeaveAreaForMove();
    // At death: out of the area's counters and, unless bKeepGlobal, out of
    // the game's creature lists.
    void ReleaseAreaCounters(bool bKeepGlobal);
    // The hit visual: size 7 a particle emitter, any other size blood.
    void SpawnHitEffect(uint32_t nIgnored, uint16_t nValue, uint16_t nSize);
    const CResRef& GetAreaName() const { return m_resAreaName; }
    void SetAreaName(const CResRef& name) { m_resAreaName = name; }
    bool GetAreaExitMarker() const { return m_bAreaExitMarker != 0; }
    void SetAreaExitMarker(bool b) { m_bAreaExitMarker = b ? 1 : 0; }
    bool GetDeleteOnLeave() const { return m_bDeleteOnLeave != 0; }
    void SetDeleteOnLeave(bool b) { m_bDeleteOnLeave = b ? 1 : 0; }
    bool GetClearActionsOnLeave() const { return m_bClearActionsOnLeave != 0; }
    void SetClearActionsOnLeave(bool b) { m_bClearActionsOnLeave = b ? 1 : 0; }
    int32_t GetVisualEffectId() const { return m_idVisualEffect; }
    void SetVisualEffectId(int32_t nId) { m_idVisualEffect = nId; }

    // ---- The per-tick update (creature/SpriteTick.cpp) ----
    // The creature's heartbeat, called by its area for each due tick. It
    // may delete the creature (expiry, a requested departure, a body that
    // leaves): the caller must not touch it afterwards.
    void AIUpdate() override;
    // Whether the party sees it: the first living viewer of its area in
    // sight marks it seen for 8 updates, notices an enemy once and sends
    // trigger 51 when it was not seen lately.
    void CheckSighting();
    // Whether it counts as standing still on the search map now.
    bool IsStandingStill() const;
    // One step of turning toward the desired facing, with its sound.
    void StepTurning();
    // Moves between its area's front list (standing) and back list (lying).
    // A move asked while it stands in no list is kept by the list timers
    // (a pending opposite move cancelled first), which retry it each AI step.
    bool MoveToFrontList();
    bool MoveToBackList();
    void RequestFrontList() { m_bFrontListRequested = 1, m_bBackListRequested = 0; }
    void RequestBackList() { m_bBackListRequested = 1, m_bFrontListRequested = 0; }
    // Run the effect pass at the start of the next update.
    void RequestEffectReEvaluation() { m_bReEvaluateEffects = 1; }
    bool IsNoticed() const { return m_bNoticed != 0; }
    int16_t GetHitPulse() const { return m_nHitPulse; }
    void SetHitPulse(int16_t n) { m_nHitPulse = n; }
    // Where an area projectile last struck it: between full pulses a cloud
    // strikes it again only once it has moved from there.
    const CPoint& GetAreaHitPoint() const { return m_ptAreaHit; }
    void SetAreaHitPoint(const CPoint& pt) { m_ptAreaHit = pt; }
    uint32_t GetHitPulseColour() const { return m_rgbHitPulse; }
    void SetHitFlashLevel(int16_t n) { m_nHitFlashLevel = n; }
    void SetSightTestDue(bool b) { m_bSightTestDue = b ? 1 : 0; }
    void SetButtonBarCountdown(int32_t n) { m_nButtonBarCountdown = n; }
    int32_t GetButtonBarCountdown() const { return m_nButtonBarCountdown; }
    int16_t GetEvent11Cooldown() const { return m_nEvent11Cooldown; }
    void SetEvent11Cooldown(int16_t n) { m_nEvent11Cooldown = n; }
    bool IsUnderCursor() const { return m_bUnderCursor != 0; }
    int32_t GetStateSyncWait() const { return m_nStateSyncWait; }
    bool GetStateSyncHold() const { return m_bStateSyncHold != 0; }
    // The hit points of the last state message sent.
    int16_t GetLastSentHitPoints() const { return m_nLastSentHitPoints; }
    void SetLastSentHitPoints(int16_t n) { m_nLastSentHitPoints = n; }
    bool GetDamageSequenceEnded() const { return m_bDamageSequenceEnded != 0; }
    void SetDamageSequenceEnded(bool b) { m_bDamageSequenceEnded = b ? 1 : 0; }
    void SetStandFacingTime(int32_t n) { m_nStandFacingTime = n; }
    void SetStandStillAllowed(uint8_t b) { m_bStandStillAllowed = b; }
    void SetBounce(int32_t nVelocity, uint8_t nCount) { m_nBounceVelocity = nVelocity, m_nBounceCount = nCount; }
    uint8_t GetBounceCount() const { return m_nBounceCount; }
    // The hit pulse's colour at the application's update counter t: black,
    // red, white, red, black over 20 updates.
    static uint32_t HitPulseColour(uint32_t t);

    // ---- Moves between areas and group walks (creature/SpriteAreaMove.cpp) ----
    // Out of its area (if any) and into the area at the cell of the point,
    // or with statistic 75 clear the open cell nearest to it, at the cell's
    // centre (a dead body on the back list where its animation lies there),
    // facing nFacing at once; registered under its script name there, the
    // destination becomes the new position, and it is no longer in transit.
    void TransferToArea(CGameArea* pArea, const CPoint& pt, uint16_t nFacing);
    // The move to a point of a named area: a creature kept outside the
    // areas is moved by message; else a walk within its own area; at once
    // into a loaded area; else (or with a delay in AI ticks) a move listed
    // with the game, the creature out of its area (its actions cleared as
    // any removal clears them) and in transit until it arrives. -1 done, -2
    // refused (no area, and neither in transit nor bAnyway).
    int16_t MoveToAreaPoint(const CString& strArea, const CPoint& pt, uint8_t nFacing, int16_t nDelay,
                            int32_t bAnyway, const CPoint& ptFrom);
    // A copy of a leader's path, queued for the follower's walk in file;
    // oldest first.
    void QueueFollowPath(const uint32_t* pNodes, int32_t nCount) { m_queuedPaths.emplace_back(pNodes, pNodes + nCount); }
    const std::vector<std::vector<uint32_t>>& GetQueuedPaths() const { return m_queuedPaths; }
    // Frees every queued path.
    void ClearQueuedPaths();
    // Whether it stands inside the rectangle (a box dragged over the area).
    bool IsOverRect(const CRect& r) const override { return r.PtInRect(GetPosition()); }
    int32_t m_idNotifyOnStart = -1;  // the follower released when this one starts walking in file; -1 none
    int32_t m_nOrderCountdown = 0;   // set by the group's orders
    int16_t m_nSightedCountdown = 0;  // 8 whenever the party sees it; 0 not seen lately
    // The activity flags: the second is tested by the object searches, the
    // third must be set for the creature to be found as a target.
    bool GetActivityFlagA() const { return m_bActivityFlagA != 0; }
    bool GetActivityFlagB() const { return m_bActivityFlagB != 0; }
    // Switching the second or third flag takes the creature out of the
    // world (path, circle, footprint or cell count) when it goes off and
    // puts it back when all three are on again; the third does nothing for
    // an unchanged value and only stores it outside an area.
    void SetActivityFlagB(bool b);
    bool GetActivityFlagC() const { return m_bActivityFlagC != 0; }
    void SetActivityFlagC(bool b);
    // All three flags on: what an action needs of the creature it aims at.
    bool IsActive() const { return m_bActivityFlagA != 0 && m_bActivityFlagB != 0 && m_bActivityFlagC != 0; }
    // The selection marker's second ring.
    void SetMarkerSecondRing(uint8_t b) { m_bMarkerSecondRing = b, m_marker.m_bDoubleRing = b; }
    uint8_t GetMarkerSecondRing() const { return m_bMarkerSecondRing; }
    // Current hit points of the base statistics.
    int16_t GetHitPoints() const { return m_baseStats.m_hitPoints; }
    void SetHitPoints(int16_t n) { m_baseStats.m_hitPoints = n; }
    // Whether it takes orders now: present and targetable, run here (unless
    // bForced), alive and not held by a pause of its scripts, friendly and
    // of sound morale, in none of the states that take its will, and not
    // halted with the rest of the game (creature/SpriteAccessors.cpp).
    bool IsControllable(int32_t bForced) const;
    CResRef GetPortraitSmall() const;
    CResRef GetPortraitLarge() const;
    void SetPortraitSmall(const CResRef& resRef) { resRef.GetResRef(reinterpret_cast<uint8_t*>(m_baseStats.m_portraitSmall)); }
    void SetPortraitLarge(const CResRef& resRef) { resRef.GetResRef(reinterpret_cast<uint8_t*>(m_baseStats.m_portraitLarge)); }
    // The base specifier: the one whose GENERAL byte the record stores.
    const CObjectSpecifier& GetStoredAIType() const { return m_typeAIBase; }
    // Level of class part 0, 1 or 2 of the base statistics.
    uint8_t GetClassLevel(int nPart) const
    {
        return nPart == 0 ? m_baseStats.m_level1 : nPart == 1 ? m_baseStats.m_level2 : m_baseStats.m_level3;
    }
    // The original specifier: the one whose other bytes the record stores.
    const CObjectSpecifier& GetStoredAIType2() const { return m_typeAIOriginal; }
    // The kit value of the record (its two words exchanged back).
    uint32_t GetKitRaw() const { return m_baseStats.GetKit(); }
    // The kit as the rules test its flags: a "KitList" kit gives the flags
    // of its row (column index 6), any other value is the stored one.
    uint32_t GetKit() const;
    // The statistics in use by the rules: the derived block once the effect
    // pass has rebuilt it, the previous block while it runs.
    const CDerivedStats& GetActiveStats() const { return m_bStatsReady ? *m_pDerivedStats : *m_pTempStats; }
    CDerivedStats& GetActiveStats() { return m_bStatsReady ? *m_pDerivedStats : *m_pTempStats; }
    // The seven colour bytes of the base statistics in record order: metal,
    // minor, major, skin, leather, armour, hair.
    uint8_t* GetBaseColors() { return m_baseStats.m_colors; }
    const uint8_t* GetBaseColors() const { return m_baseStats.m_colors; }
    // The animation holder (creature/GameAnimation.h).
    CGameAnimation& GetAnimation() { return m_animation; }
    const CGameAnimation& GetAnimation() const { return m_animation; }
    // The radius of its footprint in search-map cells: its animation's, 3
    // without one.
    uint8_t GetPersonalSpace() const;
    // Its footprint on its area's search map at a cell (x / 16, y / 12):
    // one occupant over the personal space, counted standing (yielding) or
    // moving by bStanding. A footprint already on the map is not marked
    // twice; with bOnlyIfRemoved only what the last removal took off goes
    // back. The removal takes the personal space it was added with.
    void AddToSearchMap(const CPoint& cell, uint8_t nEnemyAlly, uint8_t nPersonalSpace, uint32_t bStanding,
                        int32_t bOnlyIfRemoved);
    void RemoveFromSearchMap(const CPoint& cell, uint8_t nEnemyAlly, uint8_t nPersonalSpace, uint32_t bStanding);
    // The same with its own enemy-ally byte, personal space and standing
    // flag (the removal with the space given).
    void AddToSearchMap(const CPoint& cell)
    {
        AddToSearchMap(cell, GetAIType().GetEnemyAlly(), GetPersonalSpace(), m_bStandingStill, 0);
    }
    void RemoveFromSearchMap(const CPoint& cell, uint8_t nAllegiance, uint8_t nPersonalSpace)
    {
        RemoveFromSearchMap(cell, nAllegiance, nPersonalSpace, m_bStandingStill);
    }
    bool IsOnSearchMap() const { return m_bOnSearchMap != 0; }
    // Whether it is registered as a standing (yielding) occupant, one that
    // others may push aside: IsStandingStill as it was when last put on
    // the search map.
    bool IsYielding() const { return m_bStandingStill != 0; }
    // Its next sight update recomputes what it sees even when it has not
    // moved (a door opened).
    void SetSightRefresh(bool b) { m_bSightRefresh = b ? 1 : 0; }
    bool GetSightRefresh() const { return m_bSightRefresh != 0; }
    CGameSpriteEquipment& GetEquipment() { return m_equipment; }

    // ---- The portrait button (creature/SpritePortrait.cpp) ----
    // Draws its portrait button: pt and size the button, bPressed its
    // pressed state, bOutline a cyan outline around it, bInGame on a game
    // screen, clipped to rClip, bFrame the coloured frame. The picture is
    // the small portrait, "noportsm" when the creature has none or it is not
    // an 8- or 24-bit bitmap; it is drawn darkened for a dead creature, with
    // its lost hit points in red over its lower part.
    void RenderPortrait(const CPoint& pt, const CSize& size, bool bPressed, bool bOutline, bool bInGame,
                        const CRect& rClip, bool bFrame);
    // Where a picture of that size goes in a button: centred, at most the
    // button's width less 10 and height less 6.
    static CRect GetPortraitImageRect(const CPoint& pt, const CSize& size, const CSize& picture);
    // The rows of a picture of that height that its lost hit points cover
    // (maximum taken as at least 1), 0 .. nImageHeight.
    int32_t GetPortraitDamageHeight(int32_t nImageHeight) const;
    // Whether this machine shows its hit points and states: always for a
    // creature controlled here; another player's only to the host or a
    // player with the viewing permissions, and never in an arena game.
    bool IsPortraitStateShown() const;
    // The colour of its mark on the area map by its allegiance, and of its
    // portrait's frame there; pulsing while its portrait is highlighted.
    uint32_t GetMapMarkColour() const;
    // The colour multiplied over the lost hit points: the hit flash's while
    // it runs, else the dark red.
    uint32_t GetPortraitDamageColour() const;
    // Where n state icons stand on a picture: from its bottom-left corner,
    // 13 pixels apart, a row up whenever the next would pass the right edge
    // less 13.
    static std::vector<CPoint> GetPortraitIconPoints(const CRect& rImage, int32_t nIcons);
    int32_t GetPortraitIconsDrawn() const { return m_nPortraitIconsDrawn; }
    // The colour of the portrait's frame, 0 for none.
    uint32_t GetPortraitFrameColour(bool bInGame) const;
    // The icon of what it is doing, shown on its portrait: the selected
    // weapon's (or "IFIST") while it attacks, the spell's first ability's
    // while it casts, the item's while it uses one; empty otherwise. The
    // action is the current one, or the head of the queue when it has none.
    CResRef GetPortraitActionIcon() const;
    // A colour in the halted game's tones: grey ((R + G + B) / 4 on every
    // channel), or else the second tone (L + 21, L, L - 32, kept in 0..255).
    static uint32_t ApplyPauseTone(uint32_t rgb, bool bGrey, bool bSecondTone);
    const CResRef& GetLastPortraitDrawn() const { return m_lastPortrait; }
    int32_t GetPortraitDrawCount() const { return m_nPortraitDraws; }

    // One of the game's own creatures (party members and those that travel
    // with the game) rather than one of an area.
    bool IsPersistent() const { return m_bPersistent != 0; }
    void SetPersistent(bool b) { m_bPersistent = b ? 1 : 0; }
    // A copy of another creature (made by the copying effect): the id of
    // its source, -1 when it is none.
    bool IsCopy() const { return m_bIsCopy != 0; }
    int32_t GetCopySource() const { return m_idCopySource; }
    void SetCopySource(int32_t nId) { m_bIsCopy = nId != -1 ? 1 : 0, m_idCopySource = nId; }
    // Its own variables, the scripts' scope "LOCALS".
    CVariableTable& GetLocalVariables() { return *m_pLocalVariables; }

    const CResRef& GetDialog() const { return m_resDialog; }
    void SetDialog(const CResRef& resRef) { m_resDialog = resRef; }
    const CResRef& GetInteractionDialog() const { return m_interactionDialog; }
    void SetInteractionDialog(const CResRef& resRef) { m_interactionDialog = resRef; }
    // The creature a copy was made of (-1 for none): the copy serves it.
    int32_t GetMasterId() const { return m_nMasterId; }
    void SetMasterId(int32_t nId) { m_nMasterId = nId; }

    bool IsSelected() const { return m_bSelected != 0; }
    // Called after a use of an ability of the item in a slot was taken
    // (creature/SpriteWeaponChoice.cpp). Spent charges or stack make the
    // item vanish or turn into its replacement, as the ability says, and a
    // weapon in use is chosen anew; the scripts hear of it (trigger 9).
    // Whether the item's uses ran out.
    bool OnItemDepleted(int nSlot, int nAbility);
    // The sound-set event last asked for, and the requests counted.
    uint8_t GetLastSoundEntry() const { return m_nLastSoundEntry; }
    // ---- Conversations ----
    static constexpr int kSoundSetSlots = 100;
    // The colour of its name: the program's name-colour table at its major
    // colour byte.
    uint32_t GetNameColor() const;
    // The text and sound fetched for a sound-set slot (0..99); empty until
    // fetched, and for a slot outside the set.
    const CTlkString& GetSoundSetText(int nSlot) const;
    // The strrefs of its sound set by slot (0..99), -1 for none.
    void SetSoundSetEntry(uint8_t nSlot, uint32_t nStrref);
    uint32_t GetSoundSetEntry(uint8_t nSlot) const
    {
        return nSlot < kSoundSetSlots ? m_baseStats.m_speech[nSlot] : 0xFFFFFFFF;
    }
    // Whether the slot holds a line: its strref is neither -1 nor 0.
    bool HasSoundSetEntry(uint8_t nSlot) const
    {
        const uint32_t nStrref = GetSoundSetEntry(nSlot);
        return nStrref != 0xFFFFFFFF && nStrref != 0;
    }
    // The two AI values that a conversation sets while the creature takes
    // part (a counter, and a pair).
    // The next per-tick update sends its state to the other players; the
    // update clears the flag when it has.
    void RequestStateSync(uint32_t b = 1) { m_bRequestStateSync = b; }
    bool IsStateSyncRequested() const { return m_bRequestStateSync != 0; }
    // Its partner in a conversation, -1 none.
    void SetDialogPartner(int32_t nId) { m_nDialogPartner = nId; }
    int32_t GetDialogPartner() const { return m_nDialogPartner; }
    int32_t GetSoundPlayCount() const { return m_nSoundPlays; }
    bool HasPartyChannels() const { return m_bPartyChannels != 0; }
    void StartPartyStopwatch() { m_bStopwatchRunning = 1; }
    void StopPartyStopwatch() { m_bStopwatchRunning = 0; }
    bool IsPartyStopwatchRunning() const { return m_bStopwatchRunning != 0; }
    void UpdateSelectionMarker() { m_nMarkerUpdates++; }
    int32_t GetMarkerUpdateCount() const { return m_nMarkerUpdates; }
    void SetHappiness(int16_t nValue) { m_nHappiness = nValue; }
    int16_t GetHappiness() const { return m_nHappiness; }
    // Its reputation-dependent state follows the party's reputation.
    void SetReputationState(int16_t nReputation) { m_nReputationState = nReputation; }
    int16_t GetReputationState() const { return m_nReputationState; }
    // Takes an effect (creature/SpriteAddEffect.cpp); the creature owns it
    // from then on. nListKind 1 puts it in the timed list (the equipped one
    // for timing mode 2), any other kind in the equipped list; bForced keeps
    // an effect the creature refuses (and announces it); bNow applies it at
    // once, and an effect that ends there never enters a list.
    void AddEffect(CGameEffect* pEffect, uint32_t nListKind, uint32_t bForced, uint32_t bNow) override;
    void AddEffect(CGameEffect* pEffect) { AddEffect(pEffect, 1, 1, 1); }
    // Effects that last while an item is worn, and every other effect.
    CGameEffectList& GetEquippedEffectList() { return m_equippedEffects; }
    const CGameEffectList& GetEquippedEffectList() const { return m_equippedEffects; }
    CGameEffectList& GetTimedEffectList() { return m_timedEffects; }
    const CGameEffectList& GetTimedEffectList() const { return m_timedEffects; }
    // The script that speaks when the party rests; null when it has none.
    // The creature owns it.
    CScript* GetDreamScript() const { return m_pDreamScript.get(); }
    void SetDreamScript(CScript* pScript) { m_pDreamScript.reset(pScript); }
    // The strref of its biography; the talk table's override of it holds a
    // player's own text.
    uint32_t GetBiography() const { return m_baseStats.m_speech[kBiographySlot]; }
    void SetBiography(uint32_t nStrref) { m_baseStats.m_speech[kBiographySlot] = nStrref; }
    // Drops (and destroys) every effect of that opcode from both lists.
    void RemoveEffects(uint16_t nOpcode);

    // ---- Identity and voice that other objects' actions change ----
    // Both saved specifiers at once: the base and the original.
    void SetStoredAITypes(const CObjectSpecifier& first, const CObjectSpecifier& second)
    {
        m_typeAIBase = first, m_typeAIOriginal = second;
    }
    // The mark character generation leaves on the characters it makes (1),
    // 0 on every other creature.
    uint8_t GetGeneratedMark() const { return m_bGeneratedMark; }
    void SetGeneratedMark(uint8_t n) { m_bGeneratedMark = n; }
    // The slot last asked of PlaySoundSetIndex and its overhead flag.
    uint32_t GetLastSoundSlot() const { return m_nLastSoundSlot; }
    uint8_t GetLastSoundForced() const { return m_bLastSoundForced; }
    // Fetches anew the talk-table entries (text and sound) of sound-set
    // slots 18 and 26..31 from the record's strrefs; the other slots are
    // fetched when spoken.
    void LoadSoundSetFromStats();
    int32_t GetSoundSetLoadCount() const { return m_nSoundSetLoads; }
    // Set once the creature is whole in its area; the party-follower change
    // waits for it.
    uint8_t IsReady() const { return m_bReady; }
    void SetReady(uint8_t b) { m_bReady = b; }
    // Set while its morale has broken: it then takes no player commands.
    int32_t GetMoraleFailure() const { return m_bMoraleFailure; }
    void SetMoraleFailure(int32_t b) { m_bMoraleFailure = b; }
    // The value that its own actions keep within 1 to 5.
    int32_t GetMoraleStep() const { return m_nMoraleStep; }
    void SetMoraleStep(int32_t n) { m_nMoraleStep = n; }
    // The destination its area entry records; (-1, -1) none.
    const CPoint& GetDestination() const { return m_ptDestination; }
    void SetDestination(const CPoint& pt) { m_ptDestination = pt; }

    // ---- What the game object keeps in step (creature/SavedEntry.cpp) ----
    // Base-statistics flag: the creature keeps its own level.
    static constexpr uint32_t kFlagKeepLevel = 0x8000;
    // The resource it was built from. A name that does not begin with "*"
    // also keeps its first character, which an area's embedded record
    // replaces by "*" (creature/SpriteCopy.cpp).
    const CResRef& GetResRef() const { return m_resRef; }
    void SetResRef(const CResRef& resRef);
    // Gold of its base statistics.
    uint32_t GetGold() const { return m_baseStats.m_gold; }
    void SetGold(uint32_t n) { m_baseStats.m_gold = n; }
    // Whether this machine ran it when control was last settled.
    uint8_t GetLastSeenLocalControl() const { return m_bLastSeenLocalControl; }
    void SetLastSeenLocalControl(uint8_t b) { m_bLastSeenLocalControl = b; }
    // The state last sent to the other players; a change of control drops
    // it so that the full state goes out again.
    bool HasCachedState() const { return m_bCachedState != 0; }
    void SetCachedState() { m_bCachedState = 1; }
    void ClearCachedState() { m_bCachedState = 0; }
    // The dialog flag and dialog mode (1 or 2 in use); storing them redraws
    // its portrait.
    void SetDialogState(int32_t nState, int32_t nWait);
    int32_t GetDialogState() const { return m_nDialogState; }
    int32_t GetDialogWait() const { return m_nDialogWait; }
    int32_t GetDialogMode() const { return m_nDialogWait; }
    // The saved-character entry of the game file: where it stands (or
    // returns to), its buttons, name, counters and statistics. bNoArea 1
    // marks the entry as not placing the creature (bit 0x8000). The record
    // (Marshal with the full state) goes into record and its size into the
    // entry; the entry never holds the record's address: the game writer
    // puts the record's offset in the file there.
    void BuildSavedCharacterEntry(struct CSavedCharacterEntry& entry, uint8_t bNoArea, std::vector<uint8_t>& record);
    // Gives a creature just built from the entry's record what the entry
    // holds. With bPlace the creature is placed as the entry says: its
    // area loaded (nAreaFlag goes on to the area loading), the party joined
    // while a game loads, the area entered, the selection taken. An area
    // that cannot be loaded leaves the creature unplaced and says so in
    // the log; the rest of the entry still applies.
    void ApplySavedCharacterEntry(const struct CSavedCharacterEntry& entry, uint8_t bPlace, uint8_t nAreaFlag);
    // Its record as Marshal writes it, into a vector; the facing Marshal
    // reports is the answer.
    uint16_t MarshalInto(std::vector<uint8_t>& record, bool bFullState);
    // A name the player typed; shown when the name strref is -1.
    const CString& GetOwnName() const { return m_strOwnName; }
    void SetOwnName(const CString& strName) { m_strOwnName = strName; }
    // Experience of the base statistics.
    uint32_t GetBaseXP() const { return m_baseStats.m_xp; }
    void SetBaseXP(uint32_t n) { m_baseStats.m_xp = n, m_pDerivedStats->m_xp = n; }
    // The modal state (0..4): none, singing, searching, hiding, turning.
    // A change shows the old state's closing line and the new one's opening
    // line; with bRefresh the action bar is rebuilt when the creature leads
    // the selection.
    uint8_t GetModalState() const { return m_nModalState; }
    void SetModalState(uint8_t n, bool bRefresh = false);
    // The quick-spell and quick-item buttons.
    static constexpr int kQuickSpells = 3;
    static constexpr int kQuickItems = 3;
    void SetQuickSpellButton(int n, const CButtonData& button);
    const CButtonData& GetQuickSpellButton(int n) const { return m_quickSpells[n < 0 || n >= kQuickSpells ? 0 : n]; }
    void SetQuickItemButton(int n, const CButtonData& button);
    const CButtonData& GetQuickItemButton(int n) const { return m_quickItems[n < 0 || n >= kQuickItems ? 0 : n]; }
    // Quick item n with the uses its item has now, as the action bar shows it.
    void GetQuickItemButton(int n, CButtonData& out);
    // Quick item n takes the uses left of the item behind it.
    void RefreshQuickItemCharges(int n);
    // Ticks before stealth may be tried again after it was broken.
    uint32_t GetStealthCooldown() const { return m_nStealthCooldown; }
    void SetStealthCooldown(uint32_t n) { m_nStealthCooldown = n; }
    // The hidden byte and the invisible state bit of the derived
    // statistics, together.
    void SetStealthFlag(bool bHidden);
    // Quick weapon n names the slot of the weapon in use.
    bool IsQuickWeaponEquipped(int n) const;
    // False while the weapon in use may not be put aside (a cursed item,
    // which then shows what it is).
    bool CanSwitchWeapon();
    // The quick buttons as the game and character files keep them, a block
    // of 52 bytes: four weapon slots and four abilities (u16), three spell
    // resrefs, three item slots and three abilities (u16).
    static constexpr uint32_t kQuickButtonBlock = 52;
    void WriteQuickButtons(uint8_t* pBlock) const;
    void ReadQuickButtons(const uint8_t* pBlock);
    // What the party statistics keep of the creature: nine words (the first
    // a strref, -1 none), four favourite spells and four favourite weapons
    // with their use counts; and its sound-set prefix.
    struct CCharacterStats {
        uint32_t m_words[9] = {uint32_t(-1)}; // most powerful vanquished, its experience, time in party...
        CResRef m_spells[4];                  // favourite spells
        uint16_t m_spellCounts[4] = {};       // their uses
        CResRef m_weapons[4];                 // favourite weapons
        uint16_t m_weaponCounts[4] = {};      // their uses
        // One more cast of the spell among the favourites: its count grows,
        // or it replaces the least cast (the first of equals) with count 1.
        void RecordSpellCast(const CResRef& spell) { CountUse(m_spells, m_spellCounts, spell); }
        // The same for a weapon among the favourite weapons.
        void RecordWeaponUse(const CResRef& weapon) { CountUse(m_weapons, m_weaponCounts, weapon); }
        static void CountUse(CResRef (&names)[4], uint16_t (&counts)[4], const CResRef& name);
    };
    CCharacterStats& GetCharacterStats() { return m_characterStats; }
    const CResRef& GetVoiceSet() const { return m_voiceSet; }
    void SetVoiceSet(const CResRef& resRef) { m_voiceSet = resRef; }
    // Drops every timed effect whose timing mode is not permanent (9).
    void RemoveTemporaryEffects() { m_timedEffects.RemoveTemporaryEffects(); }
    // Takes every item of the bag (container) kind off and out of its slot;
    // a bag held as the weapon leaves the fist selected.
    void RemoveBagItems();
    int32_t GetTooltipUpdateCount() const { return m_nTooltipUpdates; }
    void ShowFloatingText(const CString& strText, uint32_t nColor) { m_strFloatingText = strText, m_nFloatingColor = nColor; }
    const CString& GetFloatingText() const { return m_strFloatingText; }
    uint32_t GetFloatingTextColor() const { return m_nFloatingColor; }
    // ---- Items (creature/SpriteItems.cpp) ----
    static constexpr int kQuickWeapons = 4;
    static constexpr uint8_t kItemLookOn = 0x1;     // the item shows on the animation
    static constexpr uint8_t kItemEffectsOn = 0x2;  // its equipping effects act on the creature
    // An item name or item category that effects bar, with the message
    // that says so.
    struct CBarredItem {
        CResRef m_item;          // the item, or empty for a category entry
        uint16_t m_nCategory = 0;
        uint32_t m_nStrref = uint32_t(-1);
    };
    // The animation id of its base statistics (record 0x28).
    uint16_t GetBaseAnimationId() const { return uint16_t(m_baseStats.m_animationType); }
    void SetBaseAnimationId(uint16_t nId) { m_baseStats.m_animationType = (m_baseStats.m_animationType & 0xFFFF0000) | nId; }
    // What of the item in a slot is on the creature (kItemLookOn,
    // kItemEffectsOn); CItem::Equip and CItem::Unequip note it here.
    uint8_t GetItemOnState(int nSlot) const;
    void OnItemPutOn(int nSlot, bool bLookOnly);
    void OnItemTakenOff(int nSlot, bool bLookOnly);
    // Every equipped item on or off, in the order 6, 1, 9, 5, 7, 8, 0, 2, 3,
    // 4, the selected weapon, its launcher: its look and, unless
    // bAnimationOnly, its equipping effects. EquipAll also asks an equipping
    // under way to redraw its own item.
    void EquipAll(bool bAnimationOnly);
    void UnequipAll(bool bAnimationOnly);
    // The creature-state message goes out at its next AI update.
    void SetStateMessagePending() { m_bStateMessagePending = 1; }
    bool IsStateMessagePending() const { return m_bStateMessagePending != 0; }
    // Calls of ProcessEffectList (creature/SpriteEffectPass.cpp), counted.
    int32_t GetEffectListPasses() const { return m_nEffectListPasses; }
    // Makes a slot and ability the selected weapon (creature/SpriteWeaponSelect.cpp):
    // bCheckLocked refuses to put aside a weapon that may not be (item flag
    // 0x10); bInner restores the old choice, not the fist, when the new one
    // cannot be used.
    void SelectWeaponAbility(uint8_t nSlot, uint16_t nAbility, int32_t bCheckLocked, int32_t bInner);
    // The button of weapon slot 35 + n.
    void SetQuickWeaponButton(int n, const CButtonData& button);
    const CButtonData& GetQuickWeaponButton(int n) const { return m_quickWeapons[n < 0 || n >= kQuickWeapons ? 0 : n]; }
    // Gives it an item (owned from then on): the first empty backpack slot,
    // or dropped at its feet when none is empty.
    void GiveItem(CItem* pItem, int32_t n1, int32_t n2, int32_t n3, int32_t n4);
    // Drops the item (owned from then on) on the ground at its feet; it is
    // lost, with a line in the log, when no pile can be made there.
    void DropItem(CItem* pItem);
    // Puts on the item of an armour or jewellery slot (0..9): its equipping
    // effects and its look.
    void EquipArmorSlot(int nSlot);
    // Effects bar item names and categories; found entries give their
    // message.
    std::vector<CBarredItem>& GetBarredItems() { return m_barredItems; }
    std::vector<CBarredItem>& GetBarredCategories() { return m_barredCategories; }
    bool FindBarredItem(const CResRef& item, uint32_t& nStrref) const;
    bool FindBarredCategory(uint16_t nCategory, uint32_t& nStrref) const;
    // The slot (0..38) of the (nSkip + 1)-th item of that name, -1 for none;
    // bSkipPack passes over slots 18..34, bSelectedWeaponOnly over the
    // weapon slots other than the selected one.
    int16_t FindItemSlot(const CResRef& item, int32_t nSkip, bool bSkipPack, bool bSelectedWeaponOnly) const;
    // The slot of the bag (category 36) at which the bags, in slot order,
    // hold nCount of the item (at least 1); -1 when they never do. A bag's
    // contents are the game's store of the bag's name.
    int16_t FindBagSlotReachingCount(const CResRef& item, int32_t nCount, bool bIdentifiedOnly) const;
    // Takes up to nCount units of the item out of its bags (slot order; a
    // bag slot picks one bag, -1 every bag); the units taken.
    int32_t RemoveItemFromBags(const CResRef& item, int32_t nCount, int32_t nBagSlot);
    // After an order to this creature alone the action bar returns to its
    // saved state (255), unless it shows a bar of its own (101..106, 111);
    // any other state restores only a bar in that state.
    void RestoreButtonBar(uint8_t nState);
    // Puts on the item of a worn slot (0..9) with its effects, after it
    // came into the slot; other slots change nothing.
    void EquipSlot(int nSlot);

    // ---- What the status triggers read (creature/SpriteQueries.cpp) ----
    // Morale and the creature's own reputation, of its base statistics.
    uint8_t GetMorale() const { return m_baseStats.m_morale; }
    void SetMorale(uint8_t n) { m_baseStats.m_morale = n; }
    uint8_t GetOwnReputation() const { return m_baseStats.m_reputation; }
    void SetOwnReputation(uint8_t n) { m_baseStats.m_reputation = n; }
    // The mood value kept for party members: the happiness.
    int16_t GetMoodValue() const { return m_nHappiness; }
    // The second saved specifier: the record's, which the experience rules
    // read the class of.
    const CObjectSpecifier& GetBaseSpecifier() const { return m_typeAIOriginal; }
    // A feedback line of a kind with its five numbers (a, b, c, d, e; d is
    // usually a strref) and a text (creature/SpriteFeedback.cpp): spoken,
    // posted as a display message, or a sound-set entry, each gated by the
    // effect-text level. The last kind asked for is kept.
    void FeedBack(uint16_t nKind, int32_t nValue, int32_t n1, int32_t n2, uint32_t nStrref, int32_t n3,
                  const CString& strText);
    uint16_t GetLastFeedBackKind() const { return m_nLastFeedBackKind; }
    int32_t GetLastFeedBackValue() const { return m_nLastFeedBackValue; }
    // Asks the world screen to pause the game with the line of the reason
    // bit, when the player's auto-pause options hold the bit (reason 256
    // always passes) and the creature is one the party cares about.
    void AutoPause(uint32_t nReason);
    // A creature's feedback kinds are its auto-pause reasons; each one
    // shown is remembered.
    void DisplayFeedback(uint32_t nKind) override
    {
        m_nLastNoticeKinds |= nKind;
        AutoPause(nKind);
    }
    // Whether a memorised copy of the spell (priest, wizard or innate) can
    // be cast now.
    bool HasSpellReady(const CResRef& spell) const;
    // The item in the 39 slots: a stackable item (stack size 2 or more)
    // counts its first usage count, any other 1.
    int16_t CountItem(const CResRef& item) const;
    // The item inside its bags.
    int32_t CountItemInBags(const CResRef& item) const;
    // ---- What the area file keeps of it (creature/AreaActor.cpp) ----
    static constexpr int32_t kNeverExpires = -1;
    // The game time in ticks after which its area entry builds nothing
    // (area files keep it in seconds); kNeverExpires keeps it.
    int32_t GetExpiryTime() const { return m_nExpiryTime; }
    void SetExpiryTime(int32_t n) { m_nExpiryTime = n; }
    // 1 for a creature made by a spawn point or a rest interruption.
    uint16_t GetSpawned() const { return m_bSpawned; }
    void SetSpawned(uint16_t b) { m_bSpawned = b; }
    // How far it walks at random around its destination, and the distance
    // of the move-to-object action.
    uint16_t GetMoveRestriction() const { return m_nMoveRestriction; }
    uint16_t GetMoveToObjectRestriction() const { return m_nMoveToObjectRestriction; }
    void SetMoveRestrictions(uint16_t nMove, uint16_t nMoveToObject)
    {
        m_nMoveRestriction = nMove, m_nMoveToObjectRestriction = nMoveToObject;
    }
    // The hours it is present: bit h for hour h.
    uint32_t GetSchedule() const { return m_dwSchedule; }
    void SetSchedule(uint32_t dw) { m_dwSchedule = dw; }
    // Conversations the party had with it (area and saved entries).
    uint32_t GetTimesTalkedTo() const { return m_nTimesTalkedTo; }
    void SetTimesTalkedTo(uint32_t n) { m_nTimesTalkedTo = n; }
    // The specific script its area entry names.
    const CResRef& GetSpecificScriptName() const { return m_resSpecificScript; }
    // The first character of the resource name before "*" replaced it.
    uint8_t GetResRefFirst() const { return m_chResRefFirst; }
    void SetResRefFirst(uint8_t ch) { m_chResRefFirst = ch; }

    // ---- Casting (creature/SpriteCasting.cpp) ----
    // The casting level of a spell (creature/SpriteSpellBook.cpp).
    int16_t GetCasterLevel(const class CSpellLink& spell, bool bVary) const { return GetCasterLevel(&spell, bVary); }
    // A wild surge in the spell's place (creature/SpriteSurge.cpp): rolls
    // on the outcome table until no extra roll is owed, each showing its
    // line, and casts what the outcomes ask for. nLevelFlag is the
    // caster's statistic 153: not 0 lets a wild mage's level add to the
    // roll. Always -1: a surge never fails the cast that asked for it.
    int16_t RollCastingSurge(const class CSpellLink& spell, CGameObject* pTarget, const CPoint& pt,
                             int32_t nLevelFlag);
    int32_t GetSurgeCount() const { return m_nSurges; }
    // The roll of the surge's last roll (after every modifier).
    int32_t GetLastSurgeRoll() const { return m_nLastSurgeRoll; }
    // Changes the first parameter of its effects of the opcode by nDelta
    // (a surge absorbed counts down the effects that absorb them).
    void ModifyEffectsParameter1(uint16_t nOpcode, int32_t nDelta);
    // A new current action clears the casting-started flag.
    bool GetCastingStarted() const { return m_bCastingStarted != 0; }
    void SetCastingStarted(bool b) { m_bCastingStarted = b ? 1 : 0; }
    // The second of the round's two rolls 0..19.
    uint8_t GetRoundRoll2() const { return m_roundRolls[kRoundRolls - 1]; }
    void SetRoundRoll2(uint8_t n) { m_roundRolls[kRoundRolls - 1] = uint8_t(n % 20); }
    // The sequence its animation shows (the one the animation answered).
    uint16_t GetCurrentSequence() const { return uint16_t(m_nCurrentSequence); }
    // The sound channel of its voice: 7 plus its party slot, 13 outside the
    // party.
    uint8_t GetVoiceChannel() const;
    // Raised by selecting it: the animation plays its selection sound once.
    bool IsSelectionSoundPending() const { return m_bSelectionSoundPending != 0; }
    void SetSelectionSoundPending(bool b) { m_bSelectionSoundPending = b ? 1 : 0; }
    // The feedback reasons shown so far, by bit.
    uint32_t GetNoticeKinds() const { return m_nLastNoticeKinds; }
    // ---- Whether the game may be saved now (creature/SpriteSaveCheck.cpp) ----
    static constexpr uint32_t kFlagNoSaving = 0x80000000;  // record flag: keeps the game from being saved
    static constexpr uint32_t kStateBerserk = 0x2;
    static constexpr uint32_t kStatePanic = 0x4;
    static constexpr uint32_t kStateConfused = 0x80000000;
    // The creature's answer to the game's save check: 16501 hostile and
    // seen by the party, 16502 busy or held, 54401 a party member out of its
    // mind; -1 and true otherwise.
    bool CanSaveGame(uint32_t& nStrref, uint32_t nFlag) override;
    // Whether it may be interrupted now: no cut-scene runs, it is in no
    // dialog and its current action does not forbid it.
    bool IsFreeToAct() const;
    // The action id last announced for it (the other machines learn it from
    // the announcement).
    int16_t GetAnnouncedActionId() const { return m_nAnnouncedAction; }
    void SetAnnouncedActionId(int16_t n) { m_nAnnouncedAction = n; }
    // Above 0 while the party sees it.
    int16_t GetSeenByParty() const { return m_nSeenByParty; }
    void SetSeenByParty(int16_t n) { m_nSeenByParty = n; }
    // Berserk state bit counts only with this flag.
    int32_t GetBerserkFlag() const { return m_bBerserk; }
    void SetBerserkFlag(int32_t b) { m_bBerserk = b; }
    void SetFlags(uint32_t n) { m_baseStats.m_flags = n; }

    // ---- Resting (creature/SpriteRest.cpp) ----
    // Deletes the item of an inventory slot.
    void DestroyItemInSlot(int nSlot);

    // ---- Area actor entries (creature/AreaActor.cpp) ----
    // A new entry for the area writer (zero-filled, then filled), with the
    // creature's record (Marshal with the full state) beside it in record;
    // the writer owns both. The creature's position is kept within 100
    // pixels of its area; a creature in no area is measured against the
    // game's current area and written at (0, 0).
    CAreaActorRecord* BuildAreaActorEntry(std::vector<uint8_t>& record);
    // What an entry gives the creature built from its record beyond the
    // constructor's arguments: times talked to, dialog, scripts, the
    // script name under flag 0x8, the resource name's first character.
    void ApplyAreaActorEntry(const CAreaActorRecord& entry);

    // ---- Building from a record (creature/SpriteBuild.cpp) ----
    // Refills a creature made by the empty constructor from a record: its
    // base statistics, specifier, script name, derived statistics, scripts
    // and name, with the constitution bonus and the dead rule. It takes no
    // id and keeps the area-file fields; it reads no spells, items, effects
    // or dialog, makes no animation and fetches no sound-set lines. A record
    // shorter than its fixed part or not signed "CRE V1.0" is refused
    // (false, a log line) and leaves the creature as it was.
    bool ReloadFromRecord(const uint8_t* pRecord, uint32_t nSize);
    // The record's hit points and both maximums take the rules' constitution
    // bonus for the creature's class, levels and constitution in place of
    // the one they hold; a gain on a dead, petrified or frozen creature
    // leaves it 0 current hit points.
    void ApplyConHPBonus();
    // Outside a session: a small or large portrait that begins as the
    // protagonist's does becomes the "REPLACEMENT" cell of the rule table
    // "Portrait" in the protagonist's portrait's row (a male large portrait
    // row looks up its female form, except for a creature named "N..." and
    // the row "TORVASKM"). Nothing when the protagonist has no small
    // portrait: an empty name would match every creature.
    void ReplacePortraitsOfProtagonist();

    // ---- Scripts, name and announcement (creature/SpriteScripts.cpp) ----
    // The scripts of levels 0, 4, 5, 6, 7 from the record's names (level 7
    // cut to 8 characters and trailing blanks; level 4 read in its saved
    // form while a game loads); levels 1 and 2 emptied. A script with no
    // blocks leaves its level empty.
    void LoadScripts();
    // The display name: the talk table's text of the name strref.
    void FetchName();
    const CString& GetDisplayName() const { return m_sName; }
    // The announcement of the creature to the other players: kind (255 for
    // a copy named "*..." else the name's length), source (the copied
    // creature's remote id and player, or the name with a leading "*" given
    // back its first character), area-name length and name, x and y, the
    // enemy-ally byte. Allocated with array new; the caller owns it.
    void BuildObjectAddPayload(uint8_t*& pPayload, uint32_t& nSize);

    // ---- Accessors and request flags (creature/SpriteAccessors.cpp) ----
    // Each flag is taken by the next effect-list pass (the first four) or
    // per-tick update (the last two), which clears it after acting on it.
    void RequestColorEffectsReset(uint32_t b) { m_bRequestColorEffectsReset = b; }
    void RequestColorRefresh(uint32_t b) { m_bRequestColorRefresh = b; }
    void RequestColorSync(uint32_t b) { m_bRequestColorSync = b; }
    void RequestAnimationRefresh(uint32_t b) { m_bRequestAnimationRefresh = b; }
    void RequestClearActions(uint32_t b) { m_bRequestClearActions = b; }
    uint32_t GetColorEffectsResetRequest() const { return m_bRequestColorEffectsReset; }
    uint32_t GetColorRefreshRequest() const { return m_bRequestColorRefresh; }
    uint32_t GetColorSyncRequest() const { return m_bRequestColorSync; }
    uint32_t GetAnimationRefreshRequest() const { return m_bRequestAnimationRefresh; }
    uint32_t GetClearActionsRequest() const { return m_bRequestClearActions; }
    // The round's rolls: five d20 (1..20), two 0..99, two 0..19; drawn anew
    // each round. Effects copy the first seven through these pointers.
    static constexpr int kRoundRolls = 9;
    void RollRoundRolls();
    const uint8_t* GetRoundRolls() const { return m_roundRolls; }
    uint8_t* GetRoundRollPtr0() { return &m_roundRolls[0]; }
    uint8_t* GetRoundRollPtr1() { return &m_roundRolls[1]; }
    uint8_t* GetRoundRollPtr2() { return &m_roundRolls[2]; }
    uint8_t* GetRoundRollPtr3() { return &m_roundRolls[3]; }
    uint8_t* GetRoundRollPtr4() { return &m_roundRolls[4]; }
    uint8_t* GetRoundRollPtr5() { return &m_roundRolls[5]; }
    uint8_t* GetRoundRollPtr6() { return &m_roundRolls[6]; }
    // The visual-state bytes: what effects have shown already, so that they
    // send their visual message once (unless m_bResendVisuals).
    static constexpr int kOverlays = 6;
    static constexpr int OverlayIndex(int n) { return n < 0 || n >= kOverlays ? 0 : n; }
    uint8_t GetMirrorImages() const { return m_nMirrorImages; }
    void SetMirrorImages(uint8_t n) { m_nMirrorImages = n; }
    bool IsBlurShown() const { return m_bBlurShown != 0; }
    void SetBlurShown(bool b) { m_bBlurShown = b ? 1 : 0; }
    bool IsInvisibleShown() const { return m_bInvisibleShown != 0; }
    void SetInvisibleShown(bool b) { m_bInvisibleShown = b ? 1 : 0; }
    // The overlays in order: "Sanctry", "SPEntaCI", "MinorGlb", "SpShield",
    // "GreaseD", "WebEntD"; a number outside 0..5 reads and sets the first.
    uint8_t GetOverlayShown(int n) const { return m_overlayShown[OverlayIndex(n)]; }
    void SetOverlayShown(int n, bool b) { m_overlayShown[OverlayIndex(n)] = b ? 1 : 0; }
    uint8_t GetOverlayShown0() const { return GetOverlayShown(0); }
    uint8_t GetOverlayShown1() const { return GetOverlayShown(1); }
    uint8_t GetOverlayShown2() const { return GetOverlayShown(2); }
    uint8_t GetOverlayShown3() const { return GetOverlayShown(3); }
    uint8_t GetOverlayShown4() const { return GetOverlayShown(4); }
    uint8_t GetOverlayShown5() const { return GetOverlayShown(5); }
    // The animation cell of overlay n; its resource is linked only when the
    // installation has it.
    CVidCell& GetOverlayCell(int n);
    const CResRef& GetOverlayResRef(int n) const;
    // The footstep sounds and the sequence sounds, 0 or 1 (another number
    // answers the first).
    CSound& GetSndWalk(int n) { return m_sndWalk[n == 1 ? 1 : 0]; }
    CSound& GetSndSequence(int n) { return m_sndSequence[n == 1 ? 1 : 0]; }
    uint32_t GetResendVisuals() const { return m_bResendVisuals; }
    void SetResendVisuals(uint32_t b) { m_bResendVisuals = b; }
    // Ranges in pixels: the visual range times 32, times the option "Visual
    // Range" (32) and times "Audible Range" (48) of "Game Options", the
    // last two cut to 16 bits.
    uint32_t GetDefaultVisualRange() const override;
    int16_t GetVisualRange() const override;
    int16_t GetAudibleRange() const override;
    uint8_t GetVisualRangeUnits() const { return m_nVisualRange; }
    void SetVisualRangeUnits(uint8_t n) { m_nVisualRange = n; }
    // The sight table (costs by terrain code, 255 impassable: codes 0, 10,
    // 13) and the walking table (codes 0, 8, 10, 12, 13, 14), in the order
    // every scripted object answers them; a flying creature's path request
    // takes the base copy of the sight table.
    static constexpr int kTerrainCodes = 16;
    const uint8_t* GetVisibleTerrainTable() const override { return m_visibleTerrainTable; }
    const uint8_t* GetTerrainTable() const override { return m_terrainTable; }
    const uint8_t* GetTerrainTableBase() const { return m_terrainTableBase; }
    void ResetTerrainTables();
    // The id of its current target, -1 none.
    int32_t GetTargetId() const override { return m_idTarget; }
    void SetTargetId(int32_t nId) { m_idTarget = nId; }
    // Off the map while lying on the back list, unless its state has bit 0x1.
    bool IsOnMap() const override;
    // Whether its current frame at its position meets the rectangle.
    bool IsInRect(const CRect& r);
    // Portrait state icons, each number once.
    void AddPortraitIcon(uint32_t n);
    void RemovePortraitIcon(uint32_t n);
    bool HasPortraitIcon(uint32_t n) const;
    void ClearPortraitIcons() { m_portraitIcons.clear(); }
    int GetPortraitIconCount() const { return int(m_portraitIcons.size()); }
    const std::vector<uint32_t>& GetPortraitIcons() const { return m_portraitIcons; }
    // Wizard spells still to pick, one count per spell level 0-9 (left by a
    // level-up that could not offer them at once).
    static constexpr int kWizardPickLevels = 10;
    bool HasPendingWizardPicks() const
    {
        for (uint8_t n : m_pendingWizardPicks)
            if (n != 0)
                return true;
        return false;
    }
    uint8_t GetPendingWizardPicks(int nLevel) const
    {
        return nLevel >= 0 && nLevel < kWizardPickLevels ? m_pendingWizardPicks[nLevel] : 0;
    }
    void SetPendingWizardPicks(int nLevel, uint8_t nCount)
    {
        if (nLevel >= 0 && nLevel < kWizardPickLevels)
            m_pendingWizardPicks[nLevel] = nCount;
    }
    void ClearPendingWizardPicks()
    {
        for (uint8_t& n : m_pendingWizardPicks)
            n = 0;
    }
    // ---- The record screen's level-up ----
    // Set while a level-up is prepared and its choices are made.
    bool IsLevellingUp() const { return m_bLevellingUp != 0; }
    void SetLevellingUp(bool b) { m_bLevellingUp = b ? 1 : 0; }
    // Kept with the hit points, so that a cancelled level-up puts it back.
    int32_t GetCompanionHitPoints() const { return m_nCompanionHitPoints; }
    void SetCompanionHitPoints(int32_t n) { m_nCompanionHitPoints = n; }
    // The last hit-point roll of a level-up with the three levels it was
    // rolled for: reopening the panel at the same levels adds the same.
    uint8_t GetLastRollLevel(int n) const { return n >= 0 && n < 3 ? m_lastRollLevels[n] : 0; }
    void SetLastRollLevel(int n, uint8_t nLevel)
    {
        if (n >= 0 && n < 3)
            m_lastRollLevels[n] = nLevel;
    }
    int32_t GetLastRollHitPoints() const { return m_nLastRollHitPoints; }
    void SetLastRollHitPoints(int32_t n) { m_nLastRollHitPoints = n; }
    // The high-level abilities taken at level-ups, by their ability strings.
    void AddTakenAbility(const CString& strAbility) { m_takenAbilities.push_back(strAbility); }
    const std::vector<CString>& GetTakenAbilities() const { return m_takenAbilities; }
    // Whether it stands in the dark, as its area entry counted it.
    uint8_t GetInDarkness() const { return m_bInDarkness; }
    // Whether its save check counts it as out of its mind: confused, in
    // panic, or berserk with an enemy in sight.
    bool CanSaveCheck() const;
    // Plays a sound at its position: at once when run here, otherwise by a
    // play-sound message to the machine that runs it.
    void PlaySoundAtPosition(const CResRef& sound);
    int32_t GetPositionSoundCount() const { return m_nPositionSounds; }
    // The animation shows the creature as it stands: the sequence last asked
    // for again, the record's colours with the colour ranges and colour
    // effects of its statistics on top.
    void RefreshAppearance();
    // The bounce of its height in the per-tick update.
    void StartBounce() { m_bAnimating = 1; }
    void StopBounce() { m_bAnimating = 0; }
    bool IsBouncing() const { return m_bAnimating != 0; }
    // The hit flash: on with both intensity words at 128.
    void SetHitFlash(bool bOn);
    bool IsHitFlashOn() const { return m_bHitFlashOn != 0; }
    int16_t GetHitFlashLevel() const { return m_nHitFlashLevel; }
    // Empties the 39 slots, deleting their items; with bUnequip the
    // selected weapon's and the worn items' equipping effects go first.
    // The selection returns to the fist.
    void ClearEquipment(bool bUnequip);
    // Whether it keeps an enemy in sight (its enemy search sets it).
    bool GetEnemyInSight() const { return m_bEnemyInSight != 0; }
    void SetEnemyInSight(bool b) { m_bEnemyInSight = b ? 1 : 0; }
    // AI steps for which action 182 pauses its scripts.
    int32_t GetScriptPauseTime() const { return m_nScriptPauseTime; }
    void SetScriptPauseTime(int32_t n) { m_nScriptPauseTime = n; }
    // Whether this game ran it when it was built or last updated.
    bool GetLocallyControlledFlag() const { return m_bLocallyControlled != 0; }
    // The two game times stamped when it was built: the effect pass's and
    // the update's.
    uint32_t GetEffectPassTime() const { return m_nEffectPassTime; }
    uint32_t GetUpdateTime() const { return m_nUpdateTime; }

    // ==== Facing, sequences, walks asked for, jumps and following ====
    // (creature/SpriteFacing.cpp, SpritePaths.cpp, SpriteJump.cpp)
    // Directions: 0 south, 4 west, 8 north, 12 east, counting through west.
    // The direction from one point to another by fixed slopes; 0 for one
    // point. Products are 32-bit and wrap as 32-bit words do.
    static uint16_t GetDirection(const CPoint& from, const CPoint& to);
    // The direction toward a point with both y scaled by 4/3 (the view is
    // squashed); the desired direction when the point is its own position.
    uint16_t GetDirectionTo(const CPoint& pt) const;
    // The facing to turn to; the per-tick update turns it step by step, the
    // short way (a half turn steps +1 after a pause of 4). A walker going
    // backwards keeps facing forward on a half turn.
    void SetDirection(uint16_t nDirection);
    // Faces the direction at once (desired and current, the animation too);
    // a blurred creature's trail starts again behind it.
    void SetFacing(int32_t nDirection);
    uint16_t GetFacing() const { return m_nDirection; }
    uint16_t GetDesiredDirection() const { return m_nDesiredDirection; }
    int16_t GetTurnStep() const { return m_nTurnStep; }
    int16_t GetTurnPause() const { return m_nTurnPause; }
    bool IsWalkingBackwards() const { return m_bWalkingBackwards != 0; }
    void SetWalkingBackwards(bool b) { m_bWalkingBackwards = b ? 1 : 0; }
    // The trail's origin one movement step behind the creature.
    void ResetBlurOrigin();
    const CPoint& GetPrevPos() const { return m_ptPrevPos; }
    // Changes the animation sequence with its armour, fall and ambient
    // sounds; the attack sequence 0 picks its motion at random. The same
    // sequence again changes nothing, except 7.
    void SetSequence(int16_t nSequence);
    // 99 - ((dx² / 256 + dy² / 144) x 99) / 6400 from the sound listener
    // to the point, not below 0.
    static int32_t GetDistancePriority(const CPoint& pt);
    CSound& GetSndAmbient() { return m_sndAmbient; }
    CSound& GetSndFall() { return m_sndFall; }
    uint8_t GetArmorSoundIndex() const { return m_nArmorSoundIndex; }
    uint8_t GetDeadTwitches() const { return m_nDeadTwitches; }
    void SetDeadTwitches(uint8_t n) { m_nDeadTwitches = n; }

    // ---- The path and its request ----
    // Takes the node array (array new, count nodes, node 0 the start cell)
    // and starts walking it (sequence 10). Without a node it only drops the
    // path it held and frees the array.
    void SetPath(uint32_t* pNodes, uint32_t nCount);
    void FreePath();
    // Gives up the pending request: a queued or searched one is marked
    // given up for the search to delete, any other is deleted.
    void CancelPathSearch();
    // Its position, or while it follows a path the centre of the path's
    // last cell: where it will stand.
    CPoint GetPos() const override;
    // The path as node indexes, start first; empty without one.
    std::vector<uint32_t> GetPathNodes() const;
    // A path held without starting a walk (a copied creature state).
    void SetPathNodes(const std::vector<uint32_t>& nodes);
    const uint32_t* GetPath() const { return m_pPath.get(); }
    int32_t GetPathLength() const { return m_nPathLength; }
    int32_t GetPathStep() const { return m_nPathStep; }
    bool MayWalkBackwards() const { return m_bMayWalkBackwards != 0; }
    // The request waiting for the search, owned; null for none.
    CPathRequest* GetPathRequest() const { return m_pPathRequest; }
    bool GetPathFailed() const { return m_bPathFailed != 0; }
    // Plans a walk to a point: a straight two-node path at once where the
    // animation walks straight and the line is open, explored and short;
    // else a path request. bRetry after a blocked step (the request waits
    // 0..14 updates).
    virtual void SetPathTo(const CPoint& goal, int32_t bRetry);
    // Installs a filled request (owned from now on): list 0 on the primary
    // pending list, dropping the path walked; any other list on the
    // secondary, keeping it. A direct route may take its place.
    void SubmitPathRequest(CPathRequest* pRequest, int32_t bRetry, uint8_t nList);
    // The group's formation logic takes the path of the walk that starts.
    void SetFormationHandOver(uint32_t nValue) { m_bFormationHandOver = 1, m_nFormationHandOver = nValue; }
    bool GetFormationHandOver() const { return m_bFormationHandOver != 0; }
    const CPoint& GetWalkGoal() const { return m_ptWalkGoal; }
    void SetWalkGoal(const CPoint& pt) { m_ptWalkGoal = pt; }

    // ---- Jumps, following and turning as actions ----
    // Sets the creature down at once at the point (kept inside the area), on
    // the nearest free cell's corner unless the point itself is free; -1,
    // or -2 in no area.
    int16_t JumpToPoint(int32_t x, int32_t y, int32_t bSendState, int32_t bKeepPath, int32_t bResetBump);
    // Action 48: a jump to the action's point; the protagonist takes the
    // familiars along.
    int16_t JumpToActionPoint();
    // Action 47: walks to the action's offset (cells) from the leader,
    // asking for a path every 8th step; 1 until interrupted, -2 without a
    // leader.
    int16_t FollowAtOffset(CGameSprite* pLeader);
    // Actions 84 and 206 (int 1 the facing) and 229 (toward the target).
    int16_t FaceDirection();
    int16_t FaceObject(CGameObject* pTarget);
    const CPoint& GetFixedPos() const { return m_ptFixedPos; }
    const CPoint& GetLastViewerPos() const { return m_ptLastViewerPos; }
    int16_t GetFollowSteps() const { return m_nFollowSteps; }
    bool GetFollowPlanned() const { return m_bFollowPlanned != 0; }
    uint8_t GetBumpWait() const { return m_nBumpWait; }
    void SetBump(uint8_t nWait, const CPoint& ptHome) { m_nBumpWait = nWait, m_ptBumpHome = ptHome; }
    const CPoint& GetBumpHome() const { return m_ptBumpHome; }
    // ==== end of facing, walks and jumps ====

    // ==== Walking along a path (creature/SpriteWalk.cpp, creature/SpritePushAside.cpp) ====
    // One walking step of the per-tick update (sequences 7 and 10): collects
    // a finished request and sends its path to every machine, or walks the
    // path held from cell centre to cell centre, keeping its footprint, its
    // sight and its footsteps in step; a blocked step is undone and planned
    // again.
    void Walk();
    // Clears the way from cell from into cell to: standing creatures there
    // are set down on a neighbouring cell (further along the way first),
    // pushing others in turn when none is free. False when the walker may
    // not push, the cell is blocked or a moving creature is counted there.
    bool PushAside(const CPoint& from, const CPoint& to);
    // Whether the cell lies under its footprint (personal space / 2 round
    // its cell, corners cut).
    bool CoversCell(const CPoint& cell) const;
    // One step of the arc motion; sequence 7 once the last step is due.
    void StepArcMove();
    // The arc motion: total steps, distance, mode (0 straight by the facing,
    // +1 or -1 an arc to that side) and start angle; no step done yet. The
    // origin is m_ptPrevPos.
    void SetArcMotion(double dSteps, int16_t nDistance, int8_t nMode, double dStartAngle);
    double GetArcStepsDone() const { return m_dArcStepsDone; }
    // Both footstep sounds take the walk sound of the terrain it stands on.
    void SetFootstepSound();
    // Its footprint moves to the standing (yielding) count of the search map,
    // or back to the moving count.
    void SetStandingStill(bool bStill);
    // Set by the walking leader's message 58, cleared by 61.
    bool GetArrivalSignal() const { return m_bArrivalSignal != 0; }
    void SetArrivalSignal(bool b) { m_bArrivalSignal = b ? 1 : 0; }
    bool IsPushing() const { return m_bPushing != 0; }
    uint8_t GetFootstepIndex() const { return m_nFootstepIndex; }
    uint32_t GetFootstepCount() const { return m_nFootstepCount; }
    bool GetViewUpdatedAtEnd() const { return m_bViewUpdatedAtEnd != 0; }
    // The area map redraws its mark of this party member, or with
    // bWholeParty of every member (when the map screen shows and may run).
    void MarkMovedOnAreaMap(bool bWholeParty) const;
    // ==== end of walking along a path ====

    // ==== The effect pass and receiving effects (creature/SpriteEffectPass.cpp,
    // creature/SpriteAddEffect.cpp, creature/SpriteEffectSupport.cpp) ====
    // Rebuilds the derived block from the record and the effects and brings
    // what depends on it up to date. 0 when the creature is not processed
    // on this machine; 1 when a pass is already running (the call asks for
    // one more pass, five at most) or no rebuild was due; else the last
    // rebuild's result (0 when an effect list reported a failure).
    uint32_t ProcessEffectList();
    // The rebuild proper: rounds of the header, both effect lists and the
    // bonus block while an effect asks for another, at most kMaxRebuildRounds
    // (the rest is refused with a log line naming the opcode that asked).
    uint32_t RebuildDerivedStats();
    static constexpr int kMaxRebuildRounds = 16;
    // The timed list, then the equipped list, holds an effect that has run out.
    bool HasExpiredEffects();
    // Runs its periodic effects and then the derived block's; answers 1.
    uint32_t ProcessPeriodicEffects(uint32_t bFlag);
    CPeriodicEffectList& GetPeriodicEffects() { return m_periodicEffects; }
    // Whether the creature takes an effect at all: not death (opcode 13)
    // while stat 83 is above 0, and nothing but opcode 212 while activity
    // flag C is clear.
    bool AcceptsEffect(const CGameEffect& effect) const;
    // The object its current action aims at (its marker counted once), null
    // for none or for a creature that may not be targeted. The item form
    // decodes the specifier first and keeps a mark whose object is gone.
    CGameObject* GetActionTarget();
    CGameObject* GetActionTargetForItem();
    // Marks the object as its target (null for none), moving the marker
    // counts of a selected, controllable creature.
    void SetTarget(CGameObject* pTarget) override;
    int32_t GetMarkedTarget() const { return m_idMarkedTarget; }
    // How many selected creatures aim at this one: its marker shows it.
    int32_t GetMarkerTargetCount() const { return m_nMarkerTargetCount; }
    void ChangeMarkerTargetCount(int32_t nDelta) { m_nMarkerTargetCount += nDelta; }
    // Keeps m_bEnemyInSight: every 100th AI step by id it searches its area.
    void UpdateEnemyInSight();
    // A talking action in progress ends and its path is dropped.
    void StopTalkingAction();
    // The per-tick step of a walk in progress towards m_ptStepTarget, for
    // the current movement speed, in 1/1024 pixel with y scaled by 4/3.
    void RecomputeWalkStep();
    const CPoint& GetWalkStep() const { return m_ptStep; }
    void SetWalkStepTarget(const CPoint& pt) { m_ptStepTarget = pt; }
    // The AI steps counted (the AI step raises it); periodic work is spread
    // over the steps by object id.
    uint32_t GetAIStepCount() const { return m_nAIStepCount; }
    void SetAIStepCount(uint32_t n) { m_nAIStepCount = n; }
    // The pass's own state, for the code and tests around it.
    int16_t GetPendingPasses() const { return m_nPendingPasses; }
    uint32_t GetRegenerationTime() const { return m_nRegenerationTime; }
    void SetRegenerationTime(uint32_t n) { m_nRegenerationTime = n; }
    bool GetEffectsApplied() const { return m_bEffectsApplied != 0; }
    bool GetInitialEvaluation() const { return m_bInitialEvaluation != 0; }
    void SetInitialEvaluation(bool b) { m_bInitialEvaluation = b ? 1 : 0; }
    bool IsHaltedByGame() const { return m_bHaltedByGame != 0; }
    // The display mode the pass gives (0, 1, 3).
    uint8_t GetDisplayMode() const { return m_nDisplayMode; }
    void SetDisplayMode(uint8_t n) { m_nDisplayMode = n; }
    // Visual flags A, B and C (kinds 0, 3 and 2 of the effect-visual message).
    uint8_t GetVisualFlag(int n) const { return m_visualFlags[n < 0 || n > 2 ? 0 : n]; }
    void SetVisualFlag(int n, bool b) { m_visualFlags[n < 0 || n > 2 ? 0 : n] = b ? 1 : 0; }
    // ---- What the pass calls of equipment, spells and visuals ----
    // What it carries, in the items' weight units.
    uint32_t GetInventoryWeight() const;
    // n memorised copies of a level (0-based) are forgotten, spent ones
    // first, from the tail; a class-19 caster spends level slots instead
    // while it holds more than its limit (creature/SpriteMemorization.cpp).
    void TrimMemorizedMage(int nLevel, uint16_t nCount);
    void TrimMemorizedPriest(int nLevel, uint16_t nCount);
    // A VVC or BAM resource shown on the creature for as long as it is
    // attached: one component of its visual-effect group in its area
    // (creature/SpriteVisuals.cpp).
    void AttachVisualEffect(const CResRef& resRef);
    // The rule adjustments at the end of a rebuild; they end the initial
    // evaluation (creature/SpriteFinishStats.cpp).
    void FinishStats();
    // The bonuses of the weapons in hand and of the fighting style, the
    // last step of FinishStats (creature/SpriteWeaponBonus.cpp).
    void ApplyWeaponBonuses();
    void ApplyHandWeaponBonuses(CItem* pItem, bool bOffHand);
    void ApplySlowedAttacks();
    // The state filter at the end of each rebuild: while a scripted
    // sequence runs the creature loses the states that would take its will
    // (and a party member takes effects again); once the sequence is over the
    // other players hear of its state again.
    void ResetForSequence();
    bool IsSequenceReset() const { return m_bSequenceReset != 0; }
    // Its own specifier is still the stand-in every object starts with.
    // Every effect of every pass asks: the side is tested in place first.
    bool HasUnassignedType() const
    {
        return m_typeAI.GetEnemyAlly() == CObjectSpecifier::kPlaceholderEnemyAlly && MatchesPlaceholder();
    }
    // The whole test of HasUnassignedType: identifiers and instance.
    bool MatchesPlaceholder() const;
    // The level figures the rebuild writes into statistics 55, 56 and 57:
    // the turn-undead level (class 6 two levels late, else the priest part),
    // the backstab multiplier and the warrior's extra attacks.
    int16_t GetTurnUndeadLevel() const;
    int32_t GetBackstabMultiplier() const;
    int32_t GetWarriorAttackBonus() const;
    // Whether it acts on its own now (not held by a state that takes its
    // will), and whether it sees concealed creatures.
    bool CanActAlone() const;
    bool CanSeeConcealed() const;
    // The visual-effect object attached to it, null when none or gone.
    CVEFObject* AttachedVisualObject() const;
    // A selected party member alone in the selection refreshes the action bar.
    void UpdateActionBar();
    // ==== end of the effect pass and receiving effects ====

    // ---- The AI step (creature/SpriteAI.cpp) ----
    // One AI step: the party's upkeep, then by world time, the activity
    // flags and local control the counting, scripts, forced behaviour,
    // effect pass and the actions of the queue.
    void ProcessAI() override;
    // Reacts to the triggers that reached it since the last pass: morale,
    // kills, the last trigger 204.
    void ProcessPendingTriggers() override;
    // The status triggers answered from the creature's own data; the rest
    // goes to the base.
    int32_t EvaluateStatusTrigger(const CScriptTrigger& trigger) override;
    // A memorised, ready copy of the spell of that name.
    uint32_t HasMemorizedSpell(const CString& strName);
    // The destination of walking orders from the action and the queue
    // position after it (-1 when nothing follows).
    void SetMoveDestination(const CScriptAction& action, int nNext);
    void UpdateMoveDestination(const CScriptAction& action, int nNext);
    // Advances the step counter, the clock and the order countdowns.
    void CountAIStep();
    // The instant actions at the head, one after another while they end.
    void RunInstantActions(bool bTakeNext);
    // Scripts on the creature's 16th steps; the next action when idle.
    void ProcessScriptSlice();
    uint32_t GetAIClock() const { return m_nAIClock; }
    void SetAIClock(uint32_t n) { m_nAIClock = n; }
    int32_t GetRemoteOrderCountdown() const { return m_nRemoteOrderCountdown; }
    void SetRemoteOrderCountdown(int32_t n) { m_nRemoteOrderCountdown = n; }
    int32_t GetTrigger204Value() const { return m_nTrigger204Value; }
    int16_t GetLastActionResult() const { return m_nLastActionResult; }
    int32_t GetPrevHitPoints() const { return m_nPrevHitPoints; }
    void SetPrevHitPoints(int16_t n) { m_nPrevHitPoints = n; }
    uint32_t GetInteractionCount(int n) const { return m_interactionCounts[n]; }
    void SetInteractionCount(int n, uint32_t v) { m_interactionCounts[n] = v; }
    int32_t GetStandFacingTime() const { return m_nStandFacingTime; }
    bool IsMarkerFrozen() const { return m_bMarkerFrozen != 0; }
    void SetMarkerFrozen(bool b) { m_bMarkerFrozen = b ? 1 : 0; }
    void PausedStep();
    void ActionLoop();
    // The kill kind of the last pending-trigger pass (-1 none) and the
    // kills recorded.
    int32_t GetLastKillKind() const { return m_nLastKillKind; }
    static constexpr int kInteractionCounts = 24;
    // The sub-steps of the AI step.
    void UpdateGameOverMoveScale();
    uint32_t CheckStandFacing();
    void ExpireItems();
    void CheckStat143Effect();
    void UpdateLinkedCreature();
    void UpdateProtagonistScript();
    void CheckGameOverRemoval();
    void UpdateRemoteControl();
    bool UpdateDeadState();
    void ClearHoldOnQueue();
    void TakeNextActionIfIdle();
    void SendPeriodicState();
    void CountDownStatList();
    void StartMoraleFailure();
    void EndMoraleFailure();
    bool ApplyStateOverrides();
    void UpdateHelplessSequence();
    // A sleeping creature keeps to the back list in its sleep sequence and
    // stands up when it wakes.
    void UpdateSleepState() { UpdateHelplessSequence(); }
    // The party's gathering in "AR4000" and the pointer's item of a session
    // handed to the inventory screen: the AI step's first upkeep.
    void JoinGathering();
    void HandOverInventoryObject();
    // The list timers of every AI step.
    void CountDownListTimers();
    void SetListTimes(int16_t nFront, int16_t nBack) { m_nFrontListTime = nFront, m_nBackListTime = nBack; }
    int16_t GetFrontListTime() const { return m_nFrontListTime; }
    int16_t GetBackListTime() const { return m_nBackListTime; }
    const CScript* GetProtagonistScript() const { return m_pProtagonistScript.get(); }
    // Morale drifts back to its middle; 0 when it is broken.
    uint32_t UpdateMorale();
    void CheckFatigue();
    // The weapon slot holding the launcher that the slot's ranged ability
    // needs; -1 when none.
    int32_t GetLauncherSlot(int nSlot, int nAbility) const;
    // The first of weapon slots 35-38 holding the launcher a ranged ability
    // (type 2) needs, with its slot; null for none (nSlot then 0 when
    // nothing was searched, else the last slot tried).
    CItem* GetLauncher(const uint8_t* pAbility, int32_t& nSlot) const;
    void SelectQuiverForLauncher(int32_t nLauncherSlot);
    void FirstStepSetUp();
    uint32_t HasReadySpell() const;
    void RecordKill(const CGameSprite& victim);
    // Words of the kill statistics.
    static constexpr int kKillStrongestName = 0;
    static constexpr int kKillStrongestXP = 1;
    static constexpr int kKillChapterXP = 5;
    static constexpr int kKillChapterCount = 6;
    static constexpr int kKillGameXP = 7;
    static constexpr int kKillGameCount = 8;
    void CountFastCombat();
    void StandStillStep();
    int32_t GetBestWeaponSlot();
    // Whether the selected weapon and ability can strike now.
    bool HasUsableWeapon() const;
    bool IsTargetInWeaponRange(const CScriptTrigger& trigger);
    void SetMarkedObject(const CObjectSpecifier& object) { m_markedObject = object; }
    bool IsFirstStepDone() const { return m_bFirstStepDone != 0; }
    bool IsGameOverMoveScale() const { return m_bGameOverMoveScale != 0; }
    uint8_t GetSavedMoveScale() const { return m_nSavedMoveScale; }
    int32_t GetItemExpiryCountdown() const { return m_nItemExpiryCountdown; }
    void SetItemExpiryCountdown(int32_t n) { m_nItemExpiryCountdown = n; }
    // Ticks the creature stays reported by a tracking effect.
    void SetTrackedTime(int32_t n) { m_nTrackedTime = n; }
    int32_t GetTrackedTime() const { return m_nTrackedTime; }
    uint32_t GetLastRestTime() const { return m_nLastRestTime; }
    void SetLastRestTime(uint32_t n) { m_nLastRestTime = n; }
    int32_t GetStandFacingTarget() const { return m_idStandFacingTarget; }
    void SetStandFacingTarget(int32_t n) { m_idStandFacingTarget = n; }
    void SetMarkedTarget(int32_t n) { m_idMarkedTarget = n; }
    uint32_t GetQuickButtonWord() const { return m_nQuickButtonWord; }
    void SetQuickButtonWord(uint32_t n) { m_nQuickButtonWord = n; }
    static constexpr int32_t kItemExpiryPeriod = 4500;
    static constexpr int32_t kGameOverWalkScale = 9;

private:
    // The build steps; the constructors and ReloadFromRecord share them.
    void Build(const uint8_t* pRecord, uint32_t nSize, uint16_t bSpawned, int32_t nExpiryTime,
               uint16_t nMoveRestriction, uint16_t nMoveToObjectRestriction, uint32_t dwSchedule,
               const CPoint& ptDestination, uint16_t nFacing, const char* pszSource);
    void ResetTransientState(uint16_t nFacing);
    void LinkOverlayCells();
    void ResetStartValues();
    void ResetRecordState();
    // Activity flag A: present by its schedule in the world clock's hour.
    void UpdatePresenceBySchedule();
    void SettleHitPoints();
    void ReadRecordSpecifier(const uint8_t* pRecord);
    void DrawPortraitPicture(CVidBitmap& bitmap, const CSize& picture, const CRect& rImage,
                             const CRect& rClip);
    void DrawPortraitActionIcon(const CRect& rImage, const CRect& rClip) const;
    // The state icons (bShowState), the level-up mark and the two marks
    // every portrait shows.
    void DrawPortraitIcons(const CRect& rImage, const CRect& rClip, bool bShowState);
    void ReadSpellBooks(const uint8_t* pRecord, const CreatureRecord::CSections& sections);
    void ReadRecordColors();
    void ReadQuickWeapons();
    void ReadLocalVariables();
    uint32_t GatherKnownSpells(CKnownSpellList& out) const;
    void GatherMemorizedSpells(std::vector<CMemorizationInfo>& infos, CMemorizedSpellList& spells) const;
    bool HandBackPointerItem();
    void DestroyFireElementals();
    // The book of a kind (0 priest, 1 wizard, 2 innate) at a level; null
    // outside it.
    CKnownSpellList* KnownList(uint16_t nKind, int nLevel);
    CMemorizedSpellList* MemorizedList(uint16_t nKind, int nLevel);
    std::unique_ptr<CMemorizationInfo>* InfoSlot(uint16_t nKind, int nLevel);
    void AddKnownSpell(const CResRef& spell, uint16_t nLevel, uint16_t nKind);
    void SetMemorizationCount(uint16_t nLevel, uint16_t nCount, uint16_t nKind);
    bool MemorizeSpell(uint16_t nKind, int nLevel, int nKnownIndex, int& nIndex);

    // What every AI step reads or counts, kept together: stepping hundreds of
    // creatures, each field in a line of its own in this large object would
    // cost a fetch from memory far slower than the test it serves.
    std::unique_ptr<CScript> m_pProtagonistScript; // the first character's extra script; owned
    uint32_t m_nContingencyCountdown = 0;  // AI steps until the status contingencies are checked
    int32_t m_nEffectListPasses = 0;       // effect-list re-evaluations
    int32_t m_nCastingTimer = -1;          // -1 free, else AI steps since a cast claimed it
    int16_t m_nPendingPasses = 0;          // passes asked for during a pass, at most 5
    uint8_t m_bEvaluateEffects = 0;        // the effect list must be evaluated again
    uint8_t m_bHaltedByGame = 0;           // held by the game-wide halt
    uint32_t m_nAIStepCount = 0;           // AI steps counted
    int32_t m_nRandomSeed = 0;             // a new random number each full step
    uint32_t m_nAIClock = 0;               // its own clock, slowed or hastened by state
    int32_t m_nRemoteOrderCountdown = 0;   // the order countdown of orders by message
    int32_t m_nScriptPauseTime = 0;        // AI steps its scripts stay paused (action 182)
    uint32_t m_bEnemyInSight = 0;          // its enemy search found one
    int32_t m_bMoraleFailure = 0;          // its morale has broken
    int32_t m_nFeedbackCooldown1 = 0;      // AI steps before feedback kind 14 may show again
    int32_t m_nFeedbackCooldown2 = 0;      // and kind 15
    int32_t m_nItemExpiryCountdown = 0;    // AI steps to the next item expiry
    int32_t m_nCorpseCountdown = 0;        // steps the corpse still sends its state
    int32_t m_nTrackedTime = 0;            // ticks it stays reported by tracking
    int32_t m_nStandFacingTime = 0;         // updates it stands facing instead of walking
    int32_t m_nIdleSteps = 0;                // steps spent on the empty action in a row
    int32_t m_idMarkedTarget = -1;         // target marked for it
    uint32_t m_bCastDisrupted = 0;           // damage or sleep broke the step's casting
    int16_t m_nLastActionResult = -1;      // result of the action stepped last
    int16_t m_nLastActionId = 0;             // id of the last action stepped, 3 excepted
    int16_t m_nAnnouncedAction = 0;        // action id last announced to every machine
    int16_t m_nCurrentSequence = 0;        // sequence the animation shows
    int16_t m_nFrontListTime = 0;          // AI steps it is still moved to the front list
    int16_t m_nBackListTime = 0;           // AI steps it is still moved to the back list
    int16_t m_nDamageCryCooldown = 0;      // paces the damage cry
    int16_t m_nPoisonSoundDelay = 0;       // AI steps until the next poison cry
    uint8_t m_bStatsReady = 1;             // the derived block is complete
    uint8_t m_bActivityFlagA = 1;          // present by schedule this hour
    uint8_t m_bActivityFlagB = 1;          // seen by the object searches
    uint8_t m_bActivityFlagC = 1;          // can be targeted
    uint8_t m_bSelected = 0;               // selected
    uint8_t m_nModalState = 0;             // modal state 0..4
    uint8_t m_bStandStillAllowed = 1;      // it may stand still
    uint8_t m_bInStore = 0;                // trading in a store
    uint8_t m_bInDialog = 0;               // in a dialog
    uint8_t m_bFirstStepDone = 0;          // the party set-up of the first step was done
    uint8_t m_bGameOverMoveScale = 0;      // the game-over walk speed holds
    uint8_t m_bOverridden = 0;             // a state forced its behaviour
    uint8_t m_bSequenceReset = 0;          // ResetForSequence took states away in a sequence
    uint8_t m_bSequenceLocked = 0;           // a screen command holds the sequence: no idle animation
    std::unique_ptr<uint32_t[]> m_pPath;   // the path walked, node indexes; owned

    bool m_bBuilt = false;                 // the record was read and the creature registered
    // ---- Identity and the area file ----
    CResRef m_resRef;                      // resource it was built from; "*" first when kept inside an area or save
    uint16_t m_bSpawned = 0;               // made by a spawn point or a rest interruption
    int32_t m_nExpiryTime = kNeverExpires; // game time in ticks after which its area entry builds nothing
    uint16_t m_nMoveRestriction = 0;       // bounds its random walking around m_ptDestination
    uint16_t m_nMoveToObjectRestriction = 0; // distance of the move-to-object action
    CPoint m_ptDestination{-1, -1};        // destination of its area entry; (-1, -1) none
    uint32_t m_dwSchedule = 0x7FFFFFFF;    // bit h set: present during hour h (0..23)
    uint32_t m_nTimesTalkedTo = 0;         // conversations the party had with it
    CResRef m_resSpecificScript;           // its specific script (level 2), as its area entry names it
    // ---- Statistics ----
    CCreatureFileHeader m_baseStats{};     // the record's base statistics, kept whole
    // The block each effect pass rebuilds and the previous complete one.
    // A pass trades the two blocks' places rather than copying the current
    // block over the previous one, so a reference from GetDerivedStats or
    // GetTempStats holds until the next effect pass.
    CDerivedStats m_statBlocks[2];
    CDerivedStats* m_pDerivedStats = &m_statBlocks[0];  // rebuilt by each effect pass
    CDerivedStats* m_pTempStats = &m_statBlocks[1];     // the previous complete block
    CDerivedStats m_bonusStats;            // what effects add
    int32_t m_nConHPBonus = 0;             // constitution bonus included in the hit points
    // ---- Spell books: lists by level (index = level - 1) ----
    // The known lists, in ascending displayed name once the record's
    // entries waiting in m_pendingKnownSpells are placed (PlaceKnownSpells),
    // and the displayed names of each list entry for entry, so that an
    // added spell is placed without fetching every listed name again. Made
    // when first needed (KnownBooks): most creatures built for an area
    // never have a book looked at, and three dozen empty lists cost every
    // build and teardown a dozen lines of memory. Mutable, since a reader
    // that changes nothing may be the first to look.
    struct CKnownBooks {
        CKnownSpellList m_knownSpellsPriest[CreatureRecord::kPriestLevels];
        CKnownSpellList m_knownSpellsMage[CreatureRecord::kMageLevels];
        CKnownSpellList m_knownSpellsInnate[CreatureRecord::kInnateLevels];
        CSpellNameList m_knownNamesPriest[CreatureRecord::kPriestLevels];
        CSpellNameList m_knownNamesMage[CreatureRecord::kMageLevels];
        CSpellNameList m_knownNamesInnate[CreatureRecord::kInnateLevels];
    };
    mutable std::unique_ptr<CKnownBooks> m_pKnownBooks;
    // The known spells of the last record read, in the record's order, not
    // yet in their lists. Placing a spell fetches its displayed name, and
    // most creatures of an area never have a spell book looked at.
    mutable CKnownSpellList m_pendingKnownSpells;
    std::unique_ptr<CMemorizationInfo> m_memorizationInfoPriest[CreatureRecord::kPriestLevels]; // null until set
    std::unique_ptr<CMemorizationInfo> m_memorizationInfoMage[CreatureRecord::kMageLevels];
    std::unique_ptr<CMemorizationInfo> m_memorizationInfoInnate[CreatureRecord::kInnateLevels];
    CMemorizedSpellList m_memorizedSpellsPriest[CreatureRecord::kPriestLevels];
    CMemorizedSpellList m_memorizedSpellsMage[CreatureRecord::kMageLevels];
    CMemorizedSpellList m_memorizedSpellsInnate[CreatureRecord::kInnateLevels];
    // ---- Presentation ----
    // ---- Effects and scripts ----
    CGameEffectList m_equippedEffects;     // effects of worn items; owned
    CGameEffectList m_timedEffects;        // every other effect; owned
    CObjectSpecifier m_typeAIBase;         // its GENERAL byte goes into the record
    CObjectSpecifier m_typeAIOriginal;     // its other bytes go into the record
    CResRef m_resDialog;                   // current dialog
    CMadeOnFirstUse<CVariableTable, 16> m_pLocalVariables; // scope "LOCALS", 16 entries; made on first use
    uint32_t m_bLoading = 0;               // 1 while a record is read in
    uint8_t m_nVisualRange = 14;           // visual range in units of 32 pixels
    uint8_t m_chResRefFirst = '*';         // first character of m_resRef before the "*"
    uint8_t m_bMarkerSecondRing = 0;       // the selection circle is drawn twice
    CResRef m_interactionDialog;           // dialog of party interactions
    int32_t m_nMasterId = -1;              // the creature this one is a copy of
    CGameAnimation m_animation;            // its animation, owned by the holder
    CGameSpriteEquipment m_equipment;      // inventory slots and weapon choice
    CResRef m_lastPortrait;                // bitmap of the last portrait drawn
    int32_t m_nPortraitDraws = 0;          // portraits drawn
    int32_t m_nPortraitIconsDrawn = 0;     // icons and marks drawn on portraits
    uint32_t m_bStandingStill = 0;         // standing (yielding) when last put on the search map
    uint8_t m_bOnSearchMap = 0;            // its footprint is on the search map
    uint8_t m_bLiftedFromSearchMap = 0;    // the last removal took it off
    uint8_t m_bSightRefresh = 0;           // the next sight update recomputes
    std::unique_ptr<CScript> m_pDreamScript; // the dream script; owned
    uint8_t m_bPartyChannels = 0;          // sounds on the party channels
    uint8_t m_bStopwatchRunning = 0;       // time in party is counted
    uint8_t m_nLastSoundEntry = 0;         // last sound-set entry played
    int32_t m_nSoundPlays = 0;             // sound-set entries played
    // Held in the creature itself: two blocks of a few kilobytes made and
    // freed with every creature cost more than the rest of its members.
    CSoundSetTexts<kSoundSetSlots> m_soundSet;  // texts and sounds by slot
    uint8_t m_bPersistent = 0;             // one of the game's own creatures
    uint32_t m_bIsCopy = 0;                // a copy of m_idCopySource
    int32_t m_idCopySource = -1;           // the creature it copies
    int32_t m_nDialogPartner = -1;         // conversation partner's id
    std::vector<std::vector<uint32_t>> m_queuedPaths; // leaders' paths waiting for a walk in file
    int32_t m_nMarkerUpdates = 0;          // selection marker refreshes
    int16_t m_nHappiness = 0;              // happiness from the reputation
    int16_t m_nReputationState = 0;        // reputation its state follows
    uint8_t m_bLastSeenLocalControl = 0;   // run here when control was last settled
    uint8_t m_bCachedState = 0;            // a state record was sent and kept
    int32_t m_nDialogState = 0;            // dialog state word
    int32_t m_nDialogWait = 0;             // its second word
    int32_t m_nTooltipUpdates = 0;         // tooltips refreshed
    CString m_strFloatingText;             // text shown over its head
    uint32_t m_nFloatingColor = 0;         // its colour
    uint8_t m_itemOn[CGameSpriteEquipment::kSlots] = {}; // kItemLookOn | kItemEffectsOn by slot
    uint8_t m_bStateMessagePending = 0;    // a creature-state message is due
    CButtonData m_quickWeapons[kQuickWeapons]; // quick-weapon buttons
    std::vector<CBarredItem> m_barredItems;     // item names barred by effects
    std::vector<CBarredItem> m_barredCategories; // item categories barred by effects
    CString m_strOwnName;                  // name typed by the player
    CButtonData m_quickSpells[kQuickSpells]; // quick-spell buttons
    CButtonData m_quickItems[kQuickItems];   // quick-item buttons
    uint32_t m_nStealthCooldown = 0;         // see GetStealthCooldown
    uint32_t m_nLastSoundSlot = 0;         // sound-set slot last spoken by index
    uint8_t m_bLastSoundForced = 0;        // and whether it was forced
    int32_t m_nSoundSetLoads = 0;          // refills of the kept sound-set lines
    uint8_t m_bReady = 1;                  // whole in its area
    int32_t m_nMoraleStep = 1;             // kept within 1..5 by its own actions
    CCharacterStats m_characterStats;      // party statistics
    CResRef m_voiceSet;                    // custom sound-set prefix
    uint16_t m_nLastFeedBackKind = 0;      // last feedback asked for
    int32_t m_nLastFeedBackValue = 0;      // and its value
    int32_t m_nSurges = 0;                 // surges cast
    int32_t m_nLastSurgeRoll = 0;          // the last surge roll
    uint8_t m_bCastingStarted = 0;         // the current cast has begun
    uint32_t m_nLastNoticeKinds = 0;       // notice reasons shown
    int16_t m_nSeenByParty = 0;            // above 0 while the party sees it
    int32_t m_bBerserk = 0;                // the berserk state bit counts
    // ---- Building, requests and the accessor layer ----
    CString m_sName;                       // display name
    uint8_t m_roundRolls[kRoundRolls] = {}; // the round's rolls: five d20, two 0..99, two 0..19
    uint8_t m_visibleTerrainTable[kTerrainCodes] = {}; // line-of-sight costs by terrain code
    uint8_t m_terrainTable[kTerrainCodes] = {};        // walking costs by terrain code
    uint8_t m_terrainTableBase[kTerrainCodes] = {};    // a flying creature's walking table
    // The spell overlays drawn over the animation, in the order "Sanctry",
    // "SPEntaCI", "MinorGlb", "SpShield", "GreaseD", "WebEntD": whether an
    // effect shows each, and its animation cell (the last one drawn through
    // the game's overlay palette).
    uint8_t m_overlayShown[kOverlays] = {};  // an effect shows overlay n
    std::unique_ptr<CVidCell[]> m_pOverlayCells;  // made when first asked for (GetOverlayCell)
    CSound m_sndWalk[2];                   // the two alternating footstep sounds
    CSound m_sndSequence[2];               // the two alternating sequence sounds
    uint32_t m_bRequestColorEffectsReset = 0; // next effect pass: clear the colour effects
    uint32_t m_bRequestColorRefresh = 0;   // next effect pass: the seven colours again
    uint32_t m_bRequestColorSync = 0;      // next effect pass: tell the others to reset colours
    uint32_t m_bRequestClearActions = 0;   // next update: clear every action
    uint32_t m_bRequestAnimationRefresh = 0; // next effect pass: rebuild a changed animation
    uint32_t m_bRequestStateSync = 0;      // next update: send the state to the others
    uint8_t m_nMirrorImages = 0;           // mirror images left
    uint8_t m_bBlurShown = 0;              // the blur visual is shown
    uint8_t m_bInvisibleShown = 0;         // the invisibility visual is shown
    uint32_t m_bResendVisuals = 0;         // effects send their visual message even when shown
    std::vector<uint32_t> m_portraitIcons; // portrait state-icon numbers, each once
    uint8_t m_pendingWizardPicks[kWizardPickLevels] = {}; // wizard spells to pick per level
    uint8_t m_bLevellingUp = 0;                    // a record-screen level-up is open
    int32_t m_nCompanionHitPoints = 0;             // kept with the hit points by a level-up
    uint8_t m_lastRollLevels[3] = {};              // levels of the last level-up roll
    int32_t m_nLastRollHitPoints = 0;              // hit points of that roll
    std::vector<CString> m_takenAbilities;         // high-level abilities taken
    int32_t m_idTarget = -1;               // current target
    uint8_t m_bLocallyControlled = 0;      // this game ran it when built or last updated
    uint8_t m_bAnimating = 0;              // its height bounces
    uint8_t m_bHitFlashOn = 0;             // the hit flash shows
    int16_t m_nHitFlashLevel = 0;          // its two intensity words
    int16_t m_nHitFlashLevel2 = 0;
    int32_t m_nPositionSounds = 0;         // sounds played here at its position
    uint32_t m_nEffectPassTime = 0;        // game time of the last effect pass
    uint32_t m_nUpdateTime = 0;            // game time of the last update
    uint8_t m_nSelectedWeaponCopy = CGameSpriteEquipment::kFistSlot; // the weapon slot as last applied
    uint16_t m_nSelectedAbilityCopy = 0;   // and its ability
    // Starting values that the Parts using them rely on; reset by every build.
    uint8_t m_nBounceCount = 3;            // bounces of the bounce motion
    uint8_t m_bViewUpdatedAtEnd = 1;       // the sight update runs at the end of the tick
    uint32_t m_rgbHitPulse = 0x001E1EFF;   // hit pulse colour
    CPoint m_ptBumpHome{-1, -1};           // where a push-aside began
    int32_t m_nAttackRoundStep = -2;       // step of its attack round
    CPoint m_ptMoveDestination{-1, -1};    // where its move goes
    int16_t m_nPrevHitPoints = 0x7FFF;     // hit points at the last check
    uint8_t m_bClearActionsOnLeave = 1;    // leaving an area clears its actions
    int32_t m_idStandFacingTarget = -1;    // the object it stands facing
    int32_t m_idLinkedController = -1;     // the object that controls it
    uint8_t m_bStateSyncHold = 1;          // state messages wait
    double m_dArcSteps = 0.0;              // arc motion: total steps
    double m_dArcStepsDone = 1.0;          // and steps done
    uint8_t m_bDeleteOnLeave = 1;          // leaving its area deletes it
    int32_t m_idVisualEffect = -1;         // its attached visual effect
    uint8_t m_bInitialEvaluation = 1;      // the first effect pass is still to run
    int32_t m_nAIStepCountdown = 0;        // AI step countdown
    int32_t m_nDialogMode = -1;            // its dialog mode
    int32_t m_idsAfterDialog[4] = {-1, -1, -1, -1}; // ids the dialog and record screens read
    uint8_t m_characterScreenBytes[10] = {};         // the character screens' ten bytes
    uint8_t m_bSelectionSoundPending = 0;  // the selection sound is due
    // ==== Facing, sequences, walks asked for, jumps and following ====
    // The walking table (255 where it may not stand) and the sight table.
    const uint8_t* WalkingTable() const { return m_terrainTable; }
    const uint8_t* SightTable() const { return m_visibleTerrainTable; }
    bool IsFlying() const;
    // Whether footstep-like sounds keep quiet: state 0x1000, battle (by the
    // battle-song timer, or bByHostiles the first hostile counter) with
    // "Disable Foot Steps During Combat", a party member without footsteps.
    bool AreMovementSoundsMuted(bool bByHostiles) const;
    // The ambient loop stops (bStop) or plays as the animation names it.
    void UpdateAmbientSound(bool bStop);
    void PlaySequenceSounds(int16_t nSequence);
    int16_t PickAttackSequence();
    // The straight two-node route to the point; false when the line test
    // fails (the creature is back on the search map either way).
    bool TryDirectRoute(const CPoint& to, bool bTestLine, CPathRequest* pSubmitted);
    bool IsGoalCellOpen(const CPoint& goal) const;
    void StartDirectRoute(uint32_t* pNodes);
    void QueueRequest(CPathRequest* pRequest, uint8_t nList);
    // Off and on the search map at its own cell, when it stands on a live list.
    bool LiftFromSearchMap();
    void SetDownOnSearchMap();
    bool IsOnLiveList() const;
    void DropHeldPath();
    // The creature goes away: its request leaves the search lists with it.
    void DiscardPathRequest();
    void DequeueRequest(CPathRequest* pRequest);
    int16_t AnnounceFacing();

    uint16_t m_nDirection = 0;             // the facing shown, 0..15
    uint16_t m_nDesiredDirection = 0;      // the facing turned to, 0..15
    int16_t m_nTurnStep = 1;               // +1 or -1 a turning step
    int16_t m_nTurnPause = 0;              // 4 before a half turn
    uint32_t m_bWalkingBackwards = 0;      // its walk frames run backwards
    CPoint m_ptPrevPos{-1, -1};            // position before the last move; the trail's origin
    uint8_t m_nArmorSoundIndex = 0;        // 0 or 1: the armour sound of m_sndSequence in use
    CSound m_sndFall;                      // the fall sound
    CSound m_sndAmbient;                   // the animation's looping ambient sound
    uint8_t m_nDeadTwitches = 0;           // twitches left while lying dead
    int32_t m_nPathLength = 0;             // its nodes; a route may hold 102400
    int32_t m_nPathStep = 0;               // index of the next node walked to
    CPoint m_ptStepTarget{-1, -1};         // pixel centre of the cell walked to
    uint32_t m_bMayWalkBackwards = 0;      // a short path: steps back rather than turning
    CPathRequest* m_pPathRequest = nullptr; // the request waiting for the search; owned
    uint32_t m_bPathFailed = 0;            // the last search found no route
    uint32_t m_bFormationHandOver = 0;     // the group takes the path of the walk that starts
    uint32_t m_nFormationHandOver = 0;     // and this value with it
    CPoint m_ptWalkGoal{-1, -1};           // destination of the current move
    CPoint m_ptFixedPos{0, 0};             // position in 1/1024 pixel, y scaled 4/3
    CPoint m_ptLastViewerPos{-1, -1};      // where its sight was last put on the visibility map
    uint8_t m_nBumpWait = 0;               // updates a pushed creature waits before going home
    int16_t m_nFollowSteps = 0;            // follow steps since it was last in place
    uint32_t m_bFollowPlanned = 0;         // a path to the follow goal was asked for
    // ==== end of facing, walks and jumps ====

    // ==== Walking along a path ====
    bool CollectPathRequest();
    void StartCollectedRoute(CPathRequest* pRequest);
    void AnnounceWalkStart(const uint32_t* pNodes, int32_t nCount);
    bool ReachedStepTarget() const;
    bool TakeNextNode();
    void StopWalking();
    bool SetStepToward(int32_t dx, int32_t dy);
    void MoveAlongPath();
    bool IsWayClear(const CPoint& saved, const CPoint& oldCell, const CPoint& newCell);
    void StepBackFromBlock(const CPoint& saved, const CPoint& oldCell);
    void PlanAroundBlock();
    void ResubmitAsCopy(int32_t bRetry);
    void TakeCellWalkSound(const CPoint& cell);
    void PlayFootsteps();
    void MoveAttachedSounds();
    void UpdateWalkSight();
    void MoveViewerHere();
    bool PushCreature(CGameSprite& other, const CPoint& to, const uint8_t* pOrder);
    void SetDownPushed(const CPoint& home, const CPoint& cell);
    uint32_t m_bPushing = 0;               // its push-aside chain runs: it is not pushed itself
    uint32_t m_bArrivalSignal = 0;         // the leader it waits for has started walking
    uint32_t m_nFootstepCount = 0;         // updates counted for the footstep frequency
    uint8_t m_nFootstepIndex = 0;          // 0 or 1: the footstep sound in use
    int16_t m_nArcDistance = 0;            // arc motion: distance (radius), pixels
    int8_t m_nArcMode = 0;                 // 0 straight by the facing, +1 or -1 an arc to that side
    double m_dArcStartAngle = 0.0;         // its start angle, radians
    // ==== end of walking along a path ====

    // ==== The effect pass and receiving effects ====
    uint32_t OnePass(bool& bProtectionsChanged);
    bool EffectPassDue() const;
    void Regenerate(uint32_t nNow);
    bool TestEncumbrance();
    bool EncumbranceChangeDue(uint32_t nWeight, int32_t nAllowance);
    int32_t GetWeightAllowance() const;
    void RunAnimationRequests();
    void ApplyStateForcedActions();
    void InsertForcedAction(const CScriptAction& action);
    void UpdateDisplayMode();
    void SyncEffectVisuals(int32_t nStat140Before);
    void UpdateGlobalCreatureLists();
    void UpdateMotion();
    void ApplyIntoxication();
    void ApplyFatigue(bool bFatigueIconBefore);
    void TrimMemorization();
    void ApplyEncumbranceSpeed();
    void ApplyStoneAndFrozenColors();
    void SyncListsToPlayers();
    void AttachProtectiveGlows();
    void UpdateMapViewer();
    void TakeSnapshot();
    bool MayProcessEffects() const;
    bool IsHeldByHalt() const;
    CGameObject* ResolveActionTarget(bool bDecode, bool bKeepLostMark);
    void MoveMarker(int32_t nOldId, CGameObject* pNew);
    CPeriodicEffectList m_periodicEffects; // its periodic effects; owned
    int32_t m_nTrigger204Value = 0;        // int1 of the last trigger 204
    int32_t m_nLastKillKind = -1;          // kill kind of the last trigger pass
    uint32_t m_interactionCounts[kInteractionCounts] = {};  // counts of the saved-character entry
    CObjectSpecifier m_markedObject;       // marked by a dialog action
    uint8_t m_bInventoryHandOverDone = 0;  // the held item went to the inventory screen
    uint8_t m_nSavedMoveScale = 0;         // walk scale kept while the game-over speed holds
    uint32_t m_nQuickButtonWord = 0;       // first word of the quick buttons; low bits: an order waits
    uint8_t m_bDeadEvaluated = 0;          // scripts ran once since it died
    uint32_t m_nLastRestTime = 0;          // world time of its last rest
    uint32_t m_nRegenerationTime = 0;      // world time of the last regeneration step
    uint32_t m_nLastWeight = 0;            // weight seen by the last encumbrance check
    uint8_t m_bSnapshotTaken = 0;          // the snapshot below exists
    uint8_t m_nImmediateApplies = 0;       // effects being applied at once by AddEffect, outside a pass
    uint16_t m_nLastMoveSpeed = 0;         // movement speed at the end of the last rebuild
    uint32_t m_dwLastState = 0;            // state flags at the end of the last rebuild
    CMemorizationInfo m_lastMageMemorization[CreatureRecord::kMageLevels] = {};    // at the last rebuild
    CMemorizationInfo m_lastPriestMemorization[CreatureRecord::kPriestLevels] = {}; // at the last rebuild
    uint32_t m_nLastColorCount = 0;        // colour ranges last sent to the others
    uint32_t m_nLastColorEffectCount = 0;  // colour effects last sent
    uint32_t m_nLastWeaponImmunityCount = 0; // weapon immunities last sent
    uint8_t m_bEffectsApplied = 0;         // a rebuild has run since the last build
    uint8_t m_nDisplayMode = 1;            // display mode the pass last gave
    uint8_t m_visualFlags[3] = {};         // effect visuals A, B, C shown
    int32_t m_nMarkerTargetCount = 0;      // selected creatures aiming at it
    CPoint m_ptStep{0, 0};                 // per-tick step of the walk, 1/1024 pixel
    // What the last backstab multiplier was read from, and its answer.
    struct CBackstabKey {
        const void* pRules = nullptr;
        uint8_t nClass = 0;
        uint32_t nKit = 0;
        uint32_t dwFlags = 0;
        uint16_t levels[6] = {};
        bool operator==(const CBackstabKey&) const = default;
    };
    mutable CBackstabKey m_backstabKey;
    mutable int32_t m_nBackstabMultiplier = 0;
    // ==== end of the effect pass and receiving effects ====

    // ==== Drawing, markers, the impact visual and arc moves
    //      (creature/SpriteRender.cpp, SpriteRenderParts.cpp, SpriteMarker.cpp) ====
public:
    // One item lying in a pile near the creature; the ground-item list owns it.
    struct CGroundItemEntry {
        int32_t m_idContainer = -1; // the pile that holds it
        CResRef m_item;             // the item
        CResRef m_icon;             // its icon
        uint16_t m_nCharges = 0;    // charges of ability 0 of a stacking item, else 0
    };
    // The blood or impact visual: a main cell played once, then rows of
    // spread cells that live until the counter runs out.
    struct CImpactVisual {
        std::unique_ptr<uint16_t[]> m_pCells;   // (A + B - 1) x rows slots: sequence << 8 | frame, 0xFFFF empty; owned
        std::unique_ptr<CPoint[]> m_pOffsets;   // an offset per slot; owned
        uint8_t m_nSequences = 0;               // sequences the spread picks from
        uint8_t m_nTicks = 0;                   // ticks left; 0 off
        uint8_t m_nRows = 0;                    // rows
        int8_t m_nColumnOffset = 0;             // A
        uint8_t m_nColumns = 0;                 // B; a row has A + B - 1 slots
        std::unique_ptr<CVidCell> m_pSpread;    // the spread cell with its palette; owned
        uint32_t m_dwSpreadFlags = 0;           // 0 or 8
        std::unique_ptr<CVidCell> m_pMain;      // the main cell with its palette; owned
        uint32_t m_dwMainFlags = 0;             // always equal to the spread's
        CRect m_rFrame;                         // the body's frame when it started
        CPoint m_ptReference;                   // and its reference point
        uint8_t m_nMode = 0;                    // 0, 1 or 2: the composition box
        int32_t SlotsPerRow() const { return m_nColumnOffset + m_nColumns - 1; }
    };
    // Draws the creature into the area's view: locator, emitters behind,
    // mirror images, grease, the body (four copies when blurred and moving),
    // images in front, the impact visual, one overlay, emitters in front.
    void Render(CGameArea* pArea, CVistaron* pView) override;
    // The parts of the drawing, each with what the body's drawing decided.
    struct CDrawState {
        CRect rView;          // the world rectangle shown
        CRect rFrame;         // the body's frame
        CPoint ptReference;   // its reference point
        CPoint pt;            // the draw point (height offset of the area added)
        uint32_t dwFlags = 0; // draw flags of the body
        uint32_t rgb = 0;     // its colour
        bool bDither = false; // walls in front dithered rather than cut
        uint8_t nTransparency = 0;
    };
    void RenderMirrorImage(int n, CVistaron* pView, const CDrawState& draw);
    void RenderOverlay(CVistaron* pView, CVidCell& cell, uint32_t dwFlags, bool bAdditive, uint8_t nAlpha,
                       bool bDither);
    void RenderImpactVisual(CVistaron* pView, bool bDither);
    // The arrow at the view's edge pointing at a party member outside it.
    void RenderOffscreenPointer(CGameArea* pArea, CVistaron* pView);
    void RenderLocator(CGameArea* pArea, CVistaron* pView);
    // The selection circle and destination marker by "GUI Feedback Level".
    void RenderMarker(CVistaron* pView);
    // The mark on the area map screen: an ellipse of the creature's colour
    // centred on the screen point, clipped to rMap.
    void DrawOnMap(const CRect& rMap, const CPoint& ptMap);
    // Once per tick: the overlays' frames and sounds, the impact visual.
    void UpdateOverlays();
    // Starts the blood (kind 0) or impact visual (1 fire, 2 electrical, 3).
    void PlayBloodEffect(uint8_t nKind, uint8_t nSize, uint8_t nExtraTicks);
    // The look and the thrown chunks of a death of kind 0 to 3.
    void SpawnDeathEffects(uint8_t nDeathKind);
    // Sets up the arc (or, speed 0, straight) motion that the walk steps.
    void StartArcMove(uint8_t nSpeed, int8_t nSign, int16_t nDistance);
    // The items lying in piles within its visual range.
    void RebuildGroundItemList();
    // (299 R + 587 G + 114 B) / 2550: 0..100.
    static uint8_t GetColorLuminance(uint32_t rgb);

    // ---- What the drawing decides, for its callers and checks ----
    // The levels after the pause and cut-scene overrides.
    int32_t GetLocatorLevel() const;
    int32_t GetMarkerLevel() const;
    // Whether the locator level lets this creature have an arrow now.
    bool IsLocatorWanted() const;
    // The circle and the destination marker by the marker level.
    void GetMarkerParts(bool& bCircle, bool& bDestination) const;
    // The arrow's sequence (0 east, counter-clockwise to 7 south-east) and
    // its screen point for a creature at ptWorld outside the world rectangle
    // rView shown at rScreen.
    static uint8_t GetLocatorDirection(const CRect& rView, const CRect& rScreen, const CPoint& ptWorld,
                                       CPoint& ptArrow);
    // The transparency of the body: blur, shimmer by frame, statistic 60.
    uint8_t GetBodyTransparency(uint32_t nFrame) const;
    // The one front overlay drawn (0..5), -1 for none.
    int GetFrontOverlay() const;
    // The spread composition's box for the impact visual as it stands.
    CRect GetImpactBox() const;
    // Whether a spread frame of that size at that anchor may be drawn into
    // the box (a quarter of it inside each edge, the whole of it inside).
    static bool IsSpreadFrameInside(const CRect& rBox, const CPoint& ptAnchor, const CSize& frame);
    void RequestPortraitRedraw(int32_t nCountdown) { m_nPortraitRedrawCountdown = nCountdown, m_nPortraitRedraws++; }
    int32_t GetPortraitRedrawCount() const { return m_nPortraitRedraws; }
    CGameSpriteMarker& GetMarker() { return m_marker; }
    CGameSpriteMarker& GetDestinationMarker() { return m_markerDestination; }
    CImpactVisual& GetImpactVisual() { return m_impact; }
    CSound& GetOverlaySound() { return m_sndOverlay; }
    std::vector<std::unique_ptr<CParticleEmitter>>& GetEmitters() { return m_emitters; }
    const std::vector<CGroundItemEntry>& GetGroundItems() const { return m_groundItems; }
    int32_t GetGroundItemPage() const { return m_nGroundItemPage; }
    void SetGroundItemPage(int32_t n) { m_nGroundItemPage = n; }
    double GetArcSteps() const { return m_dArcSteps; }
    int8_t GetArcMode() const { return m_nArcMode; }
    double GetArcAngle() const { return m_dArcStartAngle; }
    const CPoint& GetArcStart() const { return m_ptArcStart; }
    void SetPrevPos(const CPoint& pt) { m_ptPrevPos = pt; }
    // The destination shown for its walking orders; x = -1 none.
    const CPoint& GetMoveDestination() const { return m_ptMoveDestination; }
    void SetMoveDestination(const CPoint& pt) { m_ptMoveDestination = pt; }
    int32_t GetBounceVelocity() const { return m_nBounceVelocity; }
    int32_t GetDeathChunkCount() const { return m_nDeathChunks; }
    int32_t GetLocatorDrawCount() const { return m_nLocatorDraws; }
    uint8_t GetLastLocatorDirection() const { return m_nLastLocatorDirection; }
    static constexpr int kOverlaySanctuary = 0, kOverlayEntangle = 1, kOverlayMinorGlobe = 2, kOverlayShield = 3,
                         kOverlayGrease = 4, kOverlayWeb = 5;

    int32_t m_nLocatorCountdown = 0;        // ticks the locator arrow stays (effect 307)
    uint8_t m_bInDarkness = 0;              // it stands in the dark
    int32_t m_nSpeakingCountdown = 0;       // ticks a spoken line still lasts
    int32_t m_nPortraitRedrawCountdown = 0; // updates its portrait is still redrawn
    int32_t m_nPortraitRedraws = 0;         // portrait redraws asked for
    uint8_t m_bMarkerFrozen = 0;            // a formation move holds the destination marker
    uint8_t m_bLevelUp = 0;                 // the portrait shows the level-up mark
    uint8_t m_bSecondPortraitMark = 0;      // the portrait shows mark 154
    uint8_t m_bDialogMark = 0;              // the portrait shows mark 153 (in a dialog)
    int32_t m_nBounceVelocity = 0;          // vertical speed of a bounce, pixels per tick
private:
    // One tick of the spread cells: rows age, the row of the tick is emptied
    // and refilled while the counter lasts.
    void SpreadStep();
    CGameSpriteMarker m_marker;             // the circle round its feet
    CGameSpriteMarker m_markerDestination;  // the mark where it walks to
    CSound m_sndOverlay;                    // the overlays' one looping sound
    CImpactVisual m_impact;                 // the blood or impact visual
    std::vector<std::unique_ptr<CParticleEmitter>> m_emitters; // its particle sprays; owned
    std::vector<CGroundItemEntry> m_groundItems; // items in piles nearby, flagged ones first
    int32_t m_nGroundItemPage = 0;          // page of that list shown
    CPoint m_ptArcStart{-1, -1};            // where the arc motion began
    int32_t m_nDeathChunks = 0;             // chunks the last violent death threw
    int32_t m_nLocatorDraws = 0;            // locator arrows drawn
    uint8_t m_nLastLocatorDirection = 0;    // the last arrow's sequence
    // ==== end of drawing, markers, the impact visual and arc moves ====

    // ==== Entering and leaving areas, the per-tick update ====
    void AddToAreaSteps(bool bDirect, const CPoint& pos);
    bool LeaveAsVisitor(CGameArea* pArea, bool bDelete);
    void AnnounceEntry();
    void PostStateMessage();
    void RegisterInArea(bool bAdd);
    void TakeOffAreaCounts();
    // True when it counted the sighting countdown down this update.
    bool UpdateSchedule(uint32_t nGameTime);
    void CountDownItemExpiry();
    void UpdateInfravision();
    void StepHitFlash();
    void StepParticleEmitters();
    bool RunSequence();
    bool EndDeathTwitches();
    bool IsWalkAllowed() const;
    void SetDownOnOwnCell(int32_t bOnlyIfRemoved);
    void CountNoticedDown();
    CResRef m_resAreaName;                  // the area last entered
    uint32_t m_bNoticed = 0;                // counted in its area's noticed enemies
    uint32_t m_bSightTestedWhilePaused = 0; // sighting tested once since the clock stopped
    uint8_t m_bReEvaluateEffects = 0;       // run the effect pass at the next update
    int32_t m_nSaveOutcomeTimer = 0;        // ticks to the next flush of save outcomes
    int32_t m_nButtonBarCountdown = 0;      // ticks until the button bar is restored
    int16_t m_nEvent11Cooldown = 0;         // cooldown of sound-set event 11
    uint32_t m_bUnderCursor = 0;            // under the pointer at the last update
    uint8_t m_nLastAreaPartyCount = 0;      // its area's party-member count at the last update
    int16_t m_nHitPulse = 0;                // hit pulse countdown
    CPoint m_ptAreaHit{-1, -1};             // where an area projectile last struck it
    int16_t m_nLastSentHitPoints = 0;       // hit points of the last state message sent
    int32_t m_nStateSyncWait = 0;           // updates a requested state message was held
    uint8_t m_bAreaExitMarker = 0;          // set by the travel action
    uint32_t m_bFrontListRequested = 0;     // move to the front list at the next update
    uint32_t m_bBackListRequested = 0;      // move to the back list at the next update
    uint32_t m_bSightTestDue = 0;           // a skipped update still tests sighting
    uint32_t m_bDamageSequenceEnded = 0;    // the damage sequence ran to its end
    // ==== end of entering and leaving areas, the per-tick update ====

    // ==== The action dispatcher and the actions it carries out itself
    //      (creature/SpriteActionDispatch.cpp, creature/SpriteActionBodies.cpp) ====
public:
    // What the dispatcher resolves before a body runs.
    enum EActionTarget : uint8_t {
        kActionTargetNone = 0,      // nothing
        kActionTargetCreature = 1,  // the target specifier, creatures only
        kActionTargetObject = 2,    // the target specifier, any scriptable object
        kActionTargetMarked = 3,    // GetActionTarget, which keeps the target markers
    };
    // One row of the creature's own action table. A body that runs takes
    // the creature and the resolved target (null when none could be had).
    struct CActionRow {
        const char* m_pszBody = nullptr;  // the body's name, for the table's readers
        uint8_t m_nTarget = kActionTargetNone;
        uint8_t m_bNeedsCreature = 0;     // fails with -2 before the body without a creature
        int16_t (*m_pfnRun)(CGameSprite& sprite, CGameObject* pTarget) = nullptr;
    };
    static constexpr int16_t kOwnActionIds = 358;  // ids 0..357 are looked up in the table
    // The row of an id, or null when the scriptable object's interpreter
    // carries it out (or answers -2 for it).
    static const CActionRow* GetActionRow(int16_t nId);
    // One step of the current action: the casting and attack-round timers,
    // the sleep filter, the dispatch and what its result means for the
    // queue, and the idle animation (with bIdle only).
    void StepCurrentAction(bool bIdle);
    // The dispatcher: the current action's body once; ids the table does
    // not list go to the scriptable object's interpreter.
    int16_t ExecuteAction() override;
    // Installs a copy of the action with everything that belongs to one
    // action reset.
    void SetCurrentAction(const CScriptAction& action) override;
    // The base's clearing; with nToPause a creature standing about pauses.
    void ClearAllActions(uint32_t nToPause) override;

    int32_t GetCastingTimer() const { return m_nCastingTimer; }
    void SetCastingTimer(int32_t n) { m_nCastingTimer = n; }
    bool GetCastingTimerKept() const { return m_bCastingTimerKept != 0; }
    void SetCastingTimerKept(bool b) { m_bCastingTimerKept = b ? 1 : 0; }
    bool GetCastingTimerOwned() const { return m_bCastingTimerOwned != 0; }
    void SetCastingTimerOwned(bool b) { m_bCastingTimerOwned = b ? 1 : 0; }
    int32_t GetAttackRoundStep() const { return m_nAttackRoundStep; }
    void SetAttackRoundStep(int32_t n) { m_nAttackRoundStep = n; }
    int32_t GetIdleSteps() const { return m_nIdleSteps; }
    void SetIdleSteps(int32_t n) { m_nIdleSteps = n; }
    int16_t GetLastActionId() const { return m_nLastActionId; }
    bool GetSequenceLocked() const { return m_bSequenceLocked != 0; }
    void SetSequenceLocked(bool b) { m_bSequenceLocked = b ? 1 : 0; }
    bool GetCastDisrupted() const { return m_bCastDisrupted != 0; }
    void SetCastDisrupted(bool b) { m_bCastDisrupted = b ? 1 : 0; }
    bool GetStandStillAllowed() const { return m_bStandStillAllowed != 0; }
    uint8_t GetActionWeaponSlot() const { return m_nActionWeaponSlot; }
    uint8_t GetActionWeaponAbility() const { return m_nActionWeaponAbility; }
    // The record's kit value: its high half into the field's first word.
    void SetKitRaw(uint32_t nKit) { m_baseStats.SetKit(nKit); }
    // The class-table abilities of the levels by which each class part of
    // the current statistics exceeds an older block: granted (Add) or
    // taken back (Remove). A block with its levels at 0 covers them all.
    void RemoveClassAbilities(const CDerivedStats& older);
    void AddClassAbilities(const CDerivedStats& older, int32_t bFeedback);

    // ---- The attack actions (creature/SpriteAttack.cpp) ----
    // Actions 3, 98 and 105: one step of the attack on the target (null
    // when none could be had): the target and the weapon checked, the
    // battle music kept going, then a swing in reach and sight, else a
    // step closer. 105 ends at the first round boundary after its start.
    int16_t AttackTarget(CGameObject* pTarget);
    // Action 134: the same on the action's third object, which moves on to
    // the nearest object the target specifier matches when it is lost.
    int16_t AttackReevaluate();
    // Whether the target stands within the weapon's reach (one cell more
    // while a swing is under way); a ranged ability measures straight.
    bool IsInAttackReach(const CGameSprite& target, const uint8_t* pAbility, const CItem* pLauncher) const;
    int16_t GetAttackApproachCount() const { return m_nAttackCounter; }

    // ---- Thievery (creature/SpriteThievery.cpp, creature/SpritePickPocket.cpp)
    //      and leaving the area (creature/SpriteLeaving.cpp) ----
    int16_t TryStealth();
    int16_t PickPocket(CGameObject* pTarget);
    int16_t RemoveTrap(CGameObject* pTarget);
    // Leaving through a travel region (the object's own LeaveArea stays
    // beside it).
    int16_t LeaveArea(CGameObject* pTarget);
    using CGameAIObject::LeaveArea;
    int16_t PickLock(CGameObject* pTarget);
    int16_t ForceLock(CGameObject* pTarget);
    // Action 149 (creature/SpriteWeaponChoice.cpp): the melee ability of
    // the weapon slots with the highest damage (the later on a tie), else
    // the fist; -2 while a created weapon is held.
    int16_t EquipBestMeleeWeapon();
    // Action 174: ammunition that fits a launcher in a weapon slot, else a
    // thrown weapon, else the best melee weapon; -2 while a created weapon
    // or an off-hand weapon is held.
    int16_t EquipRangedWeapon();
    // Actions 11, 14 and 20: nothing to do; -1.
    int16_t FinishAtOnce(CGameObject* pTarget) { (void)pTarget; return kActionDone; }

    // ---- Stances, a rampage, doors, spent copies and items handed over ----
    //      (creature/SpriteStanceActions.cpp, SpriteDoorUse.cpp,
    //      SpriteSpendCopy.cpp, SpriteItemHandOver.cpp)
    // Actions 296, 13 and 33: modal state 1, 2 (with feedback 52) or 4;
    // -2 while the creature leads the selection and an order waits for its
    // target, else -1.
    int16_t StartModalState1();
    int16_t StartModalState2();
    int16_t StartModalState4();
    // Action 24: unless a scripted sequence or the world screen's hold is
    // on, stops (first run only) and puts the endless random walk (200) at
    // the head of the queue; -1.
    int16_t HoldStill();
    // Action 124: one step of a rampage counted down by the first integer;
    // the step goes back on the queue behind an attack on the nearest
    // creature (a quarter of the steps, or always with statistic 144) or
    // enemy, else behind a wait of 6 when no enemy is near; -1.
    int16_t BerserkStep();
    // Action 142: a selected, controllable party member opens or closes
    // the door whose id is the first integer when one of its use points is
    // within 64 pixels (y counting 4/3) and stops the rest of the
    // selection; -1, -2 without the door, 1 on every later run.
    int16_t UseDoorForSelection();
    // Action 147: one memorised copy of the spell named by the first
    // string (else by the spell number of the first integer) is spent;
    // -1 whether or not one was there.
    int16_t SpendMemorizedSpellAction();
    // The first castable copy of that name in its book's level list is
    // spent (a level slot for a class-19 wizard spell, whose buttons the
    // slot adjusts), and the quick buttons of the spell count one less. A
    // spell that does not load, or whose level the book lacks, spends
    // nothing.
    void SpendMemorizedCopy(const CResRef& name);
    // Action 150: a party member target is served at the store of the
    // first string; any other creature hears strref 7489. -1; -2 without
    // a target.
    int16_t OpenStoreWith(CGameObject* pTarget);
    // Action 224: every item that may be dropped (never the fist) goes to
    // the first controllable party member that takes it, else onto the
    // ground pile at the creature's feet; -1.
    int16_t GiveItemsToParty();
    // Action 258: the first backpack item (18..33 for a party member,
    // 15..34 otherwise) that the slot of the first integer takes changes
    // places with that slot's item; -1, and a slot outside 0..38 changes
    // nothing.
    int16_t SwapSlotWithInventory();

private:
    // The selection's leader while an order waits for its target point.
    bool LeadsWaitingOrder() const;
    // Every other selected creature stops what it does; a walk to a point
    // keeps going but is not tried again once it stops.
    void StopOtherSelected();

private:
    static const CActionRow* BuildActionRows();
    // The bodies written into the dispatcher and the preparations before
    // the bodies of others (creature/SpriteActionBodies.cpp).
    int16_t IdleStepAction();
    int16_t NoInterruptAction();
    int16_t PauseScriptsAction();
    int16_t StandStillAction();
    int16_t TimesTalkedToAction();
    int16_t SetNamesAction();
    int16_t TakeGoldAction();
    int16_t SetSequenceAction();
    int16_t FollowInViewAction();
    int16_t WorldMapNameAction();
    int16_t DebugKeyAction();
    int16_t SetSpecifierAction();
    int16_t PartyDialogAction();
    int16_t MoraleEffectAction(CGameObject* pTarget);
    int16_t AnimationChangeAction();
    int16_t ExpireTargetEffectsAction(CGameObject* pTarget);
    int16_t DestroyInventoryAction();
    int16_t SetKitAction();
    int16_t SetClassFlagAction();
    int16_t ClearClassFlagAction();
    int16_t DialogNowAction(CGameObject* pTarget);
    int16_t VisualEffectMoveAction();
    int16_t AttackMotionAction();
    int16_t WalkToPointAction();
    int16_t GuardPointAction();
    // A copy of the derived statistics with every class level 0, so that
    // every ability of every level counts as changed.
    CDerivedStats LevelsZeroCopy() const;
    void StepIdleAnimation();

public:
    // Whom an immediate dialog talks to: the creature target, or the
    // party's protagonist without one (null when neither can be had).
    CGameObject* GetDialogNowTarget(CGameObject* pTarget) const;

private:
    struct CCastSpellDeleter {
        void operator()(class CSpellLink* p) const;
    };
    struct CCastProjectileDeleter {
        void operator()(class CProjectile* p) const;
    };
    uint32_t m_bCastingTimerKept = 0;        // the casting timer is not released at 100
    uint32_t m_bCastingTimerOwned = 0;       // the current action claimed the casting timer
    int32_t m_nApproachSteps = 0;            // steps spent reaching a target
    uint32_t m_bActionEngaged = 0;           // the body has reached and faced its target
    uint32_t m_bWaitingForAreaTransition = 0; // an area move waits for the host
    std::unique_ptr<CSpellLink, CCastSpellDeleter> m_pCastSpell; // the spell being cast; owned
    CItem* m_pUseItem = nullptr;             // the item being used; not owned
    std::unique_ptr<CProjectile, CCastProjectileDeleter> m_pCastProjectile; // built for the cast or use; owned
    uint8_t m_nActionWeaponSlot = 0;         // the selected weapon slot when the action began
    uint8_t m_nActionWeaponAbility = 0;      // and its ability
    int16_t m_nAttackCounter = 0;            // attack steps without a swing (no sight, out of reach)
    uint8_t m_bAttackDue = 0;                // the attack slot of the round is made; a new action clears it
    uint32_t m_bSwinging = 0;                // an attack of the round is under way: one cell more reach
    int32_t m_nDialogRequestState = 0;       // the dialog request to the host
    int32_t m_nMoveCounter = 0;              // the walk to a point's re-plan timer
    // ==== end of the action dispatcher ====

    // ==== Names, speech, feedback lines, update gating, modal states and
    //      attached visuals (creature/SpriteSpeech.cpp, SpriteFeedback.cpp,
    //      SpriteGating.cpp, SpriteVisuals.cpp) ====
public:
    // A feedback line asked for while a dialog holds the message window;
    // replayed once the dialog is over.
    struct CFeedbackRecord {
        uint16_t m_nKind = 0;
        int32_t m_nA = 0, m_nB = 0, m_nC = 0, m_nD = 0, m_nE = 0;
        CString m_strText;
    };
    static constexpr uint8_t kModalNone = 0, kModalSinging = 1, kModalSearching = 2, kModalHiding = 3,
                             kModalTurning = 4;
    static constexpr int32_t kFeedbackThrottle = 100;  // AI steps a throttled line stays quiet
    // The name a name reference stands for: the party member's name for a
    // code -7..-2 (empty when that slot is empty), else the talk table's text.
    static CString GetNameOfRef(int32_t nRef);
    // A spoken line: its sound on the speech channel at the creature, its
    // trimmed text (when any is left) in the world screen's message window.
    void DisplaySpeech(int32_t nName, int32_t nText, uint32_t rgbName, uint32_t rgbText);
    // Sees invisible creatures: statistic 81 set, or the game-over mode.
    bool CanSeeInvisible() const override;
    // In a dialog: mode 1 with the flag set, or running a dialog action.
    bool IsInDialog() const;
    static bool IsDialogAction(int16_t nActionId);
    // The greeting of the creature spoken to (its sound-set line 20 after
    // the first talk, else 1).
    void PlayDialogGreeting(CGameSprite* pTarget);
    // The interrupt-dialog message's run: ends or interrupts the world
    // screen's dialog as its flags say, and takes the creature out of its
    // own dialog action.
    void BreakDialog(bool bAtOnce);
    // The portrait's mark 154 (message 98); storing it redraws the portrait.
    void SetPortraitIconFlag(uint32_t n);
    uint32_t GetPortraitIconFlag() const { return m_bSecondPortraitMark; }
    // Replays the feedback lines kept during a dialog (oldest first) once the
    // game mode is neither dialog mode, and counts the two throttles down;
    // once per AI step.
    void ReplayDeferredFeedback();
    const std::vector<CFeedbackRecord>& GetDeferredFeedback() const { return m_lstDeferredFeedback; }
    int32_t GetFeedbackThrottle(int n) const { return n == 0 ? m_nFeedbackCooldown1 : m_nFeedbackCooldown2; }
    // Clears the throttles' shown flags (a new current action).
    void ClearFeedbackThrottles() { m_bFeedbackShown[0] = m_bFeedbackShown[1] = 0; }
    // False, marking the item identified, when the selected weapon is cursed.
    bool CanLeaveSelectedWeapon();
    // Due this tick: its turn by the update mask; decides full or light
    // update (skip counter, light-update flag) for idle creatures while
    // battle music plays.
    bool ShouldUpdate(bool bClockRunning, uint32_t nCounter) const override;
    bool GetLightUpdate() const { return m_bSightTestDue != 0; }
    // The area's visibility stamp seen at its last visibility update.
    void SetVisibilityStampSeen(uint8_t n) { m_nVisibilityStampSeen = n; }
    // How lit it stands, -38 (black) .. 50 (full light); 0 at night light.
    int8_t GetLightLevel() const;
    // Percentage to notice a secret door by class and race; 100 searching.
    int32_t GetSecretDoorDetectionChance() const;
    // Removes the first component of that name: kind 1 VVC, 2 BAM.
    void DetachVisualEffect(const CResRef& resRef, uint8_t nKind);
    CCreatureSyncState& GetLastSentState() { return m_lastSentState; }
private:
    void PostFeedbackStrref(int32_t nText, uint32_t rgbText);
    void PostFeedbackLine(const CString& strLine, uint32_t rgbText, bool bEveryMode = false);
    void PostSoundSetEntry(uint8_t nEntry);
    void FeedbackPartyLines(uint16_t nKind, int32_t a, int32_t d, uint32_t nGate);
    void FeedbackLines(uint16_t nKind, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, const CString& strText,
                       uint32_t nGate);
    bool PassThrottle(int n, int32_t a);
    void LeaveWorld();
    void ReturnToWorld();
    std::vector<CFeedbackRecord> m_lstDeferredFeedback; // lines kept during a dialog, oldest first
    uint8_t m_bFeedbackShown[2] = {};       // kinds 14 and 15 shown in this action
    uint8_t m_nVisibilityStampSeen = 0;     // the area's stamp at its last visibility update
    CCreatureSyncState m_lastSentState;     // the state last sent to the other players
    // ==== end of names, speech, feedback lines, gating, modal states and visuals ====

    // ==== The pointer, selection and the sound set (creature/SpritePointer.cpp,
    // creature/SpriteSoundSet.cpp) ====
public:
    // Whether a world point hits it: seen lately, present, alive, not a
    // shimmering invisible stranger, statistic 169 clear; then the point
    // must lie in its selection rectangle (edges included) and within the
    // circle of the rectangle's right edge, dy counted 4/3 for the view.
    bool IsOver(const CPoint& pt) const override;
    // The pointer over it by the bar and the game's input state, or its
    // tooltip once the pointer has rested the options' tooltip delay.
    void SetCursor(uint32_t nHoverTicks) override;
    // Its name and health as the pointer's tooltip; a party member's at
    // once with bImmediate.
    void UpdateTooltip(uint8_t bImmediate = 0);
    // A click: selects it, or gives the selected group an order aimed at
    // it, by the game's input state and its allegiance.
    void OnLeftClick(const CPoint& pt) override;
    // Seen lately: it speaks its selection line (event 20), forced.
    void OnRightClick(const CPoint& pt) override;
    // Into and out of the game's selected group; selecting asks for the
    // selection sound and the next order's acknowledgement.
    void Select();
    void Unselect();
    // Kinds 1..9 test kit bits 0x40..0x4000, kind 10 bit 31.
    bool IsKitKind(int32_t nKind) const;
    // While set a click on it does not change the selection.
    bool IsYellowMarked() const { return m_bYellowMark != 0; }
    void SetYellowMark(bool b) { m_bYellowMark = b ? 1 : 0; }

    // Speaks a line of an event kind 1..44: bShowText lets its text show,
    // bSetSpeaking starts the speaking countdown, bForce passes over the
    // frequency options of events 20 and 22.
    void PlaySoundSetEntry(uint8_t nEvent, uint8_t bShowText = 1, uint8_t bSetSpeaking = 0, uint8_t bForce = 0);
    // Speaks the line of one slot 0..99; bOverhead floats its text too.
    void PlaySoundSetIndex(uint32_t nSlot, uint8_t bOverhead);
    // The slot the event would speak, its counters advanced; -1 when the
    // event has no line (nothing valid there, or an unknown event).
    int32_t PickSoundSetSlot(uint8_t nEvent);
    // Ticks the slot's line lasts at the configured frame rate; 0 outside
    // 0..99.
    int32_t GetSoundSetLineDuration(int32_t nSlot);
    // The run of valid slots from nStart, at most nCount long.
    int32_t CountValidSounds(int32_t nStart, int32_t nCount) const;
    // Whether it may speak now; bDying lets a dead creature speak its
    // dying cry. pOut, when given, receives -1.
    bool CanSpeak(bool bDying, int32_t* pOut = nullptr) const;
    // Footsteps and ambient sound on 18 (party) or 19, armour on 20, the
    // fall on 15, all in its area.
    void SetSoundChannels(bool bPartyMember);
    int32_t GetSpeakingCountdown() const { return m_nSpeakingCountdown; }
    int16_t GetSelectionCounter() const { return m_nSelectionCounter; }
    int16_t GetCommandCounter() const { return m_nCommandCounter; }
    int16_t GetCommandsSinceRare() const { return m_nCommandsSinceRare; }
    int16_t GetRareLineIndex() const { return m_nRareLineIndex; }
    bool IsCommandPending() const { return m_bCommandPending != 0; }
    // The slot of the line last spoken (-1 none) and whether a sound of it
    // started.
    int32_t GetLastSpokenSlot() const { return m_nLastSpokenSlot; }

private:
    // A line of the sound set ready to play: the talk table's text and
    // sound of a slot, and where the sound goes.
    struct CVoiceLine;
    bool FetchVoiceLine(int32_t nSlot, CVoiceLine& line, bool bCached) const;
    // The custom voice's sound name for a slot, when it replaces the line's
    // sound; false when it does not.
    bool GetCustomVoiceSound(int32_t nSlot, CResRef& sound) const;
    // The slot of an event by the table (-1 none), the counters advanced;
    // bPick follows PickSoundSetSlot's rules.
    int32_t ChooseSoundSetSlot(uint8_t nEvent, bool bPick, bool& bCached);
    int32_t PlayVoiceLine(CVoiceLine& line, bool bFlat, bool bOwnSound);
    void ShowVoiceText(const CString& strText);
    void FloatVoiceText(const CString& strText);
    void PlayAnimationVoiceList(int16_t nList);
    bool IsOurs() const;
    void CancelPendingOrder() const;
    void TakeAsTarget();
    void SelectByClick();

    int16_t m_nSelectionCounter = 0;     // selection acknowledgements spoken
    int16_t m_nCommandsSinceRare = 0;    // order acknowledgements since the last rare line
    int16_t m_nRareLineIndex = 0;        // the next rare line picked for a message
    int16_t m_nCommandCounter = 0;       // order acknowledgements
    uint32_t m_bCommandPending = 0;      // the next order is acknowledged; set by selecting
    uint8_t m_bYellowMark = 0;           // clicks leave the selection alone
    uint8_t m_bGeneratedMark = 0;        // made by character generation
    int32_t m_nLastSpokenSlot = -1;      // slot of the last line spoken
    // ==== end of the pointer, selection and the sound set ====

    // ==== effects turned away by its protections ====
public:
    // Worked off on every AI update, emptied when the creature goes.
    CRepelledEffectQueue& GetRepelledEffectQueue() { return m_repelledEffects; }

private:
    CRepelledEffectQueue m_repelledEffects;  // effects turned away, waiting for the next AI update
    // ==== end of effects turned away ====

    // ==== Equipping bookkeeping (creature/Item.cpp) ====
public:
    // Set by the outermost CItem::Equip while it runs: nested calls (an
    // equipping effect that redraws the whole creature) see it set.
    uint32_t GetEquipping() const { return m_bEquipping; }
    void SetEquipping(uint32_t b) { m_bEquipping = b; }
    // Set by EquipAll; the outermost CItem::Equip then draws its item again.
    uint32_t GetReequipRequested() const { return m_bReequipRequested; }
    void SetReequipRequested(uint32_t b) { m_bReequipRequested = b; }

private:
    uint32_t m_bEquipping = 0;              // an equipping is under way
    uint32_t m_bReequipRequested = 0;       // the whole creature was redrawn meanwhile
    // ==== end of equipping bookkeeping ====

    // ==== Item drops, containers and swing sounds (creature/SpriteDrops.cpp, creature/SpriteSwing.cpp) ====
public:
    // Drops a slot's item into the container under (x, y), a new ground
    // container made there when none stands, or into the ground pile at
    // the creature for (-1, -1). -2 when no container can be found or made
    // (the item stays); -1 otherwise, also when the slot is the fist, empty
    // or its item may not be dropped.
    int16_t DropItemToGround(int16_t nSlot, int32_t x, int32_t y);
    // The same for an item in no slot (owned by the creature until it is
    // dropped; an item that may not be dropped stays the caller's).
    int16_t DropBagItemAtPoint(CItem* pItem, int32_t x, int32_t y);
    // Action 9: the item named by the action's first string, from a slot
    // or else from a bag, dropped at the action's point.
    int16_t DropItemAtPoint();
    // Everything droppable and the gold into one ground pile; with
    // bFlaggedOnly only items whose header flags have 0x1, with
    // bGeneralOnly only slots 15..34. -2, nothing changed, when the pile
    // cannot be made.
    int16_t DropAllItems(uint8_t bFlaggedOnly, uint32_t bGeneralOnly);
    // Action 15: hands the item named by the action's first string to the
    // target creature.
    int16_t GiveItem(CGameObject* pTarget);
    // Action 107: walks by the action's point taken as search-map cells.
    int16_t MoveByCellOffset();
    // Action 112: a selected party member opens the target container.
    int16_t UseContainer();
    // Actions 128 and 129: sequence 14 until the animation's sequence flag
    // is set, sequence 15 until it is clear.
    int16_t RaiseAnimationFlag();
    int16_t LowerAnimationFlag();
    // One item of that name out of the first bag that holds it, as a new
    // item the caller owns; null when no bag does.
    CItem* TakeItemFromBags(const CResRef& item);
    // The sound of one swing of the weapon (fired from the launcher, when
    // given) at the creature's position.
    void PlaySwingSound(const CItem* pWeapon, const CItem* pLauncher);
    // What PlaySwingSound plays: the sound's name and channel; false when
    // the swing is silent.
    bool ChooseSwingSound(const CItem* pWeapon, const CItem* pLauncher, CResRef& sound, int32_t& nChannel);

private:
    // The container a drop at (x, y) goes into (see DropItemToGround);
    // null when none can be found or made.
    CGameContainer* FindDropContainer(int32_t x, int32_t y);
    // The ground pile at the creature, made when none lies there; null
    // when it cannot be made.
    CGameContainer* GroundPile();
    // A slot whose item leaves (dropped or given): its equipping brought up
    // to date, the fist selected when the weapon in hand leaves, the slot
    // left empty; the item itself is the caller's business by then.
    void EmptyDroppedSlot(int nSlot);
    // ==== end of item drops, containers and swing sounds ====

    // ==== Weapon choice, animation actions and running away
    //      (creature/SpriteWeaponSelect.cpp, SpriteAnimActions.cpp, SpriteFlee.cpp) ====
public:
    // Action 92: int 1 the slot, int 2 the ability; -1.
    int16_t SelectWeaponAction();
    // With an item: whether it is the kind of launcher the ability needs.
    // Without: true for an ability that needs none, else whether one is in
    // a weapon slot.
    bool IsMatchingLauncher(const uint8_t* pAbility, const CItem* pItem) const;
    // Actions 38 and 339: swings timed like a round of attacks.
    int16_t PlayAttackRound();
    // Action 39: the damage sequence once, then the ready stance.
    int16_t PlayDamageSequence();
    // Actions 40 and 290: lies dead for int 1 steps, then gets up.
    int16_t PlayDead();
    // Actions 29, 184, 354 and 355: runs from the target for int 1 + 1
    // steps, striking at enemies in reach.
    int16_t FleeFrom(CGameObject* pTarget);
    // One step of a round of attacks at the target (creature/SpriteStrike.cpp):
    // the round's start, its phase read from the timing bitmap by the step
    // and the swing speed, and at a hit step the attack itself: the rolls,
    // the damage and the weapon's effects by hand or by projectile, the
    // charges spent and the target told. -2 when the attack cannot go on,
    // 1 where the round may give way, else 0.
    int16_t Swing(CGameObject* pTarget);
    int16_t GetFleeSteps() const { return m_nFleeSteps; }
    void SetFleeSteps(int16_t n) { m_nFleeSteps = n; }
    // The round's swing speed, 0..10: the row of the timing bitmap.
    int16_t GetAttackRoundRow() const { return m_nAttackRoundRow; }
    int16_t GetDamageSequenceSteps() const { return m_nDamageSequenceSteps; }
    bool GetSwingFlag() const { return m_bSwinging != 0; }
    bool GetAttackDue() const { return m_bAttackDue != 0; }
    bool GetOffHandAttack() const { return m_bOffHandAttack != 0; }
    uint16_t GetAttackActivity() const { return m_nAttackActivity; }
    int32_t GetHalfAttackCount() const { return m_nHalfAttackCount; }
    void SetHalfAttackCount(int32_t n) { m_nHalfAttackCount = n; }
    const CProjectile* GetPreparedProjectile() const { return m_pPreparedProjectile.get(); }
    // One more use of the weapon in the character statistics' tally.
    void CountWeaponUse(const CResRef& item) { m_characterStats.RecordWeaponUse(item); }
    // A creature living under the ground comes up to attack (sequence 14):
    // 0 when it starts coming up, -1 when it is not one, already up or
    // already coming up.
    int16_t EmergeForAttack();
    // Refreshes whether the party sees the creature (its sighting update)
    // and answers the count: above 0 while seen lately.
    int16_t UpdateSeenByParty();

private:
    // The weapon-slot phases of a round (timing values 10..14): which
    // attacks of the round are made, and with which hand.
    void SetUpAttackSlot(int32_t nSlot, int32_t nAttacks);
    // What a swing attacks with: the item of the slot (the fist's when the
    // slot is empty, none when that is too), its ability (all zero when it
    // has none) and, for a ranged ability, the launcher (none without one).
    struct CSwingWeapon {
        CItem* m_pItem;             // not owned
        int m_nSlot;                // the slot it is in
        int16_t m_nAbility;         // the ability's index
        const uint8_t* m_pAbility;  // the ability's 56 bytes
        CItem* m_pLauncher;         // not owned
    };
    // The attack of a hit step against the creature: by projectile (Shoot)
    // or by hand (Strike) when the attack is due, then the after-attack
    // steps: a charge spent, a used-up item handled, the target told.
    void MakeAttack(CGameSprite& target, const CSwingWeapon& w);
    void Shoot(CGameSprite& target, const CSwingWeapon& w, bool bImmune);
    void Strike(CGameSprite& target, const CSwingWeapon& w, bool bImmune);
    // The melee hit's effects beside the damage: copies of the creature's
    // own melee hit effects, then the ability's by their target kinds.
    void HandOutMeleeHit(CGameSprite& target, const CSwingWeapon& w);
    void FinishAttack(CGameSprite& target, const CSwingWeapon& w, bool bDue);
    // A new damage effect of the swing (the caller owns it).
    CGameEffect* RollAttackDamage(CGameSprite& target, const CSwingWeapon& w, int32_t bCritical);
    // Posts the sequence unless it is the current one.
    void ShowSequenceOnce(int16_t nSequence);
    // The swing's steps: the item and ability of the chosen slot (the fist
    // for an empty one, a weapon picked for later), the round's start with
    // its swing speed and projectile, the phase of the step from the timing
    // bitmap, and what the phase does (the swing's result).
    void LoadSwingWeapon(CSwingWeapon& w);
    void StartAttackRound(const CSwingWeapon& w);
    uint8_t ReadAttackPhase();
    void StandReadyToAttack();
    int16_t ActOnAttackPhase(uint8_t nPhase, CGameSprite* pTarget, const CSwingWeapon& w);
    // A new projectile for the next shot of the ability; the old one goes.
    void PrepareProjectile(const uint8_t* pAbility);
    // An effect of the weapon's melee hit, owned, to its receivers by its
    // target kind.
    void HandOutMeleeEffect(CGameEffect* pEffect, CGameSprite& target);
    // The attack actions' shared steps (creature/SpriteAttack.cpp): what is
    // wrong with the target (0 nothing), the target lost to scripts
    // (trigger 38), a weapon that cannot attack (trigger 9 naming it), the
    // battle cry and music, a swing in reach and a step closer.
    uint8_t CheckAttackTarget(CGameSprite* pTarget);
    void PostAttackTargetLost();
    void PostWeaponUnusable(const CItem& item);
    static bool IsUnusableWeapon(const CItem& item, int nAbility, const uint8_t* pAbility);
    void ShoutBattleCry();
    void KeepBattleMusic(const CGameSprite& target);
    bool HasAttackSight(const CGameSprite& target, int32_t nRange) const;
    int16_t SwingInReach(CGameSprite& target);
    int16_t ApproachAttackTarget(CGameSprite& target);
    // The end of an attack on a target that cannot be attacked (a problem
    // CheckAttackTarget found): the result, with the pause, the trigger or
    // the path cleared that the problem asks for.
    int16_t RefuseAttackTarget(uint8_t nProblem, CGameSprite* pTarget);
    // The selected weapon's item (null when the slot is empty) and ability
    // (null when it has none).
    const uint8_t* GetAttackAbility(CItem*& pItem);
    // Action 134's extra refusal: a target whose scripts are paused while
    // the visible area shows that.
    static bool IsHeldByPausedScripts(const CGameSprite& target);
    // Action 134 with its target lost: the nearest object its specifier
    // matches becomes the third object (1), else -1 (none) or -2.
    int16_t FindNewAttackTarget();
    // Action 134 out of reach or sight: every p-th step the specifier is
    // decoded again and followed; a step closer.
    int16_t ReevaluateApproach(CGameSprite& target);

    int16_t m_nFleeSteps = 0;             // steps run away; kept across actions until a flight ends
    int16_t m_nAttackRoundRow = 0;        // swing speed of the round: row of its timing bitmap
    int16_t m_nDamageSequenceSteps = 0;   // steps spent in action 39
    uint32_t m_bOffHandAttack = 0;        // the attack under way is the off hand's; a new action clears it
    uint16_t m_nAttackActivity = 0;       // 3 after a swing, 22 after a step toward the target
    uint8_t m_bHalfAttack = 0;            // set and cleared while a fractional rate's attack is set up
    int32_t m_nHalfAttackCount = 0;       // rounds that reached a fractional rate's extra attack; never reset
    // The projectile of the next ranged shot; owned until fired.
    std::unique_ptr<CProjectile, CCastProjectileDeleter> m_pPreparedProjectile;
    // ==== end of weapon choice, animation actions and running away ====

    // ==== Casting spells: the bodies of actions 31, 191, 95 and 192, the
    //      casting glow and sounds, and the spell-range test
    //      (creature/SpriteCast.cpp, creature/SpriteCastGlow.cpp) ====
public:
    // The body of actions 31 and 191: the spell cast at an object (null
    // when the dispatcher could not resolve one). Over several AI steps it
    // turns, walks into range and sight, waits for the casting timer,
    // claims it (spending the memorised copy for 31), conjures for the
    // casting time and releases.
    int16_t CastSpellAtObject(CGameAIObject* pTarget);
    // The body of actions 95 and 192: the same at the action's point.
    int16_t CastSpellAtPoint();
    using CGameAIObject::CastSpellAtPoint;
    // When casting begins: the voiced casting sound on channel 4 (graphics
    // 9..16, casting time at least 1), the glow or sparkle effect unless the
    // creature is concealed or glows are off, and the spell's own casting
    // effects handed out by target kind. Nothing without spell or ability.
    void StartCastingGlow(const CSpellLink* pSpell, const uint8_t* pAbility, const CPoint& pt);
    // The name StartCastingGlow voices: "CHA_", voice, kind and number.
    CResRef GetCastingGlowSound(const CSpellLink& spell, const uint8_t* pAbility) const;
    // The spell's own sound on channel 4, stopping the casting sound.
    void PlaySpellSound(const CSpellLink* pSpell, const uint8_t* pAbility);
    // Whether the point lies within the range of the ability for its
    // caster level (range + 2 cells; 65535 anywhere); false without one.
    bool InSpellRange(const CSpellLink* pSpell, const CPoint& pt) const;
    // One level slot of a wizard level (1..9): the first castable copy of
    // every distinct spell is spent, with bLeaveOut all but the named one
    // (creature/SpriteMemorization.cpp).
    void SpendMageLevelSlot(int32_t nLevel, const CResRef& spell, bool bLeaveOut);
    // Spends a castable memorised copy of the spell as a cast does (see
    // SpendMemorizedSpell with a link); false when the spell is missing, its
    // kind is locked or no copy is castable.
    bool SpendMemorizedSpell(const CResRef& spell);
    int16_t GetCastingLevel() const { return m_nCastingLevel; }
    // The sound the casting voice and the spell's own sound play on.
    const CSound& GetCastingSound() const { return m_sndCasting; }
    // Further targets picked for a multi-target cast or use, in picking
    // order; the game aims the order itself at the first.
    std::vector<int32_t> m_lstExtraTargetIds;
    std::vector<CPoint> m_lstExtraTargetPoints;
    // The picks still to serve once the action's own target has been: the
    // lists emptied, their first entries left out.
    std::vector<int32_t> TakeFurtherTargetIds();
    std::vector<CPoint> TakeFurtherTargetPoints();

private:
    // One step of either body; pTarget null for the point form.
    int16_t CastSpellStep(CGameAIObject* pTarget, bool bAtPoint);
    void RefuseConcealedTarget(const CGameSprite& target);
    int16_t ApproachForCast(CGameAIObject* pTarget, const CPoint& pt, const CResRef& name);
    int16_t ClaimCast(CGameAIObject* pTarget, const CResRef& name, bool bAtPoint);
    void BreakConcealmentForCast();
    bool SpendMemorizedCopy(const CSpellLink& spell, const CResRef& name);
    bool CastFailsAtRelease();
    void ReleaseCast(CGameAIObject* pTarget, const CPoint& pt, int32_t nAbility, bool bAtPoint);
    void CastAtExtraTargets(const CResRef& name, bool bAtPoint);
    void AnnounceCast(const CSpellLink& spell, const CGameObject* pTarget, bool bAtPoint);
    void HandOutCastingEffects(const CSpellLink& spell);
    // The casting sound plays the name here on channel 4, and is sent on.
    void PlayCastingSound(const CResRef& name);

    CSound m_sndCasting;                  // the casting voice, then the spell's own sound
    int16_t m_nCastingLevel = 1;          // the caster level of the cast under way
    // ==== end of casting spells ====

    // ==== Using items (creature/SpriteUseItem.cpp) ====
public:
    // The body of action 34: ability int 2 of the carried item (string 1 by
    // name, else the slot int 1) aimed at the target; over several steps it
    // walks into reach, turns, waits for the casting timer, then fires the
    // ability, spends a charge and ends with -1. -2 when it cannot be used.
    int16_t UseItem(CGameAIObject* pTarget);
    // The body of action 97: the same aimed at the action's point.
    int16_t UseItemPoint();
    CItem* GetUseItem() const { return m_pUseItem; }
    int16_t GetUseItemSlot() const { return m_nUseItemSlot; }
    int16_t GetUseItemAbility() const { return m_nUseItemAbility; }
    // Once set, the body has come into reach and faced its aim: the reach
    // allows one cell more.
    bool GetActionEngaged() const { return m_bActionEngaged != 0; }
    void SetActionEngaged(bool b) { m_bActionEngaged = b ? 1 : 0; }

private:
    // One step of either body; pTarget null for the point form.
    int16_t UseItemStep(CGameAIObject* pTarget, bool bAtPoint);
    // Finds the action's item into m_pUseItem and m_nUseItemSlot and its
    // ability into m_nUseItemAbility; the ability, or null when the action
    // must fail.
    const uint8_t* LookUpUseItem(bool bCheckString2);
    // Out of reach of the aim: the walk's result, with arrival turned into
    // 1 so that the next step tests the reach again. kActionDone in reach.
    int16_t ReachForUse(CGameAIObject* pTarget, const CPoint& aim, const uint8_t* pAbility, bool bAtPoint);
    // The quick buttons that show the used slot and ability, and the bar.
    void UpdateUseItemButtons();

    int16_t m_nUseItemSlot = -1;          // the slot m_pUseItem was found in
    int16_t m_nUseItemAbility = 0;        // the ability of it being used
    // ==== end of using items ====

    // ==== Dialog actions and the alert to those within hearing
    //      (creature/SpriteDialogActions.cpp) ====
public:
    // Actions 8 and 265: walks into reach of the target, then starts the
    // speaker's own dialog with it. 265 starts a dialog that does not pause
    // the game even while another conversation runs; 8 waits.
    int16_t TalkTo(CGameObject* pTarget);
    // Action 139, the player's order to talk: both sides are checked, the
    // speaker walks into reach, comes out of concealment, and the target's
    // dialog starts with the speaker answering it.
    int16_t PlayerTalkTo(CGameObject* pTarget);
    // Actions 137, 198, 266, 267, 293, 294 and 334: a dialog with the target
    // at once, without walking.
    int16_t StartDialogNow(CGameObject* pTarget);
    // Action 138: the creature's dialog becomes the action's first string.
    int16_t SetDialogAction();
    // Action 168: the speaker's interaction dialog with the target.
    int16_t Interact(CGameObject* pTarget);
    // Action 17: trigger 3 naming the creature to every object within its
    // hearing range, itself included, whatever stands between; done after
    // one step.
    int16_t NotifyListeners();
    // The state of a dialog request sent to the host: 0 none, 1 asked,
    // 2 granted, 3 refused.
    int32_t GetDialogRequestState() const { return m_nDialogRequestState; }
    void SetDialogRequestState(int32_t n) { m_nDialogRequestState = n; }
    // Set while a dialog action asks whether the creature can speak.
    uint8_t GetSpeechCheck() const { return m_bSpeechCheck; }

private:
    // The target of a dialog action: a creature whose three activity flags
    // are set; null otherwise.
    static CGameSprite* TalkTarget(CGameObject* pTarget);
    // The dialog the action starts with the target.
    CResRef DialogNameFor(int16_t nId, const CGameSprite& target) const;
    // A dialog that does not pause the game waits while the controller of
    // the speaker is in a conversation (265 never waits).
    bool IsDialogBusy(int16_t nId, const CResRef& dialog) const;
    // CanSpeak asked with m_bSpeechCheck set; the line it names, if any.
    bool CanSpeakInDialog(int32_t& nLine);
    bool SpeakerCanTalk();
    // What the request to the host answered: a result, or kDialogGoOn when
    // none is pending.
    int16_t FollowDialogRequest(int16_t nId, CGameSprite& target);
    // Walks while out of reach; a result, or kDialogGoOn once in reach with
    // a clear line to the target.
    int16_t WalkIntoTalkReach(CGameSprite& target);
    bool HasTalkLine(const CGameSprite& target) const;
    // The last-talked-to specifiers, the session's consent, the start and
    // what follows it.
    int16_t OpenDialog(int16_t nId, const CResRef& dialog, CGameSprite& target);
    int16_t NegotiateDialog(int16_t nId, const CResRef& dialog, CGameSprite& target);
    bool StartDialogWith(int16_t nId, const CResRef& dialog, CGameSprite& target);
    int16_t RefusedByPlayerTarget(const CGameSprite& target);
    int16_t DialogStarted(int16_t nId, CGameSprite& target);
    // The concealment the player's order breaks: the path, the invisible
    // state and statistic 63.
    void LeaveConcealmentToTalk();

    // Not an action result: the body goes on to its next step.
    static constexpr int16_t kDialogGoOn = 0x7FFF;

    uint8_t m_bSpeechCheck = 0;           // a dialog action asks whether it can speak
    // ==== end of dialog actions ====
    // ==== Passing game time and the debug dump
    //      (creature/SpritePassTime.cpp, creature/SpriteDebugDump.cpp) ====
public:
    // A span of game time applied at once (rest, travel, waiting): timers
    // run down, it sobers and calms, its animation settles, it drops what it
    // was doing but action 96, its schedule applies; after long spans a
    // creature outside the party is restored at its home point or, dead,
    // removed; a party member is set in formation around the leader. False
    // when it took itself out of its area: it may be gone, and the caller
    // must not touch it again.
    bool PassTime(uint32_t nTicks) override;
    // Its identity, position, scripts, morale, schedule, equipment and
    // spells, one line each into the world screen's message window; nothing
    // without bShow.
    void DebugDump(const char* pszHeading, bool bShow) override;

private:
    // The steps of PassTime that a long span takes, in their order.
    void PassIntoxication(uint32_t nTicks);
    void PassMorale(uint32_t nTicks);
    void SettleAnimation();
    void DropActionsForSpan();
    void ApplyScheduleAtOnce();
    // Outside the party: home point, health and spells, or the removal of
    // the dead; false when it removed itself.
    bool RestoreAfterSpan(uint32_t nTicks);
    // In the party: effects, portrait and state, then its formation place.
    void RejoinLeaderAfterSpan();
    bool SetDownInFormation(const CGameSprite& leader, int16_t nLeaderPlace, int16_t nPlace);
    // ==== end of passing game time and the debug dump ====
    // ==== Joining and leaving the party, replacement registration
    //      (creature/SpriteJoin.cpp, creature/SpriteReplacement.cpp) ====
public:
    // The body of action 19: the creature joins the party, or the waiting
    // list when the party is full; -1. -2 when it is in no area or already
    // a member (a member's dialog is refreshed all the same).
    int16_t JoinParty();
    // Finishes the join of a creature the waiting list gave a party slot.
    void CompleteJoin();
    // The body of action 21: the creature leaves the party (or the waiting
    // list, or the game's creature lists); -1.
    int16_t LeaveParty();
    // On the AI step: a non-player member now and then says how it feels,
    // or says so at once when a message changed its happiness; one that
    // is miserable enough leaves.
    void UpdateHappiness();
    // A message changed the happiness value: the old value is kept for the
    // comparison of the next UpdateHappiness.
    void ChangeHappiness(int16_t nValue);
    int16_t GetLastHappiness() const { return m_nLastHappiness; }
    bool GetHappinessChanged() const { return m_bHappinessChanged != 0; }
    // The length in milliseconds of the sound of a sound-set slot; 0 when
    // the slot has no sound.
    uint32_t FetchSoundSetEntry(int32_t nSlot);
    // Registers the creature under its script name in the game's table and
    // list; a creature outside the party stops showing the protagonist's
    // portraits. Nothing for a creature registered already.
    void ApplyReplacement();
    // Moves the registration into the creature's area; nothing unless it is
    // registered and in an area.
    void RemoveReplacement();
    bool IsReplacementDone() const { return m_bReplacementDone != 0; }
    // Orders the priest, wizard and innate memorised copies of every level
    // by displayed name, castable before spent (creature/SpriteMemorization.cpp).
    void SortMemorizedSpells();
    // The enemy-ally byte of the live, base and original specifiers.
    void SetEnemyAllyEverywhere(uint8_t nValue);

private:
    // Scripts of a party member: levels 1, 2, 5 and 6 empty, 4 as given, 7
    // by the player-made flag.
    void InstallPartyScripts(bool bDefault);
    // On the host: the character of party-order slot n belongs to player 0
    // with the status action and readiness given.
    static void SetCharacterSlot(int32_t nSlot, int32_t nStatus, uint8_t bReady, uint8_t bReadyFlag);
    // Places a member at death's door next to the protagonist with its
    // droppable items left on the ground.
    void PlaceBesideProtagonist();
    // Queues the line for event kind nEvent with the start delay d, and the
    // action when given.
    void QueueHappinessLine(uint8_t nEvent, int32_t d, const CScriptAction* pAction);

    uint8_t m_bReplacementDone = 0;   // registered under its script name
    int16_t m_nLastHappiness = 0;     // the happiness before its last change
    uint8_t m_bHappinessChanged = 0;  // a message changed the happiness
    // ==== end of joining and leaving the party ====
    // ==== Moves between areas and party travel (creature/SpriteAreaLeave.cpp, creature/SpritePartyTravel.cpp) ====
public:
    // Leaves for a point of the named area behind the loading screen (an
    // empty name draws one of six), loading the area when it is not and
    // asking the host first in a session unless bNoRequest. Within its own
    // area it is set down at the point. -1 done, 0 call again (the host has
    // not answered or the area is not ready), -2 failed. The protagonist
    // takes the familiars along with action 110.
    int16_t MoveBetweenAreas(const CString& strArea, int32_t x, int32_t y, uint16_t nFacing, const CResRef& loading,
                             int32_t bNoRequest);
    // Action 110: string 1 the area, string 2 the loading screen, the point,
    // int 1 the facing, int 2 no request.
    int16_t LeaveAreaAction();
    // Action 350: the point is the "Entries" cell of area string 1 and entry
    // string 2, shifted by the creature's place in the formation.
    int16_t LeaveAreaToEntry();
    // The move-to-area message: into a loaded area at the point at once, or
    // remembered for when that area loads.
    void PlaceInArea(const CResRef& area, const CPoint& pt);
    // Action 91: the gathered party sets out over the world map.
    int16_t TravelByWorldMap();
    // Action 93: the gathered party goes through the travel region int 1
    // into its destination, placed in formation at the entrance.
    int16_t TravelThroughRegion();
    // The travel region the creature was sent to (-1 none): a region that
    // does not take the whole party takes those sent to it.
    int32_t GetTravelRegionId() const { return m_idTravelRegion; }
    void SetTravelRegionId(int32_t nId) { m_idTravelRegion = nId; }
    // While set the party cannot travel (the refusal is string 32086).
    bool IsTravelBlocked() const { return m_bTravelBlocked != 0; }
    void SetTravelBlocked(bool b) { m_bTravelBlocked = b ? 1 : 0; }
    bool IsWaitingForAreaTransition() const { return m_bWaitingForAreaTransition != 0; }
    // A party member's dialog becomes its join dialog, or "MULTIG" when the
    // party-dialog table has no row for it; told to the other machines when
    // bTell and a session is open.
    void SetJoinDialog(bool bTell = false);

private:
    // Action 110 to every familiar: the move the protagonist makes.
    void TakeFamiliarsAlong(const CString& strArea, const CPoint& pt, uint16_t nFacing, const CString& strLoading,
                            int32_t bNoRequest);
    // Step one of actions 110 and 350: the join dialog and the "AR4000" flag.
    void PrepareToLeave(const CString& strArea);
    // Whether the party may set out from the point (-1 the check passed,
    // else the action's result): nNear the gathering distance, pRegion
    // null for the world map.
    int16_t CheckPartyGathered(const CPoint& pt, int32_t nNear, const class CGameTrigger* pRegion, bool bWholeParty);

    int32_t m_idTravelRegion = -1;        // the travel region it was sent to
    uint8_t m_bTravelBlocked = 0;         // the party may not travel
    // ==== end of moves between areas and party travel ====
    // ==== Modal states (creature/SpriteModal.cpp) ====
public:
    // The periodic work of the modal state, on the beats where the clock
    // and the id agree modulo 100: a party member's own search for secret
    // doors, then the battle song, the trap search, the stealth test or the
    // turning of undead.
    void UpdateModalState();
    // Half the default visual range: how far the searches of the modal
    // states reach.
    int16_t GetSearchRange() const { return int16_t(int16_t(GetDefaultVisualRange()) >> 1); }
    uint32_t GetModalStepCount() const { return m_nModalStepCount; }
    void SetModalStepCount(uint32_t n) { m_nModalStepCount = n; }
    bool IsHidden() const { return m_bHidden != 0; }
    void SetHidden(bool b) { m_bHidden = b ? 1 : 0; }
    // Out of hiding: the stealth state ends and the button bar returns.
    void BreakConcealment();

private:
    void SearchForSecretDoors(CGameArea& area, CVisGame& game);
    void SingBattleSong(CVisGame& game);
    void DetectTraps(CGameArea& area);
    void KeepHidden(CGameArea& area, CVisGame& game);
    void TurnUndead(CGameArea& area, CVisGame& game);
    // The object's trap is found: its trigger, the detected field, the
    // feedback line and the notice.
    template <class T>
    void MarkTrapFound(T& object);

    uint32_t m_nModalStepCount = 0;       // modal beats counted
    uint32_t m_bHidden = 0;               // hidden by the stealth state
    std::vector<int32_t> m_modalIds;      // the searches' ids, kept for their capacity
    // ==== end of modal states ====
    // ==== Saved-character and area actor entries (creature/SavedEntry.cpp, creature/AreaActor.cpp) ====
public:
    // Takes off the effects one cast of the spell at the creature's caster
    // level puts on it: each from the timed list, else from the equipped
    // list.
    void RemoveSpellEffects(const CResRef& spell);

private:
    // The placing half of applying a saved-character entry.
    void PlaceFromSavedEntry(const struct CSavedCharacterEntry& entry, uint8_t nAreaFlag);
    // A dual class from fighter whose kit says so loses the spell that
    // held its new class back.
    void CorrectDualClass();
    // ==== end of saved-character and area actor entries ====
    // ==== Random walks, walking in file and being on the screen
    //      (creature/SpriteRandomWalk.cpp, creature/SpriteFormation.cpp,
    //      creature/SpriteOnScreen.cpp) ====
public:
    // Actions 85 and 130: queues its own action again behind a walk to a
    // random point, or a turn and a pause (always for 130), or only a
    // pause while off the screen. -1, or -2 after queuing a long pause
    // when no point fits the restriction; 1 while an interrupt is pending.
    int16_t RandomWalk();
    // Action 200: its own action again behind a walk to a random point, on
    // or off the screen; ends (-1) while the game is over or the world
    // screen holds the game.
    int16_t RandomWalkContinuous();
    // Action 88: the group takes the path of the walk to the action's point
    // (int 1 whether the order was queued).
    int16_t LeadFormationMove();
    // Action 89: walks to where the leader stood (int 2, int 3), takes over
    // the leader's path cut short for its place (int 1) and walks it to
    // its end point, which becomes the action's point.
    int16_t FollowFormationPath();
    // Cuts a leader's path short by 3 cells per place from its end; the
    // top-left pixel of the new end. bFellShort when the path is too short
    // for the place (the point then lies beyond the last node but one, or
    // at the end cell when the last step has no length): the nodes stay.
    static CPoint ShortenFollowPath(std::vector<uint32_t>& nodes, int32_t nPlace, bool& bFellShort);
    // Its cell is explored and the rectangle it is drawn in (the current
    // frame with bExactFrame, else the animation's largest) meets the part
    // of the area shown.
    bool IsVisibleOnScreen(bool bExactFrame) const;

private:
    // A random point to walk to within the screen's range around itself or
    // its home, pulled towards a herd companion, on a cell it may stand
    // on; false when none fitted the restriction (the last one drawn is
    // given all the same).
    bool ChooseRandomWalkPoint(CPoint& ptWalk);
    // What a herd companion must share with it, by the record's flags.
    CObjectSpecifier GetHerdSpecifier() const;
    // The drawn-rectangle test of IsVisibleOnScreen at a position.
    bool IsDrawnInView(const CPoint& pos, bool bExactFrame) const;
    // ==== end of random walks, walking in file and being on the screen ====
    // ==== Rest, side changes, wandering, guarding and rest healing ====
public:
    // Actions 96 (bRestore 1) and 243 (0): the rest effect, the spells
    // castable again (only with bRestore), the items and the carried
    // containers' items recharged; the protagonist autosaves when both
    // flags are set (creature/SpriteRestAction.cpp).
    int16_t Rest(uint8_t bRestore, uint8_t bAutoSave);
    // Actions 10 and 242: hostile, or neutral and among the game's
    // creatures (creature/SpriteWander.cpp).
    int16_t BecomeEnemy();
    int16_t BecomeNeutral();
    // Action 99: done once the arrival signal is set, which it clears.
    int16_t WaitForArrival();
    // Action 100: a straight or arc move inside the area queued ahead of
    // another wander; a creature that finds none is set down inside.
    int16_t Wander();
    // Action 101: the arc motion of a wander, over when it stands again.
    int16_t ArcMove();
    // Actions 27, 87 and 94 (creature/SpriteGuard.cpp): guard the action's
    // point, protect an object, attack a target decoded anew each round.
    int16_t GuardPoint();
    int16_t GuardObject(CGameAIObject* pCharge);
    int16_t AttackTargetRepeating(CGameSprite* pTarget);
    // Rest healing (creature/SpriteRest.cpp). The healing its memorised
    // spells would give a creature with that maximum; the caster's
    // memorised healing spent on this creature until it is within the
    // threshold of its maximum (true when the caster holds any healing for
    // it; bAsMemorized 0 casts every slot of a level as its healing spell);
    // every memorised spell castable; a storm's strike at it.
    int32_t CountRestHealing(int32_t nMaxHitPoints) const;
    bool HealWithSpells(int32_t nCasterId, int32_t nThreshold, uint8_t bAsMemorized);
    void RestoreAllMemorized();
    void TryStormStrike();

private:
    void SetSideOfAllSpecifiers(uint8_t nEnemyAlly);
    void ReadyMemorizedList(CMemorizedSpellList& list, uint8_t bRestore);
    void RebuildWizardSpells();
    void RechargeItemsOnRest();
    bool IsGuardWeaponReady() const;
    int16_t GuardAttackStep(CGameSprite& enemy, int32_t nRadiusCells, bool bProtecting);
    int16_t ReturnToGuardPoint(const CPoint& pt);
    CGameSprite* ChooseProtectEnemy(CGameAIObject& charge);
    // The last ability the creature's casting level reaches, -1 for none;
    // the healing effects of it (self-targeted ones when allowed); the
    // level's first known spell that has some, empty when the level has no
    // memorised spell or no such spell.
    int32_t GetHealingAbility(const CSpellLink& spell) const;
    std::vector<std::unique_ptr<CGameEffect>> GetHealingEffects(const CSpellLink& spell, bool bSelfAllowed) const;
    CResRef GetLevelHealingSpell(uint16_t nKind, int nLevel, bool bSelfAllowed) const;
    bool CastRestHealing(CGameSprite& caster, CMemorizedSpell& memorized, const CResRef& cast, uint16_t nKind);
    // ==== end of rest, side changes, wandering, guarding and rest healing ====

    // ==== Weapon proficiencies (creature/SpriteProficiency.cpp) ====
public:
    // Proficiency statistics: bits 0-2 the level in use, bits 3-5 a stored
    // second level; the higher bits are kept. Only opcode-233 carriers of
    // timing 9 in the timed list set them.
    static constexpr int16_t kProficiencyFirst = 89;
    static constexpr int16_t kProficiencyLast = 134;
    // The fighting-style statistics.
    static constexpr int16_t kStyleTwoHanded = 111;
    static constexpr int16_t kStyleWeaponAndShield = 112;
    static constexpr int16_t kStyleSingleWeapon = 113;
    static constexpr int16_t kStyleTwoWeapons = 114;
    // The level in use (0-7) and the stored one, of the active statistics;
    // -1 for an id outside 89-134.
    int32_t GetProficiency(int16_t nStat) const;
    int32_t GetProficiencySecond(int16_t nStat) const;
    // Writes one level through the statistic's carriers. Existing carriers
    // take the new value (bApplyNow then rebuilds at once); without one, a
    // value other than 0 makes a carrier: the level in use goes straight to
    // the creature with bApplyNow and by an add-effect message without it,
    // the stored level always by message. Ids outside 89-134 change nothing.
    void SetProficiency(int16_t nStat, int32_t nValue, bool bApplyNow);
    void SetProficiencySecond(int16_t nStat, int32_t nValue, bool bApplyNow);
    // The two levels exchanged, applied at once; every id in turn.
    void SwapProficiency(int16_t nStat);
    void SwapProficiencies();
    // The larger level becomes the one in use and the stored one 0, both
    // without applying; every id in turn.
    void MergeProficiency(int16_t nStat);
    void MergeProficiencies();
    // The style statistic (111-114) of the selected weapon and what lies in
    // slot 9, and its level in use in nValue; -1 (nValue 0) for the fist, a
    // ranged ability or a missing one. An empty selected slot selects the
    // fist first.
    int32_t GetWeaponStyle(int32_t& nValue);

    // ==== Ranged-hit effects, attack sequence, slot usage (creature/SpriteRangedHits.cpp) ====
    // The effects of a ranged hit beside its damage: the weapon ability's,
    // the launcher ability's and copies of the creature's own ranged hit
    // effects (opcode 249), each aimed from the creature at the target and
    // handed out by its target kind: into the projectile (owned by it from
    // then on), to the creature itself by message, to a group, or nowhere.
    void LoadProjectileEffects(class CProjectile* pProjectile, const CItem* pItem, int16_t nAbility,
                               const CPoint& ptTarget, int32_t nTargetId);
    // A shooting (8) or attacking (0) sequence made to fit the selected
    // weapon ability: 7 without one, 0 for shooting without a ranged
    // ability, 8 for attacking with one. Others stay.
    void FitAttackSequence(uint8_t& nSequence) const;
    // The general inventory (slots 18-33): slots holding an item, of 16.
    void GetInventorySlotUsage(int32_t& nUsed, int32_t& nTotal) const;

    // ==== Bag operations (creature/SpriteInventoryQueries.cpp) ====
    // Offers the item to one bag (the one in nSlot) or to each bag in slot
    // order (-1) until one takes it; the bag keeps a copy, the caller keeps
    // the item. Non-zero when a bag took it.
    int32_t PutItemInBag(CItem* pItem, int32_t nSlot);
    // The first bag holding the item spends nAmount charges of one unit's
    // ability (down to 0): 1, or 0 when no bag holds it.
    int32_t ReduceItemChargesInBags(const CResRef& item, int32_t nAmount, int32_t nAbility);
    // The bag in nSlot copies its entry of the item, counts and flags, under
    // the new name right after it: 1, or 0 when the slot holds no bag with it.
    int32_t CopyItemInBag(const CResRef& item, const CResRef& newItem, int32_t nSlot);

private:
    // The statistic with the bits of nMask replaced by nBits, through its
    // carriers (see SetProficiency); bPostNew posts a new carrier even with
    // bApplyNow.
    void SetProficiencyBits(int16_t nStat, int32_t nValue, uint32_t nMask, uint32_t nBits, bool bApplyNow,
                            bool bPostNew);
    // ==== end of proficiencies, ranged hits and bag operations ====
    // ==== Quick buttons and the lists of the action bar (creature/SpriteQuickButtons.cpp) ====
public:
    // The usable memorised spells (kinds 2 and 4: priest, then wizard, then
    // innate, the priest buttons counted) or the usable item abilities
    // (kind 3), one button per spell with its castable copies as count and
    // only the ones whose button location is the kind; bStopAtFirst stops
    // at the first button. Any other kind gives an empty list.
    CButtonList GetSpellButtonList(int32_t nKind, bool bStopAtFirst);
    // The buttons of the abilities of the item in a slot for a button
    // location (1 the weapon buttons, 3 the quick items), one ability or
    // all (0xFFFF); a launcher lists the fitting ammunition of the quivers.
    // An empty weapon slot gives the fist's, and while slot 34 holds the
    // created weapon the weapon slots give its list or nothing.
    CButtonList GetItemAbilityButtonList(int nSlot, int32_t nLocation, uint16_t nAbility);
    // The buttons an effect gave the creature.
    CButtonList GetEffectAbilityButtonList() const;
    void SetEffectAbilityButtons(const std::vector<CButtonData>& buttons) { m_effectAbilityButtons = buttons; }
    // A quick-spell button for a spell name with its castable copies of the
    // first book that has any; untouched when the spell has no ability for
    // the casting level.
    void FillSpellButton(const CResRef& spell, CButtonData& button);
    // A quick-item or quick-weapon button for the ability of a slot's item;
    // untouched for a slot or ability of -1, an empty slot, a missing or
    // launcher ability, or a ranged one without its launcher.
    void FillItemButton(int16_t nSlot, int16_t nAbility, CButtonData& button);
    // The button of the weapon last chosen, or the fist's.
    void GetQuickWeaponButton(CButtonData& button) const;
    // Quick-weapon button n as the bar shows it: the created weapon's first
    // while slot 34 holds one; the fist's when the button has no slot.
    void GetWeaponButton(int n, CButtonData& button);
    // Makes quick-weapon button n the selected weapon; choosing the one
    // already held (or the created weapon) starts the attack targeting.
    void SelectQuickWeapon(int n);
    // Use a button: it becomes the current button and its targeting
    // starts; one that needs no target is used on the creature at once
    // unless bTargetingOnly.
    void UseQuickSpell(int n, bool bTargetingOnly);
    void UseQuickItem(int n, bool bTargetingOnly);
    void UseItemButton(const CButtonData& button, bool bTargetingOnly);
    void UseSpellButton(const CButtonData& button, bool bTargetingOnly);
    void UseAbilityButton(const CButtonData& button, bool bTargetingOnly);
    // Casts a spell by its name as the player would from the bar.
    void CastSpellByName(const CString& strName);
    // Puts the game into the targeting of the current button's target kind;
    // 1 when a target must be picked, 0 when none is needed.
    int32_t BeginButtonTargeting();
    const CButtonData& GetCurrentButton() const { return m_currentButton; }
    void SetCurrentButton(const CButtonData& button) { m_currentButton = button; }
    // Moves the uses left on the quick buttons that show the ability; a
    // count never drops below 0. bClear empties them; bClearUsedUp empties
    // quick spells whose count reaches 0 (weapons and items are emptied
    // below 1 anyway). Only party and global creatures keep counts.
    void AdjustQuickButtonCount(const CAbilityId& id, int32_t nDelta, bool bClear, bool bClearUsedUp);
    // Quick-item button n shows the current name of its item.
    void RefreshQuickItemName(int n);
    // Empties the quick-spell buttons of the spell (bPartial: whose name
    // holds it) while the creature is the only one selected.
    void ClearQuickSpellButtons(const CString& strName, bool bPartial);
    // The weapon slot and ability last chosen (SelectWeaponAbility keeps them).
    uint8_t GetLastQuickWeaponSlot() const { return m_nSelectedWeaponCopy; }
    uint16_t GetLastQuickWeaponAbility() const { return m_nSelectedAbilityCopy; }

private:
    // A spell button for its chosen ability; the ability's button location,
    // -1 (button untouched) when the casting level reaches no ability.
    int32_t BuildSpellButton(const CResRef& spell, uint16_t nBook, bool bVary, CButtonData& button) const;
    // An item button for ability n of the slot's item, its launcher found.
    void BuildItemButton(int nSlot, const CItem& item, int n, CButtonData& button) const;
    // Appends the ammunition of the quivers that a launcher fires.
    void ListAmmunition(const CItem& launcher, int32_t nLocation, uint16_t nFirst, uint16_t nLast,
                        CButtonList& list) const;
    // The list of one memorised book, merged into the buttons.
    bool AddSpellButtons(uint16_t nBook, int32_t nKind, bool bStopAtFirst, CButtonList& list);
    // The item abilities the bar offers (kind 3).
    CButtonList GetQuickItemAbilityList(bool bStopAtFirst);
    // A no-target use acted out: action nAction at itself, after its other
    // actions are dropped.
    void QueueOwnUse(uint16_t nAction, bool bItem);
    // A spell cast on itself at once, one memorised copy spent.
    void CastAtOnceOnSelf(const CResRef& spell);
    // The current button used: its targeting, or its use on the creature
    // itself when it needs no target.
    void UseCurrentSpell(bool bTargetingOnly);
    void UseCurrentItem(bool bTargetingOnly);
    // A party member in an area without magic is told so (feedback 73).
    bool IsMagicRefusedHere();

    CButtonData m_currentButton;                   // the button being used
    std::vector<CButtonData> m_effectAbilityButtons; // abilities given by an effect
    // ==== end of quick buttons ====
    // ==== Equipment: the item record part, equipping one slot, copies ====
    //      (creature/SpriteInventory.cpp, SpriteBags.cpp, SpriteCopy.cpp)
public:
    // Takes the item of a slot off before it leaves: a worn slot (0..9)
    // with its effects; the selected weapon or quiver with its launcher,
    // the fist then selected. Other slots change nothing.
    void UnequipSlot(int nSlot);
    // A new creature built from this one's record (owned by the caller, in
    // no area; null when it cannot be built), placed as this one's area or
    // saved-character entry says. Unless bKeepEquipment it has no gold and
    // only the items that may be dropped; with bMarkItems every item kept
    // but the fist is marked not droppable.
    CGameSprite* Clone(bool bMarkItems, bool bKeepEquipment);
    // The name as given: upper-cased and cut to 8 characters.
    void SetResRef(const CString& strName);
    // The fullest quiver whose ammunition the launcher shoots (of that name
    // when one is given) becomes the selected weapon; with none the best
    // melee weapon.
    void SelectAmmunitionFor(const CItem* pLauncher, const CResRef& ammunition);
    // A class-20 creature's fist by its level, with its two base values.
    void UpdateMonkFist();

private:
    // The fist in slot 10: the class's own for class 20.
    void MakeFist();
    // ==== end of equipment ====
    // ==== Spell books and memorisation upkeep (creature/SpriteSpellBook.cpp,
    //      creature/SpriteMemorization.cpp) ====
public:
    // Forgets a known spell of a level (0-based); false when it was not known.
    bool RemoveKnownSpellPriest(const CResRef& spell, uint16_t nLevel);
    bool RemoveKnownSpellMage(const CResRef& spell, uint16_t nLevel);
    bool RemoveKnownSpellInnate(const CResRef& spell, uint16_t nLevel);
    // The index of the known spell in its level, -1 when not known.
    int FindKnownSpellMage(const CResRef& spell, uint16_t nLevel);
    int FindKnownSpellInnate(const CResRef& spell, uint16_t nLevel);
    // Removes the memorised copy at the index and lowers the level's count;
    // false when there is no such copy.
    bool UnmemorizeSpellPriest(int nLevel, int nIndex);
    bool UnmemorizeSpellMage(int nLevel, int nIndex);
    bool UnmemorizeSpellInnate(int nLevel, int nIndex);
    void UnmemorizeAllCopiesMage(int nLevel, const CResRef& spell);
    // Every memorised copy forgotten (known spells stay); the whole book
    // forgotten; every counted copy castable again.
    void ClearMemorizedPriest();
    void ClearMemorizedMage();
    void ClearSpellBookPriest();
    void ClearSpellBookMage();
    void ClearSpellBookInnate();
    void RestoreMemorizedPriest();
    void RestoreMemorizedMage();
    void RestoreMemorizedInnate();
    // The casting level that chooses a spell's ability: 1 without a spell;
    // else the divine, arcane or average level, at least 1. With bWildMagic
    // a wild mage's (kit bit 0x80000000) wizard level moves by the
    // "LVLModWM" cell of this round's roll, not below the spell level's
    // minimum.
    int16_t GetCasterLevel(const CSpellLink* pSpell, bool bWildMagic) const;
    // The lowest casting level of a spell level by type (1 wizard, 2 priest;
    // 1 for any other).
    static int16_t GetMinCasterLevel(int nSpellLevel, uint16_t nType);
    // A cast spends the copy of the spell nearest its list's tail (a
    // class-19 caster a level slot); bRestore gives one back. The quick
    // buttons and the bar follow.
    void SpendMemorizedSpell(const CSpellLink* pSpell, bool bRestore);
    void RestoreMageLevelSlot(int32_t nLevel, const CResRef& spell, bool bLeaveOut);
    // The castable copies of a wizard level (1..9) named so; with an empty
    // name, those of the first castable copy's spell.
    uint8_t CountCastableMage(int32_t nLevel, const CResRef& spell) const;
    // The talk-table text of a spell's generic name; empty without one.
    static CString GetSpellDisplayedName(const CResRef& spell);
    // Whether a new name goes before an entry's name in a known list: a
    // byte-wise comparison gives 0 or less.
    static bool SpellNameSortsBefore(const CString& strNew, const CString& strEntry);

private:
    // The shared bodies the families pick their lists for.
    template <class TEntry>
    static TEntry* GetSpellListEntry(std::vector<TEntry, CSpellListAllocator<TEntry>>* pList, int nIndex);
    template <class TEntry>
    static int FindSpellInList(const CResRef& spell, const std::vector<TEntry, CSpellListAllocator<TEntry>>* pList);
    bool RemoveKnownSpell(const CResRef& spell, uint16_t nLevel, uint16_t nKind);
    bool UnmemorizeSpell(uint16_t nKind, int nLevel, int nIndex);
    void ClearMemorized(uint16_t nKind);
    void ClearSpellBook(uint16_t nKind);
    void RestoreMemorized(uint16_t nKind);
    void TrimMemorized(uint16_t nKind, int nLevel, uint16_t nCount);
    void ChangeMageLevelSlot(int32_t nLevel, const CResRef& spell, bool bLeaveOut, bool bRestore);
    void AdjustSpellButtons(const CResRef& spell, int32_t nDelta);
    const CMemorizationInfo* MemorizationLimit(uint16_t nKind, int nLevel);
    CSpellNameList& KnownNames(uint16_t nKind, int nLevel);
    // The names, fetched again from the list when they do not match it.
    static CSpellNameList& MatchNames(CSpellNameList& names, const CKnownSpellList& list);
    // The books, made on first use.
    CKnownBooks& KnownBooks() const;
    // The books with whatever waited placed; the empty books when this
    // creature never had any.
    const CKnownBooks& ReadKnownBooks() const;
    // ==== end of spell books and memorisation upkeep ====

    // ==== Taking damage (effects/DamageEffect.cpp) ====
public:
    // Set while a record is being read into the creature: damage waits
    // until the creature is whole again.
    bool GetReloadedFlag() const { return m_bLoading != 0; }
    // AI steps until a poison hit may cry out again; the AI step counts it
    // down.
    int16_t GetPoisonSoundDelay() const { return m_nPoisonSoundDelay; }
    void SetPoisonSoundDelay(int16_t n) { m_nPoisonSoundDelay = n; }
    // The object that holds this creature linked to it (its AI sets it),
    // -1 none; a blow breaks the link.
    int32_t GetLinkedObjectId() const { return m_idLinkedController; }
    void SetLinkedObjectId(int32_t nId) { m_idLinkedController = nId; }

private:
    // ==== end of taking damage ====
    // ==== Class fall, state visuals, weapon slots, script names and thief
    //      skills (creature/SpriteClassFall.cpp, SpriteStateVisuals.cpp,
    //      SpriteThiefSkills.cpp) ====
public:
    // Record flags of the class that can fall: 0x800 marks a creature that
    // can, 0x200 a fallen class-6 creature, 0x400 a fallen class-12 one.
    static constexpr uint32_t kFlagCanFall = 0x800;
    static constexpr uint32_t kFlagFallenPaladin = 0x200;
    static constexpr uint32_t kFlagFallenRanger = 0x400;
    // The reputation argument that stands for the creature's own
    // statistic 48 (65535 as an unsigned word).
    static constexpr int16_t kOwnReputation = -1;
    // Thief-skill indexes 0-6 are stored; 7 is the derived stealth value.
    static constexpr uint8_t kThiefSkillStealth = 7;

    // A class-6 or class-12 creature that may fall (record flag 0x800,
    // not fallen yet) falls when the reputation is below 70 and its
    // alignment's low four bits are not 3: its class abilities are taken
    // back and given again under the fallen table, with feedback 16, new
    // base saving throws, the effect list run again and, for a party
    // member, its portrait redrawn and its data sent in a session.
    void CheckReputationFall(int16_t nReputation);
    // Shows on the animation the states a freshly read creature is in:
    // lying dead, asleep at the end of its sleep sequence, turned to stone
    // or frozen.
    void ApplyStateVisuals();
    // The weapon slots its class may use: the "NUMWSLOT" row of its class
    // and kit, 4 without a row.
    int16_t GetWeaponSlotCount() const;
    // Installs the script as the scriptable object does and keeps its name
    // in the field of its level: levels 0 and 4-7 in the record, level 2
    // in the specific-script name, level 1 nowhere. Level 3 and levels
    // outside 0-7 change nothing (the script is destroyed).
    void SetScript(int16_t nLevel, CScript* pScript) override;
    // A thief skill by index 0-7 with the race and dexterity modifiers (or
    // without); 7 is (move silently + hide in shadows) / 2; 0 above 7. The
    // second argument is not read.
    int32_t GetThiefSkill(uint8_t nIndex, int32_t nUnused, bool bWithoutModifiers) const;
    // Stores a skill's base value; indexes above 6 change nothing.
    void SetThiefSkill(uint8_t nIndex, uint8_t nValue);
    // Talk-table references of a skill's name and description; -1 above 7.
    static int32_t GetThiefSkillNameStrRef(uint8_t nIndex);
    static int32_t GetThiefSkillHelpStrRef(uint8_t nIndex);

private:
    // The seven colour ranges in one colour value, in the statistics'
    // colour list and on the animation, with a colour refresh requested.
    void PaintColorRanges(uint8_t nColor);
    // The five base saving throws of the record from the rule tables.
    void RecomputeBaseSaves();
    // ==== end of class fall, state visuals, weapon slots, script names and thief skills ====
    // ==== weapon choice and used-up items (creature/SpriteWeaponChoice.cpp) ====
private:
    void SetLauncherAmmunitionButton(int nQuiver, int nLauncherSlot);
    void ReselectAfterUsedUp(int32_t nLauncherSlot, const CResRef& name);
    void PutAsideUsedUp(int nSlot, int nSelected);
    void PostItemUsedUpTrigger(const CResRef& name);
    // ==== end of weapon choice and used-up items ====
    // ==== What a death sets (effects/DeathEffect.cpp) ====
public:
    // The updates after death in which the corpse still sends its state
    // and has its effects processed (UpdateDeadState counts them down).
    void SetDeathEffectCountdown(int32_t n) { m_nCorpseCountdown = n; }
    int32_t GetDeathEffectCountdown() const { return m_nCorpseCountdown; }
    // A per-update countdown that the portrait and the selection marker
    // test; death sets it to 0.
    void SetDisplayCountdown(int32_t n) { m_nDisplayCountdown = n; }
    int32_t GetDisplayCountdown() const { return m_nDisplayCountdown; }
    // The second saved specifier, the one whose bytes the record keeps.
    void SetRecordAIType(const CObjectSpecifier& typeAI) { m_typeAIOriginal = typeAI; }

private:
    int32_t m_nDisplayCountdown = 0;       // per-update countdown of the portrait and marker
    // ==== end of what a death sets ====
    // ==== Class abilities (creature/SpriteClassAbilities.cpp) ====
public:
    // One class part's table walked over nCount levels below the part's
    // current level (-1: every level from the first): "AP_" cells are cast
    // on the creature, "GA_" cells learned (Grant); cast effects are taken
    // off and learned spells forgotten (Revoke).
    void GrantClassAbilities(uint8_t nClassKey, int16_t nCount, bool bFeedback);
    void RevokeClassAbilities(uint8_t nClassKey, int16_t nCount);
    // The three families of class-bound innate abilities marked usable or
    // kept off the casting buttons by the classes the creature counts as.
    void UpdateInnateAvailability();
    // Every priest spell of the levels the creature can memorise that its
    // alignment and class may use joins its known lists.
    void LearnAllPriestSpells();
    // The special innate abilities: at most two of each group kept, the
    // missing ones drawn by alignment (bVariant: the second set of names).
    void ResetInnateAbilities(bool bVariant);

private:
    // The table a class part's grants come from; null when it has none.
    const class C2DArray* GetClassAbilityTableFor(uint8_t nClassKey) const;
    void WalkClassAbilities(uint8_t nClassKey, int16_t nCount, bool bGrant, bool bFeedback);
    // ==== end of class abilities ====
    // ==== Walks toward objects, points and formation places (creature/SpriteApproach.cpp) ====
public:
    // One step of a walk: -1 arrived, -2 failed, 0 or 1 still walking. They
    // never move the creature; they decide when it needs a new path and hand
    // the request to the path search.
    // Toward an object (actions 22, 180, 208 and the approaches of other
    // bodies); an object in another area is reached through an exit.
    int16_t MoveToObject(CGameObject* pTarget);
    // Action 215: keeps the place (second integer) of the formation (first
    // integer) behind the leader; never ends by itself.
    int16_t FollowInFormation(CGameObject* pLeader);
    // Actions 23, 90, 207, 239 and 297: to the action's point, retried
    // behind a short pause when a walk ends short of it.
    int16_t MoveToPointAction();
    // The walking routine of other bodies: to a point inside the area.
    int16_t MoveToPoint(const CPoint& pt);
    // A creature that lives under the ground sinks (sequence 15) before it
    // walks: 0 when the sinking starts, -1 when it is not one, already gone
    // or already sinking.
    int16_t SubmergeForMove();
    int32_t GetNoAreaCount() const { return m_nNoAreaCount; }

private:
    static constexpr uint16_t kAnimationBurrower = 0x3000;  // hides under the ground
    // False, with feedback 15, when statistic 71 forbids walking; feedback
    // 14 when it only hinders it.
    bool PassesMoveRestriction();
    // True when the routine must answer at once: the burrower is still
    // going under.
    bool IsSubmergingToWalk();
    // A request toward the object id, or toward the point when the id is
    // -1, filled as this creature walks; a point walk also lifts the walker
    // unless it flies, flies by its second table and takes the selection
    // along when it belongs to it. Null when memory fails.
    CPathRequest* NewWalkRequest(const CPoint& goal, int32_t idTarget, bool bPointWalk);
    // The request of an object or formation walk, made only on every eighth
    // call while no path to the goal is under way; false when memory fails.
    bool AskOnEighthCall(const CPoint& goal, int32_t idTarget);
    // Builds and submits a point walk (a first integer of -2 asks for a
    // search from its own cell on the second list); false when memory fails.
    bool SubmitPointWalk(const CPoint& goal);
    // A walk of MoveToPointAction ended short of its goal: counted, and
    // queued again behind a pause; the action's result.
    int16_t RetryPointWalk(const CPoint& goal);
    // Whether a party member's long walk is searched again on this step.
    bool IsReplanDue(const CPoint& goal);

    int32_t m_nNoAreaCount = 0;  // calls with the target in another area; a new action clears it
    // ==== end of walks toward objects, points and formation places ====
    // ==== To-hit and damage rolls (creature/SpriteRolls.cpp) ====
public:
    // The attacker's roll against the target with the weapon's ability:
    // true for a hit. A raw roll in the critical range writes 1 (or 0 when
    // the target's head slot stops it) to bCritical; any other roll leaves
    // it as it was. The roll line and the critical lines go to feedback.
    bool RollToHit(CGameSprite* pTarget, CItem* pWeapon, int16_t nAbility, int32_t& bCritical, bool bOffHand);
    // The damage of a hit as a new damage effect (opcode 12) from this
    // creature to the target, owned by the caller. pTarget may be null (the
    // mixed damage types then take their default kind); pLauncher too.
    class CGameEffectDamage* RollDamage(CItem* pWeapon, CItem* pLauncher, int16_t nAbility, bool bCritical,
                                        const CObjectSpecifier& targetType, int16_t nTargetFacing,
                                        int16_t nDirectionToTarget, CGameSprite* pTarget, bool bOffHand);
    // The level (0-7) of the proficiency the item trains: an item naming no
    // proficiency counts as 1 (0 for categories 5, 14 and 31, which no one
    // trains), one naming something outside 89-134 as 0. The levels are
    // read from the active statistics unless a block is given (a rebuild
    // reads the block it is building).
    int32_t GetProficiencyLevelForItem(const CItem* pItem, const CDerivedStats* pStats = nullptr);
    // How far the two bodies reach beyond their centres, in search-map
    // cells: from the personal spaces of both animations, never below 0
    // (a personal space of 0 would make it -1).
    int32_t GetAttackSizeTerm(const CGameSprite& target) const;
    // ==== end of to-hit and damage rolls ====
    // ==== Replacement, container pick-up, appearance copy and vision radius ====
public:
    // Actions 194 and 219 (creature/SpriteReplaceWith.cpp): a creature of
    // the resource named by the first string takes this one's place,
    // facing, placement fields, hit points (dead at 0 or below) and copies
    // of its timed effects, and is known in the area by its script name;
    // 194 also sends it three visual hits (opcode 141, kinds 14, 12, 13).
    // Outside the party this creature leaves at its next update. -2 for a
    // missing resource or no area; 1 (retried) when the new creature gets
    // no object id, which is then deleted.
    int16_t ReplaceWithCreature();
    // Action 257 (creature/SpriteContainerPickUp.cpp): without a target,
    // the first container of the area's back list in sight and within the
    // default visual range that holds the item named by the first string
    // becomes the target (-2 when none does; -2 too for a target that is
    // no container). Beyond reach ((personal space - 1) >> 1 cells, 0 for
    // space 0, plus two) it walks there (1); within reach it takes the item
    // (-1), or waits for it (1) while the container lacks it.
    int16_t TakeItemFromContainer();
    // Actions 270 and 285 (creature/SpriteAppearanceCopy.cpp): the target's
    // current look (270) or its record's (285), in the target's colours
    // and facing, and its name; the own colours stay and are sent with the
    // new look to the other players. -2 without a target.
    int16_t CopyAppearance(CGameObject* pTarget);
    // (creature/SpriteVisionRadius.cpp)
    // Stores the radius (units of 32 pixels) and answers the old one; a
    // party member standing in an area also moves its sight on the area's
    // visibility map to the new radius (the map caps it at 23).
    uint16_t SetVisualRange(uint8_t nRadius);
    // ==== end of replacement, container pick-up, appearance copy and vision radius ====
    // ==== Travel regions and leaving the area (creature/SpriteAreaMove.cpp, creature/SpriteLeaving.cpp) ====
public:
    // The exit walk toward another area: to the travel region leading there
    // (the one remembered while it still does, else the nearest), then
    // through it. -2 when there is none; 0 while walking.
    int16_t WalkToTravelRegion(const CResRef& area);
    // Through that region at once, the move delayed by the time the walk to
    // it would take (16 ticks a cell over the movement speed); -2 without a
    // region or a speed.
    int16_t TravelWithDelay(const CResRef& area);
    // Through a travel region into its destination area at its entrance
    // (read from the area's file when it is not loaded), after nDelay AI
    // ticks; -2 when the region, the area or the entrance cannot be had.
    int16_t UseTravelRegion(CGameObject* pRegion, int16_t nDelay);
    // An action cut short: a 108 completes its move into the destination
    // area at once; a 40 (lying still) gets the creature up (sequence 1).
    void OnActionDone(const CScriptAction& action) override;
    // Held outside every area: moves reach it only by message.
    bool IsKeptElsewhere() const { return m_bKeptElsewhere != 0; }
    void SetKeptElsewhere(bool b) { m_bKeptElsewhere = b ? 1 : 0; }
    // The world time a creature leaving the game was last seen on its way.
    uint32_t GetLastSeenTime() const { return m_nLastSeenTime; }

private:
    // The end of a leave: into the action's destination area, or out of
    // the game when it names none.
    int16_t LeaveAreaNow();
    // The travel region the creature walks to, -1 when it names none that
    // leads to the area.
    int32_t FindTravelRegionTo(const CResRef& area);

    uint8_t m_bKeptElsewhere = 0;  // held outside the areas
    uint32_t m_nLastSeenTime = 0;  // world ticks, set while leaving the game in sight
    // ==== end of travel regions and leaving the area ====

    // ==== Overhead texts (creature/SpriteOverheadText.cpp) ====
public:
    // "current/maximum" hit points over a party member's head, for those
    // who may see its state; unless forced only with "HP Over Head" on.
    void ShowHitPointText(uint8_t bForce, uint8_t nDisplay, uint8_t nRefresh);
    // A text over the creature in its area, in the one text object it keeps
    // there: a new one runs nDisplay ticks a line, a refreshed one nRefresh.
    void ShowFloatingText(CString strText, uint8_t nDisplay, uint8_t nRefresh);

private:
    // The shared body of the overhead texts: the kept text object, when it
    // still stands in the creature's area, is refreshed with the first pair
    // of times; otherwise a new one is made there with the second pair.
    void PlaceFloatingText(const CString& strText, int32_t nHeight, int32_t nReuseTime, int32_t nReuseSecond,
                           int32_t nNewTime, int32_t nNewSecond);
    // ==== end of overhead texts ====
    // ==== The AI step's state upkeep (creature/SpriteAISteps.cpp) ====
public:
    // A state (berserk, stilled, confused, charmed) drives the current action.
    bool IsOverridden() const { return m_bOverridden != 0; }
    void SetOverridden(bool b) { m_bOverridden = b ? 1 : 0; }
    // The dying cry still owed once the body shows its death sequence.
    bool IsDeathSoundPending() const { return m_bDeathSoundPending != 0; }
    void SetDeathSoundPending(bool b) { m_bDeathSoundPending = b ? 1 : 0; }
    // The list move asked for, made at the creature's next update.
    bool IsFrontListRequested() const { return m_bFrontListRequested != 0; }
    bool IsBackListRequested() const { return m_bBackListRequested != 0; }

private:
    uint8_t m_bDeathSoundPending = 0;  // the dying cry is owed
    // ==== end of the AI step's state upkeep ====
    // ==== Script slices and morale failure (creature/SpriteAI.cpp, creature/SpriteAISteps.cpp) ====
public:
    // A dead creature had its one script evaluation since it died.
    bool GetDeadSliceDone() const { return m_bDeadSliceDone != 0; }

private:
    uint32_t m_bDeadSliceDone = 0;  // set by the dead creature's evaluation; cleared while alive
    // ==== end of script slices and morale failure ====
    // ==== Stealth, traps and locks (creature/SpriteThievery.cpp) ====
    // The bodies of actions 18, 28, 145 and 148 (TryStealth, RemoveTrap,
    // PickLock, ForceLock, declared with the action bodies above) live
    // there. Stealth: a roll from 1 - luck to 100 (100 always fails) within
    // the stealth skill scaled down by the light; an enemy in sight gives
    // the creature away unless its kit is 33; success hides it for 300
    // ticks, failure ends the stealth state for 90. The trap and lock
    // bodies walk into reach, roll the skill, and change the door,
    // container or region through messages; a difficulty of 100 never
    // yields. All end (-1) after their roll; the lock bodies refuse (-2)
    // anything but a door or container.
public:
    // The skill roll of the thief bodies: the skill plus a part between
    // luck and 9 (always 9 from luck 10 on).
    int32_t RollThiefSkill(int32_t nSkill) const;
    // A second stealth word: a successful stealth attempt clears it.
    uint32_t GetStealthMark() const { return m_nStealthMark; }
    void SetStealthMark(uint32_t n) { m_nStealthMark = n; }

private:
    // The walk toward a door or container that the lock and trap bodies
    // share: -1 once within the squared cell distance (16 or 9), else the
    // walk's result.
    int16_t ApproachLockOrTrap(const CPoint& goal, int64_t nReach2);
    // The party's experience for a picked lock (row 0) or a removed trap
    // (row 1), when the creature's side is the party's.
    void GiveThiefExperience(int nRow);

    uint32_t m_nStealthMark = 0;  // cleared by a successful stealth attempt
    // ==== end of stealth, traps and locks ====
    // ---- The wild surge's helpers (creature/SpriteSurge.cpp) ----
private:
    // Every object of the any-object specifier within hearing range.
    std::vector<int32_t> SurgeHearers() const;
    // One of them at random, resolved; null when none resolves.
    CGameObject* SurgeRandomObject() const;
    // A random harmless visual of 5 ticks on the caster, and a copy at the
    // target (or the point) unless the surge is at the caster.
    void PlaySurgeVisual(CGameObject* pTarget, bool bAtCaster, const CPoint& pt);
    // ==== end of the wild surge's helpers ====
    // ==== Record-screen information texts (creature/SpriteRecordText.cpp) ====
public:
    // The four breakdowns of the character record screen: armour class, hit
    // points, to-hit, and damage ending with the attacks per round. Each is
    // emptied first; without a game they stay empty.
    void GetRecordInfoText(CString& strArmorClass, CString& strHitPoints, CString& strToHit, CString& strDamage);
    // The least and the most one blow of the main hand (or the off hand)
    // deals, from its ability's dice and every bonus that adds to them.
    int32_t GetDamageRangeMin(bool bOffHand);
    int32_t GetDamageRangeMax(bool bOffHand);
    // The roll each hand needs to hit armour class 0; the main hand takes
    // up the fist when the selected slot is empty.
    int32_t GetMainHandThac0();
    int32_t GetOffHandThac0();
    // ==== end of record-screen information texts ====
    // ==== The steps of FinishStats (creature/SpriteFinishStats.cpp) ====
public:
    // Marks the creature as being read from a record (tests stand in for
    // a reload with it): a rebuild then finishes nothing.
    void SetReloadedFlag(bool b) { m_bLoading = b ? 1 : 0; }

private:
    // What the rule tables give for the abilities, class, kit and race,
    // and everything those lookups read: the shares are worked out again
    // only when one of these changes, since every rebuild of every
    // creature asks for them.
    struct CFinishRuleKey {
        const void* pRules = nullptr;
        uint8_t nClass = 0, nStoredClass = 0, nRace = 0;
        uint32_t dwFlags = 0;
        uint32_t nKit = 0;
        uint16_t levels[6] = {};     // the block being built, then the active one
        int16_t abilities[4] = {};   // dexterity, constitution, intelligence, wisdom
        int32_t skillBonus[7] = {};  // effects' bonuses to the thief skills
        bool operator==(const CFinishRuleKey&) const = default;
    };
    struct CFinishRuleShares {
        int32_t nArmorClass = 0;     // DEXMOD
        int32_t thiefSkills[7] = {}; // modifiers in the rules' order
        int32_t nLore = 0;
        bool bPriest = false;        // the class counts as priest or druid
        int32_t priestBonus[7] = {}; // wisdom's spells per priest level
        int32_t nConHitPoints = 0;
    };
    const CFinishRuleShares& FinishRuleShares(const class CGameRules& rules);
    // The seven thief skills with the race, dexterity and kit tables' shares.
    void FinishThiefSkills(const CFinishRuleShares& shares);
    // A priest's or druid's wisdom bonus on each level it can memorise.
    void FinishPriestSlots(const CFinishRuleShares& shares);
    // The constitution bonus both ways against the one last applied, the
    // least maximum, and hit points cut to the maximum.
    void FinishConHitPoints(int32_t nBonus);
    // A party member's experience cap and the level-up notice.
    void FinishExperience(const class CGameRules& rules);

    CFinishRuleKey m_finishRuleKey;
    CFinishRuleShares m_finishRuleShares;
    // ==== end of the steps of FinishStats ====
    // ==== Weapon bonuses of a rebuild (creature/SpriteWeaponBonus.cpp) ====
private:
    // The style statistic (111-114) of the selected weapon and what lies in
    // slot 9, -1 for none (the fist, a ranged or missing ability, an empty
    // slot); it selects nothing.
    int16_t StyleOfWeaponsInHand() const;
    // Rule cells that the weapon bonuses find by class, race or style row
    // names, kept with what they were read for: a rebuild builds no row
    // name while the class, race or style stays.
    struct CWeaponRuleCache {
        const class CGameRules* pClassRules = nullptr;
        uint8_t nClass = 0;
        uint32_t nKit = 0;
        int32_t nZeroSkillThac0 = 0;
        int32_t nGetsProficiencyAttacks = 0;
        int32_t nUnarmedDivisor = 0;
        const class CGameRules* pStyleRules = nullptr;
        int16_t nStyle = 0;
        int32_t nStylePoints = 0;
        int32_t styleBonus[8] = {};
        struct CRace {
            const class CGameRules* pRules = nullptr;
            uint8_t nRace = 0;
            int32_t nProficiency = 0;
            int32_t nBonus = 0;
        } race[2];  // main hand, off hand
    };
    CWeaponRuleCache m_weaponRuleCache;
    // The equipped list's attacks override (opcode 1, mode 3), null for
    // none. The search walks the whole list, so ApplyWeaponBonuses makes it
    // once, when first needed, for both hands and the slow: the list does
    // not change under it once the weapon is chosen.
    const class CGameEffect* AttacksOverride();
    enum class EOverrideSearch : uint8_t { kEachCall, kPending, kDone };
    EOverrideSearch m_eOverrideSearch = EOverrideSearch::kEachCall;
    const class CGameEffect* m_pAttacksOverride = nullptr;
    // ==== end of weapon bonuses of a rebuild ====
    // ==== The action step's next action (creature/SpriteActionDispatch.cpp) ====
private:
    // Makes the queue's next action current; with an empty queue, the empty
    // action itself, without first building a copy of it.
    void SetNextActionCurrent();
    // ==== end of the action step's next action ====
    // ==== The script slice of the AI step (creature/SpriteAI.cpp) ====
private:
    // What ProcessScriptSlice does on the creature's slice step.
    void RunScriptSlice(bool bDead, bool bQuiet);
    // ==== end of the script slice of the AI step ====
    // ==== Overlay cells named on first use (creature/SpriteBuild.cpp) ====
private:
    // Bit n: overlay cell n is still to take its name. Most creatures never
    // show an overlay, and naming a cell costs a resource lookup.
    uint8_t m_nOverlaysUnlinked = 0;
    void LinkOverlayCell(int n);
    // The cells themselves wait for their first use as well, and so does
    // the web cell's palette: the game's overlay palette as the build found
    // it, kept here until then.
    uint8_t m_bOverlayPaletteKept = 0;
    CVidPalette m_overlayPaletteKept;
    void MakeOverlayCells();
    // ==== end of overlay cells named on first use ====
    // ==== Reading a record already checked (creature/SpriteRecord.cpp) ====
    // Unmarshal after its check and after the creature's earlier record
    // data is cleared: the build checks the record before it registers the
    // creature and reads it, with the sections it found, into a creature
    // that holds no record data yet.
    void UnmarshalChecked(const uint8_t* pRecord, const CreatureRecord::CSections& sections, uint16_t nFacing);
    // ==== end of reading a record already checked ====
    // ==== Known spells placed by name (creature/SpriteSpellBook.cpp) ====
private:
    // Puts a known-spell entry into its list and the list's names, which
    // stay entry for entry alike, before the first entry whose name does not
    // sort before its own; an empty name or one the list holds already is
    // left out. The record reader finds each list once for all its spells
    // and hands over each record's entry as it stands.
    static void InsertKnownSpell(CKnownSpellList& list, CSpellNameList& names, const CKnownSpell& entry);
    // Every reader of a known list calls this first: the record's waiting
    // entries go to their lists as AddKnownSpell would have put them, in
    // the record's order.
    void PlaceKnownSpells() const
    {
        if (!m_pendingKnownSpells.empty())
            PlacePendingKnownSpells();
    }
    void PlacePendingKnownSpells() const;
    // ==== end of known spells placed by name ====
    // ==== The memorisation records the rebuild loads (creature/SpriteEffectPass.cpp) ====
public:
    // The record's own memorisation records by level, as the rebuild hands
    // them to CDerivedStats::LoadFromHeader (an entry is null until set).
    const std::unique_ptr<CMemorizationInfo>* GetMageMemorizationRecords() const { return m_memorizationInfoMage; }
    const std::unique_ptr<CMemorizationInfo>* GetPriestMemorizationRecords() const { return m_memorizationInfoPriest; }
    // ==== end of the memorisation records the rebuild loads ====
};
