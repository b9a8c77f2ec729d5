#include "foundation/CpuFeatures.h"

#include <gtest/gtest.h>

// The lazy questions must give the compiler's own answers, which read the
// same processor bits and the same saved-register state; the vector bodies
// they choose would otherwise fault or go unused.
TEST(CpuFeatures, AgreeWithTheCompilersDetection)
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    EXPECT_EQ(CpuHasAvx2(), __builtin_cpu_supports("avx2") != 0);
    EXPECT_EQ(CpuHasSse3(), __builtin_cpu_supports("sse3") != 0);
#else
    EXPECT_FALSE(CpuHasAvx2());
    EXPECT_FALSE(CpuHasSse3());
#endif
}
