#pragma once
// The camera a chase rig creates when a scene has none ("MainCamera").
namespace Velk {

// Registers the camera templates in the TemplateLibrary (idempotent).
void RegisterCameraTemplates();

}  // namespace Velk
