#pragma once
// Compares a rendered frame with a stored PNG. CRUMPLE_UPDATE_GOLDEN=1
// rewrites the stored picture instead; the frame is always written to the
// temp folder so a failure can be looked at.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Window.h"
#include "platform/render/RenderSystem.h"

namespace testsupport {

// A hidden fixed-size window for offscreen frames; null where no GL context can be made.
inline std::unique_ptr<platform::Window> OffscreenWindow(int width, int height) {
    platform::Window::Settings ws;
    ws.width = width;
    ws.height = height;
    ws.hidden = true;
    ws.vsync = false;
    ws.resizable = false;
    return platform::Window::Create(ws);
}

struct GoldenTolerance {
    int channel = 8;              // a channel further off than this counts the byte as off
    double offFraction = 1.0 / 200;  // share of bytes allowed off
};

enum class GoldenOutcome { Compared, Written };

// rgba is bottom-up, as the renderer reads it. With Written the caller skips.
inline GoldenOutcome CompareWithGolden(const std::string& goldenPath, const std::vector<std::uint8_t>& rgba, int w,
                                       int h, GoldenTolerance tol = {}) {
    namespace fs = std::filesystem;
    const std::string actual = (fs::temp_directory_path() / (fs::path(goldenPath).stem().string() + "-actual.png")).string();
    platform::WritePng(actual, rgba, w, h);
    if (std::getenv("CRUMPLE_UPDATE_GOLDEN")) {
        fs::create_directories(fs::path(goldenPath).parent_path());
        EXPECT_TRUE(platform::WritePng(goldenPath, rgba, w, h)) << goldenPath;
        return GoldenOutcome::Written;
    }
    int gw = 0, gh = 0, gn = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* ref = stbi_load(goldenPath.c_str(), &gw, &gh, &gn, 4);
    stbi_set_flip_vertically_on_load(0);
    if (!ref) {
        ADD_FAILURE() << "missing " << goldenPath << " (run with CRUMPLE_UPDATE_GOLDEN=1)";
        return GoldenOutcome::Compared;
    }
    if (gw != w || gh != h || rgba.size() != static_cast<std::size_t>(w) * h * 4) {
        ADD_FAILURE() << goldenPath << " is " << gw << "x" << gh << ", the frame " << w << "x" << h;
        stbi_image_free(ref);
        return GoldenOutcome::Compared;
    }
    std::size_t off = 0;
    int worst = 0;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        int d = std::abs(static_cast<int>(rgba[i]) - static_cast<int>(ref[i]));
        worst = std::max(worst, d);
        if (d > tol.channel) ++off;
    }
    stbi_image_free(ref);
    EXPECT_LE(static_cast<double>(off), tol.offFraction * static_cast<double>(rgba.size()))
        << "see " << actual << "; worst channel difference " << worst;
    return GoldenOutcome::Compared;
}

}  // namespace testsupport
