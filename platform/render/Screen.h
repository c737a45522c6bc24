#pragma once
// Size of the screen in pixels, as the game sees it. The render system keeps
// it in step with the window; headless runs keep the default 1280 x 720.
namespace platform {

class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static float Dpi() { return dpi_; }
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { if (dpi > 0) dpi_ = dpi; }
    // Screen never sleeps while set (kept for the mobile build).
    static inline bool sleepTimeoutNever = false;

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpi_ = 96.0f;
};

}  // namespace platform
