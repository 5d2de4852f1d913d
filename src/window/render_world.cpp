#include "window/render_world.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace platform {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vWorld;
out float vDepth;
void main() {
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  vNormal = uNormal * aNormal;
  gl_Position = uMvp * vec4(aPos, 1.0);
  vDepth = gl_Position.w;
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in float vDepth;
uniform vec4 uColour;
uniform float uFlash;
uniform int uChecker;
uniform vec3 uSky;
uniform float uFog;
uniform vec3 uLight;
out vec4 outColour;
void main() {
  vec3 n = normalize(vNormal);
  vec3 c = uColour.rgb;
  if (uChecker == 1 && n.y > 0.5) {
    float k = mod(floor(vWorld.x / 2.0) + floor(vWorld.z / 2.0), 2.0);
    c *= 0.92 + 0.08 * k;
  }
  // Sun and sky: faces turned away still read by the ambient share and a little sky fill.
  float sun = max(dot(n, -uLight), 0.0);
  float fill = 0.5 + 0.5 * n.y;
  vec3 lit = c * (0.32 + 0.58 * sun + 0.12 * fill);
  lit = mix(lit, vec3(1.0, 0.32, 0.26), uFlash);
  float fog = clamp(1.0 - exp(-vDepth * uFog), 0.0, 1.0);
  outColour = vec4(mix(lit, uSky, fog), 1.0);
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

}  // namespace

WorldPainter::~WorldPainter() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

bool WorldPainter::Init(std::string* error) {
  const unsigned vs = Compile(GL_VERTEX_SHADER, kVertex, error);
  if (!vs) return false;
  const unsigned fs = Compile(GL_FRAGMENT_SHADER, kFragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    if (error) *error = std::string("world shader: ") + log;
    glDeleteProgram(program_);
    program_ = 0;
    return false;
  }
  uMvp_ = glGetUniformLocation(program_, "uMvp");
  uModel_ = glGetUniformLocation(program_, "uModel");
  uNormal_ = glGetUniformLocation(program_, "uNormal");
  uColour_ = glGetUniformLocation(program_, "uColour");
  uFlash_ = glGetUniformLocation(program_, "uFlash");
  uChecker_ = glGetUniformLocation(program_, "uChecker");
  uSky_ = glGetUniformLocation(program_, "uSky");
  uFog_ = glGetUniformLocation(program_, "uFog");
  uLight_ = glGetUniformLocation(program_, "uLight");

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
  glDisable(GL_CULL_FACE);  // the view flip below turns windings around; boxes are closed anyway

  glUseProgram(program_);
  glBindVertexArray(vao_);
  glUniform3fv(uSky_, 1, glm::value_ptr(frame.sky));
  glUniform1f(uFog_, frame.fogDensity);
  const glm::vec3 light = glm::normalize(glm::vec3(-0.35f, -1.f, 0.55f));
  glUniform3fv(uLight_, 1, glm::value_ptr(light));

  // Camera space has z forward; GL looks down -z.
  const glm::mat4 flip = glm::scale(glm::mat4(1.f), glm::vec3(1, 1, -1));
  const float aspect = static_cast<float>(w) / static_cast<float>(h);
  auto draw = [&](const std::vector<WorldBox>& list, const glm::mat4& viewProj, const glm::mat4& toWorld) {
    for (const WorldBox& box : list) {
      const glm::mat4 model = toWorld * box.transform;
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
      const glm::mat4 mvp = viewProj * box.transform;
      glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
      glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(model));
      glUniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(normal));
      glUniform4fv(uColour_, 1, glm::value_ptr(box.colour));
      glUniform1f(uFlash_, box.flash);
      glUniform1i(uChecker_, box.checkered ? 1 : 0);
      glDrawArrays(GL_TRIANGLES, 0, 36);
    }
  };
  const glm::mat4 proj = glm::perspective(glm::radians(frame.fovDegrees), aspect, frame.nearPlane, frame.farPlane);
  draw(frame.boxes, proj * flip * glm::inverse(frame.camera), glm::mat4(1.f));
  if (!frame.held.empty()) {
    glClear(GL_DEPTH_BUFFER_BIT);
    const glm::mat4 near = glm::perspective(glm::radians(60.f), aspect, 0.01f, 10.f);
    draw(frame.held, near * flip, frame.camera);
  }

  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace platform
