// The render target scaled onto the screen: as vpDraw, but the texture
// coordinate stays in texels for the filter of fpCatRom.
uniform vec4 uST;       // projection

attribute vec2 aPos;    // projection units
attribute vec2 aTc;     // texels
attribute vec4 aColor;  // normalised bytes

varying lowp vec4 vColor;
varying mediump vec2 vTc;

void main()
{
    gl_Position = vec4(aPos * uST.xy + uST.zw, 0.0, 1.0);
    vTc = aTc;
    vColor = aColor;
}
