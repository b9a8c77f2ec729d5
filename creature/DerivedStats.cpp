#include "creature/DerivedStats.h"

namespace {

// The class parts of a class id in their record order.
struct CParts {
    uint8_t nClass;
    uint8_t parts[3];
};

constexpr CParts kParts[] = {
    {7, {2, 1, 0}},  {8, {2, 3, 0}},  {9, {2, 4, 0}},   {10, {2, 1, 4}}, {13, {1, 4, 0}},
    {14, {3, 1, 0}}, {15, {3, 4, 0}}, {16, {2, 11, 0}}, {17, {2, 1, 3}}, {18, {3, 12, 0}},
};

bool IsWarrior(uint8_t nClass)
{
    return nClass == 2 || nClass == 6 || nClass == 12;
}

}  // namespace

uint8_t CDerivedStats::GetWarriorLevel(uint8_t nClass) const
{
    for (const CParts& p : kParts) {
        if (p.nClass != nClass)
            continue;
        for (int i = 0; i < 3; i++) {
            if (IsWarrior(p.parts[i]))
                return m_levels[i];
        }
        return 0;
    }
    return IsWarrior(nClass) ? m_levels[0] : 0;
}

bool CDerivedStats::HasWarriorPart(uint8_t nClass)
{
    for (const CParts& p : kParts)
        if (p.nClass == nClass)
            return IsWarrior(p.parts[0]) || IsWarrior(p.parts[1]) || IsWarrior(p.parts[2]);
    return IsWarrior(nClass);
}

uint8_t CDerivedStats::GetAverageLevel(uint8_t nClass) const
{
    for (const CParts& p : kParts) {
        if (p.nClass != nClass)
            continue;
        int nParts = p.parts[2] != 0 ? 3 : 2;
        int nSum = 0;
        for (int i = 0; i < nParts; i++)
            nSum += m_levels[i];
        return uint8_t((nSum + nParts - 1) / nParts);
    }
    return m_levels[0];
}
