#include "video/ResWebm.h"

#include <AL/al.h>
#include <SDL2/SDL.h>
#include <libyuv/convert_from.h>
#include <libyuv/video_common.h>
#include <vorbis/codec.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "video/DrawLayer.h"
#include "video/VidDraw.h"
#include "video/WebmEvents.h"

// ---------------------------------------------------------------------------
// Reader

int CWebmReader::Read(void* pBuffer, size_t nLength)
{
    if (m_nPosition < 0 || m_nPosition > m_nSize)
        return -1;
    if (nLength == 0 || m_nPosition == m_nSize)
        return m_nPosition == m_nSize ? 0 : 1;
    if (nLength > uint64_t(m_nSize - m_nPosition))
        return -1;
    std::memcpy(pBuffer, m_pData + m_nPosition, nLength);
    m_nPosition += int64_t(nLength);
    // A read that ends exactly at the end of the data delivered its bytes:
    // reporting the end here would lose the movie's last block.
    return 1;
}

int CWebmReader::Seek(int64_t nOffset, int nWhence)
{
    int64_t nTarget = nOffset;
    if (nWhence == 1) {
        if (__builtin_add_overflow(m_nPosition, nOffset, &nTarget))
            return -1;
    } else if (nWhence != 0) {
        return -1;
    }
    if (nTarget < 0 || nTarget > m_nSize)
        return -1;
    m_nPosition = nTarget;
    return 0;
}

int64_t CWebmReader::Tell() const
{
    return m_nPosition < 0 || m_nPosition > m_nSize ? -1 : m_nPosition;
}

void WebmInterleaveSamples(const float* const* ppPcm, int32_t nFrames, int32_t nChannels, int16_t* pOut)
{
    for (int32_t i = 0; i < nFrames; ++i) {
        for (int32_t c = 0; c < nChannels; ++c) {
            // Vorbis overshoots full scale on loud material; clamping keeps a
            // peak a peak instead of wrapping it to the opposite sign.
            float v = std::floor(ppPcm[c][i] * 32767.0f);
            if (!(v >= -32768.0f)) // also NaN
                v = -32768.0f;
            else if (v > 32767.0f)
                v = 32767.0f;
            *pOut++ = int16_t(v);
        }
    }
}

// ---------------------------------------------------------------------------
// Demuxer: libwebm's incremental parser over the reader, paused at the start
// of every block so that each Feed yields one packet.

namespace {

constexpr int32_t kVideoTrackType = 1; // Matroska track types
constexpr uint32_t kMaxVp8Size = 16383; // VP8 frame headers hold 14-bit sizes
constexpr int32_t kAudioTrackType = 2;

struct CWebmTrack {
    uint64_t nNumber = 0;              // 0 = no such track
    std::vector<uint8_t> codecPrivate; // Vorbis: the three headers, Xiph-laced
};

struct CWebmVideoParams {
    uint32_t nWidth = 0;         // pixels as coded
    uint32_t nHeight = 0;        //
    uint32_t nDisplayWidth = 0;  // pixels as shown
    uint32_t nDisplayHeight = 0; //
    uint32_t crop[4] = {};       // top, bottom, left, right
};

struct CWebmAudioParams {
    double fRate = 0;       // samples per second
    uint32_t nChannels = 0; //
    uint32_t nDepth = 0;    // bits, 0 when not given
};

// The parser module's entry points, loaded on the first movie; null when
// the module cannot be had, and every movie then fails to open.
struct CWebmParserModule {
    WebmParserNewFn pfnNew;
    WebmParserFeedFn pfnFeed;
    WebmParserDeleteFn pfnDelete;
};

// The module's file name in the running program's folder; empty when the
// program's path cannot be read.
std::string WebmModuleBesideProgram()
{
    char szProgram[4096];
    const ssize_t nLength = readlink("/proc/self/exe", szProgram, sizeof szProgram - 1);
    if (nLength <= 0)
        return std::string();
    const std::string strProgram(szProgram, size_t(nLength));
    const std::string strModule = OSTREL_WEBM_MODULE;
    const size_t nProgramSlash = strProgram.rfind('/');
    const size_t nModuleSlash = strModule.rfind('/');
    if (nProgramSlash == std::string::npos)
        return std::string();
    return strProgram.substr(0, nProgramSlash + 1) +
           (nModuleSlash == std::string::npos ? strModule : strModule.substr(nModuleSlash + 1));
}

const CWebmParserModule* WebmParserModule()
{
    static const CWebmParserModule* s_pModule = []() -> const CWebmParserModule* {
        void* hModule = dlopen(OSTREL_WEBM_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (hModule == nullptr) {
            // A program taken out of its build folder looks for the module
            // beside itself.
            const std::string strBeside = WebmModuleBesideProgram();
            if (!strBeside.empty())
                hModule = dlopen(strBeside.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        if (hModule == nullptr) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "movies: cannot load the WebM parser %s: %s", OSTREL_WEBM_MODULE,
                         dlerror());
            return nullptr;
        }
        static CWebmParserModule s_module;
        s_module.pfnNew = reinterpret_cast<WebmParserNewFn>(dlsym(hModule, "OstrelWebmParserNew"));
        s_module.pfnFeed = reinterpret_cast<WebmParserFeedFn>(dlsym(hModule, "OstrelWebmParserFeed"));
        s_module.pfnDelete = reinterpret_cast<WebmParserDeleteFn>(dlsym(hModule, "OstrelWebmParserDelete"));
        if (s_module.pfnNew == nullptr || s_module.pfnFeed == nullptr || s_module.pfnDelete == nullptr) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "movies: the WebM parser module lacks its entry points");
            return nullptr;
        }
        return &s_module;
    }();
    return s_pModule;
}

// Frees a parser made by the module.
struct CWebmParserDelete {
    void operator()(void* pParser) const { WebmParserModule()->pfnDelete(pParser); }
};

class CWebmDemuxer final : public CWebmEvents {
public:
    // Reads the headers up to the first block; false when the data is not a
    // WebM document with at least one video or sound track.
    bool Open(CWebmReader* pReader);
    // 1 with the next packet, 0 at the end of the stream, -1 on a read or
    // parse error.
    int ReadPacket();

    CWebmTrack video;
    CWebmTrack audio;
    CWebmVideoParams videoParams;
    CWebmAudioParams audioParams;

    // The packet just read.
    uint64_t nTrack = 0;               // track number
    uint64_t nTimestamp = 0;           // nanoseconds
    std::vector<uint8_t> bytes;        // the frames one after the other
    std::vector<size_t> chunkEnds;     // end of each frame in bytes

    // webm::Reader over the memory reader.
    webm::Status Read(std::size_t nToRead, std::uint8_t* pBuffer, std::uint64_t* pRead) override;
    webm::Status Skip(std::uint64_t nToSkip, std::uint64_t* pSkipped) override;
    std::uint64_t Position() const override;

    // webm::Callback.
    webm::Status OnEbml(const webm::ElementMetadata&, const webm::Ebml& ebml) override;
    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override;
    webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& entry) override;
    webm::Status OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& cluster,
                                webm::Action* pAction) override;
    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& block,
                                    webm::Action* pAction) override
    {
        return BeginBlock(block, pAction);
    }
    webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& block,
                              webm::Action* pAction) override
    {
        return BeginBlock(block, pAction);
    }
    webm::Status OnSimpleBlockEnd(const webm::ElementMetadata&, const webm::SimpleBlock&) override
    {
        return EndBlock();
    }
    webm::Status OnBlockEnd(const webm::ElementMetadata&, const webm::Block&) override { return EndBlock(); }
    webm::Status OnFrame(const webm::FrameMetadata&, webm::Reader* pReader, std::uint64_t* pRemaining) override;

private:
    webm::Status BeginBlock(const webm::Block& block, webm::Action* pAction);
    webm::Status EndBlock();

    std::unique_ptr<void, CWebmParserDelete> m_pParser; // one per opening, the module's
    CWebmReader* m_pReader = nullptr;  // the movie's reader
    bool m_bEbml = false;              // a WebM or Matroska header was seen
    bool m_bHold = false;              // pause before the next block
    bool m_bComplete = false;          // a whole packet is waiting
    bool m_bFinished = false;          // the parser has nothing more
    uint64_t m_nTimecodeScale = 1000000; // nanoseconds per timecode unit
    uint64_t m_nClusterTime = 0;       // the current cluster's timecode
};

webm::Status Ok() { return webm::Status(webm::Status::kOkCompleted); }

bool CWebmDemuxer::Open(CWebmReader* pReader)
{
    m_pReader = pReader;
    m_pParser.reset();
    const CWebmParserModule* pModule = WebmParserModule();
    if (pModule == nullptr)
        return false;
    m_pParser.reset(pModule->pfnNew(this));
    if (m_pParser == nullptr)
        return false;
    video = {};
    audio = {};
    videoParams = {};
    audioParams = {};
    m_bEbml = m_bComplete = m_bFinished = false;
    m_bHold = true;
    m_nTimecodeScale = 1000000;
    m_nClusterTime = 0;
    webm::Status status(webm::Status::Code(WebmParserModule()->pfnFeed(m_pParser.get())));
    if (status.completed_ok())
        m_bFinished = true;
    if (status.is_parsing_error() || !m_bEbml)
        return false;
    return video.nNumber != 0 || audio.nNumber != 0;
}

int CWebmDemuxer::ReadPacket()
{
    if (m_bFinished || !m_pParser)
        return 0;
    m_bHold = m_bComplete = false;
    bytes.clear();
    chunkEnds.clear();
    webm::Status status(webm::Status::Code(WebmParserModule()->pfnFeed(m_pParser.get())));
    if (m_bComplete) {
        // Paused at the next block, or the document ended after this one.
        m_bFinished = status.code != webm::Status::kWouldBlock;
        return 1;
    }
    m_bFinished = true;
    return status.completed_ok() ? 0 : -1;
}

webm::Status CWebmDemuxer::Read(std::size_t nToRead, std::uint8_t* pBuffer, std::uint64_t* pRead)
{
    // The parser asks for whole headers; a short tail is the end of the data.
    int64_t nLeft = m_pReader->m_nSize - m_pReader->m_nPosition;
    size_t n = std::min<uint64_t>(nToRead, uint64_t(std::max<int64_t>(nLeft, 0)));
    *pRead = 0;
    if (n == 0 || m_pReader->Read(pBuffer, n) != 1)
        return webm::Status(webm::Status::kEndOfFile);
    *pRead = n;
    return webm::Status(n == nToRead ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
}

webm::Status CWebmDemuxer::Skip(std::uint64_t nToSkip, std::uint64_t* pSkipped)
{
    int64_t nLeft = m_pReader->m_nSize - m_pReader->m_nPosition;
    uint64_t n = std::min<uint64_t>(nToSkip, uint64_t(std::max<int64_t>(nLeft, 0)));
    *pSkipped = 0;
    if (n == 0 || m_pReader->Seek(int64_t(n), 1) != 0)
        return webm::Status(webm::Status::kEndOfFile);
    *pSkipped = n;
    return webm::Status(n == nToSkip ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
}

std::uint64_t CWebmDemuxer::Position() const
{
    return uint64_t(std::max<int64_t>(m_pReader->Tell(), 0));
}

webm::Status CWebmDemuxer::OnEbml(const webm::ElementMetadata&, const webm::Ebml& ebml)
{
    const std::string& sType = ebml.doc_type.value();
    m_bEbml = sType == "webm" || sType == "matroska";
    return Ok();
}

webm::Status CWebmDemuxer::OnInfo(const webm::ElementMetadata&, const webm::Info& info)
{
    m_nTimecodeScale = info.timecode_scale.value();
    return Ok();
}

webm::Status CWebmDemuxer::OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& entry)
{
    // The last track of each kind wins.
    int32_t nType = int32_t(entry.track_type.value());
    if (nType == kVideoTrackType) {
        video.nNumber = entry.track_number.value();
        video.codecPrivate = entry.codec_private.value();
        const webm::Video& v = entry.video.value();
        videoParams.nWidth = uint32_t(v.pixel_width.value());
        videoParams.nHeight = uint32_t(v.pixel_height.value());
        // An absent display size is the coded size.
        videoParams.nDisplayWidth =
            uint32_t(v.display_width.is_present() ? v.display_width.value() : v.pixel_width.value());
        videoParams.nDisplayHeight =
            uint32_t(v.display_height.is_present() ? v.display_height.value() : v.pixel_height.value());
        videoParams.crop[0] = uint32_t(v.pixel_crop_top.value());
        videoParams.crop[1] = uint32_t(v.pixel_crop_bottom.value());
        videoParams.crop[2] = uint32_t(v.pixel_crop_left.value());
        videoParams.crop[3] = uint32_t(v.pixel_crop_right.value());
    } else if (nType == kAudioTrackType) {
        audio.nNumber = entry.track_number.value();
        audio.codecPrivate = entry.codec_private.value();
        const webm::Audio& a = entry.audio.value();
        audioParams.fRate = a.sampling_frequency.value();
        audioParams.nChannels = uint32_t(a.channels.value());
        audioParams.nDepth = uint32_t(a.bit_depth.value());
    }
    return Ok();
}

webm::Status CWebmDemuxer::OnClusterBegin(const webm::ElementMetadata&, const webm::Cluster& cluster,
                                          webm::Action* pAction)
{
    m_nClusterTime = cluster.timecode.value();
    *pAction = webm::Action::kRead;
    return Ok();
}

webm::Status CWebmDemuxer::BeginBlock(const webm::Block& block, webm::Action* pAction)
{
    // The parser calls this again when it resumes.
    if (m_bHold || m_bComplete)
        return webm::Status(webm::Status::kWouldBlock);
    // A negative block offset before the cluster's time clamps to 0.
    uint64_t nTime = block.timecode >= 0 || m_nClusterTime >= uint64_t(-int32_t(block.timecode))
                         ? m_nClusterTime + uint64_t(int64_t(block.timecode))
                         : 0;
    nTrack = block.track_number;
    nTimestamp = nTime * m_nTimecodeScale;
    bytes.clear();
    chunkEnds.clear();
    *pAction = webm::Action::kRead;
    return Ok();
}

webm::Status CWebmDemuxer::EndBlock()
{
    m_bComplete = true;
    return Ok();
}

webm::Status CWebmDemuxer::OnFrame(const webm::FrameMetadata&, webm::Reader* pReader, std::uint64_t* pRemaining)
{
    // Frames never exceed what is left of the data, so the size is safe to
    // allocate once it passed this test.
    if (*pRemaining > uint64_t(std::max<int64_t>(m_pReader->m_nSize - m_pReader->m_nPosition, 0)))
        return webm::Status(webm::Status::kEndOfFile);
    size_t nStart = bytes.size();
    bytes.resize(nStart + *pRemaining);
    while (*pRemaining > 0) {
        uint64_t nRead = 0;
        webm::Status status = pReader->Read(*pRemaining, bytes.data() + bytes.size() - *pRemaining, &nRead);
        *pRemaining -= nRead;
        if (!status.ok())
            return status;
    }
    chunkEnds.push_back(bytes.size());
    return Ok();
}

// Splits a Vorbis private block: a count byte (2), two Xiph-coded sizes,
// then the three headers. False when the block does not hold three.
bool SplitVorbisHeaders(const std::vector<uint8_t>& block, const uint8_t* pHeaders[3], size_t nSizes[3])
{
    if (block.empty() || block[0] != 2)
        return false;
    size_t nPos = 1;
    for (int i = 0; i < 2; ++i) {
        size_t nSize = 0;
        uint8_t b;
        do {
            if (nPos >= block.size())
                return false;
            b = block[nPos++];
            nSize += b;
        } while (b == 255);
        nSizes[i] = nSize;
    }
    if (nSizes[0] + nSizes[1] > block.size() - nPos)
        return false;
    nSizes[2] = block.size() - nPos - nSizes[0] - nSizes[1];
    pHeaders[0] = block.data() + nPos;
    pHeaders[1] = pHeaders[0] + nSizes[0];
    pHeaders[2] = pHeaders[1] + nSizes[1];
    return true;
}

uint32_t SdlTicks() { return SDL_GetTicks(); }

uint32_t (*g_pfnWebmTicks)() = SdlTicks;

} // namespace

// ---------------------------------------------------------------------------
// Movie state

struct CWebmMovie {
    CWebmReader reader;               // over the resource data
    CWebmDemuxer demux;               // tracks, parameters and the packet being processed

    vpx_codec_ctx_t codec{};          // VP8 decoder
    vpx_codec_dec_cfg_t codecConfig{}; // zeroed: the decoder's defaults
    bool bCodec = false;              // codec initialised

    uint8_t* m_pFrame = nullptr;      // converted frame (packed pixels or planes); owned
    uint32_t m_nFrames = 0;           // video frames decoded since the (re)start

    vorbis_info info{};               // stream info: channels, rate
    vorbis_comment comment{};         //
    vorbis_dsp_state dsp{};           // synthesis state
    vorbis_block block{};             //
    bool bVorbisReady = false;        // headers read, synthesis state and block live
    bool bVorbisBroken = false;       // the headers were refused: the sound is skipped
    int64_t nPacketNo = 0;            // running packet number of the sound
    std::vector<int16_t> samples;     // interleaved samples of one queueing

    ALuint buffers[CResWebm::kSoundBuffers] = {}; // the ring
    ALuint source = 0;                //
    int32_t nNextBuffer = 0;          // 0..59
    uint64_t nSoundBytes = 0;         // bytes queued since the (re)start
    bool bRestarting = false;         // inside the Advance that follows a restart
};

namespace {

// Open and restart: the demuxer over the whole data, a fresh VP8 decoder.
bool OpenMovie(CWebmMovie& m)
{
    m.reader.m_nPosition = 0;
    if (!m.demux.Open(&m.reader))
        return false;
    std::memset(&m.codecConfig, 0, sizeof(m.codecConfig));
    m.bCodec = vpx_codec_dec_init(&m.codec, vpx_codec_vp8_dx(), &m.codecConfig, 0) == VPX_CODEC_OK;
    // The ring position runs on across a restart: the end of the last run
    // may still be queued, and a queued buffer cannot be refilled.
    m.nPacketNo = 0;
    m.m_nFrames = 0;
    m.nSoundBytes = 0;
    return true;
}

void CloseDecoder(CWebmMovie& m)
{
    if (m.bCodec)
        vpx_codec_destroy(&m.codec);
    m.bCodec = false;
}

bool ReadyVorbis(CWebmMovie& m, const char* pszName)
{
    const uint8_t* pHeaders[3];
    size_t nSizes[3];
    bool bOk = SplitVorbisHeaders(m.demux.audio.codecPrivate, pHeaders, nSizes);
    for (int i = 0; bOk && i < 3; ++i) {
        ogg_packet op{};
        op.packet = const_cast<unsigned char*>(pHeaders[i]);
        op.bytes = long(nSizes[i]);
        op.b_o_s = i == 0;
        op.packetno = i;
        bOk = vorbis_synthesis_headerin(&m.info, &m.comment, &op) == 0;
    }
    // The source takes 16-bit mono or stereo only.
    bOk = bOk && (m.info.channels == 1 || m.info.channels == 2) && m.info.rate > 0;
    if (bOk && vorbis_synthesis_init(&m.dsp, &m.info) == 0) {
        vorbis_block_init(&m.dsp, &m.block);
        m.bVorbisReady = true;
        return true;
    }
    SDL_Log("movie %s: unusable Vorbis headers, playing without sound", pszName);
    m.bVorbisBroken = true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// CResWebm

CResWebm::~CResWebm() { FreeMovie(); }

void CResWebm::SetTickSource(uint32_t (*pfnTicks)()) { g_pfnWebmTicks = pfnTicks ? pfnTicks : SdlTicks; }

bool CResWebm::Parse(void* pData)
{
    FreeMovie();
    m_nStartTicks = 0;
    m_nWaitTime = 0;
    CWebmMovie* m = new CWebmMovie;
    vorbis_info_init(&m->info);
    vorbis_comment_init(&m->comment);
    m->reader.m_pData = static_cast<const uint8_t*>(pData);
    m->reader.m_nSize = GetSize();
    m_pMovie = m;
    if (!OpenMovie(*m)) {
        SDL_Log("movie %s: not a WebM movie", GetName());
        FreeMovie();
        return false;
    }

    const CWebmVideoParams& vp = m->demux.videoParams;
    if (vp.nWidth > kMaxVp8Size || vp.nHeight > kMaxVp8Size) {
        SDL_Log("movie %s: %ux%u frames are larger than VP8 codes", GetName(), vp.nWidth, vp.nHeight);
        FreeMovie();
        return false;
    }
    bool bPlanes = DrawHasShaders();
    size_t nW = vp.nWidth, nH = vp.nHeight;
    // Planes need Y plus two quarter planes rounded up for odd sizes.
    size_t nBytes = bPlanes ? std::max(nW * (nH + nH / 2), nW * nH + 2 * ((nW + 1) / 2) * ((nH + 1) / 2))
                            : nW * nH * 4;
    m->m_pFrame = static_cast<uint8_t*>(std::calloc(std::max<size_t>(nBytes, 1), 1));
    if (m->m_pFrame == nullptr) {
        SDL_Log("movie %s: no memory for a %ux%u frame", GetName(), vp.nWidth, vp.nHeight);
        FreeMovie();
        return false;
    }
    m_nTexture = DrawCreateTexture(GL_LINEAR, bPlanes);
    int32_t nPrevious = int32_t((g_draw.nState & DRAW_TEXTURE_MASK) >> DRAW_TEXTURE_SHIFT);
    DrawBindTexture(m_nTexture);
    // Defined from the zero-filled frame: the driver's first upload into
    // fresh storage is slow, and it belongs here rather than in a frame.
    DrawTextureImage(int32_t(nW), int32_t(bPlanes ? nH + nH / 2 : nH), m->m_pFrame);
    DrawBindTexture(nPrevious);

    alGenBuffers(kSoundBuffers, m->buffers);
    alGenSources(1, &m->source);
    alSourcef(m->source, AL_PITCH, 1.0f);
    alSourcei(m->source, AL_LOOPING, AL_FALSE);
    return true;
}

void CResWebm::FreeMovie()
{
    CWebmMovie* m = m_pMovie;
    if (m == nullptr)
        return;
    m_pMovie = nullptr;
    if (m->source != 0) {
        alSourceStop(m->source);
        alSourcei(m->source, AL_BUFFER, 0);
        ALint nProcessed = 0;
        alGetSourcei(m->source, AL_BUFFERS_PROCESSED, &nProcessed);
        for (ALint i = 0; i < nProcessed; ++i) {
            ALuint nBuffer;
            alSourceUnqueueBuffers(m->source, 1, &nBuffer);
        }
        alDeleteSources(1, &m->source);
    }
    alDeleteBuffers(kSoundBuffers, m->buffers);
    std::free(m->m_pFrame);
    if (m->bVorbisReady) {
        vorbis_block_clear(&m->block);
        vorbis_dsp_clear(&m->dsp);
    }
    vorbis_comment_clear(&m->comment);
    vorbis_info_clear(&m->info);
    if (m_nTexture != 0)
        DrawDeleteTexture(m_nTexture);
    m_nTexture = 0;
    CloseDecoder(*m);
    delete m;
}

void CResWebm::OnRelease()
{
    FreeMovie();
    m_bEnded = 0;
}

void CResWebm::Release()
{
    FreeMovie();
    m_bEnded = 0;
    CRes::Release();
}

uint32_t CResWebm::GetFrameCount() const { return m_pMovie != nullptr ? m_pMovie->m_nFrames : 0; }

uint64_t CResWebm::GetSoundBytes() const { return m_pMovie != nullptr ? m_pMovie->nSoundBytes : 0; }

void CResWebm::GetSize(CSize& size) const
{
    size = CSize();
    if (m_pMovie == nullptr)
        return;
    const CWebmVideoParams& vp = m_pMovie->demux.videoParams;
    size = CSize(int32_t(vp.nDisplayWidth), int32_t(vp.nDisplayHeight));
}

void CResWebm::SetVolume(float fGain)
{
    if (m_pMovie != nullptr)
        alSourcef(m_pMovie->source, AL_GAIN, fGain);
}

bool CResWebm::Advance()
{
    CWebmMovie* m = m_pMovie;
    if (m == nullptr)
        return false;
    if (m->demux.ReadPacket() != 1) {
        // A looping movie without a single packet must not restart forever.
        if (!m_bLooping || m->bRestarting) {
            m_bEnded = 1;
            return false;
        }
        m_bEnded = 0;
        CloseDecoder(*m);
        if (!OpenMovie(*m)) {
            m_bEnded = 1; // the data opened once; failing now means it cannot loop
            return false;
        }
        // The timestamps start again at 0: pace them from the restart.
        m_nStartTicks = 0;
        m->bRestarting = true;
        Advance();
        m->bRestarting = false;
        return false;
    }

    bool bFrame = false;
    if (m->demux.nTrack == m->demux.video.nNumber && m->demux.video.nNumber != 0)
        bFrame = DecodeVideo();
    else if (m->demux.nTrack == m->demux.audio.nNumber && m->demux.audio.nNumber != 0)
        DecodeSound();

    uint32_t nNow = g_pfnWebmTicks();
    if (m_nStartTicks == 0) {
        m_nStartTicks = nNow;
        m_nWaitTime = 0;
    } else {
        int64_t nDue = int64_t(std::min<uint64_t>(m->demux.nTimestamp / 1000000, UINT32_MAX));
        int64_t nWait = nDue - int64_t(uint32_t(nNow - m_nStartTicks));
        m_nWaitTime = uint32_t(std::clamp<int64_t>(nWait, 0, UINT32_MAX));
    }
    return bFrame;
}

bool CResWebm::DecodeVideo()
{
    CWebmMovie& m = *m_pMovie;
    if (!m.bCodec)
        return false;
    const CWebmVideoParams& vp = m.demux.videoParams;
    bool bPlanes = DrawHasShaders();
    bool bFrame = false;
    size_t nStart = 0;
    for (size_t nEnd : m.demux.chunkEnds) {
        const uint8_t* pChunk = m.demux.bytes.data() + nStart;
        unsigned int nSize = unsigned(nEnd - nStart);
        nStart = nEnd;
        // A key frame larger than the container's size is damaged; decoding
        // it would first make the decoder allocate for that size.
        vpx_codec_stream_info_t info{};
        info.sz = sizeof(info);
        if (vpx_codec_peek_stream_info(vpx_codec_vp8_dx(), pChunk, nSize, &info) == VPX_CODEC_OK && info.is_kf &&
            (info.w > vp.nWidth || info.h > vp.nHeight))
            continue;
        if (vpx_codec_decode(&m.codec, pChunk, nSize, nullptr, 200) != VPX_CODEC_OK)
            continue; // a damaged frame is skipped
        vpx_codec_iter_t iter = nullptr;
        while (vpx_image_t* pImage = vpx_codec_get_frame(&m.codec, &iter)) {
            // A frame larger than the container said would overrun the buffer.
            int32_t w = int32_t(std::min(pImage->d_w, vp.nWidth));
            int32_t h = int32_t(std::min(pImage->d_h, vp.nHeight));
            if (pImage->fmt != VPX_IMG_FMT_I420 || w <= 0 || h <= 0)
                continue;
            // libyuv names its packed formats by the 32-bit word, so the byte
            // order red, green, blue, alpha is its ABGR and blue, green, red,
            // alpha its ARGB.
            uint32_t nFourCC = bPlanes ? libyuv::FOURCC_I420
                               : DrawPixelFormat() == GL_BGRA ? libyuv::FOURCC_ARGB
                                                              : libyuv::FOURCC_ABGR;
            libyuv::ConvertFromI420(pImage->planes[0], pImage->stride[0], pImage->planes[1], pImage->stride[1],
                                    pImage->planes[2], pImage->stride[2], m.m_pFrame, 0, w, h, nFourCC);
            int32_t nPrevious = int32_t((g_draw.nState & DRAW_TEXTURE_MASK) >> DRAW_TEXTURE_SHIFT);
            DrawBindTexture(m_nTexture);
            if (bPlanes) {
                const uint8_t* pU = m.m_pFrame + size_t(w) * size_t(h);
                const uint8_t* pV = pU + size_t((w + 1) / 2) * size_t((h + 1) / 2);
                DrawTextureSubImage(0, 0, w, h, m.m_pFrame);
                DrawTextureSubImage(0, h, w / 2, h / 2, pU);
                DrawTextureSubImage(w / 2, h, w / 2, h / 2, pV);
            } else {
                DrawTextureSubImage(0, 0, w, h, m.m_pFrame);
            }
            DrawBindTexture(nPrevious);
            ++m.m_nFrames;
            bFrame = true;
        }
    }
    return bFrame;
}

void CResWebm::DecodeSound()
{
    CWebmMovie& m = *m_pMovie;
    if (m.bVorbisBroken)
        return;
    if (!m.bVorbisReady) {
        ReadyVorbis(m, GetName()); // this packet only primes the decoder
        return;
    }
    size_t nStart = 0;
    for (size_t nEnd : m.demux.chunkEnds) {
        ogg_packet op{};
        op.packet = m.demux.bytes.data() + nStart;
        op.bytes = long(nEnd - nStart);
        op.granulepos = 0;
        op.packetno = m.nPacketNo++;
        nStart = nEnd;
        if (vorbis_synthesis(&m.block, &op) == 0)
            vorbis_synthesis_blockin(&m.dsp, &m.block);
        float** ppPcm = nullptr;
        int nFrames = vorbis_synthesis_pcmout(&m.dsp, &ppPcm);
        if (nFrames > 0) {
            QueueSound(ppPcm, nFrames);
            vorbis_synthesis_read(&m.dsp, nFrames);
        }
        ALint nState = 0;
        alGetSourcei(m.source, AL_SOURCE_STATE, &nState);
        if (nState != AL_PLAYING)
            alSourcePlay(m.source);
        ALint nQueued = 0;
        alGetSourcei(m.source, AL_BUFFERS_QUEUED, &nQueued);
        if (nQueued >= kSoundBuffers) {
            alSourceStop(m.source);
            alSourcei(m.source, AL_BUFFER, 0);
            m.nNextBuffer = 0;
        }
    }
}

void CResWebm::QueueSound(const float* const* ppPcm, int32_t nFrames)
{
    CWebmMovie& m = *m_pMovie;
    int32_t nChannels = m.info.channels;
    m.samples.resize(size_t(nFrames) * size_t(nChannels));
    WebmInterleaveSamples(ppPcm, nFrames, nChannels, m.samples.data());
    ALint nProcessed = 0;
    alGetSourcei(m.source, AL_BUFFERS_PROCESSED, &nProcessed);
    for (ALint i = 0; i < nProcessed; ++i) {
        ALuint nBuffer;
        alSourceUnqueueBuffers(m.source, 1, &nBuffer);
    }
    ALuint nBuffer = m.buffers[m.nNextBuffer];
    m.nNextBuffer = (m.nNextBuffer + 1) % kSoundBuffers;
    ALsizei nBytes = ALsizei(m.samples.size() * sizeof(int16_t));
    alBufferData(nBuffer, nChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, m.samples.data(), nBytes,
                 ALsizei(m.info.rate));
    alSourceQueueBuffers(m.source, 1, &nBuffer);
    m.nSoundBytes += uint64_t(nBytes);
}

void CResWebm::Render()
{
    if (m_pMovie == nullptr || m_pMovie->m_nFrames == 0)
        return;
    const CWebmVideoParams& vp = m_pMovie->demux.videoParams;
    DrawPushState();
    DrawBindTexture(m_nTexture);
    DrawColor(0xFFFFFFFFu);
    DrawEnable(GL_BLEND);
    DrawEnable(GL_TEXTURE_2D);
    if (DrawHasShaders())
        DrawSetTone(3);
    if (m_bAdditive)
        DrawBlendFunc(DRAW_BF_ONE_MINUS_DST_COLOR, DRAW_BF_ONE);
    else
        DrawDisable(GL_BLEND);
    DrawTexturedRectQuad(m_rDest, 0, 1, int32_t(vp.nDisplayWidth) - 1, int32_t(vp.nDisplayHeight) - 1);
    DrawPopState();
}
