#pragma once

// The pointer's animations, its tooltip font and its sound, written by the
// tests and by the generated installation. Every picture is grey, so that a
// read-back compares the same whatever the order of its channels.
//
//   CURSORS  48 sequences of 2 frames, 6 x 6, centre (0, 0); sequence s
//            grey CursorGrey(s)
//   CURSARW  8 sequences likewise, grey ArrowGrey(s)
//   TOOLSCRL sequence 0: the paper, 100 x 20, centre (0, 10), grey kPaperGrey;
//            sequence 1: the left end, 3 frames 10 x 20, grey kLeftGrey;
//            sequence 2: the right end, 2 frames 12 x 20, grey kRightGrey
//   NOICON   1 sequence of 1 frame, 8 x 8, grey kNoIconGrey
//   TOOLTIP  a bitmap font whose printable characters are 4 x 6 boxes
//            advancing 5 (the space 3 and empty), line height 8; its page
//            TOOLTIP.bmp
//   PAPER    a twentieth of a second of a quiet tone

#include <cstdint>
#include <vector>

#include "sound/SoundTestFiles.h"
#include "video/bam_writer.h"
#include "video/fnt_writer.h"
#include "video/mos_writer.h"

namespace pointer_cells {

constexpr int kCursorSequences = 48;
constexpr int kArrowSequences = 8;
constexpr uint16_t kPointerSize = 6;
constexpr uint8_t kPaperGrey = 0x60, kLeftGrey = 0x90, kRightGrey = 0xC0, kNoIconGrey = 0xE8;
constexpr uint16_t kPaperWidth = 100, kPaperHeight = 20, kLeftWidth = 10, kRightWidth = 12;

inline uint8_t CursorGrey(int nSequence) { return uint8_t(8 + 5 * nSequence); }
inline uint8_t ArrowGrey(int nSequence) { return uint8_t(0x22 + 7 * nSequence); }
inline uint32_t GreyWord(uint8_t n) { return uint32_t(n) * 0x010101u; }

struct Sequence {
    uint16_t nWidth, nHeight;
    int16_t nCenterX, nCenterY;
    int16_t nFrames;
    uint8_t nGrey;
};

// Each sequence's frames of one grey; palette entry 0 is transparent.
inline Bytes Cells(const std::vector<Sequence>& sequences)
{
    BamV1 bam;
    bam.nTransparent = 0;
    for (const Sequence& s : sequences) {
        const uint8_t nIndex = uint8_t(bam.sequences.size() + 1);
        bam.palette[nIndex] = GreyWord(s.nGrey);
        bam.sequences.push_back({s.nFrames, uint16_t(bam.lookup.size())});
        for (int16_t f = 0; f < s.nFrames; ++f) {
            bam.lookup.push_back(uint16_t(bam.frames.size()));
            bam.frames.push_back(
                BamFrame{s.nWidth, s.nHeight, s.nCenterX, s.nCenterY, true, Bytes(size_t(s.nWidth) * s.nHeight, nIndex)});
        }
    }
    return WriteBamV1(bam);
}

inline Bytes CursorCells()
{
    std::vector<Sequence> sequences;
    for (int s = 0; s < kCursorSequences; ++s)
        sequences.push_back({kPointerSize, kPointerSize, 0, 0, 2, CursorGrey(s)});
    return Cells(sequences);
}

inline Bytes ArrowCells()
{
    std::vector<Sequence> sequences;
    for (int s = 0; s < kArrowSequences; ++s)
        sequences.push_back({kPointerSize, kPointerSize, 0, 0, 2, ArrowGrey(s)});
    return Cells(sequences);
}

inline Bytes ScrollCells()
{
    return Cells({{kPaperWidth, kPaperHeight, 0, int16_t(kPaperHeight / 2), 1, kPaperGrey},
                  {kLeftWidth, kPaperHeight, 0, 0, 3, kLeftGrey},
                  {kRightWidth, kPaperHeight, 0, 0, 2, kRightGrey}});
}

inline Bytes NoIconCells() { return Cells({{8, 8, 0, 0, 1, kNoIconGrey}}); }

inline Bytes ToolTipFont()
{
    Fnt fnt = BoxGlyphFnt();
    const FntGlyph box = fnt.sizes[0].glyphs[0];
    FntGlyph space;
    space.fAdvance = 3;
    for (int32_t c = 0x20; c < 0x7F; ++c) {
        if (c != 'a')
            AddFntGlyph(fnt, c, c == ' ' ? space : box);
    }
    return WriteFnt(fnt);
}

// The font's page: 4 x 6 white pixels.
inline Bytes ToolTipFontPage() { return WriteBmp(4, 32, std::vector<Bytes>(6, Bytes(16, 0xFF))); }

inline Bytes PaperSound()
{
    return soundtest::RiffMono16(std::vector<int16_t>(551, 0x200), 11025);
}

}  // namespace pointer_cells
