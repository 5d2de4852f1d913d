/*
 * Plays a game binary in repeated sessions on one data directory, cuts each but the last short
 * with SIGKILL, and checks after each that the SQLite store holds what the game's journal
 * acknowledged. RunKillHarness starts a Game per trial, lets Player send moves over a socket while
 * a Watch thread follows the journal and kills on plan, then reaps the process and hands the store
 * file to Checker. Checker replays the journal on top of the previous trial's file contents, so
 * trials must be checked in order, each with its own journal. GameGone and OffPath are thrown to
 * end a session from any depth of a move. Counters and failure texts gather in one HarnessFigures,
 * which decides pass or fail.
 */
#include "reliability/kill_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace reliability {

using Json = nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kAnswerTimeoutMs = 60000;  // one answer; a level load under the sanitizers is far less
// Bounds a session whose kill plan does not come due; RunKillHarness then kills the game itself.
constexpr int kMaxActionsPerTrial = 400;
// Caps the messages only. The counters go on rising, so a run with more failures than this still
// reports the true totals.
constexpr size_t kMaxFailuresKept = 20;

// ---- values as the store holds them ----

struct PVal {
  enum Kind { Int, Float, Text } kind = Int;
  int32_t i = 0;
  uint32_t bits = 0;  // a float by its bits: -0.0 is not 0.0
  std::string text;
  // Only the field that belongs to the kind is compared, so int 1 and float 1.0 differ, while a
  // NaN equals another with the same bits.
  bool operator==(const PVal& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
      case Int: return i == o.i;
      case Float: return bits == o.bits;
      case Text: return text == o.text;
    }
    return false;
  }
  std::string Show() const {
    switch (kind) {
      case Int: return "int " + std::to_string(i);
      case Float: {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return "float " + std::to_string(f);
      }
      // Text may hold bytes that are not valid UTF-8. A plain dump would throw on them; the
      // replace handler puts a substitute character there, so a failure message can still be
      // written.
      case Text: return "text " + Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return "?";
  }
};
using StoreMap = std::map<std::string, PVal>;

PVal FloatVal(float f) {
  PVal v;
  v.kind = PVal::Float;
  std::memcpy(&v.bits, &f, sizeof f);
  return v;
}

std::string ShowOpt(const std::optional<PVal>& v) { return v ? v->Show() : "absent"; }

// Absence is an empty optional, so comparing two lookups treats "absent in both" as equal and
// "absent in one" as a difference.
std::optional<PVal> Lookup(const StoreMap& m, const std::string& key) {
  auto it = m.find(key);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

// ---- the journal, read on our own (not through the game's code) ----

bool DecodeText(const Json& j, std::string& out) {
  // Text comes in two forms: a plain JSON string, or an object with a "hex" string for raw bytes.
  // For example {"hex":"4a4b"} gives the two bytes "JK". An odd number of digits is refused; when
  // a later pair fails, out already holds the bytes before it, so callers must drop it on false.
  if (j.is_string()) {
    out = j.get<std::string>();
    return true;
  }
  if (!j.is_object() || !j.contains("hex") || !j["hex"].is_string()) return false;
  const std::string hex = j["hex"].get<std::string>();
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t k = 0; k < hex.size(); k += 2) {
    unsigned value = 0;
    if (std::sscanf(hex.substr(k, 2).c_str(), "%2x", &value) != 1) return false;
    out.push_back(static_cast<char>(value));
  }
  return true;
}

// A write leaves two lines with the same seq: Begin before it and Done after it. The value, or
// deleteAll, says what was written; stored has a meaning in a Done line only.
struct JournalLine {
  enum Op { Open, Begin, Done } op = Open;
  uint64_t seq = 0;
  bool deleteAll = false;
  std::string key;
  PVal value;
  bool stored = false;
};

std::optional<JournalLine> ParseJournalLine(const std::string& text) {
  // With exceptions switched off a syntax error gives a discarded value, which is not an object,
  // so broken lines leave through the same nullopt as lines of the wrong shape.
  Json j = Json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("op") || !j["op"].is_string()) return std::nullopt;
  JournalLine l;
  const std::string op = j["op"].get<std::string>();
  // An open line marks no write, so it returns before seq is asked for and keeps seq 0.
  if (op == "open") return l;
  if (op == "begin")
    l.op = JournalLine::Begin;
  else if (op == "done")
    l.op = JournalLine::Done;
  else
    return std::nullopt;
  if (!j.contains("seq") || !j["seq"].is_number_unsigned()) return std::nullopt;
  l.seq = j["seq"].get<uint64_t>();
  // A done line needs stored and, further down, the same key and value fields or deleteAll as a
  // begin line. Without them it is rejected as unreadable.
  if (l.op == JournalLine::Done) {
    if (!j.contains("stored") || !j["stored"].is_boolean()) return std::nullopt;
    l.stored = j["stored"].get<bool>();
  }
  if (j.value("deleteAll", false)) {
    l.deleteAll = true;
    return l;
  }
  if (!j.contains("key") || !DecodeText(j["key"], l.key)) return std::nullopt;
  const std::string kind = j.value("kind", "");
  if (kind == "int" && j.contains("value") && j["value"].is_number_integer()) {
    l.value.kind = PVal::Int;
    l.value.i = j["value"].get<int32_t>();
  } else if (kind == "float" && j.contains("bits") && j["bits"].is_number_unsigned()) {
    l.value.kind = PVal::Float;
    l.value.bits = j["bits"].get<uint32_t>();
  } else if (kind == "text" && j.contains("value") && DecodeText(j["value"], l.value.text)) {
    l.value.kind = PVal::Text;
  } else {
    return std::nullopt;
  }
  return l;
}

// A file that cannot be opened reads as an empty string, so a game killed before it made its
// journal counts as one that wrote nothing.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ---- the store file, read-only ----

struct FileRead {
  bool exists = false;
  bool readable = false;
  std::string integrity;  // "ok" when sound
  StoreMap values;
  std::string error;
};

// Reads the whole store into memory. readable tells whether the queries ran to their end,
// integrity what SQLite thinks of the file; Check looks at both, since a damaged file may still
// answer queries.
FileRead ReadStore(const std::string& path) {
  FileRead r;
  std::error_code ec;
  r.exists = fs::exists(path, ec);
  // No file is a valid state: a game killed early may not have created it. It counts as sound and
  // empty, so values acknowledged in earlier trials still show up as lost.
  if (!r.exists) {
    r.readable = true;
    r.integrity = "ok";
    return r;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    r.error = db ? sqlite3_errmsg(db) : "cannot open";
    // SQLite usually hands out a handle even when the open fails, and it must be closed; closing a
    // null handle does nothing.
    sqlite3_close(db);
    return r;
  }
  // Waits up to two seconds for a lock instead of failing at once.
  sqlite3_busy_timeout(db, 2000);
  // Runs one statement and calls row for each result. On a failed prepare or step it leaves the
  // SQL and SQLite's message in r.error and returns false, which stops the queries after it.
  auto each = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      r.error = std::string(sql) + ": " + sqlite3_errmsg(db);
      return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
      r.error = std::string(sql) + ": " + sqlite3_errmsg(db);
      return false;
    }
    return true;
  };
  std::string integrity;
  bool ok = each("PRAGMA integrity_check", [&](sqlite3_stmt* st) {
    if (!integrity.empty()) integrity += "; ";
    integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  });
  r.integrity = integrity;
  int tables = 0;
  // A database without the prefs table is read as an empty store, not as an error: the process may
  // have died between creating the file and creating the table.
  ok = ok && each("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                  [&](sqlite3_stmt* st) { tables = sqlite3_column_int(st, 0); });
  if (ok && tables == 1) {
    ok = each("SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* st) {
      // Read as a blob with its byte count, so a key with a zero byte inside keeps its full
      // length. SQLite returns a null pointer for an empty blob, hence the fallback to "".
      const auto* k = static_cast<const char*>(sqlite3_column_blob(st, 0));
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
      const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      PVal v;
      if (kind == "int") {
        v.kind = PVal::Int;
        v.i = static_cast<int32_t>(sqlite3_column_int64(st, 2));
      } else if (kind == "float") {
        // The column gives a double. A float such as 0.1 widened to double narrows back to the
        // same bits, which the comparison by bits relies on.
        v = FloatVal(static_cast<float>(sqlite3_column_double(st, 2)));
      } else {
        v.kind = PVal::Text;
        const auto* t = static_cast<const char*>(sqlite3_column_blob(st, 2));
        v.text.assign(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
      }
      r.values[key] = v;
    });
  }
  r.readable = ok;
  sqlite3_close(db);
  return r;
}

// ---- the game process, spoken to over a socket ----

struct GameGone {};  // the game ended (killed, or exited)
struct OffPath {     // the session is not where the harness expected it
  std::string why;
};

// Owns one child process and the parent's end of a socket pair that serves as the child's standard
// input and output. The player's thread sends and reads while the watcher's thread may call Kill,
// so mu_ guards killed_ and reaped_; buf_ and the socket belong to the player's thread alone.
class Game {
 public:
  Game(const std::vector<std::string>& args, const std::string& stderrPath) {
    int sv[2];
    // Close-on-exec keeps the raw socket ends out of the game. The copies that dup2 makes on 0 and
    // 1 do not inherit the flag and stay open across execv.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) throw std::runtime_error("socketpair failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(sv[1], 0);
      dup2(sv[1], 1);
      const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv failed. _exit skips the exit handlers and buffers copied from the
      // parent. The parent then sees the stream end and reports the raw wait status, 127 * 256 =
      // 32512.
      _exit(127);
    }
    // While the parent held the child's end too, the stream would not end at the child's death and
    // Read would sit out its timeout.
    close(sv[1]);
    fd_ = sv[0];
    started_ = Clock::now();
  }
  ~Game() {
    // A game not reaped yet is killed and waited for, so neither a running process nor a zombie is
    // left behind.
    if (!reaped_) {
      Kill();
      Reap();
    }
    if (fd_ >= 0) close(fd_);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Clock::time_point Started() const { return started_; }

  // SIGKILL, unless the game was reaped already; true when it was sent.
  bool Kill() {
    std::lock_guard<std::mutex> lock(mu_);
    // Once reaped, the pid may belong to another process, so no signal may go out any more. A
    // second call returns false, which lets the watcher and the main thread both try.
    if (reaped_ || killed_) return false;
    killed_ = ::kill(pid_, SIGKILL) == 0;
    return killed_;
  }
  bool Killed() {
    std::lock_guard<std::mutex> lock(mu_);
    return killed_;
  }
  // Waits for the end; the status as waitpid gives it.
  int Reap() {
    int status = 0;
    // A signal can interrupt the wait; leaving then would give a status of 0, which looks like a
    // clean exit.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(mu_);
    reaped_ = true;
    return status;
  }

  void Send(const std::string& lines) {
    size_t at = 0;
    while (at < lines.size()) {
      // The game may be dead already. Without MSG_NOSIGNAL the send would raise SIGPIPE and end
      // the harness itself; with it the error comes back and turns into GameGone. A short send is
      // continued from at.
      const ssize_t n = send(fd_, lines.data() + at, lines.size() - at, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw GameGone{};
      at += static_cast<size_t>(n);
    }
  }

  // The next answer line.
  Json Read() {
    // Looks in buf_ before it reads: one read can bring half a line or several lines, and what
    // follows the newline stays there for the next call.
    for (;;) {
      const size_t nl = buf_.find('\n');
      if (nl != std::string::npos) {
        const std::string line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded()) throw OffPath{"unreadable answer: " + line};
        // An answer with an "error" field ends the session here, so the moves need not look for it
        // in every reply.
        if (j.is_object() && j.contains("error")) throw OffPath{"driver error: " + line};
        return j;
      }
      pollfd p{fd_, POLLIN, 0};
      // The timeout runs anew for each wait, so it limits the silence between two chunks rather
      // than the time for a whole answer.
      const int r = poll(&p, 1, kAnswerTimeoutMs);
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) throw OffPath{"no answer within " + std::to_string(kAnswerTimeoutMs / 1000) + " s"};
      char chunk[65536];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw GameGone{};  // a torn last line is dropped with the rest
      buf_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buf_;
  std::mutex mu_;
  bool killed_ = false;
  bool reaped_ = false;
  Clock::time_point started_;
};

// Counts the journal's lines as they come, from any thread that owns one.
class JournalTail {
 public:
  explicit JournalTail(std::string path) : path_(std::move(path)) {}
  ~JournalTail() {
    if (fd_ >= 0) close(fd_);
  }
  void Poll() {
    // The game creates the journal some time after its start, so opening is tried again on each
    // Poll until it works. Until then the counts stay 0.
    if (fd_ < 0) {
      fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd_ < 0) return;
    }
    char chunk[16384];
    for (;;) {
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      // The end of the file is not final: the descriptor keeps its offset, and the next Poll goes
      // on with whatever was appended since.
      if (n <= 0) return;
      for (ssize_t k = 0; k < n; ++k) {
        // A line may arrive in pieces. It is collected across reads and Polls and examined at its
        // newline, so each line counts once and a torn end does not count at all.
        partial_.push_back(chunk[k]);
        if (chunk[k] != '\n') continue;
        ++lines_;
        // Matches the exact bytes, with no space after the colon. If the journal were written with
        // spaces, Lines would still rise but Done and Begun would stay 0 and a kill by write count
        // would not come due.
        if (partial_.find("\"op\":\"done\"") != std::string::npos) ++done_;
        if (partial_.find("\"op\":\"begin\"") != std::string::npos) ++begun_;
        partial_.clear();
      }
    }
  }
  long Lines() const { return lines_; }
  long Done() const { return done_; }
  long Begun() const { return begun_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::string partial_;
  long lines_ = 0;
  long done_ = 0;
  long begun_ = 0;
};

// When the watcher kills the game.
struct KillPlan {
  // None is used for the clean session. With writes = 5 and atBegin set, the kill comes once five
  // begin lines are seen, while the fifth write may still be running.
  enum Mode { None, AfterWrites, AtWallTime } mode = None;
  long writes = 0;     // AfterWrites: this many "done" lines (or "begin" lines) ...
  bool atBegin = false;  // ... count "begin" lines: aims inside a write
  int delayUs = 0;     // ... then this long
  int wallUs = 0;      // AtWallTime: this long after the start
};

// ---- one session: the player's moves ----

class Player {
 public:
  Player(Game& game, JournalTail& tail, std::mt19937_64& rng, HarnessFigures& fig)
      : game_(game), tail_(tail), rng_(rng), fig_(fig) {}

  // The last `prefs` answer and how many journal lines there were when it was asked.
  std::optional<Json> witness;
  long witnessFrom = 0;
  int lastCheckInDay = 0;  // from the last answer, to know when the days are used up

  // Reads exactly one answer per call, so a batch must hold exactly one command that answers, such
  // as the closing "panels", "scene" or "pref". With two, the second answer would be taken for the
  // reply to the next question; with none, Read would run into its timeout.
  Json Q(const std::string& lines) {
    game_.Send(lines + "\n");
    return game_.Read();
  }

  bool Active(const std::string& path) {
    const Json a = Q("get " + path);
    // A missing "active" counts as no, but a missing "interactable" counts as yes, so objects that
    // do not report it can pass too.
    return a.value("active", false) && a.value("interactable", true);
  }

  void ExpectPanels(const Json& answer, const Json& want, const char* where) {
    // Compares whole arrays: the same panels in the same order and no others. The callers' braced
    // lists become JSON arrays, even those with a single name.
    if (answer.value("panels", Json()) != want)
      throw OffPath{std::string(where) + ": panels " + answer.dump() + ", expected " + want.dump()};
  }

  void Witness() {
    // The lines are counted before the question is asked. A write that slips in between is then
    // treated as later than the answer, which merely excuses more; counting afterwards would hide
    // it and produce a false mismatch.
    tail_.Poll();
    const long from = tail_.Lines();
    Json a = Q("prefs");
    // Stored only after the answer has arrived. When the game dies during the question, the
    // previous witness and its line count stay together as a valid pair.
    witness = std::move(a);
    witnessFrom = from;
    const auto& p = (*witness)["prefs"];
    // Each entry is a pair of kind and value, such as ["int", 3], so index 1 is the number.
    if (p.contains("LastQianDaoDay")) lastCheckInDay = p["LastQianDaoDay"][1].get<int>();
    else lastCheckInDay = 0;
  }

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // From the first frame to the main hub.
  void StartUp(long dayMoves) {
    std::string first = "log";
    // A new process knows nothing of earlier clock moves, so it is given their sum at once. Each
    // is a day plus one second: after 3 moves this adds 259203 seconds.
    if (dayMoves > 0) first = "clock add " + std::to_string(dayMoves * 86401L) + "\nlog";
    const Json log = Q(first);
    for (const auto& l : log.value("log", Json::array()))
      if (const std::string text = l.value("text", "");
          text.find("not a valid preferences file") != std::string::npos ||
          text.find("break the table's checks") != std::string::npos) {
        // The throw that follows also adds a harness error, so such a start counts under both
        // figures.
        ++fig_.badFileErrors;
        throw OffPath{"bad-file error at start: " + l.dump()};
      }
    const Json p = Q("frames 1\npanels");
    const auto panels = p.value("panels", Json());
    // Both starts are allowed: with the check-in panel lying over the cover, or with the cover
    // alone.
    if (panels == Json{"CoverPanel", "CheckInPanel"}) {
      if (Chance(0.6)) CheckInHere();
      ExpectPanels(Q("click CheckInPanel/PanelReturnClick\npanels"), {"CoverPanel"}, "closing the check-in");
    } else {
      ExpectPanels(p, {"CoverPanel"}, "start");
    }
    ExpectPanels(Q("click CoverPanel/PanelPlayClick\npanels"), {"MainPanel", "TopPanel"}, "to the hub");
  }

  // The check-in panel is showing: claim the day if it can be claimed.
  void CheckInHere() {
    // The stored day is the number of days claimed so far, and the buttons count from 0, so it is
    // also the index of the next one. With day 2 stored, CheckInItem-2 is clicked and the value
    // must become 3. An absent value means 0; from 7 on nothing is left to claim.
    const Json d = Q("pref LastQianDaoDay");
    const int day = d.contains("value") ? d["value"].get<int>() : 0;
    if (day >= 7) return;
    const std::string button = "CheckInItem-" + std::to_string(day) + "/QianDaoButton";
    if (!Active(button)) return;
    const Json after = Q("click " + button + "\npref LastQianDaoDay");
    if (after.value("value", -1) == day + 1) ++fig_.checkIns;
  }

  // Each move starts and ends on the main hub.
  // forced: 0 a level, 1 the store, 2 the spin, 3 a check-in; -1 a random move.
  void Move(long& dayMoves, int forced = -1) {
    // Each entry is the first number of its range in the chain below: 34 falls to Store, 48 to
    // Spin, 84 to CheckIn. Changing a range there means changing this table too.
    static const int kForced[] = {0, 34, 48, 84};
    const int r = forced >= 0 ? kForced[forced] : Pick(0, 99);
    if (forced == 3 && lastCheckInDay >= 7) Reset();  // so that a day can be claimed
    // The numbers 0 to 99 give the moves their shares: 34 for levels, 14 for the store, 12 each
    // for the spin, the armoury and free cash, 16 for check-ins. Once seven days are claimed, the
    // last 2 of those go to Reset.
    if (r < 34)
      Level();
    else if (r < 48)
      Store();
    else if (r < 60)
      Spin();
    else if (r < 72)
      Armoury();
    else if (r < 84)
      FreeCash();
    else if (r < 98 || lastCheckInDay < 7)
      CheckIn(dayMoves);
    else
      Reset();
    // Asks for the prefs after every move, so at a kill the witness is at most one move old and
    // lastCheckInDay is current for the next choice.
    Witness();
  }

 private:
  void BackToHub(const std::string& click, const char* where) {
    ExpectPanels(Q("click " + click + "\npanels"), {"MainPanel", "TopPanel"}, where);
  }

  void Level() {
    ExpectPanels(Q("click MainPanel/PanelPlayClick\npanels"), {"LevelPanel", "TopPanel"}, "level list");
    if (Chance(0.3)) {
      // Another unlocked level than the last one played.
      const int k = Pick(0, 5);
      const std::string item = "LevelItem-" + std::to_string(k);
      // An active imgLock means locked, and a missing answer is taken as locked too. The closing
      // "scene" is there to give Q an answer to read.
      if (Active(item) && !Q("get " + item + "/imgLock").value("active", true)) Q("click " + item + "\nscene");
    }
    Q("click LevelPanel/PanelPlayClick\nuntil-scene Map 1200\nframes 1\nscene");
    for (int chain = 0;; ++chain) {
      const bool lose = Chance(0.08);
      if (!PlayLevel(lose)) {
        // Lost: back to the menu from the lose screen.
        Q("click MissionLosePanel/OnMenuClick\nuntil-scene Menu 600\nframes 1\nscene");
        break;
      }
      // Goes straight on at most three times, so one visit plays up to four levels before it
      // returns to the menu.
      if (chain < 3 && Chance(0.5) && Active("MissionWinPanel/OnNextLevelClick")) {
        Q("click MissionWinPanel/OnNextLevelClick\nframes 2\nscene");
        continue;
      }
      Q("click MissionWinPanel/OnMenuClick\nuntil-scene Menu 600\nframes 1\nscene");
      break;
    }
    ExpectPanels(Q("panels"), {"LevelPanel", "TopPanel"}, "back from the level");
    BackToHub("LevelPanel/PanelReturnClick", "hub after the level");
  }

  // Plays the running level to its win screen (true) or, when asked, loses it (false).
  bool PlayLevel(bool lose) {
    // Counts down to the defeat: with 2, two monsters are killed and then the level is lost; -1
    // means no defeat. If the monsters run out first the level is won after all, so the caller
    // must go by the return value, not by lose.
    int killsBeforeLosing = lose ? Pick(0, 6) : -1;
    for (int round = 0; round < 200; ++round) {
      const Json l = Q("level");
      // The defaults 0 and 1 keep an answer without these fields from looking like a finished
      // level.
      if (l.value("DeadEnemyNum", 0) >= l.value("TotalEnemyNum", 1)) break;
      const int live = l.value("live", 0);
      // No monster is on the field although the total is not reached; time must pass before there
      // is one to kill.
      if (live == 0) {
        Q("seconds 1.5\nscene");
        continue;
      }
      const int n = Pick(1, live);
      for (int k = 0; k < n; ++k) {
        if (killsBeforeLosing == 0) {
          const Json p = Q("kit lose\nseconds 3\npanels");
          for (const auto& name : p.value("panels", Json::array()))
            if (name == "MissionLosePanel") return false;
          throw OffPath{"no lose screen: " + p.dump()};
        }
        if (killsBeforeLosing > 0) --killsBeforeLosing;
        Q("kit kill 1\nscene");
        ++fig_.monsterKills;
      }
      // Lets 0.1 to 3.0 seconds pass about half the time, so kills come both in bursts and spread
      // out.
      if (Chance(0.5)) Q("seconds " + std::to_string(Pick(1, 30) / 10.0) + "\nscene");
    }
    // Waits up to 20 times half a second of game time for the win screen, then gives the session
    // up as off path.
    for (int wait = 0; wait < 20; ++wait) {
      const Json p = Q("seconds 0.5\npanels");
      for (const auto& name : p.value("panels", Json::array()))
        if (name == "MissionWinPanel") {
          ++fig_.levelsWon;
          return true;
        }
    }
    throw OffPath{"no win screen after the last monster"};
  }

  void Store() {
    Q("click MainPanel/OnStoreClick\nframes 1\nscene");
    // Items 0 to 2 share eight draws in ten; item 3 gets the other two.
    const int item = Pick(0, 9) < 8 ? Pick(0, 2) : 3;  // the weapon now and then
    const std::string buy = "StoreItem-" + std::to_string(item) + "/BuyButton";
    if (Active(buy)) Q("click " + buy + "\nscene");  // an owned weapon is not for sale
    if (Active("PopMenu/OnSureBuyClick")) {
      const int before = Q("pref Cash").value("value", 0);
      const int after = Q("click PopMenu/OnSureBuyClick\npref Cash").value("value", 0);
      // A purchase counts when the cash really fell, not because the button was clicked.
      if (after < before) ++fig_.purchases;
      if (Active("PopMenu/OnPopMenuClose")) Q("click PopMenu/OnPopMenuClose\nscene");
    }
    if (Active("PopPurchase/OnPopPurchaseClose")) {
      Q("click PopPurchase/OnPopPurchaseClose\nscene");
    }
    BackToHub("StorePanel/PanelReturnClick", "hub after the store");
  }

  void Spin() {
    Q("click MainPanel/OnSpinClick\nframes 1\nscene");
    const int spins = Pick(1, 3);
    for (int k = 0; k < spins; ++k) {
      Q("click SpinPanel/OnStartChouJiangClick\nseconds 3\nscene");
      // A spin counts when its reward panel appears. The buy-gold panel ends the visit instead,
      // and with neither panel the loop simply tries again.
      if (Active("PopRewardSubPanel/OnRewardSubPanelClose")) {
        ++fig_.spins;
        Q("click PopRewardSubPanel/OnRewardSubPanelClose\nscene");
      } else if (Active("PopBuyGoldSubPanel/OnBuySubPanelClose")) {
        Q("click PopBuyGoldSubPanel/OnBuySubPanelClose\nscene");
        break;
      }
    }
    if (Chance(0.5) && Active("SpinPanel/RewardStar")) Q("click SpinPanel/RewardStar\nscene");
    BackToHub("SpinPanel/PanelReturnClick", "hub after the spin");
  }

  void Armoury() {
    static const char* const kWeapons[] = {"M1911", "AssaultRifle2", "JTL", "Shotgun12", "SMG9", "Minigun"};
    Q("click MainPanel/OnWeaponClick\nframes 1\nscene");
    const std::string name = kWeapons[Pick(0, 5)];
    Q("click WeaponItems/" + name + "\nscene");
    if (Active("WeaponPanel/BuyButton")) {
      // The lock value is 0 once the weapon is unlocked; an absent value defaults to 1 and is not
      // counted as a buy.
      const Json after = Q("click WeaponPanel/BuyButton\npref Weapon-" + name + "-Lock");
      if (after.value("value", 1) == 0) ++fig_.armouryBuys;
    } else if (Chance(0.5) && Active("WeaponPanel/EquipButton")) {
      Q("click WeaponPanel/EquipButton\nscene");
    } else if (Chance(0.3) && Active("WeaponPanel/UnEquipButton")) {
      Q("click WeaponPanel/UnEquipButton\nscene");
    }
    BackToHub("WeaponPanel/PanelReturnClick", "hub after the armoury");
  }

  void FreeCash() {
    if (!Active("TopPanel/OnFreeCoinClick")) return;
    const int before = Q("pref Cash").value("value", 0);
    const int after = Q("click TopPanel/OnFreeCoinClick\nseconds 1\npref Cash").value("value", 0);
    if (after > before) ++fig_.freeCash;
  }

  // Leaves the hub for the cover, moves the clock one day on and claims the day there. dayMoves
  // belongs to RunKillHarness and outlives the session, so the next StartUp can repeat the
  // advance.
  void CheckIn(long& dayMoves) {
    ExpectPanels(Q("click MainPanel/PanelReturnClick\npanels"), {"CoverPanel"}, "to the cover");
    ++dayMoves;  // counted when sent: a later start may be a day ahead, never behind
    Q("clock add 86401\nclick CoverPanel/OnQianDaoClick\nframes 1\nscene");
    CheckInHere();
    ExpectPanels(Q("click CheckInPanel/PanelReturnClick\npanels"), {"CoverPanel"}, "check-in closed");
    ExpectPanels(Q("click CoverPanel/PanelPlayClick\npanels"), {"MainPanel", "TopPanel"}, "hub after the check-in");
  }

  // The developer's reset, once the check-in days are used up, so they can come round again.
  void Reset() {
    // Counts as done when LastQianDaoDay is gone from the prefs afterwards.
    if (Q("key C\nclick ResetPanel/OnSureResetClick\npref LastQianDaoDay").value("absent", false)) ++fig_.resets;
  }

  Game& game_;
  JournalTail& tail_;
  std::mt19937_64& rng_;
  HarnessFigures& fig_;
};

// ---- checking the file against the journal ----

class Checker {
 public:
  explicit Checker(HarnessFigures& fig) : fig_(fig) {}

  // Keeps the message only; the caller must raise the matching counter, since Passed looks at the
  // counters and not at the messages.
  void Fail(const std::string& what) {
    if (fig_.failures.size() < kMaxFailuresKept) fig_.failures.push_back(what);
  }

  // Compares the file with what the journal acknowledged on top of the previous state.
  // Afterwards the file's contents are the state the next trial builds on.
  void Check(int trial, const std::string& journalPath, const FileRead& file, const std::optional<Json>& witness,
             long witnessFrom, bool killed) {
    const std::string where = "trial " + std::to_string(trial) + ": ";
    if (!file.readable) {
      ++fig_.integrityFailures;
      Fail(where + "store file unreadable: " + file.error);
    } else if (file.integrity != "ok") {
      ++fig_.integrityFailures;
      Fail(where + "integrity_check: " + file.integrity);
    }

    // Replay the journal.
    const std::string text = ReadFile(journalPath);
    std::vector<JournalLine> lines;
    size_t at = 0;
    while (at < text.size()) {
      const size_t nl = text.find('\n', at);
      if (nl == std::string::npos) {
        // A kill during the last line's write(2) can cut it where it crosses a page: that line
        // acknowledged nothing, and its write counts as the one in flight. Only a kill can.
        if (!killed) {
          ++fig_.harnessErrors;
          Fail(where + "torn journal line: " + text.substr(at));
        } else {
          ++fig_.tornJournalEnds;
        }
        break;
      }
      auto l = ParseJournalLine(text.substr(at, nl - at));
      if (!l) {
        ++fig_.harnessErrors;
        Fail(where + "unreadable journal line: " + text.substr(at, nl - at));
      } else {
        lines.push_back(*l);
      }
      at = nl + 1;
    }
    // Starts from the file as the previous trial left it and applies acknowledged writes in order.
    // A begin for Cash = 50 with its done and stored true makes 50 the required value; with the
    // begin alone, the old value and 50 are both accepted.
    StoreMap expect = state_;
    std::optional<JournalLine> pending;
    bool anyWrite = false;
    for (const auto& l : lines) {
      if (l.op == JournalLine::Open) continue;
      anyWrite = true;
      if (l.op == JournalLine::Begin) {
        // Writes must come one at a time, so at most one can be open at the end. The rules for a
        // write in flight below depend on that.
        if (pending) {
          ++fig_.harnessErrors;
          Fail(where + "journal: a write began before the previous one returned");
        }
        pending = l;
        continue;
      }
      // A done must match the open begin by seq. On a mismatch nothing is applied, because it is
      // unclear which write was acknowledged.
      if (!pending || pending->seq != l.seq) {
        ++fig_.harnessErrors;
        Fail(where + "journal: done without its begin");
        pending.reset();
        continue;
      }
      pending.reset();
      if (!l.stored) continue;  // the store refused it: nothing acknowledged
      ++fig_.acknowledgedWrites;
      if (l.deleteAll)
        expect.clear();
      else
        expect[l.key] = l.value;
    }
    if (killed) {
      // Neither a begin nor a done was journalled: the kill fell into start-up or before the first
      // change.
      if (!anyWrite) ++fig_.killsBeforeFirstWrite;
      if (pending) ++fig_.killsWithWriteInFlight;
    } else if (pending) {
      ++fig_.harnessErrors;
      Fail(where + "clean exit with a write still open in the journal");
    }

    if (!file.readable) {
      state_ = expect;  // nothing to compare; carry on from what should be there
      return;
    }

    // Takes the keys of both sides: those missing from the file reveal lost writes, those unknown
    // to the journal reveal unexpected values.
    std::set<std::string> keys;
    for (auto& [k, v] : expect) keys.insert(k);
    for (auto& [k, v] : file.values) keys.insert(k);
    bool deleteAllKept = false;
    if (pending && pending->deleteAll) {
      // All or nothing: either every old value is there or the file is empty.
      if (file.values.empty() && !expect.empty()) {
        deleteAllKept = true;
        ++fig_.inFlightWritesKept;
      }
    }
    for (const auto& key : keys) {
      ++fig_.keysCompared;
      const auto want = Lookup(expect, key);
      const auto got = Lookup(file.values, key);
      if (deleteAllKept) continue;
      if (got == want) continue;
      // The unacknowledged write may have landed. The old value passed the test above, the new one
      // passes here, and any third value, or a vanished one, is a failure.
      if (pending && !pending->deleteAll && pending->key == key && got && *got == pending->value) {
        ++fig_.inFlightWritesKept;
        continue;
      }
      if (want) {
        ++fig_.lostWrites;
        Fail(where + "lost write: " + key + " should be " + want->Show() + ", file has " + ShowOpt(got));
      } else {
        ++fig_.unexpectedValues;
        Fail(where + "unexpected value: " + key + " = " + ShowOpt(got) + " was never written");
      }
    }

    // Apart from the journal: what the game last answered must be there too, unless the
    // journal shows that key written (or everything deleted) since that question was asked.
    if (witness) CheckWitness(where, *witness, witnessFrom, text, file);

    // Takes over the file, not the expectation: an in-flight write that landed becomes part of the
    // base, and a loss already reported is not reported again in each later trial.
    state_ = file.values;
    Progress(file.values);
  }

 private:
  void CheckWitness(const std::string& where, const Json& witness, long from, const std::string& text,
                    const FileRead& file) {
    // Journal lines from index `from` on (counting the open line too, as the tail did).
    std::map<std::string, std::vector<PVal>> laterValues;
    bool laterDeleteAll = false;
    long index = 0;
    size_t at = 0;
    while (at < text.size()) {
      const size_t nl = text.find('\n', at);
      if (nl == std::string::npos) break;
      if (index >= from) {
        // Uses begin lines, not done lines, because a write cut off by the kill may have reached
        // the file without its done.
        if (auto l = ParseJournalLine(text.substr(at, nl - at)); l && l->op == JournalLine::Begin) {
          if (l->deleteAll)
            laterDeleteAll = true;
          else
            laterValues[l->key].push_back(l->value);
        }
      }
      ++index;
      at = nl + 1;
    }
    const Json& prefs = witness.value("prefs", Json::object());
    std::set<std::string> keys;
    for (auto it = prefs.begin(); it != prefs.end(); ++it) keys.insert(it.key());
    // Adds the file's keys, so a value that the game did not mention and nobody wrote later is
    // caught as well.
    for (auto& [k, v] : file.values) keys.insert(k);
    for (const auto& key : keys) {
      std::optional<PVal> seen;
      if (prefs.contains(key)) {
        const Json& e = prefs[key];
        const std::string kind = e[0].get<std::string>();
        PVal v;
        if (kind == "int") {
          v.kind = PVal::Int;
          v.i = e[1].get<int32_t>();
        } else if (kind == "float") {
          if (!e[1].is_number()) continue;  // infinities answer as null: nothing to compare
          v = FloatVal(static_cast<float>(e[1].get<double>()));
        } else {
          v.kind = PVal::Text;
          v.text = e[1].get<std::string>();
        }
        seen = v;
      }
      const auto got = Lookup(file.values, key);
      if (got == seen) continue;
      // A missing key is excused by a delete of everything alone; the journal has no line that
      // removes a single key.
      if (!got && laterDeleteAll) continue;
      if (got) {
        const auto& later = laterValues[key];
        // Any later value for the key will do, not just the last. Which one should have survived
        // was settled by the replay in Check.
        if (std::find(later.begin(), later.end(), *got) != later.end()) continue;
      }
      ++fig_.witnessMismatches;
      Fail(where + "the game answered " + key + " = " + ShowOpt(seen) + ", the file has " + ShowOpt(got));
    }
  }

  void Progress(const StoreMap& m) {
    // Collects distinct amounts over all trials; the figure shows that play really changed the
    // store.
    if (auto c = Lookup(m, "Cash"); c && c->kind == PVal::Int) cash_.insert(c->i);
    fig_.cashValuesSeen = static_cast<int>(cash_.size());
    int levels = 0, weapons = 0;
    for (auto& [k, v] : m) {
      // A level counts as unlocked when its lock value is the int 0, and the weapons below follow
      // the same rule for keys such as Weapon-M1911-Lock.
      if (k.rfind("SelectScene-", 0) == 0 && k.find("-LevelLock-") != std::string::npos && v.kind == PVal::Int &&
          v.i == 0)
        ++levels;
      if (k.rfind("Weapon-", 0) == 0 && k.size() > 5 && k.compare(k.size() - 5, 5, "-Lock") == 0 &&
          v.kind == PVal::Int && v.i == 0)
        ++weapons;
    }
    // Keeps the highest count of any trial, so a reset that empties the store does not lower it.
    fig_.maxUnlockedLevels = std::max(fig_.maxUnlockedLevels, levels);
    fig_.maxWeaponsUnlocked = std::max(fig_.maxWeaponsUnlocked, weapons);
    if (auto d = Lookup(m, "LastQianDaoDay"); d && d->kind == PVal::Int)
      fig_.maxCheckInDay = std::max(fig_.maxCheckInDay, d->i);
  }

  HarnessFigures& fig_;
  StoreMap state_;  // the file after the previous trial
  std::set<int32_t> cash_;
};

// Watches the journal and kills the game as planned.
void Watch(Game& game, const std::string& journal, const KillPlan& plan, const std::atomic<bool>& stop,
           std::atomic<bool>& fired) {
  if (plan.mode == KillPlan::None) return;
  auto pause = [] { std::this_thread::sleep_for(std::chrono::microseconds(50)); };
  if (plan.mode == KillPlan::AtWallTime) {
    // Counts from the fork, so the delay covers process start-up as well.
    const auto when = game.Started() + std::chrono::microseconds(plan.wallUs);
    while (!stop && Clock::now() < when) pause();
  } else {
    // This thread has a tail of its own: JournalTail has no lock and must not be shared with the
    // player's.
    JournalTail tail(journal);
    while (!stop) {
      tail.Poll();
      const long seen = plan.atBegin ? tail.Begun() : tail.Done();
      if (seen >= plan.writes) break;
      // For writes = 10 aimed at a begin, it sleeps between polls until 9 begins are seen and then
      // polls without rest, as a 50 microsecond sleep could outlast the write.
      if (!plan.atBegin || seen + 1 < plan.writes) pause();  // close to an aimed write: no sleeping
    }
    const auto when = Clock::now() + std::chrono::microseconds(plan.delayUs);
    // Spins instead of sleeping, because a sleep may overrun a delay of a few microseconds by far.
    while (!stop && Clock::now() < when) {
    }
  }
  // fired is set only when this call sent the signal, which separates a planned kill from a game
  // that ended by itself.
  if (!stop && game.Kill()) fired = true;
}

}  // namespace

bool HarnessFigures::Passed() const {
  // Besides the absence of errors it asks for exactly one clean exit, so a run that never finished
  // a session normally cannot pass.
  return lostWrites == 0 && unexpectedValues == 0 && witnessMismatches == 0 && integrityFailures == 0 &&
         badFileErrors == 0 && harnessErrors == 0 && cleanExits == 1;
}

// Holds the figures without the failure texts, which Summary prints. Seconds are rounded to
// tenths: 12.34 becomes 12.3.
Json HarnessFigures::ToJson() const {
  return Json{{"trials", trials},
              {"sigkills", sigkills},
              {"kills_at_write_count", killsAtWriteCount},
              {"kills_at_wall_time", killsAtWallTime},
              {"kills_before_first_write", killsBeforeFirstWrite},
              {"kills_with_write_in_flight", killsWithWriteInFlight},
              {"in_flight_writes_kept", inFlightWritesKept},
              {"torn_journal_ends", tornJournalEnds},
              {"clean_exits", cleanExits},
              {"acknowledged_writes_checked", acknowledgedWrites},
              {"keys_compared", keysCompared},
              {"lost_writes", lostWrites},
              {"unexpected_values", unexpectedValues},
              {"witness_mismatches", witnessMismatches},
              {"integrity_failures", integrityFailures},
              {"bad_file_errors", badFileErrors},
              {"harness_errors", harnessErrors},
              {"monster_kills", monsterKills},
              {"levels_won", levelsWon},
              {"purchases", purchases},
              {"armoury_buys", armouryBuys},
              {"spins", spins},
              {"check_ins", checkIns},
              {"free_cash", freeCash},
              {"resets", resets},
              {"cash_values_seen", cashValuesSeen},
              {"max_unlocked_levels", maxUnlockedLevels},
              {"max_check_in_day", maxCheckInDay},
              {"max_weapons_unlocked", maxWeaponsUnlocked},
              {"seconds", std::round(seconds * 10) / 10},
              {"passed", Passed()}};
}

std::string HarnessFigures::Summary() const {
  std::ostringstream s;
  s << trials << " sessions, " << sigkills << " SIGKILLs (" << killsAtWriteCount << " after a write count, "
    << killsAtWallTime << " at a wall time; " << killsBeforeFirstWrite << " before the first write, "
    << killsWithWriteInFlight << " with a write in flight, " << inFlightWritesKept << " of those kept; "
    << tornJournalEnds << " cut the journal's last line), "
    << cleanExits << " clean exit\n"
    << acknowledgedWrites << " acknowledged writes checked over " << keysCompared << " key comparisons: "
    << lostWrites << " lost, " << unexpectedValues << " unexpected, " << witnessMismatches
    << " answers lost; integrity failures " << integrityFailures << ", bad-file errors " << badFileErrors
    << ", harness errors " << harnessErrors << "\n"
    << "played: " << monsterKills << " monster kills, " << levelsWon << " levels won, " << purchases
    << " store purchases, " << armouryBuys << " armoury buys, " << spins << " spins, " << checkIns
    << " check-ins, " << freeCash << " free-cash videos, " << resets << " resets\n"
    << "progress in the file: " << cashValuesSeen << " cash values, up to " << maxUnlockedLevels
    << " levels and " << maxWeaponsUnlocked << " weapons unlocked, check-in day up to " << maxCheckInDay << "\n"
    << (Passed() ? "PASS" : "FAIL") << " in " << std::round(seconds * 10) / 10 << " s\n";
  for (const auto& f : failures) s << "  " << f << "\n";
  return s.str();
}

// Checks a single store and journal pair without starting a game. The state before it is taken as
// empty, so the journal must cover every value in the store. Read the single counters of the
// result: Passed wants a clean exit, and none is counted on this path.
HarnessFigures CheckStoreAgainstJournal(const std::string& storePath, const std::string& journalPath, bool killed) {
  HarnessFigures fig;
  Checker checker(fig);
  checker.Check(0, journalPath, ReadStore(storePath), std::nullopt, 0, killed);
  return fig;
}

// Runs options.trials killed sessions and one clean session on the same store. Throws when the
// working directory, the socket pair or the fork cannot be had; what goes wrong inside a session
// is counted in the figures instead.
HarnessFigures RunKillHarness(const HarnessOptions& options) {
  HarnessFigures fig;
  const auto began = Clock::now();
  std::string work = options.workDir;
  if (work.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "ravelmoor-kill-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and tmpl
    // holds the real name afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    work = tmpl;
  }
  fig.workDir = work;
  const std::string data = work + "/data";
  // All trials share this directory, since each builds on the store the last one left. Checker
  // starts from an empty state, so a store already lying in a given workDir would be reported as
  // unexpected values.
  fs::create_directories(data);

  // The seed fixes the sequence of draws, not the run: kills land by real time, and how many draws
  // a session uses up depends on when it dies.
  std::mt19937_64 rng(options.seed);
  Checker checker(fig);
  long dayMoves = 0;

  // Runs to options.trials inclusive: with 50 there are 50 sessions to be killed and a 51st that
  // must exit cleanly.
  for (int trial = 0; trial <= options.trials; ++trial) {
    const bool clean = trial == options.trials;
    const std::string journal = work + "/journal-" + std::to_string(trial) + ".ndjson";
    const std::string errPath = work + "/stderr-" + std::to_string(trial) + ".txt";
    KillPlan plan;
    if (!clean) {
      // Three plans in four go by the write count, the rest by time since the start.
      if (std::uniform_int_distribution<int>(0, 99)(rng) < 75) {
        plan.mode = KillPlan::AfterWrites;
        plan.writes = std::uniform_int_distribution<long>(1, 90)(rng);
        // A third of them aim at a write in progress: right after it began, with no delay
        // beyond the time it takes to see the line.
        plan.atBegin = std::uniform_int_distribution<int>(0, 2)(rng) == 0;
        plan.delayUs = plan.atBegin ? 0 : std::uniform_int_distribution<int>(0, 3000)(rng);
      } else {
        plan.mode = KillPlan::AtWallTime;
        // Half of them in the first moments (start-up, the first scene), half anywhere.
        const int top = std::uniform_int_distribution<int>(0, 1)(rng) ? 60000 : 1500000;
        plan.wallUs = std::uniform_int_distribution<int>(0, top)(rng);
      }
    }
    // Setting the lowest bit makes the seed odd, so it cannot be 0.
    const uint64_t gameSeed = rng() | 1;

    ++fig.trials;
    std::optional<Json> witness;
    long witnessFrom = 0;
    bool killed = false;
    {
      Game game({options.binary, "--headless", "--data-dir", data, "--seed", std::to_string(gameSeed),
                 "--write-journal", journal},
                errPath);
      // Declared before the thread that holds references to them, and the thread is joined before
      // this block ends.
      std::atomic<bool> stop{false}, fired{false};
      std::thread watcher(Watch, std::ref(game), journal, plan, std::cref(stop), std::ref(fired));
      JournalTail tail(journal);
      Player player(game, tail, rng, fig);
      std::string offPath;
      try {
        player.StartUp(dayMoves);
        // Takes a first witness before any move, so a kill during the first move still has an
        // answer to check against.
        player.Witness();
        const int moves = clean ? 12 : kMaxActionsPerTrial;
        // The clean session starts with one move of each kind that makes progress, so the
        // run is sure to show levels, cash, purchases and check-in days moving.
        for (int m = 0; m < moves; ++m) player.Move(dayMoves, clean && m < 4 ? m : -1);
        if (clean) {
          // After quit the stream must simply end; GameGone is the expected outcome here, and any
          // answer is an error.
          game.Send("quit\n");
          try {
            game.Read();
            offPath = "answer after quit";
          } catch (const GameGone&) {
          }
        } else {
          game.Kill();  // the plan never came due: end it here
          fired = true;
        }
      } catch (const GameGone&) {
      } catch (const OffPath& e) {
        offPath = e.why;
      }
      // Stops and joins the watcher before Reap, so it cannot signal a pid that has already been
      // given back.
      stop = true;
      watcher.join();
      if (!offPath.empty()) {
        // Off the path: the session is over, however the game is doing.
        game.Kill();
        ++fig.harnessErrors;
        checker.Fail("trial " + std::to_string(trial) + ": " + offPath + " (see " + errPath + ")");
      }
      const int status = game.Reap();
      // Goes by the wait status, since a signal can also be sent to a game that has exited but is
      // not yet reaped. Checker needs the true cause: it allows a torn journal line after a kill
      // only.
      killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      // A kill made because the session was off path is left out of the sigkills figure. A SIGKILL
      // that the harness did not send leaves fired false and falls through to the error branches.
      if (killed && fired && offPath.empty()) {
        ++fig.sigkills;
        if (plan.mode == KillPlan::AtWallTime)
          ++fig.killsAtWallTime;
        else
          ++fig.killsAtWriteCount;
      } else if (clean) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && offPath.empty()) {
          ++fig.cleanExits;
        } else {
          ++fig.harnessErrors;
          checker.Fail("clean trial ended with status " + std::to_string(status));
        }
      } else if (offPath.empty()) {
        ++fig.harnessErrors;
        checker.Fail("trial " + std::to_string(trial) + ": the game ended on its own, status " +
                     std::to_string(status) + " (see " + errPath + ")");
      }
      witness = player.witness;
      witnessFrom = player.witnessFrom;
    }

    // Read once the process is gone, so nothing can change the file during the check.
    const FileRead file = ReadStore(data + "/prefs.sqlite3");
    // Must run for every trial, failed sessions included, because it also carries the store's
    // state over to the next one.
    checker.Check(trial, journal, file, witness, witnessFrom, killed);
    if (options.progress) {
      std::ostringstream line;
      line << "trial " << trial << (clean ? " (clean)" : killed ? " killed" : " ended") << ": "
           << fig.acknowledgedWrites << " acknowledged writes so far, " << fig.lostWrites << " lost";
      options.progress(line.str());
    }
  }

  fig.seconds = std::chrono::duration<double>(Clock::now() - began).count();
  // The directory is removed only if it was created here, was not asked for, and the run passed;
  // after a failure the store, journals and stderr files stay for study. workDir is cleared so
  // that it does not name a deleted directory.
  if (options.workDir.empty() && !options.keepWorkDir && fig.Passed()) {
    std::error_code ec;
    fs::remove_all(work, ec);
    fig.workDir.clear();
  }
  return fig;
}

}  // namespace reliability
