/*
 * Gives UI tests a ready screen, short builders for canvases and boxes, and frame-by-frame input.
 * The builders return references to objects living in the fixture's world, which lasts for one
 * test. Layout can be run alone through `ui`, while Frame ticks the whole world and lets scripted
 * presses take effect.
 */
#pragma once
// A world with a UI system on a fixed screen and scripted pointers.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace uitest {

using namespace platform;

class UITest : public ::testing::Test {
protected:
    // Declared first, because members are initialised in order and the UI system is fetched right
    // after.
    World world;
    UISystem& ui = UISystem::Get();
    std::shared_ptr<ScriptedPointerSource> pointer = std::make_shared<ScriptedPointerSource>();

    UITest() {
        ui.SetScreenSize(Vector2(1280, 720));
        ui.SetPointerSource(pointer);
    }

    RectTransform& MakeCanvas(int sortOrder = 0) {
        RectTransform& rt = CreateUIObject("Canvas");
        rt.GetGameObject().AddComponent<Canvas>().sortOrder = sortOrder;
        // Lays out the new canvas at once, so children added afterwards can report screen
        // rectangles without a frame.
        ui.UpdateLayout();
        return rt;
    }
    // A rectangle centred at (x, y) relative to its parent's centre.
    RectTransform& Box(RectTransform& parent, const char* name, float x, float y, float w, float h) {
        RectTransform& rt = CreateUIObject(name, &parent);
        rt.SetAnchoredPosition({x, y});
        rt.SetSizeDelta({w, h});
        return rt;
    }
    Image& ImageBox(RectTransform& parent, const char* name, float x, float y, float w, float h) {
        return Box(parent, name, x, y, w, h).GetGameObject().AddComponent<Image>();
    }
    void Frame() { world.Tick(1.0f / 60.0f); }
    // Press and release each get a frame; done within one frame, the UI might not see the pointer
    // down.
    void Click(Vector2 at) {
        pointer->Press(-1, at);
        Frame();
        pointer->Release(-1);
        Frame();
    }
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

}  // namespace uitest
