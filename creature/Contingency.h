#pragma once

// Spells that wait on a trigger: an event trigger that reaches the creature,
// or a status test that comes true. When a record fires, the creature casts
// up to three stored spells at a stored target. Effects add the records to
// the creature's active statistics while they are applied.

#include <cstdint>
#include <vector>

#include "resource/ResRef.h"
#include "script/ObjectPattern.h"
#include "script/Script.h"

class CGameSprite;

class CContingency {
public:
    static constexpr uint32_t kSingleUse = 0x1;  // leaves the list when it fires

    CScriptTrigger m_condition{0, 0};  // an event trigger, or a status trigger (id bit 0x4000)
    CResRef m_spell1;              // cast first
    CResRef m_spell2;              // then these two when not empty
    CResRef m_spell3;
    CObjectSpecifier m_target = CObjectSpecifier::EmptySpecifier();  // at whom, for the creature
    uint32_t m_flags = 0;          // kSingleUse
    uint32_t m_reserved1 = 0;      // zero when made, copied with the record
    uint32_t m_reserved2 = 0;
    uint32_t m_lastFired = 0;      // world time of a reusable record's last firing
};

using CContingencyList = std::vector<CContingency>;

// An event trigger that reached the creature: every record whose condition
// it matches fires, a reusable one at most once per world tick. A reusable
// record waiting on trigger 32 from the creature itself stops the walk
// unfired, so that the creature's own hits do not set it off.
void FireContingencies(CContingencyList& list, CGameSprite& creature, const CScriptTrigger& event);
// Every record waiting on a status trigger that holds for the creature
// fires.
void FireStatusContingencies(CContingencyList& list, CGameSprite& creature);
