/*
 * Registers a template under the name MainCamera whose builder names and tags the root, then adds
 * a camera with clip planes at 0.1 and 1500; the builder passed here does the work when it is run.
 */
#include "vehicle/camera/CameraTemplates.h"

#include "platform/render/Camera.h"
#include "vehicle/TemplateLibrary.h"

namespace Velk {

void RegisterCameraTemplates() {
    TemplateLibrary::Register({"MainCamera", [](platform::GameObject& root) {
                                   root.SetName("Main Camera");
                                   root.SetTag("MainCamera");
                                   auto& cam = root.AddComponent<platform::Camera>();
                                   cam.nearClipPlane = 0.1f;
                                   cam.farClipPlane = 1500.0f;
                               }});
}

}  // namespace Velk
