#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcherMt.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/World.h"

namespace platform {

// ------------------------------------------------------------ lookups

Collider* PhysicsAccess::ColliderOf(const btCollisionObject* obj, int childIndex) {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kKindCollider) return static_cast<Collider*>(obj->getUserPointer());
    if (obj->getUserIndex() == kKindBody) {
        auto* body = static_cast<Rigidbody*>(obj->getUserPointer());
        // An index outside the list, such as -1, still gets an answer when the body has exactly
        // one child, because no other collider can be meant. With two or more children the result
        // is null.
        if (childIndex < 0 || childIndex >= static_cast<int>(body->children_.size())) {
            return body->children_.size() == 1 ? body->children_[0].Get() : nullptr;
        }
        // RebuildCompound fills children_ and the compound in the same order, so Bullet's child
        // index fits both. The entry may be null if the collider has gone since.
        return body->children_[static_cast<std::size_t>(childIndex)].Get();
    }
    return nullptr;
}

// Composes the object's transform with the child's local one. A negative index, an index past the
// end or a shape that is not a compound gives the object's own transform, which is the right one
// for a standalone collider.
btTransform ChildWorldTransform(const btCollisionObject* obj, int childIndex) {
    const btCollisionShape* s = obj->getCollisionShape();
    if (s && s->isCompound() && childIndex >= 0) {
        auto* c = static_cast<const btCompoundShape*>(s);
        if (childIndex < c->getNumChildShapes()) return obj->getWorldTransform() * c->getChildTransform(childIndex);
    }
    return obj->getWorldTransform();
}

namespace {

// LayerBits uses the result as a shift count on a 32-bit value, so a layer has to lie between 0
// and 31.
int LayerOf(const Collider& c) { return c.GetGameObject().Layer(); }

// Layers of the colliders behind a Bullet object, as a bit set.
std::uint32_t LayerBits(const btCollisionObject* obj) {
    if (obj->getUserIndex() == kKindCollider) return 1u << LayerOf(*static_cast<Collider*>(obj->getUserPointer()));
    auto* body = static_cast<Rigidbody*>(obj->getUserPointer());
    // Children on layers 3 and 5 give 8 | 32 = 40. The set says only that some child may collide,
    // so ChildPairAllowed still has to test the individual child pairs.
    std::uint32_t bits = 0;
    for (const auto& c : body->CompoundColliders()) bits |= 1u << LayerOf(*c);
    return bits;
}

// True as soon as one layer of a collides with one layer of b. With a = 40, rows 3 and 5 are
// tested against b. An empty set meets nothing, so a body without child colliders gets no pairs.
bool LayersMeet(std::uint32_t a, std::uint32_t b) {
    for (int i = 0; i < Layers::kCount; ++i)
        if ((a >> i) & 1u)
            if (Layers::CollisionRow(i) & b) return true;
    return false;
}

struct ObjInfo {
    Rigidbody* body = nullptr;  // the body it moves with
    bool trigger = false;
    bool moving = false;        // dynamic body
};

// RebuildCompound leaves triggers out of compounds, so an object of body kind reports trigger =
// false. A trigger under a body still names that body, which lets the filter drop it against its
// own body, but moving stays false for it even when the body is dynamic.
ObjInfo Describe(const btCollisionObject* obj) {
    ObjInfo i;
    if (obj->getUserIndex() == kKindBody) {
        i.body = static_cast<Rigidbody*>(obj->getUserPointer());
        i.moving = !i.body->IsKinematic();
    } else {
        auto* c = static_cast<Collider*>(obj->getUserPointer());
        i.trigger = c->IsTrigger();
        // Not AttachedRigidbody(): that may sync the world, and a sync inside the
        // broadphase's pair filter can destroy a proxy Bullet is about to pair.
        i.body = PhysicsAccess::Owner(*c);
    }
    return i;
}

// Decides whether Bullet may pair two objects. It runs inside the broadphase, so it reads what the
// last sync left behind and must not change the world. The layer test comes late because it walks
// all of a body's children.
struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (!a || !b || a->getUserIndex() == 0 || b->getUserIndex() == 0) return false;
        ObjInfo ia = Describe(a), ib = Describe(b);
        if (!ia.body && !ib.body) return false;              // static against static
        if (ia.body && ia.body == ib.body) return false;     // parts of one body
        // A trigger gets past this test, so a kinematic body can still set off a trigger. Between
        // two solids at least one must be dynamic, as otherwise neither could respond to the
        // contact.
        if (!ia.trigger && !ib.trigger && !ia.moving && !ib.moving) return false;  // kinematic/static pairs
        if (ia.body && !ia.body->DetectCollisions()) return false;
        if (ib.body && !ib.body->DetectCollisions()) return false;
        if (!LayersMeet(LayerBits(a), LayerBits(b))) return false;
        // Respects the ignore lists that Bullet keeps on the objects, for instance for two bodies
        // joined by a constraint that disables their collision. Each object has its own list, so
        // both are asked.
        return a->checkCollideWithOverride(b) && b->checkCollideWithOverride(a);
    }
};

// Per-child layer test inside compounds.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    // A shape carries its Collider as user pointer, set in BuildColliderShape and again in
    // RebuildCompound. A shape without one is let through, since the filter on whole objects has
    // already accepted the pair.
    auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
    auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
    if (!c0 || !c1) return true;
    return Layers::Collides(LayerOf(*c0), LayerOf(*c1));
}

// Friction and bounciness combined per collider pair.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
    // For a compound child the wrapper holds the child shape, whose user pointer names the
    // collider directly. If the wrapped shape has no such pointer, the object and the index are
    // used instead.
    auto colliderOf = [](const btCollisionObjectWrapper* w, int index) -> const Collider* {
        if (auto* c = static_cast<const Collider*>(w->getCollisionShape()->getUserPointer())) return c;
        return ColliderOf(w->getCollisionObject(), index);
    };
    const Collider* a = colliderOf(w0, index0);
    const Collider* b = colliderOf(w1, index1);
    if (!a || !b) return false;
    const auto& ma = a->Material();
    const auto& mb = b->Material();
    // Overwrites what Bullet worked out from the two objects' own values, so the friction of 0.6
    // given in EnsureBody does not count once both colliders are known.
    cp.m_combinedFriction = PhysicMaterial::Combine(ma.dynamicFriction, mb.dynamicFriction, ma.frictionCombine,
                                                    mb.frictionCombine);
    cp.m_combinedRestitution =
        PhysicMaterial::Combine(ma.bounciness, mb.bounciness, ma.bounceCombine, mb.bounceCombine);
    return true;
}

// Bullet's hooks are process-wide globals. One static instance in the PhysicsWorld constructor
// sets them for every world, so the hooked functions must find all they need through the objects
// passed in and keep no world state.
struct CallbacksInstaller {
    CallbacksInstaller() {
        gContactAddedCallback = ContactAdded;
        gCompoundChildShapePairCallback = ChildPairAllowed;
        gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
    }
};

// Calls fn on the behaviours of target (those that listen, for collisions). The list
// is taken first, so a callback that adds or removes components is safe.
template <typename Fn>
void DeliverTo(GameObject* target, std::vector<Ref<Behaviour>>& list, bool collision, const Fn& fn) {
    if (!target || !target->IsAlive() || !target->ActiveInHierarchy()) return;
    if (collision && !target->ListensToCollisions()) return;
    list.clear();
    for (const auto& c : target->Components())
        if (auto* b = c->AsBehaviour(); b && b->IsAlive() && (!collision || b->ListensToCollisions())) list.emplace_back(b);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Behaviour* b = list[i].Get()) {
            try {
                fn(*b);
            } catch (const std::exception& e) {
                Log::Error(Format("Exception in a physics callback of '{0}': {1}", b->Name(), e.what()));
            }
        }
    list.clear();
}

// The object whose behaviours hear of a collider's collisions: its body's, or its own.
const GameObject& Receiver(const Collider& c) {
    const Rigidbody* b = c.AttachedRigidbody();
    return b ? b->GetGameObject() : c.GetGameObject();
}

}  // namespace

// ------------------------------------------------------------ life

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    static CallbacksInstaller installer;
    Layers::EnsureLoaded();
    Layers::ResetMatrix();
    impl_->filter = std::make_unique<LayerFilter>();
    MakeSim();
}

void PhysicsWorld::MakeSim() {
    auto& impl = *impl_;
    impl.sim = std::make_unique<PhysicsSim>();
    impl.simUsed = false;
    auto& w = impl.sim->world;
    w.getPairCache()->setOverlapFilterCallback(impl.filter.get());
    w.setGravity(ToBt(gravity_));
    w.getDispatchInfo().m_allowedCcdPenetration = 0.0f;
    w.getSolverInfo().m_numIterations = 10;
    // Stop sweeping once the impulses have settled (squared change under 1e-6 N²s² a sweep):
    // resting piles converge in a few sweeps, and the rest of the ten were wasted on them.
    w.getSolverInfo().m_leastSquaresResidualThreshold = 1e-6f;
    w.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    auto& w = impl_->sim->world;
    for (Joint* j : impl_->joints) {
        if (j->constraint_) w.removeConstraint(j->constraint_.get());
        j->constraint_.reset();
        j->world_ = nullptr;
    }
    for (Rigidbody* b : impl_->bodies) {
        if (b->inWorld_) w.removeRigidBody(b->body_.get());
        b->inWorld_ = false;
        b->world_ = nullptr;
        b->body_.reset();
        b->compound_.reset();
    }
    for (Collider* c : impl_->colliders) {
        if (c->inWorld_ && c->object_) w.removeCollisionObject(c->object_.get());
        c->inWorld_ = false;
        c->object_.reset();
        c->world_ = nullptr;
    }
}

// Null when no World is current, so callers have to check the result.
PhysicsWorld* PhysicsWorld::Current() {
    World* w = World::TryCurrent();
    return w ? w->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetGravity(Vector3 g) {
    gravity_ = g;
    impl_->sim->world.setGravity(ToBt(g));
    for (Rigidbody* b : impl_->bodies)
        if (b->body_) {
            b->body_->setGravity(b->useGravity_ ? ToBt(g) : btVector3(0, 0, 0));
            b->body_->activate(true);
        }
}

// ------------------------------------------------------------ registry

void PhysicsWorld::Register(Collider& c) {
    // A repeated call changes nothing. Shape, owner and Bullet object come with the next SyncNow,
    // which the dirty flag makes regather.
    if (c.registered_) return;
    c.registered_ = true;
    c.world_ = this;
    PhysicsAccess::AddTo(impl_->colliders, c);
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.registered_) return;
    if (c.inWorld_ && c.object_) impl_->sim->world.removeCollisionObject(c.object_.get());
    c.inWorld_ = false;
    if (Rigidbody* owner = c.owner_.Get()) owner->compoundDirty_ = true;
    // A body still referencing the shape must drop it before the shape goes.
    for (Rigidbody* b : impl_->bodies)
        for (auto& child : b->children_)
            if (child.Get() == &c) {
                b->compoundDirty_ = true;
                child = nullptr;
            }
    impl_->ErasePairsIf([&](const PairKey& k) { return k.a == &c || k.b == &c; });
    PhysicsAccess::RemoveFrom(impl_->colliders, c);
    c.registered_ = false;
    structureDirty_ = true;
    // Rebuild affected compounds now, while the shape still exists.
    for (Rigidbody* b : impl_->bodies)
        if (b->compoundDirty_ && b->body_) {
            PhysicsAccess::RebuildCompound(*this, *b);
        }
}

void PhysicsWorld::Register(Rigidbody& b) {
    if (b.world_ == this && b.registryIndex_ >= 0) return;
    b.world_ = this;
    // FindOwner treats a negative registryIndex_ as "not awake", so colliders below this body have
    // no owner until now. The dirty flag makes the next sync assign them.
    PhysicsAccess::AddTo(impl_->bodies, b);
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    if (b.registryIndex_ < 0) return;
    for (Joint* j : impl_->joints)
        if (j->builtBody_.Get() == &b || j->builtConnected_.Get() == &b || j->constraint_) {
            if (j->constraint_ && (&j->constraint_->getRigidBodyA() == b.body_.get() ||
                                   &j->constraint_->getRigidBodyB() == b.body_.get())) {
                impl_->sim->world.removeConstraint(j->constraint_.get());
                j->constraint_.reset();
                j->rebuild_ = true;
            }
        }
    if (b.inWorld_) impl_->sim->world.removeRigidBody(b.body_.get());
    b.inWorld_ = false;
    for (Collider* c : impl_->colliders)
        if (c->owner_.Get() == &b) {
            c->owner_ = nullptr;
            c->childIndex_ = -1;
        }
    impl_->ErasePairsIf([&](const PairKey& k) {
        for (auto& ch : b.children_)
            if (ch.Get() == k.a || ch.Get() == k.b) return true;
        return false;
    });
    b.children_.clear();
    b.body_.reset();
    b.compound_.reset();
    PhysicsAccess::RemoveFrom(impl_->bodies, b);
    b.world_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::Register(Joint& j) {
    j.world_ = this;
    PhysicsAccess::AddTo(impl_->joints, j);
}

void PhysicsWorld::Unregister(Joint& j) {
    if (j.constraint_) impl_->sim->world.removeConstraint(j.constraint_.get());
    j.constraint_.reset();
    PhysicsAccess::RemoveFrom(impl_->joints, j);
    j.world_ = nullptr;
}

// ------------------------------------------------------------ structure

namespace {

// Counts the ancestors; a root has 0. SyncNow sorts bodies by this number so that parents come
// before children.
int Depth(const Component& c) {
    int d = 0;
    for (Transform* t = c.GetTransform().Parent(); t; t = t->Parent()) ++d;
    return d;
}

// Only position and rotation go into the transform. The scale is already part of the shape, put
// there by BuildColliderShape.
btTransform ColliderWorldTransform(const Collider& c, Vector3 center) {
    const Transform& t = c.GetTransform();
    Vector3 p = t.TransformPoint(center);
    return ToBt(p, t.Rotation());
}

}  // namespace

// Walks up from the collider's own object to the nearest live Rigidbody. If that one is not
// registered yet, the answer is null and not a body further up, so the collider does not join an
// ancestor only to leave it again.
Rigidbody* PhysicsAccess::FindOwner(const Collider& c) {
    for (GameObject* o = &c.GetGameObject(); o; o = o->ParentObject())
        if (auto* b = o->GetComponent<Rigidbody>())
            if (b->IsAlive()) return b->registryIndex_ < 0 ? nullptr : b;  // not awake yet
    return nullptr;
}

// Shape volume for mass distribution (bounding box of the shape).
static float ShapeVolume(const btCollisionShape& s) {
    btVector3 mn, mx;
    s.getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 d = mx - mn;
    // The box stands in for the true volume: a sphere of radius 1 counts as 2 * 2 * 2 = 8, not
    // about 4.19. The lower bound keeps a flat shape from giving zero, because ApplyMass divides
    // by the sum.
    return std::max(1e-9f, d.x() * d.y() * d.z());
}

// A child at the centre of mass with the body's orientation (to rounding).
static bool SitsAtCentre(const std::pair<Vector3, Quaternion>& local, Vector3 com) {
    constexpr float kTol = 1e-6f;
    const Vector3 d = local.first - com;
    const Quaternion& q = local.second;
    return std::fabs(d.x) <= kTol && std::fabs(d.y) <= kTol && std::fabs(d.z) <= kTol && std::fabs(q.x) <= kTol &&
           std::fabs(q.y) <= kTol && std::fabs(q.z) <= kTol;
}

void PhysicsAccess::RebuildCompound(PhysicsWorld& pw, Rigidbody& b) {
    auto& impl = pw.Internal();
    b.compoundDirty_ = false;
    std::vector<Ref<Collider>> kids;
    for (Collider* c : impl.colliders) {
        if (c->owner_.Get() != &b || c->IsTrigger() || !c->IsActiveAndEnabled() || !c->shape_) continue;
        kids.emplace_back(c);
    }
    // Keep a stable order: creation order (the registry shuffles on removal).
    std::sort(kids.begin(), kids.end(), [](const Ref<Collider>& x, const Ref<Collider>& y) {
        return x->Sequence() < y->Sequence();
    });
    const Transform& bt = b.GetTransform();
    Vector3 bp = bt.Position();
    Quaternion bqInv = Quaternion::Inverse(bt.Rotation());
    // Between a frame's steps the transform may show the drawn (blended) pose; the body
    // keeps its step pose then, unless game code has moved the transform since.
    const bool drawnPose = b.body_ && b.showsBlend_ && bt.PoseVersion() == b.writtenPose_;
    const Quaternion bodyRot = drawnPose ? b.Rotation() : bt.Rotation();
    const Vector3 bodyPos = drawnPose ? b.Position() : bp;
    b.childLocal_.clear();
    for (auto& r : kids) {
        Collider& c = *r;
        Vector3 wc = c.GetTransform().TransformPoint(c.ShapeCenter());
        b.childLocal_.push_back({bqInv * (wc - bp), (bqInv * c.GetTransform().Rotation()).Normalized()});
    }
    if (!b.comExplicit_) {
        Vector3 sum;
        float vol = 0;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            float v = ShapeVolume(*kids[i]->shape_);
            sum += b.childLocal_[i].first * v;
            vol += v;
        }
        b.comLocal_ = kids.size() == 1 ? b.childLocal_[0].first : (vol > 0 ? sum / vol : Vector3::zero);
    }
    // One collider centred on the centre of mass and turned with the body is the body's shape
    // itself: Bullet's compound wrapper would only add a second narrow phase per pair.
    BtPtr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    if (kids.size() == 1 && SitsAtCentre(b.childLocal_[0], b.comLocal_)) {
        shape = kids[0]->shape_.get();
    } else {
        compound = MakeBt<btCompoundShape>(kids.size() > 6);
        shape = compound.get();
    }
    for (std::size_t i = 0; i < kids.size(); ++i) {
        kids[i]->shape_->setUserPointer(kids[i].Get());
        if (compound)
            compound->addChildShape(ToBt(b.childLocal_[i].first - b.comLocal_, b.childLocal_[i].second),
                                    kids[i]->shape_.get());
        kids[i]->childIndex_ = static_cast<int>(i);
        kids[i]->syncedPose_ = kids[i]->GetTransform().PoseVersion();
    }
    for (Collider* c : impl.colliders)
        if (c->owner_.Get() == &b && std::find_if(kids.begin(), kids.end(), [&](auto& k) { return k.Get() == c; }) ==
                                         kids.end())
            c->childIndex_ = -1;
    b.children_ = std::move(kids);
    if (b.body_) {
        b.body_->setCollisionShape(shape);
        if (b.inWorld_ && b.body_->getBroadphaseHandle())
            impl.sim->world.getPairCache()->cleanProxyFromPairs(b.body_->getBroadphaseHandle(), &impl.sim->dispatcher);
        // Body origin follows the centre of mass.
        b.body_->setWorldTransform(ToBt(bodyPos + bodyRot * b.comLocal_, bodyRot));
        b.body_->setInterpolationWorldTransform(b.body_->getWorldTransform());
        if (b.inWorld_) impl.sim->world.updateSingleAabb(b.body_.get());
    }
    if (b.compound_) impl.retiredCompounds.push_back(std::move(b.compound_));
    b.compound_ = std::move(compound);
    b.massDirty_ = true;
    PhysicsAccess::ApplyMass(b);
}

void PhysicsAccess::ApplyMass(Rigidbody& b) {
    b.massDirty_ = false;
    if (!b.body_) return;
    // Diagonal inertia: each child's own inertia turned into body axes plus the parallel-axis term.
    Vector3 inertia;
    float vol = 0;
    for (auto& c : b.children_)
        if (c) vol += ShapeVolume(*c->shape_);
    for (std::size_t i = 0; i < b.children_.size(); ++i) {
        Collider* c = b.children_[i].Get();
        if (!c) continue;
        // Mass is shared by box volume: a mass of 8 over volumes 1 and 3 gives 2 and 6.
        float m = b.mass_ * ShapeVolume(*c->shape_) / vol;
        btVector3 li;
        c->shape_->calculateLocalInertia(m, li);
        btMatrix3x3 R(ToBt(b.childLocal_[i].second));
        Vector3 d = b.childLocal_[i].first - b.comLocal_;
        // The inner loop is the diagonal of R * I * R^T; the off-diagonal products are dropped.
        // The term after it is m times the squared distance from axis j: with m = 2 and d = (3, 0,
        // 0) it adds 0 about x and 18 about y and z.
        for (int j = 0; j < 3; ++j) {
            float v = 0;
            for (int k = 0; k < 3; ++k) v += R[j][k] * R[j][k] * li[k];
            v += m * (d.SqrMagnitude() - d[j] * d[j]);
            inertia[j] += v;
        }
    }
    // Without colliders there is no shape to take inertia from, and Bullet treats a zero component
    // as an axis that cannot turn. A mass of 10 gives 1 about each axis.
    if (b.children_.empty()) inertia = Vector3{1, 1, 1} * (b.mass_ * 0.1f);
    b.inertia_ = inertia;
    if (b.kinematic_) {
        // Bullet reads mass 0 as infinite, so contacts cannot push a kinematic body. setMassProps
        // also sets or clears the static flag to match the mass.
        b.body_->setMassProps(0, btVector3(0, 0, 0));
    } else {
        b.body_->setMassProps(b.mass_, ToBt(inertia));
    }
    // setMassProps stores inverse inertia in body axes only; this turns it into world axes for the
    // current rotation.
    b.body_->updateInertiaTensor();
}

void PhysicsAccess::EnsureBody(Rigidbody& b) {
    if (b.body_) return;
    b.compound_ = MakeBt<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, b.compound_.get());
    info.m_friction = 0.6f;
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    b.body_ = MakeBt<btRigidBody>(info);
    b.body_->setUserPointer(&b);
    b.body_->setUserIndex(kKindBody);
    b.body_->setCollisionFlags(b.body_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.body_->setSleepingThresholds(b.sleepLinear_, b.sleepAngular_);
    b.compoundDirty_ = true;
}

void PhysicsAccess::ApplyBodyFlags(PhysicsWorld& pw, Rigidbody& b) {
    btRigidBody& rb = *b.body_;
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    // A kinematic body has to stay awake for its moves to be taken up. On the way back to dynamic
    // the state is forced, since setActivationState refuses to leave DISABLE_DEACTIVATION.
    if (b.kinematic_) rb.setActivationState(DISABLE_DEACTIVATION);
    else if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    // Without this flag, adding the body to the world, or a later change of world gravity, would
    // give it gravity again despite the zero set on the next line.
    rb.setFlags(b.useGravity_ ? 0 : BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(b.useGravity_ ? ToBt(pw.Gravity()) : btVector3(0, 0, 0));
    // A set bit becomes a factor of 0 on its axis, which cancels motion there: freezing only
    // position Y gives (1, 0, 1).
    int c = b.constraints_;
    rb.setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1,
                                 (c & FreezePositionZ) ? 0 : 1));
    rb.setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1,
                                  (c & FreezeRotationZ) ? 0 : 1));
}

void PhysicsAccess::EnsureColliderObject(Collider& c) {
    if (c.object_) return;
    c.object_ = MakeBt<btCollisionObject>();
    c.object_->setUserPointer(&c);
    c.object_->setUserIndex(kKindCollider);
}

// Needs the object to exist already. The recorded pose version is what lets SyncNow skip colliders
// that have not moved since.
void PhysicsAccess::PlaceColliderObject(Collider& c) {
    c.object_->setWorldTransform(ColliderWorldTransform(c, c.ShapeCenter()));
    c.syncedPose_ = c.GetTransform().PoseVersion();
}

// Compares a squared length, so 1e-10 stands for a difference of about 1e-5 in scale.
bool PhysicsAccess::ScaleChanged(const Collider& c) {
    Vector3 s = c.GetTransform().LossyScale();
    return (s - c.builtScale_).SqrMagnitude() > 1e-10f;
}

// Scale is built into the shape, so a new scale needs a new shape. BuildShape may yield null;
// shapeBuilt_ is set even then, so SyncNow does not try again at every call.
void PhysicsAccess::BuildColliderShape(Collider& c) {
    c.builtScale_ = c.GetTransform().LossyScale();
    c.shape_ = c.BuildShape(c.builtScale_);
    if (c.shape_) c.shape_->setUserPointer(&c);
    c.shapeBuilt_ = true;
}

void PhysicsWorld::ColliderShapeChanged(Collider& c) {
    if (!c.registered_) return;
    if (c.shape_) impl_->retiredShapes.push_back(std::move(c.shape_));
    auto& w = impl_->sim->world;
    bool wasIn = c.inWorld_ && c.object_;
    if (wasIn) w.removeCollisionObject(c.object_.get());
    c.inWorld_ = false;
    PhysicsAccess::BuildColliderShape(c);
    // A body's collider got a new shape: its compound is rebuilt now, and who owns what has
    // not changed, so no regather of every collider (a dent rebuilds several per crash).
    if (Rigidbody* owner = c.owner_.Get(); owner && owner->body_) PhysicsAccess::RebuildCompound(*this, *owner);
    else structureDirty_ = true;
    if (c.object_) c.object_->setCollisionShape(c.shape_.get());
    SyncNow();
}

namespace {
// Wakes dynamic bodies whose broadphase box overlaps the given one. The margin of 0.01 on each
// side catches bodies that only rest against the box.
void WakeBodiesIn(btCollisionWorld& world, const btVector3& min, const btVector3& max) {
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o && o->getUserIndex() == kKindBody && !o->isStaticOrKinematicObject()) o->activate(true);
            return true;
        }
    } waker;
    const btVector3 margin(kContactOffset, kContactOffset, kContactOffset);
    world.getBroadphase()->aabbTest(min - margin, max + margin, waker);
}
}  // namespace

void PhysicsWorld::SyncNow() {
    auto& impl = *impl_;
    // Everything has left (a scene was unloaded): what comes next starts in a new
    // Bullet world, as it would in a fresh process. Nothing can be walking an empty one.
    if (impl.simUsed && impl.sim->world.getNumCollisionObjects() == 0 && impl.sim->world.getNumConstraints() == 0)
        MakeSim();
    auto& w = impl.sim->world;
    bool regather = structureDirty_ || impl.hierarchyVersion != Transform::HierarchyVersion();
    if (impl.matrixVersion != Layers::MatrixVersion()) {
        impl.matrixVersion = Layers::MatrixVersion();
        // Re-filter every pair.
        for (Rigidbody* b : impl.bodies)
            if (b->inWorld_ && b->body_->getBroadphaseHandle())
                w.getPairCache()->cleanProxyFromPairs(b->body_->getBroadphaseHandle(), &impl.sim->dispatcher);
        for (Collider* c : impl.colliders)
            if (c->inWorld_ && c->object_ && c->object_->getBroadphaseHandle())
                w.getPairCache()->cleanProxyFromPairs(c->object_->getBroadphaseHandle(), &impl.sim->dispatcher);
        w.getBroadphase()->resetPool(&impl.sim->dispatcher);
        for (Rigidbody* b : impl.bodies)
            if (b->inWorld_) {
                w.removeRigidBody(b->body_.get());
                w.addRigidBody(b->body_.get());
            }
        for (Collider* c : impl.colliders)
            if (c->inWorld_ && c->object_) {
                w.removeCollisionObject(c->object_.get());
                w.addCollisionObject(c->object_.get());
            }
    }
    if (regather) {
        structureDirty_ = false;
        impl.hierarchyVersion = Transform::HierarchyVersion();
        for (Rigidbody* b : impl.bodies) {
            PhysicsAccess::EnsureBody(*b);
            b->wheels_.clear();
        }
        for (Collider* c : impl.colliders) {
            Rigidbody* owner = PhysicsAccess::FindOwner(*c);
            if (owner != c->owner_.Get()) {
                if (Rigidbody* old = c->owner_.Get()) old->compoundDirty_ = true;
                if (owner) owner->compoundDirty_ = true;
                c->owner_ = owner;
                c->childIndex_ = -1;
                if (c->inWorld_ && c->object_ && !c->IsTrigger()) {
                    w.removeCollisionObject(c->object_.get());
                    c->inWorld_ = false;
                }
            }
            if (auto* wheel = dynamic_cast<WheelCollider*>(c); wheel && owner) owner->wheels_.push_back(wheel);
        }
        std::stable_sort(impl.bodies.begin(), impl.bodies.end(),
                         [](Rigidbody* a, Rigidbody* b) { return Depth(*a) < Depth(*b); });
        for (std::size_t i = 0; i < impl.bodies.size(); ++i) impl.bodies[i]->registryIndex_ = static_cast<int>(i);
    }

    // Bodies in or out of the simulation.
    for (Rigidbody* b : impl.bodies) {
        bool want = b->GetGameObject().ActiveInHierarchy();
        if (want && !b->inWorld_) {
            PhysicsAccess::EnsureBody(*b);
            if (b->compoundDirty_) PhysicsAccess::RebuildCompound(*this, *b);
            PhysicsAccess::ApplyBodyFlags(*this, *b);
            b->PullPose();
            w.addRigidBody(b->body_.get());
            b->inWorld_ = true;
            if (b->startAsleep_ && !b->kinematic_) b->body_->setActivationState(ISLAND_SLEEPING);
            b->startAsleep_ = false;
        } else if (!want && b->inWorld_) {
            w.removeRigidBody(b->body_.get());
            b->inWorld_ = false;
        }
    }

    // Colliders: shape, membership, standalone objects.
    for (Collider* c : impl.colliders) {
        bool active = c->IsActiveAndEnabled();
        if (active && (!c->shapeBuilt_ || (c->GetTransform().PoseVersion() != c->syncedPose_ && PhysicsAccess::ScaleChanged(*c)))) {
            if (c->shape_) impl.retiredShapes.push_back(std::move(c->shape_));
            bool wasIn = c->inWorld_ && c->object_;
            if (wasIn) w.removeCollisionObject(c->object_.get());
            c->inWorld_ = false;
            PhysicsAccess::BuildColliderShape(*c);
            if (c->object_) c->object_->setCollisionShape(c->shape_.get());
            if (Rigidbody* o = c->owner_.Get(); o && c->childIndex_ >= 0) PhysicsAccess::RebuildCompound(*this, *o);
        }
        Rigidbody* owner = c->owner_.Get();
        bool child = owner && !c->IsTrigger();
        bool wantChild = child && active && c->shape_;
        if (child && wantChild != (c->childIndex_ >= 0)) owner->compoundDirty_ = true;
        bool standalone = !child && active && c->shape_;
        if (standalone) {
            if (!c->object_) {
                PhysicsAccess::EnsureColliderObject(*c);
                c->object_->setCollisionShape(c->shape_.get());
            }
            if (!c->inWorld_) {
                int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
                if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
                flags |= owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
                c->object_->setCollisionFlags(flags);
                c->object_->setActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
                PhysicsAccess::PlaceColliderObject(*c);
                w.addCollisionObject(c->object_.get());
                c->inWorld_ = true;
            } else if (c->GetTransform().PoseVersion() != c->syncedPose_) {
                btVector3 oldMin, oldMax;
                c->object_->getCollisionShape()->getAabb(c->object_->getWorldTransform(), oldMin, oldMax);
                const btTransform before = c->object_->getWorldTransform();
                PhysicsAccess::PlaceColliderObject(*c);
                w.updateSingleAabb(c->object_.get());
                // Bodies asleep on a moved prop, or where it lands, would float or sink.
                if (!owner && !(before == c->object_->getWorldTransform())) {
                    WakeBodiesIn(w, oldMin, oldMax);
                    btVector3 mn, mx;
                    c->object_->getCollisionShape()->getAabb(c->object_->getWorldTransform(), mn, mx);
                    WakeBodiesIn(w, mn, mx);
                }
            }
        } else if (c->inWorld_ && c->object_) {
            w.removeCollisionObject(c->object_.get());
            c->inWorld_ = false;
        }
        if (wantChild) c->inWorld_ = owner->inWorld_;
        else if (!standalone) c->inWorld_ = false;
    }

    // Compounds and poses.
    for (Rigidbody* b : impl.bodies) {
        if (!b->body_) continue;
        if (b->compoundDirty_) PhysicsAccess::RebuildCompound(*this, *b);
        if (b->massDirty_) PhysicsAccess::ApplyMass(*b);
        if (!b->inWorld_) continue;
        // A child collider moved relative to its body.
        bool moved = false, rewrap = false;
        const Transform& bt = b->GetTransform();
        for (std::size_t i = 0; i < b->children_.size(); ++i) {
            Collider* c = b->children_[i].Get();
            if (!c || c->GetTransform().PoseVersion() == c->syncedPose_) continue;
            c->syncedPose_ = c->GetTransform().PoseVersion();
            Quaternion inv = Quaternion::Inverse(bt.Rotation());
            Vector3 lp = inv * (c->GetTransform().TransformPoint(c->ShapeCenter()) - bt.Position());
            Quaternion lq = (inv * c->GetTransform().Rotation()).Normalized();
            if ((lp - b->childLocal_[i].first).SqrMagnitude() > 1e-10f || lq != b->childLocal_[i].second) {
                b->childLocal_[i] = {lp, lq};
                if (b->compound_)
                    b->compound_->updateChildTransform(static_cast<int>(i), ToBt(lp - b->comLocal_, lq), false);
                else
                    rewrap = true;  // no longer at the centre: the wrapper comes back
                moved = true;
            }
        }
        if (moved && b->compound_) {
            b->compound_->recalculateLocalAabb();
            if (!b->comExplicit_) b->compoundDirty_ = true;
        }
        if (rewrap) PhysicsAccess::RebuildCompound(*this, *b);
        if (b->GetTransform().PoseVersion() != b->writtenPose_) b->PullPose();
    }

    RefilterLayerChanges();
    if (w.getNumCollisionObjects() > 0) impl.simUsed = true;
}

void PhysicsWorld::RefilterLayerChanges() {
    // Bullet filters a pair once, when the broadphase creates it, and keeps a
    // compound child's manifold after its layers stop meeting; so an object whose
    // collider changed layer leaves the broadphase and comes back with fresh pairs.
    auto& impl = *impl_;
    auto& w = impl.sim->world;
    for (Collider* c : impl.colliders) {
        const int layer = c->GetGameObject().Layer();
        if (layer == c->syncedLayer_) continue;
        const bool wasFiltered = c->syncedLayer_ >= 0;
        c->syncedLayer_ = layer;
        if (!wasFiltered || !c->inWorld_) continue;
        Rigidbody* owner = c->owner_.Get();
        if (owner && c->childIndex_ >= 0 && !c->IsTrigger()) {
            if (!owner->inWorld_ || !owner->body_) continue;
            w.removeRigidBody(owner->body_.get());
            w.addRigidBody(owner->body_.get());
        } else if (c->object_) {
            w.removeCollisionObject(c->object_.get());
            w.addCollisionObject(c->object_.get());
        }
    }
}

// ------------------------------------------------------------ step

void PhysicsWorld::OnSimulate(float h) {
    if (!(h > 0.0f)) return;
    auto& impl = *impl_;
    SyncNow();

    // Poses before the step, for interpolated display.
    for (Rigidbody* b : impl.bodies) {
        if (!b->inWorld_) continue;
        const btTransform& t = b->body_->getWorldTransform();
        b->prevCom_ = FromBt(t.getOrigin());
        b->prevRotation_ = FromBt(t.getRotation());
    }

    // Joints.
    for (Joint* j : impl.joints) {
        PhysicsAccess::SyncJoint(*this, *j, h);
    }

    // Moves, drag, wheel forces.
    for (Rigidbody* b : impl.bodies) {
        if (!b->inWorld_) continue;
        btRigidBody& rb = *b->body_;
        if (b->kinematic_) {
            if (b->hasMovePosition_ || b->hasMoveRotation_) {
                const Transform& t = b->GetTransform();
                Vector3 p = b->hasMovePosition_ ? b->movePosition_ : t.Position();
                Quaternion q = b->hasMoveRotation_ ? b->moveRotation_ : t.Rotation();
                rb.setWorldTransform(ToBt(p + q * b->comLocal_, q));
                b->hasMovePosition_ = b->hasMoveRotation_ = false;
            }
            continue;
        }
        if (rb.isActive()) {
            float ld = std::max(0.0f, 1.0f - b->drag_ * h);
            float ad = std::max(0.0f, 1.0f - b->angularDrag_ * h);
            if (ld != 1.0f) rb.setLinearVelocity(rb.getLinearVelocity() * ld);
            if (ad != 1.0f) rb.setAngularVelocity(rb.getAngularVelocity() * ad);
        }
        if (!b->wheels_.empty()) WheelCollider::SimulateBody(*this, *b, h);
    }
    // Velocities before the step, for the relative velocity of contacts.
    for (Rigidbody* b : impl.bodies) {
        if (!b->inWorld_) continue;
        btRigidBody& rb = *b->body_;
        float wmax = b->maxAngularVelocity_;
        btVector3 av = rb.getAngularVelocity();
        if (av.length2() > wmax * wmax) rb.setAngularVelocity(av * (wmax / av.length()));
        b->preVelocity_ = FromBt(rb.getLinearVelocity());
        b->preAngular_ = FromBt(rb.getAngularVelocity());
        b->preCom_ = FromBt(rb.getCenterOfMassPosition());
        if (b->kinematic_) {
            // Velocity Bullet will derive from the move.
            btVector3 lv, avv;
            btTransformUtil::calculateVelocity(rb.getInterpolationWorldTransform(), rb.getWorldTransform(), h, lv,
                                               avv);
            b->preVelocity_ = FromBt(lv);
            b->preAngular_ = FromBt(avv);
        }
    }

    impl.sim->world.stepSimulation(h, 0, h);
    impl.retiredShapes.clear();
    impl.retiredCompounds.clear();
    ++stepCount_;

    // Write poses back, parents first.
    for (Rigidbody* b : impl.bodies) {
        if (!b->inWorld_) continue;
        btRigidBody& rb = *b->body_;
        float wmax = b->maxAngularVelocity_;
        btVector3 av = rb.getAngularVelocity();
        if (av.length2() > wmax * wmax) rb.setAngularVelocity(av * (wmax / av.length()));
        if (rb.isActive() || b->kinematic_) b->PushPose();
    }
    for (Rigidbody* b : impl.bodies)
        for (auto& c : b->children_)
            if (Collider* cc = c.Get()) cc->syncedPose_ = cc->GetTransform().PoseVersion();
    for (Rigidbody* b : impl.bodies)
        if (b->inWorld_) b->writtenPose_ = b->GetTransform().PoseVersion();

    // Joint loads and breaking.
    for (Joint* j : impl.joints) {
        if (!j->constraint_ || !j->feedback_) continue;
        const btJointFeedback& fb = *j->feedback_;
        Vector3 f = FromBt(fb.m_appliedForceBodyA);
        // Torque about the anchor: remove the moment of the linear rows.
        btVector3 anchorW = j->constraint_->getRigidBodyA().getCenterOfMassTransform() *
                            j->constraint_->getFrameOffsetA().getOrigin();
        btVector3 r = anchorW - j->constraint_->getRigidBodyA().getCenterOfMassPosition();
        Vector3 t = FromBt(fb.m_appliedTorqueBodyA - r.cross(fb.m_appliedForceBodyA));
        j->currentForce_ = f;
        j->currentTorque_ = t;
        float fm = f.Magnitude(), tm = t.Magnitude();
        if (fm > j->breakForce_ || tm > j->breakTorque_) {
            impl.sim->world.removeConstraint(j->constraint_.get());
            j->constraint_.reset();
            j->broken_ = true;
            impl.breaks.push_back({Ref<Joint>(j), fm});
        }
    }
}

void PhysicsWorld::OnAfterSimulate() {
    auto& impl = *impl_;
    auto& disp = impl.sim->dispatcher;
    for (PairState* p : impl.pairOrder) {
        p->seen = false;
        p->awake = false;
        p->pointCount = 0;
        p->impulseIntoA = Vector3::zero;
    }

    // The pair behind a manifold point, found again only when the compound children change.
    struct Lookup {
        int index0 = 0, index1 = 0;
        bool valid = false;
        Collider* c0 = nullptr;
        Collider* c1 = nullptr;
        bool swap = false, trigger = false, wanted = false;
        PairState* state = nullptr;
    };
    const int n = disp.getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = disp.getManifoldByIndexInternal(m);
        const int np = man->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        if (o0->getUserIndex() == 0 || o1->getUserIndex() == 0) continue;
        // Both asleep (or asleep on a static): Bullet left the manifold as it was.
        const bool awake = o0->isActive() || o1->isActive();
        Lookup at;
        for (int i = 0; i < np; ++i) {
            const btManifoldPoint& pt = man->getContactPoint(i);
            if (!at.valid || pt.m_index0 != at.index0 || pt.m_index1 != at.index1) {
                at = {};
                at.valid = true;
                at.index0 = pt.m_index0;
                at.index1 = pt.m_index1;
                at.c0 = ColliderOf(o0, pt.m_index0);
                at.c1 = ColliderOf(o1, pt.m_index1);
                if (at.c0 && at.c1 && at.c0 != at.c1) {
                    at.trigger = at.c0->IsTrigger() || at.c1->IsTrigger();
                    at.wanted = at.trigger || Receiver(*at.c0).ListensToCollisions() ||
                                Receiver(*at.c1).ListensToCollisions();
                    at.swap = at.c1->Sequence() < at.c0->Sequence();
                }
            }
            if (!at.wanted) continue;
            const float limit = at.trigger ? 0.0f : kContactOffset;
            if (pt.getDistance() > limit) continue;
            if (!at.state) {
                PairKey key{at.swap ? at.c1 : at.c0, at.swap ? at.c0 : at.c1};
                auto [it, inserted] = impl.pairs.try_emplace(key);
                PairState& ns = it->second;
                if (inserted) {
                    ns.key = key;
                    ns.a = const_cast<Collider*>(key.a);
                    ns.b = const_cast<Collider*>(key.b);
                    ns.trigger = at.trigger;
                    impl.pairOrder.push_back(&ns);
                }
                at.state = &ns;
            }
            PairState& s = *at.state;
            s.seen = true;
            s.awake = s.awake || awake;
            if (at.trigger || (!awake && s.touching)) continue;  // no Stay while asleep: no points needed
            // m_normalWorldOnB points from the second object into the first.
            Vector3 nOnB = FromBt(pt.m_normalWorldOnB);
            Vector3 nIntoA = at.swap ? -nOnB : nOnB;
            Vector3 pos = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            if (s.pointCount < kMaxPairPoints) s.points[static_cast<std::size_t>(s.pointCount++)] = {pos, nIntoA, pt.getDistance()};
            Vector3 imp = nOnB * pt.getAppliedImpulse() + FromBt(pt.m_lateralFrictionDir1) * pt.m_appliedImpulseLateral1 +
                          FromBt(pt.m_lateralFrictionDir2) * pt.m_appliedImpulseLateral2;
            s.impulseIntoA += at.swap ? -imp : imp;
        }
    }

    using Pending = PendingContactEvent;
    impl.eventCount = 0;
    auto next = [&](Pending::Kind kind, const Ref<Collider>& self, const Ref<Collider>& other) -> Pending& {
        if (impl.eventCount == impl.events.size()) impl.events.emplace_back();
        Pending& e = impl.events[impl.eventCount++];
        e.kind = kind;
        e.self = self;
        e.other = other;
        return e;
    };
    auto preVel = [](const Collider* c, Vector3 p) {
        Rigidbody* b = c ? c->AttachedRigidbody() : nullptr;
        if (!b || !b->inWorld_) return Vector3::zero;
        return b->preVelocity_ + Vector3::Cross(b->preAngular_, p - b->preCom_);
    };
    // Fills a reused record in place: its contact list and tag keep their storage.
    auto fillCollision = [&](Collision& c, const PairState& s, bool sideA) {
        Collider* self = sideA ? s.a.Get() : s.b.Get();
        Collider* other = sideA ? s.b.Get() : s.a.Get();
        float sign = sideA ? 1.0f : -1.0f;
        Vector3 mean;
        c.contacts.clear();
        for (int i = 0; i < s.pointCount; ++i) {
            const PairPoint& p = s.points[static_cast<std::size_t>(i)];
            c.contacts.push_back({p.point, p.normalIntoA * sign, p.separation, Ref<Collider>(self), Ref<Collider>(other)});
            mean += p.point;
        }
        if (s.pointCount > 0) mean /= static_cast<float>(s.pointCount);
        else if (self) mean = self->GetTransform().Position();
        c.impulse = s.impulseIntoA * sign;
        c.relativeVelocity = preVel(other, mean) - preVel(self, mean);
        c.collider = other;
        c.thisCollider = self;
        c.rigidbody = nullptr;
        c.gameObject = nullptr;
        c.tag.clear();
        c.layer = 0;
        if (other) {
            c.rigidbody = other->AttachedRigidbody();
            c.gameObject = c.rigidbody ? &c.rigidbody->GetGameObject() : &other->GetGameObject();
            c.tag = other->GetGameObject().Tag();
            c.layer = other->GetGameObject().Layer();
        }
    };
    for (PairState*& slot : impl.pairOrder) {
        PairState& s = *slot;
        bool alive = s.a && s.b;
        bool now = alive && s.seen && s.a->InSimulation() && s.b->InSimulation();
        if (s.trigger) {
            Pending::Kind k = Pending::TStay;
            bool fire = true;
            if (now && !s.touching) k = Pending::TEnter;
            else if (now) k = Pending::TStay;
            else if (s.touching && alive) k = Pending::TExit;
            else fire = false;
            if (fire) {
                next(k, s.a, s.b);
                next(k, s.b, s.a);
            }
        } else {
            Pending::Kind k = Pending::Stay;
            bool fire = true;
            if (now && !s.touching) k = Pending::Enter;
            else if (now) fire = s.awake;  // a pair asleep stays touching, quietly
            else if (s.touching && alive) k = Pending::Exit;
            else fire = false;
            // A side may have stopped listening since the pair began.
            if (fire && alive && !Receiver(*s.a).ListensToCollisions() && !Receiver(*s.b).ListensToCollisions())
                fire = false;
            if (fire) {
                fillCollision(next(k, s.a, s.b).collision, s, true);
                fillCollision(next(k, s.b, s.a).collision, s, false);
            }
        }
        s.touching = now;
        if (!now) {
            const PairKey key = s.key;  // the node holds it
            slot = nullptr;
            impl.pairs.erase(key);
        }
    }
    std::erase(impl.pairOrder, nullptr);

    for (std::size_t i = 0; i < impl.eventCount; ++i) {
        Pending& e = impl.events[i];
        Collider* self = e.self.Get();
        Collider* other = e.other.Get();
        if (!self || !other) continue;
        Rigidbody* body = self->AttachedRigidbody();
        GameObject* bodyObj = body ? &body->GetGameObject() : nullptr;
        GameObject* own = &self->GetGameObject();
        auto& list = impl.receivers;
        switch (e.kind) {
            case Pending::Enter:
                DeliverTo(bodyObj ? bodyObj : own, list, true, [&](Behaviour& b) { b.OnCollisionEnter(e.collision); });
                break;
            case Pending::Stay:
                DeliverTo(bodyObj ? bodyObj : own, list, true, [&](Behaviour& b) { b.OnCollisionStay(e.collision); });
                break;
            case Pending::Exit:
                DeliverTo(bodyObj ? bodyObj : own, list, true, [&](Behaviour& b) { b.OnCollisionExit(e.collision); });
                break;
            default: {
                auto call = [&](Behaviour& b) {
                    Collider* o = e.other.Get();
                    if (!o) return;
                    if (e.kind == Pending::TEnter) b.OnTriggerEnter(*o);
                    else if (e.kind == Pending::TStay) b.OnTriggerStay(*o);
                    else b.OnTriggerExit(*o);
                };
                DeliverTo(own, list, false, call);
                if (bodyObj && bodyObj != own) DeliverTo(bodyObj, list, false, call);
            }
        }
    }
    impl.eventCount = 0;

    auto breaks = std::move(impl.breaks);
    impl.breaks.clear();
    for (auto& br : breaks) {
        Joint* j = br.joint.Get();
        if (!j) continue;
        DeliverTo(&j->GetGameObject(), impl.receivers, false, [&](Behaviour& b) { b.OnJointBreak(br.force); });
        if (br.joint) Object::Destroy(br.joint.Get());
    }
}

}  // namespace platform

namespace platform {
// delete needs the complete type to run the right destructor, and the Bullet headers included
// above provide it.
void BulletDelete::operator()(btCollisionShape* p) const noexcept { delete p; }
void BulletDelete::operator()(btCollisionObject* p) const noexcept { delete p; }
void BulletDelete::operator()(btRigidBody* p) const noexcept { delete p; }
void BulletDelete::operator()(btCompoundShape* p) const noexcept { delete p; }
void BulletDelete::operator()(btGeneric6DofSpring2Constraint* p) const noexcept { delete p; }
void BulletDelete::operator()(btJointFeedback* p) const noexcept { delete p; }
}  // namespace platform
