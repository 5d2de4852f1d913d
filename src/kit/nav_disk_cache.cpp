/*
 * Stores one built navigation tile per key as a single binary file and gives it back only when
 * every check passes. Write lays out header, key, bounds and tile in one string, ends it with a
 * digest of those bytes, and renames a finished temp file into place. Read checks the digest
 * first, then walks the same fields in the same order through Reader, so the two must change
 * together. Both get the path from FileFor, and failures come back as false.
 */
#include "kit/nav_disk_cache.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace kit::navdisk {
namespace {

namespace fs = std::filesystem;

// Layout, little-endian as the machine writes it (a file from another machine is foreign):
// magic, format, key size, key, bounds (6 floats), polygon count, tile size, tile, then the
// digest of everything before it.
constexpr char kMagic[8] = {'R', 'M', 'N', 'A', 'V', 'M', 'S', 'H'};
// Read refuses any other number, so a change of layout needs a new one, or old files would be
// parsed by the new rules.
constexpr uint32_t kFormat = 1;
// Far above any arena's tile; a size beyond it is damage, not a tile.
constexpr uint64_t kMaxPart = 256ull << 20;
// Temp files of runs that ended while writing are removed by a later write after this long.
constexpr auto kStaleTemp = std::chrono::minutes(1);

// The type of v sets how many bytes go out, so callers cast to fixed widths that match what Read
// gets.
template <class T>
void Put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Points into the caller's string, which must outlive it; end leaves the trailing digest out of
// reach.
class Reader {
 public:
  Reader(const std::string& bytes, size_t end) : p_(bytes.data()), left_(end) {}
  template <class T>
  bool Get(T& v) {
    return Take(&v, sizeof v);
  }
  bool Take(void* to, size_t n) {
    // Compared with what is left rather than added to an offset, so a huge n cannot wrap round.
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

void RemoveStaleTemps(const fs::path& file) {
  std::error_code ec;
  const std::string prefix = file.filename().string() + ".";
  const auto now = fs::file_time_type::clock::now();
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    // Matches the file's name, a dot, at least one character and ".tmp"; the finished file and
    // other keys' temps stay.
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    std::error_code timeError;
    const auto written = fs::last_write_time(entry.path(), timeError);
    // A younger temp may belong to a run still writing: one 30 seconds old stays, one 90 seconds
    // old goes.
    if (!timeError && now - written > kStaleTemp) fs::remove(entry.path(), timeError);
  }
}

}  // namespace

// Zero bytes return the seed, and passing one result as the next seed continues the digest over
// joined data.
uint64_t Digest(const void* data, size_t size, uint64_t seed) {
  uint64_t h = seed;
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string FileFor(const std::string& folder, const std::string& key) {
  char name[40];
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin",
                static_cast<unsigned long long>(Digest(key.data(), key.size())));
  return (fs::path(folder) / name).string();
}

bool Read(const std::string& folder, const std::string& key, NavMesh::BuiltTile& out) {
  std::ifstream in(FileFor(folder, key), std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  uint64_t digest = 0;
  if (bytes.size() < sizeof kMagic + sizeof digest) return false;
  const size_t body = bytes.size() - sizeof digest;
  std::memcpy(&digest, bytes.data() + body, sizeof digest);
  if (digest != Digest(bytes.data(), body)) return false;  // damaged: Detour never sees it

  Reader r(bytes, body);
  char magic[sizeof kMagic];
  uint32_t format = 0;
  uint64_t keySize = 0, tileSize = 0;
  if (!r.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) return false;
  if (!r.Get(format) || format != kFormat) return false;
  // Sizes are compared before anything is allocated from them.
  if (!r.Get(keySize) || keySize != key.size()) return false;
  std::string kept(key.size(), '\0');
  // The file name holds only a 64-bit digest of the key, so different keys could share it; the
  // full comparison settles that.
  if (!r.Take(kept.data(), kept.size()) || kept != key) return false;  // another arena's
  NavMesh::BuiltTile tile;
  float bounds[6];
  int32_t polygons = 0;
  if (!r.Take(bounds, sizeof bounds) || !r.Get(polygons) || !r.Get(tileSize)) return false;
  if (polygons <= 0 || tileSize == 0 || tileSize > kMaxPart) return false;
  tile.data.resize(tileSize);
  // The tile must end exactly where the digest starts; leftover bytes also reject the file.
  if (!r.Take(tile.data.data(), tileSize) || !r.Done()) return false;
  tile.bmin = {bounds[0], bounds[1], bounds[2]};
  tile.bmax = {bounds[3], bounds[4], bounds[5]};
  tile.polygons = polygons;
  out = std::move(tile);
  return true;
}

bool Write(const std::string& folder, const std::string& key, const NavMesh::BuiltTile& tile) {
  if (key.size() > kMaxPart || tile.data.size() > kMaxPart) return false;
  std::string bytes;
  // The fixed fields take 8+4+8+24+4+8+8 = 64 bytes, so a 100-byte key and a 1000-byte tile make
  // 1164.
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
  // The digest is computed before Put appends it, so it does not cover itself.
  Put(bytes, Digest(bytes.data(), bytes.size()));

  std::error_code ec;
  // An error here is not checked, since a missing folder makes the open below fail.
  fs::create_directories(folder, ec);
  const fs::path file = FileFor(folder, key);
  // Our own name, so runs writing the same mesh at once do not write into one file.
  const fs::path temp = file.string() + "." + std::to_string(getpid()) + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a full disk may show only in the check after it.
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  RemoveStaleTemps(file);
  return true;
}

}  // namespace kit::navdisk
