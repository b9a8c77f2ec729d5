#pragma once

// Resource classes of the self-contained media formats: text resources
// (shader text and the other plain-text types), sound-effect parameter
// records and paper-doll images.
//
// Sound-effect parameters ("wfx"), little-endian:
//   offset  size  meaning
//   0       4     signature, not examined
//   4       4     not read
//   8       4     u32 range, used with flag 2
//   12      4     u32 flags: 1 dim others, 2 range, 4 pitch variance,
//                 8 volume variance, 16 never a 3-D source
//   16      4     u32 pitch variance
//   20      4     u32 volume variance
//   24      240   not read
// The sound objects copy the 256 bytes from offset 8, so a record shorter
// than 264 bytes is refused.
//
// The effect types are kept the same way (the record after four bytes), each
// with the least its own readers need: a visual effect ("vvc") is read up to
// offset 156, a visual-effect group ("vef") has a 24-byte header of list
// offsets and counts, and a projectile ("pro") needs only more than its
// 8-byte signature.
//
// Paper-doll image ("plt"), little-endian:
//   offset  size            meaning
//   0       4               "PLT "
//   4       4               "V1  "
//   8       8               not read
//   16      4               u32 width
//   20      4               u32 height
//   24      2 x w x h       pixels, rows as stored: intensity (gradient
//                           column 0..255), colour range (0..6; 7 and
//                           above draws black)

#include <cstdint>

#include "foundation/CString.h"
#include "resource/Res.h"

// Plain text; scrambled text is restored.
class CResText : public CRes {
public:
    bool Parse(void* pData) override;
    void OnRelease() override;
    CString GetText() const { return m_sText; }

private:
    CString m_sText; // the text as restored, empty while not parsed
};

// The text of a script-like resource (sql, gui, glsl): the restored text of
// a text resource, else its bytes as they are. False when the resource is
// not registered or its data cannot be had.
bool DemandResourceText(const char* pszName, int32_t nType, CString& strText);

constexpr uint32_t kWfxFileSize = 264;    // bytes the sound objects read
constexpr uint32_t kVvcMinimumSize = 156; // the visual-effect header
constexpr uint32_t kVefMinimumSize = 24;  // the group header
constexpr uint32_t kProMinimumSize = 9;   // past the signature

// The fewest bytes a record of that type (wfx, vvc, vef, pro) must hold.
uint32_t EffectRecordMinimum(int32_t nType);

// A sound-effect record, or an effect resource of the types read through it;
// Parse refuses data shorter than EffectRecordMinimum of the resource's type.
class CResWFX : public CRes {
public:
    bool Parse(void* pData) override;
    void OnRelease() override;
    // The record after the four-byte signature; null while not parsed.
    const uint8_t* GetRecord() const { return m_pRecord; }

private:
    const uint8_t* m_pRecord = nullptr; // data + 4
};

constexpr uint32_t kPltHeaderSize = 24;

class CResPLT : public CRes {
public:
    bool Parse(void* pData) override;
    void OnRelease() override;
    uint32_t GetWidth() const;  // 0 while not parsed
    uint32_t GetHeight() const; // 0 while not parsed
    // The pixel pairs; null while not parsed.
    const uint8_t* GetPixels() const { return m_pPixels; }
    // Turns the image into a 24-bit bitmap resource of that name (found or
    // made, its data replaced, nOverride as for SetData): colour range r of
    // a pixel takes its colour from row pGradientRows[(3, 6, 0, 5, 4, 1,
    // 2)[r]] of the gradient bitmap "mpal256" at the pixel's intensity;
    // ranges 7 and up are black. 1, or 0 when the image is not parsed or
    // the gradient cannot be had. Defined in the video library, which reads
    // bitmaps (video/ResMediaVideo.cpp).
    int32_t MakeBitmap(const CResRef& resName, int32_t nOverride, const uint8_t* pGradientRows);

private:
    const uint8_t* m_pHeader = nullptr; // the data
    const uint8_t* m_pPixels = nullptr; // data + 24
};

// The classes of this file for their types (text types, wfx, the effect
// types read as wfx records, plt); null for any other type. The application's
// resource factory asks this before falling back to a plain CRes.
CRes* CreateMediaResObject(int32_t nType);
