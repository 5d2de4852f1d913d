/*
 * Draws the 3D view of a frame with OpenGL: boxes and models first, then glowing or shading spots
 * tested against their depth, then whatever is held in the hand on top. Init must succeed first;
 * Paint turns a widget view's area into a GL rectangle and hands it to PaintArea, which fills
 * pass_ and runs either the batched or the one-draw-per-item path. Programs are compiled on demand
 * and remember by serial number which pass_ their uniforms hold. Painting is const but changes
 * cached members, and it needs the GL context current. HeldBounds repeats the hand's projection on
 * the CPU.
 */
#include "window/render_world.h"

// Must come before the GL header, which declares the functions themselves, and not just their
// pointer types, when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <sched.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "window/render_bake.h"
#include "window/render_gl.h"
#include "window/render_models.h"
#include "window/render_occlusion.h"

namespace window {
namespace {

// How a surface is lit, for both stages: the fragment stage lights every pixel, the vertex
// stage (VERTEX_LIT) the corners of small models, whose faces are too small to show the
// difference and whose many little triangles make the software renderer shade far more pixels
// than they cover.
const char* kLight = R"(
uniform vec3 uLight;
uniform vec3 uPointAt;
uniform vec3 uPointColour;
uniform float uPointRadius;
uniform int uShadowOn;
uniform vec4 uShadowArea;
uniform sampler2D uShadow;
#ifdef LAMPS
uniform vec3 uDaylight;
uniform int uLampCount;
uniform vec4 uLampAt[8];  // position and radius
uniform vec3 uLampColour[8];
#endif

// What the passing light adds to colour c facing n at the world point p.
vec3 Passing(vec3 c, vec3 n, vec3 p) {
  if (uPointRadius <= 0.0) return vec3(0.0);
  vec3 to = uPointAt - p;
  float fall = max(1.0 - length(to) / uPointRadius, 0.0);
  return c * uPointColour * fall * fall * (0.35 + 0.65 * max(dot(n, normalize(to)), 0.0));
}

// Colour c facing n at the world point p, lit by the sun, the sky, the lamps and the passing light.
vec3 Lit(vec3 c, vec3 n, vec3 p) {
  float sun = max(dot(n, -uLight), 0.0);
  float sky = 0.5 + 0.5 * n.y;
#ifndef NO_SHADOW
  // Ground facing up lies in the soft shadows of the blocks on it.
  if (uShadowOn == 1 && n.y > 0.7) sun *= texture(uShadow, (p.xz - uShadowArea.xy) / (uShadowArea.zw - uShadowArea.xy)).r;
#endif
  // Faces near the ground get darker towards it, as corners do.
  float ao = n.y > 0.7 ? 1.0 : mix(0.62, 1.0, smoothstep(0.0, 1.1, p.y));
  vec3 lit = c * (ao * (0.3 + 0.14 * sky) + 0.62 * sun * vec3(1.0, 0.96, 0.88));
#ifdef LAMPS
  lit *= uDaylight;
  // A count fixed in the program: the software renderer runs a loop to its array's end
  // whatever the count it is given.
#ifdef LAMP_COUNT
  for (int i = 0; i < LAMP_COUNT; ++i) {
#else
  for (int i = 0; i < uLampCount; ++i) {
#endif
    vec3 to = uLampAt[i].xyz - p;
    float fall = max(1.0 - length(to) / uLampAt[i].w, 0.0);
    lit += c * uLampColour[i] * fall * fall * (0.3 + 0.7 * max(dot(n, normalize(to)), 0.0));
  }
#endif
  return lit + Passing(c, n, p);
}
)";

// Compiled after a version line and the defines: INSTANCED reads each copy's placement, tint
// and flash from its own attributes (the batched path), else from uniforms per draw.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColour;
layout(location = 3) in float aGlow;
#ifdef INSTANCED
layout(location = 4) in mat4 iTransform;
layout(location = 8) in mat3 iNormal;
layout(location = 11) in vec4 iTint;
layout(location = 12) in float iFlash;
uniform mat4 uViewProj;
uniform mat4 uToWorld;
#ifdef VERTEX_LIT
uniform float uFog;
uniform vec3 uSky;
out vec3 vLit;
#else
flat out vec4 vTint;
flat out float vFlash;
#endif
#ifdef BAKED
layout(location = 13) in vec2 aBake;
out vec2 vBake;
out vec2 vPlane;
flat out vec3 vFaceColour;
flat out float vFaceGlow;
flat out vec3 vFaceNormal;
#endif
#else
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
#endif
out vec3 vNormal;
out vec3 vWorld;
out vec3 vColour;
out float vGlow;
out float vDepth;
void main() {
#ifdef INSTANCED
  vec4 placed = iTransform * vec4(aPos, 1.0);
  vWorld = (uToWorld * placed).xyz;
  vNormal = iNormal * aNormal;
  gl_Position = uViewProj * placed;
#ifdef VERTEX_LIT
  vec3 c = iTint.rgb * aColour;
  vec3 lit = Lit(c, normalize(vNormal), vWorld);
  lit = mix(lit, aColour * iTint.rgb * 1.4, aGlow);
  lit = mix(lit, vec3(1.0, 0.32, 0.26), iFlash);
  // Fogged at the corners too: across a small model's faces the fog hardly changes.
  vLit = mix(lit, uSky, clamp(1.0 - exp(-gl_Position.w * uFog), 0.0, 1.0));
#else
  vTint = iTint;
  vFlash = iFlash;
#endif
#ifdef BAKED
  // A face is flat and of one colour: where the pattern is read is worked out at its corners.
  vBake = aBake;
  vec3 a = abs(aNormal);
  vPlane = a.y > 0.7 ? vWorld.xz : (a.x > a.z ? vWorld.zy : vWorld.xy);
  vFaceColour = aColour;
  vFaceGlow = aGlow;
  vFaceNormal = aNormal;
#endif
#else
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  vNormal = uNormal * aNormal;
  gl_Position = uMvp * vec4(aPos, 1.0);
#endif
  vColour = aColour;
  vGlow = aGlow;
  vDepth = gl_Position.w;
}
)";

// Surfaces are patterned from world position, so a stretched box keeps metre-sized bricks.
const char* kFragment = R"(
uniform vec3 uSky;
out vec4 outColour;
#ifdef VERTEX_LIT
in vec3 vLit;
void main() { outColour = vec4(vLit, 1.0); }
#else
in vec3 vNormal;
in vec3 vWorld;
in vec3 vColour;
in float vGlow;
in float vDepth;
#ifdef INSTANCED
flat in vec4 vTint;
flat in float vFlash;
#define uColour vTint
#define uFlash vFlash
#else
uniform vec4 uColour;
uniform float uFlash;
#endif
#ifdef LOOK_GRAIN
// One surface's look compiled in: what it leaves out (a patch of no amount) costs nothing.
const vec4 uGrain = LOOK_GRAIN;
const vec4 uGrid = LOOK_GRID;
const vec2 uTone = LOOK_TONE;
#else
uniform vec4 uGrain;  // fine grain scale and amount, patch scale and amount
uniform vec4 uGrid;
uniform vec2 uTone;   // how much cells differ, how dark the joints are
#endif
uniform float uFog;
#ifdef BAKED
in vec2 vBake;
in vec2 vPlane;
flat in vec3 vFaceColour;
flat in float vFaceGlow;
flat in vec3 vFaceNormal;
uniform sampler2D uBaked;
#endif

// Arithmetic only: sines are dear on a software renderer.
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}

// One recipe for every surface, set by uniforms: a software renderer runs every branch of a
// shader, so separate patterns would all be paid for on every pixel.
// uv: where on the face's plane, in world metres. A look compiled in leaves out what it has
// none of (LOOK_NO_PATCH, LOOK_NO_CELLS).
vec3 patternAt(vec3 c, vec2 uv) {
  c *= 1.0 + uGrain.y * (2.0 * noise(uv * uGrain.x) - 1.0);
#ifndef LOOK_NO_PATCH
  c = mix(c, c * vec3(1.16, 1.0, 0.72), uGrain.w * smoothstep(0.3, 0.7, noise(uv * uGrain.z)));
#endif
#ifndef LOOK_NO_CELLS
  // Courses of bricks, panels or boards: cells uGrid.xy in size, each row shifted by uGrid.z
  // of a cell, with joints uGrid.w wide.
  float row = floor(uv.y / uGrid.y);
  float x = uv.x / uGrid.x + row * uGrid.z;
  vec2 f = vec2(fract(x) * uGrid.x, fract(uv.y / uGrid.y) * uGrid.y);
  float joint = step(min(min(f.x, uGrid.x - f.x), min(f.y, uGrid.y - f.y)), uGrid.w);
  c *= mix(1.0 + uTone.x * (2.0 * hash(vec2(floor(x), row)) - 1.0), 1.0 - uTone.y, joint);
#endif
  return c;
}
vec3 pattern(vec3 c, vec3 n) {
  vec3 a = abs(n);
  return patternAt(c, a.y > 0.7 ? vWorld.xz : (a.x > a.z ? vWorld.zy : vWorld.xy));
}

#ifdef BAKED
// The fixed boxes: one colour a face, no tint nor flash, the still light from the light map
// (kept as the root of a quarter of it), the passing light added only where a frame has one;
// the distance for the fog from the pixel's own depth.
void main() {
#ifdef NO_PATTERN
  vec3 c = vFaceColour;
#else
  vec3 c = patternAt(vFaceColour, vPlane);
#endif
  vec3 still = texture(uBaked, vBake).rgb;
  vec3 lit = c * still * still * 4.0;
#ifndef NO_PASSING
  lit += Passing(c, vFaceNormal, vWorld);
#endif
  lit = mix(lit, vFaceColour * 1.4, vFaceGlow);
  float fog = clamp(1.0 - exp(-uFog / gl_FragCoord.w), 0.0, 1.0);
  outColour = vec4(mix(lit, uSky, fog), 1.0);
}
#else

void main() {
  vec3 n = normalize(vNormal);
#ifdef PLAIN
  float sun = max(dot(n, -uLight), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 c = uColour.rgb * vColour;
  vec3 lit = c * (0.3 + 0.14 * sky + 0.62 * sun * vec3(1.0, 0.96, 0.88));
  lit = mix(lit, c * 1.4, vGlow);
  outColour = vec4(lit, 1.0);
#else
#ifdef NO_PATTERN
  vec3 c = uColour.rgb * vColour;  // a plain surface: the pattern would leave it as it is
#else
  vec3 c = pattern(uColour.rgb * vColour, n);
#endif
  vec3 lit = Lit(c, n, vWorld);
  lit = mix(lit, vColour * uColour.rgb * 1.4, vGlow);
  lit = mix(lit, vec3(1.0, 0.32, 0.26), uFlash);
  float fog = clamp(1.0 - exp(-vDepth * uFog), 0.0, 1.0);
  outColour = vec4(mix(lit, uSky, fog), 1.0);
#endif
}
#endif
#endif
)";

// The quad's corners lie at 0.5 either way, so doubling them makes vAt run from -1 to 1 and the
// unit circle just touches the quad's edges. The text starts with its version line at once,
// because GLSL allows nothing but blanks and comments before it.
const char* kSpotVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform mat4 uMvp;
out vec2 vAt;
void main() {
  vAt = aPos * 2.0;
  gl_Position = uMvp * vec4(aPos, 0.0, 1.0);
}
)";

// The batched spots: each copy's whole transform and colour come with it.
const char* kSpotBatchVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in mat4 iMvp;
layout(location = 5) in vec4 iColour;
out vec2 vAt;
flat out vec4 vColour;
void main() {
  vAt = aPos * 2.0;
  vColour = iColour;
  gl_Position = iMvp * vec4(aPos, 0.0, 1.0);
}
)";

// Has no version line of its own: Init puts one in front, with INSTANCED for the batched program.
// The colour leaves multiplied by its alpha, which the blend functions of both spot painters count
// on. Halfway to the rim d is 0.25, so the alpha there is 0.75 * 0.75 = 0.5625 of the spot's own.
const char* kSpotFragment = R"(
in vec2 vAt;
#ifdef INSTANCED
flat in vec4 vColour;
#define uColour vColour
#else
uniform vec4 uColour;
#endif
out vec4 outColour;
void main() {
  float d = dot(vAt, vAt);
  if (d >= 1.0) discard;
  float a = (1.0 - d) * (1.0 - d) * uColour.a;
  outColour = vec4(uColour.rgb * a, a);
}
)";

// The near part of the depth range, which the weapon in hand keeps to (the world the rest).
constexpr double kHandDepth = 1.0 / 64;

// Positions and outward normals of the 36 corners of a unit cube's 12 triangles.
std::vector<float> CubeVertices() {
  // Six floats a corner, position then normal, 216 in all; Init and InstancedArray describe the
  // same layout to GL with a stride of six floats.
  std::vector<float> v;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // Any axis not parallel to the normal will do: the x axis for the top and bottom faces, the y
    // axis for the sides. A parallel one would make the cross product zero and the face flat.
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 w = glm::cross(n, u);
    const glm::vec3 c = n * 0.5f;
    const glm::vec3 corners[4] = {c - u * 0.5f - w * 0.5f, c + u * 0.5f - w * 0.5f, c + u * 0.5f + w * 0.5f,
                                  c - u * 0.5f + w * 0.5f};
    // Two triangles sharing the diagonal from corner 0 to corner 2. As u cross w gives n back,
    // both run counter-clockwise seen from outside, which the face culling of the batched path
    // relies on.
    for (int i : {0, 1, 2, 0, 2, 3}) {
      v.insert(v.end(), {corners[i].x, corners[i].y, corners[i].z, n.x, n.y, n.z});
    }
  }
  return v;
}

// Returns the shader's name, or 0 after putting the GL log in *error; error may be null. Nothing
// is left to delete on failure, and a log of more than 1023 characters is cut.
unsigned Compile(GLenum type, const char* src, std::string* error) {
  const unsigned s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("world shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns 0 on failure with both shaders and the program deleted, so the caller has nothing to
// clear up. The caller owns a program it gets back.
unsigned Link(const char* vertex, const char* fragment, std::string* error) {
  const unsigned vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  unsigned program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting attached shaders only marks them: GL keeps them as long as the program holds them, so
  // they go with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = std::string("world shader: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// Floats of one box's copy in the instance buffer: transform (16), normal matrix (9), tint (4), flash.
constexpr int kBoxCopyFloats = 30;
// Of one spot's: its whole transform (16) and colour (4).
constexpr int kSpotCopyFloats = 20;

// Whether a box of these local bounds, placed by mvp, lies wholly outside the view: all eight
// corners beyond one of the clip planes.
bool OutOfView(const glm::mat4& mvp, glm::vec3 lo, glm::vec3 hi) {
  // One full transform and three scaled matrix columns give all eight corners by addition, instead
  // of eight matrix products. This runs for every box of a frame.
  const glm::vec4 origin = mvp * glm::vec4(lo, 1.f);
  const glm::vec4 ex = mvp[0] * (hi.x - lo.x), ey = mvp[1] * (hi.y - lo.y), ez = mvp[2] * (hi.z - lo.z);
  int outside[6] = {0, 0, 0, 0, 0, 0};
  // The bits of i pick the low or high end on each axis: i = 5 adds the x and z edges. The tests
  // stay in clip space, before any division by w, so corners behind the eye need no special case.
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 c = origin + (i & 1 ? ex : glm::vec4(0.f)) + (i & 2 ? ey : glm::vec4(0.f)) + (i & 4 ? ez : glm::vec4(0.f));
    outside[0] += c.x < -c.w;
    outside[1] += c.x > c.w;
    outside[2] += c.y < -c.w;
    outside[3] += c.y > c.w;
    outside[4] += c.z < -c.w;
    outside[5] += c.z > c.w;
  }
  // All eight corners must fail the same plane. A box beyond a corner of the view may have them
  // spread over two planes and counts as visible; that costs a draw but never loses a pixel.
  for (int n : outside)
    if (n == 8) return true;
  return false;
}

void PutFloats(std::vector<float>& out, const float* p, int n) { out.insert(out.end(), p, p + n); }

// The world box round a box of these local bounds placed by `model`: its centre and half sizes.
struct Bounds {
  // In world metres; half holds distances from the centre, so a full side is twice its value.
  glm::vec3 centre, half;
};
// Taking the absolute value of each matrix column gives the furthest reach along every world axis,
// however the box is turned. A unit cube turned 45 degrees about y gets a half width of (0.707 +
// 0.707) * 0.5 = 0.707. The box may be larger than the model, never smaller.
Bounds WorldBounds(const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) {
  return {glm::vec3(model * glm::vec4((lo + hi) * 0.5f, 1.f)),
          (glm::abs(glm::vec3(model[0])) * (hi.x - lo.x) + glm::abs(glm::vec3(model[1])) * (hi.y - lo.y) +
           glm::abs(glm::vec3(model[2])) * (hi.z - lo.z)) *
              0.5f};
}

// Models no larger than this on any side are lit at their corners (VERTEX_LIT): monsters' parts,
// drops, the weapon in hand, and the houses' windows (1.6 m tall).
constexpr float kVertexLitMetres = 1.75f;

// Triangles of the world's pass between hand-overs to the software renderer's threads (glFlush):
// it starts filling a part of the frame only when told, and on two cores this thread's placing
// and binning of the crowd otherwise leaves them waiting. 3000-4000 measured best. On many
// cores each hand-over wakes every one of its threads and costs more than it gains.
constexpr long long kHandOverTriangles = 4000;
// Counts the processors this thread may run on, not those of the machine, so a run confined to two
// of many cores counts as having few. It is worked out once, at the first call; when the system
// refuses to say, the answer is false and no early hand-over takes place.
bool HandOverEarly() {
  static const bool few = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) <= 4;
  }();
  return few;
}

// Which of the lamps (position and radius) reach a box of these world bounds, one bit each: a
// lamp lights nothing beyond its radius, so the others can be left out of its draw without a
// pixel changing.
unsigned LampsReaching(const Bounds& box, const glm::vec4* lamps, int count) {
  // The gap is the distance from the lamp to the box along each axis, 0 where the lamp lies within
  // it. A lamp of radius 2 at x = 5 beside a box reaching to x = 1 leaves a gap of 4; 16 is not
  // below 4, so its bit stays clear. A lamp that just touches the box adds no light there and is
  // left out too.
  const glm::vec3 centre = box.centre, half = box.half;
  unsigned mask = 0;
  for (int i = 0; i < count; ++i) {
    const glm::vec3 gap = glm::max(glm::abs(glm::vec3(lamps[i]) - centre) - half, 0.f);
    if (glm::dot(gap, gap) < lamps[i].w * lamps[i].w) mask |= 1u << i;
  }
  return mask;
}

}  // namespace

// Only the exact word "legacy" picks the old path; an unset variable or any other text gives the
// batched one.
RenderPath RenderPathFromEnvironment() {
  const char* v = std::getenv("RAVELMOOR_RENDER_PATH");
  return v && std::strcmp(v, "legacy") == 0 ? RenderPath::Legacy : RenderPath::Batched;
}

WorldPainter::WorldPainter() = default;

// The GL context must still be current here. Names are tested for 0 because Init may have stopped
// halfway, the batched objects exist on one path only, and a variant that failed to compile stays
// in the list with id 0.
WorldPainter::~WorldPainter() {
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (base_.id) glDeleteProgram(base_.id);
  if (lamps_.id) glDeleteProgram(lamps_.id);
  for (const auto& [v, p] : variants_)
    if (p.id) glDeleteProgram(p.id);
  if (spotVbo_) glDeleteBuffers(1, &spotVbo_);
  if (spotVao_) glDeleteVertexArrays(1, &spotVao_);
  if (spotProgram_) glDeleteProgram(spotProgram_);
  if (spotBatchProgram_) glDeleteProgram(spotBatchProgram_);
  if (spotBatchVao_) glDeleteVertexArrays(1, &spotBatchVao_);
  for (const auto& [key, vao] : instancedArrays_) glDeleteVertexArrays(1, &vao);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

// Builds both stages from the shared texts by putting defines in front of them. lamps asks for the
// lamp code at all, while variant, when given, fixes the lamp count and leaves out what a batch
// does not need. Fills p's uniform locations; on failure p.id stays 0.
bool WorldPainter::Compile(Program& p, bool lamps, std::string* error, const Variant* variant) const {
  std::string defines =
      std::string("#version 330 core\n") + (path_ == RenderPath::Batched ? "#define INSTANCED\n" : "");
  if (variant) {
    // A count of 0 is still a lamp program: it applies the dimmed daylight and loops over nothing.
    // -1 leaves the count out, and VariantProgram then asks for no lamp code either.
    if (variant->lamps >= 0) defines += "#define LAMP_COUNT " + std::to_string(variant->lamps) + "\n";
    if (!variant->pattern) defines += "#define NO_PATTERN\n";
    if (!variant->shadow) defines += "#define NO_SHADOW\n";
    if (variant->vertexLit) defines += "#define VERTEX_LIT\n";
    if (variant->baked) defines += "#define BAKED\n";
    if (!variant->passing) defines += "#define NO_PASSING\n";
    if (variant->look >= 0) {
      // The patches of colour are baked with the light: none left to draw here.
      SurfaceLook look = LookOf(static_cast<Surface>(variant->look));
      look.grain.w = 0;
      // Writes numbers as GLSL float literals, 2 as "2.0" and 0.5 as "0.5". to_chars takes no
      // notice of the locale, where a decimal comma would break the shader, and the fixed format
      // keeps a plain point in view for the test that adds ".0".
      auto vec = [](const float* v, int n) {
        std::string out = "vec" + std::to_string(n) + "(";
        for (int i = 0; i < n; ++i) {
          char number[32];
          const auto end = std::to_chars(number, number + sizeof number, v[i], std::chars_format::fixed).ptr;
          out += (i ? ", " : "") + std::string(number, end) + (std::string_view(number, end).find('.') == std::string_view::npos ? ".0" : "");
        }
        return out + ")";
      };
      // With these defined the shader has constants in place of the uniforms uGrain, uGrid and
      // uTone, so UseProgram's uploads of them do nothing for such a program.
      defines += "#define LOOK_GRAIN " + vec(&look.grain[0], 4) + "\n#define LOOK_GRID " + vec(&look.grid[0], 4) +
                 "\n#define LOOK_TONE " + vec(&look.tone[0], 2) + "\n";
      if (look.grain.w == 0) defines += "#define LOOK_NO_PATCH\n";
      if (look.tone == glm::vec2(0.f)) defines += "#define LOOK_NO_CELLS\n";
    }
  }
  defines += std::string(shading_ == Shading::Plain ? "#define PLAIN\n" : "") + (lamps ? "#define LAMPS\n" : "");
  const std::string fragment = defines + kLight + kFragment;
  // The vertex stage gets the lighting functions only when it lights the corners itself; the
  // fragment stage has them in every variant.
  const std::string vertex = defines + (variant && variant->vertexLit ? kLight : "") + kVertex;
  p.id = Link(vertex.c_str(), fragment.c_str(), error);
  // Counts the attempt, whether or not it linked.
  ++counts_.programsCompiled;
  if (!p.id) return false;
  const unsigned id = p.id;
  // A name the variant does not use gives -1, and GL silently ignores uploads to location -1. That
  // is why the callers may set every uniform for every program without asking which ones it has.
  auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
  p.uMvp = at("uMvp");
  p.uModel = at("uModel");
  p.uNormal = at("uNormal");
  p.uColour = at("uColour");
  p.uFlash = at("uFlash");
  p.uGrain = at("uGrain");
  p.uGrid = at("uGrid");
  p.uTone = at("uTone");
  p.uSky = at("uSky");
  p.uFog = at("uFog");
  p.uLight = at("uLight");
  p.uPointAt = at("uPointAt");
  p.uPointColour = at("uPointColour");
  p.uPointRadius = at("uPointRadius");
  p.uShadowOn = at("uShadowOn");
  p.uShadowArea = at("uShadowArea");
  p.uShadow = at("uShadow");
  p.uDaylight = at("uDaylight");
  p.uLampCount = at("uLampCount");
  p.uLampAt = at("uLampAt");
  p.uLampColour = at("uLampColour");
  p.uViewProj = at("uViewProj");
  p.uToWorld = at("uToWorld");
  p.uBaked = at("uBaked");
  return true;
}

// path_ has to be settled before this call, since it decides which defines the base program gets
// and whether the batched buffers are made. The lamp program and the variants come later, when a
// frame first needs them.
bool WorldPainter::Init(std::string* error, Shading shading) {
  shading_ = shading;
  const bool batched = path_ == RenderPath::Batched;
  // A fingerprint of the surface shaders' text, the shading and the path, so an edit to any of
  // these gives another value.
  lookDigest_ = Digest(kLight, Digest(kFragment, Digest(shading == Shading::Plain ? "plain" : "full",
                                         Digest(batched ? "batched" : "legacy", Digest(kVertex)))));
  if (!Compile(base_, false, error)) return false;
  const std::string spotFragment = std::string("#version 330 core\n") + kSpotFragment;
  spotProgram_ = Link(kSpotVertex, spotFragment.c_str(), error);
  if (!spotProgram_) {
    // Paint and PaintArea take a base id of 0 to mean not ready and draw nothing.
    glDeleteProgram(base_.id);
    base_.id = 0;
    return false;
  }
  uSpotMvp_ = glGetUniformLocation(spotProgram_, "uMvp");
  uSpotColour_ = glGetUniformLocation(spotProgram_, "uColour");

  const std::vector<float> cube = CubeVertices();
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * sizeof(float)), cube.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  // Colour and glow are left to the constant values set before drawing.

  const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &spotVao_);
  glGenBuffers(1, &spotVbo_);
  glBindVertexArray(spotVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spotVbo_);
  // Two triangles of a unit square in its own plane, two floats a corner. Both spot programs read
  // this one buffer.
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  if (batched) {
    const std::string batchFragment = std::string("#version 330 core\n#define INSTANCED\n") + kSpotFragment;
    spotBatchProgram_ = Link(kSpotBatchVertex, batchFragment.c_str(), error);
    if (!spotBatchProgram_) return false;
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &spotBatchVao_);
    glBindVertexArray(spotBatchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spotVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // A mat4 attribute takes four locations, so the transform fills 1 to 4 and the colour 5. A
    // divisor of 1 moves them on once a copy instead of once a corner. Their pointers are set at
    // each draw in DrawSpotsBatched.
    for (unsigned a = 1; a <= 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

// Finds or makes the vertex array for one mesh's buffers. The unit cube is asked for as 0, 0, a
// key no model can have since GL never hands out the name 0. Entries stay until the painter goes,
// so a pair of buffer names must keep meaning the same mesh.
unsigned WorldPainter::InstancedArray(unsigned vbo, unsigned ibo, bool indexed) const {
  const uint64_t key = (static_cast<uint64_t>(vbo) << 32) | ibo;
  for (const auto& [k, vao] : instancedArrays_)
    if (k == key) return vao;
  unsigned vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  if (indexed) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    PointModelAttributes();
    // The vertex array remembers the index buffer bound while it is bound itself, so this must
    // follow glBindVertexArray. The array buffer is remembered by each attribute pointer instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  } else {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  }
  // The copies' attributes; where they start is set at each draw.
  for (unsigned a = 4; a <= 12; ++a) {
    // Locations 4 to 7 are the transform's columns, 8 to 10 the normal matrix's, 11 the tint and
    // 12 the flash, as kVertex declares them.
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  instancedArrays_.emplace_back(key, vao);
  return vao;
}

void WorldPainter::Paint(const WorldFrame& frame, const UiView& view, int frameHeight) const {
  if (!base_.id) return;
  // The reference area, in GL's bottom-up rows.
  const glm::vec2 a = view.AreaMin(), b = view.AreaMax();
  // Both edges are rounded and then subtracted, so the width always fits the rounded edges: 10.4
  // to 100.6 gives x = 10 and w = 101 - 10 = 91. The rows are turned over on the next line: an
  // area from 20 to 680 in a frame 720 high starts at y = 40 and is 660 high.
  const int x = static_cast<int>(std::lround(a.x)), w = static_cast<int>(std::lround(b.x)) - x;
  const int y = static_cast<int>(std::lround(frameHeight - b.y)), h = static_cast<int>(std::lround(frameHeight - a.y)) - y;
  PaintArea(frame, x, y, w, h);
}

// The legacy path: one draw a box, in the order given, with everything sent as uniforms. viewProj
// places a box on screen and toWorld only finds where it stands for the lighting; the two differ
// for the hand, whose boxes are in camera space. The program at_ must be in use.
void WorldPainter::DrawBoxes(const std::vector<WorldBox>& list, const glm::mat4& viewProj,
                             const glm::mat4& toWorld) const {
  // 0 is no vertex array and the empty surface equals none, so the first box always binds its
  // array and sends its look. After that both change only when the next box differs.
  unsigned bound = 0;
  std::optional<Surface> surface;
  for (const WorldBox& box : list) {
    // A box without a model, or whose model the shelf does not have, is drawn as the unit cube.
    const ModelMesh* mesh = box.model && models_ ? models_->Find(box.model) : nullptr;
    const unsigned vao = mesh ? mesh->vao : vao_;
    if (vao != bound) {
      glBindVertexArray(vao);
      bound = vao;
    }
    const glm::mat4 model = toWorld * box.transform;
    // Normals need the inverse transpose, or uneven scaling would tilt them off their faces.
    // Stretched to twice its length in x, a slope with normal (1, 1, 0) needs (0.5, 1, 0), which
    // this gives; the shader brings it back to unit length.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const glm::mat4 mvp = viewProj * box.transform;
    glUniformMatrix4fv(at_->uMvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(at_->uModel, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(at_->uNormal, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(at_->uColour, 1, glm::value_ptr(box.colour));
    glUniform1f(at_->uFlash, box.flash);
    if (box.surface != surface) {
      surface = box.surface;
      const SurfaceLook& look = LookOf(*surface);
      glUniform4fv(at_->uGrain, 1, glm::value_ptr(look.grain));
      glUniform4fv(at_->uGrid, 1, glm::value_ptr(look.grid));
      glUniform2fv(at_->uTone, 1, glm::value_ptr(look.tone));
    }
    if (mesh)
      glDrawElements(GL_TRIANGLES, mesh->vertexCount, GL_UNSIGNED_INT, nullptr);
    else
      glDrawArrays(GL_TRIANGLES, 0, 36);
    ++counts_.drawCalls;
    // A mesh's vertexCount is its number of indices, as the draw call above takes it, so a third
    // of it is its triangles.
    counts_.triangles += (mesh ? mesh->vertexCount : 36) / 3;
  }
}

// Looks the variant up and compiles it the first time it is asked for. A failure is remembered as
// an entry with id 0, so it is not tried again at every frame, and the pass's general program is
// returned in its place.
const WorldPainter::Program& WorldPainter::VariantProgram(const Variant& v) const {
  for (const auto& [key, p] : variants_)
    if (key == v) return p.id ? p : *at_;
  variants_.emplace_back(v, Program{});
  Program& p = variants_.back().second;
  std::string error;
  Compile(p, v.lamps >= 0, &error, &v);
  return p.id ? p : *at_;
}

// Compiles and draws once with every variant the batches may ask for, as a driver may put off part
// of its work until a program's first draw. lamps is -1 for the programs without lamp code. Needs
// pass_.viewProj and leaves at_ in use.
void WorldPainter::PrepareVariants(int lamps) const {
  if (lamps < 0 ? preparedUnlit_ : lamps <= preparedLamps_) return;
  // Only the counts not yet done: with 3 prepared and 5 asked for, it makes those for 4 and 5.
  const int from = lamps < 0 ? -1 : preparedLamps_ + 1;
  if (lamps < 0)
    preparedUnlit_ = true;
  else
    preparedLamps_ = lamps;
  // One copy shrunk to a point beside the view, where its triangles are left before a pixel.
  std::vector<float> nowhere(kBoxCopyFloats, 0.f);
  // Worked back from clip space, so that the view's own matrix brings it to (4, 4, 0, 1): x lies
  // beyond w, outside the view. The rest of the transform is zero, so every corner lands on this
  // point, which goes in as the matrix's last column, floats 12 to 15.
  const glm::vec4 beside = glm::inverse(pass_.viewProj) * glm::vec4(4.f, 4.f, 0.f, 1.f);
  std::memcpy(nowhere.data() + 12, glm::value_ptr(beside), 4 * sizeof(float));
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(nowhere.size() * sizeof(float)), nowhere.data(), GL_STREAM_DRAW);
  // The first model that loads stands for them all, since they share one attribute layout. Without
  // any, only the cube is warmed.
  const ModelMesh* model = nullptr;
  if (models_)
    for (const std::string& name : models_->Names())
      if ((model = models_->Find(ModelKey(name)))) break;
  auto warm = [&](unsigned vbo, unsigned ibo, bool indexed, int indices) {
    glBindVertexArray(InstancedArray(vbo, ibo, indexed));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kBoxCopyFloats * sizeof(float);
    auto place = [&](unsigned location, int size, size_t offset) {
      glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
    };
    for (unsigned c = 0; c < 4; ++c) place(4 + c, 4, 4 * c);
    for (unsigned c = 0; c < 3; ++c) place(8 + c, 3, 16 + 3 * c);
    place(11, 4, 25);
    place(12, 1, 29);
    if (indexed)
      glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, 1);
    else
      glDrawArraysInstanced(GL_TRIANGLES, 0, 36, 1);
  };
  // A batch may be reached by fewer lamps than the frame has, so every count up to it gets its
  // programs. Each count makes four, with and without a pattern, lit by pixel or by corner: counts
  // 0 to 3 make 16.
  for (int n = from; n <= lamps; ++n)
    for (const bool pattern : {true, false})
      for (const bool vertexLit : {false, true}) {
        const Program& p = VariantProgram({n, pattern, true, vertexLit});
        // Getting the general program back means the variant did not compile, so there is nothing
        // to warm.
        if (&p == at_) continue;
        glUseProgram(p.id);
        // Small models are lit at their corners; anything else may be a model or the cube.
        if (!vertexLit) warm(0, 0, false, 36);
        if (model) warm(model->vbo, model->ibo, true, model->vertexCount);
      }
  glUseProgram(at_->id);
}

// Sends all of pass_ to p, which must be the program in use, as glUniform writes to that one. Call
// it after pass_ is complete; a later change reaches the programs only when pass_.serial goes up.
void WorldPainter::SetPassUniforms(const Program& p) const {
  glUniform3fv(p.uSky, 1, glm::value_ptr(pass_.sky));
  glUniform1f(p.uFog, pass_.fog);
  const glm::vec3 light = glm::normalize(kSunGoes);
  glUniform3fv(p.uLight, 1, glm::value_ptr(light));
  glUniform3fv(p.uPointAt, 1, glm::value_ptr(pass_.pointAt));
  glUniform3fv(p.uPointColour, 1, glm::value_ptr(pass_.pointColour));
  glUniform1f(p.uPointRadius, pass_.pointRadius);
  glUniform3fv(p.uDaylight, 1, glm::value_ptr(pass_.daylight));
  glUniform1i(p.uShadowOn, pass_.shadows ? 1 : 0);
  if (pass_.shadows) {
    glUniform1i(p.uShadow, 0);
    glUniform4fv(p.uShadowArea, 1, glm::value_ptr(pass_.shadowArea));
  }
  glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, glm::value_ptr(pass_.viewProj));
  glUniformMatrix4fv(p.uToWorld, 1, GL_FALSE, glm::value_ptr(pass_.toWorld));
  if (p.uBaked >= 0) glUniform1i(p.uBaked, 1);  // the light map's unit
  // Every lamp of the frame; a program with a fixed count is given its batch's own.
  glUniform1i(p.uLampCount, pass_.lampCount);
  if (pass_.lampCount > 0) {
    glUniform4fv(p.uLampAt, pass_.lampCount, glm::value_ptr(pass_.lampAt[0]));
    glUniform3fv(p.uLampColour, pass_.lampCount, glm::value_ptr(pass_.lampColour[0]));
  }
  // Marks the program as up to date for this pass. The surface is forgotten so that UseProgram
  // sends a look again, and the mask says all the pass's lamps are loaded: 3 lamps give binary
  // 111, none give 0.
  p.serial = pass_.serial;
  p.surface = -1;
  p.lampMask = (1u << pass_.lampCount) - 1;
}

// Binds first, then sends only what is out of date, as a program keeps its uniforms while others
// are in use. bound is the caller's note of the program in use; starting it at null forces the
// first bind.
void WorldPainter::UseProgram(const Program& p, Surface surface, const Program*& bound) const {
  if (&p != bound) {
    glUseProgram(p.id);
    bound = &p;
  }
  if (p.serial != pass_.serial) SetPassUniforms(p);
  if (p.surface != static_cast<int>(surface)) {
    p.surface = static_cast<int>(surface);
    const SurfaceLook& look = LookOf(surface);
    glUniform4fv(p.uGrain, 1, glm::value_ptr(look.grain));
    glUniform4fv(p.uGrid, 1, glm::value_ptr(look.grid));
    glUniform2fv(p.uTone, 1, glm::value_ptr(look.tone));
  }
}

// The values follow Variant's order: lamps, pattern, shadow, corner lighting, baked, look, passing
// light. Lamps and shadows are left out because the light map already holds them; only a passing
// light has to be added at draw time.
WorldPainter::Variant WorldPainter::StillVariant(Surface surface, bool passing) {
  const bool plain = surface == Surface::Plain;
  return {-1, !plain, false, false, true, plain ? -1 : static_cast<int>(surface), passing};
}

// Draws the fixed boxes chosen by DrawBoxesBatched, which must have filled stillFirsts_ with one
// list for each range of the map. The light map sits on texture unit 1 because the shadows use
// unit 0, and unit 0 is made active again for the code that follows.
void WorldPainter::DrawStill() const {
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, still_->Texture());
  glActiveTexture(GL_TEXTURE0);
  ++counts_.textureSwitches;
  glBindVertexArray(still_->Vao());
  LightMap::PlaceCopy();
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // wound as the unit cube, turned by the view's flip
  const Program* bound = nullptr;
  // The ground last: what stands on it covers it before it is shaded.
  const std::vector<StillBake::Range>& ranges = still_->Ranges();
  // Two rounds over the ranges, everything but the ground and then the ground. Ranges with no box
  // in view are skipped before a program is even chosen.
  for (const bool ground : {false, true})
    for (size_t i = 0; i < ranges.size(); ++i) {
      const StillBake::Range& r = ranges[i];
      const std::vector<int>& firsts = stillFirsts_[i];
      if ((r.surface == Surface::Ground) != ground || firsts.empty()) continue;
      UseProgram(VariantProgram(StillVariant(r.surface, pass_.pointRadius > 0)), r.surface, bound);
      // Each box is a run of 36 vertices and starts wherever the map put it. One call can draw
      // many such runs with gaps between them, so hidden boxes need no change to the buffer.
      stillCounts_.assign(firsts.size(), 36);
      glMultiDrawArrays(GL_TRIANGLES, firsts.data(), stillCounts_.data(), static_cast<GLsizei>(firsts.size()));
      ++counts_.drawCalls;
      counts_.triangles += 12LL * static_cast<long long>(firsts.size());
    }
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glUseProgram(at_->id);
}

// Does for the light map's programs what PrepareVariants does for the others. Until the map holds
// something it returns without setting the flag, so a later frame tries again.
void WorldPainter::PrepareStill() const {
  if (preparedStill_ || !still_ || !still_->Holds() || still_->Ranges().empty()) return;
  preparedStill_ = true;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, still_->Texture());
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(still_->Vao());
  const glm::vec4 beside = glm::inverse(pass_.viewProj) * glm::vec4(4.f, 4.f, 0.f, 1.f);
  LightMap::PlaceCopy(&beside);
  // A surface missing from this list would still be drawn, but its programs would be compiled in
  // the frame that first shows it. One triangle beside the view is enough to warm each.
  for (const Surface surface : {Surface::Plain, Surface::Ground, Surface::Brick, Surface::Concrete, Surface::Planks})
    for (const bool passing : {false, true}) {
      const Program& p = VariantProgram(StillVariant(surface, passing));
      if (&p == at_) continue;
      glUseProgram(p.id);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
  glUseProgram(at_->id);
}

// Gathers the boxes into batches that share mesh, surface, winding, lamps and lighting, uploads
// all copies at once and draws a batch a call. It runs for the world and again for the hand; a
// pass_.width of 0 marks the hand, which gets no hiding, light map or early hand-over.
void WorldPainter::DrawBoxesBatched(const std::vector<WorldBox>& list) const {
  const glm::mat4& viewProj = pass_.viewProj;
  const glm::mat4& toWorld = pass_.toWorld;
  // Programs made for what each batch needs: the lamps that reach it, its pattern.
  const bool variants = shading_ == Shading::Full;
  const bool lamps = at_ == &lamps_;
  // The batches themselves stay from frame to frame so that their memory is used again; order_
  // lists those with copies in this pass.
  for (Batch& b : batches_) b.copies.clear();
  order_.clear();
  // What is in view; then what nearer things hide (LeaveOutHidden).
  const bool occlude = variants && pass_.width > 0;
  // PaintArea reads this right after the world's boxes to learn whether the spots may be tested
  // against the cover map.
  coverHolds_ = occlude;
  inView_.clear();
  int baked = 0;
  for (const WorldBox& box : list) {
    // Counted before any box is left out, because the number must match the box's place in the
    // light map's Firsts(). Moving it below the view test would pick other boxes' vertices as soon
    // as one went out of view.
    const int ordinal = Baked(box) ? baked++ : -1;
    const ModelMesh* mesh = box.model && models_ ? models_->Find(box.model) : nullptr;
    const glm::vec3 lo = mesh ? mesh->min : glm::vec3(-0.5f), hi = mesh ? mesh->max : glm::vec3(0.5f);
    const glm::mat4 mvp = viewProj * box.transform;
    if (OutOfView(mvp, lo, hi)) continue;
    inView_.push_back({&box, mesh, occlude ? CoverMap::Nearest(mvp, lo, hi) : 0.f, false, ordinal});
  }
  if (occlude) LeaveOutHidden();
  // The fixed boxes come from the light map, in the world's pass: those in view and not
  // hidden, nearest first.
  const bool still = occlude && still_ && still_->Holds() && static_cast<int>(still_->Firsts().size()) == baked;
  // The map is used only if it holds as many boxes as the list has fixed ones; otherwise these go
  // through the batches like the rest. The lists are emptied but keep their memory.
  if (still) {
    stillFirsts_.resize(still_->Ranges().size());
    for (std::vector<int>& f : stillFirsts_) f.clear();
  }
  for (const Seen& seen : inView_) {
    // A fixed box leaves the loop here even when it is hidden, so it can never reach the batches
    // and be drawn twice.
    if (still && seen.still >= 0) {
      if (!seen.hidden) {
        const auto [range, first] = still_->Firsts()[static_cast<size_t>(seen.still)];
        stillFirsts_[static_cast<size_t>(range)].push_back(first);
      }
      continue;
    }
    if (seen.hidden) continue;
    const WorldBox& box = *seen.box;
    const ModelMesh* mesh = seen.mesh;
    const glm::vec3 lo = mesh ? mesh->min : glm::vec3(-0.5f), hi = mesh ? mesh->max : glm::vec3(0.5f);
    const glm::mat4 model = toWorld * box.transform;
    const unsigned vbo = mesh ? mesh->vbo : 0, ibo = mesh ? mesh->ibo : 0;
    // A negative determinant means the placement mirrors the mesh and turns its windings around,
    // as a scale of (-1, 1, 1) does. Such copies need the other front face and so a batch of their
    // own.
    const bool mirrored = glm::determinant(glm::mat3(box.transform)) < 0;
    const Bounds bounds = WorldBounds(model, lo, hi);
    // Without variants every lamp's bit is set, so the mask splits no batches. With them, boxes
    // reached by different lamps part ways, as each draw has one set of lamps.
    const unsigned lampMask = variants && lamps ? LampsReaching(bounds, pass_.lampAt, pass_.lampCount) : (1u << pass_.lampCount) - 1;
    // Measured in the world after placing, so one model can be corner-lit when small and pixel-lit
    // when scaled up: a longest half side of 0.8 m makes 1.6 m, within the limit. The plain cube
    // has no mesh and is never corner-lit.
    const bool vertexLit = variants && mesh && std::max({bounds.half.x, bounds.half.y, bounds.half.z}) * 2.f <= kVertexLitMetres;
    size_t at = 0;
    while (at < batches_.size() && !(batches_[at].vbo == vbo && batches_[at].ibo == ibo && batches_[at].surface == box.surface &&
                                     batches_[at].mirrored == mirrored && batches_[at].lampMask == lampMask &&
                                     batches_[at].vertexLit == vertexLit))
      ++at;
    if (at == batches_.size()) {
      batches_.emplace_back();
      Batch& made = batches_.back();
      made.vbo = vbo;
      made.ibo = ibo;
      made.surface = box.surface;
      made.mirrored = mirrored;
      made.lampMask = lampMask;
      made.vertexLit = vertexLit;
      // The unit cube is closed and wound outwards, so its back faces may always be left out; a
      // model says so for itself.
      made.outward = mesh ? mesh->outward : true;
    }
    Batch& b = batches_[at];
    b.indices = mesh ? mesh->vertexCount : 36;
    // Only a batch's first copy puts it in the order, so each stands there once and those left
    // over from other frames not at all.
    if (b.copies.empty()) order_.push_back(at);
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    // The order of these four, 16 + 9 + 4 + 1 floats, must match kBoxCopyFloats and the offsets 0,
    // 16, 25 and 29 given to the attributes below and in PrepareVariants.
    PutFloats(b.copies, glm::value_ptr(box.transform), 16);
    PutFloats(b.copies, glm::value_ptr(normal), 9);
    PutFloats(b.copies, glm::value_ptr(box.colour), 4);
    b.copies.push_back(box.flash);
  }
  // There may be fixed boxes to draw even when nothing went into a batch.
  if (order_.empty()) {
    if (still) DrawStill();
    return;
  }
  // Models first, in the order they came, the plain boxes (ground, walls, houses) last: what
  // stands in front of the big surfaces covers them before they are shaded.
  std::stable_partition(order_.begin(), order_.end(), [this](size_t i) { return batches_[i].vbo != 0; });
  // All batches go into one buffer, one after another, and first is where a batch starts, counted
  // in floats: after a batch of 3 copies the next starts at 90.
  uploads_.clear();
  for (size_t i : order_) {
    batches_[i].first = uploads_.size();
    uploads_.insert(uploads_.end(), batches_[i].copies.begin(), batches_[i].copies.end());
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploads_.size() * sizeof(float)), uploads_.data(), GL_STREAM_DRAW);
  const GLsizei stride = kBoxCopyFloats * sizeof(float);
  const Program* bound = nullptr;
  long long handedOver = counts_.triangles;
  const bool handOver = occlude && HandOverEarly();
  for (size_t i : order_) {
    const Batch& b = batches_[i];
    // The program depends only on how many lamps reach the batch, the uniforms on which ones. A
    // mask of binary 101 takes the two-lamp program and loads lamps 0 and 2 into its first two
    // places.
    const int reaching = std::popcount(b.lampMask);
    const Program& p = variants ? VariantProgram({lamps ? reaching : -1, b.surface != Surface::Plain, true, b.vertexLit}) : *at_;
    UseProgram(p, b.surface, bound);
    // Must follow UseProgram, which may just have loaded all the pass's lamps and reset the mask.
    // With no lamp reaching there is nothing to load.
    if (lamps && p.lampMask != b.lampMask && reaching > 0) {
      glm::vec4 at[kMostLamps];
      glm::vec3 colour[kMostLamps];
      int n = 0;
      for (int l = 0; l < pass_.lampCount; ++l)
        if (b.lampMask & (1u << l)) {
          at[n] = pass_.lampAt[l];
          colour[n++] = pass_.lampColour[l];
        }
      glUniform4fv(p.uLampAt, n, glm::value_ptr(at[0]));
      glUniform3fv(p.uLampColour, n, glm::value_ptr(colour[0]));
      p.lampMask = b.lampMask;
    }
    // Closed meshes show only their front faces: the back ones are left before they are filled.
    if (b.outward) {
      glEnable(GL_CULL_FACE);
      // The view's flip turns the windings around; a mirrored placement turns them back.
      glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    } else {
      glDisable(GL_CULL_FACE);
    }
    const bool indexed = b.vbo != 0;
    glBindVertexArray(InstancedArray(b.vbo, b.ibo, indexed));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // GL 3.3 cannot start instanced attributes at a given copy, so the batch's start goes into the
    // pointers, which are set anew at every draw.
    auto place = [&](unsigned location, int size, size_t offset) {
      glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>((b.first + offset) * sizeof(float)));
    };
    for (unsigned c = 0; c < 4; ++c) place(4 + c, 4, 4 * c);
    for (unsigned c = 0; c < 3; ++c) place(8 + c, 3, 16 + 3 * c);
    place(11, 4, 25);
    place(12, 1, 29);
    const auto copies = static_cast<GLsizei>(b.copies.size() / kBoxCopyFloats);
    if (indexed)
      glDrawElementsInstanced(GL_TRIANGLES, b.indices, GL_UNSIGNED_INT, nullptr, copies);
    else
      glDrawArraysInstanced(GL_TRIANGLES, 0, 36, copies);
    ++counts_.drawCalls;
    counts_.triangles += static_cast<long long>(b.indices / 3) * copies;
    // What is binned goes to the renderer's threads every few thousand triangles, so that they
    // fill it while this thread places the rest (else they wait for the frame's end).
    if (handOver && counts_.triangles - handedOver >= kHandOverTriangles) {
      glFlush();
      handedOver = counts_.triangles;
    }
  }
  if (still) {
    // Hands over the remaining batches so that they are being filled while the fixed boxes are
    // prepared.
    if (handOver && counts_.triangles > handedOver) glFlush();
    DrawStill();
  }
  // Back to the state the spots and the callers expect: no culling, GL's usual winding and the
  // pass's general program.
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glUseProgram(at_->id);
}

// The legacy path for spots, one draw each. They are tested against the depth but do not write it,
// so overlapping spots blend instead of cutting pieces out of each other.
void WorldPainter::DrawSpots(const std::vector<WorldSpot>& list, const glm::mat4& viewProj) const {
  if (list.empty()) return;
  glUseProgram(spotProgram_);
  glBindVertexArray(spotVao_);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (const WorldSpot& s : list) {
    // Colours come out premultiplied: glows add, shades take away what they cover.
    if (s.glow)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUniformMatrix4fv(uSpotMvp_, 1, GL_FALSE, glm::value_ptr(viewProj * s.transform));
    glUniform4fv(uSpotColour_, 1, glm::value_ptr(s.colour));
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++counts_.drawCalls;
    counts_.triangles += 2;
  }
  // Has to be turned on again: glClear obeys this mask too, so the next clearing of the depth
  // would otherwise do nothing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glUseProgram(at_->id);
}

// The same picture with one draw for each run of equal blending. covered may be true only while
// the cover map holds the boxes of this very pass, with the same view.
void WorldPainter::DrawSpotsBatched(const std::vector<WorldSpot>& list, const glm::mat4& viewProj, bool covered) const {
  // Runs of glows and of shades, in the order they came (a shade over a glow is not a glow over a shade).
  uploads_.clear();
  std::vector<std::pair<bool, int>>& runs = spotRuns_;
  runs.clear();
  for (const WorldSpot& s : list) {
    const glm::mat4 mvp = viewProj * s.transform;
    if (OutOfView(mvp, glm::vec3(-0.5f, -0.5f, 0.f), glm::vec3(0.5f, 0.5f, 0.f))) continue;
    // Wholly behind what the world's boxes drew (a shade under a hidden monster, mostly): every
    // pixel of it would fail the depth test.
    if (covered && cover_->Hidden(mvp, glm::vec3(-0.5f, -0.5f, 0.f), glm::vec3(0.5f, 0.5f, 0.f))) continue;
    // A new run starts whenever the kind changes: glow, glow, shade, glow gives runs of 2, 1 and 1
    // and so three draws. Spots left out above do not break a run.
    if (runs.empty() || runs.back().first != s.glow) runs.emplace_back(s.glow, 0);
    ++runs.back().second;
    PutFloats(uploads_, glm::value_ptr(mvp), 16);
    PutFloats(uploads_, glm::value_ptr(s.colour), 4);
  }
  if (runs.empty()) return;
  glUseProgram(spotBatchProgram_);
  glBindVertexArray(spotBatchVao_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploads_.size() * sizeof(float)), uploads_.data(), GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  const GLsizei stride = kSpotCopyFloats * sizeof(float);
  size_t first = 0;
  for (const auto& [glow, count] : runs) {
    if (glow)
      glBlendFunc(GL_ONE, GL_ONE);
    else
      glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Five groups of four floats: the transform's columns for locations 1 to 4 and the colour for
    // 5, as kSpotCopyFloats counts them. They start at this run's first copy.
    for (unsigned c = 0; c < 5; ++c)
      glVertexAttribPointer(1 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>((first + 4 * c) * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    ++counts_.drawCalls;
    counts_.triangles += 2LL * count;
    first += static_cast<size_t>(count) * kSpotCopyFloats;
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glUseProgram(at_->id);
}

// Paints into the rectangle x, y, w, h of the bound frame buffer, in GL's bottom-up pixels. The
// steps depend on each other: pass_ must be filled before its uniforms go out, and the programs
// are warmed with its view matrix before the boxes are drawn.
void WorldPainter::PaintArea(const WorldFrame& frame, int x, int y, int w, int h) const {
  counts_ = DrawCounts{};
  if (!base_.id || w <= 0 || h <= 0) return;
  // The arena's lamps and dimmed daylight need the program that has them.
  at_ = &base_;
  if (shading_ == Shading::Full && (!frame.lamps.empty() || frame.daylight != glm::vec3(1.f))) {
    if (!lampsTried_) {
      // Set before the attempt, so a failure is not repeated at each frame; the base program then
      // draws the view without lamps.
      lampsTried_ = true;
      std::string error;
      Compile(lamps_, true, &error);
    }
    if (lamps_.id) at_ = &lamps_;
  }
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  // glClear takes no notice of the viewport, so the scissor keeps it from wiping the frame outside
  // this area.
  glScissor(x, y, w, h);
  glClearColor(frame.sky.r, frame.sky.g, frame.sky.b, frame.skyAlpha);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // the view flip below turns windings around

  glUseProgram(at_->id);
  // The cube's vertex array has no colour or glow of its own and reads these constants: white, so
  // the box's tint comes through unchanged, and no glow.
  glVertexAttrib3f(2, 1.f, 1.f, 1.f);
  glVertexAttrib1f(3, 0.f);
  // Makes every program's uniforms out of date at once; each is refreshed when it is next used.
  ++pass_.serial;
  pass_.sky = frame.sky;
  pass_.fog = frame.fogDensity;
  pass_.pointAt = frame.lightAt;
  pass_.pointColour = frame.lightColour;
  pass_.pointRadius = frame.lightRadius;
  pass_.daylight = frame.daylight;
  {
    // The nearest lamps to the eye, as many as the shader takes.
    const glm::vec3 eye{frame.camera[3]};
    std::vector<const WorldLamp*> near;
    for (const WorldLamp& l : frame.lamps)
      if (l.radius > 0) near.push_back(&l);
    // Sorted by the distance to the edge of a lamp's light, not to the lamp. One 10 m away with a
    // radius of 8 (2 m to its edge) goes before one 5 m away with a radius of 2 (3 m).
    std::sort(near.begin(), near.end(), [&eye](const WorldLamp* a, const WorldLamp* b) {
      return glm::length(a->at - eye) - a->radius < glm::length(b->at - eye) - b->radius;
    });
    pass_.lampCount = std::min(static_cast<int>(near.size()), kMostLamps);
    for (int i = 0; i < pass_.lampCount; ++i) {
      pass_.lampAt[i] = glm::vec4(near[static_cast<size_t>(i)]->at, near[static_cast<size_t>(i)]->radius);
      pass_.lampColour[i] = near[static_cast<size_t>(i)]->colour;
    }
  }
  // Comes before the bind, as the shadow texture may get its name only in this call.
  pass_.shadows = PrepareShadows(frame);
  pass_.shadowArea = frame.shadowArea;
  if (pass_.shadows) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    ++counts_.textureSwitches;
  }

  // Camera space has z forward; GL looks down -z.
  const glm::mat4 flip = glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1));
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  const glm::mat4 proj = glm::perspective(glm::radians(frame.fovDegrees), aspect, frame.nearPlane, frame.farPlane);
  // Read from right to left: world to camera, z turned round, then projected. The turn mirrors the
  // picture, which is why outward faces arrive clockwise in the batched path.
  pass_.viewProj = proj * flip * glm::inverse(frame.camera);
  pass_.toWorld = glm::mat4(1.f);
  SetPassUniforms(*at_);
  const bool batched = path_ == RenderPath::Batched;
  // Every program the level can need, before its first frame is drawn (the loading screen
  // still shows): with as many lamps as the frame has, or none.
  if (batched && shading_ == Shading::Full) {
    // The still light of the arena's fixed boxes, baked at its first frame too.
    if (!still_) still_ = std::make_unique<LightMap>();
    static const std::vector<uint8_t> kNoShadow;
    counts_.lightMapsBaked += still_->Prepare(frame, pass_.shadows ? shadowTexels_ : kNoShadow) ? 1 : 0;
    PrepareVariants(at_ == &lamps_ ? pass_.lampCount : -1);
    PrepareStill();
  }
  auto boxes = [&](const std::vector<WorldBox>& list) {
    batched ? DrawBoxesBatched(list) : DrawBoxes(list, pass_.viewProj, pass_.toWorld);
  };
  // Only the world's spots are tested against the cover map, which holds the world's boxes.
  auto spots = [&](const std::vector<WorldSpot>& list, bool covered) {
    batched ? DrawSpotsBatched(list, pass_.viewProj, covered) : DrawSpots(list, pass_.viewProj);
  };
  pass_.width = w;
  pass_.height = h;
  // The hand is drawn over the world: the world keeps to the far part of the depth range and
  // the hand to the near part, so the depth needs no second clearing for it (on the software
  // renderer a clearing in the middle of a frame cost 1.5-2 ms of CPU; the old way keeps it).
  const bool handInFront = batched && (!frame.held.empty() || !frame.heldSpots.empty());
  // World depths are squeezed into 1/64 to 1 and the hand's into 0 to 1/64, so the hand passes the
  // depth test against the world however close a wall is. A world depth of 0.5 is stored as about
  // 0.508.
  if (handInFront) glDepthRange(kHandDepth, 1.0);
  boxes(frame.boxes);
  // From here on a pass has no size, which switches off hiding, the light map and early flushes
  // for the hand. coverHolds_ still speaks of the world's boxes when the next line reads it.
  pass_.width = pass_.height = 0;
  spots(frame.spots, coverHolds_);
  if (!frame.held.empty() || !frame.heldSpots.empty()) {
    if (handInFront)
      glDepthRange(0.0, kHandDepth);
    else
      glClear(GL_DEPTH_BUFFER_BIT);
    // The hand is lit from where it stands in the world.
    ++pass_.serial;
    // The hand has its own projection, so the frame's field of view does not change it. Its boxes
    // are placed in camera space; the frame's camera matrix takes them into the world for the
    // lighting alone.
    pass_.viewProj = HeldProjection(aspect);  // the flip is in it
    pass_.toWorld = frame.camera;
    pass_.shadows = false;
    SetPassUniforms(*at_);
    boxes(frame.held);
    spots(frame.heldSpots, false);
  }

  // Leaves GL without depth test, scissor, program or vertex array, so that nothing of this view
  // carries over into what is drawn next.
  glDepthRange(0.0, 1.0);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
}

// Returns whether there are shadows to use: false without blocks or with an empty area. The
// texture is made again only when the area or a block changes, so a still scene pays just for the
// hash.
bool WorldPainter::PrepareShadows(const WorldFrame& frame) const {
  const glm::vec4 area = frame.shadowArea;
  if (frame.blocks.empty() || area.z <= area.x || area.w <= area.y) return false;
  uint64_t key = 1469598103934665603ull;
  // Mixes in the float's exact bits, so the smallest move counts as a change; the order of the
  // blocks counts too.
  auto mix = [&key](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    key = (key ^ bits) * 1099511628211ull;
  };
  for (int i = 0; i < 4; ++i) mix(area[i]);
  for (const WorldBlock& b : frame.blocks)
    for (int i = 0; i < 3; ++i) {
      mix(b.min[i]);
      mix(b.max[i]);
    }
  if (shadowTexture_ && key == shadowKey_) return true;
  // Kept as a member besides the texture, because PaintArea also gives these texels to the light
  // map. On the early return above they still belong to the same key.
  shadowTexels_ = ShadowTexels(frame);
  UploadTexture(&shadowTexture_, kShadowTexels, kShadowTexels, TexelKind::Grey, shadowTexels_.data());
  shadowKey_ = key;
  return true;
}

// Used both to draw the hand and to measure it in HeldBounds, so that the two agree. What is held
// must lie between 0.01 and 10 in front of the eye to be drawn.
glm::mat4 HeldProjection(float aspect) {
  // Camera space has z forward; GL looks down -z.
  return glm::perspective(glm::radians(60.f), aspect, 0.01f, 10.f) * glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1));
}

namespace {
// The convex hull of points, counter-clockwise (y up or down alike: it only keeps one turn).
std::vector<glm::vec2> Hull(std::vector<glm::vec2> p) {
  // Sorted by x, then y, as the two sweeps below need: one builds the chain from left to right,
  // the other comes back. At least one point is required, as p.size() - 1 would wrap round for
  // none; HeldBounds passes three or more.
  std::sort(p.begin(), p.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<glm::vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // t keeps the way back from removing points of the first chain. In both sweeps a turn of 0 also
  // drops the middle point, so points along an edge vanish and a square's corners with its centre
  // give just the four corners.
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The way back ends on the starting point, which is already first in the list.
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// A convex polygon cut to the rectangle lo..hi.
std::vector<glm::vec2> CutTo(std::vector<glm::vec2> poly, glm::vec2 lo, glm::vec2 hi) {
  // Cuts by one side at a time, in the order left, right, top and bottom limits of x and y, each
  // working on what the last one left. It stops early once nothing is left.
  for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
    const int axis = edge / 2;
    const bool low = edge % 2 == 0;
    const float at = low ? lo[axis] : hi[axis];
    auto inside = [&](glm::vec2 q) { return low ? q[axis] >= at : q[axis] <= at; };
    std::vector<glm::vec2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
      if (inside(a)) out.push_back(a);
      // Where an edge crosses the limit, the crossing point goes in. From x = -10 to x = 30 with
      // the limit at 0, that is 10 / 40 = 0.25 of the way. The ends lie on different sides here,
      // so the divisor cannot be 0.
      if (inside(a) != inside(b)) out.push_back(a + (b - a) * ((at - a[axis]) / (b[axis] - a[axis])));
    }
    poly = std::move(out);
  }
  return poly;
}
}  // namespace

// Finds the pixel rectangle, top row first, that the held boxes cover within the view's area. The
// held spots are not counted. Use min and max only when it returns true: with nothing in sight
// they keep their starting values.
bool HeldBounds(const WorldFrame& frame, const ModelShelf* models, const UiView& view, glm::vec2& min, glm::vec2& max) {
  const glm::vec2 a = view.AreaMin(), b = view.AreaMax();
  const glm::mat4 proj = HeldProjection((b.x - a.x) / std::max(b.y - a.y, 1.f));
  // Starts inside out, so the first point sets both ends.
  min = glm::vec2(1e30f);
  max = glm::vec2(-1e30f);
  bool any = false;
  auto toPixels = [&](const glm::mat4& m, glm::vec3 p, glm::vec2& out) {
    const glm::vec4 clip = m * glm::vec4(p, 1.f);
    if (clip.w < 1e-4f) return false;  // at or behind the eye, where a held model never is
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // From -1..1 to pixels, with y turned over because GL's points up. In an area of 1280 x 720 at
    // the origin, (0.5, 0.5) becomes x = 960 and y = 180.
    out = {a.x + (ndc.x + 1.f) / 2.f * (b.x - a.x), a.y + (1.f - ndc.y) / 2.f * (b.y - a.y)};
    return true;
  };
  // Each shape's picture cut to the area the view is drawn in: what of it the player sees.
  auto add = [&](std::vector<glm::vec2> shape) {
    // The hull comes first because the cut needs the corners in order round a convex shape, and a
    // box's eight come in none. Cutting before measuring keeps parts outside the view from
    // stretching the result.
    for (glm::vec2 q : CutTo(Hull(std::move(shape)), a, b)) {
      min = glm::min(min, q);
      max = glm::max(max, q);
      any = true;
    }
  };
  for (const WorldBox& box : frame.held) {
    const glm::mat4 m = proj * box.transform;
    const ModelMesh* mesh = models && box.model ? models->Find(box.model) : nullptr;
    if (mesh && !mesh->triangles.empty()) {
      for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        std::vector<glm::vec2> tri(3);
        // A triangle with any corner at or behind the eye is left out whole, since that corner has
        // no place on the screen.
        if (toPixels(m, mesh->triangles[t], tri[0]) && toPixels(m, mesh->triangles[t + 1], tri[1]) &&
            toPixels(m, mesh->triangles[t + 2], tri[2]))
          add(std::move(tri));
      }
      continue;
    }
    // Without its triangles: the box round it (the unit cube without a model).
    const glm::vec3 lo = mesh ? mesh->min : glm::vec3(-0.5f), hi = mesh ? mesh->max : glm::vec3(0.5f);
    std::vector<glm::vec2> corners;
    // The bits of corner pick low or high on each axis: 5 takes the high x, low y and high z.
    // Corners behind the eye are dropped, and fewer than three make no shape.
    for (int corner = 0; corner < 8; ++corner) {
      glm::vec2 q;
      if (toPixels(m, {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z}, q))
        corners.push_back(q);
    }
    if (corners.size() >= 3) add(std::move(corners));
  }
  // Anything no more than half a pixel wide or high counts as not seen.
  return any && max.x - min.x > 0.5f && max.y - min.y > 0.5f;
}

}  // namespace window
