#pragma once

// The animation resource class ("bam"): the resource object carries the
// parsed form, so drawing objects find it by a cast of the resource.

#include "resource/Res.h"
#include "video/CellData.h"

class CResCell : public CRes, public CCellData {
public:
    bool Parse(void* pData) override;
    void OnRelease() override;
};

// The video classes for their types (bam, pvrz, bmp, mos, tis); null for
// any other type.
CRes* CreateVideoResObject(int32_t nType);
