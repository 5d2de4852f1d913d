// The menu's pictures as the screen makes them when first shown, from the committed models: one for
// every weapon of the armoury, every item the store and the rewards show and every scene
// choice, each a real drawing (the model on a clear ground, or a lit yard); a folder with a
// bad file loads the rest and names the bad one.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "window/world_view.h"
#include "game/data/catalogue.h"
#include "support/driver_run.h"
#include "platform/png_writer.h"
#include "window/render_models.h"
#include "window/render_pictures.h"
#include "window/render_window.h"
#include "window/render_world.h"

namespace {

const std::string kModels = std::string(RM_ASSET_DIR) + "/models";

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window::ScreenOptions o;
    o.offscreen = true;
    o.width = o.height = 64;
    std::string err;
    ASSERT_TRUE(screen_.Open(o, &err)) << err;  // for its GL context
  }
  // The committed models and both painters, as the screen readies them.
  void LoadModels() {
    std::string note, err;
    ASSERT_GT(models.LoadFolder(kModels, &note), 0);
    EXPECT_EQ(note, "");
    ASSERT_TRUE(painter.Init(&err)) << err;
    ASSERT_TRUE(plain.Init(&err, window::WorldPainter::Shading::Plain)) << err;
    painter.SetModels(&models);
    plain.SetModels(&models);
  }
  window::GameScreen screen_;
  window::ModelShelf models;
  window::WorldPainter painter, plain;
};

struct Read {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
};

Read Pixels(const window::PictureTexture& t) {
  Read r{t.width, t.height, std::vector<uint8_t>(static_cast<size_t>(t.width) * t.height * 4)};
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, r.rgba.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return r;
}

TEST_F(Pictures, EveryWeaponItemAndSceneGetsADrawnPicture) {
  ASSERT_NO_FATAL_FAILURE(LoadModels());
  std::vector<std::string> scenes;
  for (const auto& a : game::Catalogue::Game().arenas) scenes.emplace_back(a.picture);
  window::PictureShelf pictures;
  pictures.Prepare(plain, painter, models, window::ArenaPictures());

  std::vector<std::string> models_shown = {"item_bomb", "item_medkit", "item_supply_pack"};
  for (const auto& w : game::Catalogue::Game().weapons) models_shown.emplace_back(w.model);
  for (const std::string& name : models_shown) {
    SCOPED_TRACE(name);
    const window::PictureTexture* t = pictures.Find(name);
    ASSERT_NE(t, nullptr);
    const Read r = Pixels(*t);
    int opaque = 0;
    std::set<int> colours;
    for (size_t i = 0; i < r.rgba.size(); i += 4)
      if (r.rgba[i + 3] > 250) {
        ++opaque;
        colours.insert((r.rgba[i] >> 3) << 10 | (r.rgba[i + 1] >> 3) << 5 | (r.rgba[i + 2] >> 3));
      }
    const int all = r.w * r.h;
    EXPECT_GT(opaque, all / 20);      // the model is there, big enough to see
    EXPECT_LT(opaque, all * 3 / 4);   // on a clear ground, framed whole
    EXPECT_EQ(r.rgba[3], 0);          // a corner is clear
    EXPECT_GE(colours.size(), 30u);   // lit and shaded, not a flat fill
  }
  for (const std::string& name : scenes) {
    SCOPED_TRACE(name);
    const window::PictureTexture* t = pictures.Find(name);
    ASSERT_NE(t, nullptr);
    const Read r = Pixels(*t);
    std::set<int> colours;
    int opaque = 0;
    for (size_t i = 0; i < r.rgba.size(); i += 4) {
      opaque += r.rgba[i + 3] == 255;
      colours.insert((r.rgba[i] >> 3) << 10 | (r.rgba[i + 1] >> 3) << 5 | (r.rgba[i + 2] >> 3));
    }
    EXPECT_EQ(opaque, r.w * r.h);
    EXPECT_GE(colours.size(), 60u);
  }
  EXPECT_EQ(pictures.Find("coin"), nullptr);  // icons are drawn, not pictures
  EXPECT_EQ(pictures.Find("weapon_none"), nullptr);
  EXPECT_EQ(pictures.Notes(), "");
}

// Kept pictures: the first shelf draws and writes one; a second reads it back instead of
// drawing (a kept file changed on disk shows as changed); a damaged one is noted, drawn and
// written anew.
TEST_F(Pictures, ADrawnPictureIsKeptAndReadBackAndADamagedOneIsRedrawn) {
  ASSERT_NO_FATAL_FAILURE(LoadModels());
  std::string err;
  testsupport::TempDir dir;
  const std::string cache = dir.Path() + "/cache/pictures";
  auto keptFiles = [&] {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(cache, ec)) out.push_back(e.path().string());
    return out;
  };

  std::vector<uint8_t> drawn;
  {
    window::PictureShelf first;
    first.Prepare(plain, painter, models, {}, cache);
    const window::PictureTexture* t = first.Find("item_medkit");
    ASSERT_NE(t, nullptr);
    drawn = Pixels(*t).rgba;
  }
  const auto files = keptFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0].find("item_medkit-"), std::string::npos);

  // Painted over on disk: the next shelf shows the file, so it did not draw.
  const Read size{192, 192, {}};
  std::vector<uint8_t> magenta(static_cast<size_t>(size.w) * size.h * 4);
  for (size_t i = 0; i < magenta.size(); i += 4) magenta[i] = magenta[i + 2] = magenta[i + 3] = 255;
  // Under its own key, as the shelf writes it.
  std::string png;
  ASSERT_TRUE(platform::EncodePng(size.w, size.h, magenta, "ravelmoor picture",
                                  std::filesystem::path(files[0]).stem().string(), &png, &err))
      << err;
  std::ofstream(files[0], std::ios::binary | std::ios::trunc) << png;
  {
    window::PictureShelf second;
    second.Prepare(plain, painter, models, {}, cache);
    const window::PictureTexture* t = second.Find("item_medkit");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Pixels(*t).rgba, magenta);
  }

  std::ofstream(files[0], std::ios::trunc) << "damaged";
  {
    window::PictureShelf third;
    third.Prepare(plain, painter, models, {}, cache);
    const window::PictureTexture* t = third.Find("item_medkit");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Pixels(*t).rgba, drawn);
    EXPECT_EQ(third.Notes(), "picture item_medkit: " + files[0] + " is not this picture's file; drawn anew");
  }
  EXPECT_EQ(keptFiles(), files);
  EXPECT_GT(std::filesystem::file_size(files[0]), 1000u);  // a picture again
}

TEST_F(Pictures, AFolderWithABadFileLoadsTheRestAndNamesIt) {
  testsupport::TempDir dir;
  std::filesystem::copy_file(kModels + "/item_bomb.glb", dir.Path() + "/item_bomb.glb");
  std::ofstream(dir.Path() + "/broken.glb") << "not a model";
  window::ModelShelf models;
  std::string note;
  EXPECT_EQ(models.LoadFolder(dir.Path(), &note), 1);
  EXPECT_NE(models.Find(window::ModelKey("item_bomb")), nullptr);
  EXPECT_EQ(models.Find(window::ModelKey("broken")), nullptr);
  EXPECT_NE(note.find("broken.glb"), std::string::npos) << note;

  window::ModelShelf none;
  note.clear();
  EXPECT_EQ(none.LoadFolder(dir.Path() + "/missing", &note), 0);
  EXPECT_NE(note.find("missing"), std::string::npos) << note;
}

// The real game drawing the armoury off screen, with a tester's entry at a picture's cache name:
// a link's target is never written, a pipe never hangs the run, and another picture's file is
// refused; each is said once on standard error, drawn anew and replaced by a file of its own.
namespace cache_attacks {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Shows the armoury's pictures and says which; stderr holds what the shelf noted.
testsupport::DriverResult ShowArmoury(const std::string& cache) {
  testsupport::TempDir data;
  const std::string was = getenv("XDG_CACHE_HOME");
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  auto r = testsupport::RunDriver("frames 1\nclick CheckInPanel/PanelReturnClick\nclick CoverPanel/PanelPlayClick\n"
                                  "click MainPanel/OnWeaponClick\nframes 1\nshot " + data.Path() + "/armoury.png\n",
                                  data.Path(), {"--render", "offscreen"});
  setenv("XDG_CACHE_HOME", was.c_str(), 1);
  return r;
}

// The cache as the first start leaves it, made once for every case.
const std::string& FirstCache() {
  static testsupport::TempDir dir;
  static const bool made = [] {
    const auto r = ShowArmoury(dir.Path());
    EXPECT_EQ(r.status, 0) << r.stderrText;
    return true;
  }();
  (void)made;
  return dir.Path();
}

// The kept file of a picture in a cache.
std::string KeptFile(const std::string& cache, const std::string& picture) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(cache + "/ravelmoor/pictures", ec))
    if (e.path().filename().string().rfind(picture + "-", 0) == 0 && e.path().extension() == ".png") return e.path();
  return {};
}

struct Attack {
  const char* name;
  std::function<void(const std::string& file, const std::string& cache)> put;
  const char* said;
};
void PrintTo(const Attack& a, std::ostream* os) { *os << a.name; }

class PictureCacheAttack : public ::testing::TestWithParam<Attack> {};

TEST_P(PictureCacheAttack, ThePictureIsDrawnAnewAndKeptInItsOwnFile) {
  testsupport::TempDir cache;
  fs::copy(FirstCache(), cache.Path(), fs::copy_options::recursive);
  const std::string file = KeptFile(cache.Path(), "weapon_m1911");
  ASSERT_FALSE(file.empty());
  const std::string good = Bytes(file);
  const std::string outside = cache.Path() + "/outside.txt";
  std::ofstream(outside) << "keep me";
  GetParam().put(file, cache.Path());

  const auto second = ShowArmoury(cache.Path());
  ASSERT_EQ(second.status, 0) << second.stderrText;
  EXPECT_NE(second.stderrText.find("ravelmoor: picture weapon_m1911: " + file + " " + GetParam().said + "; drawn anew"),
            std::string::npos)
      << second.stderrText;
  EXPECT_EQ(Bytes(outside), "keep me") << "written through a link";
  EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
  EXPECT_EQ(Bytes(file), good);
  const auto third = ShowArmoury(cache.Path());
  ASSERT_EQ(third.status, 0) << third.stderrText;
  EXPECT_EQ(third.stderrText.find("ravelmoor: picture"), std::string::npos) << third.stderrText;
}

INSTANTIATE_TEST_SUITE_P(
    Render, PictureCacheAttack,
    ::testing::Values(
        Attack{"LinkToAFileOutside",
               [](const std::string& file, const std::string& cache) {
                 fs::remove(file);
                 fs::create_symlink(cache + "/outside.txt", file);
               },
               "is a symbolic link, not a file"},
        Attack{"Fifo",
               [](const std::string& file, const std::string&) {
                 fs::remove(file);
                 ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
               },
               "is a named pipe, not a file"},
        Attack{"AnotherPicturesFile",
               [](const std::string& file, const std::string& cache) {
                 fs::copy_file(KeptFile(cache, "weapon_smg9"), file, fs::copy_options::overwrite_existing);
               },
               "is not this picture's file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace cache_attacks

}  // namespace
