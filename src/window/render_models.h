#pragma once
// The game's models (assets/models/*.glb), read with the model importer into flat-coloured
// triangles and kept on the GPU by name. Only the window module reads them: a headless run
// never loads a model.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace window {

// The key a model is asked for by: a hash of its file's stem ("weapon_m1911"). Never 0, which
// stands for the unit cube.
constexpr uint32_t ModelKey(std::string_view name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h ? h : 1u;
}

// Interleaved per vertex: position (3), normal (3), colour (3), glow (1: lit by itself).
constexpr int kModelFloatsPerVertex = 10;

// FNV-1a over bytes, going on from `h`.
constexpr uint64_t Digest(std::string_view bytes, uint64_t h = 1469598103934665603ull) {
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// A named point of a model: an empty node of its file ("muzzle" on a gun), in the model's frame.
struct ModelMark {
  std::string name;
  glm::vec3 at{0.f};
};
// The mark of that name, or null.
const ModelMark* FindMark(const std::vector<ModelMark>& marks, std::string_view name);

struct ModelData {
  std::string name;
  std::vector<float> vertices;  // whole triangles, kModelFloatsPerVertex floats a vertex
  glm::vec3 min{0.f}, max{0.f};
  std::vector<ModelMark> marks;
  int VertexCount() const { return static_cast<int>(vertices.size()) / kModelFloatsPerVertex; }
};

// Reads one model file: every mesh with its node transforms applied, coloured by its
// material's base colour, and the named nodes without a mesh as marks. False with *error naming the file and the importer's complaint.
bool ReadModel(const std::string& path, ModelData& out, std::string* error);

// Whether every triangle of whole triangles (kModelFloatsPerVertex floats a vertex) winds
// counter-clockwise seen from the side its normals face: then its back faces can be skipped.
bool WindsOutward(const std::vector<float>& vertices);

// Points attributes 0-3 of the bound vertex array at the bound buffer of model vertices.
void PointModelAttributes();

struct ModelMesh {
  uint64_t digest = 0;  // of the file's bytes: pictures drawn from it are kept under it
  unsigned vao = 0, vbo = 0, ibo = 0;
  int vertexCount = 0;  // indices: three a triangle
  bool outward = false;  // WindsOutward: drawn with its back faces skipped
  glm::vec3 min{0.f}, max{0.f};
  std::vector<ModelMark> marks;
  // A gun's ("weapon_*") triangles on the CPU too, three corners each, so the layout can tell
  // where the weapon in hand lands; empty for other models.
  std::vector<glm::vec3> triangles;
  // Every triangle, as three indices into its distinct corners: what the painter rasterises
  // coarsely to tell which boxes stand wholly behind others.
  std::vector<glm::vec3> coverCorners;
  std::vector<uint32_t> coverTriangles;
  // Its plainer model of the same shape, fewer triangles ("<name>_far"), or null; set by the shelf.
  const ModelMesh* plainer = nullptr;
};

// A model file read and its shared corners found, ready for the GPU: made on any thread.
struct ReadyModel {
  std::string name;
  std::vector<float> vertices;  // each distinct corner once
  std::vector<uint32_t> indices;
  ModelMesh mesh;  // all but its GL objects
};
// Reads every .glb of the folder in name order, without GL; files that fail are left out and
// named in *note.
std::vector<ReadyModel> ReadModelFolder(const std::string& folder, std::string* note);

// The models on the GPU. Needs a current GL 3.3 context for Load and while it lives.
class ModelShelf {
 public:
  ModelShelf() = default;
  ~ModelShelf();
  ModelShelf(const ModelShelf&) = delete;
  ModelShelf& operator=(const ModelShelf&) = delete;

  // Loads every .glb of the folder; files that fail are left out and named in *note.
  // Returns how many loaded.
  int LoadFolder(const std::string& folder, std::string* note) { return Add(ReadModelFolder(folder, note)); }
  // Puts models read before (on another thread, say) on the GPU; returns how many.
  int Add(std::vector<ReadyModel> models);
  const ModelMesh* Find(uint32_t key) const;
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::unordered_map<uint32_t, ModelMesh> meshes_;
  std::vector<std::string> names_;
};

}  // namespace window
