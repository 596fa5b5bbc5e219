/*
 * Holds bitmaps, decoded surfaces and font faces in maps owned by one process-wide instance. A
 * user count sets their lifetime: the RemoveUser that brings it to zero releases everything. Finds
 * and stores do not lock, so a caller holds Mutex() across a find and the store that follows a
 * miss.
 */
#include "ResourceCache.h"

#include <cairo.h>

namespace iplug::igraphics {

ResourceCache& ResourceCache::Instance() {
  static ResourceCache cache;
  return cache;
}

void ResourceCache::AddUser() {
  std::lock_guard<std::mutex> lock(mMutex);
  ++mUsers;
}

void ResourceCache::RemoveUser() {
  std::lock_guard<std::mutex> lock(mMutex);
  // Clear runs under the lock taken above; the mutex is not recursive, so Clear must not lock it.
  if (--mUsers == 0) Clear();
}

void ResourceCache::Clear() {
  mBitmaps.clear();
  for (auto& [name, face] : mFonts) cairo_font_face_destroy(face);
  mFonts.clear();
  for (auto& [bytes, surface] : mDecoded) cairo_surface_destroy(surface);
  mDecoded.clear();
}

APIBitmap* ResourceCache::FindBitmap(const std::string& name,
                                     int scale) const {
  const auto it = mBitmaps.find({name, scale});
  return it == mBitmaps.end() ? nullptr : it->second.get();
}

APIBitmap* ResourceCache::StoreBitmap(const std::string& name, int scale,
                                      std::unique_ptr<APIBitmap> bitmap) {
  auto& slot = mBitmaps[{name, scale}];
  // Storing under a name and scale already present destroys the earlier bitmap, and pointers
  // handed out for it dangle.
  slot = std::move(bitmap);
  return slot.get();
}

cairo_surface_t* ResourceCache::FindDecoded(const std::string& fileBytes) const {
  const auto it = mDecoded.find(fileBytes);
  return it == mDecoded.end() ? nullptr : cairo_surface_reference(it->second);
}

void ResourceCache::StoreDecoded(std::string fileBytes, cairo_surface_t* surface) {
  auto [it, inserted] = mDecoded.emplace(std::move(fileBytes), surface);
  // Only a new entry takes a reference; for known bytes the first surface stays.
  if (inserted) cairo_surface_reference(surface);
}

cairo_font_face_t* ResourceCache::FindFont(const std::string& name) const {
  const auto it = mFonts.find(name);
  return it == mFonts.end() ? nullptr : it->second;
}

void ResourceCache::StoreFont(const std::string& name,
                              cairo_font_face_t* face) {
  auto [it, inserted] = mFonts.emplace(name, face);
  if (!inserted) {
    // The cache owns one reference per entry, so the replaced face's is dropped here.
    cairo_font_face_destroy(it->second);
    it->second = face;
  }
}

}  // namespace iplug::igraphics
