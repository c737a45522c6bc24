#pragma once
// The coin picture: a sprite drawn by code, and the sprite set that lets a
// text show it inline with "<sprite index=coin>".
#include <memory>

namespace platform {
struct Sprite;
struct SpriteAsset;
class Text;
class Image;
class RectTransform;
}  // namespace platform

namespace Game::CoinIcon {

std::shared_ptr<platform::Sprite> Sprite();
// Holds the coin under the name "coin".
std::shared_ptr<platform::SpriteAsset> Sprites();
// Lets the text draw inline coins.
void Use(platform::Text& text);
// A coin image of the given size under parent.
platform::Image& Image(platform::RectTransform& parent, const char* name, float size);

}  // namespace Game::CoinIcon
