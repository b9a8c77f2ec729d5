#include "app/Mesoth.h"

CMesoth* g_pMesoth = nullptr;
uint32_t g_nFrameRateCap = 30;

CMesoth::CMesoth(int nArgs, char** ppArgs)
{
    g_pMesoth = this;
    m_bExitOnError = 0;
    ReadArguments(nArgs, ppArgs);
}

CMesoth::~CMesoth()
{
    if (g_pMesoth == this)
        g_pMesoth = nullptr;
}
