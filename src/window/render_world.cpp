#include "window/render_world.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "window/render_models.h"

namespace platform {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColour;
layout(location = 3) in float aGlow;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vColour;
out float vGlow;
out float vDepth;
void main() {
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  vNormal = uNormal * aNormal;
  vColour = aColour;
  vGlow = aGlow;
  gl_Position = uMvp * vec4(aPos, 1.0);
  vDepth = gl_Position.w;
}
)";

// Surfaces are patterned from world position, so a stretched box keeps metre-sized bricks.
const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec3 vColour;
in float vGlow;
in float vDepth;
uniform vec4 uColour;
uniform float uFlash;
uniform int uSurface;
uniform vec3 uSky;
uniform float uFog;
uniform vec3 uLight;
uniform vec3 uPointAt;
uniform vec3 uPointColour;
uniform float uPointRadius;
uniform int uBlockCount;
uniform vec4 uBlockRect[16];
uniform vec2 uBlockSpan[16];
out vec4 outColour;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
  vec2 i = floor(p), f = fract(p);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
float rectDistance(vec2 p, vec4 r) {
  vec2 d = max(r.xy - p, p - r.zw);
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

vec3 pattern(vec3 c, vec3 n) {
  vec3 a = abs(n);
  vec2 uv = a.y > 0.7 ? vWorld.xz : (a.x > a.z ? vWorld.zy : vWorld.xy);
  if (uSurface == 1) {  // ground: patches of grass and dirt, fine grain
    float big = noise(uv * 0.18) * 0.6 + noise(uv * 0.7) * 0.4;
    c = mix(c * vec3(1.18, 1.05, 0.78), c * vec3(0.8, 1.08, 0.8), smoothstep(0.35, 0.65, big));
    c *= 0.9 + 0.2 * noise(uv * 5.0);
  } else if (uSurface == 2) {  // brick
    float row = floor(uv.y / 0.3);
    vec2 b = vec2((uv.x + mod(row, 2.0) * 0.3) / 0.6, uv.y / 0.3);
    vec2 f = fract(b);
    float mortar = step(0.06, f.y) * step(0.03, f.x) * step(f.x, 0.97);
    c *= mix(0.62, 0.88 + 0.24 * hash(floor(b)), mortar) * (0.94 + 0.1 * noise(uv * 6.0));
  } else if (uSurface == 3) {  // concrete: cast panels with seams
    vec2 f = fract(uv / vec2(1.5, 1.0));
    float seam = step(0.015, f.x) * step(0.025, f.y);
    c *= mix(0.7, 0.9 + 0.14 * noise(uv * 1.7) + 0.06 * noise(uv * 9.0), seam);
  } else if (uSurface == 4) {  // planks along x
    float board = floor(uv.y / 0.25 + (a.y > 0.7 ? 0.0 : 0.5));
    float gap = step(0.05, fract(uv.y / 0.25));
    c *= mix(0.55, 0.86 + 0.2 * hash(vec2(board, 3.0)) + 0.08 * noise(vec2(uv.x * 1.5, uv.y * 30.0)), gap);
  }
  return c;
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 c = pattern(uColour.rgb * vColour, n);
  float sun = max(dot(n, -uLight), 0.0);
  // Ground facing up lies in the soft shadows of the blocks on it.
  if (n.y > 0.7) {
    for (int i = 0; i < uBlockCount; ++i) {
      float rise = uBlockSpan[i].y - vWorld.y;
      if (rise <= 0.05 || vWorld.y < uBlockSpan[i].x - 0.05) continue;
      vec2 reach = -uLight.xz / max(-uLight.y, 0.2) * rise;
      float d = min(rectDistance(vWorld.xz - reach * 0.5, uBlockRect[i]), rectDistance(vWorld.xz - reach, uBlockRect[i]));
      sun *= smoothstep(-0.15, 0.6, d);
    }
  }
  // Faces near the ground get darker towards it, as corners do.
  float ao = n.y > 0.7 ? 1.0 : mix(0.62, 1.0, smoothstep(0.0, 1.1, vWorld.y));
  float sky = 0.5 + 0.5 * n.y;
  vec3 lit = c * (ao * (0.3 + 0.14 * sky) + 0.62 * sun * vec3(1.0, 0.96, 0.88));
  if (uPointRadius > 0.0) {
    vec3 to = uPointAt - vWorld;
    float fall = max(1.0 - length(to) / uPointRadius, 0.0);
    lit += c * uPointColour * fall * fall * (0.35 + 0.65 * max(dot(n, normalize(to)), 0.0));
  }
  lit = mix(lit, vColour * uColour.rgb * 1.4, vGlow);
  lit = mix(lit, vec3(1.0, 0.32, 0.26), uFlash);
  float fog = clamp(1.0 - exp(-vDepth * uFog), 0.0, 1.0);
  outColour = vec4(mix(lit, uSky, fog), 1.0);
}
)";

const char* kSpotVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform mat4 uMvp;
out vec2 vAt;
void main() {
  vAt = aPos * 2.0;
  gl_Position = uMvp * vec4(aPos, 0.0, 1.0);
}
)";

const char* kSpotFragment = R"(#version 330 core
in vec2 vAt;
uniform vec4 uColour;
out vec4 outColour;
void main() {
  float d = dot(vAt, vAt);
  if (d >= 1.0) discard;
  float a = (1.0 - d) * (1.0 - d) * uColour.a;
  outColour = vec4(uColour.rgb * a, a);
}
)";

// Positions and outward normals of the 36 corners of a unit cube's 12 triangles.
std::vector<float> CubeVertices() {
  std::vector<float> v;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 w = glm::cross(n, u);
    const glm::vec3 c = n * 0.5f;
    const glm::vec3 corners[4] = {c - u * 0.5f - w * 0.5f, c + u * 0.5f - w * 0.5f, c + u * 0.5f + w * 0.5f,
                                  c - u * 0.5f + w * 0.5f};
    for (int i : {0, 1, 2, 0, 2, 3}) {
      v.insert(v.end(), {corners[i].x, corners[i].y, corners[i].z, n.x, n.y, n.z});
    }
  }
  return v;
}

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

}  // namespace

WorldPainter::~WorldPainter() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  if (spotVbo_) glDeleteBuffers(1, &spotVbo_);
  if (spotVao_) glDeleteVertexArrays(1, &spotVao_);
  if (spotProgram_) glDeleteProgram(spotProgram_);
}

bool WorldPainter::Init(std::string* error) {
  program_ = Link(kVertex, kFragment, error);
  if (!program_) return false;
  spotProgram_ = Link(kSpotVertex, kSpotFragment, error);
  if (!spotProgram_) {
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  uMvp_ = glGetUniformLocation(program_, "uMvp");
  uModel_ = glGetUniformLocation(program_, "uModel");
  uNormal_ = glGetUniformLocation(program_, "uNormal");
  uColour_ = glGetUniformLocation(program_, "uColour");
  uFlash_ = glGetUniformLocation(program_, "uFlash");
  uSurface_ = glGetUniformLocation(program_, "uSurface");
  uSky_ = glGetUniformLocation(program_, "uSky");
  uFog_ = glGetUniformLocation(program_, "uFog");
  uLight_ = glGetUniformLocation(program_, "uLight");
  uPointAt_ = glGetUniformLocation(program_, "uPointAt");
  uPointColour_ = glGetUniformLocation(program_, "uPointColour");
  uPointRadius_ = glGetUniformLocation(program_, "uPointRadius");
  uBlockCount_ = glGetUniformLocation(program_, "uBlockCount");
  uBlockRect_ = glGetUniformLocation(program_, "uBlockRect");
  uBlockSpan_ = glGetUniformLocation(program_, "uBlockSpan");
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
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

void WorldPainter::Paint(const WorldFrame& frame, const UiView& view, int frameHeight) const {
  if (!program_) return;
  // The reference area, in GL's bottom-up rows.
  const glm::vec2 a = view.AreaMin(), b = view.AreaMax();
  const int x = static_cast<int>(std::lround(a.x)), w = static_cast<int>(std::lround(b.x)) - x;
  const int y = static_cast<int>(std::lround(frameHeight - b.y)), h = static_cast<int>(std::lround(frameHeight - a.y)) - y;
  PaintArea(frame, x, y, w, h);
}

void WorldPainter::DrawBoxes(const std::vector<WorldBox>& list, const glm::mat4& viewProj,
                             const glm::mat4& toWorld) const {
  unsigned bound = 0;
  for (const WorldBox& box : list) {
    const ModelMesh* mesh = box.model && models_ ? models_->Find(box.model) : nullptr;
    const unsigned vao = mesh ? mesh->vao : vao_;
    if (vao != bound) {
      glBindVertexArray(vao);
      bound = vao;
    }
    const glm::mat4 model = toWorld * box.transform;
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const glm::mat4 mvp = viewProj * box.transform;
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(uColour_, 1, glm::value_ptr(box.colour));
    glUniform1f(uFlash_, box.flash);
    glUniform1i(uSurface_, static_cast<int>(box.surface));
    glDrawArrays(GL_TRIANGLES, 0, mesh ? mesh->vertexCount : 36);
  }
}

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
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glUseProgram(program_);
}

void WorldPainter::PaintArea(const WorldFrame& frame, int x, int y, int w, int h) const {
  if (!program_ || w <= 0 || h <= 0) return;
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glClearColor(frame.sky.r, frame.sky.g, frame.sky.b, frame.skyAlpha);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // the view flip below turns windings around

  glUseProgram(program_);
  glVertexAttrib3f(2, 1.f, 1.f, 1.f);
  glVertexAttrib1f(3, 0.f);
  glUniform3fv(uSky_, 1, glm::value_ptr(frame.sky));
  glUniform1f(uFog_, frame.fogDensity);
  const glm::vec3 light = glm::normalize(glm::vec3(-0.35f, -1.f, 0.55f));
  glUniform3fv(uLight_, 1, glm::value_ptr(light));
  glUniform3fv(uPointAt_, 1, glm::value_ptr(frame.lightAt));
  glUniform3fv(uPointColour_, 1, glm::value_ptr(frame.lightColour));
  glUniform1f(uPointRadius_, frame.lightRadius);
  const int blocks = std::min<int>(static_cast<int>(frame.blocks.size()), WorldFrame::kMaxBlocks);
  glm::vec4 rects[WorldFrame::kMaxBlocks];
  glm::vec2 spans[WorldFrame::kMaxBlocks];
  for (int i = 0; i < blocks; ++i) {
    const WorldBlock& b = frame.blocks[static_cast<size_t>(i)];
    rects[i] = {b.min.x, b.min.z, b.max.x, b.max.z};
    spans[i] = {b.min.y, b.max.y};
  }
  glUniform1i(uBlockCount_, blocks);
  if (blocks > 0) {
    glUniform4fv(uBlockRect_, blocks, glm::value_ptr(rects[0]));
    glUniform2fv(uBlockSpan_, blocks, glm::value_ptr(spans[0]));
  }

  // Camera space has z forward; GL looks down -z.
  const glm::mat4 flip = glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1));
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  const glm::mat4 proj = glm::perspective(glm::radians(frame.fovDegrees), aspect, frame.nearPlane, frame.farPlane);
  const glm::mat4 viewProj = proj * flip * glm::inverse(frame.camera);
  DrawBoxes(frame.boxes, viewProj, glm::mat4(1.f));
  DrawSpots(frame.spots, viewProj);
  if (!frame.held.empty() || !frame.heldSpots.empty()) {
    glClear(GL_DEPTH_BUFFER_BIT);
    // The hand is lit from where it stands in the world.
    const glm::mat4 near = glm::perspective(glm::radians(60.f), aspect, 0.01f, 10.f);
    glUniform1i(uBlockCount_, 0);
    DrawBoxes(frame.held, near * flip, frame.camera);
    DrawSpots(frame.heldSpots, near * flip);
  }

  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace platform
