#pragma once
// The screens' building blocks: a scaled canvas, rounded panels, labels that
// follow the language, and buttons with a caption.
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Game::UIKit {

// The screens' shared colours: action buttons, coin figures, secondary text.
inline constexpr platform::Color kBlue{0.2f, 0.45f, 0.8f, 1};
inline constexpr platform::Color kGreen{0.2f, 0.66f, 0.34f, 1};
inline constexpr platform::Color kGold{1.0f, 0.84f, 0.3f, 1};
inline constexpr platform::Color kSoft{0.72f, 0.77f, 0.88f, 1};

// A screen-space canvas scaled from 1280 x 720, drawn above lower orders.
platform::RectTransform& Canvas(const std::string& name, int sortOrder);
std::shared_ptr<platform::Sprite> RoundedSprite();

platform::Image& Panel(platform::RectTransform& parent, const std::string& name, platform::Color color);
// A label; with a key it shows that translation and follows language changes.
platform::Text& Label(platform::RectTransform& parent, const std::string& name, const std::string& key, float size,
                      platform::TextAnchor align = platform::TextAnchor::MiddleCenter,
                      platform::Color color = platform::Color::white);
platform::Button& Button(platform::RectTransform& parent, const std::string& name, const std::string& key,
                         platform::Color color);
// The rect transform of a UI component's object.
platform::RectTransform& Rect(const platform::Component& c);
// Places `rt` by anchor point, pivot, offset and size.
void Place(platform::RectTransform& rt, platform::Vector2 anchor, platform::Vector2 position, platform::Vector2 size);

// Shows a translation with {0} filled in; follows language changes.
class LocalizedText : public platform::Behaviour {
public:
    std::string key;
    std::string arg;
    void OnEnable() override;
    void OnDisable() override;
    void Refresh();
    void Set(std::string newKey, std::string newArg = {});

private:
    platform::SubscriptionId sub_ = 0;
};

}  // namespace Game::UIKit
