#pragma once
// Turns a vehicle's collisions into dents, broken parts and a damage total,
// and repairs the vehicle again (at once or in an animated sequence).
#include <deque>
#include <memory>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"
#include "vehicle/VehicleController.h"
#include "vehicle/damage/DamageData.h"

namespace platform {
class Rigidbody;
}

namespace Velk {

class DetachableObject;
class MoveableDO;

// A computer driver's track progress, recomputed after its car is repaired
// and moved back.
class IRestoreProgress {
public:
    virtual ~IRestoreProgress() = default;
    virtual void RecalculateProgress() = 0;
};

class VehicleDamageController : public platform::Behaviour, public IVehicleRestorer {
public:
    float MaxDamage = 10000.0f;
    float DamageFactor = 1.0f;
    float MaxCollisionMagnitude = 50.0f;
    float MaxImpulseMagnitude = 35.0f;
    float MaxDeformRadiusInMaxMag = 3.0f;
    float DeformMultiplier = 0.3f;
    // Falloff over squared distance / squared radius, in [0, 1).
    std::shared_ptr<platform::AnimationCurve> DamageDistanceCurve;
    int MaxContactPoints = 3;
    int MaxDamageQueueCount = 200;
    bool UseNoise = true;
    int NoiseSize = 10;
    bool CalculateNormals = true;
    bool MoveCarWhileRestoring = true;
    bool SmoothMeshRestore = true;
    std::shared_ptr<platform::AnimationCurve> SmoothRestoreCurve = DefaultSmoothRestoreCurve();
    float SmoothRestoreSpeed = 2.0f;
    std::vector<platform::Ref<platform::MeshFilter>> IgnoreDeformMeshes;
    std::vector<platform::Ref<platform::MeshCollider>> IgnoreDeformColliders;
    std::vector<platform::Ref<platform::Transform>> IgnoreFindInChildsMeshesAndColliders;
    bool EnableLogAndGizmo = false;

    // Kept for replaying one vehicle's damage on another; bounded so a long
    // grind cannot grow it without end (the oldest records go first).
    static constexpr std::size_t kDamageDataBufferLimit = 1000;

    // Run-time state.
    float CurrentDamage = 0.0f;
    bool IsInited = false;
    std::vector<DamageMeshData> DamageableMeshes;
    std::vector<platform::Ref<DetachableObject>> DetachableObjects;
    std::vector<DamageableObjectData> DamageableObjects;
    std::vector<platform::Ref<MoveableDO>> MoveObjects;
    platform::Vector3 LocalCenterPoint;
    std::deque<DamageData> DamageQueue;
    std::vector<DamageData> DamageDataBuffer;
    float InitialMass = 0.0f;
    bool NeedFinalizeInThisFrame = false;
    int CurrentGizmoIndex = 0;
    GizmoData GizmosData[20];

    // Wall-clock seconds spent applying and finalizing records, summed since
    // start (tools read it per physics step).
    double DeformSeconds = 0.0;

    platform::Event<const DamageData&> OnDamageAction;
    platform::Event<> OnRestoreAction;

    VehicleDamageController();

    platform::Transform& TR() const { return GetTransform(); }
    platform::Rigidbody* RB() const;
    Velk::VehicleController* VehicleController() const;
    platform::Vector3 CenterPoint() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    bool ListensToCollisions() const override { return true; }
    void OnCollisionEnter(const platform::Collision& collision) override { OnCollision(collision, false); }
    void OnCollisionStay(const platform::Collision& collision) override { OnCollision(collision, true); }

    // The start-up scan; runs at Start, or earlier when called (tools and tests).
    void Init();
    void OnCollision(const platform::Collision& collision, bool fromStayCollistion);
    void RestoreCar() override;
    void ForceRestoreCar();
    std::vector<DamageData> PopDamageData();
    void SetDamageArray(const std::vector<DamageData>& records);
    void CopySettings(const VehicleDamageController& other);
    void PrintCurrentDamage() const;

    // Applies up to MaxContactPoints queued records, then finalizes if needed.
    void ProcessDamageQueue();
    void DoSetDamage(const DamageData& d);
    void FinalizeDamage();
    // True while the animated restore runs.
    bool IsRestoring() const { return restoring_; }

    static std::shared_ptr<platform::AnimationCurve> DefaultSmoothRestoreCurve();
    // Parts: the strength of a hit after the force clamp, factor and mass.
    float HitStrength(const DamageData& d) const;

private:
    bool Ignored(const platform::Transform& t) const;
    void ScanMeshes();
    void ScanColliders();
    void ComputeLocalCenterPoint();
    void Enqueue(const DamageData& d);
    void DeformMesh(DamageMeshData& m, const DamageData& d, platform::Vector3 force, float radius, float scale);
    // The dent noise at vertex i's current x and y, sampled again only when
    // they changed since the last sample (or NoiseSize did).
    float NoiseAt(DamageMeshData& m, std::size_t i);
    void PushVertices(DamageMeshData& m, bool recalculate);
    // Start pose, or the last checkpoint's position (the start rotation either way).
    void RestoreTarget(platform::Vector3& position, platform::Quaternion& rotation, bool checkpointRotation) const;
    void RestoreCarProgress();
    platform::Routine SmoothRestoreCar();
    platform::Routine ChangeRigidbody(bool* done);

    mutable platform::Ref<platform::Rigidbody> rb_;
    mutable platform::Ref<Velk::VehicleController> vehicle_;
    mutable bool rbLooked_ = false, vehicleLooked_ = false;
    bool restoring_ = false;
    int noiseSizeSampled_ = 0;  // NoiseSize the meshes' noise samples were taken at
};

}  // namespace Velk
