#pragma once

// The slider of a panel: a background mosaic with a knob (a frame of an
// animation cell) that moves horizontally over a fixed number of positions.
// The user drags the knob or clicks the track; OnPositionChange reports
// every change, OnPositionSet the final value. Screens derive from it and
// override the two; they also set the position and the count directly
// (SetPosition, then a redraw).
//
// Slider record (type 2, 52 bytes; the common header is atop ui/UIPanel.h):
//   14  8    background mosaic resource name (type 1004)
//   22  8    knob animation-cell resource name (type 1000)
//   30  u16  knob sequence
//   32  u16  knob frame, normal
//   34  u16  knob frame, grabbed
//   36  u16  knob x origin within the control (the knob of position 0)
//   38  u16  knob y origin within the control
//   40  u16  not read
//   42  u16  number of positions (signed 16-bit; positions 0 .. count - 1)
//   44  u16  top of the knob's travel (the track, control coordinates)
//   46  u16  bottom of the travel
//   48  u16  left of the travel
//   50  u16  right of the travel
//
// Positions lie (right - left) / count pixels apart (the step, truncating).
// A record whose count is below 1 or whose track is narrower than its count
// (a step of 0) makes a slider that keeps position 0 and ignores the
// pointer; a line naming its panel file is logged.

#include <cstdint>

#include "ui/UIControl.h"
#include "video/VidCell.h"
#include "video/VidMosaic.h"

class CUIControlSlider : public CUIControlBase {
public:
    static constexpr uint16_t kKnobFrameDisabled = 2;
    // How far outside its frame a press still grabs the knob.
    static constexpr int32_t kGrabMargin = 5;
    static constexpr uint32_t kRecordSize = 52;

    CUIControlSlider(CUIPanel* pPanel, const CUIControlRecord& record);
    ~CUIControlSlider() override;

    // A press on the knob grabs it (left-button capture); one on the track
    // jumps to the nearest position and reports it as final; one elsewhere
    // is swallowed. False while inactive or disabled.
    bool OnLButtonDown(const CPoint& pt) override;
    // While grabbed: the knob's centre picks the position, count - 1 at or
    // past the track's right end.
    void OnMouseMove(const CPoint& pt) override;
    // Lets go; reports the final value when the drag moved the knob.
    void OnLButtonUp(const CPoint& pt) override;
    // The redraw protocol; the mosaic, then the knob at origin + position x
    // step in the frame of its state (disabled 2, grabbed, normal).
    bool Render(bool bForce) override;

    // Called on every change of the position, and when a change is final.
    virtual void OnPositionChange() {}
    virtual void OnPositionSet() {}

    int16_t GetPosition() const { return m_nPosition; }
    // Within 0 .. count - 1; the caller redraws.
    void SetPosition(int16_t nPosition);
    int16_t GetPositionCount() const { return m_nCount; }
    int16_t GetStep() const { return m_nStep; }
    bool IsEnabled() const { return m_bEnabled != 0; }
    // Redraws on a change.
    void SetEnabled(bool bEnabled);
    bool IsGrabbed() const { return m_bGrabbed != 0; }
    // The frame the knob shows now.
    uint16_t GetKnobFrame() const;
    // Where the knob's frame is placed, in control coordinates.
    CPoint GetKnobPosition() const { return CPoint(m_ptKnob.x + m_nPosition * m_nStep, m_ptKnob.y); }

private:
    // Takes input: active, enabled and a usable track.
    bool TakesPointer() const { return IsActive() && m_bEnabled != 0 && m_nStep > 0; }
    // The position whose place is nearest x (control coordinates), clamped.
    int16_t PositionAt(int32_t x) const;
    // Stores a new position and redraws; false when it is the current one.
    bool MoveTo(int16_t nPosition);
    CSize KnobSize(uint16_t nFrame);

    CVidMosaic m_mosaic;           // background
    CVidCell m_knob;               // knob cell, on its sequence
    uint16_t m_nKnobSequence;      // record offset 30
    uint16_t m_nKnobFrame;         // normal, record offset 32
    uint16_t m_nKnobFrameGrabbed;  // record offset 34
    uint16_t m_nKnobFrameDisabled = kKnobFrameDisabled;
    CPoint m_ptKnob;               // knob origin, control coordinates
    int16_t m_nStep = 0;           // pixels between positions; 0 for an unusable track
    int16_t m_nCount;              // number of positions
    CRect m_rTrack;                // the knob's travel, control coordinates
    uint8_t m_bEnabled = 1;        // takes the pointer; else the disabled frame
    int16_t m_nPosition = 0;       // 0 .. count - 1
    int32_t m_bGrabbed = 0;        // from a press on the knob to the release
    int32_t m_bMoved = 0;          // the position changed during the drag
    int32_t m_nGrabOffset = 0;     // from the pointer to the knob's centre
};
