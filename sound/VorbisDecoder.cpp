#include "sound/VorbisDecoder.h"

#include "sound/DecoderMemory.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cerrno>
#include <climits>
#include <cstring>

struct CVorbisDecoder
{
    OggVorbis_File   m_file;      // vorbisfile's state; valid while m_bOpen
    CVorbisStreamOps m_ops;       // the caller's stream operations
    void*            m_pStream;   // their file
    int              m_nFrame;    // bytes of one sample of every channel
    bool             m_bOpen;     // ov_open_callbacks succeeded, ov_clear is owed
    bool             m_bFailed;   // a decoding error ended the stream
};

namespace {

// vorbisfile takes a read of 0 with errno set as a read error, so the end of the
// stream must leave errno clear.
size_t ReadThunk(void* buffer, size_t size, size_t count, void* source)
{
    auto* d = static_cast<CVorbisDecoder*>(source);
    const size_t want = size * count;
    const int got = d->m_ops.m_pRead(d->m_pStream, buffer, want > INT_MAX ? INT_MAX : int(want));
    if (got <= 0) {
        errno = 0;
        return 0;
    }
    return size_t(got) / (size ? size : 1);
}

int SeekThunk(void* source, ogg_int64_t offset, int origin)
{
    auto* d = static_cast<CVorbisDecoder*>(source);
    return d->m_ops.m_pSeek(d->m_pStream, int64_t(offset), origin);
}

long TellThunk(void* source)
{
    auto* d = static_cast<CVorbisDecoder*>(source);
    return d->m_ops.m_pTell(d->m_pStream);
}

} // namespace

CVorbisDecoder* VorbisOpen(const CVorbisStreamOps& ops, void* file, int* channelsOut,
                           int* rateOut, uint32_t* lengthOut)
{
    int channels = 0, rate = 0;
    uint32_t length = 0;
    CVorbisDecoder* d = static_cast<CVorbisDecoder*>(DecoderAlloc(sizeof(CVorbisDecoder)));
    if (d) {
        std::memset(static_cast<void*>(d), 0, sizeof(*d));
        DecoderOpened();
        d->m_ops     = ops;
        d->m_pStream = file;
        const ov_callbacks callbacks{ReadThunk, ops.m_pSeek ? SeekThunk : nullptr, nullptr,
                                     ops.m_pTell ? TellThunk : nullptr};
        d->m_bOpen = ov_open_callbacks(d, &d->m_file, nullptr, 0, callbacks) == 0;
        const vorbis_info* info = d->m_bOpen ? ov_info(&d->m_file, -1) : nullptr;
        if (!info || !DecoderAcquireTableArea()) {
            VorbisClose(d);
            d = nullptr;
        } else {
            channels = info->channels;
            d->m_nFrame = channels > 0 ? 2 * channels : 2;
            rate     = int(info->rate);
            const ogg_int64_t frames = ov_pcm_total(&d->m_file, -1);
            const ogg_int64_t bytes  = frames > 0 ? frames * channels * 2 : 0;
            length = bytes > INT32_MAX ? uint32_t(INT32_MAX) : uint32_t(bytes);
        }
    }
    if (channelsOut)
        *channelsOut = channels;
    if (rateOut)
        *rateOut = rate;
    if (lengthOut)
        *lengthOut = length;
    return d;
}

int VorbisRead(CVorbisDecoder* d, void* buffer, int bytes)
{
    if (!d || !buffer || d->m_bFailed)
        return 0;
    // vorbisfile refuses a request smaller than one frame as an error, so only whole
    // frames are asked for.
    char* out = static_cast<char*>(buffer);
    int done = 0;
    while (bytes - done >= d->m_nFrame) {
        const long got = ov_read(&d->m_file, out + done, bytes - done, 0, 2, 1, nullptr);
        if (got == 0)
            break;
        if (got < 0) {
            d->m_bFailed = true;
            break;
        }
        done += int(got);
    }
    return done;
}

bool VorbisFailed(const CVorbisDecoder* d) { return d && d->m_bFailed; }

void VorbisClose(CVorbisDecoder* d)
{
    if (!d)
        return;
    if (d->m_bOpen)
        ov_clear(&d->m_file);
    DecoderFree(d);
    DecoderClosed();
}
