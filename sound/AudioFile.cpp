#include "sound/AudioFile.h"

#include "resource/MappedFile.h"
#include "sound/AcmDecoder.h"
#include "sound/SoundLib.h"
#include "sound/VorbisDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kInUse      = 1u << 0;  // the record holds an open file
constexpr uint32_t kCompressed = 1u << 1;  // coded data: reads go through a decoder
constexpr uint32_t kVorbis     = 1u << 2;  // ... the Vorbis one, else the ACM-style one

constexpr uint32_t kTagOgg  = 0x4F676753;  // "OggS" read big-endian
constexpr uint32_t kTagSfad = 0x53464144;  // "SFAD"

constexpr int kForwardPiece = 1024;  // discard size of a forward seek
constexpr int kReopenPiece  = 4096;  // discard size after a backward seek reopened

struct CAudioFileRecord
{
    uint32_t             m_dwFlags;        // kInUse, kCompressed, kVorbis
    CMappedFile*         m_pFile;          // the music file, owned
    void*                m_pDecoder;       // CAcmDecoder or CVorbisDecoder, owned; null if none
    uint32_t             m_nPrefixOffset;  // SFAD prefix bytes already laid over the output
    uint32_t             m_nPrefixSize;    // SFAD prefix bytes in all, 0 when none
    std::vector<uint8_t> m_prefix;         // the SFAD prefix block
    int                  m_nLength;        // decoded length in bytes
    int                  m_nRate;          // Hz, from the decoder
    int                  m_nChannels;      // from the decoder
    int                  m_nPosition;      // bytes delivered so far
};

std::vector<CAudioFileRecord> g_table;                      // record n is handle n + 1
AudioKindHook                 g_pKind = audioDefaultKind;  // names -> raw or compressed

CAudioFileRecord* Record(int handle)
{
    if (handle <= 0 || size_t(handle) > g_table.size())
        return nullptr;
    CAudioFileRecord* r = &g_table[size_t(handle - 1)];
    return (r->m_dwFlags & kInUse) ? r : nullptr;
}

int FieldOf(int handle, int CAudioFileRecord::*field)
{
    const CAudioFileRecord* r = Record(handle);
    return r ? r->*field : 0;
}

int TakeFreeRecord()
{
    for (size_t i = 0; i < g_table.size(); ++i)
        if (!(g_table[i].m_dwFlags & kInUse))
            return int(i) + 1;
    g_table.emplace_back();
    return int(g_table.size());
}

int ClampLength(uint64_t bytes) { return bytes > INT_MAX ? INT_MAX : int(bytes); }

// ---- the music file under the decoders ---------------------------------------------

int MusicRead(void* file, void* buffer, int bytes) { return audioReadData(file, buffer, bytes); }

// Music files hold less than 4 GiB: the offset's low 32 bits are the whole of it.
int VorbisSeekFile(void* file, int64_t offset, int origin)
{
    return MappedFileSeek(static_cast<CMappedFile*>(file), long(int32_t(uint32_t(offset))), origin);
}

long MusicTell(void* file) { return MappedFileTell(static_cast<CMappedFile*>(file)); }

constexpr CVorbisStreamOps kMusicOps{MusicRead, VorbisSeekFile, MusicTell};

// Four bytes as a big-endian number; a file too short for them reads as tag 0.
bool ReadBigEndian(CMappedFile* file, uint32_t* value)
{
    uint8_t b[4];
    if (MappedFileRead(b, 1, 4, file) != 4)
        return false;
    *value = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return true;
}

uint32_t audioReadTag(CMappedFile* file)
{
    uint32_t tag = 0;
    return ReadBigEndian(file, &tag) ? tag : 0;
}

// Reads the SFAD length and block that follow the tag.  A length that runs past the
// end of the file is refused before anything is allocated for it.
bool ReadPrefix(CAudioFileRecord& r)
{
    uint32_t length = 0;
    if (!ReadBigEndian(r.m_pFile, &length))
        return false;
    const uint64_t left = r.m_pFile->GetSize() - uint64_t(MappedFileTell(r.m_pFile));
    if (length > left)
        return false;
    r.m_prefix.resize(length);
    if (length && MappedFileRead(r.m_prefix.data(), 1, length, r.m_pFile) != length)
        return false;
    r.m_nPrefixOffset = 0;
    r.m_nPrefixSize   = length;
    return true;
}

void OpenAcm(CAudioFileRecord& r)
{
    uint32_t samples = 0;
    r.m_pDecoder = AcmOpen(audioReadData, r.m_pFile, &r.m_nChannels, &r.m_nRate, &samples);
    r.m_nLength  = ClampLength(uint64_t(samples) * 2);
}

// Detects the coding from the file's start and opens its decoder; false only for an
// SFAD block that the file cannot hold.  A stream that does not open leaves the
// record without a decoder.
bool AttachDecoder(CAudioFileRecord& r)
{
    r.m_dwFlags = (r.m_dwFlags & ~kVorbis) | kCompressed;
    r.m_nPrefixOffset = r.m_nPrefixSize = 0;
    const uint32_t tag = audioReadTag(r.m_pFile);
    if (tag == kTagOgg) {
        MappedFileSeek(r.m_pFile, 0, 0);
        r.m_dwFlags |= kVorbis;
        uint32_t length = 0;
        r.m_pDecoder = VorbisOpen(kMusicOps, r.m_pFile, &r.m_nChannels, &r.m_nRate, &length);
        r.m_nLength  = int(length);
        return true;
    }
    if (tag == kTagSfad) {
        if (!ReadPrefix(r))
            return false;
    } else {
        MappedFileSeek(r.m_pFile, 0, 0);
    }
    OpenAcm(r);
    return true;
}

void CloseDecoder(CAudioFileRecord& r)
{
    if (r.m_dwFlags & kVorbis)
        VorbisClose(static_cast<CVorbisDecoder*>(r.m_pDecoder));
    else
        AcmClose(static_cast<CAcmDecoder*>(r.m_pDecoder));
    r.m_pDecoder = nullptr;
}

void FreeRecord(CAudioFileRecord& r)
{
    if (r.m_dwFlags & kVorbis) {
        CloseDecoder(r);
        MappedFileClose(r.m_pFile);
    } else {
        MappedFileClose(r.m_pFile);
        CloseDecoder(r);  // the ACM-style decoder never reads while closing
    }
    r = CAudioFileRecord{};
}

// Reads and drops up to `bytes` bytes, stopping where the data ends.
void Discard(int handle, int bytes, int piece)
{
    uint8_t scratch[kReopenPiece];
    while (bytes > 0) {
        const int got = audioRead(handle, scratch, std::min(bytes, piece));
        if (got <= 0)
            break;
        bytes -= got;
    }
}

} // namespace

void audioInit(AudioKindHook kindHook)
{
    g_table.clear();
    if (kindHook)
        g_pKind = kindHook;
    soundSetFileHooks(audioOpen, audioClose, audioRead, audioWrite, audioSeek, audioTell,
                      audioGetLength);
}

void audioShutdown()
{
    g_table.clear();
    g_table.shrink_to_fit();
}

int audioDefaultKind(char* name)
{
    if (char* dot = std::strrchr(name, '.'))
        std::strcpy(dot + 1, "raw");
    return 0;
}

int audioOpen(const char* name, int /*flags*/)
{
    if (!name || std::strlen(name) > size_t(kAudioNameMax))
        return -1;
    char path[kAudioNameBuffer];
    std::strcpy(path, name);
    const bool compressed = g_pKind(path) != 0;

    CMappedFile* file = MappedFileOpen(path);
    if (!file)
        return -1;
    const int handle = TakeFreeRecord();
    CAudioFileRecord& r = g_table[size_t(handle - 1)];
    r.m_dwFlags = kInUse;
    r.m_pFile   = file;
    if (!compressed) {
        r.m_nLength = ClampLength(file->GetSize());
    } else if (!AttachDecoder(r)) {
        FreeRecord(r);
        return -1;
    }
    r.m_nPosition = 0;
    return handle;
}

int audioClose(int handle)
{
    if (CAudioFileRecord* r = Record(handle))
        FreeRecord(*r);
    return 0;
}

int audioRead(int handle, void* buffer, int bytes)
{
    CAudioFileRecord* r = Record(handle);
    if (!r || !r->m_pFile || !r->m_pDecoder || !buffer || bytes <= 0)
        return 0;
    int got;
    if (r->m_dwFlags & kVorbis) {
        auto* vorbis = static_cast<CVorbisDecoder*>(r->m_pDecoder);
        got = VorbisRead(vorbis, buffer, bytes);
        if (VorbisFailed(vorbis))
            CloseDecoder(*r);
    } else {
        got = AcmRead(static_cast<CAcmDecoder*>(r->m_pDecoder), buffer, bytes);
    }
    if (r->m_nPrefixOffset < r->m_nPrefixSize) {
        const uint32_t n = std::min(uint32_t(bytes), r->m_nPrefixSize - r->m_nPrefixOffset);
        std::memcpy(buffer, r->m_prefix.data() + r->m_nPrefixOffset, n);
        r->m_nPrefixOffset += n;
    }
    r->m_nPosition += got;
    return got;
}

int audioWrite(int, const void*, int) { return 0; }

int audioSeek(int handle, int offset, int origin)
{
    soundLog("audioSeek: %d %d %d\n", handle, offset, origin);
    CAudioFileRecord* r = Record(handle);
    if (!r)
        return 0;
    if (!(r->m_dwFlags & kCompressed))
        return MappedFileSeek(r->m_pFile, offset, origin);

    const int64_t base   = origin == 1 ? r->m_nPosition : origin == 2 ? r->m_nLength : 0;
    const int64_t target = std::clamp<int64_t>(base + offset, 0, INT_MAX);
    if (target > r->m_nPosition) {
        Discard(handle, int(target - r->m_nPosition), kForwardPiece);
    } else {
        CloseDecoder(*r);
        MappedFileSeek(r->m_pFile, 0, 0);
        r->m_nPosition = 0;
        if (AttachDecoder(*r))
            Discard(handle, int(target), kReopenPiece);
    }
    return r->m_nPosition;
}

int audioTell(int handle) { return FieldOf(handle, &CAudioFileRecord::m_nPosition); }
int audioGetLength(int handle) { return FieldOf(handle, &CAudioFileRecord::m_nLength); }
int audioGetRate(int handle) { return FieldOf(handle, &CAudioFileRecord::m_nRate); }
int audioGetChannels(int handle) { return FieldOf(handle, &CAudioFileRecord::m_nChannels); }

int audioReadData(void* file, void* buffer, int bytes)
{
    if (bytes <= 0)
        return 0;
    return int(MappedFileRead(buffer, 1, size_t(bytes), static_cast<CMappedFile*>(file)));
}
