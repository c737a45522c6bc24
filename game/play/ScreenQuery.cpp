#include "game/play/ScreenQuery.h"

#include <algorithm>
#include <cctype>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/text/RichText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace Game {

using platform::GameObject;
using platform::Selectable;
using platform::Text;

namespace {

bool Tappable(const Selectable& s) { return s.IsActiveAndEnabled() && s.IsInteractable(); }

bool Labelled(const Selectable& s, std::string_view name) {
    if (ScreenQuery::SameIgnoringCase(s.GetGameObject().Name(), name)) return true;
    for (const Text* t : s.GetGameObject().GetComponentsInChildren<Text>(false))
        if (t->IsActiveAndEnabled() && ScreenQuery::SameIgnoringCase(ScreenQuery::Shown(*t), name)) return true;
    return false;
}

std::vector<Selectable*> Controls() {
    std::vector<Selectable*> out;
    platform::World* world = platform::World::TryCurrent();
    if (!world) return out;
    for (Selectable* s : world->FindObjectsOfType<Selectable>(false))
        if (Tappable(*s)) out.push_back(s);
    return out;
}

// The place of an object in the UI's draw order; -1 when no graphic of it is drawn there.
int DepthAt(const Selectable& s, platform::Vector2 centre) {
    for (const auto& hit : platform::UISystem::Get().RaycastAll(centre))
        for (GameObject* o = hit.gameObject; o; o = o->ParentObject())
            if (o == &s.GetGameObject()) return hit.depth;
    return -1;
}

platform::Vector2 Centre(const Selectable& s) {
    auto* rt = s.GetGameObject().GetComponent<platform::RectTransform>();
    return rt ? rt->ScreenRect().Center() : platform::Vector2{};
}

}  // namespace

bool ScreenQuery::SameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string ScreenQuery::Shown(const Text& text) {
    return text.richText ? platform::StripRichText(text.GetText()) : text.GetText();
}

std::vector<Selectable*> ScreenQuery::Find(std::string_view name) {
    platform::UISystem::Get().UpdateLayout();
    std::vector<std::pair<int, Selectable*>> found;
    for (Selectable* s : Controls())
        if (Labelled(*s, name)) found.emplace_back(DepthAt(*s, Centre(*s)), s);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Selectable*> out;
    for (auto& [depth, s] : found) out.push_back(s);
    return out;
}

bool ScreenQuery::Reaches(const Selectable& control, platform::Vector2& centre, std::string& instead) {
    platform::UISystem::Get().UpdateLayout();
    centre = Centre(control);
    const auto hits = platform::UISystem::Get().RaycastAll(centre);
    if (hits.empty()) {
        instead = "nothing";
        return false;
    }
    for (GameObject* o = hits.front().gameObject; o; o = o->ParentObject())
        if (o == &control.GetGameObject()) return true;
    instead = "'" + hits.front().gameObject->Name() + "'";
    return false;
}

bool ScreenQuery::AnyTextContains(std::string_view text) {
    platform::World* world = platform::World::TryCurrent();
    if (!world) return false;
    for (const Text* t : world->FindObjectsOfType<Text>(false))
        if (t->IsActiveAndEnabled() && Shown(*t).find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> ScreenQuery::TappableNames() {
    std::vector<std::string> out;
    for (Selectable* s : Controls()) out.push_back(s->GetGameObject().Name());
    return out;
}

}  // namespace Game
