// The texel modulated by the vertex colour, as the fixed pipeline does.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D uTex;

// The colour comes before the texture coordinate: a software rasterizer's
// fast path for texture-times-colour shaders has been seen to take them in
// that order whatever the names say.
varying lowp vec4 vColor;
varying mediump vec2 vTc;

void main()
{
    gl_FragColor = texture2D(uTex, vTc) * vColor;
}
