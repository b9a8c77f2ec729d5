#include "script/ObjectSpecifier.h"

namespace {

// The two parts of each two-part class value; the three-part values have no
// dual-class form.
struct CClassParts {
    uint8_t nClass;
    uint8_t nFirst;
    uint8_t nSecond;
};

constexpr CClassParts kMultiClasses[] = {
    {7, 2, 1}, {8, 2, 3}, {9, 2, 4}, {13, 1, 4}, {14, 3, 1}, {15, 3, 4}, {16, 2, 11}, {18, 3, 12},
};

// The former class that each dual-class flag names.
struct CDualFlag {
    uint32_t nFlag;
    uint8_t nClass;
};

constexpr CDualFlag kDualFlags[] = {
    {0x008, 2}, {0x010, 1}, {0x020, 3}, {0x040, 4}, {0x080, 11}, {0x100, 12},
};

}  // namespace

void CObjectSpecifier::SplitMultiClass(uint32_t nDualFlags, uint8_t& nClass1, uint8_t& nClass2) const
{
    nClass1 = nClass2 = m_nClass;
    for (const CClassParts& parts : kMultiClasses) {
        if (parts.nClass != m_nClass)
            continue;
        // The former class comes first, the current one second.
        for (const CDualFlag& flag : kDualFlags) {
            if ((nDualFlags & flag.nFlag) == 0)
                continue;
            if (flag.nClass == parts.nFirst || flag.nClass == parts.nSecond) {
                nClass1 = flag.nClass;
                nClass2 = flag.nClass == parts.nFirst ? parts.nSecond : parts.nFirst;
                return;
            }
        }
        return;
    }
}
