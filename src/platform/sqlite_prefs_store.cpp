#include "platform/sqlite_prefs_store.h"
#include "platform/private_folder.h"
#include "platform/sqlite_error_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// "RMPF" in the file header tells our store apart from any other SQLite file.
constexpr int32_t kApplicationId = 0x524D5046;
constexpr int kSchemaVersion = 1;

// Compared verbatim with what the file holds, so any other table shape counts as a bad file.
// The checks keep hand edits from storing a value the kind cannot hold.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (\n"
    "  key TEXT NOT NULL PRIMARY KEY CHECK (typeof(key) = 'text'),\n"
    "  kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'text')),\n"
    "  value NOT NULL,\n"
    "  CHECK ((kind = 'int' AND typeof(value) = 'integer'\n"
    "          AND value BETWEEN -2147483648 AND 2147483647)\n"
    "      OR (kind = 'float' AND typeof(value) = 'real')\n"
    "      OR (kind = 'text' AND typeof(value) = 'text'))\n"
    ") WITHOUT ROWID";

constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// A reader in the sqlite3 shell never blocks us in WAL mode; only a second writer can,
// and the main thread should not stall long for it.
constexpr int kBusyTimeoutMs = 200;

const char* KindText(size_t variantIndex) {
  switch (variantIndex) {
    case 0: return "int";
    case 1: return "float";
    default: return "text";
  }
}

engine::PrefsStore::Kind KindOf(const engine::PrefsStore::Value& v) {
  return static_cast<engine::PrefsStore::Kind>(v.index());
}

// Floats compare by bits so that -0.0 replaces 0.0 and a write is skipped only when the
// file already holds exactly this value.
bool SameValue(const engine::PrefsStore::Value& a, const engine::PrefsStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof fb) == 0;
  }
  return a == b;
}

// Errors that mean the file itself is not a usable store, as opposed to the disk, the
// permissions or another process being in the way.
bool IsBadFileCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool Exists(const std::string& p) {
  return ::access(p.c_str(), F_OK) == 0 || errno != ENOENT;
}

// Renames without ever replacing an existing file. Sets errno to EEXIST when the name is taken.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot do a no-replace rename; a hard link refuses existing names too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

std::string Join(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : sep) + p;
  return out;
}

// The files SQLite keeps beside a database: its log or journal, and the log's index.
constexpr const char* kSidecars[] = {"-wal", "-journal", "-shm"};

// Moves file, and (withSidecars) every file beside it that belongs to it, to an unused
// <file>.bad-<UTC time>[-n] name, so the copy opens in the sqlite3 shell as it was found and
// nothing of it is replayed into the new store. movedFiles gets every file moved.
bool MoveAside(const std::string& path, std::vector<std::string>& movedFiles, std::string& why,
               bool withSidecars = true) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = path + ".bad-" + stamp;

  for (int n = 0; n < 1000; ++n) {
    std::string candidate = n == 0 ? base : base + "-" + std::to_string(n);
    bool taken = false;
    for (const char* s : kSidecars) taken = taken || Exists(candidate + s);
    if (taken) continue;
    if (!RenameNoReplace(path, candidate)) {
      if (errno == EEXIST) continue;
      why = "cannot rename it to " + candidate + ": " + std::strerror(errno);
      return false;
    }
    movedFiles = {candidate};
    for (const char* s : kSidecars) {
      std::string side = path + s;
      if (!withSidecars || !Exists(side)) continue;
      if (!RenameNoReplace(side, candidate + s)) {
        why = "moved it to " + candidate + " but cannot move " + side + ": " + std::strerror(errno);
        return false;
      }
      movedFiles.push_back(candidate + s);
    }
    return true;
  }
  why = "no free name like " + base;
  return false;
}

std::string Bytes(off_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// The first bytes of a regular file, and its size; false for anything else (missing, a folder,
// a FIFO: SQLite says what those are). Never waits on the file.
bool ReadHead(const std::string& path, char* head, size_t n, off_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::memset(head, 0, n);
  if (regular && ::pread(fd, head, n, 0) < 0) std::memset(head, 0, n);
  ::close(fd);
  size = st.st_size;
  return regular;
}

// What SQLite would do on its own as it opens the file, before any check of ours can run. It
// reads a 1-byte file as empty and writes a new database over it; it deletes a log or journal
// beside an empty file; and it takes a journal beside any other file as an unfinished
// transaction: one that is not a journal it deletes unread, one that is it rolls back into the
// file and deletes. The first two make bad files, kept aside with what lay beside them before
// SQLite sees them; a stray journal is kept aside on its own; only a real one is left to SQLite.
struct BeforeOpen {
  std::string notADatabase;  // why the file is bad without asking SQLite; empty if it may be good
  bool strayJournal = false;  // a -journal that SQLite would delete unread
  off_t journalSize = 0;      // the -journal beside, when SQLite will act on it (0: none)
};

BeforeOpen LookBeforeOpening(const std::string& path) {
  BeforeOpen out;
  char head[16];
  off_t size = 0;
  if (!ReadHead(path, head, sizeof head, size)) return out;
  char journalHead[8];
  off_t journalSize = 0;
  const bool journal = ReadHead(path + "-journal", journalHead, sizeof journalHead, journalSize) && journalSize > 0;
  if (size == 0) {
    std::vector<std::string> beside;
    off_t walSize = 0;
    char walHead[1];
    if (ReadHead(path + "-wal", walHead, sizeof walHead, walSize) && walSize > 0)
      beside.push_back(path + "-wal (" + Bytes(walSize) + ")");
    if (journal) beside.push_back(path + "-journal (" + Bytes(journalSize) + ")");
    if (!beside.empty())
      out.notADatabase = "it is empty, with " + Join(beside, " and ") + " beside it, which SQLite would delete";
    return out;
  }
  // SQLite's header is 100 bytes and starts with these 16 (the NUL included).
  if (size < 100) {
    out.notADatabase = "it is " + Bytes(size) + " long, too short to be a database";
    return out;
  }
  if (std::memcmp(head, "SQLite format 3", 16) != 0) {
    out.notADatabase = "it does not start with a database header";
    return out;
  }
  // A journal whose first byte is 0 is one SQLite has finished with; it leaves it alone.
  if (!journal || journalHead[0] == 0) return out;
  static const unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  out.strayJournal = std::memcmp(journalHead, kJournalMagic, sizeof kJournalMagic) != 0;
  out.journalSize = journalSize;
  return out;
}

// The dropped keys for the error line: all of them up to a point, then how many more.
std::string QuotedKeys(const std::vector<std::string>& keys) {
  constexpr size_t kShown = 20;
  std::vector<std::string> shown;
  for (size_t i = 0; i < keys.size() && i < kShown; ++i) shown.push_back("'" + keys[i] + "'");
  std::string out = Join(shown, ", ");
  if (keys.size() > kShown) out += " and " + std::to_string(keys.size() - kShown) + " more";
  return out;
}

// What a failed statement means for the player's progress, in a few plain words.
std::string NotSavedBecause(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY: return "the save file is read-only";
    case SQLITE_PERM:
    case SQLITE_AUTH: return "the save file may not be written";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program is holding the save file";
    case SQLITE_CANTOPEN: return "the save file cannot be opened";
    case SQLITE_IOERR: return "the disk reported an error";
    default: return "the save file cannot be written";
  }
}

// SQLite reads a file given as a URI; these are the bytes a path must not show as they are.
std::string FileUri(const std::string& path, const char* query) {
  std::string out = "file:";
  for (const char ch : path) {
    if (ch == '%' || ch == '?' || ch == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(ch));
      out += hex;
    } else {
      out += ch;
    }
  }
  return out + "?" + query;
}

// Runs one statement and hands each result row to onRow. Returns the SQLite code.
int Query(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow = {}) {
  Statement st;
  int rc = Prepare(db, sql, 0, st);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    if (onRow) onRow(st.get());
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* st, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// The save is a few pages, so each connection takes its cache pages one at a time rather than a
// first block of twenty: every page of that block is touched when it is made, and a start paid
// for sixty of them. Must run before SQLite's first use; later it changes nothing.
void ConfigureSqliteOnce() {
  static const bool done = [] {
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    return true;
  }();
  (void)done;
}

// A journal SQLite would delete unread is kept aside, under its own .bad- name; the line to log.
std::string KeepStrayJournal(const std::string& journal, off_t size) {
  const std::string what = "prefs: " + journal + " (" + Bytes(size) + ") is not a journal SQLite can roll back";
  std::vector<std::string> moved;
  std::string why;
  if (MoveAside(journal, moved, why, false)) return what + ", and SQLite would delete it; moved it to " + moved[0];
  return what + ", and SQLite deletes it as it opens the save: it could not be moved aside (" + why + ")";
}

// SQLite refuses a database whose full path, with "-journal" added, is longer than its limit
// (512 bytes); the player should hear that the path is too long, not that the file "cannot be
// opened". Empty when the path is within the limit.
std::string PathTooLong(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  const std::string parent = p.parent_path().empty() ? "." : p.parent_path().string();
  char* real = ::realpath(parent.c_str(), nullptr);
  if (!real) return {};
  const size_t folder = std::strlen(real);
  std::free(real);
  const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  const size_t limit = vfs ? static_cast<size_t>(vfs->mxPathname) : 512;
  const size_t extra = 1 + name.size() + std::strlen("-journal");
  if (folder + extra <= limit) return {};
  return "the data folder's path is too long (" + std::to_string(folder) + " bytes, at most " +
         std::to_string(limit > extra ? limit - extra : 0) + ")";
}

}  // namespace

SqlitePrefsStore::SqlitePrefsStore(std::string path, std::function<void(const std::string&)> logError,
                                   StoreSyncOptions sync, std::string readOnlyBecause)
    : path_(std::move(path)), logError_(std::move(logError)) {
  ConfigureSqliteOnce();
  const std::string folder = std::filesystem::path(path_).parent_path().string();
  if (readOnlyBecause.empty() && !folder.empty()) {
    std::string why;
    if (!CreatePrivateFolders(folder, &why)) {
      SessionOnly(why, why, {});
      return;
    }
    // A folder we may not write to still lets us read the save (SQLite alone would refuse
    // even that, being unable to make its log beside it).
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      readOnlyBecause = "the data folder " + folder + " cannot be written (" + std::strerror(errno) + ")";
    }
  }
  if (!readOnlyBecause.empty()) {
    OpenReadOnly(readOnlyBecause);
    return;
  }

  std::string why;
  Rows salvaged;
  std::vector<std::string> dropped;
  const BeforeOpen look = LookBeforeOpening(path_);
  OpenResult r = OpenResult::BadFile;
  if (!look.notADatabase.empty()) {
    why = look.notADatabase;  // SQLite never sees it: what lies beside it stays as it is
  } else {
    if (look.strayJournal) Log(KeepStrayJournal(path_ + "-journal", look.journalSize));
    r = OpenFile(path_, false, why, &salvaged, &dropped);
    if (look.journalSize > 0 && !look.strayJournal && !Exists(path_ + "-journal")) {
      Log("prefs: " + path_ + "-journal (" + Bytes(look.journalSize) +
          ") held an unfinished transaction; SQLite rolled the file back with it and deleted it, as it does at open");
    }
  }
  if (r == OpenResult::Ok) {
    persistent_ = true;
    ArmSyncWorker(sync);
    return;
  }
  if (r == OpenResult::Failed) {
    const std::string tooLong = (openRc_ & 0xff) == SQLITE_CANTOPEN ? PathTooLong(path_) : "";
    SessionOnly(tooLong.empty() ? NotSavedBecause(openRc_) : tooLong,
                "cannot open " + path_ + " (" + why + (tooLong.empty() ? "" : "; " + tooLong) + ")", {});
    return;
  }

  // A bad file, or one whose rows do not all pass the checks: it is kept aside as found, and
  // whatever rows pass go into a new store.
  const std::string found = r == OpenResult::BadRows
                                ? path_ + " holds values that break the table's checks, dropped: " + QuotedKeys(dropped)
                                : path_ + " is not a valid preferences file (" + why + ")";
  std::vector<std::string> moved;
  std::string moveWhy;
  if (!MoveAside(path_, moved, moveWhy)) {
    SessionOnly("the damaged save file cannot be moved aside", found + " and " + moveWhy, std::move(salvaged));
    return;
  }
  const std::string kept = "; kept " + Join(moved, ", ");
  std::string retryWhy;
  if (OpenFile(path_, false, retryWhy, nullptr, nullptr) != OpenResult::Ok) {
    SessionOnly(NotSavedBecause(openRc_), found + kept + " but cannot start a new one (" + retryWhy + ")",
                std::move(salvaged));
    return;
  }
  const size_t carried = salvaged.size();
  if (!salvaged.empty() && !CarryOver(salvaged, retryWhy)) {
    Close();
    SessionOnly(NotSavedBecause(openRc_), found + kept + " but cannot carry the other values over (" + retryWhy + ")",
                std::move(salvaged));
    return;
  }
  persistent_ = true;
  Log("prefs: " + found + kept +
      (r == OpenResult::BadRows ? " and carried the other " + std::to_string(carried) + " values into a new store"
                                : " and started with empty preferences"));
  ArmSyncWorker(sync);
}

void SqlitePrefsStore::SessionOnly(const std::string& reason, const std::string& detail, Rows values) {
  persistent_ = false;
  saving_ = false;
  notSaving_ = reason;
  cache_ = std::move(values);
  Log("prefs: " + detail + "; preferences will not be saved this session");
}

void SqlitePrefsStore::OpenReadOnly(const std::string& why) {
  Rows values;
  if (Exists(path_)) {
    std::string readWhy;
    std::vector<std::string> dropped;
    switch (OpenFile(path_, true, readWhy, &values, &dropped)) {
      case OpenResult::Ok:
        values = std::move(cache_);
        break;
      case OpenResult::BadRows:
        Log("prefs: " + path_ + " holds values that break the table's checks, read without them: " +
            QuotedKeys(dropped));
        break;
      default:
        Log("prefs: cannot read " + path_ + " (" + readWhy + "); this session starts from defaults");
        break;
    }
    Close();
  }
  SessionOnly(why, why, std::move(values));
}

bool SqlitePrefsStore::CarryOver(const Rows& rows, std::string& why) {
  std::vector<const Rows::value_type*> sorted;
  for (const auto& row : rows) sorted.push_back(&row);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (size_t i = 0; rc == SQLITE_OK && i < sorted.size(); ++i) {
    rc = Upsert(sorted[i]->first, sorted[i]->second);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    why = DescribeSqliteError(db_, rc);
    openRc_ = rc;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  // Once, at this open: the values carried over go to the disk now rather than with the
  // player's next write.
  if (wal_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  cache_ = rows;
  return true;
}

// The worker itself starts with the first write (Committed).
void SqlitePrefsStore::ArmSyncWorker(const StoreSyncOptions& options) {
  // A rollback journal (a file system without shared memory) flushes at each commit itself.
  if (!wal_) return;
  pendingWorker_ = options;
  // The worker checkpoints from now on; the main thread must never do the flushing. Our own
  // commit hook replaces SQLite's automatic checkpoint and tells the worker how far each
  // write reaches in the log.
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int frames) {
        static_cast<SqlitePrefsStore*>(self)->logFrames_ = frames;
        return SQLITE_OK;
      },
      this);
}

SqlitePrefsStore::~SqlitePrefsStore() { Close(); }

void SqlitePrefsStore::Close(bool checkpoint) {
  if (syncWorker_) {
    // The worker's last checkpoint puts everything on the disk before the connection goes.
    syncWorker_->Stop();
    LogWorkerMessages();
    syncWorker_.reset();
  }
  pendingWorker_.reset();
  upsert_.reset();
  deleteAll_.reset();
  // A file we did not take must stay as it was: closing the last connection would otherwise
  // copy its log into it and delete the log.
  if (db_ && !checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db_);
  db_ = nullptr;
  cache_.clear();
  wal_ = false;
  committed_ = 0;
  logFrames_ = 0;
}

void SqlitePrefsStore::Log(const std::string& msg) const {
  if (logError_) logError_(msg);
}

void SqlitePrefsStore::LogWorkerMessages() {
  if (!syncWorker_ || !syncWorker_->HasMessages()) return;
  for (const std::string& m : syncWorker_->TakeMessages()) Log(m);
  if (syncWorker_->OpenFailed()) {
    // No worker after all: SQLite's automatic checkpoint takes over again, so the log still
    // reaches the disk now and then.
    syncWorker_.reset();
    sqlite3_wal_autocheckpoint(db_, 1000);
  }
}

void SqlitePrefsStore::Committed() {
  ++committed_;
  if (pendingWorker_) {
    syncWorker_ = StoreSyncWorker::Start(path_, *pendingWorker_);
    pendingWorker_.reset();
  }
  if (syncWorker_) syncWorker_->Committed(logFrames_);
}

SqlitePrefsStore::SyncState SqlitePrefsStore::Sync() {
  LogWorkerMessages();
  return SyncState{committed_, syncWorker_ ? syncWorker_->Synced() : 0};
}

bool SqlitePrefsStore::WaitUntilSynced(std::chrono::milliseconds limit) {
  if (!syncWorker_) return committed_ == 0;
  const bool synced = syncWorker_->WaitUntilSynced(limit);
  LogWorkerMessages();
  return synced;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::OpenFile(const std::string& file, bool readOnly, std::string& why,
                                                         Rows* salvaged, std::vector<std::string>* dropped) {
  Close();
  auto fail = [&](int rc, const std::string& what) {
    why = what + ": " + DescribeSqliteError(db_, rc);
    openRc_ = rc;
    OpenResult r = IsBadFileCode(rc) ? OpenResult::BadFile : OpenResult::Failed;
    Close(false);
    return r;
  };
  auto bad = [&](const std::string& what) {
    why = what;
    Close(false);
    return OpenResult::BadFile;
  };

  int rc;
  if (readOnly) {
    // Without its log beside it the file holds everything, and in a folder we cannot write
    // SQLite could not make the log's index to read it the usual way.
    const bool logBeside = Exists(file + "-wal") || Exists(file + "-journal");
    rc = sqlite3_open_v2(logBeside ? file.c_str() : FileUri(file, "immutable=1").c_str(), &db_,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
  } else {
    rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
  }
  if (rc != SQLITE_OK) return fail(rc, "open");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // The table's checks are there for hand edits in other programs, and the rows are checked
  // one by one below, so that one bad row costs only itself. Our own writes are typed and
  // always pass them; on this connection they would cost every write a temporary index for
  // the kind list: an 87 kB allocation that often goes back to the system and returns,
  // tripling the time of a write.
  rc = Query(db_, "PRAGMA ignore_check_constraints = ON");
  if (rc != SQLITE_OK) return fail(rc, "check constraints");

  // Nothing below writes to the file until it is known to be ours: a bad file is kept as found.
  std::vector<std::string> problems;
  // The full check, not the quick one: only it sees rows out of key order, which leave the
  // file readable but refuse every later write. A save of a few hundred keys checks in well
  // under a millisecond.
  rc = Query(db_, "PRAGMA integrity_check", [&](sqlite3_stmt* st) { problems.push_back(ColumnText(st, 0)); });
  // A check that cannot even run (an unknown function in the schema, a newer file format) is a
  // file we cannot use either; refusing to open it would leave the player unable to save for good.
  if ((rc & 0xff) == SQLITE_ERROR) return bad("integrity check: " + DescribeSqliteError(db_, rc));
  if (rc != SQLITE_OK) return fail(rc, "integrity check");
  if (problems.size() != 1 || problems[0] != "ok") {
    return bad("integrity check: " + (problems.empty() ? std::string("no result") : problems[0]));
  }

  int64_t appId = 0, version = 0;
  rc = Query(db_, "PRAGMA application_id", [&](sqlite3_stmt* st) { appId = sqlite3_column_int64(st, 0); });
  if (rc == SQLITE_OK) {
    rc = Query(db_, "PRAGMA user_version", [&](sqlite3_stmt* st) { version = sqlite3_column_int64(st, 0); });
  }
  std::vector<std::pair<std::string, std::string>> objects;  // name, sql
  if (rc == SQLITE_OK) {
    rc = Query(db_, "SELECT name, sql FROM sqlite_schema", [&](sqlite3_stmt* st) {
      objects.emplace_back(ColumnText(st, 0), ColumnText(st, 1));
    });
  }
  if (rc != SQLITE_OK) return fail(rc, "reading the schema");

  if (objects.empty() && appId == 0 && version == 0) {
    if (readOnly) {
      Close(false);
      return OpenResult::Ok;  // nothing stored yet
    }
    // A new (or blank) database: lay out the table. The log comes first, so the table goes
    // into it rather than through a rollback journal, and nothing here waits for the disk: the
    // file holds nothing yet that a power cut could lose (a torn new file is set aside at the
    // next start like any bad one). The sync worker flushes it with the first writes.
    rc = Query(db_, "PRAGMA synchronous = OFF");
    if (rc == SQLITE_OK) rc = Query(db_, "PRAGMA journal_mode = WAL");
    if (rc != SQLITE_OK) return fail(rc, "journal mode");
    std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA application_id = " +
                      std::to_string(kApplicationId) + "; PRAGMA user_version = " +
                      std::to_string(kSchemaVersion) + "; COMMIT;";
    char* err = nullptr;
    rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      std::string msg = err ? err : sqlite3_errstr(rc);
      sqlite3_free(err);
      why = "creating the table: " + msg + " (code " + std::to_string(rc) + ")";
      openRc_ = rc;
      Close(false);
      return OpenResult::Failed;
    }
  } else if (appId != kApplicationId) {
    return bad("not a preferences database (application id " + std::to_string(appId) + ")");
  } else if (version != kSchemaVersion) {
    return bad("unknown schema version " + std::to_string(version));
  } else if (objects.size() != 1 || objects[0].first != "prefs" || objects[0].second != kCreateTable) {
    return bad("unexpected schema");
  }

  // Each row must pass the table's checks; one that does not (a hand edit with them off, a
  // float written as 1 instead of 1.0) is dropped on its own.
  Rows rows;
  std::vector<std::string> badKeys;
  rc = Query(db_, "SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* st) {
    // Types first: reading a value as text converts it.
    const int keyType = sqlite3_column_type(st, 0);
    const int type = sqlite3_column_type(st, 2);
    std::string key = ColumnText(st, 0);
    std::string kind = ColumnText(st, 1);
    if (keyType != SQLITE_TEXT) {
      // not a key our getters could ask for
    } else if (kind == "int" && type == SQLITE_INTEGER) {
      int64_t v = sqlite3_column_int64(st, 2);
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        rows[key] = static_cast<int32_t>(v);
        return;
      }
    } else if (kind == "float" && type == SQLITE_FLOAT) {
      // We only ever store doubles made from floats, so this narrowing is exact.
      rows[key] = static_cast<float>(sqlite3_column_double(st, 2));
      return;
    } else if (kind == "text" && type == SQLITE_TEXT) {
      rows[key] = ColumnText(st, 2);
      return;
    }
    badKeys.push_back(std::move(key));
  });
  if (rc != SQLITE_OK) return fail(rc, "reading the values");
  if (!badKeys.empty()) {
    // Kept in the order of the file, which is the keys' order.
    if (salvaged) *salvaged = std::move(rows);
    if (dropped) *dropped = std::move(badKeys);
    Close(false);
    return OpenResult::BadRows;
  }
  if (readOnly) {
    Close(false);
    cache_ = std::move(rows);
    return OpenResult::Ok;
  }
  cache_ = std::move(rows);

  std::string mode;
  rc = Query(db_, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* st) { mode = ColumnText(st, 0); });
  if (rc != SQLITE_OK) return fail(rc, "journal mode");
  wal_ = mode == "wal";
  if (!wal_) {
    // A rollback journal still commits every write before it returns, only slower.
    Log("prefs: " + file + " cannot use write-ahead logging (journal mode is " + mode + ")");
  }
  // Each commit reaches the operating system before the call returns, so it survives the
  // process dying; the disk flush waits for the sync worker's checkpoint.
  rc = Query(db_, "PRAGMA synchronous = NORMAL");
  if (rc != SQLITE_OK) return fail(rc, "synchronous");

  rc = Prepare(db_, kUpsert, SQLITE_PREPARE_PERSISTENT, upsert_);
  if (rc == SQLITE_OK) rc = Prepare(db_, "DELETE FROM prefs", SQLITE_PREPARE_PERSISTENT, deleteAll_);
  if (rc != SQLITE_OK) return fail(rc, "preparing statements");
  return OpenResult::Ok;
}

int SqlitePrefsStore::Upsert(const std::string& key, const Value& v) {
  sqlite3_bind_text(upsert_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_text(upsert_.get(), 2, KindText(v.index()), -1, SQLITE_STATIC);
  if (const int32_t* i = std::get_if<int32_t>(&v)) {
    sqlite3_bind_int(upsert_.get(), 3, *i);
  } else if (const float* f = std::get_if<float>(&v)) {
    sqlite3_bind_double(upsert_.get(), 3, static_cast<double>(*f));  // exact: every float is a double
  } else {
    const std::string& s = std::get<std::string>(v);
    sqlite3_bind_text(upsert_.get(), 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
  }
  int rc = sqlite3_step(upsert_.get());
  sqlite3_reset(upsert_.get());
  sqlite3_clear_bindings(upsert_.get());
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqlitePrefsStore::WriteFailed(const std::string& what, int rc) {
  Log("prefs: cannot " + what + " in " + path_ + ": " + DescribeSqliteError(db_, rc));
  saving_ = false;
  notSaving_ = NotSavedBecause(rc);
}

void SqlitePrefsStore::Written() {
  saving_ = true;
  notSaving_.clear();
  Committed();
}

bool SqlitePrefsStore::Write(const std::string& key, const Value& v) {
  LogWorkerMessages();
  auto it = cache_.find(key);
  if (it != cache_.end() && SameValue(it->second, v)) return true;  // the file already holds it
  if (!persistent_) {
    cache_.insert_or_assign(key, v);
    ++committed_;
    return true;
  }
  const int rc = Upsert(key, v);
  if (rc != SQLITE_OK) {
    WriteFailed("store '" + key + "'", rc);
    return false;
  }
  cache_.insert_or_assign(key, v);
  Written();
  return true;
}

int32_t SqlitePrefsStore::GetInt(const std::string& key, int32_t def) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float SqlitePrefsStore::GetFloat(const std::string& key, float def) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string SqlitePrefsStore::GetString(const std::string& key, const std::string& def) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return def;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : def;
}

void SqlitePrefsStore::SetInt(const std::string& key, int32_t v) { Write(key, v); }

void SqlitePrefsStore::SetFloat(const std::string& key, float v) {
  // SQLite turns NaN into NULL, so it cannot be kept; refuse it rather than lose it later.
  if (std::isnan(v)) {
    Log("prefs: refusing to store NaN under '" + key + "'");
    return;
  }
  Write(key, v);
}

void SqlitePrefsStore::SetString(const std::string& key, const std::string& v) { Write(key, v); }

bool SqlitePrefsStore::HasKey(const std::string& key) { return cache_.count(key) != 0; }

void SqlitePrefsStore::DeleteAll() {
  LogWorkerMessages();
  if (!persistent_) {
    cache_.clear();
    ++committed_;
    return;
  }
  int rc = sqlite3_step(deleteAll_.get());
  sqlite3_reset(deleteAll_.get());
  if (rc != SQLITE_DONE) {
    WriteFailed("delete preferences", rc);
    return;
  }
  cache_.clear();
  Written();
}

std::optional<engine::PrefsStore::Entry> SqlitePrefsStore::Find(const std::string& key) {
  auto it = cache_.find(key);
  if (it == cache_.end()) return std::nullopt;
  return Entry{it->first, KindOf(it->second), it->second};
}

std::vector<engine::PrefsStore::Entry> SqlitePrefsStore::All() {
  std::vector<Entry> out;
  out.reserve(cache_.size());
  for (const auto& [key, value] : cache_) out.push_back(Entry{key, KindOf(value), value});
  // Byte order, the same as the file's BINARY collation.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

}  // namespace platform
