#pragma once

// Movies ("wbm"): WebM files with a VP8 video track and a Vorbis sound
// track, played one packet per call straight out of the resource's bytes.
//
// The owner parses the resource, then calls Advance whenever GetWaitTime
// allows; each call demuxes one packet and either decodes a video frame into
// the movie's texture or decodes sound and queues it on the movie's OpenAL
// source. Render draws the latest frame into the rectangle set by SetRect.
//
// Frame texture: packed pixels of the pixel width x height in the draw
// layer's pixel order, or, when the layer has shaders, one channel of
// width x (height + height / 2) texels holding the planes for the YUV
// program:
//   rows 0..h-1          Y, w columns
//   rows h..h+h/2-1      U in columns 0..w/2-1, V in columns w/2..w-1
//
// Sound: at most 60 OpenAL buffers are queued; when the 60th is queued the
// source is stopped, emptied, and the ring starts again at buffer 0.

#include <cstddef>
#include <cstdint>

#include "foundation/Geometry.h"
#include "resource/Res.h"

// The demuxer's view of the resource bytes. Read copies exactly nLength
// bytes: 1 when they were there (also when they end exactly at the end of
// the data), 0 when the position already stands at the end, -1 when the
// read would run past the end (nothing is copied then).
struct CWebmReader {
    int64_t m_nPosition = 0;            // next byte to read
    const uint8_t* m_pData = nullptr;   // the resource data, not owned
    int64_t m_nSize = 0;                // bytes at m_pData

    int Read(void* pBuffer, size_t nLength);
    // nWhence 0 from the start, 1 from the current position; -1 for a
    // position outside 0..size (the position is then unchanged).
    int Seek(int64_t nOffset, int nWhence);
    // The position, or -1 when it lies outside 0..size.
    int64_t Tell() const;
};

// Decoded Vorbis samples (nFrames per channel, planar) as interleaved 16-bit
// samples, each floor(value x 32767) clamped to the 16-bit range.
void WebmInterleaveSamples(const float* const* ppPcm, int32_t nFrames, int32_t nChannels, int16_t* pOut);

struct CWebmMovie; // the open movie: demuxer, decoders, frame buffer, sound

class CResWebm : public CRes {
public:
    static constexpr int32_t kSoundBuffers = 60; // OpenAL buffers in the ring

    CResWebm() = default;
    ~CResWebm() override;

    // Opens the container over the data and sets up the decoders, the frame
    // texture and the OpenAL source; false when the data is not a movie.
    bool Parse(void* pData) override;
    void OnRelease() override;

    // Ends the movie: frees the decoders, texture and sound, then drops the
    // data so that the next demand parses afresh.
    void Release();

    // Demuxes and decodes one packet; true when it was a video frame now in
    // the texture. At the end the movie ends, or restarts when looping.
    bool Advance();
    // Draws the latest frame into the rectangle (nothing before the first).
    void Render();

    uint32_t GetWaitTime() const { return m_nWaitTime; }
    bool IsEnded() const { return m_bEnded != 0; }
    uint32_t GetFrameCount() const;
    // The display size; (0, 0) while not parsed. (GetSize() stays the data size.)
    void GetSize(CSize& size) const;
    using CRes::GetSize;
    // Bytes of 16-bit sound handed to OpenAL since the movie (re)started.
    uint64_t GetSoundBytes() const;

    void SetLooping(uint8_t bLooping) { m_bLooping = bLooping; }
    void SetAdditive(uint8_t bAdditive) { m_bAdditive = bAdditive; }
    void SetRect(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom)
    {
        m_rDest = CRect(nLeft, nTop, nRight, nBottom);
    }
    // Where Render draws.
    const CRect& GetRect() const { return m_rDest; }
    void SetVolume(float fGain);

    // The millisecond clock that paces movies; null restores SDL's tick count.
    static void SetTickSource(uint32_t (*pfnTicks)());

private:
    void FreeMovie();
    bool DecodeVideo();
    void DecodeSound();
    void QueueSound(const float* const* ppPcm, int32_t nFrames);

    CWebmMovie* m_pMovie = nullptr; // owned; null while not parsed
    uint32_t m_nStartTicks = 0;     // tick count at the first packet; 0 before
    uint32_t m_nWaitTime = 0;       // ms until the last packet is due
    uint8_t m_bEnded = 0;           // the stream ended without looping
    uint8_t m_bLooping = 0;         // restart at the end
    CRect m_rDest;                  // where Render draws
    int32_t m_nTexture = 0;         // draw-layer texture slot; 0 = none
    uint8_t m_bAdditive = 0;        // draw with additive blending
};
