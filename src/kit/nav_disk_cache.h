#pragma once
// Built navigation tiles kept on disk between runs, one file per arena and settings, so a
// start-up loads the level's mesh instead of building it. A file holds the exact key it was
// built for and a digest of its own bytes, and its tile must keep the mesh library's own
// layout rules; a file that is damaged, cut short, made for another key, or anything but a
// regular file of a sane size is not used (and is replaced by the next build).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/navmesh.h"

namespace kit::navdisk {

// 64-bit FNV-1a.
uint64_t Digest(const void* data, size_t size, uint64_t seed = 0xcbf29ce484222325ull);

// The file kept for `key` in `folder`.
std::string FileFor(const std::string& folder, const std::string& key);

// A file larger than this is not read at all: a level's tile is a few tens of kilobytes.
constexpr uint64_t kMaxFile = 16ull << 20;

// The kept tile for key. False with `out` untouched when there is none to use; `problem` then
// says why when something other than nothing lay at the name (reads after the file's path).
bool Read(const std::string& folder, const std::string& key, NavMesh::BuiltTile& out, std::string* problem);

// The same for a file's bytes.
bool Parse(const std::string& bytes, const std::string& key, NavMesh::BuiltTile& out, std::string* problem);

// The file's bytes for a tile (as Write puts them on disk).
std::string Format(const std::string& key, const NavMesh::BuiltTile& tile);

// Whether tile data keeps the mesh library's own rules: its header's magic and version, every
// count against the data's size, and every index inside the part it points into. Empty when it
// does; else what is wrong. The library itself checks only the magic and version.
std::string CheckTile(const std::vector<unsigned char>& data);

// Keeps the tile: written beside its place and renamed over it, so a reader never sees half a
// file and a link at the name is replaced, not written through. False when it could not be
// kept; `note` says why, or what was done to keep it (a folder at the name removed), for the
// log. The caller carries on without it.
bool Write(const std::string& folder, const std::string& key, const NavMesh::BuiltTile& tile, std::string* note);

}  // namespace kit::navdisk
