#pragma once

// Visual effects for tests of the code that shows them: a visual effect is
// made only from a resource that exists, so a test names one it wrote.

#include <cstdint>

#include "projectile/vvc_writer.h"
#include "resource/Res.h"

namespace visual_fixture {

// A plain animation of one sequence of nFrames 8 x 8 frames under the name
// in the override folder: a visual effect of that name lasts nFrames steps.
inline bool WriteVisualAnimation(const char* pszName, int nFrames = 40)
{
    const Bytes bytes = vvc_writer::Animation(1, nFrames, 8, 8);
    return WriteResourceFile("override", pszName, RES_TYPE_BAM, bytes.data(), uint32_t(bytes.size()));
}

}  // namespace visual_fixture
