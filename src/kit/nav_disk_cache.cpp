/*
 * Turns a built navigation tile into the bytes of one file and back, and rejects bytes that do not
 * hold together. Write gets its bytes from Format, whose field order Parse repeats; Read passes a
 * file's bytes to Parse, which tests the digest, then the key, then the tile through CheckTile.
 * CheckTile works on raw bytes at offsets computed from the header's counts, so the counts are
 * proven before anything is read through them. The functions share no state: the key's digest
 * picks the file name, and the full key inside the file settles whether it is the right one.
 */
#include "kit/nav_disk_cache.h"

#include <DetourNavMesh.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/untrusted_file.h"

namespace kit::navdisk {
namespace {

namespace fs = std::filesystem;

// Layout, little-endian as the machine writes it (a file from another machine is foreign):
// magic, format, key size, key, bounds (6 floats), polygon count, tile size, tile, then the
// digest of everything before it.
constexpr char kMagic[8] = {'R', 'M', 'N', 'A', 'V', 'M', 'S', 'H'};
// Change this whenever a field or the order changes: Parse refuses other numbers, and would
// otherwise read an old layout as the new one.
constexpr uint32_t kFormat = 1;
// Temp files of runs that ended while writing are removed by a later write after this long.
constexpr auto kStaleTemp = std::chrono::minutes(1);

// Writes the value's raw bytes, so T must be trivially copyable and free of padding. T also sets
// the width on disk, which is why callers cast counts to a fixed-size type.
template <class T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Keeps a pointer into the string, which must outlive the reader unchanged.
class Reader {
 public:
  // `end` must be at most bytes.size(); Parse passes the size without the trailing digest.
  Reader(const std::string& bytes, size_t end) : p_(bytes.data()), left_(end) {}
  template <class T>
  bool Get(T& v) {
    return Take(&v, sizeof v);
  }
  bool Take(void* to, size_t n) {
    // Compared with what is left instead of adding n to a position, so a huge n cannot wrap round.
    // A refused take moves nothing.
    if (n > left_) return false;
    std::memcpy(to, p_, n);
    p_ += n;
    left_ -= n;
    return true;
  }
  bool Done() const { return left_ == 0; }

 private:
  const char* p_;
  size_t left_;
};

bool Fail(std::string* problem, const char* why) {
  if (problem) *problem = why;
  return false;
}

// The parts of a tile in the order the library lays them out, each rounded up to 4 bytes.
constexpr int64_t Align4(int64_t n) { return (n + 3) & ~int64_t(3); }

// Copies the value out because a byte buffer promises no alignment for T. There is no range check
// here: the caller must have proven offset and i first.
template <class T>
T At(const unsigned char* base, int64_t offset, int64_t i) {
  T v;
  std::memcpy(&v, base + offset + i * int64_t(sizeof(T)), sizeof v);
  return v;
}

// Points within the tile's bounds (and so finite): the library's distance searches find no
// edge at all for points so far away that distances overflow, and then read through a null
// pointer.
bool Within(const unsigned char* base, int64_t offset, int64_t points, const float* lo, const float* hi) {
  for (int64_t i = 0; i < points; ++i)
    for (int k = 0; k < 3; ++k) {
      const float v = At<float>(base, offset, i * 3 + k);
      // Phrased as "not inside" so that NaN, which fails both comparisons, is refused too.
      if (!(v >= lo[k] && v <= hi[k])) return false;
    }
  return true;
}

// Far beyond any arena; the queries keep to this range too.
constexpr float kFarthest = 1e6f;
// Detail heights may stand a little off the box the polygons were built in.
constexpr float kBoundsSlack = 1.0f;

}  // namespace

// Empty data returns the seed. Any change to the result renames the files and makes Parse refuse
// those already kept.
uint64_t Digest(const void* data, size_t size, uint64_t seed) {
  uint64_t h = seed;
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

// Two keys with the same digest would share a file; Parse compares the whole key, so the wrong
// tile is refused.
std::string FileFor(const std::string& folder, const std::string& key) {
  char name[40];
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin",
                static_cast<unsigned long long>(Digest(key.data(), key.size())));
  return (fs::path(folder) / name).string();
}

std::string CheckTile(const std::vector<unsigned char>& data) {
  const int64_t size = int64_t(data.size());
  const int64_t headerSize = Align4(sizeof(dtMeshHeader));
  if (size < headerSize) return "the tile is shorter than its header";
  const unsigned char* d = data.data();
  const auto h = At<dtMeshHeader>(d, 0, 0);
  if (h.magic != DT_NAVMESH_MAGIC) return "the tile's magic is wrong";
  if (h.version != DT_NAVMESH_VERSION) return "the tile is of another version";
  // Zero links is refused as well: the library chains the free links through that array and writes
  // the end mark into its last element.
  if (h.polyCount <= 0 || h.vertCount < 3 || h.maxLinkCount <= 0 || h.detailMeshCount < 0 ||
      h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
    return "the tile's counts are out of range";
  // Ground polygons come first, each with a detail mesh; off-mesh connections after them.
  if (h.offMeshBase < 0 || int64_t(h.offMeshBase) + h.offMeshConCount != h.polyCount ||
      h.detailMeshCount != h.offMeshBase)
    return "the tile's polygon counts do not agree";
  for (float f : {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bvQuantFactor})
    if (!std::isfinite(f) || f < 0) return "the tile's agent values are not finite";
  // With bmin <= bmax, one range test on each is enough to bound both, and NaN fails the
  // comparisons.
  for (int i = 0; i < 3; ++i)
    if (!(h.bmin[i] >= -kFarthest && h.bmax[i] <= kFarthest && h.bmin[i] <= h.bmax[i]))
      return "the tile's bounds are out of range";
  if (h.bvNodeCount > 0 && !(h.bvQuantFactor > 0)) return "the tile's bounds tree has no scale";

  // Each part starts where the one before it ends; 5 vertices take 60 bytes, so the polygons start
  // 60 bytes after them. The sums are 64-bit because a large count times an element size overflows
  // an int.
  const int64_t verts = headerSize;
  const int64_t polys = verts + Align4(int64_t(sizeof(float)) * 3 * h.vertCount);
  const int64_t links = polys + Align4(int64_t(sizeof(dtPoly)) * h.polyCount);
  const int64_t details = links + Align4(int64_t(sizeof(dtLink)) * h.maxLinkCount);
  const int64_t detailVerts = details + Align4(int64_t(sizeof(dtPolyDetail)) * h.detailMeshCount);
  const int64_t detailTris = detailVerts + Align4(int64_t(sizeof(float)) * 3 * h.detailVertCount);
  const int64_t bvTree = detailTris + Align4(int64_t(4) * h.detailTriCount);
  const int64_t offMesh = bvTree + Align4(int64_t(sizeof(dtBVNode)) * h.bvNodeCount);
  const int64_t end = offMesh + Align4(int64_t(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
  // An exact match, so from here on an index below its count lies inside the data.
  if (end != size) return "the tile's counts do not match its size";

  float lo[3], hi[3];
  for (int k = 0; k < 3; ++k) lo[k] = h.bmin[k] - kBoundsSlack, hi[k] = h.bmax[k] + kBoundsSlack;
  if (!Within(d, verts, h.vertCount, lo, hi) || !Within(d, detailVerts, h.detailVertCount, lo, hi))
    return "a tile vertex is outside the tile";
  for (int64_t p = 0; p < h.polyCount; ++p) {
    const auto poly = At<dtPoly>(d, polys, p);
    const bool offMeshLink = poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
    if (offMeshLink != (p >= h.offMeshBase)) return "a tile polygon is of the wrong type";
    // The upper limit also keeps the loop below inside the polygon's fixed-size arrays.
    if (poly.vertCount < (offMeshLink ? 2 : 3) || poly.vertCount > DT_VERTS_PER_POLYGON)
      return "a tile polygon has a wrong vertex count";
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return "a tile polygon's vertex is out of range";
      const unsigned short nei = poly.neis[j];
      // A neighbour is stored as its index plus one, 0 meaning none: with 12 polygons, 12 names
      // polygon 11 and is valid. With DT_EXT_LINK set the value names a tile side, not a polygon.
      if (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount) return "a tile polygon's neighbour is out of range";
    }
    // Off-mesh connections have no detail mesh, so reading one for them would run past that part.
    if (offMeshLink) continue;
    const auto dm = At<dtPolyDetail>(d, details, p);
    if (int64_t(dm.vertBase) + dm.vertCount > h.detailVertCount || int64_t(dm.triBase) + dm.triCount > h.detailTriCount)
      return "a tile detail mesh is out of range";
    // The library finds the nearest point of a polygon along its detail triangles' outer
    // edges, and reads through a null pointer when there is none.
    bool outerEdge = false;
    for (int64_t t = dm.triBase; t < int64_t(dm.triBase) + dm.triCount; ++t) {
      // Corners number the polygon's own vertices first, then the detail ones: with 4 and 2 of
      // them, 0 to 5 are valid.
      for (int k = 0; k < 3; ++k)
        if (d[detailTris + t * 4 + k] >= poly.vertCount + dm.vertCount) return "a tile detail triangle is out of range";
      const unsigned char edges = d[detailTris + t * 4 + 3];
      // Each edge has two flag bits: a byte of 0x10 marks only the third edge (k = 2) as outer.
      for (int k = 0; k < 3; ++k) outerEdge |= ((edges >> (k * 2)) & DT_DETAIL_EDGE_BOUNDARY) != 0;
    }
    if (!outerEdge) return "a tile polygon has no outer edge";
  }
  for (int64_t n = 0; n < h.bvNodeCount; ++n) {
    // Node 3 holding -4 skips to node 7, which may equal the node count, where the walk ends.
    const auto node = At<dtBVNode>(d, bvTree, n);
    // A leaf names its polygon; any other node how many nodes to skip, staying in the tree.
    if (node.i >= 0 ? node.i >= h.polyCount : n - int64_t(node.i) > h.bvNodeCount)
      return "a tile bounds tree node is out of range";
  }
  for (int64_t c = 0; c < h.offMeshConCount; ++c) {
    const auto con = At<dtOffMeshConnection>(d, offMesh, c);
    if (con.poly != h.offMeshBase + c || !std::isfinite(con.rad) || con.rad < 0) return "a tile off-mesh link is out of range";
    for (float f : con.pos)
      if (!std::isfinite(f)) return "a tile off-mesh link is not finite";
  }
  return {};
}

bool Parse(const std::string& bytes, const std::string& key, NavMesh::BuiltTile& out, std::string* problem) {
  uint64_t digest = 0;
  if (bytes.size() < sizeof kMagic + sizeof digest) return Fail(problem, "is cut short");
  // The size test above keeps this subtraction from wrapping.
  const size_t body = bytes.size() - sizeof digest;
  std::memcpy(&digest, bytes.data() + body, sizeof digest);
  if (digest != Digest(bytes.data(), body)) return Fail(problem, "is damaged");

  Reader r(bytes, body);
  char magic[sizeof kMagic];
  uint32_t format = 0;
  uint64_t keySize = 0, tileSize = 0;
  if (!r.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
    return Fail(problem, "is not a kept mesh");
  if (!r.Get(format) || format != kFormat) return Fail(problem, "is of another format");
  // Checked before the buffer is made, so its size comes from the caller's key and not from the
  // file.
  if (!r.Get(keySize) || keySize != key.size()) return Fail(problem, "was made for another arena");
  std::string kept(key.size(), '\0');
  if (!r.Take(kept.data(), kept.size()) || kept != key) return Fail(problem, "was made for another arena");
  NavMesh::BuiltTile tile;
  float bounds[6];
  int32_t polygons = 0;
  if (!r.Take(bounds, sizeof bounds) || !r.Get(polygons) || !r.Get(tileSize)) return Fail(problem, "is cut short");
  // The cap comes before the resize, so a wrong size cannot ask for a huge allocation.
  if (polygons <= 0 || tileSize == 0 || tileSize > kMaxFile) return Fail(problem, "holds a tile of a wrong size");
  for (float f : bounds)
    if (!std::isfinite(f)) return Fail(problem, "holds bounds that are not finite");
  tile.data.resize(tileSize);
  if (!r.Take(tile.data.data(), tileSize) || !r.Done()) return Fail(problem, "holds a tile of a wrong size");
  if (std::string why = CheckTile(tile.data); !why.empty()) {
    if (problem) *problem = "is not a tile the mesh can load: " + why;
    return false;
  }
  // What the file says of its tile must be what the tile says of itself.
  const auto header = At<dtMeshHeader>(tile.data.data(), 0, 0);
  if (polygons > header.polyCount) return Fail(problem, "counts more polygons than its tile holds");
  // Compared bit for bit, so even 0 and -0 differ; the build fills both from the same polygon mesh
  // bounds.
  if (std::memcmp(bounds, header.bmin, sizeof header.bmin) != 0 || std::memcmp(bounds + 3, header.bmax, sizeof header.bmax) != 0)
    return Fail(problem, "holds bounds that are not its tile's");
  tile.bmin = {bounds[0], bounds[1], bounds[2]};
  tile.bmax = {bounds[3], bounds[4], bounds[5]};
  tile.polygons = polygons;
  out = std::move(tile);
  return true;
}

bool Read(const std::string& folder, const std::string& key, NavMesh::BuiltTile& out, std::string* problem) {
  const engine::FileRead file = engine::ReadUntrustedFile(FileFor(folder, key), kMaxFile);
  if (!file) {
    // An empty problem tells the caller that no file was there, which is not worth a log line.
    if (problem) *problem = file.Missing() ? std::string() : file.error;
    return false;
  }
  return Parse(file.bytes, key, out, problem);
}

std::string Format(const std::string& key, const NavMesh::BuiltTile& tile) {
  std::string bytes;
  // The fixed fields take 8 + 4 + 8 + 24 + 4 + 8 + 8 = 64 bytes, digest included.
  bytes.reserve(64 + key.size() + tile.data.size());
  bytes.append(kMagic, sizeof kMagic);
  Put(bytes, kFormat);
  Put(bytes, uint64_t(key.size()));
  bytes += key;
  const float bounds[6] = {tile.bmin.x, tile.bmin.y, tile.bmin.z, tile.bmax.x, tile.bmax.y, tile.bmax.z};
  bytes.append(reinterpret_cast<const char*>(bounds), sizeof bounds);
  Put(bytes, int32_t(tile.polygons));
  Put(bytes, uint64_t(tile.data.size()));
  bytes.append(reinterpret_cast<const char*>(tile.data.data()), tile.data.size());
  // Must stay last: the digest covers all bytes appended so far.
  Put(bytes, Digest(bytes.data(), bytes.size()));
  return bytes;
}

bool Write(const std::string& folder, const std::string& key, const NavMesh::BuiltTile& tile, std::string* note) {
  const std::string bytes = Format(key, tile);
  // The same limit as in Read, which would refuse a larger file on every run.
  if (bytes.size() > kMaxFile) {
    if (note) *note = "would be larger than a kept mesh may be";
    return false;
  }
  // The error code only keeps this from throwing; the result of the write below decides.
  std::error_code ec;
  fs::create_directories(folder, ec);
  const std::string file = FileFor(folder, key);
  const engine::FileWrite w = engine::ReplaceFile(file, bytes);
  if (note) *note = w ? w.note : w.error;
  if (w) engine::RemoveStaleTemps(file, kStaleTemp);
  return bool(w);
}

}  // namespace kit::navdisk
