#include "foundation/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

#if defined(__x86_64__) || defined(__i386__)
bool DetectAvx2()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_max(0, nullptr) < 7 || !__get_cpuid(1, &a, &b, &c, &d))
        return false;
    // The registers are usable only when the system saves them on a switch:
    // XSAVE enabled by it, and the XMM and YMM states in its XCR0.
    if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0)
        return false;
    unsigned nXcrLow = 0, nXcrHigh = 0;
    __asm__("xgetbv" : "=a"(nXcrLow), "=d"(nXcrHigh) : "c"(0));
    if ((nXcrLow & 6) != 6)
        return false;
    __cpuid_count(7, 0, a, b, c, d);
    return (b & bit_AVX2) != 0;
}

bool DetectSse3()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSE3) != 0;
}
#else
bool DetectAvx2()
{
    return false;
}

bool DetectSse3()
{
    return false;
}
#endif

}  // namespace

bool CpuHasAvx2()
{
    static const bool s_bAvx2 = DetectAvx2();
    return s_bAvx2;
}

bool CpuHasSse3()
{
    static const bool s_bSse3 = DetectSse3();
    return s_bSse3;
}
