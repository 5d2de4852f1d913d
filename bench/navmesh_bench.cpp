// Cost of the navigation queries enemies make every frame, on an arena the size of a real one:
// an 80x80 floor with a grid of closed pillars.
#include "kit/navmesh.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

using kit::NavGeometry;
using kit::NavMesh;

void AddQuad(NavGeometry& g, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, uint8_t area) {
  int base = int(g.vertices.size());
  g.vertices.insert(g.vertices.end(), {a, b, c, d});
  g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  g.areas.insert(g.areas.end(), {area, area});
}

void AddPillar(NavGeometry& g, glm::vec3 lo, glm::vec3 hi) {
  const uint8_t solid = kit::kAreaSolid;
  AddQuad(g, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, solid);
  AddQuad(g, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, solid);
  AddQuad(g, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, solid);
  AddQuad(g, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, solid);
  AddQuad(g, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, solid);
}

NavGeometry PillarArena() {
  NavGeometry g;
  AddQuad(g, {-40, 0, -40}, {-40, 0, 40}, {40, 0, 40}, {40, 0, -40}, kit::kAreaGround);
  for (int i = -3; i <= 3; ++i)
    for (int j = -3; j <= 3; ++j) {
      glm::vec3 c(i * 10.0f + 5.0f, 0, j * 10.0f + 5.0f);
      AddPillar(g, c - glm::vec3(1.5f, 0, 1.5f), c + glm::vec3(1.5f, 4, 1.5f));
    }
  g.reachableFrom = {{0, 0, 0}};
  return g;
}

const NavMesh& Arena() {
  static std::unique_ptr<NavMesh> mesh = NavMesh::Build(PillarArena(), kit::NavBuildSettings{}, nullptr);
  return *mesh;
}

// Points on the floor between the pillars, the same every run.
std::vector<glm::vec3> FloorPoints(size_t n) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-38.0f, 38.0f);
  std::vector<glm::vec3> points;
  while (points.size() < n)
    if (auto p = Arena().FindNearest({coord(rng), 0.5f, coord(rng)}, 1.0f, kit::kMaskGround)) points.push_back(*p);
  return points;
}

// A fresh arena every time: the agent height moves by a hair, so no build is a kept one.
void BM_NavMeshBuild(benchmark::State& state) {
  NavGeometry geo = PillarArena();
  kit::NavBuildSettings settings;
  for (auto _ : state) {
    settings.agentHeight += 1e-4f;
    std::string error;
    auto mesh = NavMesh::Build(geo, settings, &error);
    benchmark::DoNotOptimize(mesh.get());
  }
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond)->MinTime(0.2);

// The same arena again: the tile is kept, so this is the load alone.
void BM_NavMeshRebuildSameArena(benchmark::State& state) {
  NavGeometry geo = PillarArena();
  for (auto _ : state) {
    std::string error;
    auto mesh = NavMesh::Build(geo, kit::NavBuildSettings{}, &error);
    benchmark::DoNotOptimize(mesh.get());
  }
}
BENCHMARK(BM_NavMeshRebuildSameArena)->Unit(benchmark::kMillisecond)->MinTime(0.2);

// Across the arena, weaving between pillars: the worst an enemy asks for.
void BM_NavMeshFindPath(benchmark::State& state) {
  const std::vector<glm::vec3> points = FloorPoints(256);
  std::vector<glm::vec3> corners;
  size_t i = 0;
  for (auto _ : state) {
    const glm::vec3& a = points[i % points.size()];
    const glm::vec3& b = points[(i * 7 + 3) % points.size()];
    benchmark::DoNotOptimize(Arena().FindPath(a, b, corners));
    ++i;
  }
}
BENCHMARK(BM_NavMeshFindPath)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

void BM_NavMeshFindNearest(benchmark::State& state) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> coord(-42.0f, 42.0f);
  std::vector<glm::vec3> targets(256);
  for (glm::vec3& t : targets) t = {coord(rng), 1.0f, coord(rng)};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Arena().FindNearest(targets[i % targets.size()], 3.0f, kit::kMaskGround));
    ++i;
  }
}
BENCHMARK(BM_NavMeshFindNearest)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

// One frame's step for a walker.
void BM_NavMeshMoveAlong(benchmark::State& state) {
  const std::vector<glm::vec3> points = FloorPoints(256);
  size_t i = 0;
  for (auto _ : state) {
    const glm::vec3& p = points[i % points.size()];
    benchmark::DoNotOptimize(Arena().MoveAlong(p, p + glm::vec3(0.15f, 0, 0.1f)));
    ++i;
  }
}
BENCHMARK(BM_NavMeshMoveAlong)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

}  // namespace
