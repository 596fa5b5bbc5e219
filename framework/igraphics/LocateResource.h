#pragma once

#include <string>

namespace iplug {

// Finds a resource file by name and reports its full path in `result`. The
// places, in order: the Resources folder of the bundle that holds this module
// (Contents/Resources beside the module's own Contents/<arch> folder), the
// user's music folder / `subPath` / "Resources", then `name` as a plain path.
// The first two take only names whose extension is `type` (compared without
// regard to case). On Linux the bundle is the module's own, so `bundleID`
// selects nothing. An empty name is never found.
bool LocateResource(const char* name, const char* type, std::string& result,
                    const char* bundleID, const char* subPath);

// The extension of a resource name: the text after its last dot, or "" when
// it has none or a path separator follows that dot.
std::string ResourceExtension(const std::string& name);
// The name without its extension and the dot before it.
std::string ResourceStem(const std::string& name);

// The bundle's resource folder for a module at `modulePath`, or "" when the
// module does not sit in a bundle's Contents/<arch> folder.
std::string BundleResourcesFolder(const std::string& modulePath);

// The XDG music directory: XDG_MUSIC_DIR from user-dirs.dirs in
// $XDG_CONFIG_HOME (default ~/.config), else ~/Music; "" without a home.
std::string UserMusicFolder();

}  // namespace iplug
