#include "video/ResFont.h"

#include "video/BitmapFont.h"

CResFont::~CResFont()
{
    delete m_pFont;
}

bool CResFont::Parse(void* pData)
{
    // Data parsed again after a release may have changed (an override file
    // written since): the font is built anew.
    delete m_pFont;
    m_pFont = CBitmapFont::Create(GetName(), pData, GetSize());
    return m_pFont != nullptr;
}

CBitmapFont* CResFont::GetFont()
{
    return Demand() != nullptr ? m_pFont : nullptr;
}
