/*
 * Reads model files into flat lists of triangle corners, merges repeated corners into indexed
 * meshes and puts those on the GPU under a hash of their name. ReadModel walks the imported node
 * tree with AddNode. ReadModelFolder runs it on each .glb file and prepares all the CPU-side data
 * without touching GL. ModelShelf::Add then uploads the result, so it needs the GL context while
 * the reading does not. The ten-float corner that AddNode writes is the layout the later steps
 * rely on: merging, the winding check and the attribute setup all step through it.
 */
#include "window/render_models.h"

// Has to come before the GL header, which declares its functions only when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <assimp/Importer.hpp>
#include <cfloat>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace window {
namespace {

glm::vec3 BaseColour(const aiMaterial* m, float* glow) {
  aiColor4D c(0.7f, 0.7f, 0.7f, 1.f);
  // The base colour is tried first, then the diffuse one. With neither, or with no material at
  // all, the 0.7 grey stays.
  if (m && m->Get(AI_MATKEY_BASE_COLOR, c) != AI_SUCCESS) m->Get(AI_MATKEY_COLOR_DIFFUSE, c);
  aiColor4D e(0, 0, 0, 1);
  *glow = 0;
  // Glow is a switch, not a strength: an emissive colour of (0, 0.2, 0) gives 1, while one whose
  // largest channel is 0.05 or less gives 0.
  if (m && m->Get(AI_MATKEY_COLOR_EMISSIVE, e) == AI_SUCCESS) *glow = std::max({e.r, e.g, e.b}) > 0.05f ? 1.f : 0.f;
  return {c.r, c.g, c.b};
}

void AddNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, ModelData& out) {
  const aiMatrix4x4 at = parent * node.mTransformation;
  // The root is left out even when it is named and has no mesh. A mark's place is its node's
  // origin carried through all parent transforms.
  if (node.mNumMeshes == 0 && node.mName.length > 0 && &node != scene.mRootNode) {
    const aiVector3D p = at * aiVector3D(0, 0, 0);
    out.marks.push_back({node.mName.C_Str(), {p.x, p.y, p.z}});
  }
  aiMatrix3x3 turn(at);
  // Normals need the inverse transpose to stay perpendicular under uneven scaling. With a scale of
  // (2, 1, 1), the normal (1, 1, 0) turns into (0.5, 1, 0), and the Normalize below restores its
  // length.
  turn.Inverse().Transpose();
  for (unsigned i = 0; i < node.mNumMeshes; ++i) {
    const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
    // The import sorts meshes by primitive type, so a mesh of points or lines is skipped whole
    // here.
    if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
    float glow = 0;
    const glm::vec3 colour = BaseColour(mesh.mMaterialIndex < scene.mNumMaterials ? scene.mMaterials[mesh.mMaterialIndex] : nullptr, &glow);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      const aiFace& face = mesh.mFaces[f];
      if (face.mNumIndices != 3) continue;
      for (unsigned k = 0; k < 3; ++k) {
        const unsigned v = face.mIndices[k];
        const aiVector3D p = at * mesh.mVertices[v];
        aiVector3D n = mesh.mNormals ? turn * mesh.mNormals[v] : aiVector3D(0, 1, 0);
        n.Normalize();
        // The order and count of these floats must match PointModelAttributes and
        // kModelFloatsPerVertex; change them together.
        out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, colour.r, colour.g, colour.b, glow});
        out.min = glm::min(out.min, glm::vec3(p.x, p.y, p.z));
        out.max = glm::max(out.max, glm::vec3(p.x, p.y, p.z));
      }
    }
  }
  for (unsigned c = 0; c < node.mNumChildren; ++c) AddNode(scene, *node.mChildren[c], at, out);
}

}  // namespace

void PointModelAttributes() {
  const GLsizei stride = kModelFloatsPerVertex * sizeof(float);
  const int sizes[] = {3, 3, 3, 1};
  size_t offset = 0;
  for (int a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    // The offsets come to 0, 3, 6 and 9 floats, or 0, 12, 24 and 36 bytes within a stride of 40.
    // The call records the buffer bound at that moment, so the vertex buffer must be bound first.
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
    offset += sizes[a];
  }
}

const ModelMark* FindMark(const std::vector<ModelMark>& marks, std::string_view name) {
  for (const ModelMark& m : marks)
    if (m.name == name) return &m;
  return nullptr;
}

bool WindsOutward(const std::vector<float>& vertices) {
  const size_t stride = kModelFloatsPerVertex;
  for (size_t t = 0; t + 3 * stride <= vertices.size(); t += 3 * stride) {
    const float* v = &vertices[t];
    const glm::vec3 a(v[0], v[1], v[2]), b(v[stride], v[stride + 1], v[stride + 2]),
        c(v[2 * stride], v[2 * stride + 1], v[2 * stride + 2]);
    // For corners (0,0,0), (1,0,0), (0,1,0) this is (0,0,1). With normals along +z the dot product
    // below is 3 and the triangle passes; with the last two corners swapped it is -3 and the whole
    // model fails.
    const glm::vec3 facing = glm::cross(b - a, c - a);
    const glm::vec3 normals = glm::vec3(v[3], v[4], v[5]) + glm::vec3(v[stride + 3], v[stride + 4], v[stride + 5]) +
                              glm::vec3(v[2 * stride + 3], v[2 * stride + 4], v[2 * stride + 5]);
    if (glm::dot(facing, facing) < 1e-14f) continue;  // no area: never drawn
    if (glm::dot(facing, normals) <= 0) return false;
  }
  return true;
}

bool ReadModel(const std::string& path, ModelData& out, std::string* error) {
  // The importer owns the scene and frees it on return, so everything kept is copied into out.
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(
      path, aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_SortByPType | aiProcess_ValidateDataStructure);
  if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
    if (error) *error = "model " + path + ": " + importer.GetErrorString();
    return false;
  }
  out = ModelData{};
  out.name = std::filesystem::path(path).stem().string();
  // The bounds start inside out, so the first corner sets both.
  out.min = glm::vec3(FLT_MAX);
  out.max = glm::vec3(-FLT_MAX);
  AddNode(*scene, *scene->mRootNode, aiMatrix4x4(), out);
  if (out.vertices.empty()) {
    if (error) *error = "model " + path + ": no triangles";
    return false;
  }
  return true;
}

ModelShelf::~ModelShelf() {
  for (auto& [key, m] : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }
}

std::vector<ReadyModel> ReadModelFolder(const std::string& folder, std::string* note) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // A folder that can't be opened sets ec and yields no entries, so the result is empty rather
  // than an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".glb") files.push_back(entry.path());
  if (ec && note) *note = "no models in " + folder + ": " + ec.message();
  // Directory order is unspecified; sorting makes the result the same on every run.
  std::sort(files.begin(), files.end());
  std::vector<ReadyModel> out;
  for (const auto& file : files) {
    ModelData data;
    std::string error;
    if (!ReadModel(file.string(), data, &error)) {
      if (note) *note += (note->empty() ? "" : "; ") + error;
      continue;
    }
    ReadyModel& r = out.emplace_back();
    r.name = data.name;
    // Shared corners drawn once: the software renderer shades each distinct vertex once.
    std::vector<float>& unique = r.vertices;
    std::vector<uint32_t>& indices = r.indices;
    {
      // Corners merge only when all ten floats are equal, so an edge with two normals or colours
      // keeps separate corners. A flat one-colour square of two triangles goes from six corners to
      // four, with six indices.
      std::map<std::vector<float>, uint32_t> seen;
      for (size_t v = 0; v < data.vertices.size(); v += kModelFloatsPerVertex) {
        std::vector<float> key(data.vertices.begin() + static_cast<long>(v),
                               data.vertices.begin() + static_cast<long>(v + kModelFloatsPerVertex));
        // The new index is the number of corners stored so far, so it must be worked out before
        // the corner is appended.
        auto [it, fresh] = seen.emplace(std::move(key), static_cast<uint32_t>(unique.size() / kModelFloatsPerVertex));
        if (fresh) unique.insert(unique.end(), it->first.begin(), it->first.end());
        indices.push_back(it->second);
      }
    }
    ModelMesh& m = r.mesh;
    {
      std::ifstream in(file, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      m.digest = Digest(bytes);
    }
    m.vertexCount = static_cast<int>(indices.size());
    // Checks the unmerged list, because WindsOutward takes each three corners in a row as a
    // triangle.
    m.outward = WindsOutward(data.vertices);
    m.min = data.min;
    m.max = data.max;
    m.marks = std::move(data.marks);
    auto corner = [&](uint32_t i) {
      const float* v = &unique[static_cast<size_t>(i) * kModelFloatsPerVertex];
      return glm::vec3(v[0], v[1], v[2]);
    };
    if (data.name.rfind("weapon_", 0) == 0)
      for (uint32_t i : indices) m.triangles.push_back(corner(i));
    {
      // Merges by position alone, unlike the drawing corners: a cube with flat faces has 24 of
      // those but only 8 here.
      std::map<std::array<float, 3>, uint32_t> at;
      for (uint32_t i : indices) {
        const glm::vec3 p = corner(i);
        auto [it, fresh] = at.emplace(std::array<float, 3>{p.x, p.y, p.z}, static_cast<uint32_t>(m.coverCorners.size()));
        if (fresh) m.coverCorners.push_back(p);
        m.coverTriangles.push_back(it->second);
      }
    }
  }
  return out;
}

int ModelShelf::Add(std::vector<ReadyModel> models) {
  int loaded = 0;
  for (ReadyModel& r : models) {
    ModelMesh& m = r.mesh;
    const std::vector<float>& unique = r.vertices;
    const std::vector<uint32_t>& indices = r.indices;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unique.size() * sizeof(float)), unique.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    PointModelAttributes();
    // The vertex array remembers its index buffer, so it is unbound first; clearing the index
    // buffer while it was still bound would detach it.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    const uint32_t key = ModelKey(r.name);
    // A model with a key already on the shelf replaces the old one: its GL objects are freed here
    // and its name is not listed twice.
    if (auto old = meshes_.find(key); old != meshes_.end()) {
      glDeleteBuffers(1, &old->second.vbo);
      glDeleteBuffers(1, &old->second.ibo);
      glDeleteVertexArrays(1, &old->second.vao);
    } else {
      names_.push_back(r.name);
    }
    meshes_[key] = std::move(m);
    ++loaded;
  }
  // Each model's plainer one ("monster_head0" and "monster_head0_far"), for the painter to draw
  // what is small on screen or mostly hidden with fewer triangles.
  for (const std::string& name : names_) {
    // Links are remade for all names after each Add, since a "_far" model may arrive later than
    // its full one and a replaced mesh starts without a link. The pointers stay good as the map
    // grows, because an unordered_map does not move its elements.
    auto plainer = meshes_.find(ModelKey(name + "_far"));
    meshes_[ModelKey(name)].plainer = plainer == meshes_.end() ? nullptr : &plainer->second;
  }
  return loaded;
}

const ModelMesh* ModelShelf::Find(uint32_t key) const {
  auto it = meshes_.find(key);
  return it == meshes_.end() ? nullptr : &it->second;
}

}  // namespace window
