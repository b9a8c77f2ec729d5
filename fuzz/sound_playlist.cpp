// Arbitrary bytes as the playlists of two songs (the input split at its
// first NUL byte): reading them, and every name, tag and transition they
// give, must work without a crash, a sanitizer report or a hang.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "sound/Music.h"

namespace {

// A playlist as an in-memory file; its name is the descriptor's number.
std::string PutPlaylist(int fd, const uint8_t* pData, size_t nSize)
{
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, pData, nSize, 0) != ssize_t(nSize))
        return "missing";
    return std::to_string(fd);
}

// Parts past this are not asked for: a playlist lists at most what its
// lines can hold, and the inspection answers null past the last.
constexpr int kMaxParts = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const int fdFirst = memfd_create("playlist_first", 0);
    static const int fdSecond = memfd_create("playlist_second", 0);
    const auto* pSplit = static_cast<const uint8_t*>(std::memchr(pData, 0, nSize));
    const size_t nFirst = pSplit != nullptr ? size_t(pSplit - pData) : nSize;
    const std::string first = PutPlaylist(fdFirst, pData, nFirst);
    const std::string second =
        pSplit != nullptr ? PutPlaylist(fdSecond, pSplit + 1, nSize - nFirst - 1) : PutPlaylist(fdSecond, pData, 0);

    musicInit(nullptr);
    musicSetPath("/proc/self/fd", nullptr);
    const char* names[] = {first.c_str(), second.c_str()};
    musicLoadSonglist(names, 2);
    const int nSongs = musicGetSongCount();
    for (int nSong = 0; nSong <= nSongs; ++nSong) {
        for (int nPart = 0; nPart < kMaxParts && musicGetPartName(nSong, nPart) != nullptr; ++nPart) {
            musicGetPartTag(nSong, nPart);
            for (int nTo = -1; nTo <= nSongs; ++nTo)
                musicGetTransition(nSong, nPart, nTo);
        }
    }
    musicShutdown();
    return 0;
}
