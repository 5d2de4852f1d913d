#pragma once
// The 3D view behind the widgets: models and boxes lit by one sun and the sky, with soft
// shadows of the arena's blocks, patterned surfaces and distance fog, and glowing or shading
// spots for flashes, sparks and the shade under feet. The painter knows nothing of levels;
// whoever knows the scene fills a WorldFrame each frame.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "window/render_layout.h"

namespace window {

class CoverMap;
class LightMap;
class ModelShelf;
struct ModelMesh;

// The pattern a box's faces are painted with, in world metres.
enum class Surface : uint8_t { Plain, Ground, Brick, Concrete, Planks };

// A model, or the unit cube (-0.5..0.5 on each axis), placed by `transform`.
struct WorldBox {
  glm::mat4 transform{1.f};
  glm::vec4 colour{1.f};  // a box's colour; a model's tint (white: as made)
  float flash = 0;        // 0..1 towards the hit colour
  Surface surface = Surface::Plain;
  uint32_t model = 0;  // ModelKey of a model; 0, or one not loaded: the unit cube
  // Part of the arena, never moving: the batched path bakes the still light on a fixed cube's
  // faces into a light map (render_bake.h).
  bool fixed = false;
  // Parts of one figure (a monster) share a number other than 0: the batched path tests the box
  // round them all against what is nearer, and leaves out all its parts when that is hidden.
  uint32_t figure = 0;
};

// A soft round spot on the unit square (x and y in -0.5..0.5, facing +z) placed by transform.
struct WorldSpot {
  glm::mat4 transform{1.f};
  glm::vec4 colour{1.f};
  bool glow = true;  // adds light (flashes, sparks, fire); else darkens (shade under feet)
};

// A block whose shadow falls on the ground (an axis-aligned box; one that does not stand on
// the ground, a roof, shades the ground from its underside up).
struct WorldBlock {
  glm::vec3 min{0.f}, max{0.f};
};

// A lamp of the arena: lights what lies within its radius.
struct WorldLamp {
  glm::vec3 at{0.f}, colour{0.f};
  float radius = 0;
};
// Lamps a frame is lit by: the nearest to the camera when there are more.
inline constexpr int kMostLamps = 8;

struct WorldFrame {

  // The camera's world matrix: x right, y up, z the view direction (the engine's objects
  // look along their local +z).
  glm::mat4 camera{1.f};
  float fovDegrees = 60;  // vertical
  float nearPlane = 0.05f, farPlane = 250.f;
  glm::vec3 sky{0.33f, 0.42f, 0.52f};
  float skyAlpha = 1.f;  // what the background keeps in the alpha channel (captures cut out on it)
  float fogDensity = 0.012f;
  glm::vec3 daylight{1.f};  // how much of the sun and the sky lights the scene (dim indoors, at night)
  std::vector<WorldLamp> lamps;
  // A passing light (a muzzle flash, a blast) in world space; no light while radius is 0.
  glm::vec3 lightAt{0.f}, lightColour{0.f};
  float lightRadius = 0;
  std::vector<WorldBox> boxes;  // in world space
  std::vector<WorldSpot> spots;
  // Blocks whose soft shadows fall on the ground within shadowArea (x, z of one corner, then of
  // the other); no shadows while the area is empty. The painter keeps the shadows worked out
  // until the blocks change.
  std::vector<WorldBlock> blocks;
  glm::vec4 shadowArea{0.f};
  // In camera space, drawn last over everything (the weapon in hand never sinks into walls).
  std::vector<WorldBox> held;
  std::vector<WorldSpot> heldSpots;
};

// What drawing a frame cost, counted by the painters (the frame-rate overlay and the
// benchmarks read it): draw calls, triangles drawn, and changes of the bound texture.
struct DrawCounts {
  int drawCalls = 0;
  long long triangles = 0;
  int textureSwitches = 0;
  // Programs of the world compiled while drawing it: a level's are all made before its first
  // frame is drawn (WorldPainter::PaintArea), so in play this stays 0.
  int programsCompiled = 0;
  // Light maps baked while drawing it: once when a level's arena is first drawn.
  int lightMapsBaked = 0;
  DrawCounts& operator+=(const DrawCounts& o) {
    drawCalls += o.drawCalls;
    triangles += o.triangles;
    textureSwitches += o.textureSwitches;
    programsCompiled += o.programsCompiled;
    lightMapsBaked += o.lightMapsBaked;
    return *this;
  }
};

// How the world is drawn. Batched: what the camera cannot see is left out, and every model's
// copies go in one draw. Legacy: one draw per box and spot, everything drawn, as before
// batching (kept to measure the two side by side; RAVELMOOR_RENDER_PATH=legacy picks it).
enum class RenderPath { Batched, Legacy };
RenderPath RenderPathFromEnvironment();

class WorldPainter {
 public:
  WorldPainter();
  ~WorldPainter();
  WorldPainter(const WorldPainter&) = delete;
  WorldPainter& operator=(const WorldPainter&) = delete;

  // Full: patterns, shadows, passing lights, fog. Plain: lit colours only, for pictures of
  // single models, whose shader the software renderer prepares several times faster.
  enum class Shading { Full, Plain };
  // Needs a current GL 3.3 context.
  bool Init(std::string* error, Shading shading = Shading::Full);
  // A digest of the shaders it draws with: what it drew looks different when this changes.
  uint64_t LookDigest() const { return lookDigest_; }
  // Where boxes with a model key find their meshes (null: everything is a cube).
  void SetModels(const ModelShelf* models) { models_ = models; }
  // Fills the view's reference area of the bound frame buffer.
  void Paint(const WorldFrame& frame, const UiView& view, int frameHeight) const;
  // Fills the given area of the bound frame buffer (GL rows, bottom up).
  void PaintArea(const WorldFrame& frame, int x, int y, int w, int h) const;
  // Set before Init (Init reads the environment's choice).
  void SetPath(RenderPath path) { path_ = path; }
  RenderPath Path() const { return path_; }
  // What the last PaintArea cost.
  const DrawCounts& Counts() const { return counts_; }

 private:
  void DrawBoxes(const std::vector<WorldBox>& list, const glm::mat4& viewProj, const glm::mat4& toWorld) const;
  void DrawSpots(const std::vector<WorldSpot>& list, const glm::mat4& viewProj) const;
  // With the pass's projection and lamps (pass_).
  void DrawBoxesBatched(const std::vector<WorldBox>& list) const;
  // Covered: leave out the spots the cover map holds hidden (it holds this pass's world boxes).
  void DrawSpotsBatched(const std::vector<WorldSpot>& list, const glm::mat4& viewProj, bool covered) const;
  // The vertex array that draws copies of a mesh (its vertex and index buffers; 0, 0: the
  // cube) with their placements from the instance buffer, made at first use.
  unsigned InstancedArray(unsigned vbo, unsigned ibo, bool indexed) const;
  // The ground's sunlight (1 lit, 0 in shade) as a texture, made again when the blocks change.
  bool PrepareShadows(const WorldFrame& frame) const;

  const ModelShelf* models_ = nullptr;
  uint64_t lookDigest_ = 0;
  RenderPath path_ = RenderPathFromEnvironment();
  mutable DrawCounts counts_;
  Shading shading_ = Shading::Full;
  unsigned vao_ = 0, vbo_ = 0;
  unsigned spotProgram_ = 0, spotVao_ = 0, spotVbo_ = 0;
  // The world's shader, compiled with or without the arena's lamps and daylight: frames
  // without them draw with the program they always had, to the same pixels.
  struct Program {
    unsigned id = 0;
    // The pass its uniforms were last set for, and the surface and lamps last given it.
    mutable int serial = -1;
    mutable int surface = -1;
    mutable unsigned lampMask = ~0u;
    int uMvp = -1, uModel = -1, uNormal = -1, uColour = -1, uFlash = -1, uGrain = -1, uGrid = -1, uTone = -1, uSky = -1,
        uFog = -1, uLight = -1, uPointAt = -1, uPointColour = -1, uPointRadius = -1, uShadowOn = -1, uShadowArea = -1,
        uShadow = -1, uDaylight = -1, uLampCount = -1, uLampAt = -1, uLampColour = -1, uViewProj = -1, uToWorld = -1,
        uBaked = -1;
  };
  // What a program of the batched path leaves out or fixes: lamps (-1: none, as base_; else the
  // LAMPS program with that many lamps), the surface pattern, the ground's shadows, and where
  // the light is worked out.
  struct Variant {
    int lamps = -1;
    bool pattern = true, shadow = true;
    bool vertexLit = false;  // lit and fogged at the corners (small models)
    bool baked = false;      // the fixed boxes, their still light read from the light map
    int look = -1;           // the Surface whose look is compiled in (baked boxes), -1: set by uniforms
    bool passing = true;     // with the passing light (baked boxes: left out of frames without one)
    bool operator==(const Variant&) const = default;
  };
  bool Compile(Program& p, bool lamps, std::string* error, const Variant* variant = nullptr) const;
  // The batched path's program for a variant, compiled at first use; at_ if it fails.
  const Program& VariantProgram(const Variant& v) const;
  // Compiles every variant a frame with this many lamps (-1: the program without lamps) can
  // draw with, and draws each once where nothing shows, so that the software renderer builds
  // its own code for them now: a batch that first meets a new count of lamps in play would
  // otherwise stall its frame.
  void PrepareVariants(int lamps) const;
  // The same for the programs of the baked boxes, drawn once from the light map.
  void PrepareStill() const;
  // The baked boxes, from the light map (after every other box of the world's pass).
  void DrawStill() const;
  // The baked boxes in view and not hidden, nearest first, by surface: the first vertex of each.
  mutable std::vector<std::vector<int>> stillFirsts_;
  mutable std::vector<int> stillCounts_;
  // The program a surface's baked boxes draw with: its look compiled in.
  static Variant StillVariant(Surface surface, bool passing);
  // Makes p the program drawing, with the pass's uniforms and the surface's look.
  void UseProgram(const Program& p, Surface surface, const Program*& bound) const;
  mutable std::unique_ptr<LightMap> still_;
  mutable bool preparedStill_ = false;
  mutable std::vector<uint8_t> shadowTexels_;  // the ground's shadows, as last uploaded
  mutable int preparedLamps_ = -1;      // the most lamps the variants are made for (-1: none yet)
  mutable bool preparedUnlit_ = false;  // those without lamps made
  // Sets what a pass draws with (the frame's light, fog, shadows, sky, projection) on p.
  void SetPassUniforms(const Program& p) const;
  Program base_;
  mutable Program lamps_;  // compiled when a frame first needs it
  mutable bool lampsTried_ = false;
  mutable const Program* at_ = &base_;  // the one drawing now
  mutable std::vector<std::pair<Variant, Program>> variants_;
  // What the pass being drawn sets on each program it uses (SetPassUniforms), and the lamps of
  // the frame (the nearest to the eye, kMostLamps at most): each batch draws with those that reach it.
  struct Pass {
    int serial = 0;
    glm::vec3 sky{0.f}, pointAt{0.f}, pointColour{0.f}, daylight{1.f};
    float fog = 0, pointRadius = 0;
    bool shadows = false;
    glm::vec4 shadowArea{0.f};
    glm::mat4 viewProj{1.f}, toWorld{1.f};
    int lampCount = 0;
    int width = 0, height = 0;  // of the world's view, while boxes hidden behind others are left out
    glm::vec4 lampAt[kMostLamps];
    glm::vec3 lampColour[kMostLamps];
  };
  mutable Pass pass_;
  mutable unsigned shadowTexture_ = 0;
  mutable uint64_t shadowKey_ = 0;
  int uSpotMvp_ = -1, uSpotColour_ = -1;
  // The batched path's own: placements read per copy, and the lists a frame is sorted into.
  struct Batch {
    unsigned vbo = 0, ibo = 0;  // the mesh's; 0, 0: the cube
    int indices = 0;
    Surface surface = Surface::Plain;
    bool outward = true;    // the mesh's back faces may be skipped
    bool mirrored = false;  // its copies' placements turn the faces' windings around
    unsigned lampMask = 0;  // the pass's lamps that reach its copies
    bool vertexLit = false;  // small models: lit at their corners
    std::vector<float> copies;  // kept between frames for their memory
    size_t first = 0;           // where its copies start in the instance buffer, in floats
  };
  unsigned spotBatchProgram_ = 0, spotBatchVao_ = 0;
  mutable unsigned instanceVbo_ = 0;
  mutable std::vector<std::pair<uint64_t, unsigned>> instancedArrays_;  // (vbo << 32 | ibo, vao)
  mutable std::vector<Batch> batches_;
  mutable std::vector<size_t> order_;
  mutable std::vector<float> uploads_;
  mutable std::vector<std::pair<bool, int>> spotRuns_;  // (glow, copies)
  mutable std::unique_ptr<CoverMap> cover_;
  mutable bool coverHolds_ = false;  // the cover map is this pass's world boxes'
  struct Seen {
    const WorldBox* box;
    const ModelMesh* mesh;
    float nearest;  // the distance of its nearest corner
    bool hidden;    // wholly behind others
    int still;      // which of the frame's baked boxes (in its order), -1: not one
  };
  mutable std::vector<Seen> inView_;
  // Marks what of inView_ lies wholly behind nearer things (render_occlusion.cpp): boxes and
  // figures are put in the cover map nearest first, each tested against what came before it.
  void LeaveOutHidden() const;
  struct Unit {
    float nearest;
    size_t first, count;  // its boxes in nearFirst_
  };
  mutable std::vector<Unit> units_;
  mutable std::vector<size_t> nearFirst_;
  mutable std::vector<Seen> nearOrder_;
};

// The projection the weapon in hand is drawn with, from camera space, in an area of that aspect.
glm::mat4 HeldProjection(float aspect);
// Where the weapon in hand (the frame's held models, by the bounds of their meshes) lands on a
// screen of that view: pixel bounds within the view's reference area, where the 3D view is
// drawn. False when nothing is held or it lies outside the area.
bool HeldBounds(const WorldFrame& frame, const ModelShelf* models, const UiView& view, glm::vec2& min, glm::vec2& max);

}  // namespace window
