#pragma once

// The two conventions that the character rules share: the class parts of a
// class id, and the split of a dual-classed creature into its current and
// former class.

#include <cstdint>

class CGameSprite;
class CObjectSpecifier;

namespace class_parts {

struct CParts {
    int nCount = 0;            // 0 for an id that is no class
    uint8_t parts[3] = {};     // single classes in their order
};

// The parts of a class id: a single class is its own one part.
CParts Of(uint8_t nClass);
// The same, with an id that is no class counting as the one part 2.
CParts OrFighter(uint8_t nClass);
bool IsSingleClass(uint8_t nClass);
bool IsMultiClass(uint8_t nClass);

struct CSplit {
    uint8_t nCurrent = 0;        // the class taken up last (the class id when not dual-classed)
    uint8_t nFormer = 0;         // the class left (the class id when not dual-classed)
    bool bDual = false;          // the creature has dual-classed
    bool bFormerCounts = false;  // the current part's level passed the former part's
};

// The creature of an object id, or null when the id does not resolve to one.
CGameSprite* FindCreature(int32_t nId);
// Splits the class of the creature that the specifier names; a specifier
// whose id resolves to no creature has not dual-classed.
CSplit Split(const CObjectSpecifier& type);
// Whether the class is one that counts for the creature: a part of its class
// id, or for a dual-classed creature its current class and its former class
// while that counts again.
bool MatchClass(const CObjectSpecifier& type, uint8_t nClass);

}  // namespace class_parts
