// Post-processing of a zoomed view: each axis is filtered with weights
// between bilinear (strength 0) and Catmull-Rom (strength 1), so that a
// magnified picture stays sharp. Taps are clamped to the drawn part of the
// render target, which may be larger than the region.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D uTex;
uniform vec2 uTcScale;      // 1 / texture size
uniform vec2 uZoomStrength; // 0 bilinear .. 1 Catmull-Rom, per axis
uniform vec2 uTcClamp;      // last texel column and row of the drawn region

varying lowp vec4 vColor;
varying mediump vec2 vTc;   // texels

// The four weights of the taps at -1, 0, 1 and 2 around the sample.
void weights(float f, float strength, out vec4 w)
{
    vec4 catRom = vec4(f * (-0.5 + f * (1.0 - 0.5 * f)),
                       1.0 + f * f * (-2.5 + 1.5 * f),
                       f * (0.5 + f * (2.0 - 1.5 * f)),
                       f * f * (-0.5 + 0.5 * f));
    vec4 linear = vec4(0.0, 1.0 - f, f, 0.0);
    w = mix(linear, catRom, strength);
}

vec4 tap(float x, float y)
{
    vec2 t = clamp(vec2(x, y), vec2(0.0), uTcClamp) + 0.5;
    return texture2D(uTex, t * uTcScale);
}

vec4 row(float x0, float y, vec4 wx)
{
    return tap(x0 - 1.0, y) * wx.x + tap(x0, y) * wx.y + tap(x0 + 1.0, y) * wx.z + tap(x0 + 2.0, y) * wx.w;
}

void main()
{
    vec2 p = vTc - 0.5;
    vec2 i = floor(p);
    vec2 f = p - i;
    vec4 wx;
    vec4 wy;
    weights(f.x, uZoomStrength.x, wx);
    weights(f.y, uZoomStrength.y, wy);
    vec4 c = row(i.x, i.y - 1.0, wx) * wy.x + row(i.x, i.y, wx) * wy.y + row(i.x, i.y + 1.0, wx) * wy.z
           + row(i.x, i.y + 2.0, wx) * wy.w;
    gl_FragColor = clamp(c, 0.0, 1.0) * vColor;
}
