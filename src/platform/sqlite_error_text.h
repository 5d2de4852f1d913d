#pragma once
// One wording for SQLite's errors in the save store's messages.
#include <sqlite3.h>

#include <string>

namespace platform {

inline std::string DescribeSqliteError(sqlite3* db, int rc) {
  std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return msg + " (code " + std::to_string(rc) + ")";
}

}  // namespace platform
