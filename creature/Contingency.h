#pragma once

// Spells that wait for their moment. A contingency waits on a condition: an
// event trigger that reaches the creature, or a status trigger (id bit
// 0x4000) that comes true; a sequencer waits to be released by an effect, at
// an object or at a point. When a record fires, the creature casts up to
// three stored spells. Effects add the records to the creature's derived
// statistics while they are applied, and a rebuild empties both lists, so a
// reusable record lives as long as the effect that makes it; a single-use
// record leaves, with that effect, when it fires.

#include <cstdint>
#include <vector>

#include "effects/GameEffect.h"
#include "resource/ResRef.h"
#include "script/ObjectPattern.h"
#include "script/Script.h"

class CGameSprite;
class CGameAIObject;

class CContingency {
public:
    static constexpr uint32_t kSingleUse = 0x1;  // leaves the list when it fires

    // Copies every field; the effect by its stored record.
    CContingency() = default;
    CContingency(const CContingency& other) { *this = other; }
    CContingency& operator=(const CContingency& other);

    CScriptTrigger m_condition{0, 0};  // an event trigger, or a status trigger (id bit 0x4000)
    CResRef m_spell1;              // cast first
    CResRef m_spell2;              // then these two when not empty
    CResRef m_spell3;
    CObjectSpecifier m_target = CObjectSpecifier::EmptySpecifier();  // at whom, for the creature
    uint32_t m_flags = 0;          // kSingleUse
    CGameEffect m_effect;          // copy of the effect that made the record
    uint32_t m_nTargetValid = 0;    // the target passes "ContTarg"
    uint32_t m_nConditionValid = 0; // the condition passes "ContCond"
    uint32_t m_lastFired = 0;      // world time of a reusable record's last firing
};

using CContingencyList = std::vector<CContingency>;

// The spells' casting arguments: range checked, out-of-range text, no
// modifiers, feedback shown, not quiet.
namespace contingency {
constexpr int32_t kOutOfRangeText = 36937;
constexpr int32_t kUsedUpText = 36936;  // shown when a single-use contingency fires
constexpr int32_t kCheckEvery = 100;    // AI steps between two status checks
}  // namespace contingency

// An event trigger that reached the creature: each record whose condition
// it matches fires, a reusable one at most once per world tick. A reusable
// record matching trigger 32 from the creature itself stops the walk
// unfired. Nothing fires while the party is lost (modes 0x1016E, 0x3016E).
void FireContingencies(CContingencyList& list, CGameSprite& creature, const CScriptTrigger& event);
// With the creature's countdown below 1 (and the mode allowing): the
// countdown restarts at 100 and every record whose status condition holds
// fires.
void CheckStatusContingencies(CContingencyList& list, CGameSprite& creature);
// Releases the sequencers made by the named resource: their spells at the
// object (none when it is null), or at the point by the caster. A
// single-use record leaves with its effect; no text is shown.
void FireSequencerOnObject(CContingencyList& list, CGameSprite& creature, const CResRef& source,
                           CGameAIObject* pTarget);
void FireSequencerOnPoint(CContingencyList& list, CGameSprite& caster, const CResRef& source, const CPoint& pt);
