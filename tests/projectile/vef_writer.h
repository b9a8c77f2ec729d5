#pragma once

// Writer of visual-effect object files for tests: a 0x18-byte header with
// the two component lists' offsets and counts, then 224-byte components,
// field by field at the offsets the reader documents.

#include <cstdint>
#include <string>
#include <vector>

#include "resource/key_writer.h"  // Bytes

namespace vef_writer {

struct Component {
    int32_t nStart = 0;
    int32_t nRepeat = 0;
    int32_t nKind = 1;
    std::string name;
    uint32_t dwFlags = 0;
};

// Both lists after the header, the first list first; offsets and counts as
// the lists are, unless the caller overrides them after.
Bytes WriteVef(const std::vector<Component>& first, const std::vector<Component>& second);

}  // namespace vef_writer
