// Drawing with a colour tone: the modulated colour is turned to its grey
// value, tinted by the tone's colour, and mixed in by the tone's weight.
// (1, 1, 1, 0) leaves the colour alone, (1, 1, 1, 1) is grey and
// (1.2, 1.0, 0.8, 1) sepia.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D uTex;
uniform vec4 uColorTone;  // tint in rgb, weight in a

varying lowp vec4 vColor;
varying mediump vec2 vTc;

void main()
{
    vec4 c = texture2D(uTex, vTc) * vColor;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    vec3 toned = clamp(grey * uColorTone.rgb, 0.0, 1.0);
    gl_FragColor = vec4(mix(c.rgb, toned, uColorTone.a), c.a);
}
