#pragma once

// Writes panel files ("CHUI" "V1  ") for tests: the header, the window table
// right after it, then the control table, then the control records in
// window order. Each record is the 14-byte common header and the fields of
// its type, sized as the type reads them (a record may be cut shorter to
// show the refusal).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "resource/byte_writer.h"

namespace chu_writer {

using byte_writer::Bytes;

struct Control {
    uint32_t nId = 0;
    uint16_t nX = 0, nY = 0, nWidth = 0, nHeight = 0;
    uint16_t nTypeWord = 0;  // type in the low byte, 0x100 the hover flag
    Bytes tail;              // the bytes after the common header
};

struct Window {
    uint32_t nId = 0;
    int16_t nX = 0, nY = 0;
    uint16_t nWidth = 0, nHeight = 0;
    std::string mosaic;      // background mosaic; empty for none (kind 0)
    uint16_t nFlags = 0;
    std::vector<Control> controls;
};

inline Control Header(uint32_t nId, uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t nTypeWord,
                      size_t nRecordSize)
{
    Control c{nId, x, y, w, h, nTypeWord, Bytes(nRecordSize - 14, 0)};
    return c;
}

// The record bytes at offset nAt of the whole record (14 or more).
inline void Put16(Control& c, size_t nAt, uint16_t v) { byte_writer::Put16(c.tail, nAt - 14, v); }
inline void Put32(Control& c, size_t nAt, uint32_t v) { byte_writer::Put32(c.tail, nAt - 14, v); }
inline void PutName(Control& c, size_t nAt, const std::string& name, size_t nMax = 8)
{
    byte_writer::PutText(c.tail, nAt - 14, name, nMax);
}

// Button (type 0, 32 bytes): cell, sequence, text flags and four frames.
inline Control Button(uint32_t nId, uint16_t x, uint16_t y, uint16_t w, uint16_t h, const std::string& cell,
                      uint8_t nFrameUp = 0, uint8_t nFrameDown = 1, uint16_t nHover = 0)
{
    Control c = Header(nId, x, y, w, h, uint16_t(0 | nHover), 32);
    PutName(c, 14, cell);
    c.tail[24 - 14] = nFrameUp;
    c.tail[26 - 14] = nFrameDown;
    c.tail[28 - 14] = nFrameDown;
    c.tail[30 - 14] = nFrameUp;
    return c;
}

// Slider (type 2, 52 bytes): background, knob cell and the knob's travel.
inline Control Slider(uint32_t nId, uint16_t x, uint16_t y, uint16_t w, uint16_t h, const std::string& mosaic,
                      const std::string& knob, uint16_t nPositions)
{
    Control c = Header(nId, x, y, w, h, 2, 52);
    PutName(c, 14, mosaic);
    PutName(c, 22, knob);
    Put16(c, 42, nPositions);
    Put16(c, 46, h);
    Put16(c, 50, w);
    return c;
}

// Edit field (type 3, 106 bytes): font, initial text (32 bytes, zero
// terminated within them) and the input mode.
inline Control Edit(uint32_t nId, uint16_t x, uint16_t y, uint16_t w, uint16_t h, const std::string& font,
                    const std::string& text, uint16_t nInputMode = 0)
{
    Control c = Header(nId, x, y, w, h, 3, 106);
    PutName(c, 58, font);
    PutName(c, 68, text, 32);
    Put16(c, 104, nInputMode);
    return c;
}

// Text area (type 5, 46 bytes): fonts and colours (read by the text area).
inline Control TextArea(uint32_t nId, uint16_t x, uint16_t y, uint16_t w, uint16_t h, const std::string& font)
{
    Control c = Header(nId, x, y, w, h, 5, 46);
    PutName(c, 14, font);
    PutName(c, 22, font);
    return c;
}

// Label (type 6, 36 bytes): strref, font, colour and flags.
inline Control Label(uint32_t nId, uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint32_t nStrref,
                     const std::string& font, uint32_t nColor = 0, uint16_t nFlags = 0, uint16_t nHover = 0)
{
    Control c = Header(nId, x, y, w, h, uint16_t(6 | nHover), 36);
    Put32(c, 14, nStrref);
    PutName(c, 18, font);
    Put32(c, 26, nColor);
    Put16(c, 34, nFlags);
    return c;
}

// Scroll bar (type 7, 40 bytes): cell, frames and the scrolled text's id.
inline Control ScrollBar(uint32_t nId, uint16_t x, uint16_t y, uint16_t w, uint16_t h, const std::string& cell,
                         uint32_t nTextId)
{
    Control c = Header(nId, x, y, w, h, 7, 40);
    PutName(c, 14, cell);
    for (size_t nAt = 24; nAt <= 34; nAt += 2)
        Put16(c, nAt, uint16_t((nAt - 24) / 2));
    Put32(c, 36, nTextId);
    return c;
}

inline Bytes Write(const std::vector<Window>& windows)
{
    size_t nControls = 0;
    for (const Window& w : windows)
        nControls += w.controls.size();
    const size_t nWindowTable = 20;
    const size_t nControlTable = nWindowTable + 28 * windows.size();
    size_t nRecord = nControlTable + 8 * nControls;
    Bytes out(nRecord, 0);
    for (size_t i = 0; i < 4; ++i)
        out[i] = uint8_t("CHUI"[i]), out[4 + i] = uint8_t("V1  "[i]);
    byte_writer::Put32(out, 8, uint32_t(windows.size()));
    byte_writer::Put32(out, 12, uint32_t(nControlTable));
    byte_writer::Put32(out, 16, uint32_t(nWindowTable));
    size_t nEntry = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
        const Window& w = windows[i];
        const size_t at = nWindowTable + 28 * i;
        byte_writer::Put32(out, at, w.nId);
        byte_writer::Put16(out, at + 4, uint16_t(w.nX));
        byte_writer::Put16(out, at + 6, uint16_t(w.nY));
        byte_writer::Put16(out, at + 8, w.nWidth);
        byte_writer::Put16(out, at + 10, w.nHeight);
        byte_writer::Put16(out, at + 12, w.mosaic.empty() ? 0 : 1);
        byte_writer::Put16(out, at + 14, uint16_t(w.controls.size()));
        byte_writer::PutText(out, at + 16, w.mosaic, 8);
        byte_writer::Put16(out, at + 24, uint16_t(nEntry));
        byte_writer::Put16(out, at + 26, w.nFlags);
        for (const Control& c : w.controls) {
            const size_t nSize = 14 + c.tail.size();
            byte_writer::Put32(out, nControlTable + 8 * nEntry, uint32_t(nRecord));
            byte_writer::Put32(out, nControlTable + 8 * nEntry + 4, uint32_t(nSize));
            out.resize(nRecord + nSize, 0);
            byte_writer::Put32(out, nRecord, c.nId);
            byte_writer::Put16(out, nRecord + 4, c.nX);
            byte_writer::Put16(out, nRecord + 6, c.nY);
            byte_writer::Put16(out, nRecord + 8, c.nWidth);
            byte_writer::Put16(out, nRecord + 10, c.nHeight);
            byte_writer::Put16(out, nRecord + 12, c.nTypeWord);
            std::copy(c.tail.begin(), c.tail.end(), out.begin() + long(nRecord + 14));
            nRecord += nSize;
            ++nEntry;
        }
    }
    return out;
}

}  // namespace chu_writer
