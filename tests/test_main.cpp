// Entry point of every test program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

int main(int nArgs, char** ppArgs)
{
    testing::InitGoogleTest(&nArgs, ppArgs);
    const int nResult = RUN_ALL_TESTS();
#ifdef __SANITIZE_ADDRESS__
    // Look for leaks now, while the threads that the GL driver and the sound mixer leave
    // behind are idle. Left to the end of the process, the leak checker runs while exit
    // handlers tear those threads down, and its tracer can crash on one half gone, failing
    // a run whose tests all passed. A leak still fails the program here.
    __lsan_do_leak_check();
    std::fflush(nullptr);
    std::_Exit(nResult);
#else
    return nResult;
#endif
}
