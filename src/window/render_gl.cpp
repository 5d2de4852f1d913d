/*
 * Holds the GL state and objects around drawing: stencil steps for nested masks, texture upload
 * with mipmaps averaged on the CPU, and the target a frame is drawn into. A target gets its size
 * from Resize, is bound and cleared by BeginFrame or BeginClear, and can then be read back or
 * copied to the window. After UseWindow its frame buffer name stays 0, which GL takes as the
 * window's own buffer, so the same binding code serves both cases.
 */
#include "window/render_gl.h"

// Must stand before the include: glcorearb.h declares the GL functions themselves only when this
// is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace window {

void SetMaskStep(MaskStep step, int depth) {
  if (step == MaskStep::Use) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (depth <= 0) {
      glDisable(GL_STENCIL_TEST);
      return;
    }
    glEnable(GL_STENCIL_TEST);
    // Passes only where every mask around has been counted, and the stencil stays as it is while
    // drawing.
    glStencilFunc(GL_EQUAL, depth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    return;
  }
  glEnable(GL_STENCIL_TEST);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // A mask is written only inside the masks around it, so nested masks intersect.
  glStencilFunc(GL_EQUAL, depth, 0xFF);
  // Write takes the depth outside the new mask, Erase the depth inside it: Write at 1 turns 1 into
  // 2, Use at 2 draws there, and Erase at 2 brings it back to 1.
  glStencilOp(GL_KEEP, GL_KEEP, step == MaskStep::Write ? GL_INCR : GL_DECR);
}

void UploadTexture(unsigned* texture, int w, int h, TexelKind kind, const uint8_t* pixels) {
  if (!*texture) glGenTextures(1, texture);
  const bool rgba = kind == TexelKind::Rgba;
  glBindTexture(GL_TEXTURE_2D, *texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, rgba ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows come tightly packed; with GL's default alignment of 4, a one-channel row 5 pixels wide
  // would be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, w, h, 0, rgba ? GL_RGBA : GL_RED, GL_UNSIGNED_BYTE, pixels);
  if (rgba) {
    // Smaller levels averaged here: the driver's own mipmap making costs the software renderer
    // a shader of its own, prepared the first time at a tenth of a second.
    std::vector<uint8_t> level(pixels, pixels + static_cast<size_t>(w) * h * 4), next;
    int lw = w, lh = h;
    // Goes down to 1 x 1 (5 x 2, 2 x 1, 1 x 1), since the mipmap filter needs the whole chain for
    // the texture to be complete.
    for (int n = 1; lw > 1 || lh > 1; ++n) {
      const int nw = std::max(1, lw / 2), nh = std::max(1, lh / 2);
      next.assign(static_cast<size_t>(nw) * nh * 4, 0);
      for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x)
          for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int dy = 0; dy < 2; ++dy)
              for (int dx = 0; dx < 2; ++dx) {
                // The clamp matters once one side has shrunk to 1: its single row or column is
                // then counted twice, so the sum still has four samples.
                const int sx = std::min(lw - 1, x * 2 + dx), sy = std::min(lh - 1, y * 2 + dy);
                sum += level[(static_cast<size_t>(sy) * lw + sx) * 4 + c];
              }
            // Adding 2 rounds to the nearest: a sum of 6 gives 2, a sum of 5 gives 1.
            next[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
          }
      glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
      level.swap(next);
      lw = nw;
      lh = nh;
    }
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

FrameTarget::~FrameTarget() { Release(); }

void FrameTarget::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = colour_ = depth_ = 0;
  // A zero size makes the next Resize start over; window_ is kept, so the target stays on the
  // window.
  w_ = h_ = 0;
}

void FrameTarget::UseWindow() {
  Release();
  window_ = true;
}

bool FrameTarget::Resize(int w, int h, std::string* error) {
  if (w == w_ && h == h_ && (fbo_ || window_)) return true;
  Release();
  if (w <= 0 || h <= 0) {
    if (error) *error = "frame buffer needs a size";
    return false;
  }
  if (window_) {
    w_ = w;
    h_ = h;
    return true;
  }
  glGenFramebuffers(1, &fbo_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // The size is stored only on success, so after a failure the next call tries again.
    Release();
    if (error) *error = "frame buffer incomplete (status " + std::to_string(status) + ")";
    return false;
  }
  w_ = w;
  h_ = h;
  return true;
}

void FrameTarget::BeginFrame(const UiView& view) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, w_, h_);
  // glClear obeys the scissor, so one left on would keep the clear from the bars.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The backdrop of the reference area; GL counts rows from the bottom.
  const glm::vec2 a = view.AreaMin(), b = view.AreaMax();
  const int x0 = static_cast<int>(std::lround(a.x)), x1 = static_cast<int>(std::lround(b.x));
  // The flip swaps the edges: with h_ 720, an area from 100 to 700 down the screen becomes rows 20
  // to 620.
  const int y0 = static_cast<int>(std::lround(h_ - b.y)), y1 = static_cast<int>(std::lround(h_ - a.y));
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  glClearColor(0.055f, 0.06f, 0.075f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

void FrameTarget::BeginClear(float r, float g, float b, float a) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, w_, h_);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(r, g, b, a);
  glClearDepth(1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

bool FrameTarget::Read(std::vector<uint8_t>& rgba, std::string* error, bool keepAlpha) const {
  // A window target has no buffer name of its own, so its size tells whether it has been set up.
  if (!fbo_ && !(window_ && w_ > 0)) {
    if (error) *error = "nothing drawn yet";
    return false;
  }
  const size_t stride = static_cast<size_t>(w_) * 4;
  std::vector<uint8_t> raw(stride * static_cast<size_t>(h_));
  while (glGetError() != GL_NO_ERROR) {
  }  // only the read's own errors count
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
    if (error) *error = "reading the frame failed (GL error " + std::to_string(err) + ")";
    return false;
  }
  rgba.resize(raw.size());
  // GL gives the bottom row first, so row 0 of the result is taken from raw row h_ - 1.
  for (int y = 0; y < h_; ++y)
    std::memcpy(rgba.data() + stride * static_cast<size_t>(y), raw.data() + stride * static_cast<size_t>(h_ - 1 - y),
                stride);
  if (!keepAlpha)
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

void FrameTarget::CopyToWindow(int w, int h) const {
  if (window_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, w_, h_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace window
