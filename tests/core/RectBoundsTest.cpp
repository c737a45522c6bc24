/*
 * Checks the 2D rectangle and the 3D box on edges, growth, containment, overlap and ray hits. The
 * two differ in ways that are easy to mix up: a rectangle is stored as a corner and a size and
 * excludes its far edges, whereas a box is stored as a centre and half sizes and includes its
 * surface. Most numbers are small enough to be exact in float, so the tests largely compare with
 * plain equality.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Bounds.h"
#include "platform/core/Rect.h"

using platform::Bounds;
using platform::Ray;
using platform::Rect;
using platform::Vector2;
using platform::Vector3;

TEST(Rect, EdgesAndSetters) {
    Rect r = Rect::MinMaxRect(1, 2, 4, 8);
    // MinMaxRect takes two corners, but the constructor takes a corner and a size: 4 - 1 = 3 and 8
    // - 2 = 6.
    EXPECT_EQ(r, Rect(1, 2, 3, 6));
    EXPECT_EQ(r.Center(), Vector2(2.5f, 5));
    EXPECT_EQ(r.Max(), Vector2(4, 8));
    r.SetXMin(0);  // moves the left edge only
    EXPECT_EQ(r.XMax(), 4.0f);
    EXPECT_EQ(r.width, 4.0f);
    // The bottom edge stays at 2, so the height becomes 10 - 2 = 8.
    r.SetYMax(10);
    EXPECT_EQ(r.YMin(), 2.0f);
    EXPECT_EQ(r.height, 8.0f);
    // Moving the centre keeps the size, so the minimum is 0 - 4 / 2 = -2 and 0 - 8 / 2 = -4.
    r.SetCenter({0, 0});
    EXPECT_EQ(r.Size(), Vector2(4, 8));
    EXPECT_EQ(r.Min(), Vector2(-2, -4));
}

TEST(Rect, ContainsIsHalfOpen) {
    // With the far edges left out, a point on the border shared by two adjoining rectangles
    // belongs to just one of them.
    Rect r{0, 0, 2, 2};
    struct Case { Vector2 p; bool inside; };
    const Case cases[] = {
        {{0, 0}, true}, {{1, 1}, true}, {{1.999f, 1.999f}, true},
        {{2, 1}, false}, {{1, 2}, false}, {{-0.001f, 1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << ", " << c.p.y;

    // A negative size puts the far corner at 2 - 2 = 0, so the area is 0 to 2 on both axes. The
    // ordinary test finds nothing in it unless the extra argument allows reversed edges.
    Rect inverted{2, 2, -2, -2};
    EXPECT_FALSE(inverted.Contains({1, 1}));
    EXPECT_TRUE(inverted.Contains({1, 1}, true));
}

TEST(Rect, Overlaps) {
    Rect a{0, 0, 2, 2};
    EXPECT_TRUE(a.Overlaps({1, 1, 2, 2}));
    EXPECT_FALSE(a.Overlaps({2, 0, 1, 1}));  // touching edges only
    EXPECT_FALSE(a.Overlaps({5, 5, 1, 1}));
    EXPECT_TRUE(a.Overlaps({0.5f, 0.5f, 0.5f, 0.5f}));  // inside
    // This one covers 1 to 3 on both axes and so shares 1 to 2 with the first rectangle.
    Rect inverted{3, 3, -2, -2};
    EXPECT_FALSE(a.Overlaps(inverted));
    EXPECT_TRUE(a.Overlaps(inverted, true));
}

TEST(Rect, NormalizedCoordinates) {
    Rect r{10, 20, 100, 50};
    // The point is 10 + 0.5 * 100 = 60 and 20 + 0.5 * 50 = 45. The reverse below gives (35 - 10) /
    // 100 = 0.25 and (30 - 20) / 50 = 0.2.
    EXPECT_EQ(Rect::NormalizedToPoint(r, {0.5f, 0.5f}), Vector2(60, 45));
    EXPECT_EQ(Rect::NormalizedToPoint(r, {2, -1}), Vector2(110, 20));  // clamped
    EXPECT_EQ(Rect::PointToNormalized(r, {35, 30}), Vector2(0.25f, 0.2f));
    EXPECT_EQ(Rect::PointToNormalized(r, {500, -500}), Vector2(1, 0));
    EXPECT_EQ(Rect::PointToNormalized(Rect{5, 5, 0, 0}, {5, 9}), Vector2(0, 0));  // empty: no division by zero
}

TEST(Bounds, MinMaxAndEncapsulate) {
    // The second argument is the full size, and the stored extents are half of it.
    Bounds b({1, 2, 3}, {2, 4, 6});
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.Min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(2, 4, 6));
    // Growing to take in a point shifts the centre as well: x now runs from -1 to 2, so its centre
    // moves from 1 to 0.5.
    b.Encapsulate(Vector3{-1, 1, 10});
    EXPECT_EQ(b.Min(), Vector3(-1, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(2, 4, 10));
    b.Encapsulate(Bounds({0, 0, 0}, {10, 1, 1}));
    EXPECT_EQ(b.Min(), Vector3(-5, -0.5f, -0.5f));
    EXPECT_EQ(b.Max(), Vector3(5, 4, 10));
    Bounds e;
    e.SetMinMax({0, 0, 0}, {2, 2, 2});
    // The amount is added to the whole size, so each face moves out by 1 and the centre stays put.
    e.Expand(2);
    EXPECT_EQ(e.Size(), Vector3(4, 4, 4));
    EXPECT_EQ(e.center, Vector3(1, 1, 1));
    e.Expand({0, -4, 0});
    EXPECT_EQ(e.Size(), Vector3(4, 0, 4));
}

TEST(Bounds, ContainsClosestPointDistance) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    struct Case { Vector3 p; bool inside; Vector3 closest; float sqrDistance; };
    const Case cases[] = {
        {{0, 0, 0}, true, {0, 0, 0}, 0},
        {{1, 1, 1}, true, {1, 1, 1}, 0},     // the surface is inside
        {{3, 0, 0}, false, {1, 0, 0}, 4},
        {{2, 2, 0}, false, {1, 1, 0}, 2},
        {{-4, 0.5f, -2}, false, {-1, 0.5f, -1}, 10},
    };
    // The closest point is the input clamped on each axis. For the last row the gaps are 3 in x
    // and 1 in z, so the squared distance is 9 + 1 = 10.
    for (const auto& c : cases) {
        EXPECT_EQ(b.Contains(c.p), c.inside);
        EXPECT_EQ(b.ClosestPoint(c.p), c.closest);
        EXPECT_FLOAT_EQ(b.SqrDistance(c.p), c.sqrDistance);
    }
}

TEST(Bounds, Intersects) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Intersects(Bounds({1.5f, 0, 0}, {1, 1, 1})));
    // The second box begins at 2 - 1 = 1, exactly where the first ends, and that counts here
    // although it does not for rectangles.
    EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching faces
    EXPECT_FALSE(b.Intersects(Bounds({3.1f, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(b.Intersects(Bounds({0, 0, 5}, {1, 1, 1})));
}

TEST(Bounds, IntersectRay) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    struct Case { Vector3 origin, direction; bool hit; float distance; };
    const Case cases[] = {
        {{0, 0, -5}, {0, 0, 1}, true, 4},
        {{0, 0, -5}, {0, 0, 10}, true, 4},           // direction length does not matter
        {{0, 0, -5}, {0, 0, -1}, false, 0},          // pointing away
        {{0, 3, -5}, {0, 0, 1}, false, 0},           // parallel, beside the box
        {{0, 0.5f, 0}, {1, 0, 0}, true, 0},          // starts inside
        {{-3, -3, 0}, {1, 1, 0}, true, std::sqrt(8.0f)},
        {{5, 5, 5}, {0, 0, 0}, false, 0},            // no direction, outside
        {{0.5f, 0, 0}, {0, 0, 0}, true, 0},          // no direction, inside
        {{-5, 1, 0}, {1, 0, 0}, true, 4},            // grazing the top face
    };
    // Distances are in world units along the normalised direction. The diagonal ray enters at (-1,
    // -1, 0), having moved 2 on two axes, hence sqrt(8).
    for (const auto& c : cases) {
        // Starting at -1 means a ray that begins inside has to write 0 itself to pass.
        float d = -1;
        EXPECT_EQ(b.IntersectRay(Ray(c.origin, c.direction), d), c.hit)
            << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        // The distance is compared for hits only; the zeros in the rows that miss are fillers.
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-4f);
        }
    }
}
