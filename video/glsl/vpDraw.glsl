// Ordinary drawing: the vertex position through the projection, texture
// coordinates from texels to 0..1, the colour passed on.
uniform vec4 uST;       // x' = sx * x + tx, y' = sy * y + ty
uniform vec2 uTcScale;  // 1 / texture width, 1 / texture height

attribute vec2 aPos;    // projection units
attribute vec2 aTc;     // texels
attribute vec4 aColor;  // normalised bytes

// The colour comes before the texture coordinate: a software rasterizer's
// fast path for texture-times-colour shaders has been seen to take them in
// that order whatever the names say.
varying lowp vec4 vColor;
varying mediump vec2 vTc;

void main()
{
    gl_Position = vec4(aPos * uST.xy + uST.zw, 0.0, 1.0);
    vTc = aTc * uTcScale;
    vColor = aColor;
}
