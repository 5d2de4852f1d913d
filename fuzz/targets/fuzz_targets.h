#pragma once
// The bodies of the fuzz targets. libFuzzer calls them from the binaries in fuzz/, and
// tests/fuzz/fuzz_regressions_test.cpp replays every saved input through the same functions in
// the normal test build. Each returns 0; a broken property throws FuzzFailure (the fuzz binary
// turns it into a crash, the test into a failure).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace fuzz {

struct FuzzFailure : std::logic_error {
  using std::logic_error::logic_error;
};

// Throws FuzzFailure with the message unless ok.
inline void Check(bool ok, const std::string& what) {
  if (!ok) throw FuzzFailure(what);
}

// engine::ParseTickText, TickText and ParseDateTime: range, round trips, no false refusals.
int FuzzTickText(const uint8_t* data, size_t size);
// The driver's line reading and word parsing, without a game: fast.
int FuzzDriverLine(const uint8_t* data, size_t size);
// A whole script through a fresh headless runtime. An input whose first line is
// "# scene: NAME" starts in that scene (the driver reads the line as a comment).
int FuzzDriverScript(const uint8_t* data, size_t size);
// The input as the save file: open, read all, write, reopen. Bytes after kLogMarker are the
// file's log (its -wal), written beside it.
int FuzzPrefsStore(const uint8_t* data, size_t size);
inline const std::string kLogMarker = std::string("\0RMWAL\0\n", 8);
// The input as a session recording, replayed headless and checked; its words read back.
int FuzzSessionReplay(const uint8_t* data, size_t size);
// The input as the navigation mesh cache file of a small arena (first byte odd: as the tile in
// an otherwise good file); the build always gives a mesh that walks and leaves a good file.
int FuzzNavCache(const uint8_t* data, size_t size);
// The input as the data folder's gamecontrollerdb.txt: mappings within the caps, one per
// controller, each one line with its platform; SDL takes them.
int FuzzPadMappings(const uint8_t* data, size_t size);

}  // namespace fuzz
