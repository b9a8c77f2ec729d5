#pragma once

// What the area draws over its ground each frame: the creatures' selection
// circles first, then the objects of its back, ambient and front lists,
// then the arrows pointing at the party members outside the view.

class CGameArea;

void RenderAreaObjects(CGameArea& area);
