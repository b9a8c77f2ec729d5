// Arbitrary bytes as a sound resource (WAVC, RIFF/WAVE, Ogg) and as a music file behind
// an audio-file handle (SFAD, ACM-style, Ogg): every reader must refuse or decode them
// without a crash, a sanitizer report or a hang.
#include "sound/AudioFile.h"
#include "sound/WaveData.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// A header may promise gigabytes; past the input they are silence or zero bits, so a
// bounded amount covers everything the input can steer.
constexpr uint32_t kMaxDecoded = 1 << 20;

void AsResource(const uint8_t* data, size_t size)
{
    CWaveInfo info;
    if (!ParseWaveData(data, size, &info) || info.m_nDataLength > kMaxDecoded)
        return;
    static std::vector<uint8_t> out;
    out.resize(info.m_nDataLength);
    CopyWaveData(info, out.data());
}

int AllCompressed(char*) { return 1; }

// The input becomes an in-memory file, so the handles map it as they map music files.
void AsMusicFile(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("sound_files", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        return;
    static char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    audioInit(AllCompressed);
    const int h = audioOpen(path, kAudioOpenBinary);
    if (h > 0) {
        static uint8_t out[8192];
        for (int i = 0; i < 16 && audioRead(h, out, sizeof out) > 0; ++i) {
        }
        audioSeek(h, 1000, 0);   // backward: reopens
        audioSeek(h, 5000, 1);   // forward: discards
        audioRead(h, out, sizeof out);
        audioClose(h);
    }
    audioShutdown();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AsResource(data, size);
    AsMusicFile(data, size);
    return 0;
}
