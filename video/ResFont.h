#pragma once

// The bitmap-font resource class ("fnt"): the resource object carries the
// font built from its data.

#include "resource/Res.h"

class CBitmapFont;

class CResFont : public CRes {
public:
    CResFont() = default;
    ~CResFont() override;

    // Builds the font from the data; false when the data is refused.
    bool Parse(void* pData) override;
    // The font keeps its own copies of the sections, so it outlives the data
    // and stays for the life of the object.
    void OnRelease() override {}

    // Demands the resource and returns its font; null when there is none.
    CBitmapFont* GetFont();

    CBitmapFont* m_pFont = nullptr; // owned; built by Parse
};
