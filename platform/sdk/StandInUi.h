#pragma once
// Drawing helpers for the screens the SDK stand-ins put up themselves (the
// ad cover, the review dialog): a canvas that outlives scene loads, shapes
// made in code, labels and buttons with a caption.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform::standin {

// A screen-space canvas scaled from 1280 x 720 on an object that survives
// scene loads. Destroy its object to take it down.
RectTransform& PersistentCanvas(const std::string& name, int sortOrder);

// A sprite whose alpha is the coverage of `inside` over the unit square
// (x, y in 0..1, y up), supersampled so the edges are smooth.
std::shared_ptr<Sprite> ShapeSprite(const std::string& name, int size, const std::function<bool(float, float)>& inside);
// White rounded rectangle, sliced so corners keep their radius at any size.
std::shared_ptr<Sprite> RoundedSprite();
// White five-pointed star.
std::shared_ptr<Sprite> StarSprite();
// White filled disc.
std::shared_ptr<Sprite> DiscSprite();

// Anchor, pivot and offset in one: `rt` sits at `anchor` of its parent.
void Place(RectTransform& rt, Vector2 anchor, Vector2 position, Vector2 size);
Image& Panel(RectTransform& parent, const std::string& name, Color color, std::shared_ptr<Sprite> sprite = RoundedSprite());
// A label filling its parent; raycasts pass through it.
Text& Label(RectTransform& parent, const std::string& name, std::string text, float size,
            Color color = Color::white, TextAnchor align = TextAnchor::MiddleCenter);
// A rounded button with a centred caption (the caption's object is "Caption").
Button& CaptionButton(RectTransform& parent, const std::string& name, std::string caption, Color color,
                      Color captionColor = Color::white);
// The caption text of a CaptionButton.
Text* CaptionOf(const Button& button);

// The player's language, with the English text when the key has no translation.
std::string Tr(std::string_view key, std::string_view english);

}  // namespace platform::standin
