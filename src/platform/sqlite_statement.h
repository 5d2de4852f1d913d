#pragma once
// A prepared SQLite statement that is finalized when its owner goes, whatever way it goes.
#include <memory>

#include <sqlite3.h>

namespace platform {

struct FinalizeStatement {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Prepares sql into out (empty on failure); returns the SQLite code.
inline int Prepare(sqlite3* db, const char* sql, unsigned flags, Statement& out) {
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &st, nullptr);
  out.reset(st);
  return rc;
}

}  // namespace platform
