#pragma once

#include "IBitmap.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

// cairo's own tag, declared here so that the cache's users need not include cairo.
typedef struct _cairo_font_face cairo_font_face_t;  // NOLINT(bugprone-reserved-identifier)
typedef struct _cairo_surface cairo_surface_t;

namespace iplug::igraphics {

// The decoded images and loaded fonts that every graphics context of the
// process shares. Each context is a user from its creation to its
// destruction; when the last one goes, the cache is emptied. Lookups and
// stores need the mutex held; AddUser and RemoveUser take it themselves.
class ResourceCache {
public:
  static ResourceCache& Instance();

  void AddUser();
  void RemoveUser();
  std::mutex& Mutex() { return mMutex; }

  APIBitmap* FindBitmap(const std::string& name, int scale) const;
  APIBitmap* StoreBitmap(const std::string& name, int scale,
                         std::unique_ptr<APIBitmap> bitmap);
  // The pixels decoded from a file with exactly these bytes, or nullptr: the
  // editor's knobs share a few designs under many names, and each design is
  // decoded once. The caller gets a reference of its own.
  cairo_surface_t* FindDecoded(const std::string& fileBytes) const;
  // Keeps a reference to `surface` for files with these bytes.
  void StoreDecoded(std::string fileBytes, cairo_surface_t* surface);
  // A face registered under `name`, or nullptr; the cache keeps its reference.
  cairo_font_face_t* FindFont(const std::string& name) const;
  // Takes over the caller's reference to `face`.
  void StoreFont(const std::string& name, cairo_font_face_t* face);

private:
  ResourceCache() = default;
  void Clear();

  std::mutex mMutex;
  int mUsers = 0;
  std::map<std::pair<std::string, int>, std::unique_ptr<APIBitmap>> mBitmaps;
  std::map<std::string, cairo_font_face_t*> mFonts;
  std::unordered_map<std::string, cairo_surface_t*> mDecoded;
};

}  // namespace iplug::igraphics
