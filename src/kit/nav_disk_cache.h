#pragma once
// Built navigation tiles kept on disk between runs, one file per arena and settings, so a
// start-up loads the level's mesh instead of building it. A file holds the exact key it was
// built for and a digest of its own bytes; a file that is damaged, cut short or made for
// another key is not used (and is replaced by the next build).
#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/navmesh.h"

namespace kit::navdisk {

// 64-bit FNV-1a.
uint64_t Digest(const void* data, size_t size, uint64_t seed = 0xcbf29ce484222325ull);

// The file kept for `key` in `folder`.
std::string FileFor(const std::string& folder, const std::string& key);

// The kept tile for key, or false (and `out` untouched) when there is no usable file.
bool Read(const std::string& folder, const std::string& key, NavMesh::BuiltTile& out);

// Keeps the tile: written beside its place and renamed over it, so a reader never sees half a
// file. False when it could not be written; the caller carries on without it.
bool Write(const std::string& folder, const std::string& key, const NavMesh::BuiltTile& tile);

}  // namespace kit::navdisk
