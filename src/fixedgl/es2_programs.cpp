// es2_programs.cpp - the GLSL ES 1.00 of each variant, compiling and linking.
//
// The vertex stage computes what GL 1.x computes per vertex: the position
// by the combined matrix, the eye-space normal by the modelview's inverse
// transpose (not normalised: GL_NORMALIZE is never on), the lit colour with
// the default material (its specular colour is black, so there is no
// specular term) and the light model's ambient, each colour clamped to
// [0, 1]; the sphere map from the eye direction and the normal; the fog
// coordinate as the eye-space depth's magnitude. The fragment stage
// modulates by the texture and blends in the fog, per fragment, as Mesa's
// fixed function does.
#include "fixedgl/es2_programs.h"

#include <cstdio>

namespace fixedgl::es2 {

// Bits 0 to 4 hold the flags and each light takes three bits from bit 5 on, so light 7 ends at bit
// 28 and eight lights fit in 32 bits. Lighting with light 0 on and positional gives 1 + (3 << 5) =
// 97. Light bits are left out when lighting is off, so leftover light settings do not make a
// different key.
uint32_t Variant::key() const {
  uint32_t k =
      (lighting ? 1u : 0u) | (texture ? 2u : 0u) | (genS ? 4u : 0u) | (genT ? 8u : 0u) | (fog ? 16u : 0u);
  if (lighting)
    for (int i = 0; i < MaxLights; ++i) k |= (lights[i] & 7u) << (5 + 3 * i);
  return k;
}

namespace {

// The eye-space position serves three things: the direction to a positional light, the fog
// distance and the sphere map. A variant with none of them skips the modelview uniform and its
// multiplication.
bool needsEye(const Variant& v) {
  bool positional = false;
  if (v.lighting)
    for (uint32_t l : v.lights) positional = positional || ((l & LightOn) && (l & LightPositional));
  return positional || v.fog || (v.texture && (v.genS || v.genT));
}

bool needsNormal(const Variant& v) { return v.lighting || (v.texture && (v.genS || v.genT)); }

}  // namespace

// Must agree with what vertexSource uses, as it tells which arrays a draw has to supply. A
// textured, unlit variant gives 1 + 4 + 8 = 13; a lit one without texture gives 1 + 2 = 3.
uint32_t attributesRead(const Variant& v) {
  uint32_t reads = 1u << PositionAttribute;
  if (needsNormal(v)) reads |= 1u << NormalAttribute;
  if (v.texture && !(v.genS && v.genT)) reads |= 1u << TexCoordAttribute;
  if (!v.lighting) reads |= 1u << ColourAttribute;
  return reads;
}

// Builds the source piece by piece from the flags. Uniform names must match those makeProgram
// looks up, and varyings those fragmentSource declares. All four attributes are declared in each
// variant, but a uniform only where the variant needs it.
std::string vertexSource(const Variant& v) {
  std::string s =
      "#version 100\n"
      "attribute vec3 aPosition;\n"
      "attribute vec3 aNormal;\n"
      "attribute vec2 aTexCoord;\n"
      "attribute vec4 aColour;\n"
      "uniform mat4 uMvp;\n"
      "varying vec4 vColour;\n";
  const bool eye = needsEye(v), normal = needsNormal(v);
  if (eye) s += "uniform mat4 uModelview;\n";
  if (normal) s += "uniform mat3 uNormalMatrix;\n";
  if (v.texture) s += "varying vec2 vTexCoord;\n";
  if (v.fog) s += "varying float vFog;\n";
  if (v.lighting) {
    s += "uniform vec4 uSceneColour;\n";
    for (int i = 0; i < MaxLights; ++i) {
      if (!(v.lights[i] & LightOn)) continue;
      const std::string n = std::to_string(i);
      s += "uniform vec4 uAmbient" + n + ";\nuniform vec4 uDiffuse" + n + ";\nuniform vec3 uPosition" + n +
           ";\n";
      if (v.lights[i] & LightSpot)
        s += "uniform vec3 uSpotDirection" + n + ";\nuniform float uSpotCos" + n +
             ";\nuniform float uSpotExponent" + n + ";\n";
    }
  }
  s += "void main() {\n"
       "  vec4 position = vec4(aPosition, 1.0);\n"
       "  gl_Position = uMvp * position;\n";
  if (eye) s += "  vec4 eye = uModelview * position;\n";
  if (normal) s += "  vec3 n = uNormalMatrix * aNormal;\n";
  if (v.lighting) {
    s += "  vec4 c = uSceneColour;\n";
    for (int i = 0; i < MaxLights; ++i) {
      const uint32_t l = v.lights[i];
      if (!(l & LightOn)) continue;
      const std::string n = std::to_string(i);
      // Each light gets its own GLSL block, so the names l, term and spot can be declared again
      // for the next one.
      s += "  {\n";
      if (l & LightPositional)
        s += "    vec3 l = normalize(uPosition" + n + " - eye.xyz);\n";
      else
        s += "    vec3 l = uPosition" + n + ";\n";  // normalised when set
      // A surface facing away has a negative dot product, which max turns to 0, leaving just the
      // ambient part. There is no falloff with distance.
      s += "    vec4 term = uAmbient" + n + " + max(dot(n, l), 0.0) * uDiffuse" + n + ";\n";
      if (l & LightSpot) {
        // Outside the cone the light gives nothing, not even its ambient.
        s += "    float spot = dot(-l, uSpotDirection" + n + ");\n";
        // spot is the cosine between the cone's axis and the direction from the light to the
        // vertex, so larger means nearer the axis. GLSL leaves pow undefined for a base of 0 with
        // exponent 0, which a 90 degree cone (cosine 0) could reach; the tiny floor avoids that
        // and gives 1.
        s += "    term *= spot >= uSpotCos" + n + " ? pow(max(spot, 1e-30), uSpotExponent" + n + ") : 0.0;\n";
      }
      s += "    c += term;\n  }\n";
    }
    // Clamping waits until all lights are summed; clamping per light would change the result when
    // a term is above 1 or negative.
    s += "  vColour = vec4(clamp(c.rgb, 0.0, 1.0), 1.0);\n";  // the material's diffuse alpha
  } else {
    s += "  vColour = clamp(aColour, 0.0, 1.0);\n";
  }
  if (v.texture) {
    // Starts from the attribute so that a coordinate without generation keeps it. With both
    // generated, both parts are overwritten and the array is not needed.
    s += "  vec2 tc = aTexCoord;\n";
    if (v.genS || v.genT) {
      // u points from the eye to the vertex and r is its reflection about n. For a vertex straight
      // ahead with n = (0, 0, 1), u is (0, 0, -1), r is (0, 0, 1) and m is 4, so both coordinates
      // come to 0.5, the centre of the map.
      s += "  vec3 u = normalize(eye.xyz);\n"
           "  vec3 r = u - 2.0 * n * dot(n, u);\n"
           "  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));\n";
      if (v.genS) s += "  tc.x = r.x / m + 0.5;\n";
      if (v.genT) s += "  tc.y = r.y / m + 0.5;\n";
    }
    s += "  vTexCoord = tc;\n";
  }
  // Just the distance is passed on; the fog factor is worked out and clamped per fragment.
  if (v.fog) s += "  vFog = abs(eye.z);\n";
  s += "}\n";
  return s;
}

namespace {

// GLSL ES gives floats no default precision in fragment shaders, so one must be stated, and high
// precision there is optional in ES 2.0.
constexpr char FragmentPrecision[] =
    "#version 100\n"
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n";

}  // namespace

// Takes the same variant as vertexSource, because each varying read here must be written there.
std::string fragmentSource(const Variant& v) {
  std::string s = FragmentPrecision;
  s += "varying vec4 vColour;\n";
  if (v.texture) s += "varying vec2 vTexCoord;\nuniform sampler2D uTexture;\n";
  if (v.fog) s += "varying float vFog;\nuniform vec2 uFog;\nuniform vec3 uFogColour;\n";
  s += "void main() {\n  vec4 c = vColour;\n";
  if (v.texture) s += "  c *= texture2D(uTexture, vTexCoord);\n";
  // f is the share of the fragment's own colour: 1 is no fog, 0 is fog colour alone. With uFog =
  // (-0.05, 1.5), a distance of 20 gives 0.5. Fog comes after the texture and leaves alpha
  // unchanged.
  if (v.fog)
    s += "  float f = clamp(vFog * uFog.x + uFog.y, 0.0, 1.0);\n"
         "  c.rgb = mix(uFogColour, c.rgb, f);\n";
  s += "  gl_FragColor = c;\n}\n";
  return s;
}

namespace {

// The reported length includes the terminating null. A length of 0 still gets one byte, so the
// result is then an empty string, and returning through c_str() cuts the text at the first null.
std::string shaderLog(GLuint shader) {
  GLint length = 0;
  gl.getShaderiv(shader, INFO_LOG_LENGTH, &length);
  std::string text(size_t(length > 1 ? length : 1), '\0');
  gl.getShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
  return text.c_str();
}

// Returns a shader the caller must delete, or 0 with error set and nothing left to delete.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
  const GLuint shader = gl.createShader(kind);
  if (shader == 0) {
    error = "the context made no shader";
    return 0;
  }
  const GLchar* text = source.c_str();
  gl.shaderSource(shader, 1, &text, nullptr);
  gl.compileShader(shader);
  GLint ok = 0;
  gl.getShaderiv(shader, COMPILE_STATUS, &ok);
  if (!ok) {
    // The log has to be read before the shader is deleted.
    error = std::string(kind == VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + shaderLog(shader);
    gl.deleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// The vertex shader is compiled first and is deleted here if the fragment shader fails. On success
// the caller owns the program.
GLuint buildProgram(const std::string& vertex, const std::string& fragment, std::string& error) {
  const GLuint vs = compile(VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  const GLuint fs = compile(FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    gl.deleteShader(vs);
    return 0;
  }
  const GLuint program = gl.createProgram();
  gl.attachShader(program, vs);
  gl.attachShader(program, fs);
  // Bindings take effect at the next link, so they must come before it. Fixed locations let
  // programs share the same vertex array setup. Names a shader does not declare, such as aNormal
  // in the pixel program, do no harm.
  gl.bindAttribLocation(program, PositionAttribute, "aPosition");
  gl.bindAttribLocation(program, NormalAttribute, "aNormal");
  gl.bindAttribLocation(program, TexCoordAttribute, "aTexCoord");
  gl.bindAttribLocation(program, ColourAttribute, "aColour");
  gl.linkProgram(program);
  gl.deleteShader(vs);  // kept by the program until it goes
  gl.deleteShader(fs);
  GLint ok = 0;
  gl.getProgramiv(program, LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl.getProgramiv(program, INFO_LOG_LENGTH, &length);
    std::string text(size_t(length > 1 ? length : 1), '\0');
    gl.getProgramInfoLog(program, GLsizei(text.size()), nullptr, text.data());
    error = std::string("link: ") + text.c_str();
    return 0;
  }
  return program;
}

// Starting from a fresh Program resets the sent generations to 0, while the layer's start at 1, so
// a new program counts as out of date until its uniforms are sent. On success the new program is
// left in use.
bool makeProgram(const Variant& variant, Program& program, std::string& error) {
  program = Program{};
  program.key = variant.key();
  program.id = buildProgram(vertexSource(variant), fragmentSource(variant), error);
  if (!program.id) return false;
  const GLuint id = program.id;
  // A uniform the variant lacks gets location -1, which GL ignores when a value is sent to it; the
  // same goes for the lights that are off.
  program.mvp = gl.getUniformLocation(id, "uMvp");
  program.modelview = gl.getUniformLocation(id, "uModelview");
  program.normalMatrix = gl.getUniformLocation(id, "uNormalMatrix");
  program.sceneColour = gl.getUniformLocation(id, "uSceneColour");
  for (int i = 0; i < MaxLights; ++i) {
    const std::string n = std::to_string(i);
    LightUniforms& l = program.lights[i];
    l.ambient = gl.getUniformLocation(id, ("uAmbient" + n).c_str());
    l.diffuse = gl.getUniformLocation(id, ("uDiffuse" + n).c_str());
    l.position = gl.getUniformLocation(id, ("uPosition" + n).c_str());
    l.spotDirection = gl.getUniformLocation(id, ("uSpotDirection" + n).c_str());
    l.spotCos = gl.getUniformLocation(id, ("uSpotCos" + n).c_str());
    l.spotExponent = gl.getUniformLocation(id, ("uSpotExponent" + n).c_str());
  }
  program.fog = gl.getUniformLocation(id, "uFog");
  program.fogColour = gl.getUniformLocation(id, "uFogColour");
  program.sampler = gl.getUniformLocation(id, "uTexture");
  // glUniform calls act on the program in use, so this must come before setting the sampler.
  // Texture unit 0 is set once and stays with the program.
  gl.useProgram(id);
  if (program.sampler >= 0) gl.uniform1i(program.sampler, 0);
  return true;
}

// Positions pass through with w = 1, as drawPixels has already worked out device coordinates.
// Alpha is fixed at 1, since the pictures are RGB. The attribute names are those buildProgram
// binds, so the rectangle can be sent as ordinary vertices.
bool makePixelProgram(PixelProgram& program, std::string& error) {
  const std::string vertex =
      "#version 100\n"
      "attribute vec3 aPosition;\n"
      "attribute vec2 aTexCoord;\n"
      "varying vec2 vTexCoord;\n"
      "void main() {\n"
      "  gl_Position = vec4(aPosition, 1.0);\n"
      "  vTexCoord = aTexCoord;\n"
      "}\n";
  const std::string fragment = std::string(FragmentPrecision) +
                               "varying vec2 vTexCoord;\n"
                               "uniform sampler2D uTexture;\n"
                               "void main() {\n"
                               "  gl_FragColor = vec4(texture2D(uTexture, vTexCoord).rgb, 1.0);\n"
                               "}\n";
  program.id = buildProgram(vertex, fragment, error);
  if (!program.id) return false;
  program.sampler = gl.getUniformLocation(program.id, "uTexture");
  gl.useProgram(program.id);
  gl.uniform1i(program.sampler, 0);
  return true;
}

}  // namespace fixedgl::es2
