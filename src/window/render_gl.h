#pragma once
// The frame buffer every frame is drawn into, on screen or off: colour and depth of one size,
// read back for shots and copied to the window for display; or, in a window whose own buffer
// has depth and stencil, that buffer itself (nothing to copy). Needs a current GL 3.3 context.
#include <cstdint>
#include <string>
#include <vector>

#include "window/render_layout.h"

namespace window {

// Stencil masks clip children to round or turned parents; depth counts the masks nested so far.
// Write and Erase add or remove a mask shape drawn next (colour writes off); Use draws inside
// `depth` masks (none: the stencil is off).
enum class MaskStep { Write, Use, Erase };
void SetMaskStep(MaskStep step, int depth);

// Fills *texture (made when 0) with w x h pixels, clamped at the edges and smoothly scaled:
// RGBA with mipmaps for pictures, one channel for masks.
enum class TexelKind { Rgba, Grey };
void UploadTexture(unsigned* texture, int w, int h, TexelKind kind, const uint8_t* pixels);

class FrameTarget {
 public:
  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Makes the buffers that size (again, if the size changed).
  bool Resize(int w, int h, std::string* error);
  // Draws straight into the window's own back buffer from now on (it must have depth and
  // stencil): no buffers of its own, and showing a frame is only the swap. The software
  // renderer's copy of a whole frame into the window was a tenth of a two-core frame.
  void UseWindow();
  bool OnWindow() const { return window_; }
  int Width() const { return w_; }
  int Height() const { return h_; }
  // Binds it for drawing and clears it: black bars, and a dark backdrop inside the view's area.
  void BeginFrame(const UiView& view);
  // The pixels, RGBA, top row first; fully opaque unless keepAlpha (captures cut out on it).
  bool Read(std::vector<uint8_t>& rgba, std::string* error, bool keepAlpha = false) const;
  // Binds it for drawing and clears it all to one colour.
  void BeginClear(float r, float g, float b, float a);
  // Copies it onto the window's own frame buffer of that size (nothing to do on the window).
  void CopyToWindow(int w, int h) const;
  void Release();

 private:
  unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0;
  bool window_ = false;
};

}  // namespace window
