// Arbitrary bytes as a zip archive of the installation: the listing must
// refuse or list them without a crash, a sanitizer report or a hang, and
// every member it keeps must lie inside the file and split into a name.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "resource/MappedFile.h"
#include "resource/ZipArchive.h"

namespace {

void Quiet(const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    g_pfnResourceLog = Quiet;
    static const int fd = memfd_create("resource_zip", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, pData, nSize, 0) != ssize_t(nSize))
        return 0;
    static char szPath[64];
    std::snprintf(szPath, sizeof szPath, "/proc/self/fd/%d", fd);
    std::vector<CZipMember> members;
    if (!ListZipArchive(szPath, members))
        return 0;
    for (const CZipMember& m : members) {
        if (m.m_nOffset > nSize || m.m_nSize > nSize - m.m_nOffset)
            abort(); // a member the listing kept must be servable from the file
        CZipMemberName name;
        SplitZipMemberName(m.m_strEntry, "en_US", name);
    }
    return 0;
}
