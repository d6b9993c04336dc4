/*
 * The overloads of one deleter let the compiler pick the matching libheif release call from the
 * pointer type, so early returns need no cleanup code. A null pointer is never passed on, as
 * unique_ptr skips its deleter then.
 */
#pragma once
// libheif objects owned by unique_ptr: each released by its own call.

#include <libheif/heif.h>

#include <memory>

namespace photo_app::imaging {

struct HeifRelease {
  void operator()(heif_context* p) const { heif_context_free(p); }
  void operator()(heif_image_handle* p) const { heif_image_handle_release(p); }
  void operator()(heif_image* p) const { heif_image_release(p); }
  void operator()(heif_encoder* p) const { heif_encoder_release(p); }
  void operator()(heif_encoding_options* p) const { heif_encoding_options_free(p); }
  void operator()(heif_color_profile_nclx* p) const { heif_nclx_color_profile_free(p); }
};

template <class T>
using HeifOwned = std::unique_ptr<T, HeifRelease>;

}  // namespace photo_app::imaging
