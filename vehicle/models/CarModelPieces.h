#pragma once
// Shared by the car model builder's pieces (body, openings, glazing and
// lamps, wheels, cabin); not for use outside vehicle/models.
#include <memory>
#include <string>

#include "platform/core/Bounds.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "vehicle/models/CarBodyLayout.h"
#include "vehicle/models/CarModelParts.h"
#include "vehicle/models/PanelMeshBuilder.h"

namespace Velk {

struct CarMaterials {
    std::shared_ptr<platform::Material> paint, trim, chrome, rubber, rim, interior, glass, lampGlass, grille;
    std::shared_ptr<platform::Material> headLamp, tailLamp, brakeLamp, reverseLamp;

    static CarMaterials For(const CarBodyPlan& plan);
};

// Baked into a mesh's vertex colours: how little of the sky reaches each
// point (low on the body, under it, deep in the cabin).
enum class CarShade { None, Body, Interior };

class CarModelContext {
public:
    CarModelContext(const CarBodyPlan& plan, platform::GameObject& root, CarModelParts& parts);

    const CarBodyPlan& plan;
    CarBodyLayout layout;
    CarMaterials materials;
    CarModelParts& parts;
    platform::Transform& root;
    platform::Transform* body = nullptr;
    // Grid spacing of the deformable panels.
    float spacing = 0.1f;

    // A child object at `origin` (model space) under `parent`, whose own
    // origin sits at `parentOrigin`. Neither is rotated.
    platform::GameObject& AddObject(const std::string& name, platform::Transform& parent, platform::Vector3 origin,
                                    platform::Vector3 parentOrigin = platform::Vector3::zero);
    // Gives `object` a renderer drawing `mesh` (built in model space, moved so
    // `origin` is its zero). `shell` adds it to the body's measured box.
    platform::MeshRenderer& AddMesh(platform::GameObject& object, PanelMeshBuilder& mesh, platform::Vector3 origin,
                                    std::shared_ptr<platform::Material> material, bool shell,
                                    CarShade shade = CarShade::Body);
    // A renderer drawing a mesh other objects draw too (never dented: wheels).
    platform::MeshRenderer& AddSharedMesh(platform::GameObject& object, std::shared_ptr<platform::Mesh> mesh,
                                          std::shared_ptr<platform::Material> material);
    platform::MeshFilter* LastFilter() const { return lastFilter_; }

    bool hasBounds = false;

private:
    platform::MeshFilter* lastFilter_ = nullptr;
};

// The rounded-corner fold: p relative to a rectangle's centre with half
// extents (hx, hy); corners get radius r.
void RoundCorner(float& px, float& py, float hx, float hy, float r);

void BuildBodyPanels(CarModelContext& ctx);
void BuildOpenings(CarModelContext& ctx);
void BuildGlazing(CarModelContext& ctx);
void BuildLamps(CarModelContext& ctx);
void BuildWheels(CarModelContext& ctx);
void BuildCabin(CarModelContext& ctx);
// A side window between zRear and zFront, under `parent` (origin parentOrigin).
void AddSideGlass(CarModelContext& ctx, CarSide side, const std::string& name, platform::Transform& parent,
                  platform::Vector3 parentOrigin, float zRear, float zFront);
// Tyre and rim of a wheel centred at the origin with its axle along X; the
// rim's face looks towards +X, or -X when `mirrored`.
void AddTyre(PanelMeshBuilder& mesh, const CarBodyPlan& plan, bool mirrored);
void AddRim(PanelMeshBuilder& mesh, const CarBodyPlan& plan, bool mirrored);
// Darkens the inner sidewall of a tyre and the set-back parts of a rim
// (wheel space, axle along X; `outward` +1 or -1 is the side the rim faces).
void ShadeTyre(platform::Mesh& mesh, const CarBodyPlan& plan);
void ShadeRim(platform::Mesh& mesh, const CarBodyPlan& plan, float outward);
// Linear occlusion (1 open sky) as a vertex colour; the shader reads vertex colours as sRGB.
platform::Color32 OcclusionColor(float ao);

}  // namespace Velk
