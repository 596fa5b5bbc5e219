/*
 * Creates image surfaces, leaving small ones to cairo and placing those of 2 MiB or more in an
 * anonymous mapping. The mapping's record is attached to the surface as user data, so cairo unmaps
 * the pixels when the last reference goes.
 */
#include "ImageSurface.h"

#include <sys/mman.h>

#include <cstddef>

namespace iplug::igraphics {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct Mapping {
  void* address;
  std::size_t length;
};

void Unmap(void* mapping) {
  const auto* m = static_cast<Mapping*>(mapping);
  munmap(m->address, m->length);
  delete m;
}

// cairo reports failure through an error surface, not a null pointer; this turns one into the
// other.
cairo_surface_t* Checked(cairo_surface_t* s) {
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
  cairo_surface_destroy(s);
  return nullptr;
}

}  // namespace

cairo_surface_t* CreateImageSurface(cairo_format_t format, int width, int height) {
  const int stride = cairo_format_stride_for_width(format, width);
  if (width <= 0 || height <= 0 || stride <= 0) return Checked(cairo_image_surface_create(format, width, height));
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  if (bytes < kHugePage) return Checked(cairo_image_surface_create(format, width, height));

  // Rounds up to whole huge pages: 8294400 bytes (1920 x 1080 at 4 bytes each) become 4 pages,
  // 8388608 bytes.
  const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) return nullptr;
  // Only advice: without huge pages the mapping works as well, more slowly.
  madvise(address, length, MADV_HUGEPAGE);
  cairo_surface_t* s = Checked(cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(address), format, width, height, stride));
  static cairo_user_data_key_t key;
  auto* mapping = new Mapping{address, length};
  // Until the user data is attached, destroying the surface does not free the mapping, so that is
  // done by hand here.
  if (!s || cairo_surface_set_user_data(s, &key, mapping, Unmap) != CAIRO_STATUS_SUCCESS) {
    if (s) cairo_surface_destroy(s);
    Unmap(mapping);
    return nullptr;
  }
  return s;
}

}  // namespace iplug::igraphics
