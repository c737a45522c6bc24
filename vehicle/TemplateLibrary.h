#pragma once
// Named templates the settings and the scenes refer to (cars, the camera,
// the ground detection). Whoever builds a template registers it here.
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Template.h"

namespace Velk {

class TemplateLibrary {
public:
    // A later registration under the same name replaces the earlier one.
    static void Register(platform::Template templ);
    // Null when no template of that name was registered.
    static const platform::Template* Find(std::string_view name);
    static std::vector<std::string> Names();
    static void Clear();
};

}  // namespace Velk
