// Movie frames kept as three planes in one one-channel texture of
// width x (height * 3 / 2): Y fills the top two thirds, U the left and V the
// right half of the bottom third, each at half resolution. Texture
// coordinates cover the Y plane; the colour is converted here (BT.601,
// studio range) and modulated by the vertex colour.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D uTex;

varying lowp vec4 vColor;
varying mediump vec2 vTc;

void main()
{
    vec2 chroma = vec2(vTc.x * 0.5, 2.0 / 3.0 + vTc.y * 0.5);
    float y = 1.164 * (texture2D(uTex, vTc).r - 0.0625);
    float u = texture2D(uTex, chroma).r - 0.5;
    float v = texture2D(uTex, chroma + vec2(0.5, 0.0)).r - 0.5;
    vec3 rgb = vec3(y + 1.596 * v, y - 0.391 * u - 0.813 * v, y + 2.018 * u);
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), 1.0) * vColor;
}
