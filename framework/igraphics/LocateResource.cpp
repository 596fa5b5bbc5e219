/*
 * Turns a resource name into the path of an existing file. LocateResource builds candidates from
 * the name's stem and the wanted extension, first under the bundle folder derived from the
 * module's own path, then under the user's music folder, and finally tries the name untouched.
 * Nothing is cached, so each search reads the environment and the disk as it gets that far.
 */
#include "LocateResource.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <strings.h>

namespace iplug {
namespace {

namespace fs = std::filesystem;

// The error_code overload makes a failed lookup count as no file instead of throwing.
bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// A dot inside a folder name does not count: "a.b/knob" has no extension.
size_t ExtensionDot(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return dot;
  return name.find_first_of("/\\", dot) == std::string::npos ? dot
                                                              : std::string::npos;
}

std::string LastComponent(const std::string& name) {
  const size_t sep = name.find_last_of("/\\");
  return sep == std::string::npos ? name : name.substr(sep + 1);
}

// Looks up the address of a function linked into this module, which yields the module's file even
// when another program has loaded it.
std::string ThisModulePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&BundleResourcesFolder), &info) == 0 ||
      info.dli_fname == nullptr)
    return {};
  return info.dli_fname;
}

// The plug-in never changes its environment: reading it from any thread is safe.
std::string EnvOrEmpty(const char* var) {
  const char* v = std::getenv(var);  // NOLINT(concurrency-mt-unsafe)
  return v ? v : "";
}

}  // namespace

std::string ResourceExtension(const std::string& name) {
  const size_t dot = ExtensionDot(name);
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string ResourceStem(const std::string& name) {
  // Without an extension the position is npos, and substr returns the whole name.
  return name.substr(0, ExtensionDot(name));
}

std::string BundleResourcesFolder(const std::string& modulePath) {
  // Going up twice takes "P/Contents/arch/m.so" to "P/Contents", which gives
  // "P/Contents/Resources".
  const fs::path contents = fs::path(modulePath).parent_path().parent_path();
  if (contents.filename() != "Contents") return {};
  return (contents / "Resources").string();
}

std::string UserMusicFolder() {
  const std::string home = EnvOrEmpty("HOME");
  if (home.empty()) return {};
  std::string configHome = EnvOrEmpty("XDG_CONFIG_HOME");
  if (configHome.empty()) configHome = home + "/.config";

  std::ifstream dirs(configHome + "/user-dirs.dirs");
  const std::string key = "XDG_MUSIC_DIR=\"";
  for (std::string line; std::getline(dirs, line);) {
    // The key must open the line, so commented or indented entries are passed over. The first
    // usable entry wins.
    if (line.compare(0, key.size(), key) != 0) continue;
    const size_t end = line.find('"', key.size());
    if (end == std::string::npos) continue;
    std::string value = line.substr(key.size(), end - key.size());
    // The file's format allows only paths relative to $HOME or absolute ones.
    if (value.compare(0, 5, "$HOME") == 0) return home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return home + "/Music";
}

bool LocateResource(const char* name, const char* type, std::string& result,
                    const char* /*bundleID*/, const char* subPath) {
  result.clear();
  if (name == nullptr || *name == '\0') return false;
  const std::string n = name;
  const std::string t = type ? type : "";

  if (strcasecmp(ResourceExtension(n).c_str(), t.c_str()) == 0) {
    const std::string resources = BundleResourcesFolder(ThisModulePath());
    if (!resources.empty()) {
      // The bare file name goes first: "img/knob.png" is sought as "knob.png", then as
      // "img/knob.png". The extension is spelled as in `type`, so "knob.PNG" with type "png" finds
      // "knob.png".
      for (const std::string& stem :
           {ResourceStem(LastComponent(n)), ResourceStem(n)}) {
        std::string file = stem;
        file.append(".").append(t);
        const fs::path p = fs::path(resources) / file;
        if (IsFile(p)) {
          result = p.string();
          return true;
        }
      }
    }
    const std::string music = UserMusicFolder();
    if (!music.empty()) {
      const fs::path p = fs::path(music) / (subPath ? subPath : "") /
                         "Resources" /
                         (ResourceStem(LastComponent(n)) + "." + t);
      if (IsFile(p)) {
        result = p.string();
        return true;
      }
    }
  }
  // Reached also when the extension differs from `type`; a relative name is resolved against the
  // working directory.
  if (IsFile(n)) {
    result = n;
    return true;
  }
  return false;
}

}  // namespace iplug
