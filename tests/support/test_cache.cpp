// Every program the tests start keeps its navigation meshes in a cache folder of the test run,
// never in the user's own: XDG_CACHE_HOME points there before any test runs, and the folder goes
// when the run ends.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class TestCacheFolder {
 public:
  TestCacheFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ravelmoor-cache-XXXXXX").string();
    if (mkdtemp(tmpl.data())) {
      path_ = tmpl;
      setenv("XDG_CACHE_HOME", path_.c_str(), 1);
    } else {
      setenv("XDG_CACHE_HOME", "/nonexistent/ravelmoor-test-cache", 1);  // unwritable: nothing kept
    }
  }
  ~TestCacheFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }

 private:
  std::string path_;
};

const TestCacheFolder testCache;

}  // namespace
