#include "platform/render/ContactShadow.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<ContactShadow*>& Registry() {
    static std::vector<ContactShadow*> r;
    return r;
}
}  // namespace

ContactShadow::ContactShadow() = default;
ContactShadow::~ContactShadow() { OnDestroy(); }
void ContactShadow::Awake() {
    if (!registered_) Registry().push_back(this);
    registered_ = true;
}
void ContactShadow::OnDestroy() {
    if (!registered_) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
}
const std::vector<ContactShadow*>& ContactShadow::All() { return Registry(); }

}  // namespace platform
