/*
 * Keeps one process-wide map from name to template, filled by registration and read by lookup.
 */
#include "vehicle/TemplateLibrary.h"

#include <map>

namespace Velk {
namespace {
std::map<std::string, platform::Template, std::less<>>& Library() {
    // Built on first call, so registering during static initialisation works.
    static std::map<std::string, platform::Template, std::less<>> library;
    return library;
}
}  // namespace

void TemplateLibrary::Register(platform::Template templ) {
    // Nameless or invalid templates are dropped silently.
    if (templ.name.empty() || !templ.IsValid()) return;
    std::string name = templ.name;
    Library()[name] = std::move(templ);
}

const platform::Template* TemplateLibrary::Find(std::string_view name) {
    auto it = Library().find(name);
    // The pointer aims into the map: Clear invalidates it, other registrations do not.
    return it == Library().end() ? nullptr : &it->second;
}

std::vector<std::string> TemplateLibrary::Names() {
    std::vector<std::string> names;
    for (const auto& [name, templ] : Library()) names.push_back(name);
    return names;
}

void TemplateLibrary::Clear() { Library().clear(); }

}  // namespace Velk
